#pragma once
// How screens change records that other users may hold: edit with retry while locked, post
// with the duplicate-key message, switch a table's index with retries. None raises for an
// ordinary failure; callers test the result and leave their operation when it is false.
#include "core/PostaRegistro.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Table.h"
#include <functional>

namespace pcp {

// True when the dataset is in edit (or insert) mode; false when the user gave up.
bool EditaRegistro(db::Dataset& ds);
// True when the post succeeded; false after a reported failure (the record stays on screen).
bool GravaRegistro(db::Dataset& ds);

// A post inside a transaction shows its refusal (MostraRecusa) once the transaction has ended, so
// that no other writer waits while the message is on screen.
void MostraRecusa(const RecusaGravacao& r);
// GravaRegistros without its message, as PostaRegistro.
std::optional<RecusaGravacao> PostaRegistros(db::Database& db, const QList<db::Dataset*>& datasets);
// Posts the datasets in editing, in the order given, in one transaction: all of them or none.
// A refusal is reported as GravaRegistro does; the transaction is then undone and every dataset
// is back in editing with what was typed, to be corrected or cancelled.
bool GravaRegistros(db::Database& db, const QList<db::Dataset*>& datasets);
// What a write does when another session's write kept the database beyond the wait
// (db::DatabaseBusy): says so, for a write whose values stay on screen to be saved again; or asks
// whether to try again, for one that nothing on screen keeps (a mark after a print).
enum class SeOcupado { Mostra, Pergunta };
// Runs a write whose records other users may hold: while one is held (db::RecordLocked) the user is
// asked as EditaRegistro asks and the whole write runs again on OK; any other failure is shown.
// True when the write went through.
bool EscreveComRetentativa(const std::function<void()>& escrita, SeOcupado ocupado = SeOcupado::Mostra);
// True when the table is open on the index ("" = primary); false when the user gave up.
bool MudaIndice(db::Table& t, const QString& indice);

} // namespace pcp
