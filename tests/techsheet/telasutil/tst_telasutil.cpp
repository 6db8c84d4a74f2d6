// The sheet utilities opened from the menu bar on the company the alias points at: each asks
// before it writes, a "No" writes nothing, a run that lands closes the screen.
#include "app/MenuPcp.h"
#include "app/ScreenRegistry.h"
#include "core/RunState.h"
#include "data/Alias.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Snapshot.h"
#include "techsheet/telas/CopiaFichaTecnica.h"
#include "techsheet/telas/RegravaConsumos.h"
#include "techsheet/telas/RegravaOrdensDeProducao.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace pcp;
using namespace Qt::Literals::StringLiterals;
using gui::MsgButton;

// Drives the menu's sheet screens against a temporary company database and compares what they say
// with what they leave in the tables. Qt Test runs the slots in declaration order, and the
// database is seeded once in initTestCase, so later tests build on the rows earlier ones leave or
// put back. Each test opens its screen through abre(), queues scripted answers, clicks, then reads
// messages with textos() and counts with conta(). The responder is replaced before each test, so
// messages never carry over, while table contents do.
class TstTelasUtil : public QObject {
    Q_OBJECT
private:
    // Holds the database, so the alias is closed in cleanupTestCase before this directory is
    // removed with the object.
    QTemporaryDir root_;
    // Shared with the message service. An answer has to be queued before the click that raises the
    // question, because click() runs the whole handler before it returns.
    std::shared_ptr<gui::ScriptedResponder> respostas_;
    db::Database& db() { return data::Alias::Quarvo().db(); }
    int conta(const QString& sql) { return db().scalar(sql).toInt(); }
    QStringList textos() const
    {
        QStringList t;
        for (const gui::ShownMessage& m : respostas_->shown) t << m.text;
        return t;
    }
    // Goes through the real menu, so a disabled item gives nullptr and the caller's QVERIFY stops
    // the test. The menu is a local and is gone on return; the screen is looked up by name in the
    // registry and outlives it.
    QWidget* abre(const QString& item, const QString& tela)
    {
        app::TMenuPcp menu;
        menu.updateItems();
        if (!menu.action(item)->isEnabled()) return nullptr;
        menu.choose(item);
        QWidget* w = app::ScreenRegistry::instance(tela);
        // a picture of each screen as it first opens
        const QString png = qEnvironmentVariable("PCP_SNAPSHOT_DIR", root_.path()) + u"/"_s + tela + u".png"_s;
        // An existing picture is never overwritten, so a kept PCP_SNAPSHOT_DIR goes on showing the
        // images of an earlier run until they are deleted.
        if (w && !QFile::exists(png)) gui::saveSnapshot(*w, png);
        return w;
    }

private slots:
    void initTestCase()
    {
        data::AliasConfig c;
        c.root = root_.path();
        data::Alias::Quarvo().configure(c);
        data::Alias::Quarvo().createCompany(u"EMPRESA1"_s);
        data::Alias::Quarvo().repoint(u"EMPRESA1"_s);
        ResetRunState();
        // Set after ResetRunState, which would otherwise undo it. Every seeded row that has a
        // Filial uses this same 1.
        Run().nFilialAtual = 1;
        Run().nFatModNf = 168;
        app::registerScreens();
        db().exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, ImprConsumoEmGrade) VALUES (1, 'CABEDAL', ?)"_s, {false});
        // The costs 2.5 and 1 of components 500 and 501 feed the total that costCorrection
        // expects.
        db().exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, Nome1, Referencia, ULTIMOCUST) VALUES "
                  "(1, 100, 'SAPATO', 'S-100', 0), (1, 200, 'BOTA', 'B-200', 0), (1, 500, 'COURO', 'C-500', 2.5), "
                  "(1, 501, 'LINHA', 'L-501', 1)"_s);
        db().exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO) VALUES (1, 100, '34'), (1, 100, '35')"_s);
        db().exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA, UltimoCusto) VALUES (1, 100, '', 0)"_s);
        db().exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, QUANTIDADE, APLICACAO) VALUES "
                  "(1, 100, '', 1, 500, 0.3, 1), (1, 100, '', 2, 501, 0.12, 1)"_s);
        db().exec(u"INSERT INTO CONSUMO (Filial, Cod_Reduz, Componente, OrdComp, COMPLFICHA, TAMANHO, CONSUMO) VALUES "
                  "(1, 100, 500, 1, '', '100', 0.3), (1, 100, 501, 2, '', '100', 0.12), (1, 100, 501, 9, '', '34', 1)"_s);
    }
    void init()
    {
        respostas_ = std::make_shared<gui::ScriptedResponder>();
        gui::Messages::install(respostas_);
    }
    void cleanupTestCase()
    {
        // The screens go first, while the database they work on is still open.
        gui::Screens::destroyAll();
        data::Alias::Quarvo().close();
    }

    void copyFromTheList();
    void costCorrection();
    void rebuildKeepsItsRange();
    void correction();
    void productionOrderRebuild();
    void productionOrderRebuildCancelled();
};

