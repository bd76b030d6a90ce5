#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "IProtocolLink.h"

class IInterface;
class MModel;
class TTransform;

// Base of the device protocols. The base sends and asks nothing; the
// protocols themselves answer the request operations.
class PProtocol : public QObject, public IProtocolLink
{
    Q_OBJECT
public:
    PProtocol();
    ~PProtocol() override;

    virtual bool sendValue(TTransform *pTransform);
    virtual bool requestValue(TTransform *pTransform);
    virtual bool requestList(const QList<TTransform *> &transforms);
    virtual bool sendFile(const QString &path);
    virtual bool receiveFile(const QString &path);
    // One reply line; key is empty from the TCP transport.
    bool processReply(const QByteArray &reply, const QString &key) override;
    void onReplyTimeout(const QString &expectedPrefix) override;
    virtual QString typeName() const;
    virtual void setInterface(IInterface *pInterface);
    virtual void setModel(MModel *pModel);
    void reset() override;
    virtual bool subscriptionsActive() const;
    virtual void requestMeterStatus(TTransform *pTransform);
    virtual QString interfaceAddress() const;

    bool isInterfaceConnected() const;
    // Pushes the model's next panel poll a full period away, so a value just
    // written is not read back half-applied.
    void deferPolling();

    IInterface *transport() const { return m_pInterface; }
    MModel *model() const { return m_pModel; }

signals:
    void onlineStateChanged(bool online);

public slots:
    bool onOnlineStateChanged(bool online) override;

protected:
    IInterface *m_pInterface = nullptr;
    MModel *m_pModel = nullptr;
};
