// The stock card reader: the previous month's opening, the month's lines in the order they are
// valued with the running balance, eleven lines a page, the filters of both screens, the partner
// and header left blank when missing, an item without its header counted as the recalculation
// counts it, the price labels and periods of the installations, the open order sums, and the
// month's recalculation before an open month is shown, or the month as stored while another user
// holds what the recalculation would write.
#include "core/Instalacoes.h"
#include "data/Tabelas.h"
#include "platform/db/Database.h"
#include "platform/text/Convert.h"
#include "products/FichaEstoque.h"
#include "products/SaldoEstoque.h"
#include "support/Notas.h"
#include "support/TestDb.h"
#include <QProcess>

using namespace pcp;
using namespace pcp::products;
using namespace Qt::StringLiterals;
using pcptest::ItemNota;

using Faixa = std::optional<std::pair<int, int>>;
// The alias is what lets this macro work: the commas inside the optional pair would otherwise be
// taken as separate macro arguments. The registration lets a range travel through the QVariant
// columns of the data tables.
Q_DECLARE_METATYPE(Faixa)

namespace {

// The reader takes the opening from the month before the one it shows, so these two must stay
// consecutive. Base writes its items with dates in March 2026, so moving kMes means moving those
// dates too.
const QString kMes = u"202603"_s;
const QString kAnterior = u"202602"_s;
constexpr int kProduto = 10;

// The starting data of a database test: histories, product 10 and two partners. Each test builds
// its own, so the rows of one do not reach another. t must stay declared before n, because members
// are built in declaration order and n is made on the open database.
struct Base {
    explicit Base(const QString& engine) : t(engine), n(*t)
    {
        t->ensureTables(data::sharedTables());
        n.historicosPadrao();
        n.produto(kProduto, 2.0);
        // Partner codes 20 and 30 get names here; 77 is left out on purpose, for the test of a
        // partner the register lacks.
        t->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 20, 'LOJA ALFA'), (1, 30, 'FORNECEDOR BETA')"_s);
    }
    // An item with its own header of that history.
    void movimento(int nota, int dia, int hist, double quant, int clifor = 30, int deposito = 1, const QString& tam = {},
                   double medio = 0)
    {
        ItemNota i;
        i.nota = nota;
        i.dia = QDate(2026, 3, dia);
        i.produto = kProduto;
        i.quantidade = quant;
        // Twice the first quantity, so a card that reads the wrong one of the two shows a
        // different figure: 3 in the first is 6 in the second.
        i.quantidade2 = quant * 2;
        i.clifor = clifor;
        i.deposito = deposito;
        i.tamanho = tam;
        // The average cost as already stored in the item. A read without recalculation shows this
        // figure, which is how tests tell a stored month from a recalculated one.
        i.vlrMedio = medio;
        n.notaComItem(hist, i);
    }
    // An item whose invoice header is missing.
    void semCabecalho(int nota, int dia, double quant, int clifor)
    {
        ItemNota i;
        i.nota = nota;
        i.dia = QDate(2026, 3, dia);
        i.produto = kProduto;
        i.quantidade = quant;
        i.clifor = clifor;
        // Writes the item alone, where movimento writes header and item together; with no header
        // there is no history to say whether the quantity enters or leaves.
        n.item(i);
    }
    // Calls the reader directly, so nothing is recalculated first and the card shows what the test
    // wrote. Tests of the recalculation call FichaEstoqueDoMes instead.
    FichaEstoque ficha(const FiltroFicha& f = {}) { return LeFichaEstoque(*t, 1, kProduto, kMes, f); }

    pcptest::TestDb t;
    pcptest::Notas n;
};

} // namespace

