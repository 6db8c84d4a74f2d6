#pragma once
// The spreadsheet export of a text job (destination '$'): the lines of the pages cut into
// columns at the widths of a mark text, proposed from a sample line of the report and adjustable
// by the user, written as an .xlsx workbook.
//
// Mark text: "@", then for each column its title segment followed by "@"; a segment's length,
// trailing blanks included, is the column's width in characters. The last marks used for a
// report are kept in RelCfg/ under the report's title (without "/", ".", ";", ":" and blanks)
// + ".cfg".
#include "platform/gui/Form.h"
#include "printing/VisualizaRelatorioTexto.h"
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace pcp {

// The marks proposed from a sample line: each word with the blanks after it ends a column; the
// detection stops at a word equal to the one before it, at an empty word (a line that begins
// with a blank gives none) and at the end of the line. Empty when there is no column.
QString DetectaColunasExcel(const QString& amostra);

struct ColunaExcel {
    QString Codigo;   // the segment (at most 50 characters), the column's title
    int Tamanho = 0;  // the segment's length
};
// Columns of a mark text: segments between "@" up to the first blank or empty one; the text
// after the last "@" is ignored.
QList<ColunaExcel> ColunasExcel(const QString& marcas);
// The cells of a line: column n from the sum of the widths before it, for its width, trimmed,
// without control characters.
QStringList FatiaLinhaExcel(const QString& linha, const QList<ColunaExcel>& colunas);
// A cell's text without printer control characters.
QString LimpaCelulaTexto(const QString& texto);
// The layout file of a report title.
QString ArquivoLayoutExcel(const QString& titulo);

// Writes the workbook of a job's pages. With `manterCabecalho`, rows 1 to 3 hold the job's first
// three lines (bold, merged over A:P); otherwise row 1 holds the title (bold). Then the column
// titles (bold) and one row per body line; numbers written as numbers unless they start with a
// zero (codes keep their zeros), dates of the reports' form ("24/12/2026") as dates shown so;
// columns fitted to their widest value. `passo` is called once per
// page. False with the reason in `erro`.
bool GravaPlanilhaRelatorio(const QString& arquivo, const QString& titulo, const QStringList& primeirasLinhas,
                            const QList<PaginaTexto>& paginas, const QList<ColunaExcel>& colunas, bool manterCabecalho,
                            const std::function<void()>& passo = {}, QString* erro = nullptr);

class TfoExportarRelExcel : public gui::Form {
    Q_OBJECT
public:
    // `titulo`: the report's title, which names its saved layout and the workbook.
    explicit TfoExportarRelExcel(const QString& titulo, QWidget* parent = nullptr);

    QLineEdit* eColunasSeparadas;
    QLabel* lbExplicacao;
    QCheckBox* cbVisualizarExcel;
    QCheckBox* cbManterCabecalho;
    QProgressBar* ProgressBar1;
    QPushButton* btnRestaura;
    QPushButton* btnExportar;
    QPushButton* btnFechar;
    QLineEdit* eNomeArqRelTxt;

    QString arquivoLayout() const { return arquivoLayout_; }
    // Show: remembers the proposed marks; a saved layout replaces them in the edit.
    void prepara();
    void Restaura();
    // Exports; false when it stopped on an error (the window stays open).
    bool Exportar();

protected:
    void formShow() override;

private:
    QString titulo_;
    QString propostas_;
    QString arquivoLayout_;
    bool preparado_ = false;
};

// Destination '$'. A missing file gives the preview's error box; a report without columns in its
// sample line gives no window (the job file stays). Without a title, the job's third line is it.
void ExportaRelatorioExcel(const QString& arquivo, const QString& titulo);

struct ExportaExcelHooks {
    // Drives the export window in place of its modal loop (tests); it is prepared as for a show.
    std::function<void(TfoExportarRelExcel&)> janela;
    // Opens the saved workbook in the desktop's default application.
    std::function<void(const QString& planilha)> abrePlanilha;
};
ExportaExcelHooks& HooksExcel();
// Opens a saved workbook in the desktop's default application (the hook's in tests).
void AbrePlanilha(const QString& planilha);

} // namespace pcp
