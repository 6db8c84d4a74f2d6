#include "planning/TalaoPorItem.h"
#include "planning/LimitesGeracao.h"
#include "planning/RunSupport.h"
#include "platform/db/Query.h"
#include <cmath>

namespace pcp::planning {

using db::Query;

namespace {

// n talões of p pairs, the last of `ultimo`.
struct CortePorQuantidade {
    qint64 n = 0, p = 0, ultimo = 0;
};

CortePorQuantidade cortePorQuantidade(qint64 saldo, qint64 p, qint64 limite)
{
    if (saldo <= 0) return {};
    qint64 n = saldo / p;
    if (n == 0) return {1, saldo, saldo};
    const qint64 resto = saldo - n * p;
    if (resto == 0) return {n, p, n == 1 ? saldo : p};
    const qint64 resPorTal = resto / n;
    const qint64 aumento = resPorTal * 100 / p;
    if (aumento <= limite) {
        p += resPorTal;
    } else {
        ++n;
        p = saldo / n;
    }
    return {n, p, saldo - (n - 1) * p};
}

// The pairs per talão in ten-thousandths, so 7.5 pairs a talão cut 20 pairs exactly; more than
// the whole row makes one talão of it.
qint64 dezMilesimos(qint64 saldo, double paresTalao)
{
    if (!(paresTalao < double(saldo))) return saldo * 10000;
    return std::llround(paresTalao * 10000.0);
}

} // namespace

QVector<qint64> CortaPorQuantidade(qint64 saldo, qint64 p, qint64 limite)
{
    const CortePorQuantidade c = cortePorQuantidade(saldo, p, limite);
    if (c.n == 0) return {};
    QVector<qint64> out(c.n, c.p);
    out.last() = c.ultimo;
    return out;
}

qint64 QtdTaloesPorQuantidade(qint64 saldo, qint64 p, qint64 limite) { return cortePorQuantidade(saldo, p, limite).n; }

QVector<double> CortaPorTamanho(qint64 saldo, double paresTalao)
{
    const qint64 p = dezMilesimos(saldo, paresTalao);
    qint64 s = saldo * 10000;
    QVector<double> out;
    if (p <= 0) return out;
    while (s > 0) {
        const qint64 t = s > p ? p : s;
        out << double(t) / 10000.0;
        s -= t;
    }
    return out;
}

qint64 QtdTaloesPorTamanho(qint64 saldo, double paresTalao)
{
    const qint64 p = dezMilesimos(saldo, paresTalao);
    if (p <= 0 || saldo <= 0) return 0;
    return (saldo * 10000 + p - 1) / p;
}

QString CortePorItem::validate(const TalaoRunParams& p) const
{
    if (modo_ == Modo::QuantidadePorTalao) {
        if (p.paresTalao <= 0) return QStringLiteral("Quant. p/ Talão deve ser maior que zero.");
        if (p.limitePerc < 0) return QStringLiteral("% Limite a Maior não pode ser negativo.");
        QString erro;
        if (!LeTrilhos(trilhos_, OrigemTrilhos::Digitados, 0, &erro)) return erro;
    }
    if (p.talaoIni <= 0) return QStringLiteral("Talão Inicial deve ser maior que zero.");
    if (p.programaIni > p.programaFim) return QStringLiteral("Programa Inicial maior que o Programa Final.");
    return {};
}

namespace {

// An order row and the quantities of its talões.
struct Linha {
    OrderItemRef item;
    int numProgr = 0, codReduz = 0;
    QString tamanho;
    double quantidade = 0;    // the row's whole pairs
    QDate entrega;
    QVector<double> taloes;   // empty: no talão (zero pairs, or skipped)
    bool marca = true;        // skipped rows keep their mark
};

} // namespace

QString CortePorItem::propoe(db::Database& db, const TalaoRunParams& p, PropostaTaloes& out) const
{
    const bool porQuantidade = modo_ == Modo::QuantidadePorTalao;
    QVector<Linha> linhas;
    Query q(db, QStringLiteral("SELECT i.NUM_PROGR, i.NUM_PDCP, i.COD_CLIFOR, i.SEQUENCIA, i.NUM_ITEM, i.COD_REDUZ, i.TAMANHO, "
                               "i.QUANTIDADE, i.QUANTID2, i.DT_ENTITEM, t.ParesTalao, t.QuantPorTalao, t.TAMANHO AS TAMCAD "
                               "FROM PDCPI i LEFT JOIN TAMANHO t ON t.Filial = i.FILIAL AND t.Cod_Reduz = i.COD_REDUZ "
                               "AND t.TAMANHO = i.TAMANHO "
                               "WHERE i.FILIAL = :fil AND i.SISTEMA = '0' AND i.NUM_PROGR BETWEEN :ini AND :fim "
                               "ORDER BY i.FILIAL, i.SISTEMA, i.NUM_PDCP, i.COD_CLIFOR, i.SEQUENCIA, i.NUM_ITEM"));
    AbreNaFaixa(q, p);
    qint64 proximo = p.talaoIni;   // the number the next talão takes
    // a row is cut only when its talões fit the numbers left
    auto excesso = [&](const Linha& l, qint64 n) { return TaloesForaDoLimite(n, proximo, l.codReduz, l.numProgr); };
    for (; !q.Eof(); q.Next()) {
        Linha l;
        l.numProgr = q.Fields(0).AsInteger();
        l.item = OrderItemRef{q.Fields(2).AsInteger(), q.Fields(1).AsInteger(), q.Fields(3).AsInteger(), q.Fields(4).AsInteger()};
        l.codReduz = q.Fields(5).AsInteger();
        l.tamanho = q.Fields(6).AsString();
        l.entrega = q.Fields(9).AsDate();
        const double pares = q.Fields(porQuantidade ? 8 : 7).AsFloat();
        const QString fora = QuantidadeForaDoLimite(pares, l.codReduz, l.item.numPdcp);
        if (!fora.isEmpty()) return fora;
        if (porQuantidade) {
            l.quantidade = double(std::llround(pares));
            if (const QString e = excesso(l, QtdTaloesPorQuantidade(qint64(l.quantidade), p.paresTalao, p.limitePerc)); !e.isEmpty())
                return e;
            for (qint64 t : CortaPorQuantidade(qint64(l.quantidade), p.paresTalao, p.limitePerc)) l.taloes << double(t);
        } else {
            l.quantidade = std::trunc(pares);
            if (q.Fields(12).IsNull()) {
                out.avisos << QStringLiteral("O item %1 não tem tamanho cadastrado no cadastro de produtos.").arg(l.item.sequencia);
                l.marca = false;
            } else {
                const int paresTalao = q.Fields(10).AsInteger();
                const double quant = q.Fields(11).AsFloat();
                if (paresTalao < 0 || quant < 0)
                    return QStringLiteral("O tamanho %1 do produto %2 tem quantidade p/ talão negativa.").arg(l.tamanho).arg(l.codReduz);
                if (paresTalao == 0 && quant == 0) {
                    out.avisos << QStringLiteral("O item %1 está sem quantidade p/ talão no tamanho.").arg(l.item.sequencia);
                    l.marca = false;
                } else {
                    const double porTalao = quant > 0 ? quant : double(paresTalao);
                    if (const QString e = excesso(l, QtdTaloesPorTamanho(qint64(l.quantidade), porTalao)); !e.isEmpty()) return e;
                    l.taloes = CortaPorTamanho(qint64(l.quantidade), porTalao);
                }
            }
        }
        proximo += l.taloes.size();
        linhas << l;
    }

    // the rails: typed for every talão, or those of the product's first sheet
    QString erro;
    const QList<int> digitados = porQuantidade ? LeTrilhos(trilhos_, OrigemTrilhos::Digitados, 0, &erro).value_or(QList<int>()) : QList<int>();
    QHash<int, QList<int>> daFicha;
    if (!porQuantidade) {
        TrilhosDasFichas fichas(db, p);
        for (const Linha& l : std::as_const(linhas)) {
            const auto t = fichas.daFicha(l.codReduz, std::nullopt, &erro);
            if (!t) return erro;
            daFicha.insert(l.codReduz, *t);
        }
    }

    QVector<OrderItemRef> marcados;
    for (const Linha& l : std::as_const(linhas)) {
        if (l.marca) marcados << l.item;
        const int n = int(l.taloes.size());
        for (int k = 0; k < n; ++k) {
            TalaoProposto t;
            t.numProgr = l.numProgr;
            t.codReduz = l.codReduz;
            t.linhas << LinhaTalao{l.tamanho, l.item, l.taloes[k], porQuantidade ? QString() : QStringLiteral("%1/%2").arg(k + 1).arg(n)};
            if (porQuantidade) t.previsoes = PrevisoesTalao{l.item.codClifor, digitados, l.taloes[k], l.entrega};
            // the forecasts of a size row hang on its first talão, with all its pairs
            else if (k == 0) t.previsoes = PrevisoesTalao{l.item.codClifor, daFicha.value(l.codReduz), l.quantidade, QDate()};
            out.taloes << std::move(t);
        }
    }
    // a skipped row keeps its mark
    if (marcados.size() < linhas.size()) out.marcados = std::move(marcados);
    return {};
}

} // namespace pcp::planning
