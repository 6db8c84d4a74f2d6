// Named permissions and blocks read from the login database, with their messages and caches.
#include "core/PermissoesAviso.h"
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "support/TestDb.h"
#include <QtTest>

using namespace pcp;
using namespace Qt::StringLiterals;
using pcptest::TestDb;

namespace {

// User 000001 in branch 1: active group 10 (a permission and a block), inactive group 20;
// in branch 2 group 30. User 000002 in branch 1: group 40 only.
void montaLogin(pcp::db::Database& db)
{
    db.ensureTables({GruposPorUsuarioDef(), PermissoesPorGrupoDef(), GruposUsuariosDef(), PermissoesDef()});
    auto grupo = [&](int f, int g, const QString& u) {
        db.exec(u"INSERT INTO GruposPorUsuario (CodFilGrupo, CodGrupo, CodUsuario) VALUES (?, ?, ?)"_s, {f, g, u});
    };
    grupo(1, 10, u"000001"_s);
    grupo(1, 20, u"000001"_s);
    grupo(2, 30, u"000001"_s);
    grupo(1, 40, u"000002"_s);
    auto ativo = [&](int g, const QString& a) {
        db.exec(u"INSERT INTO GruposUsuarios (CodigoGrupo, DescGrupo, Ativo) VALUES (?, ?, ?)"_s, {g, u"G"_s, a});
    };
    ativo(10, u"S"_s);
    ativo(20, u"N"_s);
    ativo(30, u"S"_s);
    ativo(40, u"S"_s);
    auto perm = [&](int g, const QString& n) {
        db.exec(u"INSERT INTO PermissoesPorGrupo (CodGrupoUsuario, Permissao, NomePermissao, DescPermissao) "
                "VALUES (?, ?, ?, ?)"_s, {g, u"N"_s, n, u"x"_s});
    };
    perm(10, u"CadProduto"_s);          // the Permissao flag plays no part
    perm(10, u"Bloqueia(o)Estoque"_s);
    perm(20, u"Relatorio"_s);
    perm(30, u"OutraFilial"_s);
    perm(40, u"SoDoDois"_s);
    auto nome = [&](const QString& n, const QString& d) {
        db.exec(u"INSERT INTO permissoes (NomePermissao, DescPermissao) VALUES (?, ?)"_s, {n, d});
    };
    nome(u"CadProduto"_s, u"Cadastro de produtos"_s);
    nome(u"Bloqueia(o)Estoque"_s, u"Bloqueio de estoque"_s);
    nome(u"Relatorio"_s, u"Relatórios"_s);
}

const QString kCrLf = u"\r\n"_s;

} // namespace

class TestPermissoes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { LiberaPermissoes(); }
    void cleanupTestCase() { LiberaPermissoes(); }

    void resultado_data();
    void resultado();
    void semMensagemNuncaMostra_data() { pcptest::engineRows(); }
    void semMensagemNuncaMostra();
    void textosDasMensagens_data() { pcptest::engineRows(); }
    void textosDasMensagens();
    void tabelasAusentes_data() { pcptest::engineRows(); }
    void tabelasAusentes();
    void cacheAteLiberar_data() { pcptest::engineRows(); }
    void cacheAteLiberar();
    void pastaDeLogin();
    void soComUsuarioDoLancador();
    void semBaseDeLoginNadaPassa_data();
    void semBaseDeLoginNadaPassa();
};

void TestPermissoes::resultado_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("nivel");
    QTest::addColumn<bool>("esperado");
    QTest::addColumn<bool>("mensagem");
    struct Caso { const char* tag; const char* usu; const char* nome; const char* nivel; bool r; bool msg; };
    const Caso casos[] = {
        {"held permission", "000001", "CadProduto", "USU", true, false},
        {"missing permission", "000001", "NaoTem", "USU", false, true},
        {"supervisor has every permission", "000001", "NaoTem", "SUP", true, false},
        {"name is case-sensitive", "000001", "cadproduto", "USU", false, true},
        {"inactive group grants nothing", "000001", "Relatorio", "USU", false, true},
        {"other branch's group grants nothing", "000001", "OutraFilial", "USU", false, true},
        {"held block", "000001", "Bloqueia(o)Estoque", "USU", true, true},
        {"held block applies to supervisor", "000001", "Bloqueia(o)Estoque", "SUP", true, true},
        {"block not held, supervisor", "000001", "Bloqueia(o)Outro", "SUP", false, false},
        {"another user's groups", "000002", "CadProduto", "USU", false, true},
    };
    for (const QString& e : pcptest::engines())
        for (const Caso& c : casos)
            QTest::newRow(qPrintable(e + u": "_s + QString::fromUtf8(c.tag)))
                << e << QString::fromUtf8(c.usu) << QString::fromUtf8(c.nome) << QString::fromUtf8(c.nivel) << c.r << c.msg;
}

