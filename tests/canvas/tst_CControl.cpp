/*
 * Checks how controls bind to transforms, share them, poll, save themselves and let go of nodes.
 * Before each test, init() builds a fresh node root and panel; the tests hang fake nodes on the
 * root and controls on the panel, and refreshing binds a control by its transform key. Transforms
 * are counted by use and listed in the TTransformFactory registry, which outlives a single test.
 * cleanup() therefore takes down the panel, then the pending deletions, then the nodes, and
 * expects an empty registry. Many deletions are deferred, so a test has to flush them before it
 * can tell whether an object is gone.
 */
#include <QtTest>

#include "CComposite.h"
#include "HComposite.h"
#include "HRoot.h"
#include "TTransform.h"
#include "TTransformFactory.h"
#include "USettingsStores.h"
#include "XmlWriter.h"
#include "support/CanvasFakes.h"

namespace {
// Returns a control with no owner: adding it to the panel hands it over, and a test that takes it
// off without destroying it must delete it. An empty key leaves the transform attribute unset, so
// a later refresh has nothing to bind.
CControl *makeControl(const QString &name, const QString &type, HNode *node, const QString &key)
{
    auto *control = new CControl;
    control->setType(QStringLiteral("Control"));
    control->setName(name);
    control->setControlType(type);
    control->setNode(node);
    if (!key.isEmpty())
        control->setAttribute(QStringLiteral("list"), QStringLiteral("transform"), key);
    return control;
}

// Counts the removals a control hears of.
class CountingControl : public CControl
{
public:
    int removals = 0;
    void onRemovingNode(HNode *pNode) override
    {
        // The base call must follow, since it is what clears the node the tests look at.
        ++removals;
        CControl::onRemovingNode(pNode);
    }
};

// A control deleted late schedules its transform's deletion in turn.
void flushDeferredDeletes()
{
    // Deleting a control can post a new deletion for its transform, so a single pass is not relied
    // on. Control, then transform takes two passes at most, which leaves one spare.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class tst_CControl : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void setTypeNamesContainers_data();
    void setTypeNamesContainers();
    void sameNameTypeAndNodeShareTransform();
    void perControlNodeGetsOwnTransforms();
    void controlsWithoutNodeShareToo();
    void noOrUnknownKeyBindsNothing();
    void cutControlDestroyedLaterLeavesSharedTransformAlive();
    void detachingLastHolderLeavesRegistry();
    void pollAsksProtocolEveryFourthCall();
    void pollSkipsWhenNothingToAsk_data();
    void pollSkipsWhenNothingToAsk();
    void writesControlWithAndWithoutNode();
    void removedNodeTakesItsControlOff();
    void rebindingHearsRemovalOnce();
    void layoutSizeRaisedToMinimum_data();
    void layoutSizeRaisedToMinimum();
    void lookupsAnswerForItself();

private:
    HRoot *m_pRoot = nullptr;
    // Null once a test has deleted the panel itself, so that cleanup() does not delete it twice.
    CComposite *m_pPanel = nullptr;
    // Fake nodes keep a pointer to this, so it has to outlive them; as a member it does, because
    // the nodes go in cleanup(). It is shared by all tests, and init() empties its request list.
    CountingProtocol m_protocol;
};

void tst_CControl::init()
{
    m_pRoot = new HRoot;
    m_pPanel = new CComposite;
    m_pPanel->setType(QStringLiteral("Panel"));
    m_protocol.requests.clear();
    // Stored layout sizes would otherwise leak from one data row into the next and spoil the row
    // that expects nothing stored.
    USettingsStores::mainStore()->clear();
}

void tst_CControl::cleanup()
{
    // The panel goes before the root because its controls still point at nodes under that root.
    // The flush between them lets controls and transforms finish while those nodes exist.
    delete m_pPanel;
    flushDeferredDeletes();
    delete m_pRoot;
    // A control left in the registry here would be a dangling pointer for the next test, so the
    // leak is reported against the test that caused it.
    QVERIFY(TTransformFactory::registeredControls().isEmpty());
}

void tst_CControl::setTypeNamesContainers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("scene") << "Scene"
                           << "Panels"
                           << "Scene";
    QTest::newRow("panel") << "Panel"
                           << "Controls"
                           << "Panel";
    QTest::newRow("control") << "Control"
                             << "Slider"
                             << "Level";
    // The kind is matched by case: "scene" is stored as given but does not count as a container,
    // so type and name stay Slider and Level.
    QTest::newRow("lower-case scene") << "scene"
                                      << "Slider"
                                      << "Level";
}

