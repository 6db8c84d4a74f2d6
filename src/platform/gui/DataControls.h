#pragma once
// Controls bound to a field of a dataset. They show the current record, follow moves, state
// changes and re-reads, are read-only unless the dataset is editing (or auto-edit is on), and
// write what the user types into the field. A text that does not convert is reported with the
// platform's message when the record is taken (updateRecord) and the focus goes back to it.
#include "platform/db/Dataset.h"
#include "platform/gui/MaskEdit.h"
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

namespace pcp::gui {

// The link between one control and one field. Each data control owns one.
class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QWidget* control);
    ~FieldLink() override;

    void bind(db::Dataset* ds, const QString& field);
    db::Dataset* dataset() const { return ds_.data(); }
    const QString& fieldName() const { return field_; }
    int fieldIndex() const;                  // -1 while unbound or closed
    db::FieldKind kind() const;
    int size() const;
    QVariant value() const;                  // the current record's value (null when none)
    bool editing() const;                    // dataset in edit or insert
    bool canEdit() const;                    // editing, or auto-edit would start it

    // Typing into a browsing dataset puts it in edit (through the retry routine's rule: a
    // failure is reported and the typing undone).
    void setAutoEdit(bool on) { autoEdit_ = on; updateEditable(); }
    bool autoEdit() const { return autoEdit_; }
    // A control that the user never writes (the dataset still shows through it).
    void setReadOnly(bool on);
    bool readOnly() const { return readOnly_; }

    // Filled by the control: show the field, and write the control's value (false when the
    // text does not convert; `message` then says why).
    std::function<void()> load;
    std::function<bool(QString* message)> store;
    // Called when editability changes.
    std::function<void(bool editable)> setEditable;
    // False while typed text waits to be taken (numbers and dates are taken on leaving the
    // control or by updateRecord, not half-typed); empty function: written at once.
    std::function<bool()> writesAtOnce;

    // The control changed by the user: writes through at once when the value converts.
    void userChanged();
    // Writes a pending change; a failure shows the message and focuses the control.
    bool commit(bool report = true);
    bool pending() const { return pending_; }
    bool loading() const { return loading_; }
    // Writes a value to the field, starting the edit when auto-edit is on.
    // false, with the field's refusal in *message, when the value does not go in
    bool write(const QVariant& v, QString* message = nullptr);

    void refresh();      // reloads the control from the dataset

    // Every live link on a dataset.
    static QList<FieldLink*> linksOf(const db::Dataset* ds);

private:
    void onRecord();
    void onField(int i);
    void onState();
    void updateEditable();

    QWidget* control_;
    QPointer<db::Dataset> ds_;
    QString field_;
    QList<QMetaObject::Connection> conns_;
    bool autoEdit_ = false;
    bool readOnly_ = false;
    bool loading_ = false;
    bool storing_ = false;
    bool pending_ = false;
};

// Takes the controls' pending values into the dataset's record, as a post does first; false
// (after the conversion message, focus on the control) when one of them does not convert.
[[nodiscard]] bool updateRecord(db::Dataset& ds);

// Field text for an edit control, and parsing back to the field's kind (nullopt when the text
// does not convert; `message` says why). Blank text is NULL for every kind but text.
QString fieldEditText(db::FieldKind k, const QVariant& v);
std::optional<QVariant> parseFieldText(db::FieldKind k, const QString& text, QString* message);

// Edit and masked edit (set a mask with setEditMask): text, numbers, dates, date-times.
class DBEdit : public MaskEdit {
    Q_OBJECT
public:
    enum class CharCase { Normal, Upper, Lower };
    explicit DBEdit(QWidget* parent = nullptr);
    DBEdit(db::Dataset* ds, const QString& field, QWidget* parent = nullptr);
    FieldLink& link() { return link_; }
    void bind(db::Dataset* ds, const QString& field) { link_.bind(ds, field); }
    // A number field shown with this many decimals; -1 (the default) shows the shortest text.
    // What is typed is stored as typed.
    void setDecimals(int n);
    // What the user types or pastes into a text field is turned to this case before it is
    // written, so the field holds what the box shows.
    void setCharCase(CharCase c) { charCase_ = c; }
    CharCase charCase() const { return charCase_; }
protected:
    void focusOutEvent(QFocusEvent* e) override;
private:
    void setup();
    FieldLink link_;
    int decimals_ = -1;
    CharCase charCase_ = CharCase::Normal;
};

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    DBMemo(db::Dataset* ds, const QString& field, QWidget* parent = nullptr);
    FieldLink& link() { return link_; }
    void bind(db::Dataset* ds, const QString& field) { link_.bind(ds, field); }
