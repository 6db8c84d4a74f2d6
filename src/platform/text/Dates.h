#pragma once
// Date and time texts as the program writes and reads them: "dd/mm/yyyy", "hh:nn:ss",
// whatever the machine's locale.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace pcp {

// Date-times are wall-clock values: the day and the time as a clock on the wall shows them. They
// are held with the UTC spec, so no time zone can shift them or void them (a shift over the night
// the clocks go forward keeps its typed hours, and 02:30 of that night is a time like any other).
QDateTime WallClock(const QDate& d, const QTime& t = QTime(0, 0));
// The same day and time as a wall-clock value, whatever the spec of `dt`, even a local time that
// falls in a daylight-saving gap; invalid when `dt` has no date.
QDateTime WallClock(const QDateTime& dt);
// This moment on the wall clock.
QDateTime WallClockNow();
// Wall-clock milliseconds since 1970, for arithmetic on wall-clock values, and back.
qint64 WallClockMs(const QDateTime& dt);
QDateTime WallClockFromMs(qint64 ms);

// "05/02/2024"; an invalid (empty) date gives "".
QString DateToStr(const QDate& d);
// "08:05:09"; an invalid time gives "".
QString TimeToStr(const QTime& t);
// "05/02/2024 08:05:09" (always with the time).
QString DateTimeToStr(const QDateTime& dt);

// Formats with the old pattern letters (case does not matter):
//   d dd  day; ddd dddd  short/long day name (dom, domingo); ddddd short date; dddddd long date
//   m mm  month; mmm mmmm  short/long month name (fev, fevereiro); m/mm right after an h or hh
//         are minutes ("hh:mm")
//   yy yyyy  year; h hh  hour; n nn  minute; s ss  second; z zzz  milliseconds
//   t  "hh:nn"; tt "hh:nn:ss"; c  short date, then " " and the long time unless it is midnight
//   am/pm  a/p  ampm  12-hour clock with that marker
//   "/" and ":" the separators; 'text' or "text" literal; any other character as it stands.
// An invalid date-time gives "".
QString FormatDateTime(const QString& pattern, const QDateTime& dt);
QString FormatDateTime(const QString& pattern, const QDate& d);

// Strict readings; nullopt for anything but a real date or time:
//   date "d/m/yyyy" or "d/m/yy" (two-digit years within 50 years back and 49 ahead of this
//   year) or "d/m" (this year), blanks around ignored; time "h:n" or "h:n:s" (24 hours);
//   date-time: a date, optionally followed by blanks and a time, as a wall-clock value.
std::optional<QDate> StrToDate(const QString& text);
std::optional<QTime> StrToTime(const QString& text);
std::optional<QDateTime> StrToDateTime(const QString& text);

// Date as written inside query texts: "05.02.2024". Empty for an invalid date.
QString QueryDateText(const QDate& d);
// Date-time inside query texts: "05.02.2024", or "05.02.2024 08:05:09" when not midnight.
QString QueryDateTimeText(const QDateTime& dt);

// The old numeric date-time: days since 30/12/1899, the time as the fraction of the day.
double DateTimeToSerial(const QDateTime& dt);
QDateTime SerialToDateTime(double serial);

} // namespace pcp
