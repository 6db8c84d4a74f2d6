#pragma once
// The markup register's rules: the find of "Localiza" over every branch's markups and the
// audit-log texts of its changes.
#include "platform/db/Dataset.h"

#include <QString>
#include <optional>

namespace pcp::products {

// "Localiza": the first markup (of any branch) with the typed code, then the first whose
// description begins with the typed text, ignoring case; an empty box is skipped. A code that
// is not a whole number is refused with its message and the current row stays.
std::optional<QString> LocalizaMarkup(db::Dataset& markups, const QString& codigo, const QString& descricao);

// The audit log of a change: 'I' include, 'A' edit, 'X' delete.
QString AcaoLogMarkup(QChar modo);
QString TextoLogMarkup(QChar modo, int codigo, const QString& descricao);

} // namespace pcp::products
