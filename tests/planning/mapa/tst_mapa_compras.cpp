#include "core/RunState.h"
#include "planning/telas/MapaCompras.h"
#include "planning/PlanningFixture.h"
#include "data/TabelasPlanejamento.h"
#include "platform/gui/MessageService.h"
#include "printing/PrintEngine.h"
#include "printing/ReportScreen.h"
#include "printing/TextCapture.h"
#include "support/TestDb.h"
#include <QLineEdit>

using namespace pcp;
using namespace pcp::planning;
using pcp::gui::MsgButton;

namespace {

// A programme 3 of branch 1: product 7 (reference R7, with supplier codes) on two rails, product 8
// whose reference is missing from RefOskel, and orders that must stay out.
void company(pcp::db::Database& db, pcptest::PlanningFixture& f)
{
    f.branch(1);
    db.ensureTable(pcp::data::PREVPROD());
    db.ensureTable(RefOskel());
    db.exec(QStringLiteral("INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, CORTEAVIAM) VALUES (5, 'ENFEITE', 'n'), (7, 'LINHA', 'S')"));
    f.product(1, 7, QStringLiteral("R7"), QStringLiteral("1/2"));
    f.product(1, 8, QStringLiteral("R8"), QStringLiteral("1"));
    db.exec(QStringLiteral("INSERT INTO RefOskel (Referencia, Sola, Palmilha, Tira) VALUES ('R7', 'A', 'P1', 'T1')"));
    const char* comp = "INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, NOME2) VALUES (1, ?, ?, ?)";
    db.exec(QString::fromLatin1(comp), {101, QStringLiteral("SOLA BORRACHA"), QStringLiteral("PRETO")});
    db.exec(QString::fromLatin1(comp), {102, QStringLiteral("PALMILHA"), QStringLiteral("BEGE")});
    db.exec(QString::fromLatin1(comp), {103, QStringLiteral("ENFEITE"), QStringLiteral("OURO")});
    db.exec(QString::fromLatin1(comp), {104, QStringLiteral("LINHA"), QStringLiteral("BRANCO")});
    db.exec(QString::fromLatin1(comp), {106, QStringLiteral("SOLA COURO"), QStringLiteral("CARAMELO")});
    db.exec(QString::fromLatin1(comp), {107, QStringLiteral("FIVELA"), QStringLiteral("DOURADO")});
    db.exec(QStringLiteral("INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, CONFIRMA) VALUES (9, 'CONFIRMADA', 'P')"));
    // the production orders the rebuild wrote for the orders' items
    auto l = [&](int os, int prod, int ord, int c, int apl) {
        db.exec(QStringLiteral("INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Cod_Reduz, Componente, Aplicacao) VALUES (1, ?, ?, ?, ?, ?)"),
                {os, ord, prod, c, apl});
    };
    for (int os : {110, 112, 113}) {
        db.exec(QStringLiteral("INSERT INTO OS (Filial, NumOrdServ, Item, Cod_Reduz) VALUES (1, ?, 1, 7)"), {os});
        l(os, 7, 1, 101, 1);
        l(os, 7, 2, 102, 3);
        l(os, 7, 3, 103, 5);      // cut trimming "n": left out
        l(os, 7, 4, 104, 7);      // no supplier code for this application
        l(os, 7, 5, 107, 9);      // a line the rebuild keeps ("P"): bought like the others
    }
    db.exec(QStringLiteral("INSERT INTO OS (Filial, NumOrdServ, Item, Cod_Reduz) VALUES (1, 111, 1, 8), (1, 114, 1, 7)"));
    l(111, 8, 1, 101, 1);
    l(114, 7, 1, 106, 1);         // made from another sheet of the product
    l(115, 7, 1, 101, 1);         // lines of a number without its header

    f.order(1, 10, 5, 1, 7, 3, QStringLiteral("34:10 35:12 36:8"));
    f.order(1, 11, 5, 1, 8, 3, QStringLiteral("34:5"));
    f.order(1, 12, 5, 1, 7, 4, QStringLiteral("34:50"));   // another programme
    f.order(1, 13, 5, 1, 7, 3, QStringLiteral("34:70"));   // no forecast
    f.order(1, 14, 6, 1, 7, 3, QStringLiteral("37:2"));
    f.order(1, 15, 6, 1, 7, 3, QStringLiteral("38:6"));   // no production order
    f.order(1, 16, 6, 1, 7, 3, QStringLiteral("39:1"));   // production order without its header
    db.exec(QStringLiteral("UPDATE PDCPI SET NumOrdServ = 100 + Num_Pdcp WHERE Num_Pdcp <> 15 AND Num_Pdcp <> 16"));
    db.exec(QStringLiteral("UPDATE PDCPI SET NumOrdServ = 115 WHERE Num_Pdcp = 16"));
    const char* prev = "INSERT INTO PREVPROD (Filial, Sistema, Cod_CliFor, Num_PdCp, Sequencia, Seq_Prev, Num_Lote, Cod_Trilho, Quantidade) "
                       "VALUES (?, '0', ?, ?, 1, ?, ?, ?, ?)";
    db.exec(QString::fromLatin1(prev), {1, 5, 10, 1, 3, 1, 20.0});   // two lots on rail 1
    db.exec(QString::fromLatin1(prev), {1, 5, 10, 2, 3, 1, 10.0});
    db.exec(QString::fromLatin1(prev), {1, 5, 10, 3, 3, 2, 30.0});   // and rail 2
    db.exec(QString::fromLatin1(prev), {1, 5, 11, 1, 3, 1, 5.0});
    db.exec(QString::fromLatin1(prev), {1, 5, 12, 1, 4, 1, 50.0});
    db.exec(QString::fromLatin1(prev), {1, 6, 14, 1, 3, 1, 2.0});
    db.exec(QString::fromLatin1(prev), {1, 6, 15, 1, 3, 1, 6.0});
    db.exec(QString::fromLatin1(prev), {1, 6, 16, 1, 3, 1, 1.0});
    db.exec(QString::fromLatin1(prev), {2, 5, 10, 1, 3, 1, 30.0});   // another branch
}

QString item(const ItemMapaCompras& i)
{
    return QStringLiteral("%1 %2 [%3] %4 %5:%6").arg(i.aplicacao).arg(i.componente).arg(i.referencia, i.cor, i.tamanho).arg(i.quantidade);
}

ItemMapaCompras it(int apl, int comp, const QString& ref, const QString& cor, const QString& tam, double q)
{
    return ItemMapaCompras{apl, comp, ref, cor, tam, q};
}

// The pages of the last job with their trailing blanks.
QList<QStringList> paginasBrutas(const CapturaRelatorio& cap) { return cap.trabalhos.isEmpty() ? QList<QStringList>{} : cap.trabalhos.last().paginas; }

int linhaQueComeca(const QStringList& page, const QString& inicio, int from = 0)
{
    for (int i = from; i < page.size(); ++i) if (page[i].startsWith(inicio)) return i;
    return -1;
}

} // namespace

