// The movement inquiry: every filter bound (texts with quotes and wildcards taken as typed, code
// lists read as whole numbers and refused otherwise), the invoices listed once on their whole key,
// their duplicates with what was paid, a duplicate shared by two listed invoices listed once.
#include "data/Tabelas.h"
#include "platform/text/Convert.h"
#include "products/MovimentacaoProduto.h"
#include "support/TestDb.h"

using namespace pcp;
using namespace pcp::products;
using namespace Qt::StringLiterals;

namespace {

// Seeds a small set of invoices, items, duplicates and settlements, then runs the inquiry
// functions over it and compares the rows and totals they return. Each test that needs data builds
// its own Base on the current engine, fills a filter starting from NiveisZerados(), and passes in
// the memory tables that receive the result. The expected figures are sums over the rows in Base,
// so changing a quantity, value or date there changes the expectations of several tests. The two
// dates separate the invoices of number 100 from invoice 200.
const QDate kD1(2026, 3, 10), kD2(2026, 3, 20);

// The constructor writes the whole data set, so a test starts from the same rows however the
// others ran. Master records go in first, then invoices, their items, and last the duplicates with
// their settlements.
struct Base {
    explicit Base(const QString& engine) : t(engine)
    {
        t->ensureTables(data::sharedTables());
        exec(u"INSERT INTO HISTEST (Est_Hist, DESCR_HIST, Param_Hist) VALUES (1, 'COMPRA', 1), (51, 'VENDA', 51)"_s);
        exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME, SISTEMA) VALUES (1, 20, 'CLIENTE A', '0'), (1, 30, 'FORNECEDOR B', '1')"_s);
        // The reference of product 11 is O'BRIEN once stored; the doubled quote is SQL's way of
        // writing it. The two products differ in reference, brand and levels, so each of those
        // filters can pick just one of them.
        exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, MARCA, Nivel1, Nivel2) VALUES "
             u"(1, 10, 'SAPATO', 'REF-A', 'M1', '01', '001'), (1, 11, 'PALMILHA', 'O''BRIEN', 'M2', '02', '')"_s);
        exec(u"INSERT INTO VENDEDOR (Filial, Cod_Vende, NOME_VENDE) VALUES (1, 7, 'VENDEDOR SETE')"_s);
        nota(100, 1, 20, kD1, 51);
        nota(100, 2, 20, kD1, 1);   // the same number and customer, another type
        nota(200, 1, 30, kD2, 1);
        // Quantities of the five items are 2, 3, 1, 4 and 1, or 11 in all, and the products in
        // date order are 10, 10, 11, 10, 11. Most filter rows expect a part of these two lists.
        item(100, 1, 20, kD1, 1, 10, 2, 20, 0, u"SAPATO 1000"_s, 5101, u"UN"_s, 51, 1.115);
        item(100, 1, 20, kD1, 2, 10, 3, 30, 1, u"SAPATO 1000"_s, 5101, u"UN"_s, 51, 1.115);
        item(100, 1, 20, kD1, 3, 11, 1, 5, 0, u"PALMILHA 100%"_s, 5101, u"UN"_s, 51, 2);
        item(100, 2, 20, kD1, 1, 10, 4, 8, 0, u"SAPATO 1000"_s, 5102, u"PR"_s, 1, 2);
        // The item's parameter is 50 while its invoice has history 1. This keeps the two filters
        // apart: history 1 also finds invoice 100 of type 2, parameter 50 finds this item alone.
        item(200, 1, 30, kD2, 1, 11, 1, 3, 0, u"PALMILHA"_s, 1102, u"UN"_s, 50, 3);
        // two duplicates of invoice 100 of customer 20 (both invoices of that number share them)
        duplicata(u"100/1"_s, 100, 130);
        duplicata(u"100/2"_s, 100, 10);
        duplicata(u"300/1"_s, 300, 999);   // of another invoice
        // the settlements of 100/1 in key order: the second paid before the first
        baixa(u"100/1"_s, 1, 50, QDate(2026, 4, 20));
        baixa(u"100/1"_s, 2, 30, QDate(2026, 4, 15));
        baixa(u"100/2"_s, 1, 10, QDate(2026, 5, 2));
    }
    void exec(const QString& sql, const QVariantList& v = {}) { t->exec(sql, v); }
    // Dates go through toStorage so that they are written in the form the current engine keeps
    // them in.
    QVariant d(const QDate& x) { return t->toStorage(db::FieldKind::Date, x); }
    // Every invoice is written with operation 5101, whatever its items say, and with the same day
    // as entry and issue date.
    void nota(int num, int tipo, int cli, const QDate& dia, int hist)
    {
        exec(u"INSERT INTO NOTAS (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Est_Hist, Nat_Oper, Cod_Vend1, VLR_NOTA, "
             u"DT_EMISSAO) VALUES (1, ?, ?, ?, ?, ?, 5101, 7, 100, ?)"_s,
             {num, tipo, cli, d(dia), hist, d(dia)});
    }
    // BI_ICMS is fixed at 0, so an item's value in these tests comes from BT plus BO. ANO_MES is
    // fixed too and fits both dates, which fall in March 2026.
    void item(int num, int tipo, int cli, const QDate& dia, int n, int prod, double q, double bt, double bo, const QString& descr,
              int natOper, const QString& unid, int param, double preco)
    {
        exec(u"INSERT INTO NOTAI (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Num_Item, Cod_Reduz, QUANTIDADE, BT_ICMS, "
             u"BI_ICMS, BO_ICMS, DESCR_PROD, Nat_Oper, Unid_Pad, Parametro, PRECO_UNIT, ANO_MES) "
             u"VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, '202603')"_s,
             {num, tipo, cli, d(dia), n, prod, q, bt, bo, descr, natOper, unid, param, preco});
    }
    // Belongs to customer 20 with entry date kD1, the same as the invoices of number 100. It falls
    // due 30 days later, and half its value is left as balance.
    void duplicata(const QString& dpl, int nota, double valor)
    {
        exec(u"INSERT INTO DUPLICAT (Filial, SISTEMA, Cod_Clifor, DUPLICATA, DATA_ENT, Nota, VALOR, DATA_VEN, Saldo) "
             u"VALUES (1, '0', 20, ?, ?, ?, ?, ?, ?)"_s,
             {dpl, d(kD1), nota, valor, d(kD1.addDays(30)), valor / 2});
    }
    // Repeats the duplicate's whole key, entry date included, and adds Num_Seq to tell the
    // settlements of one duplicate apart.
    void baixa(const QString& dpl, int seq, double valor, const QDate& pago)
    {
        exec(u"INSERT INTO BAIXADPL (Filial, SISTEMA, Cod_Clifor, DUPLICATA, DATA_ENT, Num_Seq, VALOR, DATA_PAG) "
             u"VALUES (1, '0', 20, ?, ?, ?, ?, ?)"_s,
             {dpl, d(kD1), seq, valor, d(pago)});
    }
    pcptest::TestDb t;
};

