#pragma once
// Scheduling of forecasts on a rail: hours in whole ten-thousandths of an hour, times on the
// wall clock in milliseconds, so the same inputs always give the same minute. Nothing here
// touches the database: rails, shifts and forecasts come in, the new starts and ends go out.
#include "planning/ChavePrevisao.h"
#include "platform/text/Currency.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace pcp::planning {

// One shift of the rail, from `Hora_Ini` to `Hora_Fim`; the list comes in order of day and shift.
struct Turno {
    QDateTime ini;
    QDateTime fim;
};

struct Previsao {
    ChavePrevisao chave;
    Currency quantidade;
    Currency qtdSaldo;
    double qtdHora = 0;   // pairs per hour, floating point as stored
    QDateTime ini;   // null: no start yet
    QDateTime fim;
    bool fixo = false;
};

// Open: nothing counted against it yet (`Qtd_Saldo` equal to `Quantidade`). Only open forecasts
// are scheduled; one in production or produced stays where it is, like a fixed one.
bool Aberta(const Previsao& p);
// Why a forecast that is not open cannot be scheduled: "Item em produção!" or "Item já produzido!".
QString MotivoNaoAberta(const Previsao& p);

// Pairs over pairs per hour, in ten-thousandths of an hour rounded to the nearest; 0 unless both are above zero.
qint64 CalculaHoras(Currency quantidade, double qtdHora);
// "Qtde. Horas": whole hours, then the minutes as two decimals ("%10.2n"; 2 h 30 min is "      2,30").
QString HorasMinutos(qint64 horas);
// Whole seconds, 30 to 59 seconds up to the next minute, seconds dropped.
QDateTime ArredondaFim(const QDateTime& fim);

struct FimCalculado {
    bool achou = false;   // false: the shifts ran out
    QDateTime fim;        // not yet rounded
    qint64 faltam = 0;    // hours left unplaced when the shifts ran out
};
// Spends `horas` over the shifts from `inicio`; gaps between shifts are skipped.
FimCalculado CalculaFimPrevisao(const QList<Turno>& turnos, const QDateTime& inicio, qint64 horas);
// "      1,00 horas não foram programadas por falta de turnos!"
QString MensagemFaltaTurnos(qint64 faltam);

// The later forecast the push could not place: why nothing was saved.
QString MensagemEmpurraoIncompleto(const ChavePrevisao& c);

// False when another forecast of the rail that stays put starts at exactly this start, or any runs across it.
bool VerificaPeriodo(const QList<Previsao>& outras, const QDateTime& inicio);
// True when the start lies in a shift (start included, end excluded).
bool VerificaTurno(const QList<Turno>& turnos, const QDateTime& inicio);

// What the planner typed for the forecast being changed.
struct Digitado {
    QDateTime ini;
    QDateTime fim;        // typed only on external rails
    Currency quantidade;
    double qtdHora = 0;
    bool fixo = false;
};

enum class Foco { Nenhum, DataInicio, Quantidade };

struct Proposta {
    bool ok = false;               // false: nothing may be written (also when the push cannot place a later forecast)
    QStringList mensagens;         // in the order they are shown
    Foco foco = Foco::Nenhum;
    Previsao editada;              // the forecast with its new values
    QList<Previsao> movidas;       // the later forecasts with their new start and end, in push order
};

// The save of a forecast: checks, its end, and the push of the later forecasts of the rail.
// `aberta` is the forecast as it is now (refused unless still open); `saldoAbertura` its balance when
// the planner opened it, the ceiling of the quantity;
// `outras` are the rail's other forecasts of the branch with their current values.
Proposta Programa(bool externo, const QList<Turno>& turnos, const Previsao& aberta, Currency saldoAbertura,
                  const Digitado& d, const QList<Previsao>& outras);

} // namespace pcp::planning
