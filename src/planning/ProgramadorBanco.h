#pragma once
// The scheduler against the company database: reads the rail's shifts and forecasts, runs the
// scheduling and writes the forecast and every forecast it pushed in one transaction.
#include "planning/Programador.h"

namespace pcp::db { class Database; }

namespace pcp::planning {

// The rail's shifts of the branch, in order of day and shift.
QList<Turno> LeTurnos(db::Database& db, int filial, int trilho);
// The forecasts of the branch on the rail, except `fora`.
QList<Previsao> LePrevisoesTrilho(db::Database& db, int filial, int trilho, const ChavePrevisao& fora);
// False when the forecast no longer exists.
bool LePrevisao(db::Database& db, const ChavePrevisao& chave, Previsao* p);
// The record-lock key of a forecast.
QString ChaveBloqueio(const ChavePrevisao& c);

struct Gravacao {
    bool ok = false;            // true: the forecast and the pushed ones are written
    QStringList mensagens;      // to show, in order (after the commit when ok)
    Foco foco = Foco::Nenhum;
    Proposta proposta;
};

// "Gravar": nothing is written when a check refuses, when a forecast it would change is held by
// another user, or when the database fails.
Gravacao GravaPrevisao(db::Database& db, bool externo, int trilho, const ChavePrevisao& chave, double saldoAbertura,
                       const Digitado& d);

} // namespace pcp::planning
