// Every item of the menu bar chosen against the screens of the catalogue, on the demo
// installation, for the installation codes that choose among screens: each item opens the screen
// its code names (or nothing where it names none), and every window it opened is closed again.
#include "ShellFixture.h"
#include "app/MenuEmpresa.h"
#include "app/MenuFilial.h"
#include "app/MenuPcp.h"
#include "app/ScreenRegistry.h"
#include "app/Startup.h"
#include "data/Demo.h"
#include "platform/gui/Aplicacao.h"
#include "platform/gui/MessageService.h"
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QtTest>

using namespace pcp::app;
using namespace shelltest;
using Qt::StringLiterals::operator""_s;

namespace {

// The class of a window without its namespaces.
QString classe(const QWidget* w)
{
    // A class name such as pcp::app::TfoX comes back as TfoX, the form in which screenFor names
    // screens.
    return QString::fromLatin1(w->metaObject()->className()).section(u"::"_s, -1);
}

// The three windows of the shell itself do not count. The rest are held by QPointer because
// closing one may delete another of the list.
QList<QPointer<QWidget>> janelasAbertas()
{
    QList<QPointer<QWidget>> l;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != MenuPcp && w != MenuFilial && w != foMenuEmpresa) l << w;
    return l;
}

} // namespace

class TestMenuTelas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cadaItemAbreSuaTela();
};

void TestMenuTelas::cadaItemAbreSuaTela()
{
    pcp::ResetRunState();
    pcp::LiberaParametros();
    TfoMenuEmpresa::timerInterval() = 0;
    Installation inst;
    pcp::data::criaInstalacaoDemo(inst.install, inst.root, inst.program);
    pcp::gui::ScopedScript script;
    Shell shell(QStringList{});
    shell.create();
    QStringList erradas;
    int abertas = 0;
    bool andou = false, fim = false;
    // a dialog a screen opens as it shows is answered by closing it, and said
    QStringList modais;
    QTimer vigia;
    // The timer also fires inside the event loop of a modal dialog, so a screen that waits for its
    // dialog gets control back. The two shell forms are spared, since closing them would end the
    // run.
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (QWidget* m = QApplication::activeModalWidget(); m && m != MenuFilial && m != foMenuEmpresa) {
            modais << classe(m);
            m->close();
        }
    });
    QObject::connect(foMenuEmpresa, &pcp::gui::Form::closed, foMenuEmpresa, [&] { fim = true; });
    onceShown(foMenuEmpresa, [&] { foMenuEmpresa->ok(); });
    onceShown(MenuFilial, [&] {
        MenuFilial->ok();
        QVERIFY(MenuPcp && MenuPcp->isVisible());
        vigia.start(50);
        QStringList itens;
        // Names are taken one level deep. miSair stays out because it closes the menu bar the loop
        // still works on.
        for (QAction* topo : MenuPcp->menuBar()->actions())
            if (QMenu* m = topo->menu())
                for (QAction* a : m->actions())
                    if (!a->isSeparator() && a->objectName().startsWith(u"mi"_s) && a->objectName() != u"miSair"_s)
                        itens << a->objectName();
        QVERIFY(itens.size() > 40);
        for (int codigo : {1, 75, 113, 130, 168, 184, 185, 187, 192, 196, 198, 203, 204, 209, 225, 255, 301, 307, 409}) {
            // updateItems has to follow the change of code, so that the visible and enabled states
            // tested below belong to it.
            pcp::Run().nFatModNf = codigo;
            MenuPcp->updateItems();
            for (const QString& item : std::as_const(itens)) {
                const QString tela = TMenuPcp::screenFor(item, codigo);
                QAction* a = MenuPcp->action(item);
                // A screen named but not registered is accepted while its item is disabled; an
                // enabled one is an error.
                if (!tela.isEmpty() && !ScreenRegistry::has(tela)) {
                    if (a->isEnabled()) erradas << u"%1 %2: %3 sem tela e habilitado"_s.arg(codigo).arg(item, tela);
                    continue;
                }
                if (!a->isVisible() || !a->isEnabled()) continue;
                script->clear();
                MenuPcp->choose(item);
                QCoreApplication::processEvents();
                const QList<QPointer<QWidget>> novas = janelasAbertas();
                QStringList vistas;
                for (const QPointer<QWidget>& w : novas)
                    if (w) vistas << classe(w);
                // With no screen named, a window of any kind is an error; otherwise the named
                // class must be among the windows, and others beside it are tolerated.
                if (tela.isEmpty() ? !vistas.isEmpty() : !vistas.contains(tela))
                    erradas << u"%1 %2: esperada %3, abertas %4"_s.arg(codigo).arg(item, tela, vistas.join(u", "_s));
                else if (!tela.isEmpty())
                    ++abertas;
                for (const QPointer<QWidget>& w : novas)
                    if (w) w->close();
                QCoreApplication::processEvents();
                // Deferred deletes are sent by hand: the whole loop runs inside one callback, and
                // processEvents alone leaves deletions requested here waiting for the outer event
                // loop.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                if (!janelasAbertas().isEmpty()) erradas << u"%1 %2: ficou aberta"_s.arg(codigo).arg(item);
            }
        }
        vigia.stop();
        andou = true;
        script->answer(pcp::gui::MsgButton::Yes);   // "Deseja encerrar do programa?"
        MenuFilial->close();
        // Put off until this callback has returned.
        QTimer::singleShot(0, foMenuEmpresa, [] { foMenuEmpresa->close(); });
    });
    foMenuEmpresa->show();
    QVERIFY(QTest::qWaitFor([&] { return fim; }, 600000));
    // A failed QVERIFY in the lambda leaves the lambda alone, so andou proves the whole loop was
    // walked.
    QVERIFY(andou);
    QCOMPARE(erradas, QStringList{});
    // An average of ten opened screens for each of the 19 codes, 190 in all, keeps the test from
    // passing when nearly all items are skipped.
    QVERIFY2(abertas >= 19 * 10, qPrintable(QString::number(abertas)));
    if (!modais.isEmpty()) qInfo() << "dialogs closed on the way:" << modais;
}

int main(int argc, char** argv)
{
    pcp::gui::Aplicacao app(argc, argv);
    TestMenuTelas t;
    return QTest::qExec(&t, argc, argv);
}

#include "TestMenuTelas.moc"
