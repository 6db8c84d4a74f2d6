// Moving an installation to a server: the demo made on PostgreSQL, the copy of SQLite company
// databases into schemas, and the talão run on the copy giving what it gives on SQLite.
#include "app/CopiaServidor.h"
#include "data/Alias.h"
#include "data/CopiaParaPostgreSQL.h"
#include "data/Demo.h"
#include "data/Esquema.h"
#include "data/Instalacao.h"
#include "planning/TalaoRun.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace pcp;

namespace {

// A database of its own on the test server, so the demo's schemas meet no other test's.
class BaseNoServidor {
public:
    BaseNoServidor()
    {
        base_ = qEnvironmentVariable("PCP_TEST_PG");
        nome_ = u"pcp_t_"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
        adm_ = db::Database::openPostgres(base_, u"public"_s);
        adm_->exec(u"CREATE DATABASE %1"_s.arg(nome_));
        QStringList partes;
        for (const QString& p : base_.split(u' ', Qt::SkipEmptyParts))
            if (!p.startsWith(u"dbname="_s)) partes << p;
        partes << u"dbname="_s + nome_;
        conninfo_ = partes.join(u' ');
    }
    ~BaseNoServidor()
    {
        try { adm_->exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(nome_)); } catch (...) {}
    }
    const QString& conninfo() const { return conninfo_; }
    db::ConnectionParams params(const QString& esquema) const
    {
        db::ConnectionParams p;
        p.engine = db::Engine::PostgreSQL;
        p.conninfo = conninfo_;
        p.schema = esquema;
        return p;
    }
    // The company of that folder as the program opens it.
    std::unique_ptr<db::Database> empresa(const QString& pasta) const { return data::abreBaseEmpresa(params(pasta.toLower()), pasta); }
    // The schema as it is (made empty when missing).
    std::unique_ptr<db::Database> esquema(const QString& nome) const { return std::make_unique<db::Database>(params(nome)); }

private:
    QString base_, nome_, conninfo_;
    std::unique_ptr<db::Database> adm_;
};

struct Pastas {
    QTemporaryDir dir;
    QString install = dir.filePath(u"install"_s), root = dir.filePath(u"dados"_s), program = dir.filePath(u"program"_s);
    Pastas() { QDir().mkpath(program); }
    std::unique_ptr<db::Database> sqlite(const QString& pasta) const
    {
        db::ConnectionParams p;
        p.file = data::companyDatabaseFile(QDir(root).filePath(pasta));
        return data::abreBaseEmpresa(p, pasta);
    }
};

void escreveIni(const QString& install, const QString& driver, const QString& root, const QString& server)
{
    QDir().mkpath(install);
    IniFile ini(data::aliasConfigFile(install));
    ini.WriteString(u"Quarvo"_s, u"PATH"_s, root);
    if (!driver.isEmpty()) ini.WriteString(u"Quarvo"_s, u"DRIVER"_s, driver);
    if (!server.isEmpty()) ini.WriteString(u"Quarvo"_s, u"SERVER"_s, server);
}

// A table's rows as text, in key order, field by field of its declaration.
QStringList linhas(db::Database& d, const QString& tabela, const QString& ordem)
{
    const db::TableDef* t = d.tableDef(tabela);
    if (!t) return {u"(not declared)"_s};
    QStringList out;
    db::Query q(d, u"SELECT * FROM %1 ORDER BY %2"_s.arg(tabela, ordem));
    for (q.Open(); !q.Eof(); q.Next()) {
        QStringList campos;
        for (const auto& f : t->fields) campos << q.FieldByName(f.name).AsString();
        out << campos.join(u'|');
    }
    return out;
}

// Programme 3 for every order of branch 1, then the talões of that programme.
planning::RunResult geraTaloes(db::Database& d)
{
    d.exec(u"UPDATE PDCPS SET Num_Progr = 3 WHERE Filial = 1"_s);
    d.exec(u"UPDATE PDCPI SET Num_Progr = 3 WHERE Filial = 1"_s);
    planning::TalaoRunParams p;
    p.filial = 1;
    p.programaIni = 3;
    p.programaFim = 3;
    p.paresTalao = 12;
    p.limitePerc = 10;
    p.talaoIni = 1;
    planning::TalaoRun run(d);
    return run.run(p);
}

