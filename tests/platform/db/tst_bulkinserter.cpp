// The bulk inserter on both engines: values stored as the engine's own one-row statements store
// them, key violations typed and rolled back, updates on conflict in the order the rows came.
#include "platform/db/BulkInserter.h"
#include "platform/db/Query.h"
#include "support/TestDb.h"
#include <QDateTime>
#include <limits>
#include <optional>

using namespace pcp::db;
using pcp::Currency;
using pcptest::TestDb;

Q_DECLARE_METATYPE(pcp::db::FieldKind)

namespace {

TableDef valueTable(FieldKind kind)
{
    TableDef t(QStringLiteral("BULKV"));
    t.integer(QStringLiteral("Id")).add(QStringLiteral("Valor"), kind).key({QStringLiteral("Id")});
    return t;
}

// Key, a name and a quantity, with a required text.
TableDef itemTable()
{
    TableDef t(QStringLiteral("BULKI"));
    t.integer(QStringLiteral("Id")).str(QStringLiteral("Nome"), 20).flt(QStringLiteral("Qtd"))
        .add(QStringLiteral("Obrig"), FieldKind::String, 10, true).key({QStringLiteral("Id")});
    return t;
}

QVariant readValue(Database& db, int id)
{
    Query q(db, QStringLiteral("SELECT Valor FROM BULKV WHERE Id = :id"));
    q.SetParam(QStringLiteral("id"), id);
    q.Open();
    if (q.Eof()) return QStringLiteral("<no row>");
    return q.Fields(0).Value();
}

// "id:nome:qtd" in key order
QStringList items(Database& db)
{
    QStringList out;
    Query q(db, QStringLiteral("SELECT Id, Nome, Qtd FROM BULKI ORDER BY Id"));
    q.Open();
    for (; !q.Eof(); q.Next())
        out << QStringLiteral("%1:%2:%3").arg(q.Fields(0).AsInteger()).arg(q.Fields(1).AsString()).arg(q.Fields(2).AsFloat());
    return out;
}

// The pages the PostgreSQL stage of BULKI's updates holds (none on SQLite): the rows it held,
// gone or not, stay there until it is emptied whole, and each later write would read them again.
qint64 paginasDoEstagio(Database& db)
{
    if (db.engine() != Engine::PostgreSQL) return 0;
    return db.scalar(QStringLiteral("SELECT COALESCE(pg_relation_size(to_regclass('pg_temp.pcp_stage_bulki')), 0) / "
                                    "current_setting('block_size')::int")).toLongLong();
}

void addItems(BulkInserter& ins, const QList<int>& ids, const QString& nome = QStringLiteral("n"))
{
    for (int id : ids) ins.add({id, nome, double(id), QStringLiteral("x")});
}

void addRow(Database& db, int id)
{
    db.exec(QStringLiteral("INSERT INTO BULKI (Id, Nome, Qtd, Obrig) VALUES (?, 'r', 1, 'x')"), {id});
}

// One row given value by value, each by the call of its type.
void addTyped(BulkInserter& ins, int id, const QVariant& v)
{
    ins.integer(id);
    switch (v.typeId()) {
    case QMetaType::UnknownType: ins.null(); break;
    case QMetaType::Int:
    case QMetaType::LongLong: ins.integer(v.toLongLong()); break;
    case QMetaType::Double: ins.real(v.toDouble()); break;
    case QMetaType::QString: ins.text(v.toString()); break;
    case QMetaType::Bool: ins.boolean(v.toBool()); break;
    case QMetaType::QDate: ins.date(v.toDate()); break;
    default:
        if (v.metaType() == QMetaType::fromType<Currency>()) ins.currency(v.value<Currency>());
        else ins.value(v);
    }
    ins.endRow();
}

// A session time zone other than the desk's, so an instant shifted on the way shows.
QString otherZone()
{
    return QDateTime::currentDateTime().offsetFromUtc() == 9 * 3600 ? QStringLiteral("America/Sao_Paulo")
                                                                   : QStringLiteral("Asia/Tokyo");
}

} // namespace

