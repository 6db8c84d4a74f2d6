// The text job's graphic preview and its spreadsheet export, on job files written as the text
// engine writes them (pages of a fixed number of CR LF lines, the printer prefix before the
// first line of each page).
#include "core/RunState.h"
#include "platform/db/MemTable.h"
#include "platform/gui/MessageService.h"
#include "platform/report/telas/Preview.h"
#include "platform/sys/Paths.h"
#include "printing/ExportaRelatorioExcel.h"
#include "printing/PrintEngine.h"
#include "printing/ReportScreen.h"
#include "printing/PrintPaths.h"
#include "printing/PrintSettings.h"
#include "printing/RelatorioPadronizado.h"
#include "printing/TipoImpr.h"
#include "printing/VisualizaRelatorioTexto.h"
#include "support/LeitoresExternos.h"
#include "support/LimiteDeArquivo.h"
#include "support/PlanilhaXlsx.h"
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QComboBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace pcp;

namespace {

// Three characters: 0x0F, 0x1B and the digit 2. The literal is split before the digit because a
// hex escape takes every hex digit that follows it, so "\x1B2" in one piece would be read as a
// single larger code.
const QString kPrefixo = QStringLiteral("\x0F\x1B" "2");
// The slash, the colon and the dot matter: exportReadBack expects them gone from the workbook name
// the save dialog proposes and from the layout file's name, while the workbook itself shows the
// title unchanged.
const QString kTitulo = QStringLiteral("ESTOQUE P/ GRUPO: 03.2024");   // the title the job hands over

// Fills with blanks on the right up to w characters. A longer text comes back whole, since
// leftJustified does not truncate unless told to, so a field that is too long pushes the following
// ones to the right.
QString pad(const QString& s, int w) { return s.leftJustified(w, u' '); }

// One page of an 80-column stock report, 14 lines a page.
QStringList pagina(int n, const QStringList& dados)
{
    // The header is six lines: three standard ones, a rule, the column titles and a second rule.
    // The titles sit at index 4, the line that nLinhaAmostra points to in init().
    QStringList p;
    p << pad(QStringLiteral("PCP:FILIAL UM"), 62) + QStringLiteral("DATA.:07/03/2024")
      << pad(QStringLiteral("SISTEMA: QUARVO INFORMATICA LTDA"), 65) + QStringLiteral("HORA.:  10:00:00")
      << pad(QStringLiteral("ESTOQUE POR GRUPO"), 65) + QStringLiteral("PAG..:%1").arg(n, 10, 10, QLatin1Char('0'))
      << QString(80, u'-')
      << pad(QStringLiteral("CODIGO DESCRICAO                     QUANTIDADE"), 80)
      << QString(80, u'-');
    for (const auto& d : dados)
        p << pad(d, 80);
    while (p.size() < 14)
        p << QStringLiteral(" ");
    // The prefix goes on last, in front of a line already laid out, so its three characters come
    // on top of the line's width. Comparisons with this line must drop kPrefixo.size() characters
    // first.
    p[0] = kPrefixo + p[0];
    return p;
}

QString linhaDados(const QString& cod, const QString& desc, const QString& qtd)
{
    // The fields start at columns 0, 7 and 37, exactly under CODIGO, DESCRICAO and QUANTIDADE in
    // the title line of pagina(). Change one and the other must follow, or the cells cut by the
    // title positions no longer hold whole fields.
    return pad(cod, 7) + pad(desc, 30) + qtd;
}

void escreveJob(const QString& arquivo, const QList<QStringList>& paginas)
{
    // Opened without the Text flag, so the CR LF goes to disk as written on every platform. A
    // failing QVERIFY here returns from this helper alone and the caller goes on, though the case
    // is already marked as failed.
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const auto& p : paginas)
        for (const auto& l : p)
            f.write(l.toUtf8() + "\r\n");
}

using pcptest::celulas;
using pcptest::temUnzip;

// The file a case writes, and its writing: the failure it said, empty when it said none.
using ArquivoDoCaso = std::function<QString()>;
using GravaCaso = std::function<QString(const QString& arquivo)>;

} // namespace

// addColumn and QFETCH carry these function objects in the data table by their metatype. The macro
// specialises a Qt template, so it has to stand at global scope, outside the unnamed namespace
// that holds the aliases.
Q_DECLARE_METATYPE(ArquivoDoCaso)
Q_DECLARE_METATYPE(GravaCaso)

class TestRelatorioTexto : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;
    // Path of the job file inside tmp_. init() writes it afresh for every data row, and cleanup()
    // removes it if the code under test has not already done so.
    QString job_;
    // The same lines as the job file, kept in memory with the printer prefix still on the first
    // line of each page, so that results can be compared with what was written.
    QList<QStringList> duasPaginas_;

    // The text engine with the preview and the spreadsheet as destinations, in folders of the test.
    void preparaMotor()
    {
        // Puts settings, printer choice and folders back to a known start. The four folders are
        // deleted with their contents, so a job or saved choice left by an earlier engine case
        // cannot reach this one.
        ResetPrintSettings();
        LiberaTipoImpr();
        Run().cNomeFilial = QStringLiteral("FILIAL UM");
        for (const char* d : {"install", "jobs", "client", "root"})
            QDir(tmp_.filePath(QString::fromLatin1(d))).removeRecursively();
        SetInstallDir(tmp_.filePath(QStringLiteral("install")));
        SetJobDir(tmp_.filePath(QStringLiteral("jobs")));
        SetClientDir(tmp_.filePath(QStringLiteral("client")));
        printpaths::setRaizPrinters(tmp_.filePath(QStringLiteral("root")));
        // The whole hook set is replaced before the printer list goes in; the other way round the
        // list would be wiped. The list names one fixed printer, so the result does not depend on
        // the machine.
        Hooks() = PrintHooks{};
        Hooks().impressorasSistema = [] { return QStringList{QStringLiteral("MATRICIAL")}; };
        InstalaDestinosGraficos();
    }
    void soltaMotor()
    {
        // Undoes what preparaMotor() installed so that later cases run without the engine's hooks.
        // preparaMotor() makes the same resets itself and does not count on this call having been
        // made.
        Hooks() = PrintHooks{};
        LiberaTipoImpr();
        printpaths::setRaizPrinters({});
    }
    // The print dialog answers text mode to `destino`.
    static void escolheDestino(const QString& destino)
    {
        // The hook runs after this function has returned, when the dialog comes up, so it holds
        // its own copy of destino instead of the reference.
        Hooks().dialogoImpressao = [destino](TfoTipoImpr& d) {
            d.rbTexto->setChecked(true);
            // findText gives -1 for a name that is not on the list. The check stops the lambda
            // there and puts the missing destination in the failure text.
            const int i = d.ComboBox1->findText(destino);
            QVERIFY2(i >= 0, qPrintable(destino));
            d.ComboBox1->setCurrentIndex(i);
            // Setting the index from code does not make a combo box emit activated, which Qt keeps
            // for the user's own choice. It is emitted by hand so that whatever the dialog
            // connects to it runs as after a click.
            Q_EMIT d.ComboBox1->activated(i);
            QVERIFY(d.confirma());
        };
    }

private slots:
    // Qt Test calls init() before and cleanup() after each data row, not just once per function,
    // and fills the table from the slot of the same name ending in _data before the first of those
    // rows. A _data slot therefore cannot rely on what init() prepares.
    void init();
    void cleanup();
    void pageSplit_data();
    void pageSplit();
    void compressedPrefix();
    void previewDropsPrinterCodes_data();
    void previewDropsPrinterCodes();
    void previewShowsPagesWithBoldHeaders();
    void previewOfMissingFile();
    void saveFormats();
    void richTextAsLibreOfficeOpensIt_data();
    void richTextAsLibreOfficeOpensIt();
    void previewWorkbookAsOpenpyxlReadsIt();
    void exportAsOpenpyxlReadsIt();
    void columnMarks_data();
    void columnMarks();
    void columnsFromMarks_data();
    void columnsFromMarks();
    void exportReadBack();
    void exportWithoutHeaderAndSavedLayout();
    void exportWithoutColumnsOpensNothing();
    void exportCancelled();
    void throughTheTextEngine();
    void standardGridReportWhole();
    void writeFailureKeepsTheFile_data();
    void writeFailureKeepsTheFile();
};

