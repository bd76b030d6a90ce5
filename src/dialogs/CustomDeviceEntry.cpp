/*
 * Converts a custom device between its text line and its fields. parse reads the line that
 * storageLine writes, or the same four fields with another separator: name, diagonal, ratio and
 * height:width. displayLine is for showing only, since its numbers follow the units and locale.
 */
#include "CustomDeviceEntry.h"

#include "DDeviceList.h"
#include "UFileNumbers.h"

#include <QStringList>

// Fields are assigned as they are read, so after false the entry may be partly changed and should
// not be used.
bool CustomDeviceEntry::parse(const QString &line, QChar separator)
{
    if (line.isEmpty())
        return false;
    // Empty parts are kept so that a missing field cannot shift the later ones. A separator inside
    // the name gives too many parts: "Wall, left,10,0.75,3:4" splits into five on commas and is
    // refused.
    const QStringList parts = line.split(separator, Qt::KeepEmptyParts);
    if (parts.size() != 4 || parts.at(0).isEmpty())
        return false;
    // A TAB would split the stored line of a name read from a file.
    if (parts.at(0).contains(QLatin1Char('\t')))
        return false;
    name = parts.at(0);
    const std::optional<float> diagonalValue = UFileNumbers::finiteFloat(parts.at(1));
    const std::optional<float> ratioValue = UFileNumbers::finiteFloat(parts.at(2));
    if (!diagonalValue || !ratioValue)
        return false;
    diagonal = *diagonalValue;
    aspectRatio = *ratioValue;
    const QStringList portions = parts.at(3).split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (portions.size() != 2)
        return false;
    const std::optional<float> heightValue = UFileNumbers::finiteFloat(portions.at(0));
    const std::optional<float> widthValue = UFileNumbers::finiteFloat(portions.at(1));
    if (!heightValue || !widthValue)
        return false;
    heightPortion = *heightValue;
    widthPortion = *widthValue;
    return true;
}

namespace {
// QString::number ignores the locale, so the decimal sign is a point everywhere.
QString fixed3(float value)
{
    return QString::number(double(value), 'f', 3);
}
} // namespace

// For Panel, 10.1, 0.75 and 3:4 the fields are Panel, 10.100, 0.750 and 3.000:4.000, with a TAB
// between them.
QString CustomDeviceEntry::storageLine() const
{
    return name + QLatin1Char('\t') + fixed3(diagonal) + QLatin1Char('\t') + fixed3(aspectRatio)
           + QLatin1Char('\t') + fixed3(heightPortion) + QLatin1Char(':') + fixed3(widthPortion);
}

QString CustomDeviceEntry::displayLine(bool metric) const
{
    const QString shownDiagonal =
        metric ? DDeviceList::formatNumber(DDeviceList::toCentimetres(diagonal), 2)
               : DDeviceList::formatNumber(diagonal, 3);
    return name + QLatin1Char('\t') + shownDiagonal + QLatin1Char('\t')
           + DDeviceList::formatNumber(aspectRatio, 3) + QLatin1Char('\t')
           + DDeviceList::formatNumber(heightPortion, 3) + QLatin1Char(':')
           + DDeviceList::formatNumber(widthPortion, 3);
}

// Floats are compared exactly, so an entry with diagonal 10.1234 differs from its stored copy,
// which reads back as 10.123.
bool CustomDeviceEntry::operator==(const CustomDeviceEntry &other) const
{
    return name == other.name && diagonal == other.diagonal && aspectRatio == other.aspectRatio
           && heightPortion == other.heightPortion && widthPortion == other.widthPortion;
}