// Walks one copy through refusal, bad code, existing target and success, then removes the copy so
// that the later tests find only sheet 100.
void TstTelasUtil::copyFromTheList()
{
    auto* s = qobject_cast<techsheet::TfoCopiaFichaTecnica*>(abre(u"miUtiCopiaFichaTecnica"_s, u"TfoCopiaFichaTecnica"_s));
    QVERIFY(s);
    QVERIFY(s->isVisible());
    QCOMPARE(s->cbOrdem->currentText(), u"Referencia"_s);
    QCOMPARE(s->grFichas->rowCount(), 1);
    QTest::keyClicks(s->edPesquisa, u"s-1"_s);   // the search ignores case
    QCOMPARE(s->fichaAtual()->codReduz, 100);
    s->btnSelecionar->click();
    QCOMPARE(s->edCodigo->text(), u"100"_s);

    // "No" writes nothing; a code that is no number is said and writes nothing
    respostas_->answer(MsgButton::No);
    s->btnOK->click();
    s->edCodigo->setText(u"2x"_s);
    respostas_->answer(MsgButton::Yes);
    s->btnOK->click();
    // The question comes before the code is checked: the refused try gives one message, the try
    // with '2x' gives the question and then the error.
    QCOMPARE(textos(), (QStringList{u"Confirma cópia desta ficha técnica"_s, u"Confirma cópia desta ficha técnica"_s,
                                    u"'2x' não é um valor inteiro válido"_s}));
    // onto the sheet itself
    s->edCodigo->setText(u"100"_s);
    respostas_->answer(MsgButton::Yes);
    s->btnOK->click();
    QCOMPARE(textos().last(), u"Ficha já existe"_s);
    QCOMPARE(conta(u"SELECT COUNT(*) FROM FICHATEC"_s), 1);

    s->edCodigo->setText(u"200"_s);
    s->edComplemento->setText(u"B"_s);
    respostas_->answer(MsgButton::Yes);
    s->btnOK->click();
    QCOMPARE(textos().last(), u"Confirma cópia desta ficha técnica"_s);   // the copy itself says nothing
    // Two rows because sheet 100 has two lines, components 500 and 501.
    QCOMPARE(conta(u"SELECT COUNT(*) FROM FICHATIT WHERE Cod_Reduz = 200 AND COMPLFICHA = 'B'"_s), 2);
    QCOMPARE(s->grFichas->rowCount(), 2);   // the list shows the new sheet
    // By Referencia, 'B-200' would come before 'S-100'. In the first order of the box the copy is
    // expected after sheet 100, hence row 1 below.
    s->cbOrdem->setCurrentIndex(0);
    QCOMPARE(s->grFichas->item(1, 1)->text(), u"200"_s);
    QCOMPARE(s->grFichas->item(1, 2)->text(), u"B"_s);
    s->close();
    QVERIFY(!gui::Screens::exists<techsheet::TfoCopiaFichaTecnica>());   // freed on close
    // The later tests need product 200 without a sheet: productionOrderRebuild expects it to be
    // reported as such, and the CONSUMO counts filter by line only, so leftover rows of 200 would
    // be counted too.
    db().exec(u"DELETE FROM FICHATIT WHERE Cod_Reduz = 200"_s);
    db().exec(u"DELETE FROM CONSUMO WHERE Cod_Reduz = 200"_s);
    db().exec(u"DELETE FROM FICHATEC WHERE Cod_Reduz = 200"_s);
}

void TstTelasUtil::costCorrection()
{
    QWidget* s = abre(u"miUtiCorrigeCustoFicha"_s, u"TfoCorrigeCustoFichaTecnica"_s);
    QVERIFY(s);
    QCOMPARE(s->windowTitle(), u"Corrige custo da ficha tecnica"_s);
    auto* ok = s->findChild<QPushButton*>(u"btnOK"_s);
    respostas_->answer(MsgButton::No);
    ok->click();
    QCOMPARE(db().scalar(u"SELECT UltimoCusto FROM FICHATEC WHERE Cod_Reduz = 100"_s).toDouble(), 0.0);
    QVERIFY(s->isVisible());
    respostas_->answer(MsgButton::Yes);
    ok->click();
    QCOMPARE(textos(), (QStringList{u"Confirma Processamento"_s, u"Confirma Processamento"_s}));
    // 0.3 x 2.5 + 0.12 x 1 = 0.87. QCOMPARE allows for rounding in doubles, so the sum need not
    // match to the last bit.
    QCOMPARE(db().scalar(u"SELECT UltimoCusto FROM FICHATEC WHERE Cod_Reduz = 100"_s).toDouble(), 0.87);
    // The weight is the sum of the line quantities: 0.3 + 0.12 = 0.42.
    QCOMPARE(db().scalar(u"SELECT PESO FROM ESTPROMA WHERE Cod_Reduz = 100"_s).toDouble(), 0.42);
    // Only the pointer value is compared here; s must not be dereferenced any more.
    QVERIFY(!gui::Screens::all().contains(s));   // closed and freed
}

