#pragma once
// The one way a talão generator runs: its cut rule reads the programme range and proposes the
// talões with their forecasts; then, under the branch's generator lock and in one transaction,
// the checks run, what the deletion rule names goes, and the proposal, the order marks and the
// branch's talão counter are written. Generators differ only in the cut rule they hand over.
#include "planning/TalaoCutter.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/text/Currency.h"
#include <QDate>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

namespace pcp::planning {

// What goes before writing: always the talões, postings and forecasts of the range; or, on
// request only, the talões of the range and, per talão that carries forecasts, its old forecasts
// and postings.
enum class Exclusao { Faixa, APedido };

// Where the rails of the forecasts come from: the technical sheets, or typed on the screen.
enum class OrigemTrilhos { Ficha, Digitados };

struct TalaoRunParams {
    int filial = 0;
    int programaIni = 0;
    int programaFim = 0;
    int paresTalao = 0;   // P
    int limitePerc = 0;   // L, percent
    int talaoIni = 0;     // first talão number
    bool excluirExistentes = false;   // "Excluir Lotes Já Existentes" of the generators that ask
};

struct RunResult {
    bool ok = false;
    QString error;         // the message when the run did not happen
    int taloes = 0;
    int linhasTalao = 0;   // rows of talões written
    int previsoes = 0;     // forecasts written
    int ultimoTalao = 0;   // what the branch's counter holds now
    QStringList avisos;    // to show after the run, in order
};

// The one line of a run that cut no talão (its messages, if any, said why).
QString NenhumTalaoGerado(const TalaoRunParams& p);

// A rail list ("1/2/3") of at most MaxTrilhos rails; else no list and `erro` in the words of its
// origin (a sheet names its product).
std::optional<QList<int>> LeTrilhos(const QString& texto, OrigemTrilhos origem, int produto, QString* erro);

// One size of an order item in a talão.
struct LinhaTalao {
    QString tamanho;
    OrderItemRef item;
    // pairs; whole but in the soles talões, whose pairs per talão of a size may carry any decimals
    double quantidade = 0;
    QString seqTalao;      // "k/n" where the cut numbers the talões of a row; empty: none
};

// The forecasts hung on a talão: one per rail, in order, of `pares` pairs.
struct PrevisoesTalao {
    int codCliFor = 0;
    QList<int> trilhos;    // empty: the run warns and writes none
    Currency pares;        // a forecast's pairs are four-decimal fixed point
    QDate entrega;         // the start is its 07:00; none when invalid
};

struct TalaoProposto {
    int numProgr = 0;
    int codReduz = 0;
    QVector<LinhaTalao> linhas;
    std::optional<PrevisoesTalao> previsoes;   // the talões the forecasts hang on
};

struct PropostaTaloes {
    QVector<TalaoProposto> taloes;   // numbered on from the first typed number, in order
    QStringList avisos;              // found while reading; shown before those of the writing
    // The order items marked as cut; none: every order item of the range.
    std::optional<QVector<OrderItemRef>> marcados;
    // Instead of `taloes`: the cut made again from what it read, handing each of its `quantidade`
    // talões to the function in order (a long programme keeps what its cut needs, not its talões); gives
    // the message that stops the run, or empty.
    using Destino = std::function<void(const TalaoProposto&)>;
    std::function<QString(const Destino&)> refaz;
    qint64 quantidade = 0;

    // The number the next proposed talão takes.
    qint64 proximo(const TalaoRunParams& p) const { return p.talaoIni + total(); }
    qint64 total() const { return refaz ? quantidade : taloes.size(); }
    // Every talão in order, kept or made again.
    QString paraCada(const Destino& f) const
    {
        if (refaz) return refaz(f);
        for (const TalaoProposto& t : taloes) f(t);
        return {};
    }
};

// The cut rule of a generator.
class CorteTaloes {
public:
    virtual ~CorteTaloes() = default;
    // The typed values' rules; empty when they are fine.
    virtual QString validate(const TalaoRunParams& p) const = 0;
    virtual Exclusao exclusao() const = 0;
    virtual OrigemTrilhos origemTrilhos() const { return OrigemTrilhos::Ficha; }
    // Reads the range and proposes what the run writes, everything checked before anything is
    // deleted; gives the message that stops the run, or empty.
    virtual QString propoe(db::Database& db, const TalaoRunParams& p, PropostaTaloes& out) const = 0;
};

// The rails of the technical sheets of the products of a range, each list parsed once.
class TrilhosDasFichas {
public:
    TrilhosDasFichas(db::Database& db, const TalaoRunParams& p);
    // The rails of the product's sheet that the complement names; without a complement, of the
    // product's first sheet. Empty for a product without sheet; none (with `erro`) when the list
    // is not valid.
    std::optional<QList<int>> daFicha(int produto, const std::optional<QString>& complemento, QString* erro);

private:
    QHash<QString, QString> texto_;
    QHash<QString, QList<int>> lidos_;
};

// A generator: the pipeline around the cut rule its subclass hands over.
class GeradorTaloes {
public:
    virtual ~GeradorTaloes() = default;
    // The current branch record to edit for the counter (the shared one on screen); without it
    // the counter is written straight to FILIAL.
    void setFilialRecord(db::Table* filial) { filial_ = filial; }
    QString validate(const TalaoRunParams& p) const { return corte().validate(p); }
    RunResult run(const TalaoRunParams& p);

protected:
    explicit GeradorTaloes(db::Database& db) : db_(db) {}
    virtual const CorteTaloes& corte() const = 0;
    db::Database& db_;

private:
    db::Table* filial_ = nullptr;
};

} // namespace pcp::planning
