/*
 * Keeps one control-panel document alive: a tree of scenes, panels and controls, the device-node
 * tree the controls bind to, and the project data, with the code to browse, edit, open and save
 * them. The scene tree holds the truth about what is shown through its current indexes;
 * m_pCurrentPanel is a shortcut into it, so it must be set or cleared whenever an index moves or a
 * panel goes away. createContents has to run first, and until then the methods that need the trees
 * return early. Calls to the window pass through m_pView and do nothing without one. Opening a
 * file clears the scenes, unpacks the archive, loads the design and then reads the panels; saving
 * writes a panel file and packs it into an archive.
 */
#include "CDocument.h"

#include "CCanvas.h"
#include "CComposite.h"
#include "CDocumentView.h"
#include "HNode.h"
#include "HRoot.h"
#include "MProject.h"
#include "UArchive.h"
#include "CanvasLogging.h"
#include "UMessageBox.h"
#include "WDelegate.h"
#include "WWidgetFactory.h"
#include "XTKWHandler.h"
#include "XmlHandler.h"
#include "XmlWriter.h"

#include <QScopedValueRollback>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QXmlStreamReader>

namespace {
// The image the connection indicator shows, whichever document set it last.
QString s_connectionIndicator;
} // namespace

QString CDocument::connectionIndicator()
{
    return s_connectionIndicator;
}

void CDocument::setConnectionIndicator(const QString &path)
{
    s_connectionIndicator = path;
}

CDocument::CDocument()
    : QObject(nullptr)
    , m_fileVersion(QString::fromLatin1(FileVersion))
{
}

CDocument::~CDocument()
{
    deleteContents();
}

// Assigns the three pointers without freeing what they held, so a second call needs deleteContents
// before it.
void CDocument::createContents()
{
    m_pRootNode = new HRoot();
    m_pScenes = new CComposite();
    m_pScenes->setControlType(QStringLiteral("Scenes"));
    m_pProject = new MProject();
}

void CDocument::deleteContents()
{
    // The shortcut points into the scene tree, so it goes first. The scenes go before the node
    // tree, so that controls are destroyed while the nodes they name still exist.
    m_pCurrentPanel = nullptr;
    delete m_pScenes;
    m_pScenes = nullptr;
    delete m_pRootNode;
    m_pRootNode = nullptr;
    delete m_pProject;
    m_pProject = nullptr;
}

// What the window provides: without a view, nothing is shown.

bool CDocument::hasView() const
{
    return m_pView && m_pView->hasView();
}

QObject *CDocument::qmlView() const
{
    return m_pView ? m_pView->qmlView() : nullptr;
}

void CDocument::setQmlRootProperty(const char *name, const QVariant &value)
{
    if (m_pView)
        m_pView->setQmlRootProperty(name, value);
}

// Without a view the result is an invalid QVariant, which converts to zero, false or an empty
// string.
QVariant CDocument::qmlProperty(const char *name) const
{
    return m_pView ? m_pView->qmlProperty(name) : QVariant();
}

QQuickItem *CDocument::createQmlItem(const QUrl &url, QObject *owner)
{
    return m_pView ? m_pView->createQmlItem(url, owner) : nullptr;
}

void CDocument::restackPanel(CComposite *panel)
{
    if (m_pView)
        m_pView->restackPanel(panel);
}

void CDocument::selectWithTool(CControl *control, int keys)
{
    if (m_pView)
        m_pView->selectWithTool(control, keys);
}

void CDocument::toolGesture(CControl *control, QPointF point, int handle, int commandId, int phase)
{
    if (m_pView)
        m_pView->toolGesture(control, point, handle, commandId, phase);
}

void CDocument::activateSelectTool()
{
    if (m_pView)
        m_pView->activateSelectTool();
}

void CDocument::notifyControllers(NotifyCode code)
{
    if (m_pView)
        m_pView->notifyControllers(code);
}

bool CDocument::applySkinFile(const QString &name)
{
    return m_pView && m_pView->applySkinFile(name);
}

void CDocument::refreshCanvasView()
{
    if (m_pView)
        m_pView->refreshCanvasView();
}

// Also called directly after a document is opened, created or given a panel, so that view, page
// numbers and title agree at once.
void CDocument::onExtraRefreshTimerTimeout()
{
    if (m_pView)
        m_pView->refreshViewState();
    refreshPageState();
    updateSceneTitle();
}

