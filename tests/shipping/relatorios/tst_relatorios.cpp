// The delivery and packing programmes: what their readers select and sum, on both engines, and
// their pages by display list.
#include "ExpedicaoFixture.h"
#include "platform/report/Fonts.h"
#include "platform/report/Report.h"
#include "platform/text/Dates.h"
#include "shipping/ProgrEntregaCliente.h"
#include "shipping/ProgrEntregaPorRefData.h"
#include "shipping/ProgrEntregaVanx.h"
#include "support/TestDb.h"
#include <QtTest>

using namespace pcp;
using namespace pcp::shipping;
using namespace pcptest;
using I = Expedicao::Item;

// Lets the criteria travel as a column of the data tables. The macro specialises a Qt template, so
// it stands outside every namespace and names the type in full.
Q_DECLARE_METATYPE(pcp::shipping::CriteriosProgrEntrega)
Q_DECLARE_METATYPE(pcp::shipping::CriteriosVanx)

class TstRelatorios : public QObject {
    Q_OBJECT
private slots:
    // Global data: QtTest runs every test of the class once per engine row, also those with a data
    // table of their own. The tests read the current row through globalEngine().
    void initTestCase_data() { engineRows(); }
    void entregaPorCliente();
    void entregaPorClienteFaixas_data();
    void entregaPorClienteFaixas();
    void vanxPreenche_data();
    void vanxPreenche();
    void vanxMaterialOrdena();
    void vanxRelatorios();
    void vanxClientes_data();
    void vanxClientes();
    void embalamento();
    void embalamentoPedidos_data();
    void embalamentoPedidos();
    void embalamentoHistoricos();
    void embalamentoTotaisDasLinhas();
    void embalamentoCorrecao_data();
    void embalamentoCorrecao();
    void embalamentoFontePorLinha();
};

namespace {

// Two customers' orders of programme 7, issued 01/12/2026 and 02/12/2026, delivered 10 and
// 11/12/2026; the first item has an observation of its own and two observation lines.
void entregas(Expedicao& f)
{
    // The codes and the names sort in opposite ways, 20 JOÃO and 21 ANA, so the report's order
    // shows that it goes by name.
    f.cliente(20, u"JOÃO CALÇADOS"_s, u"JOÃO"_s).cliente(21, u"ANA MODAS"_s, u"ANINHA"_s);
    f.cabecalho({500, 21, QDate(2026, 12, 1), 0, 0, {}, {}, u"URGENTE"_s}).cabecalho({501, 20, QDate(2026, 12, 2)});
    f.cabecalho({502, 20, QDate(2026, 11, 30)});
    // The values are order, customer, item number, item sequence, product and programme.
    I a{500, 21, 1, 1, 100, 7};
    a.entrega = QDate(2026, 12, 10), a.descr = u"SAPATO A 35"_s, a.quantid2 = 2.5, a.unid2 = u"PR"_s, a.largura2 = 1.2;
    a.observacao = u"COM CAIXA"_s;
    f.item(a);
    // The same object is reused for item 2, so dates, second quantity and width carry over; just
    // the description changes and the observation is emptied. That gives one detail with an
    // observation and one without.
    a.numItem = 2, a.descr = u"SAPATO A 36"_s, a.observacao.clear();
    f.item(a);
    f.observacao(500, 21, 1, 1, u"LINHA UM"_s).observacao(500, 21, 1, 2, u"LINHA DOIS"_s).observacao(500, 21, 2, 1, u"DO ITEM DOIS"_s);
    // No width is set here, which makes this the row whose width column has to stay blank.
    I b{501, 20, 1, 1, 100, 7};
    b.entrega = QDate(2026, 12, 11), b.descr = u"BOTA"_s;
    f.item(b);
    // outside a range each: delivery, programme, issue
    b.numItem = 2, b.entrega = QDate(2026, 12, 31);
    // Each of these three items breaks a single range of criterios() and keeps the others, so a
    // range that stops filtering shows up as one extra row.
    f.item(b);
    // The delivery goes back to 11/12 first; otherwise the item would fail on two ranges and prove
    // nothing about the programme.
    b.numItem = 3, b.entrega = QDate(2026, 12, 11), b.programa = 8;
    f.item(b);
    I c{502, 20, 1, 1, 100, 7};
    c.entrega = QDate(2026, 12, 11);
    f.item(c);
}

// In pairs from and to: issue, delivery, programme. Programmes 0 to 7 take in 7 and leave out 8,
// and both issue days of the wanted orders lie on the ends of their range.
CriteriosProgrEntrega criterios()
{
    return {QDate(2026, 12, 1), QDate(2026, 12, 2), QDate(2026, 12, 10), QDate(2026, 12, 20), 0, 7};
}

// Gathers the element's texts over all pages in page order, so a comparison does not depend on
// where the pages break.
QStringList textos(const report::Document& d, const QString& elemento)
{
    QStringList t;
    for (const report::Page& p : d.pages) t << p.texts(elemento);
    return t;
}

} // namespace

