/*
 * Carries calls from QML to the model and the settings stores, and turns drops into editing
 * commands. Most methods forward to m_pModel and do nothing, or answer an empty or false value,
 * while it is null. A drop runs in three steps: its key is resolved through UDragKey, the result
 * goes into the drop members, and executeDropCommand hands this object to a new command as its
 * drop source. Those members keep their values until a later drop writes over them. setContext
 * belongs before setModel and setSceneMenu, since both use the context stored at that moment.
 */
#include "MQmlInterface.h"

#include "AppLogging.h"
#include "BCommand.h"
#include "BCommandFactory.h"
#include "BCommandProcessor.h"
#include "CComposite.h"
#include "CParameter.h"
#include "HParameterSet.h"
#include "MModel.h"
#include "MProject.h"
#include "MeterGaugeLocalization.h"
#include "UDragKey.h"
#include "UIpv4Address.h"
#include "USettingsStores.h"
#include "VModeManager.h"
#include "WDropSite.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QSettings>

namespace {

// Ids passed to BCommandFactory::create, one for each kind of drop.
enum DropCommand { DropControl = 0x2200, DropPanel = 0x2201, DropSite = 0x2202, DropLink = 0x2203 };
// Tells the active tool command which gesture a mouseEvent or keyEvent call stands for.
enum ToolCommand { ToolMove = 0x2001, ToolResize = 0x2002, ToolNudge = 0x2006 };

} // namespace

MQmlInterface::MQmlInterface(QObject *parent)
    : QObject(parent)
    , m_pGaugeNumbers(new MeterGaugeLocalization(this))
{
    m_exitTimer.setSingleShot(true);
    connect(&m_exitTimer, &QTimer::timeout, this, &MQmlInterface::onExitTimerTimeout);
}

MQmlInterface::~MQmlInterface() = default;

void MQmlInterface::setContext(QQmlContext *context)
{
    m_pContext = context;
    // Publishes the context properties with an empty scene list, so QML finds the names defined
    // before there are scenes.
    setSceneMenu(nullptr);
}

void MQmlInterface::setModel(MModel *model)
{
    m_pModel = model;
    if (model) {
        model->setQmlInterface(this);
        model->setQmlContext(m_pContext);
    }
}

void MQmlInterface::setSceneMenu(CComposite *scenes)
{
    if (!m_pContext) {
        qCDebug(lcApp) << "Context not set when loading scene menu.";
        return;
    }
    QStringList names;
    if (scenes) {
        // Null children are skipped, so a menu index can differ from the child's index: with
        // children A, null, B the list is A, B, and B stands at 1 instead of 2.
        for (int i = 0; i < scenes->count(); ++i) {
            if (CControl *child = scenes->at(i))
                names << child->name();
        }
    }
    // The context does not own the objects it is given; the gauge numbers and the message box
    // belong to this interface, which must outlive their use in QML.
    m_pContext->setContextProperty(QStringLiteral("MeterGaugeLocalValue"), m_pGaugeNumbers);
    m_pContext->setContextProperty(QStringLiteral("sceneMenuData"), names);
    m_pContext->setContextProperty(QStringLiteral("MsgBoxController"), &m_messageBox);
}

void MQmlInterface::setSetupMenu(const QString &text)
{
    if (!m_pContext)
        return;
    // Empty parts are kept: "A,,B" gives three entries, and an empty text gives one empty entry,
    // not an empty list.
    m_pContext->setContextProperty(QStringLiteral("setupMenuData"), text.split(QLatin1Char(',')));
}

void MQmlInterface::doubleClickControl()
{
    if (m_pModel)
        m_pModel->notifyControllers(NotifyControlDoubleClicked);
}

void MQmlInterface::exitApplication()
{
    // The call returns to QML first and the program quits from the event loop about 10 ms later.
    // Another call within that time starts the wait again.
    m_exitTimer.start(10);
}

QString MQmlInterface::getExitPIN() const
{
    return MProject::exitPin();
}

