#pragma once
// A long scan fills the same rows again: a value goes into the room of the value it replaces,
// without an allocation a value.
#include <QString>
#include <QVariant>

namespace pcp::db {

// UTF-8 text as a QString in `into`: plain ASCII written over the text it holds (no allocation
// when that one is its own and long enough), other text converted.
void assignUtf8(QVariant& into, const char* p, qsizetype n);

// NULL in `into`, as the statements give it.
inline void assignNull(QVariant& into)
{
    if (into.isValid()) into = QVariant();
}

} // namespace pcp::db