void TestRelatorioTexto::init()
{
    // The reset comes first because it would undo the two values set after it.
    ResetRunState();
    Run().cModulo = QStringLiteral("PCP");
    // Counted from zero: 4 is the fifth line of the job, the column titles of the first page. The
    // export proposes its columns from this line.
    Run().nLinhaAmostra = 4;
    // The folder is emptied for each data row. Column marks or check box choices saved there by
    // one export would otherwise be offered to the next one.
    SetProgramDir(tmp_.filePath(QStringLiteral("program")));
    QDir(tmp_.filePath(QStringLiteral("program"))).removeRecursively();
    HooksExcel() = ExportaExcelHooks{};
    job_ = tmp_.filePath(QStringLiteral("TMP45678052083449074.IMP"));
    // Page 1 has three rows and page 2 has two, so body sizes tell the pages apart. The full
    // 30-character description runs straight into its quantity ("XYZ12"), so only a cut by column
    // width, not by blanks, can separate them.
    duasPaginas_ = {
        pagina(1, {linhaDados(QStringLiteral("000123"), QStringLiteral("SOLA PU PRETA"), QStringLiteral("1.234,50")),
                   // a description that fills its 30 characters
                   linhaDados(QStringLiteral("000124"), QStringLiteral("FORRO SINTETICO BEGE 1,2MM XYZ"), QStringLiteral("12")),
                   linhaDados(QStringLiteral("1"), QStringLiteral("COURO"), QStringLiteral("0,5"))}),
        pagina(2, {linhaDados(QStringLiteral("000200"), QStringLiteral("PALMILHA EVA"), QStringLiteral("30")),
                   linhaDados(QStringLiteral("000201"), QStringLiteral("FIVELA DOURADA"), QStringLiteral("-7"))})};
    escreveJob(job_, duasPaginas_);
}

void TestRelatorioTexto::cleanup()
{
    // The hooks hold lambdas that refer to local variables of the case that just ended, so they
    // must go before another export could call them. Removing a job that was already deleted just
    // returns false.
    HooksExcel() = ExportaExcelHooks{};
    QFile::remove(job_);
}

void TestRelatorioTexto::pageSplit_data()
{
    // One input and two expected lists that run in parallel: entry n of cabecalhos and of corpos
    // belong to page n. A page without a header or without a body still needs its empty list, or
    // the later pages shift.
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QList<QStringList>>("cabecalhos");
    QTest::addColumn<QList<QStringList>>("corpos");
    // the standard grid report: three lines, the rule, the column titles, one blank line
    auto grade = [](int pagina, const QStringList& dados) {
        // Six lines of header, the last of them blank, then the data and two blank lines at the
        // foot. Neither the blank under the titles nor those at the foot are expected in any
        // result.
        return QStringList{QStringLiteral("PCP:MATRIZ"), QStringLiteral("SISTEMA: QUARVO INFORMATICA LTDA"),
                           QStringLiteral("CADASTRO DE CORES   PAG..:%1").arg(pagina), QString(100, u'-'),
                           QStringLiteral("CÓDIGO    DESCRIÇÃO"), QStringLiteral(" ")}
               + dados + QStringList{QStringLiteral(" "), QStringLiteral(" ")};
    };
    // The page number stays as %1 here. cab() fills it in a copy of the list, so the pattern can
    // serve for each page.
    const QStringList cabGrade{QStringLiteral("PCP:MATRIZ"), QStringLiteral("SISTEMA: QUARVO INFORMATICA LTDA"),
                               QStringLiteral("CADASTRO DE CORES   PAG..:%1"), QString(100, u'-'),
                               QStringLiteral("CÓDIGO    DESCRIÇÃO")};
    auto cab = [&](int pagina) {
        QStringList c = cabGrade;
        c[2] = c[2].arg(pagina);
        return c;
    };
    // Five header lines are expected although six were written, because the blank one is left out.
    // The first data row must not be drawn into the header to make up the sixth.
    QTest::newRow("blank line among the six of the header")
        << grade(1, {QStringLiteral("1         PRETO"), QStringLiteral("2         BRANCO")})
        << QList<QStringList>{cab(1)} << QList<QStringList>{{QStringLiteral("1         PRETO"), QStringLiteral("2         BRANCO")}};
    // Page 2 has to be split by the same rule as page 1. Taking six non-blank lines as its header
    // would swallow "2         BRANCO" and leave a body with only the third colour.
    QTest::newRow("the first data line of page 2 is exported")
        << grade(1, {QStringLiteral("1         PRETO")}) + grade(2, {QStringLiteral("2         BRANCO"), QStringLiteral("3         CAFÉ")})
        << QList<QStringList>{cab(1), cab(2)}
        << QList<QStringList>{{QStringLiteral("1         PRETO")}, {QStringLiteral("2         BRANCO"), QStringLiteral("3         CAFÉ")}};
    // There is no rule line here, so the header is simply the first six lines. The line of two
    // blanks between the body lines is dropped, which shows that blank means made of blanks and
    // not just empty.
    QTest::newRow("six header lines without blanks")
        << QStringList{QStringLiteral("PCP:FILIAL"), QStringLiteral("L2"), QStringLiteral("L3"), QStringLiteral("L4"),
                       QStringLiteral("L5"), QStringLiteral("L6"), QStringLiteral("corpo 1"), QStringLiteral("  "),
                       QStringLiteral("corpo 2")}
        << QList<QStringList>{{QStringLiteral("PCP:FILIAL"), QStringLiteral("L2"), QStringLiteral("L3"), QStringLiteral("L4"),
                               QStringLiteral("L5"), QStringLiteral("L6")}}
        << QList<QStringList>{{QStringLiteral("corpo 1"), QStringLiteral("corpo 2")}};
    // the report's own header: the standard lines, its titles down to the rule under them
    const QString regua80(80, u'-');
    // Gives the three standard lines, the optional subtitle and the rule, so four lines or five.
    // What follows that rule in each row below decides where the header ends.
    auto padrao = [](int pagina, const QString& sub = {}) {
        QStringList l{QStringLiteral("PCP:MATRIZ"), QStringLiteral("SISTEMA: QUARVO INFORMATICA LTDA"),
                      QStringLiteral("CONSUMO   PAG..:%1").arg(pagina)};
        if (!sub.isEmpty())
            l << sub;
        return l << QString(80, u'-');
    };
    const QStringList titulos{QStringLiteral("CODIGO DESCRICAO"), regua80};
    // Three standard lines, the subtitle, the rule, the titles and their rule make seven. A fixed
    // count of six would leave the second rule as the first line of the body.
    QTest::newRow("a subtitle makes the header seven lines")
        << padrao(1, QStringLiteral("PROGRAMAS 1 A 9")) + titulos + QStringList{QStringLiteral("000001 COURO")}
               + padrao(2, QStringLiteral("PROGRAMAS 1 A 9")) + titulos + QStringList{QStringLiteral("000002 SOLA")}
        << QList<QStringList>{padrao(1, QStringLiteral("PROGRAMAS 1 A 9")) + titulos,
                              padrao(2, QStringLiteral("PROGRAMAS 1 A 9")) + titulos}
        << QList<QStringList>{{QStringLiteral("000001 COURO")}, {QStringLiteral("000002 SOLA")}};
    // With no rule closing the titles, the header takes one line after the first rule and stops: 4
    // + 1 = 5. The rule in page 2's own header must not be taken for the one that closes page 1's
    // titles, which would pull both data rows into the header.
    QTest::newRow("titles without a rule under them: the header is five lines")
        << padrao(1) + QStringList{QStringLiteral("CODIGO DESCRICAO"), QStringLiteral("000001 COURO"), QStringLiteral("000002 SOLA")}
               + padrao(2) + QStringList{QStringLiteral("CODIGO DESCRICAO"), QStringLiteral("000003 FORRO")}
        << QList<QStringList>{padrao(1) << QStringLiteral("CODIGO DESCRICAO"), padrao(2) << QStringLiteral("CODIGO DESCRICAO")}
        << QList<QStringList>{{QStringLiteral("000001 COURO"), QStringLiteral("000002 SOLA")}, {QStringLiteral("000003 FORRO")}};
    // Five more lines after the four of padrao(), ending in a rule, so the header grows to nine.
    // The titles may be several lines as long as they run down to the rule without a break.
    const QStringList ficha{QStringLiteral("REFERENCIA: 1020"), QStringLiteral("DESCRICAO.: BOTA"), QStringLiteral("EMITIDO POR:"),
                            QStringLiteral("IT. CODIGO CONSUMO"), regua80};
    QTest::newRow("a sheet's header of nine lines")
        << padrao(1) + ficha + QStringList{QStringLiteral("1 000010 0,5"), QStringLiteral("2 000011 1,0")}
        << QList<QStringList>{padrao(1) + ficha} << QList<QStringList>{{QStringLiteral("1 000010 0,5"), QStringLiteral("2 000011 1,0")}};
    // The blank line after the titles ends the header, so the later rule separates data from the
    // total and stays in the body. Compare the sheet above, where the lines run unbroken to the
    // rule and are all header.
    QTest::newRow("a rule under data is data")
        << padrao(1) + QStringList{QStringLiteral("CODIGO DESCRICAO"), QStringLiteral(" "), QStringLiteral("000001 COURO"), regua80,
                                   QStringLiteral("TOTAL 1")}
        << QList<QStringList>{padrao(1) << QStringLiteral("CODIGO DESCRICAO")}
        << QList<QStringList>{{QStringLiteral("000001 COURO"), regua80, QStringLiteral("TOTAL 1")}};
    // text before the first header is a page of its own; the prefix before "PCP:" goes and the
    // header line is cut to 255; an empty line counts as a blank one
    QTest::newRow("text before the header, prefix, long line, empty line")
        << QStringList{QStringLiteral("texto solto antes"), QStringLiteral("   "),
                       QStringLiteral("\x12\x1B" "2PCP:FILIAL") + QString(300, u'x'), QStringLiteral("L2"), QString(),
                       QStringLiteral("L3"), QStringLiteral("L4"), QStringLiteral("L5"), QStringLiteral("L6"),
                       QStringLiteral("corpo 1"), QStringLiteral(" "), QStringLiteral("corpo 2"),
                       QStringLiteral("PCP:PAGINA 2"), QStringLiteral("a")}
        << QList<QStringList>{{},
                              {(QStringLiteral("PCP:FILIAL") + QString(300, u'x')).left(255), QStringLiteral("L2"),
                               QStringLiteral("L3"), QStringLiteral("L4"), QStringLiteral("L5")},
                              {QStringLiteral("PCP:PAGINA 2"), QStringLiteral("a")}}
        << QList<QStringList>{{QStringLiteral("texto solto antes")},
                              {QStringLiteral("L6"), QStringLiteral("corpo 1"), QStringLiteral("corpo 2")},
                              {}};
}

