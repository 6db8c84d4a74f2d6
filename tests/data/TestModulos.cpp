// The alias, the install database, the demo installation and the shared data modules.
#include "core/RunState.h"
#include "data/Alias.h"
#include "data/DMClifor.h"
#include "data/DMFilial.h"
#include "data/DMMovEst.h"
#include "data/DMMovPed.h"
#include "data/Demo.h"
#include "data/Instalacao.h"
#include "data/Tabelas.h"
#include "platform/sys/Ini.h"
#include <QTemporaryDir>
#include <QtTest>

using namespace pcp::data;
using namespace Qt::StringLiterals;
using pcp::db::Database;

// Runs the data layer against a demo installation built once in a temporary directory: the install
// database, two company databases, the shared alias and the data modules bound to it. Before a
// test function or data row runs, the alias is configured again with the same root. A test that
// needs company data then calls repoint with a company folder and queries through db() or a
// module. The alias and the demo databases are shared by all the tests and row changes stay on
// disk, so tests that write either put the data back or set their own starting state.
class TestModulos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void demoHasTheTalaoRoad();
    void demoOrdersHaveOneRowPerSize();
    void demoSheetsNameExistingRails();
    void demoHasTheGridsOfItsProducts_data();
    void demoHasTheGridsOfItsProducts();
    void demoIsNotBuiltTwice();
    void aliasConfigNeverKeepsAPassword();
    void aliasRepointsAndModulesFollow();
    void aliasOnPostgres();
    void aliasRefusesUnsafeFolders_data();
    void aliasRefusesUnsafeFolders();
    void installUpgradeAddsColumnsAndStoreNumbers();
    void partnerRowsAreNumbered();
    void customerPostDatesTheChange_data();
    void customerPostDatesTheChange();
    void orderStateNames_data();
    void orderStateNames();

private:
    // Holds everything the demo writes; Qt deletes the tree when the test object is destroyed,
    // after cleanupTestCase has run.
    QTemporaryDir tmp_;
    // install_ holds the company register, root_ the company folders and program_ the Login.ini
    // file. They are siblings, and the paths are only set in initTestCase.
    QString install_, root_, program_;
};

// Qt Test calls this once before any test. The need for a demo has to flip from true to false
// around the build, which shows that the check recognises what the builder leaves behind.
void TestModulos::initTestCase()
{
    install_ = tmp_.filePath(u"install"_s);
    root_ = tmp_.filePath(u"dados"_s);
    program_ = tmp_.filePath(u"program"_s);
    QVERIFY(precisaInstalacaoDemo(install_));
    criaInstalacaoDemo(install_, root_, program_);
    QVERIFY(!precisaInstalacaoDemo(install_));
}

// Closes the last company before tmp_ is removed, because some platforms refuse to delete a
// database file that is still open.
void TestModulos::cleanupTestCase()
{
    Alias::Quarvo().close();
}

// Qt Test calls this before every test function and again before every data row. The engine is
// left at its default, which also undoes the PostgreSQL settings of aliasOnPostgres.
// aliasRepointsAndModulesFollow expects a new module to be unbound right after this, so configure
// must not leave the previous company open.
void TestModulos::init()
{
    pcp::ResetRunState();
    AliasConfig c;
    c.root = root_;
    Alias::Quarvo().configure(c);
}

