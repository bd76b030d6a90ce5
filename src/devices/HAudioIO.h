#pragma once
#include "HNode.h"

// One input or output card of a device. Its template and I/O category come
// from the module list of its device's family.
class HAudioIO : public HNode
{
    Q_OBJECT
public:
    enum Direction { Input = 1, Output = 2, LinkDirection = 3 };

    HAudioIO(const QString &cardType, int direction);
    ~HAudioIO() override;

    void copyFrom(HNode *pOther) override;
    bool collectByGroup(const QString &category, QList<HNode *> *pList) override;
    QString getPath(const QString &controlName) override;
    QString category() const override;

    // The template path from the named module list; sets the I/O category
    // from the matching line. Empty when no line matches.
    QString lookupModule(const QString &listFileName);

    QString cardType() const { return m_cardType; }
    int direction() const { return m_direction; }

protected:
    // Takes over card type, category and direction of a node read again.
    void takeCardData(const HAudioIO &other);

    QString m_cardType;
    QString m_ioCategory;
    qint32 m_direction = 0;
};
