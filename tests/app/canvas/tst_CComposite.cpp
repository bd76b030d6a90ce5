/*
 * Checks how trees of scenes, panels and controls are built, written, read back, polled, reordered
 * and moved. Some tests build a small tree in memory with the helpers at the top; others use the
 * WidgetTest::Canvas fixture, whose panels hold live widgets, and feed those from template or
 * panel files. Results are compared as whole XML text against stored files, as counted protocol
 * requests, or as widget rectangles before and after a move. The tests share the transform
 * factory's register of controls and the settings store, so each must leave both as it found them.
 * The cleanup slot checks the register after every test.
 */
#include <QtTest>

#include "CComposite.h"
#include "HRoot.h"
#include "TTransform.h"
#include "TTransformFactory.h"
#include "XmlWriter.h"
#include "support/CanvasFakes.h"
#include "support/PanelXmlFeeder.h"
#include "support/CanvasTestEnv.h"
#include "USettingsStores.h"

#include <QSettings>
#include <QStandardItem>

#include <QStandardItemModel>
#include <QTreeView>

namespace {
// The byte array is declared before the writer that keeps a pointer to it, so it outlives the
// writer, and the flush comes before the return so the comparison sees finished text.
QByteArray written(CControl &control)
{
    QByteArray bytes;
    XmlWriter writer;
    writer.setByteArray(&bytes);
    control.write(&writer);
    writer.flush();
    return bytes;
}

// Comes back without a parent; the tests hand it to a root with addChild and afterwards free only
// the root.
CComposite *makeScene(const QString &name)
{
    auto *scene = new CComposite;
    scene->setType(QStringLiteral("Scene"));
    scene->setName(name);
    return scene;
}

// The type goes in before the kind, because setPanelKind has no effect on a composite that is a
// Scene.
CComposite *makePanel(const QString &name, const QString &kind = QStringLiteral("complete"))
{
    auto *panel = new CComposite;
    panel->setType(QStringLiteral("Panel"));
    panel->setName(name);
    panel->setPanelKind(kind);
    return panel;
}

// With the default null node the control belongs to no device, which is enough for the tests of
// names, paths and order.
CControl *makeControl(const QString &name, quint32 id, HNode *node = nullptr)
{
    auto *control = new CControl;
    control->setType(QStringLiteral("Control"));
    control->setName(name);
    control->setControlType(QStringLiteral("Slider"));
    control->setId(id);
    control->setNode(node);
    return control;
}

// 2 scenes x 3 panels x 20 controls, every third control a range block,
// every third a list block and the rest without attributes.
void buildCanvas(CComposite &root)
{
    // The order matters: the round trip expects panel p to read back as kind p + 1, so complete is
    // 1, template 2 and custom 3.
    const QStringList kinds{QStringLiteral("complete"), QStringLiteral("template"),
                            QStringLiteral("custom")};
    // Raised before each use, so the first control gets 1001 and the last of the 120 gets 1120.
    quint32 id = 1000;
    for (int s = 0; s < 2; ++s) {
        CComposite *scene = makeScene(QStringLiteral("Scene %1").arg(s + 1));
        root.addChild(scene);
        for (int p = 0; p < 3; ++p) {
            CComposite *panel =
                makePanel(QStringLiteral("Panel %1.%2").arg(s + 1).arg(p + 1), kinds.at(p));
            scene->addChild(panel);
            for (int c = 0; c < 20; ++c) {
                // The ampersand and the quotes in the name make the writer escape an attribute
                // value and the reader undo it.
                CControl *control =
                    makeControl(QStringLiteral("Control %1 & \"%2\"").arg(c).arg(p), ++id);
                // Replaces the Slider that makeControl set: odd controls become buttons and even
                // ones stay sliders.
                control->setControlType(c % 2 ? QStringLiteral("Button")
                                              : QStringLiteral("Slider"));
                // Of the 20 controls in a panel this takes 0, 3, up to 18, which is seven, and the
                // list branch takes 1, 4, up to 19, seven more. These fourteen are what countBound
                // is expected to find per panel.
                if (c % 3 == 0) {
                    const QString range = QStringLiteral("range");
                    control->setAttribute(range, QStringLiteral("index1"), QString::number(c + 1));
                    control->setAttribute(range, QStringLiteral("minimum"), QStringLiteral("-60"));
                    control->setAttribute(range, QStringLiteral("maximum"), QStringLiteral("12"));
                    control->setAttribute(range, QStringLiteral("step"), QStringLiteral("0.5"));
                    control->setAttribute(range, QStringLiteral("format"), QStringLiteral("nn.n"));
                    control->setAttribute(range, QStringLiteral("transform"),
                                          QStringLiteral("strV"));
                    // Names the control two ids back. Control 3 of the first panel has id 1004 and
                    // so links to 1002, the list control at place 1. Control 0 of the second
                    // panel, id 1021, links across to 1019 in the panel before, and the very first
                    // control names 999, which no control has.
                    control->setAttribute(range, QStringLiteral("link"), QString::number(id - 2));
                } else if (c % 3 == 1) {
                    const QString list = QStringLiteral("list");
                    control->setAttribute(list, QStringLiteral("index1"), QString::number(c));
                    control->setAttribute(list, QStringLiteral("struct"), QStringLiteral("0x1F"));
                    control->setAttribute(list, QStringLiteral("set"), QStringLiteral("F,O,T"));
                    control->setAttribute(list, QStringLiteral("format"), QStringLiteral("s"));
                    control->setAttribute(list, QStringLiteral("transform"),
                                          QStringLiteral("chrL"));
                    control->setAttribute(list, QStringLiteral("doNotPoll"), QStringLiteral("1"));
                }
                control->decimals();
                panel->addChild(control);
            }
        }
    }
    // Runs once on the root after all controls are in, since a link can name a control of another
    // panel.
    root.finishLoad();
}

// The root's control type is also its element name in the XML and the name that current and
// setCurrent know the list of scenes by.
CComposite *makeRoot()
{
    auto *root = new CComposite;
    root->setControlType(QStringLiteral("Scenes"));
    return root;
}
// A device block whose control template is any file, with the level range
// and index the design file would give it.
class TemplateNode : public HNode
{
public:
    // The name asked for is ignored, so one node serves exactly one template file, whichever
    // control is wanted.
    QString getPath(const QString &) override { return path; }
    bool acceptControlDrop(const QString &, bool) override { return accept; }
    // This and setIndex write fields inherited from HNode, standing in for values a node otherwise
    // gets from its design file.
    void setLevelRange(bool on) { m_hasLevelRange = on; }
    void setIndex(int index) { m_index = index; }
    QString path;
    bool accept = true;
};

// A control of the type with one frame or bounds widget at the rectangle.
CControl *addShape(CComposite *panel, const QString &type, const QString &key, const QRectF &r)
{
    // The control's type and its widget's key are independent here. A test can give a
    // ComboSelector a plain frame, so that only the type tells it apart from its neighbours.
    auto *control = new CControl;
    control->setControlType(type);
    // The numbers go in as text, as they would from a panel file. QString::number keeps six
    // significant digits, enough for the small whole values used here.
    WidgetTest::feedWidget(*control, key,
                           {{"x", QString::number(r.x())},
                            {"y", QString::number(r.y())},
                            {"width", QString::number(r.width())},
                            {"height", QString::number(r.height())}});
    panel->addChild(control);
    return control;
}
} // namespace

