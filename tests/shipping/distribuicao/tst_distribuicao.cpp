// The box distribution of orders on both engines: its golden pages at 132 and 182 columns, the
// PDCPICX rows of the run, a range it cannot distribute refused before anything is written, and
// two runs at the same time.
#include "core/RunState.h"
#include "data/CaixasPedido.h"
#include "planning/PlanningFixture.h"
#include "platform/db/Errors.h"
#include "platform/gui/MessageService.h"
#include "printing/TextCapture.h"
#include "printing/PrintSettings.h"
#include "printing/TipoImpr.h"
#include "shipping/DistribuicaoCaixas.h"
#include "shipping/telas/TelasCaixas.h"
#include "support/Estatisticas.h"
#include "support/PaginasTexto.h"
#include "support/TestDb.h"
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <algorithm>

using namespace pcp;
using namespace pcp::shipping;
using pcp::gui::MsgButton;
using pcptest::linha;
using Qt::StringLiterals::operator""_s;

namespace {

// Orders 10 (customer 5, programme 3: item 1 of 34 x 20 and 35 x 10 with production order 500,
// item 2 of 36 x 2) and 11 (customer 6, programme 4: 34 x 4, 35 x 4); order 12 of programme 9
// outside the range, with a box row of an earlier run.
void pedidos(db::Database& db)
{
    pcptest::PlanningFixture f(db);
    f.branch(1);
    f.product(1, 7, u"REF7"_s, u"1"_s);
    f.product(1, 8, u"REF8"_s, u"1"_s);
    db.exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME) VALUES (1, 5, 'LOJA CINCO'), (1, 6, 'LOJA SEIS')"_s);
    db.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1) VALUES (1, 9007, 'COURO PRETO'), (1, 9008, 'VERNIZ'), (1, 801, 'CAIXA 801')"_s);
    db.exec(u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Componente, Aplicacao) VALUES (1, 500, 1, 9007, 1), (1, 500, 2, 801, 3), "
            "(1, 500, 3, 9008, 1), (1, 500, 4, 9100, 2)"_s);
    f.order(1, 10, 5, 1, 7, 3, u"34:20 35:10"_s);
    f.order(1, 10, 5, 2, 8, 3, u"36:2"_s);
    f.order(1, 11, 6, 1, 7, 4, u"34:4 35:4"_s);
    f.order(1, 12, 5, 1, 7, 9, u"33:30"_s);
    db.exec(u"UPDATE PDCPI SET NumOrdServ = 500 WHERE Num_Pdcp = 10 AND Sequencia = 1"_s);
    db.exec(u"INSERT INTO PDCPICX (Filial, Sistema, Num_PdCp, Cod_Clifor, Sequencia, Seq2, Modelo, Cabedal, Caixinha, Tam1, Tam2, Tam3, "
            "Tam4, QuantTot, Corrugado) VALUES (1, '0', 12, 5, 1, 1, 'OLD', 'X', 0, 30, 0, 0, 0, 30, '1/1'), "
            "(1, '0', 10, 5, 7, 1, 'OLD', 'X', 0, 99, 0, 0, 0, 99, '9/9')"_s);
}

QStringList caixasGravadas(db::Database& db)
{
    return pcptest::rows(db, u"SELECT Num_PdCp, Cod_Clifor, Sequencia, Seq2, Modelo, Cabedal, Caixinha, Tam1, Tam2, Tam3, Tam4, QuantTot, "
                             "Corrugado FROM PDCPICX ORDER BY Num_PdCp, Cod_Clifor, Sequencia, Seq2"_s);
}

// Every column of every box row, a NULL and a fraction shown as such.
QStringList caixasCompletas(db::Database& db)
{
    QStringList cols{u"Filial"_s, u"Sistema"_s, u"Num_PdCp"_s, u"Cod_Clifor"_s, u"Sequencia"_s, u"Seq2"_s};
    for (const char* t : {"Modelo", "Cabedal", "Corrugado"}) cols << u"COALESCE(%1, 'NULO')"_s.arg(QLatin1String(t));
    QStringList numeros{u"Caixinha"_s, u"QuantTot"_s};
    for (int k = 1; k <= 10; ++k) numeros << u"Tam%1"_s.arg(k);
    for (const QString& n : numeros) cols << u"COALESCE(CAST(%1 * 10 AS INTEGER), -1)"_s.arg(n);
    return pcptest::rows(db, u"SELECT %1 FROM PDCPICX ORDER BY Filial, Num_PdCp, Cod_Clifor, Sequencia, Seq2"_s.arg(cols.join(u", "_s)));
}

// The report of programmes 3 to 5 through the screen, every question answered Yes: its pages,
// none when anything besides the confirmation was said.
QList<QStringList> emite(db::Database& db)
{
    CapturaRelatorio cap;
    gui::ScopedScript s;
    TfoRelDistribPedPorGradeCaixa w(&db, 1);
    w.show();
    w.edRemessaIni->setText(u"3"_s);
    w.edRemessaFim->setText(u"5"_s);
    s->answer(MsgButton::Yes);
    w.Button1Click();
    if (s->texts() != QStringList{u"Confirma Emissao"_s}) return {{u"said: "_s + s->texts().join(u" | "_s)}};
    return cap.paginas();
}

} // namespace

