#include "shipping/telas/RelProgrEntregaVanx.h"
#include "core/Layouts.h"
#include "core/SelecaoRegistros.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "platform/report/telas/Preview.h"
#include "platform/report/Report.h"
#include "shipping/telas/TelasExpedicao.h"
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

TfoRelProgrEntregaVanx::TfoRelProgrEntregaVanx(db::Database* db, int filial, QWidget* parent)
    : ReportScreen(u"TfoRelProgrEntregaVanx"_s, u"Programação de Entrega por Cliente"_s,
                   {u"Button3"_s, u"Imprimir"_s, u"Button2"_s, u"Fechar"_s}, parent),
      db_(db), filial_(filial)
{
    const QString data = u"!99/99/0000"_s;
    JvDateEdit1 = campoMascara(u"Data Entrega Inicial"_s, u"JvDateEdit1"_s, data);
    JvDateEdit2 = campoMascara(u"Data Entrega Final"_s, u"JvDateEdit2"_s, data);
    Edit3 = campoTexto(u"Pedido Inicial"_s, u"Edit3"_s, 9, u"0"_s);
    Edit4 = campoTexto(u"Pedido Final"_s, u"Edit4"_s, 9, u"999999"_s);
    Edit2 = campoTexto(u"Referência"_s, u"Edit2"_s, 20);
    Edit5 = campoTexto(u"Material"_s, u"Edit5"_s, 45);
    ComboBox1 = campoLista(u"Tipo Pedido"_s, u"ComboBox1"_s, {u"VENDA"_s, u"REPOSIÇÃO"_s, u"AMOSTRA"_s, u"TODOS"_s}, 0);
    Edit6 = campoTexto(u"Histórico (0 = Todos)"_s, u"Edit6"_s, 5, u"0"_s);
    RadioGroup1 = new GrupoOpcoes(areaCampos(), u"RadioGroup1"_s, u" Ordem "_s,
                                  {u"Data Entrega"_s, u"Pedido"_s, u"Referência"_s, u"Material"_s});
    campoLargo(RadioGroup1);
    RadioGroup2 = new GrupoOpcoes(areaCampos(), u"RadioGroup2"_s, u" Tipo Saldo "_s, {u"Em Aberto"_s, u"Faturados"_s, u"Todos"_s});
    campoLargo(RadioGroup2);
    CheckBox1 = marca(u"CheckBox1"_s, u"Imprimir Valores - Pedido / Faturado / Saldo"_s);
    CheckBox2 = marca(u"CheckBox2"_s, u"Agrupar por Pedido e Referência"_s);
    Button1 = gui::button(areaCampos(), u"Button1"_s, u"OK"_s, [this] { Button1Click(); });
    campoLargo(Button1);
    DBGrid1 = new QTableWidget(0, 2, areaCampos());
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setHorizontalHeaderLabels({u"Código"_s, u"Fantasia"_s});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
    campoLargo(DBGrid1);
    Edit1 = campoTexto(u"Clientes (0 = Todos)"_s, u"Edit1"_s, 0, u"0"_s);
    // only "Clientes" opens the customer chooser
    AoDuploClique(Edit1, [this] { Edit1DblClick(); });
    Button3 = botaoExecuta();
    Button2 = botaoFecha();
    RestauraPosicaoForm(objectName(), *this, {u"Edit6.text"_s});
}

void TfoRelProgrEntregaVanx::formShow()
{
    JvDateEdit1->setDate(QDate::currentDate());
    ComboBox1->setCurrentIndex(0);
    JvDateEdit2->setFocus();
}

bool TfoRelProgrEntregaVanx::conecta() { return ConectaFilial(db_, filial_); }

void TfoRelProgrEntregaVanx::Button1Click()
{
    // the earlier result goes first: a selection refused for a box leaves nothing to print
    tmp234_.reset();
    clientes_.clear();
    DBGrid1->setRowCount(0);
    CriteriosVanx c;
    for (auto [campo, valor] : {std::pair{JvDateEdit1, &c.entregaIni}, {JvDateEdit2, &c.entregaFim}}) {
        const auto d = campo->date();
        if (!d) return;
        *valor = *d;
    }
    if (!leInteiro(Edit3, &c.pedidoIni) || !leInteiro(Edit4, &c.pedidoFim) || !leInteiro(Edit6, &c.historico)) return;
    c.referencia = Edit2->text().trimmed();
    c.material = Edit5->text().trimmed();
    c.tipo = TipoPedido(std::max(0, ComboBox1->currentIndex()));
    c.saldo = TipoSaldo(std::max(0, RadioGroup2->itemIndex()));
    c.valores = CheckBox1->isChecked();
    c.agrupa = CheckBox2->isChecked();
    if (!conecta()) return;
    try {
        QList<LinhaTmp234> linhas = PreencheTmp234(*db_, filial_, c);
        clientes_ = ClientesTmp234(*db_, filial_, linhas);
        tmp234_ = std::move(linhas);
    } catch (const Falha& f) {
        clientes_.clear();
        gui::MostraFalha(f);
        return;
    }
    DBGrid1->setRowCount(int(clientes_.size()));
    for (int i = 0; i < clientes_.size(); ++i) {
        DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(clientes_[i].codigo)));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(clientes_[i].fantasia));
    }
}

void TfoRelProgrEntregaVanx::DBGrid1DblClick()
{
    const int linha = DBGrid1->currentRow();
    if (linha < 0 || linha >= clientes_.size()) return;
    QString t = Edit1->text();
    if (t.trimmed() == u"0"_s) t.clear();
    Edit1->setText(t + QString::number(clientes_[linha].codigo) + u',');
}

void TfoRelProgrEntregaVanx::Edit1DblClick()
{
    EscolheCliente(db_, filial_, Edit1);
}

void TfoRelProgrEntregaVanx::executa()
{
    if (!tmp234_) {
        gui::Messages::info(u"Clique em OK para selecionar os pedidos antes de imprimir."_s);
        Button1->setFocus();
        return;
    }
    QString erro;
    bool todos = false;
    const auto clientes = ClientesEscolhidos(Edit1->text(), &erro, &todos);
    if (!clientes) {
        gui::Messages::error(erro);
        Edit1->setFocus();
        return;
    }
    if (!todos && Edit1->text().trimmed().endsWith(u',')) Edit1->setText(Edit1->text().trimmed().chopped(1));
    if (!conecta()) return;
    std::unique_ptr<report::Report> rep;
    try {
        rep = RelatorioProgrEntregaVanx(SelecionaTmp234(*db_, filial_, *tmp234_, *clientes, OrdemProgr(std::max(0, RadioGroup1->itemIndex()))),
                                        CheckBox1->isChecked());
    } catch (const Falha& f) {
        gui::MostraFalha(f);
        return;
    }
    report::showPreview(*rep, this);
}

} // namespace pcp::shipping
