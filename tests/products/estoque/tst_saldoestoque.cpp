// The balance and average-cost routines through their storage step, on both engines: the same
// cases and figures as on rows in memory, with items of other sizes, deposits, months and branches
// beside them that must not count, written out of order.
#include "CasosEstoque.h"
#include "platform/db/Errors.h"
#include "products/SaldoEstoque.h"
#include "support/Notas.h"
#include "support/OutroProcesso.h"
#include "support/TestDb.h"
#include "platform/text/Rounding.h"
#include <algorithm>
#include <tuple>

using namespace pcp;
using namespace pcp::products;
using namespace Qt::StringLiterals;
using namespace estoquetest;
using pcptest::ItemNota;

class TestSaldoEstoque : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { pcptest::engineRows(); }
    void custo_data() { casosCusto(); }
    void custo();
    void saldo_data() { casosSaldo(); }
    void saldo();
    void saldoDoCadastro();
    void umaFaixaDeProdutos();
    void outroUsuarioSegura();
    void outroProgramaLanca();
    void planoDoChamador_data();
    void planoDoChamador();
};

namespace {

// The history code of a parameter: the parameter itself, 0 a code HISTEST lacks.
int codigoDe(int param) { return param == 0 ? 77 : param; }

// Product 10 with one entry in March 2026: 5 pairs of size 37 at 20, and its empty balance row.
void umaEntradaEmMarco(pcp::db::Database& db)
{
    pcptest::Notas::criaTabelas(db);
    pcptest::Notas n(db);
    n.historicosPadrao().produto(10, 2, 0);
    ItemNota e;
    e.nota = 1; e.dia = QDate(2026, 3, 4); e.quantidade = 5; e.tamanho = u"37"_s; e.custoInf = 20;
    n.notaComItem(1, e);
    n.saldo(u"202603"_s, 10, 0, 0, 0, u"37"_s);
}

// Writes the items of a case (in reverse, so the order comes from the reading), each with its header
// unless it has none, and items that must not count: another size, another deposit, another month,
// another branch, all entries that would change every figure.
void escreve(pcp::db::Database& db, const QList<ItemMes>& itens, const QString& anoMes)
{
    pcptest::Notas n(db);
    pcptest::Notas outra(db, 2);
    for (int p : {1, 2, 49, 50, 51, 99}) n.historico(p, p);
    for (int k = int(itens.size()) - 1; k >= 0; --k) {
        const ItemMes& i = itens[k];
        ItemNota it;
        it.nota = i.chave.numNota; it.tipo = i.chave.tipoNota; it.clifor = i.chave.codClifor; it.dia = i.chave.dtEntrada;
        it.item = i.chave.numItem; it.produto = i.codReduz; it.tamanho = i.tamanho; it.deposito = i.codDeposi;
        it.quantidade = i.quantidade; it.quantidade2 = i.quantidade2; it.custoInf = i.custoInf; it.vlrCusto = i.vlrCusto;
        it.vlrMedio = i.vlrMedio; it.anoMes = anoMes; it.naoAtualizaSaldos = i.naoAtualizaSaldos;
        if (i.temCabecalho) n.nota(it.nota, it.dia, codigoDe(i.paramHist), it.clifor, it.tipo);
        n.item(it);
    }
    int nota = 900;
    auto ruido = [&](pcptest::Notas& onde, const QString& tam, int dep, const QString& mes) {
        ItemNota it;
        it.nota = ++nota; it.dia = QDate(2026, 3, 2); it.produto = 10; it.tamanho = tam; it.deposito = dep; it.anoMes = mes;
        it.quantidade = 1000; it.custoInf = 999;
        onde.notaComItem(1, it);
    };
    ruido(n, u"38"_s, 1, anoMes);
    ruido(n, u"37"_s, 3, anoMes);
    ruido(n, u"37"_s, 1, MesAnterior(anoMes));
    ruido(outra, u"37"_s, 1, anoMes);
}

QString figuras(pcp::db::Database& db, const ItemMes& i)
{
    const QVariantList k{1, i.chave.numNota, i.chave.tipoNota, i.chave.codClifor, db.toStorage(pcp::db::FieldKind::Date, i.chave.dtEntrada),
                         i.chave.numItem};
    const QString onde = u" FROM NOTAI WHERE Filial = ? AND Num_Nota = ? AND Tipo_Nota = ? AND Cod_Clifor = ? AND DT_ENTRADA = ? AND Num_Item = ?"_s;
    return f4(db.scalar(u"SELECT VLR_CUSTO"_s + onde, k).toDouble()) + u"/"_s + f4(db.scalar(u"SELECT VLR_MEDIO"_s + onde, k).toDouble());
}

QString linhaSaldo(pcp::db::Database& db, const QString& anoMes, const QString& colunas, int filial = 1, const QString& tam = u"37"_s,
                   int dep = 1)
{
    auto st = db.newStatement(u"SELECT %1 FROM SLDPR WHERE Filial = ? AND Ano_Mes = ? AND Cod_Reduz = 10 AND Tamanho = ? AND Cod_Deposi = ?"_s
                                  .arg(colunas));
    st->bindAll({filial, anoMes, tam, dep});
    st->exec();
    if (!st->next()) return u"none"_s;
    QStringList out;
    for (int c = 0; c < st->columnCount(); ++c) {
        const QVariant v = st->value(c, pcp::db::FieldKind::Float);
        out << (v.isNull() ? u"null"_s : f4(v.toDouble()));
    }
    st->finish();
    return out.join(u' ');
}

} // namespace

