#include "planning/PrevisaoPlano.h"
#include "core/Instalacoes.h"
#include "platform/text/Rounding.h"
#include <algorithm>

namespace pcp::planning {

namespace {

// nQtdTal lots of nMax pairs, the last of nQtdUlt.
struct Lotes {
    qint64 nQtdTal = 0;
    qint64 nQtdUlt = 0;
};

Lotes lotes(double q, int nMin, int nMax)
{
    Lotes l{TruncaInteiro(q / nMax), nMax};
    if (l.nQtdTal == 0) {
        l.nQtdTal = 1;
        l.nQtdUlt = TruncaInteiro(q);
    } else if (q > double(l.nQtdTal) * nMax) {
        const qint64 r = TruncaInteiro(q - double(l.nQtdTal) * nMax);
        if (r < nMin) {
            l.nQtdUlt = nMax + r;
        } else {
            l.nQtdUlt = r;
            ++l.nQtdTal;
        }
    }
    return l;
}

} // namespace

QVector<int> LotesDaLinha(double q, int nMin, int nMax)
{
    const Lotes l = lotes(q, nMin, nMax);
    if (l.nQtdTal <= 0) return {};   // a negative line of more than nMax pairs makes no lot
    QVector<int> out(l.nQtdTal, nMax);
    out.last() = int(l.nQtdUlt);
    return out;
}

qint64 QtdLotesDaLinha(double q, int nMin, int nMax) { return std::max<qint64>(0, lotes(q, nMin, nMax).nQtdTal); }

std::optional<QList<int>> LeTrilhos(const QString& texto, QString* peca)
{
    QList<int> out;
    if (texto.trimmed().isEmpty()) return out;
    for (const QString& p : texto.split(QLatin1Char('/'))) {
        bool ok = false;
        const int v = p.trimmed().toInt(&ok);
        if (!ok) {
            if (peca) *peca = p;
            return std::nullopt;
        }
        out << v;
    }
    return out;
}

QVector<PrevisaoPlanejada> PlanejaLinha(const QVector<int>& lotes, const QList<int>& trilhos,
                                        const std::function<DadosTrilho(int)>& trilho, int fatModNf, int seqInicial)
{
    QVector<PrevisaoPlanejada> out;
    int seq = seqInicial;
    for (int codigo : trilhos) {
        const DadosTrilho t = trilho(codigo);
        for (int qtd : lotes) {
            PrevisaoPlanejada p;
            p.seqPrev = ++seq;
            p.trilho = codigo;
            p.quantidade = qtd;
            if (fatModNf == instalacao::Instalacao161) {
                p.tempoFixo = t.existe && t.externo;
            } else if (t.existe) {
                p.qtdHora = t.qtdHora;   // a rail missing from the register gives no pairs per hour
            }
            out << p;
        }
    }
    return out;
}

} // namespace pcp::planning
