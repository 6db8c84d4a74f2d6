// The remessa report's rows: applications and their aliases, the first upper and the further
// ones, the label, the colour, the pairs per size and the report order; then what the graphic
// report prints of them (sub-detail rows, colour and model totals, the grand total), and the
// reading of a range of programmes from the database on both engines.
#include "RemessaFixture.h"
#include "platform/report/Fonts.h"
#include "platform/report/Report.h"
#include "shipping/RelRemessa.h"
#include "support/DocumentaImpressao.h"
#include "support/TaloesNoBanco.h"
#include "support/TestDb.h"
#include <QtTest>

using namespace pcp;
using namespace pcp::shipping;
using namespace remessatest;

namespace {

// The texts remessaIni and remessaFim are what the page header shows; faixa is the numeric range
// used in reading from the database. They are set apart: cabecalho() changes only the texts,
// leBanco() only faixa.
CriteriosRemessa criterios(const QStringList& aplic, ModeloRemessa m = ModeloRemessa::Um)
{
    CriteriosRemessa c;
    c.modelo = m;
    c.faixa = {0, 999999, 0, 999999};
    c.aplicacoes = aplic;
    c.remessaIni = u"0"_s;
    c.remessaFim = u"999999"_s;
    return c;
}

// Sizes without a value are left out, so a missing size differs from a zero one, which would read
// as "=0". QString::number rounds to 6 significant digits, which hides the noise of sums such as
// 0.1 + 0.2.
QString paresDe(const LinhaRemessa& l)
{
    QStringList s;
    for (int i = 0; i < TamanhosDaRemessa; ++i)
        if (l.pares[size_t(i)]) s << TamanhosRemessa()[size_t(i)].campo + u'=' + QString::number(*l.pares[size_t(i)]);
    return s.join(u' ');
}

// What the report prints below its page header: one line per band printed, its texts in order
// ("band: text|text"), empty texts left out.
QStringList bandas(const report::Document& d)
{
    QStringList out;
    for (const report::Page& p : d.pages) {
        QString banda;
        double topo = -1;
        QStringList textos;
        // Writes the band collected so far. Before the first band the name is empty and nothing is
        // written; a band with no texts still gives a line with its name.
        auto fecha = [&] {
            if (!banda.isEmpty()) out << banda + u": "_s + textos.join(u'|');
            textos.clear();
        };
        for (const report::DisplayItem& i : p.items) {
            // The page header's items are passed over before the test below, so they neither close
            // nor open a line.
            if (i.band == u"QRBand2") continue;
            // a band's items start at its top (its frame)
            if (i.band != banda || (i.kind == report::ItemKind::Rect && i.rect.top() != topo)) {
                // Two sub-details in a row have the same band name; the frame at a new top is what
                // tells the second from the first. A rectangle at the same top leaves the line
                // open.
                fecha();
                banda = i.band;
                topo = i.rect.top();
            }
            if (i.kind == report::ItemKind::Text && !i.text.isEmpty()) textos << i.text;
        }
        fecha();
    }
    return out;
}

} // namespace

class TstRemessa : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aplicacoes_data();
    void aplicacoes();
    void materiais_data();
    void materiais();
    void pares();
    void ordem();
    void modelo2();
    void relatorio_data();
    void relatorio();
    void cabecalho();
    void etiquetaCabe();
    void leBanco_data() { pcptest::engineRows(); }
    void leBanco();
};

// Names match as a whole and regardless of case, so SALTO does not collect CAPA DE SALTO. The two
// alias pairs are tried in both directions.
void TstRemessa::aplicacoes_data()
{
    QTest::addColumn<QString>("digitada");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<bool>("recolhe");
    QTest::newRow("salto collects cepa") << u"salto"_s << u"CEPA"_s << true;
    QTest::newRow("cepa collects salto") << u"Cepa"_s << u"salto"_s << true;
    QTest::newRow("heel cover collects its 1") << u"CAPA DE SALTO"_s << u"capa de salto1"_s << true;
    QTest::newRow("heel cover 1 collects the other") << u"capa de salto1"_s << u"CAPA DE SALTO"_s << true;
    QTest::newRow("salto is no heel cover") << u"SALTO"_s << u"CAPA DE SALTO"_s << false;
    QTest::newRow("sole only itself") << u"sola"_s << u"SOLA"_s << true;
    QTest::newRow("sole no alias") << u"SOLA"_s << u"PALMILHA"_s << false;
    QTest::newRow("a trailing blank is another name") << u"SOLA "_s << u"SOLA"_s << false;
    // materiais() relies on this for LINHA 40: an empty box gathers the sheet lines without
    // application, and only those.
    QTest::newRow("empty box, missing application") << QString() << QString() << true;
    QTest::newRow("empty box, named application") << QString() << u"SOLA"_s << false;
}