class TstDistribuicao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Run().cNomeFilial = u"FILIAL UM"_s;
        Run().cModulo = u"PCP"_s;
        Hooks().agora = [] { return QDateTime(QDate(2024, 3, 5), QTime(8, 0, 1)); };
    }
    void cleanup() { Hooks().agora = nullptr; }

    void relatorio_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("fatModNf");
        QTest::addColumn<QStringList>("pagina");
        const QString titulo = u"DISTRIBUICAO DE PEDIDOS POR CAIXA CORRUGADA - REMESSA: 3 A 5"_s;
        const QString tams = u"  34   35   36 "_s;
        const int w = 182;
        const QStringList largo = pcptest::cabecalhoPadrao(w, titulo, 1)
            << linha(w, {{1, u"PEDIDO CLIENTE"_s}, {49, u"MODELO          CAIXIN PRODUTO"_s}, {119, tams}, {169, u"PARES CORRUG."_s}})
            << QString(w, u'-')
            << linha(w, {{1, u"10"_s}, {8, u"LOJA CINCO"_s}, {49, u"REF7"_s}, {65, u"801"_s}, {72, u"COURO PRETO / VERNIZ"_s},
                         {119, u"  12"_s}, {169, u"   12"_s}, {175, u"1/3"_s}})
            << linha(w, {{119, u"   8"_s}, {124, u"   4"_s}, {169, u"   12"_s}, {175, u"2/3"_s}})
            << linha(w, {{124, u"   6"_s}, {169, u"    6"_s}, {175, u"3/3"_s}})
            << linha(w, {{1, u"10"_s}, {8, u"LOJA CINCO"_s}, {49, u"REF8"_s}, {65, u"0"_s}, {129, u"   2"_s}, {169, u"    2"_s}, {175, u"3/3"_s}})
            << linha(w, {{154, u"TOTAL PEDIDO:"_s}, {168, u"    32"_s}})
            << QString()
            << linha(w, {{1, u"11"_s}, {8, u"LOJA SEIS"_s}, {49, u"REF7"_s}, {65, u"0"_s}, {119, u"   4"_s}, {124, u"   4"_s},
                         {169, u"    8"_s}, {175, u"1/1"_s}})
            << linha(w, {{154, u"TOTAL PEDIDO:"_s}, {168, u"     8"_s}})
            << linha(w, {{154, u"TOTAL GERAL:"_s}, {168, u"    40"_s}});
        const int e = 132;
        const QStringList estreito = pcptest::cabecalhoPadrao(e, titulo, 1)
            << linha(e, {{1, u"PEDIDO MODELO CAIXIN PRODUTO"_s}, {69, tams}, {119, u"PARES CORRUG."_s}})
            << QString(e, u'-')
            << linha(e, {{1, u"10"_s}, {8, u"REF7"_s}, {15, u"801"_s}, {22, u"COURO PRETO / VERNIZ"_s}, {69, u"  12"_s}, {119, u"   12"_s},
                         {125, u"1/3"_s}})
            << linha(e, {{69, u"   8"_s}, {74, u"   4"_s}, {119, u"   12"_s}, {125, u"2/3"_s}})
            << linha(e, {{74, u"   6"_s}, {119, u"    6"_s}, {125, u"3/3"_s}})
            << linha(e, {{1, u"10"_s}, {8, u"REF8"_s}, {15, u"0"_s}, {79, u"   2"_s}, {119, u"    2"_s}, {125, u"3/3"_s}})
            << linha(e, {{104, u"TOTAL PEDIDO:"_s}, {118, u"    32"_s}})
            << QString()
            << linha(e, {{1, u"11"_s}, {8, u"REF7"_s}, {15, u"0"_s}, {69, u"   4"_s}, {74, u"   4"_s}, {119, u"    8"_s}, {125, u"1/1"_s}})
            << linha(e, {{104, u"TOTAL PEDIDO:"_s}, {118, u"     8"_s}})
            << linha(e, {{104, u"TOTAL GERAL:"_s}, {118, u"    40"_s}});
        for (const QString& engine : pcptest::engines()) {
            QTest::addRow("%s 168", qPrintable(engine)) << engine << 168 << largo;
            QTest::addRow("%s 209", qPrintable(engine)) << engine << 209 << estreito;
        }
    }
    void relatorio()
    {
        QFETCH(QString, engine);
        QFETCH(int, fatModNf);
        QFETCH(QStringList, pagina);
        pcptest::TestDb db(engine);
        pedidos(*db);
        Run().nFatModNf = fatModNf;
        CapturaRelatorio cap;
        gui::ScopedScript s;
        QPointer<TfoRelDistribPedPorGradeCaixa> w = new TfoRelDistribPedPorGradeCaixa(&*db, 1);
        w->show();
        QCOMPARE(w->edRemessaIni->text(), u"0"_s);
        QCOMPARE(w->edRemessaFim->text(), u"999999"_s);
        w->edRemessaIni->setText(u"3"_s);
        w->edRemessaFim->setText(u"5"_s);
        s->answer(MsgButton::Yes);
        w->Button1Click();
        QCOMPARE(s->texts(), QStringList{u"Confirma Emissao"_s});
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(!w.isNull());                          // only hidden: the range stays
        QCOMPARE(w->edRemessaIni->text(), u"3"_s);
        QCOMPARE(cap.trabalhos.size(), 1);
        QVERIFY(cap.trabalhos[0].bytes.contains('\x0f'));   // compressed print
        const QString d = pcptest::diferenca(cap.paginas(), {pagina});
        QVERIFY2(d.isEmpty(), qPrintable(d));
        // the orders of the range rewritten whole (order 10's old row of item 7 is gone), order 12 left alone
        QCOMPARE(caixasGravadas(*db), (QStringList{u"10 5 1 1 REF7 COURO PRETO / VERNIZ 801 12 0 0 0 12 1/3"_s,
                                                   u"10 5 1 2 REF7 COURO PRETO / VERNIZ 801 8 4 0 0 12 2/3"_s,
                                                   u"10 5 1 3 REF7 COURO PRETO / VERNIZ 801 0 6 0 0 6 3/3"_s,
                                                   u"10 5 2 1 REF8  0 0 0 2 0 2 3/3"_s,
                                                   u"11 6 1 1 REF7  0 4 4 0 0 8 1/1"_s,
                                                   u"12 5 1 1 OLD X 0 30 0 0 0 30 1/1"_s}));
        delete w;
    }

    // Eleven sizes among the range's rows are refused before anything is asked or written;
    // sizes of rows of other programmes (of the same orders) do not count.
    void recusaOnzeTamanhos_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("programa");   // of the rows of sizes 37 to 44
        QTest::addColumn<bool>("recusa");
        for (const QString& e : pcptest::engines()) {
            QTest::addRow("%s, in the range", qPrintable(e)) << e << 5 << true;
            QTest::addRow("%s, outside the range", qPrintable(e)) << e << 8 << false;
        }
    }
    void recusaOnzeTamanhos()
    {
        QFETCH(QString, engine);
        QFETCH(int, programa);
        QFETCH(bool, recusa);
        pcptest::TestDb db(engine);
        pedidos(*db);
        // order 10 (item 1 of programme 3) gets a second item
        for (int t = 37; t <= 44; ++t)   // with 34, 35, 36: eleven sizes
            db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, Sequencia, TAMANHO, QUANTIDADE, "
                     "Num_Progr) VALUES (1, '0', 10, 5, ?, 7, 3, ?, 1, ?)"_s, {t, QString::number(t), programa});
        const QStringList antes = caixasGravadas(*db);
        CapturaRelatorio cap;
        gui::ScopedScript s;
        TfoRelDistribPedPorGradeCaixa w(&*db, 1);
        w.show();
        w.edRemessaIni->setText(u"3"_s);
        w.edRemessaFim->setText(u"5"_s);
        s->answer(MsgButton::Yes);
        w.Button1Click();
        if (!recusa) {
            QCOMPARE(s->texts(), QStringList{u"Confirma Emissao"_s});
            QCOMPARE(cap.paginas().size(), 1);
            QVERIFY(cap.paginas()[0].contains(
                linha(132, {{1, u"PEDIDO MODELO CAIXIN PRODUTO"_s}, {69, u"  34   35   36 "_s}, {119, u"PARES CORRUG."_s}})));
            return;
        }
        // the refusal names the sizes and the room, before the print dialog and the question
        QCOMPARE(s->texts(), QStringList{u"A distribuição por caixa comporta 10 tamanhos e as remessas escolhidas têm 11: "
                                         "34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44. Escolha remessas com até 10 tamanhos."_s});
        QVERIFY(cap.paginas().isEmpty());
        QCOMPARE(caixasGravadas(*db), antes);   // nothing written
        QVERIFY(w.isVisible());                  // the user may choose another range
    }

    // An order with items in two programmes of the range is printed under each with the items
    // of that programme, its total each time, its boxes numbered once over both; an item of a
    // programme outside the range is neither a column nor a pair of the report. An item whose
    // rows fall in both goes on from its earlier boxes and shows its order, model and materials
    // again on its first box of the later pass.
    void pedidoEmDuasRemessas_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QList<QVariantList>>("linhas");   // order, customer, item row, product, item, size, pairs, programme, production order
        QTest::addColumn<QStringList>("corpo");            // the page below the rule
        QTest::addColumn<QStringList>("gravadas");
        const int e = 132;
        // order 10's item 1, its first three boxes and item 2's, as both cases print them in programme 3
        const QStringList programa3{
            linha(e, {{1, u"10"_s}, {8, u"REF7"_s}, {15, u"801"_s}, {22, u"COURO PRETO / VERNIZ"_s}, {69, u"  12"_s}, {119, u"   12"_s}, {125, u"1/4"_s}}),
            linha(e, {{69, u"   8"_s}, {74, u"   4"_s}, {119, u"   12"_s}, {125, u"2/4"_s}}),
            linha(e, {{74, u"   6"_s}, {119, u"    6"_s}, {125, u"3/4"_s}}),
            linha(e, {{1, u"10"_s}, {8, u"REF8"_s}, {15, u"0"_s}, {79, u"   2"_s}, {119, u"    2"_s}, {125, u"4/4"_s}}),
            linha(e, {{104, u"TOTAL PEDIDO:"_s}, {118, u"    32"_s}}), QString()};
        const QString pedido11 = linha(e, {{1, u"11"_s}, {8, u"REF7"_s}, {15, u"0"_s}, {69, u"   4"_s}, {74, u"   4"_s}, {119, u"    8"_s}, {125, u"1/1"_s}});
        const QStringList caixas10{u"10 5 1 1 REF7 COURO PRETO / VERNIZ 801 12 0 0 0 12 1/4"_s, u"10 5 1 2 REF7 COURO PRETO / VERNIZ 801 8 4 0 0 12 2/4"_s,
                                   u"10 5 1 3 REF7 COURO PRETO / VERNIZ 801 0 6 0 0 6 3/4"_s};
        const QStringList outras{u"11 6 1 1 REF7  0 4 4 0 0 8 1/1"_s, u"12 5 1 1 OLD X 0 30 0 0 0 30 1/1"_s};
        for (const QString& engine : pcptest::engines()) {
            // order 10's item 3 in programme 4; order 11's item 2 in programme 9, outside the range
            QTest::addRow("%s, an order's items in two programmes", qPrintable(engine))
                << engine << QList<QVariantList>{{10, 5, 50, 8, 3, u"37"_s, 5, 4, 0}, {11, 6, 51, 7, 2, u"44"_s, 3, 9, 0}}
                << (QStringList{linha(e, {{1, u"PEDIDO MODELO CAIXIN PRODUTO"_s}, {69, u"  34   35   36   37 "_s}, {119, u"PARES CORRUG."_s}}),
                                QString(e, u'-')}
                    + programa3
                    + QStringList{linha(e, {{1, u"10"_s}, {8, u"REF8"_s}, {15, u"0"_s}, {84, u"   5"_s}, {119, u"    5"_s}, {125, u"4/4"_s}}),
                                  linha(e, {{104, u"TOTAL PEDIDO:"_s}, {118, u"     5"_s}}), QString(), pedido11,
                                  linha(e, {{104, u"TOTAL PEDIDO:"_s}, {118, u"     8"_s}}), linha(e, {{104, u"TOTAL GERAL:"_s}, {118, u"    45"_s}})})
                << caixas10 + QStringList{u"10 5 2 1 REF8  0 0 0 2 0 2 4/4"_s, u"10 5 3 1 REF8  0 0 0 0 5 5 4/4"_s} + outras;
            // order 10's item 1 has 4 more pairs of size 34 in programme 4
            QTest::addRow("%s, an item in two programmes", qPrintable(engine))
                << engine << QList<QVariantList>{{10, 5, 60, 7, 1, u"34"_s, 4, 4, 500}}
                << (QStringList{linha(e, {{1, u"PEDIDO MODELO CAIXIN PRODUTO"_s}, {69, u"  34   35   36 "_s}, {119, u"PARES CORRUG."_s}}),
                                QString(e, u'-')}
                    + programa3
                    + QStringList{linha(e, {{1, u"10"_s}, {8, u"REF7"_s}, {15, u"801"_s}, {22, u"COURO PRETO / VERNIZ"_s}, {69, u"   4"_s},
                                            {119, u"    4"_s}, {125, u"4/4"_s}}),
                                  linha(e, {{104, u"TOTAL PEDIDO:"_s}, {118, u"     4"_s}}), QString(), pedido11,
                                  linha(e, {{104, u"TOTAL PEDIDO:"_s}, {118, u"     8"_s}}), linha(e, {{104, u"TOTAL GERAL:"_s}, {118, u"    44"_s}})})
                << caixas10 + QStringList{u"10 5 1 4 REF7 COURO PRETO / VERNIZ 801 4 0 0 0 4 4/4"_s, u"10 5 2 1 REF8  0 0 0 2 0 2 4/4"_s} + outras;
        }
    }
    void pedidoEmDuasRemessas()
    {
        QFETCH(QString, engine);
        QFETCH(QList<QVariantList>, linhas);
        QFETCH(QStringList, corpo);
        QFETCH(QStringList, gravadas);
        pcptest::TestDb db(engine);
        pedidos(*db);
        for (const QVariantList& r : std::as_const(linhas))
            db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, Sequencia, TAMANHO, QUANTIDADE, "
                     "Num_Progr, NumOrdServ) VALUES (1, '0', ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                     r);
        Run().nFatModNf = 209;
        const QStringList pagina = pcptest::cabecalhoPadrao(132, u"DISTRIBUICAO DE PEDIDOS POR CAIXA CORRUGADA - REMESSA: 3 A 5"_s, 1) + corpo;
        const QString d = pcptest::diferenca(emite(*db), {pagina});
        QVERIFY2(d.isEmpty(), qPrintable(d));
        // every pass's boxes stored
        QCOMPARE(caixasGravadas(*db), gravadas);
    }

    // Within a programme the orders come by number, whichever programme each began in: order 11
    // has items in programmes 3 and 4, order 10 only in 4.
    void ordemNoPrograma_data() { pcptest::engineRows(); }
    void ordemNoPrograma()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 7, u"REF7"_s, u"1"_s);
        f.order(1, 11, 5, 1, 7, 3, u"34:2"_s);
        f.order(1, 11, 5, 2, 7, 4, u"35:3"_s);
        f.order(1, 10, 6, 1, 7, 4, u"36:4"_s);
        const Distribuicao d = DistribuiPedidos(LeDistribuicao(*db, 1, 3, 4));
        QStringList passagens;
        for (const PassagemDistribuida& p : d.passagens)
            passagens << u"%1: %2 %3"_s.arg(p.programa).arg(d.pedidos[p.pedido].pedido).arg(p.pares);
        QCOMPARE(passagens, (QStringList{u"3: 11 2"_s, u"4: 10 4"_s, u"4: 11 3"_s}));
    }

    // Corrections and returns count with their sign in the item's sizes; an item that nets 0
    // pairs or fewer gets no box and adds nothing to the totals, which are what the box lines
    // show; a size that nets below zero stays in its item's box without being printed.
    void quantidadesNegativas_data() { pcptest::engineRows(); }
    void quantidadesNegativas()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 7, u"REF7"_s, u"1"_s);
        f.order(1, 900, 5, 1, 7, 4, u"34:2 34:3"_s);
        f.order(1, 900, 5, 2, 7, 4, u"35:-2"_s);
        f.order(1, 900, 5, 3, 7, 4, u"35:3 36:-3"_s);
        f.order(1, 900, 5, 4, 7, 4, u"37:0"_s);
        f.order(1, 900, 5, 5, 7, 4, u"38:1"_s);
        f.order(1, 900, 5, 6, 7, 4, u"35:5 36:-1.9999999"_s);
        Run().nFatModNf = 209;
        const int e = 132;
        const QStringList pagina = pcptest::cabecalhoPadrao(e, u"DISTRIBUICAO DE PEDIDOS POR CAIXA CORRUGADA - REMESSA: 3 A 5"_s, 1)
            << linha(e, {{1, u"PEDIDO MODELO CAIXIN PRODUTO"_s}, {69, u"  34   35   36   37   38 "_s}, {119, u"PARES CORRUG."_s}})
            << QString(e, u'-')
            << linha(e, {{1, u"900"_s}, {8, u"REF7"_s}, {15, u"0"_s}, {69, u"   5"_s}, {119, u"    5"_s}, {125, u"1/2"_s}})
            << linha(e, {{1, u"900"_s}, {8, u"REF7"_s}, {15, u"0"_s}, {89, u"   1"_s}, {119, u"    1"_s}, {125, u"2/2"_s}})
            << linha(e, {{1, u"900"_s}, {8, u"REF7"_s}, {15, u"0"_s}, {74, u"   5"_s}, {119, u"    3"_s}, {125, u"2/2"_s}})
            << linha(e, {{104, u"TOTAL PEDIDO:"_s}, {118, u"     9"_s}})
            << linha(e, {{104, u"TOTAL GERAL:"_s}, {118, u"     9"_s}});
        const QString d = pcptest::diferenca(emite(*db), {pagina});
        QVERIFY2(d.isEmpty(), qPrintable(d));
        QCOMPARE(caixasGravadas(*db), (QStringList{u"900 5 1 1 REF7  0 5 0 0 0 5 1/2"_s, u"900 5 5 1 REF7  0 0 0 0 0 1 2/2"_s,
                                                   u"900 5 6 1 REF7  0 0 5 -2 0 3 2/2"_s}));
    }

    // The printer fails after the boxes were stored: the user is told that they are stored and
    // that the print did not finish; the screen stays open.
    void impressaoFalha_data() { pcptest::engineRows(); }
    void impressaoFalha()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pedidos(*db);
        Run().nFatModNf = 209;
        CapturaRelatorio cap;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"falta/pasta/p.pdf"_s);
        Hooks().dialogoImpressao = [](TfoTipoImpr& d) {
            d.rbGrafico->setChecked(true);
            d.confirma();
        };
        Hooks().dialogoImpressoraGrafica = [](QString& nome) {
            nome = u"PDF"_s;
            return true;
        };
        Hooks().novaImpressoraGrafica = [pdf] {
            auto p = std::make_unique<QPrinter>();
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);   // a folder that is not there: the page cannot begin
            return p;
        };
        gui::ScopedScript s;
        TfoRelDistribPedPorGradeCaixa w(&*db, 1);
        w.show();
        w.edRemessaIni->setText(u"3"_s);
        w.edRemessaFim->setText(u"5"_s);
        s->answer(MsgButton::Yes);
        w.Button1Click();
        QCOMPARE(s->texts(), (QStringList{u"Confirma Emissao"_s, u"As caixas dos pedidos foram gravadas, mas a impressão não foi concluída: "
                                                                 "Não foi possível imprimir na impressora "_s
                                                                 + pdf + u"."_s}));
        QVERIFY(w.isVisible());
        QCOMPARE(caixasGravadas(*db).size(), 6);   // orders 10 and 11 stored, 12 as it was
        QVERIFY(cap.trabalhos.isEmpty());
    }

    // A text fills its field up to the next field's column: a 7-digit order and shoe box, a
    // 7-character reference (16 on 182 columns); the upper stops at the first size column.
    void textosAteOProximoCampo_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("fatModNf");
        for (const QString& e : pcptest::engines()) {
            QTest::addRow("%s 168", qPrintable(e)) << e << 168;
            QTest::addRow("%s 209", qPrintable(e)) << e << 209;
        }
    }
    void textosAteOProximoCampo()
    {
        QFETCH(QString, engine);
        QFETCH(int, fatModNf);
        pcptest::TestDb db(engine);
        pedidos(*db);
        const bool largo = fatModNf == 168;
        const QString referencia = largo ? u"REFERENCIA-16CHR"_s : u"REF1234"_s;
        db->exec(u"UPDATE PDCPI SET Num_Pdcp = 1234567 WHERE Num_Pdcp = 10"_s);
        db->exec(u"UPDATE ESTPROMA SET REFERENCIA = ? WHERE Cod_Reduz = 7"_s, {referencia});
        db->exec(u"UPDATE ESTPROMA SET NOME1 = 'COURO NAPA LEGITIMO PRETO BRILHANTE E MACIO' WHERE Cod_Reduz = 9007"_s);
        db->exec(u"UPDATE OSI SET Componente = 1234567 WHERE Componente = 801"_s);
        const QString cabedal = u"COURO NAPA LEGITIMO PRETO BRILHANTE E MACIO / VERNIZ"_s.left(47);
        Run().nFatModNf = fatModNf;
        CapturaRelatorio cap;
        gui::ScopedScript s;
        TfoRelDistribPedPorGradeCaixa w(&*db, 1);
        w.show();
        w.edRemessaIni->setText(u"3"_s);
        w.edRemessaFim->setText(u"5"_s);
        s->answer(MsgButton::Yes);
        w.Button1Click();
        QCOMPARE(cap.paginas().size(), 1);
        const QStringList pg = cap.paginas()[0];
        const auto primeira = std::find_if(pg.begin(), pg.end(), [](const QString& l) { return l.startsWith(u"1234567"_s); });
        QVERIFY(primeira != pg.end());
        const QString esperada =
            largo ? linha(182, {{1, u"1234567"_s}, {8, u"LOJA CINCO"_s}, {49, referencia}, {65, u"1234567"_s}, {72, cabedal},
                                {119, u"  12"_s}, {169, u"   12"_s}, {175, u"1/3"_s}})
                  : linha(132, {{1, u"1234567"_s}, {8, referencia}, {15, u"1234567"_s}, {22, cabedal}, {69, u"  12"_s}, {119, u"   12"_s},
                                {125, u"1/3"_s}});
        QCOMPARE(*primeira, esperada);
    }

    // The range's orders whole (an item of a programme outside it comes along), by their first
    // programme in the range, then order and customer, whatever their key order; orders of
    // another branch or without an item in the range are not read. The same when the range is
    // most of the branch and when it is a small part of it; the production-order lines alike
    // when the branch holds none, a few or many of other production orders (and another branch's
    // of the same one).
    void leituraDaFaixa_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("outras");     // rows of orders of other programmes
        QTest::addColumn<int>("outrasOS");   // lines of other production orders
        for (const QString& e : pcptest::engines())
            for (int outrasOS : {0, 3, 40}) {
                const char* os = outrasOS == 0 ? "" : outrasOS < 10 ? ", a few other production-order lines" : ", many other production-order lines";
                QTest::addRow("%s, range most of the branch%s", qPrintable(e), os) << e << 0 << outrasOS;
                QTest::addRow("%s, range a small part of the branch%s", qPrintable(e), os) << e << 60 << outrasOS;
            }
    }
    void leituraDaFaixa()
    {
        QFETCH(QString, engine);
        QFETCH(int, outras);
        QFETCH(int, outrasOS);
        pcptest::TestDb db(engine);
        pedidos(*db);
        db->exec(u"UPDATE PDCPI SET NumOrdServ = 501 WHERE Num_Pdcp = 11"_s);   // a production order without lines
        for (int k = 0; k < outrasOS; ++k)
            db->exec(u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Componente, Aplicacao) VALUES (1, ?, 1, 9008, 1)"_s, {600 + k});
        if (outrasOS > 0)
            db->exec(u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Componente, Aplicacao) VALUES (2, 500, 5, 9008, 1), (2, 500, 6, 9009, 3)"_s);
        db->exec(u"ANALYZE OSI"_s);
        for (int k = 0; k < outras; ++k)
            db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Sequencia, Cod_Reduz, Num_Progr, TAMANHO, "
                     "QUANTIDADE) VALUES (1, '0', ?, 5, 1, 1, 7, ?, '34', 1)"_s,
                     {20 + k, 6 + k % 2 * 4});   // programmes 6 and 10, on either side of the range
        if (outras > 0) db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Sequencia, Cod_Reduz, TAMANHO, "
                                 "QUANTIDADE) VALUES (1, '0', 19, 5, 1, 1, 7, '34', 1)"_s);   // no programme
        db->exec(u"ANALYZE PDCPI"_s);   // the statistics of a company in use
        // branch, order, customer, item row, item, product, programme, size, pairs; order 8's rows
        // written out of their order, so that no plan of the read meets them in it
        for (const QVariantList& r : {QVariantList{1, 7, 6, 1, 1, 8, 5, u"37"_s, 3}, QVariantList{1, 7, 6, 2, 2, 7, 2, u"38"_s, 1},
                                      QVariantList{1, 7, 5, 1, 1, 7, 4, u"39"_s, 2}, QVariantList{2, 10, 5, 1, 1, 7, 3, u"40"_s, 9},
                                      QVariantList{1, 8, 5, 3, 2, 8, 4, u"36"_s, 5}, QVariantList{1, 8, 5, 1, 1, 7, 4, u"35"_s, 6},
                                      QVariantList{1, 8, 5, 2, 1, 7, 4, u"34"_s, 1}})
            db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Sequencia, Cod_Reduz, Num_Progr, TAMANHO, "
                     "QUANTIDADE) VALUES (?, '0', ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                     r);
        const LeituraDistribuicao l = LeDistribuicao(*db, 1, 3, 5);
        QStringList linhas;
        for (const LinhaPedidoCaixa& x : l.linhas)
            linhas << u"%1 %2/%3 %4 %5x%6 %7 %8"_s.arg(x.programa).arg(x.pedido).arg(x.cliente).arg(x.sequencia).arg(x.tamanho).arg(x.pares).arg(
                x.modelo, x.nomeCliente);
        QCOMPARE(linhas, (QStringList{u"3 10/5 1 34x20 REF7 LOJA CINCO"_s, u"3 10/5 1 35x10 REF7 LOJA CINCO"_s, u"3 10/5 2 36x2 REF8 LOJA CINCO"_s,
                                      u"4 7/5 1 39x2 REF7 LOJA CINCO"_s, u"4 8/5 1 35x6 REF7 LOJA CINCO"_s, u"4 8/5 1 34x1 REF7 LOJA CINCO"_s,
                                      u"4 8/5 2 36x5 REF8 LOJA CINCO"_s, u"4 11/6 1 34x4 REF7 LOJA SEIS"_s, u"4 11/6 1 35x4 REF7 LOJA SEIS"_s,
                                      u"5 7/6 1 37x3 REF8 LOJA SEIS"_s, u"5 7/6 2 38x1 REF7 LOJA SEIS"_s}));
        QCOMPARE(l.materiais.value(500).cabedal, u"COURO PRETO / VERNIZ"_s);
        QCOMPARE(l.materiais.value(500).caixinha, 801);
        QCOMPARE(l.materiais.keys(), QList<int>{500});   // only the range's production orders
        // an upper without a name keeps its place among the names
        db->exec(u"UPDATE ESTPROMA SET NOME1 = '' WHERE Cod_Reduz = 9007"_s);
        QCOMPARE(LeDistribuicao(*db, 1, 3, 5).materiais.value(500).cabedal, u" / VERNIZ"_s);
    }

    // A rerun's rows are the first run's, whatever an order's stored rows became in between:
    // a column changed or NULL, a fraction, a box missing or one too many.
    void reexecucao_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("mudanca");
        const QString caixa = u" WHERE Num_PdCp = 10 AND Sequencia = 1 AND Seq2 = 2"_s;
        const QString insere = u"INSERT INTO PDCPICX (Filial, Sistema, Num_PdCp, Cod_Clifor, Sequencia, Seq2, Modelo, Cabedal, Caixinha, "
                               "Tam1, Tam2, Tam3, Tam4, Tam5, Tam6, Tam7, Tam8, Tam9, Tam10, QuantTot, Corrugado) VALUES "_s;
        const QList<std::pair<const char*, QString>> casos{
            {"as written", QString()},
            {"model", u"UPDATE PDCPICX SET Modelo = 'REF7 '"_s + caixa},
            {"upper", u"UPDATE PDCPICX SET Cabedal = 'COURO PRETO'"_s + caixa},
            {"empty upper NULL", u"UPDATE PDCPICX SET Cabedal = NULL WHERE Num_PdCp = 11"_s},
            {"shoe box", u"UPDATE PDCPICX SET Caixinha = 0"_s + caixa},
            {"shoe box NULL", u"UPDATE PDCPICX SET Caixinha = NULL WHERE Num_PdCp = 11"_s},
            {"size column", u"UPDATE PDCPICX SET Tam2 = 5"_s + caixa},
            {"size column fraction", u"UPDATE PDCPICX SET Tam1 = 8.4"_s + caixa},
            {"tenth column NULL", u"UPDATE PDCPICX SET Tam10 = NULL"_s + caixa},
            {"pairs", u"UPDATE PDCPICX SET QuantTot = 13"_s + caixa},
            {"corrugated number", u"UPDATE PDCPICX SET Corrugado = '2/4'"_s + caixa},
            {"corrugated NULL", u"UPDATE PDCPICX SET Corrugado = NULL"_s + caixa},
            {"box missing", u"DELETE FROM PDCPICX"_s + caixa},
            {"last box missing", u"DELETE FROM PDCPICX WHERE Num_PdCp = 10 AND Sequencia = 2"_s},
            {"a box too many", insere + u"(1, '0', 11, 6, 1, 2, 'REF7', '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '1/1')"_s},
            {"an item too many", insere + u"(1, '0', 11, 6, 0, 1, 'REF7', '', 0, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 8, '1/1')"_s},
            {"every row gone", u"DELETE FROM PDCPICX WHERE Num_PdCp IN (10, 11)"_s},
        };
        for (const QString& e : pcptest::engines())
            for (const auto& [nome, sql] : casos) QTest::addRow("%s, %s", qPrintable(e), nome) << e << sql;
    }
    void reexecucao()
    {
        QFETCH(QString, engine);
        QFETCH(QString, mudanca);
        pcptest::TestDb db(engine);
        pedidos(*db);
        ExecutaDistribuicao(*db, 1, 3, 5);
        const QStringList primeira = caixasCompletas(*db);
        if (!mudanca.isEmpty()) db->exec(mudanca);
        ExecutaDistribuicao(*db, 1, 3, 5);
        QCOMPARE(caixasCompletas(*db), primeira);
    }

    // A rerun writes only the rows that differ from its boxes (a changed box in place of its
    // stored row), and nothing when the stored rows are its boxes; the same when the range's
    // boxes are most of the branch's and when the branch holds many more (of other orders, one
    // of the same number and another customer), which stay as they are.
    void reexecucaoEscreveSoODiferente_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("outras");   // stored boxes of orders outside the range
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<int>("escritas");
        const QString caixa = u" WHERE Num_PdCp = 10 AND Sequencia = 1 AND Seq2 = 2"_s;
        const QList<std::tuple<const char*, QString, int>> casos{
            {"as written", QString(), 0},
            {"one box changed", u"UPDATE PDCPICX SET Corrugado = '2/4'"_s + caixa, 1},
            {"one box missing", u"DELETE FROM PDCPICX"_s + caixa, 1},
            {"a box too many", u"INSERT INTO PDCPICX (Filial, Sistema, Num_PdCp, Cod_Clifor, Sequencia, Seq2, Modelo, Cabedal, Caixinha, "
                               "Tam1, QuantTot, Corrugado) VALUES (1, '0', 11, 6, 1, 2, 'REF7', '', 0, 0, 0, '1/1')"_s, 1},
            {"every box changed", u"UPDATE PDCPICX SET Corrugado = '-' WHERE Num_PdCp IN (10, 11) AND Cod_Clifor <> 99"_s, 5},
        };
        for (const QString& e : pcptest::engines())
            for (int outras : {0, 40})
                for (const auto& [nome, sql, n] : casos)
                    QTest::addRow("%s, %s%s", qPrintable(e), nome, outras ? ", many other boxes" : "") << e << outras << sql << n;
    }
    void reexecucaoEscreveSoODiferente()
    {
        QFETCH(QString, engine);
        QFETCH(int, outras);
        QFETCH(QString, mudanca);
        QFETCH(int, escritas);
        pcptest::TestDb db(engine);
        pedidos(*db);
        const QString outra = u"INSERT INTO PDCPICX (Filial, Sistema, Num_PdCp, Cod_Clifor, Sequencia, Seq2, Modelo, Cabedal, Caixinha, "
                              "Tam1, QuantTot, Corrugado) VALUES (1, '0', ?, ?, 1, 1, 'OUTRA', '', 0, 6, 6, '1/1')"_s;
        for (int k = 0; k < outras; ++k) db->exec(outra, {100 + k, 5});
        if (outras > 0) db->exec(outra, {10, 99});
        ExecutaDistribuicao(*db, 1, 3, 5);
        db->exec(u"ANALYZE PDCPICX"_s);   // the statistics of a company in use
        const QStringList primeira = caixasCompletas(*db);
        pcptest::contaEscritas(*db, {u"PDCPICX"_s});
        if (!mudanca.isEmpty()) db->exec(mudanca);
        pcptest::escritas(*db);
        ExecutaDistribuicao(*db, 1, 3, 5);
        QCOMPARE(pcptest::escritas(*db), escritas);
        QCOMPARE(caixasCompletas(*db), primeira);
    }

    // Orders whose key order is not their programmes' (order 7 only in the last programme of the
    // range; order 13 in the first two, after order 11 by key and before it in programme 4): the
    // passes by programme, in each the orders by number; a rerun writes only the
    // rows that differ, also when the orders are given to the writing in another order than the
    // stored rows come in.
    void ordemDaChaveEDosProgramas_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("invertida");   // the distribution's orders given to the writing in reverse
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<int>("escritas");
        const QList<std::tuple<const char*, QString, int>> casos{
            {"as written", QString(), 0},
            {"a box of the first order by key changed", u"UPDATE PDCPICX SET QuantTot = 9 WHERE Num_PdCp = 7"_s, 1},
            {"a box of the last order by key missing", u"DELETE FROM PDCPICX WHERE Num_PdCp = 13 AND Sequencia = 2"_s, 1},
            {"a box too many", u"INSERT INTO PDCPICX (Filial, Sistema, Num_PdCp, Cod_Clifor, Sequencia, Seq2, Modelo, Cabedal, Caixinha, "
                               "Tam1, QuantTot, Corrugado) VALUES (1, '0', 7, 6, 1, 2, 'REF8', '', 0, 0, 0, '1/1')"_s, 1},
            {"every box changed", u"UPDATE PDCPICX SET Corrugado = '-' WHERE Num_PdCp IN (7, 10, 11, 13)"_s, 8},
        };
        for (const QString& e : pcptest::engines())
            for (bool invertida : {false, true})
                for (const auto& [nome, sql, n] : casos)
                    QTest::addRow("%s, %s%s", qPrintable(e), nome, invertida ? ", orders given in reverse" : "") << e << invertida << sql << n;
    }
    void ordemDaChaveEDosProgramas()
    {
        QFETCH(QString, engine);
        QFETCH(bool, invertida);
        QFETCH(QString, mudanca);
        QFETCH(int, escritas);
        pcptest::TestDb db(engine);
        pedidos(*db);
        // order, customer, item row, product, item, size, pairs, programme
        for (const QVariantList& r : {QVariantList{13, 5, 1, 7, 1, u"34"_s, 3, 3}, QVariantList{13, 5, 2, 8, 2, u"35"_s, 2, 4},
                                      QVariantList{7, 6, 1, 8, 1, u"36"_s, 4, 5}})
            db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, Sequencia, TAMANHO, QUANTIDADE, "
                     "Num_Progr) VALUES (1, '0', ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                     r);
        const Distribuicao d = ExecutaDistribuicao(*db, 1, 3, 5);
        QStringList passagens;
        for (const PassagemDistribuida& p : d.passagens)
            passagens << u"%1 %2/%3 %4"_s.arg(p.programa).arg(d.pedidos[p.pedido].pedido).arg(d.pedidos[p.pedido].cliente).arg(p.pares);
        QCOMPARE(passagens, (QStringList{u"3 10/5 32"_s, u"3 13/5 3"_s, u"4 11/6 8"_s, u"4 13/5 2"_s, u"5 7/6 4"_s}));
        db->exec(u"ANALYZE PDCPICX"_s);   // the statistics of a company in use
        const QStringList primeira = caixasCompletas(*db);
        QCOMPARE(primeira.size(), 9);      // order 12's box of an earlier run among them
        pcptest::contaEscritas(*db, {u"PDCPICX"_s});
        if (!mudanca.isEmpty()) db->exec(mudanca);
        pcptest::escritas(*db);
        Distribuicao outra = DistribuiPedidos(LeDistribuicao(*db, 1, 3, 5));
        if (invertida) std::reverse(outra.pedidos.begin(), outra.pedidos.end());
        GravaDistribuicao(*db, 1, outra);
        QCOMPARE(pcptest::escritas(*db), escritas);
        QCOMPARE(caixasCompletas(*db), primeira);
    }

    // A run holds PDCPICX from its start: another user's run at the same time is refused at once
    // and writes nothing; once the first ends, it goes through.
    void outroUsuario_data() { pcptest::engineRows(); }
    void outroUsuario()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pedidos(*db);
        auto outro = db.another();
        outro->ensureTables({data::PDCPICX()});
        {
            db::Transaction t(*outro, {data::PDCPICX().name});
            QVERIFY_THROWS_EXCEPTION(db::DbError, ExecutaDistribuicao(*db, 1, 3, 5));
            t.rollback();
        }
        QCOMPARE(caixasGravadas(*db).size(), 2);
        const Distribuicao d = ExecutaDistribuicao(*db, 1, 3, 5);
        QCOMPARE(d.pedidos.size(), 2);
        QCOMPARE(caixasGravadas(*outro).size(), 6);
    }
};

QTEST_MAIN(TstDistribuicao)
#include "tst_distribuicao.moc"
