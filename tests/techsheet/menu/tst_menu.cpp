// The registers of the technical-sheet subsystem reached from the menu bar, on the company
// database the alias points at.
#include "app/MenuPcp.h"
#include "app/ScreenRegistry.h"
#include "core/Register.h"
#include "core/RunState.h"
#include "data/Alias.h"
#include "platform/gui/Screens.h"
#include <QAction>
#include <QTemporaryDir>
#include <QtTest>

using namespace pcp;
using namespace Qt::Literals::StringLiterals;

class TstMenu : public QObject {
    Q_OBJECT
private:
    QTemporaryDir root_;

private slots:
    void initTestCase()
    {
        data::AliasConfig c;
        c.root = root_.path();
        data::Alias::Quarvo().configure(c);
        data::Alias::Quarvo().repoint(u"EMPRESA1"_s);
        ResetRunState();
        Run().nFilialAtual = 1;
        Run().nFatModNf = 168;
        app::registerScreens();
    }
    void cleanupTestCase()
    {
        gui::Screens::destroyAll();
        data::Alias::Quarvo().close();
    }
    void itemsOpenTheRegisters_data();
    void itemsOpenTheRegisters();
};

void TstMenu::itemsOpenTheRegisters_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("table");
    QTest::newRow("rails") << u"miCadTrilhos"_s << u"TfoCadTrilhos"_s << u"TRILHO"_s;
    QTest::newRow("colours") << u"miCadCores"_s << u"TfoCadCores"_s << u"CORES"_s;
    QTest::newRow("applications") << u"miCadAplicacoes"_s << u"TfoCadAplicacao"_s << u"APLICA"_s;
    QTest::newRow("application groups") << u"miCadGruposAplicacoes"_s << u"TfoCadGrupoAplicacao"_s << u"GrupoApl"_s;
}

void TstMenu::itemsOpenTheRegisters()
{
    QFETCH(QString, item);
    QFETCH(QString, screen);
    QFETCH(QString, table);
    app::TMenuPcp menu;
    menu.updateItems();
    QVERIFY(menu.action(item)->isEnabled());
    menu.choose(item);
    auto* s = qobject_cast<RegisterScreen*>(app::ScreenRegistry::instance(screen));
    QVERIFY(s);
    QCOMPARE(s->objectName(), screen);
    QVERIFY(s->isVisible());
    QCOMPARE(&s->database(), &data::Alias::Quarvo().db());
    QVERIFY(s->table().Active());
    QCOMPARE(s->table().TableName(), table);
    menu.choose(item);   // once only
    QCOMPARE(app::ScreenRegistry::instance(screen), static_cast<QWidget*>(s));
    s->close();
}

QTEST_MAIN(TstMenu)
#include "tst_menu.moc"