void TestPermissoes::resultado()
{
    QFETCH(QString, engine);
    QFETCH(QString, usuario);
    QFETCH(QString, nome);
    QFETCH(QString, nivel);
    QFETCH(bool, esperado);
    QFETCH(bool, mensagem);
    TestDb db(engine);
    montaLogin(*db);
    pcp::gui::ScopedScript s;
    QCOMPARE(VerificaPermissao(*db, u"1"_s, usuario, nome, nivel, true), esperado);
    QCOMPARE(s->shown.size(), mensagem ? 1 : 0);
    if (mensagem) QCOMPARE(s->shown.first().kind, pcp::gui::MsgKind::Warning);
}

void TestPermissoes::semMensagemNuncaMostra()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    montaLogin(*db);
    pcp::gui::ScopedScript s;
    QVERIFY(!VerificaPermissao(*db, u"1"_s, u"000001"_s, u"NaoTem"_s, u"USU"_s, false));
    QVERIFY(VerificaPermissao(*db, u"1"_s, u"000001"_s, u"Bloqueia(o)Estoque"_s, u"USU"_s, false));
    QVERIFY(!VerificaPermissao(*db, u"1"_s, u"000001"_s, u"Relatorio"_s, u"USU"_s, false));
    QVERIFY(s->shown.isEmpty());
}

void TestPermissoes::textosDasMensagens()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    montaLogin(*db);
    pcp::gui::ScopedScript s;
    VerificaPermissao(*db, u"1"_s, u"000001"_s, u"Relatorio"_s, u"USU"_s, true);
    VerificaPermissao(*db, u"1"_s, u"000001"_s, u"Bloqueia(o)Estoque"_s, u"USU"_s, true);
    VerificaPermissao(*db, u"1"_s, u"000001"_s, u"SemDescricao"_s, u"USU"_s, true);
    QCOMPARE(s->texts(), (QStringList{
        u"O usuário 000001 não possui permissão de acesso para esta função! "_s + kCrLf + kCrLf
            + u"Nome Permissão : Relatórios"_s + kCrLf + u"Nome Interno   : Relatorio"_s + kCrLf + kCrLf
            + u"Entre em contato com o administrador de sistema para que atribua esta permissão ao seu grupo de usuários!"_s,
        u"O usuário 000001 possui BLOQUEIO de acesso para esta função! "_s + kCrLf + kCrLf
            + u"Nome Bloqueio : Bloqueio de estoque"_s + kCrLf + u"Nome Interno   : Bloqueia(o)Estoque"_s + kCrLf
            + kCrLf + u"Entre em contato com o administrador de sistema!"_s,
        u"O usuário 000001 não possui permissão de acesso para esta função! "_s + kCrLf + kCrLf
            + u"Nome Permissão : "_s + kCrLf + u"Nome Interno   : SemDescricao"_s + kCrLf + kCrLf
            + u"Entre em contato com o administrador de sistema para que atribua esta permissão ao seu grupo de usuários!"_s}));
}

void TestPermissoes::tabelasAusentes()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    pcp::gui::ScopedScript s;
    // what cannot be read is refused: a permission counts as missing, a block as held
    QVERIFY(!VerificaPermissao(*db, u"1"_s, u"000001"_s, u"CadProduto"_s, u"SUP"_s, false));
    QVERIFY(VerificaPermissao(*db, u"1"_s, u"000001"_s, u"Bloqueia(o)Estoque"_s, u"USU"_s, false));
    QCOMPARE(s->shown.size(), 2);
    QCOMPARE(s->shown[1].kind, pcp::gui::MsgKind::Error);
    QVERIFY(s->shown[1].text.startsWith(u"Erro na leitura de permissão : Bloqueia(o)Estoque ERRO : "_s));
    QCOMPARE(s->shown[0].kind, pcp::gui::MsgKind::Error);
    QVERIFY(s->shown[0].text.startsWith(u"Erro na leitura de permissão : CadProduto ERRO : "_s));
    QVERIFY(s->shown[0].text.size() > u"Erro na leitura de permissão : CadProduto ERRO : "_s.size());
    // once the tables exist, the next check reads them
    montaLogin(*db);
    QVERIFY(VerificaPermissao(*db, u"1"_s, u"000001"_s, u"CadProduto"_s, u"USU"_s, false));
}

