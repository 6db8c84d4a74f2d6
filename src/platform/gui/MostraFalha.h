#pragma once
// How a screen reports a failure it caught: one error box with the failure's own text. A silent
// abort (db::Abort) has already said why, so nothing is shown for it.
#include "platform/text/Falha.h"
#include <QString>

namespace pcp::gui {

void MostraFalha(const Falha& falha, const QString& titulo = {});

} // namespace pcp::gui
