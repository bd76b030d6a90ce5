#include <QtTest>
#include <functional>

#include <QPointer>

#include "BCommand.h"
#include "CComposite.h"
#include "KComposite.h"
#include "MModel.h"
#include "MProject.h"
#include "MQmlInterface.h"
#include "VModeManager.h"
#include "WDelegate.h"
#include "WWidgetFactory.h"
#include "support/SceneFixture.h"
#include "CCanvas.h"
#include "HChassis.h"
#include "HRoot.h"
#include "UArchive.h"
#include "UMessageBox.h"
#include "USettingsStores.h"

#include "support/StartedApp.h"
#include "WActiveCombo.h"
#include "WComboSelection.h"
#include "WRoomSelection.h"
#include "support/RoomNodes.h"

namespace {

// Stands in for the QML shell: the root object with the properties the model
// reads and writes, and the panel view item that reports its size.
struct FakeShell
{
    MQmlInterface root;
    QObject view;

    FakeShell(int maxControlHeight, qreal viewWidth, qreal viewHeight)
    {
        root.setProperty("maxControlHeight", maxControlHeight);
        // The view is a plain QObject, so width and height become dynamic properties. The model
        // looks them up by name, just as it would on a real QML item.
        view.setProperty("width", viewWidth);
        view.setProperty("height", viewHeight);
        // The root is given the address of a member, so the shell has to stay in place and outlive
        // any use of it by a model.
        root.setObject(QStringLiteral("QmlView"), &view);
    }
};

// A model with the scenes A (three panels) and B (two), showing A1.
struct Navigated
{
    MModel model;
    FakeShell shell{340, 400, 700};

    Navigated()
    {
        // The roots have to exist before scenes can be added, so initialize comes before the
        // fixture is built.
        model.initialize();
        model.setQmlInterface(&shell.root);
        // The link is needed in both directions: the model writes properties to the root, and the
        // root passes commands posted from QML back to the model.
        shell.root.setModel(&model);
        SceneFixture::build(model, {{QStringLiteral("A"), 3}, {QStringLiteral("B"), 2}});
        model.setPageIndex(0);
    }
    // Tells which panels are really visible, while current() tells which one the model takes as
    // current. The tests compare both, since the two could drift apart.
    QStringList shown() { return SceneFixture::shownPanels(model); }
    QString current() const
    {
        // Without a current panel the answer is an empty string, so a comparison fails cleanly
        // instead of following a null pointer.
        return model.currentPanel() ? model.currentPanel()->name() : QString();
    }
    int pageIndex() const { return shell.root.property("pageIndex").toInt(); }
};

} // namespace

class tst_MModel : public QObject
{
    Q_OBJECT
private slots:
    void constructionSetsDefaults();
    void initializeCreatesRootsTimerAndTool();
    void scaleFollowsViewHeight();
    void scaleKeepsValueWhenItWouldDivideByZero_data();
    void scaleKeepsValueWhenItWouldDivideByZero();
    void rootPropertiesSkippedWithoutRoot();
    void toggleEditModeWithoutRootSwitchesOn();
    void resetEditingLeavesNoSceneAndClearsSelectionState();
    void onlineRunsPollingTimer();
    void newFromTemplateMakesOneSceneAndPanel();
    void arrowEventsFromQmlStepPanels_data();
    void arrowEventsFromQmlStepPanels();
    void showSceneShowsItsCurrentPanel_data();
    void showSceneShowsItsCurrentPanel();
    void sceneOperationsNeedCanvas();

    // Documents
    void init() { MProject::setExitPin(QString()); }
    void goldenPanelFileRoundTrip();
    void choiceControlsRoundTrip();
    void roomControlsRoundTrip();
    void saveAsCpfLeavesArchiveAndRemembersIt();
    void saveIntoUnwritableFolderWarnsAndKeepsModified();
    void connectionsFollowBoundControls_data();
    void connectionsFollowBoundControls();
    void openRefusesOrAcceptsFiles_data();
    void openRefusesOrAcceptsFiles();
    void openWarnsOnceAboutKindsItCannotShow();
    void exitPinNeverReachesTheLog();
    void newFromBlankTemplateNamesRootAndScene();
    void fileNamesFromPaths_data();
    void fileNamesFromPaths();
    void panelKindFollowsTemplate_data();
    void panelKindFollowsTemplate();
    void twoModelsInOneProcess_data();
    void twoModelsInOneProcess();
};

// Construction alone gives a model without roots, project or tool. Those come with initialize(),
// and callers have to cope with null until then.
void tst_MModel::constructionSetsDefaults()
{
    MModel model;
    QVERIFY(model.controllers());
    QVERIFY(model.interfaces());
    QCOMPARE(model.controllers()->children().size(), 0);
    QCOMPARE(model.fileVersion(), QStringLiteral("3.1"));
    QCOMPARE(model.mobileAddress(), QHostAddress(QStringLiteral("192.168.0.1")));
    QCOMPARE(model.scale(), 1.0f);
    QVERIFY(!model.isOnline());
    QVERIFY(!model.isModified());
    QVERIFY(!model.rootNode());
    QVERIFY(!model.scenes());
    QVERIFY(!model.project());
    QVERIFY(!model.toolCommand());
    // ControllerBase stands for the controller container itself, so the lookup answers it even
    // while it has no children.
    QCOMPARE(model.findController(ControllerBase), static_cast<KController *>(model.controllers()));
}

