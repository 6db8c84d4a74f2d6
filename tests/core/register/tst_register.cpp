// The register screen pattern in both layouts, on a small table of its own.
#include "core/Register.h"
#include "core/RunState.h"
#include "platform/db/Errors.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "CodigoSeguinte.h"
#include "support/CaixaDeFechar.h"
#include "support/OutroProcesso.h"
#include "support/TestDb.h"
#include <QProcess>
#include <QtTest>

using namespace pcp;
using namespace pcp::gui;
using namespace Qt::Literals::StringLiterals;

namespace {
// Builds ITEMREG with branch and code together as the key, so code 1 can exist in branch 1 and
// again in branch 2. init() creates the table from this definition, and the tests that play a
// second user declare it on their own connection before opening the table there.
db::TableDef itemDef()
{
    db::TableDef t(u"ITEMREG"_s);
    t.add(u"Filial"_s, db::FieldKind::Integer).integer(u"Codigo"_s).str(u"Descricao"_s, 20).integer(u"Ordem"_s);
    t.key({u"Filial"_s, u"Codigo"_s});
    return t;
}

// The base configuration that tests take as it is or adjust. Code rule, post rule and message
// texts stay at their defaults here, so a test that depends on one of them sets it on its copy.
RegisterConfig itemConfig(RegisterLayout layout)
{
    RegisterConfig c;
    c.name = u"TfoCadItem"_s;
    c.caption = u"Cadastro de Itens"_s;
    c.layout = layout;
    c.table = u"ITEMREG"_s;
    c.columns = {{u"Codigo"_s, u"Código"_s, 50}, {u"Descricao"_s, u"Descrição"_s, 150}};
    c.fields = {{u"Codigo"_s, u"Código"_s}, {u"Descricao"_s, u"Descrição"_s}, {u"Ordem"_s, u"Ordem"_s}};
    c.codeField = u"Codigo"_s;
    c.branchField = u"Filial"_s;
    // The layout settles two behaviours at once: Panel leaves the code open to change on an
    // existing record, while Tabs locks it and goes back to the first row after a save.
    // layoutBShowsOneTabAtATime checks both effects.
    c.codeEditableOnAlter = layout == RegisterLayout::Panel;
    c.firstRowAfterSave = layout == RegisterLayout::Tabs;
    return c;
}

// Adds only a counter fed by the afterSave() hook, so a test can tell a completed save (1) from
// one that was refused (0).
class ItemScreen : public RegisterScreen {
public:
    ItemScreen(db::Database& db, RegisterConfig c) : RegisterScreen(db, std::move(c)) {}
    int saves = 0;
protected:
    void afterSave() override { ++saves; }
};

// Counts the calls of the code rule.
class CountingScreen : public ItemScreen {
public:
    using ItemScreen::ItemScreen;
    // Counts the calls made by both incluir() and gravar(); nextCodeAtSave reads it after each of
    // the two steps to see which one took a code.
    int calls = 0;
protected:
    QVariant nextCode() override { ++calls; return RegisterScreen::nextCode(); }
};

// Notes, for every message, whether the database was inside a transaction while it was shown.
class TransactionWatcher : public ScriptedResponder {
public:
    // Only a reference is kept, so the database has to outlive the responder. Here it does: it
    // belongs to the fixture and is released in cleanup().
    explicit TransactionWatcher(db::Database& db) : db_(db) {}
    // One entry per message() call, in call order, so {false, false} means two messages, both
    // shown outside a transaction.
    QList<bool> during;
    MsgButton message(const ShownMessage& m) override
    {
        // Read before the base class answers, so the entry holds the state at the moment the
        // message came up.
        during << db_.inTransaction();
        return ScriptedResponder::message(m);
    }
private:
    db::Database& db_;
};

// A responder that runs a step when the first message comes, then answers from the script.
class HookedResponder : public ScriptedResponder {
public:
    // Runs at most once: message() empties it before calling it. If it is left unset, the
    // responder just answers from its script.
    std::function<void()> onFirst;
    MsgButton message(const ShownMessage& m) override
    {
        // The step is moved to a local and the member cleared before the call. A message raised
        // inside the step therefore cannot start it again, and the explicit nullptr is needed
        // because a moved-from std::function is not guaranteed to be empty.
        if (onFirst) { auto f = std::move(onFirst); onFirst = nullptr; f(); }
        return ScriptedResponder::message(m);
    }
};

// The result follows the order of the name list, not the order on screen, and the tests compare
// whole lists, so expected values must use the same order. mid(5) drops "Botao": "BotaoIncluir"
// gives "Incluir".
QStringList enabledButtons(RegisterScreen& s)
{
    QStringList l;
    for (const char* n : {"BotaoIncluir", "BotaoAlterar", "BotaoExcluir", "BotaoGravar", "BotaoCancelar", "BotaoFechar"})
        if (s.button(QString::fromLatin1(n))->isEnabled()) l << QString::fromLatin1(n).mid(5);
    return l;
}

// Same order and naming as enabledButtons(). isVisible() is true only if the parents are visible
// too, so a button on a hidden tab drops out even when it is enabled, and the screen has to be
// shown first.
QStringList visibleButtons(RegisterScreen& s)
{
    QStringList l;
    for (const char* n : {"BotaoIncluir", "BotaoAlterar", "BotaoExcluir", "BotaoGravar", "BotaoCancelar", "BotaoFechar"})
        if (s.button(QString::fromLatin1(n))->isVisible()) l << QString::fromLatin1(n).mid(5);
    return l;
}

// Sends key events instead of calling setText(), so the control reacts as it does to a user.
// QVERIFY returns from this helper only: after a failure here the calling test still goes on.
void type(QWidget* w, const QString& text)
{
    auto* e = qobject_cast<QLineEdit*>(w);
    QVERIFY(e);
    e->setFocus();
    // With the old text selected, the first key replaces it, so the field ends up with exactly the
    // given text, whatever it held before.
    e->selectAll();
    QTest::keyClicks(e, text);
}
}

