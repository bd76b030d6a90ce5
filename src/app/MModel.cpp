/*
 * Ties an open document to its window: the QML view, the controllers, the active tool and the
 * helper objects that models share. Much of the work is passed straight on to the online session,
 * view scale, mobile transfer and device status objects, which the constructor builds around this
 * model. After construction, initialize creates the document contents, readies the session's timer
 * and takes the shared objects. The QML context has to be set before the widget factory is filled,
 * which happens in initialize if the QML interface is already known and otherwise in
 * bindWidgetFactory. The destructor takes everything down in a fixed order.
 */
#include "MModel.h"

#include "AppLogging.h"
#include "BCommand.h"
#include "BCommandFactory.h"
#include "BCommandProcessor.h"
#include "CCanvas.h"
#include "CComposite.h"
#include "DCanvasDialog.h"
#include "DPanelSetupDialog.h"
#include "DPropPanelMaker.h"
#include "DParameterSetDialog.h"
#include "DQmlDeviceStatusDialog.h"
#include "DQmlMessageDialog.h"
#include "DeviceStatusInterfaceObject.h"
#include "HParameterSet.h"
#include "HRoot.h"
#include "KComposite.h"
#include "KMainController.h"
#include "MDeviceStatusList.h"
#include "MDocumentView.h"
#include "MProject.h"
#include "MQmlInterface.h"
#include "MViewScale.h"
#include "UArchive.h"
#include "UTesselator.h"
#include "VModeManager.h"
#include "WDelegate.h"
#include "WWidget.h"
#include "WWidgetFactory.h"

#include <QNetworkInterface>
#include <QQmlContext>
#include <QQuickItem>
#include <QStandardItemModel>

namespace {
// Models alive that hold the shared delegate, mode manager and tesselator.
int &sharedHolders()
{
    // Raised in initialize and lowered in the destructor, so the model that brings it back to 0 is
    // the one that deletes the shared objects. Returning a reference lets both places change the
    // same count.
    static int holders = 0;
    return holders;
}
} // namespace

// The helpers receive a reference to this model while it is still being built, so their
// constructors should keep it and not call MModel methods through it.
MModel::MModel()
    : m_pDocumentView(std::make_unique<MDocumentView>(*this))
    , m_pOnline(std::make_unique<MOnlineSession>(*this))
    , m_pViewScale(std::make_unique<MViewScale>(*this))
    , m_pMobile(std::make_unique<MMobileTransfer>(*this))
    , m_pDeviceStatus(std::make_unique<MDeviceStatusList>(*this))
{
    setView(m_pDocumentView.get());
    m_pControllers = new KComposite();
    m_pControllers->setModel(this);
    // The session works out the image path and this handler passes it to the document. Giving this
    // as the context ends the connection when the model goes.
    connect(m_pOnline.get(), &MOnlineSession::indicatorChanged, this, [this](const QString &path) {
        setConnectionIndicator(path);
        emit changedStatusIndicator();
    });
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
    // Cleared only after the delete, because controllers reach the composite through this pointer
    // while they are being deleted. From here on addController, removeController and
    // findController do nothing, whoever calls them during the rest of the teardown.
    m_pControllers = nullptr;
    m_pCanvasSettings = nullptr; // belonged to the main controller
    m_pMainWindow = nullptr;
    m_pQmlFrame = nullptr;
    delete m_pToolCommand;
    m_pToolCommand = nullptr;
    // The archive is its own and only closes; what the models share goes with
    // the last of them.
    const bool lastHolder = m_holdsShared && --sharedHolders() == 0;
    // A model that never ran initialize stops at the first half of the test above and leaves the
    // count alone. With two initialized models, the first to go takes it from 2 to 1 and the
    // second from 1 to 0. Any model but the last must release the mode manager, or its unique_ptr
    // would delete an object the others still use.
    if (lastHolder)
        UArchive::instance()->close();
    else
        (void)m_pModeManager.release();
    // The dashboard's device objects go with the device tree.
    closeDeviceStatus();
    // The contents go while the delegate and the tesselator still exist; both are deleted further
    // down, and only by the last holder.
    deleteContents();
    // A delegate that lives on may already carry another model's factory, so the factory is taken
    // away only if it still names this model.
    if (lastHolder)
        delete m_pDelegate;
    else if (m_pDelegate && m_pDelegate->factory() && m_pDelegate->factory()->model() == this)
        m_pDelegate->setFactory(nullptr); // it would build for a model that is gone
    m_pDelegate = nullptr;
    if (lastHolder)
        delete m_pTesselator;
    m_pTesselator = nullptr;
    // What is left of the document goes without the window.
    setView(nullptr);
    // The dashboard member goes next, then the mode manager declared before it.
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

// Does nothing until both the QML interface and the canvas object exist. UniqueConnection lets it
// run again for the same canvas without making each signal call its QML function twice.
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

// The canvas is borrowed: the main controller owns it, and this class never deletes it. Null is
// accepted and leaves the model without canvas settings, which the methods here check for.
void MModel::setCanvas(CCanvas *canvas)
{
    m_pCanvasSettings = canvas;
    if (canvas)
        canvas->setModel(this);
}

// Completes the factory when the QML interface arrives after initialize has run. It makes the same
// three settings that initialize makes when the interface is there from the start, so a change to
// one place belongs in the other too.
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

    m_pOnline->initialize();

    if (!m_holdsShared) {
        m_holdsShared = true;
        ++sharedHolders();
    }
    // The factory is installed even without a QML interface; it then has no parent item, context
    // or model until bindWidgetFactory supplies them. The scale is updated last, once the delegate
    // has its factory.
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
    // The unique_ptr now holds an object that other models may hold as well, which is why the
    // destructor releases it unless this is the last holder.
    m_pModeManager.reset(VModeManager::instance());
    m_pTesselator = UTesselator::instance();
    m_pCommandProcessor = BCommandProcessor::instance();

    // The tool belongs to this model and is deleted in its destructor. If the factory returns null
    // the pointer stays null, so code that uses the tool tests it first.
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
    // The composite is itself a controller, so this test keeps it from being removed from itself.
    if (m_pControllers && controller && controller != m_pControllers)
        m_pControllers->remove(controller);
}

