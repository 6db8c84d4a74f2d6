// Screen registry, modal forms, Enter moving the focus, the Qt dialog responder, page control,
// progress window and snapshots.
#include "platform/gui/Form.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/MostraFalha.h"
#include "platform/db/Errors.h"
#include "platform/text/Convert.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/Progress.h"
#include "platform/gui/QtResponder.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Snapshot.h"
#include "platform/gui/Widgets.h"
#include "support/CaixaDeFechar.h"
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace pcp::gui;
using namespace Qt::Literals::StringLiterals;

namespace {
// Drives small Form subclasses as a user or the program would, then compares visibility, focus,
// modal results and message texts with what is expected. The helper forms count their own presses,
// discards and returns, so an action that runs twice shows up as clearly as one that never runs.
// Modal cases queue a zero-delay timer before showModal(), because that call returns only once the
// dialog has ended; the queued lambda acts from inside its event loop. Question tests install a
// scripted responder that gives the answer and records what was shown. Registry screens outlive
// the test that opened them, so cleanup() destroys them between tests.
int constructed = 0;

// Closing this screen gives the object up. Its tag and the construction counter let a test tell a
// reused instance from a new one.
class FreeingScreen : public Form {
public:
    explicit FreeingScreen(const QString& tag = {}) : tag(tag)
    {
        // Counts constructions, not openings: two openings that share one instance leave it at 1.
        ++constructed;
        setObjectName(u"TfoFreeing"_s);
        setCloseAction(CloseAction::Free);
    }
    QString tag;
};

// Sets no close action, so it runs on Form's default, which hiddenScreenKeepsItsState() expects to
// hide the screen and keep the object.
class HidingScreen : public Form {
public:
    HidingScreen()
    {
        setObjectName(u"TfoHiding"_s);
        edit(this, u"edKeep"_s);
    }
};

class AskingDialog : public Form {
public:
    AskingDialog()
    {
        setObjectName(u"TfoAsking"_s);
        // The button only sets the modal result and never calls close(), so the result alone has
        // to end showModal().
        ok = button(this, u"btnOK"_s, u"OK"_s, [this] { setModalResult(mrOk); });
        // Tests put this dialog on the stack and show it a second time, so closing must leave the
        // object alive.
        setCloseAction(CloseAction::Hide);
    }
    QPushButton* ok;
};

// A dialog whose one way out is "Fechar": it counts its presses and closes with OK, closing
// itself as such buttons do.
class WayOutDialog : public Form {
public:
    WayOutDialog()
    {
        setObjectName(u"TfoWayOut"_s);
        fechar = button(this, u"btnFechar"_s, u"Fechar"_s, [this] {
            // Counted before anything closes, so if the close() below were turned into another
            // press of this button, the count would exceed 1.
            ++presses;
            // Set before close(), so the close finds mrOk already in place; a close without a
            // result ends showModal() with mrCancel.
            setModalResult(mrOk);
            close();
        });
        // Names the button that the user's Esc and close box press in place of closing the form
        // directly.
        setWayOut(fechar);
    }
    QPushButton* fechar;
    int presses = 0;
};

// A screen with an edit open until it is thrown away; it counts how often that is done.
class EditingScreen : public Form {
public:
    explicit EditingScreen(const QString& title, const QString& takes = {}) : takes_(takes)
    {
        setWindowTitle(title);
        edit(this, u"edTyped"_s)->setText(u"typed"_s);
    }
    bool editOpen() const override { return open; }
    // Clears the open state, so a later close finds no edit to ask about; the counter shows
    // whether the edit was thrown away exactly once.
    void discardEdit() override
    {
        ++discards;
        open = false;
    }
    // Empty selects the plain question. Other text is worked into the longer question, and stands
    // in brackets after the title in the list shown at the program's end.
    QString discardTakes() const override { return takes_; }
    bool open = true;
    int discards = 0;
private:
    QString takes_;
};

// Lines up the kinds of control that treat Enter differently: a plain edit, a masked edit, a memo,
// a check box and a button. The focus tests walk them in the order they are created here.
class EnterScreen : public Form {
public:
    EnterScreen()
    {
        setObjectName(u"TfoEnter"_s);
        setEnterMovesFocus(true);
        auto* g = new FieldGrid(this);
        a = g->row(u"A"_s, edit(this, u"edA"_s));
        b = g->row(u"B"_s, maskEdit(this, u"meB"_s, u"9999;0; "_s));
        memo = new QPlainTextEdit(this);
        memo->setObjectName(u"mmObs"_s);
        g->addWide(memo);
        c = g->row(u"C"_s, edit(this, u"edC"_s));
        box = checkBox(this, u"cbBox"_s, u"Caixa"_s);
        g->addWide(box);
        go = button(this, u"btnGo"_s, u"Ir"_s, [this] { ++pressed; });
        g->addWide(go);
        // Tells whether Enter reached the edit itself: it stays 0 while the form turns the key
        // into a focus move, and becomes 1 when that is switched off.
        connect(a, &QLineEdit::returnPressed, this, [this] { ++returnsSeen; });
    }
    QLineEdit *a, *b, *c;
    QCheckBox* box;
    QPlainTextEdit* memo;
    QPushButton* go;
    int pressed = 0;
    int returnsSeen = 0;
};
}

