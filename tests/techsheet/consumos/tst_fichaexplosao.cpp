// The sheet opened up level by level (the walk as a table of cases over a source in memory), the
// two sheet prints and the where-used list on both engines.
#include "techsheet/ComponentesComFicha.h"
#include "techsheet/ExplosaoFicha.h"
#include "techsheet/telas/RelFichaTecnica.h"
#include "consumos/ConsumoFixture.h"
#include "platform/gui/MessageService.h"
#include "printing/PrintEngine.h"
#include "printing/TextCapture.h"
#include "support/PaginasTexto.h"
#include "support/TestDb.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include "platform/gui/MaskEdit.h"
#include "printing/ReportScreen.h"

using namespace pcp;
using namespace pcp::techsheet;
using pcp::gui::MsgButton;
using pcptest::cabecalhoPadrao;
using pcptest::diferenca;
using pcptest::linha;

namespace {

// Sheets in memory: "produto:ordComp=componente,ordComp=componente" a sheet each.
class FonteMemoria : public FonteExplosao {
public:
    // Each text is split at the colon into a product code and its lines. The lines keep the order
    // in which they are written, since nothing sorts them here.
    explicit FonteMemoria(const QStringList& fichas)
    {
        for (const QString& f : fichas) {
            const QStringList p = f.split(QLatin1Char(':'));
            // operator[] creates the entry, so a product written with no lines after the colon has
            // an empty sheet rather than none. The reference stays good through the loop because
            // only produtos_ is changed while it is in use.
            QList<LinhaExplosao>& ls = fichas_[p[0].toLongLong()];
            for (const QString& l : p.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QStringList kv = l.split(QLatin1Char('='));
                ls.append({kv[0].toInt(), kv[1].toLongLong(), 1.0, 0, {}});
                // Every component is registered as a product too, named "C" plus its code, so a
                // case need not declare products that have no sheet. Component 21 becomes "C21",
                // the text linhaImpressa searches for.
                produtos_.insert(kv[1].toLongLong(), nomeado(QStringLiteral("C%1").arg(kv[1])));
            }
            produtos_.insert(p[0].toLongLong(), nomeado(QStringLiteral("C%1").arg(p[0])));
        }
    }
    std::optional<QList<LinhaExplosao>> ficha(qint64 produto) override
    {
        // The contains test keeps two cases apart: value() alone would return an empty list for a
        // product without a sheet, and the walk could not tell that from a sheet with no lines.
        if (!fichas_.contains(produto)) return std::nullopt;
        return fichas_.value(produto);
    }
    // The pointer leads into produtos_ and holds until that hash is next changed; an unregistered
    // code gives null.
    const ProdutoExplosao* produto(qint64 codigo) override
    {
        auto it = produtos_.constFind(codigo);
        return it == produtos_.constEnd() ? nullptr : &*it;
    }
    // Undoes the automatic registration of one product. The sheet lines that name it stay, which
    // gives a line whose component cannot be found. Call it before the walk.
    void semCadastro(qint64 codigo) { produtos_.remove(codigo); }
    static ProdutoExplosao nomeado(const QString& nome)
    {
        ProdutoExplosao p;
        p.nome1 = nome;
        return p;
    }

private:
    QHash<qint64, QList<LinhaExplosao>> fichas_;
    QHash<qint64, ProdutoExplosao> produtos_;
};

// Product 1 "SAPATO UM" ("S1"): line 1 BICO (10, "R10") x 2, line 7 the sub-assembly ACABAMENTO
// (20, "R20", also named "BRANCO") x 1, line 9 BICO again x 3; ACABAMENTO's line 3 is COLA (21,
// "R21") x 0.5, whose own line 1 is SOLVENTE (22, "R21" too) at the third level.
void sapato(pcptest::ConsumoFixture& f)
{
    // The applications come first because the last argument of linhaFicha below refers to them: 1
    // prints as CABEDAL and 2 as MONTAGEM.
    f.aplica(1, QStringLiteral("CABEDAL"));
    f.aplica(2, QStringLiteral("MONTAGEM"));
    f.produto(1, QStringLiteral("SAPATO UM"), QStringLiteral("S1"));
    f.produto(10, QStringLiteral("BICO"), QStringLiteral("R10"));
    f.produto(20, QStringLiteral("ACABAMENTO"), QStringLiteral("R20"), QStringLiteral("PAR"), 0, 0, QStringLiteral("BRANCO"));
    f.produto(21, QStringLiteral("COLA"), QStringLiteral("R21"), QStringLiteral("KG"));
    f.produto(22, QStringLiteral("SOLVENTE"), QStringLiteral("R21"), QStringLiteral("L"));
    // Products 1, 20 and 21 get a sheet before their lines are added. BICO (10) and SOLVENTE (22)
    // have none, so the walk ends at them.
    for (qint64 p : {1, 20, 21}) f.ficha(p);
    f.linhaFicha(1, 1, 10, 2, 1);
    f.linhaFicha(1, 7, 20, 1, 1);
    f.linhaFicha(1, 9, 10, 3, 1);
    f.linhaFicha(20, 3, 21, 0.5, 2);
    f.linhaFicha(21, 1, 22, 1, 2);
}

} // namespace

