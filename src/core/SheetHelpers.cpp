/*
 * Turns the text of a technical sheet into values callers can branch on: an application
 * description into a material slot, a rail list into integers.
 */
#include "core/SheetHelpers.h"
#include "platform/text/Convert.h"
#include <QStringList>

namespace pcp {

bool AplicacaoE(const QString& descAplic, const QString& texto)
{
    return descAplic.toUpper() == texto;
}

SlotMaterial SlotDaAplicacao(const QString& descAplic)
{
    // Only the line's description is upper-cased before comparing, so a text added here must
    // already be in upper case.
    static const QList<std::pair<QString, SlotMaterial>> porTexto{
        {aplicacao::Cabedal, SlotMaterial::Cabedal},     {aplicacao::Sola, SlotMaterial::Sola},
        {aplicacao::Salto, SlotMaterial::Salto},         {aplicacao::Cepa, SlotMaterial::Salto},
        {aplicacao::Palmilha, SlotMaterial::Palmilha},   {aplicacao::Forro, SlotMaterial::Forro},
        {aplicacao::Fivela, SlotMaterial::Fivela},       {aplicacao::Enfeite, SlotMaterial::Enfeite},
        {aplicacao::Etiqueta, SlotMaterial::Etiqueta},   {aplicacao::CapaDeSalto, SlotMaterial::Capa},
        {aplicacao::CapaDeSalto1, SlotMaterial::Capa},   {aplicacao::DebrumBiqueira, SlotMaterial::Debrum},
        {aplicacao::Avesso, SlotMaterial::Avesso}};
    const QString d = descAplic.toUpper();
    for (const auto& [texto, slot] : porTexto)
        if (d == texto) return slot;
    return SlotMaterial::Nenhum;
}

std::optional<QList<int>> SeparaTrilhos(const QString& trilhos, QString* erro)
{
    QList<int> codes;
    // Only a wholly blank list succeeds without codes; a blank between slashes is parsed as a
    // piece of its own.
    if (trilhos.trimmed().isEmpty()) return codes;
    for (const QString& piece : trilhos.split(QLatin1Char('/'))) {
        const auto n = parseInteger(piece);
        // Checked before the narrowing cast, so 3000000000 is refused instead of changing value.
        // Codes gathered before a bad piece are dropped.
        if (!n || *n < INT_MIN || *n > INT_MAX) {
            if (erro) *erro = invalidIntegerText(piece);
            return std::nullopt;
        }
        codes << int(*n);
    }
    return codes;
}

} // namespace pcp
