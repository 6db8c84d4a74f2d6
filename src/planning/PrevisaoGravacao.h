#pragma once
// Writes the forecasts of the chosen order lines into PREVPROD: everything is read and checked
// first, then written in one transaction, so a refused run leaves the tables as they were.
#include "planning/PrevisaoPlano.h"
#include <QStringList>
#include <memory>

namespace pcp::db { class Database; class Query; }

namespace pcp::planning {

// One row of the item list: an order line with the pairs of its rows that share one mark.
struct LinhaPedido {
    int filial = 0;
    QString sistema = QStringLiteral("0");
    int numPdcp = 0;
    int codClifor = 0;
    int sequencia = 0;
    int numProgr = 0;
    int codReduz = 0;
    QString gerouLote;
    double quantidade = 0;   // pairs, with the decimals the rows carry
};

struct PrevisoesParams {
    int filial = 0;       // the current branch (its rails)
    int fatModNf = 0;
    int nMin = 1;
    int nMax = 99999;
    bool regerar = false; // "Gerar novos p/ existentes"
};

struct PrevisoesResult {
    bool ok = false;
    QString erro;          // why nothing was written
    QStringList avisos;    // lines skipped, shown after the run
    int linhas = 0;        // lines generated
    int previsoes = 0;     // rows written
};

// The branch's sales programmes (NUM_PROGR, DT_EMISSAO, FANTASIA) by programme (0), issue date (1)
// or customer (2), open. Engine failures raise db::DbError.
std::unique_ptr<db::Query> AbreProgramas(db::Database& db, int filial, int ordem);
// The order lines of a programme, the pairs of the rows that share a mark summed (the columns of
// LinhaPedido), open; only the lines without forecasts unless `tambemGeradas`.
std::unique_ptr<db::Query> AbreLinhasDoPrograma(db::Database& db, int filial, int programa, bool tambemGeradas);
// The order line of the current row of AbreLinhasDoPrograma.
LinhaPedido LinhaPedidoDe(db::Query& q);

PrevisoesResult GeraPrevisoes(db::Database& db, const QList<LinhaPedido>& linhas, const PrevisoesParams& p);

} // namespace pcp::planning