void TstTelasUtil::rebuildKeepsItsRange()
{
    auto* s = qobject_cast<techsheet::TfoRegravaConsumos*>(abre(u"miUtiRegravaConsumos"_s, u"TfoRegravaConsumos"_s));
    QVERIFY(s);
    QCOMPARE(s->windowTitle(), u"Corrige Consumos"_s);
    QCOMPARE(s->edProdutoInicial->text(), u"000000"_s);
    QCOMPARE(s->edProdutoFinal->text(), u"999999"_s);
    s->edProdutoInicial->setText(u"500"_s);
    s->edProdutoFinal->setText(u"500"_s);
    respostas_->answer(MsgButton::No);
    s->btnExecutar->click();
    QCOMPARE(conta(u"SELECT COUNT(*) FROM CONSUMO WHERE OrdComp = 1"_s), 1);
    respostas_->answer(MsgButton::Yes);
    s->btnExecutar->click();
    // The count in the message is of sheet lines, not of CONSUMO rows: one line is reported
    // although two rows, one per size, are written.
    QCOMPARE(textos(), (QStringList{u"Confirma Processamento"_s, u"Confirma Processamento"_s,
                                    u"Consumos regravados: 1 linha(s) da ficha técnica."_s}));
    QCOMPARE(conta(u"SELECT COUNT(*) FROM CONSUMO WHERE OrdComp = 1 AND CONSUMO = 0.3 AND TAMANHO IN ('34', '35')"_s), 2);
    QCOMPARE(conta(u"SELECT COUNT(*) FROM CONSUMO WHERE OrdComp = 2"_s), 1);   // outside the range
    QVERIFY(!s->isVisible());
    // only hidden: the range stays for the next use
    QCOMPARE(abre(u"miUtiRegravaConsumos"_s, u"TfoRegravaConsumos"_s), static_cast<QWidget*>(s));
    QCOMPARE(s->edProdutoInicial->text(), u"500"_s);
    // a bound that is no number is said before anything is written
    s->edProdutoFinal->setText(u"9z"_s);
    respostas_->answer(MsgButton::Yes);
    s->btnExecutar->click();
    QCOMPARE(textos().last(), u"'9z' não é um valor inteiro válido"_s);
    QVERIFY(s->isVisible());
    s->close();
    // the rows of size "100" went with the rebuild: put the one of line 1 back for the others
    db().exec(u"INSERT INTO CONSUMO (Filial, Cod_Reduz, Componente, OrdComp, COMPLFICHA, TAMANHO, CONSUMO) "
              "VALUES (1, 100, 500, 1, '', '100', 0.3)"_s);
}

void TstTelasUtil::correction()
{
    QWidget* s = abre(u"miUtiCorrigeConsumos"_s, u"TfoCorrigeConsumos"_s);
    QVERIFY(s);
    auto* iniciar = s->findChild<QPushButton*>(u"btnIniciar"_s);
    respostas_->answer(MsgButton::No);
    iniciar->click();
    QCOMPARE(conta(u"SELECT COUNT(*) FROM CONSUMO WHERE OrdComp = 9"_s), 1);
    respostas_->answer(MsgButton::Yes);
    iniciar->click();
    QCOMPARE(textos().last(), u"Consumos corrigidos: 1 excluído(s), 0 com o componente da linha."_s);
    QCOMPARE(conta(u"SELECT COUNT(*) FROM CONSUMO WHERE OrdComp = 9"_s), 0);
    QVERIFY(!gui::Screens::all().contains(s));
}

