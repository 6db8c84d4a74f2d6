#pragma once
// The graphic preview of a text job (destination '@'): the pages of the job file in a banded
// report, the header of each page in bold, with print, PDF, rich text, web page and spreadsheet.
// The page split here also serves the spreadsheet export (ExportaRelatorioExcel.h).
#include "platform/report/Report.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace pcp {

// One page of a text job.
struct PaginaTexto {
    QStringList cabecalho;   // the page's header lines from the line with cModulo + ":", without blank ones
    QStringList corpo;       // the lines after them
};

// Cuts the lines of a job file into pages at every line that holds `modulo` + ":": the text
// before `modulo` on that line (the printer prefix) is dropped and the line cut to 255
// characters. The page's header is the report's own: the standard three lines, an optional
// subtitle and the rule, then the report's column titles down to the rule under them (one line
// of titles when no rule follows them); a page without the standard rule has the six lines of
// old. Empty and blank lines are then dropped from header and body alike.
// Lines before the first header line form a page without header, so nothing is lost.
QList<PaginaTexto> SeparaPaginasTexto(const QStringList& linhas, const QString& modulo);

// The page text without the compressed-print prefix (#15 ESC "2"), as the preview reads it.
QString RemovePrefixoCompressao(const QString& linha);
// The line without the printer's control codes: control characters (pitch #15, #18 ...) and
// ESC with the letter that follows it.
QString SemCodigosImpressora(const QString& linha);

// The preview report: one record per page (memo fields TextoCabecalho, TextoPag), a page
// header band in bold "Courier New" and a detail band in "Courier New", both growing with
// their text; the font is as large as the widest line and the longest page allow (10 pt at most).
class TfoImprimeRelTxtGrafico {
public:
    explicit TfoImprimeRelTxtGrafico(const QList<PaginaTexto>& paginas, const QString& titulo);
    report::Report& Rep() { return rep_; }
    const QList<PaginaTexto>& paginas() const { return paginas_; }
    double tamanhoFonte() const { return fonte_; }
    // Lays the pages out and shows the modal preview with the extra save formats.
    void Preview();

private:
    QList<PaginaTexto> paginas_;
    report::Report rep_;
    std::shared_ptr<report::MemoryRowSource> tabela_;
    double fonte_ = 10;
};

// The save formats of the preview besides PDF.
enum class FormatoTexto { RichText, PaginaWeb, Planilha };
// Writes the pages; false with the reason in `erro`.
bool SalvaPaginasTexto(const QList<PaginaTexto>& paginas, const QString& titulo, FormatoTexto formato,
                       const QString& arquivo, QString* erro = nullptr);

// Destination '@': shows the job file's pages in the preview (modally) under the report's title,
// then deletes the file. A missing file gives the error box
// "Arquivo temporário de impressão não foi localizado..." + CR CR + the path.
void VisualizaRelatorioTexto(const QString& arquivo, const QString& titulo);
// The same preview of a job file that stays where it is (the viewer's stand-in where the
// desktop has no program for it); false, with the error box, when the file is missing.
bool MostraArquivoTexto(const QString& arquivo, const QString& titulo);

// Points the text engine's '@' and '$' destinations, and the viewer's stand-in, at the preview
// and the spreadsheet export (start-up calls it once; hooks already set, as tests do, are kept).
void InstalaDestinosGraficos();

} // namespace pcp