// By customer: a group header each, one detail per item row with its order and item, two rows
// for the item with an observation and its lines under it.
void TstRelatorios::entregaPorCliente()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    entregas(f);
    const auto linhas = LeProgrEntregaCliente(*db, 1, criterios());
    QCOMPARE(linhas.size(), 3);
    QCOMPARE(linhas[0].linhas, (QStringList{u"LINHA UM"_s, u"LINHA DOIS"_s}));
    QCOMPARE(linhas[1].linhas, QStringList{u"DO ITEM DOIS"_s});
    auto rep = RelatorioProgrEntregaCliente(linhas);
    const report::Document d = rep->prepare();
    QCOMPARE(d.pages.size(), 1);
    const report::Page& p = d.pages[0];
    QCOMPARE(p.texts(u"QRLabelTitulo"_s), QStringList{u"PROGRAMAÇÃO DE ENTREGA POR CLIENTE"_s});
    // One name per customer although ANA has two items: the name belongs to the group header, not
    // to the detail.
    QCOMPARE(p.texts(u"QRDBTextNome"_s), (QStringList{u"ANA MODAS"_s, u"JOÃO CALÇADOS"_s}));
    QCOMPARE(p.texts(u"QRLabelPedItem"_s), (QStringList{u"Ped:500  It:1"_s, u"Ped:500  It:2"_s, u"Ped:501  It:1"_s}));
    // Just the first two are compared, the ones that come from the header of order 500.
    QCOMPARE(p.texts(u"QRDBTextObser1"_s).mid(0, 2), (QStringList{u"URGENTE"_s, u"URGENTE"_s}));
    QCOMPARE(p.texts(u"QRDBTextEmissao"_s), (QStringList{u"01/12/2026"_s, u"01/12/2026"_s, u"02/12/2026"_s}));
    QCOMPARE(p.texts(u"QRDBTextEntrega"_s), (QStringList{u"10/12/2026"_s, u"10/12/2026"_s, u"11/12/2026"_s}));
    QCOMPARE(p.texts(u"QRDBTextObs"_s), QStringList{u"COM CAIXA"_s});
    // a width not filled prints nothing, not 0
    QStringList larguras = p.texts(u"QRDBTextLargura"_s);
    // Blank texts are removed first, so the test holds whether an unfilled width draws an empty
    // text or none. What remains are the two widths of order 500.
    larguras.removeAll(QString());
    QCOMPARE(larguras.size(), 2);
    QVERIFY2(!larguras.contains(u"0"_s), qPrintable(larguras.join(u'|')));
    QCOMPARE(p.texts(u"QRDBTextObsLinha"_s), (QStringList{u"LINHA UM"_s, u"LINHA DOIS"_s, u"DO ITEM DOIS"_s}));
    // the detail with an observation is two rows high, the one without it one row
    const auto det = p.byElement(u"QRLabelPedItem"_s);
    const auto sub = p.byElement(u"QRDBTextObsLinha"_s);
    // Distances in millimetres from the top of a detail to its first observation line: 8.5 for two
    // rows and 4.5 for one, so the observation costs 4. The next check makes sure that the second
    // detail starts below the last line of the first.
    QCOMPARE(sub[0]->rect.top() - det[0]->rect.top(), 8.5);
    QCOMPARE(sub[2]->rect.top() - det[1]->rect.top(), 4.5);
    QVERIFY(det[1]->rect.top() > sub[1]->rect.top());
    // the last column, title and dates, inside the page's margins (Letter landscape, 279.4 mm)
    const double direita = d.format.size().width() - d.format.margins.right;
    QVERIFY2(p.first(u"QRLabel9"_s)->rect.width() >= 16, qPrintable(QString::number(p.first(u"QRLabel9"_s)->rect.width())));
    QVERIFY(p.first(u"QRLabel9"_s)->rect.right() <= direita + 1e-9);
    for (const auto* e : p.byElement(u"QRDBTextEntrega"_s)) QVERIFY(e->rect.right() <= direita + 1e-9);
}

void TstRelatorios::entregaPorClienteFaixas_data()
{
    QTest::addColumn<CriteriosProgrEntrega>("c");
    QTest::addColumn<QStringList>("pedItens");
    CriteriosProgrEntrega c = criterios();
    QTest::newRow("the defaults of the ranges") << c << QStringList{u"Ped:500  It:1"_s, u"Ped:500  It:2"_s, u"Ped:501  It:1"_s};
    // Order 500 was issued on 01/12 and drops out. A range with equal ends must still take in its
    // day, which the delivery row below checks in the same way.
    c.emissaoIni = c.emissaoFim = QDate(2026, 12, 2);
    QTest::newRow("one issue day") << c << QStringList{u"Ped:501  It:1"_s};
    // Each case starts again from the defaults, so that its single changed range explains the
    // result.
    c = criterios();
    c.entregaIni = c.entregaFim = QDate(2026, 12, 10);
    QTest::newRow("one delivery day") << c << QStringList{u"Ped:500  It:1"_s, u"Ped:500  It:2"_s};
    c = criterios();
    // The item left out by the other cases is now the one found, which shows that it was present
    // and filtered by its programme.
    c.programaIni = c.programaFim = 8;
    QTest::newRow("another programme") << c << QStringList{u"Ped:501  It:3"_s};
}

void TstRelatorios::entregaPorClienteFaixas()
{
    QFETCH(CriteriosProgrEntrega, c);
    QFETCH(QStringList, pedItens);
    TestDb db(globalEngine());
    Expedicao f(*db);
    entregas(f);
    auto rep = RelatorioProgrEntregaCliente(LeProgrEntregaCliente(*db, 1, c));
    QCOMPARE(textos(rep->prepare(), u"QRLabelPedItem"_s), pedItens);
}