class TstRegister : public QObject {
    Q_OBJECT
private:
    // Owns the database of the running test; db_ only points into it and is valid from init() to
    // cleanup().
    std::unique_ptr<pcptest::TestDb> test_;
    db::Database* db_ = nullptr;

    // Returns the screen already shown and owned by the caller, so it is destroyed when the test
    // function ends, before cleanup() drops the database. If adjust is given it replaces the whole
    // configuration and the layout argument has no effect, which is why callers build both from
    // the same layout.
    std::unique_ptr<ItemScreen> open(RegisterLayout layout, RegisterConfig* adjust = nullptr)
    {
        RegisterConfig c = adjust ? *adjust : itemConfig(layout);
        auto s = std::make_unique<ItemScreen>(*db_, c);
        s->setCloseAction(CloseAction::Hide);   // the test owns it
        s->show();
        return s;
    }
    // Inserts by SQL, past the screen and its rules, so it also serves to play another user who
    // writes while a screen is open. Ordem is ten times the code: code 1 gets 10, a value
    // valueThatDoesNotConvertIsNotPosted relies on.
    void addRows(std::initializer_list<int> codes, int filial = 1)
    {
        for (int c : codes)
            db_->exec(u"INSERT INTO ITEMREG (Filial, Codigo, Descricao, Ordem) VALUES (?, ?, ?, ?)"_s,
                      {filial, c, u"Item %1"_s.arg(c), c * 10});
    }
    // Counts in the table itself, not in the screen's list. The condition goes into the SQL as it
    // stands, and the default counts the rows of every branch, so a test that mixes branches has
    // to name Filial.
    int rows(const QString& where = u"1=1"_s) { return db_->scalar(u"SELECT COUNT(*) FROM ITEMREG WHERE "_s + where).toInt(); }

private slots:
    // Global test data: Qt Test runs each test function again for every row added here, and init()
    // asks globalEngine() which engine to use.
    void initTestCase_data() { pcptest::engineRows(); }
    // Runs before each test function and again for each of its data rows, so no rows, locks or run
    // state carry over from one to the next.
    void init()
    {
        test_ = std::make_unique<pcptest::TestDb>(pcptest::globalEngine());
        db_ = &test_->db();
        db_->ensureTable(itemDef());
        ResetRunState();
        // Set after ResetRunState() so that the reset cannot undo it. Branch 1 is also the default
        // of addRows(), so the screen and the inserted rows agree on the branch.
        Run().nFilialAtual = 1;
    }
    // The borrowed pointer is cleared before its owner goes, so db_ does not point to a destroyed
    // database between tests.
    void cleanup()
    {
        db_ = nullptr;
        test_.reset();
    }

    void buttonStates_data();
    void buttonStates();
    void layoutBShowsOneTabAtATime();
    void cancelAfterIncluirLeavesNoRow_data();
    void cancelAfterIncluirLeavesNoRow();
    void deleteAnsweredNoChangesNothing_data();
    void deleteAnsweredNoChangesNothing();
    void refusedPostStaysEditingToBeCorrected();
    void directPostDropsTheRefusedRow();
    void refusalByARuleOfTheRecord_data();
    void refusalByARuleOfTheRecord();
    void lockedRecordOffersRetry();
    void savesWhileAnotherProgramWrites();
    void lockedRecordGivenUp();
    void askedCode();
    void nextHighestCodePerBranch();
    void twoUsersAddingAtOnceGetTwoCodes_data();
    void twoUsersAddingAtOnceGetTwoCodes();
    void nextCodeAtSave_data();
    void nextCodeAtSave();
    void failedSaveSpeaksAfterItsTransaction_data();
    void failedSaveSpeaksAfterItsTransaction();
    void valueThatDoesNotConvertIsNotPosted();
    void enterMovesThroughTheFields();
    void emptyListOffersOnlyIncluir();
    void leftWithAnOpenEdit_data();
    void leftWithAnOpenEdit();
};

// Six actions in two layouts give twelve rows. The action is a list of steps separated by spaces,
// and the expected states are those after the last step.
void TstRegister::buttonStates_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<bool>("editing");
    const QStringList browse{u"Incluir"_s, u"Alterar"_s, u"Excluir"_s, u"Fechar"_s};
    const QStringList edit{u"Gravar"_s, u"Cancelar"_s};
    for (int l : {int(RegisterLayout::Panel), int(RegisterLayout::Tabs)}) {
        const char* n = l == int(RegisterLayout::Panel) ? "A" : "B";
        // No steps: this row checks the state right after the screen is shown.
        QTest::addRow("%s shown", n) << l << u""_s << browse << false;
        QTest::addRow("%s incluir", n) << l << u"incluir"_s << edit << true;
        QTest::addRow("%s alterar", n) << l << u"alterar"_s << edit << true;
        QTest::addRow("%s gravar", n) << l << u"alterar gravar"_s << browse << false;
        QTest::addRow("%s cancelar", n) << l << u"incluir cancelar"_s << browse << false;
        // buttonStates() answers the delete question with No, so the record stays and the screen
        // is back in browse state.
        QTest::addRow("%s excluir", n) << l << u"excluir"_s << browse << false;
    }
}

