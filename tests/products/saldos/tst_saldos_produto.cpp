// Balances by product: the first ten sizes in byte order, a product without sizes, sizes not
// registered, deposits missing from the colour register, the store numbers of the installations,
// the quantities out on approval, and the other stores read from their own company databases.
#include "core/Instalacoes.h"
#include "data/Tabelas.h"
#include "products/SaldosPorProduto.h"
#include "support/Empresas.h"
#include "support/Notas.h"
#include "support/TestDb.h"

using namespace pcp;
using namespace pcp::products;
using namespace Qt::StringLiterals;
using pcptest::ItemNota;

namespace {

const QString kMes = u"202603"_s;
constexpr int kProduto = 10;

// Every row goes into branch 1, the same branch that criterio() asks for. The sizes are inserted
// in the order of the list, so a test can pass them unsorted and leave the ordering to the
// reading.
void tamanhos(db::Database& db, const QStringList& ts)
{
    for (const QString& t : ts) db.exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO) VALUES (1, ?, ?)"_s, {kProduto, t});
}

// todasLojas and empresas keep their defaults here; outrasLojas fills them in afterwards. Store 0
// is enough for the tests that don't pass their own store number.
CriterioSaldos criterio(int instalacao = 1, int loja = 0)
{
    CriterioSaldos c;
    c.filial = 1;
    c.produto = kProduto;
    c.anoMes = kMes;
    c.instalacao = instalacao;
    c.loja = loja;
    return c;
}

// An item under an approval history (54 or 55) whose sale mark is `venda` (null: none).
void aprovacao(pcptest::Notas& n, int nota, int hist, const QString& tam, double quant, int deposito,
                 const QVariant& venda, db::Database& db)
{
    // The item is dated four months before kMes. The quantities expected in condicionais therefore
    // hold only if approvals are counted whatever their month, unlike balances, which are read for
    // one month.
    ItemNota i;
    i.nota = nota;
    i.dia = QDate(2025, 11, 3);   // of any month
    i.produto = kProduto;
    i.tamanho = tam;
    i.quantidade = quant;
    i.deposito = deposito;
    n.notaComItem(hist, i);
    // The mark is written after the note exists and is matched by note number alone, so each call
    // on a database needs a number of its own; a repeated one would also change the earlier note's
    // mark.
    db.exec(u"UPDATE NOTAI SET COD_VENDA = ? WHERE Num_Nota = ?"_s, {venda, nota});
}

// The pointer leads into s.linhas, so it is good only while that result lives unchanged. A null
// return means no line for that deposit and store; condicionais relies on this to check that a
// line is absent.
const LinhaSaldoLoja* linha(const SaldosProduto& s, int deposito, int loja)
{
    for (const LinhaSaldoLoja& l : s.linhas)
        if (l.deposito == deposito && l.loja == loja) return &l;
    return nullptr;
}

} // namespace

class TestSaldosProduto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ofereceTodasLojas_data();
    void ofereceTodasLojas();

    // These are global rows, so Qt Test repeats each test function once per engine, and combines
    // them with the function's own data rows where it has any.
    void initTestCase_data() { pcptest::engineRows(); }
    void dozeTamanhos();
    void semTamanhos();
    void tamanhoNaoCadastrado();
    void depositosSemCor();
    void lojaPropria_data();
    void lojaPropria();
    void condicionais_data();
    void condicionais();
    void outrasLojas();
};

// The rows separate three conditions. Installation 207 offers the choice to a plain user, but once
// lancador is true the permission decides. In 51 the level decides: USU is refused even with
// permission. In 8 neither SUP nor the permission helps.
void TestSaldosProduto::ofereceTodasLojas_data()
{
    QTest::addColumn<int>("instalacao");
    QTest::addColumn<QString>("nivel");
    QTest::addColumn<bool>("lancador");
    QTest::addColumn<bool>("permissao");
    QTest::addColumn<bool>("oferece");
    QTest::newRow("207") << 207 << u"USU"_s << false << false << true;
    QTest::newRow("329") << 329 << QString() << false << false << true;
    QTest::newRow("51 ADM") << 51 << u"ADM"_s << false << false << true;
    QTest::newRow("51 SUP") << 51 << u"SUP"_s << false << false << true;
    QTest::newRow("51 USU") << 51 << u"USU"_s << false << true << false;
    QTest::newRow("8") << 8 << u"SUP"_s << false << true << false;
    QTest::newRow("207 usuario sem permissao") << 207 << u"USU"_s << true << false << false;
    QTest::newRow("207 usuario com permissao") << 207 << u"USU"_s << true << true << true;
}

