// The talão print screens: the range form, its checks, the run to the preview and the end of
// the run, on both engines.
#include "talao/TalaoFixture.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "platform/report/telas/Preview.h"
#include "platform/text/Convert.h"
#include "platform/report/Report.h"
#include "support/TestDb.h"
#include "talao/telas/TelasTalao.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace pcp;
using namespace pcp::talao;
using namespace talaotest;
using pcptest::TestDb;

class TstTelasTalao : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { pcptest::engineRows(); }
    void init() { pcp::ResetRunState(); }
    void tolvekFormulario();
    void tolvekFaixaNaoInteira_data();
    void tolvekFaixaNaoInteira();
    void tolvekPreviewEFecha();
    void tolvekAvisaTamanhosSemColuna();
    void semTaloesFicaAberta_data();
    void semTaloesFicaAberta();
    void fimDaEmissao_data();
    void fimDaEmissao();
    void remessaListaDeSetoresInvalida();
    void porPedidoNumeroNaoInteiro();
    void remessaDicaDosSetores();
    void previewImprimeNaImpressoraDaAplicacao();
    void previewPaginaInteira();
    void ordemDoTab_data();
    void ordemDoTab();
};

namespace {

// Talões 1 and 2 of programme 7, product 100 with a sheet and rails.
void talaoSimples(db::Database& db)
{
    criaTabelas(db);
    produto(db, 100, u"REF-100"_s, u"SAPATO"_s);
    db.exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA, Trilhos) VALUES (1, 100, '', '1')"_s);
    trilho(db, 1, 1, u"CORTE"_s);
    lote(db, 7, 1, u"35"_s, 6);
    lote(db, 7, 2, u"36"_s, 4);
}

TelaTalao* criaTela(const QString& classe, db::Database* db)
{
    if (classe == u"TfoRelTalaoVelstrandor"_s) return new TfoRelTalaoVelstrandor(db, 1);
    if (classe == u"TfoRelTalaoBolsas"_s) return new TfoRelTalaoBolsas(db, 1);
    if (classe == u"TfoRelTalaoPorPedido"_s) return new TfoRelTalaoPorPedido(db, 1);
    if (classe == u"TfoRelRemessaPorSetor"_s) return new TfoRelRemessaPorSetor(db, 1);
    if (classe == u"TfoRelTalaoDVMorvenk"_s) return new TfoRelTalaoDVMorvenk(db, 1);
    if (classe == u"TfoRelTalaoLumitreads"_s) return new TfoRelTalaoLumitreads(db, 1);
    if (classe == u"TfoRelTalaoFerun"_s) return new TfoRelTalaoFerun(db, 1);
    if (classe == u"TfoRelTalaoYvosk"_s) return new TfoRelTalaoYvosk(db, 1);
    if (classe == u"TfoRelTalaoVesk"_s) return new TfoRelTalaoVesk(db, 1);
    return new TfoRelTalaoTolvek(db, 1);
}

} // namespace

// More sizes than columns: the message names the talões before the preview.
void TstTelasTalao::tolvekAvisaTamanhosSemColuna()
{
    TestDb db(pcptest::globalEngine());
    criaTabelas(*db);
    for (int i = 0; i < 14; ++i) lote(*db, 7, 5, QString::number(30 + i), 1);
    gui::ScopedScript script;
    report::ScopedPreviewCapture cap;
    QPointer<TfoRelTalaoTolvek> t = new TfoRelTalaoTolvek(&*db, 1);
    t->show();
    t->Edit1->setText(u"7"_s);
    t->Button1Click();
    QCOMPARE(script->texts(),
             QStringList{u"O talão tem 13 colunas de tamanho: os tamanhos 43 não têm coluna nos talões 5; seus pares contam no total."_s});
    QCOMPARE(cap.last().pages[0].texts(u"QRExprTotal"_s), QStringList{u"14"_s});
    QTRY_VERIFY(t.isNull());
}

void TstTelasTalao::semTaloesFicaAberta_data()
{
    QTest::addColumn<QString>("classe");
    QTest::newRow("225/409") << u"TfoRelTalaoVelstrandor"_s;
    QTest::newRow("bags") << u"TfoRelTalaoBolsas"_s;
}

