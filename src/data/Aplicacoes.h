#pragma once
// Application groups: the applications that a talão prints beside the size grid of each sector.
// APLICA itself is declared with the shared tables (Tabelas.h).
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

namespace pcp::data {

// GrupoApl: Filial (the branch that created the group), CodGrupo, Descricao (20).
// Key (Filial, CodGrupo).
const db::TableDef& GrupoApl();
// GrpAplIt: the applications of a group. Filial and CodGrupo of the group, Sequencia (the print
// order, "Ordem"), Aplicacao (Cod_Aplica of APLICA). Key (Filial, CodGrupo, Sequencia).
const db::TableDef& GrpAplIt();

// How many technical-sheet lines (FICHATIT, every branch) name the application.
int LinhasComAplicacao(db::Database& db, int codAplica);

} // namespace pcp::data
