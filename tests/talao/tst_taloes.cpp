// The talão prints: their row builders on readings in memory, their layouts by display list,
// and their reads on both engines.
#include "TalaoFixture.h"
#include "platform/report/Report.h"
#include "platform/text/Convert.h"
#include "support/TestDb.h"
#include "talao/RemessaPorSetor.h"
#include "talao/TalaoComponentes.h"
#include "talao/TalaoPorPedido.h"
#include "talao/TalaoTolvek.h"
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace pcp;
using namespace pcp::talao;
using namespace talaotest;
using pcptest::TestDb;

namespace {
using Tamanhos = QList<std::pair<QString, double>>;

// Splits on blanks and drops empty parts, so "10 11 9" gives three texts. An expected value that
// is empty or holds a blank of its own, such as "COURO ", can't be written this way and needs a
// QStringList.
QStringList lista(const char* s) { return QString::fromUtf8(s).split(u' ', Qt::SkipEmptyParts); }

// Every item of every page as one line: what a print shows.
QStringList itens(const report::Document& d)
{
    // Coordinates are written with two decimals, so differences that round away at the second
    // decimal do not make two prints unequal. An image counts by its width and an item without one
    // shows "-", so a photo that appears in only one of the documents is noticed.
    QStringList t;
    for (const report::Page& p : d.pages)
        for (const report::DisplayItem& i : p.items)
            t << QStringLiteral("%1|%2|%3|%4,%5,%6,%7|%8|%9")
                     .arg(p.number)
                     .arg(i.element, i.text)
                     .arg(i.rect.x(), 0, 'f', 2)
                     .arg(i.rect.y(), 0, 'f', 2)
                     .arg(i.rect.width(), 0, 'f', 2)
                     .arg(i.rect.height(), 0, 'f', 2)
                     .arg(i.image.isNull() ? u"-"_s : QString::number(i.image.width()))
                     .arg(i.barcode ? i.barcode->value : QString());
    return t;
}

// The texts of an element on every page, in order.
QStringList textos(const report::Document& d, const QString& elemento)
{
    // The pages are joined into one list, so a caller can check a whole run without knowing where
    // the pages break: five talões at four a page still give five texts.
    QStringList t;
    for (const report::Page& p : d.pages) t << p.texts(elemento);
    return t;
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data feeds rows to the slot of
// the same name without the ending. A new test needs its declaration here as well as its body, or
// it is not run.
class TstTaloes : public QObject {
    Q_OBJECT
private slots:
    void tamanhosEmOrdemDeBytes_data();
    void tamanhosEmOrdemDeBytes();
    void tamanhosAlemDasColunas();
    void slotsDeMaterial_data();
    void slotsDeMaterial();
    void tolvekQuatroPorPagina();
    void tolvekGrade();
    // The reading tests take their rows from engineRows(), and each body fetches "engine" to open
    // its TestDb. The same inserts and expected values therefore have to hold on every engine
    // listed there.
    void tolvekLeBanco_data() { pcptest::engineRows(); }
    void tolvekLeBanco();
    void velstrandorComponentes_data();
    void velstrandorComponentes();
    void velstrandorCores();
    void velstrandorSetoresInternos();
    void velstrandorSemOrdem();
    void velstrandorDuasPorPagina();
    void velstrandorLeBanco_data() { pcptest::engineRows(); }
    void velstrandorLeBanco();
    void bolsasSetores_data();
    void bolsasSetores();
    void bolsasComponentes();
    void gradeNonaColunaFechada_data();
    void gradeNonaColunaFechada();
    void bolsasCuponsSemTrilho();
    void bolsasPedidoDoCliente_data() { pcptest::engineRows(); }
    void bolsasPedidoDoCliente();
    void porPedidoAgrega_data();
    void porPedidoAgrega();
    void porPedidoLeBanco_data() { pcptest::engineRows(); }
    void porPedidoLeBanco();
    void remessaSetores_data();
    void remessaSetores();
    void remessaListaInvalida();
    void remessaLayout();
    void remessaUmaLinhaPorComponente();
    void remessaLeBanco_data() { pcptest::engineRows(); }
    void remessaLeBanco();
    void emFatias_data();
    void emFatias();
};

// Sizes are ordered as text, character by character, not as numbers. "335" falls between "33" and
// "34" because its second 3 is below the 4, and "10" comes before "9" because 1 is below 9. Digits
// sort before capitals and capitals before small letters.
void TstTaloes::tamanhosEmOrdemDeBytes_data()
{
    QTest::addColumn<QStringList>("tamanhos");
    QTest::addColumn<QStringList>("colunas");
    QTest::newRow("10 before 9") << lista("9 10 11") << lista("10 11 9");
    QTest::newRow("33 before 335 before 34") << lista("34 335 33") << lista("33 335 34");
    QTest::newRow("letters after digits, capitals first") << lista("p P 40 G") << lista("40 G P p");
}

void TstTaloes::tamanhosEmOrdemDeBytes()
{
    QFETCH(QStringList, tamanhos);
    QFETCH(QStringList, colunas);
    // OrdenaTamanhos sorts the list in place, and MontaColunas then assigns the columns from that
    // sorted list. The rows hold at most four sizes, far fewer than the columns of this print, so
    // the comparison is about order alone.
    OrdenaTamanhos(tamanhos);
    QCOMPARE(MontaColunas(tamanhos, ColunasTolvek).colunas, colunas);
}

// The 14th size has no column: its pairs stay in the talão's total and the run names the talão.
void TstTaloes::tamanhosAlemDasColunas()
{
    // The sizes run from 30 to 43, so 43 is the one left over after thirteen columns. Talão 1
    // holds all fourteen, talão 2 only a size that has a column, and talão 3 only the one that has
    // none.
    Leitura f;
    Tamanhos catorze;
    for (int i = 0; i < 14; ++i) catorze << std::pair{QString::number(30 + i), 1.0};
    f.talao(1, catorze).talao(2, {{u"30"_s, 5}}).talao(3, {{u"43"_s, 4}});
    const TalaoTolvek t = MontaTalaoTolvek(f.l);
    QCOMPARE(t.colunas.colunas.size(), 13);
    QCOMPARE(t.colunas.semColuna, QStringList{u"43"_s});
    // The total is not the sum of the cells: talão 1 shows thirteen cells of 1 and a total of 14.
    // Talão 3 is the extreme case, with thirteen zeros and a total of 4.
    QCOMPARE(t.taloes[0].grade.total, 14.0);
    QCOMPARE(t.taloes[0].grade.colunas[12], 1);
    QCOMPARE(t.taloes[2].grade.total, 4.0);
    QCOMPARE(t.taloes[2].grade.colunas, QVector<double>(13, 0));
    // Two talões hold the size without a column, yet there is one warning for the run. It lists
    // talões 1 and 3 and leaves out talão 2, whose only size has its column.
    QCOMPARE(t.avisos.textos.size(), 1);
    QCOMPARE(t.avisos.textos[0],
             u"O talão tem 13 colunas de tamanho: os tamanhos 43 não têm coluna nos talões 1, 3; seus pares contam no total."_s);
}

void TstTaloes::slotsDeMaterial_data()
{
    QTest::addColumn<QStringList>("aplicacoes");   // one per sheet line, component "C<n>" of colour "K<n>"
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("the last SOLA wins") << QStringList{u"SOLA"_s, u"FORRO"_s, u"SOLA"_s} << u"sola"_s << u"C3"_s;
    // Each upper component is followed by a blank and the next is added after "/ ", which gives
    // "C1 / C3 " here. A single component therefore also ends in a blank, and the layout and
    // database tests expect "COURO ".
    QTest::newRow("CABEDAL joins, blank left") << QStringList{u"CABEDAL"_s, u"SOLA"_s, u"CABEDAL"_s} << u"material"_s << u"C1 / C3 "_s;
    // Materials are joined but the colour is not: a later CABEDAL line replaces the colour of an
    // earlier one, so K2 stays and K1 is lost.
    QTest::newRow("CABEDAL colour of the last") << QStringList{u"CABEDAL"_s, u"CABEDAL"_s} << u"cor"_s << u"K2"_s;
    // This row and the next fix how an application is matched: case is ignored, while a trailing
    // blank makes it another application and leaves the slot empty.
    QTest::newRow("lower case matches") << QStringList{u"palmilha"_s} << u"palmilha"_s << u"C1"_s;
    QTest::newRow("trailing blank does not") << QStringList{u"PALMILHA "_s} << u"palmilha"_s << QString();
    // The sheet line with application SALTO does not fill the slot named salto; the CEPA line
    // does. With SALTO first and CEPA second the result is C2, not C1.
    QTest::newRow("CEPA is the heel") << QStringList{u"SALTO"_s, u"CEPA"_s} << u"salto"_s << u"C2"_s;
    QTest::newRow("CAPA DE SALTO1 is the cover") << QStringList{u"CAPA DE SALTO1"_s} << u"capa"_s << u"C1"_s;
    QTest::newRow("DEBRUM/ BIQUEIRA") << QStringList{u"DEBRUM/ BIQUEIRA"_s} << u"debrum"_s << u"C1"_s;
    QTest::newRow("missing application fills nothing") << QStringList{QString()} << u"material"_s << QString();
    QTest::newRow("no upper material") << QStringList{u"SOLA"_s} << u"material"_s << QString();
}

void TstTaloes::slotsDeMaterial()
{
    QFETCH(QStringList, aplicacoes);
    QFETCH(QString, slot);
    QFETCH(QString, esperado);
    // The position in the row numbers the component and its colour, so an expected "C3" says that
    // the third application won the slot.
    QList<LinhaFicha> linhas;
    for (int i = 0; i < aplicacoes.size(); ++i)
        linhas << LinhaFicha{QString(), i + 1, i, 0, {}, aplicacoes[i], u"C"_s + QString::number(i + 1), u"K"_s + QString::number(i + 1), {}};
    const SlotsMateriais s = PreencheSlots(linhas);
    // A slot name that is not a key of this hash gives an empty text, the same as a slot left
    // unfilled. A row that expects an empty text proves something only if its slot name is spelled
    // as it is here.
    const QHash<QString, QString> porNome{{u"sola"_s, s.sola},         {u"material"_s, s.material}, {u"cor"_s, s.cor},
                                         {u"palmilha"_s, s.palmilha}, {u"salto"_s, s.salto},       {u"capa"_s, s.capa},
                                         {u"debrum"_s, s.debrum}};
    QCOMPARE(porNome.value(slot), esperado);
}

void TstTaloes::tolvekQuatroPorPagina()
{
    // Five talões at four a page leave one for the second page, so both a full page and a partly
    // filled one are laid out. Each talão has as many pairs as its number.
    Leitura f;
    for (int n = 1; n <= 5; ++n) f.talao(n, {{u"35"_s, n}});
    f.linha(u"CABEDAL"_s, u"COURO"_s, u"PRETO"_s);
    const TalaoTolvek t = MontaTalaoTolvek(f.l);
    const report::Document d = RelatorioTalaoTolvek(t, u"COSTURA"_s)->prepare();
    QCOMPARE(d.format.paper, report::Paper::Letter);
    QCOMPARE(d.pageCount(), 2);
    QCOMPARE(d.pages[0].texts(u"QRDBNum_Talao"_s), lista("1 2 3 4"));
    QCOMPARE(d.pages[1].texts(u"QRDBNum_Talao"_s), lista("5"));
    // bands 67.9 mm apart from the page's top
    const auto talao = d.pages[0].byElement(u"QRDBNum_Talao"_s);
    // The distance between the first two talões is the height of a band. Comparing a difference
    // keeps the check independent of where the first band starts, and QCOMPARE allows for rounding
    // in doubles.
    QCOMPARE(talao[1]->rect.top() - talao[0]->rect.top(), 67.9);
    // Sector and material repeat on each of the five tickets: the sector is given once for the
    // whole print, and the talões share the product whose sheet line was added.
    QCOMPARE(textos(d, u"lbSetor"_s), QStringList(5, u"COSTURA"_s));
    QCOMPARE(textos(d, u"QRDBMaterial"_s), QStringList(5, u"COURO "_s));
    QCOMPARE(d.pages[0].first(u"QRDBMaterial"_s)->font.pointSize, 14.0);
    // the ticket has no barcode
    for (const report::Page& p : d.pages)
        for (const report::DisplayItem& it : p.items) QVERIFY2(it.kind != report::ItemKind::Barcode, qPrintable(it.element));
}

// Size heads set at run time, empty cells for no pairs, TOTAL "0" for a talão without pairs.
void TstTaloes::tolvekGrade()
{
    // A size read with zero pairs still takes a column. The three sizes give heads 34, 35 and 36
    // on both tickets, although only 34 has any pairs.
    Leitura f;
    f.talao(1, {{u"34"_s, 6}, {u"35"_s, 0}}).talao(2, {{u"36"_s, 0}});
    const report::Document d = RelatorioTalaoTolvek(MontaTalaoTolvek(f.l), {})->prepare();
    const report::Page& p = d.pages[0];
    QCOMPARE(p.texts(u"QRLT01"_s), QStringList(2, u"34"_s));
    QCOMPARE(p.texts(u"QRLT03"_s), QStringList(2, u"36"_s));
    QVERIFY(p.texts(u"QRLT04"_s).isEmpty());   // no size, no head
    // an empty cell prints nothing: talão 1 shows 6 under 34, nothing under 35; talão 2 nothing
    QCOMPARE(p.texts(u"QRDBQ01"_s), QStringList{u"6"_s});
    // The cell's top is 59.1 mm from the top of the page, inside the first band of 67.9 mm, so the
    // single "6" belongs to talão 1 and talão 2's cell stayed empty.
    QCOMPARE(p.byElement(u"QRDBQ01"_s).first()->rect.top(), 52.9 + 6.2);
    QVERIFY(p.texts(u"QRDBQ02"_s).isEmpty());
    QVERIFY(p.texts(u"QRDBQ03"_s).isEmpty());
    QCOMPARE(p.texts(u"QRExprTotal"_s), (QStringList{u"6"_s, u"0"_s}));
}

void TstTaloes::tolvekLeBanco()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    criaTabelas(*db);
    // Application 2 is stored as "Sola", not in capitals, so the sole slot is filled from the
    // database only because the match ignores case.
    aplica(*db, 1, u"CABEDAL"_s);
    aplica(*db, 2, u"Sola"_s);
    produto(*db, 100, u"REF-100"_s, u"SAPATO"_s);
    produto(*db, 501, u"C1"_s, u"COURO"_s, u"PRETO"_s);
    produto(*db, 502, u"C2"_s, u"NAPA"_s, u"BRANCO"_s);
    produto(*db, 503, u"C3"_s, u"BORRACHA"_s);
    // The sheet of product 100 has two complements. Their lines are taken in the order "" then
    // "A", so COURO comes before NAPA in the joined material and the later line, NAPA, gives the
    // colour BRANCO.
    ficha(*db, 100, u""_s, 1, 501, 1);
    ficha(*db, 100, u""_s, 2, 503, 2);
    ficha(*db, 100, u"A"_s, 1, 502, 1);
    for (const char* t : {"9", "10", "335", "33"}) lote(*db, 7, 12, QString::fromLatin1(t), 3);
    lote(*db, 7, 13, u"33"_s, 5);
    lote(*db, 7, 14, u"33"_s, 5);   // out of the range
    lote(*db, 8, 12, u"40"_s, 5);   // another programme
    // The range 12 to 13 includes both ends: talão 14 of the same programme is left out, and so is
    // talão 12 of programme 8. That is also why 40, a size only of programme 8, gets no column.
    const TalaoTolvek t = MontaTalaoTolvek(LeTaloes(*db, 1, 7, 12, 13, OQueLer{}));
    QCOMPARE(t.colunas.colunas, lista("10 33 335 9"));
    QCOMPARE(t.taloes.size(), 2);
    const LinhaTalaoTolvek& a = t.taloes[0];
    QCOMPARE(a.numTalao, 12);
    QCOMPARE(a.modelo, u"REF-100"_s);
    QCOMPARE(a.remessa, u"7"_s);
    QCOMPARE(a.materiais.material, u"COURO / NAPA "_s);   // complement "" then "A"
    QCOMPARE(a.materiais.cor, u"BRANCO"_s);
    QCOMPARE(a.materiais.sola, u"BORRACHA"_s);
    // Talão 12 has four lots of three pairs, one for each of the sizes 10, 33, 335 and 9. They
    // become four cells of 3 and a total of 12 in a single row.
    QCOMPARE(a.grade.colunas.mid(0, 4), (QVector<double>{3, 3, 3, 3}));
    QCOMPARE(a.grade.total, 12.0);
    QCOMPARE(t.taloes[1].grade.total, 5.0);
    QVERIFY(t.avisos.textos.isEmpty());
}

namespace {

// A reading of one talão of `pares` pairs whose order item has these production-order lines.
Leitura comOrdem(double pares, const QList<ComponenteOS>& comps)
{
    // The components are filed under order 300, customer 20, item 1, which is where the fixture's
    // talão looks for them. If the key and the talão differ in any of these, the talão simply has
    // no components, as velstrandorSemOrdem shows with item 9.
    Leitura f;
    f.talao(1, {{u"35"_s, pares}});
    f.l.ordens.insert(chaveItem(300, 20, 1), comps);
    return f;
}

// The quantity is per pair; the builder multiplies it by the talão's pairs. Application and colour
// default to empty, so a plain component adds nothing to the colour line, and the unit is always
// MT.
ComponenteOS comp(const QString& nome, double qtd, const QString& aplic = {}, const QString& cor = {}, int setor = 1)
{
    return ComponenteOS{1, setor, qtd, aplic, nome, cor, u"MT"_s};
}

// The name must be the product code padded as the print expects it: seven digits for Velstrandor
// and Remessa, six for the bags. The image is filled before saving because a new QImage has
// undefined pixels. The file lives as long as the caller's temporary directory.
QString jpegEm(const QTemporaryDir& dir, const QString& nome)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString f = dir.filePath(nome + u".jpg"_s);
    img.save(f, "JPG");
    return f;
}

} // namespace

