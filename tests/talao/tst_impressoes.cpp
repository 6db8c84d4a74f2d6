// The installation prints of the talão frame: their row builders on readings in memory, their
// layouts by display list, and their reads on both engines.
#include "TalaoFixture.h"
#include "platform/report/Report.h"
#include "support/TestDb.h"
#include "support/DocumentaImpressao.h"
#include "talao/TalaoPelquin.h"
#include "talao/TalaoTanquivelos.h"
#include "talao/TalaoYvosk.h"
#include "talao/TalaoDVMorvenk.h"
#include "talao/TalaoLumitreads.h"
#include "talao/TalaoSolados.h"
#include "talao/TalaoVesk.h"
#include "talao/TalaoFerun.h"
#include "platform/report/Fonts.h"
#include "platform/report/Painter.h"
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace pcp;
using namespace pcp::talao;
using namespace talaotest;
using pcptest::TestDb;

namespace {

QStringList lista(const char* s) { return QString::fromUtf8(s).split(u' ', Qt::SkipEmptyParts); }

// The texts of an element on every page, in order.
QStringList textos(const report::Document& d, const QString& elemento)
{
    QStringList t;
    for (const report::Page& p : d.pages) t << p.texts(elemento);
    return t;
}

// "size=pairs" pieces.
QList<std::pair<QString, double>> tamanhos(const QStringList& s)
{
    QList<std::pair<QString, double>> t;
    for (const QString& x : s) t << std::pair{x.section(u'=', 0, 0), x.section(u'=', 1).toLongLong()};
    return t;
}

} // namespace

class TstImpressoes : public QObject {
    Q_OBJECT
private slots:
    void pelquinMateriais_data();
    void pelquinMateriais();
    void pelquinSemItem();
    void pelquinPagina();
    void pelquinLeBanco_data() { pcptest::engineRows(); }
    void pelquinLeBanco();
    void tanquivelosFichas();
    void tanquivelosLeBanco_data() { pcptest::engineRows(); }
    void tanquivelosLeBanco();
    void yvoskItensELinhas_data();
    void yvoskItensELinhas();
    void yvoskLeBanco_data() { pcptest::engineRows(); }
    void yvoskLeBanco();
    void fichaProducaoCopias_data();
    void fichaProducaoCopias();
    void fichaProducaoGrade_data();
    void fichaProducaoGrade();
    void fichaProducaoSlots();
    void fichaProducaoLayout();
    void fichaProducaoLeBanco_data() { pcptest::engineRows(); }
    void fichaProducaoLeBanco();
    void fichaProducaoPedido_data();
    void fichaProducaoPedido();
    void lumitreadsSetores_data();
    void lumitreadsSetores();
    void lumitreadsTalao();
    void lumitreadsListaSetores();
    void lumitreadsLeBanco_data() { pcptest::engineRows(); }
    void lumitreadsLeBanco();
    void soladosBarras_data();
    void soladosBarras();
    void soladosCupons();
    void soladosCupomSemTamanho();
    void soladosLista_data();
    void soladosLista();
    void soladosBarrasLidas();
    void soladosEmbalamentoPorPedido();
    void soladosCupomCortaMassa();
    void soladosLeBanco_data() { pcptest::engineRows(); }
    void soladosLeBanco();
    void veskCorte_data();
    void veskCorte();
    void veskVias();
    void veskLeBanco_data() { pcptest::engineRows(); }
    void veskLeBanco();
    void ferunLeBanco_data() { pcptest::engineRows(); }
    void ferunLeBanco();
    void ferunMateriaisPorMaterialENavalha_data() { pcptest::engineRows(); }
    void ferunMateriaisPorMaterialENavalha();
};

// ---- 130 ----------------------------------------------------------------------------------------

void TstImpressoes::pelquinMateriais_data()
{
    QTest::addColumn<QStringList>("tams");     // "size=pairs"
    QTest::addColumn<QStringList>("linhas");   // "APLICACAO|per pair|Nome1|Referencia|size=consumo,..."
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("consumo");      // empty: no consumption
    QTest::newRow("0.35 x 12") << lista("35=12") << QStringList{u"COR 1|0.35|COURO||"_s} << u"Cor1"_s << u"COURO"_s << u"4.2000"_s;
    QTest::newRow("0 per pair: consumption of the size") << lista("35=12") << QStringList{u"Cor 1|0|COURO||35=0.4"_s} << u"Cor1"_s << u"COURO"_s
                                                         << u"4.8000"_s;
    QTest::newRow("0 per pair, no size row: 0") << lista("35=12") << QStringList{u"COR 1|0|COURO||36=0.4"_s} << u"Cor1"_s << u"COURO"_s
                                                << u"0.0000"_s;
    QTest::newRow("0 per pair: each size by its pairs") << lista("35=6 36=4") << QStringList{u"FORRO|0|PELICA||35=0.4,36=0.5"_s} << u"Forro"_s
                                                        << u"PELICA"_s << u"4.4000"_s;
    QTest::newRow("stamp drops CARIMBO and a blank") << lista("35=1") << QStringList{u"CARIMBO|1|CARIMBO OURO VELHO||"_s} << u"Carimbo"_s
                                                     << u"OURO VELHO"_s << u"1.0000"_s;
    QTest::newRow("heel cover with the heel's reference") << lista("35=2") << QStringList{u"SALTO|1|SALTO X|S10|"_s, u"CAPA SALTO|0.5|NAPA||"_s}
                                                          << u"Salto"_s << u"S10-NAPA"_s << u"1.0000"_s;
    QTest::newRow("heel without cover: empty") << lista("35=2") << QStringList{u"SALTO|1|SALTO X|S10|"_s} << u"Salto"_s << QString() << QString();
    QTest::newRow("half sole") << lista("35=2") << QStringList{u"1/2 PATA|1|P|MP7|"_s, u"CAPA 1/2 PATA|1|CAMURCA||"_s} << u"1/2Pata"_s
                               << u"MP7-CAMURCA"_s << u"2.0000"_s;
    QTest::newRow("insole grows per cover") << lista("35=2")
                                            << QStringList{u"PALM MONT|0.5|PM|PM1|"_s, u"CAPA PALMILHA|1|A||"_s, u"CAPA PALMILHA|1|B||"_s}
                                            << u"Palm"_s << u"PM1-A-B"_s << u"2.0000"_s;
    QTest::newRow("mounted insole alone") << lista("35=2") << QStringList{u"PALM MONT|0.5|PM|PM1|"_s} << u"Palm"_s << u"PM1"_s << u"1.0000"_s;
    QTest::newRow("later line wins") << lista("35=1") << QStringList{u"SOLA|1|A||"_s, u"SOLA|2|B||"_s} << u"Sola"_s << u"B"_s << u"2.0000"_s;
    QTest::newRow("metal 5 kept") << lista("35=1") << QStringList{u"METAL 5|1|FIVELA||"_s} << u"Metal5"_s << u"FIVELA"_s << u"1.0000"_s;
}

void TstImpressoes::pelquinMateriais()
{
    QFETCH(QStringList, tams);
    QFETCH(QStringList, linhas);
    QFETCH(QString, slot);
    QFETCH(QString, texto);
    QFETCH(QString, consumo);
    Leitura f;
    f.talao(1, tamanhos(tams));
    QList<ComponenteOS> comps;
    int ord = 0;
    for (const QString& l : linhas) {
        const QStringList p = l.split(u'|');
        ComponenteOS c(500 + ord, 1, p[1].toDouble(), p[0], p[2], {}, u"PR"_s, ord + 1, p[3]);
        ++ord;
        for (const QString& x : p[4].split(u',', Qt::SkipEmptyParts))
            c.consumoPorTamanho.insert(x.section(u'=', 0, 0), x.section(u'=', 1).toDouble());
        comps.prepend(c);   // read in another order: the walk is in line order
    }
    f.l.ordens.insert(chaveItem(300, 20, 1), comps);
    const LinhaTalaoPelquin r = MontaTalaoPelquin(f.l).first();
    QCOMPARE(r.textos.value(slot), texto);
    QCOMPARE(r.consumos.contains(slot) ? Currency::fromDouble(r.consumos.value(slot)).toString() : QString(), consumo);
}

