#pragma once
// The text-report print engine. A job is a RelatorioTexto: its own copy of the print settings the
// dialog chose, its page buffer, line, page, width, lines per page, title and open file. Nothing of
// a job lives in global state, so a job that fails or is abandoned leaves nothing behind.
//
// A report screen drives it in this order:
//   Print().cCompressao = kComprimido; Print().cTipoImpressao = u'T';
//   if (!EscolheImpressao()) return;               // cancelled: nothing is printed or stored
//   if (the user does not confirm "Confirma Emissao") return;
//   ExecutaRelatorio([&](RelatorioTexto& rel) {
//       rel.IniciaRelatorio(132);                   // page 0, header due, job open, buffer blank
//       for (each row) {
//           if (rel.NovaLinha(margin)) myHeader(rel);   // CabecalhoPagina + column titles + rule
//           rel.Escreve(rel.nLinhaAtual, col, text) ...
//       }
//       rel.ImprimePagina(); rel.FechaImpressao();
//   });
// Input/output failures of the job raise PrintError; ExecutaRelatorio ends the job and raises it
// on, for the screen to show (RodaRelatorio in printing/ReportScreen.h).
#include "printing/PageBuffer.h"
#include "printing/PrintSettings.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QFile;
class QFont;
class QPainter;

namespace pcp {

// Shows the print dialog; it sets the print settings. False when the print was cancelled
// (graphic printing chosen after its printer dialog was cancelled): the report stops there,
// silently, before it asks, stores or prints anything.
bool EscolheImpressao();

class RelatorioTexto {
public:
    // A job on the print settings the dialog chose last.
    RelatorioTexto();
    // A job on the given settings.
    explicit RelatorioTexto(const PrintSettings& configuracao);
    // A job still open is cancelled: its file or port is closed, nothing is handed on.
    ~RelatorioTexto();
    RelatorioTexto(const RelatorioTexto&) = delete;
    RelatorioTexto& operator=(const RelatorioTexto&) = delete;

    // The current line of the page. The report moves it line by line; CabecalhoPagina leaves it
    // on the line of the header's rule.
    int nLinhaAtual = 0;

    // Opens the job (text mode): job file, printer spool file or device.
    void AbreImpressao();
    // The start of a report's job: page 0, `colunas` columns, `linhasPag` lines emitted per page
    // (without it the lines per page chosen), a header due on the first line, the job open and the
    // buffer blank.
    void IniciaRelatorio(int colunas);
    void IniciaRelatorio(int colunas, int linhasPag);
    // The start of a job of pages without a header (labels): page 1 begun, `colunas` columns,
    // `linhasPag` lines emitted per page, nLinhaAtual 1, the job open and the buffer blank.
    void IniciaEtiquetas(int colunas, int linhasPag);
    // Lines emitted per page from the next emitted page on (a label sheet that ends its page on
    // the line of its last label).
    void DefineLinhasPag(int linhas) { linhasPag_ = linhas; }
    // Every cell one blank.
    void LimpaPagina();
    // Emits the previous page, clears the buffer and writes the standard header; nLinhaAtual is
    // then the line of the rule.
    void CabecalhoPagina(const QString& Titulo, const QString& Subtitulo);
    // Writes a text into the buffer (clipped to it).
    void Escreve(int Linha, int Coluna, const QString& Texto);
    // Emits the current page when one was started, and counts it.
    void ImprimePagina();
    // Closes the job, hands it on by destination and releases the buffer.
    void FechaImpressao();
    // What the user is to read once the job was handed on (where a terminal-server client finds
    // its file, or where a job file lies that no program of the desktop opened); empty
    // otherwise. The screen that ran the job shows it.
    const QString& aviso() const { return aviso_; }
    // Empties every cell and clears the title.
    void LiberaPagina();
    // nLinhaAtual + 1, and whether the report's own header is due: the line passed the lines per
    // page less the margin, or no page has been started yet.
    bool NovaLinha(int margem);
    // A rule of nColunasPag "-".
    QString ReguaPagina() const;
    // Closes a job that failed, without handing it on, and releases the buffer.
    void CancelaImpressao();

    // The settings the job runs on.
    const PrintSettings& configuracao() const { return cfg_; }
    bool modoTexto() const { return cfg_.cTipoImpressao != u'G'; }
    int nLinhasPorPagina() const { return cfg_.nLinhasPorPagina; }
    // Lines of the buffer emitted per page, and the page width in columns.
    int nLinhasPag() const { return linhasPag_; }
    // The lines of each text page the open (or last) job emitted, in order: pages may differ in
    // length, and the job file has nothing between them.
    const QList<int>& linhasDasPaginas() const { return linhasDasPaginas_; }
    int nColunasPag() const { return colunasPag_; }
    // Pages started: 0 before the first header, which shows page 1.
    int nPagina() const { return pagina_; }
    // The first title given to CabecalhoPagina (the preview's and the export's title).
    const QString& cTituloRel() const { return titulo_; }
    // The target of the open job: its job file, or the device it writes to.
    const QString& cArqImpressao() const { return alvo_; }
    // The job file ("" when the job goes straight to a device).
    const QString& arquivo() const { return arquivo_; }
    const PageBuffer& aPagina() const { return buffer_; }

private:
    void terminaJob();
    void fechaProgresso();
    void mostraProgresso(const QString& caminho);
    void escreveBytes(const QByteArray& bytes);
    void codifica(QStringView texto, QByteArray& out) const;
    void emitePaginaTexto();
    void emitePaginaGrafica();

    PrintSettings cfg_;
    QString alvoEscolhido_;   // the dialog's target (port or printer path)
    int linhasPag_ = 0;
    QList<int> linhasDasPaginas_;
    int colunasPag_ = 0;
    int pagina_ = 0;
    QString titulo_;
    PageBuffer buffer_;
    QString aviso_;

    std::unique_ptr<QFile> file_;
    QString alvo_;            // what was opened (file or device path)
    QString erroAbertura_;    // set when opening failed
    bool aberto_ = false;     // AbreImpressao ran in text mode
    bool windows1252_ = false;
    QString fila_;            // CUPS queue of a printer job
    QString arquivo_;         // job file (empty for a device)
    bool ts_ = false;         // terminal-server job
    bool progresso_ = false;  // the device shows the job's progress window
    QByteArray linha_;
};

// Runs a report body on a new job and gives the job's notice (RelatorioTexto::aviso). A failure
// ends the job, nothing handed on, and is raised as a Falha: a PrintError or a database failure
// as it came, any other with its text.
QString ExecutaRelatorio(const std::function<void(RelatorioTexto&)>& corpo);

// Graphic mode: the font of the page ("Liberation Mono" 12, or 7 portrait / 8 landscape when
// compressed) and the drawing of one page of the buffer.
QFont FonteGrafica(const PrintSettings& configuracao);
void DesenhaPagina(QPainter& p, const PageBuffer& pagina, int linhas, int colunas, const QFont& fonte);

} // namespace pcp