// Name and control type are set first, so the test can see whether setType() overwrites them. It
// does for Scene and Panel, where Scene turns Slider and Level into Panels and Scene, and leaves
// them alone for a plain control.
void tst_CControl::setTypeNamesContainers()
{
    QFETCH(QString, kind);
    CControl control;
    control.setName(QStringLiteral("Level"));
    control.setControlType(QStringLiteral("Slider"));
    control.setType(kind);
    QCOMPARE(control.kind(), kind);
    QTEST(control.type(), "type");
    QTEST(control.name(), "name");
}

// Name, control type and node together decide sharing. The two sliders agree in all three and get
// one transform with a use count of 2; the LevelButton differs in type alone and gets its own with
// a count of 1.
void tst_CControl::sameNameTypeAndNodeShareTransform()
{
    auto *gain = new FakeNode;
    m_pRoot->addChild(gain);
    CControl *first = makeControl("Gain", "Slider", gain, "strV");
    CControl *second = makeControl("Gain", "Slider", gain, "strV");
    CControl *buttons = makeControl("Gain", "LevelButton", gain, "strV");
    for (CControl *c : {first, second, buttons})
        m_pPanel->addChild(c);
    m_pPanel->refresh();

    QVERIFY(first->transform());
    QCOMPARE(second->transform(), first->transform());
    QCOMPARE(first->transform()->useCount(), 2);
    QCOMPARE(first->transform()->typeName(), QStringLiteral("StrV"));
    QVERIFY(buttons->transform() && buttons->transform() != first->transform());
    QCOMPARE(buttons->transform()->useCount(), 1);
    // The last control to bind owns the attributes the shared transform reads.
    QCOMPARE(first->transform()->attributes(), &second->attributes());
    QCOMPARE(first->transform()->node(), gain);
    // The registry lists one control for each transform, the one that bound it first, so second is
    // absent although it shares.
    QCOMPARE(TTransformFactory::registeredControls(), (QList<CControl *>{first, buttons}));
    // Bound controls are counted, not transforms: three controls hold two transforms here.
    QCOMPARE(m_pPanel->countBound(), 3);
}

void tst_CControl::perControlNodeGetsOwnTransforms()
{
    auto *mixer = new FakeNode;
    // This flag on the node switches sharing off. Name, type and node are equal below, yet each
    // slider gets its own transform and its own registry entry.
    mixer->setPerControlTransforms(true);
    m_pRoot->addChild(mixer);
    CControl *first = makeControl("Level", "Slider", mixer, "strV");
    CControl *second = makeControl("Level", "Slider", mixer, "strV");
    m_pPanel->addChild(first);
    m_pPanel->addChild(second);
    m_pPanel->refresh();
    QVERIFY(first->transform() && second->transform());
    QVERIFY(first->transform() != second->transform());
    QCOMPARE(first->transform()->useCount(), 1);
    QCOMPARE(TTransformFactory::registeredControls(), (QList<CControl *>{first, second}));
}

// A null node counts as a match for another null node, so equal name and type are enough here.
void tst_CControl::controlsWithoutNodeShareToo()
{
    CControl *setup = makeControl("SettingsButton", "Button", nullptr, "chrL");
    CControl *other = makeControl("SettingsButton", "Button", nullptr, "chrL");
    m_pPanel->addChild(setup);
    m_pPanel->addChild(other);
    m_pPanel->refresh();
    QVERIFY(setup->transform());
    QCOMPARE(other->transform(), setup->transform());
    QCOMPARE(setup->transform()->useCount(), 2);
}