void TestRelatorioTexto::pageSplit()
{
    QFETCH(QStringList, linhas);
    QFETCH(QList<QStringList>, cabecalhos);
    QFETCH(QList<QStringList>, corpos);
    // The module name tells where a page starts: the lines that open a page in these rows carry
    // "PCP:", with or without printer codes before it.
    const QList<PaginaTexto> p = SeparaPaginasTexto(linhas, QStringLiteral("PCP"));
    QList<QStringList> cab, corpo;
    // Headers and bodies are compared as two whole lists, so a page too many or too few fails as
    // well as a line on the wrong side.
    for (const auto& x : p) {
        cab << x.cabecalho;
        corpo << x.corpo;
    }
    QCOMPARE(cab, cabecalhos);
    QCOMPARE(corpo, corpos);
}

void TestRelatorioTexto::compressedPrefix()
{
    // Only the copy at the start goes; the one at the end must survive, so the function is no
    // general clean-up of printer codes. Those inside a line are left to SemCodigosImpressora.
    QCOMPARE(RemovePrefixoCompressao(kPrefixo + QStringLiteral("PCP:X") + kPrefixo), QStringLiteral("PCP:X") + kPrefixo);
}

void TestRelatorioTexto::previewDropsPrinterCodes_data()
{
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("vista");
    QTest::newRow("normal pitch") << QStringLiteral("\x12\x1B" "2PCP: LISTAGEM") << QStringLiteral("PCP: LISTAGEM");
    QTest::newRow("compressed") << QStringLiteral("\x0F\x1B" "2PCP: LISTAGEM") << QStringLiteral("PCP: LISTAGEM");
    QTest::newRow("double strike") << QStringLiteral("\x1BGTOTAL\x1BH 12") << QStringLiteral("TOTAL 12");
    // The pieces are split so that B and C, which are hex digits, are not read as part of the
    // escapes before them. In the row above no split is needed, as G and H are not hex digits.
    QTest::newRow("pitch inside a line") << QStringLiteral("A\x0F" "B\x12" "C") << QStringLiteral("ABC");
    // The control case: leading blanks, inner blanks and digits come through unchanged, so the
    // columns of the report stay aligned.
    QTest::newRow("plain text") << QStringLiteral("  33  34  35") << QStringLiteral("  33  34  35");
}

void TestRelatorioTexto::previewDropsPrinterCodes()
{
    QFETCH(QString, linha);
    QFETCH(QString, vista);
    // The two functions are applied in this order, the leading prefix first and then the codes
    // left inside the line.
    QCOMPARE(SemCodigosImpressora(RemovePrefixoCompressao(linha)), vista);
}

void TestRelatorioTexto::previewShowsPagesWithBoldHeaders()
{
    // Must exist before the preview is asked for: it collects the documents and the mode they were
    // opened in, which the checks below read.
    report::ScopedPreviewCapture cap;
    VisualizaRelatorioTexto(job_, kTitulo);
    QCOMPARE(cap.documents.size(), 1);
    QCOMPARE(cap.modes.first(), report::PreviewMode::Modal);
    const report::Document& d = cap.last();
    QCOMPARE(d.title, QStringLiteral("ESTOQUE P/ GRUPO: 03.2024"));
    QCOMPARE(d.pageCount(), 2);
    for (int n = 0; n < 2; ++n) {
        // first() is asked for the item by name and the pointers are checked before use, so a
        // missing item fails the case instead of crashing it.
        const auto* cab = d.pages[n].first(QStringLiteral("RLDBMemo1"));
        const auto* corpo = d.pages[n].first(QStringLiteral("RLDBMemo2"));
        QVERIFY(cab && corpo);
        QVERIFY(cab->font.bold);
        QVERIFY(!corpo->font.bold);
        QCOMPARE(cab->font.family, QStringLiteral("Liberation Mono"));
        const QStringList l = cab->lines();
        // All six header lines are expected, since the titles have a rule under them and none of
        // the lines is blank.
        QCOMPARE(l.size(), 6);
        // the compressed-print prefix is gone
        QVERIFY(l[0].startsWith(QStringLiteral("PCP:FILIAL UM")));
        QVERIFY(l[2].endsWith(QStringLiteral("PAG..:%1").arg(n + 1, 10, 10, QLatin1Char('0'))));
        // Just the data rows, 3 and then 2: the blank lines that fill each page to 14 do not reach
        // the preview. The 1e-6 in the position checks allows for floating-point rounding.
        QCOMPARE(corpo->lines().size(), n == 0 ? 3 : 2);
        QVERIFY(corpo->rect.top() >= cab->rect.bottom() - 1e-6);
        // 80 columns fit the sheet
        QVERIFY(corpo->rect.right() <= 200 + 1e-6);
    }
    // Page 2's first row opens its body, so it was not taken as part of the header.
    QVERIFY(d.pages[1].first(QStringLiteral("RLDBMemo2"))->text.startsWith(QStringLiteral("000200 PALMILHA EVA")));
    // the job is done: file deleted
    QVERIFY(!QFile::exists(job_));
}

