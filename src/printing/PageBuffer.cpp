#include "printing/PageBuffer.h"

namespace pcp {

PageBuffer::PageBuffer()
    : cells_(size_t(kLinhas) * kColunas, kEmpty), used_(kLinhas, 0)
{
    dirty_.reserve(256);
}

void PageBuffer::clear()
{
    for (int l : dirty_) used_[l] = 0;
    dirty_.clear();
    seq_.clear();
    blankFill_ = true;
}

void PageBuffer::release()
{
    clear();
    blankFill_ = false;
}

void PageBuffer::touch(int l, int upTo)
{
    quint16& used = used_[l];
    if (upTo <= used) return;
    if (used == 0) dirty_.push_back(l);
    char16_t* row = &cells_[size_t(l) * kColunas];
    const char16_t fill = blankFill_ ? u' ' : kEmpty;
    for (int c = used; c < upTo; ++c) row[c] = fill;
    used = quint16(upTo);
}

void PageBuffer::write(int linha, int coluna, const QString& entrada)
{
    if (entrada.isEmpty() || linha < 1 || linha > kLinhas) return;
    // one cell per letter: an accent typed as a combining mark joins its letter first, so the
    // columns after it stay where the report put them
    const QString texto = entrada.normalized(QString::NormalizationForm_C);
    const int l = linha - 1;
    if (texto.at(0).unicode() < u' ') {
        if (coluna < 1 || coluna > kColunas) return;
        const int c = coluna - 1;
        touch(l, c + 1);
        const int idx = l * kColunas + c;
        if (texto.size() == 1) {
            cells_[size_t(idx)] = texto.at(0).unicode();
            seq_.remove(idx);
        } else {
            cells_[size_t(idx)] = kSeq;
            seq_.insert(idx, texto);
        }
        return;
    }
    // Clip to the buffer: characters before column 1 or past column 300 are dropped.
    const int first = qMax(coluna, 1);
    const int last = qMin(qint64(coluna) + texto.size() - 1, qint64(kColunas));
    if (last < first) return;
    touch(l, last);
    char16_t* row = &cells_[size_t(l) * kColunas];
    const bool anySeq = !seq_.isEmpty();
    for (int c = first; c <= last; ++c) {
        char16_t ch = texto.at(c - coluna).unicode();
        if (ch == kEmpty || ch == kSeq) ch = 0xFFFD;
        if (anySeq && row[c - 1] == kSeq) seq_.remove(l * kColunas + c - 1);
        row[c - 1] = ch;
    }
}

QString PageBuffer::cell(int linha, int coluna) const
{
    QString s;
    if (coluna < 1 || coluna > kColunas) return s;
    int k = 0;
    forEachCell(linha, coluna, [&](QStringView v) {
        if (++k == coluna) s = v.toString();
    });
    return s;
}

void PageBuffer::joinLine(int linha, int colunas, QString& out) const
{
    if (linha < 1 || linha > kLinhas) return;
    colunas = qBound(0, colunas, kColunas);
    const int l = linha - 1;
    const int used = qMin<int>(used_[l], colunas);
    const char16_t* row = &cells_[size_t(l) * kColunas];
    for (int c = 0; c < used; ++c) {
        const char16_t ch = row[c];
        if (ch == kFimLinha) return;
        if (ch == kSeq) out += seq_.value(l * kColunas + c);
        else if (ch != kEmpty) out += QChar(ch);
    }
    if (blankFill_ && colunas > used) out.append(QString(colunas - used, u' '));
}

} // namespace pcp