void tst_CControl::noOrUnknownKeyBindsNothing()
{
    CControl *label = makeControl("Label", "Label", nullptr, QString());
    // A key that names no known transform ends like a missing one: refresh() leaves the control
    // unbound and unregistered.
    CControl *odd = makeControl("Odd", "Slider", nullptr, "Bin8");
    m_pPanel->addChild(label);
    m_pPanel->addChild(odd);
    m_pPanel->refresh();
    QVERIFY(!label->transform());
    QVERIFY(!odd->transform());
    QCOMPARE(m_pPanel->countBound(), 0);
    QVERIFY(TTransformFactory::registeredControls().isEmpty());
}

void tst_CControl::cutControlDestroyedLaterLeavesSharedTransformAlive()
{
    auto *gain = new FakeNode;
    m_pRoot->addChild(gain);
    gain->setProtocol(&m_protocol);
    CControl *first = makeControl("Gain", "Slider", gain, "strV");
    CControl *second = makeControl("Gain", "Slider", gain, "strV");
    m_pPanel->addChild(first);
    m_pPanel->addChild(second);
    m_pPanel->refresh();
    // The QPointer turns null when the transform is destroyed, so the checks below can ask whether
    // it lives without touching freed memory.
    QPointer<TTransform> shared = first->transform();
    QCOMPARE(shared->useCount(), 2);

    // As a cut does: off the panel without destroying, kept for undo...
    m_pPanel->removeChild(first, false);
    QCOMPARE(shared->useCount(), 1);
    QVERIFY(shared->isActive());
    first->releaseTransform(); // a second release must not count
    QCOMPARE(shared->useCount(), 1);
    // ...and later destroyed with the command that held it.
    delete first;
    flushDeferredDeletes();

    QVERIFY(shared);
    QCOMPARE(shared->useCount(), 1);
    QVERIFY(!TTransformFactory::registeredControls().contains(first));
    // The earlier refresh may have sent requests already; only the poll below should count.
    m_protocol.requests.clear();
    // With the default divider a single poll could fall on a skipped call. A divider of 1 makes
    // the next poll ask.
    shared->setPollDivider(1);
    m_pPanel->poll();
    QCOMPARE(m_protocol.requests, (QList<TTransform *>{shared.data()}));

    // The second control is the last holder, so its going takes the transform with it after the
    // flush. The pointer is cleared because cleanup() deletes the panel again.
    delete m_pPanel;
    m_pPanel = nullptr;
    flushDeferredDeletes();
    QVERIFY(!shared);
}

// Taking the last holder off the panel drops the count to 0 and makes the transform inactive, but
// does not destroy it. The control keeps its pointer, so adding it back revives the same transform
// without a refresh.
void tst_CControl::detachingLastHolderLeavesRegistry()
{
    CControl *control = makeControl("Mute", "Button", nullptr, "chrL");
    m_pPanel->addChild(control);
    m_pPanel->refresh();
    QPointer<TTransform> transform = control->transform();

    m_pPanel->removeChild(control, false);
    QCOMPARE(transform->useCount(), 0);
    QVERIFY(!transform->isActive());
    QVERIFY(TTransformFactory::registeredControls().isEmpty());
    flushDeferredDeletes();
    QVERIFY(transform); // widgets may still hold it

    m_pPanel->addChild(control); // undo
    QCOMPARE(transform->useCount(), 1);
    QVERIFY(transform->isActive());
    // Adding a control that is already on the panel must not count twice, and the double removal
    // below must not release twice. A drifted count would either keep the transform alive for ever
    // or end it too early.
    m_pPanel->addChild(control);
    QCOMPARE(transform->useCount(), 1);
    m_pPanel->removeChild(control, false);
    m_pPanel->removeChild(control, false);
    // The control is off the panel, so the test owns it. Its destruction, not its removal, is what
    // finally frees the transform.
    delete control;
    flushDeferredDeletes();
    QVERIFY(!transform);
}

// The first poll, made by refresh(), asks at once. Of the next four calls only one asks, which
// brings the requests to 2. poll() returns true on the skipped calls as well.
void tst_CControl::pollAsksProtocolEveryFourthCall()
{
    auto *gain = new FakeNode;
    m_pRoot->addChild(gain);
    gain->setProtocol(&m_protocol);
    CControl *control = makeControl("Level", "Slider", gain, "strV");
    m_pPanel->addChild(control);
    control->refresh(); // binds and polls once
    QCOMPARE(m_protocol.requests.size(), 1);
    for (int i = 0; i < 4; ++i)
        QVERIFY(control->poll());
    QCOMPARE(m_protocol.requests.size(), 2);
    QCOMPARE(m_protocol.requests.last(), control->transform());
}

