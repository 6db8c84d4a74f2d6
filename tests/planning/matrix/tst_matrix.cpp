#include "core/RunState.h"
#include "planning/PlanningFixture.h"
#include "planning/telas/RelPrevMatriz.h"
#include "platform/gui/MaskEdit.h"
#include "platform/gui/MessageService.h"
#include "printing/TextCapture.h"
#include "support/TestDb.h"
#include <QComboBox>
#include <QLineEdit>

using namespace pcp;
using namespace pcp::planning;
using pcp::gui::MsgButton;

namespace {

QDateTime at(int d, int m, int h = 0, int min = 0) { return QDateTime(QDate(2026, m, d), QTime(h, min)); }

// Forecasts and postings of branch 1 on rails 1 (CORTE), 2 (COSTURA), 3 (MONTAGEM) and 7 (EXPEDICAO).
class Matriz {
public:
    explicit Matriz(pcp::db::Database& db) : db_(db), f_(db)
    {
        f_.branch(1);
        f_.product(1, 7, QStringLiteral("REF7"), QStringLiteral("1/2/3"), QStringLiteral("CABEDAL NAPA"));
        f_.product(1, 8, QStringLiteral("REF8"), QStringLiteral("1"));
        db.exec(QStringLiteral("INSERT INTO TRILHO (Filial, Cod_Trilho, Descricao) VALUES (1, 1, 'CORTE'), (1, 2, 'COSTURA'), "
                               "(1, 3, 'MONTAGEM'), (1, 7, 'EXPEDICAO')"));
    }
    QVariant dt(const QDateTime& d) { return d.isValid() ? db_.toStorage(pcp::db::FieldKind::DateTime, d) : QVariant(); }
    void prev(int prog, int talao, int prod, int seq, int trilho, double quant, double saldo, const QDateTime& ini = at(2, 3, 7))
    {
        db_.exec(QStringLiteral("INSERT INTO PREVPRO2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Cod_CliFor, Cod_Trilho, "
                                "Quantidade, Qtd_Saldo, Ini_Prev, Fim_Prev) VALUES (1, ?, ?, ?, ?, 5, ?, ?, ?, ?, ?)"),
                 {prog, talao, prod, seq, trilho, quant, saldo, dt(ini), dt(ini)});
    }
    void baixa(int prog, int talao, int prod, int seq, int seqBaixa, const QDateTime& ini, const QDateTime& fim)
    {
        db_.exec(QStringLiteral("INSERT INTO BXPRVPR2 (Filial, Num_Progr, Num_Talao, Cod_Reduz, Seq_Prev, Seq_Baixa, Qtd_Produz, "
                                "Ini_Prod, Fim_Prod, Cod_Deposi) VALUES (1, ?, ?, ?, ?, ?, 1, ?, ?, 1)"),
                 {prog, talao, prod, seq, seqBaixa, dt(ini), dt(fim)});
    }

private:
    pcp::db::Database& db_;
    pcptest::PlanningFixture f_;
};

void datas(TfoRelPrevMatriz& w)
{
    w.meDataPrevIni->setDateTime(at(1, 3));
    w.meDataPrevFim->setDateTime(at(31, 3, 23, 59));
    w.meDataBaixaIni->setDateTime(at(1, 3));
    w.meDataBaixaFim->setDateTime(at(31, 3, 23, 59));
}

// The lines of the first page that start with `prefixo`.
QStringList linhas(const CapturaRelatorio& cap, const QString& prefixo)
{
    QStringList out;
    for (const QString& l : cap.paginas().value(0))
        if (l.startsWith(prefixo)) out << l;
    return out;
}

int indice(const QStringList& page, const QString& prefixo, int from = 0)
{
    for (int i = from; i < page.size(); ++i)
        if (page[i].startsWith(prefixo)) return i;
    return -1;
}

} // namespace

