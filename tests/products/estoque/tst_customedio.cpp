// The balance and average-cost routines on rows in memory: one table of cases each, with the
// figures users check by hand.
#include "CasosEstoque.h"

using namespace pcp;
using namespace pcp::products;
using namespace Qt::StringLiterals;
using namespace estoquetest;

// Calls the routines directly on lists built in memory, without a database. Functions ending in
// _data fill the table for the test of the same name.
class TestCustoMedio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void custo_data();
    void custo();
    void cadaProdutoSeuCusto();
    void semLinhasNadaMuda();
    void saldo_data();
    void saldo();
    void andamento();
    void meses_data();
    void meses();
    void markup_data();
    void markup();
};


void TestCustoMedio::custo_data() { estoquetest::casosCusto(); }

// Runs one case with a single balance row and checks the items, messages, balance and product cost
// that come back.
void TestCustoMedio::custo()
{
    QFETCH(QString, anoMes);
    QFETCH(int, instalacao);
    QFETCH(int, deposito);
    QFETCH(QString, anterior);
    QFETCH(QString, produto);
    QFETCH(QStringList, itens);
    QFETCH(QStringList, figuras);
    QFETCH(QString, saldo);
    QFETCH(QString, custoMedio);
    QFETCH(QStringList, mensagens);
    // The items must be in the same deposit as the balance row below, otherwise the routine
    // wouldn't visit them.
    const QList<ItemMes> lista = itensDe(itens, 10, u"37"_s, deposito);
    // Left empty when the product column is empty, which is how a product that isn't registered
    // reaches the routine.
    QList<CustoProduto> produtos;
    if (!produto.isEmpty())
        produtos << CustoProduto{10, true, produto.section(u' ', 0, 0).toDouble(), produto.section(u' ', 1, 1).toDouble()};
    const ResultadoCusto r = RecalculaCustoMedio(anoMes, {linhaDe(anterior, 10, u"37"_s, deposito)}, lista, produtos, instalacao);
    QCOMPARE(figurasDosItens(lista, r), figuras);
    QCOMPARE(r.mensagens, mensagens);
    QCOMPARE(r.periodoFechado, saldo.isEmpty());
    // A closed period must hand back nothing to write in any of the three lists, so the checks on
    // the balance row below don't apply.
    if (saldo.isEmpty()) {
        QVERIFY(r.saldos.isEmpty() && r.itens.isEmpty() && r.produtos.isEmpty());
        QCOMPARE(r.valor, 0.0);
        return;
    }
    QCOMPARE(r.saldos.size(), 1);
    const SaldoFechado& s = r.saldos.first();
    QCOMPARE(f4(s.fisico) + u" "_s + f4(s.fisico2) + u" "_s + f4(s.medio), saldo);
    // With a single row, the run's value is that row's stock value.
    QCOMPARE(r.valor, s.medio);
    const double antes = produto.section(u' ', 1, 1).toDouble();
    // Starts from the cost before the run, because the routine returns a product only when its
    // cost changed.
    QString depois = produto.isEmpty() ? QString() : f4(antes);
    for (const CustoProduto& p : r.produtos) {
        QCOMPARE(p.codReduz, 10);
        depois = f4(p.custoMedio);
    }
    QCOMPARE(depois, custoMedio);
    // only what changed is given back to be written
    QCOMPARE(r.produtos.isEmpty(), produto.isEmpty() || custoMedio == f4(antes));
}

// Two products in one run, each valued at its own last cost and writing its own average; with
// several sizes in deposit 1 the last in key order sets the product's cost.
void TestCustoMedio::cadaProdutoSeuCusto()
{
    QList<ItemMes> itens = itensDe({u"2 5"_s}, 10, u"37"_s) + itensDe({u"2 5"_s}, 10, u"38"_s) + itensDe({u"2 4"_s}, 10, u"39"_s, 2)
                           + itensDe({u"2 5"_s}, 11, u"37"_s);
    // The four itensDe calls all number from 101, so the joined list would repeat keys and
    // figurasDosItens would mix up the items. They become 500 to 503.
    for (int k = 0; k < itens.size(); ++k) itens[k].chave.numNota = 500 + k;
    // Size 38 starts with 1 unit worth 30, so these 2 are valued at 30 each, 60 in all, and the
    // average stays 90 / 3 = 30.
    itens[1].quantidade = 2;   // size 38: 2 pairs of product 10
    const QList<LinhaSaldo> linhas{linhaDe({}, 10, u"37"_s), linhaDe(u"30 1"_s, 10, u"38"_s), linhaDe({}, 10, u"39"_s, 2),
                                   linhaDe({}, 11, u"37"_s)};
    // The last costs of 2 and 7 price the empty rows: 5 x 2 = 10 for size 37, 4 x 2 = 8 for size
    // 39 and 5 x 7 = 35 for product 11.
    const QList<CustoProduto> produtos{{10, true, 2, 0}, {11, true, 7, 0}};
    const ResultadoCusto r = RecalculaCustoMedio(u"202603"_s, linhas, itens, produtos, 0);
    QCOMPARE(figurasDosItens(itens, r), (QStringList{u"10.0000/2.0000"_s, u"60.0000/30.0000"_s, u"8.0000/2.0000"_s, u"35.0000/7.0000"_s}));
    QCOMPARE(r.saldos.size(), 4);
    QCOMPARE(r.produtos.size(), 2);
    QCOMPARE(r.produtos[0].codReduz, 10);
    QCOMPARE(f4(r.produtos[0].custoMedio), u"30.0000"_s);   // size 38, not 37 (2.0000), nor deposit 2
    QCOMPARE(r.produtos[1].codReduz, 11);
    QCOMPARE(f4(r.produtos[1].custoMedio), u"7.0000"_s);
    // The value is that of the last row, product 11, not the sum of 10, 90, 8 and 35.
    QCOMPARE(r.valor, 35.0);
}

