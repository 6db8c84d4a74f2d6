// The small screens the shell creates at start-up and keeps: code ranges, company password,
// warehouse choice (the bank-bill screen has its own test).
#include "app/EscolheDeposito.h"
#include "app/LimiteCodigo.h"
#include "app/SenhaEmpresa.h"
#include "core/RunState.h"
#include "data/Tabelas.h"
#include "platform/db/Query.h"
#include "platform/gui/MessageService.h"
#include "support/TestDb.h"
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace pcp::app;
using pcp::Run;

class TestSmallScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Run() = pcp::RunState{}; }

    void limiteCodigoCaptions_data();
    void limiteCodigoCaptions();
    void limiteCodigoNextCode_data();
    void limiteCodigoNextCode();
    void limiteCodigoBadLastCode();
    void limiteCodigoOkModal();

    void senhaEmpresaOkKeepsTyped();
    void senhaEmpresaCancelAndEsc_data();
    void senhaEmpresaCancelAndEsc();

    void escolheDepositoBranchOnly_data() { pcptest::engineRows(); }
    void escolheDepositoBranchOnly();

};

void TestSmallScreens::limiteCodigoCaptions_data()
{
    QTest::addColumn<int>("mod");
    QTest::addColumn<QStringList>("items");
    const QStringList base{u"Clientes"_s, u"Vendedores"_s, u"Fornecedores"_s, u"Transportadoras"_s, u"Bancos"_s,
                           u"Credores Diversos"_s};
    auto with = [&](QList<QPair<int, QString>> ch) {
        QStringList l = base;
        for (auto& [i, t] : ch) l[i] = t;
        return l;
    };
    QTest::newRow("0") << 0 << base;
    QTest::newRow("51") << 51 << with({{5, u"Clientes à Vista"_s}});
    const QStringList seg = with({{1, u"Vistoriadores"_s}, {4, u"Seguradoras"_s}, {5, u"Corretoras"_s}});
    QTest::newRow("145") << 145 << seg;
    QTest::newRow("97") << 97 << seg;
    const QStringList pub = with({{4, u"Agências Publicidade"_s}, {5, u"Clientes Atacado"_s}});
    QTest::newRow("132") << 132 << pub;
    QTest::newRow("277") << 277 << pub;
}

void TestSmallScreens::limiteCodigoCaptions()
{
    QFETCH(int, mod);
    QFETCH(QStringList, items);
    TLimiteCodigo f;
    // a show for another installation first: its captions must not stay
    Run().nFatModNf = 145;
    f.show();
    f.hide();
    Run().nFatModNf = mod;
    f.rbItem[3]->setChecked(true);
    f.show();
    QStringList shown;
    for (auto* b : f.rbItem) shown << b->text();
    QCOMPARE(shown, items);
    QCOMPARE(f.itemIndex(), -1);
    QVERIFY(f.edProximo->text().isEmpty());
    QCOMPARE(f.windowTitle(), u"Intervalo de Codigos"_s);
    QCOMPARE(f.lblUltimo[0]->text(), u"000000"_s);
}

void TestSmallScreens::limiteCodigoNextCode_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("ultimo");
    QTest::addColumn<QString>("proximo");
    QTest::newRow("untouched label") << 0 << u"000000"_s << u"1"_s;
    QTest::newRow("inspectors = sellers") << 1 << u"000123"_s << u"124"_s;
    QTest::newRow("top of six digits") << 5 << u"999999"_s << u"1000000"_s;
}

void TestSmallScreens::limiteCodigoNextCode()
{
    QFETCH(int, item);
    QFETCH(QString, ultimo);
    QFETCH(QString, proximo);
    pcp::gui::ScopedScript script;
    Run().nFatModNf = 145;
    TLimiteCodigo f;
    f.show();
    for (int i = 0; i < TLimiteCodigo::nItens; ++i) f.lblUltimo[i]->setText(u"000777"_s);
    f.lblUltimo[item]->setText(ultimo);
    QTest::mouseClick(f.findChild<QRadioButton*>(u"rbItem%1"_s.arg(item)), Qt::LeftButton);
    QCOMPARE(f.itemIndex(), item);
    QCOMPARE(f.findChild<QLineEdit*>(u"edProximo"_s)->text(), proximo);
    QVERIFY(script->shown.isEmpty());
}

void TestSmallScreens::limiteCodigoBadLastCode()
{
    pcp::gui::ScopedScript script;
    TLimiteCodigo f;
    f.show();
    f.lblUltimo[2]->setText(u"12A"_s);
    f.edProximo->setText(u"5"_s);
    f.setItemIndex(2);
    QVERIFY(f.edProximo->text().isEmpty());
    QCOMPARE(script->texts().size(), 1);
    QVERIFY(script->texts().first().contains(u"Fornecedores"_s));
    QVERIFY(script->texts().first().contains(u"12A"_s));
}

void TestSmallScreens::limiteCodigoOkModal()
{
    TLimiteCodigo f;
    QTimer::singleShot(0, &f, [&] {
        f.lblUltimo[4]->setText(u"41"_s);
        f.setItemIndex(4);
        QTest::mouseClick(f.findChild<QPushButton*>(u"btOK"_s), Qt::LeftButton);
    });
    QCOMPARE(f.showModal(), int(pcp::gui::mrOk));
    QCOMPARE(f.edProximo->text(), u"42"_s);   // the caller reads it after the close
    QVERIFY(!f.isVisible());
}

