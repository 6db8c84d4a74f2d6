// The purchase price sheet: the net price in its seven steps, the margin price by each
// installation's formula (margin 0 included), and each change of a cell or of a global margin
// written on both engines with the product rows it feeds.
#include "core/Instalacoes.h"
#include "data/Tabelas.h"
#include "data/TabelasProdutos.h"
#include "platform/db/Errors.h"
#include "products/PlanilhaPrecos.h"
#include "support/TestDb.h"
#include <QtTest>

using namespace pcp;
using namespace pcp::products;
using namespace Qt::Literals::StringLiterals;
namespace inst = pcp::instalacao;

namespace {

constexpr int kFilial = 1;

// "PrecoCompra=100 DescPer=10 ..." in the order typed
QList<std::pair<QString, double>> celulas(const QString& texto)
{
    QList<std::pair<QString, double>> l;
    for (const QString& par : texto.split(u' ', Qt::SkipEmptyParts)) l << std::pair{par.section(u'=', 0, 0), par.section(u'=', 1).toDouble()};
    return l;
}

} // namespace

class TstPlanilhaPrecos : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<pcptest::TestDb> test_;
    db::Database* db_ = nullptr;

    QVariant valor(const QString& sql, const QVariantList& binds = {}) { return db_->scalar(sql, binds); }
    void produto(int filial, int codigo)
    {
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, MARCA, RefFornec) VALUES (?, ?, ?, 'MARCA', 'RF')"_s,
                  {filial, codigo, u"PRODUTO %1"_s.arg(codigo)});
    }
    void margem(int i, double m) { db_->exec(u"UPDATE MARGENS SET Margem%1 = ?"_s.arg(i), {m}); }
    double precos(const QString& campo, int codigo, int filial = kFilial)
    {
        return valor(u"SELECT "_s + campo + u" FROM PRECOS WHERE Filial = ? AND Cod_Reduz = ?"_s, {filial, codigo}).toDouble();
    }
    double estproma(const QString& campo, int codigo)
    {
        return valor(u"SELECT "_s + campo + u" FROM ESTPROMA WHERE Filial = ? AND Cod_Reduz = ?"_s, {kFilial, codigo}).toDouble();
    }
    ResultadoPlanilha altera(int fatModNf, int codigo, const QString& campo, const QVariant& v, ProdutoMostrado mostrado = {})
    {
        return AlteraPlanilha(*db_, fatModNf, mostrado, kFilial, codigo, campo, v);
    }