// Qt Test runs the private slots in the order declared, calls a slot ending in _data first to fill
// the rows of its namesake, and runs cleanup after each test and each row.
class tst_CComposite : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void canvasTreeRoundTripsThroughPanelXml();
    void writesSceneAndPanelElements();
    void currentItemFollowsContainers();
    void pathsNameScenesPanelsAndControls();
    void panelKind_data();
    void panelKind();
    void pollChainAsksEachControlOnceAStep();
    void emptyPanelPollStartsNothing();
    void clearingPollingFlagStopsChain();
    void silentVisitsKeepTheStepPace();
    void selectionGroupNeverOwns();
    void collectsWhatAMoveMoves();
    void reorderingChildren();
    void removedIndexAndExpandedFlagServeTheLayoutTree();
    void graphicNamesMapToTemplates_data();
    void graphicNamesMapToTemplates();
    void blockControlFollowsStyleAndNode_data();
    void blockControlFollowsStyleAndNode();
    void customPanelIsCentredOnItsControls();
    void panelScaleHoldsAcrossRefreshes_data();
    void panelScaleHoldsAcrossRefreshes();
    void unshownPartIsWrittenBackAsRead();
    void sliderValueBoxSurvivesOpenAndSave();
    void sceneItemListsPanelsByTitle();
    void dropSiteNeverHoldsItsOwnControl();
    void fuzzRegressionsOpenAndMove_data();
    void fuzzRegressionsOpenAndMove();
};

void tst_CComposite::cleanup()
{
    // Objects given to deleteLater are still alive when a test returns, as no event loop has run
    // since. They are deleted here first, or the check below would count their controls.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The register is static and outlives the tests, so a control left in it is reported against
    // the test that left it.
    QVERIFY(TTransformFactory::registeredControls().isEmpty());
}

