#pragma once
// The product's picture file (the picture folder, the code left-padded with "0" to six digits,
// ".jpg"; a file of that name in another case counts as it): "Troca Imagem" and "Excluir Imagem".
#include <QString>

namespace pcp::products {

// The product's picture as it is on disk, or the name it gets when there is none.
QString ImagemDoProduto(const QString& dirImagens, int codigo);

// Copies the chosen file over the product's picture: first into a temporary file beside it,
// which then takes the picture's place, so a copy that fails leaves the former picture whole.
// Choosing the picture file itself changes nothing. Empty when done; else what went wrong.
QString TrocaImagemProduto(const QString& dirImagens, int codigo, const QString& escolhido);

// Deletes the product's picture when there is one. Empty when done or when there was none.
QString ExcluiImagemProduto(const QString& dirImagens, int codigo);

} // namespace pcp::products
