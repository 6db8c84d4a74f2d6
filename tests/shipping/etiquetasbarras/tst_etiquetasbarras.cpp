// Individual box labels with barcode: the label values, the pairs two a row, the sheet's display
// list with the EAN-13 drawn as given, a barcode read back from a PDF, and the screen on both
// engines.
#include "core/RunState.h"
#include "data/Cores.h"
#include "platform/gui/MessageService.h"
#include "platform/report/Painter.h"
#include "platform/report/telas/Preview.h"
#include "platform/report/Report.h"
#include "platform/sys/Photo.h"
#include "shipping/EtiquetasBarras.h"
#include "shipping/telas/EtiquetasIndividuais.h"
#include "support/DocumentaImpressao.h"
#include "support/TaloesNoBanco.h"
#include "support/TestDb.h"
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace pcp;
using namespace pcp::shipping;
using namespace Qt::StringLiterals;

namespace {

data::LeituraTalao leitura(const QList<data::LinhaLote>& linhas)
{
    data::LeituraTalao l;
    l.linhas = linhas;
    l.produtos.insert(42, data::ProdutoTalao{u"1234-567"_s, u"SAPATO"_s});
    l.produtos.insert(1234567, data::ProdutoTalao{u"12345678"_s, u"BOTA"_s});
    l.produtos.insert(7, data::ProdutoTalao{u"REF-10A"_s, u"CHINELO"_s});
    return l;
}

data::LinhaLote lote(int talao, int produto, const QString& tam, double pares, int numItem = 1)
{
    return data::LinhaLote{5, talao, produto, tam, pares, 20, 300, 1, numItem, {}};
}

} // namespace