void TestModulos::demoHasTheTalaoRoad()
{
    Instalacao inst(install_);
    QVERIFY(inst.exists());
    Database& idb = inst.open();
    QCOMPARE(idb.scalar(u"SELECT COUNT(*) FROM EMPRESA"_s).toInt(), 2);
    QCOMPARE(idb.scalar(u"SELECT COUNT(DISTINCT Grupo) FROM EMPRESA"_s).toInt(), 1);
    QCOMPARE(pcp::LeIni(program_ + u"/Login.ini"_s, u"BaseDadosUltLogin"_s, u"Base"_s), u"QUARVO CALCADOS"_s);

    // A company has to be chosen with repoint before db() is used; the install database opened
    // above is a separate connection.
    Alias::Quarvo().repoint(QString::fromUtf8(DemoEmpresa1));
    Database& db = Alias::Quarvo().db();
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM FILIAL WHERE FATMODNF IN (168, 209)"_s).toInt(), 2);
    QVERIFY(db.scalar(u"SELECT COUNT(*) FROM ESTPROMA WHERE GRADE = '1'"_s).toInt() >= 12);
    QVERIFY(db.scalar(u"SELECT COUNT(*) FROM CLIFOR"_s).toInt() >= 5);
    QVERIFY(db.scalar(u"SELECT COUNT(*) FROM PDCPS WHERE SISTEMA = '0'"_s).toInt() >= 6);
    // The generators find the upper, the label and the box by application.
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM APLICA WHERE DESC_APLIC IN ('CABEDAL', 'ETIQUETA', 'CAIXINHA')"_s).toInt(), 3);
    QVERIFY(db.scalar(u"SELECT COUNT(*) FROM FICHATIT I JOIN APLICA A ON A.Cod_Aplica = I.APLICACAO "
                      "WHERE A.DESC_APLIC = 'CABEDAL'"_s).toInt() > 0);
    Alias::Quarvo().repoint(QString::fromUtf8(DemoEmpresa2));
    // db() is asked again after the switch instead of reusing the reference taken for the first
    // company. The query has no filter because this company has a single branch.
    QCOMPARE(Alias::Quarvo().db().scalar(u"SELECT FATMODNF FROM FILIAL"_s).toInt(), 209);
}

void TestModulos::demoOrdersHaveOneRowPerSize()
{
    Alias::Quarvo().repoint(QString::fromUtf8(DemoEmpresa1));
    Database& db = Alias::Quarvo().db();
    // Every item row names a size of its product, once per order line.
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM PDCPI I WHERE NOT EXISTS (SELECT 1 FROM TAMANHO T WHERE "
                       "T.Filial = I.Filial AND T.Cod_Reduz = I.Cod_Reduz AND T.TAMANHO = I.TAMANHO)"_s).toInt(), 0);
    // The inner query keeps only the keys that occur more than once, so one order line with size
    // 35 stored twice would give a count of 1.
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM (SELECT Filial, Num_Pdcp, Sequencia, TAMANHO FROM PDCPI "
                       "GROUP BY Filial, Num_Pdcp, Sequencia, TAMANHO HAVING COUNT(*) > 1) X"_s).toInt(), 0);
    // Also guards the two zero counts above, which an empty PDCPI would pass. Order 1 must really
    // spread its first line over several sizes.
    QVERIFY(db.scalar(u"SELECT COUNT(DISTINCT TAMANHO) FROM PDCPI WHERE Filial = 1 AND Num_Pdcp = 1 AND Sequencia = 1"_s)
                .toInt() > 1);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM PDCPI WHERE QUANTIDADE <= 0"_s).toInt(), 0);
}

