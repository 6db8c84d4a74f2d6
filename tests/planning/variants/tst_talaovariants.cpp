#include "planning/PlanningFixture.h"
#include "planning/TalaoPorItem.h"
#include "planning/TalaoVariants.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "support/TestDb.h"

using namespace pcp::planning;
using namespace pcp::db;
using pcptest::PlanningFixture;
using pcptest::TestDb;
using pcptest::rows;

namespace {

TalaoRunParams params(int talao, bool excluir = false)
{
    TalaoRunParams p;
    p.filial = 1;
    p.programaIni = p.programaFim = 5;
    p.paresTalao = 12;
    p.limitePerc = 0;
    p.talaoIni = talao;
    p.excluirExistentes = excluir;
    return p;
}

} // namespace

class TstTalaoVariants : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { pcptest::engineRows(); }

    void bolsasGroupsPerCustomer()
    {
        TestDb db(pcptest::globalEngine());
        PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 100, QString(), QStringLiteral("1"));   // no reference: known by its code
        f.header(1, 10, 7, 5, QStringLiteral("4455"));
        f.header(1, 11, 8, 5);
        f.order(1, 10, 7, 1, 100, 5, QStringLiteral(":5"));   // an item without size
        f.order(1, 11, 8, 1, 100, 5, QStringLiteral("36:5"));
        VarianteBolsas v;
        TalaoRun run(*db, &v);
        const RunResult r = run.run(params(1));
        QVERIFY2(r.ok, qPrintable(r.error));
        // two customers, two series; the purchase-order number where the order has one
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao, TAMANHO, Num_PdCp, Cod_Clifor FROM LOTE2PCP ORDER BY Num_Talao")),
                 (QStringList{QStringLiteral("1 U 4455 7"), QStringLiteral("2 36 11 8")}));
    }

    void bolsasKeepsOrReplaces()
    {
        TestDb db(pcptest::globalEngine());
        PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("1"));
        f.header(1, 10, 7, 5);
        f.order(1, 10, 7, 1, 100, 5, QStringLiteral("34:6"));
        // an old talão 1 with its forecast (moved by the scheduler) and a posting; an old talão 9
        db->exec(QStringLiteral("INSERT INTO LOTE2PCP (Filial, Num_Progr, Num_Talao, TAMANHO, Cod_Reduz, QUANTIDADE) VALUES (1, 5, 9, '40', 100, 2)"));
        db->exec(QStringLiteral("INSERT INTO PREVPRO2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Cod_Trilho, Quantidade, Qtd_Saldo, Ini_Prev) "
                                "VALUES (1, 5, 1, 100, 1, 9, 3, 3, ?), (1, 5, 9, 100, 1, 9, 2, 2, NULL)"),
                 {db->toStorage(FieldKind::DateTime, QDateTime(QDate(2026, 3, 1), QTime(8, 0)))});
        db->exec(QStringLiteral("INSERT INTO BXPRVPR2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Seq_Baixa, Qtd_Produz) VALUES (1, 5, 1, 100, 1, 1, 1)"));

        VarianteBolsas v;
        TalaoRun run(*db, &v);
        // box unticked: old talões stay, the forecast of the same key keeps its start
        QVERIFY(run.run(params(1)).ok);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM LOTE2PCP WHERE Num_Talao = 9")).toInt(), 1);
        QCOMPARE(rows(*db, QStringLiteral("SELECT Cod_Trilho, Quantidade, Qtd_Saldo FROM PREVPRO2 WHERE Num_Talao = 1")),
                 QStringList{QStringLiteral("1 6 6")});
        Query ini(*db, QStringLiteral("SELECT Ini_Prev FROM PREVPRO2 WHERE Num_Talao = 1"));
        ini.Open();
        QCOMPARE(ini.Fields(0).AsDateTime(), QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM BXPRVPR2")).toInt(), 1);

        // box ticked: the range's talões go; the talão written again loses its old forecast and
        // posting; talão 9's forecast stays
        QVERIFY(run.run(params(1, true)).ok);
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao FROM LOTE2PCP")), QStringList{QStringLiteral("1")});
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM BXPRVPR2")).toInt(), 0);
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao FROM PREVPRO2 ORDER BY Num_Talao")),
                 (QStringList{QStringLiteral("1"), QStringLiteral("9")}));
        Query ini2(*db, QStringLiteral("SELECT Ini_Prev FROM PREVPRO2 WHERE Num_Talao = 1"));
        ini2.Open();
        QCOMPARE(ini2.Fields(0).AsDateTime(), QDateTime(QDate(2026, 12, 20), QTime(7, 0)));
    }

    // Without the deletion box the generators that keep old talões (bags, 225/409 and the soles
    // of 185) edit the forecasts of the talões they write where they exist. One held by another
    // user stops the run before anything is written; one the run does not write holds nothing up.
    void heldForecastStopsTheRun_data()
    {
        QTest::addColumn<QString>("gerador");
        QTest::addColumn<int>("retido");   // talão of the forecast another user holds
        QTest::addColumn<bool>("para");
        for (const char* g : {"bolsas", "velstrandor", "solados"}) {
            const QString nome = QLatin1String(g);
            QTest::newRow(qPrintable(nome + QStringLiteral(", its forecast held"))) << nome << 1 << true;
            QTest::newRow(qPrintable(nome + QStringLiteral(", another forecast held"))) << nome << 9 << false;
        }
    }
    void heldForecastStopsTheRun()
    {
        QFETCH(QString, gerador);
        QFETCH(int, retido);
        QFETCH(bool, para);
        TestDb db(pcptest::globalEngine());
        PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("4"));
        f.header(1, 10, 7, 5);
        f.order(1, 10, 7, 1, 100, 5, QStringLiteral("34:6"));
        db->exec(QStringLiteral("INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO, ParesTalao) VALUES (1, 100, '34', 12)"));
        // forecasts left by earlier runs whose talões are gone
        db->exec(QStringLiteral("INSERT INTO PREVPRO2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Cod_Trilho, Quantidade, Qtd_Saldo) "
                                "VALUES (1, 5, 1, 100, 1, 9, 3, 3), (1, 5, 9, 100, 1, 9, 2, 2)"));

        auto other = db.another();
        for (const auto& t : pcp::data::talaoTables()) other->declare(t);
        Table prev(*other, QStringLiteral("PREVPRO2"));
        prev.Open();
        QVERIFY(prev.FindKey({1, 5, retido, 100, 1}));
        prev.Edit();

        VarianteBolsas bolsas;
        VarianteVelstrandor velstrandor;
        auto gera = [&] {
            if (gerador == QLatin1String("solados")) {
                TalaoRunPorItem run(*db, TalaoRunPorItem::Modo::ParesDoTamanho);
                return run.run(params(1));
            }
            TalaoRun run(*db, gerador == QLatin1String("bolsas") ? static_cast<const TalaoVariant*>(&bolsas) : &velstrandor);
            return run.run(params(1));
        };
        const QStringList before = pcptest::snapshot(*db);
        RunResult r = gera();
        if (para) {
            QVERIFY(!r.ok);
            QCOMPARE(r.error, RecordLocked().message());
            QCOMPARE(pcptest::snapshot(*db), before);
            prev.Cancel();
            r = gera();
        }
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao, Cod_Trilho, Quantidade, Qtd_Saldo FROM PREVPRO2 ORDER BY Num_Talao")),
                 (QStringList{QStringLiteral("1 4 6 6"), QStringLiteral("9 9 2 2")}));
        if (!para) prev.Cancel();
    }

    void brinorGroupsPerPurchaseOrder()
    {
        TestDb db(pcptest::globalEngine());
        PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("COURO"));
        f.header(1, 10, 7, 5, QStringLiteral("900"));
        f.header(1, 11, 8, 5, QStringLiteral("900"));
        f.header(1, 12, 8, 5);
        f.order(1, 10, 7, 1, 100, 5, QStringLiteral("34:6"));
        f.order(1, 11, 8, 1, 100, 5, QStringLiteral("35:6"));
        f.order(1, 12, 8, 1, 100, 5, QStringLiteral("36:6"));
        VarianteBrinor v;
        TalaoRun run(*db, &v);
        QVERIFY(run.run(params(1)).ok);
        // orders 10 and 11 share purchase order 900: one talão of 12; order 12 its own
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao, TAMANHO, Num_PdCp FROM LOTE2PCP ORDER BY Num_Talao, TAMANHO")),
                 (QStringList{QStringLiteral("1 36 12"), QStringLiteral("2 34 900"), QStringLiteral("2 35 900")}));
    }

    void velstrandorSeriesPerLine()
    {
        TestDb db(pcptest::globalEngine());
        PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("1"));
        f.header(1, 10, 7, 5, QStringLiteral("900"));
        f.order(1, 10, 7, 1, 100, 5, QStringLiteral("34:6"));
        f.order(1, 10, 7, 2, 100, 5, QStringLiteral("35:6"));
        VarianteVelstrandor v;
        TalaoRun run(*db, &v);
        QVERIFY(run.run(params(1)).ok);
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao, TAMANHO, Num_PdCp, Sequencia FROM LOTE2PCP ORDER BY Num_Talao")),
                 (QStringList{QStringLiteral("1 34 10 1"), QStringLiteral("2 35 10 2")}));
    }

    void pelquinCutsEveryOrderLine()
    {
        TestDb db(pcptest::globalEngine());
        PlanningFixture f(*db);
        f.branch(1, 40);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("1/2"));
        db->exec(QStringLiteral("INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA, Trilhos) VALUES (1, 100, '01', '5')"));
        f.order(1, 10, 7, 1, 100, 5, QStringLiteral("35:10 36:14 37:6"));
        f.order(1, 10, 7, 2, 100, 5, QStringLiteral("35:4"));
        db->exec(QStringLiteral("UPDATE PDCPI SET COMPLFICHA = '01' WHERE Sequencia = 2"));
        f.order(1, 11, 7, 1, 777, 5, QStringLiteral("40:3"));   // a product missing from the register keeps its code
        VariantePelquin v;
        TalaoRun run(*db, &v);
        TalaoRunParams p = params(41);
        const RunResult r = run.run(p);
        QVERIFY2(r.ok, qPrintable(r.error));
        // 30 pairs at 12: 2.5 gives 3 talões of 11, 10 and 9; then one talão per other line
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao, SUM(QUANTIDADE), MIN(Sequencia), MIN(Cod_Reduz) FROM LOTE2PCP "
                                          "GROUP BY Num_Talao ORDER BY Num_Talao")),
                 (QStringList{QStringLiteral("41 11 1 100"), QStringLiteral("42 10 1 100"), QStringLiteral("43 9 1 100"),
                              QStringLiteral("44 4 2 100"), QStringLiteral("45 3 1 777")}));
        QCOMPARE(rows(*db, QStringLiteral("SELECT QUANTIDADE FROM LOTE2PCP WHERE TAMANHO = '36' ORDER BY Num_Talao")),
                 (QStringList{QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("4")}));
        // the rails of the sheet the line's complement names
        QCOMPARE(rows(*db, QStringLiteral("SELECT Cod_Trilho FROM PREVPRO2 WHERE Num_Talao = 44")), QStringList{QStringLiteral("5")});
        QCOMPARE(rows(*db, QStringLiteral("SELECT Cod_Trilho FROM PREVPRO2 WHERE Num_Talao = 41 ORDER BY Seq_Prev")),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(db->scalar(QStringLiteral("SELECT NumLotePcp FROM FILIAL")).toInt(), 45);
    }

    // The rows of a line may come from the engine in any order: the talões take the programme,
    // the customer and the delivery of the line's last item in key order.
    void pelquinLineAcrossProgrammes()
    {
        TestDb db(pcptest::globalEngine());
        PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("1"));
        // stored last item first, each in a programme of its own
        const struct { int item; int programa; const char* tamanho; QDate entrega; } itens[] = {
            {2, 5, "36", QDate(2027, 3, 1)}, {1, 6, "35", QDate(2027, 2, 1)}};
        for (const auto& i : itens)
            db->exec(QStringLiteral("INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, Sequencia, TAMANHO, "
                                    "QUANTIDADE, DT_ENTITEM, Num_Progr) VALUES (1, '0', 10, 7, ?, 100, 1, ?, 6, ?, ?)"),
                     {i.item, QString::fromLatin1(i.tamanho), db->toStorage(FieldKind::Date, i.entrega), i.programa});
        VariantePelquin v;
        TalaoRun run(*db, &v);
        TalaoRunParams p = params(1);
        p.programaIni = 5;
        p.programaFim = 6;
        const RunResult r = run.run(p);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao, Num_Progr, TAMANHO, Num_Item FROM LOTE2PCP ORDER BY Num_Talao, TAMANHO")),
                 (QStringList{QStringLiteral("1 5 35 1"), QStringLiteral("1 5 36 2")}));
        Query prev(*db, QStringLiteral("SELECT Num_Progr, Ini_Prev FROM PREVPRO2"));
        prev.Open();
        QCOMPARE(prev.Fields(0).AsInteger(), 5);
        QCOMPARE(prev.Fields(1).AsDateTime(), QDateTime(QDate(2027, 3, 1), QTime(7, 0)));
    }

    // Of two orders whose purchase-order numbers are no numbers, the run names the first order,
    // whichever programme it is in.
    void firstBadPurchaseOrderNamed()
    {
        TestDb db(pcptest::globalEngine());
        PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("1"));
        f.header(1, 11, 7, 5, QStringLiteral("OC-11"));
        f.header(1, 10, 7, 6, QStringLiteral("OC-10"));
        f.order(1, 11, 7, 1, 100, 5, QStringLiteral("34:6"));
        f.order(1, 10, 7, 1, 100, 6, QStringLiteral("34:6"));
        VarianteBrinor v;
        TalaoRun run(*db, &v);
        TalaoRunParams p = params(1);
        p.programaIni = 5;
        p.programaFim = 6;
        const RunResult r = run.run(p);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("'OC-10' não é um valor inteiro válido"));
    }

    void badPurchaseOrderRefusedBeforeDeleting()
    {
        TestDb db(pcptest::globalEngine());
        PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("1"));
        f.header(1, 10, 7, 5, QStringLiteral("OC-9"));
        f.order(1, 10, 7, 1, 100, 5, QStringLiteral("34:6"));
        db->exec(QStringLiteral("INSERT INTO LOTE2PCP (Filial, Num_Progr, Num_Talao, TAMANHO, QUANTIDADE) VALUES (1, 5, 9, '33', 1)"));
        const QStringList before = pcptest::snapshot(*db);
        VarianteBrinor v;
        TalaoRun run(*db, &v);
        const RunResult r = run.run(params(1));
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("'OC-9' não é um valor inteiro válido"));
        QCOMPARE(pcptest::snapshot(*db), before);
    }
};

QTEST_GUILESS_MAIN(TstTalaoVariants)
#include "tst_talaovariants.moc"
