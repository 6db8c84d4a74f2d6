#pragma once
// The rules every writer of technical sheets keeps (FICHATEC headers, FICHATIT lines, CONSUMO
// rows per size). A sheet is named by branch, product and a two-character complement; the
// product's main sheet has the empty complement, stored as empty text (never NULL) so that it
// sits in the keys alike on both engines and is selected with "COMPLFICHA = ''".
// The routines raise db::DbError; each batch runs in one transaction, so it lands whole or not
// at all.
#include "core/ReservaLote.h"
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

// Deletes the sheet: the CONSUMO rows of its lines, its lines, then its header. db::RecordLocked,
// and nothing deleted, while another user edits one of them (the header of a sheet in edit).
void ExcluiFicha(db::Database& db, const ChaveFicha& k);
// Deletes one line and its CONSUMO rows; db::RecordLocked, nothing deleted, while another user
// edits one of them.
void ExcluiLinhaFicha(db::Database& db, const ChaveFicha& k, int ordComp);
// Deletes the CONSUMO rows of one line; gives how many went.
int ApagaConsumoGrade(db::Database& db, const ChaveFicha& k, int ordComp);

// How GeraConsumoGrade treats a size that has a row already.
enum class ModoConsumo { Sobrescreve, MantemExistentes };

// Writes one CONSUMO row per size of the product (TAMANHO of the branch, in key order) for the
// line: the line's component, its quantity by ArredondaConsumo, or 1 with the size as GRUPO when
// the line's application prints its consumption in a grid. Sobrescreve refreshes a size that has
// a row (its GRUPO stays unless the grid rule sets it); MantemExistentes leaves such a row alone.
// A product without sizes gets no row. Gives the rows written. DbError when the line does not
// exist. One transaction (a savepoint inside the caller's).
int GeraConsumoGrade(db::Database& db, const ChaveFicha& k, int ordComp, ModoConsumo modo = ModoConsumo::Sobrescreve);

// The sizes of a product (TAMANHO of the branch), in key order.
QStringList TamanhosDoProduto(db::Database& db, int filial, int codReduz);
// What a row created from a line holds: the quantity by ArredondaConsumo, or 1 when the line's
// application prints its consumption in a grid (its GRUPO is then the size). A quantity that its
// column does not hold (not finite, or past the fixed point) is refused with DbError naming the
// product and line, so the run that reads it writes nothing.
double ConsumoDaLinha(double quantidade, bool emGrade, int codReduz, int ordComp);
// Inserts one CONSUMO row of the line (a NULL consumo or grupo is stored empty).
void InsereConsumo(db::Database& db, const ChaveFicha& k, int ordComp, int componente, const QString& tamanho,
                   const QVariant& consumo, const QVariant& grupo);

// Said when a batch finds a record it would write held by another user's edit; it wrote nothing.
QString BloqueadoPorOutroUsuario();

// "Incluir" of the consumption per size: a row with empty CONSUMO for each size of the product
// that the line has no row of; the rows there are kept. Gives the rows added.
int IncluiConsumoGrade(db::Database& db, const ChaveFicha& k, int ordComp);

// The rows of the line take the line's component (after it changed in the sheet). Gives the rows
// changed.
int AcertaComponenteConsumo(db::Database& db, const ChaveFicha& k, int ordComp);

} // namespace pcp::techsheet
