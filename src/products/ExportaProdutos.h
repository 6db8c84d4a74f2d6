#pragma once
// "Exportar Dados" of the product list: the list as it stands (its filter and order, its columns
// as shown) written as a workbook, every data cell the field's display text kept as text.
#include "platform/db/Dataset.h"
#include <QList>
#include <QString>

namespace pcp::products {

struct ColunaExportada {
    QString campo;
    QString titulo;
};

// The title of the exported workbook, and its name proposed.
inline const QString kTituloExportacaoProdutos = QStringLiteral("Dados do cadastro de Produtos");

// From the list's first row to its last, one workbook row each under the titles; the list comes
// back on the row it stood on. False with the reason in `erro`.
bool ExportaListaProdutos(db::Dataset& lista, const QList<ColunaExportada>& colunas, const QString& arquivo,
                          QString* erro = nullptr);

} // namespace pcp::products
