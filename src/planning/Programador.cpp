#include "planning/Programador.h"
#include "platform/text/Dates.h"
#include "platform/text/Format.h"
#include "platform/text/Rounding.h"
#include <algorithm>

namespace pcp::planning {

namespace {

constexpr qint64 kMsPorDezMilesimo = 360;   // 1/10000 h = 0.36 s

// a / b rounded to the nearest, halves away from zero; b > 0.
qint64 divArred(qint64 a, qint64 b)
{
    return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b));
}

qint64 horasEntre(qint64 de, qint64 ate) { return divArred(ate - de, kMsPorDezMilesimo); }

// Fixed in time, or already in production: the push goes round it and never moves it.
bool imovel(const Previsao& p) { return p.fixo || !Aberta(p); }

bool antes(const Previsao& a, const Previsao& b)
{
    if (a.ini.isNull() != b.ini.isNull()) return a.ini.isNull();
    if (!a.ini.isNull() && WallClockMs(a.ini) != WallClockMs(b.ini)) return WallClockMs(a.ini) < WallClockMs(b.ini);
    const auto k = [](const ChavePrevisao& c) { return std::tuple(c.filial, c.numProgr, c.numTalao, c.codReduz, c.seqPrev); };
    return k(a.chave) < k(b.chave);
}

} // namespace

bool Aberta(const Previsao& p) { return p.qtdSaldo == p.quantidade; }

QString MotivoNaoAberta(const Previsao& p)
{
    return !p.qtdSaldo.isZero() ? QStringLiteral("Item em produção!") : QStringLiteral("Item já produzido!");
}

qint64 CalculaHoras(Currency quantidade, double qtdHora)
{
    if (quantidade <= Currency() || !(qtdHora > 0)) return 0;
    // ten-thousandths of an hour: only the quotient is rounded, halves away from zero
    return Currency::fromDouble(Arredonda(4, quantidade.toDouble() / qtdHora)).raw();
}

QString HorasMinutos(qint64 horas)
{
    const qint64 minutos = (Currency::fromRaw(horas) * 60).rounded(0).raw() / Currency::Scale;
    const double v = double(minutos / 60) + double(minutos % 60) / 100.0;
    return Format(QStringLiteral("%10.2n"), {v});
}

QDateTime ArredondaFim(const QDateTime& fim)
{
    if (fim.isNull()) return fim;
    qint64 s = WallClockMs(fim);
    s -= ((s % 1000) + 1000) % 1000;                    // whole seconds
    const qint64 seg = ((s / 1000) % 60 + 60) % 60;
    s -= seg * 1000;
    if (seg >= 30) s += 60000;
    return WallClockFromMs(s);
}

FimCalculado CalculaFimPrevisao(const QList<Turno>& turnos, const QDateTime& inicio, qint64 horas)
{
    FimCalculado r;
    const qint64 ini = WallClockMs(inicio);
    if (horas == 0) {   // nothing to place: it ends where it starts
        r.achou = true;
        r.fim = inicio;
        return r;
    }
    qint64 saldo = horas;
    for (const Turno& t : turnos) {
        const qint64 ti = WallClockMs(t.ini), tf = WallClockMs(t.fim);
        qint64 noTurno;
        if (ti < ini && tf <= ini) continue;
        if (ti <= ini && ini < tf) noTurno = horasEntre(ini, tf);
        else noTurno = horasEntre(ti, tf);
        if (saldo > noTurno) {
            saldo -= noTurno;
            continue;
        }
        r.achou = true;
        r.fim = WallClockFromMs(tf - (noTurno - saldo) * kMsPorDezMilesimo);
        return r;
    }
    r.faltam = saldo;
    return r;
}

QString MensagemFaltaTurnos(qint64 faltam)
{
    return Format(QStringLiteral("%10.2n"), {QVariant::fromValue(Currency::fromRaw(faltam))}) + QStringLiteral(" horas não foram programadas por falta de turnos!");
}

QString MensagemEmpurraoIncompleto(const ChavePrevisao& c)
{
    return QStringLiteral("A previsão do programa %1, talão %2, seq. %3 não cabe nos turnos cadastrados: nenhuma previsão foi gravada.")
        .arg(c.numProgr)
        .arg(c.numTalao)
        .arg(c.seqPrev);
}

bool VerificaPeriodo(const QList<Previsao>& outras, const QDateTime& inicio)
{
    const qint64 e = WallClockMs(inicio);
    for (const Previsao& r : outras) {
        if (r.ini.isNull()) continue;
        const qint64 ri = WallClockMs(r.ini);
        if (ri == e && imovel(r)) return false;
        if (!r.fim.isNull() && ri < e && e < WallClockMs(r.fim)) return false;
    }
    return true;
}

