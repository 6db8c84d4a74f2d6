// A company made by the set-up, on SQLite and on PostgreSQL, works in the product register as it
// stands: the look-ups of the save are filled, and a product is included, altered and cloned
// through the register's screen, each saved without a refusal.
#include "app/CriaInstalacao.h"
#include "core/LogSys.h"
#include "core/Parametros.h"
#include "core/RunState.h"
#include "data/Alias.h"
#include "data/Demo.h"
#include "data/Esquema.h"
#include "data/ListasPublicas.h"
#include "platform/db/Database.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "products/telas/CadProduto.h"
#include "support/BaseNoServidor.h"
#include "support/TestDb.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace pcp;

// Drives the product screen over databases made in a temporary folder, once for each row of the
// global "engine" data. A test first makes its base, through criaEmpresa() or from the demo, and
// keeps it in db_; the screen opens on *db_ and its click handlers are called directly. Messages
// land in the scripted responder r_, where recusas() looks for refusals after a save. Outcomes are
// read from the screen's state and by SQL through db_. init() renews the global run state, the
// responder and the folder, and cleanup() takes them down, users before what they use.
class TstProdutoNovaEmpresa : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Set for the "pg" engine alone and null for SQLite; db_ connects to it, so it has to outlive
    // db_.
    std::unique_ptr<pcptest::BaseNoServidor> servidor_;
    std::unique_ptr<db::Database> db_;
    std::shared_ptr<gui::ScriptedResponder> r_;

    // The set-up as a user runs it, for installation 168.
    void criaEmpresa(const QString& engine)
    {
        QStringList args{u"--empresa"_s, u"CALÇADOS SILVA"_s, u"--instalacao"_s, u"168"_s, u"--pasta"_s,
                         dir_->filePath(u"install"_s), u"--dados"_s, dir_->filePath(u"dados"_s)};
        if (engine == u"pg"_s) {
            servidor_ = std::make_unique<pcptest::BaseNoServidor>();
            args << u"--servidor"_s << servidor_->conninfo();
        }
        QString out, err;
        QTextStream o(&out), e(&err);
        QCOMPARE(app::criaInstalacao(dir_->filePath(u"install"_s), args, o, e), 0);
        // The alias is read back from the install folder, so the base opened is the one the set-up
        // recorded and not one put together by the test.
        const data::AliasConfig cfg = data::readAliasConfig(dir_->filePath(u"install"_s));
        db_ = data::abreBaseEmpresa(data::companyParams(cfg, u"EMPRESA01"_s), u"EMPRESA01"_s);
    }
    QStringList recusas() const
    {
        QStringList l;
        // r_ keeps its messages for the whole test, so a refusal at an early step also shows up in
        // later calls. Questions are not counted, and neither is the notice that a clone
        // succeeded.
        for (const gui::ShownMessage& m : r_->shown)
            if (m.kind == gui::MsgKind::Information || m.kind == gui::MsgKind::Error || m.kind == gui::MsgKind::Warning)
                if (!m.text.startsWith(u"Registro clonado com sucesso"_s)) l << m.text;
        return l;
    }
    void digita(QWidget* tela, const QString& nome, const QString& texto)
    {
        auto* e = tela->findChild<QLineEdit*>(nome);
        QVERIFY2(e, qPrintable(nome));
        e->setFocus();
        // With everything selected the typed text replaces the old: "SAPATO SOCIAL LUXO" over
        // "SAPATO SOCIAL" does not end up joined to it.
        e->selectAll();
        QTest::keyClicks(e, texto);
        // The save is called as a method, with no click that would move the focus off the last
        // edit, so the text is committed to its field here.
        if (auto* d = qobject_cast<gui::DBEdit*>(e)) d->link().commit(false);
    }
    QString nome(int codigo) { return db_->scalar(u"SELECT NOME1 FROM ESTPROMA WHERE Filial = 1 AND Cod_Reduz = ?"_s, {codigo}).toString(); }

