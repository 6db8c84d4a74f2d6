// A product's sizes, the size catalogue and the fiscal regions, on both engines.
#include "data/Tabelas.h"
#include "data/TabelasProdutos.h"
#include "products/TamanhosRegioes.h"
#include "support/TestDb.h"
#include <QtTest>

using namespace pcp;
using namespace pcp::products;
using namespace Qt::Literals::StringLiterals;

// Exercises the size, size catalogue and fiscal region functions against a real database, once for
// each engine row. Each test gets a fresh database with the four tables it needs, fills in its own
// rows, calls the functions and then reads the tables back with SQL, so both the returned value
// and the stored state are checked. The inclusion functions return an optional refusal, and an
// empty one means that the row was written. Nothing carries over between tests, so each one must
// create whatever it relies on.
class TstTamanhosRegioes : public QObject {
    Q_OBJECT
private:
    // test_ owns the database and db_ merely points into it, so db_ is valid from init until
    // cleanup resets the owner.
    std::unique_ptr<pcptest::TestDb> test_;
    db::Database* db_ = nullptr;
    // A null or non-numeric result becomes 0, which suits the COUNT queries it is used for.
    int linhas(const QString& sql, const QVariantList& b = {}) { return db_->scalar(sql, b).toInt(); }

private slots:
    // Rows added here are global data: Qt Test runs all the test functions again for each of them,
    // and each run picks its engine up in init.
    void initTestCase_data() { pcptest::engineRows(); }
    void init()
    {
        // init runs before every data row, not just once per function, so the rows of
        // incluiTamanho don't see each other's sizes.
        test_ = std::make_unique<pcptest::TestDb>(pcptest::globalEngine());
        db_ = &test_->db();
        db_->ensureTables({data::TAMANHO(), data::ALIQBASE(), data::ESTADO(), data::TAMANHOS()});
    }
    void cleanup() { test_.reset(); }

    void incluiTamanho_data()
    {
        QTest::addColumn<QString>("tamanho");
        QTest::addColumn<QString>("recusa");
        QTest::newRow("33") << u"33"_s << QString();
        // Four characters including the comma still fit; "345,5" below has five and is refused.
        QTest::newRow("34,5") << u"34,5"_s << QString();
        QTest::newRow("XG") << u"XG"_s << QString();
        QTest::newRow("cinco caracteres") << u"345,5"_s << u"Tamanho Invalido"_s;
        // Four blanks pass on length, so this refusal has to come from the text being blank.
        QTest::newRow("so brancos") << u"    "_s << u"Tamanho Invalido"_s;
        // Repeats the 37 that the test itself includes first for the same product.
        QTest::newRow("repetido") << u"37"_s << u"Tamanho ja existe"_s;
    }
    void incluiTamanho()
    {
        QFETCH(QString, tamanho);
        QFETCH(QString, recusa);
        // Seeds one size, so the count afterwards is 2 when the new one is accepted and 1 when it
        // is refused.
        QVERIFY(!IncluiTamanho(*db_, 1, 5, u"37"_s));
        const auto r = IncluiTamanho(*db_, 1, 5, tamanho);
        QCOMPARE(r ? r->texto : QString(), recusa);
        QCOMPARE(linhas(u"SELECT COUNT(*) FROM TAMANHO WHERE Cod_Reduz = 5"_s), recusa.isEmpty() ? 2 : 1);
        if (recusa.isEmpty()) QCOMPARE(linhas(u"SELECT COUNT(*) FROM TAMANHO WHERE TAMANHO = ?"_s, {tamanho}), 1);
    }

    void partes()
    {
        QCOMPARE(PartesTamanhos(u"33,34,35"_s), (QStringList{u"33"_s, u"34"_s, u"35"_s}));
        // Splitting does not judge length: the five-character part stays in the list and
        // TamanhoCabe rejects it separately.
        const QStringList p = PartesTamanhos(u"33,34567,35"_s);
        QCOMPARE(p.size(), 3);
        QVERIFY(TamanhoCabe(p[0]) && !TamanhoCabe(p[1]) && TamanhoCabe(p[2]));
        // Empty parts vanish, both between two commas and after a trailing one.
        QCOMPARE(PartesTamanhos(u"33,,35,"_s), (QStringList{u"33"_s, u"35"_s}));
    }

    void catalogo()
    {
        Catalogo c = CatalogaTamanho(*db_, u"37"_s);
        QVERIFY(c.novo);
        QCOMPARE(c.codigo, 1);
        c = CatalogaTamanho(*db_, u"37"_s);
        QVERIFY(!c.novo);
        QCOMPARE(c.codigo, 1);
        // the lowest free code fills a gap
        db_->exec(u"INSERT INTO TAMANHOS (Codigo, Tamanho, Descricao) VALUES (2, '38', '38'), (4, '40', '40')"_s);
        // Codes 1, 2 and 4 are taken, so 3 is given; after that 1 to 4 are full and the next text
        // gets 5.
        QCOMPARE(CatalogaTamanho(*db_, u"39"_s).codigo, 3);
        QCOMPARE(CatalogaTamanho(*db_, u"41"_s).codigo, 5);
    }

