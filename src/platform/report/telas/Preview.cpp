/*
 * Shows a laid-out document in a window, one page at a time, and sends it on to a printer, a PDF
 * or a rich-text file. The window holds the page number and the zoom; their setters end in
 * refresh(), which resizes the page view, and the view reads both back when it paints. The
 * functions that open a preview or print ask previewHook() first, and an installed hook gets the
 * document in place of a window or printer. Saving does not go through the hook. A print or save
 * made with the window's own buttons sets printed_ and emits printed(), from which callers learn
 * the document was given out.
 */
#include "platform/report/telas/Preview.h"
#include "platform/gui/MessageService.h"
#include "platform/report/Rtf.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace pcp::report {

namespace {
// Built on first use, so code running during static initialisation already finds a constructed
// hook. An empty function means none is installed.
PreviewHook& hookRef()
{
    static PreviewHook h;
    return h;
}
bool& printsRef()
{
    static bool p = false;
    return p;
}
// With a hook: the print the user makes from a preview, when the tests say so.
bool hookPrints(const Document& d)
{
    // The hook is called without a test for empty, which would throw: callers come here only after
    // finding one installed.
    if (!printsRef()) return false;
    hookRef()(d, PreviewMode::Print);
    return true;
}
constexpr int kPad = 12;   // grey border around the page, pixels
} // namespace

void setPreviewHook(PreviewHook hook) { hookRef() = std::move(hook); }
void setPreviewPrints(bool prints) { printsRef() = prints; }
const PreviewHook& previewHook() { return hookRef(); }

// The hook keeps a pointer to this object, so it must stay where it is until destroyed. The
// earlier hook is set aside, not called, and comes back at the end; nested scopes must therefore
// end in reverse order.
ScopedPreviewCapture::ScopedPreviewCapture() : prev_(hookRef())
{
    hookRef() = [this](const Document& d, PreviewMode m) {
        documents.append(d);
        modes.append(m);
    };
}

ScopedPreviewCapture::~ScopedPreviewCapture()
{
    // The print flag is cleared along with it, so a userPrints() does not carry over into whatever
    // runs next.
    hookRef() = prev_;
    printsRef() = false;
}

// ---- page view --------------------------------------------------------------------------------

class PageView : public QWidget {
public:
    explicit PageView(PreviewWindow* w) : QWidget(nullptr), win_(w) { setObjectName(QStringLiteral("pageView")); }

    // Screen pixels per millimetre at the current zoom: at 96 dpi and zoom 1, 96 / 25.4 = 3.78, so
    // a 210 x 297 mm page becomes 794 x 1123 pixels. The horizontal resolution serves both axes,
    // which keeps the page's proportions.
    double pxPerMm() const { return win_->zoom() * logicalDpiX() / 25.4; }
    QSize pageSizePx() const
    {
        const QSizeF mm = win_->document().format.size();
        return QSize(int(mm.width() * pxPerMm() + 0.5), int(mm.height() * pxPerMm() + 0.5));
    }
    QSize sizeHint() const override { return pageSizePx() + QSize(2 * kPad, 2 * kPad); }
    // The scroll area leaves its widget's size alone, so the view resizes itself. Turning to
    // another page keeps the size and a resize would then repaint nothing, hence the explicit
    // update().
    void updateSize() { resize(sizeHint()); updateGeometry(); update(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        const QSize ps = pageSizePx();
        // Centred when the view is wider than the page, but never nearer than kPad to the left
        // edge.
        const QRect page(QPoint(std::max(kPad, (width() - ps.width()) / 2), kPad), ps);
        p.fillRect(page.translated(3, 3), QColor(64, 64, 64));
        p.fillRect(page, Qt::white);
        const int n = win_->currentPage();
        // Page numbers start at 1 and the list at 0. With no pages the current one is 0 and the
        // sheet stays blank.
        if (n >= 1 && n <= win_->document().pageCount()) {
            // Items reaching past the paper are cut at its edge instead of being drawn over the
            // grey border.
            p.setClipRect(page);
            paintPage(p, win_->document().pages[n - 1], pxPerMm(), page.topLeft(), &cache_);
        }
    }

private:
    PreviewWindow* win_;
    PaintCache cache_;
};

// ---- window -----------------------------------------------------------------------------------

PreviewWindow::PreviewWindow(Document doc, QWidget* parent) : QDialog(parent), doc_(std::move(doc))
{
    // The window keeps its own document, so the caller's may go away while a detached preview is
    // open.
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(doc_.title.isEmpty() ? QStringLiteral("Visualização") : doc_.title);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    tools_ = new QHBoxLayout;
    auto button = [this](const QString& text, const QString& name, auto fn) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // In a dialog push buttons are auto-default, and Enter would otherwise press one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, fn);
        tools_->addWidget(b);
        return b;
    };
    button(QStringLiteral("|<"), QStringLiteral("btnPrimeira"), [this] { setCurrentPage(1); });
    button(QStringLiteral("<"), QStringLiteral("btnAnterior"), [this] { setCurrentPage(current_ - 1); });
    button(QStringLiteral(">"), QStringLiteral("btnProxima"), [this] { setCurrentPage(current_ + 1); });
    button(QStringLiteral(">|"), QStringLiteral("btnUltima"), [this] { setCurrentPage(doc_.pageCount()); });
    button(QStringLiteral("-"), QStringLiteral("btnZoomMenos"), [this] { setZoom(zoom_ / 1.25); });
    button(QStringLiteral("+"), QStringLiteral("btnZoomMais"), [this] { setZoom(zoom_ * 1.25); });
    button(QStringLiteral("Largura"), QStringLiteral("btnLargura"), [this] { fitWidth(); });
    button(QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"), [this] { doPrint(); });
    button(QStringLiteral("Salvar PDF"), QStringLiteral("btnSalvarPdf"), [this] { askSave(SaveAs::Pdf); });
    if (doc_.previewSavesRtf)
        button(QStringLiteral("Formato RichText"), QStringLiteral("btnSalvarRtf"), [this] { askSave(SaveAs::Rtf); });
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("lbPagina"));
    tools_->addWidget(pageLabel_);
    tools_->addStretch(1);
    button(QStringLiteral("Fechar"), QStringLiteral("btnFechar"), [this] { close(); });
    lay->addLayout(tools_);