namespace {

// Customer 20: order 600 (sales, purchase order OC-1, history 5) with three items, 601
// (replacement, OC-2, history 6); customer 21: 602 (sample, OC-3). Product 100 has the "Massa"
// component BORRACHA / PRETA, product 101 none. Every item is planned for 10/12/2026.
void vanx(Expedicao& f)
{
    f.cliente(20, u"JOÃO CALÇADOS"_s, u"JOÃO"_s).cliente(21, u"ANA MODAS"_s, u"ANINHA"_s);
    // The same customer code in another branch, with a trade name that would sort first: if a
    // reader forgot the branch, this name would show up in the customer list or in the report.
    f.cliente(20, u"JOÃO DE OUTRA FILIAL"_s, u"AAA"_s, 2);
    f.produto(100, u"REF-1"_s, u"SAPATO"_s).produto(101, u"REF-2"_s, u"BOTA"_s).produto(600, u"M1"_s, u"BORRACHA"_s, u"PRETA"_s);
    f.produto(601, u"M2"_s, u"COURO"_s);
    // The application is written "Massa" in mixed case, while the readers have to find it as the
    // MASSA component. Product 100 also has COURO under another application, which must not be
    // taken for its material.
    f.aplica(1, u"CABEDAL"_s).aplica(2, u"Massa"_s);
    f.ficha(100, 1, 1, 601).ficha(100, 2, 2, 600);
    f.cabecalho({600, 20, QDate(2026, 12, 1), 0, 0, u"VEN"_s, u"OC-1"_s, {}, 5});
    f.cabecalho({601, 20, QDate(2026, 12, 1), 0, 0, u"REP"_s, u"OC-2"_s, {}, 6});
    f.cabecalho({602, 21, QDate(2026, 12, 1), 0, 0, u"AMO"_s, u"OC-3"_s, {}, 5});
    // Open pairs are ordered less delivered less cancelled. Item numbers differ while the sequence
    // may repeat: items of one order with the same sequence and reference are summed into one work
    // row.
    auto item = [&](int pedido, int cliente, int num, int seq, int produto, double q, double ent, double canc, double preco) {
        I i{pedido, cliente, num, seq, produto, 7};
        i.tamanho = u"35"_s, i.quantidade = q, i.entregue = ent, i.cancelada = canc, i.preco = preco;
        i.entregaPrev = QDate(2026, 12, 10);
        f.item(i);
    };
    item(600, 20, 1, 1, 100, 10, 4, 1, 10);    // open 5, invoiced 4
    item(600, 20, 2, 1, 100, 2, 0, 0, 10);     // the same item line, another size: open 2
    item(600, 20, 3, 2, 100, 3, 0, 0, 20);     // open 3, nothing invoiced
    item(600, 20, 4, 3, 101, 5, 6, 0, 10);     // over-delivered: open -1
    item(601, 20, 1, 1, 100, 8, 0, 0, 5);
    item(602, 21, 1, 1, 101, 4, 0, 0, 5);
    // outside the period
    I fora{600, 20, 9, 9, 100, 7};
    fora.tamanho = u"35"_s, fora.quantidade = 50, fora.entregaPrev = QDate(2026, 12, 11);
    f.item(fora);
}

// The order range has to reach past the orders of the fixture, so its end is set. The order type
// is left at its default, which the first case below shows to be sales.
CriteriosVanx criteriosVanx()
{
    CriteriosVanx c;
    c.entregaIni = c.entregaFim = QDate(2026, 12, 10);
    c.pedidoFim = 999999;
    return c;
}

// "customer/reference/sequence/purchase order: open pairs"
QStringList resumo(const QList<LinhaTmp234>& l)
{
    // Joins the fields that tell work rows apart with their open pairs, so a wrong grouping, order
    // or sum shows in one readable text.
    QStringList r;
    for (const LinhaTmp234& x : l)
        r << u"%1/%2/%3/%4:%5"_s.arg(x.codClifor).arg(x.referencia).arg(x.sequencia2).arg(x.ordCompCli, x.quantSaldo.toText(0));
    return r;
}

} // namespace

void TstRelatorios::vanxPreenche_data()
{
    QTest::addColumn<CriteriosVanx>("c");
    QTest::addColumn<QStringList>("linhas");
    CriteriosVanx c = criteriosVanx();
    // Sequence 1 sums its two sizes: (10 - 4 - 1) + 2 = 7. Sequence 3 has 5 - 6 = -1 open and is
    // left out.
    QTest::newRow("sales with open pairs") << c << QStringList{u"20/REF-1/1/OC-1:7"_s, u"20/REF-1/2/OC-1:3"_s};
    c.valores = true;
    QTest::newRow("values keep the over-delivered") << c << QStringList{u"20/REF-1/1/OC-1:7"_s, u"20/REF-1/2/OC-1:3"_s, u"20/REF-2/3/OC-1:-1"_s};
    c = criteriosVanx();
    c.saldo = TipoSaldo::Faturados;
    // Needs pairs delivered and pairs open: sequence 2 has delivered nothing, and sequence 3 has
    // delivered 6 but has -1 open.
    QTest::newRow("invoiced, with open pairs") << c << QStringList{u"20/REF-1/1/OC-1:7"_s};
    c.valores = true;
    // With values the over-delivered row returns, while sequence 2 stays out because it has
    // nothing invoiced.
    QTest::newRow("invoiced, with values") << c << QStringList{u"20/REF-1/1/OC-1:7"_s, u"20/REF-2/3/OC-1:-1"_s};
    c = criteriosVanx();
    c.tipo = TipoPedido::Reposicao;
    QTest::newRow("replacements") << c << QStringList{u"20/REF-1/1/OC-2:8"_s};
    c.tipo = TipoPedido::Amostra;
    QTest::newRow("samples") << c << QStringList{u"21/REF-2/1/OC-3:4"_s};
    c.tipo = TipoPedido::Todos;
    // History 5 is on orders 600 and 602. Order 601 has 6, so its replacement row is missing
    // although all types are asked for.
    c.historico = 5;
    QTest::newRow("one history code") << c << QStringList{u"20/REF-1/1/OC-1:7"_s, u"20/REF-1/2/OC-1:3"_s, u"21/REF-2/1/OC-3:4"_s};
    c = criteriosVanx();
    // The sequences 1 and 2 fall together as 7 + 3 = 10, and the merged row carries sequence 0,
    // since it no longer stands for one item. The purchase order and the reference still separate
    // rows.
    c.agrupa = true;
    QTest::newRow("items of one purchase order merged") << c << QStringList{u"20/REF-1/0/OC-1:10"_s};
    c = criteriosVanx();
    c.tipo = TipoPedido::Todos;
    // Keeps product 100 alone, as product 101 has no such component. The result also shows the
    // order of the work rows: sequence 1 of both purchase orders comes before sequence 2.
    c.material = u"BORRACHA"_s;
    QTest::newRow("the MASSA component") << c << QStringList{u"20/REF-1/1/OC-1:7"_s, u"20/REF-1/1/OC-2:8"_s, u"20/REF-1/2/OC-1:3"_s};
    // The type is still all orders here. REF-2 is in order 600 too, but with -1 open, so just the
    // sample order is left.
    c.material.clear();
    c.referencia = u"REF-2"_s;
    QTest::newRow("one reference") << c << QStringList{u"21/REF-2/1/OC-3:4"_s};
    c = criteriosVanx();
    c.pedidoIni = c.pedidoFim = 601;
    c.tipo = TipoPedido::Todos;
    QTest::newRow("one order") << c << QStringList{u"20/REF-1/1/OC-2:8"_s};
}

