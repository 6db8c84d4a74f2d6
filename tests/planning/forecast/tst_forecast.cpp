/*
 * Tests how forecasts are generated from order lines: a line's pairs are cut into lots, and the
 * lots are repeated on each rail of the product. The pure steps come first, then whole runs
 * against a database, and last the screen that starts them. Most database tests store order rows
 * through the fixture, run GeraPrevisoes and compare PREVPROD as lines of text. Refused runs are
 * checked by comparing the database before and after. One test starts two helper processes to make
 * runs collide.
 */
#include "planning/telas/GeraPrevisoes.h"
#include "planning/PlanningFixture.h"
#include "planning/PrevisaoGravacao.h"
#include "planning/PrevisaoPlano.h"
#include "data/TabelasPlanejamento.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Snapshot.h"
#include "support/Foco.h"
#include "support/TestDb.h"
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

using namespace pcp;
using namespace pcp::planning;
using pcptest::PlanningFixture;
using pcptest::TestDb;

// Lets a test table carry a vector of lots as a column type, for both addColumn and QFETCH.
Q_DECLARE_METATYPE(QVector<int>)

namespace {

// Fields are joined by single spaces, and a field without text still keeps its separator, so an
// unmarked item reads "500 2 34 " with a space at the end. The order of the result is that of the
// query, so a query that can return several rows needs its own ORDER BY.
QStringList rows(db::Database& db, const QString& sql)
{
    QStringList out;
    db::Query q(db, sql);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        QStringList v;
        for (int i = 0; i < q.FieldCount(); ++i) v << q.Fields(i).AsString();
        out << v.join(QLatin1Char(' '));
    }
    return out;
}

// Sorted by order, line and forecast number, so two calls can be compared directly to show that
// nothing changed in these columns.
QStringList forecasts(db::Database& db)
{
    return rows(db, QStringLiteral("SELECT Num_PdCp, Sequencia, Seq_Prev, Cod_Trilho, Quantidade, Qtd_Saldo, Num_Lote, NumItemPed "
                                   "FROM PREVPROD ORDER BY Num_PdCp, Sequencia, Seq_Prev"));
}

// Builds by hand the row that the item list would supply. Nothing here reads the database, so a
// test has to pass the same pairs that it stored for the line. An empty mark stands for rows not
// generated yet, "S" for generated ones.
LinhaPedido linha(int pedido, int cliente, int seq, int produto, int programa, double q, const QString& mark = {})
{
    LinhaPedido l;
    l.filial = 1;
    l.numPdcp = pedido;
    l.codClifor = cliente;
    l.sequencia = seq;
    l.codReduz = produto;
    l.numProgr = programa;
    l.quantidade = q;
    l.gerouLote = mark;
    return l;
}

// The defaults of 1 and 99999 are the values the screen opens with, so a small line stays one lot
// per rail unless a test lowers nMax.
PrevisoesParams params(int nMin = 1, int nMax = 99999, bool regerar = false, int fatModNf = 168)
{
    PrevisoesParams p;
    p.filial = 1;
    p.nMin = nMin;
    p.nMax = nMax;
    p.regerar = regerar;
    p.fatModNf = fatModNf;
    return p;
}

// A company with two rails, a product on both and one without rails.
void company(db::Database& db, PlanningFixture& f)
{
    db.ensureTable(pcp::data::PREVPROD());
    f.branch(1);
    // The two booleans pass through toStorage so that the same INSERT serves either engine.
    db.exec(QStringLiteral("INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao, QtdHora, Externo) VALUES "
                           "(1, 1, 'MONTAGEM', 40, ?), (1, 3, 'ATELIER', 25, ?)"),
            {db.toStorage(db::FieldKind::Boolean, false), db.toStorage(db::FieldKind::Boolean, true)});
    // The rail codes are 1 and 3, with a gap, so a rail's position in the list cannot pass for its
    // code.
    f.product(1, 100, QStringLiteral("R100"), QStringLiteral("1/3"));
    f.product(1, 200, QStringLiteral("R200"), QString());
}

} // namespace

