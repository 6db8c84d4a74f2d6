#pragma once
// How a screen reports a failure it caught: one error box with the failure's own text. A silent
// abort (db::Abort) has already said why, so nothing is shown for it; a record held by another
// user is the program's lock warning ("Registro bloqueado").
#include "platform/text/Falha.h"
#include <QString>
#include <exception>
#include <functional>

namespace pcp::gui {

void MostraFalha(const Falha& falha, const QString& titulo = {});
// Any other exception: a Falha as above, else the exception's own text.
void MostraFalha(const std::exception& e, const QString& titulo = {});
// A throw of something that is not an exception at all.
void MostraFalhaDesconhecida(const QString& titulo = {});

// Runs a step of a screen's run; a failure it raises is shown and the step gives false.
bool Protegido(const std::function<void()>& passo);

} // namespace pcp::gui
