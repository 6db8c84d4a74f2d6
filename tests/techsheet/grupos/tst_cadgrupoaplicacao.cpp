// "Cadastro de Grupos de Aplicações" driven by object names: the typed code, the groups of
// every branch, the items tab, and a group deleted with its items.
#include "core/RunState.h"
#include "data/Aplicacoes.h"
#include "data/Tabelas.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "techsheet/telas/CadGrupoAplicacao.h"
#include "techsheet/RegisterTestKit.h"
#include "support/TestDb.h"
#include <QComboBox>

using namespace pcp;
using namespace pcp::gui;
using namespace sheettest;
using techsheet::TfoCadGrupoAplicacao;
using namespace Qt::Literals::StringLiterals;

// Drives the application-group register through its widgets, found by object name, and then reads
// GrupoApl and GrpAplIt from the database, so that what the screen shows and what was stored are
// checked separately. init() gives a test function a fresh database with three applications and
// makes branch 1 the current one. The test then inserts its rows with grupo() and item(), calls
// open(), and clicks and types as a user would. Messages are answered and recorded by a
// ScopedScript, which has to exist before the click that raises them. cleanup() takes the screens
// away before the database they work on.
class TstCadGrupoAplicacao : public QObject {
    Q_OBJECT
private:
    // Owns the database of the running test function; replaced in init() and released in
    // cleanup().
    std::unique_ptr<pcptest::TestDb> test_;
    // Borrowed from test_, so it is valid only between init() and cleanup().
    db::Database* db_ = nullptr;

    // The returned pointer is not for the test to delete: cleanup() removes the screen through
    // Screens::destroyAll(). Tests insert their groups and items before calling this.
    TfoCadGrupoAplicacao* open()
    {
        auto* s = Screens::open<TfoCadGrupoAplicacao>(*db_);
        return s;
    }
    void grupo(int filial, int codigo, const QString& desc)
    {
        db_->exec(u"INSERT INTO GrupoApl (Filial, CodGrupo, Descricao) VALUES (?, ?, ?)"_s, {filial, codigo, desc});
    }
    void item(int filial, int codigo, int seq, int aplic)
    {
        db_->exec(u"INSERT INTO GrpAplIt (Filial, CodGrupo, Sequencia, Aplicacao) VALUES (?, ?, ?, ?)"_s, {filial, codigo, seq, aplic});
    }
    // Reads the table rather than the grid and covers all branches, so a change that strays into
    // another branch shows up. The parts are joined by "|": "1|5|CABEDAL E FORRO" is branch 1,
    // code 5.
    QStringList grupos() { return column(*db_, u"SELECT Filial, CodGrupo, Descricao FROM GrupoApl ORDER BY Filial, CodGrupo"_s); }
    // ORDER BY goes by column position: branch, group, then order within the group. "1|3|2|3"
    // reads as branch 1, group 3, order 2, application 3.
    QStringList itens() { return column(*db_, u"SELECT Filial, CodGrupo, Sequencia, Aplicacao FROM GrpAplIt ORDER BY 1, 2, 3"_s); }
    // Names the enabled item buttons without their common parts: mid(5) drops "Botao" and
    // chopped(4) drops "Item", so "BotaoIncluirItem" becomes "Incluir". The result follows the
    // order of the array below, and expected lists must do the same.
    QStringList itemButtons(QWidget* s)
    {
        QStringList l;
        for (const char* n : {"BotaoIncluirItem", "BotaoAlterarItem", "BotaoExcluirItem", "BotaoFecharItem",
                              "BotaoGravarItem", "BotaoCancelarItem"})
            if (btn(s, QString::fromLatin1(n))->isEnabled()) l << QString::fromLatin1(n).mid(5).chopped(4);
        return l;
    }
    void chooseApplication(QWidget* s, const QString& desc)
    {
        auto* c = s->findChild<QComboBox*>(u"cbAplicacao"_s);
        QVERIFY(c);
        const int i = c->findText(desc);
        QVERIFY(i >= 0);
        c->setCurrentIndex(i);
        // QComboBox emits activated() only for a user's choice, not for setCurrentIndex(), so the
        // signal is sent by hand to make the screen react as it would to a click.
        Q_EMIT c->activated(i);
    }

private slots:
    // Rows added here are Qt Test's global data: the test functions run once for each engine, and
    // init() opens its database on the engine of the current row.
    void initTestCase_data() { pcptest::engineRows(); }
    void init()
    {
        test_ = std::make_unique<pcptest::TestDb>(pcptest::globalEngine());
        db_ = &test_->db();
        db_->ensureTables({data::APLICA(), data::GrupoApl(), data::GrpAplIt()});
        // Tests rely on these pairs: item() takes the code, chooseApplication() the description.
        db_->exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC) VALUES (1, 'CABEDAL'), (2, 'FORRO'), (3, 'SOLA')"_s);
        // Run state is shared by the whole process, so it is reset first and the branch set
        // afterwards; the other way round, the reset could undo the branch.
        ResetRunState();
        Run().nFilialAtual = 1;
    }
    void cleanup()
    {
        // Open screens still refer to the database, so they must go before test_ is released.
        Screens::destroyAll();
        db_ = nullptr;
        test_.reset();
    }

    void listShowsEveryBranch();
    void typedCode();
    void duplicateCodeStaysToBeCorrected();
    void emptyCodeIsRefused();
    void alterKeepsTheCode();
    void deletingAGroupDeletesItsItems();
    void itemsTab();
    void newGroupIsSavedBeforeItsItems_data();
    void newGroupIsSavedBeforeItsItems();
    void duplicateItemOrderIsRefused();
};