void tst_MModel::initializeCreatesRootsTimerAndTool()
{
    MModel model;
    // The spies are attached before initialize() because the signals are sent during that call.
    QSignalSpy select(&model, &MModel::selectState);
    QSignalSpy ccp(&model, &MModel::ccpState);
    model.initialize();

    QVERIFY(model.rootNode());
    QVERIFY(model.scenes());
    QCOMPARE(model.scenes()->type(), QStringLiteral("Scenes"));
    QVERIFY(model.project());
    QCOMPARE(model.project()->facilityName(), QStringLiteral("SITE NAME"));
    QCOMPARE(model.pollingTimer().objectName(), QStringLiteral("polling"));
    QCOMPARE(model.pollingTimer().interval(), 250);
    // The timer is set up with its interval but stays idle until the model goes online.
    QVERIFY(!model.pollingTimer().isActive());
    QCOMPARE(model.pollingTimer().parent(), &model);
    QVERIFY(model.toolCommand());
    QCOMPARE(model.toolCommand()->commandId(), 0x2000);
    QCOMPARE(model.toolCommand()->model(), &model);
    QVERIFY(WDelegate::instance()->factory());
    // One signal of each kind, carrying false, puts the listeners into the state of an empty
    // selection.
    QCOMPARE(select.size(), 1);
    QCOMPARE(select.first().first().toBool(), false);
    QCOMPARE(ccp.size(), 1);
    QCOMPARE(ccp.first().first().toBool(), false);
}

void tst_MModel::scaleFollowsViewHeight()
{
    MModel model;
    model.initialize();
    // The view starts with height 0, as it has before its first layout.
    FakeShell shell(340, 400, 0);
    model.setQmlInterface(&shell.root);

    // Before the view is laid out it has no height: nothing changes.
    QVERIFY(!model.computeViewScale());
    QCOMPARE(model.scale(), 1.0f);

    shell.view.setProperty("height", 700);
    QVERIFY(model.updateScale());
    // The scale is the view's height divided by the tallest control's height: 700 / 340 is about
    // 2.06. The width of 400 plays no part.
    QCOMPARE(model.scale(), 700.0f / 340.0f);
    QCOMPARE(shell.root.property("viewScale").toFloat(), 700.0f / 340.0f);
    QCOMPARE(shell.root.property("textSize").toInt(), 24);
    QCOMPARE(shell.root.property("pixelScale").toFloat(), 700.0f / 340.0f);
    // updateScale also hands the value to the shared delegate, so widgets are built at the scale
    // the root shows.
    QCOMPARE(WDelegate::instance()->buildScale(), 700.0f / 340.0f);
}

void tst_MModel::scaleKeepsValueWhenItWouldDivideByZero_data()
{
    QTest::addColumn<int>("maxControlHeight");
    QTest::addColumn<qreal>("viewHeight");
    // Each row spoils one side of the division: a maximum of 0, a negative maximum, or a view
    // without height.
    QTest::newRow("no controls, no maximum height") << 0 << qreal(700);
    QTest::newRow("negative maximum height") << -5 << qreal(700);
    QTest::newRow("zero view height") << 340 << qreal(0);
}

void tst_MModel::scaleKeepsValueWhenItWouldDivideByZero()
{
    QFETCH(int, maxControlHeight);
    QFETCH(qreal, viewHeight);
    MModel model;
    model.initialize();
    // Starting from 350 and 700 gives a scale of 2, which differs from the default of 1. A refusal
    // that fell back to the default would therefore be noticed.
    FakeShell shell(350, 400, 700);
    model.setQmlInterface(&shell.root);
    QVERIFY(model.computeViewScale());
    const float before = model.scale();

    shell.root.setProperty("maxControlHeight", maxControlHeight);
    shell.view.setProperty("height", viewHeight);
    QVERIFY(!model.computeViewScale());
    QVERIFY(!model.updateScale());
    QCOMPARE(model.scale(), before);
    // Dividing 700 by 0 in floating point gives infinity, not an error, and QML would take it on
    // without complaint. Hence the check for a finite value.
    QVERIFY(qIsFinite(shell.root.property("viewScale").toFloat()));
    QCOMPARE(shell.root.property("viewScale").toFloat(), before);
}

void tst_MModel::rootPropertiesSkippedWithoutRoot()
{
    MModel model;
    model.initialize();
    QVERIFY(!model.computeViewScale());
    QVERIFY(!model.updateScale());
    // Without a root the write is dropped and the read gives an invalid QVariant; neither needs a
    // check by the caller.
    model.setQmlRootProperty("editModeEnable", true);
    QVERIFY(!model.qmlProperty("editModeEnable").isValid());
    QCOMPARE(model.qmlView(), nullptr);
}

