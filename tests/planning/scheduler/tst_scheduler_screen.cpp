/*
 * Drives the production forecast screen through its buttons and fields, then reads the forecasts
 * back from the database to see what was saved. The helpers set up one rail with its shifts and
 * insert forecasts whose keys differ only in the talão number. A test goes from the rail chooser
 * through OK to the list and through Alterar to the entry page, and Gravar returns to the list.
 * The message script must stand before the first click, since it records what the screen says and
 * supplies the answers to its questions.
 */
#include "planning/telas/CadPrevProducao.h"
#include "planning/Calendario.h"
#include "planning/PlanningFixture.h"
#include "planning/ProgramadorBanco.h"
#include "platform/db/Query.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Snapshot.h"
#include "support/Foco.h"
#include "support/CaixaDeFechar.h"
#include "support/OutroProcesso.h"
#include "support/TestDb.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

using namespace pcp;
using namespace pcp::planning;
using pcp::gui::MsgButton;

namespace {

QDateTime at(int dia, int h, int m = 0) { return QDateTime(QDate(2026, 12, dia), QTime(h, m)); }

// Inserts one forecast of branch 1, programme 5, product 100 and rail 3. The talão number is the
// varying part of the key, so a test must give each forecast its own. Qtd_Hora is stored as 0,
// which stands out later from the 125 that a save writes.
void previsao(db::Database& db, int talao, const QDateTime& ini, const QDateTime& fim, double qtd, double saldo, int cliente = 77)
{
    db.exec(QStringLiteral("INSERT INTO PREVPRO2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Cod_CliFor, Cod_Trilho, Quantidade, "
                           "Qtd_Saldo, Qtd_Hora, Ini_Prev, Fim_Prev, Tempo_Fixo) VALUES (1, 5, ?, 100, 1, ?, 3, ?, ?, 0, ?, ?, ?)"),
            {talao, cliente, qtd, saldo, db.toStorage(db::FieldKind::DateTime, ini), db.toStorage(db::FieldKind::DateTime, fim),
             db.toStorage(db::FieldKind::Boolean, false)});
}

// Gives the saved period and pairs per hour as text, for example "14 07:00-14 16:00 125". It runs
// a fresh query instead of asking the screen, so an unsaved edit cannot show up in it. It expects
// one forecast per talão.
QString periodo(db::Database& db, int talao)
{
    db::Query q(db, QStringLiteral("SELECT Ini_Prev, Fim_Prev, Qtd_Hora FROM PREVPRO2 WHERE Num_Talao = :t"));
    q.SetParam(QStringLiteral("t"), talao);
    q.Open();
    return q.Fields(0).AsDateTime().toString(QStringLiteral("d HH:mm")) + QLatin1Char('-') + q.Fields(1).AsDateTime().toString(QStringLiteral("d HH:mm"))
         + QLatin1Char(' ') + q.Fields(2).AsString();
}

// Branch 1, product 100, customer 77 and rail 3 "COSTURA" of 125 pairs an hour, with two shifts
// a day from Monday 14 to Friday 18.
bool trilhoCostura(db::Database& db)
{
    pcptest::PlanningFixture f(db);
    db.ensureTable(CALENDAR());
    f.branch(1);
    f.product(1, 100, QStringLiteral("R"), QStringLiteral("3"));
    db.exec(QStringLiteral("INSERT INTO CLIFOR (Filial, Cod_CliFor, FANTASIA) VALUES (1, 77, 'LOJA A')"));
    db.exec(QStringLiteral("INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao, QtdHora, Externo) VALUES (1, 3, 'COSTURA', 125, ?)"),
            {db.toStorage(db::FieldKind::Boolean, false)});
    QList<LinhaCalendario> turnos;
    // Each day has 07:00 to 11:00 and 12:00 to 17:00, nine working hours with a gap of one hour
    // that belongs to no shift. The main path uses the gap twice: a start at 11:30 is refused, and
    // a job that runs past 11:00 resumes at 12:00.
    for (int d = 14; d <= 18; ++d)
        turnos << LinhaCalendario{1, 3, QDate(2026, 12, d), 1, at(d, 7), at(d, 11)} << LinhaCalendario{1, 3, QDate(2026, 12, d), 2, at(d, 12), at(d, 17)};
    return GravaLote(db, turnos).ok;
}

} // namespace

class TstSchedulerScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void caminhoPrincipal()
    {
        pcptest::TestDb db(QStringLiteral("sqlite"));
        QVERIFY(trilhoCostura(*db));
        // At the rail's 125 pairs an hour 1000 pairs take 8 hours. The 20th lies outside the
        // calendar of the 14th to 18th, so a forecast that a save has moved is easy to tell from
        // one left alone.
        previsao(*db, 1, at(20, 7), at(20, 7), 1000, 1000);
        previsao(*db, 2, at(20, 7), at(20, 7), 250, 250);
        previsao(*db, 3, at(20, 7), at(20, 7), 100, 40);     // in production
        previsao(*db, 4, at(20, 7), at(20, 7), 100, 100, 99);  // its customer does not exist: not listed

        gui::ScopedScript s;
        QPointer<TfoCadPrevProducao> w = new TfoCadPrevProducao(&*db, 1);
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->paginas->currentWidget(), w->pnTrilhos);
        w->resize(500, 400);   // narrower than the list's columns, which widen the window
        const QSize escolha = w->size();
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        QCOMPARE(w->windowTitle(), QStringLiteral("Cadastro de Previsões de Produção - COSTURA"));
        QCOMPARE(w->paginas->currentWidget(), w->tsLista);
        QCOMPARE(w->lista()->RecordCount(), 2);   // open forecasts only
        // Talão 3 has 40 of 100 pairs left and does not count as open, so the list grows from 2 to
        // 3 rows. Talão 4 stays out here too. The box stays unticked because the next step has to
        // locate talão 3.
        w->cbAbertas->setChecked(false);
        QCOMPARE(w->lista()->RecordCount(), 3);
        w->edPesquisa->setText(QStringLiteral("2"));
        QCOMPARE(pcptest::buscaAoVoltarEAoEntrar(w->edPesquisa), (QStringList{QStringLiteral("2"), QString()}));

        // a forecast with counted postings cannot be rescheduled
        QVERIFY(w->lista()->Locate(QStringLiteral("Num_Talao"), 3));
        QTest::mouseClick(w->btnAlterar, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Item em produção!")});
        QCOMPARE(w->paginas->currentWidget(), w->tsLista);

        // open talão 1 and schedule it from Monday 07:00: 8 hours end at 16:00, talão 2 follows
        QVERIFY(w->lista()->Locate(QStringLiteral("Num_Talao"), 1));
        QTest::mouseClick(w->btnAlterar, Qt::LeftButton);
        QCOMPARE(w->paginas->currentWidget(), w->tsLancamentos);
        QCOMPARE(w->edProduto->text(), QStringLiteral("Produto 100"));
        QCOMPARE(w->edQtdHora->text(), QStringLiteral("125"));   // the rail's pairs per hour
        // 1000 pairs divided by 125 an hour give 8 hours, shown with a decimal comma and padded on
        // the left to ten characters.
        QCOMPARE(w->edQtdeHoras->text(), QStringLiteral("      8,00"));
        QVERIFY(w->meDataInicio->hasFocus());
        QVERIFY(!w->meDataFim->isEnabled());
        // another user holds the forecast while it is open
        auto outro = db.another();
        // The key lists branch, programme, talão, product and sequence, in the order of the insert
        // in previsao. A second connection tries the lock, so the refusal shows that the screen
        // holds the record from Alterar on.
        QVERIFY_THROWS_EXCEPTION(db::RecordLocked, outro->lockRecord(QStringLiteral("PREVPRO2"), ChaveBloqueio({1, 5, 1, 100, 1})));

        // Texts pile up in the script and the earlier refusal is still there; without this the
        // exact comparison below would see two messages.
        s->clear();
        w->meDataInicio->setDateTime(at(14, 11, 30));
        QTest::mouseClick(w->btnGravar, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{QStringLiteral("A Data Início está fora dos turnos cadastrados!")});
        QCOMPARE(w->paginas->currentWidget(), w->tsLancamentos);   // kept for correction
        QCOMPARE(periodo(*db, 1), QStringLiteral("20 07:00-20 07:00 0"));

        s->clear();
        w->meDataInicio->setDateTime(at(14, 7));
        if (!qEnvironmentVariableIsEmpty("PCP_SCREENS_DIR"))
            gui::saveSnapshot(*w, qEnvironmentVariable("PCP_SCREENS_DIR") + QStringLiteral("/TfoCadPrevProducao.png"));
        QTest::mouseClick(w->btnGravar, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{});
        QCOMPARE(w->paginas->currentWidget(), w->tsLista);
        // Four hours from 07:00 to 11:00, none over the gap and four more from 12:00 end at 16:00.
        // The rail's 125 is stored with the forecast.
        QCOMPARE(periodo(*db, 1), QStringLiteral("14 07:00-14 16:00 125"));
        QCOMPARE(periodo(*db, 2), QStringLiteral("14 16:00-14 16:00 0"));   // no pairs per hour: ends at its start
        QCOMPARE(w->lista()->FieldByName(QStringLiteral("Num_Talao")).AsInteger(), 1);
        // lockRecord throws if the record is held, so the bare call is the check. The lock is
        // given back at once to leave the second connection without a hold on the forecast.
        outro->lockRecord(QStringLiteral("PREVPRO2"), ChaveBloqueio({1, 5, 1, 100, 1}));   // released after the save
        outro->unlockRecord(QStringLiteral("PREVPRO2"), ChaveBloqueio({1, 5, 1, 100, 1}));

        // talão 3 has a posting: refused before any question, nothing deleted
        db->exec(QStringLiteral("INSERT INTO BXPRVPR2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Seq_Baixa, Qtd_Produz) "
                                "VALUES (1, 5, 3, 100, 1, 1, 60)"));
        QVERIFY(w->lista()->Locate(QStringLiteral("Num_Talao"), 3));
        s->clear();
        QTest::mouseClick(w->btnExcluir, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{QStringLiteral("A previsão tem baixas de produção (seq. 1): exclua as baixas antes de excluir a previsão.")});
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PREVPRO2 WHERE Num_Talao = 3")).toInt(), 1);

        // delete talão 2 after the question
        QVERIFY(w->lista()->Locate(QStringLiteral("Num_Talao"), 2));
        // The answer is laid down before the click, because the question comes up while the click
        // is being handled. The texts were not cleared since the refusal, hence last() below.
        s->answer(MsgButton::Yes);
        QTest::mouseClick(w->btnExcluir, Qt::LeftButton);
        QCOMPARE(s->texts().last(), QStringLiteral("Confirma eliminação deste registro ?"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PREVPRO2 WHERE Num_Talao = 2")).toInt(), 0);

        QTest::mouseClick(w->btnVoltar, Qt::LeftButton);
        QCOMPARE(w->paginas->currentWidget(), w->pnTrilhos);
        // the chooser as it was: its caption and size
        QCOMPARE(w->windowTitle(), QStringLiteral("Cadastro de Previsões de Produção"));
        QCOMPARE(w->size(), escolha);
        QTest::mouseClick(w->btnFecharTrilhos, Qt::LeftButton);
        // The pointer turns null when the window is destroyed. That may happen after the click has
        // returned, so the check keeps processing events until it does.
        QTRY_VERIFY(w.isNull());
    }

    // The screen stays open on a long list while another planner's program writes: every
    // schedule saved here lands.
    void gravaEnquantoOutroProgramaEscreve_data() { pcptest::engineRows(); }
    // The foreign write comes after the list has been read and a row located, and before Alterar
    // and Gravar. A read left open by the list could then get in the way of the save, so the list
    // has more rows than one read fetches.
    void gravaEnquantoOutroProgramaEscreve()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        QVERIFY(trilhoCostura(*db));
        for (int talao = 1; talao <= 150; ++talao) previsao(*db, talao, at(20, 7), at(20, 7), 125, 125);   // more than the list reads at once
        pcptest::OutroProcesso outro(QStringLiteral(PCP_LOCKHOLDER), db);
        QVERIFY(outro.pronto());

        gui::ScopedScript s;
        QPointer<TfoCadPrevProducao> w = new TfoCadPrevProducao(&*db, 1);
        w->show();
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        QCOMPARE(w->lista()->RecordCount(), 150);
        for (int talao : {1, 2}) {
            QVERIFY(w->lista()->Locate(QStringLiteral("Num_Talao"), talao));
            QCOMPARE(outro.escreve(QStringLiteral("UPDATE CLIFOR SET FANTASIA = 'LOJA %1' WHERE Filial = 1 AND Cod_CliFor = 77").arg(talao)),
                     QByteArray("done"));
            QTest::mouseClick(w->btnAlterar, Qt::LeftButton);
            QCOMPARE(w->paginas->currentWidget(), w->tsLancamentos);
            // Talão 1 goes to the 15th and talão 2 to the 16th; 125 pairs at 125 an hour last from
            // 07:00 to 08:00. Separate days keep the two expected periods apart.
            w->meDataInicio->setDateTime(at(14 + talao, 7));
            QTest::mouseClick(w->btnGravar, Qt::LeftButton);
            QCOMPARE(s->texts(), QStringList{});
            QCOMPARE(w->paginas->currentWidget(), w->tsLista);
            QCOMPARE(periodo(*db, talao), QStringLiteral("%1 07:00-%1 08:00 125").arg(14 + talao));
        }
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    void fechadaDuranteAlteracao_data() { pcptest::linhasMotorEResposta(); }
    // The close box during a forecast's change asks first: "Sim" cancels it and lets the forecast
    // go, "Não" goes back to the typed start, which "Gravar" then schedules.
    void fechadaDuranteAlteracao()
    {
        QFETCH(QString, engine);
        QFETCH(bool, sim);
        pcptest::TestDb db(engine);
        QVERIFY(trilhoCostura(*db));
        previsao(*db, 1, at(20, 7), at(20, 7), 125, 125);
        gui::ScopedScript s;
        s->answer(sim ? MsgButton::Yes : MsgButton::No);
        QPointer<TfoCadPrevProducao> w = new TfoCadPrevProducao(&*db, 1);
        w->show();
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        QVERIFY(w->lista()->Locate(QStringLiteral("Num_Talao"), 1));
        QTest::mouseClick(w->btnAlterar, Qt::LeftButton);
        QCOMPARE(w->paginas->currentWidget(), w->tsLancamentos);
        w->meDataInicio->setDateTime(at(15, 7));
        pcptest::caixaDeFechar(w);
        QCOMPARE(s->texts(), QStringList{QStringLiteral("O registro em edição ainda não foi gravado. Deseja cancelar a edição?")});
        // The pointer is tested first because after "Sim" the window may already be destroyed, and
        // isVisible would then be called through null.
        QCOMPARE(bool(w) && w->isVisible(), !sim);
        if (!sim) {
            QCOMPARE(w->paginas->currentWidget(), w->tsLancamentos);
            QTest::mouseClick(w->btnGravar, Qt::LeftButton);
            QCOMPARE(periodo(*db, 1), QStringLiteral("15 07:00-15 08:00 125"));
            w->close();
        } else {
            QCOMPARE(periodo(*db, 1), QStringLiteral("20 07:00-20 07:00 0"));
        }
        QTRY_VERIFY(w.isNull());
    }

    // Pairs per hour that are no number are refused with the system's message, led by the box's
    // caption (the field's width keeps them within the column's range); the forecast stays as it
    // was and the field keeps the focus.
    void paresPorHoraRecusados_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("not a number") << QStringLiteral("12x") << QStringLiteral("Qtd.por Hora: '12x' não é um valor de ponto flutuante válido");
        // The decimal sign here is the comma, so 12.5 is refused and not read as 125 or as 12,5.
        QTest::newRow("a dot as decimal point") << QStringLiteral("12.5") << QStringLiteral("Qtd.por Hora: '12.5' não é um valor de ponto flutuante válido");
        // Qt's number parsing accepts "inf" as a double, so a check for parse success alone would
        // let it through.
        QTest::newRow("not finite") << QStringLiteral("inf") << QStringLiteral("Qtd.por Hora: 'inf' não é um valor de ponto flutuante válido");
    }
    void paresPorHoraRecusados()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, mensagem);
        pcptest::TestDb db(QStringLiteral("sqlite"));
        QVERIFY(trilhoCostura(*db));
        previsao(*db, 1, at(20, 7), at(20, 7), 1000, 1000);
        gui::ScopedScript s;
        QPointer<TfoCadPrevProducao> w = new TfoCadPrevProducao(&*db, 1);
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        QVERIFY(w->lista()->Locate(QStringLiteral("Num_Talao"), 1));
        QTest::mouseClick(w->btnAlterar, Qt::LeftButton);
        QCOMPARE(w->paginas->currentWidget(), w->tsLancamentos);
        w->meDataInicio->setDateTime(at(14, 7));
        w->edQtdHora->setText(digitado);
        s->clear();
        QTest::mouseClick(w->btnGravar, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{mensagem});
        QCOMPARE(w->paginas->currentWidget(), w->tsLancamentos);
        QVERIFY(w->edQtdHora->hasFocus());
        QCOMPARE(periodo(*db, 1), QStringLiteral("20 07:00-20 07:00 0"));
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // An outsourced rail: the planner types the end; the forecast is always fixed.
    void trilhoExterno()
    {
        pcptest::TestDb db(QStringLiteral("sqlite"));
        pcptest::PlanningFixture f(*db);
        db->ensureTable(CALENDAR());
        f.branch(1);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("3"));
        db->exec(QStringLiteral("INSERT INTO CLIFOR (Filial, Cod_CliFor, FANTASIA) VALUES (1, 77, 'LOJA A')"));
        db->exec(QStringLiteral("INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao, QtdHora, Externo) VALUES (1, 3, 'ATELIE', 40, ?)"),
                 {db->toStorage(db::FieldKind::Boolean, true)});
        // One shift from 00:00 to 23:00 on the 14th is the whole calendar. The typed end on the
        // 16th lies outside it and is still accepted below, as the end of an outsourced job is not
        // worked out from shifts.
        QVERIFY(GravaLote(*db, {LinhaCalendario{1, 3, QDate(2026, 12, 14), 1, at(14, 0), at(14, 23)}}).ok);
        previsao(*db, 1, at(20, 7), at(20, 7), 100, 100);
        previsao(*db, 2, at(20, 7), at(20, 7), 100, 0);   // fully posted

        gui::ScopedScript s;
        // The window lives on the stack and goes with the function, so the test does not close it:
        // the screen deletes itself on closing, as the other tests show.
        TfoCadPrevProducao w(&*db, 1);
        w.show();
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
        w.cbAbertas->setChecked(false);
        QVERIFY(w.lista()->Locate(QStringLiteral("Num_Talao"), 2));
        QTest::mouseClick(w.btnAlterar, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Item já produzido!")});

        QVERIFY(w.lista()->Locate(QStringLiteral("Num_Talao"), 1));
        QTest::mouseClick(w.btnAlterar, Qt::LeftButton);
        QCOMPARE(w.paginas->currentWidget(), w.tsLancamentos);
        QVERIFY(w.meDataFim->isEnabled());
        QVERIFY(!w.edQtdHora->isEnabled());
        QVERIFY(w.cbFixo->isChecked());
        QVERIFY(!w.cbFixo->isEnabled());
        w.meDataInicio->setDateTime(at(14, 9));
        w.meDataFim->setDateTime(at(16, 18));
        s->clear();
        QTest::mouseClick(w.btnGravar, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{});
        // The typed dates are stored as they are: 100 pairs at 40 an hour would be 2.5 hours, yet
        // the period runs over two days. previsao stored the flag as false, so the true below
        // comes from the save.
        QCOMPARE(periodo(*db, 1), QStringLiteral("14 09:00-16 18:00 40"));
        QVERIFY(db->scalar(QStringLiteral("SELECT Tempo_Fixo FROM PREVPRO2 WHERE Num_Talao = 1")).toBool());
    }
};

QTEST_MAIN(TstSchedulerScreen)
#include "tst_scheduler_screen.moc"