void TestSaldosProduto::ofereceTodasLojas()
{
    QFETCH(int, instalacao);
    QFETCH(QString, nivel);
    QFETCH(bool, lancador);
    QFETCH(bool, permissao);
    QFETCH(bool, oferece);
    QCOMPARE(OfereceTodasLojas(instalacao, nivel, lancador, permissao), oferece);
}

void TestSaldosProduto::dozeTamanhos()
{
    pcptest::TestDb t(pcptest::globalEngine());
    t->ensureTables(data::sharedTables());
    pcptest::Notas n(*t);
    // twelve sizes written out of order; "10" and "9" sort by their bytes
    const QStringList ts{u"9"_s, u"44"_s, u"33"_s, u"10"_s, u"34"_s, u"35"_s, u"36"_s, u"37"_s, u"38"_s, u"39"_s, u"40"_s, u"335"_s};
    tamanhos(*t, ts);
    // Each size gets its position plus one as balance, so the quantity tells which size landed in
    // a column: "10" stands at index 3 and must show 4, "335" at index 11 must show 12.
    for (int k = 0; k < ts.size(); ++k) n.saldo(kMes, kProduto, k + 1, 0, 0, ts[k], 1);
    // A balance of the month before, for a size that has a column. If the month were not filtered,
    // "33" would show 102 instead of 3.
    n.saldo(u"202602"_s, kProduto, 99, 0, 0, u"33"_s, 1);
    const SaldosProduto s = LeSaldosPorProduto(*t, criterio());
    // Byte order puts "335" between "33" and "34", since a text sorts before any longer one that
    // begins with it. "44" and "9" come eleventh and twelfth, past the ten columns.
    QCOMPARE(s.tamanhos, (QStringList{u"10"_s, u"33"_s, u"335"_s, u"34"_s, u"35"_s, u"36"_s, u"37"_s, u"38"_s, u"39"_s, u"40"_s}));
    QCOMPARE(s.linhas.size(), 1);
    const LinhaSaldoLoja& l = s.linhas.first();
    QCOMPARE(l.loja, 1);
    QCOMPARE(l.saldo[0], 4.0);   // "10"
    QCOMPARE(l.saldo[1], 3.0);   // "33"
    QCOMPARE(l.saldo[2], 12.0);  // "335"
    QCOMPARE(l.saldo[9], 11.0);  // "40"
    // "44" and "9" have no column, and say nothing
    QVERIFY(s.avisos.isEmpty());
}

void TestSaldosProduto::semTamanhos()
{
    pcptest::TestDb t(pcptest::globalEngine());
    t->ensureTables(data::sharedTables());
    pcptest::Notas n(*t);
    // The product has no TAMANHO row and its balance carries an empty size. The result must still
    // offer one column, titled "Qtd", and put the quantity there.
    n.saldo(kMes, kProduto, 7.5, 0, 0, QString(), 1);
    const SaldosProduto s = LeSaldosPorProduto(*t, criterio());
    QCOMPARE(s.tamanhos, QStringList{u"Qtd"_s});
    QCOMPARE(s.linhas.size(), 1);
    QCOMPARE(s.linhas.first().saldo[0], 7.5);
}

void TestSaldosProduto::tamanhoNaoCadastrado()
{
    pcptest::TestDb t(pcptest::globalEngine());
    t->ensureTables(data::sharedTables());
    pcptest::Notas n(*t);
    tamanhos(*t, {u"33"_s});
    // One balance for each case: a registered size, an unregistered one above zero, an
    // unregistered one below zero and an empty size. Only the second earns a warning, and only the
    // first reaches a column.
    n.saldo(kMes, kProduto, 5, 0, 0, u"33"_s, 1)
        .saldo(kMes, kProduto, 1234.5, 0, 0, u"50"_s, 1)
        .saldo(kMes, kProduto, -2, 0, 0, u"51"_s, 1)
        .saldo(kMes, kProduto, 3, 0, 0, QString(), 1);
    const SaldosProduto s = LeSaldosPorProduto(*t, criterio());
    // The whole text is compared, including the spaces before the number, the point for thousands
    // and the comma for decimals.
    QCOMPARE(s.avisos, QStringList{u"Tamanho: 50 está com saldo de:   1.234,50 mas não está cadastrado."_s});
    QCOMPARE(s.linhas.size(), 1);
    QCOMPARE(s.linhas.first().saldo[0], 5.0);
    // The other columns must stay at zero, which shows that the 1234.5 of size "50" was not moved
    // into a free column.
    for (int k = 1; k < kColunasTamanho; ++k) QCOMPARE(s.linhas.first().saldo[size_t(k)], 0.0);
}

