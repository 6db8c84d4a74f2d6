// Outputs of a laid-out report: PDF files, a printer, and the preview window.
#include "platform/gui/MessageService.h"
#include "platform/report/Painter.h"
#include "platform/report/telas/Preview.h"
#include "platform/report/telas/Printer.h"
#include "platform/report/Report.h"
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace pcp::report;

namespace {

// The talão frame: Letter, no margins, bands of 67.9 mm, four on a page.
void buildTaloes(Report& r, int count)
{
    r.title = QStringLiteral("Talões");
    r.setPaper(Paper::Letter);
    auto src = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("Num_Talao"), QStringLiteral("Remessa")});
    for (int i = 0; i < count; ++i)
        src->addRow({10 + i, QStringLiteral("12")});
    r.setSource(src);
    auto& d = r.detail(QStringLiteral("talao"), 67.9);
    d.font = FontSpec{QStringLiteral("Arial"), 14};
    d.addLabel(QStringLiteral("lbTalao"), {4.9, 6.2, 20, 6}, QStringLiteral("TALÃO: "));
    d.addField(QStringLiteral("Num_Talao"), {25, 6.2, 20, 6}, QStringLiteral("Num_Talao"));
    d.addLabel(QStringLiteral("lbRem"), {57.3, 6.2, 20, 6}, QStringLiteral("REM.: "));
    d.addField(QStringLiteral("Remessa"), {75, 6.2, 20, 6}, QStringLiteral("Remessa"));
    d.addRect(QStringLiteral("grade"), {4.9, 52.9, 173.7, 12.4});
    d.addHLine(QStringLiteral("meio"), 4.9, 59.1, 173.7);
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QLabel* pageLabel(QWidget& w) { return w.findChild<QLabel*>(QStringLiteral("lbPagina")); }
void click(QWidget& w, const char* name)
{
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    b->click();
}

} // namespace

class TestReportOutput : public QObject {
    Q_OBJECT
private slots:
    void pdfHoldsPagesTextAndFonts();
    void pdfTextIsWhatTheClipShows();
    void pdfPaperAndOrientation_data();
    void pdfPaperAndOrientation();
    void pdfOfPreparedDocument();
    void pdfToUnwritablePlaceFails();
    void printerWithoutDialog();
    void noPrinterIsReported();
    void prepareShowsNothing();
    void previewPagesThrough();
    void previewSavesPdfAndPrints();
    void previewSavesRtfWhenAsked();
    void savedPdfCountsAsPrinted_data();
    void savedPdfCountsAsPrinted();
    void modalPreviewReturnsWhenClosed();
    void detachedPreviewOutlivesItsScreen();
    void hookCatchesPreviews();
};

void TestReportOutput::pdfHoldsPagesTextAndFonts()
{
    if (!havePoppler())
        QSKIP("poppler-utils not installed");
    QTemporaryDir dir;
    Report r;
    buildTaloes(r, 9);
    const QString pdf = dir.filePath(QStringLiteral("taloes.pdf"));
    QString err;
    QVERIFY2(r.exportPdf(pdf, &err), qPrintable(err));
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))), qPrintable(info));
    QVERIFY(info.contains(QStringLiteral("Title:           Talões")));
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("TALÃO: 10")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("TALÃO: 18")));
    const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
    QVERIFY2(fonts.contains(QStringLiteral("LiberationSans")), qPrintable(fonts));
}

