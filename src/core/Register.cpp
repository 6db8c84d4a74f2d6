#include "core/Register.h"
#include "core/RecordHelpers.h"
#include "core/RunState.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/text/Convert.h"
#include "platform/gui/MostraFalha.h"
#include "platform/gui/Widgets.h"
#include <QFrame>
#include <QHeaderView>

using namespace Qt::Literals::StringLiterals;

namespace pcp {

using gui::Messages;

namespace {
const char* kButtons[] = {"BotaoIncluir", "BotaoAlterar", "BotaoExcluir", "BotaoGravar", "BotaoCancelar", "BotaoFechar"};

int widthFor(const QFontMetrics& fm, const db::FieldDef* d)
{
    if (!d) return 120;
    switch (d->kind) {
    case db::FieldKind::String: return qBound(40, fm.horizontalAdvance(u'W') * qMax(1, d->size) * 3 / 4 + 16, 360);
    case db::FieldKind::Integer:
    case db::FieldKind::LargeInt: return fm.horizontalAdvance(u"0000000000"_s) + 12;
    case db::FieldKind::Float:
    case db::FieldKind::Currency: return fm.horizontalAdvance(u"000.000.000,0000"_s) + 12;
    case db::FieldKind::Date: return fm.horizontalAdvance(u"00/00/00000"_s) + 36;
    case db::FieldKind::DateTime: return fm.horizontalAdvance(u"00/00/0000 00:000"_s) + 12;
    default: return 200;
    }
}

CodeScope codeScopeOf(db::Database& db, const RegisterConfig& c)
{
    const db::TableDef* d = db.tableDef(c.table);
    return {c.table, c.codeField, c.branchField,
            !c.branchField.isEmpty() && d && d->primaryKey.contains(c.branchField, Qt::CaseInsensitive), c.firstCode};
}
}

RegisterScreen::RegisterScreen(db::Database& db, RegisterConfig cfg, QWidget* parent)
    : gui::Form(parent), db_(db), cfg_(std::move(cfg)), codes_(db_, codeScopeOf(db_, cfg_))
{
    build();
}

RegisterScreen::~RegisterScreen() = default;

void RegisterScreen::build()
{
    setObjectName(cfg_.name);
    setWindowTitle(cfg_.caption);
    setCloseAction(gui::CloseAction::Free);
    setEnterMovesFocus(cfg_.enterMovesFocus);
    setCentered(cfg_.centered);

    table_ = new db::Table(db_, cfg_.table, this);
    table_->setObjectName(u"tb"_s + cfg_.table);
    if (!cfg_.index.isEmpty()) table_->SetIndexName(cfg_.index);

    grid_ = new gui::DBGrid(this);
    grid_->setObjectName(u"DBGrid1"_s);
    grid_->setDataset(table_);
    grid_->setColumns(cfg_.columns);
    grid_->setRowSelect(true);
    // a register lists few columns: the last one takes the rest of the list's width
    grid_->horizontalHeader()->setStretchLastSection(true);

    auto b = [this](const char* name, const QString& caption, void (RegisterScreen::*slot)()) {
        QPushButton* p = gui::button(this, QString::fromLatin1(name), caption, [this, slot] { (this->*slot)(); });
        // as wide as the caption needs, so six of them fit a small register
        p->setFixedWidth(qMax(64, p->fontMetrics().horizontalAdvance(caption) + 24));
        return p;
    };
    QPushButton* incluirB = b(kButtons[0], u"Incluir"_s, &RegisterScreen::incluir);
    QPushButton* alterarB = b(kButtons[1], u"Alterar"_s, &RegisterScreen::alterar);
    QPushButton* excluirB = b(kButtons[2], u"Excluir"_s, &RegisterScreen::excluir);
    QPushButton* gravarB = b(kButtons[3], u"Gravar"_s, &RegisterScreen::gravar);
    QPushButton* cancelarB = b(kButtons[4], u"Cancelar"_s, &RegisterScreen::cancelar);
    QPushButton* fecharB = b(kButtons[5], u"Fechar"_s, &RegisterScreen::fechar);

    auto* main = new QVBoxLayout(this);
    listLayout_ = new QVBoxLayout;
    listLayout_->addWidget(grid_, 1);
    if (cfg_.layout == RegisterLayout::Panel) {
        main->addLayout(listLayout_, 1);
        panel_ = buildFieldPanel(this);
        main->addWidget(panel_);
        listButtons_ = gui::buttonRow({incluirB, alterarB, excluirB, gravarB, cancelarB, fecharB}, true);
        main->addLayout(listButtons_);
    } else {
        pages_ = new gui::PageControl(this);
        pages_->setObjectName(u"PageControl1"_s);
        QWidget* lista = pages_->addPage(u"tsLista"_s, u"Lista"_s);
        QWidget* cadastro = pages_->addPage(u"tsCadastro"_s, u"Cadastro"_s);
        auto* lv = new QVBoxLayout(lista);
        lv->addLayout(listLayout_, 1);
        listButtons_ = gui::buttonRow({incluirB, alterarB, excluirB, fecharB});
        lv->addLayout(listButtons_);
        auto* cv = new QVBoxLayout(cadastro);
        panel_ = buildFieldPanel(cadastro);
        if (cfg_.scrollFields) {
            auto* conteudo = new QWidget;
            auto* col = new QVBoxLayout(conteudo);
            col->setContentsMargins(0, 0, 0, 0);
            col->addWidget(panel_);
            col->addStretch(1);
            cv->addWidget(gui::scrollArea(cadastro, u"sbCadastro"_s, conteudo), 1);
        } else {
            cv->addWidget(panel_);
            cv->addStretch(1);
        }
        cv->addLayout(gui::buttonRow({gravarB, cancelarB}));
        main->addWidget(pages_);
        pages_->showOnly(u"tsLista"_s);
    }
    connect(table_, &db::Dataset::dataSetChanged, this, [this] { if (!editing_) refreshButtons(); });
    if (cfg_.size.isValid()) resize(cfg_.size);
    setBrowsing();
}

QWidget* RegisterScreen::buildFieldPanel(QWidget* host)
{
    auto* panel = new QFrame(host);
    panel->setObjectName(u"Panel1"_s);
    panel->setFrameShape(cfg_.layout == RegisterLayout::Panel ? QFrame::StyledPanel : QFrame::NoFrame);
    gui::FieldGrid g(panel);
    g.layout()->setColumnStretch(2, 1);
    for (const RegisterField& f : cfg_.fields) {
        QWidget* c = createControl(f);
        if (!c) continue;
        c->setObjectName(f.name.isEmpty() ? u"ed"_s + f.field : f.name);
        const db::FieldDef* d = table_->definition().field(f.field);
        if (f.kind == RegisterField::Edit || f.kind == RegisterField::Date || f.kind == RegisterField::Combo
            || f.kind == RegisterField::Lookup)
            c->setFixedWidth(f.width > 0 ? f.width : widthFor(c->fontMetrics(), d));
        if (f.kind == RegisterField::Check) g.addWide(c);
        else g.addRow(f.caption, c);
        controls_.insert(f.field.toUpper(), c);
    }
    return panel;
}

QWidget* RegisterScreen::createControl(const RegisterField& f)
{
    QWidget* w = nullptr;
    gui::FieldLink* link = nullptr;
    switch (f.kind) {
    case RegisterField::Edit: {
        auto* e = new gui::DBEdit;
        if (!f.mask.isEmpty()) e->setEditMask(f.mask);
        e->bind(table_, f.field);
        w = e;
        link = &e->link();
        break;
    }
    case RegisterField::Memo: {
        auto* m = new gui::DBMemo(table_, f.field);
        w = m;
        link = &m->link();
        break;
    }
    case RegisterField::Check: {
        auto* c = new gui::DBCheckBox(f.caption, nullptr, f.field);
        c->setValues(f.checked, f.unchecked);
        c->bind(table_, f.field);
        w = c;
        link = &c->link();
        break;
    }
    case RegisterField::Combo: {
        auto* c = new gui::DBComboBox;
        c->setItems(f.items, f.values);
        c->bind(table_, f.field);
        w = c;
        link = &c->link();
        break;
    }
    case RegisterField::Lookup: {
        auto* c = new gui::DBLookupCombo(table_, f.field, f.list, f.keyField, f.displayField);
        w = c;
        link = &c->link();
        break;
    }
    case RegisterField::Date: {
        auto* d = new gui::DBDateEdit(table_, f.field);
        w = d;
        link = &d->link();
        break;
    }
    }
    if (link && f.readOnly) link->setReadOnly(true);
    return w;
}

QWidget* RegisterScreen::control(const QString& field) const { return controls_.value(field.toUpper()); }

QPushButton* RegisterScreen::button(const QString& name) const { return findChild<QPushButton*>(name); }

QPushButton* RegisterScreen::addListButton(const QString& name, const QString& caption, std::function<void()> onClick)
{
    QPushButton* b = gui::button(this, name, caption, std::move(onClick));
    // before "Fechar" (layout B) or at the end of the row (layout A)
    const int at = cfg_.layout == RegisterLayout::Tabs ? listButtons_->indexOf(button(u"BotaoFechar"_s))
                                                        : listButtons_->count() - 1;
    listButtons_->insertWidget(at, b);
    extraButtons_ << b;
    refreshButtons();
    return b;
}

// ---------------------------------------------------------------- states

void RegisterScreen::refreshButtons()
{
    const bool rows = table_->Active() && !table_->IsEmpty();
    const bool browsing = !editing_;
    button(u"BotaoIncluir"_s)->setEnabled(browsing && table_->Active());
    button(u"BotaoAlterar"_s)->setEnabled(browsing && rows);
    button(u"BotaoExcluir"_s)->setEnabled(browsing && rows);
    button(u"BotaoFechar"_s)->setEnabled(browsing);
    button(u"BotaoGravar"_s)->setEnabled(editing_);
    button(u"BotaoCancelar"_s)->setEnabled(editing_);
    for (QPushButton* b : extraButtons_) b->setEnabled(browsing);
}

void RegisterScreen::setBrowsing()
{
    editing_ = false;
    inserting_ = false;
    if (cfg_.layout == RegisterLayout::Panel) {
        grid_->setEnabled(true);
        panel_->setEnabled(false);
    } else {
        pages_->showOnly(u"tsLista"_s);
    }
    refreshButtons();
}

void RegisterScreen::setEditing(bool inserting)
{
    editing_ = true;
    inserting_ = inserting;
    if (cfg_.layout == RegisterLayout::Panel) {
        grid_->setEnabled(false);
        panel_->setEnabled(true);
    } else {
        pages_->showOnly(u"tsCadastro"_s);
    }
    if (QWidget* code = control(cfg_.codeField)) {
        bool typed = true;
        for (const RegisterField& f : cfg_.fields)
            if (f.field.compare(cfg_.codeField, Qt::CaseInsensitive) == 0 && f.readOnly) typed = false;
        code->setEnabled(typed && (inserting ? cfg_.codeRule != CodeRule::Asked : cfg_.codeEditableOnAlter));
    }
    refreshButtons();
}

void RegisterScreen::focusFirstField()
{
    for (const RegisterField& f : cfg_.fields) {
        QWidget* c = control(f.field);
        if (!c || !c->isEnabled() || f.readOnly) continue;
        c->setFocus(Qt::OtherFocusReason);
        if (auto* e = qobject_cast<QLineEdit*>(c)) e->selectAll();
        return;
    }
}

void RegisterScreen::focusList() { grid_->setFocus(Qt::OtherFocusReason); }

void RegisterScreen::backToList()
{
    if (cfg_.firstRowAfterSave && table_->Active()) {
        try {
            table_->First();
        } catch (const db::DbError& e) {
            gui::MostraFalha(e);
        }
    }
    focusList();
}

void RegisterScreen::formShow()
{
    if (!table_->Active()) {
        try {
            table_->Open();
        } catch (const db::DbError& e) {
            gui::MostraFalha(e);
        }
        afterOpen();
    }
    setBrowsing();
    focusList();
}

void RegisterScreen::formClose()
{
    try {
        if (table_->State() == db::DsState::Edit || table_->State() == db::DsState::Insert) table_->Cancel();
        table_->Close();
    } catch (const db::DbError&) {
        // the screen goes anyway; the connection releases what it held
    }
}

// ---------------------------------------------------------------- actions

QVariant RegisterScreen::nextCode() { return codes_.next(Run().nFilialAtual); }

bool RegisterScreen::newRecord()
{
    try {
        QVariant code;
        if (cfg_.codeRule == CodeRule::Asked) {
            const auto typed = Messages::input(cfg_.askCaption, cfg_.askPrompt, QString());
            if (!typed) return false;
            const db::FieldDef* d = table_->definition().field(cfg_.codeField);
            const bool numeric = d && d->kind != db::FieldKind::String;
            if (numeric) {
                const auto n = parseInteger(*typed);
                if (!n) { Messages::error(cfg_.invalidCodeText); return false; }
                code = qlonglong(*n);
            } else {
                if (typed->trimmed().isEmpty()) { Messages::error(cfg_.invalidCodeText); return false; }
                code = *typed;
            }
            if (codes_.exists(code, Run().nFilialAtual)) { Messages::info(cfg_.codeInUseText); return false; }
        } else if (cfg_.codeRule == CodeRule::NextHighest) {
            code = nextCode();
        }
        proposedCode_ = cfg_.codeRule == CodeRule::NextHighest ? code : QVariant();
        table_->Append();
        if (!cfg_.branchField.isEmpty() && table_->fieldIndex(cfg_.branchField) >= 0)
            table_->FieldByName(cfg_.branchField).SetValue(Run().nFilialAtual);
        if (code.isValid()) table_->FieldByName(cfg_.codeField).SetValue(code);
        presetNewRecord(*table_);
        return true;
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        if (table_->State() == db::DsState::Insert) table_->Cancel();
        return false;
    }
}

void RegisterScreen::incluir()
{
    if (editing_ || !table_->Active()) return;
    if (!newRecord()) { focusList(); return; }
    setEditing(true);
    focusFirstField();
}

void RegisterScreen::alterar()
{
    if (editing_ || !table_->Active() || table_->IsEmpty()) return;
    // the retry routine offers "Registro bloqueado" while another user holds the row
    if (!EditaRegistro(*table_)) { focusList(); return; }
    setEditing(false);
    focusFirstField();
}

void RegisterScreen::gravar()
{
    if (!editing_) return;
    // a typed value that does not convert keeps the screen editing, nothing is posted
    if (!gui::updateRecord(*table_)) return;
    if (!validate()) return;
    const bool claimCode = inserting_ && cfg_.codeRule == CodeRule::NextHighest;
    if (cfg_.postRule == PostRule::Helper) {
        // leaves editing only after a successful post: a refused record can be corrected or cancelled
        std::optional<RecusaGravacao> refused;
        try {
            refused = claimCode ? postWithNextCode([this] { return postRecord(); }) : postRecord();
        } catch (const db::DbError& e) {
            refused = RecusaGravacao{false, e.message()};
        }
        if (refused) {
            MostraRecusa(*refused);
            return;
        }
        setBrowsing();
        afterSave();
        backToList();
        return;
    }
    setBrowsing();
    bool posted = false;
    try {
        if (claimCode) {
            postWithNextCode([this] { table_->Post(); return std::optional<RecusaGravacao>(); });
        } else {
            table_->Post();
        }
        posted = true;
    } catch (const db::KeyViolation& e) {
        if (cfg_.duplicateText.isEmpty()) gui::MostraFalha(e);
        else Messages::info(cfg_.duplicateText);
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    if (!posted) {
        try {
            table_->Cancel();
        } catch (const db::DbError&) {
        }
        refreshButtons();
        focusList();
        return;
    }
    afterSave();
    backToList();
}

std::optional<RecusaGravacao> RegisterScreen::postWithNextCode(const std::function<std::optional<RecusaGravacao>()>& post)
{
    std::optional<RecusaGravacao> refused;
    {
        db::Transaction t(db_);
        codes_.hold();
        // the code shown was a proposal that another user may have written since: then the next
        // one is claimed, and shown as the proposal should this save fail; a code the user typed
        // over it stays, and the table's key refuses it when it is taken
        db::Field f = table_->FieldByName(cfg_.codeField);
        if (proposedCode_.isValid() && f.Value().toLongLong() == proposedCode_.toLongLong()
            && codes_.exists(proposedCode_, Run().nFilialAtual)) {
            proposedCode_ = nextCode();
            f.SetValue(proposedCode_);
        }
        refused = post();
        if (!refused) t.commit();
    }
    return refused;
}

std::optional<RecusaGravacao> RegisterScreen::postRecord() { return PostaRegistro(*table_); }

void RegisterScreen::cancelar()
{
    if (!editing_) return;
    setBrowsing();
    try {
        table_->Cancel();
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
    }
    afterCancel();
    refreshButtons();
    backToList();
}

void RegisterScreen::discardEdit()
{
    if (editing_) cancelar();
}

bool RegisterScreen::confirmDelete() { return Messages::yesNo(cfg_.deleteQuestion); }

bool RegisterScreen::deleteRecord()
{
    try {
        table_->Delete();
        return true;
    } catch (const db::DbError& e) {
        gui::MostraFalha(e);
        return false;
    }
}

void RegisterScreen::excluir()
{
    if (editing_ || !table_->Active() || table_->IsEmpty()) return;
    if (confirmDelete()) deleteRecord();
    refreshButtons();
    focusList();
}

} // namespace pcp
