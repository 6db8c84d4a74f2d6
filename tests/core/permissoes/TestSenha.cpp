// Per-operation passwords: the dialog, the user check and the month's access log.
#include "core/RunState.h"
#include "core/Senha.h"
#include "platform/db/Query.h"
#include "platform/gui/MessageService.h"
#include "support/TestDb.h"
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace pcp;
using namespace Qt::StringLiterals;
using pcptest::TestDb;

namespace {

pcp::db::TableDef acessoDef()
{
    pcp::db::TableDef d(u"ACESSO"_s);
    d.integer(u"Codigo"_s).str(u"Conteudo"_s, 20).str(u"Descricao"_s, 30).str(u"Inf_Usuario"_s, 1);
    d.key({u"Codigo"_s});
    return d;
}

// 1: no password; 2: blanks only; 3: "Abc" without user; 4: " seg " with user.
void montaDados(pcp::db::Database& db)
{
    db.ensureTables({acessoDef(), UsuariosDef()});
    auto acesso = [&](int c, const QString& s, const QString& d, const QString& u) {
        db.exec(u"INSERT INTO ACESSO (Codigo, Conteudo, Descricao, Inf_Usuario) VALUES (?, ?, ?, ?)"_s, {c, s, d, u});
    };
    acesso(1, QString(), u"Sem senha"_s, u"S"_s);
    acesso(2, u"   "_s, u"Brancos"_s, u"S"_s);
    acesso(3, u"Abc"_s, u"Alterar filial"_s, u"N"_s);
    acesso(4, u" seg "_s, u"Excluir ficha"_s, u"s"_s);
    db.exec(u"INSERT INTO Usuarios (Codigo, Senha, Nivel) VALUES (?, ?, ?)"_s, {u"000007"_s, u"Pw1"_s, u"SUP"_s});
}

struct Visto {
    int vezes = 0;
    QString titulo;
    bool painel = false;
    bool limpo = true;
};

// Answers the next dialog: types the texts and presses OK (or Cancel).
void responde(Visto& v, const QString& senha, const QString& usuario = {}, const QString& senhaUsu = {},
              bool ok = true)
{
    TFormSenha* f = CriaFormSenha();
    auto* conn = new QMetaObject::Connection;
    *conn = QObject::connect(f, &pcp::gui::Form::shown, f, [=, &v] {
        QObject::disconnect(*conn);
        delete conn;
        QTimer::singleShot(0, f, [=, &v] {
            ++v.vezes;
            v.titulo = f->windowTitle();
            v.painel = f->findChild<QFrame*>(u"Panel1"_s)->isVisible();
            v.limpo = f->EdSenha->text().isEmpty() && f->edUsuario->text().isEmpty() && f->edSenhaUsu->text().isEmpty();
            f->findChild<QLineEdit*>(u"EdSenha"_s)->setText(senha);
            f->findChild<QLineEdit*>(u"edUsuario"_s)->setText(usuario);
            f->findChild<QLineEdit*>(u"edSenhaUsu"_s)->setText(senhaUsu);
            f->findChild<QPushButton*>(ok ? u"btOk"_s : u"btCancelar"_s)->click();
        });
    });
}

void contexto()
{
    Run().cSenhaTabela = u"ESTPROMA"_s;
    Run().cSenhaRegistro = u"Produto: 123"_s;
    Run().cSenhaOperacao = u"X"_s;
}

bool contextoLimpo()
{
    return Run().cSenhaTabela.isEmpty() && Run().cSenhaRegistro.isEmpty() && Run().cSenhaOperacao.isEmpty();
}

int linhasDoLog(pcp::db::Database& db, const QString& nome)
{
    if (!db.tableExists(nome)) return -1;
    return db.scalar(u"SELECT COUNT(*) FROM "_s + nome).toInt();
}

const QDateTime kAgora(QDate(2026, 3, 9), QTime(14, 5, 6));

} // namespace

class TestSenha : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { SetSenhaRelogio([] { return kAgora; }); }
    void init() { ResetRunState(); }

    void semSenhaNaoPergunta_data() { pcptest::engineRows(); }
    void semSenhaNaoPergunta();
    void senhaDaOperacao_data();
    void senhaDaOperacao();
    void usuario_data();
    void usuario();
    void autorizaSoAOperacao_data();
    void autorizaSoAOperacao();
    void cancelar_data() { pcptest::engineRows(); }
    void cancelar();
    void senhaTrocadaEmOutraEstacao_data() { pcptest::engineRows(); }
    void senhaTrocadaEmOutraEstacao();
    void nomeDoLog();
    void semTabelaRecusa();
    void teclasEnter();
    void instalacao164MostraInfUsuario();
    void formularioRecriadoPelaBaseDaSessao();
};

