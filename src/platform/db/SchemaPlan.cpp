/*
 * Brings a database to the schema a program declares and records the version reached. A SchemaPlan
 * checks its steps and condenses the declarations into a signature; applySchema compares version
 * and signature with the mark stored in the database, and where work is needed runs the missing
 * DDL, the later steps and the new mark in one transaction. The store functions convert columns
 * and tables that already exist to the declared type, width or fill factor, which the missing DDL
 * is not relied on to do.
 */
#include "platform/db/SchemaPlan.h"
#include "platform/db/Database.h"
#include "platform/text/Currency.h"
#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace pcp::db {

namespace {

const QString kMarkTable = QStringLiteral("pcp_versao");

// Upper case keeps a mere change of letter case in a name from altering the signature, while the
// order of fields does alter it. An optional Currency field valor gives VALOR:4:0:0, where 4 is
// the enumerator's position, so reordering FieldKind changes the signatures too. The fill factor
// is not part of it.
QString describe(const TableDef& t)
{
    QStringList parts{t.name.toUpper()};
    for (const auto& f : t.fields)
        parts << QStringLiteral("%1:%2:%3:%4").arg(f.name.toUpper()).arg(int(f.kind)).arg(f.size).arg(f.required ? 1 : 0);
    parts << QStringLiteral("key:") + t.primaryKey.join(QLatin1Char(',')).toUpper();
    for (const auto& ix : t.indexes)
        parts << QStringLiteral("index:%1:%2:%3").arg(ix.name.toUpper(), ix.fields.join(QLatin1Char(',')).toUpper())
                     .arg(ix.unique ? 1 : 0)
                 + (ix.where.isEmpty() ? QString() : QStringLiteral(":") + ix.where);
    return parts.join(QLatin1Char('|'));
}

// Deleting before inserting keeps the mark to one row, which is why readSchemaMark reads just the
// first. It has to run in the transaction of the changes it records, or a failure could leave a
// mark that does not match the schema.
void writeMark(Database& db, int version, const QString& signature)
{
    if (!db.tableExists(kMarkTable))
        db.exec(QStringLiteral("CREATE TABLE %1 (versao INTEGER NOT NULL, assinatura TEXT NOT NULL)").arg(kMarkTable));
    db.exec(QStringLiteral("DELETE FROM %1").arg(kMarkTable));
    db.exec(QStringLiteral("INSERT INTO %1 (versao, assinatura) VALUES (?, ?)").arg(kMarkTable), {version, signature});
}

bool holdsAnyOf(Database& db, const QList<TableDef>& tables)
{
    const QSet<QString> have = db.existingTables();
    return std::any_of(tables.begin(), tables.end(), [&](const TableDef& t) { return have.contains(t.name.toUpper()); });
}

[[noreturn]] void tooNew(int found, int known)
{
    throw SchemaTooNew(QStringLiteral("O banco de dados está na versão %1, mais nova que a deste programa (%2): "
                                      "atualize o programa.").arg(found).arg(known),
                       found, known);
}

} // namespace

