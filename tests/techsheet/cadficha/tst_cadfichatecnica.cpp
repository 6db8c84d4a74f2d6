// "Cadastro da Ficha Tecnica" driven by object names on both engines: the product list, a new
// sheet by product and complement, its lines with consumption per size, the save messages, the
// sizes typed by hand, the component sought once typed, the prints and the copy of a saved sheet
// into the other companies.
#include "core/Instalacoes.h"
#include "core/Parametros.h"
#include "core/RunState.h"
#include "data/Tabelas.h"
#include "platform/gui/DBGrid.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/PageControl.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Snapshot.h"
#include "platform/report/telas/Preview.h"
#include "printing/TextCapture.h"
#include "support/DigitaData.h"
#include "support/CaixaDeFechar.h"
#include "support/Empresas.h"
#include "support/OutroProcesso.h"
#include "support/TestDb.h"
#include "techsheet/telas/CadConsumoGrade.h"
#include "techsheet/telas/CadFichaTecnica.h"
#include "techsheet/telas/EscolheProduto.h"
#include "techsheet/FichaTecnicaImpressao.h"
#include "techsheet/telas/IncFichaTecnica.h"
#include "techsheet/RecusaEscritas.h"
#include "techsheet/RegisterTestKit.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using namespace pcp;
using namespace pcp::gui;
using namespace pcp::techsheet;
using namespace sheettest;
using namespace Qt::Literals::StringLiterals;
using pcptest::TestDb;

namespace {

// Data that the tests count on by number. Product 100 has a size grid and sizes 37 to 39, 200 and
// 250 are materials with a price, 300 is the one product that starts with a sheet, and 500 has
// GRADE '0'. The tables must exist before it runs. A product added here changes the expected lists
// in listOfProducts and componentChooser.
void fixture(db::Database& d)
{
    d.exec(u"INSERT INTO FILIAL (Filial, NOME, FIL_ENDERE, FIL_NUMERO, FIL_BAIRRO, FIL_CEP, FIL_CIDADE, FIL_ESTADO, FIL_FONE, CGC, INSCEST) "
           "VALUES (1, 'CALCADOS MODELO LTDA', 'RUA DAS FLORES', 120, 'CENTRO', '93300000', 'NOVO HAMBURGO', 'RS', '5135550000', "
           "'12.345.678/0001-90', '123/4567890')"_s);
    d.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, NOME2, REFERENCIA, GRADE, Qtd_Conv) VALUES (1, 100, 'SAPATO SOCIAL', 'PRETO', 'SS-10', '1', 1)"_s);
    // The price 12.5 and the conversion 2 are kept apart by the prints: textPrint expects 1.23456
    // x 12.5 = 15.43 and graphicPrint expects 1.5 x 12.5 = 18.75, so the conversion factor takes
    // no part in a line's total.
    d.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, UNID_PAD, Qtd_Conv, LISTA1) VALUES (1, 200, 'COURO PRETO', 'CP-01', 'M2', 2, 12.5)"_s);
    d.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, UNID_PAD, Qtd_Conv, LISTA1) VALUES (1, 250, 'LINHA NYLON', 'LN-40', 'M', 1, 0.35)"_s);
    d.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, Qtd_Conv) VALUES (1, 300, 'SOLA MONTADA', 'SM-02', 1)"_s);
    // GRADE '0' puts this product outside the size grid. sizesTypedByHand uses it to reach the
    // refusal of a material without quantity, where product 100 would get the window of sizes
    // instead.
    d.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, GRADE) VALUES (1, 500, 'BOLSA TIRACOLO', 'BT-5', '0')"_s);
    // Three sizes mean three CONSUMO rows for each saved line of product 100, so a sheet of two
    // lines holds six.
    for (const char* t : {"37", "38", "39"})
        d.exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO) VALUES (1, 100, ?)"_s, {QString::fromLatin1(t)});
    d.exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, ImprConsumoEmGrade) VALUES (1, 'CABEDAL', ?)"_s, {false});
    d.exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, ImprConsumoEmGrade) VALUES (2, 'PESPONTO', ?)"_s, {false});
    d.exec(u"INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao) VALUES (1, 1, 'CORTE'), (1, 2, 'COSTURA')"_s);
    // This row makes 300 a sub-assembly with a sheet of its own. It gives the "Sim" in the list,
    // the refusal of a second sheet with the same complement, and the warning when 300 is used as
    // a component.
    d.exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA) VALUES (1, 300, '')"_s);
    d.exec(u"INSERT INTO Maquinas (Codigo, Descricao) VALUES (7, 'PRENSA HIDRAULICA'), (12, 'BALANCIM')"_s);
}

// Runs `f` on the first visible top-level widget of type T once the event loop turns (inside the
// modal loop of the dialog that is about to show).
template <class T> void quandoAbrir(std::function<void(T*)> f)
{
    // Call this before the click that opens the dialog: the click stays inside the modal loop
    // until the dialog closes, so nothing after it could act on the dialog. The zero timer fires
    // at the next turn of the event loop, so nothing that turns the loop may come between this
    // call and the click.
    QTimer::singleShot(0, [f] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) {
                // f has to end by closing the dialog. If it leaves the dialog open, the modal loop
                // goes on and the click that opened it does not return to the test.
                f(t);
                return;
            }
        // QFAIL returns from this lambda alone. The test is marked as failed, but the code that
        // called quandoAbrir carries on.
        QFAIL("the dialog did not show");
    });
}

// A line of a 132-column page from its texts by column.
QString textoEm(std::initializer_list<std::pair<int, QString>> partes)
{
    // Columns count from 1, as on the printed page, hence col - 1 below: {5, "000200"} fills
    // columns 5 to 10. Where two parts overlap, the later one overwrites the earlier. Trailing
    // blanks are cut because the result is compared for equality with a captured line.
    QString l(132, u' ');
    for (const auto& [col, t] : partes) l.replace(col - 1, t.size(), t);
    while (l.endsWith(u' ')) l.chop(1);
    return l;
}

QStringList consumo(db::Database& d, const QString& compl_ = QString())
{
    return column(d, u"SELECT OrdComp, TAMANHO, CONSUMO, Componente FROM CONSUMO WHERE Cod_Reduz = 100 AND COMPLFICHA = '%1' "
                     "ORDER BY OrdComp, TAMANHO"_s.arg(compl_));
}

} // namespace

// A typical test runs abre, novaFicha, "Componentes", linha and then "Gravar" of the line, with a
// script answering the message boxes. A QVERIFY that fails in one of the helpers leaves the helper
// alone: the test is marked as failed and its next statement still runs, so the first failure
// reported is the one to read.
class TstCadFichaTecnica : public QObject {
    Q_OBJECT
private:
    // Stays null in the tests that work on several companies, which open the screen on a database
    // of their own.
    std::unique_ptr<TestDb> db_;
    // Not owned here: the screens are destroyed through Screens. A test that closes the window
    // sets this to null, so that nothing later uses a window that may be gone.
    TfoCadFichaTecnica* s_ = nullptr;

    // The order matters. The tables come before the rows of fixture, and the installation number
    // is set before the screen is built, so that both its opening and the later clicks see the
    // same installation. Rows that a test inserts after this call need MontaListaProdutos if the
    // product list has to show them.
    void abre(const QString& engine, int instalacao = 1)
    {
        db_ = std::make_unique<TestDb>(engine);
        (*db_)->ensureTables(data::sharedTables());
        fixture(db_->db());
        Run().nFatModNf = instalacao;
        s_ = Screens::open<TfoCadFichaTecnica>(db_->db());
        QVERIFY(QTest::qWaitForWindowExposed(s_));
    }
    // The screen as the window in front, as after a dialog closes on the desktop.
    void ativa()
    {
        // Keyboard focus belongs to the active window in Qt. Once a modal dialog has closed,
        // setFocus on a field of the screen may give focusWidget nothing until the screen is
        // active again, so the helper activates it and waits.
        QApplication::setActiveWindow(s_);
        QVERIFY(QTest::qWaitForWindowActive(s_));
    }
    // Moves the list's cursor. "Incluir", "Alterar", "Excluir" and the prints act on the product
    // under it, so the tests call this first. It returns false when the product is not in the
    // list.
    bool posiciona(int produto) { return s_->produtos().Locate(u"Cod_Reduz"_s, produto); }
    // "Incluir" of the list with the complement typed in the new-sheet dialog.
    void novaFicha(int produto, const QString& complemento)
    {
        // The handler is registered before "Incluir" is clicked, since that click returns after
        // "OK" has closed the dialog. On return the sheet is open for editing and its header row
        // is already in FICHATEC, although "Gravar" has not been pressed.
        QVERIFY(posiciona(produto));
        quandoAbrir<TfoIncFichaTecnica>([complemento](TfoIncFichaTecnica* d) {
            edit(d, u"edComplemento"_s)->setText(complemento);
            click(d, u"BotaoOK"_s);
        });
        QVERIFY(click(s_, u"BotaoIncluir"_s));
        ativa();
    }
    // The line's component typed over what it held, and Enter.
    void digitaComponente(int componente)
    {
        auto* comp = s_->findChild<DBEdit*>(u"Componente"_s);
        comp->setFocus();
        // Selecting everything makes the keys replace the old code. Without it, typing 250 over
        // 200 would join the two numbers.
        comp->selectAll();
        QTest::keyClicks(comp, QString::number(componente));
        QTest::keyClick(comp, Qt::Key_Return);
    }
    // A line by "Incluir" of the lines: number, component typed and left, quantity, application.
    void linha(ScriptedResponder& script, int ordem, int componente, const QString& quantidade, int aplicacao)
    {
        // The answer is queued first because the question for the line number is asked inside the
        // click. The helper stops before "Gravar", so the caller can check either a saved line or
        // a refusal. Quantities are typed with a decimal comma: "1,5" ends up stored as 1.5.
        script.answerInput(QString::number(ordem));
        QVERIFY(click(s_, u"BotaoIncluirItem"_s));
        semPergunta(script);
        digitaComponente(componente);
        auto* qtd = s_->findChild<DBEdit*>(u"QUANTIDADE"_s);
        // Moving the focus here also leaves the component field, which is one of the two moments
        // when the component is looked up.
        qtd->setFocus();
        qtd->selectAll();
        QTest::keyClicks(qtd, quantidade);
        auto* apl = s_->findChild<DBLookupCombo*>(u"APLICACAO"_s);
        apl->setKeyValue(aplicacao);
        // QComboBox emits activated when a user picks an entry and not when code changes it, so
        // the signal is sent by hand to make the screen see a choice.
        Q_EMIT apl->activated(apl->currentIndex());
    }

