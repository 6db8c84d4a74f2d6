#pragma once
// Talão generators that cut every order row (one size of one order line) on its own:
// installation 75 by a typed quantity per talão on the row's second quantity, with typed rails;
// installation 185 by the pairs per talão of the row's size record, numbering the row's talões k/n.
#include "planning/GeracaoTaloes.h"

namespace pcp::planning {

// Installation 75: the quantities of the row's talões. A remainder is spread over the talões
// when that keeps each within the tolerance, else it makes one more talão.
QVector<qint64> CortaPorQuantidade(qint64 saldo, qint64 quantPorTalao, qint64 limitePerc);
// How many talões that cut gives, without making them.
qint64 QtdTaloesPorQuantidade(qint64 saldo, qint64 quantPorTalao, qint64 limitePerc);
// Installation 185: talões of the size's pairs per talão (which may carry decimals), the last
// with what is left; pairs per talão above the row's make one talão of the row.
QVector<double> CortaPorTamanho(qint64 saldo, double paresTalao);
// How many talões that cut gives, without making them.
qint64 QtdTaloesPorTamanho(qint64 saldo, double paresTalao);

// The order rows of a range, each cut on its own.
class CortePorItem : public CorteTaloes {
public:
    enum class Modo { QuantidadePorTalao, ParesDoTamanho };
    explicit CortePorItem(Modo modo) : modo_(modo) {}
    // Installation 75: the rails typed on the screen ("1/2/3").
    void setTrilhos(const QString& trilhos) { trilhos_ = trilhos; }

    QString validate(const TalaoRunParams& p) const override;
    Exclusao exclusao() const override { return modo_ == Modo::QuantidadePorTalao ? Exclusao::Faixa : Exclusao::APedido; }
    OrigemTrilhos origemTrilhos() const override
    {
        return modo_ == Modo::QuantidadePorTalao ? OrigemTrilhos::Digitados : OrigemTrilhos::Ficha;
    }
    QString propoe(db::Database& db, const TalaoRunParams& p, PropostaTaloes& out) const override;

private:
    Modo modo_;
    QString trilhos_;
};

class TalaoRunPorItem : public GeradorTaloes {
public:
    using Modo = CortePorItem::Modo;
    TalaoRunPorItem(db::Database& db, Modo modo) : GeradorTaloes(db), corte_(modo) {}

    // Installation 75: the rails typed on the screen ("1/2/3").
    void setTrilhos(const QString& trilhos) { corte_.setTrilhos(trilhos); }

protected:
    const CorteTaloes& corte() const override { return corte_; }

private:
    CortePorItem corte_;
};

} // namespace pcp::planning
