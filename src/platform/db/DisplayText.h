#pragma once
// The display text of a field's value, as grids show it and exports write it: numbers with a
// comma decimal, dates dd/mm/yyyy, NULL empty.
#include "platform/db/Schema.h"
#include <QString>
#include <QVariant>

namespace pcp::db {

QString displayText(FieldKind k, const QVariant& v);

} // namespace pcp::db
