#include "shipping/DistribuicaoCaixas.h"
#include "core/SheetHelpers.h"
#include "core/Tamanhos.h"
#include "data/CaixasPedido.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Query.h"
#include "platform/text/Falha.h"
#include "platform/text/Format.h"
#include "printing/PrintEngine.h"
#include <QSet>
#include <algorithm>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

namespace {

// The orders with an item in the range, each with its first programme there.
const QString kPedidosDaFaixa = u"SELECT Num_Pdcp, Cod_Clifor, MIN(Num_Progr) AS Num_Progr FROM PDCPI "
                                "WHERE Filial = :fil AND SISTEMA = '0' AND Num_Progr >= :ini AND Num_Progr <= :fim "
                                "GROUP BY Num_Pdcp, Cod_Clifor"_s;

void faixa(db::Query& q, int filial, int ini, int fim)
{
    q.SetParam(u"fil"_s, filial);
    q.SetParam(u"ini"_s, ini);
    q.SetParam(u"fim"_s, fim);
    q.SetUniDirectional(true);
}

} // namespace

LeituraDistribuicao LeDistribuicao(db::Database& db, int filial, int ini, int fim)
{
    LeituraDistribuicao l;
    db::Query q(db, u"SELECT o.Num_Progr, i.Num_Pdcp, i.Cod_Clifor, i.Sequencia, i.TAMANHO, i.QUANTIDADE, i.NumOrdServ, p.REFERENCIA, c.NOME "
                    "FROM PDCPI i JOIN ("_s + kPedidosDaFaixa +
                        u") o ON o.Num_Pdcp = i.Num_Pdcp AND o.Cod_Clifor = i.Cod_Clifor "
                        "LEFT JOIN ESTPROMA p ON p.Filial = i.Filial AND p.Cod_Reduz = i.Cod_Reduz "
                        "LEFT JOIN CLIFOR c ON c.Filial = i.Filial AND c.Cod_Clifor = i.Cod_Clifor "
                        "WHERE i.Filial = :fil AND i.SISTEMA = '0' "
                        "ORDER BY o.Num_Progr, i.Num_Pdcp, i.Cod_Clifor, i.Num_Item"_s);
    faixa(q, filial, ini, fim);
    for (q.Open(); !q.Eof(); q.Next())
        l.linhas << LinhaPedidoCaixa{q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), q.Fields(3).AsInteger(),
                                     q.Fields(4).AsString(), ParesInteiros(q.Fields(5).AsFloat()), q.Fields(6).AsInteger(),
                                     q.Fields(7).AsString(), q.Fields(8).AsString()};
    q.Close();

    // the production-order lines of those orders' items, in line order: the upper materials and
    // the shoe box (the last such line wins)
    db::Query m(db, u"SELECT s.NumOrdServ, a.DESC_APLIC, s.Componente, e.NOME1 FROM OSI s "
                    "JOIN APLICA a ON a.Cod_Aplica = s.Aplicacao "
                    "LEFT JOIN ESTPROMA e ON e.Filial = s.Filial AND e.Cod_Reduz = s.Componente "
                    "WHERE s.Filial = :fil AND s.NumOrdServ IN (SELECT i.NumOrdServ FROM PDCPI i JOIN ("_s + kPedidosDaFaixa +
                        u") o ON o.Num_Pdcp = i.Num_Pdcp AND o.Cod_Clifor = i.Cod_Clifor WHERE i.Filial = :fil AND i.SISTEMA = '0') "
                        "ORDER BY s.NumOrdServ, s.OrdComp"_s);
    faixa(m, filial, ini, fim);
    for (m.Open(); !m.Eof(); m.Next()) {
        MateriaisItem& mi = l.materiais[m.Fields(0).AsInteger()];
        const QString aplic = m.Fields(1).AsString();
        if (AplicacaoE(aplic, aplicacao::Cabedal)) {
            if (!mi.cabedal.isEmpty()) mi.cabedal += u" / "_s;
            mi.cabedal += m.Fields(3).AsString();
        } else if (AplicacaoE(aplic, aplicacao::Caixinha)) {
            mi.caixinha = m.Fields(2).AsInteger();
        }
    }
    return l;
}

