#include "planning/PlanningFixture.h"
#include "planning/TalaoPorItem.h"
#include "platform/db/Query.h"
#include "support/TestDb.h"

using namespace pcp::planning;
using namespace pcp::db;
using pcptest::PlanningFixture;
using pcptest::TestDb;
using pcptest::rows;

namespace {

QString join(const QVector<qint64>& v) { QStringList l; for (qint64 x : v) l << QString::number(x); return l.join(QLatin1Char(',')); }
// pairs to ten digits: past any size record's decimals, short of the doubles' own error
QString join(const QVector<double>& v) { QStringList l; for (double x : v) l << QString::number(x, 'g', 10); return l.join(QLatin1Char(',')); }

TalaoRunParams params(int P, int L, int talao, bool excluir = false)
{
    TalaoRunParams p;
    p.filial = 1;
    p.programaIni = p.programaFim = 5;
    p.paresTalao = P;
    p.limitePerc = L;
    p.talaoIni = talao;
    p.excluirExistentes = excluir;
    return p;
}

} // namespace

class TstTalaoPorItem : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void porQuantidade_data()
    {
        QTest::addColumn<int>("saldo");
        QTest::addColumn<int>("P");
        QTest::addColumn<int>("L");
        QTest::addColumn<QString>("taloes");
        QTest::newRow("remainder spread within 20%") << 25 << 10 << 20 << "12,13";
        QTest::newRow("20% over a 10% tolerance: one more") << 25 << 10 << 10 << "8,8,9";
        QTest::newRow("share 0% always fits") << 21 << 10 << 0 << "10,11";
        QTest::newRow("exact") << 30 << 10 << 0 << "10,10,10";
        QTest::newRow("smaller than a talão") << 7 << 10 << 0 << "7";
        QTest::newRow("one talão exactly") << 10 << 10 << 0 << "10";
        QTest::newRow("no pairs, no talão") << 0 << 10 << 0 << "";
    }
    void porQuantidade()
    {
        QFETCH(int, saldo);
        QFETCH(int, P);
        QFETCH(int, L);
        QFETCH(QString, taloes);
        QCOMPARE(join(CortaPorQuantidade(saldo, P, L)), taloes);
        QCOMPARE(QtdTaloesPorQuantidade(saldo, P, L), qint64(CortaPorQuantidade(saldo, P, L).size()));
    }

    void porTamanho_data()
    {
        QTest::addColumn<int>("saldo");
        QTest::addColumn<double>("pares");
        QTest::addColumn<QString>("taloes");
        QTest::newRow("25 by 10") << 25 << 10.0 << "10,10,5";
        QTest::newRow("24 by 12") << 24 << 12.0 << "12,12";
        QTest::newRow("20 by 7.5") << 20 << 7.5 << "7.5,7.5,5";
        QTest::newRow("1 by 0.3: the last holds what is left") << 1 << 0.3 << "0.3,0.3,0.3,0.1";
        QTest::newRow("1 by 0.3333") << 1 << 0.3333 << "0.3333,0.3333,0.3333,0.0001";
        QTest::newRow("1 by 0.33333: no factor rounded") << 1 << 0.33333 << "0.33333,0.33333,0.33333,1e-05";
        QTest::newRow("2 by 0.123456") << 2 << 0.123456
            << "0.123456,0.123456,0.123456,0.123456,0.123456,0.123456,0.123456,0.123456,0.123456,0.123456,0.123456,"
               "0.123456,0.123456,0.123456,0.123456,0.123456,0.024704";
        // taking 0.3 from 3 ten times over leaves a hair in doubles: still ten talões
        QTest::newRow("3 by 0.3: no talão of a hair") << 3 << 0.3 << "0.3,0.3,0.3,0.3,0.3,0.3,0.3,0.3,0.3,0.3";
        QTest::newRow("1 by 0.1") << 1 << 0.1 << "0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1";
        QTest::newRow("nothing") << 0 << 10.0 << "";
        QTest::newRow("more than the row") << 25 << 1e300 << "25";
        QTest::newRow("none a talão") << 25 << 0.0 << "";
    }
    void porTamanho()
    {
        QFETCH(int, saldo);
        QFETCH(double, pares);
        QFETCH(QString, taloes);
        const double p = pares;
        QCOMPARE(join(CortaPorTamanho(saldo, p)), taloes);
        QCOMPARE(QtdTaloesPorTamanho(saldo, p), qint64(CortaPorTamanho(saldo, p).size()));
    }

    void tanquivelosRun_data() { pcptest::engineRows(); }
    void tanquivelosRun()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        f.branch(1, 10);
        f.order(1, 20, 7, 1, 100, 5, QStringLiteral("34:1 35:1"));
        db->exec(QStringLiteral("UPDATE PDCPI SET Quantid2 = 25"));
        TalaoRunPorItem run(*db, TalaoRunPorItem::Modo::QuantidadePorTalao);
        run.setTrilhos(QStringLiteral("4/6"));
        const RunResult r = run.run(params(10, 20, 11));
        QVERIFY2(r.ok, qPrintable(r.error));
        // two rows of 25 give 12 and 13 each, numbered on
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao, TAMANHO, QUANTIDADE FROM LOTE2PCP ORDER BY Num_Talao")),
                 (QStringList{QStringLiteral("11 34 12"), QStringLiteral("12 34 13"), QStringLiteral("13 35 12"), QStringLiteral("14 35 13")}));
        QCOMPARE(rows(*db, QStringLiteral("SELECT Cod_Trilho, Quantidade FROM PREVPRO2 WHERE Num_Talao = 12 ORDER BY Seq_Prev")),
                 (QStringList{QStringLiteral("4 13"), QStringLiteral("6 13")}));
        QCOMPARE(db->scalar(QStringLiteral("SELECT NumLotePcp FROM FILIAL")).toInt(), 14);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PDCPI WHERE GEROU_LOTE = 'S'")).toInt(), 2);

        run.setTrilhos(QString());
        const RunResult s = run.run(params(10, 20, 11));
        QVERIFY(s.ok);
        QCOMPARE(s.avisos, QStringList(4, QStringLiteral("Os trilhos não foram informados, não gerou previsão de produção.")));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM PREVPRO2")).toInt(), 0);

        run.setTrilhos(QStringLiteral("1//2"));
        QCOMPARE(run.run(params(10, 20, 11)).error, QStringLiteral("Trilhos: '' não é um valor inteiro válido"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM LOTE2PCP")).toInt(), 4);   // refused before deleting
    }

    void soladosRun_data() { pcptest::engineRows(); }
    void soladosRun()
    {
        QFETCH(QString, engine);
        TestDb db(engine);
        PlanningFixture f(*db);
        f.branch(1, 10);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("2/3"));
        db->exec(QStringLiteral("INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO, ParesTalao, QuantPorTalao) VALUES "
                                "(1, 100, '34', 0, 10), (1, 100, '35', 12, 0), (1, 100, '36', 0, 0)"));
        f.order(1, 20, 7, 1, 100, 5, QStringLiteral("34:25 35:24 36:5 37:5 38:0.9"));
        db->exec(QStringLiteral("INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO, ParesTalao) VALUES (1, 100, '38', 6)"));
        TalaoRunPorItem run(*db, TalaoRunPorItem::Modo::ParesDoTamanho);
        const RunResult r = run.run(params(0, 0, 1));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao, TAMANHO, QUANTIDADE, Seq_Talao FROM LOTE2PCP ORDER BY Num_Talao")),
                 (QStringList{QStringLiteral("1 34 10 1/3"), QStringLiteral("2 34 10 2/3"), QStringLiteral("3 34 5 3/3"),
                              QStringLiteral("4 35 12 1/2"), QStringLiteral("5 35 12 2/2")}));
        // the forecasts of a size row go with its first talão, with all its pairs
        QCOMPARE(rows(*db, QStringLiteral("SELECT Num_Talao, Cod_Trilho, Quantidade FROM PREVPRO2 ORDER BY Num_Talao, Seq_Prev")),
                 (QStringList{QStringLiteral("1 2 25"), QStringLiteral("1 3 25"), QStringLiteral("4 2 24"), QStringLiteral("4 3 24")}));
        QCOMPARE(r.avisos, (QStringList{QStringLiteral("O item 1 está sem quantidade p/ talão no tamanho."),
                                        QStringLiteral("O item 1 não tem tamanho cadastrado no cadastro de produtos.")}));
        // skipped rows keep their mark; the row of 0.9 pairs gets no talão and is marked
        QCOMPARE(rows(*db, QStringLiteral("SELECT TAMANHO FROM PDCPI WHERE GEROU_LOTE = 'S' ORDER BY TAMANHO")),
                 (QStringList{QStringLiteral("34"), QStringLiteral("35"), QStringLiteral("38")}));
        QCOMPARE(db->scalar(QStringLiteral("SELECT NumLotePcp FROM FILIAL")).toInt(), 5);

        // without the tick the first set stays and a second run adds another
        QVERIFY(run.run(params(0, 0, 6)).ok);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM LOTE2PCP")).toInt(), 10);
        QVERIFY(run.run(params(0, 0, 1, true)).ok);   // with it, the range starts again
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM LOTE2PCP")).toInt(), 5);
    }

    // The upside-down range is refused in the words of the screen's own fields.
    void faixaInvertida_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("erro");
        QTest::newRow("pairs of the size (Remessa)") << int(TalaoRunPorItem::Modo::ParesDoTamanho)
                                                     << QStringLiteral("Remessa Inicial maior que a Remessa Final.");
        QTest::newRow("typed pairs (Programa)") << int(TalaoRunPorItem::Modo::QuantidadePorTalao)
                                                << QStringLiteral("Programa Inicial maior que o Programa Final.");
    }
    void faixaInvertida()
    {
        QFETCH(int, modo);
        QFETCH(QString, erro);
        TestDb db(QStringLiteral("sqlite"));
        TalaoRunPorItem run(*db, TalaoRunPorItem::Modo(modo));
        run.setTrilhos(QStringLiteral("1"));
        TalaoRunParams p = params(10, 0, 1);
        p.programaIni = 6;
        QCOMPARE(run.validate(p), erro);
    }

    // A talão's place in its size row ("999/999") holds 7 characters: a row that would be cut into
    // more talões is refused before anything is written, on either engine.
    void soladosTaloesDoItem_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("pares");
        QTest::addColumn<QString>("erro");
        for (const QString& e : pcptest::engines()) {
            QTest::newRow(qPrintable(e + QStringLiteral(" 999 talões fit"))) << e << 999 << QString();
            QTest::newRow(qPrintable(e + QStringLiteral(" 1000 talões")))
                << e << 1000
                << QStringLiteral("O item 2 do pedido 20, tamanho 35, daria 1.000 talões: um item é cortado em no máximo 999 talões. "
                                  "Aumente a quantidade p/ talão do tamanho.");
        }
    }
    void soladosTaloesDoItem()
    {
        QFETCH(QString, engine);
        QFETCH(int, pares);
        QFETCH(QString, erro);
        TestDb db(engine);
        PlanningFixture f(*db);
        f.branch(1, 10);
        f.product(1, 100, QStringLiteral("R"), QStringLiteral("2"));
        db->exec(QStringLiteral("INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO, ParesTalao, QuantPorTalao) VALUES "
                                "(1, 100, '34', 10, 0), (1, 100, '35', 1, 0)"));
        f.order(1, 20, 7, 1, 100, 5, QStringLiteral("34:20"));
        f.order(1, 20, 7, 2, 100, 5, QStringLiteral("35:%1").arg(pares));
        const QStringList antes = pcptest::snapshot(*db);
        const RunResult r = TalaoRunPorItem(*db, TalaoRunPorItem::Modo::ParesDoTamanho).run(params(0, 0, 1));
        QCOMPARE(r.error, erro);
        QCOMPARE(r.ok, erro.isEmpty());
        if (!r.ok) {
            QCOMPARE(pcptest::snapshot(*db), antes);
            return;
        }
        QCOMPARE(rows(*db, QStringLiteral("SELECT Seq_Talao FROM LOTE2PCP WHERE TAMANHO = '35' AND Num_Talao = 1001")),
                 QStringList{QStringLiteral("999/999")});
    }
};

QTEST_GUILESS_MAIN(TstTalaoPorItem)
#include "tst_talaoporitem.moc"