// A talão whose order item is missing shows no materials and no note, never the talão's before.
void TstImpressoes::pelquinSemItem()
{
    Leitura f;
    f.talao(1, {{u"33"_s, 5}, {u"41"_s, 3}}).talao(2, {{u"40"_s, 2}});
    f.l.linhas.last().numItem = 9;
    f.l.itens.insert(chaveItem(300, 20, 1), ItemTalao{u"URGENTE"_s, {}, {}, {}, {}, {}, {}, {}, {}, 55, 1});
    f.l.ordens.insert(chaveItem(300, 20, 1), {ComponenteOS{1, 1, 1, u"FORRO"_s, u"PELE"_s, {}, {}, 1}});
    const QList<LinhaTalaoPelquin> t = MontaTalaoPelquin(f.l);
    QCOMPARE(t[0].obsPed, u"URGENTE"_s);
    QCOMPARE(t[0].textos.value(u"Forro"_s), u"PELE"_s);
    QCOMPARE(t[0].total, 8.0);   // 41 counts in the pairs, in no column
    QCOMPARE(t[0].q, (QVector<double>{5, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(t[1].obsPed, QString());
    QVERIFY(t[1].textos.isEmpty());
    QCOMPARE(t[1].q[7], 2);
}

void TstImpressoes::pelquinPagina()
{
    QTemporaryDir dir;
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::blue);
    img.save(dir.filePath(u"REF-100.jpg"_s), "JPG");
    Leitura f;
    f.talao(1, {{u"35"_s, 12}}).talao(2, {{u"36"_s, 3}}, 200);
    f.l.linhas.last().numItem = 2;
    f.l.ordens.insert(chaveItem(300, 20, 1), {ComponenteOS{1, 1, 0.35, u"COR 1"_s, u"COURO"_s, {}, {}, 1}});
    f.l.fantasias.insert(20, u"LOJA"_s);
    const report::Document d = RelatorioTalaoPelquin(MontaTalaoPelquin(f.l), {u"PELQUIN"_s, dir.path()})->prepare();
    QCOMPARE(d.format.paper, report::Paper::A4);
    QCOMPARE(d.pageCount(), 2);   // one talão a page
    QCOMPARE(textos(d, u"lbNumTalao"_s), lista("Nº1 Nº2"));
    QCOMPARE(textos(d, u"dbCor1"_s), QStringList{u"COURO"_s});
    QCOMPARE(textos(d, u"dbCor1Cons"_s), QStringList{u"4,200"_s});
    QCOMPARE(textos(d, u"dbQ35"_s), (QStringList{u"12"_s, u"0"_s}));
    QCOMPARE(textos(d, u"dbQTot"_s), lista("12 3"));
    QCOMPARE(textos(d, u"lbMontagemPrs"_s), (QStringList{u"PRS: 12"_s, u"PRS: 3"_s}));
    QCOMPARE(textos(d, u"dbFantasia"_s), QStringList(2, u"LOJA"_s));
    QCOMPARE(d.pages[0].byElement(u"imgFoto"_s).size(), 1);   // REF-100.jpg
    QVERIFY(d.pages[1].byElement(u"imgFoto"_s).isEmpty());
    QCOMPARE(textos(d, u"lbLogo"_s), QStringList(2, u"PELQUIN"_s));
    pcptest::documenta(d, u"talao-130"_s);
}

void TstImpressoes::pelquinLeBanco()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    criaTabelas(*db);
    aplica(*db, 1, u"COR 1"_s);
    aplica(*db, 2, u"SOLA"_s);
    produto(*db, 100, u"REF-100"_s, u"SAPATO"_s);
    produto(*db, 501, u"C1"_s, u"COURO"_s);
    produto(*db, 502, u"C2"_s, u"BORRACHA"_s);
    db->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME, FANTASIA) VALUES (1, 20, 'CALCADOS LTDA', 'LOJA')"_s);
    db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Item, Sequencia, NumOrdServ, Observacao) "
             "VALUES (1, '0', 300, 20, 1, 4, 55, 'URGENTE')"_s);
    db->exec(u"INSERT INTO OS (Filial, NumOrdServ, Item) VALUES (1, 55, 4)"_s);
    db->exec(u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Componente, Quantidade, Aplicacao) VALUES (1, 55, 2, 501, 0, 1)"_s);
    db->exec(u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Componente, Quantidade, Aplicacao) VALUES (1, 55, 1, 502, 0.25, 2)"_s);
    db->exec(u"INSERT INTO CONSUOSI (Filial, NumOrdServ, OrdComp, Tamanho, Consumo) VALUES (1, 55, 2, '35', 0.5)"_s);
    db->exec(u"INSERT INTO CONSUOSI (Filial, NumOrdServ, OrdComp, Tamanho, Consumo) VALUES (1, 55, 2, '36', 0.75)"_s);
    lote(*db, 7, 1, u"35"_s, 8);
    lote(*db, 7, 1, u"36"_s, 4);
    lote(*db, 7, 2, u"35"_s, 2, 100, 300, 20, 2);   // an item that does not exist
    OQueLer ler;
    ler.ficha = false;
    ler.ordens = ler.consumos = ler.itens = ler.clientes = true;
    const QList<LinhaTalaoPelquin> t = MontaTalaoPelquin(LeTaloes(*db, 1, 7, 0, 999999, ler));
    QCOMPARE(t.size(), 2);
    QCOMPARE(t[0].obsPed, u"URGENTE"_s);
    QCOMPARE(t[0].fantasia, u"LOJA"_s);
    QCOMPARE(t[0].textos.value(u"Sola"_s), u"BORRACHA"_s);
    QCOMPARE(t[0].consumos.value(u"Sola"_s), 3.0);
    QCOMPARE(t[0].consumos.value(u"Cor1"_s), 7.0);   // 8 x 0.5 + 4 x 0.75
    QVERIFY(t[1].textos.isEmpty());
    QCOMPARE(t[1].obsPed, QString());
}

// ---- 75 -----------------------------------------------------------------------------------------

// Two rows of one talão give two sheets with its number; quantities keep their fractions and print
// with two decimals and the thousands separator; what is not found stays empty.
void TstImpressoes::tanquivelosFichas()
{
    Leitura f;
    f.talao(5, {{u"U"_s, 0}, {u"V"_s, 0}});
    f.l.linhas[0].pares = 1234.5;
    f.l.linhas[0].seqTalao = u"0001"_s;
    f.l.linhas[1].numItem = 2;   // an item that is not found
    f.l.itens.insert(chaveItem(300, 20, 1), ItemTalao{u"LAVAR A FRIO"_s, u"MALHA"_s, u"AZUL"_s, u"KG"_s, {}, Currency::fromDouble(1.6),
                                                      QDate(2026, 3, 2), QDate(2026, 3, 9), {}, 0, 1});
    f.l.pedidos.insert(chavePedido(300, 20), PedidoTalao{u"NF 123"_s, {}, {}, u"JOAO"_s});
    f.l.fantasias.insert(20, u"TINTURARIA"_s);
    const QList<FichaTanquivelos> fs = MontaTalaoTanquivelos(f.l);
    QCOMPARE(fs.size(), 2);
    QCOMPARE(fs[0].ref, u"5"_s);
    QCOMPARE(fs[1].ref, u"5"_s);
    QCOMPARE(fs[0].materialA, u"MALHA"_s);
    QCOMPARE(fs[0].repres, u"JOAO"_s);
    QCOMPARE(fs[1].materialA, QString());
    QCOMPARE(fs[1].saida, QDate());
    QCOMPARE(fs[1].materialB, u"NF 123"_s);   // the same order
    const report::Document d = RelatorioTalaoTanquivelos(fs)->prepare();
    QCOMPARE(d.pageCount(), 1);   // two sheets a page
    QCOMPARE(d.format.margins.top, 10.0);
    QCOMPARE(d.format.margins.left, 5.0);
    QCOMPARE(textos(d, u"dbRef1"_s), lista("5 5"));
    QCOMPARE(textos(d, u"dbQuant1"_s), (QStringList{u"1.234,50"_s, u"0,00"_s}));
    QCOMPARE(textos(d, u"dbQuant2"_s).first(), u"1,60"_s);
    QCOMPARE(textos(d, u"dbEntrega1"_s), QStringList{u"02/03/2026"_s});
    QCOMPARE(textos(d, u"dbCliente1"_s), QStringList(2, u"TINTURARIA"_s));
    QCOMPARE(textos(d, u"dbMaterialB1"_s), QStringList(2, u"NF 123"_s));
    // the note is a value like the others: 12 points
    QCOMPARE(d.pages[0].first(u"dbMaterialB1"_s)->font.pointSize, d.pages[0].first(u"dbCliente1"_s)->font.pointSize);
    QCOMPARE(textos(d, u"lbTitulo"_s), QStringList(2, u"Ficha de Produção"_s));
    const auto titulos = d.pages[0].byElement(u"lbTitulo"_s);
    QCOMPARE(titulos[1]->rect.top() - titulos[0]->rect.top(), 136.3);
    pcptest::documenta(d, u"talao-75"_s);
}