// Qt runs each test once for each row added by initTestCase_data, multiplied by the rows of the
// test's own _data slot. The rule tests that open no database are therefore repeated for each
// engine row as well.
class TestFichaEstoque : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void faixaDepositos_data();
    void faixaDepositos();
    void corDoItem_data();
    void corDoItem();
    void periodos_data();
    void periodos();
    void rotulosPreco_data();
    void rotulosPreco();

    void initTestCase_data() { pcptest::engineRows(); }
    void dozeMovimentos();
    void filtros_data();
    void filtros();
    void mesVazio_data();
    void mesVazio();
    void segundaQuantidade();
    void parceiroENotaFaltando();
    void notaFaltandoNoSaldoGravado_data();
    void notaFaltandoNoSaldoGravado();
    void pedidosAbertos();
    void recalculaMesAberto();
    void outroUsuarioSegura();
};

// ---------------------------------------------------------------- rules without the database

void TestFichaEstoque::faixaDepositos_data()
{
    // The two limits arrive as typed text. An empty Faixa means no deposit filter at all, which is
    // different from a range that matches nothing.
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<Faixa>("faixa");
    using F = Faixa;
    QTest::newRow("1 a 1") << u"1"_s << u"1"_s << F(std::pair{1, 1});
    QTest::newRow("2 a 5") << u"2"_s << u"5"_s << F(std::pair{2, 5});
    // A final deposit below the initial one does not swap the limits; the range shrinks to the
    // initial deposit alone.
    QTest::newRow("3 e 1: de 3 a 3") << u"3"_s << u"1"_s << F(std::pair{3, 3});
    QTest::newRow("inicial vazio") << u""_s << u"4"_s << F();
    // Blanks count as empty, and one missing limit is enough to drop the whole range: 2 with a
    // blank end is not read as 2 onwards.
    QTest::newRow("final vazio") << u"2"_s << u"  "_s << F();
    QTest::newRow("zero") << u"0"_s << u"4"_s << F();
}

void TestFichaEstoque::faixaDepositos()
{
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(Faixa, faixa);
    QCOMPARE(FaixaDepositos(ini, fim), faixa);
}

void TestFichaEstoque::corDoItem_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("cor");
    // The number is whatever stands before the separator, not a fixed three characters: cutting at
    // three would turn 1234 into 123, another colour.
    QTest::newRow("quatro digitos") << u"1234 - AZUL MARINHO"_s << 1234;
    QTest::newRow("tres digitos") << u"123 - AZUL"_s << 123;
    // 0 is the result both for all colours and for text that carries no number, so a caller cannot
    // tell the two apart by it.
    QTest::newRow("todas") << u"000 - TODAS"_s << 0;
    QTest::newRow("descricao com traco") << u"007 - PRETO - FOSCO"_s << 7;
    QTest::newRow("vazio") << QString() << 0;
    QTest::newRow("sem numero") << u"ABC - X"_s << 0;
}

void TestFichaEstoque::corDoItem()
{
    QFETCH(QString, item);
    QFETCH(int, cor);
    QCOMPARE(CorDoItem(item), cor);
    // A colour written as list text must read back to the same number, even when its description
    // contains a dash of its own. Colour 0 is left out because it stands for no particular colour.
    if (cor > 0) QCOMPARE(CorDoItem(ItemDaCor(cor, u"X - Y"_s)), cor);
}

void TestFichaEstoque::periodos_data()
{
    QTest::addColumn<int>("variante");
    QTest::addColumn<int>("instalacao");
    QTest::addColumn<QDate>("dia");
    QTest::addColumn<bool>("recusa");
    // The enum goes through the table as int and is cast back in periodos, which spares it a
    // metatype registration.
    const int dep = int(VarianteFicha::PorDeposito), cor = int(VarianteFicha::PorCorTamanho);
    // The refusals are tested in pairs on each side of the limit: December is the last month
    // refused, January the first one open.
    QTest::newRow("177 dez 2003") << dep << 177 << QDate(2003, 12, 1) << true;
    QTest::newRow("177 jan 2004") << dep << 177 << QDate(2004, 1, 1) << false;
    QTest::newRow("160 dez 2007") << dep << 160 << QDate(2007, 12, 1) << true;
    QTest::newRow("160 jan 2008") << dep << 160 << QDate(2008, 1, 1) << false;
    QTest::newRow("outra 1990") << dep << 8 << QDate(1990, 1, 1) << false;
    QTest::newRow("cor 51 dez 2003") << cor << 51 << QDate(2003, 12, 1) << true;
    QTest::newRow("cor 51 jan 2004") << cor << 51 << QDate(2004, 1, 1) << false;
    // The limit belongs to the installation and the screen together: 177 is refused only by
    // deposit and 51 only by colour and size, so each is tried on the other screen too.
    QTest::newRow("cor 177 nao recusa") << cor << 177 << QDate(2003, 12, 1) << false;
    QTest::newRow("deposito 51 nao recusa") << dep << 51 << QDate(2003, 12, 1) << false;
}

