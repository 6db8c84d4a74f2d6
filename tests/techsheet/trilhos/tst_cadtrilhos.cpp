// "Cadastro de Trilhos" driven by object names on both engines: every rail in the list, the
// proposed code per branch.
#include "core/RunState.h"
#include "data/Tabelas.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "support/TestDb.h"
#include "techsheet/telas/CadTrilhos.h"
#include "techsheet/RegisterTestKit.h"
#include <QCheckBox>

using namespace pcp;
using namespace pcp::gui;
using namespace sheettest;
using techsheet::TfoCadTrilhos;
using namespace Qt::Literals::StringLiterals;

class TstCadTrilhos : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<pcptest::TestDb> db_;
    db::Database& db() { return db_->db(); }

    // The test's database on the row's engine.
    void start()
    {
        QFETCH(QString, engine);
        db_ = std::make_unique<pcptest::TestDb>(engine);
        db_->db().ensureTable(data::TRILHO());
    }

    TfoCadTrilhos* open() { return Screens::open<TfoCadTrilhos>(db()); }
    void add(int filial, int codigo, const QString& desc, double qtd = 0)
    {
        db().exec(u"INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao, QtdHora) VALUES (?, ?, ?, ?)"_s,
                  {filial, codigo, desc, qtd});
    }
    QStringList rails() { return column(db(), u"SELECT Filial, Cod_Trilho, Descricao FROM TRILHO ORDER BY Filial, Cod_Trilho"_s); }

private slots:
    void init()
    {
        ResetRunState();
        Run().nFilialAtual = 1;
    }
    void cleanup()
    {
        Screens::destroyAll();
        db_.reset();
    }

    void listShowsEveryRail_data() { pcptest::engineRows(); }
    void listShowsEveryRail();
    void codeIsTheBranchHighestPlusOne_data();
    void codeIsTheBranchHighestPlusOne();
    void cancelLeavesNoRail_data() { pcptest::engineRows(); }
    void cancelLeavesNoRail();
    void alterKeepsTheCodeAndBranch_data() { pcptest::engineRows(); }
    void alterKeepsTheCodeAndBranch();
    void deleteAsksFirst_data() { pcptest::engineRows(); }
    void deleteAsksFirst();
    void codeTakenMeanwhileGivesTheNext_data() { pcptest::engineRows(); }
    void codeTakenMeanwhileGivesTheNext();
};

void TstCadTrilhos::listShowsEveryRail()
{
    start();
    add(1, 1, u"CORTE"_s, 1234.5);
    add(1, 2, u"COSTURA"_s, 80);
    add(2, 1, u"OUTRA FILIAL"_s);
    add(2, 7, u"MONTAGEM 2"_s);
    auto* s = open();
    QCOMPARE(s->objectName(), u"TfoCadTrilhos"_s);
    QCOMPARE(s->windowTitle(), u"Cadastro de Trilhos"_s);
    QCOMPARE(headers(s->grid()), (QStringList{u"Código"_s, u"Descrição"_s, u"Qtd. Hora"_s}));
    // the other branch's rails too, in key order
    QCOMPARE(shownRows(s->grid(), 3), (QStringList{u"1|CORTE|1.234,500"_s, u"2|COSTURA|80,000"_s,
                                                   u"1|OUTRA FILIAL|0,000"_s, u"7|MONTAGEM 2|0,000"_s}));
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsLista"_s});
    QCOMPARE(s->findChild<QLabel*>(u"lbedQtdHora"_s)->text(), u"Qtde.p/Hora"_s);
    QCOMPARE(s->findChild<QLineEdit*>(u"edQtdHora"_s)->text(), u"1234,500"_s);
    QCOMPARE(s->findChild<QLabel*>(u"lbedOrdemImpr"_s)->text(), u"Ordem Impr."_s);
    QCOMPARE(s->findChild<QCheckBox*>(u"edExterno"_s)->text(), u"Trilho Externo"_s);
}

void TstCadTrilhos::codeIsTheBranchHighestPlusOne_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("filial");
    QTest::addColumn<QList<int>>("branch1");
    QTest::addColumn<QList<int>>("branch2");
    QTest::addColumn<int>("proposed");
    for (const QString& e : pcptest::engines()) {
        auto row = [&](const char* name) { return &QTest::newRow(qPrintable(e + u": "_s + QString::fromUtf8(name))); };
        *row("empty table") << e << 1 << QList<int>{} << QList<int>{} << 1;
        *row("codes 1 to 5") << e << 1 << QList<int>{1, 2, 3, 4, 5} << QList<int>{} << 6;
        *row("gap kept") << e << 1 << QList<int>{1, 4} << QList<int>{} << 5;
        // a code taken in another branch does not stop this one
        *row("other branch higher") << e << 1 << QList<int>{1, 2} << QList<int>{1, 2, 3, 9} << 3;
        *row("first of a branch") << e << 2 << QList<int>{1, 2, 3} << QList<int>{} << 1;
        *row("second branch") << e << 2 << QList<int>{1, 2, 3, 4} << QList<int>{1, 2} << 3;
    }
}

