#pragma once
// What report fields show: display masks of numbers ("###0", "#,##0.00", "##0.000", "###") and
// dates ("dd/mm/yyyy", "DD/MM/YY") with pt-BR separators, through the shared text formats.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace pcp::report {

// The number mask of FormatFloat ("###" of 0 is empty; an empty mask gives the general text).
QString formatNumber(const QString& mask, double value);
// The date mask of FormatDateTime ("mm" right after an hour is minutes).
QString formatDateTime(const QString& mask, const QDateTime& value);
// What a field element shows for a value: NULL -> "", dates "dd/mm/yyyy" unless a mask says
// otherwise, numbers through the mask (or their general text), booleans "True"/"False".
QString displayText(const QVariant& value, const QString& mask = {});

} // namespace pcp::report
