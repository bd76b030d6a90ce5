// Room tiles: their combined look, the press that reaches the room node, the
// colours and commands the node reports, the failure box, the edit-time
// preview and the element.
#include <QtTest>

#include "support/CanvasTestEnv.h"
#include "HChassis.h"
#include "HNodeFactory.h"
#include "HRCGroup.h"
#include "HRCGroupInfo.h"
#include "WActiveCombo.h"
#include "WComboSelection.h"
#include "support/NodeTestSupport.h"
#include "PProtocol.h"
#include "TTransform.h"
#include "support/RoomNodes.h"
#include "UMessageBox.h"
#include "WRoomSelection.h"

using WidgetTest::Canvas;
using WidgetTest::FakeRoom;

namespace {
// Written to the interface's connectInd property to make it count as online; kRed makes it count
// as offline.
const QString kGreen = QStringLiteral("../../images/skins/Light/indicator_grn.png");
const QString kRed = QStringLiteral("../../images/skins/Light/indicator_red.png");

// Keeps what the tile sends instead of writing it anywhere.
class SentValues : public PProtocol
{
public:
    // Asks the transform for its text, as a real protocol would before writing. Returning true
    // reports the value as sent.
    bool sendValue(TTransform *transform) override
    {
        QString text;
        transform->valueText(text);
        sent << text;
        return true;
    }
    // The texts in the order they were sent, repeats included.
    QStringList sent;
};
} // namespace

// Tests a tile in two settings. A single tile is bound to a FakeRoom whose signals the test emits
// itself, or four tiles are bound to the rooms of a real group. In the second case a press goes
// from tile to room to group, and the resulting command comes back through a tile's transform to
// SentValues. Colours travel from the node to the tile over queued connections, so tests must let
// events run before they see them.
class tst_WRoomSelection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newTileIsNotCombined();
    void reportedColours_data();
    void reportedColours();
    void nodeSignalsReachTheTile();
    void commandGoesThroughTheTransform();
    void pressReachesTheRoomOnlyWhenOnlineAndInside_data();
    void pressReachesTheRoomOnlyWhenOnlineAndInside();
    void pressThroughTheMouseZone();
    void refusalShowsThroughTheSeamAsPlainText();
    void previewSwitchIsNotSaved();
    void elementRoundTrip();
    void vertexPickInEditMode_data();
    void vertexPickInEditMode();
    void undoneDropReceivesNoQueuedColour();
    void wholeGroupScriptSendsItsCommands();
    void pairwiseRefusalSendsNothing();