void TstRelatorios::vanxPreenche()
{
    QFETCH(CriteriosVanx, c);
    QFETCH(QStringList, linhas);
    TestDb db(globalEngine());
    Expedicao f(*db);
    vanx(f);
    QCOMPARE(resumo(PreencheTmp234(*db, 1, c)), linhas);
}

// The work rows carry the "MASSA" component's names, the sums of their groups in four decimals,
// and the "Material" order sorts by them.
void TstRelatorios::vanxMaterialOrdena()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    vanx(f);
    CriteriosVanx c = criteriosVanx();
    c.tipo = TipoPedido::Todos;
    const auto linhas = PreencheTmp234(*db, 1, c);
    QCOMPARE(resumo(linhas), (QStringList{u"20/REF-1/1/OC-1:7"_s, u"20/REF-1/1/OC-2:8"_s, u"20/REF-1/2/OC-1:3"_s, u"21/REF-2/1/OC-3:4"_s}));
    const LinhaTmp234& l = linhas[0];
    QCOMPARE(l.material, u"BORRACHA"_s);
    QCOMPARE(l.massa, u"PRETA"_s);
    // Ordered pairs are summed before anything is taken off: 10 + 2 = 12, while the open pairs of
    // the same row are 7.
    QCOMPARE(l.quantidade, Currency::fromInt(12));
    QCOMPARE(l.quantFat, Currency::fromInt(4));
    QCOMPARE(l.valorPed, Currency::fromInt(110));    // (10 - 1) x 10 + 2 x 10
    // Each value is a quantity times the price of 10: delivered 4, ordered 12 with the cancelled
    // pair still in, and open 7. The ordered value just above is the one that leaves out the
    // cancelled pair.
    QCOMPARE(l.valorFat, Currency::fromInt(40));
    QCOMPARE(l.valorTot, Currency::fromInt(120));
    QCOMPARE(l.valorSaldo, Currency::fromInt(70));
    QCOMPARE(l.tipo, u"VEN"_s);
    QCOMPARE(l.codReduz, 100);
    // Product 101 has no MASSA component: the row is kept and its material is empty, which puts it
    // first in the order by material.
    QCOMPARE(linhas[3].material, QString());
    const ImpressaoVanx imp = SelecionaTmp234(*db, 1, linhas, {}, OrdemProgr::Material);
    // Within BORRACHA the purchase order comes before the sequence, so both OC-1 rows stand
    // together. PreencheTmp234 returned them with OC-2 in between.
    QCOMPARE(resumo(imp.linhas), (QStringList{u"21/REF-2/1/OC-3:4"_s, u"20/REF-1/1/OC-1:7"_s, u"20/REF-1/2/OC-1:3"_s, u"20/REF-1/1/OC-2:8"_s}));
    // An empty customer list, as in the call above, means all customers; a filled one restricts
    // the rows already read.
    QCOMPARE(resumo(SelecionaTmp234(*db, 1, linhas, {21}, OrdemProgr::Pedido).linhas), QStringList{u"21/REF-2/1/OC-3:4"_s});
    // the branch's own customer names
    QCOMPARE(imp.nomes.value(20), u"JOÃO CALÇADOS"_s);
    const auto clientes = ClientesTmp234(*db, 1, linhas);
    QCOMPARE(clientes.size(), 2);
    // Sorted by trade name, not by code: ANINHA is customer 21 and stands before customer 20.
    QCOMPARE(clientes[0].fantasia, u"ANINHA"_s);
    QCOMPARE(clientes[1].fantasia, u"JOÃO"_s);
}

