#include "talao/telas/TelasTalao.h"
#include "core/RunState.h"
#include "data/DMFilial.h"
#include "platform/db/Errors.h"
#include "platform/db/Table.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/report/telas/Preview.h"
#include "platform/report/Report.h"
#include "talao/RemessaPorSetor.h"
#include "talao/TalaoComponentes.h"
#include "talao/TalaoPelquin.h"
#include "talao/TalaoTanquivelos.h"
#include "talao/TalaoYvosk.h"
#include "talao/TalaoLumitreads.h"
#include "talao/TalaoSolados.h"
#include "talao/TalaoFerun.h"
#include "core/RecordHelpers.h"
#include "platform/gui/MaskEdit.h"
#include "platform/text/Convert.h"
#include "talao/TalaoPorPedido.h"
#include "talao/TalaoTolvek.h"
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QTableWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using Qt::StringLiterals::operator""_s;

namespace pcp::talao {

namespace {

ReportScreen::Botoes botoes() { return {u"Button1"_s, u"Imprimir"_s, u"Button2"_s, u"Fechar"_s}; }

} // namespace

TelaTalao::TelaTalao(const QString& nome, const QString& titulo, const QStringList& rotulos, db::Database* db, int filial, QWidget* parent)
    : ReportScreen(nome, titulo, botoes(), parent), db_(db), filial_(filial)
{
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
    // a screen of fewer fields has no range; one without captions adds its fields itself
    if (!rotulos.isEmpty()) Edit1 = campoTexto(rotulos.value(0), u"Edit1"_s, 9, u"0"_s);
    if (rotulos.size() > 1) Edit2 = campoTexto(rotulos.value(1), u"Edit2"_s, 9, u"0"_s);
    if (rotulos.size() > 2) Edit3 = campoTexto(rotulos.value(2), u"Edit3"_s, 9, u"999999"_s);
}

void TelaTalao::formShow() { Edit1->setFocus(); }

bool TelaTalao::leFaixa(FaixaTalao& f)
{
    for (auto [e, v] : {std::pair{Edit1, &f.programa}, {Edit2, &f.ini}, {Edit3, &f.fim}, {membro_.quartoInteiro ? Edit4 : nullptr, &f.quarto}})
        if (e && !leInteiro(e, v)) return false;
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

LeituraTalao TelaTalao::le(const FaixaTalao& f, const OQueLer& ler) { return LeTaloes(banco(), filial(), f.programa, f.ini, f.fim, ler); }

bool TelaTalao::protegido(const std::function<void()>& passo) { return gui::Protegido(passo); }

void TelaTalao::executa()
{
    FaixaTalao f;
    if (!leFaixa(f) || (membro_.confere && !membro_.confere(f))) return;
    Conclusao c;
    EmissaoTalao e;
    if (!protegido([&] { e = membro_.emite(f, c); })) return;
    if (!e.erro.isEmpty()) {
        gui::Messages::error(e.erro);
        if (membro_.campoDoErro) membro_.campoDoErro->setFocus();
        return;
    }
    if (!membro_.semTaloes.isEmpty() && e.taloes == 0) {
        gui::Messages::info(membro_.semTaloes);
        return;
    }
    conclui(e, membro_.fim, c);
}

void TelaTalao::conclui(const EmissaoTalao& e, FimDaEmissao fim, const Conclusao& c)
{
    // a sliced print reads its talões while it is laid out
    report::Document doc;
    if (!protegido([&] { doc = e.relatorio->prepare(); })) return;
    const AvisosTalao avisos = e.avisosDaEmissao();
    if (!avisos.textos.isEmpty()) gui::Messages::warning(avisos.texto());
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

namespace {

const QString kSemTaloes = u"Não existem talões neste programa."_s;
const QString kImpressao = u"Impressão de Talões"_s;
const QStringList kFaixa{u"Programa"_s, u"Talão Inicial"_s, u"Talão Final"_s};

ImpressaoTalao impressao() { return {Run().cNomeFilial, Run().cDirDados}; }

} // namespace

// ---- 168, 225, 409 and the bag makers: read a slice at a time ------------------------------------

TfoRelTalaoTolvek::TfoRelTalaoTolvek(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoTolvek"_s, kImpressao, kFaixa, db, filial, parent)
{
    Edit4 = campoTexto(u"Setor"_s, u"Edit4"_s, 30);
    membro_.emite = [this](const FaixaTalao& f, Conclusao&) {
        return EmiteTalaoTolvek(banco(), this->filial(), f.programa, f.ini, f.fim, Edit4->text());
    };
}

TfoRelTalaoVelstrandor::TfoRelTalaoVelstrandor(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoVelstrandor"_s, kImpressao, kFaixa, db, filial, parent)
{
    membro_.emite = [this](const FaixaTalao& f, Conclusao&) {
        return EmiteTalaoVelstrandor(banco(), this->filial(), f.programa, f.ini, f.fim, impressao());
    };
    membro_.semTaloes = kSemTaloes;
    membro_.fim = FimDaEmissao::VisualizaSolta;
}

TfoRelTalaoBolsas::TfoRelTalaoBolsas(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoBolsas"_s, kImpressao, kFaixa, db, filial, parent)
{
    membro_.emite = [this](const FaixaTalao& f, Conclusao&) {
        return EmiteTalaoBolsas(banco(), this->filial(), f.programa, f.ini, f.fim, impressao());
    };
    membro_.semTaloes = kSemTaloes;
}

// ---- 130 and 75 -----------------------------------------------------------------------------------

TfoRelTalaoPelquin2::TfoRelTalaoPelquin2(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoPelquin2"_s, kImpressao, kFaixa, db, filial, parent)
{
    membro_.emite = [this](const FaixaTalao& f, Conclusao&) {
        OQueLer ler;
        ler.ficha = false;
        ler.ordens = ler.consumos = ler.itens = ler.clientes = true;
        const ImpressaoPelquin imp{Run().cNomeFilial, Run().cDirAlias.isEmpty() ? Run().cDirDados : Run().cDirAlias};
        return EmissaoTalao{RelatorioTalaoPelquin(MontaTalaoPelquin(le(f, ler)), imp)};
    };
}

TfoRelTalaoTanquivelos::TfoRelTalaoTanquivelos(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoTanquivelos"_s, kImpressao, kFaixa, db, filial, parent)
{
    membro_.emite = [this](const FaixaTalao& f, Conclusao&) {
        OQueLer ler;
        ler.ficha = false;
        ler.pedidos = ler.representantes = ler.itens = ler.todasAsLinhas = ler.clientes = true;
        return EmissaoTalao{RelatorioTalaoTanquivelos(MontaTalaoTanquivelos(le(f, ler)))};
    };
}

// ---- 187 ------------------------------------------------------------------------------------------

TfoRelTalaoYvosk::TfoRelTalaoYvosk(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoYvosk"_s, kImpressao, {u"Pedido Inicial"_s, u"Pedido Final"_s, u"Item Inicial"_s}, db, filial, parent)
{
    Edit2->setText(u"999999"_s);
    Edit3->setText(u"0"_s);
    Edit4 = campoTexto(u"Item Final"_s, u"Edit4"_s, 9, u"999"_s);
    membro_.quartoInteiro = true;
    membro_.emite = [this](const FaixaTalao& f, Conclusao&) {
        const QList<TicketYvosk> t = MontaTalaoYvosk(LeItens(banco(), this->filial(), {f.programa, f.ini, f.fim, f.quarto, {}}));
        return EmissaoTalao{RelatorioTalaoYvosk(t, Run().cDirDados)};
    };
    membro_.fim = FimDaEmissao::VisualizaEPergunta;
}

// ---- 209 and 255 ----------------------------------------------------------------------------------

TfoRelTalaoDVMorvenk::TfoRelTalaoDVMorvenk(db::Database* db, int filial, QWidget* parent)
    : TfoRelTalaoDVMorvenk(u"TfoRelTalaoDVMorvenk"_s, ModeloFicha::DVMorvenk, db, filial, parent)
{
}

TfoRelTalaoDVMorvenk::TfoRelTalaoDVMorvenk(const QString& nome, ModeloFicha m, db::Database* db, int filial, QWidget* parent)
    : TelaTalao(nome, kImpressao, kFaixa, db, filial, parent)
{
    Edit4 = campoTexto(u"Qtd. Cópias"_s, u"Edit4"_s, 9, u"12"_s);
    membro_.quartoInteiro = true;
    membro_.emite = [m, this](const FaixaTalao& f, Conclusao& c) {
        if (m == ModeloFicha::Brinor) c.esperaAoFechar = 2000;
        return EmissaoTalao{RelatorioFichaProducao(MontaFichaProducao(le(f, LeituraFichaProducao(m)), f.quarto, m), m, Run().cDirDados)};
    };
}

TfoRelTalaoBrinor::TfoRelTalaoBrinor(db::Database* db, int filial, QWidget* parent)
    : TfoRelTalaoDVMorvenk(u"TfoRelTalaoBrinor"_s, ModeloFicha::Brinor, db, filial, parent)
{
}

// ---- 196 ------------------------------------------------------------------------------------------

TfoRelTalaoLumitreads::TfoRelTalaoLumitreads(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoLumitreads"_s, kImpressao, kFaixa, db, filial, parent)
{
    ComboBox1 = campoLista(u"Setor"_s, u"ComboBox1"_s, {}, -1);
    membro_.emite = [this](const FaixaTalao& f, Conclusao&) {
        // no sector chosen prints every one, as "00-TODOS"
        const int setor = ComboBox1->currentIndex() < 0 ? 0 : ComboBox1->currentData().toInt();
        OQueLer ler;
        ler.itens = ler.trilhos = true;
        return EmissaoTalao{RelatorioTalaoLumitreads(MontaTalaoLumitreads(le(f, ler), setor), Run().cDirDados)};
    };
    membro_.fim = FimDaEmissao::VisualizaEPergunta;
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

// ---- 185 ------------------------------------------------------------------------------------------

TfoRelTalaoSolados::TfoRelTalaoSolados(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoSolados"_s, kImpressao, kFaixa, db, filial, parent)
{
}

// Two prints of one reading: the coupons, which mark the rows once printed, then the packing list.
void TfoRelTalaoSolados::executa()
{
    FaixaTalao f;
    if (!leFaixa(f)) return;
    TalaoSolados t;
    QByteArray logo;
    OQueLer ler;
    ler.pedidos = ler.representantes = ler.itens = ler.todasAsLinhas = ler.clientes = ler.tamanhos = ler.paresDosItens = true;
    if (!protegido([&] {
            t = MontaTalaoSolados(le(f, ler));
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
    c.aoImprimir = [this, lidos = t.lidos] { EscreveComRetentativa([&] { MarcaTaloesImpressos(banco(), lidos); }, SeOcupado::Pergunta); };
    conclui(EmissaoTalao{RelatorioCuponsSolados(t, imp)}, FimDaEmissao::Visualiza, c);
    c.aoImprimir = {};
    conclui(EmissaoTalao{RelatorioEmbalamento(t, imp)}, FimDaEmissao::Visualiza, c);
}

// ---- 198 and 307 ----------------------------------------------------------------------------------

TfoRelTalaoVesk::TfoRelTalaoVesk(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoVesk"_s, kImpressao, {}, db, filial, parent)
{
    // the order list, the date, the item range, the vias and the most pairs a talão
    DBGrid1 = new QTableWidget(0, 5, areaCampos());
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setHorizontalHeaderLabels({u"Pedido"_s, u"Emissão"_s, u"Cliente"_s, u"Vendedor"_s, u"Impr. Talão"_s});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setMinimumSize(520, 220);
    campoLargo(DBGrid1);
    MaskEdit1 = campoMascara(u"Pedidos Desde"_s, u"MaskEdit1"_s, u"!99.99.0000;1;_"_s);
    connect(MaskEdit1, &QLineEdit::editingFinished, this, [this] { ListaPedidosDesde(); });
    Edit1 = campoTexto(u"Item Inicial"_s, u"Edit1"_s, 9, u"0"_s);
    Edit4 = campoTexto(u"Item Final"_s, u"Edit4"_s, 9, u"999"_s);
    Edit2 = campoTexto(u"Qtd.Vias"_s, u"Edit2"_s, 9, u"2"_s);
    Edit3 = campoTexto(u"Qtd.Máx.P/Talão"_s, u"Edit3"_s, 9, u"999999"_s);
    MaskEdit1->setText(QDate::currentDate().addDays(-30).toString(u"dd.MM.yyyy"_s));
    // the range's fields are the first item, the vias and the most pairs a talão
    membro_.quartoInteiro = true;
    membro_.confere = [this](const FaixaTalao& f) {
        if (f.ini < 1) {
            gui::Messages::error(u"A quantidade de vias deve ser de pelo menos 1."_s);
            Edit2->setFocus();
            return false;
        }
        if (f.fim < 1) {
            gui::Messages::error(u"A quantidade máxima de pares por talão deve ser de pelo menos 1."_s);
            Edit3->setFocus();
            return false;
        }
        const int linha = DBGrid1->currentRow();
        if (linha < 0 || linha >= pedidos_.size()) {
            gui::Messages::error(u"Escolha um pedido na lista."_s);
            DBGrid1->setFocus();
            return false;
        }
        escolhido_ = pedidos_[linha];
        return true;
    };
    membro_.emite = [this](const FaixaTalao& f, Conclusao& c) {
        const PedidoVesk& ped = escolhido_;
        const TalaoVesk t = MontaTalaoVesk(LeItens(banco(), this->filial(), {ped.pedido, ped.pedido, f.programa, f.quarto, ped.cliente}), f.ini, f.fim);
        c.aoImprimir = [this, pedidos = t.pedidos] {
            EscreveComRetentativa([&] { MarcaPedidosImprimiuTalao(banco(), this->filial(), pedidos); }, SeOcupado::Pergunta);
        };
        return EmissaoTalao{RelatorioTalaoVesk(t, {SufixoPedidoVesk(Run().nFatModNf, Run().cNomeFilial), QDate::currentDate(), Run().cDirDados})};
    };
    membro_.fim = FimDaEmissao::VisualizaEPergunta;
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

// ---- 204 ------------------------------------------------------------------------------------------

TfoRelTalaoFerun::TfoRelTalaoFerun(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoFerun"_s, kImpressao, {u"Número do Programa"_s}, db, filial, parent)
{
    Edit1->clear();
    chkImprimeJaImpressos = marca(u"chkImprimeJaImpressos"_s, u"Imprime mesmo já impressos"_s);
    chkImprimeJaImpressos->setChecked(true);
    membro_.emite = [this](const FaixaTalao& f, Conclusao& fim) {
        const std::optional<ControleFerun> c = LeControleFerun(banco(), this->filial(), f.programa, chkImprimeJaImpressos->isChecked());
        if (!c) return EmissaoTalao{};
        // the preview stays open with the screen; the orders are marked when the user prints
        fim.fecha = false;
        fim.aoImprimir = [db = &banco(), filial = this->filial(), programa = c->programa, pedidos = c->pedidos] {
            EscreveComRetentativa([&] { MarcaPedidosImprimiuTalao(*db, filial, pedidos, programa); }, SeOcupado::Pergunta);
        };
        EmissaoTalao e{RelatorioControleFerun(*c, {EnderecoFilial(banco(), this->filial()), Run().cDirDados})};
        e.taloes = 1;   // the programme's sheet
        return e;
    };
    membro_.semTaloes = u"Não existem pedidos neste programa ou programa já foi impresso."_s;
    membro_.fim = FimDaEmissao::VisualizaSolta;
}

// ---- every installation ------------------------------------------------------------------------

TfoRelTalaoPorPedido::TfoRelTalaoPorPedido(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelTalaoPorPedido"_s, u"Impressão de Talões por Pedido"_s, {u"Programa"_s, u"Pedido Inicial"_s, u"Pedido Final"_s}, db,
                filial, parent)
{
    // this screen's buttons come before its fields in the tab order, from the window's start
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    membro_.emite = [this](const FaixaTalao& f, Conclusao&) {
        const TalaoPorPedido t = MontaTalaoPorPedido(LeItensPorPedido(banco(), this->filial(), f.programa), f.ini, f.fim);
        EmissaoTalao e;
        e.erro = t.erro;
        if (e.erro.isEmpty()) e.relatorio = RelatorioTalaoPorPedido(t.linhas);
        return e;
    };
}

TfoRelRemessaPorSetor::TfoRelRemessaPorSetor(db::Database* db, int filial, QWidget* parent)
    : TelaTalao(u"TfoRelRemessaPorSetor"_s, u"Relatório de Remessas"_s, {u"Remessa"_s, u"Talão Inicial"_s, u"Talão Final"_s}, db, filial,
                parent)
{
    Edit4 = campoTexto(u"Setor(es)"_s, u"Edit4"_s, 50);
    Edit4->setToolTip(u"(1/2/5...)"_s);
    // the hint stands beside the field, where it stays while the user types
    if (auto* grade = qobject_cast<QGridLayout*>(areaCampos()->layout())) {
        int linha = 0, coluna = 0, linhas = 0, colunas = 0;
        grade->getItemPosition(grade->indexOf(Edit4), &linha, &coluna, &linhas, &colunas);
        auto* dica = new QLabel(u"(1/2/5...)"_s, areaCampos());
        dica->setObjectName(u"lbDicaSetores"_s);
        grade->addWidget(dica, linha, coluna + colunas);
    }
    membro_.emite = [this](const FaixaTalao& f, Conclusao& c) {
        OQueLer ler;
        ler.trilhos = true;
        const RemessaPorSetor rs = MontaRemessaPorSetor(le(f, ler), Edit4->text());
        EmissaoTalao e;
        e.erro = rs.erro;
        if (e.erro.isEmpty()) e.relatorio = RelatorioRemessaPorSetor(rs, {Run().cNomeFilial, Edit1->text(), Run().cDirDados});
        c.paginaInteira = true;
        return e;
    };
    membro_.campoDoErro = Edit4;
}

} // namespace pcp::talao
