/*
 * Exercises a tree of scenes, panels and controls: writing it as XML and reading it back, current
 * items and paths, panel kinds, timed polling, non-owning groups, reordering and display in a tree
 * view. The small builders at the top return objects without a parent, which a test hands to
 * addChild and leaves to the tree to delete. Where a test built by hand needs transforms,
 * finishLoad comes after the children and attributes are in place and before a transform is read.
 * The registry of controls is shared by the tests, and cleanup checks that each one leaves it
 * empty.
 */
#include <QtTest>

#include "CComposite.h"
#include "HRoot.h"
#include "TTransform.h"
#include "TTransformFactory.h"
#include "XmlWriter.h"
#include "canvas/CanvasFakes.h"
#include "canvas/PanelXmlFeeder.h"

#include <QStandardItemModel>
#include <QTreeView>

namespace {
// The writer fills the local array through a pointer, so the flush has to come before the return,
// or output still held by the writer could be missing.
QByteArray written(CControl &control)
{
    QByteArray bytes;
    XmlWriter writer;
    writer.setByteArray(&bytes);
    control.write(&writer);
    writer.flush();
    return bytes;
}

CComposite *makeScene(const QString &name)
{
    auto *scene = new CComposite;
    scene->setType(QStringLiteral("Scene"));
    scene->setName(name);
    return scene;
}

CComposite *makePanel(const QString &name, const QString &kind = QStringLiteral("complete"))
{
    auto *panel = new CComposite;
    panel->setType(QStringLiteral("Panel"));
    panel->setName(name);
    panel->setPanelKind(kind);
    return panel;
}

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
    // The position in this list gives the kind number that the round trip expects: complete is 1,
    // template 2 and custom 3, so the order matters.
    const QStringList kinds{QStringLiteral("complete"), QStringLiteral("template"), QStringLiteral("custom")};
    // Raised before each use, so the control ids run from 1001 to 1120 without a gap; scenes and
    // panels take none.
    quint32 id = 1000;
    for (int s = 0; s < 2; ++s) {
        CComposite *scene = makeScene(QStringLiteral("Scene %1").arg(s + 1));
        root.addChild(scene);
        for (int p = 0; p < 3; ++p) {
            CComposite *panel = makePanel(QStringLiteral("Panel %1.%2").arg(s + 1).arg(p + 1), kinds.at(p));
            scene->addChild(panel);
            for (int c = 0; c < 20; ++c) {
                // The ampersand and the quotes have to be escaped in XML and restored on reading.
                // Names repeat between the two scenes, since they hold only the control and panel
                // index; the ids tell the controls apart.
                CControl *control = makeControl(QStringLiteral("Control %1 & \"%2\"").arg(c).arg(p), ++id);
                control->setControlType(c % 2 ? QStringLiteral("Button") : QStringLiteral("Slider"));
                if (c % 3 == 0) {
                    const QString range = QStringLiteral("range");
                    control->setAttribute(range, QStringLiteral("index1"), QString::number(c + 1));
                    control->setAttribute(range, QStringLiteral("minimum"), QStringLiteral("-60"));
                    control->setAttribute(range, QStringLiteral("maximum"), QStringLiteral("12"));
                    control->setAttribute(range, QStringLiteral("step"), QStringLiteral("0.5"));
                    control->setAttribute(range, QStringLiteral("format"), QStringLiteral("nn.n"));
                    control->setAttribute(range, QStringLiteral("transform"), QStringLiteral("strV"));
                    // Control 3 of the first panel has id 1004 and links to 1002, the list control
                    // at index 1. Control 0 of a later panel reaches back to control 18 of the
                    // panel before it, and the very first one names 999, an id no control here
                    // has.
                    control->setAttribute(range, QStringLiteral("link"), QString::number(id - 2));
                } else if (c % 3 == 1) {
                    const QString list = QStringLiteral("list");
                    control->setAttribute(list, QStringLiteral("index1"), QString::number(c));
                    control->setAttribute(list, QStringLiteral("struct"), QStringLiteral("0x1F"));
                    control->setAttribute(list, QStringLiteral("set"), QStringLiteral("F,O,T"));
                    control->setAttribute(list, QStringLiteral("format"), QStringLiteral("s"));
                    control->setAttribute(list, QStringLiteral("transform"), QStringLiteral("chrL"));
                    control->setAttribute(list, QStringLiteral("doNotPoll"), QStringLiteral("1"));
                }
                control->decimals();
                panel->addChild(control);
            }
        }
    }
    // Called once on the root, after all 120 controls are in, so that a linked control is already
    // in the tree whatever its position.
    root.finishLoad();
}

