// The quantities of the talão prints as the database keeps them: sheet quantities of six
// decimals, pairs with halves, consumption per size and the weight of a pair stay double from
// the column to the page, and only the printed result is rounded, on both engines.
#include "TalaoFixture.h"
#include "platform/report/Report.h"
#include "support/TestDb.h"
#include "talao/TalaoComponentes.h"
#include "talao/TalaoFerun.h"
#include "talao/TalaoPelquin.h"
#include "talao/TalaoSolados.h"
#include "talao/TalaoVesk.h"
#include "talao/TalaoYvosk.h"
#include <QtTest>

using namespace pcp;
using namespace pcp::talao;
using namespace talaotest;
using pcptest::TestDb;

namespace {

// Collects the printed texts of one report element across the pages in page order, so the tests
// compare what reaches the paper and not the values held in the talão structures.
QStringList textos(const report::Document& d, const QString& elemento)
{
    QStringList t;
    for (const report::Page& p : d.pages) t << p.texts(elemento);
    return t;
}

// Product 100 with one sheet line of `porPar` of component 501 under the application `aplic`.
void produtoComLinha(db::Database& db, double porPar, const QString& aplic = u"FORRO"_s)
{
    criaTabelas(db);
    aplica(db, 1, aplic);
    produto(db, 100, u"REF-100"_s, u"BOLSA"_s);
    produto(db, 501, u"C1"_s, u"LONA"_s);
    ficha(db, 100, u""_s, 1, 501, 1, porPar);
}

// One order, 300 of client 20, with a single item of product 100. The pairs are bound as a double
// parameter, so a half such as 12.5 reaches the column without passing through SQL text.
void item(db::Database& db, double pares)
{
    db.exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor) VALUES (1, '0', 300, 20)"_s);
    db.exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, QUANTIDADE) VALUES (1, '0', 300, 20, 1, 100, ?)"_s,
            {pares});
}

// The bags talão: the component's consumption for the talão ("##0.000").
QString bolsas(db::Database& db, double porPar, double pares)
{
    produtoComLinha(db, porPar);
    lote(db, 7, 1, u"35"_s, pares);
    const TalaoComponentes t = MontaTalaoBolsas(LeTaloes(db, 1, 7, 0, 999999, LeituraBolsas()));
    return textos(RelatorioTalaoBolsas(t, {})->prepare(), u"dbCons1"_s).join(u'|');
}

// The cutting tickets of 187 and of 198/307: "Cons.Tot." ("#,##0.0000").
QString yvosk(db::Database& db, double porPar, double pares)
{
    produtoComLinha(db, porPar);
    item(db, pares);
    const QList<TicketYvosk> t = MontaTalaoYvosk(LeItens(db, 1, {0, 999999, 0, 999, {}}));
    return textos(RelatorioTalaoYvosk(t, {})->prepare(), u"dbConsumoTotal"_s).join(u'|');
}

// Same order as the 187 ticket, but the reading is narrowed to order 300 and client 20. The date
// handed to the report is fixed, so the run does not depend on the current day.
QString vesk(db::Database& db, double porPar, double pares)
{
    produtoComLinha(db, porPar);
    item(db, pares);
    const TalaoVesk t = MontaTalaoVesk(LeItens(db, 1, {300, 300, 0, 999, 20}), 1, 999999);
    return textos(RelatorioTalaoVesk(t, {{}, QDate(2026, 4, 1), {}})->prepare(), u"dbConsumoTotal"_s).join(u'|');
}

// 130: a production-order line of 0 a pair takes the consumption of the talão's size ("##0.000").
QString pelquin(db::Database& db, double porTamanho, double pares)
{
    produtoComLinha(db, 0, u"COR 1"_s);
    db.exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Item, Sequencia, NumOrdServ) VALUES (1, '0', 300, 20, 1, 4, 55)"_s);
    db.exec(u"INSERT INTO OS (Filial, NumOrdServ, Item) VALUES (1, 55, 4)"_s);
    db.exec(u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Componente, Quantidade, Aplicacao) VALUES (1, 55, 1, 501, 0, 1)"_s);
    db.exec(u"INSERT INTO CONSUOSI (Filial, NumOrdServ, OrdComp, Tamanho, Consumo) VALUES (1, 55, 1, '35', ?)"_s, {porTamanho});
    lote(db, 7, 1, u"35"_s, pares);
    OQueLer ler;
    ler.ficha = false;
    ler.ordens = ler.consumos = ler.itens = ler.clientes = true;
    return textos(RelatorioTalaoPelquin(MontaTalaoPelquin(LeTaloes(db, 1, 7, 0, 999999, ler)), {})->prepare(), u"dbCor1Cons"_s).join(u'|');
}

// 185: the coupon's weight, the pairs times the weight of a pair of the size ("##0.000").
QString peso(db::Database& db, double lista6, double pares)
{
    criaTabelas(db);
    produto(db, 100, u"REF-100"_s, u"SOLA"_s);
    db.exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO, LISTA6) VALUES (1, 100, '35', ?)"_s, {lista6});
    lote(db, 7, 1, u"35"_s, pares);
    OQueLer ler;
    ler.pedidos = ler.representantes = ler.itens = ler.todasAsLinhas = ler.clientes = ler.tamanhos = ler.paresDosItens = true;
    const TalaoSolados t = MontaTalaoSolados(LeTaloes(db, 1, 7, 0, 999999, ler));
    return textos(RelatorioCuponsSolados(t, {{}, u"7"_s})->prepare(), u"dbPeso1"_s).join(u'|');
}

} // namespace