// Consumption is quantity per pair times pairs, rounded to four decimals at the end. For 0.00125 x
// 24 that gives 0.0300; rounding the factor first to 0.0013 would give 0.0312. A quantity of 0
// means one per pair, so 12 pairs give 12.
void TstTaloes::velstrandorComponentes_data()
{
    QTest::addColumn<double>("porPar");
    QTest::addColumn<double>("pares");
    QTest::addColumn<QString>("consumo");
    QTest::newRow("0.5 x 12") << 0.5 << 12.0 << u"6.0000"_s;
    QTest::newRow("0 gives the pairs") << 0.0 << 12.0 << u"12.0000"_s;
    QTest::newRow("four decimals") << 0.3333 << 7.0 << u"2.3331"_s;
    QTest::newRow("the product rounded, not its factor") << 0.00125 << 24.0 << u"0.0300"_s;
    QTest::newRow("half pairs") << 0.5 << 12.5 << u"6.2500"_s;
}

void TstTaloes::velstrandorComponentes()
{
    QFETCH(double, porPar);
    QFETCH(double, pares);
    QFETCH(QString, consumo);
    const TalaoComponentes t = MontaTalaoVelstrandor(comOrdem(pares, {comp(u"COURO"_s, porPar)}).l);
    QCOMPARE(t.taloes[0].componentes.size(), 1);
    // The value is compared as text with four decimals, so the expected column reads like the
    // rounded figure and the tiny error of a binary double does not matter.
    QCOMPARE(QString::number(t.taloes[0].componentes[0].consumo, 'f', 4), consumo);
    QCOMPARE(t.taloes[0].componentes[0].unidade, u"MT"_s);
}

