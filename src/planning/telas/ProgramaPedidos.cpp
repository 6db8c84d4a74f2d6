#include "planning/telas/ProgramaPedidos.h"
#include "planning/telas/ScreenSupport.h"
#include "planning/ProgramaPedidosDados.h"
#include "core/RecordHelpers.h"
#include "data/DMFilial.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/text/Convert.h"
#include "platform/gui/ControlBehaviours.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QVBoxLayout>

namespace pcp::planning {

using gui::Messages;

namespace {
const QStringList& kSortFields = CamposOrdemPedidos();
} // namespace

TfoProgramaPedidos::TfoProgramaPedidos(db::Database* db, int filial, QWidget* parent)
    : gui::Form(parent), db_(db), filial_(filial)
{
    setObjectName(QStringLiteral("TfoProgramaPedidos"));
    setWindowTitle(QStringLiteral("Cadastra programa nos pedidos"));
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(true);
    resize(640, 420);

    auto* box = new QVBoxLayout(this);
    DBGrid1 = new gui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setRowSelect(true);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    box->addWidget(DBGrid1, 1);
    auto* fields = new QWidget(this);
    gui::FieldGrid grid(fields);
    edPesquisa = grid.row(QStringLiteral("Pesquisar"), gui::edit(fields, QStringLiteral("edPesquisa"), 20));
    edProgramar = grid.row(QStringLiteral("Programar com nº"), gui::edit(fields, QStringLiteral("edProgramar"), 9));
    box->addWidget(fields);
    btnGrava = gui::button(this, QStringLiteral("btnGrava"), QStringLiteral("Grava"), [this] { GravaClick(); });
    btnFechar = gui::button(this, QStringLiteral("btnFechar"), QStringLiteral("Fechar"), [this] { close(); });
    box->addLayout(gui::buttonRow({btnGrava, btnFechar}));

    gui::clearOnEnter(edPesquisa);
    connect(edPesquisa, &QLineEdit::textEdited, this, [this](const QString& t) { pesquisa(t); });
    connect(DBGrid1, &gui::DBGrid::titleClicked, this, [this](int column, const QString&) { TitleClick(column + 1); });
}

TfoProgramaPedidos::~TfoProgramaPedidos()
{
    DBGrid1->setDataset(nullptr);
}

db::Database& TfoProgramaPedidos::db() const { return db_ ? *db_ : data::FilialAtual().database(); }

int TfoProgramaPedidos::filial() const
{
    return filial_ >= 0 ? filial_ : data::FilialAtual().FieldByName(QStringLiteral("Filial")).AsInteger();
}

void TfoProgramaPedidos::formShow()
{
    if (!NormalizaCabecalhos()) return;
    nOrdem = 1;
    AbreConsulta();
}

void TfoProgramaPedidos::formClose()
{
    DBGrid1->setDataset(nullptr);
    if (qrPedidos_) qrPedidos_->Close();
}

bool TfoProgramaPedidos::NormalizaCabecalhos()
{
    try {
        planning::NormalizaCabecalhos(db(), filial());
        return true;
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return false;
    }
}

void TfoProgramaPedidos::AbreConsulta()
{
    try {
        DBGrid1->setDataset(nullptr);
        qrPedidos_ = AbrePedidos(db(), filial(), nOrdem);
        qrPedidos_->AfterScroll = [this](db::Dataset& d) { edProgramar->setText(d[QStringLiteral("NUM_PROGR")].AsString()); };
        edProgramar->setText((*qrPedidos_)[QStringLiteral("NUM_PROGR")].AsString());
        DBGrid1->setDataset(qrPedidos_.get());
        DBGrid1->setColumns({{QStringLiteral("NUM_PDCP"), QStringLiteral("Pedido"), 80},
                             {QStringLiteral("ORDCOMPCLI"), QStringLiteral("Ped. Cliente"), 80},
                             {QStringLiteral("NUM_PROGR"), QStringLiteral("Programa"), 80},
                             {QStringLiteral("COD_CLIFOR"), QStringLiteral("Cliente"), 80},
                             {QStringLiteral("NAT_OPER"), QStringLiteral("CFOP"), 39},
                             {QStringLiteral("DT_EMISSAO"), QStringLiteral("Emissão"), 80},
                             {QStringLiteral("DT_FIMENT"), QStringLiteral("Entrega"), 80}});
        if (nOrdem >= 1 && nOrdem <= 3) {
            const QColor face = palette().color(QPalette::Button);
            for (int i = 0; i < 3; ++i) DBGrid1->setTitleColor(kSortFields[i], i == nOrdem - 1 ? QColor(Qt::yellow) : face);
        }
        qrPedidos_->Last();
        edPesquisa->setFocus();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void TfoProgramaPedidos::TitleClick(int column)
{
    nOrdem = column;
    AbreConsulta();
}

void TfoProgramaPedidos::pesquisa(const QString& text)
{
    if (text.isEmpty() || !qrPedidos_ || nOrdem < 1 || nOrdem > 3) return;
    const QString field = kSortFields[nOrdem - 1];
    QVariant value = text;
    if (nOrdem != 2) {
        const auto n = parseInteger(text);
        if (!n) {
            Messages::error(invalidIntegerText(text));
            return;
        }
        value = *n;
    }
    qrPedidos_->Locate(field, value, db::LoPartialKey);
}

void TfoProgramaPedidos::GravaClick()
{
    if (edProgramar->text().trimmed().isEmpty() || !qrPedidos_ || qrPedidos_->IsEmpty()) return;
    int programa = 0;
    try {
        programa = ToInteger(edProgramar->text());
    } catch (const ConvertError& e) {
        gui::recusaDigitado(*edProgramar, e.message());
        return;
    }
    db::Query& q = *qrPedidos_;
    const QVariantList key{q[QStringLiteral("FILIAL")].Value(), q[QStringLiteral("SISTEMA")].Value(), q[QStringLiteral("NUM_PDCP")].Value(),
                           q[QStringLiteral("COD_CLIFOR")].Value()};
    try {
        db::Table headers(db(), QStringLiteral("PDCPS"));
        headers.Open();
        if (!headers.FindKey(key) || !EditaRegistro(headers)) return;
        headers[QStringLiteral("Num_Progr")] = programa;
        if (!GravaRegistro(headers)) { headers.Cancel(); return; }

        db::Table items(db(), QStringLiteral("PDCPI"));
        items.SetRange(key, key);
        items.Open();
        for (; !items.Eof(); items.Next()) {
            if (!EditaRegistro(items)) continue;   // given up: that item is skipped
            items[QStringLiteral("Num_Progr")] = programa;
            if (!GravaRegistro(items)) items.Cancel();
        }
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // the same order stays current, now with its new number
    AbreConsulta();
    qrPedidos_->Locate({QStringLiteral("NUM_PDCP"), QStringLiteral("COD_CLIFOR")}, {key[2], key[3]});
}

} // namespace pcp::planning
