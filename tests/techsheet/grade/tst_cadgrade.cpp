// "Cadastro de Grades" driven by object names on a temporary database.
#include "core/RunState.h"
#include "data/Esquema.h"
#include "data/Grade.h"
#include "platform/gui/DataControls.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Snapshot.h"
#include "support/TestDb.h"
#include "techsheet/telas/CadGrade.h"
#include <QHeaderView>
#include <QtTest>

using namespace pcp;
using namespace pcp::gui;
using techsheet::TFoCadGrade;
using namespace Qt::Literals::StringLiterals;

class TstCadGrade : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<pcptest::TestDb> test_;
    db::Database* db_ = nullptr;

    TFoCadGrade* open()
    {
        auto* s = Screens::open<TFoCadGrade>(*db_);
        return s;
    }
    QLineEdit* edit(TFoCadGrade* s, const QString& name) { return s->findChild<QLineEdit*>(name); }
    QPushButton* btn(TFoCadGrade* s, const QString& name) { return s->findChild<QPushButton*>(name); }
    void type(QLineEdit* e, const QString& t)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, t);
    }
    void add(const QString& code, const QString& size)
    {
        db_->exec(u"INSERT INTO GRADE (COD_GRADE, DESC_GRADE) VALUES (?, ?)"_s, {code, size});
    }
    QStringList list()
    {
        QStringList l;
        QSqlQuery q(db_->sql());
        q.exec(u"SELECT COD_GRADE, DESC_GRADE FROM GRADE ORDER BY COD_GRADE"_s);
        while (q.next()) l << q.value(0).toString() + u"="_s + q.value(1).toString();
        return l;
    }
    QStringList shownRows(TFoCadGrade* s)
    {
        QStringList l;
        auto* m = s->grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            l << m->index(r, 0).data().toString() + u"="_s + m->index(r, 1).data().toString();
        return l;
    }
    QStringList enabled(TFoCadGrade* s)
    {
        QStringList l;
        for (const char* n : {"BotaoIncluir", "BotaoAlterar", "BotaoExcluir", "BotaoGravar", "BotaoCancelar", "BotaoFechar"})
            if (btn(s, QString::fromLatin1(n))->isEnabled()) l << QString::fromLatin1(n).mid(5);
        return l;
    }
    const QStringList browsing{u"Incluir"_s, u"Alterar"_s, u"Excluir"_s, u"Fechar"_s};

private slots:
    void initTestCase_data() { pcptest::engineRows(); }
    void init()
    {
        test_ = std::make_unique<pcptest::TestDb>(pcptest::globalEngine());
        db_ = &test_->db();
        db_->ensureTable(data::GRADE());
        ResetRunState();
    }
    void cleanup()
    {
        Screens::destroyAll();
        db_ = nullptr;
        test_.reset();
    }

    void screenAndList();
    void includeAndSave();
    void duplicateCodeIsReportedAndDropped();
    void emptyCodeIsRefusedInPortuguese();
    void codeCanBeChanged();
    void deleteAsksFirst();
    void lockedSizeOffersRetry();
    void closingFreesTheScreen();
    void opensOnACompanyJustSetUp();
    void snapshotWithThreeRows();
};

void TstCadGrade::screenAndList()
{
    add(u"1"_s, u"33"_s);
    add(u"2"_s, u"34"_s);
    auto* s = open();
    QCOMPARE(s->objectName(), u"TFoCadGrade"_s);
    QCOMPARE(s->windowTitle(), u"Cadastro de Grades"_s);
    QVERIFY(s->isVisible());
    auto* m = s->grid()->model();
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), u"CODIGO"_s);
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), u"TAMANHO"_s);
    QCOMPARE(shownRows(s), (QStringList{u"1=33"_s, u"2=34"_s}));
    QCOMPARE(s->findChild<QLabel*>(u"lbedCOD_GRADE"_s)->text(), u"Codigo"_s);
    QCOMPARE(s->findChild<QLabel*>(u"lbedDESC_GRADE"_s)->text(), u"Tamanho"_s);
    QCOMPARE(enabled(s), browsing);
    QVERIFY(!s->editPanel()->isEnabled());
    // the edits show the current row and follow the list
    QCOMPARE(edit(s, u"edCOD_GRADE"_s)->text(), u"1"_s);
    s->grid()->setCurrentIndex(m->index(1, 0));
    QCOMPARE(edit(s, u"edDESC_GRADE"_s)->text(), u"34"_s);
}

