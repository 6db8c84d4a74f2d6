// The print dialog "Tipo de Impressão", the print folders, "Printers.txt" and the copies dialog.
#include "core/RunState.h"
#include "platform/gui/MessageService.h"
#include "platform/sys/Paths.h"
#include "printing/PrintEngine.h"
#include "printing/PrintFolders.h"
#include "printing/PrintPaths.h"
#include "printing/PrintSettings.h"
#include "printing/ReportScreen.h"
#include "printing/TipoImpr.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace pcp;
using namespace Qt::StringLiterals;

namespace {

void escreve(const QString& arquivo, const QByteArray& conteudo)
{
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

QStringList textos(const QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
}

} // namespace

class TestPrintDialog : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;
    int dialogosGraficos_ = 0;

    QString dir(const char* sub) const { return tmp_.filePath(QString::fromLatin1(sub)); }

    // What every report does before the dialog.
    void presetRelatorio()
    {
        Print().cCompressao = kComprimido;
        Print().cTipoImpressao = u'T';
    }

    // Runs one step of a dialog script: "entry:<text>", "T", "G", "C", "N", "R", "P",
    // "lines:<text>", "label".
    void passo(TfoTipoImpr& d, const QString& p)
    {
        if (p.startsWith(QStringLiteral("entry:"))) {
            const int i = d.ComboBox1->findText(p.mid(6));
            QVERIFY2(i >= 0, qPrintable(p));
            d.ComboBox1->setCurrentIndex(i);
            Q_EMIT d.ComboBox1->activated(i);
        } else if (p.startsWith(QStringLiteral("lines:"))) {
            d.MaskEdit1->setText(p.mid(6));
        } else if (p == u"label") {
            QTest::mouseClick(d.LblMostraTs, Qt::LeftButton);
        } else {
            const char* names[] = {"rbTexto", "rbGrafico", "rbCompacta", "rbNormal", "rbRetrato", "rbPaisagem"};
            const QString codes = QStringLiteral("TGCNRP");
            const int k = codes.indexOf(p);
            QVERIFY2(k >= 0 && p.size() == 1, qPrintable(p));
            auto* rb = d.findChild<QRadioButton*>(QString::fromLatin1(names[k]));
            QVERIFY(rb);
            rb->click();
        }
    }

private Q_SLOTS:
    void init()
    {
        ResetRunState();
        ResetPrintSettings();
        LiberaTipoImpr();
        Run().cModulo = QStringLiteral("PCP");
        SetInstallDir(dir("install"));
        SetProgramDir(dir("program"));
        SetJobDir(dir("jobs"));
        SetClientDir(dir("client"));
        printpaths::setRaizPrinters(dir("root"));
        QDir(dir("root")).removeRecursively();
        QDir(dir("dados")).removeRecursively();
        QDir(dir("program")).removeRecursively();
        QDir(dir("install")).removeRecursively();
        Run().cDirDados = dir("dados");
        Hooks() = PrintHooks{};
        Hooks().impressorasSistema = [] {
            return QStringList{QStringLiteral("EPSON LX-300 on LPT2:"), QStringLiteral("HP_Laser")};
        };
        dialogosGraficos_ = 0;
        Hooks().dialogoImpressoraGrafica = [this](QString& nome) {
            ++dialogosGraficos_;
            nome = QStringLiteral("HP_Laser");
            return true;
        };
    }
    void cleanup()
    {
        LiberaTipoImpr();
        Hooks() = PrintHooks{};
        printpaths::setRaizPrinters({});
    }

    void okMapping_data();
    void okMapping();
    void controlsAndDefaults();
    void selectionKeptAndTerminalServer();
    void badInputKeepsSettings();
    void graphicShowRestoresLastChoice();
    void printersPrecedence_data();
    void printersPrecedence();
    void printerTargets_data();
    void printerTargets();
    void printFolders_data();
    void printFolders();
    void escolheImpressaoRunsTheDialog();
    void cancelledGraphicPrinter_data();
    void cancelledGraphicPrinter();
    void copiesDialog();
};