private:
    // A group of four rooms on one chassis, its rooms' tiles from the room
    // template and its selector from the group template.
    struct Group
    {
        // A Group is a local of its test, so the chassis is destroyed before cleanup deletes the
        // canvas that holds the tiles.
        HChassis chassis;
        HRCGroup *node = nullptr;
        // Entry i is the tile of room i + 1, or null where its widget was not found.
        QList<WRoomSelection *> tiles;
        WActiveCombo *label = nullptr;
        WComboSelection *selector = nullptr;
    };
    // Registers four rooms, lets the group build its room nodes, then loads the templates onto
    // those nodes. Entry r - 1 of adjacent lists the neighbours of room r. In the tests, mode 1
    // goes with commands that describe the whole group and mode 0 with commands for a pair of
    // rooms.
    void buildGroup(Group &g, int number, int mode, const QList<QList<int>> &adjacent)
    {
        // Called on the class and not on a group, so the reply it drops would outlive the group
        // that received it.
        HRCGroupInfo::forgetLastReply();
        // Registration comes before the group builds its rooms. The fifth argument is unique per
        // room: group 5 gets 51 to 54. With a short or empty adjacency list, value() yields an
        // empty list for the rooms not covered.
        for (int r = 1; r <= 4; ++r)
            g.chassis.roomCombineInfo()->registerRoom(r, QStringLiteral("Hall-Room %1").arg(r),
                                                      number, mode, 10 * number + r,
                                                      adjacent.value(r - 1));
        g.node = new HRCGroup;
        g.node->setId(QString::number(number));
        g.node->setAttributes(
            NodeTestSupport::designProperty(QStringLiteral("index"), QString::number(number)));
        g.chassis.addChild(g.node);
        HNodeFactory factory;
        g.node->buildRooms(&factory, false);
        const QString room = QStringLiteral(":/data/Meridyn/RCRoom_0.xml");
        // The same template is loaded once per room node, which gives each tile a control and a
        // node of its own.
        for (int r = 0; r < g.node->count(); ++r) {
            CControl *c = m_pCanvas->load(room, QStringLiteral("Room Layout"), g.node->childAt(r));
            // A missing tile is kept as null and not skipped, so indexes still match the rooms and
            // a test can detect it with contains(nullptr).
            g.tiles << (c ? qobject_cast<WRoomSelection *>(c->findWidget("roomselector"))
                          : nullptr);
        }
        // One label is enough for the tests; it is bound to the first room and so shows that
        // room's partners.
        CControl *c =
            m_pCanvas->load(room, QStringLiteral("Active Combination"), g.node->childAt(0));
        g.label = c ? qobject_cast<WActiveCombo *>(c->findWidget("activeroomcombo")) : nullptr;
        c = m_pCanvas->load(QStringLiteral(":/data/Meridyn/RCGroup_0.xml"),
                            QStringLiteral("Combination Control"), g.node);
        g.selector = c ? qobject_cast<WComboSelection *>(c->findWidget("comboselector")) : nullptr;
    }

    // The room reaches its group, and the group its rooms, through queued
    // connections: lets both hops run.
    static void settle()
    {
        // Four rounds are more than the two hops need. Only posted events are delivered here;
        // timers do not fire.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents();
    }

    // Loads the room layout without a node of the test's choosing; tests attach a FakeRoom with
    // setNode. Null means that the control or the tile could not be had.
    WRoomSelection *loadTile()
    {
        m_pControl = m_pCanvas->load(QStringLiteral(":/data/Meridyn/RCRoom_0.xml"),
                                     QStringLiteral("Room Layout"));
        if (!m_pControl)
            return nullptr;
        auto *tile =
            qobject_cast<WRoomSelection *>(m_pControl->findWidget(QStringLiteral("roomselector")));
        return tile;
    }
    QQuickItem *root(WWidget *w) { return qobject_cast<QQuickItem *>(w->rootItem()); }

    Canvas *m_pCanvas = nullptr;
    CControl *m_pControl = nullptr;
};

void tst_WRoomSelection::init()
{
    WidgetTest::qmlWarnings().clear();
    m_pCanvas = new Canvas;
}

