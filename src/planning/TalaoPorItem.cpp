#include "planning/TalaoPorItem.h"
#include "planning/LimitesGeracao.h"
#include "planning/RunSupport.h"
#include "platform/db/Query.h"
#include "platform/text/Rounding.h"
#include <algorithm>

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

// The pairs of one talão: more than the whole row makes one talão of it.
Currency porTalao(qint64 saldo, Currency paresTalao) { return std::min(paresTalao, Currency::fromInt(saldo)); }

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

QVector<Currency> CortaPorTamanho(qint64 saldo, Currency paresTalao)
{
    const Currency p = porTalao(saldo, paresTalao);
    Currency s = Currency::fromInt(saldo);
    QVector<Currency> out;
    if (p <= Currency()) return out;
    while (s > Currency()) {
        const Currency t = std::min(s, p);
        out << t;
        s -= t;
    }
    return out;
}

qint64 QtdTaloesPorTamanho(qint64 saldo, Currency paresTalao)
{
    const Currency p = porTalao(saldo, paresTalao);
    if (p <= Currency() || saldo <= 0) return 0;
    // rounded up: a fraction of a talão left is one more talão
    return (Currency::fromInt(saldo).raw() + p.raw() - 1) / p.raw();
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
    qint64 quantidade = 0;      // the row's whole pairs
    QDate entrega;
    QVector<Currency> taloes;   // empty: no talão (zero pairs, or skipped)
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
        // installation 75 cuts the second quantity rounded to whole pairs, 185 the whole part of the first
        l.quantidade = porQuantidade ? q.Fields(8).AsLargeInt() : TruncaInteiro(q.Fields(7).AsFloat());
        const QString fora = QuantidadeForaDoLimite(l.quantidade, l.codReduz, l.item.numPdcp);
        if (!fora.isEmpty()) return fora;
        if (porQuantidade) {
            if (const QString e = excesso(l, QtdTaloesPorQuantidade(l.quantidade, p.paresTalao, p.limitePerc)); !e.isEmpty())
                return e;
            for (qint64 t : CortaPorQuantidade(l.quantidade, p.paresTalao, p.limitePerc)) l.taloes << Currency::fromInt(t);
        } else {
            if (q.Fields(12).IsNull()) {
                out.avisos << QStringLiteral("O item %1 não tem tamanho cadastrado no cadastro de produtos.").arg(l.item.sequencia);
                l.marca = false;
            } else {
                const qint64 paresTalao = q.Fields(10).AsLargeInt();
                const Currency quant = q.Fields(11).AsCurrency();
                if (paresTalao < 0 || quant < Currency())
                    return QStringLiteral("O tamanho %1 do produto %2 tem quantidade p/ talão negativa.").arg(l.tamanho).arg(l.codReduz);
                if (paresTalao == 0 && quant.isZero()) {
                    out.avisos << QStringLiteral("O item %1 está sem quantidade p/ talão no tamanho.").arg(l.item.sequencia);
                    l.marca = false;
                } else {
                    const Currency porTalao = quant > Currency() ? quant : Currency::fromInt(paresTalao);
                    if (const QString e = excesso(l, QtdTaloesPorTamanho(l.quantidade, porTalao)); !e.isEmpty()) return e;
                    l.taloes = CortaPorTamanho(l.quantidade, porTalao);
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
            if (porQuantidade) t.previsoes = PrevisoesTalao{l.item.codClifor, digitados, TruncaInteiro(l.taloes[k]), l.entrega};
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