CComposite *makeRoot()
{
    auto *root = new CComposite;
    root->setControlType(QStringLiteral("Scenes"));
    return root;
}
} // namespace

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
    void selectionGroupNeverOwns();
    void reorderingChildren();
    void removedIndexAndExpandedFlagServeTheLayoutTree();
};

// Qt Test runs this after each test function and each data row. Objects given to deleteLater are
// still alive at this point, so their deferred deletes are forced through before the registry is
// checked; a control that outlives its test fails here and not in some later test.
void tst_CComposite::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(TTransformFactory::registeredControls().isEmpty());
}

void tst_CComposite::canvasTreeRoundTripsThroughPanelXml()
{
    std::unique_ptr<CComposite> root(makeRoot());
    buildCanvas(*root);
    // Of the indexes 0 to 19, seven leave remainder 0 and get a range block, and seven leave
    // remainder 1 and get a list block. The other six have no attributes and stay unbound, which
    // makes 14 per panel and 84 in all.
    QCOMPARE(root->countBound(), 2 * 3 * 14);

    QFile golden(QFINDTESTDATA("data/canvas-tree.xml"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QByteArray expected = golden.readAll();
    // The comparison is byte for byte, so a change to the tree built above or to the layout of the
    // written XML also needs a matching data file.
    QCOMPARE(written(*root), expected);

    // The second tree is read from the file's bytes into an empty root and written again, which
    // shows that reading loses nothing the writer puts out.
    std::unique_ptr<CComposite> read(makeRoot());
    QVERIFY(feedPanelXml(expected, *read));
    QCOMPARE(written(*read), expected);

    // The same tree, object by object.
    QCOMPARE(read->count(), 2);
    for (int s = 0; s < 2; ++s) {
        auto *sceneA = static_cast<CComposite *>(root->at(s));
        auto *sceneB = static_cast<CComposite *>(read->at(s));
        QCOMPARE(sceneB->name(), sceneA->name());
        QCOMPARE(sceneB->kind(), QStringLiteral("Scene"));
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
                // Only presence is compared, as each tree has its own transform objects; for every
                // third control both sides are null.
                QCOMPARE(bool(b->transform()), bool(a->transform()));
            }
        }
    }
    // Links survive the trip: a range control follows the list control two before it.
    CControl *follower = static_cast<CComposite *>(static_cast<CComposite *>(read->at(0))->at(0))->at(3);
    // Checked on its own first, because two null pointers would pass the comparison that follows.
    QVERIFY(follower->transform()->linkedTransform());
    QCOMPARE(follower->transform()->linkedTransform(),
             static_cast<CComposite *>(static_cast<CComposite *>(read->at(0))->at(0))->at(1)->transform());
}