void tst_WRoomSelection::cleanup()
{
    // Deleted ahead of the check, so that warnings from the teardown are caught as well.
    delete m_pCanvas;
    m_pCanvas = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WRoomSelection::newTileIsNotCombined()
{
    WRoomSelection *tile = loadTile();
    QVERIFY(tile);
    QVERIFY(!tile->isSelected());
    // The node's word is spelled with an a. The item's colour below is compared as a QColor, where
    // both spellings name the same grey.
    QCOMPARE(tile->roomColor(), QStringLiteral("lightgray"));
    // Both opacities start equal, so combining a room changes only its colour until they are set
    // apart.
    QCOMPARE(tile->selectedOpacity(), 0.3f);
    QCOMPARE(tile->unselectedOpacity(), 0.3f);
    QQuickItem *item = root(tile);
    QCOMPARE(item->z(), 1.0);
    QCOMPARE(item->property("fieldColor").value<QColor>(), QColor("lightgrey"));
    QCOMPARE(item->property("borderWidth").toReal(), 4.0);
    QCOMPARE(item->property("zoneMargin").toReal(), 3.0);
}

void tst_WRoomSelection::reportedColours_data()
{
    QTest::addColumn<QStringList>("colours");
    QTest::addColumn<bool>("combined");
    // How often isSelectedChanged is expected, which is not the number of colours reported.
    QTest::addColumn<int>("changes");
    QTest::newRow("lightblue counts as combined") << QStringList{"lightblue"} << true << 1;
    QTest::newRow("purple counts as combined") << QStringList{"purple"} << true << 1;
    QTest::newRow("the same colour twice") << QStringList{"orange", "orange"} << true << 1;
    // Going from orange to lime keeps the tile combined, so the second colour raises no signal.
    QTest::newRow("another combination's colour") << QStringList{"orange", "lime"} << true << 1;
    QTest::newRow("taken out again") << QStringList{"orange", "lightgray"} << false << 2;
    // Any word other than exactly "lightgray" means combined, even the other spelling of the same
    // colour.
    QTest::newRow("lightgrey is not the word") << QStringList{"lightgrey"} << true << 1;
}

void tst_WRoomSelection::reportedColours()
{
    QFETCH(QStringList, colours);
    QFETCH(bool, combined);
    QFETCH(int, changes);
    WRoomSelection *tile = loadTile();
    QVERIFY(tile);
    QSignalSpy spy(tile, &WRoomSelection::isSelectedChanged);
    for (const QString &c : colours)
        tile->setRoomColor(c);
    QCOMPARE(tile->isSelected(), combined);
    QCOMPARE(spy.count(), changes);
    // Crimson while combined, whatever the combination's colour.
    QQuickItem *item = root(tile);
    QCOMPARE(item->property("fieldColor").value<QColor>(),
             QColor(combined ? "crimson" : "lightgrey"));
}

void tst_WRoomSelection::nodeSignalsReachTheTile()
{
    WRoomSelection *tile = loadTile();
    QVERIFY(tile);
    FakeRoom room;
    tile->setNode(&room);
    // Two clearly different opacities make the item's opacity show which of the two states was
    // applied.
    tile->setPropertyValue(PropertyIds::SelectedOpacity, 0.8);
    tile->setPropertyValue(PropertyIds::UnselectedOpacity, 0.2);
    emit room.updateRoomColor(QStringLiteral("orange"), 2);
    // Queued: the colour comes after the press has been handled.
    QVERIFY(!tile->isSelected());
    QTRY_VERIFY(tile->isSelected());
    // The opacity is held as a float. 0.8f widened to double is about 0.80000001, which would not
    // compare equal to 0.8.
    QCOMPARE(root(tile)->opacity(), qreal(0.8f));

    // The signal that follows carries no colour, so the tile has to take it from the room; it must
    // be set before the emission.
    room.color = QStringLiteral("lightgray");
    emit room.queryResponseReady();
    QVERIFY(tile->isSelected());
    QTRY_VERIFY(!tile->isSelected());
    QCOMPARE(root(tile)->opacity(), qreal(0.2f));

    // Once disconnected, nothing reaches it.
    tile->disconnectNode();
    // The event processing after this matters: with a queued connection, the check would pass even
    // if the tile were still connected.
    emit room.updateRoomColor(QStringLiteral("lime"), 2);
    QCoreApplication::processEvents();
    QVERIFY(!tile->isSelected());
}

void tst_WRoomSelection::commandGoesThroughTheTransform()
{
    WRoomSelection *tile = loadTile();
    QVERIFY(tile);
    QVERIFY(tile->transform());
    FakeRoom room;
    tile->setNode(&room);
    SentValues protocol;
    // Without a protocol the command is dropped.
    emit room.sendMessage(QStringLiteral("SRC 1 J 2 1\r"), 2);
    tile->setProtocol(&protocol);
    // An empty message is not passed on. The list below would hold two entries otherwise, or three
    // if the command dropped earlier had been kept for later.
    emit room.sendMessage(QString(), 2);
    emit room.sendMessage(QStringLiteral("SRC 1 J 2 1\r"), 2);
    // Direct: sent within the emission.
    QCOMPARE(protocol.sent, QStringList{QStringLiteral("SRC 1 J 2 1\r")});

    // Taken off its panel but kept, as an undone drop or a cut keeps it, the
    // tile sends nothing and shows no refusal; put back, it sends again.
    UMessageBox::TestHook boxes;
    // False keeps the control alive after its removal, so it can be added again below.
    m_pCanvas->home->removeChild(m_pControl, false);
    emit room.sendMessage(QStringLiteral("SRC 1 J 3 1\r"), 2);
    emit room.showErrorDialog(QStringLiteral("Cannot add"), 2);
    QCOMPARE(protocol.sent.size(), 1);
    QVERIFY(boxes.shown().isEmpty());
    m_pCanvas->home->addChild(m_pControl);
    emit room.sendMessage(QStringLiteral("SRC 1 J 3 1\r"), 2);
    QCOMPARE(protocol.sent.size(), 2);
    // The protocol is a local and dies before the canvas does, so the tile has to let go of it
    // here.
    tile->setProtocol(nullptr);
}

void tst_WRoomSelection::pressReachesTheRoomOnlyWhenOnlineAndInside_data()
{
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<int>("clicks");
    // The tile's polygon is a square from 0,0 to 90,90, which makes (45, 45) its centre.
    QTest::newRow("online, inside") << kGreen << QPointF(45, 45) << 1;
    // x 90 is the right edge itself, and a point on the edge counts as inside.
    QTest::newRow("online, on the edge") << kGreen << QPointF(90, 30) << 1;
    QTest::newRow("online, outside") << kGreen << QPointF(95, 45) << 0;
    // The different folder shows that the image's name decides and not the full path.
    QTest::newRow("yellow counts as online")
        << QStringLiteral("x/indicator_ylw.png") << QPointF(45, 45) << 1;
    QTest::newRow("offline, inside") << kRed << QPointF(45, 45) << 0;
}

void tst_WRoomSelection::pressReachesTheRoomOnlyWhenOnlineAndInside()
{
    QFETCH(QString, indicator);
    QFETCH(QPointF, press);
    QFETCH(int, clicks);
    WRoomSelection *tile = loadTile();
    QVERIFY(tile);
    FakeRoom room;
    tile->setNode(&room);
    m_pCanvas->intrf()->setProperty("connectInd", indicator);
    // True in every row, even for a press outside or while offline. Unlike a region, the tile does
    // not tell by its result whether anything happened, so the room's click count is checked.
    QVERIFY(tile->outputPressed(float(press.x()), float(press.y())));
    QCOMPARE(room.clicks, clicks);
}

void tst_WRoomSelection::pressThroughTheMouseZone()
{
    WRoomSelection *tile = loadTile();
    QVERIFY(tile);
    FakeRoom room;
    tile->setNode(&room);
    m_pCanvas->intrf()->setProperty("connectInd", kGreen);
    QQuickItem *item = root(tile);
    QVERIFY(QTest::qWaitForWindowExposed(&m_pCanvas->env.frame));
    // Mapped only after the window is exposed. The centre keeps rounding to whole pixels from
    // moving the click off the tile.
    const QPointF centre = item->mapToScene(QPointF(45, 45));
    QTest::mouseClick(&m_pCanvas->env.frame, Qt::LeftButton, {}, centre.toPoint());
    QCOMPARE(room.clicks, 1);
}

void tst_WRoomSelection::refusalShowsThroughTheSeamAsPlainText()
{
    UMessageBox::TestHook boxes;
    WRoomSelection *tile = loadTile();
    QVERIFY(tile);
    FakeRoom room;
    tile->setNode(&room);
    emit room.showErrorDialog(QStringLiteral("Room <b>A</b> is not adjacent"), 1);
    // Checked without running events: the box is raised within the emission itself.
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().at(0).icon, QMessageBox::Warning);
    QCOMPARE(boxes.shown().at(0).title, QStringLiteral("Room Combine Failure"));
    // The tags arrive unchanged, so a room's name cannot alter the formatting of the message.
    QCOMPARE(boxes.shown().at(0).text, QStringLiteral("Room <b>A</b> is not adjacent"));
    QCOMPARE(boxes.shown().at(0).buttons, QStringList{QStringLiteral("Ok")});
}

