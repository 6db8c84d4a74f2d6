// The screens of the subsystems that the shell opens by class name. Each subsystem adds one line
// per screen here when its screen is built, e.g.
//     ScreenRegistry::add<TfoCadTrilhos>(QStringLiteral("TfoCadTrilhos"));
// and its start-up screens with their place in the fixed order, e.g.
//     StartupRegistry::add(8, QStringLiteral("foTipoImpr"), [] { return pcp::gui::Screens::instance<TfoTipoImpr>(); });
#include "app/ScreenRegistry.h"

namespace pcp::app {

void registerScreens()
{
    static bool done = false;
    if (done) return;
    done = true;
}

} // namespace pcp::app