void tst_MModel::toggleEditModeWithoutRootSwitchesOn()
{
    MModel model;
    model.initialize();
    // Toggling reads the present mode from the root. With no root the mode reads as off, so the
    // call switches on, and does so again the second time.
    model.toggleEditMode();
    QVERIFY(model.toolCommand()->isActive());
    model.toggleEditMode(); // still no root to read the mode from
    QVERIFY(model.toolCommand()->isActive());

    FakeShell shell(340, 400, 700);
    model.setQmlInterface(&shell.root);
    model.setEditMode(true);
    QCOMPARE(shell.root.property("editModeEnable").toBool(), true);
    // Now the root can report that the mode is on, so the same call switches it off, and the
    // root's property and the tool follow together.
    model.toggleEditMode();
    QCOMPARE(shell.root.property("editModeEnable").toBool(), false);
    QVERIFY(!model.toolCommand()->isActive());
}

void tst_MModel::resetEditingLeavesNoSceneAndClearsSelectionState()
{
    MModel model;
    model.initialize();
    // The folder is made up, yet the call succeeds: a new document takes its name from the path
    // and does not need the file to be there.
    QVERIFY(model.newFromTemplate(QStringLiteral("/nowhere/Blank Panel.tpl")));
    QVERIFY(model.currentPanel());
    // Attached only after the document was made, so that the spies count the signals of
    // resetEditing alone.
    QSignalSpy select(&model, &MModel::selectState);
    QSignalSpy ccp(&model, &MModel::ccpState);

    model.resetEditing();
    QCOMPARE(model.scenes()->count(), 0);
    QCOMPARE(model.currentPanel(), nullptr);
    QCOMPARE(select.size(), 1);
    QCOMPARE(select.first().first().toBool(), false);
    QCOMPARE(ccp.size(), 1);
    QCOMPARE(ccp.first().first().toBool(), false);
}

void tst_MModel::onlineRunsPollingTimer()
{
    MModel model;
    model.setOnline(true); // no device tree yet: nothing happens
    QVERIFY(!model.isOnline());
    QVERIFY(!model.pollingTimer().isActive());

    model.initialize();
    // After initialize() the same call takes effect. The online state, the polling state and the
    // timer switch together, on here and off below.
    model.setOnline(true);
    QVERIFY(model.isOnline());
    QVERIFY(model.isPolling());
    QVERIFY(model.pollingTimer().isActive());
    QCOMPARE(model.pollingTimer().interval(), 250);
    model.setOnline(false);
    QVERIFY(!model.isOnline());
    QVERIFY(!model.isPolling());
    QVERIFY(!model.pollingTimer().isActive());
}

void tst_MModel::newFromTemplateMakesOneSceneAndPanel()
{
    MModel model;
    QVERIFY(!model.newFromTemplate(QStringLiteral("/t/Blank Panel.tpl"))); // no roots yet
    model.initialize();
    // Set beforehand so that the later check proves the call clears the flag, not merely that it
    // was never set.
    model.setModified(true);
    QSignalSpy connection(&model, &MModel::enableConnection);

    QVERIFY(model.newFromTemplate(QStringLiteral("/t/Blank Panel.tpl")));
    QCOMPARE(model.scenes()->count(), 1);
    // The scenes root takes the template's file name without folder and extension, while
    // filePath() keeps the whole path.
    QCOMPARE(model.scenes()->name(), QStringLiteral("Blank Panel"));
    QCOMPARE(model.currentItem(QStringLiteral("Scenes"))->name(), QStringLiteral("COLLECTION1"));
    // QCOMPARE needs the same type on both sides, so the panel is cast to the base class that
    // currentItem answers.
    QCOMPARE(static_cast<CControl *>(model.currentPanel()),
             model.currentItem(QStringLiteral("Panels")));
    QCOMPARE(model.filePath(), QStringLiteral("/t/Blank Panel.tpl"));
    QVERIFY(!model.isModified());
    QCOMPARE(connection.size(), 1);
    // A new document has nothing to connect to, so the connection is reported as unavailable.
    QCOMPARE(connection.first().first().toBool(), false);
}

void tst_MModel::arrowEventsFromQmlStepPanels_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shown");
    // The model starts on A1 of three panels, so right leads to A2 and left wraps round to A3.
    // Event names are matched by case: Leftarrow is refused and A1 stays.
    QTest::newRow("right") << "rightarrow" << true << "A2";
    QTest::newRow("left wraps") << "leftarrow" << true << "A3";
    QTest::newRow("capitalised") << "Leftarrow" << false << "A1";
    QTest::newRow("other") << "uparrow" << false << "A1";
}

void tst_MModel::arrowEventsFromQmlStepPanels()
{
    QFETCH(QString, event);
    QFETCH(bool, accepted);
    QFETCH(QString, shown);
    Navigated nav;
    // The event takes the way it takes from QML, through the root's postCommand, whose answer
    // tells whether the model knew the event.
    QCOMPARE(nav.shell.root.postCommand(QStringLiteral("event"), event), accepted);
    QCOMPARE(nav.shown(), QStringList{shown});
    QCOMPARE(nav.current(), shown);
}