void tst_CComposite::writesSceneAndPanelElements()
{
    std::unique_ptr<CComposite> root(makeRoot());
    CComposite *scene = makeScene(QStringLiteral("Main"));
    root->addChild(scene);
    CComposite *panel = makePanel(QStringLiteral("Home"));
    scene->addChild(panel);
    // The text "other" is not a known kind, so the panel keeps kind 0 and its type attribute is
    // written empty.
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

void tst_CComposite::currentItemFollowsContainers()
{
    std::unique_ptr<CComposite> root(makeRoot());
    // A root without scenes has no current item, and the query gives null.
    QVERIFY(!root->current(QStringLiteral("Scenes")));
    for (int s = 0; s < 2; ++s) {
        CComposite *scene = makeScene(QStringLiteral("S%1").arg(s));
        root->addChild(scene);
        for (int p = 0; p < 2; ++p)
            scene->addChild(makePanel(QStringLiteral("P%1%2").arg(s).arg(p)));
    }
    root->setCurrentIndex(1);
    QCOMPARE(root->current(QStringLiteral("Scenes")), root->at(1));
    // No panel has been chosen yet, so the first one of the current scene counts as current. The
    // panels are empty, so there is no current control.
    QCOMPARE(root->current(QStringLiteral("Panels")), static_cast<CComposite *>(root->at(1))->at(0));
    QVERIFY(!root->current(QStringLiteral("Controls")));

    QVERIFY(root->setCurrent(QStringLiteral("Panels"), QStringLiteral("P11")));
    QCOMPARE(root->current(QStringLiteral("Panels"))->name(), QStringLiteral("P11"));
    QVERIFY(!root->setCurrent(QStringLiteral("Panels"), QStringLiteral("nope")));
    // With two scenes, index 7 is out of range. It is not clamped to the last scene: the current
    // scene becomes null.
    root->setCurrentIndex(7);
    QVERIFY(!root->current(QStringLiteral("Scenes")));
}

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

    // A path starts with two dots for the root, followed by the names from the scene downwards,
    // joined by backslashes.
    QCOMPARE(root->pathOf(settings), QStringLiteral("..\\Main\\Settings"));
    QCOMPARE(root->pathOf(level), QStringLiteral("..\\Main\\Settings\\Level"));
    // This control never joins the tree, so its path is empty, and the smart pointer has to delete
    // it since no parent will.
    const std::unique_ptr<CControl> lost(makeControl(QStringLiteral("Lost"), 2));
    QVERIFY(root->pathOf(lost.get()).isEmpty());
    QCOMPARE(root->findByName(QStringLiteral("Level")), level);
    QCOMPARE(root->findById(1), level);

    QString path = QStringLiteral("..\\Main\\Settings");
    QVERIFY(root->selectPath(path));
    QCOMPARE(root->current(QStringLiteral("Panels")), settings);
    QString wrong = QStringLiteral("..\\Main\\Missing");
    QVERIFY(!root->selectPath(wrong));
    // Main and Home both exist, but without the leading dots the path does not start at the root
    // and is refused.
    QString notRoot = QStringLiteral("Main\\Home");
    QVERIFY(!root->selectPath(notRoot));
}

void tst_CComposite::panelKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("controls");
    QTest::addColumn<int>("expected");
    QTest::newRow("template without drop site") << "template" << 0 << 2;
    QTest::newRow("custom") << "custom" << 5 << 3;
    // Empty text derives the kind from the number of controls: exactly one gives 3, the custom
    // kind, while none or several give 1, the complete kind.
    QTest::newRow("derived from one control") << "" << 1 << 3;
    QTest::newRow("derived from several") << "" << 4 << 1;
    QTest::newRow("derived from none") << "" << 0 << 1;
    // Matching is case-sensitive, so the capital C makes this unknown. The panel stays at its
    // initial 0, and its single control is not used to derive a kind.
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
    // Set after the controls are added, because empty text looks at how many there are at this
    // moment.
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
        auto *node = new FakeNode;
        devices.addChild(node);
        node->setProtocol(&protocol);
        // The polling tests compare request i with the transform of control i, so the controls,
        // which share one name, must not share one transform.
        node->setPerControlTransforms(true);
        panel.setType(QStringLiteral("Panel"));
        for (int i = 0; i < controls; ++i) {
            CControl *control = makeControl(QStringLiteral("Level"), quint32(i + 1), node);
            control->setAttribute(QStringLiteral("range"), QStringLiteral("transform"), QStringLiteral("strV"));
            panel.addChild(control);
        }
        // Binding happens here and sends one request per control. That number is kept in bound
        // before the list is cleared, so the tests count from zero.
        panel.finishLoad();
        bound = protocol.requests.size();
        for (int i = 0; i < controls; ++i)
            panel.at(i)->transform()->setPollDivider(1);
        protocol.requests.clear();
    }

    // Members are destroyed in reverse order: the panel and its controls go first, while the
    // protocol and the node they were bound to still exist.
    HRoot devices;
    CountingProtocol protocol;
    CComposite panel;
    qsizetype bound = 0;
};

} // namespace

