#include "core/RunState.h"
#include "planning/PlanningFixture.h"
#include "planning/ProgramacaoProducao.h"
#include "planning/telas/RelProducaoPorRemessa.h"
#include "planning/telas/RelPrevProducao.h"
#include "platform/gui/MaskEdit.h"
#include <QCheckBox>
#include <QComboBox>
#include "platform/gui/MessageService.h"
#include "printing/TextCapture.h"
#include "support/PaginasTexto.h"
#include "support/TestDb.h"
#include <QLineEdit>

using namespace pcp;
using namespace pcp::planning;
using pcp::gui::MsgButton;

namespace {

// Branch 1 with product 7 ("REF7", "SAPATO SETE"), customer 5 ("LOJA CINCO") and the rails 1
// "MONTAGEM" and 2 "COSTURA"; forecasts and postings of product 7 and customer 5 at 07:00 of a
// day of December 2026.
struct Previsoes {
    explicit Previsoes(pcp::db::Database& db) : db(db)
    {
        pcptest::PlanningFixture f(db);
        f.branch(1);
        f.product(1, 7, QStringLiteral("REF7"), QStringLiteral("1/2"));
        db.exec(QStringLiteral("UPDATE ESTPROMA SET NOME2 = 'SAPATO SETE' WHERE Cod_Reduz = 7"));
        db.exec(QStringLiteral("INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao) VALUES (1, 1, 'MONTAGEM'), (1, 2, 'COSTURA')"));
        db.exec(QStringLiteral("INSERT INTO CLIFOR (Filial, Cod_Clifor, FANTASIA) VALUES (1, 5, 'LOJA CINCO')"));
    }
    QVariant dt(int dia) { return db.toStorage(pcp::db::FieldKind::DateTime, QDateTime(QDate(2026, 12, dia), QTime(7, 0))); }
    void previsao(int progr, int talao, int seq, int trilho, double qtd, double saldo, int ini, int fim)
    {
        db.exec(QStringLiteral("INSERT INTO PREVPRO2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Cod_CliFor, Cod_Trilho, Quantidade, "
                               "Qtd_Saldo, Ini_Prev, Fim_Prev) VALUES (1, ?, ?, 7, ?, 5, ?, ?, ?, ?, ?)"),
                {progr, talao, seq, trilho, qtd, saldo, dt(ini), dt(fim)});
    }
    void baixa(int progr, int talao, int seq, int seqBaixa, double qtd, int ini, int fim)
    {
        db.exec(QStringLiteral("INSERT INTO BXPRVPR2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Seq_Baixa, Qtd_Produz, Ini_Prod, "
                               "Fim_Prod, Cod_Deposi) VALUES (1, ?, ?, 7, ?, ?, ?, ?, ?, 1)"),
                {progr, talao, seq, seqBaixa, qtd, dt(ini), dt(fim)});
    }
    pcp::db::Database& db;
};

using pcptest::cabecalhoPadrao;
using pcptest::diferenca;
using pcptest::linha;

} // namespace

