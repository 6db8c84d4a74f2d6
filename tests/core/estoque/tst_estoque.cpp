// The posting date against the processing dates, and the open order quantity of a product, on
// both engines.
#include "core/DataProcessamento.h"
#include "core/SaldoPedidos.h"
#include "data/Tabelas.h"
#include "support/TestDb.h"
#include <QtTest>

using namespace pcp;
using namespace Qt::StringLiterals;

// Each test fills a new TestDb by hand, calls one function of the core and compares its answer
// with the row's expectation. The tables hold more than the row asks for, such as another branch's
// data, so that a lost filter changes the result.
class TestEstoque : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows added in initTestCase_data are global to Qt Test: every test function here runs once
    // per engine for each of its own rows, and reads the engine through globalEngine() instead of
    // QFETCH.
    void initTestCase_data() { pcptest::engineRows(); }
    void dataProcessamento_data();
    void dataProcessamento();
    void saldoPedidos_data();
    void saldoPedidos();
};

void TestEstoque::dataProcessamento_data()
{
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<QDate>("global");      // FILIAL.DATAPROCES of branch 1 (invalid: empty)
    QTest::addColumn<QDate>("doModulo");    // the module's settings date of branch 1
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QStringList>("mensagens");
    // nada stays a default-constructed, invalid QDate. It stands for an empty date column, which
    // refuses nothing.
    const QDate d10(2026, 12, 10), d15(2026, 12, 15), d9(2026, 12, 9), d14(2026, 12, 14), nada;
    const QString geral = u"Lancamento menor que a data de processamento"_s;
    const QString estoque = u"Lançamento no estoque menor que a data de processamento"_s;
    QTest::newRow("after both") << u"ESTOQUE"_s << d10 << d15 << d15 << QStringList{};
    QTest::newRow("before the branch's date") << u"ESTOQUE"_s << d10 << nada << d9 << QStringList{geral};
    // The comparison is strict: a posting on the 10th passes against a processing date of the
    // 10th, while the 9th in the row above is refused.
    QTest::newRow("on the branch's date") << u"ESTOQUE"_s << d10 << nada << d10 << QStringList{};
    QTest::newRow("before the stock's date") << u"ESTOQUE"_s << nada << d15 << d14 << QStringList{estoque};
    QTest::newRow("on the stock's date") << u"ESTOQUE"_s << nada << d15 << d15 << QStringList{};
    // The order of the messages is part of the expectation: the branch's general message comes
    // first, then the module's own.
    QTest::newRow("before both, two messages") << u"ESTOQUE"_s << d10 << d15 << d9 << QStringList{geral, estoque};
    QTest::newRow("no dates") << u"ESTOQUE"_s << nada << nada << d9 << QStringList{};
    QTest::newRow("invoicing") << u"FATURAMENTO"_s << nada << d15 << d14
                               << QStringList{u"Lançamento no faturamento menor que a data de processamento"_s};
    QTest::newRow("finance") << u"FINANCEIRO"_s << d10 << d15 << d9
                             << QStringList{geral, u"Lançamento no financeiro menor que a data de processamento"_s};
    QTest::newRow("fiscal books") << u"ESCRITA"_s << nada << d15 << d14
                                  << QStringList{u"Lançamento na escrita fiscal menor que a data de processamento"_s};
    // The 14th lies before the branch's 15th and would be refused for another module. Accounting
    // looks only at its own date, the 10th, so no message is expected.
    QTest::newRow("accounting ignores the branch's date") << u"CONTABILIDADE"_s << d15 << d10 << d14 << QStringList{};
    QTest::newRow("accounting's own date") << u"CONTABILIDADE"_s << d10 << d15 << d14
                                           << QStringList{u"Lançamento na contabilidade menor que a data de processamento"_s};
    // The 9th is before both dates, yet only the branch's message is expected, because the 15th
    // has no settings table to be stored in for this module.
    QTest::newRow("a module without settings") << u"PCP"_s << d10 << d15 << d9 << QStringList{geral};
}

void TestEstoque::dataProcessamento()
{
    QFETCH(QString, modulo);
    QFETCH(QDate, global);
    QFETCH(QDate, doModulo);
    QFETCH(QDate, data);
    QFETCH(QStringList, mensagens);
    pcptest::TestDb db(pcptest::globalEngine());
    using namespace pcp::data;
    db->ensureTables({FILIAL(), ESTOQCFG(), FATURCFG(), CRECFG(), ESCRICFG(), CONTCFG()});
    // An invalid date becomes a null QVariant, so the column is left NULL. A valid one goes
    // through toStorage, which gives the form the engine stores dates in.
    auto dia = [&](const QDate& d) { return d.isValid() ? db->toStorage(db::FieldKind::Date, d) : QVariant(); };
    db->exec(u"INSERT INTO FILIAL (Filial, NOME, DATAPROCES) VALUES (1, 'MATRIZ', ?)"_s, {dia(global)});
    // another branch's dates, later than every date of the cases, count for nothing here
    db->exec(u"INSERT INTO FILIAL (Filial, NOME, DATAPROCES) VALUES (2, 'LOJA', ?)"_s, {dia(QDate(2027, 1, 1))});
    // All five settings tables get a row for branch 1, but only the table of the module under test
    // carries the date. A check that read the wrong module's table would find NULL and miss the
    // refusal.
    for (const QString& t : {u"ESTOQCFG"_s, u"FATURCFG"_s, u"CRECFG"_s, u"ESCRICFG"_s, u"CONTCFG"_s}) {
        db->exec(u"INSERT INTO %1 (Filial, Data) VALUES (1, ?)"_s.arg(t),
                 {t == TabelaConfiguracaoModulo(modulo) ? dia(doModulo) : QVariant()});
        db->exec(u"INSERT INTO %1 (Filial, Data) VALUES (2, ?)"_s.arg(t), {dia(QDate(2027, 1, 1))});
    }
    QStringList ditas;
    // The return value and the list must agree: true exactly when no message is expected. The list
    // is compared separately for wording and order.
    QCOMPARE(VerificaDataProcessamento(*db, 1, modulo, data, &ditas), mensagens.isEmpty());
    QCOMPARE(ditas, mensagens);
    // a branch without any row refuses nothing
    QVERIFY(VerificaDataProcessamento(*db, 3, modulo, data));
}

