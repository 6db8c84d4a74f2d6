#pragma once
// The cutting ticket of installation 187: one ticket per order item, straight from the order
// items, with the product's photo and its raw materials with the cutting data and what the
// ordered pairs consume.
#include "talao/TalaoItens.h"
#include "talao/TalaoQuadro.h"
#include <memory>

namespace pcp::report { class Report; }

namespace pcp::talao {

struct TicketYvosk {
    ItemCorte item;
    QString nomeProduto, nomeCliente, foto;
    QList<LinhaCorte> linhas;  // the sheet's lines for the ordered pairs
};

QList<TicketYvosk> MontaTalaoYvosk(const LeituraItens& l);
std::unique_ptr<report::Report> RelatorioTalaoYvosk(const QList<TicketYvosk>& t, const QString& dirFotos);

} // namespace pcp::talao
