#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

class CDocument;
class HNode;
class IComposite;

// The document's devices online: each chassis's transport and protocol
// switched, the transports gathered for the connection indicator, and the
// shown panel polled on a timer that a write puts off by a full period.
class MOnlineSession : public QObject
{
    Q_OBJECT
public:
    static constexpr int PollingPeriodMs = 250;

    explicit MOnlineSession(CDocument &document);
    ~MOnlineSession() override;

    // Readies the polling timer, which sits under the document.
    void initialize();
    // Switches every device's transport and protocol and the polling timer.
    void setOnline(bool online);
    // Refills the transport list from the devices and has each report its state.
    void updateInterfaces();
    void pollCurrentPanel();
    // Off also restarts a running polling timer: the next tick comes a full
    // period later.
    void setPollingFlag(bool on);
    void setPollingPeriodMs(int ms);

    IComposite *interfaces() const { return m_pInterfaces.get(); }
    const QTimer &pollingTimer() const { return *m_pPollingTimer; }
    bool isOnline() const { return m_isOnline; }
    bool isPolling() const { return m_isPolling; }
    // Each device's label and transport state.
    QString networkStatusText() const;

signals:
    // The connection indicator shows a new image.
    void indicatorChanged(const QString &path);

public slots:
    void doPolling();
    // A protocol wrote a value: the next panel poll waits a full period.
    void deferPolling();
    void interfaceStatusChanged(bool isConnected);

private:
    QList<HNode *> chassisNodes() const;

    CDocument &m_document;
    std::unique_ptr<IComposite> m_pInterfaces;
    QPointer<QTimer> m_pPollingTimer;
    int m_pollingPeriodMs = PollingPeriodMs;
    bool m_isOnline = false;
    bool m_isPolling = false;
};
