// The scheduling rules on plain values: a week of December 2026, Monday the 14th to Friday
// the 18th, with shifts 07:00-11:00 and 12:00-17:00 each day.
#include "planning/Programador.h"
#include "platform/text/Dates.h"
#include <QtTest>

using namespace pcp::planning;

namespace {

// "14 07:00" is 14 December 2026 at 07:00; "" is no date.
QDateTime at(const QString& s)
{
    if (s.isEmpty()) return {};
    const QStringList p = s.split(QLatin1Char(' '));
    const QStringList hms = p[1].split(QLatin1Char(':'));
    return pcp::WallClock(QDate(2026, 12, p[0].toInt()), QTime(hms[0].toInt(), hms[1].toInt(), hms.value(2).toInt()));
}

QString txt(const QDateTime& d) { return d.isNull() ? QStringLiteral("-") : d.toString(QStringLiteral("d HH:mm")); }

QList<Turno> semana(int ultimoDia = 18)
{
    QList<Turno> t;
    for (int d = 14; d <= ultimoDia; ++d) {
        const QString dia = QString::number(d);
        t << Turno{at(dia + QStringLiteral(" 07:00")), at(dia + QStringLiteral(" 11:00"))}
          << Turno{at(dia + QStringLiteral(" 12:00")), at(dia + QStringLiteral(" 17:00"))};
    }
    return t;
}

// "seq|start|end|quantity|pairs per hour|marks": one forecast of the rail; the marks are F (fixed),
// P (in production: one pair posted) and Z (produced: no balance left).
Previsao prev(const QString& spec)
{
    const QStringList f = spec.split(QLatin1Char('|'));
    Previsao p;
    p.chave = {1, 5, 100 + f[0].toInt(), 7, f[0].toInt()};
    p.ini = at(f[1]);
    p.fim = at(f[2]);
    p.quantidade = pcp::Currency::fromDouble(f[3].toDouble());
    p.qtdHora = f[4].toDouble();
    const QString marcas = f.value(5);
    p.fixo = marcas.contains(QLatin1Char('F'));
    p.qtdSaldo = marcas.contains(QLatin1Char('Z')) ? pcp::Currency() : marcas.contains(QLatin1Char('P')) ? p.quantidade - pcp::Currency::fromInt(1) : p.quantidade;
    return p;
}

QList<Previsao> prevs(const QString& specs)
{
    QList<Previsao> out;
    for (const QString& s : specs.split(QLatin1Char(';'), Qt::SkipEmptyParts)) out << prev(s.trimmed());
    return out;
}

} // namespace