void tst_MModel::showSceneShowsItsCurrentPanel_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("how"); // by name, by index or posted from the scene menu
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("title");
    QTest::newRow("shown scene") << "A"
                                 << "name" << true << QStringList{"A1"} << "A";
    QTest::newRow("other scene") << "B"
                                 << "name" << true << QStringList{"B2"} << "B";
    // An unknown name leaves no panel shown although the title stays A, whereas an index out of
    // range further down changes nothing. Callers cannot treat the two refusals alike.
    QTest::newRow("unknown") << "C"
                             << "name" << false << QStringList{} << "A";
    QTest::newRow("second by index") << "1"
                                     << "index" << true << QStringList{"B2"} << "B";
    QTest::newRow("no such index") << "2"
                                   << "index" << false << QStringList{"A1"} << "A";
    QTest::newRow("scene menu") << "B"
                                << "qml" << true << QStringList{"B2"} << "B";
}

void tst_MModel::showSceneShowsItsCurrentPanel()
{
    QFETCH(QString, scene);
    QFETCH(QString, how);
    QFETCH(bool, result);
    QFETCH(QStringList, shown);
    QFETCH(QString, title);
    Navigated nav;
    // The title is written once up front, so rows that expect no change have a value to compare
    // with.
    nav.model.updateSceneTitle();
    // B remembers its second panel as the one it shows.
    static_cast<CComposite *>(nav.model.scenes()->at(1))->setCurrentIndex(1);
    // The marker on A1 counts the changes made to it, which reveals a needless hide and show that
    // would end in the same picture.
    SceneFixture::ShownControl *a1 = SceneFixture::marker(nav.model, QStringLiteral("A1"));
    const int a1Changes = a1->changes;
    QSignalSpy focus(&nav.model, &MModel::resetQMLFocus);

    // The scene column is always text. The index rows convert it to a number, so "1" means the
    // second scene.
    const bool answer = how == QLatin1String("index") ? nav.model.showSceneAt(scene.toInt())
                        : how == QLatin1String("qml")
                            ? nav.shell.root.postCommand(QStringLiteral("scene"), scene)
                            : nav.model.showScene(scene);
    QCOMPARE(answer, result);
    QCOMPARE(nav.shown(), shown);
    QCOMPARE(nav.shell.root.property("sceneTitle").toString(), title);
    // This covers the row for the scene already shown and the row with a bad index.
    if (shown == QStringList{"A1"}) {
        QCOMPARE(a1->changes, a1Changes); // nothing was touched
        QCOMPARE(focus.size(), 0);
    }
    if (shown == QStringList{"B2"}) {
        QCOMPARE(nav.current(), QStringLiteral("B2"));
        // Page indexes start at 0, so B2 is page 1 of the 2 pages in B.
        QCOMPARE(nav.pageIndex(), 1);
        QCOMPARE(nav.shell.root.property("pageCount").toInt(), 2);
        QCOMPARE(focus.size(), 1);
    }
}

void tst_MModel::sceneOperationsNeedCanvas()
{
    MModel bare;
    QVERIFY(!bare.addScene());
    // This call and the next have no result to check. They have to return without touching a
    // canvas that does not exist yet.
    bare.deleteScene(nullptr);
    bare.renameLinkTargets(QStringLiteral("..\\A"), QStringLiteral("..\\B"));
    // Without canvas settings the Layout dialog does not open.
    QVERIFY(!bare.runPanelSetup());

    Navigated nav;
    QSignalSpy connection(&nav.model, &MModel::enableConnection);
    // None of the fixture's panels is bound to a device, so the model reports that there is
    // nothing to connect.
    nav.model.checkConnectable();
    QCOMPARE(connection.size(), 1);
    QCOMPARE(connection.first().first().toBool(), false);
}

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty array as an empty file, so tests that need
    // a file check for it separately.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The panel file packed in an archive, as its blob holds it.
QByteArray packedPanelFile(const QString &cpz)
{
    const QByteArray bytes = readAll(cpz);
    if (bytes.size() < 8)
        return QByteArray();
    // An entry starts after 8 bytes with the length n of its name in two-byte units, then the
    // name, the offset and the size, all numbers big-endian. For a name of 5 units the offset is
    // at 12 + 10 = 22 and the size at 26. Only the first entry is read.
    const quint32 n = qFromBigEndian<quint32>(bytes.constData() + 8);
    const quint32 offset = qFromBigEndian<quint32>(bytes.constData() + 12 + 2 * n);
    const quint32 size = qFromBigEndian<quint32>(bytes.constData() + 16 + 2 * n);
    // qUncompress expects the form qCompress writes, with the unpacked length in the first four
    // bytes, so the blob is passed on whole.
    return qUncompress(bytes.mid(offset, size));
}

// The order of the members matters, since they are destroyed in reverse: the application goes
// first, while the message box hook and the folder it may still use are in place.
struct Documents
{
    QTemporaryDir dir;
    UMessageBox::TestHook boxes;
    StartedApp app;

    Documents()
    {
        // Archives are unpacked below the temporary folder, so the tests neither write to nor
        // depend on the user's own folder.
        USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathArchive),
                                               dir.filePath(QStringLiteral("extract")));
    }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    bool write(const char *name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        // A short write counts as failure. The file is closed when the function returns, so its
        // contents are on disk before a test opens it.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
};

} // namespace

