// What the technical-sheet editor decides and writes, apart from its screen: the quantity from
// cuts, the line checks in their order, installation 172's metres per kg, the saving of a line and
// of a sheet, the cancelled new sheet, the chooser's query and the copy into other companies.
#include "core/Instalacoes.h"
#include "core/RunState.h"
#include "data/Alias.h"
#include "data/Esquema.h"
#include "data/Tabelas.h"
#include "support/Empresas.h"
#include "support/TestDb.h"
#include "techsheet/CadFichaTecnicaDados.h"
#include "techsheet/FichaRegras.h"
#include "techsheet/RecusaEscritas.h"
#include "techsheet/RegisterTestKit.h"
#include <QUuid>
#include <QtTest>

using namespace pcp;
using namespace pcp::techsheet;
using namespace Qt::Literals::StringLiterals;
using pcptest::Instalacao;
using pcptest::TestDb;
using sheettest::column;

namespace {

// Product 100 (gridded, sizes 34 to 36) with components 200 (a material), 300 (a sub-assembly
// with a sheet of its own) and 400 (an operation, class "90"); applications 1 "CABEDAL" and
// 2 "ETIQUETA" (consumption in a grid).
void fixture(db::Database& d)
{
    // The later tests lean on these values. GRADE is '1' for product 100 and '0' for 500, so the
    // first has consumption by size and the second does not. The names and references are chosen
    // so that code, name and reference each give a different order.
    d.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, GRADE, Qtd_Conv, PESO) VALUES (1, 100, 'SAPATO', 'REF.10', '1', 1, 0)"_s);
    d.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, UNID_PAD, Qtd_Conv, LISTA1) VALUES (1, 200, 'COURO PRETO', 'CP', 'M2', 2.5, 12.5)"_s);
    d.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, Qtd_Conv) VALUES (1, 300, 'SOLA MONTADA', 'SM', 1)"_s);
    d.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, Nivel1) VALUES (1, 400, 'COSTURA', 'OP', '90')"_s);
    d.exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, GRADE) VALUES (1, 500, 'BOLSA', 'B', '0')"_s);
    // Three sizes, so a line of product 100 that gets its consumption written has three rows in
    // CONSUMO.
    for (const char* t : {"34", "35", "36"})
        d.exec(u"INSERT INTO TAMANHO (Filial, Cod_Reduz, TAMANHO) VALUES (1, 100, ?)"_s, {QString::fromLatin1(t)});
    d.exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, ImprConsumoEmGrade) VALUES (1, 'CABEDAL', ?)"_s, {false});
    d.exec(u"INSERT INTO APLICA (Cod_Aplica, DESC_APLIC, ImprConsumoEmGrade) VALUES (2, 'ETIQUETA', ?)"_s, {true});
    // This header alone is what makes 300 a sub-assembly: the chooser's filter and MarcasFicha
    // find it by its sheet. It has no lines.
    d.exec(u"INSERT INTO FICHATEC (Filial, Cod_Reduz, COMPLFICHA) VALUES (1, 300, '')"_s);
}

// Writes a line straight into FICHATIT, past GravaLinha, so no CONSUMO rows come with it. Tests
// use it when the rows must come from the function under test. The complement goes through
// ComplementoFicha so that the line belongs to the sheet that CriaFicha made for the same text.
void linha(db::Database& d, int produto, const QString& compl_, int ord, int componente, double qtd, int aplic)
{
    d.exec(u"INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente, QUANTIDADE, APLICACAO, TipoItem) "
           "VALUES (1, ?, ?, ?, ?, ?, ?, 'COMP')"_s,
           {produto, ComplementoFicha(compl_), ord, componente, qtd, aplic});
}

QStringList consumo(db::Database& d, int produto = 100)
{
    return column(d, u"SELECT OrdComp, TAMANHO, CONSUMO, Componente FROM CONSUMO WHERE Cod_Reduz = %1 "
                     "ORDER BY OrdComp, TAMANHO"_s.arg(produto));
}

// A snapshot of the product's headers, lines and sizes in one list, compared before and after an
// operation. COR is not part of it, so a test that changes the colour must query it apart.
QStringList sheet(db::Database& d, int produto = 100)
{
    return column(d, u"SELECT COMPLFICHA, Trilhos FROM FICHATEC WHERE Cod_Reduz = %1 ORDER BY COMPLFICHA"_s.arg(produto))
           + column(d, u"SELECT OrdComp, Componente, QUANTIDADE FROM FICHATIT WHERE Cod_Reduz = %1 ORDER BY OrdComp"_s.arg(produto))
           + consumo(d, produto);
}

} // namespace

// The rules that need no database are tested by tables of values. The others build a fresh TestDb
// for each data row, and their rows run over the database engines, either through engineRows() or
// through a _data function that adds its own columns.
class TstFichaEditor : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before each data row, so run state left by one row does not reach the
    // next.
    void init() { ResetRunState(); }

    void quantityFromCuts_data();
    void quantityFromCuts();
    void lineChecks_data();
    void lineChecks();
    void metresPerKg_data();
    void metresPerKg();
    void panelsAndPresets();
    void photoNames_data();
    void photoNames();

    // engineRows() supplies the "engine" column that the test body fetches, with no other data.
    void savingALineWritesItsSizes_data() { pcptest::engineRows(); }
    void savingALineWritesItsSizes();
    void savingASheetRewritesPositiveLines_data() { pcptest::engineRows(); }
    void savingASheetRewritesPositiveLines();
    void sheetOf172_data() { pcptest::engineRows(); }
    void sheetOf172();
    void newSheetAndItsCancel_data() { pcptest::engineRows(); }
    void newSheetAndItsCancel();
    void productList_data() { pcptest::engineRows(); }
    void productList();
    void chooserQuery_data() { pcptest::engineRows(); }
    void chooserQuery();
    void chooserFindsAccentedNamesInAnyCase_data();
    void chooserFindsAccentedNamesInAnyCase();

    void replication_data() { pcptest::engineRows(); }
    void replication();

    void deletionWaitsForAnotherUsersEdit_data();
    void deletionWaitsForAnotherUsersEdit();
    void sheetDeletedMeanwhileIsNotSaved_data() { pcptest::engineRows(); }
    void sheetDeletedMeanwhileIsNotSaved();
    void undoneSaveKeepsWhatWasTyped_data();
    void undoneSaveKeepsWhatWasTyped();
};