// Walks the table from the first row and leaves it at the end, so a caller that wants a row
// afterwards must position it again. The list keeps the table's order, which makes each comparison
// check the sorting as well.
QList<int> produtos(db::MemTable& itens)
{
    QList<int> p;
    for (itens.First(); !itens.Eof(); itens.Next()) p << itens.FieldByName(u"Cod_Reduz"_s).AsInteger();
    return p;
}

} // namespace

class TestMovimentacaoProduto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listaDeCodigos_data();
    void listaDeCodigos();
    void initTestCase_data() { pcptest::engineRows(); }
    void filtros_data();
    void filtros();
    void recusas_data();
    void recusas();
    void ordem();
    void notasEDuplicatas();
    void itensDaNota();
};

void TestMovimentacaoProduto::listaDeCodigos_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QVariantList>("codigos");
    QTest::newRow("simples") << u"1,2,3"_s << QVariantList{1LL, 2LL, 3LL};
    // Either kind of quote is dropped, and so is the space after the comma.
    QTest::newRow("entre aspas") << u"'10', \"11\""_s << QVariantList{10LL, 11LL};
    // Nothing follows the last comma, and that adds no code and raises no error.
    QTest::newRow("virgula sobrando") << u"5,"_s << QVariantList{5LL};
}

void TestMovimentacaoProduto::listaDeCodigos()
{
    QFETCH(QString, texto);
    QFETCH(QVariantList, codigos);
    QCOMPARE(ListaDeCodigos(texto), codigos);
}