class TstForms : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row. A screen left in the registry
    // would be handed back by the next open() in place of a new one, upsetting the construction
    // counts.
    void cleanup() { Screens::destroyAll(); }
    void screenExistsOnce();
    void freedScreenClearsItsSlotAtOnce();
    void hiddenScreenKeepsItsState();
    void closeAllOtherScreens();
    void modalDialogGivesItsResult();
    void modalDialogClosedByItsBox();
    void wayOutTakenByEscAndTheBox_data();
    void wayOutTakenByEscAndTheBox();
    void openEditAskedBeforeItGoes_data();
    void openEditAskedBeforeItGoes();
    void programsEndNamesTheOpenEditsOnce();
    void enterMovesToTheNextControl();
    void enterOnlyWhereTheScreenAsks();
    void qtBoxesHaveCaptionsAndPortugueseButtons_data();
    void qtBoxesHaveCaptionsAndPortugueseButtons();
    void qtBoxBreaksLinesAtCarriageReturns();
    void qtResponderGivesTheClickedAnswer();
    void pageControlShowsOnePage();
    void progressWindow();
    void snapshotWritesPng();
    void failureShownByItsType();
};

void TstForms::screenExistsOnce()
{
    // The counter is shared by the whole file, so a test that reads it starts it from zero.
    constructed = 0;
    auto* s1 = Screens::open<FreeingScreen>(u"first"_s);
    QVERIFY(s1->isVisible());
    QVERIFY(!s1->isShowingModal());
    auto* s2 = Screens::open<FreeingScreen>(u"second"_s);
    QCOMPARE(s1, s2);
    QCOMPARE(constructed, 1);
    QCOMPARE(s2->tag, u"first"_s);   // the existing one is shown, not a new one
    QCOMPARE(Screens::find<FreeingScreen>(), s1);
    QVERIFY(!Screens::exists<HidingScreen>());
}

void TstForms::freedScreenClearsItsSlotAtOnce()
{
    constructed = 0;
    // A QPointer turns null when its object is destroyed, so the deletion can be watched without
    // touching freed memory.
    QPointer<FreeingScreen> s = Screens::open<FreeingScreen>();
    s->close();
    QVERIFY(!Screens::exists<FreeingScreen>());    // even before the deferred delete runs
    auto* again = Screens::open<FreeingScreen>();
    // The closed screen still awaits its deferred delete here, so the new one cannot have been
    // given the same address and comparing pointers is meaningful.
    QVERIFY(again != s.data());
    QCOMPARE(constructed, 2);
    // Runs the event loop until the old screen is really gone. The checks after it make sure that
    // this late destruction does not clear the slot now held by the new screen.
    QTRY_VERIFY(s.isNull());
    QCOMPARE(Screens::find<FreeingScreen>(), again);
    QVERIFY(again->isVisible());
}

void TstForms::hiddenScreenKeepsItsState()
{
    auto* s = Screens::open<HidingScreen>();
    child<QLineEdit>(s, u"edKeep"_s)->setText(u"kept"_s);
    s->close();
    QVERIFY(!s->isVisible());
    // Forces pending deferred deletes to run now, so a screen wrongly scheduled for deletion would
    // be missing from the registry on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(Screens::find<HidingScreen>(), s);
    auto* again = Screens::open<HidingScreen>();
    QCOMPARE(again, s);
    QVERIFY(again->isVisible());
    QCOMPARE(child<QLineEdit>(again, u"edKeep"_s)->text(), u"kept"_s);
}

