#pragma once
// The talão per order with copies of installations 198 and 307: the items of one customer order
// cut into talões of at most a number of pairs, each printed in a number of vias ("Via: PEDRAS",
// "Via: PRODUÇÃO") with the sheet's components for its pairs; the order is marked
// `ImprimiuTalao` once printed.
#include "talao/TalaoItens.h"
#include <QDate>
#include <memory>
#include <optional>

namespace pcp::db { class Database; }
namespace pcp::report { class Report; }

namespace pcp::talao {

// An order of the list "Pedidos Desde".
struct PedidoVesk {
    int pedido = 0, cliente = 0;
    QDate emissao;
    QString nomeCliente, vendedor;
    bool imprimiuTalao = false;
};
// The branch's orders of system "0" issued on or after `desde`, the latest first.
QList<PedidoVesk> LePedidosDesde(db::Database& db, int filial, const QDate& desde);

// The pairs of each talão of an item: whole pairs cut at `maximo` (the last takes the rest); an
// item of up to `maximo` pairs is one talão of its whole quantity.
QList<double> CortaTaloes(double quantidade, int maximo);

struct CopiaVesk {
    ItemCorte item;
    int talao = 0, via = 0;
    double pares = 0;
    QString referencia, nomeProduto, deposito, cliente, ordCompCli, obserFicha;
    QList<LinhaCorte> linhas;
    QString tituloVia() const;   // "Via: PEDRAS" for the first, "Via: PRODUÇÃO" for the others
    QString referenciaCurta() const;   // without a leading "VESK"
    QString foto() const;        // the reference up to its first "."
};

struct TalaoVesk {
    QList<CopiaVesk> copias;     // per item, per talão, per via
    QList<std::pair<int, int>> pedidos;   // the orders (number, customer) with copies: the ones to mark
};

// The reading is the chosen order's items of the item range (LeItens with its customer). Items
// whose product is of group "90" get no copy; components of that group are left out.
TalaoVesk MontaTalaoVesk(const LeituraItens& l, int vias, int maximo);

struct ImpressaoVesk {
    QString sufixoPedido;        // "/B", "/F" or nothing after the order number
    QDate hoje;
    QString dirFotos;
};
// "/B" or "/F" on installation 198 (by the branch's name), nothing on 307.
QString SufixoPedidoVesk(int instalacao, const QString& nomeFilial);
std::unique_ptr<report::Report> RelatorioTalaoVesk(const TalaoVesk& t, const ImpressaoVesk& i);

// Marks the orders (number, customer) `ImprimiuTalao`, in one transaction; read by their
// programme, only those still in it. RecordLocked when another user holds one; DatabaseBusy when
// another session's write kept them beyond the wait (nothing is marked then).
void MarcaPedidosImprimiuTalao(db::Database& db, int filial, const QList<std::pair<int, int>>& pedidos,
                               std::optional<int> programa = std::nullopt);

} // namespace pcp::talao