void tst_MModel::goldenPanelFileRoundTrip()
{
    Documents d;
    const QString golden = QFINDTESTDATA("data/one-label.cpf");
    QVERIFY(!golden.isEmpty());
    QVERIFY(d.app.model->openPanelFile(golden));
    QCOMPARE(d.boxes.shown().size(), 0);
    // An opened file names the scenes root with its extension, unlike a template, whose extension
    // is dropped.
    QCOMPARE(d.app.model->scenes()->name(), QStringLiteral("one-label.cpf"));
    QVERIFY(!d.app.model->isModified());
    // Kept as the canvas reads it: a stored 0 is off.
    QVERIFY(!d.app.model->canvasSettings()->multiplyScaleFactor());
    // The name holds characters that XML has to escape, so it proves that reading restores them;
    // the final comparison proves that saving escapes them again.
    QCOMPARE(d.app.model->project()->facilityName(), QStringLiteral("A&B<C>\""));
    QCOMPARE(d.app.model->project()->customerAddress(), QStringLiteral("1 Road"));
    QCOMPARE(d.app.model->project()->comment(6), QStringLiteral("last"));
    // The PIN is static and init() has emptied it, so this value can only come from the file.
    QCOMPARE(MProject::exitPin(), QStringLiteral("4321"));
    QVERIFY(d.app.model->savePanelFile(d.path("copy.cpz")));
    const QByteArray written = packedPanelFile(d.path("copy.cpz"));
    const QByteArray expected = readAll(golden);
    // The two narrow checks come before the full comparison because they point at the cause, where
    // a mismatch over the whole file would only say that something differs.
    QVERIFY(written.startsWith(QByteArray::fromHex("FEFF003C003F0078006D006C")));
    QVERIFY(!written.contains(QByteArray::fromHex("000D")));
    QCOMPARE(written, expected);
}

void tst_MModel::choiceControlsRoundTrip()
{
    Documents d;
    const QString golden = QFINDTESTDATA("data/choice-controls.cpf");
    QVERIFY(!golden.isEmpty());
    QVERIFY(d.app.model->openPanelFile(golden));
    // Every kind is known: no warning about kinds that cannot be shown.
    QCOMPARE(d.boxes.shown().size(), 0);
    CComposite *panel = d.app.model->currentPanel();
    QVERIFY(panel);
    // The kind is passed on as the failure text, so a missing widget is named.
    for (const char *kind : {"textlink", "cmdbutton", "textedit", "droplist"})
        QVERIFY2(panel->findWidget(QLatin1String(kind)), kind);
    // A text entry's text is not kept.
    panel->findWidget(QStringLiteral("textedit"))->setText(QStringLiteral("shown now"));
    QVERIFY(d.app.model->savePanelFile(d.path("copy.cpz")));
    QCOMPARE(packedPanelFile(d.path("copy.cpz")), readAll(golden));
}

void tst_MModel::roomControlsRoundTrip()
{
    Documents d;
    const QString golden = QFINDTESTDATA("data/room-controls.cpf");
    QVERIFY(!golden.isEmpty());
    QVERIFY(d.app.model->openPanelFile(golden));
    QCOMPARE(d.boxes.shown().size(), 0);
    CComposite *panel = d.app.model->currentPanel();
    QVERIFY(panel);
    auto *tile = qobject_cast<WRoomSelection *>(panel->findWidget(QStringLiteral("roomselector")));
    auto *label =
        qobject_cast<WActiveCombo *>(panel->findWidget(QStringLiteral("activeroomcombo")));
    auto *selector =
        qobject_cast<WComboSelection *>(panel->findWidget(QStringLiteral("comboselector")));
    QVERIFY(tile && label && selector);
    // Values read from the file, checked through the widgets' own getters, so a setting that is
    // lost on reading shows up before the comparison.
    QCOMPARE(tile->selectedOpacity(), 0.45f);
    QCOMPARE(label->separator(), QStringLiteral(", "));
    QCOMPARE(selector->sideMargins(), -5);
    // What the nodes report and the editor's preview are not kept.
    WidgetTest::FakeRoom room;
    room.names = QStringList{QStringLiteral("<b>A</b>")};
    WidgetTest::FakeGroup group;
    group.colors = QStringList{QStringLiteral("lime"), QStringLiteral("navy")};
    // The fake nodes stand in for a device. They feed names and colours into the widgets, and none
    // of that may turn up in the saved file.
    label->setNode(&room);
    selector->setNode(&group);
    emit room.queryResponseReady();
    emit group.updateComboColorList();
    // The widgets take up the reports by way of the event loop, so the test waits until they hold
    // the values before it saves.
    QTRY_COMPARE(label->count(), 1);
    QTRY_COMPARE(selector->comboColors(), group.colors);
    tile->setPropertyValue(PropertyIds::ShowSelected, true);
    QVERIFY(tile->isSelected());
    QVERIFY(d.app.model->savePanelFile(d.path("copy.cpz")));
    // The fake nodes are declared after d and so are destroyed before the panel's widgets.
    // Detaching them here keeps the widgets from holding nodes that are gone.
    label->setNode(nullptr);
    selector->setNode(nullptr);
    const QByteArray written = packedPanelFile(d.path("copy.cpz"));
    QCOMPARE(written, readAll(golden));
}

