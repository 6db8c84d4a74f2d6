#include "platform/gui/MaskEdit.h"
#include "platform/text/Convert.h"
#include "platform/gui/MessageService.h"
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>

namespace pcp::gui {

namespace {
bool qtSpecial(QChar c)
{
    static const QString s = QStringLiteral("AaNnXx90DdHhBb#><!;[]{}\\");
    return s.contains(c);
}

// Splits at the first ';' that is not escaped.
QStringList splitMask(const QString& m)
{
    QStringList parts;
    QString cur;
    for (int i = 0; i < m.size(); ++i) {
        if (m[i] == u'\\' && i + 1 < m.size()) { cur += m[i]; cur += m[++i]; continue; }
        if (m[i] == u';' && parts.size() < 2) { parts << cur; cur.clear(); continue; }
        cur += m[i];
    }
    parts << cur;
    return parts;
}
}

EditMask EditMask::parse(const QString& mask)
{
    EditMask em;
    em.source = mask;
    if (mask.isEmpty()) return em;
    const QStringList parts = splitMask(mask);
    const QString& m = parts[0];
    if (parts.size() > 1 && !parts[1].isEmpty()) em.saveLiterals = parts[1] != QStringLiteral("0");
    if (parts.size() > 2 && !parts[2].isEmpty()) em.blank = parts[2][0];

    auto literal = [&em](QChar c) {
        if (qtSpecial(c)) em.qtMask += u'\\';
        em.qtMask += c;
        em.cells << c;
        em.required << false;
    };
    auto typed = [&em](QChar qt, bool req) {
        em.qtMask += qt;
        em.cells << QChar();
        em.required << req;
    };
    for (int i = 0; i < m.size(); ++i) {
        const QChar c = m[i];
        switch (c.unicode()) {
        case '!': break;                                   // blanks lead instead of trail: no effect here
        case '>': em.qtMask += u'>'; break;
        case '<':
            if (i + 1 < m.size() && m[i + 1] == u'>') { em.qtMask += u'!'; ++i; }
            else em.qtMask += u'<';
            break;
        case '\\': if (i + 1 < m.size()) literal(m[++i]); break;
        case '_': literal(u' '); break;
        case '0': typed(u'9', true); break;
        case '9': typed(u'0', false); break;
        case 'L': typed(u'A', true); break;
        case 'l': typed(u'a', false); break;
        case 'A': typed(u'N', true); break;
        case 'a': typed(u'n', false); break;
        case 'C': typed(u'X', true); break;
        case 'c': typed(u'x', false); break;
        case '#': typed(u'#', false); break;
        default: literal(c);
        }
    }
    em.qtMask += u';';
    em.qtMask += em.blank;
    return em;
}

QString EditMask::text(const QString& shown) const
{
    if (!saveLiterals) {
        QString out;
        for (int i = 0; i < cells.size(); ++i) {
            if (!cells[i].isNull()) continue;
            const QChar c = i < shown.size() ? shown[i] : blank;
            out += (c == blank) ? QChar(u' ') : c;
        }
        return out;
    }
    return textWithLiterals(shown);
}

QString EditMask::textWithLiterals(const QString& shown) const
{
    if (isEmpty()) return shown;
    QString out;
    for (int i = 0; i < cells.size(); ++i) {
        const QChar c = i < shown.size() ? shown[i] : blank;
        if (!cells[i].isNull()) { out += cells[i]; continue; }
        out += (c == blank) ? QChar(u' ') : c;
    }
    return out;
}

bool EditMask::isBlank(const QString& shown) const
{
    for (int i = 0; i < cells.size(); ++i)
        if (cells[i].isNull() && i < shown.size() && shown[i] != blank && shown[i] != u' ') return false;
    return true;
}

bool EditMask::isComplete(const QString& shown) const
{
    for (int i = 0; i < cells.size(); ++i)
        if (required[i] && (i >= shown.size() || shown[i] == blank || shown[i] == u' ')) return false;
    return true;
}

namespace {

// A click into a box with nothing typed puts the cursor at its first position, where typing
// begins (past the blanks it would take nothing).
class CliqueNoInicio : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // the press has placed the cursor where the click fell; a plain release leaves it there
        if (e->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) return false;
        auto* m = static_cast<MaskEdit*>(o);
        if (m->editMask().isEmpty() || !m->isBlank() || m->hasSelectedText()) return false;
        int first = 0;
        const EditMask& mask = m->parsedMask();
        while (first < mask.cells.size() && !mask.cells[first].isNull()) ++first;
        m->setCursorPosition(first);
        return false;
    }
};

QObject* cliqueNoInicio()
{
    static QPointer<CliqueNoInicio> f;
    if (!f) f = new CliqueNoInicio(qApp);
    return f;
}

} // namespace

