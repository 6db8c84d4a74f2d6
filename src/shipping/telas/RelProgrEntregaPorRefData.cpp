#include "shipping/telas/RelProgrEntregaPorRefData.h"
#include "core/Layouts.h"
#include "core/SelecaoRegistros.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "platform/report/telas/Preview.h"
#include "platform/report/Report.h"
#include "shipping/ProgrEntregaPorRefData.h"
#include "shipping/Selecoes.h"
#include "shipping/telas/TelasExpedicao.h"
#include <QHBoxLayout>
#include <QLineEdit>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

TfoRelProgrEntregaPorRefData::TfoRelProgrEntregaPorRefData(db::Database* db, int filial, QWidget* parent)
    : ReportScreen(u"TfoRelProgrEntregaPorRefData"_s, u"Programação de entrega por referência e data"_s,
                   {u"Button1"_s, u"Imprimir"_s, u"Button2"_s, u"Fechar"_s}, parent),
      db_(db), filial_(filial)
{
    const QString data = u"!99/99/0000"_s;
    JvDateEdit1 = campoMascara(u"Entrega Inicial"_s, u"JvDateEdit1"_s, data);
    JvDateEdit2 = campoMascara(u"Entrega Final"_s, u"JvDateEdit2"_s, data);
    BotaoPesquisaHistoricos = gui::button(areaCampos(), u"BotaoPesquisaHistoricos"_s, u"..."_s, [this] { BotaoPesquisaHistoricosClick(); });
    Edit1 = campoTextoComBotao(u"Históricos"_s, u"Edit1"_s, 0, BotaoPesquisaHistoricos);
    Edit2 = campoTexto(u"Referência"_s, u"Edit2"_s, 20);
    RadioGroup1 = new GrupoOpcoes(areaCampos(), u"RadioGroup1"_s, u"Pedidos"_s, {u"Em Aberto"_s, u"Faturados"_s, u"Todos"_s});
    campoLargo(RadioGroup1);
    Button1 = botaoExecuta();
    Button2 = botaoFecha();
    RestauraPosicaoForm(objectName(), *this, {u"Edit1.text"_s});
}

void TfoRelProgrEntregaPorRefData::BotaoPesquisaHistoricosClick()
{
    if (!ConectaFilial(db_, filial_)) return;
    try {
        const SelecaoLista c = SelecaoHistoricos();
        SelecaoMultipla(*db_, c.select, c.where, QString(), u"Est_Hist"_s, u"DESCR_HIST"_s, u"Codigo"_s, QString(), Edit1, 9999);
    } catch (const Falha& f) {
        gui::MostraFalha(f);
    }
}

void TfoRelProgrEntregaPorRefData::executa()
{
    CriteriosEmbalamento c;
    for (auto [campo, valor] : {std::pair{JvDateEdit1, &c.entregaIni}, {JvDateEdit2, &c.entregaFim}}) {
        const auto d = campo->date();
        if (!d) return;
        *valor = *d;
    }
    if (c.entregaIni > c.entregaFim) {
        gui::Messages::info(u"Período de entrega inválido."_s);
        JvDateEdit1->setFocus();
        return;
    }
    c.referencia = Edit2->text().trimmed();
    if (c.referencia.isEmpty()) {
        gui::Messages::info(u"Referência deve ser informada."_s);
        Edit2->setFocus();
        return;
    }
    QString erro;
    const auto historicos = LeHistoricos(Edit1->text(), &erro);
    if (!historicos) {
        gui::Messages::error(erro);
        Edit1->setFocus();
        return;
    }
    c.historicos = *historicos;
    c.pedidos = PedidosEmbalar(std::max(0, RadioGroup1->itemIndex()));
    if (!ConectaFilial(db_, filial_)) return;
    std::unique_ptr<report::Report> rep;
    try {
        rep = RelatorioEmbalamento(LeEmbalamento(*db_, filial_, c));
    } catch (const Falha& f) {
        gui::MostraFalha(f);
        return;
    }
    report::showPreview(*rep, this);
}

} // namespace pcp::shipping