void tst_MModel::saveAsCpfLeavesArchiveAndRemembersIt()
{
    Documents d;
    d.app.model->setModified(true);
    QSignalSpy enabled(d.app.model.get(), &MModel::enableConnection);
    // The caller asks for a .cpf but gets the archive: the panel file is only a step on the way to
    // x.cpz and is removed, and the model remembers the archive's path.
    QVERIFY(d.app.model->savePanelFile(d.path("x.cpf")));
    QVERIFY(QFile::exists(d.path("x.cpz")));
    QVERIFY(!QFile::exists(d.path("x.cpf")));
    QCOMPARE(d.app.model->filePath(), d.path("x.cpz"));
    QCOMPARE(d.app.model->scenes()->name(), QStringLiteral("x.cpz"));
    QVERIFY(!d.app.model->isModified());
    QCOMPARE(enabled.size(), 1);
    // A saved document can be connected, so the signal carries true here, where a new document
    // sends false.
    QCOMPARE(enabled.first().first().toBool(), true);
    // The archive list is empty once the save is over.
    QCOMPARE(UArchive::instance()->count(), 0);
}

void tst_MModel::twoModelsInOneProcess_data()
{
    QTest::addColumn<bool>("startedGoesFirst");
    QTest::newRow("the other model goes first") << false;
    QTest::newRow("the started model goes first") << true;
}

// Two models alive at once, as a test or a harness makes them: each goes
// without taking from the other what they share, and the one left still
// saves and reopens its panel set through the one archive.
void tst_MModel::twoModelsInOneProcess()
{
    QFETCH(bool, startedGoesFirst);
    // Held by pointer so that the test decides which model goes first, instead of leaving it to
    // the end of the scope.
    auto documents = std::make_unique<Documents>();
    FakeShell shell{340, 400, 700};
    auto other = std::make_unique<MModel>();
    other->setQmlInterface(&shell.root); // so that the widget factory builds for it
    // The last model to be initialized takes over the shared factory, so from here on it builds
    // for other and no longer for the started model.
    other->initialize();
    QCOMPARE(WDelegate::instance()->factory()->model(), other.get());
    UArchive *archive = UArchive::instance();
    // Kept only to compare addresses after the object is gone; it is never followed.
    const CDocument *gone = startedGoesFirst ? documents->app.model.get() : other.get();
    if (startedGoesFirst)
        documents->app.model.reset(); // the documents' folder stays for the other
    else
        other.reset();
    QCOMPARE(UArchive::instance(), archive);
    // The shared widget factory builds for no model that is gone.
    const WWidgetFactory *factory = WDelegate::instance()->factory();
    // Both outcomes are fine: no factory at all, or one that serves the surviving model.
    QVERIFY(!factory || factory->model() != gone);

    const QString path = documents->path("kept.cpz");
    // The surviving started model has to save and reopen through the shared archive, although the
    // other model's destruction has just run.
    if (!startedGoesFirst) {
        MModel *kept = documents->app.model.get();
        kept->setModified(true);
        QVERIFY(kept->savePanelFile(path));
        QVERIFY(kept->openPanelFile(path));
    }
    // One of the models is already gone. Resetting an empty pointer does nothing, so the same two
    // lines serve both rows.
    other.reset();
    documents.reset();
    QCOMPARE(UArchive::instance(), archive);
}

void tst_MModel::saveIntoUnwritableFolderWarnsAndKeepsModified()
{
    Documents d;
    // A path below a plain file cannot be written, whoever runs the test.
    QVERIFY(d.write("plain", "x"));
    // The parent of a.cpz is a file, not a folder, so even a user with full rights cannot create
    // it; removing write permission would not stop such a user.
    const QString target = d.path("plain") + QStringLiteral("/a.cpz");
    d.app.model->setModified(true);
    QVERIFY(!d.app.model->savePanelFile(target));
    // The changes are not on disk, so the flag has to stay set, or they could be lost without a
    // question on exit.
    QVERIFY(d.app.model->isModified());
    QCOMPARE(d.boxes.shown().size(), 1);
    // The warning names a.cpf although a.cpz was asked for, because the panel file is written
    // first and that is the step that fails.
    QVERIFY(d.boxes.shown().first().text.contains(d.path("plain") + QStringLiteral("/a.cpf")));
    QCOMPARE(d.boxes.shown().first().icon, QMessageBox::Warning);
}

void tst_MModel::connectionsFollowBoundControls_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<bool>("bind");
    QTest::addColumn<int>("connections");
    QTest::newRow("nothing bound") << "data/two-chassis-palette.tkw" << false << 0;
    QTest::newRow("two chassis bound") << "data/two-chassis-palette.tkw" << true << 2;
    // Connections are counted by address, not by chassis: two chassis that share one address give
    // a single connection.
    QTest::newRow("two chassis, one address") << "data/two-chassis-one-address.tkw" << true << 1;
}