void TestSaldoEstoque::custo()
{
    QFETCH(QString, anoMes);
    QFETCH(int, instalacao);
    QFETCH(int, deposito);
    QFETCH(QString, anterior);
    QFETCH(QString, produto);
    QFETCH(QStringList, itens);
    QFETCH(QStringList, figuras);
    QFETCH(QString, saldo);
    QFETCH(QString, custoMedio);
    QFETCH(QStringList, mensagens);
    pcptest::TestDb db(pcptest::globalEngine());
    pcptest::Notas::criaTabelas(*db);
    pcptest::Notas n(*db);
    const QList<ItemMes> lista = itensDe(itens, 10, u"37"_s, deposito);
    escreve(*db, lista, anoMes);
    if (!produto.isEmpty()) n.produto(10, produto.section(u' ', 0, 0).toDouble(), produto.section(u' ', 1, 1).toDouble());
    n.produto(11, 1, 1);   // another product of the branch keeps its cost
    const LinhaSaldo l = linhaDe(anterior);
    if (l.temAnterior) n.saldo(MesAnterior(anoMes), 10, l.anteriorFisico, l.anteriorMedio, l.anteriorFisico2, u"37"_s, deposito);
    n.saldo(anoMes, 10, 7, 7, 7, u"37"_s, deposito);
    n.saldo(anoMes, 10, 7, 7, 7, u"36"_s, 1);   // no items of its own: closes with the previous month's nothing
    const QString antes = linhaSaldo(*db, anoMes, u"Fisico, Fisico2, Medio"_s, 1, u"37"_s, deposito);

    const QString mesAno = anoMes.mid(4) + anoMes.left(4);
    const ResultadoCusto r = RecalculaCustoMedio(*db, 1, mesAno, 10, 10, instalacao);
    QCOMPARE(r.mensagens, mensagens);
    QStringList lidas;
    for (const ItemMes& i : lista) lidas << ::figuras(*db, i);
    QCOMPARE(lidas, figuras);
    const QString depois = linhaSaldo(*db, anoMes, u"Fisico, Fisico2, Medio"_s, 1, u"37"_s, deposito);
    QCOMPARE(depois, saldo.isEmpty() ? antes : saldo);
    if (!saldo.isEmpty()) QCOMPARE(f4(r.valor), saldo.section(u' ', 2));   // the last row of the range is size 37's
    const QVariant cm = db->scalar(u"SELECT CustoMedio FROM ESTPROMA WHERE Filial = 1 AND Cod_Reduz = 10"_s);
    QCOMPARE(cm.isValid() && !cm.isNull() ? f4(cm.toDouble()) : QString(), custoMedio);
    QCOMPARE(db->scalar(u"SELECT CustoMedio FROM ESTPROMA WHERE Filial = 1 AND Cod_Reduz = 11"_s).toDouble(), 1.0);
    // the items beside the row's are left as they were
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM NOTAI WHERE Num_Nota > 900 AND (VLR_CUSTO <> 0 OR VLR_MEDIO <> 0)"_s).toInt(), 0);
    if (!saldo.isEmpty()) QCOMPARE(linhaSaldo(*db, anoMes, u"Fisico, Fisico2, Medio"_s, 1, u"36"_s, 1), u"0.0000 0.0000 0.0000"_s);
    // a second run finds nothing more to write
    const ResultadoCusto again = RecalculaCustoMedio(*db, 1, mesAno, 10, 10, instalacao);
    QVERIFY(again.itens.isEmpty());
    QVERIFY(again.produtos.isEmpty());
}

