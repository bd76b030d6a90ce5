/*
 * Represents one device of a design and runs its network connection. Connection values come from
 * the design through setAttributes() or from a saved panel through setConnectionProperty(). Going
 * online makes the transport on first need, ties it to the protocol made in init() and opens it if
 * a child is in use. Amplifiers also get a session of their own and reach the network through a
 * proxy, whose choice is recorded in the shared proxy settings. A changed connection value found
 * by copyFrom() retires the transport and makes another.
 */
#include "HChassis.h"
#include "DevicesLogging.h"
#include "IInterface.h"
#include "IInterfaceFactory.h"
#include "PProtocol.h"
#include "PProtocolFactory.h"
#include "QrmAmplifierSession.h"
#include "USettingsStores.h"
#include "XmlWriter.h"

#include <QFile>
#include <QStandardItemModel>
#include <QXmlAttributes>

HChassis::HChassis()
{
    init(QString());
}

HChassis::HChassis(const QString &type)
{
    init(type);
}

HChassis::~HChassis()
{
    // Cleared before releaseTransport() runs, so that call does not touch the protocol any more.
    if (m_pProtocol)
        m_pProtocol->deleteLater();
    m_pProtocol = nullptr;
    releaseTransport();
}

// Sets the defaults that later attributes may replace. Any type but "RXK", the empty one included,
// gets port 10055 and platform NVA.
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
    // Made once; a later change of the platform keeps it.
    m_pProtocol = PProtocolFactory().create(m_platform);
    // The timer is only prepared here; decideProxyAddress() starts it when the PC is chosen as
    // proxy.
    m_proxyMonitor.setInterval(ProxyMonitorMs);
    connect(&m_proxyMonitor, &QTimer::timeout, this, &HChassis::onPcProxyIpMonitorTimeout);
}

// The chassis owns its transport and gives it up here. The member is cleared first, so code
// reached from close() already sees a device without a transport.
void HChassis::releaseTransport()
{
    if (!m_pTransport)
        return;
    IInterface *pOld = m_pTransport;
    m_pTransport = nullptr;
    // Its last state report would reach a protocol that now belongs to the
    // next transport. The model's list holds transports weakly, so deleting
    // it here leaves no dangling entry there.
    disconnect(pOld, nullptr, nullptr, nullptr);
    // The protocol may have been given another transport meanwhile, and that one must stay.
    if (m_pProtocol && m_pProtocol->transport() == pOld)
        m_pProtocol->setInterface(nullptr);
    pOld->close();
    pOld->deleteLater();
}

// Empty, negative or other unreadable text gives port 0.
int HChassis::portNumber(const QString &text)
{
    bool ok = false;
    const uint port = text.toUInt(&ok, 10);
    return ok ? int(port) : 0;
}

// Makes and wires the transport, but does not open it. It does nothing while one exists, so a
// caller that wants a new one must call releaseTransport() first.
void HChassis::decideAmplifierProxy()
{
    if (!m_pProtocol || m_pTransport)
        return;
    const bool amplifier = isAmplifier();
    m_pTransport =
        IInterfaceFactory().createInterface(amplifier ? QStringLiteral("QRM") : m_platform);
    if (!m_pTransport)
        return;
    QString address = m_ipAddress;
    if (amplifier) {
        // This call may delete the transport made above and put a plain IInterface in
        // m_pTransport, so the member is used below and no copy of the pointer may be kept across
        // it.
        address = decideProxyAddress();
    } else {
        const auto proxy = USettingsStores::proxyStore();
        // Once an amplifier has set this flag, other devices leave the proxy entries alone.
        // Without the check, a processor handled later would overwrite the amplifier's choice.
        if (!proxy->value(QLatin1String(USettingsStores::IsDesignHasQrm), false).toBool()) {
            qCDebug(lcDevices) << "No QRM Chassis, so no Condition set.";
            qCDebug(lcDevices).noquote() << "Settings namespace: " + proxy->applicationName();
            proxy->setValue(QLatin1String(USettingsStores::IsQrmIpSet), false);
            proxy->setValue(QLatin1String(USettingsStores::ProxyQrmIp), QString());
            proxy->setValue(QLatin1String(USettingsStores::ProxyType), QStringLiteral("qpd"));
            proxy->setValue(QLatin1String(USettingsStores::ProxyInfo),
                            QStringLiteral("This design does not use QRM."));
        }
    }
    m_pTransport->setProtocol(m_pProtocol);
    // With no proxy decided on, the text is empty and makes a null QHostAddress.
    m_pTransport->setAddress(QHostAddress(address));
    // The port comes from m_serialPort, not from m_ipPort.
    m_pTransport->setPort(portNumber(m_serialPort));
    m_pTransport->setOwner(this);
    // The protocol gets the transport after address, port and owner are in place.
    m_pProtocol->setInterface(m_pTransport);
    connect(m_pTransport, &IInterface::interfaceStateChanged, this,
            &HChassis::transportStateChanged);
}

