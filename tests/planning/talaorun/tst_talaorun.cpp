/*
 * Checks how the generators turn the order items of a programme range into talões, forecasts and
 * the branch's talão counter, and what a refused run leaves behind. A test fills a fresh database
 * through the fixture, runs a generator and compares the stored rows or, after a refusal, a
 * snapshot taken before the run. The cases cover the grouped run with and without a variant, the
 * run by item in two modes, and a generator with a fixed proposal that tests the writing apart
 * from the cutting. Many tests take the engine from their data rows and expect the same of SQLite
 * and PostgreSQL.
 */
#include "planning/PlanningFixture.h"
#include "planning/TalaoPorItem.h"
#include "planning/TalaoRun.h"
#include "planning/TalaoVariants.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "support/Estatisticas.h"
#include "support/TestDb.h"
#include <QProcess>
#include <limits>

using namespace pcp::planning;
using namespace pcp::db;
using pcptest::PlanningFixture;
using pcptest::TestDb;
using pcptest::rows;

namespace {

// P is the pairs per talão and L the percentage limit. What is not passed keeps the default of
// TalaoRunParams, among it excluirExistentes, which the tests of the deletion request set
// themselves.
TalaoRunParams params(int ini, int fim, int P, int L, int talao, int filial = 1)
{
    TalaoRunParams p;
    p.filial = filial;
    p.programaIni = ini;
    p.programaFim = fim;
    p.paresTalao = P;
    p.limitePerc = L;
    p.talaoIni = talao;
    return p;
}

// Reads a single number, be it a COUNT or a column such as NumLotePcp.
int count(Database& db, const QString& sql) { return db.scalar(sql).toInt(); }

// Order 500 of product 100 (rail 4) in programme 5: one item of size 34 with `pares` in both its
// quantities; the size cut by `porTalao` pairs per talão.
void umItem(Database& db, double pares, double porTalao)
{
    PlanningFixture f(db);
    f.branch(1, 10);
    f.product(1, 100, QStringLiteral("R"), QStringLiteral("4"));
    f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:1"));
    // The fixture takes the sizes as text, so the item is entered with one pair and the bound
    // double replaces it, which allows fractions, huge values and NaN. There is no WHERE because
    // the database holds this item alone.
    db.exec(QStringLiteral("UPDATE PDCPI SET QUANTIDADE = ?, QUANTID2 = ?"), {pares, pares});
    // ParesTalao is 0, so the size cut has only QuantPorTalao to go by.
    db.exec(QStringLiteral("INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO, ParesTalao, QuantPorTalao) VALUES (1, 100, '34', 0, ?)"),
            {porTalao});
}

// The generator "agrupado" (by the size grid), "75" (the second quantity, rail 4 typed) or "185"
// (the pairs per talão of the size) over programme 5.
RunResult gera(Database& db, const QString& gerador, int P, int talaoIni)
{
    if (gerador == QLatin1String("agrupado")) {
        TalaoRun run(db);
        return run.run(params(5, 5, P, 0, talaoIni));
    }
    const bool porQuantidade = gerador == QLatin1String("75");
    // Mode 75 gets its rail as typed text. For 185 the cut comes from the size, which is why the
    // rows of beyondWhatARunHolds can pass a P of 0 with it.
    TalaoRunPorItem run(db, porQuantidade ? TalaoRunPorItem::Modo::QuantidadePorTalao : TalaoRunPorItem::Modo::ParesDoTamanho);
    if (porQuantidade) run.setTrilhos(QStringLiteral("4"));
    return run.run(params(5, 5, P, 0, talaoIni));
}

// A cut that proposes two talões of order item 1 (programme 5): the first with a forecast on
// rail 4, the second without forecasts; only item 1 is marked.
class CorteFixo : public CorteTaloes {
public:
    // The rule comes in through the constructor, so one proposal can be written under either
    // deletion rule.
    explicit CorteFixo(Exclusao regra) : regra_(regra) {}
    // An empty text means no objection. It lets writesAProposal pass 0 pairs per talão, which the
    // grouped run refuses.
    QString validate(const TalaoRunParams&) const override { return {}; }
    Exclusao exclusao() const override { return regra_; }
    QString propoe(Database&, const TalaoRunParams&, PropostaTaloes& out) const override
    {
        // Both talões point to the same item of order 500: 6 and 4 of its 10 pairs. The first
        // carries customer 77, rail 4 and a date for its forecast; the second has std::nullopt in
        // that place and the text 2/2, which ends up in Seq_Talao.
        const OrderItemRef item{77, 500, 1, 1};
        TalaoProposto com{5, 100, {LinhaTalao{QStringLiteral("34"), item, 6, {}}}, PrevisoesTalao{77, {4}, pcp::Currency::fromInt(6), QDate(2027, 1, 15)}};
        TalaoProposto sem{5, 100, {LinhaTalao{QStringLiteral("34"), item, 4, QStringLiteral("2/2")}}, std::nullopt};
        out.taloes = {com, sem};
        // Order 501 of the test is left out of this list, so its item must stay unmarked.
        out.marcados = QVector<OrderItemRef>{item};
        return {};
    }
private:
    Exclusao regra_;
};

// Plugs the fixed cut into the real generator. The base class asks for the cut through corte(), so
// it gets a reference to a member that lives as long as the generator.
class GeradorFixo : public GeradorTaloes {
public:
    GeradorFixo(Database& db, Exclusao regra) : GeradorTaloes(db), corte_(regra) {}
protected:
    const CorteTaloes& corte() const override { return corte_; }
private:
    CorteFixo corte_;
};

} // namespace

class TstTalaoRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fullRun_data() { pcptest::engineRows(); }
    void fullRun()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        f.branch(1, 50);
        f.product(1, 100, QStringLiteral("REF100"), QStringLiteral("3/7"), QStringLiteral("COURO PRETO"));
        // Sizes 34, 35 and 36 come to 10 pairs each, 30 in total, because the 6 and 4 pairs of
        // size 35 add up across the two orders. The fixture numbers the items on from one order to
        // the next, 1 to 4. The talões name item 2 for size 35, the first to bring it, and item 3
        // does not appear.
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:10 35:6"));
        f.order(1, 501, 88, 1, 100, 5, QStringLiteral("35:4 36:10"));   // same group, another order

        TalaoRun run(*db);
        const RunResult r = run.run(params(5, 5, 12, 10, 51));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.taloes, 3);
        QCOMPARE(r.ultimoTalao, 53);
        // 30 pairs, P' = 11: 4+4+4 then 3+3+3 twice; each row names the order item of its size
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao, TAMANHO, QUANTIDADE, Num_PdCp, Cod_Clifor, Num_Item, Cod_Reduz FROM LOTE2PCP "
                                          "ORDER BY Num_Talao, TAMANHO")),
                 (QStringList{QStringLiteral("51 34 4 500 77 1 100"), QStringLiteral("51 35 4 500 77 2 100"),
                              QStringLiteral("51 36 4 501 88 4 100"), QStringLiteral("52 34 3 500 77 1 100"),
                              QStringLiteral("52 35 3 500 77 2 100"), QStringLiteral("52 36 3 501 88 4 100"),
                              QStringLiteral("53 34 3 500 77 1 100"), QStringLiteral("53 35 3 500 77 2 100"),
                              QStringLiteral("53 36 3 501 88 4 100")}));
        // a forecast per talão and rail; Seq_Prev is the rail's place in the sheet's list
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao, Seq_Prev, Cod_Trilho, Quantidade, Qtd_Saldo, Cod_CliFor FROM PREVPRO2 "
                                          "ORDER BY Num_Talao, Seq_Prev")),
                 (QStringList{QStringLiteral("51 1 3 12 12 88"), QStringLiteral("51 2 7 12 12 88"), QStringLiteral("52 1 3 9 9 88"),
                              QStringLiteral("52 2 7 9 9 88"), QStringLiteral("53 1 3 9 9 88"), QStringLiteral("53 2 7 9 9 88")}));
        // A new forecast starts and ends at the same moment, 07:00 on the fixture's default order
        // date, since the run itself works out no duration.
        Table prev(*db, QStringLiteral("PREVPRO2"));
        prev.Open();
        QCOMPARE(prev[QStringLiteral("Ini_Prev")].AsDateTime(), QDateTime(QDate(2026, 12, 20), QTime(7, 0)));
        QCOMPARE(prev[QStringLiteral("Fim_Prev")].AsDateTime(), QDateTime(QDate(2026, 12, 20), QTime(7, 0)));
        QVERIFY(!prev[QStringLiteral("Tempo_Fixo")].AsBoolean());
        // Item 3 is marked too, although no talão names it, so all four items count as generated.
        QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM PDCPI WHERE GEROU_LOTE = 'S'")), 4);
        QCOMPARE(count(*db, QStringLiteral("SELECT NumLotePcp FROM FILIAL WHERE Filial = 1")), 53);
        QVERIFY(r.avisos.isEmpty());
    }

    // Groups take their numbers in the order of their keys, whatever order their rows come in;
    // a size keeps the first order item that brought it and the forecasts the group's last row.
    void groupsInKeyOrder_data() { pcptest::engineRows(); }
    void groupsInKeyOrder()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        f.branch(1);
        // Product 100 has reference B and product 200 reference A, and the order of 200 is entered
        // first. Talão 1 still goes to product 100, so the numbers follow the product code and
        // neither the reference nor the entry order.
        f.product(1, 100, QStringLiteral("B"), QStringLiteral("2"));
        f.product(1, 200, QStringLiteral("A"), QStringLiteral("1"));
        f.order(1, 500, 77, 1, 200, 5, QStringLiteral("34:6 35:6"));
        f.order(1, 501, 88, 1, 100, 5, QStringLiteral("36:12"));
        // Product 200 gets 6 pairs of size 34, 6+6 of 35 and 6 of 37: 24 pairs, two talões of 12
        // with 3, 6 and 3. Size 35 stays with order 500, which brought it first. This later order
        // gives both forecasts their customer 99 and the start on 1 February 2027.
        f.order(1, 502, 99, 1, 200, 5, QStringLiteral("35:6 37:6"), QDate(2027, 2, 1));
        TalaoRun run(*db);
        const RunResult r = run.run(params(5, 5, 12, 0, 1));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao, TAMANHO, QUANTIDADE, Num_PdCp, Cod_Clifor, Cod_Reduz FROM LOTE2PCP "
                                          "ORDER BY Num_Talao, TAMANHO")),
                 (QStringList{QStringLiteral("1 36 12 501 88 100"), QStringLiteral("2 34 3 500 77 200"), QStringLiteral("2 35 6 500 77 200"),
                              QStringLiteral("2 37 3 502 99 200"), QStringLiteral("3 34 3 500 77 200"), QStringLiteral("3 35 6 500 77 200"),
                              QStringLiteral("3 37 3 502 99 200")}));
        QStringList prev;
        Query q(*db, QStringLiteral("SELECT Num_Talao, Cod_Trilho, Quantidade, Cod_CliFor, Ini_Prev FROM PREVPRO2 ORDER BY Num_Talao"));
        for (q.Open(); !q.Eof(); q.Next())
            prev << QStringLiteral("%1 %2 %3 %4 %5").arg(q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                                                         q.Fields(3).AsString(), q.Fields(4).AsDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        QCOMPARE(prev, (QStringList{QStringLiteral("1 2 12 88 2026-12-20 07:00"), QStringLiteral("2 1 12 99 2027-02-01 07:00"),
                                    QStringLiteral("3 1 12 99 2027-02-01 07:00")}));
        QCOMPARE(r.ultimoTalao, 3);
    }

    // Of several faults the run names the one of the group whose key comes first, not the one
    // read first, and writes nothing.
    void firstFaultInKeyOrder_data()
    {
        QTest::addColumn<QString>("trilhos100");
        QTest::addColumn<int>("sizes100");
        QTest::addColumn<QString>("trilhos200");   // product 200's order is read first
        QTest::addColumn<int>("sizes200");
        QTest::addColumn<QString>("message");
        // Both products are faulty here, 100 by its rails and 200 by its 41 sizes, and the next
        // row swaps the faults. The message names product 100 in both, so the key decides and not
        // the kind of check.
        QTest::newRow("rails of the first group") << "1//2" << 2 << "1" << 41
                                                   << "Trilhos da ficha técnica do produto 100: '' não é um valor inteiro válido";
        QTest::newRow("sizes of the first group") << "1" << 41 << "1//2" << 2 << "O produto 100 tem mais de 40 tamanhos no programa 5.";
        QTest::newRow("sizes of the second group") << "1" << 2 << "1" << 41 << "O produto 200 tem mais de 40 tamanhos no programa 5.";
    }
    void firstFaultInKeyOrder()
    {
        QFETCH(QString, trilhos100);
        QFETCH(int, sizes100);
        QFETCH(QString, trilhos200);
        QFETCH(int, sizes200);
        QFETCH(QString, message);
        TestDb db(QStringLiteral("sqlite"));
        PlanningFixture f(*db);
        f.branch(1, 10);
        f.product(1, 100, QStringLiteral("R"), trilhos100);
        f.product(1, 200, QStringLiteral("S"), trilhos200);
        // Builds n different sizes of one pair each, from 20 upwards: 41 gives 20 to 60, one more
        // than a run accepts.
        auto grade = [](int n) {
            QStringList s;
            for (int i = 0; i < n; ++i) s << QStringLiteral("%1:1").arg(20 + i);
            return s.join(QLatin1Char(' '));
        };
        f.order(1, 500, 77, 1, 200, 5, grade(sizes200));
        f.order(1, 501, 77, 1, 100, 5, grade(sizes100));
        // Taken after the setup and compared after the refusal, so that a single row written and
        // not undone would show.
        const QStringList before = pcptest::snapshot(*db);
        TalaoRun run(*db);
        const RunResult r = run.run(params(5, 5, 12, 0, 11));
        QVERIFY(!r.ok);
        QCOMPARE(r.error, message);
        QCOMPARE(pcptest::snapshot(*db), before);
    }

    void keepsStatistics_data() { pcptest::engineRows(); }
    // The run leaves the planner statistics of the talões and forecasts it wrote current, so the
    // next queries on them are planned on their real sizes.
    void keepsStatistics()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        f.branch(1, 50);
        f.product(1, 100, QStringLiteral("REF100"), QStringLiteral("3/7"), QStringLiteral("COURO PRETO"));
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:10 35:6"));
        f.order(1, 501, 88, 1, 100, 5, QStringLiteral("35:4 36:10"));
        TalaoRun run(*db);
        const RunResult r = run.run(params(5, 5, 12, 10, 51));
        QVERIFY2(r.ok, qPrintable(r.error));
        // The tables were empty before the run, so the statistics must equal the run's own counts:
        // nine talão rows and six forecasts, as in fullRun with the same orders.
        QCOMPARE(pcptest::linhasNasEstatisticas(*db, QStringLiteral("LOTE2PCP")), double(r.linhasTalao));
        QCOMPARE(pcptest::linhasNasEstatisticas(*db, QStringLiteral("PREVPRO2")), double(r.previsoes));
    }

    void deletionScope_data() { pcptest::engineRows(); }
    void deletionScope()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        f.branch(1);
        f.branch(2);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("1"));
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:5"));
        // The old rows lie in the programme of the run, in the programmes on both sides of it and
        // in the same programme of another branch. Their talão number 9 sets them apart from the
        // run's single new talão 1.
        for (const auto& [fil, prog] : {std::pair{1, 5}, {1, 6}, {2, 5}, {1, 4}}) {
            db->exec(QStringLiteral("INSERT INTO LOTE2PCP (Filial, Num_Progr, Num_Talao, TAMANHO, QUANTIDADE) VALUES (?, ?, 9, '33', 1)"),
                     {fil, prog});
            db->exec(QStringLiteral("INSERT INTO PREVPRO2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev) VALUES (?, ?, 9, 1, 1)"),
                     {fil, prog});
            db->exec(QStringLiteral("INSERT INTO BXPRVPR2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Seq_Baixa) "
                                    "VALUES (?, ?, 9, 1, 1, 1)"), {fil, prog});
        }
        TalaoRun run(*db);
        const RunResult r = run.run(params(5, 5, 12, 0, 1));
        QVERIFY2(r.ok, qPrintable(r.error));
        // A run replaces talões, forecasts and postings together. Of four old rows in each table
        // the one of branch 1, programme 5 goes and three stay.
        for (const char* t : {"LOTE2PCP", "PREVPRO2", "BXPRVPR2"}) {
            const QString table = QString::fromLatin1(t);
            QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Num_Talao = 9 AND Filial = 1 AND Num_Progr = 5").arg(table)), 0);
            QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Num_Talao = 9").arg(table)), 3);
        }
    }

    void emptyRangeSetsCounter_data() { pcptest::engineRows(); }
    void emptyRangeSetsCounter()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        f.branch(1, 80);
        TalaoRun run(*db);
        // A range without order items is a success with no talões. The counter still becomes the
        // first number minus one, 70 - 1 = 69, even though it stood at 80, so the next number
        // after it is the one typed here.
        const RunResult r = run.run(params(1, 3, 12, 10, 70));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.taloes, 0);
        QCOMPARE(count(*db, QStringLiteral("SELECT NumLotePcp FROM FILIAL WHERE Filial = 1")), 69);   // also when lower than before
    }

    void productWithoutRails()
    {
        TestDb db(QStringLiteral("sqlite"));
        PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 200, QStringLiteral("S"), QString());
        // 25 pairs at 10 a talão make three talões. Without rails they get no forecasts, which is
        // a warning and no failure, and the same text comes once for each talão.
        f.order(1, 600, 5, 1, 200, 8, QStringLiteral("40:25"));
        TalaoRun run(*db);
        const RunResult r = run.run(params(8, 8, 10, 0, 1));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.taloes, 3);
        QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM LOTE2PCP")), 3);
        QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM PREVPRO2")), 0);
        QCOMPARE(r.avisos, QStringList(3, QStringLiteral("Produto: 200 sem trilhos na ficha técnica!")));
    }

    void zeroPairsAndMissingProduct()
    {
        TestDb db(QStringLiteral("sqlite"));
        PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("4"));
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:0 35:0"));
        f.order(1, 501, 78, 1, 555, 5, QStringLiteral("34:3"));   // not in the product register
        TalaoRun run(*db);
        const RunResult r = run.run(params(5, 5, 12, 0, 1));
        QVERIFY2(r.ok, qPrintable(r.error));
        // the zero group still takes a number: no talão rows, a forecast of 0 pairs
        QCOMPARE(r.taloes, 2);
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao, Quantidade FROM PREVPRO2")), QStringList{QStringLiteral("2 0")});
        // The unregistered product 555 is booked under code 0. That puts its group ahead of
        // product 100, so its 3 pairs take talão 1 and the group of zero pairs takes talão 2.
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao, Cod_Reduz, QUANTIDADE FROM LOTE2PCP")), QStringList{QStringLiteral("1 0 3")});
        // Code 0 has no rails either, hence one warning and no forecast for talão 1.
        QCOMPARE(r.avisos, QStringList{QStringLiteral("Produto: 0 sem trilhos na ficha técnica!")});
    }

    void refusedBeforeAnythingIsDeleted_data()
    {
        QTest::addColumn<QString>("trilhos");
        QTest::addColumn<int>("sizes");
        QTest::addColumn<int>("P");
        QTest::addColumn<int>("L");
        QTest::addColumn<int>("ini");
        QTest::addColumn<QString>("message");
        // Each row breaks one rule and keeps to the others. The test ends the range at programme
        // 5, so a start of 6 turns it upside down.
        QTest::newRow("P zero") << "1" << 3 << 0 << 10 << 5 << "Pares p/ Talão deve ser maior que zero.";
        QTest::newRow("L 100") << "1" << 3 << 12 << 100 << 5 << "% Limite a Maior deve ficar entre 0 e 99.";
        QTest::newRow("range upside down") << "1" << 3 << 12 << 10 << 6 << "Programa Inicial maior que o Programa Final.";
        // An empty piece counts as a faulty rail number and is not skipped, both between two
        // slashes and after the last one.
        QTest::newRow("rail piece empty") << "1//2" << 3 << 12 << 10 << 5 << "Trilhos da ficha técnica do produto 100: '' não é um valor inteiro válido";
        QTest::newRow("list ends in /") << "1/" << 3 << 12 << 10 << 5 << "Trilhos da ficha técnica do produto 100: '' não é um valor inteiro válido";
        QTest::newRow("eleven rails") << "1/2/3/4/5/6/7/8/9/10/11" << 3 << 12 << 10 << 5 << "A ficha técnica do produto 100 tem mais de 10 trilhos.";
        QTest::newRow("41 sizes") << "1" << 41 << 12 << 10 << 5 << "O produto 100 tem mais de 40 tamanhos no programa 5.";
    }
    void refusedBeforeAnythingIsDeleted()
    {
        QFETCH(QString, trilhos);
        QFETCH(int, sizes);
        QFETCH(int, P);
        QFETCH(int, L);
        QFETCH(int, ini);
        QFETCH(QString, message);
        TestDb db(QStringLiteral("sqlite"));
        PlanningFixture f(*db);
        f.branch(1, 10);
        f.product(1, 100, QStringLiteral("R"), trilhos);
        QStringList s;
        for (int i = 0; i < sizes; ++i) s << QStringLiteral("%1:1").arg(20 + i);
        f.order(1, 500, 77, 1, 100, 5, s.join(QLatin1Char(' ')));
        // An old talão that a valid run of programme 5 would delete. It is in the snapshot, so a
        // run that deleted before it checked would be caught.
        db->exec(QStringLiteral("INSERT INTO LOTE2PCP (Filial, Num_Progr, Num_Talao, TAMANHO, QUANTIDADE) VALUES (1, 5, 9, '33', 1)"));
        const QStringList before = pcptest::snapshot(*db);
        TalaoRun run(*db);
        const RunResult r = run.run(params(ini, 5, P, L, 11));
        QVERIFY(!r.ok);
        QCOMPARE(r.error, message);
        QCOMPARE(pcptest::snapshot(*db), before);
    }

    void lockedRecordLeavesAllAsBefore_data() { pcptest::engineRows(); }
    void lockedRecordLeavesAllAsBefore()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        f.branch(1, 10);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("1/2"));
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:10 35:10"));
        f.order(1, 501, 77, 1, 100, 5, QStringLiteral("36:10"));
        // This old talão would go in a successful run, so the snapshot also catches a deletion
        // that outlives the failure.
        db->exec(QStringLiteral("INSERT INTO LOTE2PCP (Filial, Num_Progr, Num_Talao, TAMANHO, QUANTIDADE) VALUES (1, 5, 9, '33', 1)"));
        const QStringList before = pcptest::snapshot(*db);

        // another user edits the last order item of the programme
        auto other = db.another();
        for (const auto& t : pcp::data::sharedTables()) other->declare(t);
        Table pdcpi(*other, QStringLiteral("PDCPI"));
        pdcpi.Open();
        // Three items are to be marked and the last of them is in edit on the other connection.
        // Marking two and failing on the third would leave traces, which the comparison with the
        // snapshot rules out.
        pdcpi.Last();
        pdcpi.Edit();

        TalaoRun run(*db);
        const RunResult r = run.run(params(5, 5, 12, 10, 11));
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("Registro bloqueado: existe outro usuário alterando este registro."));
        QCOMPARE(pcptest::snapshot(*db), before);
        // An open transaction would carry over into the next run, which uses the same connection
        // and the same run object.
        QVERIFY(!db->inTransaction());

        pdcpi.Cancel();
        QVERIFY2(run.run(params(5, 5, 12, 10, 11)).ok, "the run goes once the record is free");
    }

    void onePlannerAtATime()
    {
        TestDb db(QStringLiteral("sqlite"));
        PlanningFixture f(*db);
        f.branch(1);
        auto other = db.another();
        // The lock is named GERATALAO with the branch number as its key. A second connection takes
        // it, in the place of a run by somebody else.
        other->lockRecord(QStringLiteral("GERATALAO"), QStringLiteral("1"));   // a run of another planner
        TalaoRun run(*db);
        // No orders exist for programme 1, so a free run succeeds with nothing to generate and the
        // lock decides the outcome alone.
        RunResult r = run.run(params(1, 1, 12, 0, 1));
        QVERIFY(!r.ok);
        QVERIFY(r.error.startsWith(QStringLiteral("Outro usuário está gerando talões nesta filial.")));
        other->unlockRecord(QStringLiteral("GERATALAO"), QStringLiteral("1"));
        QVERIFY(run.run(params(1, 1, 12, 0, 1)).ok);
        // another branch is never kept waiting
        f.branch(2);
        other->lockRecord(QStringLiteral("GERATALAO"), QStringLiteral("1"));
        // The last argument picks branch 2 while the lock on key 1 is still held.
        QVERIFY(run.run(params(1, 1, 12, 0, 1, 2)).ok);
    }

    // A run never gives a talão a number that a talão of the branch it does not delete already
    // holds: refused, naming the programme, with the database as it was.
    void numbersHeldElsewhere_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("variante");
        QTest::addColumn<bool>("excluir");
        QTest::addColumn<QString>("existentes");   // "filial:programa:talão ..."
        QTest::addColumn<QString>("message");      // empty: the run goes
        // 60 is the counter the test gives branch 1 and not the highest number found among the
        // talões, so the message takes it from the branch.
        const QString fim = QStringLiteral(" O último talão gerado na filial é o 60: informe outro Talão Inicial.");
        for (const QString& e : pcptest::engines()) {
            // Starts each row with its engine, and puts the engine into the row name as well so
            // that names stay distinct. It returns the row by reference, and the columns that
            // follow are streamed into it.
            auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(name))) << e; };
            row("another programme holds them all") << "tolvek" << false << "1:6:51 1:6:52 1:6:53"
                << QStringLiteral("Os talões 51 a 53 já pertencem ao programa 6 desta filial.") + fim;
            row("only the last number") << "tolvek" << false << "1:6:53 1:6:54"
                << QStringLiteral("O talão 53 já pertence ao programa 6 desta filial.") + fim;
            // The run wants 51 to 53. The lowest number taken is 52, so its programme 7 is named
            // first, and programme 6, which holds 53, comes in the second sentence.
            row("two programmes") << "tolvek" << false << "1:7:52 1:6:53"
                << QStringLiteral("O talão 52 já pertence ao programa 7 desta filial. Também há talões desta numeração no programa 6.") + fim;
            // Programmes follow the order of their talões, not their own numbers: 51 belongs to 8,
            // 52 to 7 and 53 to 6.
            row("three programmes") << "tolvek" << false << "1:8:51 1:7:52 1:6:53"
                << QStringLiteral("O talão 51 já pertence ao programa 8 desta filial. Também há talões desta numeração nos programas 7, 6.") + fim;
            // With this variant the programme's old talões stay unless their deletion is
            // requested, so the run's own programme can be the one in the way.
            row("the programme's own numbers kept by a variant") << "bolsas" << false << "1:5:52"
                << QStringLiteral("O talão 52 já pertence ao programa 5 desta filial.") + fim;
            // The plain grouped run deletes the range it writes, so its old numbers are free
            // again, without a request.
            row("the range written again") << "tolvek" << false << "1:5:51 1:5:52 1:5:53" << QString();
            row("the range deleted on request") << "bolsas" << true << "1:5:51 1:5:52" << QString();
            row("another branch") << "tolvek" << false << "2:6:51 2:6:52" << QString();
            // 50 and 54 are the neighbours of the wanted range and do not collide.
            row("numbers before and after") << "tolvek" << false << "1:6:50 1:6:54" << QString();
            row("soles, another programme") << "solados" << false << "1:6:52"
                << QStringLiteral("O talão 52 já pertence ao programa 6 desta filial.") + fim;
            row("soles, the range deleted on request") << "solados" << true << "1:5:51 1:5:53" << QString();
        }
    }
    void numbersHeldElsewhere()
    {
        QFETCH(QString, engine);
        QFETCH(QString, variante);
        QFETCH(bool, excluir);
        QFETCH(QString, existentes);
        QFETCH(QString, message);
        TestDb db(engine);
        PlanningFixture f(*db);
        f.branch(1, 60);
        f.branch(2);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("1"));
        f.header(1, 500, 77, 5);
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:30"));   // three talões, numbered 51 to 53
        for (const QString& t : existentes.split(QLatin1Char(' '))) {
            const QStringList k = t.split(QLatin1Char(':'));
            // The old rows have size 33 and the order has size 34, so the count of new talões
            // below leaves out whatever old rows remain.
            db->exec(QStringLiteral("INSERT INTO LOTE2PCP (Filial, Num_Progr, Num_Talao, TAMANHO, Cod_Reduz, QUANTIDADE) VALUES (?, ?, ?, '33', 100, 1)"),
                     {k[0].toInt(), k[1].toInt(), k[2].toInt()});
        }
        // Used by the run by item: 30 pairs of size 34 at 12 a talão give three talões, so the
        // numbers wanted are 51 to 53 there too.
        db->exec(QStringLiteral("INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO, ParesTalao) VALUES (1, 100, '34', 12)"));
        const QStringList before = pcptest::snapshot(*db);
        TalaoRunParams p = params(5, 5, 12, 0, 51);
        p.excluirExistentes = excluir;
        RunResult r;
        if (variante == QLatin1String("solados")) {
            r = TalaoRunPorItem(*db, TalaoRunPorItem::Modo::ParesDoTamanho).run(p);
        } else {
            // TalaoRun is handed a pointer to the variant, so the object is declared outside the
            // call and lives longer than the run. A null pointer selects the run without a
            // variant.
            VarianteBolsas bolsas;
            r = TalaoRun(*db, variante == QLatin1String("bolsas") ? &bolsas : nullptr).run(p);
        }
        if (message.isEmpty()) {
            QVERIFY2(r.ok, qPrintable(r.error));
            QCOMPARE(count(*db, QStringLiteral("SELECT COUNT(*) FROM LOTE2PCP WHERE Filial = 1 AND Num_Progr = 5 AND TAMANHO = '34'")), 3);
            return;
        }
        QVERIFY(!r.ok);
        QCOMPARE(r.error, message);
        QCOMPARE(pcptest::snapshot(*db), before);
    }

    // Two planners open the screen and are both proposed the same first talão; the one who runs
    // second, in another process, is refused and then goes with the number the counter gives now.
    void secondPlannerOnStaleProposal_data() { pcptest::engineRows(); }
    void secondPlannerOnStaleProposal()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        f.branch(1, 50);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("1"));
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:30"));
        f.order(1, 501, 88, 1, 100, 6, QStringLiteral("35:30"));
        // Opened before the other process runs and not read again, so the record keeps the counter
        // of 50 and the number 51 derived from it goes stale.
        Table filial(*db, QStringLiteral("FILIAL"));
        filial.Open();
        const int proposto = filial[QStringLiteral("NumLotePcp")].AsInteger() + 1;
        QCOMPARE(proposto, 51);

        QProcess outro;
        // The program takes its arguments by position: the engine first, then a file, or the
        // connection text and the schema, and at the end the programme and the first talão.
        outro.start(QStringLiteral(PCP_GERATALAO),
                    (engine == QLatin1String("pg") ? QStringList{QStringLiteral("pg"), TestDb::conninfo(), db.schema()}
                                                   : QStringList{QStringLiteral("sqlite"), db.file()})
                        << QStringLiteral("5") << QString::number(proposto));
        // The other run is over before this one starts, so the refusal below comes from the
        // numbers and not from the lock between planners.
        QVERIFY(outro.waitForFinished(60000));
        QCOMPARE(outro.readAllStandardOutput().trimmed(), QByteArray("ok 53"));

        const QStringList before = pcptest::snapshot(*db);
        TalaoRun run(*db);
        // The run is given the stale record on purpose. The message still reports 53, so the last
        // number does not come from what this record held before.
        run.setFilialRecord(&filial);
        RunResult r = run.run(params(6, 6, 12, 0, proposto));
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("Os talões 51 a 53 já pertencem ao programa 5 desta filial. "
                                         "O último talão gerado na filial é o 53: informe outro Talão Inicial."));
        QCOMPARE(pcptest::snapshot(*db), before);
        // A refusal must not leave the screen's record in edit.
        QCOMPARE(filial.State(), DsState::Browse);

        r = run.run(params(6, 6, 12, 0, 54));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Progr, MIN(Num_Talao), MAX(Num_Talao) FROM LOTE2PCP GROUP BY Num_Progr ORDER BY Num_Progr")),
                 (QStringList{QStringLiteral("5 51 53"), QStringLiteral("6 54 56")}));
        QCOMPARE(count(*db, QStringLiteral("SELECT NumLotePcp FROM FILIAL WHERE Filial = 1")), 56);
    }

    // The pairs a stored quantity gives each generator: the grouped run and installation 75 round
    // to whole pairs (halves away from zero) and their forecasts carry the talão's whole pairs;
    // 185 takes the whole part, cuts it by the size's pairs per talão as stored, whatever its
    // decimals, and its forecasts carry the row's pairs.
    void pairsOfAStoredQuantity_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("gerador");
        QTest::addColumn<double>("pares");
        QTest::addColumn<double>("porTalao");   // 185: pairs per talão of the size
        QTest::addColumn<QString>("taloes");    // pairs of each talão's row
        QTest::addColumn<QString>("previsoes"); // pairs of each forecast
        for (const QString& e : pcptest::engines()) {
            auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(name))) << e; };
            row("grouped, half a pair up") << "agrupado" << 10.5 << 0.0 << "11" << "11.0000";
            row("grouped, 2.5 pairs") << "agrupado" << 2.5 << 0.0 << "3" << "3.0000";
            row("grouped, below a half") << "agrupado" << 10.4999 << 0.0 << "10" << "10.0000";
            // 0.3 of a pair rounds to none. As with a group of zero pairs, no talão row is written
            // but the forecast is, with 0 pairs.
            row("grouped, 0.1 + 0.2 of a pair") << "agrupado" << (0.1 + 0.2) << 0.0 << "" << "0.0000";
            row("75, half a pair up") << "75" << 2.5 << 0.0 << "3" << "3.0000";
            // 9.99 is cut down to 9 and split into 4, 4 and 1. The one forecast keeps the 9.99 of
            // the order item.
            row("185, the whole part") << "185" << 9.99 << 4.0 << "4 4 1" << "9.9900";
            row("185, 2.5 pairs in one talão") << "185" << 2.5 << 12.0 << "2" << "2.5000";
            // The whole part is 2, which leaves 0.75 after a first talão of 1.25.
            row("185, 2.5 pairs by 1.25") << "185" << 2.5 << 1.25 << "1.25 0.75" << "2.5000";
            row("185, 7.5 a talão") << "185" << 20.0 << 7.5 << "7.5 7.5 5" << "20.0000";
            row("185, 0.3 a talão") << "185" << 1.0 << 0.3 << "0.3 0.3 0.3 0.1" << "1.0000";
            // Eight talões of 0.123456 make 0.987648, and the ninth takes the 0.012352 that is
            // left of one pair.
            row("185, six decimals a talão") << "185" << 1.0 << 0.123456
                                             << "0.123456 0.123456 0.123456 0.123456 0.123456 0.123456 0.123456 0.123456 0.012352"
                                             << "1.0000";
        }
    }
    void pairsOfAStoredQuantity()
    {
        QFETCH(QString, engine);
        QFETCH(QString, gerador);
        QFETCH(double, pares);
        QFETCH(double, porTalao);
        QFETCH(QString, taloes);
        QFETCH(QString, previsoes);
        TestDb db(engine);
        umItem(*db, pares, porTalao);
        const RunResult r = gera(*db, gerador, 12, 1);
        QVERIFY2(r.ok, qPrintable(r.error));
        // the talões' pairs as doubles (to ten digits, short of the doubles' own error), the forecasts' at four decimals
        auto quantidades = [&](const QString& sql, bool exata) {
            QStringList out;
            Query q(*db, sql);
            for (q.Open(); !q.Eof(); q.Next())
                out << (exata ? q.Fields(0).AsCurrency().toString() : QString::number(q.Fields(0).AsFloat(), 'g', 10));
            return out.join(QLatin1Char(' '));
        };
        QCOMPARE(quantidades(QStringLiteral("SELECT QUANTIDADE FROM LOTE2PCP ORDER BY Num_Talao"), false), taloes);
        QCOMPARE(quantidades(QStringLiteral("SELECT Quantidade FROM PREVPRO2 ORDER BY Num_Talao"), true), previsoes);
        // Nothing has been produced yet, so the balance of each new forecast must equal its
        // quantity.
        QCOMPARE(rows(*db, QStringLiteral("SELECT COUNT(*) FROM PREVPRO2 WHERE Quantidade <> Qtd_Saldo")), QStringList{QStringLiteral("0")});
    }

    // Quantities and talão counts beyond what a run holds are refused before the run, naming the
    // product, whichever way the installation cuts.
    void beyondWhatARunHolds_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("gerador");   // grouped, 75 (second quantity), 185 (pairs of the size)
        QTest::addColumn<double>("pares");
        QTest::addColumn<int>("P");
        QTest::addColumn<double>("porTalao");   // 185: pairs per talão of the size
        QTest::addColumn<int>("talaoIni");
        QTest::addColumn<QString>("message");   // empty: the run goes, up to the last number
        const QString muitos = QStringLiteral("O produto 100 do pedido 500 tem 10.000.000.000 pares: a geração aceita no máximo 999.999.999 pares por item.");
        for (const QString& e : pcptest::engines()) {
            auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(name))) << e; };
            row("grouped, 1e10 pairs") << "agrupado" << 1e10 << 12 << 0.0 << 1 << muitos;
            // The limit is on the size of the number, so a large negative quantity is refused as
            // well.
            row("grouped, -1e10 pairs") << "agrupado" << -1e10 << 12 << 0.0 << 1
                << QStringLiteral("O produto 100 do pedido 500 tem -10.000.000.000 pares: a geração aceita no máximo 999.999.999 pares por item.");
            // At one pair a talão two million pairs need two million numbers, while the pairs
            // themselves stay below the item limit. This isolates the limit on numbers.
            row("grouped, two million talões") << "agrupado" << 2e6 << 1 << 0.0 << 1
                << QStringLiteral("O produto 100 do programa 5 daria 2.000.000 talões a partir do talão 1: o número do talão não passa de 999.999.");
            row("grouped, past the last number") << "agrupado" << 500.0 << 1 << 0.0 << 999600
                << QStringLiteral("O produto 100 do programa 5 daria 500 talões a partir do talão 999.600: o número do talão não passa de 999.999.");
            // 500 talões from 999500 end at 999500 + 499 = 999999, the last number allowed; from
            // 999600 they would reach 1000099.
            row("grouped, up to the last number") << "agrupado" << 500.0 << 1 << 0.0 << 999500 << QString();
            row("75, 1e10 pairs") << "75" << 1e10 << 12 << 0.0 << 1 << muitos;
            row("75, two million talões") << "75" << 2e6 << 1 << 0.0 << 1
                << QStringLiteral("O produto 100 do programa 5 daria 2.000.000 talões a partir do talão 1: o número do talão não passa de 999.999.");
            row("185, 1e10 pairs") << "185" << 1e10 << 0 << 12.0 << 1 << muitos;
            // The pairs are few, but at 0.0001 a talão they give ten million talões.
            row("185, ten million talões") << "185" << 1000.0 << 0 << 0.0001 << 1
                << QStringLiteral("O produto 100 do programa 5 daria 10.000.000 talões a partir do talão 1: o número do talão não passa de 999.999.");
            // Three talões from 999998 would need 999998, 999999 and 1000000.
            row("185, past the last number") << "185" << 30.0 << 0 << 10.0 << 999998
                << QStringLiteral("O produto 100 do programa 5 daria 3 talões a partir do talão 999.998: o número do talão não passa de 999.999.");
            // the quantity as stored, every digit grouped, not "9.22337e+18"
            const QString enorme = QStringLiteral("O produto 100 do pedido 500 tem 100.000.000.000.000.000.000 pares: a geração aceita no máximo 999.999.999 pares por item.");
            // 1e20 is beyond a 64-bit integer, so the text of the message cannot be made by way of
            // one.
            row("grouped, 1e20 pairs") << "agrupado" << 1e20 << 12 << 0.0 << 1 << enorme;
            row("75, 1e20 pairs") << "75" << 1e20 << 12 << 0.0 << 1 << enorme;
            row("185, 1e20 pairs") << "185" << 1e20 << 0 << 12.0 << 1 << enorme;
            row("grouped, -1e20 pairs") << "agrupado" << -1e20 << 12 << 0.0 << 1
                << QStringLiteral("O produto 100 do pedido 500 tem -100.000.000.000.000.000.000 pares: a geração aceita no máximo 999.999.999 pares por item.");
            // a quantity that is no number is refused too, not cut as zero pairs (SQLite keeps it as NULL)
            if (e == QLatin1String("pg")) {
                const QString semNumero = QStringLiteral("O produto 100 do pedido 500 tem NAN pares: a geração aceita no máximo 999.999.999 pares por item.");
                row("grouped, NaN pairs") << "agrupado" << std::numeric_limits<double>::quiet_NaN() << 12 << 0.0 << 1 << semNumero;
                row("185, NaN pairs") << "185" << std::numeric_limits<double>::quiet_NaN() << 0 << 12.0 << 1 << semNumero;
                row("75, infinite pairs") << "75" << std::numeric_limits<double>::infinity() << 12 << 0.0 << 1
                    << QStringLiteral("O produto 100 do pedido 500 tem INF pares: a geração aceita no máximo 999.999.999 pares por item.");
            }
        }
    }
    void beyondWhatARunHolds()
    {
        QFETCH(QString, engine);
        QFETCH(QString, gerador);
        QFETCH(double, pares);
        QFETCH(int, P);
        QFETCH(double, porTalao);
        QFETCH(int, talaoIni);
        QFETCH(QString, message);
        TestDb db(engine);
        umItem(*db, pares, porTalao);
        const QStringList before = pcptest::snapshot(*db);
        const RunResult r = gera(*db, gerador, P, talaoIni);
        if (message.isEmpty()) {
            QVERIFY2(r.ok, qPrintable(r.error));
            // The highest talão and the counter both stop at the last number, so an accepted run
            // at the limit is complete and not cut short.
            QCOMPARE(count(*db, QStringLiteral("SELECT MAX(Num_Talao) FROM LOTE2PCP")), 999999);
            QCOMPARE(count(*db, QStringLiteral("SELECT NumLotePcp FROM FILIAL WHERE Filial = 1")), 999999);
            return;
        }
        QVERIFY(!r.ok);
        QCOMPARE(r.error, message);
        QCOMPARE(pcptest::snapshot(*db), before);
    }

    // What the writer does with a proposal, by the deletion rule and the typed request: what goes
    // first, where forecasts are written or kept, the 07:00 start, the marks of the listed items.
    void writesAProposal_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("faixa");     // the rule: the range always, else on request
        QTest::addColumn<bool>("excluir");   // the typed request
        QTest::addColumn<QString>("taloes");
        // The test joins the forecasts with a bar. Old forecasts are on rail 9 and the proposed
        // one on rail 4, and a start that is NULL leaves the blank at the end of its entry.
        QTest::addColumn<QString>("previsoes");   // talão, rail, pairs, start
        QTest::addColumn<QString>("baixas");
        for (const QString& e : pcptest::engines()) {
            auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(name))) << e; };
            // Under this rule the whole programme is cleared, with talão 9 and the three old
            // forecasts, and the request makes no difference.
            row("range always") << true << false << "1 2" << "1 4 6 2027-01-15T07:00:00.000" << "";
            row("range always, asked") << true << true << "1 2" << "1 4 6 2027-01-15T07:00:00.000" << "";
            // the forecast of talão 1 is edited in place and keeps its start
            row("on request, not asked") << false << false << "1 2 9"
                                         << "1 4 6 2026-03-01T08:00:00.000|2 9 3 |9 9 2 " << "1 2";
            // talão 1 loses its old forecast and posting; talão 2 carries no forecast and keeps its own
            row("on request, asked") << false << true << "1 2"
                                     << "1 4 6 2027-01-15T07:00:00.000|2 9 3 |9 9 2 " << "2";
        }
    }
    void writesAProposal()
    {
        QFETCH(QString, engine);
        QFETCH(bool, faixa);
        QFETCH(bool, excluir);
        QFETCH(QString, taloes);
        QFETCH(QString, previsoes);
        QFETCH(QString, baixas);
        TestDb db(engine);
        PlanningFixture f(*db);
        f.branch(1, 30);
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:10"));
        f.order(1, 501, 88, 1, 100, 5, QStringLiteral("35:10"));
        db->exec(QStringLiteral("INSERT INTO LOTE2PCP (Filial, Num_Progr, Num_Talao, TAMANHO, Cod_Reduz, QUANTIDADE) VALUES (1, 5, 9, '40', 100, 2)"));
        // Three old forecasts, on rail 9 where the proposal says 4; two postings follow. On
        // request the old talão rows of the programme go, but a forecast goes only where the
        // proposal brings a new one: those of talões 2 and 9 stay.
        db->exec(QStringLiteral("INSERT INTO PREVPRO2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Cod_Trilho, Quantidade, Qtd_Saldo, Ini_Prev) "
                                "VALUES (1, 5, 1, 100, 1, 9, 5, 5, ?), (1, 5, 2, 100, 1, 9, 3, 3, NULL), (1, 5, 9, 100, 1, 9, 2, 2, NULL)"),
                 {db->toStorage(FieldKind::DateTime, QDateTime(QDate(2026, 3, 1), QTime(8, 0)))});
        db->exec(QStringLiteral("INSERT INTO BXPRVPR2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Seq_Baixa, Qtd_Produz) "
                                "VALUES (1, 5, 1, 100, 1, 1, 1), (1, 5, 2, 100, 1, 1, 1)"));
        GeradorFixo gerador(*db, faixa ? Exclusao::Faixa : Exclusao::APedido);
        TalaoRunParams p = params(5, 5, 0, 0, 1);
        p.excluirExistentes = excluir;
        const RunResult r = gerador.run(p);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.taloes, 2);
        QCOMPARE(r.previsoes, 1);
        QCOMPARE(r.ultimoTalao, 2);
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao FROM LOTE2PCP ORDER BY Num_Talao")).join(QLatin1Char(' ')), taloes);
        // The first talão has an empty Seq_Talao, so its row ends in the blank between the
        // columns.
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao, Seq_Talao FROM LOTE2PCP WHERE Num_Talao <= 2 ORDER BY Num_Talao")),
                 (QStringList{QStringLiteral("1 "), QStringLiteral("2 2/2")}));
        QStringList prev;
        Query q(*db, QStringLiteral("SELECT Num_Talao, Cod_Trilho, Quantidade, Ini_Prev FROM PREVPRO2 ORDER BY Num_Talao"));
        for (q.Open(); !q.Eof(); q.Next())
            prev << QStringLiteral("%1 %2 %3 %4").arg(q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                                                      q.Fields(3).IsNull() ? QString() : q.Fields(3).AsDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
        QCOMPARE(prev.join(QLatin1Char('|')), previsoes);
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao FROM BXPRVPR2 ORDER BY Num_Talao")).join(QLatin1Char(' ')), baixas);
        // only the listed order item is marked
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_PdCp FROM PDCPI WHERE GEROU_LOTE = 'S'")), QStringList{QStringLiteral("500")});
        // The counter is set to the last number written and so falls from 30 to 2; it is not kept
        // at its highest value.
        QCOMPARE(count(*db, QStringLiteral("SELECT NumLotePcp FROM FILIAL WHERE Filial = 1")), 2);
    }

    void counterThroughCurrentBranchRecord()
    {
        TestDb db(QStringLiteral("sqlite"));
        PlanningFixture f(*db);
        f.branch(1, 5);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("1"));
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:10"));
        Table filial(*db, QStringLiteral("FILIAL"));
        filial.Open();
        TalaoRun run(*db);
        // The run is given the table that stands for the screen's branch record. The counter goes
        // from 5 to 6, as 10 pairs fit into one talão, and the value is read from the same record
        // without opening it again.
        run.setFilialRecord(&filial);
        QVERIFY(run.run(params(5, 5, 12, 0, 6)).ok);
        QCOMPARE(filial[QStringLiteral("NumLotePcp")].AsInteger(), 6);   // the screen's record shows it at once
        QCOMPARE(filial.State(), DsState::Browse);
    }
};

// These tests show no widgets, so a QCoreApplication is enough; it also serves the process started
// by secondPlannerOnStaleProposal.
QTEST_GUILESS_MAIN(TstTalaoRun)
#include "tst_talaorun.moc"
