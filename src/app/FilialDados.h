#pragma once
// Reads and writes of the branch register beside its screen.
#include "platform/db/Database.h"
#include <QList>
#include <utility>

namespace pcp::app {

// The searches the branch register offers next to a code (selection screen's SQL).
QString pesquisaMunicipioSql();
QString pesquisaEnquadramentoIpiSql();
// The codes of one framing (a fixed range of the table, never typed) and their order.
QString faixaEnquadramentoIpiSql(const QString& de, const QString& ate);
QString ordemEnquadramentoIpiSql();

// Writes each IPI framing code into the column of ESTPROMA named with it, in the products that
// have none there; all of them or none. Columns outside the three of the framing are refused.
// Throws db::DbError.
void aplicaEnquadramentoIpi(pcp::db::Database& db, const QList<std::pair<QString, QString>>& colunaCodigo);

} // namespace pcp::app
