/*
 * Flattens each display row of a device status into one pipe-separated line of seven fields and
 * builds the lines a test expects. rowsOf sends the device's rows through rowText in the order the
 * device holds them, so list order counts in a comparison. The builders below write the same
 * layout by hand, so a change to rowText must be repeated in them.
 */
#pragma once
// A device's status rows as text, "kind|name|value|indicator|code|message|order",
// and the expected rows of each kind, so that a whole record compares at once.
#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"

#include <QStringList>

namespace StatusRows {

using Row = DeviceStatusInterfaceFeatureDisplayObject;

inline QString rowText(const Row *pRow)
{
    return QString::number(pRow->kind()) + QLatin1Char('|') + pRow->name() + QLatin1Char('|')
           + pRow->value() + QLatin1Char('|') + QString::number(pRow->indicator())
           + QLatin1Char('|') + pRow->errorCode() + QLatin1Char('|') + pRow->errorDisplayValue()
           + QLatin1Char('|') + QString::number(pRow->order());
}

inline QStringList rowsOf(const DeviceStatusInterfaceObject &device)
{
    QStringList rows;
    for (const Row *pRow : device.featureRows())
        rows << rowText(pRow);
    return rows;
}

// Value, code and message stay empty: ind("Power", 4, 2) gives "0|Power||4|||2". The name is
// substituted first, so it must not hold a place marker such as %1.
inline QString ind(const QString &name, int colour, int order)
{
    return QStringLiteral("0|%1||%2|||%3").arg(name).arg(colour).arg(order);
}

inline QString txt(const QString &name, const QString &value, int order)
{
    return QStringLiteral("1|") + name + QLatin1Char('|') + value + QStringLiteral("|3|||")
           + QString::number(order);
}

inline QString err(const QString &name, const QString &code, const QString &message, int colour,
                   int order)
{
    return QStringLiteral("2|") + name + QStringLiteral("||") + QString::number(colour)
           + QLatin1Char('|') + code + QLatin1Char('|') + message + QLatin1Char('|')
           + QString::number(order);
}

inline QString note(const QString &name, const QString &value, const QString &text, int order)
{
    return QStringLiteral("3|") + name + QLatin1Char('|') + value + QStringLiteral("|3||") + text
           + QLatin1Char('|') + QString::number(order);
}

inline QString header(const QString &name, int order)
{
    return QStringLiteral("4|%1||3|||%2").arg(name).arg(order);
}

// Plain int copies of the row's colours, to pass as the colour of ind and err.
constexpr int Red = Row::Red;
constexpr int Orange = Row::Orange;
constexpr int Yellow = Row::Yellow;
constexpr int Gray = Row::Gray;
constexpr int Green = Row::Green;

} // namespace StatusRows
