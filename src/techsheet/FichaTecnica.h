#pragma once
// The rules every writer of technical sheets keeps (FICHATEC headers, FICHATIT lines, CONSUMO
// rows per size). A sheet is named by branch, product and a two-character complement; the
// product's main sheet has the empty complement, stored as empty text (never NULL) so that it
// sits in the keys alike on both engines and is selected with "COMPLFICHA = ''".
// The routines raise db::DbError; each batch runs in one transaction, so it lands whole or not
// at all.
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include <QString>

namespace pcp::techsheet {

struct ChaveFicha {
    int filial = 0;
    int codReduz = 0;
    QString complemento;   // as typed; ComplementoFicha() gives the stored text
};

// The complement as stored: NULL or blank is the empty (non-null) text; trailing blanks go.
QString ComplementoFicha(const QString& complemento);

// Keeps a dataset over FICHATEC, FICHATIT or CONSUMO from posting a NULL complement: before
// each post the complement field becomes ComplementoFicha() of itself. Earlier BeforePost
// handlers still run, after it.
void ProtegeComplemento(db::Dataset& ds);

bool ExisteFicha(db::Database& db, const ChaveFicha& k);
// The header with its key alone (the empty complement as ''). KeyViolation when it exists.
void InsereCabecalhoFicha(db::Database& db, const ChaveFicha& k);

// Deletes the sheet: the CONSUMO rows of its lines, its lines, then its header.
void ExcluiFicha(db::Database& db, const ChaveFicha& k);
// Deletes one line and its CONSUMO rows.
void ExcluiLinhaFicha(db::Database& db, const ChaveFicha& k, int ordComp);
// Deletes the CONSUMO rows of one line; gives how many went.
int ApagaConsumoLinha(db::Database& db, const ChaveFicha& k, int ordComp);

// Writes one CONSUMO row per size of the product (TAMANHO of the branch, in key order) for the
// line, overwriting a size that has one: the line's component, its quantity rounded to four
// decimals (ties to even), or 1 with the size as GRUPO when the line's application prints its
// consumption in a grid. A product without sizes gets no row. Gives the rows written.
// DbError when the line does not exist.
int GeraConsumoLinha(db::Database& db, const ChaveFicha& k, int ordComp);

// The consumption a row created from a line holds.
double ConsumoDaLinha(double quantidade);

} // namespace pcp::techsheet
