// The screens of the subsystems that the shell opens by class name, one line per screen, and
// the start-up screens with their place in the fixed order.
#include "app/CadFilial.h"
#include "app/EscolheDeposito.h"
#include "app/GeraBoletoWebBB.h"
#include "app/LimiteCodigo.h"
#include "app/ScreenRegistry.h"
#include "app/SenhaEmpresa.h"
#include "core/LogSys.h"
#include "core/Senha.h"
#include "data/Alias.h"
#include "planning/telas/AtualizaSaldoPrevisoes.h"
#include "planning/telas/BaixaProducao.h"
#include "planning/telas/CadCalendario.h"
#include "planning/telas/CadPrevProducao.h"
#include "planning/telas/GeraPrevisoes.h"
#include "planning/telas/GeraTaloesPorItem.h"
#include "planning/telas/GeraTaloesTolvek.h"
#include "planning/telas/GeraTaloesVariantes.h"
#include "planning/telas/MapaCompras.h"
#include "planning/telas/ProgramaPedidos.h"
#include "planning/telas/RelPrevMatriz.h"
#include "planning/telas/RelPrevProducao.h"
#include "planning/telas/RelProducaoPorRemessa.h"
#include "printing/TipoImpr.h"
#include "products/telas/CadProduto.h"
#include "products/telas/ListaPreco11.h"
#include "printing/VisualizaRelatorioTexto.h"
#include "shipping/telas/EtiqGradeCaixa.h"
#include "shipping/telas/EtiquetasIndividuais.h"
#include "shipping/telas/GeraArqPedidosPorClienteData.h"
#include "shipping/telas/GeraArqPedidosPorRemessa.h"
#include "shipping/telas/RelPedidosPorRemessa.h"
#include "shipping/telas/RelProgrEntregaCliente.h"
#include "shipping/telas/RelProgrEntregaPorRefData.h"
#include "shipping/telas/RelProgrEntregaVanx.h"
#include "shipping/QRRotuloCaixaCorrugada.h"
#include "shipping/telas/TelasCaixas.h"
#include "shipping/telas/TelasRemessa.h"
#include "shipping/telas/RotuloCxCorrugXVD.h"
#include "talao/telas/TelasTalao.h"
#include "techsheet/telas/CadAplicacao.h"
#include "techsheet/telas/CadCores.h"
#include "techsheet/telas/CadFichaProducao.h"
#include "techsheet/telas/CadFichaTecnica.h"
#include "techsheet/telas/CadGrade.h"
#include "techsheet/telas/CadGrupoAplicacao.h"
#include "techsheet/telas/CadTrilhos.h"
#include "techsheet/telas/CopiaFichaTecnica.h"
#include "techsheet/telas/CorrigeConsumos.h"
#include "techsheet/telas/CorrigeCustoFichaTecnica.h"
#include "techsheet/telas/MovOrdemServico.h"
#include "techsheet/telas/RegravaConsumos.h"
#include "techsheet/telas/RegravaOrdensDeProducao.h"
#include "techsheet/telas/RelConsumoGeral.h"
#include "techsheet/telas/RelConsumoPorPedido.h"
#include "techsheet/telas/RelFichaTecnica.h"

