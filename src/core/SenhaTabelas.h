#pragma once
// The tables of the per-operation passwords that a company's database holds: the suite's users
// and the monthly access logs (declared apart from the dialog, so the shared table list can name
// them without the widget layer).
#include "platform/db/Schema.h"
#include <QDate>

namespace pcp {

struct TabelaMensal;

// "Usuarios.db": the suite's users (kept by the administration; read only here).
const pcp::db::TableDef& UsuariosDef();
// Access log "Log" + YYMM of a date; empty name when it would not be a safe identifier.
QString LogAcessoTabela(const QDate& d);
pcp::db::TableDef LogAcessoDef(const QString& nome);
// The access logs' pattern, among the tables made by month.
const TabelaMensal& LogAcessoMensal();

} // namespace pcp
