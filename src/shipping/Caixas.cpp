/*
 * Turns order quantities into whole pairs, splits an item's pairs into boxes and numbers an
 * order's box rows. Signed pairs are first netted per size, so corrections count before any box is
 * made. Two packings follow: one cuts a total into box sizes and fills them line by line, the
 * other walks a grid of size columns and may mix sizes in a box. Numbering is a separate step that
 * needs only the pairs of each row, in order. Apart from the netting class, the functions keep no
 * state between calls.
 */
#include "shipping/Caixas.h"
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numeric>
#include <QVarLengthArray>

namespace pcp::shipping {

int ParesComSinal(double quantidade)
{
    // Rounding works on the magnitude, so both signs drop a fraction towards zero: -1.5 gives -1,
    // where a floor of the signed value would give -2.
    const int pares = int(std::floor(std::abs(quantidade) + 1e-6));
    return quantidade < 0 ? -pares : pares;
}

int ParesInteiros(double quantidade) { return qMax(0, ParesComSinal(quantidade)); }

void ParesPorTamanho::soma(const QString& tamanho, qint64 pares)
{
    // The running net must move with the per-size entries, since liquido() and contados() read it
    // without adding the sizes again. A size netted to 0 keeps its entry.
    liquido_ += pares;
    for (Tamanho& t : tamanhos_)
        if (t.tamanho == tamanho) {
            t.pares += pares;
            return;
        }
    tamanhos_.append({tamanho, pares});
}

qint64 ParesPorTamanho::doTamanho(const QString& tamanho) const
{
    for (const Tamanho& t : tamanhos_)
        if (t.tamanho == tamanho) return t.pares;
    return 0;
}

bool ParesPorTamanho::temTamanho(const QString& tamanho) const
{
    return std::any_of(tamanhos_.cbegin(), tamanhos_.cend(), [&](const Tamanho& t) { return t.tamanho == tamanho; });
}

QList<int> CaixasDoItem(int pares)
{
    if (pares <= 0) return {};
    if (pares <= ParesItemInteiro) return {pares};
    // More than 24 pairs gives at least two full boxes, so there is a last one to enlarge: 29
    // pairs become 12 and 17, while 30 become 12, 12 and 6.
    const int n = pares / ParesPorCaixa, r = pares % ParesPorCaixa;
    QList<int> caixas(n, ParesPorCaixa);
    if (r >= 6) caixas << r;
    else caixas.last() += r;   // 0 to 5: the last full box takes them
    return caixas;
}

QList<QList<Parte>> EmpacotaItem(const QList<int>& paresDasLinhas)
{
    int total = 0;
    // Negative lines count as 0 both here and in the walk below; the two must agree, or the search
    // for the next line would run past the end. Lines of 20, 0 and 10 fill 12 from the first, then
    // 8 and 4 from the first and third, then 6 from the third.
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
    QList<GradeCaixa> caixas;
    DistribuiItem(std::span<const int>(item.constData(), item.size()), caixas);
    return caixas;
}

void DistribuiItem(std::span<const int> item, QList<GradeCaixa>& caixas)
{
    // Shorter grids are padded with zeros, so a box has at least ten entries; EscreveDistribuicao
    // indexes all ten.
    const int colunas = qMax(ColunasDistribuicao, int(item.size()));
    QVarLengthArray<int, ColunasDistribuicao> resto(colunas, 0);
    std::copy(item.begin(), item.end(), resto.begin());
    // From here on t stays equal to the sum of resto, negative columns included. With {40, -4} it
    // is 36: three boxes of 12 bring it to 0 while 4 and -4 remain, and the last box ends as {16,
    // -4}, still 12 net.
    int t = std::accumulate(resto.begin(), resto.end(), 0);
    if (t <= 0) return;   // an item of no pairs (or of more returned than ordered) has no box
    if (t <= ParesItemInteiro) {
        caixas.emplace_back(resto.begin(), resto.end());
        return;
    }
    // the rest of the item, every column, into the box
    const auto juntaResto = [&](GradeCaixa& caixa) {
        for (int k = 0; k < colunas; ++k) {
            caixa[k] += resto[k];
            resto[k] = 0;
        }
        t = 0;
    };
    // while t > 0 some column holds pairs: every round moves at least one of them or ends the walk
    while (t > 0) {
        GradeCaixa& caixa = caixas.emplace_back(colunas, 0);
        int capacidade = ParesPorCaixa;
        for (int c = 0; c < colunas; ++c) {
            // Tested before the capacity check, so that a full box can still take the remainder.
            // {20, 9} gives a box of 12, then 8 and 4, and the 5 left join at the third column,
            // making 17.
            if (t >= 1 && t <= 5) juntaResto(caixa);   // the last few pairs join the box just filled
            if (resto[c] <= 0) continue;
            if (capacidade == 0) break;   // full: the next box walks from the first column
            const int n = qMin(resto[c], capacidade);
            caixa[c] += n;
            resto[c] -= n;
            capacidade -= n;
            t -= n;
        }
    }
    // a negative column outweighed what was left to take: the rest joins the last box
    if (std::any_of(resto.begin(), resto.end(), [](int q) { return q != 0; })) juntaResto(caixas.last());
}

QList<GradeCaixa> CaixasDoItem(const ParesPorTamanho& item, const QStringList& colunas)
{
    if (item.contados() == 0) return {};
    QVarLengthArray<int, ColunasDistribuicao> grade(qMax(ColunasDistribuicao, int(colunas.size())), 0);
    for (const ParesPorTamanho::Tamanho& t : item.tamanhos()) {
        const qsizetype c = colunas.indexOf(t.tamanho);
        // A size missing from `colunas` adds nothing to the grid, so its pairs reach no box.
        if (c >= 0) grade[c] += int(t.pares);
    }
    QList<GradeCaixa> caixas;
    DistribuiItem(std::span<const int>(grade.constData(), std::size_t(grade.size())), caixas);
    return caixas;
}

QStringList NumerosCorrugados(const QList<int>& paresDasLinhas)
{
    QList<int> numero(paresDasLinhas.size(), 0);
    const int total = NumeraCorrugados(std::span<const int>(paresDasLinhas.constData(), paresDasLinhas.size()),
                                       std::span<int>(numero.data(), numero.size()));
    QStringList textos;
    textos.reserve(numero.size());
    for (int n : std::as_const(numero)) textos << TextoCorrugado(n, total);
    return textos;
}

int NumeraCorrugados(std::span<const int> paresDasLinhas, std::span<int> numero)
{
    int ultimo = 0, carga = 0;
    for (std::size_t i = 0; i < paresDasLinhas.size(); ++i)
        if (paresDasLinhas[i] > 2) {
            numero[i] = ++ultimo;
            // Only the last larger row's load survives this pass, because the small rows start
            // filling that box wherever they stand: pairs 12, 2, 13, 1 are numbered 1, 2, 2, 2.
            carga = paresDasLinhas[i];
        }
    // Without a larger row the numbering starts at box 1 with no load, so an empty list also
    // returns 1.
    int atual = ultimo == 0 ? 1 : ultimo;
    for (std::size_t i = 0; i < paresDasLinhas.size(); ++i) {
        if (paresDasLinhas[i] > 2) continue;
        carga += paresDasLinhas[i];
        if (carga > 2 * ParesPorCaixa) {
            ++atual;
            carga = paresDasLinhas[i];
        }
        numero[i] = atual;
    }
    return atual;
}

QString TextoCorrugado(int numero, int total)
{
    // made in one piece: a distribution numbers every box of the range
    char n[12], t[12];   // an int takes at most 11 characters
    const char* fimN = std::to_chars(n, n + sizeof n, numero).ptr;
    const char* fimT = std::to_chars(t, t + sizeof t, total).ptr;
    // The length must match exactly what the loops write, as the characters start uninitialized: 3
    // of 12 takes four, "3/12".
    QString texto(qsizetype(fimN - n) + 1 + qsizetype(fimT - t), Qt::Uninitialized);
    QChar* p = texto.data();
    for (const char* c = n; c < fimN; ++c) *p++ = QLatin1Char(*c);
    *p++ = u'/';
    for (const char* c = t; c < fimT; ++c) *p++ = QLatin1Char(*c);
    return texto;
}

} // namespace pcp::shipping