void TestSaldosProduto::depositosSemCor()
{
    pcptest::TestDb t(pcptest::globalEngine());
    t->ensureTables(data::sharedTables());
    pcptest::Notas n(*t);
    tamanhos(*t, {u"33"_s});
    t->exec(u"INSERT INTO CORES (Codigo, Descricao) VALUES (5, 'AZUL MARINHO ESCURO BRILHANTE')"_s);
    // The last argument is the deposit, matched with CORES.Codigo. Deposits 8 and 9 both lack a
    // name, so grouping by name would merge them into one line of 5.
    n.saldo(kMes, kProduto, 1, 0, 0, u"33"_s, 5).saldo(kMes, kProduto, 2, 0, 0, u"33"_s, 8).saldo(kMes, kProduto, 3, 0, 0, u"33"_s, 9);
    const SaldosProduto s = LeSaldosPorProduto(*t, criterio());
    QCOMPARE(s.linhas.size(), 3);
    // two deposits missing from the register keep their own lines
    QCOMPARE(linha(s, 8, 1)->cor, QString());
    QCOMPARE(linha(s, 8, 1)->saldo[0], 2.0);
    QCOMPARE(linha(s, 9, 1)->saldo[0], 3.0);
    // The register's name is cut to 20 characters, which here keeps the space after "ESCURO".
    QCOMPARE(linha(s, 5, 1)->cor, u"AZUL MARINHO ESCURO "_s);
    QCOMPARE(TextoCor(5, u"AZUL"_s), u"AZUL (5)"_s);
}

void TestSaldosProduto::lojaPropria_data()
{
    QTest::addColumn<int>("instalacao");
    QTest::addColumn<int>("loja");
    QTest::newRow("8: loja 1") << 8 << 1;
    QTest::newRow("1: loja 1") << 1 << 1;
    QTest::newRow("207: a da empresa") << 207 << 4;
    QTest::newRow("51: a da empresa") << 51 << 4;
    QTest::newRow("329: a da empresa") << 329 << 4;
}

void TestSaldosProduto::lojaPropria()
{
    QFETCH(int, instalacao);
    QFETCH(int, loja);
    pcptest::TestDb t(pcptest::globalEngine());
    t->ensureTables(data::sharedTables());
    pcptest::Notas(*t).saldo(kMes, kProduto, 1, 0, 0, QString(), 1);
    // Store 4 is asked for in every row. Installations 8 and 1 must answer 1 all the same, while
    // 207, 51 and 329 keep the 4.
    const SaldosProduto s = LeSaldosPorProduto(*t, criterio(instalacao, 4));
    QCOMPARE(s.linhas.size(), 1);
    QCOMPARE(s.linhas.first().loja, loja);
}

void TestSaldosProduto::condicionais_data()
{
    QTest::addColumn<int>("instalacao");
    QTest::addColumn<double>("condicional");
    QTest::newRow("51") << 51 << 5.0;
    QTest::newRow("329") << 329 << 5.0;
    QTest::newRow("207 sem condicionais proprios") << 207 << 0.0;
}

