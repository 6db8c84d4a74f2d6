/*
 * Compares stored rows of one table with newly computed ones field by field, deletes the keys
 * gathered for deletion and hands out bulk writers for the rest. The constructor builds the column
 * list and the read kinds in the declaration's order, and the comparisons index fields by that
 * same order, so rows have to be read with both. Deletes and writes go to the Database the caller
 * passes in.
 */
#include "platform/db/RegravaPorChave.h"
#include "platform/db/BulkInserter.h"

namespace pcp::db {

namespace {

bool numero(FieldKind k) { return k == FieldKind::Integer || k == FieldKind::LargeInt || k == FieldKind::Float; }

// Two NULLs are equal and a NULL differs from a value, so a stored NULL against a new 0 or empty
// text counts as a change. Numbers of different kinds meet as doubles: a stored 2.5 differs from a
// new 2.
bool mesmoValor(FieldKind k, const QVariant& lido, const QVariant& novo)
{
    if (lido.isNull() || novo.isNull()) return lido.isNull() == novo.isNull();
    if (numero(k)) return lido.toDouble() == novo.toDouble();
    switch (k) {
    case FieldKind::Date: return lido.toDate() == novo.toDate();
    case FieldKind::String:
    case FieldKind::Memo: return lido.toString() == novo.toString();
    default: return lido == novo;
    }
}

} // namespace

// Keeps a reference to def, so the declaration must outlive this object.
RegravaPorChave::RegravaPorChave(const TableDef& def, const QString& fixo, const QVariantList& fixoBinds, const QStringList& chave)
    : def_(def), fixo_(fixo), fixoBinds_(fixoBinds), chave_(chave), apagar_(int(chave.size()))
{
    QStringList cols;
    for (const FieldDef& f : def_.fields) {
        cols << QStringLiteral("o.") + f.name;
        const bool daChave = def_.primaryKey.contains(f.name, Qt::CaseInsensitive);
        kinds_ << (!daChave && numero(f.kind) ? FieldKind::Float : f.kind);
        numeros_ << numero(f.kind);
        textos_ << (f.kind == FieldKind::String || f.kind == FieldKind::Memo);
    }
    colunas_ = cols.join(QStringLiteral(", "));
}

bool RegravaPorChave::mesmaLinha(const QVariantList& lida, const QVariantList& nova) const
{
    // The new row sets the length, so the stored row must have at least as many values.
    for (qsizetype i = 0; i < nova.size(); ++i)
        if (!mesmoValor(def_.fields[i].kind, lida[i], nova[i])) return false;
    return true;
}

bool RegravaPorChave::mesmoInteiroLido(int campo, const QVariant& lido, qint64 novo) const
{
    const FieldKind k = def_.fields[campo].kind;
    if (!numero(k)) return mesmoValor(k, lido, qlonglong(novo));
    // The NULL test comes first because a NULL reads as 0.0 and would otherwise pass for a new 0.
    return !lido.isNull() && lido.toDouble() == double(novo);
}

bool RegravaPorChave::mesmoNumero(int campo, const QVariant& lido, double novo) const
{
    const FieldKind k = def_.fields[campo].kind;
    if (!numero(k)) return mesmoValor(k, lido, novo);
    return !lido.isNull() && lido.toDouble() == novo;
}

bool RegravaPorChave::mesmoTextoLido(int campo, const QVariant& lido, const QString& novo) const
{
    const FieldKind k = def_.fields[campo].kind;
    if (k != FieldKind::String && k != FieldKind::Memo) return mesmoValor(k, lido, novo);
    if (lido.isNull()) return false;   // a NULL text is given as nulo
    if (lido.metaType().id() == QMetaType::QString) return *static_cast<const QString*>(lido.constData()) == novo;
    return lido.toString() == novo;
}

// Returns the number of keys gathered by apaga, not of rows the statement removed. The binds of
// the fixed condition go first because its placeholders stand before those of the key list.
qsizetype RegravaPorChave::apagaLinhas(Database& db)
{
    if (apagar_.isEmpty()) return 0;
    // each key a look-up of the table's key
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 AND (%3) IN (").arg(def_.name, fixo_, chave_.join(QStringLiteral(", ")))
                + apagar_.sql(db) + QLatin1Char(')'),
            fixoBinds_ + apagar_.binds(db));
    return apagar_.size();
}

// The columns a write may replace; the key columns are left out because they identify the row.
QStringList RegravaPorChave::foraDaChave() const
{
    QStringList resto;
    for (const FieldDef& f : def_.fields)
        if (!def_.primaryKey.contains(f.name, Qt::CaseInsensitive)) resto << f.name;
    return resto;
}

std::unique_ptr<BulkInserter> RegravaPorChave::escritor(Database& db) const
{
    auto w = std::make_unique<BulkInserter>(db, def_);
    w->updateOnConflict(foraDaChave());
    return w;
}

std::unique_ptr<BulkInserter> RegravaPorChave::regravador(Database& db) const
{
    auto w = std::make_unique<BulkInserter>(db, def_);
    w->updateInPlace(foraDaChave());
    return w;
}

void RegravaPorChave::Escreve::inteiro(qint64 v) { w.integer(v); }
void RegravaPorChave::Escreve::real(double v) { w.real(v); }
void RegravaPorChave::Escreve::texto(const QString& v) { w.text(v); }
void RegravaPorChave::Escreve::nulo() { w.null(); }

} // namespace pcp::db