// Goes both ways: the tree built in memory must write the stored text, and the stored text must
// read into a tree that writes it again. The walk at the end then shows that the two trees agree
// in values the text alone could hide.
void tst_CComposite::canvasTreeRoundTripsThroughPanelXml()
{
    std::unique_ptr<CComposite> root(makeRoot());
    buildCanvas(*root);
    // Two scenes of three panels with fourteen controls that have a range or list block make 84.
    // The six controls per panel without attributes are not counted.
    QCOMPARE(root->countBound(), 2 * 3 * 14);

    QFile golden(QFINDTESTDATA("../../canvas/data/canvas-tree.xml"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QByteArray expected = golden.readAll();
    QCOMPARE(written(*root), expected);

    // Read from the stored file rather than from the bytes just written, so reading is tested
    // against fixed input.
    std::unique_ptr<CComposite> read(makeRoot());
    QVERIFY(feedPanelXml(expected, *read));
    QCOMPARE(written(*read), expected);

    // The same tree, object by object.
    QCOMPARE(read->count(), 2);
    for (int s = 0; s < 2; ++s) {
        // The casts are unchecked; they hold because buildCanvas puts only composites at the first
        // two levels.
        auto *sceneA = static_cast<CComposite *>(root->at(s));
        auto *sceneB = static_cast<CComposite *>(read->at(s));
        QCOMPARE(sceneB->name(), sceneA->name());
        QCOMPARE(sceneB->kind(), QStringLiteral("Scene"));
        // Comparing the count first ends the test before at() is asked for a place that does not
        // exist.
        QCOMPARE(sceneB->count(), 3);
        for (int p = 0; p < 3; ++p) {
            auto *panelA = static_cast<CComposite *>(sceneA->at(p));
            auto *panelB = static_cast<CComposite *>(sceneB->at(p));
            QCOMPARE(panelB->name(), panelA->name());
            QCOMPARE(panelB->panelKind(), p + 1);
            QCOMPARE(panelB->count(), 20);
            for (int c = 0; c < 20; ++c) {
                CControl *a = panelA->at(c);
                CControl *b = panelB->at(c);
                QCOMPARE(b->name(), a->name());
                QCOMPARE(b->type(), a->type());
                QCOMPARE(b->id(), a->id());
                QCOMPARE(b->parentComposite(), panelB);
                QCOMPARE(b->attributes().decimals(), a->attributes().decimals());
                QCOMPARE(b->attributes().link(), a->attributes().link());
                // Only the presence of a transform is compared, as the two trees need not share
                // the object. It is absent for the controls at places 2, 5, 8 and so on.
                QCOMPARE(bool(b->transform()), bool(a->transform()));
            }
        }
    }
    // Links survive the trip: a range control follows the list control two before it.
    CControl *follower =
        static_cast<CComposite *>(static_cast<CComposite *>(read->at(0))->at(0))->at(3);
    // Checked for null on its own, because two null transforms would pass the comparison that
    // follows.
    QVERIFY(follower->transform()->linkedTransform());
    QCOMPARE(follower->transform()->linkedTransform(),
             static_cast<CComposite *>(static_cast<CComposite *>(read->at(0))->at(0))
                 ->at(1)
                 ->transform());
}

// Fixes the exact layout of the text, tabs and line ends included, for containers without any
// controls: an empty panel still gets its Controls element.
void tst_CComposite::writesSceneAndPanelElements()
{
    std::unique_ptr<CComposite> root(makeRoot());
    CComposite *scene = makeScene(QStringLiteral("Main"));
    root->addChild(scene);
    CComposite *panel = makePanel(QStringLiteral("Home"));
    scene->addChild(panel);
    // The word "other" is no known kind, so the panel keeps none and is written with an empty type
    // attribute.
    CComposite *unset = makePanel(QStringLiteral("Unset"), QStringLiteral("other"));
    scene->addChild(unset);
    QCOMPARE(written(*root),
             QByteArray("<Scenes>\n\t<Scene name=\"Main\">\n\t\t<Panels>\n"
                        "\t\t\t<Panel name=\"Home\" type=\"complete\">\n\t\t\t\t<Controls>\n"
                        "\t\t\t\t</Controls>\n\t\t\t</Panel>\n"
                        "\t\t\t<Panel name=\"Unset\" type=\"\">\n\t\t\t\t<Controls>\n"
                        "\t\t\t\t</Controls>\n\t\t\t</Panel>\n"
                        "\t\t</Panels>\n\t</Scene>\n</Scenes>\n"));
}

// The current item of a level is found by going down from the root through the current child of
// each container, so changing the scene also changes which panel is current.
void tst_CComposite::currentItemFollowsContainers()
{
    std::unique_ptr<CComposite> root(makeRoot());
    // A root without children answers null rather than failing.
    QVERIFY(!root->current(QStringLiteral("Scenes")));
    for (int s = 0; s < 2; ++s) {
        CComposite *scene = makeScene(QStringLiteral("S%1").arg(s));
        root->addChild(scene);
        for (int p = 0; p < 2; ++p)
            scene->addChild(makePanel(QStringLiteral("P%1%2").arg(s).arg(p)));
    }
    root->setCurrentIndex(1);
    QCOMPARE(root->current(QStringLiteral("Scenes")), root->at(1));
    // Nobody chose a panel in the second scene, so its first one is current.
    QCOMPARE(root->current(QStringLiteral("Panels")),
             static_cast<CComposite *>(root->at(1))->at(0));
    // The current panel holds no controls, and the search ends there with null.
    QVERIFY(!root->current(QStringLiteral("Controls")));

    // P11 is the second panel of the scene already current, while P10 was current until now.
    QVERIFY(root->setCurrent(QStringLiteral("Panels"), QStringLiteral("P11")));
    QCOMPARE(root->current(QStringLiteral("Panels"))->name(), QStringLiteral("P11"));
    QVERIFY(!root->setCurrent(QStringLiteral("Panels"), QStringLiteral("nope")));
    // An index past the two scenes is not clamped to the last one; the lookup then finds nothing.
    root->setCurrentIndex(7);
    QVERIFY(!root->current(QStringLiteral("Scenes")));
}

// A path starts with two dots for the root and joins the names below it with backslashes, which
// are doubled in the source only because of C++ escaping.
void tst_CComposite::pathsNameScenesPanelsAndControls()
{
    std::unique_ptr<CComposite> root(makeRoot());
    CComposite *scene = makeScene(QStringLiteral("Main"));
    root->addChild(scene);
    scene->addChild(makePanel(QStringLiteral("Home")));
    CComposite *settings = makePanel(QStringLiteral("Settings"));
    scene->addChild(settings);
    CControl *level = makeControl(QStringLiteral("Level"), 1);
    settings->addChild(level);

    QCOMPARE(root->pathOf(settings), QStringLiteral("..\\Main\\Settings"));
    QCOMPARE(root->pathOf(level), QStringLiteral("..\\Main\\Settings\\Level"));
    // Held by a unique_ptr because no composite ever takes it. Being outside the tree, it has no
    // path, and the answer is an empty string.
    const std::unique_ptr<CControl> lost(makeControl(QStringLiteral("Lost"), 2));
    QVERIFY(root->pathOf(lost.get()).isEmpty());
    QCOMPARE(root->findByName(QStringLiteral("Level")), level);
    QCOMPARE(root->findById(1), level);

    // Selecting a path makes its panel current, which is then read back through the root.
    QString path = QStringLiteral("..\\Main\\Settings");
    QVERIFY(root->selectPath(path));
    QCOMPARE(root->current(QStringLiteral("Panels")), settings);
    QString wrong = QStringLiteral("..\\Main\\Missing");
    QVERIFY(!root->selectPath(wrong));
    // The scene and the panel both exist; the path is refused only because the leading dots are
    // absent.
    QString notRoot = QStringLiteral("Main\\Home");
    QVERIFY(!root->selectPath(notRoot));
}

// The expected numbers are 1 for complete, 2 for template and 3 for custom, with 0 for a panel
// that has been given no kind.
void tst_CComposite::panelKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("controls");
    QTest::addColumn<int>("expected");
    QTest::newRow("template without drop site") << "template" << 0 << 2;
    QTest::newRow("custom") << "custom" << 5 << 3;
    // With an empty text the number of controls decides: exactly one makes the panel custom, while
    // none or several make it complete.
    QTest::newRow("derived from one control") << "" << 1 << 3;
    QTest::newRow("derived from several") << "" << 4 << 1;
    QTest::newRow("derived from none") << "" << 0 << 1;
    // Kind names are case-sensitive. This text matches none, and as it is not empty nothing is
    // derived from the single control either, so a new panel stays at 0.
    QTest::newRow("unknown text keeps kind") << "Complete" << 1 << 0;
}

void tst_CComposite::panelKind()
{
    QFETCH(QString, kind);
    QFETCH(int, controls);
    CComposite panel;
    panel.setType(QStringLiteral("Panel"));
    for (int i = 0; i < controls; ++i)
        panel.addChild(makeControl(QStringLiteral("C%1").arg(i), quint32(i + 1)));
    // Comes after the controls are added, since an empty kind is worked out from how many there
    // are at this moment.
    panel.setPanelKind(kind);
    QTEST(panel.panelKind(), "expected");

    CComposite scene; // only panels have a kind
    scene.setType(QStringLiteral("Scene"));
    scene.setPanelKind(QStringLiteral("template"));
    QCOMPARE(scene.panelKind(), 0);
}

namespace {

// A panel of polled level controls on one node whose protocol counts the
// requests; each control has polled once when it bound, and the count is
// cleared after that.
struct PollingPanel
{
    explicit PollingPanel(int controls)
    {
        // The root in devices takes the node, while the protocol stays a member of the fixture and
        // the node only points to it.
        auto *node = new FakeNode;
        devices.addChild(node);
        node->setProtocol(&protocol);
        // The controls have equal attributes on one node, and the tests tell requests apart by
        // their transform, so each control needs one of its own.
        node->setPerControlTransforms(true);
        panel.setType(QStringLiteral("Panel"));
        for (int i = 0; i < controls; ++i) {
            CControl *control = makeControl(QStringLiteral("Level"), quint32(i + 1), node);
            control->setAttribute(QStringLiteral("range"), QStringLiteral("transform"),
                                  QStringLiteral("strV"));
            panel.addChild(control);
        }
        panel.finishLoad();
        // Taken before the list is cleared, so a test can still check how many requests binding
        // made.
        bound = protocol.requests.size();
        // With a divider of 1 each visit of the chain sends a request; silentVisitsKeepTheStepPace
        // uses 2 to get visits that send none.
        for (int i = 0; i < controls; ++i)
            panel.at(i)->transform()->setPollDivider(1);
        protocol.requests.clear();
    }

    // Members are destroyed in reverse order, so the panel and its controls go first, while the
    // node and the protocol they use still exist. Keep panel below the other two.
    HRoot devices;
    CountingProtocol protocol;
    CComposite panel;
    qsizetype bound = 0;
};

} // namespace

// One call to poll sends the first request itself and leaves the rest to the event loop, one
// control per step. The test checks the pace, the order and the restart.
void tst_CComposite::pollChainAsksEachControlOnceAStep()
{
    PollingPanel fixture(12);
    CountingProtocol &protocol = fixture.protocol;
    CComposite &panel = fixture.panel;
    QCOMPARE(fixture.bound, 12); // each control polls once when it binds

    QElapsedTimer clock;
    clock.start();
    QVERIFY(panel.poll());
    QCOMPARE(protocol.requests.size(), 1); // the first at once
    // Runs the event loop while it waits, which the chain needs in order to advance.
    QTRY_COMPARE(protocol.requests.size(), 12);
    // Eleven steps follow the first request. At 4 ms each they take 44 ms, so 40 leaves a little
    // room for rounding and still catches a chain that asks all controls in one burst.
    QVERIFY(clock.elapsed() >= 40);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(protocol.requests.at(i), panel.at(i)->transform());
    // The position counts the controls visited, so 12 means the cycle is over and the next poll
    // may begin again at 0.
    QCOMPARE(panel.pollPosition(), 12);

    QVERIFY(panel.poll()); // a new cycle starts from the first control
    // Read before the event loop runs again, so the last request is the one poll sent directly.
    QCOMPARE(protocol.requests.last(), panel.at(0)->transform());
    QTRY_COMPARE(protocol.requests.size(), 24);
    panel.clear();
}

// With nothing to visit the cycle counts as done at once, so poll answers true and the position
// stays 0.
void tst_CComposite::emptyPanelPollStartsNothing()
{
    CComposite panel;
    panel.setType(QStringLiteral("Panel"));
    QVERIFY(panel.poll());
    QCOMPARE(panel.pollPosition(), 0);
    // The panel may have no timer at all or have one that is idle; both satisfy the test.
    QVERIFY(!panel.findChild<QTimer *>() || !panel.findChild<QTimer *>()->isActive());
}

// Switching polling off holds the chain at its position instead of resetting it, and switching it
// on again lets the next poll go on from there.
void tst_CComposite::clearingPollingFlagStopsChain()
{
    PollingPanel fixture(4);
    CountingProtocol &protocol = fixture.protocol;
    CComposite &panel = fixture.panel;

    panel.poll();
    // The first request is already out at this point, and the three further steps have not run
    // because no event loop has.
    panel.setPolling(false);
    // Three steps of 4 ms would need about 12 ms, so 30 is long enough for requests that should
    // not come to show up.
    QTest::qWait(30); // the chain would have finished by now
    QCOMPARE(protocol.requests.size(), 1);
    QCOMPARE(panel.pollPosition(), 1);
    // While polling is off, poll reports true but sends nothing, and the position stays at 1.
    QVERIFY(panel.poll()); // answers at once while off
    QCOMPARE(protocol.requests.size(), 1);

    panel.setPolling(true);
    panel.poll(); // continues where it stopped
    // Four requests in all, not five: the first control is not asked a second time. The next check
    // confirms that the second request came from the second control.
    QTRY_COMPARE(protocol.requests.size(), 4);
    QCOMPARE(protocol.requests.at(1), panel.at(1)->transform());
    panel.clear();
}

// A divider of 2 makes a transform send on every other visit. The first cycle sends twelve
// requests, the second none and the third twelve again, while the time per cycle must not shrink
// when visits are silent.
void tst_CComposite::silentVisitsKeepTheStepPace()
{
    PollingPanel fixture(12);
    CountingProtocol &protocol = fixture.protocol;
    CComposite &panel = fixture.panel;
    for (int i = 0; i < 12; ++i)
        panel.at(i)->transform()->setPollDivider(2);
    panel.poll();
    // Waits for the position and not for the requests, because it is the position that shows a
    // cycle has ended; the silent cycle below adds no requests to wait for.
    QTRY_COMPARE(panel.pollPosition(), 12);
    QCOMPARE(protocol.requests.size(), 12);

    // Every visit of this cycle only counts, and it still takes as long as
    // its eleven steps after the first.
    QElapsedTimer clock;
    clock.start();
    panel.poll();
    // Shows that poll left the old end position. Otherwise the wait on the next line would be met
    // at once by the cycle before.
    QVERIFY(panel.pollPosition() < 12);
    QTRY_COMPARE(panel.pollPosition(), 12);
    QVERIFY(clock.elapsed() >= 11 * 4);
    QCOMPARE(protocol.requests.size(), 12);

    // The next cycle asks again, each control in turn.
    panel.poll();
    QTRY_COMPARE(protocol.requests.size(), 24);
    // The first twelve entries belong to the first cycle, so the third one is compared from index
    // 12.
    for (int i = 0; i < 12; ++i)
        QCOMPARE(protocol.requests.at(12 + i), panel.at(i)->transform());
    panel.clear();
}

// A composite set to non-owning only lists controls. Adding, removing and destroying the group
// must leave the control's parent, its life and the use count of its transform untouched.
void tst_CComposite::selectionGroupNeverOwns()
{
    CComposite panel;
    panel.setType(QStringLiteral("Panel"));
    CControl *a = makeControl(QStringLiteral("A"), 1);
    CControl *b = makeControl(QStringLiteral("B"), 2);
    // Gives the control a transform whose use count can be watched; a control without attributes
    // has none.
    a->setAttribute(QStringLiteral("list"), QStringLiteral("transform"), QStringLiteral("chrL"));
    panel.addChild(a);
    panel.addChild(b);
    panel.finishLoad();
    a->setSelected(1);

    // A QPointer turns null when its object is deleted, so it can be tested without touching freed
    // memory.
    QPointer<CControl> watched = a;
    {
        // The group lives in a block of its own so that its destructor runs before the checks
        // below it.
        CComposite group;
        group.setNonOwning(true);
        QVERIFY(panel.collectSelected(&group));
        QCOMPARE(group.count(), 1);
        QCOMPARE(a->parentComposite(), &panel);
        // The one use is the control's own; being listed in the group does not add to it.
        QCOMPARE(a->transform()->useCount(), 1);
        // Taken out through the group, the control neither dies nor gives up its transform.
        group.removeChild(a, true);
        QCOMPARE(a->transform()->useCount(), 1);
        // Put back so that the destructor meets a group with a control still in it.
        group.addChild(a);
    }
    // Carries out any deletion the group may have posted with deleteLater, which would otherwise
    // go unnoticed by the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(watched);
    QCOMPARE(panel.count(), 2);

    CComposite none;
    b->setSelected(0);
    a->setSelected(0);
    // With nothing selected the answer is false, which lets a caller tell an empty selection from
    // a filled group.
    QVERIFY(!panel.collectSelected(&none));
}

void tst_CComposite::reorderingChildren()
{
    CComposite panel;
    panel.setType(QStringLiteral("Panel"));
    QList<CControl *> c;
    for (int i = 0; i < 4; ++i) {
        c.append(makeControl(QStringLiteral("C%1").arg(i), quint32(i + 1)));
        panel.addChild(c.last());
    }
    // Swaps the control with the one two places on instead of shifting those between: 0, 1, 2, 3
    // becomes 2, 1, 0, 3.
    QVERIFY(panel.moveChildBy(c[0], 2));
    QCOMPARE(panel.children(), (QList<CControl *>{c[2], c[1], c[0], c[3]}));
    // The current index goes along with the control that was moved, from place 0 to place 2.
    QCOMPARE(panel.currentIndex(), 2);
    // The last control has no place after it, so the move is refused.
    QVERIFY(!panel.moveChildBy(c[3], 1));

    // Declared after the panel and therefore destroyed before it, while the control it lists is
    // still there.
    CComposite group;
    group.setNonOwning(true);
    group.addChild(c[1]);
    QList<int> order;
    panel.saveOrder(&group, order);
    // What is saved is the place of the group's control in the panel, not its place in the group.
    QCOMPARE(order, QList<int>{1});
    // Here the control is lifted out and put in again, so the others close up: 2, 1, 0, 3 becomes
    // 2, 0, 3, 1.
    panel.reorderLike(&group, 99); // clamped to the end
    QCOMPARE(panel.children(), (QList<CControl *>{c[2], c[0], c[3], c[1]}));

    // C3 is taken by a sibling, while a control's own name, asked for on the next line, does not
    // count against itself. The form on the panel takes the control to leave out as its second
    // argument.
    QVERIFY(!c[0]->isNameUnique(QStringLiteral("C3")));
    QVERIFY(c[0]->isNameUnique(QStringLiteral("C0")));
    QVERIFY(panel.isNameUnique(QStringLiteral("C9"), c[0]));
    QCOMPARE(panel.propertiesTitle(), QString());
}

// The layout tree needs to know which row went away and which branches to keep closed. The first
// half checks the remembered index, the second fills a real tree view.
void tst_CComposite::removedIndexAndExpandedFlagServeTheLayoutTree()
{
    std::unique_ptr<CComposite> root(makeRoot());
    CComposite *first = makeScene(QStringLiteral("A"));
    CComposite *second = makeScene(QStringLiteral("B"));
    root->addChild(first);
    root->addChild(second);
    for (const char *name : {"A1", "A2", "A3"})
        first->addChild(makePanel(QLatin1String(name)));
    second->addChild(makePanel(QStringLiteral("B1")));
    // Stands for no removal so far; the root still has this value at the end, as the index is kept
    // per composite.
    QCOMPARE(first->removedIndex(), -1);
    // Moved off the first panel so that the return to 0 after the removal can be seen.
    first->setCurrentIndex(2);
    first->removeChild(first->at(1), true);
    QCOMPARE(first->removedIndex(), 1);
    QCOMPARE(first->currentIndex(), 0);
    // Asking the wrong scene to remove a panel must not overwrite the index remembered from the
    // real removal.
    first->removeChild(second->at(0), false); // not its child: nothing changes
    QCOMPARE(first->removedIndex(), 1);
    QCOMPARE(root->removedIndex(), -1);

    // Items of composites whose flag is cleared stay closed.
    QVERIFY(first->isExpanded());
    // Must come before fillTree, which applies the flags to the view as it adds the items.
    first->setExpanded(false);
    // Declared before the view that shows it, so the view is destroyed first.
    QStandardItemModel model;
    QTreeView view;
    view.setModel(&model);
    root->fillTree(model.invisibleRootItem(), &view);
    QVERIFY(view.isExpanded(root->treeIndex()));
    QVERIFY(!view.isExpanded(first->treeIndex()));
    QVERIFY(view.isExpanded(second->treeIndex()));
    QCOMPARE(CComposite::fromTreeIndex(second->treeIndex()), second);
    // After the removal of A2 the panel at place 1 is A3. Its item must still lead back to the
    // right object although it has moved up a row.
    auto *panel = static_cast<CComposite *>(first->at(1));
    QCOMPARE(CComposite::fromTreeIndex(panel->treeIndex()), panel);
    // An invalid index stands for no item and gives null.
    QCOMPARE(CComposite::fromTreeIndex(QModelIndex()), nullptr);
}

// The names are those shown to the user, which may differ from the file name in more than the
// space, as in Setup Button and SettingsButton.
void tst_CComposite::graphicNamesMapToTemplates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file"); // empty: not a palette graphic
    QTest::newRow("label") << "Label"
                           << "Label";
    QTest::newRow("image") << "Image"
                           << "Image";
    QTest::newRow("frame") << "Frame"
                           << "Frame";
    QTest::newRow("region") << "Region"
                            << "Region";
    QTest::newRow("setup button") << "Setup Button"
                                  << "SettingsButton";
    QTest::newRow("connection indicator") << "Connection Indicator"
                                          << "ConnectionIndicator";
    // Differs from a known name only in case and is not found.
    QTest::newRow("letter case") << "setup button"
                                 << "";
    // The mapping goes one way: a file name is not accepted as a graphic name.
    QTest::newRow("file name itself") << "SettingsButton"
                                      << "";
    QTest::newRow("unknown") << "Knob"
                             << "";
}

