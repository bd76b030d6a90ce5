// Room combining in the running main window against a simulated processor:
// the group's combination selector and its room tiles and labels dropped from
// the project tree, taken online with Go Online and pressed through the canvas.
#include <QtTest>

#include "HChassis.h"
#include "HRoot.h"
#include "UMessageBox.h"
#include "WActiveCombo.h"
#include "WComboSelection.h"
#include "WRoomSelection.h"
#include "WPropertyId.h"
#include "support/DispatchLog.h"
#include "support/DropFixture.h"
#include "support/OnlineDesign.h"
#include "support/QmlWarnings.h"
#include "support/QuickItems.h"

namespace {

// A block of a room combiner on the processor: room number in its group.
QString roomBlock(const QString &title, const QString &label, const QString &room, int number,
                  int group, int id, const QString &adjacency = QString())
{
    return QStringLiteral("<Node className=\"Korvane.Forge.Nodes.Devices.%1\" typeNumber=\"0\">\n"
                          "<Property name=\"title\" value=\"%2\" />\n"
                          "<Property name=\"label\" value=\"%3\" />\n"
                          "<Property name=\"nodeID\" value=\"%4\" />\n"
                          "<Property name=\"roomName\" value=\"%5\" />\n"
                          "<Property name=\"roomNumber\" value=\"%6\" />\n"
                          "<Property name=\"rcGroupNumber\" value=\"%7\" />\n%8"
                          "</Node>\n")
        .arg(QString(title).remove(QLatin1Char(' ')), title, label)
        .arg(id)
        .arg(room)
        .arg(number)
        .arg(group)
        .arg(adjacency.isEmpty()
                 ? QString()
                 : QStringLiteral("<Property name=\"roomCombine\" value=\"%1\" />\n")
                       .arg(adjacency));
}

// The peer's processor with the whole-group combiner "Ballroom" (group 5,
// rooms West, East, Foyer, Terrace) and the pairwise router "Boardrooms"
// (group 2, rooms One to Four in a row, each adjacent to its neighbours).
bool writeRoomDesign(const QString &path, ProcessorPeer *peer)
{
    if (!OnlineDesign::writeDesign(path, {peer}))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    const QStringList whole = {"West", "East", "Foyer", "Terrace"};
    const QStringList pairwise = {"One", "Two", "Three", "Four"};
    const QString row = QStringLiteral("{1|2}{2|3}{3|4}");
    QString blocks;
    for (int r = 1; r <= 4; ++r) {
        blocks += roomBlock(QStringLiteral("Standard Room Combiner"),
                            QStringLiteral("Ballroom %1").arg(QChar(u'A' + r - 1)), whole.at(r - 1),
                            r, 5, 30 + r);
        blocks += roomBlock(QStringLiteral("Conference Room Router"), QStringLiteral("Board"),
                            pairwise.at(r - 1), r, 2, 40 + r, row);
    }
    text.replace(
        QStringLiteral("</Nodes>\n<Assignment />"),
        blocks
            + QStringLiteral(
                "</Nodes>\n<RCGroups>\n"
                "<RCGroup id=\"5\"><Property name=\"title\" value=\"RCGroup\" />"
                "<Property name=\"label\" value=\"Ballroom\" /><Property name=\"nodeID\" "
                "value=\"50\" />"
                "<Property name=\"index\" value=\"5\" /></RCGroup>\n"
                "<RCGroup id=\"2\"><Property name=\"title\" value=\"RCGroup\" />"
                "<Property name=\"label\" value=\"Boardrooms\" /><Property name=\"nodeID\" "
                "value=\"51\" />"
                "<Property name=\"index\" value=\"2\" /></RCGroup>\n"
                "</RCGroups>\n<Assignment><RCGroup id=\"5\" /><RCGroup id=\"2\" /></Assignment>"));
    return OnlineDesign::writeFile(path, text);
}

using QuickItems::findItem;

QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

QQuickItem *rootOf(WWidget *widget)
{
    return qobject_cast<QQuickItem *>(widget->rootItem());
}

// The mean colour of a square of pixels around a point.
QColor meanAround(const QImage &image, QPoint at, int half)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = at.y() - half; y <= at.y() + half; ++y) {
        for (int x = at.x() - half; x <= at.x() + half; ++x) {
            const QColor c = image.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    }
    return QColor(qRound(r / n), qRound(g / n), qRound(b / n));
}