void TestFichaEstoque::periodos()
{
    QFETCH(int, variante);
    QFETCH(int, instalacao);
    QFETCH(QDate, dia);
    QFETCH(bool, recusa);
    QCOMPARE(PeriodoSemAcesso(VarianteFicha(variante), instalacao, dia), recusa);
}

void TestFichaEstoque::rotulosPreco_data()
{
    QTest::addColumn<int>("instalacao");
    QTest::addColumn<double>("ultimoCusto");
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<QStringList>("valores");
    const QStringList listas{u"Lista 1"_s, u"Lista 2"_s, u"Lista 3"_s, u"Lista 4"_s, u"Lista 5"_s};
    // Each value is padded on the left to ten characters, so the blanks in the expected strings
    // are part of the check.
    QTest::newRow("8") << 8 << 2.0 << listas
                       << QStringList{u"  1.234,50"_s, u"      2,00"_s, u"      3,00"_s, u"      4,00"_s, u"  5.000,00"_s};
    // Only the first price loses its thousands separator here; the fifth, 5.000,00, keeps it.
    QTest::newRow("191") << 191 << 2.0 << listas
                         << QStringList{u"   1234,50"_s, u"      2,00"_s, u"      3,00"_s, u"      4,00"_s, u"  5.000,00"_s};
    const QStringList custo{u"Pr.Custo"_s, u"% Aumento"_s, u"Pr.vda"_s, QString(), QString()};
    // These installations show four decimals and leave the last two places empty. The first value
    // is the last cost, the second is the first list price, and 0,5000 is 617.25 / 1234.5.
    QTest::newRow("113") << 113 << 617.25 << custo
                         << QStringList{u"  617,2500"_s, u" 1234,5000"_s, u"    0,5000"_s, QString(), QString()};
    // With a last cost of 0 the first value is still printed, as 0,0000, but the third is left
    // empty.
    QTest::newRow("424 sem custo") << 424 << 0.0 << custo << QStringList{u"    0,0000"_s, u" 1234,5000"_s, QString(), QString(), QString()};
    // An installation without a rule of its own gets the list titles with no values under them.
    QTest::newRow("outra") << 99 << 2.0 << listas << QStringList{QString(), QString(), QString(), QString(), QString()};
}

void TestFichaEstoque::rotulosPreco()
{
    QFETCH(int, instalacao);
    QFETCH(double, ultimoCusto);
    QFETCH(QStringList, titulos);
    QFETCH(QStringList, valores);
    const RotulosPreco r = RotulosPrecoFicha(instalacao, {1234.5, 2, 3, 4, 5000}, ultimoCusto);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(r.titulos[size_t(i)], titulos[i]);
        QCOMPARE(r.valores[size_t(i)], valores[i]);
    }
}

// ---------------------------------------------------------------- the reader