// The type name picks the level of the tree: "Scenes" asks for the current scene, "Panels" for the
// current panel inside it. Null before createContents has run or when that level has nothing
// current.
CControl *CDocument::currentItem(const QString &containerType) const
{
    return m_pScenes ? m_pScenes->current(containerType) : nullptr;
}

// Images are named after the skin and accent: a canvas that names none is drawn in the defaults.
QString CDocument::skin() const
{
    const QString name = m_pCanvasSettings ? m_pCanvasSettings->skin() : QString();
    return name.isEmpty() ? QStringLiteral("Light") : name;
}

QString CDocument::accent() const
{
    const QString name = m_pCanvasSettings ? m_pCanvasSettings->accent() : QString();
    return name.isEmpty() ? QStringLiteral("Blue") : name;
}

void CDocument::reloadSkinImages()
{
    if (m_pRootNode && m_pScenes)
        m_pScenes->reloadImages();
}

// The result tells whether the key was used: false for other keys, and also for an arrow while no
// panel is shown.
bool CDocument::handleEvent(const QString &text)
{
    if (text == QLatin1String("leftarrow"))
        return stepPage(-1);
    if (text == QLatin1String("rightarrow"))
        return stepPage(1);
    return false;
}

bool CDocument::stepPage(int step)
{
    CControl *shown = currentItem(QStringLiteral("Panels"));
    CComposite *scene = shown ? shown->parentComposite() : nullptr;
    if (!scene)
        return false;
    // Stepping wraps around the scene. With 3 panels, a step of 1 from index 2 gives 3, which
    // becomes 0; a step of -1 from index 0 gives -1, which becomes 2.
    const int n = scene->count();
    int i = scene->currentIndex() + step;
    if (i >= n)
        i = 0;
    else if (i < 0)
        i = n - 1;
    return setPageIndex(i);
}

bool CDocument::setPageIndex(int index)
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
    // The old panel was looked up before the index moves; afterwards currentItem names the new one
    // and the old could no longer be hidden this way.
    shown->setVisible(false);
    scene->setCurrentIndex(index);
    m_pCurrentPanel = qobject_cast<CComposite *>(currentItem(QStringLiteral("Panels")));
    if (m_pCurrentPanel) {
        m_pCurrentPanel->setVisible(true);
        // A panel with this name is centred even when the canvas setting for centring is off;
        // centerControls repeats the name check on m_pCurrentPanel, which therefore has to be set
        // by now.
        if (m_pCurrentPanel->name().contains(QLatin1String("ToneEQ")))
            centerControls();
    }
    setQmlRootProperty("pageIndex", index);
    if (m_pCurrentPanel)
        m_pCurrentPanel->poll();
    return true;
}

// True when the scene was already current or when one of its panels is now shown. A scene without
// panels does become current, yet the result is false because there is nothing to show.
bool CDocument::showScene(const QString &name)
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
        // The new scene has no panel. A pointer left on the previous scene's panel would let
        // addControl and the drop methods change a panel nobody sees.
        m_pCurrentPanel = nullptr;
    }
    updateSceneTitle();
    emit resetQMLFocus();
    return shownNow;
}

// Turns the index into a name and leaves the switch to showScene, which relies on scene names
// being unique; addScene keeps new ones so.
bool CDocument::showSceneAt(int index)
{
    CControl *scene = m_pScenes ? m_pScenes->at(index) : nullptr;
    return scene && showScene(scene->name());
}

// Switches within the scene of the panel now shown; it does not change scenes. A null panel, or
// having no shown panel to start from, clears m_pCurrentPanel. If the panel is already shown,
// nothing is touched, not even m_pCurrentPanel.
void CDocument::setCurrentPanel(CComposite *panel)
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

void CDocument::showCurrentPanel(bool visible)
{
    if (!m_pScenes)
        return;
    CControl *item = currentItem(QStringLiteral("Panels"));
    // A tree with no current panel may still have a current control, which is then shown or hidden
    // in its place.
    if (!item)
        item = currentItem(QStringLiteral("Controls"));
    if (item)
        item->setVisible(visible);
}

