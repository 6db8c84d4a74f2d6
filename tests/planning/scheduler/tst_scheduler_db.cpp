// The scheduler's save against a database: one rail, the week of 14 December 2026 with shifts
// 07:00-11:00 and 12:00-17:00, forecasts of programme 5.
#include "planning/Calendario.h"
#include "planning/PlanningFixture.h"
#include "planning/ProgramadorBanco.h"
#include "platform/db/Query.h"
#include "platform/text/Dates.h"
#include "support/TestDb.h"
#include "support/ZonaHoraria.h"

using namespace pcp::planning;
using namespace pcp::db;
using pcptest::TestDb;

namespace {

// Local wall-clock time on a day of December 2026. The 14th is a Monday and the 20th a Sunday, so
// the 20th has no shift in the calendar that prepara writes.
QDateTime at(int dia, int h, int m = 0) { return QDateTime(QDate(2026, 12, dia), QTime(h, m)); }

// Gives branch 1 nine working hours a day on rail 3, four before lunch and five after, from Monday
// to Friday. Nothing is registered after the 18th at 17:00, and empurraSemTurnos counts on that.
// Adding days here would change what that test sees.
void prepara(Database& db)
{
    pcptest::PlanningFixture f(db);
    db.ensureTable(CALENDAR());
    f.branch(1);
    QList<LinhaCalendario> linhas;
    for (int d = 14; d <= 18; ++d) {
        linhas << LinhaCalendario{1, 3, QDate(2026, 12, d), 1, at(d, 7), at(d, 11)}
               << LinhaCalendario{1, 3, QDate(2026, 12, d), 2, at(d, 12), at(d, 17)};
    }
    // Covers hours that branch 1 does not work. If the branch were left out of a shift lookup, a
    // start such as 11:30 on the 14th would wrongly count as inside a shift, and the "out of
    // shift" refusal would no longer come.
    linhas << LinhaCalendario{2, 3, QDate(2026, 12, 14), 1, at(14, 0), at(14, 23)};   // another branch's rail 3
    // In a helper, QVERIFY marks the test as failed but returns only from the helper. The calling
    // test goes on to its next statement.
    QVERIFY(GravaLote(db, linhas).ok);
}

// Writes a forecast directly, without the scheduler's checks, so a test can set up any starting
// state. Programme 5, product 100, sequence 1 and rail 3 are constants, and chave must use the
// same ones. A negative saldo means nothing produced yet, so the balance equals the quantity. A
// balance of 0 can still be asked for, because 0 is not negative.
void previsao(Database& db, int talao, const QDateTime& ini, const QDateTime& fim, double qtd, double qh, bool fixo = false,
              int filial = 1, double saldo = -1)
{
    db.exec(QStringLiteral("INSERT INTO PREVPRO2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Cod_Trilho, Quantidade, Qtd_Saldo, "
                           "Qtd_Hora, Ini_Prev, Fim_Prev, Tempo_Fixo) VALUES (?, 5, ?, 100, 1, 3, ?, ?, ?, ?, ?, ?)"),
            {filial, talao, qtd, saldo < 0 ? qtd : saldo, qh, db.toStorage(FieldKind::DateTime, ini), db.toStorage(FieldKind::DateTime, fim),
             db.toStorage(FieldKind::Boolean, fixo)});
}

// Key of a row written by previsao. Only branch and talão vary, and the other parts repeat the
// constants of that INSERT, so the two must change together.
ChavePrevisao chave(int talao, int filial = 1) { return {filial, 5, talao, 100, 1}; }

// Turns the table into one line per forecast, so that a whole schedule is compared at once and a
// failure reads easily. A line holds branch/talão, start-end, quantity/balance, pairs per hour,
// then F for a fixed time or a dash. The order is by branch and talão, not by time, so a forecast
// that moves keeps its place in the list. Days come without the month, which is enough while the
// dates stay in one month.
QStringList previsoes(Database& db)
{
    QStringList out;
    Query q(db, QStringLiteral("SELECT Filial, Num_Talao, Ini_Prev, Fim_Prev, Quantidade, Qtd_Saldo, Qtd_Hora, Tempo_Fixo FROM PREVPRO2 "
                               "ORDER BY Filial, Num_Talao"));
    q.Open();
    for (; !q.Eof(); q.Next())
        out << QStringLiteral("%1/%2 %3-%4 %5/%6 %7 %8")
                   .arg(q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsDateTime().toString(QStringLiteral("d HH:mm")),
                        q.Fields(3).AsDateTime().toString(QStringLiteral("d HH:mm")), q.Fields(4).AsString(), q.Fields(5).AsString(),
                        q.Fields(6).AsString(), q.Fields(7).AsBoolean() ? QStringLiteral("F") : QStringLiteral("-"));
    return out;
}

// What the user types for the forecast being saved. The end is left unset, since in a normal save
// it follows from quantity and pairs per hour. Only externo fills it in.
Digitado digitado(const QDateTime& ini, double qtd, double qh, bool fixo = false)
{
    Digitado d;
    d.ini = ini;
    d.quantidade = pcp::Currency::fromDouble(qtd);
    d.qtdHora = qh;
    d.fixo = fixo;
    return d;
}

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data, here at least one per database engine. Each row opens its own TestDb, writes
// shifts and forecasts, and calls the scheduler. It then compares the stored rows, or a snapshot
// taken before the call when nothing may change. In the save tests talão 1 is the forecast being
// saved, and the others are what it pushes, goes round or collides with.
class TstSchedulerDb : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gravaEmpurra_data() { pcptest::engineRows(); }
    // 500 pairs at 125 an hour take four hours, so talão 1 fills 07:00-11:00. The later ones are
    // then laid again in their old order. Talão 2 needs two hours and first fits at 14:00, after
    // the fixed one. Talão 4 follows at 16:00 although its single hour would fit at 12:00, because
    // a later forecast does not overtake an earlier one. It also comes forward from the 15th, so
    // the push closes gaps as well as making room.
    void gravaEmpurra()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        prepara(*db);
        // The forecast to be saved starts out on a Sunday, with no length and no pairs per hour.
        // Times expected on the 14th can therefore only come from the save.
        previsao(*db, 1, at(20, 7), at(20, 7), 1000, 0);
        // Starts after the new 07:00 start, so it is pushed. A new start that falls inside an
        // existing forecast is refused instead, as the overlap row of recusas shows.
        previsao(*db, 2, at(14, 9), at(14, 10), 250, 125);
        previsao(*db, 3, at(14, 13), at(14, 14), 100, 100, true);    // fixed: the push hops over it
        previsao(*db, 4, at(15, 7), at(15, 8), 125, 125);
        previsao(*db, 2, at(14, 7), at(14, 8), 50, 50, false, 2);    // another branch: untouched
        // The 1000 is the quantity the row held before the save, and the 500 is what was typed.
        // The typed quantity replaces both the stored quantity and the balance.
        const Gravacao g = GravaPrevisao(*db, false, 3, chave(1), pcp::Currency::fromInt(1000), digitado(at(14, 7), 500, 125));
        QVERIFY2(g.ok, qPrintable(g.mensagens.join(QLatin1Char('\n'))));
        QVERIFY(g.mensagens.isEmpty());
        QCOMPARE(previsoes(*db), (QStringList{
            QStringLiteral("1/1 14 07:00-14 11:00 500/500 125 -"),
            QStringLiteral("1/2 14 14:00-14 16:00 250/250 125 -"),    // from 11:00 it would run into the fixed one at 13:00
            QStringLiteral("1/3 14 13:00-14 14:00 100/100 100 F"),
            QStringLiteral("1/4 14 16:00-14 17:00 125/125 125 -"),
            QStringLiteral("2/2 14 07:00-14 08:00 50/50 50 -")}));
    }

    // The pairs per hour typed are stored as they are, not cut to four decimals.
    void pairsPerHourAsTyped_data() { pcptest::engineRows(); }
    void pairsPerHourAsTyped()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        prepara(*db);
        previsao(*db, 1, at(20, 7), at(20, 7), 100, 0);
        const Gravacao g = GravaPrevisao(*db, false, 3, chave(1), pcp::Currency::fromInt(100), digitado(at(14, 7), 100, 7.123456));
        QVERIFY2(g.ok, qPrintable(g.mensagens.join(QLatin1Char('\n'))));
        // The times alone would not show a rounded rate: 7.1235 also gives an end at 13:02. Only a
        // search for the exact value tells the two apart.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PREVPRO2 WHERE Qtd_Hora = ?"), {7.123456}).toInt(), 1);
        // 14.0381 hours: 9 on the 14th, 4 on the morning of the 15th, 1.0381 after lunch
        QCOMPARE(previsoes(*db).value(0).left(21), QStringLiteral("1/1 14 07:00-15 13:02"));
    }

    // A later forecast in production is not moved: its times, balance and postings stay; the
    // push goes round it.
    void emProducaoFica_data() { pcptest::engineRows(); }
    // Talão 1 takes two hours and ends at 09:00. Talão 3 also needs two, but only one is free
    // before talão 2 at 10:00, so it goes behind it. Its start is stored as 11:00, the end of
    // talão 2, although work resumes only at 12:00. The two working hours then end at 14:00.
    void emProducaoFica()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        prepara(*db);
        previsao(*db, 1, at(20, 7), at(20, 7), 1000, 0);
        // Not marked as fixed: a balance of 50 out of 100, matched by the posting below, is what
        // puts it in production.
        previsao(*db, 2, at(14, 10), at(14, 11), 100, 100, false, 1, 50);
        previsao(*db, 3, at(14, 12), at(14, 14), 250, 125);
        db->exec(QStringLiteral("INSERT INTO BXPRVPR2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Seq_Baixa, Qtd_Produz, Ini_Prod, "
                                "Fim_Prod, Cod_Trilho, Cod_Deposi) VALUES (1, 5, 2, 100, 1, 1, 50, ?, ?, 3, 1)"),
                 {db->toStorage(FieldKind::DateTime, at(14, 10)), db->toStorage(FieldKind::DateTime, at(14, 10, 30))});
        // Keeps only the snapshot lines that mention the postings table, because the forecasts
        // themselves are meant to change in this test.
        const QString baixas = pcptest::snapshot(*db).filter(QStringLiteral("BXPRVPR2")).join(QLatin1Char('\n'));
        const Gravacao g = GravaPrevisao(*db, false, 3, chave(1), pcp::Currency::fromInt(1000), digitado(at(14, 7), 250, 125));
        QVERIFY2(g.ok, qPrintable(g.mensagens.join(QLatin1Char('\n'))));
        QCOMPARE(previsoes(*db), (QStringList{
            QStringLiteral("1/1 14 07:00-14 09:00 250/250 125 -"),
            QStringLiteral("1/2 14 10:00-14 11:00 100/50 100 -"),
            QStringLiteral("1/3 14 11:00-14 14:00 250/250 125 -")}));   // from 09:00 it would run into talão 2
        QCOMPARE(pcptest::snapshot(*db).filter(QStringLiteral("BXPRVPR2")).join(QLatin1Char('\n')), baixas);
    }

    // Shifts, ends and pushed starts are wall-clock times: a night shift over the hour the clocks
    // skip keeps its typed hours, and an end or a start in that hour is stored and read back as it is.
    // Shifts come from the batch of the calendar screen (Saturdays and Sundays included); the
    // forecasts are "talão|start|end|pairs|pairs per hour", E is talão 1.
    void horarioDeVerao_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QByteArray>("zona");
        QTest::addColumn<QStringList>("turnos");    // first day, last day, start, length
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<QString>("outras");
        QTest::addColumn<QStringList>("esperado");
        for (const QString& e : pcptest::engines()) {
            // Starts a row and already fills in the engine, so each case below goes on from the
            // second column. The engine in the name keeps row names distinct.
            auto row = [&](const char* nome) -> QTestData& { return QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(nome))) << e; };
            // On 29 March the clocks jump from 02:00 to 03:00. 450 pairs at 100 an hour are 4.5
            // hours, and 22:00 plus 4.5 on the wall clock is 02:30; counted as elapsed time it
            // would be 03:30. Talão 3 needs four hours, gets 1.5 until the shift ends at 06:00 and
            // the other 2.5 from 22:00, which gives 00:30.
            row("Berlin, E ends in the skipped hour")
                << QByteArray("Europe/Berlin") << QStringList{"28/03/2026", "29/03/2026", "22:00", "08:00"} << QStringLiteral("28/03/2026 22:00")
                << 450.0 << QStringLiteral("2|29/03/2026 22:00|29/03/2026 23:00|200; 3|30/03/2026 01:00|30/03/2026 02:00|400")
                << QStringList{"1 28/03 22:00-29/03 02:30", "2 29/03 02:30-29/03 04:30", "3 29/03 04:30-30/03 00:30"};
            // One hour from 02:15 ends at 03:15, and the two hours of talão 2 follow at once. Both
            // the typed start and the hour counted from it must survive a local time that does not
            // exist that day.
            row("Berlin, E starts in the skipped hour")
                << QByteArray("Europe/Berlin") << QStringList{"28/03/2026", "29/03/2026", "22:00", "08:00"} << QStringLiteral("29/03/2026 02:15")
                << 100.0 << QStringLiteral("2|29/03/2026 22:00|29/03/2026 23:00|200")
                << QStringList{"1 29/03 02:15-29/03 03:15", "2 29/03 03:15-29/03 05:15"};
            // On 4 November 2018 midnight itself is skipped, yet the shift still counts six hours
            // from 00:00. Talão 2 starts at 06:00, where talão 1 ends, and works its one hour from
            // 00:00 to 01:00 the next day. Talão 3 then gets five hours until 06:00 and its sixth
            // on the 5th.
            row("Sao Paulo, a shift from the skipped midnight")
                << QByteArray("America/Sao_Paulo") << QStringList{"03/11/2018", "05/11/2018", "00:00", "06:00"}
                << QStringLiteral("03/11/2018 02:00") << 400.0
                << QStringLiteral("2|05/11/2018 00:00|05/11/2018 01:00|100; 3|05/11/2018 01:00|05/11/2018 02:00|600")
                << QStringList{"1 03/11 02:00-03/11 06:00", "2 03/11 06:00-04/11 01:00", "3 04/11 01:00-05/11 01:00"};
            // Four hours from 20:00 end exactly at the midnight that does not exist. That value is
            // stored as the end of talão 1 and as the start of talão 2, whose 1.5 hours end at
            // 01:30.
            row("Sao Paulo, E ends at the skipped midnight")
                << QByteArray("America/Sao_Paulo") << QStringList{"03/11/2018", "04/11/2018", "20:00", "06:00"}
                << QStringLiteral("03/11/2018 20:00") << 400.0 << QStringLiteral("2|04/11/2018 20:00|04/11/2018 21:00|150")
                << QStringList{"1 03/11 20:00-04/11 00:00", "2 04/11 00:00-04/11 01:30"};
        }
    }
    void horarioDeVerao()
    {
        QFETCH(QString, engine);
        QFETCH(QByteArray, zona);
        QFETCH(QStringList, turnos);
        QFETCH(QString, inicio);
        QFETCH(double, quantidade);
        QFETCH(QString, outras);
        QFETCH(QStringList, esperado);
        // Declared before the database and before any date is built, so it outlives them all: C++
        // destroys locals in reverse order.
        pcptest::ZonaHoraria z(zona);
        TestDb db(engine);
        pcptest::PlanningFixture f(*db);
        db->ensureTable(CALENDAR());
        f.branch(1);
        LoteCalendario lote;
        lote.filial = 1;
        lote.trilhos = {3};
        lote.turno = QStringLiteral("1");
        lote.dataInicial = turnos[0];
        lote.dataFinal = turnos[1];
        lote.horaInicial = turnos[2];
        lote.qtdHoras = turnos[3];
        // The clock changes fall on a Sunday and the first days on a Saturday, so without these
        // two flags the days under test would have no shifts.
        lote.sabado = lote.domingo = true;
        const PlanoCalendario plano = PlanejaLote(lote);
        QVERIFY(plano.ok);
        QVERIFY(GravaLote(*db, plano.linhas).ok);
        const QDateTime ini = *pcp::StrToDateTime(inicio);
        // Start and end are equal and the rate is 0, as placeholders. The save must work out the
        // end from the quantity and the typed rate of 100.
        previsao(*db, 1, ini, ini, quantidade, 0);
        // Each entry gives talão, start, end and quantity, while the rate is 100 for all of them.
        // The trim removes the space after each semicolon, which would otherwise stay in front of
        // the talão number.
        for (const QString& o : outras.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList c = o.trimmed().split(QLatin1Char('|'));
            previsao(*db, c[0].toInt(), *pcp::StrToDateTime(c[1]), *pcp::StrToDateTime(c[2]), c[3].toDouble(), 100);
        }
        const Gravacao g = GravaPrevisao(*db, false, 3, chave(1), pcp::Currency::fromDouble(quantidade), digitado(ini, quantidade, 100));
        QVERIFY2(g.ok, qPrintable(g.mensagens.join(QLatin1Char('\n'))));
        QVERIFY2(g.mensagens.isEmpty(), qPrintable(g.mensagens.join(QLatin1Char('\n'))));
        QStringList lidas;
        // Read here and not through previsoes because these cases cross from one month to the
        // next, so the month has to be shown.
        Query q(*db, QStringLiteral("SELECT Num_Talao, Ini_Prev, Fim_Prev FROM PREVPRO2 ORDER BY Num_Talao"));
        q.Open();
        for (; !q.Eof(); q.Next())
            lidas << QStringLiteral("%1 %2-%3").arg(q.Fields(0).AsString(), q.Fields(1).AsDateTime().toString(QStringLiteral("dd/MM HH:mm")),
                                                   q.Fields(2).AsDateTime().toString(QStringLiteral("dd/MM HH:mm")));
        QCOMPARE(lidas, esperado);
    }

    void recusas_data()
    {
        QTest::addColumn<QString>("engine");
        // The case number selects what recusas does before and during the save. Cases 2 and 3
        // expect the same message and differ only in which forecast another connection holds.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("mensagem");
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e + QStringLiteral(" overlap"))) << e << 0 << QStringLiteral("Já existe uma previsão dentro deste período!");
            QTest::newRow(qPrintable(e + QStringLiteral(" out of shift"))) << e << 1 << QStringLiteral("A Data Início está fora dos turnos cadastrados!");
            QTest::newRow(qPrintable(e + QStringLiteral(" held"))) << e << 2 << QStringLiteral("Registro bloqueado: existe outro usuário alterando este registro.");
            QTest::newRow(qPrintable(e + QStringLiteral(" held itself"))) << e << 3 << QStringLiteral("Registro bloqueado: existe outro usuário alterando este registro.");
            QTest::newRow(qPrintable(e + QStringLiteral(" posted since opened"))) << e << 4 << QStringLiteral("Item em produção!");
        }
    }
    // Whatever stops the save, the database stays as it was.
    void recusas()
    {
        QFETCH(QString, engine);
        QFETCH(int, caso);
        QFETCH(QString, mensagem);
        TestDb db(engine);
        prepara(*db);
        previsao(*db, 1, at(20, 7), at(20, 7), 1000, 0);
        previsao(*db, 2, at(14, 8), at(14, 10), 250, 125);
        previsao(*db, 3, at(15, 7), at(15, 8), 125, 125);
        // A second connection to the same database plays the other user. It stays open until the
        // end of the test, so its lock is still held while the save runs.
        auto outro = db.another();
        if (caso == 2) outro->lockRecord(QStringLiteral("PREVPRO2"), ChaveBloqueio(chave(3)));   // a forecast the push would move
        if (caso == 3) outro->lockRecord(QStringLiteral("PREVPRO2"), ChaveBloqueio(chave(1)));
        // Lowers the balance below the quantity of 1000, as a posting made after the user opened
        // the forecast would. The save is still called with the old 1000.
        if (caso == 4) outro->exec(QStringLiteral("UPDATE PREVPRO2 SET Qtd_Saldo = 600 WHERE Filial = 1 AND Num_Talao = 1"));
        // Taken after the other user's change, so that change belongs to the state that must be
        // left as it is.
        const QStringList antes = pcptest::snapshot(*db);
        // 09:00 lies inside talão 2 (08:00-10:00), and 11:30 lies in the lunch break. The other
        // cases use 10:00, a valid start that only touches the end of talão 2. From there 1000
        // pairs at 125 take eight hours and run to 09:00 on the 15th, over talão 3. That is why
        // the lock on talão 3 in case 2 matters.
        const QDateTime ini = caso == 0 ? at(14, 9) : caso == 1 ? at(14, 11, 30) : at(14, 10);
        const Gravacao g = GravaPrevisao(*db, false, 3, chave(1), pcp::Currency::fromInt(1000), digitado(ini, 1000, 125));
        QVERIFY(!g.ok);
        QCOMPARE(g.mensagens, QStringList{mensagem});
        QCOMPARE(pcptest::snapshot(*db), antes);
        QVERIFY(!db->inTransaction());
    }

    void externo_data() { pcptest::engineRows(); }
    // With the second argument true, the typed times are taken as they are. The start lies inside
    // talão 2 and is not refused, talão 2 does not move, and the row is stored as fixed although
    // the typed data did not ask for it.
    void externo()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        prepara(*db);
        previsao(*db, 1, at(20, 7), at(20, 7), 1000, 0);
        previsao(*db, 2, at(14, 8), at(14, 10), 250, 125);
        Digitado d = digitado(at(14, 9), 800, 40);
        // 800 pairs at 40 an hour are twenty hours, which counted through the shifts would end on
        // the 16th at 11:00. The expected 15:00 can therefore only be the typed end.
        d.fim = at(16, 15);
        const Gravacao g = GravaPrevisao(*db, true, 3, chave(1), pcp::Currency::fromInt(1000), d);
        QVERIFY2(g.ok, qPrintable(g.mensagens.join(QLatin1Char('\n'))));
        QCOMPARE(previsoes(*db), (QStringList{QStringLiteral("1/1 14 09:00-16 15:00 800/800 40 F"),
                                              QStringLiteral("1/2 14 08:00-14 10:00 250/250 125 -")}));
    }

    // A push that runs out of shifts on a later forecast writes nothing at all, neither the
    // forecast being saved nor the ones placed before the one that did not fit.
    void empurraSemTurnos_data() { pcptest::engineRows(); }
    // On the last day with shifts, talão 1 takes the morning and talão 2 the two hours up to
    // 14:00. Talão 3 needs four hours and only three remain before 17:00, hence the 1,00 hour in
    // the message. Talão 2 did fit, so the unchanged snapshot proves that its move was not kept
    // either.
    void empurraSemTurnos()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        prepara(*db);
        previsao(*db, 1, at(20, 7), at(20, 7), 1000, 0);
        previsao(*db, 2, at(18, 12), at(18, 13), 250, 125);
        previsao(*db, 3, at(18, 14), at(18, 15), 500, 125);
        const QStringList antes = pcptest::snapshot(*db);
        const Gravacao g = GravaPrevisao(*db, false, 3, chave(1), pcp::Currency::fromInt(1000), digitado(at(18, 7), 500, 125));
        QVERIFY(!g.ok);
        QCOMPARE(g.mensagens, QStringList{QStringLiteral("      1,00 horas não foram programadas por falta de turnos!\n"
                                                         "A previsão do programa 5, talão 3, seq. 1 não cabe nos turnos cadastrados: "
                                                         "nenhuma previsão foi gravada.")});
        QCOMPARE(pcptest::snapshot(*db), antes);
        QVERIFY(!db->inTransaction());
    }

    // A posting being written holds its forecast: the delete is refused as locked and nothing goes.
    // The forecast list in each of its orders on both engines: rows that tie on the order come
    // in key order, and an empty product name, trade name or start comes first, whatever order
    // the rows lie in.
    void listaEmCadaOrdem_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("coluna");
        QTest::addColumn<QStringList>("taloes");
        // The lists follow from the rows that listaEmCadaOrdem inserts. By trade name, 5/1 leads
        // because its client has none, and the other three tie and fall back to programme and
        // talão. By product name or by start, 4/2 leads, being the only row where either is empty.
        const QList<std::pair<int, QStringList>> casos{
            {0, {QStringLiteral("4/2"), QStringLiteral("5/1"), QStringLiteral("5/2"), QStringLiteral("5/3")}},
            {1, {QStringLiteral("5/1"), QStringLiteral("4/2"), QStringLiteral("5/2"), QStringLiteral("5/3")}},
            {3, {QStringLiteral("4/2"), QStringLiteral("5/1"), QStringLiteral("5/2"), QStringLiteral("5/3")}},
            {4, {QStringLiteral("5/1"), QStringLiteral("4/2"), QStringLiteral("5/2"), QStringLiteral("5/3")}},
            {6, {QStringLiteral("4/2"), QStringLiteral("5/1"), QStringLiteral("5/2"), QStringLiteral("5/3")}}};
        for (const QString& e : pcptest::engines())
            for (const auto& [coluna, taloes] : casos)
                QTest::newRow(qPrintable(e + QStringLiteral(" column %1").arg(coluna))) << e << coluna << taloes;
    }
    void listaEmCadaOrdem()
    {
        QFETCH(QString, engine);
        QFETCH(int, coluna);
        QFETCH(QStringList, taloes);
        TestDb db(engine);
        prepara(*db);
        // Products 100 and 102 share a name on purpose. Their forecasts tie on it although the
        // product codes differ, so only the key can decide the order.
        db->exec(QStringLiteral("INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1) VALUES (1, 100, 'BOTA'), (1, 101, NULL), (1, 102, 'BOTA')"));
        db->exec(QStringLiteral("INSERT INTO CLIFOR (Filial, Cod_Clifor, FANTASIA) VALUES (1, 7, 'ZETA'), (1, 8, NULL)"));
        // Used in place of previsao because these rows need their own programme, product and
        // client, and a start that may be null.
        const auto linha = [&](int programa, int talao, int produto, int cliente, const QVariant& ini) {
            db->exec(QStringLiteral("INSERT INTO PREVPRO2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Cod_CliFor, Cod_Trilho, "
                                    "Quantidade, Qtd_Saldo, Ini_Prev) VALUES (1, ?, ?, ?, 1, ?, 3, 10, 10, ?)"),
                     {programa, talao, produto, cliente, ini});
        };
        const QVariant sete = db->toStorage(FieldKind::DateTime, at(14, 7));
        // Inserted out of key order, with programme 4 last, so a list that merely returned rows as
        // they were written would not match.
        linha(5, 2, 100, 7, sete);
        linha(5, 1, 102, 8, sete);
        linha(5, 3, 100, 7, sete);
        linha(4, 2, 101, 7, QVariant());
        // Changes no value, but an engine that writes a new row version on update may now return
        // this row after its neighbours. An order without a full tie-break would then show up.
        db->exec(QStringLiteral("UPDATE PREVPRO2 SET Quantidade = Quantidade WHERE Num_Progr = 5 AND Num_Talao = 2"));
        const auto q = AbreListaPrevisoes(*db, 1, 3, false, coluna);
        QStringList lidos;
        for (; !q->Eof(); q->Next()) lidos << QStringLiteral("%1/%2").arg(q->FieldByName(QStringLiteral("NUM_PROGR")).AsInteger())
                                                   .arg(q->FieldByName(QStringLiteral("NUM_TALAO")).AsInteger());
        QCOMPARE(lidos, taloes);
    }

    void excluiEnquantoOutroLanca_data() { pcptest::engineRows(); }
    // A lock held elsewhere reaches the caller of the delete as a RecordLocked exception, whereas
    // GravaPrevisao reports it as a message in its result. Code that calls both has to handle both
    // ways.
    void excluiEnquantoOutroLanca()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        prepara(*db);
        previsao(*db, 1, at(14, 7), at(14, 9), 250, 125);
        auto outro = db.another();
        outro->lockRecord(QStringLiteral("PREVPRO2"), ChaveBloqueio(chave(1)));
        const QStringList antes = pcptest::snapshot(*db);
        QVERIFY_THROWS_EXCEPTION(RecordLocked, ExcluiPrevisao(*db, chave(1)));
        QCOMPARE(pcptest::snapshot(*db), antes);
        QVERIFY(!db->inTransaction());
    }

    // A forecast with postings is not deleted: its postings would be left hanging under no forecast.
    void excluiComBaixas_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("baixas");
        QTest::addColumn<QString>("mensagem");
        for (const QString& e : pcptest::engines()) {
            // An empty message means that there is no objection and the delete goes through. The
            // test branches on this.
            QTest::newRow(qPrintable(e + QStringLiteral(" no postings"))) << e << 0 << QString();
            QTest::newRow(qPrintable(e + QStringLiteral(" one posting")))
                << e << 1 << QStringLiteral("A previsão tem baixas de produção (seq. 1): exclua as baixas antes de excluir a previsão.");
            QTest::newRow(qPrintable(e + QStringLiteral(" two postings")))
                << e << 2 << QStringLiteral("A previsão tem baixas de produção (seq. 1, 2): exclua as baixas antes de excluir a previsão.");
        }
    }
    // RecusaExclusao only asks whether the delete would be refused, and ExcluiPrevisao carries it
    // out. Both must give the same text, empty included. The question comes first because in the
    // row without postings the second call removes the forecast.
    void excluiComBaixas()
    {
        QFETCH(QString, engine);
        QFETCH(int, baixas);
        QFETCH(QString, mensagem);
        TestDb db(engine);
        prepara(*db);
        previsao(*db, 1, at(14, 7), at(14, 9), 250, 125);
        // A neighbour with the same programme, product and sequence. It must still be there
        // afterwards, which shows that the delete goes by the talão too.
        previsao(*db, 2, at(14, 9), at(14, 10), 125, 125);
        // With no postings asked for, the loop does not run. The sequence numbers counted here are
        // the ones listed in the refusal message.
        for (int s = 1; s <= baixas; ++s)
            db->exec(QStringLiteral("INSERT INTO BXPRVPR2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Seq_Baixa, Qtd_Produz) "
                                    "VALUES (1, 5, 1, 100, 1, ?, 10)"),
                     {s});
        const QStringList antes = pcptest::snapshot(*db);
        QCOMPARE(RecusaExclusao(*db, chave(1)), mensagem);
        QCOMPARE(ExcluiPrevisao(*db, chave(1)), mensagem);
        if (!mensagem.isEmpty()) {
            QCOMPARE(pcptest::snapshot(*db), antes);
            db.another()->lockRecord(QStringLiteral("PREVPRO2"), ChaveBloqueio(chave(1)));   // the refusal holds nothing
        } else {
            QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PREVPRO2 WHERE Num_Talao = 1")).toInt(), 0);
            QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PREVPRO2 WHERE Num_Talao = 2")).toInt(), 1);
        }
        QVERIFY(!db->inTransaction());
    }
};

// Provides a main function without a GUI application, which is enough for database tests. The moc
// include after it is needed because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TstSchedulerDb)
#include "tst_scheduler_db.moc"
