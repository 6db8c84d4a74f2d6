#include "products/ListaProdutos.h"

namespace pcp::products {

std::unique_ptr<db::Table> ListaProdutosTodasFiliais(db::Database& db, QObject* parent)
{
    auto t = std::make_unique<db::Table>(db, QStringLiteral("ESTPROMA"),
                                         QStringList{QStringLiteral("Cod_Reduz"), QStringLiteral("REFERENCIA"),
                                                     QStringLiteral("NOME1"), QStringLiteral("LISTA1")},
                                         parent);
    t->SetIndexName(kIndiceNome);
    return t;
}

std::unique_ptr<db::Table> ListaProdutosFilial(db::Database& db, int filial, QObject* parent)
{
    auto t = ListaProdutosTodasFiliais(db, parent);
    // every index of the searches leads with the branch; the filter stays when the index changes,
    // and reads on from a row seek the index after it
    t->SetFieldFilter({QStringLiteral("Filial")}, {filial});
    return t;
}

} // namespace pcp::products
