#pragma once
// The scheduler against the company database: reads the rail's shifts and forecasts, runs the
// scheduling and writes the forecast and every forecast it pushed in one transaction.
#include "planning/Programador.h"
#include <functional>
#include <memory>

namespace pcp::db { class Database; class Query; }

namespace pcp::planning {

// The rail's shifts of the branch, in order of day and shift.
QList<Turno> LeTurnos(db::Database& db, int filial, int trilho);
// The forecasts of the branch on the rail, except `fora`.
QList<Previsao> LePrevisoesTrilho(db::Database& db, int filial, int trilho, const ChavePrevisao& fora);
// False when the forecast no longer exists.
bool LePrevisao(db::Database& db, const ChavePrevisao& chave, Previsao* p);
// The record-lock key of a forecast.
QString ChaveBloqueio(const ChavePrevisao& c);

// The scheduler's list of a rail's forecasts, with the product's NOME1 and the customer's FANTASIA,
// open; only those not yet posted when `soAbertas`. `colunaOrdem` is the list's column whose title
// orders it (one of ColunasDeOrdem(); any other leaves the engine's order).
std::unique_ptr<db::Query> AbreListaPrevisoes(db::Database& db, int filial, int trilho, bool soAbertas, int colunaOrdem);
// The columns of the list (programme, talão, product, customer, start) a click on whose title orders it.
const QList<int>& ColunasDeOrdem();
// The other forecasts of the rail, latest start first, open.
std::unique_ptr<db::Query> AbreOutrasPrevisoes(db::Database& db, int trilho, const ChavePrevisao& fora);
// Why the forecast may not be deleted (it has postings, named by their numbers), or empty.
QString RecusaExclusao(db::Database& db, const ChavePrevisao& c);
// Deletes a forecast without postings and returns empty; one with postings is left as it is and
// the refusal returned. db::RecordLocked when another user holds it. `aposVerificar` runs between
// the check for postings and the delete (where another program's posting must not land).
QString ExcluiPrevisao(db::Database& db, const ChavePrevisao& c, const std::function<void()>& aposVerificar = {});

struct Gravacao {
    bool ok = false;            // true: the forecast and the pushed ones are written
    QStringList mensagens;      // to show, in order (after the commit when ok)
    Foco foco = Foco::Nenhum;
    Proposta proposta;
};

// "Gravar": nothing is written when a check refuses, when a forecast it would change is held by
// another user, or when the database fails.
Gravacao GravaPrevisao(db::Database& db, bool externo, int trilho, const ChavePrevisao& chave, Currency saldoAbertura,
                       const Digitado& d);

} // namespace pcp::planning
