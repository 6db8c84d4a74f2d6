#pragma once
// Strict text-to-value conversions of what users type, with the platform's Portuguese messages.
// Dates are day/month/year, decimals use the comma, a dot only groups thousands; surrounding blanks
// are ignored.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>
#include "platform/text/Falha.h"

namespace pcp {

// Raised by the To* routines; message() is the text to show.
class ConvertError : public Falha {
public:
    using Falha::Falha;
};

// The messages, with the offending text quoted.
QString invalidIntegerText(const QString& s);   // "'xx' não é um valor inteiro válido"
QString invalidFloatText(const QString& s);     // "'xx' não é um valor de ponto flutuante válido"
QString invalidDateText(const QString& s);      // "'xx' não é uma data válida"
QString invalidTimeText(const QString& s);      // "'xx' não é uma hora válida"
QString invalidDateTimeText(const QString& s);  // "'xx' não é uma data e hora válida"

std::optional<qint64> parseInteger(const QString& s);   // optional sign, digits only
// A number as users type it, as plain text ("1.500,25" -> "1500.25", "-,5" -> "-0.5", "1,5E3" ->
// "1.5E3"): comma decimal, dots only as thousands marks in their places ("1.500" -> "1500"; "1.5",
// "1.50", "0.500", "1500.25" refused). The one reading of typed numbers; nullopt when not one.
std::optional<QString> typedNumberText(const QString& s);
std::optional<double> parseFloat(const QString& s);     // typedNumberText read as a finite double
std::optional<QDate> parseDate(const QString& s);       // d/m/yyyy (also "." or "-"), two-digit years windowed
// A date as typed into a date box: parseDate's forms, or the digits alone as the box's mask
// takes them ("15122026", "151226").
std::optional<QDate> parseTypedDate(const QString& s);
std::optional<QTime> parseTime(const QString& s);       // h:mm or h:mm:ss
std::optional<QDateTime> parseDateTime(const QString& s); // date, optionally followed by a time

// Throwing forms, for code that reads several values and reports the first failure.
int ToInteger(const QString& s);
qint64 ToLargeInt(const QString& s);
double ToFloat(const QString& s);
QDate ToDate(const QString& s);
QTime ToTime(const QString& s);
QDateTime ToDateTime(const QString& s);

// Display texts of values as the screens show them.
QString dateText(const QDate& d);                 // dd/MM/yyyy
QString timeText(const QTime& t, bool seconds = true);
QString dateTimeText(const QDateTime& dt);        // date only when the time is midnight
// Shortest, comma decimal, without an exponent; at least minDecimals decimals, and every one
// the value holds.
QString floatText(double v, int minDecimals = 0);
QString booleanText(bool b);                      // "True" / "False", as a Boolean field reads

} // namespace pcp