void TestEstoque::saldoPedidos_data()
{
    QTest::addColumn<QString>("sistema");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("produto");
    QTest::addColumn<int>("instalacao");
    QTest::addColumn<double>("saldo");
    // product 10 in system "0": order 1 (REP) 5 + 2 open, order 2 (ORC) 4, order 3 (AMO) over-delivered
    // (0, never negative), order 4 without header 1.5
    QTest::newRow("every order") << u"0"_s << QString() << 10 << 0 << 12.5;
    // The quote, order 2 with 4 open, drops out of the total: 12.5 - 4 = 8.5.
    QTest::newRow("installation 8 leaves quotes out") << u"0"_s << QString() << 10 << 8 << 8.5;
    // Only order 1 is of this kind: 5 + 2 = 7. Order 4 has no header and therefore no kind, so its
    // 1.5 counts only when no kind is asked for.
    QTest::newRow("one kind") << u"0"_s << u"REP"_s << 10 << 0 << 7.0;
    // Installation 8 drops quotes only from the unfiltered total; naming the kind brings back the
    // 4 of order 2.
    QTest::newRow("quotes asked for, installation 8") << u"0"_s << u"ORC"_s << 10 << 8 << 4.0;
    QTest::newRow("a kind no order has") << u"0"_s << u"VAL"_s << 10 << 0 << 0.0;
    QTest::newRow("another system: kinds do not apply") << u"1"_s << u"REP"_s << 10 << 0 << 100.0;
    QTest::newRow("another product") << u"0"_s << QString() << 11 << 0 << 50.0;
    QTest::newRow("a product without orders") << u"0"_s << QString() << 12 << 0 << 0.0;
}

void TestEstoque::saldoPedidos()
{
    QFETCH(QString, sistema);
    QFETCH(QString, tipo);
    QFETCH(int, produto);
    QFETCH(int, instalacao);
    QFETCH(double, saldo);
    pcptest::TestDb db(pcptest::globalEngine());
    db->ensureTables({pcp::data::PDCPS(), pcp::data::PDCPI()});
    auto cabecalho = [&](int filial, const char* sis, int pedido, const char* t) {
        db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Tipo) VALUES (?, ?, ?, 20, ?)"_s,
                 {filial, QString::fromLatin1(sis), pedido, QString::fromLatin1(t)});
    };
    // The counter runs on across orders, so the two lines of order 1 for product 10 get item
    // numbers 1 and 2 and stay distinct rows.
    int item = 0;
    auto linha = [&](int filial, const char* sis, int pedido, int prod, QVariant qtd, QVariant entregue, QVariant cancelado) {
        db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, QUANTIDADE, QT_ENTREGE, QT_CANCELA) "
                 "VALUES (?, ?, ?, 20, ?, ?, ?, ?, ?)"_s,
                 {filial, QString::fromLatin1(sis), pedido, ++item, prod, qtd, entregue, cancelado});
    };
    cabecalho(1, "0", 1, "REP");
    cabecalho(1, "0", 2, "ORC");
    cabecalho(1, "0", 3, "AMO");
    cabecalho(1, "1", 5, "REP");
    cabecalho(2, "0", 1, "REP");
    // Open quantity is ordered less delivered less cancelled: 10 - 3 - 2 = 5.
    linha(1, "0", 1, 10, 10.0, 3.0, 2.0);
    linha(1, "0", 1, 10, 2.0, QVariant(), QVariant());   // empty figures count as 0
    linha(1, "0", 2, 10, 4.0, 0.0, 0.0);
    // 5 - 7 gives -2, which has to count as 0 for this line. Added as it is, it would pull the
    // total for product 10 from 12.5 down to 10.5.
    linha(1, "0", 3, 10, 5.0, 7.0, 0.0);
    // No cabecalho call exists for order 4. The line must still be counted in the unfiltered
    // total, so the header cannot be a condition for reading it.
    linha(1, "0", 4, 10, 1.5, 0.0, 0.0);
    linha(1, "1", 5, 10, 100.0, 0.0, 0.0);
    linha(1, "0", 1, 11, 50.0, 0.0, 0.0);
    linha(2, "0", 1, 10, 70.0, 0.0, 0.0);                // another branch
    QCOMPARE(SaldoPedidosProduto(*db, 1, sistema, tipo, produto, instalacao), saldo);
}

QTEST_GUILESS_MAIN(TestEstoque)
#include "tst_estoque.moc"