class TstMatrix : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { Run().nFatModNf = 168; }

    // Cells by rail, programme totals, the posting filter and the dates of the first posting.
    void baixasPorData_data() { pcptest::engineRows(); }
    void baixasPorData()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        Matriz m(*db);
        m.prev(10, 100, 7, 1, 1, 120, 20);
        m.baixa(10, 100, 7, 1, 1, at(5, 3, 8), at(6, 3, 17, 30));
        m.baixa(10, 100, 7, 1, 2, at(20, 3, 8), at(21, 3, 17));   // later postings are not read
        m.prev(10, 100, 7, 2, 3, 120, 0);
        m.baixa(10, 100, 7, 2, 1, at(9, 3, 8), at(10, 3, 9));
        m.prev(10, 101, 8, 1, 1, 50, 0);
        m.baixa(10, 101, 8, 1, 1, at(7, 3, 8), at(8, 3, 9));
        m.prev(10, 102, 8, 1, 1, 40, 30);
        m.baixa(10, 102, 8, 1, 1, at(7, 3, 8), QDateTime());       // first posting not ended
        m.prev(10, 103, 8, 1, 1, 40, 40);                         // nothing produced
        m.prev(10, 104, 8, 1, 1, 40, 10);
        m.baixa(10, 104, 8, 1, 1, at(1, 4, 8), at(2, 4, 9));       // ended after the posting dates
        m.prev(10, 105, 8, 1, 5, 40, 10);                         // rail 5 is not registered
        m.baixa(10, 105, 8, 1, 1, at(7, 3, 8), at(8, 3, 9));
        m.prev(11, 200, 8, 1, 1, 30, 10);
        m.baixa(11, 200, 8, 1, 1, at(7, 3, 8), at(8, 3, 9));
        m.prev(12, 300, 8, 1, 1, 30, 10, at(2, 5, 7));            // forecast outside the dates
        m.baixa(12, 300, 8, 1, 1, at(7, 3, 8), at(8, 3, 9));

        CapturaRelatorio cap;
        gui::ScopedScript s;
        TfoRelBaixaPrevProducaoPorDataTolvek w(&*db, 1);
        w.show();
        QCOMPARE(w.edTrilhos->text(), QStringLiteral("1/2/3/4/5"));
        QVERIFY(w.edTrilhos->isReadOnly());
        datas(w);
        w.ImprimirClick();
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Confirma emissão ?")});
        const QStringList page = cap.paginas().value(0);
        QVERIFY(cap.texto().contains(QStringLiteral("RELATORIO DE BAIXAS DE PROGRAMACAO DE PRODUCAO: 01/03/2026 00:00 A 31/03/2026 23:59")));
        const int cab = indice(page, QStringLiteral("REMESS TALAO  REFERENCIA       DESCRICAO"));
        QVERIFY(cab > 0);
        QCOMPARE(page[cab - 1].mid(84), QStringLiteral("CORTE                   COSTURA                 MONTAGEM"));
        QCOMPARE(page[cab].mid(78, 13), QStringLiteral("QTDE  INICIO "));
        QVERIFY(page[cab + 1].startsWith(QStringLiteral("-----")));

        const QStringList dados = linhas(cap, QStringLiteral("1"));
        QCOMPARE(dados.size(), 3);   // talões 100 and 101 of programme 10, 200 of 11
        const QString l100 = dados[0];
        QCOMPARE(page[cab + 2], l100);   // right under the rule
        QCOMPARE(l100.left(40), QStringLiteral("10     100    REF7             Produto 7"));
        QCOMPARE(l100.mid(78, 4), QStringLiteral(" 120"));
        // rail 1 at 85: 120 pairs of which 100 produced, the first posting's dates
        QCOMPARE(l100.mid(84, 24), QStringLiteral("050326  120 060326  100 "));
        // rail 2 at 109: nothing on it
        QCOMPARE(l100.mid(108, 24), QStringLiteral("          0           0 "));
        // rail 3 at 133
        QCOMPARE(l100.mid(132, 23), QStringLiteral("090326  120 100326  120"));
        QCOMPARE(dados[1].left(40), QStringLiteral("10     101    REF8             Produto 8"));
        QCOMPARE(dados[1].mid(84, 24), QStringLiteral("070326   50 080326   50 "));

        const int i101 = page.indexOf(dados[1]);
        QCOMPARE(page[i101 + 1].mid(69, 14), QStringLiteral("TOTAIS:   170 "));
        QCOMPARE(page[i101 + 1].mid(90, 5), QStringLiteral("  170"));
        QCOMPARE(page[i101 + 1].mid(102, 5), QStringLiteral("  150"));
        QCOMPARE(page[i101 + 1].mid(114, 5), QStringLiteral("    0"));
        QCOMPARE(page[i101 + 1].mid(138, 5), QStringLiteral("  120"));
        QCOMPARE(page[i101 + 1].mid(150, 5), QStringLiteral("  120"));
        QCOMPARE(page[i101 + 2], QString());               // a blank line after the totals
        QCOMPARE(page[i101 + 3], dados[2]);
        QCOMPARE(dados[2].left(10), QStringLiteral("11     200"));
        QCOMPARE(page[i101 + 4].mid(69, 13), QStringLiteral("TOTAIS:    30"));
        QCOMPARE(page[i101 + 4].mid(90, 5), QStringLiteral("   30"));
        QCOMPARE(page[i101 + 4].mid(102, 5), QStringLiteral("   20"));
        QCOMPARE(indice(page, QStringLiteral("TOTAIS"), i101 + 5), -1);
        for (const QString& l : page) QVERIFY2(l.size() <= 203, qPrintable(l));
    }

    // A long programme goes over pages: each page repeats the header and its lines follow the rule.
    void paginas_data() { pcptest::engineRows(); }
    void paginas()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        Matriz m(*db);
        for (int t = 1; t <= 30; ++t) {
            m.prev(10, t, 8, 1, 2, 10, 0);
            m.baixa(10, t, 8, 1, 1, at(7, 3, 8), at(8, 3, 9));
        }
        CapturaRelatorio cap(24);
        gui::ScopedScript s;
        TfoRelBaixaPrevProducaoPorDataTolvek w(&*db, 1);
        datas(w);
        w.ImprimirClick();
        const QList<QStringList> pages = cap.paginas();
        QVERIFY(pages.size() > 1);
        int taloes = 0;
        for (const QStringList& page : pages) {
            const int cab = indice(page, QStringLiteral("REMESS TALAO"));
            QVERIFY(cab > 0);
            QVERIFY(page[cab + 1].startsWith(QStringLiteral("-----")));
            QVERIFY(page.value(cab + 2).startsWith(QStringLiteral("10 ")));
            for (int i = 0; i < page.size(); ++i)
                if (page[i].startsWith(QStringLiteral("10 "))) {
                    ++taloes;
                    QVERIFY(i < 24 - 4);   // the margin of the page is kept
                }
        }
        QCOMPARE(taloes, 30);
        const QStringList last = pages.last();
        const int tot = indice(last, QString(69, QLatin1Char(' ')) + QStringLiteral("TOTAIS:"));
        QVERIFY(tot > 0);
        QCOMPARE(last[tot].mid(77, 5), QStringLiteral("  300"));
    }

    // A talão number seen again in the next programme still adds its pairs to that programme.
    void talaoRepetidoNoProgramaSeguinte_data() { pcptest::engineRows(); }
    void talaoRepetidoNoProgramaSeguinte()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        Matriz m(*db);
        m.prev(10, 100, 8, 1, 1, 40, 0);
        m.baixa(10, 100, 8, 1, 1, at(7, 3, 8), at(8, 3, 9));
        m.prev(11, 100, 8, 1, 1, 25, 0);
        m.baixa(11, 100, 8, 1, 1, at(7, 3, 8), at(8, 3, 9));
        CapturaRelatorio cap;
        gui::ScopedScript s;
        TfoRelBaixaPrevProducaoPorDataTolvek w(&*db, 1);
        datas(w);
        w.ImprimirClick();
        const QStringList totais = linhas(cap, QStringLiteral("                                                                     TOTAIS:"));
        QCOMPARE(totais.size(), 2);
        QCOMPARE(totais[0].mid(77, 5), QStringLiteral("   40"));
        QCOMPARE(totais[1].mid(77, 5), QStringLiteral("   25"));
    }

    // The programme list, the choice of forecasts and the upper's name.
    void tolvekProgramas_data()
    {
        QTest::addColumn<QString>("remessas");
        QTest::addColumn<int>("imprimir");
        QTest::addColumn<QStringList>("taloes");
        QTest::newRow("one programme, all") << QStringLiteral("10") << 2 << QStringList{QStringLiteral("10     100"), QStringLiteral("10     101"), QStringLiteral("10     102")};
        QTest::newRow("list, open") << QStringLiteral("10, 12") << 0 << QStringList{QStringLiteral("10     101"), QStringLiteral("12     300")};
        QTest::newRow("list, produced") << QStringLiteral("10,11,12") << 1
                                          << QStringList{QStringLiteral("10     100"), QStringLiteral("10     102"), QStringLiteral("11     200"),
                                                         QStringLiteral("11     202")};
        // "Todas" looks at the start of the first posting before its end
        QTest::newRow("all, by start") << QStringLiteral("11") << 2 << QStringList{QStringLiteral("11     200")};
    }
    void tolvekProgramas()
    {
        QFETCH(QString, remessas);
        QFETCH(int, imprimir);
        QFETCH(QStringList, taloes);
        pcptest::TestDb db(QStringLiteral("sqlite"));
        Matriz m(*db);
        m.prev(10, 100, 7, 1, 1, 120, 20);
        m.baixa(10, 100, 7, 1, 1, at(5, 3, 8), at(6, 3, 17, 30));
        m.prev(10, 101, 8, 1, 1, 50, 50);                         // open
        m.prev(10, 102, 8, 1, 1, 50, 10);
        m.baixa(10, 102, 8, 1, 1, at(7, 3, 8), QDateTime());       // started in the range, not ended
        m.prev(11, 200, 8, 1, 1, 30, 10);
        m.baixa(11, 200, 8, 1, 1, at(7, 3, 8), at(8, 3, 9));
        m.prev(11, 201, 8, 1, 1, 30, 10);
        m.baixa(11, 201, 8, 1, 1, at(7, 4, 8), at(8, 4, 9));       // posted outside the dates
        m.prev(11, 202, 8, 1, 1, 30, 10);
        m.baixa(11, 202, 8, 1, 1, at(27, 2, 8), at(5, 3, 9));      // started before the dates, ended within
        m.prev(12, 300, 8, 1, 1, 30, 30);
        CapturaRelatorio cap;
        gui::ScopedScript s;
        TfoRelPrevProducaoTolvekNew w(&*db, 1);
        QCOMPARE(w.edRemessa->text(), QStringLiteral("0"));
        QCOMPARE(w.cbImprimir->currentText(), QStringLiteral("Todas"));
        datas(w);
        w.edRemessa->setText(remessas);
        w.cbImprimir->setCurrentIndex(imprimir);
        w.ImprimirClick();
        QStringList got;
        for (const QString& l : linhas(cap, QStringLiteral("1"))) got << l.left(10);
        QCOMPARE(got, taloes);
        QVERIFY(cap.texto().contains(QStringLiteral("  -  Remessa: ") + remessas));
        QVERIFY(cap.texto().contains(QStringLiteral("REMESS TALAO  REFERENC         CABEDAL")));
        const QStringList l100 = linhas(cap, QStringLiteral("10     100"));
        if (!l100.isEmpty()) QCOMPARE(l100[0].mid(31, 12), QStringLiteral("CABEDAL NAPA"));
        const QStringList l101 = linhas(cap, QStringLiteral("10     101"));
        if (!l101.isEmpty()) {
            QCOMPARE(l101[0].mid(31, 10).trimmed(), QString());   // no upper on the sheet
            QCOMPARE(l101[0].mid(84, 24), QStringLiteral("          0           0 "));   // no postings: no pairs
        }
    }

    // The upper is the component whose application reads "CABEDAL" in capitals, blanks included,
    // as the generators and the talão prints find it.
    void tolvekCabedal_data()
    {
        QTest::addColumn<QString>("aplicacao");
        QTest::addColumn<QString>("nome");
        QTest::newRow("as typed") << QStringLiteral("Cabedal") << QStringLiteral("CABEDAL NAPA");
        QTest::newRow("capitals") << QStringLiteral("CABEDAL") << QStringLiteral("CABEDAL NAPA");
        QTest::newRow("trailing blank") << QStringLiteral("CABEDAL ") << QString();
        QTest::newRow("leading blank") << QStringLiteral(" CABEDAL") << QString();
    }
    void tolvekCabedal()
    {
        QFETCH(QString, aplicacao);
        QFETCH(QString, nome);
        pcptest::TestDb db(QStringLiteral("sqlite"));
        Matriz m(*db);
        db->exec(QStringLiteral("UPDATE APLICA SET DESC_APLIC = ? WHERE Cod_Aplica = 1"), {aplicacao});
        m.prev(10, 101, 7, 1, 1, 50, 50);
        CapturaRelatorio cap;
        gui::ScopedScript s;
        TfoRelPrevProducaoTolvekNew w(&*db, 1);
        datas(w);
        w.edRemessa->setText(QStringLiteral("10"));
        w.cbImprimir->setCurrentIndex(0);
        w.ImprimirClick();
        const QStringList l = linhas(cap, QStringLiteral("10     101"));
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].mid(31, 45).trimmed(), nome);
    }

    void tolvekListaInvalida()
    {
        pcptest::TestDb db(QStringLiteral("sqlite"));
        Matriz m(*db);
        CapturaRelatorio cap;
        gui::ScopedScript s;
        TfoRelPrevProducaoTolvekNew w(&*db, 1);
        datas(w);
        w.edRemessa->setText(QStringLiteral("10,1x"));
        w.ImprimirClick();
        QCOMPARE(s->texts(), QStringList{QStringLiteral("'1x' não é um valor inteiro válido")});
        QVERIFY(cap.trabalhos.isEmpty());
    }

    // One programme, six rails, one quantity per cell: balances when open, produced pairs otherwise.
    void morvenk_data()
    {
        QTest::addColumn<int>("imprimir");
        QTest::addColumn<QString>("celula1");
        QTest::addColumn<QString>("celula7");
        QTest::addColumn<QString>("totais");
        QTest::newRow("open") << 0 << QStringLiteral("  40              ") << QStringLiteral("  15") << QStringLiteral("   40");
        QTest::newRow("produced") << 1 << QStringLiteral(" 100 050326 060326") << QStringLiteral("   0") << QStringLiteral("  100");
    }
    void morvenk()
    {
        QFETCH(int, imprimir);
        QFETCH(QString, celula1);
        QFETCH(QString, celula7);
        QFETCH(QString, totais);
        pcptest::TestDb db(QStringLiteral("sqlite"));
        Matriz m(*db);
        Run().nFatModNf = 209;
        if (imprimir == 0) {
            m.prev(10, 100, 7, 1, 1, 40, 40);
            m.prev(10, 100, 7, 2, 7, 15, 15);
        } else {
            m.prev(10, 100, 7, 1, 1, 120, 20);
            m.baixa(10, 100, 7, 1, 1, at(5, 3, 8), at(6, 3, 17, 30));
            m.prev(10, 100, 7, 2, 7, 30, 10);
            m.baixa(10, 100, 7, 2, 1, at(5, 3, 8), QDateTime());   // not ended: no pairs
        }
        m.prev(11, 110, 7, 1, 1, 40, 40);   // another programme
        CapturaRelatorio cap;
        gui::ScopedScript s;
        TfoRelPrevProducaoDVMorvenk w(&*db, 1);
        QVERIFY(!w.edTrilhos->isReadOnly());
        QCOMPARE(w.edTrilhos->text(), QStringLiteral("1/2/3/4/5/6"));
        datas(w);
        w.edTrilhos->setText(QStringLiteral("1/2/7"));
        w.edRemessa->setText(QStringLiteral("10"));
        w.cbImprimir->setCurrentIndex(imprimir);
        w.ImprimirClick();
        const QStringList page = cap.paginas().value(0);
        const int cab = indice(page, QStringLiteral("TALAO  REFERENC  QTDE"));
        QVERIFY(cab > 0);
        QCOMPARE(page[cab].mid(23), QStringLiteral("CORT INICIO FIM    COST INICIO FIM    EXPE INICIO FIM"));
        QVERIFY(cap.texto().contains(QStringLiteral("RELATORIO DE PROGRAMACAO DE PRODUCAO:  01/03/2026 00:00 A 31/03/2026 23:59  -  Remessa: 10")));
        const QString l = page.value(cab + 2);
        QCOMPARE(l.left(21), QStringLiteral("100    REF7       ") + (imprimir == 0 ? QStringLiteral(" 40") : QStringLiteral("120")));
        QCOMPARE(l.mid(23, 18), celula1);     // rail 1 at 24
        QCOMPARE(l.mid(42, 4), QStringLiteral("   0"));   // rail 2 at 43
        QCOMPARE(l.mid(61), celula7);        // rail 7 at 62 never shows dates
        QCOMPARE(page.value(cab + 3).left(22), QStringLiteral("        TOTAIS: ") + (imprimir == 0 ? QStringLiteral("   40") : QStringLiteral("  120")) + QLatin1Char(' '));
        QCOMPARE(page.value(cab + 3).mid(22, 5), totais);
        QCOMPARE(linhas(cap, QStringLiteral("110")), QStringList());
        for (const QString& line : page) QVERIFY(line.size() <= 136);
    }

    void recusas()
    {
        pcptest::TestDb db(QStringLiteral("sqlite"));
        Matriz m(*db);
        m.prev(10, 100, 7, 1, 1, 40, 40);
        CapturaRelatorio cap;
        gui::ScopedScript s;
        TfoRelPrevProducaoDVMorvenk w(&*db, 1);
        datas(w);
        w.edRemessa->setText(QStringLiteral("10"));
        w.meDataPrevFim->setDateTime(at(28, 2));
        w.ImprimirClick();
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Data Final menor que Inicial!")});
        s->clear();
        datas(w);
        w.edTrilhos->setText(QStringLiteral("1/a"));
        w.ImprimirClick();
        QCOMPARE(s->texts(), QStringList{QStringLiteral("'a' não é um valor inteiro válido")});
        s->clear();
        w.edTrilhos->setText(QStringLiteral("1"));
        s->answer(MsgButton::No);
        w.ImprimirClick();
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Confirma emissão ?")});
        QVERIFY(cap.trabalhos.isEmpty());
        // nothing qualifies: no page
        s->clear();
        w.edRemessa->setText(QStringLiteral("99"));
        w.ImprimirClick();
        QVERIFY(cap.trabalhos.isEmpty());
        // a rail typed twice gets one column
        w.edRemessa->setText(QStringLiteral("10"));
        w.edTrilhos->setText(QStringLiteral("1/1"));
        w.ImprimirClick();
        const QStringList cab = linhas(cap, QStringLiteral("TALAO  REFERENC  QTDE"));
        QCOMPARE(cab.value(0).mid(23), QStringLiteral("CORT INICIO FIM"));
    }
};

QTEST_MAIN(TstMatrix)
#include "tst_matrix.moc"