// Chooses between the main chassis, the PC and no proxy, and records the choice. Without a QPD or
// a PC address there is none. A QPD is used when the PC address is empty or the design does not
// ask for the PC. Otherwise the PC address is used. So a QPD design with a PC address still takes
// the QPD until proxyOnPc() is true.
QString HChassis::decideProxyAddress()
{
    HNode *pMain = mainChassis();
    bool qpd = false;
    if (!pMain) {
        qCWarning(lcDevices) << "Failed to obtain QPD for QRM.";
    } else if (pMain->title().contains(QLatin1String("(QPD)"))) {
        qCDebug(lcDevices).noquote() << "Found main chassis IP for QRM: " + pMain->title();
        qpd = true;
    } else {
        qCDebug(lcDevices) << "This design does not have an QPD";
    }
    qCDebug(lcDevices).noquote() << QStringLiteral("Is this design configured to use a Proxy on "
                                                   "PC: ")
                                        + (proxyOnPc() ? QStringLiteral("true")
                                                       : QStringLiteral("false"));
    const QString pcAddress = pcProxyAddress();
    qCDebug(lcDevices).noquote() << "The configured PC Proxy IP is: " + pcAddress;

    const auto proxy = USettingsStores::proxyStore();
    // Set whatever the outcome below, as it tells the other devices that the design has an
    // amplifier.
    proxy->setValue(QLatin1String(USettingsStores::IsDesignHasQrm), true);
    QString decided;
    if (!qpd && pcAddress.isEmpty()) {
        qCDebug(lcDevices) << "Condition B and Condition H";
        qCWarning(lcDevices) << "Warning: There is no Proxy configured for the QRM to communicate "
                                "with.";
        proxy->setValue(QLatin1String(USettingsStores::ProxyInfo),
                        QStringLiteral("There is no QRM Proxy configured for QVX or QPD."));
        proxy->setValue(QLatin1String(USettingsStores::ProxyType), QStringLiteral("none"));
        // No proxy: a transport that never connects; the client made for it
        // has no further use.
        delete m_pTransport;
        m_pTransport = new IInterface();
        // A monitor still running from an earlier choice sees this at its next timeout and stops
        // itself.
        m_pcProxyActive = false;
    } else if (qpd && (pcAddress.isEmpty() || !proxyOnPc())) {
        if (pcAddress.isEmpty())
            qCDebug(lcDevices) << "Condition D and Condition E";
        else
            qCDebug(lcDevices) << "Condition F";
        // If the main node is not an HChassis, the address stays empty.
        if (auto *pMainChassis = qobject_cast<HChassis *>(pMain))
            decided = pMainChassis->ipAddress();
        proxy->setValue(QLatin1String(USettingsStores::ProxyInfo),
                        QString(QStringLiteral("Using QPD for QRM Proxy.\n") + decided));
        proxy->setValue(QLatin1String(USettingsStores::ProxyType), QStringLiteral("qpd"));
        m_pcProxyActive = false;
    } else {
        // A PC address is known here: either there is no QPD, or the design asks for the PC.
        qCDebug(lcDevices) << "Condition A, Condition C, and Condition G";
        proxy->setValue(QLatin1String(USettingsStores::ProxyInfo),
                        QStringLiteral("Using QVX for QRM Proxy."));
        proxy->setValue(QLatin1String(USettingsStores::ProxyType), QStringLiteral("qvx"));
        decided = pcAddress;
        m_pcProxyActive = true;
        // The monitor compares against this address, so it is set before the timer starts.
        m_currentProxyAddress = decided;
        m_proxyMonitor.start();
    }
    qCDebug(lcDevices).noquote() << "Decided on Proxy Address: " + decided;
    return decided;
}