// Uses one screen of each close action: the freeing one must leave the registry, while the hiding
// one stays alive but invisible. The pointer to the freed screen is not used after the close.
void TstForms::closeAllOtherScreens()
{
    auto* f = Screens::open<FreeingScreen>();
    auto* h = Screens::open<HidingScreen>();
    auto* keep = Screens::open<AskingDialog>();
    Q_UNUSED(f);
    Screens::closeAllExcept(keep);
    QVERIFY(!Screens::exists<FreeingScreen>());
    QVERIFY(!h->isVisible());
    QVERIFY(keep->isVisible());
}

void TstForms::modalDialogGivesItsResult()
{
    AskingDialog dlg;
    bool wasModal = false;
    QTimer::singleShot(0, &dlg, [&] {
        // Sampled before the click, because the modality is expected to be back to NonModal once
        // showModal() returns.
        wasModal = dlg.isShowingModal() && dlg.windowModality() == Qt::ApplicationModal;
        dlg.ok->click();
    });
    QCOMPARE(dlg.showModal(), int(mrOk));
    QVERIFY(wasModal);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.windowModality(), Qt::NonModal);
}

void TstForms::modalDialogClosedByItsBox()
{
    AskingDialog dlg;
    QTimer::singleShot(0, &dlg, [&] { dlg.close(); });
    QCOMPARE(dlg.showModal(), int(mrCancel));
    // This dialog names no way out, so Esc ends it as a cancel, just as close() did above. Showing
    // it again also checks that a finished dialog can be reused.
    QTimer::singleShot(0, &dlg, [&] { QTest::keyClick(&dlg, Qt::Key_Escape); });
    QCOMPARE(dlg.showModal(), int(mrCancel));
}

// The presses column separates the user's ways out from the program's: the first three rows press
// the button once and give mrOk, while close() presses nothing and gives mrCancel.
void TstForms::wayOutTakenByEscAndTheBox_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("result");
    QTest::newRow("Esc") << u"Esc"_s << 1 << int(mrOk);
    QTest::newRow("close box") << u"close box"_s << 1 << int(mrOk);
    QTest::newRow("the button itself") << u"button"_s << 1 << int(mrOk);
    QTest::newRow("the program's close") << u"close()"_s << 0 << int(mrCancel);
}

// The user's Esc and close box press the way out, which gives the result, and while it is hidden
// leave the dialog open; its work runs once a press; the program's own close is no press.
void TstForms::wayOutTakenByEscAndTheBox()
{
    QFETCH(QString, way);
    QFETCH(int, presses);
    QFETCH(int, result);
    WayOutDialog dlg;
    const auto leave = [&] {
        if (way == u"Esc") QTest::keyClick(&dlg, Qt::Key_Escape);
        else if (way == u"close box") pcptest::caixaDeFechar(&dlg);
        else if (way == u"button") dlg.fechar->click();
        else dlg.close();
    };
    // Only these two ways are tried with the button hidden; a plain close() would end the dialog
    // on that first try.
    const bool user = way == u"Esc" || way == u"close box";
    // Starts true so that rows which skip the hidden-button try still pass the check at the end.
    bool stayed = true;
    QTimer::singleShot(0, &dlg, [&] {
        if (user) {
            dlg.fechar->hide();
            leave();
            // Lets a queued close take effect before the state is sampled, so a dialog that is
            // merely slow to close is not taken for one that stayed.
            QCoreApplication::processEvents();
            stayed = dlg.isVisible() && dlg.presses == 0;
            dlg.fechar->show();
        }
        leave();
    });
    QCOMPARE(dlg.showModal(), result);
    // Gives leftover queued events a chance to press the button again; a second press would make
    // the count 2 and fail the comparison below.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QVERIFY(stayed);
    QCOMPARE(dlg.presses, presses);
    QVERIFY(!dlg.isVisible());
}

