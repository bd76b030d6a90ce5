/*
 * Switches the document's chassis and their protocols on and off line and polls the current panel
 * from a timer. initialize readies the timer, setOnline starts or stops it, and each tick runs
 * doPolling. A value written by a protocol comes back through deferPolling, which clears the
 * polling flag and restarts the wait. Transport changes arrive at interfaceStatusChanged, which
 * compares the list filled by updateInterfaces with its connected members to choose the indicator
 * image.
 */
#include "MOnlineSession.h"

#include "CCanvas.h"
#include "CComposite.h"
#include "CDocument.h"
#include "HChassis.h"
#include "HRoot.h"
#include "IComposite.h"
#include "PProtocol.h"

MOnlineSession::MOnlineSession(CDocument &document)
    : m_document(document)
    , m_pInterfaces(std::make_unique<IComposite>())
    , m_pPollingTimer(new QTimer(this))
{
}

// If the document went first it has already deleted its child timer; the guarded pointer then
// reads null and the delete does nothing.
MOnlineSession::~MOnlineSession()
{
    // Once initialized the timer belongs to the document, which may outlive us.
    delete m_pPollingTimer.data();
}

void MOnlineSession::initialize()
{
    m_pPollingTimer->stop();
    m_pPollingTimer->setObjectName(QStringLiteral("polling"));
    m_pPollingTimer->setParent(&m_document);
    m_pPollingTimer->setInterval(m_pollingPeriodMs);
    connect(m_pPollingTimer, &QTimer::timeout, this, &MOnlineSession::doPolling,
            Qt::UniqueConnection);
}

void MOnlineSession::setPollingPeriodMs(int ms)
{
    // The value is kept as well as applied, because initialize and setOnline set the interval from
    // it again.
    m_pollingPeriodMs = ms;
    m_pPollingTimer->setInterval(ms);
}

QList<HNode *> MOnlineSession::chassisNodes() const
{
    QList<HNode *> nodes;
    if (HRoot *root = m_document.rootNode())
        root->collectByCategory(QStringLiteral("Chassis"), &nodes);
    return nodes;
}

void MOnlineSession::setOnline(bool online)
{
    // Without a root node nothing is switched, and the online flag keeps its old value.
    if (!m_document.rootNode())
        return;
    for (HNode *node : chassisNodes()) {
        auto *chassis = qobject_cast<HChassis *>(node);
        if (!chassis)
            continue;
        // Once per device, however often the model goes online.
        connect(chassis, &HChassis::transportStateChanged, this,
                &MOnlineSession::interfaceStatusChanged, Qt::UniqueConnection);
        chassis->setOnline(online);
        PProtocol *protocol = chassis->protocol();
        if (!protocol)
            continue;
        // Once per chassis and protocol: every switch would otherwise add a
        // further run of the handler to each change.
        connect(chassis, &HChassis::onlineStateChanged, protocol, &PProtocol::onOnlineStateChanged,
                Qt::UniqueConnection);
        connect(protocol, &PProtocol::valueWritten, this, &MOnlineSession::deferPolling,
                Qt::UniqueConnection);
        // A signal raised by chassis->setOnline before the connection above existed would not have
        // reached the protocol, so it is told directly.
        protocol->onOnlineStateChanged(online);
        protocol->setModel(&m_document);
    }
    if (online)
        m_pPollingTimer->start(m_pollingPeriodMs);
    else
        m_pPollingTimer->stop();
    // When going offline the timer has already stopped, so clearing the flag here does not start
    // it again.
    setPollingFlag(online);
    m_isOnline = online;
}

void MOnlineSession::updateInterfaces()
{
    if (!m_document.rootNode())
        return;
    // Emptied first so that a repeated call does not list a transport twice. The states are
    // reported only after the loop, when the member count is complete; a half-filled list could
    // look fully connected.
    m_pInterfaces->clear(false);
    for (HNode *node : chassisNodes()) {
        if (auto *chassis = qobject_cast<HChassis *>(node))
            m_pInterfaces->add(chassis->transport());
    }
    m_pInterfaces->emitState();
}

void MOnlineSession::pollCurrentPanel()
{
    if (CComposite *panel = m_document.currentPanel())
        panel->poll();
}

void MOnlineSession::setPollingFlag(bool on)
{
    m_isPolling = on;
    if (CComposite *panel = m_document.currentPanel())
        panel->setPolling(on);
    // Starting a running timer begins its period anew. With 250 ms, a write 200 ms after a tick
    // moves the next tick from 250 to 450 ms.
    if (!on && m_pPollingTimer->isActive())
        m_pPollingTimer->start();
}

void MOnlineSession::deferPolling()
{
    setPollingFlag(false);
}

void MOnlineSession::doPolling()
{
    // A panel whose flag a send cleared polls nothing this tick.
    pollCurrentPanel();
    // Set after the poll, so the tick that follows a write turns the flag back on for the next
    // one.
    setPollingFlag(true);
}

void MOnlineSession::interfaceStatusChanged(bool isConnected)
{
    if (!m_document.hasView())
        return;
    // With three members, none connected gives red, one or two yellow, and three green. Zero is
    // tested first, so an empty list shows red and not green.
    const int connected = m_pInterfaces->connectedCount();
    const int members = m_pInterfaces->count();
    const char *image = "/indicator_ylw.png";
    if (connected == 0)
        image = "/indicator_red.png";
    else if (connected == members)
        image = "/indicator_grn.png";
    const CCanvas *canvas = m_document.canvasSettings();
    const QString path = QStringLiteral("../../images/skins/")
                         + (canvas ? canvas->skin() : QString()) + QLatin1String(image);
    m_document.setQmlRootProperty("connectInd", path);
    emit indicatorChanged(path);
    if (isConnected)
        return;
    // Any drop resets every protocol: each device is asked again whether it
    // takes subscriptions, so a rack that kept its connection is probed afresh.
    m_pInterfaces->notifyProtocol();
}

QString MOnlineSession::networkStatusText() const
{
    QString text;
    for (HNode *node : chassisNodes()) {
        auto *chassis = qobject_cast<HChassis *>(node);
        // Nodes that are not chassis, or have no transport, are left out; if that leaves nothing,
        // the fallback text is returned.
        if (chassis && chassis->transport())
            text += chassis->label() + chassis->transport()->stateText() + QStringLiteral("\n\n");
    }
    return text.isEmpty() ? tr("No network information available.") : text;
}
