#pragma once
// The price fields of a product that derive from one another while it is included or edited:
// lists 2 to 6 from list 1, markups and sale prices, the list ladder of installation 81, the
// density price, the margins over the last cost, and the price with ICMS-ST. Pure rules on
// plain values: the register reads the fields, runs a rule and writes them back.
#include "platform/text/Currency.h"

#include <QString>
#include <array>
#include <optional>

namespace pcp::products {

// The product fields the rules read and write (floats, as stored).
struct PrecosProduto {
    std::array<double, 11> Lista{};   // LISTA1 .. LISTA10 at [1] .. [10]; [0] unused
    double UltimoCusto = 0;           // ULTIMOCUST
    double CustoIntermediario = 0;    // CustoIntermediario
    double CT = 0;                    // CT (installation 121)
    double Densidade = 0;             // Densidade (installation 121)
};

// The branch's percentages of lists 2 to 6 over list 1 (PERCENT_L2 .. PERCENT_L6 at [2] .. [6]).
using PercentuaisListas = std::array<double, 7>;

// Lists 2 to 6 from list 1 by the branch's percentages (a list whose percentage is 0 keeps its
// value), then the markup from the sale price as leaving "Preço venda" does.
void ListasDaLista1(PrecosProduto& p, const PercentuaisListas& percentuais, int fatModNf);

// The field whose exit asks for the price from the markup.
enum class SaidaMarkup { MarkUp, Custo, UltimoCusto };
void PrecoDoMarkup(PrecosProduto& p, SaidaMarkup saida, int fatModNf);

// The markup from the sale price (leaving "Preço venda" of "Estatísticos").
void MarkupDoPreco(PrecosProduto& p, int fatModNf);

// The markup shown when "Estatísticos" is entered while a product is edited.
void MarkupAoEntrarEstatisticos(PrecosProduto& p, int fatModNf);

// The second markup of installation 160: "Mark Up 2" (LISTA7) gives "Preço Venda 2" (LISTA2)
// and the other way round.
void Preco2DoMarkup2(PrecosProduto& p, int fatModNf);
void Markup2DoPreco2(PrecosProduto& p, int fatModNf);

// List 2 from CT and density on installation 121 (nothing while the density is 0).
void PrecoDaDensidade(PrecosProduto& p, int fatModNf);

// Whether customer prices (PRECOCLI) follow lists 1 to 6 on this installation.
bool PrecoClienteSegueListas(int fatModNf);

// Whether the margins of the lists over the last cost are shown (installation and user level).
bool MostraMargens(int fatModNf, const QString& nivelUsuario);

// Margin of each list over the last cost, percent with four decimals; 0 for a list or a cost
// that is not above 0. [1] .. [10].
std::array<Currency, 11> MargensListas(const PrecosProduto& p);

// Whether the save warns of a zero markup on this installation.
bool AvisaMarkupZerado(int fatModNf);
// Whether the save and the edit recompute the markup from the sale price.
bool RecalculaMarkupAoGravar(int fatModNf);

// The price with ICMS-ST of a price under a rate and an MVA (all percent).
struct IcmsSt {
    Currency Mva;          // MVA, percent
    Currency PrecoComSt;   // price with ICMS-ST, to cents
    Currency Aumento;      // increase over the price, percent to two decimals
};
// Nothing unless the price, the rate and the MVA are all above 0.
std::optional<IcmsSt> CalculaIcmsSt(double preco, double aliquota, double mva);
// "MVA: 40 - ST: 107,2 - %: 7,2"
QString MensagemIcmsSt(const IcmsSt& st);

} // namespace pcp::products
