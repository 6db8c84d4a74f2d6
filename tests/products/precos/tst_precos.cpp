// The price rules of the product register: each case runs one rule on a product's price fields
// and stores the result in ESTPROMA, which must give back every list to four decimals.
#include "core/Instalacoes.h"
#include "data/Tabelas.h"
#include "platform/text/Currency.h"
#include "products/Precos.h"
#include "support/TestDb.h"
#include <QSqlQuery>
#include <QtTest>

using namespace pcp;
using namespace pcp::products;
using namespace Qt::Literals::StringLiterals;

namespace {

// Names the rule a data row runs; regras() maps each value to one call in its switch. Markup and
// UltimoCusto lead to the same function and differ only in the SaidaMarkup passed.
enum class Regra { Lista1, Markup, UltimoCusto, PrecoVenda, Estatisticos, Markup2, Preco2, Densidade };

// "1=10.01 6=50" -> lists; "C=8" cost, "I=9" intermediate cost, "T=2" CT, "D=3" density
PrecosProduto precos(const QString& texto)
{
    // Fields the text leaves out keep their defaults, and the expected strings count on an unnamed
    // list reading 0.0000.
    PrecosProduto p;
    for (const QString& par : texto.split(u' ', Qt::SkipEmptyParts)) {
        const QString k = par.section(u'=', 0, 0);
        const double v = par.section(u'=', 1).toDouble();
        // A key other than these four letters is taken as a list number and used directly as the
        // index, so "6=50" fills Lista[6]. Slots 1 to 10 are the ones stored later.
        if (k == u"C"_s) p.UltimoCusto = v;
        else if (k == u"I"_s) p.CustoIntermediario = v;
        else if (k == u"T"_s) p.CT = v;
        else if (k == u"D"_s) p.Densidade = v;
        else p.Lista[std::size_t(k.toInt())] = v;
    }
    return p;
}

} // namespace

// Lets QtTest carry Regra in a data column and fetch it back. The macro specialises a Qt template,
// so it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Regra)

