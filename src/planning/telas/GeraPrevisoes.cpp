#include "planning/telas/GeraPrevisoes.h"
#include "planning/telas/ScreenSupport.h"
#include "core/RunState.h"
#include "data/DMFilial.h"
#include "planning/PrevisaoGravacao.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/text/Convert.h"
#include "platform/gui/ControlBehaviours.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include <QEvent>
#include <QValidator>
#include <QPalette>
#include <QVBoxLayout>

namespace pcp::planning {

using gui::Messages;

namespace {
const QStringList kTitulos{QStringLiteral("NUM_PROGR"), QStringLiteral("DT_EMISSAO"), QStringLiteral("FANTASIA")};

// Four typed characters at most; the initial "99999" is longer than that and is kept.
class QuatroDigitos : public QValidator {
public:
    QuatroDigitos(QString inicial, QObject* parent) : QValidator(parent), inicial_(std::move(inicial)) {}
    State validate(QString& input, int&) const override
    {
        return input.size() <= 4 || input == inicial_ ? Acceptable : Invalid;
    }
private:
    QString inicial_;
};

} // namespace

TfoGeraPrevisoes::TfoGeraPrevisoes(db::Database* db, int filial, QWidget* parent)
    : gui::Form(parent), db_(db), filial_(filial)
{
    setObjectName(QStringLiteral("TfoGeraPrevisoes"));
    setWindowTitle(QStringLiteral("Gera Previsões de Produção"));
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(true);
    resize(480, 560);

    auto* box = new QVBoxLayout(this);
    box->addWidget(gui::label(this, QStringLiteral("lbPedidos"), QStringLiteral("Pedidos")));
    grdProgramas = new gui::DBGrid(this);
    grdProgramas->setObjectName(QStringLiteral("grdProgramas"));
    grdProgramas->setRowSelect(true);
    grdProgramas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    box->addWidget(grdProgramas, 1);
    auto* busca = new QWidget(this);
    gui::FieldGrid g1(busca);
    edPesquisa = g1.row(QStringLiteral("Pesquizar"), gui::edit(busca, QStringLiteral("edPesquisa"), 40));
    box->addWidget(busca);
    cbGerarNovos = gui::checkBox(this, QStringLiteral("cbGerarNovos"), QStringLiteral("Gerar novos p/ existentes"));
    btnMostrar = gui::button(this, QStringLiteral("btnMostrar"), QStringLiteral("Mostrar itens"), [this] { MostrarItens(); });
    auto* linha = new QHBoxLayout;
    linha->addWidget(cbGerarNovos);
    linha->addStretch();
    linha->addWidget(btnMostrar);
    box->addLayout(linha);
    box->addWidget(gui::label(this, QStringLiteral("lbItens"), QStringLiteral("Itens")));
    grdItens = new gui::DBGrid(this);
    grdItens->setObjectName(QStringLiteral("grdItens"));
    grdItens->setRowSelect(true);
    grdItens->setMultiSelect(true);
    grdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    box->addWidget(grdItens, 1);
    auto* nums = new QWidget(this);
    gui::FieldGrid g2(nums);
    edMin = g2.row(QStringLiteral("Mín.p/Talão"), gui::edit(nums, QStringLiteral("edMin"), 0, QStringLiteral("1")));
    edMax = g2.row(QStringLiteral("Máx.p/Talão"), gui::edit(nums, QStringLiteral("edMax"), 0, QStringLiteral("99999")));
    edMin->setValidator(new QuatroDigitos(QStringLiteral("1"), edMin));
    edMax->setValidator(new QuatroDigitos(QStringLiteral("99999"), edMax));
    box->addWidget(nums);
    btnOK = gui::button(this, QStringLiteral("btnOK"), QStringLiteral("OK"), [this] { OKClick(); });
    btnCancelar = gui::button(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), [this] { close(); });
    box->addLayout(gui::buttonRow({btnOK, btnCancelar}));

    gui::clearOnEnter(edPesquisa);
    connect(edPesquisa, &QLineEdit::textEdited, this, [this](const QString& t) { pesquisa(t); });
    connect(grdProgramas, &gui::DBGrid::titleClicked, this, [this](int column, const QString&) { TitleClick(column); });
}

TfoGeraPrevisoes::~TfoGeraPrevisoes()
{
    grdProgramas->setDataset(nullptr);
    grdItens->setDataset(nullptr);
}

db::Database& TfoGeraPrevisoes::db() const { return db_ ? *db_ : data::FilialAtual().database(); }

int TfoGeraPrevisoes::filial() const
{
    return filial_ >= 0 ? filial_ : data::FilialAtual().FieldByName(QStringLiteral("Filial")).AsInteger();
}

void TfoGeraPrevisoes::formShow()
{
    nOrdem = 0;
    ListaProgramas();
    edPesquisa->setFocus();
}

