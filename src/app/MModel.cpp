#include "MModel.h"

#include "AppLogging.h"
#include "BCommand.h"
#include "BCommandFactory.h"
#include "BCommandProcessor.h"
#include "CCanvas.h"
#include "CComposite.h"
#include "DCanvasDialog.h"
#include "DDownloadDialog.h"
#include "DExitPinDialog.h"
#include "DIPAddressChangeDialog.h"
#include "DPanelSetupDialog.h"
#include "DPropPanelMaker.h"
#include "DParameterSetDialog.h"
#include "DQmlDeviceStatusDialog.h"
#include "DQmlMessageDialog.h"
#include "DeviceStatusInterfaceObject.h"
#include "HChassis.h"
#include "HNode.h"
#include "HParameterSet.h"
#include "HRoot.h"
#include "IComposite.h"
#include "ITcpClient.h"
#include "KComposite.h"
#include "KMainController.h"
#include "MProject.h"
#include "MQmlInterface.h"
#include "MainWindow.h"
#include "PFileProtocol.h"
#include "PProtocol.h"
#include "PProtocolFactory.h"
#include "PQRMProtocol.h"
#include "UArchive.h"
#include "UMessageBox.h"
#include "USkinLoader.h"
#include "UTesselator.h"
#include "VModeManager.h"
#include "WDelegate.h"
#include "WWidget.h"
#include "WWidgetFactory.h"

#include <QGuiApplication>
#include <QNetworkInterface>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QStandardItemModel>

namespace {
// Models alive that hold the shared delegate, mode manager and tesselator.
int &sharedHolders()
{
    static int holders = 0;
    return holders;
}
} // namespace

MModel::MModel()
{
    m_pControllers = new KComposite();
    m_pControllers->setModel(this);
    m_mobileAddress = QHostAddress(QString::fromLatin1(DefaultMobileAddress));
    m_pInterfaces = new IComposite();
    m_pDeviceStatusDialog = std::make_unique<DQmlDeviceStatusDialog>();
    // A dropped parameter list asks the user for its sets (a plain function:
    // it outlives any one model).
    HParameterSet::setSetChooser(&DParameterSetDialog::chooseSets);
    // A selected control's widget asks for its property panel.
    WWidget::setPanelMaker(&DPropPanelMaker::create);
    // Tools > Canvas... runs the canvas dialog, which lives above the canvas.
    CCanvas::setSetupDialog(&DCanvasDialog::run);
}

MModel::~MModel()
{
    delete m_pCommandProcessor.data();
    // Deleting the composite deletes every controller once; each takes itself
    // out of the composite through removeController while that runs.
    delete m_pControllers;
    m_pControllers = nullptr;
    m_pCanvasSettings = nullptr; // belonged to the main controller
    m_pMainWindow = nullptr;
    m_pQmlFrame = nullptr;
    delete m_pToolCommand;
    m_pToolCommand = nullptr;
    // The archive is its own and only closes; what the models share goes with
    // the last of them.
    const bool lastHolder = m_holdsShared && --sharedHolders() == 0;
    if (lastHolder)
        UArchive::instance()->close();
    else
        (void)m_pModeManager.release();
    // The dashboard's device objects go with the device tree.
    closeDeviceStatus();
    deleteContents();
    if (lastHolder)
        delete m_pDelegate;
    else if (m_pDelegate && m_pDelegate->factory() && m_pDelegate->factory()->model() == this)
        m_pDelegate->setFactory(nullptr); // it would build for a model that is gone
    m_pDelegate = nullptr;
    delete m_pInterfaces;
    m_pInterfaces = nullptr;
    if (lastHolder)
        delete m_pTesselator;
    m_pTesselator = nullptr;
    // The dashboard member goes next, then the mode manager declared before it.
}

void MModel::selectWithTool(CControl *control, int keys)
{
    if (!m_pToolCommand)
        return;
    m_pToolCommand->setModifiers(keys);
    m_pToolCommand->selectItem(control);
    m_pToolCommand->activate(0);
}