void TstCadGrupoAplicacao::listShowsEveryBranch()
{
    grupo(1, 1, u"SUPERIOR"_s);
    grupo(2, 1, u"OUTRA FILIAL"_s);
    auto* s = open();
    QCOMPARE(s->windowTitle(), u"Cadastro de Grupos de Aplicações"_s);
    QCOMPARE(headers(s->grid()), (QStringList{u"Código"_s, u"Descricao"_s}));
    // Both rows read code 1, because the grid has no branch column; only the description tells the
    // two groups apart.
    QCOMPARE(shownRows(s->grid()), (QStringList{u"1|SUPERIOR"_s, u"1|OUTRA FILIAL"_s}));
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsLista"_s});
    QCOMPARE(s->findChild<QLabel*>(u"lbedDescricao"_s)->text(), u"Descrição"_s);
}

void TstCadGrupoAplicacao::typedCode()
{
    grupo(2, 5, u"OUTRA FILIAL"_s);
    auto* s = open();
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // checks below need this wait.
    QVERIFY(QTest::qWaitForWindowActive(s));
    QVERIFY(click(s, u"BotaoIncluir"_s));
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsCadastro"_s});
    QLineEdit* codigo = edit(s, u"edCodGrupo"_s);
    QVERIFY(codigo->isEnabled());
    QVERIFY(codigo->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(codigo));
    QTest::keyClicks(codigo, u"5"_s);   // the same code in another branch is no clash
    QTest::keyClick(codigo, Qt::Key_Return);
    QTest::keyClicks(edit(s, u"edDescricao"_s), u"CABEDAL E FORRO"_s);
    ScopedScript script;
    QVERIFY(click(s, u"BotaoGravar"_s));
    QVERIFY(script->shown.isEmpty());
    // The form was given only a code and a description; the 1 in front is the current branch set
    // in init().
    QCOMPARE(grupos(), (QStringList{u"1|5|CABEDAL E FORRO"_s, u"2|5|OUTRA FILIAL"_s}));
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsLista"_s});
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s->grid()));
}

