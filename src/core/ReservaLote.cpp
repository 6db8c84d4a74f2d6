#include "core/ReservaLote.h"
#include <QSqlQuery>
#include <QSqlRecord>

namespace pcp {

void ReservaParaLote(db::Database& db, const QString& tabela, const QString& chavesSql, const QVariantList& binds)
{
    db.lockTable(tabela);
    // held, the table takes no new lock: with none held now, no row need be looked at
    if (!db.othersHoldLocks(tabela)) return;
    QStringList chaves;
    QSqlQuery& q = db.prepared(chavesSql);
    db::Database::bindAll(q, binds);
    if (!q.exec()) db.raise(q);
    const QSqlRecord campos = q.record();
    QList<std::optional<db::FieldKind>> tipos;
    for (int i = 0; i < campos.count(); ++i) {
        db::FieldKind k;
        tipos << (db.declaredKind(campos.fieldName(i), &k) ? std::optional<db::FieldKind>(k) : std::nullopt);
    }
    while (q.next()) {
        // keyed as the datasets key their locks: each value in its field's own kind (a date as a date)
        QVariantList pk;
        for (int i = 0; i < tipos.size(); ++i) pk << (tipos[i] ? db.fromStorage(*tipos[i], q.value(i)) : q.value(i));
        chaves << db::Database::lockKeyOf(pk);
    }
    q.finish();
    if (!db.lockedByOthers(tabela, chaves).isEmpty()) throw db::RecordLocked();
}

void EsperaComoOcupado(db::Database& db)
{
    // as the company file's busy timeout
    constexpr int kEsperaMs = 15000;
    if (db.engine() != db::Engine::PostgreSQL) return;
    if (db.scalar(QStringLiteral("SELECT current_setting('lock_timeout')")).toString() != QLatin1String("0")) return;
    db.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(kEsperaMs));
}

} // namespace pcp
