// "Cadastro de Trilhos" driven by object names: the branch's rails, the code per branch.
#include "core/RunState.h"
#include "data/Tabelas.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "techsheet/CadTrilhos.h"
#include "techsheet/RegisterTestKit.h"
#include <QCheckBox>
#include <QTemporaryDir>

using namespace pcp;
using namespace pcp::gui;
using namespace sheettest;
using techsheet::TfoCadTrilhos;
using namespace Qt::Literals::StringLiterals;

class TstCadTrilhos : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    std::unique_ptr<db::Database> db_;
    QString file_;
    int n_ = 0;

    TfoCadTrilhos* open() { return Screens::open<TfoCadTrilhos>(*db_); }
    void add(int filial, int codigo, const QString& desc, double qtd = 0)
    {
        db_->exec(u"INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao, QtdHora) VALUES (?, ?, ?, ?)"_s,
                  {filial, codigo, desc, qtd});
    }
    QStringList rails() { return column(*db_, u"SELECT Filial, Cod_Trilho, Descricao FROM TRILHO ORDER BY Filial, Cod_Trilho"_s); }

private slots:
    void init()
    {
        file_ = dir_.filePath(u"trilhos%1.db"_s.arg(++n_));
        db_ = db::Database::openSqlite(file_);
        db_->ensureTable(data::TRILHO());
        ResetRunState();
        Run().nFilialAtual = 1;
    }
    void cleanup()
    {
        Screens::destroyAll();
        db_.reset();
    }

    void listShowsTheBranchRails();
    void codeIsTheBranchHighestPlusOne_data();
    void codeIsTheBranchHighestPlusOne();
    void cancelLeavesNoRail();
    void alterKeepsTheCode();
    void deleteAsksFirst();
    void refusedSaveStaysOnTheForm();
};

void TstCadTrilhos::listShowsTheBranchRails()
{
    add(1, 1, u"CORTE"_s, 1234.5);
    add(1, 2, u"COSTURA"_s, 80);
    add(2, 1, u"OUTRA FILIAL"_s);
    add(2, 7, u"MONTAGEM 2"_s);
    auto* s = open();
    QCOMPARE(s->objectName(), u"TfoCadTrilhos"_s);
    QCOMPARE(s->windowTitle(), u"Cadastro de Trilhos"_s);
    QCOMPARE(headers(s->grid()), (QStringList{u"Código"_s, u"Descrição"_s, u"Qtd. Hora"_s}));
    QCOMPARE(shownRows(s->grid(), 3), (QStringList{u"1|CORTE|1.234,500"_s, u"2|COSTURA|80,000"_s}));
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsLista"_s});
    QCOMPARE(s->findChild<QLabel*>(u"lbedQtdHora"_s)->text(), u"Qtde.p/Hora"_s);
    QCOMPARE(s->findChild<QLabel*>(u"lbedOrdemImpr"_s)->text(), u"Ordem Impr."_s);
    QCOMPARE(s->findChild<QCheckBox*>(u"edExterno"_s)->text(), u"Trilho Externo"_s);
}

void TstCadTrilhos::codeIsTheBranchHighestPlusOne_data()
{
    QTest::addColumn<int>("filial");
    QTest::addColumn<QList<int>>("branch1");
    QTest::addColumn<QList<int>>("branch2");
    QTest::addColumn<int>("proposed");
    QTest::newRow("empty table") << 1 << QList<int>{} << QList<int>{} << 1;
    QTest::newRow("codes 1 to 5") << 1 << QList<int>{1, 2, 3, 4, 5} << QList<int>{} << 6;
    QTest::newRow("gap kept") << 1 << QList<int>{1, 4} << QList<int>{} << 5;
    // a code taken in another branch does not stop this one
    QTest::newRow("other branch higher") << 1 << QList<int>{1, 2} << QList<int>{1, 2, 3, 9} << 3;
    QTest::newRow("first of a branch") << 2 << QList<int>{1, 2, 3} << QList<int>{} << 1;
    QTest::newRow("second branch") << 2 << QList<int>{1, 2, 3, 4} << QList<int>{1, 2} << 3;
}