void MQmlInterface::setObject(const QString &name, QObject *pObject)
{
    // Other names are ignored. The view item is held in a QPointer and turns null when it is
    // destroyed, but VModeManager holds plain pointers, which stay as they are until set again.
    if (name == QLatin1String("QmlView"))
        m_pViewItem = pObject;
    else if (name == QLatin1String("QmlCanvas"))
        VModeManager::instance()->setCanvasObject(pObject);
    else if (name == QLatin1String("ModalObject"))
        VModeManager::instance()->setModalObject(pObject);
}

void MQmlInterface::canvasResize()
{
    // While the shell loads its rows the view passes through several sizes
    // in one turn; only the one it settles on needs a pass over the widgets.
    if (!m_pModel || m_resizePending)
        return;
    // Set before the call is queued, so three sizes reported in one turn lead to one
    // applyCanvasSize.
    m_resizePending = true;
    QMetaObject::invokeMethod(this, &MQmlInterface::applyCanvasSize, Qt::QueuedConnection);
}

void MQmlInterface::applyCanvasSize()
{
    // Cleared before anything else, so a size reported during this pass queues another one, and a
    // missing model does not block later reports.
    m_resizePending = false;
    if (!m_pModel)
        return;
    // Read before updateScale, because true from it can mean either "scaled" or "nothing had
    // changed"; only the counter tells them apart. If it goes from 4 to 5 the controls are
    // centred, if it stays at 4 they are left alone. They are also centred when updateScale
    // answers false.
    const int passes = m_pModel->scalePasses();
    // Centred for this size already when the view only reported it again.
    if (m_pModel->updateScale() && m_pModel->scalePasses() == passes)
        return;
    m_pModel->centerControls();
}

bool MQmlInterface::shouldDisplayDeviceStatusDashboardIcon()
{
    return m_pModel && m_pModel->hasDeviceStatusDevices();
}

void MQmlInterface::onDeviceStatusDashboardOpen()
{
    if (m_pModel)
        m_pModel->systemCommand(tr("Device Status"));
}

QString MQmlInterface::getVersionText() const
{
    return tr("Version 3.1.18.0") + QStringLiteral("\n\n")
           + tr("Copyright Korvane. All rights reserved.");
}

QString MQmlInterface::getFileVersionString() const
{
    return m_pModel ? m_pModel->fileVersion() : QString();
}

QString MQmlInterface::getProjectInfoString() const
{
    return m_pModel && m_pModel->project() ? m_pModel->project()->infoString() : QString();
}

QString MQmlInterface::getNetworkStatusString() const
{
    return m_pModel ? m_pModel->networkStatusText() : QString();
}

QString MQmlInterface::getMobileIPAddressString() const
{
    return m_pModel ? m_pModel->mobileIpText() : QString();
}

QString MQmlInterface::getReceivePanelString() const
{
    return tr("Receive Control Panel...");
}

QString MQmlInterface::getDesktopOrMobile() const
{
    return QStringLiteral("desktop");
}

void MQmlInterface::saveFullScreenState(bool isFullscreen)
{
    USettingsStores::runtimeStore()->setValue(QLatin1String(USettingsStores::IsFullscreen),
                                              isFullscreen);
}

bool MQmlInterface::loadFullScreenState() const
{
    // Full screen is the answer until a state has been saved.
    return USettingsStores::runtimeStore()
        ->value(QLatin1String(USettingsStores::IsFullscreen), true)
        .toBool();
}

QString MQmlInterface::getQrmPcIp() const
{
    const auto store = USettingsStores::proxyStore();
    // The flag decides, not the address: without it the answer is empty even if an address is
    // stored.
    if (!store->value(QLatin1String(USettingsStores::IsQrmIpSet), false).toBool())
        return QString();
    return store->value(QLatin1String(USettingsStores::ProxyQrmIp), QString()).toString();
}

