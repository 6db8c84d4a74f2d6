// The box rules on rows in memory: the packing of the corrugated and interior labels, the
// distribution's walk over the size columns and the corrugated numbers of an order.
#include "shipping/Caixas.h"
#include "shipping/DistribuicaoCaixas.h"
#include <QtTest>
#include <numeric>

using namespace pcp::shipping;
using Qt::StringLiterals::operator""_s;

namespace {

// "12 8+4 6": each box's non-empty columns joined by "+", boxes by blanks.
QString caixas(const QList<GradeCaixa>& cx)
{
    QStringList out;
    for (const GradeCaixa& g : cx) {
        QStringList p;
        for (int q : g)
            if (q) p << QString::number(q);
        out << p.join(u'+');
    }
    return out.join(u' ');
}

GradeCaixa grade(std::initializer_list<std::pair<int, int>> colunas)
{
    GradeCaixa g(ColunasDistribuicao, 0);
    for (auto [c, q] : colunas) g[c - 1] = q;
    return g;
}

LinhaPedidoCaixa linha(int pedido, int sequencia, const QString& tamanho, int pares, int cliente = 5)
{
    return LinhaPedidoCaixa{1, pedido, cliente, sequencia, tamanho, pares, 0, u"REF"_s, u"CLIENTE"_s};
}

} // namespace