// An empty range: "Não existem talões neste programa.", nothing previewed, the screen open.
void TstTelasTalao::semTaloesFicaAberta()
{
    QFETCH(QString, classe);
    TestDb db(pcptest::globalEngine());
    talaoSimples(*db);
    gui::ScopedScript script;
    report::ScopedPreviewCapture cap;
    QPointer<TelaTalao> t = criaTela(classe, &*db);
    t->show();
    t->Edit1->setText(u"8"_s);
    t->Button1Click();
    QCOMPARE(script->texts(), QStringList{u"Não existem talões neste programa."_s});
    QVERIFY(cap.documents.isEmpty());
    QVERIFY(t->isVisible());
    QCOMPARE(t->Edit1->text(), u"8"_s);
    delete t;
}

void TstTelasTalao::fimDaEmissao_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("paginaInteira");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("168") << u"TfoRelTalaoTolvek"_s << int(report::PreviewMode::Modal) << false << u"Impressão de Talões"_s;
    QTest::newRow("225/409: left open") << u"TfoRelTalaoVelstrandor"_s << int(report::PreviewMode::Detached) << false << u"Impressão de Talões"_s;
    QTest::newRow("bags") << u"TfoRelTalaoBolsas"_s << int(report::PreviewMode::Modal) << false << u"Impressão de Talões"_s;
    QTest::newRow("per order") << u"TfoRelTalaoPorPedido"_s << int(report::PreviewMode::Modal) << false << u"Impressão de Talões por Pedido"_s;
    QTest::newRow("remessa by sector: whole page") << u"TfoRelRemessaPorSetor"_s << int(report::PreviewMode::Modal) << true
                                                   << u"Relatório de Remessas"_s;
}

// Each print's end of a run: its preview, then the screen closes.
void TstTelasTalao::fimDaEmissao()
{
    QFETCH(QString, classe);
    QFETCH(int, modo);
    QFETCH(bool, paginaInteira);
    QFETCH(QString, titulo);
    TestDb db(pcptest::globalEngine());
    talaoSimples(*db);
    gui::ScopedScript script;
    report::ScopedPreviewCapture cap;
    QPointer<TelaTalao> t = criaTela(classe, &*db);
    QCOMPARE(t->windowTitle(), titulo);
    t->show();
    t->Edit1->setText(u"7"_s);
    t->Button1Click();
    QCOMPARE(cap.modes, QList<report::PreviewMode>{report::PreviewMode(modo)});
    QCOMPARE(cap.last().previewWholePage, paginaInteira);
    QVERIFY(script->shown.isEmpty());
    QTRY_VERIFY(t.isNull());
}

void TstTelasTalao::remessaListaDeSetoresInvalida()
{
    TestDb db(pcptest::globalEngine());
    talaoSimples(*db);
    gui::ScopedScript script;
    report::ScopedPreviewCapture cap;
    QPointer<TfoRelRemessaPorSetor> t = new TfoRelRemessaPorSetor(&*db, 1);
    t->show();
    t->Edit1->setText(u"7"_s);
    t->Edit4->setText(u"1//2"_s);
    t->Button1Click();
    QCOMPARE(script->texts(), QStringList{invalidIntegerText(QString())});
    QVERIFY(cap.documents.isEmpty());
    QVERIFY(t->isVisible());
    delete t;
}

// A customer order number that is not a whole number: the run says which order, nothing is
// previewed and the screen stays open.
void TstTelasTalao::porPedidoNumeroNaoInteiro()
{
    TestDb db(pcptest::globalEngine());
    talaoSimples(*db);
    db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, ORDCOMPCLI, Num_Progr) VALUES (1, '0', 300, 20, 'OC-1001', 7)"_s);
    db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Item, Cod_Reduz, TAMANHO, QUANTIDADE, Num_Progr) "
             "VALUES (1, '0', 300, 20, 1, 100, '35', 6, 7)"_s);
    gui::ScopedScript script;
    report::ScopedPreviewCapture cap;
    QPointer<TelaTalao> t = criaTela(u"TfoRelTalaoPorPedido"_s, &*db);
    t->show();
    t->Edit1->setText(u"7"_s);
    t->Button1Click();
    QCOMPARE(script->texts(), QStringList{u"O pedido 300 tem o pedido do cliente \"OC-1001\", que não é um número inteiro. Nada foi impresso."_s});
    QVERIFY(cap.documents.isEmpty());
    QVERIFY(t->isVisible());
    delete t;
}

