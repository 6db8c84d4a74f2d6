/*
 * Checks the helpers that edit and post a record, switch a dataset's index and create a work
 * table, judging them by the messages shown and the state the dataset is left in. Most tests fill
 * a new database through seed, queue the answers to the message boxes and only then call the
 * helper, because it asks for them while it runs. The lock test adds a second connection that
 * holds the record, and a responder that releases it in the middle of the retries. Tests with a
 * _data function run on each engine; the others use SQLite alone.
 */
#include "core/RecordHelpers.h"
#include "core/WorkTables.h"
#include "platform/gui/MessageService.h"
#include "support/TestDb.h"

using namespace pcp;
using namespace pcp::db;
using pcp::gui::MsgButton;

namespace {

TableDef gradeDef()
{
    TableDef t(QStringLiteral("TAMS"));
    t.str(QStringLiteral("Codigo"), 4).str(QStringLiteral("Descr"), 20).key({QStringLiteral("Codigo")})
        .index(QStringLiteral("IdxDescr"), {QStringLiteral("Descr")});
    return t;
}

void seed(Database& db)
{
    db.ensureTable(gradeDef());
    // Descr runs against Codigo on purpose: by key the first row is '33', by IdxDescr it is '35'
    // with 'a'. A change of index therefore shows in the first row.
    db.exec(QStringLiteral("INSERT INTO TAMS VALUES ('33', 'c'), ('34', 'b'), ('35', 'a')"));
}

// Answers each message with the next scripted button and runs an action before answering.
class ActingResponder : public gui::ScriptedResponder {
public:
    // The argument is the number of messages already shown, so it is 0 for the first message and 1
    // for the second.
    std::function<void(int)> onMessage;
    MsgButton message(const gui::ShownMessage& m) override
    {
        // The action runs before the answer is returned, so whatever it changes is in place when
        // the helper tries again.
        if (onMessage) onMessage(int(shown.size()));
        return ScriptedResponder::message(m);
    }
};

} // namespace