// 31 lines: 30 listed, the 31st still gives its colour; upper colours joined by "/".
void TstTaloes::velstrandorCores()
{
    // Two upper lines, 28 fillers without application and one more upper line make 31. The last
    // falls just past the listed thirty, the smallest case that tells the limit of the list from
    // the reading of the colours.
    QList<ComponenteOS> c{comp(u"A"_s, 1, u"CABEDAL"_s, u"PRETO"_s), comp(u"B"_s, 1, u"cabedal"_s, u"BRANCO"_s)};
    for (int i = 0; i < 28; ++i) c << comp(u"X"_s, 1);
    c << comp(u"C"_s, 1, u"CABEDAL"_s, u"PRETO"_s);
    const LinhaTalaoComponentes r = MontaTalaoVelstrandor(comOrdem(2, c).l).taloes[0];
    QCOMPARE(r.componentes.size(), 30);
    // A colour that comes back is written again, so PRETO appears twice. The second line, with
    // "cabedal" in small letters, counts as upper too, and the fillers add no empty part between
    // the slashes.
    QCOMPARE(r.cor, u"PRETO/BRANCO/PRETO"_s);
}

void TstTaloes::velstrandorSetoresInternos()
{
    // A rail holds its code, its name and whether it is external. This print drops external rails,
    // so "3/2/1" loses rail 2, and the rest come out as 1 then 3, not in the order of the list.
    // The bag print keeps external rails and the order of its list.
    Leitura f = comOrdem(3, {});
    f.l.trilhos = {{1, {1, u"CORTE"_s, false}}, {2, {2, u"FORA"_s, true}}, {3, {3, u"COSTURA"_s, false}}};
    f.l.produtos[100].trilhosSemComplemento = u"3/2/1"_s;
    f.l.produtos[100].trilhos = u"9"_s;   // a header with a complement comes first
    QCOMPARE(MontaTalaoVelstrandor(f.l).taloes[0].setores, (QStringList{u"01-CORTE"_s, u"03-COSTURA"_s}));
    // With only an external rail in the list no coupon title is left: the result is an empty list,
    // and the print does not fall back to the other rail list of the product.
    f.l.produtos[100].trilhosSemComplemento = u"2"_s;
    QCOMPARE(MontaTalaoVelstrandor(f.l).taloes[0].setores, QStringList());
}

// An order item, production order or sheet header that is not found leaves its fields empty,
// never those of the talão before.
void TstTaloes::velstrandorSemOrdem()
{
    // Talão 1 is found in full and talão 2 misses everything: product 200 has no observation set,
    // and its item number matches no order key. Talão 1 comes first, so any value carried over
    // from it would show up in talão 2.
    Leitura f = comOrdem(3, {comp(u"COURO"_s, 1, u"CABEDAL"_s, u"PRETO"_s)});
    f.l.produtos[100].observ1 = u"COLADO"_s;
    f.talao(2, {{u"35"_s, 4}}, 200);
    // This changes the line just added, so it must stay right after the call that adds talão 2.
    // Placed earlier, it would break the order key of talão 1 instead.
    f.l.linhas.last().numItem = 9;
    const TalaoComponentes t = MontaTalaoVelstrandor(f.l);
    QCOMPARE(t.taloes[0].obsPed, u"COLADO"_s);
    QCOMPARE(t.taloes[1].componentes.size(), 0);
    QCOMPARE(t.taloes[1].cor, QString());
    QCOMPARE(t.taloes[1].obsPed, QString());
}

void TstTaloes::velstrandorDuasPorPagina()
{
    // Three talões at two a page, with only product 100 given rails and a photo. Talão 2 is of
    // product 200 and so proves that photo and coupons are left out for one ticket without
    // touching its neighbours.
    QTemporaryDir dir;
    jpegEm(dir, u"0000100"_s);
    Leitura f;
    Tamanhos dez;
    // Sizes 33 to 42 are ten and this print has nine columns, so 42 is the one without a column
    // and gives the single warning.
    for (int i = 0; i < 10; ++i) dez << std::pair{QString::number(33 + i), 1.0};
    f.talao(1, dez).talao(2, {{u"33"_s, 2}}, 200).talao(3, {{u"34"_s, 5}});
    f.l.ordens.insert(chaveItem(300, 20, 1), {comp(u"COURO"_s, 0.5)});
    f.l.produtos[100].trilhosSemComplemento = u"1"_s;
    f.l.trilhos = {{1, {1, u"CORTE"_s, false}}};
    const TalaoComponentes t = MontaTalaoVelstrandor(f.l);
    QCOMPARE(t.colunas.semColuna, QStringList{u"42"_s});
    QCOMPARE(t.taloes[0].grade.total, 10.0);   // the tenth size counts in the total and the coupons
    QCOMPARE(t.avisos.textos.size(), 1);
    const report::Document d = RelatorioTalaoVelstrandor(t, {u"FILIAL UM"_s, dir.path()})->prepare();
    QCOMPARE(d.format.paper, report::Paper::A4);
    QCOMPARE(d.pageCount(), 2);
    // The counter is the talão's position in the run over the number of talões, and it goes on
    // across the page break: the only ticket of page two says 3/3.
    QCOMPARE(textos(d, u"lbContador"_s), lista("1/3 2/3 3/3"));
    QCOMPARE(textos(d, u"lbTam1"_s), QStringList(3, u"33"_s));
    QCOMPARE(textos(d, u"lbTam9"_s), QStringList(3, u"41"_s));
    QCOMPARE(textos(d, u"dbTotal"_s), lista("10 2 5"));
    QCOMPARE(textos(d, u"lbFilial"_s), QStringList(3, u"FILIAL UM"_s));
    // the photo of product 100 (seven digits), none for product 200
    QCOMPARE(d.pages[0].byElement(u"imgFoto"_s).size(), 1);
    QCOMPARE(d.pages[1].byElement(u"imgFoto"_s).size(), 1);
    QCOMPARE(d.pages[0].first(u"imgFoto"_s)->rect.top(), 7.4);
    // the coupon of the one rail, its three lines; the others hidden
    QCOMPARE(textos(d, u"dbSetor1"_s), QStringList(2, u"01-CORTE"_s));   // talões 1 and 3
    // The talão number is padded to six digits on the coupon. There is one such text on a page
    // with two tickets, because talão 2 has no rail and hides its coupon.
    QCOMPARE(d.pages[0].texts(u"lbCupom1_1"_s), QStringList{u"Remessa: 7     Talao: 000001"_s});
    QCOMPARE(d.pages[0].texts(u"lbCupom1_2"_s).first(), u"Pares: 10     Refer.: REF-100"_s);
    QCOMPARE(d.pages[0].texts(u"lbCupom1_3"_s).first(), u"SAPATO 100"_s);
    QVERIFY(d.pages[0].texts(u"lbCupom2_1"_s).isEmpty());
    // Page two holds only talão 3, with 5 pairs at 0.5 each: 2.5, printed with three decimals and
    // a decimal comma.
    QCOMPARE(d.pages[1].texts(u"dbCons1"_s), lista("2,500"));
}

