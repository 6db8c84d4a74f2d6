#pragma once
// The text-report print engine. One report at a time, on the page buffer of Print().
//
// A report screen drives it in this order:
//   Print().cCompressao = kComprimido; Print().cTipoImpressao = u'T';
//   EscolheImpressao();
//   if (!Messages::yesNo("Confirma Emissao")) return;
//   ExecutaRelatorio([&] {
//       Run().nPagina = 0; ps.nLinhasPag = ps.nLinhasPorPagina; ps.nColunasPag = 132;
//       Run().nLinhaAtual = 99;
//       AbreImpressao(); LimpaPagina();
//       for (each row) {
//           if (NovaLinha(margin)) myHeader();   // CabecalhoPagina + column titles + rule
//           Escreve(Run().nLinhaAtual, col, text) ...
//       }
//       ImprimePagina(); FechaImpressao();
//   });
// Input/output failures of the job raise PrintError; ExecutaRelatorio ends the job and shows it.
#include "printing/PrintSettings.h"
#include <QString>
#include <functional>

class QFont;
class QPainter;

namespace pcp {

// Shows the print dialog; it sets the print settings.
void EscolheImpressao();
// Opens the job (text mode): job file, printer spool file or device.
void AbreImpressao();
// The start of a report's job: page 0, the chosen lines per page, `colunas` columns, a header due
// on the first line, the job open and the buffer blank.
void IniciaRelatorio(int colunas);
// Every cell one blank.
void LimpaPagina();
// Emits the previous page, clears the buffer and writes the standard header; nLinhaAtual is then
// the line of the rule.
void CabecalhoPagina(const QString& Titulo, const QString& Subtitulo);
// Writes a text into the buffer (clipped to it).
void Escreve(int Linha, int Coluna, const QString& Texto);
// Emits the current page when one was started, and counts it.
void ImprimePagina();
// Closes the job, hands it on by destination and releases the buffer.
void FechaImpressao();
// Empties every cell and clears cTituloRel.
void LiberaPagina();

// nLinhaAtual + 1, and whether the report's own header is due: the line passed the lines per page
// less the margin, or no page has been started yet.
bool NovaLinha(int margem);
// A rule of nColunasPag "-".
QString ReguaPagina();
// Closes a job that failed, without handing it on, and releases the buffer.
void CancelaImpressao();
// Runs a report body; a PrintError (or any other failure) ends the job and is shown.
// Gives false when the body failed.
bool ExecutaRelatorio(const std::function<void()>& corpo);

// Graphic mode: the font of the page ("Liberation Mono" 12, or 7 portrait / 8 landscape when
// compressed) and the drawing of one page of the buffer.
QFont FonteGrafica();
void DesenhaPagina(QPainter& p, const PageBuffer& pagina, int linhas, int colunas, const QFont& fonte);

// The job file of the open job ("" when the job goes straight to a device).
QString ArquivoTrabalhoAtual();

} // namespace pcp