KController *MModel::findController(ControllerType type) const
{
    return m_pControllers ? m_pControllers->findById(type) : nullptr;
}

// QML view state

bool MModel::computeViewScale()
{
    return m_pViewScale->computeViewScale();
}

bool MModel::updateScale()
{
    return m_pViewScale->updateScale();
}

int MModel::scalePasses() const
{
    return m_pViewScale->scalePasses();
}

void MModel::updateSceneMenu()
{
    if (!m_pQmlInterface)
        return;
    // Scenes of any other type give the menu a null, as does having no scenes at all.
    const bool isRoot = m_pScenes && m_pScenes->type() == QLatin1String("Scenes");
    m_pQmlInterface->setSceneMenu(isRoot ? m_pScenes : nullptr);
}

void MModel::updateHeaderTitle()
{
    if (m_pProject)
        setQmlRootProperty("headerTitle", m_pProject->facilityName());
}

// Editing

void MModel::clearHistory()
{
    if (m_pCommandProcessor)
        m_pCommandProcessor->clear();
}

void MModel::resetEditing()
{
    // The history, the tool and the canvas settings are reset in every case where they exist; the
    // temporary root node and the two state signals are dealt with only when there are scenes.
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
    // Runs before the dialog opens, so the command history is gone even if the user cancels.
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
    // One switch has to reach the QML root, the tool, the main controller's action, the tree and
    // the scenes, or they would disagree about the mode. Those that don't exist yet are skipped.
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

void MModel::setOnline(bool online)
{
    m_pOnline->setOnline(online);
}

void MModel::updateInterfaces()
{
    m_pOnline->updateInterfaces();
}

void MModel::pollCurrentPanel()
{
    m_pOnline->pollCurrentPanel();
}

void MModel::setPollingFlag(bool on)
{
    m_pOnline->setPollingFlag(on);
}

void MModel::setPollingPeriodMs(int ms)
{
    m_pOnline->setPollingPeriodMs(ms);
}

void MModel::deferPolling()
{
    m_pOnline->deferPolling();
}

// QML-facing answers

bool MModel::showQmlMessage(const QString &title, const QString &text, const char *qmlFile)
{
    DQmlMessageDialog box;
    box.setQmlFile(QUrl(QLatin1String(qmlFile)));
    box.setButtonText(tr("OK"));
    box.setContext(m_pQmlContext);
    box.setTitle(title);
    box.setText(text);
    // Any result other than 0 counts as true.
    return box.doModal() != 0;
}

bool MModel::systemCommand(const QString &text)
{
    // Commands are recognized by the start of their translated text, so the caller must pass text
    // in the same language: "About..." matches "About". The full text also serves as the message
    // title. False means either that nothing matched or that the dialog itself gave 0.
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
    return m_pDeviceStatus->hasDevices();
}

void MModel::buildDeviceStatusList()
{
    m_pDeviceStatus->build();
}

const QList<DeviceStatusInterfaceObject *> &MModel::deviceStatusList() const
{
    return m_pDeviceStatus->devices();
}

DQmlDeviceStatusDialog &MModel::deviceStatusDialog()
{
    return m_pDeviceStatus->dialog();
}

bool MModel::showDeviceStatus()
{
    return m_pDeviceStatus->show();
}

void MModel::closeDeviceStatus()
{
    m_pDeviceStatus->close();
}

QString MModel::networkStatusText() const
{
    return m_pOnline->networkStatusText();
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
    // Here the machine has addresses but all were filtered out, a different case from the empty
    // list above, so it gets its own message.
    return text.isEmpty() ? QStringLiteral("No network connection detected.") : text;
}

QString MModel::mobileIpText() const
{
    return tr("Mobile IP Address:\n\n") + ipAddressList();
}

QString MModel::aboutText() const
{
    return tr("Version 3.1.18.0") + QStringLiteral("\n\n")
           + tr("Meridyn Remote builder. Copyright (C) Meridyn. All rights reserved.");
}

// Sending to the companion app, device addresses, exit PIN

bool MModel::hasSetupAccess() const
{
    return m_pMobile->hasSetupAccess();
}

bool MModel::sendPanelFile()
{
    return m_pMobile->sendPanelFile();
}

void MModel::updateIPAddresses()
{
    m_pMobile->updateIPAddresses();
}

int MModel::askIpAddress(const QString &name, QString &address)
{
    return m_pMobile->askIpAddress(name, address);
}

void MModel::setExitPin()
{
    m_pMobile->setExitPin();
}

// Slots

void MModel::doPolling()
{
    m_pOnline->doPolling();
}

void MModel::interfaceStatusChanged(bool isConnected)
{
    m_pOnline->interfaceStatusChanged(isConnected);
}

void MModel::applicationStateChanged(Qt::ApplicationState) {}

void MModel::aboutToQuit() {}

bool MModel::getIsScaleMultiply()
{
    // Without canvas settings the answer defaults to multiplying.
    return m_pCanvasSettings ? m_pCanvasSettings->multiplyScaleFactor() : true;
}
