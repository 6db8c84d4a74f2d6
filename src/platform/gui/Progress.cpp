/*
 * Shows the progress of work that runs in the GUI thread itself: after a new position or text, a
 * visible widget lets Qt paint at once, because control does not return to the event loop until
 * the work ends. The window hands its counting to the bar it owns, which clamps and repaints. Call
 * start() first, since changes made while hidden are kept but paint nothing.
 */
#include "platform/gui/Progress.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace pcp::gui {

namespace {
// User input stays queued, so a click cannot start other work in the middle of the run; timers and
// other events are still handled here.
void paintNow() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void centre(QWidget* w)
{
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect r = w->frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        w->move(r.topLeft());
    }
}
}

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) { setTextVisible(false); }

// Hides the base method, which is not virtual, so call it through a ProgressBar. Setting the value
// matters: a new QProgressBar stands at -1, and its first step would only reach 0.
void ProgressBar::setRange(int min, int max)
{
    QProgressBar::setRange(min, qMax(min, max));
    setValue(min);
}

void ProgressBar::step(int by) { setPosition(value() + by); }

void ProgressBar::setPosition(int v)
{
    // QProgressBar ignores a value outside its range, so an overshoot is held at the end: at 9 of
    // 10, step(5) gives 10.
    setValue(qBound(minimum(), v, maximum()));
    if (isVisible()) paintNow();
}

ProgressWindow::ProgressWindow(const QString& text, int maximum, QWidget* parent) : Form(parent)
{
    setObjectName(u"ProgressWindow"_s);
    setWindowTitle(u"Aguarde o procedimento..."_s);
    // Only a title is asked for, without a close button, as the run has no way to be cancelled
    // from here.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setCentered(true);
    resize(428, 98);
    auto* lay = new QVBoxLayout(this);
    label_ = new QLabel(text, this);
    label_->setObjectName(u"lbMensagem"_s);
    bar_ = new ProgressBar(this);
    bar_->setObjectName(u"ProgressBar1"_s);
    bar_->setRange(0, maximum);
    lay->addWidget(label_);
    lay->addWidget(bar_);
}

void ProgressWindow::setText(const QString& text)
{
    label_->setText(text);
    if (isVisible()) paintNow();
}

QString ProgressWindow::text() const { return label_->text(); }

void ProgressWindow::start()
{
    showAndRaise();
    paintNow();
}

Splash::Splash(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"Splash"_s);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 24, 24, 16);
    auto* t = new QLabel(title, this);
    QFont f = t->font();
    f.setPointSize(28);
    f.setBold(true);
    t->setFont(f);
    t->setAlignment(Qt::AlignCenter);
    lay->addWidget(t);
    if (!subtitle.isEmpty()) {
        auto* s = new QLabel(subtitle, this);
        s->setAlignment(Qt::AlignCenter);
        lay->addWidget(s);
    }
    message_ = new QLabel(this);
    message_->setObjectName(u"lbSplash"_s);
    message_->setAlignment(Qt::AlignCenter);
    lay->addWidget(message_);
    setStyleSheet(u"Splash { background: white; border: 1px solid #808080; }"_s);
    setAttribute(Qt::WA_StyledBackground);
    resize(360, 180);
}

void Splash::showMessage(const QString& text)
{
    message_->setText(text);
    if (isVisible()) paintNow();
}

void Splash::start()
{
    // Moving before show() lets the splash appear in place instead of jumping there.
    centre(this);
    show();
    raise();
    paintNow();
}

} // namespace pcp::gui
