#include "platform/gui/DataControls.h"
#include "platform/db/DisplayText.h"
#include "platform/db/FieldRange.h"
#include "platform/text/Convert.h"
#include "platform/gui/DatasetScan.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/text/Dates.h"
#include "platform/text/StrUtil.h"
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace pcp::gui {

using db::FieldKind;

namespace {
QList<FieldLink*>& allLinks()
{
    static QList<FieldLink*> l;
    return l;
}

// Blanks and a mask's separators only: nothing typed. Any other character (a symbol, an emoji,
// an invisible format character) is typed text and must convert.
bool blankText(const QString& s)
{
    for (QChar c : s)
        if (!c.isSpace() && !(c.unicode() < 128 && c.isPunct())) return false;
    return true;
}

bool isDateKind(FieldKind k) { return k == FieldKind::Date || k == FieldKind::Time || k == FieldKind::DateTime; }
}

// ---------------------------------------------------------------- conversions

// As a grid shows the value, but a memo is edited as its text and a blob shows nothing.
QString fieldEditText(FieldKind k, const QVariant& v)
{
    if (k == FieldKind::Blob || !v.isValid() || v.isNull()) return {};
    if (k == FieldKind::Memo) return v.toString();
    return db::displayText(k, v);
}

std::optional<QVariant> parseFieldText(FieldKind k, const QString& text, QString* message)
{
    auto failWith = [message](const QString& m) -> std::optional<QVariant> {
        if (message) *message = m;
        return std::nullopt;
    };
    if (k == FieldKind::String || k == FieldKind::Memo) return QVariant(text.isNull() ? u""_s : text);
    if (blankText(text) && k != FieldKind::Boolean) return QVariant();
    const QString t = text.trimmed();
    switch (k) {
    case FieldKind::Integer: {
        auto v = parseInteger(t);
        if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
            return failWith(invalidIntegerText(t));
        return QVariant(int(*v));
    }
    case FieldKind::LargeInt: {
        auto v = parseInteger(t);
        if (!v) return failWith(invalidIntegerText(t));
        return QVariant(qlonglong(*v));
    }
    case FieldKind::Float:
    case FieldKind::Currency: {
        auto v = parseFloat(t);
        if (!v) return failWith(invalidFloatText(t));
        if (!db::fitsKind(k, *v)) return failWith(db::outOfRangeText(k, *v));
        return QVariant(*v);
    }
    case FieldKind::Boolean: {
        const QString u = t.toUpper();
        if (u.isEmpty()) return QVariant();
        if (u == u"S"_s || u == u"SIM"_s || u == u"T"_s || u == u"TRUE"_s || u == u"1"_s) return QVariant(true);
        if (u == u"N"_s || u == u"NÃO"_s || u == u"NAO"_s || u == u"F"_s || u == u"FALSE"_s || u == u"0"_s) return QVariant(false);
        return failWith(u"'"_s + t + u"' não é um valor booleano válido"_s);
    }
    case FieldKind::Date: {
        auto v = parseTypedDate(text);
        if (!v) return failWith(invalidDateText(text));
        return QVariant(*v);
    }
    case FieldKind::Time: {
        auto v = parseTime(text);
        if (!v) return failWith(invalidTimeText(text));
        return QVariant(*v);
    }
    case FieldKind::DateTime: {
        auto v = parseDateTime(text);
        if (!v) return failWith(invalidDateTimeText(text));
        return QVariant(*v);
    }
    default: break;
    }
    return failWith(u"'"_s + t + u"' não pode ser gravado neste campo"_s);
}

// ---------------------------------------------------------------- FieldLink

FieldLink::FieldLink(QWidget* control) : QObject(control), control_(control) { allLinks().append(this); }

FieldLink::~FieldLink() { allLinks().removeAll(this); }

QList<FieldLink*> FieldLink::linksOf(const db::Dataset* ds)
{
    QList<FieldLink*> l;
    for (FieldLink* f : allLinks())
        if (f->ds_ == ds) l << f;
    return l;
}

void FieldLink::bind(db::Dataset* ds, const QString& field)
{
    for (auto& c : conns_) disconnect(c);
    conns_.clear();
    ds_ = ds;
    field_ = field;
    if (ds) {
        conns_ << connect(ds, &db::Dataset::recordChanged, this, &FieldLink::onRecord);
        conns_ << connect(ds, &db::Dataset::dataSetChanged, this, &FieldLink::onRecord);
        conns_ << connect(ds, &db::Dataset::fieldChanged, this, &FieldLink::onField);
        conns_ << connect(ds, &db::Dataset::stateChanged, this, &FieldLink::onState);
    }
    refresh();
}

int FieldLink::fieldIndex() const { return ds_ ? ds_->fieldIndex(field_) : -1; }

FieldKind FieldLink::kind() const
{
    const int i = fieldIndex();
    return i >= 0 ? ds_->fieldDef(i).kind : FieldKind::String;
}

int FieldLink::size() const
{
    const int i = fieldIndex();
    return i >= 0 ? ds_->fieldDef(i).size : 0;
}

bool FieldLink::editing() const
{
    return ds_ && (ds_->State() == db::DsState::Edit || ds_->State() == db::DsState::Insert);
}

bool FieldLink::canEdit() const
{
    if (readOnly_ || !ds_ || !ds_->Active()) return false;
    const int i = fieldIndex();
    if (i < 0 || ds_->isCalcField(i)) return false;
    return editing() || (autoEdit_ && ds_->CanModify());
}

QVariant FieldLink::value() const
{
    if (!ds_ || !ds_->Active()) return {};
    const int i = fieldIndex();
    if (i < 0) return {};
    if (ds_->IsEmpty() && !editing()) return {};
    return ds_->currentRow().value(i);
}

void FieldLink::setReadOnly(bool on)
{
    readOnly_ = on;
    updateEditable();
}

void FieldLink::refresh()
{
    pending_ = false;
    if (load) {
        loading_ = true;
        load();
        loading_ = false;
    }
    updateEditable();
}

void FieldLink::updateEditable()
{
    if (setEditable) setEditable(canEdit());
}

void FieldLink::onRecord()
{
    if (storing_ || !ds_ || ds_->ControlsDisabled() || DatasetScan::active(ds_)) return;
    refresh();
}

void FieldLink::onField(int i)
{
    if (storing_ || i != fieldIndex()) return;
    refresh();
}

void FieldLink::onState()
{
    if (storing_) return;
    if (!editing()) { refresh(); return; }
    updateEditable();
}

void FieldLink::userChanged()
{
    if (loading_ || !ds_) return;
    if (!editing()) {
        if (!canEdit()) { refresh(); return; }
        storing_ = true;
        try {
            ds_->Edit();
        } catch (const db::DbError& e) {
            storing_ = false;
            gui::MostraFalha(e);
            refresh();
            return;
        }
        storing_ = false;
        updateEditable();
    }
    pending_ = true;
    if (!store || (writesAtOnce && !writesAtOnce())) return;
    storing_ = true;
    QString msg;
    const bool ok = store(&msg);
    storing_ = false;
    if (ok) pending_ = false;
}

bool FieldLink::commit(bool report)
{
    if (!pending_ || !editing() || !store) return true;
    storing_ = true;
    QString msg;
    const bool ok = store(&msg);
    storing_ = false;
    if (ok) { pending_ = false; return true; }
    if (report) recusaDigitado(*control_, msg);
    return false;
}

bool FieldLink::write(const QVariant& v, QString* message)
{
    const int i = fieldIndex();
    if (i < 0 || !editing()) return false;
    try {
        ds_->Fields(i).SetValue(v);
    } catch (const db::DbError& e) {
        if (message) *message = e.message();
        return false;
    }
    return true;
}

bool updateRecord(db::Dataset& ds)
{
    for (FieldLink* l : FieldLink::linksOf(&ds))
        if (!l->commit(true)) return false;
    return true;
}

// ---------------------------------------------------------------- DBEdit

DBEdit::DBEdit(QWidget* parent) : MaskEdit(parent), link_(this) { setup(); }

DBEdit::DBEdit(db::Dataset* ds, const QString& field, QWidget* parent) : MaskEdit(parent), link_(this)
{
    setup();
    link_.bind(ds, field);
}

void DBEdit::setup()
{
    link_.load = [this] {
        const FieldKind k = link_.kind();
        const QVariant v = link_.value();
        if (editMask().isEmpty()) {
            // the size counts characters, the edit's limit UTF-16 units and it would cut inside a
            // character: the limit only bounds, the typed text is cut on whole characters below
            if (k == FieldKind::String && link_.size() > 0) setMaxLength(2 * link_.size());
            if (decimals_ >= 0 && (k == FieldKind::Float || k == FieldKind::Currency) && v.isValid() && !v.isNull())
                setText(floatText(v.toDouble(), decimals_));   // never fewer decimals than it holds
            else
                setText(fieldEditText(k, v));
        } else if (v.isNull() || !v.isValid()) {
            clearValue();
        } else if (k == FieldKind::Date) {
            setDate(v.toDate());
        } else if (k == FieldKind::DateTime) {
            setDateTime(v.toDateTime());
        } else if (k == FieldKind::Time) {
            setTime(v.toTime());
        } else {
            setText(fieldEditText(k, v));
        }
        setCursorPosition(0);
    };
    link_.store = [this](QString* msg) {
        const FieldKind k = link_.kind();
        const QString t = editMask().isEmpty() ? text() : (isDateKind(k) ? shownText() : maskText());
        auto v = parseFieldText(k, t, msg);
        if (!v) return false;
        return link_.write(*v, msg);
    };
    link_.setEditable = [this](bool e) { setReadOnly(!e); };
    link_.writesAtOnce = [this] {
        const FieldKind k = link_.kind();
        return k == FieldKind::String || k == FieldKind::Memo;
    };
    // the case and the size are applied before the text is written, so the field holds what is shown
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (link_.kind() != FieldKind::String || !editMask().isEmpty()) return;
        QString t = text();
        // a pasted line break has no place in a one-line box: the lines go on with a blank
        t.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
        if (charCase_ == CharCase::Upper) t = t.toUpper();
        else if (charCase_ == CharCase::Lower) t = t.toLower();
        const int n = link_.size();
        if (n > 0 && ContaCaracteres(t) > n) t = CortaTexto(t, n);
        if (t == text()) return;
        const int at = cursorPosition();
        setText(t);
        setCursorPosition(qMin(at, int(t.size())));
    });
    connect(this, &QLineEdit::textEdited, &link_, &FieldLink::userChanged);
}