void TestMovimentacaoProduto::filtros_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QList<int>>("esperados");   // products of the items, in date order
    QTest::addColumn<double>("quantidade");
    QTest::newRow("sem filtro") << QString() << QString() << QList<int>{10, 10, 11, 10, 11} << 11.0;
    // Items of 2, 3 and 4 units, 9 together, taken from both invoices of number 100.
    QTest::newRow("produto 10") << u"produtos"_s << u"10"_s << QList<int>{10, 10, 10} << 9.0;
    QTest::newRow("produtos entre aspas") << u"produtos"_s << u"'10','11'"_s << QList<int>{10, 10, 11, 10, 11} << 11.0;
    QTest::newRow("historico 1") << u"historicos"_s << u"1"_s << QList<int>{10, 11} << 5.0;
    QTest::newRow("cliente 30") << u"clientes"_s << u"30"_s << QList<int>{11} << 1.0;
    // The reference is held by the product, not the item, so both items of product 11 are found,
    // one in each of two invoices.
    QTest::newRow("referencia com aspa") << u"referencia"_s << u"O'BRIEN"_s << QList<int>{11, 11} << 2.0;
    // The whole text is compared with the brand, and no product has such a brand. Were it pasted
    // into the command, its OR would let every item through.
    QTest::newRow("marca que tenta mudar o comando") << u"marca"_s << u"x' OR '1'='1"_s << QList<int>{} << 0.0;
    // Only "PALMILHA 100%" contains the text as typed. With the percent sign as a wildcard, the
    // three "SAPATO 1000" items would come too.
    QTest::newRow("descricao com porcento literal") << u"descricao"_s << u"100%"_s << QList<int>{11} << 1.0;
    QTest::newRow("descricao sem caixa") << u"descricao"_s << u"sapato"_s << QList<int>{10, 10, 10} << 9.0;
    // Read from the item: 4 units under 5102 and 1 under 1102. The invoices themselves all carry
    // 5101, so filtering on them would find nothing.
    QTest::newRow("cfop") << u"cfop"_s << u"5102, 1102"_s << QList<int>{10, 11} << 5.0;
    QTest::newRow("unidade") << u"unidade"_s << u"PR"_s << QList<int>{10} << 4.0;
    QTest::newRow("parametro 50") << u"parametros"_s << u"50"_s << QList<int>{11} << 1.0;
    // A start date without an end date does not filter: the four items of 10 March are still
    // listed.
    QTest::newRow("so data inicial") << u"dataIni"_s << u"20/03/2026"_s << QList<int>{10, 10, 11, 10, 11} << 11.0;
    // The same day at both ends is a valid period and includes that day, which leaves only invoice
    // 200.
    QTest::newRow("periodo") << u"periodo"_s << u"20/03/2026"_s << QList<int>{11} << 1.0;
    QTest::newRow("nivel 1 = 02") << u"nivel1"_s << u"02"_s << QList<int>{11, 11} << 2.0;
    // "00" in a level means no choice, so all five items come back.
    QTest::newRow("niveis zerados") << u"nivel1"_s << u"00"_s << QList<int>{10, 10, 11, 10, 11} << 11.0;
    // a level cleared to blanks, with another level set, is compared as blanks
    QTest::newRow("nivel 2 em branco") << u"nivel2branco"_s << u"02"_s << QList<int>{11, 11} << 2.0;
}

