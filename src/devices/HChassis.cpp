#include "HChassis.h"

HChassis::HChassis()
{
    init(QString());
}

HChassis::HChassis(const QString &type)
{
    init(type);
}

HChassis::~HChassis() = default;

void HChassis::init(const QString &type)
{
    if (type == QLatin1String("RXK")) {
        // The loudspeaker array: its own command port and template folder.
        m_dashboardDevice = true;
        m_serialPort = QStringLiteral("49494");
        m_platform = QStringLiteral("KVL40R");
    } else {
        m_serialPort = QStringLiteral("10055");
        m_platform = QStringLiteral("NVA");
    }
    setFlags(NodeChassis);
}

QString HChassis::getFolder() const
{
    return m_platform;
}

QString HChassis::category() const
{
    return QStringLiteral("Chassis");
}

bool HChassis::isAmplifier() const
{
    return m_title.toLower().contains(QLatin1String("qrm"));
}
