#pragma once
// The storage steps of the stock balance and average cost: read what the routines of CustoMedio.h
// need with bound values, run them, and write their figures in one transaction.
#include "products/CustoMedio.h"
#include <functional>

#include "platform/db/Errors.h"

namespace pcp::db { class Database; }

namespace pcp::products {

// A record the run would write is held by another user: the table it belongs to.
class SaldoBloqueado : public db::RecordLocked {
public:
    explicit SaldoBloqueado(const QString& tabela) : tabela_(tabela) {}
    const QString& tabela() const { return tabela_; }

private:
    QString tabela_;
};

// Brings the balance of one product, size and deposit of a month ("YYYYMM") up to date in the
// branch `filial`: the month's SLDPR row is made when missing (Fisico, Financeiro and Dolar 0),
// and takes the previous month's Fisico and Fisico2 plus the month's entries less its exits;
// with `atualizaQtdFis` the product's QTD_FIS takes the month's Fisico. One transaction. A row
// another user holds raises db::RecordLocked, other engine failures db::DbError; nothing is
// written then (SaldoBloqueado names the table). The product register calls it with today's month, an empty size and deposit 1.
ResultadoSaldo AtualizaSaldoProduto(db::Database& db, int filial, const QString& anoMes, int codReduz, const QString& tamanho,
                                    int codDeposi, bool atualizaQtdFis, int fatModNf,
                                    const std::function<void(const QString&)>& andamento = {});

// Recalculates the average cost of a month ("MMYYYY", as typed in a month box) for the products
// codInicial to codFinal of the branch: the items' Vlr_Custo and Vlr_Medio, the balance rows'
// Fisico, Fisico2 and Medio, and each product's CustoMedio, in one transaction (only what
// changed is written). Rows of the month that SLDPR lacks are not made. The stock cards call it
// with one product as both bounds before showing a month. Fails as AtualizaSaldoProduto does.
ResultadoCusto RecalculaCustoMedio(db::Database& db, int filial, const QString& mesAno, int codInicial, int codFinal,
                                   int fatModNf);

} // namespace pcp::products