    // Line 1 of product 100's new sheet: component 200, quantity 0, its size rows made in
    // "Consumo por Grade" and left by its "Fechar".
    void linhaComTamanhos(ScriptedResponder& script)
    {
        // Quantity 0 on a product with a size grid is what makes "Gravar" of the line open
        // "Consumo por Grade". "Incluir" there creates the rows for 37, 38 and 39, and each takes
        // component 200. The window's handler must be in place before the last click, which
        // returns when "Fechar" has closed it.
        novaFicha(100, QString());
        QVERIFY(click(s_, u"BotaoComponentes"_s));
        linha(script, 1, 200, u"0"_s, 1);
        quandoAbrir<TfoCadConsumoGrade>([](TfoCadConsumoGrade* c) {
            click(c, u"BotaoIncluir"_s);
            click(c, u"BotaoFechar"_s);
        });
        QVERIFY(click(s_, u"BotaoGravarItem"_s));
    }

    // Drops the line-number question just asked, so the checks see only the messages.
    static void semPergunta(ScriptedResponder& script)
    {
        // The question must be the last thing shown. If a message came after it, the caption check
        // fails and nothing is removed, so the message is not lost from the list the test checks
        // next.
        QVERIFY(!script.shown.isEmpty());
        QCOMPARE(script.shown.last().caption, u"Incluir Novo"_s);
        QCOMPARE(script.shown.last().text, u"Ordem do Componente"_s);
        script.shown.removeLast();
    }

private slots:
    // Qt Test reads this as global data: each test runs once per engine, and a test with rows of
    // its own runs every row on each engine. The current engine is read with
    // pcptest::globalEngine().
    void initTestCase_data() { pcptest::engineRows(); }
    void init()
    {
        // Runs before each test and each data row. The run state is shared by the whole process,
        // so the installation number or the company list set by one test would otherwise reach the
        // next. The branch is set after the reset, as a number and as text, and has to match
        // Filial 1 of the fixture.
        ResetRunState();
        Run().nFilialAtual = 1;
        Run().cFilialAtual = u"1"_s;
        LiberaParametros();
    }
    void cleanup()
    {
        // The windows go before the database, because they were opened on a reference to it. Both
        // steps also hold for the tests that have already destroyed their windows or never filled
        // db_.
        Screens::destroyAll();
        s_ = nullptr;
        db_.reset();
    }

    void listOfProducts();
    void machineChosenByItsDescription();
    void revisionDateTypedAsUsersType_data();
    void revisionDateTypedAsUsersType();
    void productShownWholeAndPhotoStretched();
    void newSheetWithLinesAndSizes();
    void lineRulesShowTheirMessages();
    void componentSoughtOnceTyped();
    void sizesTypedByHand();
    void sizesLeftByAnyWayTakeFechar_data();
    void sizesLeftByAnyWayTakeFechar();
    void fecharThatCannotUpdateTheSizesStillLetsTheUserOut_data();
    void fecharThatCannotUpdateTheSizesStillLetsTheUserOut();
    void cancellingANewSheetLeavesNothing();
    void deletingASheet();
    void componentChooser();
    void chooserKeepsItsSearchAndShowsTheRowsBalance();
    void textPrint();
    void graphicPrint();
    void replicationFromTheScreen();
    void pictures();

    void quantityTypedAndShownToSixDecimals();
    void quantityTheLineCannotHoldIsRefused_data();
    void quantityTheLineCannotHoldIsRefused();
    void savedWhileAnotherProgramWrites();
    void cancelledNewLineLeavesNothing();
    void closingDuringIncluirIsCancelar();
    void newSheetLeftAsksNamingItsSavedLines_data();
    void newSheetLeftAsksNamingItsSavedLines();
    void deletingWhatAnotherUserEdits();
    void sheetDeletedUnderTheUserIsNeitherSavedNorCopied();
    void undoneLineSaveKeepsWhatWasTyped();
    void enterFollowsThePanelAndF4DoesNothing();
};

// The screen opens in order 2, by first name, so the rows come as BOLSA, COURO, LINHA, SAPATO,
// SOLA, which is 500, 200, 250, 100, 300. The search works on the column of the current order,
// which is why the same box finds a name first and a reference later.
void TstCadFichaTecnica::listOfProducts()
{
    abre(pcptest::globalEngine());
    QCOMPARE(s_->paginas()->visiblePages(), QStringList{u"tsLista"_s});
    QCOMPARE(s_->ordem(), 2);
    auto* g = s_->findChild<DBGrid*>(u"dbgProdutos"_s);
    QCOMPARE(headers(g), (QStringList{u"Codigo"_s, u"Referência"_s, u"Nome 1"_s, u"Nome 2"_s, u"Tem Ficha"_s}));
    // by name; "Tem Ficha" of each
    QStringList linhas;
    for (int r = 0; r < g->datasetModel()->rowCount(); ++r)
        linhas << g->datasetModel()->displayText(r, 0) + u" "_s + g->datasetModel()->displayText(r, 4);
    QCOMPARE(linhas, (QStringList{u"500 Não"_s, u"200 Não"_s, u"250 Não"_s, u"100 Não"_s, u"300 Sim"_s}));
    // a product without sheet: no "Imprimir"; "Alterar" does nothing
    QVERIFY(posiciona(100));
    QVERIFY(!btn(s_, u"BotaoImprimir"_s)->isVisible());
    QVERIFY(click(s_, u"BotaoAlterar"_s));
    QCOMPARE(s_->paginas()->visiblePages(), QStringList{u"tsLista"_s});
    QVERIFY(posiciona(300));
    QVERIFY(btn(s_, u"BotaoImprimir"_s)->isVisible());

    // the search follows the order, whatever the case
    type(edit(s_, u"edPesquisa"_s), u"lin"_s);
    QCOMPARE(s_->produtos().FieldByName(u"Cod_Reduz"_s).AsInteger(), 250);
    auto* ordem = s_->findChild<QComboBox*>(u"cbOrdem"_s);
    ordem->setCurrentIndex(2);
    // Index 2 of the box gives order 3, by reference. The signal is sent by hand because
    // setCurrentIndex does not emit it. The change of order also empties the search text, which
    // was meant for the former column.
    Q_EMIT ordem->activated(2);
    QCOMPARE(s_->ordem(), 3);
    QVERIFY(edit(s_, u"edPesquisa"_s)->text().isEmpty());
    type(edit(s_, u"edPesquisa"_s), u"sm"_s);
    QCOMPARE(s_->produtos().FieldByName(u"Cod_Reduz"_s).AsInteger(), 300);
    s_->findChild<QCheckBox*>(u"ckSoComFicha"_s)->setChecked(true);
    // Product 300 has the only sheet, so the filter leaves one row.
    QCOMPARE(g->datasetModel()->rowCount(), 1);
}

// The box shows the description while the field keeps the code. Code 7 is written in the table
// before "Alterar", which must show PRENSA HIDRAULICA, and choosing BALANCIM must store 12.
void TstCadFichaTecnica::machineChosenByItsDescription()
{
    abre(pcptest::globalEngine());
    db_->db().exec(u"UPDATE FICHATEC SET Cod_Maquina = 7 WHERE Cod_Reduz = 300"_s);
    QVERIFY(posiciona(300));
    QVERIFY(click(s_, u"BotaoAlterar"_s));
    auto* m = s_->findChild<DBLookupCombo*>(u"Cod_Maquina"_s);
    QVERIFY(m);
    QCOMPARE(m->currentText(), u"PRENSA HIDRAULICA"_s);
    m->setCurrentIndex(m->findText(u"BALANCIM"_s));
    Q_EMIT m->activated(m->currentIndex());
    QVERIFY(click(s_, u"BotaoGravarFicha"_s));
    QCOMPARE(column(db_->db(), u"SELECT Cod_Maquina FROM FICHATEC WHERE Cod_Reduz = 300"_s), QStringList{u"12"_s});
}

// "Data 1º Revisao" typed as a user types a date, on an empty box and over a date, stored by
// "Gravar" and read back; a text that is no date keeps the sheet in edit, naming the box.
void TstCadFichaTecnica::revisionDateTypedAsUsersType_data() { pcptest::linhasDeData(); }

// Each row gives the date held before, the way of typing, the text, the date expected in the table
// and whether the text is refused. The last check runs for both outcomes, so a refused row has to
// carry in gravada the value that the table keeps.
void TstCadFichaTecnica::revisionDateTypedAsUsersType()
{
    QFETCH(QDate, antes);
    QFETCH(QString, modo);
    QFETCH(QString, texto);
    QFETCH(QDate, gravada);
    QFETCH(bool, recusada);
    abre(pcptest::globalEngine());
    // The date is turned into the engine's own storage form, because this UPDATE goes past the
    // field that would otherwise convert it.
    db_->db().exec(u"UPDATE FICHATEC SET DATAREV1 = ? WHERE Cod_Reduz = 300"_s, {db_->db().toStorage(db::FieldKind::Date, antes)});
    ScopedScript script;
    QVERIFY(posiciona(300));
    QVERIFY(click(s_, u"BotaoAlterar"_s));
    auto* d = s_->findChild<DBDateEdit*>(u"DATAREV1"_s);
    QVERIFY(d);
    QCOMPARE(d->date(), antes);
    pcptest::digitaComo(d, modo, texto);
    QTest::mouseClick(btn(s_, u"BotaoGravarFicha"_s), Qt::LeftButton);
    const QString lida = u"SELECT DATAREV1 FROM FICHATEC WHERE Cod_Reduz = 300"_s;
    if (recusada) {
        QVERIFY(!script->shown.isEmpty());
        QCOMPARE(script->shown.first().text, pcptest::recusaDeData(u"Data 1º Revisao"_s, texto));
        // The comparison is retried, as the focus may come back to the box a few turns of the
        // event loop after the message closes. The rejected text must still be there for the user
        // to correct.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d));
        QCOMPARE(d->text(), texto);
    } else {
        QVERIFY(script->texts().isEmpty());
    }
    QCOMPARE(pcptest::dataLida(db_->db(), lida), gravada);
}