class TstPrecos : public QObject {
    Q_OBJECT
private slots:
    void regras_data()
    {
        // The engine is a column of this test and not global data, so regras() alone runs once per
        // engine; the other tests touch no database.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<Regra>("regra");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("percentuais");  // PERCENT_L2 .. PERCENT_L6
        QTest::addColumn<QString>("listas");       // LISTA1 .. LISTA10 after the rule

        // Plain literals keep the table compact; they become QString through fromUtf8 when the
        // rows are added.
        struct Caso { const char* nome; int inst; Regra regra; const char* antes; const char* perc; const char* listas; };
        const Caso casos[] = {
            // rule 1: a list whose percentage is 0 keeps its value; the others rounded to four decimals
            {"lista1 percentual 0", 1, Regra::Lista1, "1=10 3=7.77", "10 0 33.333 -5 0.00005",
             "10.0000 11.0000 7.7700 13.3333 9.5000 10.0000 0.0000 0.0000 0.0000 0.0000"},
            {"lista1 arredonda meio para cima", 1, Regra::Lista1, "1=1.0003", "50 0 0 0 0",
             "1.0003 1.5005 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000"},
            // 47 cuts each computed list to cents
            {"lista1 47 trunca", instalacao::Instalacao47, Regra::Lista1, "1=10.01 5=1", "5 33.333 -5 0 0",
             "10.0100 10.5100 13.3400 9.5000 1.0000 0.0000 0.0000 0.0000 0.0000 0.0000"},
            // rule 1 ends with the markup from the price
            {"lista1 8 markup", instalacao::Instalacao8, Regra::Lista1, "1=150 C=100", "10 0 0 0 0",
             "150.0000 165.0000 0.0000 0.0000 0.0000 50.0000 0.0000 0.0000 0.0000 0.0000"},
            // 81: list 1 from the markup; 4 from the unrounded 3
            {"81 escada", instalacao::Instalacao81, Regra::Markup, "6=0.1 C=10", "",
             "10.0100 9.5100 12.5100 11.8900 0.0000 0.1000 0.0000 0.0000 0.0000 0.0000"},
            // 81: a lower cost never lowers list 1; the others follow the old list 1
            {"81 custo cai", instalacao::Instalacao81, Regra::UltimoCusto, "1=10.01 2=1 3=1 4=1 6=10 C=5", "",
             "10.0100 9.5100 12.5100 11.8900 0.0000 10.0000 0.0000 0.0000 0.0000 0.0000"},
            {"81 custo sobe", instalacao::Instalacao81, Regra::UltimoCusto, "1=10.01 6=10 C=20", "",
             "22.0000 20.9000 27.5000 26.1300 0.0000 10.0000 0.0000 0.0000 0.0000 0.0000"},
            // 160, 170, 171: cost + cost x markup / 100 in fixed point
            {"171 markup", instalacao::Instalacao171, Regra::Markup, "6=33.3333 C=12.3457", "",
             "16.4609 0.0000 0.0000 0.0000 0.0000 33.3333 0.0000 0.0000 0.0000 0.0000"},
            // 170 rounds then cuts to cents: 12.3456 -> 12.35
            {"170 markup 12.3456", instalacao::Instalacao170, Regra::Markup, "6=23.456 C=10", "",
             "12.3500 0.0000 0.0000 0.0000 0.0000 23.4560 0.0000 0.0000 0.0000 0.0000"},
            {"160 ultimo custo dois markups", instalacao::Instalacao160, Regra::UltimoCusto, "6=50 7=20 C=8", "",
             "12.0000 9.6000 0.0000 0.0000 0.0000 50.0000 20.0000 0.0000 0.0000 0.0000"},
            {"160 markup so lista1", instalacao::Instalacao160, Regra::Markup, "2=1 6=50 7=20 C=8", "",
             "12.0000 1.0000 0.0000 0.0000 0.0000 50.0000 20.0000 0.0000 0.0000 0.0000"},
            {"outra instalacao markup nada", 1, Regra::Markup, "1=3 6=50 C=8", "",
             "3.0000 0.0000 0.0000 0.0000 0.0000 50.0000 0.0000 0.0000 0.0000 0.0000"},
            // price to markup: PercMarkup 150/100 -> 50, and its zeros
            {"8 percmarkup", instalacao::Instalacao8, Regra::PrecoVenda, "1=150 C=100", "",
             "150.0000 0.0000 0.0000 0.0000 0.0000 50.0000 0.0000 0.0000 0.0000 0.0000"},
            {"418 percmarkup quatro casas", instalacao::Instalacao418, Regra::PrecoVenda, "1=10 C=3", "",
             "10.0000 0.0000 0.0000 0.0000 0.0000 233.3333 0.0000 0.0000 0.0000 0.0000"},
            {"8 custo zero", instalacao::Instalacao8, Regra::PrecoVenda, "1=150 6=7", "",
             "150.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000"},
            {"8 preco zero", instalacao::Instalacao8, Regra::PrecoVenda, "6=7 C=100", "",
             "0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000"},
            {"150 custo intermediario", instalacao::Instalacao150, Regra::PrecoVenda, "1=150 C=10 I=120", "",
             "150.0000 0.0000 0.0000 0.0000 0.0000 25.0000 0.0000 0.0000 0.0000 0.0000"},
            {"170 markup truncado", instalacao::Instalacao170, Regra::PrecoVenda, "1=10 C=3", "",
             "10.0000 0.0000 0.0000 0.0000 0.0000 233.3300 0.0000 0.0000 0.0000 0.0000"},
            {"estatisticos 8", instalacao::Instalacao8, Regra::Estatisticos, "1=12 C=10", "",
             "12.0000 0.0000 0.0000 0.0000 0.0000 20.0000 0.0000 0.0000 0.0000 0.0000"},
            {"estatisticos 170 nada", instalacao::Instalacao170, Regra::Estatisticos, "1=12 6=1 C=10", "",
             "12.0000 0.0000 0.0000 0.0000 0.0000 1.0000 0.0000 0.0000 0.0000 0.0000"},
            {"160 markup2", instalacao::Instalacao160, Regra::Markup2, "7=12.5 C=8", "",
             "0.0000 9.0000 0.0000 0.0000 0.0000 0.0000 12.5000 0.0000 0.0000 0.0000"},
            {"160 preco2", instalacao::Instalacao160, Regra::Preco2, "2=9 C=8", "",
             "0.0000 9.0000 0.0000 0.0000 0.0000 0.0000 12.5000 0.0000 0.0000 0.0000"},
            {"121 densidade", instalacao::Instalacao121, Regra::Densidade, "T=1.234 D=2.5", "",
             "0.0000 3.0900 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000"},
            {"121 densidade zero", instalacao::Instalacao121, Regra::Densidade, "2=4 T=1.234", "",
             "0.0000 4.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000"},
        };
        // Each case is repeated for each engine, with the engine's name in front of the row name
        // so that the two stay distinct in the results.
        for (const QString& e : pcptest::engines())
            for (const Caso& c : casos)
                QTest::newRow(qPrintable(e + u' ' + QString::fromUtf8(c.nome)))
                    << e << c.inst << c.regra << QString::fromUtf8(c.antes) << QString::fromUtf8(c.perc)
                    << QString::fromUtf8(c.listas);
    }
    void regras()
    {
        QFETCH(QString, engine);
        QFETCH(int, instalacao);
        QFETCH(Regra, regra);
        QFETCH(QString, antes);
        QFETCH(QString, percentuais);
        QFETCH(QString, listas);

        PrecosProduto p = precos(antes);
        // The braces zero every slot. Under rule 1 a percentage of 0 leaves its list alone, so a
        // slot not filled below has no effect.
        PercentuaisListas perc{};
        const QStringList ps = percentuais.split(u' ', Qt::SkipEmptyParts);
        // The first percentage belongs to list 2, hence k + 2: "10 0 33.333 -5 0.00005" puts 10 in
        // perc[2] and 0.00005 in perc[6]. An empty text gives no parts and the loop doesn't run.
        for (int k = 0; k < ps.size(); ++k) perc[std::size_t(k + 2)] = ps[k].toDouble();
        // There is no default: a new Regra value needs its own case here, or the starting prices
        // would be stored as they came.
        switch (regra) {
        // With list 1 at 10.01, 5 percent gives 10.5105: installation 47 keeps 10.51. Elsewhere
        // four decimals stay, an exact half going up: 1.0003 plus 50 percent is 1.50045, stored as
        // 1.5005.
        case Regra::Lista1: ListasDaLista1(p, perc, instalacao); break;
        // On 81, cost 10 and markup 0.1 give list 1 = 10.01. List 3 is 10.01 x 1.25 = 12.5125,
        // shown as 12.51, and list 4 is 12.5125 x 0.95 = 11.886875, so 11.89; starting from 12.51
        // it would be 11.88.
        case Regra::Markup: PrecoDoMarkup(p, SaidaMarkup::MarkUp, instalacao); break;
        // On 81, cost 5 with markup 10 gives 5.50, below the old 10.01, which stays; cost 20 gives
        // 22. On 160 this path also sets list 2 from the second markup, 8 x 1.20 = 9.60, while the
        // Markup path leaves list 2 as it was.
        case Regra::UltimoCusto: PrecoDoMarkup(p, SaidaMarkup::UltimoCusto, instalacao); break;
        // The markup goes to list 6 as (price / cost - 1) x 100: 10 over 3 gives 233.3333, or
        // 233.33 on 170. A zero cost or price on 8 overwrites the old markup with 0. On 150 the
        // intermediate cost is the divisor: 150 over 120 gives 25.
        case Regra::PrecoVenda: MarkupDoPreco(p, instalacao); break;
        case Regra::Estatisticos: MarkupAoEntrarEstatisticos(p, instalacao); break;
        // List 7 holds the second markup and list 2 its price: 8 x 1.125 = 9. The Preco2 rule is
        // the inverse and gets 12.5 back from 9 over 8.
        case Regra::Markup2: Preco2DoMarkup2(p, instalacao); break;
        case Regra::Preco2: Markup2DoPreco2(p, instalacao); break;
        // List 2 becomes CT times density, to cents: 1.234 x 2.5 = 3.085 gives 3.09. With density
        // 0 list 2 keeps its value.
        case Regra::Densidade: PrecoDaDensidade(p, instalacao); break;
        }

        // The rule has already run in memory; the database only checks storage. It is declared
        // before the query, so the query is destroyed first.
        pcptest::TestDb db(engine);
        db->ensureTable(data::ESTPROMA());
        QString cols = u"Filial, Cod_Reduz"_s, marks = u"1, 1"_s;
        QVariantList vals;
        // Column names, placeholders and values grow together, so the nth mark binds the nth list.
        for (int k = 1; k <= 10; ++k) {
            cols += u", LISTA%1"_s.arg(k);
            marks += u", ?"_s;
            vals << p.Lista[std::size_t(k)];
        }
        db->exec(u"INSERT INTO ESTPROMA (%1) VALUES (%2)"_s.arg(cols, marks), vals);
        QSqlQuery q(db->sql());
        // 19 is the length of "Filial, Cod_Reduz, ", so the select starts at LISTA1 and result
        // column k is list k + 1. Changing the fixed columns above means changing this number. No
        // WHERE is needed, as the table holds one row.
        QVERIFY(q.exec(u"SELECT %1 FROM ESTPROMA"_s.arg(cols.mid(19))));
        QVERIFY(q.next());
        QStringList lidas;
        for (int k = 0; k < 10; ++k) {
            const double v = q.value(k).toDouble();
            const Currency c = Currency::fromDouble(v);
            // Currency holds four decimals, so the trip through it returns the same double only if
            // the stored value had no more than four. Without this check toString() would hide a
            // residue such as 9.50950001.
            QVERIFY2(c.toDouble() == v, qPrintable(u"LISTA%1 = %2 has more than four decimals"_s.arg(k + 1).arg(v, 0, 'g', 17)));
            lidas << c.toString();
        }
        // All ten lists are compared at once, so a rule that changes a list it should leave alone
        // fails too.
        QCOMPARE(lidas.join(u' '), listas);
    }

