/*
 * Reads the order rows of a programme range into size columns, orders and items, and prints that
 * structure as a fixed-column page report. The reading runs three queries over one shared range
 * condition: the sizes come first because each item's counters are laid out by their positions,
 * then the materials by production order, then the rows themselves, grouped by comparing each with
 * the one before. The printing half touches no database and takes its column order from the same
 * size list, so titles and counts line up by index.
 */
#include "shipping/PedidosPorRemessa.h"
#include "platform/db/Query.h"
#include "platform/text/Format.h"
#include "platform/text/Rounding.h"
#include "platform/text/StrUtil.h"
#include "printing/PrintEngine.h"
#include "shipping/Caixas.h"
#include <QHash>
#include <algorithm>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

namespace {
// Shared by the three queries: each must give PDCPI the alias i and bind fil, ini and fim. Both
// ends of the range are included.
const QString kFaixa = u"i.Filial = :fil AND i.SISTEMA = '0' AND i.Num_Progr >= :ini AND i.Num_Progr <= :fim"_s;

void liga(db::Query& q, int filial, int ini, int fim)
{
    q.SetParam(u"fil"_s, filial);
    q.SetParam(u"ini"_s, ini);
    q.SetParam(u"fim"_s, fim);
    q.SetUniDirectional(true);
}
} // namespace

PedidosPorRemessa LePedidosPorRemessa(db::Database& db, int filial, int ini, int fim)
{
    PedidosPorRemessa r;
    {
        db::Query t(db, u"SELECT DISTINCT i.TAMANHO FROM PDCPI i WHERE "_s + kFaixa);
        liga(t, filial, ini, fim);
        for (t.Open(); !t.Eof(); t.Next())
            if (!r.tamanhos.contains(t.Fields(0).AsString())) r.tamanhos << t.Fields(0).AsString();
        // Text order, not numeric: 9, 10 and 11 become 10, 11, 9, and the cut to ten columns below
        // follows that order.
        std::sort(r.tamanhos.begin(), r.tamanhos.end());
        // further sizes count in the item's pairs only
        r.tamanhos = r.tamanhos.mid(0, kColunasTamanho);
    }
    // the upper materials of each production order, in the order of its lines
    QHash<int, QString> materiais;
    {
        db::Query m(db, u"SELECT o.NumOrdServ, a.DESC_APLIC, c.NOME1 FROM OSI o JOIN APLICA a ON a.Cod_Aplica = o.Aplicacao "
                        "LEFT JOIN ESTPROMA c ON c.Filial = o.Filial AND c.Cod_Reduz = o.Componente "
                        "WHERE o.Filial = :fil2 AND o.NumOrdServ IN (SELECT i.NumOrdServ FROM PDCPI i WHERE "_s + kFaixa +
                            u") ORDER BY o.NumOrdServ, o.OrdComp"_s);
        // The outer condition on the production orders has its own branch parameter; liga binds
        // only those of the shared range.
        m.SetParam(u"fil2"_s, filial);
        liga(m, filial, ini, fim);
        // Names are joined in OrdComp order, so two matching components named A and B give "A / B
        // / " with the last separator kept.
        for (m.Open(); !m.Eof(); m.Next())
            if (m.Fields(1).AsString().toUpper() == u"CABEDAL"_s) materiais[m.Fields(0).AsInteger()] += m.Fields(2).AsString() + u" / "_s;
    }
    db::Query q(db, u"SELECT i.Num_Progr, i.Num_Pdcp, i.Cod_Clifor, i.Sequencia, i.TAMANHO, i.QUANTIDADE, p.REFERENCIA, i.NumOrdServ "
                    "FROM PDCPI i LEFT JOIN ESTPROMA p ON p.Filial = i.Filial AND p.Cod_Reduz = i.Cod_Reduz WHERE "_s + kFaixa +
                        u" ORDER BY i.Num_Progr, i.Num_Pdcp, i.Cod_Clifor, i.Num_Item"_s);
    liga(q, filial, ini, fim);
    // The customer and Sequencia of the previous row; grouping works only because the query sorts
    // by programme, order, customer and item line.
    int cliente = 0, sequencia = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        const int programa = q.Fields(0).AsInteger(), pedido = q.Fields(1).AsInteger(), cli = q.Fields(2).AsInteger();
        const int seq = q.Fields(3).AsInteger();
        // one pass per order and programme, listing only that programme's rows
        bool novoItem = false;
        // The customer takes part in the break though it is not stored: one order number under two
        // customers gives two entries.
        if (r.pedidos.isEmpty() || r.pedidos.last().programa != programa || r.pedidos.last().pedido != pedido || cliente != cli) {
            r.pedidos.append({programa, pedido, {}});
            cliente = cli;
            novoItem = true;
        } else {
            novoItem = seq != sequencia;
        }
        sequencia = seq;
        auto& itens = r.pedidos.last().itens;
        if (novoItem)
            itens.append({q.Fields(6).AsString(), CortaTexto(materiais.value(q.Fields(7).AsInteger()), 45), 0,
                          QVector<qint64>(r.tamanhos.size(), 0)});
        ItemRemessa& it = itens.last();
        // Rounded row by row before adding: two rows of 2.5 count 2 + 2 = 4, not 5.
        const qint64 pares = ArredondaInteiroPar(q.Fields(5).AsFloat());
        it.pares += pares;
        const int t = int(r.tamanhos.indexOf(q.Fields(4).AsString()));
        if (t >= 0) it.porTamanho[t] += pares;
    }
    return r;
}