void TestFichaEstoque::dozeMovimentos()
{
    Base b(pcptest::globalEngine());
    // The last argument is the value of the whole stock, not a unit cost: 500 over 100 units gives
    // the opening average of 5 checked below.
    b.n.saldo(kAnterior, kProduto, 100, 500);
    // written from the last day back: the order is the reading's
    for (int k = 12; k >= 1; --k) b.movimento(100 + k, k, k % 2 ? 1 : 51, k, 30, 1, {}, 5.0 + k);
    const FichaEstoque f = b.ficha();
    QCOMPARE(f.saldoAnterior, 100.0);
    QCOMPARE(f.valorAnterior, 500.0);
    QCOMPARE(f.medioAnterior, 5.0);
    QCOMPARE(f.linhas.size(), 12);
    QCOMPARE(f.paginas(), 2);
    // Twelve lines are one more than a page holds, so the second page has just the last day's
    // invoice, 112.
    QCOMPARE(f.pagina(0).size(), kLinhasFicha);
    QCOMPARE(f.pagina(1).size(), 1);
    QCOMPARE(f.pagina(1).first().nota, 112);
    QCOMPARE(f.pagina(0).first().nota, 101);
    // entries of odd days, exits of even days: 100 + 1 - 2 + 3 ... - 12
    QCOMPARE(f.linhas[0].saldo, 101.0);
    QCOMPARE(f.linhas[1].saldo, 99.0);
    // The entries 1+3+5+7+9+11 make 36 and the exits 2+4+6+8+10+12 make 42, so 100 + 36 - 42 = 94.
    QCOMPARE(f.saldoFinal, 94.0);
    // The closing average is that of the last line in reading order, day 12, stored as 5 + 12.
    QCOMPARE(f.medioFinal, 17.0);
    QCOMPARE(f.valorFinal(), 94.0 * 17.0);
    QCOMPARE(f.linhas[0].nomeCliFor, u"FORNECEDOR BETA"_s);
    QCOMPARE(f.linhas[0].estHist, 1);
}

void TestFichaEstoque::filtros_data()
{
    QTest::addColumn<Faixa>("depositos");
    QTest::addColumn<QString>("tamanho");
    QTest::addColumn<QList<int>>("notas");
    QTest::addColumn<double>("saldoAnterior");
    using F = Faixa;
    // The opening follows the same filter as the lines. The previous month holds 10 and 2 in
    // deposit 1, 1 in deposit 2 and 4 in deposit 3: 17 in all, 13 for deposits 1 to 2, and 2 for
    // size 34.
    QTest::newRow("todos") << F() << QString() << QList<int>{1, 2, 3, 4, 5} << 17.0;
    QTest::newRow("deposito 3") << F(std::pair{3, 3}) << QString() << QList<int>{3} << 4.0;
    QTest::newRow("depositos 1 a 2") << F(std::pair{1, 2}) << QString() << QList<int>{1, 2, 5} << 13.0;
    QTest::newRow("tamanho 34") << F() << u"34"_s << QList<int>{2} << 2.0;
    // a colour of four digits is not the colour of its first three
    QTest::newRow("cor 1234") << F(std::pair{1234, 1234}) << QString() << QList<int>{4} << 0.0;
    // A colour is filtered through the deposit range, so 123 must match neither the item in
    // deposit 1234 nor any opening row.
    QTest::newRow("cor 123") << F(std::pair{123, 123}) << QString() << QList<int>{} << 0.0;
}

void TestFichaEstoque::filtros()
{
    QFETCH(Faixa, depositos);
    QFETCH(QString, tamanho);
    QFETCH(QList<int>, notas);
    QFETCH(double, saldoAnterior);
    Base b(pcptest::globalEngine());
    b.n.saldo(kAnterior, kProduto, 10, 0, 0, u"33"_s, 1).saldo(kAnterior, kProduto, 2, 0, 0, u"34"_s, 1);
    b.n.saldo(kAnterior, kProduto, 1, 0, 0, u"33"_s, 2).saldo(kAnterior, kProduto, 4, 0, 0, u"33"_s, 3);
    b.movimento(1, 2, 1, 1, 30, 1, u"33"_s);
    b.movimento(2, 3, 1, 1, 30, 1, u"34"_s);
    b.movimento(3, 4, 1, 1, 30, 3, u"33"_s);
    b.movimento(4, 5, 1, 1, 30, 1234, u"33"_s);
    b.movimento(5, 6, 1, 1, 30, 2, u"33"_s);
    FiltroFicha f;
    f.depositos = depositos;
    f.tamanho = tamanho;
    const FichaEstoque r = b.ficha(f);
    QList<int> lidas;
    for (const LinhaFicha& l : r.linhas) lidas << l.nota;
    // Sorted because this test is about which items pass the filter; their order is checked in
    // dozeMovimentos.
    std::sort(lidas.begin(), lidas.end());
    QCOMPARE(lidas, notas);
    QCOMPARE(r.saldoAnterior, saldoAnterior);
    // Each item is an entry of 1, so the balance must grow by exactly the number of lines shown.
    QCOMPARE(r.saldoFinal, saldoAnterior + notas.size());
}