void TstCadGrupoAplicacao::duplicateCodeStaysToBeCorrected()
{
    grupo(1, 3, u"SUPERIOR"_s);
    auto* s = open();
    QVERIFY(click(s, u"BotaoIncluir"_s));
    type(edit(s, u"edCodGrupo"_s), u"3"_s);
    type(edit(s, u"edDescricao"_s), u"REPETIDO"_s);
    ScopedScript script;
    QVERIFY(click(s, u"BotaoGravar"_s));
    // The clash is with the group of the same branch. The refused save leaves the form in edit
    // with its contents, so correcting the code alone is enough: the row stored at the end still
    // carries "REPETIDO".
    QCOMPARE(script->texts(), QStringList{u"Registro ja existe - Key violation.\rTabela : GrupoApl"_s});
    QVERIFY(s->editing());
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsCadastro"_s});
    type(edit(s, u"edCodGrupo"_s), u"4"_s);
    QVERIFY(click(s, u"BotaoGravar"_s));
    QCOMPARE(grupos(), (QStringList{u"1|3|SUPERIOR"_s, u"1|4|REPETIDO"_s}));
}

void TstCadGrupoAplicacao::emptyCodeIsRefused()
{
    auto* s = open();
    QVERIFY(click(s, u"BotaoIncluir"_s));
    type(edit(s, u"edDescricao"_s), u"SEM CODIGO"_s);
    ScopedScript script;
    QVERIFY(click(s, u"BotaoGravar"_s));
    QCOMPARE(script->texts(), QStringList{u"Informe o código do grupo."_s});
    QVERIFY(s->editing());
    // The refusal comes before anything is stored, and the cancel that follows must not store it
    // either.
    QVERIFY(grupos().isEmpty());
    QVERIFY(click(s, u"BotaoCancelar"_s));
    QVERIFY(grupos().isEmpty());
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsLista"_s});
}

void TstCadGrupoAplicacao::alterKeepsTheCode()
{
    grupo(1, 3, u"SUPERIOR"_s);
    auto* s = open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    QVERIFY(click(s, u"BotaoAlterar"_s));
    // The code is part of the key that items use to refer to their group, so it is locked here and
    // the focus starts on the description instead.
    QVERIFY(!edit(s, u"edCodGrupo"_s)->isEnabled());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit(s, u"edDescricao"_s)));
    type(edit(s, u"edDescricao"_s), u"CABEDAL"_s);
    QVERIFY(click(s, u"BotaoGravar"_s));
    QCOMPARE(grupos(), QStringList{u"1|3|CABEDAL"_s});
}

// The neighbours of group (1, 3) share one half of its key each: (1, 4) has the same branch, (2,
// 3) the same code. A delete that matched on only one of the two columns would take rows from one
// of them and fail the final comparison.
void TstCadGrupoAplicacao::deletingAGroupDeletesItsItems()
{
    grupo(1, 3, u"SUPERIOR"_s);
    grupo(1, 4, u"INFERIOR"_s);
    grupo(2, 3, u"OUTRA FILIAL"_s);
    item(1, 3, 1, 1);
    item(1, 3, 2, 2);
    item(1, 4, 1, 3);
    item(2, 3, 1, 1);
    auto* s = open();
    ScopedScript script;
    script->answer(MsgButton::No);
    QVERIFY(click(s, u"BotaoExcluir"_s));
    QCOMPARE(script->texts(), QStringList{u"Confirma eliminação deste registro ?"_s});
    // "No" leaves all three groups and four items; "Yes" later removes one group and its two
    // items.
    QCOMPARE(grupos().size(), 3);
    QCOMPARE(itens().size(), 4);
    script->answer(MsgButton::Yes);
    QVERIFY(click(s, u"BotaoExcluir"_s));   // on (1, 3)
    QCOMPARE(grupos(), (QStringList{u"1|4|INFERIOR"_s, u"2|3|OUTRA FILIAL"_s}));
    QCOMPARE(itens(), (QStringList{u"1|4|1|3"_s, u"2|3|1|1"_s}));
}

