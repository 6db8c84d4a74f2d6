// The main menu bar: its items, the choice of screen by installation code, and how items open.
#include "app/MenuFilial.h"
#include "app/MenuPcp.h"
#include "app/ScreenRegistry.h"
#include "core/RunState.h"
#include "data/Alias.h"
#include "data/Tabelas.h"
#include "platform/db/Table.h"
#include "platform/gui/Form.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "support/TestDb.h"
#include "techsheet/telas/CadFichaProducao.h"
#include <QAction>
#include <QMenuBar>
#include <QTabWidget>
#include <QtTest>

using namespace pcp::app;
using namespace Qt::StringLiterals;

namespace {
// A stand-in screen that frees itself on close, as most screens do.
class FakeScreen : public pcp::gui::Form {
public:
    FakeScreen() { setCloseAction(pcp::gui::CloseAction::Free); ++created; }
    static inline int created = 0;
};
class FakeProduto : public pcp::gui::Form {
public:
    FakeProduto()
    {
        setCloseAction(pcp::gui::CloseAction::Free);
        tabs = new QTabWidget(this);
        for (const char* t : {"Lista", "Principal", "Secundário", "Estatísticos", "Lista de Preço", "Região Fiscal",
                              "Tamanho", "Preços", "Observações"})
            tabs->addTab(new QWidget, QString::fromUtf8(t));
        tabs->setTabVisible(0, false);
        tabs->setCurrentIndex(2);
    }
    QTabWidget* tabs;
};
} // namespace

class TestMenuPcp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void everyItemOfTheBar();
    void dispatchByInstallationCode_data();
    void dispatchByInstallationCode();
    void itemsShownByCode_data();
    void itemsShownByCode();
    void unbuiltScreensAreDisabled();
    void anItemOpensItsScreenOnce();
    void codeWithoutScreenDoesNothing();
    void productsOpenOnTheList();
    void sairAndEncerrar();
    void endsOfTheProgramCancelOpenEdits_data();
    void endsOfTheProgramCancelOpenEdits();
    void screensOpenClearOfTheBar_data();
    void screensOpenClearOfTheBar();
};

void TestMenuPcp::init()
{
    pcp::ResetRunState();
    FakeScreen::created = 0;
}

void TestMenuPcp::cleanup()
{
    for (const QString& c : ScreenRegistry::classNames()) ScreenRegistry::remove(c);
    pcp::gui::Screens::destroyAll();
    // a menu bar shown loads the parameters through the alias: its connection goes before the end
    pcp::data::Alias::Quarvo().close();
}

void TestMenuPcp::everyItemOfTheBar()
{
    TMenuPcp menu;
    QStringList tops;
    for (QAction* a : menu.menuBar()->actions()) tops << a->text();
    QCOMPARE(tops, (QStringList{u"Cadastros"_s, u"Movimento"_s, u"Consulta"_s, u"Relatórios"_s, u"Utilitários"_s,
                                u"Encerrar"_s}));
    auto captions = [&](int i) {
        QStringList l;
        for (QAction* a : menu.menuBar()->actions()[i]->menu()->actions())
            if (!a->isSeparator()) l << a->text();
        return l;
    };
    QCOMPARE(captions(0), (QStringList{u"Aplicações"_s, u"Calendário"_s, u"Clientes / Fornecedores"_s, u"Cores"_s,
                                       u"Ficha de Produção"_s, u"Ficha Técnica"_s, u"Grade"_s,
                                       u"Grupos de Aplicações"_s, u"Produtos"_s, u"Trilhos"_s, u"Sair"_s}));
    QCOMPARE(captions(1).size(), 6);
    QVERIFY(captions(2).isEmpty());
    QCOMPARE(captions(3).size(), 22);
    QCOMPARE(captions(4).size(), 8);
    QCOMPARE(menu.windowTitle(), u"Planejamento e Controle da Produção"_s);
}