void TestSmallScreens::senhaEmpresaOkKeepsTyped()
{
    cSenhaEmpresa() = u"antiga"_s;
    foSenhaEmpresa = new TfoSenhaEmpresa;
    QPointer<TfoSenhaEmpresa> f = foSenhaEmpresa;
    f->show();
    QVERIFY(cSenhaEmpresa().isEmpty());   // emptied at each show
    auto* ed = f->findChild<QLineEdit*>(u"edSenha"_s);
    QCOMPARE(ed->echoMode(), QLineEdit::Password);
    ed->setFocus();
    QTest::keyClicks(ed, u"s3nh@ X"_s);
    QTest::keyClick(ed, Qt::Key_Return);
    QCOMPARE(cSenhaEmpresa(), u"s3nh@ X"_s);
    QVERIFY(!f->isVisible());
    QTRY_VERIFY(f.isNull());   // frees itself
    QVERIFY(!foSenhaEmpresa);
}

void TestSmallScreens::senhaEmpresaCancelAndEsc_data()
{
    QTest::addColumn<bool>("esc");
    QTest::addColumn<bool>("modal");
    QTest::newRow("Cancelar") << false << false;
    QTest::newRow("Esc") << true << false;
    QTest::newRow("Esc, modal") << true << true;
}

void TestSmallScreens::senhaEmpresaCancelAndEsc()
{
    QFETCH(bool, esc);
    QFETCH(bool, modal);
    cSenhaEmpresa() = u"antiga"_s;
    foSenhaEmpresa = new TfoSenhaEmpresa;
    QPointer<TfoSenhaEmpresa> f = foSenhaEmpresa;
    auto act = [&] {
        QTest::keyClicks(f->edSenha, u"abc"_s);
        if (esc) QTest::keyClick(f->btOK, Qt::Key_Escape);
        else QTest::mouseClick(f->btCancelar, Qt::LeftButton);
    };
    if (modal) {
        QTimer::singleShot(0, f, act);
        QCOMPARE(f->showModal(), int(pcp::gui::mrCancel));
    } else {
        f->show();
        act();
    }
    QVERIFY(cSenhaEmpresa().isEmpty());
    QTRY_VERIFY(f.isNull());
    QVERIFY(!foSenhaEmpresa);
}

void TestSmallScreens::escolheDepositoBranchOnly()
{
    QFETCH(QString, engine);
    pcptest::TestDb db(engine);
    db->ensureTable(pcp::data::DEPOSITO());
    const QList<std::tuple<int, int, QString>> rows{{1, 1, u"Almoxarifado"_s}, {3, 2, u"Setor Costura"_s},
                                                    {3, 5, u"Acabamento"_s}, {3, 7, u"D'Água \"X\""_s},
                                                    {31, 9, u"Outra Filial"_s}};
    for (const auto& [fil, cod, desc] : rows)
        db->exec(u"INSERT INTO DEPOSITO (Filial, Cod_Deposi, DESC_DEPOS) VALUES (?, ?, ?)"_s, {fil, cod, desc});
    Run().nFilialAtual = 3;
    TfoEscolheDeposito f(&db.db());
    QCOMPARE(f.edCFOP->text(), u"0"_s);
    // seen while the dialog is up; compared after it closes
    QStringList l;
    int indexAtShow = -2;
    bool nullAtShow = false, activeAtShow = false;
    QTimer::singleShot(0, &f, [&] {
        auto* cb = f.findChild<QComboBox*>(u"cbDeposito"_s);
        for (int i = 0; i < cb->count(); ++i) l << cb->itemText(i);
        indexAtShow = cb->currentIndex();
        nullAtShow = f.deposito().isNull();
        activeAtShow = f.qrDeposito() && f.qrDeposito()->Active();
        cb->setCurrentIndex(cb->findText(u"Setor Costura"_s));
        f.findChild<QLineEdit*>(u"edCFOP"_s)->setText(u"5101"_s);
        QTest::mouseClick(f.btOK, Qt::LeftButton);
    });
    QCOMPARE(f.showModal(), int(pcp::gui::mrOk));
    QCOMPARE(l, (QStringList{u"Acabamento"_s, u"D'Água \"X\""_s, u"Setor Costura"_s}));
    QCOMPARE(indexAtShow, -1);
    QVERIFY(nullAtShow);
    QVERIFY(activeAtShow);
    QCOMPARE(f.deposito().toInt(), 2);
    QCOMPARE(f.cfop(), u"5101"_s);
    QVERIFY(!f.qrDeposito()->Active());

    // another branch: the list is rebuilt for it
    Run().nFilialAtual = 1;
    f.show();
    QCOMPARE(f.cbDeposito->count(), 1);
    QCOMPARE(f.cbDeposito->itemData(0).toInt(), 1);
    QVERIFY(f.deposito().isNull());   // warehouse 2 is not of this branch
    f.close();
}

QTEST_MAIN(TestSmallScreens)
#include "TestSmallScreens.moc"
