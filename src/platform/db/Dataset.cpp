/*
 * Keeps one current row over a source of rows and gives typed access to its values. A write
 * through a Field goes to Dataset::setField, which converts it with convertToKind before storing
 * it in cur_; the As... readers convert back from that same row. Moves, edits and lookups are
 * built on do... hooks that place the cursor or write a row, with acceptRow applying the client
 * filter. State goes from Inactive to Browse, then to Edit or Insert and back through Post or
 * Cancel, and checkBrowse settles a pending edit before a move. A detail dataset follows its
 * master's recordChanged signal and repositions itself on the new key values.
 */
#include "platform/db/Dataset.h"
#include "platform/db/FieldRange.h"
#include "platform/db/TextSearch.h"
#include "platform/text/Convert.h"
#include "platform/text/StrUtil.h"
#include "platform/text/Dates.h"
#include "platform/text/Rounding.h"
#include <QMetaMethod>
#include <algorithm>
#include <climits>
#include <cmath>

namespace pcp::db {

// ---------------------------------------------------------------- values

static QDate parseDate(const QString& s)
{
    // The ISO form looks at the first ten characters only, so "2024-03-05 10:00" still gives 5
    // March. The fallback needs the whole trimmed text to be a date, as in "05/03/2024".
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid()) d = QDate::fromString(s.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d;
}

QDateTime parseDateTime(const QString& s)
{
    // Date and time are read apart: a reading in the local zone would void the hour a clock skips.
    const QString t = s.trimmed();
    qsizetype sp = t.indexOf(QLatin1Char(' '));
    // The ISO separator counts only at position 10, right after a yyyy-MM-dd date:
    // "2024-03-05T10:20:30Z" splits into "2024-03-05" and "10:20:30Z", and the Z is dropped below.
    if (sp < 0 && t.size() > 10 && t[10] == QLatin1Char('T')) sp = 10;
    const QDate d = parseDate(sp < 0 ? t : t.left(sp));
    if (sp < 0) return WallClock(d);
    QString hora = t.mid(sp + 1).trimmed();
    if (hora.endsWith(QLatin1Char('Z'))) hora.chop(1);   // a wall-clock value written out by Qt
    const QTime tm = QTime::fromString(hora, Qt::ISODateWithMs);
    // A time part that can't be read voids the whole value instead of passing for midnight, so
    // convertToKind can refuse the text.
    return tm.isValid() ? WallClock(d, tm) : QDateTime();
}

namespace {

bool holdsCurrency(const QVariant& v) { return v.metaType() == QMetaType::fromType<Currency>(); }

// A text cut to the field's size in characters, never inside one.
QString cutToSize(FieldKind k, int size, const QString& s)
{
    // A size of zero or less means no limit, and Memo text is left whole whatever its size.
    return k == FieldKind::String && size > 0 ? CortaTexto(s, size) : s;
}

// A number that the column holds, else the refusal.
double checkedNumber(FieldKind k, double d)
{
    if (!fitsKind(k, d)) throw DbError(outOfRangeText(k, d));
    return d;
}

// An amount as the value of a field of kind k.
QVariant currencyToKind(FieldKind k, int size, Currency c)
{
    switch (k) {
    case FieldKind::Currency:
        // The database column takes a double, so an amount whose digits a double would alter is
        // refused here rather than stored slightly changed.
        if (!c.exactInDouble())
            throw DbError(QStringLiteral("O valor %1 tem mais dígitos do que o banco de dados guarda exatamente")
                              .arg(c.toText(4)));
        return c.toDouble();
    case FieldKind::Float: return c.toDouble();
    case FieldKind::Integer: {
        // Rounding comes before the division because integer division drops the fraction: 2.70 is
        // first rounded to 3.00 and gives 3, where dividing directly would give 2.
        const qint64 n = c.rounded(0).raw() / Currency::Scale;
        if (n < INT_MIN || n > INT_MAX) throw DbError(outOfRangeText(k, double(n)));
        return int(n);
    }
    case FieldKind::LargeInt: return qlonglong(c.rounded(0).raw() / Currency::Scale);
    case FieldKind::String:
    case FieldKind::Memo: return cutToSize(k, size, c.toString());
    default: throw DbError(QStringLiteral("Um valor não pode ser guardado num campo deste tipo"));
    }
}

} // namespace

// Brings a value to the form cur_ keeps for a field of kind k, or throws DbError when the text
// can't be read or the number doesn't fit. Null passes as null for all kinds. setField uses it for
// writes and matches for search values, so both sides of a comparison have the same form.
QVariant convertToKind(FieldKind k, int size, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QVariant();
    if (holdsCurrency(v)) return currencyToKind(k, size, v.value<Currency>());
    const bool isText = v.typeId() == QMetaType::QString;
    bool ok = true;
    switch (k) {
    case FieldKind::String:
    case FieldKind::Memo: return cutToSize(k, size, v.toString());
    case FieldKind::Integer: {
        if (isText) {
            const QString s = v.toString().trimmed();
            // Blank text in a number field means no value, not zero.
            if (s.isEmpty()) return QVariant();
            int n = s.toInt(&ok);
            if (!ok) throw DbError(invalidIntegerText(s));
            return n;
        }
        // Doubles are rounded half away from zero, 2.5 to 3 and -2.5 to -3, after the range check,
        // since converting an out-of-range double to an integer has no defined result.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return int(std::llround(checkedNumber(k, v.toDouble())));
        // Other types are widened to 64 bits first, so a value beyond the int range is caught and
        // refused instead of wrapping.
        const qlonglong n = v.toLongLong();
        if (n < INT_MIN || n > INT_MAX) throw DbError(outOfRangeText(k, double(n)));
        return int(n);
    }
    case FieldKind::LargeInt: {
        if (isText) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            qlonglong n = s.toLongLong(&ok);
            if (!ok) throw DbError(invalidIntegerText(s));
            return n;
        }
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return qlonglong(std::llround(checkedNumber(k, v.toDouble())));
        return v.toLongLong();
    }
    case FieldKind::Float:
    case FieldKind::Currency: {
        if (isText) {
            // text given to a number field is read as users type numbers
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            const auto d = parseFloat(s);
            if (!d) throw DbError(invalidFloatText(s));
            checkedNumber(k, *d);
            if (k == FieldKind::Float) return *d;
            // an amount typed without an exponent is taken exactly
            const auto c = Currency::fromText(s);
            // The text is read a second time as an amount so that its decimals don't pass through
            // a binary double; only a form that fromText rejects falls back to the double already
            // parsed.
            return currencyToKind(k, size, c ? *c : Currency::fromDouble(*d));
        }
        // an amount is kept as the double of its four decimals, so SQL compares it with their literal
        const double d = checkedNumber(k, v.toDouble());
        // Going through Currency removes binary noise: 0.1 + 0.2 arrives as 0.30000000000000004
        // and is kept as the double nearest to 0.3.
        return k == FieldKind::Currency ? Currency::fromDouble(d).toDouble() : d;
    }
    case FieldKind::Boolean:
        if (isText) {
            // Text outside this list, blank text included, reads as false and raises no error.
            // Case and outer spaces don't matter.
            const QString s = v.toString().trimmed().toUpper();
            return s == QLatin1String("S") || s == QLatin1String("T") || s == QLatin1String("TRUE") || s == QLatin1String("1")
                   || s == QLatin1String("Y");
        }
        return v.toBool();
    case FieldKind::Date:
        if (isText) {
            if (v.toString().trimmed().isEmpty()) return QVariant();
            QDate d = parseDate(v.toString());
            if (!d.isValid()) throw DbError(invalidDateText(v.toString()));
            return d;
        }
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
        return v.toDate();
    case FieldKind::Time:
        if (isText) {
            QTime t = QTime::fromString(v.toString().trimmed(), Qt::ISODate);
            if (!t.isValid()) throw DbError(invalidTimeText(v.toString()));
            return t;
        }
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
        return v.toTime();
    case FieldKind::DateTime:
        if (isText) {
            if (v.toString().trimmed().isEmpty()) return QVariant();
            QDateTime dt = parseDateTime(v.toString());
            if (!dt.isValid()) throw DbError(invalidDateTimeText(v.toString()));
            return dt;
        }
        // A date alone becomes a date and time through WallClock, the same route parseDateTime
        // takes for text without a time.
        if (v.typeId() == QMetaType::QDate) return WallClock(v.toDate());
        return WallClock(v.toDateTime());
    case FieldKind::Blob:
        return v.toByteArray();
    }
    return v;
}