bool CDocument::jumpToPanel(const QString &path)
{
    if (!m_pScenes) {
        emit reloadCanvas();
        return true;
    }
    // The target may lie in another scene than the panel now shown, so the whole tree is hidden
    // and a single panel is shown again below.
    m_pScenes->setVisible(false);
    // selectPath takes its argument by reference and may change it; working on a copy keeps the
    // full path for the warning.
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
        // Everything was hidden before the search, so a failed jump has to bring the former panel
        // back or the canvas stays blank.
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

// Takes the current panel from the tree again and passes the page count and index to QML. Call it
// after a change that went round setPageIndex. With no current panel the pointer becomes null and
// the QML properties keep their last values.
void CDocument::refreshPageState()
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

void CDocument::updateSceneTitle()
{
    CControl *scene = currentItem(QStringLiteral("Scenes"));
    setQmlRootProperty("sceneTitle", scene ? scene->name() : QString());
}

bool CDocument::centerControls()
{
    // A setting of "off" stops the centring except on a panel whose name contains "ToneEQ".
    // Without canvas settings, controls are centred.
    if (m_pCanvasSettings && !m_pCanvasSettings->horizcenter()) {
        if (!m_pCurrentPanel || !m_pCurrentPanel->name().contains(QLatin1String("ToneEQ")))
            return false;
    }
    // The width to centre in comes from the QML view, so without a view nothing moves and the
    // result is false.
    QObject *view = qmlView();
    if (!m_pScenes || !view)
        return false;
    m_pScenes->centerHorizontally(QStringLiteral("Controls"), view->property("width").toFloat());
    return true;
}

void CDocument::fillLinksItem(QStandardItem *item)
{
    if (m_pScenes)
        m_pScenes->fillTreeItem(item);
}

CComposite *CDocument::addScene()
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
    // With COLLECTION1 and COLLECTION3 present the count gives COLLECTION3, which is taken; the
    // loop then finds 1 taken and settles on COLLECTION2. It ends because a finite list of scenes
    // cannot hold every number.
    QString name = tr("COLLECTION") + QString::number(m_pScenes->count() + 1);
    for (int n = 1; taken(name); ++n)
        name = tr("COLLECTION") + QString::number(n);
    auto *scene = new CComposite();
    scene->setType(QStringLiteral("Scene"));
    scene->setName(name);
    m_pScenes->addChild(scene);
    return scene;
}

void CDocument::deleteScene(CComposite *scene)
{
    if (!m_pScenes || !scene)
        return;
    // Read before the removal, which resets the current index. If this is the scene being deleted,
    // the pointer is dead afterwards and may be compared but not followed.
    CControl *shownScene = currentItem(QStringLiteral("Scenes"));
    // Dropped before removeChild destroys the scene together with its panels.
    if (m_pCurrentPanel && m_pCurrentPanel->parentComposite() == scene)
        m_pCurrentPanel = nullptr;
    m_pScenes->removeChild(scene, true);
    // Removal puts the root's current index back at 0. A shown scene that
    // survives stays current; otherwise the canvas shows the first scene
    // instead of nothing.
    if (shownScene && shownScene != scene) {
        // The index is looked up anew because removal shifts the later scenes: a scene shown at 3
        // sits at 2 once the scene at 1 is gone.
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

// This can switch the connection off but not on; the methods that add bound controls or open a
// file emit the enabling signal themselves.
void CDocument::checkConnectable()
{
    if (!m_pScenes || m_pScenes->countBound() == 0)
        emit enableConnection(false);
}

void CDocument::renameLinkTargets(const QString &oldPath, const QString &newPath)
{
    if (m_pScenes)
        m_pScenes->replacePathPrefix(oldPath, newPath);
}

CComposite *CDocument::createPanel(const QString &path, CComposite *scene, HNode *node)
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
        // The second button selects a sibling template: "ToneEQ.xml" becomes "ToneEQ1.xml". The
        // cut is at the first dot of the whole path; with no dot the path is kept whole and
        // "1.xml" is appended.
        if (choice == 1)
            templatePath = path.left(path.indexOf(QLatin1Char('.'))) + QLatin1String("1.xml");
    }
    auto *panel = new CComposite();
    panel->loadFile(templatePath, m_pRootNode, node, QString(), this);
    scene->addChild(panel);
    // Type and panel kind are set after loadFile, so they replace whatever the template brought
    // with it.
    panel->setType(QStringLiteral("Panel"));
    panel->setPanelKind(QString());
    if (toneEq)
        emit enableConnection(true);
    return panel;
}

// Refused while clearScenes runs, since the controls a group would gather are being destroyed at
// that time.
bool CDocument::collectSelection(CComposite *group)
{
    return m_pScenes && group && !m_isClearing && m_pScenes->collectSelected(group);
}

void CDocument::deselectAll()
{
    if (!m_pScenes || m_isClearing)
        return;
    CComposite group;
    // The group lives on the stack and merely borrows the selected controls. Were it owning, its
    // destructor would delete them from the document.
    group.setNonOwning(true);
    m_pScenes->collectSelected(&group);
    group.setSelected(0);
}

