#pragma once
// Sizes as the prints and labels lay them out: the distinct sizes of a range in byte order, and
// the first of them taking the size columns of a layout.
#include <QString>
#include <QStringList>

namespace pcp {

// The sizes in byte order ("10" before "9", "33" before "335"), as both engines sort text.
void OrdenaTamanhos(QStringList& tamanhos);

// The size columns of a run: the first `n` sizes of the range in byte order take the columns.
struct ColunasTamanhos {
    QStringList colunas;       // column i holds colunas[i]
    QStringList semColuna;     // the further sizes
    int largura = 0;           // columns of the layout
    // The column of a size (exact, case-sensitive), -1 when it has none.
    int coluna(const QString& tamanho) const { return colunas.indexOf(tamanho); }
    // The head of column i: its size, or empty.
    QString cabeca(int i) const { return i < colunas.size() ? colunas[i] : QString(); }
};
// `tamanhos` already in byte order.
ColunasTamanhos MontaColunas(const QStringList& tamanhos, int n);

} // namespace pcp
