// "Cadastro de Produtos" offscreen, on both engines: captions and controls by installation, the
// focus jumps, the passwords of controls (128 NCM, 196 list 1, 58 reserved quantity, 196 of the
// 193 price button), a tab's panel left open at "Gravar", the brand from the class, the internal
// commissions of 86 VORL, the list print, the saved layouts and the code search.
#include "BaseCadProduto.h"
#include "core/Layouts.h"
#include "core/SelecaoRegistros.h"
#include "core/Senha.h"
#include "data/Tabelas.h"
#include "data/TabelasProdutos.h"
#include "platform/db/Table.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/Screens.h"
#include "platform/sys/Paths.h"
#include "printing/PrintSettings.h"
#include "printing/RelatorioPadronizado.h"
#include "printing/TextCapture.h"
#include "printing/TipoImpr.h"
#include "products/telas/CadProduto.h"
#include "products/telas/ConsRegiaoFiscal.h"
#include "support/PaginasTexto.h"
#include "support/TestDb.h"
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace pcp;
using namespace pcp::products;
using namespace pcp::gui;
using namespace Qt::Literals::StringLiterals;

namespace {

// Answers every password dialog from a queue (an empty queue cancels) and counts them.
class RespostasSenha {
public:
    // Hooks the password form itself, so a request made by the screen is answered without a test
    // knowing when it comes. It relies on the screen asking through the same form that
    // CriaFormSenha() returns here.
    RespostasSenha()
    {
        TFormSenha* f = CriaFormSenha();
        // The form is also the context object, so Qt drops the connection if the form dies first.
        // The lambda writes to this object, which is why the destructor has to cut the link in the
        // opposite case.
        conn_ = QObject::connect(f, &gui::Form::shown, f, [this, f] {
            ++pedidas;
            // Taken at the moment the form shows, so answers are used strictly in the order of the
            // requests. A queued nullopt and an empty queue both end as a cancel, but pedidas has
            // already counted the request either way.
            const std::optional<QString> r = fila.isEmpty() ? std::nullopt : fila.takeFirst();
            // The click waits for the next turn of the event loop, so the form finishes its own
            // showing before it is closed. The answer is captured by copy because r is gone by
            // then.
            QTimer::singleShot(0, f, [f, r] {
                if (!r) {
                    f->btCancelar->click();
                    return;
                }
                f->EdSenha->setText(*r);
                f->btOk->click();
            });
        });
    }
    // Without this a later showing of the form would run the lambda on a destroyed object. An
    // answer already scheduled does no harm, since it holds only the form and its own copy of the
    // text.
    ~RespostasSenha() { QObject::disconnect(conn_); }
    // To be filled before the action that asks: an entry with text is typed and confirmed, a
    // nullopt entry presses cancel.
    QList<std::optional<QString>> fila;
    // Counts requests, not successes. Tests compare it with the number expected, so a request too
    // many shows up even though it was merely cancelled.
    int pedidas = 0;

private:
    QMetaObject::Connection conn_;
};

// The control of the screen that has (or gets back, once the screen is active again) the focus.
QString foco(QWidget* tela) { return tela->focusWidget() ? tela->focusWidget()->objectName() : QString(); }

// One pass is not enough where handling an event schedules another, as a zero timer or a queued
// focus change does. Five rounds let such short chains run out before a test looks at the result.
void espera()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

} // namespace

// Fixture in which each data row gets its own database, message responder, password queue and
// folders, built by init() and dropped by cleanup(). Tests set the Run() fields and insert their
// rows first, then call abre(), so that the screen opens on the state under test. Most edits end
// in a cancel or a save so that no product is left in edit.
class TstCadProdutoRegras : public QObject {
    Q_OBJECT
private:
    // Owns the database behind db_. It has to outlive the screens, which are opened on a reference
    // to that database.
    std::unique_ptr<pcptest::TestDb> test_;
    // Borrowed from test_, valid only between init() and cleanup().
    db::Database* db_ = nullptr;
    // Shared with Messages, which keeps it installed. It holds the scripted answers and records
    // the texts shown, so tests call clear() on it before the step whose messages they check.
    std::shared_ptr<ScriptedResponder> r_;
    std::unique_ptr<RespostasSenha> senhas_;
    // Holds the ini and program folders of one row. Saved layouts therefore cannot leak into the
    // next row.
    std::unique_ptr<QTemporaryDir> pastas_;

    // Activates the window both through the widget and through QApplication, because the focus
    // tests need an active window and no user is there to click it. The wait lets whatever the
    // opening scheduled, password answers included, finish before the test goes on.
    TFoCadProduto* abre()
    {
        auto* s = Screens::open<TFoCadProduto>(*db_);
        s->activateWindow();
        QApplication::setActiveWindow(s);
        espera();
        return s;
    }
    // Many checks shape the SQL so that the number expected is a fixed one, as in COUNT(*) - 2 for
    // three rows.
    int conta(const QString& sql) { return db_->scalar(sql).toInt(); }
    template <class W = QWidget> W* filho(TFoCadProduto* s, const QString& nome)
    {
        auto* w = s->findChild<W*>(nome);
        // Names the missing control in the test log. The null that follows would otherwise not
        // tell which row or name was wrong.
        if (!w) qWarning("no control %s", qPrintable(nome));
        return w;
    }
    void digita(TFoCadProduto* s, const QString& nome, const QString& texto) { pcptest::digitaEm(s, nome, texto); }
    // include of a product that passes the save's checks, left in include
    void comeca(TFoCadProduto* s, int codigo)
    {
        // The code must be queued before the click, because the include asks for it in an input
        // box while BotaoIncluirClick() is still running.
        r_->answerInput(QString::number(codigo));
        s->BotaoIncluirClick();
        QCOMPARE(s->modo(), QChar(u'I'));
        digita(s, u"edNOME1"_s, u"SAPATO"_s);
        digita(s, u"edUNID_PAD"_s, u"PC"_s);
        digita(s, u"edTipoItemSped"_s, u"04"_s);
        // Written straight into the record instead of typed, so this value passes through no
        // control and moves no focus.
        s->produtos()[u"SUBST_TRIB"_s] = u"N"_s;
    }
    // The tests store the content in upper case and answer in lower case, as "N1" and "n1", and
    // expect that to be accepted. Case therefore does not matter to the comparison they exercise.
    void senha(int codigo, const QString& conteudo)
    {
        db_->exec(u"INSERT INTO ACESSO (Codigo, Conteudo, Descricao, Inf_Usuario) VALUES (?, ?, 'teste', 'N')"_s, {codigo, conteudo});
    }
    // enters a control as the keyboard does and lets the password be asked
    void entra(TFoCadProduto* s, const QString& nome)
    {
        QWidget* w = filho(s, nome);
        QVERIFY(w);
        // The Tab reason marks the entry as one made from the keyboard. The wait after it covers
        // the whole password dialog, from its showing to the queued click that closes it.
        w->setFocus(Qt::TabFocusReason);
        espera();
        // the screen is active again once the password dialog is gone
        QApplication::setActiveWindow(s);
        // Lets the screen settle the focus after it is active again, since a refused password may
        // send it to another control.
        espera();
    }

private slots:
    // Global data: QtTest runs every test, and every row of it, once for each engine row. The
    // three rows of senha23, for instance, run three times on each engine.
    void initTestCase_data() { pcptest::engineRows(); }
    void init()
    {
        // Built anew for every row on the engine of the current global row. Fixed codes such as 3
        // or 4 can thus be reused by each test without clashing.
        test_ = std::make_unique<pcptest::TestDb>(pcptest::globalEngine());
        db_ = &test_->db();
        // Prepares the base of the product screen, with the two ORCAOFI tables handed over in
        // addition.
        pcptest::baseCadProduto(*db_, {data::ORCAOFIC(), data::ORCAOFII()});
        pastas_ = std::make_unique<QTemporaryDir>();
        // Points the settings at the temporary folder before a screen can open, so layouts are
        // read from and written to it and not to the user's own files.
        Run().cDirIni = pastas_->filePath(u"ini"_s);
        SetProgramDir(pastas_->filePath(u"programa"_s));
        Run().cNomeFilial = u"MATRIZ"_s;
        r_ = std::make_shared<ScriptedResponder>();
        // Must be in place before any screen opens, since message and input boxes raised from then
        // on are answered by the script.
        Messages::install(r_);
        senhas_ = std::make_unique<RespostasSenha>();
    }
    // The order matters. Screens go first, while their database, responder and folders still
    // exist. The password hook and the responder follow, db_ is cleared before its owner is freed,
    // and the folders go last because closing a screen writes layout files into them.
    void cleanup()
    {
        Screens::destroyAll();
        senhas_.reset();
        Messages::install(nullptr);
        db_ = nullptr;
        test_.reset();
        pastas_.reset();
    }

