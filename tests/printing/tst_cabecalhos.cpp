// The program's text reports through the page split of the preview and the spreadsheet export:
// each report's own header stays out of the data, and every data row of every page is there.
#include "core/RunState.h"
#include "planning/ProducaoPorRemessa.h"
#include "planning/ProgramacaoProducao.h"
#include "platform/gui/MessageService.h"
#include "printing/PrintEngine.h"
#include "printing/ReportScreen.h"
#include "printing/TextCapture.h"
#include "printing/VisualizaRelatorioTexto.h"
#include "shipping/PedidosPorRemessa.h"
#include "techsheet/ComponentesComFicha.h"
#include "techsheet/ConsumoGeral.h"
#include "techsheet/ConsumoGeralImpressao.h"
#include "techsheet/FichaTecnicaImpressao.h"
#include "techsheet/ListaAplicacoes.h"

#include <QtTest>
#include <functional>

using namespace pcp;
using namespace Qt::StringLiterals;

namespace {

// Writes a report of `n` rows, each holding its marker (`marca(i)`), on the job.
using Relatorio = std::function<void(RelatorioTexto&, int n)>;

QString marca(int i) { return QStringLiteral("ITEM%1").arg(i, 3, 10, QLatin1Char('0')); }

} // namespace

Q_DECLARE_METATYPE(Relatorio)

class TestCabecalhos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        ResetRunState();
        Run().cModulo = QStringLiteral("PCP");
        Run().cNomeFilial = QStringLiteral("MATRIZ");
    }
    void everyRowOutsideTheHeader_data();
    void everyRowOutsideTheHeader();
    void headerFormsKeepEveryRow_data();
    void headerFormsKeepEveryRow();
};

void TestCabecalhos::everyRowOutsideTheHeader_data()
{
    QTest::addColumn<Relatorio>("relatorio");
    QTest::addColumn<int>("linhasCabecalho");   // the report's own header, blank lines left out
    QTest::newRow("applications (titles and their rule)") << Relatorio([](RelatorioTexto& rel, int n) {
        QList<techsheet::LinhaAplicacao> l;
        for (int i = 1; i <= n; ++i) l.append({i, marca(i), {}});
        techsheet::EscreveListaAplicacoes(rel, l);
    }) << 6;
    QTest::newRow("production by programme") << Relatorio([](RelatorioTexto& rel, int n) {
        QList<planning::LinhaProducaoRemessa> l;
        for (int i = 1; i <= n; ++i) l.append({i, marca(i), Currency::fromDouble(i)});
        planning::EscreveProducaoPorRemessa(rel, l, QStringLiteral("PRODUCAO POR REMESSA"));
    }) << 6;
    QTest::newRow("production programming") << Relatorio([](RelatorioTexto& rel, int n) {
        QList<planning::LinhaProgramacao> l;
        for (int i = 1; i <= n; ++i) {
            planning::LinhaProgramacao p;
            p.progr = 1;
            p.talao = i;
            p.trilho = 1;
            p.quant = p.saldo = 12;
            p.ini = QStringLiteral("05/01/2026 08:00");
            p.fim = QStringLiteral("05/01/2026 09:00");
            p.cliente = marca(i);
            p.trilhoNome = QStringLiteral("MONTAGEM");
            p.referencia = QStringLiteral("S1");
            p.nome1 = QStringLiteral("SAPATO");
            l.append(p);
        }
        planning::EscreveProgramacao(rel, l, QStringLiteral("PROGRAMACAO DA PRODUCAO"), {});
    }) << 6;
    QTest::newRow("orders by programme, 132 columns") << Relatorio([](RelatorioTexto& rel, int n) {
        shipping::PedidosPorRemessa r;
        for (int t = 33; t <= 42; ++t) r.tamanhos << QString::number(t);
        for (int i = 1; i <= n; ++i)
            r.pedidos.append({1, i, {{marca(i), QStringLiteral("COURO / "), 10, QVector<qint64>(10, 1)}}});
        shipping::EscrevePedidosPorRemessa(rel, r, QStringLiteral("PEDIDOS POR REMESSA"));
    }) << 6;
    QTest::newRow("components with sheets") << Relatorio([](RelatorioTexto& rel, int n) {
        QList<techsheet::ComponenteComFicha> l;
        for (int i = 1; i <= n; ++i) l.append({i, QStringLiteral("R%1").arg(i), marca(i), {}});
        techsheet::EscreveComponentesComFicha(rel, l);
    }) << 6;
    QTest::newRow("technical sheet (its product's line in the header)") << Relatorio([](RelatorioTexto& rel, int n) {
        techsheet::FichaImpressao f;
        f.codigo = 1;
        f.referencia = QStringLiteral("S1");
        f.nome1 = QStringLiteral("SAPATO UM");
        for (int i = 1; i <= n; ++i) {
            techsheet::LinhaImpressaoFicha l;
            l.posicao = i;
            l.componente = 100 + i;
            l.cadastrado = true;
            l.referencia = QStringLiteral("R%1").arg(i);
            l.nome1 = marca(i);
            l.aplicacao = QStringLiteral("CABEDAL");
            l.unidade = QStringLiteral("PR");
            l.quantidade = 1;
            f.linhas.append(l);
        }
        techsheet::EscreveFichaTecnica(rel, f, false, 0);
    }) << 7;
    QTest::newRow("general consumption with its subtitle") << Relatorio([](RelatorioTexto& rel, int n) {
        QList<techsheet::LinhaConsumo> l;
        techsheet::CadastrosConsumo cad;
        cad.nomes.insert(1, QStringLiteral("CABEDAL"));
        for (int i = 1; i <= n; ++i) {
            techsheet::LinhaConsumo c;
            c.aplicacao = 1;
            c.codReduz = 100 + i;
            c.descricao = marca(i);
            c.referenciaPP = QStringLiteral("S1");
            c.consumoUnitario = 1;
            c.quantidade = i;
            c.pares = i;
            l.append(c);
        }
        techsheet::FormatoConsumo f;
        f.titulo = QStringLiteral("CONSUMO GERAL");
        f.subtitulo = QStringLiteral("PROGRAMAS 1 A 9");
        techsheet::EscreveConsumoGeral(rel, l, cad, f);
    }) << 7;
}

