/*
 * Feeds small source trees made up in memory, then the real one, to the include checker and
 * compares the faults it reports. The _data functions fill rows with a map from path to file text,
 * mostly beside a list of libraries and the expected report lines. The matching test wraps these
 * in a Tree, hands it to a Checker with the Qt headers found on the machine, and calls
 * violations(), shapeFaults() or sqlInScreens(). The include reader is also tested by itself on
 * plain text. The last two tests go through currentTree() instead, so they depend on the paths the
 * build passes in as macros.
 */
#include "structure/Layers.h"
#include <QtTest>

using namespace pcptest::layers;

namespace {

using Files = QMap<QString, QString>;

QString inc(const char* name) { return QStringLiteral("#include \"%1\"\n").arg(QLatin1String(name)); }
QString sys(const char* name) { return QStringLiteral("#include <%1>\n").arg(QLatin1String(name)); }

} // namespace

// QFETCH and addColumn need these types known to the meta-type system, and the macro must stand at
// global scope because it specializes a Qt template. The alias also hides the comma of
// QMap<QString, QString>, which the preprocessor would take for an argument separator.
Q_DECLARE_METATYPE(Files)
Q_DECLARE_METATYPE(QList<pcptest::layers::Library>)

class TstLayers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this slot before the others and skips them all when it fails, so missing
    // headers give one clear message and not a wrong result in row after row.
    void initTestCase() { QVERIFY2(QtHeaders().found(), "the Qt headers are needed to tell the widget layer"); }

    // Small trees, each with the one fault it shows (or none); `expected` are the starts of the
    // reported lines, in order.
    void faults_data()
    {
        // The values streamed into a row must follow the order and the exact types of these
        // columns, and QFETCH later finds them by the same names.
        QTest::addColumn<Files>("files");
        QTest::addColumn<QList<Library>>("libraries");
        QTest::addColumn<QStringList>("expected");
        const QList<Library> none;

        // The row that guards against too strict a checker: each include goes to a lower layer or
        // stays in its own folder. It also holds cases that must pass unreported: a .moc name that
        // matches no file of the tree, QSqlDatabase and QImage in the engine folders, and QDialog
        // in a subsystem that no library declares free of widgets.
        QTest::newRow("downward includes")
            << Files{{QStringLiteral("app/Menu.cpp"), inc("planning/Run.h") + inc("techsheet/Cad.h") + inc("core/Run.h")},
                     {QStringLiteral("planning/Run.h"), inc("core/Run.h") + inc("data/Tab.h") + inc("printing/Eng.h") + inc("platform/gui/Form.h")},
                     {QStringLiteral("techsheet/Cad.h"), inc("techsheet/Other.h") + sys("QDialog")},
                     {QStringLiteral("techsheet/Other.h"), QString()},
                     {QStringLiteral("data/Tab.h"), inc("core/Run.h") + inc("platform/db/Schema.h")},
                     {QStringLiteral("printing/Eng.h"), inc("core/Run.h") + inc("platform/report/Rep.h")},
                     {QStringLiteral("platform/report/Rep.h"), inc("platform/gui/Form.h") + inc("platform/db/Schema.h") + inc("platform/sys/Ini.h")},
                     {QStringLiteral("platform/gui/Form.h"), inc("platform/db/Schema.h") + sys("QWidget")},
                     {QStringLiteral("platform/db/Schema.h"), inc("platform/text/Cur.h") + sys("QSqlDatabase")},
                     {QStringLiteral("platform/sys/Ini.h"), inc("platform/text/Cur.h") + sys("QImage")},
                     {QStringLiteral("platform/text/Cur.h"), sys("QString") + sys("cmath")},
                     {QStringLiteral("core/Run.h"), inc("platform/db/Schema.h") + inc("tst_x.moc")}}
            << none << QStringList{};
        QTest::newRow("subsystem to subsystem")
            << Files{{QStringLiteral("planning/Run.cpp"), sys("QString") + inc("planning/Run.h") + inc("techsheet/Cad.h")},
                     {QStringLiteral("planning/Run.h"), QString()}, {QStringLiteral("techsheet/Cad.h"), QString()}}
            << none << QStringList{QStringLiteral("planning/Run.cpp:3 includes \"techsheet/Cad.h\": planning may not include techsheet")};
        QTest::newRow("shared layer up to a subsystem")
            << Files{{QStringLiteral("core/Run.cpp"), inc("planning/Run.h")}, {QStringLiteral("planning/Run.h"), QString()}}
            << none << QStringList{QStringLiteral("core/Run.cpp:1 includes \"planning/Run.h\": core may not include planning")};
        QTest::newRow("subsystem up to the shell")
            << Files{{QStringLiteral("techsheet/Cad.cpp"), inc("app/Menu.h")}, {QStringLiteral("app/Menu.h"), QString()}}
            << none << QStringList{QStringLiteral("techsheet/Cad.cpp:1 includes \"app/Menu.h\": techsheet may not include app")};
        // The direction is what counts: in the first row data/Tab.h includes core/Run.h and
        // nothing is expected.
        QTest::newRow("core up to data")
            << Files{{QStringLiteral("core/Run.cpp"), inc("data/Tab.h")}, {QStringLiteral("data/Tab.h"), QString()}}
            << none << QStringList{QStringLiteral("core/Run.cpp:1 includes \"data/Tab.h\": core may not include data")};
        // In the first row planning includes both data and printing without a fault, but data may
        // not reach over to printing itself.
        QTest::newRow("data sideways to printing")
            << Files{{QStringLiteral("data/Tab.cpp"), inc("printing/Eng.h")}, {QStringLiteral("printing/Eng.h"), QString()}}
            << none << QStringList{QStringLiteral("data/Tab.cpp:1 includes \"printing/Eng.h\": data may not include printing")};
        // Under platform/ the layer is named by two parts of the path, so the report says
        // platform/gui, where core is named by one.
        QTest::newRow("platform up to core")
            << Files{{QStringLiteral("platform/gui/Form.cpp"), inc("core/Run.h")}, {QStringLiteral("core/Run.h"), QString()}}
            << none << QStringList{QStringLiteral("platform/gui/Form.cpp:1 includes \"core/Run.h\": platform/gui may not include core")};
        // The opposite way is allowed: in the first row platform/report/Rep.h includes
        // platform/gui/Form.h.
        QTest::newRow("gui up to the report engine")
            << Files{{QStringLiteral("platform/gui/Form.cpp"), inc("platform/report/Rep.h")}, {QStringLiteral("platform/report/Rep.h"), QString()}}
            << none
            << QStringList{QStringLiteral("platform/gui/Form.cpp:1 includes \"platform/report/Rep.h\": platform/gui may not include platform/report")};
        // Both files are empty, so the path alone makes the fault and the report has no line
        // number. A file outside any folder gets the folder name ''. Loose.cpp is expected first,
        // although it is listed second, because QMap keeps its keys sorted and 'L' comes before
        // 'm'.
        QTest::newRow("a folder without a layer")
            << Files{{QStringLiteral("misc/Tool.cpp"), QString()}, {QStringLiteral("Loose.cpp"), QString()}}
            << none
            << QStringList{QStringLiteral("Loose.cpp: the folder '' has no place among the layers"),
                           QStringLiteral("misc/Tool.cpp: the folder 'misc' has no place among the layers")};
        // The row declares no libraries, so the rule for platform/db comes from the folder itself.
        // The report ends in the chain of includes from the file to the widget header.
        QTest::newRow("engine includes a widget")
            << Files{{QStringLiteral("platform/db/Table.cpp"), sys("QString") + sys("QLineEdit")}}
            << none << QStringList{QStringLiteral("platform/db/Table.cpp must stay clear of the widget layer: platform/db/Table.cpp -> <QLineEdit>")};
        // Every file along the chain gets its own line with its own path to the widget header, so
        // one bad include in Base.h gives three faults, sorted by file name. The header is also
        // recognised when it is written with its module folder, QtWidgets/QLabel.
        QTest::newRow("engine reaches widgets through its own header")
            << Files{{QStringLiteral("platform/text/Fmt.cpp"), inc("platform/text/Fmt.h")},
                     {QStringLiteral("platform/text/Fmt.h"), inc("platform/text/Base.h")},
                     {QStringLiteral("platform/text/Base.h"), sys("QtWidgets/QLabel")}}
            << none
            << QStringList{QStringLiteral("platform/text/Base.h must stay clear of the widget layer: platform/text/Base.h -> <QtWidgets/QLabel>"),
                           QStringLiteral("platform/text/Fmt.cpp must stay clear of the widget layer: platform/text/Fmt.cpp -> platform/text/Fmt.h -> "
                                          "platform/text/Base.h -> <QtWidgets/QLabel>"),
                           QStringLiteral("platform/text/Fmt.h must stay clear of the widget layer: platform/text/Fmt.h -> platform/text/Base.h -> "
                                          "<QtWidgets/QLabel>")};
        // QPrinterInfo is no widget, but it belongs to Qt Print Support, which is built on Qt
        // Widgets, so it counts as the widget layer too.
        QTest::newRow("engine includes print support")
            << Files{{QStringLiteral("platform/sys/Printers.cpp"), sys("QPrinterInfo")}}
            << none
            << QStringList{QStringLiteral("platform/sys/Printers.cpp must stay clear of the widget layer: platform/sys/Printers.cpp -> <QPrinterInfo>")};
        // One include breaks two rules and is expected twice: first as a step to a forbidden
        // layer, with its line number, then as a chain to <QWidget>. Form.h is not reported, since
        // platform/gui may use widgets.
        QTest::newRow("engine includes the screen kit")
            << Files{{QStringLiteral("platform/db/Table.cpp"), inc("platform/gui/Form.h")}, {QStringLiteral("platform/gui/Form.h"), sys("QWidget")}}
            << none
            << QStringList{QStringLiteral("platform/db/Table.cpp:1 includes \"platform/gui/Form.h\": platform/db may not include platform/gui"),
                           QStringLiteral("platform/db/Table.cpp must stay clear of the widget layer: platform/db/Table.cpp -> platform/gui/Form.h -> <QWidget>")};

        // a subsystem built as logic plus screens: the logic reaches a screen's header
        const Files planning{{QStringLiteral("planning/Run.cpp"), inc("planning/Run.h") + inc("core/Msg.h")},
                             {QStringLiteral("planning/Run.h"), sys("QString")},
                             {QStringLiteral("planning/Tela.cpp"), inc("planning/Tela.h") + inc("planning/Run.h")},
                             {QStringLiteral("planning/Tela.h"), sys("QDialog")},
                             {QStringLiteral("core/Msg.h"), sys("QString")}};
        // The braces fill Library by position: name, whether it is built without widgets, what it
        // links, its sources. The last two are both lists of strings, so swapping them would still
        // compile.
        const Library logic{QStringLiteral("pcp_planning"), true, {QStringLiteral("Qt6::Core"), QStringLiteral("pcp_core")},
                            {QStringLiteral("planning/Run.cpp"), QStringLiteral("planning/Run.h")}};
        // The screens link the logic and not the other way round. Being declared with widgets,
        // this library may have sources that include <QDialog>.
        const Library screens{QStringLiteral("pcp_planning_ui"), false, {QStringLiteral("Qt6::Widgets"), QStringLiteral("pcp_planning")},
                              {QStringLiteral("planning/Tela.cpp"), QStringLiteral("planning/Tela.h")}};
        const Library core{QStringLiteral("pcp_core"), true, {QStringLiteral("Qt6::Core")}, {QStringLiteral("core/Msg.h")}};
        QTest::newRow("logic apart from its screens") << planning << QList<Library>{logic, screens, core} << QStringList{};
        // A copy, so the rows that come after still start from the unchanged planning. The +=
        // below appends to the text under that key; a misspelt key would quietly add a new file to
        // the map in place of changing the old one.
        Files reaching = planning;
        reaching[QStringLiteral("planning/Run.cpp")] += inc("planning/Tela.h");
        // Both files lie in planning, so no layer is crossed and no line number is reported. The
        // fault comes from Run.cpp being a source of a library built without widgets.
        QTest::newRow("logic includes a screen")
            << reaching << QList<Library>{logic, screens, core}
            << QStringList{QStringLiteral("planning/Run.cpp must stay clear of the widget layer: planning/Run.cpp -> planning/Tela.h -> <QDialog>")};
        // Still marked as built without widgets, but now linking a library that uses them, which
        // is the contradiction the row is about.
        Library heavyCore = core;
        heavyCore.links << QStringLiteral("pcp_platform_gui");
        // It needs no sources, because the row follows links and not includes.
        const Library gui{QStringLiteral("pcp_platform_gui"), false, {QStringLiteral("Qt6::Widgets")}, {}};
        // No source has changed here, so the faults come from the links alone: pcp_planning links
        // pcp_core, which links pcp_platform_gui, which links Qt6::Widgets. Both libraries without
        // widgets are reported, in the order of the library list and not by name. The screens'
        // library reaches the same widgets and is left out.
        QTest::newRow("logic links widgets through a library")
            << planning << QList<Library>{logic, screens, heavyCore, gui}
            << QStringList{QStringLiteral("pcp_planning is built without Qt Widgets but links pcp_planning -> pcp_core -> pcp_platform_gui -> Qt6::Widgets"),
                           QStringLiteral("pcp_core is built without Qt Widgets but links pcp_core -> pcp_platform_gui -> Qt6::Widgets")};

        // a subsystem in its shape: the logic of techsheet reaches a screen of its telas/
        const Files techsheet{{QStringLiteral("techsheet/FichaRegras.cpp"), inc("techsheet/FichaRegras.h")},
                              {QStringLiteral("techsheet/FichaRegras.h"), sys("QString")},
                              {QStringLiteral("techsheet/telas/CadGrade.cpp"), inc("techsheet/telas/CadGrade.h") + inc("techsheet/FichaRegras.h")},
                              {QStringLiteral("techsheet/telas/CadGrade.h"), inc("platform/gui/Form.h")},
                              {QStringLiteral("platform/gui/Form.h"), sys("QWidget")}};
        const Library techLogic{QStringLiteral("pcp_techsheet"), true, {QStringLiteral("Qt6::Core")},
                                {QStringLiteral("techsheet/FichaRegras.cpp"), QStringLiteral("techsheet/FichaRegras.h")}};
        const Library techScreens{QStringLiteral("pcp_techsheet_screens"), false, {QStringLiteral("Qt6::Widgets"), QStringLiteral("pcp_techsheet")},
                                  {QStringLiteral("techsheet/telas/CadGrade.cpp"), QStringLiteral("techsheet/telas/CadGrade.h")}};
        // The screen includes the header of the logic, which is the allowed direction, so nothing
        // is reported.
        QTest::newRow("techsheet logic apart from its telas") << techsheet << QList<Library>{techLogic, techScreens} << QStringList{};
        Files techReaching = techsheet;
        techReaching[QStringLiteral("techsheet/FichaRegras.cpp")] += inc("techsheet/telas/CadGrade.h");
        // The chain runs through two project headers before it reaches Qt. The include in
        // CadGrade.h of platform/gui/Form.h is a normal step down and gives no fault of its own.
        QTest::newRow("techsheet logic includes a screen")
            << techReaching << QList<Library>{techLogic, techScreens}
            << QStringList{QStringLiteral("techsheet/FichaRegras.cpp must stay clear of the widget layer: techsheet/FichaRegras.cpp -> "
                                          "techsheet/telas/CadGrade.h -> platform/gui/Form.h -> <QWidget>")};

        // logic hands its failures back; only screens show them
        Files showing = planning;
        // planning/Run.cpp already includes core/Msg.h, so this one line brings the message
        // service to two logic files.
        showing[QStringLiteral("core/Msg.h")] += inc("platform/gui/MessageService.h");
        showing[QStringLiteral("planning/Tela.cpp")] += inc("platform/gui/MessageService.h");
        // The header includes no widget, so the widget rule stays silent and the faults in the
        // next row can come only from the rule about messages.
        showing[QStringLiteral("platform/gui/MessageService.h")] = sys("QString");
        showing[QStringLiteral("platform/gui/MessageService.cpp")] = inc("platform/gui/MessageService.h");
        const Library messages{QStringLiteral("pcp_platform_messages"), true, {QStringLiteral("Qt6::Core")},
                               {QStringLiteral("platform/gui/MessageService.cpp"), QStringLiteral("platform/gui/MessageService.h")}};
        // planning/Tela.cpp includes the service directly and is not expected in the list, because
        // its library is built with widgets. The service's own source is not expected either,
        // although its library is built without them.
        QTest::newRow("logic shows a message through a header")
            << showing << QList<Library>{logic, screens, core, messages}
            << QStringList{QStringLiteral("core/Msg.h is logic and shows no message: core/Msg.h -> platform/gui/MessageService.h"),
                           QStringLiteral("planning/Run.cpp is logic and shows no message: planning/Run.cpp -> core/Msg.h -> "
                                          "platform/gui/MessageService.h")};
        Files screensShow = showing;
        screensShow[QStringLiteral("core/Msg.h")] = sys("QString");
        QTest::newRow("screens and the service itself show messages")
            << screensShow << QList<Library>{logic, screens, core, messages} << QStringList{};
    }
    void faults()
    {
        QFETCH(Files, files);
        QFETCH(QList<Library>, libraries);
        QFETCH(QStringList, expected);
        const QtHeaders qt;
        const QStringList got = Checker(Tree{files, libraries}, qt).violations();
        // Compares the whole lists, so a changed word, an extra fault or another order fails the
        // row.
        QCOMPARE(got, expected);
    }

    // The shape of a subsystem folder: logic at the top, screens in telas/.
    void shapeFaults_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QList<Library>>("libraries");
        QTest::addColumn<QStringList>("expected");
        // Abre.h only declares QWidget by name and includes nothing. That makes it a header in
        // telas/ with no chain to the widget layer, which a later row needs to test the folder
        // rule by itself.
        const Files shaped{{QStringLiteral("techsheet/FichaRegras.cpp"), inc("techsheet/FichaRegras.h")},
                           {QStringLiteral("techsheet/FichaRegras.h"), sys("QString")},
                           {QStringLiteral("techsheet/telas/CadGrade.cpp"), inc("techsheet/telas/CadGrade.h") + inc("techsheet/FichaRegras.h")},
                           {QStringLiteral("techsheet/telas/CadGrade.h"), sys("QDialog")},
                           {QStringLiteral("techsheet/telas/Abre.h"), QStringLiteral("class QWidget;\nvoid abre(QWidget*);\n")}};
        const Library logic{QStringLiteral("pcp_techsheet"), true, {QStringLiteral("Qt6::Core")},
                            {QStringLiteral("techsheet/FichaRegras.cpp"), QStringLiteral("techsheet/FichaRegras.h")}};
        const Library screens{QStringLiteral("pcp_techsheet_screens"), false, {QStringLiteral("Qt6::Widgets"), QStringLiteral("pcp_techsheet")},
                              {QStringLiteral("techsheet/telas/CadGrade.cpp"), QStringLiteral("techsheet/telas/CadGrade.h"),
                               QStringLiteral("techsheet/telas/Abre.h")}};
        const QList<Library> libs{logic, screens};
        QTest::newRow("in shape") << shaped << libs << QStringList{};

        Files reaching = shaped;
        reaching[QStringLiteral("techsheet/FichaRegras.cpp")] += inc("techsheet/telas/CadGrade.h");
        QTest::newRow("logic includes a screen")
            << reaching << libs
            << QStringList{QStringLiteral("techsheet/FichaRegras.cpp:2 includes \"techsheet/telas/CadGrade.h\": the logic of techsheet may not "
                                          "include its screens"),
                           QStringLiteral("techsheet/FichaRegras.cpp uses the widget layer, so its place is techsheet/telas/: "
                                          "techsheet/FichaRegras.cpp -> techsheet/telas/CadGrade.h -> <QDialog>")};
        Files declaring = shaped;
        declaring[QStringLiteral("techsheet/FichaRegras.h")] += inc("techsheet/telas/Abre.h");
        // With no widget behind Abre.h only the folder rule applies. FichaRegras.cpp gets the same
        // header through FichaRegras.h and is not listed, as this rule reports the file that has
        // the include.
        QTest::newRow("logic includes a screen header without widgets")
            << declaring << libs
            << QStringList{QStringLiteral("techsheet/FichaRegras.h:2 includes \"techsheet/telas/Abre.h\": the logic of techsheet may not "
                                          "include its screens")};
        Files atTop = shaped;
        atTop[QStringLiteral("techsheet/CadCores.cpp")] = sys("QLineEdit");
        Library screensAtTop = screens;
        screensAtTop.sources << QStringLiteral("techsheet/CadCores.cpp");
        // The file builds into the screens' library but lies outside telas/, so it is treated as
        // logic. That gives one fault for the widget it includes and one for the library it builds
        // into. Moving it to telas/ would settle both.
        QTest::newRow("a screen at the top")
            << atTop << QList<Library>{logic, screensAtTop}
            << QStringList{QStringLiteral("techsheet/CadCores.cpp uses the widget layer, so its place is techsheet/telas/: "
                                          "techsheet/CadCores.cpp -> <QLineEdit>"),
                           QStringLiteral("techsheet/CadCores.cpp is logic but builds into pcp_techsheet_screens, which is not declared NO_WIDGETS")};
        // Changes only the declaration and no source, so each file at the top of techsheet is
        // reported once for its library.
        Library withWidgets = logic;
        withWidgets.withoutWidgets = false;
        QTest::newRow("logic library with widgets")
            << shaped << QList<Library>{withWidgets, screens}
            << QStringList{QStringLiteral("techsheet/FichaRegras.cpp is logic but builds into pcp_techsheet, which is not declared NO_WIDGETS"),
                           QStringLiteral("techsheet/FichaRegras.h is logic but builds into pcp_techsheet, which is not declared NO_WIDGETS")};
        // The file belongs to no library and that is not reported; the missing telas/ is the one
        // fault expected.
        QTest::newRow("no telas")
            << Files{{QStringLiteral("techsheet/FichaRegras.cpp"), sys("QString")}} << QList<Library>{}
            << QStringList{QStringLiteral("techsheet has no telas/ for its screens")};
        // The same two rules on a folder whose name has two parts, to show that telas/ is looked
        // for below platform/report and not below platform. The empty techsheet header gives that
        // folder its telas/, since the test asks about both folders in every row.
        QTest::newRow("report engine includes its preview")
            << Files{{QStringLiteral("techsheet/telas/CadGrade.h"), QString()},
                     {QStringLiteral("platform/report/Layout.cpp"), inc("platform/report/telas/Preview.h")},
                     {QStringLiteral("platform/report/telas/Preview.h"), sys("QDialog")}}
            << QList<Library>{}
            << QStringList{QStringLiteral("platform/report/Layout.cpp:1 includes \"platform/report/telas/Preview.h\": the logic of platform/report "
                                          "may not include its screens"),
                           QStringLiteral("platform/report/Layout.cpp uses the widget layer, so its place is platform/report/telas/: "
                                          "platform/report/Layout.cpp -> platform/report/telas/Preview.h -> <QDialog>")};
    }
    void shapeFaults()
    {
        QFETCH(Files, files);
        QFETCH(QList<Library>, libraries);
        QFETCH(QStringList, expected);
        const QtHeaders qt;
        // Both folders are asked for in every row, also where the tree has no file in
        // platform/report; no fault is expected for the absent folder.
        QCOMPARE(Checker(Tree{files, libraries}, qt).shapeFaults({QStringLiteral("techsheet"), QStringLiteral("platform/report")}), expected);
    }

    void includesRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // Covers the spellings the preprocessor accepts: spaces before and after the #, no space
        // before the bracket, and a folder in the name. The name comes back without its quotes or
        // brackets.
        QTest::newRow("forms") << QStringLiteral("#include \"a/b.h\"\n  #  include <QWidget>\n#include<QtWidgets/QLabel>\n")
                               << QStringList{QStringLiteral("a/b.h"), QStringLiteral("QWidget"), QStringLiteral("QtWidgets/QLabel")};
        // One line comment and one block comment; an include in either must not count, or text
        // that is switched off would raise faults.
        QTest::newRow("commented out") << QStringLiteral("// #include <QWidget>\n/* #include \"a/b.h\" */\n") << QStringList{};
    }
    void includesRead()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QStringList got;
        // Keeps the names in the order they are read, which the comparison below also checks.
        for (const Include& i : includesOf(text)) got << i.name;
        QCOMPARE(got, names);
    }

    void sqlInScreens_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QStringList>("faults");
        // Holds a statement but has no way to a widget header, so it may stand in the tree without
        // a fault.
        const QString reader = QStringLiteral("#include \"platform/db/Database.h\"\nint n() { return q(\"SELECT COUNT(*) FROM X\"); }\n");
        // A fault needs both halves in one file: Lista.cpp uses widgets but holds no SQL, and
        // ListaDados.cpp holds SQL but reaches no widget. The screen includes only the header of
        // its reader, so the statement stays out of it.
        QTest::newRow("screen through its reader")
            << Files{{QStringLiteral("core/Lista.cpp"), QStringLiteral("#include \"core/ListaDados.h\"\n#include <QDialog>\n")},
                                      {QStringLiteral("core/ListaDados.h"), QStringLiteral("#include \"platform/db/Database.h\"\n")},
                                      {QStringLiteral("core/ListaDados.cpp"), reader}}
            << QStringList{};
        QTest::newRow("screen with a statement")
            << Files{{QStringLiteral("app/Tela.cpp"), QStringLiteral("#include <QLineEdit>\n\nvoid f() { exec(\"update ITEM set A = 1\"); }\n")}}
            << QStringList{QStringLiteral("app/Tela.cpp:3 holds SQL and uses the widget layer: app/Tela.cpp -> <QLineEdit>")};
        // The widget is found through the file's own header, as in the chains above, while the
        // line number points at the statement and not at the include.
        QTest::newRow("statement behind its own header's widgets")
            << Files{{QStringLiteral("data/Tela.h"), QStringLiteral("#include <QWidget>\n")},
                                      {QStringLiteral("data/Tela.cpp"), QStringLiteral("#include \"data/Tela.h\"\nauto s = \"DELETE FROM ITEM\";\n")}}
            << QStringList{QStringLiteral("data/Tela.cpp:2 holds SQL and uses the widget layer: data/Tela.cpp -> data/Tela.h -> <QWidget>")};
        // The file does use a widget and the comment has both "select" and "from", so the row
        // passes only if comments are left out of the search for statements.
        QTest::newRow("a word in a comment is no statement")
            << Files{{QStringLiteral("core/Tela.cpp"), QStringLiteral("#include <QWidget>\n// select the rows from the list\n")}}
            << QStringList{};
    }
    void sqlInScreens()
    {
        QFETCH(Files, files);
        // This local hides the test method of the same name inside the function; the name has to
        // match the column.
        QFETCH(QStringList, faults);
        // No libraries are given, so these results rest on the files and their includes alone.
        const Tree tree{files, {}};
        const QtHeaders qt;
        QCOMPARE(Checker(tree, qt).sqlInScreens({QStringLiteral("core"), QStringLiteral("app"), QStringLiteral("data")}), faults);
    }

    // The tree as it is, with the libraries the build declares.
    void sourceTree()
    {
        const Tree tree = currentTree();
        // This check and the next guard against a pass that means nothing: with a wrong path the
        // tree or the library list could be empty, and an empty tree has no faults to report.
        QVERIFY(tree.files.contains(QStringLiteral("platform/db/Database.h")));
        QVERIFY(!tree.libraries.isEmpty());
        const QtHeaders qt;
        const QStringList v = Checker(tree, qt).violations();
        // The faults are joined into one message, so a failure prints them all at once. QVERIFY2
        // leaves the function when it fails, so the shape and SQL checks below run only once the
        // layers are in order.
        QVERIFY2(v.isEmpty(), qPrintable(v.join(QLatin1Char('\n'))));
        const QStringList shape = Checker(tree, qt).shapeFaults(shapedFolders());
        QVERIFY2(shape.isEmpty(), qPrintable(shape.join(QLatin1Char('\n'))));
        const QStringList sql = Checker(tree, qt).sqlInScreens({QStringLiteral("core"), QStringLiteral("app"), QStringLiteral("data")});
        QVERIFY2(sql.isEmpty(), qPrintable(sql.join(QLatin1Char('\n'))));
    }

    // Each subsystem's logic is a library of its own, built without Qt Widgets (so the check above
    // covers it), and its screens build apart.
    void declaredLibraries_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<bool>("withoutWidgets");
        QTest::addColumn<QString>("source");
        QTest::newRow("engine") << QStringLiteral("pcp_platform_db") << true << QStringLiteral("platform/db/Database.h");
        // The folder platform/gui is split between two libraries: the message service builds
        // without widgets, while Form.cpp in the next row builds with them.
        QTest::newRow("message service") << QStringLiteral("pcp_platform_messages") << true << QStringLiteral("platform/gui/MessageService.cpp");
        QTest::newRow("widget layer") << QStringLiteral("pcp_platform_gui") << false << QStringLiteral("platform/gui/Form.cpp");
        QTest::newRow("report engine") << QStringLiteral("pcp_platform_report") << true << QStringLiteral("platform/report/Layout.cpp");
        QTest::newRow("report output") << QStringLiteral("pcp_platform_report") << true << QStringLiteral("platform/report/Output.cpp");
        QTest::newRow("report preview") << QStringLiteral("pcp_platform_report_screens") << false << QStringLiteral("platform/report/telas/Preview.cpp");
        QTest::newRow("report printer") << QStringLiteral("pcp_platform_report_screens") << false << QStringLiteral("platform/report/telas/Printer.cpp");
        QTest::newRow("core logic") << QStringLiteral("pcp_core") << true << QStringLiteral("core/RunState.cpp");
        // This screen lies in core/ itself and not in a telas/, so here the library it builds into
        // is what marks it as a screen. The print dialog below is the same case in printing/.
        QTest::newRow("core screens") << QStringLiteral("pcp_core_screens") << false << QStringLiteral("core/Register.cpp");
        QTest::newRow("data") << QStringLiteral("pcp_data") << true << QStringLiteral("data/Tabelas.cpp");
        QTest::newRow("print engine") << QStringLiteral("pcp_printing") << true << QStringLiteral("printing/PrintEngine.cpp");
        QTest::newRow("print dialogs") << QStringLiteral("pcp_printing_screens") << false << QStringLiteral("printing/TipoImpr.cpp");
        QTest::newRow("planning logic") << QStringLiteral("pcp_planning") << true << QStringLiteral("planning/TalaoRun.cpp");
        QTest::newRow("planning screens") << QStringLiteral("pcp_planning_screens") << false << QStringLiteral("planning/telas/GeraTaloesTolvek.cpp");
        QTest::newRow("techsheet logic") << QStringLiteral("pcp_techsheet") << true << QStringLiteral("techsheet/FichaRegras.cpp");
        QTest::newRow("techsheet screens") << QStringLiteral("pcp_techsheet_screens") << false << QStringLiteral("techsheet/telas/CadGrade.cpp");
        QTest::newRow("talao logic") << QStringLiteral("pcp_talao") << true << QStringLiteral("talao/TalaoQuadro.cpp");
        QTest::newRow("talao screens") << QStringLiteral("pcp_talao_screens") << false << QStringLiteral("talao/telas/TelasTalao.cpp");
        // A second source of the same library: the prints of talao belong with its logic and must
        // build without widgets too.
        QTest::newRow("talao prints") << QStringLiteral("pcp_talao") << true << QStringLiteral("talao/TalaoTolvek.cpp");
        QTest::newRow("products logic") << QStringLiteral("pcp_products") << true << QStringLiteral("products/Precos.cpp");
        QTest::newRow("products screens") << QStringLiteral("pcp_products_screens") << false << QStringLiteral("products/telas/CadProduto.cpp");
        QTest::newRow("shipping logic") << QStringLiteral("pcp_shipping") << true << QStringLiteral("shipping/Remessa.cpp");
        QTest::newRow("shipping screens") << QStringLiteral("pcp_shipping_screens") << false << QStringLiteral("shipping/telas/TelasRemessa.cpp");
    }
    void declaredLibraries()
    {
        QFETCH(QString, library);
        QFETCH(bool, withoutWidgets);
        QFETCH(QString, source);
        // Read again for each row, and kept in a local because the pointer below points into its
        // library list.
        const Tree tree = currentTree();
        const Library* found = nullptr;
        // The loop does not stop at a match, so if two libraries had the same name the last one
        // would be checked.
        for (const Library& l : tree.libraries)
            if (l.name == library) found = &l;
        // Must come before the pointer is used: on failure it returns from the test, so the lines
        // below never meet a null.
        QVERIFY2(found, qPrintable(library + QStringLiteral(" is not declared")));
        QCOMPARE(found->withoutWidgets, withoutWidgets);
        // The source has to be spelled as readLibraries gives it, relative to the source tree and
        // with forward slashes, as in platform/db/Database.h.
        QVERIFY2(found->sources.contains(source), qPrintable(source + QStringLiteral(" is not in ") + library));
    }

private:
    static Tree currentTree()
    {
        // Both macros must expand to string literals, as QStringLiteral takes nothing else, so the
        // build has to define them with their quotes.
        return Tree{readSources(QStringLiteral(PCP_SOURCE_TREE)), readLibraries(QStringLiteral(PCP_LIBRARIES_FILE), QStringLiteral(PCP_SOURCE_TREE))};
    }
};

// Starts a QCoreApplication only, so the test runs without a display. The widget classes named in
// the rows are just text here and none is created.
QTEST_GUILESS_MAIN(TstLayers)
#include "tst_layers.moc"