void TestMovimentacaoProduto::filtros()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QList<int>, esperados);
    QFETCH(double, quantidade);
    Base b(pcptest::globalEngine());
    FiltroMovimentacao f;
    f.niveis = NiveisZerados();
    // Each row of the data names one field to fill, and the row without a name leaves the filter
    // open. A name with no branch in this chain would also leave it open and list all the items,
    // so a new kind of row needs a branch here.
    if (campo == u"produtos"_s) f.produtos = valor;
    else if (campo == u"historicos"_s) f.historicos = valor;
    else if (campo == u"clientes"_s) f.clientes = valor;
    else if (campo == u"referencia"_s) f.referencia = valor;
    else if (campo == u"marca"_s) f.marca = valor;
    else if (campo == u"descricao"_s) f.descricao = valor;
    else if (campo == u"cfop"_s) f.cfop = valor;
    else if (campo == u"unidade"_s) f.unidade = valor;
    else if (campo == u"parametros"_s) f.parametros = valor;
    else if (campo == u"dataIni"_s) f.dataIni = valor;
    else if (campo == u"periodo"_s) f.dataIni = f.dataFim = valor;
    else if (campo == u"nivel1"_s) f.niveis[0] = valor;
    else if (campo == u"nivel2branco"_s) {
        // The first level must be set as well: it makes the level filter active, and only then do
        // the blanks in the second one count.
        f.niveis[0] = valor;
        f.niveis[1] = u"   "_s;
    }
    db::MemTable itens;
    const TotaisMovimentacao t = LeItensMovimentacao(*b.t, 1, f, itens);
    QCOMPARE(produtos(itens), esperados);
    // The quantities are small whole numbers, so their sum is exact and can be compared directly.
    QCOMPARE(t.quantidade, quantidade);
}

void TestMovimentacaoProduto::recusas_data()
{
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<QString>("produtos");
    QTest::addColumn<QString>("mensagem");
    // The list is split first and the message names only the piece that failed: "abc", not
    // "5102,abc".
    QTest::newRow("cfop com texto") << u"5102,abc"_s << QString() << invalidIntegerText(u"abc"_s);
    // There is no comma here, so the entire text is one piece and is refused as a whole.
    QTest::newRow("cfop com expressao") << u"5102) OR (1=1"_s << QString() << invalidIntegerText(u"5102) OR (1=1"_s);
    QTest::newRow("produto com expressao") << QString() << u"1 OR 1=1"_s << invalidIntegerText(u"1 OR 1=1"_s);
}

void TestMovimentacaoProduto::recusas()
{
    QFETCH(QString, cfop);
    QFETCH(QString, produtos);
    QFETCH(QString, mensagem);
    Base b(pcptest::globalEngine());
    FiltroMovimentacao f;
    f.niveis = NiveisZerados();
    f.cfop = cfop;
    f.produtos = produtos;
    db::MemTable itens;
    try {
        LeItensMovimentacao(*b.t, 1, f, itens);
        // Reached only when the bad list was taken; the expected path leaves through the
        // exception.
        QFAIL("accepted");
    } catch (const ConvertError& e) {
        QCOMPARE(e.message(), mensagem);
    }
}

void TestMovimentacaoProduto::ordem()
{
    Base b(pcptest::globalEngine());
    FiltroMovimentacao f;
    f.niveis = NiveisZerados();
    f.ordem = u"Cod_Reduz"_s;
    db::MemTable itens;
    const TotaisMovimentacao t = LeItensMovimentacao(*b.t, 1, f, itens);
    // Date order would give 10, 10, 11, 10, 11; sorting by code brings the two items of product 11
    // to the end.
    QCOMPARE(produtos(itens), (QList<int>{10, 10, 10, 11, 11}));
    // BT + BO + BI of every item
    QCOMPARE(t.valor, Currency::fromInt(20 + 31 + 5 + 8 + 3));
    // A column name cannot be bound like a value, so the order is checked against accepted names
    // before use. Letter case does not matter, while a calculated column or any other text is
    // refused.
    QVERIFY(OrdemValida(u"nome"_s));
    QVERIFY(!OrdemValida(u"Calc_TOTALITEM"_s));
    QVERIFY(!OrdemValida(u"1; DROP TABLE NOTAI"_s));
}

