#include "planning/MapaComprasDados.h"
#include "data/TabelasPlanejamento.h"
#include "core/WorkTables.h"
#include "data/FieldList.h"
#include "platform/db/BulkInserter.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/text/Format.h"
#include "printing/PrintEngine.h"
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace pcp::planning {

const db::TableDef& TMP033()
{
    static const db::TableDef t = data::makeTable(QStringLiteral("TMP033"),
        "Cod_Aplica:i Cod_Reduz:i Referencia:t20 Cor:t35 Tamanho:t4 Quantidade:f ",
        {QStringLiteral("Cod_Aplica"), QStringLiteral("Cod_Reduz"), QStringLiteral("Referencia"), QStringLiteral("Cor"),
         QStringLiteral("Tamanho")});
    return t;
}

namespace {

// A line of an order item's production order (`produto`: the product whose sheet gave it).
struct LinhaOrdem {
    int produto = 0;
    int componente = 0;
    int aplicacao = 0;
    QString cor;
};

using Chave = std::tuple<int, int, QString, QString, QString>;

// Empty texts are stored as '' (a null QString would bind as NULL).
QString texto(const QString& s) { return s.isEmpty() ? QStringLiteral("") : s; }

} // namespace

QString MapaSemItens(const MapaComprasDados& d, int programa)
{
    if (d.linhas == 0)
        return QStringLiteral("O programa %1 não tem previsões de produção (Gerar Previsões): nada a imprimir.").arg(programa);
    if (d.itens.isEmpty()) return QStringLiteral("Nenhum componente a comprar no programa %1: nada a imprimir.").arg(programa);
    return {};
}

MapaComprasDados CalculaMapaCompras(db::Database& db, int filial, int programa)
{
    MapaComprasDados res;

    // Every forecast of a line (one per rail and lot) names the same order line: it is counted once.
    db::Query linhas(db, QStringLiteral(
        "SELECT DISTINCT p.Filial, p.Sistema, p.Cod_CliFor, p.Num_PdCp, p.Sequencia FROM PREVPROD p "
        "WHERE p.Filial = :fil AND p.Sistema = '0' AND EXISTS (SELECT 1 FROM PDCPI i WHERE i.Filial = p.Filial "
        "AND i.SISTEMA = p.Sistema AND i.Cod_Clifor = p.Cod_CliFor AND i.Num_Pdcp = p.Num_PdCp "
        "AND i.Sequencia = p.Sequencia AND i.Num_Progr = :prog) "
        "ORDER BY p.Cod_CliFor, p.Num_PdCp, p.Sequencia"));
    linhas.SetParam(QStringLiteral("fil"), filial);
    linhas.SetParam(QStringLiteral("prog"), programa);
    db::Query tamanhos(db, QStringLiteral(
        "SELECT Num_Pdcp, NumOrdServ, TAMANHO, QUANTIDADE FROM PDCPI WHERE Filial = :fil AND SISTEMA = :sis "
        "AND Cod_Clifor = :cli AND Num_Pdcp = :ped AND Sequencia = :seq ORDER BY Num_Item"));
    // The lines of the production order, kept lines too; those of applications that leave the cut
    // out ("N", any case) are not bought here.
    db::Query ordem(db, QStringLiteral(
        "SELECT o.Cod_Reduz, o.Componente, o.Aplicacao, c.NOME2, c.NOME1 FROM OSI o "
        "LEFT JOIN APLICA a ON a.Cod_Aplica = o.Aplicacao "
        "LEFT JOIN ESTPROMA c ON c.Filial = o.Filial AND c.Cod_Reduz = o.Componente "
        "WHERE o.Filial = :fil AND o.NumOrdServ = :os "
        "AND EXISTS (SELECT 1 FROM OS h WHERE h.Filial = o.Filial AND h.NumOrdServ = o.NumOrdServ) "
        "AND (a.Cod_Aplica IS NULL OR UPPER(COALESCE(a.CORTEAVIAM, '')) <> 'N') "
        "ORDER BY o.OrdComp"));
    db::Query produto(db, QStringLiteral(
        "SELECT e.REFERENCIA, r.Referencia, r.Sola, r.Tira, r.Palmilha FROM ESTPROMA e "
        "LEFT JOIN RefOskel r ON r.Referencia = e.REFERENCIA WHERE e.Filial = :fil AND e.Cod_Reduz = :prod"));

    // The lines of an order and the supplier codes of a product are read once per run.
    QHash<qint64, QList<LinhaOrdem>> ordens;
    struct Codigos { bool produto = false, cadastrado = false; QString sola, tira, palmilha; };
    QHash<int, Codigos> codigos;
    std::map<Chave, double> soma;

    auto linhasDaOrdem = [&](qint64 numero) {
        QList<LinhaOrdem> l;
        ordem.Close();
        ordem.SetParam(QStringLiteral("fil"), filial);
        ordem.SetParam(QStringLiteral("os"), numero);
        for (ordem.Open(); !ordem.Eof(); ordem.Next()) {
            LinhaOrdem lo{ordem.Fields(0).AsInteger(), ordem.Fields(1).AsInteger(), ordem.Fields(2).AsInteger(), ordem.Fields(3).AsString()};
            res.nomes.insert(lo.componente, ordem.Fields(4).AsString());
            l << lo;
        }
        ordem.Close();
        return l;
    };

    // Each result is read whole before the next statement runs on the connection.
    struct Tamanho { int pedido = 0; qint64 ordem = 0; QString tamanho; double pares = 0; };
    QList<QVariantList> chavesLinhas;
    for (linhas.Open(); !linhas.Eof(); linhas.Next())
        chavesLinhas << QVariantList{linhas.Fields(0).Value(), linhas.Fields(1).Value(), linhas.Fields(2).Value(),
                                     linhas.Fields(3).Value(), linhas.Fields(4).Value()};
    linhas.Close();
    for (const QVariantList& chave : chavesLinhas) {
        ++res.linhas;
        QList<Tamanho> linhaTamanhos;
        tamanhos.Close();
        tamanhos.SetParam(QStringLiteral("fil"), chave[0]);
        tamanhos.SetParam(QStringLiteral("sis"), chave[1]);
        tamanhos.SetParam(QStringLiteral("cli"), chave[2]);
        tamanhos.SetParam(QStringLiteral("ped"), chave[3]);
        tamanhos.SetParam(QStringLiteral("seq"), chave[4]);
        for (tamanhos.Open(); !tamanhos.Eof(); tamanhos.Next())
            linhaTamanhos << Tamanho{tamanhos.Fields(0).AsInteger(), tamanhos.Fields(1).AsLargeInt(), tamanhos.Fields(2).AsString(),
                                     tamanhos.Fields(3).AsFloat()};
        tamanhos.Close();
        for (const Tamanho& t : linhaTamanhos) {
            const int pedido = t.pedido;
            const QString& tamanho = t.tamanho;
            const double pares = t.pares;
            res.totalGeral += pares;
            if (t.ordem <= 0) continue;   // a size row without a production order needs nothing

            auto oi = ordens.find(t.ordem);
            if (oi == ordens.end()) oi = ordens.insert(t.ordem, linhasDaOrdem(t.ordem));
            for (const LinhaOrdem& lf : *oi) {
                const int feito = lf.produto;   // the product whose sheet gave the line
                auto ci = codigos.find(feito);
                if (ci == codigos.end()) {
                    Codigos c;
                    produto.Close();
                    produto.SetParam(QStringLiteral("fil"), filial);
                    produto.SetParam(QStringLiteral("prod"), feito);
                    produto.Open();
                    if (!produto.Eof()) {
                        c.produto = true;
                        c.cadastrado = !produto.Fields(1).IsNull();
                        c.sola = produto.Fields(2).AsString();
                        c.tira = produto.Fields(3).AsString();
                        c.palmilha = produto.Fields(4).AsString();
                    }
                    produto.Close();
                    ci = codigos.insert(feito, c);
                }
                if (ci->produto && !ci->cadastrado) {
                    const QString aviso = QStringLiteral("Referencia não cadastrada (RefOskel): Produto: %1 Pedido: %2").arg(feito).arg(pedido);
                    if (!res.avisos.contains(aviso)) res.avisos << aviso;
                }
                QString ref;
                if (ci->cadastrado) {
                    if (lf.aplicacao == 1) ref = ci->sola;
                    else if (lf.aplicacao == 2) ref = ci->tira;
                    else if (lf.aplicacao == 3) ref = ci->palmilha;
                }
                soma[Chave{lf.aplicacao, lf.componente, ref, lf.cor, tamanho}] += pares;
            }
        }
    }

    CriaTabelaTemporaria(db, TMP033().name, TMP033());
    {
        db::Transaction tr(db);
        db::BulkInserter ins(db, TMP033());
        for (const auto& [k, q] : soma)
            ins.add({std::get<0>(k), std::get<1>(k), texto(std::get<2>(k)), texto(std::get<3>(k)), texto(std::get<4>(k)), q});
        ins.flush();
        tr.commit();
    }
    db::Query tmp(db, QStringLiteral("SELECT Cod_Aplica, Cod_Reduz, Referencia, Cor, Tamanho, Quantidade FROM TMP033 "
                                     "ORDER BY Cod_Aplica, Cod_Reduz, Referencia, Cor, Tamanho"));
    for (tmp.Open(); !tmp.Eof(); tmp.Next())
        res.itens << ItemMapaCompras{tmp.Fields(0).AsInteger(), tmp.Fields(1).AsInteger(), tmp.Fields(2).AsString(),
                                     tmp.Fields(3).AsString(), tmp.Fields(4).AsString(), tmp.Fields(5).AsFloat()};
    return res;
}

namespace {

const QString kEntrega = QStringLiteral("DATA ENVIO:___/___/_____  DATA ENTREGA:___/___/_____  FATURAMENTO____DIAS");
constexpr int kTamanhos = 15;

QString inteiro(const QString& padrao, double v) { return Format(padrao, {qint64(std::trunc(v))}); }

struct Grupo {
    int componente = 0;
    QString referencia, cor;
    QStringList tamanhos;
    QList<double> pares;
    double total = 0;
};

} // namespace

void ImprimeMapaCompras(RelatorioTexto& rel, const MapaComprasDados& dados, const QString& programa)
{
    if (dados.itens.isEmpty()) return;   // nothing to buy: no page
    rel.IniciaRelatorio(78, 66);
    // Pages are 66 lines long: longer pages chosen in the dialog would lose their last lines.
    const int linhasPag = std::min(rel.nLinhasPorPagina(), rel.nLinhasPag());
    const QString titulo = QStringLiteral("MAPA DE COMPRAS - PROGRAMA: ") + programa;
    auto cabecalho = [&] {
        rel.CabecalhoPagina(titulo, QString());
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, QStringLiteral("CODIGO"));
        rel.Escreve(rel.nLinhaAtual, 8, QStringLiteral("DESCRICAO DO PRODUTO"));
        rel.Escreve(rel.nLinhaAtual, 39, QStringLiteral("COR"));
        rel.Escreve(rel.nLinhaAtual, 65, QStringLiteral("REFERENCIA"));
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, rel.ReguaPagina());
        ++rel.nLinhaAtual;
    };
    auto quebra = [&](int margem) {
        if (rel.nPagina() == 0 || rel.nLinhaAtual > linhasPag - margem) cabecalho();
    };
    auto imprimeGrupo = [&](const Grupo& g, bool ultimo) {
        const QString sep = ultimo ? QStringLiteral("|") : QStringLiteral(" ");
        ++rel.nLinhaAtual;
        quebra(4);
        rel.Escreve(rel.nLinhaAtual, 1, Format(QStringLiteral("%6.6d"), {g.componente}));
        rel.Escreve(rel.nLinhaAtual, 8, dados.nomes.value(g.componente).left(30));
        rel.Escreve(rel.nLinhaAtual, 39, g.cor.left(25));
        rel.Escreve(rel.nLinhaAtual, 65, g.referencia);
        QString linTam = QStringLiteral("|"), linPar = QStringLiteral("|");
        for (int i = 0; i < g.tamanhos.size(); ++i) {
            linTam += Format(QStringLiteral("%4.4s"), {g.tamanhos[i]}) + sep;
            linPar += inteiro(QStringLiteral("%4d"), g.pares[i]) + sep;
        }
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, linTam);
        rel.Escreve(rel.nLinhaAtual, 76, QStringLiteral("TOT"));
        ++rel.nLinhaAtual;
        rel.Escreve(rel.nLinhaAtual, 1, QString(linTam.size(), QLatin1Char('-')));
        ++rel.nLinhaAtual;
        if (ultimo) quebra(10);   // room for the totals under the last group
        rel.Escreve(rel.nLinhaAtual, 1, linPar);
        rel.Escreve(rel.nLinhaAtual, 75, inteiro(QStringLiteral("%4d"), g.total));
        rel.nLinhaAtual += 2;
    };
    auto totalBloco = [&](double bloco) {
        rel.Escreve(rel.nLinhaAtual, 55, QStringLiteral("TOTAL:"));
        rel.Escreve(rel.nLinhaAtual, 74, inteiro(QStringLiteral("%5d"), bloco));
    };

    Grupo g;
    int blocoApl = 0;
    QString refAnterior;
    double bloco = 0;
    bool primeiro = true;
    for (const ItemMapaCompras& it : dados.itens) {
        const bool novoBloco = primeiro || it.referencia != refAnterior || it.aplicacao != blocoApl;
        // A group never spans two blocks: its sizes and pairs belong to the page of its block.
        const bool novoGrupo = novoBloco || it.componente != g.componente || it.referencia != g.referencia || it.cor != g.cor;
        if (novoGrupo) {
            if (!primeiro && g.total > 0) imprimeGrupo(g, false);
            g = Grupo{it.componente, it.referencia, it.cor, {}, {}, 0};
        }
        if (novoBloco) {
            if (!primeiro && bloco > 0) {
                rel.nLinhaAtual += 2;
                quebra(4);
                totalBloco(bloco);
                rel.nLinhaAtual += 2;
                rel.Escreve(rel.nLinhaAtual, 1, kEntrega);
            }
            bloco = 0;
            blocoApl = it.aplicacao;
            rel.nLinhaAtual = 99;   // the next block starts a new page
        }
        if (g.tamanhos.size() < kTamanhos) {
            g.tamanhos << it.tamanho;
            g.pares << it.quantidade;
        }
        g.total += it.quantidade;
        bloco += it.quantidade;
        refAnterior = it.referencia;
        primeiro = false;
    }
    const bool grupoImpresso = g.total > 0;
    if (grupoImpresso) imprimeGrupo(g, true);
    // The last block keeps its totals even when its last group had no pairs to show.
    if (grupoImpresso || (bloco > 0 && rel.nPagina() > 0)) {
        rel.nLinhaAtual += 2;
        if (!grupoImpresso) quebra(10);
        totalBloco(bloco);
        rel.nLinhaAtual += 2;
        rel.Escreve(rel.nLinhaAtual, 55, QStringLiteral("TOTAL GERAL:"));
        rel.Escreve(rel.nLinhaAtual, 74, inteiro(QStringLiteral("%5d"), dados.totalGeral));
        rel.nLinhaAtual += 2;
        rel.Escreve(rel.nLinhaAtual, 1, kEntrega);
    }
    rel.ImprimePagina();
    rel.FechaImpressao();
}

} // namespace pcp::planning
