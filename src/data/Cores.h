#pragma once
// The colour register CORES of the company, shared by all branches. Colour codes double as the
// deposit code (Cod_Deposi) of invoice items, order items and stock balances, which is why a
// colour in use anywhere in the installation is not deleted.
#include "core/RunState.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include <QStringList>

namespace pcp::data {

// CORES: Codigo (key), Descricao (35); index "Descricao" for the list by name.
const db::TableDef& CORES();

// The companies a colour is looked for in: the installation's list; without one, the current
// company (its own tables, under its name).
struct EmpresasDaCor {
    QList<EmpresaEntry> lista;
    QString nomeAtual;
};
// The run state's companies.
EmpresasDaCor EmpresasDaCorDe(const RunState& run);

// Empty when no company of `empresas` has the colour in NOTAI, PDCPI or SLDPR. Otherwise the
// warning that says which companies use it and how often. A company whose tables cannot be read
// raises db::DbError to the caller, which then does not delete the colour.
QString UsosDaCor(db::Database& db, int cor, const EmpresasDaCor& empresas);

// The store folders (below the data root) that receive every saved colour of installation 51:
// key "LojasReplicacao" of section [Cores] in "ConfigQuarvo.ini" beside the program, folders
// separated by ";"; without the key the seven stores "Loja01" to "Loja07". An empty value
// replicates to none.
QStringList LojasReplicacaoCores();
QString ArquivoConfiguracaoCores();

// Writes the colour, as saved in the current company, into the CORES of every store folder, one
// transaction per store (its old row and the new one together, so no store is left without the
// colour). The current company's own folder is skipped. The first failure is shown with the
// engine's message and ends the run; the stores done before keep the colour. Empty when all went well.
QString ReplicaCoresLojas(db::Database& db, int codigo, const QStringList& lojas);
QString ReplicaCoresLojas(db::Database& db, int codigo);

} // namespace pcp::data
