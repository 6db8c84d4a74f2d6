/*
 * Reads and writes the rows of a technical sheet in FICHATEC, FICHATIT and CONSUMO. Keys taken
 * from a ChaveFicha pass their complement through ComplementoFicha before being bound, so a typed
 * key meets the stored text. The routines that fill rows per size read the line and the product's
 * sizes first, then open a transaction and choose size by size between update, insert and skip.
 * Deletions reserve the rows before removing them, from the consumption up to the header. The
 * single-statement writers open no transaction of their own, so a caller that combines them has to
 * supply one.
 */
#include "techsheet/FichaTecnica.h"
#include "platform/db/FieldRange.h"
#include "platform/text/Rounding.h"
#include <QSqlRecord>

namespace pcp::techsheet {

using db::DbError;

QString ComplementoFicha(const QString& complemento)
{
    // Only the end is trimmed, because a leading blank is part of the key: " A " becomes " A".
    QString c = complemento;
    while (!c.isEmpty() && c.back().isSpace()) c.chop(1);
    // A null QString counts as empty too and leaves here as non-null text; bound as it came, it
    // would reach the database as NULL and match no "COMPLFICHA = ?".
    return c.isEmpty() ? QStringLiteral("") : c;
}

void ProtegeComplemento(db::Dataset& ds)
{
    // The earlier handler is copied before the field is replaced; reading ds.BeforePost inside the
    // lambda would find the lambda itself and recurse.
    auto antes = ds.BeforePost;
    ds.BeforePost = [antes](db::Dataset& d) {
        db::Field f = d.FindField(QStringLiteral("COMPLFICHA"));
        // A dataset that does not carry the column is left alone, and its earlier handler still
        // runs.
        if (f.isValid()) {
            const QString c = ComplementoFicha(f.AsString());
            // NULL is tested apart from the text, since a null string compares equal to "" and
            // would otherwise stay NULL. A value already in stored form is not set again.
            if (f.IsNull() || f.AsString() != c) f.SetValue(c);
        }
        if (antes) antes(d);
    };
}

bool ExisteFicha(db::Database& db, const ChaveFicha& k)
{
    // COUNT gives a row even when nothing matches, so a missing sheet comes back as 0 and not as
    // an empty result.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM FICHATEC WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ?"),
                     {k.filial, k.codReduz, ComplementoFicha(k.complemento)})
               .toInt()
           > 0;
}

void InsereCabecalhoFicha(db::Database& db, const ChaveFicha& k)
{
    db.exec(QStringLiteral("INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA) VALUES (?, ?, ?)"),
            {k.filial, k.codReduz, ComplementoFicha(k.complemento)});
}

namespace {

// A deletion stops with db::RecordLocked, deleting nothing, while another user edits the sheet's
// header, one of its lines or of their consumption rows (`ordComp` > 0: that line only).
void reservaParaExcluir(db::Database& db, const ChaveFicha& k, int ordComp)
{
    // The three SELECTs below share this ending. Its placeholders and the list of keys must grow
    // together: the OrdComp condition and its value are added under the same test.
    const QString onde = QStringLiteral(" WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ?")
                         + (ordComp > 0 ? QStringLiteral(" AND OrdComp = ?") : QString());
    QVariantList chave{k.filial, k.codReduz, ComplementoFicha(k.complemento)};
    if (ordComp > 0) chave << ordComp;
    // The header is reserved only when the whole sheet goes. Removing one line does not touch it,
    // so an edit of the header alone does not stop that.
    if (ordComp <= 0)
        ReservaParaLote(db, QStringLiteral("FICHATEC"), QStringLiteral("SELECT Filial, Cod_Reduz, COMPLFICHA FROM FICHATEC") + onde, chave);
    ReservaParaLote(db, QStringLiteral("FICHATIT"), QStringLiteral("SELECT Filial, Cod_Reduz, COMPLFICHA, OrdComp FROM FICHATIT") + onde, chave);
    ReservaParaLote(db, QStringLiteral("CONSUMO"),
                    QStringLiteral("SELECT Filial, Cod_Reduz, Componente, OrdComp, COMPLFICHA, TAMANHO FROM CONSUMO") + onde, chave);
}

} // namespace

void ExcluiFicha(db::Database& db, const ChaveFicha& k)
{
    const QVariantList chave{k.filial, k.codReduz, ComplementoFicha(k.complemento)};
    const QString onde = QStringLiteral(" WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ?");
    // The reservation runs inside the transaction and ahead of the first DELETE, so a record held
    // by someone else ends the call with the sheet intact.
    db::Transaction t(db);
    reservaParaExcluir(db, k, 0);
    // The rows go from the most dependent table to the header, so no step leaves consumption
    // without its line or lines without their header.
    db.exec(QStringLiteral("DELETE FROM CONSUMO") + onde, chave);
    db.exec(QStringLiteral("DELETE FROM FICHATIT") + onde, chave);
    db.exec(QStringLiteral("DELETE FROM FICHATEC") + onde, chave);
    t.commit();
}

