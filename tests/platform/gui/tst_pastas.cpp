// The file dialogs start where a user expects: a proposed name in the folder used last for that
// kind of file, else in the documents folder; an absolute place as given.
#include "platform/gui/PastasDosDialogos.h"
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace pcp::gui;
using namespace Qt::Literals::StringLiterals;

class TstPastas : public QObject {
    Q_OBJECT
    QString documentos() const { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }
    QString doc(const QString& nome) const { return QDir(documentos()).filePath(nome); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QDir().mkpath(documentos());
    }
    void init() { QSettings(QSettings::IniFormat, QSettings::UserScope, u"pcp"_s, u"pastas"_s).clear(); }

    void pastaDoTipo()
    {
        QTemporaryDir usada;
        const QString pdf = u"Documento PDF (*.pdf)"_s;
        // nothing used yet: the documents, for a name and for no name
        QCOMPARE(PastaInicialDoDialogo(FileDialogKind::Save, u"relatorio.pdf"_s, pdf), doc(u"relatorio.pdf"_s));
        QCOMPARE(PastaInicialDoDialogo(FileDialogKind::Save, QString(), pdf), documentos());
        // the next PDF starts where the last went, by its name or its filter; another kind still in the documents
        LembraPastaDoDialogo(FileDialogKind::Save, u"relatorio.pdf"_s, pdf, usada.filePath(u"relatorio.pdf"_s));
        QCOMPARE(PastaInicialDoDialogo(FileDialogKind::Save, u"talao.pdf"_s, QString()), QDir(usada.path()).filePath(u"talao.pdf"_s));
        QCOMPARE(PastaInicialDoDialogo(FileDialogKind::Save, QString(), pdf), usada.path());
        QCOMPARE(PastaInicialDoDialogo(FileDialogKind::Save, u"talao.rtf"_s, QString()), doc(u"talao.rtf"_s));
        QCOMPARE(PastaInicialDoDialogo(FileDialogKind::Save, u"PED171226.TXT"_s, QString()), doc(u"PED171226.TXT"_s));
        // nothing chosen keeps the folder as it was
        LembraPastaDoDialogo(FileDialogKind::Save, u"outro.pdf"_s, pdf, QString());
        QCOMPARE(PastaInicialDoDialogo(FileDialogKind::Save, u"outro.pdf"_s, pdf), QDir(usada.path()).filePath(u"outro.pdf"_s));
        // an absolute place is kept
        QCOMPARE(PastaInicialDoDialogo(FileDialogKind::Open, usada.path(), u"*.jpg"_s), usada.path());
        // a folder that is gone is not offered again
        usada.remove();
        QCOMPARE(PastaInicialDoDialogo(FileDialogKind::Save, u"x.pdf"_s, pdf), doc(u"x.pdf"_s));
    }
};

QTEST_GUILESS_MAIN(TstPastas)
#include "tst_pastas.moc"
