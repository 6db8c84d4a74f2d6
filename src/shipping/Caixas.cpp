#include "shipping/Caixas.h"
#include <algorithm>
#include <cmath>
#include <numeric>

namespace pcp::shipping {

int ParesInteiros(double quantidade)
{
    return quantidade > 0 ? int(std::floor(quantidade + 1e-6)) : 0;
}

QList<int> CaixasDoItem(int pares)
{
    if (pares <= 0) return {};
    if (pares <= ParesItemInteiro) return {pares};
    const int n = pares / ParesPorCaixa, r = pares % ParesPorCaixa;
    QList<int> caixas(n, ParesPorCaixa);
    if (r >= 6) caixas << r;
    else caixas.last() += r;   // 0 to 5: the last full box takes them
    return caixas;
}

QList<QList<Parte>> EmpacotaItem(const QList<int>& paresDasLinhas)
{
    int total = 0;
    for (int p : paresDasLinhas) total += qMax(0, p);
    QList<QList<Parte>> caixas;
    qsizetype linha = 0;
    int resto = paresDasLinhas.isEmpty() ? 0 : qMax(0, paresDasLinhas[0]);
    for (int capacidade : CaixasDoItem(total)) {
        QList<Parte> caixa;
        while (capacidade > 0) {
            while (resto == 0) resto = qMax(0, paresDasLinhas[++linha]);   // the total holds the pairs asked for
            const int n = qMin(capacidade, resto);
            caixa << Parte{linha, n};
            capacidade -= n;
            resto -= n;
        }
        caixas << caixa;
    }
    return caixas;
}

QList<GradeCaixa> DistribuiItem(const GradeCaixa& item)
{
    GradeCaixa resto(ColunasDistribuicao, 0);
    for (int c = 0; c < ColunasDistribuicao && c < item.size(); ++c) resto[c] = qMax(0, item[c]);
    int t = std::accumulate(resto.begin(), resto.end(), 0);
    if (t == 0) return {};
    if (t <= ParesItemInteiro) return {resto};
    QList<GradeCaixa> caixas;
    // every round moves at least one pair: t counts exactly the pairs in the columns
    while (t > 0) {
        GradeCaixa caixa(ColunasDistribuicao, 0);
        int capacidade = ParesPorCaixa;
        for (int c = 0; c < ColunasDistribuicao; ++c) {
            if (t >= 1 && t <= 5) {
                // the last few pairs join the box just filled
                for (int k = 0; k < ColunasDistribuicao; ++k) {
                    caixa[k] += resto[k];
                    resto[k] = 0;
                }
                t = 0;
            }
            if (resto[c] == 0) continue;
            if (capacidade == 0) break;   // full: the next box walks from the first column
            const int n = qMin(resto[c], capacidade);
            caixa[c] += n;
            resto[c] -= n;
            capacidade -= n;
            t -= n;
        }
        caixas << caixa;
    }
    return caixas;
}

QStringList NumerosCorrugados(const QList<int>& paresDasLinhas)
{
    QList<int> numero(paresDasLinhas.size(), 0);
    int ultimo = 0, carga = 0;
    for (qsizetype i = 0; i < paresDasLinhas.size(); ++i)
        if (paresDasLinhas[i] > 2) {
            numero[i] = ++ultimo;
            carga = paresDasLinhas[i];
        }
    int atual = ultimo == 0 ? 1 : ultimo;
    for (qsizetype i = 0; i < paresDasLinhas.size(); ++i) {
        if (paresDasLinhas[i] > 2) continue;
        carga += paresDasLinhas[i];
        if (carga > 2 * ParesPorCaixa) {
            ++atual;
            carga = paresDasLinhas[i];
        }
        numero[i] = atual;
    }
    QStringList textos;
    textos.reserve(numero.size());
    const QString total = QLatin1Char('/') + QString::number(atual);
    for (int n : numero) textos << QString::number(n) + total;
    return textos;
}

} // namespace pcp::shipping