void tst_CComposite::graphicNamesMapToTemplates()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    // A copy, because graphicTemplateName replaces its argument when the name is known and leaves
    // it alone when it is not. The row's own name stays available for that comparison.
    QString mapped = name;
    QCOMPARE(CComposite::graphicTemplateName(mapped), !file.isEmpty());
    QCOMPARE(mapped, file.isEmpty() ? name : file);
    if (!file.isEmpty())
        QVERIFY(QFile::exists(QStringLiteral(":/data/Graphics/") + file + QStringLiteral(".xml")));
}

// The style settings choose between controls of one template, the node's level range can rule out
// the buttons, and the node's index fills in where the template gives none.
void tst_CComposite::blockControlFollowsStyleAndNode_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("level"); // setting "Level"; empty: none
    QTest::addColumn<QString>("meter"); // setting "Meter"; empty: none
    QTest::addColumn<bool>("levelRange");
    QTest::addColumn<QString>("control"); // name, type; empty: nothing made
    QTest::addColumn<int>("index1");

    const QString gain = QStringLiteral(":/data/NVA/Gain_0.xml");
    const QString in = QStringLiteral(":/data/NVA/In_0.xml");
    QTest::newRow("level slider") << gain << "Level"
                                  << "slider"
                                  << "" << true << "Level,Slider" << 1;
    QTest::newRow("level buttons") << gain << "Level"
                                   << "button"
                                   << "" << true << "Level,LevelButton" << 1;
    // Same setting as the row before, but buttons need a level range from the node, so the slider
    // is used instead.
    QTest::newRow("level buttons, no range") << gain << "Level"
                                             << "button"
                                             << "" << false << "Level,Slider" << 1;
    // Style names are case-sensitive: "Button" is not "button", and an unknown style falls back to
    // the slider.
    QTest::newRow("level, unknown style") << gain << "Level"
                                          << "Button"
                                          << "" << true << "Level,Slider" << 1;
    // Asking for "Meter" gives a control of another name and type here, as the setting picks the
    // image form.
    QTest::newRow("input meter image") << in << "Meter"
                                       << ""
                                       << "image" << true << "MeterImage,MeterImage" << 9;
    QTest::newRow("input meter bar") << in << "Meter"
                                     << ""
                                     << "bar" << true << "Meter,Meter" << 9;
    // The meter setting is filled in as well, to show that it has no influence on a level control.
    QTest::newRow("input level buttons") << in << "Level"
                                         << "button"
                                         << "image" << true << "Level,LevelButton" << 1;
    // The 9 is the index the test gives its node. The rows that expect 1 show that an index set in
    // the template wins over it.
    QTest::newRow("index left at 0 takes node's")
        << QFINDTESTDATA("../../canvas/data/index-unset.xml") << "Level"
        << ""
        << "" << true << "Level,Label" << 9;
    QTest::newRow("name not in template") << gain << "Balance"
                                          << ""
                                          << "" << true << "" << 0;
    // The template and the name are good; only the node's refusal stops the control. The test
    // recognises this row by its tag, so the two texts must stay alike.
    QTest::newRow("node refuses") << gain << "Level"
                                  << ""
                                  << "" << false << "" << 0;
}

