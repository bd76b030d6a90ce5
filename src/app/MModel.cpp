#include "MModel.h"

#include "AppLogging.h"
#include "BCommand.h"
#include "BCommandFactory.h"
#include "BCommandProcessor.h"
#include "CCanvas.h"
#include "CComposite.h"
#include "DPanelSetupDialog.h"
#include "DParameterSetDialog.h"
#include "DQmlMessageDialog.h"
#include "DDownloadDialog.h"
#include "DExitPinDialog.h"
#include "DIPAddressChangeDialog.h"
#include "HChassis.h"
#include "HParameterSet.h"
#include "HNode.h"
#include "HRoot.h"
#include "IComposite.h"
#include "PProtocol.h"
#include "ITcpClient.h"
#include "KComposite.h"
#include "MainWindow.h"
#include "MProject.h"
#include "MQmlInterface.h"
#include "PFileProtocol.h"
#include "PProtocolFactory.h"
#include "UMessageBox.h"
#include "UArchive.h"
#include "USkinLoader.h"
#include "UTesselator.h"
#include "VModeManager.h"
#include "WDelegate.h"
#include "WWidgetFactory.h"
#include "XmlHandler.h"
#include "XmlWriter.h"
#include "XTKWHandler.h"

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QNetworkInterface>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QStandardItemModel>
#include <QTreeView>

namespace {
// The image the connection indicator shows, whichever model set it last.
QString s_connectionIndicator;
} // namespace

QString MModel::connectionIndicator()
{
    return s_connectionIndicator;
}

MModel::MModel()
    : QObject(nullptr)
{
    m_pControllers = new KComposite();
    m_pControllers->setModel(this);
    m_mobileAddress = QHostAddress(QString::fromLatin1(DefaultMobileAddress));
    m_pInterfaces = new IComposite();
    m_fileVersion = QString::fromLatin1(FileVersion);
    // A dropped parameter list asks the user for its sets (a plain function:
    // it outlives any one model).
    HParameterSet::setSetChooser(&DParameterSetDialog::chooseSets);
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
    delete m_pArchive;
    m_pArchive = nullptr;
    m_pCurrentPanel = nullptr;
    delete m_pScenes;
    m_pScenes = nullptr;
    delete m_pRootNode;
    m_pRootNode = nullptr;
    delete m_pDelegate;
    m_pDelegate = nullptr;
    delete m_pInterfaces;
    m_pInterfaces = nullptr;
    delete m_pProject;
    m_pProject = nullptr;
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
    m_pRootNode = new HRoot();
    m_pScenes = new CComposite();
    m_pScenes->setControlType(QStringLiteral("Scenes"));
    m_pProject = new MProject();

    m_pollingTimer.stop();
    m_pollingTimer.setObjectName(QStringLiteral("polling"));
    m_pollingTimer.setParent(this);
    m_pollingTimer.setInterval(PollingPeriodMs);
    connect(&m_pollingTimer, &QTimer::timeout, this, &MModel::doPolling, Qt::UniqueConnection);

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
    m_pArchive = UArchive::instance();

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
    if (m_pControllers)
        m_pControllers->notify(code);
}

// QML view state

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
    float h = m_pQmlInterface->property("maxControlHeight").toFloat();
    if (m_pScenes) {
        const QRectF bounds = m_pScenes->bounds();
        if (bounds.height() > 0)
            h = (float(2 * bounds.top()) + float(bounds.height())) / m_scale;
    }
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
    if (m_pDelegate) {
        m_pDelegate->setAspectRatio(m_pCanvasSettings ? m_pCanvasSettings->aspect() : 0.0f);
        m_pDelegate->setBuildScale(m_scale);
    }
    if (!m_pScenes)
        return true;
    const bool multiply = m_pCanvasSettings ? m_pCanvasSettings->multiplyScaleFactor() : false;
    float size = m_viewHeight;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->geometry();
        if (g.width() > 0 && float(g.height()) / float(g.width()) >= 2.0f)
            size = m_viewWidth;
    }
    m_pScenes->scaleBy(1.0f, size, multiply);
    setQmlRootProperty("textSize", int(float(BaseTextSize) * m_scale));
    setQmlRootProperty("pixelScale", m_scale);
    return true;
}

