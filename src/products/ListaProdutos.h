#pragma once
// The product list the stock inquiries stand on: the branch's (or every branch's) products of
// ESTPROMA on the index of the search field last entered.
#include "platform/db/Table.h"
#include <memory>

namespace pcp::products {

// The indexes of the searches by code, name and reference.
inline const QString kIndiceCodigo;
inline const QString kIndiceNome = QStringLiteral("Nome");
inline const QString kIndiceReferencia = QStringLiteral("referencia_do_produto");

// The list of the branch's products (code, reference, name and first price), on the name index.
std::unique_ptr<db::Table> ListaProdutosFilial(db::Database& db, int filial, QObject* parent = nullptr);
// The same list over the products of every branch.
std::unique_ptr<db::Table> ListaProdutosTodasFiliais(db::Database& db, QObject* parent = nullptr);

} // namespace pcp::products
