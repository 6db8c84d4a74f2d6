// Grid column layouts and screen placement kept in the program's ini folder.
#include "core/Layouts.h"
#include "core/RunState.h"
#include "platform/db/MemTable.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/Form.h"
#include "platform/gui/Widgets.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>

using namespace pcp;
using namespace pcp::gui;
using namespace Qt::Literals::StringLiterals;

namespace {
QList<db::FieldDef> fields()
{
    return {{u"Codigo"_s, db::FieldKind::Integer}, {u"Nome"_s, db::FieldKind::String, 30},
            {u"Preco"_s, db::FieldKind::Float}, {u"Grupo"_s, db::FieldKind::String, 5}};
}

QList<ColumnSpec> threeColumns()
{
    return {{u"Codigo"_s, u"Código"_s, 50}, {u"Nome"_s, u"Nome"_s, 200}, {u"Preco"_s, u"Preço"_s, 80}};
}

QString describe(const QList<ColumnSpec>& cols)
{
    QStringList l;
    for (const auto& c : cols) l << u"%1:%2:%3:%4"_s.arg(c.field, c.title).arg(c.width).arg(c.visible ? 1 : 0);
    return l.join(u' ');
}

class PlacedScreen : public Form {
public:
    PlacedScreen()
    {
        setObjectName(u"TfoPlaced"_s);
        auto* g = new FieldGrid(this);
        box = g->row(u"Imprimir"_s, checkBox(this, u"cbImprimir"_s, u"Imprimir Baixas"_s));
        date = g->row(u"Data"_s, maskEdit(this, u"meDataIni"_s, u"!99/99/0000"_s));
    }
    QCheckBox* box;
    MaskEdit* date;
};
}

class TstLayouts : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    db::MemTable mem_{fields()};

    std::unique_ptr<DBGrid> grid(const QList<ColumnSpec>& cols)
    {
        auto g = std::make_unique<DBGrid>(&mem_, cols);
        g->setObjectName(u"grdProdutos"_s);
        return g;
    }

private slots:
    void initTestCase()
    {
        SetProgramDir(dir_.path());
        mem_.Open();
    }
    void init() { ResetRunState(); }

    void iniFolderBesideTheProgram();
    void gridLayoutRoundTrip();
    void gridLayoutNotSavedWhenNotAsked();
    void layoutThatDoesNotFitIsDropped_data();
    void layoutThatDoesNotFitIsDropped();
    void deletedLayout();
    void placementRoundTrip();
    void placementOutOfSightComesBack();
    void placementFitsTheScreen_data();
    void placementFitsTheScreen();
};

void TstLayouts::iniFolderBesideTheProgram()
{
    QVERIFY(Run().cDirIni.isEmpty());
    const QString d = PastaIni();
    QCOMPARE(d, IniDir());
    QCOMPARE(Run().cDirIni, d);
    QVERIFY(QFileInfo(d).isDir());
    auto g = grid(threeColumns());
    QCOMPARE(ArquivoColunasGrade(*g), d + u"grdProdutos.ini"_s);
}

void TstLayouts::gridLayoutRoundTrip()
{
    auto g = grid(threeColumns());
    g->show();
    g->horizontalHeader()->moveSection(2, 0);     // "Preço" first
    g->setColumnWidth(1, 260);                    // "Nome" wider
    g->setColumnHidden(0, true);                  // "Código" hidden
    const QString saved = describe(g->columns());
    QCOMPARE(saved, u"Preco:Preço:80:1 Codigo:Código:50:0 Nome:Nome:260:1"_s);
    QVERIFY(SalvaColunasGrade(true, *g));

    auto again = grid(threeColumns());
    QVERIFY(CarregaColunasGrade(*again));
    QCOMPARE(describe(again->columns()), saved);
    QVERIFY(again->isColumnHidden(again->datasetModel()->columnOfField(u"Codigo"_s)));
    QCOMPARE(again->datasetModel()->headerData(0, Qt::Horizontal).toString(), u"Preço"_s);
}

void TstLayouts::gridLayoutNotSavedWhenNotAsked()
{
    auto g = grid(threeColumns());
    ApagaColunasGrade(*g);
    QVERIFY(!SalvaColunasGrade(false, *g));
    QVERIFY(!QFile::exists(ArquivoColunasGrade(*g)));
    QVERIFY(!CarregaColunasGrade(*g));
}

void TstLayouts::layoutThatDoesNotFitIsDropped_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a column more") << u"more"_s;
    QTest::newRow("a column less") << u"less"_s;
    QTest::newRow("same count, other field") << u"other"_s;
    QTest::newRow("unreadable") << u"garbage"_s;
}