void TstTaloes::velstrandorLeBanco()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    criaTabelas(*db);
    aplica(*db, 1, u"CABEDAL"_s);
    produto(*db, 100, u"REF-100"_s, u"SAPATO"_s);
    produto(*db, 501, u"C1"_s, u"COURO"_s, u"PRETO"_s, u"M2"_s);
    produto(*db, 502, u"C2"_s, u"LINHA"_s, u"AZUL"_s, u"MT"_s);
    // The sheet header lists the rails as 2/1, while the titles are expected as 01 then 02, so the
    // order of the stored list does not decide the order of the coupons.
    db->exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA, Trilhos, OBSERV1) VALUES (1, 100, '', '2/1', 'COLADO')"_s);
    trilho(*db, 1, 1, u"CORTE"_s);
    trilho(*db, 1, 2, u"COSTURA"_s);
    // The components are reached in steps: the order item names production order 55, and the OSI
    // rows of 55 give component, quantity per pair, application and sector. The order, customer
    // and item must match those the lot was written with.
    db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Item, Sequencia, NumOrdServ) VALUES (1, '0', 300, 20, 1, 1, 55)"_s);
    db->exec(u"INSERT INTO OS (Filial, NumOrdServ, Item) VALUES (1, 55, 1)"_s);
    db->exec(u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Componente, Quantidade, Aplicacao, Setor) VALUES (1, 55, 1, 501, 0.25, 1, 1)"_s);
    db->exec(u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Componente, Quantidade, Aplicacao, Setor) VALUES (1, 55, 2, 502, 1.5, 0, 2)"_s);
    db->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 20, 'CALCADOS LTDA')"_s);
    lote(*db, 7, 1, u"35"_s, 8);
    lote(*db, 7, 1, u"36"_s, 4);
    // OQueLer turns on the reads that go beyond the talões and their products. This print needs
    // headers, rails, production orders and customers; the Tolvek print manages with the defaults.
    OQueLer ler;
    ler.cabecalhos = ler.trilhos = ler.ordens = ler.clientes = true;
    const TalaoComponentes t = MontaTalaoVelstrandor(LeTaloes(*db, 1, 7, 0, 999999, ler));
    const LinhaTalaoComponentes& r = t.taloes[0];
    QCOMPARE(r.setores, (QStringList{u"01-CORTE"_s, u"02-COSTURA"_s}));
    QCOMPARE(r.obsPed, u"COLADO"_s);
    QCOMPARE(r.nomeCliente, u"CALCADOS LTDA"_s);
    QCOMPARE(r.foto, u"0000100"_s);
    QCOMPARE(r.componentes.size(), 2);
    QCOMPARE(r.componentes[0].nome, u"LINHA"_s);   // the higher sector first
    // The two lots of talão 1 add up to 12 pairs, so LINHA takes 1.5 x 12 = 18 and COURO 0.25 x 12
    // = 3. LINHA has application 0, not the upper one, which is why its colour AZUL is missing
    // from the colour line.
    QCOMPARE(r.componentes[0].consumo, 18.0);
    QCOMPARE(r.componentes[1].consumo, 3.0);
    QCOMPARE(r.componentes[1].unidade, u"M2"_s);
    QCOMPARE(r.cor, u"PRETO"_s);
}

// Titles follow the typed order, and a code is padded to two digits but never shortened: 3 becomes
// 03 and 123 stays. A code without a rail is merely skipped, while an empty or unreadable part
// drops the coupons altogether, so "3/a" does not even keep rail 3.
void TstTaloes::bolsasSetores_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QStringList>("setores");
    const QStringList tres{u"03-CORTE"_s, u"07-COSTURA"_s};
    QTest::newRow("rail 12 missing is skipped") << u"3/12/7"_s << tres;
    QTest::newRow("wide code keeps its digits") << u"123"_s << QStringList{u"123-FORA"_s};
    QTest::newRow("external rails count") << u"123/3"_s << QStringList{u"123-FORA"_s, u"03-CORTE"_s};
    QTest::newRow("empty list: no coupons") << QString() << QStringList();
    QTest::newRow("ending in /: no coupons") << u"3/7/"_s << QStringList();
    QTest::newRow("two / in a row: no coupons") << u"3//7"_s << QStringList();
    QTest::newRow("not a number: no coupons") << u"3/a"_s << QStringList();
    QTest::newRow("at most ten codes") << u"1/1/1/1/1/1/1/1/1/1/3"_s << QStringList(9, u"01-PREP"_s);
    // The limit of twenty counts the code as well: "08-" takes three, leaving seventeen characters
    // of the name.
    QTest::newRow("title cut to its 20 characters") << u"8"_s << QStringList{u"08-MONTAGEM E ACABAM"_s};
}

void TstTaloes::bolsasSetores()
{
    // QFETCH declares a local variable named after the column, so inside this test "lista" is the
    // typed rail list and hides the helper function of that name.
    QFETCH(QString, lista);
    QFETCH(QStringList, setores);
    Leitura f;
    f.talao(1, {{u"U"_s, 1}});
    f.l.trilhos = {{1, {1, u"PREP"_s, false}}, {3, {3, u"CORTE"_s, false}}, {7, {7, u"COSTURA"_s, false}}, {123, {123, u"FORA"_s, true}},
                   {8, {8, u"MONTAGEM E ACABAMENTO FINAL"_s, false}}};
    f.l.produtos[100].trilhos = lista;
    QCOMPARE(MontaTalaoBolsas(f.l).taloes[0].setores, setores);
}

void TstTaloes::gradeNonaColunaFechada_data()
{
    QTest::addColumn<int>("instalacao");
    QTest::newRow("225/409") << 225;
    QTest::newRow("bags") << 184;
}

// The ninth size column ends at a rule: its head and cell stay out of the TOTAL box.
void TstTaloes::gradeNonaColunaFechada()
{
    QFETCH(int, instalacao);
    Leitura f;
    // Nine sizes fill each of the nine columns, and the last one has a pair. Without a size in the
    // ninth column there would be no text whose position could be checked.
    f.talao(1, {{u"33"_s, 1}, {u"34"_s, 1}, {u"35"_s, 1}, {u"36"_s, 1}, {u"37"_s, 1}, {u"38"_s, 1}, {u"39"_s, 1}, {u"40"_s, 1}, {u"41"_s, 1}});
    QTemporaryDir dir;
    // Both builders return the same TalaoComponentes, so one body can check the two layouts; only
    // the builder and the report differ by row. The photo directory is empty, so no image is
    // placed.
    const TalaoComponentes t = instalacao == 225 ? MontaTalaoVelstrandor(f.l) : MontaTalaoBolsas(f.l);
    const report::Document d = (instalacao == 225 ? RelatorioTalaoVelstrandor(t, {u"X"_s, dir.path()}) : RelatorioTalaoBolsas(t, {u"X"_s, dir.path()}))->prepare();
    const report::Page& p = d.pages[0];
    const report::DisplayItem* nona = p.first(u"dbQ41"_s);
    const report::DisplayItem* total = p.first(u"lbTotal"_s);
    QVERIFY(nona && total);
    QCOMPARE(nona->text, u"1"_s);
    // The search wants a vertical line, with equal left and right, that stands between the right
    // edge of the ninth cell and the left edge of the TOTAL label and covers the cell's full
    // height. The 0.01 absorbs rounding where the edges touch.
    bool fechada = false;
    for (const report::DisplayItem& i : p.items)
        if (i.kind == report::ItemKind::Line && qFuzzyCompare(i.rect.left(), i.rect.right()) && i.rect.left() >= nona->rect.right() - 0.01 &&
            i.rect.left() <= total->rect.left() + 0.01 && i.rect.top() <= nona->rect.top() && i.rect.bottom() >= nona->rect.bottom() - 0.01)
            fechada = true;
    QVERIFY(fechada);
}

