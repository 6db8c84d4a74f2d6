#include "app/Startup.h"
#include "app/DemoCompleta.h"
#include "app/MenuEmpresa.h"
#include "app/MenuFilial.h"
#include "app/MenuPcp.h"
#include "app/ScreenRegistry.h"
#include "app/SingleInstance.h"
#include "app/Splash.h"
#include "data/Alias.h"
#include "data/DMClifor.h"
#include "data/DMFilial.h"
#include "data/DMMovEst.h"
#include "data/DMMovPed.h"
#include "data/Demo.h"
#include "platform/db/Errors.h"
#include "platform/gui/Aplicacao.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QtResponder.h"
#include "platform/gui/Screens.h"
#include "platform/sys/Paths.h"
#include <QApplication>
#include <QFileInfo>
#include <cstdio>

namespace pcp::app {

using pcp::data::Alias;

Shell::Shell(const QStringList& args) : args_(args) {}

Shell::~Shell()
{
    TfoMenuEmpresa::ending() = true;
    // Windows first (they read the data modules), newest first.
    for (int i = created_.size() - 1; i >= 0; --i)
        if (created_[i].second && created_[i].second->isWidgetType()) delete created_[i].second.data();
    pcp::gui::Screens::destroyAll();
    modules_.reset();
    Alias::Quarvo().close();
    TfoMenuEmpresa::ending() = false;
}

void Shell::create()
{
    registerScreens();
    modules_ = std::make_unique<QObject>();
    Alias& alias = Alias::Quarvo();
    QList<StartupEntry> steps{
        {1, QStringLiteral("foMenuEmpresa"), [this] { return foMenuEmpresa = new TfoMenuEmpresa(args_); }},
        {2, QStringLiteral("DMFilial"), [&, this] { return pcp::data::DMFilial = new pcp::data::TDMFilial(alias, modules_.get()); }},
        {3, QStringLiteral("DMClifor"), [&, this] { return pcp::data::DMClifor = new pcp::data::TDMClifor(alias, modules_.get()); }},
        {11, QStringLiteral("DMMovEst"), [&, this] { return pcp::data::DMMovEst = new pcp::data::TDMMovEst(alias, modules_.get()); }},
        {12, QStringLiteral("DMMovPed"), [&, this] { return pcp::data::DMMovPed = new pcp::data::TDMMovPed(alias, modules_.get()); }},
        {14, QStringLiteral("MenuPcp"), [] { return MenuPcp = new TMenuPcp; }},
        {16, QStringLiteral("MenuFilial"), [] { return MenuFilial = new TMenuFilial; }},
        // 7 foIncFichaTecnica and 17 foCadConsumoGrade work on the open company's database, which
        // start-up has not got yet: the sheet editor makes them when it needs them.
        // 13 DMAS is not built (nothing here reads it); 19 QRRotuloCaixaCorrugada and 20
        // foListaPreco11 come from the screens' registrations.
    };
    steps << StartupRegistry::entries();
    std::stable_sort(steps.begin(), steps.end(),
                     [](const StartupEntry& a, const StartupEntry& b) { return a.position < b.position; });
    // a step that gives nothing makes its object on demand later (see its registration)
    for (const StartupEntry& s : steps)
        if (QObject* o = s.create()) created_.append({s.variable, QPointer<QObject>(o)});
}

QStringList Shell::created() const
{
    QStringList l;
    for (const auto& c : created_) l << c.first;
    return l;
}

QObject* Shell::object(const QString& variable) const
{
    for (const auto& c : created_)
        if (c.first == variable) return c.second.data();
    return nullptr;
}

void ensureDemoInstallation()
{
    if (qEnvironmentVariable("PCP_NO_DEMO") == u"1") return;
    const QString install = pcp::InstallDir();
    try {
        const QString onde = criaDemoSePreciso(install, pcp::ProgramDir());
        if (onde.isEmpty()) return;
        std::fprintf(stderr, "pcp: instalação de demonstração criada em %s (dados %s)\n", qPrintable(install), qPrintable(onde));
    } catch (const pcp::db::DbError& e) {
        pcp::gui::Messages::error(QStringLiteral("Não foi possível criar a instalação de demonstração: ") + e.message());
    }
}

int run(int argc, char** argv, const StartedHook& started)
{
    // the bank-bill screen's browser shares its drawing contexts with the windows
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // a failure no screen caught is shown and the program goes on
    pcp::gui::Aplicacao app(argc, argv);
    // The company choice ends the program; hidden windows in between do not.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance single;
    if (!single.claim()) return 0;   // the running program came to the front

    pcp::gui::installQtResponder();
    pcp::gui::Messages::setDefaultCaption(QStringLiteral("PCP"));
    int rc = 0;
    {
        auto splash = std::make_unique<TFormSplash>();
        splash->show();
        splash->repaint();
        QApplication::processEvents();

        QApplication::setApplicationName(QStringLiteral("PCP"));
        QApplication::setApplicationDisplayName(QStringLiteral("PCP"));
        ensureDemoInstallation();

        QStringList args = QApplication::arguments();
        args.removeFirst();
        Shell shell(args);
        shell.create();
        splash->hide();
        splash.reset();

        QObject::connect(&single, &SingleInstance::activationRequested, &app, [] { bringToFront(); });
        QObject::connect(foMenuEmpresa, &pcp::gui::Form::closed, &app, [] { QCoreApplication::exit(0); });
        if (started) started(shell);
        foMenuEmpresa->show();
        rc = QApplication::exec();
    }
    return rc;
}

} // namespace pcp::app