class TstForecast : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lots_data()
    {
        QTest::addColumn<double>("q");
        QTest::addColumn<int>("nMin");
        QTest::addColumn<int>("nMax");
        QTest::addColumn<QVector<int>>("lots");
        QTest::newRow("rest makes a lot") << 250.0 << 1 << 100 << QVector<int>{100, 100, 50};
        // Two full lots leave 50, which is under the minimum of 60, so the last lot takes it: 100
        // + 50 = 150.
        QTest::newRow("rest below minimum joins") << 250.0 << 60 << 100 << QVector<int>{100, 150};
        QTest::newRow("exact multiple") << 200.0 << 1 << 100 << QVector<int>{100, 100};
        // There is no earlier lot for the 80 pairs to join, so they stand alone although the
        // minimum is 90.
        QTest::newRow("minimum only for a rest") << 80.0 << 90 << 100 << QVector<int>{80};
        // The rest of 0.5 is under the minimum of 1 and joins the last lot, where the fraction is
        // cut: 100.5 becomes 100.
        QTest::newRow("half pair rest") << 100.5 << 1 << 100 << QVector<int>{100};
        QTest::newRow("initial values") << 1234.0 << 1 << 99999 << QVector<int>{1234};
        // Only a rest below the minimum joins the lot before it; 60 against a minimum of 60 stays
        // a lot of its own.
        QTest::newRow("rest equal to minimum") << 160.0 << 60 << 100 << QVector<int>{100, 60};
        QTest::newRow("decimals cut") << 99.9 << 1 << 100 << QVector<int>{99};
        QTest::newRow("five decimals are not rounded to a whole lot") << 99.99999 << 1 << 100 << QVector<int>{99};
        QTest::newRow("five decimals of a rest") << 199.99999 << 1 << 100 << QVector<int>{100, 99};
        QTest::newRow("a fraction above the lots, no minimum: a lot of nothing") << 100.5 << 0 << 100 << QVector<int>{100, 0};
        QTest::newRow("0.1 + 0.2 of a pair") << 0.30000000000000004 << 1 << 100 << QVector<int>{0};
        // The fraction is cut towards zero, so -3.5 gives -3 and not -4.
        QTest::newRow("negative, under one lot") << -3.5 << 1 << 100 << QVector<int>{-3};
        QTest::newRow("negative, over one lot: none") << -250.0 << 1 << 100 << QVector<int>{};
    }
    void lots()
    {
        QFETCH(double, q);
        QFETCH(int, nMin);
        QFETCH(int, nMax);
        QFETCH(QVector<int>, lots);
        QCOMPARE(LotesDaLinha(q, nMin, nMax), lots);
    }

    // The item list gives a line's pairs as the rows sum them, and the lots are cut from that sum.
    void linePairsAsStored_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("tamanhos");
        QTest::addColumn<QStringList>("previsoes");   // rail and pairs
        for (const QString& e : pcptest::engines()) {
            // Streams the engine as the first column, so each row only adds its own values. newRow
            // copies the tag, which is why the temporary text behind qPrintable may end with the
            // lambda.
            auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(name))) << e; };
            // The two sizes add up to 99.99999, which must be cut to 99. Rounding the sum to four
            // decimals on the way would make it 100 and give a full lot.
            row("five decimals stay below a lot") << QStringLiteral("34:0.00004 35:99.99995")
                                                  << QStringList{QStringLiteral("1 99"), QStringLiteral("3 99")};
            // Cutting each size before adding would give 50 + 49 = 99; the sum has to come first.
            row("halves add up to a lot") << QStringLiteral("34:50.5 35:49.5") << QStringList{QStringLiteral("1 100"), QStringLiteral("3 100")};
        }
    }
    void linePairsAsStored()
    {
        QFETCH(QString, engine);
        QFETCH(QString, tamanhos);
        QFETCH(QStringList, previsoes);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        f.order(1, 500, 77, 1, 100, 5, tamanhos);
        auto itens = AbreLinhasDoPrograma(*db, 1, 5, false);
        // LinhaPedidoDe reads the row the list stands on, so there must be one before it is
        // called.
        QVERIFY(!itens->Eof());
        const auto r = GeraPrevisoes(*db, {LinhaPedidoDe(*itens)}, params(1, 100));
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(rows(*db, QStringLiteral("SELECT Cod_Trilho, Quantidade FROM PREVPROD ORDER BY Seq_Prev")), previsoes);
    }

    void rails_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QString>("piece");
        // An empty text is valid and means a product without rails, while an empty piece between
        // or after slashes makes the whole text invalid. The last column is the piece to be
        // reported, itself empty in those cases.
        QTest::newRow("three") << QStringLiteral("1/2/3") << true << QList<int>{1, 2, 3} << QString();
        QTest::newRow("one") << QStringLiteral("7") << true << QList<int>{7} << QString();
        QTest::newRow("empty") << QString() << true << QList<int>{} << QString();
        QTest::newRow("more than ten") << QStringLiteral("1/2/3/4/5/6/7/8/9/10/11") << true
                                       << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11} << QString();
        QTest::newRow("empty piece") << QStringLiteral("1//2") << false << QList<int>{} << QString();
        QTest::newRow("trailing slash") << QStringLiteral("1/2/") << false << QList<int>{} << QString();
        QTest::newRow("letter") << QStringLiteral("1/A") << false << QList<int>{} << QStringLiteral("A");
    }
    void rails()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QList<int>, codes);
        QFETCH(QString, piece);
        // Starts with a text that no row expects. For "1//2" the reported piece is empty, so an
        // untouched variable would otherwise look like a right answer.
        QString bad = QStringLiteral("?");
        const auto r = LeTrilhos(text, &bad);
        QCOMPARE(r.has_value(), ok);
        // The result may be read only when it holds a value; the QCOMPARE above leaves the test if
        // that differs from what the row expects.
        if (ok) QCOMPARE(*r, codes);
        else QCOMPARE(bad, piece);
    }

    // The two rows take the two branches of the planning: 161 fills the fixed time from the rail's
    // external flag and gives no pairs per hour, while 168 gives the pairs per hour and no fixed
    // time.
    void numbering_data()
    {
        QTest::addColumn<int>("fatModNf");
        QTest::newRow("other installations") << 168;
        QTest::newRow("161") << 161;
    }
    void numbering()
    {
        QFETCH(int, fatModNf);
        // Rail 9 is reported as missing but still carries 90 pairs per hour. A planner that used
        // the figure without looking at existe would fail the check for that rail.
        auto trilho = [](int c) {
            DadosTrilho t;
            t.existe = c != 9;
            t.qtdHora = c * 10;
            t.externo = c == 3;
            return t;
        };
        const auto p = PlanejaLinha({100, 100, 50}, {1, 3, 9}, trilho, fatModNf);
        QCOMPARE(p.size(), 9);
        // Rails form the outer loop and lots the inner one, three of each. For i = 4, i / 3 = 1
        // picks rail 3, i % 3 = 1 picks its second lot of 100, and the forecast number is 5.
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(p[i].seqPrev, i + 1);   // running on across the rails
            QCOMPARE(p[i].trilho, QList<int>({1, 3, 9})[i / 3]);
            QCOMPARE(p[i].quantidade, (QVector<int>{100, 100, 50})[i % 3]);
            if (fatModNf == 161) {
                QVERIFY(!p[i].qtdHora);
                QCOMPARE(p[i].tempoFixo, p[i].trilho == 3);
            } else {
                QVERIFY(!p[i].tempoFixo);
                // a rail the register lacks gives no pairs per hour, not the previous rail's
                QCOMPARE(p[i].qtdHora, p[i].trilho == 9 ? std::optional<double>() : std::optional<double>(p[i].trilho * 10.0));
            }
        }
    }

    void generation_data() { pcptest::engineRows(); }
    void generation()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:100 35:150"));   // 250 pairs
        f.order(1, 500, 77, 2, 200, 5, QStringLiteral("34:10"));           // no rails
        f.order(1, 501, 88, 1, 100, 5, QStringLiteral("36:80"));

        const auto r = GeraPrevisoes(*db, {linha(500, 77, 1, 100, 5, 250), linha(500, 77, 2, 200, 5, 10), linha(501, 88, 1, 100, 5, 80)},
                                     params(1, 100));
        QVERIFY2(r.ok, qPrintable(r.erro));
        // A product without rails is only a warning: the run succeeds and the other lines are
        // written.
        QCOMPARE(r.avisos, QStringList{QStringLiteral("Produto: 200 sem trilhos na ficha técnica!")});
        // 250 pairs make lots of 100, 100 and 50 on rail 1 and again on rail 3, numbered 1 to 6.
        // Numbering starts again at 1 for order 501, whose 80 pairs make one lot per rail.
        QCOMPARE(forecasts(*db), (QStringList{QStringLiteral("500 1 1 1 100 100 5 1"), QStringLiteral("500 1 2 1 100 100 5 1"),
                                              QStringLiteral("500 1 3 1 50 50 5 1"), QStringLiteral("500 1 4 3 100 100 5 1"),
                                              QStringLiteral("500 1 5 3 100 100 5 1"), QStringLiteral("500 1 6 3 50 50 5 1"),
                                              QStringLiteral("501 1 1 1 80 80 5 4"), QStringLiteral("501 1 2 3 80 80 5 4")}));
        QCOMPARE(rows(*db, QStringLiteral("SELECT DISTINCT Cod_Trilho, Qtd_Hora FROM PREVPROD ORDER BY Cod_Trilho")),
                 (QStringList{QStringLiteral("1 40"), QStringLiteral("3 25")}));
        // Eight is every forecast of the run, so the flag is stored as false and not left null,
        // even for the external rail 3.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PREVPROD WHERE Tempo_Fixo = ?"),
                            {db->toStorage(db::FieldKind::Boolean, false)}).toInt(), 8);
        // the skipped line stays unmarked
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Pdcp, Sequencia, TAMANHO, GEROU_LOTE FROM PDCPI ORDER BY Num_Item")),
                 (QStringList{QStringLiteral("500 1 34 S"), QStringLiteral("500 1 35 S"), QStringLiteral("500 2 34 "),
                              QStringLiteral("501 1 36 S")}));

        // again with "Gerar novos p/ existentes": the old forecasts of the line go, new ones from 1
        const auto r2 = GeraPrevisoes(*db, {linha(500, 77, 1, 100, 5, 250, QStringLiteral("S"))}, params(60, 100, true));
        // The minimum is now 60, so the rest of 50 joins the lot before it and each rail gets 100
        // and 150: four forecasts in place of six.
        QVERIFY2(r2.ok, qPrintable(r2.erro));
        QCOMPARE(rows(*db, QStringLiteral("SELECT Seq_Prev, Cod_Trilho, Quantidade FROM PREVPROD WHERE Num_PdCp = 500 ORDER BY Seq_Prev")),
                 (QStringList{QStringLiteral("1 1 100"), QStringLiteral("2 1 150"), QStringLiteral("3 3 100"),
                              QStringLiteral("4 3 150")}));
        // Replacing the forecasts of order 500 must not reach those of another order.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PREVPROD WHERE Num_PdCp = 501")).toInt(), 2);
    }

    // A size row added after generation: the line's unmarked rows get forecasts after the old ones.
    void addedSizeKeepsEarlierForecasts_data() { pcptest::engineRows(); }
    void addedSizeKeepsEarlierForecasts()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:100"));
        QVERIFY(GeraPrevisoes(*db, {linha(500, 77, 1, 100, 5, 100)}, params()).ok);
        // Adds a second size to the same order line. Its row has no mark, unlike the generated row
        // of size 34.
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("35:30"));
        // Without regeneration only the 30 new pairs are passed. The two earlier forecasts stay
        // and numbering goes on from 3, one forecast for each rail.
        const auto r = GeraPrevisoes(*db, {linha(500, 77, 1, 100, 5, 30)}, params());
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(rows(*db, QStringLiteral("SELECT Seq_Prev, Cod_Trilho, Quantidade FROM PREVPROD ORDER BY Seq_Prev")),
                 (QStringList{QStringLiteral("1 1 100"), QStringLiteral("2 3 100"), QStringLiteral("3 1 30"),
                              QStringLiteral("4 3 30")}));
    }

    // Generated again with "Gerar novos p/ existentes", a line with a size added after its first
    // generation comes as two list rows, one per mark, in either order (the engines sort an empty
    // mark apart): its old forecasts go once and every pair of the line gets its forecasts.
    void lineInTwoRowsGeneratedAgain_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("marcadaPrimeiro");
        QTest::addColumn<QStringList>("previsoes");
        for (const QString& e : pcptest::engines()) {
            // With at most 50 pairs a lot, the marked 100 pairs give two lots on each rail and the
            // new 30 give one. The row that comes first in the list takes the lower numbers.
            QTest::newRow(qPrintable(e + QStringLiteral(" marked row first"))) << e << true
                << QStringList{QStringLiteral("1 1 50"), QStringLiteral("2 1 50"), QStringLiteral("3 3 50"), QStringLiteral("4 3 50"),
                               QStringLiteral("5 1 30"), QStringLiteral("6 3 30")};
            QTest::newRow(qPrintable(e + QStringLiteral(" new size first"))) << e << false
                << QStringList{QStringLiteral("1 1 30"), QStringLiteral("2 3 30"), QStringLiteral("3 1 50"), QStringLiteral("4 1 50"),
                               QStringLiteral("5 3 50"), QStringLiteral("6 3 50")};
        }
    }
    void lineInTwoRowsGeneratedAgain()
    {
        QFETCH(QString, engine);
        QFETCH(bool, marcadaPrimeiro);
        QFETCH(QStringList, previsoes);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:100"));
        f.order(1, 501, 88, 1, 100, 5, QStringLiteral("34:40"));
        // Leaves old forecasts for both orders, so that the run below has something to replace in
        // 500 and something to leave alone in 501.
        QVERIFY(GeraPrevisoes(*db, {linha(500, 77, 1, 100, 5, 100), linha(501, 88, 1, 100, 5, 40)}, params()).ok);
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("35:30"));

        const LinhaPedido marcada = linha(500, 77, 1, 100, 5, 100, QStringLiteral("S"));
        const LinhaPedido nova = linha(500, 77, 1, 100, 5, 30);
        // Both rows belong to one line. If the old forecasts were deleted once per row, the second
        // delete would remove what the first row had just written, and fewer than six would
        // remain.
        const auto r = GeraPrevisoes(*db, marcadaPrimeiro ? QList<LinhaPedido>{marcada, nova} : QList<LinhaPedido>{nova, marcada},
                                     params(1, 50, true));
        QVERIFY2(r.ok, qPrintable(r.erro));
        QCOMPARE(r.previsoes, 6);
        QCOMPARE(rows(*db, QStringLiteral("SELECT Seq_Prev, Cod_Trilho, Quantidade FROM PREVPROD WHERE Num_PdCp = 500 ORDER BY Seq_Prev")),
                 previsoes);
        // all 130 pairs of the line on each of its rails; the other order's line untouched
        QCOMPARE(rows(*db, QStringLiteral("SELECT Cod_Trilho, SUM(Quantidade) FROM PREVPROD WHERE Num_PdCp = 500 GROUP BY Cod_Trilho "
                                          "ORDER BY Cod_Trilho")),
                 (QStringList{QStringLiteral("1 130"), QStringLiteral("3 130")}));
        QCOMPARE(rows(*db, QStringLiteral("SELECT Seq_Prev, Cod_Trilho, Quantidade FROM PREVPROD WHERE Num_PdCp = 501 ORDER BY Seq_Prev")),
                 (QStringList{QStringLiteral("1 1 40"), QStringLiteral("2 3 40")}));
        // Both size rows end up marked, the one added later as well.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PDCPI WHERE Num_Pdcp = 500 AND GEROU_LOTE = 'S'")).toInt(), 2);
    }

    void refusedRunWritesNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("trilhos");
        QTest::addColumn<int>("nMax");
        QTest::addColumn<bool>("nenhum");
        QTest::addColumn<QString>("erro");
        for (const QString& e : pcptest::engines()) {
            // In these rows product 300, on the second line of the order, is the one at fault, and
            // the message quotes its whole rail text as well as the empty piece.
            QTest::newRow(qPrintable(e + QStringLiteral(" empty rail piece"))) << e << QStringLiteral("1//3") << 100 << false
                << QStringLiteral("Produto: 300 - trilhos \"1//3\" da ficha técnica: '' não é um valor inteiro válido");
            QTest::newRow(qPrintable(e + QStringLiteral(" trailing slash"))) << e << QStringLiteral("1/") << 100 << false
                << QStringLiteral("Produto: 300 - trilhos \"1/\" da ficha técnica: '' não é um valor inteiro válido");
            QTest::newRow(qPrintable(e + QStringLiteral(" maximum zero"))) << e << QStringLiteral("1") << 0 << false
                << QStringLiteral("Máx.p/Talão deve ser maior que zero!");
            QTest::newRow(qPrintable(e + QStringLiteral(" no line"))) << e << QStringLiteral("1") << 100 << true
                << QStringLiteral("Nenhum item selecionado");
        }
    }
    void refusedRunWritesNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QString, trilhos);
        QFETCH(int, nMax);
        QFETCH(bool, nenhum);
        QFETCH(QString, erro);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        f.product(1, 300, QStringLiteral("R300"), trilhos);
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:100"));
        f.order(1, 500, 77, 2, 300, 5, QStringLiteral("34:100"));
        // Gives the good line existing forecasts. The run under test regenerates, so a refusal
        // that came after deleting the old ones would show up as a difference.
        QVERIFY(GeraPrevisoes(*db, {linha(500, 77, 1, 100, 5, 100)}, params()).ok);
        const QStringList before = pcptest::snapshot(*db) + forecasts(*db);
        // the good line comes first: it must not be written either
        QList<LinhaPedido> ls;
        if (!nenhum) ls = {linha(500, 77, 1, 100, 5, 100, QStringLiteral("S")), linha(500, 77, 2, 300, 5, 100)};
        const auto r = GeraPrevisoes(*db, ls, params(1, nMax, true));
        QVERIFY(!r.ok);
        QCOMPARE(r.erro, erro);
        // Covers deletes as well as inserts: neither the forecasts nor anything else in the
        // snapshot may differ.
        QCOMPARE(pcptest::snapshot(*db) + forecasts(*db), before);
    }

    // Pairs and forecasts beyond what a run holds are refused before anything is planned in full,
    // naming the product of the line.
    void beyondWhatARunHolds_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<double>("pares");    // of order 500's line
        QTest::addColumn<double>("outra");    // of order 501's line, after it in the list (0: not chosen)
        QTest::addColumn<int>("nMax");
        QTest::addColumn<QString>("erro");
        for (const QString& e : pcptest::engines()) {
            auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(name))) << e; };
            // At up to 99999 pairs a lot this would make only about 200,000 forecasts, so it is
            // the limit on pairs that refuses it. The next row shows that the limit applies to the
            // size of the number whatever its sign.
            row("1e10 pairs") << 1e10 << 0.0 << 99999
                << QStringLiteral("O produto 100 do pedido 500 tem 10.000.000.000 pares: a geração aceita no máximo 999.999.999 pares por item.");
            row("-1e10 pairs") << -1e10 << 0.0 << 99999
                << QStringLiteral("O produto 100 do pedido 500 tem -10.000.000.000 pares: a geração aceita no máximo 999.999.999 pares por item.");
            // Two million lots of one pair on each of two rails make 4,000,000 forecasts, although
            // the pairs themselves are within their limit.
            row("two million lots on two rails") << 2e6 << 0.0 << 1
                << QStringLiteral("O produto 100 do pedido 500 levaria a geração a 4.000.000 previsões: a geração aceita no máximo 999.999.");
            // Each line alone makes 600,000 forecasts and would fit. The limit is on the sum over
            // the run, so the refusal names order 501, the line that passes it.
            row("two lines together") << 300000.0 << 300000.0 << 1
                << QStringLiteral("O produto 100 do pedido 501 levaria a geração a 1.200.000 previsões: a geração aceita no máximo 999.999.");
        }
    }
    void beyondWhatARunHolds()
    {
        QFETCH(QString, engine);
        QFETCH(double, pares);
        QFETCH(double, outra);
        QFETCH(int, nMax);
        QFETCH(QString, erro);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:1"));
        f.order(1, 501, 88, 1, 100, 5, QStringLiteral("34:1"));
        // The order is created with one pair and then given the quantity of the row, so that the
        // stored pairs agree with the line passed to the run. This comes before the snapshot,
        // which must hold only what the run could change.
        db->exec(QStringLiteral("UPDATE PDCPI SET QUANTIDADE = ? WHERE Num_Pdcp = 500"), {pares});
        db->exec(QStringLiteral("UPDATE PDCPI SET QUANTIDADE = ? WHERE Num_Pdcp = 501"), {outra});
        QList<LinhaPedido> ls{linha(500, 77, 1, 100, 5, pares)};
        if (outra != 0) ls << linha(501, 88, 1, 100, 5, outra);
        const QStringList before = pcptest::snapshot(*db) + forecasts(*db);
        const auto r = GeraPrevisoes(*db, ls, params(1, nMax));
        QVERIFY(!r.ok);
        QCOMPARE(r.erro, erro);
        QCOMPARE(pcptest::snapshot(*db) + forecasts(*db), before);
    }

    void lockedItemStopsTheRun_data() { pcptest::engineRows(); }
    void lockedItemStopsTheRun()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:100"));
        f.order(1, 501, 77, 1, 100, 5, QStringLiteral("34:100"));
        // A second connection to the same database plays the other user; a lock taken through the
        // run's own connection would not test the same thing.
        auto other = db.another();
        other->ensureTables(pcp::data::sharedTables());
        db::Table items(*other, QStringLiteral("PDCPI"));
        items.Open();
        items.Last();
        items.Edit();   // another user holds the second order's item
        const QStringList before = pcptest::snapshot(*db) + forecasts(*db);
        // The free line is listed first, so the run meets the lock only at its second line and
        // must leave nothing of the first behind.
        const auto r = GeraPrevisoes(*db, {linha(500, 77, 1, 100, 5, 100), linha(501, 77, 1, 100, 5, 100)}, params());
        QVERIFY(!r.ok);
        QCOMPARE(r.erro, db::RecordLocked().message());
        QCOMPARE(pcptest::snapshot(*db) + forecasts(*db), before);
        items.Cancel();
        // The same run succeeds once the edit is cancelled, which shows that the lock was the only
        // obstacle and that the refused run left nothing in the way.
        QVERIFY(GeraPrevisoes(*db, {linha(500, 77, 1, 100, 5, 100), linha(501, 77, 1, 100, 5, 100)}, params()).ok);
    }

    // Two planners generate the same line at once: one run writes its forecasts, the other is
    // refused in the system's words and writes nothing, on either engine.
    void twoPlannersGenerateOneLine_data() { pcptest::engineRows(); }
    void twoPlannersGenerateOneLine()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        company(*db, f);
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:100 35:150"));
        // The helper needs the connection text and the schema on PostgreSQL, but only the file on
        // SQLite.
        const QStringList args = engine == QLatin1String("pg") ? QStringList{QStringLiteral("pg"), TestDb::conninfo(), db.schema()}
                                                               : QStringList{QStringLiteral("sqlite"), db.file()};
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            // The helper's standard error goes straight to the test's own, so its diagnostics are
            // seen and do not mix with the answer read from standard output.
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QStringLiteral(PCP_GERAPREV), args);
            // Each helper prints "ready" with its database open and then waits for input. Both
            // must have got that far before either is released, or the first could finish before
            // the second has started.
            QVERIFY(p->waitForReadyRead(20000));
            QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
        }
        for (QProcess* p : {&a, &b}) {
            // The helper reads a whole line, so the line end is needed to release it.
            p->write("go\n");
            QVERIFY(p->waitForBytesWritten(20000));
        }
        QStringList said;
        for (QProcess* p : {&a, &b}) {
            QVERIFY(p->waitForFinished(60000));
            // Only a crash is excluded here. The refused helper ends with exit code 1, which still
            // counts as a normal exit.
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            said << QString::fromUtf8(p->readAllStandardOutput().trimmed());
        }
        // Either process may win, so the answers are sorted. The capital "O" comes before the
        // small "o", which puts the refusal first.
        said.sort();
        QCOMPARE(said, (QStringList{QStringLiteral("Outro usuário gerou previsões destes itens. Nada foi gravado: mostre os itens "
                                                   "novamente."),
                                    QStringLiteral("ok")}));
        // the rails 1 and 3, 100 + 100 + 50 pairs on each, once
        QCOMPARE(rows(*db, QStringLiteral("SELECT Seq_Prev, Cod_Trilho, Quantidade FROM PREVPROD ORDER BY Seq_Prev")),
                 (QStringList{QStringLiteral("1 1 100"), QStringLiteral("2 1 100"), QStringLiteral("3 1 50"), QStringLiteral("4 3 100"),
                              QStringLiteral("5 3 100"), QStringLiteral("6 3 50")}));
    }

    void screen()
    {
        TestDb db(QStringLiteral("sqlite"));
        PlanningFixture f(*db);
        company(*db, f);
        f.header(1, 500, 77, 5);
        f.header(1, 501, 88, 6);
        db->exec(QStringLiteral("INSERT INTO CLIFOR (Filial, Cod_Clifor, FANTASIA) VALUES (1, 77, 'ZETA CALCADOS'), (1, 88, 'ALFA')"));
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:100 35:150"));
        f.order(1, 500, 77, 2, 100, 5, QStringLiteral("36:20"));
        f.order(1, 501, 88, 1, 100, 6, QStringLiteral("34:10"));

        // Collects the messages the screen shows, so that the test can compare their texts, and an
        // empty list shows that none appeared.
        gui::ScopedScript s;
        // The guarded pointer turns null when the window is destroyed, which is how the end of the
        // test sees that cancelling removed it.
        QPointer<TfoGeraPrevisoes> w = new TfoGeraPrevisoes(&*db, 1);
        w->show();
        QApplication::setActiveWindow(w);
        // The search below is typed as real key events, so the window has to be active first.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Gera Previsões de Produção"));
        QCOMPARE(w->programas()->RecordCount(), 2);
        QCOMPARE(w->edMin->text(), QStringLiteral("1"));
        QCOMPARE(w->edMax->text(), QStringLiteral("99999"));
        // sorted by customer, the search finds a part of the name whatever its case
        w->TitleClick(2);
        QCOMPARE(w->programas()->FieldByName(QStringLiteral("FANTASIA")).AsString(), QStringLiteral("ALFA"));
        QTest::keyClicks(w->edPesquisa, QStringLiteral("zet"));
        QCOMPARE(w->programas()->FieldByName(QStringLiteral("NUM_PROGR")).AsInteger(), 5);
        QCOMPARE(pcptest::buscaAoVoltarEAoEntrar(w->edPesquisa), (QStringList{QStringLiteral("zet"), QString()}));

        QTest::mouseClick(w->btnMostrar, Qt::LeftButton);
        QCOMPARE(w->itens()->RecordCount(), 2);
        // A picture is saved only when the environment names a directory for it; an ordinary run
        // writes no file.
        if (!qEnvironmentVariableIsEmpty("PCP_SCREENS_DIR"))
            gui::saveSnapshot(*w, qEnvironmentVariable("PCP_SCREENS_DIR") + QStringLiteral("/TfoGeraPrevisoes.png"));
        // Makes sure that no row is selected, whatever the list did on opening, so that OK has to
        // answer with its message and write nothing.
        w->grdItens->clearSelection();
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Nenhum item selecionado")});
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PREVPROD")).toInt(), 0);

        w->grdItens->selectRow(0);
        w->edMax->setText(QStringLiteral("100"));
        s->clear();
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{});
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PREVPROD WHERE Sequencia = 1")).toInt(), 6);
        // the generated line leaves the list
        QCOMPARE(w->itens()->RecordCount(), 1);
        QCOMPARE(w->itens()->FieldByName(QStringLiteral("Sequencia")).AsInteger(), 2);
        // ticked, it shows again
        w->cbGerarNovos->setChecked(true);
        QTest::mouseClick(w->btnMostrar, Qt::LeftButton);
        QCOMPARE(w->itens()->RecordCount(), 2);
        // a size row added after generation: the line shows once per mark, each with its own pairs
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("36:30"));
        QTest::mouseClick(w->btnMostrar, Qt::LeftButton);
        QStringList lista;
        for (w->itens()->First(); !w->itens()->Eof(); w->itens()->Next())
            lista << QStringLiteral("%1 %2 %3").arg(w->itens()->FieldByName(QStringLiteral("Sequencia")).AsInteger())
                         .arg(w->itens()->FieldByName(QStringLiteral("Gerou_Lote")).AsString())
                         .arg(w->itens()->FieldByName(QStringLiteral("Quantidade")).AsFloat());
        // The engines sort an empty mark differently, so the list is put in a fixed order here. An
        // empty mark leaves two spaces, as in "1  30", and that sorts before "1 S 250".
        lista.sort();
        QCOMPARE(lista, (QStringList{QStringLiteral("1  30"), QStringLiteral("1 S 250"), QStringLiteral("2  20")}));
        QTest::mouseClick(w->btnCancelar, Qt::LeftButton);
        // The window may be destroyed only when the event loop runs again, so the check is
        // repeated for a while instead of being made once.
        QTRY_VERIFY(w.isNull());
    }

    // After "OK" the list shows what is left of the programme the items came from, even when the
    // programme list has moved on; a programme with nothing left to generate says so on "Mostrar itens".
    void itemListKeepsItsProgramme()
    {
        TestDb db(QStringLiteral("sqlite"));
        PlanningFixture f(*db);
        company(*db, f);
        f.header(1, 500, 77, 5);
        f.header(1, 600, 77, 6);
        db->exec(QStringLiteral("INSERT INTO CLIFOR (Filial, Cod_Clifor, FANTASIA) VALUES (1, 77, 'ZETA CALCADOS')"));
        f.order(1, 500, 77, 1, 100, 5, QStringLiteral("34:10"));
        f.order(1, 500, 77, 2, 100, 5, QStringLiteral("35:20"));
        f.order(1, 600, 77, 1, 100, 6, QStringLiteral("36:30"));

        gui::ScopedScript s;
        QPointer<TfoGeraPrevisoes> w = new TfoGeraPrevisoes(&*db, 1);
        w->show();
        QVERIFY(w->programas()->Locate(QStringLiteral("NUM_PROGR"), 5));
        QTest::mouseClick(w->btnMostrar, Qt::LeftButton);
        QCOMPARE(w->itens()->RecordCount(), 2);
        w->grdItens->selectRow(0);
        // Moves the programme list away while the items of programme 5 are still shown. OK must
        // work from the items, and the refreshed list must stay with programme 5.
        QVERIFY(w->programas()->Locate(QStringLiteral("NUM_PROGR"), 6));
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{});
        QCOMPARE(rows(*db, QStringLiteral("SELECT DISTINCT Num_PdCp, Sequencia FROM PREVPROD")), QStringList{QStringLiteral("500 1")});
        QCOMPARE(w->itens()->RecordCount(), 1);
        QCOMPARE(w->itens()->FieldByName(QStringLiteral("Num_Progr")).AsInteger(), 5);
        QCOMPARE(w->itens()->FieldByName(QStringLiteral("Sequencia")).AsInteger(), 2);

        // the last line generated: the list empties as the run's close, without a word
        w->grdItens->selectRow(0);
        QTest::mouseClick(w->btnOK, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{});
        QCOMPARE(w->itens()->RecordCount(), 0);
        // The programme list still stands on 6, so it has to go back to 5 before its items are
        // asked for. The same empty list that passed silently after OK now brings a message.
        QVERIFY(w->programas()->Locate(QStringLiteral("NUM_PROGR"), 5));
        QTest::mouseClick(w->btnMostrar, Qt::LeftButton);
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Nenhum item para gerar previsões no programa 5.")});
        // This test never cancels the window, and the guarded pointer does not own it. It is
        // deleted here, before the database it was given goes out of scope.
        delete w;
    }
};

// The screen tests use widgets, so this main creates a full QApplication and not just a core one.
QTEST_MAIN(TstForecast)
#include "tst_forecast.moc"
