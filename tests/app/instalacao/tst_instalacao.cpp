// The set-up of an installation for real use, run as the program itself: the install folder,
// "Quarvo.ini", the company table and an empty company database with its first branch, on
// SQLite and on PostgreSQL; the program then opens that company and its branch. Nothing is
// made where data is there already, nor from settings that are refused.
#include "app/CriaInstalacao.h"
#include "app/DemoCompleta.h"
#include "app/MenuEmpresa.h"
#include "app/MenuFilial.h"
#include "app/MenuPcp.h"
#include "app/ShellFixture.h"
#include "app/Startup.h"
#include "core/Parametros.h"
#include "core/RunState.h"
#include "data/Alias.h"
#include "data/DMFilial.h"
#include "data/Esquema.h"
#include "data/Instalacao.h"
#include "platform/db/Database.h"
#include "platform/db/SchemaPlan.h"
#include "platform/gui/MessageService.h"
#include "platform/sys/Ini.h"
#include "platform/sys/Paths.h"
#include "support/BaseNoServidor.h"
#include "support/TestDb.h"
#include <QComboBox>
#include <QDirIterator>
#include <QProcess>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace pcp;

namespace {

struct Saida {
    int codigo = -1;
    QString out, err;
};

// The program run as a user runs it from a shell; `antes` runs in the program's process before
// it starts (a limit of the shell).
Saida rodaPrograma(const QStringList& args, const QString& home, const std::function<void()>& antes = {})
{
    QProcess p;
    if (antes) p.setChildProcessModifier(antes);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // its default folders are the test's, never the user's
    env.insert(u"HOME"_s, home);
    env.insert(u"XDG_DATA_HOME"_s, home + u"/.local/share"_s);
    env.insert(u"XDG_CACHE_HOME"_s, home + u"/.cache"_s);
    env.remove(u"PCP_INSTALL_DIR"_s);
    env.remove(u"PCP_PROGRAM_DIR"_s);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PCP_BINARY), args);
    Saida s;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        s.err = u"(did not end)"_s;
        return s;
    }
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.out = QString::fromUtf8(p.readAllStandardOutput());
    s.err = QString::fromUtf8(p.readAllStandardError());
    return s;
}

// The program run with the set-up option.
Saida rodaPcp(const QStringList& args, const QString& home, const std::function<void()>& antes = {})
{
    return rodaPrograma(QStringList{QString::fromLatin1(app::kOpcaoCriaInstalacao)} + args, home, antes);
}

// A temporary place for installations; on PostgreSQL each company folder names a fresh schema,
// dropped at the end.
class Lugar {
public:
    explicit Lugar(const QString& engine) : pg_(engine == u"pg"_s)
    {
        tag_ = QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper();
    }
    ~Lugar()
    {
        if (!pg_) return;
        try {
            auto d = db::Database::openPostgres(pcptest::TestDb::conninfo(), u"public"_s);
            for (const QString& f : pastas_) d->exec(u"DROP SCHEMA IF EXISTS %1 CASCADE"_s.arg(f.toLower()));
        } catch (...) {}
    }
    bool pg() const { return pg_; }
    QString path(const QString& nome) const { return dir_.filePath(nome); }
    QString home() const { return dir_.filePath(u"home"_s); }
    // A company folder of this test (its schema's name on PostgreSQL).
    QString pasta(const QString& nome)
    {
        const QString f = pg_ ? u"S%1_%2"_s.arg(tag_, nome) : nome;
        if (!pastas_.contains(f)) pastas_ << f;
        return f;
    }
    // The engine's options of the set-up.
    QStringList motor() const
    {
        QStringList o;
        if (pg_) o << u"--servidor"_s << pcptest::TestDb::conninfo();
        return o;
    }
    // Everything that is there: files with their sizes and times, and on PostgreSQL the tables
    // of the test's schemas with their rows.
    QString estado() const
    {
        QStringList l;
        QDirIterator it(dir_.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo fi(it.next());
            l << u"%1 %2 %3"_s.arg(fi.filePath()).arg(fi.isDir() ? -1 : fi.size()).arg(fi.lastModified().toMSecsSinceEpoch());
        }
        if (pg_) {
            auto d = db::Database::openPostgres(pcptest::TestDb::conninfo(), u"public"_s);
            for (const QString& f : pastas_) {
                const QString s = f.toLower();
                l << u"schema %1: %2 present, %3 tables"_s.arg(s)
                         .arg(d->scalar(u"SELECT COUNT(*) FROM pg_namespace WHERE nspname = ?"_s, {s}).toInt())
                         .arg(d->scalar(u"SELECT COUNT(*) FROM pg_catalog.pg_tables WHERE schemaname = ?"_s, {s}).toInt());
                if (d->scalar(u"SELECT COUNT(*) FROM pg_catalog.pg_tables WHERE schemaname = ? AND tablename = 'aplica'"_s, {s}).toInt())
                    l << u"schema %1: %2 applications"_s.arg(s).arg(d->scalar(u"SELECT COUNT(*) FROM %1.APLICA"_s.arg(s)).toInt());
            }
        }
        l.sort();
        return l.join(u'\n');
    }

private:
    bool pg_;
    QTemporaryDir dir_;
    QString tag_;
    QStringList pastas_;
};

// The folders and files below `raiz` that others than the owner and the group may reach.
QStringList abertosATodos(const QString& raiz)
{
    QStringList l;
    QDirIterator it(raiz, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        struct stat st{};
        if (::lstat(QFile::encodeName(f).constData(), &st) == 0 && (st.st_mode & 0007))
            l << u"%1 %2"_s.arg(f).arg(st.st_mode & 0777, 0, 8);
    }
    return l;
}

