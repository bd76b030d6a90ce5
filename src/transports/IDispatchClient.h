#pragma once
#include "IDispatchRequest.h"
#include "IInterface.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QSemaphore>

class IDispatchThread;

// A socket transport whose requests go out through a dispatch object: it
// owns the queue and the reply list the dispatch consumes, and the address
// and port of the device.
class IDispatchClient : public IInterface
{
    Q_OBJECT
public:
    ~IDispatchClient() override;

    virtual bool isOpen() const = 0;
    void ensureOpen() override;
    void forceClose() override;
    QString addressString() const override;
    void setAddress(const QHostAddress &address) override;
    void setPort(int port) override;
    void setProtocol(IProtocolLink *pProtocol) override;

    QHostAddress address() const { return m_Address; }
    int port() const { return m_nPort; }
    int replyListSize() const { return int(m_ReplyList.size()); }
    int queuedRequests() const { return int(m_RequestQueue.size()); }

signals:
    void startMessageProcessing();
    void quitMessageProcessing();
    void replyReady();
    void connectionActive();

public slots:
    virtual void onMessageSendError(const QByteArray &bytes) = 0;
    // Written by the dispatch: the bytes to the device.
    virtual void onSendMessage(const QByteArray &bytes, quint32 &bytesWritten) = 0;

protected:
    // Takes the dispatch as its child and starts its thread.
    explicit IDispatchClient(IDispatchThread *pThread);

    void enqueue(int mode, const QByteArray &bytes, const QByteArray &expected, int timeoutMs);
    void storeReply(const QByteArray &reply);
    // Ends the dispatch's processing, if it runs.
    void quitDispatch();

    QHostAddress m_Address;
    int m_nPort = 0;
    int m_nLastSocketError = -1;
    int m_nSocketState = 0;
    IDispatchThread *m_pThread = nullptr;
    QList<IDispatchRequest> m_RequestQueue;
    QSemaphore m_RequestCount;
    QList<QByteArray> m_ReplyList;
    QSemaphore m_ReplyCount;
};
