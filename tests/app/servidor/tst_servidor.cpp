// Moving an installation to a server: the demo made on PostgreSQL, the copy of SQLite company
// databases into schemas, and the talão run on the copy giving what it gives on SQLite.
#include "ServidorDeTeste.h"
#include "app/CopiaServidor.h"
#include "core/LogSys.h"
#include "core/SenhaDados.h"
#include "core/TabelasMensais.h"
#include "data/CopiaParaPostgreSQL.h"
#include "data/Demo.h"
#include "data/Instalacao.h"
#include "planning/TalaoRun.h"
#include "platform/sys/Paths.h"
#include "support/Estatisticas.h"
#include <QProcess>

using namespace Qt::StringLiterals;
using namespace pcp;
using namespace servidor_teste;

namespace {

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
                const qint64 n = lite->scalar(conta).toLongLong();
                QCOMPARE(pg->scalar(conta).toLongLong(), n);
                // the copy leaves the server's statistics of what it wrote current
                if (n > 0) QCOMPARE(pcptest::linhasNasEstatisticas(*pg, t.name), double(n));
                // and the room on its pages that the table declares
                if (t.fillFactor > 0)
                    QCOMPARE(pg->scalar(u"SELECT array_to_string(reloptions, ',') FROM pg_class WHERE oid = to_regclass(lower(?))"_s, {t.name})
                                 .toString(),
                             u"fillfactor=%1"_s.arg(t.fillFactor));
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
        // said once, among the errors
        out.flush();
        QCOMPARE((saida + erros).count(u"já tem dados"_s), 1);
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
        // named like the access log of a month that does not exist
        QTest::newRow("no month's table") << u"CREATE TABLE Log2613 (DataHora TEXT)"_s << u"a tabela Log2613 não é conhecida"_s;
        QTest::newRow("column a month's table lacks")
            << u"CREATE TABLE LogSys_03_2026 (Filial INTEGER, Extra TEXT)"_s << u"a coluna Extra da tabela LogSys_03_2026"_s;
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
        // not even an empty schema stays behind
        QVERIFY(!srv.temEsquema(u"matriz"_s));
        auto pg = srv.esquema(u"matriz"_s);
        QVERIFY(!pg->tableExists(u"FILIAL"_s) || pg->scalar(u"SELECT COUNT(*) FROM FILIAL"_s).toInt() == 0);
        QVERIFY(!pg->tableExists(u"PDCPI"_s));
        // once mended, the same company copies into that schema
        if (motivo.isEmpty()) {
            p.sqlite(u"MATRIZ"_s)->exec(u"UPDATE CLIFOR SET ESTADO = 'RS' WHERE Cod_Clifor = 105"_s);
            QVERIFY(data::copiaEmpresaParaPostgreSQL(p.root, u"MATRIZ"_s, srv.conninfo()).ok);
        }
    }

    // The tables the program makes a month at a time (the password dialog's access log, the audit
    // log) are copied as the program made them, their rows and counts alike on both sides.
    void copiaTabelasDoMes()
    {
        if (!temServidor()) QSKIP("PCP_TEST_PG names no PostgreSQL server");
        BaseNoServidor srv;
        Pastas p;
        data::criaInstalacaoDemo(p.install, p.root, p.program);
        const QDateTime momento(QDate(2026, 3, 9), QTime(10, 30, 15));
        const QString acesso = LogAcessoTabela(momento.date()), auditoria = LogSysTabela(momento.date());
        {
            auto lite = p.sqlite(u"MATRIZ"_s);
            abreLogAcesso(*lite, acesso);
            gravaLogAcesso(*lite, acesso, {momento, u"PDCPS"_s, u"Alterar pedido"_s, u"1/0/5"_s, u"A"_s, u"ADM"_s});
            SetLogSysPausas(0, 0);
            SetLogSysRelogio([&] { return momento; });
            registraLogSistema(*lite, 1, u"Pedidos"_s, u"E"_s, u"ADM"_s, u"PDCPS"_s, u"Pedido 5 alterado"_s);
            registraLogSistema(*lite, 1, u"Pedidos"_s, u"X"_s, u"ADM"_s, u"PDCPI"_s, u"Item 2 excluído"_s);
            SetLogSysRelogio({});
        }
        QStringList progresso;
        const data::CopiaEmpresa r =
            data::copiaEmpresaParaPostgreSQL(p.root, u"MATRIZ"_s, srv.conninfo(), [&](const QString& l) { progresso << l; });
        QVERIFY2(r.ok, qPrintable(r.erro));
        QVERIFY(progresso.last().contains(u"contagens conferidas"_s));
        QHash<QString, data::ContagemTabela> contagens;
        for (const auto& c : r.contagens) contagens.insert(c.tabela.toUpper(), c);
        QCOMPARE(contagens.value(acesso.toUpper()).origem, qint64(1));
        QCOMPARE(contagens.value(acesso.toUpper()).destino, qint64(1));
        QCOMPARE(contagens.value(auditoria.toUpper()).origem, qint64(2));
        QCOMPARE(contagens.value(auditoria.toUpper()).destino, qint64(2));
        QVERIFY(contagens.value(u"LOGSYS_TIPOS"_s).destino > 0);
        QCOMPARE(contagens.value(u"LOGSYS_TIPOS"_s).destino, contagens.value(u"LOGSYS_TIPOS"_s).origem);

        auto lite = p.sqlite(u"MATRIZ"_s);
        auto pg = srv.empresa(u"MATRIZ"_s);
        for (const auto& [tabela, ordem] : QList<std::pair<QString, QString>>{{acesso, u"DataHora"_s}, {auditoria, u"AutoInc"_s}}) {
            for (db::Database* d : {lite.get(), pg.get()}) tabelaMensal(tabela)->abre(*d, tabela);
            QCOMPARE(linhas(*pg, tabela, ordem), linhas(*lite, tabela, ordem));
        }
        QCOMPARE(linhas(*pg, u"LogSys_Tipos"_s, u"Tipo, Campo"_s), linhas(*lite, u"LogSys_Tipos"_s, u"Tipo, Campo"_s));
    }

    // A copy killed on its way (here while it waits to read the company, another program
    // writing there) leaves no schema on the server; its rerun copies the company.
    void copiaMortaNaoDeixaEsquema()
    {
        if (!temServidor()) QSKIP("PCP_TEST_PG names no PostgreSQL server");
        BaseNoServidor srv;
        Pastas p;
        data::criaInstalacaoDemo(p.install, p.root, p.program);
        auto escritor = p.sqlite(u"MATRIZ"_s);
        db::Transaction escrita(*escritor);
        QProcess copia;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"PCP_INSTALL_DIR"_s, p.install);
        env.insert(u"HOME"_s, p.dir.path());
        copia.setProcessEnvironment(env);
        copia.start(QStringLiteral(PCP_BINARY), {u"--copia-para-postgresql"_s, srv.conninfo(), u"MATRIZ"_s});
        // its connection to the server is made, and it waits for the company file
        auto adm = db::Database::openPostgres(srv.conninfo(), u"public"_s);
        // once seen it has got there: the session's last statement may change while it waits
        bool visto = false;
        auto esperando = [&] {
            visto = visto || adm->scalar(u"SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                                         "pg_backend_pid() AND state = 'idle' AND (query LIKE '%und-x-icu%' OR query LIKE '%pg_settings%')"_s)
                                     .toInt() > 0;
            return visto;
        };
        QTRY_VERIFY_WITH_TIMEOUT(esperando(), 60000);   // a loaded machine starts the copy slowly
        copia.kill();
        QVERIFY(copia.waitForFinished(20000));
        escrita.rollback();
        QVERIFY(!srv.temEsquema(u"matriz"_s));
        const data::CopiaEmpresa r = data::copiaEmpresaParaPostgreSQL(p.root, u"MATRIZ"_s, srv.conninfo());
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(srv.empresa(u"MATRIZ"_s)->scalar(u"SELECT COUNT(*) FROM FILIAL"_s).toInt(),
                 p.sqlite(u"MATRIZ"_s)->scalar(u"SELECT COUNT(*) FROM FILIAL"_s).toInt());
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