// Follows the PC's proxy address while the application runs. The address in use is handed over as
// the fallback, and rejected ones come back in the list.
void HChassis::onPcProxyIpMonitorTimeout()
{
    if (!m_pcProxyActive) {
        m_proxyMonitor.stop();
        qCDebug(lcDevices) << "Not using the PC for Proxy. Ending the monitor.";
        return;
    }
    QStringList refused;
    const QString address = pcProxyAddressOr(m_currentProxyAddress, &refused);
    // The last rejected address is remembered, so the same one is not logged again at each
    // timeout.
    if (!refused.isEmpty() && refused.constFirst() != m_refusedProxyAddress) {
        qCWarning(lcDevices).noquote()
            << "Ignoring a PC proxy address that is not an IPv4 address: "
                   + refused.constFirst().left(64);
    }
    // Becomes empty when nothing was rejected, so a bad address that returns later is logged
    // again.
    m_refusedProxyAddress = refused.value(0);
    // An empty answer keeps the proxy in use rather than cutting the connection.
    if (address.isEmpty() || address == m_currentProxyAddress)
        return;
    qCDebug(lcDevices).noquote() << "Proxy IP Changed from " + m_currentProxyAddress + " to "
                                        + address;
    m_currentProxyAddress = address;
    if (m_pTransport)
        m_pTransport->setAddress(QHostAddress(address));
}

// The session is made once with the address known then; switchAmplifier() brings later addresses
// to it.
void HChassis::setUpAmplifier()
{
    if (!m_pAmplifier)
        m_pAmplifier = std::make_unique<QrmAmplifierSession>(m_ipAddress);
}

// This and the three getters below give null until setUpAmplifier() has run, so callers on other
// devices must expect null.
IWebSocketClient *HChassis::webSocketClient() const
{
    return m_pAmplifier ? m_pAmplifier->webSocketClient() : nullptr;
}

QrmModelRepository *HChassis::modelRepository() const
{
    return m_pAmplifier ? m_pAmplifier->modelRepository() : nullptr;
}

QrmRestApiRepository *HChassis::restApiRepository() const
{
    return m_pAmplifier ? m_pAmplifier->restApiRepository() : nullptr;
}

PQRMProtocol *HChassis::amplifierProtocol() const
{
    return m_pAmplifier ? m_pAmplifier->protocol() : nullptr;
}

void HChassis::switchAmplifier(bool online)
{
    // The title may have come from setConnectionProperty() without completeLoad() running, so the
    // session may not exist yet.
    setUpAmplifier();
    if (online) {
        qCDebug(lcDevices) << "Starting QRM Rest Poll and Websocket Listener.";
        // The current address each time: the dialog or a reload may have moved it.
        m_pAmplifier->setAddress(m_ipAddress);
        // An empty address after setAddress() means it was not accepted. That is only logged; the
        // session is still switched below.
        if (m_pAmplifier->address().isEmpty()) {
            qCWarning(lcDevices).noquote()
                << QStringLiteral("Amplifier \"%1\" not contacted: its address \"%2\" is not an "
                                  "IPv4 address.")
                       .arg(m_label.isEmpty() ? m_title : m_label, m_ipAddress.left(64));
        }
    } else {
        qCDebug(lcDevices) << "Stopping QRM Rest Poll and Websocket Listener.";
    }
    m_pAmplifier->setOnline(online);
    // Set when going offline as well as online. A transport made after this gets the flag at the
    // next switch.
    if (m_pTransport)
        m_pTransport->m_bBlockMeterRequests = true;
}

// An amplifier session is switched even if no child is in use, while the transport is opened or
// closed only for a device with a used child.
void HChassis::setOnline(bool online)
{
    if (!m_pTransport)
        decideAmplifierProxy();
    // The loudspeaker array is left out even when its title also contains "qrm".
    if (isAmplifier() && !isArrayTitle())
        switchAmplifier(online);
    if (!hasFlags(NodeHasUsedChild) || !m_pTransport)
        return;
    // Sent before the transport acts, so it reports what was asked for; transportStateChanged
    // reports what came of it.
    emit onlineStateChanged(online);
    if (online)
        m_pTransport->open();
    else
        m_pTransport->close();
}

// The new transport is not opened here; the next setOnline(true) does that.
void HChassis::resetInterface()
{
    releaseTransport();
    decideAmplifierProxy();
}

