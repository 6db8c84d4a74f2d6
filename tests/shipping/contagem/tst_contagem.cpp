// One programme's orders with correction and return rows through every output that adds an
// order's pairs per size: the box distribution, the interior labels, both order files, "Pedidos
// por Remessa" and the packing programme count each order alike, and each printed total is the
// sum of the lines it closes. Also a correction row in another programme of the distribution's
// range.
#include "core/RunState.h"
#include "data/Tabelas.h"
#include "planning/PlanningFixture.h"
#include "platform/gui/MessageService.h"
#include "printing/PrintEngine.h"
#include "printing/ReportScreen.h"
#include "printing/TextCapture.h"
#include "platform/text/Win1252.h"
#include "shipping/PedidosFixture.h"
#include "shipping/ArquivoPedidos.h"
#include "shipping/ArquivoTexto.h"
#include "shipping/DistribuicaoCaixas.h"
#include "shipping/PedidosPorRemessa.h"
#include "shipping/ProgrEntregaPorRefData.h"
#include "shipping/RotuloInterior.h"
#include "support/TestDb.h"
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

using namespace pcp;
using namespace pcp::shipping;
using Qt::StringLiterals::operator""_s;

namespace {

const QDate kEntrega(2026, 12, 20);

// Programme 4, customer 5, product REF7 (upper COURO PRETO). Order 900: item 1 34:5 34:-2 (nets
// 3), item 2 35:3 36:-3 (0), item 3 37:30 37:-4 (26), item 4 38:-2 (-2), item 5 39:6 40:-1 (5);
// order 901: item 1 34:5, item 2 35:-5; order 902: 36:-3. Each header's customer reference is
// its number, so the labels name their order.
void pedidos(db::Database& db)
{
    pcptest::PlanningFixture f(db);
    db.ensureTables({data::PDCPS(), data::CLIFOR(), data::VENDEDOR(), data::NOTAS(), data::TRANSPOR(), data::OSI(), data::HISTEST()});
    f.branch(1);
    f.product(1, 7, u"REF7"_s, u"1"_s, u"COURO PRETO"_s);
    db.exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME, FANTASIA) VALUES (1, 5, 'LOJA CINCO', 'CINCO')"_s);
    for (int p : {900, 901, 902})
        db.exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, DT_EMISSAO, ORDCOMPCLI, Num_Progr) VALUES (1, '0', ?, 5, ?, ?, 4)"_s,
                {p, db.toStorage(db::FieldKind::Date, QDate(2026, 11, 2)), QString::number(p)});
    f.order(1, 900, 5, 1, 7, 4, u"34:5 34:-2"_s);
    f.order(1, 900, 5, 2, 7, 4, u"35:3 36:-3"_s);
    f.order(1, 900, 5, 3, 7, 4, u"37:30 37:-4"_s);
    f.order(1, 900, 5, 4, 7, 4, u"38:-2"_s);
    f.order(1, 900, 5, 5, 7, 4, u"39:6 40:-1"_s);
    f.order(1, 901, 5, 1, 7, 4, u"34:5"_s);
    f.order(1, 901, 5, 2, 7, 4, u"35:-5"_s);
    f.order(1, 902, 5, 1, 7, 4, u"36:-3"_s);
    db.exec(u"UPDATE PDCPI SET DT_ENTPREV = ?, QT_ENTREGE = 0, QT_CANCELA = 0"_s, {db.toStorage(db::FieldKind::Date, kEntrega)});
}

// Each order's pairs as an output counts them: "order: size:pairs ... = total", sizes in text order.
using Contagem = QStringList;

struct Soma {
    QMap<QString, qint64> tamanhos;
    qint64 total = 0;
    void soma(const QString& t, qint64 p)
    {
        if (p != 0) tamanhos[t] += p;
    }
};