class TstCaixas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void empacotamento_data()
    {
        QTest::addColumn<int>("pares");
        QTest::addColumn<QList<int>>("caixas");
        QTest::newRow("0") << 0 << QList<int>{};
        QTest::newRow("5") << 5 << QList<int>{5};
        QTest::newRow("24 whole") << 24 << QList<int>{24};
        QTest::newRow("25") << 25 << QList<int>{12, 13};
        QTest::newRow("29") << 29 << QList<int>{12, 17};
        QTest::newRow("30") << 30 << QList<int>{12, 12, 6};
        QTest::newRow("36") << 36 << QList<int>{12, 12, 12};
        QTest::newRow("41") << 41 << QList<int>{12, 12, 17};
        QTest::newRow("48") << 48 << QList<int>{12, 12, 12, 12};
        QTest::newRow("53") << 53 << QList<int>{12, 12, 12, 17};
    }
    void empacotamento()
    {
        QFETCH(int, pares);
        QFETCH(QList<int>, caixas);
        QCOMPARE(CaixasDoItem(pares), caixas);
        // the lines of the item fill the boxes in order, a line split where a box is full
        QList<int> linhas;
        for (int resto = pares; resto > 0; resto -= 7) linhas << qMin(7, resto);
        const QList<QList<Parte>> e = EmpacotaItem(linhas);
        QCOMPARE(e.size(), caixas.size());
        qsizetype linha = 0;
        int usados = 0;
        for (qsizetype i = 0; i < e.size(); ++i) {
            int soma = 0;
            for (const Parte& p : e[i]) {
                QCOMPARE(p.linha, linha);   // no line skipped, none taken twice
                soma += p.pares;
                usados += p.pares;
                if (usados == 7 * (linha + 1) || usados == pares) ++linha;
            }
            QCOMPARE(soma, caixas[i]);
        }
    }

    void empacotaLinhasVazias()
    {
        // a line of no pairs takes no part of a box
        const QList<QList<Parte>> e = EmpacotaItem({0, 20, 0, 10});
        QCOMPARE(e.size(), 3);
        QCOMPARE(e[0], (QList<Parte>{{1, 12}}));
        QCOMPARE(e[1], (QList<Parte>{{1, 8}, {3, 4}}));
        QCOMPARE(e[2], (QList<Parte>{{3, 6}}));
    }

    void distribuicao_data()
    {
        QTest::addColumn<GradeCaixa>("item");
        QTest::addColumn<QString>("caixas");
        QTest::newRow("24 one box") << grade({{1, 20}, {2, 4}}) << u"20+4"_s;
        QTest::newRow("25") << grade({{1, 25}}) << u"12 13"_s;
        QTest::newRow("29") << grade({{1, 29}}) << u"12 17"_s;
        QTest::newRow("30 one size") << grade({{1, 30}}) << u"12 12 6"_s;
        // box 1 takes 12 of size 34, box 2 the other 8 and 4 of size 35, box 3 the last 6
        QTest::newRow("34x20 35x10") << grade({{1, 20}, {2, 10}}) << u"12 8+4 6"_s;
        // a remainder of 1 to 5 met on the walk joins the box just filled
        QTest::newRow("34x20 35x9") << grade({{1, 20}, {2, 9}}) << u"12 8+9"_s;
        // the tenth column filled the box: the 3 left make a box of their own
        QTest::newRow("tenth column") << grade({{9, 10}, {10, 17}}) << u"10+2 12 3"_s;
        QTest::newRow("empty") << grade({}) << QString();
        // corrections and returns: an item that nets 0 pairs or fewer has no box
        QTest::newRow("net zero") << grade({{1, 3}, {2, -3}}) << QString();
        QTest::newRow("net negative") << grade({{1, -2}}) << QString();
        // a negative size column stays in the item's box, which holds the item's net pairs
        QTest::newRow("net 3, one size negative") << grade({{1, 5}, {2, -2}}) << u"5+-2"_s;
        QTest::newRow("30 less 2 of another size") << grade({{1, 30}, {2, -2}}) << u"12 18+-2"_s;
        // the walk took more than the item nets: what it left joins the last box
        QTest::newRow("a negative column outweighs the rest") << grade({{1, -20}, {10, 50}}) << u"12 12 -20+26"_s;
    }
    void distribuicao()
    {
        QFETCH(GradeCaixa, item);
        QFETCH(QString, caixas);
        const QList<GradeCaixa> cx = DistribuiItem(item);
        QCOMPARE(::caixas(cx), caixas);
        // each size column's boxes add up to it
        if (std::accumulate(item.begin(), item.end(), 0) > 0) {
            GradeCaixa soma(ColunasDistribuicao, 0);
            for (const GradeCaixa& g : cx)
                for (int c = 0; c < ColunasDistribuicao; ++c) soma[c] += g[c];
            QCOMPARE(soma, item);
        }
    }

    // Every pair lands in a box and the walk ends however the pairs lie: 600 pairs are 50
    // boxes (no cap at 49), each of 12, sizes split across boxes.
    void distribuicaoGrande()
    {
        const QList<GradeCaixa> cx = DistribuiItem(grade({{1, 61}, {2, 59}, {3, 60}, {4, 60}, {5, 60}, {6, 60}, {7, 60}, {8, 60}, {9, 60},
                                                          {10, 60}}));
        QCOMPARE(cx.size(), 50);
        GradeCaixa soma(ColunasDistribuicao, 0);
        for (const GradeCaixa& g : cx) {
            QCOMPARE(std::accumulate(g.begin(), g.end(), 0), 12);
            for (int c = 0; c < ColunasDistribuicao; ++c) soma[c] += g[c];
        }
        QCOMPARE(soma, grade({{1, 61}, {2, 59}, {3, 60}, {4, 60}, {5, 60}, {6, 60}, {7, 60}, {8, 60}, {9, 60}, {10, 60}}));
    }

    void corrugados_data()
    {
        QTest::addColumn<QList<int>>("pares");
        QTest::addColumn<QStringList>("numeros");
        QTest::newRow("12 12 6 2 1") << QList<int>{12, 12, 6, 2, 1} << QStringList{u"1/3"_s, u"2/3"_s, u"3/3"_s, u"3/3"_s, u"3/3"_s};
        QTest::newRow("24 2 2") << QList<int>{24, 2, 2} << QStringList{u"1/2"_s, u"2/2"_s, u"2/2"_s};
        QTest::newRow("small rows only") << QList<int>{2, 1, 2} << QStringList{u"1/1"_s, u"1/1"_s, u"1/1"_s};
        QTest::newRow("3 is a box") << QList<int>{2, 3, 1} << QStringList{u"1/1"_s, u"1/1"_s, u"1/1"_s};
        QTest::newRow("3 after a box") << QList<int>{12, 3} << QStringList{u"1/2"_s, u"2/2"_s};
        // small rows before a larger one still join the order's last larger box
        QTest::newRow("small first") << QList<int>{1, 12, 12} << QStringList{u"2/2"_s, u"1/2"_s, u"2/2"_s};
        QTest::newRow("small rows past 24") << QList<int>{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}
                                            << QStringList{u"1/2"_s, u"1/2"_s, u"1/2"_s, u"1/2"_s, u"1/2"_s, u"1/2"_s, u"1/2"_s,
                                                           u"1/2"_s, u"1/2"_s, u"1/2"_s, u"1/2"_s, u"1/2"_s, u"2/2"_s};
    }
    void corrugados()
    {
        QFETCH(QList<int>, pares);
        QFETCH(QStringList, numeros);
        QCOMPARE(NumerosCorrugados(pares), numeros);
    }

    // The distribution of a range: the Part's 30-pair item, two orders that both start at item 1
    // (the second order's first item does not join the first order's last), the sizes in byte
    // order, and a range of eleven sizes refused.
    void pedidos()
    {
        LeituraDistribuicao l;
        l.linhas << linha(10, 1, u"34"_s, 20) << linha(10, 1, u"35"_s, 10) << linha(10, 2, u"35"_s, 2)
                 << linha(11, 1, u"34"_s, 4) << linha(11, 1, u"35"_s, 4);
        l.materiais.insert(0, MateriaisItem{u"COURO"_s, 77});
        const Distribuicao d = DistribuiPedidos(l);
        QVERIFY(d.erro.isEmpty());
        QCOMPARE(d.tamanhos, (QStringList{u"34"_s, u"35"_s}));
        QCOMPARE(d.pedidos.size(), 2);
        QCOMPARE(d.pares, 40);
        const PedidoDistribuido& a = d.pedidos[0];
        QCOMPARE(a.pares, 32);
        QStringList ra;
        for (const CaixaPedido& c : a.caixas)
            ra << u"%1.%2 %3+%4=%5 %6"_s.arg(c.sequencia).arg(c.seq2).arg(c.tam[0]).arg(c.tam[1]).arg(c.quantTot).arg(c.corrugado);
        QCOMPARE(ra, (QStringList{u"1.1 12+0=12 1/3"_s, u"1.2 8+4=12 2/3"_s, u"1.3 0+6=6 3/3"_s, u"2.1 0+2=2 3/3"_s}));
        QCOMPARE(a.caixas[0].cabedal, u"COURO"_s);
        QCOMPARE(a.caixas[0].caixinha, 77);
        const PedidoDistribuido& b = d.pedidos[1];
        QCOMPARE(b.pedido, 11);
        QCOMPARE(b.caixas.size(), 1);
        QCOMPARE(b.caixas[0].seq2, 1);
        QCOMPARE(b.caixas[0].quantTot, 8);
        QCOMPARE(b.caixas[0].corrugado, u"1/1"_s);

        LeituraDistribuicao onze;
        for (int t = 0; t < 11; ++t) onze.linhas << linha(10, 1, QString::number(33 + t), 1);
        const Distribuicao r = DistribuiPedidos(onze);
        QVERIFY(r.pedidos.isEmpty());
        QVERIFY2(r.erro.contains(u"10 tamanhos"_s) && r.erro.contains(u"têm 11"_s), qPrintable(r.erro));
        QVERIFY(r.erro.contains(u"33, 34"_s));
    }

    void pedidoItensForaDeOrdem()
    {
        // rows of one item apart in the order still make one item, in item order
        LeituraDistribuicao l;
        l.linhas << linha(10, 2, u"34"_s, 3) << linha(10, 1, u"34"_s, 4) << linha(10, 2, u"35"_s, 3);
        const Distribuicao d = DistribuiPedidos(l);
        QCOMPARE(d.pedidos.size(), 1);
        QCOMPARE(d.pedidos[0].caixas.size(), 2);
        QCOMPARE(d.pedidos[0].caixas[0].sequencia, 1);
        QCOMPARE(d.pedidos[0].caixas[1].sequencia, 2);
        QCOMPARE(d.pedidos[0].caixas[1].quantTot, 6);
    }

    void paresInteiros_data()
    {
        QTest::addColumn<double>("q");
        QTest::addColumn<int>("pares");
        QTest::addColumn<int>("comSinal");
        QTest::newRow("12") << 12.0 << 12 << 12;
        QTest::newRow("almost 12") << 11.9999999 << 12 << 12;
        QTest::newRow("half") << 2.5 << 2 << 2;
        QTest::newRow("negative") << -3.0 << 0 << -3;
        QTest::newRow("almost -2") << -1.9999999 << 0 << -2;
        QTest::newRow("negative half") << -2.5 << 0 << -2;
    }
    void paresInteiros()
    {
        QFETCH(double, q);
        QFETCH(int, pares);
        QFETCH(int, comSinal);
        QCOMPARE(ParesInteiros(q), pares);
        QCOMPARE(ParesComSinal(q), comSinal);
    }
};

QTEST_GUILESS_MAIN(TstCaixas)
#include "tst_caixas.moc"
