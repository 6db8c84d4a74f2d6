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
#include "talao/RelTalaoPorPedido.h"
#include "talao/RelTalaoTolvek.h"
#include <QCoreApplication>
#include <QLineEdit>

using Qt::StringLiterals::operator""_s;

namespace pcp::talao {

namespace {

ReportScreen::Botoes botoes() { return {u"Button1"_s, u"Imprimir"_s, u"Button2"_s, u"Fechar"_s}; }

} // namespace

TelaTalao::TelaTalao(const QString& nome, const QString& titulo, const QStringList& rotulos, db::Database* db, int filial, QWidget* parent)
    : ReportScreen(nome, titulo, botoes(), parent), db_(db), filial_(filial)
{
    Edit1 = campoTexto(rotulos.value(0), u"Edit1"_s, 9, u"0"_s);
    Edit2 = campoTexto(rotulos.value(1), u"Edit2"_s, 9, u"0"_s);
    Edit3 = campoTexto(rotulos.value(2), u"Edit3"_s, 9, u"999999"_s);
}

void TelaTalao::formShow() { Edit1->setFocus(); }

bool TelaTalao::leFaixa(int& programa, int& ini, int& fim)
{
    for (auto [e, v] : {std::pair{Edit1, &programa}, {Edit2, &ini}, {Edit3, &fim}})
        if (!leInteiro(e, v)) return false;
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
    if (c.fecha) close();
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
