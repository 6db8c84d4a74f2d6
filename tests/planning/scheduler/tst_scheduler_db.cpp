// The scheduler's save against a database: one rail, the week of 14 December 2026 with shifts
// 07:00-11:00 and 12:00-17:00, forecasts of programme 5.
#include "planning/Calendario.h"
#include "planning/PlanningFixture.h"
#include "planning/ProgramadorBanco.h"
#include "platform/db/Query.h"
#include "support/TestDb.h"

using namespace pcp::planning;
using namespace pcp::db;
using pcptest::TestDb;

namespace {

QDateTime at(int dia, int h, int m = 0) { return QDateTime(QDate(2026, 12, dia), QTime(h, m)); }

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
    linhas << LinhaCalendario{2, 3, QDate(2026, 12, 14), 1, at(14, 0), at(14, 23)};   // another branch's rail 3
    QVERIFY(GravaLote(db, linhas).ok);
}

void previsao(Database& db, int talao, const QDateTime& ini, const QDateTime& fim, double qtd, double qh, bool fixo = false,
              int filial = 1, double saldo = -1)
{
    db.exec(QStringLiteral("INSERT INTO PREVPRO2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Cod_Trilho, Quantidade, Qtd_Saldo, "
                           "Qtd_Hora, Ini_Prev, Fim_Prev, Tempo_Fixo) VALUES (?, 5, ?, 100, 1, 3, ?, ?, ?, ?, ?, ?)"),
            {filial, talao, qtd, saldo < 0 ? qtd : saldo, qh, db.toStorage(FieldKind::DateTime, ini), db.toStorage(FieldKind::DateTime, fim),
             db.toStorage(FieldKind::Boolean, fixo)});
}

ChavePrevisao chave(int talao, int filial = 1) { return {filial, 5, talao, 100, 1}; }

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

Digitado digitado(const QDateTime& ini, double qtd, double qh, bool fixo = false)
{
    Digitado d;
    d.ini = ini;
    d.quantidade = qtd;
    d.qtdHora = qh;
    d.fixo = fixo;
    return d;
}

} // namespace