void tst_CComposite::blockControlFollowsStyleAndNode()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, level);
    QFETCH(QString, meter);
    QFETCH(bool, levelRange);
    QFETCH(QString, control);
    QFETCH(int, index1);
    const auto store = USettingsStores::mainStore();
    // Each row sets both settings or removes them, so no row depends on what an earlier one,
    // perhaps stopped halfway by a failure, left in the store.
    for (const auto &setting : {qMakePair(QLatin1String(USettingsStores::Level), level),
                                qMakePair(QLatin1String(USettingsStores::Meter), meter)}) {
        if (setting.second.isEmpty())
            store->remove(setting.first);
        else
            store->setValue(setting.first, setting.second);
    }
    WidgetTest::Canvas canvas;
    HRoot root;
    // Given to the root below, which frees it; the test keeps the pointer only for the checks.
    auto *node = new TemplateNode;
    node->path = path;
    node->setLevelRange(levelRange);
    node->setIndex(9);
    node->accept = QString::fromLatin1(QTest::currentDataTag()) != QLatin1String("node refuses");
    root.addChild(node);

    // Without a root, and on the next line without a node, nothing is made. Neither call may add
    // to the panel, or the count after the third one would be off.
    QCOMPARE(canvas.home->addControlForNode(nullptr, node, name, QPointF(40, 60)), nullptr);
    QCOMPARE(canvas.home->addControlForNode(&root, nullptr, name, QPointF(40, 60)), nullptr);
    CControl *made = canvas.home->addControlForNode(&root, node, name, QPointF(40, 60));
    QCOMPARE(canvas.home->count(), made ? 1 : 0);
    // These rows leave both settings empty, so the loop above has already removed them and the
    // early return skips no tidying.
    if (control.isEmpty()) {
        QCOMPARE(made, nullptr);
        return;
    }
    QVERIFY(made);
    QCOMPARE(made->name() + QLatin1Char(',') + made->type(), control);
    QCOMPARE(made->node(), node);
    QCOMPARE(made->attributes().index1(), index1);
    // The drop position becomes the top left corner of the whole control. A control without
    // widgets has no bounds to compare.
    if (!made->widgets().isEmpty())
        QCOMPARE(made->bounds().topLeft(), QPointF(40, 60));
    // Clears the styles so that later tests see the defaults.
    store->remove(QLatin1String(USettingsStores::Level));
    store->remove(QLatin1String(USettingsStores::Meter));
}

