#include "planning/TalaoPorItem.h"
#include "core/SheetHelpers.h"
#include "data/Taloes.h"
#include "planning/LimitesGeracao.h"
#include "planning/RunSupport.h"
#include "platform/db/BulkInserter.h"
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

TalaoRunPorItem::TalaoRunPorItem(db::Database& db, Modo modo) : db_(db), modo_(modo) {}

QString TalaoRunPorItem::validate(const TalaoRunParams& p) const
{
    if (modo_ == Modo::QuantidadePorTalao) {
        if (p.paresTalao <= 0) return QStringLiteral("Quant. p/ Talão deve ser maior que zero.");
        if (p.limitePerc < 0) return QStringLiteral("% Limite a Maior não pode ser negativo.");
        QString erro;
        const auto l = SeparaTrilhos(trilhos_, &erro);
        if (!l) return QStringLiteral("Trilhos: ") + erro;
        if (l->size() > MaxTrilhos) return QStringLiteral("Informe no máximo %1 trilhos.").arg(MaxTrilhos);
    }
    if (p.talaoIni <= 0) return QStringLiteral("Talão Inicial deve ser maior que zero.");
    if (p.programaIni > p.programaFim) return QStringLiteral("Programa Inicial maior que o Programa Final.");
    return {};
}

namespace {

RunResult recusado(const QString& mensagem)
{
    RunResult r;
    r.error = mensagem;
    return r;
}

struct Linha {
    int numProgr, numPdcp, codClifor, sequencia, numItem, codReduz;
    QString tamanho;
    double quantidade;
    QDate entrega;
    QVector<double> taloes;   // empty: no talão (zero pairs, or skipped)
    bool marca = true;        // skipped rows keep their mark
    int primeiro = 0;         // number of the row's first talão
};

} // namespace

