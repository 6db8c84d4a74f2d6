#include "shipping/Selecoes.h"

namespace pcp::shipping {

SelecaoLista SelecaoHistoricos()
{
    return {QStringLiteral("SELECT Est_Hist AS Codigo, DESCR_HIST AS Descricao FROM HISTEST"), QString()};
}

SelecaoLista SelecaoClientes(int filial)
{
    // a whole number, so the condition can stand in the dialog's own text
    return {QStringLiteral("SELECT * FROM CLIFOR"), QStringLiteral("WHERE Filial = ") + QString::number(filial)};
}

} // namespace pcp::shipping