void tst_MModel::connectionsFollowBoundControls()
{
    QFETCH(QString, design);
    QFETCH(bool, bind);
    QFETCH(int, connections);
    Documents d;
    MModel *model = d.app.model.get();
    // The design supplies the chassis only. Nothing is bound until the panel made from the
    // template below brings in controls that refer to them.
    QVERIFY(model->loadDesign(QFINDTESTDATA(design)));
    if (bind) {
        auto *scene =
            qobject_cast<CComposite *>(model->scenes()->current(QStringLiteral("Scenes")));
        QVERIFY(scene);
        QVERIFY(model->createPanel(QFINDTESTDATA("data/two-block-labels.tpl"), scene, nullptr));
    }
    QByteArray bytes;
    {
        // The writer lives in its own block and is flushed at its end, so bytes is complete before
        // it is read.
        XmlWriter writer;
        writer.setByteArray(&bytes);
        QVERIFY(model->writeConnections(&writer));
        writer.flush();
    }
    const QString text = QString::fromUtf8(bytes);
    // The space in the search text matters: without it the enclosing <Connections> element would
    // be counted as well.
    QCOMPARE(text.count(QStringLiteral("<Connection ")), connections);
    if (connections == 0)
        QCOMPARE(text, QStringLiteral("<Connections>\n</Connections>\n"));
    else
        QVERIFY(text.contains(QStringLiteral("<Connection name=\"Chassis|||1\">")));
}

void tst_MModel::openRefusesOrAcceptsFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");
    const QByteArray body =
        "<QVX><Scenes><Scene name=\"S\"><Panels><Panel name=\"P\" type=\"complete\">"
        "<Controls></Controls></Panel></Panels></Scene></Scenes></QVX>\n";
    QStringEncoder utf16(QStringConverter::Utf16BE);
    // The file has no XML declaration and does not begin with a bracket, so the encoding has to be
    // recognised from a plain line feed.
    QTest::newRow("utf-8 starting with a line feed") << QByteArray("\n" + body) << true << "";
    QTest::newRow("utf-16 with its mark")
        << QByteArray(QByteArray::fromHex("FEFF")
                      + QByteArray(utf16.encode(QString::fromUtf8(
                          "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + body))))
        << true << "";
    QTest::newRow("truncated") << body.left(60) << false << "line 1, column";
    QTest::newRow("empty file") << QByteArray() << false << "cannot be opened";
    // The entry's name leads out of the folder that archives are unpacked into. The open has to be
    // refused, with the name in the message.
    QTest::newRow("hostile archive") << QByteArray(
        QByteArray::fromHex("1000000000000001000000052F002E002E002F0078000000001E00000000"))
                                     << false << "/../x";
    // An archive can be readable and still be refused, because there is no panel file in it to
    // open.
    QTest::newRow("archive without a panel file")
        << QByteArray::fromHex("1000000000000000") << false << "holds no panel file";
}

void tst_MModel::openRefusesOrAcceptsFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    QFETCH(QString, message);
    Documents d;
    QVERIFY(d.write("in.cpf", bytes));
    // Set beforehand to show that opening clears the flag in both cases, including when the file
    // is refused.
    d.app.model->setModified(true);
    QCOMPARE(d.app.model->openPanelFile(d.path("in.cpf")), opens);
    QVERIFY(!d.app.model->isModified());
    if (opens) {
        QCOMPARE(d.boxes.shown().size(), 0);
        QCOMPARE(d.app.model->scenes()->count(), 1);
        QCOMPARE(d.app.model->scenes()->name(), QStringLiteral("in.cpf"));
        return;
    }
    // A refused file does not bring the previous document back: the model is left with no scenes,
    // which is why it does not count as modified either.
    QCOMPARE(d.app.model->scenes()->count(), 0);
    QCOMPARE(d.boxes.shown().size(), 1);
    const QString text = d.boxes.shown().first().text;
    // The message has to name the file as well as the reason, so that the user knows which one was
    // refused.
    QVERIFY2(text.contains(d.path("in.cpf")), qPrintable(text));
    QVERIFY2(text.contains(message), qPrintable(text));
    QVERIFY(!QFile::exists(d.path("extract/x")));
}

void tst_MModel::openWarnsOnceAboutKindsItCannotShow()
{
    Documents d;
    // One warning for the open, naming the kind; no box in the user's way.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("cannot show: keypad - they are not "
                                                           "drawn, and saving keeps them")));
    // The expected warning above is used up by its first match. A second one then meets this rule
    // and fails the test, which is how "once" is checked.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("cannot show")));
    QVERIFY(d.app.model->openPanelFile(QFINDTESTDATA("data/with-unknown-kind.cpf")));
    QCOMPARE(d.boxes.shown().size(), 0);
    // The label beside it is read, and the part it cannot show is kept for the save.
    QVERIFY(d.app.model->scenes()->findByName(QStringLiteral("Caption")));
    // The kept part may sit on a control at any depth, so the whole tree is searched from the
    // scenes root.
    bool kept = false;
    // A std::function rather than auto, because the lambda calls itself by name for the children.
    std::function<void(CControl *)> visit = [&](CControl *control) {
        kept = kept || control->keptPartKeys().contains(QStringLiteral("keypad"));
        if (auto *composite = qobject_cast<CComposite *>(control))
            for (CControl *child : composite->children())
                visit(child);
    };
    visit(d.app.model->scenes());
    QVERIFY(kept);
}

