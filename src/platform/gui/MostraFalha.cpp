#include "platform/gui/MostraFalha.h"
#include "platform/db/Errors.h"
#include "platform/gui/MessageService.h"

namespace pcp::gui {

void MostraFalha(const Falha& falha, const QString& titulo)
{
    if (dynamic_cast<const db::Abort*>(&falha)) return;
    Messages::error(falha.message(), titulo);
}

} // namespace pcp::gui