void TestSenha::semSenhaNaoPergunta()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    montaDados(*db);
    pcp::gui::ScopedScript s;
    Visto v;
    responde(v, u"nunca"_s, {}, {}, false);   // would refuse if a dialog came up
    for (int op : {1, 2, 99}) {
        contexto();
        QVERIFY(AutorizaSenha(*db, op));
        QVERIFY(contextoLimpo());
    }
    QCoreApplication::processEvents();
    QCOMPARE(v.vezes, 0);
    QVERIFY(s->shown.isEmpty());
    QVERIFY(!db->tableExists(LogAcessoTabela(kAgora.date())));
    // leave the pending answer used
    QVERIFY(!AutorizaSenha(*db, 3));
}

void TestSenha::senhaDaOperacao_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("digitada");
    QTest::addColumn<bool>("aceita");
    for (const QString& e : pcptest::engines()) {
        QTest::newRow(qPrintable(e + u": same"_s)) << e << u"Abc"_s << true;
        QTest::newRow(qPrintable(e + u": other case and blanks"_s)) << e << u"  aBC "_s << true;
        QTest::newRow(qPrintable(e + u": wrong"_s)) << e << u"Abd"_s << false;
        QTest::newRow(qPrintable(e + u": empty"_s)) << e << QString() << false;
    }
}

void TestSenha::senhaDaOperacao()
{
    QFETCH(QString, engine);
    QFETCH(QString, digitada);
    QFETCH(bool, aceita);
    TestDb db(engine);
    montaDados(*db);
    pcp::gui::ScopedScript s;
    Visto v;
    responde(v, digitada);
    contexto();
    QCOMPARE(AutorizaSenha(*db, 3), aceita);
    QVERIFY(contextoLimpo());
    QCOMPARE(v.vezes, 1);
    QCOMPARE(v.titulo, u"Entre com a senha 3"_s);
    QVERIFY(!v.painel);
    QVERIFY(v.limpo);
    if (aceita) QVERIFY(s->shown.isEmpty());
    else QCOMPARE(s->texts(), QStringList{u"Senha invalida"_s});
    // no user asked: no log
    QCOMPARE(linhasDoLog(*db, LogAcessoTabela(kAgora.date())), -1);
    // nothing typed stays in the dialog
    QVERIFY(FormSenha()->EdSenha->text().isEmpty());
}

void TestSenha::usuario_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("usu");
    QTest::addColumn<QString>("senhaUsu");
    QTest::addColumn<QString>("mensagem");   // empty: accepted
    for (const QString& e : pcptest::engines()) {
        QTest::newRow(qPrintable(e + u": accepted"_s)) << e << u"SEG"_s << u"000007"_s << u"Pw1"_s << QString();
        QTest::newRow(qPrintable(e + u": user password other case"_s)) << e << u"seg"_s << u"000007"_s << u"pW1"_s << QString();
        QTest::newRow(qPrintable(e + u": user password trailing blank"_s)) << e << u"seg"_s << u"000007"_s << u"Pw1 "_s
                                                                            << u"A senha do usuário é inválida!"_s;
        QTest::newRow(qPrintable(e + u": wrong user password"_s)) << e << u"seg"_s << u"000007"_s << u"xx"_s
                                                                   << u"A senha do usuário é inválida!"_s;
        QTest::newRow(qPrintable(e + u": unknown user"_s)) << e << u"seg"_s << u"000008"_s << u"Pw1"_s
                                                           << u"Usuário não cadastrado!"_s;
        QTest::newRow(qPrintable(e + u": wrong operation password"_s)) << e << u"se"_s << u"000007"_s << u"Pw1"_s
                                                                        << u"Senha invalida"_s;
    }
}

