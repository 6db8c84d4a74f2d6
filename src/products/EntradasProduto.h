#pragma once
// "Consulta Entradas de Produtos": the purchase entries (invoices of history 1) of one product
// from a chosen date up to today, newest first, with the unit cost and unit value of each.
#include "platform/text/Currency.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace pcp::db { class Database; }

namespace pcp::products {

// The invoice history of a purchase entry.
constexpr int kHistoricoEntrada = 1;

struct ProdutoEntradas {
    int filial = 0;
    int codigo = 0;
    QString nome;             // NOME1
    QDate dataLista1;         // DATA_L1
    double lista1 = 0;        // LISTA1
    int fornecedor1 = 0;      // Cod_For1
    QString nomeFornecedor1;  // its name in CLIFOR of the branch
};

struct EntradaProduto {
    int cliFor = 0;
    QString nome;             // the header's supplier
    int nota = 0;
    QDate data;
    double quantidade = 0;
    Currency custo;           // Vlr_Custo / Quantidade when Vlr_Custo is above 0
    Currency preco;           // (BT + BI + BO) / Quantidade when that sum is above 0
};

// The product of the branch; nullopt when it does not exist there.
std::optional<ProdutoEntradas> LeProdutoEntradas(db::Database& db, int filial, int codigo);

// The product's entries dated from `desde` up to `hoje`, both days whole, newest first (date,
// then the invoice key backwards). An item without quantity has cost and value 0.
QList<EntradaProduto> LeEntradasProduto(db::Database& db, int filial, int produto, const QDate& desde, const QDate& hoje);

// The date box's start: installation 160 always today minus 180 days, the others the date kept
// from the last use, or today minus 180 days when none is kept.
QDate DataInicialEntradas(int instalacao, const QString& guardada, const QDate& hoje);

} // namespace pcp::products