void TstFichaEditor::quantityFromCuts_data()
{
    // The units and the factor are kept as text and turned into numbers in the test, so a row
    // shows the decimals exactly as written.
    QTest::addColumn<int>("instalacao");
    QTest::addColumn<double>("typed");
    QTest::addColumn<qlonglong>("cortes");
    QTest::addColumn<QString>("unidades");
    QTest::addColumn<QString>("conv");
    QTest::addColumn<QString>("expected");   // empty: refused
    const int yvosk = instalacao::Yvosk, ferun = instalacao::Ferun;
    // Rounding would give 1.2346; the expected 1.2345 shows that the digits past the fourth are
    // dropped.
    QTest::newRow("typed cut to four decimals") << yvosk << 1.23456 << 0LL << u"0"_s << u"1"_s << u"1.2345"_s;
    // 1.2345 has no exact binary form, so the cut must not turn it into 1.2344.
    QTest::newRow("typed four decimals kept") << yvosk << 1.2345 << 0LL << u"0"_s << u"1"_s << u"1.2345"_s;
    // Cutting downwards would give -0.1235; the digits are dropped toward zero instead.
    QTest::newRow("typed negative cut toward zero") << yvosk << -0.12349 << 0LL << u"0"_s << u"1"_s << u"-0.1234"_s;
    // 3 cuts × 2.5 units / factor 4 = 1.875. The typed 9 is ignored once the cuts and units are
    // both given.
    QTest::newRow("cuts over the factor") << yvosk << 9.0 << 3LL << u"2.5"_s << u"4"_s << u"1.875"_s;
    // 2 × 1 / 3 = 0.66666..., which rounding would make 0.6667.
    QTest::newRow("cuts cut, not rounded") << yvosk << 0.0 << 2LL << u"1"_s << u"3"_s << u"0.6666"_s;
    QTest::newRow("one cut value zero keeps the typed") << yvosk << 0.5 << 3LL << u"0"_s << u"4"_s << u"0.5"_s;
    // With cuts and units given, a zero factor leaves no quotient, and the typed 0.5 is not used
    // in its place.
    QTest::newRow("factor zero refused") << yvosk << 0.5 << 3LL << u"2"_s << u"0"_s << QString();
    // With no cuts the typed value is taken before the factor matters, so its zero refuses
    // nothing.
    QTest::newRow("factor zero without cuts is no matter") << yvosk << 0.5 << 0LL << u"2"_s << u"0"_s << u"0.5"_s;
    // the stored factors as they are: only the quotient is cut
    QTest::newRow("units of five decimals") << yvosk << 0.0 << 3LL << u"0.33335"_s << u"1"_s << u"1.0000"_s;
    // 3 × 1 / 0.33333 = 9.00009, cut to 9.0000. Cutting the factor to 0.3333 first would give
    // 9.0009. In the row above, 3 × 0.33335 = 1.00005 gives 1.0000, where units cut first would
    // give 0.9999.
    QTest::newRow("factor of five decimals") << yvosk << 0.0 << 3LL << u"1"_s << u"0.33333"_s << u"9.0000"_s;
    QTest::newRow("typed six decimals cut") << yvosk << 0.000125 << 0LL << u"0"_s << u"1"_s << u"0.0001"_s;
    // Here neither the cuts nor the four-decimal limit apply: 3 × 2 / 1 would be 6, yet the typed
    // 1.23456 comes back whole. The next row shows that a zero factor is not refused either.
    QTest::newRow("204 keeps the typed exactly") << ferun << 1.23456 << 3LL << u"2"_s << u"1"_s << u"1.23456"_s;
    QTest::newRow("204 with factor zero") << ferun << 1.23456 << 3LL << u"2"_s << u"0"_s << u"1.23456"_s;
}

void TstFichaEditor::quantityFromCuts()
{
    QFETCH(int, instalacao);
    QFETCH(double, typed);
    QFETCH(qlonglong, cortes);
    QFETCH(QString, unidades);
    QFETCH(QString, conv);
    QFETCH(QString, expected);
    const auto q = QuantidadeDosCortes(instalacao, {typed, cortes, unidades.toDouble(), conv.toDouble()});
    if (expected.isEmpty()) {
        // An empty result is the refusal, which is different from a quantity of zero.
        QVERIFY(!q);
        return;
    }
    QVERIFY(q);
    // QCOMPARE allows doubles a tiny relative difference, far smaller than one unit in the fourth
    // decimal, so binary noise passes but a wrong cut does not.
    QCOMPARE(*q, expected.toDouble());
}

