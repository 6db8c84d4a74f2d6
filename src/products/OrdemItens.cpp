#include "products/OrdemItens.h"
#include <QStringList>

namespace pcp::products {

namespace {

// Columns outside the primary key may be empty: an empty one sorts as '' or 0 on both engines
// (which would otherwise put NULL first or last).
QString ordem(std::initializer_list<const char*> campos, const QString& prefixo)
{
    QStringList out;
    for (const char* c : campos) {
        const QString col = prefixo + QString::fromLatin1(c + 1);
        if (*c == 't') out << QStringLiteral("COALESCE(%1, '')").arg(col);
        else if (*c == 'n') out << QStringLiteral("COALESCE(%1, 0)").arg(col);
        else out << col;
    }
    return out.join(QStringLiteral(", "));
}

} // namespace

QString OrdemItensMes(const QString& prefixo)
{
    // k: a key column; t, n: a text or number that may be empty
    return ordem({"kFilial", "tANO_MES", "nCod_Reduz", "tTAMANHO", "nCod_Deposi", "kDT_ENTRADA", "kNum_Nota", "kTipo_Nota",
                  "kCod_Clifor", "kNum_Item"},
                 prefixo);
}

QString OrdemItensReduzido(const QString& prefixo)
{
    return ordem({"kFilial", "nCod_Reduz", "kDT_ENTRADA", "kNum_Nota", "kTipo_Nota", "kCod_Clifor", "kNum_Item"}, prefixo);
}

} // namespace pcp::products