void tst_MModel::exitPinNeverReachesTheLog()
{
    Documents d;
    // A message handler is a plain function pointer, so its lambda cannot capture anything. A
    // static list is within its reach without a capture.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &msg) { logged << msg; });
    // Switches on every debug category, so that Qt's own output and the program's are searched
    // too.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    // Long enough that no address, inode or timing in Qt's own debug output
    // holds it by chance, as a five-digit one did once.
    const QString pin = QStringLiteral("8642097531864209");
    MProject::setExitPin(pin);
    // The results are stored and checked only after the handler is restored, because a failing
    // QVERIFY returns at once and would leave the handler installed for later tests.
    const bool saved = d.app.model->savePanelFile(d.path("pin.cpz"));
    // Emptied before reopening, so that the PIN found at the end was read from the archive and not
    // left over from the save.
    MProject::setExitPin(QString());
    const bool opened = d.app.model->openPanelFile(d.path("pin.cpz"));
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    QVERIFY(saved);
    QVERIFY(opened);
    QCOMPARE(MProject::exitPin(), pin);
    // An empty log would let the loop below pass without checking a single line.
    QVERIFY(!logged.isEmpty());
    for (const QString &line : std::as_const(logged))
        QVERIFY2(!line.contains(pin), qPrintable(line));
}

void tst_MModel::newFromBlankTemplateNamesRootAndScene()
{
    Documents d;
    // Drops the scene the application started with, so the names checked below come from the new
    // document.
    d.app.model->resetEditing();
    d.app.model->setModified(true);
    const QString blank =
        QCoreApplication::applicationDirPath() + QStringLiteral("/templates/Blank Panel.tpl");
    // Making a document succeeds even when the template is missing, so the file's presence is
    // checked on its own.
    QVERIFY(QFile::exists(blank));
    QVERIFY(d.app.model->newFromTemplate(blank));
    QCOMPARE(d.app.model->scenes()->name(), QStringLiteral("Blank Panel"));
    QCOMPARE(d.app.model->scenes()->current(QStringLiteral("Scenes"))->name(),
             QStringLiteral("COLLECTION1"));
    QVERIFY(!d.app.model->isModified());
    QCOMPARE(d.app.model->filePath(), blank);
    QCOMPARE(d.app.model->project()->facilityName(), QStringLiteral("SITE NAME"));
}

void tst_MModel::fileNamesFromPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("withExtension");
    QTest::addColumn<QString>("without");
    QTest::addColumn<QString>("panelFile");
    QTest::newRow("archive") << "C:/p/a.cpz"
                             << "a.cpz"
                             << "a"
                             << "C:/p/a.cpf";
    // The base name looks only at the part after the last slash, but the panel path is cut at the
    // last dot of the whole path. In /x.y/name that dot is in the folder, which gives /x.cpf.
    QTest::newRow("dotted folder") << "/x.y/name"
                                   << "name"
                                   << "name"
                                   << "/x.cpf";
    QTest::newRow("no folder") << "b.tpl"
                               << "b.tpl"
                               << "b"
                               << "b.cpf";
    // Without a dot there is nothing to replace, so the path comes back as it was and gains no
    // extension.
    QTest::newRow("no extension") << "noext"
                                  << "noext"
                                  << "noext"
                                  << "noext";
}

void tst_MModel::fileNamesFromPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, withExtension);
    QFETCH(QString, without);
    QFETCH(QString, panelFile);
    QCOMPARE(MModel::fileBaseName(path, true), withExtension);
    QCOMPARE(MModel::fileBaseName(path, false), without);
    QCOMPARE(MModel::panelFilePathFor(path), panelFile);
}

void tst_MModel::panelKindFollowsTemplate_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("kind");
    // The number of controls in the template decides: one makes the panel custom, two make it
    // complete.
    QTest::newRow("one control") << "data/one-label.tpl"
                                 << "custom";
    QTest::newRow("two controls") << "data/two-block-labels.tpl"
                                  << "complete";
}

void tst_MModel::panelKindFollowsTemplate()
{
    QFETCH(QString, fixture);
    QFETCH(QString, kind);
    Documents d;
    auto *scene =
        qobject_cast<CComposite *>(d.app.model->scenes()->current(QStringLiteral("Scenes")));
    QVERIFY(scene);
    CComposite *panel = d.app.model->createPanel(QFINDTESTDATA(fixture), scene, nullptr);
    QVERIFY(panel);
    // A name of the test's own makes the panel easy to find in the dump, where the start-up panel
    // is listed too.
    panel->setName(QStringLiteral("Made"));
    // The kind is checked in the written XML, the place where it has to be right for the file to
    // be read back.
    QVERIFY(d.app.dump().contains(QStringLiteral("<Panel name=\"Made\" type=\"%1\">").arg(kind)));
}

QTEST_MAIN(tst_MModel)
#include "tst_MModel.moc"