void tst_WRoomSelection::previewSwitchIsNotSaved()
{
    WRoomSelection *tile = loadTile();
    QVERIFY(tile);
    tile->setPropertyValue(PropertyIds::ShowSelected, true);
    QVERIFY(tile->isSelected());
    QCOMPARE(tile->propertyValue(PropertyIds::ShowSelected).toBool(), true);
    QCOMPARE(root(tile)->property("fieldColor").value<QColor>(), QColor("crimson"));
    const QByteArray xml = WidgetTest::widgetXml(tile);
    // Leaving out the first letter finds the element whether it is spelled with a small or a
    // capital s.
    QVERIFY(!xml.contains("how"));

    // Read back, the tile starts uncombined.
    CControl other;
    WWidget *copy = nullptr;
    {
        const QString text = QString::fromUtf8(xml);
        QXmlStreamReader reader(text);
        WidgetTest::Elements elements;
        // Steps into the widget's own element; the loop then reads its children one by one.
        // readElementText moves past each end tag, so the next call finds the following sibling.
        reader.readNextStartElement();
        while (reader.readNextStartElement())
            elements << qMakePair(reader.name().toString(), reader.readElementText());
        copy = WidgetTest::feedWidget(other, QStringLiteral("roomselector"), elements);
    }
    auto *reread = qobject_cast<WRoomSelection *>(copy);
    QVERIFY(reread);
    QVERIFY(!reread->isSelected());
    QVERIFY(!reread->showSelected());
    // Writing the reread tile gives the same bytes, so nothing was lost or added on the way.
    QCOMPARE(WidgetTest::widgetXml(reread), xml);

    tile->setPropertyValue(PropertyIds::ShowSelected, false);
    QVERIFY(!tile->isSelected());
}

