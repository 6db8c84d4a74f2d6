// The remessa listings of installation 168, page for page: the title line, a line per talão
// (model 1) or two (model 2) with texts cut to their columns, whole pairs and "0" for sizes
// without pairs; a listing longer than the page buffer goes on as one text, nothing lost.
#include "RemessaFixture.h"
#include "printing/PrintEngine.h"
#include "printing/PrintSettings.h"
#include "printing/TextCapture.h"
#include "shipping/ListagemRemessa.h"
#include "support/PaginasTexto.h"
#include <QtTest>

using namespace pcp;
using namespace pcp::shipping;
using namespace remessatest;
using pcptest::linha;

namespace {

// PARES and its blanks take 9 columns and each size 7, so the sizes start 9 columns after the
// point where this text is placed: at 159 for 150, at 135 for 126.
const QString kTamanhos =
    u"PARES    33     33,5   34     34,5   35     35,5   36     36,5   37     37,5   38     38,5   39     39,5   40     40,5   41     41,5"_s;

CriteriosRemessa criterios(ModeloRemessa m, const QStringList& aplic)
{
    CriteriosRemessa c;
    c.modelo = m;
    c.aplicacoes = aplic;
    return c;
}

// The job's lines as the printer gets them: each emitted block's prefix (normal width) removed.
QStringList linhasDoTrabalho(const CapturaRelatorio& cap)
{
    QStringList out;
    const QString texto = QString::fromLatin1(cap.trabalhos.last().bytes);
    for (QString l : texto.split(u"\r\n"_s)) {
        // The 3 takes kNormal, kEsc and '2' as one character each; a longer prefix would leave a
        // rest in the line.
        if (l.startsWith(kNormal + kEsc + u'2')) l.remove(0, 3);
        while (l.endsWith(u' ')) l.chop(1);
        out << l;
    }
    // Only one empty piece is dropped, so a blank line the listing itself prints stays and is
    // counted.
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();   // after the last line break
    return out;
}

// The settings in Print() are made before EscolheImpressao(), and the report runs after both. The
// callers construct cap first and read its jobs once this returns.
QList<QStringList> lista(const Remessa& r, const CriteriosRemessa& c, CapturaRelatorio& cap)
{
    Print().cTipoImpressao = u'T';
    Print().cCompressao = kNormal;
    EscolheImpressao();
    ExecutaRelatorio([&](RelatorioTexto& rel) { EscreveListagemRemessa(rel, r, c); });
    return cap.paginas();
}

// The 18 size cells from column `coluna`, seven apart.
QList<std::pair<int, QString>> tamanhos(int coluna, const QList<int>& q)
{
    QList<std::pair<int, QString>> l;
    // value(i) gives 0 past the end of q, so a short list such as {2, 0, 0, 0, 0, 0, 0, 3} fills
    // its last ten cells with "0"; its 3, at i = 7, lands in column 208 when coluna is 159.
    for (int i = 0; i < 18; ++i) l << std::pair{coluna + 7 * i, QString::number(q.value(i))};
    return l;
}

QString pad(const QString& s, int n) { return s.left(n).leftJustified(n); }

// Columns count from 1, hence the minus one below. Each text replaces as many blanks as it is
// long, so the columns after it stay in place; a text must end within the 300.
QString linhaCom(QList<std::pair<int, QString>> partes)
{
    QString l(300, u' ');
    for (const auto& [coluna, texto] : partes) l.replace(coluna - 1, texto.size(), texto);
    while (l.endsWith(u' ')) l.chop(1);
    return l;
}

// Talão 12 has 3.7 pairs of 36,5, printed as 3, and 9 of 42, a size without a column, so its PARES
// shows 5. Talão 123456789 loses its last digit in print. Product 200 has no sheet lines; product
// 100 has three uppers, of which the listing shows two.
Leitura exemplo()
{
    Leitura l;
    l.produto(100, u"REF-100-LONGO"_s, u"PRETO"_s);
    l.talao(12, {{u"33"_s, 2}, {u"36,5"_s, 3.7}, {u"42"_s, 9}});
    l.talao(123456789, {{u"36,5"_s, 4}});
    l.produto(200, u"R2"_s).talao(13, {{u"41,5"_s, 1}}, 200, 10);
    l.linha(u"CABEDAL"_s, u"NAPA LEGITIMA PRETA EXTRA MACIA"_s).linha(u"FORRO"_s, u"FORRO"_s).linha(u"CABEDAL"_s, u"VERNIZ"_s);
    l.linha(u"CABEDAL"_s, u"CAMURCA"_s).linha(u"ETIQUETA"_s, u"ETIQUETA NYLON BRANCA"_s);
    return l;
}

} // namespace

