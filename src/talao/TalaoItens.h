#pragma once
// What the prints that cut their tickets straight from the order items read (installations 187,
// 198 and 307): the items of an order-number and item range, with their products' sheets, their
// customers and warehouses, and the component lines a ticket lists with their cutting data.
#include "talao/TalaoLeitura.h"
#include <QDate>

namespace pcp::talao {

struct ItemCorte {
    QString sistema;
    int pedido = 0, cliente = 0, numItem = 0, produto = 0, deposito = 0;
    double quantidade = 0;     // pairs as ordered
    QDate entIni;
    QString observacao;
};

struct LeituraItens {
    QList<ItemCorte> itens;                // key order
    QHash<int, ProdutoTalao> produtos;     // with sheet lines and headers
    QHash<int, QString> clientes;
    QHash<int, QString> depositos;         // DESC_DEPOS
    QHash<QString, QString> ordCompCli;    // of the orders, by chavePedido()
};

// The branch's order items whose number and item lie in the ranges (both ends included), of
// every system or, when `cliente` is given, of that customer's order of system "0".
struct FaixaItens {
    int pedidoIni = 0, pedidoFim = 0, itemIni = 0, itemFim = 0;
    std::optional<int> cliente;
};
LeituraItens LeItens(db::Database& db, int filial, const FaixaItens& f);

// A component line of a ticket: the sheet line with its component and the pairs it is cut for.
struct LinhaCorte {
    int seqComp = 0;
    QString descricao, referencia, unidConsumo, unidEstoque, observacao;
    int numCortes = 0;
    double unidPorCorte = 0, consumoUnit = 0, qtdPed = 0;
    double consumoTotal() const { return consumoUnit * qtdPed; }
};
// The product's sheet lines in line order, each for `pares`; components of group "90" (the
// operations) are left out when `semOperacoes`.
QList<LinhaCorte> LinhasDeCorte(const ProdutoTalao& p, double pares, bool semOperacoes);

} // namespace pcp::talao
