// The import tax by country of origin: the save's checks gathered into one message (a rate of 0
// is no blank), and the screen on both engines: include, the refused save that keeps the row in
// edit, a country already listed, edit, delete, the audit entries, only the product's own rows.
#include "core/LogSys.h"
#include "core/RunState.h"
#include "data/Tabelas.h"
#include "platform/db/Linhas.h"
#include "platform/db/Table.h"
#include "platform/gui/MessageService.h"
#include "products/ImpostoImportacao.h"
#include "products/telas/CadImpostoImportacaoPorOrigem.h"
#include "support/CaixaDeFechar.h"
#include "support/TestDb.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace pcp;
using namespace pcp::products;
using namespace Qt::Literals::StringLiterals;

// Checks the two text functions with fixed inputs, then drives the screen through its own buttons
// and boxes, reading the stored rows and log entries back with plain SQL. Only tela fills test_,
// db_ and r_; linhas and log read through db_, so they work only while tela runs. The other two
// screen tests build a local database and leave the members alone.
class TstImpostoImportacao : public QObject {
    Q_OBJECT
private:
    // Owns the database; db_ is a borrowed pointer into it and must be cleared whenever this is
    // reset.
    std::unique_ptr<pcptest::TestDb> test_;
    db::Database* db_ = nullptr;
    // Shared with gui::Messages once installed, so the test can read the texts shown and queue
    // answers while the screen runs.
    std::shared_ptr<gui::ScriptedResponder> r_;

    // Joins today's log texts for one action with '|', in text order, so the result does not
    // depend on insertion order. A missing log table gives an empty string instead of a failing
    // SELECT, and the caller's comparison then reports it. The fixed user 'ANA' must match the one
    // tela puts in Run().
    QString log(const QString& acao)
    {
        const QString t = LogSysTabela(QDate::currentDate());
        if (!db_->tableExists(t)) return {};
        QStringList l;
        for (const QVariantList& v : db::linhas(*db_, u"SELECT Log FROM "_s + t + u" WHERE Acao = ? AND Janela = ? AND Usuario = 'ANA' ORDER BY Log"_s,
                                                {acao, u"FoCadImpostoImportacaoPorOrigem"_s}, {db::FieldKind::String}))
            l << v[0].toString();
        return l.join(u'|');
    }
    // Shows the stored rows of branch 1, product 10 as "country:operation:rate", sorted by
    // country. It queries the table and not the screen's dataset, so a row still being entered
    // does not appear. Rates print with a point: a typed "12,5" comes back as 12.5.
    QString linhas()
    {
        QStringList l;
        for (const QVariantList& v : db::linhas(*db_, u"SELECT CodPais, Operacao, PercImpImportacao FROM ALIQBASE_IMPORTACAO "
                                                      "WHERE Filial = 1 AND Cod_Reduz = 10 ORDER BY CodPais"_s,
                                                {}, {db::FieldKind::String, db::FieldKind::String, db::FieldKind::Float}))
            l << v[0].toString() + u':' + v[1].toString() + u':' + QString::number(v[2].toDouble());
        return l.join(u' ');
    }
    // Types a country code and a rate. QLineEdit::setText does not emit editingFinished, so the
    // signal is emitted by hand; without it the screen would not react to the code as it does when
    // the user leaves the box.
    void digita(TFoCadImpostoImportacaoPorOrigem& s, const QString& pais, const QString& perc)
    {
        s.edPais->setText(pais);
        emit s.edPais->editingFinished();
        s.edPercImpImportacao->setText(perc);
    }
    // Lists the captions of the buttons in a fixed order, whatever their layout. isHidden looks at
    // each button's own flag; isVisible would be false for all of them while the window itself is
    // not shown.
    QStringList visiveis(TFoCadImpostoImportacaoPorOrigem& s)
    {
        QStringList l;
        for (QPushButton* b : {s.BtnIncluir, s.BtnAlterar, s.BtnExcluir, s.BtnSair, s.BtnGravar, s.BtnCancelar})
            if (!b->isHidden()) l << b->text();
        return l;
    }

private slots:
    void erros_data()
    {
        QTest::addColumn<QString>("pais");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("aliquota");
        QTest::addColumn<QStringList>("linhas");
        // The rate here is a single space, which must count as blank. The messages are expected in
        // the order code, name, rate.
        QTest::newRow("tudo em branco") << QString() << QString() << u" "_s
                                        << QStringList{u"Codigo do Pais em branco"_s, u"Nome do Pais em branco"_s, u"Aliquota em branco"_s};
        QTest::newRow("país desconhecido") << u"9999"_s << QString() << u"5"_s << QStringList{u"Nome do Pais em branco"_s};
        QTest::newRow("alíquota 0 aceita") << u"0132"_s << u"ARGENTINA"_s << u"0"_s << QStringList{};
        QTest::newRow("alíquota com vírgula") << u"0132"_s << u"ARGENTINA"_s << u"3,5"_s << QStringList{};
        // Text that is not a number gets the conversion message alone, without "Aliquota em
        // branco" beside it.
        QTest::newRow("alíquota que não é número")
            << u"0132"_s << u"ARGENTINA"_s << u"abc"_s << QStringList{u"'abc' não é um valor de ponto flutuante válido"_s};
    }
    void erros()
    {
        QFETCH(QString, pais);
        QFETCH(QString, nome);
        QFETCH(QString, aliquota);
        QFETCH(QStringList, linhas);
        QCOMPARE(ErrosAliquotaImportacao(pais, nome, aliquota), linhas);
    }

