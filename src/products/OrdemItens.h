#pragma once
// The orders in which invoice items (NOTAI) are walked. The suite's indexes give only their
// leading fields, so items that tie on them are ordered by the entry date and then the rest of
// the primary key: both engines walk them alike, and a month's average cost does not depend on
// the engine.
#include <QString>

namespace pcp::products {

// The items of a month (index AnoMes: Filial, ANO_MES, Cod_Reduz, TAMANHO, Cod_Deposi), then
// DT_ENTRADA, Num_Nota, Tipo_Nota, Cod_Clifor, Num_Item: the order in which the cost routine
// values them and the stock cards list them. `prefixo` qualifies each column ("i." for a NOTAI
// aliased i); an empty month, product, size or deposit sorts as "" or 0. The text of an ORDER BY
// without the words.
QString OrdemItensMes(const QString& prefixo = {});

// A product's items by date (index Reduzido: Filial, Cod_Reduz, DT_ENTRADA), then Num_Nota,
// Tipo_Nota, Cod_Clifor, Num_Item.
QString OrdemItensReduzido(const QString& prefixo = {});

} // namespace pcp::products
