/*
 * Parses and formats the numbers and lists that transforms handle as text, and keeps one formatted
 * number for display. The static helpers hold no state; configure, setDisplayValue and displayText
 * work together on the members.
 */
#include "TNumberText.h"

#include "TBinding.h"
#include "ProtocolsLogging.h"

bool TNumberText::readInt(const QString &text, int base, qint64 &value)
{
    bool ok = false;
    const qint64 read = text.toLongLong(&ok, base);
    // On failure the caller's variable is untouched, so callers preset the default they want.
    if (ok)
        value = read;
    return ok;
}

bool TNumberText::readUInt32(const QString &text, int base, quint32 &value)
{
    bool ok = false;
    const quint32 read = text.toUInt(&ok, base);
    if (ok)
        value = read;
    return ok;
}

QString TNumberText::fixed(double value, int digits)
{
    return QString::number(value, 'f', qMax(digits, 0));
}

QStringList TNumberText::leadingFields(const QString &list, int places)
{
    QStringList fields;
    for (const QStringView field : QStringView(list).split(QLatin1Char(','))) {
        // An empty field ends the list: "a,b,,c" gives a and b.
        if (field.isEmpty() || fields.size() >= places)
            break;
        fields << field.toString();
    }
    return fields;
}

void TNumberText::logSetData(const char *prefix, quint8 value)
{
    qCDebug(lcProtocols).noquote()
        << QStringLiteral("%1 %2 )").arg(QLatin1String(prefix)).arg(value);
}

void TNumberText::configure(const TBinding *pBinding)
{
    if (!pBinding)
        return;
    m_precision = pBinding->decimals();
    m_percent = pBinding->units() == QLatin1String("pct");
}

void TNumberText::setDisplayValue(float value)
{
    // The decimals are applied here but the percent sign on reading, so configure has to run
    // first.
    m_displayText = fixed(value, m_precision);
}

QString TNumberText::displayText() const
{
    return m_percent ? m_displayText + QLatin1Char('%') : m_displayText;
}