void TstCadTrilhos::codeIsTheBranchHighestPlusOne()
{
    QFETCH(int, filial);
    QFETCH(QList<int>, branch1);
    QFETCH(QList<int>, branch2);
    QFETCH(int, proposed);
    for (int c : branch1) add(1, c, u"T1-%1"_s.arg(c));
    for (int c : branch2) add(2, c, u"T2-%1"_s.arg(c));
    Run().nFilialAtual = filial;
    auto* s = open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    QVERIFY(click(s, u"BotaoIncluir"_s));
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsCadastro"_s});
    auto* codigo = edit(s, u"edCod_Trilho"_s);
    QCOMPARE(codigo->text(), QString::number(proposed));
    QVERIFY(codigo->isReadOnly() || !codigo->isEnabled());   // shown, not typed
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit(s, u"edDescricao"_s)));
    QTest::keyClicks(edit(s, u"edDescricao"_s), u"NOVO"_s);
    ScopedScript script;
    QVERIFY(click(s, u"BotaoGravar"_s));
    QVERIFY(script->shown.isEmpty());
    QCOMPARE(db_->scalar(u"SELECT Descricao FROM TRILHO WHERE Filial = ? AND Cod_Trilho = ?"_s, {filial, proposed}).toString(),
             u"NOVO"_s);
    QCOMPARE(db_->scalar(u"SELECT Externo FROM TRILHO WHERE Filial = ? AND Cod_Trilho = ?"_s, {filial, proposed}).toInt(), 0);
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsLista"_s});
    QCOMPARE(s->grid()->model()->rowCount(), int((filial == 1 ? branch1 : branch2).size()) + 1);
    QCOMPARE(s->table().FieldByName(u"Cod_Trilho"_s).AsInteger(), 1);   // back on the first row
}

void TstCadTrilhos::cancelLeavesNoRail()
{
    add(1, 1, u"CORTE"_s);
    auto* s = open();
    QVERIFY(click(s, u"BotaoIncluir"_s));
    type(edit(s, u"edDescricao"_s), u"DESCARTADO"_s);
    QVERIFY(click(s, u"BotaoCancelar"_s));
    QCOMPARE(rails(), QStringList{u"1|1|CORTE"_s});
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsLista"_s});
    QCOMPARE(enabledButtons(*s), (QStringList{u"Incluir"_s, u"Alterar"_s, u"Excluir"_s, u"Fechar"_s}));
}

void TstCadTrilhos::alterKeepsTheCode()
{
    add(1, 1, u"CORTE"_s);
    add(1, 2, u"COSTURA"_s);
    auto* s = open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    s->table().Last();
    QVERIFY(click(s, u"BotaoAlterar"_s));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit(s, u"edDescricao"_s)));
    type(edit(s, u"edDescricao"_s), u"PESPONTO"_s);
    type(edit(s, u"edQtdHora"_s), u"12,5"_s);
    s->findChild<QCheckBox*>(u"edExterno"_s)->click();
    QVERIFY(click(s, u"BotaoGravar"_s));
    QCOMPARE(rails(), (QStringList{u"1|1|CORTE"_s, u"1|2|PESPONTO"_s}));
    QCOMPARE(db_->scalar(u"SELECT QtdHora FROM TRILHO WHERE Cod_Trilho = 2"_s).toDouble(), 12.5);
    QCOMPARE(db_->scalar(u"SELECT Externo FROM TRILHO WHERE Cod_Trilho = 2"_s).toInt(), 1);
    QCOMPARE(s->table().FieldByName(u"Cod_Trilho"_s).AsInteger(), 1);   // back on the first row
}

void TstCadTrilhos::deleteAsksFirst()
{
    add(1, 1, u"CORTE"_s);
    add(2, 1, u"CORTE 2"_s);
    auto* s = open();
    ScopedScript script;
    script->answer(MsgButton::No);
    QVERIFY(click(s, u"BotaoExcluir"_s));
    QCOMPARE(script->texts(), QStringList{u"Confirma eliminação deste registro ?"_s});
    QCOMPARE(script->shown[0].buttons, MsgButton::Yes | MsgButton::No);
    QCOMPARE(rails().size(), 2);
    script->answer(MsgButton::Yes);
    QVERIFY(click(s, u"BotaoExcluir"_s));
    QCOMPARE(rails(), QStringList{u"2|1|CORTE 2"_s});   // only the branch's rail
    QVERIFY(!btn(s, u"BotaoExcluir"_s)->isEnabled());
}

void TstCadTrilhos::refusedSaveStaysOnTheForm()
{
    add(1, 1, u"CORTE"_s);
    auto* s = open();
    QVERIFY(click(s, u"BotaoIncluir"_s));
    QCOMPARE(edit(s, u"edCod_Trilho"_s)->text(), u"2"_s);
    type(edit(s, u"edDescricao"_s), u"MEU"_s);
    add(1, 2, u"DE OUTRO USUARIO"_s);   // taken meanwhile
    ScopedScript script;
    QVERIFY(click(s, u"BotaoGravar"_s));
    QCOMPARE(script->texts(), QStringList{u"Registro ja existe - Key violation.\rTabela : TRILHO"_s});
    QVERIFY(s->editing());
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsCadastro"_s});
    QCOMPARE(edit(s, u"edDescricao"_s)->text(), u"MEU"_s);   // nothing typed is lost
    QVERIFY(click(s, u"BotaoCancelar"_s));
    QCOMPARE(rails(), (QStringList{u"1|1|CORTE"_s, u"1|2|DE OUTRO USUARIO"_s}));
}

QTEST_MAIN(TstCadTrilhos)
#include "tst_cadtrilhos.moc"
