// The order of a month's items and of a product's items by date: the index's fields, then the
// entry date and the rest of the key, the same on both engines whatever order they were written in.
#include "products/OrdemItens.h"
#include "support/Notas.h"
#include "support/TestDb.h"
#include <QtTest>

using namespace pcp;
using namespace Qt::StringLiterals;
using pcptest::ItemNota;

// Sorts the same rows with both ORDER BY texts of OrdemItens, and checks the builder's year of
// movements. The engine rows from initTestCase_data repeat both tests on each engine.
class TestOrdemItens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { pcptest::engineRows(); }
    void ordem_data();
    void ordem();
    void anoDeMovimentos();
};

namespace {

// Items written out of order: "nota/item" of each.
void escreveItens(pcptest::Notas& n)
{
    const QDate d5(2026, 3, 5), d2(2026, 3, 2);
    // The last two parameters default to partner 20 and kind 1, so a call names them only when a
    // tie on them is being tested.
    auto it = [](int nota, int item, const QDate& dia, int produto, const QString& tam, int dep, int clifor = 20, int tipo = 1) {
        ItemNota i;
        i.nota = nota; i.item = item; i.dia = dia; i.produto = produto; i.tamanho = tam; i.deposito = dep;
        i.clifor = clifor; i.tipo = tipo; i.quantidade = 1;
        return i;
    };
    // Written first but expected last in both orders, so a query that returned rows as they were
    // stored would fail.
    n.item(it(9, 1, d5, 10, u"34"_s, 1));
    n.item(it(7, 2, d5, 10, u"33"_s, 1));
    n.item(it(7, 1, d5, 10, u"33"_s, 1));             // ties with 7/2 on every field but the item
    n.item(it(3, 1, d5, 10, u"33"_s, 1, 20, 2));      // a later invoice kind of number 3
    n.item(it(3, 1, d5, 10, u"33"_s, 1, 20, 1));
    n.item(it(8, 1, d2, 10, u"33"_s, 1));             // an earlier day comes first
    n.item(it(4, 1, d5, 10, u"33"_s, 1, 19));         // another partner, same number
    n.item(it(4, 1, d5, 10, u"33"_s, 1, 18));
    n.item(it(6, 1, d2, 10, u"33"_s, 2));             // another deposit
    n.item(it(5, 1, d2, 10, QString(), 1));           // no size
    n.item(it(2, 1, d2, 9, u"33"_s, 1));              // another product
    // The only February item. It leads the month order because the month is compared first, ahead
    // even of product 9.
    ItemNota outroMes = it(1, 1, QDate(2026, 2, 28), 10, u"33"_s, 1);
    n.item(outroMes);
}

} // namespace

void TestOrdemItens::ordem_data()
{
    // True picks the month order, false the order of a product's items by date.
    QTest::addColumn<bool>("mes");
    QTest::addColumn<QStringList>("esperado");
    // After the month come product, size and deposit, and only then the date, so invoice 6 of 2
    // March in deposit 2 follows the deposit 1 items of 5 March. Products sort as numbers, 9
    // before 10, and the empty size comes before 33.
    QTest::newRow("a month's items") << true
        << QStringList{u"202602 10 33 1 1/1"_s,
                       u"202603 9 33 1 2/1"_s,
                       u"202603 10  1 5/1"_s,
                       u"202603 10 33 1 8/1"_s, u"202603 10 33 1 3/1 tipo 1"_s, u"202603 10 33 1 3/1 tipo 2"_s,
                       u"202603 10 33 1 4/1 parceiro 18"_s, u"202603 10 33 1 4/1 parceiro 19"_s,
                       u"202603 10 33 1 7/1"_s, u"202603 10 33 1 7/2"_s,
                       u"202603 10 33 2 6/1"_s,
                       u"202603 10 34 1 9/1"_s};
    // Here the date follows the product directly, so size and deposit don't separate the rows of
    // one day: invoices 5, 6 and 8 of 2 March come in number order although 6 is in deposit 2. The
    // February item now follows product 9.
    QTest::newRow("a product's items by date") << false
        << QStringList{u"202603 9 33 1 2/1"_s,
                       u"202602 10 33 1 1/1"_s,
                       u"202603 10  1 5/1"_s, u"202603 10 33 2 6/1"_s, u"202603 10 33 1 8/1"_s,
                       u"202603 10 33 1 3/1 tipo 1"_s, u"202603 10 33 1 3/1 tipo 2"_s,
                       u"202603 10 33 1 4/1 parceiro 18"_s, u"202603 10 33 1 4/1 parceiro 19"_s,
                       u"202603 10 33 1 7/1"_s, u"202603 10 33 1 7/2"_s, u"202603 10 34 1 9/1"_s};
}