void tst_CComposite::pollChainAsksEachControlOnceAStep()
{
    PollingPanel fixture(12);
    CountingProtocol &protocol = fixture.protocol;
    CComposite &panel = fixture.panel;
    QCOMPARE(fixture.bound, 12); // each control polls once when it binds

    QElapsedTimer clock;
    clock.start();
    // The first request goes out inside this call. The others need the event loop, which does not
    // run before the check below, so the count must be exactly 1 there.
    QVERIFY(panel.poll());
    QCOMPARE(protocol.requests.size(), 1); // the first at once
    QTRY_COMPARE(protocol.requests.size(), 12);
    // Eleven requests follow the first, so a total of at least 40 ms shows that they are spread
    // over time and not sent in one burst.
    QVERIFY(clock.elapsed() >= 40);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(protocol.requests.at(i), panel.at(i)->transform());
    // The position is the index of the next control to ask; 12 means that the cycle has passed the
    // last one.
    QCOMPARE(panel.pollPosition(), 12);

    QVERIFY(panel.poll()); // a new cycle starts from the first control
    QCOMPARE(protocol.requests.last(), panel.at(0)->transform());
    QTRY_COMPARE(protocol.requests.size(), 24);
    panel.clear();
}

void tst_CComposite::emptyPanelPollStartsNothing()
{
    CComposite panel;
    panel.setType(QStringLiteral("Panel"));
    QVERIFY(panel.poll());
    QCOMPARE(panel.pollPosition(), 0);
    // Either no timer has been created or it is idle; both mean that an empty panel leaves nothing
    // running.
    QVERIFY(!panel.findChild<QTimer *>() || !panel.findChild<QTimer *>()->isActive());
}

void tst_CComposite::clearingPollingFlagStopsChain()
{
    PollingPanel fixture(4);
    CountingProtocol &protocol = fixture.protocol;
    CComposite &panel = fixture.panel;

    panel.poll();
    // The first control has been asked by now. Clearing the flag stops the other three but keeps
    // the position at 1.
    panel.setPolling(false);
    QTest::qWait(30); // the chain would have finished by now
    QCOMPARE(protocol.requests.size(), 1);
    QCOMPARE(panel.pollPosition(), 1);
    QVERIFY(panel.poll()); // answers at once while off
    QCOMPARE(protocol.requests.size(), 1);

    panel.setPolling(true);
    panel.poll(); // continues where it stopped
    // The total of 4 shows a resumed cycle: one request before the stop and three after it.
    // Starting over would have asked the first control twice and reached 5.
    QTRY_COMPARE(protocol.requests.size(), 4);
    QCOMPARE(protocol.requests.at(1), panel.at(1)->transform());
    panel.clear();
}

