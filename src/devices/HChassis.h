#pragma once
#include "HComposite.h"
#include "HRCGroupInfo.h"

#include <QTimer>
#include <memory>

class IInterface;
class IWebSocketClient;
class PQRMProtocol;
class QrmAmplifierSession;
class QrmModelRepository;
class QrmRestApiRepository;

// One device of the installation, with its connection attributes, the
// resource folder of its family, its protocol and its transport.
class HChassis : public HComposite
{
    Q_OBJECT
public:
    static constexpr int ProxyMonitorMs = 1000;

    HChassis();
    explicit HChassis(const QString &type);
    ~HChassis() override;

    void setAttributes(const QXmlAttributes &attributes) override;
    void setConnectionProperty(const QString &name, const QString &value) override;
    void connectionPropertyDone(const QString &name) override;
    bool completeLoad() override;
    bool writeConnections(XmlWriter *pWriter, QStringList &addresses) override;
    void copyFrom(HNode *pOther) override;
    HNode *findByCategory(const QString &category) override;
    HNode *findByCategoryAndNumber(const QString &category, int number) override;
    HNode *findByCategoryAndAttribute(const QString &category, const QString &name,
                                      const QString &value) override;
    bool collectByCategory(const QString &category, QList<HNode *> *pList) override;
    bool collectDashboardChassis(QList<HNode *> *pList) override;
    bool collectByGroup(const QString &category, QList<HNode *> *pList) override;
    void dump() override;
    bool isOnline() const override;
    void addChild(HNode *pNode) override;
    void onChildAttached(HNode *pNode) override;
    void linkRoomCombineGroup(HNode *pTargetChassis, const QString &groupId) override;
    void setRoomCombineGroupName(int number, const QString &name) override;
    QString getFolder() const override;
    HNode *findCounterpart(HNode *pRoot) override;
    QString category() const override;
    void buildModel(QStandardItemModel *pModel) override;

    bool isAmplifier() const;
    void setDeviceType(const QString &type);
    static bool findInDict(const QString &fileName, const QString &title, const QString &folder);
    bool findInDict(const QString &fileName, const QString &title) const;

    QString ipAddress() const { return m_ipAddress; }
    QString ipPort() const { return m_ipPort; }
    QString monitorPort() const { return m_monitorPort; }
    QString serialPort() const { return m_serialPort; }
    QString platform() const { return m_platform; }
    bool hasVeylinkPorts() const { return m_veylinkPorts; }
    bool isDashboardDevice() const { return m_dashboardDevice; }
    // A changed address; the transport still points at the old one until reset.
    void setIpAddress(const QString &address) { m_ipAddress = address; }
    IInterface *transport() const { return m_pTransport; }
    // Takes ownership of a transport made for this device.
    void setTransport(IInterface *pTransport);
    // Makes the transport when there is none: its kind, address, port and
    // protocol. A network amplifier's transport goes to its proxy (the main
    // processor marked "(QPD)" or the PC), or connects to nothing without one;
    // the choice is recorded in the proxy store for the proxy dialog.
    void decideAmplifierProxy();
    // While the PC relays: the address the transport was last given.
    bool isPcProxyActive() const { return m_pcProxyActive; }
    QString currentProxyAddress() const { return m_currentProxyAddress; }
    bool isProxyMonitorRunning() const { return m_proxyMonitor.isActive(); }
    const QTimer &proxyMonitor() const { return m_proxyMonitor; }
    // Once a second by default; tests shorten it.
    void setProxyMonitorMs(int ms) { m_proxyMonitor.setInterval(ms); }
    // Opens (online) or closes the transport of a device that controls use,
    // making the transport first when there is none.
    void setOnline(bool online);
    // Retires the transport and makes one with the current address and port.
    void resetInterface();
    // Serial port text as a port: unsigned decimal, 0 otherwise.
    static int portNumber(const QString &text);
    HRCGroupInfo *roomCombineInfo() { return &m_roomCombineInfo; }
    // A network amplifier's session: its HTTP and push-channel parts; null
    // for other devices until the amplifier's element is complete.
    QrmAmplifierSession *amplifierSession() const { return m_pAmplifier.get(); }
    IWebSocketClient *webSocketClient() const;
    QrmModelRepository *modelRepository() const;
    QrmRestApiRepository *restApiRepository() const;
    // The status protocol the dashboard asks; posts to the address of the last Go Online.
    PQRMProtocol *amplifierProtocol() const;

signals:
    bool onlineStateChanged(bool online);
    // The transport connected or dropped; the application shows it.
    void transportStateChanged(bool connected);

private slots:
    void onPcProxyIpMonitorTimeout();

private:
    void init(const QString &type);
    // The proxy address of a network amplifier, with the proxy store's record.
    QString decideProxyAddress();
    void releaseTransport();
    void setUpAmplifier();
    bool isArrayTitle() const;
    void switchAmplifier(bool online);

    IInterface *m_pTransport = nullptr;
    QString m_ipAddress;
    QString m_ipPort;
    QString m_monitorPort;
    QString m_serialPort;
    QString m_platform;
    bool m_veylinkPorts = false;
    HRCGroupInfo m_roomCombineInfo;
    bool m_dashboardDevice = false;
    std::unique_ptr<QrmAmplifierSession> m_pAmplifier;
    bool m_pcProxyActive = false;
    QTimer m_proxyMonitor;
    QString m_currentProxyAddress;
    // The last refused runtime value, so the monitor warns once per value.
    QString m_refusedProxyAddress;
};
