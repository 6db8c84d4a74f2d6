#pragma once
// "Rótulos para interior da caixa": for one programme a label per corrugated box that goes inside
// it: the customer's order reference, programme, customer, product, upper materials and the pairs
// of sizes 33 to 41 in that box. The pairs of each order item go into boxes by the box rule.
#include "shipping/RotuloCorrugado.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>

namespace pcp::db { class Database; }
namespace pcp::report { class Report; }

namespace pcp::shipping {

// One order-item row (one size of an item) of the programme.
struct LinhaInterior {
    int pedido = 0;
    int cliente = 0;
    int sequencia = 0;
    int produto = 0;
    int programa = 0;
    QString tamanho;
    int pares = 0;            // negative for a correction or a return
    QString ordCompCli;       // the order header's customer reference
    QString referencia;       // the product's
    QString nome1;            // the product's name
    QString nomeCliente;
    QString fantasia;
};

struct LeituraInterior {
    QList<LinhaInterior> linhas;   // by product, order, customer, item row
    QHash<int, QString> materiais;  // per product: the upper materials' names joined by " / "
};

// The branch's order-item rows of the programme with their order, product and customer, and the
// upper materials of their products' sheets. Engine failures raise db::DbError.
LeituraInterior LeRotulosInteriores(db::Database& db, int filial, int programa);

// The fixed size columns of the label.
inline constexpr int PrimeiroTamanhoInterior = 33;
inline constexpr int TamanhosInterior = 9;   // 33 to 41

struct RotuloInterior {
    int sequencia = 0;        // the label, from 1
    QString modelo;
    QString material;
    QVariant pedido;          // the customer's reference: a number when it is one, else its text
    QString remessa;
    int cliente = 0;
    QString nomeCliente;
    QString fantasia;
    int produto = 0;
    QString nome1;
    std::array<int, TamanhosInterior> pares{};   // sizes 33 to 41
    QList<TamanhoRotulo> semColuna;               // other sizes: in the total only
    int total = 0;                                // every pair of the box
};

// The customer's reference as the label shows it: 0 when empty, the number when it is a whole
// number, else the text as typed.
QVariant ReferenciaDoPedido(const QString& ordCompCli);

// One label per box: each item (order, customer, item line) packed on its own as the box
// distribution packs it (its rows netted per size; none for an item netting 0 or fewer), the
// items in the order their rows come. A size netting below zero in a box takes its pairs off the
// label's total, as off the box's.
QList<RotuloInterior> MontaRotulosInteriores(const LeituraInterior& l);

// The warning about pairs of sizes without a column; empty when there is none.
QString AvisoTamanhosForaDaGrade(const QList<RotuloInterior>& rotulos);

// The labels' report ("Rep1"): A4 portrait without margins, one band per label.
std::unique_ptr<report::Report> RelatorioRotulosInteriores(const QList<RotuloInterior>& rotulos);

} // namespace pcp::shipping