void TstImpressoes::tanquivelosLeBanco()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    criaTabelas(*db);
    db->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME, FANTASIA) VALUES (1, 20, 'TINTURARIA LTDA', 'TINTURARIA')"_s);
    db->exec(u"INSERT INTO VENDEDOR (Filial, Cod_Vende, NOME_VENDE) VALUES (1, 4, 'JOAO')"_s);
    db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, OBSER1, Cod_Vend1) VALUES (1, '0', 300, 20, 'NF 9', 4)"_s);
    db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Item, DESCR_PROD, Unid2, Largura2, DT_ENTINI) "
             "VALUES (1, '0', 300, 20, 1, 'MALHA', 'KG', 1.6, ?)"_s,
             {QDate(2026, 3, 2)});
    lote(*db, 7, 1, u"1"_s, 12.25);
    lote(*db, 7, 1, u"2"_s, 3, 100, 300, 20, 2);
    OQueLer ler;
    ler.ficha = false;
    ler.pedidos = ler.representantes = ler.itens = ler.todasAsLinhas = ler.clientes = true;
    const QList<FichaTanquivelos> fs = MontaTalaoTanquivelos(LeTaloes(*db, 1, 7, 0, 999999, ler));
    QCOMPARE(fs.size(), 2);
    QCOMPARE(fs[0].quantidade, 12.25);
    QCOMPARE(fs[0].materialA, u"MALHA"_s);
    QCOMPARE(fs[0].largura, Currency::fromDouble(1.6));
    QCOMPARE(fs[0].repres, u"JOAO"_s);
    QCOMPARE(fs[0].cliente, u"TINTURARIA"_s);
    QCOMPARE(fs[0].entrada, QDate(2026, 3, 2));
    QCOMPARE(fs[1].materialA, QString());
    QCOMPARE(fs[1].materialB, u"NF 9"_s);
}

// ---- 187 ----------------------------------------------------------------------------------------

void TstImpressoes::yvoskItensELinhas_data()
{
    QTest::addColumn<QStringList>("itens");    // "pairs:lines of the product" (lines "per pair")
    QTest::addColumn<QStringList>("tickets");  // per ticket: the totals of its lines, "-" for none
    QTest::newRow("0.125 x 24") << QStringList{u"24:0.125"_s} << QStringList{u"3,0000"_s};
    QTest::newRow("items x lines") << QStringList{u"10:1,0.5"_s, u"3:2"_s} << QStringList{u"10,0000 5,0000"_s, u"6,0000"_s};
    QTest::newRow("no sheet lines: an empty table") << QStringList{u"5:"_s, u"2:0.25"_s} << QStringList{u"-"_s, u"0,5000"_s};
    QTest::newRow("fraction of pairs") << QStringList{u"12.5:0.1"_s} << QStringList{u"1,2500"_s};
}

void TstImpressoes::yvoskItensELinhas()
{
    QFETCH(QStringList, itens);
    QFETCH(QStringList, tickets);
    LeituraItens l;
    int n = 0;
    for (const QString& it : itens) {
        ++n;
        ItemCorte i{u"0"_s, 100 + n, 20, 1, 1000 + n, 0, it.section(u':', 0, 0).toDouble(), QDate(2026, 4, n), {}};
        l.itens << i;
        ProdutoTalao p;
        p.referencia = u"REF"_s;
        p.nome1 = u"SAPATO "_s + QString::number(n);
        int ord = 0;
        for (const QString& q : it.section(u':', 1).split(u',', Qt::SkipEmptyParts)) {
            ++ord;
            LinhaFicha f({}, ord, 500 + ord, 0, q.toDouble(), {}, u"MAT"_s + QString::number(ord), {}, u"M2"_s);
            f.unidConsumo = u"CM"_s;
            f.numCortes = 2;
            f.unidPorCorte = 1.5;
            p.linhas << f;
        }
        l.produtos.insert(i.produto, p);
    }
    l.clientes.insert(20, u"CALCADOS"_s);
    const QList<TicketYvosk> t = MontaTalaoYvosk(l);
    const report::Document d = RelatorioTalaoYvosk(t, {})->prepare();
    QCOMPARE(d.format.paper, report::Paper::Letter);
    QStringList obtido;
    for (const report::Page& p : d.pages) {
        // the totals of each ticket follow its detail band
        for (const report::DisplayItem& i : p.items) {
            if (i.element == u"dbReferencia"_s) obtido << u"-"_s;
            if (i.element == u"dbConsumoTotal"_s) {
                if (obtido.last() == u"-"_s) obtido.last() = i.text;
                else obtido.last() += u' ' + i.text;
            }
        }
    }
    QCOMPARE(obtido, tickets);
    // every ticket's table has its ruled lines, one also when the item has no sheet line
    int regras = 0, esperadas = 0;
    for (const report::Page& p : d.pages) regras += int(p.byElement(u"lnLinha"_s).size());
    for (const QString& it : itens) esperadas += std::max<int>(1, int(it.section(u':', 1).split(u',', Qt::SkipEmptyParts).size()));
    QCOMPARE(regras, esperadas);
    if (QByteArray(QTest::currentDataTag()) == "items x lines") pcptest::documenta(d, u"talao-187"_s);
    QCOMPARE(textos(d, u"dbCliente"_s), QStringList(itens.size(), u"CALCADOS"_s));
    QCOMPARE(textos(d, u"dbEntrega"_s).first(), u"01/04/2026"_s);
    if (!t.first().linhas.isEmpty()) {
        QCOMPARE(textos(d, u"dbUnidPorCorte"_s).first(), u"1,5"_s);
        QCOMPARE(textos(d, u"dbUnid_Consumo"_s).first(), u"CM"_s);
        QCOMPARE(textos(d, u"dbUnidEstoque"_s).first(), u"M2"_s);
    }
}

// The item range applies to every order of the order range, of the current branch only.
void TstImpressoes::yvoskLeBanco()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    criaTabelas(*db);
    aplica(*db, 1, u"CABEDAL"_s);
    produto(*db, 100, u"REF-100"_s, u"SAPATO"_s);
    produto(*db, 501, u"C1"_s, u"COURO"_s);
    ficha(*db, 100, u""_s, 1, 501, 1, 0.125);
    db->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 20, 'CALCADOS')"_s);
    for (auto [fil, ped, item] : {std::tuple{1, 100, 1}, {1, 100, 2}, {1, 150, 1}, {1, 250, 1}, {2, 120, 1}})
        db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, QUANTIDADE) VALUES (?, '0', ?, 20, ?, 100, 24)"_s,
                 {fil, ped, item});
    const QList<TicketYvosk> t = MontaTalaoYvosk(LeItens(*db, 1, {100, 200, 1, 1, {}}));
    QCOMPARE(t.size(), 2);
    QCOMPARE(t[0].item.pedido, 100);
    QCOMPARE(t[1].item.pedido, 150);
    QCOMPARE(t[0].nomeCliente, u"CALCADOS"_s);
    QCOMPARE(t[0].foto, u"000100"_s);
    QCOMPARE(t[0].linhas.size(), 1);
    QCOMPARE(t[0].linhas[0].consumoTotal(), 3.0);
}

// ---- 209 and 255 --------------------------------------------------------------------------------

void TstImpressoes::fichaProducaoCopias_data()
{
    QTest::addColumn<int>("copias");
    QTest::addColumn<QStringList>("taloes");
    QTest::newRow("3 copies of 10 and 11") << 3 << lista("10 11 10 11 10 11");
    QTest::newRow("one copy") << 1 << lista("10 11");
    QTest::newRow("no copy") << 0 << QStringList();
    QTest::newRow("negative: no copy") << -2 << QStringList();
}

void TstImpressoes::fichaProducaoCopias()
{
    QFETCH(int, copias);
    QFETCH(QStringList, taloes);
    Leitura f;
    f.talao(10, {{u"35"_s, 2}}).talao(11, {{u"36"_s, 3}});
    QStringList obtido;
    int via = 0;
    for (const FichaProducao& x : MontaFichaProducao(f.l, copias, ModeloFicha::DVMorvenk)) {
        obtido << QString::number(x.numTalao);
        QVERIFY(x.via >= via);
        via = x.via;
    }
    QCOMPARE(obtido, taloes);
}

void TstImpressoes::fichaProducaoGrade_data()
{
    QTest::addColumn<QStringList>("tams");
    QTest::addColumn<QString>("colunas");   // Q33 … Q40, "-" for an empty cell
    QTest::addColumn<double>("total");
    QTest::newRow("34 35 41") << lista("34=6 35=4 41=2") << u"- 6 4 - - - - -"_s << 12.0;
    QTest::newRow("half size 335: no column, in the total") << lista("335=3 33=1") << u"1 - - - - - - -"_s << 4.0;
    QTest::newRow("letter size: no column, no stop") << lista("P=5 40=1") << u"- - - - - - - 1"_s << 6.0;
    QTest::newRow("same size twice: the later, both in the total") << lista("36=2 36=5") << u"- - - 5 - - - -"_s << 7.0;
    QTest::newRow("0 pairs print 0") << lista("37=0") << u"- - - - 0 - - -"_s << 0.0;
}

void TstImpressoes::fichaProducaoGrade()
{
    QFETCH(QStringList, tams);
    QFETCH(QString, colunas);
    QFETCH(double, total);
    Leitura f;
    f.talao(1, tamanhos(tams));
    const FichaProducao x = MontaFichaProducao(f.l, 1, ModeloFicha::DVMorvenk).first();
    QStringList c;
    for (const auto& q : x.q) c << (q ? QString::number(*q) : u"-"_s);
    QCOMPARE(c.join(u' '), colunas);
    QCOMPARE(x.total, total);
}