// Above the header and the lines the product's code, reference and both names; the photo fills
// its place, stretched.
void TstCadFichaTecnica::productShownWholeAndPhotoStretched()
{
    // The photo is found by the product code padded to six digits, so product 100 needs
    // 000100.jpg. The folder is set after the screen opens, and the photo must still be found.
    QTemporaryDir dados;
    abre(pcptest::globalEngine());
    Run().cDirDados = dados.path();
    QImage foto(40, 10, QImage::Format_RGB32);
    foto.fill(Qt::red);
    QVERIFY(foto.save(dados.filePath(u"000100.jpg"_s), "JPG"));
    novaFicha(100, QString());
    QCOMPARE(s_->findChild<QLabel*>(u"lbProdutoFicha"_s)->text(), u"100 - SS-10 - SAPATO SOCIAL - PRETO"_s);
    QCOMPARE(s_->findChild<QLabel*>(u"lbProdutoItens"_s)->text(), u"100 - SS-10 - SAPATO SOCIAL - PRETO"_s);
    QVERIFY(click(s_, u"BotaoCancelarFicha"_s));
    QVERIFY(posiciona(300));
    QVERIFY(click(s_, u"BotaoAlterar"_s));
    // Product 300 has no second name and the text ends after the first one, without a hanging
    // dash.
    QCOMPARE(s_->findChild<QLabel*>(u"lbProdutoFicha"_s)->text(), u"300 - SM-02 - SOLA MONTADA"_s);
    QVERIFY(click(s_, u"BotaoCancelarFicha"_s));
    QVERIFY(posiciona(100));
    QVERIFY(click(s_, u"BotaoFoto"_s));
    auto* im = s_->findChild<QLabel*>(u"imFoto"_s);
    // The pixmap keeps its own 40 by 10 pixels and the label does the stretching. A pixmap scaled
    // beforehand would fail the first check, and a label that does not scale would fail the
    // second.
    QCOMPARE(im->pixmap().size(), QSize(40, 10));
    QVERIFY(im->hasScaledContents());
}

// Follows one sheet through its whole life: a refused duplicate, a new sheet with complement A,
// two lines, two refused line numbers, the save, and the save of the existing sheet again. The
// steps build on each other, so a change in the early lines moves the expected rows below.
void TstCadFichaTecnica::newSheetWithLinesAndSizes()
{
    abre(pcptest::globalEngine(), instalacao::Zuli);
    ScopedScript script;
    // the complement in use is refused and the dialog stays
    QVERIFY(posiciona(300));
    // Product 300 already has a sheet with this complement, so "OK" is refused inside the dialog.
    // "Cancelar" then ends the modal loop, and the screen must still be on the list.
    quandoAbrir<TfoIncFichaTecnica>([](TfoIncFichaTecnica* d) {
        click(d, u"BotaoOK"_s);
        QVERIFY(d->isVisible());
        click(d, u"BotaoCancelar"_s);
    });
    QVERIFY(click(s_, u"BotaoIncluir"_s));
    QCOMPARE(script->texts(), QStringList{u"Produto já possui ficha técnica cadastrada"_s});
    QCOMPARE(s_->paginas()->visiblePages(), QStringList{u"tsLista"_s});
    script->clear();

    novaFicha(100, u"A"_s);
    QCOMPARE(s_->processo(), u"I"_s);
    QCOMPARE(s_->paginas()->visiblePages(), QStringList{u"tsFicha"_s});
    // The text comes with the new sheet, before anything is typed. It lists six numbers although
    // the fixture's TRILHO has just 1 and 2.
    QCOMPARE(s_->findChild<DBEdit*>(u"Trilhos"_s)->text(), u"1/2/3/4/5/6"_s);
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    QCOMPARE(s_->paginas()->visiblePages(), QStringList{u"tsComponentes"_s});

    linha(*script, 1, 200, u"1,5"_s, 1);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    linha(*script, 2, 250, u"0,25"_s, 2);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(consumo(db_->db(), u"A"_s), (QStringList{u"1|37|1.5|200"_s, u"1|38|1.5|200"_s, u"1|39|1.5|200"_s, u"2|37|0.25|250"_s,
                                                      u"2|38|0.25|250"_s, u"2|39|0.25|250"_s}));
    // The user typed neither of the last two columns. The print order takes the line number, and a
    // material gets the type COMP.
    QCOMPARE(column(db_->db(), u"SELECT OrdComp, OrdemImpressao, TipoItem FROM FICHATIT ORDER BY OrdComp"_s),
             (QStringList{u"1|1|COMP"_s, u"2|2|COMP"_s}));
    // the next number proposed is the last + 1; a number in use is refused
    script->answerInput(u"2"_s);
    QVERIFY(click(s_, u"BotaoIncluirItem"_s));
    QCOMPARE(script->texts(), (QStringList{u"Ordem do Componente"_s, u"Componente ja existe"_s}));
    script->clear();
    script->answerInput(u"x"_s);
    QVERIFY(click(s_, u"BotaoIncluirItem"_s));
    // Text that is no number gets a message different from a number in use. Neither refusal opens
    // a line, so "Finalizar" can follow directly.
    QCOMPARE(script->texts(), (QStringList{u"Ordem do Componente"_s, u"Codigo do Componente invalido"_s}));

    QVERIFY(click(s_, u"BotaoFinalizar"_s));
    type(s_->findChild<DBEdit*>(u"COR"_s), u"PRETO"_s);
    QVERIFY(click(s_, u"BotaoGravarFicha"_s));
    QCOMPARE(s_->paginas()->visiblePages(), QStringList{u"tsLista"_s});
    QCOMPARE(column(db_->db(), u"SELECT COMPLFICHA, COR, Trilhos FROM FICHATEC WHERE Cod_Reduz = 100"_s),
             QStringList{u"A|PRETO|1/2/3/4/5/6"_s});

    // an existing sheet saved again rewrites the sizes of its lines with a quantity
    db_->db().exec(u"UPDATE CONSUMO SET CONSUMO = 9 WHERE OrdComp = 1"_s);
    QVERIFY(click(s_, u"BotaoAlterar"_s));
    QCOMPARE(s_->processo(), u"A"_s);
    QCOMPARE(s_->itens().FieldByName(u"OrdComp"_s).AsInteger(), 2);
    QVERIFY(click(s_, u"BotaoGravarFicha"_s));
    QCOMPARE(consumo(db_->db(), u"A"_s).first(), u"1|37|1.5|200"_s);
}

// Both refusals leave the line in editing, which the tests read from the enabled "Gravar". That is
// why the second half types over the same line and does not add another.
void TstCadFichaTecnica::lineRulesShowTheirMessages()
{
    abre(pcptest::globalEngine());
    ScopedScript script;
    novaFicha(100, QString());
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    // the product itself, then a sub-assembly without application: the warning then the refusal
    linha(*script, 1, 100, u"1"_s, 1);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    QCOMPARE(script->texts(), QStringList{u"Componente = Produto Pronto"_s});
    QVERIFY(btn(s_, u"BotaoGravarItem"_s)->isEnabled());
    script->clear();
    auto* comp = s_->findChild<DBEdit*>(u"Componente"_s);
    comp->setFocus();
    comp->selectAll();
    QTest::keyClicks(comp, u"300"_s);
    QTest::keyClick(comp, Qt::Key_Return);
    auto* apl = s_->findChild<DBLookupCombo*>(u"APLICACAO"_s);
    apl->setKeyValue(QVariant());
    Q_EMIT apl->activated(apl->currentIndex());
    // Clearing the box may leave the field null, so the field is also set to 0 and the rule meets
    // the value that stands for no application.
    s_->itens().FieldByName(u"APLICACAO"_s).SetValue(0);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    // The order is part of the rule: the notice about a component with a sheet does not stop the
    // save, so the check of the application still runs and is the one that refuses.
    QCOMPARE(script->texts(), (QStringList{u"ATENÇÃO, Este Componente possui Ficha Técnica!"_s,
                                           u"Você deve informar a aplicação do componente!"_s}));
    QVERIFY(btn(s_, u"BotaoGravarItem"_s)->isEnabled());
    QVERIFY(column(db_->db(), u"SELECT Componente FROM FICHATIT WHERE Componente <> 0"_s).isEmpty());
    QVERIFY(click(s_, u"BotaoCancelarItem"_s));
    QVERIFY(btn(s_, u"BotaoIncluirItem"_s)->isEnabled());
}

// The lookup has two triggers, Enter and leaving the field, and each is tried once: 1234 by Enter
// ends in a message, and 250 by a change of focus ends with the name on the label.
void TstCadFichaTecnica::componentSoughtOnceTyped()
{
    abre(pcptest::globalEngine());
    ScopedScript script;
    novaFicha(100, QString());
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    script->answerInput(u"1"_s);
    QVERIFY(click(s_, u"BotaoIncluirItem"_s));
    semPergunta(*script);
    auto* comp = s_->findChild<DBEdit*>(u"Componente"_s);
    comp->setFocus();
    comp->selectAll();
    QTest::keyClicks(comp, u"1234"_s);
    QCOMPARE(script->texts(), QStringList());   // not "1", "12", "123"
    QTest::keyClick(comp, Qt::Key_Return);
    QCOMPARE(script->texts(), QStringList{u"Componente nao Cadastrado : 1234"_s});
    script->clear();
    comp->setFocus();
    comp->selectAll();
    QTest::keyClicks(comp, u"250"_s);
    s_->findChild<DBEdit*>(u"QUANTIDADE"_s)->setFocus();   // leaving the field
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(s_->findChild<QLabel*>(u"lbNomeComponente"_s)->text(), u"LINHA NYLON"_s);
}

// Quantity 0 on product 100 opens the window of sizes, where one size of three is typed. The
// second half repeats the same line on product 500, which has no size grid, and expects a message
// in place of the window.
void TstCadFichaTecnica::sizesTypedByHand()
{
    abre(pcptest::globalEngine());
    ScopedScript script;
    novaFicha(100, QString());
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    linha(*script, 1, 200, u"0"_s, 1);
    quandoAbrir<TfoCadConsumoGrade>([](TfoCadConsumoGrade* c) {
        QVERIFY(!c->findChild<QWidget*>(u"pnEdicao"_s)->isVisible());
        click(c, u"BotaoIncluir"_s);
        click(c, u"BotaoIncluir"_s);   // each size once
        QCOMPARE(c->consumo().RecordCount(), 3);
        // The cursor is put on size 38 because "Alterar" opens the panel for the current row.
        QVERIFY(c->consumo().Locate(u"TAMANHO"_s, u"38"_s));
        click(c, u"BotaoAlterar"_s);
        QVERIFY(c->findChild<QWidget*>(u"pnEdicao"_s)->isVisible());
        auto* e = c->findChild<DBEdit*>(u"CONSUMO"_s);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, u"0,8"_s);
        click(c, u"BotaoGravar"_s);
        click(c, u"BotaoAlterar"_s);
        // The row is opened a second time to see how the stored value is shown: 0,8 typed comes
        // back with four decimals, while the table holds 0.8.
        QCOMPARE(c->findChild<DBEdit*>(u"CONSUMO"_s)->text(), u"0,8000"_s);
        click(c, u"BotaoCancelar"_s);
        click(c, u"BotaoFechar"_s);
    });
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    // Sizes that nobody typed keep a null consumption and not zero, yet they already carry the
    // line's component.
    QCOMPARE(column(db_->db(), u"SELECT TAMANHO, Componente FROM CONSUMO WHERE CONSUMO IS NULL ORDER BY TAMANHO"_s),
             (QStringList{u"37|200"_s, u"39|200"_s}));
    QCOMPARE(column(db_->db(), u"SELECT TAMANHO, CONSUMO FROM CONSUMO WHERE CONSUMO IS NOT NULL"_s), QStringList{u"38|0.8"_s});
    // the same product out of the grid: a material without quantity is told
    script->clear();
    novaFicha(500, QString());
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    linha(*script, 1, 200, u"0"_s, 1);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    QCOMPARE(script->texts(), QStringList{u"Componente sem consumo."_s});
}