namespace pcp::app {

using gui::Screens;

// Fills two registries and hooks up the helpers they lean on. StartupRegistry gets an order
// number, a name and a factory for each start-up object; ScreenRegistry gets a class-name key for
// each screen. The factories are lambdas, so the open-company tests, null tests and database
// lookups inside them are evaluated when a factory runs, not when this function reaches its line.
// To make a new screen reachable by name, include its header above and add one line here.
void registerScreens()
{
    // The flag lives as long as the program, so a second call returns without touching either
    // registry and no name or slot is added twice. It is set before the work starts, so a call
    // arriving from inside one of the registrations also returns at once. The test and the set are
    // plain, unsynchronised steps, so call this from one thread.
    static bool done = false;
    if (done) return;
    done = true;

    // text jobs shown in the graphic preview and exported to spreadsheets
    InstalaDestinosGraficos();

    // bound to the open company's data: before a company is open the menu creates it on demand
    StartupRegistry::add(4, QStringLiteral("FoCadFilial"), [] {
        // The factory can return null, and whoever runs it must accept that as "not created yet".
        // With a company open, it takes the instance from Screens. The cast makes the lambda
        // return QObject* instead of the concrete screen type, as the other start-up factories do.
        return data::Alias::Quarvo().isOpen() ? static_cast<QObject*>(Screens::instance<TFoCadFilial>()) : nullptr;
    });
    // The first argument is the place in the start-up order. The numbers used here run 4, 5, 6, 8,
    // 9, 10, 15, 18, 19, 20; keep the gaps when adding a line rather than renumbering the
    // neighbours.
    StartupRegistry::add(5, QStringLiteral("LimiteCodigo"), [] {
        // Creates the object on the first run and hands back the same one afterwards, through the
        // global pointer. Only null triggers creation, so code that deletes the object must also
        // reset the pointer, or the next run returns a dangling address. No parent is passed here,
        // so this line gives it no Qt owner.
        if (!LimiteCodigo) LimiteCodigo = new TLimiteCodigo;
        return static_cast<QObject*>(LimiteCodigo);
    });
    // password dialog and audit log reach the company database through the alias
    SetSenhaDatabase([]() -> db::Database& { return data::Alias::Quarvo().db(); });
    // The explicit Database& return type matters: without it the lambda would deduce a plain
    // Database and try to return a copy. Because a function is stored instead of a reference, the
    // alias is asked again on each call. Both accessors are installed before slot 6 is registered,
    // so they are in place whenever the password form's factory runs.
    SetLogSysDatabase([]() -> db::Database& { return data::Alias::Quarvo().db(); });
    StartupRegistry::add(6, QStringLiteral("FormSenha"), [] { return static_cast<QObject*>(CriaFormSenha()); });
    // This slot and the next call a function of the same name as the slot, where slots 5, 10, 15,
    // 18 and 19 test a global pointer. Creation and reuse are therefore decided inside that
    // function, not here.
    StartupRegistry::add(8, QStringLiteral("foTipoImpr"), [] { return static_cast<QObject*>(foTipoImpr()); });
    StartupRegistry::add(9, QStringLiteral("foQtdCopias"), [] { return static_cast<QObject*>(foQtdCopias()); });
    StartupRegistry::add(10, QStringLiteral("foEscolheDeposito"), [] {
        // Same create-once rule as slot 5: the global pointer is both the cache and the test, so
        // it has to be null whenever the object does not exist.
        if (!foEscolheDeposito) foEscolheDeposito = new TfoEscolheDeposito;
        return static_cast<QObject*>(foEscolheDeposito);
    });
    StartupRegistry::add(15, QStringLiteral("foSenhaEmpresa"), [] {
        if (!foSenhaEmpresa) foSenhaEmpresa = new TfoSenhaEmpresa;
        return static_cast<QObject*>(foSenhaEmpresa);
    });
    StartupRegistry::add(18, QStringLiteral("foGeraBoletoWebBB"), [] {
        if (!foGeraBoletoWebBB) foGeraBoletoWebBB = new TfoGeraBoletoWebBB;
        return static_cast<QObject*>(foGeraBoletoWebBB);
    });
    // the corrugated-box label layout serves every run of its screen
    StartupRegistry::add(19, QStringLiteral("QRRotuloCaixaCorrugada"), [] {
        // The pointer belongs to the shipping namespace, so code there sees the very object made
        // here. If that code has already created the layout, this factory reuses it instead of
        // replacing it.
        if (!shipping::QRRotuloCaixaCorrugada) shipping::QRRotuloCaixaCorrugada = new shipping::TQRRotuloCaixaCorrugada;
        return static_cast<QObject*>(shipping::QRRotuloCaixaCorrugada);
    });
    // the price list model 11 reads the open company's products: before a company is open the
    // product register's list makes it on demand
    StartupRegistry::add(20, QStringLiteral("foListaPreco11"), [] {
        // Follows the rule of slot 4: null without an open company, otherwise the instance from
        // Screens.
        return data::Alias::Quarvo().isOpen() ? static_cast<QObject*>(Screens::instance<products::TfoListaPreco11>()) : nullptr;
    });

    // The key is the class name without its namespace, and the compiler does not check that the
    // two agree, so a typing error shows up only when the screen is asked for. Keep the exact
    // case: both TFo and Tfo prefixes occur. This key also differs from the start-up name of the
    // same screen, "FoCadFilial", which has no leading T.
    ScreenRegistry::add<TFoCadFilial>(QStringLiteral("TFoCadFilial"));
    ScreenRegistry::add<techsheet::TfoCadFichaTecnica>(QStringLiteral("TfoCadFichaTecnica"));
    ScreenRegistry::add<products::TFoCadProduto>(QStringLiteral("TFoCadProduto"));
    // Uses the overload taking a factory, because the open company's database has to be passed to
    // Screens::instance and the type-only form has no place for it. The alias is read when the
    // screen is opened, not at registration. The cast here is to QWidget*, while start-up
    // factories return QObject*.
    ScreenRegistry::add(QStringLiteral("TFoCadGrade"),
                        [] { return static_cast<QWidget*>(Screens::instance<techsheet::TFoCadGrade>(data::Alias::Quarvo().db())); });
    // Screens sharing a stem, such as the TfoGeraTaloes ones, are separate classes with separate
    // keys. Nothing here chooses between them: the caller selects a variant by the full name it
    // asks for.
    ScreenRegistry::add<planning::TfoGeraTaloesTolvek>(QStringLiteral("TfoGeraTaloesTolvek"));
    ScreenRegistry::add<planning::TfoGeraTaloesTanquivelos>(QStringLiteral("TfoGeraTaloesTanquivelos"));
    ScreenRegistry::add<planning::TfoGeraTaloesSolados>(QStringLiteral("TfoGeraTaloesSolados"));
    ScreenRegistry::add<planning::TfoGeraTaloesPelquin>(QStringLiteral("TfoGeraTaloesPelquin"));
    ScreenRegistry::add<planning::TfoGeraTaloesBolsas>(QStringLiteral("TfoGeraTaloesBolsas"));
    ScreenRegistry::add<planning::TfoGeraTaloesBrinor>(QStringLiteral("TfoGeraTaloesBrinor"));
    ScreenRegistry::add<planning::TfoGeraTaloesVelstrandor>(QStringLiteral("TfoGeraTaloesVelstrandor"));
    ScreenRegistry::add<planning::TfoProgramaPedidos>(QStringLiteral("TfoProgramaPedidos"));
    ScreenRegistry::add<planning::TfoGeraPrevisoes>(QStringLiteral("TfoGeraPrevisoes"));
    ScreenRegistry::add<planning::TfoBaixaProducao>(QStringLiteral("TfoBaixaProducao"));
    ScreenRegistry::add<planning::TfoAtualizaSaldoPrevisoes>(QStringLiteral("TfoAtualizaSaldoPrevisoes"));
    ScreenRegistry::add<planning::TfoRelProducaoPorRemessa>(QStringLiteral("TfoRelProducaoPorRemessa"));
    ScreenRegistry::add<planning::TfoRelPrevProducao>(QStringLiteral("TfoRelPrevProducao"));
    ScreenRegistry::add<planning::TfoRelMapaDeCompras>(QStringLiteral("TfoRelMapaDeCompras"));
    ScreenRegistry::add<planning::TfoRelBaixaPrevProducaoPorDataTolvek>(QStringLiteral("TfoRelBaixaPrevProducaoPorDataTolvek"));
    ScreenRegistry::add<planning::TfoRelPrevProducaoTolvekNew>(QStringLiteral("TfoRelPrevProducaoTolvekNew"));
    ScreenRegistry::add<planning::TfoRelPrevProducaoDVMorvenk>(QStringLiteral("TfoRelPrevProducaoDVMorvenk"));
    ScreenRegistry::add<planning::TfoCadCalendario>(QStringLiteral("TfoCadCalendario"));
    ScreenRegistry::add<planning::TfoCadPrevProducao>(QStringLiteral("TfoCadPrevProducao"));
    ScreenRegistry::add<techsheet::TfoCadTrilhos>(QStringLiteral("TfoCadTrilhos"));
    ScreenRegistry::add<techsheet::TfoCadCores>(QStringLiteral("TfoCadCores"));
    ScreenRegistry::add<techsheet::TfoCadAplicacao>(QStringLiteral("TfoCadAplicacao"));
    ScreenRegistry::add<techsheet::TfoCadGrupoAplicacao>(QStringLiteral("TfoCadGrupoAplicacao"));
    ScreenRegistry::add<techsheet::TfoCopiaFichaTecnica>(QStringLiteral("TfoCopiaFichaTecnica"));
    ScreenRegistry::add<techsheet::TfoCorrigeCustoFichaTecnica>(QStringLiteral("TfoCorrigeCustoFichaTecnica"));
    ScreenRegistry::add<techsheet::TfoRegravaConsumos>(QStringLiteral("TfoRegravaConsumos"));
    ScreenRegistry::add<techsheet::TfoCadFichaProducao>(QStringLiteral("TfoCadFichaProducao"));
    ScreenRegistry::add<techsheet::TfoMovOrdemServico>(QStringLiteral("TfoMovOrdemServico"));
    ScreenRegistry::add<techsheet::TfoRegravaOrdensDeProducao>(QStringLiteral("TfoRegravaOrdensDeProducao"));
    ScreenRegistry::add<techsheet::TfoCorrigeConsumos>(QStringLiteral("TfoCorrigeConsumos"));
    // A trailing digit or suffix is part of the key, so "TfoRelTalaoPelquin2" must be requested
    // with its 2.
    ScreenRegistry::add<talao::TfoRelTalaoTolvek>(QStringLiteral("TfoRelTalaoTolvek"));
    ScreenRegistry::add<talao::TfoRelTalaoVelstrandor>(QStringLiteral("TfoRelTalaoVelstrandor"));
    ScreenRegistry::add<talao::TfoRelTalaoBolsas>(QStringLiteral("TfoRelTalaoBolsas"));
    ScreenRegistry::add<talao::TfoRelTalaoPelquin2>(QStringLiteral("TfoRelTalaoPelquin2"));
    ScreenRegistry::add<talao::TfoRelTalaoTanquivelos>(QStringLiteral("TfoRelTalaoTanquivelos"));
    ScreenRegistry::add<talao::TfoRelTalaoYvosk>(QStringLiteral("TfoRelTalaoYvosk"));
    ScreenRegistry::add<talao::TfoRelTalaoDVMorvenk>(QStringLiteral("TfoRelTalaoDVMorvenk"));
    ScreenRegistry::add<talao::TfoRelTalaoBrinor>(QStringLiteral("TfoRelTalaoBrinor"));
    ScreenRegistry::add<talao::TfoRelTalaoLumitreads>(QStringLiteral("TfoRelTalaoLumitreads"));
    ScreenRegistry::add<talao::TfoRelTalaoSolados>(QStringLiteral("TfoRelTalaoSolados"));
    ScreenRegistry::add<talao::TfoRelTalaoVesk>(QStringLiteral("TfoRelTalaoVesk"));
    ScreenRegistry::add<talao::TfoRelTalaoFerun>(QStringLiteral("TfoRelTalaoFerun"));
    ScreenRegistry::add<talao::TfoRelTalaoPorPedido>(QStringLiteral("TfoRelTalaoPorPedido"));
    ScreenRegistry::add<talao::TfoRelRemessaPorSetor>(QStringLiteral("TfoRelRemessaPorSetor"));
    ScreenRegistry::add<shipping::TfoRelRemessa>(QStringLiteral("TfoRelRemessa"));
    // Registered beside TfoRelRemessa under its own key; neither line replaces the other.
    ScreenRegistry::add<shipping::TfoRelRemessa2>(QStringLiteral("TfoRelRemessa2"));
    ScreenRegistry::add<techsheet::TfoRelFichaTecnica>(QStringLiteral("TfoRelFichaTecnica"));
    ScreenRegistry::add<techsheet::TfoRelFichaTecnicaKLVT>(QStringLiteral("TfoRelFichaTecnicaKLVT"));
    ScreenRegistry::add<techsheet::TfoRelComponentesComFicha>(QStringLiteral("TfoRelComponentesComFicha"));
    ScreenRegistry::add<techsheet::TfoRelConsumoPorPedido>(QStringLiteral("TfoRelConsumoPorPedido"));
    ScreenRegistry::add<techsheet::TfoRelConsumoGeralPelquin>(QStringLiteral("TfoRelConsumoGeralPelquin"));
    ScreenRegistry::add<techsheet::TfoRelConsumoGeral>(QStringLiteral("TfoRelConsumoGeral"));
    ScreenRegistry::add<techsheet::TfoRelConsumoGeralTolvek>(QStringLiteral("TfoRelConsumoGeralTolvek"));
    ScreenRegistry::add<techsheet::TfoRelConsumoGeralZuli>(QStringLiteral("TfoRelConsumoGeralZuli"));
    ScreenRegistry::add<techsheet::TfoRelConsumoGeralBrinor>(QStringLiteral("TfoRelConsumoGeralBrinor"));
    ScreenRegistry::add<techsheet::TfoRelConsumoGeralVelstrandor>(QStringLiteral("TfoRelConsumoGeralVelstrandor"));
    ScreenRegistry::add<shipping::TfoGeraArqPedidosPorRemessa>(QStringLiteral("TfoGeraArqPedidosPorRemessa"));
    ScreenRegistry::add<shipping::TfoGeraArqPedidosPorClienteData>(QStringLiteral("TfoGeraArqPedidosPorClienteData"));
    ScreenRegistry::add<shipping::TfoRelPedidosPorRemessa>(QStringLiteral("TfoRelPedidosPorRemessa"));
    ScreenRegistry::add<shipping::TfoRelProgrEntregaCliente>(QStringLiteral("TfoRelProgrEntregaCliente"));
    ScreenRegistry::add<shipping::TfoRelProgrEntregaVanx>(QStringLiteral("TfoRelProgrEntregaVanx"));
    ScreenRegistry::add<shipping::TfoRelProgrEntregaPorRefData>(QStringLiteral("TfoRelProgrEntregaPorRefData"));
    // This is the screen, registered under its own class name; the layout in slot 19 is a
    // different class held in the other registry.
    ScreenRegistry::add<shipping::TfoRotuloCaixaCorrugada>(QStringLiteral("TfoRotuloCaixaCorrugada"));
    ScreenRegistry::add<shipping::TfoRelDistribPedPorGradeCaixa>(QStringLiteral("TfoRelDistribPedPorGradeCaixa"));
    ScreenRegistry::add<shipping::TfoRelResumoCaixaCorrugada>(QStringLiteral("TfoRelResumoCaixaCorrugada"));
    ScreenRegistry::add<shipping::TfoRotuloInteriorCaixa>(QStringLiteral("TfoRotuloInteriorCaixa"));
    ScreenRegistry::add<shipping::TfoEtiqGradeCaixa>(QStringLiteral("TfoEtiqGradeCaixa"));
    ScreenRegistry::add<shipping::TfoEtiquetaCaixaIndividual>(QStringLiteral("TfoEtiquetaCaixaIndividual"));
    ScreenRegistry::add<shipping::TfoEtiqCaixaIndivXVD>(QStringLiteral("TfoEtiqCaixaIndivXVD"));
    ScreenRegistry::add<shipping::TfoRotuloCxCorrugXVD>(QStringLiteral("TfoRotuloCxCorrugXVD"));
}

} // namespace pcp::app
