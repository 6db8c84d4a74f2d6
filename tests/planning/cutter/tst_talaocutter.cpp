/*
 * Checks how a group of pairs, listed by size, is cut into talões of about P pairs with a
 * tolerance of L percent. The cut is tested whole, and so are its two arithmetic steps: lowering P
 * when a trial talão overshoots it, and rounding the number of talões. Table rows spell grids and
 * results as short texts, which grid() and picture() translate to and from the planning types. The
 * last tests cover the limit on talões and the merging of sizes in the grid.
 */
#include "planning/TalaoCutter.h"
#include <QtTest>

using namespace pcp::planning;

namespace {

// "34:10 35:10 36:10" → grid
SizeGrid grid(const QString& spec)
{
    // Each piece must hold a colon, since kv[1] is read unchecked. Items are numbered from 1 in
    // text order, so "34:10 35:10" gives size 35 item 2.
    SizeGrid g;
    int item = 1;
    for (const QString& part : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList kv = part.split(QLatin1Char(':'));
        OrderItemRef ref;
        ref.numItem = item++;
        g.add(kv[0], kv[1].toLongLong(), ref);
    }
    return g;
}

// Talões as "4+4+4|3+3+3" in slot order per talão
QString picture(const QVector<CutTalao>& ts)
{
    // A talão without parts is written "-", so that one empty talão reads differently from no
    // talão at all, which gives an empty text.
    QStringList out;
    for (const CutTalao& t : ts) {
        QStringList p;
        for (const TalaoPart& part : t.parts) p << QString::number(part.pares);
        out << (p.isEmpty() ? QStringLiteral("-") : p.join(QLatin1Char('+')));
    }
    return out.join(QLatin1Char('|'));
}

} // namespace