// These are names of ways to leave, not object names. The test turns each one into a button click,
// a key or a close of the window.
void TstCadFichaTecnica::sizesLeftByAnyWayTakeFechar_data()
{
    QTest::addColumn<QString>("saida");
    QTest::newRow("Fechar") << u"Fechar"_s;
    QTest::newRow("Esc") << u"Esc"_s;
    QTest::newRow("close box") << u"close box"_s;
}

// The size rows get the line's new component however "Consumo por Grade" is left; a row still in
// its panel keeps the window open.
void TstCadFichaTecnica::sizesLeftByAnyWayTakeFechar()
{
    // The line is first saved with component 200 and then changed to 250. Its quantity is still 0,
    // so "Gravar" opens the window again, and leaving it is what must bring the three rows to 250.
    QFETCH(QString, saida);
    abre(pcptest::globalEngine());
    const QString componentes = u"SELECT TAMANHO, Componente FROM CONSUMO WHERE Cod_Reduz = 100 AND OrdComp = 1 ORDER BY TAMANHO"_s;
    ScopedScript script;
    linhaComTamanhos(*script);
    QCOMPARE(column(db_->db(), componentes), (QStringList{u"37|200"_s, u"38|200"_s, u"39|200"_s}));

    QVERIFY(click(s_, u"BotaoAlterarItem"_s));
    digitaComponente(250);
    bool aberta = false, saiu = false;
    // The flags can be captured by reference because the click on "Gravar" does not return until
    // the window has closed. They are checked after it: a check that failed in here would skip the
    // lines that close the window.
    quandoAbrir<TfoCadConsumoGrade>([saida, &aberta, &saiu](TfoCadConsumoGrade* c) {
        QVERIFY(click(c, u"BotaoAlterar"_s));
        // With a row open in the panel, Esc and the close box are both tried, and neither may
        // close the window or the panel. "Cancelar" then closes the panel, so the way out under
        // test starts from a window at rest.
        QTest::keyClick(c, Qt::Key_Escape);
        pcptest::caixaDeFechar(c);
        QCoreApplication::processEvents();
        aberta = c->isVisible() && c->findChild<QWidget*>(u"pnEdicao"_s)->isVisible();
        click(c, u"BotaoCancelar"_s);
        if (saida == u"Esc")
            QTest::keyClick(c, Qt::Key_Escape);
        else if (saida == u"close box")
            pcptest::caixaDeFechar(c);
        else
            click(c, u"BotaoFechar"_s);
        QCoreApplication::processEvents();
        saiu = !c->isVisible();
        if (!saiu) click(c, u"BotaoFechar"_s);   // so that the test goes on to say it
    });
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    QVERIFY(aberta);
    QVERIFY(saiu);
    QCOMPARE(column(db_->db(), componentes), (QStringList{u"37|250"_s, u"38|250"_s, u"39|250"_s}));
}

void TstCadFichaTecnica::fecharThatCannotUpdateTheSizesStillLetsTheUserOut_data()
{
    QTest::addColumn<QString>("saida");
    QTest::newRow("Fechar") << u"Fechar"_s;
    QTest::newRow("Esc") << u"Esc"_s;
    QTest::newRow("close box") << u"close box"_s;
}

// "Fechar" that cannot give the size rows the line's component (a user without rights on them,
// a full disk) shows the failure and asks; "Não" stays for another try, "Sim" leaves, told
// that the rows were not brought up to date. Its work runs once a press.
void TstCadFichaTecnica::fecharThatCannotUpdateTheSizesStillLetsTheUserOut()
{
    // The writes are refused after the rows with component 200 exist, since those rows are what
    // the failed update has to leave alone. Each attempt to leave shows two boxes, the failure and
    // the question, so four answers are queued: Ok and Não for the first, Ok and Sim for the
    // second.
    QFETCH(QString, saida);
    abre(pcptest::globalEngine());
    const QString componentes = u"SELECT TAMANHO, Componente FROM CONSUMO WHERE Cod_Reduz = 100 AND OrdComp = 1 ORDER BY TAMANHO"_s;
    ScopedScript script;
    linhaComTamanhos(*script);
    recusaEscritas(db_->db(), u"CONSUMO"_s, u"UPDATE"_s);
    QVERIFY(click(s_, u"BotaoAlterarItem"_s));
    digitaComponente(250);
    script->clear();
    script->answer(MsgButton::Ok);
    script->answer(MsgButton::No);
    script->answer(MsgButton::Ok);
    script->answer(MsgButton::Yes);
    bool ficou = false, saiu = false;
    QStringList vistas;
    quandoAbrir<TfoCadConsumoGrade>([&, saida](TfoCadConsumoGrade* c) {
        // One attempt to leave, made in the way the row names. The loop is turned several times so
        // that any work queued by the key or the close runs before the result is read.
        const auto sai = [&] {
            if (saida == u"Esc") QTest::keyClick(c, Qt::Key_Escape);
            else if (saida == u"close box") pcptest::caixaDeFechar(c);
            else click(c, u"BotaoFechar"_s);
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        };
        sai();
        ficou = c->isVisible();
        // The messages are copied between the two attempts. Two after the first and four in total
        // show that one press does the update once: a second run would add another failure
        // message.
        vistas = script->texts();
        sai();
        saiu = !c->isVisible();
        // Ends the modal loop directly, without going through "Fechar" and its update, which would
        // fail again.
        if (!saiu) c->setModalResult(mrCancel);   // so that the test goes on to say it
    });
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    const QString pergunta = u"Os consumos por tamanho não foram atualizados com o componente da linha. Deseja fechar assim mesmo?"_s;
    QVERIFY(ficou);
    QCOMPARE(vistas.size(), 2);
    QVERIFY2(vistas[0].contains(u"escrita recusada"_s), qPrintable(vistas[0]));
    QCOMPARE(vistas[1], pergunta);
    QVERIFY(saiu);
    QCOMPARE(script->texts().size(), 4);
    QCOMPARE(script->texts()[3], pergunta);
    // the rows keep the old component, as the user was told
    QCOMPARE(column(db_->db(), componentes), (QStringList{u"37|200"_s, u"38|200"_s, u"39|200"_s}));
    aceitaEscritas(db_->db(), u"CONSUMO"_s);
}

// Lines are written to the database as they are saved, before the sheet is confirmed: three size
// rows are there at the middle check. "Cancelar" therefore has to delete from FICHATEC, FICHATIT
// and CONSUMO, and each of the three is checked.
void TstCadFichaTecnica::cancellingANewSheetLeavesNothing()
{
    abre(pcptest::globalEngine());
    ScopedScript script;
    novaFicha(100, u"B"_s);
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    linha(*script, 1, 200, u"2"_s, 1);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    QCOMPARE(consumo(db_->db(), u"B"_s).size(), 3);
    QVERIFY(click(s_, u"BotaoFinalizar"_s));
    QVERIFY(click(s_, u"BotaoCancelarFicha"_s));
    QCOMPARE(s_->paginas()->visiblePages(), QStringList{u"tsLista"_s});
    QVERIFY(column(db_->db(), u"SELECT COMPLFICHA FROM FICHATEC WHERE Cod_Reduz = 100"_s).isEmpty());
    QVERIFY(column(db_->db(), u"SELECT OrdComp FROM FICHATIT WHERE Cod_Reduz = 100"_s).isEmpty());
    QVERIFY(consumo(db_->db(), u"B"_s).isEmpty());
}

void TstCadFichaTecnica::deletingASheet()
{
    abre(pcptest::globalEngine());
    ScopedScript script;
    novaFicha(100, QString());
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    linha(*script, 1, 200, u"2"_s, 1);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    linha(*script, 2, 250, u"1"_s, 1);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    // one line goes after its question, with its sizes
    QVERIFY(s_->itens().Locate(u"OrdComp"_s, 1));
    script->answer(MsgButton::No);
    QVERIFY(click(s_, u"BotaoExcluirItem"_s));
    QCOMPARE(consumo(db_->db()).size(), 6);
    script->answer(MsgButton::Yes);
    QVERIFY(click(s_, u"BotaoExcluirItem"_s));
    QCOMPARE(script->texts(), (QStringList{u"Confirma eliminação deste componente ?"_s, u"Confirma eliminação deste componente ?"_s}));
    QCOMPARE(consumo(db_->db()), (QStringList{u"2|37|1|250"_s, u"2|38|1|250"_s, u"2|39|1|250"_s}));
    QVERIFY(click(s_, u"BotaoFinalizar"_s));
    QVERIFY(click(s_, u"BotaoGravarFicha"_s));
    // the sheet goes whole: header, lines and sizes
    script->clear();
    script->answer(MsgButton::Yes);
    QVERIFY(click(s_, u"BotaoExcluir"_s));
    QCOMPARE(script->texts(), QStringList{u"Confirma exclusao do registro"_s});
    QVERIFY(column(db_->db(), u"SELECT Cod_Reduz FROM FICHATEC WHERE Cod_Reduz = 100"_s).isEmpty());
    // No product is named in this query because the fixture's other sheet has no lines, so the
    // whole table must be empty.
    QVERIFY(column(db_->db(), u"SELECT Cod_Reduz FROM FICHATIT"_s).isEmpty());
    QVERIFY(consumo(db_->db()).isEmpty());
    // The list still stands on product 100, which has no sheet any more, so the button must have
    // followed the deletion.
    QVERIFY(!btn(s_, u"BotaoImprimir"_s)->isVisible());
}