private slots:
    void initTestCase_data() { pcptest::engineRows(); }
    void init()
    {
        test_ = std::make_unique<pcptest::TestDb>(pcptest::globalEngine());
        db_ = &test_->db();
        db_->ensureTables({data::ESTPROMA(), data::PRECOCLI()});
        db_->ensureTables(data::tabelasProdutos());
        GaranteMargens(*db_);
    }
    void cleanup() { test_.reset(); }

    void precoLiquido_data()
    {
        QTest::addColumn<QString>("custos");
        QTest::addColumn<QString>("liquido");
        // ((100 - 10 - 5) x 1.10 + 2) x 1.05
        QTest::newRow("the seven steps") << u"PrecoCompra=100 DescPer=10 DescVlr=5 AcrePer=10 AcreVlr1=2 AcrePer3=5"_s << u"100.2750"_s;
        QTest::newRow("price alone") << u"PrecoCompra=57.3"_s << u"57.3000"_s;
        // the second percent on the first one's result, the amounts before the third percent
        QTest::newRow("additions in order") << u"PrecoCompra=200 AcrePer=10 AcrePer2=10 AcreVlr2=8 AcrePer3=50"_s << u"375.0000"_s;
        // each step held with four decimals, an exact half to the even neighbour
        QTest::newRow("step to four decimals, half to even") << u"PrecoCompra=10.0001 DescPer=50"_s << u"5.0000"_s;
        QTest::newRow("step to four decimals, half to even up") << u"PrecoCompra=10.0003 DescPer=50"_s << u"5.0002"_s;
        QTest::newRow("discounts beyond the price") << u"PrecoCompra=10 DescVlr=12"_s << u"-2.0000"_s;
    }
    void precoLiquido()
    {
        QFETCH(QString, custos);
        QFETCH(QString, liquido);
        CustoCompra c;
        for (const auto& [campo, v] : celulas(custos)) {
            double* f = campo == u"PrecoCompra"_s ? &c.PrecoCompra : campo == u"DescPer"_s ? &c.DescPer
                : campo == u"DescVlr"_s ? &c.DescVlr : campo == u"AcrePer"_s ? &c.AcrePer : campo == u"AcrePer2"_s ? &c.AcrePer2
                : campo == u"AcrePer3"_s ? &c.AcrePer3 : campo == u"AcreVlr1"_s ? &c.AcreVlr1 : &c.AcreVlr2;
            *f = v;
        }
        QCOMPARE(PrecoCompraLiquido(c).toString(), liquido);
    }

    void precoNaMargem_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<double>("liquido");
        QTest::addColumn<double>("margem");
        QTest::addColumn<QString>("preco");
        // 132 and 277 divide: 125.34375 cut to cents
        QTest::newRow("132 divides") << int(inst::Instalacao132) << 100.275 << 0.8 << u"125.3400"_s;
        QTest::newRow("277 divides") << int(inst::Instalacao277) << 100.275 << 0.8 << u"125.3400"_s;
        // 86, 239 and 438 add the margin, as their global update does (the division gave 5.01)
        QTest::newRow("86 adds the margin") << int(inst::Instalacao86) << 100.275 << 20.0 << u"120.3300"_s;
        QTest::newRow("239 adds the margin") << int(inst::Instalacao239) << 100.275 << 20.0 << u"120.3300"_s;
        QTest::newRow("438 adds the margin") << int(inst::Instalacao438) << 100.275 << 20.0 << u"120.3300"_s;
        // cut, never rounded: the exact value, not one rounded to four decimals first
        QTest::newRow("132 cut of the exact quotient") << int(inst::Instalacao132) << 1.9999 << 2.0 << u"0.9900"_s;
        QTest::newRow("86 cut of the exact product") << int(inst::Instalacao86) << 9.9999 << 0.0006 << u"9.9900"_s;
        QTest::newRow("132 margin 0") << int(inst::Instalacao132) << 100.275 << 0.0 << u"0.0000"_s;
        // a margin of 0 on the installations that add it gives the net price, cut to cents
        QTest::newRow("86 margin 0") << int(inst::Instalacao86) << 100.275 << 0.0 << u"100.2700"_s;
        QTest::newRow("239 margin 0") << int(inst::Instalacao239) << 100.275 << 0.0 << u"100.2700"_s;
        QTest::newRow("438 margin 0") << int(inst::Instalacao438) << 100.275 << 0.0 << u"100.2700"_s;
        QTest::newRow("277 margin 0") << int(inst::Instalacao277) << 100.275 << 0.0 << u"0.0000"_s;
    }
    void precoNaMargem()
    {
        QFETCH(int, instalacao);
        QFETCH(double, liquido);
        QFETCH(double, margem);
        QFETCH(QString, preco);
        QCOMPARE(PrecoNaMargem(Currency::fromDouble(liquido), margem, instalacao).toString(), preco);
    }

    void teclas_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QString>("campo");
        QTest::newRow("F11 on a margin price") << u"Margem1"_s << int(TeclaPlanilha::F11) << u"PrecoAtacado"_s;
        QTest::newRow("F12 on the last margin price") << u"MARGEM7"_s << int(TeclaPlanilha::F12) << u"PrecoVarejo"_s;
        QTest::newRow("F11 on the description") << u"Descricao"_s << int(TeclaPlanilha::F11) << QString();
        QTest::newRow("F12 on the net price") << u"PrecoCompraLiq"_s << int(TeclaPlanilha::F12) << QString();
    }
    void teclas()
    {
        QFETCH(QString, coluna);
        QFETCH(int, tecla);
        QFETCH(QString, campo);
        QCOMPARE(CampoDaTecla(coluna, TeclaPlanilha(tecla)).value_or(QString()), campo);
    }

    // Each cost typed recomputes the row: net price, margin prices by the installation's formula
    // and the last cost of the row's product (another product than the one in edit).
    void recalculoNaEdicao_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<double>("margem1");
        QTest::addColumn<double>("preco1");
        QTest::newRow("132") << int(inst::Instalacao132) << 0.8 << 125.34;
        QTest::newRow("86") << int(inst::Instalacao86) << 20.0 << 120.33;
        QTest::newRow("margin 0") << int(inst::Instalacao277) << 0.0 << 0.0;
    }
    void recalculoNaEdicao()
    {
        QFETCH(int, instalacao);
        QFETCH(double, margem1);
        QFETCH(double, preco1);
        produto(kFilial, 7);
        PreparaLinhaPlanilha(*db_, kFilial, 7, u"PRODUTO 7"_s, u"MARCA"_s);
        margem(1, margem1);
        margem(2, 2);
        for (const auto& [campo, v] : celulas(u"PrecoCompra=100 DescPer=10 DescVlr=5 AcrePer=10 AcreVlr1=2 AcrePer3=5"_s))
            QVERIFY(altera(instalacao, 7, campo, v).aviso.isEmpty());
        QCOMPARE(precos(u"PrecoCompraLiq"_s, 7), 100.275);
        QCOMPARE(precos(u"Margem1"_s, 7), preco1);
        QCOMPARE(precos(u"Margem2"_s, 7), MargemSobreCusto(instalacao) ? 102.28 : 50.13);
        // margin 3 is 0: the net price where the margin is added, 0 where it divides
        QCOMPARE(precos(u"Margem3"_s, 7), MargemSobreCusto(instalacao) ? 100.27 : 0.0);
        QCOMPARE(estproma(u"ULTIMOCUST"_s, 7), 100.275);
        // a change of another column leaves the net price and its margins as they were
        altera(instalacao, 7, u"Marca"_s, u"OUTRA"_s);
        QCOMPARE(precos(u"Margem1"_s, 7), preco1);
        QCOMPARE(valor(u"SELECT Marca FROM PRECOS WHERE Cod_Reduz = 7"_s).toString(), u"OUTRA"_s);
    }

    // Retail 99.999 at index 0.9: list 1 99.99 (cut), wholesale 90.00 (89.9991 rounded) and list 2
    // from it; the customer prices follow on 86, not on 132.
    void varejoEAtacado_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<bool>("precoCliente");
        QTest::newRow("86") << int(inst::Instalacao86) << true;
        QTest::newRow("132") << int(inst::Instalacao132) << false;
    }
    void varejoEAtacado()
    {
        QFETCH(int, instalacao);
        QFETCH(bool, precoCliente);
        produto(kFilial, 8);
        PreparaLinhaPlanilha(*db_, kFilial, 8, u"PRODUTO 8"_s, u"MARCA"_s);
        db_->exec(u"INSERT INTO Indices (Codigo, Indice) VALUES (3, 0.9), (4, 0.5)"_s);
        db_->exec(u"INSERT INTO PRECOCLI (FILIAL, COD_REDUZ, LISTA, PRECO) VALUES (1, 8, '1', 1), (1, 8, '2', 1), (1, 8, '3', 1)"_s);
        QVERIFY(altera(instalacao, 8, u"IndiceAtacado"_s, 3).aviso.isEmpty());
        QVERIFY(altera(instalacao, 8, u"PrecoVarejo"_s, 99.999).aviso.isEmpty());
        QCOMPARE(precos(u"PrecoAtacado"_s, 8), 90.0);
        QCOMPARE(estproma(u"LISTA1"_s, 8), 99.99);
        QCOMPARE(estproma(u"LISTA2"_s, 8), 90.0);
        auto cliente = [&](const char* lista) {
            return valor(u"SELECT PRECO FROM PRECOCLI WHERE COD_REDUZ = 8 AND LISTA = ?"_s, {QString::fromLatin1(lista)}).toDouble();
        };
        QCOMPARE(cliente("1"), precoCliente ? 99.99 : 1.0);
        QCOMPARE(cliente("2"), precoCliente ? 90.0 : 1.0);
        QCOMPARE(cliente("3"), 1.0);
        // the index chosen gives the wholesale price at once
        altera(instalacao, 8, u"IndiceAtacado"_s, 4);
        QCOMPARE(precos(u"PrecoAtacado"_s, 8), 50.0);
        QCOMPARE(estproma(u"LISTA2"_s, 8), 50.0);
        // a typed wholesale price feeds list 2 alone
        altera(instalacao, 8, u"PrecoAtacado"_s, 41.237);
        QCOMPARE(estproma(u"LISTA2"_s, 8), 41.23);
        QCOMPARE(estproma(u"LISTA1"_s, 8), 99.99);
    }

    void indiceNaoCadastrado()
    {
        produto(kFilial, 9);
        PreparaLinhaPlanilha(*db_, kFilial, 9, u"PRODUTO 9"_s, u"MARCA"_s);
        db_->exec(u"UPDATE PRECOS SET PrecoVarejo = 10, PrecoAtacado = 7, IndiceAtacado = 0 WHERE Cod_Reduz = 9"_s);
        QCOMPARE(altera(inst::Instalacao86, 9, u"IndiceAtacado"_s, 5).aviso, u"Índice não cadastrado!"_s);
        QCOMPARE(precos(u"PrecoAtacado"_s, 9), 7.0);
        QCOMPARE(precos(u"IndiceAtacado"_s, 9), 0.0);
        // a retail price under an index that is not there leaves the wholesale price
        db_->exec(u"UPDATE PRECOS SET IndiceAtacado = 5 WHERE Cod_Reduz = 9"_s);
        QVERIFY(altera(inst::Instalacao86, 9, u"PrecoVarejo"_s, 12).aviso.isEmpty());
        QCOMPARE(precos(u"PrecoAtacado"_s, 9), 7.0);
        QCOMPARE(estproma(u"LISTA1"_s, 9), 12.0);
    }

    // The product in edit in the register gets its cost and lists from the change; its record in
    // the table is the register's save's to write.
    void produtoEmEdicao()
    {
        produto(kFilial, 10);
        PreparaLinhaPlanilha(*db_, kFilial, 10, u"PRODUTO 10"_s, u"MARCA"_s);
        const ProdutoMostrado mostrado{kFilial, 10, true};
        const ResultadoPlanilha r = altera(inst::Instalacao132, 10, u"PrecoCompra"_s, 12.5, mostrado);
        QCOMPARE(r.produto.ultimoCusto.value_or(-1), 12.5);
        QVERIFY(!r.produto.lista1 && !r.produto.lista2);
        QCOMPARE(altera(inst::Instalacao132, 10, u"PrecoVarejo"_s, 20.019, mostrado).produto.lista1.value_or(-1), 20.01);
        QCOMPARE(estproma(u"ULTIMOCUST"_s, 10), 0.0);
        QCOMPARE(estproma(u"LISTA1"_s, 10), 0.0);
        // only viewed: written as for any other product
        altera(inst::Instalacao132, 10, u"PrecoCompra"_s, 13, {kFilial, 10, false});
        QCOMPARE(estproma(u"ULTIMOCUST"_s, 10), 13.0);
    }

    // A row whose product is not in the register: the sheet keeps it, the product gets nothing.
    void produtoAusente()
    {
        PreparaLinhaPlanilha(*db_, kFilial, 11, u"SEM PRODUTO"_s, QString());
        QVERIFY(altera(inst::Instalacao86, 11, u"PrecoVarejo"_s, 5).aviso.isEmpty());
        QCOMPARE(precos(u"PrecoVarejo"_s, 11), 5.0);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM ESTPROMA"_s).toInt(), 0);
    }

    // Another user holds the product: nothing of the change is written.
    void produtoBloqueado()
    {
        produto(kFilial, 12);
        PreparaLinhaPlanilha(*db_, kFilial, 12, u"PRODUTO 12"_s, u"MARCA"_s);
        auto outro = test_->another();
        outro->lockRecord(u"ESTPROMA"_s, db::Database::lockKeyOf({kFilial, 12}));
        QVERIFY_THROWS_EXCEPTION(db::RecordLocked, altera(inst::Instalacao86, 12, u"PrecoCompra"_s, 30));
        QCOMPARE(precos(u"PrecoCompra"_s, 12), 0.0);
        QCOMPARE(precos(u"PrecoCompraLiq"_s, 12), 0.0);
        outro->unlockRecord(u"ESTPROMA"_s, db::Database::lockKeyOf({kFilial, 12}));
        altera(inst::Instalacao86, 12, u"PrecoCompra"_s, 30);
        QCOMPARE(estproma(u"ULTIMOCUST"_s, 12), 30.0);
    }

    // A global margin stored sets that margin price of every row of every branch from its net
    // price by the installation's formula, uncut; 0 gives the net price where the margin is
    // added, 0 where it divides.
    void margemGlobal_data()
    {
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<double>("margem");
        QTest::addColumn<double>("preco1");
        QTest::addColumn<double>("preco2");
        QTest::newRow("86 net x 1.2") << int(inst::Instalacao86) << 20.0 << 120.33 << 12.00012;
        QTest::newRow("132 net / 0.8") << int(inst::Instalacao132) << 0.8 << 125.34375 << 12.500125;
        QTest::newRow("239 margin 0") << int(inst::Instalacao239) << 0.0 << 100.275 << 10.0001;
        QTest::newRow("438 margin 0") << int(inst::Instalacao438) << 0.0 << 100.275 << 10.0001;
        QTest::newRow("277 margin 0") << int(inst::Instalacao277) << 0.0 << 0.0 << 0.0;
    }
    void margemGlobal()
    {
        QFETCH(int, instalacao);
        QFETCH(double, margem);
        QFETCH(double, preco1);
        QFETCH(double, preco2);
        db_->exec(u"INSERT INTO PRECOS (Filial, Cod_Reduz, PrecoCompraLiq, Margem1, Margem3) VALUES (1, 1, 100.275, 9, 9), (2, 1, 10.0001, 9, 9)"_s);
        MudaMargemGlobal(*db_, 1, margem, instalacao);
        QCOMPARE(LeMargens(*db_)[1], margem);
        QCOMPARE(precos(u"Margem1"_s, 1, 1), preco1);
        QCOMPARE(precos(u"Margem1"_s, 1, 2), preco2);
        QCOMPARE(precos(u"Margem3"_s, 1, 2), 9.0);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM MARGENS"_s).toInt(), 1);
    }

    // The margins' single row is put in once, and a product's row once, with its name and brand.
    void linhasUnicas()
    {
        GaranteMargens(*db_);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM MARGENS"_s).toInt(), 1);
        QCOMPARE(LeMargens(*db_)[7], 0.0);
        PreparaLinhaPlanilha(*db_, kFilial, 20, u"NOME"_s, u"MARCA"_s);
        db_->exec(u"UPDATE PRECOS SET PrecoCompra = 4 WHERE Cod_Reduz = 20"_s);
        PreparaLinhaPlanilha(*db_, kFilial, 20, u"NOME NOVO"_s, u"MARCA 2"_s);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PRECOS"_s).toInt(), 1);
        QCOMPARE(valor(u"SELECT Descricao || '/' || Marca FROM PRECOS"_s).toString(), u"NOME NOVO/MARCA 2"_s);
        QCOMPARE(precos(u"PrecoCompra"_s, 20), 4.0);
    }
};

QTEST_GUILESS_MAIN(TstPlanilhaPrecos)
#include "tst_planilhaprecos.moc"
