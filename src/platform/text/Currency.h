#pragma once
// A money amount with exactly four decimals, kept as a whole number of ten-thousandths so that
// sums and comparisons are exact.
#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace pcp {

class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    // Rounds half away from zero at the fourth decimal; a value within a few units of the last
    // place of a double from a half counts as the half (1.00005 -> 1.0001). Every amount of up
    // to 15 significant digits comes back exactly from its toDouble().
    static Currency fromDouble(double v);
    static constexpr Currency fromRaw(std::int64_t tenThousandths) { Currency c; c.m_raw = tenThousandths; return c; }
    static constexpr Currency fromInt(std::int64_t units) { return fromRaw(units * Scale); }
    // "1234.5678", "-0.5", "12": a dot as decimal point, no thousands separators.
    static std::optional<Currency> fromString(const QString& text);
    // As users type it: "1.234,56", "1234,5", "-12"; dots are thousands separators.
    static std::optional<Currency> fromText(const QString& text);

    constexpr std::int64_t raw() const { return m_raw; }
    // The nearest double to the amount.
    double toDouble() const;
    // Whether toDouble() gives this amount back through fromDouble: always up to 15 significant
    // digits (99999999999.9999), not always beyond (1234567890123.4567 is not).
    // A double past the largest amount is not exact, though fromDouble stops at the largest.
    bool exactInDouble() const;
    // "1234.5678" (always four decimals, dot as decimal point).
    QString toString() const;
    // pt-BR display: "1.234,57" with the given decimals (0..4), rounded half away from zero.
    QString toText(int decimals = 2) const;
    // Rounded to fewer decimals (0..4), half away from zero.
    Currency rounded(int decimals) const;

    constexpr bool isZero() const { return m_raw == 0; }
    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency& operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    constexpr Currency& operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    Currency& operator*=(Currency o);
    Currency& operator*=(std::int64_t n) { m_raw *= n; return *this; }
    Currency& operator*=(double d);
    // Division by zero gives zero (and a warning), never a crash.
    Currency& operator/=(Currency o);
    Currency& operator/=(std::int64_t n);

    friend constexpr Currency operator+(Currency a, Currency b) { return a += b; }
    friend constexpr Currency operator-(Currency a, Currency b) { return a -= b; }
    friend Currency operator*(Currency a, Currency b) { return a *= b; }
    friend Currency operator*(Currency a, std::int64_t n) { return a *= n; }
    friend Currency operator*(Currency a, int n) { return a *= std::int64_t(n); }
    friend Currency operator*(Currency a, double d) { return a *= d; }
    friend Currency operator/(Currency a, Currency b) { return a /= b; }
    friend Currency operator/(Currency a, std::int64_t n) { return a /= n; }
    friend Currency operator/(Currency a, int n) { return a /= std::int64_t(n); }
    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr auto operator<=>(Currency a, Currency b) = default;

private:
    std::int64_t m_raw = 0;
};

} // namespace pcp

Q_DECLARE_METATYPE(pcp::Currency)