// Asking and going are independent. Esc on a non-modal screen neither asks nor closes, and the
// program's close goes without asking; in those two rows the scripted answer is not expected to be
// used.
void TstForms::openEditAskedBeforeItGoes_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("takes");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("goes");
    const QString plain = QString();
    const QString lines = u"os componentes já gravados nela"_s;
    QTest::newRow("close box, Sim") << u"close box"_s << plain << int(MsgButton::Yes) << true << true;
    QTest::newRow("close box, Não") << u"close box"_s << plain << int(MsgButton::No) << true << false;
    QTest::newRow("close box, rows saved with it") << u"close box"_s << lines << int(MsgButton::No) << true << false;
    QTest::newRow("Esc of a modal form, Sim") << u"Esc modal"_s << plain << int(MsgButton::Yes) << true << true;
    QTest::newRow("Esc of a modal form, Não") << u"Esc modal"_s << plain << int(MsgButton::No) << true << false;
    QTest::newRow("close box of a modal form, Não") << u"close box modal"_s << plain << int(MsgButton::No) << true << false;
    QTest::newRow("Esc of a screen") << u"Esc"_s << plain << int(MsgButton::Yes) << false << false;
    QTest::newRow("the program's close") << u"close()"_s << plain << int(MsgButton::No) << false << true;
}

// While an edit is open, the user's close asks whether to throw it away: "Sim" throws it away as
// the screen's "Cancelar" does and the screen goes, "Não" leaves it as it was. The program's own
// close asks nothing and still throws the edit away before the screen goes.
void TstForms::openEditAskedBeforeItGoes()
{
    QFETCH(QString, way);
    QFETCH(QString, takes);
    QFETCH(int, answer);
    QFETCH(bool, asks);
    QFETCH(bool, goes);
    ScopedScript script;
    // The answer has to be in the script before leave() runs, because the question comes up while
    // the form is handling the close.
    script->answer(MsgButton(answer));
    EditingScreen s(u"Cadastro de Itens"_s, takes);
    // Matches by prefix, so "Esc" and "Esc modal" send the same key; the "modal" suffix only
    // decides below how the form is shown.
    const auto leave = [&] {
        if (way.startsWith(u"Esc")) QTest::keyClick(&s, Qt::Key_Escape);
        else if (way.startsWith(u"close box")) pcptest::caixaDeFechar(&s);
        else s.close();
        QCoreApplication::processEvents();
    };
    bool visible = false, open = false;
    // Neither expected value is -1, so the test fails if the state was never sampled.
    int discards = -1;
    // Copies the state straight after the attempt, because the modal branch then changes the form
    // in order to end it.
    const auto seen = [&] {
        visible = s.isVisible();
        open = s.open;
        discards = s.discards;
    };
    if (way.endsWith(u"modal")) {
        QTimer::singleShot(0, &s, [&] {
            leave();
            seen();
            // A form that refused to go would keep showModal() waiting for ever. Dropping the edit
            // first avoids another question, and mrOk marks this forced end, so mrCancel is left
            // to mean that the user's own close went through.
            if (visible) {
                s.open = false;
                s.setModalResult(mrOk);
            }
        });
        const int r = s.showModal();
        QCOMPARE(r, goes ? int(mrCancel) : int(mrOk));
    } else {
        s.show();
        leave();
        seen();
    }
    // For "Esc modal" answered "Não" this means visible, 0 discards and still open; for "close()"
    // it means hidden, 1 discard and no longer open.
    QCOMPARE(visible, !goes);
    QCOMPARE(discards, goes ? 1 : 0);
    QCOMPARE(open, !goes);
    // discardEdit() leaves the field alone, so the typed text must survive in every row, whether
    // the form went or stayed.
    QCOMPARE(child<QLineEdit>(&s, u"edTyped"_s)->text(), u"typed"_s);
    if (!asks) {
        QCOMPARE(script->texts(), QStringList{});
        return;
    }
    const QString question = takes.isEmpty()
        ? u"O registro em edição ainda não foi gravado. Deseja cancelar a edição?"_s
        : u"O registro em edição ainda não foi gravado. Cancelar a edição exclui também %1. Deseja cancelar a edição?"_s.arg(takes);
    QCOMPARE(script->texts(), QStringList{question});
    QCOMPARE(script->shown[0].buttons, MsgButton::Yes | MsgButton::No);
    // with nothing open, nothing is asked
    script->clear();
    // Only a form that refused to go has this second try. Modal rows have since been ended with
    // mrOk, so the form is shown again before its close box is used.
    if (!goes) {
        s.open = false;
        s.show();
        QVERIFY(pcptest::caixaDeFechar(&s));
        QCOMPARE(script->texts(), QStringList{});
    }
}