// Steps must start at version 2 and rise by one up to the plan's version: version 3 needs exactly
// steps 2 and 3, and version 1 needs none. A gap, a repeat, a step without a function or a missing
// last step throws.
SchemaPlan::SchemaPlan(int version, QList<TableDef> tables, QList<SchemaStep> steps)
    : version_(version), tables_(std::move(tables)), steps_(std::move(steps))
{
    int last = 1;
    for (const auto& s : steps_) {
        if (s.version != last + 1 || !s.apply) throw DbError(QStringLiteral("Passos do esquema fora de ordem"));
        last = s.version;
    }
    if (version_ < 1 || last != version_) throw DbError(QStringLiteral("Versão do esquema sem o seu passo"));
    QStringList all;
    for (const auto& t : tables_) all << describe(t);
    // Sorting makes the signature independent of the order in which the tables are listed.
    all.sort();
    signature_ = QString::fromLatin1(
        QCryptographicHash::hash(all.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex());
}

// A database without the mark table returns the default mark, which applySchema takes as version
// 0.
SchemaMark readSchemaMark(Database& db)
{
    SchemaMark m;
    if (!db.tableExists(kMarkTable)) return m;
    QSqlQuery q(db.sql());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT versao, assinatura FROM %1").arg(kMarkTable);
    if (!q.exec(sql)) db.raise(q, sql);
    if (q.next()) {
        m.version = q.value(0).toInt();
        m.signature = q.value(1).toString();
    }
    q.finish();
    return m;
}

// The first look at the mark takes no schema lock, so a start with nothing to change stays cheap.
// When mayCreate is false, a database holding none of the plan's tables throws MissingDatabase
// instead of being filled.
SchemaOutcome applySchema(Database& db, const SchemaPlan& plan, bool mayCreate)
{
    auto declareAll = [&] {
        for (const auto& t : plan.tables()) db.declare(t);
    };
    SchemaMark mark = readSchemaMark(db);
    if (mark.version > plan.version()) tooNew(mark.version, plan.version());
    if (mark.version == plan.version()) {
        // A program of the same version may declare a little more or less: only what is missing
        // of ours is worth a write.
        if (mark.signature == plan.signature() || db.missingDdl(plan.tables()).isEmpty()) {
            // The mark stays as it is even if the signatures differ, so programs of one version
            // with slightly different declarations do not keep overwriting each other's mark.
            declareAll();
            return SchemaOutcome::Current;
        }
    }

    db.finishStatements();
    Transaction tr(db);
    db.lockSchemaChanges();
    // The decision is taken afresh under the lock, since the first reading may be out of date by
    // now.
    mark = readSchemaMark(db);   // another program may have done it meanwhile
    if (mark.version > plan.version()) tooNew(mark.version, plan.version());
    bool created = false;
    // No mark but some declared table present means a database from before the mark: it is
    // upgraded from version 0 and does not count as created.
    if (mark.version == 0 && !holdsAnyOf(db, plan.tables())) {
        if (!mayCreate) throw MissingDatabase(QStringLiteral("O banco de dados não tem nenhuma tabela"));
        created = true;
    }
    // Missing tables and columns are added before the steps, so a step can rely on them being
    // there.
    const QStringList ddl = db.missingDdl(plan.tables());
    for (const QString& s : ddl) db.exec(s);
    // A mark of 2 under a plan of version 4 runs steps 3 and 4. A newly created database has mark
    // 0 and so runs every step, which means a step must also cope with empty tables.
    for (const auto& step : plan.steps())
        if (step.version > mark.version) step.apply(db);
    // DDL added within the same version also renews the mark, since the signature may have
    // changed.
    if (mark.version < plan.version() || !ddl.isEmpty()) writeMark(db, plan.version(), plan.signature());
    tr.commit();
    // Declaring waits for the commit, so an exception on the way leaves none of the plan's tables
    // declared by this call.
    declareAll();
    if (created) return SchemaOutcome::Created;
    // The variable mark still holds what was read under the lock, before writeMark. Current here
    // means that another program finished the work while this one was on its way to the lock.
    return mark.version == plan.version() && ddl.isEmpty() ? SchemaOutcome::Current : SchemaOutcome::Upgraded;
}

namespace {

// SQLite: each stored double becomes the one its four-decimal amount is written as, so SQL
// compares it with that amount's literal (0.30000000000000004 becomes 0.3).
void normaliseCurrencyColumn(Database& db, const TableDef& t, const FieldDef& f)
{
    // Changes are collected and the query is closed before the first UPDATE, so the table is not
    // modified under a cursor still reading it.
    QList<std::pair<qint64, double>> changes;
    {
        QSqlQuery q(db.sql());
        q.setForwardOnly(true);
        // The typeof filter passes over NULL and over values stored as integer or text.
        const QString sql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE typeof(%1) = 'real'").arg(f.name, t.name);
        if (!q.exec(sql)) db.raise(q, sql);
        while (q.next()) {
            const double have = q.value(1).toDouble();
            const double want = Currency::fromDouble(have).toDouble();
            if (want != have) changes.append({q.value(0).toLongLong(), want});
        }
    }
    for (const auto& [rowid, value] : changes)
        db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(t.name, f.name), {value, rowid});
}

} // namespace

// SQLite keeps the column type and rewrites values; PostgreSQL changes the type of columns still
// held as binary floats. Columns already NUMERIC are not matched there, so running it again alters
// nothing.
void storeCurrencyExactly(Database& db, const QList<TableDef>& tables)
{
    if (db.engine() == Engine::SQLite) {
        for (const auto& t : tables) {
            if (!isSafeIdentifier(t.name) || !db.tableExists(t.name)) continue;
            const QStringList have = db.existingColumns(t.name);
            for (const auto& f : t.fields)
                if (f.kind == FieldKind::Currency && isSafeIdentifier(f.name) && have.contains(f.name, Qt::CaseInsensitive))
                    normaliseCurrencyColumn(db, t, f);
        }
        return;
    }
    // PostgreSQL folds unquoted names to lower case, so the catalogue is searched with lowered
    // names.
    const QString find = QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = current_schema() "
                                        "AND table_name = lower(?) AND column_name = lower(?) "
                                        "AND data_type IN ('double precision', 'real')");
    for (const auto& t : tables) {
        if (!isSafeIdentifier(t.name)) throw DbError(QStringLiteral("Nome de tabela inválido: %1").arg(t.name));
        for (const auto& f : t.fields) {
            if (f.kind != FieldKind::Currency || !isSafeIdentifier(f.name)) continue;
            if (db.scalar(find, {t.name, f.name}).toInt() == 0) continue;
            // PostgreSQL's two-argument round takes only numeric, hence the cast before it:
            // 1.23456 becomes 1.2346.
            db.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING round(%2::numeric, 4)")
                        .arg(t.name, f.name, columnType(Engine::PostgreSQL, f)));
        }
    }
}

