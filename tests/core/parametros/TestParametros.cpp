// Company parameters: reads through the cache, writes, and the load at each menu show.
#include "core/Parametros.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "platform/sys/Ini.h"
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace pcp;
using namespace Qt::StringLiterals;
using pcp::db::Database;

// Runs on SQLite, and again on PostgreSQL when PCP_TEST_PG names a server.
class TestParametros : public QObject {
    Q_OBJECT
public:
    // An empty text selects SQLite; otherwise it is what openPostgres connects with.
    explicit TestParametros(QString pg = {}) : pg_(std::move(pg)) {}
private Q_SLOTS:
    void init();
    void cleanup();
    void readsByExactName_data();
    void readsByExactName();
    void firstOfDuplicatesWins();
    void cacheFollowsTheBranch();
    void writeUpdatesOrInserts();
    void writeBindsValues();
    void writeFailureIsReported();
    void missingTableIsReportedAndRetried();
    void loadRunsTheFixOnce();
    void loadKeepsTheMarkerOffAfterAFailedWrite();
    void loadAppliesDefaultsAndSkipsThePassword();
    void loadStopsAtABadAmount();
    void loadTellsAnUnreadableTableOnce_data();
    void loadTellsAnUnreadableTableOnce();
    void loadReadsDeviceSettings();

private:
    void addRow(int filial, int cod, const QString& nome, const QString& str, bool b);
    QString pg_;
    // Holds the SQLite file as well as the configuration files the load reads and writes, so each
    // test starts without any stored marker or setting.
    std::unique_ptr<QTemporaryDir> dir_;
    // Declared after dir_, so it is also destroyed before it: the connection closes before the
    // directory with its file is removed.
    std::unique_ptr<Database> db_;
};

namespace {
// The text of the failure a call raises; empty when it raises none.
QString falhaDe(const std::function<void()>& chamada)
{
    // Only Falha is turned into text. An exception of another type passes through and fails the
    // test instead of being taken for the expected failure.
    try {
        chamada();
    } catch (const Falha& f) {
        return f.message();
    }
    return {};
}

// Reduces the failures of a load to their messages, keeping the order in which they occurred.
QStringList textos(const std::vector<Falha>& falhas)
{
    QStringList r;
    for (const Falha& f : falhas) r << f.message();
    return r;
}
} // namespace

void TestParametros::init()
{
    // The parameter cache and the run state are global and outlive a test object's database, so
    // both are cleared before anything is read.
    LiberaParametros();
    ResetRunState();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    if (pg_.isEmpty()) {
        db_ = Database::openSqlite(dir_->filePath(u"quarvo.db"_s));
    } else {
        db_ = Database::openPostgres(pg_, u"test_parametros"_s);
        // SQLite starts from a new file each time, while the PostgreSQL table survives from the
        // test before and has to be dropped.
        db_->dropTable(ParametrosEmpresaDef().name);
    }
    db_->ensureTable(ParametrosEmpresaDef());
    // The load takes only the database and a directory, so the current branch has to be set in the
    // run state. The tests expect its work to be done for branch 1.
    Run().cDirDados = dir_->path();
    Run().nFilialAtual = 1;
    Run().cFilialAtual = u"1"_s;
}

void TestParametros::cleanup()
{
    LiberaParametros();
    // The database goes first, because its file lies in the directory removed next.
    db_.reset();
    dir_.reset();
}

// Inserts a row directly, without GravaParametro. The cache does not learn of it, so rows have to
// be added before the first read or followed by LiberaParametros.
void TestParametros::addRow(int filial, int cod, const QString& nome, const QString& str, bool b)
{
    // The boolean goes through toStorage because the test runs on both engines. Description and
    // numeric value are not given and stay at the column's default.
    db_->exec(u"INSERT INTO ParametrosEmpresa (Filial, CodParametro, NomeParametro, ValorStr, ValorBoolean) "
              "VALUES (?, ?, ?, ?, ?)"_s,
              {filial, cod, nome, str, db_->toStorage(pcp::db::FieldKind::Boolean, b)});
}

