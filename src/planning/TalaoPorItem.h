#pragma once
// Talão generators that cut every order row (one size of one order line) on its own:
// installation 75 by a typed quantity per talão on the row's second quantity, with typed rails;
// installation 185 by the pairs per talão of the row's size record, numbering the row's talões k/n.
#include "planning/TalaoRun.h"

namespace pcp::planning {

// Installation 75: the quantities of the row's talões. A remainder is spread over the talões
// when that keeps each within the tolerance, else it makes one more talão.
QVector<qint64> CortaPorQuantidade(qint64 saldo, qint64 quantPorTalao, qint64 limitePerc);
// How many talões that cut gives, without making them.
qint64 QtdTaloesPorQuantidade(qint64 saldo, qint64 quantPorTalao, qint64 limitePerc);
// Installation 185: talões of the size's pairs per talão (which may carry decimals), the last
// with what is left.
QVector<double> CortaPorTamanho(qint64 saldo, double paresTalao);
// How many talões that cut gives, without making them.
qint64 QtdTaloesPorTamanho(qint64 saldo, double paresTalao);

class TalaoRunPorItem {
public:
    enum class Modo { QuantidadePorTalao, ParesDoTamanho };
    TalaoRunPorItem(db::Database& db, Modo modo);

    void setFilialRecord(db::Table* filial) { filial_ = filial; }
    // Installation 75: the rails typed on the screen ("1/2/3").
    void setTrilhos(const QString& trilhos) { trilhos_ = trilhos; }

    QString validate(const TalaoRunParams& p) const;
    RunResult run(const TalaoRunParams& p);

private:
    db::Database& db_;
    Modo modo_;
    db::Table* filial_ = nullptr;
    QString trilhos_;
};

} // namespace pcp::planning