class TstScheduler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void horas_data()
    {
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<double>("qtdHora");
        QTest::addColumn<qint64>("horas");
        QTest::addColumn<QString>("mostra");
        QTest::newRow("8 h") << 1000.0 << 125.0 << qint64(80000) << QStringLiteral("      8,00");
        QTest::newRow("14 h 17 min") << 100.0 << 7.0 << qint64(142857) << QStringLiteral("     14,17");
        QTest::newRow("2 h 30 min") << 5.0 << 2.0 << qint64(25000) << QStringLiteral("      2,30");
        QTest::newRow("half rounds up") << 1.0 << 32.0 << qint64(313) << QStringLiteral("      0,02");
        QTest::newRow("decimal pairs") << 0.3 << 0.1 << qint64(30000) << QStringLiteral("      3,00");
        // the pairs per hour as stored, not cut to four decimals first (7.1235 would give 140380)
        QTest::newRow("six decimals an hour") << 100.0 << 7.123456 << qint64(140381) << QStringLiteral("     14,02");
        QTest::newRow("0.00004 pairs an hour: not none") << 1.0 << 0.00004 << qint64(250000000) << QStringLiteral(" 25.000,00");
        QTest::newRow("no pairs per hour") << 100.0 << 0.0 << qint64(0) << QStringLiteral("      0,00");
        QTest::newRow("no pairs") << 0.0 << 10.0 << qint64(0) << QStringLiteral("      0,00");
        QTest::newRow("59.99 min shows an hour") << 9999.0 << 10000.0 << qint64(9999) << QStringLiteral("      1,00");
    }
    void horas()
    {
        QFETCH(double, quantidade);
        QFETCH(double, qtdHora);
        QFETCH(qint64, horas);
        QFETCH(QString, mostra);
        QCOMPARE(CalculaHoras(pcp::Currency::fromDouble(quantidade), qtdHora), horas);
        QCOMPARE(HorasMinutos(horas), mostra);
    }

    void arredonda_data()
    {
        QTest::addColumn<QDateTime>("fim");
        QTest::addColumn<QDateTime>("guardado");
        const QDate d(2026, 12, 14);
        QTest::newRow("30 s up") << pcp::WallClock(d, QTime(10, 15, 30)) << pcp::WallClock(d, QTime(10, 16));
        QTest::newRow("29 s down") << pcp::WallClock(d, QTime(10, 15, 29)) << pcp::WallClock(d, QTime(10, 15));
        QTest::newRow("29.999 s down") << pcp::WallClock(d, QTime(10, 15, 29, 999)) << pcp::WallClock(d, QTime(10, 15));
        QTest::newRow("over midnight") << pcp::WallClock(d, QTime(23, 59, 45)) << pcp::WallClock(d.addDays(1), QTime(0, 0));
        QTest::newRow("whole minute") << pcp::WallClock(d, QTime(8, 0)) << pcp::WallClock(d, QTime(8, 0));
    }
    void arredonda()
    {
        QFETCH(QDateTime, fim);
        QFETCH(QDateTime, guardado);
        QCOMPARE(ArredondaFim(fim), guardado);
    }

    void fim_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<qint64>("horas");
        QTest::addColumn<QString>("fim");      // rounded; "" when the shifts run out
        QTest::addColumn<qint64>("faltam");
        QTest::newRow("within a day") << QStringLiteral("14 07:00") << qint64(80000) << QStringLiteral("14 16:00") << qint64(0);
        QTest::newRow("into the next day") << QStringLiteral("14 15:00") << qint64(80000) << QStringLiteral("15 14:00") << qint64(0);
        QTest::newRow("exactly a shift's end") << QStringLiteral("14 07:00") << qint64(40000) << QStringLiteral("14 11:00") << qint64(0);
        QTest::newRow("start in the lunch gap") << QStringLiteral("14 11:00") << qint64(10000) << QStringLiteral("14 13:00") << qint64(0);
        QTest::newRow("over the weekend") << QStringLiteral("18 16:00") << qint64(20000) << QStringLiteral("") << qint64(10000);
        QTest::newRow("17 h of 16 left") << QStringLiteral("17 09:00") << qint64(170000) << QStringLiteral("") << qint64(10000);
        QTest::newRow("16 h of 16 left") << QStringLiteral("17 09:00") << qint64(160000) << QStringLiteral("18 17:00") << qint64(0);
        QTest::newRow("zero hours end at the start") << QStringLiteral("14 11:00") << qint64(0) << QStringLiteral("14 11:00") << qint64(0);
        // 14.2857 h from Monday 07:00: 9 h Monday, 5.2857 h Tuesday = 07:00 + 4 h, then 1.2857 h after 12:00
        QTest::newRow("14.2857 h") << QStringLiteral("14 07:00") << qint64(142857) << QStringLiteral("15 13:17") << qint64(0);
    }
    void fim()
    {
        QFETCH(QString, inicio);
        QFETCH(qint64, horas);
        QFETCH(QString, fim);
        QFETCH(qint64, faltam);
        const FimCalculado r = CalculaFimPrevisao(semana(), at(inicio), horas);
        QCOMPARE(r.achou, !fim.isEmpty());
        if (r.achou) QCOMPARE(txt(ArredondaFim(r.fim)), fim.mid(fim.startsWith(QLatin1Char('0')) ? 1 : 0));
        QCOMPARE(r.faltam, faltam);
    }

    void faltaTurnos() { QCOMPARE(MensagemFaltaTurnos(10000), QStringLiteral("      1,00 horas não foram programadas por falta de turnos!")); }

    void turno_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<bool>("dentro");
        QTest::newRow("shift start") << QStringLiteral("14 07:00") << true;
        QTest::newRow("lunch") << QStringLiteral("14 11:30") << false;
        QTest::newRow("shift end") << QStringLiteral("14 11:00") << false;
        QTest::newRow("afternoon start") << QStringLiteral("14 12:00") << true;
        QTest::newRow("saturday") << QStringLiteral("19 08:00") << false;
    }
    void turno()
    {
        QFETCH(QString, inicio);
        QFETCH(bool, dentro);
        QCOMPARE(VerificaTurno(semana(), at(inicio)), dentro);
    }

    // The whole save: E is forecast 1 (1,000 pairs, opened with that balance); the other
    // forecasts of the rail are given as "seq|start|end|quantity|pairs per hour|F".
    void programa_data()
    {
        QTest::addColumn<bool>("externo");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<double>("qtdHora");
        QTest::addColumn<bool>("fixo");
        QTest::addColumn<QString>("outras");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("fimE");        // "" when refused
        QTest::addColumn<QStringList>("movidas");  // "seq start end"
        const QString semOutras;

        QTest::newRow("no start") << false << QString() << 1000.0 << 125.0 << false << semOutras
                                  << QStringList{QStringLiteral("Data Início inválida")} << QString() << QStringList{};
        QTest::newRow("zero quantity") << false << QStringLiteral("14 07:00") << 0.0 << 125.0 << false << semOutras
                                       << QStringList{QStringLiteral("Quantidade inválida")} << QString() << QStringList{};
        QTest::newRow("negative quantity") << false << QStringLiteral("14 07:00") << -5.0 << 125.0 << false << semOutras
                                           << QStringList{QStringLiteral("Quantidade inválida")} << QString() << QStringList{};
        QTest::newRow("above the balance") << false << QStringLiteral("14 07:00") << 1000.5 << 125.0 << false << semOutras
                                           << QStringList{QStringLiteral("Quantidade maior que o saldo!")} << QString() << QStringList{};
        QTest::newRow("lower quantity") << false << QStringLiteral("14 07:00") << 500.0 << 125.0 << false << semOutras
                                        << QStringList{} << QStringLiteral("14 11:00") << QStringList{};
        QTest::newRow("inside another") << false << QStringLiteral("14 09:00") << 1000.0 << 125.0 << false
                                        << QStringLiteral("2|14 08:00|14 10:00|100|50")
                                        << QStringList{QStringLiteral("Já existe uma previsão dentro deste período!")} << QString()
                                        << QStringList{};
        QTest::newRow("at another's end") << false << QStringLiteral("14 10:00") << 125.0 << 125.0 << false
                                          << QStringLiteral("2|14 08:00|14 10:00|100|50") << QStringList{} << QStringLiteral("14 11:00")
                                          << QStringList{};
        QTest::newRow("same start, not fixed: pushed") << false << QStringLiteral("14 07:00") << 250.0 << 125.0 << false
                                                       << QStringLiteral("2|14 07:00|14 09:00|100|50") << QStringList{}
                                                       << QStringLiteral("14 09:00") << QStringList{QStringLiteral("2 14 09:00 14 11:00")};
        QTest::newRow("same start, fixed: refused") << false << QStringLiteral("14 07:00") << 250.0 << 125.0 << false
                                                    << QStringLiteral("2|14 07:00|14 09:00|100|50|F")
                                                    << QStringList{QStringLiteral("Já existe uma previsão dentro deste período!")}
                                                    << QString() << QStringList{};
        QTest::newRow("lunch start") << false << QStringLiteral("14 11:30") << 1000.0 << 125.0 << false << semOutras
                                     << QStringList{QStringLiteral("A Data Início está fora dos turnos cadastrados!")} << QString()
                                     << QStringList{};
        QTest::newRow("not enough shifts") << false << QStringLiteral("17 09:00") << 170.0 << 10.0 << false << semOutras
                                           << QStringList{QStringLiteral("      1,00 horas não foram programadas por falta de turnos!")}
                                           << QString() << QStringList{};
        // A, B and C keep their order back to back from E's end, whatever their old starts
        QTest::newRow("chain") << false << QStringLiteral("14 07:00") << 1000.0 << 125.0 << false
                               << QStringLiteral("4|16 07:00|16 08:00|50|50; 2|14 08:00|14 09:00|100|100; 3|15 12:00|15 13:00|200|100")
                               << QStringList{} << QStringLiteral("14 16:00")
                               << QStringList{QStringLiteral("2 14 16:00 14 17:00"), QStringLiteral("3 14 17:00 15 09:00"),
                                              QStringLiteral("4 15 09:00 15 10:00")};
        QTest::newRow("earlier ones stay") << false << QStringLiteral("15 07:00") << 125.0 << 125.0 << false
                                           << QStringLiteral("2|14 07:00|14 08:00|125|125; 3|15 09:00|15 10:00|125|125")
                                           << QStringList{} << QStringLiteral("15 08:00") << QStringList{QStringLiteral("3 15 08:00 15 09:00")};
        QTest::newRow("fixed left alone, pushed over it") << false << QStringLiteral("14 07:00") << 250.0 << 125.0 << false
                                                          << QStringLiteral("2|14 09:30|14 13:00|100|100|F; 3|14 08:00|14 09:00|125|125")
                                                          << QStringList{} << QStringLiteral("14 09:00")
                                                          << QStringList{QStringLiteral("3 14 13:00 14 14:00")};
        QTest::newRow("fixed within E's span") << false << QStringLiteral("14 07:00") << 1000.0 << 125.0 << false
                                               << QStringLiteral("2|14 13:00|14 14:00|100|100|F")
                                               << QStringList{QStringLiteral("Existem previsões com tempo fixo depois desta!")} << QString()
                                               << QStringList{};
        // the push hops over F1 to 10:00 and looks only at fixed forecasts from there: F2 is still running
        QTest::newRow("fixed running at the pushed start") << false << QStringLiteral("14 07:00") << 187.5 << 125.0 << false
                                                           << QStringLiteral("2|14 09:00|14 10:00|100|100|F; 4|14 09:30|14 10:30|100|100|F; "
                                                                             "3|14 10:00|14 11:00|125|125")
                                                           << QStringList{} << QStringLiteral("14 08:30")
                                                           << QStringList{QStringLiteral("3 14 10:00 14 11:00")};
        QTest::newRow("zero pairs per hour ends at its start") << false << QStringLiteral("14 07:00") << 125.0 << 125.0 << false
                                                               << QStringLiteral("2|14 09:00|14 10:00|100|0") << QStringList{}
                                                               << QStringLiteral("14 08:00") << QStringList{QStringLiteral("2 14 08:00 14 08:00")};
        QTest::newRow("E ends at 11:00") << false << QStringLiteral("14 07:00") << 500.0 << 125.0 << false
                                         << QStringLiteral("2|14 12:00|14 13:00|125|125") << QStringList{} << QStringLiteral("14 11:00")
                                         << QStringList{QStringLiteral("2 14 11:00 14 13:00")};
        // a fixed forecast of no length where the pushed one starts must not stall the push
        QTest::newRow("zero-length fixed") << false << QStringLiteral("14 07:00") << 125.0 << 125.0 << false
                                           << QStringLiteral("2|14 08:00|14 08:00|10|0|F; 3|14 09:00|14 10:00|125|125")
                                           << QStringList{} << QStringLiteral("14 08:00") << QStringList{QStringLiteral("3 14 08:00 14 09:00")};
        // The second pushed forecast finds no shifts left: E is not saved and nothing moves.
        QTest::newRow("push that runs out of shifts saves nothing")
            << false << QStringLiteral("18 07:00") << 500.0 << 125.0 << false
            << QStringLiteral("2|18 12:00|18 13:00|250|125; 3|18 14:00|18 15:00|500|125")
            << QStringList{QStringLiteral("      1,00 horas não foram programadas por falta de turnos!\n"
                                          "A previsão do programa 5, talão 103, seq. 3 não cabe nos turnos cadastrados: nenhuma previsão foi gravada.")}
            << QString() << QStringList{};
        QTest::newRow("fixed E is no obstacle to the next") << false << QStringLiteral("14 07:00") << 125.0 << 125.0 << true
                                                            << QStringLiteral("2|14 09:00|14 10:00|125|125") << QStringList{}
                                                            << QStringLiteral("14 08:00") << QStringList{QStringLiteral("2 14 08:00 14 09:00")};
        // A forecast with postings keeps its place: the push goes round it as round a fixed one.
        QTest::newRow("in production, not moved") << false << QStringLiteral("14 07:00") << 250.0 << 125.0 << false
                                                  << QStringLiteral("2|14 09:30|14 10:30|100|100|P; 3|14 08:00|14 09:00|125|125")
                                                  << QStringList{} << QStringLiteral("14 09:00")
                                                  << QStringList{QStringLiteral("3 14 10:30 14 12:30")};
        QTest::newRow("produced, not moved") << false << QStringLiteral("14 07:00") << 125.0 << 125.0 << false
                                             << QStringLiteral("2|14 09:00|14 10:00|100|100|Z; 3|14 10:00|14 11:00|125|125")
                                             << QStringList{} << QStringLiteral("14 08:00")
                                             << QStringList{QStringLiteral("3 14 08:00 14 09:00")};
        QTest::newRow("produced in the pushed one's way") << false << QStringLiteral("14 07:00") << 125.0 << 125.0 << false
                                                          << QStringLiteral("2|14 08:30|14 09:30|100|100|Z; 3|14 08:00|14 09:00|125|125")
                                                          << QStringList{} << QStringLiteral("14 08:00")
                                                          << QStringList{QStringLiteral("3 14 09:30 14 10:30")};
        QTest::newRow("in production at the same start") << false << QStringLiteral("14 07:00") << 250.0 << 125.0 << false
                                                         << QStringLiteral("2|14 07:00|14 09:00|100|50|P")
                                                         << QStringList{QStringLiteral("Já existe uma previsão dentro deste período!")}
                                                         << QString() << QStringList{};
        QTest::newRow("in production within E's span") << false << QStringLiteral("14 07:00") << 1000.0 << 125.0 << false
                                                       << QStringLiteral("2|14 13:00|14 14:00|100|100|P")
                                                       << QStringList{QStringLiteral("Existem previsões com tempo fixo depois desta!")}
                                                       << QString() << QStringList{};
        QTest::newRow("external keeps the typed end") << true << QStringLiteral("14 07:00") << 1000.0 << 0.0 << false
                                                      << QStringLiteral("2|14 06:00|14 20:00|100|50; 3|14 08:00|14 09:00|100|50")
                                                      << QStringList{} << QStringLiteral("20 18:00") << QStringList{};
        QTest::newRow("external start still in a shift") << true << QStringLiteral("14 11:30") << 1000.0 << 0.0 << false << semOutras
                                                         << QStringList{QStringLiteral("A Data Início está fora dos turnos cadastrados!")}
                                                         << QString() << QStringList{};
    }
    void programa()
    {
        QFETCH(bool, externo);
        QFETCH(QString, inicio);
        QFETCH(double, quantidade);
        QFETCH(double, qtdHora);
        QFETCH(bool, fixo);
        QFETCH(QString, outras);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, fimE);
        QFETCH(QStringList, movidas);

        const Previsao aberta = prev(QStringLiteral("1|20 07:00|20 07:00|1000|0"));
        Digitado d;
        d.ini = at(inicio);
        d.fim = at(QStringLiteral("20 18:00"));
        d.quantidade = pcp::Currency::fromDouble(quantidade);
        d.qtdHora = qtdHora;
        d.fixo = fixo;
        const Proposta p = Programa(externo, semana(), aberta, pcp::Currency::fromInt(1000), d, prevs(outras));
        QCOMPARE(p.mensagens, mensagens);
        QCOMPARE(p.ok, !fimE.isEmpty());
        QStringList got;
        for (const Previsao& m : p.movidas) got << QStringLiteral("%1 %2 %3").arg(m.chave.seqPrev).arg(txt(m.ini), txt(m.fim));
        QCOMPARE(got, movidas);
        if (!p.ok) return;
        QCOMPARE(txt(p.editada.fim), fimE);
        QCOMPARE(p.editada.ini, d.ini);
        QCOMPARE(p.editada.qtdSaldo, pcp::Currency::fromDouble(quantidade));
        QCOMPARE(p.editada.fixo, externo || fixo);
        QCOMPARE(p.editada.chave, aberta.chave);
    }

    // Postings made by another user after the forecast was opened: it is no longer open, and
    // saving it would set its balance back to its quantity.
    void postadaDepoisDeAberta_data()
    {
        QTest::addColumn<QString>("aberta");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("part posted") << QStringLiteral("1|20 07:00|20 07:00|1000|0|P") << QStringLiteral("Item em produção!");
        QTest::newRow("all posted") << QStringLiteral("1|20 07:00|20 07:00|1000|0|Z") << QStringLiteral("Item já produzido!");
    }
    void postadaDepoisDeAberta()
    {
        QFETCH(QString, aberta);
        QFETCH(QString, mensagem);
        Digitado d;
        d.ini = at(QStringLiteral("14 07:00"));
        d.quantidade = pcp::Currency::fromInt(125);
        d.qtdHora = 125;
        const Proposta p = Programa(false, semana(), prev(aberta), pcp::Currency::fromInt(1000), d, prevs(QStringLiteral("2|14 09:00|14 10:00|100|100")));
        QVERIFY(!p.ok);
        QCOMPARE(p.mensagens, QStringList{mensagem});
        QVERIFY(p.movidas.isEmpty());
    }

    void semTurnos()
    {
        Digitado d;
        d.ini = at(QStringLiteral("14 07:00"));
        d.quantidade = pcp::Currency::fromInt(10);
        d.qtdHora = 10;
        const Proposta p = Programa(false, {}, prev(QStringLiteral("1|||10|0")), pcp::Currency::fromInt(10), d, {});
        QVERIFY(!p.ok);
        QCOMPARE(p.mensagens, (QStringList{QStringLiteral("Não há turnos cadastrados"),
                                           QStringLiteral("A Data Início está fora dos turnos cadastrados!")}));
    }
};

QTEST_GUILESS_MAIN(TstScheduler)
#include "tst_scheduler.moc"