void TstTaloes::bolsasComponentes()
{
    Leitura f;
    f.talao(1, {{u"U"_s, 12}}).talao(2, {{u"U"_s, 0}});
    // Bag components come from the product's sheet, not from a production order. With 0.25 per
    // pair, talão 1 with 12 pairs uses 3 and talão 2 with no pairs uses 0.
    f.linha(u"FORRO"_s, u"TECIDO"_s, {}, 100, 0, 0.25);
    // One lining line and 31 trimmings already pass the limit of thirty, so the upper line is
    // number 33 and is not listed. Its colour must still be found, which means the colour is taken
    // from the whole sheet and not from the listed part.
    for (int i = 0; i < 31; ++i) f.linha(u"AVIAMENTO"_s, u"X"_s);
    f.linha(u"CABEDAL"_s, u"LONA"_s, u"CRU"_s);
    f.linha(u"SOLA"_s, u"Y"_s);
    f.l.pedidos.insert(chavePedido(300, 20), PedidoTalao{u"URGENTE"_s, QDate(2026, 3, 2)});
    const TalaoComponentes t = MontaTalaoBolsas(f.l);
    const LinhaTalaoComponentes& r = t.taloes[0];
    QCOMPARE(r.componentes.size(), 30);
    QCOMPARE(r.componentes[0].consumo, 3.0);
    QCOMPARE(r.cor, u"CRU"_s);   // the upper line at position 33
    QCOMPARE(r.obsPed, u"URGENTE"_s);
    QCOMPARE(r.entrega, QDate(2026, 3, 2));
    QCOMPARE(r.foto, u"000100"_s);
    QCOMPARE(t.taloes[1].componentes[0].consumo, 0.0);
    const report::Document d = RelatorioTalaoBolsas(t, {})->prepare();
    QCOMPARE(d.pageCount(), 1);
    QCOMPARE(d.pages[0].texts(u"dbCons1"_s), (QStringList{u"3,000"_s, u"0,000"_s}));
    // Both tickets fill their thirtieth component line, so the layout has to have room for the
    // full list that the builder lets through.
    QCOMPARE(d.pages[0].texts(u"dbComp30"_s), QStringList(2, u"X"_s));
    QCOMPARE(d.pages[0].texts(u"dbEntrega"_s).first(), u"02/03/2026"_s);
    // size cells without a mask: a column without pairs prints 0
    QCOMPARE(d.pages[0].texts(u"dbQ34"_s), QStringList(2, u"0"_s));
    QCOMPARE(d.pages[0].texts(u"dbTotal"_s), (QStringList{u"12"_s, u"0"_s}));
}

// A coupon without rail shows neither title nor lines; the photo follows the product.
void TstTaloes::bolsasCuponsSemTrilho()
{
    QTemporaryDir dir;
    jpegEm(dir, u"000100"_s);
    Leitura f;
    // The talões differ only where it matters: product 100 has a rail and a photo file, product
    // 200 has neither. Each text list below must then hold exactly one entry although both tickets
    // are on the page.
    f.talao(1, {{u"U"_s, 2}}).talao(2, {{u"U"_s, 3}}, 200);
    f.l.trilhos = {{3, {3, u"CORTE"_s, false}}};
    f.l.produtos[100].trilhos = u"3"_s;
    const report::Document d = RelatorioTalaoBolsas(MontaTalaoBolsas(f.l), {u"BOLSAS"_s, dir.path()})->prepare();
    const report::Page& p = d.pages[0];
    QCOMPARE(p.texts(u"dbSetor1"_s), QStringList{u"03-CORTE"_s});
    QCOMPARE(p.texts(u"lbCupom1_2"_s), QStringList{u"Pares: 2     Modelo: REF-100"_s});
    QVERIFY(p.texts(u"lbCupom2_1"_s).isEmpty());
    QCOMPARE(p.byElement(u"imgFoto"_s).size(), 1);
    QCOMPARE(p.first(u"imgFoto"_s)->rect.top(), 6.3);   // the first talão's band only
}

// The bag talões carry the customer's purchase-order number where the order has one: the
// header is found by it, and an order without one by its own number.
void TstTaloes::bolsasPedidoDoCliente()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    criaTabelas(*db);
    produto(*db, 100, u"REF-100"_s, u"BOLSA"_s);
    // The day is derived from the order number so that the delivery date tells which order was
    // found: 300 % 28 + 1 gives the 21st, 301 the 22nd and 302 the 23rd. The remainder stays below
    // 28, so the day is valid in May.
    auto pedido = [&](int num, const QString& occ, const QString& obs) {
        db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, ORDCOMPCLI, OBSER1, DT_INIENT) VALUES (1, '0', ?, 20, ?, ?, ?)"_s,
                 {num, occ, obs, QDate(2026, 5, num % 28 + 1)});
    };
    pedido(300, u"4455"_s, u"DO CLIENTE"_s);
    pedido(4455, QString(), u"OUTRO PEDIDO"_s);   // an order whose own number is that purchase order
    pedido(301, QString(), u"SEM OC"_s);
    pedido(302, u"301"_s, u"OC 301 DE OUTRO"_s);   // wins over the own number 301
    // The three lots cover the three outcomes. Number 4455 is both a purchase order of 300 and an
    // order of its own, 301 is both the purchase order of 302 and an order of its own, and 999
    // matches nothing.
    lote(*db, 7, 1, u"U"_s, 2, 100, 4455);
    lote(*db, 7, 2, u"U"_s, 2, 100, 301);
    lote(*db, 7, 3, u"U"_s, 2, 100, 999);
    OQueLer ler;
    // pedidoDoCliente switches the search to the purchase-order number, with the order's own
    // number as the fallback; pedidos asks for the order headers themselves.
    ler.pedidos = ler.pedidoDoCliente = true;
    const TalaoComponentes t = MontaTalaoBolsas(LeTaloes(*db, 1, 7, 0, 999999, ler));
    QCOMPARE(t.taloes[0].obsPed, u"DO CLIENTE"_s);
    QCOMPARE(t.taloes[0].entrega, QDate(2026, 5, 300 % 28 + 1));
    QCOMPARE(t.taloes[1].obsPed, u"OC 301 DE OUTRO"_s);
    QCOMPARE(t.taloes[2].obsPed, QString());
    // An order that is not found leaves an invalid QDate, the same as a default one, instead of a
    // date from the talão before.
    QCOMPARE(t.taloes[2].entrega, QDate());
}

void TstTaloes::porPedidoAgrega_data()
{
    QTest::addColumn<QStringList>("itens");   // "product:customer:ordcompcli:size=pairs"
    QTest::addColumn<QStringList>("linhas");  // "numpdcp:product:customer Q33..Q40 total"
    // The eight figures are the pairs of sizes 33 to 40. Two items of size 35 for the same order,
    // product and customer share one row, and 6 + 4 lands in the third place and in the total.
    QTest::newRow("same size adds") << QStringList{u"100:20:55:35=6"_s, u"100:20:55:35=4"_s} << QStringList{u"55:100:20 0,0,10,0,0,0,0,0 10"_s};
    // Whole-number sizes outside 33 to 40 are dropped from the total too: of 3 + 1 + 2 pairs only
    // the 2 of size 40 remain. This differs from the talão prints, where pairs without a column
    // still count in the total.
    QTest::newRow("41 and 32 count nowhere") << QStringList{u"100:20:55:41=3"_s, u"100:20:55:32=1"_s, u"100:20:55:40=2"_s}
                                              << QStringList{u"55:100:20 0,0,0,0,0,0,0,2 2"_s};
    // its pairs have no column and would vanish from the ticket and its total
    QTest::newRow("letter size refuses the run, naming order and item")
        << QStringList{u"100:20:55:33=1"_s, u"100:20:55:P=3"_s} << QStringList{u"O item 2 do pedido 301 tem o tamanho \"P\", que não é um número inteiro. Nada foi impresso."_s};
    // The size is judged only for orders inside the range, so a letter size on order 1000000 does
    // no harm. An order number that can't be read is different: it can't be placed outside the
    // range, so it always refuses the run.
    QTest::newRow("letter size out of the range prints the rest") << QStringList{u"100:20:55:33=1"_s, u"100:20:1000000:P=3"_s}
                                                                  << QStringList{u"55:100:20 1,0,0,0,0,0,0,0 1"_s};
    QTest::newRow("empty order number is 0") << QStringList{u"100:20::33=1"_s} << QStringList{u"0:100:20 1,0,0,0,0,0,0,0 1"_s};
    // an order that cannot be placed in the range refuses the run, out of the range too
    QTest::newRow("order number not whole refuses the run")
        << QStringList{u"100:20:55:33=1"_s, u"100:20: A-12 :33=1"_s, u"100:20:1000000:33=1"_s}
        << QStringList{u"O pedido 301 tem o pedido do cliente \"A-12\", que não é um número inteiro. Nada foi impresso."_s};
    QTest::newRow("order number beyond a whole number refuses the run")
        << QStringList{u"100:20:99999999999:33=1"_s}
        << QStringList{u"O pedido 300 tem o pedido do cliente \"99999999999\", que não é um número inteiro. Nada foi impresso."_s};
    // The customer is part of what makes a row, so equal order and product still give two rows,
    // and customer 20 comes before 21 although it was read second.
    QTest::newRow("two customers, two rows") << QStringList{u"100:21:55:33=1"_s, u"100:20:55:33=2"_s}
                                             << QStringList{u"55:100:20 2,0,0,0,0,0,0,0 2"_s, u"55:100:21 1,0,0,0,0,0,0,0 1"_s};
    QTest::newRow("out of the range") << QStringList{u"100:20:1000000:33=1"_s} << QStringList();
    QTest::newRow("orders first, then model") << QStringList{u"200:20:60:33=1"_s, u"100:20:61:33=1"_s, u"100:20:60:34=1"_s}
                                              << QStringList{u"60:100:20 0,1,0,0,0,0,0,0 1"_s, u"60:200:20 1,0,0,0,0,0,0,0 1"_s,
                                                             u"61:100:20 1,0,0,0,0,0,0,0 1"_s};
}