void TfoGeraPrevisoes::formClose()
{
    grdProgramas->setDataset(nullptr);
    grdItens->setDataset(nullptr);
    if (qrItens_) qrItens_->Close();
    if (qrProgramas_) qrProgramas_->Close();
}

void TfoGeraPrevisoes::ListaProgramas()
{
    try {
        grdProgramas->setDataset(nullptr);
        qrProgramas_ = AbreProgramas(db(), filial(), nOrdem);
        grdProgramas->setDataset(qrProgramas_.get());
        grdProgramas->setColumns({{QStringLiteral("NUM_PROGR"), QStringLiteral("Ped/Progr"), 70},
                                  {QStringLiteral("DT_EMISSAO"), QStringLiteral("Emissão"), 77},
                                  {QStringLiteral("FANTASIA"), QStringLiteral("Cliente"), 251}});
        const QColor face = palette().color(QPalette::Button);
        for (int i = 0; i < 3; ++i) grdProgramas->setTitleColor(kTitulos[i], i == nOrdem ? QColor(Qt::yellow) : face);
        edPesquisa->setFocus();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void TfoGeraPrevisoes::TitleClick(int column)
{
    nOrdem = column;
    ListaProgramas();
}

void TfoGeraPrevisoes::pesquisa(const QString& text)
{
    if (text.isEmpty() || !qrProgramas_ || !qrProgramas_->Active()) return;
    if (nOrdem == 0) {
        const auto n = parseInteger(text);
        if (!n) {
            Messages::error(invalidIntegerText(text));
            return;
        }
        qrProgramas_->Locate(QStringLiteral("NUM_PROGR"), QVariant(*n), db::LoPartialKey);
    } else if (nOrdem == 1) {
        if (text.size() != 10) return;
        const auto d = parseDate(text);
        if (!d) {
            Messages::error(invalidDateText(text));
            return;
        }
        qrProgramas_->Locate(QStringLiteral("DT_EMISSAO"), *d);
    } else if (nOrdem == 2) {
        qrProgramas_->Locate(QStringLiteral("FANTASIA"), text, db::LoPartialKey | db::LoCaseInsensitive);
    }
}

void TfoGeraPrevisoes::MostrarItens()
{
    if (!qrProgramas_ || !qrProgramas_->Active() || qrProgramas_->IsEmpty()) {
        Messages::info(QStringLiteral("Nenhum programa na lista."));
        return;
    }
    programaItens_ = qrProgramas_->FieldByName(QStringLiteral("NUM_PROGR")).AsInteger();
    geradasItens_ = cbGerarNovos->isChecked();
    if (abreItens() && qrItens_->IsEmpty())
        Messages::info(QStringLiteral("Nenhum item para gerar previsões no programa %1.").arg(programaItens_));
}

bool TfoGeraPrevisoes::abreItens()
{
    try {
        grdItens->setDataset(nullptr);
        qrItens_ = AbreLinhasDoPrograma(db(), filial(), programaItens_, geradasItens_);
        grdItens->setDataset(qrItens_.get());
        grdItens->setColumns({{QStringLiteral("Sequencia"), QStringLiteral("Item"), 29},
                              {QStringLiteral("Cod_Reduz"), QStringLiteral("Código"), 52},
                              {QStringLiteral("Descr_Prod"), QStringLiteral("Descrição"), 260},
                              {QStringLiteral("Quantidade"), QStringLiteral("Quant."), 56, Qt::AlignRight | Qt::AlignVCenter}});
        return true;
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return false;
    }
}

void TfoGeraPrevisoes::OKClick()
{
    PrevisoesParams p;
    try {
        p.nMin = ToInteger(edMin->text());
    } catch (const ConvertError& e) {
        gui::recusaDigitado(*edMin, e.message());
        return;
    }
    try {
        p.nMax = ToInteger(edMax->text());
    } catch (const ConvertError& e) {
        gui::recusaDigitado(*edMax, e.message());
        return;
    }
    QList<LinhaPedido> linhas;
    if (qrItens_ && qrItens_->Active()) {
        for (const db::Bookmark& b : grdItens->selectedBookmarks()) {
            if (!qrItens_->GotoBookmark(b)) continue;
            linhas << LinhaPedidoDe(*qrItens_);
        }
    }
    p.filial = filial();
    p.fatModNf = Run().nFatModNf;
    p.regerar = cbGerarNovos->isChecked();
    const PrevisoesResult r = GeraPrevisoes(db(), linhas, p);
    if (!r.ok) {
        Messages::error(r.erro);
        return;
    }
    for (const QString& a : r.avisos) Messages::info(a);
    // The lines of the programme they came from, whatever row the programme list has moved to.
    abreItens();
}

} // namespace pcp::planning
