// The installation talão screens: how each run ends (preview and close, "Desejas Imprimir?",
// the screen that stays) and the printed marks, written only once the user printed, on both
// engines.
#include "talao/TalaoFixture.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "platform/report/telas/Preview.h"
#include "support/TestDb.h"
#include "talao/telas/TelasTalao.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QtTest>

using namespace pcp;
using namespace pcp::talao;
using namespace talaotest;
using pcptest::TestDb;

class TstTelasImpressoes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { pcptest::engineRows(); }
    void init() { pcp::ResetRunState(); }
    void yvoskPergunta_data();
    void yvoskPergunta();
    void soladosMarcas_data();
    void soladosMarcas();
    void soladosJaImpresso();
    void lumitreadsSetorNaoEscolhido();
    void veskMarcas_data();
    void veskMarcas();
    void veskRecusa_data();
    void veskRecusa();
    void ferunMarcas_data();
    void ferunMarcas();
};

void TstTelasImpressoes::yvoskPergunta_data()
{
    QTest::addColumn<bool>("sim");
    QTest::newRow("No: closes unprinted") << false;
    QTest::newRow("Yes: prints") << true;
}

void TstTelasImpressoes::yvoskPergunta()
{
    QFETCH(bool, sim);
    TestDb db(pcptest::globalEngine());
    criaTabelas(*db);
    produto(*db, 100, u"REF-100"_s, u"SAPATO"_s);
    db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, QUANTIDADE) VALUES (1, '0', 100, 20, 1, 100, 24)"_s);
    gui::ScopedScript script;
    script->answer(sim ? gui::MsgButton::Yes : gui::MsgButton::No);
    report::ScopedPreviewCapture cap;
    QPointer<TfoRelTalaoYvosk> t = new TfoRelTalaoYvosk(&*db, 1);
    QCOMPARE(t->Edit2->text(), u"999999"_s);
    QCOMPARE(t->Edit4->text(), u"999"_s);
    t->show();
    t->Button1Click();
    QCOMPARE(script->texts(), QStringList{u"Desejas Imprimir?"_s});
    QCOMPARE(cap.modes.first(), report::PreviewMode::Modal);
    QCOMPARE(cap.modes.size(), sim ? 2 : 1);
    QTRY_VERIFY(t.isNull());
}

void TstTelasImpressoes::soladosMarcas_data()
{
    QTest::addColumn<bool>("imprime");
    QTest::newRow("printed from the preview: marked") << true;
    QTest::newRow("preview closed unprinted: unmarked") << false;
}

// The rows are marked after the user printed the coupons, never before or when the preview
// closes unprinted; the screen stays open for another run.
void TstTelasImpressoes::soladosMarcas()
{
    QFETCH(bool, imprime);
    TestDb db(pcptest::globalEngine());
    criaTabelas(*db);
    db->ensureTables({pcp::data::FILIAL()});
    produto(*db, 100, u"S-1"_s, u"SOLA"_s);
    lote(*db, 7, 1, u"35"_s, 10);
    lote(*db, 7, 2, u"36"_s, 4);
    lote(*db, 7, 3, u"36"_s, 4);   // out of the range
    gui::ScopedScript script;
    report::ScopedPreviewCapture cap;
    cap.userPrints(imprime);
    QPointer<TfoRelTalaoSolados> t = new TfoRelTalaoSolados(&*db, 1);
    t->show();
    t->Edit1->setText(u"7"_s);
    t->Edit3->setText(u"2"_s);
    t->Button1Click();
    QVERIFY(script->shown.isEmpty());
    QCOMPARE(cap.documents.size(), imprime ? 4 : 2);   // the coupons, then the list (each with its print)
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM LOTE2PCP WHERE Impresso = ?"_s, {true}).toInt(), imprime ? 2 : 0);
    QVERIFY(!t.isNull() && t->isVisible());
    delete t;
}

// A range printed before asks; No shows nothing and leaves the marks as they were.
void TstTelasImpressoes::soladosJaImpresso()
{
    TestDb db(pcptest::globalEngine());
    criaTabelas(*db);
    db->ensureTables({pcp::data::FILIAL()});
    produto(*db, 100, u"S-1"_s, u"SOLA"_s);
    lote(*db, 7, 1, u"35"_s, 10);
    lote(*db, 7, 2, u"36"_s, 4);
    db->exec(u"UPDATE LOTE2PCP SET Impresso = ? WHERE Num_Talao = 1"_s, {true});
    gui::ScopedScript script;
    script->answer(gui::MsgButton::No);
    report::ScopedPreviewCapture cap;
    cap.userPrints();
    TfoRelTalaoSolados t(&*db, 1);
    t.show();
    t.Edit1->setText(u"7"_s);
    t.Button1Click();
    QCOMPARE(script->texts(), QStringList{u"Remessa: 7 já impressa. Desejas imprimir novamente?"_s});
    QVERIFY(cap.documents.isEmpty());
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM LOTE2PCP WHERE Impresso = ?"_s, {true}).toInt(), 1);
}

