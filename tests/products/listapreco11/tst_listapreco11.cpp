// The price list model 11: which products the filters keep and in which order (code lists that
// are not whole numbers refused, typed wildcards and apostrophes taken literally), the ICMS-ST
// figures of each row, what the report prints ("Página : n de m" by the engine's two passes,
// also when streamed), and the screen's run from the product register on both engines.
#include "core/RunState.h"
#include "core/SelecaoRegistros.h"
#include "data/Tabelas.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/Screens.h"
#include "platform/report/telas/Preview.h"
#include "platform/report/Report.h"
#include "platform/text/Convert.h"
#include "products/ListaPreco11.h"
#include "products/telas/ListaPreco11.h"
#include "support/DocumentaImpressao.h"
#include "support/TestDb.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace pcp;
using namespace pcp::products;
using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(pcp::products::CriteriosListaPreco11)

namespace {

// Criteria from a few "campo=valor" words (anything not said keeps its default).
CriteriosListaPreco11 criterios(const QStringList& ditos)
{
    CriteriosListaPreco11 c;
    for (const QString& d : ditos) {
        // Only the first '=' separates field from value, so a value may hold more of them:
        // "nivel1=01' OR '1'='1" gives the value 01' OR '1'='1. Blanks are kept, which the code
        // list cases rely on.
        const QString campo = d.section(u'=', 0, 0), valor = d.section(u'=', 1);
        if (campo == u"produtos") c.produtos = valor;
        else if (campo == u"fornecedor") c.fornecedores = valor;
        else if (campo == u"situacao") c.situacao = SituacaoListaPreco11(ItensSituacaoListaPreco11().indexOf(valor));
        else if (campo == u"ordem") c.ordem = OrdemListaPreco11(ItensOrdemListaPreco11().indexOf(valor));
        else if (campo == u"descIni") c.descricaoIniciando = valor;
        else if (campo == u"descCont") c.descricaoContendo = valor;
        else if (campo == u"refIni") c.referenciaIniciando = valor;
        else if (campo == u"refCont") c.referenciaContendo = valor;
        else if (campo == u"nivel1") c.niveis[0] = valor;
        else if (campo == u"nivel3") c.niveis[2] = valor;
        else if (campo == u"lista") c.lista = valor.toInt();
    }
    // A field name outside the chain is ignored silently, so a misspelt word leaves the default in
    // force.
    return c;
}

// Keeps the rows' order, so comparing the result checks the sorting as well as the filtering.
QList<int> codigos(const QList<LinhaListaPreco11>& l)
{
    QList<int> r;
    for (const LinhaListaPreco11& x : l) r << x.codigo;
    return r;
}

// Builds a finished row without the database, with the figures already worked out, so the report
// can be tested apart from the reading. The number n makes the reference, description and barcode
// differ from row to row.
LinhaListaPreco11 linha(int n)
{
    LinhaListaPreco11 l;
    l.item = n;
    l.codigo = n;
    l.referencia = u"REF-%1"_s.arg(n);
    l.descricao = u"PRODUTO %1"_s.arg(n);
    l.un = u"PR"_s;
    // Pads n to four digits: 1 gives 07890001.
    l.codigoBarras = u"0789%1"_s.arg(n, 4, 10, QChar(u'0'));
    l.precoUnit = l.precoTotal = Currency::fromInt(100);
    l.mva = Currency::fromInt(40);
    // Raw Currency values carry four decimal places, so 1072000 is 107.20 and, below, 72000 is
    // 7.20.
    l.mvaMaisUnit = Currency::fromRaw(1072000);
    l.percSt = Currency::fromRaw(72000);
    return l;
}

// Receives the pages of a streamed run one by one and keeps only the page label of each, so the
// test can see what was known when the page was handed over.
class Paginas : public report::PageSink {
public:
    QStringList paginas;
    void page(report::Page&& p) override { paginas << p.texts(u"lbPagina"_s).join(u'|'); }
};

} // namespace