void MModel::toolGesture(CControl *control, QPointF point, int handle, int commandId, int phase)
{
    if (!m_pToolCommand)
        return;
    m_pToolCommand->setControl(control);
    m_pToolCommand->mouseEvent(point, handle, commandId, phase);
}

MQmlInterface *MModel::qmlInterface() const
{
    return m_pQmlInterface.data();
}

void MModel::setQmlInterface(MQmlInterface *root)
{
    m_pQmlInterface = root;
    connectCanvasFunctions();
}

void MModel::connectCanvasFunctions()
{
    QObject *canvas = VModeManager::instance()->canvasObject();
    if (!m_pQmlInterface || !canvas)
        return;
    // The canvas implements these as QML functions, so they are reached by signature.
    connect(this, SIGNAL(reloadCanvas()), canvas, SLOT(reloadCanvas()), Qt::UniqueConnection);
    connect(this, SIGNAL(resetCanvas()), canvas, SLOT(resetCanvas()), Qt::UniqueConnection);
}

void MModel::setQmlContext(QQmlContext *context)
{
    m_pQmlContext = context;
}

void MModel::setCanvas(CCanvas *canvas)
{
    m_pCanvasSettings = canvas;
    if (canvas)
        canvas->setModel(this);
}

void MModel::bindWidgetFactory()
{
    if (!m_pDelegate || !m_pDelegate->factory() || !m_pQmlInterface)
        return;
    WWidgetFactory *factory = m_pDelegate->factory();
    factory->setParentItem(qobject_cast<QQuickItem *>(qmlView()));
    factory->setContext(m_pQmlContext);
    factory->setModel(this);
}

void MModel::initialize()
{
    createContents();

    m_pollingTimer.stop();
    m_pollingTimer.setObjectName(QStringLiteral("polling"));
    m_pollingTimer.setParent(this);
    m_pollingTimer.setInterval(m_pollingPeriodMs);
    connect(&m_pollingTimer, &QTimer::timeout, this, &MModel::doPolling, Qt::UniqueConnection);

    if (!m_holdsShared) {
        m_holdsShared = true;
        ++sharedHolders();
    }
    m_pDelegate = WDelegate::instance();
    if (m_pDelegate) {
        auto *factory = new WWidgetFactory();
        if (m_pQmlInterface) {
            factory->setParentItem(qobject_cast<QQuickItem *>(qmlView()));
            factory->setContext(m_pQmlContext);
            factory->setModel(this);
        }
        m_pDelegate->setFactory(factory);
        updateScale();
    }
    m_pModeManager.reset(VModeManager::instance());
    m_pTesselator = UTesselator::instance();
    m_pCommandProcessor = BCommandProcessor::instance();

    if (BCommand *tool = BCommandFactory::instance()->create(BCommand::ToolSelect)) {
        m_pToolCommand = tool;
        tool->setModel(this);
        tool->captureContext();
    }

    emit selectState(false);
    emit ccpState(false);
}

// Controller registry

void MModel::addController(KController *controller)
{
    if (m_pControllers && controller)
        m_pControllers->add(controller);
}

void MModel::removeController(KController *controller)
{
    if (m_pControllers && controller && controller != m_pControllers)
        m_pControllers->remove(controller);
}

KController *MModel::findController(ControllerType type) const
{
    return m_pControllers ? m_pControllers->findById(type) : nullptr;
}

void MModel::notifyControllers(NotifyCode code)
{
    // The controllers would read a tree that is half gone.
    if (m_pControllers && !isClearing())
        m_pControllers->notify(code);
}

// QML view state

bool MModel::hasView() const
{
    return m_pQmlInterface != nullptr;
}

QObject *MModel::qmlView() const
{
    return m_pQmlInterface ? m_pQmlInterface->viewItem() : nullptr;
}

void MModel::setQmlRootProperty(const char *name, const QVariant &value)
{
    if (m_pQmlInterface)
        m_pQmlInterface->setProperty(name, value);
}

QVariant MModel::qmlProperty(const char *name) const
{
    return m_pQmlInterface ? m_pQmlInterface->property(name) : QVariant();
}