// A company's database read as it is, not opened for work as the program opens it.
std::unique_ptr<db::Database> semAbrir(const data::AliasConfig& c, const QString& pasta)
{
    db::ConnectionParams p = data::companyParams(c, pasta);
    p.mustExist = true;
    return std::make_unique<db::Database>(p);
}

// The set-up of company folder `pasta` killed by setupkill at its step `passo`; `conninfo` for a server.
bool mataSetup(const QString& install, const QString& dados, const QString& pasta, int passo, const QString& conninfo = {})
{
    QProcess p;
    QStringList a{install, dados, pasta, QString::number(passo)};
    if (!conninfo.isEmpty()) a << conninfo;
    p.start(QStringLiteral(PCP_SETUPKILL), a);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::CrashExit;
}

// A row the user wrote, counted where it was written.
const QString kLinhaDoUsuario = u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC) VALUES (77, 'DADO DO USUARIO')"_s;
const QString kContaLinhaDoUsuario = u"SELECT COUNT(*) FROM APLICA WHERE Cod_Aplica = 77"_s;

// The configuration of an installation in `dados` on the test's engine.
data::AliasConfig cfg(const Lugar& l, const QString& dados)
{
    data::AliasConfig c;
    c.root = dados;
    if (l.pg()) {
        c.engine = db::Engine::PostgreSQL;
        c.conninfo = pcptest::TestDb::conninfo();
    }
    return c;
}

} // namespace