void TestRelatorioTexto::previewOfMissingFile()
{
    gui::ScopedScript script;
    report::ScopedPreviewCapture cap;
    VisualizaRelatorioTexto(tmp_.filePath(QStringLiteral("sumiu.IMP")), kTitulo);
    // The message ends in two carriage returns and the full path, and comparing the whole list
    // also shows that nothing else was said.
    QCOMPARE(script->texts(), QStringList{QStringLiteral("Arquivo temporário de impressão não foi localizado...\r\r")
                                          + tmp_.filePath(QStringLiteral("sumiu.IMP"))});
    QCOMPARE(script->shown[0].kind, gui::MsgKind::Error);
    QVERIFY(cap.documents.isEmpty());
    // the export says the same
    script->clear();
    // The script was cleared just before, so the count of one below refers to the export's message
    // alone.
    ExportaRelatorioExcel(tmp_.filePath(QStringLiteral("sumiu.IMP")), kTitulo);
    QCOMPARE(script->shown.size(), 1);
    QVERIFY(script->shown[0].text.startsWith(QStringLiteral("Arquivo temporário de impressão não foi localizado...")));
}

void TestRelatorioTexto::saveFormats()
{
    QStringList linhas;
    // The pages go in as written, printer prefix included, so the later checks for 0x1B and 0x0F
    // show that the codes are removed on the way to the saved files.
    for (const auto& p : duasPaginas_)
        linhas += p;
    const QList<PaginaTexto> p = SeparaPaginasTexto(linhas, QStringLiteral("PCP"));
    QString erro;
    const QString rtf = tmp_.filePath(QStringLiteral("r.rtf")), html = tmp_.filePath(QStringLiteral("r.html"));
    QVERIFY2(SalvaPaginasTexto(p, QStringLiteral("T"), FormatoTexto::RichText, rtf, &erro), qPrintable(erro));
    QVERIFY2(SalvaPaginasTexto(p, QStringLiteral("T"), FormatoTexto::PaginaWeb, html, &erro), qPrintable(erro));
    QFile fr(rtf), fh(html);
    QVERIFY(fr.open(QIODevice::ReadOnly) && fh.open(QIODevice::ReadOnly));
    const QByteArray r = fr.readAll(), h = fh.readAll();
    QVERIFY(r.startsWith("{\\rtf1"));
    // Two pages give one break: it stands between pages, not after each. The count is of the bare
    // text, so any other control word starting with \page would also be counted.
    QCOMPARE(r.count("\\page"), 1);
    QVERIFY(r.contains("{\\b PCP:FILIAL UM"));
    QVERIFY(!r.contains('\x1B') && !h.contains('\x1B') && !h.contains('\x0F'));
    QVERIFY(h.contains("<pre><b>PCP:FILIAL UM"));
    QVERIFY(h.contains("000201 FIVELA DOURADA"));
    // A workbook is a zip archive and is read back with unzip. Without that tool the case ends
    // here, with the rich text and web page checks already made.
    if (!temUnzip())
        return;
    const QString xlsx = tmp_.filePath(QStringLiteral("r.xlsx"));
    QVERIFY2(SalvaPaginasTexto(p, QStringLiteral("T"), FormatoTexto::Planilha, xlsx, &erro), qPrintable(erro));
    // The saved preview has no separate columns: each report line goes whole into column A. The
    // six header lines take rows 1 to 6, so the first data row is A7.
    const auto c = celulas(xlsx);
    QVERIFY(c.value(QStringLiteral("A1")).startsWith(QStringLiteral("PCP:FILIAL UM")));
    QVERIFY(c.value(QStringLiteral("A7")).startsWith(QStringLiteral("000123 SOLA PU PRETA")));
}

namespace {

// Pages of a report as the engine writes them for the preview (90 lines): the standard header,
// column titles and their rule, then rows that end in "FIM" at the last column.
QList<QStringList> paginasLargas(int largura, int paginas)
{
    QList<QStringList> r;
    // Counts on across the pages, so no row number repeats. At 84 rows a page, page 1 holds 1 to
    // 84, page 2 holds 85 to 168 and page 3 holds 169 to 252.
    int n = 0;
    for (int p = 1; p <= paginas; ++p) {
        QStringList l{kPrefixo + pad(QStringLiteral("PCP:FILIAL UM"), largura - 18) + QStringLiteral("DATA.:07/03/2024"),
                      pad(QStringLiteral("SISTEMA: QUARVO INFORMATICA LTDA"), largura - 15) + QStringLiteral("HORA.:  10:00:00"),
                      pad(QStringLiteral("RELATORIO LARGO"), largura - 15) + QStringLiteral("PAG..:%1").arg(p, 10, 10, QLatin1Char('0')),
                      QString(largura, u'-'), pad(QStringLiteral("CODIGO DESCRICAO"), largura), QString(largura, u'-')};
        // Each row is filled to three characters short of the width and closed with FIM, so its
        // last character falls on the last column. A row that is cut or wrapped loses FIM from its
        // line, which is what the check on the PDF looks for.
        while (l.size() < 90)
            l << pad(QStringLiteral("%1 AÇÃO DA LINHA").arg(++n, 6, 10, QLatin1Char('0')), largura - 3) + QStringLiteral("FIM");
        r << l;
    }
    return r;
}

QStringList juntas(const QList<QStringList>& paginas)
{
    // Joins the pages into one run of lines, the form in which SeparaPaginasTexto takes a job.
    QStringList l;
    for (const auto& p : paginas)
        l += p;
    return l;
}

} // namespace

void TestRelatorioTexto::richTextAsLibreOfficeOpensIt_data()
{
    QTest::addColumn<int>("largura");
    QTest::newRow("80 columns") << 80;
    QTest::newRow("132 columns") << 132;
}

// "Formato RichText" as LibreOffice opens it: the preview's pages on the preview's sheet, each
// report line whole on one line of the page.
void TestRelatorioTexto::richTextAsLibreOfficeOpensIt()
{
    QFETCH(int, largura);
    // The conversion and the reading of the PDF need both tools, so without either the case is
    // skipped, not failed.
    if (pcptest::libreOffice().isEmpty() || !pcptest::temPoppler())
        QSKIP("LibreOffice (libreoffice-writer-nogui) or poppler-utils not installed");
    QStringList linhas = juntas(paginasLargas(largura, 3));
    // The prefix is taken off each line by hand before the split, unlike in saveFormats, where the
    // lines go in with it.
    for (QString& l : linhas)
        l = RemovePrefixoCompressao(l);
    const QList<PaginaTexto> p = SeparaPaginasTexto(linhas, QStringLiteral("PCP"));
    QCOMPARE(p.size(), 3);
    // Built from the same pages as the file saved below. Three prepared pages show that 90 lines
    // at this width fit one sheet in the preview, which sets the measure for the converted file.
    TfoImprimeRelTxtGrafico preview(p, QStringLiteral("RELATORIO LARGO"));
    QCOMPARE(preview.Rep().prepare().pageCount(), 3);

    const QString rtf = tmp_.filePath(QStringLiteral("largo%1.rtf").arg(largura));
    QString erro;
    QVERIFY2(SalvaPaginasTexto(p, QStringLiteral("RELATORIO LARGO"), FormatoTexto::RichText, rtf, &erro), qPrintable(erro));
    const QString pdf = pcptest::converteLibreOffice(rtf, QStringLiteral("pdf"), tmp_.path(), &erro);
    QVERIFY2(!pdf.isEmpty(), qPrintable(erro));
    QCOMPARE(pcptest::pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("3"));
    const QString folha = pcptest::pdfInfo(pdf, QStringLiteral("Page size"));
    QVERIFY2(folha.contains(QStringLiteral("(A4)")), qPrintable(folha));
    QVERIFY2(!folha.contains(QStringLiteral("landscape")), qPrintable(folha));

    // pdftotext ends each page with a form feed, so the pieces line up with the sheets. value(i)
    // gives an empty text for a missing sheet, so the case then fails on its content and not on an
    // index.
    const QStringList folhas = pcptest::pdfTexto(pdf).split(u'\f');
    for (int i = 0; i < 3; ++i) {
        const QStringList vistas = folhas.value(i).split(u'\n');
        // the page's header and each of its rows, whole, on the sheet of the same number
        QVERIFY2(folhas.value(i).contains(QStringLiteral("PAG..:%1").arg(i + 1, 10, 10, QLatin1Char('0'))), qPrintable(folhas.value(i)));
        for (const QString& l : p[i].corpo) {
            // The six-digit number is unique over the three pages, so a row that slipped to
            // another sheet is not found here. Finding the row by its start and then looking for
            // FIM on the same line proves it was neither wrapped nor cut.
            const QString codigo = l.left(6) + QStringLiteral(" AÇÃO");
            const auto achada = std::find_if(vistas.cbegin(), vistas.cend(), [&](const QString& v) { return v.contains(codigo); });
            QVERIFY2(achada != vistas.cend(), qPrintable(QStringLiteral("sheet %1 lacks %2").arg(i + 1).arg(codigo)));
            QVERIFY2(achada->contains(QStringLiteral("AÇÃO DA LINHA")) && achada->trimmed().endsWith(QStringLiteral("FIM")),
                     qPrintable(*achada));
        }
    }
}

