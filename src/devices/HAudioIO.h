#pragma once
#include "HNode.h"

// One input or output card of a device.
class HAudioIO : public HNode
{
    Q_OBJECT
public:
    enum Direction { Input = 1, Output = 2, LinkDirection = 3 };

    HAudioIO(const QString &cardType, int direction);
    ~HAudioIO() override;

    QString category() const override;

    QString cardType() const { return m_cardType; }
    int direction() const { return m_direction; }

protected:
    QString m_cardType;
    QString m_ioCategory;
    qint32 m_direction = 0;
};