void TestMenuPcp::dispatchByInstallationCode_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("screen");
    auto row = [](const char* item, int code, const char* screen) {
        QTest::addRow("%s %d", item, code) << QString::fromUtf8(item) << code << QString::fromUtf8(screen);
    };
    const char* t = "miRelTalao";
    row(t, 75, "TfoRelTalaoTanquivelos");
    row(t, 130, "TfoRelTalaoPelquin2");
    row(t, 168, "TfoRelTalaoTolvek");
    row(t, 196, "TfoRelTalaoLumitreads");
    row(t, 209, "TfoRelTalaoDVMorvenk");
    for (int c : {184, 192, 203, 301}) row(t, c, "TfoRelTalaoBolsas");
    row(t, 185, "TfoRelTalaoSolados");
    row(t, 187, "TfoRelTalaoYvosk");
    for (int c : {198, 307}) row(t, c, "TfoRelTalaoVesk");
    row(t, 204, "TfoRelTalaoFerun");
    for (int c : {225, 409}) row(t, c, "TfoRelTalaoVelstrandor");
    row(t, 255, "TfoRelTalaoBrinor");
    row(t, 1, "");
    const char* g = "miMovGerarTaloes";
    row(g, 75, "TfoGeraTaloesTanquivelos");
    row(g, 130, "TfoGeraTaloesPelquin");
    for (int c : {168, 196, 209}) row(g, c, "TfoGeraTaloesTolvek");
    for (int c : {184, 192, 203, 301}) row(g, c, "TfoGeraTaloesBolsas");
    row(g, 185, "TfoGeraTaloesSolados");
    for (int c : {187, 198, 307, 204, 0}) row(g, c, "");
    for (int c : {225, 409}) row(g, c, "TfoGeraTaloesVelstrandor");
    row(g, 255, "TfoGeraTaloesBrinor");
    const char* k = "miRelConsumoGeral";
    row(k, 75, "TfoRelConsumoGeral");
    row(k, 130, "TfoRelConsumoGeralPelquin");
    for (int c : {168, 196, 209}) row(k, c, "TfoRelConsumoGeralTolvek");
    row(k, 184, "TfoRelConsumoGeralZuli");
    for (int c : {192, 203, 301, 185, 187, 198, 307, 204, 409, 999}) row(k, c, "TfoRelConsumoGeral");
    row(k, 225, "TfoRelConsumoGeralVelstrandor");
    row(k, 255, "TfoRelConsumoGeralBrinor");
    row("miRelPrevisaoProducao", 168, "TfoRelPrevProducaoTolvekNew");
    row("miRelPrevisaoProducao", 209, "TfoRelPrevProducaoDVMorvenk");
    row("miRelPrevisaoProducao", 255, "TfoRelPrevProducaoDVMorvenk");
    row("miRelPrevisaoProducao", 196, "TfoRelPrevProducao");
    row("miRelEtiquetasIndividuais", 409, "TfoEtiqCaixaIndivXVD");
    row("miRelEtiquetasIndividuais", 225, "TfoEtiquetaCaixaIndividual");
    row("miRelFichaTecnica", 113, "TfoRelFichaTecnicaKLVT");
    row("miRelFichaTecnica", 168, "TfoRelFichaTecnica");
    row("miRelProgrEntregaCliente", 185, "TfoRelProgrEntregaVanx");
    row("miRelProgrEntregaCliente", 184, "TfoRelProgrEntregaCliente");
    row("miRelRotuloCaixaCorrugada", 409, "TfoRotuloCxCorrugXVD");
    row("miRelRotuloCaixaCorrugada", 168, "TfoRotuloCaixaCorrugada");
    // Items of one screen for every code.
    row("miRelTalaoPorPedido", 168, "TfoRelTalaoPorPedido");
    row("miRelRemessaPorSetor", 1, "TfoRelRemessaPorSetor");
    row("miRelBaixaPrevPorData", 209, "TfoRelBaixaPrevProducaoPorDataTolvek");
    row("miCadTrilhos", 168, "TfoCadTrilhos");
    row("miCadClientes", 168, "");
}