void CDocument::addControl(CControl *control)
{
    if (!m_pCurrentPanel || !control)
        return;
    m_pCurrentPanel->addChild(control);
    m_isModified = true;
    refreshCanvasView();
}

// With destroy false the control is taken off the panel but stays alive, and the caller has to
// keep track of it.
void CDocument::removeControl(CControl *control, bool destroy)
{
    if (!m_pCurrentPanel || !control)
        return;
    m_pCurrentPanel->removeChild(control, destroy);
    m_isModified = true;
    // Removing the last bound control leaves nothing to connect to, so the connection is disabled
    // here.
    checkConnectable();
    refreshCanvasView();
}

// Counterpart of removeControls: the same control objects return to the current panel and their
// nodes count as used again. Without a current panel they are marked and made visible but not
// added.
void CDocument::insertControls(CComposite *group)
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

void CDocument::removeControls(CComposite *group)
{
    if (!group)
        return;
    for (CControl *control : group->children()) {
        if (HNode *node = control->node())
            node->setUsed(false);
        // Selection and visibility are cleared because the control outlives its removal: it is
        // detached without being destroyed, and insertControls can put it back.
        control->setSelected(0);
        control->setVisible(false);
        if (m_pCurrentPanel)
            m_pCurrentPanel->removeChild(control, false);
    }
    m_isModified = true;
}

bool CDocument::buildPastedControls(CComposite *group, const QByteArray &xml)
{
    if (!m_pRootNode || !group || !m_pDelegate)
        return false;
    // Any program may put this format on the clipboard: only a well-formed
    // document without a document type is read at all.
    QXmlStreamReader check(xml);
    // Counts the open elements: a start tag adds one and an end tag takes one off, so siblings do
    // not add up. A nesting of exactly MaxDepth passes and one level more is refused.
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
    // Covers malformed text as well as input that is empty or cut short, which the stream reader
    // reports as a premature end.
    if (check.hasError())
        return false;
    // The build scale belongs to the shared delegate. It is 1 for the paste and goes back to
    // m_scale right after, with no return in between, or later widgets would be built at the wrong
    // scale.
    m_pDelegate->setBuildScale(1.0f);
    group->setModel(this);
    group->pasteXml(m_pRootNode, xml);
    m_pDelegate->setBuildScale(m_scale);
    for (CControl *control : group->children()) {
        control->setEditMode(true);
        control->connectWidgetsToModel();
    }
    // Well-formed XML that yields no controls counts as a failed paste.
    return group->count() > 0;
}

bool CDocument::hasDropSite() const
{
    return m_pCurrentPanel && m_pCurrentPanel->findWidget(QStringLiteral("dropsite"));
}

// May show a message, so ask it only when a panel is really about to be added. Without a current
// panel the answer is yes.
bool CDocument::canAddPanel()
{
    if (!m_pCurrentPanel)
        return true;
    CComposite *scene = m_pCurrentPanel->parentComposite();
    if (!scene)
        return false;
    // The check runs before the addition: with 5 panels a sixth is still allowed, with 6 the
    // warning appears.
    if (scene->count() <= 5)
        return true;
    UMessageBox::warning(nullptr, tr("Warning"),
                         tr("The maximum number of panels in a scene is: 6"));
    return false;
}

CComposite *CDocument::addPanelForNode(HNode *node)
{
    // canAddPanel stands last so that its warning does not appear when the panel could not be made
    // for another reason.
    if (!node || !m_pRootNode || !m_pScenes || !canAddPanel())
        return nullptr;
    auto *scene = qobject_cast<CComposite *>(currentItem(QStringLiteral("Scenes")));
    if (!scene)
        return nullptr;
    CComposite *panel = createPanel(node->getPath(QString()), scene, node);
    if (!panel)
        return nullptr;
    // Set after createPanel has loaded the template, so the node's label wins over a name read
    // from the file.
    panel->setName(node->label());
    panel->setTitle(node->label());
    m_isModified = true;
    setCurrentPanel(panel);
    // Needed for the first panel of an empty scene too: if the tree already made it current,
    // setCurrentPanel returned early, and refreshPageState is what sets m_pCurrentPanel.
    onExtraRefreshTimerTimeout();
    return panel;
}

// Shared last step of the three create methods. Null passes through, so they can wrap the creating
// call directly and test the result once.
CControl *CDocument::adoptDroppedControl(CControl *control)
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