void TstRegister::buttonStates()
{
    QFETCH(int, layout);
    QFETCH(QString, action);
    QFETCH(QStringList, enabled);
    QFETCH(bool, editing);
    addRows({1, 2, 3});
    auto s = open(RegisterLayout(layout));
    ScopedScript script;
    script->answer(MsgButton::No);
    // SkipEmptyParts turns the empty action into no steps at all instead of one empty step.
    for (const QString& a : action.split(u' ', Qt::SkipEmptyParts)) {
        // Code 9 is free, since the test adds only 1 to 3.
        if (a == u"incluir"_s) { s->incluir(); type(s->control(u"Codigo"_s), u"9"_s); }
        if (a == u"alterar"_s) s->alterar();
        if (a == u"gravar"_s) s->gravar();
        if (a == u"cancelar"_s) s->cancelar();
        if (a == u"excluir"_s) s->excluir();
    }
    QCOMPARE(enabledButtons(*s), enabled);
    QCOMPARE(s->editing(), editing);
    if (RegisterLayout(layout) == RegisterLayout::Panel) {
        // Panel keeps the list and the fields side by side, so exactly one of the two is enabled
        // at a time while all six buttons stay visible. Tabs swaps whole pages instead, which the
        // other branch checks.
        QCOMPARE(s->grid()->isEnabled(), !editing);
        QCOMPARE(s->editPanel()->isEnabled(), editing);
        QCOMPARE(visibleButtons(*s).size(), 6);
    } else {
        QCOMPARE(s->pages()->visiblePages(), QStringList{editing ? u"tsCadastro"_s : u"tsLista"_s});
        // only the buttons of the shown tab can be reached
        const QStringList reachable = editing ? QStringList{u"Gravar"_s, u"Cancelar"_s}
                                              : QStringList{u"Incluir"_s, u"Alterar"_s, u"Excluir"_s, u"Fechar"_s};
        QCOMPARE(visibleButtons(*s), reachable);
    }
}

void TstRegister::layoutBShowsOneTabAtATime()
{
    addRows({1, 2});
    auto s = open(RegisterLayout::Tabs);
    // QApplication::focusWidget() is null while the application has no active window, so the focus
    // checks below need this wait.
    QVERIFY(QTest::qWaitForWindowActive(s.get()));
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsLista"_s});
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->grid()));
    // Moves to code 2, so that the return to code 1 after the save is a real move and not the
    // cursor having stayed where it was.
    s->table().Last();
    s->alterar();
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsCadastro"_s});
    QVERIFY(!s->control(u"Codigo"_s)->isEnabled());                 // the code cannot change
    QCOMPARE(QApplication::focusWidget(), s->control(u"Descricao"_s));
    type(s->control(u"Descricao"_s), u"Mudado"_s);
    ScopedScript script;
    s->gravar();
    // A save that succeeds shows no message.
    QVERIFY(script->shown.isEmpty());
    QCOMPARE(s->saves, 1);
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsLista"_s});
    QCOMPARE(s->table()[u"Codigo"_s].AsInteger(), 1);               // back to the first row
    QCOMPARE(db_->scalar(u"SELECT Descricao FROM ITEMREG WHERE Codigo = 2"_s).toString(), u"Mudado"_s);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->grid()));
}

void TstRegister::cancelAfterIncluirLeavesNoRow_data()
{
    QTest::addColumn<int>("layout");
    QTest::newRow("A") << int(RegisterLayout::Panel);
    QTest::newRow("B") << int(RegisterLayout::Tabs);
}

void TstRegister::cancelAfterIncluirLeavesNoRow()
{
    QFETCH(int, layout);
    addRows({1, 2});
    auto s = open(RegisterLayout(layout));
    // Taken before incluir(), because the inserted record counts as a row of the grid at once: 2
    // rows become 3, and cancelar() must bring it back to 2.
    const int gridRows = s->grid()->model()->rowCount();
    s->incluir();
    QCOMPARE(s->grid()->model()->rowCount(), gridRows + 1);   // the new row shows in the list
    type(s->control(u"Codigo"_s), u"7"_s);
    type(s->control(u"Descricao"_s), u"Novo"_s);
    s->cancelar();
    // Looks at the table itself, so a row that was removed from the grid but had been written
    // would be noticed.
    QCOMPARE(rows(), 2);
    QCOMPARE(s->grid()->model()->rowCount(), gridRows);
    QVERIFY(!s->editing());
    if (RegisterLayout(layout) == RegisterLayout::Tabs) QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsLista"_s});
}

void TstRegister::deleteAnsweredNoChangesNothing_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("question");
    QTest::newRow("A") << int(RegisterLayout::Panel) << u"Confirma eliminação deste registro ?"_s;
    QTest::newRow("B") << int(RegisterLayout::Tabs) << u"Confirma exclusão do registro?"_s;
}