void TestPrintDialog::okMapping_data()
{
    QTest::addColumn<bool>("ts");
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QChar>("destino");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("amostra");
    QTest::addColumn<QString>("compressao");
    QTest::addColumn<QChar>("orientacao");
    QTest::addColumn<QChar>("tipo");
    QTest::addColumn<QString>("alvo");
    QTest::addColumn<bool>("tsDepois");

    const QChar V = kDestVisualizar, B = kDestBrowser, X = kDestExcel, I = kDestImpressora, T = kDestClienteTS;
    const QString c15 = kComprimido, c18 = kNormal;
    QTest::newRow("VISUALIZAR, text") << false << QStringList{} << V << 66 << 0 << c15 << QChar(u'R') << QChar(u'T') << QStringLiteral("VISUALIZAR") << false;
    QTest::newRow("BROWSER forces 90 lines") << false << QStringList{QStringLiteral("entry:BROWSER"), QStringLiteral("lines:066")} << B << 90 << 0 << c15 << QChar(u'R') << QChar(u'T') << QStringLiteral("BROWSER") << false;
    QTest::newRow("EXCEL forces 90 lines, sample line 4") << false << QStringList{QStringLiteral("entry:EXCEL"), QStringLiteral("lines:030")} << X << 90 << 4 << c15 << QChar(u'R') << QChar(u'T') << QStringLiteral("EXCEL") << false;
    QTest::newRow("LPT1, typed lines") << false << QStringList{QStringLiteral("entry:LPT1"), QStringLiteral("lines:072")} << I << 72 << 0 << c15 << QChar(u'R') << QChar(u'T') << QStringLiteral("LPT1") << false;
    QTest::newRow("system printer on a port, normal") << false << QStringList{QStringLiteral("entry:EPSON LX-300 on LPT2:"), QStringLiteral("N")} << I << 66 << 0 << c18 << QChar(u'R') << QChar(u'T') << QStringLiteral("LPT2") << false;
    QTest::newRow("printer, terminal server: client file") << true << QStringList{QStringLiteral("entry:HP_Laser")} << T << 66 << 0 << c15 << QChar(u'R') << QChar(u'T') << QStringLiteral("HP_Laser") << true;
    QTest::newRow("printer, terminal server switched off by the label") << true << QStringList{QStringLiteral("entry:HP_Laser"), QStringLiteral("label")} << I << 66 << 0 << c15 << QChar(u'R') << QChar(u'T') << QStringLiteral("HP_Laser") << false;
    QTest::newRow("VISUALIZAR, terminal server stays V") << true << QStringList{QStringLiteral("entry:VISUALIZAR")} << V << 66 << 0 << c15 << QChar(u'R') << QChar(u'T') << QStringLiteral("VISUALIZAR") << true;
    QTest::newRow("graphic compressed portrait 099, terminal server stays I") << true << QStringList{QStringLiteral("entry:HP_Laser"), QStringLiteral("G")} << I << 99 << 0 << c15 << QChar(u'R') << QChar(u'G') << QStringLiteral("HP_Laser") << true;
    QTest::newRow("graphic compressed landscape 073") << false << QStringList{QStringLiteral("entry:HP_Laser"), QStringLiteral("G"), QStringLiteral("P")} << I << 73 << 0 << c15 << QChar(u'P') << QChar(u'G') << QStringLiteral("HP_Laser") << false;
    QTest::newRow("graphic normal portrait 070") << false << QStringList{QStringLiteral("entry:HP_Laser"), QStringLiteral("G"), QStringLiteral("N")} << I << 70 << 0 << c18 << QChar(u'R') << QChar(u'G') << QStringLiteral("HP_Laser") << false;
    QTest::newRow("graphic normal landscape 050") << false << QStringList{QStringLiteral("entry:HP_Laser"), QStringLiteral("G"), QStringLiteral("N"), QStringLiteral("P")} << I << 50 << 0 << c18 << QChar(u'P') << QChar(u'G') << QStringLiteral("HP_Laser") << false;
    QTest::newRow("graphic, then VISUALIZAR: back to text, 66") << false << QStringList{QStringLiteral("entry:HP_Laser"), QStringLiteral("G"), QStringLiteral("P"), QStringLiteral("entry:VISUALIZAR")} << V << 66 << 0 << c15 << QChar(u'P') << QChar(u'T') << QStringLiteral("VISUALIZAR") << false;
    QTest::newRow("normal in text mode keeps the lines") << false << QStringList{QStringLiteral("lines:080"), QStringLiteral("N")} << V << 80 << 0 << c18 << QChar(u'R') << QChar(u'T') << QStringLiteral("VISUALIZAR") << false;
}

