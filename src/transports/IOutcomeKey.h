#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The key the datagram transport hands the protocol with each reply line:
// the outcome's marker (none for an answer), then the expected prefix, for a
// batch its prefixes separated by carriage returns. Built and read only here.
class IOutcomeKey
{
public:
    enum Outcome { Answered, Refused, Unknown, NetworkError };

    struct Parts
    {
        Outcome outcome = Answered;
        QString marker; // the error key the request hears, empty for an answer
        QStringList prefixes;
    };

    static QString marker(Outcome outcome);
    static QString build(Outcome outcome, const QByteArray &expectedPrefix);
    static Parts split(const QString &key);
};
