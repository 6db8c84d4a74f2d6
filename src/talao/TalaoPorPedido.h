#pragma once
// Tickets per product and customer order, straight from the order items of a programme: the
// material slots of the product's sheet and the pairs of sizes 33 to 40, four a Letter page.
#include "talao/TalaoQuadro.h"
#include <memory>
#include <optional>

namespace pcp::report { class Report; }

namespace pcp::talao {

struct ItemPedidoTalao {
    int produto = 0;
    int cliente = 0;
    int programa = 0;
    QString tamanho;
    double pares = 0;
    QString ordCompCli;        // the customer's own order number, as typed in the order
    int pedido = 0;            // the order's own number
    int numItem = 0;           // the item row
};

struct LeituraPorPedido {
    QList<ItemPedidoTalao> itens;        // by product
    QHash<int, ProdutoTalao> produtos;
    QHash<int, QString> clientes;
};

// The order items of the branch's programme with their header's customer order number.
LeituraPorPedido LeItensPorPedido(db::Database& db, int filial, int programa);

struct LinhaTalaoPorPedido {
    int numPdcp = 0;           // the customer's order number
    QString modelo, cor, remessa, cabedal;
    int produto = 0, cliente = 0;
    SlotsMateriais materiais;
    QVector<double> q = QVector<double>(8, 0);   // sizes 33 … 40
    double total() const;
};

// The customer's order number as a whole number, 0 when empty; none when it is not a whole number.
std::optional<int> NumeroPedidoCliente(const QString& ordCompCli);

struct TalaoPorPedido {
    QList<LinhaTalaoPorPedido> linhas;
    // an order whose customer order number is not a whole number, or an item of the range whose
    // size is not one (a letter size has no column): nothing prints
    QString erro;
};

// One row per customer order, model, colour, product, upper materials and customer, in that
// order; the orders between `ini` and `fim` (both included). An order of the programme whose
// customer order number is not a whole number cannot be placed in the range: the run is refused.
TalaoPorPedido MontaTalaoPorPedido(const LeituraPorPedido& l, int ini, int fim);
std::unique_ptr<report::Report> RelatorioTalaoPorPedido(const QList<LinhaTalaoPorPedido>& linhas);

} // namespace pcp::talao