void TestPrintDialog::okMapping()
{
    QFETCH(bool, ts);
    QFETCH(QStringList, passos);
    gui::ScopedScript script;
    Run().lTermServ = ts;
    presetRelatorio();
    TfoTipoImpr* d = foTipoImpr();
    d->prepara();
    if (ts) d->ComboBox1->setCurrentIndex(d->ComboBox1->count() - 1);   // no entry on a first TS show
    for (const QString& p : passos) passo(*d, p);
    QVERIFY(d->confirma());
    QCOMPARE(script->shown.size(), 0);

    QTEST(Print().cDestinoImpressao, "destino");
    QTEST(Print().nLinhasPorPagina, "linhas");
    QTEST(Run().nLinhaAmostra, "amostra");
    QTEST(Print().cCompressao, "compressao");
    QTEST(Print().cOrientacao, "orientacao");
    QTEST(Print().cTipoImpressao, "tipo");
    QTEST(Run().cArqImpressao, "alvo");
    QTEST(Run().lTermServ, "tsDepois");
    QCOMPARE(Run().cImpressoraEscolhida, d->ComboBox1->currentText());
    QCOMPARE(d->result(), int(QDialog::Accepted));
    if (Print().cTipoImpressao == u'G') {
        QVERIFY(dialogosGraficos_ >= 1);
        QCOMPARE(Print().cImpressoraGrafica, QStringLiteral("HP_Laser"));
    }
}

void TestPrintDialog::controlsAndDefaults()
{
    presetRelatorio();
    TfoTipoImpr* d = foTipoImpr();
    d->prepara();
    QCOMPARE(d->windowTitle(), QStringLiteral("Tipo de Impressão"));
    QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
    for (const char* n : {"rbGrafico", "rbTexto", "MaskEdit1", "rbCompacta", "rbNormal", "rbRetrato", "rbPaisagem",
                          "ComboBox1", "ComboBox2", "lDirImpress", "LblMostraTs"})
        QVERIFY2(d->findChild<QWidget*>(QString::fromLatin1(n)), n);
    QVERIFY(d->rbTexto->isChecked());
    QVERIFY(d->rbCompacta->isChecked());
    QVERIFY(!d->gbOrientacao->isVisibleTo(d));
    QCOMPARE(d->MaskEdit1->text(), QStringLiteral("066"));
    QCOMPARE(Print().nLinhasPorPagina, 66);
    QVERIFY(d->ComboBox2->isHidden());
    QCOMPARE(textos(d->ComboBox1), (QStringList{QStringLiteral("EPSON LX-300 on LPT2:"), QStringLiteral("HP_Laser"),
                                                QStringLiteral("LPT1"), QStringLiteral("BROWSER"), QStringLiteral("EXCEL"),
                                                QStringLiteral("VISUALIZAR")}));
    QCOMPARE(textos(d->ComboBox2), (QStringList{QStringLiteral("LPT2"), QStringLiteral("HP_Laser"), QStringLiteral("LPT1"),
                                                QStringLiteral("BROWSER"), QStringLiteral("EXCEL"), QStringLiteral("VISUALIZAR")}));
    QCOMPARE(d->ComboBox1->currentText(), QStringLiteral("VISUALIZAR"));
    QCOMPARE(d->LblMostraTs->text(), QStringLiteral("*** Impressão Local"));
    QCOMPARE(d->lDirImpress->text(), QStringLiteral("Dir. de impressão: ") + QDir::toNativeSeparators(JobDir()));
    // Escape does not leave the dialog: OK is the only way out.
    d->reject();
    QCOMPARE(d->result(), 0);
}