bool VerificaTurno(const QList<Turno>& turnos, const QDateTime& inicio)
{
    const qint64 e = WallClockMs(inicio);
    return std::any_of(turnos.begin(), turnos.end(), [e](const Turno& t) { return WallClockMs(t.ini) <= e && e < WallClockMs(t.fim); });
}

Proposta Programa(bool externo, const QList<Turno>& turnos, const Previsao& aberta, Currency saldoAbertura, const Digitado& d,
                  const QList<Previsao>& outras)
{
    Proposta p;
    auto recusa = [&p](const QString& msg, Foco foco = Foco::Nenhum) {
        p.mensagens << msg;
        p.foco = foco;
        return p;
    };
    // Postings may have come in since it was opened: rescheduling it now would wipe them from the balance.
    if (!Aberta(aberta)) return recusa(MotivoNaoAberta(aberta));
    if (!d.ini.date().isValid() || WallClockMs(d.ini) == WallClockMs(WallClock(QDate(1899, 12, 30))))
        return recusa(QStringLiteral("Data Início inválida"), Foco::DataInicio);
    // A negative quantity is as meaningless as zero.
    if (d.quantidade <= Currency()) return recusa(QStringLiteral("Quantidade inválida"), Foco::Quantidade);
    if (d.quantidade > saldoAbertura) return recusa(QStringLiteral("Quantidade maior que o saldo!"));
    if (!externo && !VerificaPeriodo(outras, d.ini)) return recusa(QStringLiteral("Já existe uma previsão dentro deste período!"));
    if (turnos.isEmpty()) p.mensagens << QStringLiteral("Não há turnos cadastrados");
    if (!VerificaTurno(turnos, d.ini)) return recusa(QStringLiteral("A Data Início está fora dos turnos cadastrados!"));

    Previsao e = aberta;
    e.ini = WallClock(d.ini);
    e.quantidade = d.quantidade;
    e.qtdSaldo = d.quantidade;
    e.qtdHora = d.qtdHora;
    e.fixo = externo ? true : d.fixo;
    if (externo) {
        e.fim = WallClock(d.fim);
        p.ok = true;
        p.editada = e;
        return p;
    }

    const FimCalculado fe = CalculaFimPrevisao(turnos, e.ini, CalculaHoras(e.quantidade, e.qtdHora));
    if (!fe.achou) return recusa(MensagemFaltaTurnos(fe.faltam));
    const qint64 eIni = WallClockMs(e.ini), eFim = WallClockMs(fe.fim);
    for (const Previsao& r : outras) {
        if (!imovel(r) || r.ini.isNull()) continue;
        const qint64 ri = WallClockMs(r.ini);
        if (ri > eIni && ri < eFim) return recusa(QStringLiteral("Existem previsões com tempo fixo depois desta!"), Foco::DataInicio);
    }
    e.fim = ArredondaFim(fe.fim);
    p.ok = true;
    p.editada = e;

    // The forecasts a pushed one hops over, in order of start.
    QList<Previsao> fixas;
    for (const Previsao& r : outras) if (imovel(r) && !r.ini.isNull()) fixas << r;
    if (e.fixo) fixas << e;
    std::sort(fixas.begin(), fixas.end(), antes);

    QList<Previsao> ordem = outras;
    std::stable_sort(ordem.begin(), ordem.end(), antes);
    QDateTime final = e.fim;
    for (const Previsao& r : ordem) {
        if (imovel(r)) continue;
        if (!r.ini.isNull() && eIni > WallClockMs(r.ini)) continue;
        const qint64 horas = CalculaHoras(r.quantidade, r.qtdHora);
        QDateTime inicio = final;
        FimCalculado fr;
        for (;;) {
            fr = CalculaFimPrevisao(turnos, inicio, horas);
            if (!fr.achou) break;
            const qint64 ri = WallClockMs(inicio), rf = WallClockMs(fr.fim);
            const Previsao* obstaculo = nullptr;
            for (const Previsao& f : fixas) {
                const qint64 fi = WallClockMs(f.ini);
                if (fi < ri || fi >= rf) continue;
                // A fixed forecast that ends at or before this start takes no time from it; hopping to
                // its end would never move the start on.
                if (f.fim.isNull() || WallClockMs(f.fim) <= ri) continue;
                obstaculo = &f;
                break;
            }
            if (!obstaculo) break;
            inicio = obstaculo->fim;
        }
        // A push left half done would leave the rail with forecasts over each other: nothing is saved.
        if (!fr.achou) {
            p.ok = false;
            p.movidas.clear();
            p.mensagens << MensagemFaltaTurnos(fr.faltam) + QLatin1Char('\n') + MensagemEmpurraoIncompleto(r.chave);
            return p;
        }
        Previsao m = r;
        m.ini = inicio;
        m.fim = ArredondaFim(fr.fim);
        final = m.fim;
        p.movidas << m;
    }
    return p;
}

} // namespace pcp::planning
