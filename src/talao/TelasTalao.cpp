#include "talao/TelasTalao.h"
#include "core/RunState.h"
#include "data/DMFilial.h"
#include "platform/db/Errors.h"
#include "platform/db/Table.h"
#include "platform/gui/MessageService.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "talao/RelRemessaPorSetor.h"
#include "talao/RelTalaoComponentes.h"
#include "talao/RelTalaoPelquin.h"
#include "talao/RelTalaoTanquivelos.h"
#include "talao/RelTalaoYvosk.h"
#include "talao/RelTalaoLumitreads.h"
#include "talao/RelTalaoSolados.h"
#include "talao/RelTalaoFerun.h"
#include "core/RecordHelpers.h"
#include "platform/gui/MaskEdit.h"
#include "platform/text/Convert.h"
#include "talao/RelTalaoPorPedido.h"
#include "talao/RelTalaoTolvek.h"
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTableWidget>
#include <QLineEdit>
#include <QTimer>

using Qt::StringLiterals::operator""_s;

namespace pcp::talao {

namespace {

ReportScreen::Botoes botoes() { return {u"Button1"_s, u"Imprimir"_s, u"Button2"_s, u"Fechar"_s}; }

} // namespace

TelaTalao::TelaTalao(const QString& nome, const QString& titulo, const QStringList& rotulos, db::Database* db, int filial, QWidget* parent)
    : ReportScreen(nome, titulo, botoes(), parent), db_(db), filial_(filial)
{
    Edit1 = campoTexto(rotulos.value(0), u"Edit1"_s, 9, u"0"_s);
    // a screen of fewer fields has no range
    if (rotulos.size() > 1) Edit2 = campoTexto(rotulos.value(1), u"Edit2"_s, 9, u"0"_s);
    if (rotulos.size() > 2) Edit3 = campoTexto(rotulos.value(2), u"Edit3"_s, 9, u"999999"_s);
}

void TelaTalao::formShow() { Edit1->setFocus(); }

bool TelaTalao::leFaixa(int& programa, int& ini, int& fim)
{
    for (auto [e, v] : {std::pair{Edit1, &programa}, {Edit2, &ini}, {Edit3, &fim}})
        if (!leInteiro(e, v)) return false;
    return conecta();
}

bool TelaTalao::conecta()
{
    return protegido([&] {
        if (!db_) db_ = &data::FilialAtual().database();
        if (filial_ < 0) filial_ = data::FilialAtual().FieldByName(u"Filial"_s).AsInteger();
    });
}

db::Database& TelaTalao::banco() { return *db_; }

bool TelaTalao::protegido(const std::function<void()>& passo)
{
    try {
        passo();
        return true;
    } catch (const db::DbError& e) {
        gui::Messages::error(e.message());
        return false;
    }
}

void TelaTalao::conclui(report::Report& r, FimDaEmissao fim, const AvisosTalao& avisos, const Conclusao& c)
{
    if (!avisos.textos.isEmpty()) gui::Messages::warning(avisos.texto());
    report::Document doc = r.prepare();
    doc.previewWholePage = c.paginaInteira;
    bool imprimiu = false;
    switch (fim) {
    case FimDaEmissao::Visualiza: imprimiu = report::showPreview(doc, this); break;
    case FimDaEmissao::VisualizaSolta: report::showPreviewDetached(doc, c.aoImprimir); break;
    case FimDaEmissao::VisualizaEPergunta:
        imprimiu = report::showPreview(doc, this);
        QCoreApplication::processEvents();
        if (gui::Messages::yesNo(u"Desejas Imprimir?"_s)) {
            QString erro;
            if (report::printOnApplicationPrinter(doc, &erro)) imprimiu = true;
            else gui::Messages::error(erro);
        }
        break;
    }
    if (imprimiu && c.aoImprimir) c.aoImprimir();
    if (!c.fecha) return;
    if (c.esperaAoFechar > 0) QTimer::singleShot(c.esperaAoFechar, this, [this] { close(); });
    else close();
}

// ---- 168 ----------------------------------------------------------------------------------------

TfoRelTalaoTolvek::TfoRelTalaoTolvek(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoTolvek"_s, u"Impressão de Talões"_s, {u"Programa"_s, u"Talão Inicial"_s, u"Talão Final"_s}, db, filial, parent)
{
    Edit4 = campoTexto(u"Setor"_s, u"Edit4"_s, 30);
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

void TfoRelTalaoTolvek::executa()
{
    int programa = 0, ini = 0, fim = 0;
    if (!leFaixa(programa, ini, fim)) return;
    TalaoTolvek t;
    if (!protegido([&] { t = MontaTalaoTolvek(LeTaloes(banco(), filial(), programa, ini, fim, OQueLer{})); })) return;
    auto r = RelatorioTalaoTolvek(t, Edit4->text());
    conclui(*r, FimDaEmissao::Visualiza, t.avisos);
}

// ---- 225, 409 and the bag makers ------------------------------------------------------------------

namespace {

const QString kSemTaloes = u"Não existem talões neste programa."_s;
const QStringList kFaixa{u"Programa"_s, u"Talão Inicial"_s, u"Talão Final"_s};

ImpressaoTalao impressao() { return {Run().cNomeFilial, Run().cDirDados}; }

} // namespace

TfoRelTalaoVelstrandor::TfoRelTalaoVelstrandor(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoVelstrandor"_s, u"Impressão de Talões"_s, kFaixa, db, filial, parent)
{
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

void TfoRelTalaoVelstrandor::executa()
{
    int programa = 0, ini = 0, fim = 0;
    if (!leFaixa(programa, ini, fim)) return;
    LeituraTalao l;
    OQueLer ler;
    ler.cabecalhos = ler.trilhos = ler.ordens = ler.clientes = true;
    if (!protegido([&] { l = LeTaloes(banco(), filial(), programa, ini, fim, ler); })) return;
    if (l.linhas.isEmpty()) {
        gui::Messages::info(kSemTaloes);
        return;
    }
    const TalaoComponentes t = MontaTalaoVelstrandor(l);
    auto r = RelatorioTalaoVelstrandor(t, impressao());
    conclui(*r, FimDaEmissao::VisualizaSolta, t.avisos);
}

TfoRelTalaoBolsas::TfoRelTalaoBolsas(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoBolsas"_s, u"Impressão de Talões"_s, kFaixa, db, filial, parent)
{
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

void TfoRelTalaoBolsas::executa()
{
    int programa = 0, ini = 0, fim = 0;
    if (!leFaixa(programa, ini, fim)) return;
    LeituraTalao l;
    OQueLer ler;
    ler.cabecalhos = ler.trilhos = ler.pedidos = ler.pedidoDoCliente = ler.clientes = true;
    if (!protegido([&] { l = LeTaloes(banco(), filial(), programa, ini, fim, ler); })) return;
    if (l.linhas.isEmpty()) {
        gui::Messages::info(kSemTaloes);
        return;
    }
    const TalaoComponentes t = MontaTalaoBolsas(l);
    auto r = RelatorioTalaoBolsas(t, impressao());
    conclui(*r, FimDaEmissao::Visualiza, t.avisos);
}

// ---- 130 ------------------------------------------------------------------------------------------

TfoRelTalaoPelquin2::TfoRelTalaoPelquin2(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoPelquin2"_s, u"Impressão de Talões"_s, kFaixa, db, filial, parent)
{
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

void TfoRelTalaoPelquin2::executa()
{
    int programa = 0, ini = 0, fim = 0;
    if (!leFaixa(programa, ini, fim)) return;
    QList<LinhaTalaoPelquin> t;
    OQueLer ler;
    ler.ficha = false;
    ler.ordens = ler.consumos = ler.itens = ler.clientes = true;
    if (!protegido([&] { t = MontaTalaoPelquin(LeTaloes(banco(), filial(), programa, ini, fim, ler)); })) return;
    auto r = RelatorioTalaoPelquin(t, {Run().cNomeFilial, Run().cDirAlias.isEmpty() ? Run().cDirDados : Run().cDirAlias});
    conclui(*r, FimDaEmissao::Visualiza, {});
}

// ---- 75 -------------------------------------------------------------------------------------------

TfoRelTalaoTanquivelos::TfoRelTalaoTanquivelos(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoTanquivelos"_s, u"Impressão de Talões"_s, kFaixa, db, filial, parent)
{
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

void TfoRelTalaoTanquivelos::executa()
{
    int programa = 0, ini = 0, fim = 0;
    if (!leFaixa(programa, ini, fim)) return;
    QList<FichaTanquivelos> f;
    OQueLer ler;
    ler.ficha = false;
    ler.pedidos = ler.representantes = ler.itens = ler.todasAsLinhas = ler.clientes = true;
    if (!protegido([&] { f = MontaTalaoTanquivelos(LeTaloes(banco(), filial(), programa, ini, fim, ler)); })) return;
    auto r = RelatorioTalaoTanquivelos(f);
    conclui(*r, FimDaEmissao::Visualiza, {});
}

// ---- 187 ------------------------------------------------------------------------------------------

TfoRelTalaoYvosk::TfoRelTalaoYvosk(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoYvosk"_s, u"Impressão de Talões"_s, {u"Pedido Inicial"_s, u"Pedido Final"_s, u"Item Inicial"_s}, db, filial, parent)
{
    Edit2->setText(u"999999"_s);
    Edit3->setText(u"0"_s);
    Edit4 = campoTexto(u"Item Final"_s, u"Edit4"_s, 9, u"999"_s);
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

void TfoRelTalaoYvosk::executa()
{
    FaixaItens f;
    int itemFim = 0;
    if (!leFaixa(f.pedidoIni, f.pedidoFim, f.itemIni) || !leInteiro(Edit4, &itemFim)) return;
    f.itemFim = itemFim;
    QList<TicketYvosk> t;
    if (!protegido([&] { t = MontaTalaoYvosk(LeItens(banco(), filial(), f)); })) return;
    auto r = RelatorioTalaoYvosk(t, Run().cDirDados);
    conclui(*r, FimDaEmissao::VisualizaEPergunta, {});
}

// ---- 209 and 255 ----------------------------------------------------------------------------------

TfoRelTalaoDVMorvenk::TfoRelTalaoDVMorvenk(db::Database* db, int filial, QWidget* parent)
    : TfoRelTalaoDVMorvenk(u"TfoRelTalaoDVMorvenk"_s, ModeloFicha::DVMorvenk, db, filial, parent)
{
}

TfoRelTalaoDVMorvenk::TfoRelTalaoDVMorvenk(const QString& nome, ModeloFicha m, db::Database* db, int filial, QWidget* parent)
    : TelaTalao(nome, u"Impressão de Talões"_s, kFaixa, db, filial, parent), modelo_(m)
{
    Edit4 = campoTexto(u"Qtd. Cópias"_s, u"Edit4"_s, 9, u"12"_s);
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

TfoRelTalaoBrinor::TfoRelTalaoBrinor(db::Database* db, int filial, QWidget* parent)
    : TfoRelTalaoDVMorvenk(u"TfoRelTalaoBrinor"_s, ModeloFicha::Brinor, db, filial, parent)
{
}

void TfoRelTalaoDVMorvenk::executa()
{
    int programa = 0, ini = 0, fim = 0, copias = 0;
    if (!leFaixa(programa, ini, fim) || !leInteiro(Edit4, &copias)) return;
    QList<FichaProducao> f;
    OQueLer ler;
    ler.pedidos = ler.clientes = true;
    ler.itens = modelo_ == ModeloFicha::DVMorvenk;
    ler.cabecalhos = modelo_ == ModeloFicha::Brinor;
    if (!protegido([&] { f = MontaFichaProducao(LeTaloes(banco(), filial(), programa, ini, fim, ler), copias, modelo_); })) return;
    auto r = RelatorioFichaProducao(f, modelo_, Run().cDirDados);
    Conclusao c;
    if (modelo_ == ModeloFicha::Brinor) c.esperaAoFechar = 2000;
    conclui(*r, FimDaEmissao::Visualiza, {}, c);
}

// ---- 196 ------------------------------------------------------------------------------------------

TfoRelTalaoLumitreads::TfoRelTalaoLumitreads(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoLumitreads"_s, u"Impressão de Talões"_s, kFaixa, db, filial, parent)
{
    ComboBox1 = campoLista(u"Setor"_s, u"ComboBox1"_s, {}, -1);
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

void TfoRelTalaoLumitreads::formShow()
{
    TelaTalao::formShow();
    QList<Trilho> trilhos;
    if (!conecta() || !protegido([&] { trilhos = LeTrilhos(banco(), filial()).values(); })) return;
    ComboBox1->clear();
    for (const auto& [texto, codigo] : ListaSetores(trilhos)) ComboBox1->addItem(texto, codigo);
    ComboBox1->setCurrentIndex(-1);
}

void TfoRelTalaoLumitreads::executa()
{
    // no sector chosen prints every one, as "00-TODOS"
    const int setor = ComboBox1->currentIndex() < 0 ? 0 : ComboBox1->currentData().toInt();
    int programa = 0, ini = 0, fim = 0;
    if (!leFaixa(programa, ini, fim)) return;
    QList<CopiaSetor> c;
    OQueLer ler;
    ler.itens = ler.trilhos = true;
    if (!protegido([&] { c = MontaTalaoLumitreads(LeTaloes(banco(), filial(), programa, ini, fim, ler), setor); })) return;
    auto r = RelatorioTalaoLumitreads(c, Run().cDirDados);
    conclui(*r, FimDaEmissao::VisualizaEPergunta, {});
}

// ---- 185 ------------------------------------------------------------------------------------------

TfoRelTalaoSolados::TfoRelTalaoSolados(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoSolados"_s, u"Impressão de Talões"_s, kFaixa, db, filial, parent)
{
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

void TfoRelTalaoSolados::executa()
{
    int programa = 0, ini = 0, fim = 0;
    if (!leFaixa(programa, ini, fim)) return;
    TalaoSolados t;
    QByteArray logo;
    OQueLer ler;
    ler.pedidos = ler.representantes = ler.itens = ler.todasAsLinhas = ler.clientes = ler.tamanhos = ler.paresDosItens = true;
    if (!protegido([&] {
            t = MontaTalaoSolados(LeTaloes(banco(), filial(), programa, ini, fim, ler));
            logo = LeLogomarca(banco(), filial());
        }))
        return;
    if (!t.erro.isEmpty()) {
        gui::Messages::error(t.erro);
        return;
    }
    if (t.jaImpresso && !gui::Messages::yesNo(u"Remessa: "_s + Edit1->text() + u" já impressa. Desejas imprimir novamente?"_s)) return;
    const ImpressaoSolados imp{logo, Edit1->text()};
    // the rows are marked once the user printed the coupons, in one transaction
    Conclusao c;
    c.fecha = false;
    c.aoImprimir = [this, programa, linhas = t.linhas] {
        EscreveComRetentativa([&] { MarcaTaloesImpressos(banco(), filial(), programa, linhas); });
    };
    auto cupons = RelatorioCuponsSolados(t, imp);
    conclui(*cupons, FimDaEmissao::Visualiza, {}, c);
    auto lista = RelatorioEmbalamento(t, imp);
    c.aoImprimir = {};
    conclui(*lista, FimDaEmissao::Visualiza, {}, c);
}

// ---- 198 and 307 ----------------------------------------------------------------------------------

TfoRelTalaoVesk::TfoRelTalaoVesk(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoVesk"_s, u"Impressão de Talões"_s, {u"Item Inicial"_s, u"Qtd.Vias"_s, u"Qtd.Máx.P/Talão"_s}, db, filial, parent)
{
    Edit2->setText(u"2"_s);
    Edit4 = campoTexto(u"Item Final"_s, u"Edit4"_s, 9, u"999"_s);
    MaskEdit1 = campoMascara(u"Pedidos Desde"_s, u"MaskEdit1"_s, u"!99.99.0000;1;_"_s);
    connect(MaskEdit1, &QLineEdit::editingFinished, this, [this] { ListaPedidosDesde(); });
    DBGrid1 = new QTableWidget(0, 5, areaCampos());
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setHorizontalHeaderLabels({u"Pedido"_s, u"Emissão"_s, u"Cliente"_s, u"Vendedor"_s, u"Impr. Talão"_s});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setMinimumSize(520, 220);
    campoLargo(DBGrid1);
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
    MaskEdit1->setText(QDate::currentDate().addDays(-30).toString(u"dd.MM.yyyy"_s));
}

void TfoRelTalaoVesk::formShow()
{
    MaskEdit1->setFocus();
    ListaPedidosDesde();
}

void TfoRelTalaoVesk::ListaPedidosDesde()
{
    const auto desde = MaskEdit1->date();
    if (!desde || !conecta()) return;
    QList<PedidoVesk> p;
    if (!protegido([&] { p = LePedidosDesde(banco(), filial(), *desde); })) return;
    pedidos_ = p;
    DBGrid1->setRowCount(int(p.size()));
    for (int i = 0; i < p.size(); ++i) {
        const QStringList c{QString::number(p[i].pedido), dateText(p[i].emissao), p[i].nomeCliente, p[i].vendedor,
                            p[i].imprimiuTalao ? u"Sim"_s : u"Não"_s};
        for (int j = 0; j < c.size(); ++j) DBGrid1->setItem(i, j, new QTableWidgetItem(c[j]));
    }
    if (!p.isEmpty()) DBGrid1->selectRow(0);
}

void TfoRelTalaoVesk::executa()
{
    int itemIni = 0, vias = 0, maximo = 0, itemFim = 0;
    if (!leFaixa(itemIni, vias, maximo) || !leInteiro(Edit4, &itemFim)) return;
    if (vias < 1) {
        gui::Messages::error(u"A quantidade de vias deve ser de pelo menos 1."_s);
        Edit2->setFocus();
        return;
    }
    if (maximo < 1) {
        gui::Messages::error(u"A quantidade máxima de pares por talão deve ser de pelo menos 1."_s);
        Edit3->setFocus();
        return;
    }
    const int linha = DBGrid1->currentRow();
    if (linha < 0 || linha >= pedidos_.size()) {
        gui::Messages::error(u"Escolha um pedido na lista."_s);
        DBGrid1->setFocus();
        return;
    }
    const PedidoVesk ped = pedidos_[linha];
    TalaoVesk t;
    if (!protegido([&] { t = MontaTalaoVesk(LeItens(banco(), filial(), {ped.pedido, ped.pedido, itemIni, itemFim, ped.cliente}), vias, maximo); }))
        return;
    auto r = RelatorioTalaoVesk(t, {SufixoPedidoVesk(Run().nFatModNf, Run().cNomeFilial), QDate::currentDate(), Run().cDirDados});
    Conclusao c;
    c.aoImprimir = [this, pedidos = t.pedidos] { EscreveComRetentativa([&] { MarcaPedidosImprimiuTalao(banco(), filial(), pedidos); }); };
    conclui(*r, FimDaEmissao::VisualizaEPergunta, {}, c);
}

// ---- 204 ------------------------------------------------------------------------------------------

TfoRelTalaoFerun::TfoRelTalaoFerun(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoFerun"_s, u"Impressão de Talões"_s, {u"Número do Programa"_s}, db, filial, parent)
{
    Edit1->clear();
    chkImprimeJaImpressos = marca(u"chkImprimeJaImpressos"_s, u"Imprime mesmo já impressos"_s);
    chkImprimeJaImpressos->setChecked(true);
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

void TfoRelTalaoFerun::executa()
{
    int programa = 0;
    if (!leInteiro(Edit1, &programa) || !conecta()) return;
    std::optional<ControleFerun> c;
    QString endereco;
    if (!protegido([&] {
            c = LeControleFerun(banco(), filial(), programa, chkImprimeJaImpressos->isChecked());
            endereco = EnderecoFilial(banco(), filial());
        }))
        return;
    if (!c) {
        gui::Messages::info(u"Não existem pedidos neste programa ou programa já foi impresso."_s);
        return;
    }
    auto r = RelatorioControleFerun(*c, {endereco, Run().cDirDados});
    // the preview stays open with the screen; the orders are marked when the user prints
    Conclusao fim;
    fim.fecha = false;
    fim.aoImprimir = [db = &banco(), f = filial(), pedidos = c->pedidos] {
        EscreveComRetentativa([&] { MarcaPedidosImprimiuTalao(*db, f, pedidos); });
    };
    conclui(*r, FimDaEmissao::VisualizaSolta, {}, fim);
}

// ---- every installation ------------------------------------------------------------------------

TfoRelTalaoPorPedido::TfoRelTalaoPorPedido(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoPorPedido"_s, u"Impressão de Talões por Pedido"_s, {u"Programa"_s, u"Pedido Inicial"_s, u"Pedido Final"_s}, db,
                filial, parent)
{
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

void TfoRelTalaoPorPedido::executa()
{
    int programa = 0, ini = 0, fim = 0;
    if (!leFaixa(programa, ini, fim)) return;
    QList<LinhaTalaoPorPedido> linhas;
    if (!protegido([&] { linhas = MontaTalaoPorPedido(LeItensPorPedido(banco(), filial(), programa), ini, fim); })) return;
    auto r = RelatorioTalaoPorPedido(linhas);
    conclui(*r, FimDaEmissao::Visualiza, {});
}

TfoRelRemessaPorSetor::TfoRelRemessaPorSetor(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelRemessaPorSetor"_s, u"Relatório de Remessas"_s, {u"Remessa"_s, u"Talão Inicial"_s, u"Talão Final"_s}, db, filial,
                parent)
{
    Edit4 = campoTexto(u"Setor(es)"_s, u"Edit4"_s, 50);
    Edit4->setToolTip(u"(1/2/5...)"_s);
    Edit4->setPlaceholderText(u"(1/2/5...)"_s);
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
}

void TfoRelRemessaPorSetor::executa()
{
    int programa = 0, ini = 0, fim = 0;
    if (!leFaixa(programa, ini, fim)) return;
    LeituraTalao l;
    OQueLer ler;
    ler.trilhos = true;
    if (!protegido([&] { l = LeTaloes(banco(), filial(), programa, ini, fim, ler); })) return;
    const RemessaPorSetor rs = MontaRemessaPorSetor(l, Edit4->text());
    if (!rs.erro.isEmpty()) {
        gui::Messages::error(rs.erro);
        Edit4->setFocus();
        return;
    }
    auto r = RelatorioRemessaPorSetor(rs, {Run().cNomeFilial, Edit1->text(), Run().cDirDados});
    Conclusao c;
    c.paginaInteira = true;
    conclui(*r, FimDaEmissao::Visualiza, {}, c);
}

} // namespace pcp::talao