// The preview's "Planilha Excel" as openpyxl reads it: the title and author in its properties,
// one report line a row.
void TestRelatorioTexto::previewWorkbookAsOpenpyxlReadsIt()
{
    const QString python = pcptest::pythonComOpenpyxl();
    if (python.isEmpty())
        QSKIP("python3-openpyxl not installed");
    const QList<PaginaTexto> p = SeparaPaginasTexto(juntas(duasPaginas_), QStringLiteral("PCP"));
    const QString xlsx = tmp_.filePath(QStringLiteral("previa.xlsx"));
    QString erro;
    QVERIFY2(SalvaPaginasTexto(p, kTitulo, FormatoTexto::Planilha, xlsx, &erro), qPrintable(erro));
    // The script prints one JSON object for pythonJson to parse. Reading with openpyxl checks the
    // workbook with a reader that is independent of the code that wrote it.
    const QJsonDocument d = pcptest::pythonJson(python, QStringLiteral(
        "import json, sys, openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "ws = wb.worksheets[0]\n"
        "print(json.dumps({'title': wb.properties.title, 'creator': wb.properties.creator,\n"
        "                  'a': [c.value for c in ws['A']]}))\n"), {xlsx}, &erro);
    QVERIFY2(!d.isNull(), qPrintable(erro));
    QCOMPARE(d[QStringLiteral("title")].toString(), kTitulo);
    // Equal to the module name set in init(), not to the branch or the program's window title.
    QCOMPARE(d[QStringLiteral("creator")].toString(), QStringLiteral("PCP"));
    const QJsonArray a = d[QStringLiteral("a")].toArray();
    // Both pages in full, header and data: 6 + 3 + 6 + 2 = 17 rows. The blank filler lines take no
    // row. Index 6 in the list below is therefore row 7 of the sheet.
    QCOMPARE(a.size(), 6 + 3 + 6 + 2);
    QVERIFY(a[6].toString().startsWith(QStringLiteral("000123 SOLA PU PRETA")));
}