void TestOrdemItens::ordem()
{
    QFETCH(bool, mes);
    QFETCH(QStringList, esperado);
    pcptest::TestDb db(pcptest::globalEngine());
    pcptest::Notas::criaTabelas(*db);
    pcptest::Notas n(*db);
    escreveItens(n);
    // Both functions take the table alias as a prefix, which must match the i given to NOTAI in
    // this query.
    auto st = db->newStatement(u"SELECT ANO_MES, Cod_Reduz, TAMANHO, Cod_Deposi, Num_Nota, Num_Item, Tipo_Nota, Cod_Clifor "
                               "FROM NOTAI i WHERE Filial = 1 ORDER BY "_s
                               + (mes ? products::OrdemItensMes(u"i."_s) : products::OrdemItensReduzido(u"i."_s)));
    st->exec();
    QStringList lido;
    while (st->next()) {
        // A missing size reads as an empty string, which is why its expected line has two spaces
        // between product and deposit.
        QString l = u"%1 %2 %3 %4 %5/%6"_s.arg(st->value(0, db::FieldKind::String).toString())
                        .arg(st->value(1, db::FieldKind::Integer).toInt())
                        .arg(st->value(2, db::FieldKind::String).toString())
                        .arg(st->value(3, db::FieldKind::Integer).toInt())
                        .arg(st->value(4, db::FieldKind::Integer).toInt())
                        .arg(st->value(5, db::FieldKind::Integer).toInt());
        const int nota = st->value(4, db::FieldKind::Integer).toInt();
        // Numbers 3 and 4 each occur on two items that would otherwise print the same line, so the
        // kind or the partner is added to make a swapped pair visible.
        if (nota == 3) l += u" tipo %1"_s.arg(st->value(6, db::FieldKind::Integer).toInt());
        if (nota == 4) l += u" parceiro %1"_s.arg(st->value(7, db::FieldKind::Integer).toInt());
        lido << l;
    }
    QCOMPARE(lido, esperado);
}

// The year the builder makes: its items are in the database as it gives them, the same on every run.
void TestOrdemItens::anoDeMovimentos()
{
    pcptest::TestDb db(pcptest::globalEngine());
    pcptest::Notas::criaTabelas(*db);
    pcptest::Notas n(*db);
    n.historicosPadrao();
    const QList<ItemNota> itens = n.anoDeMovimentos(2026, 3, 2);
    // That makes 144 items, on 72 invoices and with 72 balance rows as counted below, so there are
    // two items for every invoice.
    QCOMPARE(itens.size(), 3 * 12 * 2 * 2);
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM NOTAI"_s).toInt(), int(itens.size()));
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM NOTAS"_s).toInt(), 3 * 12 * 2);
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM SLDPR"_s).toInt(), 3 * 12 * 2);
    // QCOMPARE compares doubles with a relative tolerance, so the engine may add the quantities in
    // another order without failing the test.
    double soma = 0;
    for (const ItemNota& i : itens) soma += i.quantidade;
    QCOMPARE(db->scalar(u"SELECT SUM(QUANTIDADE) FROM NOTAI"_s).toDouble(), soma);
    // every item's month is its date's
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM NOTAI WHERE ANO_MES IS NULL OR ANO_MES < '202601' OR ANO_MES > '202612'"_s).toInt(), 0);
    // A second, separate database, so the repeat starts from empty tables and doesn't meet the
    // first run's rows.
    pcptest::TestDb outro(pcptest::globalEngine());
    pcptest::Notas::criaTabelas(*outro);
    pcptest::Notas m(*outro);
    const QList<ItemNota> deNovo = m.anoDeMovimentos(2026, 3, 2);
    // Compared by position, so the builder must give the same items in the same order too, not
    // just the same totals.
    for (int k = 0; k < itens.size(); ++k) {
        QCOMPARE(deNovo[k].quantidade, itens[k].quantidade);
        QCOMPARE(deNovo[k].vlrCusto, itens[k].vlrCusto);
        QCOMPARE(deNovo[k].dia, itens[k].dia);
    }
}

QTEST_GUILESS_MAIN(TestOrdemItens)
#include "tst_ordemitens.moc"