void TstTaloes::porPedidoAgrega()
{
    // The fetched variable hides the helper itens() inside this test. Here it is the list of coded
    // order items of the row.
    QFETCH(QStringList, itens);
    QFETCH(QStringList, linhas);
    LeituraPorPedido l;
    for (const QString& it : itens) {
        const QStringList p = it.split(u':');
        const QStringList tq = p[3].split(u'=');
        // Order and item numbers come from the position in the row, taken before the item is
        // added: the first is item 1 of order 300 and the second item 2 of order 301. The expected
        // messages rely on these numbers.
        l.itens << ItemPedidoTalao{p[0].toInt(), p[1].toInt(), 7, tq[0], tq[1].toDouble(), p[2], 300 + int(l.itens.size()),
                                   int(l.itens.size()) + 1};
        l.produtos.insert(p[0].toInt(), ProdutoTalao{u"REF-"_s + p[0], u"N"_s, {}, {}, {}, {}});
    }
    // The range 0 to 999999 lets through the 0 of an empty order number and makes 1000000 the
    // first number outside it.
    const TalaoPorPedido t = MontaTalaoPorPedido(l, 0, 999999);
    QStringList obtido;
    // A refused run must not carry rows along with its message. The message then stands as the
    // only result, so refusals and normal rows are compared through the same expected column.
    if (!t.erro.isEmpty()) QVERIFY(t.linhas.isEmpty());
    if (!t.erro.isEmpty()) obtido << t.erro;
    for (const LinhaTalaoPorPedido& r : t.linhas) {
        QStringList q;
        for (double v : r.q) q << QString::number(v);
        obtido << u"%1:%2:%3 %4 %5"_s.arg(r.numPdcp).arg(r.produto).arg(r.cliente).arg(q.join(u','), QString::number(r.total()));
    }
    QCOMPARE(obtido, linhas);
}

void TstTaloes::porPedidoLeBanco()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    criaTabelas(*db);
    aplica(*db, 1, u"CABEDAL"_s);
    aplica(*db, 2, u"AVESSO"_s);
    produto(*db, 100, u"REF-100"_s, u"SAPATO"_s);
    produto(*db, 501, u"C1"_s, u"COURO"_s, u"PRETO"_s);
    ficha(*db, 100, u""_s, 1, 501, 1);
    ficha(*db, 100, u""_s, 2, 501, 2);
    aplica(*db, 3, u"SOLA"_s);
    produto(*db, 502, u"S1"_s, u"SOLA PU TERMOPLASTICA PRETA TAMANHO 40 AO 44"_s);
    ficha(*db, 100, u""_s, 3, 502, 3);
    db->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 20, 'LOJA')"_s);
    for (auto [ped, occ] : {std::pair{300, u"12"_s}, {301, u"13"_s}, {302, u""_s}})
        db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, ORDCOMPCLI, Num_Progr) VALUES (1, '0', ?, 20, ?, 7)"_s, {ped, occ});
    // The item number runs on across the orders and does not restart, so the items of order 300
    // are 1 to 3, that of 301 is 4 and that of 302 is 5. The item added further down is therefore
    // 6.
    int item = 0;
    for (auto [ped, tam, q] : {std::tuple{300, u"35"_s, 6.0}, {300, u"36"_s, 3.5}, {300, u"36"_s, 0.5}, {301, u"35"_s, 2.0}, {302, u"35"_s, 1.0}})
        db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Item, Cod_Reduz, TAMANHO, QUANTIDADE, Num_Progr) "
                 "VALUES (1, '0', ?, 20, ?, 100, ?, ?, 7)"_s,
                 {ped, ++item, tam, q});
    // The range is over the customer's order number, not the order's own: 12 selects order 300 and
    // leaves out 301, which carries 13, and 302, which has none and counts as 0.
    const QList<LinhaTalaoPorPedido> r = MontaTalaoPorPedido(LeItensPorPedido(*db, 1, 7), 12, 12).linhas;
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].numPdcp, 12);
    QCOMPARE(r[0].q[2], 6.0);
    QCOMPARE(r[0].q[3], 4.0);   // the halves of two items
    // On this ticket the field named cabedal carries the customer's name; the upper material is in
    // materiais.material.
    QCOMPARE(r[0].cabedal, u"LOJA"_s);
    QCOMPARE(r[0].materiais.material, u"COURO "_s);
    QCOMPARE(r[0].materiais.avesso, QString());   // no reverse-side slot on this ticket
    QCOMPARE(r[0].materiais.sola, u"SOLA PU TERMOPLASTICA PRETA TA"_s);   // cut to its 30 characters
    const report::Document d = RelatorioTalaoPorPedido(r)->prepare();
    QCOMPARE(d.pages[0].texts(u"QRDBNum_Pdcp"_s), QStringList{u"12"_s});
    QCOMPARE(d.pages[0].texts(u"QRExprTotal"_s), QStringList{u"10"_s});
    // a size without pairs prints 0
    QCOMPARE(d.pages[0].texts(u"QRDBQ33"_s), QStringList{u"0"_s});
    QCOMPARE(d.pages[0].texts(u"QRDBQ35"_s), QStringList{u"6"_s});
    QCOMPARE(MontaTalaoPorPedido(LeItensPorPedido(*db, 1, 7), 0, 0).linhas.size(), 1);   // no customer order number: 0
    // a letter size of an order in the range names its order and item and prints nothing
    db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Item, Cod_Reduz, TAMANHO, QUANTIDADE, Num_Progr) "
             "VALUES (1, '0', 301, 20, 6, 100, 'P', 2, 7)"_s);
    // The reading is done anew for each call, so it sees the row just inserted. The range 13 to 13
    // contains order 301 with its letter size and is refused, while 12 to 12 still prints.
    const TalaoPorPedido letra = MontaTalaoPorPedido(LeItensPorPedido(*db, 1, 7), 13, 13);
    QCOMPARE(letra.erro, u"O item 6 do pedido 301 tem o tamanho \"P\", que não é um número inteiro. Nada foi impresso."_s);
    QVERIFY(letra.linhas.isEmpty());
    QCOMPARE(MontaTalaoPorPedido(LeItensPorPedido(*db, 1, 7), 12, 12).linhas.size(), 1);
    // a customer order number that is not a whole number names its order and prints nothing
    db->exec(u"UPDATE PDCPS SET ORDCOMPCLI = 'OC-1001' WHERE Num_PdCp = 302"_s);
    // Order 302 was outside the range 12 to 12 while its number was empty. Now that the number
    // can't be read as a whole number the same range is refused, although order 300 itself has not
    // changed.
    const TalaoPorPedido x = MontaTalaoPorPedido(LeItensPorPedido(*db, 1, 7), 12, 12);
    QCOMPARE(x.erro, u"O pedido 302 tem o pedido do cliente \"OC-1001\", que não é um número inteiro. Nada foi impresso."_s);
    QVERIFY(x.linhas.isEmpty());
}