void TestMenuPcp::dispatchByInstallationCode()
{
    QFETCH(QString, item);
    QFETCH(int, code);
    QFETCH(QString, screen);
    QCOMPARE(TMenuPcp::screenFor(item, code), screen);
}

void TestMenuPcp::itemsShownByCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("fichaTecnica");
    QTest::addColumn<bool>("regravarOrdens");
    QTest::addColumn<bool>("rotuloInterior");
    QTest::newRow("113") << 113 << true << true << false;
    QTest::newRow("130") << 130 << false << false << false;
    QTest::newRow("168") << 168 << false << true << true;
    QTest::newRow("209") << 209 << false << true << false;
}

void TestMenuPcp::itemsShownByCode()
{
    QFETCH(int, code);
    QFETCH(bool, fichaTecnica);
    QFETCH(bool, regravarOrdens);
    QFETCH(bool, rotuloInterior);
    pcp::Run().nFatModNf = code;
    TMenuPcp menu;
    menu.updateItems();
    QCOMPARE(menu.action(u"miRelFichaTecnica"_s)->isVisible(), fichaTecnica);
    QCOMPARE(menu.action(u"miUtiRegravaOrdens"_s)->isVisible(), regravarOrdens);
    QCOMPARE(menu.action(u"miRelRotuloInteriorCaixa"_s)->isVisible(), rotuloInterior);
}

void TestMenuPcp::unbuiltScreensAreDisabled()
{
    pcp::Run().nFatModNf = 187;
    TMenuPcp menu;
    menu.updateItems();
    QVERIFY(!menu.action(u"miCadTrilhos"_s)->isEnabled());
    QVERIFY(!menu.action(u"miRelTalao"_s)->isEnabled());          // 187 opens an unbuilt screen
    QVERIFY(menu.action(u"miMovGerarTaloes"_s)->isEnabled());     // 187 opens nothing: no effect, as ever
    QVERIFY(menu.action(u"miCadClientes"_s)->isEnabled());        // an item without a screen
    QVERIFY(menu.action(u"miSair"_s)->isEnabled());
    QVERIFY(menu.action(u"miEncerrar"_s)->isEnabled());
    ScreenRegistry::add<FakeScreen>(u"TfoCadTrilhos"_s);
    ScreenRegistry::add<FakeScreen>(u"TfoRelTalaoYvosk"_s);
    menu.updateItems();
    QVERIFY(menu.action(u"miCadTrilhos"_s)->isEnabled());
    QVERIFY(menu.action(u"miRelTalao"_s)->isEnabled());
    pcp::Run().nFatModNf = 168;                                   // the item follows the branch's code
    menu.updateItems();
    QVERIFY(!menu.action(u"miRelTalao"_s)->isEnabled());
}

void TestMenuPcp::anItemOpensItsScreenOnce()
{
    ScreenRegistry::add<FakeScreen>(u"TfoCadTrilhos"_s);
    TMenuPcp menu;
    menu.choose(u"miCadTrilhos"_s);
    auto* first = pcp::gui::Screens::find<FakeScreen>();
    QVERIFY(first && first->isVisible());
    menu.choose(u"miCadTrilhos"_s);
    QCOMPARE(pcp::gui::Screens::find<FakeScreen>(), first);
    QCOMPARE(FakeScreen::created, 1);
    // Closed, it frees itself: the next choice makes a fresh one.
    first->close();
    menu.choose(u"miCadTrilhos"_s);
    QCOMPARE(FakeScreen::created, 2);
}

void TestMenuPcp::codeWithoutScreenDoesNothing()
{
    ScreenRegistry::add<FakeScreen>(u"TfoRelTalaoYvosk"_s);
    TMenuPcp menu;
    pcp::Run().nFatModNf = 187;
    menu.choose(u"miMovGerarTaloes"_s);   // nothing for 187
    QCOMPARE(FakeScreen::created, 0);
    menu.choose(u"miRelTalao"_s);
    QCOMPARE(FakeScreen::created, 1);
    pcp::Run().nFatModNf = 168;
    menu.choose(u"miRelTalao"_s);         // not built: no effect
    QCOMPARE(FakeScreen::created, 1);
}