void TestFichaEstoque::mesVazio_data()
{
    QTest::addColumn<bool>("anterior");
    QTest::addColumn<double>("fisico");
    QTest::addColumn<double>("medio");
    QTest::addColumn<double>("valorFinal");
    QTest::newRow("com saldo anterior") << true << 10.0 << 50.0 << 50.0;
    // A value left over on a zero quantity is still shown as the opening value, 30, but the
    // closing value is quantity times average and so comes to 0.
    QTest::newRow("saldo anterior zero") << true << 0.0 << 30.0 << 0.0;
    QTest::newRow("sem linha anterior") << false << 0.0 << 0.0 << 0.0;
}

void TestFichaEstoque::mesVazio()
{
    QFETCH(bool, anterior);
    QFETCH(double, fisico);
    QFETCH(double, medio);
    QFETCH(double, valorFinal);
    Base b(pcptest::globalEngine());
    if (anterior) b.n.saldo(kAnterior, kProduto, fisico, medio);
    // another product's and another month's movements are not this card's
    ItemNota outro;
    // Invoice 9 has the right month and the wrong product; the same struct is then changed into
    // invoice 8, with the right product and the wrong month. Each fails on one condition only, so
    // dropping either filter would show a line.
    outro.nota = 9;
    outro.dia = QDate(2026, 3, 3);
    outro.produto = 11;
    outro.quantidade = 5;
    b.n.notaComItem(1, outro);
    outro.nota = 8;
    outro.produto = kProduto;
    outro.dia = QDate(2026, 4, 3);
    b.n.notaComItem(1, outro);
    const FichaEstoque f = b.ficha();
    QVERIFY(f.linhas.isEmpty());
    // An empty month still has one page, so a screen can show the opening balance with no lines.
    QCOMPARE(f.paginas(), 1);
    QCOMPARE(f.saldoAnterior, fisico);
    QCOMPARE(f.valorAnterior, medio);
    QCOMPARE(f.saldoFinal, fisico);
    QCOMPARE(f.valorFinal(), valorFinal);
}

void TestFichaEstoque::segundaQuantidade()
{
    Base b(pcptest::globalEngine());
    // The opening is 10 in the first quantity and 25 in the second, so the two balances start from
    // figures that cannot be confused.
    b.n.saldo(kAnterior, kProduto, 10, 0, 25);
    b.movimento(1, 2, 1, 3);
    b.movimento(2, 3, 50, 100);   // neutral: shown, the balance stays
    b.movimento(3, 4, 51, 1);
    FiltroFicha f;
    f.quant2 = true;
    const FichaEstoque r = b.ficha(f);
    QCOMPARE(r.saldoAnterior, 25.0);
    QCOMPARE(r.linhas.size(), 3);
    QCOMPARE(r.linhas[0].quantidade, 6.0);
    // In the second quantity, 25 + 6 = 31, the neutral 200 leaves it at 31, and the exit of 2
    // closes at 29.
    QCOMPARE(r.linhas[0].saldo, 31.0);
    QCOMPARE(r.linhas[1].quantidade, 200.0);
    QCOMPARE(r.linhas[1].saldo, 31.0);
    QCOMPARE(r.linhas[2].saldo, 29.0);
    // The same month without quant2 runs on the first quantity: 10 + 3 - 1 = 12.
    QCOMPARE(b.ficha().saldoFinal, 12.0);
}

