#pragma once
// "Produção por remessa": reader and writer of the ordered pairs per product over a range of
// programmes.
#include "platform/text/Currency.h"
#include <QList>
#include <QString>

namespace pcp { class RelatorioTexto; }
namespace pcp::db { class Database; }

namespace pcp::planning {

struct LinhaProducaoRemessa {
    int produto = 0;
    QString nome;        // the product's Nome1
    Currency pares;      // the product's ordered pairs in the range
};

// The order lines of the branch's own order system whose programme is within [ini, fim], one
// row per product in product order. Engine failures raise db::DbError.
QList<LinhaProducaoRemessa> LeProducaoPorRemessa(db::Database& db, int filial, int ini, int fim);

// The report on the job, 80 columns; nothing when there is no row. Runs inside
// ExecutaRelatorio.
void EscreveProducaoPorRemessa(RelatorioTexto& rel, const QList<LinhaProducaoRemessa>& linhas, const QString& titulo);

} // namespace pcp::planning
