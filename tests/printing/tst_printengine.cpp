// Job files of the text-report engine against golden pages.
#include "core/RunState.h"
#include "platform/db/Errors.h"
#include "platform/gui/MessageService.h"
#include "printing/ImpressoraDesktop.h"
#include "printing/JobFile.h"
#include "printing/PrintEngine.h"
#include "printing/PrintSettings.h"
#include "printing/ReportScreen.h"
#include "printing/TextCapture.h"
#include "printing/TipoImpr.h"
#include "support/LeitoresExternos.h"

#include <QPrinter>
#include <QtTest>
#include <functional>

using namespace pcp;
using Corpo = std::function<void()>;
// Registers the callable type with Qt's meta-type system, so a QTest data column can carry code: a
// data row stores a lambda and QFETCH hands it back to the test, which decides when to run it.
Q_DECLARE_METATYPE(Corpo)

namespace {

// The fixed clock that tests install through Hooks().agora. The golden headers spell out this date
// and time, and the job file names are worked out from it, so a change here has to be carried into
// both.
const QDateTime kAgora(QDate(2024, 3, 5), QTime(14, 7, 9));
// The literal is split because a hex escape swallows all hex digits after it: "\x1B2" would be
// read as one escape, not as ESC followed by "2". The same holds for the "\x1B" "E" texts further
// down.
const QByteArray kPrefixo = QByteArray("\x0F\x1B" "2");

// A report as every report screen drives the engine: own column titles and rule under the
// standard header, page break at lines - margin.
struct Mini {
    int largura = 80;
    int margem = 4;
    QString titulo = QStringLiteral("RELATORIO DE TESTE");
    QString subtitulo;
    QString compressao = kComprimido;
    QStringList corpo;
    // When this is set the strings in corpo are not written; their count still decides how many
    // times the writer is called.
    std::function<void(RelatorioTexto& rel, int linha, int i)> escreveLinha;   // custom row writer
};

void cabecalhoMini(RelatorioTexto& rel, const Mini& m)
{
    rel.CabecalhoPagina(m.titulo, m.subtitulo);
    ++rel.nLinhaAtual;
    rel.Escreve(rel.nLinhaAtual, 1, QStringLiteral("CODIGO"));
    // CODIGO fills columns 1 to 6, so starting at column 8 leaves one blank between the two
    // titles, as the golden "CODIGO DESCRICAO" expects.
    rel.Escreve(rel.nLinhaAtual, 8, QStringLiteral("DESCRICAO"));
    ++rel.nLinhaAtual;
    rel.Escreve(rel.nLinhaAtual, 1, rel.ReguaPagina());
    ++rel.nLinhaAtual;
}

// The print dialog with the report's presets.
void escolheMini(const Mini& m)
{
    // The print settings are shared state, so this has to run before the report starts. The choice
    // stays in force for later reports until it is made again or init resets it.
    auto& ps = Print();
    ps.cCompressao = m.compressao;
    ps.cTipoImpressao = u'T';
    EscolheImpressao();
    // Cleared after EscolheImpressao and not just before it, so that the job starts without a
    // prefix whatever the dialog step left in the field.
    if (m.compressao.isEmpty()) ps.cCompressao.clear();   // a job without a prefix
}

// The order of calls a text report needs: start, rows with a header at each break, print the last
// page, close. The job is handed on at the close, and an empty corpo still goes through the start
// and both final calls.
void escreveMini(RelatorioTexto& rel, const Mini& m)
{
    rel.IniciaRelatorio(m.largura);
    for (int i = 0; i < m.corpo.size(); ++i) {
        ++rel.nLinhaAtual;
        if (rel.nLinhaAtual > rel.nLinhasPorPagina() - m.margem) cabecalhoMini(rel, m);
        if (m.escreveLinha) m.escreveLinha(rel, rel.nLinhaAtual, i);
        else rel.Escreve(rel.nLinhaAtual, 1, m.corpo[i]);
    }
    // The headers put out the earlier pages, but nothing follows the last one, so it has to be
    // printed explicitly before the job is closed.
    rel.ImprimePagina();
    rel.FechaImpressao();
}

// Runs a complete job from dialog to close. The checks at its end return from this helper alone;
// the calling test goes on, though QTest has recorded the failure.
void executaMini(const Mini& m)
{
    escolheMini(m);
    RelatorioTexto rel;
    escreveMini(rel, m);
    // The job ends with the buffer and the title released.
    QVERIFY(rel.cTituloRel().isEmpty());
    // A released cell is an empty string, while a cleared one holds a blank, so this tells a freed
    // buffer from one that was merely wiped.
    QCOMPARE(rel.aPagina().cell(1, 1), QString());
}

// Pads to the report width, because a line with text is emitted with its trailing blanks. Text
// longer than w is not cut.
QString P(int w, const QString& s) { return s.leftJustified(w, u' '); }

// The standard header of page n with the mini report's titles, as golden lines.
QStringList cabecalho(int w, int pagina, const QString& sub = {})
{
    QStringList l;
    // The date text is 16 characters and starts after w - 19, so P adds three blanks behind it. At
    // width 80 it covers columns 62 to 77. The time and page texts are also 16 long but start
    // after w - 16, which makes them end exactly at column 80.
    l << P(w, QStringLiteral("PCP:MATRIZ").leftJustified(w - 19) + QStringLiteral("DATA.:05/03/2024"))
      << P(w, QStringLiteral("SISTEMA: QUARVO INFORMATICA LTDA").leftJustified(w - 16) + QStringLiteral("HORA.:  14:07:09"))
      << P(w, QStringLiteral("RELATORIO DE TESTE").leftJustified(w - 16) + QStringLiteral("PAG..:")
                 + QString::number(pagina).rightJustified(10, u'0'));
    // The subtitle takes a line of its own, so the header grows from 6 to 7 lines and the rows
    // move down by one.
    if (!sub.isEmpty()) l << P(w, sub);
    l << QString(w, u'-') << P(w, QStringLiteral("CODIGO DESCRICAO")) << QString(w, u'-');
    return l;
}

// Builds the expected bytes of a job: the prefix once at the start of each page, directly before
// its first line, and CR LF after each line. Nothing separates the pages, so an empty prefix makes
// them run on without a mark.
QByteArray arquivo(const QList<QStringList>& paginas, const QByteArray& prefixo = kPrefixo)
{
    QByteArray out;
    for (const QStringList& p : paginas) {
        out += prefixo;
        for (const QString& l : p) out += l.toUtf8() + "\r\n";
    }
    return out;
}

// Blank lines in the job are a single space, not padded to the width. A count of zero or less
// gives an empty list.
QStringList brancos(int n) { return QStringList(n > 0 ? n : 0, QStringLiteral(" ")); }

} // namespace

class TestPrintEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this before each test function and again before each data row, so a job never
    // inherits settings from the row before it.
    void init()
    {
        ResetRunState();
        ResetPrintSettings();
        LiberaTipoImpr();
        // These two values form "PCP:MATRIZ", the start of the first header line in the golden
        // pages.
        Run().cModulo = QStringLiteral("PCP");
        Run().cNomeFilial = QStringLiteral("MATRIZ");
    }
    // Runs after a failed check as well, so an aborted test does not leave its printing type
    // behind for the next one.
    void cleanup() { LiberaTipoImpr(); }

    void jobFiles_data();
    void jobFiles();
    void pageBufferClipping();
    void captureSplitsAtEachPagesEnd_data();
    void captureSplitsAtEachPagesEnd();
    void oldJobCleanup();
    void nameAndDayPrefix();
    void openFailureIsReported();
    void failureGoesToTheScreen_data();
    void failureGoesToTheScreen();
    void graphicPage();
};

void TestPrintEngine::jobFiles_data()
{
    // The page length given to the capture. The golden page has to fill it exactly: in the first
    // row 10 is made of 6 header lines, 1 row and 3 blank lines.
    QTest::addColumn<int>("linhas");
    // The lambdas are merely stored while the table is built. They run inside jobFiles, once the
    // capture and the fixed clock are in place.
    QTest::addColumn<Corpo>("corpo");
    QTest::addColumn<QByteArray>("golden");

    // Width 80: "DATA.:" at column 62, "HORA.:" and "PAG..:" at 65; a blank line is " ".
    QTest::newRow("header at width 80, PAG..:0000000001, blank lines")
        << 10
        << Corpo([] { Mini m; m.corpo = QStringList{QStringLiteral("0001   PRIMEIRO")}; executaMini(m); })
        << arquivo({QStringList{
               QStringLiteral("PCP:MATRIZ                                                   DATA.:05/03/2024   "),
               QStringLiteral("SISTEMA: QUARVO INFORMATICA LTDA                                HORA.:  14:07:09"),
               QStringLiteral("RELATORIO DE TESTE                                              PAG..:0000000001"),
               QString(80, u'-'),
               P(80, QStringLiteral("CODIGO DESCRICAO")),
               QString(80, u'-'),
               P(80, QStringLiteral("0001   PRIMEIRO")),
               QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")}});

    // Width 132 with a subtitle: the rule moves to line 5.
    QTest::newRow("header at width 132 with subtitle")
        << 9
        << Corpo([] {
               Mini m;
               m.largura = 132;
               m.subtitulo = QStringLiteral("PERIODO: 01/03/2024 A 05/03/2024");
               m.corpo = QStringList{QStringLiteral("0001   PRIMEIRO")};
               executaMini(m);
           })
        << arquivo({QStringList{
               QStringLiteral("PCP:MATRIZ                                                                                                       DATA.:05/03/2024   "),
               QStringLiteral("SISTEMA: QUARVO INFORMATICA LTDA                                                                                    HORA.:  14:07:09"),
               QStringLiteral("RELATORIO DE TESTE                                                                                                  PAG..:0000000001"),
               P(132, QStringLiteral("PERIODO: 01/03/2024 A 05/03/2024")),
               QString(132, u'-'),
               P(132, QStringLiteral("CODIGO DESCRICAO")),
               QString(132, u'-'),
               P(132, QStringLiteral("0001   PRIMEIRO")),
               QStringLiteral(" ")}});

    // 12 lines, margin 4: rows at lines 7 and 8 only; the prefix opens every page once.
    QTest::newRow("page break at lines - margin, prefix once per page")
        << 12
        << Corpo([] {
               Mini m;
               // Five rows at two per page make pages of 2, 2 and 1 rows. Each page is filled up
               // to 12 lines, hence the 4, 4 and 5 blank lines in the golden.
               for (int i = 1; i <= 5; ++i) m.corpo << QStringLiteral("000%1").arg(i);
               executaMini(m);
           })
        << arquivo({cabecalho(80, 1) + QStringList{P(80, QStringLiteral("0001")), P(80, QStringLiteral("0002"))} + brancos(4),
                    cabecalho(80, 2) + QStringList{P(80, QStringLiteral("0003")), P(80, QStringLiteral("0004"))} + brancos(4),
                    cabecalho(80, 3) + QStringList{P(80, QStringLiteral("0005"))} + brancos(5)});

    QTest::newRow("normal characters: prefix #18 ESC 2")
        << 8
        << Corpo([] { Mini m; m.compressao = kNormal; m.corpo = QStringList{QStringLiteral("X")}; executaMini(m); })
        << arquivo({cabecalho(80, 1) + QStringList{P(80, QStringLiteral("X")), QStringLiteral(" ")}}, QByteArray("\x12\x1B" "2"));

    QTest::newRow("no compression: no prefix")
        << 7
        << Corpo([] { Mini m; m.compressao.clear(); m.corpo = QStringList{QStringLiteral("X")}; executaMini(m); })
        << arquivo({cabecalho(80, 1) + QStringList{P(80, QStringLiteral("X"))}}, QByteArray());

    // ESC "E" takes one cell; the text after it starts at the next column; #26 ends the line.
    QTest::newRow("control sequence in one cell, #26 cuts the line")
        << 9
        << Corpo([] {
               Mini m;
               m.margem = 1;
               m.corpo = QStringList{QString(), QString()};
               m.escreveLinha = [](RelatorioTexto& rel, int l, int i) {
                   if (i == 0) {
                       // The two-character sequence occupies column 10 alone and NEGRITO fills
                       // columns 11 to 17. The golden line therefore pads with 80 - 17 blanks and
                       // has 81 characters for 80 columns.
                       rel.Escreve(l, 10, QStringLiteral("\x1B" "E"));
                       rel.Escreve(l, 11, QStringLiteral("NEGRITO"));
                   } else {
                       rel.Escreve(l, 1, QStringLiteral("ABC"));
                       // The line is emitted as "ABC" with no padding: the mark itself, the DEF
                       // written after it and the trailing blanks are all left out.
                       rel.Escreve(l, 4, QStringLiteral("\x1A"));
                       rel.Escreve(l, 5, QStringLiteral("DEF"));
                   }
               };
               executaMini(m);
           })
        << arquivo({cabecalho(80, 1)
                    + QStringList{QString(9, u' ') + QStringLiteral("\x1B" "ENEGRITO") + QString(80 - 17, u' '),
                                  QStringLiteral("ABC"), QStringLiteral(" ")}});

    // A report with no row: nothing is written, the (empty) job is still handed on.
    QTest::newRow("empty report")
        << 66 << Corpo([] { Mini m; executaMini(m); }) << QByteArray();

    // Writes past the buffer are dropped; column 79 of 80 keeps "XY" and the rest is not emitted.
    QTest::newRow("writes outside the buffer are clipped")
        << 8
        << Corpo([] {
               Mini m;
               m.corpo = QStringList{QString()};
               m.escreveLinha = [](RelatorioTexto& rel, int l, int) {
                   // Z goes to column 81, which exists in the 300-column buffer but lies outside
                   // the report width of 80, so it is lost when the line is put out.
                   rel.Escreve(l, 79, QStringLiteral("XYZ"));
                   // The text starts at column -2, so a, b and c fall on columns -2, -1 and 0 and
                   // are dropped, while D and E land on columns 1 and 2.
                   rel.Escreve(l, -2, QStringLiteral("abcDE"));
                   rel.Escreve(l, 301, QStringLiteral("\x0F"));
                   rel.Escreve(5001, 1, QStringLiteral("fora"));
                   rel.Escreve(0, 1, QStringLiteral("fora"));
                   rel.Escreve(l + 1, 2147483000, QStringLiteral("fora"));
               };
               executaMini(m);
           })
        << arquivo({cabecalho(80, 1) + QStringList{QStringLiteral("DE") + QString(76, u' ') + QStringLiteral("XY"),
                                                   QStringLiteral(" ")}});

    // 150 lines per page: 150 - 5 is past the preset 99, yet the first row still gets its header.
    QTest::newRow("first header forced with 150 lines per page")
        << 150
        << Corpo([] {
               Mini m;
               // The limit is 145, and a count starting at 99 reaches just 100 on the first row.
               // That comparison alone would not bring the header, so this row depends on the
               // engine forcing it.
               m.margem = 5;
               m.corpo = QStringList{QStringLiteral("0001"), QStringLiteral("0002")};
               executaMini(m);
           })
        << arquivo({cabecalho(80, 1) + QStringList{P(80, QStringLiteral("0001")), P(80, QStringLiteral("0002"))}
                    + brancos(150 - 8)});
}

void TestPrintEngine::jobFiles()
{
    QFETCH(int, linhas);
    QFETCH(Corpo, corpo);
    QFETCH(QByteArray, golden);
    gui::ScopedScript script;
    CapturaRelatorio cap(linhas);
    // Pins the date and time printed in the headers; with the real clock no golden page could
    // match.
    Hooks().agora = [] { return kAgora; };
    corpo();
    // One job is expected whatever the number of pages, and also for the report without rows.
    QCOMPARE(cap.trabalhos.size(), 1);
    const auto& t = cap.trabalhos.first();
    QCOMPARE(t.destino, QChar(kDestVisualizar));
    // Names the first differing line before the comparison below fails, since two long byte arrays
    // are hard to compare by eye. value(i) yields an empty array past the end, so jobs with
    // different numbers of lines can be walked together.
    if (t.bytes != golden) {
        const QList<QByteArray> a = t.bytes.split('\n'), b = golden.split('\n');
        for (int i = 0; i < qMax(a.size(), b.size()); ++i)
            if (a.value(i) != b.value(i)) {
                qWarning() << "line" << i + 1 << "\n got:" << a.value(i) << "\nwant:" << b.value(i);
                break;
            }
    }
    QCOMPARE(t.bytes, golden);
    // The job file is gone from disk by now, so the comparison has to work on the bytes that the
    // capture kept.
    QVERIFY(!QFile::exists(t.arquivo));
    QCOMPARE(script->shown.size(), 0);
}

void TestPrintEngine::pageBufferClipping()
{
    PageBuffer b;
    b.clear();
    b.write(1, 299, QStringLiteral("ABCDE"));
    QCOMPARE(b.cell(1, 298), QStringLiteral(" "));
    QCOMPARE(b.cell(1, 299), QStringLiteral("A"));
    QCOMPARE(b.cell(1, 300), QStringLiteral("B"));
    QCOMPARE(b.cell(2, 1), QStringLiteral(" "));   // nothing spilled into the next line
    b.write(5000, 300, QStringLiteral("Z"));
    QCOMPARE(b.cell(5000, 300), QStringLiteral("Z"));
    b.write(5001, 1, QStringLiteral("X"));
    b.write(-7, 1, QStringLiteral("X"));
    // A control sequence is one cell wide, so at column 0 or 301 it is dropped as a whole and does
    // not slide into a neighbouring column.
    b.write(3, 0, QStringLiteral("\x1B" "E"));
    b.write(3, 301, QStringLiteral("\x1B" "E"));
    b.write(3, -2147483647, QStringLiteral("Q"));
    // At the largest int, adding the text length to the column would overflow, so clipping has to
    // hold at the extremes of the range too.
    b.write(3, 2147483647, QStringLiteral("QQ"));
    QString l3;
    b.joinLine(3, 300, l3);
    QCOMPARE(l3, QString(300, u' '));
    // A control sequence overwritten by text, and text by a sequence.
    b.write(4, 5, QStringLiteral("\x1B" "E"));
    // The single character replaces both characters of the sequence, because the cell is
    // overwritten as a unit and no stray E remains.
    b.write(4, 5, QStringLiteral("x"));
    QCOMPARE(b.cell(4, 5), QStringLiteral("x"));
    b.write(4, 6, QStringLiteral("\x1B" "F"));
    QCOMPARE(b.cell(4, 6), QStringLiteral("\x1B" "F"));
    // Released cells are empty, cleared ones blank.
    b.release();
    QCOMPARE(b.cell(1, 299), QString());
    QCOMPARE(b.cell(4, 6), QString());
    // Clearing after a release makes the buffer usable again, with blanks and none of the old
    // content.
    b.clear();
    QCOMPARE(b.cell(4, 6), QStringLiteral(" "));
}

// A label sheet changes its page length between pages; the capture must cut the job where the
// engine ended each page, not by the length of the last one.
void TestPrintEngine::captureSplitsAtEachPagesEnd_data()
{
    QTest::addColumn<QString>("compressao");
    QTest::addColumn<QList<int>>("linhas");
    QTest::newRow("first page longer than the rest") << QString(kNormal) << QList<int>{5, 3, 3};
    // Cutting these 13 lines by the last length, 7, would give pages of 7 and 6 lines instead of
    // 3, 3 and 7.
    QTest::newRow("last page longer than the rest") << QString(kNormal) << QList<int>{3, 3, 7};
    // Without a prefix the bytes hold nothing that marks the start of a page, so the cuts can rest
    // on nothing but the page ends the engine reports. The page of one line is the shortest case.
    QTest::newRow("lengths up and down, no prefix") << QString() << QList<int>{2, 6, 1, 4};
    QTest::newRow("one page") << QString(kComprimido) << QList<int>{4};
}

void TestPrintEngine::captureSplitsAtEachPagesEnd()
{
    QFETCH(QString, compressao);
    QFETCH(QList<int>, linhas);
    gui::ScopedScript script;
    // The 66 differs from all the page lengths in the table, so a capture that kept to its own
    // setting would fail.
    CapturaRelatorio cap(66);
    Mini m;
    m.compressao = compressao;
    escolheMini(m);
    QList<QStringList> esperado;
    {
        RelatorioTexto rel;
        rel.IniciaEtiquetas(20, linhas.first());
        for (int p = 0; p < linhas.size(); ++p) {
            // The length is set before the page is written and printed, since ImprimePagina puts
            // out the number of lines in force at that moment.
            rel.DefineLinhasPag(linhas[p]);
            QStringList pagina(linhas[p], QString());
            pagina.first() = QStringLiteral("INICIO %1").arg(p + 1);
            // On a page of one line the first and last line are the same, and FIM would overwrite
            // INICIO, so such a page carries INICIO alone.
            if (linhas[p] > 1) pagina.last() = QStringLiteral("FIM %1").arg(p + 1);
            for (int l = 0; l < pagina.size(); ++l) rel.Escreve(l + 1, 1, pagina[l]);
            rel.ImprimePagina();
            rel.LimpaPagina();
            esperado << pagina;
        }
        rel.FechaImpressao();
    }
    QCOMPARE(cap.trabalhos.size(), 1);
    QList<int> lidas;
    for (const QStringList& p : cap.trabalhos.first().paginas) lidas << int(p.size());
    // The lengths are compared before the text, so a wrong cut shows up as a list of numbers and
    // not as a mismatch somewhere in the pages.
    QCOMPARE(lidas, linhas);
    // The expected lines have no padding and blank ones are empty, so paginas() has to give the
    // text without the trailing blanks of the job.
    QCOMPARE(cap.paginas(), esperado);
    // The capture's text has a form feed between pages and none after the last: three pages give
    // two.
    QCOMPARE(cap.texto().count(u'\f'), linhas.size() - 1);
}

void TestPrintEngine::oldJobCleanup()
{
    gui::ScopedScript script;
    CapturaRelatorio cap(8);
    Hooks().agora = [] { return kAgora; };
    const QString hoje = NomeArquivoImpressao(kAgora);
    // Days counted from 30/12/1899, the same count the job names carry; for the fixed clock this
    // gives 45356.
    const QString dia = QString::number(QDate(1899, 12, 30).daysTo(kAgora.date()));
    QDir dir(cap.pasta());
    // Files of earlier days that must go, with name and extension in mixed case. The third belongs
    // to the day before, 45355, which is the closest day that counts as old.
    const QStringList velhos{QStringLiteral("TMP453001234.IMP"), QStringLiteral("tmp45300999.imp"),
                             QStringLiteral("Tmp") + QString::number(dia.toInt() - 1) + QStringLiteral("5.IMP")};
    // Files that must stay: another job of the same day, a foreign file, and one with an old day
    // in its name but a different extension.
    const QStringList ficam{QStringLiteral("TMP") + dia + QStringLiteral("0123.IMP"), QStringLiteral("outro.txt"),
                            QStringLiteral("TMP45300.txt")};
    for (const QString& n : velhos + ficam) {
        QFile f(dir.filePath(n));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    Mini m;
    escolheMini(m);
    RelatorioTexto rel;
    // The cleanup belongs to the start of a report, so the folder is checked while this job is
    // still open.
    rel.IniciaRelatorio(80);
    QCOMPARE(QFileInfo(rel.cArqImpressao()).fileName(), hoje);
    QCOMPARE(QFileInfo(rel.cArqImpressao()).absolutePath(), QFileInfo(cap.pasta()).absoluteFilePath());
    for (const QString& n : velhos) QVERIFY2(!dir.exists(n), qPrintable(n));
    for (const QString& n : ficam) QVERIFY2(dir.exists(n), qPrintable(n));
    rel.ImprimePagina();
    rel.FechaImpressao();
    QCOMPARE(cap.trabalhos.size(), 1);
}

void TestPrintEngine::nameAndDayPrefix()
{
    // Day 45356 is 05/03/2024; 14:07:09 is 0.588298611111... of the day.
    const QString n = NomeArquivoImpressao(kAgora);
    // The name is the day followed by the fraction of the day with its decimal point dropped:
    // 45356 and 0.588298611 give 453560588298611. The check stops after nine decimals, so the
    // digits beyond them may vary.
    QVERIFY2(n.startsWith(QStringLiteral("TMP453560588298611")), qPrintable(n));
    QVERIFY(n.endsWith(QStringLiteral(".IMP")));
    // The one point allowed is that of the extension, four characters from the end.
    QVERIFY(!n.contains(u'.', Qt::CaseSensitive) || n.indexOf(u'.') == n.size() - 4);
    // The day prefix is TMP and the five digits of the day, without the time; it is what jobs of
    // the same day have in common.
    QCOMPARE(PrefixoDiaImpressao(n), QStringLiteral("TMP45356"));
    // Midnight has no fraction digits to lose.
    QCOMPARE(NomeArquivoImpressao(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QStringLiteral("TMP453560.IMP"));
}

void TestPrintEngine::failureGoesToTheScreen_data()
{
    QTest::addColumn<Corpo>("lanca");
    // The most specific type that must reach the caller. A plain std::runtime_error arrives as
    // Falha with its text kept, and Abort is recognised as a DbError.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("texto");
    // Kept apart from the text because the two can differ: the silent abort carries a message and
    // yet shows nothing.
    QTest::addColumn<QStringList>("mostrado");
    QTest::newRow("print error") << Corpo([] { throw PrintError(QStringLiteral("Erro de entrada/saída em LPT1")); })
                                 << "PrintError" << "Erro de entrada/saída em LPT1" << QStringList{QStringLiteral("Erro de entrada/saída em LPT1")};
    QTest::newRow("database") << Corpo([] { throw db::DbError(QStringLiteral("tabela ITEM inexistente")); }) << "DbError"
                              << "tabela ITEM inexistente" << QStringList{QStringLiteral("tabela ITEM inexistente")};
    QTest::newRow("any other") << Corpo([] { throw std::runtime_error("sem memória"); }) << "Falha" << "sem memória"
                               << QStringList{QStringLiteral("sem memória")};
    // a handler that stopped the run has said why already
    QTest::newRow("silent abort") << Corpo([] { throw db::Abort(); }) << "DbError" << "Operation aborted" << QStringList{};
}

// The engine ends the failed job, hands nothing on and raises the failure as it came; the
// screen's run shows it.
void TestPrintEngine::failureGoesToTheScreen()
{
    QFETCH(Corpo, lanca);
    QFETCH(QString, tipo);
    QFETCH(QString, texto);
    QFETCH(QStringList, mostrado);
    gui::ScopedScript script;
    CapturaRelatorio cap(8);
    Mini m;
    m.corpo = QStringList{QStringLiteral("0001"), QStringLiteral("0002")};
    escolheMini(m);
    // Fails with a row already in the buffer and the job open. Each data row throws, so the print
    // and close calls are not reached. The same body is run twice below, once for the raised
    // exception and once for the message.
    auto corpo = [&](RelatorioTexto& rel) {
        rel.IniciaRelatorio(m.largura);
        rel.Escreve(++rel.nLinhaAtual, 1, m.corpo[0]);
        lanca();
        rel.ImprimePagina();
        rel.FechaImpressao();
    };
    QString tipoVisto, textoVisto;
    try {
        ExecutaRelatorio(corpo);
    } catch (const Falha& f) {
        // The derived types are tested first, as Falha would match them all. If nothing is thrown,
        // tipoVisto stays empty and the comparison below fails.
        tipoVisto = dynamic_cast<const PrintError*>(&f) ? QStringLiteral("PrintError") : dynamic_cast<const db::DbError*>(&f) ? QStringLiteral("DbError") : QStringLiteral("Falha");
        textoVisto = f.message();
    }
    QCOMPARE(tipoVisto, tipo);
    QCOMPARE(textoVisto, texto);
    // ExecutaRelatorio raises the failure without showing it. A message here would mean the user
    // sees the same failure twice once RodaRelatorio reports it.
    QVERIFY(script->shown.isEmpty());
    QVERIFY(cap.trabalhos.isEmpty());

    // RodaRelatorio turns the exception into a false result and a message, so nothing escapes to
    // its caller.
    QVERIFY(!RodaRelatorio(corpo));
    QCOMPARE(script->texts(), mostrado);
    for (const gui::ShownMessage& s : script->shown) QCOMPARE(s.kind, gui::MsgKind::Error);
    QVERIFY(cap.trabalhos.isEmpty());
}

void TestPrintEngine::openFailureIsReported()
{
    // A job folder that cannot hold files: the failure ends the report with a message, never a
    // silent success handed to the viewer.
    gui::ScopedScript script;
    CapturaRelatorio cap(8);
    QTemporaryFile arquivo;
    QVERIFY(arquivo.open());
    // A path beneath a regular file: no folder can exist or be created there, whatever rights the
    // test runs with. The temporary file has to be open first, since it has no name before that.
    const QString naoPasta = arquivo.fileName() + QStringLiteral("/sub");
    Hooks().pastaTrabalhos = [naoPasta] { return naoPasta; };
    Mini m;
    m.corpo = QStringList{QStringLiteral("0001")};
    escolheMini(m);
    QVERIFY(!RodaRelatorio([&](RelatorioTexto& rel) { escreveMini(rel, m); }));
    QCOMPARE(cap.trabalhos.size(), 0);
    QCOMPARE(script->shown.size(), 1);
    // Looks for the fixed part of the message alone, leaving the rest of the wording free.
    QVERIFY2(script->shown[0].text.contains(QStringLiteral("Erro de entrada/saída")), qPrintable(script->shown[0].text));
    QCOMPARE(script->shown[0].kind, gui::MsgKind::Error);
    // And an empty report on the same folder: still reported at the close.
    script->clear();
    // With no rows the loop in escreveMini is skipped, so no row or header is written before the
    // final calls, and the failure still has to surface once.
    Mini vazio;
    escolheMini(vazio);
    QVERIFY(!RodaRelatorio([&](RelatorioTexto& rel) { escreveMini(rel, vazio); }));
    QCOMPARE(script->shown.size(), 1);
    QCOMPARE(cap.trabalhos.size(), 0);
}

void TestPrintEngine::graphicPage()
{
    // Graphic mode: one document per page on the printer, in the monospaced font.
    InstalaImpressoraDesktop();
    QTemporaryDir dir;
    int n = 0;
    QStringList pdfs;
    // Called for each page's document, so the number of collected names equals the number of
    // pages. It captures locals by reference and must not stay installed after this function
    // returns.
    Hooks().novaImpressoraGrafica = [&] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        pdfs << dir.filePath(QStringLiteral("p%1.pdf").arg(++n));
        p->setOutputFileName(pdfs.last());
        return p;
    };
    Hooks().agora = [] { return kAgora; };
    auto& ps = Print();
    ps.cTipoImpressao = u'G';
    ps.cCompressao = kComprimido;
    ps.cOrientacao = u'P';
    ps.nLinhasPorPagina = 20;
    Mini m;
    for (int i = 1; i <= 15; ++i) m.corpo << QStringLiteral("LINHA %1").arg(i);
    {
        RelatorioTexto rel;
        rel.IniciaRelatorio(80);
        for (int i = 0; i < m.corpo.size(); ++i) {
            // NovaLinha combines the two steps written out in escreveMini: it advances the line
            // and tells whether a new header is due.
            if (rel.NovaLinha(m.margem)) cabecalhoMini(rel, m);
            rel.Escreve(rel.nLinhaAtual, 1, m.corpo[i]);
        }
        rel.ImprimePagina();
        rel.FechaImpressao();
    }
    // Drops the hooks that refer to locals here. It stands before the first check, because a
    // failing QCOMPARE returns at once and would leave them installed.
    Hooks() = PrintHooks{};
    QCOMPARE(pdfs.size(), 2);   // 10 rows on page one, 5 on page two
    // QFont::family gives the family that was asked for, so this checks the choice of font and not
    // what the system has installed.
    QCOMPARE(FonteGrafica(ps).family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(FonteGrafica(ps).pointSize(), 8);
    ps.cOrientacao = u'R';
    QCOMPARE(FonteGrafica(ps).pointSize(), 7);
    ps.cCompressao = kNormal;
    QCOMPARE(FonteGrafica(ps).pointSize(), 12);
    for (const QString& f : pdfs) QVERIFY(QFileInfo(f).size() > 0);
    // The text of the page is checked where the tool is installed and skipped elsewhere, so the
    // test does not depend on it.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfs[1], QStringLiteral("-")});
        QVERIFY(p.waitForFinished());
        const QString txt = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(txt.contains(QStringLiteral("PAG..:0000000002")), qPrintable(txt));
        QVERIFY(txt.contains(QStringLiteral("LINHA 15")));
        // LINHA 10 is the last row of page one; finding it in the second document would mean the
        // page was not cleared or broke in the wrong place.
        QVERIFY(!txt.contains(QStringLiteral("LINHA 10")));
    }
    // the page's maker, as pdfinfo reads it from the file
    if (pcptest::temPoppler())
        QCOMPARE(pcptest::pdfInfo(pdfs[0], QStringLiteral("Creator")), QStringLiteral("PCP"));
    if (!pcptest::programa(QStringLiteral("qpdf")).isEmpty()) {
        const pcptest::Saida q = pcptest::roda(pcptest::programa(QStringLiteral("qpdf")), {QStringLiteral("--check"), pdfs[0]});
        QVERIFY2(q.ok(), q.out.constData());
    }
}

// Supplies main with the application object that fonts and printers need. The moc include after it
// is required because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPrintEngine)
#include "tst_printengine.moc"
