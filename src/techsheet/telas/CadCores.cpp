/*
 * Sets up the colour register on top of RegisterScreen and adds two search boxes, by code and by
 * description, below its list. configuracao gives the base class the table, the fields and the
 * code rule, and the overrides add the checks around saving and deleting. The order nOrdem_ ties
 * the search boxes to the list: entering a box calls setOrdem, which has ListaCores sort the table
 * to match. A new code is checked twice through codigoEmUso, on leaving the field by eventFilter
 * and on saving by validate.
 */
#include "techsheet/telas/CadCores.h"
#include "core/Instalacoes.h"
#include "core/RecordHelpers.h"
#include "techsheet/CadastrosDados.h"
#include "core/RunState.h"
#include "data/Cores.h"
#include "platform/text/Convert.h"
#include "platform/gui/ControlBehaviours.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include "techsheet/Cadastros.h"
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace pcp::techsheet {

using gui::Messages;

namespace {
const QString kEmUso = u"Este código já está cadastrado !"_s;
}

// Static because the constructor passes its result to the base class, before this object's own
// part exists.
RegisterConfig TfoCadCores::configuracao()
{
    RegisterConfig c;
    c.name = u"TfoCadCores"_s;
    c.caption = u"Cadastro de Cores"_s;
    c.layout = RegisterLayout::Tabs;
    c.table = u"CORES"_s;
    c.columns = {{u"Codigo"_s, u"Código"_s, 60}, {u"Descricao"_s, u"Descrição"_s, 250}};
    c.fields = {{u"Codigo"_s, u"Código"_s}, {u"Descricao"_s, u"Descrição"_s}};
    c.codeField = u"Codigo"_s;
    c.codeRule = CodeRule::NextHighest;
    c.firstCode = 10;
    // A stored code cannot be changed, which is why the checks for a code in use look at new
    // records only.
    c.codeEditableOnAlter = false;
    c.postRule = PostRule::Helper;
    c.deleteQuestion = u"Confirma exclusão do registro?"_s;
    c.firstRowAfterSave = true;
    c.centered = true;
    c.size = QSize(460, 380);
    return c;
}

TfoCadCores::TfoCadCores(QWidget* parent) : TfoCadCores(bancoEmpresa(), parent) {}

TfoCadCores::TfoCadCores(db::Database& db, QWidget* parent)
    : RegisterScreen(db, configuracao(), parent)
{
    auto* linha = new QHBoxLayout;
    edPesqCodigo_ = gui::edit(this, u"edPesqCodigo"_s);
    edPesqCodigo_->setFixedWidth(70);
    edPesqDescricao_ = gui::edit(this, u"edPesqDescricao"_s, 35);
    linha->addWidget(edPesqCodigo_);
    linha->addWidget(edPesqDescricao_, 1);
    listLayout()->addLayout(linha);
    // entering either search box clears both and takes its order
    for (QLineEdit* busca : {edPesqCodigo_, edPesqDescricao_})
        gui::onEnter(busca, [this, busca] {
            edPesqCodigo_->clear();
            edPesqDescricao_->clear();
            setOrdem(busca == edPesqCodigo_ ? 1 : 2);
        });
    // textEdited answers to typing and not to clear(), so emptying the boxes on entering one
    // starts no search.
    connect(edPesqCodigo_, &QLineEdit::textEdited, this, &TfoCadCores::pesquisaPorCodigo);
    connect(edPesqDescricao_, &QLineEdit::textEdited, this, &TfoCadCores::pesquisaPorDescricao);
    if (QWidget* codigo = control(u"Codigo"_s)) codigo->installEventFilter(this);
}

void TfoCadCores::formShow()
{
    RegisterScreen::formShow();
    // 0 is neither of the two orders, so setOrdem(1) sees a change and loads the list even when
    // the screen already stood in code order.
    nOrdem_ = 0;
    setOrdem(1);
    focusList();
}

void TfoCadCores::setOrdem(int ordem)
{
    if (ordem == nOrdem_) return;
    nOrdem_ = ordem;
    ListaCores();
}

void TfoCadCores::ListaCores()
{
    if (!table().Active()) return;
    const QString indice = nOrdem_ == 2 ? u"Descricao"_s : QString();
    // A change of order goes through MudaIndice and ends there. With the index already right, the
    // rows are read again and the cursor goes to the first one.
    if (table().IndexName().compare(indice, Qt::CaseInsensitive) != 0) {
        MudaIndice(table(), indice);
        return;
    }
    try {
        table().Refresh();
        table().First();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

QVariant TfoCadCores::nextCode()
{
    // the first colour is 10 also when the only code so far is 0
    const QVariant c = RegisterScreen::nextCode();
    // With 0 as the highest code the base proposes 1, which becomes 10 here; with 14 as the
    // highest, its 15 passes unchanged.
    return c.toLongLong() == 1 ? QVariant(10) : c;
}

bool TfoCadCores::codigoEmUso(const QString& texto)
{
    const auto n = parseInteger(texto);
    if (!n) return false;   // the field itself reports a text that is not a number
    try {
        return CorCadastrada(database(), qint64(*n));
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return false;
    }
}

bool TfoCadCores::validate()
{
    // On a change the colour's own code is in the table already and would be reported as in use.
    if (table().State() != db::DsState::Insert) return true;
    QWidget* codigo = control(u"Codigo"_s);
    const db::Field f = table().FieldByName(u"Codigo"_s);
    if (f.IsNull()) {
        Messages::error(u"Informe o código da cor."_s);
        if (codigo) codigo->setFocus();
        return false;
    }
    if (codigoEmUso(f.AsString())) {
        Messages::info(kEmUso);
        if (codigo) codigo->setFocus();
        return false;
    }
    return true;
}

bool TfoCadCores::confirmDelete()
{
    const int cor = table().FieldByName(u"Codigo"_s).AsInteger();
    try {
        // An empty text means that no use was found; any other text is the warning to show, and it
        // stops the deletion.
        const QString usos = data::UsosDaCor(database(), cor, data::EmpresasDaCorDe(Run()));
        if (!usos.isEmpty()) {
            Messages::warning(usos);
            return false;
        }
    } catch (const db::DbError& e) {
        // a company that cannot be looked at may use the colour: it stays
        gui::MostraFalha(e);
        return false;
    }
    return RegisterScreen::confirmDelete();
}

void TfoCadCores::afterSave()
{
    // The code is read before ListaCores, which can move the cursor off the saved colour.
    const int cor = table().FieldByName(u"Codigo"_s).AsInteger();
    if (Run().nFatModNf == instalacao::Instalacao51) {
        const QString falha = data::ReplicaCoresLojas(database(), cor);
        if (!falha.isEmpty()) Messages::error(falha);
    }
    ListaCores();
}

void TfoCadCores::pesquisaPorCodigo(const QString& texto)
{
    // Locate moves the cursor, so no search runs while a record is being edited.
    if (texto.trimmed().isEmpty() || editing() || !table().Active()) return;
    const auto n = parseInteger(texto);
    if (!n) {
        Messages::error(invalidIntegerText(texto.trimmed()));
        return;
    }
    try {
        table().Locate(u"Codigo"_s, qlonglong(*n));
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

void TfoCadCores::pesquisaPorDescricao(const QString& texto)
{
    if (texto.isEmpty() || editing() || !table().Active()) return;
    try {
        // The partial key matches the beginning of the description in either case: "az" finds
        // "Azul".
        table().Locate(u"Descricao"_s, texto, db::LoPartialKey | db::LoCaseInsensitive);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
}

bool TfoCadCores::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && o == control(u"Codigo"_s)) {
        auto* codigo = qobject_cast<QLineEdit*>(o);
        const Qt::FocusReason porque = static_cast<QFocusEvent*>(e)->reason();
        // Switching to another window or opening a popup also takes the focus away, but the user
        // has not finished with the field, so neither counts as leaving it.
        const bool saiu = porque != Qt::ActiveWindowFocusReason && porque != Qt::PopupFocusReason;
        // going to "Cancelar" needs no check: the row is being dropped
        const QWidget* destino = QApplication::focusWidget();
        // The database is asked last, once the cheaper conditions hold. The control's text is used
        // because the field may not have received it yet.
        if (codigo && saiu && table().State() == db::DsState::Insert && destino != button(u"BotaoCancelar"_s)
            && codigoEmUso(codigo->text())) {
            Messages::info(kEmUso);
            // The focus is moved from the event loop, after the change now under way has finished;
            // setting it inside FocusOut would be undone by that change. With codigo as the
            // context, the call is dropped if the control is destroyed first.
            QTimer::singleShot(0, codigo, [codigo] { codigo->setFocus(); codigo->selectAll(); });
        }
    }
    return RegisterScreen::eventFilter(o, e);
}

} // namespace pcp::techsheet