// The report's job split into pages as the preview and the export split it: page after page
// the same header, each row's marker once in the data and never in a header.
void TestCabecalhos::everyRowOutsideTheHeader()
{
    QFETCH(Relatorio, relatorio);
    QFETCH(int, linhasCabecalho);
    constexpr int kLinhas = 40;
    CapturaRelatorio cap(24);
    Emissao e;
    e.pergunta.clear();
    gui::ScopedScript script;
    QVERIFY(EmiteRelatorio(e, [&](RelatorioTexto& rel) { relatorio(rel, kLinhas); }));
    QCOMPARE(cap.trabalhos.size(), 1);
    QStringList linhas;
    for (const QStringList& p : cap.trabalhos[0].paginas)
        linhas += p;
    const QList<PaginaTexto> paginas = SeparaPaginasTexto(linhas, Run().cModulo);
    QVERIFY2(paginas.size() >= 2, qPrintable(QString::number(paginas.size())));
    QMap<QString, int> vistas;
    for (int p = 0; p < paginas.size(); ++p) {
        QCOMPARE(paginas[p].cabecalho.size(), linhasCabecalho);
        QVERIFY(paginas[p].cabecalho.last().startsWith(u'-'));
        for (const QString& l : paginas[p].cabecalho)
            QVERIFY2(!l.contains(QStringLiteral("ITEM")), qPrintable(QStringLiteral("page %1 header: %2").arg(p + 1).arg(l)));
        for (const QString& l : paginas[p].corpo)
            for (int i = 1; i <= kLinhas; ++i)
                if (l.contains(marca(i)))
                    ++vistas[marca(i)];
    }
    for (int i = 1; i <= kLinhas; ++i)
        QVERIFY2(vistas.value(marca(i)) >= 1, qPrintable(marca(i) + QStringLiteral(" is not among the data")));
}

void TestCabecalhos::headerFormsKeepEveryRow_data()
{
    const QString regua(80, u'-');
    QTest::addColumn<QStringList>("forma");      // what follows the standard header's rule
    QTest::addColumn<int>("linhasCabecalho");
    QTest::newRow("titles and their rule") << QStringList{u"CODIGO NOME"_s, regua, u"DADO001"_s, u"DADO002"_s} << 6;
    QTest::newRow("titles and a blank line") << QStringList{u"CODIGO NOME"_s, QString(), u"DADO001"_s, u"DADO002"_s} << 5;
    QTest::newRow("titles, rows and a subtotal rule")
        << QStringList{u"CODIGO NOME"_s, u"DADO001"_s, u"DADO002"_s, u"DADO003"_s, u"-----------"_s, u"TOTAL"_s} << 5;
    QTest::newRow("titles and rows without a rule") << QStringList{u"CODIGO NOME"_s, u"DADO001"_s, u"DADO002"_s} << 5;
    QTest::newRow("no titles: rows right under the rule") << QStringList{u"DADO001"_s, u"DADO002"_s, u"DADO003"_s} << 4;
    QTest::newRow("titles, rows and a total rule as wide as the header's")
        << QStringList{u"CODIGO NOME"_s, u"DADO001"_s, u"DADO002"_s, u"DADO003"_s, regua, u"TOTAL"_s} << 5;
    QTest::newRow("no titles, rows and a total rule as wide as the header's")
        << QStringList{u"DADO001"_s, u"DADO002"_s, u"DADO003"_s, regua, u"TOTAL 3"_s} << 4;
    QTest::newRow("a title with figures over its rule") << QStringList{u"TAM 33 34 35"_s, regua, u"DADO001"_s, u"DADO002"_s} << 6;
    QTest::newRow("a title line with figures over rows") << QStringList{u"TAMANHOS 33 34 35"_s, u"DADO001"_s, u"DADO002"_s} << 5;
}

// A report's rows under its titles stay rows, whether a rule closes the titles or not, and a
// subtotal's shorter rule is not taken for the rule under the titles.
void TestCabecalhos::headerFormsKeepEveryRow()
{
    QFETCH(QStringList, forma);
    QFETCH(int, linhasCabecalho);
    QStringList linhas;
    for (int p = 1; p <= 2; ++p)
        linhas << u"PCP:MATRIZ"_s << u"SISTEMA: QUARVO INFORMATICA LTDA"_s << u"RELATORIO"_s << QString(80, u'-') << forma;
    const QList<PaginaTexto> paginas = SeparaPaginasTexto(linhas, Run().cModulo);
    QCOMPARE(paginas.size(), 2);
    for (const PaginaTexto& p : paginas) {
        QCOMPARE(p.cabecalho.size(), linhasCabecalho);
        for (const QString& l : forma)
            if (l.startsWith(u"DADO"_s)) QVERIFY2(p.corpo.contains(l), qPrintable(l));
    }
}

QTEST_MAIN(TestCabecalhos)
#include "tst_cabecalhos.moc"
