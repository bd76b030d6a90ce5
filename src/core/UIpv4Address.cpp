/*
 * Checks a dotted IPv4 address in one pass, counting finished octets and tracking the digits and
 * value of the current one.
 */
#include "UIpv4Address.h"

bool UIpv4Address::isValid(const QString &text)
{
    if (text.size() > 15)
        return false;
    int octets = 0;
    int digits = 0;
    int value = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('.')) {
            if (digits == 0)
                return false;
            ++octets;
            digits = 0;
            value = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        // "010" is read as octal by some parsers: refuse leading zeros.
        if (digits == 1 && value == 0)
            return false;
        value = value * 10 + (c.unicode() - '0');
        if (++digits > 3 || value > 255)
            return false;
    }
    return octets == 3 && digits > 0;
}
