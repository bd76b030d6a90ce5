#pragma once
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

class IProtocolLink;

// How a request waits for its answer (IInterface::send).
enum ReplyMode {
    WaitAck = 0,  // the reply begins with the acknowledge byte 0x06 (0x15 refuses)
    WaitText = 1, // the reply is text beginning with the expected prefix
    NoReply = 2,
    WriteNow = 3,  // written at once, bypassing the queue
    WaitBatch = 4, // several command lines in one datagram, answered line by line
};

// Connection state of a TCP client.
enum InterfaceState {
    Idle = 0,
    Connecting = 1,
    Running = 2,
    Reconnecting = 3,
    Resetting = 4,
};

// Base of the device connections. The base connects to nothing: every
// operation answers false, 0 or nothing until a socket transport replaces it.
class IInterface : public QObject
{
    Q_OBJECT
public:
    IInterface();
    ~IInterface() override;

    virtual bool open();
    virtual bool close();
    virtual void ensureOpen();
    virtual void forceClose();
    // Ends the connection with a reset instead of an orderly close, so the
    // peer cannot take what it received for the whole stream.
    virtual void abortConnection();
    virtual int send(const char *pData, int count, int mode, const char *pExpected, int timeoutMs);
    virtual bool isBusy() const;
    virtual bool waitForWritten(int milliseconds);
    virtual void emitState();
    virtual QString stateText() const;
    virtual void dump();
    virtual QString typeName() const;
    virtual QString addressString() const;
    virtual void setAddress(const QHostAddress &address);
    virtual void setPort(int port);
    virtual InterfaceState state() const;
    virtual void setProtocol(IProtocolLink *pProtocol);
    virtual bool subscriptionModeKnown() const;
    virtual void notifyProtocol();
    virtual bool subscriptionMode() const;
    virtual void setSubscriptionMode(bool on);
    virtual void startHostStatusTimer();

    IProtocolLink *protocol() const { return m_pProtocol; }
    // The device this transport belongs to.
    void setOwner(QObject *pOwner) { m_pOwner = pOwner; }
    QObject *owner() const { return m_pOwner; }
    bool isConnected() const { return m_bConnected; }
    int errorCount() const { return m_nErrorCount; }

    bool m_bBlockMeterRequests = false;

signals:
    void interfaceStateChanged(bool isConnected);
    void connectionClose();

protected:
    IProtocolLink *m_pProtocol = nullptr;
    bool m_bConnected = false;
    qint32 m_nErrorCount = 0;
    QPointer<QObject> m_pOwner;

public:
    qint32 m_nConnectWaitMs = 100;
};