bool MModel::centerControls()
{
    if (m_pCanvasSettings && !m_pCanvasSettings->horizcenter()) {
        if (!m_pCurrentPanel || !m_pCurrentPanel->name().contains(QLatin1String("ToneEQ")))
            return false;
    }
    QObject *view = qmlView();
    if (!m_pScenes || !view)
        return false;
    m_pScenes->centerHorizontally(QStringLiteral("Controls"), view->property("width").toFloat());
    return true;
}

void MModel::updateSceneMenu()
{
    if (!m_pQmlInterface)
        return;
    const bool isRoot = m_pScenes && m_pScenes->type() == QLatin1String("Scenes");
    m_pQmlInterface->setSceneMenu(isRoot ? m_pScenes : nullptr);
}

void MModel::refreshPageState()
{
    if (!m_pScenes)
        return;
    m_pCurrentPanel = qobject_cast<CComposite *>(m_pScenes->current(QStringLiteral("Panels")));
    if (!m_pCurrentPanel)
        return;
    if (CComposite *scene = m_pCurrentPanel->parentComposite()) {
        setQmlRootProperty("pageCount", scene->count());
        setQmlRootProperty("pageIndex", scene->currentIndex());
    }
}

void MModel::updateSceneTitle()
{
    CControl *scene = currentItem(QStringLiteral("Scenes"));
    setQmlRootProperty("sceneTitle", scene ? scene->name() : QString());
}

void MModel::updateHeaderTitle()
{
    if (m_pProject)
        setQmlRootProperty("headerTitle", m_pProject->facilityName());
}

CControl *MModel::currentItem(const QString &containerType) const
{
    return m_pScenes ? m_pScenes->current(containerType) : nullptr;
}

// Skins

// Images are named after the skin and accent: a canvas that names none is drawn in the defaults.
QString MModel::skin() const
{
    const QString name = m_pCanvasSettings ? m_pCanvasSettings->skin() : QString();
    return name.isEmpty() ? QStringLiteral("Light") : name;
}

QString MModel::accent() const
{
    const QString name = m_pCanvasSettings ? m_pCanvasSettings->accent() : QString();
    return name.isEmpty() ? QStringLiteral("Blue") : name;
}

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