void TstCadFichaTecnica::componentChooser()
{
    abre(pcptest::globalEngine(), instalacao::Instalacao367);
    // Nivel1 '90' makes product 400 an operation. The chooser leaves it out of its first list,
    // shows it alone under the operations button, and the line that takes it gets the type SERV in
    // place of COMP.
    db_->db().exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, Nivel1) VALUES (1, 400, 'COSTURA LATERAL', 'OP-1', '90')"_s);
    ScopedScript script;
    novaFicha(100, QString());
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    script->answerInput(u"1"_s);
    QVERIFY(click(s_, u"BotaoIncluirItem"_s));
    semPergunta(*script);
    // operations only, chosen with the grid on the typed text
    quandoAbrir<TfoEscolheProduto>([](TfoEscolheProduto* d) {
        QVERIFY(d->findChild<QWidget*>(u"rgTipo"_s)->isVisible());
        QVERIFY(!d->findChild<QWidget*>(u"lbSaldo"_s)->isVisible());
        QCOMPARE(d->ordem(), 2);
        // the title of the order's column written in blue
        QAbstractItemModel* m = d->findChild<DBGrid*>(u"dbgComponentes"_s)->model();
        // Order 2 is the order by name and its title is column 2 of the grid. The color must be on
        // the text and not on the background, and the first column must have none.
        QCOMPARE(m->headerData(2, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        QVERIFY(!m->headerData(2, Qt::Horizontal, Qt::BackgroundRole).isValid());
        QVERIFY(!m->headerData(0, Qt::Horizontal, Qt::ForegroundRole).isValid());
        QStringList nomes;
        for (d->consulta().First(); !d->consulta().Eof(); d->consulta().Next()) nomes << d->consulta().FieldByName(u"NOME1"_s).AsString();
        QCOMPARE(nomes, (QStringList{u"BOLSA TIRACOLO"_s, u"COURO PRETO"_s, u"LINHA NYLON"_s, u"SAPATO SOCIAL"_s, u"SOLA MONTADA"_s}));
        d->findChild<QRadioButton*>(u"rbOperacao"_s)->click();
        QCOMPARE(d->consulta().RecordCount(), 1);
        // Takes the row under the cursor, which after the filter is the single operation.
        click(d, u"BotaoOK"_s);
    });
    QVERIFY(click(s_, u"BotaoPesquisar"_s));
    QCOMPARE(s_->itens().FieldByName(u"Componente"_s).AsInteger(), 400);
    QCOMPARE(s_->itens().FieldByName(u"TipoItem"_s).AsString(), u"SERV"_s);
    QCOMPARE(s_->findChild<QLabel*>(u"lbNomeComponente"_s)->text(), u"COSTURA LATERAL"_s);
    // 367 saves a line without application
    type(s_->findChild<DBEdit*>(u"QUANTIDADE"_s), u"1"_s);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(column(db_->db(), u"SELECT Componente, TipoItem FROM FICHATIT"_s), QStringList{u"400|SERV"_s});
}

// Installation 203: the balance out for processing is the current row's however the row moved,
// and the text handed over stays when the window comes to the front or back to it.
void TstCadFichaTecnica::chooserKeepsItsSearchAndShowsTheRowsBalance()
{
    abre(pcptest::globalEngine(), instalacao::Instalacao203);
    // Balances of one product add up: 250 has 7 + 0.25 = 7.25. The row of 500 differs in having
    // DCodClifor 9, and its 3 is not counted, so 500 shows 0.
    db_->db().exec(u"INSERT INTO BENEF (Filial, ONum_Nota, DCodClifor, Cod_Reduz, Saldo) VALUES "
                   "('1', 1, 0, 200, 1.5), ('1', 2, 0, 250, 7), ('1', 3, 0, 250, 0.25), ('1', 4, 9, 500, 3)"_s);
    ScopedScript script;
    novaFicha(100, QString());
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    script->answerInput(u"1"_s);
    QVERIFY(click(s_, u"BotaoIncluirItem"_s));
    digitaComponente(250);
    QStringList visto;
    // Every step notes search text, current product and balance as one string, for example "LINHA
    // NYLON|250|7,250", so a balance left over from the former row shows up in the comparison. The
    // first text is the name of component 250, already typed on the line.
    quandoAbrir<TfoEscolheProduto>([&visto](TfoEscolheProduto* d) {
        auto* pesquisa = d->findChild<QLineEdit*>(u"edPesquisa"_s);
        auto* saldo = d->findChild<QLabel*>(u"lbSaldoValor"_s);
        auto registra = [&] {
            visto << pesquisa->text() + u"|"_s + d->consulta().FieldByName(u"COD_REDUZ"_s).AsString() + u"|"_s + saldo->text();
        };
        QApplication::setActiveWindow(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        registra();
        // Coming back to the window must not empty the search or move the row, so the second note
        // has to equal the first.
        QVERIFY(switchesAwayAndBack(d));
        registra();
        pesquisa->selectAll();
        QTest::keyClicks(pesquisa, u"cou"_s);
        registra();
        pesquisa->selectAll();
        QTest::keyClicks(pesquisa, u"bol"_s);
        registra();
        // a filter that leaves the list empty stands on no product and shows no balance
        d->findChild<QLineEdit*>(u"edContendo1"_s)->setText(u"ZZZZQQ"_s);
        click(d, u"BotaoFiltrar"_s);
        visto << QString::number(d->consulta().RecordCount()) + u"|"_s + saldo->text();
        click(d, u"BotaoCancelar"_s);
    });
    QVERIFY(click(s_, u"BotaoPesquisar"_s));
    QCOMPARE(visto, (QStringList{u"LINHA NYLON|250|7,250"_s, u"LINHA NYLON|250|7,250"_s, u"cou|200|1,500"_s, u"bol|500|0"_s, u"0|"_s}));
}

void TstCadFichaTecnica::textPrint()
{
    abre(pcptest::globalEngine(), instalacao::Instalacao81);
    Run().cModulo = u"PCP"_s;
    Run().cNomeFilial = u"FILIAL TESTE"_s;
    db_->db().exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA) VALUES (1, 100, '')"_s);
    // Component 999 has no product row. Line numbers 1, 2, 5 and 7 have gaps, which shows whether
    // the print uses them or counts for itself.
    db_->db().exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, QUANTIDADE, APLICACAO) VALUES "
                   "(1, 100, '', 1, 200, 1.23456, 1), (1, 100, '', 2, 999, 1, 1), (1, 100, '', 5, 250, 12, 2), "
                   "(1, 100, '', 7, 260, 500, 1)"_s);
    // a price of five decimals enters the line's total as stored
    db_->db().exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, UNID_PAD, Qtd_Conv, LISTA1) VALUES (1, 260, 'ILHOS', 'IL-3', 'UN', 1, 1.23456)"_s);
    // The sheet was inserted by SQL after the screen had loaded its list, so the list is read
    // again. "Imprimir" is hidden for a product the list holds to be without a sheet.
    s_->MontaListaProdutos();
    QVERIFY(posiciona(100));
    ScopedScript script;
    script->answer(MsgButton::Yes);   // "Confirma Emissao"
    script->answer(MsgButton::Yes);   // "Imprimir com preço?"
    CapturaRelatorio cap(66);
    QVERIFY(click(s_, u"BotaoImprimir"_s));
    QCOMPARE(script->texts(), (QStringList{u"Confirma Emissao"_s, u"Imprimir com preço?"_s, u"Componente 999 sem cadastro."_s}));
    const QList<QStringList> p = cap.paginas();
    QCOMPARE(p.size(), 1);
    QVERIFY(p[0][2].startsWith(u"FICHA TECNICA"_s));
    const QStringList corpo = p[0].mid(4, 8);
    QCOMPARE(corpo, (QStringList{
        textoEm({{1, u"COD: 100 - REF: SS-10 - DESCR: SAPATO SOCIAL"_s}}),
        textoEm({{1, u"IT. CODIGO REFERENCIA   DESCRICAO DO COMPONENTE"_s}, {57, u"CONSUMO APLICACAO"_s}, {83, u"PRECO UN."_s},
               {94, u"PRECO TOT."_s}}),
        QString(132, u'-'),
        textoEm({{1, u"001"_s}, {5, u"000200"_s}, {12, u"CP-01"_s}, {25, u"COURO PRETO"_s}, {55, u"  1,23456"_s}, {65, u"CABEDAL"_s},
               {82, u"     12,50"_s}, {94, u"     15,43"_s}}),
        textoEm({{1, u"003"_s}, {5, u"000250"_s}, {12, u"LN-40"_s}, {25, u"LINHA NYLON"_s}, {55, u" 12,00000"_s}, {65, u"PESPONTO"_s},
               {82, u"      0,35"_s}, {94, u"      4,20"_s}}),
        textoEm({{1, u"004"_s}, {5, u"000260"_s}, {12, u"IL-3"_s}, {25, u"ILHOS"_s}, {55, u"500,00000"_s}, {65, u"CABEDAL"_s},
               {82, u"      1,23"_s}, {94, u"    617,28"_s}}),
        textoEm({{80, u"TOTAL GERAL: "_s}, {93, u"     636,91"_s}}),
        QString()}));
}