private Q_SLOTS:
    void initTestCase_data() { pcptest::engineRows(); }
    void init()
    {
        ResetRunState();
        LiberaParametros();
        Run().nFilialAtual = 1;
        Run().cFilialAtual = u"1"_s;
        // The same number criaEmpresa() passes as "--instalacao".
        Run().nFatModNf = 168;
        Run().cUsuario = u"ANA"_s;
        SetLogSysPausas(0, 0);
        r_ = std::make_shared<gui::ScriptedResponder>();
        gui::Messages::install(r_);
        dir_ = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // The screens hold a reference to *db_, so they go before it; the folder goes last because
        // the installation and its data live in it.
        gui::Screens::destroyAll();
        gui::Messages::install(nullptr);
        db_.reset();
        servidor_.reset();
        dir_.reset();
    }

    // every product of the demo is altered and saved as it stands, and "Excluir" is offered
    void produtosDaDemoGravam()
    {
        QFETCH_GLOBAL(QString, engine);
        data::AliasConfig cfg;
        cfg.root = dir_->filePath(u"dados"_s);
        if (engine == u"pg"_s) {
            servidor_ = std::make_unique<pcptest::BaseNoServidor>();
            cfg.engine = db::Engine::PostgreSQL;
            cfg.conninfo = servidor_->conninfo();
        }
        data::criaInstalacaoDemo(dir_->filePath(u"install"_s), cfg, QString());
        db_ = data::abreBaseEmpresa(data::companyParams(cfg, QString::fromLatin1(data::DemoEmpresa1)), QString::fromLatin1(data::DemoEmpresa1));
        auto* s = gui::Screens::open<products::TFoCadProduto>(*db_);
        QCoreApplication::processEvents();
        // isHidden() tells whether the button itself was hidden, whatever the state of the window
        // around it.
        QVERIFY(!s->botao(u"BotaoExcluir"_s)->isHidden());
        const int produtos = s->produtos().RecordCount();
        QVERIFY(produtos > 0);
        QStringList gravados;
        s->produtos().First();
        for (int i = 0; i < produtos; ++i) {
            // Read before the edit, so that a refusal can be reported with the product it belongs
            // to.
            const int codigo = s->produtos()[u"Cod_Reduz"_s].AsInteger();
            s->BotaoAlterarClick();
            QCOMPARE(s->modo(), QChar(u'A'));
            s->BotaoGravarClick();
            QVERIFY2(recusas().isEmpty(), qPrintable(QString::number(codigo) + u": "_s + recusas().join(u" / "_s)));
            QVERIFY(!s->botao(u"BotaoGravar"_s)->isEnabled());
            gravados << QString::number(codigo);
            s->produtos().Next();
            // Leaving early makes gravados shorter than produtos, which the comparison after the
            // loop reports.
            if (s->produtos().Eof()) break;
        }
        QCOMPARE(gravados.size(), produtos);
    }

    // the public code lists are there, whole
    void listasPublicas()
    {
        QFETCH_GLOBAL(QString, engine);
        criaEmpresa(engine);
        // A failed QCOMPARE returns only from criaEmpresa(), so without this check the test would
        // go on with a null db_.
        if (QTest::currentTestFailed()) return;
        QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM CST_Origem"_s).toInt(), 9);
        // Lowest and highest code joined as text: "0" and "8" give "08", which goes with the nine
        // rows counted above.
        QCOMPARE(db_->scalar(u"SELECT MIN(Codigo) || MAX(Codigo) FROM CST_Origem"_s).toString(), u"08"_s);
        QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM EstProma_TipoProduto"_s).toInt(), int(data::TiposItemSped().size()));
        QCOMPARE(db_->scalar(u"SELECT Descricao FROM EstProma_TipoProduto WHERE Codigo = ?"_s,
                             {QString::fromLatin1(data::TipoProdutoAcabado)}).toString(), u"Produto Acabado"_s);
        QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM ESTADO"_s).toInt(), 27);
        QCOMPARE(db_->scalar(u"SELECT COUNT(DISTINCT REGIAOFISC) FROM ESTADO"_s).toInt(), 2);
    }

    void incluiAlteraClonaGrava()
    {
        QFETCH_GLOBAL(QString, engine);
        criaEmpresa(engine);
        if (QTest::currentTestFailed()) return;
        auto* s = gui::Screens::open<products::TFoCadProduto>(*db_);
        QCoreApplication::processEvents();

        // "Incluir" takes the code proposed; the origin comes as "0" with its description
        s->BotaoIncluirClick();
        QCOMPARE(s->modo(), QChar(u'I'));
        // The proposed code is kept now, as the later look-ups by nome() depend on it.
        const int codigo = s->produtos()[u"Cod_Reduz"_s].AsInteger();
        QVERIFY(s->findChild<QComboBox*>(u"DblOrigem"_s)->currentText().startsWith(u"Nacional"_s));
        digita(s, u"edNOME1"_s, u"SAPATO SOCIAL"_s);
        digita(s, u"edUNID_PAD"_s, u"PR"_s);
        digita(s, u"edTipoItemSped"_s, QString::fromLatin1(data::TipoProdutoAcabado));
        s->produtos()[u"SUBST_TRIB"_s] = u"N"_s;   // "Não" of "Subst. Tributária"
        digita(s, u"edReferencia"_s, u"REF-1"_s);
        s->BotaoGravarClick();
        QVERIFY2(recusas().isEmpty(), qPrintable(recusas().join(u" / "_s)));
        // Fails only if the screen is still in mode 'I' with the save button enabled; either one
        // having changed is enough.
        QCOMPARE(s->modo() == u'I' && s->botao(u"BotaoGravar"_s)->isEnabled(), false);
        QCOMPARE(nome(codigo), u"SAPATO SOCIAL"_s);

        // "Alterar" of the saved product saves as it stands, and with a new name
        s->BotaoAlterarClick();
        QCOMPARE(s->modo(), QChar(u'A'));
        digita(s, u"edNOME1"_s, u"SAPATO SOCIAL LUXO"_s);
        s->BotaoGravarClick();
        QVERIFY2(recusas().isEmpty(), qPrintable(recusas().join(u" / "_s)));
        QVERIFY(!s->botao(u"BotaoGravar"_s)->isEnabled());
        QCOMPARE(nome(codigo), u"SAPATO SOCIAL LUXO"_s);

        // "Clonar Produto": the copy is edited and saved under the next code
        r_->answer(gui::MsgButton::Yes);
        // The Yes has to be in the responder before this call, which asks its question while it
        // runs.
        s->ClonarProduto();
        QVERIFY(s->botao(u"BotaoGravar"_s)->isEnabled());
        const int clone = s->produtos()[u"Cod_Reduz"_s].AsInteger();
        QVERIFY(clone != codigo);
        digita(s, u"edReferencia"_s, u"REF-2"_s);
        s->BotaoGravarClick();
        QVERIFY2(recusas().isEmpty(), qPrintable(recusas().join(u" / "_s)));
        QVERIFY(!s->botao(u"BotaoGravar"_s)->isEnabled());
        // This name was not typed for the clone, so it shows that the copy took the altered name
        // and not the first one.
        QCOMPARE(nome(clone), u"SAPATO SOCIAL LUXO"_s);
        // The two are the product and its clone. The test types neither origin "0" nor, for the
        // clone, type "04": the first comes from the inclusion and the second from the copy.
        QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM ESTPROMA WHERE SIT_TRIBUT = '0' AND TipoItemSped = '04'"_s).toInt(), 2);
    }
};

// The class is declared in a .cpp, so its moc output is included below, after the full
// declaration.
QTEST_MAIN(TstProdutoNovaEmpresa)
#include "tst_produtonovaempresa.moc"