void TstCadGrade::includeAndSave()
{
    auto* s = open();
    QVERIFY(QTest::qWaitForWindowActive(s));
    btn(s, u"BotaoIncluir"_s)->click();
    QCOMPARE(enabled(s), (QStringList{u"Gravar"_s, u"Cancelar"_s}));
    QCOMPARE(QApplication::focusWidget(), edit(s, u"edCOD_GRADE"_s));
    QTest::keyClicks(edit(s, u"edCOD_GRADE"_s), u"1234"_s);   // three characters at most
    QTest::keyClick(edit(s, u"edCOD_GRADE"_s), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), edit(s, u"edDESC_GRADE"_s));
    QTest::keyClicks(edit(s, u"edDESC_GRADE"_s), u"33,5"_s);
    ScopedScript script;
    btn(s, u"BotaoGravar"_s)->click();
    QVERIFY(script->shown.isEmpty());
    QCOMPARE(list(), QStringList{u"123=33,5"_s});
    QCOMPARE(shownRows(s), QStringList{u"123=33,5"_s});
    QCOMPARE(enabled(s), browsing);
}

void TstCadGrade::duplicateCodeIsReportedAndDropped()
{
    add(u"1"_s, u"33"_s);
    add(u"2"_s, u"34"_s);
    auto* s = open();
    btn(s, u"BotaoIncluir"_s)->click();
    type(edit(s, u"edCOD_GRADE"_s), u"2"_s);
    type(edit(s, u"edDESC_GRADE"_s), u"40"_s);
    ScopedScript script;
    btn(s, u"BotaoGravar"_s)->click();
    QCOMPARE(script->shown.size(), 1);
    QCOMPARE(script->shown[0].text, u"Tamanho ja existe"_s);
    QCOMPARE(script->shown[0].kind, MsgKind::Information);
    QCOMPARE(script->shown[0].buttons, int(MsgButton::Ok));
    QCOMPARE(list(), (QStringList{u"1=33"_s, u"2=34"_s}));
    QCOMPARE(shownRows(s), (QStringList{u"1=33"_s, u"2=34"_s}));
    QCOMPARE(enabled(s), browsing);
    QVERIFY(!s->editing());
    QVERIFY(s->grid()->isEnabled());
    QCOMPARE(s->table().State(), db::DsState::Browse);
}

// The refusal of a size without its code is in the user's language.
void TstCadGrade::emptyCodeIsRefusedInPortuguese()
{
    auto* s = open();
    btn(s, u"BotaoIncluir"_s)->click();
    type(edit(s, u"edDESC_GRADE"_s), u"40"_s);
    ScopedScript script;
    btn(s, u"BotaoGravar"_s)->click();
    QCOMPARE(script->shown.size(), 1);
    QVERIFY2(script->shown[0].text.startsWith(u"O campo 'COD_GRADE' deve ter um valor"_s), qPrintable(script->shown[0].text));
    QCOMPARE(list(), QStringList{});
}

void TstCadGrade::codeCanBeChanged()
{
    add(u"1"_s, u"33"_s);
    auto* s = open();
    btn(s, u"BotaoAlterar"_s)->click();
    QVERIFY(edit(s, u"edCOD_GRADE"_s)->isEnabled());
    type(edit(s, u"edCOD_GRADE"_s), u"9"_s);
    btn(s, u"BotaoGravar"_s)->click();
    QCOMPARE(list(), QStringList{u"9=33"_s});
}