// Takes ownership: a later release closes and deletes the transport. Only the state signal is
// connected, so protocol, address and port are up to the caller. Passing null leaves the device
// without one until setOnline() makes it.
void HChassis::setTransport(IInterface *pTransport)
{
    if (pTransport == m_pTransport)
        return;
    releaseTransport();
    m_pTransport = pTransport;
    if (m_pTransport)
        connect(m_pTransport, &IInterface::interfaceStateChanged, this,
                &HChassis::transportStateChanged);
}

void HChassis::setAttributes(const QXmlAttributes &attributes)
{
    HNode::setAttributes(attributes);
    const QString name = attributeValue(attributes, QStringLiteral("name"));
    const QString value = attributeValue(attributes, QStringLiteral("value"));
    if (name == QLatin1String("ipAddress"))
        m_ipAddress = value;
    else if (name == QLatin1String("ipPort"))
        m_ipPort = value;
    else if (name == QLatin1String("monitorPort"))
        m_monitorPort = value;
    else if (name == QLatin1String("serialPortNumber"))
        m_serialPort = value;
    else if (name == QLatin1String("deviceType"))
        setDeviceType(value);
    else if (name == QLatin1String("isMainNVA") && value == QLatin1String("True"))
        setFlags(NodeMainChassis);
}

// Reads back what writeConnections() wrote. The names are all lower case there, unlike the
// design's "ipAddress", and must stay the same in both places.
void HChassis::setConnectionProperty(const QString &name, const QString &value)
{
    if (name == QLatin1String("title"))
        m_title = value;
    if (name == QLatin1String("ipaddress"))
        m_ipAddress = value;
    if (name == QLatin1String("ipport"))
        m_ipPort = value;
    if (name == QLatin1String("monitorport"))
        m_monitorPort = value;
    if (name == QLatin1String("serialport"))
        m_serialPort = value;
    // Stored as it stands, without setDeviceType(), so the Veylink and dashboard flags keep their
    // values.
    if (name == QLatin1String("platform"))
        m_platform = value;
}

void HChassis::connectionPropertyDone(const QString &) {}

// The first rule whose prefix fits decides: a type starting with "TDA" gives platform NVA with
// Veylink ports, one starting with "QRM" gives KD and a dashboard. The two flags are only raised
// here, so a second type does not lower them.
void HChassis::setDeviceType(const QString &type)
{
    struct Rule
    {
        const char *prefix;
        const char *platform;
        bool veylink;
        bool dashboard;
    };
    static const Rule rules[] = {
        {"NVA", "NVA", false, false}, {"TKW", "NVA", false, false}, {"TDA", "NVA", true, false},
        {"IN", "NVA", true, false},   {"VT", "VT", false, false},   {"QRM", "KD", false, true},
        {"KD", "KD", false, false},
    };
    for (const Rule &rule : rules) {
        if (!type.startsWith(QLatin1String(rule.prefix)))
            continue;
        m_platform = QString::fromLatin1(rule.platform);
        if (rule.veylink)
            m_veylinkPorts = true;
        if (rule.dashboard)
            m_dashboardDevice = true;
        return;
    }
    // An unknown type leaves no platform, and with it no template folder name.
    m_platform.clear();
}

bool HChassis::findInDict(const QString &fileName, const QString &title, const QString &folder)
{
    QFile file(QStringLiteral(":/data/") + folder + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        // The title is compared with the whole line, so a line end left on would spoil the match.
        // Spaces are not removed and do count.
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line == title)
            return true;
    }
    return false;
}

bool HChassis::findInDict(const QString &fileName, const QString &title) const
{
    return findInDict(fileName, title, m_platform);
}

// Cuts a bracketed suffix and the one character before it: in "KVL40R (Main)" the bracket is at 7,
// so the first 6 characters remain.
bool HChassis::isArrayTitle() const
{
    QString title = m_title;
    const int open = title.lastIndexOf(QLatin1Char('('));
    if (open > 0)
        title = title.left(open - 1);
    return title == QLatin1String("KVL40R");
}

