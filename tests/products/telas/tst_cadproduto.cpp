// "Cadastro de Produtos" driven by object names offscreen, on both engines: the tabs and buttons
// of each state, include -> save -> edit -> cancel, a cancelled or closed include, a fiscal
// region included and cancelled, and the pictures of the tabs.
#include "BaseCadProduto.h"
#include "core/Instalacoes.h"
#include "platform/db/Table.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Snapshot.h"
#include "products/telas/AbaPrecos.h"
#include "products/telas/CadProduto.h"
#include "products/telas/CadImpostoImportacaoPorOrigem.h"
#include "products/telas/CadMarkup.h"
#include "products/telas/ConsRegiaoFiscal.h"
#include "products/telas/ListaPreco11.h"
#include "core/Permissoes.h"
#include "core/SelecaoRegistros.h"
#include <QApplication>
#include "support/DigitaData.h"
#include "support/CaixaDeFechar.h"
#include "support/Notas.h"
#include "support/TestDb.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace pcp;
using namespace pcp::products;
using namespace pcp::gui;
using namespace Qt::Literals::StringLiterals;

namespace {

// Whether the progress window of the balance was shown.
class EspiaJanela : public QObject {
public:
    // Never reset, so one spy serves one action; saldoComAndamento makes a new one for each data
    // row.
    bool mostrada = false;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The window is known by its object name alone. Returning false below hands the event on,
        // so the window behaves as it does without the spy.
        if (e->type() == QEvent::Show && o->objectName() == u"TfoAndamentoSaldo"_s) mostrada = true;
        return false;
    }
};

} // namespace

// Each test fills its tables first and then calls abre(), because the screen reads its list on
// opening. Answers to questions are queued in r_ before the click that asks them, and modal
// dialogs are driven by a single-shot timer started before the click, since the click does not
// return until the dialog closes.
class TstCadProduto : public QObject {
    Q_OBJECT
private:
    // Owns the database of the current test. db_ points into it and the open screens work on it,
    // so it must outlive both.
    std::unique_ptr<pcptest::TestDb> test_;
    db::Database* db_ = nullptr;
    // Shared with Messages. It hands out the queued answers and keeps in `shown` what was asked or
    // told, input boxes included, in the order it appeared.
    std::shared_ptr<ScriptedResponder> r_;

    // The events are processed once so that work the screen queued while opening, such as the
    // access row that abreNaLista counts right afterwards, is done before the test looks. The
    // screen belongs to Screens: once it has been closed and the events have run, the pointer must
    // not be used.
    TFoCadProduto* abre()
    {
        auto* s = Screens::open<TFoCadProduto>(*db_);
        QCoreApplication::processEvents();
        return s;
    }
    int conta(const QString& sql) { return db_->scalar(sql).toInt(); }
    void digita(TFoCadProduto* s, const QString& nome, const QString& texto) { pcptest::digitaEm(s, nome, texto); }
    // Lists the enabled buttons without their "Botao" prefix, so "BotaoIncluir" gives "Incluir".
    // The order is that of the array below, and expected lists must follow it. Visibility plays no
    // part: a hidden button that is enabled is listed.
    QStringList ligados(TFoCadProduto* s)
    {
        QStringList l;
        for (const char* n : {"BotaoIncluir", "BotaoAlterar", "BotaoExcluir", "BotaoGravar", "BotaoCancelar", "BotaoConsultar", "BotaoFechar"})
            if (s->botao(QString::fromLatin1(n))->isEnabled()) l << QString::fromLatin1(n).mid(5);
        return l;
    }
    // a product that passes the save's checks, saved through the screen
    void inclui(TFoCadProduto* s, int codigo, const QString& nome)
    {
        // The include asks for the code in an input box at once, so the answer has to be waiting
        // before the click.
        r_->answerInput(QString::number(codigo));
        s->BotaoIncluirClick();
        // Mode 'I' shows that the code was accepted; typing before that would reach a record that
        // is not being entered.
        QCOMPARE(s->modo(), QChar(u'I'));
        digita(s, u"edNOME1"_s, nome);
        digita(s, u"edUNID_PAD"_s, u"PC"_s);
        // '04' is the product type that baseCadProduto stores; a code missing from that table is
        // answered with a message, as codigoDigitado shows.
        digita(s, u"edTipoItemSped"_s, u"04"_s);
        // Written straight into the record instead of through a control. It has to come after the
        // include has opened the record and before "Gravar" stores it.
        s->produtos()[u"SUBST_TRIB"_s] = u"N"_s;
        s->BotaoGravarClick();
    }

private slots:
    // These rows are global data: QtTest runs all the test functions once for each engine row, and
    // init() builds the database for the row in turn.
    void initTestCase_data() { pcptest::engineRows(); }
    void init()
    {
        // QtTest calls init() before each data row as well as before each test, so a row starts on
        // a new database and cannot see what the row before it stored.
        test_ = std::make_unique<pcptest::TestDb>(pcptest::globalEngine());
        db_ = &test_->db();
        pcptest::baseCadProduto(*db_);
        // Gives list 2 a name in all the tests; abreNaLista compares it with a list whose name is
        // empty and with one that has no row.
        db_->exec(u"INSERT INTO NOMLISTA (Filial, Lista, Descricao) VALUES (1, '2', 'ATACADO')"_s);
        r_ = std::make_shared<ScriptedResponder>();
        Messages::install(r_);
        // The choice of a region is a replaceable function shared by the whole program. It is put
        // back here and in cleanup() so that the one inclusaoDescartada installs does not answer
        // for another test.
        TfoConsRegiaoFiscal::escolha() = {};
    }
    void cleanup()
    {
        // The order matters: the screens work on *db_ and may still write or ask something while
        // they close, so they go before the responder and before the database, which is freed
        // last.
        Screens::destroyAll();
        Messages::install(nullptr);
        TfoConsRegiaoFiscal::escolha() = {};
        db_ = nullptr;
        test_.reset();
    }

