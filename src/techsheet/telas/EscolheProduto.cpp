/*
 * Lets the user pick one product and writes it into the dataset line handed over by the caller. A
 * single query feeds the grid: the filter button, the two radio buttons and a click on a column
 * title rebuild it, while typing in the search field just moves its current row. Moving the row
 * refreshes the balance label from a map that is loaded when the form is shown. OK and a double
 * click share one path, which fills the line and closes with mrOk; posting the line is left to the
 * caller.
 */
#include "techsheet/telas/EscolheProduto.h"
#include "core/RunState.h"
#include "platform/gui/ControlBehaviours.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "platform/text/Format.h"
#include "techsheet/CadFichaTecnicaDados.h"
#include "techsheet/FichaRegras.h"
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::techsheet {

using gui::Messages;

// The form keeps a reference to db and the bare pointer linha and owns neither, so both must
// outlive it. A null linha is allowed: escolhe then writes nothing.
TfoEscolheProduto::TfoEscolheProduto(db::Database& db, db::Dataset* linha, QWidget* parent)
    : gui::Form(parent), db_(db), linha_(linha), consulta_(db)
{
    setObjectName(u"TfoEscolheProduto"_s);
    setWindowTitle(u"Escolhe Componente"_s);
    setCloseAction(gui::CloseAction::Free);
    resize(640, 460);
    auto* l = new QVBoxLayout(this);
    auto* filtro = new QHBoxLayout;
    edContendo1_ = gui::edit(this, u"edContendo1"_s, 30);
    edContendo2_ = gui::edit(this, u"edContendo2"_s, 30);
    filtro->addWidget(gui::label(this, u"lbContendo"_s, u"Contendo na descrição"_s));
    filtro->addWidget(edContendo1_);
    filtro->addWidget(edContendo2_);
    filtro->addWidget(gui::button(this, u"BotaoFiltrar"_s, u"Filtrar"_s, [this] { MontaConsultaComponentes(); }));
    l->addLayout(filtro);
    rgTipo_ = new QWidget(this);
    rgTipo_->setObjectName(u"rgTipo"_s);
    auto* tipo = new QHBoxLayout(rgTipo_);
    rbMaterial_ = gui::radio(rgTipo_, u"rbMaterial"_s, u"Material"_s, true);
    rbOperacao_ = gui::radio(rgTipo_, u"rbOperacao"_s, u"Operação"_s);
    tipo->addWidget(rbMaterial_);
    tipo->addWidget(rbOperacao_);
    tipo->addStretch();
    l->addWidget(rgTipo_);
    connect(rbMaterial_, &QRadioButton::clicked, this, [this] { MontaConsultaComponentes(); });
    connect(rbOperacao_, &QRadioButton::clicked, this, [this] { MontaConsultaComponentes(); });
    grid_ = new gui::DBGrid(&consulta_, {{u"COD_REDUZ"_s, u"Código"_s, 70}, {u"REFERENCIA"_s, u"Referência"_s, 130},
                                         {u"NOME1"_s, u"Descrição"_s, 340}},
                            this);
    grid_->setObjectName(u"dbgComponentes"_s);
    l->addWidget(grid_, 1);
    // The index of the clicked column is the sort order: 0 is the code, 1 the reference, 2 the
    // description. pesquisa and the title colours rely on the same numbers, so the columns above
    // can't be reordered alone.
    connect(grid_, &gui::DBGrid::titleClicked, this, [this](int coluna, const QString&) {
        nOrdem_ = coluna;
        MontaConsultaComponentes();
    });
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { escolhe(); });
    // the balance follows the current row however it moves: the grid, a search, a new query
    consulta_.AfterScroll = [this](db::Dataset&) { mostraSaldo(); };
    auto* baixo = new QHBoxLayout;
    edPesquisa_ = gui::edit(this, u"edPesquisa"_s, 45);
    // the text handed over stays until the user enters the field
    gui::clearOnEnter(edPesquisa_, gui::Entering::ByUser);
    connect(edPesquisa_, &QLineEdit::textEdited, this, &TfoEscolheProduto::pesquisa);
    lbSaldo_ = gui::label(this, u"lbSaldo"_s, u"Saldo Benef."_s);
    lbSaldoValor_ = gui::label(this, u"lbSaldoValor"_s, QString());
    baixo->addWidget(gui::label(this, u"lbPesquisar"_s, u"Pesquisar"_s));
    baixo->addWidget(edPesquisa_, 1);
    baixo->addWidget(lbSaldo_);
    baixo->addWidget(lbSaldoValor_);
    baixo->addWidget(gui::button(this, u"BotaoOK"_s, u"OK"_s, [this] { escolhe(); }));
    baixo->addWidget(gui::button(this, u"BotaoCancelar"_s, u"Cancelar"_s, [this] { setModalResult(gui::mrCancel); }));
    l->addLayout(baixo);
}