bool MQmlInterface::setQrmPcIp(const QString &ipValue)
{
    // The amplifiers' transports connect to it: nothing but an IPv4 address.
    if (!isQrmPcIpValid(ipValue))
        return false;
    const auto store = USettingsStores::proxyStore();
    // The address is written before the flag, so a reader that finds the flag set also finds the
    // new address.
    store->setValue(QLatin1String(USettingsStores::ProxyQrmIp), ipValue);
    store->setValue(QLatin1String(USettingsStores::IsQrmIpSet), true);
    return true;
}

bool MQmlInterface::isQrmPcIpValid(const QString &ipValue) const
{
    return UIpv4Address::isValid(ipValue);
}

void MQmlInterface::clearQrmPcIp()
{
    // The entries are overwritten, not removed, so getProxyInfoMsg and getProxyType afterwards
    // answer the texts written here instead of their empty defaults. The flag is dropped before
    // the address is emptied, the reverse of setQrmPcIp, so it never vouches for an emptied
    // address.
    const auto store = USettingsStores::proxyStore();
    store->setValue(QLatin1String(USettingsStores::IsDesignHasQrm), false);
    store->setValue(QLatin1String(USettingsStores::IsQrmIpSet), false);
    store->setValue(
        QLatin1String(USettingsStores::ProxyInfo),
        QString(QStringLiteral("Proxy Info has been cleared.")
                + QStringLiteral(" Reload a new QVX File to initialize proxy information.")));
    store->setValue(QLatin1String(USettingsStores::ProxyType), QStringLiteral("qpd"));
    store->setValue(QLatin1String(USettingsStores::ProxyQrmIp), QString());
}

QString MQmlInterface::getProxyInfoMsg() const
{
    return USettingsStores::proxyStore()
        ->value(QLatin1String(USettingsStores::ProxyInfo), QString())
        .toString();
}

QString MQmlInterface::getProxyType() const
{
    return USettingsStores::proxyStore()
        ->value(QLatin1String(USettingsStores::ProxyType), QString())
        .toString();
}

// Commands are matched exactly, case included. The answer is the model's own, except that
// "statusbar" answers true whether or not anything listens, and an unknown command answers false.
bool MQmlInterface::postCommand(const QString &cmd, const QString &msg)
{
    if (!m_pModel)
        return false;
    if (cmd == QLatin1String("event"))
        return m_pModel->handleEvent(msg);
    if (cmd == QLatin1String("scene"))
        return m_pModel->showScene(msg);
    if (cmd == QLatin1String("statusbar")) {
        emit m_pModel->displayMessage(msg);
        return true;
    }
    if (cmd == QLatin1String("system"))
        return m_pModel->systemCommand(msg);
    return false;
}

// Answers whether the site would take the entry, and records nothing. The key must lead to a
// parameter set that has an entry called text, of the type the site accepts. A failed lookup or
// cast gives null and so ends in false.
bool MQmlInterface::dragEvent(const QString &text, const QString &data, WWidget *pDropSite)
{
    auto *set = qobject_cast<HParameterSet *>(UDragKey::find<HNode>(UDragKey::Node, data));
    const CParameter *entry = set ? HParameterSet::findParameter(set, text) : nullptr;
    auto *site = qobject_cast<WDropSite *>(pDropSite);
    return entry && site && entry->type() == site->acceptedType();
}

void MQmlInterface::dropSite(const QString &text, const QString &data, WWidget *pDropSite)
{
    UDragKey::Match match = UDragKey::Nothing;
    HNode *node = UDragKey::find<HNode>(UDragKey::Node, data, &match);
    // A drop site needs a real node, so the key that stands for no object is refused here too.
    if (match != UDragKey::Live) {
        qCWarning(lcApp) << "Ignoring a drop on a drop site that names no live node:" << data;
        return;
    }
    // The position is not part of this drop; m_dropPosition still holds that of an earlier one.
    m_pDropNode = node;
    m_pDropSite = pDropSite;
    m_dropText = text;
    executeDropCommand(DropSite);
}