void TestFichaEstoque::parceiroENotaFaltando()
{
    Base b(pcptest::globalEngine());
    b.movimento(1, 2, 1, 5, 30);
    b.movimento(2, 3, 1, 2, 77);   // a partner the register lacks
    b.semCabecalho(3, 4, 4, 20);
    b.t->exec(u"UPDATE NOTAI SET BT_ICMS = 10, BI_ICMS = 2.5, BO_ICMS = 0.5 WHERE Num_Nota = 1"_s);
    b.t->exec(u"UPDATE NOTAS SET OC_DOCLIE = 'OC-7' WHERE Num_Nota = 1"_s);
    const FichaEstoque f = b.ficha();
    QCOMPARE(f.linhas.size(), 3);
    // The unit price is built from the three amounts set above over the quantity: (10 + 2.5 + 0.5)
    // / 5 = 2.6. It is compared as Currency, which avoids a binary rounding difference.
    QCOMPARE(f.linhas[0].precoUnit, Currency::fromDouble(2.6));
    QCOMPARE(f.linhas[0].ordemCompra, u"OC-7"_s);
    QCOMPARE(f.linhas[1].cliFor, 77);
    QCOMPARE(f.linhas[1].nomeCliFor, QString());
    const LinhaFicha& l = f.linhas[2];
    QVERIFY(!l.notaCadastrada);
    // The partner's name is found by the code in the item itself, so it appears even though the
    // header is missing; the history and purchase order have no such source and stay empty.
    QCOMPARE(l.nomeCliFor, u"LOJA ALFA"_s);
    QCOMPARE(l.estHist, 0);
    QCOMPARE(l.ordemCompra, QString());
    // an item whose header is missing is shown, and moves nothing, as the recalculation counts it
    QCOMPARE(l.quantidade, 4.0);
    // There is no opening row, so the balance is 5 + 2 = 7, and the 4 of this item is not added.
    QCOMPARE(l.saldo, 7.0);
    QCOMPARE(f.notasFaltando, QStringList{u"Nota nao cadastrada: 3-1 20 04/03/2026"_s});
}

// A month with an item whose header is missing: the register's balance, the card and the average
// cost each skip the item and say so, and the month's stored balance is the same whichever of them
// ran, in any order; the card closes on the balance it has just stored.
void TestFichaEstoque::notaFaltandoNoSaldoGravado_data()
{
    QTest::addColumn<QStringList>("rotinas");
    QTest::newRow("register, card") << QStringList{u"cadastro"_s, u"ficha"_s};
    QTest::newRow("card, register") << QStringList{u"ficha"_s, u"cadastro"_s};
    QTest::newRow("register, card, register") << QStringList{u"cadastro"_s, u"ficha"_s, u"cadastro"_s};
    QTest::newRow("cost, register, cost") << QStringList{u"custo"_s, u"cadastro"_s, u"custo"_s};
}

void TestFichaEstoque::notaFaltandoNoSaldoGravado()
{
    QFETCH(QStringList, rotinas);
    Base b(pcptest::globalEngine());
    // The month's row starts at 0, so the 3 expected later can only have been written by one of
    // the routines.
    b.n.saldo(kMes, kProduto, 0, 0);
    b.movimento(1, 2, 1, 5);
    b.movimento(2, 3, 51, 2);
    b.semCabecalho(3, 4, 4, 20);
    // The recalculation joins the key with dashes, while the reader's own notasFaltando uses
    // blanks, so the two texts are not interchangeable in a comparison.
    const QStringList aviso{u"Nota nao cadastrada:3-1-20-04/03/2026"_s};
    // Reads the row from the database at each call, so the check sees what was stored and not a
    // figure a routine returned.
    const auto gravado = [&] {
        return b.t->scalar(u"SELECT Fisico FROM SLDPR WHERE Filial = 1 AND Ano_Mes = ? AND Cod_Reduz = ? AND Tamanho = '' "
                           u"AND Cod_Deposi = 1"_s,
                           {kMes, kProduto})
            .toDouble();
    };
    for (const QString& r : rotinas) {
        // A new list on each round: every routine must raise the notice itself, and an earlier one
        // cannot cover for it.
        QStringList avisos;
        if (r == u"cadastro"_s) {
            // as the register runs it on opening the product
            const ResultadoSaldo s = AtualizaSaldoProduto(*b.t, 1, kMes, kProduto, QString(), 1, false, 1);
            avisos = s.mensagens;
            QCOMPARE(s.fisico.toDouble(), gravado());
        } else if (r == u"ficha"_s) {
            const FichaEstoque f = FichaEstoqueDoMes(*b.t, 1, kProduto, QDate(2026, 3, 1), {}, 1, &avisos);
            // The card's running balance and the stored row are reached separately; if only one of
            // them counted the item without header, they would part here.
            QCOMPARE(f.saldoFinal, gravado());
            QCOMPARE(f.linhas.size(), 3);
        } else {
            // This routine takes the month as MMyyyy, while kMes and the stored rows use yyyyMM.
            avisos = RecalculaCustoMedio(*b.t, 1, u"032026"_s, kProduto, kProduto, 1).mensagens;
        }
        // Checked after each routine and not just at the end, with its name in the message. The
        // entry of 5 less the exit of 2 gives 3; counting the 4 without header as an entry would
        // give 7.
        QVERIFY2(gravado() == 3.0, qPrintable(r + u" stored "_s + QString::number(gravado())));
        QCOMPARE(avisos, aviso);
    }
}