void TestSaldoEstoque::saldo()
{
    QFETCH(int, instalacao);
    QFETCH(QString, anterior);
    QFETCH(QStringList, itens);
    QFETCH(QString, saldo);
    QFETCH(QStringList, mensagens);
    pcptest::TestDb db(pcptest::globalEngine());
    pcptest::Notas::criaTabelas(*db);
    pcptest::Notas n(*db);
    const QString anoMes = u"202603"_s;
    escreve(*db, itensDe(itens), anoMes);
    if (!anterior.isEmpty())
        n.saldo(MesAnterior(anoMes), 10, anterior.section(u' ', 0, 0).toDouble(), 55, anterior.section(u' ', 1, 1).toDouble(), u"37"_s);
    const ResultadoSaldo r = AtualizaSaldoProduto(*db, 1, anoMes, 10, u"37"_s, 1, false, instalacao);
    QCOMPARE(r.mensagens, mensagens);
    QCOMPARE(r.fisico.toString() + u" "_s + r.fisico2.toString(), saldo);
    // the month's row is made with its quantities, the value left empty, Financeiro and Dolar 0
    QCOMPARE(linhaSaldo(*db, anoMes, u"Fisico, Fisico2, Medio, Financeiro, Dolar"_s), saldo + u" null 0.0000 0.0000"_s);
    // the previous month's row is only read
    if (!anterior.isEmpty())
        QCOMPARE(linhaSaldo(*db, MesAnterior(anoMes), u"Fisico, Medio"_s), f4(anterior.section(u' ', 0, 0).toDouble()) + u" 55.0000"_s);
    // run again on the row it made: the same figures, and the row's value is kept
    db->exec(u"UPDATE SLDPR SET Medio = 12 WHERE Ano_Mes = ?"_s, {anoMes});
    const ResultadoSaldo again = AtualizaSaldoProduto(*db, 1, anoMes, 10, u"37"_s, 1, false, instalacao);
    QCOMPARE(again.fisico, r.fisico);
    QCOMPARE(linhaSaldo(*db, anoMes, u"Fisico, Fisico2, Medio"_s), saldo + u" 12.0000"_s);
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM SLDPR WHERE Ano_Mes = ?"_s, {anoMes}).toInt(), 1);
}

// As the product register calls it: today's month, no size, deposit 1, and the product's QTD_FIS.
void TestSaldoEstoque::saldoDoCadastro()
{
    pcptest::TestDb db(pcptest::globalEngine());
    pcptest::Notas::criaTabelas(*db);
    pcptest::Notas n(*db);
    n.historicosPadrao().produto(10);
    const QDate hoje = QDate::currentDate();
    const QString anoMes = hoje.toString(u"yyyyMM"_s);
    ItemNota e;
    e.nota = 1; e.dia = hoje; e.quantidade = 8;
    n.notaComItem(1, e);
    ItemNota s = e;
    s.nota = 2; s.quantidade = 3;
    n.notaComItem(51, s);
    n.saldo(MesAnterior(anoMes), 10, 4);
    const ResultadoSaldo r = AtualizaSaldoProduto(*db, 1, anoMes, 10, QString(), 1, true, 0);
    QCOMPARE(r.fisico.toString(), u"9.0000"_s);
    QCOMPARE(db->scalar(u"SELECT Fisico FROM SLDPR WHERE Ano_Mes = ? AND Tamanho = ''"_s, {anoMes}).toDouble(), 9.0);
    QCOMPARE(db->scalar(u"SELECT QTD_FIS FROM ESTPROMA WHERE Cod_Reduz = 10"_s).toDouble(), 9.0);
    // without the request the product is left alone
    db->exec(u"UPDATE ESTPROMA SET QTD_FIS = 1"_s);
    AtualizaSaldoProduto(*db, 1, anoMes, 10, QString(), 1, false, 0);
    QCOMPARE(db->scalar(u"SELECT QTD_FIS FROM ESTPROMA WHERE Cod_Reduz = 10"_s).toDouble(), 1.0);
}