void TestMovimentacaoProduto::notasEDuplicatas()
{
    Base b(pcptest::globalEngine());
    FiltroMovimentacao f;
    f.niveis = NiveisZerados();
    db::MemTable notas, duplicatas;
    LeNotasMovimentacao(*b.t, 1, f, notas, duplicatas);
    // invoice 100 of type 1 came once per item: listed once; type 2 is an invoice of its own
    QCOMPARE(notas.RecordCount(), 3);
    notas.First();
    QCOMPARE(notas.FieldByName(u"Num_Nota"_s).AsInteger(), 100);
    QCOMPARE(notas.FieldByName(u"Tipo_Nota"_s).AsInteger(), 1);
    QCOMPARE(notas.FieldByName(u"NOME"_s).AsString(), u"CLIENTE A"_s);
    QCOMPARE(notas.FieldByName(u"LKP_NomeVend"_s).AsString(), u"VENDEDOR SETE"_s);
    QCOMPARE(notas.FieldByName(u"DESCR_HIST"_s).AsString(), u"VENDA"_s);
    // the two duplicates of invoice 100, each once, though both listed invoices share them
    QCOMPARE(duplicatas.RecordCount(), 2);
    QVERIFY(duplicatas.Locate(u"Duplicata"_s, u"100/1"_s));
    // The two settlements of 100/1 added up: 50 + 30.
    QCOMPARE(duplicatas.FieldByName(u"ValorPago"_s).AsCurrency(), Currency::fromInt(80));
    // The date comes from the last settlement in key order, number 2 of 15 April, not from the
    // latest day, which is 20 April.
    QCOMPARE(duplicatas.FieldByName(u"DataPagamento"_s).AsDate(), QDate(2026, 4, 15));
    QCOMPARE(duplicatas.FieldByName(u"Valor"_s).AsCurrency(), Currency::fromInt(130));
    QVERIFY(duplicatas.Locate(u"Duplicata"_s, u"100/2"_s));
    QCOMPARE(duplicatas.FieldByName(u"ValorPago"_s).AsCurrency(), Currency::fromInt(10));
    QCOMPARE(duplicatas.FieldByName(u"DataPagamento"_s).AsDate(), QDate(2026, 5, 2));
    // a second run starts again from empty lists
    f.clientes = u"30"_s;
    // The same two tables are passed again on purpose. Customer 30 has only invoice 200, so rows
    // kept from the first run would show up as counts above 1 and 0.
    LeNotasMovimentacao(*b.t, 1, f, notas, duplicatas);
    QCOMPARE(notas.RecordCount(), 1);
    QCOMPARE(duplicatas.RecordCount(), 0);
}

void TestMovimentacaoProduto::itensDaNota()
{
    Base b(pcptest::globalEngine());
    db::MemTable itens;
    // The whole key is given: branch, number, type, customer and entry date. Without the type, the
    // item of the other invoice 100 would make it 4 rows.
    LeItensNota(*b.t, {1, 100, 1, 20, kD1}, itens);
    QCOMPARE(itens.RecordCount(), 3);
    itens.First();
    // 2 × 1.115 = 2.23; 3 × 1.115 = 3.345, halves up: 3.35
    QCOMPARE(itens.FieldByName(u"CALC_ValorTotalItem"_s).AsFloat(), 2.23);
    itens.Next();
    // 3.345 has no exact binary form, so rounding the plain product could fall to 3.34; this item
    // guards the half-up rule.
    QCOMPARE(itens.FieldByName(u"CALC_ValorTotalItem"_s).AsFloat(), 3.35);
}

// No widgets are used here, so a core application is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestMovimentacaoProduto)
#include "tst_movimentacao_produto.moc"