QQuickItem *MModel::createQmlItem(const QUrl &url, QObject *owner)
{
    if (!owner || !m_pQmlContext || !m_pQmlContext->engine())
        return nullptr;
    auto *component = new QQmlComponent(m_pQmlContext->engine(), url, owner);
    QObject *object = component->create(m_pQmlContext);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item)
        delete object;
    return item;
}

bool MModel::computeViewScale()
{
    if (!m_pQmlInterface)
        return false;
    // The canvas's height in design units, whatever its controls cover: the
    // panels keep their layout (CComposite::scaleBy), so the text and grid
    // scale must not follow the controls' outline either.
    const float h = m_pQmlInterface->property("maxControlHeight").toFloat();
    if (QObject *view = qmlView()) {
        m_viewHeight = view->property("height").toFloat();
        m_viewWidth = view->property("width").toFloat();
    }
    // No controls and no maximum height would divide by zero: keep the old scale.
    if (m_viewHeight > 0 && h > 0) {
        m_scale = m_viewHeight / h;
        setQmlRootProperty("viewScale", m_scale);
        return true;
    }
    return false;
}

bool MModel::updateScale()
{
    if (!m_pRootNode || !m_pQmlInterface)
        return false;
    if (!computeViewScale())
        return false;
    ScaleInputs inputs;
    inputs.viewWidth = m_viewWidth;
    inputs.viewHeight = m_viewHeight;
    inputs.scale = m_scale;
    inputs.aspect = m_pCanvasSettings ? m_pCanvasSettings->aspect() : 0.0f;
    inputs.multiply = m_pCanvasSettings ? m_pCanvasSettings->multiplyScaleFactor() : false;
    bool tall = false;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->geometry();
        tall = g.width() > 0 && float(g.height()) / float(g.width()) >= 2.0f;
    }
    inputs.size = tall ? m_viewWidth : m_viewHeight;
    // Panels follow the canvas's own size, which its settings fix: the view
    // passes through other sizes while the shell reloads its rows.
    if (m_pCanvasSettings && m_pCanvasSettings->width() > 0 && m_pCanvasSettings->height() > 0)
        inputs.size = float(tall ? m_pCanvasSettings->width() : m_pCanvasSettings->height());
    // The view reports its size again each time its rows are made anew; the
    // same size and factor over the same panels would change nothing.
    if (m_lastScale && *m_lastScale == inputs && !(m_pScenes && m_pScenes->awaitsScale()))
        return true;
    m_lastScale = inputs;
    ++m_scalePasses;
    if (m_pDelegate) {
        m_pDelegate->setAspectRatio(inputs.aspect);
        m_pDelegate->setBuildScale(m_scale);
    }
    if (!m_pScenes)
        return true;
    m_pScenes->scaleBy(1.0f, inputs.size, inputs.multiply);
    setQmlRootProperty("textSize", int(float(BaseTextSize) * m_scale));
    setQmlRootProperty("pixelScale", m_scale);
    return true;
}

void MModel::updateSceneMenu()
{
    if (!m_pQmlInterface)
        return;
    const bool isRoot = m_pScenes && m_pScenes->type() == QLatin1String("Scenes");
    m_pQmlInterface->setSceneMenu(isRoot ? m_pScenes : nullptr);
}

void MModel::updateHeaderTitle()
{
    if (m_pProject)
        setQmlRootProperty("headerTitle", m_pProject->facilityName());
}

// Skins

bool MModel::applySkinFile(const QString &name)
{
    if (!m_pQmlInterface)
        return false;
    USkinLoader loader(m_pQmlInterface);
    const bool loaded = loader.loadSkin(name);
    if (loaded && m_pCanvasSettings)
        m_pCanvasSettings->refresh();
    return loaded;
}

// Editing

void MModel::clearHistory()
{
    if (m_pCommandProcessor)
        m_pCommandProcessor->clear();
}

void MModel::resetEditing()
{
    clearHistory();
    if (m_pToolCommand)
        m_pToolCommand->reset();
    if (m_pScenes) {
        clearScenes();
        if (m_pRootNode)
            m_pRootNode->deleteIfTemporary();
        emit selectState(false);
        emit ccpState(false);
    }
    if (m_pCanvasSettings)
        m_pCanvasSettings->reset();
}

