#pragma once
// "Pedidos por remessa": the orders of a range of programmes item by item, with their upper
// materials, their pairs and the pairs of up to ten sizes, a total per order and a grand total.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace pcp { class RelatorioTexto; }
namespace pcp::db { class Database; }

namespace pcp::shipping {

// One item line of an order: consecutive rows of one `Sequencia`.
struct ItemRemessa {
    QString referencia;
    QString materiais;            // the "CABEDAL" components, each followed by " / ", cut to 45
    qint64 pares = 0;             // every row, rounded to whole pairs halves to even
    QVector<qint64> porTamanho;   // one per size column
};

// An order in one programme: only the rows of that programme.
struct PedidoRemessa {
    int programa = 0;
    int pedido = 0;
    QList<ItemRemessa> itens;
};

struct PedidosPorRemessa {
    QStringList tamanhos;         // the size columns: the first ten sizes of the range in text order
    QList<PedidoRemessa> pedidos; // by programme, then order
};

inline constexpr int kColunasTamanho = 10;

// The branch's own orders ("0") whose programme is in [ini, fim]. Engine failures raise db::DbError.
PedidosPorRemessa LePedidosPorRemessa(db::Database& db, int filial, int ini, int fim);

// The report on the job, 132 columns; nothing when there is no order. Runs inside ExecutaRelatorio.
void EscrevePedidosPorRemessa(RelatorioTexto& rel, const PedidosPorRemessa& r, const QString& titulo);

} // namespace pcp::shipping