private:
    void setup();
    FieldLink link_;
};

// Check box; on a text field it stores the checked / unchecked values ("S" / "N" by
// default), on a Boolean field true / false. A NULL or another value shows unchecked.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    DBCheckBox(const QString& caption, db::Dataset* ds, const QString& field, QWidget* parent = nullptr);
    FieldLink& link() { return link_; }
    void bind(db::Dataset* ds, const QString& field) { link_.bind(ds, field); }
    // Either may list several values separated by ";" (the first is stored); the field's text
    // matches without regard to case, as the platform's check box did.
    void setValues(const QString& checked, const QString& unchecked);
private:
    void setup();
    static bool matchesOne(const QString& list, const QString& v);
    FieldLink link_;
    QString checked_ = QStringLiteral("S"), unchecked_ = QStringLiteral("N");
};

// Combo box over fixed items; stores the item text, or the value paired with the item.
// Editable combos store what is typed.
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);
    DBComboBox(db::Dataset* ds, const QString& field, const QStringList& items, QWidget* parent = nullptr);
    FieldLink& link() { return link_; }
    void bind(db::Dataset* ds, const QString& field) { link_.bind(ds, field); }
    // values: stored value per item (empty: the item text itself).
    void setItems(const QStringList& items, const QVariantList& values = {});
private:
    void setup();
    FieldLink link_;
    QVariantList values_;
};

// Look-up combo: lists the rows of another dataset (display field) and stores the key field
// of the chosen row into the bound field. Reloads when the list dataset changes.
class DBLookupCombo : public QComboBox {
    Q_OBJECT
Q_SIGNALS:
    // The list is about to drop down (a screen may re-read it first).
    void droppedDown();
public:
    explicit DBLookupCombo(QWidget* parent = nullptr);
    DBLookupCombo(db::Dataset* ds, const QString& field, db::Dataset* list, const QString& keyField,
                  const QString& displayField, QWidget* parent = nullptr);
    FieldLink& link() { return link_; }
    void bind(db::Dataset* ds, const QString& field) { link_.bind(ds, field); }
    void setListSource(db::Dataset* list, const QString& keyField, const QString& displayField);
    // Unbound use: the key of the chosen row (null when none).
    QVariant keyValue() const;
    void setKeyValue(const QVariant& key);
    void reloadList();
    // The dropped-down list is at least this wide, whatever the box's width (0: the box's).
    void setDropDownWidth(int w) { dropDownWidth_ = w; }
    void showPopup() override;
private:
    void setup();
    int dropDownWidth_ = 0;
    int indexOfKey(const QVariant& key) const;
    FieldLink link_;
    QPointer<db::Dataset> list_;
    QString keyField_, displayField_;
    QVariantList keys_;
    QMetaObject::Connection listConn_;
};

// Date box with a calendar (F4, Alt+Down or its button); NULL shows blank. It takes a date as the
// text boxes on date fields do ("15/12/2026", "1/2/26") or as digits alone ("15122026"); an
// emptied box stores no date, and a text that is no date is refused, naming the box.
class DBDateEdit : public DBEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);
    DBDateEdit(db::Dataset* ds, const QString& field, QWidget* parent = nullptr);
    // The date the box holds; invalid when it is empty or its text is no date.
    QDate date() const;
    // As chosen by the user: written to the field.
    void setDate(const QDate& d);
    bool isNull() const { return text().trimmed().isEmpty(); }
    void setNull() { setDate(QDate()); }
    // Opens the calendar on the box's date, or today for an empty box.
    void showCalendar();
    QWidget* calendarPopup() const;
protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
private:
    void setupDate();
    void choose(const QDate& d);
    QToolButton* calendarButton_ = nullptr;
    QPointer<QWidget> popup_;
};

// Image of a Blob field (any format Qt reads, JPEG included), scaled to fit when stretched.
class DBImage : public QLabel {
    Q_OBJECT
public:
    explicit DBImage(QWidget* parent = nullptr);
    DBImage(db::Dataset* ds, const QString& field, QWidget* parent = nullptr);
    FieldLink& link() { return link_; }
    void bind(db::Dataset* ds, const QString& field) { link_.bind(ds, field); }
    void setStretch(bool on) { stretch_ = on; link_.refresh(); }
    const QImage& image() const { return image_; }
    // Stores an image file's bytes into the field.
    bool loadFromFile(const QString& path);
protected:
    void resizeEvent(QResizeEvent* e) override;
private:
    void setup();
    void paintImage();
    FieldLink link_;
    QImage image_;
    bool stretch_ = true;
};

} // namespace pcp::gui