void tst_CComposite::selectionGroupNeverOwns()
{
    CComposite panel;
    panel.setType(QStringLiteral("Panel"));
    CControl *a = makeControl(QStringLiteral("A"), 1);
    CControl *b = makeControl(QStringLiteral("B"), 2);
    a->setAttribute(QStringLiteral("list"), QStringLiteral("transform"), QStringLiteral("chrL"));
    panel.addChild(a);
    panel.addChild(b);
    panel.finishLoad();
    a->setSelected(1);

    // Turns null if the control is deleted, so the test can detect that without touching freed
    // memory.
    QPointer<CControl> watched = a;
    {
        // The inner scope makes the group's destructor part of the test. The group is marked as
        // non-owning before it receives its first control.
        CComposite group;
        group.setNonOwning(true);
        QVERIFY(panel.collectSelected(&group));
        QCOMPARE(group.count(), 1);
        QCOMPARE(a->parentComposite(), &panel);
        // Only the panel's use of the transform is counted. Joining or leaving the group must not
        // change it, or the transform could be released too early or kept too long.
        QCOMPARE(a->transform()->useCount(), 1);
        group.removeChild(a, true);
        QCOMPARE(a->transform()->useCount(), 1);
        // Added again so that the group still holds the control when it is destroyed.
        group.addChild(a);
    }
    // A deletion by deleteLater would still be waiting here, and the pointer check would pass too
    // soon without this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(watched);
    QCOMPARE(panel.count(), 2);

    CComposite none;
    // With no control selected, collecting reports false.
    b->setSelected(0);
    a->setSelected(0);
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
    // The two positions are swapped and the controls between them stay: C0 C1 C2 C3 becomes C2 C1
    // C0 C3, where a shift would give C1 C2 C0 C3.
    QVERIFY(panel.moveChildBy(c[0], 2));
    QCOMPARE(panel.children(), (QList<CControl *>{c[2], c[1], c[0], c[3]}));
    // The current index follows the moved control to its new place.
    QCOMPARE(panel.currentIndex(), 2);
    // C3 is already last, so a move by one would leave the list and is refused.
    QVERIFY(!panel.moveChildBy(c[3], 1));

    CComposite group;
    group.setNonOwning(true);
    group.addChild(c[1]);
    QList<int> order;
    // Stores the panel index of each control in the group; C1 is at index 1 after the swap.
    panel.saveOrder(&group, order);
    QCOMPARE(order, QList<int>{1});
    // Unlike the swap above, this takes the group's controls out and puts them in at the given
    // position, while the others keep their order.
    panel.reorderLike(&group, 99); // clamped to the end
    QCOMPARE(panel.children(), (QList<CControl *>{c[2], c[0], c[3], c[1]}));

    // The control asking is left out of the comparison, so its own name C0 counts as unique, while
    // C3 belongs to a sibling.
    QVERIFY(!c[0]->isNameUnique(QStringLiteral("C3")));
    QVERIFY(c[0]->isNameUnique(QStringLiteral("C0")));
    QVERIFY(panel.isNameUnique(QStringLiteral("C9"), c[0]));
    QCOMPARE(panel.propertiesTitle(), QString());
}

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
    // The value is -1 until a child has been removed. Each composite keeps its own, so the root
    // still has -1 after the removal in the first scene.
    QCOMPARE(first->removedIndex(), -1);
    first->setCurrentIndex(2);
    first->removeChild(first->at(1), true);
    QCOMPARE(first->removedIndex(), 1);
    // A3 was current and has moved from index 2 to 1, but the current index does not follow it and
    // goes to 0.
    QCOMPARE(first->currentIndex(), 0);
    first->removeChild(second->at(0), false);   // not its child: nothing changes
    QCOMPARE(first->removedIndex(), 1);
    QCOMPARE(root->removedIndex(), -1);

    // Items of composites whose flag is cleared stay closed.
    QVERIFY(first->isExpanded());
    first->setExpanded(false);
    QStandardItemModel model;
    QTreeView view;
    // The view needs its model before the tree is filled, because items are expanded in the view
    // during filling.
    view.setModel(&model);
    root->fillTree(model.invisibleRootItem(), &view);
    QVERIFY(view.isExpanded(root->treeIndex()));
    QVERIFY(!view.isExpanded(first->treeIndex()));
    QVERIFY(view.isExpanded(second->treeIndex()));
    QCOMPARE(CComposite::fromTreeIndex(second->treeIndex()), second);
    // A2 was removed above, so index 1 is now A3. An item leads back to its composite at panel
    // level as well as at scene level, and an invalid index gives null.
    auto *panel = static_cast<CComposite *>(first->at(1));
    QCOMPARE(CComposite::fromTreeIndex(panel->treeIndex()), panel);
    QCOMPARE(CComposite::fromTreeIndex(QModelIndex()), nullptr);
}

// The tree view is a widget and needs a full application object, so the variant without a GUI
// would not do here.
QTEST_MAIN(tst_CComposite)
#include "tst_CComposite.moc"