    // Fixes the exact layout: heading, an empty line, each error on its own line after one space,
    // another empty line, then the closing sentence.
    void mensagem()
    {
        QCOMPARE(MensagemErrosGravacao({u"Codigo do Pais em branco"_s, u"Aliquota em branco"_s}),
                 u"Erros encontrados impedem a gravação do registro : \n\n Codigo do Pais em branco\n Aliquota em branco"
                 "\n\nFavor conferir e tentar novamente"_s);
    }

    void tela_data() { pcptest::engineRows(); }
    // One continuous scenario per engine: each step starts from the rows and the dataset state
    // left by the step before, so steps cannot be moved or removed on their own.
    void tela()
    {
        QFETCH(QString, engine);
        test_ = std::make_unique<pcptest::TestDb>(engine);
        db_ = &test_->db();
        db_->ensureTables({data::ALIQBASE_IMPORTACAO(), data::PAISES(), LogSysTiposDef()});
        db_->exec(u"INSERT INTO PAISES (CODIGO, NOME) VALUES ('1058', 'BRASIL'), ('0132', 'ARGENTINA'), ('5860', 'PARAGUAI')"_s);
        // another product's and another branch's rows stay out of sight
        db_->exec(u"INSERT INTO ALIQBASE_IMPORTACAO (Filial, Cod_Reduz, CodPais, Operacao, PercImpImportacao) VALUES "
                  "(1, 11, '1058', 'I', 9), (2, 10, '1058', 'I', 8)"_s);
        ResetRunState();
        Run().cUsuario = u"ANA"_s;
        SetLogSysPausas(0, 0);
        r_ = std::make_shared<gui::ScriptedResponder>();
        // Installed before the screen exists, so that its messages are recorded and answered by
        // the script and do not wait for a user.
        gui::Messages::install(r_);
        {
            // The inner block destroys the screen before test_ is reset, as the screen works on
            // that database. Branch 1 and product 10 are the keys linhas() filters by.
            TFoCadImpostoImportacaoPorOrigem s(*db_, {1, 10, u"BOTA"_s, u"REF-1"_s});
            QCOMPARE(s.windowTitle(), u"Quarvo - Imposto de Importação Por Origem (País) :"_s);
            QVERIFY(!(s.windowFlags() & Qt::WindowCloseButtonHint));
            // The table already holds two rows, one differing in product and one in branch, so an
            // empty list proves that both keys filter.
            QVERIFY(s.aliquotas().IsEmpty());
            QCOMPARE(s.cbNomePais->count(), 3);
            QCOMPARE(visiveis(s), (QStringList{u"Incluir"_s, u"Alterar"_s, u"Excluir"_s, u"Sair"_s}));
            QVERIFY(!s.gbDados->isEnabled());

            // all three blank: one message, the row stays being entered
            s.BtnIncluirClick();
            QCOMPARE(s.operacao(), QChar(u'I'));
            QCOMPARE(visiveis(s), (QStringList{u"Gravar"_s, u"Cancelar"_s}));
            s.BtnGravarClick();
            // Comparing with a list of one element also proves that the three errors came in a
            // single message box.
            QCOMPARE(r_->texts(), QStringList{MensagemErrosGravacao({u"Codigo do Pais em branco"_s, u"Nome do Pais em branco"_s,
                                                                     u"Aliquota em branco"_s})});
            QCOMPARE(s.aliquotas().State(), db::DsState::Insert);

            // an unknown country: only its name is missing
            r_->clear();
            digita(s, u"9999"_s, u"5"_s);
            // No country has code 9999, so the name list is left with no selection, and that is
            // what makes the name blank in the next save.
            QCOMPARE(s.cbNomePais->currentIndex(), -1);
            s.BtnGravarClick();
            QCOMPARE(r_->texts(), QStringList{MensagemErrosGravacao({u"Nome do Pais em branco"_s})});
            QCOMPARE(linhas(), QString());

            // rate 0 is stored; the name is chosen from the list
            r_->clear();
            // The code box is emptied first, so the 0132 expected below can only come from
            // choosing the name.
            digita(s, QString(), u"0"_s);
            s.cbNomePais->setCurrentIndex(s.cbNomePais->findText(u"ARGENTINA"_s));
            // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so
            // the test emits it to make the screen fill in the code.
            emit s.cbNomePais->activated(s.cbNomePais->currentIndex());
            QCOMPARE(s.edPais->text(), u"0132"_s);
            s.BtnGravarClick();
            QCOMPARE(r_->texts(), QStringList{});
            QCOMPARE(linhas(), u"0132:I:0"_s);
            QCOMPARE(visiveis(s), (QStringList{u"Incluir"_s, u"Alterar"_s, u"Excluir"_s, u"Sair"_s}));
            QCOMPARE(log(u"I"_s), u"Inclusão de Aliquota de Imp de Importação  |Pais 0132"_s);

            // the same country again: the table refuses it, the row stays to be corrected
            s.BtnIncluirClick();
            digita(s, u"0132"_s, u"4"_s);
            s.BtnGravarClick();
            // Nothing was shown since the last clear(), so this one message belongs to the refused
            // save.
            QCOMPARE(r_->shown.size(), 1);
            QVERIFY2(r_->texts().first().startsWith(u"Registro ja existe"_s), qPrintable(r_->texts().first()));
            QCOMPARE(s.aliquotas().State(), db::DsState::Insert);
            // The refused row is still in Insert state, so correcting the country and saving again
            // is enough; there is no second "Incluir".
            digita(s, u"1058"_s, u"12,5"_s);
            s.BtnGravarClick();
            QCOMPARE(linhas(), u"0132:I:0 1058:I:12.5"_s);

            // edit: the boxes show the row
            r_->clear();
            // Puts the dataset on the row to edit, since "Alterar" and "Excluir" act on the
            // current row.
            QVERIFY(s.aliquotas().Locate({u"CodPais"_s}, {u"0132"_s}));
            s.BtnAlterarClick();
            QCOMPARE(s.operacao(), QChar(u'A'));
            QCOMPARE(s.edPais->text(), u"0132"_s);
            QCOMPARE(s.cbNomePais->currentText(), u"ARGENTINA"_s);
            QCOMPARE(s.edPercImpImportacao->text(), u"0"_s);
            s.edPercImpImportacao->setText(u"3,5"_s);
            s.BtnGravarClick();
            QCOMPARE(linhas(), u"0132:I:3.5 1058:I:12.5"_s);
            // The log uses its own action letters: an edit is E here although the screen's mode is
            // 'A', and a delete is X.
            QCOMPARE(log(u"E"_s), u"Alteração de Aliquota de Imp de Importação  |Pais 0132"_s);

            // a cancelled include adds nothing
            s.BtnIncluirClick();
            digita(s, u"5860"_s, u"1"_s);
            // 5860 is a listed country and 1 a valid rate, so the cancel alone keeps this row out
            // of the table.
            s.BtnCancelarClick();
            QCOMPARE(linhas(), u"0132:I:3.5 1058:I:12.5"_s);

            // delete: "Não" keeps it, "Sim" deletes it and logs
            QVERIFY(s.aliquotas().Locate({u"CodPais"_s}, {u"1058"_s}));
            // The answer has to be queued before the click, because the question is asked inside
            // BtnExcluirClick.
            r_->answer(gui::MsgButton::No);
            s.BtnExcluirClick();
            QCOMPARE(r_->texts().last(), u"Confirma exclusao do registro"_s);
            QCOMPARE(linhas(), u"0132:I:3.5 1058:I:12.5"_s);
            r_->answer(gui::MsgButton::Yes);
            s.BtnExcluirClick();
            QCOMPARE(linhas(), u"0132:I:3.5"_s);
            // The whole joined text is compared, so an entry written for the delete answered "Não"
            // would make this fail.
            QCOMPARE(log(u"X"_s), u"Exclusão de Aliquota de Imp de Importação  |Pais 1058"_s);
        }
        // Counts without a filter: the remaining 0132 row plus the two foreign rows. The country
        // deleted above was 1058, which both foreign rows also carry, so the delete must have used
        // the full key.
        QCOMPARE(db_->scalar(u"SELECT COUNT(*) FROM ALIQBASE_IMPORTACAO"_s).toInt(), 3);
        gui::Messages::install(nullptr);
        db_ = nullptr;
        test_.reset();
    }

