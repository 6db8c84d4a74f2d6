#pragma once
// The preview of a laid-out report: page by page, zoom, print on the current printer, save
// as PDF, and as rich text for the documents that ask for it (previewSavesRtf). Modal (returns when closed) or detached (a window of its own that outlives the
// screen that opened it). Tests install a hook that receives the documents instead.
#include "platform/report/DisplayList.h"
#include "platform/report/telas/Printer.h"
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QHBoxLayout;

namespace pcp::report {

enum class PreviewMode { Modal, Detached, Print };

// While a hook is installed, previews and prints of reports go to it and nothing is shown.
using PreviewHook = std::function<void(const Document&, PreviewMode)>;
void setPreviewHook(PreviewHook hook);
const PreviewHook& previewHook();

// While a hook is installed: whether the user prints from the previews it takes (tests; the
// print is handed to the hook too). False: the previews are closed unprinted.
void setPreviewPrints(bool prints);

// Catches the previews and prints of its scope (tests).
class ScopedPreviewCapture {
public:
    ScopedPreviewCapture();
    ~ScopedPreviewCapture();
    QList<Document> documents;
    QList<PreviewMode> modes;
    const Document& last() const { return documents.last(); }
    // The user prints from each preview of the scope.
    void userPrints(bool prints = true) { setPreviewPrints(prints); }
private:
    PreviewHook prev_;
};

// The printer that previews and reports print on when they name none: the one chosen in the
// application (the desktop installs it); empty, or no source, is the system's default.
void setApplicationPrinter(std::function<QString()> source);
QString applicationPrinter();
// Prints a document on that printer (or hands it to the hook).
bool printOnApplicationPrinter(const Document& doc, QString* error = nullptr);

class PageView;

class PreviewWindow : public QDialog {
    Q_OBJECT
Q_SIGNALS:
    // The document went to the printer, or into a PDF or rich-text file, from this window.
    void printed();
public:
    explicit PreviewWindow(Document doc, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    const Document& document() const { return doc_; }
    int currentPage() const { return current_; }        // 1-based; 0 without pages
    void setCurrentPage(int page);
    double zoom() const { return zoom_; }
    void setZoom(double z);
    void fitWidth();
    void fitPage();                          // the whole page in the window
    void setPrinterName(const QString& name) { printer_ = name; }
    // The printer "Imprimir" prints on: the one set, else the application's.
    QString printerName() const { return printer_.isEmpty() ? applicationPrinter() : printer_; }

    // Another button in the tool row (the text preview adds its exports here).
    QPushButton* addButton(const QString& text, const QString& objectName, std::function<void()> onClick);

    bool printAll(QString* error = nullptr);
    // True once the user printed from this window or saved it as PDF or rich text.
    bool wasPrinted() const { return printed_; }
    bool savePdf(const QString& path, QString* error = nullptr);
    bool saveRtf(const QString& path, QString* error = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    enum class SaveAs { Pdf, Rtf };
    void askSave(SaveAs as);
    void doPrint();
    void refresh();

    Document doc_;
    int current_ = 0;
    double zoom_ = 1.0;
    bool fitted_ = false;
    bool printed_ = false;
    QString printer_;
    PageView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QHBoxLayout* tools_ = nullptr;
};

// A modal preview (or the hook); returns when it is closed: true when the user printed from it
// (or saved it as PDF or rich text).
bool showPreview(const Document& doc, QWidget* parent = nullptr);
// A detached preview, maximised, freed when closed; nullptr when a hook took the document.
// `onPrinted` runs each time the user prints from it or saves it as PDF or rich text.
PreviewWindow* showPreviewDetached(const Document& doc, std::function<void()> onPrinted = {});

// The same for a report, laid out first (every page is kept: the preview shows them all).
bool showPreview(Report& report, QWidget* parent = nullptr);
PreviewWindow* showPreviewDetached(Report& report, std::function<void()> onPrinted = {});

} // namespace pcp::report