    view_ = new PageView(this);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("scrollPagina"));
    // The scroll area becomes the owner of the view, which was created without a parent.
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    lay->addWidget(scroll_, 1);

    current_ = doc_.pageCount() > 0 ? 1 : 0;
    resize(900, 700);
    // Last, because it needs the label, the view and the current page set.
    refresh();
}

PreviewWindow::~PreviewWindow() = default;

QPushButton* PreviewWindow::addButton(const QString& text, const QString& objectName, std::function<void()> onClick)
{
    auto* b = new QPushButton(text, this);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [f = std::move(onClick)] { if (f) f(); });
    // Goes just before the page label, after the built-in buttons and any added earlier. An empty
    // onClick gives a button that does nothing.
    tools_->insertWidget(tools_->indexOf(pageLabel_), b);
    return b;
}

// Out-of-range pages are clamped, so the buttons and keys pass current_ + 1 or - 1 unchecked: ">"
// on page 3 of 3 asks for 4 and stays on 3. Without pages the clamp's range would be 1 to 0, which
// std::clamp does not allow, hence the early return.
void PreviewWindow::setCurrentPage(int page)
{
    if (doc_.pageCount() == 0)
        return;
    current_ = std::clamp(page, 1, doc_.pageCount());
    refresh();
    scroll_->verticalScrollBar()->setValue(0);
}

void PreviewWindow::setZoom(double z)
{
    // A "-" undoes a "+" except at the limits: from 5.0, "+" gives 6.25, held at 6.0, and "-" then
    // gives 4.8.
    zoom_ = std::clamp(z, 0.2, 6.0);
    refresh();
}

// Solves pxPerMm() for the zoom at which the page and its two borders fill the viewport. With 900
// pixels at 96 dpi and a 210 mm page: 876 / 793.7 = 1.10. A viewport too narrow to be useful
// leaves the zoom alone.
void PreviewWindow::fitWidth()
{
    const double mm = doc_.format.size().width();
    const double avail = scroll_->viewport()->width() - 2 * kPad;
    if (mm > 0 && avail > 50)
        setZoom(avail / (mm * view_->logicalDpiX() / 25.4));
}

void PreviewWindow::fitPage()
{
    const QSizeF mm = doc_.format.size();
    const double w = scroll_->viewport()->width() - 2 * kPad, h = scroll_->viewport()->height() - 2 * kPad;
    const double dpmm = view_->logicalDpiX() / 25.4;
    // The tighter direction decides. For a 210 x 297 mm page in 1600 x 900 pixels at 96 dpi, the
    // width would allow 1.99 and the height 0.78, so the zoom is 0.78.
    if (mm.width() > 0 && mm.height() > 0 && w > 50 && h > 50)
        setZoom(std::min(w / (mm.width() * dpmm), h / (mm.height() * dpmm)));
}

void PreviewWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first show fits the page; showing the window again keeps the zoom the user chose.
    if (doc_.previewWholePage && !fitted_) {
        fitted_ = true;
        // after the window took its size
        QTimer::singleShot(0, this, [this] { fitPage(); });
    }
}

void PreviewWindow::refresh()
{
    pageLabel_->setText(QStringLiteral("Página %1 de %2").arg(current_).arg(doc_.pageCount()));
    view_->updateSize();
}

