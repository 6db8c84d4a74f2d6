// The markup register on both engines: codes per branch (two users including at once get two),
// "Localiza" over every branch's markups, the dates, the audit log and the buttons.
#include "core/LogSys.h"
#include "core/RunState.h"
#include "data/TabelasProdutos.h"
#include "platform/gui/MessageService.h"
#include "products/telas/CadMarkup.h"
#include "platform/gui/DataControls.h"
#include "support/DigitaData.h"
#include "support/TestDb.h"
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTimer>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

using namespace pcp;
using namespace pcp::products;
using namespace Qt::Literals::StringLiterals;

// Drives the markup form against a fresh database per data row and checks both the form's state
// and what reached the tables. Rows are seeded with plain SQL, the form is opened over them, its
// actions are called as the buttons would call them, and the result is read back through db_. The
// branch and user come from the shared Run() state, which init resets because some tests change
// it. Message boxes are taken by a ScopedScript, so an answer has to be queued before the action
// that asks.
class TstCadMarkup : public QObject {
    Q_OBJECT
private:
    // Owns the database of the current test; db_ points into it, so that pointer is good only from
    // init to cleanup.
    std::unique_ptr<pcptest::TestDb> test_;
    db::Database* db_ = nullptr;

    // "filial:codigo:DESCRICAO filial:codigo:DESCRICAO"
    void markups(const QString& lista)
    {
        // Spaces part the markups, so a description writes its own spaces as underscores:
        // "1:1:VALOR_ANTIGO" becomes branch 1, code 1, "VALOR ANTIGO". The maintenance date is a
        // fixed day in 2020, which cannot be mistaken for the current date the form puts in.
        for (const QString& m : lista.split(u' ', Qt::SkipEmptyParts))
            db_->exec(u"INSERT INTO Markup (Filial, Codigo_Markup, Descricao, DtManutencao) VALUES (?, ?, ?, ?)"_s,
                      {m.section(u':', 0, 0).toInt(), m.section(u':', 1, 1).toInt(), m.section(u':', 2).replace(u'_', u' '),
                       db_->toStorage(db::FieldKind::Date, QDate(2020, 1, 2))});
    }
    std::unique_ptr<TfoCadMarkup> tela()
    {
        auto s = std::make_unique<TfoCadMarkup>(*db_);
        // Closing only hides the form, which leaves the unique_ptr as the one that destroys it.
        s->setCloseAction(gui::CloseAction::Hide);
        s->show();
        return s;
    }
    QString corrente(TfoCadMarkup& s)
    {
        // Same "filial:codigo" shape as the lists given to markups(), so the expected rows can be
        // written alike.
        return s.table()[u"Filial"_s].AsString() + u":"_s + s.table()[u"Codigo_Markup"_s].AsString();
    }
    QStringList logs()
    {
        QStringList l;
        const QString t = LogSysTabela(QDate::currentDate());
        // The log table's name is derived from the date; when there is none for today the answer
        // is an empty list, not a failed query.
        if (!db_->tableExists(t)) return l;
        QSqlQuery q(db_->sql());
        // AutoInc gives the order of writing, which lets a test compare the whole list in
        // sequence.
        q.exec(u"SELECT Janela, Acao, Log FROM "_s + t + u" ORDER BY AutoInc"_s);
        while (q.next()) l << q.value(0).toString() + u" "_s + q.value(1).toString() + u" "_s + q.value(2).toString();
        return l;
    }

private slots:
    // Global data: every test below runs once for each engine row, on top of its own rows.
    void initTestCase_data() { pcptest::engineRows(); }
    void initTestCase() { SetLogSysPausas(0, 0); }
    void init()
    {
        test_ = std::make_unique<pcptest::TestDb>(pcptest::globalEngine());
        db_ = &test_->db();
        db_->ensureTables({data::Markup(), LogSysTiposDef(), LogSysDef(LogSysTabela(QDate::currentDate()))});
        // The lambda reads db_ when it is called, not when it is set, so the log follows the
        // database of the current test instead of one already destroyed.
        SetLogSysDatabase([this]() -> db::Database& { return *db_; });
        Run().nFilialAtual = 1;
        Run().cUsuario = u"ANA"_s;
    }
    void cleanup() { test_.reset(); }

