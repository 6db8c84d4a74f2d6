#include "planning/telas/GeraTaloesTolvek.h"
#include "planning/telas/GeraTaloesVariantes.h"
#include "planning/telas/GeraTaloesPorItem.h"
#include <QCheckBox>
#include "planning/PlanningFixture.h"
#include "planning/telas/ProgramaPedidos.h"
#include "platform/db/Query.h"
#include "platform/gui/DBGrid.h"
#include "platform/db/Table.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Snapshot.h"
#include "support/Foco.h"
#include "support/OutroProcesso.h"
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
        w->meParesTalao->setInteger(12);
        w->MaskEdit1->setInteger(10);
        if (!qEnvironmentVariableIsEmpty("PCP_SCREENS_DIR"))
            gui::saveSnapshot(*w, qEnvironmentVariable("PCP_SCREENS_DIR") + QStringLiteral("/TfoGeraTaloesTolvek.png"));
        s->answer(MsgButton::No);
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Confirma Processamento")});
        QVERIFY(w && w->isVisible());   // No keeps the screen and writes nothing
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM LOTE2PCP")).toInt(), 0);

        s->answer(MsgButton::Yes);
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        QTRY_VERIFY(w.isNull());   // a completed run closes and frees the screen
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(DISTINCT Num_Talao) FROM LOTE2PCP")).toInt(), 3);
        QCOMPARE(filial[QStringLiteral("NumLotePcp")].AsInteger(), 53);
    }

    void variantScreens()
    {
        pcptest::TestDb db(QStringLiteral("sqlite"));
        pcptest::PlanningFixture f(*db);
        f.branch(1, 7);
        db::Table filial(*db, QStringLiteral("FILIAL"));
        filial.Open();
        TfoGeraTaloesBolsas bolsas(&filial);
        bolsas.show();
        QCOMPARE(bolsas.objectName(), QStringLiteral("TfoGeraTaloesBolsas"));
        QCOMPARE(bolsas.windowTitle(), QStringLiteral("Gera Talões de Produção"));
        QVERIFY(bolsas.cbExcluir && !bolsas.cbExcluir->isChecked());
        QCOMPARE(bolsas.cbExcluir->text(), QStringLiteral("Excluir Lotes Já Existentes"));
        QApplication::setActiveWindow(&bolsas);
        QVERIFY(QTest::qWaitForWindowActive(&bolsas));
        bolsas.meTalaoIni->setFocus();
        QTest::keyClick(bolsas.meTalaoIni, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(bolsas.cbExcluir));   // between Talão Inicial and OK
        TfoGeraTaloesBrinor brinor(&filial);
        QVERIFY(brinor.cbExcluir == nullptr);
        TfoGeraTaloesVelstrandor vel(&filial);
        QVERIFY(vel.cbExcluir != nullptr);
    }

    void perRowScreens()
    {
        pcptest::TestDb db(QStringLiteral("sqlite"));
        pcptest::PlanningFixture f(*db);
        f.branch(1, 30);
        f.order(1, 20, 7, 1, 100, 5, QStringLiteral("34:1"));
        db->exec(QStringLiteral("UPDATE PDCPI SET Quantid2 = 25"));
        db::Table filial(*db, QStringLiteral("FILIAL"));
        filial.Open();
        gui::ScopedScript s;
        QPointer<TfoGeraTaloesTanquivelos> w = new TfoGeraTaloesTanquivelos(&filial);
        w->show();
        QCOMPARE(w->meTalaoIni->integer(false), std::optional<int>(31));
        QCOMPARE(w->edTrilhos->placeholderText(), QStringLiteral("(1/2/3...)"));
        w->edIni->setText(QStringLiteral("5"));
        w->edFim->setText(QStringLiteral("5"));
        w->meQuantTalao->setInteger(10);
        w->meLimite->setInteger(20);
        w->edTrilhos->setText(QStringLiteral("1"));
        s->answer(MsgButton::Yes);
        w->btnOKClick();
        QTRY_VERIFY(w.isNull());
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM LOTE2PCP")).toInt(), 2);
        QCOMPARE(filial[QStringLiteral("NumLotePcp")].AsInteger(), 32);

        TfoGeraTaloesSolados solados(&filial);
        QCOMPARE(solados.cbExcluir->text(), QStringLiteral("Excluir Talões já Existentes"));
        QVERIFY(solados.meQuantTalao == nullptr && solados.edTrilhos == nullptr);
    }

    // A range that gives no talão says so in one line and the screen stays for another range.
    void geraTaloesSemItens_data()
    {
        QTest::addColumn<bool>("porTamanho");
        QTest::newRow("pairs per talão (168)") << false;
        QTest::newRow("pairs of the size (185)") << true;
    }
    void geraTaloesSemItens()
    {
        QFETCH(bool, porTamanho);
        pcptest::TestDb db(QStringLiteral("sqlite"));
        pcptest::PlanningFixture f(*db);
        f.branch(1, 50);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("1"));
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:10"));
        db::Table filial(*db, QStringLiteral("FILIAL"));
        filial.Open();
        gui::ScopedScript s;
        s->answer(MsgButton::Yes);
        QPointer<TelaGeracaoTaloes> w;
        if (porTamanho) {
            auto* t = new TfoGeraTaloesSolados(&filial);
            t->edIni->setText(QStringLiteral("1"));
            t->edFim->setText(QStringLiteral("1"));
            t->meTalaoIni->setInteger(51);
            w = t;
        } else {
            auto* t = new TfoGeraTaloesTolvek(&filial);
            t->Edit1->setText(QStringLiteral("1"));
            t->Edit2->setText(QStringLiteral("1"));
            t->meParesTalao->setInteger(12);
            t->MaskEdit1->setInteger(10);
            t->meTalaoIni->setInteger(51);
            w = t;
        }
        w->show();
        w->btnOKClick();
        QCOMPARE(s->texts(), (QStringList{QStringLiteral("Confirma Processamento"), QStringLiteral("Nenhum talão gerado nos programas de 1 a 1.")}));
        QVERIFY(w && w->isVisible());
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM LOTE2PCP")).toInt(), 0);
        delete w;
    }

    void geraTaloesRefusesBadInput_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<int>("pares");
        QTest::addColumn<QString>("message");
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
        w->btnOKClick();
        QCOMPARE(s->texts(), QStringList{message});   // no question: nothing is asked or done
        QVERIFY(w->isVisible());
        delete w;
    }

    void programaPedidos()
    {
        pcptest::TestDb db(QStringLiteral("sqlite"));
        pcptest::PlanningFixture f(*db);
        f.branch(1);
        f.header(1, 10, 5, 7);
        f.order(1, 10, 5, 1, 100, 7, QStringLiteral("34:1 35:1"));
        f.order(1, 10, 5, 2, 100, 0, QStringLiteral("36:1"));       // one item without programme
        f.header(1, 11, 6, 3, QStringLiteral("OC-9"));
        f.order(1, 11, 6, 1, 100, 3, QStringLiteral("34:1 35:1 36:1 37:1 38:1"));
        f.header(2, 10, 5, 7);                                       // another branch: never touched
        f.order(2, 10, 5, 1, 100, 0, QStringLiteral("34:1"));

        gui::ScopedScript s;
        QPointer<TfoProgramaPedidos> w = new TfoProgramaPedidos(&*db, 1);
        w->show();
        // the header whose items are not all programmed shows 0; its items keep their numbers
        QCOMPARE(db->scalar(QStringLiteral("SELECT Num_Progr FROM PDCPS WHERE Filial = 1 AND Num_PdCp = 10")).toInt(), 0);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PDCPI WHERE Filial = 1 AND Num_PdCp = 10 AND Num_Progr = 7")).toInt(), 2);
        QCOMPARE(db->scalar(QStringLiteral("SELECT Num_Progr FROM PDCPS WHERE Filial = 2")).toInt(), 7);
        QCOMPARE(w->list()->RecordCount(), 2);
        QCOMPARE(w->list()->FieldByName(QStringLiteral("NUM_PDCP")).AsInteger(), 11);   // on the last row

        // programme 12 for the five items of order 11, the list stays on it
        w->edProgramar->setText(QStringLiteral("12"));
        w->GravaClick();
        QCOMPARE(db->scalar(QStringLiteral("SELECT Num_Progr FROM PDCPS WHERE Filial = 1 AND Num_PdCp = 11")).toInt(), 12);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PDCPI WHERE Filial = 1 AND Num_PdCp = 11 AND Num_Progr = 12")).toInt(), 5);
        QCOMPARE(w->list()->FieldByName(QStringLiteral("NUM_PDCP")).AsInteger(), 11);
        QCOMPARE(w->list()->FieldByName(QStringLiteral("NUM_PROGR")).AsInteger(), 12);
        QCOMPARE(w->edProgramar->text(), QStringLiteral("12"));

        // the search follows the sort column: "Pedido" takes whole numbers
        w->pesquisaForTest(QStringLiteral("10"));
        QCOMPARE(w->list()->FieldByName(QStringLiteral("NUM_PDCP")).AsInteger(), 10);
        w->edPesquisa->setText(QStringLiteral("10"));
        QCOMPARE(pcptest::buscaAoVoltarEAoEntrar(w->edPesquisa), (QStringList{QStringLiteral("10"), QString()}));
        w->pesquisaForTest(QStringLiteral("1x"));
        QCOMPARE(s->texts().last(), QStringLiteral("'1x' não é um valor inteiro válido"));
        w->TitleClick(4);   // "Cliente": no order, the search does nothing
        QCOMPARE(w->nOrdem, 4);
        const int shown = int(s->shown.size());
        w->pesquisaForTest(QStringLiteral("zz"));
        QCOMPARE(int(s->shown.size()), shown);

        // an empty number writes nothing
        w->edProgramar->clear();
        w->GravaClick();
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PDCPI WHERE Num_Progr = 12")).toInt(), 5);
        delete w;
    }

    // The list of orders stays open while another planner's program writes: each programme
    // typed here lands in the header and its items.
    void programaPedidosWhileAnotherProgramWrites_data() { pcptest::engineRows(); }
    void programaPedidosWhileAnotherProgramWrites()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::PlanningFixture f(*db);
        f.branch(1);
        for (int pedido = 1; pedido <= 150; ++pedido) {   // more than the list reads at once
            f.header(1, pedido, 5, 0);
            f.order(1, pedido, 5, 1, 100, 0, QStringLiteral("34:1 35:1"));
        }
        pcptest::OutroProcesso outro(QStringLiteral(PCP_LOCKHOLDER), db);
        QVERIFY(outro.pronto());
        gui::ScopedScript s;
        QPointer<TfoProgramaPedidos> w = new TfoProgramaPedidos(&*db, 1);
        w->show();
        for (int pedido : {10, 20, 30}) {
            w->pesquisaForTest(QString::number(pedido));
            QCOMPARE(w->list()->FieldByName(QStringLiteral("NUM_PDCP")).AsInteger(), pedido);
            QCOMPARE(outro.escreve(QStringLiteral("INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao, QtdHora) VALUES (1, %1, 'OUTRO', 1)").arg(pedido)),
                     QByteArray("done"));
            w->edProgramar->setText(QString::number(pedido + 1000));
            w->GravaClick();
            QCOMPARE(s->texts(), QStringList{});
            QCOMPARE(db->scalar(QStringLiteral("SELECT Num_Progr FROM PDCPS WHERE Filial = 1 AND Num_PdCp = ?"), {pedido}).toInt(), pedido + 1000);
            QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PDCPI WHERE Filial = 1 AND Num_PdCp = ? AND Num_Progr = ?"), {pedido, pedido + 1000})
                         .toInt(), 2);
        }
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM TRILHO")).toInt(), 3);
        delete w;
    }

    void programaPedidosSkipsHeldItem()
    {
        pcptest::TestDb db(QStringLiteral("sqlite"));
        pcptest::PlanningFixture f(*db);
        f.branch(1);
        f.header(1, 11, 6, 3);
        f.order(1, 11, 6, 1, 100, 3, QStringLiteral("34:1 35:1 36:1"));
        auto other = db.another();
        for (const auto& t : pcp::data::sharedTables()) other->declare(t);
        db::Table held(*other, QStringLiteral("PDCPI"));
        held.Open();
        held.Next();
        held.Edit();   // another user holds the second item

        gui::ScopedScript s;
        QPointer<TfoProgramaPedidos> w = new TfoProgramaPedidos(&*db, 1);
        w->show();
        w->edProgramar->setText(QStringLiteral("9"));
        s->answer(MsgButton::Cancel);   // give up that item
        w->GravaClick();
        QCOMPARE(s->shown.size(), 1);
        QCOMPARE(s->shown[0].caption, QStringLiteral("Registro bloqueado"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PDCPI WHERE Num_Progr = 9")).toInt(), 2);
        QCOMPARE(db->scalar(QStringLiteral("SELECT Num_Progr FROM PDCPS")).toInt(), 9);
        delete w;
    }
};

QTEST_MAIN(TstPlanningScreens)
#include "tst_planning_screens.moc"
