// Batches of shifts: 14 December 2026 is a Monday.
#include "planning/Calendario.h"
#include "platform/db/Query.h"
#include "platform/text/Dates.h"
#include "support/TestDb.h"
#include "support/ZonaHoraria.h"

using namespace pcp::planning;
using namespace pcp::db;

namespace {

LoteCalendario lote(const QList<int>& trilhos, const QString& ini = QStringLiteral("14/12/2026"),
                    const QString& fim = QStringLiteral("20/12/2026"))
{
    LoteCalendario l;
    l.filial = 1;
    l.trilhos = trilhos;
    l.turno = QStringLiteral("1");
    l.dataInicial = ini;
    l.dataFinal = fim;
    l.horaInicial = QStringLiteral("07:00");
    l.qtdHoras = QStringLiteral("08:30");
    return l;
}

QStringList linhas(Database& db)
{
    QStringList out;
    Query q(db, QStringLiteral("SELECT Filial, Trilho, Data, Turno, Hora_Ini, Hora_Fim FROM CALENDAR ORDER BY Filial, Trilho, Data, Turno"));
    q.Open();
    for (; !q.Eof(); q.Next())
        out << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(q.Fields(0).AsString(), q.Fields(1).AsString(),
                                                      q.Fields(2).AsDate().toString(QStringLiteral("dd/MM")), q.Fields(3).AsString(),
                                                      q.Fields(4).AsDateTime().toString(QStringLiteral("dd/MM HH:mm")),
                                                      q.Fields(5).AsDateTime().toString(QStringLiteral("dd/MM HH:mm")));
    return out;
}

} // namespace