    // Esc and the close box leave the screen as "Sair" does, so not while a row is being entered
    void saiSoPorSair_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::newRow("Esc") << true;
        QTest::newRow("close box") << false;
    }
    // showModal blocks in its own event loop, so the steps are queued beforehand on a zero timer
    // and run inside it. The first attempt to leave must fail and the second, after the cancel,
    // must end the loop and let showModal return.
    void saiSoPorSair()
    {
        QFETCH(bool, esc);
        pcptest::TestDb db(u"sqlite"_s);
        db->ensureTables({data::ALIQBASE_IMPORTACAO(), data::PAISES(), LogSysTiposDef()});
        TFoCadImpostoImportacaoPorOrigem s(*db, {1, 10, u"BOTA"_s, u"REF-1"_s});
        bool ficou = false;
        QTimer::singleShot(0, &s, [&] {
            // The events are processed before returning, so a close that was only posted has taken
            // effect when the caller looks at the window.
            const auto sai = [&] {
                if (esc) QTest::keyClick(&s, Qt::Key_Escape);
                else pcptest::caixaDeFechar(&s);
                QCoreApplication::processEvents();
            };
            s.BtnIncluirClick();
            sai();
            // Kept in a variable and verified after showModal: a failing QVERIFY in the lambda
            // would return before the cancel and the second exit, leaving the modal loop running.
            ficou = s.isVisible() && s.aliquotas().State() == db::DsState::Insert;
            s.BtnCancelarClick();
            sai();
        });
        s.showModal();
        QVERIFY(ficou);
        QVERIFY(!s.isVisible());
    }

    // another user edits the row: "Alterar" says so and, given up, leaves the screen browsing;
    // once the other user is done the edit goes through
    void alteracaoBloqueada_data() { pcptest::engineRows(); }
    void alteracaoBloqueada()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        db->ensureTables({data::ALIQBASE_IMPORTACAO(), data::PAISES(), LogSysTiposDef()});
        db->exec(u"INSERT INTO PAISES (CODIGO, NOME) VALUES ('0132', 'ARGENTINA')"_s);
        db->exec(u"INSERT INTO ALIQBASE_IMPORTACAO (Filial, Cod_Reduz, CodPais, Operacao, PercImpImportacao) VALUES (1, 10, '0132', 'I', 2)"_s);
        // A second connection to the same database plays the other user.
        auto outro = db.another();
        outro->declare(data::ALIQBASE_IMPORTACAO());
        db::Table dele(*outro, u"ALIQBASE_IMPORTACAO"_s);
        dele.Open();
        // The table has one row, so the cursor is already on it; the edit stays open until
        // dele.Cancel() below.
        dele.Edit();
        SetLogSysPausas(0, 0);
        gui::ScopedScript r;
        TFoCadImpostoImportacaoPorOrigem s(*db, {1, 10, u"BOTA"_s, u"REF-1"_s});
        (*r).answer(gui::MsgButton::Cancel);
        s.BtnAlterarClick();
        QCOMPARE(r->texts(), QStringList{u"Existe outro usuário alterando este registro"_s});
        // Giving up must leave no half-open edit: the dataset is browsing and "Incluir" is offered
        // again.
        QCOMPARE(s.aliquotas().State(), db::DsState::Browse);
        QVERIFY(!s.BtnIncluir->isHidden());
        dele.Cancel();
        // The same click on the same screen now succeeds, with no answer queued, so it must not
        // meet the message again.
        s.BtnAlterarClick();
        QCOMPARE(s.operacao(), QChar(u'A'));
        s.edPercImpImportacao->setText(u"7"_s);
        s.BtnGravarClick();
        QCOMPARE(db->scalar(u"SELECT PercImpImportacao FROM ALIQBASE_IMPORTACAO WHERE Cod_Reduz = 10"_s).toDouble(), 7.0);
    }
};

QTEST_MAIN(TstImpostoImportacao)
#include "tst_impostoimportacao.moc"