void TstFichaEditor::lineChecks_data()
{
    // A warning (aviso) lets the checks go on, while a refusal (recusa) ends them. A refused row
    // leaves tipoGravado empty because the test does not compare it.
    QTest::addColumn<int>("instalacao");
    QTest::addColumn<int>("componente");
    QTest::addColumn<bool>("cadastrado");
    QTest::addColumn<bool>("temFicha");
    QTest::addColumn<int>("aplicacao");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("nivel1");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<QString>("recusa");
    QTest::addColumn<QString>("tipoGravado");
    const QString sub = u"ATENÇÃO, Este Componente possui Ficha Técnica!"_s;
    const QString apl = u"Você deve informar a aplicação do componente!"_s;
    // An empty type becomes COMP; the next row shows that a type already given, SERV, is kept.
    QTest::newRow("plain material") << 1 << 200 << true << false << 1 << QString() << QString() << QString() << QString() << u"COMP"_s;
    QTest::newRow("type kept") << 1 << 200 << true << false << 1 << u"SERV"_s << QString() << QString() << QString() << u"SERV"_s;
    // This row would also fail on the application, 0, and would raise the sheet warning, since
    // temFicha is true. Getting just this text, with no warning, proves that the comparison with
    // the product comes first.
    QTest::newRow("the product itself first") << 1 << 100 << true << true << 0 << QString() << QString() << QString()
                                              << u"Componente = Produto Pronto"_s << QString();
    QTest::newRow("unknown component") << 1 << 999 << false << false << 1 << QString() << QString() << QString()
                                       << u"Componente nao Cadastrado : 999"_s << QString();
    QTest::newRow("sub-assembly warned") << 1 << 300 << true << true << 1 << QString() << QString() << sub << QString() << u"COMP"_s;
    // The same text that is a warning elsewhere comes back as the refusal here, with the warning
    // left empty.
    for (int i : {int(instalacao::Zuli), int(instalacao::Instalacao192), int(instalacao::Velstrandor)})
        QTest::addRow("sub-assembly refused by %d", i) << i << 300 << true << true << 1 << QString() << QString() << QString() << sub
                                                      << QString();
    // Both texts come back: the sheet is checked before the application, and the later refusal
    // does not wipe the earlier warning.
    QTest::newRow("warning then no application") << 1 << 300 << true << true << 0 << QString() << QString() << sub << apl << QString();
    QTest::newRow("no application") << 1 << 200 << true << false << 0 << QString() << QString() << QString() << apl << QString();
    // Application 0 is accepted here, and class "10" gives the ordinary type COMP.
    QTest::newRow("367 without application") << int(instalacao::Instalacao367) << 200 << true << false << 0 << QString() << u"10"_s
                                             << QString() << QString() << u"COMP"_s;
    // The class wins over the type given: COMP goes in and SERV comes out because nivel1 is "90".
    // The next row shows that the same class changes nothing in installation 1.
    QTest::newRow("367 operation") << int(instalacao::Instalacao367) << 400 << true << false << 0 << u"COMP"_s << u"90"_s
                                   << QString() << QString() << u"SERV"_s;
    QTest::newRow("class 90 elsewhere is a material") << 1 << 400 << true << false << 1 << QString() << u"90"_s << QString()
                                                      << QString() << u"COMP"_s;
}

void TstFichaEditor::lineChecks()
{
    QFETCH(int, instalacao);
    QFETCH(int, componente);
    QFETCH(bool, cadastrado);
    QFETCH(bool, temFicha);
    QFETCH(int, aplicacao);
    QFETCH(QString, tipo);
    QFETCH(QString, nivel1);
    // The product is fixed at 100, so the row with component 100 is the one that names the product
    // itself.
    const VeredictoLinha v = VerificaLinha(instalacao, {100, componente, cadastrado, temFicha, nivel1, aplicacao, tipo});
    QTEST(v.aviso, "aviso");
    QTEST(v.recusa, "recusa");
    // The flag and the text must agree: a refusal always carries a message, and an accepted line
    // has none.
    QCOMPARE(v.recusada, !v.recusa.isEmpty());
    if (!v.recusada) QTEST(v.tipoItem, "tipoGravado");
}

void TstFichaEditor::metresPerKg_data()
{
    QTest::addColumn<QList<double>>("quantidades");
    QTest::addColumn<QString>("pecas");
    QTest::addColumn<QString>("peso");
    // The first expected value is 1 divided by the sum of the quantities, and the second is the
    // sum itself: 1 / 0.5 = 2.0000.
    QTest::newRow("one line") << QList<double>{0.5} << u"2.0000"_s << u"0.5000"_s;
    // 1 / 0.3 = 3.3333. In doubles 0.1 + 0.2 is not exactly 0.3; in Currency it is.
    QTest::newRow("summed in fixed point") << QList<double>{0.1, 0.2} << u"3.3333"_s << u"0.3000"_s;
    QTest::newRow("rounded at the fourth") << QList<double>{0.0003} << u"3333.3333"_s << u"0.0003"_s;
    QTest::newRow("half goes up") << QList<double>{0.0016} << u"625.0000"_s << u"0.0016"_s;
    // 0.5 - 0.5 leaves 0 to divide by, so there is no result, just as for a sheet without lines.
    QTest::newRow("sum zero refused") << QList<double>{0.5, -0.5} << QString() << QString();
    QTest::newRow("no lines refused") << QList<double>{} << QString() << QString();
}

void TstFichaEditor::metresPerKg()
{
    QFETCH(QList<double>, quantidades);
    pcp::Currency s;
    // Each quantity becomes Currency before it is added, so the sum builds up no binary error.
    for (double q : quantidades) s += pcp::Currency::fromDouble(q);
    const auto p = PecasPorPlaca(s);
    QFETCH(QString, pecas);
    if (pecas.isEmpty()) {
        QVERIFY(!p);
        return;
    }
    QVERIFY(p);
    QCOMPARE(p->pecasPorPlaca.toString(), pecas);
    QTEST(p->peso.toString(), "peso");
}

void TstFichaEditor::panelsAndPresets()
{
    using namespace instalacao;
    // The installation number goes into the message, since a bare QVERIFY in a loop would not tell
    // which one failed.
    for (int i : {int(Yvosk), int(Vesk198), int(Ferun), int(Vesk307)}) QVERIFY2(MostraCortes(i), qPrintable(QString::number(i)));
    QVERIFY(!MostraCortes(Tolvek));
    QVERIFY(MostraDimensoes(Instalacao224) && !MostraDimensoes(Yvosk));
    // The preset lists six or seven rails depending on the installation, and is empty for one
    // without a preset.
    QCOMPARE(TrilhosIniciais(Zuli), u"1/2/3/4/5/6"_s);
    QCOMPARE(TrilhosIniciais(Velstrandor), u"1/2/3/4/5/6"_s);
    QCOMPARE(TrilhosIniciais(Brinor), u"1/2/3/4/5/6/7"_s);
    QCOMPARE(TrilhosIniciais(DVMorvenk), u"1/2/3/4/5/6/7"_s);
    QCOMPARE(TrilhosIniciais(Tolvek), QString());
}

