#pragma once
// The forecast generator's planning, apart from storage: the lots of an order line, the rails
// of a sheet's rail text and the forecast rows of a line on its rails.
#include <QList>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace pcp::planning {

// Whole pairs of each lot of a line of q pairs (q may carry decimals): lots of nMax, a rest below
// nMin joining the last lot. nMax must be above zero.
QVector<int> LotesDaLinha(double q, int nMin, int nMax);
// How many lots that gives, without making them (q within what a run accepts).
qint64 QtdLotesDaLinha(double q, int nMin, int nMax);

// The rail codes of a rail text such as "1/2/3", in its order; an empty text gives none. A piece
// that is not a whole number (an empty one too, as in "1//2") gives nullopt and its text in `peca`.
std::optional<QList<int>> LeTrilhos(const QString& texto, QString* peca = nullptr);

// What a rail record gives a forecast.
struct DadosTrilho {
    bool existe = false;
    double qtdHora = 0;
    bool externo = false;
};

struct PrevisaoPlanejada {
    int seqPrev = 0;
    int trilho = 0;
    int quantidade = 0;
    std::optional<double> qtdHora;   // nullopt: left empty
    bool tempoFixo = false;
};

// The forecasts of one line: the lots on every rail, numbered from seqInicial + 1 across the
// rails. Installation 161 fixes the time on external rails and leaves the pairs per hour empty.
QVector<PrevisaoPlanejada> PlanejaLinha(const QVector<int>& lotes, const QList<int>& trilhos,
                                        const std::function<DadosTrilho(int)>& trilho, int fatModNf, int seqInicial = 0);

} // namespace pcp::planning