// The '$' workbook as openpyxl reads it, of a report whose header is five lines over three
// pages: every row of every page, the dates as dates of the report's form.
void TestRelatorioTexto::exportAsOpenpyxlReadsIt()
{
    const QString python = pcptest::pythonComOpenpyxl();
    if (python.isEmpty())
        QSKIP("python3-openpyxl not installed");
    QList<QStringList> paginas;
    // Runs on over the three pages, so each of the twelve rows has its own code, date and
    // quantity, and a lost or repeated row shows up.
    int n = 0;
    for (int pg = 1; pg <= 3; ++pg) {
        // The titles have no rule under them, so the header is five lines and the first row of
        // data follows at once. Taking a sixth line as header would lose one row per page.
        QStringList l{kPrefixo + pad(QStringLiteral("PCP:FILIAL UM"), 62) + QStringLiteral("DATA.:07/03/2024"),
                      pad(QStringLiteral("SISTEMA: QUARVO INFORMATICA LTDA"), 65) + QStringLiteral("HORA.:  10:00:00"),
                      pad(QStringLiteral("ENTREGAS"), 65) + QStringLiteral("PAG..:%1").arg(pg, 10, 10, QLatin1Char('0')),
                      QString(80, u'-'), pad(QStringLiteral("PEDIDO ENTREGA    PARES"), 80)};
        // The dates run from 24/12/2026 to 04/01/2027. They cross the year, and 02/01/2027 and the
        // two after it would also be valid dates with day and month swapped, so a mix-up cannot
        // pass unseen.
        for (int i = 0; i < 4; ++i, ++n)
            l << pad(QStringLiteral("%1 %2 %3").arg(n + 1, 6, 10, QLatin1Char('0')).arg(QDate(2026, 12, 24).addDays(n).toString(QStringLiteral("dd/MM/yyyy"))).arg(n * 10, 5), 80);
        paginas << l;
    }
    const QStringList linhas = juntas(paginas);
    // Index 4 is the title line of the first page, and its three words give the three columns that
    // cut every row of all the pages.
    const QList<ColunaExcel> colunas = ColunasExcel(DetectaColunasExcel(linhas[4]));
    QCOMPARE(colunas.size(), 3);
    const QString xlsx = tmp_.filePath(QStringLiteral("entregas.xlsx"));
    QString erro;
    QVERIFY2(GravaPlanilhaRelatorio(xlsx, QStringLiteral("ENTREGAS"), linhas.mid(0, 3), SeparaPaginasTexto(linhas, QStringLiteral("PCP")),
                                    colunas, true, {}, &erro),
             qPrintable(erro));
    // Column B is read from its fifth cell on, past the three header rows and the titles. For each
    // cell it reports the value, the number format and whether openpyxl takes it for a date, so a
    // date stored as text is told from a real one.
    const QJsonDocument d = pcptest::pythonJson(python, QStringLiteral(
        "import json, sys, openpyxl\n"
        "wb = openpyxl.load_workbook(sys.argv[1])\n"
        "ws = wb.worksheets[0]\n"
        "rows = [[c.value.strftime('%Y-%m-%d') if c.is_date else str(c.value), c.number_format, c.is_date] for c in ws['B'][4:]]\n"
        "print(json.dumps({'a': [str(c.value) for c in ws['A']], 'b': rows, 'title': wb.properties.title}))\n"), {xlsx}, &erro);
    QVERIFY2(!d.isNull(), qPrintable(erro));
    const QJsonArray a = d[QStringLiteral("a")].toArray(), b = d[QStringLiteral("b")].toArray();
    // three header rows, the titles, then the twelve rows of the three pages
    QCOMPARE(a.size(), 4 + 12);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(a[4 + i].toString(), QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
    for (int i = 0; i < 12; ++i) {
        const QJsonArray c = b[i].toArray();
        QVERIFY2(c[2].toBool(), qPrintable(c[0].toString()));
        QCOMPARE(c[0].toString(), QDate(2026, 12, 24).addDays(i).toString(Qt::ISODate));
        QCOMPARE(c[1].toString(), QStringLiteral("dd/mm/yyyy"));
    }
    QCOMPARE(d[QStringLiteral("title")].toString(), QStringLiteral("ENTREGAS"));
}

void TestRelatorioTexto::columnMarks_data()
{
    QTest::addColumn<QString>("amostra");
    QTest::addColumn<QString>("marcas");
    // Each word gets a mark in front, and one more mark closes the line. The title is 16
    // characters long, so 24 blanks are left up to 40 and they belong to the last column.
    QTest::newRow("two words up to 40") << pad(QStringLiteral("CODIGO DESCRICAO"), 40)
                                        << QStringLiteral("@CODIGO @DESCRICAO") + QString(24, u' ') + QStringLiteral("@");
    // The second QTD ends the search: its place becomes the closing mark of the first one, and
    // TOTAL is never reached.
    QTest::newRow("stops at a repeated word") << "TAM QTD QTD TOTAL" << "@TAM @QTD @";
    // Every word becomes a column, even where several make up one title. Deleting a mark joins
    // them again, as the second row of columnsFromMarks_data shows.
    QTest::newRow("several words, several columns") << "VALOR TOTAL DO ITEM" << "@VALOR @TOTAL @DO @ITEM@";
    // A sample that starts with a blank gives no marks at all, the same result as an empty one.
    QTest::newRow("leading blank") << " CODIGO DESCRICAO" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("wide gaps") << "REF   COR  " << "@REF   @COR  @";
}

void TestRelatorioTexto::columnMarks()
{
    QFETCH(QString, amostra);
    QFETCH(QString, marcas);
    QCOMPARE(DetectaColunasExcel(amostra), marcas);
}

void TestRelatorioTexto::columnsFromMarks_data()
{
    QTest::addColumn<QString>("marcas");
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<QList<int>>("larguras");
    // A column is the text between two marks, and its width is the count of characters there,
    // trailing blanks included: "A  " is 3 and "B " is 2. The marks themselves do not count.
    QTest::newRow("two") << "@A  @B @" << QStringList{QStringLiteral("A  "), QStringLiteral("B ")} << QList<int>{3, 2};
    // With no mark before TOTAL both words form one column of 12 characters, "VALOR TOTAL " with
    // its blanks.
    QTest::newRow("joined by deleting a mark") << "@VALOR TOTAL @DO @" << QStringList{QStringLiteral("VALOR TOTAL "), QStringLiteral("DO ")}
                                               << QList<int>{12, 3};
    // The first segment that is only blanks stops the reading, so B is lost although marks stand
    // on both sides of it.
    QTest::newRow("blank segment ends") << "@A @ @B@" << QStringList{QStringLiteral("A ")} << QList<int>{2};
    // A column needs its closing mark. B has none, so it does not count, and a user who removes
    // the last mark loses that column.
    QTest::newRow("text after the last mark ignored") << "@A @B" << QStringList{QStringLiteral("A ")} << QList<int>{2};
    QTest::newRow("none") << "" << QStringList{} << QList<int>{};
}

void TestRelatorioTexto::columnsFromMarks()
{
    QFETCH(QString, marcas);
    QFETCH(QStringList, titulos);
    QFETCH(QList<int>, larguras);
    const auto c = ColunasExcel(marcas);
    QStringList t;
    QList<int> w;
    // Codigo holds the title text and Tamanho the width in characters; they are gathered in two
    // lists so that a difference names the one that is wrong.
    for (const auto& x : c) {
        t << x.Codigo;
        w << x.Tamanho;
    }
    QCOMPARE(t, titulos);
    QCOMPARE(w, larguras);
}

// Two pages through the export window, read back from the workbook.
void TestRelatorioTexto::exportReadBack()
{
    if (!temUnzip())
        QSKIP("unzip not installed");
    const QString xlsx = tmp_.filePath(QStringLiteral("estoque.xlsx"));
    QStringList abertas;
    // Takes the place of opening the finished workbook and notes the path. The hooks capture local
    // variables by reference, which holds because cleanup() resets them once the case is over.
    HooksExcel().abrePlanilha = [&](const QString& f) { abertas << f; };
    QString propostas;
    // Plays the user at the export window. The proposed marks are read before the click and
    // checked later against the title line, whose text is 47 characters long in a line of 80.
    HooksExcel().janela = [&](TfoExportarRelExcel& w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("Quarvo - Exportar relatório txt para Excel:"));
        QVERIFY(w.eNomeArqRelTxt->isHidden());
        QCOMPARE(w.eNomeArqRelTxt->text(), job_);
        propostas = w.eColunasSeparadas->text();
        w.btnExportar->click();
    };
    gui::ScopedScript script;
    // The answer has no extension, while the file expected further down is estoque.xlsx, so the
    // export has to add it.
    script->answerFile(tmp_.filePath(QStringLiteral("estoque")));
    ExportaRelatorioExcel(job_, kTitulo);
    QCOMPARE(propostas, QStringLiteral("@CODIGO @DESCRICAO") + QString(21, u' ') + QStringLiteral("@QUANTIDADE")
                            + QString(80 - 47, u' ') + QStringLiteral("@"));
    // the save dialog proposed the title without separators
    QCOMPARE(script->shown.size(), 1);
    QCOMPARE(script->shown[0].text, QStringLiteral("ESTOQUE P GRUPO 032024.xlsx"));
    QCOMPARE(abertas, QStringList{xlsx});
    QVERIFY(!QFile::exists(job_));

    QString folha;
    const auto c = celulas(xlsx, &folha);
    // header rows without the printer prefix, merged over A:P
    QCOMPARE(c.value(QStringLiteral("A1")), duasPaginas_[0][0].mid(kPrefixo.size()));
    // XML 1.0 admits no control characters below 0x20 except tab, line feed and carriage return,
    // so a printer code left in the text would spoil the sheet.
    for (QChar ch : c.value(QStringLiteral("A1")))
        QVERIFY(ch.unicode() >= 0x20);
    QCOMPARE(c.value(QStringLiteral("A3")), duasPaginas_[0][2]);
    QVERIFY(folha.contains(QStringLiteral("<mergeCell ref=\"A1:P1\"/>")));
    QVERIFY(folha.contains(QStringLiteral("<mergeCell ref=\"A3:P3\"/>")));
    // titles, then the body of both pages
    QCOMPARE(c.value(QStringLiteral("A4")), QStringLiteral("CODIGO"));
    QCOMPARE(c.value(QStringLiteral("B4")), QStringLiteral("DESCRICAO"));
    QCOMPARE(c.value(QStringLiteral("C4")), QStringLiteral("QUANTIDADE"));
    QCOMPARE(c.value(QStringLiteral("A5")), QStringLiteral("000123"));   // a code keeps its zeros
    QCOMPARE(c.value(QStringLiteral("B5")), QStringLiteral("SOLA PU PRETA"));
    QCOMPARE(c.value(QStringLiteral("C5")), QStringLiteral("1234.5"));   // a number is a number
    QCOMPARE(c.value(QStringLiteral("B6")), QStringLiteral("FORRO SINTETICO BEGE 1,2MM XYZ"));
    QCOMPARE(c.value(QStringLiteral("C6")), QStringLiteral("12"));
    // The quantity "0,5" of this row reads back as 0.5: a comma in the report is the decimal sign
    // and a dot the thousands sign, as "1.234,50" became 1234.5.
    QCOMPARE(c.value(QStringLiteral("A7")), QStringLiteral("1"));
    QCOMPARE(c.value(QStringLiteral("C7")), QStringLiteral("0.5"));
    // page 2 splits like page 1: its first data line follows
    QCOMPARE(c.value(QStringLiteral("A8")), QStringLiteral("000200"));
    QCOMPARE(c.value(QStringLiteral("B9")), QStringLiteral("FIVELA DOURADA"));
    QCOMPARE(c.value(QStringLiteral("C9")), QStringLiteral("-7"));
    // Three header rows, the titles in row 4 and five rows of data end at row 9, so a tenth row
    // would be a filler line or part of page 2's header.
    QVERIFY(!c.contains(QStringLiteral("A10")));
    // page 2's header is not data
    QVERIFY(!c.values().contains(QStringLiteral("PAG..:0000000002")));
    // the marks are kept for the report
    QFile layout(ArquivoLayoutExcel(QStringLiteral("ESTOQUE P/ GRUPO: 03.2024")));
    QCOMPARE(QFileInfo(layout).fileName(), QStringLiteral("ESTOQUEPGRUPO032024.cfg"));
    QVERIFY(layout.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(layout.readLine()).trimmed(), propostas.trimmed());
}