// Asks twice on the same screen: No must leave rows, cursor and grid as they were, and Yes must
// then delete that same record.
void TstRegister::deleteAnsweredNoChangesNothing()
{
    QFETCH(int, layout);
    QFETCH(QString, question);
    addRows({1, 2, 3});
    RegisterConfig c = itemConfig(RegisterLayout(layout));
    c.deleteQuestion = question;
    auto s = open(RegisterLayout(layout), &c);
    // Moves to code 2, a row that is neither first nor last, so deleting the wrong one would show
    // in the count for Codigo = 2.
    s->table().Next();
    ScopedScript script;
    script->answer(MsgButton::No);
    s->excluir();
    QCOMPARE(script->shown.size(), 1);
    QCOMPARE(script->shown[0].text, question);
    QCOMPARE(script->shown[0].buttons, MsgButton::Yes | MsgButton::No);
    QCOMPARE(rows(), 3);
    QCOMPARE(s->table()[u"Codigo"_s].AsInteger(), 2);
    QCOMPARE(s->grid()->model()->rowCount(), 3);
    // Queued only now, after the first question has used up the No.
    script->answer(MsgButton::Yes);
    s->excluir();
    QCOMPARE(rows(), 2);
    QCOMPARE(rows(u"Codigo = 2"_s), 0);
    QCOMPARE(s->grid()->model()->rowCount(), 2);
}

// With the default post rule a refused insert is kept open: the user changes the code alone and
// saves again without retyping the rest.
void TstRegister::refusedPostStaysEditingToBeCorrected()
{
    addRows({1, 2});
    auto s = open(RegisterLayout::Tabs);
    s->incluir();
    // Code 2 is taken in branch 1, so the post breaks the key.
    type(s->control(u"Codigo"_s), u"2"_s);
    type(s->control(u"Descricao"_s), u"Repetido"_s);
    ScopedScript script;
    s->gravar();
    QCOMPARE(script->texts(), QStringList{u"Registro ja existe - Key violation.\rTabela : ITEMREG"_s});
    QCOMPARE(script->shown[0].kind, MsgKind::Information);
    // still editing: the typed record is there to be corrected
    QVERIFY(s->editing());
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsCadastro"_s});
    // The record is still an insert, not an edit of the existing code 2, so the second gravar()
    // adds a third row.
    QCOMPARE(s->table().State(), db::DsState::Insert);
    QCOMPARE(qobject_cast<QLineEdit*>(s->control(u"Descricao"_s))->text(), u"Repetido"_s);
    type(s->control(u"Codigo"_s), u"5"_s);
    s->gravar();
    QVERIFY(!s->editing());
    // Nobody typed a branch; Filial = 1 shows that the screen filled it in from the current one.
    QCOMPARE(rows(u"Codigo = 5 AND Descricao = 'Repetido' AND Filial = 1"_s), 1);
    QCOMPARE(rows(), 3);
}

// The counterpart of refusedPostStaysEditingToBeCorrected: with PostRule::Direct a refused insert
// is dropped and the screen goes back to its list.
void TstRegister::directPostDropsTheRefusedRow()
{
    addRows({1, 2});
    RegisterConfig c = itemConfig(RegisterLayout::Panel);
    c.postRule = PostRule::Direct;
    // Shown in place of the default key violation text, without the table name added.
    c.duplicateText = u"Item ja existe"_s;
    auto s = open(RegisterLayout::Panel, &c);
    s->incluir();
    type(s->control(u"Codigo"_s), u"1"_s);
    ScopedScript script;
    s->gravar();
    QCOMPARE(script->texts(), QStringList{u"Item ja existe"_s});
    QVERIFY(!s->editing());
    QCOMPARE(s->table().State(), db::DsState::Browse);
    // The pending row has left the grid, so the two stored rows remain.
    QCOMPARE(s->grid()->model()->rowCount(), 2);
    QCOMPARE(s->saves, 0);
}

void TstRegister::refusalByARuleOfTheRecord_data()
{
    QTest::addColumn<bool>("silencioso");
    QTest::addColumn<QStringList>("mostradas");
    // a silent abort has already said why: nothing more is shown
    QTest::newRow("abort") << true << QStringList{u"Informe a descrição"_s};
    QTest::newRow("falha") << false << QStringList{u"Informe a descrição"_s, u"Gravação recusada"_s};
}

// The rule shows its own warning and then throws. db::Abort ends the save without another word,
// while a db::DbError has its text shown as a second message. In both cases the direct post drops
// the record.
void TstRegister::refusalByARuleOfTheRecord()
{
    QFETCH(bool, silencioso);
    QFETCH(QStringList, mostradas);
    addRows({1});
    RegisterConfig c = itemConfig(RegisterLayout::Panel);
    c.postRule = PostRule::Direct;
    auto s = open(RegisterLayout::Panel, &c);
    // The hook is set after open() because the table belongs to the screen.
    s->table().BeforePost = [silencioso](db::Dataset&) {
        Messages::warning(u"Informe a descrição"_s);
        if (silencioso) throw db::Abort();
        throw db::DbError(u"Gravação recusada"_s);
    };
    s->incluir();
    type(s->control(u"Codigo"_s), u"7"_s);
    ScopedScript script;
    s->gravar();
    QCOMPARE(script->texts(), mostradas);
    QVERIFY(!s->editing());
    QCOMPARE(s->table().State(), db::DsState::Browse);
    QCOMPARE(rows(), 1);
    QCOMPARE(s->saves, 0);
}