CControl *CDocument::createNodeControl(HNode *node, const QString &name, QPointF point)
{
    if (!m_pRootNode || !m_pCurrentPanel)
        return nullptr;
    CControl *control =
        adoptDroppedControl(m_pCurrentPanel->addControlForNode(m_pRootNode, node, name, point));
    // A control made for a node gives the document something to connect to; graphics and panel
    // links do not raise this signal.
    if (control)
        emit enableConnection(true);
    return control;
}

CControl *CDocument::createGraphicControl(const QString &name, QPointF point)
{
    CControl *control =
        m_pCurrentPanel ? adoptDroppedControl(m_pCurrentPanel->addGraphic(name, point)) : nullptr;
    if (control)
        emit resetQMLFocus();
    return control;
}

CControl *CDocument::createPanelLink(CComposite *target, QPointF point)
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

// Expects an empty scene tree: it adds a scene without clearing the others, and the refresh below
// takes the current panel from the tree again.
bool CDocument::newFromTemplate(const QString &path)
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
    // Cuts at the last dot, so "Desk.small.xml" names the document "Desk.small".
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    m_pScenes->setName(dot < 0 ? fileName : fileName.left(dot));
    m_pCurrentPanel = panel;
    panel->setVisible(true);
    if (m_pProject)
        m_pProject->clear();
    onExtraRefreshTimerTimeout();
    // This is the template's path, not a file of the user's own; m_isUntitled is what tells the
    // two apart.
    m_filePath = path;
    m_isModified = false;
    m_isUntitled = true;
    refreshCanvasView();
    // Comes after createPanel, which may have emitted the opposite for a ToneEQ template.
    emit enableConnection(false);
    return true;
}

bool CDocument::openPanelFile(const QString &path)
{
    if (!m_pRootNode || !hasView() || !m_pScenes)
        return false;
    m_pRootNode->clearUsed();
    // The old document goes before the new file has been looked at, so a failed open leaves an
    // empty document rather than the previous one.
    clearScenes();
    m_filePath = path;
    m_isUntitled = false;
    // Common exit for failures. It returns false so that callers can return its result, and it
    // forgets the path so that the document does not claim a file it could not read.
    const auto leaveEmpty = [this] {
        clearScenes();
        m_filePath.clear();
        m_isModified = false;
        refreshCanvasView();
        return false;
    };
    // resolvePanelFilePath replaces this copy with the panel file found in the archive, while path
    // stays what the user chose, for messages and for m_filePath.
    QString panel = path;
    if (!resolvePanelFilePath(panel))
        return leaveEmpty();
    // Contacts of the previous project do not leak into this one.
    if (m_pProject)
        m_pProject->clear();
    // The design comes before the panels because loadFile is handed the node tree that the design
    // fills.
    loadEmbeddedDesign();
    // One pass: the reader stops at the first fault and names where it is,
    // and the factory names the kinds it could not make.
    WWidgetFactory *factory = WDelegate::instance()->factory();
    // Empties the factory's list of kinds missed earlier, so that the list taken after loading
    // speaks of this file alone.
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
    // Cleared after loading and refreshing, so that nothing done while opening marks the document
    // as changed.
    m_isModified = false;
    refreshCanvasView();
    emit enableConnection(true);
    // Such parts are kept as read and saved back unchanged: a note, once per open.
    if (!missingKinds.isEmpty())
        qCWarning(lcCanvas).noquote()
            << fileBaseName(path, true) << "holds parts of kinds this version cannot show:"
            << missingKinds.join(QStringLiteral(", "))
            << "- they are not drawn, and saving keeps them as they were read";
    return true;
}

void CDocument::clearScenes()
{
    if (!m_pScenes)
        return;
    // While the flag is set, collectSelection and deselectAll do nothing. The rollback restores
    // its former value on leaving the method.
    const QScopedValueRollback<bool> clearing(m_isClearing, true);
    m_pCurrentPanel = nullptr;
    m_pScenes->clear();
}

// The path is input and output: an archive's path is replaced by that of the .cpf found inside, a
// plain file's stays. On failure the path is unchanged and the user has already been told why.
bool CDocument::resolvePanelFilePath(QString &path)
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

void CDocument::loadEmbeddedDesign()
{
    // For a plain panel file the archive was cleared just before, so nothing is found and a design
    // left from the previous document is closed.
    const QString design = UArchive::instance()->findPath(QStringLiteral(".tkw"));
    if (design.isEmpty())
        closeDesign();
    else
        loadDesign(design);
}

