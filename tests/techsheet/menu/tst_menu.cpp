// The registers of the technical-sheet subsystem reached from the menu bar, on the company
// database the alias points at.
#include "app/MenuPcp.h"
#include "app/ScreenRegistry.h"
#include "core/Register.h"
#include "core/RunState.h"
#include "data/Alias.h"
#include "platform/gui/Screens.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/Snapshot.h"
#include <QAction>
#include "techsheet/telas/CadFichaProducao.h"
#include "techsheet/telas/CadFichaTecnica.h"
#include <QTemporaryDir>
#include <QtTest>

using namespace pcp;
using namespace Qt::Literals::StringLiterals;

// Opens registers the way a user does, by choosing a menu item, and checks that the screen
// appears, works on the company database of the alias and is not opened twice. initTestCase()
// creates one company in a temporary directory, fills it and registers the screens; all tests
// share that database and only read from it. A test builds its own menu, calls updateItems(),
// chooses an item, and fetches the resulting screen from ScreenRegistry by class name.
class TstMenu : public QObject {
    Q_OBJECT
private:
    // Holds the company database and, unless PCP_SNAPSHOT_DIR is set, the pictures; it is deleted
    // with the test object, after cleanupTestCase() has closed the alias.
    QTemporaryDir root_;

private slots:
    void initTestCase()
    {
        data::AliasConfig c;
        c.root = root_.path();
        data::Alias::Quarvo().configure(c);
        data::Alias::Quarvo().createCompany(u"EMPRESA1"_s);
        // The alias needs its root before a company can be created, and the company before it can
        // be pointed at; db() is taken only after that.
        data::Alias::Quarvo().repoint(u"EMPRESA1"_s);
        ResetRunState();
        Run().nFilialAtual = 1;
        Run().nFatModNf = 168;
        // Runs once, ahead of the tests, which look their screens up by name in the registry.
        app::registerScreens();
        db::Database& db = data::Alias::Quarvo().db();
        db.exec(u"INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao, QtdHora, Externo) VALUES "
                "(1, 1, 'CORTE', 120, ?), (1, 2, 'PESPONTO', 85.5, ?), (1, 3, 'ATELIER EXTERNO', 40, ?)"_s,
                {false, false, true});
        db.exec(u"INSERT INTO CORES (Codigo, Descricao) VALUES (10, 'PRETO'), (11, 'BRANCO'), (12, 'CARAMELO')"_s);
        db.exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, SAITALAO, CONSMATER) VALUES "
                "(1, 'CABEDAL', 'S', 'S'), (2, 'FORRO', 'S', 'S'), (3, 'SOLA', 'N', 'S'), (4, 'ETIQUETA', 'S', 'N')"_s);
        db.exec(u"INSERT INTO GrupoApl (Filial, CodGrupo, Descricao) VALUES (1, 1, 'SUPERIOR'), (1, 2, 'INFERIOR')"_s);
    }
    void cleanupTestCase()
    {
        // Screens work on the alias's own Database object, so they go before it is closed.
        gui::Screens::destroyAll();
        data::Alias::Quarvo().close();
    }
    void itemsOpenTheRegisters_data();
    void itemsOpenTheRegisters();
    void sheetEditorOpensOnce();
    void productionSheetsOpenOnce();
};

// A row ties a menu item to the class name of its screen and to the table that screen must have
// open.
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
    // The cast gives null both when no such screen exists and when it is not a RegisterScreen, so
    // the next check covers either case.
    auto* s = qobject_cast<RegisterScreen*>(app::ScreenRegistry::instance(screen));
    QVERIFY(s);
    QCOMPARE(s->objectName(), screen);
    QVERIFY(s->isVisible());
    // Compares addresses: the screen must use the very object the alias holds, not a second
    // connection to the same data.
    QCOMPARE(&s->database(), &data::Alias::Quarvo().db());
    QVERIFY(s->table().Active());
    QCOMPARE(s->table().TableName(), table);
    // a picture of each register on its list, and of its form
    const QString out = qEnvironmentVariable("PCP_SNAPSHOT_DIR", root_.path());
    QVERIFY(gui::saveSnapshot(*s, out + u"/"_s + screen + u".png"_s));
    // Reads the file back, which proves that a valid picture of the screen's full size was
    // written.
    QCOMPARE(QImage(out + u"/"_s + screen + u".png"_s).size(), s->size());
    // A register without pages has only the one picture. For the others the form is shown just for
    // the second picture, then the list comes back.
    if (s->pages()) {
        s->pages()->showOnly(u"tsCadastro"_s);
        QVERIFY(gui::saveSnapshot(*s, out + u"/"_s + screen + u"_Cadastro.png"_s));
        s->pages()->showOnly(u"tsLista"_s);
    }
    menu.choose(item);   // once only
    // The same address means the second choice reused the open screen instead of making another.
    QCOMPARE(app::ScreenRegistry::instance(screen), static_cast<QWidget*>(s));
    s->close();
}

void TstMenu::sheetEditorOpensOnce()
{
    app::TMenuPcp menu;
    menu.updateItems();
    menu.choose(u"miCadFichaTecnica"_s);
    // Cast to its own class because the checks need produtos(), the products it lists.
    auto* s = qobject_cast<techsheet::TfoCadFichaTecnica*>(app::ScreenRegistry::instance(u"TfoCadFichaTecnica"_s));
    QVERIFY(s);
    QVERIFY(s->isVisible());
    QCOMPARE(&s->database(), &data::Alias::Quarvo().db());
    QVERIFY(s->produtos().Active());
    menu.choose(u"miCadFichaTecnica"_s);
    QCOMPARE(app::ScreenRegistry::instance(u"TfoCadFichaTecnica"_s), static_cast<QWidget*>(s));
    s->close();
}

void TstMenu::productionSheetsOpenOnce()
{
    app::TMenuPcp menu;
    menu.updateItems();
    menu.choose(u"miCadFichaProducao"_s);
    auto* s = qobject_cast<techsheet::TfoCadFichaProducao*>(app::ScreenRegistry::instance(u"TfoCadFichaProducao"_s));
    QVERIFY(s);
    QVERIFY(s->isVisible());
    QVERIFY(s->produtos().Active());
    QVERIFY(s->fichas().Active());
    menu.choose(u"miCadFichaProducao"_s);
    QCOMPARE(app::ScreenRegistry::instance(u"TfoCadFichaProducao"_s), static_cast<QWidget*>(s));
    s->close();
    // The screen may outlive the return of close(), so this keeps the event loop running and
    // checks again until it is gone or the time runs out.
    QTRY_VERIFY(!gui::Screens::exists<techsheet::TfoCadFichaProducao>());
}

QTEST_MAIN(TstMenu)
#include "tst_menu.moc"