bool HChassis::completeLoad()
{
    QString title = m_title;
    const int open = title.lastIndexOf(QLatin1Char('('));
    if (open > 0)
        title = title.left(open - 1);
    // Comes before the dictionary check, so an amplifier has its session even if its title is then
    // not found.
    if (isAmplifier() && title != QLatin1String("KVL40R"))
        setUpAmplifier();
    if (title == QLatin1String("KVL40R"))
        return true;
    if (!findInDict(QStringLiteral("Chassis.dict"), title)) {
        qCWarning(lcDevices).noquote()
            << "Failed to find the chassis title in resource file :data/Chassis.dict. This can "
               "happen when a new device has been added to QVX but not MKB. Make sure the resurce "
               "file has the string "
                   + title;
        return false;
    }
    return true;
}

// Writes one element per IP address. The caller passes the same list from device to device, and a
// second device with an address already in it is skipped. False means nothing was written.
bool HChassis::writeConnections(XmlWriter *pWriter, QStringList &addresses)
{
    if (!pWriter || !hasFlags(NodeHasUsedChild) || addresses.contains(m_ipAddress))
        return false;
    addresses.append(m_ipAddress);
    pWriter->writeStartElementNamedIndexed(QStringLiteral("Connection"), category(), m_label,
                                           m_nodeNumber);
    pWriter->writeStartElementNamed(QStringLiteral("Property"), QStringLiteral("attributes"));
    pWriter->writeTextElement(QStringLiteral("title"), m_title);
    pWriter->writeTextElement(QStringLiteral("ipaddress"), m_ipAddress);
    pWriter->writeTextElement(QStringLiteral("ipport"), m_ipPort);
    pWriter->writeTextElement(QStringLiteral("monitorport"), m_monitorPort);
    pWriter->writeTextElement(QStringLiteral("serialport"), m_serialPort);
    pWriter->writeTextElement(QStringLiteral("platform"), m_platform);
    pWriter->writeEndElement(QStringLiteral("Property"));
    pWriter->writeEndElement(QStringLiteral("Connection"));
    return true;
}

void HChassis::copyFrom(HNode *pOther)
{
    HNode::copyFrom(pOther);
    auto *pTwin = qobject_cast<HChassis *>(pOther);
    if (!pTwin)
        return;
    // The twin is deleted right after this, so its transport is never adopted:
    // a changed connection value retires the transport this device had and
    // the proxy choice makes the next one with the new values.
    bool changed = false;
    // Notes any difference, so that one new transport is made after all five values are in, not
    // one per value.
    const auto take = [&changed](QString &mine, const QString &theirs) {
        if (mine != theirs) {
            mine = theirs;
            changed = true;
        }
    };
    take(m_ipAddress, pTwin->m_ipAddress);
    take(m_ipPort, pTwin->m_ipPort);
    take(m_monitorPort, pTwin->m_monitorPort);
    take(m_serialPort, pTwin->m_serialPort);
    take(m_platform, pTwin->m_platform);
    m_veylinkPorts = pTwin->m_veylinkPorts;
    // Attributes can only set this flag, so a device that is no longer the main one has to lose it
    // here.
    if (pTwin->hasFlags(NodeMainChassis))
        setFlags(NodeMainChassis);
    else
        clearFlags(NodeMainChassis);
    // The proxy choice reads the design as read now, not as first loaded.
    setMainChassis(pTwin->mainChassis());
    setProxyOnPc(pTwin->proxyOnPc());
    setProxyText(pTwin->proxyText());
    // Must follow the proxy values above, which decideProxyAddress() reads. The new transport is
    // left closed.
    if (changed) {
        releaseTransport();
        decideAmplifierProxy();
    }
}

// Answers for this device alone; the children are not searched.
HNode *HChassis::findByCategory(const QString &category)
{
    return this->category() == category ? this : nullptr;
}

// The HNode version tests just this node, so the chassis is found before any child that fits as
// well.
HNode *HChassis::findByCategoryAndNumber(const QString &category, int number)
{
    if (HNode *pSelf = HNode::findByCategoryAndNumber(category, number))
        return pSelf;
    return HComposite::findByCategoryAndNumber(category, number);
}

HNode *HChassis::findByCategoryAndAttribute(const QString &category, const QString &name,
                                            const QString &value)
{
    if (HNode *pSelf = HNode::findByCategoryAndAttribute(category, name, value))
        return pSelf;
    return HComposite::findByCategoryAndAttribute(category, name, value);
}

// For its own category the chassis acts as a single node and does not go through its children.
bool HChassis::collectByCategory(const QString &category, QList<HNode *> *pList)
{
    if (category == QLatin1String("Chassis"))
        return HNode::collectByCategory(category, pList);
    return HComposite::collectByCategory(category, pList);
}

