#pragma once
#include "HComposite.h"

// One device of the installation, with its connection attributes and the
// resource folder of its family.
class HChassis : public HComposite
{
    Q_OBJECT
public:
    HChassis();
    explicit HChassis(const QString &type);
    ~HChassis() override;

    QString getFolder() const override;
    QString category() const override;

    QString ipAddress() const { return m_ipAddress; }
    QString ipPort() const { return m_ipPort; }
    QString monitorPort() const { return m_monitorPort; }
    QString serialPort() const { return m_serialPort; }
    QString platform() const { return m_platform; }
    bool isDashboardDevice() const { return m_dashboardDevice; }
    bool isAmplifier() const;

signals:
    void onlineStateChanged(bool online);

private:
    void init(const QString &type);

    QString m_ipAddress;
    QString m_ipPort;
    QString m_monitorPort;
    QString m_serialPort;
    QString m_platform;
    bool m_veylinkPorts = false;
    bool m_dashboardDevice = false;
};