void TestPrintDialog::selectionKeptAndTerminalServer()
{
    gui::ScopedScript script;
    Run().lTermServ = true;
    presetRelatorio();
    TfoTipoImpr* d = foTipoImpr();
    d->prepara();
    QCOMPARE(d->LblMostraTs->text(), QStringLiteral("*** Impressão via TS Habilitada"));
    QVERIFY(d->LblMostraTs->styleSheet().contains(QStringLiteral("red")));
    QCOMPARE(d->lDirImpress->text(),
             QStringLiteral("Dir. de impressão:  em ") + QDir::toNativeSeparators(ClientDir() + QStringLiteral("C")));
    // No entry chosen with terminal-server printing and no earlier choice: OK is refused.
    QCOMPARE(d->ComboBox1->currentIndex(), -1);
    QVERIFY(!d->confirma());
    QCOMPARE(script->texts(), QStringList{QStringLiteral("Escolha a impressora.")});
    QVERIFY(Print().cDestinoImpressao.isNull());
    passo(*d, QStringLiteral("entry:LPT1"));
    QVERIFY(d->confirma());
    QCOMPARE(Print().cDestinoImpressao, QChar(kDestClienteTS));

    // The next report finds the same entry, and the label switches TS off for the rest of the run.
    presetRelatorio();
    d->prepara();
    QCOMPARE(d->ComboBox1->currentText(), QStringLiteral("LPT1"));
    QTest::mouseClick(d->LblMostraTs, Qt::LeftButton);
    QVERIFY(!Run().lTermServ);
    QVERIFY(!d->LblMostraTs->isVisibleTo(d));
    QVERIFY(d->confirma());
    QCOMPARE(Print().cDestinoImpressao, QChar(kDestImpressora));

    // "SERVIDOR.TXT" beside the program.
    escreve(ProgramDir() + QStringLiteral("Servidor.txt"), "x");
    d->prepara();
    QCOMPARE(d->LblMostraTs->text(), QStringLiteral("*** Impressão via TS Desabilitada"));
}

void TestPrintDialog::badInputKeepsSettings()
{
    gui::ScopedScript script;
    presetRelatorio();
    TfoTipoImpr* d = foTipoImpr();
    d->prepara();
    passo(*d, QStringLiteral("entry:EXCEL"));
    passo(*d, QStringLiteral("N"));
    d->MaskEdit1->clear();
    QVERIFY(!d->confirma());
    QCOMPARE(script->shown.size(), 1);
    QCOMPARE(script->shown[0].kind, gui::MsgKind::Error);
    QCOMPARE(script->shown[0].text, QStringLiteral("'' não é um valor inteiro válido."));
    // Nothing of the refused OK reached the settings.
    QCOMPARE(Print().cCompressao, kComprimido);
    QVERIFY(Print().cDestinoImpressao.isNull());
    QCOMPARE(Run().nLinhaAmostra, 0);
    QVERIFY(d->result() != QDialog::Accepted);
    d->MaskEdit1->setText(QStringLiteral("000"));
    QVERIFY(!d->confirma());
    d->MaskEdit1->setText(QStringLiteral("60"));
    QVERIFY(d->confirma());
    QCOMPARE(Print().cDestinoImpressao, QChar(kDestExcel));
}

void TestPrintDialog::graphicShowRestoresLastChoice()
{
    auto& ps = Print();
    ps.cCompressao = kComprimido;
    ps.cTipoImpressao = u'G';
    ps.cOrientacao = u'P';
    ps.nLinhasPorPagina = 81;
    TfoTipoImpr* d = foTipoImpr();
    d->prepara();
    QVERIFY(d->rbGrafico->isChecked());
    QVERIFY(d->gbOrientacao->isVisibleTo(d));
    QVERIFY(d->rbPaisagem->isChecked());
    QVERIFY(!d->ComboBox1->isEnabled());
    QCOMPARE(d->MaskEdit1->text(), QStringLiteral("081"));   // the value chosen last time
    QCOMPARE(dialogosGraficos_, 1);
    // A second show with the same settings asks for no printer again.
    d->prepara();
    QCOMPARE(dialogosGraficos_, 1);
    passo(*d, QStringLiteral("T"));
    QVERIFY(!d->gbOrientacao->isVisibleTo(d));
    QVERIFY(d->ComboBox1->isEnabled());
    QCOMPARE(d->MaskEdit1->text(), QStringLiteral("066"));
}