// The sector hint stands beside its field and stays there while the user types.
void TstTelasTalao::remessaDicaDosSetores()
{
    TestDb db(pcptest::globalEngine());
    TfoRelRemessaPorSetor t(&*db, 1);
    t.show();
    QVERIFY(QTest::qWaitForWindowExposed(&t));
    auto* dica = t.findChild<QLabel*>(u"lbDicaSetores"_s);
    QVERIFY(dica);
    QCOMPARE(dica->text(), u"(1/2/5...)"_s);
    t.Edit4->setText(u"1/2"_s);
    QVERIFY(dica->isVisible());
    QVERIFY(dica->geometry().left() >= t.Edit4->geometry().right());
    QVERIFY(qAbs(dica->geometry().center().y() - t.Edit4->geometry().center().y()) <= t.Edit4->height() / 2);
}

void TstTelasTalao::tolvekFormulario()
{
    TestDb db(pcptest::globalEngine());
    TfoRelTalaoTolvek t(&*db, 1);
    QCOMPARE(t.windowTitle(), u"Impressão de Talões"_s);
    QCOMPARE(t.Edit1->text(), u"0"_s);
    QCOMPARE(t.Edit2->text(), u"0"_s);
    QCOMPARE(t.Edit3->text(), u"999999"_s);
    QCOMPARE(t.Edit4->text(), QString());
    QCOMPARE(t.Button1->text(), u"Imprimir"_s);
    QCOMPARE(t.Button2->text(), u"Fechar"_s);
}

void TstTelasTalao::tolvekFaixaNaoInteira_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("programme") << u"Edit1"_s << u"7a"_s;
    QTest::newRow("first talão") << u"Edit2"_s << u""_s;
    QTest::newRow("last talão") << u"Edit3"_s << u"1.5"_s;
}

// A range field that is not a whole number: the platform's message, nothing read or shown.
void TstTelasTalao::tolvekFaixaNaoInteira()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    TestDb db(pcptest::globalEngine());
    criaTabelas(*db);
    gui::ScopedScript script;
    report::ScopedPreviewCapture cap;
    QPointer<TfoRelTalaoTolvek> t = new TfoRelTalaoTolvek(&*db, 1);
    t->show();
    t->findChild<QLineEdit*>(campo)->setText(texto);
    t->Button1Click();
    QCOMPARE(script->shown.size(), 1);
    QCOMPARE(script->texts().first(), invalidIntegerText(texto.trimmed()));
    QVERIFY(cap.documents.isEmpty());
    QVERIFY(t->isVisible());
    delete t;
}

void TstTelasTalao::tolvekPreviewEFecha()
{
    TestDb db(pcptest::globalEngine());
    criaTabelas(*db);
    produto(*db, 100, u"REF-100"_s, u"SAPATO"_s);
    lote(*db, 7, 1, u"35"_s, 6);
    lote(*db, 7, 2, u"36"_s, 4);
    gui::ScopedScript script;
    report::ScopedPreviewCapture cap;
    QPointer<TfoRelTalaoTolvek> t = new TfoRelTalaoTolvek(&*db, 1);
    t->show();
    t->Edit1->setText(u"7"_s);
    t->Edit4->setText(u"PESPONTO"_s);
    t->Button1Click();
    QCOMPARE(cap.modes, QList<report::PreviewMode>{report::PreviewMode::Modal});
    QCOMPARE(cap.last().pages[0].texts(u"QRDBNum_Talao"_s), (QStringList{u"1"_s, u"2"_s}));
    QCOMPARE(cap.last().pages[0].texts(u"lbSetor"_s), QStringList(2, u"PESPONTO"_s));
    QVERIFY(script->shown.isEmpty());
    QTRY_VERIFY(t.isNull());   // the screen closed after the preview
}

// "Imprimir" of a preview goes to the printer chosen in the application, not the system's default.
void TstTelasTalao::previewImprimeNaImpressoraDaAplicacao()
{
    report::setApplicationPrinter([] { return u"Laser do PCP"_s; });
    report::PreviewWindow w(report::Document{});
    QCOMPARE(w.printerName(), u"Laser do PCP"_s);
    w.setPrinterName(u"Outra"_s);
    QCOMPARE(w.printerName(), u"Outra"_s);
    report::setApplicationPrinter({});
    QCOMPARE(report::PreviewWindow(report::Document{}).printerName(), QString());
}