    // The branch's highest code plus one; another branch's codes do not count.
    void codigosPorFilial_data()
    {
        QTest::addColumn<QString>("existentes");
        QTest::addColumn<int>("filial");
        QTest::addColumn<int>("codigo");
        QTest::newRow("first of a branch, others have markups") << u"2:1:A 2:5:B"_s << 1 << 1;
        // The highest code of branch 1 is 3, giving 4. It is inserted before code 1, so taking the
        // last row written would wrongly give 2, and ignoring the branch would give 10.
        QTest::newRow("after the branch's highest") << u"1:3:A 2:9:B 1:1:C"_s << 1 << 4;
        QTest::newRow("another branch's own") << u"1:3:A 2:9:B"_s << 2 << 10;
        QTest::newRow("empty table") << QString() << 7 << 1;
    }
    void codigosPorFilial()
    {
        QFETCH(QString, existentes);
        QFETCH(int, filial);
        QFETCH(int, codigo);
        markups(existentes);
        // Set before the form is created and before incluir(), overriding the branch 1 that init
        // put there.
        Run().nFilialAtual = filial;
        gui::ScopedScript script;
        auto s = tela();
        s->incluir();
        QCOMPARE(s->modo(), u'I');
        // The code is already in the record when the include starts, before anything is saved.
        QCOMPARE(s->table()[u"Codigo_Markup"_s].AsInteger(), codigo);
        QCOMPARE(s->table()[u"Filial"_s].AsInteger(), filial);
        s->table()[u"Descricao"_s] = u"NOVO"_s;
        s->gravar();
        QVERIFY(!s->editing());
        QCOMPARE(db_->scalar(u"SELECT Descricao FROM Markup WHERE Filial = ? AND Codigo_Markup = ?"_s, {filial, codigo}).toString(),
                 u"NOVO"_s);
        QVERIFY(script->shown.isEmpty());
    }

    // Two users press "Incluir" in one branch before either saves: both are shown the same code,
    // and both markups are written, each with a code of its own.
    void doisUsuariosIncluindo()
    {
        // The highest code of branch 1 is 4, so both processes must propose 5; the 8 belongs to
        // branch 2.
        markups(u"1:4:A 2:8:B"_s);
        // the log's names are known already: the two saves then only append their rows
        registraLogSistema(*db_, 1, u"foCadMarkup"_s, u"I"_s, u"ANA"_s, QString(), u"antes"_s);
        // The PostgreSQL helper needs the schema to reach this test's tables, while SQLite needs
        // only the file.
        QStringList args = test_->engine() == u"pg"_s ? QStringList{u"pg"_s, pcptest::TestDb::conninfo(), test_->schema()}
                                                      : QStringList{u"sqlite"_s, test_->file()};
        // The branch goes last on either engine, because the helper reads it from its last
        // argument.
        args << u"1"_s;
        QProcess usuarios[2];
        for (QProcess& p : usuarios) {
            // Errors of the helpers go straight to the test's own error output, leaving standard
            // output with just the "proposto" and "gravado" lines that are compared.
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(QStringLiteral(PCP_MARKUPADDER), args);
        }
        // Both proposals are awaited before either process is released. Releasing the first one
        // earlier could let it save 5 and make the second propose 6, and the clash would never
        // happen.
        for (QProcess& p : usuarios) {
            QVERIFY(p.waitForReadyRead(30000));
            QCOMPARE(p.readLine().trimmed(), QByteArray("proposto 5"));
        }
        // The newline is the signal to save; both get it before the test waits for either to
        // finish.
        for (QProcess& p : usuarios) p.write("\n");
        QStringList ditos;
        for (QProcess& p : usuarios) {
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(p.exitCode(), 0);
            ditos << QString::fromUtf8(p.readAll().trimmed());
        }
        // Either process may win code 5, so the answers are sorted before comparing.
        ditos.sort();
        QCOMPARE(ditos, (QStringList{u"gravado 5"_s, u"gravado 6"_s}));
        // Two different descriptions under codes 5 and 6 show that neither save overwrote the
        // other's row.
        QCOMPARE(db_->scalar(u"SELECT COUNT(DISTINCT Descricao) FROM Markup WHERE Filial = 1 AND Codigo_Markup IN (5, 6)"_s).toInt(), 2);
    }

