#pragma once
// Edits with the old platform's edit masks ("9999;0; ", "!99/99/0000", "!90:00",
// "!99/99/0000 90:00", "99/9999;0;_" ...): the mask is translated to Qt's input mask, the text
// reads as the old control gave it (literals kept or dropped as the mask says), and the typed
// value converts strictly, reporting the platform's message.
#include <QLineEdit>
#include <QVector>
#include <optional>

namespace pcp::gui {

// The caption that names a box on its window: its buddy label's, else the label beside it (to
// its left, or above it in a grid), without accelerator and colon; empty when none.
QString legendaDe(const QWidget& box);
// A refusal of what was typed into the box, led by the box's caption when it has one.
QString comLegenda(const QWidget& box, const QString& message);
QString comLegenda(const QString& caption, const QString& message);
// Reports a typed value the box refused: the message led by its caption, the focus back on the
// box and its text selected, to be mended.
void recusaDigitado(QWidget& box, const QString& message);

// A parsed edit mask: "mask;saveLiterals;blank".
struct EditMask {
    QString source;
    QString qtMask;              // for QLineEdit::setInputMask, blank included
    QVector<QChar> cells;        // one per shown position: the literal, or QChar() where typed
    QVector<bool> required;      // per position: a character must be typed
    bool saveLiterals = true;
    QChar blank = u'_';

    static EditMask parse(const QString& mask);
    bool isEmpty() const { return cells.isEmpty(); }
    // The control's value from its shown text: blanks as spaces, literals dropped unless saved.
    QString text(const QString& shown) const;
    QString textWithLiterals(const QString& shown) const;
    bool isBlank(const QString& shown) const;     // nothing typed
    bool isComplete(const QString& shown) const;  // every required position typed
};

class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(QWidget* parent = nullptr);
    MaskEdit(const QString& mask, QWidget* parent = nullptr);

    void setEditMask(const QString& mask);        // "" removes the mask
    const QString& editMask() const { return mask_.source; }
    const EditMask& parsedMask() const { return mask_; }

    // The text as the old control gave it; without a mask, the plain text.
    QString maskText() const;
    // The shown text with the mask's literals always in place (blanks as spaces).
    QString shownText() const;
    bool isBlank() const;
    bool isComplete() const;

    // Strict conversions of the typed text. When report is true a failure shows the platform's
    // message (error box) and puts the focus back here. A blank text fails like any other.
    std::optional<int> integer(bool report = true);
    std::optional<qint64> largeInt(bool report = true);
    std::optional<double> number(bool report = true);
    std::optional<QDate> date(bool report = true);
    std::optional<QTime> time(bool report = true);
    std::optional<QDateTime> dateTime(bool report = true);

    // Values written in the mask's shape.
    void setInteger(qint64 v);
    void setNumber(double v);
    void setDate(const QDate& d);
    void setTime(const QTime& t);
    void setDateTime(const QDateTime& dt);
    void clearValue();

private:
    template <class T> std::optional<T> fail(const QString& msg, bool report);
    void setShaped(const QString& value);
    EditMask mask_;
};

} // namespace pcp::gui