// The flag comes from the type "RXK" in init() or a "QRM" device type.
bool HChassis::collectDashboardChassis(QList<HNode *> *pList)
{
    if (!pList || !m_dashboardDevice)
        return false;
    pList->append(this);
    return true;
}

bool HChassis::collectByGroup(const QString &category, QList<HNode *> *pList)
{
    if (category == QLatin1String("Chassis"))
        return HNode::collectByCategory(category, pList);
    return HComposite::collectByGroup(category, pList);
}

void HChassis::dump()
{
    qCDebug(lcDevices).noquote() << category() << m_label << Qt::hex << m_flags;
}

bool HChassis::isOnline() const
{
    return m_pTransport && m_pTransport->isConnected();
}

void HChassis::addChild(HNode *pNode)
{
    HComposite::addChild(pNode);
}

// The node decides whether it has a room to enter. HBlock does so for routers and combiners and
// ignores other titles.
void HChassis::onChildAttached(HNode *pNode)
{
    if (pNode)
        pNode->registerRoomCombiner(&m_roomCombineInfo);
}

void HChassis::linkRoomCombineGroup(HNode *pTargetChassis, const QString &groupId)
{
    m_roomCombineInfo.linkGroup(pTargetChassis, groupId);
}

QString HChassis::getFolder() const
{
    return m_platform;
}

// Finds the same device in another tree: number, type number and index must agree, and the title
// too, except that a candidate "X" also fits this device's "X (Main)".
HNode *HChassis::findCounterpart(HNode *pRoot)
{
    if (!pRoot)
        return nullptr;
    QList<HNode *> candidates;
    pRoot->collectByGroup(QStringLiteral("Chassis"), &candidates);
    for (HNode *pCandidate : std::as_const(candidates)) {
        if (!pCandidate || pCandidate->nodeNumber() != m_nodeNumber)
            continue;
        const bool sameTitle = pCandidate->title() == m_title
                               || pCandidate->title() + QStringLiteral(" (Main)") == m_title;
        if (sameTitle && pCandidate->typeNumber() == m_typeNumber && pCandidate->index() == m_index)
            return pCandidate;
    }
    return nullptr;
}

QString HChassis::category() const
{
    return QStringLiteral("Chassis");
}

// Adds the device's row and its section rows before the children build theirs. Once appended, the
// row belongs to the model.
void HChassis::buildModel(QStandardItemModel *pModel)
{
    if (!pModel)
        return;
    setFlags(NodeListed);
    auto *pItem = new QStandardItem(m_label);
    pItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    pModel->appendRow(pItem);

    const bool amplifierFamily =
        m_platform == QLatin1String("VT") || m_platform == QLatin1String("KD");
    QStringList sections;
    if (!amplifierFamily) {
        sections << tr("Analog I/O") << tr("Digital I/O");
    } else {
        sections << QStringLiteral("Amp I/O");
        if (m_title.contains(QLatin1String("qrm"), Qt::CaseInsensitive))
            sections << tr("Digital I/O");
    }
    if (m_platform == QLatin1String("NVA")) {
        // On NVA, a "QA-2070C" with Veylink ports gets PSTN, VoIP and USB sections, a plain
        // "QA-2070" just USB of the three.
        const bool conferencing = m_title.startsWith(QLatin1String("QA-2070C"))
                                  || m_title.startsWith(QLatin1String("QA-550C"));
        if (m_veylinkPorts && conferencing)
            sections << tr("PSTN I/O") << tr("VoIP I/O");
        if (conferencing || m_title.startsWith(QLatin1String("QA-2070")))
            sections << tr("USB I/O");
        sections << QStringLiteral("Dante I/O") << tr("Blocks");
    }
    for (const QString &section : std::as_const(sections))
        addCategoryItem(this, pModel, pItem, section);
    HComposite::buildModel(pModel);
}

void HChassis::setRoomCombineGroupName(int number, const QString &name)
{
    m_roomCombineInfo.setGroupName(number, name);
}

// Decided by the title in any case, not by the platform, so a KD device without "qrm" in its title
// is no amplifier here.
bool HChassis::isAmplifier() const
{
    return m_title.toLower().contains(QLatin1String("qrm"));
}