void DBEdit::setDecimals(int n)
{
    decimals_ = n;
    link_.refresh();
}

void DBEdit::focusOutEvent(QFocusEvent* e)
{
    MaskEdit::focusOutEvent(e);
    // Leaving by keyboard or mouse takes the value, as the platform's edits did; a message box
    // or another window taking the focus does not.
    static bool inside = false;
    const auto r = e->reason();
    if (inside || r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) return;
    inside = true;
    link_.commit(true);
    inside = false;
}

// ---------------------------------------------------------------- DBMemo

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), link_(this) { setup(); }

DBMemo::DBMemo(db::Dataset* ds, const QString& field, QWidget* parent) : QPlainTextEdit(parent), link_(this)
{
    setup();
    link_.bind(ds, field);
}

void DBMemo::setup()
{
    link_.load = [this] { setPlainText(link_.value().toString()); };
    link_.store = [this](QString*) { return link_.write(toPlainText()); };
    link_.setEditable = [this](bool e) { setReadOnly(!e); };
    connect(this, &QPlainTextEdit::textChanged, &link_, &FieldLink::userChanged);
}

// ---------------------------------------------------------------- DBCheckBox

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent), link_(this) { setup(); }

DBCheckBox::DBCheckBox(const QString& caption, db::Dataset* ds, const QString& field, QWidget* parent)
    : QCheckBox(caption, parent), link_(this)
{
    setup();
    link_.bind(ds, field);
}

