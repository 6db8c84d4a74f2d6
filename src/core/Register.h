#pragma once
// The register screen that small tables share: a list of the rows and the buttons "Incluir",
// "Alterar", "Excluir", "Gravar", "Cancelar", "Fechar" whose states flip between browsing and
// editing. Layout A puts the list over an editing panel; layout B shows a "Lista" tab or a
// "Cadastro" tab, one at a time. A register gives its table, fields, code rule and messages in
// a RegisterConfig and overrides a hook only where it differs.
#include "core/RecordHelpers.h"
#include "core/RegisterCodes.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/Form.h"
#include "platform/gui/PageControl.h"
#include <QPushButton>
#include <functional>
#include <QVBoxLayout>

namespace pcp {

enum class RegisterLayout { Panel, Tabs };

// Where a new row's code comes from.
enum class CodeRule {
    Typed,         // the user types it in the code field
    Asked,         // asked in an input box before the row is created; a code in use is refused
    NextHighest    // the table's highest code plus one (within the branch when branchField is set)
};

// How "Gravar" posts.
enum class PostRule {
    Helper,   // through GravaRegistro; a refused post stays in editing to be corrected or cancelled
    Direct    // posts itself; a refusal is reported and the typed row dropped
};

struct RegisterField {
    enum Kind { Edit, Memo, Check, Combo, Lookup, Date };
    QString field;
    QString caption;
    Kind kind = Edit;
    QString mask;                       // Edit: edit mask
    int width = 0;                      // pixels; 0 = by the field's size
    bool readOnly = false;              // shown, never typed (a generated code)
    QString name;                       // object name; default "ed" + field
    QStringList items;                  // Combo
    QVariantList values;                // Combo: stored value per item
    QString checked = QStringLiteral("S"), unchecked = QStringLiteral("N");   // Check on a text field
    db::Dataset* list = nullptr;        // Lookup
    QString keyField, displayField;     // Lookup

    RegisterField() = default;
    RegisterField(QString f, QString c, Kind k = Edit) : field(std::move(f)), caption(std::move(c)), kind(k) {}
};

struct RegisterConfig {
    QString name;                       // screen object name, e.g. "TFoCadGrade"
    QString caption;                    // "Cadastro de Grades"
    RegisterLayout layout = RegisterLayout::Panel;
    QString table;
    QString index;                      // list order; "" = primary key
    QList<gui::ColumnSpec> columns;
    QList<RegisterField> fields;

    QString codeField;
    CodeRule codeRule = CodeRule::Typed;
    bool codeEditableOnAlter = true;    // layout B registers disable it
    // Asked codes
    QString askCaption = QStringLiteral("Incluir Novo");
    QString askPrompt = QStringLiteral("Codigo");
    QString invalidCodeText = QStringLiteral("Codigo invalido");
    QString codeInUseText = QStringLiteral("Codigo ja existe");
    // Highest code plus one
    int firstCode = 1;                  // when the table (or the branch) has no row
    // A field preset with the current branch on every new row; it also scopes the highest code.
    QString branchField;

    PostRule postRule = PostRule::Helper;
    QString duplicateText;              // Direct: shown instead of "Key violation."
    QString deleteQuestion = QStringLiteral("Confirma eliminação deste registro ?");
    bool firstRowAfterSave = false;     // layout B: back to the first row after "Gravar"/"Cancelar"

    bool enterMovesFocus = true;
    // Layout B: the fields scroll inside the "Cadastro" tab, "Gravar" and "Cancelar" stay below
    // (a register with more fields than a small screen holds).
    bool scrollFields = false;
    bool centered = false;
    QSize size;                         // initial size; empty = as laid out
};

class RegisterScreen : public gui::Form {
    Q_OBJECT
public:
    RegisterScreen(db::Database& db, RegisterConfig cfg, QWidget* parent = nullptr);
    ~RegisterScreen() override;

    const RegisterConfig& config() const { return cfg_; }
    db::Database& database() const { return db_; }
    db::Table& table() const { return *table_; }
    gui::DBGrid* grid() const { return grid_; }
    gui::PageControl* pages() const { return pages_; }   // layout B only
    QWidget* editPanel() const { return panel_; }        // the panel (A) or "Cadastro" page (B)
    QVBoxLayout* listLayout() const { return listLayout_; }   // where the grid sits
    QWidget* control(const QString& field) const;
    QPushButton* button(const QString& name) const;      // "BotaoIncluir" ...

    bool editing() const { return editing_; }
    // An include or a change of the register, or a row of a further panel in edit.
    bool editOpen() const override { return editing_ || gui::Form::editOpen(); }
    void discardEdit() override;

    // A further button in the row of the list buttons, enabled while browsing.
    QPushButton* addListButton(const QString& name, const QString& caption, std::function<void()> onClick);

public Q_SLOTS:
    void incluir();
    void alterar();
    void excluir();
    void gravar();
    void cancelar();
    void fechar() { close(); }

protected:
    // Creates the new row by the code rule; false leaves the screen as it was.
    virtual bool newRecord();
    // Values of a new row beyond its code (the branch is preset already).
    virtual void presetNewRecord(db::Dataset&) {}
    // Field checks before the post; false keeps the screen editing (put the focus on the field).
    virtual bool validate() { return true; }
    // The post of "Gravar" under PostRule::Helper: PostaRegistro of the table; a register that
    // writes further rows with it posts them here, all in one transaction. A refusal is returned,
    // not shown: the base shows it once the save's transaction has ended.
    virtual std::optional<RecusaGravacao> postRecord();
    // Asks the delete question; a register that guards its deletions says no here.
    virtual bool confirmDelete();
    virtual bool deleteRecord();
    virtual void afterSave() {}
    // After "Cancelar" has dropped the edit of the row.
    virtual void afterCancel() {}
    virtual void afterOpen() {}
    // The next code for NextHighest: the proposal of "Incluir", and at "Gravar", inside the save's
    // transaction, once more only when another user has written the proposed code meanwhile.
    virtual QVariant nextCode();
    // A control for a field kind the base does not know.
    virtual QWidget* createControl(const RegisterField& f);

    void setBrowsing();
    void setEditing(bool inserting);
    void focusFirstField();
    void focusList();
    void refreshButtons();

    void formShow() override;
    void formClose() override;

private:
    void build();
    QWidget* buildFieldPanel(QWidget* host);
    void backToList();
    // "Gravar" of a new row whose code is the highest plus one: the code is claimed with the
    // row's write, so two users adding at once never get one code. The refusal of the post comes
    // back after the transaction has ended.
    std::optional<RecusaGravacao> postWithNextCode(const std::function<std::optional<RecusaGravacao>()>& post);

    db::Database& db_;
    RegisterConfig cfg_;
    RegisterCodes codes_;
    QVariant proposedCode_;   // the highest plus one shown on the new row
    db::Table* table_ = nullptr;
    gui::DBGrid* grid_ = nullptr;
    gui::PageControl* pages_ = nullptr;
    QWidget* panel_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QHBoxLayout* listButtons_ = nullptr;
    QList<QPushButton*> extraButtons_;
    QHash<QString, QWidget*> controls_;
    bool editing_ = false;
    bool inserting_ = false;
};

} // namespace pcp