// A text cut at its box leaves in the PDF's text only what the page shows, so a search finds
// the visible words and not the hidden ones.
void TestReportOutput::pdfTextIsWhatTheClipShows()
{
    if (!havePoppler())
        QSKIP("poppler-utils not installed");
    QTemporaryDir dir;
    Report r;
    r.setPaper(Paper::A4);
    auto src = std::make_shared<MemoryRowSource>(QStringList{QStringLiteral("Obs"), QStringLiteral("Prox")});
    src->addRow({QStringLiteral("ENTREGA URGENTE ESCONDIDA"), QStringLiteral("SANDALIA")});
    r.setSource(src);
    auto& d = r.detail(QStringLiteral("linha"), 10);
    d.font = FontSpec{QStringLiteral("Arial"), 10};
    d.addField(QStringLiteral("dbObs"), {10, 2, 22, 5}, QStringLiteral("Obs"));
    d.addField(QStringLiteral("dbProx"), {40, 2, 40, 5}, QStringLiteral("Prox"));
    const QString pdf = dir.filePath(QStringLiteral("corte.pdf"));
    QString err;
    QVERIFY2(r.exportPdf(pdf, &err), qPrintable(err));
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("ENTREGA")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("SANDALIA")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("ESCONDIDA")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("URGENTE")), qPrintable(text));
}

void TestReportOutput::pdfPaperAndOrientation_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("size");
    QTest::newRow("letter") << int(Paper::Letter) << int(Orientation::Portrait) << "612 x 792 pts";
    QTest::newRow("A4 landscape") << int(Paper::A4) << int(Orientation::Landscape) << "842 x 595 pts";
    QTest::newRow("label 100 x 50 mm") << int(Paper::Custom) << int(Orientation::Portrait) << "283 x 142 pts";
}

void TestReportOutput::pdfPaperAndOrientation()
{
    if (!havePoppler())
        QSKIP("poppler-utils not installed");
    QFETCH(int, paper);
    QFETCH(int, orientation);
    QFETCH(QString, size);
    QTemporaryDir dir;
    Report r;
    r.format.paper = Paper(paper);
    r.format.customMm = {100, 50};
    r.format.orientation = Orientation(orientation);
    r.detail(QStringLiteral("d"), 10).addLabel(QStringLiteral("x"), {5, 5, 30, 5}, QStringLiteral("X"));
    const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
    QVERIFY(r.exportPdf(pdf));
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(size), qPrintable(info));
}

void TestReportOutput::pdfOfPreparedDocument()
{
    if (!havePoppler())
        QSKIP("poppler-utils not installed");
    QTemporaryDir dir;
    Report r;
    buildTaloes(r, 5);
    const Document doc = r.prepare();
    QCOMPARE(doc.pageCount(), 2);
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    QString err;
    QVERIFY2(writePdf(doc, pdf, &err), qPrintable(err));
    QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));
    // an empty document still gives a file with a page
    Document empty;
    QVERIFY(writePdf(empty, dir.filePath(QStringLiteral("vazio.pdf"))));
    QVERIFY(run(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("vazio.pdf"))}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
}

void TestReportOutput::pdfToUnwritablePlaceFails()
{
    Report r;
    buildTaloes(r, 1);
    QString err;
    QVERIFY(!r.exportPdf(QStringLiteral("/nonexistent-folder/x/taloes.pdf"), &err));
    QCOMPARE(err, QStringLiteral("Não foi possível gravar o arquivo /nonexistent-folder/x/taloes.pdf"));
}

// The printer path, on a printer that writes PDF: every page goes out, no dialog.
void TestReportOutput::printerWithoutDialog()
{
    if (!havePoppler())
        QSKIP("poppler-utils not installed");
    QTemporaryDir dir;
    Report r;
    buildTaloes(r, 6);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString out = dir.filePath(QStringLiteral("impressora.pdf"));
    printer.setOutputFileName(out);
    QString err;
    QVERIFY(setupPrinter(printer, r.format, {}, 2, &err));
    PrinterSink sink(printer);
    r.run(sink);
    QVERIFY2(sink.ok(), qPrintable(sink.error()));
    const QString info = run(QStringLiteral("pdfinfo"), {out});
    QVERIFY2(info.contains(QStringLiteral("612 x 792 pts")), qPrintable(info));
    QVERIFY(run(QStringLiteral("pdftotext"), {out, QStringLiteral("-")}).contains(QStringLiteral("TALÃO: 15")));
}