void MModel::activateSelectTool()
{
    if (m_pToolCommand)
        m_pToolCommand->activate(1);
}

void MModel::buildHardwareModel(QStandardItemModel *model)
{
    if (!m_pRootNode) {
        qCDebug(lcApp) << "MModel::buildHardwareModel m_pRootNode not defined. Skipping buildModel";
        return;
    }
    m_pRootNode->buildModel(model);
}

bool MModel::runPanelSetup()
{
    if (!m_pCanvasSettings)
        return false;
    clearHistory();
    DPanelSetupDialog dialog;
    dialog.setModel(this);
    const bool accepted = dialog.doModal();
    // A cancelled dialog keeps its scene and panel changes; they must not
    // pass Exit, New or Open without the unsaved-changes question.
    if (accepted || dialog.changedCanvas())
        m_isModified = true;
    if (accepted)
        m_pCanvasSettings->refresh();
    return accepted;
}

// Modes

void MModel::setEditMode(bool on)
{
    setQmlRootProperty("editModeEnable", on);
    if (m_pToolCommand)
        m_pToolCommand->setActive(on);
    if (m_pControllers) {
        if (KController *main = findController(ControllerMain))
            main->checkAction(ActionEditMode, on);
        if (KController *tree = findController(ControllerTree))
            tree->setEditEnabled(on);
    }
    if (m_pScenes)
        m_pScenes->setEditMode(on);
}

void MModel::toggleEditMode()
{
    setEditMode(!isEditMode());
}

QList<HNode *> MModel::chassisNodes() const
{
    QList<HNode *> nodes;
    if (m_pRootNode)
        m_pRootNode->collectByCategory(QStringLiteral("Chassis"), &nodes);
    return nodes;
}

void MModel::setOnline(bool online)
{
    if (!m_pRootNode)
        return;
    for (HNode *node : chassisNodes()) {
        auto *chassis = qobject_cast<HChassis *>(node);
        if (!chassis)
            continue;
        // Once per device, however often the model goes online.
        connect(chassis, &HChassis::transportStateChanged, this, &MModel::interfaceStatusChanged,
                Qt::UniqueConnection);
        chassis->setOnline(online);
        PProtocol *protocol = chassis->protocol();
        if (!protocol)
            continue;
        // Once per chassis and protocol: every switch would otherwise add a
        // further run of the handler to each change.
        connect(chassis, &HChassis::onlineStateChanged, protocol, &PProtocol::onOnlineStateChanged,
                Qt::UniqueConnection);
        connect(protocol, &PProtocol::valueWritten, this, &MModel::deferPolling,
                Qt::UniqueConnection);
        protocol->onOnlineStateChanged(online);
        protocol->setModel(this);
    }
    if (online)
        m_pollingTimer.start(m_pollingPeriodMs);
    else
        m_pollingTimer.stop();
    m_isPolling = online;
    if (m_pCurrentPanel)
        m_pCurrentPanel->setPolling(online);
    m_isOnline = online;
}

void MModel::updateInterfaces()
{
    if (!m_pRootNode)
        return;
    m_pInterfaces->clear(false);
    for (HNode *node : chassisNodes()) {
        if (auto *chassis = qobject_cast<HChassis *>(node))
            m_pInterfaces->add(chassis->transport());
    }
    m_pInterfaces->emitState();
}

void MModel::pollCurrentPanel()
{
    if (m_pCurrentPanel)
        m_pCurrentPanel->poll();
}

void MModel::setPollingFlag(bool on)
{
    m_isPolling = on;
    if (m_pCurrentPanel)
        m_pCurrentPanel->setPolling(on);
    if (!on && m_pollingTimer.isActive())
        m_pollingTimer.start();
}

void MModel::deferPolling()
{
    setPollingFlag(false);
}

// QML-facing answers

void MModel::restackPanel(CComposite *panel)
{
    auto *view = qobject_cast<QQuickItem *>(qmlView());
    if (!m_pQmlInterface || !panel || !view)
        return;
    panel->setParentItem(nullptr);
    panel->setParentItem(view);
}