void TestFichaEstoque::pedidosAbertos()
{
    Base b(pcptest::globalEngine());
    // SISTEMA '0' holds the sales orders and '1' the purchases in these rows; among the sales,
    // Tipo 'VAL' marks the one summed as vales.
    b.t->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Tipo) VALUES "
              u"(1, '0', 1, 20, 'VAL'), (1, '0', 2, 20, 'REP'), (1, '1', 3, 30, '')"_s);
    b.t->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, QUANTIDADE, QT_ENTREGE, QT_CANCELA) VALUES "
              u"(1, '0', 1, 20, 1, 10, 10, 2, 1), (1, '0', 2, 20, 1, 10, 5, 0, 0), (1, '0', 2, 20, 2, 10, 1, 3, 0), "
              u"(1, '1', 3, 30, 1, 10, 40, 15, 0), (1, '0', 2, 20, 3, 11, 99, 0, 0)"_s);
    const PedidosAbertos p = LePedidosAbertos(*b.t, 1, kProduto, 1);
    // An open quantity is ordered less delivered less cancelled: 10 - 2 - 1 = 7.
    QCOMPARE(p.vales, 7.0);
    // The order sum includes the 7 of the vale and adds 5 from the other order. Its second item, 1
    // ordered and 3 delivered, counts as 0 and not -2, which would give 10; the 99 belong to
    // product 11.
    QCOMPARE(p.pedidos, 12.0);
    QCOMPARE(p.compras, 25.0);
}

void TestFichaEstoque::recalculaMesAberto()
{
    Base b(pcptest::globalEngine());
    // 10 units worth 100 open the month at an average of 10, while the item is stored at 1.0, so
    // the cost on the card tells whether the month was recalculated.
    b.n.saldo(kAnterior, kProduto, 10, 100).saldo(kMes, kProduto, 0, 0);
    b.movimento(1, 5, 51, 4, 20, 1, {}, 1.0);   // an exit at the average cost of 10
    const QDate dia(2026, 3, 1);
    QStringList avisos;
    // a processing date after the month: the card shows the stored costs
    b.t->exec(u"INSERT INTO ESTOQCFG (Filial, Data) VALUES (1, ?)"_s, {b.t->toStorage(db::FieldKind::Date, QDate(2026, 4, 1))});
    FichaEstoque f = FichaEstoqueDoMes(*b.t, 1, kProduto, dia, {}, 1, &avisos);
    QCOMPARE(avisos, QStringList{u"Lançamento no estoque menor que a data de processamento"_s});
    // With the processing date past the month, the reader returns the stored 1.0 along with the
    // notice, and no new cost is worked out.
    QCOMPARE(f.linhas.first().custoMedio, 1.0);
    // the month open: recalculated before it is read
    b.t->exec(u"DELETE FROM ESTOQCFG"_s);
    // Emptied so that the check below sees only what the second call adds.
    avisos.clear();
    f = FichaEstoqueDoMes(*b.t, 1, kProduto, dia, {}, 1, &avisos);
    QVERIFY(avisos.isEmpty());
    QCOMPARE(f.linhas.first().custoMedio, 10.0);
    // The exit of 4 leaves 6 units, and at the average of 10 they are worth 60.
    QCOMPARE(f.saldoFinal, 6.0);
    QCOMPARE(f.valorFinal(), 60.0);
    // The Medio column keeps the value of the whole balance, 60, and not the unit average of 10.
    QCOMPARE(b.t->scalar(u"SELECT Medio FROM SLDPR WHERE Ano_Mes = ?"_s, {kMes}).toDouble(), 60.0);
}

