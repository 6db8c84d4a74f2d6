/*
 * Builds the main menu bar from a static item table and turns a chosen item into a screen on
 * display. An item names its screen directly or carries "*", in which case screenFor() picks the
 * screen from a second table by the branch's installation code. A click runs through choose(),
 * chooseImpl(), screenFor(), the screen registry and showScreen(). Each show refreshes the item
 * states and loads the company's parameters, so the branch must be in the run state before the bar
 * appears. Leaving the bar emits left(); ending the program first asks about open edits.
 */
#include "app/MenuPcp.h"
#include "app/GruposInstalacao.h"
#include "app/ScreenRegistry.h"
#include "core/Parametros.h"
#include "core/RunState.h"
#include "data/Alias.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Placement.h"
#include "printing/PrintFolders.h"
#include "platform/sys/Paths.h"
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pcp::app {

TMenuPcp* MenuPcp = nullptr;

namespace {
// Captions and menu names hold accented letters, so the narrow literals must be read as UTF-8;
// read as Latin-1, "Relatórios" would show wrong characters.
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

const QList<MenuItemDef>& TMenuPcp::items()
{
    // Built on the first call and shared from then on. Row order is what the user sees: a menu
    // takes its place on the bar at its first row, and its items follow in the order of their
    // rows.
    static const QList<MenuItemDef> l = [] {
        // Columns are menu, caption, object name and screen class. An empty name creates just the
        // menu, an empty caption inside a menu makes a separator, and "*" needs rows for the same
        // name in dispatchTable(). Code elsewhere finds items by object name, so a changed name
        // must be changed there as well.
        const char* const rows[][4] = {
            {"Cadastros", "Aplicações", "miCadAplicacoes", "TfoCadAplicacao"},
            {"Cadastros", "Calendário", "miCadCalendario", "TfoCadCalendario"},
            {"Cadastros", "Clientes / Fornecedores", "miCadClientes", ""},
            {"Cadastros", "Cores", "miCadCores", "TfoCadCores"},
            {"Cadastros", "Ficha de Produção", "miCadFichaProducao", "TfoCadFichaProducao"},
            {"Cadastros", "Ficha Técnica", "miCadFichaTecnica", "TfoCadFichaTecnica"},
            {"Cadastros", "Grade", "miCadGrade", "TFoCadGrade"},
            {"Cadastros", "Grupos de Aplicações", "miCadGruposAplicacoes", "TfoCadGrupoAplicacao"},
            {"Cadastros", "Produtos", "miCadProdutos", "TFoCadProduto"},
            {"Cadastros", "Trilhos", "miCadTrilhos", "TfoCadTrilhos"},
            {"Cadastros", "", "miCadSeparador", ""},
            {"Cadastros", "Sair", "miSair", ""},
            {"Movimento", "Baixar Quantidades Produzidas", "miMovBaixaProducao", "TfoBaixaProducao"},
            {"Movimento", "Gerar Previsões", "miMovGerarPrevisoes", "TfoGeraPrevisoes"},
            {"Movimento", "Gerar Talões", "miMovGerarTaloes", "*"},
            {"Movimento", "Ordem de Serviço", "miMovOrdemServico", "TfoMovOrdemServico"},
            {"Movimento", "Previsão de Produção", "miMovPrevisaoProducao", "TfoCadPrevProducao"},
            {"Movimento", "Programação dos Pedidos", "miMovProgramaPedidos", "TfoProgramaPedidos"},
            {"Consulta", "", "", ""},
            {"Relatórios", "Baixa Previsão Produção por Data", "miRelBaixaPrevPorData", "TfoRelBaixaPrevProducaoPorDataTolvek"},
            {"Relatórios", "Componentes com Ficha Técnica", "miRelComponentesComFicha", "TfoRelComponentesComFicha"},
            {"Relatórios", "Consumo Geral", "miRelConsumoGeral", "*"},
            {"Relatórios", "Consumo por Pedido", "miRelConsumoPorPedido", "TfoRelConsumoPorPedido"},
            {"Relatórios", "Distribuição de Pedidos por Caixa Corrugada", "miRelDistribPedCaixa", "TfoRelDistribPedPorGradeCaixa"},
            {"Relatórios", "Etiquetas Grade", "miRelEtiquetasGrade", "TfoEtiqGradeCaixa"},
            {"Relatórios", "Etiquetas Individuais", "miRelEtiquetasIndividuais", "*"},
            {"Relatórios", "Ficha Técnica", "miRelFichaTecnica", "*"},
            {"Relatórios", "Mapa de Compras", "miRelMapaCompras", "TfoRelMapaDeCompras"},
            {"Relatórios", "Pedidos por Remessa", "miRelPedidosPorRemessa", "TfoRelPedidosPorRemessa"},
            {"Relatórios", "Previsão de Produção", "miRelPrevisaoProducao", "*"},
            {"Relatórios", "Produção por Remessa", "miRelProducaoPorRemessa", "TfoRelProducaoPorRemessa"},
            {"Relatórios", "Programação de Entrega por Cliente", "miRelProgrEntregaCliente", "*"},
            {"Relatórios", "Programação de Entrega por Referência e Data", "miRelProgrEntregaRefData", "TfoRelProgrEntregaPorRefData"},
            {"Relatórios", "Remessa", "miRelRemessa", "TfoRelRemessa"},
            {"Relatórios", "Remessa Modelo 2", "miRelRemessa2", "TfoRelRemessa2"},
            {"Relatórios", "Remessa por Setor", "miRelRemessaPorSetor", "TfoRelRemessaPorSetor"},
            {"Relatórios", "Resumo de Caixas Corrugadas", "miRelResumoCaixas", "TfoRelResumoCaixaCorrugada"},
            {"Relatórios", "Rótulo de Caixa Corrugada", "miRelRotuloCaixaCorrugada", "*"},
            {"Relatórios", "Rótulo Interior da Caixa", "miRelRotuloInteriorCaixa", "TfoRotuloInteriorCaixa"},
            {"Relatórios", "Talão", "miRelTalao", "*"},
            {"Relatórios", "Talão por Pedido", "miRelTalaoPorPedido", "TfoRelTalaoPorPedido"},
            {"Utilitários", "Atualiza Saldo Previsoes", "miUtiAtualizaSaldoPrevisoes", "TfoAtualizaSaldoPrevisoes"},
            {"Utilitários", "Cópia da Ficha Técnica", "miUtiCopiaFichaTecnica", "TfoCopiaFichaTecnica"},
            {"Utilitários", "Corrigir Consumos", "miUtiCorrigeConsumos", "TfoCorrigeConsumos"},
            {"Utilitários", "Corrigir Custo Ficha Técnica", "miUtiCorrigeCustoFicha", "TfoCorrigeCustoFichaTecnica"},
            {"Utilitários", "Gerar Arquivo de Pedidos por Cliente e Data", "miUtiArqPedidosClienteData", "TfoGeraArqPedidosPorClienteData"},
            {"Utilitários", "Gerar Arquivo de Pedidos por Remessa", "miUtiArqPedidosRemessa", "TfoGeraArqPedidosPorRemessa"},
            {"Utilitários", "Regravar Consumos por Tamanho", "miUtiRegravaConsumos", "TfoRegravaConsumos"},
            {"Utilitários", "Regravar Ordens de Produção", "miUtiRegravaOrdens", "TfoRegravaOrdensDeProducao"},
            {"Encerrar", "", "miEncerrar", ""},
        };
        QList<MenuItemDef> out;
        for (const auto& r : rows) out << MenuItemDef{s(r[0]), s(r[1]), s(r[2]), s(r[3])};
        return out;
    }();
    return l;
}

// Since the first fitting row counts, a row with an empty code list has to be the last one of its
// item; placed earlier it would hide the rows below it. For miRelConsumoGeral, a code found in
// none of the five rows with codes falls to the sixth and gives TfoRelConsumoGeral. For miRelTalao
// the last row holds an empty screen, so such a code gives an empty string.
const QList<DispatchRow>& TMenuPcp::dispatchTable()
{
    static const QList<DispatchRow> t{
        // "Talão": every group of codes in turn; other codes open nothing.
        {s("miRelTalao"), {instalacao::Tanquivelos}, s("TfoRelTalaoTanquivelos")},
        {s("miRelTalao"), {instalacao::Pelquin}, s("TfoRelTalaoPelquin2")},
        {s("miRelTalao"), {instalacao::Tolvek}, s("TfoRelTalaoTolvek")},
        {s("miRelTalao"), {instalacao::Lumitreads}, s("TfoRelTalaoLumitreads")},
        {s("miRelTalao"), {instalacao::DVMorvenk}, s("TfoRelTalaoDVMorvenk")},
        {s("miRelTalao"), grupos::Bolsas, s("TfoRelTalaoBolsas")},
        {s("miRelTalao"), {instalacao::Vanx}, s("TfoRelTalaoSolados")},
        {s("miRelTalao"), {instalacao::Yvosk}, s("TfoRelTalaoYvosk")},
        {s("miRelTalao"), grupos::Vesk, s("TfoRelTalaoVesk")},
        {s("miRelTalao"), {instalacao::Ferun}, s("TfoRelTalaoFerun")},
        {s("miRelTalao"), grupos::ComoVelstrandor, s("TfoRelTalaoVelstrandor")},
        {s("miRelTalao"), {instalacao::Brinor}, s("TfoRelTalaoBrinor")},
        {s("miRelTalao"), {}, QString()},
        // "Gerar Talões"
        {s("miMovGerarTaloes"), {instalacao::Tanquivelos}, s("TfoGeraTaloesTanquivelos")},
        {s("miMovGerarTaloes"), {instalacao::Pelquin}, s("TfoGeraTaloesPelquin")},
        {s("miMovGerarTaloes"), grupos::ComoTolvek, s("TfoGeraTaloesTolvek")},
        {s("miMovGerarTaloes"), grupos::Bolsas, s("TfoGeraTaloesBolsas")},
        {s("miMovGerarTaloes"), {instalacao::Vanx}, s("TfoGeraTaloesSolados")},
        {s("miMovGerarTaloes"), grupos::ComoVelstrandor, s("TfoGeraTaloesVelstrandor")},
        {s("miMovGerarTaloes"), {instalacao::Brinor}, s("TfoGeraTaloesBrinor")},
        {s("miMovGerarTaloes"), {}, QString()},
        // "Consumo Geral"
        {s("miRelConsumoGeral"), {instalacao::Pelquin}, s("TfoRelConsumoGeralPelquin")},
        {s("miRelConsumoGeral"), grupos::ComoTolvek, s("TfoRelConsumoGeralTolvek")},
        {s("miRelConsumoGeral"), {instalacao::Zuli}, s("TfoRelConsumoGeralZuli")},
        {s("miRelConsumoGeral"), {instalacao::Velstrandor}, s("TfoRelConsumoGeralVelstrandor")},
        {s("miRelConsumoGeral"), {instalacao::Brinor}, s("TfoRelConsumoGeralBrinor")},
        {s("miRelConsumoGeral"), {}, s("TfoRelConsumoGeral")},
        // "Previsão de Produção" of the reports
        {s("miRelPrevisaoProducao"), {instalacao::Tolvek}, s("TfoRelPrevProducaoTolvekNew")},
        {s("miRelPrevisaoProducao"), {instalacao::DVMorvenk, instalacao::Brinor}, s("TfoRelPrevProducaoDVMorvenk")},
        {s("miRelPrevisaoProducao"), {}, s("TfoRelPrevProducao")},
        // labels, the sheet print and the delivery programme
        {s("miRelEtiquetasIndividuais"), {instalacao::XVD}, s("TfoEtiqCaixaIndivXVD")},
        {s("miRelEtiquetasIndividuais"), {}, s("TfoEtiquetaCaixaIndividual")},
        {s("miRelFichaTecnica"), {instalacao::KLVT}, s("TfoRelFichaTecnicaKLVT")},
        {s("miRelFichaTecnica"), {}, s("TfoRelFichaTecnica")},
        {s("miRelProgrEntregaCliente"), {instalacao::Vanx}, s("TfoRelProgrEntregaVanx")},
        {s("miRelProgrEntregaCliente"), {}, s("TfoRelProgrEntregaCliente")},
        {s("miRelRotuloCaixaCorrugada"), {instalacao::XVD}, s("TfoRotuloCxCorrugXVD")},
        {s("miRelRotuloCaixaCorrugada"), {}, s("TfoRotuloCaixaCorrugada")},
    };
    return t;
}

// Searches by object name, then returns the fixed screen or the first fitting dispatch row. An
// empty result stands alike for an unknown name, an item without a screen and a code that opens
// nothing; chooseImpl() does nothing in each of these cases.
QString TMenuPcp::screenFor(const QString& itemName, int fatModNf)
{
    for (const MenuItemDef& d : items()) {
        if (d.name != itemName) continue;
        if (d.screen != u"*") return d.screen;
        for (const DispatchRow& r : dispatchTable())
            if (r.item == itemName && (r.codes.isEmpty() || r.codes.contains(fatModNf))) return r.screen;
        // Each "*" item in the present tables ends with an empty code list, so this return serves
        // an item added without such a row.
        return {};
    }
    return {};
}

// Gives a reference to a static function object, so an assignment to the result changes what
// encerraPrograma() runs for the rest of the process. The default asks the event loop to leave
// with code 0; the call itself returns, and the code after it still runs.
std::function<void()>& TMenuPcp::encerrar()
{
    static std::function<void()> f = [] { QCoreApplication::exit(0); };
    return f;
}

TMenuPcp::TMenuPcp(QWidget* parent) : Form(parent)
{
    setObjectName(QStringLiteral("MenuPcp"));
    setWindowTitle(QStringLiteral("Planejamento e Controle da Produção"));
    setCloseAction(pcp::gui::CloseAction::Free);
    // the screens open below it
    pcp::gui::Placement::setMenuBar(this);
    bar_ = new QMenuBar(this);
    bar_->setObjectName(QStringLiteral("MainMenu"));
    // Keeps the bar inside this window. On a platform with a global menu bar, a native one would
    // move out and leave the window empty.
    bar_->setNativeMenuBar(false);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setMenuBar(bar_);
    lay->addStretch();

    // Menus made so far, by title, so that later rows of the same menu join it instead of creating
    // a second one.
    QHash<QString, QMenu*> menus;
    for (const MenuItemDef& d : items()) {
        // This entry is an action directly on the bar, with no menu under it. It is tested first
        // because its caption is empty, and further down it would become a separator in a menu of
        // its own.
        if (d.menu == u"Encerrar") {
            QAction* a = bar_->addAction(d.menu);
            a->setObjectName(d.name);
            actions_.insert(d.name, a);
            // This click does not pass through choose(), so it needs its own guarded() call to
            // have errors shown.
            connect(a, &QAction::triggered, this, [this] { guarded([&] { encerraPrograma(); }); });
            continue;
        }
        QMenu* m = menus.value(d.menu);
        if (!m) {
            m = bar_->addMenu(d.menu);
            m->setObjectName(QStringLiteral("mn") + d.menu);
            menus.insert(d.menu, m);
        }
        // Tested after the menu was made: the row for "Consulta" has no name and leaves an empty
        // menu on the bar.
        if (d.name.isEmpty()) continue;
        if (d.caption.isEmpty()) {
            m->addSeparator()->setObjectName(d.name);
            continue;
        }
        QAction* a = m->addAction(d.caption);
        a->setObjectName(d.name);
        actions_.insert(d.name, a);
        const QString name = d.name;
        connect(a, &QAction::triggered, this, [this, name] { choose(name); });
    }
}

TMenuPcp::~TMenuPcp()
{
    // With the pointer cleared, the branch choice creates a new bar at its next OK instead of
    // using the freed one.
    if (MenuPcp == this) MenuPcp = nullptr;
}

// Gives nullptr for a name that has no stored action, which includes the separator, since the
// constructor does not put it in actions_.
QAction* TMenuPcp::action(const QString& itemName) const
{
    return actions_.value(itemName);
}

void TMenuPcp::updateItems()
{
    const int code = pcp::Run().nFatModNf;
    for (const MenuItemDef& d : items()) {
        QAction* a = actions_.value(d.name);
        // Items without a screen, such as miSair, need no registry lookup and keep their enabled
        // state.
        if (!a || d.screen.isEmpty()) continue;
        // An item whose screen is not built yet is shown, disabled; a code that opens nothing
        // leaves the item enabled, without effect.
        const QString screen = screenFor(d.name, code);
        a->setEnabled(screen.isEmpty() || ScreenRegistry::has(screen));
    }
    // Visibility is set both ways on each call, so an item hidden for one branch comes back for
    // the next. The results of action() are used without a null test, so these three names must
    // stay in items().
    action(QStringLiteral("miRelFichaTecnica"))->setVisible(code == instalacao::KLVT);
    action(QStringLiteral("miUtiRegravaOrdens"))->setVisible(code != instalacao::Pelquin);
    action(QStringLiteral("miRelRotuloInteriorCaixa"))->setVisible(code == instalacao::Tolvek);
}

void TMenuPcp::formShow()
{
    guarded([&] { formShowImpl(); });
}

void TMenuPcp::formShowImpl()
{
    // Comes first, so the item states are already right if opening the database throws and
    // guarded() ends the rest of this method.
    updateItems();
    // Failures returned in the list are shown one by one and the show goes on, unlike an
    // exception, which skips the remaining steps.
    for (const pcp::Falha& f : pcp::CarregaParametrosEmpresa(pcp::data::Alias::Quarvo().db(), pcp::ProgramDir()))
        pcp::gui::MostraFalha(f);
    pcp::Suite().ImpressoraAtual = pcp::ImpressoraAtual();
}

void TMenuPcp::choose(const QString& itemName)
{
    guarded([&] { chooseImpl(itemName); });
}

void TMenuPcp::chooseImpl(const QString& itemName)
{
    // miSair and miEncerrar are caught by name, because their rows have no screen and would stop
    // at the empty-screen test below.
    if (itemName == u"miSair") {
        close();
        return;
    }
    if (itemName == u"miEncerrar") {
        encerraPrograma();
        return;
    }
    // The code is read at each choice, so the same item can open a different screen after another
    // branch was chosen.
    const QString screen = screenFor(itemName, pcp::Run().nFatModNf);
    if (screen.isEmpty()) return;
    QWidget* w = ScreenRegistry::instance(screen);
    // A disabled item cannot be clicked, but choose() is public and can be given its name, so an
    // unregistered screen still has to be handled here.
    if (!w) return;
    // Done at each choice, even when the instance already exists, so the product screen returns to
    // its list tab.
    if (itemName == u"miCadProdutos") prepararCadProduto(w);
    showScreen(w);
}

void TMenuPcp::encerraPrograma()
{
    const QStringList edicoes = pcp::gui::Screens::openEdits();
    // Without open edits no question is asked. A "no" returns before any window has been closed,
    // so the edits stay as they were.
    if (!edicoes.isEmpty() && !pcp::gui::Messages::yesNo(pcp::gui::Screens::endQuestion(edicoes))) return;
    // the screens' own close steps run before the end, so that an include nobody saved leaves
    // nothing behind; the shell's own windows go with the program
    pcp::gui::Screens::closeWindowsExcept(janelasDeEscolha() << this);
    // The first call gets the stored function, the second runs it.
    encerrar()();
}

void TMenuPcp::formClose()
{
    Q_EMIT left();
}

// Looks the windows up by object name, so the result is simply empty when neither exists. Hidden
// windows count too: the branch choice is hidden while the menu bar is in use and still has to be
// spared. The names must match those the forms give themselves with setObjectName().
QList<const QWidget*> janelasDeEscolha()
{
    QList<const QWidget*> l;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"foMenuEmpresa" || w->objectName() == u"MenuFilial") l << w;
    return l;
}

// Finds the first tab widget holding a "Lista" tab and changes that one alone; a screen without
// such a tab stays untouched. The tab is looked for in a pass of its own, so that no tab is hidden
// in a widget that turns out not to be the right one.
void prepararCadProduto(QWidget* screen)
{
    // Tabs are matched by text, not by index, so their order may change, but a tab with a changed
    // text would stay visible.
    static const QStringList hidden{QStringLiteral("Principal"), QStringLiteral("Secundário"),
                                    QStringLiteral("Estatísticos"), QStringLiteral("Lista de Preço"),
                                    QStringLiteral("Região Fiscal"), QStringLiteral("Tamanho")};
    for (QTabWidget* tabs : screen->findChildren<QTabWidget*>()) {
        int lista = -1;
        for (int i = 0; i < tabs->count(); ++i) {
            // An ampersand in a tab text marks its shortcut key, so "&Lista" has to compare equal
            // to "Lista".
            const QString t = tabs->tabText(i).remove(QLatin1Char('&'));
            if (t == u"Lista") lista = i;
        }
        if (lista < 0) continue;
        for (int i = 0; i < tabs->count(); ++i) {
            const QString t = tabs->tabText(i).remove(QLatin1Char('&'));
            // Hiding keeps the tab's index, so i and lista stay valid through the loop; removing
            // tabs would shift them.
            if (hidden.contains(t)) tabs->setTabVisible(i, false);
        }
        tabs->setTabVisible(lista, true);
        // Selected after the hiding, because Qt moves to another tab when the current one is
        // hidden.
        tabs->setCurrentIndex(lista);
        return;
    }
}

} // namespace pcp::app