class TstTalaoCutter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cut_data()
    {
        QTest::addColumn<QString>("sizes");
        QTest::addColumn<int>("P");
        QTest::addColumn<int>("L");
        QTest::addColumn<int>("trial");
        QTest::addColumn<int>("pPrime");
        QTest::addColumn<QString>("taloes");

        // Split over two talões, each size gives 5, so the trial is 15 pairs, 25% above 12. That
        // is over 10%, so P drops to 12 less 10%, 10.8, taken up to 11. Then 30 / 11 = 2.73 makes
        // three talões, and each 10 splits as 4, 3, 3.
        QTest::newRow("three sizes, tolerance lowers P") << "34:10 35:10 36:10" << 12 << 10 << 15 << 11 << "4+4+4|3+3+3|3+3+3";
        QTest::newRow("13 pairs, overshoot under limit") << "37:13" << 12 << 10 << 13 << 12 << "13";
        // 13 is 8.3% above 12 and so over the limit of 5, but 12 less 5% is 11.4, which goes back
        // up to 12.
        QTest::newRow("13 pairs, L 5 cuts nothing") << "37:13" << 12 << 5 << 13 << 12 << "13";
        QTest::newRow("L 0 never changes P") << "34:10 35:10 36:10" << 12 << 0 << 15 << 12 << "4+4+4|3+3+3|3+3+3";
        // in doubles (11/10 - 1) * 100 is a hair above 10 and would lower P
        QTest::newRow("overshoot exactly L keeps P") << "40:11" << 10 << 10 << 11 << 10 << "11";
        QTest::newRow("overshoot above L lowers P") << "40:11" << 10 << 9 << 11 << 10 << "11";
        QTest::newRow("2.5 talões round up") << "38:25" << 10 << 0 << 13 << 10 << "9|8|8";
        QTest::newRow("2.49 talões round down") << "38:249" << 100 << 0 << 125 << 100 << "125|124";
        QTest::newRow("group smaller than P") << "33:3 34:2" << 12 << 10 << 5 << 12 << "3+2";
        QTest::newRow("all zero pairs: one empty talão") << "33:0 34:0" << 12 << 10 << 0 << 12 << "-";
        // Sizes are spread one by one, the larger shares going to the earlier talões: 48 over five
        // is 10, 10, 10, 9, 9 and 2 is 1, 1, 0, 0, 0. A share of zero adds no part.
        QTest::newRow("size of 2 in 5 talões") << "35:48 36:2" << 10 << 0 << 11 << 10 << "10+1|10+1|10|9|9";
        QTest::newRow("P 1") << "35:3" << 1 << 0 << 1 << 1 << "1|1|1";
        QTest::newRow("L 99 with P 1") << "35:3" << 1 << 99 << 1 << 1 << "1|1|1";
        QTest::newRow("tolerance 20 on 46 pairs") << "39:46" << 20 << 20 << 23 << 20 << "23|23";
        // P falls to 18, and 46 / 18 = 2.56 makes three talões; with P still at 20 in the row
        // above, 2.3 makes two.
        QTest::newRow("tolerance 10 on 46 pairs") << "39:46" << 20 << 10 << 23 << 18 << "16|15|15";
    }
    void cut()
    {
        QFETCH(QString, sizes);
        QFETCH(int, P);
        QFETCH(int, L);
        QFETCH(int, trial);
        QFETCH(int, pPrime);
        QFETCH(QString, taloes);
        const SizeGrid g = grid(sizes);
        const GroupCut c = CortaGrupo(g, P, L);
        QCOMPARE(c.trialPairs, qint64(trial));
        QCOMPARE(c.paresTalao, qint64(pPrime));
        QCOMPARE(picture(c.taloes), taloes);
        qint64 total = 0;
        for (const CutTalao& t : c.taloes) total += t.total;
        QCOMPARE(total, g.saldo());   // no pair lost or made up
    }

    void tolerance_data()
    {
        QTest::addColumn<int>("trial");
        QTest::addColumn<int>("P");
        QTest::addColumn<int>("L");
        QTest::addColumn<int>("expected");
        QTest::newRow("15 over 12 by 25%, L 10") << 15 << 12 << 10 << 11;
        QTest::newRow("L equal to the overshoot") << 15 << 12 << 25 << 12;
        // Once the limit is passed, P is reduced by L itself and not by the excess over it: 12
        // less 24% is 9.12, taken up to 10.
        QTest::newRow("L just below") << 15 << 12 << 24 << 10;
        QTest::newRow("trial not above P") << 12 << 12 << 0 << 12;
        QTest::newRow("46 pairs: 23 over 20, L 10") << 23 << 20 << 10 << 18;
        QTest::newRow("11 over 10, L 10 (exact)") << 11 << 10 << 10 << 10;
    }
    void tolerance()
    {
        QFETCH(int, trial);
        QFETCH(int, P);
        QFETCH(int, L);
        QFETCH(int, expected);
        QCOMPARE(AjustaParesTalao(trial, P, L), qint64(expected));
    }

    void numberOfTaloes_data()
    {
        QTest::addColumn<qint64>("saldo");
        QTest::addColumn<qint64>("P");
        QTest::addColumn<qint64>("n");
        QTest::newRow("2.73") << qint64(30) << qint64(11) << qint64(3);
        QTest::newRow("2.5") << qint64(25) << qint64(10) << qint64(3);
        QTest::newRow("2.49") << qint64(249) << qint64(100) << qint64(2);
        QTest::newRow("0.4 is at least one") << qint64(4) << qint64(10) << qint64(1);
        QTest::newRow("zero pairs") << qint64(0) << qint64(10) << qint64(1);
        QTest::newRow("exact") << qint64(36) << qint64(12) << qint64(3);
        QTest::newRow("ten billion, never cut to int") << qint64(10000000000) << qint64(1) << qint64(10000000000);
    }
    void numberOfTaloes()
    {
        QFETCH(qint64, saldo);
        QFETCH(qint64, P);
        QFETCH(qint64, n);
        QCOMPARE(QtdTaloes(saldo, P), n);
    }

    // A group beyond the talões the caller can take is not spread; the count tells how many.
    void cutStopsAtTheLimit()
    {
        const SizeGrid g = grid(QStringLiteral("34:10000000000"));
        const GroupCut c = CortaGrupo(g, 1, 0, 999999);
        // The count is still exact when the list is left empty, so a caller must not take an empty
        // list to mean that there are no talões.
        QCOMPARE(c.qtdTaloes, qint64(10000000000));
        QVERIFY(c.taloes.isEmpty());
        // 30 / 12 = 2.5 rounds to three talões, exactly the limit given, which is still allowed.
        const GroupCut d = CortaGrupo(grid(QStringLiteral("34:30")), 12, 0, 3);
        QCOMPARE(d.taloes.size(), 3);
    }

    void gridKeepsFirstItemAndOrder()
    {
        SizeGrid g;
        OrderItemRef a{10, 100, 1, 1}, b{11, 101, 2, 7};
        QVERIFY(g.add(QStringLiteral("36"), 5, a));
        QVERIFY(g.add(QStringLiteral("35"), 3, b));
        QVERIFY(g.add(QStringLiteral("36"), 2, b));
        QCOMPARE(g.count(), 2);
        QCOMPARE(g.cells()[0].tamanho, QStringLiteral("36"));
        QCOMPARE(g.cells()[0].q, qint64(7));
        QCOMPARE(g.cells()[0].item.numItem, 1);   // the size keeps the item that brought it
        QCOMPARE(g.cells()[0].item.codClifor, 10);
        QCOMPARE(g.saldo(), qint64(10));
        // With 36 and 35 already in, these 38 sizes fill the grid to its 40 places.
        for (int i = 0; i < 38; ++i) QVERIFY(g.add(QStringLiteral("S%1").arg(i), 1, a));
        QVERIFY(!g.add(QStringLiteral("X"), 1, a));   // a 41st size does not fit
        QVERIFY(g.add(QStringLiteral("36"), 1, a));   // an existing one still does
    }
};

QTEST_GUILESS_MAIN(TstTalaoCutter)
#include "tst_talaocutter.moc"
