/*
 * Turns short strings into the items and balance rows that the balance and average-cost routines
 * take, and fills QtTest tables with cases and their expected figures. A test calls casosCusto or
 * casosSaldo from its _data function, because addColumn and newRow work on the table of the test
 * being prepared. It then fetches a row, builds the input with itensDe and linhaDe, runs the
 * routine and compares text, using figurasDosItens for the items. Figures are compared as text
 * with four decimals, so an expected string must carry all four. The helpers keep no state between
 * calls.
 */
#pragma once
// The cases of the balance and average-cost routines, shared by the tests on rows in memory and
// the tests through the storage step on both engines, so that both show the same figures.
#include "products/CustoMedio.h"
#include <QtTest>

namespace estoquetest {

using namespace pcp;
using namespace pcp::products;
using namespace Qt::StringLiterals;


// Prints a fixed four decimals, so 100 / 3 becomes "33.3333" and differences beyond the fourth
// decimal don't fail a case.
inline QString f4(double v) { return QString::number(v, 'f', 4); }

// "P quantidade [inf=x] [custo=x] [medio=x] [q2=x] [semnota] [nao]": history parameter P (0 for a
// code HISTEST lacks), the quantity, the typed cost, the stored figures, the second quantity, no
// header, flagged in NOTAI3. Items are dated in the month, one invoice each.
inline QList<ItemMes> itensDe(const QStringList& linhas, int produto = 10, const QString& tamanho = u"37"_s, int deposito = 1)
{
    QList<ItemMes> out;
    // Numbering restarts on each call, so lists from two calls hold the same invoice numbers and
    // must be renumbered before they are joined.
    int n = 0;
    for (const QString& l : linhas) {
        const QStringList p = l.split(u' ', Qt::SkipEmptyParts);
        ItemMes i;
        // Braced initialisers are evaluated left to right, so the date sees n already increased:
        // the first item is invoice 101 of 1 March, the second 102 of 2 March. The day stops at
        // 28, after which items share a date and differ only by number.
        i.chave = ChaveItem{1, 100 + ++n, 1, 20, QDate(2026, 3, qMin(n, 28)), 1};
        i.codReduz = produto;
        i.tamanho = tamanho;
        i.codDeposi = deposito;
        // The parameter and the quantity are required, since both are read by index; only the
        // words after them are optional.
        i.paramHist = p[0].toInt();
        i.quantidade = p[1].toDouble();
        // The options may come in any order. Besides those listed above, dia=yyyy-MM-dd replaces
        // the generated date. A word that matches no branch leaves the item as it is.
        for (const QString& x : p.mid(2)) {
            // Gives the text after the first equals sign, and an empty string for the bare words
            // semnota and nao.
            const QString v = x.section(u'=', 1);
            if (x.startsWith(u"inf="_s)) i.custoInf = v.toDouble();
            else if (x.startsWith(u"custo="_s)) i.vlrCusto = v.toDouble();
            else if (x.startsWith(u"medio="_s)) i.vlrMedio = v.toDouble();
            else if (x.startsWith(u"q2="_s)) i.quantidade2 = v.toDouble();
            else if (x.startsWith(u"dia="_s)) i.chave.dtEntrada = QDate::fromString(v, u"yyyy-MM-dd"_s);
            else if (x == u"semnota"_s) i.temCabecalho = false;
            else if (x == u"nao"_s) i.naoAtualizaSaldos = true;
        }
        out << i;
    }
    return out;
}

// "V Q Q2" of the previous month, or none.
inline LinhaSaldo linhaDe(const QString& anterior, int produto = 10, const QString& tamanho = u"37"_s, int deposito = 1)
{
    LinhaSaldo l;
    l.codReduz = produto;
    l.tamanho = tamanho;
    l.codDeposi = deposito;
    const QStringList p = anterior.split(u' ', Qt::SkipEmptyParts);
    // An empty string means there is no previous month, which differs from "0 0", a previous month
    // holding zeros. Missing trailing figures read as zero, so "100 4" has a second quantity of 0.
    if (!p.isEmpty()) {
        l.temAnterior = true;
        l.anteriorMedio = p.value(0).toDouble();
        l.anteriorFisico = p.value(1).toDouble();
        l.anteriorFisico2 = p.value(2).toDouble();
    }
    return l;
}

// Each item's "custo/medio" after the run (its stored figures when the run left it alone).
inline QStringList figurasDosItens(const QList<ItemMes>& itens, const ResultadoCusto& r)
{
    QStringList out;
    for (const ItemMes& i : itens) {
        // Starting from the stored figures lets an item absent from the result show up unchanged,
        // which is how the cases prove that it was skipped.
        double c = i.vlrCusto, m = i.vlrMedio;
        // Matching is by key alone, so the keys in the list must be unique; with a repeated key,
        // both items would show the last figures found.
        for (const ItemValorado& v : r.itens)
            if (v.chave == i.chave) {
                c = v.vlrCusto;
                m = v.vlrMedio;
            }
        out << f4(c) + u"/"_s + f4(m);
    }
    return out;
}


// Columns: anoMes, instalacao, deposito, anterior ("V Q Q2", "" none), produto ("UltimoCust
// CustoMedio", "" not registered), itens, figuras (per item "Vlr_Custo/Vlr_Medio" after the run),
// saldo ("Fisico Fisico2 Medio" of the row, "" when the period is closed), custoMedio (the
// product's after the run), mensagens.
inline void casosCusto()
{
    QTest::addColumn<QString>("anoMes");
    QTest::addColumn<int>("instalacao");
    QTest::addColumn<int>("deposito");
    QTest::addColumn<QString>("anterior");    // "V Q Q2", "" none
    QTest::addColumn<QString>("produto");     // "UltimoCust CustoMedio", "" not registered
    QTest::addColumn<QStringList>("itens");
    QTest::addColumn<QStringList>("figuras"); // per item "Vlr_Custo/Vlr_Medio" after the run
    // The third figure is the value of the whole stock, not a unit average: 10 units at 18 appear
    // as 180.0000.
    QTest::addColumn<QString>("saldo");       // "Fisico Fisico2 Medio" of the row
    QTest::addColumn<QString>("custoMedio");  // the product's after the run
    QTest::addColumn<QStringList>("mensagens");
    const QString m = u"202603"_s;
    // The first exit costs 100 / 3 = 33.3333 and leaves 66.6667 for 2 units. The second empties
    // the stock, so it takes all of the 66.6667 and no rounding remainder stays behind. The
    // product keeps its 25, as no stock is left to average.
    QTest::newRow("an exit at the average, then the rest of the stock")
        << m << 0 << 1 << u"100 3 3"_s << u"4 25"_s << QStringList{u"51 1 q2=1"_s, u"51 2 q2=2"_s}
        << QStringList{u"33.3333/33.3333"_s, u"66.6667/33.3334"_s} << u"0.0000 0.0000 0.0000"_s << u"25.0000"_s << QStringList{};
    // Three units at the rounded 33.3333 would make 99.9999; an exit that empties the stock takes
    // the full 100 instead.
    QTest::newRow("the whole stock leaves with all of its value")
        << m << 0 << 1 << u"100 3"_s << u"4 25"_s << QStringList{u"51 3"_s}
        << QStringList{u"100.0000/33.3333"_s} << u"0.0000 0.0000 0.0000"_s << u"25.0000"_s << QStringList{};
    // 2.00004 cut to four decimals equals the exit's 2, so the exit counts as emptying the stock
    // and takes the full 100. The average still comes from the uncut quantity: 100 / 2.00004 =
    // 49.9990.
    QTest::newRow("a stock a hair above the exit is cut to four decimals")
        << m << 0 << 1 << u"100 2.00004"_s << u"4 25"_s << QStringList{u"51 2"_s}
        << QStringList{u"100.0000/49.9990"_s} << u"0.0000 0.0000 0.0000"_s << u"25.0000"_s << QStringList{};
    // With nothing in stock there is no average to apply, so the item's 9 and 4.5 stay, while the
    // quantity still falls to -2.
    QTest::newRow("an exit from an empty stock keeps its figures")
        << m << 0 << 1 << QString() << u"4 25"_s << QStringList{u"51 2 custo=9 medio=4.5"_s}
        << QStringList{u"9.0000/4.5000"_s} << u"-2.0000 0.0000 0.0000"_s << u"25.0000"_s << QStringList{};
    // The typed cost is the value of the whole item, not of one unit: 50 / 10 = 5.
    QTest::newRow("an entry with a typed cost")
        << m << 0 << 1 << QString() << u"4 25"_s << QStringList{u"1 10 inf=50"_s}
        << QStringList{u"50.0000/5.0000"_s} << u"10.0000 0.0000 50.0000"_s << u"5.0000"_s << QStringList{};
    // The average stored on the item is that of the stock after the entry, (100 + 80) / (4 + 6) =
    // 18, not the item's own 80 / 6.
    QTest::newRow("an entry at its own value joins the stock")
        << m << 0 << 1 << u"100 4"_s << u"4 25"_s << QStringList{u"1 6 custo=80"_s}
        << QStringList{u"80.0000/18.0000"_s} << u"10.0000 0.0000 180.0000"_s << u"18.0000"_s << QStringList{};
    // History 2 brings no cost of its own, so the product's last cost values it: 5 x 2 = 10.
    QTest::newRow("history 2 into an empty stock at the last cost")
        << m << 0 << 1 << QString() << u"2 3"_s << QStringList{u"2 5"_s}
        << QStringList{u"10.0000/2.0000"_s} << u"5.0000 0.0000 10.0000"_s << u"2.0000"_s << QStringList{};
    // A last cost of zero gives way to the product's average cost: 5 x 3 = 15.
    QTest::newRow("history 2 into an empty stock without a last cost")
        << m << 0 << 1 << u"0 0"_s << u"0 3"_s << QStringList{u"2 5"_s}
        << QStringList{u"15.0000/3.0000"_s} << u"5.0000 0.0000 15.0000"_s << u"3.0000"_s << QStringList{};
    // The item is worth 5 x 2 = 10 and this enters the stock a single time: 10 / 15 = 0.6667. The
    // 10 units already there gain no value of their own.
    QTest::newRow("history 2 into a stock without value is valued once")
        << m << 0 << 1 << u"0 10"_s << u"2 3"_s << QStringList{u"2 5"_s}
        << QStringList{u"10.0000/0.6667"_s} << u"15.0000 0.0000 10.0000"_s << u"0.6667"_s << QStringList{};
    // When the stock has value, its average of 100 / 4 = 25 is used and the last cost of 2 is
    // ignored: 2 x 25 = 50, and the average stays 25.
    QTest::newRow("history 2 at the average of the stock")
        << m << 0 << 1 << u"100 4"_s << u"2 3"_s << QStringList{u"2 2"_s}
        << QStringList{u"50.0000/25.0000"_s} << u"6.0000 0.0000 150.0000"_s << u"25.0000"_s << QStringList{};
    // Going from -3 to 2 units, the item keeps its 7 but neither that nor the earlier 30 reaches
    // the balance, which ends at zero value. The product's cost therefore stays at 3.
    QTest::newRow("history 2 into a negative stock loses the value")
        << m << 0 << 1 << u"30 -3"_s << u"2 3"_s << QStringList{u"2 5 custo=7"_s}
        << QStringList{u"7.0000/0.0000"_s} << u"2.0000 0.0000 0.0000"_s << u"3.0000"_s << QStringList{};
    // Without value in the stock the item is priced at the last cost, 5 x 2 = 10, yet the balance
    // still closes without value.
    QTest::newRow("history 2 into a negative stock without value")
        << m << 0 << 1 << u"0 -3"_s << u"2 3"_s << QStringList{u"2 5"_s}
        << QStringList{u"10.0000/0.0000"_s} << u"2.0000 0.0000 0.0000"_s << u"3.0000"_s << QStringList{};
    // 0.5 x 12.3457 = 6.17285, a tie that rounds to the even 6.1728. The average is then taken
    // from the rounded value, 6.1728 / 0.5 = 12.3456, and so differs from the last cost in its
    // final digit.
    QTest::newRow("half a unit at a cost of four decimals, halves to even")
        << m << 0 << 1 << QString() << u"12.3457 0"_s << QStringList{u"2 0.5"_s}
        << QStringList{u"6.1728/12.3456"_s} << u"0.5000 0.0000 6.1728"_s << u"12.3456"_s << QStringList{};
    QTest::newRow("history 50 changes nothing")
        << m << 0 << 1 << u"100 4 2"_s << u"4 25"_s << QStringList{u"50 5 custo=7 medio=1.4"_s}
        << QStringList{u"7.0000/1.4000"_s} << u"4.0000 2.0000 100.0000"_s << u"25.0000"_s << QStringList{};
    QTest::newRow("history 49 is an entry")
        << m << 0 << 1 << QString() << u"4 25"_s << QStringList{u"49 4 custo=20"_s}
        << QStringList{u"20.0000/5.0000"_s} << u"4.0000 0.0000 20.0000"_s << u"5.0000"_s << QStringList{};
    QTest::newRow("a history code HISTEST lacks is an entry")
        << m << 0 << 1 << QString() << u"4 25"_s << QStringList{u"0 4 custo=20"_s}
        << QStringList{u"20.0000/5.0000"_s} << u"4.0000 0.0000 20.0000"_s << u"5.0000"_s << QStringList{};
    // The flag affects the balance routine only; casosSaldo has a flagged item that is left out
    // there.
    QTest::newRow("an item flagged to leave the balances still counts")
        << m << 0 << 1 << QString() << u"4 25"_s << QStringList{u"1 4 custo=20 nao"_s}
        << QStringList{u"20.0000/5.0000"_s} << u"4.0000 0.0000 20.0000"_s << u"5.0000"_s << QStringList{};
    // The skipped item keeps its figures and adds nothing to the stock, so the exit after it is
    // still priced at 100 / 4 = 25 and leaves 75. The message gives number, kind, partner and
    // date.
    QTest::newRow("an item without its invoice is told and skipped")
        << m << 0 << 1 << u"100 4"_s << u"4 25"_s << QStringList{u"1 6 custo=80 semnota"_s, u"51 1"_s}
        << QStringList{u"80.0000/0.0000"_s, u"25.0000/25.0000"_s} << u"3.0000 0.0000 75.0000"_s << u"25.0000"_s
        << QStringList{u"Nota nao cadastrada:101-1-20-01/03/2026"_s};
    // The stock comes to -10 + 5 = -5 over 3 units, or -1.6667. The item's average is held at
    // zero, whereas the product's cost and the balance carry the negative figures.
    QTest::newRow("an entry never stores a negative average")
        << m << 0 << 1 << u"-10 2"_s << u"4 25"_s << QStringList{u"1 1 custo=5"_s}
        << QStringList{u"5.0000/0.0000"_s} << u"3.0000 0.0000 -5.0000"_s << u"-1.6667"_s << QStringList{};
    // The item and the balance row are worked out as in deposit 1; only the product's cost is left
    // at 25.
    QTest::newRow("a row of deposit 2 never sets the product's cost")
        << m << 0 << 2 << QString() << u"4 25"_s << QStringList{u"1 10 inf=50"_s}
        << QStringList{u"50.0000/5.0000"_s} << u"10.0000 0.0000 50.0000"_s << u"25.0000"_s << QStringList{};
    // With no product there is no last cost, so the history 2 item is worth zero but its 5 units
    // count: the next average is 50 / 15 = 3.3333.
    QTest::newRow("a product not registered keeps no cost")
        << m << 0 << 1 << QString() << QString() << QStringList{u"2 5"_s, u"1 10 inf=50"_s}
        << QStringList{u"0.0000/0.0000"_s, u"50.0000/3.3333"_s} << u"15.0000 0.0000 50.0000"_s << QString() << QStringList{};
    // A closed period leaves the item as stored and gives no balance row, which the empty balance
    // column stands for.
    QTest::newRow("installation 121 before 2005")
        << u"200412"_s << 121 << 1 << u"100 4"_s << u"4 25"_s << QStringList{u"1 6 custo=80"_s}
        << QStringList{u"80.0000/0.0000"_s} << QString() << u"25.0000"_s << QStringList{u"Periodo indisponível"_s};
    // January 2005 is the first open month, so this row and the one before it fix the boundary
    // from both sides.
    QTest::newRow("installation 121 from 2005")
        << u"200501"_s << 121 << 1 << u"100 4"_s << u"4 25"_s << QStringList{u"1 6 custo=80"_s}
        << QStringList{u"80.0000/18.0000"_s} << u"10.0000 0.0000 180.0000"_s << u"18.0000"_s << QStringList{};
    // December 2003 is the last closed month here, and unlike installation 121 no message is
    // given.
    QTest::newRow("installation 74 up to 2003, silently")
        << u"200312"_s << 74 << 1 << u"100 4"_s << u"4 25"_s << QStringList{u"1 6 custo=80"_s}
        << QStringList{u"80.0000/0.0000"_s} << QString() << u"25.0000"_s << QStringList{};
    QTest::newRow("installation 131 up to 2003, silently")
        << u"200101"_s << 131 << 1 << u"100 4"_s << u"4 25"_s << QStringList{u"1 6 custo=80"_s}
        << QStringList{u"80.0000/0.0000"_s} << QString() << u"25.0000"_s << QStringList{};
    QTest::newRow("installation 131 from 2004")
        << u"200401"_s << 131 << 1 << u"100 4"_s << u"4 25"_s << QStringList{u"1 6 custo=80"_s}
        << QStringList{u"80.0000/18.0000"_s} << u"10.0000 0.0000 180.0000"_s << u"18.0000"_s << QStringList{};
    // The same month is closed for 74, so the limit depends on the installation and not on the
    // date alone.
    QTest::newRow("another installation in 2003")
        << u"200312"_s << 0 << 1 << u"100 4"_s << u"4 25"_s << QStringList{u"1 6 custo=80"_s}
        << QStringList{u"80.0000/18.0000"_s} << u"10.0000 0.0000 180.0000"_s << u"18.0000"_s << QStringList{};
    // items that tie on the month's index are valued in invoice order
    QTest::newRow("two items of one day, in invoice order")
        << m << 0 << 1 << u"100 4"_s << u"4 25"_s << QStringList{u"51 3 dia=2026-03-05"_s, u"1 2 custo=30 dia=2026-03-05"_s}
        << QStringList{u"75.0000/25.0000"_s, u"30.0000/18.3333"_s} << u"3.0000 0.0000 55.0000"_s << u"18.3333"_s << QStringList{};
}

// Columns: instalacao, anterior ("Q Q2" of the previous month, "" none), itens, saldo
// ("Fisico Fisico2"), mensagens.
inline void casosSaldo()
{
    QTest::addColumn<int>("instalacao");
    QTest::addColumn<QString>("anterior");   // "Q Q2" of the previous month, "" none
    QTest::addColumn<QStringList>("itens");
    QTest::addColumn<QString>("saldo");      // "Fisico Fisico2"
    QTest::addColumn<QStringList>("mensagens");
    QTest::newRow("no previous month, no items") << 0 << QString() << QStringList{} << u"0.0000 0.0000"_s << QStringList{};
    // 10 + 5 - 3 + 1 = 13, and the second quantity moves the same way on its own: 5 + 2 - 1 = 6.
    QTest::newRow("previous plus entries less exits")
        << 0 << u"10 5"_s << QStringList{u"1 5 q2=2"_s, u"51 3 q2=1"_s, u"2 1"_s} << u"13.0000 6.0000"_s << QStringList{};
    QTest::newRow("history 50 changes nothing, 49 enters")
        << 0 << u"10 0"_s << QStringList{u"50 4"_s, u"49 2"_s} << u"12.0000 0.0000"_s << QStringList{};
    QTest::newRow("a history code HISTEST lacks enters") << 0 << QString() << QStringList{u"0 2"_s} << u"2.0000 0.0000"_s << QStringList{};
    // The flagged exit of 4 is left out, giving 10 + 1 = 11; the average-cost routine would count
    // it.
    QTest::newRow("an item flagged to leave the balances")
        << 0 << u"10 0"_s << QStringList{u"51 4 nao"_s, u"1 1"_s} << u"11.0000 0.0000"_s << QStringList{};
    QTest::newRow("an item without its invoice is told and skipped, as the average cost skips it")
        << 0 << u"10 0"_s << QStringList{u"1 5"_s, u"1 4 semnota"_s, u"51 2"_s} << u"13.0000 0.0000"_s
        << QStringList{u"Nota nao cadastrada:102-1-20-02/03/2026"_s};
    QTest::newRow("an exit without its invoice") << 0 << u"10 0"_s << QStringList{u"51 4 semnota"_s} << u"10.0000 0.0000"_s
                                                 << QStringList{u"Nota nao cadastrada:101-1-20-01/03/2026"_s};
    // 0.00005 becomes 0.0001 both as the previous balance and as an item, so the sum is 0.0001 +
    // 0.0001 + 0.1 + 0.2 = 0.3002. Rounding only the total would give 0.3001.
    QTest::newRow("each quantity read at four decimals")
        << 0 << u"0.00005 0"_s << QStringList{u"1 0.00005"_s, u"1 0.1"_s, u"1 0.2"_s} << u"0.3002 0.0000"_s << QStringList{};
    // The item of 30 December is dropped while the one of the 31st counts: 2 + 1 = 3.
    QTest::newRow("installation 131: items before the last day of 2003")
        << 131 << QString() << QStringList{u"1 5 dia=2003-12-30"_s, u"1 2 dia=2003-12-31"_s, u"1 1 dia=2004-01-02"_s}
        << u"3.0000 0.0000"_s << QStringList{};
    QTest::newRow("another installation counts them")
        << 0 << QString() << QStringList{u"1 5 dia=2003-12-30"_s, u"1 2 dia=2003-12-31"_s} << u"7.0000 0.0000"_s << QStringList{};
    // The balance keeps four decimals, but the message shows two, with a decimal comma: -2.4560 is
    // told as -2,46.
    QTest::newRow("installation 73 is told of a negative balance")
        << 73 << u"1 0"_s << QStringList{u"51 3.456"_s} << u"-2.4560 0.0000"_s << QStringList{u"Produto sem saldo:        -2,46"_s};
    QTest::newRow("installation 83") << 83 << QString() << QStringList{u"51 1"_s} << u"-1.0000 0.0000"_s
                                     << QStringList{u"Produto sem saldo:        -1,00"_s};
    QTest::newRow("installation 221") << 221 << QString() << QStringList{u"51 1"_s} << u"-1.0000 0.0000"_s
                                      << QStringList{u"Produto sem saldo:        -1,00"_s};
    QTest::newRow("installation 304") << 304 << QString() << QStringList{u"51 1"_s} << u"-1.0000 0.0000"_s
                                      << QStringList{u"Produto sem saldo:        -1,00"_s};
    // Zero isn't negative, so there is no message.
    QTest::newRow("installation 73 with a zero balance") << 73 << u"1 0"_s << QStringList{u"51 1"_s} << u"0.0000 0.0000"_s << QStringList{};
    QTest::newRow("other installations keep a negative balance quietly")
        << 0 << QString() << QStringList{u"51 1"_s} << u"-1.0000 0.0000"_s << QStringList{};
}

} // namespace estoquetest
