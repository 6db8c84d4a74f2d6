// Where a finished job goes: a printer queue (raw, through lp), a device, the viewer, the
// preview and the spreadsheet export, the terminal-server client folder.
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "platform/sys/Paths.h"
#include "printing/JobFile.h"
#include "printing/PrintEngine.h"
#include "printing/ReportScreen.h"
#include "printing/PrintPaths.h"
#include "printing/PrintSettings.h"
#include "printing/TipoImpr.h"
#include "printing/VisualizaRelatorioTexto.h"
#include "platform/report/telas/Preview.h"
#include "support/LeitoresExternos.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace pcp;

namespace {

// Two pages of an 80-column report with accented text.
void relatorio(RelatorioTexto& rel)
{
    rel.IniciaRelatorio(80);
    for (int i = 1; i <= 8; ++i) {
        if (rel.NovaLinha(2)) {
            rel.CabecalhoPagina(QStringLiteral("EMISSÃO"), QString());
            ++rel.nLinhaAtual;
        }
        rel.Escreve(rel.nLinhaAtual, 1, QStringLiteral("AÇÃO %1").arg(i));
    }
    rel.ImprimePagina();
    rel.FechaImpressao();
}

// The print dialog with the report's presets, then the report on a new job; `alvo` receives the
// job's target. False when the job failed.
bool emite(QString* alvo = nullptr)
{
    Print().cCompressao = kComprimido;
    Print().cTipoImpressao = u'T';
    EscolheImpressao();
    return RodaRelatorio([&](RelatorioTexto& rel) {
        relatorio(rel);
        if (alvo) *alvo = rel.cArqImpressao();
    });
}

QByteArray le(const QString& f)
{
    QFile file(f);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPrintHandover : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;
    QByteArray pathAntigo_;
    QStringList vistos_;

    // The dialog answers with this entry and 10 lines per page.
    void escolhe(const QString& entrada)
    {
        Hooks().dialogoImpressao = [entrada](TfoTipoImpr& d) {
            d.rbTexto->setChecked(true);
            const int i = d.ComboBox1->findText(entrada);
            QVERIFY2(i >= 0, qPrintable(entrada));
            d.ComboBox1->setCurrentIndex(i);
            Q_EMIT d.ComboBox1->activated(i);
            d.MaskEdit1->setText(QStringLiteral("10"));
            QVERIFY(d.confirma());
        };
    }

    // A stand-in for CUPS' lp: records its arguments and the file it was given.
    void fakeLp(int saida, const QByteArray& erro = {})
    {
        const QString bin = tmp_.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile f(bin + QStringLiteral("/lp"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\n"
                "d=\"$(dirname \"$0\")\"\n"
                "printf '%s\\n' \"$@\" > \"$d/args\"\n"
                "for a in \"$@\"; do last=\"$a\"; done\n"
                "cat \"$last\" > \"$d/input\"\n");
        if (!erro.isEmpty()) f.write("echo '" + erro + "' >&2\n");
        f.write("exit " + QByteArray::number(saida) + "\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        qputenv("PATH", bin.toLocal8Bit() + ':' + pathAntigo_);
    }

private Q_SLOTS:
    void initTestCase() { pathAntigo_ = qgetenv("PATH"); }
    void init()
    {
        ResetRunState();
        ResetPrintSettings();
        LiberaTipoImpr();
        Run().cModulo = QStringLiteral("PCP");
        Run().cNomeFilial = QStringLiteral("FILIAL UM");
        for (const char* d : {"install", "program", "jobs", "client", "root", "bin", "dev"})
            QDir(tmp_.filePath(QString::fromLatin1(d))).removeRecursively();
        SetInstallDir(tmp_.filePath(QStringLiteral("install")));
        SetProgramDir(tmp_.filePath(QStringLiteral("program")));
        SetJobDir(tmp_.filePath(QStringLiteral("jobs")));
        SetClientDir(tmp_.filePath(QStringLiteral("client")));
        printpaths::setRaizPrinters(tmp_.filePath(QStringLiteral("root")));
        Hooks() = PrintHooks{};
        Hooks().impressorasSistema = [] { return QStringList{QStringLiteral("MATRICIAL"), QStringLiteral("EPSON on LPT1:")}; };
        vistos_.clear();
        Hooks().visualizador = [this](const RelatorioTexto& job) { vistos_ << QStringLiteral("viewer:") + job.arquivo(); };
    }
    void cleanup()
    {
        qputenv("PATH", pathAntigo_);
        Hooks() = PrintHooks{};
        LiberaTipoImpr();
        printpaths::setRaizPrinters({});
    }

    void rawQueue();
    void rawQueueFailure();
    void devicePaths_data();
    void devicePaths();
    void deviceFileAsIconvReadsIt();
    void viewerPreviewSpreadsheet_data();
    void viewerPreviewSpreadsheet();
    void terminalServer_data();
    void terminalServer();
    void viewerShowsBuiltInPreview();
};

void TestPrintHandover::rawQueue()
{
    fakeLp(0);
    escolhe(QStringLiteral("MATRICIAL"));
    gui::ScopedScript script;
    QVERIFY(emite());
    QCOMPARE(script->shown.size(), 0);
    const QString bin = tmp_.filePath(QStringLiteral("bin"));
    const QStringList args = QString::fromUtf8(le(bin + QStringLiteral("/args"))).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(args.size(), 7);
    QCOMPARE(args.mid(0, 6), (QStringList{QStringLiteral("-d"), QStringLiteral("MATRICIAL"), QStringLiteral("-o"),
                                          QStringLiteral("raw"), QStringLiteral("-t"), QStringLiteral("PCP")}));
    // The spool file lived in the job folder and is gone once lp took it.
    QVERIFY2(args[6].startsWith(JobDir() + QStringLiteral("TMP")), qPrintable(args[6]));
    QVERIFY(!QFile::exists(args[6]));
    // What the queue received: two pages of 10 lines, each with the prefix, in Windows-1252.
    const QByteArray in = le(bin + QStringLiteral("/input"));
    QCOMPARE(in.count("\x0F\x1B" "2"), 2);
    QCOMPARE(in.count("\r\n"), 20);
    QVERIFY(in.contains("A\xC7\xC3O 1 "));
    QVERIFY(in.contains("EMISS\xC3O"));
    QVERIFY(!in.contains("\xC3\x83"));   // no UTF-8
    QCOMPARE(Run().cArqImpressao, QStringLiteral("MATRICIAL"));
    QVERIFY(vistos_.isEmpty());
}

void TestPrintHandover::rawQueueFailure()
{
    fakeLp(1, "lp: The printer or class does not exist.");
    escolhe(QStringLiteral("MATRICIAL"));
    gui::ScopedScript script;
    QVERIFY(!emite());
    QCOMPARE(script->shown.size(), 1);
    QCOMPARE(script->shown[0].kind, gui::MsgKind::Error);
    QCOMPARE(script->shown[0].text,
             QStringLiteral("Não foi possível enviar o relatório para a impressora MATRICIAL: "
                            "lp: The printer or class does not exist."));
    // The next report runs as usual.
    fakeLp(0);
    QVERIFY(emite());
}

void TestPrintHandover::devicePaths_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QByteArray>("ini");
    QTest::newRow("device path from Printers.txt") << QStringLiteral("@DEV@") << QByteArray();
    QTest::newRow("LPT1 through the port setting") << QStringLiteral("LPT1") << QByteArray("[DispositivosImpressao]\nLPT1=@DEV@\n");
    QTest::newRow("system printer on LPT1:") << QStringLiteral("EPSON on LPT1:") << QByteArray("[DispositivosImpressao]\nLPT1=@DEV@\n");
}

void TestPrintHandover::devicePaths()
{
    QFETCH(QString, entrada);
    QFETCH(QByteArray, ini);
    const QString dev = tmp_.filePath(QStringLiteral("dev/lp0"));
    QDir().mkpath(QFileInfo(dev).absolutePath());
    entrada.replace(QStringLiteral("@DEV@"), dev);
    if (entrada.startsWith(u'/')) {
        QDir().mkpath(tmp_.filePath(QStringLiteral("root")));
        QFile p(tmp_.filePath(QStringLiteral("root/Printers.txt")));
        QVERIFY(p.open(QIODevice::WriteOnly));
        p.write(entrada.toUtf8() + "\n");
    }
    if (!ini.isEmpty()) {
        QDir().mkpath(ProgramDir());
        QFile f(ProgramDir() + QStringLiteral("ConfigQuarvo.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini.replace("@DEV@", dev.toUtf8()));
    }
    escolhe(entrada);
    gui::ScopedScript script;
    QVERIFY(emite());
    const QByteArray out = le(dev);
    QCOMPARE(out.count("\r\n"), 20);
    QVERIFY(out.startsWith("\x0F\x1B" "2PCP:FILIAL UM"));
    QVERIFY(out.contains("A\xC7\xC3O 8"));
    QCOMPARE(script->shown.size(), 0);
    QVERIFY(QDir(JobDir()).entryList(QDir::Files).isEmpty());   // no job file for a device
}

// A name pasted with combining accents goes to the printer as its accented letters, with the
// columns after it in place; a byte of the five that Windows-1252 leaves undefined comes out as
// it came in.
void TestPrintHandover::deviceFileAsIconvReadsIt()
{
    if (pcptest::programa(QStringLiteral("iconv")).isEmpty())
        QSKIP("iconv not installed");
    const QString dev = tmp_.filePath(QStringLiteral("dev/lp0"));
    QDir().mkpath(QFileInfo(dev).absolutePath());
    QDir().mkpath(tmp_.filePath(QStringLiteral("root")));
    QFile p(tmp_.filePath(QStringLiteral("root/Printers.txt")));
    QVERIFY(p.open(QIODevice::WriteOnly));
    p.write(dev.toUtf8() + "\n");
    p.close();
    escolhe(dev);
    Print().cCompressao = kComprimido;
    Print().cTipoImpressao = u'T';
    EscolheImpressao();
    gui::ScopedScript script;
    QVERIFY(RodaRelatorio([](RelatorioTexto& rel) {
        rel.IniciaRelatorio(80);
        rel.NovaLinha(2);
        rel.CabecalhoPagina(QStringLiteral("CLIENTES"), QString());
        rel.Escreve(++rel.nLinhaAtual, 1, QStringLiteral("JOSE\u0301 CALC\u0327ADOS"));
        rel.Escreve(rel.nLinhaAtual, 20, QStringLiteral("SP"));
        rel.Escreve(++rel.nLinhaAtual, 1, QStringLiteral("A") + QChar(0x81) + QStringLiteral("B"));
        rel.ImprimePagina();
        rel.FechaImpressao();
    }));
    QCOMPARE(script->shown.size(), 0);
    const QList<QByteArray> linhas = le(dev).split('\n');
    QVERIFY(linhas.size() > 6);
    QString nome;
    QVERIFY2(pcptest::iconvDeWindows1252(linhas[4], &nome), linhas[4].toHex().constData());
    QCOMPARE(nome.left(21), QStringLiteral("JOSÉ CALÇADOS      SP"));
    QCOMPARE(linhas[5].left(3), QByteArray("A\x81" "B"));
}

void TestPrintHandover::viewerPreviewSpreadsheet_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<bool>("comGancho");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("viewer") << QStringLiteral("VISUALIZAR") << false << QStringLiteral("viewer");
    QTest::newRow("preview not built: viewer") << QStringLiteral("BROWSER") << false << QStringLiteral("viewer");
    QTest::newRow("spreadsheet not built: viewer") << QStringLiteral("EXCEL") << false << QStringLiteral("viewer");
    QTest::newRow("preview") << QStringLiteral("BROWSER") << true << QStringLiteral("preview");
    QTest::newRow("spreadsheet") << QStringLiteral("EXCEL") << true << QStringLiteral("excel");
}

void TestPrintHandover::viewerPreviewSpreadsheet()
{
    QFETCH(QString, entrada);
    QFETCH(bool, comGancho);
    QFETCH(QString, esperado);
    QString titulo;
    QByteArray conteudo;
    if (comGancho) {
        Hooks().visualizaRelatorioTexto = [&](const RelatorioTexto& job) {
            vistos_ << QStringLiteral("preview:") + job.arquivo();
            titulo = job.cTituloRel();
            conteudo = le(job.arquivo());
        };
        Hooks().exportaRelatorioExcel = [&](const RelatorioTexto& job) {
            vistos_ << QStringLiteral("excel:") + job.arquivo();
            titulo = job.cTituloRel();
            conteudo = le(job.arquivo());
        };
    }
    escolhe(entrada);
    gui::ScopedScript script;
    QString alvo;
    QVERIFY(emite(&alvo));
    QCOMPARE(vistos_.size(), 1);
    QCOMPARE(vistos_[0].section(u':', 0, 0), esperado);
    const QString arquivo = vistos_[0].section(u':', 1);
    QCOMPARE(arquivo, alvo);
    QCOMPARE(QFileInfo(arquivo).absolutePath() + u'/', JobDir());
    if (comGancho) {
        QCOMPARE(titulo, QStringLiteral("EMISSÃO"));   // still set when handed over
        // Files read on this desktop are UTF-8; BROWSER and EXCEL pages have 90 lines.
        QVERIFY(conteudo.contains(QStringLiteral("AÇÃO 1").toUtf8()));
        QCOMPARE(conteudo.count("\r\n"), 90);
        QCOMPARE(PaginasArquivoImpressao(arquivo, 90).first().first().left(14), QStringLiteral("PCP:FILIAL UM "));
        if (esperado == u"excel") QCOMPARE(Run().nLinhaAmostra, 4);
    }
}

// "VISUALIZAR" shows the job in the built-in preview wherever the program runs, without asking
// the desktop for a program; the job file stays.
void TestPrintHandover::viewerShowsBuiltInPreview()
{
    InstalaDestinosGraficos();
    Hooks().visualizador = {};
    report::ScopedPreviewCapture previa;
    escolhe(QStringLiteral("VISUALIZAR"));
    gui::ScopedScript script;
    QString alvo;
    QVERIFY(emite(&alvo));
    QVERIFY(QFile::exists(alvo));
    QCOMPARE(previa.documents.size(), 1);
    QCOMPARE(previa.last().title, QStringLiteral("EMISSÃO"));
    QVERIFY(previa.last().pageCount() >= 1);
    QString pagina;
    for (const auto& item : previa.last().pages.first().items) pagina += item.text + u'\n';
    QVERIFY2(pagina.contains(QStringLiteral("AÇÃO 1")), qPrintable(pagina));
    QCOMPARE(script->shown.size(), 0);
}

void TestPrintHandover::terminalServer_data()
{
    QTest::addColumn<QByteArray>("impTmp");      // first line of C/ImpTmp.txt on the client
    QTest::addColumn<QString>("unidade");        // cDirImpTmpTS
    QTest::addColumn<QString>("pasta");          // below the client folder
    QTest::newRow("client drive C") << QByteArray() << QString() << QStringLiteral("C");
    QTest::newRow("folder named by ImpTmp.txt") << QByteArray("C:\\ImpTmp\r\n") << QString() << QStringLiteral("C/ImpTmp");
    QTest::newRow("another unit") << QByteArray() << QStringLiteral("X") << QStringLiteral("X");
}

void TestPrintHandover::terminalServer()
{
    QFETCH(QByteArray, impTmp);
    QFETCH(QString, unidade);
    QFETCH(QString, pasta);
    const QString cliente = ClientDir();
    if (!impTmp.isEmpty()) {
        QDir().mkpath(cliente + QStringLiteral("C"));
        QFile f(cliente + QStringLiteral("C/ImpTmp.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(impTmp);
    }
    if (!unidade.isEmpty()) {
        QDir().mkpath(ProgramDir());
        QFile f(ProgramDir() + QStringLiteral("ConfigQuarvo.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[DirImpTmpTS]\r\nDir=" + unidade.toUtf8() + "\r\n");
    }
    // An earlier job of the same day on the client goes too: the client folder keeps one job.
    const QString destino = cliente + pasta;
    QDir().mkpath(destino);
    QFile velho(destino + QStringLiteral("/TMP99999.IMP"));
    QVERIFY(velho.open(QIODevice::WriteOnly));
    velho.close();

    Run().lTermServ = true;
    escolhe(QStringLiteral("MATRICIAL"));
    gui::ScopedScript script;
    QString arquivo;
    QVERIFY(emite(&arquivo));
    QCOMPARE(Print().cDestinoImpressao, QChar(kDestClienteTS));
    QCOMPARE(QFileInfo(arquivo).absolutePath(), QDir::cleanPath(destino));
    QVERIFY(!QFile::exists(destino + QStringLiteral("/TMP99999.IMP")));
    const QByteArray out = le(arquivo);
    QCOMPARE(out.count("\r\n"), 20);
    QVERIFY(out.contains("A\xC7\xC3O 1"));   // Windows-1252 for the client's tools
    // The message names the folder the file was written to.
    QCOMPARE(script->shown.size(), 1);
    QCOMPARE(script->shown[0].kind, gui::MsgKind::Information);
    const QStringList linhas = script->shown[0].text.split(QStringLiteral("\r\n"));
    QCOMPARE(linhas.size(), 9);
    QCOMPARE(linhas[0], QStringLiteral("O relatorio já pode ser impresso..."));
    QCOMPARE(linhas[2], QStringLiteral("o arquivo foi gerado na pasta"));
    QCOMPARE(linhas[4], QDir::toNativeSeparators(QDir::cleanPath(destino)));
    QCOMPARE(linhas[8], QStringLiteral("ícone ImpTmp do seu desktop."));
    QVERIFY(vistos_.isEmpty());
    // The engine gives the message back; the screen that ran the job shows it.
    script->clear();
    EscolheImpressao();
    const QString aviso = ExecutaRelatorio(relatorio);
    QVERIFY(script->shown.isEmpty());
    QCOMPARE(aviso, linhas.join(QStringLiteral("\r\n")));
}

QTEST_MAIN(TestPrintHandover)
#include "tst_printhandover.moc"