void TstRegister::lockedRecordOffersRetry()
{
    addRows({1, 2});
    auto other = test_->another();
    // The second connection needs the definition too before a db::Table can be opened on it.
    other->declare(itemDef());
    db::Table theirs(*other, u"ITEMREG"_s);
    theirs.Open();
    theirs.Edit();                                          // another user holds row 1
    auto s = open(RegisterLayout::Panel);
    auto r = std::make_shared<HookedResponder>();
    auto prev = Messages::responder();
    Messages::install(r);
    r->onFirst = [&] { theirs.Cancel(); };                  // they let go while the box is up
    // Ok means try again. onFirst has released the lock before this answer is returned, so the
    // second attempt succeeds and only one box appears.
    r->answer(MsgButton::Ok);
    s->alterar();
    // Put back before the checks: a failed QCOMPARE leaves the function at once, and the hooked
    // responder, which refers to local variables, would stay installed.
    Messages::install(prev);
    QCOMPARE(r->shown.size(), 1);
    QCOMPARE(r->shown[0].caption, u"Registro bloqueado"_s);
    QCOMPARE(r->shown[0].text, u"Existe outro usuário alterando este registro"_s);
    QCOMPARE(r->shown[0].buttons, MsgButton::Ok | MsgButton::Cancel);
    QVERIFY(s->editing());
    QCOMPARE(s->table().State(), db::DsState::Edit);
}

// The register stays open on its list while another user's program writes: what is added and
// changed here is saved.
void TstRegister::savesWhileAnotherProgramWrites()
{
    {
        // The inner block ends the transaction before the other program starts, so its writes do
        // not have to wait for this one.
        db::Transaction tr(*db_);
        for (int c = 1; c <= 300; ++c) addRows({c});
        tr.commit();
    }
    pcptest::OutroProcesso outro(QStringLiteral(PCP_LOCKHOLDER), *test_);
    QVERIFY(outro.pronto());
    auto s = open(RegisterLayout::Tabs);
    ScopedScript script;
    // "done" means the other program's write went through while the register was open on its list,
    // so the open list must not hold it up.
    QCOMPARE(outro.escreve(u"INSERT INTO ITEMREG (Filial, Codigo, Descricao) VALUES (2, 1, 'deles')"_s), QByteArray("done"));
    s->incluir();
    // The values go straight into the table's record, past the controls, since this test is about
    // storing and not about typing.
    s->table()[u"Codigo"_s] = 500;
    s->table()[u"Descricao"_s] = u"novo"_s;
    s->gravar();
    // The values follow the key order, branch first: this is code 7 of branch 1, not the row the
    // other program writes.
    QVERIFY(s->table().FindKey({1, 7}));
    QCOMPARE(outro.escreve(u"UPDATE ITEMREG SET Descricao = 'deles 2' WHERE Filial = 2 AND Codigo = 1"_s), QByteArray("done"));
    s->alterar();
    s->table()[u"Descricao"_s] = u"mudado"_s;
    s->gravar();
    // A lock or save problem would have been reported as a message, so an empty list means both
    // saves went through at the first attempt.
    QCOMPARE(script->texts(), QStringList{});
    QVERIFY(!s->editing());
    QCOMPARE(rows(u"Filial = 1 AND Codigo = 500 AND Descricao = 'novo'"_s), 1);
    QCOMPARE(rows(u"Filial = 1 AND Codigo = 7 AND Descricao = 'mudado'"_s), 1);
    QCOMPARE(rows(u"Filial = 2 AND Descricao = 'deles 2'"_s), 1);
}

// Here the other user never lets go. The first refusal is answered with Ok and the second with
// Cancel, which gives two boxes and leaves the screen on its list without an edit.
void TstRegister::lockedRecordGivenUp()
{
    addRows({1});
    auto other = test_->another();
    other->declare(itemDef());
    db::Table theirs(*other, u"ITEMREG"_s);
    theirs.Open();
    theirs.Edit();
    auto s = open(RegisterLayout::Tabs);
    ScopedScript script;
    script->answer(MsgButton::Ok);        // try again: still held
    script->answer(MsgButton::Cancel);
    s->alterar();
    QCOMPARE(script->shown.size(), 2);
    QVERIFY(!s->editing());
    QCOMPARE(s->table().State(), db::DsState::Browse);
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsLista"_s});
}

// With CodeRule::Asked, incluir() asks for the code first and starts the insert only if it is a
// number that is not yet in use.
void TstRegister::askedCode()
{
    addRows({1, 2});
    RegisterConfig c = itemConfig(RegisterLayout::Panel);
    c.codeRule = CodeRule::Asked;
    auto s = open(RegisterLayout::Panel, &c);
    ScopedScript script;
    // An empty optional stands for an input box that was cancelled: nothing is inserted and no
    // message follows.
    script->answerInput(std::nullopt);
    s->incluir();
    QVERIFY(!s->editing());
    script->answerInput(u"x1"_s);
    s->incluir();
    script->answerInput(u"2"_s);
    s->incluir();
    QVERIFY(!s->editing());
    // The input boxes are recorded along with the messages: 0 is the cancelled box, 1 the box
    // answered "x1" and 2 its error, 3 the box answered "2" and 4 the notice that the code exists.
    QCOMPARE(script->shown.size(), 5);
    QCOMPARE(script->shown[0].caption, u"Incluir Novo"_s);
    QCOMPARE(script->shown[0].text, u"Codigo"_s);
    QCOMPARE(script->shown[2].text, u"Codigo invalido"_s);
    QCOMPARE(script->shown[2].kind, MsgKind::Error);
    QCOMPARE(script->shown[4].text, u"Codigo ja existe"_s);
    QCOMPARE(script->shown[4].kind, MsgKind::Information);
    QCOMPARE(s->table().State(), db::DsState::Browse);
    // The blanks around the number are ignored, so this gives code 8.
    script->answerInput(u" 8 "_s);
    s->incluir();
    QVERIFY(s->editing());
    QCOMPARE(s->table()[u"Codigo"_s].AsInteger(), 8);
    // Once asked, the code is fixed for this insert, although the Panel configuration leaves it
    // editable on alter.
    QVERIFY(!s->control(u"Codigo"_s)->isEnabled());
    // Compared with isActiveWindow() because this test does not wait for activation; without an
    // active window there is no focus widget to find.
    QCOMPARE(QApplication::focusWidget() == s->control(u"Descricao"_s), s->isActiveWindow());
    type(s->control(u"Descricao"_s), u"Oito"_s);
    s->gravar();
    QCOMPARE(rows(u"Codigo = 8 AND Filial = 1"_s), 1);
}