void TestParametros::readsByExactName_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("boolean");
    QTest::addColumn<QString>("texto");
    QTest::newRow("present") << "ClonarFichaTecnicaNaGravacao" << true << "sim";
    QTest::newRow("absent") << "NaoExiste" << false << "";
    // Names are compared exactly. Another letter case, a mere prefix or a row of another branch
    // reads like an absent parameter: false and an empty text.
    QTest::newRow("other letter case") << "clonarfichatecnicanagravacao" << false << "";
    QTest::newRow("prefix only") << "ClonarFicha" << false << "";
    QTest::newRow("other branch's row") << "SoDaFilial2" << false << "";
}

void TestParametros::readsByExactName()
{
    QFETCH(QString, nome);
    QFETCH(bool, boolean);
    QFETCH(QString, texto);
    addRow(1, 1, u"ClonarFichaTecnicaNaGravacao"_s, u"sim"_s, true);
    addRow(2, 1, u"SoDaFilial2"_s, u"x"_s, true);
    pcp::gui::ScopedScript script;
    QCOMPARE(ParametroBoolean(*db_, u"1"_s, nome), boolean);
    QCOMPARE(ParametroTexto(*db_, u"1"_s, nome), texto);
    QVERIFY(script->shown.isEmpty());   // an absent name is no error
}

void TestParametros::firstOfDuplicatesWins()
{
    // The row with number 9 is inserted first, yet the one with number 3 wins: the lowest
    // CodParametro decides, not the order of insertion.
    addRow(1, 9, u"Dir"_s, u"segundo"_s, false);
    addRow(1, 3, u"Dir"_s, u"primeiro"_s, true);
    QCOMPARE(ParametroTexto(*db_, u"1"_s, u"Dir"_s), u"primeiro"_s);
    QCOMPARE(ParametroBoolean(*db_, u"1"_s, u"Dir"_s), true);
}

void TestParametros::cacheFollowsTheBranch()
{
    addRow(1, 1, u"P"_s, u"filial 1"_s, true);
    addRow(2, 1, u"P"_s, u"filial 2"_s, false);
    // This read fills the cache with branch 1, which makes the next one, for branch 2, the real
    // check.
    QCOMPARE(ParametroTexto(*db_, u"1"_s, u"P"_s), u"filial 1"_s);
    // Another branch reads its own values, not those of the branch that filled the cache.
    QCOMPARE(ParametroTexto(*db_, u"2"_s, u"P"_s), u"filial 2"_s);
    QCOMPARE(ParametroBoolean(*db_, u"2"_s, u"P"_s), false);
    // True while parameters are loaded; releasing them turns it false.
    QVERIFY(jmParametros());
    LiberaParametros();
    QVERIFY(!jmParametros());
}

void TestParametros::writeUpdatesOrInserts()
{
    // The arguments after the name are the number, the boolean as text, the numeric value and the
    // text value.
    GravaParametro(*db_, dir_->path(), u"1"_s, u"Novo"_s, 70, u"True"_s, 5, u"a"_s);
    QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM ParametrosEmpresa"_s).toInt(), 1);
    // Besides checking the value, this read loads the cache with "a", which the check after the
    // second write depends on.
    QCOMPARE(ParametroTexto(*db_, u"1"_s, u"Novo"_s), u"a"_s);

    GravaParametro(*db_, dir_->path(), u"1"_s, u"Novo"_s, 70, u"False"_s, 7, u"b"_s);
    // The same branch and name update the row in place: the count stays 1, while the numeric value
    // goes from 5 to 7 and the text from "a" to "b".
    QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM ParametrosEmpresa"_s).toInt(), 1);
    QCOMPARE(db_->scalar(u"SELECT ValorNumerico FROM ParametrosEmpresa"_s).toDouble(), 7.0);
    QCOMPARE(db_->scalar(u"SELECT DescParametro FROM ParametrosEmpresa"_s).toString(), u"Novo"_s);
    // The cache is left as it was until it is released.
    QCOMPARE(ParametroTexto(*db_, u"1"_s, u"Novo"_s), u"a"_s);
    LiberaParametros();
    QCOMPARE(ParametroTexto(*db_, u"1"_s, u"Novo"_s), u"b"_s);
    QCOMPARE(ParametroBoolean(*db_, u"1"_s, u"Novo"_s), false);

    // The same name in another branch is another row.
    GravaParametro(*db_, dir_->path(), u"2"_s, u"Novo"_s, 70, u"True"_s, 0, u"c"_s);
    // Number 70 is used again without a clash, so a parameter's number has to be unique only
    // within its branch.
    QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM ParametrosEmpresa"_s).toInt(), 2);
}