// Each test slot runs once per row of the slot with the same name plus _data, and both take the
// database engine from the row.
class TstQuantidades : public QObject {
    Q_OBJECT
private slots:
    void consumo_data();
    void consumo();
    void controleFerun_data() { pcptest::engineRows(); }
    void controleFerun();
};

void TstQuantidades::consumo_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("impressao");
    QTest::addColumn<double>("fator");   // per pair (sheet, size consumption, weight)
    QTest::addColumn<double>("pares");
    QTest::addColumn<QString>("texto");
    struct Caso {
        const char* nome;
        const char* impressao;
        double fator, pares;
        const char* texto;
    };
    // The factors are chosen so that rounding before the multiplication changes the text. 0.00125
    // cut to three decimals would give 0.001 x 24 = 0,024 instead of 0,030, and 12.5 pairs cut to
    // 12 would give 2,400 instead of 2,500. 0.12345 x 24 is 2.9628, which prints as 2,963 with
    // three decimals and in full with four.
    const Caso casos[] = {
        {"bags 0.00125 x 24", "bolsas", 0.00125, 24, "0,030"},
        {"bags 0.12345 x 24", "bolsas", 0.12345, 24, "2,963"},
        {"bags 0.25 x 12", "bolsas", 0.25, 12, "3,000"},
        {"bags 0.2 x 12.5 pairs", "bolsas", 0.2, 12.5, "2,500"},
        {"187 0.00125 x 24", "yvosk", 0.00125, 24, "0,0300"},
        {"187 0.12345 x 24", "yvosk", 0.12345, 24, "2,9628"},
        {"187 0.125 x 24", "yvosk", 0.125, 24, "3,0000"},
        {"198 0.00125 x 24", "vesk", 0.00125, 24, "0,0300"},
        {"198 0.12345 x 24", "vesk", 0.12345, 24, "2,9628"},
        {"130 size 0.04125 x 12", "pelquin", 0.04125, 12, "0,495"},
        {"130 size 0.4 x 12", "pelquin", 0.4, 12, "4,800"},
        {"185 weight 0.00125 x 24", "peso", 0.00125, 24, "0,030"},
        {"185 weight 0.0375 x 12", "peso", 0.0375, 12, "0,450"},
    };
    // Every case runs on every engine, and the engine's name in front keeps the row names
    // distinct.
    for (const QString& e : pcptest::engines())
        for (const Caso& c : casos)
            QTest::newRow(qPrintable(e + u": "_s + QString::fromLatin1(c.nome)))
                << e << QString::fromLatin1(c.impressao) << c.fator << c.pares << QString::fromLatin1(c.texto);
}

void TstQuantidades::consumo()
{
    QFETCH(QString, engine);
    QFETCH(QString, impressao);
    QFETCH(double, fator);
    QFETCH(double, pares);
    QFETCH(QString, texto);
    // A new TestDb for each row, since the helpers create the tables and reuse the same keys.
    TestDb db(engine);
    QString obtido;
    if (impressao == u"bolsas"_s) obtido = bolsas(*db, fator, pares);
    else if (impressao == u"yvosk"_s) obtido = yvosk(*db, fator, pares);
    else if (impressao == u"vesk"_s) obtido = vesk(*db, fator, pares);
    else if (impressao == u"pelquin"_s) obtido = pelquin(*db, fator, pares);
    else obtido = peso(*db, fator, pares);
    // Compared as text, because the decimal comma and the trailing zeros are part of what is
    // checked.
    QCOMPARE(obtido, texto);
}

// 204: quantities with their fractions, total cuts with the decimal comma, price and value in
// the currency format with two decimals.
void TstQuantidades::controleFerun()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    produtoComLinha(*db, 1, u"CABEDAL"_s);
    // There is no WHERE because the sheet holds just the line inserted above; its 3 cuts are the
    // factor behind the total cuts below.
    db->exec(u"UPDATE FICHATIT SET OBSERV = 'NAV01', NumCortes = 3"_s);
    // Programme number 9 is the one passed to LeControleFerun below, so the two must change
    // together.
    db->exec(u"INSERT INTO PDCPS (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Progr) VALUES (1, '0', 300, 20, 9)"_s);
    db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_Pdcp, Cod_Clifor, Num_Item, Cod_Reduz, QUANTIDADE, PRECO_UNIT, NumOrdServ, COMPLFICHA) "
             "VALUES (1, '0', 300, 20, 1, 100, 2.5, 1234.5, 55, '')"_s);
    db->exec(u"INSERT INTO OSI (Filial, NumOrdServ, OrdComp, Componente, Quantidade, Aplicacao) VALUES (1, 55, 1, 501, 1, 1)"_s);
    const auto c = LeControleFerun(*db, 1, 9, true);
    // Stops the test here when nothing was read, before the result is dereferenced.
    QVERIFY(c);
    const report::Document d = RelatorioControleFerun(*c, {})->prepare();
    QCOMPARE(textos(d, u"dbQuantidade"_s).first(), u"2,5"_s);
    QCOMPARE(textos(d, u"dbPreco_Unit"_s).first(), u"R$ 1.234,50"_s);
    // 2.5 pairs x 1234.5 = 3086.25; a quantity rounded to whole pairs would miss it.
    QCOMPARE(textos(d, u"dbValor"_s).first(), u"R$ 3.086,25"_s);
    // 3 cuts x 2.5 pairs = 7.5. The whole list is compared, so the total must also be printed
    // exactly once.
    QCOMPARE(textos(d, u"dbTotalCortes"_s), QStringList{u"7,5"_s});
}

// The moc output is included after the class because a Q_OBJECT class declared in a .cpp file
// needs its generated code in the same translation unit.
QTEST_MAIN(TstQuantidades)
#include "tst_quantidades.moc"