class TstRecordHelpers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void editRetriesWhileLocked_data() { pcptest::engineRows(); }
    void editRetriesWhileLocked()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        seed(*db);
        auto other = db.another();
        // seed has already created the table through the first connection; this one only needs its
        // definition.
        other->declare(gradeDef());
        Table holder(*other, QStringLiteral("TAMS"));
        holder.Open();
        holder.Edit();   // another user holds '33'

        auto r = std::make_shared<ActingResponder>();
        // The responder is shared by the whole program, so the previous one is kept and put back
        // at the end of the test.
        auto prev = gui::Messages::responder();
        gui::Messages::install(r);
        r->answer(MsgButton::Ok);   // try again: still held
        r->answer(MsgButton::Ok);   // try again: the other user has posted meanwhile
        // The first attempt fails and shows message 0, the second fails and shows message 1,
        // during which the holder posts. The third attempt then succeeds, which is why exactly two
        // messages are expected.
        r->onMessage = [&](int n) { if (n == 1) { holder[QStringLiteral("Descr")] = QStringLiteral("novo"); holder.Post(); } };
        Table t(*db, QStringLiteral("TAMS"));
        t.Open();
        QVERIFY(EditaRegistro(t));
        QCOMPARE(t.State(), DsState::Edit);
        // t was opened while the row still held 'c'. Seeing 'novo' proves that entering edit reads
        // the row again, so the other user's change is not overwritten with old values.
        QCOMPARE(t[QStringLiteral("Descr")].AsString(), QStringLiteral("novo"));
        QCOMPARE(r->shown.size(), 2);
        QCOMPARE(r->shown[0].caption, QStringLiteral("Registro bloqueado"));
        QCOMPARE(r->shown[0].text, QStringLiteral("Existe outro usuário alterando este registro"));
        QCOMPARE(r->shown[0].buttons, MsgButton::Ok | MsgButton::Cancel);
        // Ends t's edit, so that the holder can take the same record again below.
        t.Cancel();

        // Cancel gives up
        holder.Edit();
        r->clear();
        r->onMessage = nullptr;
        r->answer(MsgButton::Cancel);
        QVERIFY(!EditaRegistro(t));
        QCOMPARE(t.State(), DsState::Browse);
        QCOMPARE(r->shown.size(), 1);
        gui::Messages::install(prev);
    }

    void editCases()
    {
        pcptest::TestDb db(QStringLiteral("sqlite"));
        seed(*db);
        gui::ScopedScript s;
        Table t(*db, QStringLiteral("TAMS"));
        t.Open();
        t.Insert();
        // Insert counts as editing too: the helper returns true without a message and leaves the
        // state at Insert rather than Edit.
        QVERIFY(EditaRegistro(t));   // already editing: at once
        QCOMPARE(t.State(), DsState::Insert);
        QVERIFY(s->shown.isEmpty());
        t.Cancel();
        t.Close();
        // a closed dataset fails for another reason: the same box, OK repeats, Cancel ends
        s->answer(MsgButton::Ok);
        s->answer(MsgButton::Ok);
        s->answer(MsgButton::Cancel);
        QVERIFY(!EditaRegistro(t));
        QCOMPARE(s->shown.size(), 3);
        QCOMPARE(s->shown[2].caption, QStringLiteral("Registro bloqueado"));
    }

    void postReportsDuplicate_data() { pcptest::engineRows(); }
    void postReportsDuplicate()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        seed(*db);
        gui::ScopedScript s;
        Table t(*db, QStringLiteral("TAMS"));
        t.Open();
        t.Insert();
        t[QStringLiteral("Codigo")] = QStringLiteral("34");
        QVERIFY(!GravaRegistro(t));
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Registro ja existe - Key violation.\rTabela : TAMS")});
        QCOMPARE(s->shown[0].kind, gui::MsgKind::Information);
        QCOMPARE(t.State(), DsState::Insert);   // still there to correct
        // The refused record keeps its contents, so correcting the key and posting again is
        // enough. The count then goes from the three seeded rows to 4.
        t[QStringLiteral("Codigo")] = QStringLiteral("36");
        QVERIFY(GravaRegistro(t));
        QCOMPARE(t.State(), DsState::Browse);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM TAMS")).toInt(), 4);

        // another failure: an error in the program's words, the engine's text after them
        s->clear();
        t.Insert();
        QVERIFY(!GravaRegistro(t));   // no key
        QCOMPARE(s->shown.size(), 1);
        QCOMPARE(s->shown[0].kind, gui::MsgKind::Error);
        QVERIFY2(s->shown[0].text.startsWith(QLatin1String("Erro ao gravar o registro - ")), qPrintable(s->shown[0].text));
        QVERIFY(s->shown[0].text.endsWith(QLatin1String("\rTabela : TAMS")));
        // Prefix and suffix alone would already satisfy the two checks above; the greater length
        // proves that the engine's own text stands between them.
        QVERIFY(s->shown[0].text.size() > QLatin1String("Erro ao gravar o registro - \rTabela : TAMS").size());
        t.Cancel();
    }

    void switchIndex()
    {
        pcptest::TestDb db(QStringLiteral("sqlite"));
        seed(*db);
        gui::ScopedScript s;
        Table t(*db, QStringLiteral("TAMS"));
        t.Open();
        t.Next();
        // The empty name means the key order, which is already active. The cursor stays on '34',
        // where Next put it; a reopened dataset would be back on '33'.
        QVERIFY(MudaIndice(t, QString()));   // already active: not moved
        QCOMPARE(t[QStringLiteral("Codigo")].AsString(), QStringLiteral("34"));
        QVERIFY(MudaIndice(t, QStringLiteral("IdxDescr")));
        QCOMPARE(t[QStringLiteral("Codigo")].AsString(), QStringLiteral("35"));   // reopened on the first row
        QVERIFY(s->shown.isEmpty());

        s->answer(MsgButton::Yes);   // after three failures: try again
        s->answer(MsgButton::No);    // after three more: give up
        QVERIFY(!MudaIndice(t, QStringLiteral("NaoExiste")));
        // Three failures lead to the first question, answered Yes; three more lead to the second,
        // answered No; the closing advice is the third message.
        QCOMPARE(s->shown.size(), 3);
        QVERIFY(s->shown[0].text.startsWith(QStringLiteral("Impossivel mudar chave:NaoExiste do arquivo:TAMS,tentar novamente\r Erro: ")));
        QCOMPARE(s->shown[0].buttons, MsgButton::Yes | MsgButton::No);
        QCOMPARE(s->shown[2].text, QStringLiteral("Sair do programa e entrar novamente"));
        // Giving up leaves the dataset closed, so a caller must not go on reading it after a false
        // result.
        QVERIFY(!t.Active());
    }

    void workTableStartsEmpty_data() { pcptest::engineRows(); }
    void workTableStartsEmpty()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        TableDef w = gradeDef();
        CriaTabelaTemporaria(*db, QStringLiteral("TMPTAM"), w);
        db->exec(QStringLiteral("INSERT INTO TMPTAM VALUES ('1', 'x')"));
        // Creating the table again must drop the row inserted above, so that no run starts with
        // the rows of the one before.
        CriaTabelaTemporaria(*db, QStringLiteral("TMPTAM"), w);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM TMPTAM")).toInt(), 0);
        Table t(*db, QStringLiteral("TMPTAM"));
        // Opening by IdxDescr also shows that the definition's indexes were created for TMPTAM,
        // although the definition itself is named TAMS.
        t.SetIndexName(QStringLiteral("IdxDescr"));
        t.Open();
        QVERIFY(t.IsEmpty());
    }
};

QTEST_GUILESS_MAIN(TstRecordHelpers)
#include "tst_recordhelpers.moc"
