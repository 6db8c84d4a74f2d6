#pragma once
// The public code lists that the product register's save and its screens look up and that no
// screen of this program keeps: the goods' origin codes, the item types of the fiscal
// bookkeeping and the states with their fiscal regions. Every new company database gets them.
#include <QList>
#include <QString>

namespace pcp::db { class Database; }

namespace pcp::data {

struct CodigoPublico {
    const char* codigo;
    const char* descricao;
};

// The origin of the goods (`CST_Origem`), 0 to 8.
const QList<CodigoPublico>& OrigensMercadoria();
// The item types of the fiscal bookkeeping (`EstProma_TipoProduto`).
const QList<CodigoPublico>& TiposItemSped();

// The item type of a finished product, a raw material and a packaging material.
inline constexpr const char* TipoProdutoAcabado = "04";
inline constexpr const char* TipoMateriaPrima = "01";
inline constexpr const char* TipoEmbalagem = "02";
// The origin of goods made in the country.
inline constexpr const char* OrigemNacional = "0";

// Inserts the lists into an empty company database (within the caller's transaction). Throws
// db::DbError.
void preencheListasPublicas(pcp::db::Database& db);

} // namespace pcp::data