void TestMenuPcp::productsOpenOnTheList()
{
    ScreenRegistry::add<FakeProduto>(u"TFoCadProduto"_s);
    TMenuPcp menu;
    for (int round = 0; round < 2; ++round) {
        menu.choose(u"miCadProdutos"_s);
        auto* p = pcp::gui::Screens::find<FakeProduto>();
        QVERIFY(p);
        QCOMPARE(p->tabs->tabText(p->tabs->currentIndex()), u"Lista"_s);
        QStringList visible;
        for (int i = 0; i < p->tabs->count(); ++i)
            if (p->tabs->isTabVisible(i)) visible << p->tabs->tabText(i);
        QCOMPARE(visible, (QStringList{u"Lista"_s, u"Preços"_s, u"Observações"_s}));
        // The user moves on; the next choice puts the list back.
        p->tabs->setTabVisible(1, true);
        p->tabs->setCurrentIndex(1);
    }
}

void TestMenuPcp::sairAndEncerrar()
{
    int ended = 0;
    auto saved = TMenuPcp::encerrar();
    TMenuPcp::encerrar() = [&] { ++ended; };
    auto* menu = new TMenuPcp;
    QPointer<TMenuPcp> guard(menu);
    int left = 0;
    connect(menu, &TMenuPcp::left, this, [&] { ++left; });
    menu->action(u"miEncerrar"_s)->trigger();
    QCOMPARE(ended, 1);
    QCOMPARE(left, 0);
    ScreenRegistry::add<FakeScreen>(u"TfoRelRemessa"_s);
    menu->choose(u"miRelRemessa"_s);
    menu->action(u"miSair"_s)->trigger();
    QCOMPARE(left, 1);
    // A report left open stays open.
    QVERIFY(pcp::gui::Screens::find<FakeScreen>() && pcp::gui::Screens::find<FakeScreen>()->isVisible());
    QTRY_VERIFY(guard.isNull());   // freed after "Sair"
    TMenuPcp::encerrar() = saved;
}

void TestMenuPcp::endsOfTheProgramCancelOpenEdits_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("sim");
    for (const QString& e : pcptest::engines())
        for (const char* end : {"Encerrar", "branch choice"})
            for (bool sim : {true, false})
                QTest::addRow("%s, %s, %s", qPrintable(e), end, sim ? "Sim" : "Não") << e << QString::fromLatin1(end) << sim;
}

