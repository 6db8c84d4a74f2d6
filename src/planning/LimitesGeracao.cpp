#include "planning/LimitesGeracao.h"
#include "platform/db/FieldRange.h"
#include "platform/text/Format.h"

namespace pcp::planning {

QString QuantidadeForaDoLimite(double quantidade, qint64 pares, int produto, int pedido)
{
    if (db::fitsKind(db::FieldKind::Float, quantidade) && pares >= -MaxParesItem && pares <= MaxParesItem) return {};
    return QStringLiteral("O produto %1 do pedido %2 tem %3 pares: a geração aceita no máximo %4 pares por item.")
        .arg(produto).arg(pedido).arg(GroupedText(quantidade), GroupedText(MaxParesItem));
}

QString TaloesForaDoLimite(qint64 quantidade, qint64 primeiro, int produto, int programa)
{
    if (quantidade <= 0 || primeiro + quantidade - 1 <= MaxNumeroTalao) return {};
    return QStringLiteral("O produto %1 do programa %2 daria %3 talões a partir do talão %4: "
                          "o número do talão não passa de %5.")
        .arg(produto).arg(programa).arg(GroupedText(quantidade), GroupedText(primeiro), GroupedText(MaxNumeroTalao));
}

QString TaloesDoItemForaDoLimite(qint64 quantidade, int sequencia, int pedido, const QString& tamanho)
{
    if (quantidade <= MaxTaloesPorItem) return {};
    return QStringLiteral("O item %1 do pedido %2, tamanho %3, daria %4 talões: um item é cortado em no máximo %5 talões. "
                          "Aumente a quantidade p/ talão do tamanho.")
        .arg(sequencia).arg(pedido).arg(tamanho, GroupedText(quantidade), GroupedText(MaxTaloesPorItem));
}

QString PrevisoesForaDoLimite(qint64 total, int produto, int pedido)
{
    if (total <= MaxPrevisoesGeracao) return {};
    return QStringLiteral("O produto %1 do pedido %2 levaria a geração a %3 previsões: a geração aceita no máximo %4.")
        .arg(produto).arg(pedido).arg(GroupedText(total), GroupedText(MaxPrevisoesGeracao));
}

} // namespace pcp::planning