// The pairs report and the value report, with totals of the rows.
void TstRelatorios::vanxRelatorios()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    vanx(f);
    CriteriosVanx c = criteriosVanx();
    // Set before the rows are filled, because it decides whether the over-delivered row is in
    // them. Both reports below are built from this one selection; their second argument picks
    // pairs or values.
    c.valores = true;
    const ImpressaoVanx imp = SelecionaTmp234(*db, 1, PreencheTmp234(*db, 1, c), {}, OrdemProgr::DataEntrega);
    const report::Document pares = RelatorioProgrEntregaVanx(imp, false)->prepare();
    QCOMPARE(pares.pages.size(), 1);
    const report::Page& p = pares.pages[0];
    QCOMPARE(p.texts(u"QRLabelTitulo"_s), QStringList{u"PROGRAMAÇÃO DE ENTREGA DE PEDIDOS"_s});
    QCOMPARE(p.texts(u"QRLabelquant_saldo"_s), QStringList{u"PARES"_s});
    QCOMPARE(p.texts(u"QRDBTextnome"_s), (QStringList(3, u"JOÃO CALÇADOS"_s)));
    QCOMPARE(p.texts(u"QRDBTextquant_saldo"_s), (QStringList{u"7"_s, u"3"_s, u"-1"_s}));
    QCOMPARE(p.texts(u"QRLabelTotais"_s), QStringList{u"TOTAL ==>"_s});
    // The negative row counts in the total: 7 + 3 - 1 = 9.
    QCOMPARE(p.texts(u"QRExprQuantSaldo"_s), QStringList{u"9"_s});
    QVERIFY(p.texts(u"QRDBTextvalorped"_s).isEmpty());
    const report::Document valores = RelatorioProgrEntregaVanx(imp, true)->prepare();
    const report::Page& v = valores.pages[0];
    // Prices differ by row: 9 x 10 + 2 x 10 = 110, 3 x 20 = 60 and 5 x 10 = 50.
    QCOMPARE(v.texts(u"QRDBTextvalorped"_s), (QStringList{u"110,00"_s, u"60,00"_s, u"50,00"_s}));
    QCOMPARE(v.texts(u"QRDBTextvalorfat"_s), (QStringList{u"40,00"_s, u"0,00"_s, u"60,00"_s}));
    // The open values are padded on the left to 12 characters, so the blanks are part of the text
    // compared; the other two value columns come without padding.
    QCOMPARE(v.texts(u"QRDBTextvalorsdo"_s), (QStringList{u"       70,00"_s, u"       60,00"_s, u"      -10,00"_s}));
    QCOMPARE(v.texts(u"QRLabelTotais"_s), QStringList{u"TOTAIS ==>"_s});
    // the last column as wide as the one before it, inside the page's margins
    const report::DisplayItem* ultima = v.first(u"QRLabelquant_saldo"_s);
    QVERIFY(ultima->rect.width() >= v.first(u"QRLabelquant_fat"_s)->rect.width() - 1);
    QVERIFY(ultima->rect.right() <= valores.format.size().width() - valores.format.margins.right + 1e-9);
    // The totals agree across: 220 ordered less 100 invoiced gives 120 open, with the -10 of the
    // over-delivered row taken in.
    QCOMPARE(v.texts(u"QRExprValorPed"_s), QStringList{u"220,00"_s});
    QCOMPARE(v.texts(u"QRExprValorFat"_s), QStringList{u"100,00"_s});
    QCOMPARE(v.texts(u"QRExprValorSdo"_s), QStringList{u"120,00"_s});
    // Here the ordered pairs, 12 + 3 + 5 = 20, and below the delivered ones, 4 + 0 + 6 = 10.
    // Neither is the open total of the pairs report.
    QCOMPARE(v.texts(u"QRExprQuant"_s), QStringList{u"20"_s});
    QCOMPARE(v.texts(u"QRExprQuantFat"_s), QStringList{u"10"_s});
    // a rule between every two columns, in the titles and in each detail
    QCOMPARE(v.byBand(u"QRBandColunas"_s).size(), 2 + 10 + 9);
    QCOMPARE(v.byElement(u"QRShapeDetreferencia"_s).size(), 3);
}

void TstRelatorios::vanxClientes_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("todos");
    QTest::addColumn<QList<int>>("codigos");
    QTest::addColumn<QString>("erro");
    QTest::newRow("zero") << u"0"_s << true << QList<int>{} << QString();
    QTest::newRow("empty") << u" "_s << true << QList<int>{} << QString();
    // The trailing comma is part of what the grid hands over and must not count as an empty code.
    QTest::newRow("two chosen in the grid") << u"12,15,"_s << false << QList<int>{12, 15} << QString();
    QTest::newRow("one from the chooser") << u"123456"_s << false << QList<int>{123456} << QString();
    // The message quotes just the piece that fails to convert, not the whole text, and the valid
    // 12 before it is not returned on its own.
    QTest::newRow("not a number") << u"12,1 OR 1=1"_s << false << QList<int>{} << u"'1 OR 1=1' não é um valor inteiro válido"_s;
    // All digits, but past the range of a 32-bit int: it has to be refused and not wrapped round
    // to some other customer.
    QTest::newRow("beyond a customer code") << u"99999999999"_s << false << QList<int>{} << u"'99999999999' não é um valor inteiro válido"_s;
}

void TstRelatorios::vanxClientes()
{
    // This is text parsing without a database, so it runs for one engine row and is skipped for
    // the others.
    if (globalEngine() != u"sqlite"_s) QSKIP("no database");
    QFETCH(QString, texto);
    QFETCH(bool, todos);
    QFETCH(QList<int>, codigos);
    QFETCH(QString, erro);
    QString e;
    bool t = false;
    // Zero or blank sets the flag for all customers and still returns a list, an empty one. A
    // failure returns no value and a message, so the caller can tell "all" from "wrong".
    const auto r = ClientesEscolhidos(texto, &e, &t);
    QCOMPARE(e, erro);
    QCOMPARE(t, todos);
    QCOMPARE(r.has_value(), erro.isEmpty());
    if (r) QCOMPARE(*r, codigos);
}