void TstFichaEditor::photoNames_data()
{
    QTest::addColumn<int>("instalacao");
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<QString>("nome");
    // Product code 42 is filled up to six digits and the reference plays no part.
    QTest::newRow("by code") << 1 << u"AB.12"_s << u"000042.jpg"_s;
    // The name stops at the first dot, giving "AB" and not "AB.12". Without a dot, as in the next
    // row, the whole reference is used.
    QTest::newRow("198 before the dot") << int(instalacao::Vesk198) << u"AB.12.3"_s << u"AB.jpg"_s;
    QTest::newRow("307 without dot") << int(instalacao::Vesk307) << u"AB12"_s << u"AB12.jpg"_s;
    QTest::newRow("204 whole reference") << int(instalacao::Ferun) << u"AB.12"_s << u"AB.12.jpg"_s;
}

void TstFichaEditor::photoNames()
{
    QFETCH(int, instalacao);
    QFETCH(QString, referencia);
    QTEST(NomeFotoProduto(instalacao, 42, referencia), "nome");
    // This name has seven digits, one more than the product photo's name by code, so the two are
    // not interchangeable.
    QCOMPARE(NomeFotoImpressao(42), u"0000042.jpg"_s);
}

void TstFichaEditor::savingALineWritesItsSizes()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    db->ensureTables(data::sharedTables());
    fixture(*db);
    const ChaveFicha k{1, 100, QString()};
    QVERIFY(CriaFicha(*db, k, QString()));
    auto itens = TabelaItens(*db);
    // MostraItens brings the dataset to the lines of sheet k, and the steps below edit through
    // that same dataset.
    MostraItens(*itens, k);

    IniciaLinha(*itens, k, 1, true, 1);
    itens->FieldByName(u"Componente"_s).SetValue(200);
    itens->FieldByName(u"QUANTIDADE"_s).SetValue(2.5);
    itens->FieldByName(u"TipoItem"_s).SetValue(u"COMP"_s);
    QCOMPARE(int(GravaLinha(*db, *itens, k, true)), int(DepoisDaLinha::Pronta));
    // None of these three columns was set through a field above, so their values come from
    // IniciaLinha and the save.
    QCOMPARE(column(*db, u"SELECT OrdComp, OrdemImpressao, APLICACAO FROM FICHATIT"_s), QStringList{u"1|1|1"_s});
    // Each size receives the line's full quantity; 2.5 is not shared out among the three.
    QCOMPARE(consumo(*db), (QStringList{u"1|34|2.5|200"_s, u"1|35|2.5|200"_s, u"1|36|2.5|200"_s}));

    // saved again with 3: every size follows
    itens->Edit();
    // Component 200 has a conversion factor of 2.5 too, so saving with 3 also proves that the rows
    // follow the quantity and not the factor.
    itens->FieldByName(u"QUANTIDADE"_s).SetValue(3.0);
    GravaLinha(*db, *itens, k, true);
    QCOMPARE(consumo(*db), (QStringList{u"1|34|3|200"_s, u"1|35|3|200"_s, u"1|36|3|200"_s}));

    // quantity 0 asks for the sizes by hand; a product out of the grid warns of no consumption
    itens->Edit();
    itens->FieldByName(u"QUANTIDADE"_s).SetValue(0.0);
    QCOMPARE(int(GravaLinha(*db, *itens, k, true)), int(DepoisDaLinha::ConsumoPorTamanho));
    itens->Edit();
    // The last argument tells whether the product has a grid. The stored quantity is still 0 from
    // the save above, and false turns the request for sizes into the warning. Each save ends the
    // edit, hence the Edit() before the next one.
    QCOMPARE(int(GravaLinha(*db, *itens, k, false)), int(DepoisDaLinha::SemConsumo));
    itens->Edit();
    itens->FieldByName(u"TipoItem"_s).SetValue(u"SERV"_s);
    // Still quantity 0 and no grid, but a SERV line needs no consumption, so nothing is asked or
    // warned.
    QCOMPARE(int(GravaLinha(*db, *itens, k, false)), int(DepoisDaLinha::Pronta));

    // a new line is stored only when saved
    IniciaLinha(*itens, k, 2, false, 0);
    QCOMPARE(ProximaOrdem(*db, k), 2);
    itens->Cancel();
    QVERIFY(!ExisteLinha(*db, k, 2));
    linha(*db, 100, QString(), 2, 200, 1, 1);
    QCOMPARE(ProximaOrdem(*db, k), 3);
    QVERIFY(ExisteLinha(*db, k, 2));
    QVERIFY(!ExisteLinha(*db, k, 3));
}

void TstFichaEditor::savingASheetRewritesPositiveLines()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    db->ensureTables(data::sharedTables());
    fixture(*db);
    const ChaveFicha k{1, 100, u"A"_s};
    QVERIFY(CriaFicha(*db, k, u"1/2"_s));
    linha(*db, 100, u"A"_s, 1, 200, 1.5, 1);
    // Quantity 0 makes this the line whose hand-typed size must survive the save.
    linha(*db, 100, u"A"_s, 2, 300, 0, 1);
    linha(*db, 100, u"A"_s, 3, 200, 0.25, 2);
    // sizes typed by hand: the line with a quantity gets them overwritten, the one without keeps them
    db->exec(u"INSERT INTO CONSUMO (Filial, Cod_Reduz, Componente, OrdComp, COMPLFICHA, TAMANHO, CONSUMO) VALUES "
             "(1, 100, 200, 1, 'A', '34', 9), (1, 100, 300, 2, 'A', '35', 7)"_s);
    auto fichas = TabelaFichas(*db);
    MostraFichas(*fichas, 1, 100);
    // Edit() works on the current record, so the dataset must stand on sheet A first.
    QVERIFY(fichas->Locate(u"COMPLFICHA"_s, u"A"_s));
    fichas->Edit();
    fichas->FieldByName(u"COR"_s).SetValue(u"PRETO"_s);
    // The three flags are, in order: the sheet already existed, the product has a grid, and the
    // division of installation 172 applies. An empty optional means that nothing was refused.
    QCOMPARE(GravaFicha(*db, *fichas, k, {true, true, false}), std::optional<QString>());
    QCOMPARE(consumo(*db), (QStringList{u"1|34|1.5|200"_s, u"1|35|1.5|200"_s, u"1|36|1.5|200"_s, u"2|35|7|300"_s,
                                        u"3|34|1|200"_s, u"3|35|1|200"_s, u"3|36|1|200"_s}));
    QCOMPARE(column(*db, u"SELECT COR FROM FICHATEC WHERE COMPLFICHA = 'A'"_s), QStringList{u"PRETO"_s});

    // a new sheet is saved without touching the rows
    db->exec(u"DELETE FROM CONSUMO"_s);
    fichas->Edit();
    GravaFicha(*db, *fichas, k, {false, true, false});
    QVERIFY(consumo(*db).isEmpty());
}