void TstCadFichaTecnica::graphicPrint()
{
    abre(pcptest::globalEngine());
    db_->db().exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA) VALUES (1, 100, '')"_s);
    db_->db().exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, QUANTIDADE, APLICACAO) VALUES "
                   "(1, 100, '', 1, 200, 1.5, 1), (1, 100, '', 2, 999, 1, 1)"_s);
    // The component without a product is reported in semCadastro and kept out of the printed rows,
    // so each detail field below has one text for a sheet of two lines.
    FichaImpressao f = LeFichaImpressao(db_->db(), {1, 100, QString()});
    QCOMPARE(f.semCadastro(), QStringList{u"Componente 999 sem cadastro."_s});
    QImage foto(40, 30, QImage::Format_RGB32);
    foto.fill(Qt::red);
    for (bool comFoto : {false, true}) {
        // The date is passed in, so the expected page does not depend on the day the test runs.
        GraficoFicha g{1, false, comFoto ? foto : QImage(), QDate(2026, 3, 9)};
        const report::Document d = RelatorioFicha(f, g)->prepare();
        QCOMPARE(d.pageCount(), 1);
        const report::Page& pg = d.pages[0];
        QCOMPARE(pg.texts(u"lbTitulo"_s), QStringList{u"FICHA TÉCNICA:"_s});
        QCOMPARE(pg.texts(u"lbEndereco"_s), QStringList{u"RUA DAS FLORES, 120 - CENTRO"_s});
        QCOMPARE(pg.texts(u"lbCep"_s), QStringList{u"CEP: 93300000 - NOVO HAMBURGO - RS - BRASIL"_s});
        QCOMPARE(pg.texts(u"lbCnpj"_s), QStringList{u"CNPJ: 12.345.678/0001-90 - IE: 123/4567890"_s});
        QCOMPARE(pg.texts(u"lbData"_s), QStringList{u"Data : 09/03/2026"_s});
        QCOMPARE(pg.texts(u"lbItem"_s), QStringList{u"COD: 100 - REF: SS-10 - DESCR: SAPATO SOCIAL"_s});
        QCOMPARE(pg.texts(u"dbITEM"_s), QStringList{u"001"_s});
        QCOMPARE(pg.texts(u"dbCODIGO"_s), QStringList{u"000200"_s});
        QCOMPARE(pg.texts(u"dbCONSUMO"_s), QStringList{u"1,50000"_s});
        QCOMPARE(pg.texts(u"dbAPLICACAO"_s), QStringList{u"CABEDAL"_s});
        QCOMPARE(pg.texts(u"dbUNID"_s), QStringList{u"M2"_s});
        QCOMPARE(pg.byElement(u"imgFoto"_s).size(), comFoto ? 1 : 0);
        QVERIFY(pg.byElement(u"dbPRECO"_s).isEmpty());
    }
    // layout 2 of installation 81: the price columns and the total only with prices
    f.observ1 = u"COLADA"_s;
    for (bool comPreco : {false, true}) {
        const report::Document d = RelatorioFicha(f, {instalacao::Instalacao81, comPreco, QImage(), QDate(2026, 3, 9)})->prepare();
        const report::Page& pg = d.pages[0];
        QCOMPARE(pg.texts(u"lbItem"_s), QStringList{u"COD.: 100  -  REF.: SS-10  -  DESCR.: SAPATO SOCIAL"_s});
        QVERIFY(pg.byElement(u"imgFoto"_s).isEmpty());
        QCOMPARE(pg.texts(u"dbPRECO"_s), comPreco ? QStringList{u"12,50"_s} : QStringList());
        // One printed row, 1.5 x 12.5 = 18.75, so the row total and the sum are the same.
        QCOMPARE(pg.texts(u"dbTOTAL"_s), comPreco ? QStringList{u"18,75"_s} : QStringList());
        QCOMPARE(pg.texts(u"sumTotal"_s), comPreco ? QStringList{u"18,75"_s} : QStringList());
    }
    const report::Document d = RelatorioFicha(f, {instalacao::Velstrandor, false, QImage(), QDate(2026, 3, 9)})->prepare();
    QCOMPARE(d.pages[0].texts(u"lbItem"_s), QStringList{u"COD: 100 - REF: SS-10 - DESCR: SAPATO SOCIAL - CONSTRUÇÃO: COLADA"_s});

    // from the screen: the unknown component is told and the preview opens
    QVERIFY(posiciona(100));
    ScopedScript script;
    // Holds the documents handed to the preview, so the click can be checked without a preview
    // window waiting for the user.
    report::ScopedPreviewCapture prev;
    QVERIFY(click(s_, u"BotaoImprimirGrafico"_s));
    QCOMPARE(script->texts(), QStringList{u"Componente 999 sem cadastro."_s});
    QCOMPARE(prev.documents.size(), 1);
    QCOMPARE(prev.last().pages[0].texts(u"dbCODIGO"_s), QStringList{u"000200"_s});
}

// The screen works on company A, and saving the sheet copies it to the others. B must receive the
// same lines and sizes, C fails, and the failure of C must neither undo the save in A nor stop the
// copy in B.
void TstCadFichaTecnica::replicationFromTheScreen()
{
    const QString engine = pcptest::globalEngine();
    pcptest::Instalacao inst(engine);
    db::Database& a = inst.cria(u"EMPA"_s);
    db::Database& b = inst.cria(u"EMPB"_s);
    db::Database& c = inst.cria(u"EMPC"_s);
    fixture(a);
    Run().nLoja = 1;
    Run().nTotEmpresas = 3;
    Run().aEmpresas[0] = {u"01"_s, inst.pasta(u"EMPA"_s), u"Empresa A"_s};
    Run().aEmpresas[1] = {u"02"_s, inst.pasta(u"EMPB"_s), u"Empresa B"_s};
    Run().aEmpresas[2] = {u"03"_s, inst.pasta(u"EMPC"_s), u"Empresa C"_s};
    a.exec(u"INSERT INTO ParametrosEmpresa (Filial, CodParametro, NomeParametro, ValorBoolean) VALUES (1, 1, 'ClonarFichaTecnicaNaGravacao', ?)"_s,
           {true});
    // The parameter row has to be in the table before this call, and the call comes before the
    // screen opens. clonaFicha() then confirms that the switch was read; without it the save would
    // copy nothing.
    AbreParametros(a, u"1"_s);
    // C cannot take the copy: its consumption table is gone
    c.exec(u"ALTER TABLE CONSUMO RENAME TO CONSUMO_VELHO"_s);
    s_ = Screens::open<TfoCadFichaTecnica>(a);
    QVERIFY(s_->clonaFicha());
    ScopedScript script;
    novaFicha(100, QString());
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    linha(*script, 1, 200, u"1,5"_s, 1);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    QVERIFY(click(s_, u"BotaoFinalizar"_s));
    QVERIFY(click(s_, u"BotaoGravarFicha"_s));
    QCOMPARE(script->texts().size(), 1);
    QVERIFY(script->texts()[0].startsWith(u"A ficha técnica não foi copiada para as empresas:\nEmpresa C: "_s));
    // Joining on the line number alone is enough here, as each database has just one sheet with
    // lines.
    const QString sql = u"SELECT t.OrdComp, t.Componente, c.TAMANHO FROM FICHATIT t JOIN CONSUMO c ON c.OrdComp = t.OrdComp "
                        "ORDER BY c.TAMANHO"_s;
    QCOMPARE(column(b, sql), (QStringList{u"1|200|37"_s, u"1|200|38"_s, u"1|200|39"_s}));
    QCOMPARE(column(b, sql), column(a, sql));
    QVERIFY(column(c, u"SELECT Cod_Reduz FROM FICHATEC"_s).isEmpty());
    QVERIFY(column(c, u"SELECT Cod_Reduz FROM FICHATIT"_s).isEmpty());
    // The databases belong to the local inst, which is destroyed before cleanup runs. The windows
    // opened on them must therefore go here, or they would outlive their database.
    s_->close();
    s_ = nullptr;
    Screens::destroyAll();
}

void TstCadFichaTecnica::pictures()
{
    // Every engine would write the same file names, so just one of them makes the pictures, and
    // only when the environment names a folder.
    if (pcptest::globalEngine() != u"sqlite"_s) QSKIP("one set of pictures");
    const QString out = qEnvironmentVariable("PCP_SNAPSHOT_DIR");
    if (out.isEmpty()) QSKIP("PCP_SNAPSHOT_DIR names where the pictures go");
    abre(u"sqlite"_s, instalacao::Yvosk);
    ScopedScript script;
    db_->db().exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA, REFERENCIA, COR, FORMA, Trilhos, OBSERV1) "
                   "VALUES (1, 100, '', 'SS-10', 'PRETO', 'F-220', '1/2', 'SOLADO COLADO')"_s);
    db_->db().exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, OrdemImpressao, Componente, QUANTIDADE, APLICACAO, "
                   "TipoItem, Setor, NumCortes, UnidPorCorte) VALUES (1, 100, '', 1, 1, 200, 1.5, 1, 'COMP', 1, 3, 1), "
                   "(1, 100, '', 2, 2, 250, 0.25, 2, 'COMP', 2, 0, 0)"_s);
    s_->MontaListaProdutos();
    QVERIFY(posiciona(100));
    s_->resize(960, 620);
    QVERIFY(saveSnapshot(*s_, out + u"/TfoCadFichaTecnica-lista.png"_s));
    QVERIFY(click(s_, u"BotaoAlterar"_s));
    QVERIFY(saveSnapshot(*s_, out + u"/TfoCadFichaTecnica-ficha.png"_s));
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    QVERIFY(click(s_, u"BotaoAlterarItem"_s));
    QVERIFY(saveSnapshot(*s_, out + u"/TfoCadFichaTecnica-componentes.png"_s));
    QVERIFY(click(s_, u"BotaoCancelarItem"_s));
    QVERIFY(click(s_, u"BotaoFinalizar"_s));
    QVERIFY(click(s_, u"BotaoCancelarFicha"_s));
    QVERIFY(click(s_, u"BotaoFoto"_s));
    QVERIFY(saveSnapshot(*s_, out + u"/TfoCadFichaTecnica-foto.png"_s));
    db_->db().exec(u"INSERT INTO CONSUMO (Filial, Cod_Reduz, Componente, OrdComp, COMPLFICHA, TAMANHO, CONSUMO) VALUES "
                   "(1, 100, 200, 1, '', '37', 1.45), (1, 100, 200, 1, '', '38', 1.5), (1, 100, 200, 1, '', '39', 1.55)"_s);
    // Here the window is shown without a modal loop, so the line has to be given to it by hand
    // before it is shown: sheet, line number and component.
    auto* cg = Screens::instance<TfoCadConsumoGrade>(db_->db());
    cg->setLinha({1, 100, QString()}, 1, 200);
    cg->show();
    QVERIFY(saveSnapshot(*cg, out + u"/TfoCadConsumoGrade.png"_s));
    cg->close();
}

// A quantity is kept as typed and shown with six decimals, in the panel and in the grid.
void TstCadFichaTecnica::quantityTypedAndShownToSixDecimals()
{
    abre(pcptest::globalEngine());
    ScopedScript script;
    novaFicha(100, QString());
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    linha(*script, 1, 200, u"0,00001"_s, 1);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    linha(*script, 2, 250, u"1,5"_s, 1);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(db_->db().scalar(u"SELECT QUANTIDADE FROM FICHATIT WHERE OrdComp = 1"_s).toDouble(), 0.00001);
    auto* qtd = s_->findChild<DBEdit*>(u"QUANTIDADE"_s);
    QCOMPARE(qtd->text(), u"1,500000"_s);
    QVERIFY(s_->itens().Locate(u"OrdComp"_s, 1));
    QCOMPARE(qtd->text(), u"0,000010"_s);
    auto* g = s_->findChild<DBGrid*>(u"dbgItens"_s);
    QCOMPARE(g->datasetModel()->displayText(0, 6), u"0,000010"_s);
    QCOMPARE(g->datasetModel()->displayText(1, 6), u"1,500000"_s);
}