namespace {

// Reference REF-1 planned from 01 to 05/12/2026: twelve sizes ("33" to "44"), two customers whose
// trade names agree in their first 20 characters with one order number each.
void embalar(Expedicao& f)
{
    // "CALÇADOS DO SUL LTDA" is exactly 20 characters, so both names are the same once cut.
    f.cliente(20, u"CALÇADOS DO SUL LTDA MATRIZ"_s, u"CALÇADOS DO SUL LTDA MATRIZ"_s);
    f.cliente(21, u"CALÇADOS DO SUL LTDA FILIAL"_s, u"CALÇADOS DO SUL LTDA FILIAL"_s);
    f.cliente(22, u"ANA"_s, u"ANA"_s);
    f.produto(100, u"REF-1"_s, u"SAPATO"_s).produto(101, u"REF-2"_s, u"BOTA"_s);
    // Order number 700 exists for two customers, with history codes 5 and 7, so an order is
    // identified by number and customer together. Order 701 has code 25, which lets a history
    // filter separate it.
    f.cabecalho({700, 20, QDate(2026, 11, 1), 0, 0, {}, {}, {}, 5}).cabecalho({700, 21, QDate(2026, 11, 1), 0, 0, {}, {}, {}, 7});
    f.cabecalho({701, 22, QDate(2026, 11, 1), 0, 0, {}, {}, {}, 25});
    int n = 0;
    // The running number keeps the items distinct although they all have sequence 1.
    auto item = [&](int pedido, int cliente, const QString& tam, double q, double ent, const QString& obs, int produto = 100,
                    const QDate& d = QDate(2026, 12, 3)) {
        I i{pedido, cliente, ++n, 1, produto, 7};
        i.tamanho = tam, i.quantidade = q, i.entregue = ent, i.entregaPrev = d, i.observacao = obs;
        f.item(i);
    };
    // Twelve sizes against ten columns in the report: 43 and 44 are the ones that find no room.
    for (int t = 33; t <= 44; ++t) item(701, 22, QString::number(t), 1, 0, u"REMESSA 12345"_s);
    item(700, 20, u"35"_s, 10, 4, u"REMESSA XPTO-9"_s);
    // The half pair is there to be cut: 6.5 counts as 6.
    item(700, 20, u"36"_s, 6.5, 0, u"REMESSA XPTO-9"_s);
    // Fully delivered, so it adds 0 to the open pairs but 3 to the invoiced ones.
    item(700, 21, u"35"_s, 3, 3, u"REMESSA XPTO-9"_s);
    item(700, 20, u"37"_s, 2, 0, u"CURTA"_s);
    item(700, 20, u"37"_s, 9, 0, u"REMESSA XPTO-9"_s, 101);                    // another reference
    item(700, 20, u"37"_s, 9, 0, u"REMESSA XPTO-9"_s, 100, QDate(2026, 12, 6));  // after the period
}

CriteriosEmbalamento criteriosEmbalar()
{
    CriteriosEmbalamento c;
    c.entregaIni = QDate(2026, 12, 1);
    c.entregaFim = QDate(2026, 12, 5);
    c.referencia = u"REF-1"_s;
    return c;
}

QString resumo(const LinhaTmp262& l)
{
    QStringList q;
    for (qint64 v : l.qtd) q << QString::number(v);
    return u"%1|%2|%3:%4:%5 [%6]"_s.arg(l.cliente).arg(l.pedido).arg(l.remessa).arg(DateToStr(l.entrega)).arg(l.qtdTot).arg(q.join(u' '));
}

QStringList resumo(const Embalamento& e)
{
    QStringList r;
    for (const LinhaTmp262& l : e.linhas) r << resumo(l);
    return r;
}

} // namespace

