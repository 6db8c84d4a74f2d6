#include "platform/gui/Aplicacao.h"
#include "platform/gui/MostraFalha.h"

namespace pcp::gui {

Aplicacao::Aplicacao(int& argc, char** argv) : QApplication(argc, argv) {}

bool Aplicacao::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        MostraFalha(e);
    } catch (...) {
        MostraFalhaDesconhecida();
    }
    // the event counts as handled: nobody else should act on it half done
    return true;
}

} // namespace pcp::gui
