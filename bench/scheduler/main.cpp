// Rescheduling the first forecast of a busy rail: a year of two shifts a weekday and N open
// forecasts behind it (every tenth fixed), all pushed. Prints the time of the pure computation
// and of the save on SQLite (read, compute, write in one transaction).
#include "planning/Calendario.h"
#include "planning/ProgramadorBanco.h"
#include "data/Tabelas.h"
#include "data/Taloes.h"
#include "platform/db/Database.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace pcp::planning;

// Builds the calendar and forecasts in memory and times Programa on them. It then loads the same
// data into a temporary SQLite database and times GravaPrevisao there. The exit code follows the
// save alone.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? atoi(argv[1]) : 3000;
    QList<Turno> turnos;
    QList<LinhaCalendario> linhas;
    // Both dates are Mondays and the end is excluded, so the loop covers 52 weeks: 260 weekdays
    // and 520 shifts.
    for (QDate d(2026, 1, 5); d < QDate(2027, 1, 4); d = d.addDays(1)) {
        if (d.dayOfWeek() > 5) continue;
        turnos << Turno{QDateTime(d, QTime(7, 0)), QDateTime(d, QTime(11, 0))} << Turno{QDateTime(d, QTime(12, 0)), QDateTime(d, QTime(17, 0))};
        // The two shifts of this day were just appended, so size() - 2 is the morning and last()
        // the afternoon. The 3 is the rail that the inserts and GravaPrevisao use below.
        linhas << LinhaCalendario{1, 3, d, 1, turnos[turnos.size() - 2].ini, turnos[turnos.size() - 2].fim}
               << LinhaCalendario{1, 3, d, 2, turnos.last().ini, turnos.last().fim};
    }
    QList<Previsao> outras;
    for (int i = 0; i < n; ++i) {
        Previsao p;
        // Numbering starts at 2 because the forecast being rescheduled holds number 1 in the same
        // key.
        p.chave = {1, 5, i + 2, 100, 1};
        p.quantidade = p.qtdSaldo = pcp::Currency::fromInt(60);
        p.qtdHora = 100;
        // Starts lie half an hour apart by the clock, whatever the shifts: i = 9 starts at 11:30,
        // in the midday break. An open forecast keeps an end equal to its start; a fixed one gets
        // 30 minutes.
        p.ini = p.fim = QDateTime(QDate(2026, 1, 5), QTime(7, 0)).addSecs(qint64(i) * 1800);
        p.fixo = i % 10 == 9;
        if (p.fixo) p.fim = p.ini.addSecs(1800);
        outras << p;
    }
    Previsao e;
    e.chave = {1, 5, 1, 100, 1};
    e.quantidade = e.qtdSaldo = pcp::Currency::fromInt(100);
    Digitado d;
    d.ini = QDateTime(QDate(2026, 1, 5), QTime(7, 0));
    d.quantidade = pcp::Currency::fromInt(100);
    d.qtdHora = 100;
    QElapsedTimer t;
    t.start();
    const Proposta p = Programa(false, turnos, e, pcp::Currency::fromInt(100), d, outras);
    const qint64 puro = t.elapsed();
    std::printf("pure: %d forecasts pushed over %lld shifts in %lld ms (ok %d, last end %s)\n", int(p.movidas.size()),
                qint64(turnos.size()), puro, int(p.ok), qPrintable(p.movidas.isEmpty() ? QString() : p.movidas.last().fim.toString(Qt::ISODate)));

    // Declared before the database, so it is destroyed after it and the folder goes once the
    // connection is closed.
    QTemporaryDir dir;
    auto db = pcp::db::Database::openSqlite(dir.filePath(QStringLiteral("b.db")));
    QList<pcp::db::TableDef> defs = pcp::data::talaoTables();
    defs << CALENDAR();
    db->ensureTables(defs);
    GravaLote(*db, linhas);
    // One transaction for the whole load spares a commit per row; the clock restarts only after
    // it.
    db->begin();
    for (const Previsao& o : QList<Previsao>{e} + outras)
        db->exec(QStringLiteral("INSERT INTO PREVPRO2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Cod_Trilho, Quantidade, Qtd_Saldo, "
                                "Qtd_Hora, Ini_Prev, Fim_Prev, Tempo_Fixo) VALUES (1, 5, ?, 100, 1, 3, ?, ?, ?, ?, ?, ?)"),
                 {o.chave.numTalao, QVariant::fromValue(o.quantidade), QVariant::fromValue(o.qtdSaldo), o.qtdHora, db->toStorage(pcp::db::FieldKind::DateTime, o.ini),
                  db->toStorage(pcp::db::FieldKind::DateTime, o.fim), db->toStorage(pcp::db::FieldKind::Boolean, o.fixo)});
    db->commit();
    t.restart();
    const Gravacao g = GravaPrevisao(*db, false, 3, e.chave, pcp::Currency::fromInt(100), d);
    // The 1 added is the rescheduled forecast itself, which is counted apart from the ones moved.
    std::printf("save on SQLite: %d forecasts written in %lld ms (ok %d)\n", int(g.proposta.movidas.size()) + 1, t.elapsed(), int(g.ok));
    return g.ok ? 0 : 1;
}