// A range of products in one run: each takes its own figures; products outside the range and rows
// of another month are untouched.
void TestSaldoEstoque::umaFaixaDeProdutos()
{
    pcptest::TestDb db(pcptest::globalEngine());
    pcptest::Notas::criaTabelas(*db);
    pcptest::Notas n(*db);
    n.historicosPadrao();
    const QList<ItemNota> itens = n.anoDeMovimentos(2026, 4, 2);
    // months in order: each month starts from the one before
    for (int mes = 1; mes <= 12; ++mes) RecalculaCustoMedio(*db, 1, u"%1%2"_s.arg(mes, 2, 10, QLatin1Char('0')).arg(2026), 10, 12, 0);
    // the same year valued again on rows in memory, month by month
    QHash<QString, std::pair<double, double>> fecho;   // product/size -> V, Q of the last month closed
    for (int mes = 1; mes <= 12; ++mes) {
        const QString anoMes = u"2026%1"_s.arg(mes, 2, 10, QLatin1Char('0'));
        QList<LinhaSaldo> linhas;
        QList<ItemMes> doMes;
        for (int p = 10; p <= 12; ++p)
            for (const QString& t : {u"33"_s, u"34"_s}) {
                LinhaSaldo l;
                l.codReduz = p; l.tamanho = t; l.codDeposi = 1;
                const QString k = u"%1/%2"_s.arg(p).arg(t);
                if (fecho.contains(k)) {
                    l.temAnterior = true;
                    l.anteriorMedio = fecho[k].first;
                    l.anteriorFisico = fecho[k].second;
                }
                linhas << l;
            }
        for (const ItemNota& i : itens) {
            if (i.dia.month() != mes || i.produto > 12) continue;
            ItemMes m;
            m.chave = ChaveItem{1, i.nota, i.tipo, i.clifor, i.dia, i.item};
            m.codReduz = i.produto; m.tamanho = i.tamanho; m.codDeposi = 1; m.quantidade = i.quantidade;
            m.quantidade2 = i.quantidade2; m.vlrCusto = i.vlrCusto; m.paramHist = i.clifor == 30 ? 1 : 51;
            doMes << m;
        }
        std::stable_sort(doMes.begin(), doMes.end(), [](const ItemMes& a, const ItemMes& b) {
            return std::tie(a.codReduz, a.tamanho, a.chave.dtEntrada, a.chave.numNota, a.chave.numItem)
                   < std::tie(b.codReduz, b.tamanho, b.chave.dtEntrada, b.chave.numNota, b.chave.numItem);
        });
        const ResultadoCusto r = RecalculaCustoMedio(anoMes, linhas, doMes, {}, 0);
        for (const SaldoFechado& s : r.saldos) {
            fecho[u"%1/%2"_s.arg(s.codReduz).arg(s.tamanho)] = {s.medio, s.fisico};
            const QVariantList k{1, anoMes, s.codReduz, s.tamanho, 1};
            const QString w = u" FROM SLDPR WHERE Filial = ? AND Ano_Mes = ? AND Cod_Reduz = ? AND Tamanho = ? AND Cod_Deposi = ?"_s;
            QCOMPARE(f4(db->scalar(u"SELECT Medio"_s + w, k).toDouble()), f4(s.medio));
            QCOMPARE(f4(db->scalar(u"SELECT Fisico"_s + w, k).toDouble()), f4(s.fisico));
        }
    }
    // product 13 lies outside the range: its rows and items stay as written
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM SLDPR WHERE Cod_Reduz = 13 AND (Fisico <> 0 OR Medio <> 0)"_s).toInt(), 0);
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM NOTAI WHERE Cod_Reduz = 13 AND VLR_MEDIO <> 0"_s).toInt(), 0);
    // each product's average is its own last size's closing value over its quantity
    for (int p = 10; p <= 12; ++p) {
        const auto& [v, q] = fecho[u"%1/34"_s.arg(p)];
        if (v != 0 && q != 0)
            QCOMPARE(f4(db->scalar(u"SELECT CustoMedio FROM ESTPROMA WHERE Cod_Reduz = ?"_s, {p}).toDouble()), f4(Arredonda(4, v / q)));
    }
}

// Another user holding a balance row that would change: the run stops before writing anything.
void TestSaldoEstoque::outroUsuarioSegura()
{
    pcptest::TestDb db(pcptest::globalEngine());
    umaEntradaEmMarco(*db);
    auto outro = db.another();
    outro->lockRecord(u"SLDPR"_s, pcp::db::Database::lockKeyOf({1, u"202603"_s, 10, u"37"_s, 1}));
    QVERIFY_THROWS_EXCEPTION(pcp::db::RecordLocked, RecalculaCustoMedio(*db, 1, u"032026"_s, 10, 10, 0));
    QCOMPARE(db->scalar(u"SELECT VLR_CUSTO FROM NOTAI"_s).toDouble(), 0.0);
    QCOMPARE(db->scalar(u"SELECT CustoMedio FROM ESTPROMA"_s).toDouble(), 0.0);
    QVERIFY_THROWS_EXCEPTION(pcp::db::RecordLocked, AtualizaSaldoProduto(*db, 1, u"202603"_s, 10, u"37"_s, 1, false, 0));
    outro->unlockRecord(u"SLDPR"_s, pcp::db::Database::lockKeyOf({1, u"202603"_s, 10, u"37"_s, 1}));
    RecalculaCustoMedio(*db, 1, u"032026"_s, 10, 10, 0);
    QCOMPARE(db->scalar(u"SELECT VLR_CUSTO FROM NOTAI"_s).toDouble(), 20.0);
    QCOMPARE(db->scalar(u"SELECT CustoMedio FROM ESTPROMA"_s).toDouble(), 4.0);
}

