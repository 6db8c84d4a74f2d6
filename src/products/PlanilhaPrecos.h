#pragma once
// The purchase price sheet of the "Preços" tab: one row per product with the supplier's price,
// its discounts and additions, the net purchase price, seven prices at the global margins, and
// the retail and wholesale prices that feed lists 1 and 2 (the net price feeds the last cost).
// The rules are pure; the writes run each change of a cell, or of a global margin, in one
// transaction with the product rows it feeds. Nothing here shows a message.
#include "platform/db/Database.h"
#include "platform/text/Currency.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace pcp::products {

// The installations that keep the purchase price sheet.
bool TemPlanilhaPrecos(int fatModNf);
// Where a margin is an addition over the net price, net x (1 + margin / 100); elsewhere the
// net price is divided by the margin.
bool MargemSobreCusto(int fatModNf);

// ---------------------------------------------------------------- rules

// What the net purchase price is worked out from (the row's fields, as stored).
struct CustoCompra {
    double PrecoCompra = 0, DescPer = 0, DescVlr = 0, AcrePer = 0, AcrePer2 = 0, AcrePer3 = 0, AcreVlr1 = 0, AcreVlr2 = 0;
};
// The net purchase price in seven steps, each held with four decimals: the discount percent and
// amount, the first and second addition percent, the two addition amounts, the third percent.
Currency PrecoCompraLiquido(const CustoCompra& c);
// The price of a net price at a global margin, by the installation's formula, cut to cents;
// 0 at a margin of 0 where the formula divides by it (where it adds it, the net price).
Currency PrecoNaMargem(Currency liquido, double margem, int fatModNf);
// What a global margin's change writes into every row: the installation's formula on the
// stored net price, uncut (0 at a margin of 0 where it divides). The factor the net price is multiplied by, or
// the divisor, with four decimals.
struct MargemGlobal {
    bool divide = false;
    Currency fator;
    bool zera = false;
};
MargemGlobal FormulaMargemGlobal(double margem, int fatModNf);
// A list fed by the sheet: the price cut to cents.
Currency ListaDaPlanilha(double preco);
// The wholesale price of a retail price under an index, rounded to cents.
double AtacadoDoVarejo(double indice, double varejo);

// The grid's margin price columns (Margem1 .. Margem7) and what F11 and F12 copy them into;
// nothing for any other column or key.
enum class TeclaPlanilha { F11, F12 };
std::optional<QString> CampoDaTecla(const QString& coluna, TeclaPlanilha tecla);

// The fields a user types in the grid (the code, the net price, the margin prices and the index
// are worked out or chosen).
const QStringList& CamposDigitados();

// ---------------------------------------------------------------- storage

// The seven global margins ([1] .. [7]); zeros when the row is missing.
using MargensGlobais = std::array<double, 8>;
MargensGlobais LeMargens(db::Database& db);
// The single row of the global margins, inserted empty when the table has none (two users
// opening at once insert one row between them).
void GaranteMargens(db::Database& db);
// Stores global margin i (1 .. 7) and sets margin price i of every row of the sheet (all
// branches) by the installation's formula, in one transaction.
void MudaMargemGlobal(db::Database& db, int i, double margem, int fatModNf);

// The product the register shows and whether it is being included or edited there: its cost
// and lists are then set in that record, which the register's save stores.
struct ProdutoMostrado {
    int filial = 0;
    int codigo = 0;
    bool emEdicao = false;
};

// The row of the product shown: inserted with its key when missing; its description and brand
// copied from the product's name and brand.
void PreparaLinhaPlanilha(db::Database& db, int filial, int codigo, const QString& nome, const QString& marca);

// What a change of the sheet gives the product shown in the register while it is in edit.
struct EfeitoProduto {
    std::optional<double> ultimoCusto, lista1, lista2;
    bool vazio() const { return !ultimoCusto && !lista1 && !lista2; }
};
struct ResultadoPlanilha {
    QString aviso;            // "Índice não cadastrado!"
    EfeitoProduto produto;    // for the product shown in edit
};
// A cell of row (filial, codigo) takes a value: the field, then the rules that follow from it
// (net price and margin prices, last cost, lists 1 and 2, the wholesale price from the index),
// written in one transaction with the product's row when it is not the one in edit, and its
// customer prices on the installations whose customer prices follow the lists. A product
// missing from the register gets nothing. An index that is not registered is not taken: the
// row stays as it was and the notice says so. db::RecordLocked when another user holds the
// row or the product.
ResultadoPlanilha AlteraPlanilha(db::Database& db, int fatModNf, const ProdutoMostrado& mostrado, int filial, int codigo,
                                 const QString& campo, const QVariant& valor);

// The index list of the drop-down: code and multiplier.
struct IndiceAtacado {
    int codigo = 0;
    double indice = 0;
};
QList<IndiceAtacado> LeIndices(db::Database& db);
// The supplier reference of a row's product ("" when the product is missing).
QString RefFornecProduto(db::Database& db, int filial, int codigo);

} // namespace pcp::products
