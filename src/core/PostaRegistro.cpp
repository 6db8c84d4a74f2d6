#include "core/PostaRegistro.h"
#include "platform/db/Errors.h"

namespace pcp {

std::optional<RecusaGravacao> PostaRegistro(db::Dataset& ds)
{
    try {
        ds.Post();
        return std::nullopt;
    } catch (const db::Abort&) {
        return RecusaGravacao{};   // the handler that stopped the post has said why
    } catch (const db::KeyViolation& e) {
        return RecusaGravacao{true, QStringLiteral("Registro ja existe - ") + e.message() + QLatin1Char('\r') + QStringLiteral("Tabela : ")
                                        + ds.TableName()};
    } catch (const db::DbError& e) {
        // the engine's text never comes alone: it is often English
        return RecusaGravacao{false, QStringLiteral("Erro ao gravar o registro - ") + e.message() + QLatin1Char('\r')
                                         + QStringLiteral("Tabela : ") + ds.TableName()};
    }
}

} // namespace pcp
