// The entries inquiry: a product's purchase entries from the chosen date up to today, every item
// of today included and none after, newest first, with their unit cost and unit value.
#include "data/Tabelas.h"
#include "products/EntradasProduto.h"
#include "support/Notas.h"
#include "support/TestDb.h"

using namespace pcp;
using namespace pcp::products;
using namespace Qt::StringLiterals;
using pcptest::ItemNota;

// The engine rows added in initTestCase_data are Qt global test data, so the test functions here
// run again for each engine row, on top of the rows in their own _data functions. Those that open
// a database build a new TestDb for the current row, so no rows carry over between runs.
class TestEntradasProduto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dataInicial_data();
    void dataInicial();
    void initTestCase_data() { pcptest::engineRows(); }
    void ateHoje();
    void valoresUnitarios_data();
    void valoresUnitarios();
    void produto();
};

void TestEntradasProduto::dataInicial_data()
{
    QTest::addColumn<int>("instalacao");
    QTest::addColumn<QString>("guardada");
    QTest::addColumn<QDate>("esperada");
    // Fixed rather than read from the clock, and it must equal the date dataInicial() passes in.
    // 180 days before it is 19 June 2026.
    const QDate hoje(2026, 12, 16);
    // A stored date is supplied on purpose: the result must still be 180 days back, which shows
    // that installation 160 ignores it.
    QTest::newRow("160 sempre 180 dias") << 160 << u"01/01/2026"_s << hoje.addDays(-180);
    QTest::newRow("guardada") << 8 << u"01/01/2026"_s << QDate(2026, 1, 1);
    // An empty date mask counts as no stored date, so the 180 days apply here too.
    QTest::newRow("vazia") << 8 << u"  /  /    "_s << hoje.addDays(-180);
}

void TestEntradasProduto::dataInicial()
{
    QFETCH(int, instalacao);
    QFETCH(QString, guardada);
    QFETCH(QDate, esperada);
    QCOMPARE(DataInicialEntradas(instalacao, guardada, QDate(2026, 12, 16)), esperada);
}

void TestEntradasProduto::ateHoje()
{
    pcptest::TestDb t(pcptest::globalEngine());
    t->ensureTables(data::sharedTables());
    pcptest::Notas n(*t);
    n.historicosPadrao();
    t->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 30, 'FORNECEDOR BETA')"_s);
    const QDate hoje(2026, 12, 16);
    // The quantity repeats the invoice number, and the defaults describe an entry of product 10,
    // so the calls below spell out only what makes a row different.
    const auto entrada = [&](int nota, const QDate& dia, int hist = 1, int item = 1, int produto = 10) {
        ItemNota i;
        i.nota = nota;
        i.dia = dia;
        i.item = item;
        i.produto = produto;
        i.quantidade = nota;
        i.clifor = 30;
        n.notaComItem(hist, i);
    };
    // Today's three invoices are written as 5, 3, 4, so the expected 5, 4, 3 can come only from
    // sorting by number within the day, not from the order of writing.
    entrada(5, hoje);
    entrada(3, hoje);
    entrada(4, hoje);
    entrada(2, hoje.addDays(-1));
    entrada(9, hoje.addDays(1));        // tomorrow: never
    entrada(1, hoje.addDays(-30));      // before the date
    entrada(6, hoje, 51);               // a sale, not an entry
    entrada(7, hoje.addDays(-1), 1, 1, 11);   // another product
    // The window runs from 9 to 16 December, both ends included, so invoice 1 of 16 November falls
    // outside it.
    const QList<EntradaProduto> l = LeEntradasProduto(*t, 1, 10, hoje.addDays(-7), hoje);
    QList<int> notas;
    for (const EntradaProduto& e : l) notas << e.nota;
    QCOMPARE(notas, (QList<int>{5, 4, 3, 2}));
    QCOMPARE(l.first().data, hoje);
    QCOMPARE(l.first().nome, u"FORNECEDOR BETA"_s);
    QCOMPARE(l.last().data, hoje.addDays(-1));
    // A start date later than today gives an empty list, even though invoice 9 is dated on that
    // very day.
    QCOMPARE(LeEntradasProduto(*t, 1, 10, hoje.addDays(1), hoje).size(), 0);
}

void TestEntradasProduto::valoresUnitarios_data()
{
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<double>("custo");
    QTest::addColumn<double>("bt");
    QTest::addColumn<Currency>("custoUnit");
    QTest::addColumn<Currency>("preco");
    // Unit cost is 10 / 3, kept at four decimals as 3.3333. Unit value adds the bases first: (20 +
    // 1 + 0) / 3 = 7.
    QTest::newRow("tres") << 3.0 << 10.0 << 20.0 << Currency::fromDouble(3.3333) << Currency::fromInt(7);
    QTest::newRow("custo zero") << 2.0 << 0.0 << 4.0 << Currency() << Currency::fromDouble(2.5);
    // With bt at zero the test also writes a zero exempt base, so the value is zero while the cost
    // is still 5 / 2 = 2.5.
    QTest::newRow("bases zero") << 2.0 << 5.0 << 0.0 << Currency::fromDouble(2.5) << Currency();
    // A zero quantity must give zero for both figures instead of a division by zero.
    QTest::newRow("sem quantidade") << 0.0 << 5.0 << 4.0 << Currency() << Currency();
}

void TestEntradasProduto::valoresUnitarios()
{
    QFETCH(double, quantidade);
    QFETCH(double, custo);
    QFETCH(double, bt);
    QFETCH(Currency, custoUnit);
    QFETCH(Currency, preco);
    pcptest::TestDb t(pcptest::globalEngine());
    t->ensureTables(data::sharedTables());
    pcptest::Notas n(*t);
    n.historicosPadrao();
    ItemNota i;
    i.nota = 1;
    i.dia = QDate(2026, 12, 1);
    i.quantidade = quantidade;
    i.vlrCusto = custo;
    n.notaComItem(1, i);
    // the three bases: taxed, exempt (here the value of one) and other
    t->exec(u"UPDATE NOTAI SET BT_ICMS = ?, BI_ICMS = ?, BO_ICMS = 0"_s, {bt, bt > 0 ? 1.0 : 0.0});
    const QList<EntradaProduto> l = LeEntradasProduto(*t, 1, 10, QDate(2026, 1, 1), QDate(2026, 12, 16));
    QCOMPARE(l.size(), 1);
    QCOMPARE(l.first().custo, custoUnit);
    QCOMPARE(l.first().preco, preco);
}

void TestEntradasProduto::produto()
{
    pcptest::TestDb t(pcptest::globalEngine());
    t->ensureTables(data::sharedTables());
    t->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, LISTA1, Cod_For1) VALUES (1, 10, 'SAPATO', 99.9, 30)"_s);
    // Code 30 exists in two branches under different names, so the supplier's name is right only
    // if the lookup matches the branch as well as the code.
    t->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 30, 'FORNECEDOR BETA'), (2, 30, 'OUTRA FILIAL')"_s);
    const auto p = LeProdutoEntradas(*t, 1, 10);
    QVERIFY(p);
    QCOMPARE(p->nome, u"SAPATO"_s);
    QCOMPARE(p->lista1, 99.9);
    QCOMPARE(p->nomeFornecedor1, u"FORNECEDOR BETA"_s);
    // Branch 2 has a partner 30 but no product 10, and a missing product gives an empty result.
    QVERIFY(!LeProdutoEntradas(*t, 2, 10));
}

QTEST_GUILESS_MAIN(TestEntradasProduto)
#include "tst_entradas_produto.moc"