void TestReportOutput::noPrinterIsReported()
{
    Report r;
    buildTaloes(r, 1);
    QString err;
    QVERIFY(!printReport(r, QStringLiteral("Impressora que nao existe"), 1, &err));
    QCOMPARE(err, QStringLiteral("Impressora não encontrada: Impressora que nao existe"));
    if (!QPrinterInfo::defaultPrinter().isNull())
        return;
    QVERIFY(!printReport(r, {}, 1, &err));
    QCOMPARE(err, QStringLiteral("Nenhuma impressora disponível."));
}

void TestReportOutput::prepareShowsNothing()
{
    const int before = int(QApplication::topLevelWidgets().size());
    Report r;
    buildTaloes(r, 3);
    QCOMPARE(r.prepare().pageCount(), 1);
    QCOMPARE(int(QApplication::topLevelWidgets().size()), before);
}

void TestReportOutput::previewPagesThrough()
{
    Report r;
    buildTaloes(r, 9);
    PreviewWindow w(r.prepare());
    QCOMPARE(w.windowTitle(), QStringLiteral("Talões"));
    QCOMPARE(pageLabel(w)->text(), QStringLiteral("Página 1 de 3"));
    click(w, "btnProxima");
    QCOMPARE(pageLabel(w)->text(), QStringLiteral("Página 2 de 3"));
    click(w, "btnUltima");
    click(w, "btnProxima");
    QCOMPARE(w.currentPage(), 3);
    click(w, "btnAnterior");
    QCOMPARE(w.currentPage(), 2);
    click(w, "btnPrimeira");
    QCOMPARE(w.currentPage(), 1);
    const double z = w.zoom();
    click(w, "btnZoomMais");
    QVERIFY(w.zoom() > z);
    // drawing the page on screen goes through the same painter as the PDF
    w.show();
    QVERIFY(!w.grab().isNull());
}

void TestReportOutput::previewSavesPdfAndPrints()
{
    QTemporaryDir dir;
    Report r;
    buildTaloes(r, 2);
    PreviewWindow w(r.prepare());
    pcp::gui::ScopedScript script;
    const QString path = dir.filePath(QStringLiteral("salvo"));
    script->answerFile(path);
    click(w, "btnSalvarPdf");
    QVERIFY(QFile::exists(path + QStringLiteral(".pdf")));
    // only the file dialog was shown, with the title as the proposed name
    QCOMPARE(script->shown.size(), 1);
    QCOMPARE(script->shown[0].caption, QStringLiteral("Salvar como PDF"));
    QCOMPARE(script->shown[0].text, QStringLiteral("Talões.pdf"));
    // cancelled: nothing written, nothing said
    script->answerFile(std::nullopt);
    click(w, "btnSalvarPdf");
    QCOMPARE(script->shown.size(), 2);
    ScopedPreviewCapture cap;
    click(w, "btnImprimir");
    QCOMPARE(cap.modes, QList<PreviewMode>{PreviewMode::Print});
    QCOMPARE(cap.last().pageCount(), 1);
}

// Only a document that asks for it is offered as rich text, under the text preview's words.
void TestReportOutput::previewSavesRtfWhenAsked()
{
    QTemporaryDir dir;
    Report r;
    buildTaloes(r, 2);
    {
        PreviewWindow w(r.prepare());
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("btnSalvarRtf")));
    }
    r.previewSavesRtf = true;
    PreviewWindow w(r.prepare());
    auto* b = w.findChild<QPushButton*>(QStringLiteral("btnSalvarRtf"));
    QVERIFY(b);
    QCOMPARE(b->text(), QStringLiteral("Formato RichText"));
    pcp::gui::ScopedScript script;
    const QString path = dir.filePath(QStringLiteral("salvo"));
    script->answerFile(path);
    b->click();
    QFile f(path + QStringLiteral(".rtf"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.contains("TAL\\u195?O: "));
    QCOMPARE(script->shown.size(), 1);
    QCOMPARE(script->shown[0].caption, QStringLiteral("Formato RichText"));
    QCOMPARE(script->shown[0].text, QStringLiteral("Talões.rtf"));
}