void TstTaloes::remessaSetores_data()
{
    QTest::addColumn<QString>("setores");
    QTest::addColumn<QStringList>("componentes");   // "sector:name"
    // The typed list selects sectors but doesn't order them: CORTE, sector 2, prints before
    // PESPONTO, sector 1. Sector 5 has neither a rail nor a sheet line in this reading and adds
    // nothing.
    QTest::newRow("1/2/5") << u"1/2/5"_s << QStringList{u"CORTE:NAVALHA"_s, u"CORTE:FACA"_s, u"PESPONTO:LINHA"_s};
    QTest::newRow("only 1") << u"1"_s << QStringList{u"PESPONTO:LINHA"_s};
    // An empty list is not an empty selection. It stands for the rails marked external, which here
    // is only ATELIER.
    QTest::newRow("empty: the external rails") << QString() << QStringList{u"ATELIER:BORDADO"_s};
}

void TstTaloes::remessaSetores()
{
    QFETCH(QString, setores);
    QFETCH(QStringList, componentes);
    Leitura f;
    f.talao(1, {{u"35"_s, 2}, {u"42"_s, 1}, {u"P"_s, 1}});
    f.l.trilhos = {{1, {1, u"PESPONTO"_s, false}}, {2, {2, u"CORTE"_s, false}}, {4, {4, u"ATELIER"_s, true}}};
    f.linha(u"X"_s, u"LINHA"_s, {}, 100, 1);
    f.linha(u"X"_s, u"NAVALHA"_s, {}, 100, 2);
    f.linha(u"X"_s, u"BORDADO"_s, {}, 100, 4);
    // COLA sits in sector 3, which none of the three rows selects, so it must never appear in the
    // result.
    f.linha(u"X"_s, u"COLA"_s, {}, 100, 3);
    // a second complement repeats line 2: both lines print
    f.l.produtos[100].linhas << LinhaFicha{u"A"_s, 2, 600, 2, {}, {}, u"FACA"_s, {}, {}};
    const RemessaPorSetor r = MontaRemessaPorSetor(f.l, setores);
    QVERIFY(r.erro.isEmpty());
    QStringList obtido;
    for (const ComponenteSetor& c : r.linhas[0].componentes) obtido << c.setor + u":"_s + c.nome;
    QCOMPARE(obtido, componentes);
    // Index 2 is size 35, counting from 33 at index 0. Unlike the order ticket, a letter size here
    // is passed over without refusing the run, and the total counts only pairs that have a column.
    QCOMPARE(r.linhas[0].q[2], 2);
    QCOMPARE(r.linhas[0].total(), 2);   // 42 and "P" count nowhere, and do not stop the run
}

void TstTaloes::remessaListaInvalida()
{
    Leitura f;
    f.talao(1, {{u"35"_s, 2}});
    const RemessaPorSetor r = MontaRemessaPorSetor(f.l, u"1/x"_s);
    // One bad part refuses the whole list, even though the 1 before it is valid. The message names
    // just that part and is the platform's own text, so the test follows it if the wording
    // changes.
    QCOMPARE(r.erro, invalidIntegerText(u"x"_s));
    QVERIFY(r.linhas.isEmpty());
}

void TstTaloes::remessaLayout()
{
    QTemporaryDir dir;
    jpegEm(dir, u"0000100"_s);
    Leitura f;
    // A row is made per talão and product, not per talão alone, which is why talão 1 appears
    // twice. Its first row adds two sizes, 2 + 1 = 3 pairs, and size 41 still has a column on this
    // print.
    f.talao(1, {{u"35"_s, 2}, {u"33"_s, 1}}).talao(1, {{u"36"_s, 4}}, 200).talao(2, {{u"41"_s, 3}});
    f.l.trilhos = {{1, {1, u"PESPONTO"_s, false}}};
    f.linha(u"X"_s, u"LINHA"_s, {}, 100, 1).linha(u"X"_s, u"AGULHA"_s, {}, 100, 1);
    const RemessaPorSetor r = MontaRemessaPorSetor(f.l, u"1"_s);
    QCOMPARE(r.linhas.size(), 3);   // talão 1 twice (two products), talão 2
    auto rep = RelatorioRemessaPorSetor(r, {u"MATRIZ"_s, u"7"_s, dir.path()});
    // The run date is fixed before prepare(), which lays out the texts, so the printed date does
    // not depend on the day the test is run.
    rep->runDate = QDateTime(QDate(2026, 12, 16), QTime(8, 0));
    const report::Document d = rep->prepare();
    const report::Page& p = d.pages[0];
    QCOMPARE(d.format.margins.left, 5.0);
    QCOMPARE(p.texts(u"lbFilial"_s), QStringList(3, u"MATRIZ"_s));
    QCOMPARE(p.texts(u"lbRemessa"_s), QStringList(3, u"Remessa: 7"_s));
    QCOMPARE(p.texts(u"lbData"_s), QStringList(3, u"Data: 16/12/2026"_s));
    QCOMPARE(p.texts(u"lbRef"_s).first(), u"REF.: REF-100 - SAPATO 100"_s);
    QCOMPARE(p.texts(u"dbTalao"_s), lista("1 1 2"));
    QCOMPARE(p.texts(u"dbPares"_s), lista("3 4 3"));
    QCOMPARE(p.texts(u"dbQ33"_s), lista("1 0 0"));
    QCOMPARE(p.texts(u"mmComponentes"_s), (QStringList{u"LINHA\nAGULHA"_s, u"LINHA\nAGULHA"_s, u"LINHA\nAGULHA"_s}));
    QCOMPARE(p.texts(u"mmSetores"_s).first(), u"PESPONTO\nPESPONTO"_s);
    QCOMPARE(p.byElement(u"imgFoto"_s).size(), 2);   // product 100 twice, none for 200
}

// Each component prints on its sector's line: a sector or component name wider than its column
// is cut (the component at 40), never wrapped onto a line of its own.
void TstTaloes::remessaUmaLinhaPorComponente()
{
    Leitura f;
    f.talao(1, {{u"35"_s, 2}});
    f.l.trilhos = {{2, {2, u"PESPONTO"_s, false}}, {3, {3, u"MONTAGEM E ACABAMENTO FINAL DO CALCADO"_s, false}}};
    // The lines are added with the sectors mixed, 3, 2, 2, 3. The print groups them by sector and
    // keeps the order of reading inside each group, so MASSA PU is followed by TINTA PRETA.
    f.linha(u"X"_s, u"MASSA PU"_s, {}, 100, 3).linha(u"X"_s, u"CAMURCA"_s, {}, 100, 2);
    f.linha(u"X"_s, u"SOLA PU TERMOPLASTICA PRETA TAMANHO 40 AO 44"_s, {}, 100, 2).linha(u"X"_s, u"TINTA PRETA"_s, {}, 100, 3);
    const RemessaPorSetor r = MontaRemessaPorSetor(f.l, u"3/2"_s);
    const report::Document d = RelatorioRemessaPorSetor(r, {u"MATRIZ"_s, u"7"_s, QString()})->prepare();
    const report::DisplayItem* setores = d.pages[0].first(u"mmSetores"_s);
    const report::DisplayItem* nomes = d.pages[0].first(u"mmComponentes"_s);
    QVERIFY(setores && nomes);
    // The sector name is repeated for each of its components, so both lists have four lines. The
    // expected name is cut to its first thirty characters, "MONTAGEM E ACABAMENTO FINAL DO".
    QCOMPARE(setores->lines(), (QStringList{u"MONTAGEM E ACABAMENTO FINAL DO C"_s.left(30), u"MONTAGEM E ACABAMENTO FINAL DO C"_s.left(30),
                                            u"PESPONTO"_s, u"PESPONTO"_s}));
    QCOMPARE(nomes->lines(), (QStringList{u"MASSA PU"_s, u"TINTA PRETA"_s, u"CAMURCA"_s, u"SOLA PU TERMOPLASTICA PRETA TAMANHO 40 A"_s}));
    // Sectors and components are two separate text blocks. They stay level, the third sector
    // beside the third component, only while both start at the same height and use the same line
    // height.
    QCOMPARE(setores->rect.top(), nomes->rect.top());
    QCOMPARE(setores->lineHeight, nomes->lineHeight);
    // the block of the talão ends with a rule under its lists
    const auto regras = d.pages[0].byElement(u"ruleBelow"_s);
    QCOMPARE(regras.size(), 1);
    QVERIFY(regras[0]->rect.top() >= nomes->rect.top() + 4 * nomes->lineHeight - 0.01);
    QCOMPARE(regras[0]->rect.width(), d.pages[0].first(u"lnTopo"_s)->rect.width());
}