// A document that asks for it opens zoomed so that the whole page shows; others at 100%.
void TstTelasTalao::previewPaginaInteira()
{
    report::Document doc;
    doc.format.paper = report::Paper::Letter;
    doc.pages << report::Page{1, {}};
    doc.previewWholePage = true;
    report::PreviewWindow w(doc);
    w.resize(800, 600);
    w.show();
    QTRY_VERIFY(w.zoom() < 0.9);
    const double dpmm = w.logicalDpiY() / 25.4;
    QVERIFY(279.4 * dpmm * w.zoom() <= w.height());
    doc.previewWholePage = false;
    report::PreviewWindow normal(doc);
    normal.resize(800, 600);
    normal.show();
    QTest::qWait(50);
    QCOMPARE(normal.zoom(), 1.0);
}

void TstTelasTalao::ordemDoTab_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QStringList>("ordem");
    const QStringList faixa{u"Edit1"_s, u"Edit2"_s, u"Edit3"_s};
    const QStringList botoes{u"Button1"_s, u"Button2"_s};
    QTest::newRow("per order: the buttons first") << u"TfoRelTalaoPorPedido"_s << botoes + faixa;
    QTest::newRow("168") << u"TfoRelTalaoTolvek"_s << faixa + QStringList{u"Edit4"_s} + botoes;
    QTest::newRow("225/409") << u"TfoRelTalaoVelstrandor"_s << faixa + botoes;
    QTest::newRow("remessa by sector") << u"TfoRelRemessaPorSetor"_s << faixa + QStringList{u"Edit4"_s} + botoes;
    QTest::newRow("209: copies") << u"TfoRelTalaoDVMorvenk"_s << faixa + QStringList{u"Edit4"_s} + botoes;
    QTest::newRow("187: last item") << u"TfoRelTalaoYvosk"_s << faixa + QStringList{u"Edit4"_s} + botoes;
    QTest::newRow("196: sector list") << u"TfoRelTalaoLumitreads"_s << faixa + QStringList{u"ComboBox1"_s} + botoes;
    QTest::newRow("204: one field and a box") << u"TfoRelTalaoFerun"_s << QStringList{u"Edit1"_s, u"chkImprimeJaImpressos"_s} + botoes;
    QTest::newRow("198/307: list, date, items, vias, most pairs")
        << u"TfoRelTalaoVesk"_s << QStringList{u"DBGrid1"_s, u"MaskEdit1"_s, u"Edit1"_s, u"Edit4"_s, u"Edit2"_s, u"Edit3"_s} + botoes;
}

// The tab order from the window's start: the fields in the order shown, then "Imprimir", then
// "Fechar" (the buttons first where the screen has them so); Tab and Shift+Tab walk it.
void TstTelasTalao::ordemDoTab()
{
    QFETCH(QString, classe);
    QFETCH(QStringList, ordem);
    TestDb db(pcptest::globalEngine());
    criaTabelas(*db);
    std::unique_ptr<TelaTalao> t(criaTela(classe, &*db));
    t->setAttribute(Qt::WA_DeleteOnClose, false);
    t->show();
    t->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(t.get()));
    // the chain from the window's start; a screen whose buttons come first starts with them, the
    // others walk the same circle from their first field
    QStringList cadeia;
    for (QWidget* w = t->nextInFocusChain(); w != t.get(); w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(t.get()) && w->isEnabled() && !w->objectName().isEmpty()) cadeia << w->objectName();
    if (ordem.first() != u"Button1"_s && cadeia.contains(ordem.first()))
        cadeia = cadeia.mid(cadeia.indexOf(ordem.first())) + cadeia.mid(0, cadeia.indexOf(ordem.first()));
    QCOMPARE(cadeia.mid(0, ordem.size()), ordem);
    // the fields stand one under the other in that order, the buttons under them
    QWidget* acima = nullptr;
    for (const QString& nome : ordem) {
        auto* w = t->findChild<QWidget*>(nome);
        if (qobject_cast<QPushButton*>(w)) break;
        if (acima) QVERIFY2(w->mapTo(t.get(), QPoint()).y() > acima->mapTo(t.get(), QPoint()).y(), qPrintable(nome));
        acima = w;
    }
    // Tab walks it (a grid keeps Tab for its cells: the walk starts after it)
    if (ordem.first() == u"DBGrid1"_s) ordem.removeFirst();
    t->findChild<QWidget*>(ordem.first())->setFocus();
    QStringList vista{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < ordem.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        vista << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(vista, ordem);
    // and Shift+Tab back the same way
    QStringList volta{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < ordem.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        volta.prepend(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(volta, ordem);
    QCOMPARE(t->Button1->text(), u"Imprimir"_s);
    QCOMPARE(t->Button2->text(), u"Fechar"_s);
}

QTEST_MAIN(TstTelasTalao)
#include "tst_telastalao.moc"