void TstRemessa::aplicacoes()
{
    QFETCH(QString, digitada);
    QFETCH(QString, descricao);
    QFETCH(bool, recolhe);
    QCOMPARE(DigitaAplicacao(digitada).recolhe(descricao), recolhe);
}

// The sheet itself is built in materiais(). The further uppers are expected by name, CAMURCA
// before VERNIZ, against their order in the sheet, and VERNIZ, there twice, comes once. Of the two
// labels the one expected is CARIMBO OURO, the later in the sheet.
void TstRemessa::materiais_data()
{
    QTest::addColumn<QStringList>("aplicacoes");
    QTest::addColumn<QStringList>("linha");       // materials of the applications, colour, label
    QTest::addColumn<QStringList>("cabedais");    // further uppers: material>material1,material2
    // the sheet: three uppers, a CEPA heel, two labels, a line without application
    QTest::newRow("first upper in application 1")
        << QStringList{u"CABEDAL"_s, u"salto"_s} << QStringList{u"NAPA"_s, u"CEPA PRETA"_s, u"PRETO"_s, u"CARIMBO OURO"_s}
        << QStringList{u"CAMURCA>CAMURCA,"_s, u"VERNIZ>VERNIZ,"_s};
    // Both boxes gather the uppers, so each takes NAPA and each further upper stands in both.
    QTest::newRow("uppers in both")
        << QStringList{u"cabedal"_s, u"Cabedal"_s} << QStringList{u"NAPA"_s, u"NAPA"_s, u"PRETO"_s, u"CARIMBO OURO"_s}
        << QStringList{u"CAMURCA>CAMURCA,CAMURCA"_s, u"VERNIZ>VERNIZ,VERNIZ"_s};
    // The sheet still has its uppers, but with no box asking for them none goes to a sub-detail.
    // The empty box takes LINHA 40, the line without application.
    QTest::newRow("no upper asked: colour, no sub-detail")
        << QStringList{u"FORRO"_s, QString()} << QStringList{u"FORRO PELICA"_s, u"LINHA 40"_s, u"PRETO"_s, u"CARIMBO OURO"_s}
        << QStringList{};
}

void TstRemessa::materiais()
{
    QFETCH(QStringList, aplicacoes);
    QFETCH(QStringList, linha);
    QFETCH(QStringList, cabedais);
    Leitura l;
    l.produto(100, u"REF-100"_s, u"PRETO"_s)
        .talao(1, {{u"35"_s, 4}})
        .linha(u"Cabedal"_s, u"NAPA"_s)
        .linha(u"ETIQUETA"_s, u"ETIQ. NYLON"_s)
        .linha(u"CEPA"_s, u"CEPA PRETA"_s)
        .linha(u"CABEDAL"_s, u"VERNIZ"_s)
        .linha(QString(), u"LINHA 40"_s)
        .linha(u"FORRO"_s, u"FORRO PELICA"_s)
        .linha(u"CABEDAL"_s, u"CAMURCA"_s)
        .linha(u"CABEDAL"_s, u"VERNIZ"_s)
        .linha(u"CARIMBO"_s, u"CARIMBO OURO"_s);
    const Remessa r = MontaRemessa(l.l, criterios(aplicacoes));
    QCOMPARE(r.linhas.size(), 1);
    const LinhaRemessa& t = r.linhas.first();
    QCOMPARE((QStringList{t.materiais[0], t.materiais[1], t.cor, t.etiqueta}), linha);
    QStringList sub;
    // A box that is not for uppers stays empty in the sub-detail, hence the bare comma at the end
    // of "CAMURCA>CAMURCA,".
    for (const CabedalRemessa& c : r.cabedaisDe(t)) sub << c.material + u'>' + c.materiais[0] + u',' + c.materiais[1];
    QCOMPARE(sub, cabedais);
}

