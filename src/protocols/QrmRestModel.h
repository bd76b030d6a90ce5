#pragma once
#include <QList>
#include <QMetaType>

// A network amplifier's polled output-channel gains and mutes and its input
// mutes, indexed by channel or input number. Copies share their lists.
class QrmRestModel
{
public:
    QList<double> channelGains;
    QList<qint32> channelGainPercents;
    QList<bool> channelMutes;
    QList<qint32> inputMutes;
};

Q_DECLARE_METATYPE(QrmRestModel)