void TstFichaEditor::sheetOf172()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    db->ensureTables(data::sharedTables());
    fixture(*db);
    // Product 500 has no grid, so this save concerns the division and the weight, not the sizes.
    const ChaveFicha k{1, 500, QString()};
    QVERIFY(CriaFicha(*db, k, QString()));
    auto fichas = TabelaFichas(*db);
    MostraFichas(*fichas, 1, 500);

    // nothing to divide by: refused, nothing written
    linha(*db, 500, QString(), 1, 200, 0, 1);
    fichas->Edit();
    fichas->FieldByName(u"COR"_s).SetValue(u"AZUL"_s);
    const auto recusa = GravaFicha(*db, *fichas, k, {true, false, true});
    QVERIFY(recusa && recusa->contains(u"zero"_s));
    // After the refusal the record stays in edit, so the typed colour is still there to be saved
    // once the lines are corrected.
    QCOMPARE(fichas->State(), db::DsState::Edit);
    // COR still null shows that the refusal came before the header was written, not after.
    QCOMPARE(column(*db, u"SELECT COUNT(*) FROM FICHATEC WHERE Cod_Reduz = 500 AND COR IS NULL AND PecasPorPlaca IS NULL"_s),
             QStringList{u"1"_s});
    fichas->Cancel();

    linha(*db, 500, QString(), 2, 200, 0.1, 1);
    linha(*db, 500, QString(), 3, 300, 0.2, 1);
    fichas->Edit();
    QCOMPARE(GravaFicha(*db, *fichas, k, {true, false, true}), std::optional<QString>());
    QCOMPARE(column(*db, u"SELECT PecasPorPlaca FROM FICHATEC WHERE Cod_Reduz = 500"_s), QStringList{u"3.3333"_s});
    QCOMPARE(column(*db, u"SELECT PESO FROM ESTPROMA WHERE Cod_Reduz = 500"_s), QStringList{u"0.3"_s});
}

void TstFichaEditor::newSheetAndItsCancel()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    db->ensureTables(data::sharedTables());
    fixture(*db);
    const ChaveFicha main{1, 100, QString()};
    QVERIFY(CriaFicha(*db, main, u"1/2/3/4/5/6"_s));
    // the complement in use is refused, the empty one included; the same complement elsewhere is not
    QVERIFY(!CriaFicha(*db, main, QString()));
    // A complement of one blank counts as the empty one, so it clashes with the main sheet.
    QVERIFY(!CriaFicha(*db, {1, 100, u" "_s}, QString()));
    QVERIFY(CriaFicha(*db, {1, 100, u"B"_s}, QString()));
    QVERIFY(CriaFicha(*db, {1, 200, u"B"_s}, QString()));

    // lines saved while the new sheet was open go with it, and their rows too
    auto itens = TabelaItens(*db);
    MostraItens(*itens, {1, 100, u"B"_s});
    IniciaLinha(*itens, {1, 100, u"B"_s}, 1, true, 1);
    itens->FieldByName(u"Componente"_s).SetValue(200);
    itens->FieldByName(u"QUANTIDADE"_s).SetValue(1.0);
    GravaLinha(*db, *itens, {1, 100, u"B"_s}, true);
    // Makes sure there are size rows to remove; otherwise the empty check after the discard would
    // prove nothing.
    QCOMPARE(consumo(*db).size(), 3);
    DescartaFichaNova(*db, {1, 100, u"B"_s});
    QVERIFY(consumo(*db).isEmpty());
    // The discard goes by product and complement together: the main sheet of 100 keeps its header,
    // and sheet B of product 200 stays.
    QCOMPARE(sheet(*db), (QStringList{u"|1/2/3/4/5/6"_s}));
    QCOMPARE(sheet(*db, 200), (QStringList{u"B|"_s}));
}

void TstFichaEditor::productList()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    db->ensureTables(data::sharedTables());
    fixture(*db);
    // The same code in branch 2: a list that did not filter by branch would show 100 twice.
    db->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA) VALUES (2, 100, 'OUTRA FILIAL', 'X')"_s);
    auto l = TabelaProdutos(*db);
    auto codigos = [&] {
        QStringList c;
        for (l->First(); !l->Eof(); l->Next()) c << l->FieldByName(u"Cod_Reduz"_s).AsString();
        return c.join(u' ');
    };
    MontaListaProdutos(*l, 1, false, 1);
    QCOMPARE(codigos(), u"100 200 300 400 500"_s);
    // The last argument picks the order: 1 by code, 2 by name, 3 by reference. By name it runs
    // BOLSA, COSTURA, COURO PRETO, SAPATO, SOLA MONTADA.
    MontaListaProdutos(*l, 1, false, 2);
    QCOMPARE(codigos(), u"500 400 200 100 300"_s);
    MontaListaProdutos(*l, 1, false, 3);
    QCOMPARE(codigos(), u"500 200 400 100 300"_s);
    // With true the list keeps the products that have a sheet, here just 300.
    MontaListaProdutos(*l, 1, true, 2);
    QCOMPARE(codigos(), u"300"_s);

    MontaListaProdutos(*l, 1, false, 2);
    // The search goes by the field the list is ordered by and ignores case: "cou" passes over
    // COSTURA and stops at COURO PRETO.
    QVERIFY(PosicionaListaProdutos(*l, 2, u"cou"_s));
    QCOMPARE(l->FieldByName(u"Cod_Reduz"_s).AsInteger(), 200);
    MontaListaProdutos(*l, 1, false, 3);
    QVERIFY(PosicionaListaProdutos(*l, 3, u"ref"_s));
    QCOMPARE(l->FieldByName(u"Cod_Reduz"_s).AsInteger(), 100);
    MontaListaProdutos(*l, 1, false, 1);
    QVERIFY(PosicionaListaProdutos(*l, 1, u"400"_s));
    QCOMPARE(l->FieldByName(u"Cod_Reduz"_s).AsInteger(), 400);
    // In code order the text must be a number, so "4x" finds nothing, though 400 begins with 4.
    QVERIFY(!PosicionaListaProdutos(*l, 1, u"4x"_s));

    MarcasFicha m(*db, 1);
    QVERIFY(m.temFicha(300));
    QVERIFY(!m.temFicha(100));
}

