/*
 * Derives a product's markups, list prices and tax price from one another, with the installation
 * number choosing which of the list and markup rules act. The functions that take a changeable
 * PrecosProduto update it in place, so the order of the steps matters: ListasDaLista1 fills the
 * lists and then calls MarkupDoPreco, while PrecoDoMarkup goes the opposite way. Lista[6] and
 * Lista[7] serve as markups on some installations. The markup and tax rules take doubles to four
 * decimals before the exact steps of PontoFixo.
 */
#include "products/Precos.h"

#include "core/Instalacoes.h"
#include "platform/text/Format.h"
#include "platform/text/Rounding.h"
#include "products/CustoMedio.h"
#include "products/PontoFixo.h"

#include <cmath>

namespace pcp::products {

using namespace pcp::instalacao;

namespace {

constexpr __int128 S = kEscalaFixa;

// Rounded to cents, then cut to cents (installation 170 keeps both steps).
double arredondaETrunca(double v) { return TruncaCentavos(QuatroDecimais(Arredonda(2, v))).toDouble(); }

// The stock routines' markup, on the fields taken to four decimals.
double percMarkup(double Custo, double Preco) { return PercMarkup(QuatroDecimais(Custo), QuatroDecimais(Preco)).toDouble(); }

const Currency k095 = Currency::fromRaw(9500);
const Currency k125 = Currency::fromRaw(12500);

// The list ladder of installation 81: list 1 from the markup (never below its old value),
// 2 = 95 % of 1, 3 = 125 % of 1, 4 = 95 % of the unrounded 3, then all four to cents.
void escadaListas(PrecosProduto& p)
{
    // Cost 10 and markup 30 give list 1 = 13.00, 2 = 12.35, 3 = 16.25 and 4 = 15.4375, stored as
    // 15.44. An old list 1 of 14 would win instead and lift the other three with it.
    const Currency antiga = QuatroDecimais(p.Lista[1]);
    const Currency custo = QuatroDecimais(p.UltimoCusto);
    const Currency markup = QuatroDecimais(p.Lista[6]);
    // (1 + LISTA6 / 100) x ULTIMOCUST
    Currency l1 = PontoFixo((S * 100 + markup.raw()) * __int128(custo.raw()), S * 100);
    if (l1 < antiga) l1 = antiga;
    const Currency l2 = Vezes(l1, k095);
    const Currency l3 = Vezes(l1, k125);
    const Currency l4 = Vezes(l3, k095);
    p.Lista[1] = Arredonda(2, l1.toDouble());
    p.Lista[2] = Arredonda(2, l2.toDouble());
    p.Lista[3] = Arredonda(2, l3.toDouble());
    p.Lista[4] = Arredonda(2, l4.toDouble());
}

} // namespace

void ListasDaLista1(PrecosProduto& p, const PercentuaisListas& percentuais, int fatModNf)
{
    const double l1 = p.Lista[1];
    for (int k = 2; k <= 6; ++k) {
        const double perc = percentuais[std::size_t(k)];
        if (perc == 0) continue;
        // A negative percentage lowers the price: 100 at -5 gives 95.
        double v = Arredonda(4, l1 + perc * l1 / 100);
        if (fatModNf == Instalacao47) v = TruncaCentavos(QuatroDecimais(v)).toDouble();
        p.Lista[std::size_t(k)] = v;
    }
    // Where Lista[6] is the markup, this replaces the list 6 the loop may just have set.
    MarkupDoPreco(p, fatModNf);
}

void PrecoDoMarkup(PrecosProduto& p, SaidaMarkup saida, int fatModNf)
{
    if (EhUmaDe(fatModNf, {Instalacao160, Instalacao170, Instalacao171}))
        p.Lista[1] = MaisPercentual(QuatroDecimais(p.UltimoCusto), QuatroDecimais(p.Lista[6])).toDouble();
    // Only leaving the last cost refreshes price 2 here; for the second markup itself,
    // Preco2DoMarkup2 does the same sum.
    if (saida == SaidaMarkup::UltimoCusto && fatModNf == Instalacao160)
        p.Lista[2] = MaisPercentual(QuatroDecimais(p.UltimoCusto), QuatroDecimais(p.Lista[7])).toDouble();
    // Has to follow the markup step, since it brings that result to cents.
    if (fatModNf == Instalacao170) p.Lista[1] = arredondaETrunca(p.Lista[1]);
    if (fatModNf == Instalacao81) escadaListas(p);
}

void MarkupDoPreco(PrecosProduto& p, int fatModNf)
{
    // Installation 150 measures the markup from CustoIntermediario; those in the next test use
    // UltimoCusto.
    if (fatModNf == Instalacao150)
        p.Lista[6] = percMarkup(p.CustoIntermediario, p.Lista[1]);
    if (EhUmaDe(fatModNf, {Instalacao160, Instalacao170, Instalacao8, Instalacao418}))
        p.Lista[6] = percMarkup(p.UltimoCusto, p.Lista[1]);
    if (fatModNf == Instalacao170) p.Lista[6] = arredondaETrunca(p.Lista[6]);
}

void MarkupAoEntrarEstatisticos(PrecosProduto& p, int fatModNf)
{
    // Installations 160, 170 and 418 keep the stored markup here, though MarkupDoPreco would
    // recompute it.
    if (fatModNf == Instalacao150) p.Lista[6] = percMarkup(p.CustoIntermediario, p.Lista[1]);
    if (fatModNf == Instalacao8) p.Lista[6] = percMarkup(p.UltimoCusto, p.Lista[1]);
}

void Preco2DoMarkup2(PrecosProduto& p, int fatModNf)
{
    if (fatModNf != Instalacao160) return;
    p.Lista[2] = MaisPercentual(QuatroDecimais(p.UltimoCusto), QuatroDecimais(p.Lista[7])).toDouble();
}

void Markup2DoPreco2(PrecosProduto& p, int fatModNf)
{
    if (fatModNf != Instalacao160) return;
    p.Lista[7] = percMarkup(p.UltimoCusto, p.Lista[2]);
}

void PrecoDaDensidade(PrecosProduto& p, int fatModNf)
{
    if (fatModNf != Instalacao121 || p.Densidade == 0) return;
    p.Lista[2] = Arredonda(2, p.CT * p.Densidade);
}

bool PrecoClienteSegueListas(int fatModNf) { return EhUmaDe(fatModNf, {Instalacao86, Instalacao239, Instalacao438}); }

bool MostraMargens(int fatModNf, const QString& nivelUsuario)
{
    return EhUmaDe(fatModNf, {Instalacao86, Instalacao438}) && nivelUsuario == QLatin1String("SUP");
}

std::array<Currency, 11> MargensListas(const PrecosProduto& p)
{
    std::array<Currency, 11> m{};
    const Currency custo = QuatroDecimais(p.UltimoCusto);
    // The cost is the divisor below, so at zero or less all margins stay 0.
    if (custo.raw() <= 0) return m;
    for (std::size_t i = 1; i <= 10; ++i) {
        // A cost of 8 and a list of 10 give (100000 - 80000) x 1000000 / 80000 = 250000 raw, or 25
        // %; a list under the cost comes out negative.
        const Currency lista = QuatroDecimais(p.Lista[i]);
        if (lista.raw() <= 0) continue;
        // (list / cost - 1) x 100
        m[i] = PontoFixo((__int128(lista.raw()) - custo.raw()) * 100 * S, custo.raw());
    }
    return m;
}

bool AvisaMarkupZerado(int fatModNf) { return EhUmaDe(fatModNf, {Instalacao160, Instalacao170, Instalacao81}); }

bool RecalculaMarkupAoGravar(int fatModNf) { return EhUmaDe(fatModNf, {Instalacao150, Instalacao8}); }

std::optional<IcmsSt> CalculaIcmsSt(double preco, double aliquota, double mva)
{
    const Currency p = QuatroDecimais(preco);
    const Currency a = QuatroDecimais(aliquota);
    const Currency m = QuatroDecimais(mva);
    if (p.raw() <= 0 || a.raw() <= 0 || m.raw() <= 0) return std::nullopt;
    // Price 100, rate 18 and MVA 40 give an own ICMS of 18, an ST base of 140 and 25.20 on it, so
    // ST is 7.20 and the price 107.20.
    const Currency icmsProprio = PercentualDe(a, p);
    const Currency baseSt = MaisPercentual(p, m);
    const Currency icmsBaseSt = PercentualDe(a, baseSt);
    const Currency st = icmsBaseSt - icmsProprio;
    // Rounded before the increase is worked out, so the percent matches the price shown.
    const Currency comSt = QuatroDecimais(Arredonda(2, (st + p).toDouble()));
    // (price with ST / price - 1) x 100
    const Currency aumento = PontoFixo((__int128(comSt.raw()) - p.raw()) * 100 * S, p.raw());
    return IcmsSt{m, comSt, QuatroDecimais(Arredonda(2, aumento.toDouble()))};
}

QString MensagemIcmsSt(const IcmsSt& st)
{
    // the three numbers in the plain decimal form, without fixed decimals
    return QStringLiteral("MVA: ") + FloatToStr(st.Mva.toDouble()) + QStringLiteral(" - ")
        + QStringLiteral("ST: ") + FloatToStr(st.PrecoComSt.toDouble()) + QStringLiteral(" - ")
        + QStringLiteral("%: ") + FloatToStr(st.Aumento.toDouble());
}

} // namespace pcp::products
