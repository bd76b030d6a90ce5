/*
 * Turns text into numbers, answering nothing when the text does not fit. The floating-point
 * readers build on one another: finite parses, finiteFloat narrows, and boundedFloat adds the
 * range that coordinate and size supply. The integer readers parse on their own, except id, which
 * narrows what integer accepts.
 */
#include "UFileNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {
// Files hold plain decimals like "120" or "-0.5" by the thousand; those are
// read here without the general parser's copies. Anything else (an exponent,
// a sign '+', spaces, a long text) takes the general path below, so both
// give the same value.
std::optional<double> plainDecimal(const QString &text)
{
    constexpr qsizetype MaxPlain = 24;
    const qsizetype n = text.size();
    if (n == 0 || n > MaxPlain)
        return std::nullopt;
    // Only ASCII digits, a point and a leading minus get this far, so the cast to char loses
    // nothing.
    char latin[MaxPlain];
    bool digit = false;
    bool point = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.' && !point)
            point = true;
        else if (!(c == u'-' && i == 0))
            return std::nullopt;
        latin[i] = char(c);
    }
    // Refuses "-", "." and "-.", which pass the character checks without holding a number.
    if (!digit)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(latin, latin + n, value);
    if (error != std::errc() || end != latin + n)
        return std::nullopt;
    return value;
}
} // namespace

std::optional<double> UFileNumbers::finite(const QString &text)
{
    if (const std::optional<double> plain = plainDecimal(text))
        return plain;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<float> UFileNumbers::finiteFloat(const QString &text)
{
    const std::optional<double> value = finite(text);
    // Checked before the cast: "1e39" is a finite double but lies above the float maximum of about
    // 3.4e38.
    if (!value || std::fabs(*value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(*value);
}

std::optional<float> UFileNumbers::coordinate(const QString &text)
{
    return boundedFloat(text, -MaxExtent, MaxExtent);
}

std::optional<float> UFileNumbers::size(const QString &text)
{
    return boundedFloat(text, 0.0f, MaxExtent);
}

std::optional<float> UFileNumbers::boundedFloat(const QString &text, float min, float max)
{
    const std::optional<float> value = finiteFloat(text);
    if (!value || *value < min || *value > max)
        return std::nullopt;
    return value;
}

std::optional<qint64> UFileNumbers::integer(const QString &text, qint64 min, qint64 max)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok, 10);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return qint64(value);
}

std::optional<int> UFileNumbers::clampedInt(const QString &text, int min, int max)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    // Clamped in 64 bits before narrowing: with bounds 0 and 100, "5000000000" gives 100 instead
    // of a wrapped int.
    return int(qBound(qlonglong(min), value, qlonglong(max)));
}

std::optional<quint32> UFileNumbers::id(const QString &text)
{
    // The lower bound refuses 0 and the upper one makes the cast below lossless.
    const std::optional<qint64> value = integer(text, 1, std::numeric_limits<quint32>::max());
    if (!value)
        return std::nullopt;
    return quint32(*value);
}