void TestModulos::demoSheetsNameExistingRails()
{
    Alias::Quarvo().repoint(QString::fromUtf8(DemoEmpresa1));
    Database& db = Alias::Quarvo().db();
    // No branch filter here: the loop walks the sheets of both branches, and the total of 24 after
    // it depends on that.
    pcp::db::Query q(db, u"SELECT Filial, Cod_Reduz, Trilhos FROM FICHATEC"_s);
    q.Open();
    int sheets = 0;
    for (; !q.Eof(); q.Next(), ++sheets) {
        const int filial = q.FieldByName(u"Filial"_s).AsInteger();
        // The rails are one text field separated by slashes, so "1/2/3/4/5/6/7" gives seven parts.
        // A part that is not a number becomes 0 in toInt and would have to match a rail too.
        const QStringList rails = q.FieldByName(u"Trilhos"_s).AsString().split(u'/');
        QVERIFY(rails.size() >= 6);
        for (const QString& r : rails)
            QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM TRILHO WHERE Filial = ? AND Cod_Trilho = ?"_s, {filial, r.toInt()})
                         .toInt(), 1);
        // Every line of a product in a size grid has one consumption row per size.
        const int p = q.FieldByName(u"Cod_Reduz"_s).AsInteger();
        // The expected consumption is a full cross product: a sheet with 10 lines and a product
        // with 9 sizes need exactly 90 rows. A missing size or a repeated row both break the
        // equality.
        const int lines = db.scalar(u"SELECT COUNT(*) FROM FICHATIT WHERE Filial = ? AND Cod_Reduz = ?"_s, {filial, p}).toInt();
        const int sizes = db.scalar(u"SELECT COUNT(*) FROM TAMANHO WHERE Filial = ? AND Cod_Reduz = ?"_s, {filial, p}).toInt();
        QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM CONSUMO WHERE Filial = ? AND Cod_Reduz = ?"_s, {filial, p}).toInt(),
                 lines * sizes);
    }
    // Makes sure the loop ran at all, since an empty FICHATEC would skip every check inside it.
    QCOMPARE(sheets, 24);
    QCOMPARE(db.scalar(u"SELECT Trilhos FROM FICHATEC WHERE Filial = 2 AND Cod_Reduz = 1"_s).toString(),
             u"1/2/3/4/5/6/7"_s);
}

void TestModulos::demoHasTheGridsOfItsProducts_data()
{
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QStringList>("grades");
    QStringList calcados;
    // Codes are the position padded to two digits: size 33 gives "01|33" and size 41 gives
    // "09|41". The padding keeps text order equal to size order.
    for (int t = 33; t <= 41; ++t) calcados << u"%1|%2"_s.arg(t - 32, 2, 10, QLatin1Char('0')).arg(t);
    QTest::newRow("shoes") << QString::fromUtf8(DemoEmpresa1) << calcados;
    QTest::newRow("bags") << QString::fromUtf8(DemoEmpresa2) << QStringList{u"01|U"_s};
}

// The size-grid register lists the sizes the products use, each once, in size order.
void TestModulos::demoHasTheGridsOfItsProducts()
{
    QFETCH(QString, empresa);
    QFETCH(QStringList, grades);
    Alias::Quarvo().repoint(empresa);
    Database& db = Alias::Quarvo().db();
    // Sorting by code matters because the lists are compared element by element, so a wrong order
    // or a duplicate fails as well as a missing size.
    pcp::db::Query q(db, u"SELECT COD_GRADE, DESC_GRADE FROM GRADE ORDER BY COD_GRADE"_s);
    QStringList lidas;
    for (q.Open(); !q.Eof(); q.Next())
        lidas << q.FieldByName(u"COD_GRADE"_s).AsString() + u'|' + q.FieldByName(u"DESC_GRADE"_s).AsString();
    QCOMPARE(lidas, grades);
    // The other direction: no product may use a size that the register lacks.
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM TAMANHO T WHERE NOT EXISTS "
                       "(SELECT 1 FROM GRADE G WHERE G.DESC_GRADE = T.TAMANHO)"_s).toInt(), 0);
}

// Calls the builder again on the same folders. A second build that added its rows again would show
// up as more than two companies or branches.
void TestModulos::demoIsNotBuiltTwice()
{
    criaInstalacaoDemo(install_, root_, program_);
    Instalacao inst(install_);
    QCOMPARE(inst.open().scalar(u"SELECT COUNT(*) FROM EMPRESA"_s).toInt(), 2);
    Alias::Quarvo().repoint(QString::fromUtf8(DemoEmpresa1));
    QCOMPARE(Alias::Quarvo().db().scalar(u"SELECT COUNT(*) FROM FILIAL"_s).toInt(), 2);
}