void TstImpressoes::fichaProducaoSlots()
{
    Leitura f;
    f.talao(1, {{u"35"_s, 1}}).talao(2, {{u"35"_s, 1}}, 200);
    f.l.linhas.last().pedido = 301;   // an order that is not found
    f.linha(u"SOLA"_s, u"COURO"_s).linha(u"Sola"_s, u"BORRACHA"_s).linha(u"Capa Salto"_s, u"NAPA"_s).linha(u"LACO"_s, u"FITA"_s);
    f.l.produtos[100].cabecalhos.insert(QString(), CabecalhoFicha{{}, {}, u"FORMA 12"_s});
    f.l.pedidos.insert(chavePedido(300, 20), PedidoTalao{u"DO PEDIDO"_s, QDate(2026, 5, 4)});
    f.l.itens.insert(chaveItem(300, 20, 1), ItemTalao{u"DO ITEM"_s, {}, {}, {}, {}, {}, {}, {}, {}, 0, 1});
    f.l.clientes.insert(20, u"CALCADOS"_s);
    const QList<FichaProducao> dv = MontaFichaProducao(f.l, 1, ModeloFicha::DVMorvenk);
    QCOMPARE(dv[0].textos.value(u"Sola"_s), u"BORRACHA"_s);
    QCOMPARE(dv[0].textos.value(u"Forma"_s), u"NAPA"_s);
    QCOMPARE(dv[0].textos.value(u"Laco"_s), u"FITA"_s);
    QCOMPARE(dv[0].observacao, u"DO ITEM"_s);
    QCOMPARE(dv[0].numPdcp, 300);
    QCOMPARE(dv[0].entrega, QDate(2026, 5, 4));
    QCOMPARE(dv[0].cliente, u"CALCADOS"_s);
    // the order not found leaves its fields empty, not the talão's before
    QVERIFY(!dv[1].temPedido);
    QCOMPARE(dv[1].entrega, QDate());
    QCOMPARE(dv[1].observacao, QString());
    const QList<FichaProducao> br = MontaFichaProducao(f.l, 1, ModeloFicha::Brinor);
    QCOMPARE(br[0].textos.value(u"Forma"_s), u"FORMA 12"_s);   // the sheet header's form, not "Capa Salto"
    QCOMPARE(br[0].observacao, u"DO PEDIDO"_s);
    QCOMPARE(br[1].textos.value(u"Forma"_s), QString());        // a product without sheet lines
}

void TstImpressoes::fichaProducaoLayout()
{
    QTemporaryDir dir;
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::green);
    img.save(dir.filePath(u"REF-100.jpg"_s), "JPG");
    Leitura f;
    f.talao(10, {{u"34"_s, 6}, {u"41"_s, 2}}).talao(11, {{u"35"_s, 3}}, 200);
    f.linha(u"CAPA SALTO"_s, u"NAPA"_s);
    const QList<FichaProducao> fs = MontaFichaProducao(f.l, 2, ModeloFicha::DVMorvenk);
    const report::Document d = RelatorioFichaProducao(fs, ModeloFicha::DVMorvenk, dir.path())->prepare();
    QCOMPARE(d.format.paper, report::Paper::A4);
    QCOMPARE(d.pageCount(), 2);   // two a page
    QCOMPARE(textos(d, u"dbTalao"_s), lista("10 11 10 11"));
    QCOMPARE(textos(d, u"lbFirma"_s).first(), u"DVMORVENK LTDA."_s);
    QCOMPARE(textos(d, u"lbForma"_s).first(), u"Capa Salto: "_s);
    QCOMPARE(textos(d, u"dbForma"_s), lista("NAPA NAPA"));
    QCOMPARE(textos(d, u"dbQ34"_s), lista("6 6"));
    QCOMPARE(textos(d, u"dbQTot"_s), lista("8 3 8 3"));
    QCOMPARE(textos(d, u"lbQ33"_s).first(), u"33"_s);
    QCOMPARE(d.pages[0].byElement(u"imgFoto"_s).size(), 1);   // REF-100.jpg, none for REF-200
    const report::Document b = RelatorioFichaProducao(fs, ModeloFicha::Brinor, dir.path())->prepare();
    QCOMPARE(textos(b, u"lbFirma"_s).first(), u"BRINOR CALÇADOS LTDA."_s);
    QCOMPARE(textos(b, u"lbForma"_s).first(), u"Forma: "_s);
    pcptest::documenta(d, u"talao-209"_s);
}

void TstImpressoes::fichaProducaoLeBanco()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    criaTabelas(*db);
    aplica(*db, 1, u"FORRO"_s);
    produto(*db, 100, u"REF-100"_s, u"SAPATO"_s);
    produto(*db, 501, u"C1"_s, u"PELICA"_s);
    ficha(*db, 100, u"B"_s, 1, 501, 1);
    db->exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA, FORMA) VALUES (1, 100, 'B', 'F-77')"_s);
    db->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 20, 'CALCADOS LTDA')"_s);
    db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, OBSER1, DT_INIENT) VALUES (1, '0', 300, 20, 'URGENTE', ?)"_s,
             {QDate(2026, 6, 1)});
    lote(*db, 7, 1, u"35"_s, 8);
    lote(*db, 7, 1, u"AB"_s, 2);
    OQueLer ler;
    ler.pedidos = ler.clientes = ler.cabecalhos = true;
    const QList<FichaProducao> f = MontaFichaProducao(LeTaloes(*db, 1, 7, 0, 999999, ler), 2, ModeloFicha::Brinor);
    QCOMPARE(f.size(), 2);
    QCOMPARE(f[0].textos.value(u"Forro"_s), u"PELICA"_s);
    QCOMPARE(f[0].textos.value(u"Forma"_s), u"F-77"_s);
    QCOMPARE(f[0].observacao, u"URGENTE"_s);
    QCOMPARE(f[0].entrega, QDate(2026, 6, 1));
    QCOMPARE(f[0].cliente, u"CALCADOS LTDA"_s);
    QCOMPARE(f[0].total, 10.0);
    QCOMPARE(f[1].via, 2);
}

// Brinor's talões carry the customer's purchase-order number where the order has one: the sheet
// shows that order's date and note, not those of an older order whose own number it is. A talão
// whose order is not found prints no order, no date and no note.
void TstImpressoes::fichaProducaoPedido_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("modelo");
    QTest::addColumn<QStringList>("fichas");   // per talão: "Pedido|Entrega|Obs" (Obs on Brinor only)
    for (const QString& engine : pcptest::engines()) {
        QTest::newRow(qPrintable(engine + u": Brinor"_s))
            << engine << int(ModeloFicha::Brinor)
            << QStringList{u"555|10/04/2026|DO CLIENTE"_s, u"301|05/05/2026|SEM OC"_s, u"||"_s};
        // DVMorvenk's generator writes the order's own number: the header is that order
        QTest::newRow(qPrintable(engine + u": DVMorvenk"_s))
            << engine << int(ModeloFicha::DVMorvenk) << QStringList{u"555|30/09/2026|"_s, u"301|05/05/2026|"_s, u"||"_s};
    }
}

void TstImpressoes::fichaProducaoPedido()
{
    QFETCH(QString, engine);
    QFETCH(int, modelo);
    QFETCH(QStringList, fichas);
    TestDb db(engine);
    criaTabelas(*db);
    produto(*db, 100, u"REF-100"_s, u"SAPATO"_s);
    auto pedido = [&](int num, const QString& occ, const QString& obs, QDate entrega) {
        db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, ORDCOMPCLI, OBSER1, DT_INIENT) VALUES (1, '0', ?, 20, ?, ?, ?)"_s,
                 {num, occ, obs, entrega});
    };
    pedido(555, QString(), u"PEDIDO ANTIGO"_s, QDate(2026, 9, 30));   // the older order of that own number
    pedido(300, u"555"_s, u"DO CLIENTE"_s, QDate(2026, 4, 10));
    pedido(301, QString(), u"SEM OC"_s, QDate(2026, 5, 5));
    lote(*db, 7, 1, u"35"_s, 2, 100, 555);
    lote(*db, 7, 2, u"35"_s, 2, 100, 301);
    lote(*db, 7, 3, u"35"_s, 2, 100, 777);   // no such order
    const ModeloFicha m = ModeloFicha(modelo);
    const QList<FichaProducao> f = MontaFichaProducao(LeTaloes(*db, 1, 7, 0, 999999, LeituraFichaProducao(m)), 1, m);
    QStringList obtido;
    for (const FichaProducao& x : f)
        obtido << (x.temPedido ? QString::number(x.numPdcp) : QString()) + u"|"_s + x.entrega.toString(u"dd/MM/yyyy"_s) + u"|"_s +
                      (m == ModeloFicha::Brinor ? x.observacao : QString());
    QCOMPARE(obtido, fichas);
    const report::Document d = RelatorioFichaProducao(f, m, QString())->prepare();
    QCOMPARE(textos(d, u"dbPedido"_s), (QStringList{fichas[0].section(u'|', 0, 0), fichas[1].section(u'|', 0, 0)}));   // none without its order
}