// A drag gathers the widgets once and moves them itself: the gathering names
// exactly what a move of the group moves, in its order.
void tst_CComposite::collectsWhatAMoveMoves()
{
    WidgetTest::Canvas canvas;
    CComposite *panel = canvas.home;
    CControl *host =
        addShape(panel, QStringLiteral("Frame"), QStringLiteral("frame"), QRectF(20, 10, 30, 20));
    CControl *carried =
        addShape(panel, QStringLiteral("Frame"), QStringLiteral("frame"), QRectF(22, 12, 10, 10));
    // Marks the control as held by another although no drop site connects the two. The panel
    // leaves a held control to its holder, so this one is not gathered and, with no site to carry
    // it, does not move either.
    carried->setHost(host);
    // A composite inside the panel shows that the gathering goes down into nested groups.
    auto *inner = new CComposite;
    panel->addChild(inner);
    CControl *nested =
        addShape(inner, QStringLiteral("Frame"), QStringLiteral("frame"), QRectF(70, 40, 30, 20));
    addShape(inner, QStringLiteral("Extent"), QStringLiteral("bounds"), QRectF(0, 0, 5, 5));

    QList<WWidget *> widgets;
    panel->collectMovedWidgets(widgets);
    // Widgets come in child order with the nested group at its own place. The extent, second in
    // the inner group, is included: it is ignored for outlines but not for moves.
    QList<WWidget *> expected = host->widgets() + nested->widgets() + inner->at(1)->widgets();
    QCOMPARE(widgets, expected);

    // Holds the start of all four controls, including the one that must stay, so both outcomes are
    // checked after the move.
    QMap<WWidget *, QPointF> before;
    for (CControl *control : {host, carried, nested, inner->at(1)})
        for (WWidget *widget : control->widgets())
            before.insert(widget, widget->geometry().topLeft());
    panel->moveBy(QPointF(5, -3));
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // Gathered widgets are expected to shift by the offset and the others by nothing: the host
        // goes from 20, 10 to 25, 7 while the carried frame stays at 22, 12.
        const QPointF moved = widgets.contains(it.key()) ? QPointF(5, -3) : QPointF();
        QCOMPARE(it.key()->geometry().topLeft(), it.value() + moved);
    }
    // Undoes the link that was set by hand before the canvas is torn down.
    carried->setHost(nullptr);
}

void tst_CComposite::customPanelIsCentredOnItsControls()
{
    WidgetTest::Canvas canvas;
    CComposite *panel = canvas.home;
    CControl *left =
        addShape(panel, QStringLiteral("Frame"), QStringLiteral("frame"), QRectF(20, 10, 30, 20));
    CControl *right =
        addShape(panel, QStringLiteral("Frame"), QStringLiteral("frame"), QRectF(70, 40, 30, 20));
    // Extents and combination selectors span the panel by design.
    addShape(panel, QStringLiteral("Extent"), QStringLiteral("bounds"), QRectF(0, 0, 400, 400));
    // Its widget is a plain frame, so only the control's type can exclude it from the panel's
    // width.
    CControl *combo = addShape(panel, QStringLiteral("ComboSelector"), QStringLiteral("frame"),
                               QRectF(0, 200, 300, 30));
    panel->setPanelKind(QStringLiteral("custom"));
    // The two frames give left 20 and right 100, hence the width of 80. The selector counts for
    // the height only: from the first frame's top at 10 to its own bottom at 230 makes 220. The
    // extent counts for neither.
    QCOMPARE(panel->customBounds(), QRectF(20, 10, 80, 220));

    // With the setting off the call succeeds without moving anything.
    canvas.settings.setHorizcenter(false);
    QVERIFY(panel->centerHorizontally(QStringLiteral("Controls"), 200));
    QCOMPARE(left->bounds().left(), 20.0);

    canvas.settings.setHorizcenter(true);
    // A width of 0 gives no middle to aim for, so the call reports false and the controls stay.
    QVERIFY(!panel->centerHorizontally(QStringLiteral("Controls"), 0));
    QCOMPARE(left->bounds().left(), 20.0);
    QVERIFY(panel->centerHorizontally(QStringLiteral("Controls"), 200));
    // An outline 80 wide on a canvas of 200 starts at (200 - 80) / 2 = 60, a shift of 40. The same
    // shift takes the right edge from 100 to 140 and the selector from 0 to 40, though it had no
    // part in the width.
    QCOMPARE(left->bounds().left(), 60.0);
    QCOMPARE(right->bounds().right(), 140.0);
    QCOMPARE(combo->bounds().left(), 40.0);

    // A complete panel is moved as a whole from the canvas root down.
    panel->setPanelKind(QStringLiteral("complete"));
    // The answer is false even though the panel does move, as the next two lines show, so the
    // return value must not be read as a sign that nothing changed.
    QVERIFY(!canvas.model.scenes()->centerHorizontally(QStringLiteral("Controls"), 300));
    const QRectF all = panel->bounds();
    // Half of the 300 given. Here the outline takes in all controls, the wide extent and selector
    // included.
    QCOMPARE(all.left() + all.width() / 2, 150.0);
}