// Another user's program holding the product: the month is shown as stored with a notice of
// what is held; once let go, the next run recalculates it.
void TestFichaEstoque::outroUsuarioSegura()
{
    Base b(pcptest::globalEngine());
    b.n.saldo(kAnterior, kProduto, 10, 100).saldo(kMes, kProduto, 0, 0);
    b.movimento(1, 5, 51, 4, 20, 1, {}, 1.0);   // an exit at the average cost of 10
    const QDate dia(2026, 3, 1);
    QProcess outro;
    // The helper must open the same data as this test: PostgreSQL needs the connection and the
    // test's schema, SQLite just the file.
    QStringList args = b.t.engine() == u"pg"_s ? QStringList{u"pg"_s, pcptest::TestDb::conninfo(), b.t.schema()}
                                               : QStringList{u"sqlite"_s, b.t.file()};
    // The helper's errors go to the test's own output, which leaves its standard output for the
    // one-line replies read below.
    outro.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The lock is on the product's own row, not on a balance row: the cost run also writes the
    // product's average, so this alone must hold it back.
    outro.start(QStringLiteral(PCP_LOCKHOLDER), args << u"trava"_s << u"ESTPROMA"_s << db::Database::lockKeyOf({1, kProduto}));
    // The card must not be asked for before the lock is really held, or the month would be
    // recalculated and the test would depend on timing.
    QVERIFY(outro.waitForReadyRead(20000));
    QCOMPARE(outro.readLine().trimmed(), QByteArray("locked"));
    QStringList avisos;
    FichaEstoque f = FichaEstoqueDoMes(*b.t, 1, kProduto, dia, {}, 1, &avisos);
    QCOMPARE(avisos, QStringList{u"Registro bloqueado: outro usuário está alterando o produto 10. O custo médio de 03/2026 não foi "
                                 "recalculado; a ficha mostra o mês como está gravado."_s});
    QCOMPARE(f.linhas.size(), 1);
    QCOMPARE(f.linhas.first().custoMedio, 1.0);   // as stored
    // The balance is still right because the reader adds up the lines itself, 10 - 4 = 6; only the
    // costs depend on the recalculation that did not run.
    QCOMPARE(f.saldoFinal, 6.0);
    QCOMPARE(b.t->scalar(u"SELECT Medio FROM SLDPR WHERE Ano_Mes = ?"_s, {kMes}).toDouble(), 0.0);   // nothing written
    // The helper stays alive and only lets the lock go. Its reply is awaited, since asking for the
    // card earlier could still meet the lock.
    outro.write("solta\n");
    QVERIFY(outro.waitForReadyRead(20000));
    QCOMPARE(outro.readLine().trimmed(), QByteArray("unlocked"));
    avisos.clear();
    f = FichaEstoqueDoMes(*b.t, 1, kProduto, dia, {}, 1, &avisos);
    QVERIFY(avisos.isEmpty());
    QCOMPARE(f.linhas.first().custoMedio, 10.0);
    outro.write("fim\n");
    // Waits for the helper to end by itself; a QProcess destroyed while its program is running
    // kills it.
    QVERIFY(outro.waitForFinished(20000));
}

// Provides a main with a core application and no GUI, so the tests run without a display. The
// include after it is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestFichaEstoque)
#include "tst_ficha_estoque.moc"