void TestParametros::writeBindsValues()
{
    const QString nasty = u"O'Hara'); DELETE FROM ParametrosEmpresa; --"_s;
    addRow(1, 1, u"Outro"_s, u"fica"_s, true);
    // Both the name and the value contain quotes. Pasted into the SQL they would break the
    // statement or empty the table; bound, they leave "Outro" in place and the count at 2.
    GravaParametro(*db_, dir_->path(), u"1"_s, u"Texto'Aspas"_s, 2, u"True"_s, 0, nasty);
    QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM ParametrosEmpresa"_s).toInt(), 2);
    QCOMPARE(ParametroTexto(*db_, u"1"_s, u"Texto'Aspas"_s), nasty);
}

void TestParametros::writeFailureIsReported()
{
    addRow(1, 5, u"Ocupa"_s, u""_s, false);
    pcp::gui::ScopedScript script;
    // Number 5 of branch 1 belongs to another name: the key refuses the row.
    const QString falha = falhaDe([&] { GravaParametro(*db_, dir_->path(), u"1"_s, u"Outro"_s, 5, u"True"_s, 0, u""_s); });
    QVERIFY2(falha.startsWith(u"Erro na atualização da tabela de parametros "_s), qPrintable(falha));
    // The failure carries the statement that was refused. It is an INSERT, because no row named
    // "Outro" exists to update.
    QVERIFY(falha.contains(u"INSERT INTO ParametrosEmpresa"_s));
    QVERIFY(script->shown.isEmpty());   // the caller shows it
    QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM ParametrosEmpresa"_s).toInt(), 1);
}

void TestParametros::missingTableIsReportedAndRetried()
{
    db_->dropTable(u"ParametrosEmpresa"_s);
    pcp::gui::ScopedScript script;
    // each read tries again
    QVERIFY(falhaDe([&] { ParametroBoolean(*db_, u"1"_s, u"X"_s); }).startsWith(u"Erro na abertura da sessão de parametros : "_s));
    QVERIFY(falhaDe([&] { ParametroTexto(*db_, u"1"_s, u"X"_s); }).startsWith(u"Erro na abertura da sessão de parametros : "_s));
    // A failed opening leaves nothing marked as loaded, which is what makes the next read try
    // again.
    QVERIFY(!jmParametros());
    // Writing reports the missing table too: tables come with the company's schema only.
    QVERIFY(falhaDe([&] { GravaParametro(*db_, dir_->path(), u"1"_s, u"X"_s, 1, u"True"_s, 0, u"v"_s); })
                .startsWith(u"Erro na atualização da tabela de parametros "_s));
    QVERIFY(!db_->tableExists(u"ParametrosEmpresa"_s));
    QVERIFY(script->shown.isEmpty());
    // with the table back, the next read finds what is written
    db_->ensureTable(ParametrosEmpresaDef());
    GravaParametro(*db_, dir_->path(), u"1"_s, u"X"_s, 1, u"True"_s, 0, u"v"_s);
    // No LiberaParametros is needed here: the failed reads cached nothing, so this one goes to the
    // restored table.
    QCOMPARE(ParametroBoolean(*db_, u"1"_s, u"X"_s), true);
}

void TestParametros::loadRunsTheFixOnce()
{
    pcp::gui::ScopedScript script;
    const QString cfg = dir_->filePath(u"QuarvoCfg.cfg"_s);
    // The load returns its failures instead of raising them; an empty list means that everything,
    // the write of parameter 46 included, went through.
    QVERIFY(CarregaParametrosEmpresa(*db_, dir_->path()).empty());
    QCOMPARE(Run().cDirImagens, Run().cDirDados);
    QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM ParametrosEmpresa WHERE CodParametro = 46 AND "
                         "NomeParametro = 'TransportaObsItensPedidoParaNf' AND Filial = 1"_s).toInt(), 1);
    // The marker is stored in the configuration file, not in the database, so deleting the rows
    // below does not bring the fix back.
    QCOMPARE(LeIni(cfg, u"QuarvoIntegrado"_s, u"MarcouPar_46"_s), u"True"_s);

    // With the marker stored, showing the menu again writes nothing.
    db_->exec(u"DELETE FROM ParametrosEmpresa"_s);
    // Without the release the second load could work from the cached rows instead of the emptied
    // table.
    LiberaParametros();
    QVERIFY(CarregaParametrosEmpresa(*db_, dir_->path()).empty());
    QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM ParametrosEmpresa"_s).toInt(), 0);
    QVERIFY(script->shown.isEmpty());
}