// With no sector typed, the external rails of the current branch: another branch's external
// rail of the same code does not count.
void TstTaloes::remessaLeBanco()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    criaTabelas(*db);
    produto(*db, 100, u"REF-100"_s, u"SAPATO"_s);
    produto(*db, 501, u"C1"_s, u"BORDADO"_s);
    produto(*db, 502, u"C2"_s, u"LINHA"_s);
    // Rail 5 is internal in branch 1 and external in branch 2. If the branches were mixed, LINHA
    // in sector 5 would be listed beside BORDADO and the size check would fail.
    trilho(*db, 1, 4, u"ATELIER"_s, true);
    trilho(*db, 1, 5, u"PESPONTO"_s, false);
    trilho(*db, 2, 5, u"FORA"_s, true);
    ficha(*db, 100, u""_s, 1, 501, 0, 1, 4);
    ficha(*db, 100, u""_s, 2, 502, 0, 1, 5);
    lote(*db, 7, 1, u"35"_s, 2);
    OQueLer ler;
    // The rails have to be read here, because with an empty sector list the external mark on them
    // is what chooses the components.
    ler.trilhos = true;
    const RemessaPorSetor r = MontaRemessaPorSetor(LeTaloes(*db, 1, 7, 0, 999999, ler), QString());
    QCOMPARE(r.linhas.size(), 1);
    QCOMPARE(r.linhas[0].componentes.size(), 1);
    QCOMPARE(r.linhas[0].componentes[0].nome, u"BORDADO"_s);
    QCOMPARE(r.linhas[0].componentes[0].setor, u"ATELIER"_s);
}

void TstTaloes::emFatias_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("impressao");
    QTest::addColumn<int>("porFatia");
    // Each engine gets twelve rows: three prints by four slice sizes. With seven talões, slices of
    // three end in the middle of a page of four or of two, and slices of one put each talão in its
    // own slice, so page breaks must not depend on slice ends.
    for (const QString& e : pcptest::engines())
        for (int imp : {168, 225, 184})
            for (int n : {1, 2, 3, TaloesPorFatia})
                QTest::newRow(qPrintable(u"%1: %2, %3 a slice"_s.arg(e).arg(imp).arg(n))) << e << imp << n;
}

// A range read a slice at a time prints what the range read whole prints: the same pages item
// by item, the size columns of the whole range in every slice, the counter "n/N" with N of the
// range, the photos, and one warning naming the talões of every slice with sizes without column.
void TstTaloes::emFatias()
{
    QFETCH(QString, engine);
    QFETCH(int, impressao);
    QFETCH(int, porFatia);
    TestDb db(engine);
    criaTabelas(*db);
    aplica(*db, 1, u"CABEDAL"_s);
    produto(*db, 100, u"REF-100"_s, u"SAPATO"_s);
    produto(*db, 101, u"REF-101"_s, u"BOTA"_s);
    produto(*db, 501, u"C1"_s, u"COURO"_s, u"PRETO"_s, u"M2"_s);
    ficha(*db, 100, u""_s, 1, 501, 1, 0.5);
    ficha(*db, 101, u""_s, 1, 501, 1, 0.25);
    db->exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA, Trilhos, OBSERV1) VALUES (1, 100, '', '1/2', 'COLADO')"_s);
    db->exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA, Trilhos, OBSERV1) VALUES (1, 101, '', '2', 'COSTURADO')"_s);
    trilho(*db, 1, 1, u"CORTE"_s);
    trilho(*db, 1, 2, u"COSTURA"_s);
    db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Item, Sequencia, NumOrdServ) VALUES (1, '0', 300, 20, 1, 1, 55)"_s);
    db->exec(u"INSERT INTO OS (Filial, NumOrdServ, Item) VALUES (1, 55, 1)"_s);
    db->exec(u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Componente, Quantidade, Aplicacao, Setor) VALUES (1, 55, 1, 501, 0.25, 1, 1)"_s);
    db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, OBSER1) VALUES (1, '0', 300, 20, 'URGENTE')"_s);
    db->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 20, 'CALCADOS LTDA')"_s);
    // seven talões (numbers with gaps), two products; talões 3 and 7 hold sizes past 13 columns
    const QList<int> taloes{1, 2, 3, 5, 8, 9, 12};
    // Each talão's five sizes start one higher than those of the talão before, so together they
    // run from 33 to 43 and no talão has them all. A slice that took its columns from its own
    // talões alone would print other heads.
    for (int i = 0; i < taloes.size(); ++i) {
        // The third and sixth entries, talões 3 and 9, are of product 101, so the product changes
        // back and forth within the run and within most slices.
        const int produtoDoTalao = i % 3 == 2 ? 101 : 100;
        // The pairs go from 1 to 4 and are never zero: the first talão has 1 + 33 % 4 = 2 pairs of
        // size 33. Neighbouring cells differ, so a value put in the wrong column or ticket shows.
        for (int t = 33; t <= 37; ++t) lote(*db, 7, taloes[i], QString::number(t + i), 1 + (i + t) % 4, produtoDoTalao);
    }
    for (const char* t : {"50", "52"}) lote(*db, 7, 3, QString::fromLatin1(t), 2);
    // With 33 to 43 already eleven sizes, 50 and 51 take the last two of the thirteen Tolvek
    // columns, and 52 and 53 are left over. One belongs to talão 3 and the other to talão 12, far
    // enough apart to fall in different slices of up to three.
    for (const char* t : {"51", "53"}) lote(*db, 7, 12, QString::fromLatin1(t), 1);
    lote(*db, 7, 20, u"33"_s, 9);   // past the range
    QTemporaryDir fotos;
    QImage foto(40, 30, QImage::Format_RGB32);
    foto.fill(Qt::red);
    // The same picture is saved under both names because the prints look for different ones, seven
    // digits for Velstrandor and six for the bags. Product 101 gets none, so tickets with and
    // without a photo both occur.
    QVERIFY(foto.save(fotos.filePath(u"0000100.jpg"_s)) && foto.save(fotos.filePath(u"000100.jpg"_s)));
    const ImpressaoTalao imp{u"MATRIZ"_s, fotos.path()};

    report::Document inteiro;
    AvisosTalao avisosInteiro;
    EmissaoTalao e;
    // Each branch does the job twice, once as one reading, one set of rows and one report, and
    // once through the Emite function that reads in slices. Both must get the same range and
    // settings, or the comparison below says nothing.
    if (impressao == 168) {
        const TalaoTolvek t = MontaTalaoTolvek(LeTaloes(*db, 1, 7, 1, 12, OQueLer{}));
        inteiro = RelatorioTalaoTolvek(t, u"CORTE"_s)->prepare();
        avisosInteiro = t.avisos;
        e = EmiteTalaoTolvek(*db, 1, 7, 1, 12, u"CORTE"_s, porFatia);
    } else if (impressao == 225) {
        const TalaoComponentes t = MontaTalaoVelstrandor(LeTaloes(*db, 1, 7, 1, 12, LeituraVelstrandor()));
        inteiro = RelatorioTalaoVelstrandor(t, imp)->prepare();
        avisosInteiro = t.avisos;
        e = EmiteTalaoVelstrandor(*db, 1, 7, 1, 12, imp, porFatia);
    } else {
        const TalaoComponentes t = MontaTalaoBolsas(LeTaloes(*db, 1, 7, 1, 12, LeituraBolsas()));
        inteiro = RelatorioTalaoBolsas(t, imp)->prepare();
        avisosInteiro = t.avisos;
        e = EmiteTalaoBolsas(*db, 1, 7, 1, 12, imp, porFatia);
    }
    // This counts the talões found, not the width of the range: 1 to 12 has twelve numbers but
    // only seven talões.
    QCOMPARE(e.taloes, 7);
    const report::Document fatiado = e.relatorio->prepare();
    QCOMPARE(fatiado.pageCount(), inteiro.pageCount());
    QCOMPARE(itens(fatiado), itens(inteiro));
    // The warnings are taken after prepare() has gone through the slices and must match those of
    // the whole reading word for word. Slices that each gave their own warning would fail here.
    QCOMPARE(e.avisosDaEmissao().textos, avisosInteiro.textos);
    QCOMPARE(avisosInteiro.textos.size(), 1);
    if (impressao == 168) QVERIFY2(avisosInteiro.texto().contains(u"nos talões 3, 12;"_s), qPrintable(avisosInteiro.texto()));
    if (impressao == 225) QCOMPARE(textos(fatiado, u"lbContador"_s), lista("1/7 2/7 3/7 4/7 5/7 6/7 7/7"));
    // laid out again (a second walk), the same and one warning
    QCOMPARE(itens(e.relatorio->prepare()), itens(inteiro));
    QCOMPARE(e.avisosDaEmissao().textos, avisosInteiro.textos);
}

// QTEST_MAIN supplies main() and runs the slots of the class. The .moc include after it is needed
// because a Q_OBJECT class declared in a .cpp has its generated code compiled in the same unit.
QTEST_MAIN(TstTaloes)
#include "tst_taloes.moc"