// Gives -1, 0 or 1 in the order of kind k, not of the types the variants happen to hold. Nulls
// come before all values and equal each other, so 0 also means that both are null.
int compareValues(const QVariant& a, const QVariant& b, FieldKind k)
{
    const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    switch (k) {
    case FieldKind::Integer:
    case FieldKind::LargeInt: {
        qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldKind::Float:
    case FieldKind::Currency: {
        double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldKind::Boolean: return int(a.toBool()) - int(b.toBool());
    case FieldKind::Date: {
        QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldKind::Time: {
        QTime x = a.toTime(), y = b.toTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldKind::DateTime: {
        // Both sides are reduced to wall-clock milliseconds, so the comparison goes by the date
        // and time as written.
        const qint64 x = WallClockMs(a.toDateTime()), y = WallClockMs(b.toDateTime());
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldKind::Blob: {
        QByteArray x = a.toByteArray(), y = b.toByteArray();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    default: {
        // Text is ordered by its character codes, case-sensitive and without locale rules, so "Z"
        // comes before "a".
        const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
}

// ---------------------------------------------------------------- Field

const QString& Field::FieldName() const { return ds_->fieldDef(i_).name; }
FieldKind Field::Kind() const { return ds_->fieldDef(i_).kind; }
int Field::Size() const { return ds_->fieldDef(i_).size; }
bool Field::Calculated() const { return ds_->isCalcField(i_); }
// Field stores no value of its own, only the dataset and an index, so the same Field gives another
// row's value after a move. An index past the end of the row gives an invalid variant.
QVariant Field::Value() const { return ds_->cur_.value(i_); }

namespace {

// The value of a field in the current row, without a copy.
const QVariant& at(const Dataset* ds, int i)
{
    // The shared empty value stands in for an index outside the row, for instance a calculated
    // field while the row still has only its physical columns. The reference returned points into
    // the current row, so it must not be held across a move or an edit.
    static const QVariant none;
    const Row& r = ds->currentRow();
    return i >= 0 && i < r.size() ? r[i] : none;
}

} // namespace

bool Field::IsNull() const { const QVariant& v = at(ds_, i_); return v.isNull() || !v.isValid(); }

// Formats for display in the Brazilian manner, with null as empty text. Numbers show up to 15
// significant digits and a decimal comma, so 1234.5 gives "1234,5" and 0.1 + 0.2 gives "0,3"; from
// 1e15 up the exponent form appears.
QString Field::AsString() const
{
    const QVariant& v = at(ds_, i_);
    const FieldKind k = Kind();
    // a text field holding its text, as a long scan reads it
    if ((k == FieldKind::String || k == FieldKind::Memo) && v.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(v.constData());
    if (v.isNull() || !v.isValid()) return {};
    switch (k) {
    case FieldKind::Date: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldKind::Time: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldKind::DateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight is shown as a bare date, so a stored 00:00:00 can't be told from a value
        // without a time in this text.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case FieldKind::Float:
    case FieldKind::Currency: return QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    case FieldKind::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

int Field::AsInteger() const
{
    const QVariant& v = at(ds_, i_);
    if (v.typeId() == QMetaType::Int) return *static_cast<const int*>(v.constData());
    if (v.isNull()) return 0;
    // The rounded double is held to the int limits, so 3e9 reads as 2147483647 instead of wrapping
    // to a negative number.
    if (v.typeId() == QMetaType::Double) return int(std::clamp<qint64>(ArredondaInteiro(v.toDouble()), INT_MIN, INT_MAX));
    return v.toInt();
}

qint64 Field::AsLargeInt() const
{
    const QVariant& v = at(ds_, i_);
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::Double) return ArredondaInteiro(v.toDouble());
    return v.toLongLong();
}

double Field::AsFloat() const
{
    const QVariant& v = at(ds_, i_);
    if (v.typeId() == QMetaType::Double) return *static_cast<const double*>(v.constData());
    if (v.isNull()) return 0.0;
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        return s.toDouble();
    }
    return v.toDouble();
}

Currency Field::AsCurrency() const
{
    const QVariant& v = at(ds_, i_);
    if (v.isNull() || !v.isValid()) return {};
    switch (v.typeId()) {
    case QMetaType::Double: return Currency::fromDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong: return Currency::fromInt(v.toLongLong());
    case QMetaType::Bool: return Currency::fromInt(v.toBool() ? 1 : 0);
    case QMetaType::QString: {
        const QString s = v.toString();
        // A comma marks text in the typed form, which fromText reads; without one the text goes to
        // fromString. Text that neither accepts counts as a zero amount, not as an error.
        const auto c = s.contains(QLatin1Char(',')) ? Currency::fromText(s) : Currency::fromString(s);
        return c.value_or(Currency());
    }
    default:
        if (holdsCurrency(v)) return v.value<Currency>();
        return Currency::fromDouble(v.toDouble());
    }
}

// The amount travels as a Currency inside the variant, which convertToKind recognises and hands to
// currencyToKind without a detour through double.
void Field::SetCurrency(Currency c) { SetValue(QVariant::fromValue(c)); }

bool Field::AsBoolean() const
{
    const QVariant& v = at(ds_, i_);
    if (v.isNull()) return false;
    // Uses the same list of true words as a write to a Boolean field, so "S" in a text column
    // reads as true.
    if (v.typeId() == QMetaType::QString) return convertToKind(FieldKind::Boolean, 0, v).toBool();
    return v.toBool();
}

QDate Field::AsDate() const
{
    const QVariant v = Value();
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString) return parseDate(v.toString());
    return v.toDate();
}

QTime Field::AsTime() const
{
    const QVariant v = Value();
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
    return v.toTime();
}

QDateTime Field::AsDateTime() const
{
    const QVariant v = Value();
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return WallClock(v.toDate());
    if (v.typeId() == QMetaType::QString) return parseDateTime(v.toString());
    return WallClock(v.toDateTime());
}

QByteArray Field::AsBytes() const { return Value().toByteArray(); }
// Conversion, the state check and the change signal all happen in setField; writing outside Edit
// or Insert throws, except for a calculated field while OnCalcFields runs.
void Field::SetValue(const QVariant& v) { ds_->setField(i_, v); }
void Field::Clear() { ds_->setField(i_, QVariant()); }

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(QObject* parent) : QObject(parent) {}
Dataset::~Dataset() = default;

// Physical fields take the first indexes and calculated ones follow: with 5 columns and 2
// calculated fields, the latter are 5 and 6. calcFields relies on this by clearing from
// physicalCount_ to the end. Because calcDefs_ is kept apart, calculated fields survive a new set
// of column definitions.
void Dataset::setFieldDefs(const QList<FieldDef>& defs)
{
    defs_ = defs;
    physicalCount_ = int(defs.size());
    defs_.append(calcDefs_);
}

void Dataset::AddCalcField(const QString& name, FieldKind kind, int size)
{
    calcDefs_.append(FieldDef{name, kind, size, false});
    defs_.append(calcDefs_.last());
}

// Names match without regard to case and the first hit wins, so a calculated field named like a
// column is hidden behind it. Gives -1 when there is none.
int Dataset::fieldIndex(const QString& name) const
{
    for (int i = 0; i < defs_.size(); ++i)
        if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Field Dataset::FieldByName(const QString& name)
{
    const int i = fieldIndex(name);
    if (i < 0) throw DbError(QStringLiteral("%1: Field '%2' not found").arg(TableName(), name));
    return Field(this, i);
}

Field Dataset::FindField(const QString& name)
{
    const int i = fieldIndex(name);
    return i < 0 ? Field() : Field(this, i);
}

Row Dataset::blankRow() const { return Row(defs_.size()); }

void Dataset::checkActive() const
{
    if (state_ == DsState::Inactive) throw DbError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(TableName()));
}

// Leaves Edit or Insert before the cursor moves, because cur_ holds the unsaved values and the
// move would overwrite them. A changed row is posted, an untouched one cancelled. If Post throws,
// the caller's move doesn't take place.
void Dataset::checkBrowse()
{
    checkActive();
    if (state_ == DsState::Edit || state_ == DsState::Insert) {
        if (modified_) Post();
        else Cancel();
    }
}

void Dataset::setState(DsState s)
{
    if (state_ == s) return;
    state_ = s;
    Q_EMIT stateChanged();
}

// Stores one value in the current row. The conversion runs before modified_ is set, so a refused
// value leaves the row and the flag as they were. Calculated fields don't set the flag, since a
// recalculation alone must not cause a Post.
void Dataset::setField(int i, const QVariant& v)
{
    if (i < 0 || i >= defs_.size()) throw DbError(QStringLiteral("Field index out of range"));
    const bool calc = isCalcField(i);
    if (calc ? !inCalc_ && state_ != DsState::Edit && state_ != DsState::Insert
             : state_ != DsState::Edit && state_ != DsState::Insert)
        throw DbError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(TableName()));
    // A row may arrive with its physical columns only, so room for the calculated ones is made
    // before indexing.
    if (cur_.size() < defs_.size()) cur_.resize(defs_.size());
    cur_[i] = convertToKind(defs_[i].kind, defs_[i].size, v);
    if (!calc) modified_ = true;
    if (!disabled_) Q_EMIT fieldChanged(i);
}

// Decides whether the row now in cur_ passes the client filter. Calculated fields are filled first
// because the filter may read them. It doesn't move the cursor; its callers step on after a
// refusal.
bool Dataset::acceptRow()
{
    if (!filtered_ || !filter_) return true;
    if (cur_.size() < defs_.size()) cur_.resize(defs_.size());
    calcFields();
    return filter_(*this);
}

void Dataset::calcFields()
{
    if (calcDefs_.isEmpty() || !OnCalcFields) return;
    if (cur_.size() < defs_.size()) cur_.resize(defs_.size());
    // Cleared on each run so that a field the handler leaves unset doesn't show the previous row's
    // value.
    for (int i = physicalCount_; i < defs_.size(); ++i) cur_[i] = QVariant();
    inCalc_ = true;
    // The flag lets setField accept calculated fields outside Edit and Insert. It must be reset on
    // an exception too, or later writes in Browse would be let through.
    try { OnCalcFields(*this); } catch (...) { inCalc_ = false; throw; }
    inCalc_ = false;
}

// Last step of a move: calculated fields are filled before AfterScroll and the listeners read the
// row. While controls are disabled AfterScroll still runs, but the signal is put off to
// EnableControls.
void Dataset::notifyScrolled()
{
    if (cur_.size() < defs_.size()) cur_.resize(defs_.size());
    calcFields();
    if (AfterScroll) AfterScroll(*this);
    if (disabled_) { pendingNotify_ = true; return; }
    if (heard_) Q_EMIT recordChanged();
}

void Dataset::connectNotify(const QMetaMethod& signal)
{
    // Remembers that someone once connected to recordChanged, so scans without listeners skip the
    // emit in notifyScrolled. The flag isn't taken back here on disconnect.
    if (signal == QMetaMethod::fromSignal(&Dataset::recordChanged)) heard_ = true;
    QObject::connectNotify(signal);
}

// Works as a counter, so only the call that brings it to zero emits. However many moves were held
// back, listeners get one dataSetChanged and one recordChanged, for the row that is current by
// then.
void Dataset::EnableControls()
{
    if (disabled_ > 0 && --disabled_ == 0 && pendingNotify_) {
        pendingNotify_ = false;
        Q_EMIT dataSetChanged();
        Q_EMIT recordChanged();
    }
}

// With no row found the current row becomes blank and both end flags are set. With a row found,
// eof_ and bof_ are left to the caller.
void Dataset::setCurrentFromMove(bool found)
{
    empty_ = !found;
    if (!found) {
        cur_ = blankRow();
        eof_ = bof_ = true;
    }
}

void Dataset::toFirstAccepted()
{
    bool found = doFirst();
    while (found && !acceptRow()) found = doNext();
    setCurrentFromMove(found);
    bof_ = true;
    eof_ = !found;
}

// Opens the source, lets the master narrow the rows, then stands on the first accepted one. State
// is set to Browse directly and stateChanged is emitted only after positioning, so listeners don't
// see an open dataset without its row.
void Dataset::Open()
{
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    doOpen();
    // Made after doOpen, since the blank row takes its length from the field definitions known at
    // that point.
    cur_ = blankRow();
    state_ = DsState::Browse;
    modified_ = false;
    if (master_) {
        // the master's current row decides the rows at once
        QVariantList vals;
        // A closed or empty master gives an empty list, which tells doMasterChanged that there is
        // no master row to follow.
        if (!master_->Active() || master_->IsEmpty()) vals.clear();
        else for (const QString& f : masterFields_) vals << master_->FieldByName(f).Value();
        doMasterChanged(vals);
    }
    toFirstAccepted();
    Q_EMIT stateChanged();
    if (AfterOpen) AfterOpen(*this);
    Q_EMIT dataSetChanged();
    notifyScrolled();
}

void Dataset::Close()
{
    if (!Active()) return;
    // Closing drops unsaved changes, unlike a move, which posts them through checkBrowse.
    if (state_ == DsState::Edit || state_ == DsState::Insert) Cancel();
    if (BeforeClose) BeforeClose(*this);
    doClose();
    cur_.clear();
    empty_ = eof_ = bof_ = true;
    setState(DsState::Inactive);
    if (AfterClose) AfterClose(*this);
    Q_EMIT dataSetChanged();
}

// Tries to stay on the same row by its bookmark. If that row is gone or the filter now refuses it,
// the cursor goes to the first accepted row.
void Dataset::Refresh()
{
    checkBrowse();
    const Bookmark b = empty_ ? Bookmark() : doBookmark();
    if (!b.isEmpty() && doGoto(b) && acceptRow()) {
        empty_ = false;
    } else {
        toFirstAccepted();
    }
    Q_EMIT dataSetChanged();
    notifyScrolled();
}

void Dataset::RefreshRecord()
{
    checkBrowse();
    // Only the current row is read again here. The full Refresh takes over when the row no longer
    // exists or its new values fail the filter.
    if (empty_ || !doReread() || !acceptRow()) {
        Refresh();
        return;
    }
    notifyScrolled();
}

void Dataset::First()
{
    checkBrowse();
    if (BeforeScroll) BeforeScroll(*this);
    toFirstAccepted();
    notifyScrolled();
}

// Mirror of toFirstAccepted, walking back from the end. eof_ becomes true although a row is
// current, because the flag means that the end was reached, not that there is no row.
void Dataset::Last()
{
    checkBrowse();
    if (BeforeScroll) BeforeScroll(*this);
    bool found = doLast();
    while (found && !acceptRow()) found = doPrior();
    setCurrentFromMove(found);
    eof_ = true;
    bof_ = !found;
    notifyScrolled();
}

// Steps until a row passes the filter. Refused rows overwrite cur_ on the way, so when the rows
// run out the cursor and the row copy are put back: from A, with B and C refused, the step ends on
// A again and returns false.
bool Dataset::moveFiltered(bool (Dataset::*step)(), bool forward)
{
    if (!filtered_ || !filter_) return (this->*step)();
    const Bookmark here = doBookmark();
    const Row keep = cur_;
    bool skipped = false;
    for (;;) {
        if (!(this->*step)()) {
            if (skipped) { doGoto(here); cur_ = keep; }
            return false;
        }
        if (acceptRow()) return true;
        skipped = true;
    }
    Q_UNUSED(forward);
}

void Dataset::Next()
{
    checkBrowse();
    if (empty_) { eof_ = true; return; }
    if (BeforeScroll) BeforeScroll(*this);
    if (moveFiltered(&Dataset::doNext, true)) {
        eof_ = false;
        bof_ = false;
        notifyScrolled();
    } else {
        // The last row stays current and no scroll event is sent; only the flag changes, which is
        // what ends a loop running until eof_.
        eof_ = true;
    }
}

void Dataset::Prior()
{
    checkBrowse();
    if (empty_) { bof_ = true; return; }
    if (BeforeScroll) BeforeScroll(*this);
    if (moveFiltered(&Dataset::doPrior, false)) {
        bof_ = false;
        eof_ = false;
        notifyScrolled();
    } else {
        bof_ = true;
    }
}

// Counts only the steps that landed on a row, negative when going back. From the first of three
// rows, a request for 5 moves twice, the third step sets eof_, and the result is 2.
int Dataset::MoveBy(int n)
{
    int moved = 0;
    while (n > 0 && !eof_) { Next(); if (!eof_) { ++moved; } --n; }
    while (n < 0 && !bof_) { Prior(); if (!bof_) { --moved; } ++n; }
    return moved;
}

// With a filter active it reads all rows and runs the filter on each, so the cost grows with the
// table. The cursor and cur_, unsaved edits included, are put back at the end.
int Dataset::RecordCount()
{
    checkActive();
    if (filtered_ && filter_) {
        // a client filter is only known row by row
        const Bookmark here = empty_ ? Bookmark() : doBookmark();
        const Row keep = cur_;
        int n = 0;
        for (bool f = doFirst(); f; f = doNext())
            if (acceptRow()) ++n;
        if (!here.isEmpty()) doGoto(here);
        cur_ = keep;
        return n;
    }
    return doRecordCount();
}

// A result of -1 means the number isn't known, either because there is no current row or because
// counting would be costly.
int Dataset::RowsAfter()
{
    checkActive();
    if (empty_ || !CountsCheaply()) return -1;
    return doRowsAfter();
}

Bookmark Dataset::GetBookmark() const
{
    if (!Active() || empty_) return {};
    return doBookmark();
}

bool Dataset::GotoBookmark(const Bookmark& b)
{
    checkBrowse();
    if (b.isEmpty()) return false;
    const Row keep = cur_;
    // A failed jump may have touched cur_, so the copy is restored and the caller still sees the
    // row it had.
    if (!doGoto(b)) { cur_ = keep; return false; }
    empty_ = false;
    eof_ = bof_ = false;
    notifyScrolled();
    return true;
}

// Compares one field for Locate. A null search value matches only a null field. Prefix and case
// options apply to text alone; other kinds convert the wanted value first, so the text
// "05/03/2024" finds a date field holding that day.
bool Dataset::matches(const QVariant& have, const QVariant& want, FieldKind k, LocateOptions opts)
{
    if (want.isNull() || !want.isValid()) return have.isNull() || !have.isValid();
    if (have.isNull()) return false;
    if (k == FieldKind::String || k == FieldKind::Memo) {
        return textMatches(have.toString(), want.toString(), (opts & LoPartialKey) ? TextMatch::Prefix : TextMatch::Whole,
                           opts & LoCaseInsensitive);
    }
    QVariant w;
    // A value that can't be of the field's kind, such as "abc" for an integer, simply matches no
    // row.
    try { w = convertToKind(k, 0, want); } catch (const DbError&) { return false; }
    return compareValues(have, w, k) == 0;
}

// Searches from the first row, so it gives the first match rather than the next one after the
// cursor. Names are resolved before any move, so an unknown field throws with the cursor in place.
// Fewer values than fields makes the remaining ones null. Without a match the cursor and row are
// put back.
bool Dataset::doLocate(const QStringList& fields, const QVariantList& values, LocateOptions opts)
{
    QList<int> idx;
    for (const QString& f : fields) {
        const int i = fieldIndex(f);
        if (i < 0) throw DbError(QStringLiteral("%1: Field '%2' not found").arg(TableName(), f));
        idx << i;
    }
    const Bookmark here = empty_ ? Bookmark() : doBookmark();
    const Row keep = cur_;
    for (bool f = doFirst(); f; f = doNext()) {
        bool ok = true;
        for (int j = 0; j < idx.size() && ok; ++j)
            ok = matches(cur_.value(idx[j]), values.value(j), defs_[idx[j]].kind, opts);
        if (ok && acceptRow()) return true;
    }
    if (!here.isEmpty()) doGoto(here);
    cur_ = keep;
    return false;
}

bool Dataset::Locate(const QStringList& fields, const QVariantList& values, LocateOptions opts)
{
    checkBrowse();
    if (empty_) return false;
    if (!doLocate(fields, values, opts)) return false;
    empty_ = false;
    eof_ = bof_ = false;
    notifyScrolled();
    return true;
}

// Locks the row before reading it again, so editing starts from the stored values and not from an
// older copy. An empty dataset turns the call into Insert.
void Dataset::Edit()
{
    checkActive();
    if (state_ == DsState::Edit || state_ == DsState::Insert) return;
    if (empty_) { Insert(); return; }
    if (!CanModify()) throw DbError(QStringLiteral("%1: O conjunto de dados é somente leitura").arg(TableName()));
    if (BeforeEdit) BeforeEdit(*this);
    doLockCurrent();
    try {
        if (!doReread()) throw DbError(QStringLiteral("%1: Registro excluído ou com a chave alterada por outro usuário.").arg(TableName()));
    } catch (...) {
        // State is still Browse here, so no later Cancel would release the lock.
        doUnlockCurrent();
        throw;
    }
    calcFields();
    // Copied after the new read: Post hands old_ to doUpdateRow as the row before the change, and
    // Cancel returns to it.
    old_ = cur_;
    modified_ = false;
    setState(DsState::Edit);
    if (!disabled_) Q_EMIT recordChanged();
    if (AfterEdit) AfterEdit(*this);
}

void Dataset::Insert()
{
    checkBrowse();
    if (!CanModify()) throw DbError(QStringLiteral("%1: O conjunto de dados é somente leitura").arg(TableName()));
    if (BeforeInsert) BeforeInsert(*this);
    // Keeps the row that was current so Cancel can show it again; in an empty dataset this is the
    // blank row, and empty_ stays true until Post.
    old_ = cur_;
    cur_ = blankRow();
    if (master_ && master_->Active() && !master_->IsEmpty()) {
        // a new detail row belongs to the master's current row
        const QStringList own = detailFields();
        for (int i = 0; i < masterFields_.size() && i < own.size(); ++i) {
            const int d = fieldIndex(own[i]);
            // Written straight into the row because the state isn't Insert yet and setField would
            // refuse.
            if (d >= 0) cur_[d] = master_->FieldByName(masterFields_[i]).Value();
        }
    }
    modified_ = false;
    setState(DsState::Insert);
    if (OnNewRecord) OnNewRecord(*this);
    // Set even if no field was filled, so leaving the new row by a move posts it instead of
    // dropping it.
    modified_ = true;
    if (!disabled_) Q_EMIT recordChanged();
    if (AfterInsert) AfterInsert(*this);
}

void Dataset::Append() { Insert(); }

// Writes a copy of the row. State and modified_ change only after the write, so if BeforePost or
// the write throws, the dataset stays in Edit or Insert with the typed values and Post can be
// tried again.
void Dataset::Post()
{
    checkActive();
    if (state_ != DsState::Edit && state_ != DsState::Insert) return;
    if (BeforePost) BeforePost(*this);
    Row stored = cur_;
    postedInsert_ = state_ == DsState::Insert;
    if (postedInsert_) {
        doInsertRow(stored);
    } else {
        doUpdateRow(old_, stored);
        doUnlockCurrent();
    }
    cur_ = stored;
    modified_ = false;
    state_ = DsState::Browse;
    // Runs before the signals so that listeners find the cursor on the posted row.
    doRepositionAfterPost(stored);
    empty_ = false;
    eof_ = bof_ = false;
    Q_EMIT stateChanged();
    Q_EMIT dataSetChanged();
    notifyScrolled();
    if (AfterPost) AfterPost(*this);
}

void Dataset::Cancel()
{
    if (state_ != DsState::Edit && state_ != DsState::Insert) return;
    if (BeforeCancel) BeforeCancel(*this);
    // Only Edit takes a lock; an inserted row has none to release.
    if (state_ == DsState::Edit) doUnlockCurrent();
    cur_ = old_;
    modified_ = false;
    setState(DsState::Browse);
    notifyScrolled();
    if (AfterCancel) AfterCancel(*this);
}

// Removes the current row; for a row still being inserted it only cancels. When a BeforeDelete
// handler exists, the handler and the delete run between doBeginDeleteRules and doEndDeleteRules,
// which is told whether both succeeded.
void Dataset::Delete()
{
    checkActive();
    if (state_ == DsState::Insert) { Cancel(); return; }
    if (empty_) throw DbError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(TableName()));
    if (!CanModify()) throw DbError(QStringLiteral("%1: O conjunto de dados é somente leitura").arg(TableName()));
    const bool rules = bool(BeforeDelete);
    const bool wasEditing = state_ == DsState::Edit;
    // During Edit cur_ may hold unsaved changes, so the row to delete is identified by the stored
    // values in old_.
    const Row row = wasEditing ? old_ : cur_;
    bool locked = false;
    if (rules) doBeginDeleteRules();
    try {
        if (!wasEditing) {
            doLockCurrent();
            locked = true;
        }
        if (BeforeDelete) BeforeDelete(*this);
        doDeleteRow(row);
        if (rules) doEndDeleteRules(true);
    } catch (...) {
        // Releases only a lock taken by this call. A row that was in Edit keeps its lock and its
        // state when the delete fails.
        if (locked) doUnlockCurrent();
        if (rules) doEndDeleteRules(false);
        throw;
    }
    doUnlockCurrent();
    modified_ = false;
    state_ = DsState::Browse;
    doRepositionAfterDelete(row);
    Q_EMIT stateChanged();
    Q_EMIT dataSetChanged();
    notifyScrolled();
    if (AfterDelete) AfterDelete(*this);
}

void Dataset::Restart()
{
    First();
    if (disabled_) pendingNotify_ = true;
    else Q_EMIT dataSetChanged();
}

// Replaces the filter without moving the cursor. Rows already shown aren't tested again until a
// move or Restart, and SetFiltered(true) does nothing if filtering is already on.
void Dataset::SetOnFilterRecord(std::function<bool(Dataset&)> f) { filter_ = std::move(f); }

void Dataset::SetFiltered(bool on)
{
    if (filtered_ == on) return;
    filtered_ = on;
    if (Active()) Restart();
}

// With no names given here, Insert copies no master values into a new detail row.
QStringList Dataset::detailFields() const { return {}; }

// Drops the old connection first, so the detail doesn't react to two masters. A null master only
// detaches. A closed detail isn't touched; Open fetches the master's values later.
void Dataset::SetMasterSource(Dataset* master, const QStringList& masterFields)
{
    if (masterConn_) QObject::disconnect(masterConn_);
    master_ = master;
    masterFields_ = masterFields;
    if (master_) {
        masterConn_ = connect(master_, &Dataset::recordChanged, this, [this] { applyMaster(); });
        if (Active()) applyMaster();
    }
}

// Runs when the master's row changes. Unsaved detail changes are cancelled, not posted, as they
// belong to the previous master row. A master in Insert counts as having no row, so the list stays
// empty. The closing notifyScrolled emits recordChanged in turn, which carries the change on to
// details of this dataset.
void Dataset::applyMaster()
{
    if (!Active() || !master_) return;
    if (state_ == DsState::Edit || state_ == DsState::Insert) Cancel();
    QVariantList vals;
    if (master_->Active() && !master_->IsEmpty() && master_->State() != DsState::Insert)
        for (const QString& f : masterFields_) vals << master_->FieldByName(f).Value();
    doMasterChanged(vals);
    toFirstAccepted();
    Q_EMIT dataSetChanged();
    notifyScrolled();
}

} // namespace pcp::db