// ---- 196 ----------------------------------------------------------------------------------------

void TstImpressoes::lumitreadsSetores_data()
{
    QTest::addColumn<int>("setor");
    QTest::addColumn<QStringList>("copias");   // "talão:sector:name"
    QTest::newRow("every rail of the branch") << 0 << QStringList{u"1:1:CORTE"_s, u"1:5:PESPONTO"_s, u"1:7:MONTAGEM"_s, u"1:120:ATELIER"_s,
                                                                  u"2:1:CORTE"_s, u"2:5:PESPONTO"_s, u"2:7:MONTAGEM"_s, u"2:120:ATELIER"_s};
    QTest::newRow("one sector") << 5 << QStringList{u"1:5:PESPONTO"_s, u"2:5:PESPONTO"_s};
    QTest::newRow("a rail of 100 and above") << 120 << QStringList{u"1:120:ATELIER"_s, u"2:120:ATELIER"_s};
    QTest::newRow("a code that is no rail of the branch: no name") << 9 << QStringList{u"1:9:"_s, u"2:9:"_s};
}

void TstImpressoes::lumitreadsSetores()
{
    QFETCH(int, setor);
    QFETCH(QStringList, copias);
    Leitura f;
    f.talao(1, {{u"35"_s, 2}}).talao(2, {{u"36"_s, 3}});
    f.l.trilhos = {{1, {1, u"CORTE"_s, false}}, {5, {5, u"PESPONTO"_s, false}}, {7, {7, u"MONTAGEM"_s, false}}, {120, {120, u"ATELIER"_s, true}}};
    QStringList obtido;
    for (const CopiaSetor& c : MontaTalaoLumitreads(f.l, setor)) obtido << u"%1:%2:%3"_s.arg(c.numTalao).arg(c.setor).arg(c.nomeSetor);
    QCOMPARE(obtido, copias);
}

void TstImpressoes::lumitreadsTalao()
{
    Leitura f;
    f.talao(1, {{u"33"_s, 1}, {u"40"_s, 2}, {u"41"_s, 4}, {u"32"_s, 8}, {u"33,5"_s, 16}}).talao(2, {{u"35"_s, 1}}, 200);
    f.l.linhas.last().numItem = 2;   // an item that is not found
    f.linha(u"CABEDAL"_s, u"COURO"_s, u"PRETO"_s).linha(u"cabedal"_s, u"NAPA"_s, u"BRANCO"_s);
    f.linha(u"SOLA"_s, u"X"_s, u"BEGE"_s).linha(u"SOLA"_s, u"Y"_s, u"MEL"_s);
    f.linha(u"CADARCO"_s, u"ALGODAO"_s, u"AZUL"_s).linha(u"SALTO"_s, u"SALTO ALTO"_s);
    f.l.produtos[100].linhas.last().referencia = u"S-10"_s;
    f.l.itens.insert(chaveItem(300, 20, 1), ItemTalao{{}, {}, {}, {}, {}, {}, {}, {}, QDate(2026, 7, 1), 0, 1});
    const QList<CopiaSetor> c = MontaTalaoLumitreads(f.l, 3);
    QCOMPARE(c[0].materiais.material, u"COURO / NAPA "_s);
    QCOMPARE(c[0].materiais.cor, u"BRANCO"_s);
    QCOMPARE(c[0].materiais.sola, u"SOLA MEL"_s);
    QCOMPARE(c[0].materiais.cadarco, u"CADARÇO ALGODAO COR AZUL"_s);
    QCOMPARE(c[0].materiais.salto, u"SALTO S-10"_s);
    QCOMPARE(c[0].q, (std::array<double, 8>{1, 0, 0, 0, 0, 0, 0, 2}));
    QCOMPARE(c[0].total(), 3);   // 41, 32 and "33,5" in no column and not in the total
    QCOMPARE(c[0].pedido, std::optional<int>(300));
    QCOMPARE(c[0].entrega, QDate(2026, 7, 1));
    QCOMPARE(c[1].pedido, std::optional<int>());   // not the talão's before
    QCOMPARE(c[1].entrega, QDate());
    const report::Document d = RelatorioTalaoLumitreads(c, {})->prepare();
    QCOMPARE(textos(d, u"dbTalao"_s), lista("1 2"));
    QCOMPARE(textos(d, u"dbQTotal"_s), lista("3 1"));
    QCOMPARE(textos(d, u"dbPedido"_s), QStringList{u"300"_s});
    QCOMPARE(textos(d, u"dbSola"_s).first(), u"SOLA MEL"_s);
    QCOMPARE(textos(d, u"lb33"_s).first(), u"33"_s);
    pcptest::documenta(d, u"talao-196"_s);
}

void TstImpressoes::lumitreadsListaSetores()
{
    const QList<std::pair<QString, int>> l = ListaSetores({{5, u"CORTE"_s, false}, {120, u"ATELIER"_s, true}});
    QCOMPARE(l, (QList<std::pair<QString, int>>{{u"00-TODOS"_s, 0}, {u"05-CORTE"_s, 5}, {u"120-ATELIER"_s, 120}}));
}

// "TODOS": the current branch's rails, with their names; another branch's rail gets no copy.
void TstImpressoes::lumitreadsLeBanco()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    criaTabelas(*db);
    produto(*db, 100, u"REF-100"_s, u"SAPATO"_s);
    trilho(*db, 1, 4, u"CORTE"_s);
    trilho(*db, 1, 130, u"ATELIER"_s, true);
    trilho(*db, 2, 5, u"OUTRA FILIAL"_s);
    db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Item, DT_ENTITEM) VALUES (1, '0', 300, 20, 1, ?)"_s, {QDate(2026, 8, 3)});
    lote(*db, 7, 1, u"35"_s, 8);
    OQueLer ler;
    ler.itens = ler.trilhos = true;
    const QList<CopiaSetor> c = MontaTalaoLumitreads(LeTaloes(*db, 1, 7, 0, 999999, ler), 0);
    QCOMPARE(c.size(), 2);
    QCOMPARE(c[0].nomeSetor, u"CORTE"_s);
    QCOMPARE(c[1].setor, 130);
    QCOMPARE(c[1].nomeSetor, u"ATELIER"_s);
    QCOMPARE(c[0].entrega, QDate(2026, 8, 3));
    QCOMPARE(LeTrilhos(*db, 1).size(), 2);
}

// ---- 185 ----------------------------------------------------------------------------------------

void TstImpressoes::soladosBarras_data()
{
    QTest::addColumn<int>("programa");
    QTest::addColumn<int>("talao");
    QTest::addColumn<int>("produto");
    QTest::addColumn<QString>("barras");
    QTest::newRow("12, 345, 6789") << 12 << 345 << 6789 << u"000000012000345006789001"_s;
    QTest::newRow("widest") << 999999999 << 999999 << 999999 << u"999999999999999999999001"_s;
    QTest::newRow("talão of seven digits: refused") << 1 << 1000000 << 1 << QString();
    QTest::newRow("product of seven digits: refused") << 1 << 1 << 1234567 << QString();
    QTest::newRow("negative: refused") << -1 << 1 << 1 << QString();
}

void TstImpressoes::soladosBarras()
{
    QFETCH(int, programa);
    QFETCH(int, talao);
    QFETCH(int, produto);
    QFETCH(QString, barras);
    QCOMPARE(BarrasSolado(programa, talao, produto), barras);
    Leitura f;
    f.talao(talao, {{u"35"_s, 1}}, produto, programa);
    const TalaoSolados t = MontaTalaoSolados(f.l);
    if (barras.isEmpty()) QVERIFY2(t.erro.contains(u"talão %1 "_s.arg(talao)), qPrintable(t.erro));
    else QVERIFY(t.erro.isEmpty());
}