int ApagaConsumoGrade(db::Database& db, const ChaveFicha& k, int ordComp)
{
    return db.exec(QStringLiteral("DELETE FROM CONSUMO WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ? AND OrdComp = ?"),
                   {k.filial, k.codReduz, ComplementoFicha(k.complemento), ordComp});
}

void ExcluiLinhaFicha(db::Database& db, const ChaveFicha& k, int ordComp)
{
    db::Transaction t(db);
    // ordComp has to be above 0 here: reservaParaExcluir takes 0 or less as the whole sheet, while
    // the deletes below still name a single OrdComp.
    reservaParaExcluir(db, k, ordComp);
    ApagaConsumoGrade(db, k, ordComp);
    db.exec(QStringLiteral("DELETE FROM FICHATIT WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ? AND OrdComp = ?"),
            {k.filial, k.codReduz, ComplementoFicha(k.complemento), ordComp});
    t.commit();
}

namespace {

// What the consumption routines need of one FICHATIT line, copied out by leLinha so that the query
// can be closed before any writing begins.
struct LinhaConsumo {
    int componente = 0;
    double quantidade = 0;
    bool emGrade = false;   // the application prints its consumption in a grid
};

LinhaConsumo leLinha(db::Database& db, const ChaveFicha& k, int ordComp)
{
    // The LEFT JOIN keeps a line whose application is blank or not registered; an inner join would
    // report such a line as not found.
    QSqlQuery& q = db.prepared(QStringLiteral(
        "SELECT t.Componente, t.QUANTIDADE, a.ImprConsumoEmGrade FROM FICHATIT t "
        "LEFT JOIN APLICA a ON a.Cod_Aplica = t.APLICACAO "
        "WHERE t.Filial = ? AND t.Cod_Reduz = ? AND t.COMPLFICHA = ? AND t.OrdComp = ?"));
    db::Database::bindAll(q, {k.filial, k.codReduz, ComplementoFicha(k.complemento), ordComp});
    if (!q.exec()) db.raise(q);
    if (!q.next()) {
        // The prepared query is held by reference and belongs to the database object, so its
        // result is closed before the exception leaves the function.
        q.finish();
        throw DbError(QStringLiteral("Linha %1 da ficha técnica do produto %2 não encontrada").arg(ordComp).arg(k.codReduz));
    }
    LinhaConsumo l;
    l.componente = q.value(0).toInt();
    l.quantidade = q.value(1).toDouble();
    l.emGrade = db.fromStorage(db::FieldKind::Boolean, q.value(2)).toBool();
    q.finish();
    return l;
}

} // namespace

QStringList TamanhosDoProduto(db::Database& db, int filial, int codReduz)
{
    QStringList tamanhos;
    QSqlQuery& q = db.prepared(QStringLiteral("SELECT TAMANHO FROM TAMANHO WHERE Filial = ? AND Cod_Reduz = ? ORDER BY TAMANHO"));
    db::Database::bindAll(q, {filial, codReduz});
    if (!q.exec()) db.raise(q);
    while (q.next()) tamanhos << q.value(0).toString();
    q.finish();
    return tamanhos;
}

double ConsumoDaLinha(double quantidade, bool emGrade, int codReduz, int ordComp)
{
    // In the grid case the quantity is not looked at, so one out of range does not stop the run.
    if (emGrade) return 1.0;
    // The range is checked before rounding, so a value that is not finite never reaches
    // ArredondaConsumo.
    if (!db::fitsKind(db::FieldKind::Float, quantidade))
        throw DbError(QStringLiteral("Linha %1 da ficha técnica do produto %2: ").arg(ordComp).arg(codReduz)
                      + db::outOfRangeText(db::FieldKind::Float, quantidade));
    return ArredondaConsumo(quantidade).toDouble();
}

void InsereConsumo(db::Database& db, const ChaveFicha& k, int ordComp, int componente, const QString& tamanho,
                   const QVariant& consumo, const QVariant& grupo)
{
    // A null argument is replaced by a null that carries the column's type, because a bare
    // QVariant() tells the driver nothing about what it stands for.
    db.exec(QStringLiteral("INSERT INTO CONSUMO (Filial, Cod_Reduz, Componente, OrdComp, COMPLFICHA, TAMANHO, CONSUMO, GRUPO) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {k.filial, k.codReduz, componente, ordComp, ComplementoFicha(k.complemento), tamanho,
             consumo.isNull() ? QVariant(QMetaType(QMetaType::Double)) : consumo,
             grupo.isNull() ? QVariant(QMetaType(QMetaType::QString)) : grupo});
}