void tst_WRoomSelection::elementRoundTrip()
{
    WRoomSelection *tile = loadTile();
    QVERIFY(tile);
    // Kept for comparison, to show that the fieldcolor element is accepted but does not change the
    // colour.
    const QColor before = root(tile)->property("fieldColor").value<QColor>();
    // Taken without effect.
    QVERIFY(tile->processAttribute(QStringLiteral("path"), QStringLiteral("..\\Main\\Other")));
    QVERIFY(tile->processAttribute(QStringLiteral("fieldcolor"), QStringLiteral("#ff0000ff")));
    QCOMPARE(root(tile)->property("fieldColor").value<QColor>(), before);
    QVERIFY(tile->targetPath().isEmpty());
    QSignalSpy selectedSpy(tile, &WRoomSelection::selectedOpacityChanged);
    QVERIFY(tile->processAttribute(QStringLiteral("selectedOpacity"), QStringLiteral("0.75")));
    QVERIFY(tile->processAttribute(QStringLiteral("unselectedOpacity"), QStringLiteral("0.25")));
    // One signal for two elements: setting the unselected opacity must not announce a change of
    // the selected one.
    QCOMPARE(selectedSpy.count(), 1);
    QVERIFY(tile->processAttribute(QStringLiteral("bordercolor"), QStringLiteral("#ff112233")));
    const QByteArray xml = WidgetTest::widgetXml(tile);
    QCOMPARE(WidgetTest::elementTexts(xml, QStringLiteral("selectedOpacity")),
             QStringList{QStringLiteral("0.75")});
    QCOMPARE(WidgetTest::elementTexts(xml, QStringLiteral("unselectedOpacity")),
             QStringList{QStringLiteral("0.25")});
    QCOMPARE(WidgetTest::elementTexts(xml, QStringLiteral("bordercolor")),
             QStringList{QStringLiteral("#ff112233")});
    QCOMPARE(WidgetTest::elementTexts(xml, QStringLiteral("polygon")),
             QStringList{QStringLiteral("0,0 90,0 90,60 90,90 60,90 0,90 ")});
    // What was accepted without effect is not written back either.
    QVERIFY(WidgetTest::elementTexts(xml, QStringLiteral("fieldcolor")).isEmpty());
    QVERIFY(WidgetTest::elementTexts(xml, QStringLiteral("path")).isEmpty());
}

void tst_WRoomSelection::vertexPickInEditMode_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<int>("vertex");
    // Vertices count from 0 in the order of the polygon 0,0 90,0 90,60, so this point is vertex 2.
    // Its grab area starts to the right of and below the point, which is why the exact position
    // finds nothing.
    QTest::newRow("exactly on the vertex") << QPointF(90, 60) << -1;
    QTest::newRow("6 right and below") << QPointF(96, 66) << 2;
    QTest::newRow("14 right and below") << QPointF(104, 74) << 2;
    // The area ends before 15: an offset of 14 still finds the vertex, 15 no longer does.
    QTest::newRow("15 right and below") << QPointF(105, 75) << -1;
}

void tst_WRoomSelection::vertexPickInEditMode()
{
    QFETCH(QPointF, press);
    QFETCH(int, vertex);
    WRoomSelection *tile = loadTile();
    QVERIFY(tile);
    QCOMPARE(tile->vertexIndexAt(float(press.x()), float(press.y())), vertex);
}

// Passes when no queued call reaches the deleted tile. It has no check after the removal, but a
// crash or, in cleanup, a QML warning would fail it.
void tst_WRoomSelection::undoneDropReceivesNoQueuedColour()
{
    WRoomSelection *tile = loadTile();
    QVERIFY(tile);
    FakeRoom room;
    tile->setNode(&room);
    // No events run between these emissions and the removal, so both calls are still waiting when
    // the control goes.
    emit room.updateRoomColor(QStringLiteral("orange"), 1);
    emit room.queryResponseReady();
    // The control goes, as on an undone drop, while both are still queued.
    m_pCanvas->home->removeChild(m_pControl, true);
    m_pControl = nullptr;
    // Deferred deletions are asked for by name, since processEvents alone need not carry them out
    // here. Doing so first means that the queued calls meet a tile already gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    emit room.updateRoomColor(QStringLiteral("lime"), 1);
    QCoreApplication::processEvents();
}