class TstListagem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void modelo1();
    void modelo2();
    void vazia_data();
    void vazia();
    void longa_data();
    void longa();
};

void TstListagem::modelo1()
{
    const CriteriosRemessa c = criterios(ModeloRemessa::Um, {u"cabedal"_s, u"forro"_s});
    CapturaRelatorio cap;
    const QList<QStringList> pags = lista(MontaRemessa(exemplo().l, c), c, cap);
    // The 29 characters before the first application put it at column 30; at 26 columns each, the
    // next ones start at 56, 82 and 108 and ETIQUETA at 134, the columns used in the rows below.
    // The applications appear twice: once for the first upper's line, once for the further upper.
    const QString titulo = u"REMESSA  TALAO    MODELO     "_s + pad(u"cabedal"_s, 26) + pad(u"forro"_s, 26) + pad(u"cabedal"_s, 26) +
                           pad(u"forro"_s, 26) + u"ETIQUETA"_s;
    // programme "10" sorts first; the first further upper (CAMURCA before VERNIZ) in the listing
    const QStringList esperada{
        linhaCom({{1, titulo}, {150, kTamanhos}}),
        linhaCom(QList<std::pair<int, QString>>{{1, u"10"_s}, {10, u"13"_s}, {19, u"R2"_s}, {150, u"1"_s}} + tamanhos(159, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})),
        linhaCom(QList<std::pair<int, QString>>{{1, u"7"_s}, {10, u"12"_s}, {19, u"REF-100-LO"_s}, {30, u"NAPA LEGITIMA PRETA EXTRA"_s},
                                                {56, u"FORRO"_s}, {82, u"CAMURCA"_s}, {134, u"ETIQUETA NYLON "_s}, {150, u"5"_s}}
                 + tamanhos(159, {2, 0, 0, 0, 0, 0, 0, 3})),
        linhaCom(QList<std::pair<int, QString>>{{1, u"7"_s}, {10, u"12345678"_s}, {19, u"REF-100-LO"_s}, {30, u"NAPA LEGITIMA PRETA EXTRA"_s},
                                                {56, u"FORRO"_s}, {82, u"CAMURCA"_s}, {134, u"ETIQUETA NYLON "_s}, {150, u"4"_s}}
                 + tamanhos(159, {0, 0, 0, 0, 0, 0, 0, 4}))};
    const QString d = pcptest::diferenca(pags, {esperada});
    QVERIFY2(d.isEmpty(), qPrintable(d));
    QCOMPARE(cap.trabalhos.size(), 1);
    QCOMPARE(linhasDoTrabalho(cap).size(), esperada.size() + 1);   // the listing's last, blank line
}

void TstListagem::modelo2()
{
    const QString longa = u"Aplicação de nome longo demais"_s;
    // An application that asks for the label fills its own column, 84, beside the fixed label
    // column at 105. The long name matches no sheet line, so column 63 stays blank.
    const CriteriosRemessa c = criterios(ModeloRemessa::Dois, {u"CABEDAL"_s, u"forro"_s, longa, u"etiqueta"_s});
    CapturaRelatorio cap;
    const QList<QStringList> pags = lista(MontaRemessa(exemplo().l, c), c, cap);
    // titles cut at 21 columns
    const QString titulo = u"TALAO    MODELO     "_s + pad(u"CABEDAL"_s, 21) + pad(u"forro"_s, 21) + longa.left(21) + pad(u"etiqueta"_s, 21) +
                           u"ETIQUETA"_s;
    QCOMPARE(longa.left(21), u"Aplicação de nome lon"_s);
    // Materials are cut at 20, one short of the 21 columns of a title, which leaves a blank before
    // the next: NAPA LEGITIMA PRETA EXTRA MACIA ends after PRETA. The further upper stands on the
    // talão's second line, and of CAMURCA and VERNIZ only the first is expected.
    const QStringList esperada{
        linhaCom({{1, titulo}, {126, kTamanhos}}),
        linhaCom(QList<std::pair<int, QString>>{{1, u"13"_s}, {10, u"R2"_s}, {126, u"1"_s}} + tamanhos(135, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})),
        QString(),   // no further upper: a blank second line
        linhaCom(QList<std::pair<int, QString>>{{1, u"12"_s}, {10, u"REF-100-LO"_s}, {21, u"NAPA LEGITIMA PRETA "_s}, {42, u"FORRO"_s},
                                                {84, u"ETIQUETA NYLON BRANC"_s}, {105, u"ETIQUETA NYLON "_s}, {126, u"5"_s}}
                 + tamanhos(135, {2, 0, 0, 0, 0, 0, 0, 3})),
        linhaCom({{21, u"CAMURCA"_s}}),
        linhaCom(QList<std::pair<int, QString>>{{1, u"12345678"_s}, {10, u"REF-100-LO"_s}, {21, u"NAPA LEGITIMA PRETA "_s}, {42, u"FORRO"_s},
                                                {84, u"ETIQUETA NYLON BRANC"_s}, {105, u"ETIQUETA NYLON "_s}, {126, u"4"_s}}
                 + tamanhos(135, {0, 0, 0, 0, 0, 0, 0, 4})),
        linhaCom({{21, u"CAMURCA"_s}})};
    const QString d = pcptest::diferenca(pags, {esperada});
    QVERIFY2(d.isEmpty(), qPrintable(d));
    QCOMPARE(linhasDoTrabalho(cap).size(), 8);   // the title, twice the talões and a blank line
}

