// A database at the schema its program declares: created by the set-up, upgraded in one
// transaction when older, refused when newer, and left alone (no DDL, no write) when current.
#include "platform/db/SchemaPlan.h"
#include "platform/db/Table.h"
#include "support/TestDb.h"

using namespace pcp::db;
using pcptest::TestDb;
using namespace Qt::StringLiterals;

namespace {

// Sets up databases in known earlier states, lets `applySchema` bring them to a plan, and checks
// both the outcome it returns or throws and what the database holds afterwards. Small table
// builders feed the plans, and either `prepare` or raw DDL makes the starting state. Results are
// read back through the schema mark, catalogue queries, row counts or `Table`. Sessions from
// `another()` work on the same database as the `TestDb` they come from, so one session can check
// what another left.
TableDef pedit(bool grown = false)
{
    TableDef t(u"PEDIT"_s);
    t.integer(u"Filial"_s).integer(u"Pedido"_s).str(u"Obs"_s, 20).key({u"Filial"_s, u"Pedido"_s})
        .index(u"IdxObs"_s, {u"Obs"_s});
    // The grown form adds a column and an index but no version, so a plan that uses it differs
    // from V1 in its signature alone. The index name holds a space, which the DDL made from it has
    // to cope with.
    if (grown) t.date(u"Entrega"_s).index(u"Por Entrega"_s, {u"Entrega"_s});
    return t;
}

TableDef cli()
{
    TableDef t(u"CLI"_s);
    t.integer(u"Cod"_s).str(u"Nome"_s, 30).key({u"Cod"_s});
    return t;
}

TableDef extra()
{
    TableDef t(u"EXTRA"_s);
    t.integer(u"Cod"_s).flt(u"Valor"_s);   // no key: the engine's row id orders it
    return t;
}

// V1 and Grown are both version 1 with different declarations; V2 declares the same tables as V1
// with a higher version. This lets the tests vary version and signature separately.
enum class Plan { V1, V2, Grown };

SchemaPlan plan(Plan p)
{
    switch (p) {
    case Plan::V1: return SchemaPlan(1, {pedit(), cli()});
    case Plan::V2:
        // The step fills just the rows whose Obs is null, so its effect can be counted: the two
        // rows from `prepare` have no Obs and both become 'passo 2'.
        return SchemaPlan(2, {pedit(), cli()},
                          {{2, [](Database& db) { db.exec(u"UPDATE PEDIT SET Obs = 'passo 2' WHERE Obs IS NULL"_s); }}});
    case Plan::Grown: return SchemaPlan(1, {pedit(true), cli(), extra()});
    }
    // Reached only for a value outside the enumerators; it gives the function a return on every
    // path.
    return SchemaPlan(1, {});
}

// Every state but Empty ends with PEDIT holding the rows (1, 1) and (1, 2).
enum class Before { Empty, MadeBeforeVersions, SetUp, SetUpV2, SetUpGrown };
// Wider than the `SchemaOutcome` values compared here, because Missing and TooNew arrive as
// exceptions and not as return values.
enum class Result { Created, Current, Upgraded, Missing, TooNew };

void prepare(Database& db, Before b)
{
    switch (b) {
    // Returns instead of breaking, because the insert after the switch needs PEDIT to exist.
    case Before::Empty: return;
    case Before::MadeBeforeVersions:
        // an older program's tables: PEDIT without Obs nor its index, no version recorded
        db.exec(u"CREATE TABLE PEDIT (Filial INTEGER NOT NULL, Pedido INTEGER NOT NULL, PRIMARY KEY (Filial, Pedido))"_s);
        break;
    // The last argument allows creation. With false, an empty database is refused with
    // `MissingDatabase`, as the "empty database opened" row expects.
    case Before::SetUp: applySchema(db, plan(Plan::V1), true); break;
    case Before::SetUpV2: applySchema(db, plan(Plan::V2), true); break;
    case Before::SetUpGrown: applySchema(db, plan(Plan::Grown), true); break;
    }
    // Names the key columns alone, since the table made before versions has no Obs. The rows go in
    // after the set-up, so Obs is null in them whichever plan made the table.
    db.exec(u"INSERT INTO PEDIT (Filial, Pedido) VALUES (1, 1), (1, 2)"_s);
}

// What a database holds: its tables with their columns and rows, and its mark.
QStringList snapshot(Database& db)
{
    QStringList out;
    for (const QString& t : {u"PEDIT"_s, u"CLI"_s, u"EXTRA"_s}) {
        // An absent table adds no line, so creating or dropping one of the three changes the
        // snapshot.
        if (!db.tableExists(t)) continue;
        QStringList cols = db.existingColumns(t);
        // PostgreSQL folds unquoted names to lower case and SQLite keeps them as written; upper
        // case gives the same text on both.
        for (QString& c : cols) c = c.toUpper();
        // Rows are counted, not read: an UPDATE that changes values leaves the snapshot equal, so
        // a test that cares about values must query them as well.
        out << u"%1(%2) %3 rows"_s.arg(t, cols.join(u','))
                   .arg(db.scalar(u"SELECT COUNT(*) FROM %1"_s.arg(t)).toInt());
    }
    const SchemaMark m = readSchemaMark(db);
    out << u"mark %1 %2"_s.arg(m.version).arg(m.signature);
    return out;
}

} // namespace

