#include "planning/LimitesGeracao.h"
#include "platform/text/Format.h"
#include <cmath>

namespace pcp::planning {

namespace {

QString numero(double v)
{
    if (std::isfinite(v) && std::fabs(v) < 1e15) return FormatNumber(v, 0);
    return QString::number(v, 'g', 6);
}

} // namespace

QString QuantidadeForaDoLimite(qint64 quantidade, int produto, int pedido)
{
    if (quantidade >= -MaxParesItem && quantidade <= MaxParesItem) return {};
    return QStringLiteral("O produto %1 do pedido %2 tem %3 pares: a geração aceita no máximo %4 pares por item.")
        .arg(produto).arg(pedido).arg(numero(double(quantidade)), numero(double(MaxParesItem)));
}

QString TaloesForaDoLimite(qint64 quantidade, qint64 primeiro, int produto, int programa)
{
    if (quantidade <= 0 || primeiro + quantidade - 1 <= MaxNumeroTalao) return {};
    return QStringLiteral("O produto %1 do programa %2 daria %3 talões a partir do talão %4: "
                          "o número do talão não passa de %5.")
        .arg(produto).arg(programa).arg(numero(double(quantidade)), numero(double(primeiro)), numero(double(MaxNumeroTalao)));
}

QString PrevisoesForaDoLimite(qint64 total, int produto, int pedido)
{
    if (total <= MaxPrevisoesGeracao) return {};
    return QStringLiteral("O produto %1 do pedido %2 levaria a geração a %3 previsões: a geração aceita no máximo %4.")
        .arg(produto).arg(pedido).arg(numero(double(total)), numero(double(MaxPrevisoesGeracao)));
}

} // namespace pcp::planning