Contagem texto(const QMap<int, Soma>& s)
{
    Contagem c;
    for (auto it = s.cbegin(); it != s.cend(); ++it) {
        QStringList t;
        for (auto j = it->tamanhos.cbegin(); j != it->tamanhos.cend(); ++j)
            if (*j != 0) t << u"%1:%2"_s.arg(j.key()).arg(*j);
        c << u"%1: %2 = %3"_s.arg(it.key()).arg(t.join(u' ')).arg(it->total);
    }
    return c;
}

// What every output should say: the boxes of the distribution.
const Contagem kEsperado{u"900: 34:3 37:26 39:6 40:-1 = 34"_s, u"901: 34:5 = 5"_s};

// The cells of a file line from `inicio`: `n` size cells and PARES; a cell is five blanks or a
// number, a longer number moving the rest right.
QStringList celulas(const QString& linha, qsizetype inicio, qsizetype n)
{
    QStringList c;
    qsizetype p = inicio;
    for (qsizetype i = 0; i <= n; ++i) {
        if (linha.mid(p, 5).trimmed().isEmpty()) {
            c << QString();
            p += 7;
            continue;
        }
        qsizetype f = p;
        while (f < linha.size() && linha[f] != u' ') ++f;
        c << linha.mid(p, f - p);
        p = f + 2;
    }
    return c;
}

QStringList linhasDe(const std::function<void(ArquivoTexto&)>& escreve)
{
    QStringList l = FromWin1252(pcptest::escrito(escreve)).split(u"\r\n"_s);
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// A file's lines: the order at `pedido`, the sizes' cells from `inicio`.
Contagem doArquivo(const QStringList& linhas, qsizetype pedido, qsizetype inicio, const QStringList& tamanhos)
{
    QMap<int, Soma> s;
    for (qsizetype k = 1; k < linhas.size(); ++k) {
        const QString& l = linhas[k];
        const QStringList c = celulas(l, inicio, tamanhos.size());
        Soma& o = s[l.mid(pedido, 10).trimmed().toInt()];
        for (qsizetype i = 0; i < tamanhos.size(); ++i)
            if (!c[i].isEmpty()) o.soma(tamanhos[i], c[i].toLongLong());
        o.total += c.last().toLongLong();
    }
    return texto(s);
}

} // namespace

