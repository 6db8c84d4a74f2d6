// Many keys bound as a few values on both engines: the rows of the keys given are reached (and
// no other), whatever their number, in one or two columns, by the subquery or (one column) the
// condition; an empty list reaches none.
#include "platform/db/ChavesInteiras.h"
#include "platform/db/Linhas.h"
#include "support/TestDb.h"

using namespace pcp::db;
using pcptest::TestDb;

using Chaves = QList<QList<int>>;
Q_DECLARE_METATYPE(Chaves)

namespace {

// Rows (a, b) for a in -3..1199 and b in {1, 2}.
void preenche(Database& db)
{
    db.exec(QStringLiteral("CREATE TABLE CHAVES (A INTEGER NOT NULL, B INTEGER NOT NULL, PRIMARY KEY (A, B))"));
    // One transaction holds all 2406 inserts (1203 values of A, two of B each), so that they are
    // not committed one by one.
    Transaction t(db);
    for (int a = -3; a < 1200; ++a)
        for (int b = 1; b <= 2; ++b) db.exec(QStringLiteral("INSERT INTO CHAVES (A, B) VALUES (?, ?)"), {a, b});
    t.commit();
}

// Each row becomes "a/b" text in key order, so lists read before and after a delete compare
// directly.
QStringList restantes(Database& db)
{
    QStringList r;
    cadaLinha(db, QStringLiteral("SELECT A, B FROM CHAVES ORDER BY A, B"), {}, {FieldKind::Integer, FieldKind::Integer},
              [&](const QVariantList& v) { r << QStringLiteral("%1/%2").arg(v[0].toInt()).arg(v[1].toInt()); });
    return r;
}

} // namespace

class TestChavesInteiras : public QObject {
    Q_OBJECT
private slots:
    void alcanca_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<Chaves>("chaves");
        QTest::addColumn<bool>("condicao");
        Chaves muitas, muitasDeUma;
        // 600 even values of A, with B going 1, 2, 1, 2: a = 0 gives {0, 1}, a = 2 gives {2, 2}.
        // The other row of each pair must survive, which shows a match made on A alone.
        for (int a = 0; a < 1200; a += 2) muitas << QList<int>{a, 1 + (a / 2) % 2};
        // 401 keys, from -3 to 1197 in steps of 3.
        for (int a = -3; a < 1200; a += 3) muitasDeUma << QList<int>{a};
        for (const QString& e : pcptest::engines()) {
            // The 5 given twice must neither fail nor be merged: the size check in alcanca expects
            // four keys.
            QTest::addRow("%s one column", qPrintable(e)) << e << Chaves{{5}, {-3}, {7}, {5}} << false;
            // {8, 3} matches no row, since B is only 1 or 2, so both rows of 8 have to stay.
            QTest::addRow("%s two columns", qPrintable(e)) << e << Chaves{{5, 2}, {-3, 1}, {1199, 2}, {8, 3}} << false;
            QTest::addRow("%s many keys", qPrintable(e)) << e << muitas << false;
            QTest::addRow("%s none", qPrintable(e)) << e << Chaves{} << false;
            QTest::addRow("%s condition", qPrintable(e)) << e << Chaves{{5}, {-3}, {7}, {5}} << true;
            QTest::addRow("%s condition, many keys", qPrintable(e)) << e << muitasDeUma << true;
            QTest::addRow("%s condition, none", qPrintable(e)) << e << Chaves{} << true;
        }
    }

    // The keys' rows deleted in one statement leave every other row.
    void alcanca()
    {
        QFETCH(QString, engine);
        QFETCH(Chaves, chaves);
        QFETCH(bool, condicao);
        TestDb db(engine);
        preenche(*db);
        // An empty list has no first key to tell the width, so it runs as one column.
        const int colunas = chaves.isEmpty() ? 1 : int(chaves[0].size());
        QStringList esperado = restantes(*db);
        ChavesInteiras k(colunas);
        for (const QList<int>& c : chaves) {
            if (colunas == 1) {
                k.add({c[0]});
                // A key of one column reaches both rows of its A: 5 takes out "5/1" and "5/2".
                esperado.removeAll(QStringLiteral("%1/1").arg(c[0]));
                esperado.removeAll(QStringLiteral("%1/2").arg(c[0]));
            } else {
                k.add({c[0], c[1]});
                esperado.removeAll(QStringLiteral("%1/%2").arg(c[0]).arg(c[1]));
            }
        }
        QCOMPARE(k.size(), chaves.size());
        // contem gives the whole condition on the column, while sql gives only what goes inside IN
        // (...); both take their values from the same binds.
        const QString onde = condicao       ? k.contem(*db, QStringLiteral("A"))
                             : colunas == 1 ? QStringLiteral("A IN (") + k.sql(*db) + u')'
                                            : QStringLiteral("(A, B) IN (") + k.sql(*db) + u')';
        db->exec(QStringLiteral("DELETE FROM CHAVES WHERE ") + onde, k.binds(*db));
        // Comparing the whole list catches a key's row left behind as well as a row deleted
        // without its key.
        QCOMPARE(restantes(*db), esperado);
    }

    void linhaDeOutroTamanho()
    {
        ChavesInteiras k(2);
        QVERIFY_THROWS_EXCEPTION(DbError, k.add({1}));
        // The refused row must not be kept in part.
        QVERIFY(k.isEmpty());
        TestDb db(QStringLiteral("sqlite"));
        QVERIFY_THROWS_EXCEPTION(DbError, k.contem(*db, QStringLiteral("A")));   // a condition is of one column
    }
};

QTEST_GUILESS_MAIN(TestChavesInteiras)
#include "tst_chavesinteiras.moc"
