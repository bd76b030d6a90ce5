#pragma once
#include <QList>
#include <QMetaType>

// Levels and display fractions of a network amplifier's inputs and outputs,
// as the last meter event of its push channel gave them.
class QrmWebSocketModel
{
public:
    QList<double> analogInputLevels;
    QList<double> digitalInputLevels;
    QList<double> outputLevels;
    QList<double> analogInputFractions;
    QList<double> digitalInputFractions;
    QList<double> outputFractions;
};

Q_DECLARE_METATYPE(QrmWebSocketModel)