// Turns Float columns found as NUMERIC into DOUBLE PRECISION. SQLite has nothing to convert,
// because Float and Currency are both REAL there.
void storeFloatsAsDeclared(Database& db, const QList<TableDef>& tables)
{
    if (db.engine() != Engine::PostgreSQL) return;
    // one look at the catalogue for every exact-decimal column of the schema
    QSet<QString> exact;
    {
        QSqlQuery q(db.sql());
        q.setForwardOnly(true);
        const QString sql = QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                                           "WHERE table_schema = current_schema() AND data_type = 'numeric'");
        if (!q.exec(sql)) db.raise(q, sql);
        while (q.next()) exact.insert(q.value(0).toString().toLower() + QLatin1Char('.') + q.value(1).toString().toLower());
    }
    for (const auto& t : tables) {
        QStringList alter;
        for (const auto& f : t.fields) {
            if (f.kind != FieldKind::Float || !exact.contains(t.name.toLower() + QLatin1Char('.') + f.name.toLower())) continue;
            // Only names about to enter the ALTER are checked; a bad one throws rather than being
            // skipped, so the conversion does not pass for complete.
            if (!isSafeIdentifier(t.name) || !isSafeIdentifier(f.name))
                throw DbError(QStringLiteral("Nome de coluna inválido: %1.%2").arg(t.name, f.name));
            alter << QStringLiteral("ALTER COLUMN %1 TYPE %2 USING %1::double precision").arg(f.name, columnType(Engine::PostgreSQL, f));
        }
        // one rewrite of the table for all its columns
        if (!alter.isEmpty()) db.exec(QStringLiteral("ALTER TABLE %1 ").arg(t.name) + alter.join(QStringLiteral(", ")));
    }
}

// Only widens. With 40 declared, a stored width of 20 grows to 40 and one of 60 stays, so no
// existing text can fail to fit.
void storeTextsAsWideAsDeclared(Database& db, const QList<TableDef>& tables)
{
    if (db.engine() != Engine::PostgreSQL) return;
    // one look at the catalogue for the width of every limited text column of the schema
    QHash<QString, int> largura;
    {
        QSqlQuery q(db.sql());
        q.setForwardOnly(true);
        // Columns without a limit are left out because their NULL length would read as 0 and look
        // narrower than any declared size.
        const QString sql = QStringLiteral("SELECT table_name, column_name, character_maximum_length FROM information_schema.columns "
                                           "WHERE table_schema = current_schema() AND data_type = 'character varying' "
                                           "AND character_maximum_length IS NOT NULL");
        if (!q.exec(sql)) db.raise(q, sql);
        while (q.next())
            largura.insert(q.value(0).toString().toLower() + QLatin1Char('.') + q.value(1).toString().toLower(), q.value(2).toInt());
    }
    for (const auto& t : tables) {
        QStringList alter;
        for (const auto& f : t.fields) {
            if (f.kind != FieldKind::String || f.size <= 0) continue;
            const auto tem = largura.constFind(t.name.toLower() + QLatin1Char('.') + f.name.toLower());
            if (tem == largura.constEnd() || *tem >= f.size) continue;
            if (!isSafeIdentifier(t.name) || !isSafeIdentifier(f.name))
                throw DbError(QStringLiteral("Nome de coluna inválido: %1.%2").arg(t.name, f.name));
            // The type text carries its COLLATE clause; without it PostgreSQL would give the
            // column the default collation of the new type and lose the binary order.
            alter << QStringLiteral("ALTER COLUMN %1 TYPE %2").arg(f.name, columnType(Engine::PostgreSQL, f));
        }
        if (!alter.isEmpty()) db.exec(QStringLiteral("ALTER TABLE %1 ").arg(t.name) + alter.join(QStringLiteral(", ")));
    }
}

// The new setting affects only pages written afterwards, so each table is also rewritten to apply
// it to the rows already stored. The present setting is not looked at: each call rewrites every
// existing table that declares a fill factor, and CLUSTER locks the table against readers and
// writers meanwhile.
void storeWithDeclaredFillFactor(Database& db, const QList<TableDef>& tables)
{
    if (db.engine() != Engine::PostgreSQL) return;
    // the primary key's index, or else the first: CLUSTER rewrites inside the transaction, where
    // VACUUM FULL cannot run
    const QString index = QStringLiteral("SELECT i.relname FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
                                         "WHERE x.indrelid = to_regclass(lower(?)) ORDER BY x.indisprimary DESC, i.relname LIMIT 1");
    const QSet<QString> have = db.existingTables();
    for (const auto& t : tables) {
        if (t.fillFactor <= 0 || !have.contains(t.name.toUpper())) continue;
        if (!isSafeIdentifier(t.name)) throw DbError(QStringLiteral("Nome de tabela inválido: %1").arg(t.name));
        db.exec(QStringLiteral("ALTER TABLE %1 SET (fillfactor = %2)").arg(t.name).arg(t.fillFactor));
        const QString ix = db.scalar(index, {t.name}).toString();
        // An empty name fails this check too, so a table with no index to cluster on stops here
        // with an error.
        if (!isSafeIdentifier(ix)) throw DbError(QStringLiteral("Tabela %1 sem índice para ser reescrita").arg(t.name));
        db.exec(QStringLiteral("CLUSTER %1 USING %2").arg(t.name, ix));
    }
}

} // namespace pcp::db