void TestRelatorioTexto::exportWithoutHeaderAndSavedLayout()
{
    if (!temUnzip())
        QSKIP("unzip not installed");
    // a layout saved by an earlier export, joining description and quantity
    EnsureDir(RelCfgDir());
    // Two columns instead of three: the mark before QUANTIDADE is missing, so the second one is 9
    // + 21 + 10 = 40 characters wide.
    const QString salvo = QStringLiteral("@CODIGO @DESCRICAO                     QUANTIDADE@");
    {
        // The inner block closes the file, so the marks are on disk before the export looks for
        // them.
        QFile f(ArquivoLayoutExcel(kTitulo));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(salvo.toUtf8() + "\r\n");
    }
    const QString xlsx = tmp_.filePath(QStringLiteral("sem.xlsx"));
    HooksExcel().abrePlanilha = [](const QString&) { QFAIL("should not open"); };
    HooksExcel().janela = [&](TfoExportarRelExcel& w) {
        w.show();   // as the modal window is: its placement is kept when it hides
        // Saved marks take precedence over those detected from the sample line. The restore button
        // brings the detected ones back, three columns again, and the text is then set to the
        // saved marks for the export itself.
        QCOMPARE(w.eColunasSeparadas->text(), salvo);
        w.btnRestaura->click();
        QVERIFY(w.eColunasSeparadas->text().startsWith(QStringLiteral("@CODIGO @DESCRICAO         ")));
        QCOMPARE(ColunasExcel(w.eColunasSeparadas->text()).size(), 3);
        w.eColunasSeparadas->setText(salvo);
        w.cbManterCabecalho->setChecked(false);
        w.cbVisualizarExcel->setChecked(false);
        w.btnExportar->click();
    };
    gui::ScopedScript script;
    script->answerFile(xlsx);
    ExportaRelatorioExcel(job_, kTitulo);
    const auto c = celulas(xlsx);
    // Without the report's header the sheet starts with the title alone: title in row 1, column
    // titles in row 2, data from row 3.
    QCOMPARE(c.value(QStringLiteral("A1")), QStringLiteral("ESTOQUE P/ GRUPO: 03.2024"));
    QCOMPARE(c.value(QStringLiteral("B2")), QStringLiteral("DESCRICAO                     QUANTIDADE"));
    // The joined column is text, so the quantity stays as printed, "1.234,50", and the blanks
    // between the two parts are kept. No third column may appear.
    QCOMPARE(c.value(QStringLiteral("B3")), pad(QStringLiteral("SOLA PU PRETA"), 30) + QStringLiteral("1.234,50"));
    QVERIFY(!c.contains(QStringLiteral("C3")));
    // the check boxes are kept for the next export
    TfoExportarRelExcel outra(kTitulo);
    QVERIFY(!outra.cbManterCabecalho->isChecked());
    QVERIFY(!outra.cbVisualizarExcel->isChecked());
}

void TestRelatorioTexto::exportWithoutColumnsOpensNothing()
{
    Run().nLinhaAmostra = 12;   // line 13 of the job is blank
    // Set if the export window is ever asked for. With no columns found in the sample line there
    // is nothing to offer, so the user gets one message, which counts lines from 1: index 12 is
    // "linha 13". The job stays on disk.
    bool aberta = false;
    HooksExcel().janela = [&](TfoExportarRelExcel&) { aberta = true; };
    gui::ScopedScript script;
    ExportaRelatorioExcel(job_, kTitulo);
    QVERIFY(!aberta);
    QVERIFY(QFile::exists(job_));
    QCOMPARE(script->shown.size(), 1);
    QVERIFY(script->shown[0].text.contains(QStringLiteral("linha 13")));
    // a sample line past the end of the job
    script->clear();
    // The job has 28 lines, so index 500 lies far beyond its end, and the export must cope without
    // opening the window.
    Run().nLinhaAmostra = 500;
    ExportaRelatorioExcel(job_, kTitulo);
    QVERIFY(!aberta);
}

void TestRelatorioTexto::exportCancelled()
{
    HooksExcel().abrePlanilha = [](const QString&) { QFAIL("nothing saved, nothing opened"); };
    bool fechou = false;
    HooksExcel().janela = [&](TfoExportarRelExcel& w) {
        // A cancelled save must still close the export window; the signal is the only sign of it,
        // since the window is gone once the call returns.
        connect(&w, &gui::Form::closed, [&] { fechou = true; });
        w.btnExportar->click();
    };
    gui::ScopedScript script;
    script->answerFile(std::nullopt);
    // tmp_ is shared by all the cases of the run, so workbooks of earlier ones may be there. The
    // folder is compared with its own state before the export, not with an empty one.
    const auto antes = QDir(tmp_.path()).entryList({QStringLiteral("*.xlsx")});
    ExportaRelatorioExcel(job_, kTitulo);
    QVERIFY(fechou);
    // Cancelling the save still uses up the job file, unlike the case without columns, where it is
    // left in place.
    QVERIFY(!QFile::exists(job_));
    QCOMPARE(QDir(tmp_.path()).entryList({QStringLiteral("*.xlsx")}), antes);
}

// A report of the text engine sent to "BROWSER" and to "EXCEL" arrives in the preview and in
// the workbook whole.
void TestRelatorioTexto::throughTheTextEngine()
{
    preparaMotor();
    auto relatorio = [](const QString& destino) {
        // The dialog's answer has to be in place before EscolheImpressao() is called. The result
        // of RodaRelatorio is passed back so that both destinations can be checked for success.
        escolheDestino(destino);
        auto& ps = Print();
        ps.cCompressao = kComprimido;
        ps.cTipoImpressao = u'T';
        EscolheImpressao();
        return RodaRelatorio([](RelatorioTexto& rel) {
            rel.IniciaRelatorio(80);
            for (int i = 1; i <= 150; ++i) {
                // NovaLinha comes before each row, and a true result is the moment to write a
                // page's header. The titles are followed by a rule, so the split has a closing
                // line to find on every page.
                if (rel.NovaLinha(2)) {
                    rel.CabecalhoPagina(QStringLiteral("MOVIMENTO DO DIA"), QString());
                    rel.Escreve(++rel.nLinhaAtual, 1, QStringLiteral("CODIGO DESCRICAO           VALOR"));
                    rel.Escreve(++rel.nLinhaAtual, 1, rel.ReguaPagina());
                }
                // The negative width pads the number with blanks on the right, which keeps the
                // value at the same column whether i has one digit or three.
                rel.Escreve(++rel.nLinhaAtual, 1, QStringLiteral("%1 AÇÃO %2").arg(i, 6, 10, QLatin1Char('0')).arg(i, -19)
                                                      + QStringLiteral("%1,00").arg(i));
            }
            rel.ImprimePagina();
            rel.FechaImpressao();
        });
    };
    {
        report::ScopedPreviewCapture cap;
        QVERIFY(relatorio(QStringLiteral("BROWSER")));
        QCOMPARE(cap.documents.size(), 1);
        const auto& d = cap.last();
        QVERIFY(d.pageCount() >= 2);
        QStringList corpo;
        // Every page must open with the standard header, and the bodies together must give the 150
        // rows: none lost at a page break and no header line counted as data.
        for (const auto& p : d.pages) {
            QVERIFY(p.first(QStringLiteral("RLDBMemo1"))->text.startsWith(QStringLiteral("PCP:FILIAL UM")));
            corpo += p.first(QStringLiteral("RLDBMemo2"))->lines();
        }
        QCOMPARE(corpo.size(), 150);
        QVERIFY(corpo.first().startsWith(QStringLiteral("000001 AÇÃO 1 ")));
        QVERIFY(corpo.last().startsWith(QStringLiteral("000150 AÇÃO 150")));
        // The preview has used up its job, so no job file may remain in the folder.
        QVERIFY(QDir(JobDir()).entryList({QStringLiteral("*.IMP")}).isEmpty());
    }
    if (!temUnzip())
        return;
    const QString xlsx = tmp_.filePath(QStringLiteral("movimento.xlsx"));
    HooksExcel().abrePlanilha = [](const QString&) {};
    // Accepts the proposed columns as they are, without touching the window's other choices.
    HooksExcel().janela = [](TfoExportarRelExcel& w) { w.btnExportar->click(); };
    gui::ScopedScript script;
    script->answerFile(xlsx);
    QVERIFY(relatorio(QStringLiteral("EXCEL")));
    // Three header rows and the titles come first, so report row n is in sheet row n + 4, and row
    // 150 ends the sheet at 154. "1,00" is stored as a number and reads back as 1.
    const auto c = celulas(xlsx);
    QCOMPARE(c.value(QStringLiteral("A4")), QStringLiteral("CODIGO"));
    QCOMPARE(c.value(QStringLiteral("C4")), QStringLiteral("VALOR"));
    QCOMPARE(c.value(QStringLiteral("A5")), QStringLiteral("000001"));
    QCOMPARE(c.value(QStringLiteral("B5")), QStringLiteral("AÇÃO 1"));
    QCOMPARE(c.value(QStringLiteral("C5")), QStringLiteral("1"));
    QCOMPARE(c.value(QStringLiteral("A154")), QStringLiteral("000150"));
    QCOMPARE(c.value(QStringLiteral("C154")), QStringLiteral("150"));
    QVERIFY(!c.contains(QStringLiteral("A155")));
    soltaMotor();
}