namespace {
QString semAcelerador(QString c)
{
    c.remove(u'&');
    c = c.trimmed();
    while (c.endsWith(u':')) c.chop(1);
    return c.trimmed();
}

// The label in the layout cell at (r, c) of the grid, if any.
const QLabel* labelAt(const QGridLayout* g, int r, int c)
{
    if (r < 0 || c < 0) return nullptr;
    const QLayoutItem* it = g->itemAtPosition(r, c);
    return it ? qobject_cast<const QLabel*>(it->widget()) : nullptr;
}

const QLabel* labelBeside(const QWidget& box)
{
    const QWidget* p = box.parentWidget();
    const QLayout* lay = p ? p->layout() : nullptr;
    if (!lay) return nullptr;
    const int i = lay->indexOf(&box);
    if (i < 0) return nullptr;
    if (auto* f = qobject_cast<const QFormLayout*>(lay)) return qobject_cast<const QLabel*>(f->labelForField(const_cast<QWidget*>(&box)));
    if (auto* g = qobject_cast<const QGridLayout*>(lay)) {
        int r = 0, c = 0, rs = 0, cs = 0;
        g->getItemPosition(i, &r, &c, &rs, &cs);
        if (const QLabel* l = labelAt(g, r, c - 1)) return l;
        return labelAt(g, r - 1, c);
    }
    if (qobject_cast<const QBoxLayout*>(lay) && i > 0) return qobject_cast<const QLabel*>(lay->itemAt(i - 1)->widget());
    return nullptr;
}
} // namespace

QString legendaDe(const QWidget& box)
{
    if (const QWidget* w = box.window())
        for (const QLabel* l : w->findChildren<QLabel*>())
            if (l->buddy() == &box) return semAcelerador(l->text());
    const QLabel* l = labelBeside(box);
    return l ? semAcelerador(l->text()) : QString();
}

QString comLegenda(const QWidget& box, const QString& message) { return comLegenda(legendaDe(box), message); }

QString comLegenda(const QString& caption, const QString& message)
{
    return caption.isEmpty() ? message : caption + QStringLiteral(": ") + message;
}

void recusaDigitado(QWidget& box, const QString& message)
{
    Messages::error(comLegenda(box, message));
    box.setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(&box)) e->selectAll();
}

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) { installEventFilter(cliqueNoInicio()); }

MaskEdit::MaskEdit(const QString& mask, QWidget* parent) : QLineEdit(parent)
{
    installEventFilter(cliqueNoInicio());
    setEditMask(mask);
}

void MaskEdit::setEditMask(const QString& mask)
{
    mask_ = EditMask::parse(mask);
    setInputMask(mask_.isEmpty() ? QString() : mask_.qtMask);
}

QString MaskEdit::maskText() const { return mask_.isEmpty() ? text() : mask_.text(displayText()); }

bool MaskEdit::isBlank() const { return mask_.isEmpty() ? text().trimmed().isEmpty() : mask_.isBlank(displayText()); }

bool MaskEdit::isComplete() const { return mask_.isEmpty() || mask_.isComplete(displayText()); }

template <class T> std::optional<T> MaskEdit::fail(const QString& msg, bool report)
{
    if (report) recusaDigitado(*this, msg);
    return std::nullopt;
}

std::optional<int> MaskEdit::integer(bool report)
{
    const QString s = maskText().trimmed();
    auto v = parseInteger(s);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return fail<int>(invalidIntegerText(s), report);
    return int(*v);
}

std::optional<qint64> MaskEdit::largeInt(bool report)
{
    const QString s = maskText().trimmed();
    auto v = parseInteger(s);
    if (!v) return fail<qint64>(invalidIntegerText(s), report);
    return v;
}

std::optional<double> MaskEdit::number(bool report)
{
    const QString s = maskText().trimmed();
    auto v = parseFloat(s);
    if (!v) return fail<double>(invalidFloatText(s), report);
    return v;
}

QString MaskEdit::shownText() const { return mask_.isEmpty() ? text() : mask_.textWithLiterals(displayText()); }

// Dates and times are read with the mask's separators in place.
std::optional<QDate> MaskEdit::date(bool report)
{
    const QString s = shownText();
    auto v = parseDate(s);
    if (!v) return fail<QDate>(invalidDateText(s), report);
    return v;
}

std::optional<QTime> MaskEdit::time(bool report)
{
    const QString s = shownText();
    auto v = parseTime(s);
    if (!v) return fail<QTime>(invalidTimeText(s), report);
    return v;
}

std::optional<QDateTime> MaskEdit::dateTime(bool report)
{
    const QString s = shownText();
    auto v = parseDateTime(s);
    if (!v) return fail<QDateTime>(invalidDateTimeText(s), report);
    return v;
}

// With a mask, only the typed characters are given, so the mask's own separators stay.
void MaskEdit::setShaped(const QString& value)
{
    if (mask_.isEmpty()) { setText(value); return; }
    QString typed;
    for (QChar c : value)
        if (c.isLetterOrNumber()) typed += c;
    setText(typed);
}

void MaskEdit::setInteger(qint64 v) { setText(QString::number(v)); }
void MaskEdit::setNumber(double v) { setText(floatText(v)); }
void MaskEdit::setDate(const QDate& d) { if (d.isValid()) setShaped(dateText(d)); else clearValue(); }
void MaskEdit::setTime(const QTime& t) { if (t.isValid()) setShaped(timeText(t, false)); else clearValue(); }

void MaskEdit::setDateTime(const QDateTime& dt)
{
    if (!dt.isValid()) { clearValue(); return; }
    setShaped(dateText(dt.date()) + QLatin1Char(' ') + timeText(dt.time(), false));
}

void MaskEdit::clearValue() { clear(); }

} // namespace pcp::gui
