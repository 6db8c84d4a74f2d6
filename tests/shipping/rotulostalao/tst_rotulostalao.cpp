// Corrugated-box labels per talão: the box number among the order's talões, each label's own
// customer, the sizes 33 to 40, the sheet's display list, and the screen on both engines.
#include "core/RunState.h"
#include "data/Cores.h"
#include "platform/gui/MessageService.h"
#include "platform/report/Painter.h"
#include "platform/report/telas/Preview.h"
#include "platform/report/Report.h"
#include "shipping/RotulosPorTalao.h"
#include "shipping/telas/RotuloCxCorrugXVD.h"
#include "support/DocumentaImpressao.h"
#include "support/TaloesNoBanco.h"
#include "support/TestDb.h"
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QtTest>

using namespace pcp;
using namespace pcp::shipping;
using namespace Qt::StringLiterals;

namespace {

// The defaults give order 300 and customer 20. The parameters take pedido before cliente, while
// LinhaLote is filled with cliente first, so a call such as lote(104, "36", 1, 310, 21) means
// order 310 of customer 21.
data::LinhaLote lote(int talao, const QString& tam, double pares, int pedido = 300, int cliente = 20)
{
    return data::LinhaLote{5, talao, 42, tam, pares, cliente, pedido, 1, 1, {}};
}

Endereco endereco(const QString& nome, int numero, const QString& compl_, const QString& bairro)
{
    // Street, CEP, city and state are fixed, so a test varies only the name, number, complement
    // and district. The expected "CEP: 93000000 - NOVO HAMBURGO - RS" depends on these values.
    Endereco e;
    e.nome = nome;
    e.endereco = u"RUA DAS FLORES"_s;
    e.numero = numero;
    e.complemento = compl_;
    e.bairro = bairro;
    e.cep = u"93000000"_s;
    e.cidade = u"NOVO HAMBURGO"_s;
    e.estado = u"RS"_s;
    return e;
}

} // namespace

