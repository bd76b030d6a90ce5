#pragma once
#include <QObject>
#include <QString>

class TTransform;

// One registration of the processor's reply registry: the form number of the
// request (999 for the subscription probe), the transform that receives the
// replies and, for parameter-set requests, their name.
class RoutingInfo : public QObject
{
public:
    RoutingInfo();
    RoutingInfo(int id, TTransform *pTarget, const QString &name);
    ~RoutingInfo() override;

    int m_nId = 0;
    TTransform *m_pTarget = nullptr;
    QString m_Name;
};