void TestParametros::loadKeepsTheMarkerOffAfterAFailedWrite()
{
    addRow(1, 46, u"OutroNome"_s, QString(), false);   // number 46 taken: the fix cannot be written
    const QStringList falhas = textos(CarregaParametrosEmpresa(*db_, dir_->path()));
    QCOMPARE(falhas.size(), 1);
    QVERIFY(falhas[0].startsWith(u"Erro na atualização da tabela de parametros "_s));
    // The marker must follow a successful write only. Left unset, it makes the next load try the
    // fix again; set too early, it would lose the fix for good.
    QVERIFY(LeIni(dir_->filePath(u"QuarvoCfg.cfg"_s), u"QuarvoIntegrado"_s, u"MarcouPar_46"_s).isEmpty());
}

void TestParametros::loadAppliesDefaultsAndSkipsThePassword()
{
    addRow(1, 1, u"FirebirdSenhaBase"_s, u"segredo"_s, false);
    addRow(1, 2, u"FirebirdUsuarioBase"_s, u"sysdba"_s, false);
    addRow(1, 3, u"ValorPedAtacado"_s, u"muito"_s, false);
    addRow(1, 4, u"UsaTransfEntreEmpresas"_s, QString(), true);
    addRow(1, 5, u"DataEntSaiPorProducao"_s, u"Saida"_s, false);
    CarregaParametrosEmpresa(*db_, dir_->path());
    const ParametrosSuite& s = Suite();
    QCOMPARE(s.texto(u"FirebirdUsuarioBase"_s), u"sysdba"_s);
    // The password is kept out altogether: neither its name is a key nor its value an entry, as
    // the loop below checks.
    QVERIFY(!s.textos.contains(u"FirebirdSenhaBase"_s));
    for (const QString& v : s.textos) QVERIFY(v != u"segredo");
    // The stored "muito" cannot be read as an amount and is replaced by "0". No failure is raised
    // for this parameter, unlike the bad amount in loadStopsAtABadAmount.
    QCOMPARE(s.texto(u"ValorPedAtacado"_s), u"0"_s);           // not an amount
    QCOMPARE(s.texto(u"BaseCalcVlrAproxImposto"_s), u"Tabela IBPT"_s);
    QCOMPARE(s.texto(u"ListaAtzLojaVirtual"_s), u"Lista1"_s);
    // "Saida" is stored in the table, but the load keeps only "S"; code that reads this setting
    // has to compare with the short form.
    QCOMPARE(s.texto(u"DataEntSaiPorProducao"_s), u"S"_s);
    QCOMPARE(s.boolean(u"UsaTransfEntreEmpresas"_s), true);
    // No row exists for this amount or the next, so both take their defaults, 29 and 5.
    QCOMPARE(s.VlrMinimoInssNfServ, Currency::fromInt(29));
    QCOMPARE(s.PercToleraPercContImportFCI, Currency::fromInt(5));
}

void TestParametros::loadStopsAtABadAmount()
{
    addRow(1, 1, u"VlrMinimoInssNfServ"_s, u"vinte"_s, false);
    // GravaIni takes the value first, then section, key, directory and file. This date is there to
    // be read, so finding it empty afterwards shows that the load stopped before it.
    GravaIni(u"01/02/2024"_s, u"DataRodouManutTabConsEquifax"_s, u"Data"_s, dir_->path(), u"QuarvoCfg.cfg"_s);
    QCOMPARE(textos(CarregaParametrosEmpresa(*db_, dir_->path())), QStringList{u"'vinte' não é um valor válido"_s});
    QVERIFY(Suite().DataRodouManutTabConsEquifax.isEmpty());   // the rest is skipped
    // Looking for the key, not the value, tells whether the load got that far: this parameter
    // comes after the bad amount, the next one before it. Moving the reads in the load changes
    // these checks.
    QVERIFY(!Suite().booleans.contains(u"ImprimirObsEnderecoEntregaSelPedido"_s));
    QVERIFY(Suite().booleans.contains(u"LevaOsEntBenefSai"_s));
    QCOMPARE(Suite().texto(u"BaseCalcPisCofinsImp"_s), u"Normal"_s);   // read before it
}