void TestSenha::usuario()
{
    QFETCH(QString, engine);
    QFETCH(QString, senha);
    QFETCH(QString, usu);
    QFETCH(QString, senhaUsu);
    QFETCH(QString, mensagem);
    TestDb db(engine);
    montaDados(*db);
    Run().cUsuario = u"000001"_s;
    Run().cNivelUsuario = u"USU"_s;
    pcp::gui::ScopedScript s;
    Visto v;
    responde(v, senha, usu, senhaUsu);
    contexto();
    bool ok = false;
    {
        OperacaoAutorizada operacao;
        ok = AutorizaSenha(*db, 4);
        // the operation runs as the user who authorised it
        QCOMPARE(Run().cUsuario, ok ? u"000007"_s : u"000001"_s);
        QCOMPARE(Run().cNivelUsuario, ok ? u"SUP"_s : u"USU"_s);
    }
    // and the run goes on as its own user
    QCOMPARE(Run().cUsuario, u"000001"_s);
    QCOMPARE(Run().cNivelUsuario, u"USU"_s);
    QCOMPARE(ok, mensagem.isEmpty());
    QVERIFY(contextoLimpo());
    QVERIFY(v.painel);
    const QString log = LogAcessoTabela(kAgora.date());
    QCOMPARE(log, u"Log2603"_s);
    // the month's table is made when the dialog shows
    QVERIFY(db->tableExists(log));
    if (!ok) {
        QCOMPARE(s->texts(), QStringList{mensagem});
        QCOMPARE(linhasDoLog(*db, log), 0);
        QCOMPARE(Run().cUsuario, u"000001"_s);
        return;
    }
    QVERIFY(s->shown.isEmpty());
    pcp::db::Query q(*db, u"SELECT DataHora, Tabela, Acesso, Registro, Operacao, Usuario FROM "_s + log);
    q.Open();
    QVERIFY(!q.Eof());
    QCOMPARE(q.FieldByName(u"DataHora"_s).Value().toDateTime(), kAgora);
    QCOMPARE(q.FieldByName(u"Tabela"_s).AsString(), u"ESTPROMA"_s);
    QCOMPARE(q.FieldByName(u"Acesso"_s).AsString(), u"Excluir ficha"_s);
    QCOMPARE(q.FieldByName(u"Registro"_s).AsString(), u"Produto: 123"_s);
    QCOMPARE(q.FieldByName(u"Operacao"_s).AsString(), u"X"_s);
    QCOMPARE(q.FieldByName(u"Usuario"_s).AsString(), u"000007"_s);
    q.Next();
    QVERIFY(q.Eof());
    // no password reaches the log
    q.Close();
    const QStringList cols = db->existingColumns(log);
    for (const QString& c : cols) QVERIFY(!c.contains(u"senha"_s, Qt::CaseInsensitive));
}

void TestSenha::autorizaSoAOperacao_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("modo");   // 0: the check alone, 1: an operation that ends, 2: one that fails
    for (const QString& e : pcptest::engines()) {
        QTest::newRow(qPrintable(e + u": check alone"_s)) << e << 0;
        QTest::newRow(qPrintable(e + u": operation done"_s)) << e << 1;
        QTest::newRow(qPrintable(e + u": operation failed"_s)) << e << 2;
    }
}

void TestSenha::autorizaSoAOperacao()
{
    QFETCH(QString, engine);
    QFETCH(int, modo);
    TestDb db(engine);
    montaDados(*db);
    Run().cUsuario = u"000001"_s;
    Run().cNivelUsuario = u"USU"_s;
    pcp::gui::ScopedScript s;
    Visto v;
    responde(v, u"SEG"_s, u"000007"_s, u"Pw1"_s);
    if (modo == 0) {
        QVERIFY(AutorizaSenha(*db, 4));
    } else {
        try {
            OperacaoAutorizada operacao;
            QVERIFY(AutorizaSenha(*db, 4));
            QCOMPARE(Run().cNivelUsuario, u"SUP"_s);
            if (modo == 2) throw std::runtime_error("falhou");
        } catch (const std::runtime_error&) {
        }
    }
    QCOMPARE(v.vezes, 1);
    // whatever happened, later checks are the run user's, not the supervisor's
    QCOMPARE(Run().cUsuario, u"000001"_s);
    QCOMPARE(Run().cNivelUsuario, u"USU"_s);
    QCOMPARE(linhasDoLog(*db, LogAcessoTabela(kAgora.date())), 1);
}

void TestSenha::cancelar()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    montaDados(*db);
    pcp::gui::ScopedScript s;
    Visto v;
    responde(v, u"SEG"_s, u"000007"_s, u"Pw1"_s, false);
    contexto();
    QVERIFY(!AutorizaSenha(*db, 4));
    QVERIFY(contextoLimpo());
    QVERIFY(s->shown.isEmpty());
    QCOMPARE(linhasDoLog(*db, LogAcessoTabela(kAgora.date())), 0);
}

void TestSenha::senhaTrocadaEmOutraEstacao()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    montaDados(*db);
    pcp::gui::ScopedScript s;
    Visto v;
    responde(v, u"Abc"_s);
    QVERIFY(AutorizaSenha(*db, 3));
    auto outra = db.another();
    outra->exec(u"UPDATE ACESSO SET Conteudo = 'Nova' WHERE Codigo = 3"_s);
    responde(v, u"Abc"_s);
    QVERIFY(!AutorizaSenha(*db, 3));
    outra->exec(u"UPDATE ACESSO SET Conteudo = '' WHERE Codigo = 3"_s);
    QVERIFY(AutorizaSenha(*db, 3));
    QCOMPARE(v.vezes, 2);
}