    // captions and controls by installation, on the screen
    void controlesPorInstalacao_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<int>("loja");
        QTest::addColumn<QString>("controle");
        QTest::addColumn<QString>("rotulo");    // the caption shown beside it ("" not checked)
        QTest::addColumn<bool>("visivel");
        QTest::addColumn<bool>("habilitado");
        // The first three rows look at one control, edLOCALIZA, whose caption is the only thing
        // that changes: "Localização" on 1, "Modelo" on 51 and "Cod. Barras" on 438.
        QTest::newRow("localizacao") << 1 << 0 << u"edLOCALIZA"_s << u"Localização"_s << true << true;
        QTest::newRow("modelo 51") << 51 << 0 << u"edLOCALIZA"_s << u"Modelo"_s << true << true;
        QTest::newRow("cod barras 438") << 438 << 0 << u"edLOCALIZA"_s << u"Cod. Barras"_s << true << true;
        // The one row that expects a control shown but disabled, which is why visibility and
        // enabling are separate columns.
        QTest::newRow("referencia 51") << 51 << 0 << u"edReferencia"_s << u"Referencia"_s << true << false;
        // This row and the next use the same installation 97 and the same box. Only the store
        // differs, 4 giving "Varejo" and 0 giving "Lista 1".
        QTest::newRow("varejo 97 loja 4") << 97 << 4 << u"edLista1Principal"_s << u"Varejo"_s << true << true;
        QTest::newRow("lista 1") << 97 << 0 << u"edLista1Principal"_s << u"Lista 1"_s << true << true;
        // A hidden control is still expected to be enabled: the screen hides it without disabling
        // it, and Qt keeps the two states apart.
        QTest::newRow("markup 2 comum") << 1 << 0 << u"edMarkup2"_s << u"Mark Up 2"_s << false << true;
        QTest::newRow("markup 2 160") << 160 << 0 << u"edMarkup2"_s << u"Mark Up 2"_s << true << true;
        QTest::newRow("comissao e fisico 316") << 316 << 0 << u"pnComissaoFisico"_s << QString() << true << true;
        QTest::newRow("comissao e fisico comum") << 1 << 0 << u"pnComissaoFisico"_s << QString() << false << true;
        QTest::newRow("unidade dipi 90") << 90 << 0 << u"ComboBox2"_s << QString() << true << true;
        QTest::newRow("unidade dipi comum") << 1 << 0 << u"ComboBox2"_s << QString() << false << true;
        QTest::newRow("densidade 121") << 121 << 0 << u"pnPrecoDensidade"_s << QString() << true << true;
        QTest::newRow("largura") << 1 << 0 << u"edLargura"_s << u"Largura"_s << true << true;
        QTest::newRow("m2 121") << 121 << 0 << u"edLargura"_s << u"M2"_s << true << true;
        QTest::newRow("altura 224") << 224 << 0 << u"edComprimento"_s << u"Altura"_s << true << true;
        QTest::newRow("grade secundaria 130") << 130 << 0 << u"edTIPO"_s << u"Grade Secund."_s << true << true;
        QTest::newRow("grade secundaria comum") << 1 << 0 << u"edTIPO"_s << u"Grade Secund."_s << false << true;
        QTest::newRow("ferramenta comum") << 95 << 0 << u"pnFerramenta"_s << QString() << false << true;
        QTest::newRow("precos 193") << 193 << 0 << u"BotaoPrecos"_s << QString() << true << true;
        QTest::newRow("precos comum") << 1 << 0 << u"BotaoPrecos"_s << QString() << false << true;
    }
    void controlesPorInstalacao()
    {
        QFETCH(int, instalacao);
        QFETCH(int, loja);
        QFETCH(QString, controle);
        QFETCH(QString, rotulo);
        QFETCH(bool, visivel);
        QFETCH(bool, habilitado);
        // Set before abre(), because the installation and the store decide what the screen shows
        // when it opens.
        Run().nFatModNf = instalacao;
        Run().nLoja = loja;
        auto* s = abre();
        QWidget* w = filho(s, controle);
        QVERIFY(w);
        // isHidden() tells whether this control was itself hidden. isVisible() would also be false
        // for a control whose page is not the one on display, as happens while the list is being
        // browsed.
        QCOMPARE(!w->isHidden(), visivel);
        QCOMPARE(w->isEnabled(), habilitado);
        if (!rotulo.isEmpty()) {
            QLabel* lb = nullptr;
            // The caption is found through its buddy link, so the check also covers that the label
            // belongs to this control. A label with the right text but no link fails the QVERIFY
            // below.
            for (QLabel* l : s->findChildren<QLabel*>())
                if (l->buddy() == w) lb = l;
            QVERIFY(lb);
            QCOMPARE(lb->text(), rotulo);
            // The label has to be hidden or shown together with its control, otherwise a caption
            // would stand beside nothing.
            QCOMPARE(!lb->isHidden(), visivel);
        }
    }

    // installation 8 cuts the name at 35 characters as it is typed
    void nomeDe35()
    {
        Run().nFatModNf = 8;
        auto* s = abre();
        comeca(s, 3);
        auto* e = filho<DBEdit>(s, u"edNOME1"_s);
        e->setFocus();
        // comeca() left "SAPATO" in the name. With it selected the first key replaces it;
        // otherwise the field would not end as 35 times "A".
        e->selectAll();
        // Real key events are sent, since the cut has to happen while typing. Of the 40 letters
        // the last 5 are dropped.
        QTest::keyClicks(e, QString(40, u'A'));
        QCOMPARE(s->produtos()[u"NOME1"_s].AsString(), QString(35, u'A'));
        s->BotaoCancelarClick();
    }

    // leaving a control forward sends the focus where the installation wants it
    void saltosDeFoco_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<int>("loja");
        QTest::addColumn<QString>("sai");
        QTest::addColumn<QString>("vai");
        // The first three rows follow the short path of store 2 on 83: unit to list 1, list 1 to
        // Nivel 1, and Nivel 3 straight to the save button.
        QTest::newRow("unidade 83 loja 2") << 83 << 2 << u"edUNID_PAD"_s << u"edLista1Principal"_s;
        QTest::newRow("lista 1 83 loja 2") << 83 << 2 << u"edLista1Principal"_s << u"edNivel1"_s;
        QTest::newRow("nivel 3 83 loja 2") << 83 << 2 << u"edNivel3"_s << u"BotaoGravar"_s;
        // This row and the next leave the same box, edCONVERSAO. 172 goes on to edSIT_TRIBUT while
        // an ordinary installation goes to edReferencia.
        QTest::newRow("conversao 172") << 172 << 0 << u"edCONVERSAO"_s << u"edSIT_TRIBUT"_s;
        QTest::newRow("conversao comum") << 1 << 0 << u"edCONVERSAO"_s << u"edReferencia"_s;
        QTest::newRow("tipo produto 172") << 172 << 0 << u"edTipoItemSped"_s << u"DblSt"_s;
    }
    void saltosDeFoco()
    {
        QFETCH(int, instalacao);
        QFETCH(int, loja);
        QFETCH(QString, sai);
        QFETCH(QString, vai);
        Run().nFatModNf = instalacao;
        Run().nLoja = loja;
        auto* s = abre();
        comeca(s, 3);
        QWidget* w = filho(s, sai);
        QVERIFY(w);
        // Places the focus without a Tab, and the check below confirms it stayed there. Only then
        // can the later move be put down to leaving the control and not to a jump on entering it.
        w->setFocus(Qt::OtherFocusReason);
        espera();
        QCOMPARE(foco(s), sai);
        QTest::keyClick(w, Qt::Key_Tab);
        espera();
        QCOMPARE(foco(s), vai);
        // Guards against a jump that passes through a control asking for a password. Such a
        // request would be cancelled by the empty queue and could go unnoticed in the focus alone.
        QCOMPARE(senhas_->pedidas, 0);
        s->BotaoCancelarClick();
    }

    // passwords asked when a control is entered while a product is edited
    void senhasAoEntrar_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<QString>("controle");
        QTest::addColumn<QString>("resposta");   // "-" cancels
        QTest::addColumn<int>("pedidas");
        QTest::addColumn<QString>("foco");
        QTest::addColumn<bool>("escreve");      // the focused box takes typing
        // Three outcomes for the NCM box: the right password keeps the focus there, a wrong one
        // sends it on to edCONVERSAO, and an ordinary installation asks nothing. The null answer
        // in the last case leaves the queue empty.
        QTest::newRow("ncm 121 certa") << 121 << u"DbeNCM"_s << u"n1"_s << 1 << u"DbeNCM"_s << true;
        QTest::newRow("ncm 121 errada") << 121 << u"DbeNCM"_s << u"x"_s << 1 << u"edCONVERSAO"_s << true;
        QTest::newRow("ncm comum") << 1 << u"DbeNCM"_s << QString() << 0 << u"DbeNCM"_s << true;
        // With the right password the focus lands in another box, edLista1Liberada, which takes
        // the place of the first one. A cancel sends it past list 1 to edRefFornec.
        QTest::newRow("lista 1 certa") << 1 << u"edLista1Principal"_s << u"l1"_s << 1 << u"edLista1Liberada"_s << true;
        QTest::newRow("lista 1 cancelada") << 1 << u"edLista1Principal"_s << u"-"_s << 1 << u"edRefFornec"_s << true;
        QTest::newRow("empenho 160 certa") << 160 << u"edQTD_EMP1"_s << u"q1"_s << 1 << u"edQTD_EMP1"_s << true;
        // Unlike the NCM box, a refusal here leaves the focus where it is and only makes the box
        // read-only. The last column tells this row from the one above it.
        QTest::newRow("empenho 160 errada") << 160 << u"edQTD_EMP1"_s << u"x"_s << 1 << u"edQTD_EMP1"_s << false;
        QTest::newRow("empenho comum") << 1 << u"edQTD_EMP1"_s << QString() << 0 << u"edQTD_EMP1"_s << true;
    }
    void senhasAoEntrar()
    {
        QFETCH(int, instalacao);
        QFETCH(QString, controle);
        QFETCH(QString, resposta);
        QFETCH(int, pedidas);
        QFETCH(QString, foco);
        QFETCH(bool, escreve);
        // The three passwords exist in every row, with different contents. If a control asked for
        // the wrong one, the right answer of the row would be refused and the focus check would
        // fail.
        senha(128, u"N1"_s);
        senha(196, u"L1"_s);
        senha(58, u"Q1"_s);
        Run().nFatModNf = instalacao;
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO, LISTA1) VALUES (1, 4, 'A', '1', 10)"_s);
        auto* s = abre();
        s->BotaoAlterarClick();
        QCOMPARE(s->modo(), QChar(u'A'));
        // Drops whatever was said while opening and editing, so the text check further down sees
        // only the message of the refused password.
        r_->clear();
        // Null means nothing is queued, "-" queues a cancel and any other text is typed. Null and
        // "-" must stay apart, because the first expects no request and the second expects one.
        if (!resposta.isNull()) senhas_->fila << (resposta == u"-"_s ? std::nullopt : std::optional<QString>(resposta));
        // The box lies on this page, and Qt gives the keyboard focus only to a widget that can be
        // seen.
        if (controle == u"edQTD_EMP1"_s) s->paginas()->setActivePage(u"Estatisticos"_s);
        entra(s, controle);
        QCOMPARE(senhas_->pedidas, pedidas);
        // The qualifier is needed because the fetched variable foco hides the function of the same
        // name.
        QCOMPARE(::foco(s), foco);
        auto* e = qobject_cast<QLineEdit*>(s->focusWidget());
        QVERIFY(e);
        QCOMPARE(!e->isReadOnly(), escreve);
        // Only a wrong answer is checked for its text. The comparison is with the whole list, so a
        // second message would fail it.
        if (resposta == u"x"_s) QCOMPARE(r_->texts(), QStringList{u"Senha invalida"_s});
        if (foco == u"edLista1Liberada"_s) {
            // the second box writes list 1; leaving it brings list 1 back
            QVERIFY(filho(s, u"edLista1Principal"_s)->isHidden());
            e->selectAll();
            // Typed with a decimal comma over the selected text and committed by the Tab. The
            // record must then hold 12.5 and no longer the 10 inserted above.
            QTest::keyClicks(e, u"12,5"_s);
            QTest::keyClick(e, Qt::Key_Tab);
            espera();
            QCOMPARE(s->produtos()[u"LISTA1"_s].AsFloat(), 12.5);
            QVERIFY(filho(s, u"edLista1Liberada"_s)->isHidden());
            QVERIFY(!filho(s, u"edLista1Principal"_s)->isHidden());
        }
        s->BotaoCancelarClick();
    }

    // password 23 refused on 8: the register browses and edits, observations included, but
    // writes no size nor region, the multi-size box included; elsewhere it closes
    void senha23_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<QString>("resposta");   // null: the dialog cancelled
        QTest::addColumn<bool>("aberta");
        QTest::addColumn<bool>("tamanhos");
        // The two results are independent on 8: a refusal still opens the screen but closes the
        // size functions. The last row shows that elsewhere a refusal closes the screen, so its
        // last column is never reached.
        QTest::newRow("8 recusada") << 8 << QString() << true << false;
        QTest::newRow("8 dada") << 8 << u"s23"_s << true << true;
        QTest::newRow("comum recusada") << 1 << QString() << false << false;
    }
    void senha23()
    {
        QFETCH(int, instalacao);
        QFETCH(QString, resposta);
        QFETCH(bool, aberta);
        QFETCH(bool, tamanhos);
        senha(23, u"S23"_s);
        Run().nFatModNf = instalacao;
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        // Queued before the screen opens, because password 23 is asked during the opening itself.
        senhas_->fila << (resposta.isNull() ? std::nullopt : std::optional<QString>(resposta));
        // held weakly from the start: refused, the screen closes and frees itself
        QPointer<TFoCadProduto> s = Screens::open<TFoCadProduto>(*db_);
        QApplication::setActiveWindow(s);
        espera();
        QCOMPARE(senhas_->pedidas, 1);
        espera();
        QCOMPARE(!s.isNull() && s->isVisible(), aberta);
        // From here on the pointer may be null, so the refused row stops before anything touches
        // the screen.
        if (!aberta) return;
        QCOMPARE(s->botao(u"BotaoIncluir"_s)->isEnabled(), tamanhos);
        s->BotaoAlterarClick();
        QCOMPARE(s->modo(), QChar(u'A'));
        QCOMPARE(s->botao(u"TamanhoBotaoIncluir"_s)->isEnabled(), tamanhos);
        QCOMPARE(filho(s, u"gbVariosTamanhos"_s)->isEnabled(), tamanhos);
        QVERIFY(s->botao(u"ObsBotaoIncluir"_s)->isEnabled());
        // Text can be set on a disabled box, and the handler is called directly on the next line.
        // The zero rows expected therefore prove that the handler itself refuses, not merely that
        // its controls are grey. When allowed, "40,41" gives two sizes.
        filho<QLineEdit>(s, u"edVariosTamanhos"_s)->setText(u"40,41"_s);
        s->Button12Click();
        QCOMPARE(conta(u"SELECT COUNT(*) FROM TAMANHO"_s), tamanhos ? 2 : 0);
        s->BotaoCancelarClick();
    }

    // "Gravar" of the product with a tab's panel still open: the panel's own OK runs first, with
    // its checks and a region's password 58 before the product's; a panel that stays open holds
    // the save, shown and named
    void paineisAbertosAoGravar_data()
    {
        QTest::addColumn<QString>("painel");
        QTest::addColumn<QStringList>("senhas");   // the answers to password 58, each asked once ("-" cancels)
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<bool>("gravou");
        QTest::addColumn<QString>("pagina");       // shown when the save is held
        QTest::addColumn<QString>("confere");      // counts 1 once the product is saved or cancelled
        // A region panel asks password 58 once for itself and once for the product, hence two
        // answers. The other panels ask it only for the product.
        const QStringList regiaoEProduto{u"q1"_s, u"q1"_s}, produto{u"q1"_s};
        // Builds the message of a held save. The caller passes the panel's name with its article,
        // as in "a região fiscal" or "o tamanho", since the gender differs.
        const auto recusa = [](const QString& painel) {
            return u"Confirme ou cancele "_s + painel + u" em edição antes de gravar o produto."_s;
        };
        // The log table's name comes from the date, so the query is put together at run time.
        const QString log = u"SELECT COUNT(*) FROM "_s + LogSysTabela(QDate::currentDate()) + u" WHERE "_s;
        QTest::newRow("regiao incluida") << u"regiao incluida"_s << regiaoEProduto << QStringList{} << true << QString()
                                         << u"SELECT COUNT(*) FROM ALIQBASE WHERE Cod_Reduz = 4 AND REGIAOFISC = '2' AND ALIQUOTA = 12"_s;
        QTest::newRow("regiao incluida, log") << u"regiao incluida"_s << regiaoEProduto << QStringList{} << true << QString()
                                              << log + u"Log LIKE 'Inclusão região fiscal Produto: 4|Região: 2|Aliq.: 12%'"_s;
        // The refused region must not exist: zero rows plus one gives the 1 that every row
        // compares with. Only one answer is queued, as the save stops before the product's own
        // password.
        QTest::newRow("regiao incluida, senha recusada")
            << u"regiao incluida"_s << QStringList{u"-"_s} << QStringList{recusa(u"a região fiscal"_s)} << false << u"RegiaoFiscal"_s
            << u"SELECT COUNT(*) + 1 FROM ALIQBASE WHERE Cod_Reduz = 4 AND REGIAOFISC = '2'"_s;
        QTest::newRow("regiao alterada") << u"regiao alterada"_s << regiaoEProduto << QStringList{} << true << QString()
                                         << u"SELECT COUNT(*) FROM ALIQBASE WHERE Cod_Reduz = 4 AND REGIAOFISC = '1' AND ALIQUOTA = 18"_s;
        QTest::newRow("tamanho alterado") << u"tamanho alterado"_s << produto << QStringList{} << true << QString()
                                          << u"SELECT COUNT(*) FROM TAMANHO WHERE Cod_Reduz = 4 AND TAMANHO = '37' AND LISTA1 = 99"_s;
        // The blank size fails the panel's check before any password is asked. After the cancel
        // the stored size 37 must still have its price of 12.5.
        QTest::newRow("tamanho em branco") << u"tamanho em branco"_s << QStringList{}
                                           << QStringList{u"Tamanho Invalido"_s, recusa(u"o tamanho"_s)} << false << u"Tamanho"_s
                                           << u"SELECT COUNT(*) FROM TAMANHO WHERE Cod_Reduz = 4 AND TAMANHO = '37' AND LISTA1 = 12.5"_s;
        // Size 37 is there from the start and 39 and 40 come from the box: 3 rows minus 2 gives 1.
        QTest::newRow("varios tamanhos digitados") << u"varios tamanhos"_s << produto << QStringList{} << true << QString()
                                                   << u"SELECT COUNT(*) - 2 FROM TAMANHO WHERE Cod_Reduz = 4 AND TAMANHO IN ('37', '39', '40')"_s;
        // "12345" has five characters and is refused with a message, but 39 is kept and the save
        // goes on. 37 and 39 make 2 rows, minus 1.
        QTest::newRow("varios tamanhos, um longo")
            << u"varios tamanho longo"_s << produto << QStringList{u"Cada tamanho deve ter no máximo 4 caracteres."_s} << true << QString()
            << u"SELECT COUNT(*) - 1 FROM TAMANHO WHERE Cod_Reduz = 4 AND TAMANHO IN ('37', '39')"_s;
        QTest::newRow("observacao incluida") << u"observacao"_s << produto << QStringList{} << true << QString()
                                             << u"SELECT COUNT(*) FROM OBSEPROD WHERE Cod_Reduz = 4 AND Observacao = 'ENTREGA EM MAIO'"_s;
        // An observation panel left empty does not hold the save and leaves no row behind: 0 plus
        // 1. The empty text box below behaves the same way.
        QTest::newRow("observacao vazia") << u"observacao vazia"_s << produto << QStringList{} << true << QString()
                                          << u"SELECT COUNT(*) + 1 FROM OBSEPROD WHERE Cod_Reduz = 4"_s;
        QTest::newRow("texto vazio") << u"texto vazio"_s << produto << QStringList{} << true << QString()
                                     << u"SELECT COUNT(*) + 1 FROM OBSEPROD WHERE Cod_Reduz = 4"_s;
        // The text has two lines, "UM" and "DOIS", and each becomes its own observation: 2 rows
        // minus 1.
        QTest::newRow("texto das observacoes") << u"texto"_s << produto << QStringList{} << true << QString()
                                               << u"SELECT COUNT(*) - 1 FROM OBSEPROD WHERE Cod_Reduz = 4"_s;
        QTest::newRow("fci em outra aba") << u"fci"_s << produto << QStringList{} << true << QString()
                                          << u"SELECT COUNT(*) FROM ESTPROMA_FCI WHERE Cod_Reduz = 4 AND NumeroFCI = 'B01F70AF'"_s;
    }
    void paineisAbertosAoGravar()
    {
        QFETCH(QString, painel);
        QFETCH(QStringList, senhas);
        QFETCH(QStringList, mensagens);
        QFETCH(bool, gravou);
        QFETCH(QString, pagina);
        QFETCH(QString, confere);
        senha(58, u"Q1"_s);
        // Filled in with the fields the save's checks look at, so only the open panel decides
        // whether the save goes through.
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO, UNID_PAD, SUBST_TRIB, TipoItemSped, CONVERSAO, SIT_TRIBUT) "
                  "VALUES (1, 4, 'A', '1', 'PC', 'N', '04', 1, '0')"_s);
        // One size and one region exist beforehand, so the rows that alter have something to alter
        // and a cancel has an old value to keep.
        db_->exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO, LISTA1) VALUES (1, 4, '37', 12.5)"_s);
        db_->exec(u"INSERT INTO ALIQBASE (Filial, Cod_Reduz, REGIAOFISC, ALIQUOTA, Base_IsentaOutras) VALUES (1, 4, '1', 7, 'O')"_s);
        // Stands in for the region selection dialog and always chooses region 2. That keeps the
        // included region apart from region 1, which the product already has.
        TfoConsRegiaoFiscal::escolha() = [](db::Database&, QWidget*) { return u"2"_s; };
        auto* s = abre();
        s->BotaoAlterarClick();
        QCOMPARE(s->modo(), QChar(u'A'));
        if (painel.startsWith(u"regiao"_s)) {
            s->paginas()->setActivePage(u"RegiaoFiscal"_s);
            // Opening the include takes the region from the replaced choice above, so only the
            // rate has to be typed: 12 for the new region, 18 over the stored 7 for the altered
            // one.
            if (painel == u"regiao incluida"_s) s->AliqBaseBotaoIncluirClick();
            else s->AliqBaseBotaoAlterarClick();
            digita(s, u"edRegiaoALIQUOTA"_s, painel == u"regiao incluida"_s ? u"12"_s : u"18"_s);
        } else if (painel.startsWith(u"varios"_s)) {
            // typed in the box and never added by its own "Incluir"
            s->paginas()->setActivePage(u"Tamanho"_s);
            digita(s, u"edVariosTamanhos"_s, painel == u"varios tamanhos"_s ? u"39,40"_s : u"39,12345"_s);
        } else if (painel.startsWith(u"tamanho"_s)) {
            s->paginas()->setActivePage(u"Tamanho"_s);
            s->TamanhoBotaoAlterarClick();
            if (painel == u"tamanho alterado"_s) digita(s, u"edTamanhoLista1"_s, u"99"_s);
            else s->tamanhos()[u"TAMANHO"_s] = QString();
        } else if (painel.startsWith(u"observacao"_s)) {
            s->paginas()->setActivePage(u"Observacoes"_s);
            s->ObsIncluir();
            if (painel == u"observacao"_s) digita(s, u"edObservacao"_s, u"ENTREGA EM MAIO"_s);
        } else if (painel.startsWith(u"texto"_s)) {
            s->paginas()->setActivePage(u"Observacoes"_s);
            s->ObsDigitarTexto();
            if (painel == u"texto"_s) filho<QPlainTextEdit>(s, u"memoTexto"_s)->setPlainText(u"UM\nDOIS"_s);
        } else {
            // The remaining case is the FCI panel. It is opened and filled, then another page is
            // brought up, so the save has to find an open panel that is not on display.
            s->FciBotaoIncluirClick();
            digita(s, u"edFciNumeroFCI"_s, u"B01F70AF"_s);
            s->paginas()->setActivePage(u"Tamanho"_s);
        }
        // Cleared after the panel is open, so the comparison below covers only what the save
        // itself says.
        r_->clear();
        for (const QString& r : senhas) senhas_->fila << (r == u"-"_s ? std::nullopt : std::optional<QString>(r));
        // the bottom bar's button, as the user presses it
        s->botao(u"BotaoGravar"_s)->click();
        espera();
        QCOMPARE(r_->texts(), mensagens);
        // Matches in both directions: a request too many is counted although the empty queue
        // cancels it, and one too few leaves the count short.
        QCOMPARE(senhas_->pedidas, senhas.size());
        // A held save means still editing with the save button usable, so the user can finish the
        // panel and try again. Both must be false together once the product is saved.
        QCOMPARE(s->modo() == u'A' && s->botao(u"BotaoGravar"_s)->isEnabled(), !gravou);
        if (!gravou) {
            // the panel stays open and shown; the product's "Cancelar" ends it as the panel's own would
            QCOMPARE(s->paginas()->activePage(), pagina);
            s->BotaoCancelarClick();
        }
        // Saved or cancelled, the screen has to be back to browsing, with the list as its only
        // page.
        QCOMPARE(s->paginas()->visiblePages(), QStringList{u"Lista"_s});
        // For the log rows the table is checked first, so a log never written fails here by itself
        // and not as an error in the query below.
        QVERIFY(!confere.contains(u" Log "_s) || db_->tableExists(LogSysTabela(QDate::currentDate())));
        QCOMPARE(conta(confere), 1);
    }

    // "Clonar Produto" includes a product and edits it: closed wherever "Incluir" or "Alterar" is
    // closed for the screen's life (the stores of 51 and 124, 51's head office below ADM and SUP,
    // a store other than 0 with one register for all stores, 8 without password 23)
    void cloneComoInclusao_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<bool>("matriz");
        QTest::addColumn<QString>("nivel");
        QTest::addColumn<int>("loja");          // with one register for all stores when not 0
        QTest::addColumn<bool>("semSenha23");
        QTest::addColumn<bool>("clona");
        // Every refusal row breaks one condition. The two rows of 51's head office differ only in
        // the user's level, which shows that USU is refused and ADM allowed.
        QTest::newRow("51 loja") << 51 << false << u"ADM"_s << 0 << false << false;
        QTest::newRow("124 loja") << 124 << false << u"ADM"_s << 0 << false << false;
        QTest::newRow("51 matriz USU") << 51 << true << u"USU"_s << 0 << false << false;
        QTest::newRow("51 matriz ADM") << 51 << true << u"ADM"_s << 0 << false << true;
        QTest::newRow("produto unico na loja 2") << 1 << true << QString() << 2 << false << false;
        QTest::newRow("8 sem senha 23") << 8 << true << QString() << 0 << true << false;
        QTest::newRow("comum") << 1 << true << QString() << 0 << false << true;
    }
    void cloneComoInclusao()
    {
        QFETCH(int, instalacao);
        QFETCH(bool, matriz);
        QFETCH(QString, nivel);
        QFETCH(int, loja);
        QFETCH(bool, semSenha23);
        QFETCH(bool, clona);
        Run().nFatModNf = instalacao;
        Run().lMatriz = matriz;
        Run().cNivelUsuario = nivel;
        // A store other than 0 also switches on the single register, because the row is about the
        // two together.
        Run().lProdutoUnico = loja != 0;
        Run().nLoja = loja;
        if (semSenha23) {
            // Password 23 is stored and its request answered with a cancel, so the screen opens in
            // the restricted state of 8. The queue has to be ready before abre().
            senha(23, u"S23"_s);
            senhas_->fila << std::nullopt;
        }
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO, UNID_PAD, SUBST_TRIB, TipoItemSped, CONVERSAO, SIT_TRIBUT, "
                  "REFERENCIA, RefFornec) VALUES (1, 50, 'BOTA', '1', 'PC', 'N', '04', 1, '0', 'RF50', 'RF50')"_s);
        auto* s = abre();
        espera();
        QCOMPARE(s->botao(u"BotaoIncluir"_s)->isEnabled(), clona);
        // Cloning works from the current record, so the list is placed on the product first.
        QVERIFY(s->produtos().Locate(u"Cod_Reduz"_s, 50));
        // the list's pop-up offers it as the buttons offer an include
        std::optional<bool> noMenu;
        // Queued before the signal below, because the menu runs its own event loop and holds the
        // test until it closes. The timer fires inside that loop, reads the state of the action
        // and closes the menu, which lets the emit return.
        QTimer::singleShot(0, [&noMenu] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) {
                    for (QAction* a : m->actions())
                        if (a->text() == u"Clonar Produto"_s) noMenu = a->isEnabled();
                    m->close();
                }
        });
        Q_EMIT s->lista()->customContextMenuRequested(QPoint(5, 5));
        // noMenu stays empty if the action was not found. An absent entry therefore fails even in
        // the rows that expect it disabled.
        QCOMPARE(noMenu, std::optional<bool>(clona));
        r_->clear();
        // The answer to the clone's confirmation. In the refused rows it must remain unused, which
        // the empty list of texts checks.
        r_->answer(MsgButton::Yes);
        // Called directly as well, so the refusal is proved in the method and not only in the
        // disabled menu entry.
        s->ClonarProduto();
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ESTPROMA"_s), clona ? 2 : 1);
        QCOMPARE(s->modo() == u'A', clona);
        if (!clona) {
            QCOMPARE(r_->texts(), QStringList{});   // not even asked
            return;
        }
        s->BotaoCancelarClick();
        // The clone was already counted in the table while being edited, so a cancel has to remove
        // it and leave only the original.
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ESTPROMA"_s), 1);
    }

    // a double click on "Fisico" of "Principal" says the month of the balance shown
    void mesDoFisico()
    {
        Run().nFatModNf = 7;   // the box shows there
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        auto* s = abre();
        QTest::mouseDClick(filho(s, u"edFisicoPrincipal"_s), Qt::LeftButton);
        QVERIFY(r_->shown.isEmpty());   // browsing: the box is not shown
        s->BotaoConsultarClick();
        QTest::mouseDClick(filho(s, u"edFisicoPrincipal"_s), Qt::LeftButton);
        // Year and month without a separator, so a day in March 2024 gives "202403".
        QCOMPARE(r_->texts(), QStringList{QDate::currentDate().toString(u"yyyyMM"_s)});
        s->BotaoCancelarClick();
        // an include shows no month: no balance was brought up for it
        comeca(s, 5);
        // Removes the month shown for the consulted product, otherwise the check for no message
        // would see the earlier one.
        r_->clear();
        QTest::mouseDClick(filho(s, u"edFisicoPrincipal"_s), Qt::LeftButton);
        QVERIFY(r_->shown.isEmpty());
        s->BotaoCancelarClick();
    }

    // include: list 1 of "Principal" asks nothing
    void lista1NaInclusao()
    {
        // The password exists, so the zero requests checked below come from the include mode and
        // not from a missing password.
        senha(196, u"L1"_s);
        auto* s = abre();
        comeca(s, 3);
        entra(s, u"edLista1Principal"_s);
        QCOMPARE(senhas_->pedidas, 0);
        QCOMPARE(foco(s), u"edLista1Principal"_s);
        QVERIFY(!filho<QLineEdit>(s, u"edLista1Principal"_s)->isReadOnly());
        s->BotaoCancelarClick();
    }

    // 193: "Preços" opens the price lists of an edit with password 196, until they are left
    void botaoPrecos193()
    {
        senha(196, u"L1"_s);
        Run().nFatModNf = 193;
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 4, 'A', '1')"_s);
        auto* s = abre();
        s->BotaoAlterarClick();
        // The page starts closed and must also stay closed after the wrong password. Only then
        // does its opening prove that the right one was needed.
        QVERIFY(!s->paginas()->pageVisible(u"ListaPreco"_s));
        senhas_->fila << u"errada"_s;
        s->BotaoPrecosClick();
        QVERIFY(!s->paginas()->pageVisible(u"ListaPreco"_s));
        senhas_->fila << u"l1"_s;
        s->BotaoPrecosClick();
        QVERIFY(s->paginas()->pageVisible(u"ListaPreco"_s));
        QCOMPARE(s->paginas()->activePage(), u"ListaPreco"_s);
        // Moving to another page is what closes the price lists again; no button or save is
        // involved.
        s->paginas()->setActivePage(u"Principal"_s);
        QVERIFY(!s->paginas()->pageVisible(u"ListaPreco"_s));
        s->BotaoCancelarClick();
    }

    // leaving Nivel 5 takes the class description into the brand on 51, 148, 160, 177, 213
    void marcaDaClasse_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<QString>("marca");
        QTest::newRow("51") << 51 << u"CLASSE NOVE"_s;
        QTest::newRow("213") << 213 << u"CLASSE NOVE"_s;
        QTest::newRow("comum") << 1 << u"PROPRIA"_s;
    }
    void marcaDaClasse()
    {
        QFETCH(int, instalacao);
        QFETCH(QString, marca);
        Run().nFatModNf = instalacao;
        // The same class code exists in two branches with different descriptions. "OUTRA" in the
        // brand would mean that the search ignored the branch.
        db_->exec(u"INSERT INTO ESTNIV5 (Filial, Nivel5, Descric5) VALUES (1, '000009', 'CLASSE NOVE'), (2, '000009', 'OUTRA')"_s);
        auto* s = abre();
        comeca(s, 3);
        // A brand is typed first, so the rows show the difference between one overwritten by the
        // class and one kept as typed.
        digita(s, u"edMARCA"_s, u"PROPRIA"_s);
        digita(s, u"edNivel5"_s, u"000009"_s);
        // The Tab is sent to the class box because the brand is filled on leaving it, not while
        // the code is typed.
        QTest::keyClick(filho(s, u"edNivel5"_s), Qt::Key_Tab);
        espera();
        QCOMPARE(s->produtos()[u"MARCA"_s].AsString(), marca);
        s->BotaoCancelarClick();
    }

    // 86 VORL: the internal commissions start from the list names' and are saved with the product
    void comissaoInterna()
    {
        Run().nFatModNf = 86;
        Run().cNomeFilial = u"VORLAN"_s;
        // Internal and external rates differ in both lists, so the 1.5 and 2 checked below can
        // only come from the internal column.
        db_->exec(u"INSERT INTO NOMLISTA (Filial, Lista, Descricao, PerComisExt, PerComisInt) VALUES "
                  "(1, '1', 'VAREJO', 5, 1.5), (1, '2', 'ATACADO', 4, 2)"_s);
        auto* s = abre();
        comeca(s, 3);
        for (int k = 1; k <= 5; ++k) s->produtos()[u"LISTA%1"_s.arg(k)] = 10.0 * k;
        QVERIFY(!s->findChild<QGroupBox*>(u"gbComissaoInterna"_s)->isHidden());
        QCOMPARE(s->comissaoInterna()[u"Per_ComisInt1"_s].AsFloat(), 1.5);
        QCOMPARE(s->comissaoInterna()[u"Per_ComisInt2"_s].AsFloat(), 2.0);
        // List 7 has no entry among the names, so its commission comes only from what is typed.
        // The comma is read as the decimal mark, giving 3.25.
        digita(s, u"edPer_ComisInt7"_s, u"3,25"_s);
        s->BotaoGravarClick();
        QCOMPARE(s->paginas()->visiblePages(), QStringList{u"Lista"_s});
        QCOMPARE(db_->scalar(u"SELECT Per_ComisInt1 FROM ComissaoProduto WHERE Filial = 1 AND Cod_Reduz = 3"_s).toDouble(), 1.5);
        QCOMPARE(db_->scalar(u"SELECT Per_ComisInt7 FROM ComissaoProduto WHERE Filial = 1 AND Cod_Reduz = 3"_s).toDouble(), 3.25);
        // an edit shows the stored row; a cancelled one leaves it
        s->BotaoAlterarClick();
        QCOMPARE(s->comissaoInterna()[u"Per_ComisInt7"_s].AsFloat(), 3.25);
        digita(s, u"edPer_ComisInt7"_s, u"9"_s);
        // The typed 9 must not reach the table: the commission follows the product's cancel just
        // as it follows its save.
        s->BotaoCancelarClick();
        QCOMPARE(db_->scalar(u"SELECT Per_ComisInt7 FROM ComissaoProduto WHERE Filial = 1 AND Cod_Reduz = 3"_s).toDouble(), 3.25);
        s->BotaoAlterarClick();
        digita(s, u"edPer_ComisInt7"_s, u"9"_s);
        s->BotaoGravarClick();
        QCOMPARE(db_->scalar(u"SELECT Per_ComisInt7 FROM ComissaoProduto WHERE Filial = 1 AND Cod_Reduz = 3"_s).toDouble(), 9.0);
        // Two saves and one row: the edit rewrites the product's commissions and does not add a
        // second set.
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ComissaoProduto"_s), 1);
    }

    // the commission groups where there is no "VORL" branch
    void gruposDeComissao_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<QString>("filial");
        QTest::addColumn<bool>("externas");
        QTest::addColumn<bool>("internas");
        // Neither the installation nor the branch name decides alone: 86 outside VORL shows no
        // group, while 438 in a VORL branch shows both.
        QTest::newRow("comum") << 1 << u"MATRIZ"_s << true << false;
        QTest::newRow("86 sem VORL") << 86 << u"MATRIZ"_s << false << false;
        QTest::newRow("438 VORL") << 438 << u"VORL NORTE"_s << true << true;
    }
    void gruposDeComissao()
    {
        QFETCH(int, instalacao);
        QFETCH(QString, filial);
        QFETCH(bool, externas);
        QFETCH(bool, internas);
        Run().nFatModNf = instalacao;
        Run().cNomeFilial = filial;
        // The list has an internal rate of 1.5 to offer, so the empty table checked at the end is
        // not due to missing data.
        db_->exec(u"INSERT INTO NOMLISTA (Filial, Lista, Descricao, PerComisExt, PerComisInt) VALUES (1, '1', 'VAREJO', 5, 1.5)"_s);
        auto* s = abre();
        comeca(s, 3);
        QCOMPARE(!filho(s, u"edPER_COMIS1"_s)->isHidden(), externas);
        QCOMPARE(!filho(s, u"gbComissaoInterna"_s)->isHidden(), internas);
        s->BotaoGravarClick();
        // only 86 in a VORL branch keeps internal commissions
        QCOMPARE(conta(u"SELECT COUNT(*) FROM ComissaoProduto"_s), 0);
    }

    // "Imprimir": the standard grid report of the list as it stands (branch, active, order)
    void imprimeLista()
    {
        // Only two of the four rows belong in the print: 5 is inactive and 8 is of another branch.
        // Code 7 is inserted before 3, so the expected order does not follow the insertion.
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO, LISTA1) VALUES (1, 7, 'TENIS', '1', 99.9), "
                  "(1, 3, 'BOTA', '1', 150), (1, 5, 'CHINELO', '0', 20), (2, 8, 'SANDALIA', '1', 30)"_s);
        ResetPrintSettings();
        LiberaTipoImpr();
        // Wipes every hook at once, so it has to come before the individual hooks are set.
        Hooks() = PrintHooks{};
        Hooks().impressorasSistema = [] { return QStringList{}; };
        CapturaRelatorio cap(14);
        // A fixed clock, so that the page can be compared as text.
        Hooks().agora = [] { return QDateTime(QDate(2024, 3, 5), QTime(8, 0, 1)); };
        auto* s = abre();
        // Starts as true so that a column dialog that never opens fails the check after the print,
        // which expects the button to have been disabled meanwhile.
        bool ligadoDurante = true;
        // Runs in place of the user at the column dialog: it notes the state of the print button,
        // keeps three columns and confirms.
        Hooks().dialogoColunas = [&](TfoColunasRelPadrao& d) {
            ligadoDurante = s->botao(u"BotaoImprimir"_s)->isEnabled();
            for (const ColunaRelatorio& c : d.colunas())
                d.grdColunas->setColumnVisible(c.field, c.field == u"Cod_Reduz"_s || c.field == u"NOME1"_s || c.field == u"LISTA1"_s);
            d.btConfirmar->click();
        };
        Run().cNomeFilial = u"FILIAL UM"_s;
        Run().cModulo = u"PCP"_s;
        s->BotaoImprimirClick();
        QVERIFY(!ligadoDurante);
        QVERIFY(s->botao(u"BotaoImprimir"_s)->isEnabled());
        QCOMPARE(cap.trabalhos.size(), 1);
        QCOMPARE(cap.trabalhos[0].titulo, u"Relatório de produtos"_s);
        using pcptest::linha;
        QStringList pagina = pcptest::cabecalhoPadrao(100, u"Relatório de produtos"_s, 1);
        // The numbers are the columns where each text starts on a line of 100. The prices print
        // with a decimal comma and no trailing zeros, 150 and 99,9.
        pagina << linha(100, {{1, u"CODIGO"_s}, {11, u"DESCRIÇÃO"_s}, {54, u"LISTA 1"_s}}) << QString()
               << linha(100, {{1, u"3"_s}, {11, u"BOTA"_s}, {54, u"150"_s}})
               << linha(100, {{1, u"7"_s}, {11, u"TENIS"_s}, {54, u"99,9"_s}});
        QCOMPARE(pcptest::diferenca(cap.paginas(), {pagina}), QString());
        // The dialog hook refers to local variables of this test, so it must not survive the
        // return.
        Hooks() = PrintHooks{};
        LiberaTipoImpr();
    }

    // the grids' columns and the information panel come back at the next opening; restoring the
    // default columns closes the screen and the next one shows the designed columns
    void layouts()
    {
        auto* s = abre();
        // The designed width is read before any change, to be compared after the restore. 333 is
        // merely a value to recognise.
        const int desenhada = s->lista()->columns().at(3).width;
        s->lista()->setColumnWidth(3, 333);
        s->JvGroupHeader1Click();   // closes the panel
        QCOMPARE(s->alturaInfoAddItem(), 18);
        // Closing is what writes the two ini files, so their existence is checked only after it.
        s->close();
        espera();
        QVERIFY(QFile::exists(Run().cDirIni + u"/DbGrid_FoCadProduto.ini"_s));
        QVERIFY(QFile::exists(Run().cDirIni + u"/DbGridInfoAddItem.ini"_s));
        s = abre();
        QCOMPARE(s->lista()->columns().at(3).width, 333);
        QCOMPARE(s->alturaInfoAddItem(), 18);
        s->RestauraColunasPadrao(s->lista());
        espera();
        QCOMPARE(r_->texts().last(), u"Para concluir esta alteração, a tela será fechada!!!"_s);
        // The screen has to be gone before the next opening, or its adjusted width could still be
        // there. The ini file must go too, since otherwise 333 would be read back.
        QVERIFY(!FoCadProduto());
        QVERIFY(!QFile::exists(Run().cDirIni + u"/DbGrid_FoCadProduto.ini"_s));
        s = abre();
        QCOMPARE(s->lista()->columns().at(3).width, desenhada);
    }

    // "Pesquisa": the active products of every branch in the selection dialog; the chosen code
    // positions the list in the order "Codigo"
    void pesquisaPorCodigo()
    {
        // Three of the four products are active, one of them in branch 2, which gives the 3 rows
        // expected. "BO" in the search box does not narrow them, as ALPARGATA is among them.
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, SITUACAO) VALUES (1, 3, 'BOTA', '1'), (1, 5, 'ALPARGATA', '1'), "
                  "(1, 4, 'INATIVO', '0'), (2, 9, 'OUTRA FILIAL', '1')"_s);
        auto* s = abre();
        auto* busca = filho<QLineEdit>(s, u"EdProduto"_s);
        busca->setText(u"BO"_s);
        // Stays at -1 if the dialog never showed, which tells that case from an empty list.
        int linhas = -1;
        // Scheduled before the click, because the dialog holds BotaoPesquisaClick() until it is
        // closed. The timer runs inside it, takes code 5 and confirms.
        QTimer::singleShot(0, [&linhas] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* sel = qobject_cast<TFoSelecaoMultipla*>(w); sel && sel->isVisible()) {
                    linhas = sel->lista().RecordCount();
                    sel->lista().Locate(u"Codigo"_s, 5);
                    sel->adiciona();
                    sel->confirma();
                }
        });
        s->BotaoPesquisaClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the dialog frees itself
        QCOMPARE(linhas, 3);
        QCOMPARE(filho<QComboBox>(s, u"ComboBox1"_s)->currentText(), u"Codigo"_s);
        // The chosen code replaces the "BO" typed before, and the list has to stand on that same
        // product.
        QCOMPARE(busca->text(), u"5"_s);
        QCOMPARE(s->produtos()[u"Cod_Reduz"_s].AsInteger(), 5);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TstCadProdutoRegras)
#include "tst_cadproduto_regras.moc"
