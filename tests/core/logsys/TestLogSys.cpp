// The audit log: the month's table made on demand, its rows, and the dictionary of names.
#include "core/LogSysAviso.h"
#include "platform/db/Query.h"
#include "platform/gui/MessageService.h"
#include "support/TestDb.h"
#include <QtTest>

using namespace pcp;
using namespace Qt::StringLiterals;
using pcptest::TestDb;

namespace {
// The time the log takes for its rows and for the name of the month's table. Tests move it by
// assignment.
QDateTime g_agora(QDate(2026, 3, 9), QTime(14, 5, 6));

// Returns every row of the dictionary as "Tipo:Campo". Repeated rows are kept, so a word recorded
// twice makes the comparison fail.
QStringList dicionario(pcp::db::Database& db)
{
    QStringList r;
    pcp::db::Query q(db, u"SELECT Tipo, Campo FROM LogSys_Tipos"_s);
    q.Open();
    for (; !q.Eof(); q.Next()) r << q.FieldByName(u"Tipo"_s).AsString() + u":"_s + q.FieldByName(u"Campo"_s).AsString();
    // The query has no ORDER BY, so the order is fixed here. The sort is case-sensitive:
    // "J:TFoCadProduto" comes before "J:editar".
    r.sort();
    return r;
}
} // namespace

class TestLogSys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        SetLogSysPausas(0, 0);
        // The lambda reads g_agora at each call instead of copying it once, which lets a test
        // change the month halfway through.
        SetLogSysRelogio([] { return g_agora; });
    }
    // Runs before every test function and every data row. linhasDoMes leaves the clock in April;
    // without this reset the later tests would write to LogSys_04_2026 while they look at the
    // March table.
    void init() { g_agora = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 6)); }

    void nomeDaTabela();
    void palavras_data();
    void palavras();
    void linhasDoMes_data() { pcptest::engineRows(); }
    void linhasDoMes();
    void dicionarioSemRepetir_data() { pcptest::engineRows(); }
    void dicionarioSemRepetir();
    void erroMostradoNaoLevantado();
    void semBase();
};

void TestLogSys::nomeDaTabela()
{
    // The month has two digits and stands before the year, and the day has no part in the name. An
    // invalid date gives an empty name instead of a malformed one.
    QCOMPARE(LogSysTabela(QDate(2026, 3, 9)), u"LogSys_03_2026"_s);
    QCOMPARE(LogSysTabela(QDate(2026, 12, 31)), u"LogSys_12_2026"_s);
    QVERIFY(LogSysTabela(QDate()).isEmpty());
}

void TestLogSys::palavras_data()
{
    QTest::addColumn<QString>("letra");
    QTest::addColumn<QString>("palavra");
    QTest::newRow("L") << u"L"_s << u"Login"_s;
    QTest::newRow("A") << u"A"_s << u"Acesso"_s;
    QTest::newRow("C") << u"C"_s << u"Consulta"_s;
    QTest::newRow("E") << u"E"_s << u"Editar"_s;
    QTest::newRow("X") << u"X"_s << u"Excluir"_s;
    QTest::newRow("I") << u"I"_s << u"Inserir"_s;
    QTest::newRow("S") << u"S"_s << u"Autentica Senha"_s;
    QTest::newRow("R") << u"R"_s << u"Relatorio"_s;
    // Letters are matched exactly: 'E' is a known action, 'e' is not, and what is not known yields
    // an empty word rather than an error.
    QTest::newRow("lower case") << u"e"_s << QString();
    QTest::newRow("other") << u"Z"_s << QString();
}

void TestLogSys::palavras()
{
    QFETCH(QString, letra);
    QFETCH(QString, palavra);
    QCOMPARE(LogSysPalavra(letra), palavra);
}