void MQmlInterface::dropPanel(const QString &text, const QString &data)
{
    Q_UNUSED(text)
    UDragKey::Match match = UDragKey::Nothing;
    HNode *node = UDragKey::find<HNode>(UDragKey::Node, data, &match);
    if (match != UDragKey::Live) {
        qCWarning(lcApp) << "Ignoring a panel drop that names no live node:" << data;
        return;
    }
    // Only the node is recorded, so the text, position and site are not those of this drop.
    m_pDropNode = node;
    executeDropCommand(DropPanel);
}

void MQmlInterface::panelSetup()
{
    if (m_pModel)
        m_pModel->runPanelSetup();
}

void MQmlInterface::cancelEdit()
{
    if (m_pModel)
        m_pModel->activateSelectTool();
}

void MQmlInterface::dropControl(const QString &text, const QString &data, int x, int y)
{
    // "0" is a graphic or system control, made from the text alone.
    UDragKey::Match match = UDragKey::Nothing;
    HNode *node = UDragKey::find<HNode>(UDragKey::Node, data, &match);
    // Tests for Nothing where the other drops test for Live, since the key that stands for no
    // object is valid here and must get through.
    if (match == UDragKey::Nothing) {
        qCWarning(lcApp) << "Ignoring a control drop that names no live node:" << data;
        return;
    }
    m_pDropNode = node;
    m_dropPosition = QPointF(x, y);
    m_dropText = text;
    executeDropCommand(DropControl);
}

void MQmlInterface::dropLink(const QString &text, const QString &data, int x, int y)
{
    UDragKey::Match match = UDragKey::Nothing;
    // Looked up as a panel, not a node, to match VModel::assignDragKeys, which makes the keys of
    // link entries under UDragKey::Panel.
    CComposite *panel = UDragKey::find<CComposite>(UDragKey::Panel, data, &match);
    if (match != UDragKey::Live) {
        qCWarning(lcApp) << "Ignoring a link drop that names no live panel:" << data;
        return;
    }
    m_pLinkPanel = panel;
    m_dropPosition = QPointF(x, y);
    m_dropText = text;
    executeDropCommand(DropLink);
}

void MQmlInterface::moveControl(float x, float y, uint state)
{
    if (!m_pModel || !m_pModel->toolCommand())
        return;
    // A move has no edge, so -1 takes the place where resizeControl passes one.
    m_pModel->toolCommand()->mouseEvent(QPointF(x, y), -1, ToolMove, int(state));
}

void MQmlInterface::resizeControl(float x, float y, uint edge, uint state)
{
    if (!m_pModel || !m_pModel->toolCommand())
        return;
    m_pModel->toolCommand()->mouseEvent(QPointF(x, y), int(edge), ToolResize, int(state));
}

void MQmlInterface::keyEvent(int key, int modifiers, bool repeat, uint state)
{
    if (!m_pModel || !m_pModel->toolCommand())
        return;
    // Only the arrow keys nudge; other keys end here and never reach the tool.
    if (key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right && key != Qt::Key_Down)
        return;
    m_pModel->toolCommand()->keyEvent(key, modifiers, ToolNudge, repeat, int(state));
}

void MQmlInterface::onExitTimerTimeout()
{
    QCoreApplication::quit();
}

void MQmlInterface::onReceiveModeDialogClosed()
{
    emit receiveDialogCanceled();
}

// Without a factory, a processor or a command for the id, the drop has no effect beyond its
// record.
void MQmlInterface::executeDropCommand(int commandId)
{
    BCommandFactory *factory = BCommandFactory::instance();
    BCommandProcessor *processor = BCommandProcessor::instance();
    if (!factory || !processor)
        return;
    BCommand *command = factory->create(commandId);
    if (!command)
        return;
    // The source and the model are set before captureContext, and all three steps come before
    // execute, so the processor receives a command that is already filled in.
    command->setDropSource(this);
    command->setModel(m_pModel);
    command->captureContext();
    processor->execute(command);
}