void CDocument::showOpenFailure(const QString &path, const QString &why)
{
    UMessageBox::warning(nullptr, tr("Open Control Panel File"),
                         tr("The file %1 cannot be opened: %2").arg(path, why));
}

// Works in two stages: the panel file is written and committed, then the archive is packed. The
// document's path, name and modified flag change only when both succeed, so after a failure it
// still counts as unsaved if it did before.
bool CDocument::savePanelFile(const QString &name)
{
    if (!m_pScenes || !m_pRootNode || !m_pCanvasSettings || !m_pProject)
        return false;
    // A name without extension would leave a loose file the archive never
    // replaces; it becomes an archive name.
    QString saveName = name;
    // "Desk" becomes "Desk.cpz", while a file name that already holds a dot is left alone. The
    // panel file is then "Desk.cpf" beside it.
    if (!fileBaseName(saveName, true).contains(QLatin1Char('.')))
        saveName += QStringLiteral(".cpz");
    const QString cpf = panelFilePathFor(saveName);
    const QString title = tr("Save Control Panel File");
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an earlier file of that name as it was.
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
        // Text still buffered in the writer has to reach the file before commit, or the saved file
        // would lack its end.
        writer.flush();
        if (!file.commit()) {
            UMessageBox::warning(nullptr, title,
                                 tr("The file %1 could not be written: %2\n\nNothing was saved.")
                                     .arg(cpf, file.errorString()));
            return false;
        }
        archivePath = archive->fileName();
        // Packing follows the commit because the panel file is not in place under its name before
        // that. It is removed once the archive is written; if packing fails it stays, as the
        // message says.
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

// Exchanges the last extension: "Desk.v2.cpz" gives "Desk.v2.cpf". A name without a dot is
// returned as it is, which savePanelFile avoids by adding an extension first.
QString CDocument::panelFilePathFor(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot) + QStringLiteral(".cpf");
}

QString CDocument::fileBaseName(const QString &path, bool keepExtension)
{
    // Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole string is the
    // name.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (keepExtension)
        return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

bool CDocument::writeVersion(XmlWriter *writer) const
{
    if (!writer)
        return false;
    writer->writeStartElement(QStringLiteral("Version"));
    writer->writeTextElement(QStringLiteral("appVersion"), QLatin1String(ApplicationVersion));
    writer->writeTextElement(QStringLiteral("fileVersion"), m_fileVersion);
    writer->writeEndElement(QStringLiteral("Version"));
    return true;
}

bool CDocument::writeConnections(XmlWriter *writer)
{
    if (!writer || !m_pRootNode || !m_pScenes)
        return false;
    writer->writeStartElement(QStringLiteral("Connections"));
    // The marks are cleared and then set from the controls now in the scenes, so the connections
    // written follow the canvas at the time of saving and not an earlier save.
    m_pRootNode->clearChildUsedMark();
    m_pScenes->markChassisUsed();
    QStringList written;
    m_pRootNode->writeConnections(writer, written);
    writer->writeEndElement(QStringLiteral("Connections"));
    return true;
}

bool CDocument::loadDesign(const QString &path)
{
    if (!m_pRootNode) {
        m_designFilePath.clear();
        return false;
    }
    // Done only when no design is loaded yet; with one present, the import is told so and deals
    // with the existing nodes.
    if (m_designFilePath.isEmpty())
        m_pRootNode->deleteByUsed(false);
    activateSelectTool();
    // m_designFilePath must keep its old value during this call: the import reads it to learn
    // whether a design was already loaded. Setting it to the new path earlier would make a first
    // import look like a second.
    if (!importDesignFile(m_pRootNode, path, this)) {
        // A failed import leaves no design path, even if another design was loaded before.
        m_designFilePath.clear();
        return false;
    }
    m_pRootNode->deleteIfTemporary();
    m_designFilePath = path;
    return true;
}

void CDocument::closeDesign()
{
    if (!m_pRootNode)
        return;
    m_pRootNode->deleteByUsed(false);
    m_designFilePath.clear();
}

// Gathers from the document what the longer overload needs: whether a design is already loaded and
// the project to fill. A null document stands for no design and no project.
bool importDesignFile(HNode *pRoot, const QString &filePath, CDocument *pDocument, QString *pError)
{
    return importDesignFile(pRoot, filePath, pDocument && !pDocument->designFilePath().isEmpty(),
                            pDocument ? pDocument->project() : nullptr, pError);
}
