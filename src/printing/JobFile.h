#pragma once
// Job files of text reports.
//
// A job file is what the engine wrote for one report, page after page:
//   - each page is exactly the nLinhasPag lines in force when it was emitted (a label sheet may
//     shorten the pages after its first); every line ends with CR LF; no form feed, so only the
//     job knows where a page ends (RelatorioTexto::linhasDasPaginas);
//   - a page begins with its printer prefix (cCompressao followed by ESC "2") directly before
//     the text of its first line, when the report set a compression;
//   - a line whose cells were all blank is written as one blank; other lines keep their trailing
//     blanks up to the page width; a cell holding #26 cut its line there;
//   - the first line of a page with the standard header holds cModulo + ":" (the page split of
//     the preview and the spreadsheet export looks for it); its header is the standard three
//     lines, an optional subtitle and a rule of "-";
//   - control sequences written by the report (#15, #18, ESC ...) stand in the text as they are.
// Encoding: files that this desktop reads (viewer 'V', preview '@', spreadsheet '$') are UTF-8;
// files that go to a printer ('I') or to the terminal-server client ('T') are Windows-1252, the
// code page of those printers and of the client's tools. LeArquivoImpressao reads either.
//
// Names: "TMP" + today as a day number (days since 30/12/1899) + the time of day as a fraction
// with its decimal point removed, then ".IMP" (for example "TMP45678052083449074.IMP").
// The job folder keeps the files of the current day; older "Tmp*.IMP" files are removed when the
// next job opens.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace pcp {

// Name of a new job file (without folder) for the given moment.
QString NomeArquivoImpressao(const QDateTime& momento);
// The day part's first five digits prefixed by "TMP": job files whose name starts otherwise are
// of another day.
QString PrefixoDiaImpressao(const QString& nomeArquivo);

// Removes old job files ("Tmp*.IMP", any letter case) in a folder: all of them, or only those
// whose first eight characters differ from `manterPrefixo` (when that is not empty).
// Gives the number of files removed.
int RemoveArquivosImpressao(const QString& pasta, const QString& manterPrefixo = {});

// Text to bytes as a Windows-1252 job file stores it (ToWin1252: composed first, the five
// undefined codes kept as their bytes).
QByteArray CodificaWindows1252(QStringView texto);
QString DecodificaWindows1252(const QByteArray& bytes);

// Lines of a job file (UTF-8 or Windows-1252, CR LF or LF), without their line ends.
// Empty list when the file cannot be read.
QStringList LeArquivoImpressao(const QString& caminho);

// Pages of a job file as the engine wrote them: `linhasPorPagina` lines each, the printer
// prefix (compression + ESC "2") removed from the first line of each page.
QList<QStringList> PaginasArquivoImpressao(const QString& caminho, int linhasPorPagina);
// The same with each page's own number of lines; lines past the last page make one more page.
QList<QStringList> PaginasArquivoImpressao(const QString& caminho, const QList<int>& linhasDasPaginas);

} // namespace pcp