// Two coupons a row; an odd count leaves the right one with its captions and no data.
void TstImpressoes::soladosCupons()
{
    Leitura f;
    f.talao(345, {{u"35"_s, 12}, {u"36"_s, 0}}, 6789, 12).talao(346, {{u"37"_s, 0}}, 6789, 12);
    f.l.linhas[1].pares = 12.5;
    f.l.linhas[0].impresso = true;
    ProdutoTalao& p = f.l.produtos[6789];
    p.unidade = u"PR"_s;
    p.lista6.insert(u"35"_s, 0.125);
    f.linha(u"MASSA"_s, u"PU EXPANDIDO"_s, u"PU 40"_s, 6789).linha(u"Pintura"_s, u"PRETO FOSCO"_s, {}, 6789);
    f.l.pedidos.insert(chavePedido(300, 20), PedidoTalao{{}, {}, u"OC-77"_s, u"JOAO"_s});
    f.l.itens.insert(chaveItem(300, 20, 1), ItemTalao{u"SEM REBARBA"_s, {}, {}, {}, {}, {}, {}, QDate(2026, 9, 30), {}, 0, 1});
    f.l.fantasias.insert(20, u"CALCADOS"_s);
    const TalaoSolados t = MontaTalaoSolados(f.l);
    QVERIFY(t.jaImpresso);
    QCOMPARE(t.cupons.size(), 2);
    QVERIFY(!t.cupons[1].second);
    const CupomSolado& c = t.cupons[0].first;
    QCOMPARE(c.materialA, u"PU 40"_s + QString(23, u' ') + u"PR"_s);   // the paste in 27, a blank, the unit
    QCOMPARE(c.textoPares(), u"12 PR"_s);
    QCOMPARE(t.cupons[0].second->textoPares(), u"12,50 PR"_s);
    QCOMPARE(c.materialB, u"PU EXPANDIDO"_s);
    QCOMPARE(c.cor, u"PRETO FOSCO"_s);
    QCOMPARE(c.oc, u"OC-77"_s);
    QCOMPARE(c.repres, u"JOAO"_s);
    QCOMPARE(c.remessa, u"345"_s);
    QCOMPARE(c.peso, 1.5);
    QCOMPARE(t.cupons[0].second->peso, 0.0);   // no size row of 36
    QCOMPARE(c.barras, u"000000012000345006789001"_s);
    const report::Document d = RelatorioCuponsSolados(t, {{}, u"12"_s})->prepare();
    QCOMPARE(d.format.paper, report::Paper::Letter);
    QCOMPARE(d.pageCount(), 1);
    QCOMPARE(textos(d, u"dbTextoTam1"_s), (QStringList{u"Nº35"_s, u"Nº37"_s}));
    QCOMPARE(textos(d, u"dbTextoTam2"_s), QStringList{u"Nº36"_s});
    QCOMPARE(textos(d, u"lbTal2"_s), QStringList(2, u"Tal:"_s));   // the empty coupon keeps its captions
    QCOMPARE(textos(d, u"dbBarras1"_s).first(), u"000000012000345006789001"_s);
    QCOMPARE(textos(d, u"dbEntrega1"_s).first(), u"30/09/26"_s);
    QCOMPARE(textos(d, u"dbPeso1"_s).first(), u"1,500"_s);
    QCOMPARE(textos(d, u"dbTextoOC1"_s).first(), u"OC:OC-77"_s);
    const auto barras = d.pages[0].byElement(u"bcBarras1"_s);
    QCOMPARE(barras.size(), 2);
    QVERIFY(!barras[0]->barcode->invalid());
    QVERIFY(d.pages[0].byElement(u"bcBarras2"_s).last()->barcode->invalid());   // empty: an empty box
    pcptest::documenta(d, u"talao-185"_s);
    pcptest::documenta(RelatorioEmbalamento(t, {{}, u"12"_s})->prepare(), u"talao-185-embalamento"_s);
}

// A coupon of a row without size prints no size, pairs, purchase order nor delivery date.
void TstImpressoes::soladosCupomSemTamanho()
{
    Leitura f;
    f.talao(347, {{QString(), 2}, {u"35"_s, 1}}, 6789, 12);
    f.l.pedidos.insert(chavePedido(300, 20), PedidoTalao{{}, {}, u"OC-77"_s, {}});
    f.l.itens.insert(chaveItem(300, 20, 1), ItemTalao{{}, {}, {}, {}, {}, {}, {}, QDate(2026, 8, 3), {}, 0, 1});
    const report::Document d = RelatorioCuponsSolados(MontaTalaoSolados(f.l), {{}, u"12"_s})->prepare();
    QCOMPARE(textos(d, u"dbEntrega2"_s).join(QString()), u"03/08/26"_s);
    for (const char* n : {"dbEntrega1", "dbTextoTam1", "dbTextoPares1", "dbTextoOC1"})
        QCOMPARE(textos(d, QString::fromLatin1(n)).join(QString()), QString());
}

void TstImpressoes::soladosLista_data()
{
    QTest::addColumn<QStringList>("linhas");   // "talão:pedido:sequência:num_item:size=pairs"
    QTest::addColumn<QStringList>("lista");    // "size qty counters|total"
    QTest::newRow("three talões of one item and size") << QStringList{u"1:300:1:1:36=12"_s, u"2:300:1:1:36=12"_s, u"3:300:1:1:36=6.5"_s}
                                                       << QStringList{u"36 30 1  2  3  |40"_s};
    QTest::newRow("sizes 36, 37, 36") << QStringList{u"1:300:1:1:36=2"_s, u"2:300:1:2:37=3"_s, u"3:300:1:1:36=4"_s}
                                      << QStringList{u"36 2 1  |40"_s, u"37 3 1  |"_s, u"36 4 1  |"_s};
    QTest::newRow("two orders of one item number: two rows") << QStringList{u"1:300:1:1:36=2"_s, u"2:301:1:1:36=3"_s}
                                                             << QStringList{u"36 2 1  |40"_s, u"36 3 1  |7"_s};
    QTest::newRow("a second item line") << QStringList{u"1:300:1:1:36=2"_s, u"2:300:2:3:36=3"_s}
                                        << QStringList{u"36 2 1  |40"_s, u"36 3 1  |0"_s};
}

void TstImpressoes::soladosLista()
{
    QFETCH(QStringList, linhas);
    QFETCH(QStringList, lista);
    Leitura f;
    for (const QString& x : linhas) {
        const QStringList p = x.split(u':');
        const QString tam = p[4].section(u'=', 0, 0);
        const double q = p[4].section(u'=', 1).toDouble();
        f.talao(p[0].toInt(), {{tam, q}});
        LinhaLote& l = f.l.linhas.last();
        l.pedido = p[1].toInt();
        l.sequencia = p[2].toInt();
        l.numItem = p[3].toInt();
    }
    f.l.paresDoItem.insert(chaveItem(300, 20, 1), 40);
    f.l.paresDoItem.insert(chaveItem(301, 20, 1), 7);
    QStringList obtido;
    for (const LinhaEmbalamento& e : MontaTalaoSolados(f.l).lista)
        obtido << e.tamanho + u' ' + QString::number(e.quantTam.toDouble()) + u' ' + e.observacao + u'|'
                      + (e.quantidade ? QString::number(e.quantidade->toDouble()) : QString());
    QCOMPARE(obtido, lista);
}

// The coupon sheet as a PDF: zbarimg reads the talão's 24 digits.
void TstImpressoes::soladosBarrasLidas()
{
    if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty() || QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty())
        QSKIP("pdftoppm or zbarimg not installed");
    Leitura f;
    f.talao(345, {{u"35"_s, 12}}, 6789, 12).talao(346, {{u"36"_s, 6}}, 6789, 12);
    const report::Document d = RelatorioCuponsSolados(MontaTalaoSolados(f.l), {{}, u"12"_s})->prepare();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"cupons.pdf"_s);
    QVERIFY(report::writePdf(d, pdf));
    QProcess ppm;
    ppm.start(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-png"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-singlefile"_s, pdf, dir.filePath(u"p"_s)});
    QVERIFY(ppm.waitForFinished(60000) && ppm.exitCode() == 0);
    QProcess zbar;
    zbar.start(u"zbarimg"_s, {u"-q"_s, dir.filePath(u"p.png"_s)});
    QVERIFY(zbar.waitForFinished(60000));
    const QStringList lidos = QString::fromUtf8(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lidos.contains(u"I2/5:000000012000345006789001"_s), qPrintable(lidos.join(u", "_s)));
    QVERIFY2(lidos.contains(u"I2/5:000000012000346006789001"_s), qPrintable(lidos.join(u", "_s)));
}

// Two orders whose items share a number: each prints under its own header with its own total.
void TstImpressoes::soladosEmbalamentoPorPedido()
{
    Leitura f;
    f.talao(1, {{u"36"_s, 2}}).talao(2, {{u"36"_s, 3}});
    f.l.linhas[1].pedido = 301;
    f.l.paresDoItem.insert(chaveItem(300, 20, 1), 40);
    f.l.paresDoItem.insert(chaveItem(301, 20, 1), 7);
    const report::Document d = RelatorioEmbalamento(MontaTalaoSolados(f.l), {{}, u"7"_s})->prepare();
    QCOMPARE(textos(d, u"dbItem"_s), (QStringList{u"1"_s, u"1"_s}));
    QCOMPARE(textos(d, u"dbTotPares"_s), (QStringList{u"40"_s, u"7"_s}));
    // each header stands over its own order's row
    const auto cab = d.pages[0].byElement(u"dbTotPares"_s);
    const auto linhas = d.pages[0].byElement(u"dbQuantTam1"_s);
    QCOMPARE(linhas.size(), 2);
    QVERIFY(cab[0]->rect.top() < linhas[0]->rect.top() && linhas[0]->rect.top() < cab[1]->rect.top());
    QVERIFY(cab[1]->rect.top() < linhas[1]->rect.top());
}