// "Encerrar" and the branch choice's end ask once, naming the screen whose include is open and
// what cancelling it takes; "Sim" runs the screen's own close step, so the production sheet its
// include stored at once goes with its lines, and the program ends; "Não" leaves everything.
void TestMenuPcp::endsOfTheProgramCancelOpenEdits()
{
    QFETCH(QString, engine);
    QFETCH(QString, end);
    QFETCH(bool, sim);
    pcptest::TestDb t(engine);
    pcp::db::Database& db = t.db();
    db.ensureTables({pcp::data::FILIAL(), pcp::data::ESTPROMA(), pcp::data::FICHATEC(), pcp::data::FICHATIT(),
                     pcp::data::FICHAPROD(), pcp::data::FICHAPRODIT()});
    db.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, UNID_PAD) VALUES (1, 100, 'SAPATO', 'PR'), (1, 500, 'COURO', 'M2')"_s);
    db.exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA) VALUES (1, 100, '')"_s);
    db.exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, QUANTIDADE) VALUES (1, 100, '', 1, 500, 2)"_s);
    pcp::Run().nFilialAtual = 1;
    pcp::gui::ScopedScript script;
    script->answer(sim ? pcp::gui::MsgButton::Yes : pcp::gui::MsgButton::No);
    int ended = 0;
    auto saved = TMenuPcp::encerrar();
    TMenuPcp::encerrar() = [&] { ++ended; };
    QPointer<pcp::techsheet::TfoCadFichaProducao> ficha = pcp::gui::Screens::open<pcp::techsheet::TfoCadFichaProducao>(db);
    QVERIFY(ficha->produtos().Locate(u"Cod_Reduz"_s, 100));
    ficha->IncluirClick();
    QCOMPARE(ficha->processo(), u"I"_s);
    const QString sheets = u"SELECT COUNT(*) FROM FICHAPROD"_s;
    const QString lines = u"SELECT COUNT(*) FROM FICHAPRODIT"_s;
    QCOMPARE(db.scalar(sheets).toInt(), 1);
    QPointer<TMenuFilial> filial;
    if (end == u"Encerrar") {
        TMenuPcp menu;
        menu.choose(u"miEncerrar"_s);
    } else {
        filial = new TMenuFilial;
        filial->show();
        filial->close();
    }
    QCoreApplication::processEvents();
    QCOMPARE(script->texts(), QStringList{u"As edições destas telas ainda não foram gravadas e serão canceladas:\n\n"
                                          "Cadastro de Ficha de Produção (exclui também a ficha de produção nova e os seus componentes)"
                                          "\n\nDeseja encerrar do programa?"_s});
    QCOMPARE(db.scalar(sheets).toInt(), sim ? 0 : 1);
    QCOMPARE(db.scalar(lines).toInt(), sim ? 0 : 1);
    QCOMPARE(ended, sim && end == u"Encerrar" ? 1 : 0);
    QCOMPARE(bool(ficha) && ficha->isVisible(), !sim);
    if (ficha) QCOMPARE(ficha->processo(), sim ? QString() : u"I"_s);
    delete filial.data();
    pcp::gui::Screens::destroyAll();
    TMenuPcp::encerrar() = saved;
}

void TestMenuPcp::screensOpenClearOfTheBar_data()
{
    QTest::addColumn<QRect>("placed");    // the screen's geometry before it is shown
    QTest::addColumn<QString>("shows");   // stays, below (the bar), shorter (below and cut to the screen)
    QTest::newRow("at the corner, as without a window manager") << QRect(0, 0, 400, 300) << u"below"_s;
    QTest::newRow("over the bar's right end") << QRect(600, 20, 300, 200) << u"below"_s;
    QTest::newRow("clear of the bar already") << QRect(200, 150, 400, 300) << u"stays"_s;
    QTest::newRow("beside the bar") << QRect(820, 0, 100, 100) << u"stays"_s;
    QTest::newRow("too tall below the bar") << QRect(0, 0, 400, 0) << u"shorter"_s;   // as tall as the screen
}

void TestMenuPcp::screensOpenClearOfTheBar()
{
    QFETCH(QRect, placed);
    QFETCH(QString, shows);
    TMenuPcp menu;
    menu.setGeometry(0, 0, 800, 55);
    menu.show();
    auto* screen = pcp::gui::Screens::instance<FakeScreen>();
    if (placed.height() == 0) placed.setHeight(screen->screen()->availableGeometry().height() - 10);
    screen->setGeometry(placed);
    ScreenRegistry::add<FakeScreen>(u"TfoCadTrilhos"_s);
    menu.choose(u"miCadTrilhos"_s);
    QVERIFY(screen->isVisible());
    const QRect bar = menu.frameGeometry();
    const QRect got = screen->geometry();
    if (shows == u"stays") {
        QCOMPARE(got, placed);
    } else {
        QCOMPARE(screen->frameGeometry().top(), bar.bottom() + 1);
        QCOMPARE(got.width(), placed.width());
        if (shows == u"below") QCOMPARE(got.height(), placed.height());
        else QCOMPARE(screen->frameGeometry().bottom(), screen->screen()->availableGeometry().bottom());
    }
    QVERIFY(!screen->frameGeometry().intersects(bar));
    // shown again while open, it stays where the user left it
    screen->move(10, 20);
    menu.choose(u"miCadTrilhos"_s);
    QCOMPARE(screen->pos(), QPoint(10, 20));
}

QTEST_MAIN(TestMenuPcp)
#include "TestMenuPcp.moc"
