/*
 * Joins an outcome marker and the expected prefixes into one string and takes it apart again. Both
 * directions use marker, so they agree only while the translation stays the same.
 */
#include "IOutcomeKey.h"

#include <QCoreApplication>

QString IOutcomeKey::marker(Outcome outcome)
{
    // Translated in the dispatch's context, which the status view compares with.
    switch (outcome) {
    case Answered:
        break;
    case Refused:
        return QCoreApplication::translate("IUDPClientThread", "IDS_NACK_RECEIVED");
    case Unknown:
        return QCoreApplication::translate("IUDPClientThread", "IDS_UNKNOWN_RECEIVED");
    case NetworkError:
        return QCoreApplication::translate("IUDPClientThread", "IDS_NETWORK_ERROR");
    }
    return QString();
}

QString IOutcomeKey::build(Outcome outcome, const QByteArray &expectedPrefix)
{
    return marker(outcome) + QString::fromUtf8(expectedPrefix);
}

IOutcomeKey::Parts IOutcomeKey::split(const QString &key)
{
    Parts parts;
    QString rest = key;
    // A closing return would otherwise add an empty last prefix: "A\rB\r" gives A and B.
    if (rest.endsWith(QLatin1Char('\r'))) {
        rest.chop(1);
        rest = rest.trimmed();
    }
    // Answered is left out, as its empty marker would match any key.
    for (const Outcome outcome : {Refused, Unknown, NetworkError}) {
        const QString text = marker(outcome);
        if (rest.startsWith(text)) {
            parts.outcome = outcome;
            parts.marker = text;
            rest = rest.mid(text.size());
            break;
        }
    }
    parts.prefixes = rest.split(QLatin1Char('\r'));
    return parts;
}