void TestSenha::nomeDoLog()
{
    QCOMPARE(LogAcessoTabela(QDate(2026, 12, 31)), u"Log2612"_s);
    QCOMPARE(LogAcessoTabela(QDate(2027, 1, 1)), u"Log2701"_s);
    QVERIFY(LogAcessoTabela(QDate()).isEmpty());
}

void TestSenha::semTabelaRecusa()
{
    TestDb db(u"sqlite"_s);
    pcp::gui::ScopedScript s;
    contexto();
    QVERIFY(!AutorizaSenha(*db, 3));
    QVERIFY(contextoLimpo());
    QCOMPARE(s->shown.size(), 1);
    QVERIFY(s->shown[0].text.startsWith(u"Erro na leitura da senha de acesso : "_s));
}

void TestSenha::teclasEnter()
{
    TestDb db(u"sqlite"_s);
    montaDados(*db);
    TFormSenha* f = CriaFormSenha();
    // with the user panel, Enter walks password -> user -> user password -> OK
    bool passou = false;
    auto conn = connect(f, &pcp::gui::Form::shown, f, [&] {
        QTimer::singleShot(0, f, [&] {
            QCOMPARE(f->focusWidget(), f->EdSenha);
            f->EdSenha->setText(u"seg"_s);
            QTest::keyClick(f->EdSenha, Qt::Key_Return);
            QVERIFY(f->isVisible());
            QCOMPARE(f->focusWidget(), f->edUsuario);
            f->edUsuario->setText(u"000007"_s);
            QTest::keyClick(f->edUsuario, Qt::Key_Return);
            QCOMPARE(f->focusWidget(), f->edSenhaUsu);
            f->edSenhaUsu->setText(u"pw1"_s);
            QTest::keyClick(f->edSenhaUsu, Qt::Key_Return);
            QCOMPARE(f->focusWidget(), f->btOk);
            passou = true;
            // Enter on the focused OK accepts, as Space does
            QTest::keyClick(f->btOk, Qt::Key_Return);
            if (f->isVisible()) f->btCancelar->click();   // not accepted: the check below fails
        });
    });
    QVERIFY(AutorizaSenha(*db, 4));
    disconnect(conn);
    QVERIFY(passou);
    // without it, Enter in the password is OK
    conn = connect(f, &pcp::gui::Form::shown, f, [&] {
        QTimer::singleShot(0, f, [&] {
            f->EdSenha->setText(u"abc"_s);
            QTest::keyClick(f->EdSenha, Qt::Key_Return);
        });
    });
    QVERIFY(AutorizaSenha(*db, 3));
    disconnect(conn);
    QCOMPARE(f->EdSenha->echoMode(), QLineEdit::Password);
    QCOMPARE(f->edSenhaUsu->echoMode(), QLineEdit::Password);
    QCOMPARE(f->edUsuario->maxLength(), 6);
    QCOMPARE(f->edSenhaUsu->maxLength(), 8);
}

void TestSenha::instalacao164MostraInfUsuario()
{
    TestDb db(u"sqlite"_s);
    montaDados(*db);
    Run().nFatModNf = 164;
    pcp::gui::ScopedScript s;
    Visto v;
    responde(v, u"abc"_s);
    QVERIFY(AutorizaSenha(*db, 3));
    responde(v, u"seg"_s, u"000007"_s, u"Pw1"_s);
    QVERIFY(AutorizaSenha(*db, 4));
    QCOMPARE(s->texts(), (QStringList{u"N"_s, u"s"_s}));
    QCOMPARE(s->shown[0].kind, pcp::gui::MsgKind::Plain);
}

void TestSenha::formularioRecriadoPelaBaseDaSessao()
{
    TestDb db(u"sqlite"_s);
    montaDados(*db);
    delete CriaFormSenha();
    QVERIFY(!FormSenha());
    pcp::gui::ScopedScript s;
    // without a database for the session the operation does not go on
    SetSenhaDatabase({});
    contexto();
    QVERIFY(!AutorizaSenha(3));
    QVERIFY(contextoLimpo());
    QCOMPARE(s->shown.size(), 1);
    SetSenhaDatabase([&]() -> pcp::db::Database& { return *db; });
    Visto v;
    responde(v, u"abc"_s);
    QVERIFY(FormSenha());
    QVERIFY(AutorizaSenha(3));
    QCOMPARE(v.vezes, 1);
    SetSenhaDatabase({});
}

QTEST_MAIN(TestSenha)
#include "TestSenha.moc"
