// Qt's own dialogs speak Brazilian Portuguese once the program's application object exists,
// whatever the system's language (the tests run in the C locale).
#include "platform/gui/Aplicacao.h"
#include "platform/gui/QtResponder.h"
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Checks the Portuguese texts of Qt's standard buttons, print preview and file dialog, and the
// form of the dates in the file list. All of it depends on the Aplicacao object that main creates
// before the tests run, so QTEST_MAIN, which makes a plain application object, would not do.
class TstTranslations : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // QtTest calls init before each test and each row, so a missing translation file skips
        // them instead of failing them.
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_pt_BR.qm"_s))
            QSKIP("Qt's translations are not installed (package qt6-translations-l10n)");
    }
    void standardButtons_data();
    void standardButtons();
    void printPreviewTitle();
    void fileDialogKindsAndDays();
};

void TstTranslations::standardButtons_data()
{
    QTest::addColumn<int>("botao");
    QTest::addColumn<QString>("texto");
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << u"Cancelar"_s;
    QTest::newRow("Save") << int(QDialogButtonBox::Save) << u"Salvar"_s;
    // The ampersand marks the shortcut letter and is part of what text() returns.
    QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << u"&Sim"_s;
    QTest::newRow("No") << int(QDialogButtonBox::No) << u"&Não"_s;
    QTest::newRow("Close") << int(QDialogButtonBox::Close) << u"Fechar"_s;
}

void TstTranslations::standardButtons()
{
    QFETCH(int, botao);
    QFETCH(QString, texto);
    QDialogButtonBox box{QDialogButtonBox::StandardButton(botao)};
    QCOMPARE(box.button(QDialogButtonBox::StandardButton(botao))->text(), texto);
}

void TstTranslations::printPreviewTitle()
{
    QPrintPreviewDialog d;
    QCOMPARE(d.windowTitle(), u"Visualizar impressão"_s);
}

// The file dialog names a folder "Pasta" and writes the days of its list as 17/12/2026 05:30.
void TstTranslations::fileDialogKindsAndDays()
{
    QTemporaryDir dir;
    QFile f(dir.filePath(u"relatorio.pdf"_s));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(dir.path())), u"Pasta"_s);
    QFileDialog d(nullptr, u"Salvar como PDF"_s, dir.path());
    // A native dialog has no Qt child widgets, so the tree view looked up below would not be
    // found.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setViewMode(QFileDialog::Detail);
    d.show();
    pcp::gui::DatasEmPortugues(d);
    auto* v = d.findChild<QTreeView*>(u"treeView"_s);
    QVERIFY(v);
    // Column 3 of Qt's file system model is the date modified.
    auto* datas = dynamic_cast<pcp::gui::DataEmPortugues*>(v->itemDelegateForColumn(3));
    QVERIFY(datas);
    QModelIndex i;
    // The model reads the folder in the background, so the row for the file appears only after a
    // while.
    QTRY_VERIFY((i = v->model()->index(0, 3, v->rootIndex())).isValid());
    // The date is that of the file just written, so only its shape can be checked.
    QVERIFY2(QRegularExpression(u"^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"_s).match(datas->texto(i)).hasMatch(),
             qPrintable(datas->texto(i)));
}

int main(int argc, char** argv)
{
    pcp::gui::Aplicacao app(argc, argv);
    TstTranslations t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_translations.moc"