Distribuicao DistribuiPedidos(const LeituraDistribuicao& l)
{
    Distribuicao d;
    QSet<QString> vistos;
    for (const LinhaPedidoCaixa& r : l.linhas)
        if (!vistos.contains(r.tamanho)) {
            vistos.insert(r.tamanho);
            d.tamanhos << r.tamanho;
        }
    OrdenaTamanhos(d.tamanhos);
    if (d.tamanhos.size() > ColunasDistribuicao) {
        // the distribution has ten size columns: pairs of an eleventh size could not be placed
        d.erro = u"A distribuição por caixa comporta %1 tamanhos e as remessas escolhidas têm %2: %3. Escolha uma faixa menor de remessas."_s
                     .arg(ColunasDistribuicao)
                     .arg(d.tamanhos.size())
                     .arg(d.tamanhos.join(u", "_s));
        return d;
    }
    const ColunasTamanhos colunas = MontaColunas(d.tamanhos, ColunasDistribuicao);

    struct Item {
        int sequencia = 0;
        int ordemServico = 0;
        QString modelo;
        GradeCaixa grade = GradeCaixa(ColunasDistribuicao, 0);
    };
    for (qsizetype i = 0; i < l.linhas.size();) {
        const LinhaPedidoCaixa& p = l.linhas[i];
        PedidoDistribuido ped{p.programa, p.pedido, p.cliente, p.nomeCliente, 0, {}};
        // a fresh item state for each order
        QList<Item> itens;
        for (; i < l.linhas.size() && l.linhas[i].pedido == p.pedido && l.linhas[i].cliente == p.cliente; ++i) {
            const LinhaPedidoCaixa& r = l.linhas[i];
            auto it = std::find_if(itens.begin(), itens.end(), [&](const Item& x) { return x.sequencia == r.sequencia; });
            if (it == itens.end()) {
                itens << Item{r.sequencia, r.ordemServico, r.modelo};
                it = itens.end() - 1;
            }
            ped.pares += r.pares;
            const int c = colunas.coluna(r.tamanho);
            if (c >= 0) it->grade[c] += r.pares;
        }
        // the box rows in key order: item, then box
        std::stable_sort(itens.begin(), itens.end(), [](const Item& a, const Item& b) { return a.sequencia < b.sequencia; });
        for (const Item& it : itens) {
            const MateriaisItem mat = l.materiais.value(it.ordemServico);
            int seq2 = 0;
            for (const GradeCaixa& g : DistribuiItem(it.grade)) {
                int soma = 0;
                for (int q : g) soma += q;
                ped.caixas << CaixaPedido{ped.pedido, ped.cliente, it.sequencia, ++seq2, it.modelo, mat.cabedal, mat.caixinha, g, soma, {}};
            }
        }
        QList<int> pares;
        for (const CaixaPedido& c : ped.caixas) pares << c.quantTot;
        const QStringList numeros = NumerosCorrugados(pares);
        for (qsizetype k = 0; k < ped.caixas.size(); ++k) ped.caixas[k].corrugado = numeros[k];
        d.pares += ped.pares;
        d.pedidos << std::move(ped);
    }
    return d;
}

void GravaDistribuicao(db::Database& db, int filial, const Distribuicao& d)
{
    const db::TableDef& def = data::PDCPICX();
    db::Transaction t(db, {def.name});
    // the orders' earlier rows: SQLite order by order on the key; PostgreSQL in one statement
    // over the orders' keys bound as two arrays, each order a look-up of the key
    if (db.engine() == db::Engine::PostgreSQL) {
        QStringList pedidos, clientes;
        for (const PedidoDistribuido& p : d.pedidos) {
            pedidos << QString::number(p.pedido);
            clientes << QString::number(p.cliente);
        }
        db.exec(u"DELETE FROM PDCPICX x USING (SELECT UNNEST(CAST(? AS INTEGER[])) AS p, UNNEST(CAST(? AS INTEGER[])) AS c) o "
                "WHERE x.Filial = ? AND x.Sistema = '0' AND x.Num_PdCp = o.p AND x.Cod_Clifor = o.c"_s,
                {u'{' + pedidos.join(u',') + u'}', u'{' + clientes.join(u',') + u'}', filial});
    } else {
        const QString apaga = u"DELETE FROM PDCPICX WHERE Filial = ? AND Sistema = '0' AND Num_PdCp = ? AND Cod_Clifor = ?"_s;
        for (const PedidoDistribuido& p : d.pedidos) db.exec(apaga, {filial, p.pedido, p.cliente});
    }
    db::BulkInserter ins(db, def);
    for (const PedidoDistribuido& p : d.pedidos)
        for (const CaixaPedido& c : p.caixas) {
            QVariantList v{filial, u"0"_s, c.pedido, c.cliente, c.sequencia, c.seq2, c.modelo.left(20), c.cabedal.left(250), c.caixinha};
            for (int q : c.tam) v << q;
            v << c.quantTot << c.corrugado;
            ins.add(v);
        }
    ins.flush();
    t.commit();
}