// The program's end asks one question naming every screen with an open edit and what cancelling
// it takes; then each screen closes by its own step, its edit thrown away, and nothing more is asked.
void TstForms::programsEndNamesTheOpenEditsOnce()
{
    // No answer is scripted, as closing these screens should put no question; the empty text list
    // near the end confirms it.
    ScopedScript script;
    EditingScreen grades(u"Cadastro de Grades"_s);
    EditingScreen ficha(u"Ficha Técnica"_s, u"a ficha técnica nova e os componentes já gravados nela"_s);
    EditingScreen semEdicao(u"Cadastro de Cores"_s);
    // Without an open edit this screen must be missing from the list, yet still close, with 0
    // discards.
    semEdicao.open = false;
    AskingDialog fica;
    // These forms were never opened through Screens::open(), so openEdits() has to find them by
    // some means other than the registry's slots.
    for (QWidget* w : std::initializer_list<QWidget*>{&grades, &ficha, &semEdicao, &fica}) w->show();
    const QStringList edits = Screens::openEdits();
    QCOMPARE(edits, (QStringList{u"Cadastro de Grades"_s,
                                 u"Ficha Técnica (exclui também a ficha técnica nova e os componentes já gravados nela)"_s}));
    QCOMPARE(Screens::endQuestion(edits),
             u"As edições destas telas ainda não foram gravadas e serão canceladas:\n\nCadastro de Grades\n"
             "Ficha Técnica (exclui também a ficha técnica nova e os componentes já gravados nela)\n\n"
             "Deseja encerrar do programa?"_s);
    // With no open edits only the bare closing question remains, without the list or its heading.
    QCOMPARE(Screens::endQuestion({}), u"Deseja encerrar do programa?"_s);
    // The exception list keeps the named window open; the others close without asking, since the
    // user has already answered for all of them at once.
    Screens::closeWindowsExcept({&fica});
    QVERIFY(!grades.isVisible());
    QVERIFY(!ficha.isVisible());
    QVERIFY(!semEdicao.isVisible());
    QVERIFY(fica.isVisible());
    QCOMPARE(grades.discards, 1);
    QCOMPARE(ficha.discards, 1);
    QCOMPARE(semEdicao.discards, 0);
    QCOMPARE(script->texts(), QStringList{});
    QVERIFY(Screens::openEdits().isEmpty());
}

void TstForms::enterMovesToTheNextControl()
{
    EnterScreen s;
    s.show();
    // A widget gets application focus only in an active window, so the focusWidget() checks would
    // be unreliable before this.
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.a->setFocus();
    QTest::keyClick(s.a, Qt::Key_Return);
    // Polls instead of comparing once, so a focus change delivered through a queued event also
    // passes.
    QTRY_COMPARE(QApplication::focusWidget(), s.b);
    QCOMPARE(s.returnsSeen, 0);                   // the key itself is dropped
    // The keypad sends Key_Enter, a different key code from Key_Return, and it has to move the
    // focus as well.
    QTest::keyClick(s.b, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s.memo));
    QTest::keyClick(s.memo, Qt::Key_Return);      // a memo keeps its Enter
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s.memo));
    QCOMPARE(s.memo->toPlainText(), u"\n"_s);
    // Enter cannot lead out of the memo, so the focus is placed by hand to go on with the rest of
    // the chain.
    s.c->setFocus();
    QTest::keyClick(s.c, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s.box));
    QTest::keyClick(s.box, Qt::Key_Return);       // a check box is not toggled
    QVERIFY(!s.box->isChecked());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s.go));
    QTest::keyClick(s.go, Qt::Key_Return);        // a focused button is pressed
    QCOMPARE(s.pressed, 1);
}

