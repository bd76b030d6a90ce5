#pragma once
#include <QString>
#include <QtGlobal>

#include <optional>

// The one place where numbers read from files and replies become values.
// Each reader answers nothing for a text that is not a usable number of its
// kind, so the caller keeps its default and can say what it refused; nothing
// that comes back can overflow or turn into NaN in later arithmetic.
class UFileNumbers
{
public:
    // A decimal number in the C locale that is finite ("inf", "nan" refused).
    static std::optional<double> finite(const QString &text);
    // A finite number that also fits a single-precision float ("1e308" refused).
    static std::optional<float> finiteFloat(const QString &text);
    // No panel is larger than this many pixels (the largest canvas is
    // smaller), so sizes and shapes beyond it are refused.
    static constexpr float MaxExtent = float(1 << 20);
    // A position on a panel: a finite float no further than MaxExtent from
    // the panel's origin either way.
    static std::optional<float> coordinate(const QString &text);
    // A width or height: a finite float from 0 to MaxExtent.
    static std::optional<float> size(const QString &text);
    // A finite float between min and max, both included.
    static std::optional<float> boundedFloat(const QString &text, float min, float max);
    // A decimal integer between min and max, both included.
    static std::optional<qint64> integer(const QString &text, qint64 min, qint64 max);
    // A decimal integer between min and max; the nearest bound when it lies
    // outside; nothing when the text is not an integer at all.
    static std::optional<int> clampedInt(const QString &text, int min, int max);
    // A 32-bit unsigned id; 0 is no id and is refused as well.
    static std::optional<quint32> id(const QString &text);
};