void TstRegister::nextHighestCodePerBranch()
{
    RegisterConfig c = itemConfig(RegisterLayout::Tabs);
    c.codeRule = CodeRule::NextHighest;
    c.firstCode = 10;
    auto s = open(RegisterLayout::Tabs, &c);
    ScopedScript script;
    s->incluir();
    QCOMPARE(s->table()[u"Codigo"_s].AsInteger(), 10);       // an empty table starts at the first code
    QCOMPARE(s->table()[u"Filial"_s].AsInteger(), 1);
    s->gravar();
    addRows({40, 41}, 2);                                     // another branch's codes do not count
    s->incluir();
    // Branch 1 holds only code 10, so the next is 11; counting the rows of branch 2 would have
    // given 42.
    QCOMPARE(s->table()[u"Codigo"_s].AsInteger(), 11);
    s->gravar();
    QCOMPARE(rows(u"Filial = 1"_s), 2);
    QVERIFY(script->shown.isEmpty());
}

void TstRegister::twoUsersAddingAtOnceGetTwoCodes_data()
{
    QTest::addColumn<int>("rule");
    QTest::newRow("posted through the helper") << int(PostRule::Helper);
    QTest::newRow("posted directly") << int(PostRule::Direct);
}

// Two users press "Incluir" before either presses "Gravar": both are shown the same code, and
// both rows are written, each with a code of its own.
void TstRegister::twoUsersAddingAtOnceGetTwoCodes()
{
    QFETCH(int, rule);
    db_->ensureTable(pcptest::addedDef());
    // Code 4 is the highest, so both programs propose 5.
    db_->exec(u"INSERT INTO ITEMNOVO (Codigo, Descricao) VALUES (4, 'antes')"_s);
    // Passes what each program needs to reach this test's own database: connection string and
    // schema on PostgreSQL, the file on SQLite.
    QStringList args = test_->engine() == u"pg"_s ? QStringList{u"pg"_s, pcptest::TestDb::conninfo(), test_->schema()}
                                                  : QStringList{u"sqlite"_s, test_->file()};
    args << (PostRule(rule) == PostRule::Direct ? u"direct"_s : u"helper"_s);
    QProcess users[2];
    for (QProcess& p : users) {
        // Error output goes to the test's own, so that standard output carries only the lines
        // compared below.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(PCP_REGISTERADDER), args);
    }
    for (QProcess& p : users) {
        // Both proposals have to be in before either program is told to save. Releasing the first
        // one earlier could let the second see code 5 as taken and propose 6.
        QVERIFY(p.waitForReadyRead(20000));
        QCOMPARE(p.readLine().trimmed(), QByteArray("proposto 5"));
    }
    // The line break is the signal to save; both programs are waiting for it at this point.
    for (QProcess& p : users) p.write("\n");
    QStringList said;
    for (QProcess& p : users) {
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        said << QString::fromUtf8(p.readAll().trimmed());
    }
    // Which program gets 5 depends on timing, so the answers are sorted before they are compared.
    said.sort();
    QCOMPARE(said, (QStringList{u"gravado 5"_s, u"gravado 6"_s}));
    // Two different descriptions under codes 5 and 6 show that neither program's row replaced the
    // other's.
    QCOMPARE(db_->scalar(u"SELECT COUNT(DISTINCT Descricao) FROM ITEMNOVO WHERE Codigo IN (5, 6)"_s).toInt(), 2);
}

void TstRegister::nextCodeAtSave_data()
{
    QTest::addColumn<bool>("taken");   // another user writes the proposed code before "Gravar"
    QTest::addColumn<int>("calls");    // of the code rule, "Incluir" and "Gravar" together
    QTest::addColumn<int>("code");
    QTest::newRow("proposal still free: taken once") << false << 1 << 3;
    QTest::newRow("proposal written meanwhile: once more, in the save") << true << 2 << 4;
}

// Codes 1 and 2 exist, so 3 is proposed. If it is still free at the save, it is used without
// asking the rule again; if it was written meanwhile, the save calls the rule once more and stores
// 4.
void TstRegister::nextCodeAtSave()
{
    QFETCH(bool, taken);
    QFETCH(int, calls);
    QFETCH(int, code);
    addRows({1, 2});
    RegisterConfig c = itemConfig(RegisterLayout::Tabs);
    c.codeRule = CodeRule::NextHighest;
    // Built by hand because open() creates a plain ItemScreen, which does not count.
    auto s = std::make_unique<CountingScreen>(*db_, c);
    s->setCloseAction(CloseAction::Hide);
    s->show();
    ScopedScript script;
    s->incluir();
    QCOMPARE(s->table()[u"Codigo"_s].AsInteger(), 3);
    QCOMPARE(s->calls, 1);
    if (taken) addRows({3});
    type(s->control(u"Descricao"_s), u"Novo"_s);
    s->gravar();
    QVERIFY(!s->editing());
    QCOMPARE(s->calls, calls);
    QCOMPARE(rows(u"Descricao = 'Novo' AND Codigo = %1"_s.arg(code)), 1);
    QVERIFY(script->shown.isEmpty());
}

