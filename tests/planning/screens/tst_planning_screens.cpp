/*
 * Runs the talão generation screen on a SQLite test database, from its fields to the rows it
 * writes. The screen works on an open branch table that the test passes in, so that table has to
 * outlive the window, and its record shows the new counter without being opened again. One test
 * goes through the question and a completed run; the other feeds single faults that must be
 * refused before the question comes up.
 */
#include "planning/GeraTaloesTolvek.h"
#include "planning/PlanningFixture.h"
#include "platform/db/Table.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "support/TestDb.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace pcp;
using namespace pcp::planning;
using pcp::gui::MsgButton;

class TstPlanningScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void geraTaloes()
    {
        pcptest::TestDb db(QStringLiteral("sqlite"));
        pcptest::PlanningFixture f(*db);
        f.branch(1, 50);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("1/2"));
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:10 35:10 36:10"));
        db::Table filial(*db, QStringLiteral("FILIAL"));
        filial.Open();

        gui::ScopedScript s;
        QPointer<TfoGeraTaloesTolvek> w = new TfoGeraTaloesTolvek(&filial);
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Gera Talões de Produção"));
        QCOMPARE(w->meTalaoIni->integer(false), std::optional<int>(51));   // the branch's last talão + 1
        QCOMPARE(QApplication::focusWidget(), w->Edit1);
        QTest::keyClick(w->Edit1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->Edit2);   // Enter moves on

        w->Edit1->setText(QStringLiteral("5"));
        w->Edit2->setText(QStringLiteral("5"));
        // 30 pairs at 12 a talão make three talões, so the numbers run from 51 to 53.
        w->meParesTalao->setInteger(12);
        w->MaskEdit1->setInteger(10);
        s->answer(MsgButton::No);
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Confirma Processamento")});
        // The pointer is checked as well because the screen frees itself after a completed run,
        // and the same window must serve for the second click.
        QVERIFY(w && w->isVisible());   // No keeps the screen and writes nothing
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM LOTE2PCP")).toInt(), 0);

        s->answer(MsgButton::Yes);
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        QTRY_VERIFY(w.isNull());   // a completed run closes and frees the screen
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(DISTINCT Num_Talao) FROM LOTE2PCP")).toInt(), 3);
        QCOMPARE(filial[QStringLiteral("NumLotePcp")].AsInteger(), 53);
    }

    void geraTaloesRefusesBadInput_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<int>("pares");
        QTest::addColumn<QString>("message");
        // Each row has a single fault, with valid values in the other columns, so the message can
        // come from one check alone.
        QTest::newRow("programme not a number") << "x" << "5" << 12 << "'x' não é um valor inteiro válido";
        QTest::newRow("programme empty") << "" << "5" << 12 << "'' não é um valor inteiro válido";
        QTest::newRow("zero pairs") << "5" << "5" << 0 << "Pares p/ Talão deve ser maior que zero.";
    }
    void geraTaloesRefusesBadInput()
    {
        QFETCH(QString, ini);
        QFETCH(QString, fim);
        QFETCH(int, pares);
        QFETCH(QString, message);
        pcptest::TestDb db(QStringLiteral("sqlite"));
        pcptest::PlanningFixture f(*db);
        f.branch(1, 50);
        db::Table filial(*db, QStringLiteral("FILIAL"));
        filial.Open();
        gui::ScopedScript s;
        QPointer<TfoGeraTaloesTolvek> w = new TfoGeraTaloesTolvek(&filial);
        w->show();
        w->Edit1->setText(ini);
        w->Edit2->setText(fim);
        w->meParesTalao->setInteger(pares);
        w->MaskEdit1->setInteger(10);
        // Calls the handler directly, so this test needs no active window or mouse event.
        w->btnOKClick();
        QCOMPARE(s->texts(), QStringList{message});   // no question: nothing is asked or done
        QVERIFY(w->isVisible());
        // A refused run leaves the window open and nothing else frees it; it goes before the
        // branch table it points to.
        delete w;
    }
};

QTEST_MAIN(TstPlanningScreens)
#include "tst_planning_screens.moc"