void TestParametros::loadTellsAnUnreadableTableOnce_data()
{
    QTest::addColumn<bool>("corrigido");
    QTest::addColumn<QStringList>("prefixos");
    QTest::newRow("fix done before") << true << QStringList{u"Erro na abertura da sessão de parametros : "_s};
    // With the fix still due, the load first tries to write parameter 46 and then to read, so two
    // different failures are expected, in that order.
    QTest::newRow("fix still due") << false
                                   << QStringList{u"Erro na atualização da tabela de parametros "_s,
                                                  u"Erro na abertura da sessão de parametros : "_s};
}

// A table that cannot be read is told once per load, not once per parameter, and the load
// goes on with the defaults.
void TestParametros::loadTellsAnUnreadableTableOnce()
{
    QFETCH(bool, corrigido);
    QFETCH(QStringList, prefixos);
    // A marker stored beforehand makes the load skip the write, leaving the failed read as its
    // only failure.
    if (corrigido) GravaIni(u"True"_s, u"QuarvoIntegrado"_s, u"MarcouPar_46"_s, dir_->path(), u"QuarvoCfg.cfg"_s);
    db_->dropTable(u"ParametrosEmpresa"_s);
    const QStringList falhas = textos(CarregaParametrosEmpresa(*db_, dir_->path()));
    // A difference in size ends the test here, so the loop below never indexes past the expected
    // prefixes.
    QCOMPARE(falhas.size(), prefixos.size());
    for (int i = 0; i < falhas.size(); ++i) QVERIFY2(falhas[i].startsWith(prefixos[i]), qPrintable(falhas[i]));
    QVERIFY(!jmParametros());
    QCOMPARE(Suite().texto(u"BaseCalcVlrAproxImposto"_s), u"Tabela IBPT"_s);
    QCOMPARE(Suite().VlrMinimoInssNfServ, Currency::fromInt(29));
    // The entry exists and is false, so the load did go through the parameters with their defaults
    // instead of stopping at the unreadable table.
    QVERIFY(Suite().booleans.contains(u"ObrigaSelNegocioMovFatura"_s));
    QVERIFY(!Suite().boolean(u"ObrigaSelNegocioMovFatura"_s));
}

void TestParametros::loadReadsDeviceSettings()
{
    // The directory has no ConfigQuarvo.ini yet, and the series stays empty and marked as not
    // read.
    CarregaParametrosEmpresa(*db_, dir_->path());
    QVERIFY(!Suite().PdvSerieLida);
    QVERIFY(Suite().PdvSerie.isEmpty());

    GravaIni(u"S"_s, u"ForcaLogoff"_s, u"Valor"_s, dir_->path(), u"ConfigQuarvo.ini"_s);
    GravaIni(u"1"_s, u"AcionaGaveta"_s, u"0Nao1Sim"_s, dir_->path(), u"ConfigQuarvo.ini"_s);
    GravaIni(u"Epson"_s, u"ImpressoraNFe"_s, u"NomeImp"_s, dir_->path(), u"ConfigQuarvo.ini"_s);
    CarregaParametrosEmpresa(*db_, dir_->path());
    // "S" and "1" both count as true, each for its own setting, while MostraBotaoAbreGaveta, which
    // was not written, stays false.
    QVERIFY(Suite().ForcaLogoff);
    QVERIFY(Suite().AcionaGaveta);
    QVERIFY(!Suite().MostraBotaoAbreGaveta);
    QCOMPARE(Suite().ImpressoraNFeNome, u"Epson"_s);
    QVERIFY(Suite().PdvSerieLida);
    // None of the three entries written above is the series; once the file is there, it is taken
    // as read with the value "1".
    QCOMPARE(Suite().PdvSerie, u"1"_s);
}

// Written by hand because the Qt macros run a single test object, while here the same tests may
// run twice with different databases.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestParametros sqlite;
    int rc = QTest::qExec(&sqlite, argc, argv);
    const QString pg = qEnvironmentVariable("PCP_TEST_PG");
    // Without the variable only the SQLite run takes place, and its result alone decides the exit
    // code.
    if (!pg.isEmpty()) {
        TestParametros postgres(pg);
        // qExec returns 0 only when nothing failed, so combining both results with OR keeps a
        // failure of the first run even if the second passes.
        rc |= QTest::qExec(&postgres, argc, argv);
    }
    return rc;
}
#include "TestParametros.moc"