bool MModel::showQmlMessage(const QString &title, const QString &text, const char *qmlFile)
{
    DQmlMessageDialog box;
    box.setQmlFile(QUrl(QLatin1String(qmlFile)));
    box.setButtonText(tr("OK"));
    box.setContext(m_pQmlContext);
    box.setTitle(title);
    box.setText(text);
    return box.doModal() != 0;
}

bool MModel::systemCommand(const QString &text)
{
    static const char messageBox[] = "qrc:/qml/objects/QmlMessageDialog.qml";
    if (text.startsWith(tr("IP Address")))
        return showQmlMessage(text, ipAddressList(), messageBox);
    if (text.startsWith(tr("Network Status")))
        return showQmlMessage(text, networkStatusText(), messageBox);
    if (text.startsWith(tr("Project Information")))
        return showQmlMessage(text, m_pProject ? m_pProject->infoString() : QString(), messageBox);
    if (text.startsWith(tr("About")))
        return showQmlMessage(text, aboutText(), "qrc:/qml/objects/QmlAboutDialog.qml");
    if (text.startsWith(tr("Device Status")))
        return showDeviceStatus();
    return false;
}

bool MModel::hasDeviceStatusDevices()
{
    buildDeviceStatusList();
    return !m_deviceStatusList.isEmpty();
}

void MModel::buildDeviceStatusList()
{
    m_deviceStatusList.clear();
    QList<HNode *> chassisList;
    if (!m_pRootNode || !m_pRootNode->collectDashboardChassis(&chassisList))
        return;
    for (HNode *node : std::as_const(chassisList)) {
        auto *chassis = qobject_cast<HChassis *>(node);
        if (!chassis)
            continue;
        const bool amplifier = chassis->isAmplifier();
        PProtocol *protocol = amplifier ? static_cast<PProtocol *>(chassis->amplifierProtocol())
                                        : chassis->protocol();
        if (amplifier && !protocol)
            continue;
        // One object per chassis, kept from build to build: the tool bar asks
        // for the list often, and an open dashboard holds the objects.
        auto *device = chassis->findChild<DeviceStatusInterfaceObject *>(
            QString(), Qt::FindDirectChildrenOnly);
        if (!device)
            device = new DeviceStatusInterfaceObject(chassis);
        device->setDeviceType(amplifier ? QStringLiteral("QRM") : chassis->getFolder());
        device->setProtocol(protocol);
        device->setName(chassis->label());
        device->setIpAddress(chassis->ipAddress());
        m_deviceStatusList.append(device);
    }
}