// Ten size columns, the smallest texts; the two customers of one name prefix share their row; an
// observation shorter than nine characters is no remessa.
void TstRelatorios::embalamento()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    embalar(f);
    const Embalamento e = LeEmbalamento(*db, 1, criteriosEmbalar());
    QCOMPARE(e.tamanhos, (QStringList{u"33"_s, u"34"_s, u"35"_s, u"36"_s, u"37"_s, u"38"_s, u"39"_s, u"40"_s, u"41"_s, u"42"_s}));
    // ANA has twelve pairs and a total of 10, since the total covers the columns shown. The short
    // observation leaves an empty remessa and a row of its own. For XPTO-9, size 35 gives 10 - 4 =
    // 6 plus 0 from the other customer, and 36 gives 6.
    QCOMPARE(resumo(e), (QStringList{u"ANA|701|12345:03/12/2026:10 [1 1 1 1 1 1 1 1 1 1]"_s,
                                     u"CALÇADOS DO SUL LTDA|700|:03/12/2026:2 [0 0 0 0 2 0 0 0 0 0]"_s,
                                     u"CALÇADOS DO SUL LTDA|700|XPTO-9:03/12/2026:12 [0 0 6 6 0 0 0 0 0 0]"_s}));
    const report::Document d = RelatorioEmbalamento(e)->prepare();
    QCOMPARE(d.pages.size(), 1);
    const report::Page& p = d.pages[0];
    QCOMPARE(p.texts(u"RLLabelTitulo"_s), QStringList{u"PROGRAMAÇÃO DE EMBALAMENTO"_s});
    QCOMPARE(p.texts(u"RLLabelTam01"_s), QStringList{u"33"_s});
    QCOMPARE(p.texts(u"RLLabelTam10"_s), QStringList{u"42"_s});
    QCOMPARE(p.texts(u"RLDBTextReferencia"_s), QStringList{u"REF-1"_s});
    QCOMPARE(p.texts(u"RLDBTextCliente"_s), (QStringList{u"ANA"_s, u"CALÇADOS DO SUL LTDA"_s, u"CALÇADOS DO SUL LTDA"_s}));
    // an empty remessa draws no text
    QCOMPARE(p.texts(u"RLDBTextRemessa"_s), (QStringList{u"12345"_s, u"XPTO-9"_s}));
    QCOMPARE(p.texts(u"RLDBTextTotal"_s), (QStringList{u"10"_s, u"2"_s, u"12"_s}));
    // The rows add up to 10 + 2 + 12 = 24. The fourth column, size 36, has 1 from ANA and 6 from
    // XPTO-9.
    QCOMPARE(p.texts(u"RLLabelTotTot"_s), QStringList{u"24"_s});
    QCOMPARE(p.texts(u"RLLabelTotT04"_s), QStringList{u"7"_s});
    // a trade name of 20 characters shows whole in its box, the titles clear of their boxes' edges
    const double px = 25.4 / 96;
    for (const report::DisplayItem& i : p.items) {
        const bool titulo = i.element.startsWith(u"RLLabel"_s) && i.band == u"RLBand1"_s && i.element != u"RLLabelTitulo"_s;
        if (i.kind != report::ItemKind::Text || !(titulo || i.element == u"RLDBTextCliente"_s)) continue;
        const double livre = i.rect.width() - (titulo ? 4 * px : 0);
        QVERIFY2(report::TextMeasure::width(i.font, i.text) <= livre + 1e-9, qPrintable(i.element + u": "_s + i.text));
    }
}

void TstRelatorios::embalamentoPedidos_data()
{
    QTest::addColumn<int>("pedidos");
    QTest::addColumn<QString>("linhaXpto");
    // The first column is 35 here and not 33, because the history codes 5 and 7 leave out order
    // 701 with its small sizes. Open pairs are 10 - 4 = 6 for size 35 and 6 for size 36.
    QTest::newRow("open: ordered less delivered and cancelled") << int(PedidosEmbalar::EmAberto)
                                                                << u"CALÇADOS DO SUL LTDA|700|XPTO-9:03/12/2026:12 [6 6 0 0 0 0 0 0 0 0]"_s;
    // Size 35 has 4 + 3 = 7 delivered; the fully delivered item counts, although it has nothing
    // open.
    QTest::newRow("invoiced: delivered, also in full") << int(PedidosEmbalar::Faturados)
                                                       << u"CALÇADOS DO SUL LTDA|700|XPTO-9:03/12/2026:7 [7 0 0 0 0 0 0 0 0 0]"_s;
    // Size 35 has 10 + 3 = 13 ordered, and with the 6 of size 36 the row gives 19.
    QTest::newRow("all: ordered") << int(PedidosEmbalar::Todos) << u"CALÇADOS DO SUL LTDA|700|XPTO-9:03/12/2026:19 [13 6 0 0 0 0 0 0 0 0]"_s;
}

// Which quantity counts; the whole part of each row's pairs.
void TstRelatorios::embalamentoPedidos()
{
    QFETCH(int, pedidos);
    QFETCH(QString, linhaXpto);
    TestDb db(globalEngine());
    Expedicao f(*db);
    embalar(f);
    CriteriosEmbalamento c = criteriosEmbalar();
    c.pedidos = PedidosEmbalar(pedidos);
    c.historicos = {5, 7};
    const Embalamento e = LeEmbalamento(*db, 1, c);
    QStringList xpto;
    // The same customers also have the row with the empty remessa; just the row under test is
    // kept.
    for (const LinhaTmp262& l : e.linhas)
        if (l.remessa == u"XPTO-9"_s) xpto << resumo(l);
    QCOMPARE(xpto, QStringList{linhaXpto});
}

// As many history codes as typed: the 25th still counts.
void TstRelatorios::embalamentoHistoricos()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    embalar(f);
    QString erro;
    QString lista;
    // Codes 101 to 124 match no order of the fixture, so ANA's row can come from the 25th code
    // alone.
    for (int h = 1; h <= 24; ++h) lista += QString::number(100 + h) + u',';
    lista += u"25"_s;
    const auto h = LeHistoricos(lista, &erro);
    QVERIFY(h);
    QCOMPARE(h->size(), 25);
    CriteriosEmbalamento c = criteriosEmbalar();
    c.historicos = *h;
    QCOMPARE(resumo(LeEmbalamento(*db, 1, c)), QStringList{u"ANA|701|12345:03/12/2026:10 [1 1 1 1 1 1 1 1 1 1]"_s});
    // a 0 is a free slot: the codes after it are not looked at
    c.historicos = {25, 0, 7};
    QCOMPARE(LeEmbalamento(*db, 1, c).linhas.size(), 1);
    // In both lists 25 stands after the 0. Order 701 would give a row if it were reached, so an
    // empty result proves the stop. Code 7 alone has nothing open. A list that begins with 0
    // selects nothing, unlike an empty list, which does not filter.
    for (const QList<int>& h : {QList<int>{0, 25}, QList<int>{7, 0, 25}}) {
        c.historicos = h;
        QVERIFY(LeEmbalamento(*db, 1, c).linhas.isEmpty());
    }
    QVERIFY(!LeHistoricos(u"5,x"_s, &erro));
    QCOMPARE(erro, u"'x' não é um valor inteiro válido"_s);
    // Empty text is valid input: it gives a list without codes, not a failure.
    QCOMPARE(LeHistoricos(u""_s, &erro)->size(), 0);
}