void TstFichaEditor::chooserQuery()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    db->ensureTables(data::sharedTables());
    fixture(*db);
    // The doubled quote is SQL's way to write one, so the stored name is COURO D'ANTA PRETO. This
    // name and the one with a percent sign test the search text below.
    db->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA) VALUES (1, 600, 'COURO D''ANTA PRETO', 'DA')"_s);
    db->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA) VALUES (1, 700, 'LINHA 100% PRETA', 'L')"_s);
    db::Query q(*db);
    // The same query object serves filter after filter, so nothing of one filter may remain in the
    // next.
    auto codigos = [&](const FiltroComponentes& f) {
        MontaConsultaComponentes(q, f);
        QStringList c;
        for (; !q.Eof(); q.Next()) c << q.Fields(0).AsString();
        return c.join(u' ');
    };
    QCOMPARE(codigos({1, 0, {}, false, {}, {}}), u"100 200 300 400 500 600 700"_s);
    QCOMPARE(codigos({1, 2, {}, false, {}, {}}), u"500 400 600 200 700 100 300"_s);
    // The third field has three states: true gives the operations (class "90"), false gives the
    // rest, and empty gives both.
    QCOMPARE(codigos({1, 0, true, false, {}, {}}), u"400"_s);
    QCOMPARE(codigos({1, 0, false, false, {}, {}}), u"100 200 300 500 600 700"_s);
    // The fourth field leaves out the components with a sheet of their own, here 300.
    QCOMPARE(codigos({1, 0, {}, true, {}, {}}), u"100 200 400 500 600 700"_s);
    // both texts must occur; a quote and a wildcard are plain characters
    QCOMPARE(codigos({1, 0, {}, false, u"COURO"_s, u"PRETO"_s}), u"200 600"_s);
    QCOMPARE(codigos({1, 0, {}, false, u"couro"_s, u"Preto"_s}), u"200 600"_s);   // whatever the case
    QCOMPARE(codigos({1, 0, {}, false, u"D'ANTA"_s, {}}), u"600"_s);
    QCOMPARE(codigos({1, 0, {}, false, u"100%"_s, {}}), u"700"_s);
    // "0%" occurs in product 700, but no name contains an underscore. Read as a wildcard, "_"
    // would match any character and 700 would come back.
    QCOMPARE(codigos({1, 0, {}, false, u"0%"_s, u"_"_s}), QString());

    db->exec(u"INSERT INTO BENEF (Filial, Cod_Reduz, DCodClifor, Saldo) VALUES (1, 200, 0, 2.5), (1, 200, 0, 1), "
             "(1, 200, 9, 4), (1, 300, 0, -1), (1, 400, 0, 0.125)"_s);
    const QHash<int, double> s = SaldosBenef(*db);
    // 2.5 + 1 = 3.5; the 4 held under DCodClifor 9 is not added. Component 300, with a balance of
    // -1, does not appear at all.
    QCOMPARE(s.value(200), 3.5);
    QVERIFY(!s.contains(300));
    QCOMPARE(s.value(400), 0.125);
}

void TstFichaEditor::chooserFindsAccentedNamesInAnyCase_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("achados");
    // Each engine gets the same five searches, since case folding of accented letters may differ
    // between databases.
    for (const QString& e : pcptest::engines()) {
        const auto linha = [&](const char* nome, const QString& texto, const QString& achados) {
            QTest::addRow("%s %s", qPrintable(e), nome) << e << texto << achados;
        };
        linha("lower", u"ação"_s, u"9901 9902 9905"_s);
        linha("upper", u"AÇÃO"_s, u"9901 9902 9905"_s);
        linha("mixed", u"Calçado"_s, u"9901 9902 9905"_s);
        linha("lower in mixed name", u"cáqui"_s, u"9906"_s);
        linha("upper in mixed name", u"CÁQUI"_s, u"9906"_s);
    }
}

// Whatever case the name and the text are in, accented letters too.
void TstFichaEditor::chooserFindsAccentedNamesInAnyCase()
{
    QFETCH(QString, engine);
    QFETCH(QString, texto);
    QFETCH(QString, achados);
    TestDb db(engine);
    db->ensureTables(data::sharedTables());
    // The fixture is not loaded, so these four are the whole table. Three hold the same words in
    // lower, upper and mixed case, and 9906 must stay out of their results.
    db->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1) VALUES (1, 9901, 'calçado ação preto'), "
             "(1, 9902, 'CALÇADO AÇÃO PRETO'), (1, 9905, 'Calçado Ação Preto'), (1, 9906, 'Bota Cáqui')"_s);
    db::Query q(*db);
    MontaConsultaComponentes(q, {1, 0, {}, false, texto, {}});
    QStringList c;
    for (; !q.Eof(); q.Next()) c << q.Fields(0).AsString();
    QCOMPARE(c.join(u' '), achados);
}

