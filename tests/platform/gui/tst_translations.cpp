// Qt's own dialogs speak Brazilian Portuguese once the program's application object exists,
// whatever the system's language (the tests run in the C locale).
#include "platform/gui/Aplicacao.h"
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

class TstTranslations : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + u"/qtbase_pt_BR.qm"_s))
            QSKIP("Qt's translations are not installed (package qt6-translations-l10n)");
    }
    void standardButtons_data();
    void standardButtons();
    void printPreviewTitle();
};

void TstTranslations::standardButtons_data()
{
    QTest::addColumn<int>("botao");
    QTest::addColumn<QString>("texto");
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << u"Cancelar"_s;
    QTest::newRow("Save") << int(QDialogButtonBox::Save) << u"Salvar"_s;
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

int main(int argc, char** argv)
{
    pcp::gui::Aplicacao app(argc, argv);
    TstTranslations t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_translations.moc"
