#include "core/RunState.h"
#include "planning/PlanningFixture.h"
#include "planning/RelProducaoPorRemessa.h"
#include "platform/gui/MessageService.h"
#include "printing/TextCapture.h"
#include "support/TestDb.h"
#include <QLineEdit>

using namespace pcp;
using namespace pcp::planning;
using pcp::gui::MsgButton;

class TstPlanningReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void producaoPorRemessa()
    {
        pcptest::TestDb db(QStringLiteral("sqlite"));
        pcptest::PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 7, QStringLiteral("R7"), QStringLiteral("1"));
        f.product(1, 8, QStringLiteral("R8"), QStringLiteral("1"));
        f.order(1, 10, 5, 1, 7, 3, QStringLiteral("34:12 35:24"));
        f.order(1, 11, 5, 1, 8, 4, QStringLiteral("34:0"));                 // adds up to 0: no quantity
        f.order(1, 12, 5, 1, 7, 9, QStringLiteral("34:100"));               // outside the range
        db->exec(QStringLiteral("INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, QUANTIDADE, Num_Progr) "
                                "VALUES (1, '1', 13, 5, 1, 7, 50, 3)"));   // another order system
        Run().cNomeFilial = QStringLiteral("FILIAL UM");
        Run().cModulo = QStringLiteral("PCP");

        CapturaRelatorio cap;
        gui::ScopedScript s;
        QPointer<TfoRelProducaoPorRemessa> w = new TfoRelProducaoPorRemessa(&*db, 1);
        w->show();
        QCOMPARE(w->edRemessaIni->text(), QStringLiteral("0"));
        QCOMPARE(w->edRemessaFim->text(), QStringLiteral("999999"));
        w->edRemessaFim->setText(QStringLiteral("5"));
        s->answer(MsgButton::Yes);
        w->btnOKClick();
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Confirma Emissao")});
        QTRY_VERIFY(w.isNull());   // closes itself after printing
        const QList<QStringList> pages = cap.paginas();
        QCOMPARE(pages.size(), 1);
        const QString text = pages[0].join(QLatin1Char('\n'));
        QVERIFY(text.contains(QStringLiteral("RELATORIO DE PRODUCAO POR REMESSA DE 0 A 5")));
        QStringList body;
        for (const QString& l : pages[0]) if (l.startsWith(QStringLiteral("00000"))) body << l;
        QCOMPARE(body.size(), 2);
        QCOMPARE(body[0].left(17), QStringLiteral("000007 Produto 7 "));
        QCOMPARE(body[0].mid(53), QStringLiteral("    36,000"));   // column 54
        QCOMPARE(body[1], QStringLiteral("000008 Produto 8"));
        int header = -1;
        for (int i = 0; i < pages[0].size(); ++i) if (pages[0][i].startsWith(QStringLiteral("CODIGO DESCRICAO"))) header = i;
        QVERIFY(header >= 0);
        QCOMPARE(pages[0][header].mid(53, 10), QStringLiteral("QUANTIDADE"));
        QVERIFY(pages[0][header + 1].startsWith(QStringLiteral("-----")));
        QCOMPARE(pages[0][header + 2], body[0]);   // the first product goes right after the rule
    }

    void producaoPorRemessaNothingOrRefused()
    {
        pcptest::TestDb db(QStringLiteral("sqlite"));
        pcptest::PlanningFixture f(*db);
        f.branch(1);
        CapturaRelatorio cap;
        gui::ScopedScript s;
        TfoRelProducaoPorRemessa w(&*db, 1);
        w.show();
        s->answer(MsgButton::Yes);
        w.btnOKClick();
        QVERIFY(cap.trabalhos.isEmpty());   // no item in the range: no page
        s->clear();
        w.edRemessaIni->setText(QStringLiteral("a1"));
        w.btnOKClick();
        QCOMPARE(s->texts(), QStringList{QStringLiteral("'a1' não é um valor inteiro válido")});
    }
};

QTEST_MAIN(TstPlanningReports)
#include "tst_planning_reports.moc"