class TstMapaCompras : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Run().cNomeFilial = QStringLiteral("FILIAL UM"); Run().cModulo = QStringLiteral("PCP"); }

    void calculo_data() { pcptest::engineRows(); }
    void calculo()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::PlanningFixture f(*db);
        company(*db, f);

        const MapaComprasDados d = CalculaMapaCompras(*db, 1, 3);
        QStringList got;
        for (const auto& i : d.itens) got << item(i);
        // Order 10 counts once although it has three forecasts; order 14 has its own production
        // order; orders 15 (no production order) and 16 (no header) need nothing.
        QCOMPARE(got, (QStringList{
            QStringLiteral("1 101 [] PRETO 34:5"),
            QStringLiteral("1 101 [A] PRETO 34:10"),
            QStringLiteral("1 101 [A] PRETO 35:12"),
            QStringLiteral("1 101 [A] PRETO 36:8"),
            QStringLiteral("1 106 [A] CARAMELO 37:2"),
            QStringLiteral("3 102 [P1] BEGE 34:10"),
            QStringLiteral("3 102 [P1] BEGE 35:12"),
            QStringLiteral("3 102 [P1] BEGE 36:8"),
            QStringLiteral("7 104 [] BRANCO 34:10"),
            QStringLiteral("7 104 [] BRANCO 35:12"),
            QStringLiteral("7 104 [] BRANCO 36:8"),
            QStringLiteral("9 107 [] DOURADO 34:10"),
            QStringLiteral("9 107 [] DOURADO 35:12"),
            QStringLiteral("9 107 [] DOURADO 36:8")}));
        QCOMPARE(d.totalGeral, 44.0);
        QCOMPARE(d.linhas, 5);
        QCOMPARE(d.avisos, QStringList{QStringLiteral("Referencia não cadastrada (RefOskel): Produto: 8 Pedido: 11")});
        QCOMPARE(d.nomes.value(101), QStringLiteral("SOLA BORRACHA"));
        // the work table holds what was read back, and a second run starts it empty
        QCOMPARE(pcptest::rows(*db, QStringLiteral("SELECT COUNT(*), SUM(Quantidade) FROM TMP033")), QStringList{QStringLiteral("14 127")});
        QVERIFY(CalculaMapaCompras(*db, 1, 9).itens.isEmpty());
        QCOMPARE(pcptest::rows(*db, QStringLiteral("SELECT COUNT(*) FROM TMP033")), QStringList{QStringLiteral("0")});
    }

    // The lines exploded from a sole's own sheet name the sole as the product whose reference
    // gives the supplier code; a line added in the editor names no product and gets no code.
    void linhasExplodidas_data() { pcptest::engineRows(); }
    void linhasExplodidas()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::PlanningFixture f(*db);
        f.branch(1);
        db->ensureTable(pcp::data::PREVPROD());
        db->ensureTable(RefOskel());
        f.product(1, 7, QStringLiteral("R7"), QStringLiteral("1"));
        db->exec(QStringLiteral("INSERT INTO APLICA (Cod_Aplica, DESC_APLIC) VALUES (7, 'MATERIAL')"));
        db->exec(QStringLiteral("INSERT INTO RefOskel (Referencia, Sola) VALUES ('R7', 'A')"));
        db->exec(QStringLiteral("INSERT INTO ESTPROMA (Filial, Cod_Reduz, REFERENCIA, NOME1, NOME2) VALUES (1, 50, 'S50', 'SOLA', 'PRETO'), "
                                "(1, 60, NULL, 'BORRACHA', 'NATURAL'), (1, 61, NULL, 'PIGMENTO', 'AZUL'), (1, 62, NULL, 'COLA', 'INCOLOR')"));
        db->exec(QStringLiteral("INSERT INTO OS (Filial, NumOrdServ, Item, Cod_Reduz) VALUES (1, 40, 1, 7)"));
        const char* line = "INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Cod_Reduz, Componente, Aplicacao) VALUES (1, 40, ?, ?, ?, ?)";
        auto l = [&](int ord, const QVariant& prod, int c, int apl) { db->exec(QString::fromLatin1(line), {ord, prod, c, apl}); };
        l(1, 7, 50, 1);
        l(1001, 50, 60, 7);
        l(1002, 50, 61, 7);
        l(20, QVariant(QMetaType(QMetaType::Int)), 62, 7);   // added in the editor
        f.order(1, 10, 5, 1, 7, 3, QStringLiteral("34:4"));
        db->exec(QStringLiteral("UPDATE PDCPI SET NumOrdServ = 40"));
        db->exec(QStringLiteral("INSERT INTO PREVPROD (Filial, Sistema, Cod_CliFor, Num_PdCp, Sequencia, Seq_Prev, Num_Lote, Cod_Trilho, Quantidade) "
                                "VALUES (1, '0', 5, 10, 1, 1, 3, 1, 4)"));
        const MapaComprasDados d = CalculaMapaCompras(*db, 1, 3);
        QStringList got;
        for (const auto& i : d.itens) got << item(i);
        QCOMPARE(got, (QStringList{QStringLiteral("1 50 [A] PRETO 34:4"), QStringLiteral("7 60 [] NATURAL 34:4"),
                                   QStringLiteral("7 61 [] AZUL 34:4"), QStringLiteral("7 62 [] INCOLOR 34:4")}));
        QCOMPARE(d.avisos, QStringList{QStringLiteral("Referencia não cadastrada (RefOskel): Produto: 50 Pedido: 10")});
        QCOMPARE(d.totalGeral, 4.0);
    }

    // The whole first page of the map of a programme's production orders.
    void paginaDasOrdens_data() { pcptest::engineRows(); }
    void paginaDasOrdens()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::PlanningFixture f(*db);
        company(*db, f);
        const MapaComprasDados d = CalculaMapaCompras(*db, 1, 3);
        CapturaRelatorio cap;
        EscolheImpressao();
        QVERIFY(RodaRelatorio([&](RelatorioTexto& rel) { ImprimeMapaCompras(rel, d, QStringLiteral("3")); }));
        const QList<QStringList> pages = paginasBrutas(cap);
        QCOMPARE(pages.size(), 5);
        QStringList p;
        for (const QString& linha : pages[1]) p << linha.trimmed();
        while (!p.isEmpty() && p.last().isEmpty()) p.removeLast();
        // the first two lines carry the day and the time
        QCOMPARE(p.mid(2), (QStringList{
            QStringLiteral("MAPA DE COMPRAS - PROGRAMA: 3                                 PAG..:0000000002"),
            QString(78, QLatin1Char('-')),
            QStringLiteral("CODIGO DESCRICAO DO PRODUTO           COR                       REFERENCIA"),
            QString(78, QLatin1Char('-')),
            QStringLiteral("000101 SOLA BORRACHA                  PRETO                     A"),
            QStringLiteral("|  34   35   36                                                            TOT"),
            QStringLiteral("----------------"),
            QStringLiteral("|  10   12    8                                                             30"),
            QString(),
            QString(),
            QStringLiteral("000106 SOLA COURO                     CARAMELO                  A"),
            QStringLiteral("|  37                                                                      TOT"),
            QStringLiteral("------"),
            QStringLiteral("|   2                                                                        2"),
            QString(),
            QString(),
            QString(),
            QStringLiteral("TOTAL:                32"),
            QString(),
            QStringLiteral("DATA ENVIO:___/___/_____  DATA ENTREGA:___/___/_____  FATURAMENTO____DIAS")}));
    }

    // Two supplier codes of the soles: one page each, groups with their size rows, totals and
    // the delivery line; the last group of the report is separated by bars.
    void paginasPorCodigo()
    {
        MapaComprasDados d;
        d.itens = {it(1, 101, QStringLiteral("A"), QStringLiteral("PRETO"), QStringLiteral("34"), 10),
                   it(1, 101, QStringLiteral("A"), QStringLiteral("PRETO"), QStringLiteral("35"), 12),
                   it(1, 101, QStringLiteral("A"), QStringLiteral("PRETO"), QStringLiteral("36"), 8.5),
                   it(1, 102, QStringLiteral("A"), QStringLiteral("AZUL"), QStringLiteral("33"), 1),
                   it(1, 101, QStringLiteral("B"), QStringLiteral("PRETO"), QStringLiteral("34"), 4)};
        d.nomes = {{101, QStringLiteral("SOLA BORRACHA")}, {102, QStringLiteral("SOLA PU")}};
        d.totalGeral = 25;
        CapturaRelatorio cap;
        EscolheImpressao();
        QVERIFY(RodaRelatorio([&](RelatorioTexto& rel) { ImprimeMapaCompras(rel, d, QStringLiteral("3")); }));
        const QList<QStringList> pages = paginasBrutas(cap);
        QCOMPARE(pages.size(), 2);
        for (const QStringList& p : pages) QCOMPARE(p.size(), 66);
        const QStringList& p1 = pages[0];
        QVERIFY(p1[2].startsWith(QStringLiteral("MAPA DE COMPRAS - PROGRAMA: 3")));
        QCOMPARE(p1[4].left(6), QStringLiteral("CODIGO"));
        QCOMPARE(p1[4].mid(7, 20), QStringLiteral("DESCRICAO DO PRODUTO"));
        QCOMPARE(p1[4].mid(38, 3), QStringLiteral("COR"));
        QCOMPARE(p1[4].mid(64, 10), QStringLiteral("REFERENCIA"));
        QCOMPARE(p1[5].trimmed(), QString(78, QLatin1Char('-')));
        // first group right under the rule
        QCOMPARE(p1[6].left(21), QStringLiteral("000101 SOLA BORRACHA "));
        QCOMPARE(p1[6].mid(38, 5), QStringLiteral("PRETO"));
        QCOMPARE(p1[6].mid(64).trimmed(), QStringLiteral("A"));
        QCOMPARE(p1[7].left(16), QStringLiteral("|  34   35   36 "));
        QCOMPARE(p1[7].mid(16).trimmed(), QStringLiteral("TOT"));
        QCOMPARE(p1[7].mid(75, 3), QStringLiteral("TOT"));
        QCOMPARE(p1[8].trimmed(), QString(16, QLatin1Char('-')));
        QCOMPARE(p1[9].left(16), QStringLiteral("|  10   12    8 "));
        QCOMPARE(p1[9].mid(74).trimmed(), QStringLiteral("30"));   // 30.5 pairs: whole part
        QCOMPARE(p1[9].mid(74, 4), QStringLiteral("  30"));
        QCOMPARE(p1[12].left(14), QStringLiteral("000102 SOLA PU"));
        QCOMPARE(p1[13].left(6), QStringLiteral("|  33 "));
        const int tot = linhaQueComeca(p1, QString(54, QLatin1Char(' ')) + QStringLiteral("TOTAL:"));
        QCOMPARE(tot, 15 + 4);
        QCOMPARE(p1[tot].mid(73, 5), QStringLiteral("   31"));
        QCOMPARE(p1[tot + 2].trimmed(), QStringLiteral("DATA ENVIO:___/___/_____  DATA ENTREGA:___/___/_____  FATURAMENTO____DIAS"));
        QVERIFY(!p1.join(QLatin1Char('\n')).contains(QStringLiteral("TOTAL GERAL")));

        const QStringList& p2 = pages[1];
        QCOMPARE(p2[6].mid(64).trimmed(), QStringLiteral("B"));
        QCOMPARE(p2[7].left(6), QStringLiteral("|  34|"));
        QCOMPARE(p2[9].left(6), QStringLiteral("|   4|"));
        QCOMPARE(p2[13].mid(54, 6), QStringLiteral("TOTAL:"));
        QCOMPARE(p2[13].mid(73, 5), QStringLiteral("    4"));
        QCOMPARE(p2[15].mid(54, 12), QStringLiteral("TOTAL GERAL:"));
        QCOMPARE(p2[15].mid(73, 5), QStringLiteral("   25"));
        QCOMPARE(p2[17].trimmed(), QStringLiteral("DATA ENVIO:___/___/_____  DATA ENTREGA:___/___/_____  FATURAMENTO____DIAS"));
    }

    void dezesseisTamanhos()
    {
        MapaComprasDados d;
        for (int t = 20; t < 36; ++t) d.itens << it(2, 300, QStringLiteral("T1"), QStringLiteral("X"), QString::number(t), 1);
        d.totalGeral = 16;
        CapturaRelatorio cap;
        EscolheImpressao();
        RodaRelatorio([&](RelatorioTexto& rel) { ImprimeMapaCompras(rel, d, QStringLiteral("3")); });
        const QStringList p = paginasBrutas(cap).value(0);
        QVERIFY(p[7].startsWith(QStringLiteral("|  20|  21|")));
        QVERIFY(p[7].contains(QStringLiteral("  34")));
        QVERIFY(!p[7].contains(QStringLiteral("  35")));   // the 16th size is not shown
        QCOMPARE(p[7].mid(75, 3), QStringLiteral("TOT"));
        QCOMPARE(p[9].mid(74, 4), QStringLiteral("  16"));   // but its pairs count
        QCOMPARE(p[13].mid(73, 5), QStringLiteral("   16"));
    }

    // A component under two applications with no supplier code is printed on each block's page
    // with that block's pairs, not merged into one group.
    void componenteEmDuasAplicacoes()
    {
        MapaComprasDados d;
        d.itens = {it(4, 200, QString(), QString(), QStringLiteral("34"), 3),
                   it(6, 200, QString(), QString(), QStringLiteral("34"), 2)};
        d.totalGeral = 5;
        CapturaRelatorio cap;
        EscolheImpressao();
        RodaRelatorio([&](RelatorioTexto& rel) { ImprimeMapaCompras(rel, d, QStringLiteral("3")); });
        const QList<QStringList> pages = paginasBrutas(cap);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[0][9].left(6), QStringLiteral("|   3 "));
        QCOMPARE(pages[0][13].mid(73, 5), QStringLiteral("    3"));
        QCOMPARE(pages[1][9].left(6), QStringLiteral("|   2|"));
        QCOMPARE(pages[1][13].mid(73, 5), QStringLiteral("    2"));
    }

    // A last group without pairs is not printed, but its block keeps its total and the report
    // its grand total.
    void ultimoGrupoSemPares()
    {
        MapaComprasDados d;
        d.itens = {it(1, 1, QStringLiteral("A"), QString(), QStringLiteral("34"), 5),
                   it(1, 2, QStringLiteral("A"), QString(), QStringLiteral("34"), 0)};
        d.totalGeral = 5;
        CapturaRelatorio cap;
        EscolheImpressao();
        RodaRelatorio([&](RelatorioTexto& rel) { ImprimeMapaCompras(rel, d, QStringLiteral("3")); });
        const QList<QStringList> pages = paginasBrutas(cap);
        QCOMPARE(pages.size(), 1);
        const QStringList& p = pages[0];
        QCOMPARE(linhaQueComeca(p, QStringLiteral("000002")), -1);
        QCOMPARE(p[9].left(6), QStringLiteral("|   5 "));
        QCOMPARE(p[13].mid(54, 6), QStringLiteral("TOTAL:"));
        QCOMPARE(p[13].mid(73, 5), QStringLiteral("    5"));
        QCOMPARE(p[15].mid(54, 12), QStringLiteral("TOTAL GERAL:"));
        QVERIFY(p[17].startsWith(QStringLiteral("DATA ENVIO:")));
    }

    // Pages are 66 lines: a longer page chosen in the dialog must not lose groups past line 66.
    void paginaLongaNaoPerdeLinhas()
    {
        MapaComprasDados d;
        for (int c = 1; c <= 20; ++c) d.itens << it(1, c, QStringLiteral("A"), QString(), QStringLiteral("34"), 1);
        d.totalGeral = 20;
        CapturaRelatorio cap(80);
        EscolheImpressao();
        RodaRelatorio([&](RelatorioTexto& rel) { ImprimeMapaCompras(rel, d, QStringLiteral("3")); });
        int grupos = 0;
        bool geral = false;
        for (const QStringList& p : paginasBrutas(cap)) {
            QCOMPARE(p.size(), 66);
            for (const QString& l : p) {
                if (l.startsWith(QStringLiteral("0000"))) ++grupos;
                if (l.contains(QStringLiteral("TOTAL GERAL:"))) geral = true;
            }
        }
        QCOMPARE(grupos, 20);
        QVERIFY(geral);
    }

    // References missing for several orders come in one box, one line each, before the map.
    void avisosNumaCaixa()
    {
        pcptest::TestDb db(QStringLiteral("sqlite"));
        pcptest::PlanningFixture f(*db);
        company(*db, f);
        f.order(1, 17, 5, 1, 8, 3, QStringLiteral("35:4"));
        db->exec(QStringLiteral("UPDATE PDCPI SET NumOrdServ = 111 WHERE Num_Pdcp = 17"));
        db->exec(QStringLiteral("INSERT INTO PREVPROD (Filial, Sistema, Cod_CliFor, Num_PdCp, Sequencia, Seq_Prev, Num_Lote, Cod_Trilho, "
                                "Quantidade) VALUES (1, '0', 5, 17, 1, 1, 3, 1, 4)"));
        CapturaRelatorio cap;
        gui::ScopedScript s;
        TfoRelMapaDeCompras w(&*db, 1);
        w.show();
        s->answer(MsgButton::Yes);
        w.edPrograma->setText(QStringLiteral("3"));
        w.btnOKClick();
        QCOMPARE(s->texts(), (QStringList{QStringLiteral("Confirma Emissao"),
                                          QStringLiteral("Referencia não cadastrada (RefOskel): Produto: 8 Pedido: 11\n"
                                                         "Referencia não cadastrada (RefOskel): Produto: 8 Pedido: 17")}));
        QCOMPARE(cap.paginas().size(), 5);
    }

    void tela_data() { pcptest::engineRows(); }
    void tela()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::PlanningFixture f(*db);
        company(*db, f);
        CapturaRelatorio cap;
        gui::ScopedScript s;
        TfoRelMapaDeCompras w(&*db, 1);
        w.show();
        QCOMPARE(w.width(), 241);
        QCOMPARE(w.edPrograma->text(), QStringLiteral("0"));

        // No to the confirmation: nothing runs
        s->answer(MsgButton::No);
        w.edPrograma->setText(QStringLiteral("3"));
        w.btnOKClick();
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Confirma Emissao")});
        QVERIFY(cap.trabalhos.isEmpty());

        s->clear();
        s->answer(MsgButton::Yes);
        w.btnOKClick();
        QCOMPARE(s->texts(), (QStringList{QStringLiteral("Confirma Emissao"),
                                          QStringLiteral("Referencia não cadastrada (RefOskel): Produto: 8 Pedido: 11")}));
        const QList<QStringList> pages = cap.paginas();
        QCOMPARE(pages.size(), 5);   // soles without code, soles A, insoles P1, applications 7 and 9
        QCOMPARE(pages[1][6].left(20), QStringLiteral("000101 SOLA BORRACHA"));
        QCOMPARE(pages[1][12].left(17), QStringLiteral("000106 SOLA COURO"));
        QVERIFY(!cap.texto().contains(QStringLiteral("ENFEITE")));
        QCOMPARE(pages[4][6].left(13), QStringLiteral("000107 FIVELA"));
        QVERIFY(pages[4].join(QLatin1Char('\n')).contains(QStringLiteral("TOTAL GERAL:")));

        // a programme with no forecasts prints nothing, and says so
        cap.trabalhos.clear();
        s->clear();
        s->answer(MsgButton::Yes);
        w.edPrograma->setText(QStringLiteral("9"));
        w.btnOKClick();
        QVERIFY(cap.trabalhos.isEmpty());
        QCOMPARE(s->texts(), (QStringList{QStringLiteral("Confirma Emissao"),
                                          QStringLiteral("O programa 9 não tem previsões de produção (Gerar Previsões): nada a imprimir.")}));

        s->clear();
        w.edPrograma->setText(QStringLiteral("a1"));
        w.btnOKClick();
        QCOMPARE(s->texts(), QStringList{QStringLiteral("'a1' não é um valor inteiro válido")});
        QVERIFY(cap.trabalhos.isEmpty());
    }
};

QTEST_MAIN(TstMapaCompras)
#include "tst_mapa_compras.moc"
