// The general consumption report and its members: the gathering as a table of cases on both
// engines, the programme list, and the pages of each layout.
#include "techsheet/ConsumoGeral.h"
#include "techsheet/ConsumoGeralImpressao.h"
#include "techsheet/ConsumoPelquin.h"
#include "techsheet/ConsumoPorPedido.h"
#include "techsheet/telas/RelConsumoGeral.h"
#include "techsheet/telas/RelConsumoPorPedido.h"
#include "consumos/ConsumoFixture.h"
#include "platform/db/Query.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "printing/PrintEngine.h"
#include "printing/TextCapture.h"
#include "support/PaginasTexto.h"
#include "support/TestDb.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

using namespace pcp;
using namespace pcp::techsheet;
using pcp::gui::MsgButton;
using pcptest::cabecalhoPadrao;
using pcptest::diferenca;
using pcptest::linha;

Q_DECLARE_METATYPE(pcp::techsheet::MembroConsumo)

namespace {

// What differs from the base case of the gathering table.
enum Variante { Nada, SemTamanho, FaltaTamanho, OutraOrdem, OutroPrograma, Quebrados, SemLinhaFicha };

// Product 7 ("REF7") with line 1 of component 100 ("COURO PRETO", weight 1.5), quantity 0.2, of
// application 1; its sizes 35 and 36 consume 0.12 and 0.13 (groups g35 and g36). Production order
// 500 of 02/12/2026 makes item 1 of order 10 of customer 5 in programme 3: 10 pairs of size 35
// and 5 of size 36; its line 1 is component 100 of application 1 in sector 2. Quebrados: 10.4
// and 0.4 pairs of size 35 in place of the sizes; SemLinhaFicha: the sheet has no line 1.
void basico(pcptest::ConsumoFixture& f, const QString& agrupa, const QString& consMater, const QString& g35, const QString& g36,
            Variante v)
{
    f.aplica(1, QStringLiteral("CABEDAL"), agrupa, consMater, true);
    f.produto(7, QStringLiteral("SAPATO SETE"), QStringLiteral("REF7"));
    f.produto(100, QStringLiteral("COURO PRETO"), {}, QStringLiteral("M2"), 10, 1.5);
    f.ficha(7);
    if (v != SemLinhaFicha) f.linhaFicha(7, 1, 100, 0.2, 1);
    f.consumo(7, 100, 1, QStringLiteral("35"), 0.12, g35);
    f.consumo(7, 100, 1, QStringLiteral("36"), 0.13, g36);
    f.ordem(500, 1, 10, 5, 7, 3);
    f.linhaOrdem(500, 1, 7, 100, 1, 0, 2);
    if (v == Quebrados) {
        f.tamanho(10, 5, 1, 7, QStringLiteral("35"), 10.4, 3, 500);
        f.tamanho(10, 5, 1, 7, QStringLiteral("35"), 0.4, 3, 500);
        return;
    }
    f.tamanho(10, 5, 1, 7, QStringLiteral("35"), 10, 3, 500);
    f.tamanho(10, 5, 1, 7, QStringLiteral("36"), 5, v == OutroPrograma ? 4 : 3, v == OutraOrdem ? 501 : 500);
    if (v == SemTamanho) f.tamanho(10, 5, 1, 7, QString(), 4, 3, 500);
    if (v == FaltaTamanho) f.tamanho(10, 5, 1, 7, QStringLiteral("37"), 2, 3, 500);
}

QStringList texto(const QList<LinhaConsumo>& linhas)
{
    QStringList out;
    for (const LinhaConsumo& l : linhas)
        out << QStringLiteral("%1 %2 [%3] %4 %5 %6 %7 %8")
                   .arg(l.aplicacao).arg(l.codReduz).arg(l.grupo, QString::number(l.quantidade, 'f', 4), QString::number(l.consumoUnitario, 'f', 4))
                   .arg(l.pares).arg(QString::number(l.consReal, 'f', 4), l.referenciaPP);
    return out;
}

// Product 7 with line 1 (component 100 "COURO PRETO", last cost 10, of application 1 grouped by
// the sheet: sizes 35 and 36 in groups A and B, 0.12 and 0.13) and line 2 (component 200 "SOLA
// PU", last cost 2.50, of application 2 without groups, 1 a pair); 10 pairs of size 35 and 5 of 36.
void duasLinhas(pcptest::ConsumoFixture& f)
{
    f.aplica(1, QStringLiteral("CABEDAL"), QStringLiteral("S"));
    f.aplica(2, QStringLiteral("SOLADO"));
    f.produto(7, QStringLiteral("SAPATO SETE"), QStringLiteral("REF7"));
    f.produto(100, QStringLiteral("COURO PRETO"), {}, QStringLiteral("M2"), 10);
    f.produto(200, QStringLiteral("SOLA PU"), {}, QStringLiteral("PAR"), 2.5);
    f.ficha(7);
    f.linhaFicha(7, 1, 100, 0.2, 1);
    f.linhaFicha(7, 2, 200, 1, 2);
    f.consumo(7, 100, 1, QStringLiteral("35"), 0.12, QStringLiteral("A"));
    f.consumo(7, 100, 1, QStringLiteral("36"), 0.13, QStringLiteral("B"));
    f.consumo(7, 200, 2, QStringLiteral("35"), 1);
    f.consumo(7, 200, 2, QStringLiteral("36"), 1);
    f.ordem(500, 1, 10, 5, 7, 3);
    f.linhaOrdem(500, 1, 7, 100, 1);
    f.linhaOrdem(500, 2, 7, 200, 2);
    f.tamanho(10, 5, 1, 7, QStringLiteral("35"), 10, 3, 500);
    f.tamanho(10, 5, 1, 7, QStringLiteral("36"), 5, 3, 500);
}

// Answers Yes to every question; the first question runs `aoPerguntar` first.
struct Reentra : gui::Responder {
    std::function<void()> aoPerguntar;
    QStringList textos;
    MsgButton message(const gui::ShownMessage& m) override
    {
        textos << m.text;
        if (auto f = std::exchange(aoPerguntar, {})) f();
        return MsgButton::Yes;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> file(gui::FileDialogKind, const QString&, const QString&, const QString&) override { return std::nullopt; }
};

CriteriosConsumo dezembro()
{
    CriteriosConsumo c;
    c.dataIni = QDate(2026, 12, 1);
    c.dataFim = QDate(2026, 12, 31);
    return c;
}


// A gathered row for the print tests.
LinhaConsumo linhaTrabalho(int aplicacao, qint64 comp, const QString& grupo, const QString& desc, double qtd, double porPar = 0,
                           qint64 pares = 0)
{
    LinhaConsumo l;
    l.aplicacao = aplicacao;
    l.codReduz = comp;
    l.grupo = grupo;
    l.descricao = desc;
    l.quantidade = qtd;
    l.consumoUnitario = porPar;
    l.pares = pares;
    return l;
}

QString tracos(int n) { return QString(n, QLatin1Char('-')); }

// The plain line of the generic layout of material 10i (CABEDAL), one pair at 1.
QString materialSimples(int i)
{
    return linha(111, {{1, QStringLiteral("CABEDAL")}, {17, QStringLiteral("00010%1").arg(i)}, {24, QStringLiteral("MATERIAL %1").arg(i)},
                       {76, QStringLiteral("    1")}, {82, QStringLiteral("     1,00000")}, {99, QStringLiteral("       1,0000")}});
}

// The pages of the generic print of `linhas`, `linhasPag` lines a page.
QList<QStringList> paginasGeral(const QList<LinhaConsumo>& linhas, const CadastrosConsumo& cad, const FormatoConsumo& f, int linhasPag = 66)
{
    CapturaRelatorio cap(linhasPag);
    gui::ScopedScript s;
    s->answer(MsgButton::Yes);
    EmiteRelatorio({}, [&](RelatorioTexto& rel) { EscreveConsumoGeral(rel, linhas, cad, f); });
    return cap.paginas();
}

// The column titles of the generic layout, under the header.
QStringList titulosGeral(const QString& titulo, int pagina)
{
    return cabecalhoPadrao(111, titulo, pagina)
        << linha(111, {{1, QStringLiteral("APLICACAO")}, {17, QStringLiteral("CODIGO DESCRICAO DO PRODUTO")},
                       {61, QStringLiteral("REF.PROD.P.    PARES   CONS.UNIT. UNP    QUANTIDADE")}})
        << tracos(111);
}

QStringList titulosPelquin(int pagina)
{
    return cabecalhoPadrao(80, QStringLiteral("RELATORIO DE CONSUMO DE MATERIA PRIMA"), pagina)
        << linha(80, {{1, QStringLiteral("CODIGO DESCRICAO DO PRODUTO")}, {46, QStringLiteral("PARES   CONS.UNIT.   CONS.TOTAL UNP")}})
        << tracos(80);
}

} // namespace

class TstConsumoGeral : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Hooks().agora = [] { return QDateTime(QDate(2024, 3, 5), QTime(8, 0, 1)); };
        // the standard header of the prints without a company
        Run().cModulo = QStringLiteral("PCP");
        Run().cNomeFilial = QStringLiteral("FILIAL UM");
    }

    void reune_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("agrupa");
        QTest::addColumn<QString>("consMater");
        QTest::addColumn<QString>("grupos");   // groups of sizes 35 and 36, "/" between
        QTest::addColumn<int>("variante");
        QTest::addColumn<MembroConsumo>("membro");
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<bool>("cancela");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<QStringList>("mensagens");
        const QString grupo = QStringLiteral("Grupo nao cadastrado na ficha:7 Componente: 100 Os: 500");
        const QString falta = QStringLiteral("FALTA CONSUMO DO TAMANHO: 37 no produto: 7 Componente: 100  Pedido: 10 Item: 1");
        const QString semLinha = QStringLiteral("Linha da ficha não encontrada: produto 7 componente: 1");
        struct Caso {
            const char* nome;
            QString agrupa, consMater, grupos;
            Variante v;
            MembroConsumo m;
            int inst;
            bool cancela;
            QStringList esperado, mensagens;
        };
        const MembroConsumo G = MembroConsumo::Geral;
        const QList<Caso> casos{
            // 10 x 0.12 + 5 x 0.13: one row, the consumption per pair of the first size met
            {"sem grupo", {}, {}, {}, Nada, G, 0, false, {QStringLiteral("1 100 [] 1.8500 0.1200 15 0.0000 REF7")}, {}},
            {"por tamanho", QStringLiteral("P"), {}, {}, Nada, G, 0, false,
             {QStringLiteral("1 100 [35] 1.2000 0.1200 10 0.0000 REF7"), QStringLiteral("1 100 [36] 0.6500 0.1300 5 0.0000 REF7")}, {}},
            {"grupo da ficha", QStringLiteral("S"), {}, QStringLiteral("A/A"), Nada, G, 0, false,
             {QStringLiteral("1 100 [A] 1.8500 0.1200 15 0.0000 REF7")}, {}},
            {"grupos da ficha", QStringLiteral("S"), {}, QStringLiteral("A/B"), Nada, G, 0, false,
             {QStringLiteral("1 100 [A] 1.2000 0.1200 10 0.0000 REF7"), QStringLiteral("1 100 [B] 0.6500 0.1300 5 0.0000 REF7")}, {}},
            {"grupo ausente", QStringLiteral("S"), {}, {}, Nada, G, 0, false,
             {QStringLiteral("1 100 [] 1.8500 0.1200 15 0.0000 REF7")}, {grupo, grupo}},
            {"grupo ausente 192", QStringLiteral("S"), {}, {}, Nada, G, 192, false,
             {QStringLiteral("1 100 [] 1.8500 0.1200 15 0.0000 REF7")}, {}},
            {"sem material", {}, QStringLiteral("N"), {}, Nada, G, 0, false, {}, {}},
            {"material s minusculo", {}, QStringLiteral("s"), {}, Nada, G, 0, false,
             {QStringLiteral("1 100 [] 1.8500 0.1200 15 0.0000 REF7")}, {}},
            // the sheet line's quantity for an item row without size: 4 x 0.2
            {"sem tamanho", {}, {}, {}, SemTamanho, G, 0, false, {QStringLiteral("1 100 [] 2.6500 0.1200 19 0.0000 REF7")}, {}},
            // 1.85 x 0.2 x 1.5 x 2 / 100
            {"peso 172", {}, {}, {}, Nada, G, 172, false, {QStringLiteral("1 100 [] 0.0111 0.1200 15 0.0000 REF7")}, {}},
            {"falta consumo", {}, {}, {}, FaltaTamanho, G, 0, false, {QStringLiteral("1 100 [] 1.8500 0.1200 15 0.0000 REF7")}, {falta}},
            {"falta consumo cancelada", {}, {}, {}, FaltaTamanho, G, 0, true,
             {QStringLiteral("1 100 [] 1.8500 0.1200 15 0.0000 REF7")}, {falta}},
            {"outra ordem geral", {}, {}, {}, OutraOrdem, G, 0, false, {QStringLiteral("1 100 [] 1.8500 0.1200 15 0.0000 REF7")}, {}},
            {"outra ordem por remessas", {}, {}, {}, OutraOrdem, MembroConsumo::Tolvek, 168, false,
             {QStringLiteral("1 100 [] 1.2000 0.1200 10 0.0000 REF7")}, {}},
            {"por pecas", QStringLiteral("P"), {}, {}, Nada, MembroConsumo::Zuli, 184, false,
             {QStringLiteral("1 100 [35] 10.0000 0.0000 10 1.2000 REF7"), QStringLiteral("1 100 [36] 5.0000 0.0000 5 0.6500 REF7")}, {}},
            {"por setor com grade", {}, {}, QStringLiteral("A/B"), Nada, MembroConsumo::Velstrandor, 225, false,
             {QStringLiteral("2 100 [A] 1.2000 0.1200 10 0.0000 REF7"), QStringLiteral("2 100 [B] 0.6500 0.1300 5 0.0000 REF7")}, {}},
            // pairs that are not whole: (10.4 + 0.4) x 0.12; the work table's whole pairs are cut from each row
            {"pares quebrados", {}, {}, {}, Quebrados, G, 0, false, {QStringLiteral("1 100 [] 1.2960 0.1200 10 0.0000 REF7")}, {}},
            {"pares quebrados por remessas", {}, {}, {}, Quebrados, MembroConsumo::Tolvek, 168, false,
             {QStringLiteral("1 100 [] 1.2960 0.1200 10 0.0000 REF7")}, {}},
            {"pares quebrados por setor", {}, {}, {}, Quebrados, MembroConsumo::Velstrandor, 225, false,
             {QStringLiteral("2 100 [] 1.2960 0.1200 10 0.0000 REF7")}, {}},
            {"pecas quebradas", QStringLiteral("P"), {}, {}, Quebrados, MembroConsumo::Zuli, 184, false,
             {QStringLiteral("1 100 [35] 10.8000 0.0000 10 1.2960 REF7")}, {}},
            // the weight rule without the sheet line it multiplies by: said, and the rows left out
            {"sem linha da ficha 172", {}, {}, {}, SemLinhaFicha, G, 172, false, {}, {semLinha, semLinha}},
            {"sem linha da ficha", {}, {}, {}, SemLinhaFicha, G, 0, false, {QStringLiteral("1 100 [] 1.8500 0.1200 15 0.0000 REF7")}, {}},
        };
        for (const QString& e : pcptest::engines())
            for (const Caso& c : casos)
                QTest::newRow(qPrintable(e + QLatin1Char(' ') + QString::fromLatin1(c.nome)))
                    << e << c.agrupa << c.consMater << c.grupos << int(c.v) << c.m << c.inst << c.cancela << c.esperado << c.mensagens;
    }
    void reune()
    {
        QFETCH(QString, engine);
        QFETCH(QString, agrupa);
        QFETCH(QString, consMater);
        QFETCH(QString, grupos);
        QFETCH(int, variante);
        QFETCH(MembroConsumo, membro);
        QFETCH(int, instalacao);
        QFETCH(bool, cancela);
        QFETCH(QStringList, esperado);
        QFETCH(QStringList, mensagens);
        pcptest::TestDb db(engine);
        pcptest::ConsumoFixture f(*db);
        const QStringList g = grupos.split(QLatin1Char('/'));
        basico(f, agrupa, consMater, g.value(0), g.value(1), Variante(variante));
        QStringList ditas;
        AvisosConsumo avisos;
        avisos.aviso = [&](const QString& t) { ditas << t; };
        avisos.faltaConsumo = [&](const QString& t) { ditas << t; return !cancela; };
        const ResultadoConsumo r = LeConsumoGeral(*db, 1, dezembro(), RegrasDoMembro(membro, instalacao), avisos);
        QCOMPARE(texto(r.linhas), esperado);
        QCOMPARE(ditas, mensagens);
        QCOMPARE(r.cancelado, cancela);
    }

    // The criteria: dates, customer, order, application and programmes.
    void criterios_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("programas");
        QTest::addColumn<int>("aplicacao");
        QTest::addColumn<int>("cliente");
        QTest::addColumn<QDate>("ate");
        QTest::addColumn<QString>("quantidade");
        for (const QString& e : pcptest::engines()) {
            const QByteArray p = e.toLatin1() + ' ';
            QTest::newRow(p + "todos") << e << QString() << 0 << 0 << QDate(2026, 12, 31) << QStringLiteral("1.8500");
            QTest::newRow(p + "programa 3") << e << QStringLiteral("3") << 0 << 0 << QDate(2026, 12, 31) << QStringLiteral("1.2000");
            QTest::newRow(p + "com zero") << e << QStringLiteral("003") << 0 << 0 << QDate(2026, 12, 31) << QStringLiteral("1.2000");
            QTest::newRow(p + "lista") << e << QStringLiteral("10, 4") << 0 << 0 << QDate(2026, 12, 31) << QStringLiteral("0.6500");
            QTest::newRow(p + "faixa larga") << e << QStringLiteral("1-99999999") << 0 << 0 << QDate(2026, 12, 31) << QStringLiteral("1.8500");
            QTest::newRow(p + "faixa sem 3") << e << QStringLiteral("4-9") << 0 << 0 << QDate(2026, 12, 31) << QStringLiteral("0.6500");
            QTest::newRow(p + "outra aplicacao") << e << QString() << 2 << 0 << QDate(2026, 12, 31) << QString();
            QTest::newRow(p + "outro cliente") << e << QString() << 0 << 6 << QDate(2026, 12, 31) << QString();
            QTest::newRow(p + "antes da producao") << e << QString() << 0 << 0 << QDate(2026, 12, 1) << QString();
        }
    }
    void criterios()
    {
        QFETCH(QString, engine);
        QFETCH(QString, programas);
        QFETCH(int, aplicacao);
        QFETCH(int, cliente);
        QFETCH(QDate, ate);
        QFETCH(QString, quantidade);
        pcptest::TestDb db(engine);
        pcptest::ConsumoFixture f(*db);
        basico(f, {}, {}, {}, {}, OutroPrograma);   // size 36 in programme 4
        CriteriosConsumo c = dezembro();
        QString erro;
        c.programas = *LeProgramas(programas, &erro, 40);
        c.aplicacao = aplicacao;
        c.cliente = cliente;
        c.dataFim = ate;
        const ResultadoConsumo r = LeConsumoGeral(*db, 1, c, RegrasDoMembro(MembroConsumo::Geral, 0), {});
        QCOMPARE(r.linhas.isEmpty() ? QString() : QString::number(r.linhas.first().quantidade, 'f', 4), quantidade);
    }


    // The pages of the generic report, the programme-field member and the member by pieces.
    void paginas_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("instalacao");
        for (const QString& e : pcptest::engines())
            for (int i : {0, 168, 184}) QTest::newRow(qPrintable(e + QLatin1Char(' ') + QString::number(i))) << e << i;
    }
    void paginas()
    {
        QFETCH(QString, engine);
        QFETCH(int, instalacao);
        pcptest::TestDb db(engine);
        pcptest::ConsumoFixture f(*db);
        Run().nFatModNf = instalacao;
        duasLinhas(f);
        CapturaRelatorio cap;
        gui::ScopedScript s;
        s->answer(MsgButton::Yes);
        std::unique_ptr<TelaConsumoGeral> w;
        if (instalacao == 168) w = std::make_unique<TfoRelConsumoGeralTolvek>(*db);
        else if (instalacao == 184) w = std::make_unique<TfoRelConsumoGeralZuli>(*db);
        else w = std::make_unique<TfoRelConsumoGeral>(*db);
        w->show();
        w->meDataIni->setDate(QDate(2026, 12, 1));
        w->meDataFim->setDate(QDate(2026, 12, 31));
        if (instalacao == 168) w->edProg[0]->setText(QStringLiteral("3"));
        if (instalacao == 0) w->rbUltimoCusto->setChecked(true);
        w->btnOKClick();
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Confirma Emissao")});
        QVERIFY(!w->isVisible());   // a run ends by closing the screen
        QStringList p;
        if (instalacao == 0) {
            const int L = 111;
            const QString regua = QString(28, QLatin1Char('-'));
            p = cabecalhoPadrao(L, QStringLiteral("CONSUMO DE MATERIA PRIMA DE 01/12/2026 A 31/12/2026 PROG: "), 1)
                << linha(L, {{1, QStringLiteral("APLICACAO")}, {17, QStringLiteral("CODIGO DESCRICAO DO PRODUTO")},
                             {61, QStringLiteral("REF.PROD.P.    PARES   CONS.UNIT. UNP    QUANTIDADE")}})
                << QString(L, QLatin1Char('-'))
                << linha(L, {{1, QStringLiteral("CABEDAL")}, {17, QStringLiteral("000100")}, {24, QStringLiteral("COURO PRETO")}, {61, QStringLiteral("REF7")},
                             {95, QStringLiteral("M2")}})
                << linha(L, {{100, QStringLiteral("       18,50")}})
                << regua << QStringLiteral("|Grupo|     A|     B|   TOT|") << regua << QStringLiteral("| Qtde|     1|     0|     1|") << regua
                << linha(L, {{1, QStringLiteral("SOLADO")}, {17, QStringLiteral("000200")}, {24, QStringLiteral("SOLA PU")}, {61, QStringLiteral("REF7")},
                             {76, QStringLiteral("   15")}, {82, QStringLiteral("     1,00000")}, {95, QStringLiteral("PAR")}, {99, QStringLiteral("      15,0000")}})
                // a plain line is valued too
                << linha(L, {{100, QStringLiteral("       37,50")}})
                << linha(L, {{8, QStringLiteral("TOTAL GERAL CUSTO ..............")}, {100, QStringLiteral("       56,00")}});
        } else if (instalacao == 168) {
            const int L = 120;
            const QString regua = QString(28, QLatin1Char('-'));
            p = cabecalhoPadrao(L, QStringLiteral("CONSUMO DE MATERIA PRIMA DE 01/12/2026 A 31/12/2026"), 1)
                << linha(L, {{1, QStringLiteral("APLICACAO")}, {17, QStringLiteral("CODIGO DESCRICAO DO PRODUTO")},
                             {70, QStringLiteral("REF.PROD.P.    PARES UNP   CONS.UNIT.    QUANTIDADE")}})
                << QString(L, QLatin1Char('-'))
                << linha(L, {{1, QStringLiteral("CABEDAL")}, {17, QStringLiteral("000100")}, {24, QStringLiteral("COURO PRETO")}, {70, QStringLiteral("REF7")},
                             {91, QStringLiteral("M2")}})
                << regua << QStringLiteral("|Grupo|     A|     B|   TOT|") << regua << QStringLiteral("| Qtde|     1|     0|     1|") << regua
                << linha(L, {{1, QStringLiteral("SOLADO")}, {17, QStringLiteral("000200")}, {24, QStringLiteral("SOLA PU")}, {70, QStringLiteral("REF7")},
                             {85, QStringLiteral("   15")}, {91, QStringLiteral("PAR")}, {95, QStringLiteral("     1,00000")}, {108, QStringLiteral("      15,0000")}});
        } else {
            const int L = 105;
            p = cabecalhoPadrao(L, QStringLiteral("CONSUMO DE MATERIA PRIMA DE 01/12/2026 A 31/12/2026 PROG: 00000000 A 99999999"), 1)
                << linha(L, {{1, QStringLiteral("APLICACAO")}, {17, QStringLiteral("CODIGO DESCRICAO DO PRODUTO")},
                             {70, QStringLiteral("QTDE.   CONS.UNIT. UNP    CONS.TOTAL")}})
                << QString(L, QLatin1Char('-'))
                << linha(L, {{1, QStringLiteral("CABEDAL")}, {17, QStringLiteral("000100")}, {24, QStringLiteral("COURO PRETO")}, {70, QStringLiteral("00010")},
                             {76, QStringLiteral("     0,12000")}, {89, QStringLiteral("M2")}, {93, QStringLiteral("       1,2000")}})
                << linha(L, {{1, QStringLiteral("CABEDAL")}, {17, QStringLiteral("000100")}, {24, QStringLiteral("COURO PRETO")}, {70, QStringLiteral("00005")},
                             {76, QStringLiteral("     0,13000")}, {89, QStringLiteral("M2")}, {93, QStringLiteral("       0,6500")}})
                << linha(L, {{1, QStringLiteral("SOLADO")}, {17, QStringLiteral("000200")}, {24, QStringLiteral("SOLA PU")}, {70, QStringLiteral("00015")},
                             {76, QStringLiteral("     1,00000")}, {89, QStringLiteral("PAR")}, {93, QStringLiteral("      15,0000")}});
        }
        const QString d = diferenca(cap.paginas(), {p});
        QVERIFY2(d.isEmpty(), qPrintable(d));
        // the run's rows stay in the session's work table
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PCP40402")).toInt(), 3);
    }

    // Cancel at the missing-consumption question: what was gathered prints, marked partial.
    void parcial_data() { pcptest::engineRows(); }
    void parcial()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::ConsumoFixture f(*db);
        basico(f, {}, {}, {}, {}, FaltaTamanho);
        CapturaRelatorio cap;
        gui::ScopedScript s;
        s->answer(MsgButton::Yes);
        s->answer(MsgButton::Cancel);
        TfoRelConsumoGeral w(*db);
        w.show();
        w.meDataIni->setDate(QDate(2026, 12, 1));
        w.meDataFim->setDate(QDate(2026, 12, 31));
        w.btnOKClick();
        QCOMPARE(s->texts().size(), 2);
        QStringList pagina = cap.paginas().value(0);
        while (!pagina.isEmpty() && pagina.last().isEmpty()) pagina.removeLast();
        QCOMPARE(pagina.last(), QStringLiteral("*** RELATORIO PARCIAL: LEITURA INTERROMPIDA ***"));
        QVERIFY(pagina.join(QLatin1Char('\n')).contains(QStringLiteral("       1,8500")));
    }

    // Junk in the programme list is refused before anything runs; a second click while a run
    // goes on starts nothing.
    void entradas_data() { pcptest::engineRows(); }
    void entradas()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::ConsumoFixture f(*db);
        basico(f, {}, {}, {}, {}, Nada);
        CapturaRelatorio cap;
        gui::ScopedScript s;
        TfoRelConsumoGeral w(*db);
        w.show();
        w.meDataIni->setDate(QDate(2026, 12, 1));
        w.meDataFim->setDate(QDate(2026, 12, 31));
        w.edProgramas->setText(QStringLiteral("10,x"));
        w.btnOKClick();
        QCOMPARE(s->texts(), QStringList{QStringLiteral("'x' não é um valor inteiro válido")});
        QVERIFY(cap.trabalhos.isEmpty());
        w.edProgramas->setText(QStringLiteral("3"));
        auto r = std::make_shared<Reentra>();
        bool desligados = false;
        r->aoPerguntar = [&] {
            // the buttons are off while the run goes on, and a click through the code is ignored
            desligados = !w.btnOK->isEnabled() && !w.btnFechar->isEnabled();
            w.btnOKClick();
            w.close();
        };
        const auto antes = gui::Messages::responder();
        gui::Messages::install(r);
        w.btnOKClick();
        gui::Messages::install(antes);
        QVERIFY(desligados);
        QCOMPARE(r->textos, QStringList{QStringLiteral("Confirma Emissao")});
        QCOMPARE(cap.trabalhos.size(), 1);
    }


    // Installation 130: kind 0 from the line's quantity, kind 1 from the per-size consumption;
    // the converted total on a line of its own under the grid.
    void pelquin_data() { pcptest::engineRows(); }
    void pelquin()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::ConsumoFixture f(*db);
        Run().nFatModNf = 130;
        f.aplica(1, QStringLiteral("CABEDAL"));
        f.produto(7, QStringLiteral("SAPATO SETE"), QStringLiteral("REF7"));
        f.produto(100, QStringLiteral("COURO PRETO"), {}, QStringLiteral("M2"));
        f.produto(200, QStringLiteral("SOLA PU"), {}, QStringLiteral("PAR"));
        db->exec(QStringLiteral("UPDATE ESTPROMA SET Qtd_Conv = 2, Unid_Consumo = 'KG' WHERE Cod_Reduz = 200"));
        f.ordem(500, 1, 10, 5, 7, 12);
        f.linhaOrdem(500, 1, 7, 100, 1, 0.25);
        f.linhaOrdem(500, 2, 7, 200, 1, 0);
        f.consumoOrdem(500, 2, QStringLiteral("35"), 0.3);
        f.consumoOrdem(500, 2, QStringLiteral("36"), 0.4);
        f.tamanho(10, 5, 1, 7, QStringLiteral("35"), 10, 12, 500);
        f.tamanho(10, 5, 1, 7, QStringLiteral("36"), 5, 12, 500);
        f.tamanho(10, 5, 1, 7, QStringLiteral("37"), 2, 12, 500);   // no per-size row
        CapturaRelatorio cap;
        gui::ScopedScript s;
        s->answer(MsgButton::Yes);
        TfoRelConsumoGeralPelquin w(*db);
        w.show();
        w.edProg[0]->setText(QStringLiteral("12"));
        w.edProg[2]->setText(QStringLiteral("12"));   // a repeat shows in the subtitle too
        w.btnOKClick();
        QCOMPARE(s->texts(), (QStringList{QStringLiteral("Confirma Emissao"), QStringLiteral("Consumo Inexistente: Pedido:10 Prod:7 Compo:2 Tam:37")}));
        const int L = 80;
        const QString regua = QLatin1Char(' ') + QString(23, QLatin1Char('-'));
        const QStringList p = cabecalhoPadrao(L, QStringLiteral("RELATORIO DE CONSUMO DE MATERIA PRIMA"), 1, QStringLiteral("PROGR: 12/12"))
            << linha(L, {{1, QStringLiteral("CODIGO DESCRICAO DO PRODUTO")}, {46, QStringLiteral("PARES   CONS.UNIT.   CONS.TOTAL UNP")}})
            << QString(L, QLatin1Char('-'))
            << linha(L, {{1, QStringLiteral("000100")}, {8, QStringLiteral("COURO PRETO")}, {46, QStringLiteral("   17")}, {52, QStringLiteral("     0,2500")},
                         {64, QStringLiteral("       4,2500")}, {78, QStringLiteral("M2")}})
            << linha(L, {{1, QStringLiteral("000200")}, {8, QStringLiteral("SOLA PU")}, {78, QStringLiteral("PAR")}})
            << regua << QStringLiteral("|     35|     36|  Total|") << QStringLiteral("|  3,000|  2,000|  5,000|")
            << linha(L, {{64, QStringLiteral("       2,5000")}, {78, QStringLiteral("KG")}})
            << regua;
        const QString d = diferenca(cap.paginas(), {p});
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // Labels beyond a grid row's room (the 13th too) go on the next grid row, the total after the last.
    void treze()
    {
        CelulasRotulo c;
        for (int i = 1; i <= 13; ++i) c.soma(QStringLiteral("T%1").arg(i), 1);
        c.soma(QStringLiteral("T1"), 1);
        QCOMPARE(c.celulas().size(), 13);
        QCOMPARE(c.celulas().first().quantidade, 2.0);
        QCOMPARE(c.total(), 14.0);
        LinhaConsumo l;
        l.aplicacao = 1;
        l.codReduz = 200;
        l.descricao = QStringLiteral("SOLA PU");
        QList<LinhaConsumo> linhas;
        for (int i = 1; i <= 13; ++i) {
            l.grupo = QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'));
            l.quantidade = i;
            linhas << l;
        }
        CapturaRelatorio cap;
        gui::ScopedScript s;
        s->answer(MsgButton::Yes);
        EmiteRelatorio({}, [&](RelatorioTexto& rel) { EscreveConsumoPelquin(rel, linhas, {}, QString()); });
        const QStringList p = cap.paginas().value(0);
        int primeira = -1;
        for (int i = 0; i < p.size(); ++i)
            if (p[i].startsWith(QStringLiteral("|    T01|"))) primeira = i;
        QVERIFY(primeira > 0);
        QCOMPARE(p[primeira].count(QLatin1Char('|')), 9);   // the eight labels that fit the 80 columns
        QCOMPARE(p[primeira + 2], QStringLiteral("|    T09|    T10|    T11|    T12|    T13|  Total|"));
        QCOMPARE(p[primeira + 3], QStringLiteral("|  9,000| 10,000| 11,000| 12,000| 13,000| 91,000|"));
    }

    // One order in the range: its reference and customer show; the rows left out in one message.
    void porPedido_data() { pcptest::engineRows(); }
    void porPedido()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::ConsumoFixture f(*db);
        f.pedido(10, 5);
        f.cliente(5, QStringLiteral("LOJA CINCO"));
        f.aplica(1, QStringLiteral("CABEDAL"), QStringLiteral("S"));
        f.aplica(2, QStringLiteral("FORRO"));
        f.aplica(3, QStringLiteral("EMBALAGEM"), {}, {}, false, QStringLiteral("N"));   // not on the talão
        f.produto(7, QStringLiteral("SAPATO SETE"), QStringLiteral("REF7"));
        f.produto(100, QStringLiteral("COURO PRETO"), {}, QStringLiteral("M2"), 0, 0, QStringLiteral("PRETO"));
        f.produto(200, QStringLiteral("FORRO PU"), {}, QStringLiteral("PAR"), 0, 0, QStringLiteral("BRANCO"));
        f.consumo(7, 100, 1, QStringLiteral("35"), 0.12, QStringLiteral("P1"));
        f.consumo(7, 100, 1, QStringLiteral("36"), 0.13, QStringLiteral("P2"));
        f.consumo(7, 200, 2, QStringLiteral("35"), 0.5);
        f.consumo(7, 300, 3, QStringLiteral("35"), 1);
        f.ordem(500, 1, 10, 5, 7, 3);
        f.linhaOrdem(500, 1, 7, 100, 1);
        f.linhaOrdem(500, 2, 7, 200, 2);
        f.linhaOrdem(500, 3, 7, 300, 3);
        f.tamanho(10, 5, 1, 7, QStringLiteral("35"), 10, 3, 500);
        f.tamanho(10, 5, 1, 7, QStringLiteral("36"), 5, 3, 500);
        CapturaRelatorio cap;
        gui::ScopedScript s;
        s->answer(MsgButton::Yes);
        QPointer<TfoRelConsumoPorPedido> w = new TfoRelConsumoPorPedido(*db);
        w->show();
        w->btnOKClick();
        QCOMPARE(s->texts(), (QStringList{QStringLiteral("Confirma Emissao"), QStringLiteral("Consumo não encontrado cód:7 comp:2 tam:36")}));
        const int L = 80;
        const QString regua = QString(28, QLatin1Char('-'));
        const QStringList p = cabecalhoPadrao(L, QStringLiteral("CONSUMO POR PEDIDO DE: 0 A 999999   REF.: REF7"), 1, QStringLiteral("LOJA CINCO"))
            << linha(L, {{1, QStringLiteral("APLICA CODIGO DESCRICAO DO PRODUTO")}, {51, QStringLiteral("COR           UNP   QUANTIDADE")}})
            << QString(L, QLatin1Char('-'))
            << linha(L, {{1, QStringLiteral("CABEDA")}, {8, QStringLiteral("000100")}, {15, QStringLiteral("COURO PRETO")}, {51, QStringLiteral("PRETO")},
                         {65, QStringLiteral("M2")}})
            << regua << QStringLiteral("|Grupo|    P1|    P2| Total|") << regua << QStringLiteral("| Qtde|     1|     0|     1|") << regua
            << linha(L, {{1, QStringLiteral("FORRO")}, {8, QStringLiteral("000200")}, {15, QStringLiteral("FORRO PU")}, {51, QStringLiteral("BRANCO")},
                         {65, QStringLiteral("PAR")}, {69, QStringLiteral("      5,0000")}});
        const QString d = diferenca(cap.paginas(), {p});
        QVERIFY2(d.isEmpty(), qPrintable(d));

        // two orders: no reference, no customer
        f.pedido(11, 5);
        s->clear();
        s->answer(MsgButton::Yes);
        w = new TfoRelConsumoPorPedido(*db);
        w->show();
        w->btnOKClick();
        QCOMPARE(cap.paginas().value(0).value(2), linha(L, {{1, QStringLiteral("CONSUMO POR PEDIDO DE: 0 A 999999")}, {65, QStringLiteral("PAG..:0000000001")}}));
        QCOMPARE(cap.paginas().value(0).value(3), QString(L, QLatin1Char('-')));
    }


    // Sectors in place of applications: the sector's name, the gathered pairs on the component
    // line (blanked under a grid), the delivery date to fill by hand, 130 columns.
    void setores_data() { pcptest::engineRows(); }
    void setores()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::ConsumoFixture f(*db);
        Run().nFatModNf = 225;
        duasLinhas(f);
        db->exec(QStringLiteral("UPDATE OSI SET Setor = 4 WHERE OrdComp = 1"));
        db->exec(QStringLiteral("UPDATE OSI SET Setor = 2 WHERE OrdComp = 2"));
        db->exec(QStringLiteral("INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao) VALUES (1, 2, 'MONTAGEM'), (1, 4, 'CORTE')"));
        CapturaRelatorio cap;
        gui::ScopedScript s;
        s->answer(MsgButton::Yes);
        TfoRelConsumoGeralVelstrandor w(*db);
        w.show();
        w.meDataIni->setDate(QDate(2026, 12, 1));
        w.meDataFim->setDate(QDate(2026, 12, 31));
        w.edAplicacao->setText(QStringLiteral("4"));
        QCOMPARE(w.lbAplicacao->text(), QStringLiteral("CORTE"));
        w.edAplicacao->setText(QStringLiteral("0"));
        w.btnOKClick();
        const int L = 130;
        const QString regua = QString(28, QLatin1Char('-'));
        // sectors from the highest
        const QStringList p = cabecalhoPadrao(L, QStringLiteral("CONSUMO DE MATERIA PRIMA DE 01/12/2026 A 31/12/2026 PROG: "), 1)
            << QStringLiteral("APLICACAO       CODIGO  DESCRICAO DO PRODUTO                REF.PROD.P.    PARES   CONS.UNIT. UNP    QUANTIDADE  DATA ENTREGA")
            << QString(L, QLatin1Char('-'))
            << linha(L, {{1, QStringLiteral("CORTE")}, {17, QStringLiteral("0000100")}, {25, QStringLiteral("COURO PRETO")}, {61, QStringLiteral("REF7")},
                         {95, QStringLiteral("M2")}, {118, QStringLiteral("/    /")}})
            << regua << QStringLiteral("|Grupo|     A|     B|   TOT|") << regua << QStringLiteral("| Qtde|     1|     0|     1|") << regua
            << linha(L, {{1, QStringLiteral("MONTAGEM")}, {17, QStringLiteral("0000200")}, {25, QStringLiteral("SOLA PU")}, {61, QStringLiteral("REF7")},
                         {76, QStringLiteral("   15")}, {82, QStringLiteral("     1,00000")}, {95, QStringLiteral("PAR")}, {99, QStringLiteral("      15,0000")},
                         {118, QStringLiteral("/    /")}});
        const QString d = diferenca(cap.paginas(), {p});
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // The production-order check covers the programmes' items of the current branch only.
    void semOrdem_data() { pcptest::engineRows(); }
    void semOrdem()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::ConsumoFixture f(*db);
        basico(f, {}, {}, {}, {}, Nada);
        f.tamanho(11, 5, 2, 7, QStringLiteral("35"), 4, 3, 0);   // no production order
        db->exec(QStringLiteral("INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, Sequencia, TAMANHO, QUANTIDADE, "
                                "Num_Progr, NumOrdServ) VALUES (2, '0', 12, 5, 1, 7, 1, '35', 4, 3, 0)"));
        QCOMPARE(ItensSemOrdem(*db, 1, {3}),
                 QStringList{QStringLiteral("Não existe ordem de produção para o pedido: 11 / cliente: 5 / item: 2. Favor excluir o pedido e incluir novamente.")});
        QCOMPARE(ItensSemOrdem(*db, 1, {4}), QStringList{});
    }

    // A component of 17 groups prints them all: the groups beyond a grid row's room go on the next.
    void dezesseteGrupos()
    {
        QList<LinhaConsumo> linhas;
        for (int i = 1; i <= 17; ++i) {
            LinhaConsumo l;
            l.aplicacao = 1;
            l.codReduz = 100;
            l.descricao = QStringLiteral("COURO");
            l.grupo = QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0'));
            l.quantidade = 1;
            linhas << l;
        }
        CapturaRelatorio cap;
        gui::ScopedScript s;
        s->answer(MsgButton::Yes);
        EmiteRelatorio({}, [&](RelatorioTexto& rel) { EscreveConsumoGeral(rel, linhas, {}, {}); });
        QStringList grupos;
        for (const QString& l : cap.paginas().value(0))
            if (l.startsWith(QStringLiteral("|Grupo|"))) grupos << l;
        QCOMPARE(grupos.size(), 2);
        QCOMPARE(grupos[0].count(QLatin1Char('|')), 2 + 13);   // the thirteen that fit 111 columns
        QCOMPARE(grupos[1], QStringLiteral("|Grupo|   G14|   G15|   G16|   G17|   TOT|"));
    }

    // Pairs that are not whole reach the print: the generic plain line computes its pairs from
    // the consumption (10.8 rounds to 11); the member by pieces prints whole pieces cut and its
    // consumption per piece from the pieces themselves.
    void paresQuebrados_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("instalacao");
        for (const QString& e : pcptest::engines())
            for (int i : {0, 184}) QTest::newRow(qPrintable(e + QLatin1Char(' ') + QString::number(i))) << e << i;
    }
    void paresQuebrados()
    {
        QFETCH(QString, engine);
        QFETCH(int, instalacao);
        pcptest::TestDb db(engine);
        pcptest::ConsumoFixture f(*db);
        Run().nFatModNf = instalacao;
        if (instalacao == 184) {
            basico(f, QStringLiteral("P"), {}, {}, {}, Nada);
            db->exec(QStringLiteral("UPDATE PDCPI SET QUANTIDADE = 10.4 WHERE TAMANHO = '35'"));
            db->exec(QStringLiteral("UPDATE PDCPI SET QUANTIDADE = 0.4 WHERE TAMANHO = '36'"));
        } else {
            basico(f, {}, {}, {}, {}, Quebrados);
        }
        CapturaRelatorio cap;
        gui::ScopedScript s;
        s->answer(MsgButton::Yes);
        std::unique_ptr<TelaConsumoGeral> w;
        if (instalacao == 184) w = std::make_unique<TfoRelConsumoGeralZuli>(*db);
        else w = std::make_unique<TfoRelConsumoGeral>(*db);
        w->show();
        w->meDataIni->setDate(QDate(2026, 12, 1));
        w->meDataFim->setDate(QDate(2026, 12, 31));
        w->btnOKClick();
        QStringList p;
        if (instalacao == 184) {
            const int L = 105;
            p = cabecalhoPadrao(L, QStringLiteral("CONSUMO DE MATERIA PRIMA DE 01/12/2026 A 31/12/2026 PROG: 00000000 A 99999999"), 1)
                << linha(L, {{1, QStringLiteral("APLICACAO")}, {17, QStringLiteral("CODIGO DESCRICAO DO PRODUTO")},
                             {70, QStringLiteral("QTDE.   CONS.UNIT. UNP    CONS.TOTAL")}})
                << tracos(L)
                << linha(L, {{1, QStringLiteral("CABEDAL")}, {17, QStringLiteral("000100")}, {24, QStringLiteral("COURO PRETO")}, {70, QStringLiteral("00010")},
                             {76, QStringLiteral("     0,12000")}, {89, QStringLiteral("M2")}, {93, QStringLiteral("       1,2480")}})
                << linha(L, {{1, QStringLiteral("CABEDAL")}, {17, QStringLiteral("000100")}, {24, QStringLiteral("COURO PRETO")}, {70, QStringLiteral("00000")},
                             {76, QStringLiteral("     0,13000")}, {89, QStringLiteral("M2")}, {93, QStringLiteral("       0,0520")}});
        } else {
            p = titulosGeral(QStringLiteral("CONSUMO DE MATERIA PRIMA DE 01/12/2026 A 31/12/2026 PROG: "), 1)
                << linha(111, {{1, QStringLiteral("CABEDAL")}, {17, QStringLiteral("000100")}, {24, QStringLiteral("COURO PRETO")}, {61, QStringLiteral("REF7")},
                               {76, QStringLiteral("   11")}, {82, QStringLiteral("     0,12000")}, {95, QStringLiteral("M2")}, {99, QStringLiteral("       1,2960")}});
        }
        const QString d = diferenca(cap.paginas(), {p});
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // Every quantity is printed and summed: a material with a line without a group in one
    // application and a grouped one in another (alphabetical order, a run of subtotals), and a
    // component whose rows mix an empty group with a named one.
    void gruposMisturados()
    {
        CadastrosConsumo cad;
        cad.nomes = {{1, QStringLiteral("CABEDAL")}, {2, QStringLiteral("FORRO")}};
        cad.componentes.insert(100, {QStringLiteral("M2"), {}, 10, 0});
        FormatoConsumo f;
        f.titulo = QStringLiteral("CONSUMO");
        f.alfabetica = true;
        f.valor = ValorConsumo::UltimoCusto;
        QList<LinhaConsumo> linhas{linhaTrabalho(1, 100, {}, QStringLiteral("COURO"), 5, 0.5), linhaTrabalho(2, 100, QStringLiteral("A"), QStringLiteral("COURO"), 3, 0.3)};
        for (LinhaConsumo& l : linhas) l.referenciaPP = QStringLiteral("REF7");
        const QList<QStringList> impressas = paginasGeral(OrdenaConsumo(linhas, true, false), cad, f);
        const int L = 111;
        auto componente = [&](const QString& aplicacao) {
            return linha(L, {{1, aplicacao}, {17, QStringLiteral("000100")}, {24, QStringLiteral("COURO")}, {61, QStringLiteral("REF7")}, {95, QStringLiteral("M2")}});
        };
        QStringList p = titulosGeral(QStringLiteral("CONSUMO"), 1)
            << linha(L, {{1, QStringLiteral("CABEDAL")}, {17, QStringLiteral("000100")}, {24, QStringLiteral("COURO")}, {61, QStringLiteral("REF7")},
                         {82, QStringLiteral("     0,50000")}, {95, QStringLiteral("M2")}, {99, QStringLiteral("       5,0000")}})
            << linha(L, {{100, QStringLiteral("       50,00")}})
            << componente(QStringLiteral("FORRO"))
            << linha(L, {{100, QStringLiteral("       30,00")}})
            << tracos(22) << QStringLiteral("|Grupo|     A|SUB-TOT|") << tracos(22) << QStringLiteral("| Qtde|     3|     3|") << tracos(22)
            // the run's total: both quantities, valued in the subtotals already
            << linha(L, {{100, QStringLiteral("       80,00")}})
            << tracos(28) << QStringLiteral("|Grupo|      |     A|   TOT|") << tracos(28) << QStringLiteral("| Qtde|     5|     3|     8|") << tracos(28)
            << linha(L, {{8, QStringLiteral("TOTAL GERAL CUSTO ..............")}, {100, QStringLiteral("       80,00")}});
        QString d = diferenca(impressas, {p});
        QVERIFY2(d.isEmpty(), qPrintable(d));

        // one application: the quantity without a group stands in the grid under a blank label
        linhas = {linhaTrabalho(1, 100, {}, QStringLiteral("COURO"), 2, 0.5), linhaTrabalho(1, 100, QStringLiteral("A"), QStringLiteral("COURO"), 3, 0.3)};
        for (LinhaConsumo& l : linhas) l.referenciaPP = QStringLiteral("REF7");
        f.alfabetica = false;
        f.valor = ValorConsumo::SemValor;
        p = titulosGeral(QStringLiteral("CONSUMO"), 1) << componente(QStringLiteral("CABEDAL"))
            << tracos(28) << QStringLiteral("|Grupo|      |     A|   TOT|") << tracos(28) << QStringLiteral("| Qtde|     2|     3|     5|") << tracos(28);
        d = diferenca(paginasGeral(OrdenaConsumo(linhas, false, false), cad, f), {p});
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // A grid wrapped onto a second row needs nine lines: at the page foot it goes whole onto
    // the next page.
    void gradeNoPe()
    {
        QList<LinhaConsumo> linhas;
        for (int i = 1; i <= 6; ++i) linhas << linhaTrabalho(1, 100 + i, {}, QStringLiteral("MATERIAL %1").arg(i), 1, 1);
        for (int i = 1; i <= 17; ++i) linhas << linhaTrabalho(1, 107, QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("COURO"), 1);
        CadastrosConsumo cad;
        cad.nomes = {{1, QStringLiteral("CABEDAL")}};
        FormatoConsumo f;
        f.titulo = QStringLiteral("CONSUMO");
        QStringList p1 = titulosGeral(QStringLiteral("CONSUMO"), 1);
        for (int i = 1; i <= 6; ++i) p1 << materialSimples(i);
        p1 << linha(111, {{1, QStringLiteral("CABEDAL")}, {17, QStringLiteral("000107")}, {24, QStringLiteral("COURO")}});
        QString g1 = QStringLiteral("|Grupo|"), q1 = QStringLiteral("| Qtde|");
        for (int i = 1; i <= 13; ++i) {
            g1 += QStringLiteral("   G%1|").arg(i, 2, 10, QLatin1Char('0'));
            q1 += QStringLiteral("     1|");
        }
        const QString g2 = QStringLiteral("|Grupo|   G14|   G15|   G16|   G17|   TOT|");
        const QString q2 = QStringLiteral("| Qtde|     1|     1|     1|     1|    17|");
        const QStringList p2 = titulosGeral(QStringLiteral("CONSUMO"), 2)
            << tracos(98) << g1 << tracos(98) << q1 << tracos(98) << g2 << tracos(42) << q2 << tracos(42);
        const QString d = diferenca(paginasGeral(linhas, cad, f, 20), {p1, p2});
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // The notice of a cancelled reading due past the page's last line goes on a page of its own.
    void parcialNoPe()
    {
        CadastrosConsumo cad;
        cad.nomes = {{1, QStringLiteral("CABEDAL")}};
        QList<LinhaConsumo> linhas;
        for (int i = 1; i <= 3; ++i) {
            linhas << linhaTrabalho(1, 100 + i, {}, QStringLiteral("MATERIAL %1").arg(i), 1, 1);
            cad.componentes.insert(100 + i, {{}, {}, 1, 0});
        }
        linhas << linhaTrabalho(1, 104, QStringLiteral("A"), QStringLiteral("COURO"), 2);
        cad.componentes.insert(104, {{}, {}, 1, 0});
        FormatoConsumo f;
        f.titulo = QStringLiteral("CONSUMO");
        f.valor = ValorConsumo::UltimoCusto;
        f.parcial = true;
        const int L = 111;
        QStringList p1 = titulosGeral(QStringLiteral("CONSUMO"), 1);
        for (int i = 1; i <= 3; ++i) p1 << materialSimples(i) << linha(L, {{100, QStringLiteral("        1,00")}});
        p1 << linha(L, {{1, QStringLiteral("CABEDAL")}, {17, QStringLiteral("000104")}, {24, QStringLiteral("COURO")}})
           << linha(L, {{100, QStringLiteral("        2,00")}})
           << tracos(21) << QStringLiteral("|Grupo|     A|   TOT|") << tracos(21) << QStringLiteral("| Qtde|     2|     2|") << tracos(21)
           << linha(L, {{8, QStringLiteral("TOTAL GERAL CUSTO ..............")}, {100, QStringLiteral("        5,00")}});
        QCOMPARE(p1.size(), 20);   // the page is full
        const QStringList p2 = titulosGeral(QStringLiteral("CONSUMO"), 2) << AvisoParcial();
        const QString d = diferenca(paginasGeral(linhas, cad, f, 20), {p1, p2});
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // Installation 130's grid: a grid that comes to nothing leaves no cell to the next
    // component; the rules are as wide as the widest row; three grid rows at the page foot go
    // whole onto the next page.
    void gradePelquin()
    {
        QList<LinhaConsumo> linhas{linhaTrabalho(1, 100, QStringLiteral("X"), QStringLiteral("A COURO"), 0),
                                   linhaTrabalho(1, 200, QStringLiteral("Y"), QStringLiteral("B SOLA"), 2)};
        CapturaRelatorio cap(20);
        gui::ScopedScript s;
        s->answer(MsgButton::Yes);
        EmiteRelatorio({}, [&](RelatorioTexto& rel) { EscreveConsumoPelquin(rel, linhas, {}, QString()); });
        const int L = 80;
        QStringList p = titulosPelquin(1) << linha(L, {{1, QStringLiteral("000100")}, {8, QStringLiteral("A COURO")}})
                                          << linha(L, {{1, QStringLiteral("000200")}, {8, QStringLiteral("B SOLA")}})
                                          << QLatin1Char(' ') + tracos(15) << QStringLiteral("|      Y|  Total|") << QStringLiteral("|  2,000|  2,000|")
                                          << QLatin1Char(' ') + tracos(15);
        QString d = diferenca(cap.paginas(), {p});
        QVERIFY2(d.isEmpty(), qPrintable(d));

        linhas.clear();
        for (int i = 1; i <= 6; ++i) linhas << linhaTrabalho(0, 100 + i, {}, QStringLiteral("A%1").arg(i), 1, 1, 1);
        for (int i = 1; i <= 24; ++i) linhas << linhaTrabalho(1, 200, QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("B SOLA"), 1);
        EmiteRelatorio({}, [&](RelatorioTexto& rel) { EscreveConsumoPelquin(rel, linhas, {}, QString()); });
        QStringList p1 = titulosPelquin(1);
        for (int i = 1; i <= 6; ++i)
            p1 << linha(L, {{1, QStringLiteral("00010%1").arg(i)}, {8, QStringLiteral("A%1").arg(i)}, {46, QStringLiteral("    1")},
                            {52, QStringLiteral("     1,0000")}, {64, QStringLiteral("       1,0000")}});
        p1 << linha(L, {{1, QStringLiteral("000200")}, {8, QStringLiteral("B SOLA")}});
        QStringList p2 = titulosPelquin(2) << QLatin1Char(' ') + tracos(71);
        for (int r = 0; r < 3; ++r) {
            QString g = QStringLiteral("|"), q = QStringLiteral("|");
            for (int i = 1; i <= 8; ++i) {
                g += QStringLiteral("    T%1|").arg(r * 8 + i, 2, 10, QLatin1Char('0'));
                q += QStringLiteral("  1,000|");
            }
            if (r == 2) {
                g += QStringLiteral("  Total|");
                q += QStringLiteral(" 24,000|");
            }
            p2 << g << q;
        }
        p2 << QLatin1Char(' ') + tracos(71);
        d = diferenca(cap.paginas(), {p1, p2});
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // The subtitle of installation 130 shows every programme field typed, repeats included.
    void subtituloRemessas_data()
    {
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QString>("subtitulo");
        QTest::newRow("so o primeiro") << QStringList{QStringLiteral("12"), {}, {}} << QStringLiteral("PROGR: 12");
        QTest::newRow("vazio no meio") << QStringList{QStringLiteral("12"), {}, QStringLiteral("15"), {}} << QStringLiteral("PROGR: 12/15");
        QTest::newRow("repetido") << QStringList{QStringLiteral("12"), QStringLiteral("15"), QStringLiteral("12")} << QStringLiteral("PROGR: 12/15/12");
        QTest::newRow("o primeiro de novo") << QStringList{QStringLiteral("12"), QStringLiteral("12")} << QStringLiteral("PROGR: 12/12");
        QTest::newRow("em branco") << QStringList{QStringLiteral("12"), QStringLiteral("  ")} << QStringLiteral("PROGR: 12");
    }
    void subtituloRemessas()
    {
        QFETCH(QStringList, campos);
        QFETCH(QString, subtitulo);
        QCOMPARE(SubtituloRemessas(campos), subtitulo);
    }

    // Many products and components read while the reading goes on (two products share each
    // component, so the look-ups come in no fixed rhythm): each row keeps its own component's
    // name and the reference of the product that created it.
    void muitosProdutos_data() { pcptest::engineRows(); }
    void muitosProdutos()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::ConsumoFixture f(*db);
        f.aplica(1, QStringLiteral("CABEDAL"));
        const int n = 150;
        QStringList esperado;
        for (int i = 1; i <= n; ++i) {
            const int k = (i + 1) / 2;
            f.produto(i, QStringLiteral("SAPATO %1").arg(i), QStringLiteral("R%1").arg(i));
            if (i % 2) {
                f.produto(1000 + k, QStringLiteral("MATERIAL %1").arg(k));
                esperado << QStringLiteral("%1 MATERIAL %2 R%3 2.0000").arg(1000 + k).arg(k).arg(i);
            }
            f.ficha(i);
            f.linhaFicha(i, 1, 1000 + k, 0.5, 1);
            f.ordem(5000 + i, 1, 10 + i, 5, i, 3);
            f.linhaOrdem(5000 + i, 1, i, 1000 + k, 1);
            f.tamanho(10 + i, 5, 1, i, QString(), 2, 3, 5000 + i);
        }
        const ResultadoConsumo r = LeConsumoGeral(*db, 1, dezembro(), RegrasDoMembro(MembroConsumo::Geral, 0), {});
        QStringList lidas;
        for (const LinhaConsumo& l : r.linhas) lidas << QStringLiteral("%1 %2 %3 %4").arg(l.codReduz).arg(l.descricao, l.referenciaPP, QString::number(l.quantidade, 'f', 4));
        lidas.sort();
        esperado.sort();
        QCOMPARE(lidas, esperado);
    }

    // "Cliente" on leaving: an unknown customer is said; a failure of the look-up is shown and
    // the screen goes on.
    void cliente_data() { pcptest::engineRows(); }
    void cliente()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::ConsumoFixture f(*db);
        f.cliente(5, QStringLiteral("LOJA CINCO"));
        gui::ScopedScript s;
        TfoRelConsumoGeral geral(*db);
        TfoRelConsumoGeralPelquin pelquin(*db);
        for (QLineEdit* e : {geral.edCliente, pelquin.edCliente}) {
            s->clear();
            e->setText(QStringLiteral("5"));
            Q_EMIT e->editingFinished();
            e->setText(QStringLiteral("6"));
            Q_EMIT e->editingFinished();
            QCOMPARE(s->texts(), QStringList{QStringLiteral("Cliente não cadastrado")});
        }
        db->exec(QStringLiteral("DROP TABLE CLIFOR"));
        for (QLineEdit* e : {geral.edCliente, pelquin.edCliente}) {
            s->clear();
            Q_EMIT e->editingFinished();
            QCOMPARE(s->texts().size(), 1);
        }
    }

    // Every member's screen has "OK" and "Fechar".
    void botoes()
    {
        pcptest::TestDb db(QStringLiteral("sqlite"));
        pcptest::ConsumoFixture f(*db);
        TfoRelConsumoGeral geral(*db);
        TfoRelConsumoGeralTolvek tolvek(*db);
        TfoRelConsumoGeralZuli zuli(*db);
        TfoRelConsumoGeralBrinor brinor(*db);
        TfoRelConsumoGeralVelstrandor velstrandor(*db);
        TfoRelConsumoGeralPelquin pelquin(*db);
        const QStringList okFechar{QStringLiteral("OK"), QStringLiteral("Fechar")};
        for (TelaConsumoGeral* w : std::initializer_list<TelaConsumoGeral*>{&geral, &tolvek, &zuli, &brinor, &velstrandor})
            QCOMPARE((QStringList{w->btnOK->text(), w->btnFechar->text()}), okFechar);
        QCOMPARE((QStringList{pelquin.btnOK->text(), pelquin.btnFechar->text()}), okFechar);
    }

    // The consumption per order: groups beyond the 80 columns go on a further grid row, and a
    // grid of two rows at the page foot goes whole onto the next page.
    void gradePorPedido()
    {
        ConsumoPorPedido r;
        r.pedidos = 2;
        for (int i = 1; i <= 5; ++i) r.linhas << linhaTrabalho(1, 100 + i, {}, QStringLiteral("MATERIAL %1").arg(i), 1);
        for (int i = 1; i <= 12; ++i) r.linhas << linhaTrabalho(1, 200, QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("SOLA"), i);
        CadastrosConsumo cad;
        cad.nomes = {{1, QStringLiteral("CABEDAL")}};
        CapturaRelatorio cap(20);
        gui::ScopedScript s;
        s->answer(MsgButton::Yes);
        EmiteRelatorio({}, [&](RelatorioTexto& rel) { EscreveConsumoPorPedido(rel, r, cad, {}, QStringLiteral("1"), QStringLiteral("2")); });
        const int L = 80;
        auto titulos = [&](int pagina) {
            return cabecalhoPadrao(L, QStringLiteral("CONSUMO POR PEDIDO DE: 1 A 2"), pagina)
                << linha(L, {{1, QStringLiteral("APLICA CODIGO DESCRICAO DO PRODUTO")}, {51, QStringLiteral("COR           UNP   QUANTIDADE")}})
                << tracos(L);
        };
        QStringList p1 = titulos(1);
        for (int i = 1; i <= 5; ++i)
            p1 << linha(L, {{1, QStringLiteral("CABEDA")}, {8, QStringLiteral("00010%1").arg(i)}, {15, QStringLiteral("MATERIAL %1").arg(i)},
                            {69, QStringLiteral("      1,0000")}});
        p1 << linha(L, {{1, QStringLiteral("CABEDA")}, {8, QStringLiteral("000200")}, {15, QStringLiteral("SOLA")}});
        QString g1 = QStringLiteral("|Grupo|"), q1 = QStringLiteral("| Qtde|");
        for (int i = 1; i <= 9; ++i) {
            g1 += QStringLiteral("   G%1|").arg(i, 2, 10, QLatin1Char('0'));
            q1 += QStringLiteral("     %1|").arg(i);
        }
        const QString g2 = QStringLiteral("|Grupo|   G10|   G11|   G12| Total|");
        const QString q2 = QStringLiteral("| Qtde|    10|    11|    12|    78|");
        const QStringList p2 = titulos(2) << tracos(70) << g1 << tracos(70) << q1 << tracos(70) << g2 << tracos(35) << q2 << tracos(35);
        const QString d = diferenca(cap.paginas(), {p1, p2});
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    void programas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("espaco");   // room for the programmes in the title
        QTest::addColumn<bool>("valido");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QList<qint64>>("aceitos");
        QTest::addColumn<QList<qint64>>("recusados");
        // what the title of the 111 columns leaves after " PROG: "
        const int geral = EspacoTitulo(111, QStringLiteral("CONSUMO DE MATERIA PRIMA DE 01/12/2026 A 31/12/2026 PROG: "));
        QTest::newRow("vazio") << QString() << geral << true << QString() << QList<qint64>{1, 99} << QList<qint64>{};
        QTest::newRow("faixa") << QStringLiteral("10-15") << geral << true << QStringLiteral("10,11,12,13,14,15") << QList<qint64>{10, 15}
                               << QList<qint64>{9, 16};
        QTest::newRow("faixa invertida") << QStringLiteral("15-10") << geral << true << QString() << QList<qint64>{1, 12} << QList<qint64>{};
        QTest::newRow("faixa larga") << QStringLiteral("1-99999999") << geral << true << QStringLiteral("1-99999999")
                                     << QList<qint64>{1, 99999999} << QList<qint64>{0, 100000000};
        // twenty two-digit numbers take 59 characters: past "PAG..:" of the 111 columns
        QTest::newRow("vinte numeros") << QStringLiteral("10-29") << geral << true << QStringLiteral("10-29") << QList<qint64>{10, 29}
                                       << QList<qint64>{9, 30};
        QTest::newRow("doze numeros") << QStringLiteral("10-21") << geral << true
                                      << QStringLiteral("10,11,12,13,14,15,16,17,18,19,20,21") << QList<qint64>{21} << QList<qint64>{22};
        QTest::newRow("cabe justo") << QStringLiteral("1-9") << 17 << true << QStringLiteral("1,2,3,4,5,6,7,8,9") << QList<qint64>{9}
                                    << QList<qint64>{10};
        QTest::newRow("um a mais") << QStringLiteral("1-9") << 16 << true << QStringLiteral("1-9") << QList<qint64>{9} << QList<qint64>{10};
        QTest::newRow("lista") << QStringLiteral("10,23") << geral << true << QStringLiteral("10,23") << QList<qint64>{10, 23} << QList<qint64>{11};
        QTest::newRow("lista com blanco") << QStringLiteral("10, 23") << geral << true << QStringLiteral("10,23") << QList<qint64>{23}
                                          << QList<qint64>{};
        QTest::newRow("zero a esquerda") << QStringLiteral("010") << geral << true << QStringLiteral("10") << QList<qint64>{10} << QList<qint64>{};
        QTest::newRow("letras") << QStringLiteral("1O") << geral << false << QString() << QList<qint64>{} << QList<qint64>{};
        QTest::newRow("lista com letras") << QStringLiteral("10,x") << geral << false << QString() << QList<qint64>{} << QList<qint64>{};
        QTest::newRow("faixa sem fim") << QStringLiteral("10-") << geral << false << QString() << QList<qint64>{} << QList<qint64>{};
    }
    void programas()
    {
        QFETCH(QString, texto);
        QFETCH(int, espaco);
        QFETCH(bool, valido);
        QFETCH(QString, titulo);
        QFETCH(QList<qint64>, aceitos);
        QFETCH(QList<qint64>, recusados);
        QString erro;
        const auto f = LeProgramas(texto, &erro, espaco);
        QCOMPARE(f.has_value(), valido);
        if (!valido) {
            QVERIFY(erro.contains(QStringLiteral("não é um valor inteiro válido")));
            return;
        }
        QCOMPARE(f->titulo, titulo);
        for (qint64 p : aceitos) QVERIFY2(f->aceita(p), qPrintable(QString::number(p)));
        for (qint64 p : recusados) QVERIFY2(!f->aceita(p), qPrintable(QString::number(p)));
    }
};

QTEST_MAIN(TstConsumoGeral)
#include "tst_consumogeral.moc"