QString BloqueadoPorOutroUsuario()
{
    return QStringLiteral("Registro bloqueado - outro usuário está alterando um registro deste processamento. "
                          "Nada foi gravado; tente novamente.");
}

namespace {

// Callers must bind branch, product, complement, OrdComp and size in this order, after any values
// of their own SET clause.
const QString& ondeTamanho()
{
    static const QString s = QStringLiteral(" WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ? AND OrdComp = ? AND TAMANHO = ?");
    return s;
}

bool temConsumo(db::Database& db, const QVariantList& chaveTamanho)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMO") + ondeTamanho(), chaveTamanho).toInt() > 0;
}

} // namespace

int GeraConsumoGrade(db::Database& db, const ChaveFicha& k, int ordComp, ModoConsumo modo)
{
    // Everything that can refuse the line (not found, quantity out of range) happens before the
    // transaction opens.
    const QString complemento = ComplementoFicha(k.complemento);
    const LinhaConsumo l = leLinha(db, k, ordComp);
    const QStringList tamanhos = TamanhosDoProduto(db, k.filial, k.codReduz);
    const double consumo = ConsumoDaLinha(l.quantidade, l.emGrade, k.codReduz, ordComp);
    int escritas = 0;
    db::Transaction t(db);
    for (const QString& tam : tamanhos) {
        const QVariantList chave{k.filial, k.codReduz, complemento, ordComp, tam};
        if (modo == ModoConsumo::MantemExistentes) {
            // A size skipped here is not counted: with sizes 36 and 37 and a row for 37 only, this
            // mode returns 1 and Sobrescreve returns 2.
            if (temConsumo(db, chave)) continue;
        } else {
            // the row of the size is kept (its other values too) and refreshed; a new size gets one
            const int n = l.emGrade
                ? db.exec(QStringLiteral("UPDATE CONSUMO SET Componente = ?, CONSUMO = ?, GRUPO = ?") + ondeTamanho(),
                          QVariantList{l.componente, consumo, tam} + chave)
                : db.exec(QStringLiteral("UPDATE CONSUMO SET Componente = ?, CONSUMO = ?") + ondeTamanho(),
                          QVariantList{l.componente, consumo} + chave);
            // No row updated means that the size has none yet, and control falls through to the
            // insert. This relies on exec() giving the number of rows the UPDATE met.
            if (n > 0) {
                ++escritas;
                continue;
            }
        }
        // For a grid line, size 36 gets CONSUMO 1 and GRUPO "36"; for other lines a new row has no
        // GRUPO.
        InsereConsumo(db, k, ordComp, l.componente, tam, consumo, l.emGrade ? QVariant(tam) : QVariant());
        ++escritas;
    }
    t.commit();
    return escritas;
}

int IncluiConsumoGrade(db::Database& db, const ChaveFicha& k, int ordComp)
{
    const QString complemento = ComplementoFicha(k.complemento);
    const LinhaConsumo l = leLinha(db, k, ordComp);
    const QStringList tamanhos = TamanhosDoProduto(db, k.filial, k.codReduz);
    int incluidas = 0;
    db::Transaction t(db);
    for (const QString& tam : tamanhos) {
        if (temConsumo(db, {k.filial, k.codReduz, complemento, ordComp, tam})) continue;
        // The line supplies only its component. Its quantity is neither checked nor copied, so a
        // value that GeraConsumoGrade would refuse does not matter here.
        InsereConsumo(db, k, ordComp, l.componente, tam, QVariant(), QVariant());
        ++incluidas;
    }
    t.commit();
    return incluidas;
}

int AcertaComponenteConsumo(db::Database& db, const ChaveFicha& k, int ordComp)
{
    const LinhaConsumo l = leLinha(db, k, ordComp);
    // The component is bound twice, first as the new value and last as the filter that leaves rows
    // already right out of the count.
    return db.exec(QStringLiteral("UPDATE CONSUMO SET Componente = ? WHERE Filial = ? AND Cod_Reduz = ? AND COMPLFICHA = ? "
                                  "AND OrdComp = ? AND Componente <> ?"),
                   {l.componente, k.filial, k.codReduz, ComplementoFicha(k.complemento), ordComp, l.componente});
}

} // namespace pcp::techsheet