Distribuicao ExecutaDistribuicao(db::Database& db, int filial, int ini, int fim)
{
    Distribuicao d = DistribuiPedidos(LeDistribuicao(db, filial, ini, fim));
    if (!d.erro.isEmpty()) throw Falha(d.erro);
    GravaDistribuicao(db, filial, d);
    return d;
}

namespace {

// Where each field of a row goes: the wide layout of installation 168 has the customer's name.
struct Colunas {
    int pedido, cliente, modelo, caixinha, cabedal, tam, pares, corrugado, total, totalPares;
};
constexpr Colunas kLargo{1, 8, 49, 65, 72, 119, 169, 175, 154, 168};
constexpr Colunas kEstreito{1, 0, 8, 15, 22, 69, 119, 125, 104, 118};

} // namespace

void EscreveDistribuicao(RelatorioTexto& rel, const Distribuicao& d, bool largo, const QString& remessaIni, const QString& remessaFim)
{
    const Colunas& c = largo ? kLargo : kEstreito;
    QString titulos;
    for (const QString& t : d.tamanhos) titulos += Format(u"%4s"_s, {t}) + u' ';
    const QString titulo = u"DISTRIBUICAO DE PEDIDOS POR CAIXA CORRUGADA - REMESSA: "_s + remessaIni + u" A "_s + remessaFim;
    auto cabecalho = [&] {
        rel.CabecalhoPagina(titulo, QString());
        ++rel.nLinhaAtual;
        if (largo) {
            rel.Escreve(rel.nLinhaAtual, 1, u"PEDIDO CLIENTE"_s);
            rel.Escreve(rel.nLinhaAtual, 49, u"MODELO          CAIXIN PRODUTO"_s);
        } else {
            rel.Escreve(rel.nLinhaAtual, 1, u"PEDIDO MODELO CAIXIN PRODUTO"_s);
        }
        rel.Escreve(rel.nLinhaAtual, c.tam, titulos);
        rel.Escreve(rel.nLinhaAtual, c.pares, u"PARES CORRUG."_s);
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, rel.ReguaPagina());
    };
    auto linha = [&] {
        if (rel.NovaLinha(4)) {
            cabecalho();
            ++rel.nLinhaAtual;
        }
    };
    // a text stops where the next field begins
    auto campo = [&](int coluna, int proxima, const QString& texto) { rel.Escreve(rel.nLinhaAtual, coluna, texto.left(proxima - coluna - 1)); };
    rel.IniciaRelatorio(largo ? 182 : 132);
    bool emBranco = false;   // the current line is the blank one after an order's total
    for (const PedidoDistribuido& p : d.pedidos) {
        for (const CaixaPedido& cx : p.caixas) {
            linha();
            emBranco = false;
            if (cx.seq2 == 1) {
                campo(c.pedido, largo ? c.cliente : c.modelo, QString::number(p.pedido));
                if (largo) campo(c.cliente, c.modelo, p.nomeCliente.left(40));
                campo(c.modelo, c.caixinha, cx.modelo);
                campo(c.caixinha, c.cabedal, QString::number(cx.caixinha));
                campo(c.cabedal, c.tam, cx.cabedal);
            }
            for (int k = 0; k < ColunasDistribuicao; ++k)
                if (cx.tam[k] > 0) rel.Escreve(rel.nLinhaAtual, c.tam + 5 * k, Format(u"%4d"_s, {cx.tam[k]}));
            rel.Escreve(rel.nLinhaAtual, c.pares, Format(u"%5d"_s, {cx.quantTot}));
            rel.Escreve(rel.nLinhaAtual, c.corrugado, cx.corrugado);
        }
        if (p.pares > 0) {
            linha();
            rel.Escreve(rel.nLinhaAtual, c.total, u"TOTAL PEDIDO:"_s);
            rel.Escreve(rel.nLinhaAtual, c.totalPares, Format(u"%6d"_s, {p.pares}));
            ++rel.nLinhaAtual;   // a blank line after the order
            emBranco = true;
        }
    }
    if (d.pares > 0) {
        if (!emBranco) linha();
        rel.Escreve(rel.nLinhaAtual, c.total, u"TOTAL GERAL:"_s);
        rel.Escreve(rel.nLinhaAtual, c.totalPares, Format(u"%6d"_s, {d.pares}));
    }
    rel.ImprimePagina();
    rel.FechaImpressao();
}

} // namespace pcp::shipping
