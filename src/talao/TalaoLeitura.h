#pragma once
// What the talão prints read: the talão rows of a programme and talão range, the distinct sizes
// of the range, and per product its reference, names, technical-sheet lines and rail list, with
// the rails, order headers, order items, production orders and customers they name. Everything
// is read once into memory (a product or order read once however many talões name it); the row
// builders of the prints work on it alone.
#include "platform/text/Currency.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace pcp::db { class Database; }

namespace pcp::talao {

// One LOTE2PCP row: one size of one talão.
struct LinhaLote {
    int programa = 0;
    int talao = 0;
    int produto = 0;
    QString tamanho;
    qint64 pares = 0;
    int cliente = 0;
    int pedido = 0;
    int sequencia = 0;
    int numItem = 0;
};

// A technical-sheet line with what the prints show of its component and application.
struct LinhaFicha {
    QString complemento;
    int ordComp = 0;
    int componente = 0;
    int setor = 0;
    Currency quantidade;       // per pair
    QString descAplic;         // empty when the application is missing
    QString nome1, nome2, unidade;   // of the component; empty when it is missing
};

struct ProdutoTalao {
    QString referencia, nome1;
    QList<LinhaFicha> linhas;  // every complement, in the sheet table's key order
    // The first sheet header of the product (any complement) and the one without complement.
    std::optional<QString> trilhos;      // Trilhos of the first header
    std::optional<QString> observ1;      // OBSERV1 of the header without complement
    std::optional<QString> trilhosSemComplemento;
};

struct Trilho {
    int codigo = 0;
    QString descricao;
    bool externo = false;
};

struct PedidoTalao {
    QString obser1;
    QDate entrega;             // Dt_IniEnt
};

// The production-order lines of an order item, by sector descending then line order.
struct ComponenteOS {
    int componente = 0;
    int setor = 0;
    Currency quantidade;
    QString descAplic, nome1, nome2, unidade;
};

struct LeituraTalao {
    QList<LinhaLote> linhas;            // key order: talão, then size
    QStringList tamanhos;               // distinct sizes of the range, in byte order
    QHash<int, ProdutoTalao> produtos;
    QMap<int, Trilho> trilhos;          // the branch's rails by code
    QHash<QString, PedidoTalao> pedidos;          // by chavePedido()
    QHash<QString, QList<ComponenteOS>> ordens;   // by chaveItem(): the item's production order
    QHash<int, QString> clientes;       // customer names
};

// The product of a reading; an empty one when the reading lacks it.
const ProdutoTalao& produtoDe(const LeituraTalao& l, int produto);

QString chavePedido(int pedido, int cliente);
QString chaveItem(int pedido, int cliente, int numItem);

// What a print needs beside the talão rows.
struct OQueLer {
    bool ficha = true;         // sheet lines with components and applications
    bool cabecalhos = false;   // sheet headers (rails, observation)
    bool trilhos = false;      // the branch's rails
    bool pedidos = false;      // order headers
    // The talões' order number is the customer's purchase-order number where the order has one
    // (the bag generators write it so): the header is the customer's order of that purchase
    // order, else the order of that own number without one.
    bool pedidoDoCliente = false;
    bool ordens = false;       // order items and their production orders
    bool clientes = false;
};

// A product's reference and names, and its sheet lines and headers when `ler` asks for them.
ProdutoTalao LeProduto(db::Database& db, int filial, int produto, const OQueLer& ler);
// A customer's name; empty when there is none.
QString LeNomeCliente(db::Database& db, int filial, int cliente);

// The rows of LOTE2PCP of the branch, programme and talão range (both included) in key order,
// the distinct sizes and what `ler` asks for. Values are bound; nothing is written.
LeituraTalao LeTaloes(db::Database& db, int filial, int programa, int talaoIni, int talaoFim, const OQueLer& ler);

// The sizes in byte order ("10" before "9", "33" before "335").
void OrdenaTamanhos(QStringList& tamanhos);

} // namespace pcp::talao