class TstCalendar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void plano_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("linhas");
        QTest::newRow("weekdays only") << 0 << QString() << 5;
        QTest::newRow("whole week, two rails") << 1 << QString() << 14;
        QTest::newRow("saturday only") << 2 << QString() << 6;
        QTest::newRow("one day") << 3 << QString() << 1;
        QTest::newRow("no rail") << 4 << QStringLiteral("Nenhum trilho selecionado") << 0;
        QTest::newRow("no shift") << 5 << QStringLiteral("O turno deve ser informado") << 0;
        QTest::newRow("end before start") << 6 << QStringLiteral("Data final é menor que a inicial") << 0;
        QTest::newRow("24 hours") << 7 << QStringLiteral("'24:00' não é uma hora válida") << 0;
        QTest::newRow("shift not a number") << 8 << QStringLiteral("'A' não é um valor inteiro válido") << 0;
        QTest::newRow("empty date") << 9 << QStringLiteral("'  /  /    ' não é uma data válida") << 0;
    }
    // Every check runs before anything would be written.
    void plano()
    {
        QFETCH(int, caso);
        QFETCH(QString, mensagem);
        QFETCH(int, linhas);
        LoteCalendario l = lote({3});
        switch (caso) {
        case 1: l.trilhos = {3, 4}; l.sabado = l.domingo = true; break;
        case 2: l.sabado = true; break;
        case 3: l.dataFinal = l.dataInicial; break;
        case 4: l.trilhos.clear(); break;
        case 5: l.turno = QStringLiteral(" "); break;
        case 6: l.dataFinal = QStringLiteral("13/12/2026"); break;
        case 7: l.qtdHoras = QStringLiteral("24:00"); break;
        case 8: l.turno = QStringLiteral("A"); break;
        case 9: l.dataFinal = QStringLiteral("  /  /    "); break;
        default: break;
        }
        const PlanoCalendario p = PlanejaLote(l);
        QCOMPARE(p.mensagem, mensagem);
        QCOMPARE(p.ok, mensagem.isEmpty());
        QCOMPARE(p.linhas.size(), linhas);
        if (caso == 0) {
            QCOMPARE(p.linhas.first().horaIni, pcp::WallClock(QDate(2026, 12, 14), QTime(7, 0)));
            QCOMPARE(p.linhas.first().horaFim, pcp::WallClock(QDate(2026, 12, 14), QTime(15, 30)));
            QCOMPARE(p.linhas.last().data, QDate(2026, 12, 18));
        }
        if (caso == 1) QCOMPARE(p.linhas[7].trilho, 4);
    }

    void passaMeiaNoite()
    {
        LoteCalendario l = lote({3}, QStringLiteral("10/03/2026"), QStringLiteral("10/03/2026"));
        l.horaInicial = QStringLiteral("22:00");
        l.qtdHoras = QStringLiteral("08:00");
        const PlanoCalendario p = PlanejaLote(l);
        QCOMPARE(p.linhas.size(), 1);
        QCOMPARE(p.linhas[0].data, QDate(2026, 3, 10));
        QCOMPARE(p.linhas[0].horaIni, pcp::WallClock(QDate(2026, 3, 10), QTime(22, 0)));
        QCOMPARE(p.linhas[0].horaFim, pcp::WallClock(QDate(2026, 3, 11), QTime(6, 0)));
    }

    // Shift times are wall-clock times: a shift over the night the clocks go forward keeps its
    // typed length, and one that starts or ends in the skipped hour is stored as typed.
    void horarioDeVerao_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QByteArray>("zona");
        QTest::addColumn<QStringList>("lote");       // first day, last day, start, length
        QTest::addColumn<QStringList>("esperado");
        for (const QString& e : pcptest::engines()) {
            auto row = [&](const char* nome) -> QTestData& { return QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(nome))) << e; };
            row("Berlin, a night shift over the skipped hour")
                << QByteArray("Europe/Berlin") << QStringList{"28/03/2026", "29/03/2026", "22:00", "08:00"}
                << QStringList{"1 3 28/03 1 28/03 22:00 29/03 06:00", "1 3 29/03 1 29/03 22:00 30/03 06:00"};
            row("Berlin, a shift from the skipped hour")
                << QByteArray("Europe/Berlin") << QStringList{"29/03/2026", "29/03/2026", "02:30", "08:00"}
                << QStringList{"1 3 29/03 1 29/03 02:30 29/03 10:30"};
            row("Sao Paulo, shifts from midnight over the skipped one")
                << QByteArray("America/Sao_Paulo") << QStringList{"03/11/2018", "05/11/2018", "00:00", "06:00"}
                << QStringList{"1 3 03/11 1 03/11 00:00 03/11 06:00", "1 3 04/11 1 04/11 00:00 04/11 06:00",
                               "1 3 05/11 1 05/11 00:00 05/11 06:00"};
            row("Sao Paulo, a night shift into the skipped midnight")
                << QByteArray("America/Sao_Paulo") << QStringList{"03/11/2018", "03/11/2018", "20:00", "04:00"}
                << QStringList{"1 3 03/11 1 03/11 20:00 04/11 00:00"};
        }
    }
    void horarioDeVerao()
    {
        QFETCH(QString, engine);
        QFETCH(QByteArray, zona);
        QFETCH(QStringList, lote);
        QFETCH(QStringList, esperado);
        pcptest::ZonaHoraria z(zona);
        pcptest::TestDb db(engine);
        db->ensureTable(CALENDAR());
        LoteCalendario l = ::lote({3}, lote[0], lote[1]);
        l.horaInicial = lote[2];
        l.qtdHoras = lote[3];
        l.sabado = l.domingo = true;
        const PlanoCalendario p = PlanejaLote(l);
        QVERIFY(p.ok);
        const GravacaoCalendario g = GravaLote(*db, p.linhas);
        QVERIFY(g.ok);
        QCOMPARE(linhas(*db), esperado);
    }

    void gravaDuasVezes_data() { pcptest::engineRows(); }
    void gravaDuasVezes()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        db->ensureTable(CALENDAR());
        const PlanoCalendario p = PlanejaLote(lote({3}, QStringLiteral("14/12/2026"), QStringLiteral("15/12/2026")));
        GravacaoCalendario g = GravaLote(*db, p.linhas);
        QVERIFY(g.ok);
        QCOMPARE(g.gravadas, 2);
        QVERIFY(g.duplicadas.isEmpty());
        QCOMPARE(linhas(*db), (QStringList{QStringLiteral("1 3 14/12 1 14/12 07:00 14/12 15:30"),
                                           QStringLiteral("1 3 15/12 1 15/12 07:00 15/12 15:30")}));
        // the same batch again, over a wider range: the existing days are reported and kept
        db->exec(QStringLiteral("UPDATE CALENDAR SET Hora_Fim = Hora_Ini"));
        const QStringList antes = linhas(*db);
        g = GravaLote(*db, PlanejaLote(lote({3}, QStringLiteral("14/12/2026"), QStringLiteral("16/12/2026"))).linhas);
        QVERIFY(g.ok);
        QCOMPARE(g.gravadas, 1);
        QCOMPARE(g.duplicadas, (QStringList{QStringLiteral("Trilho 3, 14/12/2026, turno 1"), QStringLiteral("Trilho 3, 15/12/2026, turno 1")}));
        QCOMPARE(linhas(*db).mid(0, 2), antes);
        QCOMPARE(linhas(*db).size(), 3);
    }

    // A row repeated inside one batch is skipped like an existing one; a failing write is reported.
    void repetidaEFalha_data() { pcptest::engineRows(); }
    void repetidaEFalha()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        db->ensureTable(CALENDAR());
        QList<LinhaCalendario> ls = PlanejaLote(lote({3})).linhas;
        ls.insert(2, ls[1]);
        GravacaoCalendario g = GravaLote(*db, ls);
        QVERIFY(g.ok);
        QCOMPARE(g.gravadas, 5);
        QCOMPARE(g.duplicadas, QStringList{QStringLiteral("Trilho 3, 15/12/2026, turno 1")});
        db->exec(QStringLiteral("DROP TABLE CALENDAR"));
        g = GravaLote(*db, ls);
        QVERIFY(!g.ok);
        QVERIFY(!g.erro.isEmpty());
        QVERIFY(!db->inTransaction());
    }
};

QTEST_GUILESS_MAIN(TstCalendar)
#include "tst_calendar.moc"