void TstRemessa::pares()
{
    // a talão's rows add to their size; "42" and "34.5" fit no field; a half size keeps its own
    Leitura l;
    l.talao(3, {{u"33"_s, 2}, {u"33,5"_s, 1.5}, {u"36,5"_s, 3}, {u"42"_s, 5}, {u"34.5"_s, 1}});
    // A second call for talão 3 adds rows to it: 33 comes to 2 + 0.1 + 0.2 = 2.3.
    l.talao(3, {{u"33"_s, 0.1}, {u"33"_s, 0.2}});
    const Remessa r = MontaRemessa(l.l, criterios({u"X"_s, u"Y"_s}));
    QCOMPARE(r.linhas.size(), 1);
    QCOMPARE(paresDe(r.linhas[0]), u"Q33=2.3 Q335=1.5 Q365=3"_s);
    // Whole sizes only, which here leaves 33. The count of all sizes adds the halves, 2.3 + 1.5 +
    // 3 = 6.8; the 6 pairs of 42 and 34.5 are in neither.
    QCOMPARE(r.linhas[0].paresInteiros(), 2.3);
    QCOMPARE(r.linhas[0].paresTodos(), 6.8);
    // no pairs of a size: no value at all
    QVERIFY(!r.linhas[0].pares[size_t(PosicaoTamanho(u"34"_s))]);
}

void TstRemessa::ordem()
{
    // programmes as text: "10" before "9"; in a programme by model, then talão
    Leitura l;
    l.produto(1, u"B"_s).produto(2, u"A"_s);
    // The product codes run against the references, so an order by code would put B first and
    // fail. Talão 4 is added last but must come before 5.
    l.talao(5, {{u"35"_s, 1}}, 1, 9).talao(6, {{u"35"_s, 1}}, 2, 9).talao(7, {{u"35"_s, 1}}, 1, 10).talao(4, {{u"35"_s, 1}}, 1, 9);
    const Remessa r = MontaRemessa(l.l, criterios({}));
    QStringList got;
    for (const LinhaRemessa& x : r.linhas) got << x.remessa + u'/' + x.modelo + u'/' + QString::number(x.numTalao);
    QCOMPARE(got, (QStringList{u"10/B/7"_s, u"9/A/6"_s, u"9/B/4"_s, u"9/B/5"_s}));
}

void TstRemessa::modelo2()
{
    // four applications; the colour keeps 30 characters
    Leitura l;
    l.produto(100, u"REF"_s, QString(35, u'C')).talao(1, {{u"35"_s, 1}});
    // NAPA is the first upper and goes to the fourth box, the one asking for CABEDAL; VERNIZ
    // follows it there in the sub-detail. No sheet line lacks an application, so the empty second
    // box has no material.
    l.linha(u"SOLA"_s, u"SOLA PU"_s).linha(u"CABEDAL"_s, u"NAPA"_s).linha(u"PALMILHA"_s, u"PALM"_s).linha(u"CABEDAL"_s, u"VERNIZ"_s);
    const Remessa r = MontaRemessa(l.l, criterios({u"SOLA"_s, QString(), u"PALMILHA"_s, u"CABEDAL"_s}, ModeloRemessa::Dois));
    const LinhaRemessa& t = r.linhas.first();
    QCOMPARE((QStringList(t.materiais.begin(), t.materiais.end())), (QStringList{u"SOLA PU"_s, QString(), u"PALM"_s, u"NAPA"_s}));
    QCOMPARE(t.cor.size(), 30);
    const QList<CabedalRemessa>& sub = r.cabedaisDe(t);
    QCOMPARE(sub.size(), 1);
    QCOMPARE((QStringList(sub[0].materiais.begin(), sub[0].materiais.end())), (QStringList{QString(), QString(), QString(), u"VERNIZ"_s}));
}

namespace {
// A totals line: pairs, sizes 33 and 34, zeros for the other sizes.
QString total(const char* banda, const char* titulo, int p, int q33, int q34)
{
    // The totals print nine whole sizes, 33 to 41: the two given here and seven zeros. Talão rows
    // differ: they show no text for sizes without pairs, as the lines in relatorio_data() tell.
    return QString::fromUtf8(banda) + u": "_s + QString::fromUtf8(titulo) + u"|%1|%2|%3|0|0|0|0|0|0|0"_s.arg(p).arg(q33).arg(q34);
}
} // namespace