    void catalogoCheio()
    {
        // The filler rows go in as one transaction, committed before the catalogue function is
        // called.
        db::Transaction t(*db_);
        for (int c = 1; c <= 998; ++c)
            db_->exec(u"INSERT INTO TAMANHOS (Codigo, Tamanho, Descricao) VALUES (?, ?, ?)"_s, {c, u"T%1"_s.arg(c), u"T"_s});
        t.commit();
        const Catalogo c = CatalogaTamanho(*db_, u"XG"_s);
        // 999 is the last code that can be given. The next text returns cheio with novo false, and
        // the table keeps its 999 rows.
        QCOMPARE(c.codigo, 999);
        const Catalogo cheio = CatalogaTamanho(*db_, u"XXG"_s);
        QVERIFY(cheio.cheio);
        QVERIFY(!cheio.novo);
        QCOMPARE(linhas(u"SELECT COUNT(*) FROM TAMANHOS"_s), 999);
    }

    // another user catalogued the text first: one row, both get its code
    void catalogoDoisUsuarios()
    {
        // A second connection to the same database plays the other user; the table already exists
        // from init, so here it is just declared.
        auto outro = test_->another();
        outro->declare(data::TAMANHOS());
        const Catalogo a = CatalogaTamanho(*outro, u"44"_s);
        const Catalogo b = CatalogaTamanho(*db_, u"44"_s);
        QVERIFY(a.novo);
        QVERIFY(!b.novo);
        QCOMPARE(b.codigo, a.codigo);
        QCOMPARE(linhas(u"SELECT COUNT(*) FROM TAMANHOS WHERE Tamanho = '44'"_s), 1);
        // the same text under another code is refused by the catalogue itself
        bool recusou = false;
        // Code 50 is free, so the violation can come just from the repeated text. Any other
        // exception type is not caught and fails the test.
        try {
            db_->exec(u"INSERT INTO TAMANHOS (Codigo, Tamanho, Descricao) VALUES (50, '44', '44')"_s);
        } catch (const db::KeyViolation&) {
            recusou = true;
        }
        QVERIFY(recusou);
    }

    void regioes()
    {
        db_->exec(u"INSERT INTO ESTADO (ESTADO, DESCRICAO, REGIAOFISC) VALUES ('RS', 'Rio Grande do Sul', '1'), "
                  "('SP', 'Sao Paulo', '2'), ('SC', 'Santa Catarina', '1')"_s);
        // Two states share region 1 and it is listed once; region 9 is listed although no state
        // belongs to it, as the empty EstadosDaRegiao result below confirms.
        QCOMPARE(RegioesFiscais(*db_), (QStringList{u"Região - 1"_s, u"Região - 2"_s, u"Região - 9"_s}));
        const auto e = EstadosDaRegiao(*db_, u"1"_s);
        QCOMPARE(e.size(), 2);
        QCOMPARE(e[0].sigla, u"RS"_s);
        QVERIFY(EstadosDaRegiao(*db_, u"9"_s).isEmpty());

        // If the inclusion were wrongly accepted, value_or supplies a default refusal whose text
        // does not match, so the test fails without reading an empty optional.
        QCOMPARE(IncluiRegiao(*db_, 1, 5, u"12"_s).value_or(RecusaTamanho{}).texto, u"Codigo de Região Fiscal Invalida"_s);
        QCOMPARE(IncluiRegiao(*db_, 1, 5, QString()).value_or(RecusaTamanho{}).texto, u"Codigo de Região Fiscal Invalida"_s);
        QVERIFY(!IncluiRegiao(*db_, 1, 5, u"1"_s));
        // The test never supplies this value; the inclusion itself fills it in.
        QCOMPARE(db_->scalar(u"SELECT Base_IsentaOutras FROM ALIQBASE WHERE Cod_Reduz = 5"_s).toString(), u"O"_s);
        const auto dup = IncluiRegiao(*db_, 1, 5, u"1"_s);
        QVERIFY(dup && dup->informacao);
        QCOMPARE(dup->texto, u"Regiao fiscal ja existe"_s);
        // No WHERE is needed because the table holds a single row at this point.
        db_->exec(u"UPDATE ALIQBASE SET ALIQUOTA = 17.5, BASEICMS = 100, PercSubst = 40, COD_CARIMB = 3, CstICMS = '10'"_s);
        // Decimals use a comma and whole numbers show none: 17.5 becomes "17,5" and 100 stays
        // "100". The coupon rate was not updated and reads 0.
        QCOMPARE(TextoRegiao(5, LeRegiao(*db_, 1, 5, u"1"_s)),
                 u"Produto: 5|Região: 1|Aliq.: 17,5|Base: 100|Aliq. Cup.: 0|Mva: 40|Carimbo: 3|Cst: 10"_s);
        ExcluiRegiao(*db_, 1, 5, u"1"_s);
        QCOMPARE(linhas(u"SELECT COUNT(*) FROM ALIQBASE"_s), 0);
    }
};

QTEST_GUILESS_MAIN(TstTamanhosRegioes)
#include "tst_tamanhosregioes.moc"