// The tests that need a database build their own TestDb and fixture, so no rows pass from one test
// to the next. The others work on FonteMemoria or on plain values.
class TstFichaExplosao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before each test row, so every case starts with the clock hook fixed at
    // the same second and expected pages can be written as constants.
    void init() { Hooks().agora = [] { return QDateTime(QDate(2024, 3, 5), QTime(8, 0, 1)); }; }

    void caminha_data()
    {
        QTest::addColumn<QStringList>("fichas");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QStringList>("entradas");   // key, level and blanks before the name
        // Each level adds the line number to the key, padded to at least two digits. The whole
        // first level comes before the second, so 07 is listed ahead of 0701.
        QTest::newRow("dois niveis") << QStringList{QStringLiteral("1:1=10,7=20"), QStringLiteral("20:1=21,2=22,3=23")} << int(Explosao::Pronta)
                                     << QStringList{QStringLiteral("01 1 1 10"), QStringLiteral("07 1 1 20"), QStringLiteral("0701 2 3 21"),
                                                    QStringLiteral("0702 2 3 22"), QStringLiteral("0703 2 3 23")};
        // The indent is one blank at level 1 and two more for each level below it: 1, 3, 5.
        QTest::newRow("terceiro nivel aberto") << QStringList{QStringLiteral("1:7=20"), QStringLiteral("20:3=30"), QStringLiteral("30:1=31")}
                                               << int(Explosao::Pronta)
                                               << QStringList{QStringLiteral("07 1 1 20"), QStringLiteral("0703 2 3 30"), QStringLiteral("070301 3 5 31")};
        // three digits keep the level: the sub-assembly's lines indent by three blanks
        QTest::newRow("OrdComp 120") << QStringList{QStringLiteral("1:120=20"), QStringLiteral("20:1=21")} << int(Explosao::Pronta)
                                     << QStringList{QStringLiteral("120 1 1 20"), QStringLiteral("12001 2 3 21")};
        // The shortest cycle, a sheet whose own line names its product. A cycle leaves no entries
        // at all, not even those reached before it was found.
        QTest::newRow("contem a si mesma") << QStringList{QStringLiteral("1:1=1")} << int(Explosao::Ciclo) << QStringList{};
        // Here the starting product is outside the loop: 1 leads to 20, 20 to 30, and 30 back to
        // 20. Comparing components with product 1 alone would miss it.
        QTest::newRow("ciclo abaixo") << QStringList{QStringLiteral("1:1=20"), QStringLiteral("20:1=30"), QStringLiteral("30:1=20")}
                                      << int(Explosao::Ciclo) << QStringList{};
        // the same sub-assembly twice is no cycle
        QTest::newRow("repetida sem ciclo") << QStringList{QStringLiteral("1:1=20,2=20"), QStringLiteral("20:1=21")} << int(Explosao::Pronta)
                                            << QStringList{QStringLiteral("01 1 1 20"), QStringLiteral("02 1 1 20"), QStringLiteral("0101 2 3 21"),
                                                           QStringLiteral("0201 2 3 21")};
        // The source knows only product 2 while the walk starts at 1, so a missing sheet must come
        // back as its own state and not as a ready result without entries.
        QTest::newRow("sem ficha") << QStringList{QStringLiteral("2:1=3")} << int(Explosao::SemFicha) << QStringList{};
    }
    void caminha()
    {
        QFETCH(QStringList, fichas);
        QFETCH(int, estado);
        QFETCH(QStringList, entradas);
        FonteMemoria fonte(fichas);
        // The last argument decides what happens when a component is not registered: true stops
        // the walk, false goes on with a placeholder. semCadastro below covers both.
        const Explosao e = ExplodeFicha(fonte, 1, {}, true);
        QCOMPARE(int(e.estado), estado);
        QStringList got;
        for (const EntradaExplosao& x : e.entradas)
            got << QStringLiteral("%1 %2 %3 %4").arg(x.chave()).arg(x.nivel()).arg(x.recuo().size()).arg(x.linha.componente);
        QCOMPARE(got, entradas);
        if (estado == int(Explosao::Ciclo)) QVERIFY(e.mensagem.contains(QStringLiteral("contém a si mesma")));
    }

    void semCadastro()
    {
        FonteMemoria fonte({QStringLiteral("1:1=10,2=11")});
        fonte.semCadastro(11);
        const Explosao falha = ExplodeFicha(fonte, 1, {}, true);
        QCOMPARE(int(falha.estado), int(Explosao::SemProduto));
        QCOMPARE(falha.mensagem, QStringLiteral("Produto nao cadastrado: 11"));
        // The same source with the flag off: the walk ends as ready and the unknown component
        // keeps its place as the second entry, under a fixed text instead of a name.
        const Explosao segue = ExplodeFicha(fonte, 1, {}, false);
        QCOMPARE(int(segue.estado), int(Explosao::Pronta));
        QCOMPARE(segue.entradas[1].componente.nome1, QStringLiteral("Componente nao cadastrado"));
    }

    // A component line as printed: the stored quantity times the multiplier, rounded only in the
    // text; a key of five digits keeps to the item column.
    void linhaImpressa_data()
    {
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<int>("multiplicador");
        QTest::addColumn<QString>("linha");
        QTest::newRow("seis decimais") << 0.12345 << 1 << QStringLiteral("1200 0,123");
        // 0.000125 x 4 is 0.0005, printed as 0,001. Rounding the stored quantity to three decimals
        // before multiplying would print 0,000.
        QTest::newRow("multiplicada") << 0.000125 << 4 << QStringLiteral("1200 0,001");
        QTest::newRow("inteira") << 2.0 << 3 << QStringLiteral("1200 6,000");
    }
    void linhaImpressa()
    {
        QFETCH(double, quantidade);
        QFETCH(int, multiplicador);
        QFETCH(QString, linha);
        FonteMemoria fonte({QStringLiteral("1:120=20"), QStringLiteral("20:1=21")});
        Explosao e = ExplodeFicha(fonte, 1, {}, true);
        // The size is checked first because the lines below index the second entry, and a failed
        // QCOMPARE leaves the test function.
        QCOMPARE(e.entradas.size(), 2);
        QCOMPARE(e.entradas[1].chave(), QStringLiteral("12001"));
        // FonteMemoria gives every line the quantity 1.0, so the value under test is written
        // straight into the exploded entry.
        e.entradas[1].linha.quantidade = quantidade;
        OpcoesFicha o;
        o.multiplicador = multiplicador;
        CapturaRelatorio cap;
        gui::ScopedScript s;
        s->answer(MsgButton::Yes);
        EmiteRelatorio({}, [&](RelatorioTexto& rel) { EscreveFichaTecnica(rel, e, {}, o); });
        QStringList got;
        // value(0) yields an empty page when nothing was printed, so that case fails at the
        // comparison instead of reading past the list. The first ten characters hold the item
        // (12001 cut to 1200) and the quantity.
        for (const QString& l : cap.paginas().value(0))
            if (l.contains(QStringLiteral("C21"))) got << l.left(10);
        QCOMPARE(got, QStringList{linha});
    }

    void impressao_data() { pcptest::engineRows(); }
    void impressao()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::ConsumoFixture f(*db);
        sapato(f);
        CapturaRelatorio cap;
        gui::ScopedScript s;
        // The answer has to be queued before the click, because btnOKClick asks for confirmation
        // while it runs.
        s->answer(MsgButton::Yes);
        TfoRelFichaTecnica w(*db);
        w.show();
        QVERIFY(w.posiciona(1));
        w.btnOKClick();
        // Comparing the whole list also proves that this was the one message shown.
        QCOMPARE(s->texts(), QStringList{QStringLiteral("Confirma Emissao")});
        const int L = 80;
        // by name; the third level is opened up but not printed
        const QStringList p = cabecalhoPadrao(L, QStringLiteral("FICHA TECNICA"), 1)
            << linha(L, {{1, QStringLiteral("REFERENCIA: S1")}, {40, QStringLiteral("QUANTIDADE:")}, {60, QStringLiteral("PED/FEP N.")}})
            << QStringLiteral("DESCRICAO.: SAPATO UM")
            << linha(L, {{1, QStringLiteral("EMITIDO POR:")}, {40, QStringLiteral("DATA ENTREGA")}})
            << linha(L, {{1, QStringLiteral("IT.")}, {5, QStringLiteral("QUANT.")}, {12, QStringLiteral("REFERENCIA")},
                         {29, QStringLiteral("DESCRICAO DO COMPONENTE")}, {59, QStringLiteral("APLICACAO")}})
            << QString(L, QLatin1Char('-'))
            << linha(L, {{1, QStringLiteral("007")}, {5, QStringLiteral(" 1,000")}, {12, QStringLiteral("R20")}, {29, QStringLiteral(" ACABAMENTO")},
                         {59, QStringLiteral("CABEDAL")}})
            << linha(L, {{1, QStringLiteral("001")}, {5, QStringLiteral(" 2,000")}, {12, QStringLiteral("R10")}, {29, QStringLiteral(" BICO")},
                         {59, QStringLiteral("CABEDAL")}})
            << linha(L, {{1, QStringLiteral("009")}, {5, QStringLiteral(" 3,000")}, {12, QStringLiteral("R10")}, {29, QStringLiteral(" BICO")},
                         {59, QStringLiteral("CABEDAL")}})
            << linha(L, {{1, QStringLiteral("703")}, {5, QStringLiteral(" 0,500")}, {12, QStringLiteral("R21")}, {29, QStringLiteral("   COLA")},
                         {59, QStringLiteral("MONTAGEM")}});
        // diferenca returns an empty text when the pages match; otherwise its text becomes the
        // failure message.
        const QString d = diferenca(cap.paginas(), {p});
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // A sheet that contains itself stops with a message and prints nothing.
    void ciclo_data() { pcptest::engineRows(); }
    void ciclo()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::ConsumoFixture f(*db);
        sapato(f);
        f.linhaFicha(21, 2, 20, 1, 2);   // COLA holds ACABAMENTO, which holds COLA
        CapturaRelatorio cap;
        gui::ScopedScript s;
        TfoRelFichaTecnica w(*db);
        w.show();
        QVERIFY(w.posiciona(1));
        w.btnOKClick();
        // No answer is queued, and the confirmation text is missing from the list: the cycle is
        // reported before the user is asked anything.
        QCOMPARE(s->texts(), QStringList{QStringLiteral("A ficha do produto 20 contém a si mesma (linha 070302)")});
        QVERIFY(cap.trabalhos.isEmpty());
    }

    // By reference: equal keys merged after the level filter, the month's balance, the second name.
    void porReferencia_data() { pcptest::engineRows(); }
    void porReferencia()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::ConsumoFixture f(*db);
        sapato(f);
        // The two deposits of 202612 add up to 12.5 + 1 = 13.50 for BICO. The 99 of 202611 is
        // there to show up in the total if the month were not filtered.
        db->exec(QStringLiteral("INSERT INTO SLDPR (Filial, Ano_Mes, Cod_Reduz, Tamanho, Cod_Deposi, Fisico) VALUES "
                                "(1, '202612', 10, '', 1, 12.5), (1, '202612', 10, '', 2, 1), (1, '202611', 10, '', 1, 99)"));
        CapturaRelatorio cap;
        gui::ScopedScript s;
        s->answer(MsgButton::Yes);
        TfoRelFichaTecnicaKLVT w(*db);
        w.show();
        QVERIFY(w.posiciona(1));
        // The balance month comes from this field and is matched with Ano_Mes 202612; the fixed
        // clock stands in March 2024 and would find no balance.
        w.meMesAno->setText(QStringLiteral("12/2026"));
        w.btnOKClick();
        const int L = 132;
        // Builds one item line from its six columns. The numbers are passed already padded with
        // blanks, because their right alignment is part of what is compared.
        auto item = [&](const char* n, const char* q, const char* saldo, const char* unid, const char* ref, const char* nome) {
            return linha(L, {{1, QString::fromLatin1(n)}, {6, QString::fromLatin1(q)}, {15, QString::fromLatin1(saldo)}, {23, QString::fromLatin1(unid)},
                             {27, QString::fromLatin1(ref)}, {44, QString::fromLatin1(nome)}});
        };
        const QStringList p = cabecalhoPadrao(L, QStringLiteral("FICHA TECNICA"), 1)
            << linha(L, {{1, QStringLiteral("REFERENCIA: S1")}, {40, QStringLiteral("QUANTIDADE: 1")}, {60, QStringLiteral("PED/FEP N.:")}})
            << QStringLiteral("DESCRICAO.: SAPATO UM")
            << linha(L, {{1, QStringLiteral("EMITIDO POR:")}, {40, QStringLiteral("DATA ENTREGA")}})
            << linha(L, {{1, QStringLiteral("ITEM")}, {6, QStringLiteral("QUANTID.")}, {17, QStringLiteral("SALDO")}, {23, QStringLiteral("UNP")},
                         {27, QStringLiteral("REFERENCIA")}, {44, QStringLiteral("DESCRICAO DO COMPONENTE")}, {90, QStringLiteral("MARCA")},
                         {111, QStringLiteral("O")}, {123, QStringLiteral("TIP")}, {127, QStringLiteral("DV")}, {130, QStringLiteral("DIN")}})
            << linha(L, {{36, QStringLiteral("COMPLEMENTO")}})
            << QString(L, QLatin1Char('-'))
            << item("0001", "   5,000", "  13,50", "PAR", "R10", " BICO")
            << item("0002", "   1,000", "   0,00", "PAR", "R20", " ACABAMENTO")
            << linha(L, {{44, QStringLiteral(" *** BRANCO")}})
            // SOLVENTE, of the same key a level deeper, neither prints nor takes COLA's quantity
            << item("0003", "   0,500", "   0,00", "KG", "R21", "   COLA");
        const QString d = diferenca(cap.paginas(), {p});
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    void quantidadeMultiplicada_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<double>("primeira");
        QTest::addColumn<double>("segunda");   // a second line of the same reference, 0: none
        QTest::addColumn<QString>("maquinas");
        QTest::addColumn<QString>("impressa");
        // Every case is repeated for each engine, so the engine column is filled here by hand and
        // its name starts the row name to keep the names distinct.
        for (const QString& e : pcptest::engines()) {
            auto caso = [&](const char* nome, double a, double b, const char* m, const char* q) {
                QTest::newRow(qPrintable(e + QStringLiteral(" ") + QString::fromUtf8(nome)))
                    << e << a << b << QString::fromLatin1(m) << QString::fromLatin1(q);
            };
            // Rounding 0.000125 to three decimals first would lose it and print 0,000 in place of
            // 0,125.
            caso("0,000125 × 1000", 0.000125, 0, "1000", "   0,125");
            // Rounding first would give 0.123 x 1000 = 123,000, so the lost digits would show in
            // the decimals.
            caso("0,123456 × 1000", 0.123456, 0, "1000", " 123,456");
            // The two lines are added before the multiplication: 0.00025 x 1000 = 0,250.
            caso("duas de 0,000125 × 1000", 0.000125, 0.000125, "1000", "   0,250");
        }
    }
    // The sheet's quantities are summed and multiplied as stored, only the printed result is
    // rounded to three decimals.
    void quantidadeMultiplicada()
    {
        QFETCH(QString, engine);
        QFETCH(double, primeira);
        QFETCH(double, segunda);
        QFETCH(QString, maquinas);
        QFETCH(QString, impressa);
        pcptest::TestDb db(engine);
        pcptest::ConsumoFixture f(*db);
        f.aplica(1, QStringLiteral("CABEDAL"));
        f.produto(1, QStringLiteral("SAPATO UM"), QStringLiteral("S1"));
        f.produto(10, QStringLiteral("LINHA"), QStringLiteral("R10"));
        // A different product and name under the same reference R10, so the two lines must merge
        // by reference and not by product code.
        f.produto(11, QStringLiteral("LINHA FINA"), QStringLiteral("R10"));
        f.ficha(1);
        f.linhaFicha(1, 1, 10, primeira, 1);
        if (segunda != 0) f.linhaFicha(1, 2, 11, segunda, 1);
        CapturaRelatorio cap;
        gui::ScopedScript s;
        s->answer(MsgButton::Yes);
        TfoRelFichaTecnicaKLVT w(*db);
        w.show();
        QVERIFY(w.posiciona(1));
        // This field is the multiplier applied to the summed quantities.
        w.edQtdMaquinas->setText(maquinas);
        w.meMesAno->setText(QStringLiteral("12/2026"));
        w.btnOKClick();
        const QList<QStringList> paginas = cap.paginas();
        // Guards the access to paginas[0] below. The eight characters taken from offset 5 are the
        // quantity column, with its leading blanks.
        QCOMPARE(paginas.size(), 1);
        QStringList itens;
        for (const QString& l : paginas[0])
            if (l.startsWith(QStringLiteral("0001"))) itens << l.mid(5, 8);
        QCOMPARE(itens, QStringList{impressa});
    }

    // Where used: the current branch's sheets only, every code on lines of 17.
    void componentes_data() { pcptest::engineRows(); }
    void componentes()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        pcptest::ConsumoFixture f(*db);
        sapato(f);
        // A sheet line of branch 2 that also uses BICO. If the branch were ignored, 000099 would
        // appear among BICO's codes.
        db->exec(QStringLiteral("INSERT INTO FICHATIT (Filial, Cod_Reduz, COMPLFICHA, OrdComp, Componente) VALUES (2, 99, '', 1, 10)"));
        CapturaRelatorio cap;
        gui::ScopedScript s;
        s->answer(MsgButton::Yes);
        // The form is created on the heap and is gone once the run ends; the QPointer turns null
        // at that moment, so the test can see it without touching a deleted object.
        QPointer<TfoRelComponentesComFicha> w = new TfoRelComponentesComFicha(*db);
        w->show();
        w->btnIniciarClick();
        // Keeps processing events until the form has been destroyed, or fails when the wait runs
        // out. The pages are read only afterwards.
        QTRY_VERIFY(w.isNull());
        const int L = 132;
        // Components come by name, each followed by the products whose sheets name it directly:
        // COLA lists 20 but not 1. BICO stands on two lines of product 1, so 000001 appears twice;
        // repeats are kept.
        const QStringList p = cabecalhoPadrao(L, QStringLiteral("COMPONENTES COM FICHAS"), 1)
            << linha(L, {{1, QStringLiteral("CODIGO")}, {8, QStringLiteral("REFERENCIA")}, {29, QStringLiteral("DESCRICAO")}})
            << QString(L, QLatin1Char('-'))
            << linha(L, {{1, QStringLiteral("000020")}, {8, QStringLiteral("R20")}, {29, QStringLiteral("ACABAMENTO")}})
            << linha(L, {{11, QStringLiteral("000001")}})
            << linha(L, {{1, QStringLiteral("000010")}, {8, QStringLiteral("R10")}, {29, QStringLiteral("BICO")}})
            << linha(L, {{11, QStringLiteral("000001/000001")}})
            << linha(L, {{1, QStringLiteral("000021")}, {8, QStringLiteral("R21")}, {29, QStringLiteral("COLA")}})
            << linha(L, {{11, QStringLiteral("000020")}})
            << linha(L, {{1, QStringLiteral("000022")}, {8, QStringLiteral("R21")}, {29, QStringLiteral("SOLVENTE")}})
            << linha(L, {{11, QStringLiteral("000021")}});
        const QString d = diferenca(cap.paginas(), {p});
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    void muitosCodigos()
    {
        ComponenteComFicha c{5, QStringLiteral("R5"), QStringLiteral("LINHA"), {}};
        // Sixty codes fill three lines of 17 (51 codes) and leave 9 for a fourth.
        for (int i = 1; i <= 60; ++i) c.produtos << i;
        CapturaRelatorio cap;
        gui::ScopedScript s;
        s->answer(MsgButton::Yes);
        EmiteRelatorio({}, [&](RelatorioTexto& rel) { EscreveComponentesComFicha(rel, {c}); });
        QStringList codigos;
        // Code lines are recognised by ten blanks followed by the first zero of a six-digit code.
        for (const QString& l : cap.paginas().value(0))
            if (l.startsWith(QStringLiteral("          0"))) codigos << l;
        QCOMPARE(codigos.size(), 4);   // 17, 17, 17 and the 9 beyond the 51st
        // Ten blanks, then 17 codes of six digits with a slash each, less the slash after the
        // last: 10 + 119 - 1 = 128 characters, within the 132 of the page.
        QCOMPARE(codigos[0].size(), 10 + 17 * 7 - 1);
        QVERIFY(codigos[3].endsWith(QStringLiteral("000060")));
        QCOMPARE(codigos[3].count(QLatin1Char('/')), 8);
    }

    void chaveReferencia_data()
    {
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<QString>("chave");
        // The text before the dash is kept, the number after it is set to the right in five
        // places, and the letter follows: "100", "   25", "A".
        QTest::newRow("com letra") << QStringLiteral("100-25A") << QStringLiteral("100   25A");
        // Without a dash the five places of the number are still there, filled with blanks.
        QTest::newRow("sem traco") << QStringLiteral("ABC") << QStringLiteral("ABC     ");
        // A number of six digits is cut to its first five, so the sixth plays no part in the key.
        QTest::newRow("seis digitos") << QStringLiteral("1-123456") << QStringLiteral("112345");
        QTest::newRow("vazia") << QString() << QStringLiteral("     ");
    }
    void chaveReferencia()
    {
        QFETCH(QString, referencia);
        QFETCH(QString, chave);
        QCOMPARE(ChaveReferencia(referencia), chave);
        // The padding is what makes text order follow number order: "100    9" sorts before "100
        // 10" because a blank is less than "1". The raw references would sort the other way round.
        QVERIFY(ChaveReferencia(QStringLiteral("100-9")) < ChaveReferencia(QStringLiteral("100-10")));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it for Q_OBJECT
// to link.
QTEST_MAIN(TstFichaExplosao)
#include "tst_fichaexplosao.moc"