void TstRemessa::relatorio_data()
{
    QTest::addColumn<bool>("porCor");
    QTest::addColumn<QStringList>("impresso");
    const QStringList sub{u"QRSubDetail1: CAMURCA"_s, u"QRSubDetail1: VERNIZ"_s};
    // Talão 1 shows 6 pairs, 4 of 33 and 2 of 34; its 7 pairs of 33,5 have no column and are not
    // counted.
    const QStringList t1 = QStringList{u"QRBand3: 7|1|REF-1|NAPA|FORRO A|ETQ|6|4|2"_s} + sub;
    const QStringList t2 = QStringList{u"QRBand3: 7|2|REF-1|NAPA|FORRO A|ETQ|3|3"_s} + sub;
    const QStringList t3{u"QRBand3: 7|3|REF-1|CROMO|1|1"_s};
    // Talão 5 is of the same model as the first three, so it prints before talão 4, whose model is
    // REF-2.
    const QStringList t5 = QStringList{u"QRBand3: 7|5|REF-1|NAPA|FORRO A|ETQ|1|1"_s} + sub;
    const QStringList t4{u"QRBand3: 7|4|REF-2|5|5"_s};
    // REF-1 sums talões 1, 2, 3 and 5: 6 + 3 + 1 + 1 = 11 pairs, 4 + 3 + 1 = 8 of size 33 and 2 +
    // 1 = 3 of size 34. With the 5 of REF-2 the grand total is 16.
    const QString modelo1 = total("QRBandModelo", "Total do Modelo", 11, 8, 3), modelo2 = total("QRBandModelo", "Total do Modelo", 5, 5, 0);
    const QString geral = total("QRBandGeral", "Total Geral", 16, 13, 3);
    // black, black, white, black: a total at each change, not one per colour
    QTest::newRow("by colour") << true
                               << t1 + t2 + QStringList{total("QRBandCor", "Total da Cor", 9, 7, 2)} + t3
                                      + QStringList{total("QRBandCor", "Total da Cor", 1, 1, 0)} + t5
                                      + QStringList{total("QRBandCor", "Total da Cor", 1, 0, 1), modelo1} + t4
                                      + QStringList{total("QRBandCor", "Total da Cor", 5, 5, 0), modelo2, geral};
    QTest::newRow("without colour totals") << false << t1 + t2 + t3 + t5 + QStringList{modelo1} + t4 + QStringList{modelo2, geral};
}

void TstRemessa::relatorio()
{
    QFETCH(bool, porCor);
    QFETCH(QStringList, impresso);
    Leitura l;
    // product 3 is a white one of the same reference
    l.produto(1, u"REF-1"_s, u"PRETO"_s).produto(3, u"REF-1"_s, u"BRANCO"_s).produto(2, u"REF-2"_s);
    l.talao(1, {{u"33"_s, 4}, {u"34"_s, 2}, {u"33,5"_s, 7}}, 1).talao(2, {{u"33"_s, 3}}, 1);
    // Talão 3, white, falls between black ones of the same reference, which is what splits black
    // into two totals.
    l.talao(3, {{u"33"_s, 1}}, 3).talao(4, {{u"33"_s, 5}}, 2).talao(5, {{u"34"_s, 1}}, 1);
    l.linha(u"CABEDAL"_s, u"NAPA"_s, 1).linha(u"FORRO"_s, u"FORRO A"_s, 1).linha(u"CABEDAL"_s, u"VERNIZ"_s, 1);
    l.linha(u"CABEDAL"_s, u"CAMURCA"_s, 1).linha(u"ETIQUETA"_s, u"ETQ"_s, 1).linha(u"CABEDAL"_s, u"CROMO"_s, 3);
    CriteriosRemessa c = criterios({u"CABEDAL"_s, u"forro"_s});
    c.totalizaCor = porCor;
    const report::Document d = RelatorioRemessa(MontaRemessa(l.l, c), c, u"FILIAL UM"_s)->prepare();
    QCOMPARE(d.pageCount(), 1);
    QCOMPARE(bandas(d), impresso);
    if (porCor) pcptest::documenta(d, u"remessa"_s);
}