void MModel::reloadSkinImages()
{
    if (m_pRootNode && m_pScenes)
        m_pScenes->reloadImages();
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
        m_pScenes->clear();
        if (m_pRootNode)
            m_pRootNode->deleteIfTemporary();
        m_pCurrentPanel = nullptr;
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

void MModel::fillLayoutTree(QStandardItem *item, QTreeView *view)
{
    if (m_pScenes)
        m_pScenes->fillTree(item, view);
}

void MModel::fillLinksItem(QStandardItem *item)
{
    if (m_pScenes)
        m_pScenes->fillTreeItem(item);
}

void MModel::refillLayoutTree(QStandardItemModel *model, QTreeView *view)
{
    if (!model || !view)
        return;
    view->reset();
    model->clear();
    view->setModel(model);
    fillLayoutTree(model->invisibleRootItem(), view);
}

CComposite *MModel::addScene()
{
    if (!m_pScenes)
        return nullptr;
    // Scenes are shown, linked and renamed by name, so a new one never
    // repeats a name: the next number when free, else the lowest free one.
    auto taken = [this](const QString &name) {
        for (CControl *scene : m_pScenes->children()) {
            if (scene->name() == name)
                return true;
        }
        return false;
    };
    QString name = tr("COLLECTION") + QString::number(m_pScenes->count() + 1);
    for (int n = 1; taken(name); ++n)
        name = tr("COLLECTION") + QString::number(n);
    auto *scene = new CComposite();
    scene->setType(QStringLiteral("Scene"));
    scene->setName(name);
    m_pScenes->addChild(scene);
    return scene;
}

void MModel::deleteScene(CComposite *scene)
{
    if (!m_pScenes || !scene)
        return;
    CControl *shownScene = currentItem(QStringLiteral("Scenes"));
    if (m_pCurrentPanel && m_pCurrentPanel->parentComposite() == scene)
        m_pCurrentPanel = nullptr;
    m_pScenes->removeChild(scene, true);
    // Removal puts the root's current index back at 0. A shown scene that
    // survives stays current; otherwise the canvas shows the first scene
    // instead of nothing.
    if (shownScene && shownScene != scene) {
        m_pScenes->setCurrentIndex(m_pScenes->indexOf(shownScene));
        return;
    }
    if (auto *panel = qobject_cast<CComposite *>(currentItem(QStringLiteral("Panels")))) {
        panel->setVisible(true);
        refreshPageState();
        panel->poll();
    } else {
        m_pCurrentPanel = nullptr;
    }
    updateSceneTitle();
}

void MModel::checkConnectable()
{
    if (!m_pScenes || m_pScenes->countBound() == 0)
        emit enableConnection(false);
}

void MModel::renameLinkTargets(const QString &oldPath, const QString &newPath)
{
    if (m_pScenes)
        m_pScenes->replacePathPrefix(oldPath, newPath);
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
        chassis->setOnline(online);
        PProtocol *protocol = chassis->protocol();
        if (!protocol)
            continue;
        // Once per chassis and protocol: every switch would otherwise add a
        // further run of the handler to each change.
        connect(chassis, &HChassis::onlineStateChanged, protocol, &PProtocol::onOnlineStateChanged,
                Qt::UniqueConnection);
        protocol->onOnlineStateChanged(online);
        protocol->setModel(this);
    }
    if (online)
        m_pollingTimer.start(PollingPeriodMs);
    else
        m_pollingTimer.stop();
    m_isPolling = online;
    if (m_pCurrentPanel)
        m_pCurrentPanel->setPolling(online);
    m_isOnline = online;
    m_pRootNode->connectInterfaceSignals(this);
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

// QML-facing answers and panel navigation

bool MModel::handleEvent(const QString &text)
{
    if (text == QLatin1String("leftarrow"))
        return stepPage(-1);
    if (text == QLatin1String("rightarrow"))
        return stepPage(1);
    return false;
}

bool MModel::stepPage(int step)
{
    CControl *shown = currentItem(QStringLiteral("Panels"));
    CComposite *scene = shown ? shown->parentComposite() : nullptr;
    if (!scene)
        return false;
    const int n = scene->count();
    int i = scene->currentIndex() + step;
    if (i >= n)
        i = 0;
    else if (i < 0)
        i = n - 1;
    return setPageIndex(i);
}

bool MModel::setPageIndex(int index)
{
    CControl *shown = currentItem(QStringLiteral("Panels"));
    CComposite *scene = shown ? shown->parentComposite() : nullptr;
    if (!scene) {
        m_pCurrentPanel = nullptr;
        return false;
    }
    // An index outside the scene would leave the scene pointing at nothing.
    if (index < 0 || index >= scene->count())
        return false;
    shown->setVisible(false);
    scene->setCurrentIndex(index);
    m_pCurrentPanel = qobject_cast<CComposite *>(currentItem(QStringLiteral("Panels")));
    if (m_pCurrentPanel) {
        m_pCurrentPanel->setVisible(true);
        if (m_pCurrentPanel->name().contains(QLatin1String("ToneEQ")))
            centerControls();
    }
    setQmlRootProperty("pageIndex", index);
    if (m_pCurrentPanel)
        m_pCurrentPanel->poll();
    return true;
}

bool MModel::showScene(const QString &name)
{
    if (!m_pScenes)
        return false;
    CControl *scene = currentItem(QStringLiteral("Scenes"));
    if (scene && scene->name() == name)
        return true;
    if (CControl *shown = currentItem(QStringLiteral("Panels")))
        shown->setVisible(false);
    if (!m_pScenes->setCurrent(QStringLiteral("Scenes"), name))
        return false;
    bool shownNow = false;
    if (auto *panel = qobject_cast<CComposite *>(currentItem(QStringLiteral("Panels")))) {
        panel->setVisible(true);
        refreshPageState();
        panel->poll();
        shownNow = true;
    } else {
        m_pCurrentPanel = nullptr;
    }
    updateSceneTitle();
    emit resetQMLFocus();
    return shownNow;
}

bool MModel::showSceneAt(int index)
{
    CControl *scene = m_pScenes ? m_pScenes->at(index) : nullptr;
    return scene && showScene(scene->name());
}

void MModel::setCurrentPanel(CComposite *panel)
{
    if (!panel || !m_pScenes) {
        m_pCurrentPanel = nullptr;
        return;
    }
    CControl *shown = currentItem(QStringLiteral("Panels"));
    if (shown == panel)
        return;
    CComposite *scene = shown ? shown->parentComposite() : nullptr;
    if (!scene) {
        m_pCurrentPanel = nullptr;
        return;
    }
    shown->setVisible(false);
    const int index = scene->indexOf(panel);
    if (index < 0) {
        m_pCurrentPanel = nullptr;
        return;
    }
    scene->setCurrentIndex(index);
    m_pCurrentPanel = panel;
    panel->setVisible(true);
    setQmlRootProperty("pageIndex", index);
    panel->poll();
    emit resetQMLFocus();
}

void MModel::showCurrentPanel(bool visible)
{
    if (!m_pScenes)
        return;
    CControl *item = currentItem(QStringLiteral("Panels"));
    if (!item)
        item = currentItem(QStringLiteral("Controls"));
    if (item)
        item->setVisible(visible);
}

bool MModel::jumpToPanel(const QString &path)
{
    if (!m_pScenes) {
        emit reloadCanvas();
        return true;
    }
    m_pScenes->setVisible(false);
    QString rest = path;
    const bool found = m_pScenes->selectPath(rest);
    if (found) {
        m_pCurrentPanel = qobject_cast<CComposite *>(m_pScenes->current(QStringLiteral("Panels")));
        if (m_pCurrentPanel) {
            m_pCurrentPanel->setVisible(true);
            if (CComposite *scene = m_pCurrentPanel->parentComposite())
                setQmlRootProperty("pageIndex", scene->currentIndex());
            refreshPageState();
            m_pCurrentPanel->poll();
            updateSceneTitle();
            emit resetQMLFocus();
        }
    } else {
        if (m_pCurrentPanel)
            m_pCurrentPanel->setVisible(true);
        UMessageBox::warning(nullptr, tr("Warning"),
                             tr("Error - No link has been defined for this region.\n\n"
                                "Please set a link using the properties panel.")
                                 + path);
    }
    emit reloadCanvas();
    return found;
}

bool MModel::collectSelection(CComposite *group)
{
    return m_pScenes && group && m_pScenes->collectSelected(group);
}

void MModel::deselectAll()
{
    if (!m_pScenes)
        return;
    CComposite group;
    group.setNonOwning(true);
    m_pScenes->collectSelected(&group);
    group.setSelected(0);
}

void MModel::addControl(CControl *control)
{
    if (!m_pCurrentPanel || !control)
        return;
    m_pCurrentPanel->addChild(control);
    m_isModified = true;
    refreshCanvasView();
}

void MModel::removeControl(CControl *control, bool destroy)
{
    if (!m_pCurrentPanel || !control)
        return;
    m_pCurrentPanel->removeChild(control, destroy);
    m_isModified = true;
    checkConnectable();
    refreshCanvasView();
}

void MModel::insertControls(CComposite *group)
{
    if (!group)
        return;
    for (CControl *control : group->children()) {
        if (HNode *node = control->node())
            node->setUsed(true);
        if (m_pCurrentPanel) {
            m_pCurrentPanel->addChild(control);
            m_isModified = true;
        }
        refreshCanvasView();
        control->setVisible(true);
    }
}

void MModel::removeControls(CComposite *group)
{
    if (!group)
        return;
    for (CControl *control : group->children()) {
        if (HNode *node = control->node())
            node->setUsed(false);
        control->setSelected(0);
        control->setVisible(false);
        if (m_pCurrentPanel)
            m_pCurrentPanel->removeChild(control, false);
    }
    m_isModified = true;
}

bool MModel::buildPastedControls(CComposite *group, const QByteArray &xml)
{
    if (!m_pRootNode || !group || !m_pDelegate)
        return false;
    // Any program may put this format on the clipboard: only a well-formed
    // document without a document type is read at all.
    QXmlStreamReader check(xml);
    int depth = 0;
    while (!check.atEnd()) {
        switch (check.readNext()) {
        case QXmlStreamReader::DTD:
            return false;
        case QXmlStreamReader::StartElement:
            // Deeper than the reader goes would stop it half-way.
            if (++depth > XmlHandler::MaxDepth)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (check.hasError())
        return false;
    m_pDelegate->setBuildScale(1.0f);
    group->setModel(this);
    group->pasteXml(m_pRootNode, xml);
    m_pDelegate->setBuildScale(m_scale);
    for (CControl *control : group->children()) {
        control->setEditMode(true);
        control->connectWidgetsToModel();
    }
    return group->count() > 0;
}

void MModel::restackPanel(CComposite *panel)
{
    auto *view = qobject_cast<QQuickItem *>(qmlView());
    if (!m_pQmlInterface || !panel || !view)
        return;
    panel->setParentItem(nullptr);
    panel->setParentItem(view);
}

bool MModel::hasDropSite() const
{
    return m_pCurrentPanel && m_pCurrentPanel->findWidget(QStringLiteral("dropsite"));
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
        return hasDeviceStatusDevices();
    return false;
}

bool MModel::hasDeviceStatusDevices()
{
    // The dashboard list is built from the chassis of the device tree.
    return !m_deviceStatusList.isEmpty();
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

// Documents

bool MModel::newFromTemplate(const QString &path)
{
    if (!m_pScenes || !m_pRootNode)
        return false;
    m_pRootNode->clearUsed();
    auto *scene = new CComposite();
    scene->setType(QStringLiteral("Scene"));
    scene->setName(tr("COLLECTION1"));
    m_pScenes->addChild(scene);
    CComposite *panel = createPanel(path, scene, nullptr);
    if (!panel)
        return false;
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    m_pScenes->setName(dot < 0 ? fileName : fileName.left(dot));
    m_pCurrentPanel = panel;
    panel->setVisible(true);
    if (m_pProject)
        m_pProject->clear();
    onExtraRefreshTimerTimeout();
    m_filePath = path;
    m_isModified = false;
    m_isUntitled = true;
    refreshCanvasView();
    emit enableConnection(false);
    return true;
}

CComposite *MModel::createPanel(const QString &path, CComposite *scene, HNode *node)
{
    if (!scene)
        return nullptr;
    QString templatePath = path;
    const bool toneEq = path.contains(QLatin1String("ToneEQ"));
    if (toneEq) {
        const int choice = UMessageBox::custom(
            nullptr, QMessageBox::Information, QString(),
            tr("Choose one of the control type below"),
            {{tr("Slider"), QMessageBox::YesRole}, {tr("LevelButtons"), QMessageBox::NoRole}});
        if (choice == 1)
            templatePath = path.left(path.indexOf(QLatin1Char('.'))) + QLatin1String("1.xml");
    }
    auto *panel = new CComposite();
    panel->loadFile(templatePath, m_pRootNode, node, QString(), this);
    scene->addChild(panel);
    panel->setType(QStringLiteral("Panel"));
    panel->setPanelKind(QString());
    if (toneEq)
        emit enableConnection(true);
    return panel;
}

bool MModel::canAddPanel()
{
    if (!m_pCurrentPanel)
        return true;
    CComposite *scene = m_pCurrentPanel->parentComposite();
    if (!scene)
        return false;
    if (scene->count() <= 5)
        return true;
    UMessageBox::warning(nullptr, tr("Warning"),
                         tr("The maximum number of panels in a scene is: 6"));
    return false;
}

CComposite *MModel::addPanelForNode(HNode *node)
{
    if (!node || !m_pRootNode || !m_pScenes || !canAddPanel())
        return nullptr;
    auto *scene = qobject_cast<CComposite *>(currentItem(QStringLiteral("Scenes")));
    if (!scene)
        return nullptr;
    CComposite *panel = createPanel(node->getPath(QString()), scene, node);
    if (!panel)
        return nullptr;
    panel->setName(node->label());
    panel->setTitle(node->label());
    m_isModified = true;
    setCurrentPanel(panel);
    onExtraRefreshTimerTimeout();
    return panel;
}

CControl *MModel::adoptDroppedControl(CControl *control)
{
    if (!control)
        return nullptr;
    control->setModel(this);
    control->setEditMode(true);
    control->connectWidgetsToModel();
    // The current panel is the one shown: showing the new control is enough,
    // and keeps a drop's cost from growing with the panel.
    control->setVisible(true);
    m_isModified = true;
    return control;
}

CControl *MModel::createNodeControl(HNode *node, const QString &name, QPointF point)
{
    if (!m_pRootNode || !m_pCurrentPanel)
        return nullptr;
    CControl *control =
        adoptDroppedControl(m_pCurrentPanel->addControlForNode(m_pRootNode, node, name, point));
    if (control)
        emit enableConnection(true);
    return control;
}

CControl *MModel::createGraphicControl(const QString &name, QPointF point)
{
    CControl *control =
        m_pCurrentPanel ? adoptDroppedControl(m_pCurrentPanel->addGraphic(name, point)) : nullptr;
    if (control)
        emit resetQMLFocus();
    return control;
}

CControl *MModel::createPanelLink(CComposite *target, QPointF point)
{
    if (!m_pCurrentPanel) {
        UMessageBox::warning(nullptr, tr("Warning"), tr("There are no panels in this collection."));
        return nullptr;
    }
    CControl *control =
        m_pScenes ? adoptDroppedControl(m_pCurrentPanel->addPanelLink(target, point)) : nullptr;
    if (control)
        emit resetQMLFocus();
    return control;
}

void MModel::refreshCanvasView()
{
    if (auto *window = qobject_cast<MainWindow *>(m_pMainWindow))
        window->refreshCanvasView();
}

QString MModel::fileBaseName(const QString &path, bool keepExtension)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (keepExtension)
        return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString MModel::panelFilePathFor(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot) + QStringLiteral(".cpf");
}

bool MModel::writeVersion(XmlWriter *writer) const
{
    if (!writer)
        return false;
    writer->writeStartElement(QStringLiteral("Version"));
    writer->writeTextElement(QStringLiteral("appVersion"), QLatin1String(ApplicationVersion));
    writer->writeTextElement(QStringLiteral("fileVersion"), m_fileVersion);
    writer->writeEndElement(QStringLiteral("Version"));
    return true;
}

bool MModel::writeConnections(XmlWriter *writer)
{
    if (!writer || !m_pRootNode || !m_pScenes)
        return false;
    writer->writeStartElement(QStringLiteral("Connections"));
    m_pRootNode->clearChildUsedMark();
    m_pScenes->markChassisUsed();
    QStringList written;
    m_pRootNode->writeConnections(writer, written);
    writer->writeEndElement(QStringLiteral("Connections"));
    return true;
}

bool MModel::savePanelFile(const QString &name)
{
    if (!m_pScenes || !m_pRootNode || !m_pCanvasSettings || !m_pProject)
        return false;
    // A name without extension would leave a loose file the archive never
    // replaces; it becomes an archive name.
    QString saveName = name;
    if (!fileBaseName(saveName, true).contains(QLatin1Char('.')))
        saveName += QStringLiteral(".cpz");
    const QString cpf = panelFilePathFor(saveName);
    const QString title = tr("Save Control Panel File");
    QSaveFile file(cpf);
    if (!file.open(QIODevice::WriteOnly)) {
        UMessageBox::warning(nullptr, title,
                             tr("The file %1 could not be written: %2\n\nNothing was saved.")
                                 .arg(cpf, file.errorString()));
        return false;
    }
    UArchive *archive = UArchive::instance();
    bool packed = false;
    QString archivePath;
    {
        XmlWriter writer;
        writer.setArchiveFileName(saveName);
        writer.archiveFilePath(cpf, QString());
        writer.archiveFilePath(m_designFilePath, QStringLiteral("project"));
        writer.setDevice(&file);
        writer.setEncoding(2);
        writer.writeStartDocument();
        writer.writeStartElement(QStringLiteral("QVX"));
        writeVersion(&writer);
        writeConnections(&writer);
        m_pCanvasSettings->write(&writer);
        m_pProject->write(&writer);
        m_pScenes->write(&writer);
        writer.writeEndElement(QStringLiteral("QVX"));
        writer.flush();
        if (!file.commit()) {
            UMessageBox::warning(nullptr, title,
                                 tr("The file %1 could not be written: %2\n\nNothing was saved.")
                                     .arg(cpf, file.errorString()));
            return false;
        }
        archivePath = archive->fileName();
        packed = archive->save();
        if (packed)
            archive->removePanelFile();
    }
    if (!packed) {
        UMessageBox::warning(nullptr, title,
                             tr("The archive %1 could not be written: %2\n\n"
                                "The previous archive is unchanged; the panel file stays as %3.")
                                 .arg(archivePath, archive->errorString(), cpf));
        return false;
    }
    // The loose panel file is gone: what exists, and what Save and Send use,
    // is the archive.
    m_filePath = archivePath;
    m_isModified = false;
    m_isUntitled = false;
    m_pScenes->setName(fileBaseName(archivePath, true));
    emit enableConnection(true);
    return true;
}

bool MModel::resolvePanelFilePath(QString &path)
{
    if (!UArchive::isArchive(path)) {
        // A plain panel file brings no design of its own.
        UArchive::instance()->clear();
        return true;
    }
    QString why;
    if (!UArchive::instance()->open(path, &why)) {
        showOpenFailure(path, why);
        return false;
    }
    const QString panel = UArchive::instance()->findPath(QStringLiteral(".cpf"));
    if (panel.isEmpty()) {
        showOpenFailure(path, tr("it holds no panel file"));
        return false;
    }
    path = panel;
    return true;
}

void MModel::loadEmbeddedDesign()
{
    const QString design = UArchive::instance()->findPath(QStringLiteral(".tkw"));
    if (design.isEmpty())
        closeDesign();
    else
        loadDesign(design);
}

void MModel::showOpenFailure(const QString &path, const QString &why)
{
    UMessageBox::warning(nullptr, tr("Open Control Panel File"),
                         tr("The file %1 cannot be opened: %2").arg(path, why));
}

bool MModel::openPanelFile(const QString &path)
{
    if (!m_pRootNode || !m_pQmlInterface || !m_pScenes)
        return false;
    m_pRootNode->clearUsed();
    m_pScenes->clear();
    m_pCurrentPanel = nullptr;
    m_filePath = path;
    m_isUntitled = false;
    const auto leaveEmpty = [this] {
        m_pScenes->clear();
        m_pCurrentPanel = nullptr;
        m_filePath.clear();
        m_isModified = false;
        refreshCanvasView();
        return false;
    };
    QString panel = path;
    if (!resolvePanelFilePath(panel))
        return leaveEmpty();
    // Contacts of the previous project do not leak into this one.
    if (m_pProject)
        m_pProject->clear();
    loadEmbeddedDesign();
    // One pass: the reader stops at the first fault and names where it is,
    // and the factory names the kinds it could not make.
    WWidgetFactory *factory = WDelegate::instance()->factory();
    if (factory)
        factory->takeMissingKinds();
    if (!m_pScenes->loadFile(panel, m_pRootNode, nullptr, QString(), this)) {
        const QString why = m_pScenes->loadError();
        showOpenFailure(path, why.isEmpty() ? tr("it is not a panel file") : why);
        return leaveEmpty();
    }
    const QStringList missingKinds = factory ? factory->takeMissingKinds() : QStringList();
    m_pScenes->setName(fileBaseName(panel, true));
    refreshPageState();
    if (m_pCurrentPanel)
        m_pCurrentPanel->setVisible(true);
    onExtraRefreshTimerTimeout();
    m_isModified = false;
    refreshCanvasView();
    emit enableConnection(true);
    if (!missingKinds.isEmpty())
        UMessageBox::warning(
            nullptr, tr("Open Control Panel File"),
            tr("%1 holds controls of kinds this version cannot show: %2.\n\n"
               "They are left out, and saving the file will drop them.")
                .arg(fileBaseName(path, true), missingKinds.join(QStringLiteral(", "))));
    return true;
}

bool MModel::loadDesign(const QString &path)
{
    if (!m_pRootNode) {
        m_designFilePath.clear();
        return false;
    }
    if (m_designFilePath.isEmpty())
        m_pRootNode->deleteByUsed(false);
    activateSelectTool();
    if (!importDesignFile(m_pRootNode, path, this)) {
        m_designFilePath.clear();
        return false;
    }
    m_pRootNode->deleteIfTemporary();
    m_designFilePath = path;
    return true;
}

void MModel::closeDesign()
{
    if (!m_pRootNode)
        return;
    m_pRootNode->deleteByUsed(false);
    m_designFilePath.clear();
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
    const bool sent = pFile->sendFile(m_filePath);
    // An orderly close tells the receiver the file is whole; anything short
    // of that gets a reset, so a short file is never taken for the panel set.
    if (sent)
        client->endStream(MobileConnectWaitMs);
    else
        client->abortConnection();
    const PFileProtocol::Outcome outcome = pFile->outcome();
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
        UMessageBox::warning(
            nullptr, title,
            tr("The transfer to %1 was aborted: the transfer did not complete.").arg(address));
        break;
    case PFileProtocol::Failed:
        UMessageBox::warning(
            nullptr, title,
            tr("The transfer to %1 failed: the transfer did not complete.").arg(address));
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
    s_connectionIndicator = path;
    emit changedStatusIndicator();
    if (isConnected)
        return;
    // Only the transport that dropped resets its protocol; the others keep
    // their subscriptions and polling. A direct call names none: all of them.
    if (auto *transport = qobject_cast<IInterface *>(sender()))
        transport->notifyProtocol();
    else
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

bool importDesignFile(HNode *pRoot, const QString &filePath, MModel *pModel, QString *pError)
{
    return importDesignFile(pRoot, filePath, pModel && !pModel->designFilePath().isEmpty(),
                            pModel ? pModel->project() : nullptr, pError);
}
