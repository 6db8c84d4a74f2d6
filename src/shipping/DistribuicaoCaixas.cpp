#include "shipping/DistribuicaoCaixas.h"
#include "core/SheetHelpers.h"
#include "core/Tamanhos.h"
#include "data/CaixasPedido.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/ChavesInteiras.h"
#include "platform/db/Linhas.h"
#include "platform/text/Falha.h"
#include "platform/text/Format.h"
#include "printing/PrintEngine.h"
#include <QSet>
#include <algorithm>
#include <limits>

using Qt::StringLiterals::operator""_s;

namespace pcp::shipping {

namespace {

// Every row of the orders with an item in the range, an order's rows in key order; Num_Progr
// says which rows are of the range.
const QString kLinhasDaFaixa =
    u"SELECT i.Num_Pdcp, i.Cod_Clifor, i.Sequencia, i.TAMANHO, i.QUANTIDADE, i.NumOrdServ, i.Num_Progr, i.Cod_Reduz FROM PDCPI i "
    "WHERE i.Filial = ? AND i.SISTEMA = '0' AND (i.Num_Pdcp, i.Cod_Clifor) IN "
    "(SELECT Num_Pdcp, Cod_Clifor FROM PDCPI WHERE Filial = ? AND SISTEMA = '0' AND Num_Progr >= ? AND Num_Progr <= ?) "
    "ORDER BY i.Filial, i.SISTEMA, i.Num_Pdcp, i.Cod_Clifor, i.Num_Item"_s;

const QList<db::FieldKind> kTiposLinha{db::FieldKind::Integer, db::FieldKind::Integer, db::FieldKind::Integer, db::FieldKind::String,
                                       db::FieldKind::Float,   db::FieldKind::Integer, db::FieldKind::Integer, db::FieldKind::Integer};

// One text column of a table by its integer code, for the codes given (read once each).
QHash<int, QString> nomesPorCodigo(db::Database& db, const QString& tabela, const QString& codigo, const QString& nome, int filial,
                                   const QSet<int>& codigos)
{
    QHash<int, QString> r;
    if (codigos.isEmpty()) return r;
    db::ChavesInteiras chaves(1);
    for (int c : codigos) chaves.add({c});
    r.reserve(codigos.size());
    db::cadaLinha(db,
                  u"SELECT %1, %2 FROM %3 WHERE Filial = ? AND %1 IN ("_s.arg(codigo, nome, tabela) + chaves.sql(db) + u')',
                  QVariantList{filial} + chaves.binds(db), {db::FieldKind::Integer, db::FieldKind::String},
                  [&](const QVariantList& v) { r.insert(v[0].toInt(), v[1].toString()); });
    return r;
}

} // namespace

LeituraDistribuicao LeDistribuicao(db::Database& db, int filial, int ini, int fim)
{
    LeituraDistribuicao l;
    // an order's rows, gathered until its first programme in the range is known
    struct Pedido {
        int programa = 0;
        qsizetype de = 0, ate = 0;   // its rows in `linhas`
    };
    QList<LinhaPedidoCaixa> linhas;
    constexpr int kSem = std::numeric_limits<int>::min();   // a row without product or production order
    QList<int> produtos;   // each row's product
    QList<Pedido> pedidos;
    // the codes to read; an item's rows mostly repeat the row before
    QSet<int> ordens, codigosProduto, codigosCliente;
    int ordemAnterior = kSem, produtoAnterior = kSem;
    db::cadaLinha(db, kLinhasDaFaixa, {filial, filial, ini, fim}, kTiposLinha, [&](const QVariantList& v) {
        LinhaPedidoCaixa r{0, v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toString(), ParesInteiros(v[4].toDouble()), v[5].toInt(), {}, {}};
        if (linhas.isEmpty() || linhas.constLast().pedido != r.pedido || linhas.constLast().cliente != r.cliente) {
            pedidos << Pedido{std::numeric_limits<int>::max(), linhas.size(), linhas.size()};
            codigosCliente.insert(r.cliente);
        }
        Pedido& p = pedidos.last();
        const int programa = v[6].toInt();
        if (!v[6].isNull() && programa >= ini && programa <= fim) p.programa = std::min(p.programa, programa);
        ++p.ate;
        const int ordem = v[5].isNull() ? kSem : r.ordemServico;
        if (ordem != kSem && ordem != ordemAnterior) ordens.insert(ordem);
        ordemAnterior = ordem;
        // a row without product matches no code read
        const int produto = v[7].isNull() ? kSem : v[7].toInt();
        if (produto != kSem && produto != produtoAnterior) codigosProduto.insert(produto);
        produtoAnterior = produto;
        produtos << produto;
        linhas << std::move(r);
    });
    // the products' references and the customers' names, each read once
    const QHash<int, QString> referencias = nomesPorCodigo(db, u"ESTPROMA"_s, u"Cod_Reduz"_s, u"REFERENCIA"_s, filial, codigosProduto);
    const QHash<int, QString> clientes = nomesPorCodigo(db, u"CLIFOR"_s, u"Cod_Clifor"_s, u"NOME"_s, filial, codigosCliente);
    // the orders by their first programme in the range, then order and customer (their key order)
    std::stable_sort(pedidos.begin(), pedidos.end(), [](const Pedido& a, const Pedido& b) { return a.programa < b.programa; });
    l.linhas.reserve(linhas.size());
    for (const Pedido& p : std::as_const(pedidos)) {
        const QString nome = clientes.value(linhas[p.de].cliente);
        for (qsizetype k = p.de; k < p.ate; ++k) {
            LinhaPedidoCaixa& r = l.linhas.emplace_back(std::move(linhas[k]));
            r.programa = p.programa;
            r.modelo = referencias.value(produtos[k]);
            r.nomeCliente = nome;
        }
    }
    if (ordens.isEmpty()) return l;

    // the production-order lines of those orders' items, in line order: the upper materials and
    // the shoe box (the last such line wins)
    db::ChavesInteiras chaves(1);
    for (int os : std::as_const(ordens)) chaves.add({os});
    db::cadaLinha(db,
                  u"SELECT s.NumOrdServ, a.DESC_APLIC, s.Componente, e.NOME1 FROM OSI s "
                  "JOIN APLICA a ON a.Cod_Aplica = s.Aplicacao "
                  "LEFT JOIN ESTPROMA e ON e.Filial = s.Filial AND e.Cod_Reduz = s.Componente "
                  "WHERE s.Filial = ? AND s.NumOrdServ IN ("_s
                      + chaves.sql(db) + u") ORDER BY s.NumOrdServ, s.OrdComp"_s,
                  QVariantList{filial} + chaves.binds(db),
                  {db::FieldKind::Integer, db::FieldKind::String, db::FieldKind::Integer, db::FieldKind::String}, [&](const QVariantList& v) {
                      MateriaisItem& mi = l.materiais[v[0].toInt()];
                      const QString aplic = v[1].toString();
                      if (AplicacaoE(aplic, aplicacao::Cabedal)) {
                          if (!mi.cabedal.isEmpty()) mi.cabedal += u" / "_s;
                          mi.cabedal += v[3].toString();
                      } else if (AplicacaoE(aplic, aplicacao::Caixinha)) {
                          mi.caixinha = v[2].toInt();
                      }
                  });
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
    // the orders' earlier rows in one statement, each order a look-up of the key
    db::ChavesInteiras chaves(2);
    for (const PedidoDistribuido& p : d.pedidos) chaves.add({p.pedido, p.cliente});
    if (!chaves.isEmpty())
        db.exec(u"DELETE FROM PDCPICX WHERE Filial = ? AND Sistema = '0' AND (Num_PdCp, Cod_Clifor) IN ("_s + chaves.sql(db) + u')',
                QVariantList{filial} + chaves.binds(db));
    db::BulkInserter ins(db, def);
    // one row's values, the room kept from row to row; the branch and system are every row's
    QVariantList v(def.fields.size());
    v[0] = filial;
    v[1] = u"0"_s;
    for (const PedidoDistribuido& p : d.pedidos)
        for (const CaixaPedido& c : p.caixas) {
            v[2] = c.pedido;
            v[3] = c.cliente;
            v[4] = c.sequencia;
            v[5] = c.seq2;
            v[6] = c.modelo.left(20);
            v[7] = c.cabedal.left(250);
            v[8] = c.caixinha;
            qsizetype k = 9;
            for (int q : c.tam) v[k++] = q;
            v[k++] = c.quantTot;
            v[k++] = c.corrugado;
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