class TstContagem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { pcptest::engineRows(); }
    void init()
    {
        Run().cNomeFilial = u"FILIAL UM"_s;
        Run().cModulo = u"PCP"_s;
        Run().nFatModNf = 168;
    }

    // Every output of the same orders gives each order the pairs of its boxes.
    void todasAsSaidas()
    {
        pcptest::TestDb db(pcptest::globalEngine());
        pedidos(*db);
        // every output is looked at, each difference said
        QStringList diferencas;
        const auto confere = [&](const QString& saida, const QStringList& obtido, const QStringList& esperado) {
            if (obtido != esperado) diferencas << u"%1: [%2], not [%3]"_s.arg(saida, obtido.join(u" | "_s), esperado.join(u" | "_s));
        };

        const Distribuicao d = ExecutaDistribuicao(*db, 1, 4, 4);
        QVERIFY2(d.erro.isEmpty(), qPrintable(d.erro));
        QMap<int, Soma> caixas;
        QStringList gradesCaixas;
        for (const PassagemDistribuida& p : d.passagens) {
            const int pedido = d.pedidos[p.pedido].pedido;
            int doPasso = 0;
            for (const CaixaPedido& c : p.caixas) {
                QStringList g;
                for (qsizetype k = 0; k < d.tamanhos.size(); ++k)
                    if (c.tam[k] != 0) {
                        caixas[pedido].soma(d.tamanhos[k], c.tam[k]);
                        g << u"%1=%2"_s.arg(d.tamanhos[k]).arg(c.tam[k]);
                    }
                caixas[pedido].total += c.quantTot;
                doPasso += c.quantTot;
                gradesCaixas << QString::number(pedido) + u' ' + g.join(u' ');
            }
            // "TOTAL PEDIDO" is what its box lines add up to
            confere(u"TOTAL PEDIDO da distribuição"_s, {QString::number(p.pares)}, {QString::number(doPasso)});
        }
        confere(u"distribuição"_s, texto(caixas), kEsperado);
        confere(u"TOTAL GERAL da distribuição"_s, {QString::number(d.pares)}, {u"39"_s});
        confere(u"PDCPICX"_s, pcptest::rows(*db, u"SELECT COUNT(*), SUM(QuantTot) FROM PDCPICX"_s), {u"5 39"_s});

        // the interior labels are the distribution's boxes, one label each
        QStringList gradesRotulos;
        QMap<int, Soma> rotulos;
        for (const RotuloInterior& r : MontaRotulosInteriores(LeRotulosInteriores(*db, 1, 4))) {
            QStringList g;
            int soma = 0;
            for (int c = 0; c < TamanhosInterior; ++c)
                if (r.pares[c] != 0) {
                    const QString t = QString::number(PrimeiroTamanhoInterior + c);
                    rotulos[r.pedido.toInt()].soma(t, r.pares[c]);
                    g << u"%1=%2"_s.arg(t).arg(r.pares[c]);
                    soma += r.pares[c];
                }
            confere(u"total do rótulo"_s, {QString::number(r.total)}, {QString::number(soma)});
            rotulos[r.pedido.toInt()].total += r.total;
            gradesRotulos << r.pedido.toString() + u' ' + g.join(u' ');
        }
        confere(u"rótulos e caixas"_s, gradesRotulos, gradesCaixas);
        confere(u"rótulos"_s, texto(rotulos), kEsperado);

        // the order file by remessa: order at column 198, sizes 33 to 41 from column 210
        const QStringList porRemessa = linhasDe([&](ArquivoTexto& a) { EscreveArquivoPorRemessa(a, LeItensPorRemessa(*db, 1, {4}), u"Q"_s); });
        confere(u"arquivo por remessa"_s,
                doArquivo(porRemessa, 197, 209, {u"33"_s, u"34"_s, u"35"_s, u"36"_s, u"37"_s, u"38"_s, u"39"_s, u"40"_s, u"41"_s}), kEsperado);
        // by customer and date: order at column 146, the period's sizes from column 158
        const LeituraClienteData lc = LeItensPorClienteData(*db, 1, {5, 5, QDate(2026, 11, 1), QDate(2026, 11, 30)});
        const QStringList porCliente = linhasDe([&](ArquivoTexto& a) { EscreveArquivoPorClienteData(a, lc); });
        confere(u"arquivo por cliente"_s, doArquivo(porCliente, 145, 157, lc.tamanhos), kEsperado);

        // "Pedidos por Remessa": its item lines and totals on the page
        CapturaRelatorio cap;
        const PedidosPorRemessa pr = LePedidosPorRemessa(*db, 1, 4, 4);
        {
            Emissao e;
            e.pergunta.clear();
            gui::ScopedScript script;
            QVERIFY(EmiteRelatorio(e, [&](RelatorioTexto& rel) { EscrevePedidosPorRemessa(rel, pr, u"PEDIDOS POR REMESSA"_s); }));
        }
        QMap<int, Soma> remessa;
        qint64 geral = -1, linhasDoPedido = 0;
        int pedido = 0;
        for (const QString& l : cap.texto().split(u'\n')) {
            if (l.mid(59, 13) == u"TOTAL PEDIDO:"_s) {
                confere(u"TOTAL PEDIDO de Pedidos por Remessa"_s, {l.mid(73).trimmed()}, {QString::number(linhasDoPedido)});
                remessa[pedido].total = linhasDoPedido;
                linhasDoPedido = 0;
            } else if (l.mid(59, 12) == u"TOTAL GERAL:"_s) {
                geral = l.mid(72).trimmed().toLongLong();
            } else if (QRegularExpression(u"^9\\d\\d "_s).match(l).hasMatch()) {
                pedido = l.left(3).toInt();
                linhasDoPedido += l.mid(73, 5).trimmed().toLongLong();
                for (qsizetype i = 0; i < pr.tamanhos.size(); ++i) remessa[pedido].soma(pr.tamanhos[i], l.mid(80 + 5 * i, 4).trimmed().toLongLong());
            }
        }
        confere(u"TOTAL GERAL de Pedidos por Remessa"_s, {QString::number(geral)}, {u"39"_s});
        // its size cells show only sizes above zero
        confere(u"Pedidos por Remessa"_s, texto(remessa), {u"900: 34:3 37:26 39:6 = 34"_s, u"901: 34:5 = 5"_s, u"902:  = 0"_s});

        // the packing programme, open and all
        for (const PedidosEmbalar modo : {PedidosEmbalar::EmAberto, PedidosEmbalar::Todos}) {
            const Embalamento e = LeEmbalamento(*db, 1, {kEntrega, kEntrega, {}, u"REF7"_s, modo});
            QMap<int, Soma> emb;
            for (const LinhaTmp262& l : e.linhas) {
                for (qsizetype i = 0; i < e.tamanhos.size(); ++i) emb[l.pedido].soma(e.tamanhos[i], l.qtd[i]);
                emb[l.pedido].total += l.qtdTot;
            }
            confere(modo == PedidosEmbalar::EmAberto ? u"embalamento em aberto"_s : u"embalamento, todos"_s, texto(emb), kEsperado);
        }
        QVERIFY2(diferencas.isEmpty(), qPrintable(diferencas.join(u'\n')));
    }

    // A correction row in another programme of the range takes its pairs off the same item and
    // size: one box of what the item nets, in the programme of its pairs.
    void correcaoEmOutroPrograma_data()
    {
        QTest::addColumn<QString>("programa3");
        QTest::addColumn<QString>("programa4");
        QTest::addColumn<QStringList>("caixas");   // "programme: size=pairs ... total"
        QTest::newRow("correction later") << u"34:5"_s << u"34:-2"_s << QStringList{u"3: 34=3 3"_s};
        QTest::newRow("correction earlier") << u"34:-2"_s << u"34:5"_s << QStringList{u"4: 34=3 3"_s};
        QTest::newRow("more taken off than ordered") << u"34:5 35:2"_s << u"34:-7"_s << QStringList();
        QTest::newRow("another size nets in its programme") << u"34:5"_s << u"35:6 34:-1"_s
                                                            << QStringList{u"3: 34=4 4"_s, u"4: 35=6 6"_s};
    }
    void correcaoEmOutroPrograma()
    {
        QFETCH(QString, programa3);
        QFETCH(QString, programa4);
        QFETCH(QStringList, caixas);
        pcptest::TestDb db(pcptest::globalEngine());
        pcptest::PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 7, u"REF7"_s, u"1"_s);
        f.order(1, 903, 5, 1, 7, 3, programa3);
        f.order(1, 903, 5, 1, 7, 4, programa4);
        const Distribuicao d = ExecutaDistribuicao(*db, 1, 3, 4);
        QStringList obtido;
        int total = 0;
        for (const PassagemDistribuida& p : d.passagens) {
            int doPasso = 0;
            for (const CaixaPedido& c : p.caixas) {
                QStringList g;
                for (qsizetype k = 0; k < d.tamanhos.size(); ++k)
                    if (c.tam[k] != 0) g << u"%1=%2"_s.arg(d.tamanhos[k]).arg(c.tam[k]);
                obtido << u"%1: %2 %3"_s.arg(p.programa).arg(g.join(u' ')).arg(c.quantTot);
                doPasso += c.quantTot;
            }
            QCOMPARE(p.pares, doPasso);
            total += doPasso;
        }
        QCOMPARE(obtido, caixas);
        QCOMPARE(d.pares, total);
        QCOMPARE(pcptest::rows(*db, u"SELECT COUNT(*) FROM PDCPICX"_s), QStringList{QString::number(caixas.size())});
    }
};

QTEST_MAIN(TstContagem)
#include "tst_contagem.moc"
