// The installation prints of the talão frame: their row builders on readings in memory, their
// layouts by display list, and their reads on both engines.
#include "TalaoFixture.h"
#include "platform/report/Report.h"
#include "support/TestDb.h"
#include "talao/RelTalaoPelquin.h"
#include "talao/RelTalaoTanquivelos.h"
#include "talao/RelTalaoYvosk.h"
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
QList<std::pair<QString, qint64>> tamanhos(const QStringList& s)
{
    QList<std::pair<QString, qint64>> t;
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
        ComponenteOS c(500 + ord, 1, Currency::fromDouble(p[1].toDouble()), p[0], p[2], {}, u"PR"_s, ord + 1, p[3]);
        ++ord;
        for (const QString& x : p[4].split(u',', Qt::SkipEmptyParts))
            c.consumoPorTamanho.insert(x.section(u'=', 0, 0), Currency::fromDouble(x.section(u'=', 1).toDouble()));
        comps.prepend(c);   // read in another order: the walk is in line order
    }
    f.l.ordens.insert(chaveItem(300, 20, 1), comps);
    const LinhaTalaoPelquin r = MontaTalaoPelquin(f.l).first();
    QCOMPARE(r.textos.value(slot), texto);
    QCOMPARE(r.consumos.contains(slot) ? r.consumos.value(slot).toString() : QString(), consumo);
}

// A talão whose order item is missing shows no materials and no note, never the talão's before.
void TstImpressoes::pelquinSemItem()
{
    Leitura f;
    f.talao(1, {{u"33"_s, 5}, {u"41"_s, 3}}).talao(2, {{u"40"_s, 2}});
    f.l.linhas.last().numItem = 9;
    f.l.itens.insert(chaveItem(300, 20, 1), ItemTalao{u"URGENTE"_s, {}, {}, {}, {}, {}, {}, {}, {}, 55, 1});
    f.l.ordens.insert(chaveItem(300, 20, 1), {ComponenteOS{1, 1, Currency::fromInt(1), u"FORRO"_s, u"PELE"_s, {}, {}, 1}});
    const QList<LinhaTalaoPelquin> t = MontaTalaoPelquin(f.l);
    QCOMPARE(t[0].obsPed, u"URGENTE"_s);
    QCOMPARE(t[0].textos.value(u"Forro"_s), u"PELE"_s);
    QCOMPARE(t[0].total, 8);   // 41 counts in the pairs, in no column
    QCOMPARE(t[0].q, (QVector<qint64>{5, 0, 0, 0, 0, 0, 0, 0}));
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
    f.l.ordens.insert(chaveItem(300, 20, 1), {ComponenteOS{1, 1, Currency::fromDouble(0.35), u"COR 1"_s, u"COURO"_s, {}, {}, 1}});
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
    QCOMPARE(t[0].consumos.value(u"Sola"_s), Currency::fromInt(3));
    QCOMPARE(t[0].consumos.value(u"Cor1"_s), Currency::fromInt(7));   // 8 x 0.5 + 4 x 0.75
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
    f.l.linhas[0].quantidade = Currency::fromDouble(1234.5);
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
    QCOMPARE(textos(d, u"lbTitulo"_s), QStringList(2, u"Ficha de Produção"_s));
    const auto titulos = d.pages[0].byElement(u"lbTitulo"_s);
    QCOMPARE(titulos[1]->rect.top() - titulos[0]->rect.top(), 136.3);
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
    QCOMPARE(fs[0].quantidade, Currency::fromDouble(12.25));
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
        ItemCorte i{u"0"_s, 100 + n, 20, 1, 1000 + n, 0, Currency::fromDouble(it.section(u':', 0, 0).toDouble()), QDate(2026, 4, n), {}};
        l.itens << i;
        ProdutoTalao p;
        p.referencia = u"REF"_s;
        p.nome1 = u"SAPATO "_s + QString::number(n);
        int ord = 0;
        for (const QString& q : it.section(u':', 1).split(u',', Qt::SkipEmptyParts)) {
            ++ord;
            LinhaFicha f({}, ord, 500 + ord, 0, Currency::fromDouble(q.toDouble()), {}, u"MAT"_s + QString::number(ord), {}, u"M2"_s);
            f.unidConsumo = u"CM"_s;
            f.numCortes = 2;
            f.unidPorCorte = Currency::fromDouble(1.5);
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
    QCOMPARE(t[0].linhas[0].consumoTotal(), Currency::fromInt(3));
}

QTEST_MAIN(TstImpressoes)
#include "tst_impressoes.moc"
