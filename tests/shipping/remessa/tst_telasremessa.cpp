// The two remessa screens: their boxes, "Gerar Arquivo Texto" shown on installation 168 only, a
// range that is not a whole number stopping the run before anything is read, the graphic report
// previewed or, on 168 with the box ticked, the listing printed; the screen closes after a run.
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "platform/report/telas/Preview.h"
#include "platform/text/Convert.h"
#include "printing/TextCapture.h"
#include "printing/TipoImpr.h"
#include "shipping/telas/TelasRemessa.h"
#include "support/TaloesNoBanco.h"
#include "support/TestDb.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QtTest>

using namespace pcp;
using namespace pcp::shipping;
using namespace pcptest::taloes;

namespace {

TelaRemessa* criaTela(bool modelo2, db::Database* db)
{
    if (modelo2) return new TfoRelRemessa2(db, 1);
    return new TfoRelRemessa(db, 1);
}

void remessa(db::Database& db)
{
    criaTabelas(db);
    produto(db, 100, u"REF-100"_s, u"SAPATO"_s, u"AZUL"_s);
    produto(db, 501, u"C1"_s, u"NAPA AZUL"_s);
    aplica(db, 1, u"CABEDAL"_s);
    ficha(db, 100, u""_s, 1, 501, 1);
    lote(db, 7, 1, u"35"_s, 6);
    lote(db, 7, 2, u"36"_s, 4);
}

} // namespace

class TstTelasRemessa : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { pcptest::engineRows(); }
    void init() { ResetRunState(); }
    void caixas_data();
    void caixas();
    void faixaNaoInteira_data();
    void faixaNaoInteira();
    void relatorioEFecha_data();
    void relatorioEFecha();
    void impressoraCancelada();
};

void TstTelasRemessa::caixas_data()
{
    QTest::addColumn<bool>("modelo2");
    QTest::addColumn<int>("instalacao");
    QTest::addColumn<bool>("texto");
    QTest::newRow("model 1 at 168") << false << 168 << true;
    QTest::newRow("model 2 at 168") << true << 168 << true;
    QTest::newRow("model 1 at 409") << false << 409 << false;
    QTest::newRow("model 2 at 0") << true << 0 << false;
}

void TstTelasRemessa::caixas()
{
    QFETCH(bool, modelo2);
    QFETCH(int, instalacao);
    QFETCH(bool, texto);
    Run().nFatModNf = instalacao;
    std::unique_ptr<TelaRemessa> t(criaTela(modelo2, nullptr));
    t->show();
    QCOMPARE(t->windowTitle(), u"Relatório de Remessas"_s);
    QCOMPARE(t->CheckBox2->isVisible(), texto);
    QCOMPARE(t->Edit1->text(), u"0"_s);
    QCOMPARE(t->Edit6->text(), u"999999"_s);
    QCOMPARE(t->Edit2->text(), u"0"_s);
    QCOMPARE(t->Edit3->text(), u"999999"_s);
    QCOMPARE(t->Edit7 != nullptr, modelo2);
    QCOMPARE(t->Edit8 != nullptr, modelo2);
    QVERIFY(!t->CheckBox1->isChecked());
}

void TstTelasRemessa::faixaNaoInteira_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("first programme") << u"Edit1"_s << u"7a"_s;
    QTest::newRow("last programme") << u"Edit6"_s << u""_s;
    QTest::newRow("last talão") << u"Edit3"_s << u"1.5"_s;
}

void TstTelasRemessa::faixaNaoInteira()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    pcptest::TestDb db(pcptest::globalEngine());
    remessa(*db);
    gui::ScopedScript script;
    report::ScopedPreviewCapture cap;
    QPointer<TelaRemessa> t = criaTela(false, &*db);
    t->show();
    t->findChild<QLineEdit*>(campo)->setText(texto);
    t->Button1Click();
    QCOMPARE(script->texts(), QStringList{invalidIntegerText(texto.trimmed())});
    QVERIFY(cap.documents.isEmpty());
    QVERIFY(t->isVisible());
    delete t;
}

void TstTelasRemessa::relatorioEFecha_data()
{
    QTest::addColumn<int>("instalacao");
    QTest::addColumn<bool>("marcado");
    QTest::addColumn<bool>("listagem");
    QTest::newRow("168, listing asked") << 168 << true << true;
    QTest::newRow("168, graphic") << 168 << false << false;
    // the box is not shown elsewhere: ticked or not, the graphic report
    QTest::newRow("409, box ticked") << 409 << true << false;
}

void TstTelasRemessa::relatorioEFecha()
{
    QFETCH(int, instalacao);
    QFETCH(bool, marcado);
    QFETCH(bool, listagem);
    pcptest::TestDb db(pcptest::globalEngine());
    remessa(*db);
    Run().nFatModNf = instalacao;
    Run().cNomeFilial = u"FILIAL UM"_s;
    gui::ScopedScript script;
    report::ScopedPreviewCapture prev;
    CapturaRelatorio cap;
    QPointer<TelaRemessa> t = criaTela(false, &*db);
    t->show();
    t->Edit4->setText(u"Cabedal"_s);
    t->CheckBox2->setChecked(marcado);
    t->Button1Click();
    QVERIFY(script->texts().isEmpty());
    if (listagem) {
        QVERIFY(prev.documents.isEmpty());
        const QList<QStringList> p = cap.paginas();
        QCOMPARE(p.size(), 1);
        QVERIFY(p[0].value(0).startsWith(u"REMESSA  TALAO    MODELO     Cabedal"_s));
        QVERIFY(p[0].value(1).startsWith(u"7        1        REF-100    NAPA AZUL"_s));
        QVERIFY(p[0].value(2).startsWith(u"7        2        REF-100    NAPA AZUL"_s));
    } else {
        QVERIFY(cap.trabalhos.isEmpty());
        QCOMPARE(prev.documents.size(), 1);
        QCOMPARE(prev.last().pages[0].texts(u"QRDBMaterial2"_s), (QStringList{u"NAPA AZUL"_s, u"NAPA AZUL"_s}));
        QCOMPARE(prev.last().pages[0].texts(u"lbFilial"_s), QStringList{u"FILIAL UM"_s});
    }
    QTRY_VERIFY(t.isNull());
}

// On 168 with the listing asked, "Grafico" chosen and its printer dialog cancelled: no job, no
// preview, no message, and the screen stays for another try.
void TstTelasRemessa::impressoraCancelada()
{
    pcptest::TestDb db(pcptest::globalEngine());
    remessa(*db);
    Run().nFatModNf = 168;
    gui::ScopedScript script;
    report::ScopedPreviewCapture prev;
    CapturaRelatorio cap;
    Hooks().dialogoImpressao = [](TfoTipoImpr& d) {
        d.rbGrafico->click();
        d.confirma();
    };
    Hooks().dialogoImpressoraGrafica = [](QString&) { return false; };
    QPointer<TelaRemessa> t = criaTela(false, &*db);
    t->show();
    t->CheckBox2->setChecked(true);
    t->Button1Click();
    QVERIFY(script->texts().isEmpty());
    QVERIFY(cap.trabalhos.isEmpty());
    QVERIFY(prev.documents.isEmpty());
    QVERIFY(!t.isNull());
    QVERIFY(t->isVisible());
    delete t;
}

QTEST_MAIN(TstTelasRemessa)
#include "tst_telasremessa.moc"
