#pragma once
// Compact field lists for the table declarations: "Name:kind" separated by blanks, where kind is
// s (small integer), i (integer), l (64-bit integer), tN (text of N characters), f (float), c (currency), d (date),
// b (Boolean), m (memo), p (picture / binary), dt (date and time), tm (time).
#include "platform/db/Schema.h"
#include <initializer_list>

namespace pcp::data {

QList<pcp::db::FieldDef> parseFieldList(const char* list);

// Field names, for a key or an index.
QStringList keys(std::initializer_list<const char*> names);
// A named index on these fields.
pcp::db::IndexDef ix(const char* name, std::initializer_list<const char*> fields, bool unique = false);

// A table from a field list, its primary key and its named indexes (name, fields).
pcp::db::TableDef makeTable(const QString& name, const char* fields, const QStringList& key,
                            const QList<pcp::db::IndexDef>& indexes = {});

} // namespace pcp::data