void TstForms::enterOnlyWhereTheScreenAsks()
{
    EnterScreen s;
    // Switches off what the constructor turned on, so the same controls show the ordinary
    // handling: the edit keeps the focus and receives its return.
    s.setEnterMovesFocus(false);
    s.show();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.a->setFocus();
    QTest::keyClick(s.a, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s.a);
    QCOMPARE(s.returnsSeen, 1);
    // a focused button is pressed by Enter all the same, as by Space
    s.go->setFocus();
    QTest::keyClick(s.go, Qt::Key_Return);
    QCOMPARE(s.pressed, 1);
    // Main Enter, keypad Enter and Space each add exactly one press, taking the count from 1 to 3;
    // a key handled both by the form and by the button would add two.
    QTest::keyClick(s.go, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(s.pressed, 2);
    QTest::keyClick(s.go, Qt::Key_Space);
    QCOMPARE(s.pressed, 3);
    // The key now goes to the form itself, which must not pass it on to a disabled button, so the
    // count stays at 3.
    s.go->setEnabled(false);
    QTest::keyClick(&s, Qt::Key_Return);
    QCOMPARE(s.pressed, 3);
}

// Each row gives a message kind with its button set, and the icon and Portuguese captions expected
// from them. Enum values travel as int columns and are cast back in the test.
void TstForms::qtBoxesHaveCaptionsAndPortugueseButtons_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("icon");
    QTest::newRow("information") << int(MsgKind::Information) << int(MsgButton::Ok) << QStringList{u"OK"_s}
                                 << int(QMessageBox::Information);
    QTest::newRow("yes no") << int(MsgKind::Confirmation) << (MsgButton::Yes | MsgButton::No)
                            << QStringList{u"Sim"_s, u"Não"_s} << int(QMessageBox::Question);
    QTest::newRow("ok cancel") << int(MsgKind::Warning) << (MsgButton::Ok | MsgButton::Cancel)
                               << QStringList{u"OK"_s, u"Cancelar"_s} << int(QMessageBox::Warning);
    QTest::newRow("error") << int(MsgKind::Error) << int(MsgButton::Ok) << QStringList{u"OK"_s} << int(QMessageBox::Critical);
}

void TstForms::qtBoxesHaveCaptionsAndPortugueseButtons()
{
    QFETCH(int, kind);
    QFETCH(int, buttons);
    QFETCH(QStringList, texts);
    QFETCH(int, icon);
    ShownMessage m{MsgKind(kind), u"Registro bloqueado"_s, u"Existe outro usuário alterando este registro"_s, buttons, MsgButton::None, {}};
    // Only builds the box and never shows it, so no event loop or click is needed; the unique_ptr
    // owns it.
    std::unique_ptr<QMessageBox> box(QtResponder::buildBox(m));
    QCOMPARE(box->windowTitle(), u"Registro bloqueado"_s);
    QCOMPARE(box->text(), u"Existe outro usuário alterando este registro"_s);
    QCOMPARE(int(box->icon()), icon);
    QStringList shown;
    for (QAbstractButton* b : box->buttons()) shown << b->text();
    // The order of buttons in a message box depends on the platform's style, so both lists are
    // sorted and only the set of captions counts.
    std::sort(shown.begin(), shown.end());
    std::sort(texts.begin(), texts.end());
    QCOMPARE(shown, texts);
}

void TstForms::qtBoxBreaksLinesAtCarriageReturns()
{
    ShownMessage m{MsgKind::Information, u"PCP"_s, u"Registro ja existe - Key violation.\rTabela : GRADE"_s, int(MsgButton::Ok),
                   MsgButton::None, {}};
    std::unique_ptr<QMessageBox> box(QtResponder::buildBox(m));
    // The carriage return in the message must arrive as a line feed, with the rest of the text
    // unchanged.
    QCOMPARE(box->text(), u"Registro ja existe - Key violation.\nTabela : GRADE"_s);
}

void TstForms::qtResponderGivesTheClickedAnswer()
{
    // Kept so that later tests do not go on with real dialogs. It is put back before the checks,
    // because a failing check returns at once and would skip the restore.
    auto prev = Messages::responder();
    installQtResponder();
    QStringList seen;
    // Runs inside the event loop of the box that yesNo() opens; nothing else would click it, and
    // the call would not return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen << box->windowTitle() << box->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == u"Não"_s) b->click();
    });
    const bool yes = Messages::yesNo(u"Confirma eliminação deste tamanho ?"_s);
    Messages::install(prev);
    QVERIFY(!yes);
    // The caption was not passed to yesNo(), so "PCP" has to come from the message service itself.
    QCOMPARE(seen, (QStringList{u"PCP"_s, u"Confirma eliminação deste tamanho ?"_s}));
}