// Follows the list from the tables through LeListaPreco11 to RelatorioListaPreco11, and mostly
// checks the texts on the prepared pages. Every test runs once per engine, and init gives each
// test and data row a new TestDb with the same products. The expected codes and prices all derive
// from those inserts, so changing a seeded row means recalculating the cases below.
class TstListaPreco11 : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<pcptest::TestDb> test_;
    // Borrowed from test_, valid between init and cleanup.
    db::Database* db_ = nullptr;

private slots:
    // Data rows given to initTestCase_data are global in Qt Test: the whole class is repeated for
    // each, and init picks the current one through globalEngine().
    void initTestCase_data() { pcptest::engineRows(); }
    void init()
    {
        test_ = std::make_unique<pcptest::TestDb>(pcptest::globalEngine());
        db_ = &test_->db();
        db_->ensureTables({data::ESTPROMA(), data::ALIQBASE(), data::CLIFOR(), data::ESTNIV(1)});
        // 1 and 4 active with a region "1" row; 2 priced 0; 3 inactive with region "2" only; 5 in
        // another branch; 6 with MVA 0
        db_->exec(u"INSERT INTO ESTPROMA (Filial, Cod_Reduz, NOME1, REFERENCIA, RefFornec, UNID_PAD, CodOutroSistema, LISTA1, LISTA2, "
                  "SITUACAO, Cod_For1, Cod_For2, Cod_For3, Nivel1, Nivel3) VALUES "
                  "(1, 1, 'chinelo', 'R-10', 'F9', 'PR', '07891', 100, 50, '1', 7, NULL, NULL, '01', '0001'), "
                  "(1, 2, 'BOTA 50%', 'X_20', 'F1', 'PR', NULL, 0, 0, '1', NULL, 8, NULL, '01', NULL), "
                  "(1, 3, 'SANDALIA', 'R-30', NULL, 'PC', NULL, 80, 0, '0', NULL, NULL, 7, '02', NULL), "
                  "(1, 4, 'TÊNIS D''AGUA', 'AB-1', 'F5', 'PR', NULL, 55.55, 0, '1', NULL, NULL, NULL, '02', '0001'), "
                  "(2, 5, 'CHINELO OUTRA', 'R-10', NULL, 'PR', NULL, 100, 0, '1', 7, NULL, NULL, '01', NULL), "
                  "(1, 6, 'CHINELO SEM MVA', 'R-60', 'F3', 'PR', NULL, 100, 0, '1', NULL, NULL, NULL, '03', NULL)"_s);
        // Product 1 has a second region whose figures would show if it were picked: 12 % with MVA
        // 90 gives 22.80 - 12.00 = 10.80 of ST and a price of 110.80, not 107.20.
        db_->exec(u"INSERT INTO ALIQBASE (Filial, Cod_Reduz, REGIAOFISC, ALIQUOTA, PercSubst) VALUES "
                  "(1, 1, '1', 18, 40), (1, 1, '2', 12, 90), (1, 2, '1', 18, 40), (1, 3, '2', 18, 40), (1, 4, '1', 17, 35.5), "
                  "(2, 5, '1', 18, 40), (1, 6, '1', 18, 0)"_s);
    }
    // Qt Test calls this even after a failed check. The screens go first because they work on the
    // database released at the end.
    void cleanup()
    {
        gui::Screens::destroyAll();
        gui::Messages::install(nullptr);
        db_ = nullptr;
        test_.reset();
    }

    void selecao_data()
    {
        QTest::addColumn<QStringList>("ditos");
        QTest::addColumn<QList<int>>("esperado");
        QTest::addColumn<QString>("recusa");   // the start of the refusal, when refused
        const QList<int> nada;
        // Byte order puts capitals before small letters: BOTA, CHINELO SEM MVA, TÊNIS, and then
        // 'chinelo', stored in small letters. Product 3 is inactive and 5 belongs to another
        // branch.
        QTest::newRow("ativos por descrição (padrão), em bytes") << QStringList{} << QList<int>{2, 6, 4, 1} << QString();
        QTest::newRow("inativos") << QStringList{u"situacao=Inativos"_s} << QList<int>{3} << QString();
        QTest::newRow("todos por código") << QStringList{u"situacao=Todos"_s, u"ordem=Codigo"_s} << QList<int>{1, 2, 3, 4, 6} << QString();
        QTest::newRow("por referência") << QStringList{u"situacao=Todos"_s, u"ordem=Referencia"_s} << QList<int>{4, 1, 3, 6, 2} << QString();
        // Product 3 has a NULL supplier reference and must come first on both engines; the others
        // follow as F1, F3, F5, F9.
        QTest::newRow("por referência do fornecedor, vazia primeiro")
            << QStringList{u"situacao=Todos"_s, u"ordem=Referencia Fornecedor"_s} << QList<int>{3, 2, 6, 4, 1} << QString();
        // Blanks around a code and a trailing comma are accepted. The result follows the chosen
        // order, not the order typed.
        QTest::newRow("lista de produtos") << QStringList{u"produtos= 4, 1,"_s, u"ordem=Codigo"_s} << QList<int>{1, 4} << QString();
        // A code that exists only in another branch is not an error: the list is read and comes
        // back empty.
        QTest::newRow("produto de outra filial") << QStringList{u"produtos=5"_s} << nada << QString();
        QTest::newRow("fornecedor em qualquer dos três")
            << QStringList{u"fornecedor=7,8"_s, u"situacao=Todos"_s, u"ordem=Codigo"_s} << QList<int>{1, 2, 3} << QString();
        QTest::newRow("descrição iniciando, sem caixa") << QStringList{u"descIni=chi"_s} << QList<int>{6, 1} << QString();
        // The typed ê must match the stored Ê. SQLite's built-in case folding covers ASCII only,
        // so plain LIKE or UPPER would not find this row there.
        QTest::newRow("descrição contendo, acento dobrado") << QStringList{u"descCont=tênis"_s} << QList<int>{4} << QString();
        QTest::newRow("apóstrofo literal") << QStringList{u"descCont=D'AG"_s} << QList<int>{4} << QString();
        // As a wildcard this would return all four active products; taken literally it is found
        // only in 'BOTA 50%'.
        QTest::newRow("% literal") << QStringList{u"descCont=%"_s} << QList<int>{2} << QString();
        // As a wildcard it would match every reference with at least one character; only X_20
        // contains the sign itself.
        QTest::newRow("_ literal na referência") << QStringList{u"refCont=_"_s} << QList<int>{2} << QString();
        QTest::newRow("referência iniciando") << QStringList{u"refIni=r-"_s, u"ordem=Codigo"_s} << QList<int>{1, 6} << QString();
        // The levels are combined with AND: product 1 shares only level 3 with product 4, and
        // product 3 only level 1.
        QTest::newRow("níveis") << QStringList{u"nivel1=02"_s, u"nivel3=0001"_s} << QList<int>{4} << QString();
        // A level is a text, so this is not refused; it is compared as typed and equals no stored
        // level.
        QTest::newRow("nível com aspas não é SQL") << QStringList{u"nivel1=01' OR '1'='1"_s} << nada << QString();
        QTest::newRow("código com letra") << QStringList{u"produtos=1,a"_s} << nada << u"Produtos: 'a' não é um valor inteiro válido"_s;
        QTest::newRow("código decimal") << QStringList{u"produtos=1.5"_s} << nada << u"Produtos: '1.5'"_s;
        QTest::newRow("ponto e vírgula") << QStringList{u"produtos=1;2"_s} << nada << u"Produtos: '1;2'"_s;
        QTest::newRow("código entre aspas") << QStringList{u"produtos='1'"_s} << nada << u"Produtos: ''1''"_s;
        QTest::newRow("SQL no lugar do código") << QStringList{u"produtos=1) OR (1=1"_s} << nada << u"Produtos: '1) OR (1=1'"_s;
        // A list with separators but no code is refused, unlike an empty box, which means no
        // filter.
        QTest::newRow("só vírgulas") << QStringList{u"produtos=,"_s} << nada << u"Produtos:"_s;
        // Blanks are dropped only around a code; inside one they make it invalid and do not act as
        // a separator.
        QTest::newRow("fornecedor com espaço") << QStringList{u"fornecedor=7 8"_s} << nada << u"Fornecedor: '7 8'"_s;
    }
    void selecao()
    {
        QFETCH(QStringList, ditos);
        QFETCH(QList<int>, esperado);
        QFETCH(QString, recusa);
        try {
            const auto l = LeListaPreco11(*db_, 1, criterios(ditos));
            // Reached only when nothing was thrown, so a case that expects a refusal fails here.
            QVERIFY2(recusa.isEmpty(), "accepted what should be refused");
            QCOMPARE(codigos(l), esperado);
            // Items are numbered from 1 without gaps, in the printed order and after filtering.
            for (int i = 0; i < l.size(); ++i) QCOMPARE(l[i].item, i + 1);
        } catch (const ConvertError& e) {
            // The empty check is needed because every text starts with an empty string: without
            // it, an unexpected refusal would pass.
            QVERIFY2(!recusa.isEmpty() && e.message().startsWith(recusa), qPrintable(e.message()));
        }
    }

    void valores_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("lista");
        // unit price, MVA, price with ST, % ST as printed; then the other fields
        QTest::addColumn<QStringList>("impresso");
        // The tax on 100 is 18.00; on the base with MVA, 140 x 18 % = 25.20. The difference of
        // 7.20 is the ST, added to the price and shown as 7.20 % of it.
        QTest::newRow("100 a 18 % e MVA 40 %") << 1 << 1 << QStringList{u"100,00"_s, u"40,00"_s, u"107,20"_s, u"7,20"_s};
        // The second list holds 50 for the same product: 70 x 18 % = 12.60 less 9.00 is 3.60, so
        // the price changes and the percentage does not.
        QTest::newRow("a lista escolhida") << 1 << 2 << QStringList{u"50,00"_s, u"40,00"_s, u"53,60"_s, u"7,20"_s};
        // This product has an MVA of 40 in the table, but with no price the MVA prints as 0 too.
        QTest::newRow("preço 0") << 2 << 1 << QStringList{u"0,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s};
        // Only region "2" has a row for product 3: the unit price is kept and the ST figures are
        // 0.
        QTest::newRow("sem região 1") << 3 << 1 << QStringList{u"80,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s};
        // 55.55 x 17 % = 9.4435; base 75.27025 -> 75.2702 (half to even); x 17 % = 12.7959; ST 3.3524;
        // 58.9024 -> 58.90; 6.03 %
        QTest::newRow("quatro casas a cada passo") << 4 << 1 << QStringList{u"55,55"_s, u"35,50"_s, u"58,90"_s, u"6,03"_s};
        // Without MVA the price with ST is 0, not a repeat of the unit price.
        QTest::newRow("MVA 0") << 6 << 1 << QStringList{u"100,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s};
    }
    void valores()
    {
        QFETCH(int, codigo);
        QFETCH(int, lista);
        QFETCH(QStringList, impresso);
        CriteriosListaPreco11 c = criterios({u"situacao=Todos"_s, u"produtos=%1"_s.arg(codigo)});
        c.lista = lista;
        const auto l = LeListaPreco11(*db_, 1, c);
        QCOMPARE(l.size(), 1);
        // The values are read from the prepared report, so the rounding to two places and the
        // decimal comma are tested along with the calculation.
        const report::Document d = RelatorioListaPreco11(l, {1, u"MATRIZ"_s, u"ANA"_s, {}, QDate(2026, 12, 16)})->prepare();
        const report::Page& p = d.pages.first();
        QCOMPARE((QStringList{p.texts(u"QRDBPrecoUnit"_s).join(u'|'), p.texts(u"QRDBMVA"_s).join(u'|'),
                              p.texts(u"QRDBMvaMaisUnit"_s).join(u'|'), p.texts(u"QRDBPercST"_s).join(u'|')}),
                 impresso);
        // The quantity is 1, so the total equals the unit price whatever the list chosen.
        QCOMPARE(l[0].precoTotal, l[0].precoUnit);
        QCOMPARE(p.texts(u"QRDBQuantidade"_s), QStringList{u"1,00"_s});
    }

    // the header, the columns and a detail line as printed, on two pages
    void relatorio()
    {
        QList<LinhaListaPreco11> l;
        // Enough rows to need a second page, without which the page count would prove little.
        for (int n = 1; n <= 70; ++n) l << linha(n);
        auto rep = RelatorioListaPreco11(l, {1, u"MATRIZ"_s, u"ANA"_s, {}, QDate(2026, 12, 16)});
        const report::Document d = rep->prepare();
        QCOMPARE(d.pageCount(), 2);
        const report::Page& p = d.pages.first();
        QCOMPARE(p.texts(u"lbFilial"_s), QStringList{u"001 - MATRIZ"_s});
        QCOMPARE(p.texts(u"lbTitulo"_s), QStringList{u"Relatório Lista de Preços Modelo 11"_s});
        QCOMPARE(p.texts(u"lbPagina"_s), QStringList{u"Página : 1 de 2"_s});
        QCOMPARE(d.pages[1].texts(u"lbPagina"_s), QStringList{u"Página : 2 de 2"_s});
        // the user's name is empty: nothing fills it
        QCOMPARE(p.texts(u"lbUsuario"_s), QStringList{u"Usuário : ANA - "_s});
        QCOMPARE(p.texts(u"lbEmissao"_s), QStringList{u"Emissão : 16/12/2026"_s});
        QStringList titulos, primeira;
        // The report title's name also begins with "lbTit", so it is left out by its full name.
        for (const report::DisplayItem* i : p.byBand(u"QRBandCabecalho"_s))
            if (i->element.startsWith(u"lbTit") && i->element != u"lbTitulo") titulos << i->text;
        QCOMPARE(titulos.join(u'|'), u"Código|Descrição|Barras|Quant|Un|Pr. Unit.|% MVA|MVA + Un.|% ST"_s);
        const auto detalhe = p.byBand(u"QRBandDetalhe"_s);
        // The band's items come as one flat list over all the rows of the page; with nine columns,
        // the first nine are the first row.
        for (const report::DisplayItem* i : detalhe.mid(0, 9)) primeira << i->text;
        // "Código" prints the reference
        QCOMPARE(primeira.join(u'|'), u"REF-1|PRODUTO 1|07890001|1,00|PR|100,00|40,00|107,20|7,20"_s);
        // Counted over both pages, so rows lost or added at the page break would show.
        int linhas = 0;
        for (const report::Page& pg : d.pages) linhas += int(pg.texts(u"QRDBReferencia"_s).size());
        QCOMPARE(linhas, 70);
        pcptest::documenta(d, u"lista-preco-11"_s);

        // streamed (PDF, printer): the count is known on every page as well
        Paginas s;
        // The same report object runs again after prepare(), so a run must not use up its rows or
        // its page count.
        rep->run(s);
        QCOMPARE(s.paginas, (QStringList{u"Página : 1 de 2"_s, u"Página : 2 de 2"_s}));
    }

    // an empty selection still prints its header page: "1 de 1"
    void relatorioVazio()
    {
        const report::Document d = RelatorioListaPreco11({}, {7, u"LOJA"_s, {}, {}, QDate(2026, 1, 2)})->prepare();
        QCOMPARE(d.pageCount(), 1);
        QCOMPARE(d.pages[0].texts(u"lbFilial"_s), QStringList{u"007 - LOJA"_s});
        QCOMPARE(d.pages[0].texts(u"lbPagina"_s), QStringList{u"Página : 1 de 1"_s});
        QVERIFY(d.pages[0].texts(u"QRDBReferencia"_s).isEmpty());
    }

    // the choosers of the filter boxes list the branch's suppliers (system "1"), its products and
    // its level codes
    void escolhas_data()
    {
        QTest::addColumn<int>("qual");   // 0 suppliers, 1 products, 2 level 1
        QTest::addColumn<QStringList>("codigos");
        // Client 11 is left out by its system "0" and supplier 12 by its branch.
        QTest::newRow("fornecedores") << 0 << QStringList{u"10"_s};
        // Inactive product 3 is offered as well; only product 5, of another branch, is missing.
        QTest::newRow("produtos") << 1 << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"6"_s};
        QTest::newRow("nível 1") << 2 << QStringList{u"01"_s};
    }
    void escolhas()
    {
        QFETCH(int, qual);
        QFETCH(QStringList, codigos);
        db_->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, Sistema, NOME) VALUES (1, 10, '1', 'FORNECEDOR'), (1, 11, '0', 'CLIENTE'), "
                  "(2, 12, '1', 'OUTRA FILIAL')"_s);
        db_->exec(u"INSERT INTO ESTNIV1 (Filial, Nivel1, Descric1) VALUES (1, '01', 'CALCADOS'), (2, '09', 'OUTRA')"_s);
        const ConsultaSelecao s = qual == 0 ? SelecaoFornecedoresListaPreco11(1) : qual == 1 ? SelecaoProdutosListaPreco11(1)
                                                                                             : SelecaoNivelListaPreco11(1, 1);
        TFoSelecaoMultipla f(*db_);
        QLineEdit campo;
        // The chooser is configured but not shown; its dataset is walked directly below.
        f.configura(s.select, s.where, QString(), u"Codigo"_s, u"Descricao"_s, u"Codigo"_s, QString(), &campo, 1);
        QStringList vistos;
        for (f.lista().First(); !f.lista().Eof(); f.lista().Next()) vistos << f.lista()[u"Codigo"_s].AsString();
        // The chooser's order is not under test, so the codes are sorted before comparing.
        vistos.sort();
        QCOMPARE(vistos, codigos);
    }

    // the screen: a bad code list is said before the question; "Não" reads nothing; "Sim" shows
    // the chosen list in a modal preview
    void tela()
    {
        ResetRunState();
        Run().nFilialAtual = 1;
        Run().cNomeFilial = u"MATRIZ"_s;
        Run().cUsuario = u"ANA"_s;
        auto r = std::make_shared<gui::ScriptedResponder>();
        gui::Messages::install(r);
        // The screen is left to gui::Screens, and cleanup destroys it through destroyAll.
        auto* s = gui::Screens::open<TfoListaPreco11>(*db_);
        QCOMPARE(s->windowTitle(), u"Quarvo - Listra de Preço Modelo 11:"_s);
        QCOMPARE(s->cbOrdem->currentText(), u"Descrição"_s);
        QCOMPARE(s->cbSituacao->currentText(), u"Ativos"_s);
        QCOMPARE(s->cbListaPreco->currentText(), u"Lista1"_s);
        auto* imprimir = s->findChild<QPushButton*>(u"BotaoImprimir"_s);
        QCOMPARE(imprimir->text(), u"  Imprimir"_s);

        // Takes the previews in place of a window, so the modal one does not hold up the test, and
        // records each document with its mode.
        report::ScopedPreviewCapture cap;
        s->edFornecedor->setText(u"7;8"_s);
        imprimir->click();
        // The refusal is the only text: "Confirma Emissao" was not asked for a list that cannot be
        // read.
        QCOMPARE(r->texts(), QStringList{u"Fornecedor: '7;8' não é um valor inteiro válido"_s});
        QVERIFY(cap.documents.isEmpty());

        r->clear();
        s->edFornecedor->setText(u"7"_s);
        r->answer(gui::MsgButton::No);
        imprimir->click();
        QCOMPARE(r->texts(), QStringList{u"Confirma Emissao"_s});
        QVERIFY(cap.documents.isEmpty());

        r->clear();
        // The second entry selects the second price list, which is 50 for product 1.
        s->cbListaPreco->setCurrentIndex(1);
        r->answer(gui::MsgButton::Yes);
        imprimir->click();
        QCOMPARE(cap.documents.size(), 1);
        QCOMPARE(cap.modes, QList<report::PreviewMode>{report::PreviewMode::Modal});
        // One price only: supplier 7 is also on product 3, which is inactive, and on product 5, of
        // branch 2, so product 1 remains.
        QCOMPARE(cap.last().pages[0].texts(u"QRDBPrecoUnit"_s), QStringList{u"50,00"_s});
        QCOMPARE(cap.last().pages[0].texts(u"lbUsuario"_s), QStringList{u"Usuário : ANA - "_s});
        QVERIFY(imprimir->isEnabled());
        // its preview saves the list as PDF and as rich text
        report::PreviewWindow preview(cap.last());
        QVERIFY(preview.findChild<QPushButton*>(u"btnSalvarPdf"_s));
        QVERIFY(preview.findChild<QPushButton*>(u"btnSalvarRtf"_s));
    }
};

QTEST_MAIN(TstListaPreco11)
#include "tst_listapreco11.moc"
