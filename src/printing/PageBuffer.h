#pragma once
// The page buffer of text reports: 5000 lines by 300 cells, addressed from 1. A cell holds one
// character or one whole printer control sequence (a text whose first character is below a
// blank). A cell holding the single character #26 ends its line when the page is emitted.
//
// Clearing touches only the lines written since the last clear, so a report pays for what it
// writes, not for the 1 500 000 cells.
#include <QHash>
#include <QString>
#include <QStringView>
#include <vector>

namespace pcp {

class PageBuffer {
public:
    static constexpr int kLinhas = 5000;
    static constexpr int kColunas = 300;
    static constexpr char16_t kFimLinha = 26;

    PageBuffer();

    // Every cell one blank (LimpaPagina).
    void clear();
    // Every cell empty (LiberaPagina).
    void release();

    // Escreve: an empty text writes nothing; a text starting with a control character goes whole
    // into the one cell; otherwise one character per cell from `coluna` on. Cells outside the
    // buffer are not written (the rest of the text still lands where it fits).
    void write(int linha, int coluna, const QString& texto);

    // Contents of one cell ("" outside the buffer or when released).
    QString cell(int linha, int coluna) const;

    // The cells 1..colunas of a line joined, stopping before a cell that holds #26.
    void joinLine(int linha, int colunas, QString& out) const;

    // Calls f(text) for the cells 1..colunas of a line, in order (graphic drawing).
    template <typename F>
    void forEachCell(int linha, int colunas, F&& f) const
    {
        if (linha < 1 || linha > kLinhas) return;
        colunas = qBound(0, colunas, kColunas);
        const int l = linha - 1;
        const int used = used_[l];
        const char16_t* row = &cells_[size_t(l) * kColunas];
        for (int c = 0; c < colunas; ++c) {
            if (c >= used) {
                if (blankFill_) f(QStringView(u" "));
                else f(QStringView());
            } else if (row[c] == kSeq) {
                f(QStringView(seq_.value(l * kColunas + c)));
            } else if (row[c] == kEmpty) {
                f(QStringView());
            } else {
                f(QStringView(&row[c], 1));
            }
        }
    }

private:
    static constexpr char16_t kEmpty = 0xFFFF;   // released cell
    static constexpr char16_t kSeq = 0xFFFE;     // cell text lives in seq_

    void touch(int l, int upTo);   // materialise cells of line l below upTo

    std::vector<char16_t> cells_;
    std::vector<quint16> used_;    // per line: cells below this may differ from the fill
    std::vector<int> dirty_;       // lines with used_ > 0
    QHash<int, QString> seq_;      // control sequences by cell index
    bool blankFill_ = false;       // untouched cells read as a blank (after clear) or empty
};

} // namespace pcp