void TstLayouts::layoutThatDoesNotFitIsDropped()
{
    QFETCH(QString, change);
    auto g = grid(threeColumns());
    g->setColumnWidth(1, 300);
    QVERIFY(SalvaColunasGrade(true, *g));
    const QString file = ArquivoColunasGrade(*g);
    QList<ColumnSpec> designed = threeColumns();
    if (change == u"more"_s) designed << ColumnSpec(u"Grupo"_s, u"Grupo"_s, 40);
    if (change == u"less"_s) designed.removeLast();
    if (change == u"other"_s) designed[2] = ColumnSpec(u"Grupo"_s, u"Grupo"_s, 40);
    if (change == u"garbage"_s) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a layout\n[Grade]\nQuantidade=x\n");
    }
    auto other = grid(designed);
    QVERIFY(!CarregaColunasGrade(*other));
    QVERIFY(!QFile::exists(file));
    QCOMPARE(describe(other->columns()), describe(designed));   // the designed columns stay
}

void TstLayouts::deletedLayout()
{
    auto g = grid(threeColumns());
    QVERIFY(SalvaColunasGrade(true, *g));
    QVERIFY(QFile::exists(ArquivoColunasGrade(*g)));
    ApagaColunasGrade(*g);
    QVERIFY(!QFile::exists(ArquivoColunasGrade(*g)));
    ApagaColunasGrade(*g);   // nothing to delete: no harm
}

void TstLayouts::placementRoundTrip()
{
    const QStringList props{u"cbImprimir.checked"_s, u"meDataIni.text"_s};
    {
        PlacedScreen s;
        RestauraPosicaoForm(u"TfoPlaced"_s, s, props);
        s.show();
        s.setGeometry(60, 70, 410, 230);
        s.box->setChecked(true);
        s.date->setDate(QDate(2024, 5, 17));
        s.close();                                  // saved as it closes
    }
    const IniFile ini(PastaIni() + u"TfoPlaced.ini"_s);
    QCOMPARE(ini.ReadInteger(u"Posicao"_s, u"Width"_s, 0), 410);
    PlacedScreen s;
    RestauraPosicaoForm(u"TfoPlaced"_s, s, props);
    QCOMPARE(s.geometry(), QRect(60, 70, 410, 230));
    QVERIFY(s.box->isChecked());
    QCOMPARE(*s.date->date(false), QDate(2024, 5, 17));
}

void TstLayouts::placementOutOfSightComesBack()
{
    IniFile ini(PastaIni() + u"TfoLost.ini"_s);
    ini.WriteInteger(u"Posicao"_s, u"Left"_s, -9000);
    ini.WriteInteger(u"Posicao"_s, u"Top"_s, 5000);
    ini.WriteInteger(u"Posicao"_s, u"Width"_s, 300);
    ini.WriteInteger(u"Posicao"_s, u"Height"_s, 200);
    PlacedScreen s;
    RestauraPosicaoForm(u"TfoLost"_s, s);
    QCOMPARE(s.size(), QSize(300, 200));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen.intersects(s.geometry()));
}

void TstLayouts::placementFitsTheScreen_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("shown");
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::newRow("wider and taller") << QRect(a.x() + 50, a.y() + 40, a.width() + 500, a.height() + 300) << a;
    QTest::newRow("wider only") << QRect(a.x() + 50, a.y() + 40, a.width() + 1, 200) << QRect(a.x(), a.y() + 40, a.width(), 200);
    QTest::newRow("taller only") << QRect(a.x() + 30, a.y() + 20, 300, a.height() * 2) << QRect(a.x() + 30, a.y(), 300, a.height());
    QTest::newRow("as large as the screen") << a << a;
    QTest::newRow("out of sight and too large") << QRect(-9000, 5000, a.width() * 3, a.height() * 3) << a;
    const QRect edge(a.right() - 100, a.y() + 10, 300, 200);
    QTest::newRow("a fitting size keeps its place") << edge << edge;
}

// A size saved on a larger monitor opens no larger than today's screen, all of it in sight.
void TstLayouts::placementFitsTheScreen()
{
    QFETCH(QRect, saved);
    QFETCH(QRect, shown);
    IniFile ini(PastaIni() + u"TfoGrande.ini"_s);
    ini.WriteInteger(u"Posicao"_s, u"Left"_s, saved.x());
    ini.WriteInteger(u"Posicao"_s, u"Top"_s, saved.y());
    ini.WriteInteger(u"Posicao"_s, u"Width"_s, saved.width());
    ini.WriteInteger(u"Posicao"_s, u"Height"_s, saved.height());
    PlacedScreen s;
    RestauraPosicaoForm(u"TfoGrande"_s, s);
    QCOMPARE(s.geometry(), shown);
}

QTEST_MAIN(TstLayouts)
#include "tst_layouts.moc"