void TestSaldosProduto::condicionais()
{
    QFETCH(int, instalacao);
    QFETCH(double, condicional);
    pcptest::TestDb t(pcptest::globalEngine());
    t->ensureTables(data::sharedTables());
    pcptest::Notas n(*t);
    n.historicosPadrao().historico(54, 50).historico(55, 50);
    tamanhos(*t, {u"33"_s, u"34"_s});
    n.saldo(kMes, kProduto, 8, 0, 0, u"33"_s, 1);
    // Notes 1 and 2 make the expected 2 + 3 = 5: both approval histories count, and a null mark
    // and an empty one both mean not yet sold. Counting note 3 would give 45, and note 4 would add
    // 70.
    aprovacao(n, 1, 54, u"33"_s, 2, 1, QVariant(), *t);
    aprovacao(n, 2, 55, u"33"_s, 3, 1, u""_s, *t);
    aprovacao(n, 3, 54, u"33"_s, 40, 1, u"X"_s, *t);     // turned into a sale
    aprovacao(n, 4, 1, u"33"_s, 70, 1, QVariant(), *t);   // not an approval
    aprovacao(n, 5, 54, u"34"_s, 6, 2, QVariant(), *t);   // a deposit without balance
    const SaldosProduto s = LeSaldosPorProduto(*t, criterio(instalacao, 3));
    const LinhaSaldoLoja* l = linha(s, 1, 3);
    QVERIFY(l);
    // The balance stays at 8: quantities out on approval are shown beside it and not taken from
    // it.
    QCOMPARE(l->saldo[0], 8.0);
    QCOMPARE(l->condicional[0], condicional);
    QCOMPARE(l->condicional[1], 0.0);
    const LinhaSaldoLoja* d2 = linha(s, 2, 3);
    // Deposit 2 has only an approval, so its line exists only where approvals are read. For 207
    // the expected quantity is 0 and the line must be absent.
    QCOMPARE(d2 != nullptr, condicional > 0);
    if (d2) QCOMPARE(d2->condicional[1], 6.0);
}

void TestSaldosProduto::outrasLojas()
{
    pcptest::Instalacao inst(pcptest::globalEngine());
    db::Database& matriz = inst.cria(u"matriz"_s);
    db::Database& filial = inst.cria(u"loja02"_s);
    for (db::Database* d : {&matriz, &filial}) {
        pcptest::Notas n(*d);
        n.historicosPadrao().historico(54, 50);
        // The two stores hold different balances, 10 and 20, so a database read twice or under the
        // wrong store number would show.
        n.saldo(kMes, kProduto, d == &matriz ? 10 : 20, 0, 0, u"33"_s, 1);
        n.saldo(kMes, kProduto, 99, 0, 0, u"50"_s, 1);   // not a size of the product: skipped, said only at home
    }
    // Only the home database registers size "33". The other store's 20 still has to appear in that
    // column, so the columns come from the home product.
    tamanhos(matriz, {u"33"_s});
    pcptest::Notas outra(filial);
    // History 54 was already registered in this database by the loop. Installation 207 shows no
    // approvals of its own store, yet the 4 of the other store must appear.
    aprovacao(outra, 7, 54, u"33"_s, 4, 1, QVariant(), filial);
    CriterioSaldos c = criterio(207, 1);
    c.todasLojas = true;
    // The expected store numbers 1 and 2 correspond to the codes "01" and "02", and the names on
    // the lines are the third value of each entry.
    c.empresas = {{u"01"_s, inst.pasta(u"matriz"_s), u"MATRIZ"_s}, {u"02"_s, inst.pasta(u"loja02"_s), u"LOJA DOIS"_s}};
    QList<std::pair<int, int>> progresso;
    const SaldosProduto s = LeSaldosPorProduto(matriz, c, [&](int f, int t) { progresso.append({f, t}); });
    // One report for each store, ending with two done out of two.
    QCOMPARE(progresso.size(), 2);
    QCOMPARE(progresso.last().first, 2);
    QCOMPARE(progresso.last().second, 2);
    QVERIFY(s.comNomesLojas);
    QCOMPARE(s.linhas.size(), 2);
    QCOMPARE(linha(s, 1, 1)->saldo[0], 10.0);
    QCOMPARE(linha(s, 1, 1)->nomeLoja, u"MATRIZ"_s);
    QCOMPARE(linha(s, 1, 2)->saldo[0], 20.0);
    QCOMPARE(linha(s, 1, 2)->condicional[0], 4.0);
    QCOMPARE(linha(s, 1, 2)->nomeLoja, u"LOJA DOIS"_s);
    QCOMPARE(s.avisos.size(), 1);
    // without "Todas as Lojas" the other store is not read
    c.todasLojas = false;
    const SaldosProduto so = LeSaldosPorProduto(matriz, c);
    QCOMPARE(so.linhas.size(), 1);
    QVERIFY(!so.comNomesLojas);
}

QTEST_GUILESS_MAIN(TestSaldosProduto)
#include "tst_saldos_produto.moc"