void TstCadTrilhos::codeIsTheBranchHighestPlusOne()
{
    QFETCH(int, filial);
    QFETCH(QList<int>, branch1);
    QFETCH(QList<int>, branch2);
    QFETCH(int, proposed);
    start();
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
    QCOMPARE(db().scalar(u"SELECT Descricao FROM TRILHO WHERE Filial = ? AND Cod_Trilho = ?"_s, {filial, proposed}).toString(),
             u"NOVO"_s);
    QCOMPARE(db().scalar(u"SELECT Externo FROM TRILHO WHERE Filial = ? AND Cod_Trilho = ?"_s, {filial, proposed}).toInt(), 0);
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsLista"_s});
    // the list holds both branches' rails and the new one
    QCOMPARE(s->grid()->model()->rowCount(), int(branch1.size() + branch2.size()) + 1);
    QCOMPARE(s->table().FieldByName(u"Filial"_s).AsInteger(), 1);   // back on the first row
    QCOMPARE(s->table().FieldByName(u"Cod_Trilho"_s).AsInteger(), 1);
}

void TstCadTrilhos::cancelLeavesNoRail()
{
    start();
    add(1, 1, u"CORTE"_s);
    auto* s = open();
    QVERIFY(click(s, u"BotaoIncluir"_s));
    type(edit(s, u"edDescricao"_s), u"DESCARTADO"_s);
    QVERIFY(click(s, u"BotaoCancelar"_s));
    QCOMPARE(rails(), QStringList{u"1|1|CORTE"_s});
    QCOMPARE(s->pages()->visiblePages(), QStringList{u"tsLista"_s});
    QCOMPARE(enabledButtons(*s), (QStringList{u"Incluir"_s, u"Alterar"_s, u"Excluir"_s, u"Fechar"_s}));
}

void TstCadTrilhos::alterKeepsTheCodeAndBranch()
{
    start();
    add(1, 1, u"CORTE"_s);
    add(1, 2, u"COSTURA"_s);
    add(2, 2, u"COSTURA 2"_s);
    auto* s = open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    s->table().Last();   // a rail of the other branch
    QVERIFY(click(s, u"BotaoAlterar"_s));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit(s, u"edDescricao"_s)));
    type(edit(s, u"edDescricao"_s), u"PESPONTO"_s);
    type(edit(s, u"edQtdHora"_s), u"12,5"_s);
    s->findChild<QCheckBox*>(u"edExterno"_s)->click();
    QVERIFY(click(s, u"BotaoGravar"_s));
    QCOMPARE(rails(), (QStringList{u"1|1|CORTE"_s, u"1|2|COSTURA"_s, u"2|2|PESPONTO"_s}));
    QCOMPARE(db().scalar(u"SELECT QtdHora FROM TRILHO WHERE Filial = 2 AND Cod_Trilho = 2"_s).toDouble(), 12.5);
    QCOMPARE(db().scalar(u"SELECT Externo FROM TRILHO WHERE Filial = 2 AND Cod_Trilho = 2"_s).toInt(), 1);
    QCOMPARE(db().scalar(u"SELECT Externo FROM TRILHO WHERE Filial = 1 AND Cod_Trilho = 2"_s).toInt(), 0);
    QCOMPARE(s->table().FieldByName(u"Cod_Trilho"_s).AsInteger(), 1);   // back on the first row
}

void TstCadTrilhos::deleteAsksFirst()
{
    start();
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
    QCOMPARE(rails(), QStringList{u"2|1|CORTE 2"_s});   // only the current row
    QCOMPARE(shownRows(s->grid()), QStringList{u"1|CORTE 2"_s});
    // the other branch's rail stays in the list and can go too
    script->answer(MsgButton::Yes);
    QVERIFY(click(s, u"BotaoExcluir"_s));
    QVERIFY(rails().isEmpty());
    QVERIFY(!btn(s, u"BotaoExcluir"_s)->isEnabled());
}

void TstCadTrilhos::codeTakenMeanwhileGivesTheNext()
{
    start();
    add(1, 1, u"CORTE"_s);
    auto* s = open();
    QVERIFY(click(s, u"BotaoIncluir"_s));
    QCOMPARE(edit(s, u"edCod_Trilho"_s)->text(), u"2"_s);
    type(edit(s, u"edDescricao"_s), u"MEU"_s);
    add(1, 2, u"DE OUTRO USUARIO"_s);   // taken meanwhile: the new row takes the next code
    ScopedScript script;
    QVERIFY(click(s, u"BotaoGravar"_s));
    QVERIFY(script->texts().isEmpty());
    QVERIFY(!s->editing());
    QCOMPARE(rails(), (QStringList{u"1|1|CORTE"_s, u"1|2|DE OUTRO USUARIO"_s, u"1|3|MEU"_s}));
}

QTEST_MAIN(TstCadTrilhos)
#include "tst_cadtrilhos.moc"