class TestRotulos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linhasDoEndereco_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("complemento");
        QTest::addColumn<QString>("bairro");
        QTest::addColumn<QString>("rua");
        // Each part brings its own separator: ", 120" for the number, a space before the
        // complement, " - " before the district. The next rows show that a part left out takes its
        // separator along, and that number 0 counts as no number.
        QTest::newRow("all parts") << 120 << "SALA 2" << "CENTRO" << "RUA DAS FLORES, 120 SALA 2 - CENTRO";
        QTest::newRow("number 0 and no complement") << 0 << "" << "CENTRO" << "RUA DAS FLORES - CENTRO";
        QTest::newRow("street only") << 0 << "" << "" << "RUA DAS FLORES";
    }
    void linhasDoEndereco()
    {
        QFETCH(int, numero);
        QFETCH(QString, complemento);
        QFETCH(QString, bairro);
        QFETCH(QString, rua);
        // linhas() gives exactly three lines: the name, the street line under test and the CEP
        // line.
        QCOMPARE(endereco(u"CALCADOS SUL"_s, numero, complemento, bairro).linhas(),
                 QStringList({u"CALCADOS SUL"_s, rua, u"CEP: 93000000 - NOVO HAMBURGO - RS"_s}));
    }

    // Talões 102 and 103 of an order of 101 to 103 are boxes 2/3 and 3/3; another order counts
    // its own; each label has its own customer, a missing one none and a warning; size 41 and a
    // half size count nowhere.
    void rotulos()
    {
        data::LeituraTalao l;
        l.produtos.insert(42, data::ProdutoTalao{u"REF42"_s, u"SAPATO"_s});
        // Talão 102 has 4 pairs of size 33, 2.5 of size 40 and 6 of size 41; talão 103 has 3 of
        // size 34,5 and 12 of size 35. Sizes 41 and 34,5 have no place in the grid, so they must
        // not reach the totals either.
        l.linhas << lote(102, u"33"_s, 4) << lote(102, u"40"_s, 2.5) << lote(102, u"41"_s, 6) << lote(103, u"34,5"_s, 3)
                 << lote(103, u"35"_s, 12) << lote(104, u"36"_s, 1, 310, 21) << lote(105, u"37"_s, 1, 320, 22);
        // The box number comes from these lists and not from the rows read. Talão 106 has no row
        // in l, yet it makes 104 box 1 of 2, just as 101 makes 102 box 2 of 3.
        const QHash<QString, QList<int>> doPedido{{data::chavePedido(300, 20), {101, 102, 103}},
                                                  {data::chavePedido(310, 21), {104, 106}},
                                                  {data::chavePedido(320, 22), {105}}};
        // Only item 1 of order 300 has a colour, so the label of talão 104, order 310, must come
        // out with an empty material1.
        const QHash<QString, CorDoItem> cores{{data::chaveItem(300, 20, 1), {7, u"PRETO"_s}}};
        // An empty optional stands for a customer that was not found: its talão still gets a
        // label, with no addressee lines.
        const QHash<int, std::optional<Endereco>> clientes{{20, endereco(u"LOJA VINTE"_s, 1, {}, {})},
                                                           {21, endereco(u"LOJA VINTE E UM"_s, 2, {}, {})},
                                                           {22, std::nullopt}};
        const RotulosPorTalao r = MontaRotulosPorTalao(l, cores, doPedido, clientes);
        QCOMPARE(r.rotulos.size(), 4);
        QStringList caixas, nomes;
        for (const RotuloTalao& x : r.rotulos) {
            caixas << x.talao + u':' + x.caixa;
            // value(0) gives an empty string when the list is empty, as for talão 105, where
            // indexing would run past the end.
            nomes << x.destinatario.value(0);
        }
        QCOMPARE(caixas, QStringList({u"102:2/3"_s, u"103:3/3"_s, u"104:1/2"_s, u"105:1/1"_s}));
        QCOMPARE(nomes, QStringList({u"LOJA VINTE"_s, u"LOJA VINTE"_s, u"LOJA VINTE E UM"_s, QString()}));
        // Position 0 is size 33 and position 7 is size 40. The 2.5 pairs of size 40 become 2, so
        // the total is 4 + 2 = 6, without the 6 pairs of size 41.
        QCOMPARE(r.rotulos[0].pares, (std::array<int, 8>{4, 0, 0, 0, 0, 0, 0, 2}));
        QCOMPARE(r.rotulos[0].total(), 6);
        QCOMPARE(r.rotulos[1].total(), 12);
        QCOMPARE(r.rotulos[0].material1, u"PRETO"_s);
        QCOMPARE(r.rotulos[2].material1, QString());
        // Product 42 is printed as a code of six digits, filled with zeros on the left.
        QCOMPARE(r.rotulos[0].codigo, u"000042"_s);
        QCOMPARE(r.avisos, QStringList{u"Cliente 22 não encontrado: os rótulos dos talões 105 saem sem destinatário."_s});
    }

    // The sheet: two labels a page, the box numbers, the typed invoice number, addressee and
    // sender, the grid of sizes with the total.
    void folha()
    {
        RotulosPorTalao r;
        r.remetente = endereco(u"FABRICA"_s, 10, {}, u"INDUSTRIAL"_s).linhas();
        // The two labels differ by i: talões 102 and 103, boxes 2/3 and 3/3, and i pairs in the
        // last size, which gives totals of 4 + 2 = 6 and 4 + 3 = 7.
        for (int i = 2; i <= 3; ++i) {
            RotuloTalao x;
            x.talao = QString::number(100 + i);
            x.pedido = u"300"_s;
            x.caixa = QStringLiteral("%1/3").arg(i);
            x.referencia = u"REF42"_s;
            x.material1 = u"PRETO"_s;
            x.codigo = u"000042"_s;
            x.destinatario = endereco(u"LOJA VINTE"_s, 1, {}, {}).linhas();
            x.pares = {4, 0, 0, 0, 0, 0, 0, i};
            r.rotulos << x;
        }
        // A third label, a copy of the first, forces a second page, since a page holds two.
        r.rotulos << r.rotulos.first();
        const auto rel = RelatorioRotulosPorTalao(r, u"4711"_s, QString());
        const report::Document doc = rel->prepare();
        pcptest::documenta(doc, u"rotulo-corrugado-409"_s);
        QCOMPARE(doc.pageCount(), 2);
        const report::Page& p = doc.pages[0];
        QCOMPARE(p.texts(u"Caixa"_s), QStringList({u"2/3"_s, u"3/3"_s}));
        QCOMPARE(p.texts(u"NotaFiscal"_s), QStringList({u"4711"_s, u"4711"_s}));
        QCOMPARE(p.texts(u"Talao"_s), QStringList({u"102"_s, u"103"_s}));
        QCOMPARE(p.texts(u"Dest1"_s).value(0), u"LOJA VINTE"_s);
        QCOMPARE(p.texts(u"Rem2"_s).value(0), u"RUA DAS FLORES, 10 - INDUSTRIAL"_s);
        QCOMPARE(p.texts(u"QtdTam8"_s), QStringList({u"2"_s, u"3"_s}));
        QCOMPARE(p.texts(u"Total"_s), QStringList({u"6"_s, u"7"_s}));
        // The eight sizes take the first eight headings, so the ninth is the total.
        QCOMPARE(p.texts(u"lbTam9"_s).value(0), u"TOTAL"_s);
        // the second label a band lower: 435 pixels
        const auto caixas = p.byElement(u"Caixa"_s);
        // The pixels are taken at 96 to the inch and turned into millimetres: 435 * 25.4 / 96 is
        // about 115.09. The tolerance only absorbs floating-point rounding.
        QVERIFY(std::abs(caixas[1]->rect.top() - caixas[0]->rect.top() - 435 * 25.4 / 96) < 1e-6);
    }

    // On each engine: the box numbers count every talão of the order in the programme, each
    // label names its own customer, a missing customer is said; an empty range is said.
    void tela_data() { pcptest::engineRows(); }
    void tela()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        namespace t = pcptest::taloes;
        t::criaTabelas(*db);
        db->ensureTables({data::CORES(), data::FILIAL()});
        t::produto(*db, 42, u"REF42"_s, u"SAPATO"_s);
        db->exec(u"INSERT INTO FILIAL (Filial, NOME, FIL_ENDERE, FIL_NUMERO, FIL_BAIRRO, FIL_CEP, FIL_CIDADE, FIL_ESTADO) "
                 "VALUES (1, 'FABRICA', 'RUA A', 5, 'CENTRO', '93000000', 'NOVO HAMBURGO', 'RS')"_s);
        // Customer 22 is left out on purpose, so that the order of talão 105 leads to the warning.
        db->exec(u"INSERT INTO CLIFOR (Filial, Cod_Clifor, NOME, ENDERECO, NUMERO, CIDADE, ESTADO, COD_CEPEND) "
                 "VALUES (1, 20, 'LOJA VINTE', 'RUA B', 0, 'SAO PAULO', 'SP', '01000000'), "
                 "(1, 21, 'LOJA VINTE E UM', 'RUA C', 7, 'CURITIBA', 'PR', '80000000')"_s);
        db->exec(u"INSERT INTO CORES (Codigo, Descricao) VALUES (7, 'PRETO')"_s);
        // Only order 300 has an item row, and its Cod_Deposi 7 is the CORES code of PRETO. The
        // labels of the other orders therefore print no material.
        db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Item, Cod_Reduz, Cod_Deposi, TAMANHO, QUANTIDADE) "
                 "VALUES (1, '0', 300, 20, 1, 42, 7, '33', 1)"_s);
        // Talão 101 falls outside the range typed later but still counts, which is why 102 prints
        // as 2/3.
        for (int talao : {101, 102, 103}) t::lote(*db, 5, talao, u"33"_s, 12, 42, 300, 20);
        t::lote(*db, 5, 104, u"34"_s, 6, 42, 310, 21);
        t::lote(*db, 5, 105, u"34"_s, 6, 42, 320, 22);   // a customer that does not exist
        // This row repeats talão 102 and order 300 in programme 6. It must add neither a label nor
        // a box to the run of programme 5.
        t::lote(*db, 6, 102, u"35"_s, 6, 42, 300, 20);   // another programme
        Run().cDirImagens = db.folder();
        gui::ScopedScript s;
        report::ScopedPreviewCapture cap;
        // The screen goes away by itself after a successful run, and the QPointer then turns null.
        // The database is handed over by address, so db has to outlive the screen.
        QPointer<TfoRotuloCxCorrugXVD> w = new TfoRotuloCxCorrugXVD(&*db, 1);
        w->show();
        QCOMPARE(w->windowTitle(), u"Rótulos Caixa Corrugada"_s);
        QCOMPARE(QStringList({w->Edit1->text(), w->Edit2->text(), w->Edit3->text(), w->Edit4->text()}),
                 QStringList({u"0"_s, u"0"_s, u"999999"_s, u"0"_s}));
        // The answer is queued before the click because the question is asked while Button1Click
        // runs.
        s->answer(gui::MsgButton::Yes);
        w->Button1Click();   // programme 0 has no talões
        QCOMPARE(s->texts(), QStringList({u"Confirma Emissao"_s, u"Não existem talões na faixa informada."_s}));
        QVERIFY(cap.documents.isEmpty());
        // Clearing the recorded texts makes the next comparison cover the second run alone.
        s->clear();
        w->Edit1->setText(u"5"_s);
        // Edit3 keeps 999999, so the range is 102 onwards and takes in 102 to 105.
        w->Edit2->setText(u"102"_s);
        w->Edit4->setText(u"NF 12"_s);
        s->answer(gui::MsgButton::Yes);
        w->Button1Click();
        // The wait keeps the event loop running, so the screen may be deleted after the click has
        // returned.
        QTRY_VERIFY(w.isNull());
        QCOMPARE(s->texts(), QStringList({u"Confirma Emissao"_s,
                                          u"Cliente 22 não encontrado: os rótulos dos talões 105 saem sem destinatário."_s}));
        QCOMPARE(cap.documents.size(), 1);
        QStringList caixas, nomes, materiais;
        for (const report::Page& p : cap.last().pages) {
            caixas += p.texts(u"Caixa"_s);
            nomes += p.texts(u"Dest1"_s);
            materiais += p.texts(u"Material1"_s);
        }
        // Talões 104 and 105 are each alone in their order here, hence 1/1.
        QCOMPARE(caixas, QStringList({u"2/3"_s, u"3/3"_s, u"1/1"_s, u"1/1"_s}));
        QCOMPARE(nomes, QStringList({u"LOJA VINTE"_s, u"LOJA VINTE"_s, u"LOJA VINTE E UM"_s}));   // the fourth has none
        QCOMPARE(materiais, QStringList({u"PRETO"_s, u"PRETO"_s}));
        QCOMPARE(cap.last().pages[0].texts(u"Rem1"_s).value(0), u"FABRICA"_s);
        QCOMPARE(cap.last().pages[0].texts(u"NotaFiscal"_s).value(0), u"NF 12"_s);
    }
};

// The class is declared in this source file, so the .moc include below has to stay for its
// Q_OBJECT code to be built.
QTEST_MAIN(TestRotulos)
#include "tst_rotulostalao.moc"