bool DBCheckBox::matchesOne(const QString& list, const QString& v)
{
    for (const QString& x : list.split(u';'))
        if (x.compare(v, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void DBCheckBox::setValues(const QString& checked, const QString& unchecked)
{
    checked_ = checked;
    unchecked_ = unchecked;
    link_.refresh();
}

void DBCheckBox::setup()
{
    link_.load = [this] {
        const QVariant v = link_.value();
        if (v.isNull() || !v.isValid()) { setChecked(false); return; }
        if (link_.kind() == FieldKind::Boolean) setChecked(v.toBool());
        else setChecked(matchesOne(checked_, v.toString()));
    };
    link_.store = [this](QString*) {
        if (link_.kind() == FieldKind::Boolean) return link_.write(isChecked());
        return link_.write((isChecked() ? checked_ : unchecked_).section(u';', 0, 0));
    };
    link_.setEditable = [](bool) {};   // a click while not editable is undone by the link
    connect(this, &QCheckBox::clicked, &link_, &FieldLink::userChanged);
}

// ---------------------------------------------------------------- DBComboBox

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent), link_(this) { setup(); }

DBComboBox::DBComboBox(db::Dataset* ds, const QString& field, const QStringList& items, QWidget* parent)
    : QComboBox(parent), link_(this)
{
    setup();
    setItems(items);
    link_.bind(ds, field);
}

void DBComboBox::setItems(const QStringList& items, const QVariantList& values)
{
    const QSignalBlocker b(this);
    clear();
    addItems(items);
    values_ = values;
    link_.refresh();
}

void DBComboBox::setup()
{
    link_.load = [this] {
        const QVariant v = link_.value();
        int idx = -1;
        if (!v.isNull() && v.isValid()) {
            if (!values_.isEmpty()) {
                for (int i = 0; i < values_.size(); ++i)
                    if (values_[i].toString() == v.toString()) { idx = i; break; }
            } else {
                idx = findText(v.toString());
            }
        }
        if (isEditable()) {
            setCurrentIndex(idx);
            setEditText(idx >= 0 ? itemText(idx) : v.toString());
        } else {
            setCurrentIndex(idx);
        }
    };
    link_.store = [this](QString*) {
        const int idx = currentIndex();
        if (!values_.isEmpty()) {
            if (idx >= 0 && idx < values_.size() && (!isEditable() || itemText(idx) == currentText()))
                return link_.write(values_[idx]);
            return link_.write(isEditable() ? QVariant(currentText()) : QVariant());
        }
        if (!isEditable() && idx < 0) return link_.write(QVariant());
        return link_.write(currentText());
    };
    link_.setEditable = [this](bool e) {
        if (QLineEdit* le = lineEdit()) le->setReadOnly(!e);
    };
    connect(this, &QComboBox::activated, &link_, [this](int) { link_.userChanged(); });
    connect(this, &QComboBox::editTextChanged, &link_, [this](const QString&) {
        if (isEditable() && lineEdit() && lineEdit()->hasFocus()) link_.userChanged();
    });
}

// ---------------------------------------------------------------- DBLookupCombo

DBLookupCombo::DBLookupCombo(QWidget* parent) : QComboBox(parent), link_(this) { setup(); }

DBLookupCombo::DBLookupCombo(db::Dataset* ds, const QString& field, db::Dataset* list, const QString& keyField,
                             const QString& displayField, QWidget* parent)
    : QComboBox(parent), link_(this)
{
    setup();
    setListSource(list, keyField, displayField);
    link_.bind(ds, field);
}

void DBLookupCombo::setup()
{
    link_.load = [this] { setCurrentIndex(indexOfKey(link_.value())); };
    link_.store = [this](QString*) {
        const int i = currentIndex();
        return link_.write(i >= 0 && i < keys_.size() ? keys_[i] : QVariant());
    };
    link_.setEditable = [](bool) {};
    connect(this, &QComboBox::activated, &link_, [this](int) { link_.userChanged(); });
}

void DBLookupCombo::setListSource(db::Dataset* list, const QString& keyField, const QString& displayField)
{
    if (listConn_) disconnect(listConn_);
    list_ = list;
    keyField_ = keyField;
    displayField_ = displayField;
    if (list) {
        listConn_ = connect(list, &db::Dataset::dataSetChanged, this, [this] {
            if (!DatasetScan::active(list_)) reloadList();
        });
    }
    reloadList();
}

void DBLookupCombo::reloadList()
{
    const QVariant keep = link_.dataset() ? link_.value() : keyValue();
    {
        const QSignalBlocker b(this);
        clear();
        keys_.clear();
        if (list_ && list_->Active() && list_->State() == db::DsState::Browse && !list_->IsEmpty()) {
            const int k = list_->fieldIndex(keyField_), d = list_->fieldIndex(displayField_);
            if (k >= 0 && d >= 0) {
                DatasetScan scan(*list_);
                try {
                    for (list_->First(); !list_->Eof(); list_->Next()) {
                        keys_ << list_->currentRow().value(k);
                        addItem(list_->currentRow().value(d).toString());
                    }
                } catch (const db::DbError& e) {
                    gui::MostraFalha(e);
                }
            }
        }
        setCurrentIndex(indexOfKey(keep));
    }
}

void DBLookupCombo::showPopup()
{
    Q_EMIT droppedDown();
    view()->setMinimumWidth(dropDownWidth_);
    QComboBox::showPopup();
}

int DBLookupCombo::indexOfKey(const QVariant& key) const
{
    if (key.isNull() || !key.isValid()) return -1;
    for (int i = 0; i < keys_.size(); ++i)
        if (!keys_[i].isNull() && keys_[i].toString() == key.toString()) return i;
    return -1;
}

QVariant DBLookupCombo::keyValue() const
{
    const int i = currentIndex();
    return i >= 0 && i < keys_.size() ? keys_[i] : QVariant();
}

void DBLookupCombo::setKeyValue(const QVariant& key) { setCurrentIndex(indexOfKey(key)); }

// ---------------------------------------------------------------- DBDateEdit

DBDateEdit::DBDateEdit(QWidget* parent) : DBEdit(parent) { setupDate(); }

DBDateEdit::DBDateEdit(db::Dataset* ds, const QString& field, QWidget* parent) : DBEdit(parent)
{
    setupDate();
    link().bind(ds, field);
}

void DBDateEdit::setupDate()
{
    FieldLink& l = link();
    l.load = [this] {
        const QVariant v = link().value();
        if (v.isNull() || !v.isValid()) clear();
        else setText(dateText(link().kind() == FieldKind::DateTime ? v.toDateTime().date() : v.toDate()));
        setCursorPosition(0);
    };
    l.store = [this](QString* msg) {
        const QString t = text();
        if (t.trimmed().isEmpty()) return link().write(QVariant(), msg);
        const auto d = parseTypedDate(t);
        if (!d) {
            if (msg) *msg = invalidDateText(t.trimmed());
            return false;
        }
        if (!link().write(link().kind() == FieldKind::DateTime ? QVariant(WallClock(*d)) : QVariant(*d), msg)) return false;
        if (text() != dateText(*d)) setText(dateText(*d));
        return true;
    };
    // a half-typed date waits for the box to be left or the record to be taken
    l.writesAtOnce = [] { return false; };
    l.setEditable = [this](bool e) {
        setReadOnly(!e);
        calendarButton_->setEnabled(e);
    };
    // the button sits inside the box's right margin, so the box keeps a text box's height
    calendarButton_ = new QToolButton(this);
    calendarButton_->setObjectName(u"abreCalendario"_s);
    calendarButton_->setArrowType(Qt::DownArrow);
    calendarButton_->setIconSize(QSize(8, 8));
    calendarButton_->setAutoRaise(true);
    calendarButton_->setFocusPolicy(Qt::NoFocus);
    calendarButton_->setCursor(Qt::ArrowCursor);
    calendarButton_->setToolTip(u"Calendário (F4)"_s);
    connect(calendarButton_, &QToolButton::clicked, this, &DBDateEdit::showCalendar);
    l.refresh();
}

QDate DBDateEdit::date() const
{
    const auto d = parseTypedDate(text());
    return d ? *d : QDate();
}

void DBDateEdit::setDate(const QDate& d)
{
    setText(dateText(d));
    if (link().loading()) return;
    link().userChanged();
    link().commit(false);
}

void DBDateEdit::choose(const QDate& d)
{
    if (popup_) popup_->close();
    if (isReadOnly()) return;
    setFocus(Qt::PopupFocusReason);
    setText(dateText(d));
    link().userChanged();
    link().commit(true);
}

QWidget* DBDateEdit::calendarPopup() const { return popup_.data(); }

void DBDateEdit::showCalendar()
{
    if (isReadOnly()) return;
    if (!popup_) {
        auto* cal = new QCalendarWidget(this);
        cal->setWindowFlags(Qt::Popup);
        cal->setObjectName(u"calendario"_s);
        connect(cal, &QCalendarWidget::clicked, this, &DBDateEdit::choose);
        connect(cal, &QCalendarWidget::activated, this, &DBDateEdit::choose);
        popup_ = cal;
    }
    auto* cal = static_cast<QCalendarWidget*>(popup_.data());
    const QDate d = date().isValid() ? date() : QDate::currentDate();
    cal->setSelectedDate(d);
    cal->setCurrentPage(d.year(), d.month());
    cal->adjustSize();
    cal->move(mapToGlobal(QPoint(0, height())));
    cal->show();
    cal->setFocus(Qt::PopupFocusReason);
}

void DBDateEdit::resizeEvent(QResizeEvent* e)
{
    DBEdit::resizeEvent(e);
    const int h = qMax(8, height() - 4);
    calendarButton_->setGeometry(width() - h - 2, 2, h, h);
    setTextMargins(0, 0, h + 2, 0);
}

void DBDateEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F4 || (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier))) {
        showCalendar();
        return;
    }
    DBEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------- DBImage

DBImage::DBImage(QWidget* parent) : QLabel(parent), link_(this) { setup(); }

DBImage::DBImage(db::Dataset* ds, const QString& field, QWidget* parent) : QLabel(parent), link_(this)
{
    setup();
    link_.bind(ds, field);
}

void DBImage::setup()
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    link_.load = [this] {
        image_ = QImage();
        const QVariant v = link_.value();
        if (v.isValid() && !v.isNull()) image_.loadFromData(v.toByteArray());
        paintImage();
    };
    link_.setEditable = [](bool) {};
}

bool DBImage::loadFromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    QImage probe;
    if (!probe.loadFromData(bytes)) return false;
    if (!link_.write(bytes)) return false;
    image_ = probe;
    paintImage();
    return true;
}

void DBImage::paintImage()
{
    if (image_.isNull()) { clear(); return; }
    QPixmap pm = QPixmap::fromImage(image_);
    if (stretch_ && width() > 4 && height() > 4)
        pm = pm.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setPixmap(pm);
}

void DBImage::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    if (stretch_ && !image_.isNull()) paintImage();
}

} // namespace pcp::gui
