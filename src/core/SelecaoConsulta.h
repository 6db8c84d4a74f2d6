#pragma once
// The SQL of the multiple-selection dialog: the fixed selects of the known tables and the search
// a typed value makes of the caller's select, condition and order. The typed value is bound.
#include "platform/db/Database.h"
#include <QString>
#include <QVariant>

namespace pcp {

// The fixed select for a known table, or the caller's select.
QString selecaoSelectFixo(const QString& sqlSelect);

struct PesquisaSelecao {
    QString sql;
    QVariant valor;   // bound as ":valor" when the search has a condition
    bool temCondicao() const { return valor.isValid(); }
};

// The search of `valor` in `campo` (empty: the whole list): equal for a whole number, else a
// case- and accent-blind match at the start (`inicio`) or anywhere. `nFatModNf` chooses the
// installation's order where it has one of its own. `chave`, the list's key column, ends the order
// (rows that tie come alike on both engines), and a list sorted by one column has its empty
// values first on both.
PesquisaSelecao montaPesquisaSelecao(pcp::db::Database& db, const QString& select, const QString& where, const QString& ordem,
                                     const QString& campo, const QString& campoResultado, const QVariant& valor,
                                     bool inicio, int nFatModNf, const QString& chave = {});

} // namespace pcp