void TstRegister::failedSaveSpeaksAfterItsTransaction_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("message");
    QTest::newRow("proposed code") << int(CodeRule::NextHighest) << u"Erro ao gravar o registro - recusado\rTabela : ITEMREG"_s;
    QTest::newRow("typed code") << int(CodeRule::Typed) << u"Erro ao gravar o registro - recusado\rTabela : ITEMREG"_s;
}

// A refused save says so once its transaction has ended (on SQLite every other writer waits while
// one is open); a proposed code claimed by the refused save is claimed again at the next one.
void TstRegister::failedSaveSpeaksAfterItsTransaction()
{
    QFETCH(int, rule);
    QFETCH(QString, message);
    addRows({1, 2});
    RegisterConfig c = itemConfig(RegisterLayout::Tabs);
    c.codeRule = CodeRule(rule);
    auto s = open(RegisterLayout::Tabs, &c);
    s->incluir();
    // The typed case uses the same code 3 that the rule proposes in the other case, so both
    // collide with the row added next.
    if (CodeRule(rule) == CodeRule::Typed) type(s->control(u"Codigo"_s), u"3"_s);
    type(s->control(u"Descricao"_s), u"Novo"_s);
    addRows({3});   // another user writes code 3 meanwhile
    bool refuse = true;
    s->table().BeforePost = [&](db::Dataset&) {
        // The flag is cleared before the throw, so only the first post is refused and later ones
        // reach the database.
        if (refuse) { refuse = false; throw db::DbError(u"recusado"_s); }
    };
    auto watcher = std::make_shared<TransactionWatcher>(*db_);
    auto prev = Messages::responder();
    Messages::install(watcher);
    s->gravar();
    QCOMPARE(watcher->texts(), QStringList{message});
    QCOMPARE(watcher->during, QList<bool>{false});
    QVERIFY(s->editing());
    if (CodeRule(rule) == CodeRule::NextHighest) {
        // 3 was proposed, then taken, so the save claimed 4 before the hook refused it. The record
        // keeps 4, and once that is taken as well the next save moves on to 5.
        QCOMPARE(s->table()[u"Codigo"_s].AsInteger(), 4);   // claimed by the refused save
        addRows({4});                                        // and written by another user since
        s->gravar();
        QCOMPARE(watcher->texts(), QStringList{message});
        QVERIFY(!s->editing());
        QCOMPARE(rows(u"Descricao = 'Novo' AND Codigo = 5"_s), 1);
    } else {
        // A typed code is not replaced by the screen: it is still 3, so now that the hook lets the
        // post through, the key refuses it.
        s->gravar();
        QCOMPARE(watcher->texts(), (QStringList{message, u"Registro ja existe - Key violation.\rTabela : ITEMREG"_s}));
        QCOMPARE(watcher->during, (QList<bool>{false, false}));
    }
    Messages::install(prev);
}

// The text is converted when saving. If that fails, nothing is posted, the message names the field
// and the value, and the edit stays open with the focus on that field.
void TstRegister::valueThatDoesNotConvertIsNotPosted()
{
    addRows({1});
    auto s = open(RegisterLayout::Panel);
    QVERIFY(QTest::qWaitForWindowActive(s.get()));
    s->alterar();
    type(s->control(u"Ordem"_s), u"1x"_s);
    ScopedScript script;
    s->gravar();
    QCOMPARE(script->texts(), QStringList{u"Ordem: '1x' não é um valor inteiro válido"_s});
    QVERIFY(s->editing());
    QCOMPARE(QApplication::focusWidget(), s->control(u"Ordem"_s));
    // Still the 10 that addRows() stored for code 1.
    QCOMPARE(db_->scalar(u"SELECT Ordem FROM ITEMREG WHERE Codigo = 1"_s).toInt(), 10);
    type(s->control(u"Ordem"_s), u"15"_s);
    s->gravar();
    QVERIFY(!s->editing());
    QCOMPARE(db_->scalar(u"SELECT Ordem FROM ITEMREG WHERE Codigo = 1"_s).toInt(), 15);
}

// Enter follows the order of the configured fields: Codigo, Descricao, Ordem.
void TstRegister::enterMovesThroughTheFields()
{
    addRows({1});
    auto s = open(RegisterLayout::Tabs);
    QVERIFY(QTest::qWaitForWindowActive(s.get()));
    s->incluir();
    QCOMPARE(QApplication::focusWidget(), s->control(u"Codigo"_s));
    QTest::keyClicks(QApplication::focusWidget(), u"3"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->control(u"Descricao"_s));
    QTest::keyClicks(QApplication::focusWidget(), u"Tres"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->control(u"Ordem"_s));
    // Leaving the field has already put its text into the record, before any save.
    QCOMPARE(s->table()[u"Descricao"_s].AsString(), u"Tres"_s);
    QVERIFY(s->editing());                                   // Enter did not press a button
}