// Items of a product, size and deposit without a balance row are not visited.
void TestCustoMedio::semLinhasNadaMuda()
{
    const QList<ItemMes> itens = itensDe({u"1 10 inf=50"_s}, 10, u"37"_s);
    // The row is for size 38 and the item is of size 37; the row still comes back, with zeros.
    const ResultadoCusto r = RecalculaCustoMedio(u"202603"_s, {linhaDe({}, 10, u"38"_s)}, itens, {{10, true, 1, 1}}, 0);
    QVERIFY(r.itens.isEmpty());
    QCOMPARE(r.saldos.size(), 1);
    QCOMPARE(r.saldos[0].fisico, 0.0);
    QCOMPARE(r.valor, 0.0);
    QVERIFY(RecalculaCustoMedio(u"202603"_s, {}, itens, {}, 0).saldos.isEmpty());
}

void TestCustoMedio::saldo_data() { estoquetest::casosSaldo(); }

void TestCustoMedio::saldo()
{
    QFETCH(int, instalacao);
    QFETCH(QString, anterior);
    QFETCH(QStringList, itens);
    QFETCH(QString, saldo);
    QFETCH(QStringList, mensagens);
    SaldoAnterior a;
    // Without a previous month the default SaldoAnterior goes in, rather than one marked as
    // present and holding zeros.
    if (!anterior.isEmpty()) a = SaldoAnterior{true, anterior.section(u' ', 0, 0).toDouble(), anterior.section(u' ', 1, 1).toDouble()};
    const ResultadoSaldo r = AtualizaSaldoProduto(a, itensDe(itens), instalacao);
    QCOMPARE(r.fisico.toString() + u" "_s + r.fisico2.toString(), saldo);
    QCOMPARE(r.mensagens, mensagens);
}

// The progress window is told each item, before it counts; not on installation 135.
void TestCustoMedio::andamento()
{
    QList<ItemMes> itens = itensDe({u"1 5"_s, u"51 1 nao"_s});
    // Number, kind, partner and item all differ here, so the expected "7-2/3 30" fixes the place
    // of each. This item is also flagged to leave the balances, and is still announced.
    itens[1].chave = ChaveItem{1, 7, 2, 30, QDate(2026, 3, 5), 3};
    QStringList ditas;
    AtualizaSaldoProduto({}, itens, 0, [&](const QString& t) { ditas << t; });
    QCOMPARE(ditas, (QStringList{u"01/03/2026 101-1/1 20"_s, u"05/03/2026 7-2/3 30"_s}));
    ditas.clear();
    AtualizaSaldoProduto({}, itens, 135, [&](const QString& t) { ditas << t; });
    QVERIFY(ditas.isEmpty());
}

void TestCustoMedio::meses_data()
{
    QTest::addColumn<QString>("anoMes");
    QTest::addColumn<QString>("anterior");
    QTest::newRow("within a year") << u"202603"_s << u"202602"_s;
    QTest::newRow("January") << u"202601"_s << u"202512"_s;
    // The year must stay padded to four digits when it goes down to zero.
    QTest::newRow("year 1") << u"000101"_s << u"000012"_s;
}

void TestCustoMedio::meses()
{
    QFETCH(QString, anoMes);
    QFETCH(QString, anterior);
    QCOMPARE(MesAnterior(anoMes), anterior);
    // AnoMesDe takes the month first: "032026" gives "202603".
    QCOMPARE(AnoMesDe(anoMes.mid(4) + anoMes.left(4)), anoMes);
}

void TestCustoMedio::markup_data()
{
    QTest::addColumn<QString>("custo");
    QTest::addColumn<QString>("preco");
    QTest::addColumn<QString>("markup");
    QTest::newRow("half over") << u"100"_s << u"150"_s << u"50.0000"_s;
    QTest::newRow("a third") << u"3"_s << u"4"_s << u"33.3333"_s;
    // (5 - 3) / 3 is 66.66667 percent, which rounds to 66.6667 where cutting would give 66.6666.
    QTest::newRow("two thirds, rounded up") << u"3"_s << u"5"_s << u"66.6667"_s;
    QTest::newRow("below cost") << u"100"_s << u"80"_s << u"-20.0000"_s;
    // A zero cost gives zero instead of a division by zero.
    QTest::newRow("no cost") << u"0"_s << u"150"_s << u"0.0000"_s;
    // A missing price gives zero, not the -100 percent the formula would yield.
    QTest::newRow("no price") << u"100"_s << u"0"_s << u"0.0000"_s;
}

void TestCustoMedio::markup()
{
    QFETCH(QString, custo);
    QFETCH(QString, preco);
    QFETCH(QString, markup);
    // fromString's result is dereferenced unchecked, so each cost and price in the table must be a
    // valid number.
    QCOMPARE(PercMarkup(*Currency::fromString(custo), *Currency::fromString(preco)).toString(), markup);
}

QTEST_GUILESS_MAIN(TestCustoMedio)
#include "tst_customedio.moc"