class TstSchedulerDb : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gravaEmpurra_data() { pcptest::engineRows(); }
    void gravaEmpurra()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        prepara(*db);
        previsao(*db, 1, at(20, 7), at(20, 7), 1000, 0);
        previsao(*db, 2, at(14, 9), at(14, 10), 250, 125);
        previsao(*db, 3, at(14, 13), at(14, 14), 100, 100, true);    // fixed: the push hops over it
        previsao(*db, 4, at(15, 7), at(15, 8), 125, 125);
        previsao(*db, 2, at(14, 7), at(14, 8), 50, 50, false, 2);    // another branch: untouched
        const Gravacao g = GravaPrevisao(*db, false, 3, chave(1), 1000, digitado(at(14, 7), 500, 125));
        QVERIFY2(g.ok, qPrintable(g.mensagens.join(QLatin1Char('\n'))));
        QVERIFY(g.mensagens.isEmpty());
        QCOMPARE(previsoes(*db), (QStringList{
            QStringLiteral("1/1 14 07:00-14 11:00 500/500 125 -"),
            QStringLiteral("1/2 14 14:00-14 16:00 250/250 125 -"),    // from 11:00 it would run into the fixed one at 13:00
            QStringLiteral("1/3 14 13:00-14 14:00 100/100 100 F"),
            QStringLiteral("1/4 14 16:00-14 17:00 125/125 125 -"),
            QStringLiteral("2/2 14 07:00-14 08:00 50/50 50 -")}));
    }

    // A later forecast in production is not moved: its times, balance and postings stay; the
    // push goes round it.
    void emProducaoFica_data() { pcptest::engineRows(); }
    void emProducaoFica()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        prepara(*db);
        previsao(*db, 1, at(20, 7), at(20, 7), 1000, 0);
        previsao(*db, 2, at(14, 10), at(14, 11), 100, 100, false, 1, 50);
        previsao(*db, 3, at(14, 12), at(14, 14), 250, 125);
        db->exec(QStringLiteral("INSERT INTO BXPRVPR2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Seq_Baixa, Qtd_Produz, Ini_Prod, "
                                "Fim_Prod, Cod_Trilho, Cod_Deposi) VALUES (1, 5, 2, 100, 1, 1, 50, ?, ?, 3, 1)"),
                 {db->toStorage(FieldKind::DateTime, at(14, 10)), db->toStorage(FieldKind::DateTime, at(14, 10, 30))});
        const QString baixas = pcptest::snapshot(*db).filter(QStringLiteral("BXPRVPR2")).join(QLatin1Char('\n'));
        const Gravacao g = GravaPrevisao(*db, false, 3, chave(1), 1000, digitado(at(14, 7), 250, 125));
        QVERIFY2(g.ok, qPrintable(g.mensagens.join(QLatin1Char('\n'))));
        QCOMPARE(previsoes(*db), (QStringList{
            QStringLiteral("1/1 14 07:00-14 09:00 250/250 125 -"),
            QStringLiteral("1/2 14 10:00-14 11:00 100/50 100 -"),
            QStringLiteral("1/3 14 11:00-14 14:00 250/250 125 -")}));   // from 09:00 it would run into talão 2
        QCOMPARE(pcptest::snapshot(*db).filter(QStringLiteral("BXPRVPR2")).join(QLatin1Char('\n')), baixas);
    }

    void recusas_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("mensagem");
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e + QStringLiteral(" overlap"))) << e << 0 << QStringLiteral("Já existe uma previsão dentro deste período!");
            QTest::newRow(qPrintable(e + QStringLiteral(" out of shift"))) << e << 1 << QStringLiteral("A Data Início está fora dos turnos cadastrados!");
            QTest::newRow(qPrintable(e + QStringLiteral(" held"))) << e << 2 << QStringLiteral("Record locked by another user.");
            QTest::newRow(qPrintable(e + QStringLiteral(" held itself"))) << e << 3 << QStringLiteral("Record locked by another user.");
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
        auto outro = db.another();
        if (caso == 2) outro->lockRecord(QStringLiteral("PREVPRO2"), ChaveBloqueio(chave(3)));   // a forecast the push would move
        if (caso == 3) outro->lockRecord(QStringLiteral("PREVPRO2"), ChaveBloqueio(chave(1)));
        if (caso == 4) outro->exec(QStringLiteral("UPDATE PREVPRO2 SET Qtd_Saldo = 600 WHERE Filial = 1 AND Num_Talao = 1"));
        const QStringList antes = pcptest::snapshot(*db);
        const QDateTime ini = caso == 0 ? at(14, 9) : caso == 1 ? at(14, 11, 30) : at(14, 10);
        const Gravacao g = GravaPrevisao(*db, false, 3, chave(1), 1000, digitado(ini, 1000, 125));
        QVERIFY(!g.ok);
        QCOMPARE(g.mensagens, QStringList{mensagem});
        QCOMPARE(pcptest::snapshot(*db), antes);
        QVERIFY(!db->inTransaction());
    }

    void externo_data() { pcptest::engineRows(); }
    void externo()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        prepara(*db);
        previsao(*db, 1, at(20, 7), at(20, 7), 1000, 0);
        previsao(*db, 2, at(14, 8), at(14, 10), 250, 125);
        Digitado d = digitado(at(14, 9), 800, 40);
        d.fim = at(16, 15);
        const Gravacao g = GravaPrevisao(*db, true, 3, chave(1), 1000, d);
        QVERIFY2(g.ok, qPrintable(g.mensagens.join(QLatin1Char('\n'))));
        QCOMPARE(previsoes(*db), (QStringList{QStringLiteral("1/1 14 09:00-16 15:00 800/800 40 F"),
                                              QStringLiteral("1/2 14 08:00-14 10:00 250/250 125 -")}));
    }

    // The push that runs out of shifts keeps what it placed and says how many hours were left.
    void empurraSemTurnos_data() { pcptest::engineRows(); }
    void empurraSemTurnos()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        prepara(*db);
        previsao(*db, 1, at(20, 7), at(20, 7), 1000, 0);
        previsao(*db, 2, at(18, 12), at(18, 13), 250, 125);
        previsao(*db, 3, at(18, 14), at(18, 15), 500, 125);
        const Gravacao g = GravaPrevisao(*db, false, 3, chave(1), 1000, digitado(at(18, 7), 500, 125));
        QVERIFY(g.ok);
        QCOMPARE(g.mensagens, QStringList{QStringLiteral("      1,00 horas não foram programadas por falta de turnos!")});
        QCOMPARE(previsoes(*db), (QStringList{QStringLiteral("1/1 18 07:00-18 11:00 500/500 125 -"),
                                              QStringLiteral("1/2 18 11:00-18 14:00 250/250 125 -"),
                                              QStringLiteral("1/3 18 14:00-18 15:00 500/500 125 -")}));
    }
};

QTEST_GUILESS_MAIN(TstSchedulerDb)
#include "tst_scheduler_db.moc"
