/*
 * Gathers raw material consumption from the production orders behind the selected programmes and
 * prints it as an 80-column report. LeConsumoPelquin sums the order items, finds the order lines
 * of each and adds pairs times consumption into an AcumuladorConsumo, either directly or size by
 * size. EscreveConsumoPelquin sorts a copy of those rows and prints a line per description, using
 * CelulasRotulo to collect labelled quantities for a grid underneath. The two halves share only
 * the row list, in which an empty grupo means the figures belong on the line itself and a filled
 * one means they belong in the grid.
 */
#include "techsheet/ConsumoPelquin.h"
#include "platform/db/Query.h"
#include "platform/text/Format.h"
#include "platform/text/Rounding.h"
#include "platform/text/StrUtil.h"
#include "printing/PrintEngine.h"
#include <algorithm>

namespace pcp::techsheet {

// Labels keep the order of first arrival. Adding 10 to "36", 5 to "37" and 2 to "36" leaves cells
// of 12 and 5 and a total of 17.
void CelulasRotulo::soma(const QString& rotulo, double quantidade)
{
    total_ += quantidade;
    for (Celula& c : celulas_)
        if (c.rotulo == rotulo) {
            c.quantidade += quantidade;
            return;
        }
    celulas_.append({rotulo, quantidade});
}

// Works in two stages: the order items are read whole into a list, then each is resolved through
// its production order. Client and order number for the size query come from that production
// order.
QList<LinhaConsumo> LeConsumoPelquin(db::Database& db, int filial, const CriteriosPelquin& c,
                                     const std::function<void(const QString&)>& aviso)
{
    AcumuladorConsumo acc;
    // With no programme selected there is nothing to put in the IN list, so no query is run.
    if (c.programas.isEmpty()) return {};
    QString sql = QStringLiteral("SELECT NUM_PDCP, COD_CLIFOR, NUMORDSERV, SEQUENCIA, COD_REDUZ, SUM(QUANTIDADE) FROM PDCPI "
                                 "WHERE FILIAL = :fil AND SISTEMA = '0' AND NUM_PROGR IN (:progs)");
    // Each optional condition is tested twice, here and where its parameter is set; the two tests
    // must stay alike so that each placeholder in the text gets a value and no value lacks a
    // placeholder.
    if (c.cliente) sql += QStringLiteral(" AND COD_CLIFOR = :cli");
    if (c.pedido) sql += QStringLiteral(" AND NUM_PDCP = :ped");
    sql += QStringLiteral(" GROUP BY NUM_PDCP, COD_CLIFOR, NUMORDSERV, SEQUENCIA, COD_REDUZ ORDER BY NUM_PDCP, COD_CLIFOR, SEQUENCIA, NUMORDSERV, COD_REDUZ");
    db::Query itens(db, sql);
    itens.SetParam(QStringLiteral("fil"), filial);
    QVariantList ps;
    for (qint64 p : c.programas) ps << p;
    itens.SetParamList(QStringLiteral("progs"), ps);
    if (c.cliente) itens.SetParam(QStringLiteral("cli"), c.cliente);
    if (c.pedido) itens.SetParam(QStringLiteral("ped"), c.pedido);
    struct Item {
        qint64 numOrdServ;
        int sequencia;
        qint64 pares;
    };
    QList<Item> lista;
    // One forward pass is enough, because the rows are copied to lista and the query is closed
    // before the inner ones start.
    itens.SetUniDirectional(true);
    for (itens.Open(); !itens.Eof(); itens.Next())
        lista.append({itens.Fields(2).AsLargeInt(), itens.Fields(3).AsInteger(), ArredondaInteiro(itens.Fields(5).AsFloat())});
    itens.Close();

    db::Query os(db, QStringLiteral("SELECT Cod_Clifor, Pedido FROM OS WHERE Filial = :fil AND NumOrdServ = :os AND Item = :it"));
    db::Query osi(db, QStringLiteral("SELECT i.OrdComp, i.Componente, i.Quantidade, i.Aplicacao, e.NOME1 FROM OSI i LEFT JOIN ESTPROMA e "
                                     "ON e.Filial = i.Filial AND e.Cod_Reduz = i.Componente WHERE i.Filial = :fil AND i.NumOrdServ = :os "
                                     "ORDER BY i.OrdComp"));
    db::Query tam(db, QStringLiteral("SELECT Num_Pdcp, Cod_Reduz, TAMANHO, QUANTIDADE FROM PDCPI WHERE Filial = :fil AND SISTEMA = '0' "
                                     "AND Cod_Clifor = :cli AND Num_Pdcp = :ped AND Sequencia = :seq ORDER BY Num_Item"));
    db::Query cons(db, QStringLiteral("SELECT OrdComp, Tamanho, Consumo, Grupo FROM CONSUOSI WHERE Filial = :fil AND NumOrdServ = :os"));
    // The branch is the same for all four queries and is set once; the loops below change only the
    // parameters that vary.
    for (db::Query* q : {&os, &osi, &tam, &cons}) q->SetParam(QStringLiteral("fil"), filial);
    for (const Item& it : lista) {
        os.SetParam(QStringLiteral("os"), it.numOrdServ);
        os.SetParam(QStringLiteral("it"), it.sequencia);
        os.Open();
        if (os.Eof()) {
            os.Close();
            continue;   // no production order: nothing to gather
        }
        const qint64 cliente = os.Fields(0).AsLargeInt(), pedido = os.Fields(1).AsLargeInt();
        os.Close();
        struct LinhaOs {
            int ordComp;
            qint64 componente;
            Currency quantidade;   // the consumption per pair, at four decimals
            int aplicacao;
            QString nome;
        };
        QList<LinhaOs> linhas;
        osi.SetParam(QStringLiteral("os"), it.numOrdServ);
        for (osi.Open(); !osi.Eof(); osi.Next())
            linhas.append({osi.Fields(0).AsInteger(), osi.Fields(1).AsLargeInt(), Currency::fromDouble(osi.Fields(2).AsFloat()), osi.Fields(3).AsInteger(),
                           osi.Fields(4).AsString()});
        osi.Close();
        struct Tamanho {
            qint64 pedido, produto;
            QString tamanho;
            qint64 pares;
        };
        QList<Tamanho> tamanhos;
        // When the same component order and size come twice, the later row replaces the earlier
        // one.
        QHash<QString, std::pair<Currency, QString>> porTamanho;   // "OrdComp/size" -> consumption and group
        // The sizes and their consumptions are read at most once per item, and only when some line
        // has no quantity of its own.
        bool lidos = false;
        for (const LinhaOs& l : linhas) {
            // The filter looks at the application of the order line. The aplicacao stored in the
            // gathered row is something else, the kind 0 or 1, so filtering has to happen before
            // it is set.
            if (c.aplicacao && l.aplicacao != c.aplicacao) continue;
            LinhaConsumo nova;
            nova.codReduz = l.componente;
            nova.descricao = l.nome;
            if (!l.quantidade.isZero()) {
                nova.aplicacao = 0;
                nova.consumoUnitario = l.quantidade.toDouble();
                LinhaConsumo& w = acc.linha(nova);
                // Multiplied as Currency and converted afterwards, which keeps the four-decimal
                // arithmetic exact: 0.1250 times 100 pairs adds 12.5.
                w.quantidade += (l.quantidade * std::int64_t(it.pares)).toDouble();
                w.pares += it.pares;
                continue;
            }
            if (!lidos) {
                lidos = true;
                tam.SetParam(QStringLiteral("cli"), cliente);
                tam.SetParam(QStringLiteral("ped"), pedido);
                tam.SetParam(QStringLiteral("seq"), it.sequencia);
                for (tam.Open(); !tam.Eof(); tam.Next())
                    tamanhos.append({tam.Fields(0).AsLargeInt(), tam.Fields(1).AsLargeInt(), tam.Fields(2).AsString(),
                                     ArredondaInteiro(tam.Fields(3).AsFloat())});
                tam.Close();
                cons.SetParam(QStringLiteral("os"), it.numOrdServ);
                for (cons.Open(); !cons.Eof(); cons.Next())
                    porTamanho.insert(cons.Fields(0).AsString() + QLatin1Char('/') + cons.Fields(1).AsString(),
                                      {Currency::fromDouble(cons.Fields(2).AsFloat()), cons.Fields(3).AsString()});
                cons.Close();
            }
            for (const Tamanho& t : tamanhos) {
                const QString ident = QStringLiteral("Pedido:%1 Prod:%2 Compo:%3 Tam:%4").arg(t.pedido).arg(t.produto).arg(l.ordComp).arg(t.tamanho);
                // Must be built just like the key used on insertion: component order 3 and size 36
                // give "3/36". A size written differently in the two tables counts as missing.
                const auto k = porTamanho.constFind(QString::number(l.ordComp) + QLatin1Char('/') + t.tamanho);
                // A missing or zero consumption is reported, if the caller gave a listener, and
                // that size is left out of both quantity and pairs; reading goes on with the next
                // size.
                if (k == porTamanho.constEnd()) {
                    if (aviso) aviso(QStringLiteral("Consumo Inexistente: ") + ident);
                    continue;
                }
                if (k->first.isZero()) {
                    if (aviso) aviso(QStringLiteral("Consumo Zerado: ") + ident);
                    continue;
                }
                nova.aplicacao = 1;
                // A size without a group is its own label. A consumption of 0.25 for 12 pairs then
                // adds 3 under that label.
                nova.grupo = k->second.isEmpty() ? t.tamanho : k->second;
                nova.consumoUnitario = k->first.toDouble();
                LinhaConsumo& w = acc.linha(nova);
                w.quantidade += (k->first * std::int64_t(t.pares)).toDouble();
                w.pares += t.pares;
            }
        }
    }
    return acc.linhas();
}

// Fields "12", "" and "15" give "PROGR: 12/15". The first field is taken even when blank, and an
// empty list leaves just the prefix.
QString SubtituloRemessas(const QStringList& campos)
{
    QString t = QStringLiteral("PROGR: ") + campos.value(0);
    for (int i = 1; i < campos.size(); ++i)
        if (!campos[i].trimmed().isEmpty()) t += QLatin1Char('/') + campos[i];
    return t;
}

void EscreveConsumoPelquin(RelatorioTexto& rel, const QList<LinhaConsumo>& linhasLidas, const CadastrosConsumo& cad, const QString& subtitulo)
{
    if (linhasLidas.isEmpty()) return;
    QList<LinhaConsumo> linhas = linhasLidas;
    // Within a kind this brings equal descriptions together, which the break in the print loop
    // depends on, and puts the labels of a grid in text order.
    std::sort(linhas.begin(), linhas.end(), [](const LinhaConsumo& a, const LinhaConsumo& b) {
        if (a.aplicacao != b.aplicacao) return a.aplicacao < b.aplicacao;
        if (a.descricao != b.descricao) return a.descricao < b.descricao;
        if (a.grupo != b.grupo) return a.grupo < b.grupo;
        return a.codReduz < b.codReduz;
    });
    auto cabecalho = [&] {
        rel.CabecalhoPagina(QStringLiteral("RELATORIO DE CONSUMO DE MATERIA PRIMA"), subtitulo);
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, QStringLiteral("CODIGO DESCRICAO DO PRODUTO"));
        rel.Escreve(rel.nLinhaAtual, 46, QStringLiteral("PARES   CONS.UNIT.   CONS.TOTAL UNP"));
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, rel.ReguaPagina());
        ++rel.nLinhaAtual;
    };
    // the page test; a block taller than the margin of six lines asks for its own height
    auto quebra = [&](int altura) { if (rel.NovaLinha(qMax(6, altura))) cabecalho(); };
    // The lambdas below share grade and comp; both describe the component printed last until its
    // grid has been written.
    CelulasRotulo grade;
    ComponenteConsumo comp;
    // The conversion divides: 30 with a qtdConv of 12 shows 2.5. A factor of zero or less prints
    // nothing, which also avoids dividing by zero.
    auto convertido = [&](int linha, double q) {
        if (comp.qtdConv > 0) {
            rel.Escreve(linha, 64, Format(QStringLiteral("%13.4n"), {q / comp.qtdConv}));
            rel.Escreve(linha, 78, comp.unidConsumo);
        }
    };
    auto imprimeGrade = [&] {
        // a grid that comes to nothing prints nothing, and its cells go with its component
        if (grade.total() <= 0) {
            grade.limpa();
            return;
        }
        QStringList l1, l2;
        for (const CelulasRotulo::Celula& c : grade.celulas()) {
            // The row opens with one bar and each cell adds one, so nine bars mean eight cells and
            // the ninth label starts a new row. A full row with its total takes 1 + 64 + 8 = 73
            // columns.
            if (l1.isEmpty() || l1.last().count(QLatin1Char('|')) > kRotulosPorLinha) {
                l1 << QStringLiteral("|");
                l2 << QStringLiteral("|");
            }
            l1.last() += Format(QStringLiteral("%7.7s"), {c.rotulo}) + QLatin1Char('|');
            l2.last() += Format(QStringLiteral("%7.3n"), {c.quantidade}) + QLatin1Char('|');
        }
        l1.last() += QStringLiteral("  Total|");
        l2.last() += Format(QStringLiteral("%7.3n"), {grade.total()}) + QLatin1Char('|');
        const bool converte = comp.qtdConv > 0;
        // the two rules, two lines a grid row, and the converted total
        quebra(2 + 2 * int(l1.size()) + (converte ? 1 : 0));
        // Quantity lines are measured as well as label lines, because a large number can outgrow
        // its seven characters. The rule then spans the widest line, with a blank at each end.
        qsizetype largura = 0;
        for (const QStringList* ls : {&l1, &l2})
            for (const QString& t : *ls) largura = qMax(largura, t.size());
        const QString regua = QLatin1Char(' ') + RepeteTexto(QStringLiteral("-"), int(largura) - 2) + QLatin1Char(' ');
        rel.Escreve(rel.nLinhaAtual, 1, regua);
        for (int i = 0; i < l1.size(); ++i) {
            rel.Escreve(++rel.nLinhaAtual, 1, l1[i]);
            rel.Escreve(++rel.nLinhaAtual, 1, l2[i]);
        }
        // the converted total on a line of its own, under the grid
        if (converte) convertido(++rel.nLinhaAtual, grade.total());
        rel.Escreve(++rel.nLinhaAtual, 1, regua);
        grade.limpa();
    };
    rel.IniciaRelatorio(80);
    QString anterior;
    bool primeiro = true;
    for (const LinhaConsumo& l : linhas) {
        // primeiro is needed because an empty description on the first row would equal the initial
        // anterior and lose its line.
        if (primeiro || l.descricao != anterior) {
            // The previous grid is printed before comp changes, since its converted total uses the
            // old component's factor and unit.
            imprimeGrade();
            quebra(0);
            comp = cad.componentes.value(l.codReduz);
            const int n = rel.nLinhaAtual;
            rel.Escreve(n, 1, Format(QStringLiteral("%6.6d"), {l.codReduz}));
            rel.Escreve(n, 8, l.descricao.left(37));
            rel.Escreve(n, 78, comp.unidPad);
            if (l.grupo.isEmpty()) {
                rel.Escreve(n, 46, Format(QStringLiteral("%5d"), {l.pares}));
                // Consumption per pair is worked out again from the gathered sums, as 30 over 120
                // pairs gives 0.25; without pairs the column stays blank.
                if (l.pares > 0) rel.Escreve(n, 52, Format(QStringLiteral("%11.4n"), {l.quantidade / double(l.pares)}));
                rel.Escreve(n, 64, Format(QStringLiteral("%13.4n"), {l.quantidade}));
                if (comp.qtdConv > 0) convertido(++rel.nLinhaAtual, l.quantidade);
            }
            anterior = l.descricao;
            primeiro = false;
        }
        // Runs for the first row of a description too, so its label is not missing from the grid.
        if (!l.grupo.isEmpty()) grade.soma(l.grupo, l.quantidade);
    }
    // The last description has no successor to trigger its grid.
    imprimeGrade();
    rel.ImprimePagina();
    rel.FechaImpressao();
}

} // namespace pcp::techsheet