bool MModel::showDeviceStatus()
{
    // The arrays' sockets and the amplifiers' streams open only online.
    if (!m_isOnline) {
        const UMessageBox::Button answer = UMessageBox::question(
            m_pMainWindow, tr("Device Status"),
            tr("The device status can only be read while online. Go online now?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes)
            return false;
        if (auto *main = static_cast<KMainController *>(findController(ControllerMain)))
            main->toggleConnection();
        else
            setOnline(true);
        if (!m_isOnline)
            return false;
    }
    buildDeviceStatusList();
    if (m_pQmlContext)
        m_pQmlContext->setContextProperty(QStringLiteral("deviceStatusController"),
                                          m_pDeviceStatusDialog.get());
    m_pDeviceStatusDialog->setSource(
        QUrl(QStringLiteral("qrc:/qml/objects/deviceStatusObjects/QmlDeviceStatusRootView.qml")));
    m_pDeviceStatusDialog->setContext(m_pQmlContext);
    return m_pDeviceStatusDialog->doModal(m_deviceStatusList);
}

void MModel::closeDeviceStatus()
{
    if (m_pDeviceStatusDialog)
        m_pDeviceStatusDialog->close();
    m_deviceStatusList.clear();
}

QString MModel::networkStatusText() const
{
    QString text;
    for (HNode *node : chassisNodes()) {
        auto *chassis = qobject_cast<HChassis *>(node);
        if (chassis && chassis->transport())
            text += chassis->label() + chassis->transport()->stateText() + QStringLiteral("\n\n");
    }
    return text.isEmpty() ? tr("No network information available.") : text;
}

QString MModel::ipAddressList() const
{
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    if (addresses.isEmpty())
        return QStringLiteral("No network interfaces found.");
    QString text;
    for (const QHostAddress &address : addresses) {
        const QString s = address.toString();
        if (!s.contains(QLatin1Char(':')) && !s.startsWith(QLatin1String("127.0.0")))
            text += s + QLatin1Char('\n');
    }
    return text.isEmpty() ? QStringLiteral("No network connection detected.") : text;
}

QString MModel::mobileIpText() const
{
    return tr("Mobile IP Address:\n\n") + ipAddressList();
}

// The window and the application

void MModel::refreshCanvasView()
{
    if (auto *window = qobject_cast<MainWindow *>(m_pMainWindow))
        window->refreshCanvasView();
}

QString MModel::aboutText() const
{
    return tr("Version 3.1.18.0") + QStringLiteral("\n\n")
           + tr("Meridyn Remote builder. Copyright (C) Meridyn. All rights reserved.");
}

// Sending to the companion app, device addresses, exit PIN

bool MModel::hasSetupAccess() const
{
    if (!m_pCanvasSettings || !m_pScenes)
        return false;
    const QString toolBar = QStringLiteral("ToolBar");
    if (m_pCanvasSettings->qmlProperty(QStringLiteral("topRow")).contains(toolBar)
        || m_pCanvasSettings->qmlProperty(QStringLiteral("bottomRow")).contains(toolBar))
        return true;
    return m_pScenes->findByName(QStringLiteral("SettingsButton")) != nullptr;
}

bool MModel::sendPanelFile()
{
    if (!m_pScenes || !m_pRootNode)
        return false;
    if (!hasSetupAccess()) {
        UMessageBox::warning(
            nullptr, tr("Error: "),
            tr("The Canvas does not include a toolbar and a\nSetup Button was not "
               "found in any of the panels.\nThe project must contain a Setup "
               "Button, or else\ndownloading a control panel will not be possible."));
        return false;
    }
    if (m_filePath.isEmpty() || m_isModified || m_isUntitled) {
        UMessageBox::warning(nullptr, tr("Warning"),
                             tr("Please Save before Sending to Mobile Device"));
        return false;
    }
    {
        DDownloadDialog dialog;
        dialog.address.setAddress(m_mobileAddress);
        dialog.loadAddress();
        if (dialog.exec() != QDialog::Accepted)
            return false;
        m_mobileAddress = dialog.address.address();
    }
    const QString address = m_mobileAddress.toString();
    std::unique_ptr<PProtocol> protocol(PProtocolFactory().create(QStringLiteral("File")));
    auto *pFile = qobject_cast<PFileProtocol *>(protocol.get());
    if (!pFile)
        return false;
    std::unique_ptr<ITcpClient> client =
        pFile->connectTo(m_mobileAddress, MobilePort, MobileConnectWaitMs);
    if (!client) {
        UMessageBox::warning(nullptr, tr("Connection"), tr("Could not connect to: ") + address);
        return false;
    }
    pFile->setWriteWaitMs(m_mobileWriteWaitMs);
    // The send ends the stream itself and is sent only when the receiver then
    // closed in order; anything short of that gets a reset, so a short file
    // is never taken for the panel set.
    const bool sent = pFile->sendFile(m_filePath);
    if (!sent)
        client->abortConnection();
    const PFileProtocol::Outcome outcome = pFile->outcome();
    const QString details = pFile->failureText();
    pFile->setInterface(nullptr);
    client->setProtocol(nullptr);
    client.reset();
    protocol.reset();

    const QString title = tr("Send to Mobile Device");
    switch (outcome) {
    case PFileProtocol::Sent:
        UMessageBox::information(nullptr, title, tr("The panel file was sent to %1.").arg(address));
        break;
    case PFileProtocol::Aborted:
    case PFileProtocol::Failed:
        UMessageBox::warning(nullptr, title, tr("The transfer to %1 %2.").arg(address, details));
        break;
    case PFileProtocol::NotStarted:
        UMessageBox::warning(nullptr, title,
                             tr("%1 could not be read: nothing was sent.").arg(m_filePath));
        break;
    }
    return sent;
}

void MModel::updateIPAddresses()
{
    if (!m_pRootNode)
        return;
    const QString title = tr("IP Address Updater");
    QList<HNode *> nodes;
    if (!m_pRootNode->collectByCategory(QStringLiteral("Chassis"), &nodes))
        qCWarning(lcApp) << "MModel::updateIPAddresses() - No node list obtained from m_pRootNode";
    int counted = 0;
    for (HNode *pNode : std::as_const(nodes)) {
        auto *pChassis = qobject_cast<HChassis *>(pNode);
        if (!pChassis)
            continue;
        const QString name = pChassis->label();
        if (pChassis->isOnline()) {
            UMessageBox::warning(
                nullptr, title, tr("%1 is online, so its IP address cannot be updated.").arg(name));
            continue;
        }
        const QString old = pChassis->ipAddress();
        qCInfo(lcApp).noquote() << "upDateIPAddresses, chassis = " << name << " IP = " << old;
        QString address = old;
        const int answer = askIpAddress(name, address);
        ++counted;
        if (answer == 2)
            break;
        if (answer != 1)
            continue;
        pChassis->setIpAddress(address);
        // Only a device so marked writes its connection, new address included.
        pChassis->setFlags(NodeHasUsedChild);
        qCInfo(lcApp).noquote() << "upDateIPAddresses, chassis = " << name << " IP = " << address;
        pChassis->resetInterface();
        m_isModified = true;
    }
    if (counted == 0)
        UMessageBox::warning(nullptr, title,
                             tr("No items with IP addresses found.  Is a Remote App loaded?"));
}

int MModel::askIpAddress(const QString &name, QString &address)
{
    DIPAddressChangeDialog dialog;
    dialog.setBlockName(name);
    dialog.setIpAddress(address);
    dialog.exec();
    qCDebug(lcApp) << "Done blocking for Button Press.";
    switch (dialog.IPChoice()) {
    case DIPAddressChangeDialog::ChoiceOk: {
        const QString entered = dialog.ipAddress();
        if (entered == address)
            return 0;
        address = entered;
        return 1;
    }
    case DIPAddressChangeDialog::RejectAll:
        return 2;
    default:
        return 0;
    }
}

void MModel::setExitPin()
{
    DExitPinDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    MProject::setExitPin(dialog.enteredPin());
    m_isModified = true;
}

// Slots

void MModel::doPolling()
{
    // A panel whose flag a send cleared polls nothing this tick.
    pollCurrentPanel();
    m_isPolling = true;
    if (m_pCurrentPanel)
        m_pCurrentPanel->setPolling(true);
}

void MModel::interfaceStatusChanged(bool isConnected)
{
    if (!m_pQmlInterface || !m_pInterfaces)
        return;
    const int connected = m_pInterfaces->connectedCount();
    const int members = m_pInterfaces->count();
    const char *image = "/indicator_ylw.png";
    if (connected == 0)
        image = "/indicator_red.png";
    else if (connected == members)
        image = "/indicator_grn.png";
    const QString path = QStringLiteral("../../images/skins/")
                         + (m_pCanvasSettings ? m_pCanvasSettings->skin() : QString())
                         + QLatin1String(image);
    setQmlRootProperty("connectInd", path);
    setConnectionIndicator(path);
    emit changedStatusIndicator();
    if (isConnected)
        return;
    // Any drop resets every protocol: each device is asked again whether it
    // takes subscriptions, so a rack that kept its connection is probed afresh.
    m_pInterfaces->notifyProtocol();
}

void MModel::applicationStateChanged(Qt::ApplicationState) {}

void MModel::aboutToQuit() {}

void MModel::onExtraRefreshTimerTimeout()
{
    updateScale();
    centerControls();
    updateSceneMenu();
    refreshPageState();
    updateSceneTitle();
    updateHeaderTitle();
}

bool MModel::getIsScaleMultiply()
{
    return m_pCanvasSettings ? m_pCanvasSettings->multiplyScaleFactor() : true;
}