void PreviewWindow::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown: setCurrentPage(current_ + 1); return;
    case Qt::Key_PageUp: setCurrentPage(current_ - 1); return;
    // Home and End turn pages only with Ctrl; alone they go on to the dialog, like the other keys,
    // Esc among them.
    case Qt::Key_Home: if (e->modifiers() & Qt::ControlModifier) { setCurrentPage(1); return; } break;
    case Qt::Key_End: if (e->modifiers() & Qt::ControlModifier) { setCurrentPage(doc_.pageCount()); return; } break;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

// Prints one copy and leaves printed_ and the signal to doPrint(), so calling this directly does
// not count as the user's print. With a hook it succeeds and leaves `error` untouched.
bool PreviewWindow::printAll(QString* error)
{
    if (const auto& h = previewHook()) {
        h(doc_, PreviewMode::Print);
        return true;
    }
    return printDocument(doc_, printerName(), 1, error);
}

bool PreviewWindow::savePdf(const QString& path, QString* error)
{
    return writePdf(doc_, path, error);
}

bool PreviewWindow::saveRtf(const QString& path, QString* error)
{
    return writeRtf(doc_, path, error);
}

void PreviewWindow::doPrint()
{
    QString err;
    if (!printAll(&err)) {
        pcp::gui::Messages::error(err);
        return;
    }
    // Set before the signal, so a slot asking wasPrinted() already gets true. A failed print
    // reaches neither.
    printed_ = true;
    Q_EMIT printed();
}

void PreviewWindow::askSave(SaveAs as)
{
    const bool rtf = as == SaveAs::Rtf;
    // The suggested name is the title without characters that would disturb a path or extension:
    // "Pedido 12/3: lista" becomes "Pedido 123 lista". A title with nothing left falls back to a
    // fixed name.
    QString name = doc_.title;
    for (QChar c : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':'), QLatin1Char('.'), QLatin1Char(';')})
        name.remove(c);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("relatorio");
    const QString ext = rtf ? QStringLiteral(".rtf") : QStringLiteral(".pdf");
    const auto path = pcp::gui::Messages::file(pcp::gui::FileDialogKind::Save,
                                               rtf ? QStringLiteral("Formato RichText") : QStringLiteral("Salvar como PDF"),
                                               name.trimmed() + ext,
                                               rtf ? QStringLiteral("Formato RichText (*.rtf)") : QStringLiteral("Documento PDF (*.pdf)"));
    // A cancelled dialog ends here, with no message and nothing marked as given out.
    if (!path || path->isEmpty())
        return;
    QString file = *path;
    // Added unless already there in any case: "a.PDF" stays, "a.txt" becomes "a.txt.pdf".
    if (!file.endsWith(ext, Qt::CaseInsensitive))
        file += ext;
    QString err;
    if (!(rtf ? saveRtf(file, &err) : savePdf(file, &err))) {
        pcp::gui::Messages::error(err);
        return;
    }
    // a file saved from the preview is the document given out, as a print is
    printed_ = true;
    Q_EMIT printed();
}

namespace {
std::function<QString()>& printerSource()
{
    static std::function<QString()> f;
    return f;
}
} // namespace

void setApplicationPrinter(std::function<QString()> source) { printerSource() = std::move(source); }

// The source is asked at each call, so a printer changed in the application counts from the next
// print on.
QString applicationPrinter() { return printerSource() ? printerSource()() : QString(); }

bool printOnApplicationPrinter(const Document& doc, QString* error)
{
    if (const auto& h = previewHook()) {
        h(doc, PreviewMode::Print);
        return true;
    }
    return printDocument(doc, applicationPrinter(), 1, error);
}

bool showPreview(const Document& doc, QWidget* parent)
{
    // The hook sees the document as Modal and, if the tests say the user prints, a second time as
    // Print; the result is what the user's print would have given.
    if (const auto& h = previewHook()) {
        h(doc, PreviewMode::Modal);
        return hookPrints(doc);
    }
    PreviewWindow w(doc, parent);
    w.setWindowModality(Qt::ApplicationModal);
    // Shown before exec(), which by itself would open the window at its normal size.
    w.showMaximized();
    w.exec();
    return w.wasPrinted();
}

PreviewWindow* showPreviewDetached(const Document& doc, std::function<void()> onPrinted)
{
    if (const auto& h = previewHook()) {
        h(doc, PreviewMode::Detached);
        // Here onPrinted runs at most once, before this function returns.
        if (hookPrints(doc) && onPrinted) onPrinted();
        return nullptr;
    }
    auto* w = new PreviewWindow(doc, nullptr);
    // Tied to the window, so the callback goes away with it.
    if (onPrinted) QObject::connect(w, &PreviewWindow::printed, w, std::move(onPrinted));
    // The window deletes itself on closing; a caller keeping the returned pointer must not use it
    // after that.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setModal(false);
    w->showMaximized();
    return w;
}

bool showPreview(Report& r, QWidget* parent) { return showPreview(r.prepare(), parent); }

PreviewWindow* showPreviewDetached(Report& r, std::function<void()> onPrinted) { return showPreviewDetached(r.prepare(), std::move(onPrinted)); }

} // namespace pcp::report
