#include "core/SheetHelpers.h"
#include "platform/text/Convert.h"
#include <QStringList>

namespace pcp {

bool AplicacaoE(const QString& descAplic, const QString& texto)
{
    return descAplic.toUpper() == texto;
}

std::optional<QList<int>> SeparaTrilhos(const QString& trilhos, QString* erro)
{
    QList<int> codes;
    if (trilhos.trimmed().isEmpty()) return codes;
    for (const QString& piece : trilhos.split(QLatin1Char('/'))) {
        const auto n = parseInteger(piece);
        if (!n || *n < INT_MIN || *n > INT_MAX) {
            if (erro) *erro = invalidIntegerText(piece);
            return std::nullopt;
        }
        codes << int(*n);
    }
    return codes;
}

} // namespace pcp