// Another user's program posts an invoice into the month: the next recalculation values it, and
// what the run wrote is what the other program reads.
void TestSaldoEstoque::outroProgramaLanca()
{
    pcptest::TestDb db(pcptest::globalEngine());
    umaEntradaEmMarco(*db);
    RecalculaCustoMedio(*db, 1, u"032026"_s, 10, 10, 0);
    pcptest::OutroProcesso outro(QStringLiteral(PCP_LOCKHOLDER), db);
    QVERIFY(outro.pronto());
    const QString dia = db->toStorage(pcp::db::FieldKind::Date, QDate(2026, 3, 9)).toString();
    QCOMPARE(outro.escreve(u"INSERT INTO NOTAS (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Est_Hist) VALUES (1, 2, 1, 20, '%1', 51)"_s.arg(dia)),
             QByteArray("done"));
    QCOMPARE(outro.escreve(u"INSERT INTO NOTAI (Filial, Num_Nota, Tipo_Nota, Cod_Clifor, DT_ENTRADA, Num_Item, ANO_MES, Cod_Reduz, TAMANHO, "
                           "Cod_Deposi, QUANTIDADE) VALUES (1, 2, 1, 20, '%1', 1, '202603', 10, '37', 1, 2)"_s.arg(dia)),
             QByteArray("done"));
    const ResultadoCusto r = RecalculaCustoMedio(*db, 1, u"032026"_s, 10, 10, 0);
    QCOMPARE(r.itens.size(), 1);
    QCOMPARE(f4(r.itens[0].vlrCusto), u"8.0000"_s);   // 2 of 5 at 4.0000
    QCOMPARE(f4(r.valor), u"12.0000"_s);
    // the other program sees the figures written
    QCOMPARE(outro.escreve(u"UPDATE SLDPR SET Dolar = Medio WHERE Ano_Mes = '202603' AND Cod_Reduz = 10 AND Medio = 12"_s), QByteArray("done"));
    QCOMPARE(db->scalar(u"SELECT Dolar FROM SLDPR WHERE Ano_Mes = '202603' AND Cod_Reduz = 10"_s).toDouble(), 12.0);
}

void TestSaldoEstoque::planoDoChamador_data()
{
    QTest::addColumn<QString>("antes");   // what the caller's transaction set, or nothing
    QTest::newRow("as the server has it") << QString();
    QTest::newRow("hash joins off") << u"enable_hashjoin = off"_s;
    QTest::newRow("merge joins off") << u"enable_mergejoin = off"_s;
    QTest::newRow("memory of its own") << u"work_mem = '8MB'"_s;
}

// The cost run inside a caller's transaction (PostgreSQL): its writes by key leave the caller's
// planner settings as they were for what the caller runs next, and write the month's figures.
void TestSaldoEstoque::planoDoChamador()
{
    QFETCH(QString, antes);
    pcptest::TestDb db(pcptest::globalEngine());
    if (db->engine() != pcp::db::Engine::PostgreSQL) QSKIP("planner settings are the server's");
    umaEntradaEmMarco(*db);
    const QString ajustes =
        u"SELECT current_setting('enable_hashjoin') || ' ' || current_setting('enable_mergejoin') || ' ' || current_setting('work_mem')"_s;
    pcp::db::Transaction tr(*db);
    const QString doServidor = db->scalar(ajustes).toString();
    if (!antes.isEmpty()) db->exec(u"SET LOCAL "_s + antes);
    const QString doChamador = db->scalar(ajustes).toString();
    RecalculaCustoMedio(*db, 1, u"032026"_s, 10, 10, 0);
    QCOMPARE(db->scalar(ajustes).toString(), doChamador);
    tr.commit();
    QCOMPARE(db->scalar(u"SELECT VLR_CUSTO FROM NOTAI"_s).toDouble(), 20.0);
    QCOMPARE(db->scalar(u"SELECT CustoMedio FROM ESTPROMA"_s).toDouble(), 4.0);
    QCOMPARE(db->scalar(ajustes).toString(), doServidor);
}

QTEST_GUILESS_MAIN(TestSaldoEstoque)
#include "tst_saldoestoque.moc"