void TstFichaEditor::replication()
{
    QFETCH(QString, engine);
    Instalacao inst(engine);
    db::Database& a = inst.cria(u"EMPA"_s);
    db::Database& b = inst.cria(u"EMPB"_s);
    db::Database& c = inst.cria(u"EMPC"_s);
    // Company B alone gets the fixture, so whatever sheets A and C show later came by replication.
    fixture(b);
    const QList<EmpresaEntry> empresas{{u"01"_s, inst.pasta(u"EMPA"_s), u"Empresa A"_s},
                                       {u"02"_s, inst.pasta(u"EMPB"_s), u"Empresa B"_s},
                                       {u"03"_s, inst.pasta(u"EMPC"_s), u"Empresa C"_s}};
    // B is current: its new sheet goes into A and C, never into itself
    const ChaveFicha k{1, 100, QString()};
    QVERIFY(CriaFicha(b, k, u"1/2"_s));
    linha(b, 100, QString(), 1, 200, 1.5, 1);
    // linha() writes no size rows, so they are generated here for the copy to carry.
    GeraConsumoGrade(b, k, 1);
    QCOMPARE(ReplicaFichaEmpresas(b, k, false, empresas, 2), QStringList());
    const QStringList copia = sheet(b);
    // One header, one line and three sizes. The count also keeps the comparisons below from
    // passing on empty lists.
    QCOMPARE(copia.size(), 5);
    QCOMPARE(sheet(a), copia);
    QCOMPARE(sheet(c), copia);
    QCOMPARE(sheet(b, 300), (QStringList{u"|"_s}));
    // Just the sheet asked for is copied; the component's own sheet in B does not follow it.
    QCOMPARE(sheet(a, 300), QStringList());

    // an edited sheet replaces the old copy; a company that fails keeps its old copy whole and is named
    b.exec(u"UPDATE FICHATIT SET QUANTIDADE = 2"_s);
    GeraConsumoGrade(b, k, 1);
    linha(b, 100, QString(), 2, 300, 0.5, 1);
    GeraConsumoGrade(b, k, 2);
    // With its table renamed, company C cannot take the sizes, which makes its copy fail while A's
    // goes through.
    c.exec(u"ALTER TABLE CONSUMO RENAME TO CONSUMO_VELHO"_s);
    const QStringList falhas = ReplicaFichaEmpresas(b, k, true, empresas, 2);
    QCOMPARE(falhas.size(), 1);
    QVERIFY2(falhas[0].startsWith(u"Empresa C: "_s), qPrintable(falhas.join(u'\n')));
    QCOMPARE(sheet(a), sheet(b));
    c.exec(u"ALTER TABLE CONSUMO_VELHO RENAME TO CONSUMO"_s);
    // The table has its name back and the old header, line and sizes are all there, so C's failed
    // replacement was undone as a whole.
    QCOMPARE(sheet(c), copia);

    // a new sheet that a company has already: that company is named, the others get it
    const ChaveFicha k2{1, 100, u"Z"_s};
    QVERIFY(CriaFicha(b, k2, QString()));
    QVERIFY(CriaFicha(a, k2, u"9"_s));
    const QStringList f2 = ReplicaFichaEmpresas(b, k2, false, empresas, 2);
    QCOMPARE(f2.size(), 1);
    QVERIFY(f2[0].startsWith(u"Empresa A: "_s));
    // The sheet that A already had keeps its own rails "9": with false as the third argument an
    // existing sheet is not overwritten.
    QCOMPARE(column(a, u"SELECT Trilhos FROM FICHATEC WHERE COMPLFICHA = 'Z'"_s), QStringList{u"9"_s});
    QCOMPARE(column(c, u"SELECT COUNT(*) FROM FICHATEC WHERE COMPLFICHA = 'Z'"_s), QStringList{u"1"_s});

    // a sheet deleted meanwhile takes no copy away
    const QStringList emA = sheet(a);
    ExcluiFicha(b, k);
    QCOMPARE(ReplicaFichaEmpresas(b, k, true, empresas, 2), QStringList());
    QCOMPARE(sheet(a), emA);
    // Proves that A really had the sheet, with the quantity 2 from the update above, so the
    // comparison before it was not between two empty copies.
    QVERIFY(emA.contains(u"1|200|2"_s));
}

void TstFichaEditor::deletionWaitsForAnotherUsersEdit_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("held");    // the table whose record the other user edits
    QTest::addColumn<bool>("wholeSheet"); // the sheet is deleted, else its line 1
    for (const QString& e : pcptest::engines()) {
        QTest::addRow("%s, sheet with its header in edit", qPrintable(e)) << e << u"FICHATEC"_s << true;
        QTest::addRow("%s, sheet with a line in edit", qPrintable(e)) << e << u"FICHATIT"_s << true;
        QTest::addRow("%s, sheet with a size in edit", qPrintable(e)) << e << u"CONSUMO"_s << true;
        // Deleting one line concerns the line and its sizes, so there is no row here with the
        // header held.
        QTest::addRow("%s, line in edit", qPrintable(e)) << e << u"FICHATIT"_s << false;
        QTest::addRow("%s, line with a size in edit", qPrintable(e)) << e << u"CONSUMO"_s << false;
    }
}

void TstFichaEditor::deletionWaitsForAnotherUsersEdit()
{
    QFETCH(QString, engine);
    QFETCH(QString, held);
    QFETCH(bool, wholeSheet);
    TestDb db(engine);
    db->ensureTables(data::sharedTables());
    fixture(*db);
    const ChaveFicha k{1, 100, u"A"_s};
    QVERIFY(CriaFicha(*db, k, QString()));
    linha(*db, 100, u"A"_s, 1, 200, 1.5, 1);
    // Without size rows there would be no CONSUMO record for the other user to hold.
    GeraConsumoGrade(*db, k, 1);
    const QStringList antes = sheet(*db);

    // the other user has the record in edit, as the editor or the sizes screen put it
    auto outro = db.another();
    // Datasets are opened on this second connection, so the tables are declared on it. A plain
    // statement, as in sheetDeletedMeanwhileIsNotSaved, does without.
    outro->declare(data::FICHATEC());
    outro->declare(data::FICHATIT());
    outro->declare(data::CONSUMO());
    auto tabela = held == u"CONSUMO"_s ? TabelaConsumo(*outro) : held == u"FICHATIT"_s ? TabelaItens(*outro) : TabelaFichas(*outro);
    if (held == u"FICHATEC"_s) MostraFichas(*tabela, 1, 100);
    else if (held == u"FICHATIT"_s) MostraItens(*tabela, k);
    else MostraConsumo(*tabela, k, 1);
    // Edit() is what takes the record; from here the other connection holds it until the Cancel
    // below.
    tabela->Edit();
    const auto exclui = [&] {
        if (wholeSheet) ExcluiFicha(*db, k);
        else ExcluiLinhaFicha(*db, k, 1);
    };
    QVERIFY_THROWS_EXCEPTION(db::RecordLocked, exclui());
    // Nothing may be half deleted: a single size held by the other user also keeps the line and
    // the header in place.
    QCOMPARE(sheet(*db), antes);

    // once he is done the deletion goes through
    tabela->Cancel();
    exclui();
    // Deleting the line takes its sizes too but leaves the header, shown as "A|" because it has no
    // rails.
    QCOMPARE(sheet(*db), wholeSheet ? QStringList() : QStringList{u"A|"_s});
}