void TstCadGrupoAplicacao::itemsTab()
{
    grupo(1, 3, u"SUPERIOR"_s);
    grupo(1, 4, u"INFERIOR"_s);
    item(1, 3, 1, 1);
    item(1, 4, 1, 3);
    auto* s = open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    QVERIFY(click(s, u"BotaoAlterar"_s));
    QVERIFY(click(s, u"BotaoAplicacoes"_s));
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsAplicacoes"_s});
    QCOMPARE(s->findChild<QLabel*>(u"lbTituloItens"_s)->text(),
             u"Aplicações que devem ser impressas no talão junto com a grade de cada setor"_s);
    QCOMPARE(headers(s->gradeItens()), (QStringList{u"Ordem"_s, u"Aplicação"_s, u"Descrição"_s}));
    // The item row stores only application code 1; "CABEDAL" is the description that code has in
    // APLICA.
    QCOMPARE(shownRows(s->gradeItens(), 3), QStringList{u"1|1|CABEDAL"_s});   // the group's items only
    QCOMPARE(itemButtons(s), (QStringList{u"Incluir"_s, u"Alterar"_s, u"Excluir"_s, u"Fechar"_s}));
    QVERIFY(!s->findChild<QWidget*>(u"PanelItem"_s)->isEnabled());

    QVERIFY(click(s, u"BotaoIncluirItem"_s));
    // The buttons swap as a set: while an item is being edited only save and cancel are enabled,
    // the grid is locked and the panel opens. Saving gives the grid back.
    QCOMPARE(itemButtons(s), (QStringList{u"Gravar"_s, u"Cancelar"_s}));
    QVERIFY(!s->gradeItens()->isEnabled());
    QVERIFY(s->findChild<QWidget*>(u"PanelItem"_s)->isEnabled());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit(s, u"edSequencia"_s)));
    QTest::keyClicks(edit(s, u"edSequencia"_s), u"2"_s);
    chooseApplication(s, u"SOLA"_s);
    QVERIFY(click(s, u"BotaoGravarItem"_s));
    // Only order 2 and SOLA (application 3) were entered; branch 1 and group 3 were filled in by
    // the screen.
    QCOMPARE(itens(), (QStringList{u"1|3|1|1"_s, u"1|3|2|3"_s, u"1|4|1|3"_s}));
    QCOMPARE(shownRows(s->gradeItens(), 3), (QStringList{u"1|1|CABEDAL"_s, u"2|3|SOLA"_s}));
    QVERIFY(s->gradeItens()->isEnabled());

    // altering an item
    QVERIFY(s->itens().Locate(u"Sequencia"_s, 2));
    // Acts on the record Locate() has just found, order 2, whose application goes from 3 to 2
    // while its order stays.
    QVERIFY(click(s, u"BotaoAlterarItem"_s));
    chooseApplication(s, u"FORRO"_s);
    QVERIFY(click(s, u"BotaoGravarItem"_s));
    QCOMPARE(itens(), (QStringList{u"1|3|1|1"_s, u"1|3|2|2"_s, u"1|4|1|3"_s}));

    // a cancelled item leaves nothing
    QVERIFY(click(s, u"BotaoIncluirItem"_s));
    QTest::keyClicks(edit(s, u"edSequencia"_s), u"9"_s);
    QVERIFY(click(s, u"BotaoCancelarItem"_s));
    QCOMPARE(itens().size(), 3);

    ScopedScript script;
    script->answer(MsgButton::Yes);
    QVERIFY(s->itens().Locate(u"Sequencia"_s, 1));
    QVERIFY(click(s, u"BotaoExcluirItem"_s));
    QCOMPARE(script->texts(), QStringList{u"Confirma eliminação deste registro ?"_s});
    QCOMPARE(itens(), (QStringList{u"1|3|2|2"_s, u"1|4|1|3"_s}));

    // Closing the items returns to the group's form, not to the list: the group is still being
    // altered and needs its own save.
    QVERIFY(click(s, u"BotaoFecharItem"_s));
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsCadastro"_s});
    QVERIFY(click(s, u"BotaoGravar"_s));
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsLista"_s});
}

void TstCadGrupoAplicacao::newGroupIsSavedBeforeItsItems_data()
{
    // Holds the name of the button that ends the include, or "close" for closing the window. The
    // other two columns list what remains besides the fixture's group 3 and its item.
    QTest::addColumn<QString>("saida");
    QTest::addColumn<QStringList>("ficamGrupos");
    QTest::addColumn<QStringList>("ficamItens");
    QTest::newRow("Gravar keeps both") << u"BotaoGravar"_s << QStringList{u"1|7|OUTRO NOME"_s} << QStringList{u"1|7|1|1"_s};
    // the include is cancelled: what it saved for its items goes with it
    QTest::newRow("Cancelar leaves nothing") << u"BotaoCancelar"_s << QStringList() << QStringList();
    QTest::newRow("closing leaves nothing") << u"close"_s << QStringList() << QStringList();
}

