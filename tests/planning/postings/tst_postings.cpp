#include "core/RecordHelpers.h"
#include "core/RunState.h"
#include "planning/telas/AtualizaSaldoPrevisoes.h"
#include "planning/telas/BaixaProducao.h"
#include "planning/BaixasPrevisao.h"
#include "planning/PlanningFixture.h"
#include "planning/ProgramadorBanco.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/Snapshot.h"
#include "support/Foco.h"
#include "support/CaixaDeFechar.h"
#include "support/OutroProcesso.h"
#include "support/TestDb.h"
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

using namespace pcp;
using namespace pcp::planning;
using pcp::gui::MsgButton;
using pcptest::PlanningFixture;
using pcptest::TestDb;

namespace {

enum Setor { Conta = 10, NaoConta = 20 };

// A branch with a rail, two sectors (one counting) and talão forecasts on the rail.
void company(db::Database& db, PlanningFixture& f)
{
    f.branch(1);
    f.product(1, 100, QStringLiteral("R100"), QStringLiteral("1"));
    db.exec(QStringLiteral("INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao, QtdHora) VALUES (1, 1, 'MONTAGEM', 40), (1, 2, 'CORTE', 10)"));
    db.exec(QStringLiteral("INSERT INTO DEPOSITO (Filial, Cod_Deposi, DESC_DEPOS, AbateSaldo) VALUES (1, ?, 'ACABAMENTO', ?), (1, ?, 'ALMOXARIFADO', ?)"),
            {int(Conta), db.toStorage(db::FieldKind::Boolean, true), int(NaoConta), db.toStorage(db::FieldKind::Boolean, false)});
    db.exec(QStringLiteral("INSERT INTO CLIFOR (Filial, Cod_Clifor, FANTASIA) VALUES (1, 77, 'ZETA')"));
}

void forecast(db::Database& db, int talao, double qtd, double saldo = -1, int trilho = 1)
{
    db.exec(QStringLiteral("INSERT INTO PREVPRO2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Cod_CliFor, Cod_Trilho, Quantidade, "
                           "Qtd_Saldo) VALUES (1, 5, ?, 100, 1, 77, ?, ?, ?)"),
            {talao, trilho, qtd, saldo < 0 ? qtd : saldo});
}

void posting(db::Database& db, int talao, int seq, double qtd, int setor, bool comFim = true)
{
    const QDateTime ini(QDate(2026, 12, 1), QTime(8, 0));
    db.exec(QStringLiteral("INSERT INTO BXPRVPR2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Seq_Baixa, Qtd_Produz, Ini_Prod, Fim_Prod, "
                           "Cod_Deposi) VALUES (1, 5, ?, 100, 1, ?, ?, ?, ?, ?)"),
            {talao, seq, qtd, db.toStorage(db::FieldKind::DateTime, ini),
             comFim ? db.toStorage(db::FieldKind::DateTime, ini.addSecs(3600)) : QVariant(), setor});
}

ChavePrevisao chave(int talao)
{
    ChavePrevisao k;
    k.filial = 1;
    k.numProgr = 5;
    k.numTalao = talao;
    k.codReduz = 100;
    k.seqPrev = 1;
    return k;
}

Lancamento lanc(double qtd, int setor)
{
    Lancamento l;
    l.fim = QDateTime(QDate(2026, 12, 2), QTime(10, 0));
    l.ini = l.fim.addSecs(-3600);
    l.qtd = pcp::Currency::fromDouble(qtd);
    l.deposito = setor;
    return l;
}

double saldo(db::Database& db, int talao)
{
    return db.scalar(QStringLiteral("SELECT Qtd_Saldo FROM PREVPRO2 WHERE Num_Talao = ?"), {talao}).toDouble();
}

QStringList postings(db::Database& db)
{
    QStringList out;
    db::Query q(db, QStringLiteral("SELECT Num_Talao, Seq_Baixa, Qtd_Produz, Cod_Deposi FROM BXPRVPR2 ORDER BY Num_Talao, Seq_Baixa"));
    q.Open();
    for (; !q.Eof(); q.Next())
        out << QStringLiteral("%1 %2 %3 %4").arg(q.Fields(0).AsInteger()).arg(q.Fields(1).AsInteger()).arg(q.Fields(2).AsFloat())
                   .arg(q.Fields(3).AsInteger());
    return out;
}

int count(db::Database& db, const QString& sql)
{
    return db.scalar(sql).toInt();
}

// A second program on the test's database: the poster, or the lock holder (a run's write).
QStringList programArgs(TestDb& db)
{
    return db.engine() == QLatin1String("pg") ? QStringList{QStringLiteral("pg"), TestDb::conninfo(), db.schema()}
                                              : QStringList{QStringLiteral("sqlite"), db.file()};
}

bool says(QProcess& p, const QByteArray& line)
{
    return p.waitForReadyRead(20000) && p.readLine().trimmed() == line;
}

// The poster on the test's database, with its talão, sector, count and the rest; true once ready.
bool startPoster(QProcess& p, TestDb& db, const QStringList& args)
{
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(PCP_POSTER), programArgs(db) + args);
    return says(p, "ready");
}

} // namespace