class TstBulkInserter : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<FieldKind>("kind");
        QTest::addColumn<QVariant>("value");
        const QDate d(2027, 1, 15);
        struct Case {
            const char* name;
            FieldKind kind;
            QVariant value;
        };
        const QList<Case> cases{
            {"text null", FieldKind::String, QVariant()},
            {"text empty", FieldKind::String, QString(QLatin1String(""))},
            {"text tab", FieldKind::String, QStringLiteral("a\tb")},
            {"text newline", FieldKind::String, QStringLiteral("linha 1\nlinha 2\r\nlinha 3")},
            {"text backslash", FieldKind::String, QStringLiteral("c:\\pcp\\dados\\")},
            {"text like null marker", FieldKind::String, QStringLiteral("\\N")},
            {"text like end marker", FieldKind::String, QStringLiteral("\\.")},
            {"text accented", FieldKind::String, QStringLiteral("Calçados São João — ÁÉÍÓÚ ãõ ç")},
            {"text quotes and blanks", FieldKind::String, QStringLiteral("  d'água \"x\"  ")},
            {"memo long", FieldKind::Memo, QString(QStringLiteral("ação\t\\")).repeated(500)},
            {"memo long plain", FieldKind::Memo, QString(QStringLiteral("abc\t\\\n")).repeated(300)},
            {"memo plain then accented", FieldKind::Memo, QString(QStringLiteral("x")).repeated(300) + QStringLiteral("ç\t")},
            {"integer min", FieldKind::Integer, std::numeric_limits<int>::min()},
            {"integer zero", FieldKind::Integer, 0},
            {"integer null", FieldKind::Integer, QVariant()},
            {"large beyond double", FieldKind::LargeInt, qlonglong(9007199254740993LL)},
            {"large negative", FieldKind::LargeInt, qlonglong(-9223372036854775807LL)},
            {"float 0.1", FieldKind::Float, 0.1},
            {"float 0.1+0.2", FieldKind::Float, 0.1 + 0.2},
            {"float large", FieldKind::Float, 1e20},
            {"float tiny", FieldKind::Float, 1e-300},
            {"float small", FieldKind::Float, 0.0001},
            {"float negative fraction", FieldKind::Float, -1234567.25},
            {"float whole", FieldKind::Float, 42.0},
            {"float from whole", FieldKind::Float, 7},
            {"float from amount", FieldKind::Float, QVariant::fromValue(Currency::fromRaw(123456))},
            {"currency 0.1", FieldKind::Currency, 0.1},
            {"currency 1.2345", FieldKind::Currency, 1.2345},
            {"currency -2.5", FieldKind::Currency, -2.5},
            {"currency 123456789.1234", FieldKind::Currency, 123456789.1234},
            {"currency null", FieldKind::Currency, QVariant()},
            {"currency amount", FieldKind::Currency, QVariant::fromValue(Currency::fromRaw(-98765432101))},
            {"text from number", FieldKind::String, 1234},
            {"boolean true", FieldKind::Boolean, true},
            {"boolean false", FieldKind::Boolean, false},
            {"boolean null", FieldKind::Boolean, QVariant()},
            {"date", FieldKind::Date, d},
            {"date leap", FieldKind::Date, QDate(2000, 2, 29)},
            {"date null", FieldKind::Date, QVariant()},
            {"date invalid", FieldKind::Date, QDate()},
            {"time", FieldKind::Time, QTime(7, 8, 9)},
            {"time invalid", FieldKind::Time, QTime()},
            {"datetime start of day", FieldKind::DateTime, QDateTime(d, QTime(7, 0))},
            {"datetime end of day", FieldKind::DateTime, QDateTime(d, QTime(23, 59, 59))},
            {"datetime empty of the old system", FieldKind::DateTime, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
            {"datetime null", FieldKind::DateTime, QVariant()},
            {"bytes", FieldKind::Blob, QByteArray("\x00\x01\\x\t\n\xff", 7)},
        };
        for (const QString& e : pcptest::engines())
            for (const Case& c : cases)
                QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(c.name))) << e << c.kind << c.value;
    }
    // Row 1 through the inserter, row 2 through the engine's one-row statement, row 3 through
    // the inserter value by value: all read back as written and are stored alike.
    void roundTrip()
    {
        QFETCH(QString, engine);
        QFETCH(FieldKind, kind);
        QFETCH(QVariant, value);
        TestDb db(engine);
        const bool pg = engine == QLatin1String("pg");
        if (pg) db->exec(QStringLiteral("SET TIME ZONE '%1'").arg(otherZone()));
        db->ensureTable(valueTable(kind));
        {
            Transaction tr(*db);
            BulkInserter ins(*db, valueTable(kind));
            ins.add({1, value});
            addTyped(ins, 3, value);
            ins.flush();
            QCOMPARE(ins.written(), qint64(2));
            db->exec(QStringLiteral("INSERT INTO BULKV (Id, Valor) VALUES (?, ?)"), {2, db->toStorage(kind, value)});
            tr.commit();
        }
        // an invalid date or time is no value: NULL, as SQL finds it
        const bool none = value.isNull() || (value.typeId() == QMetaType::QDate && !value.toDate().isValid())
                          || (value.typeId() == QMetaType::QTime && !value.toTime().isValid());
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM BULKV WHERE Valor IS NULL")).toInt(), none ? 3 : 0);
        for (int id : {1, 2, 3}) {
            const QVariant back = readValue(*db, id);
            if (none) QVERIFY2(back.isNull(), qPrintable(back.toString()));
            else if (value.metaType() == QMetaType::fromType<Currency>()) QCOMPARE(back.toDouble(), value.value<Currency>().toDouble());
            else if (kind == FieldKind::Float || kind == FieldKind::String) QCOMPARE(back.toString(), value.toString());
            else QCOMPARE(back, value);
        }
        for (int id : {1, 3}) {
            const QString same = pg ? QStringLiteral("SELECT COUNT(*) FROM BULKV a JOIN BULKV b ON a.Id = ? AND b.Id = 2 "
                                                     "AND a.Valor IS NOT DISTINCT FROM b.Valor AND a.Valor::text IS NOT DISTINCT FROM b.Valor::text")
                                    : QStringLiteral("SELECT COUNT(*) FROM BULKV a JOIN BULKV b ON a.Id = ? AND b.Id = 2 "
                                                     "AND typeof(a.Valor) = typeof(b.Valor) AND quote(a.Valor) = quote(b.Valor)");
            QVERIFY2(db->scalar(same, {id}).toInt() == 1, qPrintable(QString::number(id)));
        }
    }

    // Dates that repeat and change row after row, given as dates and as values in turns: each row
    // keeps its own (the text of the last date is kept between rows).
    void datesRowAfterRow_data() { pcptest::engineRows(); }
    void datesRowAfterRow()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        db->ensureTable(valueTable(FieldKind::Date));
        const QDate a(2026, 1, 31), b(2026, 2, 1);
        const QList<QDate> dias{a, a, b, QDate(), b, a, QDate(1, 1, 1), QDate(9999, 12, 31), a};
        {
            Transaction tr(*db);
            BulkInserter ins(*db, valueTable(FieldKind::Date));
            for (int k = 0; k < dias.size(); ++k) {
                if (k % 3 == 2) ins.add({k, dias[k].isValid() ? QVariant(dias[k]) : QVariant()});
                else ins.integer(k).date(dias[k]).endRow();
            }
            ins.flush();
            tr.commit();
        }
        for (int k = 0; k < dias.size(); ++k) {
            const QVariant back = readValue(*db, k);
            if (dias[k].isValid()) QCOMPARE(back.toDate(), dias[k]);
            else QVERIFY2(back.isNull(), qPrintable(back.toString()));
        }
    }

    // More rows than one COPY carries, in order and whole.
    void manyRows_data() { pcptest::engineRows(); }
    void manyRows()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        db->ensureTable(valueTable(FieldKind::Memo));
        const int n = 6000;
        auto text = [](int i) { return QStringLiteral("%1 ").arg(i).repeated(1000 / (QString::number(i).size() + 1)); };
        {
            Transaction tr(*db);
            BulkInserter ins(*db, valueTable(FieldKind::Memo));
            for (int i = 1; i <= n; ++i) ins.add({i, text(i)});
            ins.flush();
            QCOMPARE(ins.written(), qint64(n));
            tr.commit();
        }
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM BULKV")).toInt(), n);
        Query q(*db, QStringLiteral("SELECT Id, Valor FROM BULKV ORDER BY Id"));
        q.SetUniDirectional(true);
        q.Open();
        for (int i = 1; i <= n; ++i, q.Next()) {
            QVERIFY(!q.Eof());
            QCOMPARE(q.Fields(0).AsInteger(), i);
            if (q.Fields(1).AsString() != text(i)) QFAIL(qPrintable(QStringLiteral("row %1 changed").arg(i)));
        }
    }

    // A duplicate key is the typed error; the transaction rolls back whole and the session goes on.
    void keyViolation_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QList<int>>("ids");
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e + QStringLiteral(" key already stored"))) << e << QList<int>{1, 2, 5, 6};
            QTest::newRow(qPrintable(e + QStringLiteral(" key twice in the rows"))) << e << QList<int>{1, 2, 2, 3};
        }
    }
    void keyViolation()
    {
        QFETCH(QString, engine);
        QFETCH(QList<int>, ids);
        TestDb db(engine);
        db->ensureTable(itemTable());
        db->exec(QStringLiteral("INSERT INTO BULKI (Id, Nome, Qtd, Obrig) VALUES (5, 'antes', 5, 'x')"));
        {
            Transaction tr(*db);
            db->exec(QStringLiteral("UPDATE BULKI SET Nome = 'mudado'"));
            BulkInserter ins(*db, itemTable());
            try {
                addItems(ins, ids);
                ins.flush();
                QFAIL("duplicate key accepted");
            } catch (const KeyViolation& e) {
                QCOMPARE(e.message(), QStringLiteral("Key violation."));
            }
            tr.rollback();
        }
        QVERIFY(!db->inTransaction());
        QCOMPARE(items(*db), QStringList{QStringLiteral("5:antes:5")});
        // the same session writes again
        {
            Transaction tr(*db);
            BulkInserter ins(*db, itemTable());
            addItems(ins, {1, 2});
            ins.flush();
            tr.commit();
        }
        QCOMPARE(items(*db), (QStringList{QStringLiteral("1:n:1"), QStringLiteral("2:n:2"), QStringLiteral("5:antes:5")}));
    }

    // Another failure inside the rows keeps the engine's text, not the key violation's.
    void otherFailure_data() { pcptest::engineRows(); }
    void otherFailure()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        db->ensureTable(itemTable());
        Transaction tr(*db);
        BulkInserter ins(*db, itemTable());
        try {
            ins.add({1, QStringLiteral("a"), 1.0, QStringLiteral("x")});
            ins.add({2, QStringLiteral("b"), 2.0, QVariant()});
            ins.flush();
            QFAIL("a required value left empty was accepted");
        } catch (const KeyViolation&) {
            QFAIL("typed as key violation");
        } catch (const DbError& e) {
            QVERIFY(!e.message().isEmpty());
        }
        tr.rollback();
        QVERIFY(items(*db).isEmpty());
    }

    // Existing keys take the update columns only; a key repeated among the rows ends with its
    // last values, as row by row; inside a transaction and on its own. Writes in place of stored
    // rows (updateInPlace) end as the same: the keys not stored are inserted all the same.
    void updateOnConflict_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<bool>("inPlace");
        for (const QString& e : pcptest::engines())
            for (const bool inPlace : {false, true}) {
                const QString how = inPlace ? QStringLiteral(", in place") : QString();
                QTest::newRow(qPrintable(e + QStringLiteral(" in a transaction") + how)) << e << true << inPlace;
                QTest::newRow(qPrintable(e + QStringLiteral(" on its own") + how)) << e << false << inPlace;
            }
    }
    void updateOnConflict()
    {
        QFETCH(QString, engine);
        QFETCH(bool, inTransaction);
        QFETCH(bool, inPlace);
        TestDb db(engine);
        db->ensureTable(itemTable());
        db->exec(QStringLiteral("INSERT INTO BULKI (Id, Nome, Qtd, Obrig) VALUES (1, 'velho', 10, 'x')"));
        std::optional<Transaction> tr;
        if (inTransaction) tr.emplace(*db);
        BulkInserter ins(*db, itemTable());
        if (inPlace) ins.updateInPlace({QStringLiteral("Qtd")});
        else ins.updateOnConflict({QStringLiteral("Qtd")});
        ins.add({1, QStringLiteral("novo"), 20.0, QStringLiteral("x")});
        ins.add({2, QStringLiteral("primeiro"), 30.0, QStringLiteral("x")});
        ins.add({2, QStringLiteral("segundo"), 40.0, QStringLiteral("x")});
        ins.add({1, QStringLiteral("outro"), 50.0, QStringLiteral("x")});
        ins.add({3, QStringLiteral("so"), 60.0, QStringLiteral("x")});
        ins.flush();
        // nothing stays staged for a later write
        ins.add({4, QStringLiteral("depois"), 70.0, QStringLiteral("x")});
        ins.flush();
        QCOMPARE(ins.written(), qint64(6));
        if (tr) tr->commit();
        QCOMPARE(paginasDoEstagio(*db), qint64(0));
        QCOMPARE(items(*db), (QStringList{QStringLiteral("1:velho:50"), QStringLiteral("2:primeiro:40"), QStringLiteral("3:so:60"),
                                          QStringLiteral("4:depois:70")}));
    }

    // Rows that only update: existing keys take the named columns (the rest of the row stays), a
    // key that is not there writes nothing, a repeated key ends with its last values; with only
    // some of the table's columns given, inside a transaction and on its own.
    void updateOnly_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<bool>("wholeRows");   // rows of every column, the others than Qtd left as stored
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e + QStringLiteral(" in a transaction"))) << e << true << false;
            QTest::newRow(qPrintable(e + QStringLiteral(" on its own"))) << e << false << false;
            QTest::newRow(qPrintable(e + QStringLiteral(" whole rows"))) << e << true << true;
            QTest::newRow(qPrintable(e + QStringLiteral(" whole rows on their own"))) << e << false << true;
        }
    }
    void updateOnly()
    {
        QFETCH(QString, engine);
        QFETCH(bool, inTransaction);
        QFETCH(bool, wholeRows);
        TestDb db(engine);
        db->ensureTable(itemTable());
        db->exec(QStringLiteral("INSERT INTO BULKI (Id, Nome, Qtd, Obrig) VALUES (1, 'um', 10, 'x'), (2, 'dois', 20, 'y'), (3, 'tres', 30, 'z')"));
        std::optional<Transaction> tr;
        if (inTransaction) tr.emplace(*db);
        BulkInserter ins(*db, itemTable(), wholeRows ? QStringList{} : QStringList{QStringLiteral("Qtd"), QStringLiteral("Id")});
        ins.updateOnly({QStringLiteral("Qtd")});
        const auto row = [&](double qtd, int id) {
            if (wholeRows) ins.add({id, QStringLiteral("outro"), qtd, QStringLiteral("w")});
            else ins.add({qtd, id});
        };
        row(11.0, 1);
        row(40.0, 4);   // no such key
        row(21.0, 2);
        row(22.0, 2);
        ins.flush();
        row(12.5, 1);
        ins.flush();
        if (tr) tr->commit();
        QCOMPARE(paginasDoEstagio(*db), qint64(0));
        QCOMPARE(items(*db), (QStringList{QStringLiteral("1:um:12.5"), QStringLiteral("2:dois:22"), QStringLiteral("3:tres:30")}));
        QCOMPARE(db->scalar(QStringLiteral("SELECT Obrig FROM BULKI WHERE Id = 2")).toString(), QStringLiteral("y"));
        // a table without a key cannot be updated by key
        TableDef semChave(QStringLiteral("BULKS"));
        semChave.integer(QStringLiteral("Id")).flt(QStringLiteral("Qtd"));
        BulkInserter sem(*db, semChave);
        QVERIFY_THROWS_EXCEPTION(DbError, sem.updateOnly({QStringLiteral("Qtd")}));
    }

    // A writer without its flush, after rows that fit in one send to the server or after rows it
    // had to send on, in a plain insert or an upsert, let go of before the commit or still holding
    // its rows at it: the transaction it was in refuses to commit on both engines, says why in
    // the user's words, and nothing of the batch is stored; the next batch lands.
    void abandonedWriterFailsItsTransaction_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("upsert");
        QTest::addColumn<bool>("heldAtCommit");
        for (const QString& e : pcptest::engines()) {
            for (const bool held : {false, true}) {
                const QString when = held ? QStringLiteral(", commit before it goes") : QString();
                QTest::newRow(qPrintable(e + QStringLiteral(" few rows") + when)) << e << 50 << false << held;
                QTest::newRow(qPrintable(e + QStringLiteral(" rows sent on") + when)) << e << 40000 << false << held;
                QTest::newRow(qPrintable(e + QStringLiteral(" few rows upsert") + when)) << e << 50 << true << held;
            }
        }
    }
    void abandonedWriterFailsItsTransaction()
    {
        QFETCH(QString, engine);
        QFETCH(int, rows);
        QFETCH(bool, upsert);
        QFETCH(bool, heldAtCommit);
        TestDb db(engine);
        db->ensureTable(itemTable());
        db->exec(QStringLiteral("INSERT INTO BULKI (Id, Nome, Qtd, Obrig) VALUES (0, 'antes', 0, 'x')"));
        {
            Transaction tr(*db);
            db->exec(QStringLiteral("UPDATE BULKI SET Nome = 'depois' WHERE Id = 0"));
            std::optional<BulkInserter> ins(std::in_place, *db, itemTable());
            if (upsert) ins->updateOnConflict({QStringLiteral("Nome")});
            QList<int> ids;
            for (int i = 1; i <= rows; ++i) ids << i;
            addItems(*ins, ids);
            if (!heldAtCommit) ins.reset();
            try {
                tr.commit();
                QFAIL("a batch short of its writer's rows was committed");
            } catch (const DbError& e) {
                QCOMPARE(e.message().section(QLatin1Char('\n'), 1),
                         QStringLiteral("BULKI: %1 linha(s) incluída(s) e não enviada(s) ao banco").arg(rows));
                QVERIFY2(e.message().section(QLatin1Char('\n'), 0, 0).endsWith(
                             QStringLiteral(" não foi concluída: uma falha no seu decorrer a interrompeu, e nada dela foi salvo.")),
                         qPrintable(e.message()));
            }
        }
        QVERIFY(!db->inTransaction());
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM BULKI")).toInt(), 1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT Nome FROM BULKI WHERE Id = 0")).toString(), QStringLiteral("antes"));
        {
            Transaction tr(*db);
            BulkInserter ins(*db, itemTable());
            addItems(ins, {7, 8});
            ins.flush();
            tr.commit();
        }
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM BULKI")).toInt(), 3);
    }

    // A writer let go of inside a savepoint that is rolled back fails nothing: its rows went
    // with the savepoint, and the transaction around it commits what it wrote itself. A writer
    // still holding rows of a savepoint keeps the savepoint from being released; once flushed,
    // the savepoint and the transaction around it commit, the rows with them.
    void abandonedWriterInRolledBackSavepoint_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("held");
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e)) << e << false;
            QTest::newRow(qPrintable(e + QStringLiteral(" held at the release, then flushed"))) << e << true;
        }
    }
    void abandonedWriterInRolledBackSavepoint()
    {
        QFETCH(QString, engine);
        QFETCH(bool, held);
        TestDb db(engine);
        db->ensureTable(itemTable());
        Transaction tr(*db);
        addRow(*db, 1);
        {
            Transaction inner(*db);
            BulkInserter ins(*db, itemTable());
            addItems(ins, {2, 3});
            if (held) {
                QVERIFY_THROWS_EXCEPTION(DbError, inner.commit());
                ins.flush();
                inner.commit();
            }
        }
        addRow(*db, 4);
        tr.commit();
        const QStringList esperados = held ? QStringList{QStringLiteral("1:r:1"), QStringLiteral("2:n:2"), QStringLiteral("3:n:3"),
                                                         QStringLiteral("4:r:1")}
                                           : QStringList{QStringLiteral("1:r:1"), QStringLiteral("4:r:1")};
        QCOMPARE(items(*db), esperados);
    }

    // A statement that fails inside a transaction, its failure caught and the work gone on with:
    // PostgreSQL has aborted the whole transaction, and its commit says so instead of reporting
    // saved what the server rolled back. SQLite lost that statement alone and commits the rest.
    void commitOfAnAbortedTransaction_data() { pcptest::engineRows(); }
    void commitOfAnAbortedTransaction()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        db->ensureTable(itemTable());
        addRow(*db, 1);
        {
            Transaction tr(*db);
            addRow(*db, 2);
            QVERIFY_THROWS_EXCEPTION(KeyViolation, addRow(*db, 1));
            if (engine == QLatin1String("pg")) {
                try {
                    tr.commit();
                    QFAIL("the commit of an aborted transaction was taken as done");
                } catch (const DbError& e) {
                    QVERIFY2(e.message().contains(QStringLiteral("nada dela foi salvo")), qPrintable(e.message()));
                }
            } else {
                tr.commit();
            }
        }
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM BULKI")).toInt(), engine == QLatin1String("pg") ? 1 : 2);
        addRow(*db, 3);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM BULKI WHERE Id = 3")).toInt(), 1);
    }

    // A failure that makes the engine roll the whole transaction back (here a trigger's; on
    // SQLite also a full disk or an I/O error), caught by a caller who goes on: every later
    // statement of the transaction fails instead of being stored on its own, its commit says in
    // the user's words that nothing was saved, nothing is stored, and the next batch works.
    void transactionTheEngineRolledBack_data() { pcptest::engineRows(); }
    void transactionTheEngineRolledBack()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        db->ensureTable(itemTable());
        if (engine == QLatin1String("pg")) {
            db->exec(QStringLiteral("CREATE FUNCTION recusa99() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                    "IF NEW.Id = 99 THEN RAISE EXCEPTION 'recusado'; END IF; RETURN NEW; END $$"));
            db->exec(QStringLiteral("CREATE TRIGGER recusa99 BEFORE INSERT ON BULKI FOR EACH ROW EXECUTE FUNCTION recusa99()"));
        } else {
            db->exec(QStringLiteral("CREATE TRIGGER recusa99 BEFORE INSERT ON BULKI WHEN NEW.Id = 99 "
                                    "BEGIN SELECT RAISE(ROLLBACK, 'recusado'); END"));
        }
        {
            Transaction tr(*db);
            addRow(*db, 1);
            QVERIFY_THROWS_EXCEPTION(DbError, addRow(*db, 99));
            QVERIFY_THROWS_EXCEPTION(DbError, addRow(*db, 2));
            QVERIFY_THROWS_EXCEPTION(DbError, db->scalar(QStringLiteral("SELECT COUNT(*) FROM BULKI")));
            {
                BulkInserter ins(*db, itemTable());
                QVERIFY_THROWS_EXCEPTION(DbError, [&] { addItems(ins, {3}); ins.flush(); }());
            }
            try {
                tr.commit();
                QFAIL("the commit of a transaction the engine rolled back was taken as done");
            } catch (const DbError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("nada dela foi salvo")) && e.message().contains(QStringLiteral("recusado")),
                         qPrintable(e.message()));
            }
        }
        QVERIFY(!db->inTransaction());
        QCOMPARE(items(*db), QStringList{});
        {
            Transaction tr(*db);
            addRow(*db, 4);
            tr.commit();
        }
        QCOMPARE(items(*db), QStringList{QStringLiteral("4:r:1")});
    }

    // An update whose rows fail leaves nothing behind for the next write of the session.
    void updateOnConflictFailure_data() { pcptest::engineRows(); }
    void updateOnConflictFailure()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        db->ensureTable(itemTable());
        {
            BulkInserter ins(*db, itemTable());
            ins.updateOnConflict({QStringLiteral("Qtd")});
            try {
                ins.add({1, QStringLiteral("a"), 1.0, QStringLiteral("x")});
                ins.add({2, QStringLiteral("b"), 2.0, QVariant()});
                ins.flush();
                QFAIL("a required value left empty was accepted");
            } catch (const DbError&) {
            }
        }
        QVERIFY(!db->inTransaction());
        BulkInserter ins(*db, itemTable());
        ins.updateOnConflict({QStringLiteral("Qtd")});
        ins.add({3, QStringLiteral("c"), 3.0, QStringLiteral("x")});
        ins.flush();
        // SQLite writes row by row outside a transaction: the row before the failure may stay
        const QStringList back = items(*db);
        QVERIFY2(back.contains(QStringLiteral("3:c:3")) && !back.join(QLatin1Char(' ')).contains(QStringLiteral("2:")),
                 qPrintable(back.join(QLatin1Char(' '))));
    }
};

QTEST_GUILESS_MAIN(TstBulkInserter)
#include "tst_bulkinserter.moc"