void TstForms::pageControlShowsOnePage()
{
    PageControl pc;
    pc.addPage(u"tsLista"_s, u"Lista"_s);
    pc.addPage(u"tsCadastro"_s, u"Cadastro"_s);
    pc.addPage(u"tsItens"_s, u"Itens"_s);
    pc.show();
    // Replaces the whole set of visible pages and activates the named one, whichever was active
    // before.
    pc.showOnly(u"tsCadastro"_s);
    QCOMPARE(pc.visiblePages(), QStringList{u"tsCadastro"_s});
    QCOMPARE(pc.activePage(), u"tsCadastro"_s);
    pc.showOnly(u"tsLista"_s);
    QCOMPARE(pc.visiblePages(), QStringList{u"tsLista"_s});
    QCOMPARE(pc.activePage(), u"tsLista"_s);
    // Adds a page beside the visible one without activating it; the visible pages are listed in
    // the order they were added.
    pc.setPageVisible(u"tsItens"_s, true);
    QCOMPARE(pc.visiblePages(), (QStringList{u"tsLista"_s, u"tsItens"_s}));
    QCOMPARE(pc.activePage(), u"tsLista"_s);
    pc.setPageVisible(u"tsLista"_s, false);
    QVERIFY(!pc.pageVisible(u"tsLista"_s));
}

void TstForms::progressWindow()
{
    ProgressWindow p(u"Gerando RELATORIO..."_s, 3);
    p.start();
    QCOMPARE(p.windowTitle(), u"Aguarde o procedimento..."_s);
    QCOMPARE(p.size(), QSize(428, 98));
    // Five steps on a window made for three: the last two must leave the bar at 3.
    for (int i = 0; i < 5; ++i) p.step();
    QCOMPARE(p.bar()->value(), 3);   // never past its end
    p.setText(u"Gerando outro..."_s);
    QCOMPARE(child<QLabel>(&p, u"lbMensagem"_s)->text(), u"Gerando outro..."_s);
}

void TstForms::snapshotWritesPng()
{
    QTemporaryDir dir;
    // The form is resized but never shown, so the snapshot has to work on a hidden widget too.
    EnterScreen s;
    s.resize(300, 200);
    // The "shots" folder does not exist in the new temporary directory, so saveSnapshot() has to
    // create it.
    const QString path = dir.filePath(u"shots/TfoEnter.png"_s);
    QVERIFY(saveSnapshot(s, path));
    QImage img(path);
    QCOMPARE(img.size(), s.size());
    // something was drawn: the image is not one flat colour
    const QRgb first = img.pixel(0, 0);
    // Looks at every third pixel each way and stops at the first that differs from the corner; a
    // 300 by 200 image needs at most 100 by 67 samples.
    bool varied = false;
    for (int y = 0; y < img.height() && !varied; y += 3)
        for (int x = 0; x < img.width() && !varied; x += 3) varied = img.pixel(x, y) != first;
    QVERIFY(varied);
}

// Every failure a screen catches is shown by one helper with its own text; a silent abort, whose
// handler has already spoken, shows nothing.
void TstForms::failureShownByItsType()
{
    // Held here as well as by the message service, so the recorded messages can still be read
    // after the responder is removed.
    auto r = std::make_shared<ScriptedResponder>();
    Messages::install(r);
    MostraFalha(pcp::db::KeyViolation());
    MostraFalha(pcp::ConvertError(pcp::invalidIntegerText(u"x1"_s)), u"Filtro"_s);
    // Must add nothing: four failures are shown in this test but three messages are recorded, so
    // index 2 belongs to the locked record.
    MostraFalha(pcp::db::Abort());
    // Caught by its base type, as a screen would do it, so MostraFalha() must choose the message
    // from the object's real type and not from the declared one.
    try {
        throw pcp::db::RecordLocked();
    } catch (const pcp::Falha& f) {
        MostraFalha(f);
    }
    Messages::install(nullptr);
    QCOMPARE(r->shown.size(), 3);
    QCOMPARE(r->shown[0].kind, MsgKind::Error);
    QCOMPARE(r->shown[0].text, u"Key violation."_s);
    QCOMPARE(r->shown[1].text, u"'x1' não é um valor inteiro válido"_s);
    QCOMPARE(r->shown[1].caption, u"Filtro"_s);
    // a held record: the lock warning of the record helpers, never the engine's words
    QCOMPARE(r->shown[2].kind, MsgKind::Warning);
    QCOMPARE(r->shown[2].text, u"Existe outro usuário alterando este registro"_s);
    QCOMPARE(r->shown[2].caption, u"Registro bloqueado"_s);
}

QTEST_MAIN(TstForms)
#include "tst_forms.moc"