void TstListagem::vazia_data()
{
    QTest::addColumn<int>("modelo");
    QTest::newRow("model 1") << int(ModeloRemessa::Um);
    QTest::newRow("model 2") << int(ModeloRemessa::Dois);
}

void TstListagem::vazia()
{
    QFETCH(int, modelo);
    const CriteriosRemessa c = criterios(ModeloRemessa(modelo), {});
    CapturaRelatorio cap;
    lista(Remessa{}, c, cap);
    const QStringList l = linhasDoTrabalho(cap);
    QCOMPARE(l.size(), 2);   // the title and the listing's last, blank line
    QVERIFY(l.last().isEmpty());
    QVERIFY(l.first().startsWith(modelo == int(ModeloRemessa::Um) ? u"REMESSA  TALAO"_s : u"TALAO    MODELO"_s));
}

void TstListagem::longa_data()
{
    QTest::addColumn<int>("modelo");
    QTest::addColumn<int>("taloes");
    // With the title, 4999 talões make 5000 lines in model 1; in model 2, at two lines each, 2499
    // make 4999 and one more would pass 5000. The counts used, 5100 and 2600, give 5101 and 5201
    // lines, enough for a second block but not a third.
    QTest::newRow("model 1 past 4999 talões") << int(ModeloRemessa::Um) << 5100;
    QTest::newRow("model 2 past 2499 talões") << int(ModeloRemessa::Dois) << 2600;
}

void TstListagem::longa()
{
    QFETCH(int, modelo);
    QFETCH(int, taloes);
    const bool um = modelo == int(ModeloRemessa::Um);
    Remessa r;
    for (int t = 1; t <= taloes; ++t) {
        LinhaRemessa l;
        l.remessa = u"7"_s;
        l.modelo = u"M"_s;
        l.numTalao = t;
        l.pares[0] = 1;
        r.linhas << l;
    }
    const CriteriosRemessa c = criterios(ModeloRemessa(modelo), {});
    CapturaRelatorio cap;
    lista(r, c, cap);
    const QStringList l = linhasDoTrabalho(cap);
    // two blocks of the buffer, one after the other
    QCOMPARE(cap.trabalhos.last().bytes.count((kNormal + kEsc + u'2').toLatin1()), 2);
    // the title, every talão once and in order, each model 2 talão with its second line, then
    // blank lines only
    const int porTalao = um ? 1 : 2;
    // Strictly more: at least one blank line must follow the last talão.
    QVERIFY(l.size() > 1 + porTalao * taloes);
    for (qsizetype i = 1 + porTalao * taloes; i < l.size(); ++i) QVERIFY(l[i].isEmpty());
    QVERIFY(l.first().contains(u"PARES    33"_s));
    for (int t = 1; t <= taloes; ++t) {
        const QString& x = l[1 + porTalao * (t - 1)];
        const QString talao = um ? x.mid(9, 8).trimmed() : x.left(8).trimmed();
        QCOMPARE(talao, QString::number(t));
        if (!um) QVERIFY(l[porTalao * t].isEmpty());
    }
}

QTEST_MAIN(TstListagem)
#include "tst_listagem.moc"
