// The program's first start killed while it makes the demo (a second process, stopped at each
// step of the creation): the next start sees the demo unfinished and makes it whole (or finds it
// whole, killed once its files were in place), on SQLite and with the demo's companies as
// schemas of a server named in "Quarvo.ini" beforehand.
#include "data/Alias.h"
#include "data/Demo.h"
#include "data/Esquema.h"
#include "data/Instalacao.h"
#include "platform/db/Database.h"
#include "support/BaseNoServidor.h"
#include "support/TestDb.h"
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace pcp;

namespace {

// The demo's making as the program's first start runs it; `passo` as demokill.cpp takes it.
QProcess::ExitStatus inicia(const QString& install, const QString& program, int passo, QString* saida = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(PCP_DEMOKILL), {install, program, QString::number(passo)});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return QProcess::CrashExit;
    }
    if (saida) *saida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? QProcess::NormalExit : QProcess::CrashExit;
}

} // namespace

class TstDemoKill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refeitaDepoisDeMorrer_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("passo");
        const char* const passos[] = {"in the first company's transaction", "after the marks", "after a company's commit",
                                      "after the company table under its temporary name", "after the company table in place",
                                      "after Quarvo.ini under its temporary name", "after Quarvo.ini in place",
                                      "as the marks go"};
        // on the server "Quarvo.ini" is there before, so the demo writes none
        for (const QString& e : pcptest::engines())
            for (int n = 0; n < int(std::size(passos)); ++n)
                if (e != u"pg"_s || n < 5 || n == 7) QTest::newRow(qPrintable(e + u": killed "_s + QLatin1String(passos[n]))) << e << n;
    }
    void refeitaDepoisDeMorrer()
    {
        QFETCH(QString, engine);
        QFETCH(int, passo);
        QTemporaryDir dir;
        const QString install = dir.filePath(u"install"_s), program = dir.filePath(u"program"_s);
        QDir().mkpath(program);
        std::unique_ptr<pcptest::BaseNoServidor> servidor;
        if (engine == u"pg"_s) {
            // the server named before the first start
            servidor = std::make_unique<pcptest::BaseNoServidor>();
            data::AliasConfig c{db::Engine::PostgreSQL, dir.filePath(u"dados"_s), servidor->conninfo(), false, {}};
            QVERIFY(data::writeAliasConfig(install, c));
        }
        QCOMPARE(inicia(install, program, passo), QProcess::CrashExit);
        // killed once the company table and "Quarvo.ini" were in place, the demo is made
        const bool feita = passo >= (servidor ? 4 : 6);
        QCOMPARE(data::precisaInstalacaoDemo(install), !feita);

        QString saida;
        QCOMPARE(inicia(install, program, -1, &saida), QProcess::NormalExit);
        QVERIFY2(saida.trimmed().isEmpty() == feita, qPrintable(saida));
        QVERIFY(!data::precisaInstalacaoDemo(install));
        // nothing of the unfinished making stays: no folder the files were written in, no mark
        QCOMPARE(QDir(install).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{u"Empresa.db"_s, u"Quarvo.ini"_s}));
        const data::AliasConfig cfg = data::readAliasConfig(install);
        QVERIFY2(cfg.erro.isEmpty(), qPrintable(cfg.erro));
        QCOMPARE(cfg.engine, servidor ? db::Engine::PostgreSQL : db::Engine::SQLite);
        {
            data::Instalacao inst(install);
            QCOMPARE(inst.open().scalar(u"SELECT COUNT(*) FROM EMPRESA"_s).toInt(), 2);
        }
        for (const auto& [pasta, filiais] : {std::pair{data::DemoEmpresa1, 2}, std::pair{data::DemoEmpresa2, 1}}) {
            const QString p = QString::fromUtf8(pasta);
            QVERIFY(!QFileInfo::exists(QDir(cfg.root).filePath(p + u"/instalacao-inacabada.txt"_s)));
            auto db = data::abreBaseEmpresa(data::companyParams(cfg, p), p);
            QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM FILIAL"_s).toInt(), filiais);
            QVERIFY(db->scalar(u"SELECT COUNT(*) FROM PDCPS"_s).toInt() > 0);
            QVERIFY(db->scalar(u"SELECT COUNT(*) FROM SLDPR"_s).toInt() > 0);
            QVERIFY(db->scalar(u"SELECT COUNT(*) FROM PREVPROD"_s).toInt() > 0);
        }
    }
};

QTEST_GUILESS_MAIN(TstDemoKill)
#include "tst_demokill.moc"
