// The shared table declarations: well formed, and their DDL runs on the engines.
#include "data/Tabelas.h"
#include "data/FieldList.h"
#include "platform/db/Errors.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace pcp::data;
using namespace Qt::StringLiterals;
using pcp::db::Engine;
using pcp::db::FieldKind;

// Qt Test pairs a slot ending in _data with the slot of the same name and runs that one once per
// row.
class TestTabelas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldListParses();
    void fieldListRejectsBadKinds_data();
    void fieldListRejectsBadKinds();
    void declarationsAreWellFormed();
    void fieldsNeededByOtherSubsystems_data();
    void fieldsNeededByOtherSubsystems();
    void indexesOfTheProductTables_data();
    void indexesOfTheProductTables();
    void ddlRunsOnSqlite();
    void ddlRunsOnPostgres();
};

// One field of each kind, in the order declared. The double space after Nome:t60 is deliberate: a
// run of blanks must count as one separator and not yield an empty tenth field. "dt" must also not
// be taken for "d".
void TestTabelas::fieldListParses()
{
    const auto f = parseFieldList("Filial:s Nome:t60  Valor:f Dia:d Ativo:b Obs:m Logo:p Quando:dt Preco:c");
    QCOMPARE(f.size(), 9);
    QCOMPARE(f[0].kind, FieldKind::Integer);
    QCOMPARE(f[1].kind, FieldKind::String);
    QCOMPARE(f[1].size, 60);
    QCOMPARE(f[2].kind, FieldKind::Float);
    QCOMPARE(f[3].kind, FieldKind::Date);
    QCOMPARE(f[4].kind, FieldKind::Boolean);
    QCOMPARE(f[5].kind, FieldKind::Memo);
    QCOMPARE(f[6].kind, FieldKind::Blob);
    QCOMPARE(f[7].kind, FieldKind::DateTime);
    QCOMPARE(f[8].kind, FieldKind::Currency);
}

// A kind is required and must be known, and a "t" followed by a size needs one above zero: both
// "t" alone and "t0" are refused here.
void TestTabelas::fieldListRejectsBadKinds_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("no kind") << "Filial";
    QTest::newRow("unknown kind") << "Filial:x";
    QTest::newRow("text without size") << "Nome:t";
    QTest::newRow("text of size 0") << "Nome:t0";
}

void TestTabelas::fieldListRejectsBadKinds()
{
    QFETCH(QString, list);
    // parseFieldList takes a C string, so the bytes are kept in a local that outlives the call.
    const QByteArray utf8 = list.toUtf8();
    QVERIFY_THROWS_EXCEPTION(pcp::db::DbError, parseFieldList(utf8.constData()));
}

void TestTabelas::declarationsAreWellFormed()
{
    // Names are compared in upper case because SQL ignores case in unquoted identifiers: two that
    // differ only in case would clash when the tables are created.
    QSet<QString> names;
    for (const auto& t : sharedTables()) {
        QVERIFY2(pcp::db::isSafeIdentifier(t.name), qPrintable(t.name));
        QVERIFY2(!names.contains(t.name.toUpper()), qPrintable(u"twice: "_s + t.name));
        names.insert(t.name.toUpper());
        QSet<QString> fields;
        for (const auto& f : t.fields) {
            QVERIFY2(pcp::db::isSafeIdentifier(f.name), qPrintable(t.name + u"."_s + f.name));
            QVERIFY2(!fields.contains(f.name.toUpper()), qPrintable(t.name + u" repeats "_s + f.name));
            fields.insert(f.name.toUpper());
        }
        // Declared inside the loop, so an index name has to be unique within its table only;
        // another table may use it again.
        QSet<QString> ixNames;
        for (const auto& ix : t.indexes) {
            QVERIFY(!ix.name.isEmpty());
            QVERIFY2(!ixNames.contains(ix.name.toUpper()), qPrintable(t.name + u" index "_s + ix.name));
            ixNames.insert(ix.name.toUpper());
        }
        // The look-up ignores case and must return the very element of the list, not a copy: the
        // addresses are compared.
        QCOMPARE(sharedTable(t.name.toLower()), &t);
    }
    QVERIFY(sharedTable(u"EMPRESA"_s) == nullptr);   // lives in the install database
    QCOMPARE(installTables().size(), 1);
}