void TestPrintDialog::printersPrecedence_data()
{
    QTest::addColumn<QByteArray>("raiz");
    QTest::addColumn<QByteArray>("dados");
    QTest::addColumn<QStringList>("entradas");
    const QStringList fixas{QStringLiteral("LPT1"), QStringLiteral("BROWSER"), QStringLiteral("EXCEL"), QStringLiteral("VISUALIZAR")};
    QTest::newRow("root file wins over the data folder and the system")
        << QByteArray("\\\\SERVIDOR\\EPSON\r\nMATRICIAL\r\n") << QByteArray("OUTRA\n")
        << QStringList{QStringLiteral("\\\\SERVIDOR\\EPSON"), QStringLiteral("MATRICIAL")} + fixas;
    QTest::newRow("data folder when the root has none")
        << QByteArray() << QByteArray("OUTRA\n\nSEGUNDA\n")
        << QStringList{QStringLiteral("OUTRA"), QStringLiteral("SEGUNDA")} + fixas;
    QTest::newRow("system printers when neither exists")
        << QByteArray() << QByteArray()
        << QStringList{QStringLiteral("EPSON LX-300 on LPT2:"), QStringLiteral("HP_Laser")} + fixas;
}

void TestPrintDialog::printersPrecedence()
{
    QFETCH(QByteArray, raiz);
    QFETCH(QByteArray, dados);
    QFETCH(QStringList, entradas);
    if (!raiz.isNull()) escreve(dir("root") + QStringLiteral("/Printers.txt"), raiz);
    if (!dados.isNull()) escreve(dir("dados") + QStringLiteral("/Printers.txt"), dados);
    TfoTipoImpr* d = foTipoImpr();
    presetRelatorio();
    d->prepara();
    QCOMPARE(textos(d->ComboBox1), entradas);
    // A file's entries are their own targets.
    if (!raiz.isNull() || !dados.isNull()) QCOMPARE(textos(d->ComboBox2), entradas);
}

void TestPrintDialog::printerTargets_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("alvo");
    QTest::newRow("port") << QStringLiteral("EPSON LX-300 on LPT1:") << QStringLiteral("LPT1");
    QTest::newRow("network port") << QStringLiteral("Generic on NE01:") << QStringLiteral("NE01");
    QTest::newRow("first on only") << QStringLiteral("A on B on C:") << QStringLiteral("B on C");
    QTest::newRow("queue name") << QStringLiteral("HP_LaserJet_P1102") << QStringLiteral("HP_LaserJet_P1102");
    QTest::newRow("cut to 50") << QStringLiteral("X on ") + QString(60, u'p') << QString(50, u'p');
}

void TestPrintDialog::printerTargets()
{
    QFETCH(QString, nome);
    QTEST(AlvoImpressora(nome), "alvo");
}

void TestPrintDialog::printFolders_data()
{
    QTest::addColumn<QByteArray>("iniInstalacao");
    QTest::addColumn<QByteArray>("iniPrograma");
    QTest::addColumn<QString>("parametro");
    QTest::addColumn<QString>("dirImpTmp");      // "" = the job folder setting
    QTest::addColumn<QString>("dirImpTmpTS");
    QTest::addColumn<QString>("unidade");
    QTest::newRow("defaults") << QByteArray() << QByteArray() << QString() << QString() << QString() << QStringLiteral("C");
    QTest::newRow("install ini sets the job folder")
        << QByteArray("[DirImpTmp]\r\nDir=/srv/impressao\r\n") << QByteArray() << QString()
        << QStringLiteral("/srv/impressao/") << QString() << QStringLiteral("C");
    QTest::newRow("branch parameter names the client folder")
        << QByteArray() << QByteArray() << QStringLiteral("E") << QString() << QString() << QStringLiteral("E");
    QTest::newRow("program ini wins over the branch parameter")
        << QByteArray() << QByteArray("[DirImpTmpTS]\nDir=F\n") << QStringLiteral("E") << QString()
        << QStringLiteral("F") << QStringLiteral("F");
}