void TestReportOutput::savedPdfCountsAsPrinted_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("arquivo");   // empty: the dialog cancelled; "/" start: under a missing folder
    QTest::addColumn<bool>("impresso");
    for (const QString& b : {QStringLiteral("btnSalvarPdf"), QStringLiteral("btnSalvarRtf")}) {
        const char* f = b == QLatin1String("btnSalvarPdf") ? "PDF" : "rich text";
        QTest::addRow("%s saved", f) << b << QStringLiteral("talao") << true;
        QTest::addRow("%s cancelled", f) << b << QString() << false;
        QTest::addRow("%s not written", f) << b << QStringLiteral("/pasta-que-nao-existe/talao") << false;
    }
}

// A PDF or rich text saved from the preview is the document given out: the window counts it as
// printed, as the modal and the detached previews tell their callers; a cancelled or failed save
// does not.
void TestReportOutput::savedPdfCountsAsPrinted()
{
    QFETCH(QString, botao);
    QFETCH(QString, arquivo);
    QFETCH(bool, impresso);
    const QString ext = botao == QLatin1String("btnSalvarPdf") ? QStringLiteral(".pdf") : QStringLiteral(".rtf");
    QTemporaryDir dir;
    Report r;
    buildTaloes(r, 2);
    r.previewSavesRtf = true;
    pcp::gui::ScopedScript script;
    if (arquivo.isEmpty())
        script->answerFile(std::nullopt);
    else
        script->answerFile(arquivo.startsWith(QLatin1Char('/')) ? arquivo : dir.filePath(arquivo));
    int avisos = 0;
    PreviewWindow* w = showPreviewDetached(r.prepare(), [&] { ++avisos; });
    QVERIFY(w);
    click(*w, qPrintable(botao));
    QCOMPARE(w->wasPrinted(), impresso);
    QCOMPARE(avisos, impresso ? 1 : 0);
    QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("talao") + ext)), impresso);
    w->close();

    // the modal preview returns it the same way
    if (arquivo.isEmpty())
        script->answerFile(std::nullopt);
    else
        script->answerFile(arquivo.startsWith(QLatin1Char('/')) ? arquivo : dir.filePath(QStringLiteral("modal")));
    QTimer::singleShot(0, [botao] {
        if (auto* m = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget())) {
            click(*m, qPrintable(botao));
            m->close();
        }
    });
    QCOMPARE(showPreview(r), impresso);
}

void TestReportOutput::modalPreviewReturnsWhenClosed()
{
    Report r;
    buildTaloes(r, 5);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget());
        if (!w)
            return;
        seen = w->document().pageCount() == 2 && w->isModal();
        w->close();
    });
    showPreview(r);
    QVERIFY(seen);
}

void TestReportOutput::detachedPreviewOutlivesItsScreen()
{
    auto* screen = new QWidget;
    screen->show();
    QPointer<QWidget> preview;
    {
        Report r;
        buildTaloes(r, 4);
        preview = showPreviewDetached(r);
    }
    QVERIFY(preview);
    delete screen;
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QCOMPARE(static_cast<PreviewWindow*>(preview.data())->document().pageCount(), 1);
    preview->close();
    QTRY_VERIFY(!preview);
}

void TestReportOutput::hookCatchesPreviews()
{
    ScopedPreviewCapture cap;
    Report r;
    buildTaloes(r, 5);
    showPreview(r);
    QVERIFY(showPreviewDetached(r) == nullptr);
    QVERIFY(printReport(r));
    QCOMPARE(cap.modes, QList<PreviewMode>({PreviewMode::Modal, PreviewMode::Detached, PreviewMode::Print}));
    QCOMPARE(cap.documents[0].pages[1].texts(QStringLiteral("Num_Talao")), QStringList{QStringLiteral("14")});
}

QTEST_MAIN(TestReportOutput)
#include "tst_output.moc"