class TstInstalacao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        pcp::ResetRunState();
        pcp::LiberaParametros();
        app::TfoMenuEmpresa::timerInterval() = 0;
    }
    void cleanup()
    {
        data::Alias::Quarvo().close();
        pcp::SetInstallDir({});
        pcp::SetProgramDir({});
    }

    // The set-up makes the installation; the program started on it opens the company at once
    // (the only one) and offers its branch, whose choice opens the menu bar of its installation.
    // "pcp --ajuda" lists every way of starting the program and every setting of the set-up,
    // without a display and whether or not a program runs already
    void ajudaListaTodasAsOpcoes_data()
    {
        QTest::addColumn<QString>("opcao");
        QTest::newRow("--ajuda") << u"--ajuda"_s;
        QTest::newRow("-h") << u"-h"_s;
        QTest::newRow("--help") << u"--help"_s;
    }
    void ajudaListaTodasAsOpcoes()
    {
        QFETCH(QString, opcao);
        QTemporaryDir home;
        const Saida s = rodaPrograma({opcao}, home.path());
        QCOMPARE(s.codigo, 0);
        for (const QString& o : {u"Os_Exec"_s, u"--cria-instalacao"_s, u"--copia-para-postgresql"_s, u"--ajuda"_s, u"--empresa"_s,
                                 u"--instalacao"_s, u"--codigo"_s, u"--diretorio"_s, u"--filial"_s, u"--nome-filial"_s,
                                 u"--fantasia"_s, u"--cnpj"_s, u"--pasta"_s, u"--dados"_s, u"--servidor"_s, u"--parametro"_s,
                                 u"PermiteExcluirProdutos"_s})
            QVERIFY2(s.out.contains(o), qPrintable(o));
        QCOMPARE(s.err, QString());
        // the help page of the movement inquiry ships beside the program
        QVERIFY(QFileInfo::exists(QFileInfo(QStringLiteral(PCP_BINARY)).dir().filePath(u"ajuda/Hlp_TfoConsultaMovProduto.html"_s)));
    }

    void criaEAbre_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("esquemaFeito");   // PostgreSQL: the schema made by the server's owner, empty
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e)) << e << false;
            if (e == u"pg"_s) QTest::newRow("pg, schema made empty beforehand") << e << true;
        }
    }
    void criaEAbre()
    {
        QFETCH(QString, engine);
        QFETCH(bool, esquemaFeito);
        Lugar l(engine);
        const QString install = l.path(u"quarvo/install"_s), dados = l.path(u"quarvo/dados"_s);
        const QString pasta = l.pasta(u"CALCADOS"_s);
        if (esquemaFeito) db::Database::openPostgres(pcptest::TestDb::conninfo(), pasta.toLower());
        const Saida s = rodaPcp(QStringList{u"--pasta"_s, install, u"--dados"_s, dados, u"--empresa"_s, u"CALÇADOS SILVA"_s,
                                            u"--codigo"_s, u"7"_s, u"--diretorio"_s, pasta, u"--instalacao=168"_s,
                                            u"--nome-filial"_s, u"FÁBRICA DE CALÇADOS SILVA"_s, u"--cnpj"_s,
                                            u"12.345.678/0001-90"_s, u"--parametro"_s, u"PermiteExcluirProdutos=S"_s,
                                            u"--parametro=ModeloImpPedido=PED2"_s, u"--parametro"_s,
                                            u"PermiteCadProdMesmaRef=N"_s}
                                    + l.motor(),
                                l.home());
        QVERIFY2(s.codigo == 0, qPrintable(s.err + s.out));
        QVERIFY2(s.err.isEmpty(), qPrintable(s.err));
        QVERIFY2(s.out.startsWith(u"Instalação criada em "_s + install), qPrintable(s.out));
        QVERIFY2(s.out.contains(u"PCP_INSTALL_DIR="_s + install), qPrintable(s.out));

        // Quarvo.ini names the data root by its absolute path, and the engine
        const data::AliasConfig cfg = data::readAliasConfig(install);
        QVERIFY2(cfg.erro.isEmpty(), qPrintable(cfg.erro));
        QCOMPARE(cfg.root, dados);
        QCOMPARE(cfg.engine, l.pg() ? db::Engine::PostgreSQL : db::Engine::SQLite);
        QCOMPARE(cfg.conninfo, l.pg() ? pcptest::TestDb::conninfo() : QString());
        if (!l.pg()) QVERIFY(QFileInfo::exists(data::companyDatabaseFile(QDir(dados).filePath(pasta))));
        QVERIFY(QFileInfo(QDir(dados).filePath(pasta)).isDir());
        {
            // the company's database is at the program's schema, with its branch and nothing else
            auto db = data::abreBaseEmpresa(data::companyParams(cfg, pasta), pasta);
            QCOMPARE(db::readSchemaMark(*db).version, data::kVersaoEsquema);
            QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM FILIAL"_s).toInt(), 1);
            QCOMPARE(db->scalar(u"SELECT CGC FROM FILIAL WHERE Filial = 1"_s).toString(), u"12.345.678/0001-90"_s);
            for (const char* t : {"ESTOQCFG", "ESCRICFG", "CRECFG", "FATURCFG", "PEDIDCFG"})
                QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM %1 WHERE Filial = 1"_s.arg(QLatin1String(t))).toInt(), 1);
            QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM PDCPI"_s).toInt(), 0);
            QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM ESTPROMA"_s).toInt(), 0);
            // the parameters given, as the screens read them
            QVERIFY(pcp::ParametroBoolean(*db, u"1"_s, u"PermiteExcluirProdutos"_s));
            QVERIFY(!pcp::ParametroBoolean(*db, u"1"_s, u"PermiteCadProdMesmaRef"_s));
            QCOMPARE(pcp::ParametroTexto(*db, u"1"_s, u"ModeloImpPedido"_s), u"PED2"_s);
            QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM ParametrosEmpresa"_s).toInt(), 3);
            pcp::LiberaParametros();
        }
        QVERIFY2(s.out.contains(u"Parâmetro PermiteExcluirProdutos = S"_s), qPrintable(s.out));

        // the program on that installation
        pcp::SetInstallDir(install);
        pcp::SetProgramDir(l.path(u"program"_s));
        pcp::EnsureDir(l.path(u"program"_s));
        gui::ScopedScript script;
        auto shell = std::make_unique<app::Shell>(QStringList{});
        shell->create();
        bool chegou = false;
        shelltest::onceShown(app::MenuFilial, [&] {
            QComboBox* cb = app::MenuFilial->filiais();
            QCOMPARE(cb->count(), 1);
            QCOMPARE(cb->currentText(), u"FÁBRICA DE CALÇADOS SILVA"_s);
            app::MenuFilial->ok();
            QVERIFY(app::MenuPcp && app::MenuPcp->isVisible());
            const RunState& r = Run();
            QCOMPARE(r.cNomeEmpresa, u"CALÇADOS SILVA"_s);
            QCOMPARE(r.nTotEmpresas, 1);
            QCOMPARE(r.cDirDados, QDir(dados).filePath(pasta));
            QCOMPARE(r.nFilialAtual, 1);
            QCOMPARE(r.nFatModNf, 168);
            QCOMPARE(r.cFantasiaFilial, u"CALÇADOS SILVA"_s);
            QCOMPARE(data::Alias::Quarvo().db().engine(), cfg.engine);
            chegou = true;
            app::MenuPcp->choose(u"miSair"_s);
            script->answer(gui::MsgButton::Yes);
            app::MenuFilial->close();
        });
        bool acabou = false;
        connect(app::foMenuEmpresa, &gui::Form::closed, this, [&] { acabou = true; });
        app::foMenuEmpresa->show();
        QVERIFY(QTest::qWaitFor([&] { return acabou; }, 20000));
        QVERIFY(chegou);
        QCOMPARE(script->texts(), QStringList{u"Deseja encerrar do programa?"_s});
        shell.reset();
        // what the set-up and the program's first open wrote is the owner's and the group's only
        QCOMPARE(abertosATodos(l.path(u"quarvo"_s)), QStringList{});
    }

    // Every folder and file the set-up writes is for the owner and the installation's group
    // only, whatever the umask lets through.
    void modosDosArquivos_data() { pcptest::engineRows(); }
    void modosDosArquivos()
    {
        QFETCH(QString, engine);
        Lugar l(engine);
        const QString raiz = l.path(u"inst"_s);
        const Saida s = rodaPcp(QStringList{u"--pasta"_s, raiz + u"/install"_s, u"--dados"_s, raiz + u"/dados"_s, u"--empresa"_s,
                                            u"MODOS"_s, u"--instalacao"_s, u"168"_s, u"--diretorio"_s, l.pasta(u"MODOS"_s)}
                                    + l.motor(),
                                l.home(), [] { ::umask(022); });
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QCOMPARE(abertosATodos(raiz), QStringList{});
    }

    // On installations 51 and 124 only a company whose folder holds "MATRIZ" includes and alters
    // products: there the first company's folder is the head office's.
    void pastaDaMatriz_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<QString>("pasta");
        QTest::newRow("51") << 51 << u"MATRIZ"_s;
        QTest::newRow("124") << 124 << u"MATRIZ"_s;
        QTest::newRow("168") << 168 << u"EMPRESA01"_s;
    }
    void pastaDaMatriz()
    {
        QFETCH(int, instalacao);
        QFETCH(QString, pasta);
        QTemporaryDir dir;
        const QString install = dir.filePath(u"install"_s);
        QString saida, erros;
        QTextStream out(&saida), err(&erros);
        QCOMPARE(app::criaInstalacao(install, {u"--empresa"_s, u"LOJAS"_s, u"--instalacao"_s, QString::number(instalacao)}, out, err), 0);
        data::Instalacao inst(install);
        QCOMPARE(inst.open().scalar(u"SELECT Diretorio FROM EMPRESA"_s).toString(), pasta);
        QVERIFY(QFileInfo::exists(data::companyDatabaseFile(dir.filePath(u"dados/"_s + pasta))));
    }

    // A second set-up beside the first (another install folder, the same data folder) does not
    // write its company into a folder that holds files already: it names the folder.
    void pastaDaEmpresaOcupada_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("caso");
        QTest::newRow("sqlite: a folder holding photos") << u"sqlite"_s << u"photos"_s;
        QTest::newRow("pg: a folder holding photos") << u"pg"_s << u"photos"_s;
        QTest::newRow("pg: beside an installation on SQLite") << u"pg"_s << u"sqlite installation"_s;
    }
    void pastaDaEmpresaOcupada()
    {
        QFETCH(QString, engine);
        QFETCH(QString, caso);
        if (engine == u"pg"_s && !pcptest::engines().contains(u"pg"_s)) QSKIP("PCP_TEST_PG names no PostgreSQL server");
        Lugar l(engine);
        const QString dados = l.path(u"dados"_s);
        const QString pasta = l.pasta(u"LOJA"_s);
        const QString pastaEmpresa = QDir(dados).filePath(pasta);
        if (caso == u"photos"_s) {
            QDir().mkpath(pastaEmpresa);
            QFile foto(QDir(pastaEmpresa).filePath(u"1.jpg"_s));
            QVERIFY(foto.open(QIODevice::WriteOnly));
            foto.write("jpg");
        } else {
            const Saida primeira = rodaPcp({u"--pasta"_s, l.path(u"primeira"_s), u"--dados"_s, dados, u"--empresa"_s, u"PRIMEIRA"_s,
                                            u"--instalacao"_s, u"168"_s, u"--diretorio"_s, pasta},
                                           l.home());
            QVERIFY2(primeira.codigo == 0, qPrintable(primeira.err));
        }
        const QString antes = l.estado();
        const Saida s = rodaPcp(QStringList{u"--pasta"_s, l.path(u"segunda"_s), u"--dados"_s, dados, u"--empresa"_s, u"SEGUNDA"_s,
                                            u"--instalacao"_s, u"168"_s, u"--diretorio"_s, pasta}
                                    + l.motor(),
                                l.home());
        QCOMPARE(s.codigo, 2);
        QCOMPARE(s.err.trimmed(), u"Nada foi criado: A pasta da empresa %1 já existe: %2"_s.arg(pasta, pastaEmpresa));
        QCOMPARE(l.estado(), antes);
    }

    // Where an installation, its configuration or the company's database is there already, the
    // set-up says what it found and changes nothing.
    void recusaOndeHaDados_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("caso");
        for (const QString& e : pcptest::engines())
            for (const char* c : {"same install folder", "Quarvo.ini only", "company database of another installation"})
                QTest::newRow(qPrintable(e + u": "_s + QLatin1String(c))) << e << QString::fromLatin1(c);
    }
    void recusaOndeHaDados()
    {
        QFETCH(QString, engine);
        QFETCH(QString, caso);
        Lugar l(engine);
        const QString install = l.path(u"install"_s), dados = l.path(u"dados"_s);
        const QString pasta = l.pasta(u"MATRIZ"_s);
        QStringList args{u"--empresa"_s, u"MATRIZ LTDA"_s, u"--instalacao"_s, u"209"_s, u"--diretorio"_s, pasta};
        args << l.motor();
        QString esperado;
        QString outraInstall = install;
        if (caso == u"Quarvo.ini only"_s) {
            QDir().mkpath(install);
            IniFile(data::aliasConfigFile(install)).WriteString(u"Quarvo"_s, u"PATH"_s, dados);
            esperado = u"Nada foi criado: A pasta de instalação já tem "_s + data::aliasConfigFile(install);
        } else {
            const Saida primeira = rodaPcp(QStringList{u"--pasta"_s, install, u"--dados"_s, dados} + args, l.home());
            QVERIFY2(primeira.codigo == 0, qPrintable(primeira.err));
            // rows typed since then
            auto db = data::abreBaseEmpresa(data::companyParams(data::readAliasConfig(install), pasta), pasta);
            db->exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC) VALUES (1, 'CABEDAL')"_s);
            const QString base = u"O banco de dados da empresa %1 já existe %2"_s.arg(
                pasta, data::lugarDaBase(data::companyParams(data::readAliasConfig(install), pasta)));
            if (caso == u"same install folder"_s) {
                esperado = u"Nada foi criado: A pasta de instalação já tem %1; A pasta de instalação já tem %2; %3"_s.arg(
                    data::empresaFile(install), data::aliasConfigFile(install), base);
            } else {
                outraInstall = l.path(u"outra/install"_s);
                esperado = u"Nada foi criado: "_s + base;
            }
        }
        const QString antes = l.estado();
        const Saida s = rodaPcp(QStringList{u"--pasta"_s, outraInstall, u"--dados"_s, dados} + args, l.home());
        QCOMPARE(s.codigo, 2);
        QCOMPARE(s.err.trimmed(), esperado);
        QVERIFY(s.out.isEmpty());
        QCOMPARE(l.estado(), antes);
    }

    // Settings that cannot make an installation are refused with what is wrong; nothing is made.
    void recusaConfiguracao_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("mensagem");
        const QStringList base{u"--empresa"_s, u"EMPRESA"_s, u"--instalacao"_s, u"168"_s};
        QTest::newRow("no company name") << QStringList{u"--instalacao"_s, u"168"_s}
                                         << u"Informe o nome da empresa: --empresa"_s;
        QTest::newRow("no installation code") << QStringList{u"--empresa"_s, u"X"_s}
                                              << u"Informe o código de instalação da filial: --instalacao"_s;
        QTest::newRow("name longer than the company table takes")
            << QStringList{u"--empresa"_s, QString(31, u'A'), u"--instalacao"_s, u"168"_s}
            << u"--empresa \"%1\" passa de 30 caracteres"_s.arg(QString(31, u'A'));
        QTest::newRow("installation code not a number") << QStringList{u"--empresa"_s, u"X"_s, u"--instalacao"_s, u"abc"_s}
                                                        << u"--instalacao: \"abc\" não é um número de 0 a 32767"_s;
        QTest::newRow("company code out of range") << base + QStringList{u"--codigo"_s, u"0"_s}
                                                   << u"--codigo: \"0\" não é um número de 1 a 32767"_s;
        QTest::newRow("folder that is no identifier") << base + QStringList{u"--diretorio"_s, u"../x"_s}
                                                      << u"--diretorio \"../x\" não serve de pasta de empresa: letras sem "
                                                         "acento, algarismos e _, começando por letra"_s;
        QTest::newRow("password on the command line")
            << base + QStringList{u"--servidor"_s, u"host=x password=segredo"_s}
            << u"A senha não vai na linha de comando: use PGPASSWORD ou ~/.pgpass."_s;
        QTest::newRow("unknown option") << base + QStringList{u"--senha"_s, u"x"_s} << u"Opção desconhecida: --senha"_s;
        QTest::newRow("option without its value") << base + QStringList{u"--filial"_s} << u"Falta o valor de --filial"_s;
        QTest::newRow("parameter the program does not know")
            << base + QStringList{u"--parametro"_s, u"PermiteExcluirProduto=S"_s}
            << u"--parametro: o parâmetro \"PermiteExcluirProduto\" não é conhecido por este programa"_s;
        QTest::newRow("parameter without its value") << base + QStringList{u"--parametro"_s, u"PermiteExcluirProdutos"_s}
                                                     << u"--parametro \"PermiteExcluirProdutos\": informe NOME=VALOR"_s;
        QTest::newRow("parameter neither yes nor no") << base + QStringList{u"--parametro"_s, u"PermiteExcluirProdutos=talvez"_s}
                                                      << u"--parametro PermiteExcluirProdutos: \"talvez\" não é S nem N"_s;
        QTest::newRow("parameter twice")
            << base + QStringList{u"--parametro"_s, u"PermiteExcluirProdutos=S"_s, u"--parametro"_s, u"PermiteExcluirProdutos=N"_s}
            << u"--parametro PermiteExcluirProdutos informado duas vezes"_s;
    }
    void recusaConfiguracao()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, mensagem);
        QTemporaryDir dir;
        const QString install = dir.filePath(u"install"_s);
        QString saida, erros;
        QTextStream out(&saida), err(&erros);
        QCOMPARE(app::criaInstalacao(install, args, out, err), 2);
        out.flush();
        err.flush();
        QCOMPARE(erros.section(u'\n', 0, 0), mensagem);
        QVERIFY2(erros.contains(u"Uso: pcp --cria-instalacao"_s), qPrintable(erros));
        QVERIFY(saida.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    }

    // A server user that may not create schemas: the set-up fails and leaves nothing; once the
    // database's owner made the company's schema for that user, the set-up fills it.
    void usuarioSemDireitoDeCriarEsquemas()
    {
        if (!pcptest::engines().contains(u"pg"_s)) QSKIP("PCP_TEST_PG names no PostgreSQL server");
        Lugar l(u"pg"_s);
        const QString papel = u"pcp_t_"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
        auto adm = db::Database::openPostgres(pcptest::TestDb::conninfo(), u"public"_s);
        adm->exec(u"CREATE ROLE %1 LOGIN"_s.arg(papel));
        const auto largaPapel = qScopeGuard([&] {
            try {
                adm->exec(u"DROP OWNED BY %1 CASCADE"_s.arg(papel));
                adm->exec(u"DROP ROLE %1"_s.arg(papel));
            } catch (...) {}
        });
        QStringList partes;
        for (const QString& p : pcptest::TestDb::conninfo().split(u' ', Qt::SkipEmptyParts))
            if (!p.startsWith(u"user="_s)) partes << p;
        partes << u"user="_s + papel;
        const QString pasta = l.pasta(u"LIMITADA"_s);
        const QStringList args{u"--pasta"_s, l.path(u"install"_s), u"--dados"_s, l.path(u"dados"_s), u"--empresa"_s, u"LIMITADA"_s,
                               u"--instalacao"_s, u"168"_s, u"--diretorio"_s, pasta, u"--servidor"_s, partes.join(u' ')};
        const QString antes = l.estado();
        Saida s = rodaPcp(args, l.home());
        QCOMPARE(s.codigo, 1);
        QVERIFY2(s.err.startsWith(u"Não foi possível criar a instalação (nada ficou criado): "_s), qPrintable(s.err));
        QCOMPARE(l.estado(), antes);

        adm->exec(u"CREATE SCHEMA %1 AUTHORIZATION %2"_s.arg(pasta.toLower(), papel));
        s = rodaPcp(args, l.home());
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        const data::AliasConfig cfg = data::readAliasConfig(l.path(u"install"_s));
        QCOMPARE(data::abreBaseEmpresa(data::companyParams(cfg, pasta), pasta)->scalar(u"SELECT NOME FROM FILIAL"_s).toString(),
                 u"LIMITADA"_s);
    }

    // A set-up that died half-way leaves nothing in the way of its rerun, which makes the
    // installation with the rerun's settings: killed (a second process) inside the company's
    // transaction or after any step that leaves something on disk (the marks, the company
    // committed, the company table and "Quarvo.ini" each under its temporary name and in place),
    // or stopped by the file-size limit of the shell (a failure it reports, not a signal). Killed
    // once both files are in place, the installation is made: the program opens it, and the
    // rerun finds it there and replaces nothing.
    void rerunAfterDying_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("passo");
        const char* const passos[] = {"in the company's transaction", "after the marks", "after the company's commit",
                                      "after the company table under its temporary name", "after the company table in place",
                                      "after Quarvo.ini under its temporary name", "after Quarvo.ini in place",
                                      "as its mark goes"};
        for (const QString& e : pcptest::engines())
            for (int n = 0; n < int(std::size(passos)); ++n)
                QTest::newRow(qPrintable(e + u": killed "_s + QLatin1String(passos[n]))) << e << u"killed"_s << n;
        QTest::newRow("sqlite: file-size limit") << u"sqlite"_s << u"file-size limit"_s << -1;
    }
    void rerunAfterDying()
    {
        QFETCH(QString, engine);
        QFETCH(QString, caso);
        QFETCH(int, passo);
        Lugar l(engine);
        const QString install = l.path(u"install"_s), dados = l.path(u"dados"_s);
        const QString pasta = l.pasta(u"MATRIZ"_s);
        const QStringList args = QStringList{u"--pasta"_s, install, u"--dados"_s, dados, u"--empresa"_s, u"MATRIZ"_s,
                                             u"--instalacao"_s, u"209"_s, u"--diretorio"_s, pasta}
                                 + l.motor();
        if (caso == u"killed"_s) {
            QProcess p;
            QStringList a{install, dados, pasta, QString::number(passo)};
            if (l.pg()) a << pcptest::TestDb::conninfo();
            p.start(QStringLiteral(PCP_SETUPKILL), a);
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(p.exitStatus(), QProcess::CrashExit);
            if (!l.pg() && passo != 1) QVERIFY(QFileInfo::exists(data::companyDatabaseFile(QDir(dados).filePath(pasta))));
            // from the company's commit on the killed set-up left it whole (read as it is: not
            // opened for work)
            if (passo >= 2) QCOMPARE(semAbrir(cfg(l, dados), pasta)->scalar(u"SELECT FATMODNF FROM FILIAL"_s).toInt(), 168);
        } else {
            const Saida s = rodaPcp(args, l.home(), [] {
                std::signal(SIGXFSZ, SIG_DFL);   // as a shell leaves it
                rlimit r{};
                getrlimit(RLIMIT_FSIZE, &r);
                r.rlim_cur = 200 * 1024;
                setrlimit(RLIMIT_FSIZE, &r);
            });
            QCOMPARE(s.codigo, 1);
            // the engine reports the refused write as a full disk or as a failing one
            QVERIFY2(s.err.startsWith(u"Não foi possível criar a instalação (nada ficou criado): Não há espaço em disco"_s)
                         || s.err.startsWith(u"Não foi possível criar a instalação (nada ficou criado): Erro de leitura ou "
                                             "gravação em disco"_s),
                     qPrintable(s.err));
        }
        const bool feita = passo >= 6;
        const Saida s = rodaPcp(args, l.home());
        QVERIFY2(s.codigo == (feita ? 2 : 0), qPrintable(s.err + s.out));
        const data::AliasConfig cfg = data::readAliasConfig(install);
        QVERIFY2(cfg.erro.isEmpty(), qPrintable(cfg.erro));
        QCOMPARE(cfg.root, dados);
        auto db = data::abreBaseEmpresa(data::companyParams(cfg, pasta), pasta);
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM FILIAL"_s).toInt(), 1);
        QCOMPARE(db->scalar(u"SELECT FATMODNF FROM FILIAL"_s).toInt(), feita ? 168 : 209);
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM CST_Origem"_s).toInt(), 9);
        // the installation holds its files and, made again or found made, nothing of the
        // unfinished one: no mark, no folder the files were written in
        QCOMPARE(QDir(install).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{u"Empresa.db"_s, u"Quarvo.ini"_s}));
        QVERIFY(!QDir(QDir(dados).filePath(pasta)).entryList(QDir::Files).contains(u"instalacao-inacabada.txt"_s));
        data::Instalacao inst(install);
        QCOMPARE(inst.open().scalar(u"SELECT COUNT(*) FROM EMPRESA"_s).toInt(), 1);
        QCOMPARE(inst.open().scalar(u"SELECT Diretorio FROM EMPRESA"_s).toString(), pasta);
        // and a further run finds it made
        if (!feita) QCOMPARE(rodaPcp(args, l.home()).codigo, 2);
    }

    // What a set-up left unfinished on SQLite is its own there only: a set-up for a server into
    // the same data folder does not take that server's company of the same folder for it.
    void sobraDeOutroLugarNaoConta()
    {
        if (!pcptest::engines().contains(u"pg"_s)) QSKIP("PCP_TEST_PG names no PostgreSQL server");
        Lugar l(u"pg"_s);
        const QString pasta = l.pasta(u"FABRICA"_s);
        const QStringList empresa{u"--empresa"_s, u"FABRICA"_s, u"--instalacao"_s, u"168"_s, u"--diretorio"_s, pasta};
        Saida s = rodaPcp(QStringList{u"--pasta"_s, l.path(u"a/install"_s), u"--dados"_s, l.path(u"a/dados"_s)} + empresa + l.motor(),
                          l.home());
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        const data::AliasConfig servidor = data::readAliasConfig(l.path(u"a/install"_s));
        data::abreBaseEmpresa(data::companyParams(servidor, pasta), pasta)
            ->exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC) VALUES (1, 'CABEDAL')"_s);

        QProcess p;
        p.start(QStringLiteral(PCP_SETUPKILL), {l.path(u"b/install"_s), l.path(u"b/dados"_s), pasta, u"2"_s});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);

        s = rodaPcp(QStringList{u"--pasta"_s, l.path(u"c/install"_s), u"--dados"_s, l.path(u"b/dados"_s)} + empresa + l.motor(), l.home());
        QCOMPARE(s.codigo, 2);
        QCOMPARE(s.err.trimmed(), u"Nada foi criado: O banco de dados da empresa %1 já existe %2"_s.arg(
                                      pasta, data::lugarDaBase(data::companyParams(servidor, pasta))));
        QCOMPARE(data::abreBaseEmpresa(data::companyParams(servidor, pasta), pasta)->scalar(u"SELECT COUNT(*) FROM APLICA"_s).toInt(), 1);
    }

    // A company the user works in is never taken for an unfinished set-up's, whatever mark was
    // left beside it: the set-up killed as it ended (its mark left), one of the installation's
    // files then missing, and the same set-up run again, or run into another install folder
    // (the old one moved away), or the program's first start on that install folder, where the
    // demo would make its company MATRIZ. The user's row stays, and so does the company's one
    // branch. The companies of the demo have fixed names: a database of its own on the server.
    void marcaNaoApagaEmpresaEmUso_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("passo");
        QTest::addColumn<QString>("falta");
        QTest::addColumn<QString>("depois");
        for (const QString& e : pcptest::engines())
            for (const auto& [passo, quando] : {std::pair{6, "after Quarvo.ini in place"}, std::pair{7, "as its mark goes"}}) {
                for (const char* falta : {"Quarvo.ini", "Empresa.db"})
                    for (const char* depois : {"same set-up", "demo's first start"})
                        QTest::newRow(qPrintable(u"%1: killed %2, %3 missing, %4"_s.arg(e, QLatin1String(quando), QLatin1String(falta),
                                                                                          QLatin1String(depois))))
                            << e << passo << QString::fromLatin1(falta) << QString::fromLatin1(depois);
                QTest::newRow(qPrintable(u"%1: killed %2, set-up into another install folder"_s.arg(e, QLatin1String(quando))))
                    << e << passo << QString() << u"another install folder"_s;
            }
    }
    void marcaNaoApagaEmpresaEmUso()
    {
        QFETCH(QString, engine);
        QFETCH(int, passo);
        QFETCH(QString, falta);
        QFETCH(QString, depois);
        QTemporaryDir dir;
        const QString install = dir.filePath(u"inst"_s), dados = dir.filePath(u"dados"_s), pasta = u"MATRIZ"_s;
        std::unique_ptr<pcptest::BaseNoServidor> servidor;
        data::AliasConfig c;
        c.root = dados;
        QStringList args{u"--pasta"_s, install, u"--dados"_s, dados, u"--empresa"_s, u"CALCADOS REAIS"_s,
                         u"--instalacao"_s, u"51"_s};
        if (engine == u"pg"_s) {
            servidor = std::make_unique<pcptest::BaseNoServidor>();
            c.engine = db::Engine::PostgreSQL;
            c.conninfo = servidor->conninfo();
            args << u"--servidor"_s << c.conninfo;
        }
        QVERIFY(mataSetup(install, dados, pasta, passo, c.conninfo));
        QVERIFY(QFileInfo::exists(data::aliasConfigFile(install)));
        data::abreBaseEmpresa(data::companyParams(c, pasta), pasta)->exec(kLinhaDoUsuario);
        if (!falta.isEmpty()) QVERIFY(QFile::remove(QDir(install).filePath(falta)));

        if (depois == u"demo's first start"_s) {
            QDir().mkpath(dir.filePath(u"program"_s));
            app::criaDemoSePreciso(install, dir.filePath(u"program"_s));
        } else {
            if (depois == u"another install folder"_s) {
                QVERIFY(QDir().rename(install, dir.filePath(u"inst-antiga"_s)));
                args[1] = dir.filePath(u"inst2"_s);
            }
            const Saida s = rodaPcp(args, dir.filePath(u"home"_s));
            QCOMPARE(s.codigo, 2);
            QVERIFY2(s.err.contains(u"O banco de dados da empresa MATRIZ já existe %1"_s.arg(data::lugarDaBase(data::companyParams(c, pasta)))),
                     qPrintable(s.err));
        }
        auto db = semAbrir(c, pasta);
        QCOMPARE(db->scalar(kContaLinhaDoUsuario).toInt(), 1);
        QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM FILIAL"_s).toInt(), 1);
    }

    // Two installations of one company folder on one server: a set-up interrupted once its
    // mark was written, then another installation's set-up made the company, which is used;
    // the first set-up run again takes nothing of it (on SQLite each has its own file).
    void outraInstalacaoNoMesmoServidor_data() { pcptest::engineRows(); }
    void outraInstalacaoNoMesmoServidor()
    {
        QFETCH(QString, engine);
        Lugar l(engine);
        const QString pasta = l.pasta(u"SHARED"_s);
        const QStringList empresa = QStringList{u"--empresa"_s, u"SHARED"_s, u"--instalacao"_s, u"168"_s, u"--diretorio"_s, pasta}
                                    + l.motor();
        QVERIFY(mataSetup(l.path(u"a/inst"_s), l.path(u"a/dados"_s), pasta, 1, l.pg() ? pcptest::TestDb::conninfo() : QString()));
        Saida s = rodaPcp(QStringList{u"--pasta"_s, l.path(u"b/inst"_s), u"--dados"_s, l.path(u"b/dados"_s)} + empresa, l.home());
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        const data::AliasConfig b = data::readAliasConfig(l.path(u"b/inst"_s));
        data::abreBaseEmpresa(data::companyParams(b, pasta), pasta)->exec(kLinhaDoUsuario);

        s = rodaPcp(QStringList{u"--pasta"_s, l.path(u"a/inst"_s), u"--dados"_s, l.path(u"a/dados"_s)} + empresa, l.home());
        if (l.pg()) {
            QCOMPARE(s.codigo, 2);
            QCOMPARE(s.err.trimmed(), u"Nada foi criado: %1"_s.arg(u"O banco de dados da empresa %1 já existe %2"_s.arg(
                                          pasta, data::lugarDaBase(data::companyParams(b, pasta)))));
        } else {
            QVERIFY2(s.codigo == 0, qPrintable(s.err));
        }
        QCOMPARE(semAbrir(b, pasta)->scalar(kContaLinhaDoUsuario).toInt(), 1);
    }

    // A mark's file names are the set-up's own only: one naming a file outside the install
    // folder has it removed by no rerun.
    void marcaSoApagaOsSeusArquivos_data() { pcptest::engineRows(); }
    void marcaSoApagaOsSeusArquivos()
    {
        QFETCH(QString, engine);
        Lugar l(engine);
        const QString install = l.path(u"install"_s), dados = l.path(u"dados"_s);
        const QString pasta = l.pasta(u"MATRIZ"_s);
        // killed with the company table in place and "Quarvo.ini" not yet
        QVERIFY(mataSetup(install, dados, pasta, 4, l.pg() ? pcptest::TestDb::conninfo() : QString()));
        QFile vitima(l.path(u"vitima.txt"_s));
        QVERIFY(vitima.open(QIODevice::WriteOnly));
        vitima.write("dado do usuario\n");
        vitima.close();
        QFile marca(QDir(dados).filePath(pasta + u"/instalacao-inacabada.txt"_s));
        QVERIFY(marca.open(QIODevice::Append));
        marca.write("arquivo=../vitima.txt\narquivo=/" + QFile::encodeName(l.path(u"vitima.txt"_s)) + "\n");
        marca.close();

        const Saida s = rodaPcp(QStringList{u"--pasta"_s, install, u"--dados"_s, dados, u"--empresa"_s, u"MATRIZ"_s,
                                            u"--instalacao"_s, u"209"_s, u"--diretorio"_s, pasta}
                                    + l.motor(),
                                l.home());
        QVERIFY2(s.codigo == 0, qPrintable(s.err));
        QVERIFY(QFileInfo::exists(l.path(u"vitima.txt"_s)));
        QCOMPARE(data::abreBaseEmpresa(data::companyParams(data::readAliasConfig(install), pasta), pasta)
                     ->scalar(u"SELECT FATMODNF FROM FILIAL"_s).toInt(), 209);
    }

    // A rerun with another company folder after a kill says what it found of the unfinished
    // set-up: refused beside the company table it had put in place, or, made, with the company
    // it left outside the new installation.
    void outraPastaDepoisDeMorrer_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("passo");
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e + u": killed after the company's commit"_s)) << e << 2;
            QTest::newRow(qPrintable(e + u": killed after the company table in place"_s)) << e << 4;
        }
    }
    void outraPastaDepoisDeMorrer()
    {
        QFETCH(QString, engine);
        QFETCH(int, passo);
        Lugar l(engine);
        const QString install = l.path(u"install"_s), dados = l.path(u"dados"_s);
        const QString primeira = l.pasta(u"SETUPK"_s), outra = l.pasta(u"OUTRA"_s);
        QVERIFY(mataSetup(install, dados, primeira, passo, l.pg() ? pcptest::TestDb::conninfo() : QString()));
        const Saida s = rodaPcp(QStringList{u"--pasta"_s, install, u"--dados"_s, dados, u"--empresa"_s, u"OUTRA"_s,
                                            u"--instalacao"_s, u"168"_s, u"--diretorio"_s, outra}
                                    + l.motor(),
                                l.home());
        const QString achada = u"a empresa da pasta %1, de uma instalação inacabada nesta pasta de instalação, ficou %2"_s.arg(
            primeira, data::lugarDaBase(data::companyParams(cfg(l, dados), primeira)));
        if (passo == 4) {
            QCOMPARE(s.codigo, 2);
            QCOMPARE(s.err.trimmed(), u"Nada foi criado: A pasta de instalação já tem %1; %2"_s.arg(
                                          QDir::toNativeSeparators(data::empresaFile(install)), achada));
        } else {
            QVERIFY2(s.codigo == 0, qPrintable(s.err));
            QVERIFY2(s.out.contains(u"  Atenção: %1, fora desta instalação; remova-a se não for usá-la.\n"_s.arg(achada)), qPrintable(s.out));
        }
    }

    // A step that fails after the company's database was made takes it away again, so the
    // set-up can be run again once the cause is mended.
    void falhaNaoDeixaNada_data() { pcptest::engineRows(); }
    void falhaNaoDeixaNada()
    {
        QFETCH(QString, engine);
        Lugar l(engine);
        // the install folder cannot be made: a file stands where its parent should be
        QFile bloqueio(l.path(u"arquivo"_s));
        QVERIFY(bloqueio.open(QIODevice::WriteOnly));
        bloqueio.close();
        const QString pasta = l.pasta(u"MATRIZ"_s);
        const QString antes = l.estado();
        QString saida, erros;
        QTextStream out(&saida), err(&erros);
        const int rc = app::criaInstalacao(l.path(u"x"_s),
                                           QStringList{u"--pasta"_s, l.path(u"arquivo/install"_s), u"--dados"_s, l.path(u"dados"_s),
                                                       u"--empresa"_s, u"MATRIZ"_s, u"--instalacao"_s, u"168"_s,
                                                       u"--diretorio"_s, pasta}
                                               + l.motor(),
                                           out, err);
        err.flush();
        QCOMPARE(rc, 1);
        QVERIFY2(erros.startsWith(u"Não foi possível criar a instalação (nada ficou criado): "_s), qPrintable(erros));
        QCOMPARE(l.estado(), antes);
    }
};

QTEST_MAIN(TstInstalacao)
#include "tst_instalacao.moc"