void TestLogSys::linhasDoMes()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    db->ensureTable(LogSysTiposDef());   // a company's table
    pcp::gui::ScopedScript s;
    // Only the dictionary table is prepared. The month's table must be absent here, so that its
    // presence after the writes shows that logging created it.
    QVERIFY(!db->tableExists(u"LogSys_03_2026"_s));
    GravaLogSistema(*db, 2, u"TFoCadProduto"_s, u"I"_s, u"000001"_s, QString(), u"Produto: 10"_s);
    GravaLogSistema(*db, 2, u"TFoCadProduto"_s, u"I"_s, QString(), QString(), u"Produto: 11"_s);   // same second
    // The unknown letter is stored as given, and the text with its quote must come back unchanged,
    // which holds only if values are passed apart from the SQL.
    GravaLogSistema(*db, 1, u"TFoCadProduto"_s, u"Z"_s, u"000001"_s, u"ESTPROMA"_s, u"x'); DROP TABLE y; --"_s);
    QVERIFY(s->shown.isEmpty());
    QVERIFY(db->tableExists(u"LogSys_03_2026"_s));

    pcp::db::Query q(*db, u"SELECT Filial, Data, Hora, Janela, Acao, Usuario, AutoInc, Tabela, Log "
                          "FROM LogSys_03_2026 ORDER BY AutoInc"_s);
    q.Open();
    QList<int> autoinc;
    QStringList linhas;
    for (; !q.Eof(); q.Next()) {
        QCOMPARE(q.FieldByName(u"Data"_s).Value().toDate(), QDate(2026, 3, 9));
        QCOMPARE(q.FieldByName(u"Hora"_s).Value().toTime(), QTime(14, 5, 6));
        autoinc << q.FieldByName(u"AutoInc"_s).Value().toInt();
        // Joining the fields with '|' keeps empty ones visible: "000001||Produto: 10" has an empty
        // Tabela. An empty user, as in the second call, is stored as "Nenhum".
        linhas << QStringList{q.FieldByName(u"Filial"_s).AsString(), q.FieldByName(u"Janela"_s).AsString(),
                              q.FieldByName(u"Acao"_s).AsString(), q.FieldByName(u"Usuario"_s).AsString(),
                              q.FieldByName(u"Tabela"_s).AsString(), q.FieldByName(u"Log"_s).AsString()}
                      .join(u'|');
    }
    q.Close();
    QCOMPARE(linhas, (QStringList{u"2|TFoCadProduto|I|000001||Produto: 10"_s,
                                  u"2|TFoCadProduto|I|Nenhum||Produto: 11"_s,
                                  u"1|TFoCadProduto|Z|000001|ESTPROMA|x'); DROP TABLE y; --"_s}));
    QCOMPARE(autoinc.size(), 3);
    // The three rows share date and time because the clock stands still, so AutoInc alone keeps
    // their order. It has to grow, but gaps are allowed.
    QVERIFY(autoinc[0] < autoinc[1] && autoinc[1] < autoinc[2]);

    // the next month starts its own table
    g_agora = QDateTime(QDate(2026, 4, 1), QTime(0, 0, 1));
    GravaLogSistema(*db, 2, u"TFoCadProduto"_s, u"A"_s, u"000001"_s, QString(), QString());
    QVERIFY(db->tableExists(u"LogSys_04_2026"_s));
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM LogSys_04_2026"_s).toInt(), 1);
    // The April entry must not reach the March table, which keeps its three rows.
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM LogSys_03_2026"_s).toInt(), 3);
    QVERIFY(s->shown.isEmpty());
}

void TestLogSys::dicionarioSemRepetir()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    db->ensureTable(LogSysTiposDef());   // a company's table
    pcp::gui::ScopedScript s;
    GravaLogSistema(*db, 1, u"TFoCadProduto"_s, u"E"_s, u"u"_s, QString(), QString());
    // One entry adds up to three words: the action under A, the window under J and the table under
    // T. An empty table name is recorded as well, as "T:".
    QCOMPARE(dicionario(*db), (QStringList{u"A:Editar"_s, u"J:TFoCadProduto"_s, u"T:"_s}));
    // a screen named like a known word, an unknown letter (empty word, already there as a table)
    GravaLogSistema(*db, 1, u"Editar"_s, u"Q"_s, u"u"_s, u"TFoCadProduto"_s, QString());
    // Nothing is added, because a word counts as known whatever its Tipo: "Editar" is there as an
    // action, "TFoCadProduto" as a window and the empty word as a table.
    QCOMPARE(dicionario(*db), (QStringList{u"A:Editar"_s, u"J:TFoCadProduto"_s, u"T:"_s}));
    // the comparison is case-sensitive
    GravaLogSistema(*db, 1, u"editar"_s, u"X"_s, u"u"_s, u"ESTPROMA"_s, QString());
    // "editar" differs from "Editar", so it is new, as are "Excluir" and "ESTPROMA": three pairs
    // more.
    QCOMPARE(dicionario(*db), (QStringList{u"A:Editar"_s, u"A:Excluir"_s, u"J:TFoCadProduto"_s, u"J:editar"_s,
                                           u"T:"_s, u"T:ESTPROMA"_s}));
    QVERIFY(s->shown.isEmpty());
}

void TestLogSys::erroMostradoNaoLevantado()
{
    TestDb db(u"sqlite"_s);
    // a table of the month made by someone else without the counter
    db->exec(u"CREATE TABLE LogSys_03_2026 (Filial INTEGER)"_s);
    pcp::gui::ScopedScript s;
    GravaLogSistema(*db, 1, u"TFoCadProduto"_s, u"A"_s, u"u"_s, QString(), QString());
    // A failed log entry ends in one message box. An exception would leave this function before
    // the check, so reaching it shows that the caller can go on with its work.
    QCOMPARE(s->shown.size(), 1);
    QCOMPARE(s->shown[0].kind, pcp::gui::MsgKind::Error);
    QVERIFY(s->shown[0].text.startsWith(u"Erro ao gravar log de sistema : \r\n"_s));
    QVERIFY(s->shown[0].text.endsWith(u"\r\n"_s));
    QVERIFY(s->shown[0].text.size() > u"Erro ao gravar log de sistema : \r\n\r\n"_s.size());
}

void TestLogSys::semBase()
{
    pcp::gui::ScopedScript s;
    // The overload without a database argument gets it from the function set here. With an empty
    // function it shows one message and returns.
    SetLogSysDatabase({});
    GravaLogSistema(1, u"T"_s, u"A"_s, u"u"_s, QString(), QString());
    QCOMPARE(s->shown.size(), 1);
    TestDb db(u"sqlite"_s);
    db->ensureTable(LogSysTiposDef());
    // The function holds a reference to the local db, so it has to be removed before the test
    // ends; the last line does that.
    SetLogSysDatabase([&]() -> pcp::db::Database& { return *db; });
    s->clear();
    GravaLogSistema(1, u"T"_s, u"A"_s, u"u"_s, QString(), QString());
    QVERIFY(s->shown.isEmpty());
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM LogSys_03_2026"_s).toInt(), 1);
    SetLogSysDatabase({});
}

QTEST_MAIN(TestLogSys)
#include "TestLogSys.moc"