    void margens_data()
    {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("margens");
        QTest::newRow("custo zero") << u"1=10 2=20"_s << u"0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000"_s;
        // Each margin is (list / cost - 1) x 100: 15 over 10 gives 50 and 9.99 gives -0.1. A list
        // of 0 or below gives 0, not -100 or less, and so does a cost of zero.
        QTest::newRow("listas e custo")
            << u"1=15 2=10 3=0 4=-1 5=9.99 10=30 C=10"_s
            << u"50.0000 0.0000 0.0000 0.0000 -0.1000 0.0000 0.0000 0.0000 0.0000 200.0000"_s;
        QTest::newRow("quatro casas") << u"1=10 C=3"_s << u"233.3333 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000"_s;
    }
    void margens()
    {
        QFETCH(QString, antes);
        QFETCH(QString, margens);
        const auto m = MargensListas(precos(antes));
        QStringList l;
        // The result is indexed by list number, so the loop starts at 1.
        for (std::size_t i = 1; i <= 10; ++i) l << m[i].toString();
        QCOMPARE(l.join(u' '), margens);
    }

    void icmsSt_data()
    {
        QTest::addColumn<double>("preco");
        QTest::addColumn<double>("aliquota");
        QTest::addColumn<double>("mva");
        QTest::addColumn<QString>("mensagem");  // empty: nothing shown
        // The tax on the price raised by the MVA, less the tax on the price itself: 140 x 18% =
        // 25.2, minus 18, leaves 7.2 on top of 100.
        QTest::newRow("100 18 40") << 100.0 << 18.0 << 40.0 << u"MVA: 40 - ST: 107,2 - %: 7,2"_s;
        QTest::newRow("price with ST whole") << 100.0 << 25.0 << 20.0 << u"MVA: 20 - ST: 105 - %: 5"_s;
        QTest::newRow("thousands") << 10000.0 << 18.0 << 40.0 << u"MVA: 40 - ST: 10720 - %: 7,2"_s;
        // The percentage follows the price in cents: 35.45 - 33.33 = 2.12, which is 6.36% of
        // 33.33. The unrounded figures would give 6.375%.
        QTest::newRow("quebrados") << 33.33 << 17.0 << 37.5 << u"MVA: 37,5 - ST: 35,45 - %: 6,36"_s;
        QTest::newRow("mva zero") << 100.0 << 18.0 << 0.0 << QString();
        QTest::newRow("preco zero") << 0.0 << 18.0 << 40.0 << QString();
        QTest::newRow("aliquota zero") << 100.0 << 0.0 << 40.0 << QString();
        QTest::newRow("mva negativa") << 100.0 << 18.0 << -5.0 << QString();
    }
    void icmsSt()
    {
        QFETCH(double, preco);
        QFETCH(double, aliquota);
        QFETCH(double, mva);
        QFETCH(QString, mensagem);
        const auto st = CalculaIcmsSt(preco, aliquota, mva);
        // An empty message stands for no result at all: a zero price, rate or MVA, or a negative
        // MVA, must return an empty optional.
        QCOMPARE(st.has_value(), !mensagem.isEmpty());
        if (st) QCOMPARE(MensagemIcmsSt(*st), mensagem);
    }

    // Checks the values behind the message, which formatting could mask. Raw Currency units are
    // ten-thousandths, so 1072000 is 107.2 and 72000 is 7.2.
    void icmsStPassos()
    {
        const auto st = CalculaIcmsSt(100, 18, 40);
        QVERIFY(st);
        QCOMPARE(st->PrecoComSt, Currency::fromRaw(1072000));
        QCOMPARE(st->Aumento, Currency::fromRaw(72000));
        QCOMPARE(st->Mva, Currency::fromInt(40));
    }
};

// No widgets are used, so a core application is enough.
QTEST_GUILESS_MAIN(TstPrecos)
#include "tst_precos.moc"
