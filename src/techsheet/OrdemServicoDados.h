#pragma once
// Reads and writes of the production-order editor: the branch's list of orders, the lists its
// choices offer, the check of a new line's number and the deletion of a whole order.
#include "platform/db/Database.h"
#include <QString>

namespace pcp::db { class Query; class Table; }

namespace pcp::techsheet {

// The list of the branch's production orders whose product has a record, with the product's
// Nome1: by production-order number where the installation searches by it, else by order and item.
void AbreListaOrdens(db::Query& lista, int filial, int instalacao);
// Installations whose editor lists and searches production orders by number.
bool ListaPorOrdemServico(int instalacao);

// The branch's products by name (the component choice) and the applications by description.
void AbreListaProdutos(db::Query& produtos, int filial);
void AbreListaAplicacoes(db::Query& aplicacoes);

// The branch customer's NOME ("" when unknown).
QString NomeCliente(db::Database& db, int filial, qint64 cliente);

// The number typed for a new line of production order (filial, numOrdServ).
struct NovaLinhaOrdem {
    enum Estado { Valida, Invalida, Existe } estado = Invalida;
    int ordComp = 0;
    QString mensagem;   // "Codigo do Componente invalido" (error) / "Componente ja existe" (information)
};
NovaLinhaOrdem ValidaNovaLinha(db::Database& db, int filial, qint64 numOrdServ, const QString& texto);

// Deletes the header row (filial, numOrdServ, item) and every line of (filial, numOrdServ), also
// the confirmed ones, in one transaction. False when that header row no longer exists (nothing
// is deleted then). Engine errors raise db::DbError, RecordLocked when another user edits one.
bool ExcluiOrdemServico(db::Database& db, int filial, qint64 numOrdServ, int item);

} // namespace pcp::techsheet
