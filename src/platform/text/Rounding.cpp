#include "platform/text/Rounding.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace pcp {

double Arredonda(int Decimais, double Valor)
{
    if (!std::isfinite(Valor))
        return Valor;

    static constexpr long double factors[] = {1.0L, 10.0L, 100.0L, 1000.0L, 10000.0L, 100000.0L, 1000000.0L};
    const long double f = (Decimais >= 1 && Decimais <= 6) ? factors[Decimais] : 1.0L;
    const bool negative = Valor < 0;
    const long double magnitude = std::fabs(static_cast<long double>(Valor));

    // N counts ten-thousandths of the last kept decimal; exact halves go to the even neighbour.
    const long double scaled = magnitude * f * 10000.0L;
    if (scaled >= 9.0e18L) {
        // Too large for the integer steps (and with no decimals left to discard in a double).
        const double r = static_cast<double>(std::floor(magnitude * f + 0.5L)) / static_cast<double>(f);
        return negative ? -r : r;
    }
    // the mode is set only when it is another: setting it costs more than the rounding
    const int oldMode = std::fegetround();
    if (oldMode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const auto N = static_cast<std::int64_t>(std::nearbyint(scaled));
    if (oldMode != FE_TONEAREST) std::fesetround(oldMode);

    std::int64_t K = N / 10000;
    const std::int64_t D = (N % 10000) / 1000;
    if (D >= 5)
        ++K;
    if (K == 0)
        return 0.0;
    // In double, so the result is the nearest double to the decimal text (2.35 == 2.35).
    const double result = static_cast<double>(K) / static_cast<double>(f);
    return negative ? -result : result;
}

namespace {

// |Valor| in hundred-millionths (ten-thousandths of the fourth decimal), or -1 when too large
// for the integer steps.
std::int64_t emCemMilionesimos(double Valor)
{
    const long double scaled = std::fabs(static_cast<long double>(Valor)) * 100000000.0L;
    if (scaled >= 9.0e18L)
        return -1;
    // the mode is set only when it is another: setting it costs more than the rounding
    const int oldMode = std::fegetround();
    if (oldMode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const auto N = static_cast<std::int64_t>(std::nearbyint(scaled));
    if (oldMode != FE_TONEAREST) std::fesetround(oldMode);
    return N;
}

Currency comSinal(double Valor, std::int64_t K)
{
    return Currency::fromRaw(Valor < 0 ? -K : K);
}

} // namespace

Currency ArredondaConsumo(double Valor)
{
    if (!std::isfinite(Valor))
        return Currency();
    const std::int64_t N = emCemMilionesimos(Valor);
    if (N < 0)
        return Currency::fromDouble(Valor);
    std::int64_t K = N / 10000;
    const std::int64_t resto = N % 10000;
    if (resto > 5000 || (resto == 5000 && K % 2 != 0))
        ++K;
    return comSinal(Valor, K);
}

Currency QuatroDecimais(double Valor) { return ArredondaConsumo(Valor); }

Currency ProdutoQuatroDecimais(Currency a, Currency b)
{
    const __int128 p = static_cast<__int128>(a.raw()) * b.raw();
    const bool negative = p < 0;
    const __int128 m = negative ? -p : p;
    __int128 k = m / Currency::Scale;
    const __int128 resto = m % Currency::Scale;
    if (resto * 2 > Currency::Scale || (resto * 2 == Currency::Scale && k % 2 != 0))
        ++k;
    const auto raw = static_cast<std::int64_t>(k);
    return Currency::fromRaw(negative ? -raw : raw);
}

Currency TruncaQuantidade(double Valor)
{
    if (!std::isfinite(Valor))
        return Currency();
    const std::int64_t N = emCemMilionesimos(Valor);
    if (N < 0)
        return Currency::fromDouble(Valor);
    return comSinal(Valor, N / 10000);
}

namespace {

// A whole double (already rounded or cut) as qint64, stopping at the limits.
qint64 inteiroLimitado(double inteiro)
{
    if (!std::isfinite(inteiro)) return 0;
    // 2^63 is a double; every double below it converts exactly
    constexpr double limite = 9223372036854775808.0;
    if (inteiro >= limite) return std::numeric_limits<qint64>::max();
    if (inteiro < -limite) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(inteiro);
}

} // namespace

qint64 ArredondaInteiro(double Valor) { return inteiroLimitado(std::round(Valor)); }

qint64 ArredondaInteiroPar(double Valor)
{
    if (!std::isfinite(Valor)) return 0;
    const int oldMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(Valor);
    std::fesetround(oldMode);
    return inteiroLimitado(r == 0 ? 0.0 : r);
}

qint64 TruncaInteiro(double Valor) { return inteiroLimitado(std::trunc(Valor)); }

} // namespace pcp