TfoEscolheProduto::~TfoEscolheProduto() = default;

void TfoEscolheProduto::formShow()
{
    // A form shown again starts sorted by description, whatever title was clicked last time.
    nOrdem_ = 2;
    const int inst = Run().nFatModNf;
    rgTipo_->setVisible(AplicacaoOpcional(inst));
    const bool saldo = EscolhaComSaldoBenef(inst);
    lbSaldo_->setVisible(saldo);
    lbSaldoValor_->setVisible(saldo);
    try {
        // The balances are loaded before the query opens, so the first row already finds its
        // value. If the load fails, the list still opens.
        if (saldo) saldos_ = SaldosBenef(db_);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    MontaConsultaComponentes();
    edPesquisa_->blockSignals(true);
    edPesquisa_->setText(pesquisaInicial_);
    edPesquisa_->blockSignals(false);
    // Setting the text from code does not emit textEdited, so the search for the initial text has
    // to be started by hand.
    pesquisa(pesquisaInicial_);
    edPesquisa_->selectAll();
}

void TfoEscolheProduto::formClose()
{
    saldos_.clear();
    consulta_.Close();
}

void TfoEscolheProduto::MontaConsultaComponentes()
{
    const int inst = Run().nFatModNf;
    FiltroComponentes f;
    f.filial = Run().nFilialAtual;
    f.ordem = nOrdem_;
    // The radio buttons count just where formShow makes them visible; elsewhere the filter keeps
    // its own default for operacao.
    if (AplicacaoOpcional(inst)) f.operacao = rbOperacao_->isChecked();
    f.semFicha = EscolhaComSaldoBenef(inst);
    f.contendo1 = edContendo1_->text();
    f.contendo2 = edContendo2_->text();
    // With nOrdem_ 2 the third title turns blue and the other two get an invalid QColor, that is,
    // no colour of their own.
    for (int c = 0; c < 3; ++c) grid_->setTitleTextColor(grid_->columns().value(c).field, c == nOrdem_ ? QColor(Qt::blue) : QColor());
    try {
        techsheet::MontaConsultaComponentes(consulta_, f);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    // This runs after a failed query too, so the label is cleared when the query is left closed.
    mostraSaldo();
    edPesquisa_->setFocus();
}

void TfoEscolheProduto::pesquisa(const QString& texto)
{
    if (texto.isEmpty() || !consulta_.Active()) return;
    try {
        if (nOrdem_ == 0) {
            bool ok = false;
            // A code is looked up whole, not by its beginning: typing 123 looks for 1, 12 and 123
            // in turn. Text that is not a number, such as 12a, leaves the row where it is.
            const qlonglong n = texto.trimmed().toLongLong(&ok);
            if (ok) consulta_.Locate(u"COD_REDUZ"_s, n);
        } else {
            consulta_.Locate(nOrdem_ == 1 ? u"REFERENCIA"_s : u"NOME1"_s, texto, db::LoPartialKey | db::LoCaseInsensitive);
        }
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void TfoEscolheProduto::mostraSaldo()
{
    // isVisibleTo asks whether the label would show along with the form, so the test also holds
    // while the form itself is still hidden.
    if (!lbSaldoValor_->isVisibleTo(this)) return;
    // an empty list stands on no product: no balance is shown
    if (!consulta_.Active() || consulta_.IsEmpty()) {
        lbSaldoValor_->clear();
        return;
    }
    // A product without an entry in the map counts as balance 0. Other values get three decimals,
    // and the padding from the width of 12 is trimmed off.
    const auto s = saldos_.constFind(consulta_.FieldByName(u"COD_REDUZ"_s).AsInteger());
    lbSaldoValor_->setText(s == saldos_.cend() ? u"0"_s : Format(u"%12.3n"_s, {*s}).trimmed());
}

void TfoEscolheProduto::escolhe()
{
    if (!consulta_.Active() || consulta_.IsEmpty()) return;
    // The values are set just when the line is already in edit or insert; in other states the form
    // closes with mrOk and the line is unchanged.
    if (linha_ && (linha_->State() == db::DsState::Edit || linha_->State() == db::DsState::Insert)) {
        linha_->FieldByName(u"Componente"_s).SetValue(consulta_.FieldByName(u"COD_REDUZ"_s).AsInteger());
        // SERV needs both the optional choice of the installation and the operation button;
        // without the choice the result is COMP.
        const bool servico = AplicacaoOpcional(Run().nFatModNf) && rbOperacao_->isChecked();
        linha_->FieldByName(u"TipoItem"_s).SetValue(servico ? u"SERV"_s : u"COMP"_s);
    }
    setModalResult(gui::mrOk);
}

} // namespace pcp::techsheet
