#include "core/RunState.h"
#include "planning/PlanningFixture.h"
#include "planning/RelProducaoPorRemessa.h"
#include "planning/RelPrevProducao.h"
#include "platform/gui/MaskEdit.h"
#include <QCheckBox>
#include <QComboBox>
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

    void previsoes()
    {
        pcptest::TestDb db(QStringLiteral("sqlite"));
        pcptest::PlanningFixture f(*db);
        f.branch(1);
        f.product(1, 7, QStringLiteral("REF7"), QStringLiteral("1/2"));
        db->exec(QStringLiteral("UPDATE ESTPROMA SET NOME2 = 'SAPATO SETE' WHERE Cod_Reduz = 7"));
        db->exec(QStringLiteral("INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao) VALUES (1, 1, 'MONTAGEM'), (1, 2, 'COSTURA')"));
        db->exec(QStringLiteral("INSERT INTO CLIFOR (Filial, Cod_Clifor, FANTASIA) VALUES (1, 5, 'LOJA CINCO')"));
        auto dt = [&](int d) { return db->toStorage(pcp::db::FieldKind::DateTime, QDateTime(QDate(2026, 12, d), QTime(7, 0))); };
        const char* ins = "INSERT INTO PREVPRO2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Cod_CliFor, Cod_Trilho, Quantidade, Qtd_Saldo, "
                          "Ini_Prev, Fim_Prev) VALUES (1, ?, ?, 7, ?, 5, ?, ?, ?, ?, ?)";
        db->exec(QString::fromLatin1(ins), {3, 10, 1, 1, 12.0, 12.0, dt(2), dt(3)});
        db->exec(QString::fromLatin1(ins), {3, 11, 1, 1, 0.5, 0.0, dt(4), dt(5)});
        db->exec(QString::fromLatin1(ins), {4, 10, 2, 2, 12.0, 2.0, dt(1), dt(2)});
        db->exec(QStringLiteral("INSERT INTO BXPRVPR2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Seq_Baixa, Qtd_Produz, Ini_Prod, Fim_Prod, Cod_Deposi) "
                                "VALUES (1, 4, 10, 7, 2, 1, 10, ?, ?, 1)"), {dt(1), dt(2)});
        Run().nFatModNf = 168;

        CapturaRelatorio cap;
        gui::ScopedScript s;
        TfoRelPrevProducao w(&*db, 1);
        w.show();
        QCOMPARE(w.cbImprimir->currentText(), QStringLiteral("Todas"));
        w.cbImprimir->setCurrentIndex(0);
        QVERIFY(!w.ckBaixas->isEnabled() && !w.ckBaixas->isChecked());   // "Em Aberto": no postings
        w.cbImprimir->setCurrentIndex(2);
        w.ckBaixas->setChecked(true);
        w.meDataIni->setDateTime(QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
        w.meDataFim->setDateTime(QDateTime(QDate(2026, 12, 31), QTime(23, 0)));
        w.ImprimirClick();
        const QStringList page = cap.paginas().value(0);
        QVERIFY(page.join(QLatin1Char('\n')).contains(QStringLiteral("RELATORIO DE PROGRAMACAO DE PRODUCAO:  01/12/2026 00:00 A 31/12/2026 23:00")));
        int t1 = -1, t2 = -1;
        for (int i = 0; i < page.size(); ++i) {
            if (page[i] == QStringLiteral("TRILHO: MONTAGEM")) t1 = i;
            if (page[i] == QStringLiteral("TRILHO: COSTURA")) t2 = i;
        }
        QVERIFY(t1 > 0 && t2 > t1);
        QVERIFY(page[t1 - 1].startsWith(QStringLiteral("-----")));   // right under the rule
        QCOMPARE(page[t1 + 1].mid(3, 1), QStringLiteral("3"));      // programme at column 4
        QCOMPARE(page[t1 + 1].mid(18, 10), QStringLiteral("LOJA CINCO"));
        QCOMPARE(page[t1 + 1].mid(60, 11), QStringLiteral("SAPATO SETE"));
        QCOMPARE(page[t1 + 1].mid(96, 15), QStringLiteral("     12      12"));
        QCOMPARE(page[t1 + 1].mid(112, 10), QStringLiteral("02/12/2026"));
        QCOMPARE(page[t1 + 2].mid(96, 15), QStringLiteral("  0,500   0,000"));
        QCOMPARE(page[t2 - 1], QString());                            // a blank line between rails
        // the produced forecast and its posting
        QCOMPARE(page[t2 + 2].mid(63, 10), QStringLiteral("BAIXA(S): "));
        QCOMPARE(page[t2 + 2].mid(96, 7), QStringLiteral("     10"));
        QCOMPARE(page[t2 + 2].mid(112, 10), QStringLiteral("01/12/2026"));

        // only forecasts without postings
        w.cbImprimir->setCurrentIndex(0);
        w.ImprimirClick();
        int lines = 0;
        for (const QString& l : cap.paginas().value(0)) if (l.contains(QStringLiteral("LOJA CINCO"))) ++lines;
        QCOMPARE(lines, 1);

        s->clear();
        w.edTrilhoFim->setText(QStringLiteral("0"));
        w.edTrilhoIni->setText(QStringLiteral("1"));
        w.ImprimirClick();
        QCOMPARE(s->texts().last(), QStringLiteral("Trilho Final maior que Inicial!"));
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
