#pragma once
#include <QObject>
#include <QString>

class IInterface;
class MModel;
class TTransform;

// Base of the device protocols. The base sends and asks nothing; the
// protocols themselves answer the request operations.
class PProtocol : public QObject
{
    Q_OBJECT
public:
    PProtocol();
    ~PProtocol() override;

    virtual bool sendValue(TTransform *pTransform);
    virtual bool requestValue(TTransform *pTransform);
    virtual QString typeName() const;
    virtual void setInterface(IInterface *pInterface);
    virtual void setModel(MModel *pModel);

    IInterface *transport() const { return m_pInterface; }
    MModel *model() const { return m_pModel; }

signals:
    void onlineStateChanged(bool online);

public slots:
    virtual bool onOnlineStateChanged(bool online);

protected:
    IInterface *m_pInterface = nullptr;
    MModel *m_pModel = nullptr;
};
