#pragma once
// What every talão generator's run does around its own cutting: one planner of a branch at a
// time, nothing changed under another user's open edit, one transaction, the branch's counter.
#include "planning/TalaoRun.h"
#include <functional>

namespace pcp::planning {

// The order items of a programme range (":fil", ":ini", ":fim").
extern const char* const kItensDaFaixa;

// Stops with RecordLocked when another user holds the branch record, an order item of the range
// or, when `taloesDaFaixa`, a talão, forecast or posting of the range.
void VerificaBloqueios(db::Database& db, const TalaoRunParams& p, bool taloesDaFaixa);

// The branch's last talão number, on the shared current branch record when there is one.
void GravaContador(db::Database& db, db::Table* filial, int codFilial, int ultimo);

// Runs `corpo` under the branch's generator lock, in one transaction: it all lands or nothing does.
RunResult ExecutaGeracao(db::Database& db, db::Table* filial, int codFilial, const std::function<void(RunResult&)>& corpo);

} // namespace pcp::planning