RunResult TalaoRunPorItem::run(const TalaoRunParams& p)
{
    RunResult res;
    res.error = validate(p);
    if (!res.error.isEmpty()) return res;

    // everything is read and checked before anything is deleted
    QVector<Linha> linhas;
    QStringList avisosLeitura;
    QHash<int, QList<int>> trilhosProduto;
    const QList<int> trilhosDigitados = SeparaTrilhos(trilhos_).value_or(QList<int>());
    try {
        QString sql = QStringLiteral("SELECT i.NUM_PROGR, i.NUM_PDCP, i.COD_CLIFOR, i.SEQUENCIA, i.NUM_ITEM, i.COD_REDUZ, i.TAMANHO, "
                                     "i.QUANTIDADE, i.QUANTID2, i.DT_ENTITEM, t.ParesTalao, t.QuantPorTalao, t.TAMANHO AS TAMCAD "
                                     "FROM PDCPI i LEFT JOIN TAMANHO t ON t.Filial = i.FILIAL AND t.Cod_Reduz = i.COD_REDUZ "
                                     "AND t.TAMANHO = i.TAMANHO "
                                     "WHERE i.FILIAL = :fil AND i.SISTEMA = '0' AND i.NUM_PROGR BETWEEN :ini AND :fim "
                                     "ORDER BY i.FILIAL, i.SISTEMA, i.NUM_PDCP, i.COD_CLIFOR, i.SEQUENCIA, i.NUM_ITEM");
        Query q(db_, sql);
        q.SetParam(QStringLiteral("fil"), p.filial);
        q.SetParam(QStringLiteral("ini"), p.programaIni);
        q.SetParam(QStringLiteral("fim"), p.programaFim);
        q.SetUniDirectional(true);
        q.Open();
        qint64 proximo = p.talaoIni;   // the number the next talão takes
        // a row is cut only when its talões fit the numbers left
        auto excesso = [&](const Linha& l, qint64 n) { return TaloesForaDoLimite(n, proximo, l.codReduz, l.numProgr); };
        for (; !q.Eof(); q.Next()) {
            Linha l{q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), q.Fields(3).AsInteger(),
                    q.Fields(4).AsInteger(), q.Fields(5).AsInteger(), q.Fields(6).AsString(), 0, q.Fields(9).AsDate(), {}, true};
            const double pares = q.Fields(modo_ == Modo::QuantidadePorTalao ? 8 : 7).AsFloat();
            const QString fora = QuantidadeForaDoLimite(pares, l.codReduz, l.numPdcp);
            if (!fora.isEmpty()) return recusado(fora);
            if (modo_ == Modo::QuantidadePorTalao) {
                l.quantidade = double(std::llround(pares));
                if (const QString e = excesso(l, QtdTaloesPorQuantidade(qint64(l.quantidade), p.paresTalao, p.limitePerc)); !e.isEmpty())
                    return recusado(e);
                for (qint64 t : CortaPorQuantidade(qint64(l.quantidade), p.paresTalao, p.limitePerc)) l.taloes << double(t);
            } else {
                l.quantidade = std::trunc(pares);
                if (q.Fields(12).IsNull()) {
                    avisosLeitura << QStringLiteral("O item %1 não tem tamanho cadastrado no cadastro de produtos.").arg(l.sequencia);
                    l.marca = false;
                } else {
                    const int paresTalao = q.Fields(10).AsInteger();
                    const double quant = q.Fields(11).AsFloat();
                    if (paresTalao < 0 || quant < 0)
                        return recusado(QStringLiteral("O tamanho %1 do produto %2 tem quantidade p/ talão negativa.")
                                                    .arg(l.tamanho).arg(l.codReduz));
                    if (paresTalao == 0 && quant == 0) {
                        avisosLeitura << QStringLiteral("O item %1 está sem quantidade p/ talão no tamanho.").arg(l.sequencia);
                        l.marca = false;
                    } else {
                        const double porTalao = quant > 0 ? quant : double(paresTalao);
                        if (const QString e = excesso(l, QtdTaloesPorTamanho(qint64(l.quantidade), porTalao)); !e.isEmpty())
                            return recusado(e);
                        l.taloes = CortaPorTamanho(qint64(l.quantidade), porTalao);
                    }
                }
            }
            l.primeiro = int(proximo);
            proximo += l.taloes.size();
            linhas << l;
        }
        if (modo_ == Modo::ParesDoTamanho) {
            Query s(db_, QStringLiteral("SELECT Cod_Reduz, Trilhos FROM FICHATEC WHERE Filial = :fil AND Cod_Reduz IN "
                                        "(SELECT DISTINCT COD_REDUZ ") + QString::fromLatin1(kItensDaFaixa)
                            + QStringLiteral(") ORDER BY Cod_Reduz DESC, COMPLFICHA DESC"));
            s.SetParam(QStringLiteral("fil"), p.filial);
            s.SetParam(QStringLiteral("ini"), p.programaIni);
            s.SetParam(QStringLiteral("fim"), p.programaFim);
            s.Open();
            QHash<int, QString> texto;
            for (; !s.Eof(); s.Next()) texto.insert(s.Fields(0).AsInteger(), s.Fields(1).AsString());
            for (auto it = texto.begin(); it != texto.end(); ++it) {
                QString erro;
                const auto l = SeparaTrilhos(*it, &erro);
                if (!l) return recusado(QStringLiteral("Trilhos da ficha técnica do produto %1: %2").arg(it.key()).arg(erro));
                if (l->size() > MaxTrilhos)
                    return recusado(QStringLiteral("A ficha técnica do produto %1 tem mais de %2 trilhos.").arg(it.key()).arg(MaxTrilhos));
                trilhosProduto.insert(it.key(), *l);
            }
        }
    } catch (const db::DbError& e) {
        return recusado(e.message());
    }

    // the forecasts the run writes, which it edits where they exist
    QList<QVariantList> previsoes;
    qint64 taloes = 0;
    for (const Linha& l : std::as_const(linhas)) {
        taloes += l.taloes.size();
        if (l.taloes.isEmpty()) continue;
        if (modo_ == Modo::QuantidadePorTalao) {
            for (int k = 0; k < l.taloes.size(); ++k)
                for (int i = 0; i < trilhosDigitados.size(); ++i) previsoes << QVariantList{p.filial, l.numProgr, l.primeiro + k, l.codReduz, i + 1};
        } else {
            const QList<int> tr = trilhosProduto.value(l.codReduz);
            for (int i = 0; i < tr.size(); ++i) previsoes << QVariantList{p.filial, l.numProgr, l.primeiro, l.codReduz, i + 1};
        }
    }

    const bool excluiFaixa = modo_ == Modo::QuantidadePorTalao || p.excluirExistentes;
    RunResult r = ExecutaGeracao(db_, filial_, p.filial, [&](RunResult& out) {
        VerificaBloqueios(db_, p, excluiFaixa);
        VerificaPrevisoes(db_, previsoes);
        VerificaNumerosLivres(db_, p, taloes, excluiFaixa);
        const QVariantList range{p.filial, p.programaIni, p.programaFim};
        if (excluiFaixa) db_.exec(QStringLiteral("DELETE FROM LOTE2PCP WHERE Filial = ? AND Num_Progr BETWEEN ? AND ?"), range);
        if (modo_ == Modo::QuantidadePorTalao) {
            db_.exec(QStringLiteral("DELETE FROM BXPRVPR2 WHERE Filial = ? AND Num_Progr BETWEEN ? AND ?"), range);
            db_.exec(QStringLiteral("DELETE FROM PREVPRO2 WHERE Filial = ? AND Num_Progr BETWEEN ? AND ?"), range);
        }
        auto lotesW = EscritorTaloes(db_);
        auto prevW = EscritorPrevisoes(db_);
        db::BulkInserter& lotes = *lotesW;
        db::BulkInserter& prev = *prevW;
        int numero = p.talaoIni;
        for (const Linha& l : linhas) {
            const int n = int(l.taloes.size());
            for (int k = 0; k < n; ++k) {
                const QString seqTalao = modo_ == Modo::ParesDoTamanho ? QStringLiteral("%1/%2").arg(k + 1).arg(n) : QString();
                lotes.add({p.filial, l.numProgr, numero, l.tamanho, l.codReduz, l.codClifor, l.numPdcp, l.sequencia, l.numItem,
                           l.taloes[k], seqTalao.isEmpty() ? QVariant() : QVariant(seqTalao)});
                ++out.linhasTalao;
                if (modo_ == Modo::QuantidadePorTalao) {
                    if (trilhosDigitados.isEmpty())
                        out.avisos << QStringLiteral("Os trilhos não foram informados, não gerou previsão de produção.");
                    const QVariant inicio = l.entrega.isValid() ? QVariant(QDateTime(l.entrega, QTime(7, 0))) : QVariant();
                    for (int i = 0; i < trilhosDigitados.size(); ++i) {
                        prev.add({p.filial, l.numProgr, numero, l.codReduz, i + 1, l.codClifor, trilhosDigitados[i], l.taloes[k],
                                  l.taloes[k], inicio, inicio, false});
                        ++out.previsoes;
                    }
                } else if (k == 0) {
                    // the forecasts of a size row hang on its first talão, with all its pairs
                    if (p.excluirExistentes) {
                        prev.flush();
                        const QVariantList key{p.filial, l.numProgr, numero, l.codReduz};
                        db_.exec(QStringLiteral("DELETE FROM BXPRVPR2 WHERE Filial = ? AND Num_Progr = ? AND Num_Talao = ? AND Cod_Reduz = ?"), key);
                        db_.exec(QStringLiteral("DELETE FROM PREVPRO2 WHERE Filial = ? AND Num_Progr = ? AND Num_Talao = ? AND Cod_Reduz = ?"), key);
                    }
                    const QList<int> tr = trilhosProduto.value(l.codReduz);
                    if (tr.isEmpty()) out.avisos << QStringLiteral("Produto: %1 sem trilhos na ficha técnica!").arg(l.codReduz);
                    for (int i = 0; i < tr.size(); ++i) {
                        prev.add({p.filial, l.numProgr, numero, l.codReduz, i + 1, l.codClifor, tr[i], l.quantidade, l.quantidade,
                                  QVariant(), QVariant(), false});
                        ++out.previsoes;
                    }
                }
                ++out.taloes;
                ++numero;
            }
        }
        lotes.flush();
        prev.flush();
        // a skipped row keeps its mark, so the marks go row by row
        db::Statement& marca = db_.statement(QStringLiteral("UPDATE PDCPI SET GEROU_LOTE = 'S' WHERE FILIAL = ? AND SISTEMA = '0' "
                                                            "AND NUM_PDCP = ? AND COD_CLIFOR = ? AND NUM_ITEM = ?"));
        for (const Linha& l : linhas) {
            if (!l.marca) continue;
            marca.bindAll({p.filial, l.numPdcp, l.codClifor, l.numItem});
            marca.exec();
            marca.finish();
        }
        out.ultimoTalao = numero - 1;
        GravaContador(db_, filial_, p.filial, out.ultimoTalao);
    });
    if (r.ok) r.avisos = avisosLeitura + r.avisos;
    return r;
}

} // namespace pcp::planning