// In the accepted rows a dot is a thousands mark and has to be followed by three digits: "1.500"
// is 1500 and "1.500,25" is 1500.25, while "1.5" is refused and not read as 15 or as one and a
// half.
void TstCadFichaTecnica::quantityTheLineCannotHoldIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");   // empty: saved
    QTest::addColumn<QString>("saved");
    const QString faixa = u" está fora da faixa permitida, de -922.337.203.685.477,5807 a 922.337.203.685.477,5807"_s;
    QTest::newRow("1e20") << u"1e20"_s << (u"O valor 100.000.000.000.000.000.000"_s + faixa) << QString();
    QTest::newRow("-1e20") << u"-1e20"_s << (u"O valor -100.000.000.000.000.000.000"_s + faixa) << QString();
    QTest::newRow("inf") << u"inf"_s << u"'inf' não é um valor de ponto flutuante válido"_s << QString();
    QTest::newRow("NaN") << u"NaN"_s << u"'NaN' não é um valor de ponto flutuante válido"_s << QString();
    QTest::newRow("dot before one digit") << u"1.5"_s << u"'1.5' não é um valor de ponto flutuante válido"_s << QString();
    QTest::newRow("thousands mark") << u"1.500"_s << QString() << u"1|200|1500"_s;
    QTest::newRow("thousands and decimals") << u"1.500,25"_s << QString() << u"1|200|1500.25"_s;
}

// A quantity the line's column cannot hold is refused at the field with its message, and the
// line is not saved: never stored as the largest amount, zero or nothing.
void TstCadFichaTecnica::quantityTheLineCannotHoldIsRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, saved);
    abre(pcptest::globalEngine());
    ScopedScript script;
    novaFicha(100, QString());
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    // linha types the quantity and moves on to the application, so the refusal may be shown here
    // or at "Gravar". The check therefore takes the first message and allows for more after it.
    linha(*script, 1, 200, typed, 1);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    if (message.isEmpty()) {
        QCOMPARE(script->texts(), QStringList());
        QCOMPARE(column(db_->db(), u"SELECT OrdComp, Componente, QUANTIDADE FROM FICHATIT"_s), QStringList{saved});
        return;
    }
    QVERIFY(!script->texts().isEmpty());
    QCOMPARE(script->texts().first(), u"Quantidade: "_s + message);   // led by the box's caption
    QVERIFY(column(db_->db(), u"SELECT OrdComp FROM FICHATIT"_s).isEmpty());
    QVERIFY(btn(s_, u"BotaoGravarItem"_s)->isEnabled());
}

// The editor stays open on a long product list while another user's program writes: the new
// sheet, its line and the sheet's save all land.
void TstCadFichaTecnica::savedWhileAnotherProgramWrites()
{
    // Does the work of abre by hand, because the 300 extra products must be in the table before
    // the screen reads its list, and the other process must be attached to the database before the
    // screen opens.
    db_ = std::make_unique<TestDb>(pcptest::globalEngine());
    (*db_)->ensureTables(data::sharedTables());
    fixture(db_->db());
    {
        db::Transaction tr(db_->db());
        for (int cod = 1000; cod < 1300; ++cod)   // more than the list reads at once
            db_->db().exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA) VALUES (1, ?, ?, 'X')"_s, {cod, u"PRODUTO %1"_s.arg(cod)});
        tr.commit();
    }
    Run().nFatModNf = 1;
    pcptest::OutroProcesso outro(QStringLiteral(PCP_LOCKHOLDER), *db_);
    QVERIFY(outro.pronto());
    s_ = Screens::open<TfoCadFichaTecnica>(db_->db());
    QVERIFY(QTest::qWaitForWindowExposed(s_));
    ScopedScript script;
    // The other program writes at three moments: with the list open, with the new sheet open and
    // after a line is saved. "done" means that the write went through, so a read lock kept by the
    // long list would show here. Product 1299 is the last of the added ones.
    QCOMPARE(outro.escreve(u"UPDATE ESTPROMA SET NOME2 = 'OUTRO' WHERE Filial = 1 AND Cod_Reduz = 1299"_s), QByteArray("done"));
    novaFicha(100, QString());
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    QCOMPARE(outro.escreve(u"UPDATE ESTPROMA SET NOME2 = 'OUTRO 2' WHERE Filial = 1 AND Cod_Reduz = 1299"_s), QByteArray("done"));
    linha(*script, 1, 200, u"2"_s, 1);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    QCOMPARE(outro.escreve(u"UPDATE ESTPROMA SET NOME2 = 'OUTRO 3' WHERE Filial = 1 AND Cod_Reduz = 1299"_s), QByteArray("done"));
    QVERIFY(click(s_, u"BotaoFinalizar"_s));
    QVERIFY(click(s_, u"BotaoGravarFicha"_s));
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(column(db_->db(), u"SELECT OrdComp, Componente FROM FICHATIT WHERE Cod_Reduz = 100 ORDER BY OrdComp"_s), QStringList{u"1|200"_s});
    QCOMPARE(consumo(db_->db()).size(), 3);   // one per size
}

void TstCadFichaTecnica::cancelledNewLineLeavesNothing()
{
    abre(pcptest::globalEngine());
    ScopedScript script;
    novaFicha(100, QString());
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    linha(*script, 1, 200, u"2"_s, 1);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    script->answerInput(u"2"_s);
    QVERIFY(click(s_, u"BotaoIncluirItem"_s));
    semPergunta(*script);
    QVERIFY(click(s_, u"BotaoCancelarItem"_s));
    QVERIFY(btn(s_, u"BotaoIncluirItem"_s)->isEnabled());
    QCOMPARE(column(db_->db(), u"SELECT OrdComp, Componente FROM FICHATIT ORDER BY OrdComp"_s), QStringList{u"1|200"_s});
    QCOMPARE(s_->itens().RecordCount(), 1);
    // the number is free again, and the sheet saved has no line of component 0
    script->answerInput(u"2"_s);
    QVERIFY(click(s_, u"BotaoIncluirItem"_s));
    // The number question is left in the list on purpose here: it must be the only text, with no
    // word about a component that already exists.
    QCOMPARE(script->texts(), QStringList{u"Ordem do Componente"_s});
    QVERIFY(click(s_, u"BotaoCancelarItem"_s));
    QVERIFY(click(s_, u"BotaoFinalizar"_s));
    QVERIFY(click(s_, u"BotaoGravarFicha"_s));
    QCOMPARE(column(db_->db(), u"SELECT OrdComp, Componente FROM FICHATIT ORDER BY OrdComp"_s), QStringList{u"1|200"_s});
}

void TstCadFichaTecnica::closingDuringIncluirIsCancelar()
{
    abre(pcptest::globalEngine());
    ScopedScript script;
    novaFicha(100, u"B"_s);
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    linha(*script, 1, 200, u"2"_s, 1);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    script->answerInput(u"2"_s);
    QVERIFY(click(s_, u"BotaoIncluirItem"_s));
    QVERIFY(s_->close());
    s_ = nullptr;
    QVERIFY(column(db_->db(), u"SELECT COMPLFICHA FROM FICHATEC WHERE Cod_Reduz = 100"_s).isEmpty());
    QVERIFY(column(db_->db(), u"SELECT OrdComp FROM FICHATIT WHERE Cod_Reduz = 100"_s).isEmpty());
    QVERIFY(consumo(db_->db(), u"B"_s).isEmpty());
    // an existing sheet closed while edited keeps its saved lines
    db_->db().exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, QUANTIDADE, APLICACAO) "
                   "VALUES (1, 300, '', 1, 200, 1, 1)"_s);
    s_ = Screens::open<TfoCadFichaTecnica>(db_->db());
    QVERIFY(posiciona(300));
    QVERIFY(click(s_, u"BotaoAlterar"_s));
    // The edit is given up but the sheet was there before it, so closing must not delete it as it
    // does with a new one.
    QVERIFY(s_->close());
    s_ = nullptr;
    QCOMPARE(column(db_->db(), u"SELECT Cod_Reduz, OrdComp FROM FICHATIT"_s), QStringList{u"300|1"_s});
    QCOMPARE(column(db_->db(), u"SELECT Cod_Reduz FROM FICHATEC"_s), QStringList{u"300"_s});
}

void TstCadFichaTecnica::newSheetLeftAsksNamingItsSavedLines_data()
{
    QTest::addColumn<QString>("saida");
    QTest::addColumn<int>("resposta");
    QTest::addColumn<bool>("sai");
    // the window has no close box; Alt+F4 of a window manager sends the same close
    QTest::newRow("Alt+F4, Sim") << u"close box"_s << int(MsgButton::Yes) << true;
    QTest::newRow("Alt+F4, Não") << u"close box"_s << int(MsgButton::No) << false;
    // The queued answer is "Não", yet the window must go: at the program's end no question is
    // asked, so the answer is not used.
    QTest::newRow("the program's end") << u"end"_s << int(MsgButton::No) << true;
}

// A new sheet left by the user asks first and says that the lines saved in it go too; by any
// road the sheet nobody saved leaves nothing. "Não" keeps the sheet open as it was.
void TstCadFichaTecnica::newSheetLeftAsksNamingItsSavedLines()
{
    QFETCH(QString, saida);
    QFETCH(int, resposta);
    QFETCH(bool, sai);
    abre(pcptest::globalEngine());
    ScopedScript script;
    novaFicha(100, u"X"_s);
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    linha(*script, 1, 200, u"2"_s, 1);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    QVERIFY(click(s_, u"BotaoFinalizar"_s));
    // This is the text that other parts can show for an open edit. It must already name the new
    // sheet and its saved lines before anyone tries to close the window.
    QCOMPARE(Screens::openEdits(), QStringList{u"Cadastro da Ficha Tecnica (exclui também a ficha técnica nova e os "
                                                "componentes já gravados nela)"_s});
    script->clear();
    script->answer(MsgButton(resposta));
    // A QPointer turns null when the window is destroyed, so the check below can tell a closed
    // window from an open one without touching freed memory.
    QPointer<TfoCadFichaTecnica> s = s_;
    if (saida == u"close box") {
        pcptest::caixaDeFechar(s_);
        QCOMPARE(script->texts(), QStringList{u"O registro em edição ainda não foi gravado. Cancelar a edição exclui também a ficha "
                                              "técnica nova e os componentes já gravados nela. Deseja cancelar a edição?"_s});
    } else {
        Screens::closeWindowsExcept({});
        QCOMPARE(script->texts(), QStringList{});
    }
    QCoreApplication::processEvents();
    const QString fichas = u"SELECT COMPLFICHA FROM FICHATEC WHERE Cod_Reduz = 100"_s;
    const QString linhas = u"SELECT OrdComp FROM FICHATIT WHERE Cod_Reduz = 100"_s;
    QCOMPARE(bool(s) && s->isVisible(), !sai);
    if (sai) {
        s_ = nullptr;
        QVERIFY(column(db_->db(), fichas).isEmpty());
        QVERIFY(column(db_->db(), linhas).isEmpty());
        return;
    }
    // After "Não" the header page is still in front, and the sheet and its saved line are still in
    // the tables.
    QCOMPARE(s_->paginas()->visiblePages(), QStringList{u"tsFicha"_s});
    QCOMPARE(column(db_->db(), fichas), QStringList{u"X"_s});
    QCOMPARE(column(db_->db(), linhas), QStringList{u"1"_s});
}

