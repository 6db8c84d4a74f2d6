#pragma once
// The lists the shipping screens offer in the multiple-selection dialog: its select and condition.
#include <QString>

namespace pcp::shipping {

struct SelecaoLista {
    QString select;
    QString where;
};

// The stock history codes, as code and description.
SelecaoLista SelecaoHistoricos();

// The customers and suppliers of the branch.
SelecaoLista SelecaoClientes(int filial);

} // namespace pcp::shipping
