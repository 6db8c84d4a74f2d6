#pragma once
// What the registers of applications, application groups and colours read and write beyond
// their own table. Engine failures raise db::DbError.
#include <QString>

class QObject;
namespace pcp::db { class Database; class Query; class Table; }

namespace pcp::techsheet {

// The application groups by description, for a group field's list (not yet open).
db::Query* NovaConsultaGrupos(db::Database& db, QObject* parent);
// The applications by description (Cod_Aplica, DESC_APLIC), for a choice list (not yet open).
db::Query* NovaConsultaAplicacoes(db::Database& db, QObject* parent);
// An application's description; empty when there is none of that code.
QString DescricaoAplicacao(db::Database& db, int codigo);
// Deletes the current group of `grupos` with its items (GrpAplIt), in one transaction.
void ExcluiGrupoAplicacao(db::Database& db, db::Table& grupos);
// Deletes the group of that branch and code with its items, in one transaction.
void ExcluiGrupoAplicacao(db::Database& db, const QVariant& filial, const QVariant& codigo);
// Whether a colour of that code is registered.
bool CorCadastrada(db::Database& db, qint64 codigo);

} // namespace pcp::techsheet
