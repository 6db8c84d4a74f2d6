// Size-grid box labels: the labels an "OK" adds, the job byte for byte with its printer control
// codes, and the screen from typing to print.
#include "platform/gui/MessageService.h"
#include "platform/text/Convert.h"
#include "printing/PrintEngine.h"
#include "printing/TextCapture.h"
#include "shipping/EtiquetasGrade.h"
#include "shipping/telas/EtiqGradeCaixa.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace pcp;
using namespace pcp::shipping;
using namespace Qt::StringLiterals;

namespace {

// A page as the job writes it: normal pitch, line spacing 1/6", 9 lines of 40 cells.
QByteArray pagina(const QStringList& linhas)
{
    // The literal is split because a hex escape takes every hex digit that follows: "\x1b2" would
    // read as one escape, not as ESC and the character 2.
    QByteArray out = "\x12\x1b" "2";
    // A QStringList shorter than nine is allowed: value(i) gives an empty string past its end, and
    // an empty line is written as one space. The seven lines of a label thus end in two lines of "
    // \r\n".
    for (int i = 0; i < 9; ++i) {
        const QString l = linhas.value(i);
        out += (l.isEmpty() ? QStringLiteral(" ") : l).toUtf8() + "\r\n";
    }
    return out;
}

// The cells 1..40 of a line, a control text taking one cell.
QString celulas(const QString& inicio, int ocupadas) { return inicio + QString(40 - ocupadas, u' '); }

// Expects pares already laid out as eight columns of five cells without the last blank: seven
// sizes and the total, 39 characters that leftJustified brings to 40.
QByteArray etiqueta(const QString& linha, const QString& material, const QString& item, const QString& pares)
{
    // The prefix has 13 characters, so an item of 18 gives 31 and seven blanks bring it to 38; the
    // closing control text, counted as one cell, and a blank make 40.
    const QString item3 = QStringLiteral("ITEM.....:   ") + item;
    // The count handed to celulas is in cells, not characters. The bold LINHA/MOD text goes out as
    // one control text, so 39 blanks follow it however long linha is, while the plain material
    // line counts its 13 characters plus the material.
    return pagina({celulas(QStringLiteral("\x1bGLINHA/MOD:   ") + linha, 1),
                   celulas(QStringLiteral("MAT/COR..:   ") + material, 13 + int(material.size())),
                   item3 + QString(38 - item3.size(), u' ') + QStringLiteral("\x1bH "),
                   celulas(QStringLiteral("\x12"), 1),
                   QStringLiteral("  33   34   35   36   37   38   39  PRS "),
                   QString(39, u'-') + u' ',
                   pares.leftJustified(40)});
}

} // namespace