void TstFichaEditor::sheetDeletedMeanwhileIsNotSaved()
{
    QFETCH(QString, engine);
    TestDb db(engine);
    db->ensureTables(data::sharedTables());
    fixture(*db);
    const ChaveFicha k{1, 100, u"A"_s};
    QVERIFY(CriaFicha(*db, k, QString()));
    auto fichas = TabelaFichas(*db);
    MostraFichas(*fichas, 1, 100);
    // the header in edit, unchanged and changed, while the sheet is deleted by a statement that
    // checks no lock
    for (bool muda : {false, true}) {
        // The unchanged pass matters because a save with no changed field might write nothing and
        // so not notice that the record is gone.
        fichas->Edit();
        if (muda) fichas->FieldByName(u"COR"_s).SetValue(u"AZUL"_s);
        auto outro = db.another();
        outro->exec(u"DELETE FROM FICHATEC WHERE Cod_Reduz = 100"_s);
        // The deletion is reported as a refusal text, not as an exception.
        QCOMPARE(GravaFicha(*db, *fichas, k, {true, true, false}), std::optional<QString>(FichaExcluida()));
        // The save must not bring the header back, nor leave size rows without a sheet.
        QVERIFY(sheet(*db).isEmpty());
        fichas->Cancel();
        QVERIFY(CriaFicha(*db, k, QString()));
        // The sheet was created again by a call outside this dataset, so it is read anew before
        // the second pass edits it.
        fichas->Refresh();
    }
}

void TstFichaEditor::undoneSaveKeepsWhatWasTyped_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("save");
    for (const QString& e : pcptest::engines()) {
        QTest::addRow("%s, new line", qPrintable(e)) << e << u"new line"_s;
        QTest::addRow("%s, line changed", qPrintable(e)) << e << u"line"_s;
        QTest::addRow("%s, sheet", qPrintable(e)) << e << u"sheet"_s;
    }
}

void TstFichaEditor::undoneSaveKeepsWhatWasTyped()
{
    QFETCH(QString, engine);
    QFETCH(QString, save);
    TestDb db(engine);
    db->ensureTables(data::sharedTables());
    fixture(*db);
    const ChaveFicha k{1, 100, QString()};
    QVERIFY(CriaFicha(*db, k, QString()));
    // A positive quantity, so that saving the sheet has sizes to write and meets the refusal too.
    linha(*db, 100, QString(), 1, 200, 1.5, 1);
    auto itens = TabelaItens(*db);
    MostraItens(*itens, k);
    auto fichas = TabelaFichas(*db);
    MostraFichas(*fichas, 1, 100);
    const QStringList antes = sheet(*db);

    // the sizes cannot be written: the line's (or the sheet's) save is undone
    sheettest::recusaEscritas(*db, u"CONSUMO"_s, u"INSERT"_s);
    db::Dataset& ds = save == u"sheet"_s ? static_cast<db::Dataset&>(*fichas) : *itens;
    const QString campo = save == u"sheet"_s ? u"COR"_s : u"QUANTIDADE"_s;
    // Six decimals, so any rounding or cutting of the typed value on the way would be seen.
    const QVariant digitado = save == u"sheet"_s ? QVariant(u"AZUL"_s) : QVariant(0.123456);
    const auto grava = [&] {
        if (save == u"sheet"_s) GravaFicha(*db, *fichas, k, {true, true, false});
        else GravaLinha(*db, *itens, k, true);
    };
    if (save == u"new line"_s) {
        IniciaLinha(*itens, k, 2, true, 1);
        // No product 250 is registered. The save accepts it, because the check of the component
        // belongs to VerificaLinha and not to GravaLinha.
        itens->FieldByName(u"Componente"_s).SetValue(250);
    } else {
        ds.Edit();
    }
    ds.FieldByName(campo).SetValue(digitado);
    QVERIFY_THROWS_EXCEPTION(db::DbError, grava());
    // The line or header goes in the same unit of work as its sizes, so it is undone when they
    // fail.
    QCOMPARE(sheet(*db), antes);
    // The dataset must return to the state it had before the save: a new line stays an insert, or
    // the next save would look for a record that does not exist.
    QCOMPARE(ds.State(), save == u"new line"_s ? db::DsState::Insert : db::DsState::Edit);
    QCOMPARE(ds.FieldByName(campo).Value(), digitado);

    // the next save writes what was typed
    sheettest::aceitaEscritas(*db, u"CONSUMO"_s);
    // Saved again without another Edit() or SetValue(), so what gets written is what the dataset
    // kept.
    grava();
    QCOMPARE(ds.State(), db::DsState::Browse);
    if (save == u"sheet"_s)
        QCOMPARE(column(*db, u"SELECT COR FROM FICHATEC WHERE Cod_Reduz = 100"_s), QStringList{u"AZUL"_s});
    else
        QCOMPARE(column(*db, u"SELECT OrdComp, QUANTIDADE FROM FICHATIT ORDER BY OrdComp"_s).last(),
                 save == u"new line"_s ? u"2|0.123456"_s : u"1|0.123456"_s);
    QCOMPARE(consumo(*db).size(), 3);
}

// QTEST_MAIN supplies main(). The moc file is included after it because the Q_OBJECT class is
// declared in a .cpp, and its meta-object code has to be compiled here.
QTEST_MAIN(TstFichaEditor)
#include "tst_fichaeditor.moc"