void TstRemessa::cabecalho()
{
    // the page header: branch, the range as typed, the applications as typed; model 2 without
    // the programme and handwriting columns
    for (ModeloRemessa m : {ModeloRemessa::Um, ModeloRemessa::Dois}) {
        CriteriosRemessa c = criterios({u"Cabedal"_s, u"forro"_s, u"Sola"_s, QString()}, m);
        c.remessaIni = u"05"_s;
        c.remessaFim = u"7"_s;
        const report::Document d = RelatorioRemessa(Remessa{}, c, u"FILIAL UM"_s)->prepare();
        QCOMPARE(d.pageCount(), 1);
        const report::Page& p = d.pages.first();
        QCOMPARE(p.texts(u"lbFilial"_s), QStringList{u"FILIAL UM"_s});
        QCOMPARE(p.texts(u"lbRemessa"_s), QStringList{u"Remessa: 05 a 7"_s});
        QStringList titulos;
        // Titles are known by the start of their element name; those with no text, such as that of
        // an empty application, are left out.
        for (const report::DisplayItem* i : p.byBand(u"QRBand2"_s))
            if (i->element.startsWith(u"lbTit") && !i->text.isEmpty()) titulos << i->text;
        const QString tam = u"|33|34|35|36|37|38|39|40|41"_s;
        // Model 1 shows two applications, so Sola, typed third, gets no title there; model 2 takes
        // four.
        if (m == ModeloRemessa::Um)
            QCOMPARE(titulos.join(u'|'), u"REM|TALÃO|MODELO|Cabedal|forro|ETIQUETA|PARES"_s + tam + u"|ATELIER|SAÍDA|ENTREGA"_s);
        else
            QCOMPARE(titulos.join(u'|'), u"TALÃO|MODELO|Cabedal|forro|Sola|ETIQUETA|PARES"_s + tam);
        // an empty range: zero totals
        QCOMPARE(p.texts(u"QRExprGeralPares"_s), QStringList{u"0"_s});
    }
}

void TstRemessa::etiquetaCabe()
{
    // a label material of two words is printed whole in its column, on both models
    for (ModeloRemessa m : {ModeloRemessa::Um, ModeloRemessa::Dois}) {
        Leitura l;
        l.produto(100, u"REF-100"_s).talao(1, {{u"35"_s, 4}}).linha(u"ETIQUETA"_s, u"ETIQUETA TECIDO"_s);
        const CriteriosRemessa c = criterios({u"CABEDAL"_s, u"FORRO"_s}, m);
        const report::Document d = RelatorioRemessa(MontaRemessa(l.l, c), c, u"FILIAL UM"_s)->prepare();
        const report::DisplayItem* e = d.pages.first().first(u"QRDBEtiqueta"_s);
        QVERIFY(e);
        QCOMPARE(e->text, u"ETIQUETA TECIDO"_s);
        // The text alone would compare equal even if it ran past its box, so its width in the
        // item's own font is set against the width of the box.
        QVERIFY2(report::TextMeasure::width(e->font, e->text) <= e->rect.width(),
                 qPrintable(u"%1 > %2"_s.arg(report::TextMeasure::width(e->font, e->text)).arg(e->rect.width())));
    }
}

void TstRemessa::leBanco()
{
    using namespace pcptest::taloes;
    QFETCH(QString, engine);
    pcptest::TestDb db(engine);
    criaTabelas(*db);
    // The last text of the product gives the talão's colour, and the last text of component 501
    // the material name.
    produto(*db, 100, u"REF-100"_s, u"SAPATO"_s, u"AZUL"_s);
    produto(*db, 501, u"C1"_s, u"NAPA AZUL"_s);
    aplica(*db, 1, u"Cabedal"_s);
    ficha(*db, 100, u""_s, 1, 501, 1);
    ficha(*db, 100, u""_s, 2, 999, 1);   // a component that does not exist: an empty name
    lote(*db, 5, 1, u"35"_s, 2);
    lote(*db, 6, 2, u"36"_s, 3);
    lote(*db, 8, 3, u"37"_s, 4);
    CriteriosRemessa c = criterios({u"CABEDAL"_s, QString()});
    c.faixa = {5, 6, 0, 999999};
    const Remessa r = LeRemessa(*db, 1, c);
    QCOMPARE(r.linhas.size(), 2);
    QCOMPARE(r.linhas[0].remessa, u"5"_s);
    QCOMPARE(r.linhas[0].materiais[0], u"NAPA AZUL"_s);
    QCOMPARE(r.linhas[0].cor, u"AZUL"_s);
    QCOMPARE(r.linhas[1].remessa, u"6"_s);
    QCOMPARE(paresDe(r.linhas[1]), u"Q36=3"_s);
    // The line of the absent component still counts as a further upper after NAPA AZUL; it is
    // kept, with an empty name.
    QCOMPARE(r.cabedaisDe(r.linhas[0]).size(), 1);
    QCOMPARE(r.cabedaisDe(r.linhas[0]).first().material, QString());
}

QTEST_MAIN(TstRemessa)
#include "tst_remessa.moc"
