#include "UFileNumbers.h"

#include <cmath>
#include <limits>

std::optional<double> UFileNumbers::finite(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<float> UFileNumbers::finiteFloat(const QString &text)
{
    const std::optional<double> value = finite(text);
    if (!value || std::fabs(*value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(*value);
}

std::optional<float> UFileNumbers::coordinate(const QString &text)
{
    return finiteFloat(text);
}

std::optional<float> UFileNumbers::size(const QString &text)
{
    const std::optional<float> value = finiteFloat(text);
    if (!value || *value < 0.0f)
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
    return int(qBound(qlonglong(min), value, qlonglong(max)));
}

std::optional<quint32> UFileNumbers::id(const QString &text)
{
    const std::optional<qint64> value = integer(text, 1, std::numeric_limits<quint32>::max());
    if (!value)
        return std::nullopt;
    return quint32(*value);
}