void TstCadGrade::deleteAsksFirst()
{
    add(u"1"_s, u"33"_s);
    add(u"2"_s, u"34"_s);
    auto* s = open();
    ScopedScript script;
    script->answer(MsgButton::No);
    btn(s, u"BotaoExcluir"_s)->click();
    QCOMPARE(script->texts(), QStringList{u"Confirma eliminação deste tamanho ?"_s});
    QCOMPARE(script->shown[0].buttons, MsgButton::Yes | MsgButton::No);
    QCOMPARE(list(), (QStringList{u"1=33"_s, u"2=34"_s}));
    QCOMPARE(shownRows(s).size(), 2);
    script->answer(MsgButton::Yes);
    btn(s, u"BotaoExcluir"_s)->click();
    QCOMPARE(list(), QStringList{u"2=34"_s});
    QCOMPARE(shownRows(s), QStringList{u"2=34"_s});
}

void TstCadGrade::lockedSizeOffersRetry()
{
    add(u"1"_s, u"33"_s);
    auto other = test_->another();
    other->declare(data::GRADE());
    db::Table theirs(*other, u"GRADE"_s);
    theirs.Open();
    theirs.Edit();
    auto* s = open();
    ScopedScript script;
    script->answer(MsgButton::Ok);
    script->answer(MsgButton::Cancel);
    btn(s, u"BotaoAlterar"_s)->click();
    QCOMPARE(script->shown.size(), 2);
    QCOMPARE(script->shown[0].caption, u"Registro bloqueado"_s);
    QCOMPARE(enabled(s), browsing);
    theirs.Cancel();
    script->answer(MsgButton::Ok);
    btn(s, u"BotaoAlterar"_s)->click();
    QCOMPARE(script->shown.size(), 2);   // free now: no box
    QVERIFY(s->editing());
}

void TstCadGrade::closingFreesTheScreen()
{
    QPointer<TFoCadGrade> s = open();
    btn(s, u"BotaoIncluir"_s)->click();
    type(edit(s, u"edCOD_GRADE"_s), u"5"_s);
    btn(s, u"BotaoCancelar"_s)->click();
    btn(s, u"BotaoFechar"_s)->click();
    QVERIFY(!Screens::exists<TFoCadGrade>());
    QTRY_VERIFY(s.isNull());
    QVERIFY(list().isEmpty());
    QVERIFY(open() != nullptr);
}

// The table comes with the company's schema: the screen creates nothing and opens at once.
void TstCadGrade::opensOnACompanyJustSetUp()
{
    pcptest::TestDb fresh(pcptest::globalEngine());
    QCOMPARE(db::applySchema(*fresh, data::esquemaEmpresa(), true), db::SchemaOutcome::Created);
    QVERIFY(fresh->tableExists(u"GRADE"_s));
    TFoCadGrade s(*fresh);
    s.show();
    QVERIFY(s.table().Active());
    QVERIFY(s.table().IsEmpty());
    QCOMPARE(db::applySchema(*fresh, data::esquemaEmpresa(), false), db::SchemaOutcome::Current);
}

void TstCadGrade::snapshotWithThreeRows()
{
    add(u"1"_s, u"33"_s);
    add(u"2"_s, u"34"_s);
    add(u"3"_s, u"35"_s);
    auto* s = open();
    s->grid()->setCurrentIndex(s->grid()->model()->index(1, 0));
    const QString out = qEnvironmentVariable("PCP_SNAPSHOT_DIR", test_->folder());
    const QString path = out + u"/TFoCadGrade.png"_s;
    QVERIFY(saveSnapshot(*s, path));
    QImage img(path);
    QVERIFY(!img.isNull());
    QCOMPARE(img.size(), s->size());
}

QTEST_MAIN(TstCadGrade)
#include "tst_cadgrade.moc"