class TstPostings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void checks_data()
    {
        QTest::addColumn<int>("fatModNf");
        QTest::addColumn<bool>("ini");
        QTest::addColumn<bool>("fim");
        QTest::addColumn<int>("fimMinutos");   // end relative to start
        QTest::addColumn<double>("qtd");
        QTest::addColumn<int>("setor");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<int>("foco");
        const int ini = int(CampoBaixa::Inicio), fim = int(CampoBaixa::Fim), qt = int(CampoBaixa::Quantidade), st = int(CampoBaixa::Setor);
        QTest::newRow("valid") << 1 << true << true << 60 << 10.0 << 10 << QString() << int(CampoBaixa::Nenhum);
        QTest::newRow("no start") << 1 << false << true << 60 << 10.0 << 10 << QStringLiteral("Data Início inválida!") << ini;
        QTest::newRow("no end") << 1 << true << false << 0 << 10.0 << 10 << QStringLiteral("Data Fim inválida!") << fim;
        QTest::newRow("no end on 168") << 168 << true << false << 0 << 0.0 << 10 << QString() << int(CampoBaixa::Nenhum);
        QTest::newRow("zero pairs") << 1 << true << true << 60 << 0.0 << 10 << QStringLiteral("Qtd.Produzida inválida!") << qt;
        QTest::newRow("zero pairs on 168") << 168 << true << true << 60 << 0.0 << 10 << QString() << int(CampoBaixa::Nenhum);
        QTest::newRow("below a ten-thousandth") << 1 << true << true << 60 << 0.00004 << 10 << QStringLiteral("Qtd.Produzida inválida!") << qt;
        QTest::newRow("end equal to start") << 1 << true << true << 0 << 10.0 << 10 << QStringLiteral("Data Início e Fim incompatíveis!") << fim;
        QTest::newRow("end before start") << 168 << true << true << -5 << 10.0 << 10 << QStringLiteral("Data Início e Fim incompatíveis!") << fim;
        QTest::newRow("no sector") << 1 << true << true << 60 << 10.0 << 0 << QStringLiteral("Depósito inválido!") << st;
        QTest::newRow("first failure wins") << 1 << false << false << 0 << 0.0 << 0 << QStringLiteral("Data Início inválida!") << ini;
    }
    void checks()
    {
        QFETCH(int, fatModNf);
        QFETCH(bool, ini);
        QFETCH(bool, fim);
        QFETCH(int, fimMinutos);
        QFETCH(double, qtd);
        QFETCH(int, setor);
        QFETCH(QString, erro);
        QFETCH(int, foco);
        const QDateTime t0(QDate(2026, 12, 2), QTime(9, 0));
        Lancamento l;
        if (ini) l.ini = t0;
        if (fim) l.fim = t0.addSecs(fimMinutos * 60);
        l.qtd = pcp::Currency::fromDouble(qtd);
        l.deposito = setor;
        CampoBaixa f = CampoBaixa::Nenhum;
        QCOMPARE(ValidaLancamento(l, fatModNf, &f), erro);
        QCOMPARE(int(f), foco);
    }

    void balance_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("setor");
        QTest::addColumn<QList<double>>("saldos");   // after add 50, add 20, change the first to 60, delete the first
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e + QStringLiteral(" counting sector"))) << e << int(Conta) << QList<double>{70, 50, 40, 100};
            QTest::newRow(qPrintable(e + QStringLiteral(" sector that does not count"))) << e << int(NaoConta)
                << QList<double>{120, 120, 120, 120};
        }
    }
    void balance()
    {
        QFETCH(QString, engine);
        QFETCH(int, setor);
        QFETCH(QList<double>, saldos);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        forecast(*db, 51, 120);
        gui::ScopedScript s;
        QCOMPARE(ProximaBaixa(*db, chave(51)), 1);
        GravaBaixa(*db, chave(51), 0, lanc(50, setor));
        QCOMPARE(saldo(*db, 51), saldos[0]);
        QCOMPARE(ProximaBaixa(*db, chave(51)), 2);
        GravaBaixa(*db, chave(51), 0, lanc(20, setor));
        QCOMPARE(saldo(*db, 51), saldos[1]);
        GravaBaixa(*db, chave(51), 1, lanc(60, setor));
        QCOMPARE(saldo(*db, 51), saldos[2]);
        QCOMPARE(postings(*db), (QStringList{QStringLiteral("51 1 60 %1").arg(setor), QStringLiteral("51 2 20 %1").arg(setor)}));
        ExcluiBaixa(*db, chave(51), 1);
        QCOMPARE(saldo(*db, 51), saldos[3]);
        QCOMPARE(postings(*db), QStringList{QStringLiteral("51 2 20 %1").arg(setor)});
        // the next number follows the last posting left
        QCOMPARE(ProximaBaixa(*db, chave(51)), 3);
        QCOMPARE(s->texts(), QStringList{});
    }

    // Pairs with decimals: every posting moves the balance by exactly its four decimals, the stored
    // balance matches its literal, the refresh finds nothing to mend and deleting the postings
    // gives the forecast's pairs back to the last ten-thousandth.
    void fractionalBalances_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<double>("pares");
        QTest::addColumn<QList<double>>("baixas");
        QTest::addColumn<QString>("saldo");
        for (const QString& e : pcptest::engines()) {
            auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(name))) << e; };
            row("0.1 + 0.2 of one pair") << 1.0 << QList<double>{0.1, 0.2} << "0.7000";
            row("ten times 0.1: nothing left") << 1.0 << QList<double>(10, 0.1) << "0.0000";
            row("1.23455 typed is 1.2346") << 10.0 << QList<double>{1.23455} << "8.7654";
            row("a negative posting gives pairs back") << 120.0 << QList<double>{-2.5} << "122.5000";
            row("a ten-thousandth off a large forecast") << 99999999.9999 << QList<double>{0.0001} << "99999999.9998";
            row("below a ten-thousandth and back") << 5.0 << QList<double>{-0.0001, 0.0001, 0.00005} << "4.9999";
        }
    }
    void fractionalBalances()
    {
        QFETCH(QString, engine);
        QFETCH(double, pares);
        QFETCH(QList<double>, baixas);
        QFETCH(QString, saldo);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        forecast(*db, 51, pares);
        gui::ScopedScript s;
        for (double q : baixas) GravaBaixa(*db, chave(51), 0, lanc(q, Conta));
        auto stored = [&] {
            db::Query q(*db, QStringLiteral("SELECT Qtd_Saldo FROM PREVPRO2 WHERE Num_Talao = 51"));
            q.Open();
            return q.Fields(0).AsCurrency().toString();
        };
        QCOMPARE(stored(), saldo);
        QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM PREVPRO2 WHERE Qtd_Saldo = ") + saldo), 1);
        const AtualizaSaldosResult r = AtualizaSaldos(*db);
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(r.alteradas, 0);
        for (int seq = 1; seq <= baixas.size(); ++seq) ExcluiBaixa(*db, chave(51), seq);
        QCOMPARE(stored(), pcp::Currency::fromDouble(pares).toString());
        QCOMPARE(s->texts(), QStringList{});
    }

    // Two users post on the same forecast: each posting lowers the balance that is stored then.
    void twoUsersKeepEachOthersPostings_data() { pcptest::engineRows(); }
    void twoUsersKeepEachOthersPostings()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        forecast(*db, 51, 120);
        auto other = db.another();
        other->ensureTables(pcp::data::sharedTables());
        gui::ScopedScript s;
        GravaBaixa(*db, chave(51), 0, lanc(50, Conta));
        GravaBaixa(*other, chave(51), 0, lanc(30, Conta));
        GravaBaixa(*db, chave(51), 1, lanc(40, Conta));   // changed from 50
        QCOMPARE(saldo(*db, 51), 50.0);
        QCOMPARE(postings(*db), (QStringList{QStringLiteral("51 1 40 10"), QStringLiteral("51 2 30 10")}));
    }

    // Two planners' programs post one pair at a time on one forecast: every posting is numbered
    // and counted in the balance.
    void twoProcessesPostOnOneForecast_data() { pcptest::engineRows(); }
    void twoProcessesPostOnOneForecast()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        forecast(*db, 51, 300);
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QStringLiteral(PCP_POSTER), programArgs(db) << QStringLiteral("51") << QString::number(int(Conta))
                                                                 << QStringLiteral("150"));
            QVERIFY(says(*p, "ready"));
        }
        for (QProcess* p : {&a, &b}) {
            p->write("go\n");
            QVERIFY(p->waitForBytesWritten(20000));
        }
        for (QProcess* p : {&a, &b}) {
            QVERIFY(p->waitForFinished(300000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);   // no posting refused
        }
        QCOMPARE(saldo(*db, 51), 0.0);
        QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM BXPRVPR2")), 300);
        QCOMPARE(count(*db, QStringLiteral("SELECT MAX(Seq_Baixa) FROM BXPRVPR2")), 300);
        QCOMPARE(count(*db, QStringLiteral("SELECT SUM(Qtd_Produz) FROM BXPRVPR2")), 300);
    }

    // A planner deletes the forecast while another program posts on it: every delete is refused
    // (by its postings, or by the lock of the posting being written) and no posting is left
    // without its forecast.
    void deleteWhileAnotherProgramPosts_data() { pcptest::engineRows(); }
    void deleteWhileAnotherProgramPosts()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        forecast(*db, 52, 100);
        QProcess b;
        QVERIFY(startPoster(b, db, {QStringLiteral("52"), QString::number(int(Conta)), QStringLiteral("40")}));
        b.write("go\n");
        QVERIFY(b.waitForBytesWritten(20000));
        QTRY_VERIFY_WITH_TIMEOUT(count(*db, QStringLiteral("SELECT COUNT(*) FROM BXPRVPR2")) > 0, 60000);
        int recusas = 0;
        for (bool postando = true; postando;) {
            postando = b.state() != QProcess::NotRunning;   // once more after it ended
            try {
                if (!ExcluiPrevisao(*db, chave(52)).isEmpty()) ++recusas;
                else QFAIL("a forecast with postings was deleted");
            } catch (const pcp::db::RecordLocked&) {
            } catch (const pcp::db::DbError& e) {
                QFAIL(qPrintable(e.message()));
            }
            if (postando) b.waitForFinished(5);
        }
        QCOMPARE(b.exitStatus(), QProcess::NormalExit);
        QCOMPARE(b.exitCode(), 0);   // every posting landed
        QVERIFY(recusas > 0);
        QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM BXPRVPR2")), 40);
        QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM BXPRVPR2 b WHERE NOT EXISTS (SELECT 1 FROM PREVPRO2 p WHERE "
                                           "p.Filial = b.Filial AND p.Num_Progr = b.Num_Progr AND p.Num_Talao = b.Num_Talao "
                                           "AND p.Cod_Reduz = b.Cod_Reduz AND p.Seq_Prev = b.Seq_Prev)")),
                 0);
        QCOMPARE(saldo(*db, 52), 60.0);
    }

    // Another program posts on the forecast at the moment the delete has found no postings and
    // has not yet deleted it, in a sector that lowers the balance and in one that does not (which
    // writes nothing into the forecast): that posting is refused and the delete goes through, and
    // no posting is left without its forecast.
    void postingBetweenTheDeletesCheckAndItsDelete_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("setor");
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e + QStringLiteral(" counting sector"))) << e << int(Conta);
            QTest::newRow(qPrintable(e + QStringLiteral(" sector that does not count"))) << e << int(NaoConta);
        }
    }
    void postingBetweenTheDeletesCheckAndItsDelete()
    {
        QFETCH(QString, engine);
        QFETCH(int, setor);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        forecast(*db, 53, 100);
        QProcess b;
        QVERIFY(startPoster(b, db, {QStringLiteral("53"), QString::number(setor), QStringLiteral("1"), QStringLiteral("uma")}));
        const QString chaveLock = ChaveBloqueio(chave(53));
        bool entrou = false;
        const QString recusa = ExcluiPrevisao(*db, chave(53), [&] {
            b.write("go\n");
            b.waitForBytesWritten(20000);
            // until the posting has ended, or holds the forecast as one being written
            QDeadlineTimer prazo(60000);
            while (b.state() != QProcess::NotRunning && db->lockedByOthers(QStringLiteral("PREVPRO2"), {chaveLock}).isEmpty()
                   && !prazo.hasExpired())
                b.waitForFinished(10);
            entrou = true;
        });
        QVERIFY(entrou);
        QCOMPARE(recusa, QString());
        QVERIFY(b.state() == QProcess::NotRunning || b.waitForFinished(60000));
        QCOMPARE(b.exitStatus(), QProcess::NormalExit);
        QCOMPARE(b.exitCode(), 1);   // the posting was refused
        QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM PREVPRO2 WHERE Num_Talao = 53")), 0);
        QCOMPARE(postings(*db), QStringList{});
    }

    // PostgreSQL: a posting saved while the server connection is gone (the server ended the
    // session) is refused saying the posting was not saved, nothing is stored, and the next save
    // connects again and stores it once.
    void postingOnALostConnectionSaysItWasNotSaved()
    {
        if (!pcptest::engines().contains(QStringLiteral("pg"))) QSKIP("PostgreSQL only: PCP_TEST_PG names no server");
        TestDb db(QStringLiteral("pg"));
        PlanningFixture f(*db);
        company(*db, f);
        forecast(*db, 54, 100);
        GravaBaixa(*db, chave(54), 0, lanc(5, Conta));   // its statements are ready on the session
        const auto other = db.another();
        const int pid = db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        other->scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
        QTRY_COMPARE_WITH_TIMEOUT(other->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {pid}).toInt(), 0,
                                  20000);
        try {
            GravaBaixa(*db, chave(54), 0, lanc(5, Conta));
            QFAIL("a posting on a lost connection was taken as saved");
        } catch (const db::EngineFailure& e) {
            QCOMPARE(e.kind(), db::EngineFailure::Kind::ConnectionLost);
            QVERIFY2(e.message().section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("o que estava sendo gravado não foi salvo")),
                     qPrintable(e.message()));
        }
        QCOMPARE(count(*other, QStringLiteral("SELECT COUNT(*) FROM BXPRVPR2")), 1);
        GravaBaixa(*db, chave(54), 0, lanc(5, Conta));
        QCOMPARE(postings(*other), (QStringList{QStringLiteral("54 1 5 10"), QStringLiteral("54 2 5 10")}));
        QCOMPARE(saldo(*other, 54), 90.0);
    }

    // SQLite: a post that meets a run writing the company file waits, then says so; the typed
    // posting stays on screen and is saved once the run is over.
    void postWaitingForARunKeepsTheTypedValues()
    {
        TestDb db(QStringLiteral("sqlite"));
        PlanningFixture f(*db);
        company(*db, f);
        forecast(*db, 51, 120);
        Run().nFatModNf = 1;
        QProcess run;
        run.start(QStringLiteral(PCP_LOCKHOLDER), programArgs(db) << QStringLiteral("write"));
        QVERIFY(says(run, "writing"));
        db->setBusyTimeout(300);

        gui::ScopedScript s;
        QPointer<TfoBaixaProducao> w = new TfoBaixaProducao(&*db, 1);
        w->show();
        QTest::mouseClick(w->btnTrilhoOK, Qt::LeftButton);
        QTest::mouseClick(w->btnIncluir, Qt::LeftButton);
        w->cbSetor->setCurrentIndex(w->cbSetor->findData(int(Conta)));
        w->edQtdProduz->setText(QStringLiteral("7"));
        QTest::mouseClick(w->btnGravar, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{db::DatabaseBusy().message()});
        QCOMPARE(w->pcBaixa->activePage(), QStringLiteral("tsBaixa"));
        QCOMPARE(w->edQtdProduz->text(), QStringLiteral("7"));
        QCOMPARE(w->cbSetor->currentData().toInt(), int(Conta));
        QCOMPARE(w->cOpe, QStringLiteral("I"));
        QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM BXPRVPR2")), 0);
        QCOMPARE(saldo(*db, 51), 120.0);

        run.write("commit\n");
        QVERIFY(says(run, "committed"));
        s->clear();
        QTest::mouseClick(w->btnGravar, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{});
        QCOMPARE(w->pcBaixa->activePage(), QStringLiteral("tsLista"));
        QCOMPARE(saldo(*db, 51), 113.0);
        QCOMPARE(postings(*db), QStringList{QStringLiteral("51 1 7 10")});
        run.write("end\n");
        QVERIFY(run.waitForFinished(20000));
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // The screen stays open on a long list while another planner's program writes (an order
    // programmed, a customer changed): every posting typed here is saved.
    void screenSavesWhileAnotherProgramWrites_data() { pcptest::engineRows(); }
    void screenSavesWhileAnotherProgramWrites()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        for (int talao = 1; talao <= 150; ++talao) forecast(*db, talao, 100);   // more than the list reads at once
        Run().nFatModNf = 1;
        pcptest::OutroProcesso outro(QStringLiteral(PCP_LOCKHOLDER), db);
        QVERIFY(outro.pronto());

        gui::ScopedScript s;
        QPointer<TfoBaixaProducao> w = new TfoBaixaProducao(&*db, 1);
        w->show();
        QTest::mouseClick(w->btnTrilhoOK, Qt::LeftButton);
        for (int talao : {1, 2, 3}) {
            QVERIFY(w->previsoes()->Locate(QStringLiteral("Num_Talao"), talao));
            QCOMPARE(outro.escreve(QStringLiteral("UPDATE CLIFOR SET FANTASIA = 'ZETA %1' WHERE Filial = 1 AND Cod_Clifor = 77").arg(talao)),
                     QByteArray("done"));
            QTest::mouseClick(w->btnIncluir, Qt::LeftButton);
            w->cbSetor->setCurrentIndex(w->cbSetor->findData(int(Conta)));
            w->edQtdProduz->setText(QStringLiteral("7"));
            QTest::mouseClick(w->btnGravar, Qt::LeftButton);
            QCOMPARE(s->texts(), QStringList{});
            QCOMPARE(w->pcBaixa->activePage(), QStringLiteral("tsLista"));
            QCOMPARE(saldo(*db, talao), 93.0);
        }
        QCOMPARE(postings(*db), (QStringList{QStringLiteral("1 1 7 10"), QStringLiteral("2 1 7 10"), QStringLiteral("3 1 7 10")}));
        QCOMPARE(db->scalar(QStringLiteral("SELECT FANTASIA FROM CLIFOR WHERE Cod_Clifor = 77")).toString(), QStringLiteral("ZETA 3"));
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    void closedWithAPostingTyped_data() { pcptest::linhasMotorEResposta(); }
    // The close box with a posting typed asks first: "Sim" leaves nothing posted, "Não" goes back
    // to the posting, which "Gravar" then stores on the forecast shown.
    void closedWithAPostingTyped()
    {
        QFETCH(QString, engine);
        QFETCH(bool, sim);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        forecast(*db, 1, 100);
        Run().nFatModNf = 1;
        gui::ScopedScript s;
        s->answer(sim ? gui::MsgButton::Yes : gui::MsgButton::No);
        QPointer<TfoBaixaProducao> w = new TfoBaixaProducao(&*db, 1);
        w->show();
        QTest::mouseClick(w->btnTrilhoOK, Qt::LeftButton);
        QVERIFY(w->previsoes()->Locate(QStringLiteral("Num_Talao"), 1));
        QTest::mouseClick(w->btnIncluir, Qt::LeftButton);
        w->cbSetor->setCurrentIndex(w->cbSetor->findData(int(Conta)));
        w->edQtdProduz->setText(QStringLiteral("7"));
        pcptest::caixaDeFechar(w);
        QCOMPARE(s->texts(), QStringList{QStringLiteral("O registro em edição ainda não foi gravado. Deseja cancelar a edição?")});
        QCOMPARE(bool(w) && w->isVisible(), !sim);
        if (!sim) {
            QCOMPARE(w->pcBaixa->activePage(), QStringLiteral("tsBaixa"));
            QCOMPARE(w->edQtdProduz->text(), QStringLiteral("7"));
            QTest::mouseClick(w->btnGravar, Qt::LeftButton);
            QCOMPARE(saldo(*db, 1), 93.0);
            w->close();
        } else {
            QCOMPARE(postings(*db), QStringList{});
            QCOMPARE(saldo(*db, 1), 100.0);
        }
        QTRY_VERIFY(w.isNull());
    }

    // A forecast another user holds: the retry is offered; giving up writes nothing.
    void heldForecastWritesNothing_data() { pcptest::engineRows(); }
    void heldForecastWritesNothing()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        forecast(*db, 51, 120);
        posting(*db, 51, 1, 20, Conta);
        auto other = db.another();
        other->ensureTables(pcp::data::sharedTables());
        db::Table prev(*other, QStringLiteral("PREVPRO2"));
        prev.Open();
        prev.Edit();
        gui::ScopedScript s;
        s->answer(MsgButton::Cancel);
        QVERIFY(!EscreveComRetentativa([&] { GravaBaixa(*db, chave(51), 0, lanc(50, Conta)); }));
        s->answer(MsgButton::Cancel);
        QVERIFY(!EscreveComRetentativa([&] { ExcluiBaixa(*db, chave(51), 1); }));
        QCOMPARE(s->texts(), (QStringList{QStringLiteral("Existe outro usuário alterando este registro"),
                                          QStringLiteral("Existe outro usuário alterando este registro")}));
        QCOMPARE(saldo(*db, 51), 120.0);
        QCOMPARE(postings(*db), QStringList{QStringLiteral("51 1 20 10")});
        prev.Cancel();
        GravaBaixa(*db, chave(51), 0, lanc(50, Conta));
        QCOMPARE(saldo(*db, 51), 70.0);
    }

    void refresh_data() { pcptest::engineRows(); }
    void refresh()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        forecast(*db, 51, 100, 100);   // postings never counted
        posting(*db, 51, 1, 30, Conta);
        posting(*db, 51, 2, 20, Conta, false);   // no end yet
        posting(*db, 51, 3, 15, NaoConta);
        forecast(*db, 52, 80, 60);     // already right
        posting(*db, 52, 1, 20, Conta);
        forecast(*db, 53, 40, 0);      // postings deleted behind its back
        const QStringList before = postings(*db);
        QList<int> passos;
        const auto r = AtualizaSaldos(*db, [&](int pos, int total) { passos << pos << total; });
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(r.previsoes, 3);
        QCOMPARE(r.alteradas, 2);
        QCOMPARE(passos, (QList<int>{1, 2, 2, 2}));
        QCOMPARE(saldo(*db, 51), 50.0);   // 100 - 30 - 20; the sector that does not count is left out
        QCOMPARE(saldo(*db, 52), 60.0);
        QCOMPARE(saldo(*db, 53), 40.0);
        QCOMPARE(postings(*db), before);  // typed quantities stay
    }

    // Another user holds a forecast: the refresh stops before writing when that balance would
    // change, and goes on when it stays.
    void refreshStopsOnAHeldForecast_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("ok");
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e + QStringLiteral(" balance that changes"))) << e << 52 << false;
            QTest::newRow(qPrintable(e + QStringLiteral(" balance that stays"))) << e << 53 << true;
        }
    }
    void refreshStopsOnAHeldForecast()
    {
        QFETCH(QString, engine);
        QFETCH(int, held);
        QFETCH(bool, ok);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        forecast(*db, 51, 100, 100);
        posting(*db, 51, 1, 30, Conta);
        forecast(*db, 52, 80, 10);
        forecast(*db, 53, 40, 40);
        auto other = db.another();
        other->ensureTables(pcp::data::sharedTables());
        db::Table prev(*other, QStringLiteral("PREVPRO2"));
        prev.Open();
        QVERIFY(prev.FindKey(chave(held).valores()));
        prev.Edit();
        const auto r = AtualizaSaldos(*db);
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.erro, ok ? QString() : db::RecordLocked().message());
        QCOMPARE(saldo(*db, 51), ok ? 70.0 : 100.0);
        QCOMPARE(saldo(*db, 52), ok ? 80.0 : 10.0);
        QCOMPARE(saldo(*db, 53), 40.0);
    }

    // While the refresh writes, nobody starts a posting on a forecast: one made then would be
    // overwritten by the balance read before it.
    void refreshHoldsTheForecastsUntilItCommits_data() { pcptest::engineRows(); }
    void refreshHoldsTheForecastsUntilItCommits()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        forecast(*db, 51, 100, 100);
        posting(*db, 51, 1, 30, Conta);
        forecast(*db, 52, 80, 10);
        auto other = db.another();
        other->ensureTables(pcp::data::sharedTables());
        other->setBusyTimeout(200);
        gui::ScopedScript s;
        bool heldOff = false, refused = false;
        const auto r = AtualizaSaldos(*db, [&](int pos, int) {
            if (pos != 1) return;   // 51 written, 52 to come
            try {
                other->lockRecord(QStringLiteral("PREVPRO2"), db::Database::lockKeyOf(chave(52).valores()));
            } catch (const db::RecordLocked&) {
                heldOff = true;
            }
            s->answer(MsgButton::Cancel);
            refused = !EscreveComRetentativa([&] { GravaBaixa(*other, chave(52), 0, lanc(5, Conta)); });
        });
        QVERIFY2(r.ok, qPrintable(r.erro));
        QVERIFY(heldOff);
        QVERIFY(refused);
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Existe outro usuário alterando este registro")});
        QCOMPARE(saldo(*db, 52), 80.0);
        QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM BXPRVPR2 WHERE Num_Talao = 52")), 0);
        // once it is over, the posting goes in
        GravaBaixa(*other, chave(52), 0, lanc(5, Conta));
        QCOMPARE(saldo(*db, 52), 75.0);
    }

    void screen()
    {
        TestDb db(QStringLiteral("sqlite"));
        PlanningFixture f(*db);
        company(*db, f);
        forecast(*db, 51, 120);
        forecast(*db, 52, 30, 0);
        forecast(*db, 60, 10, 10, 2);   // another rail
        Run().nFatModNf = 1;

        gui::ScopedScript s;
        QPointer<TfoBaixaProducao> w = new TfoBaixaProducao(&*db, 1);
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(w->pnTrilhos->isVisible());
        w->resize(500, 400);   // narrower than the list's columns, which widen the window
        const QSize escolha = w->size();
        QTest::mouseClick(w->btnTrilhoOK, Qt::LeftButton);
        QCOMPARE(w->windowTitle(), QStringLiteral("Baixa Quantidades Produzidas - MONTAGEM"));
        QCOMPARE(w->previsoes()->RecordCount(), 2);
        QVERIFY(w->width() > escolha.width());
        QVERIFY(!w->btnAlterar->isEnabled());

        const QDateTime antes = QDateTime::currentDateTime();
        QTest::mouseClick(w->btnIncluir, Qt::LeftButton);
        QCOMPARE(w->pcBaixa->activePage(), QStringLiteral("tsBaixa"));
        QCOMPARE(w->edQtdProduz->text(), QStringLiteral("120,000"));
        QCOMPARE(w->edSaldo->text(), QStringLiteral("   120,000"));
        QVERIFY(w->cbSetor->isEnabled());
        if (!qEnvironmentVariableIsEmpty("PCP_SCREENS_DIR"))
            gui::saveSnapshot(*w, qEnvironmentVariable("PCP_SCREENS_DIR") + QStringLiteral("/TfoBaixaProducao.png"));
        QTest::mouseClick(w->btnGravar, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Depósito inválido!")});
        QCOMPARE(w->pcBaixa->activePage(), QStringLiteral("tsBaixa"));   // kept for correction
        w->cbSetor->setCurrentIndex(w->cbSetor->findData(int(Conta)));
        // a quantity past what the posting holds is refused, never posted as the largest amount
        w->edQtdProduz->setText(QStringLiteral("1e20"));
        s->clear();
        QTest::mouseClick(w->btnGravar, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{QStringLiteral("O valor 100.000.000.000.000.000.000 está fora da faixa permitida, de "
                                                        "-922.337.203.685.477,5807 a 922.337.203.685.477,5807")});
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM BXPRVPR2")).toInt(), 0);
        w->edQtdProduz->setText(QStringLiteral("50"));
        s->clear();
        QTest::mouseClick(w->btnGravar, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{});
        QCOMPARE(w->pcBaixa->activePage(), QStringLiteral("tsLista"));
        QCOMPARE(saldo(*db, 51), 70.0);
        // the proposed times stay to the second: end now, start 8.64 seconds before
        db::Table bx(*db, QStringLiteral("BXPRVPR2"));
        bx.Open();
        const QDateTime ini = bx[QStringLiteral("Ini_Prod")].AsDateTime(), fim = bx[QStringLiteral("Fim_Prod")].AsDateTime();
        QVERIFY(qAbs(fim.msecsTo(antes)) < 5000);
        QVERIFY(qAbs(ini.msecsTo(fim) - 8640) < 1000);
        // back on the same forecast, now with its posting
        QCOMPARE(w->previsoes()->FieldByName(QStringLiteral("Num_Talao")).AsInteger(), 51);
        QCOMPARE(w->baixas()->RecordCount(), 1);
        QVERIFY(w->btnAlterar->isEnabled());
        if (!qEnvironmentVariableIsEmpty("PCP_SCREENS_DIR"))
            gui::saveSnapshot(*w, qEnvironmentVariable("PCP_SCREENS_DIR") + QStringLiteral("/TfoBaixaProducao-Lista.png"));

        QTest::mouseClick(w->btnAlterar, Qt::LeftButton);
        QCOMPARE(w->edSaldo->text(), QStringLiteral("   120,000"));   // the balance before this posting
        QVERIFY(!w->cbSetor->isEnabled());
        w->edQtdProduz->setText(QStringLiteral("60"));
        QTest::mouseClick(w->btnGravar, Qt::LeftButton);
        QCOMPARE(saldo(*db, 51), 60.0);

        s->answer(MsgButton::Yes);
        QTest::mouseClick(w->btnExcluir, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Confirma eliminação deste registro ?")});
        QCOMPARE(saldo(*db, 51), 120.0);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM BXPRVPR2")).toInt(), 0);

        // the talão search orders by talão and finds the forecast with nothing left
        w->edTalao->setFocus();
        QCOMPARE(w->nOrdPrev, 2);
        QTest::keyClicks(w->edTalao, QStringLiteral("52"));
        QCOMPARE(w->previsoes()->FieldByName(QStringLiteral("Num_Talao")).AsInteger(), 52);
        // the window left and brought back keeps the search and the forecast found
        pcptest::janelaVoltaAFrente(w->edTalao);
        QCOMPARE(w->edTalao->text(), QStringLiteral("52"));
        QCOMPARE(w->previsoes()->FieldByName(QStringLiteral("Num_Talao")).AsInteger(), 52);
        s->clear();
        QTest::mouseClick(w->btnIncluir, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Toda quantidade já está baixada!")});
        QCOMPARE(w->pcBaixa->activePage(), QStringLiteral("tsLista"));

        // installation 168: an end cleared with "Apagar" and no pairs are accepted; others refuse the empty end
        w->edPrograma->setFocus();
        QTest::keyClicks(w->edPrograma, QStringLiteral("5"));
        QCOMPARE(w->previsoes()->FieldByName(QStringLiteral("Num_Talao")).AsInteger(), 51);
        for (int inst : {1, 168}) {
            Run().nFatModNf = inst;
            s->clear();
            QTest::mouseClick(w->btnIncluir, Qt::LeftButton);
            QTest::mouseClick(w->btnApagar, Qt::LeftButton);
            QVERIFY(w->meFimProd->isBlank());
            w->edQtdProduz->setText(QStringLiteral("0"));
            w->cbSetor->setCurrentIndex(w->cbSetor->findData(int(Conta)));
            QTest::mouseClick(w->btnGravar, Qt::LeftButton);
            if (inst == 1) {
                QCOMPARE(s->texts(), QStringList{QStringLiteral("Data Fim inválida!")});
                QCOMPARE(QApplication::focusWidget(), w->meFimProd);
                QTest::mouseClick(w->btnCancelar, Qt::LeftButton);
            } else {
                QCOMPARE(s->texts(), QStringList{});
            }
            QCOMPARE(w->pcBaixa->activePage(), QStringLiteral("tsLista"));
        }
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM BXPRVPR2 WHERE Fim_Prod IS NULL AND Qtd_Produz = 0")).toInt(), 1);
        QCOMPARE(saldo(*db, 51), 120.0);

        QTest::mouseClick(w->btnFechar, Qt::LeftButton);
        QVERIFY(w->pnTrilhos->isVisible());
        QCOMPARE(w->size(), escolha);   // back at the chooser in the chooser's size, its buttons where they were
        QTest::mouseClick(w->btnTrilhoFechar, Qt::LeftButton);
        QTRY_VERIFY(w.isNull());
    }

    // A posting typed and left for the list: "Fechar", "Incluir", "Alterar" and "Excluir" ask
    // first; "Não" goes back to it, "Sim" drops it. It is only ever stored on its own forecast.
    void openPostingLeftForTheList_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("botao");
        QTest::addColumn<bool>("descarta");
        for (const QString& e : pcptest::engines())
            for (const char* b : {"btnFechar", "btnIncluir", "btnAlterar", "btnExcluir"})
                for (bool d : {false, true})
                    QTest::addRow("%s %s %s", qPrintable(e), b, d ? "Sim" : "Nao") << e << QString::fromLatin1(b) << d;
    }
    void openPostingLeftForTheList()
    {
        QFETCH(QString, engine);
        QFETCH(QString, botao);
        QFETCH(bool, descarta);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        forecast(*db, 51, 120);
        posting(*db, 51, 1, 10, NaoConta);
        forecast(*db, 60, 16, 16, 2);   // on rail CORTE
        Run().nFatModNf = 1;

        gui::ScopedScript s;
        QPointer<TfoBaixaProducao> w = new TfoBaixaProducao(&*db, 1);
        w->show();
        QTest::mouseClick(w->btnTrilhoOK, Qt::LeftButton);
        QCOMPARE(w->previsoes()->FieldByName(QStringLiteral("Num_Talao")).AsInteger(), 51);
        QTest::mouseClick(w->btnIncluir, Qt::LeftButton);
        w->edQtdProduz->setText(QStringLiteral("5"));
        w->cbSetor->setCurrentIndex(w->cbSetor->findData(int(Conta)));
        w->pcBaixa->setActivePage(QStringLiteral("tsLista"));
        s->answer(descarta ? MsgButton::Yes : MsgButton::No);
        s->answer(MsgButton::No);   // the delete's own question
        QTest::mouseClick(w->findChild<QPushButton*>(botao), Qt::LeftButton);
        QCOMPARE(s->texts().value(0), QStringLiteral("A baixa em edição ainda não foi gravada. Deseja descartá-la?"));
        const QStringList antes{QStringLiteral("51 1 10 20")};
        if (!descarta) {
            // back to the typed posting, which is saved on its forecast
            QCOMPARE(w->pcBaixa->activePage(), QStringLiteral("tsBaixa"));
            QCOMPARE(w->cOpe, QStringLiteral("I"));
            QCOMPARE(w->edQtdProduz->text(), QStringLiteral("5"));
            QTest::mouseClick(w->btnGravar, Qt::LeftButton);
            QCOMPARE(postings(*db), antes + QStringList{QStringLiteral("51 2 5 10")});
            QCOMPARE(saldo(*db, 51), 115.0);
        } else if (botao == u"btnFechar") {
            // on another rail nothing of the dropped posting is saved
            QVERIFY(w->pnTrilhos->isVisible());
            QVERIFY(w->grdTrilhos->dataset()->Locate(QStringLiteral("Cod_Trilho"), 2));
            QTest::mouseClick(w->btnTrilhoOK, Qt::LeftButton);
            QCOMPARE(w->windowTitle(), QStringLiteral("Baixa Quantidades Produzidas - CORTE"));
            QCOMPARE(w->cOpe, QString());
            w->GravarClick();
            QCOMPARE(postings(*db), antes);
            QCOMPARE(saldo(*db, 51), 120.0);
            QCOMPARE(saldo(*db, 60), 16.0);
        } else if (botao == u"btnExcluir") {
            QCOMPARE(s->texts().value(1), QStringLiteral("Confirma eliminação deste registro ?"));
            QCOMPARE(w->cOpe, QString());
            QCOMPARE(postings(*db), antes);
        } else {
            // the new edit takes the place of the dropped one
            QCOMPARE(w->pcBaixa->activePage(), QStringLiteral("tsBaixa"));
            QCOMPARE(w->cOpe, botao == u"btnIncluir" ? QStringLiteral("I") : QStringLiteral("A"));
            QCOMPARE(w->edQtdProduz->text(), botao == u"btnIncluir" ? QStringLiteral("120,000") : QStringLiteral("10,000"));
            QCOMPARE(postings(*db), antes);
        }
        delete w;
    }

    void refreshScreen()
    {
        TestDb db(QStringLiteral("sqlite"));
        PlanningFixture f(*db);
        company(*db, f);
        forecast(*db, 51, 100, 100);
        posting(*db, 51, 1, 30, Conta);
        gui::ScopedScript s;
        QPointer<TfoAtualizaSaldoPrevisoes> w = new TfoAtualizaSaldoPrevisoes(&*db);
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("foAtualizaSaldoPrevisoes"));
        QTest::mouseClick(w->btnIniciar, Qt::LeftButton);
        QTRY_VERIFY(w.isNull());   // closes itself at the end
        QCOMPARE(saldo(*db, 51), 70.0);
        QCOMPARE(s->texts(), QStringList{});
    }
};

QTEST_MAIN(TstPostings)
#include "tst_postings.moc"