void TestTabelas::fieldsNeededByOtherSubsystems_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("size");
    // Names the row "TABLE.field" and passes the kind as an int to fit the column's type. A size
    // left at 0 means that only the kind is checked. The name is a temporary, which is enough
    // because newRow copies it.
    auto row = [](const char* t, const char* f, FieldKind k, int size = 0) {
        QTest::newRow((QByteArray(t) + '.' + f).constData())
            << QString::fromUtf8(t) << QString::fromUtf8(f) << int(k) << size;
    };
    row("FILIAL", "FatModNf", FieldKind::Integer);
    row("FILIAL", "Nome", FieldKind::String, 60);
    row("FILIAL", "Fantasia1", FieldKind::String, 30);
    row("FILIAL", "TermServ", FieldKind::Boolean);
    row("FILIAL", "NumLotePcp", FieldKind::Integer);
    row("FILIAL", "FIL_COMPLE", FieldKind::String, 20);   // a text without size holds 20
    row("FILIAL", "Logomarca", FieldKind::Blob);
    row("ESTPROMA", "REFERENCIA", FieldKind::String, 20);
    row("ESTPROMA", "GRADE", FieldKind::String, 1);
    row("TAMANHO", "TAMANHO", FieldKind::String, 4);
    row("PDCPI", "GEROU_LOTE", FieldKind::String, 1);
    row("PDCPI", "COMPLFICHA", FieldKind::String, 2);
    row("PDCPS", "ImprimiuTalao", FieldKind::Boolean);
    row("CLIFOR", "NUMERO", FieldKind::Integer);           // street numbers above 32767
    row("CLIFOR", "CIDADE", FieldKind::String, 40);
    row("NOTAS", "Sequencial", FieldKind::DateTime);
    row("NOTAS", "ChaveAcesso", FieldKind::String, 44);
    row("FICHATEC", "Trilhos", FieldKind::String, 50);
    row("FICHATIT", "Setor", FieldKind::Integer);
    row("CONSUMO", "CONSUMO", FieldKind::Float);
    row("TRILHO", "Externo", FieldKind::Boolean);
    row("SLDPR", "Ano_Mes", FieldKind::String, 6);
    row("ECF_SOCIOSTITULARES", "CodPais", FieldKind::String, 4);
    // the product register, its price sheet and look-ups, and the stock routines
    row("PRECOS", "PrecoCompraLiq", FieldKind::Float);
    row("PRECOS", "IndiceAtacado", FieldKind::Integer);
    row("MARGENS", "Margem7", FieldKind::Float);
    row("Indices", "Indice", FieldKind::Float);
    row("Markup", "Descricao", FieldKind::String, 40);
    row("Markup", "DtManutencao", FieldKind::Date);
    // No size given, so a change of this text's length would not fail the test; the same goes for
    // the other texts listed without one.
    row("ObsFornProd", "ObsForn6", FieldKind::String);
    row("ComissaoProduto", "Per_ComisInt10", FieldKind::Float);
    row("Sped_AlteraProduto", "Descricao", FieldKind::String, 120);
    row("TAMANHOS", "Tamanho", FieldKind::String, 4);
    row("CTDubla", "Nome", FieldKind::String);
    row("EstpromaANP", "Codigo", FieldKind::String, 9);
    row("EstpromaANP", "Descrica", FieldKind::String, 200);
    row("CEST", "Descr3", FieldKind::String);
    row("EstpromaSitTribPisCofins", "Cst", FieldKind::String);
    row("ESTPROMA", "CustoMedio", FieldKind::Float);
    row("ESTPROMA", "CST_PisCofins", FieldKind::String, 2);
    row("NOTAI", "Quantidade2", FieldKind::Float);
    row("NOTAI", "CUSTO_INF", FieldKind::Float);
    row("NOTAI3", "NaoAtualizaSaldos", FieldKind::String, 1);
    row("HISTEST", "Param_Hist", FieldKind::Integer);
    row("SLDPR", "Fisico2", FieldKind::Float);
    row("SLDPR", "Dolar", FieldKind::Float);
    // the password dialog identifies users, the branch register searches municipalities
    row("Usuarios", "Codigo", FieldKind::String, 6);
    row("Usuarios", "Senha", FieldKind::String, 8);
    row("MUNIC", "CoMunicipio", FieldKind::String, 7);
    row("MUNIC", "NoMunicipio", FieldKind::String);
}

void TestTabelas::fieldsNeededByOtherSubsystems()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(int, kind);
    QFETCH(int, size);
    const auto* t = sharedTable(table);
    // QVERIFY returns from the function when it fails, so the pointer is not used when the table
    // is missing; the field below is guarded in the same way.
    QVERIFY(t);
    const auto* f = t->field(field);
    QVERIFY2(f, qPrintable(field));
    QCOMPARE(int(f->kind), kind);
    if (size) QCOMPARE(f->size, size);
}