// Each row spoils one condition for asking: the control's own opt-out, the missing transform, or a
// node without a protocol. In each case poll() still reports success, and the poll inside
// refresh() stays silent too.
void tst_CControl::pollSkipsWhenNothingToAsk_data()
{
    QTest::addColumn<bool>("withProtocol");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("doNotPoll");
    QTest::newRow("doNotPoll") << true << "chrL" << true;
    QTest::newRow("no transform") << true << "" << false;
    QTest::newRow("no protocol") << false << "chrL" << false;
}

void tst_CControl::pollSkipsWhenNothingToAsk()
{
    QFETCH(bool, withProtocol);
    QFETCH(QString, key);
    QFETCH(bool, doNotPoll);
    auto *node = new FakeNode;
    m_pRoot->addChild(node);
    if (withProtocol)
        node->setProtocol(&m_protocol);
    CControl *control = makeControl("Mute", "Button", node, key);
    if (doNotPoll)
        control->setAttribute(QStringLiteral("list"), QStringLiteral("doNotPoll"),
                              QStringLiteral("1"));
    m_pPanel->addChild(control);
    control->refresh();
    QVERIFY(control->poll());
    QVERIFY(m_protocol.requests.isEmpty());
}

void tst_CControl::writesControlWithAndWithoutNode()
{
    auto *chassis = new HComposite;
    chassis->setFlags(NodeChassis);
    chassis->setLabel(QStringLiteral("Main"));
    chassis->setNodeNumber(3);
    m_pRoot->addChild(chassis);
    auto *block = new FakeNode;
    block->setLabel(QStringLiteral("Gain <1>"));
    block->setNodeNumber(12);
    chassis->addChild(block);
    CControl label;
    label.setName(QStringLiteral("Label"));
    label.setControlType(QStringLiteral("Label"));
    // Ids are normally handed out on construction, so both controls get fixed ones to make the
    // expected bytes repeatable.
    label.setId(77);

    QByteArray bytes;
    {
        // The inner scope ends the writer before the bytes are compared, so anything it still has
        // to write has been written.
        XmlWriter writer;
        writer.setByteArray(&bytes);
        QVERIFY(label.write(&writer));
        CControl *bound = makeControl("Level", "Slider", block, QString());
        bound->setId(78);
        m_pPanel->addChild(bound);
        QVERIFY(bound->write(&writer));
    }
    // Without a node the block, nodeID, nodeCategory and connection elements are left out
    // entirely. With one, the label's angle brackets become numeric references, and the connection
    // names the chassis above the block by its number, 3. Element order and tabs are part of the
    // format compared here.
    QCOMPARE(
        bytes,
        QByteArray("<Control name=\"Label\" type=\"Label\">\n\t<id>77</id>\n"
                   "\t<Property name=\"widget\">\n\t</Property>\n"
                   "\t<Property name=\"attributes\">\n\t</Property>\n</Control>\n"
                   "<Control name=\"Level\" type=\"Slider\">\n\t<block>Gain &#60;1&#62;</block>\n"
                   "\t<nodeID>12</nodeID>\n\t<nodeCategory></nodeCategory>\n"
                   "\t<connection>Chassis|||3</connection>\n\t<id>78</id>\n"
                   "\t<Property name=\"widget\">\n\t</Property>\n"
                   "\t<Property name=\"attributes\">\n\t</Property>\n</Control>\n"));
    // A null writer is accepted and reported as success.
    QVERIFY(label.write(nullptr));
}