void TestPrintDialog::printFolders()
{
    QFETCH(QByteArray, iniInstalacao);
    QFETCH(QByteArray, iniPrograma);
    QFETCH(QString, parametro);
    QFETCH(QString, dirImpTmp);
    if (!iniInstalacao.isEmpty()) escreve(InstallDir() + QStringLiteral("ConfigQuarvo.ini"), iniInstalacao);
    if (!iniPrograma.isEmpty()) escreve(ProgramDir() + QStringLiteral("ConfigQuarvo.ini"), iniPrograma);
    Hooks().parametroDirImpTmp = [parametro] { return parametro; };
    LeDiretoriosImpressao();
    QCOMPARE(Run().cDirImpTmp, dirImpTmp.isEmpty() ? JobDir() : dirImpTmp);
    QTEST(Run().cDirImpTmpTS, "dirImpTmpTS");
    QTEST(Print().cUnidadeClienteTS, "unidade");
}

void TestPrintDialog::escolheImpressaoRunsTheDialog()
{
    int chamadas = 0;
    Hooks().dialogoImpressao = [&](TfoTipoImpr& d) {
        ++chamadas;
        // Prepared as for a show before the driver runs: the first show offers VISUALIZAR, the
        // next one the entry chosen before.
        QCOMPARE(d.ComboBox1->currentText(), chamadas == 1 ? QStringLiteral("VISUALIZAR") : QStringLiteral("BROWSER"));
        passo(d, QStringLiteral("entry:BROWSER"));
        QVERIFY(d.confirma());
    };
    presetRelatorio();
    EscolheImpressao();
    EscolheImpressao();
    QCOMPARE(chamadas, 2);
    QCOMPARE(foTipoImpr()->ultimoIndice(), foTipoImpr()->ComboBox1->findText(QStringLiteral("BROWSER")));
    QCOMPARE(Print().cDestinoImpressao, QChar(kDestBrowser));
    QCOMPARE(Print().nLinhasPorPagina, 90);
}

void TestPrintDialog::cancelledGraphicPrinter_data()
{
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<bool>("aceita");     // the answer of the graphic printer dialog
    QTest::addColumn<bool>("imprime");
    QTest::newRow("graphic, printer chosen") << QStringList{u"G"_s} << true << true;
    QTest::newRow("graphic, printer dialog cancelled") << QStringList{u"G"_s} << false << false;
    QTest::newRow("cancelled, then text") << QStringList{u"G"_s, u"T"_s} << false << true;
    QTest::newRow("text only") << QStringList{u"entry:VISUALIZAR"_s} << false << true;
}

// A printer dialog cancelled after "Grafico" cancels the print: the report asks nothing, prepares
// nothing and prints nothing, and no message names an empty printer.
void TestPrintDialog::cancelledGraphicPrinter()
{
    QFETCH(QStringList, passos);
    QFETCH(bool, aceita);
    QFETCH(bool, imprime);
    Hooks().dialogoImpressoraGrafica = [aceita](QString& nome) {
        if (aceita) nome = QStringLiteral("HP_Laser");
        return aceita;
    };
    Hooks().dialogoImpressao = [&](TfoTipoImpr& d) {
        for (const QString& p : passos) passo(d, p);
        QVERIFY(d.confirma());
    };
    presetRelatorio();
    gui::ScopedScript script;
    script->answer(gui::MsgButton::Yes);
    int preparou = 0;
    Emissao e;
    e.prepara = [&] { ++preparou; return true; };
    QCOMPARE(ConfirmaEmissao(e), imprime);
    QCOMPARE(preparou, imprime ? 1 : 0);
    QCOMPARE(script->shown.size(), imprime ? 1 : 0);   // "Confirma Emissao" only when it prints
    // the next report starts from a dialog that asks again
    Hooks().dialogoImpressao = [](TfoTipoImpr& d) { QVERIFY(d.confirma()); };
    script->answer(gui::MsgButton::Yes);
    QVERIFY(ConfirmaEmissao(e));
}

void TestPrintDialog::copiesDialog()
{
    TfoQtdCopias d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Quantidade de Copias"));
    auto* spn = d.findChild<QSpinBox*>(QStringLiteral("spnQtdCopias"));
    QVERIFY(spn);
    QCOMPARE(spn->value(), 1);
    QCOMPARE(spn->minimum(), 1);
    QCOMPARE(spn->maximum(), 99);
    spn->setValue(150);
    QCOMPARE(spn->value(), 99);
    spn->setValue(3);
    d.btOK->click();
    QCOMPARE(Run().nQtdCopias, 3);
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestPrintDialog)
#include "tst_printdialog.moc"