// In both rows the control already fits a canvas of 300, so the expected rectangle equals the one
// it starts with.
void tst_CComposite::panelScaleHoldsAcrossRefreshes_data()
{
    QTest::addColumn<QRectF>("control");
    QTest::addColumn<QRectF>("extent"); // a "bounds" part of a second control; empty: none
    QTest::addColumn<QRectF>("fitted"); // the control after the first layout for 300
    QTest::newRow("inside the canvas stays")
        << QRectF(20, 10, 60, 250) << QRectF() << QRectF(20, 10, 60, 250);
    // A dialer's outline is its own, not the panel's.
    QTest::newRow("a control's bounds part leaves the panel alone")
        << QRectF(20, 10, 60, 50) << QRectF(0, 0, 100, 150) << QRectF(20, 10, 60, 50);
}

// The size a panel was first laid out for is its reference. Scaling depends on the new size
// against that one, not on the outline of the controls, so repeating a refresh never adds up.
void tst_CComposite::panelScaleHoldsAcrossRefreshes()
{
    QFETCH(QRectF, control);
    QFETCH(QRectF, extent);
    QFETCH(QRectF, fitted);
    WidgetTest::Canvas canvas;
    CComposite *panel = canvas.home;
    CControl *shape = addShape(panel, QStringLiteral("Frame"), QStringLiteral("frame"), control);
    if (!extent.isEmpty())
        addShape(panel, QStringLiteral("Extent"), QStringLiteral("bounds"), extent);
    CComposite *root = canvas.model.scenes();

    root->scaleBy(1.0f, 300.0, true);
    QCOMPARE(shape->bounds(), fitted);
    // Every later refresh at the same size leaves it alone, after a drop too,
    // whatever the controls' outline has become.
    root->scaleBy(1.0f, 300.0, true);
    QCOMPARE(shape->bounds(), fitted);
    // Reaches from 5 to 295 and so enlarges the panel's outline, which would change the scale if
    // that were measured anew.
    CControl *dropped =
        addShape(panel, QStringLiteral("Frame"), QStringLiteral("frame"), QRectF(5, 5, 10, 290));
    root->scaleBy(1.0f, 300.0, true);
    QCOMPARE(shape->bounds(), fitted);
    QCOMPARE(dropped->bounds(), QRectF(5, 5, 10, 290));
    // A canvas of twice the size shows the same panel twice as large.
    root->scaleBy(1.0f, 600.0, true);
    // 600 against 300 doubles position and size alike: 20, 10, 60, 250 becomes 40, 20, 120, 500.
    // The control dropped later doubles in the same way.
    QCOMPARE(shape->bounds(), QRectF(fitted.topLeft() * 2, fitted.size() * 2));
    QCOMPARE(dropped->bounds(), QRectF(10, 10, 20, 580));
}

// A part that cannot be drawn must not be lost on saving: its key and values are kept as text and
// written between the same neighbours.
void tst_CComposite::unshownPartIsWrittenBackAsRead()
{
    WidgetTest::Canvas canvas;
    auto *control = new CControl;
    control->setControlType(QStringLiteral("Slider"));
    control->setName(QStringLiteral("Level"));
    control->setType(QStringLiteral("Slider"));
    // A kind this version has no QML for, between two it draws.
    WidgetTest::feedWidget(*control, QStringLiteral("frame"),
                           {{"x", "1"}, {"y", "2"}, {"width", "30"}, {"height", "40"}});
    // The widget factory's list has no such key. The values mix an id, a link, a fraction and a
    // text that needs escaping, to show that none is changed or dropped.
    WidgetTest::feedWidget(*control, QStringLiteral("notakind"),
                           {{"id", "3"}, {"link", "2"}, {"x", "4.5"}, {"text", "a & b"}});
    WidgetTest::feedWidget(*control, QStringLiteral("label"), {{"text", "Level"}});
    canvas.home->addChild(control);
    // Three parts were fed, but only the frame and the label became widgets.
    QCOMPARE(control->widgets().size(), 2);
    QCOMPARE(control->keptPartKeys(), QStringList{QStringLiteral("notakind")});

    const QByteArray bytes = written(*control);
    const qsizetype frame = bytes.indexOf("<frame>");
    const qsizetype kept = bytes.indexOf("<notakind>");
    const qsizetype label = bytes.indexOf("<label>");
    // A missing frame gives -1 and fails the first test; a missing part or label gives -1 and
    // breaks the order.
    QVERIFY(frame >= 0 && frame < kept && kept < label);
    // The values come in the order they were fed, and the ampersand is written as a numeric
    // reference.
    QVERIFY(bytes.contains("\t\t<notakind>\n"
                           "\t\t\t<id>3</id>\n"
                           "\t\t\t<link>2</link>\n"
                           "\t\t\t<x>4.5</x>\n"
                           "\t\t\t<text>a &#38; b</text>\n"
                           "\t\t</notakind>\n"));
}

