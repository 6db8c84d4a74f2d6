#pragma once
// The box rules of the shipping labels and of the box distribution: how the pairs of an item go
// into corrugated boxes, and how the box rows of an order get their corrugated numbers. Plain
// functions on rows in memory; the readers and writers around them live beside.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <span>

namespace pcp::shipping {

inline constexpr int ParesPorCaixa = 12;
// An item of up to this many pairs goes whole into one box.
inline constexpr int ParesItemInteiro = 24;

// The whole pairs of a stored quantity, its sign kept (a row of 12 pairs stored as 11.9999999 is
// 12, a correction of -2 stored as -1.9999999 is -2).
int ParesComSinal(double quantidade);
// The same, none for a negative one.
int ParesInteiros(double quantidade);

// The pairs an order item counts wherever its pairs are added: its rows' signed pairs netted;
// an item netting 0 or fewer (a correction or return of all it had, or more) counts none and gets
// no box, label nor line.
inline qint64 ParesQueContam(qint64 liquido) { return liquido > 0 ? liquido : 0; }

// An order item's pairs size by size: every row's signed pairs add to its size, so a correction
// row takes off the pairs of the size it corrects. The sizes in the order they first come.
class ParesPorTamanho {
public:
    struct Tamanho {
        QString tamanho;
        qint64 pares = 0;
    };
    void soma(const QString& tamanho, qint64 pares);
    const QList<Tamanho>& tamanhos() const { return tamanhos_; }
    // The net of a size, 0 when the item has no row of it.
    qint64 doTamanho(const QString& tamanho) const;
    bool temTamanho(const QString& tamanho) const;
    qint64 liquido() const { return liquido_; }
    qint64 contados() const { return ParesQueContam(liquido_); }

private:
    QList<Tamanho> tamanhos_;
    qint64 liquido_ = 0;
};

// The boxes of an item of `pares` pairs, as the corrugated and interior labels pack it: the whole
// item when it has up to 24; above, boxes of 12 and the remainder as a last box when it is 6 or
// more, or added to the last full box when it is 1 to 5. No box for 0 pairs.
QList<int> CaixasDoItem(int pares);

// Pairs that a box takes from one of the item's lines.
struct Parte {
    qsizetype linha = 0;      // index among the item's lines
    int pares = 0;
    bool operator==(const Parte&) const = default;
};

// The item's lines (their pairs, in order) in boxes as CaixasDoItem counts them: each box takes
// the next pairs in line order, so a line may be split between two boxes.
QList<QList<Parte>> EmpacotaItem(const QList<int>& paresDasLinhas);

// The size columns of the box distribution, at most ten.
inline constexpr int ColunasDistribuicao = 10;

// The pairs of a box (or of a whole item) per size column.
using GradeCaixa = QVector<int>;   // ColunasDistribuicao entries

// The boxes of an item whose pairs are given per size column, by the distribution's own walk:
// none when the item nets 0 pairs or fewer; up to 24 pairs one box; above, each box of 12 walks
// the columns from the first, taking what each holds until it is full, so a box may mix sizes and
// a size may be split; a remainder of 1 to 5 pairs met while walking joins the box just filled,
// one left when the tenth column filled a box makes one more box. A column may be negative (a
// correction of more pairs than its size holds): it holds no pairs to take, and what the walk
// leaves joins the last box. Each column's boxes add up to it: the walk always ends.
QList<GradeCaixa> DistribuiItem(const GradeCaixa& item);
// The same walk, its boxes appended to `caixas` (a list kept from item to item takes them in the
// room it already has). An item of more than ten columns walks them all.
void DistribuiItem(std::span<const int> item, QList<GradeCaixa>& caixas);

// The boxes of an order item of one programme as the distribution makes them: its pairs netted
// per size, the sizes placed in `colunas` (the programme's sizes in byte order), and the
// distribution's walk; each box's pairs per size, in the order of `colunas`.
QList<GradeCaixa> CaixasDoItem(const ParesPorTamanho& item, const QStringList& colunas);

// The corrugated numbers of an order's box rows from their pairs, in key order: a row of more
// than 2 pairs is a corrugated box of its own; rows of 1 or 2 pairs travel together, 24 pairs at
// most a box, starting in the box of the order's last larger row. Each text is "n/N", N the
// order's box count.
QStringList NumerosCorrugados(const QList<int>& paresDasLinhas);
// The same as numbers: row i's box in `numero[i]` (as many as the rows); returns N.
int NumeraCorrugados(std::span<const int> paresDasLinhas, std::span<int> numero);
// A row's text "n/N".
QString TextoCorrugado(int numero, int total);

} // namespace pcp::shipping