// The totals are those of the rows however often the report is laid out.
void TstRelatorios::embalamentoTotaisDasLinhas()
{
    TestDb db(globalEngine());
    Expedicao f(*db);
    embalar(f);
    auto rep = RelatorioEmbalamento(LeEmbalamento(*db, 1, criteriosEmbalar()));
    // The first layout is thrown away on purpose: totals kept in the report and not reset would
    // show 48 the second time.
    rep->prepare();
    const report::Document d = rep->prepare();
    QCOMPARE(d.pages[0].texts(u"RLLabelTotTot"_s), QStringList{u"24"_s});
    QCOMPARE(d.pages[0].texts(u"RLLabelTotT01"_s), QStringList{u"1"_s});
}

void TstRelatorios::embalamentoCorrecao_data()
{
    QTest::addColumn<int>("pedidos");
    QTest::addColumn<QStringList>("linhas");
    // the correction takes its pairs off the size's first row; the other delivery keeps its date
    QTest::newRow("open") << int(PedidosEmbalar::EmAberto)
                          << QStringList{u"ANA|800|A:03/12/2026:5 [5 0]"_s, u"ANA|800|B:04/12/2026:5 [5 0]"_s};
    // Without the delivered pairs taken off, row A is 10 - 3 = 7.
    QTest::newRow("all") << int(PedidosEmbalar::Todos)
                         << QStringList{u"ANA|800|A:03/12/2026:7 [7 0]"_s, u"ANA|800|B:04/12/2026:5 [5 0]"_s};
}

// Order 800, item 1: 35 x 10 for 03/12 (2 delivered) and 35 x 5 for 04/12, a correction of 35 x -3;
// item 2 of 36 x 2 corrected by 36 x -2 has nothing to pack.
void TstRelatorios::embalamentoCorrecao()
{
    QFETCH(int, pedidos);
    QFETCH(QStringList, linhas);
    TestDb db(globalEngine());
    Expedicao f(*db);
    f.cliente(22, u"ANA"_s, u"ANA"_s);
    f.produto(100, u"REF-1"_s, u"SAPATO"_s);
    f.cabecalho({800, 22, QDate(2026, 11, 1)});
    int n = 0;
    // The sequence is a parameter here because a correction is matched to its item by it: the rows
    // to correct and the correction share the sequence and the size but have item numbers of their
    // own.
    auto item = [&](int seq, const QString& tam, double q, double ent, const QDate& d, const QString& obs) {
        I i{800, 22, ++n, seq, 100, 7};
        i.tamanho = tam, i.quantidade = q, i.entregue = ent, i.entregaPrev = d, i.observacao = obs;
        f.item(i);
    };
    item(1, u"35"_s, 10, 2, QDate(2026, 12, 3), u"REMESSA A"_s);
    item(1, u"35"_s, 5, 0, QDate(2026, 12, 4), u"REMESSA B"_s);
    item(1, u"35"_s, -3, 0, QDate(2026, 12, 4), u"REMESSA B"_s);
    // 2 - 2 = 0 pairs, so item 2 must neither form a row nor add to row A, which has the same date
    // and remessa.
    item(2, u"36"_s, 2, 0, QDate(2026, 12, 3), u"REMESSA A"_s);
    item(2, u"36"_s, -2, 0, QDate(2026, 12, 3), u"REMESSA A"_s);
    CriteriosEmbalamento c = criteriosEmbalar();
    c.pedidos = PedidosEmbalar(pedidos);
    const Embalamento e = LeEmbalamento(*db, 1, c);
    QStringList obtido;
    // Cuts the last eight of the ten quantities when they are all 0, leaving the first two. A pair
    // in a later column would stop the cut and fail the comparison.
    for (const LinhaTmp262& l : e.linhas) obtido << resumo(l).replace(u" 0 0 0 0 0 0 0 0]"_s, u"]"_s);
    QCOMPARE(obtido, linhas);
}

// A wide trade name gets smaller letters of its own: the other rows keep the detail's font.
void TstRelatorios::embalamentoFontePorLinha()
{
    // Built by hand without a database, since just the layout is tested: twenty of the widest
    // letters first, then a short name.
    Embalamento e;
    e.tamanhos = {u"35"_s};
    for (const QString& c : {u"MMMMWWWWMMMMWWWWMMMM"_s, u"ANA"_s})
        e.linhas << LinhaTmp262{u"REF-1"_s, QDate(2026, 12, 3), c, 1, {}, 1, QVector<qint64>(10, 0)};
    const report::Document d = RelatorioEmbalamento(e)->prepare();
    const auto clientes = d.pages[0].byElement(u"RLDBTextCliente"_s);
    const auto pedidos = d.pages[0].byElement(u"RLDBTextPedido"_s);
    QCOMPARE(clientes.size(), 2);
    // The order number's font serves as the measure of the detail's normal font, as its text needs
    // no shrinking.
    QVERIFY(clientes[0]->font.pointSize < pedidos[0]->font.pointSize);
    QCOMPARE(clientes[1]->text, u"ANA"_s);
    // Comes after the shrunk row on purpose: a smaller size left set on the shared element would
    // show here.
    QCOMPARE(clientes[1]->font, pedidos[1]->font);
}

// Defines main() with the application object; the moc file is included after it because the
// Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TstRelatorios)
#include "tst_relatorios.moc"