// The standard grid report leaves one line blank under its column titles: in the preview and in
// the sheet the first row of every page is data, not header.
void TestRelatorioTexto::standardGridReportWhole()
{
    preparaMotor();
    db::MemTable ds({{QStringLiteral("Codigo"), db::FieldKind::Integer}, {QStringLiteral("Descricao"), db::FieldKind::String, 30}});
    ds.Open();
    for (int i = 1; i <= 200; ++i) {
        ds.Append();
        ds.FieldByName(QStringLiteral("Codigo")) = i;
        ds.FieldByName(QStringLiteral("Descricao")) = QStringLiteral("COR %1").arg(i);
        ds.Post();
    }
    // Goes back to the first record after the 200 appends, so the report starts from Codigo 1.
    ds.First();
    const QList<ColunaRelatorio> grade{ColunaRelatorio(QStringLiteral("Codigo"), QStringLiteral("Código"), 60),
                                       ColunaRelatorio(QStringLiteral("Descricao"), QStringLiteral("Descrição"), 180)};
    // Answers the column dialog by cancelling it. The report is still printed, with the columns
    // given in grade.
    Hooks().dialogoColunas = [](TfoColunasRelPadrao& d) { d.btCancelar->click(); };
    auto imprime = [&](const QString& destino) {
        escolheDestino(destino);
        RelatorioPadronizado(QStringLiteral("CADASTRO DE CORES"), ds, grade, QStringLiteral("TfoCadCores"));
    };
    {
        report::ScopedPreviewCapture cap;
        gui::ScopedScript script;
        imprime(QStringLiteral("BROWSER"));
        QCOMPARE(cap.documents.size(), 1);
        const auto& d = cap.last();
        QVERIFY(d.pageCount() >= 3);
        QStringList corpo;
        for (const auto& p : d.pages) {
            const QStringList cab = p.first(QStringLiteral("RLDBMemo1"))->lines();
            // Five lines, as the titles have a blank line under them and no rule. Six would mean
            // that the first row of the page had been taken as header.
            QCOMPARE(cab.size(), 5);
            QVERIFY(cab.first().startsWith(QStringLiteral("PCP:FILIAL UM")));
            QCOMPARE(cab.last().trimmed(), QStringLiteral("CÓDIGO    DESCRIÇÃO"));
            corpo += p.first(QStringLiteral("RLDBMemo2"))->lines();
        }
        QCOMPARE(corpo.size(), 200);
        // The first word of each row is its code. An unbroken run from 1 to 200 shows that no row
        // is missing, repeated or out of order at a page break.
        for (int i = 0; i < corpo.size(); ++i)
            QCOMPARE(corpo[i].section(u' ', 0, 0), QString::number(i + 1));
    }
    if (temUnzip()) {
        const QString xlsx = tmp_.filePath(QStringLiteral("cores.xlsx"));
        HooksExcel().abrePlanilha = [](const QString&) {};
        HooksExcel().janela = [](TfoExportarRelExcel& w) { w.btnExportar->click(); };
        gui::ScopedScript script;
        script->answerFile(xlsx);
        imprime(QStringLiteral("EXCEL"));
        const auto c = celulas(xlsx);
        QCOMPARE(c.value(QStringLiteral("A4")), QStringLiteral("CÓDIGO"));
        QCOMPARE(c.value(QStringLiteral("B4")), QStringLiteral("DESCRIÇÃO"));
        // Row r holds record r - 4, after three header rows and the titles: 5 holds COR 1 and 204
        // holds COR 200.
        for (int r = 5; r <= 204; ++r) {
            QCOMPARE(c.value(QStringLiteral("A%1").arg(r)), QString::number(r - 4));
            QCOMPARE(c.value(QStringLiteral("B%1").arg(r)), QStringLiteral("COR %1").arg(r - 4));
        }
        QVERIFY(!c.contains(QStringLiteral("A205")));
    }
    soltaMotor();
}

// A file that cannot be written whole (here past a file size limit, as on a full disk; its last
// bytes fail when it is put in place) is said to have failed and keeps what it had.
void TestRelatorioTexto::writeFailureKeepsTheFile_data()
{
    // Both columns hold functions, not values, because the table is filled before init() runs for
    // its rows. The path and the writing are worked out only when the case itself calls them, with
    // folders, job and pages prepared.
    QTest::addColumn<ArquivoDoCaso>("arquivo");
    QTest::addColumn<GravaCaso>("grava");
    auto paginas = [this] {
        QStringList linhas;
        for (const auto& p : duasPaginas_) linhas += p;
        return SeparaPaginasTexto(linhas, QStringLiteral("PCP"));
    };
    // A lambda could not capture structured bindings before C++20, so the name and the format are
    // copied into captures of their own.
    for (const auto& [nome, formato] : {std::pair{"rich text", FormatoTexto::RichText}, std::pair{"web page", FormatoTexto::PaginaWeb}})
        QTest::newRow(nome) << ArquivoDoCaso([this, n = QString::fromLatin1(nome)] { return tmp_.filePath(n + QStringLiteral(".txt")); })
                            << GravaCaso([=, f = formato](const QString& arquivo) {
                                   QString erro;
                                   return SalvaPaginasTexto(paginas(), QStringLiteral("T"), f, arquivo, &erro) ? QString() : erro;
                               });
    QTest::newRow("standard report layout")
        << ArquivoDoCaso([] { return ArquivoLayoutRelatorio(QStringLiteral("TfoCores")); }) << GravaCaso([](const QString& arquivo) {
               QString erro;
               const QList<ColunaRelatorio> colunas{ColunaRelatorio(QStringLiteral("Codigo"), QStringLiteral("Código"), 60),
                                                    ColunaRelatorio(QStringLiteral("Descricao"), QStringLiteral("Descrição"), 180)};
               return GravaLayoutRelatorio(arquivo, colunas, &erro) ? QString() : erro;
           });
    // the export's column marks: the export goes on (here the user cancels the save) and says so
    QTest::newRow("spreadsheet column marks")
        << ArquivoDoCaso([] { return ArquivoLayoutExcel(kTitulo); }) << GravaCaso([this](const QString&) {
               // The limit covers just the click, which is when the marks are saved. The text set
               // here is longer than 16 bytes, so that write cannot finish.
               HooksExcel().janela = [](TfoExportarRelExcel& w) {
                   w.eColunasSeparadas->setText(QStringLiteral("@CODIGO @DESCRICAO                     QUANTIDADE@"));
                   pcptest::LimiteDeArquivo limite(16);
                   w.btnExportar->click();
               };
               gui::ScopedScript script;
               script->answerFile(std::nullopt);
               ExportaRelatorioExcel(job_, kTitulo);
               // Joins what the script recorded. The case compares only the beginning, so the
               // message about the marks must come before anything said or asked later in the
               // export.
               return script->texts().join(u'|');
           });
}

void TestRelatorioTexto::writeFailureKeepsTheFile()
{
    QFETCH(ArquivoDoCaso, arquivo);
    QFETCH(GravaCaso, grava);
    const QString caminho = arquivo();
    EnsureDir(QFileInfo(caminho).absolutePath());
    // At 23 bytes this is itself longer than the limit of 16, so it has to be written and closed
    // before the limit is set.
    const QByteArray antes = "o que o arquivo tinha\r\n";
    {
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(antes);
    }
    QString erro;
    {
        // The limit lasts as long as this block, so it applies to the write under test and not to
        // the checks after it.
        pcptest::LimiteDeArquivo limite(16);
        erro = grava(caminho);
    }
    // The message is made of a fixed text, the full path and the system's own reason; "File too
    // large" is the system text for a write beyond the size limit.
    QVERIFY2(erro.startsWith(QStringLiteral("Não foi possível gravar o arquivo ") + caminho + QStringLiteral(": File too large")),
             qPrintable(erro));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), antes);
    // The pattern is the file's name followed by anything, so it would also find a temporary file
    // left beside it under a longer name. Only the file itself may be there.
    QCOMPARE(QDir(QFileInfo(caminho).absolutePath()).entryList({QFileInfo(caminho).fileName() + u'*'}, QDir::Files),
             QStringList{QFileInfo(caminho).fileName()});
}

// The cases create windows and widgets, which need a QApplication, and this macro provides it. The
// moc output is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TestRelatorioTexto)
#include "tst_relatoriotexto.moc"