class TstPlanningReports : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void producaoPorRemessa_data() { pcptest::engineRows(); }
    void producaoPorRemessa()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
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
        Hooks().agora = [] { return QDateTime(QDate(2024, 3, 5), QTime(8, 0, 1)); };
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
        const QStringList esperada = cabecalhoPadrao(80, QStringLiteral("RELATORIO DE PRODUCAO POR REMESSA DE 0 A 5"), 1)
                                     << linha(80, {{1, QStringLiteral("CODIGO DESCRICAO")}, {54, QStringLiteral("QUANTIDADE")}})
                                     << QString(80, QLatin1Char('-'))
                                     << linha(80, {{1, QStringLiteral("000007 Produto 7")}, {54, QStringLiteral("    36,000")}})
                                     << QStringLiteral("000008 Produto 8");
        const QString d = diferenca(pages, {esperada});
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // By rail and start: a forecast without a start (as the soles generator writes them) comes
    // before the scheduled ones on both engines.
    void programacaoSemInicio_data() { pcptest::engineRows(); }
    void programacaoSemInicio()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        Previsoes f(*db);
        f.previsao(3, 10, 1, 1, 12, 12, 2, 3);
        db->exec(QStringLiteral("INSERT INTO PREVPRO2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Cod_CliFor, Cod_Trilho, Quantidade, "
                                "Qtd_Saldo) VALUES (1, 3, 11, 7, 1, 5, 1, 5, 5)"));
        f.previsao(3, 12, 1, 1, 12, 12, 1, 2);
        QStringList taloes;
        for (const LinhaProgramacao& l : LeProgramacao(*db, 1, CriteriosProgramacao{})) taloes << QString::number(l.talao);
        QCOMPARE(taloes, (QStringList{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("10")}));
    }

    void previsoes_data() { pcptest::engineRows(); }
    void previsoes()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        Previsoes f(*db);
        f.previsao(3, 10, 1, 1, 12, 12, 2, 3);
        f.previsao(3, 11, 1, 1, 0.5, 0, 4, 5);
        f.previsao(4, 10, 2, 2, 12, 2, 1, 2);
        f.baixa(4, 10, 2, 1, 10, 1, 2);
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

    // A page that ends inside a postings block: the next posting goes on the line below the new
    // page's rule; a page that ends after the last posting leaves that line empty and the next
    // forecast comes right under the rule.
    void previsoesQuebraNasBaixas_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("fatModNf");
        QTest::addColumn<QList<QStringList>>("paginas");
        const int w = 134;
        auto cabecalho = [&](int pagina, bool i130) {
            return cabecalhoPadrao(w, QStringLiteral("RELATORIO DE PROGRAMACAO DE PRODUCAO:  01/12/2026 00:00 A 31/12/2026 23:00"), pagina)
                   << (i130 ? linha(w, {{4, QStringLiteral("REMESSA TALAO  CLIENTE")}, {45, QStringLiteral("REFERENCIA")},
                                        {62, QStringLiteral("QUANT.   SALDO INICIO     FIM")}})
                            : linha(w, {{4, QStringLiteral("REMESSA TALAO  CLIENTE")}, {45, QStringLiteral("REFERENCIA")},
                                        {61, QStringLiteral("PRODUTO")}, {98, QStringLiteral("QUANT.   SALDO INICIO     FIM")}}))
                   << QString(w, QLatin1Char('-'));
        };
        for (const QString& engine : pcptest::engines()) {
            for (const bool i130 : {false, true}) {
                const int q = i130 ? 61 : 97, ini = i130 ? 77 : 113, fim = i130 ? 88 : 124;
                auto previsao = [&](int talao, const QString& saldo, const QString& de, const QString& ate) {
                    return i130 ? linha(w, {{4, QStringLiteral("4")}, {12, QString::number(talao)}, {19, QStringLiteral("LOJA CINCO")},
                                            {45, QStringLiteral("REF7")}, {61, QStringLiteral("     12")}, {69, saldo}, {77, de}, {88, ate}})
                                : linha(w, {{4, QStringLiteral("4")}, {12, QString::number(talao)}, {19, QStringLiteral("LOJA CINCO")},
                                            {45, QStringLiteral("REF7")}, {61, QStringLiteral("SAPATO SETE")}, {97, QStringLiteral("     12")},
                                            {105, saldo}, {113, de}, {124, ate}});
                };
                auto baixa = [&](int pares, const QString& rotulo = {}) {
                    return linha(w, {{i130 ? 48 : 64, rotulo}, {q, QStringLiteral("%1").arg(pares, 7)}, {ini, QStringLiteral("01/12/2026")},
                                     {fim, QStringLiteral("01/12/2026")}});
                };
                QList<QStringList> paginas{
                    cabecalho(1, i130) << QStringLiteral("TRILHO: MONTAGEM")
                                       << previsao(10, QStringLiteral("      2"), QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"))
                                       << baixa(1, QStringLiteral("BAIXA(S): ")),
                    cabecalho(2, i130) << baixa(2) << baixa(3) << baixa(4),
                    cabecalho(3, i130) << previsao(11, QStringLiteral("     12"), QStringLiteral("03/12/2026"), QStringLiteral("04/12/2026"))};
                if (i130)
                    paginas.last() << linha(w, {{48, QStringLiteral("TOTAIS: ")}, {61, QStringLiteral("     24")}, {69, QStringLiteral("     14")}});
                QTest::newRow(qPrintable(engine + (i130 ? QStringLiteral(" 130") : QStringLiteral(" other installations"))))
                    << engine << (i130 ? 130 : 1) << paginas;
            }
        }
    }
    void previsoesQuebraNasBaixas()
    {
        QFETCH(QString, engine);
        QFETCH(int, fatModNf);
        QFETCH(QList<QStringList>, paginas);
        pcptest::TestDb db(engine);
        Previsoes f(*db);
        f.previsao(4, 10, 1, 1, 12, 2, 1, 2);
        f.previsao(4, 11, 1, 1, 12, 12, 3, 4);
        for (int b = 1; b <= 4; ++b) f.baixa(4, 10, 1, b, b, 1, 1);
        Run().nFatModNf = fatModNf;
        Run().cNomeFilial = QStringLiteral("FILIAL UM");

        CapturaRelatorio cap(14);   // nine lines for the header and the body of a page
        Hooks().agora = [] { return QDateTime(QDate(2024, 3, 5), QTime(8, 0, 1)); };
        gui::ScopedScript s;
        TfoRelPrevProducao w(&*db, 1);
        w.show();
        w.ckBaixas->setChecked(true);
        w.meDataIni->setDateTime(QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
        w.meDataFim->setDateTime(QDateTime(QDate(2026, 12, 31), QTime(23, 0)));
        w.ImprimirClick();
        const QString d = diferenca(cap.paginas(), paginas);
        QVERIFY2(d.isEmpty(), qPrintable(d));
        QCOMPARE(cap.paginas().size(), paginas.size());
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
