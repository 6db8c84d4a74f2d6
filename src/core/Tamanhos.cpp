#include "core/Tamanhos.h"
#include <algorithm>

namespace pcp {

void OrdenaTamanhos(QStringList& tamanhos)
{
    // UTF-16 order is byte order for the sizes' characters
    std::sort(tamanhos.begin(), tamanhos.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) < 0; });
}

ColunasTamanhos MontaColunas(const QStringList& tamanhos, int n)
{
    ColunasTamanhos c;
    c.largura = n;
    c.colunas = tamanhos.mid(0, n);
    c.semColuna = tamanhos.mid(n);
    return c;
}

} // namespace pcp