    // "Localiza" over every branch: the code first, then the description's beginning, ignoring case.
    void localiza_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("atual");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("code of another branch") << u"7"_s << QString() << u"3:7"_s << QString();
        QTest::newRow("description begins, any case") << QString() << u"sand"_s << u"2:2"_s << QString();
        QTest::newRow("description with an apostrophe") << QString() << u"D'AG"_s << u"3:1"_s << QString();
        // Both searches have a match here: code 7 is at 3:7 and BOTA at 1:1. The description is
        // searched last, so its row is the one left current.
        QTest::newRow("code then description") << u"7"_s << u"BOTA"_s << u"1:1"_s << QString();
        QTest::newRow("both empty") << QString() << QString() << u"1:2"_s << QString();
        // A code that is not a whole number gives the conversion message and leaves the current
        // row where it was.
        QTest::newRow("code not a number") << u"7a"_s << QString() << u"1:2"_s << u"'7a' não é um valor inteiro válido"_s;
        // A search without a match is silent and does not move the row either.
        QTest::newRow("nothing found") << u"99"_s << u"XYZ"_s << u"1:2"_s << QString();
    }
    void localiza()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, descricao);
        QFETCH(QString, atual);
        QFETCH(QString, mensagem);
        markups(u"1:1:BOTA 1:2:TENIS 2:2:SANDALIA 3:1:D'AGUA 3:7:CHINELO"_s);
        auto s = tela();
        // Starts on 1:2, a row that none of the successful searches ends on, so "did not move"
        // cannot be confused with "found".
        s->table().Locate(QStringList{u"Filial"_s, u"Codigo_Markup"_s}, QVariantList{1, 2});
        gui::ScopedScript script;
        s->codigoBusca()->setText(codigo);
        s->descricaoBusca()->setText(descricao);
        s->btnconsultarClick();
        QCOMPARE(corrente(*s), atual);
        QCOMPARE(script->texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    }

    // "Descricao" is stored as the box shows it: in upper case whether typed or pasted, and no
    // longer than its field; a refused margin names its box.
    void descricaoComoMostrada_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("gravado");
        // 26 letters, 10 digits and 10 letters. The field keeps 40, so the stored text ends in
        // "ABCD", the first four of the last group.
        const QString longo = u"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ"_s;   // 46
        QTest::newRow("typed") << u"tab"_s << u"bota couro"_s << u"BOTA COURO"_s;
        QTest::newRow("typed over the value") << u"ctrl+a"_s << u"bota"_s << u"BOTA"_s;
        QTest::newRow("pasted") << u"colar"_s << u"linha1 linha2"_s << u"LINHA1 LINHA2"_s;
        QTest::newRow("46 typed") << u"tab"_s << longo << longo.left(40).toUpper();
        QTest::newRow("46 pasted") << u"colar"_s << longo << longo.left(40).toUpper();
    }
    void descricaoComoMostrada()
    {
        QFETCH(QString, modo);
        QFETCH(QString, texto);
        QFETCH(QString, gravado);
        markups(u"1:1:VALOR_ANTIGO"_s);
        gui::ScopedScript script;
        auto s = tela();
        // The typing that follows needs a window that is really on screen to receive focus and
        // keys.
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        s->alterar();
        auto* d = qobject_cast<QLineEdit*>(s->control(u"Descricao"_s));
        QVERIFY(d);
        pcptest::digitaComo(d, modo, texto);
        // Checked before saving: the box itself already shows the upper-case, shortened text, and
        // the save must store exactly that.
        QCOMPARE(d->text(), gravado);
        s->gravar();
        QVERIFY(!s->editing());
        QCOMPARE(db_->scalar(u"SELECT Descricao FROM Markup WHERE Filial = 1 AND Codigo_Markup = 1"_s).toString(), gravado);
        QCOMPARE(d->text(), gravado);
        QVERIFY(script->shown.isEmpty());

        s->alterar();
        auto* margem = qobject_cast<QLineEdit*>(s->control(u"MargemLucro"_s));
        QVERIFY(margem);
        margem->setFocus(Qt::TabFocusReason);
        margem->selectAll();
        QTest::keyClicks(margem, u"1234.56"_s);
        s->gravar();
        // The message starts with the caption of the refused box, and it is the only one shown
        // since the form was opened.
        QCOMPARE(script->texts(), QStringList{u"Margem Lucro: '1234.56' não é um valor de ponto flutuante válido"_s});
        // A refused value stops the save: the record stays in edit, so the user can correct it.
        QVERIFY(s->editing());
        // Focus may only arrive once pending events have run, hence the retrying comparison.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(margem));
    }

    // Include, edit and delete: the dates, the log of each, and the buttons of each state.
    void incluiEditaExclui()
    {
        // The only markup belongs to branch 2, so the include gets code 1 in branch 1. The later
        // statements can then pick the new row by its branch alone.
        markups(u"2:3:OUTRA"_s);
        gui::ScopedScript script;
        auto s = tela();
        QVERIFY(s->button(u"BotaoIncluir"_s)->isVisible());
        QVERIFY(!s->button(u"BotaoGravar"_s)->isVisible());
        s->incluir();
        QVERIFY(s->button(u"BotaoGravar"_s)->isVisible() && s->button(u"BotaoCancelar"_s)->isVisible());
        QVERIFY(!s->button(u"BotaoIncluir"_s)->isVisible() && !s->button(u"BotaoAlterar"_s)->isVisible());
        // Searching would move the current row away from the record being included, so the search
        // panel is off until the save.
        QVERIFY(!s->findChild<QWidget*>(u"pnBusca"_s)->isEnabled());
        QCOMPARE(s->table()[u"DtCadastro"_s].AsDate(), QDate::currentDate());
        QCOMPARE(s->table()[u"DtManutencao"_s].AsDate(), QDate::currentDate());
        QVERIFY(s->table()[u"ModeloCalculo"_s].IsNull());   // nothing else set
        s->table()[u"Descricao"_s] = u"VAREJO"_s;
        s->gravar();
        QVERIFY(s->button(u"BotaoIncluir"_s)->isVisible() && !s->button(u"BotaoGravar"_s)->isVisible());
        QVERIFY(s->findChild<QWidget*>(u"pnBusca"_s)->isEnabled());

        // an edit takes today as the maintenance date
        db_->exec(u"UPDATE Markup SET DtManutencao = ? WHERE Filial = 1"_s, {db_->toStorage(db::FieldKind::Date, QDate(2020, 5, 5))});
        // The UPDATE went past the form's table, which has to be read again; the row is then
        // located anew before the edit.
        s->table().Refresh();
        s->table().Locate(QStringList{u"Filial"_s, u"Codigo_Markup"_s}, QVariantList{1, 1});
        s->alterar();
        QCOMPARE(s->modo(), u'A');
        QCOMPARE(s->table()[u"DtManutencao"_s].AsDate(), QDate::currentDate());
        s->table()[u"Descricao"_s] = u"VAREJO 2"_s;
        s->gravar();
        QCOMPARE(db_->scalar(u"SELECT DtManutencao FROM Markup WHERE Filial = 1"_s).isNull(), false);

        // Queued beforehand, because excluir() asks its question and acts on the answer within the
        // same call.
        script->answer(gui::MsgButton::Yes);
        s->excluir();
        QCOMPARE(script->texts(), QStringList{u"Tem certeza que deseja remover o registro de markup deste produto?"_s});
        QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM Markup WHERE Filial = 1"_s).toInt(), 0);
        // One row per action, in order: I, E and X. The edit logs the new description, and the
        // delete logs the one the markup had when it was removed.
        QCOMPARE(logs(), (QStringList{u"foCadMarkup I Inclusão de Markup  |Codigo 1 |Descrição VAREJO"_s,
                                      u"foCadMarkup E Edição de Markup  |Codigo 1 |Descrição VAREJO 2"_s,
                                      u"foCadMarkup X Exclusão de Markup  |Codigo 1 |Descrição VAREJO 2"_s}));
    }

    // Shown modally (from the product's "Estatísticos"), Esc during an include asks first: "Sim"
    // leaves nothing, "Não" goes back to the include, which "Gravar" stores.
    void escDaInclusao_data()
    {
        QTest::addColumn<bool>("sim");
        QTest::newRow("Sim") << true;
        QTest::newRow("Não") << false;
    }
    void escDaInclusao()
    {
        QFETCH(bool, sim);
        gui::ScopedScript script;
        script->answer(sim ? gui::MsgButton::Yes : gui::MsgButton::No);
        TfoCadMarkup s(*db_);
        s.setCloseAction(gui::CloseAction::Hide);
        bool ficou = false;
        // showModal() does not return until the form closes, so the steps are queued to run inside
        // its event loop.
        QTimer::singleShot(0, &s, [&] {
            s.incluir();
            auto* descricao = qobject_cast<QLineEdit*>(s.control(u"Descricao"_s));
            QVERIFY(descricao);
            descricao->setFocus();
            QTest::keyClicks(descricao, u"MARKUP NOVO"_s);
            QTest::keyClick(&s, Qt::Key_Escape);
            // Read right after Esc: after "Não" the form is still visible and editing, after "Sim"
            // it is not.
            ficou = s.isVisible() && s.editing();
            if (ficou) {
                s.gravar();
                // After "Não" nothing else closes the form; without this result showModal() would
                // never return.
                s.setModalResult(gui::mrOk);
            }
        });
        s.showModal();
        QCOMPARE(script->texts().value(0), u"O registro em edição ainda não foi gravado. Deseja cancelar a edição?"_s);
        QCOMPARE(ficou, !sim);
        QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM Markup WHERE Descricao = 'MARKUP NOVO'"_s).toInt(), sim ? 0 : 1);
    }

    // Deleting the last markup leaves an empty grid; "Excluir" then does nothing.
    void excluiUltimo()
    {
        markups(u"1:1:UNICO"_s);
        gui::ScopedScript script;
        auto s = tela();
        script->answer(gui::MsgButton::Yes);
        s->excluir();
        QVERIFY(s->table().IsEmpty());
        // Drops the messages of the first delete, so the check below sees only what the second one
        // shows.
        script->clear();
        s->excluir();
        QVERIFY(script->shown.isEmpty());
        // a cancelled delete keeps the markup and logs nothing
        markups(u"1:2:OUTRO"_s);
        // The new markup was inserted by SQL, so the open form sees it only after a refresh.
        s->table().Refresh();
        script->answer(gui::MsgButton::No);
        s->excluir();
        QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM Markup"_s).toInt(), 1);
        // The one log row is that of the first delete; neither the delete on an empty grid nor the
        // refused one added another.
        QCOMPARE(logs().size(), 1);
    }
};

// Creates a QApplication, which the form's widgets need.
QTEST_MAIN(TstCadMarkup)
#include "tst_cadmarkup.moc"