// The question says how many production orders will be written again, the end says how many were.
void TstTelasUtil::productionOrderRebuild()
{
    db().exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Cod_Clifor, Num_PdCp) VALUES (1, '0', 5, 70)"_s);
    // Three items but two production orders: 300 gathers two items of product 100 (2 + 3), 301 has
    // one of product 200, which has no sheet.
    db().exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Sequencia, Cod_Reduz, COMPLFICHA, QUANTIDADE, "
              "NumOrdServ, Num_Progr) VALUES (1, '0', 70, 5, 1, 1, 100, '', 2, 300, 8), (1, '0', 70, 5, 2, 1, 100, '', 3, 300, 8), "
              "(1, '0', 70, 5, 3, 2, 200, '', 1, 301, 8)"_s);
    auto* s = qobject_cast<techsheet::TfoRegravaOrdensDeProducao*>(abre(u"miUtiRegravaOrdens"_s, u"TfoRegravaOrdensDeProducao"_s));
    QVERIFY(s);
    QCOMPARE(s->windowTitle(), u"Regrava ordens de produção"_s);
    QCOMPARE(s->edProgramaInicial->text(), u"0"_s);
    QCOMPARE(s->edProgramaFinal->text(), u"999999"_s);
    s->edProgramaFinal->setText(u"x"_s);
    // No answer is queued, since the bounds are checked before the question is asked; the error is
    // the only message.
    s->btnExecutar->click();
    QCOMPARE(textos(), QStringList{u"'x' não é um valor inteiro válido"_s});
    s->edProgramaFinal->setText(u"999999"_s);
    respostas_->answer(MsgButton::No);
    s->btnExecutar->click();
    QCOMPARE(textos().last(), u"Confirma a regravação de 2 ordem(ns) de produção?"_s);
    QCOMPARE(conta(u"SELECT COUNT(*) FROM OSI"_s), 0);
    respostas_->answer(MsgButton::Yes);
    s->btnExecutar->click();
    // The question counted 2 orders, but 301 is skipped for lack of a sheet, so 1 is reported as
    // written and product 200 is named.
    QCOMPARE(textos().last(), u"1 ordem(ns) de produção regravada(s).\n\nProduto sem ficha tecnica: 200"_s);
    // One row per sheet line for the whole order; the two items do not give 2 x 2 = 4 rows.
    QCOMPARE(conta(u"SELECT COUNT(*) FROM OSI WHERE NumOrdServ = 300"_s), 2);
    QVERIFY(!gui::Screens::all().contains(s));
}

// "Cancelar" pressed while the rebuild runs stops it: every production order stays as it was and
// the screen stays open for another try; the window's close during the run stops it the same way.
void TstTelasUtil::productionOrderRebuildCancelled()
{
    // Works on the rows of order 300 left by productionOrderRebuild. The odd quantity 77 marks
    // them, so a rewritten row would show up in the comparison.
    db().exec(u"UPDATE OSI SET Quantidade = 77 WHERE NumOrdServ = 300"_s);
    // Flattens the order lines, plus the number of OS rows, into text in a fixed order, so that
    // two snapshots can be compared with one QCOMPARE.
    auto estado = [this] {
        QStringList out;
        QSqlQuery q(db().sql());
        q.exec(u"SELECT NumOrdServ, OrdComp, Componente, Quantidade FROM OSI ORDER BY NumOrdServ, OrdComp"_s);
        while (q.next()) out << u"%1/%2:%3=%4"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        out << QString::number(conta(u"SELECT COUNT(*) FROM OS"_s));
        return out;
    };
    const QStringList antes = estado();
    auto* s = qobject_cast<techsheet::TfoRegravaOrdensDeProducao*>(abre(u"miUtiRegravaOrdens"_s, u"TfoRegravaOrdensDeProducao"_s));
    QVERIFY(s);
    // Both rounds use the same screen, first the button, then the window's close, so the second
    // also proves that a stopped run can be started again.
    for (const bool peloBotao : {true, false}) {
        respostas_->answer(MsgButton::Yes);
        // pressed while the run goes, as soon as it lets events through
        QTimer::singleShot(0, s, [s, peloBotao] {
            if (peloBotao) s->btnFechar->click();
            else s->close();
        });
        // Blocks until the run ends; the timer set above can only fire inside this call, when the
        // run processes events.
        s->btnExecutar->click();
        QCOMPARE(textos().last(), u"Regravação interrompida: nenhuma ordem de produção foi alterada."_s);
        QCOMPARE(estado(), antes);
        QVERIFY(gui::Screens::all().contains(s));
        // A click on a disabled button does nothing, so the next round depends on this.
        QVERIFY(s->btnExecutar->isEnabled());
    }
    // outside a run the button closes the screen
    s->btnFechar->click();
    // Retries while events are processed, which leaves room for a screen that is freed only after
    // the click has returned.
    QTRY_VERIFY(!gui::Screens::all().contains(s));
}

QTEST_MAIN(TstTelasUtil)
#include "tst_telasutil.moc"