void TstRegister::emptyListOffersOnlyIncluir()
{
    auto s = open(RegisterLayout::Panel);
    QCOMPARE(enabledButtons(*s), (QStringList{u"Incluir"_s, u"Fechar"_s}));
    ScopedScript script;
    // Called directly, past the disabled buttons: with no current record both calls return without
    // a question or an error.
    s->alterar();
    s->excluir();
    QVERIFY(!s->editing());
    QVERIFY(script->shown.isEmpty());
    s->incluir();
    type(s->control(u"Codigo"_s), u"1"_s);
    s->gravar();
    // The first saved record makes Alterar and Excluir available.
    QCOMPARE(enabledButtons(*s), (QStringList{u"Incluir"_s, u"Alterar"_s, u"Excluir"_s, u"Fechar"_s}));
}

// The moc output is included because the Q_OBJECT class is declared in this source and not in a
// header. The two methods that follow are ordinary members and run like the rest.
QTEST_MAIN(TstRegister)
#include "tst_register.moc"

void TstRegister::leftWithAnOpenEdit_data()
{
    // "asks" tells whether the question is expected and "goes" whether the screen ends up closed.
    // Six ways of leaving, each for an include and for a change, give twelve rows.
    QTest::addColumn<bool>("change");
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("goes");
    for (bool change : {false, true}) {
        const char* e = change ? "change" : "include";
        QTest::addRow("%s, close box, Sim", e) << change << u"close box"_s << int(MsgButton::Yes) << true << true;
        QTest::addRow("%s, close box, Não", e) << change << u"close box"_s << int(MsgButton::No) << true << false;
        QTest::addRow("%s, Esc of the modal register, Sim", e) << change << u"Esc modal"_s << int(MsgButton::Yes) << true << true;
        QTest::addRow("%s, Esc of the modal register, Não", e) << change << u"Esc modal"_s << int(MsgButton::No) << true << false;
        // Esc closes the register only when it is modal. Here it does nothing, so the queued
        // answer is not used and the edit goes on.
        QTest::addRow("%s, Esc", e) << change << u"Esc"_s << int(MsgButton::Yes) << false << false;
        // what the branch choice's end and "Encerrar" do once their one question is answered
        QTest::addRow("%s, the program's end", e) << change << u"end"_s << int(MsgButton::No) << false << true;
    }
}

// An include or a change left by the user's close asks first: "Sim" cancels it as "Cancelar"
// does (nothing stored, the row's lock let go), "Não" goes back to the edit, which "Gravar" then
// saves as typed. The program's end cancels it without a further question.
void TstRegister::leftWithAnOpenEdit()
{
    QFETCH(bool, change);
    QFETCH(QString, way);
    QFETCH(int, answer);
    QFETCH(bool, asks);
    QFETCH(bool, goes);
    addRows({1, 2});
    auto s = open(RegisterLayout::Panel);
    ScopedScript script;
    script->answer(MsgButton(answer));
    const auto typeIt = [&] {
        if (change) {
            // Code 1 is the row that the lock check at the end tries to edit from another
            // connection.
            QVERIFY(s->table().Locate(u"Codigo"_s, 1));
            s->alterar();
        } else {
            s->incluir();
            type(s->control(u"Codigo"_s), u"7"_s);
        }
        QVERIFY(s->editing());
        type(s->control(u"Descricao"_s), u"Digitado"_s);
    };
    // Recorded right after the attempt to leave, because the gravar() that may follow ends the
    // edit.
    bool visible = false, editing = false;
    const auto leave = [&] {
        if (way.startsWith(u"Esc")) QTest::keyClick(s.get(), Qt::Key_Escape);
        else if (way == u"close box") pcptest::caixaDeFechar(s.get());
        else Screens::closeWindowsExcept({});
        // Lets pending events run, so the state is read after the attempt to leave has taken its
        // full effect.
        QCoreApplication::processEvents();
        visible = s->isVisible();
        editing = s->editing();
    };
    if (way == u"Esc modal") {
        // The screen was opened as an ordinary window; it is hidden first so that showModal() can
        // show it again as a modal one.
        s->hide();
        // showModal() returns only when the screen closes, so the steps are queued beforehand and
        // run inside its event loop.
        QTimer::singleShot(0, s.get(), [&] {
            typeIt();
            leave();
            if (visible) s->gravar();
            // After a refused close the screen is still open; setting a result ends the modal
            // loop, without which showModal() would not return.
            if (s->isVisible()) s->setModalResult(mrOk);
        });
        s->showModal();
    } else {
        typeIt();
        leave();
        if (visible) s->gravar();
    }
    QCOMPARE(visible, !goes);
    QCOMPARE(editing, !goes);
    if (asks) {
        QCOMPARE(script->texts().value(0), u"O registro em edição ainda não foi gravado. Deseja cancelar a edição?"_s);
        QCOMPARE(script->shown[0].buttons, MsgButton::Yes | MsgButton::No);
    }
    QCOMPARE(script->texts().size(), asks ? 1 : 0);
    // Where the screen stayed open, gravar() stored the typed text; where it closed, the text was
    // cancelled and must not be found.
    QCOMPARE(rows(u"Descricao = 'Digitado'"_s), goes ? 0 : 1);
    // Only an include that was saved adds a row to the two: a change rewrites an existing one, and
    // a cancelled include leaves nothing.
    QCOMPARE(rows(), change || goes ? 2 : 3);
    if (change) {
        // the row is free for another user again
        auto other = test_->another();
        other->declare(itemDef());
        db::Table theirs(*other, u"ITEMREG"_s);
        theirs.Open();
        QVERIFY(theirs.Locate(u"Codigo"_s, 1));
        // Edit() takes the row's lock, so it goes through only if the register let go of it, after
        // the cancel as well as after the save.
        theirs.Edit();
        theirs.Cancel();
    }
}
