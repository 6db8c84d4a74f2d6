#pragma once
// The print settings the dialog chose. They keep their values from one report to the next; a job
// (RelatorioTexto) takes a copy when it starts and runs on it. The dialog's chosen entry and target
// (cImpressoraEscolhida, cArqImpressao), nLinhaAmostra and the print folders stay in pcp::Run().
#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include "platform/text/Falha.h"

class QPrinter;

namespace pcp {

class RelatorioTexto;
class TfoTipoImpr;
class TfoColunasRelPadrao;

// Printer control prefixes of a page.
inline const QString kComprimido = QStringLiteral("\x0F");   // #15 compressed
inline const QString kNormal = QStringLiteral("\x12");       // #18 normal
inline const QString kEsc = QStringLiteral("\x1B");

// Destinations.
constexpr char16_t kDestImpressora = u'I';   // printer queue or port
constexpr char16_t kDestVisualizar = u'V';   // job file opened in the desktop's viewer
constexpr char16_t kDestBrowser = u'@';      // graphic preview of the job file
constexpr char16_t kDestExcel = u'$';        // spreadsheet export of the job file
constexpr char16_t kDestClienteTS = u'T';    // job file left in the terminal-server client folder

struct PrintSettings {
    QChar cTipoImpressao;       // 'T' text, 'G' graphic
    QString cCompressao;        // prefix of each page: kComprimido or kNormal
    QChar cOrientacao;          // 'R' portrait, 'P' landscape (graphic mode)
    int nLinhasPorPagina = 0;   // chosen in the dialog
    QChar cDestinoImpressao;    // kDest...
    QString cUnidadeClienteTS;  // folder on the terminal-server client drive (default "C")
    QString cImpressoraGrafica; // system printer of graphic jobs (empty: the default printer)
};

PrintSettings& Print();
// Start values (tests).
void ResetPrintSettings();

// An input/output failure of a print job. It ends the report that caused it; report screens run
// their job through RodaRelatorio, which shows the message.
class PrintError : public Falha {
public:
    using Falha::Falha;
};

// Points where the desktop (or a test) plugs in. Empty functions take the default behaviour.
struct PrintHooks {
    // The hand-over of a closed job (its file, title and lines per page are still there).
    // Destination 'V' in place of the built-in preview (tests).
    std::function<void(const RelatorioTexto& job)> visualizador;
    // 'V': the built-in text preview of the job file, which stays in the job folder.
    std::function<void(const RelatorioTexto& job)> visualizaArquivoTexto;
    // Destination '@' (VisualizaRelatorioTexto) and '$' (ExportaRelatorioExcel). Unset: the viewer.
    std::function<void(const RelatorioTexto& job)> visualizaRelatorioTexto;
    std::function<void(const RelatorioTexto& job)> exportaRelatorioExcel;
    // Drives the print dialog in place of its modal loop (tests): the dialog is prepared as for a
    // show; the function sets controls and calls its OK handler.
    std::function<void(TfoTipoImpr&)> dialogoImpressao;
    // Drives the column dialog of the standard grid report in place of its modal loop.
    std::function<void(TfoColunasRelPadrao&)> dialogoColunas;
    // The system print dialog opened by "Grafico": gives the chosen printer's name, or nullopt.
    std::function<bool(QString& printerName)> dialogoImpressoraGrafica;
    // The printer of one graphic page (tests give a PDF printer).
    std::function<std::unique_ptr<QPrinter>()> novaImpressoraGrafica;
    // The system printers' names (default: Qt's printer list).
    std::function<QStringList()> impressorasSistema;
    // The branch's company parameter "DirImpTmp" (default: the parameter cache the menu filled).
    std::function<QString()> parametroDirImpTmp;
    // The job folder in place of the settings (tests).
    std::function<QString()> pastaTrabalhos;
    // Clock of the page header and job names.
    std::function<QDateTime()> agora;
};

PrintHooks& Hooks();

} // namespace pcp
