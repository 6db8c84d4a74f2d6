#include "platform/gui/Form.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Placement.h"
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace pcp::gui {

namespace {
const char* kKeepsEnter = "pcpKeepsEnter";
}

Form::Form(QWidget* parent) : QWidget(parent, Qt::Window) { Placement::ensureInstalled(); }

Form::~Form()
{
    if (loop_) loop_->exit(result_);
}

void Form::setCloseAction(CloseAction a)
{
    closeAction_ = a;
    setAttribute(Qt::WA_DeleteOnClose, a == CloseAction::Free);
}

void Form::setEnterMovesFocus(bool on)
{
    enterMoves_ = on;
    if (on) EnterMovesFocusFilter::ensureInstalled();
}

int Form::showModal()
{
    result_ = mrNone;
    const Qt::WindowModality before = windowModality();
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    loop_ = &loop;
    QPointer<Form> self(this);
    if (QWidget* ativa = QApplication::activeWindow(); ativa != this) opener_ = ativa;
    show();
    raise();
    activateWindow();
    int r = result_;
    if (isVisible()) r = loop.exec(QEventLoop::DialogExec);
    if (self) {
        loop_ = nullptr;
        opener_.clear();
        setWindowModality(before);
        r = result_;
    }
    return r;
}

void Form::setModalResult(int r)
{
    result_ = r;
    if (r != mrNone && loop_) close();
}

void Form::showAndRaise()
{
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void Form::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (e->spontaneous()) return;
    formShow();
    Q_EMIT shown();
}

void Form::setWayOut(QAbstractButton* b) { wayOut_ = b; }

void Form::takeWayOut()
{
    if (!wayOut_ || !wayOut_->isVisibleTo(this) || !wayOut_->isEnabled()) return;
    wayOut_->click();
}

bool Form::editOpen() const
{
    for (const FieldLink* l : findChildren<FieldLink*>()) {
        auto* control = qobject_cast<QWidget*>(l->parent());
        // a window of its own inside this one answers for itself
        if (control && control->window() == this && l->editing()) return true;
    }
    return false;
}

bool Form::confirmDiscard()
{
    if (!editOpen()) return true;
    QString texto = QStringLiteral("O registro em edição ainda não foi gravado.");
    if (const QString leva = discardTakes(); !leva.isEmpty())
        texto += QStringLiteral(" Cancelar a edição exclui também %1.").arg(leva);
    return Messages::yesNo(texto + QStringLiteral(" Deseja cancelar a edição?"));
}

void Form::closeEvent(QCloseEvent* e)
{
    // the window system's close (the close box, Alt+F4) is the user's; a close() of the program
    // is not, and is asked nothing
    const bool byUser = e->spontaneous();
    if (byUser && wayOut_ && isVisible()) {
        // The button closes the screen itself, which it cannot do inside this close: it is
        // pressed as soon as this one is over.
        e->ignore();
        QTimer::singleShot(0, this, [this] { takeWayOut(); });
        return;
    }
    if (byUser && !confirmDiscard()) { e->ignore(); return; }
    if (!formCloseQuery()) { e->ignore(); return; }
    // whoever closes it, an edit left open goes as its "Cancelar" takes it
    if (editOpen()) discardEdit();
    formClose();
    e->accept();
    if (loop_) {
        if (result_ == mrNone) result_ = mrCancel;
        loop_->exit(result_);
    }
    Q_EMIT closed();
}

void Form::keyPressEvent(QKeyEvent* e)
{
    if (wayOut_ && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        takeWayOut();
        return;
    }
    // Escape closes a modal dialog with Cancel, as dialogs do, once an open edit may go.
    if (loop_ && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (!confirmDiscard()) return;
        setModalResult(mrCancel);
        return;
    }
    // Enter on a focused button presses it, as Space does, on every screen: the button itself
    // takes Enter only inside a dialog, so the key comes here.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
        if (auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget()); b && b->window() == this && b->isEnabled()) {
            b->click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void setKeepsEnter(QWidget* w, bool keep) { w->setProperty(kKeepsEnter, keep); }

void EnterMovesFocusFilter::ensureInstalled()
{
    static QPointer<EnterMovesFocusFilter> f;
    if (f || !qApp) return;
    f = new EnterMovesFocusFilter;
    f->setParent(qApp);
    qApp->installEventFilter(f);
}

bool EnterMovesFocusFilter::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    if (k->modifiers() & ~Qt::KeypadModifier) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    auto* f = qobject_cast<Form*>(w->window());
    if (!f || !f->enterMovesFocus()) return false;
    // A key travels up from the focus widget; act once, at the widget that has the focus.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != w && focus->window() == f) return false;
    QWidget* target = w;
    for (QWidget* p = target; p && p != f; p = p->parentWidget())
        if (p->property(kKeepsEnter).toBool()) return false;
    if (auto* pt = qobject_cast<QPlainTextEdit*>(target); pt && !pt->isReadOnly()) return false;
    if (auto* te = qobject_cast<QTextEdit*>(target); te && !te->isReadOnly()) return false;
    if (auto* b = qobject_cast<QPushButton*>(target)) {
        b->click();
        return true;
    }
    f->moveFocus(true);
    return true;
}

} // namespace pcp::gui