bool temServidor() { return !qEnvironmentVariableIsEmpty("PCP_TEST_PG"); }

} // namespace

class TstServidor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // When the run command makes the demo: never over a company file, and on a server only when
    // the configuration names one that can be used.
    void quandoFazADemo_data()
    {
        QTest::addColumn<QString>("ini");   // "": none; else DRIVER
        QTest::addColumn<bool>("comEmpresas");
        QTest::addColumn<bool>("faz");
        QTest::newRow("fresh install folder") << QString() << false << true;
        QTest::newRow("company file there") << QString() << true << false;
        QTest::newRow("configured for SQLite") << u"SQLITE"_s << false << false;
        QTest::newRow("configured for a server") << u"POSTGRESQL"_s << false << true;
        QTest::newRow("server, company file there") << u"POSTGRESQL"_s << true << false;
        QTest::newRow("unknown driver") << u"PARADOX"_s << false << false;
    }
    void quandoFazADemo()
    {
        QFETCH(QString, ini);
        QFETCH(bool, comEmpresas);
        QFETCH(bool, faz);
        Pastas p;
        if (!ini.isEmpty()) escreveIni(p.install, ini, p.root, u"host=127.0.0.1 port=1 dbname=x"_s);
        if (comEmpresas) data::Instalacao(p.install).create();
        QCOMPARE(data::precisaInstalacaoDemo(p.install), faz);
    }

    // "bash scripts/run" with a "Quarvo.ini" naming a server: the demo's companies are schemas there.
    void demoNoServidor()
    {
        if (!temServidor()) QSKIP("PCP_TEST_PG names no PostgreSQL server");
        BaseNoServidor srv;
        Pastas p;
        escreveIni(p.install, u"POSTGRESQL"_s, p.root, srv.conninfo());
        QVERIFY(data::precisaInstalacaoDemo(p.install));
        const data::AliasConfig cfg = data::readAliasConfig(p.install);
        QVERIFY2(cfg.erro.isEmpty(), qPrintable(cfg.erro));
        data::criaInstalacaoDemo(p.install, cfg, p.program);
        QVERIFY(!data::precisaInstalacaoDemo(p.install));
        QVERIFY(!QFileInfo::exists(data::companyDatabaseFile(QDir(p.root).filePath(QString::fromUtf8(data::DemoEmpresa1)))));
        // the configuration still names the server
        QCOMPARE(data::readAliasConfig(p.install).engine, db::Engine::PostgreSQL);
        QCOMPARE(data::pastasDasEmpresas(p.install), (QStringList{u"MATRIZ"_s, u"BOLSAS"_s}));
        data::Alias& alias = data::Alias::Quarvo();
        alias.configure(data::readAliasConfig(p.install));
        alias.repoint(u"MATRIZ"_s);
        QCOMPARE(alias.db().engine(), db::Engine::PostgreSQL);
        QCOMPARE(alias.db().scalar(u"SELECT COUNT(*) FROM FILIAL"_s).toInt(), 2);
        QVERIFY(alias.db().scalar(u"SELECT COUNT(*) FROM PDCPI"_s).toInt() > 0);
        alias.close();
        // made again (another machine's first run): what is there stays as it is
        const int itens = srv.esquema(u"matriz"_s)->scalar(u"SELECT COUNT(*) FROM PDCPI"_s).toInt();
        data::criaInstalacaoDemo(p.install, cfg, p.program);
        QCOMPARE(srv.esquema(u"matriz"_s)->scalar(u"SELECT COUNT(*) FROM PDCPI"_s).toInt(), itens);
        QCOMPARE(srv.esquema(u"matriz"_s)->scalar(u"SELECT COUNT(*) FROM FILIAL"_s).toInt(), 2);
    }

    // The demo installation copied to the server, company by company with every table's count
    // compared; the talão run then gives the same talões on the copy as on the SQLite original.
    void copiaDemoETaloesIguais()
    {
        if (!temServidor()) QSKIP("PCP_TEST_PG names no PostgreSQL server");
        BaseNoServidor srv;
        Pastas p;
        data::criaInstalacaoDemo(p.install, p.root, p.program);
        QString saida, erros;
        QTextStream out(&saida), err(&erros);
        QCOMPARE(app::copiaParaPostgreSQL(p.install, {srv.conninfo()}, out, err), 0);
        out.flush();
        err.flush();
        QVERIFY2(erros.isEmpty(), qPrintable(erros));
        QVERIFY2(saida.contains(u"[1/2] Empresa MATRIZ -> esquema matriz"_s), qPrintable(saida));
        QVERIFY(saida.contains(u"  PDCPI: "_s));
        QVERIFY(saida.contains(u"Empresa MATRIZ copiada: "_s));
        QVERIFY(saida.contains(u"Empresa BOLSAS copiada: "_s));
        QVERIFY(saida.contains(u"DRIVER=POSTGRESQL"_s));

        for (const QString& pasta : {u"MATRIZ"_s, u"BOLSAS"_s}) {
            auto lite = p.sqlite(pasta);
            auto pg = srv.empresa(pasta);
            for (const db::TableDef& t : data::esquemaEmpresa().tables()) {
                const QString conta = u"SELECT COUNT(*) FROM %1"_s.arg(t.name);
                QCOMPARE(pg->scalar(conta).toLongLong(), lite->scalar(conta).toLongLong());
            }
            // what the rows hold, not only how many: typed values read back alike
            for (const auto& [tabela, ordem] : QList<std::pair<QString, QString>>{
                     {u"FILIAL"_s, u"Filial"_s}, {u"PDCPI"_s, u"Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item"_s},
                     {u"CONSUMO"_s, u"Filial, Cod_Reduz, COMPLFICHA, OrdComp, TAMANHO"_s}, {u"ESTPROMA"_s, u"Filial, Cod_Reduz"_s}})
                QCOMPARE(linhas(*pg, tabela, ordem), linhas(*lite, tabela, ordem));
        }

        auto lite = p.sqlite(u"MATRIZ"_s);
        auto pg = srv.empresa(u"MATRIZ"_s);
        const planning::RunResult a = geraTaloes(*lite), b = geraTaloes(*pg);
        QVERIFY2(a.ok, qPrintable(a.error));
        QVERIFY2(b.ok, qPrintable(b.error));
        QVERIFY(a.taloes > 0);
        QCOMPARE(b.taloes, a.taloes);
        QCOMPARE(b.linhasTalao, a.linhasTalao);
        QCOMPARE(b.previsoes, a.previsoes);
        QCOMPARE(b.ultimoTalao, a.ultimoTalao);
        const QString ordemTalao = u"Filial, Num_Talao, TAMANHO, Num_Pdcp, Num_Item"_s;
        // each run stamps its rows with a generation of its own
        for (db::Database* d : {&*lite, &*pg}) d->exec(u"UPDATE LOTE2PCP SET Geracao = NULL"_s);
        QCOMPARE(linhas(*pg, u"LOTE2PCP"_s, ordemTalao), linhas(*lite, u"LOTE2PCP"_s, ordemTalao));
        QCOMPARE(linhas(*pg, u"PREVPRO2"_s, u"Filial, Num_Talao, Cod_Trilho"_s), linhas(*lite, u"PREVPRO2"_s, u"Filial, Num_Talao, Cod_Trilho"_s));
        QCOMPARE(pg->scalar(u"SELECT NumLotePcp FROM FILIAL WHERE Filial = 1"_s).toInt(), a.ultimoTalao);
    }

    // A schema that holds data is never written: the second copy is refused and leaves it be.
    void esquemaComDadosRecusado()
    {
        if (!temServidor()) QSKIP("PCP_TEST_PG names no PostgreSQL server");
        BaseNoServidor srv;
        Pastas p;
        data::criaInstalacaoDemo(p.install, p.root, p.program);
        QVERIFY(data::copiaEmpresaParaPostgreSQL(p.root, u"BOLSAS"_s, srv.conninfo()).ok);
        srv.esquema(u"bolsas"_s)->exec(u"UPDATE FILIAL SET NOME = 'NO SERVIDOR'"_s);
        QStringList progresso;
        const data::CopiaEmpresa r =
            data::copiaEmpresaParaPostgreSQL(p.root, u"BOLSAS"_s, srv.conninfo(), [&](const QString& l) { progresso << l; });
        QVERIFY(!r.ok);
        QVERIFY2(r.erro.contains(u"já tem dados"_s), qPrintable(r.erro));
        QVERIFY(progresso.last().startsWith(u"Empresa BOLSAS não copiada: "_s));
        QCOMPARE(srv.esquema(u"bolsas"_s)->scalar(u"SELECT NOME FROM FILIAL"_s).toString(), u"NO SERVIDOR"_s);
        QCOMPARE(srv.esquema(u"bolsas"_s)->scalar(u"SELECT COUNT(*) FROM FILIAL"_s).toInt(), 1);
        // through the command: the failing company is named and the run ends with 1
        QString saida, erros;
        QTextStream out(&saida), err(&erros);
        QCOMPARE(app::copiaParaPostgreSQL(p.install, {srv.conninfo(), u"BOLSAS"_s}, out, err), 1);
        err.flush();
        QVERIFY2(erros.startsWith(u"BOLSAS: "_s), qPrintable(erros));
    }

    // A company lands whole or not at all: a row the server refuses (a text longer than its
    // field, which SQLite keeps) leaves nothing of the company there; what the program does not
    // know is refused before anything is written.
    void empresaInteiraOuNada_data()
    {
        QTest::addColumn<QString>("estraga");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("row the server refuses") << u"UPDATE CLIFOR SET ESTADO = 'RIO GRANDE' WHERE Cod_Clifor = 105"_s << QString();
        QTest::newRow("unknown table") << u"CREATE TABLE XTRA (A INTEGER)"_s << u"a tabela XTRA não é conhecida"_s;
        QTest::newRow("unknown column") << u"ALTER TABLE TRILHO ADD COLUMN Extra TEXT"_s << u"a coluna Extra da tabela TRILHO"_s;
    }
    void empresaInteiraOuNada()
    {
        if (!temServidor()) QSKIP("PCP_TEST_PG names no PostgreSQL server");
        QFETCH(QString, estraga);
        QFETCH(QString, motivo);
        BaseNoServidor srv;
        Pastas p;
        data::criaInstalacaoDemo(p.install, p.root, p.program);
        p.sqlite(u"MATRIZ"_s)->exec(estraga);
        const data::CopiaEmpresa r = data::copiaEmpresaParaPostgreSQL(p.root, u"MATRIZ"_s, srv.conninfo());
        QVERIFY(!r.ok);
        QVERIFY(!r.erro.isEmpty());
        if (!motivo.isEmpty()) QVERIFY2(r.erro.contains(motivo), qPrintable(r.erro));
        auto pg = srv.esquema(u"matriz"_s);
        QVERIFY(!pg->tableExists(u"FILIAL"_s) || pg->scalar(u"SELECT COUNT(*) FROM FILIAL"_s).toInt() == 0);
        QVERIFY(!pg->tableExists(u"PDCPI"_s));
        // once mended, the same company copies into that schema
        if (motivo.isEmpty()) {
            p.sqlite(u"MATRIZ"_s)->exec(u"UPDATE CLIFOR SET ESTADO = 'RS' WHERE Cod_Clifor = 105"_s);
            QVERIFY(data::copiaEmpresaParaPostgreSQL(p.root, u"MATRIZ"_s, srv.conninfo()).ok);
        }
    }

    void comandoSemServidor()
    {
        Pastas p;
        data::criaInstalacaoDemo(p.install, p.root, p.program);
        QString saida, erros;
        QTextStream out(&saida), err(&erros);
        QCOMPARE(app::copiaParaPostgreSQL(p.install, {}, out, err), 2);
        err.flush();
        QVERIFY(erros.contains(u"Informe o servidor PostgreSQL"_s));
        erros.clear();
        QCOMPARE(app::copiaParaPostgreSQL(p.install, {u"host=x password=segredo"_s}, out, err), 2);
        err.flush();
        QVERIFY(erros.contains(u"PGPASSWORD"_s));
        QVERIFY(!erros.contains(u"segredo"_s));
    }
};

QTEST_MAIN(TstServidor)
#include "tst_servidor.moc"