// Lets `addColumn` and `QFETCH` carry the enums. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Before)
Q_DECLARE_METATYPE(Plan)
Q_DECLARE_METATYPE(Result)

class TstSchemaPlan : public QObject {
    Q_OBJECT
private slots:
    void opening_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Before>("before");
        QTest::addColumn<Plan>("program");
        QTest::addColumn<bool>("mayCreate");
        QTest::addColumn<Result>("result");
        QTest::addColumn<int>("version");      // recorded after
        QTest::addColumn<Plan>("signedBy");    // whose declarations the signature recorded after is
        for (const QString& e : pcptest::engines()) {
            // Puts the engine in front of the name so that rows stay distinct between engines. It
            // returns a pointer because a lambda with a deduced return type would otherwise try to
            // return the row by value, and test rows cannot be copied.
            auto row = [&](const char* name) { return &QTest::newRow(qPrintable(e + u": "_s + QString::fromUtf8(name))); };
            *row("set-up of an empty database") << e << Before::Empty << Plan::V1 << true << Result::Created << 1 << Plan::V1;
            *row("empty database opened") << e << Before::Empty << Plan::V1 << false << Result::Missing << 0 << Plan::V1;
            *row("current") << e << Before::SetUp << Plan::V1 << false << Result::Current << 1 << Plan::V1;
            *row("made before versions") << e << Before::MadeBeforeVersions << Plan::V1 << false << Result::Upgraded << 1
                                         << Plan::V1;
            *row("one version older") << e << Before::SetUp << Plan::V2 << false << Result::Upgraded << 2 << Plan::V2;
            *row("newer than the program") << e << Before::SetUpV2 << Plan::V1 << false << Result::TooNew << 2 << Plan::V2;
            *row("declarations grew") << e << Before::SetUp << Plan::Grown << false << Result::Upgraded << 1 << Plan::Grown;
            *row("a program that declares less") << e << Before::SetUpGrown << Plan::V1 << false << Result::Current << 1
                                                  << Plan::Grown;
        }
    }
    // Each row prepares a database, opens it from a second session with the row's program, and
    // compares the outcome, the recorded mark and the contents. Refused and current databases must
    // match the snapshot taken before; created and upgraded ones must hold everything declared.
    void opening()
    {
        QFETCH(QString, engine);
        QFETCH(Before, before);
        QFETCH(Plan, program);
        QFETCH(bool, mayCreate);
        QFETCH(Result, result);
        QFETCH(int, version);
        QFETCH(Plan, signedBy);
        TestDb db(engine);
        prepare(*db, before);
        const QStringList was = snapshot(*db);

        // `prepare` may already have given the first session its table definitions. A new session
        // starts without them, so the `tableDef` checks below show what this call to `applySchema`
        // did.
        auto other = db.another();   // the program opening it
        const SchemaPlan p = plan(program);
        switch (result) {
        case Result::Missing:
            QVERIFY_THROWS_EXCEPTION(MissingDatabase, applySchema(*other, p, mayCreate));
            break;
        case Result::TooNew:
            QVERIFY_THROWS_EXCEPTION(SchemaTooNew, applySchema(*other, p, mayCreate));
            break;
        // The three results that return normally share this branch; the row's result is mapped to
        // the outcome of the same name.
        default: {
            const SchemaOutcome o = applySchema(*other, p, mayCreate);
            QCOMPARE(o, result == Result::Created ? SchemaOutcome::Created
                        : result == Result::Current ? SchemaOutcome::Current
                                                    : SchemaOutcome::Upgraded);
        }
        }

        // Read through the first session, so it is the mark stored in the database and not
        // something the opening session remembers.
        const SchemaMark m = readSchemaMark(*db);
        QCOMPARE(m.version, version);
        // At version 0 there is no signature to compare, and `signedBy` is then a filler. In "a
        // program that declares less" V1 opens a Grown database and the signature must still be
        // Grown's: a smaller program does not overwrite it.
        if (version > 0) QCOMPARE(m.signature, plan(signedBy).signature());
        if (result == Result::Missing || result == Result::TooNew || result == Result::Current) {
            QCOMPARE(snapshot(*db), was);   // refused or current: nothing changed
            // A refused session must not get the table definitions, while a current one must get
            // them even though nothing was written.
            if (result != Result::Current) QVERIFY(!other->tableDef(u"PEDIT"_s));
            else QVERIFY(other->tableDef(u"PEDIT"_s));
            return;
        }
        // Everything declared is there, with the rows that were.
        QVERIFY(db->missingDdl(p.tables()).isEmpty());
        for (const TableDef& t : p.tables()) QVERIFY(other->tableDef(t.name));
        // Only the Empty state skips the insert in `prepare`; from the others both rows must
        // survive the upgrade.
        const int rows = before == Before::Empty ? 0 : 2;
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM PEDIT"_s).toInt(), rows);
        if (program == Plan::V2)
            QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM PEDIT WHERE Obs = 'passo 2'"_s).toInt(), rows);
        // Opened again, it is current.
        auto third = db.another();
        // A third session is used, so the answer comes from what the database recorded. Creation
        // is not allowed here, which shows that the schema now stands by itself.
        QCOMPARE(applySchema(*third, p, false), SchemaOutcome::Current);
    }

    void stepsRunOnce_data() { pcptest::engineRows(); }
    void stepsRunOnce()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        prepare(*db, Before::SetUp);
        QCOMPARE(applySchema(*db, plan(Plan::V2), false), SchemaOutcome::Upgraded);
        // Undoes the visible effect of step 2. If the next opening ran the step again, both rows
        // would read 'passo 2' and the last count would be 0 instead of 2.
        db->exec(u"UPDATE PEDIT SET Obs = NULL"_s);
        auto other = db.another();
        QCOMPARE(applySchema(*other, plan(Plan::V2), false), SchemaOutcome::Current);
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM PEDIT WHERE Obs IS NULL"_s).toInt(), 2);
    }

    // The upgrade is one transaction: a step that fails leaves the database as it was.
    void failedUpgradeLeavesNothing_data() { pcptest::engineRows(); }
    void failedUpgradeLeavesNothing()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        prepare(*db, Before::SetUp);
        const QStringList was = snapshot(*db);
        // Gives the upgrade both new declarations and written rows to undo. Step 2 changes Obs in
        // both rows without error; step 3 then inserts the key (1, 1), which `prepare` already
        // used, and fails.
        const SchemaPlan broken(3, {pedit(true), cli(), extra()},
                                {{2, [](Database& d) { d.exec(u"UPDATE PEDIT SET Obs = 'feito'"_s); }},
                                 {3, [](Database& d) { d.exec(u"INSERT INTO PEDIT (Filial, Pedido) VALUES (1, 1)"_s); }}});
        auto other = db.another();
        QVERIFY_THROWS_EXCEPTION(KeyViolation, applySchema(*other, broken, false));
        QCOMPARE(snapshot(*db), was);
        // The snapshot would not show an UPDATE left behind by step 2, so the null values are
        // counted directly.
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM PEDIT WHERE Obs IS NULL"_s).toInt(), 2);
        // and the program that failed can still work on it
        QCOMPARE(other->scalar(u"SELECT COUNT(*) FROM PEDIT"_s).toInt(), 2);
    }

    // While another session holds a writing transaction, a current database opens and a
    // complete table is ensured without waiting for it: no DDL, no write lock.
    // A database that holds its amounts in floating point: the upgrade makes them exact decimals
    // on PostgreSQL, each value at its four decimals; SQLite keeps them and reads them exactly.
    void currencyColumnsUpgraded_data() { pcptest::engineRows(); }
    void currencyColumnsUpgraded()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        TableDef v(u"VALORES"_s);
        v.integer(u"Cod"_s).add(u"Valor"_s, FieldKind::Currency).add(u"Peso"_s, FieldKind::Float).key({u"Cod"_s})
            .index(u"PorValor"_s, {u"Valor"_s});
        // The table already has every declared column, with Valor in floating point and no mark
        // recorded. What is left to the upgrade is the change of type, which is the work of step
        // 2.
        db->exec(u"CREATE TABLE VALORES (Cod INTEGER NOT NULL, Valor DOUBLE PRECISION, Peso DOUBLE PRECISION, PRIMARY KEY (Cod))"_s);
        db->exec(u"CREATE INDEX VALORES_PorValor ON VALORES (Valor)"_s);
        // Each double is paired with the text expected at four decimals. 0.1 + 0.2 is slightly
        // above 0.3 as a double and must read 0.3000; 1.00005 must round up to 1.0001; the last
        // value has fifteen significant digits, which a double still carries faithfully.
        const QList<std::pair<double, QString>> stored{{0.1 + 0.2, u"0.3000"_s}, {1.00005, u"1.0001"_s}, {-2.5, u"-2.5000"_s},
                                                      {99999999999.9999, u"99999999999.9999"_s}};
        int cod = 0;
        for (const auto& [value, text] : stored)
            db->exec(u"INSERT INTO VALORES (Cod, Valor, Peso) VALUES (?, ?, ?)"_s, {++cod, value, value});
        // The step captures the declaration by value, so it does not depend on the local variable
        // when the plan runs it.
        const SchemaPlan p(2, {v}, {{2, [v](Database& d) { storeCurrencyExactly(d, {v}); }}});
        QCOMPARE(int(applySchema(*db, p, false)), int(SchemaOutcome::Upgraded));
        // PostgreSQL reports the declared type from its catalogue, where unquoted names are in
        // lower case. SQLite types each value, so `typeof` is asked of a stored row.
        const QString type = engine == u"pg"_s
            ? db->scalar(u"SELECT data_type FROM information_schema.columns WHERE table_schema = current_schema() "
                         "AND table_name = 'valores' AND column_name = 'valor'"_s).toString()
            : db->scalar(u"SELECT typeof(Valor) FROM VALORES WHERE Cod = 1"_s).toString();
        QCOMPARE(type, engine == u"pg"_s ? u"numeric"_s : u"real"_s);
        Table t(*db, u"VALORES"_s);
        t.Open();
        // Codes were given from 1 upwards in list order and Cod is the key, so reading in key
        // order meets the values in the same order.
        for (const auto& [value, text] : stored) {
            QCOMPARE(t[u"Valor"_s].AsCurrency().toString(), text);
            QCOMPARE(t[u"Peso"_s].AsFloat(), value);   // a float field keeps its double
            t.Next();
        }
        // The double 0.1 + 0.2 does not equal 0.3, so this row is found only if the comparison
        // meets the rounded amount.
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM VALORES WHERE Valor = 0.3"_s).toInt(), 1);
        QCOMPARE(int(applySchema(*db, p, false)), int(SchemaOutcome::Current));
    }

    // Float fields that a database holds as exact decimals go back to floating point on
    // PostgreSQL, each value kept, the index on them too; currency fields and float fields
    // already in floating point are left alone. SQLite holds both in REAL and changes nothing.
    void floatColumnsGoBackToFloatingPoint_data() { pcptest::engineRows(); }
    void floatColumnsGoBackToFloatingPoint()
    {
        QFETCH(QString, engine);
        const bool pg = engine == u"pg"_s;
        TestDb db(engine);
        TableDef v(u"PARES"_s);
        v.integer(u"Cod"_s).flt(u"Pares"_s).add(u"Valor"_s, FieldKind::Currency).flt(u"Peso"_s).key({u"Cod"_s})
            .index(u"PorPares"_s, {u"Pares"_s});
        const QString exact = pg ? u"NUMERIC(19,4)"_s : u"REAL"_s;
        // Three cases in one table: Pares is exact but declared float and must change, Valor is
        // exact and declared currency and must stay, Peso already matches. `arg` replaces both
        // uses of %1.
        db->exec(u"CREATE TABLE PARES (Cod INTEGER NOT NULL, Pares %1, Valor %1, Peso DOUBLE PRECISION, PRIMARY KEY (Cod))"_s.arg(exact));
        db->exec(u"CREATE INDEX PARES_PorPares ON PARES (Pares)"_s);
        // No value has more than four decimals, so NUMERIC(19,4) holds each without loss and the
        // doubles read back can be compared for equality.
        const QList<double> stored{2.5, 0.3, 1.2345, -7.5, 99999999999.9999};
        int cod = 0;
        for (double value : stored) db->exec(u"INSERT INTO PARES (Cod, Pares, Valor, Peso) VALUES (?, ?, ?, ?)"_s, {++cod, value, value, value});
        const SchemaPlan p(2, {v}, {{2, [v](Database& d) { storeFloatsAsDeclared(d, {v}); }}});
        QCOMPARE(int(applySchema(*db, p, false)), int(SchemaOutcome::Upgraded));
        // On PostgreSQL the column name is a bound value matched against the catalogue, so callers
        // pass it in lower case. On SQLite it is part of the statement, where a name cannot be
        // bound and its case does not matter.
        auto type = [&](const QString& col) {
            return pg ? db->scalar(u"SELECT data_type FROM information_schema.columns WHERE table_schema = current_schema() "
                                   "AND table_name = 'pares' AND column_name = ?"_s, {col}).toString()
                      : db->scalar(u"SELECT typeof(%1) FROM PARES WHERE Cod = 1"_s.arg(col)).toString();
        };
        QCOMPARE(type(u"pares"_s), pg ? u"double precision"_s : u"real"_s);
        QCOMPARE(type(u"valor"_s), pg ? u"numeric"_s : u"real"_s);
        QCOMPARE(type(u"peso"_s), pg ? u"double precision"_s : u"real"_s);
        Table t(*db, u"PARES"_s);
        t.Open();
        for (double value : stored) {
            QCOMPARE(t[u"Pares"_s].AsFloat(), value);
            QCOMPARE(t[u"Valor"_s].AsCurrency(), pcp::Currency::fromDouble(value));
            QCOMPARE(t[u"Peso"_s].AsFloat(), value);
            t.Next();
        }
        // 2.5 is exact in binary, so equality in SQL is reliable for it whatever the column type.
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM PARES WHERE Pares = ?"_s, {2.5}).toInt(), 1);
        if (pg)
            QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = 'pares_porpares'"_s).toInt(), 1);
        QCOMPARE(int(applySchema(*db, p, false)), int(SchemaOutcome::Current));
    }

    // A text held narrower than declared takes the declared width on PostgreSQL, its values and
    // its index kept; a text as wide as declared is left alone. SQLite never limited the width.
    void textColumnsWidenedToDeclared_data() { pcptest::engineRows(); }
    void textColumnsWidenedToDeclared()
    {
        QFETCH(QString, engine);
        const bool pg = engine == u"pg"_s;
        TestDb db(engine);
        TableDef v(u"NIVEIS"_s);
        // Nivel is declared with 10 characters and made with 6 below; Nome is declared and made
        // with 4, so it is the column that must not change.
        v.integer(u"Cod"_s).str(u"Nivel"_s, 10).str(u"Nome"_s, 4).key({u"Cod"_s}).index(u"PorNivel"_s, {u"Nivel"_s});
        const QString estreito = pg ? u"VARCHAR(6)"_s : u"TEXT"_s;
        const QString nome = pg ? u"VARCHAR(4)"_s : u"TEXT"_s;
        db->exec(u"CREATE TABLE NIVEIS (Cod INTEGER NOT NULL, Nivel %1, Nome %2, PRIMARY KEY (Cod))"_s.arg(estreito, nome));
        db->exec(u"CREATE INDEX NIVEIS_PorNivel ON NIVEIS (Nivel)"_s);
        // '000042' fills the old width, and its leading zeros would be lost if the conversion
        // treated the text as a number.
        db->exec(u"INSERT INTO NIVEIS (Cod, Nivel, Nome) VALUES (1, '000042', 'ABCD')"_s);
        const SchemaPlan p(2, {v}, {{2, [v](Database& d) { storeTextsAsWideAsDeclared(d, {v}); }}});
        QCOMPARE(int(applySchema(*db, p, false)), int(SchemaOutcome::Upgraded));
        if (pg) {
            auto largura = [&](const QString& col) {
                return db->scalar(u"SELECT character_maximum_length FROM information_schema.columns WHERE table_schema = "
                                  "current_schema() AND table_name = 'niveis' AND column_name = ?"_s, {col}).toInt();
            };
            QCOMPARE(largura(u"nivel"_s), 10);
            QCOMPARE(largura(u"nome"_s), 4);
            QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = 'niveis_pornivel'"_s).toInt(), 1);
        }
        // Ten characters: too long for the old VARCHAR(6), an exact fit for the declared width.
        db->exec(u"INSERT INTO NIVEIS (Cod, Nivel, Nome) VALUES (2, '2147483647', 'X')"_s);
        Table t(*db, u"NIVEIS"_s);
        t.Open();
        QCOMPARE(t[u"Nivel"_s].AsString(), u"000042"_s);
        t.Next();
        QCOMPARE(t[u"Nivel"_s].AsString(), u"2147483647"_s);
        QCOMPARE(int(applySchema(*db, p, false)), int(SchemaOutcome::Current));
    }

    void currentSchemaWaitsForNoWriter_data() { pcptest::engineRows(); }
    void currentSchemaWaitsForNoWriter()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        prepare(*db, Before::SetUp);
        auto opener = db.another();
        // waits that would hang the test end in an error instead
        if (engine == u"pg"_s) opener->exec(u"SET lock_timeout = '300ms'"_s);
        else opener->exec(u"PRAGMA busy_timeout = 300"_s);
        // The transaction stays open until `commit`, so its inserts hold their locks while the
        // other session opens the schema. DDL on PEDIT or CLI, or a write on SQLite, would have to
        // wait for it.
        Transaction run(*db);
        db->exec(u"INSERT INTO PEDIT (Filial, Pedido, Obs) VALUES (2, 1, 'run')"_s);
        db->exec(u"INSERT INTO CLI (Cod, Nome) VALUES (1, 'run')"_s);

        // `prepare` used this same plan, so version and signature both match and reading the mark
        // is enough to answer Current.
        QCOMPARE(applySchema(*opener, plan(Plan::V1), false), SchemaOutcome::Current);
        opener->ensureTables({pedit(), cli()});
        opener->ensureTable(pedit());
        QCOMPARE(opener->scalar(u"SELECT COUNT(*) FROM PEDIT"_s).toInt(), 2);   // the run is not seen yet
        run.commit();
        // The two prepared rows plus the one just committed.
        QCOMPARE(opener->scalar(u"SELECT COUNT(*) FROM PEDIT"_s).toInt(), 3);
    }

    // A plan is checked when constructed, before any database is involved: version n needs the
    // steps 2 to n, with none missing and none above n. Version 1 therefore takes no steps.
    void plansRefuseStepsOutOfOrder()
    {
        auto noop = [](Database&) {};
        QVERIFY_THROWS_EXCEPTION(DbError, SchemaPlan(2, {cli()}));                    // version 2 without its step
        QVERIFY_THROWS_EXCEPTION(DbError, SchemaPlan(3, {cli()}, {{3, noop}}));       // step 2 missing
        QVERIFY_THROWS_EXCEPTION(DbError, SchemaPlan(1, {cli()}, {{2, noop}}));       // a step above the version
        QCOMPARE(SchemaPlan(3, {cli()}, {{2, noop}, {3, noop}}).version(), 3);
        // The signature follows the declarations, not their order.
        QCOMPARE(SchemaPlan(1, {cli(), pedit()}).signature(), SchemaPlan(1, {pedit(), cli()}).signature());
        QVERIFY(SchemaPlan(1, {pedit(true), cli()}).signature() != SchemaPlan(1, {pedit(), cli()}).signature());
    }
};

// Runs on a core application without the GUI, so no display is needed.
QTEST_GUILESS_MAIN(TstSchemaPlan)
#include "tst_schemaplan.moc"