void TestModulos::aliasConfigNeverKeepsAPassword()
{
    QTemporaryDir d;
    // GravaIni takes the value first, then section, key, folder and file name.
    pcp::GravaIni(u"POSTGRESQL"_s, u"Quarvo"_s, u"DRIVER"_s, d.path(), u"Quarvo.ini"_s);
    pcp::GravaIni(u"host=db port=5432 password=segredo user=pcp dbname=q"_s, u"Quarvo"_s, u"SERVER"_s, d.path(),
                  u"Quarvo.ini"_s);
    AliasConfig c = readAliasConfig(d.path());
    QCOMPARE(c.engine, pcp::db::Engine::PostgreSQL);
    QVERIFY(c.passwordIgnored);
    QVERIFY(!c.conninfo.contains(u"segredo"_s));
    // Only the password item goes, together with its space; the other items keep their order.
    QCOMPARE(c.conninfo, u"host=db port=5432 user=pcp dbname=q"_s);
    // Puts a password back in memory to test the writing side separately from the reading side.
    c.conninfo += u" password=outro"_s;
    QVERIFY(writeAliasConfig(d.path(), c));
    // Reads the raw file rather than calling readAliasConfig, which strips passwords itself and
    // would hide one that had been written.
    QFile f(aliasConfigFile(d.path()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(!f.readAll().contains("password"));
    // Without PATH the configuration cannot be used; the root it names is where the demo puts its data.
    QVERIFY(!c.erro.isEmpty());
    // cleanPath resolves the "..", so a configuration in /x/program names /x/dados, a sibling
    // folder.
    QCOMPARE(c.root, QDir::cleanPath(d.path() + u"/../dados"_s));
}

void TestModulos::aliasRepointsAndModulesFollow()
{
    Alias& a = Alias::Quarvo();
    // The modules are created before any company is open; repoint must then bind both without
    // further calls.
    TDMFilial dm(a);
    TDMMovPed movPed(a);
    QVERIFY(!dm.isBound());
    a.repoint(QString::fromUtf8(DemoEmpresa1));
    QVERIFY(dm.isBound() && movPed.isBound());
    QCOMPARE(a.path(), QDir(root_).filePath(QString::fromUtf8(DemoEmpresa1)));
    QCOMPARE(a.companyFolder(), QString::fromUtf8(DemoEmpresa1));
    QVERIFY(!dm.TFilial->Active());   // nothing is open after creation
    dm.TFilial->Open();
    QCOMPARE(dm.TFilial->RecordCount(), 2);
    dm.TEstoqCfg->Open();
    QCOMPARE(dm.TEstoqCfg->FieldByName(u"Filial"_s).AsInteger(), 1);   // follows the branch
    // Moving the branch cursor is enough: the open TEstoqCfg is a detail of TFilial and shows
    // branch 2 without being reopened.
    dm.TFilial->Next();
    QCOMPARE(dm.TEstoqCfg->FieldByName(u"Filial"_s).AsInteger(), 2);

    a.repoint(QString::fromUtf8(DemoEmpresa2));
    QVERIFY(dm.isBound());
    // Opened again after the switch. Reach datasets through dm each time instead of keeping a
    // pointer, because closing the alias sets TFilial to null.
    dm.TFilial->Open();
    QCOMPARE(dm.TFilial->RecordCount(), 1);
    QCOMPARE(dm.TFilial->FieldByName(u"NOME"_s).AsString(), u"MORVENK BOLSAS LTDA"_s);
    a.close();
    QVERIFY(!dm.isBound());
    QVERIFY(dm.TFilial == nullptr);
}

void TestModulos::aliasOnPostgres()
{
    const QString pg = qEnvironmentVariable("PCP_TEST_PG");
    // The variable holds a libpq connection string; without it the test is skipped, not failed.
    if (pg.isEmpty()) QSKIP("PCP_TEST_PG not set");
    AliasConfig c;
    c.engine = pcp::db::Engine::PostgreSQL;
    c.root = root_;
    // Adds a password that configure must drop, so the connection has to work without one in the
    // string.
    c.conninfo = pg + u" password=nunca"_s;
    Alias& a = Alias::Quarvo();
    a.configure(c);
    QVERIFY(a.config().passwordIgnored);
    QVERIFY(!a.config().conninfo.contains(u"nunca"_s));
    TDMFilial dm(a);
    a.createCompany(u"Empresa_PG"_s);
    a.repoint(u"Empresa_PG"_s);   // one schema per company folder
    // The schema is the folder name in lower case, which is also what PostgreSQL makes of an
    // unquoted name.
    QCOMPARE(a.db().params().schema, u"empresa_pg"_s);
    a.db().exec(u"DELETE FROM FILIAL"_s);
    // The flag is bound as a real boolean and read back with AsBoolean, which checks the round
    // trip on this engine.
    a.db().exec(u"INSERT INTO FILIAL (Filial, FATMODNF, NOME, TermServ) VALUES (1, 168, 'PG', ?)"_s, {true});
    dm.TFilial->Open();
    QCOMPARE(dm.TFilial->FieldByName(u"FATMODNF"_s).AsInteger(), 168);
    QVERIFY(dm.TFilial->FieldByName(u"TermServ"_s).AsBoolean());
    // The dataset is closed first so that it no longer reads the table when the schema is dropped.
    dm.TFilial->Close();
    a.db().exec(u"DROP SCHEMA empresa_pg CASCADE"_s);
    a.close();
}

void TestModulos::aliasRefusesUnsafeFolders_data()
{
    // A folder name becomes part of a path, and on PostgreSQL a schema name. The rows cover a bare
    // parent step, one hidden behind a valid name, and a quote that would end an SQL string.
    QTest::addColumn<QString>("folder");
    QTest::newRow("parent") << "..";
    QTest::newRow("path") << "MATRIZ/../BOLSAS";
    QTest::newRow("quote") << "X'; DROP TABLE FILIAL; --";
}

void TestModulos::aliasRefusesUnsafeFolders()
{
    QFETCH(QString, folder);
    Alias& a = Alias::Quarvo();
    // Opens a valid company first, so that there is a state the refused call could damage.
    a.repoint(QString::fromUtf8(DemoEmpresa1));
    QVERIFY_THROWS_EXCEPTION(pcp::db::DbError, a.repoint(folder));
    // The alias still points where it did.
    QCOMPARE(a.companyFolder(), QString::fromUtf8(DemoEmpresa1));
    QVERIFY(a.isOpen());
}

void TestModulos::installUpgradeAddsColumnsAndStoreNumbers()
{
    QTemporaryDir d;
    {
        // The block ends the life of old before Instalacao opens the same file. The table is
        // created without Loja and ProdutoUnico, the two columns checked below.
        auto old = Database::openSqlite(empresaFile(d.path()));
        old->exec(u"CREATE TABLE EMPRESA (Codigo INTEGER NOT NULL PRIMARY KEY, Nome TEXT, Diretorio TEXT, Grupo REAL)"_s);
        old->exec(u"INSERT INTO EMPRESA VALUES (7, 'ANTIGA', 'ANTIGA', 1)"_s);
    }
    Instalacao inst(d.path());
    Database& db = inst.open();
    // The new store number is taken from the company code: 7 here, not a running number starting
    // at 1.
    QCOMPARE(db.scalar(u"SELECT Loja FROM EMPRESA WHERE Codigo = 7"_s).toInt(), 7);
    QVERIFY(db.existingColumns(u"EMPRESA"_s).contains(u"ProdutoUnico"_s, Qt::CaseInsensitive));
    inst.close();
    // A folder that does not exist must raise an error on open instead of yielding a new, empty
    // database.
    Instalacao none(tmp_.filePath(u"nada"_s));
    QVERIFY(!none.exists());
    QVERIFY_THROWS_EXCEPTION(pcp::db::DbError, none.open());
}

void TestModulos::partnerRowsAreNumbered()
{
    Alias& a = Alias::Quarvo();
    a.repoint(QString::fromUtf8(DemoEmpresa1));
    TDMFilial dm(a);
    dm.TFilial->Open();
    dm.TbEcfSociosTitulares->Open();
    for (int expected = 1; expected <= 2; ++expected) {
        dm.TbEcfSociosTitulares->Insert();
        dm.TbEcfSociosTitulares->FieldByName(u"Filial"_s) = 1;
        dm.TbEcfSociosTitulares->FieldByName(u"Nome"_s) = u"SOCIO %1"_s.arg(expected);
        // The number and the default country are read before Post, so they are already set while
        // the row is being inserted. The second pass gets 2 because the first row has been posted.
        QCOMPARE(dm.TbEcfSociosTitulares->FieldByName(u"Codigo"_s).AsInteger(), expected);
        QCOMPARE(dm.TbEcfSociosTitulares->FieldByName(u"CodPais"_s).AsString(), u"105"_s);
        dm.TbEcfSociosTitulares->Post();
    }
    // The other branch starts at 1 again.
    dm.TFilial->Last();
    dm.TbEcfRendimentos->Open();
    dm.TbEcfRendimentos->Insert();
    dm.TbEcfRendimentos->FieldByName(u"Filial"_s) = 2;
    QCOMPARE(dm.TbEcfRendimentos->FieldByName(u"Codigo"_s).AsInteger(), 1);
    QCOMPARE(dm.TbEcfRendimentos->FieldByName(u"Pais"_s).AsString(), u"105"_s);
    // Drops the unposted row, so only the partner table needs clearing. Its rows must go because
    // numbering starts at 1 only when the branch has none.
    dm.TbEcfRendimentos->Cancel();
    a.db().exec(u"DELETE FROM ECF_SOCIOSTITULARES"_s);
}

void TestModulos::customerPostDatesTheChange_data()
{
    QTest::addColumn<int>("fatModNf");
    QTest::addColumn<bool>("dated");
    QTest::newRow("168") << 168 << true;
    QTest::newRow("78 keeps its date") << 78 << false;
}

void TestModulos::customerPostDatesTheChange()
{
    QFETCH(int, fatModNf);
    QFETCH(bool, dated);
    Alias& a = Alias::Quarvo();
    a.repoint(QString::fromUtf8(DemoEmpresa1));
    // Clears the dates first, since the row for 168 leaves one in the shared database that the row
    // for 78 would otherwise count.
    a.db().exec(u"UPDATE CLIFOR SET DataAtualiza = NULL"_s);
    TDMClifor dm(a);
    // Set before the edit, as this value decides whether Post stamps DataAtualiza.
    dm.setFatModNf(fatModNf);
    dm.TClifor->Open();
    dm.TClifor->Edit();
    dm.TClifor->FieldByName(u"FANTASIA"_s) = u"NOVA"_s;
    dm.TClifor->Post();
    // A count of 1 also proves that only the edited customer was stamped, as the demo has at least
    // five.
    QCOMPARE(a.db().scalar(u"SELECT COUNT(*) FROM CLIFOR WHERE DataAtualiza IS NOT NULL"_s).toInt(), dated ? 1 : 0);
}

void TestModulos::orderStateNames_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("nome");
    QTest::newRow("0") << "0" << "Nao Impresso";
    QTest::newRow("3") << "3" << "Atendido";
    QTest::newRow("6") << "6" << "Cancelado";
    // An unknown code and an empty one both give an empty name, not an error.
    QTest::newRow("7") << "7" << "";
    QTest::newRow("empty") << "" << "";
}

void TestModulos::orderStateNames()
{
    QFETCH(QString, situacao);
    QFETCH(QString, nome);
    QCOMPARE(SituacaoPedido(situacao), nome);
}

// Runs without a GUI, so no display is needed. The include after it brings in the meta-object
// code, which is required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestModulos)
#include "TestModulos.moc"