class TestEtiquetasBarras : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valores_data()
    {
        QTest::addColumn<int>("produto");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<int>("cor");
        QTest::addColumn<QString>("tamanho");
        QTest::addColumn<QString>("barras");
        QTest::newRow("seven digits with a hyphen, colour 7, size 35") << 42 << "000042" << "1234-567" << 7 << "35" << "123456700735";
        QTest::newRow("eight digits, colour 12, size 38") << 5 << "000005" << "12345678" << 12 << "38" << "1234567801238";
        QTest::newRow("a seven-digit code whole") << 1234567 << "1234567" << "REF-10A" << 0 << "34,5" << "REF10A00034,5";
    }
    void valores()
    {
        QFETCH(int, produto);
        QFETCH(QString, codigo);
        QFETCH(QString, referencia);
        QFETCH(int, cor);
        QFETCH(QString, tamanho);
        QFETCH(QString, barras);
        QCOMPARE(CodigoEtiqueta(produto), codigo);
        QCOMPARE(BarrasEtiqueta(referencia, cor, tamanho), barras);
    }

    // A talão row of 3 pairs fills a row and the next row's left label; the next talão row's
    // first pair fills its right one. A fractional count gives its whole part.
    void doisPorLinha()
    {
        const QHash<QString, CorDoItem> cores{{data::chaveItem(300, 20, 1), {7, u"PRETO"_s}}, {data::chaveItem(300, 20, 2), {12, u"AZUL"_s}}};
        const QList<LinhaEtiquetas> l =
            MontaEtiquetasBarras(leitura({lote(101, 42, u"35"_s, 3), lote(101, 42, u"36"_s, 0.5), lote(102, 1234567, u"38"_s, 2.7, 2)}), cores);
        QCOMPARE(l.size(), 3);
        QCOMPARE(l[0].esquerda.tamanho, u"35"_s);
        QCOMPARE(l[0].direita->tamanho, u"35"_s);
        QCOMPARE(l[1].esquerda.barras, u"123456700735"_s);
        QCOMPARE(l[1].esquerda.cor, u"PRETO"_s);
        QCOMPARE(l[1].direita->referencia, u"12345678"_s);
        QCOMPARE(l[1].direita->codigo, u"1234567"_s);
        QCOMPARE(l[1].direita->barras, u"1234567801238"_s);
        QCOMPARE(l[2].esquerda.cor, u"AZUL"_s);
        QVERIFY(!l[2].direita);
        // an item not found: no colour, code 000
        const QList<LinhaEtiquetas> semCor = MontaEtiquetasBarras(leitura({lote(101, 42, u"35"_s, 1, 9)}), cores);
        QCOMPARE(semCor[0].esquerda.barras, u"123456700035"_s);
        QCOMPARE(semCor[0].esquerda.cor, QString());
    }

    // The sheet: the EAN-13 cases drawn as given, the values under the bars as given, the codes
    // and sizes whole, the photo by the six-digit code, the last right label empty.
    void folha()
    {
        QTemporaryDir fotos;
        QImage foto(40, 30, QImage::Format_RGB32);
        foto.fill(Qt::red);
        QVERIFY(foto.save(fotos.filePath(u"000042.jpg"_s), "JPG"));
        clearPhotoCache();
        const QHash<QString, CorDoItem> cores{{data::chaveItem(300, 20, 1), {7, u"PRETO"_s}}, {data::chaveItem(300, 20, 2), {12, u"AZUL"_s}},
                                              {data::chaveItem(300, 20, 3), {0, u"BRANCO"_s}}};
        const auto rel = RelatorioEtiquetasBarras(
            MontaEtiquetasBarras(leitura({lote(101, 42, u"35"_s, 1), lote(102, 1234567, u"38"_s, 1, 2), lote(103, 7, u"34,5"_s, 1, 3)}), cores),
            fotos.path());
        const report::Document doc = rel->prepare();
        pcptest::documenta(doc, u"etiqueta-individual-409"_s);
        QCOMPARE(doc.pageCount(), 1);
        const report::Page& p = doc.pages[0];
        QCOMPARE(p.texts(u"Bar1"_s), QStringList({u"123456700735"_s, u"REF10A00034,5"_s}));
        QCOMPARE(p.texts(u"Bar2"_s), QStringList({u"1234567801238"_s}));   // the last right label is empty
        QCOMPARE(p.texts(u"Cod2"_s).value(0), u"1234567"_s);
        QCOMPARE(p.texts(u"Tam1"_s), QStringList({u"35"_s, u"34,5"_s}));
        const auto b1 = p.byElement(u"Barras1"_s);
        const auto b2 = p.byElement(u"Barras2"_s);
        QCOMPARE(b1.size(), 2);
        // twelve digits get a leading zero; the size's 5 stands where the check digit goes
        QVERIFY(!b1[0]->barcode->invalid());
        QCOMPARE(b1[0]->barcode->value, u"123456700735"_s);
        QCOMPARE(b1[0]->barcode->bars, report::encodeBarcode(report::Symbology::Ean13AsGiven, u"0123456700735"_s, b1[0]->rect.size())->bars);
        // thirteen digits drawn unchanged, 8 in the check position (its check digit would be 0)
        QVERIFY(!b2[0]->barcode->invalid());
        QVERIFY(report::encodeBarcode(report::Symbology::Ean13, u"1234567801238"_s, {30, 10})->invalid());
        // a reference with letters: no bars, its text still printed
        QVERIFY(b1[1]->barcode->invalid());
        QVERIFY(!b1[1]->frameWhenInvalid);
        QVERIFY(b2[1]->barcode->invalid());
        QCOMPARE(doc.warnings.size(), 1);
        QVERIFY(doc.warnings[0].contains(u"REF10A00034,5"_s));
        // layout: the right label's barcode 388 pixels after the left one, 104 x 30
        const double px = 25.4 / 96;
        QVERIFY(std::abs(b2[0]->rect.left() - b1[0]->rect.left() - 388 * px) < 1e-6);
        QVERIFY(std::abs(b1[0]->rect.width() - 104 * px) < 1e-6 && std::abs(b1[0]->rect.height() - 30 * px) < 1e-6);
        // the photo of product 42 only; the others have no file
        const auto f1 = p.byElement(u"Foto1"_s);
        QCOMPARE(f1.size(), 1);
        QCOMPARE(f1[0]->image.pixelColor(5, 5).red() > 200, true);
        QVERIFY(p.byElement(u"Foto2"_s).isEmpty());
        QCOMPARE(p.texts(u"Ref2"_s), QStringList({u"12345678"_s}));
    }

    // The label's barcode through a PDF: a scanner reads the value padded to 13 digits.
    void barrasNoPdf()
    {
        if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty() || QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty())
            QSKIP("pdftoppm or zbarimg not installed");
        data::LeituraTalao l;
        l.produtos.insert(42, data::ProdutoTalao{u"1234-567"_s, u"SAPATO"_s});
        l.linhas << lote(101, 42, u"39"_s, 1);
        const QHash<QString, CorDoItem> cores{{data::chaveItem(300, 20, 1), {2, u"PRETO"_s}}};
        const auto rel = RelatorioEtiquetasBarras(MontaEtiquetasBarras(l, cores), QString());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"etiquetas.pdf"_s);
        QString err;
        QVERIFY2(rel->exportPdf(pdf, &err), qPrintable(err));
        QProcess p;
        p.start(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-gray"_s, u"-png"_s, u"-singlefile"_s, pdf, dir.filePath(u"p"_s)});
        QVERIFY(p.waitForFinished(60000));
        QProcess z;
        z.start(u"zbarimg"_s, {u"-q"_s, dir.filePath(u"p.png"_s)});
        QVERIFY(z.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(z.readAllStandardOutput()).trimmed(), u"EAN-13:0123456700239"_s);
    }

    // The screen on each engine: the talões of two programmes in talão order (a talão number of
    // both, the lower programme first), the colours of their items, the sheet in the preview;
    // an empty range says so.
    void tela_data() { pcptest::engineRows(); }
    void tela()
    {
        QFETCH(QString, engine);
        pcptest::TestDb db(engine);
        namespace t = pcptest::taloes;
        t::criaTabelas(*db);
        db->ensureTable(data::CORES());
        t::produto(*db, 42, u"1234-567"_s, u"SAPATO"_s);
        db->exec(u"INSERT INTO CORES (Codigo, Descricao) VALUES (7, 'PRETO'), (12, 'AZUL')"_s);
        db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Item, Cod_Reduz, Cod_Deposi, TAMANHO, QUANTIDADE) "
                 "VALUES (1, '0', 300, 20, 1, 42, 7, '35', 1), (1, '0', 301, 20, 1, 42, 12, '36', 1), (1, '1', 300, 20, 1, 42, 99, '35', 1)"_s);
        t::lote(*db, 6, 11, u"35"_s, 1, 42, 300);
        t::lote(*db, 5, 11, u"36"_s, 1, 42, 301);
        t::lote(*db, 5, 10, u"36"_s, 1, 42, 301);
        t::lote(*db, 5, 10, u"35"_s, 1, 42, 300);
        Run().cDirImagens = db.folder();
        gui::ScopedScript s;
        report::ScopedPreviewCapture cap;
        QPointer<TfoEtiqCaixaIndivXVD> w = new TfoEtiqCaixaIndivXVD(&*db, 1);
        w->show();
        w->Edit1->setText(u"99"_s);
        s->answer(gui::MsgButton::Yes);
        w->Button1Click();
        QCOMPARE(s->texts(), QStringList({u"Confirma Emissao"_s, u"Não existem talões na faixa informada."_s}));
        QVERIFY(!w.isNull() && w->isVisible());
        QVERIFY(cap.documents.isEmpty());
        s->clear();
        w->Edit1->setText(u"5"_s);
        w->Edit2->setText(u"6"_s);
        s->answer(gui::MsgButton::Yes);
        w->Button1Click();
        QTRY_VERIFY(w.isNull());
        QCOMPARE(cap.documents.size(), 1);
        const report::Page& p = cap.last().pages[0];
        QCOMPARE(p.texts(u"Bar1"_s) + p.texts(u"Bar2"_s),
                 QStringList({u"123456700735"_s, u"123456701236"_s, u"123456701236"_s, u"123456700735"_s}));
        QCOMPARE(p.texts(u"Cor1"_s), QStringList({u"PRETO"_s, u"AZUL"_s}));
    }

    // Labels whose barcode value is no EAN-13 print without bars: the user is told once, in one
    // line with their count and the first value, not a line per value.
    void barrasInvalidas_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("tamanhos");   // of the talão of the reference with letters
        QTest::addColumn<QString>("aviso");
        for (const QString& e : pcptest::engines()) {
            QTest::addRow("%s, one value", qPrintable(e)) << e << QStringList{u"35"_s}
                                                          << u"Código de barras inválido: REFA100035 (EAN-13 de até 13 dígitos): essa etiqueta sai sem as barras."_s;
            QTest::addRow("%s, three values", qPrintable(e))
                << e << QStringList{u"35"_s, u"36"_s, u"37"_s}
                << u"3 códigos de barras inválidos: essas etiquetas saem sem as barras. Por exemplo: REFA100035"_s;
        }
    }
    void barrasInvalidas()
    {
        QFETCH(QString, engine);
        QFETCH(QStringList, tamanhos);
        QFETCH(QString, aviso);
        pcptest::TestDb db(engine);
        namespace t = pcptest::taloes;
        t::criaTabelas(*db);
        db->ensureTable(data::CORES());
        t::produto(*db, 42, u"1234-567"_s, u"SAPATO"_s);
        t::produto(*db, 43, u"REF-A1"_s, u"BOTA"_s);
        db->exec(u"INSERT INTO PDCPI (Filial, SISTEMA, Num_PdCp, Cod_Clifor, Num_Item, Cod_Reduz, TAMANHO, QUANTIDADE) "
                 "VALUES (1, '0', 300, 20, 1, 42, '35', 1), (1, '0', 301, 20, 1, 43, '35', 1)"_s);
        t::lote(*db, 5, 10, u"35"_s, 1, 42, 300);
        for (const QString& tam : tamanhos) t::lote(*db, 5, 11, tam, 2, 43, 301);
        gui::ScopedScript s;
        report::ScopedPreviewCapture cap;
        QPointer<TfoEtiqCaixaIndivXVD> w = new TfoEtiqCaixaIndivXVD(&*db, 1);
        w->show();
        w->Edit1->setText(u"5"_s);
        w->Edit2->setText(u"5"_s);
        s->answer(gui::MsgButton::Yes);
        w->Button1Click();
        QTRY_VERIFY(w.isNull());
        QCOMPARE(s->texts(), (QStringList{u"Confirma Emissao"_s, aviso}));
        QCOMPARE(cap.documents.size(), 1);
        // every label still printed, its text under the empty barcode area
        const report::Page& p = cap.last().pages[0];
        QCOMPARE((p.texts(u"Bar1"_s) + p.texts(u"Bar2"_s)).size(), 1 + 2 * tamanhos.size());
    }
};

QTEST_MAIN(TestEtiquetasBarras)
#include "tst_etiquetasbarras.moc"