// Another user's edit keeps the sheet and its lines from being deleted under him.
void TstCadFichaTecnica::deletingWhatAnotherUserEdits()
{
    abre(pcptest::globalEngine());
    db::Database& d = db_->db();
    d.exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA) VALUES (1, 100, '')"_s);
    d.exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, QUANTIDADE, APLICACAO) VALUES "
           "(1, 100, '', 1, 200, 1, 1), (1, 100, '', 2, 250, 2, 1)"_s);
    s_->MontaListaProdutos();
    QVERIFY(posiciona(100));
    // A second connection plays the other user. The tables opened on it are declared after it, so
    // they are destroyed first. Edit() on a row holds that row until Cancel().
    auto outro = db_->another();
    outro->declare(data::FICHATEC());
    outro->declare(data::FICHATIT());
    auto fichas = TabelaFichas(*outro);
    MostraFichas(*fichas, 1, 100);
    fichas->Edit();
    ScopedScript script;
    script->answer(MsgButton::Yes);
    QVERIFY(click(s_, u"BotaoExcluir"_s));
    // The user confirms first and then learns that the row is taken. Both lines must still be
    // there, so the refusal of the header protects what hangs from it.
    QCOMPARE(script->texts(), (QStringList{u"Confirma exclusao do registro"_s, u"Registro bloqueado"_s}));
    QCOMPARE(column(d, u"SELECT COUNT(*) FROM FICHATIT"_s), QStringList{u"2"_s});
    QVERIFY(btn(s_, u"BotaoImprimir"_s)->isVisible());
    fichas->Cancel();

    // a line in another user's edit stays too
    QVERIFY(click(s_, u"BotaoAlterar"_s));
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    auto itens = TabelaItens(*outro);
    MostraItens(*itens, {1, 100, QString()});
    QVERIFY(itens->Locate(u"OrdComp"_s, 2));
    itens->Edit();
    QVERIFY(s_->itens().Locate(u"OrdComp"_s, 2));
    script->clear();
    script->answer(MsgButton::Yes);
    QVERIFY(click(s_, u"BotaoExcluirItem"_s));
    QCOMPARE(script->texts(), (QStringList{u"Confirma eliminação deste componente ?"_s, u"Registro bloqueado"_s}));
    QCOMPARE(column(d, u"SELECT OrdComp FROM FICHATIT ORDER BY OrdComp"_s), (QStringList{u"1"_s, u"2"_s}));
    itens->Cancel();
    script->clear();
    script->answer(MsgButton::Yes);
    QVERIFY(click(s_, u"BotaoExcluirItem"_s));
    QCOMPARE(column(d, u"SELECT OrdComp FROM FICHATIT ORDER BY OrdComp"_s), QStringList{u"1"_s});
}

// A sheet deleted while the user edits it (by a statement that checks no lock): "Gravar" says so,
// writes nothing and leaves the other companies' copies as they are.
void TstCadFichaTecnica::sheetDeletedUnderTheUserIsNeitherSavedNorCopied()
{
    const QString engine = pcptest::globalEngine();
    pcptest::Instalacao inst(engine);
    db::Database& a = inst.cria(u"EMPA"_s);
    db::Database& b = inst.cria(u"EMPB"_s);
    fixture(a);
    Run().nLoja = 1;
    Run().nTotEmpresas = 2;
    Run().aEmpresas[0] = {u"01"_s, inst.pasta(u"EMPA"_s), u"Empresa A"_s};
    Run().aEmpresas[1] = {u"02"_s, inst.pasta(u"EMPB"_s), u"Empresa B"_s};
    a.exec(u"INSERT INTO ParametrosEmpresa (Filial, CodParametro, NomeParametro, ValorBoolean) VALUES (1, 1, 'ClonarFichaTecnicaNaGravacao', ?)"_s,
           {true});
    AbreParametros(a, u"1"_s);
    // Both companies start with the same sheet, so a copy or a deletion carried over to B would
    // show as a change there.
    for (db::Database* d : {&a, &b}) {
        d->exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA, COR) VALUES (1, 100, '', 'PRETO')"_s);
        d->exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, QUANTIDADE, APLICACAO) "
                "VALUES (1, 100, '', 1, 200, 1, 1)"_s);
    }
    s_ = Screens::open<TfoCadFichaTecnica>(a);
    QVERIFY(s_->clonaFicha());
    QVERIFY(posiciona(100));
    ScopedScript script;
    QVERIFY(click(s_, u"BotaoAlterar"_s));
    a.exec(u"DELETE FROM FICHATIT WHERE Cod_Reduz = 100"_s);
    a.exec(u"DELETE FROM FICHATEC WHERE Cod_Reduz = 100"_s);
    QVERIFY(click(s_, u"BotaoGravarFicha"_s));
    // A save that put the header back would leave a sheet without its lines. The test wants the
    // message, the return to the list, and no row in A.
    QCOMPARE(script->texts(), QStringList{FichaExcluida()});
    QCOMPARE(s_->paginas()->visiblePages(), QStringList{u"tsLista"_s});
    QVERIFY(column(a, u"SELECT Cod_Reduz FROM FICHATEC WHERE Cod_Reduz = 100"_s).isEmpty());
    QCOMPARE(column(b, u"SELECT COR FROM FICHATEC WHERE Cod_Reduz = 100"_s), QStringList{u"PRETO"_s});
    QCOMPARE(column(b, u"SELECT Componente FROM FICHATIT WHERE Cod_Reduz = 100"_s), QStringList{u"200"_s});
    // As in the replication test, the windows have to go before the local databases they were
    // opened on.
    s_->close();
    s_ = nullptr;
    Screens::destroyAll();
}

// A line whose sizes cannot be written is not saved: it stays in editing with what was typed, and
// the next "Gravar" saves it.
void TstCadFichaTecnica::undoneLineSaveKeepsWhatWasTyped()
{
    abre(pcptest::globalEngine());
    ScopedScript script;
    novaFicha(100, QString());
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    // Inserts into CONSUMO are refused while FICHATIT still accepts its row. The line must
    // nevertheless be absent from the table afterwards, so line and sizes are saved together or
    // not at all.
    recusaEscritas(db_->db(), u"CONSUMO"_s, u"INSERT"_s);
    linha(*script, 1, 200, u"2,125"_s, 1);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    QCOMPARE(script->shown.size(), 1);
    QCOMPARE(script->shown[0].kind, MsgKind::Error);
    QVERIFY(script->texts()[0].contains(u"escrita recusada"_s));
    QVERIFY(column(db_->db(), u"SELECT OrdComp FROM FICHATIT"_s).isEmpty());
    QVERIFY(btn(s_, u"BotaoGravarItem"_s)->isEnabled());
    // The text is shown with the six decimals of the field, so 2,125 typed reads 2,125000. The
    // second "Gravar" saves it without anything being typed again.
    QCOMPARE(s_->findChild<DBEdit*>(u"QUANTIDADE"_s)->text(), u"2,125000"_s);
    QCOMPARE(s_->findChild<DBEdit*>(u"Componente"_s)->text(), u"200"_s);
    script->clear();
    aceitaEscritas(db_->db(), u"CONSUMO"_s);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    QCOMPARE(script->texts(), QStringList());
    QCOMPARE(column(db_->db(), u"SELECT OrdComp, Componente, QUANTIDADE FROM FICHATIT"_s), QStringList{u"1|200|2.125"_s});
    QCOMPARE(consumo(db_->db()).size(), 3);
    QVERIFY(btn(s_, u"BotaoIncluirItem"_s)->isEnabled());

    // a change undone the same way
    recusaEscritas(db_->db(), u"CONSUMO"_s, u"UPDATE"_s);
    QVERIFY(click(s_, u"BotaoAlterarItem"_s));
    type(s_->findChild<DBEdit*>(u"QUANTIDADE"_s), u"3"_s);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    QCOMPARE(script->shown.size(), 1);
    QCOMPARE(column(db_->db(), u"SELECT QUANTIDADE FROM FICHATIT"_s), QStringList{u"2.125"_s});
    QCOMPARE(s_->itens().State(), db::DsState::Edit);
    QCOMPARE(s_->findChild<DBEdit*>(u"QUANTIDADE"_s)->text(), u"3,000000"_s);
    aceitaEscritas(db_->db(), u"CONSUMO"_s);
    QVERIFY(click(s_, u"BotaoGravarItem"_s));
    QCOMPARE(column(db_->db(), u"SELECT QUANTIDADE FROM FICHATIT"_s), QStringList{u"3"_s});
    QCOMPARE(consumo(db_->db()).first(), u"1|37|3|200"_s);
}

void TstCadFichaTecnica::enterFollowsThePanelAndF4DoesNothing()
{
    abre(pcptest::globalEngine());
    ScopedScript script;
    novaFicha(100, QString());
    QVERIFY(click(s_, u"BotaoComponentes"_s));
    script->answerInput(u"1"_s);
    QVERIFY(click(s_, u"BotaoIncluirItem"_s));
    // The test reads QApplication::focusWidget(), which needs the screen to be the active window
    // once the number question has closed.
    ativa();
    s_->findChild<DBEdit*>(u"OrdComp"_s)->setFocus();
    // Starts with the name of the focused field and adds one after each of six Enter keys, so
    // seven names give the whole path. The keys go to whatever holds the focus, so a wrong jump
    // changes the rest of the list.
    QStringList campos{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        campos << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(campos, (QStringList{u"OrdComp"_s, u"Componente"_s, u"QUANTIDADE"_s, u"APLICACAO"_s, u"OBSERV"_s, u"Setor"_s,
                                  u"OrdemImpressao"_s}));
    // F4 opens no list and closes nothing
    auto* apl = s_->findChild<DBLookupCombo*>(u"APLICACAO"_s);
    apl->setFocus();
    // QComboBox opens its list on F4 by default, so the screen or the control has to hold this key
    // back.
    QTest::keyClick(apl, Qt::Key_F4);
    QVERIFY(!apl->view()->isVisible());
    // Sent as a key and not as a window close, so it tests that the screen itself does not act on
    // Alt+F4.
    QTest::keyClick(s_, Qt::Key_F4, Qt::AltModifier);
    QVERIFY(s_->isVisible());
    QVERIFY(click(s_, u"BotaoCancelarItem"_s));
}

// Creates the QApplication that the widgets need and runs the private slots. The class with
// Q_OBJECT is defined in this source file, so the moc output has to be included after it.
QTEST_MAIN(TstCadFichaTecnica)
#include "tst_cadfichatecnica.moc"
