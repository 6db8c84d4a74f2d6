/*
 * Picks the message box for a caught failure by its dynamic type, so a Falha caught as a plain
 * std::exception still gets the abort and lock handling.
 */
#include "platform/gui/MostraFalha.h"
#include "platform/db/Errors.h"
#include "platform/gui/MessageService.h"

namespace pcp::gui {

void MostraFalha(const Falha& falha, const QString& titulo)
{
    if (dynamic_cast<const db::Abort*>(&falha)) return;
    // the lock message every screen shows, as the record helpers show it
    if (dynamic_cast<const db::RecordLocked*>(&falha)) {
        // The lock warning has its own caption; `titulo` is not used for it.
        Messages::warning(QStringLiteral("Existe outro usuário alterando este registro"), QStringLiteral("Registro bloqueado"));
        return;
    }
    Messages::error(falha.message(), titulo);
}

void MostraFalha(const std::exception& e, const QString& titulo)
{
    if (const auto* falha = dynamic_cast<const Falha*>(&e)) return MostraFalha(*falha, titulo);
    Messages::error(QString::fromUtf8(e.what()), titulo);
}

void MostraFalhaDesconhecida(const QString& titulo)
{
    Messages::error(QStringLiteral("Erro inesperado."), titulo);
}

bool Protegido(const std::function<void()>& passo)
{
    // Stops a Falha only: any other exception passes on to the caller.
    try {
        passo();
        return true;
    } catch (const Falha& e) {
        MostraFalha(e);
        return false;
    }
}

} // namespace pcp::gui