// The colour drawn at the given opacity over the background.
QColor blended(QColor colour, QColor background, double opacity)
{
    auto mix = [opacity](int c, int bg) { return qRound(c * opacity + bg * (1 - opacity)); };
    return QColor(mix(colour.red(), background.red()), mix(colour.green(), background.green()),
                  mix(colour.blue(), background.blue()));
}

bool closeTo(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) <= 12 && qAbs(a.green() - b.green()) <= 12
           && qAbs(a.blue() - b.blue()) <= 12;
}

QString describe(QColor c)
{
    return QStringLiteral("(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

class tst_GoOnlineRooms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void wholeGroupScriptReachesThePeerAndTheTiles();
    void peerChangeReachesEveryTileAndLabel();
    void pairwiseRefusalAndStoppedPeerSendNothing();

private:
    struct Room
    {
        WRoomSelection *tile = nullptr;
        WActiveCombo *label = nullptr;
    };
    struct Group
    {
        WComboSelection *selector = nullptr;
        QList<Room> rooms;
    };

    // The group's selector at the top of its band, its four tiles in a row
    // below it and, with labels, one active label per room under the tiles.
    bool dropGroup(Group &group, const QString &name, const QStringList &rooms, int top,
                   bool labels)
    {
        DropApp &app = *m_app;
        CControl *control =
            app.dropControl(app.entry(name, QStringLiteral("Combination Control")), 20, top);
        if (!control)
            return false;
        group.selector =
            qobject_cast<WComboSelection *>(control->findWidget(QStringLiteral("comboselector")));
        for (int r = 0; r < rooms.size(); ++r) {
            Room room;
            const QString entry = QStringLiteral("[%1]").arg(rooms.at(r));
            control = app.dropControl(app.entry(entry, QStringLiteral("Room Layout")),
                                      20 + 110 * (r % 2), top + 60 + 100 * (r / 2));
            room.tile = control ? qobject_cast<WRoomSelection *>(
                            control->findWidget(QStringLiteral("roomselector")))
                                : nullptr;
            if (labels) {
                control = app.dropControl(app.entry(entry, QStringLiteral("Active Combination")),
                                          20, top + 260 + 30 * r);
                room.label = control ? qobject_cast<WActiveCombo *>(
                                 control->findWidget(QStringLiteral("activeroomcombo")))
                                     : nullptr;
                if (!room.label)
                    return false;
            }
            if (!room.tile)
                return false;
            group.rooms << room;
        }
        return group.selector;
    }

    // The whole-group combiner with a label per room, or the pairwise router.
    bool dropBallroom()
    {
        m_ballroom = Group();
        return dropGroup(
            m_ballroom, QStringLiteral("Ballroom"),
            {"Ballroom A-West", "Ballroom B-East", "Ballroom C-Foyer", "Ballroom D-Terrace"}, 10,
            true);
    }
    bool dropBoardrooms()
    {
        m_boardrooms = Group();
        return dropGroup(m_boardrooms, QStringLiteral("Boardrooms"),
                         {"Board-One", "Board-Two", "Board-Three", "Board-Four"}, 10, false);
    }

    bool goOnline()
    {
        QAction *online = m_app->action(ActionGoOnline);
        if (!online->isEnabled())
            return false;
        online->trigger();
        return m_app->model->isOnline();
    }
    void click(QPoint at) { QTest::mouseClick(m_app->model->qmlFrame(), Qt::LeftButton, {}, at); }
    void chooseCombination(Group &group, int index)
    {
        QQuickItem *square =
            findItem(rootOf(group.selector), QStringLiteral("square%1").arg(index));
        QVERIFY(square);
        click(centreOf(square));
    }
    void pressRoom(Group &group, int room)
    {
        click(centreOf(rootOf(group.rooms.at(room - 1).tile)));
    }
    // The commands of room combining the peer received, in order.
    QList<QByteArray> combineCommands() const
    {
        QList<QByteArray> out;
        for (const QByteArray &command : m_peer->received()) {
            if (command.startsWith("SRC "))
                out << command;
        }
        return out;
    }
    // The names the label shows, as its QML list draws them.
    static QString shownText(WActiveCombo *label)
    {
        QStringList texts;
        for (int i = 0; i < label->count(); ++i) {
            QQuickItem *item = findItem(rootOf(label), QStringLiteral("name%1").arg(i));
            texts << (item ? item->property("text").toString() : QStringLiteral("?"));
        }
        return texts.join(QString());
    }
    // The selector's two squares on screen in crimson and orange, and the
    // frame drawn around the selected one only.
    bool squaresOnScreen(Group &group, int selected)
    {
        const QImage shot = m_app->grabCanvas();
        const qreal ratio = m_app->model->qmlFrame()->effectiveDevicePixelRatio();
        QColor fill[2];
        QColor edge[2];
        for (int i = 0; i < 2; ++i) {
            QQuickItem *square =
                findItem(rootOf(group.selector), QStringLiteral("square%1").arg(i));
            QQuickItem *frame = findItem(rootOf(group.selector), QStringLiteral("frame%1").arg(i));
            if (!square || !frame)
                return false;
            fill[i] = meanAround(shot, centreOf(square) * ratio, 2);
            // The middle of the frame's left border.
            edge[i] = shot.pixelColor(
                (frame->mapToScene(QPointF(1, frame->height() / 2)) * ratio).toPoint());
        }
        const QColor text = m_app->intrf()->property("textColor").value<QColor>();
        const bool colours = fill[0].red() > fill[0].green() + 40
                             && fill[1].green() > fill[0].green() + 30
                             && fill[1].red() > fill[1].blue() + 40;
        const bool frames = closeTo(edge[selected], text) && !closeTo(edge[1 - selected], text);
        if (!colours || !frames)
            qWarning() << "squares" << describe(fill[0]) << describe(fill[1]) << "edges"
                       << describe(edge[0]) << describe(edge[1]) << "text" << describe(text);
        return colours && frames;
    }
    // Lets the peer answer the group's state query twice more; the wait
    // guards against a hang only.
    bool twoMorePolls(int group)
    {
        const QByteArray query = "GRC " + QByteArray::number(group);
        const int before = m_peer->count(query);
        return QTest::qWaitFor([&] { return m_peer->count(query) >= before + 2; }, 30000);
    }
    // The client of the design's processor.
    IInterface *processorClient() const
    {
        QList<HNode *> nodes;
        m_app->model->rootNode()->collectByCategory(QStringLiteral("Chassis"), &nodes);
        auto *chassis = nodes.isEmpty() ? nullptr : qobject_cast<HChassis *>(nodes.first());
        return chassis ? chassis->transport() : nullptr;
    }

    std::unique_ptr<UMessageBox::TestHook> m_boxes;
    std::unique_ptr<DropApp> m_app;
    std::unique_ptr<ProcessorPeer> m_peer;
    Group m_ballroom;
    Group m_boardrooms;
};

void tst_GoOnlineRooms::initTestCase()
{
    QmlWarnings::install();
}

void tst_GoOnlineRooms::init()
{
    QmlWarnings::recorded().clear();
    m_boxes = std::make_unique<UMessageBox::TestHook>();
    m_peer = std::make_unique<ProcessorPeer>();
    QVERIFY(OnlineDesign::listenAll({m_peer.get()}, 41, 1));
    m_app = std::make_unique<DropApp>();
    QVERIFY(QTest::qWaitForWindowExposed(m_app->window()));
    const QString design = m_app->dir.filePath(QStringLiteral("rooms.tkw"));
    QVERIFY(writeRoomDesign(design, m_peer.get()));
    QVERIFY(m_app->openDesign(design));
    QVERIFY(m_app->setViewScaleOne());
}

void tst_GoOnlineRooms::cleanup()
{
    if (m_app && m_app->model->isOnline())
        m_app->action(ActionGoOnline)->trigger();
    m_app.reset();
    m_peer.reset();
    m_boxes.reset();
    QVERIFY2(QmlWarnings::recorded().isEmpty(), qPrintable(QmlWarnings::recorded().join('\n')));
}

void tst_GoOnlineRooms::wholeGroupScriptReachesThePeerAndTheTiles()
{
    QVERIFY(dropBallroom());
    Group &g = m_ballroom;
    // A combined room shows at 0.8, the others at the template's 0.3.
    for (const Room &room : std::as_const(g.rooms))
        room.tile->setPropertyValue(PropertyIds::SelectedOpacity, 0.8);
    // A second tile of room 2 and label of room 1, dropped and undone: kept
    // for a redo, they take no part in what follows.
    const int controls = m_app->panel()->count();
    QAction *undo = m_app->action(ActionUndo);
    QVERIFY(m_app->dropControl(
        m_app->entry(QStringLiteral("[Ballroom B-East]"), QStringLiteral("Room Layout")), 200, 70));
    QVERIFY(m_app->dropControl(
        m_app->entry(QStringLiteral("[Ballroom A-West]"), QStringLiteral("Active Combination")), 20,
        290));
    undo->trigger();
    undo->trigger();
    QCOMPARE(m_app->panel()->count(), controls);
    QVERIFY(goOnline());
    QTRY_VERIFY(m_peer->count("GRC 5") >= 1);

    // The group's two colours, not the seven built-in names, the first framed.
    QCOMPARE(g.selector->comboColors(), (QStringList{"crimson", "orange"}));
    QTRY_VERIFY(findItem(rootOf(g.selector), QStringLiteral("square1")));
    QVERIFY(!findItem(rootOf(g.selector), QStringLiteral("square2")));
    QCOMPARE(
        findItem(rootOf(g.selector), QStringLiteral("square1"))->property("color").value<QColor>(),
        QColor("orange"));
    auto framed = [&g](int index) {
        QQuickItem *frame = findItem(rootOf(g.selector), QStringLiteral("frame%1").arg(index));
        return frame
               && frame->property("border").value<QObject *>()->property("width").toInt() == 2;
    };
    QVERIFY(framed(0) && !framed(1));
    QVERIFY(squaresOnScreen(g, 0));

    // Room 1 alone in combination 0 sends nothing yet; room 2 joining sends
    // the group's whole state.
    chooseCombination(g, 0);
    pressRoom(g, 1);
    QTRY_VERIFY(g.rooms.at(0).tile->isSelected());
    pressRoom(g, 2);
    QTRY_COMPARE(combineCommands(), QList<QByteArray>{"SRC 5,[1,2]"});
    QTRY_VERIFY(g.rooms.at(1).tile->isSelected());

    // On screen: rooms 1 and 2 crimson at 0.8, rooms 3 and 4 grey at 0.3,
    // over the panel's own colour just beside the row.
    QVERIFY(twoMorePolls(5));
    QTRY_COMPARE(g.rooms.at(0).label->roomNames(), QStringList{QStringLiteral("East")});
    QTRY_COMPARE(shownText(g.rooms.at(0).label), QStringLiteral("Combined w/ East"));
    QCOMPARE(shownText(g.rooms.at(1).label), QStringLiteral("Combined w/ West"));
    QCOMPARE(g.rooms.at(2).label->count(), 0);
    const QImage shot = m_app->grabCanvas();
    QVERIFY(!shot.isNull());
    const qreal ratio = m_app->model->qmlFrame()->effectiveDevicePixelRatio();
    QQuickItem *last = rootOf(g.rooms.at(3).tile);
    const QPoint beside =
        last->mapToScene(QPointF(last->width() + 40, last->height() / 2)).toPoint() * ratio;
    const QColor background = meanAround(shot, beside, 3);
    for (int r = 0; r < 4; ++r) {
        const bool combined = r < 2;
        const QColor expected = combined ? blended(QColor("crimson"), background, 0.8)
                                         : blended(QColor("lightgrey"), background, 0.3);
        const QColor seen = meanAround(shot, centreOf(rootOf(g.rooms.at(r).tile)) * ratio, 8);
        QVERIFY2(closeTo(seen, expected),
                 qPrintable(QStringLiteral("room %1: %2, expected %3 over %4")
                                .arg(r + 1)
                                .arg(describe(seen), describe(expected), describe(background))));
    }

    // Rooms 3 and 4 into combination 1, room 2 moved there, then rooms 3
    // and 4 taken out again: the commands of the script, in order.
    chooseCombination(g, 1);
    QTRY_VERIFY(framed(1) && !framed(0));
    QVERIFY(squaresOnScreen(g, 1));
    pressRoom(g, 3);
    QTRY_VERIFY(g.rooms.at(2).tile->isSelected());
    pressRoom(g, 4);
    QTRY_COMPARE(combineCommands().size(), 2);
    pressRoom(g, 2);
    QTRY_COMPARE(combineCommands().size(), 3);
    pressRoom(g, 3);
    QTRY_COMPARE(combineCommands().size(), 4);
    pressRoom(g, 4);
    QTRY_COMPARE(combineCommands().size(), 5);
    QCOMPARE(combineCommands(), (QList<QByteArray>{"SRC 5,[1,2]", "SRC 5,[1,2][3,4]",
                                                   "SRC 5,[2,3,4]", "SRC 5,[2,4]", "SRC 5,2,4,S"}));
    QCOMPARE(m_peer->roomCombinations(5), QString());
    // Rooms 1 and 2 were each left alone in a combination: the group keeps
    // a lone room through the polls, so their tiles stay combined.
    QVERIFY(twoMorePolls(5));
    for (int r = 0; r < 4; ++r) {
        QTRY_COMPARE(g.rooms.at(r).tile->isSelected(), r < 2);
        QTRY_COMPARE(g.rooms.at(r).label->count(), 0);
    }
    QCOMPARE(combineCommands().size(), 5);
    QVERIFY(m_boxes->shown().isEmpty());
}

void tst_GoOnlineRooms::peerChangeReachesEveryTileAndLabel()
{
    QVERIFY(dropBallroom());
    Group &g = m_ballroom;
    QVERIFY(goOnline());
    QTRY_VERIFY(m_peer->count("GRC 5") >= 2);
    for (const Room &room : std::as_const(g.rooms))
        QVERIFY(!room.tile->isSelected());

    // Combined at the processor: every tile and label follows its next poll.
    const QStringList expected = {"Combined w/ Foyer", "Combined w/ Terrace", "Combined w/ West",
                                  "Combined w/ East"};
    const auto allShowIt = [&] {
        for (int r = 0; r < 4; ++r) {
            if (!g.rooms.at(r).tile->isSelected()
                || shownText(g.rooms.at(r).label) != expected.at(r))
                return false;
        }
        return true;
    };
    // Counted in polls too: whether all show it as the client writes each
    // query after the change (a resend after a late reply is no new poll);
    // the reply to the first brings it, and the client writes the next one
    // only once it has taken that reply in, so all show it by the second.
    DispatchLog log(m_app->model->pollingTimer(), processorClient());
    QVERIFY(log.client);
    QList<bool> shownAtQuery;
    log.atWrite = [&](const DispatchLog::Write &write) {
        if (!write.resend && write.bytes.startsWith("GRC 5"))
            shownAtQuery << allShowIt();
    };
    m_peer->setRoomCombinations(5, QStringLiteral("[1,3][2,4]"));
    // Long waits, a guard against a hang only: the polls counted below are
    // the check of when they follow.
    for (int r = 0; r < 4; ++r) {
        QTRY_VERIFY_WITH_TIMEOUT(g.rooms.at(r).tile->isSelected(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(shownText(g.rooms.at(r).label), expected.at(r), 30000);
    }

    // Replies that change nothing change no label.
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (const Room &room : std::as_const(g.rooms))
        spies << std::make_shared<QSignalSpy>(room.label, &WActiveCombo::otherRoomNamesChanged);
    QVERIFY(twoMorePolls(5));
    QCoreApplication::processEvents();
    for (const auto &spy : std::as_const(spies))
        QCOMPARE(spy->count(), 0);
    QVERIFY(shownAtQuery.size() >= 2);
    QVERIFY2(shownAtQuery.at(1) && shownAtQuery.last(),
             "the tiles and labels did not follow the first poll after the change");

    // Room 4 leaves at the processor: its tile goes grey, room 2 is alone.
    m_peer->setRoomCombinations(5, QStringLiteral("[1,3]"));
    QTRY_VERIFY(!g.rooms.at(3).tile->isSelected());
    QTRY_VERIFY(!g.rooms.at(1).tile->isSelected());
    QTRY_COMPARE(g.rooms.at(1).label->count(), 0);
    QTRY_COMPARE(g.rooms.at(3).label->count(), 0);
    QVERIFY(g.rooms.at(0).tile->isSelected());
    QCOMPARE(shownText(g.rooms.at(0).label), expected.at(0));
    QVERIFY(combineCommands().isEmpty());
}

void tst_GoOnlineRooms::pairwiseRefusalAndStoppedPeerSendNothing()
{
    QVERIFY(dropBoardrooms());
    Group &g = m_boardrooms;
    // A second tile of room 4, dropped and undone, shows no second box.
    QVERIFY(m_app->dropControl(
        m_app->entry(QStringLiteral("[Board-Four]"), QStringLiteral("Room Layout")), 20, 300));
    m_app->action(ActionUndo)->trigger();
    QCOMPARE(g.selector->comboColors(), (QStringList{"crimson", "orange"}));
    QVERIFY(goOnline());
    QTRY_VERIFY(m_peer->count("GRC 2") >= 1);

    chooseCombination(g, 0);
    pressRoom(g, 1);
    QTRY_VERIFY(g.rooms.at(0).tile->isSelected());
    pressRoom(g, 2);
    QTRY_COMPARE(combineCommands(), QList<QByteArray>{"SRC 2,1,2,J"});
    QCOMPARE(m_peer->roomCombinations(2), QStringLiteral("[1,2]"));

    // Room 4 has no neighbour in combination 0: the box, and nothing sent.
    pressRoom(g, 4);
    QTRY_COMPARE(m_boxes->shown().size(), 1);
    const UMessageBox::Shown box = m_boxes->shown().at(0);
    QCOMPARE(box.title, QStringLiteral("Room Combine Failure"));
    QCOMPARE(box.text, QStringLiteral("Cannot add 'Board-Four' to the selected combination."));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY(twoMorePolls(2));
    QCOMPARE(combineCommands().size(), 1);
    QVERIFY(!g.rooms.at(3).tile->isSelected());

    // The processor goes away: the indicator turns red and presses inside a
    // tile send nothing, not even once it listens again.
    const quint16 port = m_peer->port();
    m_peer->stopListening();
    m_peer->dropConnections();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_app->model->qmlProperty("connectInd").toString().contains(QLatin1String("red")), 10000);
    pressRoom(g, 3);
    pressRoom(g, 2);
    // Taken by the group, room 3 would join and room 2 leave at once.
    QTest::qWait(200);
    QVERIFY(!g.rooms.at(2).tile->isSelected());
    QVERIFY(g.rooms.at(1).tile->isSelected());
    m_peer->clearCounters();
    QVERIFY(m_peer->listen(QHostAddress(QStringLiteral("127.0.41.1")), port));
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->count("GRC 2") >= 2, 20000);
    QVERIFY(combineCommands().isEmpty());
    QCOMPARE(m_peer->roomCombinations(2), QStringLiteral("[1,2]"));
    QCOMPARE(m_boxes->shown().size(), 1);
}

QTEST_MAIN(tst_GoOnlineRooms)
#include "tst_GoOnlineRooms.moc"
