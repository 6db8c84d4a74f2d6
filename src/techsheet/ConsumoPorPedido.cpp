/*
 * Works out component consumption for a range of customer orders and prints it on 80 columns.
 * LeConsumoPorPedido goes from orders to their sized items, from each item to its production order
 * lines, and from each accepted line to a consumption record, adding pairs times consumption per
 * component and group. Gaps are collected as messages in the result and do not stop the reading.
 * LeCoresComponentes then looks up one text per gathered component, and EscreveConsumoPorPedido
 * combines both into lines and group grids. The order count, reference and client kept in the
 * result decide the page title and subtitle.
 */
#include "techsheet/ConsumoPorPedido.h"
#include "platform/db/Query.h"
#include "platform/text/Format.h"
#include "platform/text/Rounding.h"
#include "platform/text/StrUtil.h"
#include "printing/PrintEngine.h"
#include <algorithm>

namespace pcp::techsheet {

ConsumoPorPedido LeConsumoPorPedido(db::Database& db, int filial, const CriteriosPorPedido& c)
{
    ConsumoPorPedido r;
    AcumuladorConsumo acc;
    // A first item limits the reading to a single order: with itemIni 3, pedidoIni 100 and
    // pedidoFim 120, only number 100 is read.
    const qint64 fim = c.itemIni != 0 ? c.pedidoIni : c.pedidoFim;
    db::Query pedidos(db, QStringLiteral("SELECT Num_PdCp, Cod_Clifor FROM PDCPS WHERE Filial = :fil AND SISTEMA = '0' "
                                         "AND Num_PdCp BETWEEN :ini AND :fim ORDER BY Num_PdCp, Cod_Clifor"));
    pedidos.SetParam(QStringLiteral("fil"), filial);
    pedidos.SetParam(QStringLiteral("ini"), c.pedidoIni);
    pedidos.SetParam(QStringLiteral("fim"), fim);
    // Pairs of order number and client code, since the item query needs both; the same number
    // under two clients is read as two orders.
    QList<std::pair<qint64, qint64>> lista;
    pedidos.SetUniDirectional(true);
    for (pedidos.Open(); !pedidos.Eof(); pedidos.Next()) lista.append({pedidos.Fields(0).AsLargeInt(), pedidos.Fields(1).AsLargeInt()});
    pedidos.Close();

    db::Query itens(db, QStringLiteral("SELECT p.Cod_Reduz, p.COMPLFICHA, p.TAMANHO, p.QUANTIDADE, p.NumOrdServ, e.REFERENCIA, p.Sequencia "
                                       "FROM PDCPI p LEFT JOIN ESTPROMA e ON e.Filial = p.Filial AND e.Cod_Reduz = p.Cod_Reduz "
                                       "WHERE p.Filial = :fil AND p.SISTEMA = '0' AND p.Num_PdCp = :ped AND p.Cod_Clifor = :cli "
                                       "AND p.Sequencia BETWEEN :sini AND :sfim ORDER BY p.Num_Item"));
    db::Query linhas(db, QStringLiteral("SELECT i.NumOrdServ, i.OrdComp, i.Cod_Reduz, i.Componente, i.Aplicacao, a.SAITALAO, a.CONSCOURO, "
                                        "a.CONSMATER, a.AGRUPA, e.NOME1, a.Cod_Aplica FROM OS o JOIN OSI i ON i.Filial = o.Filial AND i.NumOrdServ = o.NumOrdServ "
                                        "LEFT JOIN APLICA a ON a.Cod_Aplica = i.Aplicacao "
                                        "LEFT JOIN ESTPROMA e ON e.Filial = i.Filial AND e.Cod_Reduz = i.Componente "
                                        "WHERE o.Filial = :fil AND o.NumOrdServ = :os ORDER BY o.Item, i.OrdComp"));
    db::Query consumo(db, QStringLiteral("SELECT CONSUMO, GRUPO, Componente FROM CONSUMO WHERE Filial = :fil AND Cod_Reduz = :p "
                                         "AND COMPLFICHA = :c AND OrdComp = :o AND TAMANHO = :t"));
    db::Query cliente(db, QStringLiteral("SELECT NOME FROM CLIFOR WHERE Filial = :fil AND Cod_Clifor = :cli"));
    for (db::Query* q : {&itens, &linhas, &consumo, &cliente}) q->SetParam(QStringLiteral("fil"), filial);
    // The item range applies even when itemIni is 0, so itemFim must reach the last sequence
    // wanted for whole orders as well.
    itens.SetParam(QStringLiteral("sini"), c.itemIni);
    itens.SetParam(QStringLiteral("sfim"), c.itemFim);
    // Turns true at the first consumption gathered, so the client name is looked up once and
    // belongs to the first order that contributed.
    bool reuniu = false;
    for (const auto& [pedido, cli] : lista) {
        // Counts orders found, including those that end up with no consumption; the print shows
        // client and reference only when this is 1.
        ++r.pedidos;
        struct Tam {
            qint64 produto;
            QString complemento, tamanho;
            double pares;   // halves occur
            qint64 numOrdServ;
        };
        QList<Tam> tamanhos;
        QString referencia;
        int mudancas = 0;
        itens.SetParam(QStringLiteral("ped"), pedido);
        itens.SetParam(QStringLiteral("cli"), cli);
        for (itens.Open(); !itens.Eof(); itens.Next()) {
            tamanhos.append({itens.Fields(0).AsLargeInt(), itens.Fields(1).AsString(), itens.Fields(2).AsString(),
                             itens.Fields(3).AsFloat(), itens.Fields(4).AsLargeInt()});
            const QString ref = itens.Fields(5).AsString();
            // Counts changes, starting from an empty reference: A, A gives 1 and keeps A, while A,
            // B gives 2 and leaves the result blank. Items with an empty reference before the
            // first real one count as no change.
            if (ref != referencia) {
                ++mudancas;
                referencia = ref;
            }
        }
        itens.Close();
        // Overwritten by each order, so it describes the last one read; it is meaningful only when
        // a single order was read.
        r.referencia = mudancas > 1 ? QString() : referencia;
        for (const Tam& t : tamanhos) {
            linhas.SetParam(QStringLiteral("os"), t.numOrdServ);
            struct Lin {
                qint64 numOrdServ;
                int ordComp;
                qint64 produto, componente;
                int aplicacao;
                bool passa, agrupa;
                QString nome;
            };
            // The lines are copied and the query closed before the consumption lookups, so no
            // lookup runs while it is open.
            QList<Lin> ls;
            for (linhas.Open(); !linhas.Eof(); linhas.Next()) {
                // The left join gives a null code when the application is not registered, and such
                // a line is never accepted.
                const bool existe = !linhas.Fields(10).IsNull();
                // The first two flags must be S in either case, while the third blocks only on
                // exactly "N"; an empty text there lets the line through.
                const bool passa = existe && linhas.Fields(5).AsString().toUpper() == QLatin1String("S")
                                   && linhas.Fields(6).AsString().toUpper() == QLatin1String("S") && linhas.Fields(7).AsString() != QLatin1String("N");
                ls.append({linhas.Fields(0).AsLargeInt(), linhas.Fields(1).AsInteger(), linhas.Fields(2).AsLargeInt(), linhas.Fields(3).AsLargeInt(),
                           linhas.Fields(4).AsInteger(), passa, linhas.Fields(8).AsString() == QLatin1String("S"), linhas.Fields(9).AsString()});
            }
            linhas.Close();
            for (const Lin& l : ls) {
                if (!l.passa) continue;
                consumo.SetParam(QStringLiteral("p"), t.produto);
                consumo.SetParam(QStringLiteral("c"), t.complemento);
                consumo.SetParam(QStringLiteral("o"), l.ordComp);
                consumo.SetParam(QStringLiteral("t"), t.tamanho);
                consumo.Open();
                // A missing record is noted and the line skipped, so the printed quantities do not
                // include it.
                if (consumo.Eof()) {
                    consumo.Close();
                    r.faltas << QStringLiteral("Consumo não encontrado cód:%1 comp:%2 tam:%3").arg(t.produto).arg(l.ordComp).arg(t.tamanho);
                    continue;
                }
                // The values are copied out before Close, because the query is opened again for
                // the next line.
                const double porPar = consumo.Fields(0).AsFloat();
                const QString grupo = consumo.Fields(1).AsString();
                const qint64 compConsumo = consumo.Fields(2).AsLargeInt();
                consumo.Close();
                // Only a message: the quantity is still gathered, under an empty group.
                if (l.agrupa && grupo.isEmpty())
                    r.faltas << QStringLiteral("Grupo nao cadastrado na ficha:%1 Componente: %2 Os: %3").arg(l.produto).arg(compConsumo).arg(l.numOrdServ);
                LinhaConsumo nova;
                nova.aplicacao = l.aplicacao;
                nova.codReduz = l.componente;
                nova.grupo = grupo;
                nova.descricao = l.nome;
                // The accumulator hands back the row for this application, component and group,
                // and only its quantity is increased: 12.5 pairs at 0.2 add 2.5.
                acc.linha(nova).quantidade += t.pares * porPar;
                if (!reuniu) {
                    reuniu = true;
                    cliente.SetParam(QStringLiteral("cli"), cli);
                    cliente.Open();
                    r.cliente = cliente.Eof() ? QStringLiteral("*** CLIENTE NAO CADASTRADO ***") : cliente.Fields(0).AsString();
                    cliente.Close();
                }
            }
        }
    }
    r.linhas = acc.linhas();
    return r;
}

// Asks once per distinct component, however many groups it has. A component not found is stored
// with an empty text, so it is not asked for again.
QHash<qint64, QString> LeCoresComponentes(db::Database& db, int filial, const QList<LinhaConsumo>& linhas)
{
    QHash<qint64, QString> out;
    db::Query q(db, QStringLiteral("SELECT NOME2 FROM ESTPROMA WHERE Filial = :fil AND Cod_Reduz = :p"));
    q.SetParam(QStringLiteral("fil"), filial);
    for (const LinhaConsumo& l : linhas) {
        if (out.contains(l.codReduz)) continue;
        q.SetParam(QStringLiteral("p"), l.codReduz);
        q.Open();
        out.insert(l.codReduz, q.Eof() ? QString() : q.Fields(0).AsString());
        q.Close();
    }
    return out;
}

void EscreveConsumoPorPedido(RelatorioTexto& rel, const ConsumoPorPedido& r, const CadastrosConsumo& cad, const QHash<qint64, QString>& cores,
                             const QString& pedidoIni, const QString& pedidoFim)
{
    if (r.linhas.isEmpty()) return;
    QList<LinhaConsumo> linhas = r.linhas;
    // The code comes before the group so that all groups of a component stay together; otherwise
    // the key would change back and forth and print the same component several times. An empty
    // group sorts first.
    std::sort(linhas.begin(), linhas.end(), [](const LinhaConsumo& a, const LinhaConsumo& b) {
        if (a.aplicacao != b.aplicacao) return a.aplicacao < b.aplicacao;
        if (a.descricao != b.descricao) return a.descricao < b.descricao;
        if (a.codReduz != b.codReduz) return a.codReduz < b.codReduz;
        return a.grupo < b.grupo;
    });
    // Across several orders, one reference or one client would describe only part of the figures.
    const bool umPedido = r.pedidos == 1;
    QString titulo = QStringLiteral("CONSUMO POR PEDIDO DE: ") + pedidoIni + QStringLiteral(" A ") + pedidoFim;
    if (umPedido && !r.referencia.isEmpty()) titulo += QStringLiteral("   REF.: ") + r.referencia;
    const QString subtitulo = umPedido ? r.cliente : QString();
    auto cabecalho = [&] {
        rel.CabecalhoPagina(titulo, subtitulo);
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, QStringLiteral("APLICA CODIGO DESCRICAO DO PRODUTO"));
        rel.Escreve(rel.nLinhaAtual, 51, QStringLiteral("COR           UNP   QUANTIDADE"));
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, rel.ReguaPagina());
        ++rel.nLinhaAtual;
    };
    // the grid's rows: the cells that fit the 80 columns, the next ones on a further row
    constexpr int kCelulasPorLinha = 9;
    QStringList linha1, linha2;
    Currency total;   // the grid's total is kept at four decimals
    // Needs an open grid, as it adds to the last row at once; both callers test linha1 first.
    auto fechaGrade = [&] {
        linha1.last() += QStringLiteral(" Total|");
        linha2.last() += Format(QStringLiteral("%6d"), {TruncaInteiro(total)}) + QLatin1Char('|');
        // a grid of more rows than the page has room for goes whole onto the next page
        const int altura = 1 + 4 * int(linha1.size());
        if (rel.nLinhaAtual + altura > rel.nLinhasPorPagina()) {
            cabecalho();
            // The heading leaves nLinhaAtual on the first free line, but the writes below move
            // forward before writing; stepping back keeps that line from staying empty.
            --rel.nLinhaAtual;
        }
        for (int i = 0; i < linha1.size(); ++i) {
            const QString regua = RepeteTexto(QStringLiteral("-"), int(linha1[i].size()));
            if (i == 0) rel.Escreve(++rel.nLinhaAtual, 1, regua);
            for (const QString& t : {linha1[i], regua, linha2[i], regua}) rel.Escreve(++rel.nLinhaAtual, 1, t);
        }
        // Empty lists also tell the main loop that no grid is open.
        linha1.clear();
        linha2.clear();
        total = {};
    };
    rel.IniciaRelatorio(80);
    QString anterior;
    for (const LinhaConsumo& l : linhas) {
        const QString chave = QString::number(l.aplicacao) + QLatin1Char('-') + QString::number(l.codReduz);
        if (chave != anterior) {
            // The grid of the previous component must be written before the page test and line of
            // the next one.
            if (!linha1.isEmpty()) fechaGrade();
            if (rel.NovaLinha(6)) cabecalho();
            const int n = rel.nLinhaAtual;
            rel.Escreve(n, 1, cad.nomes.value(l.aplicacao).left(6));
            rel.Escreve(n, 8, Format(QStringLiteral("%6.6d"), {l.codReduz}));
            rel.Escreve(n, 15, l.descricao.left(35));
            rel.Escreve(n, 51, cores.value(l.codReduz).left(13));
            rel.Escreve(n, 65, cad.componentes.value(l.codReduz).unidPad);
            // Only the first row of a key reaches this, which suffices because the empty group
            // sorts first; the grouped rows after it go into the grid.
            if (l.grupo.isEmpty()) rel.Escreve(n, 69, Format(QStringLiteral("%12.4n"), {l.quantidade}));
            anterior = chave;
        }
        if (!l.grupo.isEmpty()) {
            // The label already holds two bars, so nine cells make eleven and the tenth opens a
            // new row. Counting bars, not characters, still works when a group is longer than six
            // characters and widens its cell.
            if (linha1.isEmpty() || linha1.last().count(QLatin1Char('|')) > kCelulasPorLinha + 1) {
                linha1 << QStringLiteral("|Grupo|");
                linha2 << QStringLiteral("| Qtde|");
            }
            linha1.last() += Format(QStringLiteral("%6s"), {l.grupo}) + QLatin1Char('|');
            linha2.last() += Format(QStringLiteral("%6d"), {TruncaInteiro(l.quantidade)}) + QLatin1Char('|');
            // The full quantity is added, not the whole number printed in the cell, so 4.6 and 4.6
            // bring 9.2 to the total.
            total += Currency::fromDouble(l.quantidade);
        }
    }
    // The last component's grid is still open when the rows run out.
    if (!linha1.isEmpty()) fechaGrade();
    rel.ImprimePagina();
    rel.FechaImpressao();
}

} // namespace pcp::techsheet
