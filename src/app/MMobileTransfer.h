#pragma once
#include <QCoreApplication>
#include <QHostAddress>
#include <QString>

class CDocument;

// Sending the saved panel set to the companion app, and the settings that go
// with it: the devices' IP addresses and the exit PIN.
class MMobileTransfer
{
    Q_DECLARE_TR_FUNCTIONS(MMobileTransfer)
public:
    static constexpr const char *DefaultMobileAddress = "192.168.0.1";
    static constexpr quint16 MobilePort = 10056;
    static constexpr int MobileConnectWaitMs = 1000;

    explicit MMobileTransfer(CDocument &document);

    bool sendPanelFile();
    bool hasSetupAccess() const;
    void updateIPAddresses();
    // One address dialog: 1 changed (address holds the new one), 0 unchanged
    // or skipped, 2 stop the run.
    int askIpAddress(const QString &name, QString &address);
    void setExitPin();
    QHostAddress mobileAddress() const { return m_mobileAddress; }
    // The transfer's write wait; tests shorten it.
    void setWriteWaitMs(int ms) { m_writeWaitMs = ms; }

private:
    CDocument &m_document;
    QHostAddress m_mobileAddress;
    int m_writeWaitMs = 30000;
};