void tst_WRoomSelection::wholeGroupScriptSendsItsCommands()
{
    Group g;
    buildGroup(g, 5, 1, {});
    QCOMPARE(g.tiles.size(), 4);
    QVERIFY(!g.tiles.contains(nullptr));
    QVERIFY(g.label && g.selector);
    QCOMPARE(g.tiles.at(0)->node(), g.node->childAt(0));
    // The selector shows the group's colours, not the built-in seven.
    QCOMPARE(g.selector->comboColors(), g.node->comboColorList());
    QCOMPARE(g.selector->count(), 2);
    SentValues protocol;
    // Four tiles share one protocol. A command sent by more than one of them would show up as a
    // repeat in the list.
    for (WRoomSelection *tile : std::as_const(g.tiles))
        tile->setProtocol(&protocol);
    m_pCanvas->intrf()->setProperty("connectInd", kGreen);

    const struct
    {
        int combination;
        // Seven presses give five commands, because the first room of a combination sends nothing.
        // Rooms 1 and 2 form combination 0, then 3 and 4 form combination 1. Pressing 2 moves it
        // over, which leaves room 1 alone and gives [2,3,4]. Pressing 3 takes it out, giving
        // [2,4], and pressing 4 splits the last pair with 2,4,S.
        int room;
    } script[] = {{0, 1}, {0, 2}, {1, 3}, {1, 4}, {1, 2}, {1, 3}, {1, 4}};
    for (const auto &press : script) {
        g.selector->selectorClicked(press.combination);
        QVERIFY(g.tiles.at(press.room - 1)->outputPressed(45, 45));
        // The group must have dealt with this press before the next combination is selected.
        settle();
    }
    QCOMPARE(protocol.sent, (QStringList{"SRC 5,[1,2]\r", "SRC 5,[1,2][3,4]\r", "SRC 5,[2,3,4]\r",
                                         "SRC 5,[2,4]\r", "SRC 5,2,4,S\r"}));

    // The processor reports rooms 1 and 2 together: the poll's reply reaches
    // every tile and the label beside room 1.
    g.node->processQueryReply(QStringLiteral("GRC 5,[1,2]\r"));
    // The label lists the partners and not its own room. The room was registered as "Hall-Room 2";
    // the part before the dash is not shown.
    QTRY_COMPARE(g.label->roomNames(), QStringList{QStringLiteral("Room 2")});
    QTRY_VERIFY(g.tiles.at(0)->isSelected() && g.tiles.at(1)->isSelected());
    QTRY_VERIFY(!g.tiles.at(2)->isSelected() && !g.tiles.at(3)->isSelected());
    for (WRoomSelection *tile : std::as_const(g.tiles))
        tile->setProtocol(nullptr);
}

void tst_WRoomSelection::pairwiseRefusalSendsNothing()
{
    UMessageBox::TestHook boxes;
    Group g;
    // The rooms form a chain, 1-2-3-4, where each one touches only its direct neighbours.
    buildGroup(g, 2, 0, {{2}, {1, 3}, {2, 4}, {3}});
    QVERIFY(!g.tiles.contains(nullptr));
    SentValues protocol;
    for (WRoomSelection *tile : std::as_const(g.tiles))
        tile->setProtocol(&protocol);
    m_pCanvas->intrf()->setProperty("connectInd", kGreen);
    g.selector->selectorClicked(0);
    // The first room of a combination has no partner yet, so the command comes with the second
    // press.
    QVERIFY(g.tiles.at(0)->outputPressed(45, 45));
    settle();
    QVERIFY(g.tiles.at(1)->outputPressed(45, 45));
    settle();
    QCOMPARE(protocol.sent, QStringList{QStringLiteral("SRC 2,1,2,J\r")});
    QVERIFY(boxes.shown().isEmpty());
    // Room 4 has no neighbour in the combination.
    QVERIFY(g.tiles.at(3)->outputPressed(45, 45));
    settle();
    // One box for one refusal, although four tiles are bound to rooms of the group.
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().at(0).title, QStringLiteral("Room Combine Failure"));
    QVERIFY(boxes.shown().at(0).text.contains(QStringLiteral("Room 4")));
    QCOMPARE(protocol.sent.size(), 1);
    // Offline, presses inside a tile send nothing.
    m_pCanvas->intrf()->setProperty("connectInd", kRed);
    // Room 3 is a neighbour of room 2 and could join the combination, so the silence is due to the
    // red indicator and not to adjacency.
    QVERIFY(g.tiles.at(2)->outputPressed(45, 45));
    settle();
    QCOMPARE(protocol.sent.size(), 1);
    for (WRoomSelection *tile : std::as_const(g.tiles))
        tile->setProtocol(nullptr);
}

QTEST_MAIN(tst_WRoomSelection)
#include "tst_WRoomSelection.moc"