void TestPermissoes::cacheAteLiberar()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    montaLogin(*db);
    pcp::gui::ScopedScript s;
    QVERIFY(!VerificaPermissao(*db, u"1"_s, u"000001"_s, u"Nova"_s, u"USU"_s, false));
    db->exec(u"INSERT INTO PermissoesPorGrupo (CodGrupoUsuario, Permissao, NomePermissao, DescPermissao) "
             "VALUES (10, 'S', 'Nova', 'd')"_s);
    // the run keeps what it read
    QVERIFY(!VerificaPermissao(*db, u"1"_s, u"000001"_s, u"Nova"_s, u"USU"_s, false));
    LiberaPermissoes();
    QVERIFY(VerificaPermissao(*db, u"1"_s, u"000001"_s, u"Nova"_s, u"USU"_s, false));
    // another user or branch never answers with the first one's groups
    QVERIFY(!VerificaPermissao(*db, u"1"_s, u"000002"_s, u"Nova"_s, u"USU"_s, false));
    QVERIFY(VerificaPermissao(*db, u"1"_s, u"000002"_s, u"SoDoDois"_s, u"USU"_s, false));
    QVERIFY(VerificaPermissao(*db, u"2"_s, u"000001"_s, u"OutraFilial"_s, u"USU"_s, false));
    QVERIFY(!VerificaPermissao(*db, u"2"_s, u"000001"_s, u"CadProduto"_s, u"USU"_s, false));
    // a user code is matched as text, never pasted into the SQL
    QVERIFY(!VerificaPermissao(*db, u"1"_s, u"x' OR '1'='1"_s, u"CadProduto"_s, u"USU"_s, false));
    QVERIFY(s->shown.isEmpty());
}

void TestPermissoes::pastaDeLogin()
{
    QTemporaryDir dir;
    pcp::gui::ScopedScript s;
    QVERIFY(!VerificaPermissao(dir.path(), u"1"_s, u"000001"_s, u"CadProduto"_s, u"USU"_s, false));
    QCOMPARE(s->shown.size(), 1);
    QVERIFY(s->shown[0].text.startsWith(u"Erro na leitura de permissão : CadProduto ERRO : "_s));
    {
        auto db = pcp::db::Database::openSqlite(loginDatabaseFile(dir.path()));
        montaLogin(*db);
    }
    LiberaPermissoes();
    s->clear();
    QVERIFY(VerificaPermissao(dir.path() + u"/"_s, u"1"_s, u"000001"_s, u"CadProduto"_s, u"USU"_s, true));
    QVERIFY(s->shown.isEmpty());
}

void TestPermissoes::soComUsuarioDoLancador()
{
    QTemporaryDir dir;
    {
        auto db = pcp::db::Database::openSqlite(loginDatabaseFile(dir.path()));
        montaLogin(*db);
    }
    ResetRunState();
    Run().cDirLogin = dir.path() + u"/"_s;
    Run().nFilialAtual = 1;
    Run().cUsuario = u"000001"_s;
    Run().cNivelUsuario = u"SUP"_s;
    pcp::gui::ScopedScript s;
    // interactive run: no checks at all
    QVERIFY(PermiteAcao(u"NaoTem"_s, u"USU"_s, true));
    QVERIFY(PermiteAcao(u"Bloqueia(o)Estoque"_s, true));
    QVERIFY(s->shown.isEmpty());
    // started by the launcher with a user
    Run().lOsExec = true;
    Run().lUsuarioLogado = true;
    QVERIFY(PermiteAcao(u"CadProduto"_s, true));
    QVERIFY(PermiteAcao(u"NaoTem"_s, true));              // supervisor
    QVERIFY(!PermiteAcao(u"NaoTem"_s, u"USU"_s, true));   // the constant level some screens pass
    QVERIFY(!PermiteAcao(u"Bloqueia(o)Estoque"_s, false));
    QVERIFY(PermiteAcao(u"Bloqueia(o)Outro"_s, true));
    QCOMPARE(s->shown.size(), 1);
    QVERIFY(s->shown[0].text.contains(u"Nome Interno   : NaoTem"_s));
    ResetRunState();
}

void TestPermissoes::semBaseDeLoginNadaPassa_data()
{
    QTest::addColumn<bool>("pastaNomeada");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("folder without its database") << true << u"Base de login não encontrada: "_s;
    // newlogin.ini missing or without the key: the message says where the folder is named
    QTest::newRow("no folder named") << false << u"Base de login não informada: "_s;
}

void TestPermissoes::semBaseDeLoginNadaPassa()
{
    QFETCH(bool, pastaNomeada);
    QFETCH(QString, motivo);
    QTemporaryDir dir;
    ResetRunState();
    Run().cDirLogin = pastaNomeada ? dir.path() + u"/"_s : QString();
    Run().nFilialAtual = 1;
    Run().cUsuario = u"000001"_s;
    Run().cNivelUsuario = u"SUP"_s;
    Run().lOsExec = true;
    Run().lUsuarioLogado = true;
    pcp::gui::ScopedScript s;
    QVERIFY(!PermiteAcao(u"CadProduto"_s, false));
    QVERIFY(!PermiteAcao(u"Bloqueia(o)Estoque"_s, false));
    QCOMPARE(s->shown.size(), 2);
    QVERIFY(s->shown[1].text.startsWith(u"Erro na leitura de permissão : Bloqueia(o)Estoque ERRO : "_s + motivo));
    if (!pastaNomeada) QVERIFY(s->shown[1].text.contains(u"newlogin.ini"_s));
    ResetRunState();
}

QTEST_MAIN(TestPermissoes)
#include "TestPermissoes.moc"
