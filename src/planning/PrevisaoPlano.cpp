#include "planning/PrevisaoPlano.h"
#include <cmath>

namespace pcp::planning {

QVector<int> LotesDaLinha(double q, int nMin, int nMax)
{
    const auto trunc = [](double v) { return int(std::trunc(v)); };
    int nQtdTal = trunc(q / nMax);
    int nQtdUlt = nMax;
    if (nQtdTal == 0) {
        nQtdTal = 1;
        nQtdUlt = trunc(q);
    } else if (q > double(nQtdTal) * nMax) {
        const int r = trunc(q - double(nQtdTal) * nMax);
        if (r < nMin) {
            nQtdUlt = nMax + r;
        } else {
            nQtdUlt = r;
            ++nQtdTal;
        }
    }
    QVector<int> lotes(nQtdTal, nMax);
    lotes.last() = nQtdUlt;
    return lotes;
}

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
            if (fatModNf == 161) {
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
