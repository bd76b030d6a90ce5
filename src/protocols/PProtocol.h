#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "IProtocolLink.h"

class IInterface;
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
    // The object that drives this protocol online (the application's model);
    // it hears valueWritten.
    virtual void setModel(QObject *pModel);
    void reset() override;
    virtual bool subscriptionsActive() const;
    virtual void requestMeterStatus(TTransform *pTransform);
    virtual QString interfaceAddress() const;

    bool isInterfaceConnected() const;
    // Announces a write, so the model pushes its next panel poll a full
    // period away and a value just written is not read back half-applied.
    void deferPolling();

    IInterface *transport() const { return m_pInterface; }
    QObject *model() const { return m_pModel; }

signals:
    void onlineStateChanged(bool online);
    void valueWritten();

public slots:
    bool onOnlineStateChanged(bool online) override;

protected:
    IInterface *m_pInterface = nullptr;
    QObject *m_pModel = nullptr;
};