void TstCadGrupoAplicacao::newGroupIsSavedBeforeItsItems()
{
    QFETCH(QString, saida);
    QFETCH(QStringList, ficamGrupos);
    QFETCH(QStringList, ficamItens);
    grupo(1, 3, u"SUPERIOR"_s);
    item(1, 3, 1, 2);
    auto* s = open();
    QVERIFY(click(s, u"BotaoIncluir"_s));
    type(edit(s, u"edCodGrupo"_s), u"7"_s);
    type(edit(s, u"edDescricao"_s), u"NOVO"_s);
    QVERIFY(click(s, u"BotaoAplicacoes"_s));
    // Opening the items tab has already stored the new group, before any "Gravar", so that its
    // items have a group to belong to.
    QCOMPARE(grupos(), (QStringList{u"1|3|SUPERIOR"_s, u"1|7|NOVO"_s}));
    QVERIFY(click(s, u"BotaoIncluirItem"_s));
    type(edit(s, u"edSequencia"_s), u"1"_s);
    chooseApplication(s, u"CABEDAL"_s);
    QVERIFY(click(s, u"BotaoGravarItem"_s));
    QVERIFY(click(s, u"BotaoFecharItem"_s));
    // back on the form as an existing group: its code is fixed now
    QVERIFY(!edit(s, u"edCodGrupo"_s)->isEnabled());
    type(edit(s, u"edDescricao"_s), u"OUTRO NOME"_s);
    if (saida == u"close"_s) s->close();
    else QVERIFY(click(s, saida));
    // the other group stays as it was; no item is left without its group
    QCOMPARE(grupos(), QStringList{u"1|3|SUPERIOR"_s} + ficamGrupos);
    QCOMPARE(itens(), QStringList{u"1|3|1|2"_s} + ficamItens);
    // After close() the screen may be gone, so s must not be used past this point.
    if (saida == u"close"_s) return;
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsLista"_s});
    // The fixture's group plus what remained: 2 after "Gravar", 1 after "Cancelar".
    QCOMPARE(s->table().RecordCount(), 1 + ficamGrupos.size());
}

void TstCadGrupoAplicacao::duplicateItemOrderIsRefused()
{
    grupo(1, 3, u"SUPERIOR"_s);
    item(1, 3, 1, 1);
    auto* s = open();
    QVERIFY(click(s, u"BotaoAlterar"_s));
    QVERIFY(click(s, u"BotaoAplicacoes"_s));
    QVERIFY(click(s, u"BotaoIncluirItem"_s));
    ScopedScript script;
    QVERIFY(click(s, u"BotaoGravarItem"_s));
    QCOMPARE(script->texts(), QStringList{u"Informe a ordem da aplicação."_s});
    type(edit(s, u"edSequencia"_s), u"1"_s);
    chooseApplication(s, u"FORRO"_s);
    // Drops the message about the missing order, so that texts() holds only the one from the next
    // save.
    script->clear();
    QVERIFY(click(s, u"BotaoGravarItem"_s));
    QCOMPARE(script->texts(), QStringList{u"Registro ja existe - Key violation.\rTabela : GrpAplIt"_s});
    QVERIFY(s->editandoItem());
    type(edit(s, u"edSequencia"_s), u"2"_s);
    QVERIFY(click(s, u"BotaoGravarItem"_s));
    // Only the order was corrected after the clash; FORRO (application 2) was kept from the
    // refused attempt.
    QCOMPARE(itens(), (QStringList{u"1|3|1|1"_s, u"1|3|2|2"_s}));
}

QTEST_MAIN(TstCadGrupoAplicacao)
#include "tst_cadgrupoaplicacao.moc"