    // Three products are stored and one is listed: code 2 is inactive and code 3 belongs to branch
    // 2, which leaves code 1.
    void abreNaLista()
    {
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 1, 'ATIVO', '1'), (1, 2, 'INATIVO', '0'), "
                  "(2, 3, 'OUTRA FILIAL', '1')"_s);
        // The three cases of a price list's label: list 2 has a name, list 3 has a row with an
        // empty name and shows nothing, and list 4 has no row and falls back to "Lista 4".
        db_->exec(u"INSERT INTO NOMLISTA (Filial, Lista, Descricao) VALUES (1, '3', '')"_s);
        db_->exec(u"UPDATE ESTPROMA SET Nivel3 = '003' WHERE Cod_Reduz = 1"_s);
        // Both branches have a level '003', so a look-up that ignored the branch could show "DE
        // OUTRA FILIAL" for the product.
        db_->exec(u"INSERT INTO ESTNIV3 (Filial, Nivel3, Descric3) VALUES (1, '003', 'CHINELOS'), (2, '003', 'DE OUTRA FILIAL')"_s);
        auto* s = abre();
        // "Nivel 3" between "Descrição 2" and "Preço Entrada": the level-3 name of the branch
        QAbstractItemModel* m = s->lista()->model();
        QStringList titulos;
        for (int c = 0; c < m->columnCount(); ++c) titulos << m->headerData(c, Qt::Horizontal).toString();
        const int nivel3 = int(titulos.indexOf(u"Nivel 3"_s));
        // indexOf gives -1 for a missing title and 0 for the first column; both are refused here,
        // since the next check reads the title to the left of this one.
        QVERIFY(nivel3 > 0);
        QCOMPARE(titulos[nivel3 - 1], u"Descrição 2"_s);
        QCOMPARE(titulos[nivel3 + 1], u"Preço Entrada"_s);
        QCOMPARE(m->data(m->index(0, nivel3)).toString(), u"CHINELOS"_s);
        QCOMPARE(s->paginas()->visiblePages(), QStringList{u"Lista"_s});
        QCOMPARE(s->produtos().RecordCount(), 1);
        // "Excluir" is in this list because ligados() asks for enabled buttons only; the same
        // button is checked further down to be invisible.
        QCOMPARE(ligados(s), (QStringList{u"Incluir"_s, u"Alterar"_s, u"Excluir"_s, u"Consultar"_s, u"Fechar"_s}));
        QCOMPARE(s->findChild<QLabel*>(u"lbLista2"_s)->text(), u"ATACADO"_s);
        QCOMPARE(s->findChild<QLabel*>(u"lbLista3"_s)->text(), QString());   // its row names it, empty as it is
        QCOMPARE(s->findChild<QLabel*>(u"lbLista4"_s)->text(), u"Lista 4"_s);
        QVERIFY(!s->botao(u"BotaoExcluir"_s)->isVisible());   // PermiteExcluirProdutos is off
        QVERIFY(conta(u"SELECT COUNT(*) FROM "_s + LogSysTabela(QDate::currentDate()) + u" WHERE Log = 'Acesso Cad Produto '"_s) == 1);
    }

    // the access row waits for its pause with the screen already up, and is not lost when the
    // screen closes first
    void acessoDepoisDaPausa()
    {
        const QString sql = u"SELECT COUNT(*) FROM "_s + LogSysTabela(QDate::currentDate()) + u" WHERE Log = 'Acesso Cad Produto '"_s;
        // The destructor puts the pauses back to zero on every way out, including the early return
        // of a failed check, so that the tests after this one do not inherit a pause of a minute.
        struct Pausas {
            ~Pausas() { SetLogSysPausas(0, 0); }
        } volta;
        // A minute is far longer than the test runs, so the access row cannot come from the timer
        // here. When it turns up after close(), it was the closing that wrote it.
        SetLogSysPausas(60000, 100);
        auto* s = abre();
        QVERIFY(s->isVisible());
        // The day's log table may not exist before its first row, and counting in a missing table
        // would be an error, so its existence is asked first.
        QVERIFY(!db_->tableExists(LogSysTabela(QDate::currentDate())) || conta(sql) == 0);
        QPointer<TFoCadProduto> fechada = s;
        s->close();
        // The closed screen is deleted later, from the event loop. QTRY_VERIFY keeps the loop
        // running until the QPointer turns null, and only then is the row counted.
        QTRY_VERIFY(!fechada);
        QCOMPARE(r_->texts(), QStringList{});
        QCOMPARE(conta(sql), 1);

        // Now the pause is short enough to run out while the screen is open. The count goes from 1
        // to 2 by the timer, and closing must leave it at 2: the row is written once per opening,
        // not again on the way out.
        SetLogSysPausas(30, 100);
        s = abre();
        QTRY_COMPARE(conta(sql), 2);
        fechada = s;
        s->close();
        QTRY_VERIFY(!fechada);
        QCOMPARE(conta(sql), 2);
    }

    // include -> save -> edit -> cancel leaves the product as saved
    void incluiGravaAlteraCancela()
    {
        auto* s = abre();
        inclui(s, 7, u"SAPATO"_s);
        QCOMPARE(s->paginas()->visiblePages(), QStringList{u"Lista"_s});
        QCOMPARE(db_->scalar(u"SELECT NOME1 FROM ESTPROMA WHERE Cod_Reduz = 7"_s).toString(), u"SAPATO"_s);
        // The save fills Nivel6 with the code padded to six digits: 7 becomes "000007".
        QCOMPARE(db_->scalar(u"SELECT Nivel6 FROM ESTPROMA WHERE Cod_Reduz = 7"_s).toString(), u"000007"_s);
        s->BotaoAlterarClick();
        QCOMPARE(s->modo(), QChar(u'A'));
        QCOMPARE(ligados(s), (QStringList{u"Gravar"_s, u"Cancelar"_s}));
        QVERIFY(s->paginas()->visiblePages().contains(u"ListaPreco"_s));
        // digita commits the text to the record, so there is a pending change for "Cancelar" to
        // drop; the stored name must still be "SAPATO".
        digita(s, u"edNOME1"_s, u"OUTRO NOME"_s);
        s->BotaoCancelarClick();
        QCOMPARE(db_->scalar(u"SELECT NOME1 FROM ESTPROMA WHERE Cod_Reduz = 7"_s).toString(), u"SAPATO"_s);
        QCOMPARE(s->paginas()->visiblePages(), QStringList{u"Lista"_s});
        // the next include takes the name of the product saved last
        r_->answerInput(u"8"_s);
        s->BotaoIncluirClick();
        QCOMPARE(s->produtos()[u"NOME1"_s].AsString(), u"SAPATO"_s);
        s->BotaoCancelarClick();
        // The include had already reserved code 8 with a row in ESTPROMA; cancelling has to take
        // that row away again.
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ESTPROMA WHERE Cod_Reduz = 8"_s), 0);
    }

    void recusaMostraMensagem()
    {
        auto* s = abre();
        r_->answerInput(u"3"_s);
        s->BotaoIncluirClick();
        s->BotaoGravarClick();   // no unit
        QVERIFY(!r_->shown.isEmpty());
        // The box that asked for the code is in `shown` too, so the refusal is looked for at the
        // end of the list.
        QCOMPARE(r_->shown.last().text, u"Campo unidade padrão do produto deve ser preenchido!"_s);
        // A refused save leaves the include open with "Gravar" enabled, so the user can fill in
        // the unit and try again without losing the record.
        QCOMPARE(s->modo(), QChar(u'I'));
        QVERIFY(s->botao(u"BotaoGravar"_s)->isEnabled());
        s->BotaoCancelarClick();
    }

    // a code below 1 reserves nothing: it could never be edited, consulted or deleted
    void codigoAbaixoDeUm()
    {
        auto* s = abre();
        r_->answerInput(u"0"_s);
        // Only the record of what was shown is emptied; the queued answer "0" has to stay for the
        // click below.
        r_->shown.clear();
        s->BotaoIncluirClick();
        QCOMPARE(r_->texts(), (QStringList{u"Codigo"_s, u"Código do produto deve ser maior que zero!"_s}));
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ESTPROMA"_s), 0);
        QCOMPARE(s->paginas()->visiblePages(), QStringList{u"Lista"_s});
    }

    // a cancelled include, or a window closed during it by any road, leaves no row of the code;
    // the close box asks first, and "Não" goes back to the include as it was
    void inclusaoDescartada_data()
    {
        // All five ways out must end with the same database, so the checks at the end of the test
        // are shared. The text of `saida` picks the branch, and the "caixa" rows also carry the
        // answer in their last word.
        QTest::addColumn<QString>("saida");
        QTest::newRow("cancelar") << u"cancelar"_s;
        QTest::newRow("fechar a janela") << u"close()"_s;
        QTest::newRow("caixa de fechar, Sim") << u"caixa Sim"_s;
        QTest::newRow("caixa de fechar, Não") << u"caixa Não"_s;
        // what "Encerrar" and the branch choice's end do once their one question is answered
        QTest::newRow("fim do programa") << u"fim"_s;
    }
    void inclusaoDescartada()
    {
        QFETCH(QString, saida);
        // With code 4 in use the next one is 5. The last check asks for the next code again and
        // must get 5, which shows that the discarded include gave its code back.
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        auto* s = abre();
        r_->answerInput(u"5"_s);
        s->BotaoIncluirClick();
        // The row exists before anything is saved: the include stores it at once to reserve the
        // code. This is why leaving the screen has something to clean up.
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ESTPROMA WHERE Cod_Reduz = 5"_s), 1);
        // A size is added to the unsaved product. TAMANHO gets the product's row and TAMANHOS the
        // general entry for '37'; after the discard the first must be gone and the second kept.
        r_->answerInput(u"37"_s);
        s->TamanhoBotaoIncluirClick();
        s->TamanhoBotaoOKClick();
        // Stands in for the region dialog: it returns region "1" at once, so no modal window opens
        // during the test.
        TfoConsRegiaoFiscal::escolha() = [](db::Database&, QWidget*) { return u"1"_s; };
        s->AliqBaseBotaoIncluirClick();
        s->AliqBaseBotaoCancelarClick();
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ALIQBASE"_s), 0);   // a region included and cancelled goes
        s->AliqBaseBotaoIncluirClick();
        r_->answer(MsgButton::Yes);
        s->AliqBaseBotaoOKClick();
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ALIQBASE"_s), 1);
        QCOMPARE(conta(u"SELECT COUNT(*) FROM TAMANHO"_s), 1);
        QCOMPARE(conta(u"SELECT COUNT(*) FROM TAMANHOS WHERE Tamanho = '37'"_s), 1);
        digita(s, u"edNOME1"_s, u"PRODUTO NOVO"_s);
        // Clears what the include asked so far, so the comparisons below hold only what the way
        // out itself asks or says.
        r_->clear();
        if (saida.startsWith(u"caixa")) {
            // "caixa Sim" and "caixa Não" differ just in this answer; the question must be the
            // same for both and be asked once.
            r_->answer(saida.endsWith(u"Sim") ? MsgButton::Yes : MsgButton::No);
            pcptest::caixaDeFechar(s);
            QCOMPARE(r_->texts(), QStringList{u"O registro em edição ainda não foi gravado. Deseja cancelar a edição?"_s});
        }
        if (saida == u"caixa Não") {
            QVERIFY(s->isVisible());
            QCOMPARE(s->modo(), QChar(u'I'));
            QCOMPARE(s->findChild<QLineEdit*>(u"edNOME1"_s)->text(), u"PRODUTO NOVO"_s);
            QCOMPARE(conta(u"SELECT COUNT(*) FROM ESTPROMA WHERE Cod_Reduz = 5"_s), 1);
            // After "Não" the include is still open with its row, so it is cancelled here to bring
            // this case to the state that the shared checks expect.
            s->BotaoCancelarClick();
        } else if (saida == u"close()") {
            s->close();
        } else if (saida == u"fim") {
            // With an empty list of exceptions the product screen is closed as well. It must ask
            // nothing here, even though a record is being entered.
            Screens::closeWindowsExcept({});
            QCOMPARE(r_->texts(), QStringList{});
        } else if (saida == u"cancelar") {
            s->BotaoCancelarClick();
        }
        // Lets what the closing left in the event queue run before the rows are counted.
        QCoreApplication::processEvents();
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ESTPROMA WHERE Cod_Reduz = 5"_s), 0);
        QCOMPARE(conta(u"SELECT COUNT(*) FROM TAMANHO"_s), 0);
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ALIQBASE"_s), 0);
        QCOMPARE(conta(u"SELECT COUNT(*) FROM TAMANHOS"_s), 1);   // the catalogue keeps the size
        QCOMPARE(ProximoCodigoProduto(*db_, 1, 1), 5);
    }

    // the tabs of an edit by installation
    void abasNaEdicao_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<int>("loja");
        QTest::addColumn<QString>("nivel");
        QTest::addColumn<QStringList>("abas");
        // The comparison is with visiblePages(), so the order of the tabs counts, not just their
        // presence: on 132 "Precos" has to come between "Tamanho" and "Observacoes".
        const QStringList todas{u"Principal"_s, u"Secundario"_s, u"Estatisticos"_s, u"ListaPreco"_s, u"RegiaoFiscal"_s,
                                u"Tamanho"_s, u"Observacoes"_s};
        QTest::newRow("qualquer") << 1 << 0 << u"USU"_s << todas;
        QTest::newRow("precos 132") << int(instalacao::Instalacao132) << 0 << u"USU"_s
                                    << QStringList{u"Principal"_s, u"Secundario"_s, u"Estatisticos"_s, u"ListaPreco"_s,
                                                   u"RegiaoFiscal"_s, u"Tamanho"_s, u"Precos"_s, u"Observacoes"_s};
        QTest::newRow("177 sem lista") << int(instalacao::Instalacao177) << 0 << u"USU"_s
                                       << QStringList{u"Principal"_s, u"Secundario"_s, u"Estatisticos"_s, u"RegiaoFiscal"_s,
                                                      u"Tamanho"_s, u"Observacoes"_s};
        QTest::newRow("97 loja 4") << int(instalacao::Instalacao97) << 4 << u"USU"_s << QStringList{u"Principal"_s};
        // The two rows of 170 differ in the user's level alone: "USU" loses "Estatisticos" and
        // "ListaPreco", while "SUP" sees the same tabs as an ordinary installation.
        QTest::newRow("170 usu") << int(instalacao::Instalacao170) << 0 << u"USU"_s
                                 << QStringList{u"Principal"_s, u"Secundario"_s, u"RegiaoFiscal"_s, u"Tamanho"_s, u"Observacoes"_s};
        QTest::newRow("170 sup") << int(instalacao::Instalacao170) << 0 << u"SUP"_s << todas;
    }
    void abasNaEdicao()
    {
        QFETCH(int, instalacao);
        QFETCH(int, loja);
        QFETCH(QString, nivel);
        QFETCH(QStringList, abas);
        // Installation, shop and level are set after init() has reset them and before the screen
        // opens, so the screen is built and opened under these values.
        Run().nFatModNf = instalacao;
        Run().nLoja = loja;
        Run().cNivelUsuario = nivel;
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        auto* s = abre();
        s->BotaoAlterarClick();
        QCOMPARE(s->paginas()->visiblePages(), abas);
        QCOMPARE(s->paginas()->activePage(), u"Principal"_s);
        s->BotaoCancelarClick();
    }

    // a launcher user without "AcessoAltPrecoCadProd" does not see "Lista de Preço"; installation 7
    // shows it to him while viewing only
    void listaDePrecoSemPermissao_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<bool>("consulta");
        QTest::addColumn<bool>("visivel");
        // Of the four combinations one shows the tab: installation 7 while viewing. The other
        // three check that neither the installation nor the view mode is enough alone.
        QTest::newRow("7 consulta") << int(instalacao::Instalacao7) << true << true;
        QTest::newRow("7 edicao") << int(instalacao::Instalacao7) << false << false;
        QTest::newRow("comum consulta") << 1 << true << false;
        QTest::newRow("comum edicao") << 1 << false << false;
    }
    void listaDePrecoSemPermissao()
    {
        QFETCH(int, instalacao);
        QFETCH(bool, consulta);
        QFETCH(bool, visivel);
        // Must stay alive until the end of the test: the screen looks for the login database in
        // this directory, which is deleted together with the object.
        QTemporaryDir login;
        {
            // The inner block ends this connection before the screen looks up permissions, so the
            // file is complete and not held open by the test.
            auto l = db::Database::openSqlite(loginDatabaseFile(login.path()));
            l->ensureTables({GruposPorUsuarioDef(), PermissoesPorGrupoDef(), GruposUsuariosDef(), PermissoesDef()});
            l->exec(u"INSERT INTO GruposPorUsuario (CodFilGrupo, CodGrupo, CodUsuario) VALUES (1, 10, 'ANA')"_s);
            l->exec(u"INSERT INTO GruposUsuarios (CodigoGrupo, DescGrupo, Ativo) VALUES (10, 'G', 'S')"_s);
            // "EditarProduto" is granted so that "Alterar" opens the product at all. The
            // permission for prices is left out on purpose, since its absence is what hides the
            // tab.
            l->exec(u"INSERT INTO PermissoesPorGrupo (CodGrupoUsuario, Permissao, NomePermissao, DescPermissao) "
                    "VALUES (10, 'S', 'EditarProduto', 'x')"_s);
        }
        Run().nFatModNf = instalacao;
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        auto* s = abre();
        // The login settings come after the opening, so the list opens without a permission check
        // and the first look-up happens in the click on "Consultar" or "Alterar".
        Run().cDirLogin = login.path() + u"/"_s;
        Run().cNivelUsuario = u"USU"_s;
        Run().lOsExec = true;
        Run().lUsuarioLogado = true;
        if (consulta) s->BotaoConsultarClick();
        else s->BotaoAlterarClick();
        QCOMPARE(s->modo(), consulta ? QChar(u'C') : QChar(u'A'));
        QCOMPARE(s->paginas()->pageVisible(u"ListaPreco"_s), visivel);
        s->BotaoCancelarClick();
    }

    void consulta()
    {
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO, REFERENCIA) VALUES (1, 4, 'A', '1', 'R4')"_s);
        // the month's row of deposit 1 is brought up from the month before; deposit 2 does not count
        const QString mes = AnoMes(QDate::currentDate()), anterior = AnoMes(QDate::currentDate().addMonths(-1));
        // Deposit 1 without size takes the 2.5 of the month before in place of its stored 7, size
        // 38 adds its 1, and the 9 of deposit 2 is left out: 2.5 + 1 = 3.5, shown as "3,500000".
        db_->exec(u"INSERT INTO SLDPR (Filial, Ano_Mes, Cod_Reduz, Tamanho, Cod_Deposi, Fisico) VALUES "
                  "(1, ?, 4, '', 1, 2.5), (1, ?, 4, '', 1, 7), (1, ?, 4, '38', 1, 1), (1, ?, 4, '', 2, 9)"_s,
                  {anterior, mes, mes, mes});
        auto* s = abre();
        s->BotaoConsultarClick();
        QCOMPARE(s->modo(), QChar(u'C'));
        QCOMPARE(ligados(s), QStringList{u"Cancelar"_s});
        QCOMPARE(s->referencia()->text(), u"R4"_s);
        QCOMPARE(s->findChild<QLineEdit*>(u"edFisicoPrincipal"_s)->text().trimmed(), u"3,500000"_s);
        // While a product is only viewed no size can be added; the check after "Cancelar" makes
        // sure the button does not stay off.
        QVERIFY(!s->botao(u"TamanhoBotaoIncluir"_s)->isEnabled());
        s->BotaoCancelarClick();
        QCOMPARE(s->paginas()->visiblePages(), QStringList{u"Lista"_s});
        QVERIFY(s->botao(u"TamanhoBotaoIncluir"_s)->isEnabled());
    }

    void painelInformacoes()
    {
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO, ULTIMOCUST, QTD_MIN) VALUES (1, 4, 'A', '1', 3.5, 2)"_s);
        // The balance is stored under size '37' alone; the panel's first figure, 6,00, shows that
        // it adds up the sizes and not just the row without one.
        db_->exec(u"INSERT INTO SLDPR (Filial, Ano_Mes, Cod_Reduz, Tamanho, Cod_Deposi, Fisico) VALUES (1, ?, 4, '37', 1, 6)"_s,
                  {AnoMes(QDate::currentDate())});
        auto* s = abre();
        s->AtualizaInfoAddItem();
        // Three of the six figures come from the rows above: 6 is the balance, 2 is QTD_MIN and
        // 3.5 is ULTIMOCUST. The others have no data and show as zero.
        QCOMPARE(s->informacoes(), (QStringList{u"6,00"_s, u"0,00"_s, u"2,00"_s, u"0,00"_s, u"0,00"_s, u"3,50"_s}));
        // The panel does not only read: refreshing it also stores the balance in the product's
        // QTD_FIS.
        QCOMPARE(db_->scalar(u"SELECT QTD_FIS FROM ESTPROMA WHERE Cod_Reduz = 4"_s).toDouble(), 6.0);
    }

    // the register's doors to the import tax by origin (modal, on the current product) and to
    // the price list model 11 (one instance, shown without blocking)
    void satelitesImpostoEListaPreco()
    {
        // The import tax dialog needs the countries, and baseCadProduto does not create that
        // table.
        db_->ensureTables({data::PAISES()});
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, SITUACAO) VALUES (1, 7, 'BOTA', 'R-7', '1')"_s);
        auto* s = abre();
        s->produtos().First();
        s->BotaoConsultarClick();
        QString visto;
        // Started before the click because the click blocks inside the modal dialog. The timer
        // fires in the dialog's own event loop, reads the labels and closes it; without the close
        // the click would never return.
        QTimer::singleShot(0, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<TFoCadImpostoImportacaoPorOrigem*>(w); f && f->isVisible()) {
                    for (const char* n : {"lbCodigo", "lbNome", "lbReferencia"})
                        visto += f->findChild<QLabel*>(QString::fromLatin1(n))->text() + u' ';
                    f->BtnSair->click();
                }
        });
        s->botao(u"BtnImpImportacao"_s)->click();
        // Each label is followed by a space, hence the one at the end. If the dialog had not
        // appeared, the text would be empty.
        QCOMPARE(visto, u"7 BOTA R-7 "_s);
        s->BotaoCancelarClick();
        s->AbreListaPreco11();
        QVERIFY(Screens::find<TfoListaPreco11>());
        // AbreListaPreco11() has returned while its window is still visible, which shows that it
        // does not block as the tax dialog does.
        QVERIFY(Screens::find<TfoListaPreco11>()->isVisible());
    }

    // a code typed in its box: the look-up beside it shows the description, or the code's
    // message comes at once and the code stays for the user to mend
    void codigoDigitado_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mostra");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("CT") << u"edCodCT"_s << u"DblCT"_s << u"5"_s << u"DUBLAGEM"_s << QString();
        QTest::newRow("CT desconhecido") << u"edCodCT"_s << u"DblCT"_s << u"9"_s << QString() << u"CT não cadastrado!"_s;
        QTest::newRow("nivel 1") << u"edNivel1"_s << u"DBLookupComboBox1"_s << u"01"_s << u"CALCADOS"_s << QString();
        // Level '02' exists, but in branch 2, so for a product of branch 1 it counts as not
        // registered.
        QTest::newRow("nivel de outra filial") << u"edNivel1"_s << u"DBLookupComboBox1"_s << u"02"_s << QString()
                                               << u"Nivel 1 não cadastrado!"_s;
        QTest::newRow("origem") << u"edSIT_TRIBUT"_s << u"DblOrigem"_s << u"0"_s << u"Nacional"_s << QString();
        QTest::newRow("tipo desconhecido") << u"edTipoItemSped"_s << u"DblTipoProduto"_s << u"77"_s << QString()
                                           << u"Tipo do produto não cadastrado!"_s;
        QTest::newRow("fornecedor") << u"edCod_For2"_s << u"DBLookupComboBox7"_s << u"10"_s << u"COUROS SUL"_s << QString();
        QTest::newRow("servico") << u"edCListServ"_s << u"DblCListServ"_s << u"9999"_s << QString()
                                 << u"Código da lista de serviços não cadastrado!"_s;
    }
    void codigoDigitado()
    {
        QFETCH(QString, caixa);
        QFETCH(QString, lista);
        QFETCH(QString, codigo);
        QFETCH(QString, mostra);
        QFETCH(QString, mensagem);
        db_->exec(u"INSERT INTO CTDubla (Codigo, Nome) VALUES (5, 'DUBLAGEM')"_s);
        db_->exec(u"INSERT INTO ESTNIV1 (Filial, Nivel1, Descric1) VALUES (1, '01', 'CALCADOS'), (2, '02', 'OUTRA')"_s);
        db_->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, Nome) VALUES (1, 10, 'COUROS SUL')"_s);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        auto* s = abre();
        s->BotaoAlterarClick();
        QCOMPARE(s->modo(), QChar(u'A'));
        r_->shown.clear();
        // Replaces the text and commits it to the record, but the key presses alone do not end the
        // editing of the field.
        digita(s, caixa, codigo);
        auto* e = s->findChild<DBEdit*>(caixa);
        // Sends by hand the signal that Enter or leaving the field gives, which is when the
        // look-up message is due.
        Q_EMIT e->editingFinished();
        QCOMPARE(r_->shown.isEmpty() ? QString() : r_->shown.last().text, mensagem);
        QCOMPARE(s->findChild<DBLookupCombo*>(lista)->currentText(), mostra);
        // The code stays in the box in the refused cases too; clearing it would leave the user
        // nothing to correct.
        QCOMPARE(e->text(), codigo);
        s->BotaoCancelarClick();
    }

    // a class made by another user since the screen opened is in its level's list once it drops
    // down; the suppliers' list opens wider than its box
    void listasAoAbrir()
    {
        db_->exec(u"INSERT INTO ESTNIV1 (Filial, Nivel1, Descric1) VALUES (1, '01', 'CALCADOS')"_s);
        db_->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, Nome) VALUES (1, 10, 'COUROS SUL DO BRASIL INDUSTRIA LTDA')"_s);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        auto* s = abre();
        s->BotaoAlterarClick();
        db_->exec(u"INSERT INTO ESTNIV1 (Filial, Nivel1, Descric1) VALUES (1, '02', 'BOLSAS')"_s);
        auto* nivel = s->findChild<DBLookupCombo*>(u"DBLookupComboBox1"_s);
        // The level was added after the screen read its lists, so the box still has one entry.
        // showPopup() reads the table again and the count becomes 2.
        QCOMPARE(nivel->count(), 1);
        s->paginas()->setActivePage(u"Principal"_s);
        s->show();
        nivel->showPopup();
        QCOMPARE(nivel->count(), 2);
        QVERIFY(nivel->findText(u"BOLSAS"_s) >= 0);
        nivel->hidePopup();

        s->paginas()->setActivePage(u"Secundario"_s);
        auto* forn = s->findChild<DBLookupCombo*>(u"DBLookupComboBox6"_s);
        // The drop-down has to reach 360 while the box keeps its 232, both before and after;
        // widening the box itself would disturb the tab's layout.
        QCOMPARE(forn->width(), 232);
        forn->showPopup();
        QVERIFY2(forn->view()->width() >= 360, qPrintable(QString::number(forn->view()->width())));
        forn->hidePopup();
        QCOMPARE(forn->width(), 232);
        s->BotaoCancelarClick();
    }

    // the code buttons: the chosen row into the field; the PIS/COFINS button needs its CST first
    void botoesDeCodigo_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("cst");
        // The number of rows the selection dialog offers; -1 means that no dialog may open.
        QTest::addColumn<int>("oferecidos");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("consulta");
        QTest::newRow("NCM") << u"CLAS_FISC"_s << QString() << 1 << QVariant(u"64039990"_s) << QString() << false;
        QTest::newRow("IPI imune") << u"EnquadIpiImune"_s << QString() << 1 << QVariant(u"001"_s) << QString() << false;
        // Two of the four codes are of type ISENTO. The expected value is 302 and not 301 because
        // the test takes the first row, and AERONAVES comes before AMOSTRAS in the list.
        QTest::newRow("IPI isento") << u"CodEnquadIPI"_s << QString() << 2 << QVariant(u"302"_s) << QString() << false;
        QTest::newRow("CEST") << u"CEST"_s << QString() << 1 << QVariant(u"2800100"_s) << QString() << false;
        QTest::newRow("conta contabil") << u"CodigoContabil"_s << QString() << 1 << QVariant(120) << QString() << false;
        // CST 06 has two codes, 102 and 103, and the one of CST 07 must not be offered. The CST is
        // typed before the button is clicked, since the list depends on it.
        QTest::newRow("pis cofins") << u"CodAliqZeroPisCofins"_s << u"06"_s << 2 << QVariant(u"102"_s) << QString() << false;
        QTest::newRow("pis cofins sem CST") << u"CodAliqZeroPisCofins"_s << QString() << -1 << QVariant()
                                            << u"Primeiro informe o CST do Pis e Cofins"_s << false;
        // In view mode the button must do nothing: no dialog, no message and no change to the
        // field.
        QTest::newRow("produto consultado") << u"CLAS_FISC"_s << QString() << -1 << QVariant() << QString() << true;
    }
    void botoesDeCodigo()
    {
        QFETCH(QString, campo);
        QFETCH(QString, cst);
        QFETCH(int, oferecidos);
        QFETCH(QVariant, valor);
        QFETCH(QString, mensagem);
        QFETCH(bool, consulta);
        db_->exec(u"INSERT INTO CODENQUADIPI (Codigo, Tipo, DescricaoReduzida) VALUES ('001', 'IMUNE', 'LIVROS'), "
                  "('101', 'SUSP', 'DRAWBACK'), ('301', 'ISENTO', 'AMOSTRAS'), ('302', 'ISENTO', 'AERONAVES')"_s);
        db_->exec(u"INSERT INTO ESTPROMANCM (Ncm, Descricao) VALUES ('64039990', 'CALCADOS')"_s);
        db_->exec(u"INSERT INTO CEST (CEST, Descricao) VALUES ('2800100', 'CALCADOS')"_s);
        db_->exec(u"INSERT INTO CONTAS (Filial, Cod_Reduz, NOME) VALUES (1, 120, 'ESTOQUES')"_s);
        db_->exec(u"INSERT INTO EstpromaSitTribPisCofins (Cst, Codigo, Descricao) VALUES ('06', '102', 'ALIQ ZERO'), "
                  "('06', '103', 'OUTRA'), ('07', '201', 'ISENTA')"_s);
        // The columns filled here are those the save checks, so the "Gravar" at the end of the
        // test is not refused for reasons that have nothing to do with the code buttons.
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO, UNID_PAD, SUBST_TRIB, TipoItemSped, CONVERSAO, SIT_TRIBUT) "
                  "VALUES (1, 4, 'A', '1', 'PC', 'N', '04', 1, '0')"_s);
        auto* s = abre();
        if (consulta) s->BotaoConsultarClick();
        else s->BotaoAlterarClick();
        if (!cst.isEmpty()) digita(s, u"edCST_PisCofins"_s, cst);
        r_->shown.clear();
        int linhas = -1;
        // Runs inside the modal selection dialog, if one opens. It counts the rows, adds the first
        // and confirms, which closes the dialog; when none is visible, `linhas` keeps its -1.
        QTimer::singleShot(0, [&linhas] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* sel = qobject_cast<TFoSelecaoMultipla*>(w); sel && sel->isVisible()) {
                    linhas = sel->lista().RecordCount();
                    sel->lista().First();
                    sel->adiciona();
                    sel->confirma();
                }
        });
        // The buttons are named after the field they fill, "btPesq" plus the column, so one test
        // drives them all.
        s->botao(u"btPesq"_s + campo)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the closed dialog goes with its query
        QCOMPARE(linhas, oferecidos);
        QCOMPARE(r_->shown.isEmpty() ? QString() : r_->shown.last().text, mensagem);
        if (valor.isValid()) {
            // Compared as text because the columns are of different kinds: the account is the
            // number 120, while the others are codes such as "001" whose leading zeros matter.
            QCOMPARE(s->produtos()[campo].AsString(), valor.toString());
            s->BotaoGravarClick();
            QCOMPARE(db_->scalar(u"SELECT "_s + campo + u" FROM ESTPROMA WHERE Cod_Reduz = 4"_s).toString(), valor.toString());
        } else {
            s->BotaoCancelarClick();
        }
        // The description beside the PIS/COFINS code is not stored with the product, so the
        // product is opened again to see that it is found from the saved CST 06 and code 102.
        if (campo == u"CodAliqZeroPisCofins"_s && valor.isValid()) {
            s->BotaoConsultarClick();
            QCOMPARE(s->findChild<QLineEdit*>(u"edDescricaoPisCofins"_s)->text(), u"ALIQ ZERO"_s);
            s->BotaoCancelarClick();
        }
    }

    // the FCI rows of "Secundário": kept on the screen until "Gravar" stores them with the product;
    // "Cancelar" leaves the stored ones; one row per product
    void fciComOProduto()
    {
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO, UNID_PAD, SUBST_TRIB, TipoItemSped, CONVERSAO, SIT_TRIBUT) "
                  "VALUES (1, 4, 'A', '1', 'PC', 'N', '04', 1, '0')"_s);
        auto fcis = [&] { return conta(u"SELECT COUNT(*) FROM ESTPROMA_FCI WHERE Filial = 1 AND Cod_Reduz = 4"_s); };
        auto* s = abre();
        s->BotaoAlterarClick();
        s->FciBotaoIncluirClick();
        digita(s, u"edFciNumeroFCI"_s, u"B01F70AF-10BF-4B1F-848C-65FF57F616FE"_s);
        digita(s, u"edFciPercConteudoImportado"_s, u"45,5"_s);
        s->FciBotaoOKClick();
        // "OK" on the FCI line closes the line alone; nothing may be in the table before the
        // product itself is saved.
        QCOMPARE(fcis(), 0);
        s->BotaoCancelarClick();
        QCOMPARE(fcis(), 0);

        s->BotaoAlterarClick();
        s->FciBotaoIncluirClick();
        digita(s, u"edFciNumeroFCI"_s, u"B01F70AF"_s);
        digita(s, u"edFciPercConteudoImportado"_s, u"45,5"_s);
        // left open: "Gravar" keeps what was typed
        s->BotaoGravarClick();
        // The mode keeps its 'A' after a save that went through, so it does not tell whether the
        // product is still open; the visible tabs do.
        QCOMPARE(s->modo(), QChar(u'A'));
        QCOMPARE(s->paginas()->visiblePages(), QStringList{u"Lista"_s});
        QCOMPARE(fcis(), 1);
        QCOMPARE(db_->scalar(u"SELECT PercConteudoImportado FROM ESTPROMA_FCI WHERE Cod_Reduz = 4"_s).toDouble(), 45.5);

        s->BotaoAlterarClick();
        r_->shown.clear();
        s->FciBotaoIncluirClick();
        // The row saved above is still there, so a second include is refused with a message
        // instead of opening the line.
        QCOMPARE(r_->shown.size(), 1);
        QVERIFY(r_->shown.last().text.startsWith(u"Registro ja existe"_s));
        // The deletion asks first, and like the include it reaches the table with the "Gravar"
        // that follows.
        r_->answer(MsgButton::Yes);
        s->FciBotaoExcluirClick();
        s->BotaoGravarClick();
        QCOMPARE(fcis(), 0);

        // in consult the rows are shown, not changed
        db_->exec(u"INSERT INTO ESTPROMA_FCI (Filial, Cod_Reduz, NumeroFCI) VALUES (1, 4, 'C1')"_s);
        s->BotaoConsultarClick();
        QCOMPARE(s->findChild<DBGrid*>(u"gridFci"_s)->dataset()->RecordCount(), 1);
        QVERIFY(!s->botao(u"FciBotaoIncluir"_s)->isEnabled());
        QVERIFY(!s->botao(u"FciBotaoExcluir"_s)->isEnabled());
        s->BotaoCancelarClick();
    }

    // the " X " of the fiscal region being edited: the CSTs empty at once, the stamp after a Yes
    // The product's "Data" and the FCI's "Data FCI" typed as a user types a date, on an empty box
    // and over a date, stored by "Gravar" and read back; a text that is no date stays in edit.
    void datasDigitadas_data() { pcptest::linhasDeData({u"Data"_s, u"FCI"_s}, "caixa"); }
    void datasDigitadas()
    {
        QFETCH(QString, caixa);
        QFETCH(QDate, antes);
        QFETCH(QString, modo);
        QFETCH(QString, texto);
        QFETCH(QDate, gravada);
        QFETCH(bool, recusada);
        // Brings the date into the form the current engine stores, so the row inserted here is
        // read back as the screen would have written it.
        const QVariant a = db_->toStorage(db::FieldKind::Date, antes);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO, UNID_PAD, SUBST_TRIB, TipoItemSped, CONVERSAO, SIT_TRIBUT, "
                  "DataLote) VALUES (1, 4, 'A', '1', 'PC', 'N', '04', 1, '0', ?)"_s, {a});
        db_->exec(u"INSERT INTO ESTPROMA_FCI (Filial, Cod_Reduz, NumeroFCI, PercConteudoImportado, DataFCI) VALUES (1, 4, 'B01F70AF', 45.5, ?)"_s,
                  {a});
        auto* s = abre();
        s->BotaoAlterarClick();
        QCOMPARE(s->modo(), QChar(u'A'));
        const bool fci = caixa == u"FCI"_s;
        // The FCI date can be typed only with its line in edit, whereas the product's date is open
        // as soon as the product is.
        if (fci) s->FciBotaoAlterarClick();
        auto* d = s->findChild<DBDateEdit*>(fci ? u"edFciDataFCI"_s : u"edDataLote"_s);
        QVERIFY(d);
        QCOMPARE(d->date(), antes);
        pcptest::digitaComo(d, modo, texto);
        r_->shown.clear();
        if (fci) {
            s->FciBotaoOKClick();
            // isHidden() asks for the panel's own state. isVisible() would also depend on the tab
            // it lies on being the active one.
            QCOMPARE(!s->findChild<QWidget*>(u"pnFci"_s)->isHidden(), recusada);   // a refusal keeps the line open
        }
        if (recusada) {
            // The refusal comes at different moments: the FCI line refuses at its own "OK" above,
            // while the product's date is checked by "Gravar".
            if (!fci) s->BotaoGravarClick();
            QVERIFY(!r_->shown.isEmpty());
            QCOMPARE(r_->shown.first().text, pcptest::recusaDeData(fci ? u"Data FCI"_s : u"Data"_s, texto));
            QCOMPARE(s->modo(), QChar(u'A'));
            // The rejected text has to stay as typed, not be emptied or turned into some other
            // date, so the user can see and correct it.
            QCOMPARE(d->text(), texto);
        } else {
            s->BotaoGravarClick();
            QCOMPARE(r_->texts(), QStringList{});
        }
        const QDate lida = pcptest::dataLida(*db_, fci ? u"SELECT DataFCI FROM ESTPROMA_FCI WHERE Cod_Reduz = 4"_s
                                                      : u"SELECT DataLote FROM ESTPROMA WHERE Cod_Reduz = 4"_s);
        // This holds for the refused rows too: nothing was saved, so the table must still have the
        // value given in `gravada`.
        QCOMPARE(lida, gravada);
    }

    void limpaRegiao_data()
    {
        QTest::addColumn<QString>("campo");
        // Whether a question is expected. Only the stamp asks before it is emptied; both CST
        // fields are cleared at the click.
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<bool>("sim");
        QTest::addColumn<QString>("fica");
        QTest::newRow("CST Icms") << u"CstICMS"_s << false << true << QString();
        QTest::newRow("CST NFCe") << u"CstIcmsNFCe"_s << false << true << QString();
        QTest::newRow("carimbo sim") << u"COD_CARIMB"_s << true << true << QString();
        QTest::newRow("carimbo nao") << u"COD_CARIMB"_s << true << false << u"3"_s;
    }
    void limpaRegiao()
    {
        QFETCH(QString, campo);
        QFETCH(bool, pergunta);
        QFETCH(bool, sim);
        QFETCH(QString, fica);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        // All three fields start filled, so an empty one at the end is the work of the button. The
        // stamp's 3 is what must remain after a "No".
        db_->exec(u"INSERT INTO ALIQBASE (Filial, Cod_Reduz, REGIAOFISC, CstICMS, CstIcmsNFCe, COD_CARIMB) VALUES (1, 4, '1', '00', '40', 3)"_s);
        auto* s = abre();
        s->BotaoAlterarClick();
        s->AliqBaseBotaoAlterarClick();
        r_->shown.clear();
        // An answer is queued only when a question is due.
        if (pergunta) r_->answer(sim ? MsgButton::Yes : MsgButton::No);
        s->botao(u"btLimpa"_s + campo)->click();
        QCOMPARE(r_->shown.size(), pergunta ? 1 : 0);
        // The button changes the region being edited; the row in ALIQBASE is read after this "OK"
        // has stored it.
        s->AliqBaseBotaoOKClick();
        QCOMPARE(db_->scalar(u"SELECT "_s + campo + u" FROM ALIQBASE WHERE Cod_Reduz = 4"_s).toString(), fica);
        s->BotaoCancelarClick();
    }

    // The "Preços" tab of 132: the product's sheet row put in with its name; in edit the cost and
    // list 1 go into the record (stored by "Gravar"); while only viewed they are written at once.
    void planilhaDePrecos()
    {
        Run().nFatModNf = instalacao::Instalacao132;
        Run().cNivelUsuario = u"SUP"_s;   // the save asks no password
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, MARCA, SITUACAO, UNID_PAD, SUBST_TRIB, CONVERSAO, SIT_TRIBUT, TipoItemSped) "
                  "VALUES (1, 4, 'TENIS', 'XX', '1', 'PC', 'N', 1, '0', '04')"_s);
        auto* s = abre();
        auto* aba = s->findChild<AbaPrecos*>();
        QVERIFY(aba && aba->aberta());
        s->BotaoAlterarClick();
        // Coming to the tab is what creates the product's row in PRECOS; the next line finds its
        // name and brand copied there.
        s->paginas()->setActivePage(u"Precos"_s);
        QCOMPARE(db_->scalar(u"SELECT Descricao || '/' || Marca FROM PRECOS WHERE Filial = 1 AND Cod_Reduz = 4"_s).toString(), u"TENIS/XX"_s);
        QCOMPARE(aba->linhas()[u"Cod_Reduz"_s].AsInteger(), 4);
        QVERIFY(aba->escreve(u"PrecoCompra"_s, u"80"_s));
        // The third decimal is cut, not rounded: 99,999 becomes 99.99, where rounding would give
        // 100.00.
        QVERIFY(aba->escreve(u"PrecoVarejo"_s, u"99,999"_s));
        QCOMPARE(s->produtos()[u"ULTIMOCUST"_s].AsFloat(), 80.0);
        QCOMPARE(s->produtos()[u"LISTA1"_s].AsFloat(), 99.99);
        // In edit the new cost is in the open record only; the table keeps its 0 until "Gravar".
        QCOMPARE(db_->scalar(u"SELECT ULTIMOCUST FROM ESTPROMA WHERE Cod_Reduz = 4"_s).toDouble(), 0.0);
        s->BotaoGravarClick();
        QCOMPARE(s->modo(), QChar(u'A'));
        QCOMPARE(db_->scalar(u"SELECT ULTIMOCUST FROM ESTPROMA WHERE Cod_Reduz = 4"_s).toDouble(), 80.0);
        QCOMPARE(db_->scalar(u"SELECT LISTA1 FROM ESTPROMA WHERE Cod_Reduz = 4"_s).toDouble(), 99.99);
        s->BotaoConsultarClick();
        s->paginas()->setActivePage(u"Precos"_s);
        QVERIFY(aba->escreve(u"PrecoVarejo"_s, u"50"_s));
        // No "Gravar" comes between the typing and this check: with the product only viewed, the
        // price goes straight to the table, and the record on the screen has to follow it, as the
        // next line checks.
        QCOMPARE(db_->scalar(u"SELECT LISTA1 FROM ESTPROMA WHERE Cod_Reduz = 4"_s).toDouble(), 50.0);
        QCOMPARE(s->produtos()[u"LISTA1"_s].AsFloat(), 50.0);
        s->BotaoCancelarClick();
    }

    // "$" of "Estatísticos" opens the markup register over the register.
    void abreMarkup()
    {
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        auto* s = abre();
        s->BotaoAlterarClick();
        bool aberto = false;
        QTimer::singleShot(0, [&] {
            // The dialog is looked for among the register's children and must be modal over it.
            // Closing it lets the click below return.
            if (auto* m = s->findChild<TfoCadMarkup*>()) {
                aberto = m->isShowingModal() && m->windowTitle() == u"Cadastro e Consulta de Markup :"_s;
                m->close();
            }
        });
        s->botao(u"BotaoMarkup"_s)->click();
        QVERIFY(aberto);
        s->BotaoCancelarClick();
    }

    // the observation lines' edit box and buttons get the height they need, browsing and editing
    void observacoesSemCorte()
    {
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, UNID_PAD, SITUACAO) VALUES (1, 1, 'SAPATO', 'PR', '1')"_s);
        auto* s = abre();
        // A fixed window size makes the heights below comparable; they depend on the room the
        // layout has.
        s->resize(1028, 708);
        s->show();
        s->produtos().First();
        s->BotaoConsultarClick();
        s->paginas()->setActivePage(u"Observacoes"_s);
        // Used in view mode and again with a line being entered, because the two states may lay
        // out the buttons differently. The events are processed first so that the layout is up to
        // date when the heights are read.
        auto confere = [&] {
            QCoreApplication::processEvents();
            for (const char* n : {"ObsBotaoIncluir", "ObsBotaoAlterar", "ObsBotaoExcluir", "ObsBotaoDigitarTexto", "ObsBotaoGravar",
                                  "ObsBotaoCancelar"}) {
                QPushButton* b = s->botao(QString::fromLatin1(n));
                // sizeHint() is what the button needs for its text in the current style and font;
                // anything lower would cut it.
                QVERIFY2(b->height() >= b->sizeHint().height(), n);
            }
            auto* e = s->findChild<QLineEdit*>(u"edObservacao"_s);
            QVERIFY(e->height() >= e->sizeHint().height());
        };
        confere();
        s->BotaoCancelarClick();
        s->BotaoAlterarClick();
        s->paginas()->setActivePage(u"Observacoes"_s);
        s->botao(u"ObsBotaoIncluir"_s)->click();
        confere();
        s->botao(u"ObsBotaoCancelar"_s)->click();
        s->BotaoCancelarClick();
    }

    // While a product is open the list stands on it: the menu shows "Lista" again, but its filter
    // buttons, order, search and rows do not move it, so "Cancelar" removes the reserved code
    // only, and an edit is posted only by "Gravar".
    void listaParadaComProdutoAberto_data()
    {
        QTest::addColumn<bool>("inclusao");
        QTest::addColumn<QString>("acao");
        // Both kinds of open product are crossed with the four ways of disturbing the list, which
        // makes eight rows.
        for (bool inclusao : {true, false})
            for (const char* acao : {"Sem Filtro", "Filtrar", "clique numa linha", "ordem"})
                QTest::addRow("%s, %s", inclusao ? "inclusao" : "edicao", acao) << inclusao << QString::fromLatin1(acao);
    }
    void listaParadaComProdutoAberto()
    {
        QFETCH(bool, inclusao);
        QFETCH(QString, acao);
        // Two other products give the list somewhere to move to. Product 1 also gets a size and an
        // observation, so that a "Cancelar" acting on the wrong row would show in three tables.
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 1, 'ZZZ', '1'), (1, 2, 'YYY', '1')"_s);
        db_->exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO) VALUES (1, 1, '37')"_s);
        db_->exec(u"INSERT INTO OBSEPROD (Filial, Cod_Reduz, Sequencia, Observacao) VALUES (1, 1, 1, 'x')"_s);
        auto* s = abre();
        s->findChild<QComboBox*>(u"ComboBox1"_s)->setCurrentText(u"Codigo"_s);
        // The code that must stay current whatever is done to the list: the reserved 5 in an
        // include, product 2 in an edit.
        int aberto = 5;
        if (inclusao) {
            r_->answerInput(u"5"_s);
            s->BotaoIncluirClick();
        } else {
            s->produtos().Locate(u"Cod_Reduz"_s, 2);
            aberto = 2;
            s->BotaoAlterarClick();
            // Leaves a pending change in the record. Moving a dataset normally posts such a
            // change, so a stored "NOVO" further down would betray a move.
            digita(s, u"edNOME1"_s, u"NOVO"_s);   // typed, never saved
        }
        QCOMPARE(s->produtos()[u"Cod_Reduz"_s].AsInteger(), aberto);
        // the menu item chosen again shows the list
        s->paginas()->setPageVisible(u"Lista"_s, true);
        s->paginas()->setActivePage(u"Lista"_s);
        s->show();
        QCoreApplication::processEvents();
        if (acao == u"Sem Filtro"_s) s->findChild<QPushButton*>(u"btSemFiltro"_s)->click();
        else if (acao == u"Filtrar"_s) s->findChild<QPushButton*>(u"btFiltrar"_s)->click();
        else if (acao == u"ordem"_s) {
            auto* ordem = s->findChild<QComboBox*>(u"ComboBox1"_s);
            ordem->setFocus();
            // The arrow key picks the next order as a user would from the keyboard.
            QTest::keyClick(ordem, Qt::Key_Down);
        } else {
            auto* grade = s->lista();
            // Clicks the first row, which in the order "Codigo" is product 1 and so never the one
            // that is open.
            QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(grade->model()->index(0, 1)).center());
        }
        QCoreApplication::processEvents();
        QCOMPARE(s->produtos()[u"Cod_Reduz"_s].AsInteger(), aberto);
        // This holds for the include as well: its row was stored when the code was reserved and is
        // being edited from then on.
        QCOMPARE(s->produtos().State(), db::DsState::Edit);
        QCOMPARE(db_->scalar(u"SELECT NOME1 FROM ESTPROMA WHERE Cod_Reduz = 2"_s).toString(), u"YYY"_s);
        s->BotaoCancelarClick();
        // "Cancelar" of an include deletes the current product with its rows. Had the list moved,
        // product 1 could have been the one deleted.
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ESTPROMA WHERE Cod_Reduz = 1"_s), 1);
        QCOMPARE(conta(u"SELECT COUNT(*) FROM TAMANHO WHERE Cod_Reduz = 1"_s), 1);
        QCOMPARE(conta(u"SELECT COUNT(*) FROM OBSEPROD WHERE Cod_Reduz = 1"_s), 1);
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ESTPROMA WHERE Cod_Reduz = 5"_s), 0);
        QCOMPARE(db_->scalar(u"SELECT NOME1 FROM ESTPROMA WHERE Cod_Reduz = 2"_s).toString(), u"YYY"_s);
        // back in the list, it moves again
        QVERIFY(s->lista()->isEnabled());
    }

    // "Alterar" and "Consultar" on a product another user has deleted since the list was read:
    // said, and no other product opened in its place
    void produtoExcluidoPorOutro_data()
    {
        QTest::addColumn<bool>("altera");
        QTest::newRow("alterar") << true;
        QTest::newRow("consultar") << false;
    }
    void produtoExcluidoPorOutro()
    {
        QFETCH(bool, altera);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 1, 'AAA', '1'), (1, 9, 'ZZZ', '1')"_s);
        auto* s = abre();
        QVERIFY(s->produtos().Locate(u"Cod_Reduz"_s, 9));
        // The deletion goes through a second connection, so the screen's list knows nothing of it
        // and still stands on product 9.
        test_->another()->exec(u"DELETE FROM ESTPROMA WHERE Cod_Reduz = 9"_s);
        r_->shown.clear();
        if (altera) s->BotaoAlterarClick();
        else s->BotaoConsultarClick();
        QCOMPARE(r_->texts(), QStringList{ProdutoNaoEncontrado()});
        // The screen must stay on the list in browse state; opening product 1, the one left, would
        // let the user change the wrong product.
        QCOMPARE(s->paginas()->visiblePages(), QStringList{u"Lista"_s});
        QVERIFY(s->botao(u"BotaoIncluir"_s)->isEnabled());
        QCOMPARE(s->produtos().State(), db::DsState::Browse);
    }

    // the register's own "Sem Filtro" (before a view, an include or an edit) empties the typed
    // filter boxes: back in the list, every product shows
    void semFiltroDoRegistro()
    {
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO, REFERENCIA) VALUES (1, 1, 'A', '1', 'R1'), (1, 2, 'B', '1', 'R2')"_s);
        auto* s = abre();
        auto* ref = s->findChild<QLineEdit*>(u"edFiltroReferencia"_s);
        ref->setText(u"R1"_s);
        // Typing in the box does not filter by itself here; the filter is applied by this call,
        // and one product is left.
        s->Filtrar();
        QCOMPARE(s->produtos().RecordCount(), 1);
        s->BotaoConsultarClick();
        s->BotaoCancelarClick();
        QCOMPARE(ref->text(), QString());
        QCOMPARE(s->produtos().RecordCount(), 2);
    }

    // "Excluir" on the screen: the permission, the inactive product, the confirmation, the
    // reason of 10 characters, the product read again, and the success said even when the log fails
    void excluirNaTela_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("depois");        // what happens after the list was read
        QTest::addColumn<bool>("confirma");
        QTest::addColumn<QVariant>("motivo");       // null: the box cancelled
        QTest::addColumn<QStringList>("mensagens"); // "*": a failure's own text
        QTest::addColumn<bool>("excluido");
        const QString pergunta = u"Confirma exclusao do registro?\n\nNa tela a seguir, informe o motivo da exclusão com no mínimo 10 caracteres..."_s;
        const QString ativo = u"ATENÇÃO : primeiro inative o produto para poder excluir!"_s;
        const QString semMotivo = u"ATENÇÃO : Produto não excluido, você precisa informar o motivo da exclusão... tente novamente!"_s;
        const QString sucesso = u"Produto excluido com sucesso!!!"_s;
        const QString motivo = u"Motivo :"_s;   // the reason's box
        QTest::newRow("inativo") << u"0"_s << QString() << true << QVariant(u"sem uso ha anos"_s)
                                 << QStringList{pergunta, motivo, sucesso} << true;
        // The boundary of the reason's length: ten characters are enough, and the nine of the next
        // row are refused.
        QTest::newRow("motivo de 10") << u"0"_s << QString() << true << QVariant(u"1234567890"_s)
                                      << QStringList{pergunta, motivo, sucesso} << true;
        QTest::newRow("motivo de 9") << u"0"_s << QString() << true << QVariant(u"123456789"_s)
                                     << QStringList{pergunta, motivo, semMotivo} << false;
        QTest::newRow("motivo cancelado") << u"0"_s << QString() << true << QVariant() << QStringList{pergunta, motivo, semMotivo} << false;
        QTest::newRow("nao") << u"0"_s << QString() << false << QVariant() << QStringList{pergunta} << false;
        QTest::newRow("ativo") << u"1"_s << QString() << true << QVariant() << QStringList{ativo} << false;
        // The list still holds the product as inactive, so the question and the reason come first.
        // The product is read again just before the deletion, found active and kept.
        QTest::newRow("reativado depois da lista") << u"0"_s << u"UPDATE ESTPROMA SET SITUACAO = '1' WHERE Cod_Reduz = 4"_s << true
                                                   << QVariant(u"sem uso ha anos"_s) << QStringList{pergunta, motivo, ativo} << false;
        // Without its table the log entry cannot be written. The deletion stands all the same, and
        // the success message comes before the failure's text.
        QTest::newRow("log que falha") << u"0"_s << u"DROP TABLE LogSys_Tipos"_s << true << QVariant(u"sem uso ha anos"_s)
                                       << QStringList{pergunta, motivo, sucesso, u"*"_s} << true;
    }
    void excluirNaTela()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, depois);
        QFETCH(bool, confirma);
        QFETCH(QVariant, motivo);
        QFETCH(QStringList, mensagens);
        QFETCH(bool, excluido);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', ?)"_s, {situacao});
        db_->exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO) VALUES (1, 4, '37')"_s);
        auto* s = abre();
        // The list opens with active products only, and most rows here need the inactive one to be
        // found.
        s->findChild<QComboBox*>(u"cbSituacao"_s)->setCurrentIndex(2);   // "Todos"
        s->Filtrar();
        QVERIFY(s->produtos().Locate(u"Cod_Reduz"_s, 4));
        if (!depois.isEmpty()) test_->another()->exec(depois);
        r_->clear();
        r_->answer(confirma ? MsgButton::Yes : MsgButton::No);
        // An empty optional stands for the box being cancelled, which is treated like a reason
        // that is too short.
        r_->answerInput(motivo.isNull() ? std::nullopt : std::optional<QString>(motivo.toString()));
        s->BotaoExcluirClick();
        QStringList vistos = r_->texts();
        // The text of a failed log differs between engines, so "*" replaces it. This is done only
        // when the number of messages is right; otherwise the comparison shows the full list.
        if (mensagens.endsWith(u"*"_s) && vistos.size() == mensagens.size()) vistos.last() = u"*"_s;
        QCOMPARE(vistos, mensagens);
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ESTPROMA WHERE Cod_Reduz = 4"_s), excluido ? 0 : 1);
        // The sizes share the product's fate: deleted with it, or still there when the deletion is
        // refused.
        QCOMPARE(conta(u"SELECT COUNT(*) FROM TAMANHO WHERE Cod_Reduz = 4"_s), excluido ? 0 : 1);
        QCOMPARE(s->produtos().Locate(u"Cod_Reduz"_s, 4), !excluido);
    }

    // the editing panel of a fiscal region holds every field of the row; the choice fields offer
    // exactly their codes
    void painelRegiao_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QStringList>("itens");   // empty: a check box storing "S"
        // The index to choose in `itens`; `grava` is the code that must be stored for it. For
        // "ModBc", index 2 is "2 - Preço Tabelado Max. (Valor)" and stores "2".
        QTest::addColumn<int>("escolhe");
        QTest::addColumn<QString>("grava");
        const QStringList cst{u"00 Trib Integral"_s, u"10 Trib c/ cob. ICMS p/ ST"_s, u"20 Com redução de base de cálculo"_s,
                              u"30 Isenta ou não tributada e c/ cob. ICMS ST"_s, u"40 Isenta"_s, u"41 Não tributada"_s,
                              u"50 Suspensão"_s, u"51 Diferimento"_s, u"60 ICMS cob. anteriormente p/ ST"_s,
                              u"70 C/ red. base de cálc. e cob. ICMS ST"_s, u"90 Outras"_s};
        QTest::newRow("ModBc") << u"ModBc"_s << u"Mod. Base Calc Icms"_s
                               << QStringList{u"0 - Margem Valor Agregado (%)"_s, u"1 - Pauta (Valor)"_s,
                                              u"2 - Preço Tabelado Max. (Valor)"_s, u"3 - Valor da Operação"_s}
                               << 2 << u"2"_s;
        QTest::newRow("ModBcST") << u"ModBcST"_s << u"Mod. Base Calc Icms ST"_s
                                 << QStringList{u"0 - Preço Tabelado ou Máximo Sugerido"_s, u"1 - Lista Negativa (Valor)"_s,
                                                u"2 - Lista Positiva (Valor)"_s, u"3 - Lista Neutra (Valor)"_s,
                                                u"4 - Margem Valor Agregado (%)"_s, u"5 - Pauta (Valor)"_s}
                                 << 5 << u"5"_s;
        // Index 10 is the last entry, "90 Outras", and only its code "90" goes into the column.
        // Here the index and the code differ, so storing the index would be noticed.
        QTest::newRow("CstICMS") << u"CstICMS"_s << u"Associar Automaticamente CST Icms"_s << cst << 10 << u"90"_s;
        QTest::newRow("CstIcmsNFCe") << u"CstIcmsNFCe"_s << u"Associar Automaticamente CST Icms NFCe"_s << cst << 4 << u"40"_s;
        QTest::newRow("Base_IsentaOutras") << u"Base_IsentaOutras"_s
                                           << u"Em caso de Base e Aliq. de Icms ZERADOS, a base de icms deve ser:"_s
                                           << QStringList{u"I - Isenta"_s, u"O - Outras"_s} << 0 << u"I"_s;
        QTest::newRow("DiferimentoParcial") << u"DiferimentoParcial"_s << u"Diferimento Parcial"_s << QStringList{} << 0 << u"S"_s;
        QTest::newRow("AliqPobrezaIncST") << u"AliqPobrezaIncST"_s << u"Somar Aliq Pobreza na ST"_s << QStringList{} << 0 << u"S"_s;
    }
    void painelRegiao()
    {
        QFETCH(QString, campo);
        QFETCH(QString, rotulo);
        QFETCH(QStringList, itens);
        QFETCH(int, escolhe);
        QFETCH(QString, grava);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        // Base_IsentaOutras starts as 'O' so that the expected "I" is a real change and not the
        // value it already had.
        db_->exec(u"INSERT INTO ALIQBASE (Filial, Cod_Reduz, REGIAOFISC, Base_IsentaOutras) VALUES (1, 4, '1', 'O')"_s);
        auto* s = abre();
        s->BotaoAlterarClick();
        s->AliqBaseBotaoAlterarClick();
        if (itens.isEmpty()) {
            auto* ck = s->findChild<QCheckBox*>(u"ckRegiao"_s + campo);
            QVERIFY2(ck, qPrintable(campo));
            QCOMPARE(ck->text(), rotulo);
            ck->click();   // as the user does
        } else {
            auto* cb = s->findChild<QComboBox*>(u"cbRegiao"_s + campo);
            QVERIFY2(cb, qPrintable(campo));
            QVERIFY(!cb->isEditable());
            QStringList rotulos;
            // The captions have no names of their own, so the expected one is searched for among
            // the texts of all the labels in the panel.
            for (QLabel* l : s->findChild<QFrame*>(u"pnRegiao"_s)->findChildren<QLabel*>()) rotulos << l->text();
            QVERIFY2(rotulos.contains(rotulo), qPrintable(rotulo));
            QStringList vistos;
            for (int i = 0; i < cb->count(); ++i) vistos << cb->itemText(i);
            QCOMPARE(vistos, itens);
            cb->setCurrentIndex(escolhe);
            // setCurrentIndex() from code does not send `activated`, the signal of a choice made
            // by the user, so it is sent by hand.
            Q_EMIT cb->activated(escolhe);   // chosen by the user
        }
        r_->answer(MsgButton::Yes);
        s->AliqBaseBotaoOKClick();
        QCOMPARE(db_->scalar(u"SELECT "_s + campo + u" FROM ALIQBASE WHERE Cod_Reduz = 4"_s).toString(), grava);
        s->BotaoCancelarClick();
    }

    // the clone through the screen: 51 checks the supplier's reference it writes; the close box
    // removes it like a cancelled include; a refused save lets "Cancelar" remove it and its rows
    void cloneNaTela_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<QString>("acao");
        QTest::newRow("51 grava") << int(instalacao::Instalacao51) << u"grava"_s;
        QTest::newRow("fechar a janela") << 1 << u"fecha"_s;
        QTest::newRow("cancelar depois da recusa") << 1 << u"cancela"_s;
    }
    void cloneNaTela()
    {
        QFETCH(int, instalacao);
        QFETCH(QString, acao);
        Run().nFatModNf = instalacao;
        Run().lMatriz = true;
        Run().cNivelUsuario = u"ADM"_s;
        // The source has the same text in REFERENCIA and RefFornec. The clone takes the reference
        // over, which is why its save is refused further down until that value is changed.
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO, UNID_PAD, SUBST_TRIB, TipoItemSped, CONVERSAO, SIT_TRIBUT, "
                  "REFERENCIA, RefFornec) VALUES (1, 50, 'BOTA', '1', 'PC', 'N', '04', 1, '0', 'RF50', 'RF50')"_s);
        auto* s = abre();
        QVERIFY(s->produtos().Locate(u"Cod_Reduz"_s, 50));
        r_->answer(MsgButton::Yes);
        s->ClonarProduto();
        QCOMPARE(s->modo(), QChar(u'A'));
        // The clone has its own code, the next after 50, and is opened in edit mode and not as an
        // include.
        QCOMPARE(s->produtos()[u"Cod_Reduz"_s].AsInteger(), 51);
        // "Cancelar" is off while the clone has not been tried; it is a refused save that turns it
        // on, as the last branch checks.
        QVERIFY(!s->botao(u"BotaoCancelar"_s)->isEnabled());
        r_->shown.clear();
        if (acao == u"grava"_s) {
            digita(s, u"edRefFornec"_s, u"RF51"_s);
            s->BotaoGravarClick();
            QCOMPARE(r_->texts(), QStringList{});
            // On installation 51 the reference follows the supplier's one that was typed, so
            // "RF51" is stored and does not clash with the source product.
            QCOMPARE(db_->scalar(u"SELECT REFERENCIA FROM ESTPROMA WHERE Cod_Reduz = 51"_s).toString(), u"RF51"_s);
            QCOMPARE(s->paginas()->visiblePages(), QStringList{u"Lista"_s});
            // Here the clone is kept, so the checks below, which expect it to be gone, do not
            // apply.
            return;
        }
        r_->answerInput(u"38"_s);
        s->TamanhoBotaoIncluirClick();
        s->TamanhoBotaoOKClick();
        // The size is in the table before the clone is saved, so discarding the clone has to
        // remove this row too.
        QCOMPARE(conta(u"SELECT COUNT(*) FROM TAMANHO WHERE Cod_Reduz = 51"_s), 1);
        if (acao == u"fecha"_s) {
            s->close();
            QCoreApplication::processEvents();
        } else {
            r_->shown.clear();
            s->BotaoGravarClick();
            // The clone still has the source's "RF50", and a reference may not be repeated.
            QCOMPARE(r_->texts(), QStringList{u"Referencia ja cadastrada"_s});
            QCOMPARE(s->modo(), QChar(u'A'));
            QVERIFY(s->botao(u"BotaoCancelar"_s)->isEnabled());
            s->botao(u"BotaoCancelar"_s)->click();
            QCOMPARE(s->paginas()->visiblePages(), QStringList{u"Lista"_s});
        }
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ESTPROMA WHERE Cod_Reduz = 51"_s), 0);
        QCOMPARE(conta(u"SELECT COUNT(*) FROM TAMANHO WHERE Cod_Reduz = 51"_s), 0);
        // The source product must survive: exactly one row with its reference is left after the
        // clone is gone.
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ESTPROMA WHERE REFERENCIA = 'RF50'"_s), 1);
    }

    // the month's balance the register brings up to date opens "Andamento..." (not on 135) and
    // warns of a negative balance on 73, 83, 221, 304: viewing, editing and the information panel
    void saldoComAndamento_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QStringList>("avisos");
        QTest::addColumn<bool>("janela");
        // The amount is the same in all the warning rows because they share one note of 3 units;
        // the blanks are part of the text.
        const QStringList semSaldo{u"Produto sem saldo:        -3,00"_s};
        QTest::newRow("consulta 73") << 73 << u"consulta"_s << semSaldo << true;
        QTest::newRow("edicao 83") << 83 << u"edicao"_s << semSaldo << true;
        QTest::newRow("painel 221") << 221 << u"painel"_s << semSaldo << true;
        QTest::newRow("consulta 304") << 304 << u"consulta"_s << semSaldo << true;
        QTest::newRow("consulta comum") << 1 << u"consulta"_s << QStringList{} << true;
        QTest::newRow("consulta 135") << 135 << u"consulta"_s << QStringList{} << false;
    }
    void saldoComAndamento()
    {
        QFETCH(int, instalacao);
        QFETCH(QString, acao);
        QFETCH(QStringList, avisos);
        QFETCH(bool, janela);
        Run().nFatModNf = instalacao;
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 10, 'A', '1')"_s);
        // The note's item is of product 10, the one stored above, and is dated today so that it
        // falls in the month the screen brings up to date.
        pcptest::Notas n(*db_);
        n.historicosPadrao();
        pcptest::ItemNota i;
        i.dia = QDate::currentDate();
        i.quantidade = 3;
        n.notaComItem(51, i);
        auto* s = abre();
        QVERIFY(s->produtos().Locate(u"Cod_Reduz"_s, 10));
        r_->shown.clear();
        EspiaJanela espia;
        // Installed around the action alone, so a window shown while the register opened would not
        // be counted.
        qApp->installEventFilter(&espia);
        if (acao == u"consulta"_s) s->BotaoConsultarClick();
        else if (acao == u"edicao"_s) s->BotaoAlterarClick();
        else s->AtualizaInfoAddItem();
        qApp->removeEventFilter(&espia);
        QCOMPARE(r_->texts(), avisos);
        QCOMPARE(espia.mostrada, janela);
        // The balance is counted and stored on every installation in the table, also where no
        // window or warning appears: 0 less the 3 of the note.
        QCOMPARE(db_->scalar(u"SELECT Fisico FROM SLDPR WHERE Cod_Reduz = 10"_s).toDouble(), -3.0);
        // The panel is refreshed from the list and opens no product, so there is nothing to
        // cancel.
        if (acao != u"painel"_s) s->BotaoCancelarClick();
    }

    // the multi-size box writes sizes only while a product is entered or edited
    void variosTamanhosSoNaEdicao()
    {
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        auto* s = abre();
        auto* box = s->findChild<QLineEdit*>(u"edVariosTamanhos"_s);
        auto* incluir = s->findChild<QPushButton*>(u"Button12"_s);
        s->BotaoConsultarClick();
        box->setText(u"40,41"_s);
        incluir->click();
        // The click above does nothing on a disabled button, so the handler is also called
        // directly: it has to refuse by itself while the product is only viewed.
        s->Button12Click();
        QCOMPARE(conta(u"SELECT COUNT(*) FROM TAMANHO"_s), 0);
        QCOMPARE(conta(u"SELECT COUNT(*) FROM TAMANHOS"_s), 0);
        s->BotaoCancelarClick();
        s->BotaoAlterarClick();
        box->setText(u"40,41"_s);
        incluir->click();
        // The text is split at the comma: "40,41" makes two sizes.
        QCOMPARE(conta(u"SELECT COUNT(*) FROM TAMANHO WHERE Cod_Reduz = 4"_s), 2);
        s->BotaoCancelarClick();
    }

    // the size panel's "Tamanho" box mends a mistyped size, its prices kept; a blank one is
    // refused and stays in edit
    void tamanhoNoPainel_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("fica");
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("corrigido") << u"38"_s << u"38"_s << QStringList{};
        QTest::newRow("em branco") << u""_s << u"37"_s << QStringList{u"Tamanho Invalido"_s};
    }
    void tamanhoNoPainel()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, fica);
        QFETCH(QStringList, mensagens);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        db_->exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO, LISTA1) VALUES (1, 4, '37', 12.5)"_s);
        auto* s = abre();
        s->BotaoAlterarClick();
        s->TamanhoBotaoAlterarClick();
        auto* e = s->findChild<QLineEdit*>(u"edTamanhoTAMANHO"_s);
        QVERIFY(e);
        QCOMPARE(e->text(), u"37"_s);
        // The blank is put straight into the record, because digita with an empty text presses no
        // key and would leave the 37 in the box.
        if (digitado == u"38"_s) digita(s, u"edTamanhoTAMANHO"_s, digitado);
        else s->tamanhos()[u"TAMANHO"_s] = digitado;
        r_->shown.clear();
        s->TamanhoBotaoOKClick();
        QCOMPARE(r_->texts(), mensagens);
        if (mensagens.isEmpty()) {
            QCOMPARE(db_->scalar(u"SELECT TAMANHO FROM TAMANHO WHERE Cod_Reduz = 4"_s).toString(), fica);
            // The size is changed in the same row, so its price of 12.5 stays; deleting and adding
            // the size would lose it.
            QCOMPARE(db_->scalar(u"SELECT LISTA1 FROM TAMANHO WHERE Cod_Reduz = 4"_s).toDouble(), 12.5);
            QCOMPARE(conta(u"SELECT COUNT(*) FROM TAMANHOS WHERE Tamanho = '38'"_s), 1);
        } else {
            // A refused size keeps the panel in edit. It is cancelled next, and the stored 37 must
            // have stayed.
            QCOMPARE(s->tamanhos().State(), db::DsState::Edit);
            s->TamanhoBotaoCancelarClick();
            QCOMPARE(db_->scalar(u"SELECT TAMANHO FROM TAMANHO WHERE Cod_Reduz = 4"_s).toString(), fica);
        }
        s->BotaoCancelarClick();
    }

    // view mode on 176 shows deposit 1, as on every installation; the edit shows every deposit there
    void fisicoPorDeposito_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<bool>("consulta");
        QTest::addColumn<QString>("fisico");
        QTest::newRow("consulta 176") << int(instalacao::Instalacao176) << true << u"7,000000"_s;
        // Editing on 176 adds the deposits, 7 + 9 = 16. The other two rows count deposit 1 only
        // and show 7.
        QTest::newRow("edicao 176") << int(instalacao::Instalacao176) << false << u"16,000000"_s;
        QTest::newRow("edicao comum") << 1 << false << u"7,000000"_s;
    }
    void fisicoPorDeposito()
    {
        QFETCH(int, instalacao);
        QFETCH(bool, consulta);
        QFETCH(QString, fisico);
        Run().nFatModNf = instalacao;
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        const QString mes = AnoMes(QDate::currentDate()), anterior = AnoMes(QDate::currentDate().addMonths(-1));
        // Deposit 1 has the same 7 in the month before, so bringing the month's balance up to date
        // leaves its figure as it is.
        db_->exec(u"INSERT INTO SLDPR (Filial, Ano_Mes, Cod_Reduz, Tamanho, Cod_Deposi, Fisico) VALUES "
                  "(1, ?, 4, '', 1, 7), (1, ?, 4, '', 1, 7), (1, ?, 4, '', 2, 9)"_s,
                  {anterior, mes, mes});
        auto* s = abre();
        if (consulta) s->BotaoConsultarClick();
        else s->BotaoAlterarClick();
        QCOMPARE(s->findChild<QLineEdit*>(u"edFisicoPrincipal"_s)->text().trimmed(), fisico);
        s->BotaoCancelarClick();
    }

    // the observations: a new line after the last one, "Alterar" and "Excluir" without lines
    // doing nothing, and a pasted text stored after the last line, each line cut to 70
    void observacoes_data()
    {
        QTest::addColumn<QList<int>>("existentes");
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("linhas");   // "sequencia:texto" after the action
        const QString longa = QString(90, u'x');
        QTest::newRow("primeira linha") << QList<int>{} << u"incluir"_s << u"nova"_s << QStringList{u"1:nova"_s};
        QTest::newRow("depois da 5") << QList<int>{1, 2, 5} << u"incluir"_s << u"nova"_s
                                     << QStringList{u"1:l1"_s, u"2:l2"_s, u"5:l5"_s, u"6:nova"_s};
        QTest::newRow("alterar sem linhas") << QList<int>{} << u"alterar"_s << QString() << QStringList{};
        QTest::newRow("excluir sem linhas") << QList<int>{} << u"excluir"_s << QString() << QStringList{};
        // The middle line has 90 characters and is stored with its first 70; the rest is dropped
        // and not carried over to a further line.
        QTest::newRow("texto de tres linhas") << QList<int>{1, 2, 5} << u"texto"_s << u"um\n"_s + longa + u"\ntres"_s
                                              << QStringList{u"1:l1"_s, u"2:l2"_s, u"5:l5"_s, u"6:um"_s, u"7:"_s + longa.left(70), u"8:tres"_s};
        // The break at the end of the text does not make a third, empty line.
        QTest::newRow("texto que termina na quebra") << QList<int>{} << u"texto"_s << u"linha um\nlinha dois\n"_s
                                                     << QStringList{u"1:linha um"_s, u"2:linha dois"_s};
    }
    void observacoes()
    {
        QFETCH(QList<int>, existentes);
        QFETCH(QString, acao);
        QFETCH(QString, texto);
        QFETCH(QStringList, linhas);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        for (int q : existentes)
            db_->exec(u"INSERT INTO OBSEPROD (Filial, Cod_Reduz, Sequencia, Observacao) VALUES (1, 4, ?, ?)"_s, {q, u"l%1"_s.arg(q)});
        auto* s = abre();
        s->BotaoAlterarClick();
        s->paginas()->setActivePage(u"Observacoes"_s);
        r_->shown.clear();
        if (acao == u"incluir"_s) {
            s->ObsIncluir();
            QVERIFY(s->botao(u"ObsBotaoGravar"_s)->isEnabled());
            QVERIFY(!s->botao(u"ObsBotaoIncluir"_s)->isEnabled());
            digita(s, u"edObservacao"_s, texto);
            s->ObsGravar();
        } else if (acao == u"alterar"_s) {
            s->ObsAlterar();
            // With no line to change, the panel must not go into edit, or "Gravar" would have
            // nothing to store.
            QVERIFY(!s->botao(u"ObsBotaoGravar"_s)->isEnabled());
        } else if (acao == u"excluir"_s) {
            s->ObsExcluir();
            QCOMPARE(r_->shown.size(), 0);   // nothing asked
        } else {
            s->ObsDigitarTexto();
            s->findChild<QPlainTextEdit*>(u"memoTexto"_s)->setPlainText(texto);
            s->ObsGravarTexto();
            // The box is emptied after storing, so the same text is not offered again the next
            // time it opens.
            QVERIFY(s->findChild<QPlainTextEdit*>(u"memoTexto"_s)->toPlainText().isEmpty());
        }
        // Whatever the action, the panel is back to browsing at the end and a new line can be
        // started.
        QVERIFY(s->botao(u"ObsBotaoIncluir"_s)->isEnabled());
        QStringList vistas;
        QSqlQuery q(db_->sql());
        q.exec(u"SELECT Sequencia, Observacao FROM OBSEPROD WHERE Cod_Reduz = 4 ORDER BY Sequencia"_s);
        while (q.next()) vistas << q.value(0).toString() + u":"_s + q.value(1).toString();
        QCOMPARE(vistas, linhas);
        s->BotaoCancelarClick();
    }

    // the product's "Cancelar" or the close box with a tab's panel open ends the panel as its own
    // "Cancelar" does: the next product opens with every tab browsing and nothing of the typing
    void painelAbertoAoCancelar_data()
    {
        QTest::addColumn<QString>("painel");
        QTest::addColumn<bool>("fecha");   // the close box instead of "Cancelar"
        QTest::newRow("tamanho") << u"tamanho"_s << false;
        QTest::newRow("observacao") << u"observacao"_s << false;
        QTest::newRow("texto") << u"texto"_s << false;
        QTest::newRow("tamanho, fechar a janela") << u"tamanho"_s << true;
        QTest::newRow("texto, fechar a janela") << u"texto"_s << true;
    }
    void painelAbertoAoCancelar()
    {
        QFETCH(QString, painel);
        QFETCH(bool, fecha);
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        db_->exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO, LISTA1) VALUES (1, 4, '37', 12.5)"_s);
        // A QPointer, because the rows with `fecha` destroy this screen; it is then pointed at the
        // newly opened one.
        QPointer<TFoCadProduto> s = abre();
        s->BotaoAlterarClick();
        if (painel == u"tamanho"_s) {
            s->TamanhoBotaoAlterarClick();
            // The 99 is committed to the size's record but never confirmed with the panel's "OK",
            // so the table must still hold 12.5 at the end.
            digita(s, u"edTamanhoLista1"_s, u"99"_s);
        } else if (painel == u"observacao"_s) {
            s->ObsIncluir();
            digita(s, u"edObservacao"_s, u"ENTREGA EM MAIO"_s);
        } else {
            s->ObsDigitarTexto();
            s->findChild<QPlainTextEdit*>(u"memoTexto"_s)->setPlainText(u"UM\nDOIS"_s);
        }
        if (fecha) {
            s->close();
            QCoreApplication::processEvents();
            s = abre();
        } else {
            s->BotaoCancelarClick();
        }
        QCOMPARE(db_->scalar(u"SELECT LISTA1 FROM TAMANHO WHERE Cod_Reduz = 4"_s).toDouble(), 12.5);
        QCOMPARE(conta(u"SELECT COUNT(*) FROM OBSEPROD"_s), 0);
        QVERIFY(s->produtos().Locate(u"Cod_Reduz"_s, 4));
        // The product is opened again to look at the panels: what was left open before must not
        // show up here. In the rows without `fecha` this is the same screen, so its state was
        // really put back.
        s->BotaoAlterarClick();
        // isHidden() gives each panel's own state, so the checks work without making its tab the
        // active one.
        QVERIFY(s->findChild<QFrame*>(u"pnTamanho"_s)->isHidden());
        QVERIFY(s->findChild<QWidget*>(u"gridTamanho"_s)->isEnabled());
        QVERIFY(!s->findChild<QWidget*>(u"gbVariosTamanhos"_s)->isHidden());
        QVERIFY(s->findChild<QWidget*>(u"gridObs"_s)->isEnabled());
        QVERIFY(!s->botao(u"ObsBotaoGravar"_s)->isEnabled());
        QVERIFY(s->botao(u"ObsBotaoIncluir"_s)->isEnabled());
        QVERIFY(s->findChild<QFrame*>(u"pnTexto"_s)->isHidden());
        QVERIFY(s->findChild<QPlainTextEdit*>(u"memoTexto"_s)->toPlainText().isEmpty());
        s->BotaoCancelarClick();
    }

    // the tabs as pictures, for the README (PCP_SCREENS_DIR)
    void telas()
    {
        const QString out = qEnvironmentVariable("PCP_SCREENS_DIR");
        // The pictures do not depend on the engine, so they are taken on SQLite alone and the
        // other run does not write the same files again.
        if (out.isEmpty() || pcptest::globalEngine() != u"sqlite"_s) QSKIP("PCP_SCREENS_DIR not set");
        // Puts the many inserts into one transaction; it is committed before the screen opens and
        // reads them.
        db::Transaction t(*db_);
        // Forty products fill the list for the picture. The names are padded to three digits, from
        // "SAPATO MODELO 001" to "040", so they sort in the order of the codes.
        for (int c = 1; c <= 40; ++c)
            db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, UNID_PAD, SITUACAO, LISTA1, LISTA2, CLAS_FISC) "
                      "VALUES (1, ?, ?, ?, 'PR', '1', ?, ?, '64039990')"_s,
                      {c, u"SAPATO MODELO %1"_s.arg(c, 3, 10, QChar(u'0')), u"REF-%1"_s.arg(c), 89.9 + c, 99.9 + c});
        db_->exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO, LISTA1) VALUES (1, 1, '37', 89.9), (1, 1, '38', 89.9), (1, 1, '39', 92.5)"_s);
        db_->exec(u"INSERT INTO ALIQBASE (Filial, Cod_Reduz, REGIAOFISC, ALIQUOTA, BASEICMS, PercSubst) VALUES (1, 1, '1', 18, 100, 40)"_s);
        db_->exec(u"INSERT INTO OBSEPROD (Filial, Cod_Reduz, Sequencia, Observacao) VALUES (1, 1, 1, 'Cabedal em couro legitimo')"_s);
        t.commit();
        auto* s = abre();
        s->resize(1028, 708);
        s->produtos().First();
        QVERIFY(saveSnapshot(*s, out + u"/TFoCadProduto-lista.png"_s));
        s->BotaoConsultarClick();
        for (const char* p : {"Principal", "Secundario", "Estatisticos", "ListaPreco", "RegiaoFiscal", "Tamanho", "Observacoes"}) {
            s->paginas()->setActivePage(QString::fromLatin1(p));
            QVERIFY(saveSnapshot(*s, out + u"/TFoCadProduto-"_s + QString::fromLatin1(p).toLower() + u".png"_s));
        }
        s->BotaoCancelarClick();
        // The tabs depend on the installation, so this screen is destroyed before the installation
        // changes. `s` is not valid again until it is opened anew below.
        Screens::destroyAll();
        // the purchase price sheet's tab, on an installation that keeps one
        Run().nFatModNf = instalacao::Instalacao132;
        db_->exec(u"INSERT INTO MARGENS (Margem1, Margem2, Margem3, Margem4, Margem5, Margem6, Margem7) "
                  "VALUES (0.8, 0.75, 0.7, 0.65, 0.6, 0.55, 0.5)"_s);
        s = abre();
        s->resize(1028, 708);
        s->produtos().First();
        s->BotaoConsultarClick();
        s->paginas()->setActivePage(u"Precos"_s);
        auto* aba = s->findChild<AbaPrecos*>();
        QVERIFY(aba && aba->aberta());
        // escreve takes the amounts as the user types them, with a decimal comma.
        QVERIFY(aba->escreve(u"PrecoCompra"_s, u"52,40"_s));
        QVERIFY(aba->escreve(u"PrecoVarejo"_s, u"89,90"_s));
        QVERIFY(saveSnapshot(*s, out + u"/TFoCadProduto-precos.png"_s));
        s->BotaoCancelarClick();
    }
};

QTEST_MAIN(TstCadProduto)
#include "tst_cadproduto.moc"