// Indexes that searches and the size catalogue rely on.
void TestTabelas::indexesOfTheProductTables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("unique");
    // The order of the fields is part of the check: this index and the next hold the same three,
    // but one sorts by description first and the other by brand.
    QTest::newRow("price sheet by description") << u"PRECOS"_s << u"DescrMarca"_s << QStringList{u"Filial"_s, u"Descricao"_s, u"Marca"_s} << false;
    QTest::newRow("price sheet by brand") << u"PRECOS"_s << u"MarcaDescr"_s << QStringList{u"Filial"_s, u"Marca"_s, u"Descricao"_s} << false;
    // The only index listed here that must be unique: two size codes cannot share one text.
    QTest::newRow("one code per size text") << u"TAMANHOS"_s << u"Tamanho"_s << QStringList{u"Tamanho"_s} << true;
    QTest::newRow("a month's items") << u"NOTAI"_s << u"AnoMes"_s
                                     << QStringList{u"Filial"_s, u"ANO_MES"_s, u"Cod_Reduz"_s, u"TAMANHO"_s, u"Cod_Deposi"_s} << false;
    QTest::newRow("a product's items by date") << u"NOTAI"_s << u"Reduzido"_s
                                               << QStringList{u"Filial"_s, u"Cod_Reduz"_s, u"DT_ENTRADA"_s} << false;
}

void TestTabelas::indexesOfTheProductTables()
{
    QFETCH(QString, table);
    QFETCH(QString, index);
    QFETCH(QStringList, fields);
    QFETCH(bool, unique);
    const auto* t = sharedTable(table);
    QVERIFY(t);
    const auto* ix = t->findIndex(index);
    QVERIFY2(ix, qPrintable(index));
    QCOMPARE(ix->fields, fields);
    QCOMPARE(ix->unique, unique);
}

// Creates every declared table in the open database. A failed QVERIFY2 returns from this helper
// only: the test is marked as failed, but its caller goes on, so the clean-up after the call still
// runs.
static void runDdl(QSqlDatabase& db, Engine e)
{
    // Works on a copy of the shared list. The install tables join it, so both sets are created in
    // one database and their names must not clash.
    QList<TableDef> all = sharedTables();
    all << installTables();
    for (const auto& t : all) {
        // One table may take several statements, and they run in the order given. The message
        // carries the statement and the driver's error, since the table alone would not tell which
        // one failed.
        for (const QString& sql : pcp::db::createTableSql(e, t)) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(sql), qPrintable(sql + u"\n"_s + q.lastError().text()));
        }
    }
}

void TestTabelas::ddlRunsOnSqlite()
{
    {
        // The inner block destroys the handle before removeDatabase is called; Qt warns of a
        // connection still in use otherwise. The database is in memory, so nothing is left on
        // disk.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"ddl"_s);
        db.setDatabaseName(u":memory:"_s);
        QVERIFY(db.open());
        runDdl(db, Engine::SQLite);
    }
    QSqlDatabase::removeDatabase(u"ddl"_s);
}

void TestTabelas::ddlRunsOnPostgres()
{
    const QString conninfo = qEnvironmentVariable("PCP_TEST_PG");
    // Without a server to talk to the test is skipped, not failed.
    if (conninfo.isEmpty()) QSKIP("PCP_TEST_PG not set");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, u"ddlpg"_s);
        // "host=.. port=.. user=.. dbname=.."
        for (const QString& kv : conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Cuts at the first "=" and keeps the rest as the value: "port=5432" gives "port" and
            // "5432". Pairs are split at blanks, so a value cannot contain one, and keys other
            // than the four below are passed over.
            const QString k = kv.section(QLatin1Char('='), 0, 0), v = kv.section(QLatin1Char('='), 1);
            if (k == u"host") db.setHostName(v);
            else if (k == u"port") db.setPort(v.toInt());
            else if (k == u"user") db.setUserName(v);
            else if (k == u"dbname") db.setDatabaseName(v);
        }
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        // Clears what an interrupted run may have left; without it the CREATE SCHEMA below would
        // fail.
        QVERIFY(q.exec(u"DROP SCHEMA IF EXISTS test_tabelas CASCADE"_s));
        QVERIFY(q.exec(u"CREATE SCHEMA test_tabelas"_s));
        // The path belongs to the session, so the tables created through this same connection land
        // in the test schema and not among others in the database.
        QVERIFY(q.exec(u"SET search_path TO test_tabelas"_s));
        runDdl(db, Engine::PostgreSQL);
        // The result is not checked: a schema left behind is dropped at the start of the next run.
        q.exec(u"DROP SCHEMA test_tabelas CASCADE"_s);
    }
    QSqlDatabase::removeDatabase(u"ddlpg"_s);
}

QTEST_GUILESS_MAIN(TestTabelas)
#include "TestTabelas.moc"
