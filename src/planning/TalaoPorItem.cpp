#include "planning/TalaoPorItem.h"
#include "planning/LimitesGeracao.h"
#include "planning/RunSupport.h"
#include "platform/db/Query.h"
#include "platform/text/Rounding.h"
#include <algorithm>
#include <cmath>
#include <limits>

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

// How many talões of p pairs a row of `saldo` whole pairs gives, a fraction left making one more.
// A difference within the error of the doubles is no fraction.
qint64 taloesPorTamanho(qint64 saldo, double p)
{
    if (saldo <= 0 || !(p > 0)) return 0;
    if (p >= double(saldo)) return 1;
    const double cheios = std::floor(double(saldo) / p);
    if (!(cheios < 9e15)) return std::numeric_limits<qint64>::max();   // the run refuses it
    const qint64 n = qint64(cheios);
    return double(saldo) - double(n) * p > double(saldo) * 1e-12 ? n + 1 : n;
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
    const qint64 n = taloesPorTamanho(saldo, paresTalao);
    QVector<double> out;
    if (n <= 0) return out;
    if (n == 1) return {double(saldo)};
    out.reserve(n);
    // each talão from the row's pairs rather than a running balance, so no error builds up
    for (qint64 k = 1; k < n; ++k) out << paresTalao;
    out << std::min(paresTalao, double(saldo) - double(n - 1) * paresTalao);
    return out;
}

qint64 QtdTaloesPorTamanho(qint64 saldo, double paresTalao) { return taloesPorTamanho(saldo, paresTalao); }

QString CortePorItem::validate(const TalaoRunParams& p) const
{
    if (modo_ == Modo::QuantidadePorTalao) {
        if (p.paresTalao <= 0) return QStringLiteral("Quant. p/ Talão deve ser maior que zero.");
        if (p.limitePerc < 0) return QStringLiteral("% Limite a Maior não pode ser negativo.");
        QString erro;
        if (!LeTrilhos(trilhos_, OrigemTrilhos::Digitados, 0, &erro)) return erro;
    }
    if (p.talaoIni <= 0) return QStringLiteral("Talão Inicial deve ser maior que zero.");
    if (p.programaIni > p.programaFim)
        return modo_ == Modo::QuantidadePorTalao ? QStringLiteral("Programa Inicial maior que o Programa Final.")
                                                 : QStringLiteral("Remessa Inicial maior que a Remessa Final.");   // as the screen names them
    return {};
}

namespace {

// An order row and the quantities of its talões.
struct Linha {
    OrderItemRef item;
    int numProgr = 0, codReduz = 0;
    QString tamanho;
    double pares = 0;         // the row's quantity as stored (75: its second quantity)
    qint64 quantidade = 0;    // the whole pairs it cuts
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
        // installation 75 cuts the second quantity rounded to whole pairs, 185 the whole part of the first
        l.pares = q.Fields(porQuantidade ? 8 : 7).AsFloat();
        l.quantidade = porQuantidade ? ArredondaInteiro(l.pares) : TruncaInteiro(l.pares);
        const QString fora = QuantidadeForaDoLimite(l.pares, l.quantidade, l.codReduz, l.item.numPdcp);
        if (!fora.isEmpty()) return fora;
        if (porQuantidade) {
            if (const QString e = excesso(l, QtdTaloesPorQuantidade(l.quantidade, p.paresTalao, p.limitePerc)); !e.isEmpty())
                return e;
            for (qint64 t : CortaPorQuantidade(l.quantidade, p.paresTalao, p.limitePerc)) l.taloes << double(t);
        } else {
            if (q.Fields(12).IsNull()) {
                out.avisos << QStringLiteral("O item %1 não tem tamanho cadastrado no cadastro de produtos.").arg(l.item.sequencia);
                l.marca = false;
            } else {
                const qint64 paresTalao = q.Fields(10).AsLargeInt();
                const double quant = q.Fields(11).AsFloat();
                if (paresTalao < 0 || quant < 0)
                    return QStringLiteral("O tamanho %1 do produto %2 tem quantidade p/ talão negativa.").arg(l.tamanho).arg(l.codReduz);
                if (paresTalao == 0 && quant == 0) {
                    out.avisos << QStringLiteral("O item %1 está sem quantidade p/ talão no tamanho.").arg(l.item.sequencia);
                    l.marca = false;
                } else {
                    const double porTalao = quant > 0 ? quant : double(paresTalao);
                    const qint64 n = QtdTaloesPorTamanho(l.quantidade, porTalao);
                    if (const QString e = excesso(l, n); !e.isEmpty()) return e;
                    if (const QString e = TaloesDoItemForaDoLimite(n, l.item.sequencia, l.item.numPdcp, l.tamanho); !e.isEmpty())
                        return e;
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
            if (porQuantidade) t.previsoes = PrevisoesTalao{l.item.codClifor, digitados, Currency::fromDouble(l.taloes[k]), l.entrega};
            // the forecasts of a size row hang on its first talão, with the row's pairs
            else if (k == 0) t.previsoes = PrevisoesTalao{l.item.codClifor, daFicha.value(l.codReduz), Currency::fromDouble(l.pares), QDate()};
            out.taloes << std::move(t);
        }
    }
    // a skipped row keeps its mark
    if (marcados.size() < linhas.size()) out.marcados = std::move(marcados);
    return {};
}

} // namespace pcp::planning