// The node announces its removal while it is still valid. The control leaves the panel at once,
// and both it and its transform drop the node before it is deleted. Their own deletion is
// deferred, which is why control can still be read until the flush.
void tst_CControl::removedNodeTakesItsControlOff()
{
    auto *node = new FakeNode;
    m_pRoot->addChild(node);
    CControl *control = makeControl("Mute", "Button", node, "chrL");
    m_pPanel->addChild(control);
    m_pPanel->refresh();
    QPointer<CControl> watched = control;
    QPointer<TTransform> transform = control->transform();

    emit node->removingNode(node);
    QCOMPARE(m_pPanel->count(), 0);
    QVERIFY(!control->node());
    QVERIFY(!transform->node());
    // Off the root, the node belongs to the test and has to be deleted by hand.
    m_pRoot->removeChild(node);
    delete node;
    flushDeferredDeletes();
    QVERIFY(!watched);
    QVERIFY(!transform);

    // A control in no composite keeps itself but forgets the node.
    auto *other = new FakeNode;
    m_pRoot->addChild(other);
    // This control lives on the stack, so scheduling its deletion would be fatal; having no
    // composite must spare it that.
    CControl loose;
    loose.setNode(other);
    emit other->removingNode(other);
    QVERIFY(!loose.node());
}

// Binding to first twice must leave one connection, so its removal is heard once. The control also
// goes on hearing second after moving away from it, which makes the count 2 although its node is
// null by then.
void tst_CControl::rebindingHearsRemovalOnce()
{
    auto *first = new FakeNode;
    auto *second = new FakeNode;
    CountingControl control;
    control.setNode(first);
    control.setNode(second);
    control.setNode(first);
    emit first->removingNode(first);
    QCOMPARE(control.removals, 1);
    QVERIFY(!control.node());
    emit second->removingNode(second);
    QCOMPARE(control.removals, 2);

    // A node deleted and another made, maybe at its address, is watched anew.
    delete first;
    auto *third = new FakeNode;
    control.setNode(third);
    emit third->removingNode(third);
    QCOMPARE(control.removals, 3);
    QVERIFY(!control.node());
    // These nodes were never added to the root, so nothing else deletes them.
    delete second;
    delete third;
}

// The starting size is 10x20 and the minimum 15x15. Stored 40x10 gives 40x15, since only the
// height is too small. Text without an x is ignored, so "80" ends like nothing stored: 10x20
// raised to 15x20.
void tst_CControl::layoutSizeRaisedToMinimum_data()
{
    QTest::addColumn<QString>("stored"); // empty: nothing stored
    QTest::addColumn<QSizeF>("expected");
    QTest::newRow("stored 40x10") << "40x10" << QSizeF(40, 15);
    QTest::newRow("stored 80x60") << "80x60" << QSizeF(80, 60);
    QTest::newRow("nothing stored") << "" << QSizeF(15, 20);
    QTest::newRow("no x") << "80" << QSizeF(15, 20);
}

void tst_CControl::layoutSizeRaisedToMinimum()
{
    QFETCH(QString, stored);
    // The size is looked up by control type, so the key ends in the type set below.
    if (!stored.isEmpty())
        USettingsStores::mainStore()->setValue(QStringLiteral("Layout/Slider"), stored);
    CControl control;
    control.setControlType(QStringLiteral("Slider"));
    QRectF rect(5, 6, 10, 20);
    control.restoreLayoutSize(rect);
    QTEST(rect.size(), "expected");
    QCOMPARE(rect.topLeft(), QPointF(5, 6));
}

// A single control answers tree queries as a tree of one: it finds itself by exact name or id, and
// is its own root and path.
void tst_CControl::lookupsAnswerForItself()
{
    CControl control;
    control.setName(QStringLiteral("Level"));
    control.setId(5);
    QCOMPARE(control.findByName(QStringLiteral("Level")), &control);
    QVERIFY(!control.findByName(QStringLiteral("level")));
    QCOMPARE(control.findById(5), &control);
    QVERIFY(!control.findById(0));
    QCOMPARE(control.pathOf(&control), QStringLiteral("Level"));
    // The answer is false even for a name the control does not bear.
    QVERIFY(!control.isNameUnique(QStringLiteral("x")));
    QCOMPARE(control.root(), &control);
    // The minimum only grows: the width rises to 30, while 10 is below the present height of 15
    // and changes nothing.
    control.growMinimum(30, 10);
    QCOMPARE(control.minimumWidth(), 30);
    QCOMPARE(control.minimumHeight(), 15);
    // Both temporaries live until the end of the expression, so their ids have to differ while the
    // two exist together.
    QVERIFY(CControl().id() != CControl().id());
}

QTEST_MAIN(tst_CControl)
#include "tst_CControl.moc"