void EscrevePedidosPorRemessa(RelatorioTexto& rel, const PedidosPorRemessa& r, const QString& titulo)
{
    if (r.pedidos.isEmpty()) return;   // nothing in the range: no page
    auto cabecalho = [&] {
        rel.CabecalhoPagina(titulo, QString());
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, u"PEDIDO"_s);
        rel.Escreve(rel.nLinhaAtual, 8, u"MODELO"_s);
        rel.Escreve(rel.nLinhaAtual, 28, u"MATERIAL"_s);
        rel.Escreve(rel.nLinhaAtual, 74, u"PARES"_s);
        // Ten columns, five apart, start at 81 and the last ends at 129, inside the 132; with
        // fewer sizes the remaining titles are blank.
        for (int i = 0; i < kColunasTamanho; ++i) rel.Escreve(rel.nLinhaAtual, 81 + 5 * i, Format(u"%4s"_s, {r.tamanhos.value(i)}));
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, rel.ReguaPagina());
    };
    rel.IniciaRelatorio(132);
    qint64 geral = 0;
    for (const PedidoRemessa& p : r.pedidos) {
        qint64 total = 0;
        for (const ItemRemessa& it : p.itens) {
            // The only place that writes the page header, for the first page as for later ones.
            if (rel.NovaLinha(4)) {
                cabecalho();
                ++rel.nLinhaAtual;
            }
            rel.Escreve(rel.nLinhaAtual, 1, QString::number(p.pedido));
            rel.Escreve(rel.nLinhaAtual, 8, it.referencia);
            rel.Escreve(rel.nLinhaAtual, 28, it.materiais);
            // an item netting no pairs prints none and adds none: the totals are what the lines show
            total += ParesQueContam(it.pares);
            if (it.pares <= 0) continue;
            rel.Escreve(rel.nLinhaAtual, 74, Format(u"%5d"_s, {it.pares}));
            for (int i = 0; i < it.porTamanho.size(); ++i)
                if (it.porTamanho[i] > 0) rel.Escreve(rel.nLinhaAtual, 81 + 5 * i, Format(u"%4s"_s, {QString::number(it.porTamanho[i])}));
        }
        geral += total;
        ++rel.nLinhaAtual;
        if (total > 0) {
            rel.Escreve(rel.nLinhaAtual, 60, u"TOTAL PEDIDO:"_s);
            rel.Escreve(rel.nLinhaAtual, 74, Format(u"%5d"_s, {total}));
            rel.nLinhaAtual += 2;
        }
    }
    if (geral > 0) {
        rel.Escreve(rel.nLinhaAtual, 60, u"TOTAL GERAL:"_s);
        // One column further left and one wider than the order totals, so both end at column 78.
        rel.Escreve(rel.nLinhaAtual, 73, Format(u"%6d"_s, {geral}));
    }
    rel.ImprimePagina();
    rel.FechaImpressao();
}

} // namespace pcp::shipping