class TestEtiquetasGrade : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this before each test function and each data row, so a print setting changed by
    // one case does not reach the next.
    void init() { ResetPrintSettings(); }

    void novasEtiquetas_data()
    {
        // Sizes and copies stay text, as typed, because the conversion is part of what is tested.
        // A row marked falha expects no labels at all, not the ones before the bad value.
        QTest::addColumn<QStringList>("pares");
        QTest::addColumn<QString>("copias");
        QTest::addColumn<int>("etiquetas");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("falha");
        QTest::newRow("three copies") << QStringList{"1", "2", "3", "4", "5", "6", "7"} << "3" << 3 << 28 << false;
        QTest::newRow("no copies") << QStringList{"1", "2", "3", "4", "5", "6", "7"} << "0" << 0 << 0 << false;
        QTest::newRow("all sizes 0") << QStringList{"0", "0", "0", "0", "0", "0", "0"} << "1" << 1 << 0 << false;
        QTest::newRow("an empty size counts 0") << QStringList{"12", "", "", "", "", "", "12"} << "1" << 1 << 24 << false;
        QTest::newRow("a size that is no number") << QStringList{"1", "2", "x", "4", "5", "6", "7"} << "2" << 0 << 0 << true;
        QTest::newRow("a half pair is no whole number") << QStringList{"1,5", "0", "0", "0", "0", "0", "0"} << "1" << 0 << 0 << true;
        QTest::newRow("copies that are no number") << QStringList{"1", "0", "0", "0", "0", "0", "0"} << "um" << 0 << 0 << true;
    }
    void novasEtiquetas()
    {
        QFETCH(QStringList, pares);
        QFETCH(QString, copias);
        QFETCH(int, etiquetas);
        QFETCH(int, total);
        QFETCH(bool, falha);
        QList<EtiquetaGrade> l;
        bool falhou = false;
        try {
            // When the call throws, l keeps its empty state, so the size check below also holds
            // for the failing rows and the loop has nothing to visit.
            l = NovasEtiquetasGrade(u"LINHA MUITO COMPRIDA DEMAIS"_s, u"PRETO"_s, u"7"_s, pares, copias);
        } catch (const ConvertError&) {
            falhou = true;
        }
        QCOMPARE(falhou, falha);
        QCOMPARE(l.size(), etiquetas);
        for (const EtiquetaGrade& e : l) {
            QCOMPARE(e.total, total);
            QCOMPARE(e.linha, u"LINHA MUITO COMPRI"_s);   // 18 characters
        }
    }

    // Every label a page of nine lines; the bold text and its end go to the printer whole.
    void paginasByteAByte()
    {
        gui::ScopedScript s;
        CapturaRelatorio cap;
        Print().cCompressao = kNormal;
        EscolheImpressao();
        // The last size fills four digits, and the total 21 + 1234 = 1255 does too, which leaves
        // one blank between the two columns.
        QList<EtiquetaGrade> l = NovasEtiquetasGrade(u"MOD 100"_s, u"VAQUETA PRETO"_s, u"12"_s,
                                                     {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"1234"_s}, u"2"_s);
        // The other extremes: a line name and an item of exactly 18 characters, which must come
        // out uncut, an empty material and a total of 0 that still prints.
        l += NovasEtiquetasGrade(u"DEZOITO CARACTERES"_s, u""_s, u"ITEM COM 18 LETRAS"_s,
                                 {u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}, u"1"_s);
        ExecutaRelatorio([&l](RelatorioTexto& rel) { EscreveEtiquetasGrade(rel, l); });
        QCOMPARE(cap.trabalhos.size(), 1);
        const QByteArray um = etiqueta(u"MOD 100"_s, u"VAQUETA PRETO"_s, u"12"_s,
                                       u"   1    2    3    4    5    6 1234 1255"_s);
        // Copies are whole repeated pages, so the two-copy label appears twice before the next
        // one, with nothing between or after the pages.
        const QByteArray esperado = um + um
            + etiqueta(u"DEZOITO CARACTERES"_s, {}, u"ITEM COM 18 LETRAS"_s, u"   0    0    0    0    0    0    0    0"_s);
        QCOMPARE(cap.trabalhos[0].bytes, esperado);
        QCOMPARE(cap.trabalhos[0].paginas.size(), 3);
    }

    void listaVaziaAbreEFechaOTrabalho()
    {
        gui::ScopedScript s;
        CapturaRelatorio cap;
        EscolheImpressao();
        ExecutaRelatorio([](RelatorioTexto& rel) { EscreveEtiquetasGrade(rel, {}); });
        QCOMPARE(cap.trabalhos.size(), 1);
        QCOMPARE(cap.trabalhos[0].bytes, QByteArray());
    }

    // Typed, added twice with a change between, printed: the list in order, the screen closed;
    // a size that is no number says so and adds nothing.
    void tela()
    {
        gui::ScopedScript s;
        CapturaRelatorio cap;
        // The screen is destroyed by its own closing, so a QPointer is used: it turns null then,
        // which the test waits for below.
        QPointer<TfoEtiqGradeCaixa> w = new TfoEtiqGradeCaixa;
        w->show();
        QCOMPARE(w->windowTitle(), u"Etiquetas de grades"_s);
        QCOMPARE(w->edTamanhos.size(), 7);
        QCOMPARE(w->edQuantidade->text(), u"1"_s);
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->edLinha));
        w->edLinha->setText(u"MOD 7"_s);
        w->edMaterial->setText(u"NAPA"_s);
        w->edItem->setText(u"1"_s);
        w->edTamanhos[0]->setText(u"6"_s);
        w->edTamanhos[6]->clear();
        w->edQuantidade->setText(u"2"_s);
        w->Button3->click();
        QCOMPARE(w->edTamanhos[6]->text(), u"0"_s);
        QCOMPARE(w->etiquetas().size(), 2);
        // The labels already added must survive a failed OK: the count stays at 2 and one message
        // is shown.
        w->edTamanhos[1]->setText(u"dois"_s);
        w->Button3->click();
        QCOMPARE(s->texts().size(), 1);
        QCOMPARE(w->etiquetas().size(), 2);
        w->edTamanhos[1]->setText(u"2"_s);
        w->edQuantidade->setText(u"1"_s);
        w->Button3->click();
        QCOMPARE(w->etiquetas().size(), 3);
        // Drops the conversion message, so that the check after printing sees just what printing
        // itself says.
        s->clear();
        w->Button1Click();
        QCOMPARE(s->texts(), QStringList());   // no question before the labels
        // The deletion may need the event loop, which QTRY_VERIFY keeps running while it waits.
        QTRY_VERIFY(w.isNull());
        const QList<QStringList> p = cap.paginas();
        QCOMPARE(p.size(), 3);
        // Index 6 is the pairs row, the seventh line. The first label still totals 6 although size
        // 34 was changed to 2 later: each OK stores the values of its moment, and the third label
        // gives 6 + 2 = 8.
        QCOMPARE(p[0][6], u"   6    0    0    0    0    0    0    6"_s);
        QCOMPARE(p[2][6], u"   6    2    0    0    0    0    0    8"_s);
        QCOMPARE(Print().cCompressao, kNormal);
    }
};

QTEST_MAIN(TestEtiquetasGrade)
#include "tst_etiquetasgrade.moc"