// The paste name with its unit is cut at its box and never runs into "Cor:".
void TstImpressoes::soladosCupomCortaMassa()
{
    Leitura f;
    f.talao(1, {{u"35"_s, 12}}, 100).talao(2, {{u"36"_s, 12}}, 100);
    f.l.produtos[100].unidade = u"PR"_s;
    f.linha(u"MASSA"_s, u"PU"_s, u"POLIURETANO EXPANDIDO PRETO"_s);
    const report::Document d = RelatorioCuponsSolados(MontaTalaoSolados(f.l), {{}, u"7"_s})->prepare();
    for (const QString& lado : {u"1"_s, u"2"_s}) {
        const report::DisplayItem* massa = d.pages[0].first(u"dbMaterialA"_s + lado);
        const report::DisplayItem* cor = d.pages[0].first(u"lbCor"_s + lado);
        QVERIFY(massa && cor);
        // the text is wider than its box, which ends before "Cor:"
        QVERIFY(report::TextMeasure::width(massa->font, massa->text) > massa->clip.width());
        QCOMPARE(massa->clip.left(), massa->rect.left());
        QCOMPARE(massa->clip.width(), massa->rect.width());
        QVERIFY(massa->clip.right() <= cor->rect.left());
    }
}

void TstImpressoes::soladosLeBanco()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    criaTabelas(*db);
    aplica(*db, 1, u"MASSA"_s);
    produto(*db, 100, u"S-1"_s, u"SOLA"_s);
    produto(*db, 501, u"C1"_s, u"PU"_s, u"PU 40"_s);
    ficha(*db, 100, u""_s, 1, 501, 1);
    db->exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO, LISTA6) VALUES (1, 100, '35', 0.2)"_s);
    db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, ORDCOMPCLI) VALUES (1, '0', 300, 20, 'OC-1')"_s);
    for (auto [item, q] : {std::pair{1, 10}, {2, 14}})
        db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Sequencia, QUANTIDADE) VALUES (1, '0', 300, 20, ?, 1, ?)"_s,
                 {item, q});
    lote(*db, 7, 1, u"35"_s, 10);
    lote(*db, 7, 2, u"36"_s, 14, 100, 300, 20, 2);
    db->exec(u"UPDATE LOTE2PCP SET Impresso = ? WHERE Num_Talao = 2"_s, {true});
    OQueLer ler;
    ler.pedidos = ler.representantes = ler.itens = ler.todasAsLinhas = ler.clientes = ler.tamanhos = ler.paresDosItens = true;
    const TalaoSolados t = MontaTalaoSolados(LeTaloes(*db, 1, 7, 0, 999999, ler));
    QVERIFY(t.jaImpresso);
    QCOMPARE(t.cupons.size(), 1);
    QCOMPARE(t.cupons[0].first.peso, 2.0);
    QCOMPARE(t.cupons[0].first.oc, u"OC-1"_s);
    QCOMPARE(t.cupons[0].first.materialB, u"PU"_s);
    QCOMPARE(t.lista.size(), 2);
    QCOMPARE(t.lista[0].quantidade, std::optional<Currency>(Currency::fromInt(24)));
    MarcaTaloesImpressos(*db, t.lidos);
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM LOTE2PCP WHERE Impresso = ?"_s, {true}).toInt(), 2);
}

// ---- 198 and 307 --------------------------------------------------------------------------------

void TstImpressoes::veskCorte_data()
{
    QTest::addColumn<double>("pares");
    QTest::addColumn<int>("maximo");
    QTest::addColumn<QString>("taloes");
    QTest::newRow("25 by 10") << 25.0 << 10 << u"10 10 5"_s;
    QTest::newRow("30 by 10") << 30.0 << 10 << u"10 10 10"_s;
    QTest::newRow("12.5 whole") << 12.5 << 999999 << u"12.5"_s;
    QTest::newRow("25.5 by 10: fraction dropped") << 25.5 << 10 << u"10 10 5"_s;
    QTest::newRow("10 by 10: one talão") << 10.0 << 10 << u"10"_s;
}

void TstImpressoes::veskCorte()
{
    QFETCH(double, pares);
    QFETCH(int, maximo);
    QFETCH(QString, taloes);
    QStringList t;
    for (double c : CortaTaloes(pares, maximo)) t << QString::number(c);
    QCOMPARE(t.join(u' '), taloes);
}

// Via and talão apart: 12 talões of two vias are 24 copies, each knowing both.
void TstImpressoes::veskVias()
{
    LeituraItens l;
    l.itens << ItemCorte{u"0"_s, 300, 20, 1, 100, 3, 120, QDate(2026, 2, 1), u"COM BRILHO"_s}
            << ItemCorte{u"0"_s, 300, 20, 2, 900, 3, 5, {}, {}};
    ProdutoTalao p(u"VESK123.A"_s, u"BRINCO"_s);
    p.linhas << LinhaFicha({}, 1, 501, 0, 0.5, {}, u"PEDRA"_s) << LinhaFicha({}, 2, 502, 0, 1, {}, u"MONTAGEM"_s);
    p.linhas[1].nivel1 = u"90"_s;   // an operation: left off the list
    l.produtos.insert(100, p);
    ProdutoTalao op(u"OP"_s, u"OPERACAO"_s);
    op.nivel1 = u"90"_s;            // an item of group 90: no copies
    l.produtos.insert(900, op);
    const TalaoVesk t = MontaTalaoVesk(l, 2, 10);
    QCOMPARE(t.copias.size(), 24);
    QStringList vias;
    for (const CopiaVesk& c : t.copias.mid(0, 4)) vias << u"%1/%2"_s.arg(c.talao).arg(c.via);
    QCOMPARE(vias, lista("1/1 1/2 2/1 2/2"));
    QCOMPARE(t.copias[22].talao, 12);
    QCOMPARE(t.copias[22].tituloVia(), u"Via: PEDRAS"_s);
    QCOMPARE(t.copias[23].tituloVia(), u"Via: PRODUÇÃO"_s);
    QCOMPARE(t.copias[0].referenciaCurta(), u"123.A"_s);
    QCOMPARE(t.copias[0].foto(), u"VESK123"_s);
    QCOMPARE(t.copias[0].linhas.size(), 1);
    QCOMPARE(t.copias[0].linhas[0].consumoTotal(), 5.0);
    QCOMPARE(t.pedidos, (QList<std::pair<int, int>>{{300, 20}}));
    QVERIFY(MontaTalaoVesk(l, 3, 10).copias[2].tituloVia() == u"Via: PRODUÇÃO"_s);   // a third via
    QCOMPARE(SufixoPedidoVesk(198, u"VESK JOIAS"_s), u"/B"_s);
    QCOMPARE(SufixoPedidoVesk(198, u"Vesk"_s), u"/F"_s);
    QCOMPARE(SufixoPedidoVesk(307, u"VESK"_s), QString());
    const report::Document d = RelatorioTalaoVesk(MontaTalaoVesk(l, 2, 100), {u"/B"_s, QDate(2026, 12, 16), {}})->prepare();
    QCOMPARE(textos(d, u"dbVia"_s), (QStringList{u"Via: PEDRAS"_s, u"Via: PRODUÇÃO"_s, u"Via: PEDRAS"_s, u"Via: PRODUÇÃO"_s}));
    QCOMPARE(textos(d, u"dbPedido"_s).first(), u"300/B"_s);
    QCOMPARE(textos(d, u"dbRefCurta"_s).first(), u"123.A"_s);
    QCOMPARE(textos(d, u"lbHoje"_s).first(), u"16/12/2026"_s);
    QCOMPARE(textos(d, u"dbConsumoTotal"_s).first(), u"50,0000"_s);
    QCOMPARE(textos(d, u"dbObsItem"_s).first(), u"COM BRILHO"_s);
    // the component titles stand apart, each whole inside its box
    double fimAnterior = 0;
    for (int i = 1; i <= 8; ++i) {
        const report::DisplayItem* t = d.pages[0].first(u"lbCol"_s + QString::number(i));
        QVERIFY(t);
        QVERIFY2(t->rect.left() >= fimAnterior, qPrintable(t->text));
        QVERIFY2(report::TextMeasure::width(t->font, t->text) <= t->rect.width(), qPrintable(t->text));
        fimAnterior = t->rect.right();
    }
    pcptest::documenta(d, u"talao-198"_s);
}

