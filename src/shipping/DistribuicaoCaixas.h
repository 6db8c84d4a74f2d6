#pragma once
// "Distribuição de Pedidos por Grade e Caixa": the pairs of every order item of a range of
// programmes packed into corrugated boxes size column by size column, stored in PDCPICX (one row
// per box) and printed. Reader (range -> rows), distribution (rows -> boxes), storage (boxes ->
// PDCPICX in one transaction) and the text writer.
#include "shipping/Caixas.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace pcp { class RelatorioTexto; }
namespace pcp::db { class Database; }

namespace pcp::shipping {

// One order-item row (one size of an item) of an order of the range.
struct LinhaPedidoCaixa {
    int programa = 0;         // the order's first programme in the range
    int pedido = 0;
    int cliente = 0;
    int sequencia = 0;        // the item
    QString tamanho;
    int pares = 0;            // whole pairs of the row, negative for a correction or a return
    int ordemServico = 0;     // the item's production order
    QString modelo;           // the product's reference
    QString nomeCliente;
    int programaDaLinha = 0;  // the row's own programme
    bool naFaixa = true;      // the row's programme is in the range
};

// What the production order of an item says for its box rows.
struct MateriaisItem {
    QString cabedal;          // upper materials' names joined by " / "
    int caixinha = 0;         // the shoe-box component; 0 when none
};

// The rows of every order with an item in [ini, fim] (the branch's order system "0"), all the
// order's item rows, ordered by the order's first programme, order number, customer and item row;
// the production-order materials by production order. Engine failures raise db::DbError.
struct LeituraDistribuicao {
    QList<LinhaPedidoCaixa> linhas;
    QHash<int, MateriaisItem> materiais;
};
LeituraDistribuicao LeDistribuicao(db::Database& db, int filial, int ini, int fim);

// One PDCPICX row.
struct CaixaPedido {
    int pedido = 0;
    int cliente = 0;
    int sequencia = 0;
    int seq2 = 0;             // the box within the item, from 1
    QString modelo;
    QString cabedal;
    int caixinha = 0;
    GradeCaixa tam;           // ColunasDistribuicao counts
    int quantTot = 0;
    QString corrugado;        // "n/N"
};

struct PedidoDistribuido {
    int programa = 0;
    int pedido = 0;
    int cliente = 0;
    QString nomeCliente;
    int pares = 0;            // the pairs of its boxes
    QList<CaixaPedido> caixas;
};

// One pass of the report: an order's items of one programme of the range (an order with items
// in two programmes is printed once under each; its boxes are numbered once over all passes).
struct PassagemDistribuida {
    int programa = 0;
    qsizetype pedido = 0;     // its order in Distribuicao::pedidos
    int pares = 0;            // the pairs of its boxes
    QList<CaixaPedido> caixas;
};

struct Distribuicao {
    QStringList tamanhos;     // the distinct sizes of the range's rows, in byte order; the first ten are the columns
    QList<PedidoDistribuido> pedidos;           // by order and customer; an order's boxes of every pass in key order
    QList<PassagemDistribuida> passagens;       // by programme, then order number and customer
    int pares = 0;
    // Set when the range cannot be distributed (nothing is to be written then).
    QString erro;
};

// The boxes of the rows' orders: each order on its own (its first item never joins the
// previous order's last), once per programme of the range it has rows of, with those rows only
// (a size of an item netting below zero in one programme takes its pairs off the same item and
// size in another); its items by `sequencia` in the order they first come. More than ten distinct sizes in the
// range's rows leave `erro` set and no order.
Distribuicao DistribuiPedidos(const LeituraDistribuicao& l);

// The distinct sizes of the range's rows (system "0"), in byte order. Engine failures raise
// db::DbError.
QStringList TamanhosDaFaixa(db::Database& db, int filial, int ini, int fim);
// The refusal of a range whose rows have more sizes than the distribution's columns; empty
// when they fit.
QString RecusaTamanhos(const QStringList& tamanhos);

// Replaces the PDCPICX rows of the distribution's orders by its boxes, in one transaction that
// holds the table, so a second run at the same time is refused (db::RecordLocked). An order whose
// stored rows are already exactly its boxes is left as it is.
void GravaDistribuicao(db::Database& db, int filial, const Distribuicao& d);

// Read, distribute and store; a distribution that cannot be made raises Falha with its text
// before anything is written.
Distribuicao ExecutaDistribuicao(db::Database& db, int filial, int ini, int fim);

// The report on the job: 182 columns with the customer's name (`largo`), else 132.
// `remessaIni`/`remessaFim` are the range as typed. Runs inside ExecutaRelatorio.
void EscreveDistribuicao(RelatorioTexto& rel, const Distribuicao& d, bool largo, const QString& remessaIni, const QString& remessaFim);

} // namespace pcp::shipping

// Moved in memory as they are: the row lists grow without copying every row.
Q_DECLARE_TYPEINFO(pcp::shipping::LinhaPedidoCaixa, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(pcp::shipping::CaixaPedido, Q_RELOCATABLE_TYPE);
