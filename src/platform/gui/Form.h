#pragma once
// The base of every screen and dialog: a top-level window that either frees itself or only
// hides when closed, can run modally with a result, and can make Enter move to the next control.
#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QEventLoop;

namespace pcp::gui {

enum class CloseAction { Hide, Free };

// Modal results, as dialogs give them.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // Free: the screen is destroyed when closed (its registry slot clears); Hide keeps it.
    void setCloseAction(CloseAction a);
    CloseAction closeAction() const { return closeAction_; }

    // Enter moves to the next control and the key is dropped; multi-line editors keep their
    // Enter. A focused push button is pressed by Enter on every screen.
    void setEnterMovesFocus(bool on);
    bool enterMovesFocus() const { return enterMoves_; }

    // Centred on the desktop (below the menu bar) each time it is shown; otherwise placed as
    // Placement.h says.
    void setCentered(bool on) { centered_ = on; }
    bool centered() const { return centered_; }
    // While it shows modally: the window that was active when it opened, which it belongs to.
    QWidget* opener() const { return opener_; }

    // Shows the screen modally; returns when it closes, with its modal result (mrCancel when
    // closed by its close box).
    int showModal();
    bool isShowingModal() const { return loop_ != nullptr; }
    // Setting a result other than mrNone closes a modal screen.
    void setModalResult(int r);
    int modalResult() const { return result_; }

    // The screen's one way out: the user's Esc and close box (the window system's close, Alt+F4)
    // press this button instead of closing the screen themselves, so that they do what it does;
    // while it is hidden or disabled they do nothing. The program's own close() closes.
    void setWayOut(QAbstractButton* b);

    // An include or a change open on the screen and not saved. By default: a data control of the
    // screen shows a record in edit or insert, the state the screen's "Fechar" is disabled in; a
    // screen whose edit lives elsewhere says so itself. The user's close and Esc of a modal form
    // ask before they throw it away; the program's end names it in its one question.
    virtual bool editOpen() const;
    // Throws the open edit away as the screen's "Cancelar" does. Every close of a screen with an
    // open edit runs it, whoever closes the screen; by default the screen's close step alone cancels.
    virtual void discardEdit() {}
    // What throwing the edit away takes beyond the typing (rows the user saved with it), as the
    // question names it; empty when nothing more.
    virtual QString discardTakes() const { return {}; }
    // The user's question before an open edit is thrown away; true when it may go (or none is open).
    bool confirmDiscard();

    // Shows without blocking and brings the window to the front.
    void showAndRaise();

    // Moves the focus as Tab does; public so helpers and tests can drive it.
    bool moveFocus(bool forward = true) { return focusNextPrevChild(forward); }

Q_SIGNALS:
    void shown();
    void closed();

protected:
    // Each show (the old OnShow), the close query (false keeps the screen open) and the close.
    virtual void formShow() {}
    virtual bool formCloseQuery() { return true; }
    virtual void formClose() {}

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void takeWayOut();

    QPointer<QAbstractButton> wayOut_;
    CloseAction closeAction_ = CloseAction::Hide;
    bool enterMoves_ = false;
    bool centered_ = false;
    int result_ = mrNone;
    QEventLoop* loop_ = nullptr;
    QPointer<QWidget> opener_;
};

// Installed once on the application: makes Enter act as Tab on forms that ask for it.
class EnterMovesFocusFilter : public QObject {
public:
    static void ensureInstalled();
    bool eventFilter(QObject* o, QEvent* e) override;
};

// Marks a control that keeps its Enter on a form where Enter moves the focus.
void setKeepsEnter(QWidget* w, bool keep = true);

} // namespace pcp::gui