// The list and the items are the current branch's, the items read by the whole order key.
void TstImpressoes::veskLeBanco()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    criaTabelas(*db);
    produto(*db, 100, u"REF"_s, u"BRINCO"_s);
    db->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 20, 'JOALHERIA')"_s);
    for (auto [fil, ped, cli, dia] : {std::tuple{1, 300, 20, 10}, {1, 301, 20, 1}, {2, 302, 20, 12}, {1, 300, 21, 11}})
        db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, DT_EMISSAO) VALUES (?, '0', ?, ?, ?)"_s, {fil, ped, cli, QDate(2026, 5, dia)});
    for (auto [fil, ped, cli, item] : {std::tuple{1, 300, 20, 1}, {1, 300, 20, 2}, {1, 300, 21, 1}, {2, 300, 20, 1}})
        db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, QUANTIDADE) VALUES (?, '0', ?, ?, ?, 100, 4)"_s,
                 {fil, ped, cli, item});
    const QList<PedidoVesk> p = LePedidosDesde(*db, 1, QDate(2026, 5, 5));
    QCOMPARE(p.size(), 2);
    QCOMPARE(p[0].cliente, 21);   // the latest first
    QCOMPARE(p[1].nomeCliente, u"JOALHERIA"_s);
    const LeituraItens l = LeItens(*db, 1, {300, 300, 0, 999, 20});
    QCOMPARE(l.itens.size(), 2);
    MarcaPedidosImprimiuTalao(*db, 1, {{300, 20}});
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM PDCPS WHERE ImprimiuTalao = ?"_s, {true}).toInt(), 1);
}

// ---- 204 ----------------------------------------------------------------------------------------

namespace {

void pedidoFerun(pcp::db::Database& db, int filial, int pedido, int item, int produto, double qtd, int os, bool impresso = false)
{
    if (db.scalar(u"SELECT COUNT(*) FROM PDCPS WHERE Filial = ? AND Num_PdCp = ?"_s, {filial, pedido}).toInt() == 0)
        db.exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Progr, DT_EMISSAO, Cod_Atelier, ORDCOMPCLI, ImprimiuTalao) "
                "VALUES (?, '0', ?, 20, 9, ?, 4, 'OC9', ?)"_s,
                {filial, pedido, QDate(2026, 1, pedido % 28 + 1), impresso});
    db.exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, QUANTIDADE, PRECO_UNIT, DESCR_PROD, DT_ENTITEM, "
            "NumOrdServ, COMPLFICHA) VALUES (?, '0', ?, 20, ?, ?, ?, 2.5, 'BOLSA', ?, ?, '')"_s,
            {filial, pedido, item, produto, qtd, QDate(2026, 3, item), os});
}

} // namespace

// Items of one upper material and die add up; another die is another row; only the branch's
// orders of the programme, the unmarked ones unless asked.
void TstImpressoes::ferunLeBanco()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    criaTabelas(*db);
    aplica(*db, 1, u"CABEDAL"_s);
    aplica(*db, 2, u"FORRO"_s);
    produto(*db, 100, u"B-1"_s, u"BOLSA"_s);
    produto(*db, 200, u"B-2"_s, u"BOLSA"_s);
    produto(*db, 501, u"C1"_s, u"COURO"_s);
    trilho(*db, 1, 4, u"ATELIER SUL"_s);
    db->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 20, 'LOJA')"_s);
    for (auto [os, ord, comp, apl] : {std::tuple{55, 1, 501, 1}, {55, 2, 501, 2}, {56, 1, 501, 1}, {57, 1, 501, 1}})
        db->exec(u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Componente, Aplicacao, Quantidade) VALUES (1, ?, ?, ?, ?, 1)"_s, {os, ord, comp, apl});
    db->exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, OBSERV, NumCortes) VALUES (1, 100, '', 1, 501, 'NAV01 X', 2)"_s);
    db->exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, OBSERV, NumCortes) VALUES (1, 200, '', 1, 501, 'NAV02', 3)"_s);
    pedidoFerun(*db, 1, 300, 1, 100, 10, 55);
    pedidoFerun(*db, 1, 300, 2, 100, 5, 56);
    pedidoFerun(*db, 1, 301, 1, 200, 4, 57, true);
    pedidoFerun(*db, 2, 302, 1, 100, 50, 55);   // another branch's order of the programme
    const auto c = LeControleFerun(*db, 1, 9, true);
    QVERIFY(c);
    QCOMPARE(c->pedidos, (QList<std::pair<int, int>>{{300, 20}, {301, 20}}));
    QCOMPARE(c->cliente, u"LOJA"_s);
    QCOMPARE(c->atelier, u"ATELIER SUL"_s);
    QCOMPARE(c->referencia, u"B-1"_s);
    QCOMPARE(c->dataEntrega, QDate(2026, 3, 1));
    QCOMPARE(c->itens.size(), 3);
    QCOMPARE(c->itens[0].descricao, u"BOLSA OC9"_s);
    QCOMPARE(c->itens[0].valor(), Currency::fromInt(25));
    QCOMPARE(c->materiais.size(), 2);
    QCOMPARE(c->materiais[0].navalha, u"NAV01"_s);
    QCOMPARE(c->materiais[0].quantidade, 15.0);   // two items, one die
    QCOMPARE(c->materiais[0].totalCortes(), 30.0);
    QCOMPARE(c->materiais[1].navalha, u"NAV02"_s);
    QCOMPARE(LeControleFerun(*db, 1, 9, false)->pedidos, (QList<std::pair<int, int>>{{300, 20}}));
    QVERIFY(!LeControleFerun(*db, 1, 8, true));
    const report::Document d = RelatorioControleFerun(*c, {u"RUA A, 10 - CIDADE/RS  Fone: 1"_s, {}})->prepare();
    QCOMPARE(d.pageCount(), 3);   // one via a page
    QCOMPARE(textos(d, u"lbTitulo"_s), (QStringList{u"CONTROLE DE COBRANÇA"_s, u"CONTROLE DE COBRANÇA"_s, u"CONTROLE DE ATELIER"_s}));
    QCOMPARE(d.pages[0].texts(u"dbValor"_s), (QStringList{u"R$ 25,00"_s, u"R$ 12,50"_s, u"R$ 10,00"_s}));
    QVERIFY(d.pages[2].texts(u"dbValor"_s).isEmpty());
    QVERIFY(d.pages[0].texts(u"dbNavalha"_s).isEmpty());
    QCOMPARE(d.pages[2].texts(u"dbNavalha"_s), lista("NAV01 NAV02"));
    QCOMPARE(d.pages[2].texts(u"dbTotalCortes"_s), lista("30 12"));
    QVERIFY(d.pages[0].texts(u"lbAtelier"_s).isEmpty());
    QCOMPARE(d.pages[1].texts(u"lbAtelier"_s), QStringList{u"Atelier : ATELIER SUL"_s});
    QCOMPARE(d.pages[1].texts(u"lbAssinatura"_s), QStringList{u"Assinatura:"_s});
    QVERIFY(d.pages[0].texts(u"lbAssinatura"_s).isEmpty());
    // the atelier via carries no shipping or signature box
    QCOMPARE(d.pages[0].texts(u"lbTransportador"_s), QStringList{u"Transportador :"_s});
    for (const char* n : {"lbAssinatura", "lbEmbarque", "lbTransportador"}) QVERIFY(d.pages[2].texts(QString::fromLatin1(n)).isEmpty());
    if (engine == u"sqlite"_s) pcptest::documenta(d, u"talao-204"_s);
}

// The atelier via lists the upper materials by material code, then die, whatever the order of
// the items and of their production-order lines.
void TstImpressoes::ferunMateriaisPorMaterialENavalha()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    criaTabelas(*db);
    aplica(*db, 1, u"CABEDAL"_s);
    produto(*db, 100, u"B-1"_s, u"BOLSA"_s);
    produto(*db, 110, u"B-2"_s, u"BOLSA"_s);
    produto(*db, 900, u"C9"_s, u"VERNIZ"_s);
    produto(*db, 200, u"C2"_s, u"COURO"_s);
    db->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 20, 'LOJA')"_s);
    for (auto [os, ord, comp] : {std::tuple{55, 1, 900}, {55, 2, 200}, {56, 1, 200}})
        db->exec(u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Componente, Aplicacao, Quantidade) VALUES (1, ?, ?, ?, 1, 1)"_s, {os, ord, comp});
    for (auto [prod, ord, comp, nav] : {std::tuple{100, 1, 900, u"ZZ"_s}, {100, 2, 200, u"AB"_s}, {110, 1, 200, u"AA"_s}})
        db->exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, OBSERV, NumCortes) VALUES (1, ?, '', ?, ?, ?, 1)"_s,
                 {prod, ord, comp, nav});
    pedidoFerun(*db, 1, 300, 1, 100, 10, 55);
    pedidoFerun(*db, 1, 300, 2, 110, 5, 56);
    const auto c = LeControleFerun(*db, 1, 9, true);
    QVERIFY(c);
    QStringList obtido;
    for (const MaterialFerun& m : c->materiais) obtido << QString::number(m.componente) + u':' + m.navalha;
    QCOMPARE(obtido, lista("200:AA 200:AB 900:ZZ"));
    const report::Document d = RelatorioControleFerun(*c, {QString(), {}})->prepare();
    QCOMPARE(d.pages[2].texts(u"dbNavalha"_s), lista("AA AB ZZ"));
}

QTEST_MAIN(TstImpressoes)
#include "tst_impressoes.moc"