void tst_CComposite::sliderValueBoxSurvivesOpenAndSave()
{
    WidgetTest::Canvas canvas;
    QFile golden(QFINDTESTDATA("../../canvas/data/slider-value-box.golden"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QByteArray expected = golden.readAll();
    const auto valueBox = [](const QByteArray &bytes) {
        // Goes back from the tag to the line end before it, so the indentation is part of what is
        // compared.
        const qsizetype start = bytes.lastIndexOf('\n', bytes.indexOf("<textedit>")) + 1;
        // The sizeof includes the closing zero of the literal, hence the - 1: 13 less 1 gives the
        // 12 characters of the tag and its line end. When the tag is absent the end comes out as
        // 11, before the start, and the result is empty.
        const qsizetype end =
            bytes.indexOf("</textedit>\n") + qsizetype(sizeof "</textedit>\n") - 1;
        return start > 0 && end > start ? bytes.mid(start, end - start) : QByteArray();
    };
    // The fader of the gain block's template, as a drop reads it.
    QVERIFY(canvas.home->loadXml(nullptr, nullptr, QStringLiteral(":/data/NVA/Gain_0.xml"),
                                 QStringLiteral("Level")));
    // Loading appends to the panel, so the new control is the last one.
    CControl *fader = canvas.home->at(canvas.home->count() - 1);
    QVERIFY(fader);
    const QByteArray saved = written(*fader);
    QCOMPARE(valueBox(saved), expected);
    // The slider still names the box's id, which the file still holds.
    QVERIFY(saved.contains("<slider>\n\t\t\t<id>1</id>\n\t\t\t<link>2</link>\n"));

    // Opened again and saved again: the same bytes.
    CControl *reopened =
        canvas.other->pasteXml(nullptr, "<QVX><Controls>" + saved + "</Controls></QVX>");
    // The saved text is a bare control, so it was wrapped in the outer elements that a paste
    // expects. It went to the other panel, away from the first fader.
    QVERIFY(reopened);
    QCOMPARE(valueBox(written(*reopened)), expected);
}

// A panel is listed under the text of its control named Title, and that text also becomes the
// panel's own name.
void tst_CComposite::sceneItemListsPanelsByTitle()
{
    WidgetTest::Canvas canvas;
    for (CComposite *panel : {canvas.home, canvas.other}) {
        auto *title = new CControl;
        title->setName(QStringLiteral("Title"));
        title->setControlType(QStringLiteral("Label"));
        WidgetTest::feedWidget(*title, QStringLiteral("label"),
                               {{"text", panel == canvas.home ? "Front" : "Back"}});
        panel->addChild(title);
        // The title is the panel's only control at this point, so the empty kind makes the panel
        // custom, which the icon at the end confirms.
        panel->setPanelKind(QString());
    }
    QStandardItem parent;
    auto *scene = static_cast<CComposite *>(canvas.home->parentComposite());
    // Filling works without a view; there is then nothing to expand.
    scene->fillTree(&parent, nullptr);
    QCOMPARE(parent.rowCount(), 1);
    QStandardItem *item = parent.child(0);
    QCOMPARE(scene->iconPath(), QStringLiteral(":/images/Collections.png"));
    QVERIFY(!item->icon().isNull());
    QCOMPARE(item->text(), QStringLiteral("Main"));
    QCOMPARE(item->rowCount(), 2);
    QCOMPARE(item->child(0)->text(), QStringLiteral("Front"));
    QCOMPARE(item->child(1)->text(), QStringLiteral("Back"));
    QCOMPARE(canvas.home->name(), QStringLiteral("Front"));
    QCOMPARE(canvas.home->iconPath(), QStringLiteral(":/images/CustomPanel.png"));
}

namespace {
// Where each widget of a panel's controls stands.
QMap<WWidget *, QPointF> widgetPlaces(const CComposite &panel)
{
    // Covers the direct children only. The widget pointers serve as keys, so the map is valid only
    // while those widgets live.
    QMap<WWidget *, QPointF> places;
    for (CControl *control : panel.children())
        for (WWidget *widget : control->widgets())
            places.insert(widget, widget->pixelRect().topLeft());
    return places;
}
} // namespace

// Two sites that name each other, and one that names its own control: a
// nudge went round between the sites until the stack overflowed.
void tst_CComposite::dropSiteNeverHoldsItsOwnControl()
{
    WidgetTest::Canvas canvas;
    CComposite *panel = canvas.home;
    // Both expected warnings are announced before the load that causes them. An announced message
    // that never comes fails the test as well.
    QTest::ignoreMessage(QtWarningMsg, "Control \"Right\": its drop site cannot hold \"Left\", "
                                       "which holds it; the link is dropped.");
    QTest::ignoreMessage(QtWarningMsg, "Control \"Self\": its drop site cannot hold the control "
                                       "itself; the link is dropped.");
    // Any further warning about a control fails the test, so dropping one link too many is noticed
    // too.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Control ")));
    const QString path = QFINDTESTDATA("../../canvas/data/dropsite-cycle.cpf");
    QVERIFY(!path.isEmpty());
    QVERIFY(panel->loadXml(nullptr, nullptr, path, QString()));
    QCOMPARE(panel->count(), 4);
    CControl *host = panel->at(0);
    CControl *left = panel->at(1);
    CControl *right = panel->at(2);
    CControl *self = panel->at(3);
    const auto site = [](CControl *control) {
        return control->findWidget(QStringLiteral("dropsite"));
    };
    // The chain from host to left to right is kept. Only the link from right back to left, which
    // would close the circle, is cut.
    QCOMPARE(site(host)->child(), left);
    QCOMPARE(site(left)->child(), right);
    QCOMPARE(site(right)->child(), nullptr);
    // The id is reset along with the child, so the dropped link cannot be found again by number.
    QCOMPARE(site(right)->widgetId(), 0u);
    QCOMPARE(site(self)->child(), nullptr);
    QCOMPARE(site(self)->widgetId(), 0u);
    // The first control is held by nobody, nor is the one that named itself; both move as free
    // controls.
    QCOMPARE(host->host(), nullptr);
    QCOMPARE(self->host(), nullptr);

    // The nudge returns, and moves every widget once.
    const QMap<WWidget *, QPointF> before = widgetPlaces(*panel);
    // Guards the loop below against passing because widgets are missing.
    QCOMPARE(before.size(), 8);
    panel->moveBy(QPointF(5, 0));
    // A widget reached both through its site and through the panel would be off by 10 instead of
    // 5.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(it.key()->pixelRect().topLeft(), it.value() + QPointF(5, 0));
}

void tst_CComposite::fuzzRegressionsOpenAndMove_data()
{
    QTest::addColumn<QString>("path");
    // Each folder of stored inputs gives one row per file, with the folder name in the tag.
    for (const char *harness : {"panel", "panel_model"}) {
        const QString folder =
            QFINDTESTDATA(QStringLiteral("../../../fuzz/regressions/") + QLatin1String(harness));
        // QFINDTESTDATA gives an empty string for a folder it cannot find, which is then passed
        // over.
        if (folder.isEmpty())
            continue;
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            QTest::addRow("%s/%s", harness, qPrintable(name)) << dir.filePath(name);
    }
}

// Each panel file that once broke a reader opens through the panel read with
// the real widgets, or is refused with a reason; then a nudge returns and
// moves every control that no site carries by the nudge.
void tst_CComposite::fuzzRegressionsOpenAndMove()
{
    QFETCH(QString, path);
    WidgetTest::Canvas canvas;
    CComposite *panel = canvas.home;
    // A refused file must say why. The test goes on in either case, as the panel has to stand a
    // move whatever the load left in it.
    if (!panel->loadXml(nullptr, nullptr, path, QString()))
        QVERIFY(!panel->loadError().isEmpty());
    const QMap<WWidget *, QPointF> before = widgetPlaces(*panel);
    panel->moveBy(QPointF(5, 0));
    for (CControl *control : panel->children()) {
        // A held control is moved by its site, so its new place is not predicted here.
        if (control->host())
            continue;
        for (WWidget *widget : control->widgets())
            QCOMPARE(widget->pixelRect().topLeft(), before.value(widget) + QPointF(5, 0));
    }
}

// Provides the application object that the tree view and the canvas need. The include after it
// brings in the moc output, required because the Q_OBJECT class is declared in this source and not
// in a header.
QTEST_MAIN(tst_CComposite)
#include "tst_CComposite.moc"