// "Imprimir" with no sector chosen prints every rail's copy, as "00-TODOS".
void TstTelasImpressoes::lumitreadsSetorNaoEscolhido()
{
    TestDb db(pcptest::globalEngine());
    criaTabelas(*db);
    produto(*db, 100, u"REF-100"_s, u"SAPATO"_s);
    trilho(*db, 1, 3, u"CORTE"_s);
    trilho(*db, 1, 140, u"ATELIER"_s);
    lote(*db, 7, 1, u"35"_s, 10);
    gui::ScopedScript script;
    script->answer(gui::MsgButton::No);
    report::ScopedPreviewCapture cap;
    QPointer<TfoRelTalaoLumitreads> t = new TfoRelTalaoLumitreads(&*db, 1);
    t->show();
    QCOMPARE(t->ComboBox1->count(), 3);
    QCOMPARE(t->ComboBox1->itemText(2), u"140-ATELIER"_s);
    QCOMPARE(t->ComboBox1->currentIndex(), -1);
    t->Edit1->setText(u"7"_s);
    t->Button1Click();
    QCOMPARE(cap.documents.size(), 1);
    QCOMPARE(cap.last().pages[0].texts(u"dbSetor"_s), (QStringList{u"CORTE"_s, u"ATELIER"_s}));
    QTRY_VERIFY(t.isNull());
}

void TstTelasImpressoes::veskMarcas_data()
{
    QTest::addColumn<bool>("sim");
    QTest::newRow("printed: marked") << true;
    QTest::newRow("answered No: unmarked") << false;
}

// The order is marked once its talões were printed; answered No, it stays unmarked.
void TstTelasImpressoes::veskMarcas()
{
    QFETCH(bool, sim);
    TestDb db(pcptest::globalEngine());
    criaTabelas(*db);
    produto(*db, 100, u"REF"_s, u"BRINCO"_s);
    db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, DT_EMISSAO) VALUES (1, '0', 300, 20, ?)"_s, {QDate::currentDate()});
    db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, QUANTIDADE) VALUES (1, '0', 300, 20, 1, 100, 25)"_s);
    gui::ScopedScript script;
    script->answer(sim ? gui::MsgButton::Yes : gui::MsgButton::No);
    report::ScopedPreviewCapture cap;
    QPointer<TfoRelTalaoVesk> t = new TfoRelTalaoVesk(&*db, 1);
    t->show();
    QCOMPARE(t->DBGrid1->rowCount(), 1);
    t->Edit3->setText(u"10"_s);
    t->Button1Click();
    QCOMPARE(script->texts(), QStringList{u"Desejas Imprimir?"_s});
    QCOMPARE(cap.documents.first().pages.size() > 0, true);
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM PDCPS WHERE ImprimiuTalao = ?"_s, {true}).toInt(), sim ? 1 : 0);
    QTRY_VERIFY(t.isNull());
}

void TstTelasImpressoes::veskRecusa_data()
{
    QTest::addColumn<QString>("vias");
    QTest::addColumn<bool>("comPedido");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("no via") << u"0"_s << true << u"A quantidade de vias deve ser de pelo menos 1."_s;
    QTest::newRow("no order chosen") << u"2"_s << false << u"Escolha um pedido na lista."_s;
}

void TstTelasImpressoes::veskRecusa()
{
    QFETCH(QString, vias);
    QFETCH(bool, comPedido);
    QFETCH(QString, mensagem);
    TestDb db(pcptest::globalEngine());
    criaTabelas(*db);
    if (comPedido)
        db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, DT_EMISSAO) VALUES (1, '0', 300, 20, ?)"_s, {QDate::currentDate()});
    gui::ScopedScript script;
    report::ScopedPreviewCapture cap;
    TfoRelTalaoVesk t(&*db, 1);
    t.show();
    t.Edit2->setText(vias);
    t.Button1Click();
    QCOMPARE(script->texts(), QStringList{mensagem});
    QVERIFY(cap.documents.isEmpty());
    QVERIFY(t.isVisible());
}

void TstTelasImpressoes::ferunMarcas_data()
{
    QTest::addColumn<bool>("imprime");
    QTest::newRow("printed from the preview: marked") << true;
    QTest::newRow("preview closed unprinted: unmarked") << false;
}

// The programme's orders are marked once printed; the preview stays open with the screen; a
// second run of unmarked orders only finds none.
void TstTelasImpressoes::ferunMarcas()
{
    QFETCH(bool, imprime);
    TestDb db(pcptest::globalEngine());
    criaTabelas(*db);
    db->ensureTables({pcp::data::FILIAL()});
    produto(*db, 100, u"B-1"_s, u"BOLSA"_s);
    db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Progr) VALUES (1, '0', 300, 20, 9)"_s);
    db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Progr) VALUES (2, '0', 300, 20, 9)"_s);
    db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, QUANTIDADE) VALUES (1, '0', 300, 20, 1, 100, 5)"_s);
    gui::ScopedScript script;
    report::ScopedPreviewCapture cap;
    cap.userPrints(imprime);
    TfoRelTalaoFerun t(&*db, 1);
    t.show();
    QVERIFY(t.chkImprimeJaImpressos->isChecked());
    t.Edit1->setText(u"9"_s);
    t.chkImprimeJaImpressos->setChecked(false);
    t.Button1Click();
    QCOMPARE(cap.modes.first(), report::PreviewMode::Detached);
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM PDCPS WHERE ImprimiuTalao = ?"_s, {true}).toInt(), imprime ? 1 : 0);   // not the other branch's
    QVERIFY(t.isVisible());
    t.Button1Click();
    QCOMPARE(script->texts(), imprime ? QStringList{u"Não existem pedidos neste programa ou programa já foi impresso."_s} : QStringList());
}

QTEST_MAIN(TstTelasImpressoes)
#include "tst_telasimpressoes.moc"
