// Room combining on one panel set: eight groups of eight rooms, each room with
// its tile and its active combination label made through the real factory
// (64 of each). One combine-state reply per group is handled until every
// tile and label shows it; the replies alternate between two layouts, so
// every round changes every tile and label. The baseline writes the same
// properties (opacity and colour of 64 tiles, the name lists of 64 labels) to
// as many plain QML items and lets the events run. Target: within 3x;
// CPU time, trimmed mean of alternating rounds.
// The same steps counted, in rounds of their own after the timed ones: the
// signals the main thread emits per reply, against the plain items' per
// reply, and the builder's own objects' alone (a group's notification, its
// rooms' and the widgets' change notifications). An identical reply is
// skipped and the widgets read the final state, so handling a reply again
// or notifying twice costs too little CPU for the time ratio, but emits
// every notification again on any machine: the builder's own signals per
// reply read 21 right and 30-84 with those faults (line 25.5); all signals
// against the plain items' 0.92 right, 1.035 with each reply handled eight
// times (line 0.98).
// Exits with 1 when a figure misses its target.

#include "BenchSupport.h"
#include "SignalCount.h"
#include "HChassis.h"
#include "HRCGroup.h"
#include "HRCGroupInfo.h"
#include "HNode.h"
#include "HNodeFactory.h"
#include "VQmlFrame.h"
#include "WActiveCombo.h"
#include "WRoomSelection.h"
#include "WWidget.h"
#include "WWidgetFactory.h"
#include "../tests/support/NodeTestSupport.h"

#include <QApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int Groups = 8;
constexpr int Rooms = 8;
// Signals per reply against the plain items' per reply: right 0.919-0.920
// (501 against 545; the labels' lists make most of them, so a second
// handling's 9 more read only 0.936), every reply handled eight times 1.035;
// the line between, the builder's own count below catching the rest.
constexpr double CountLine = 0.98;
// The builder's own signals per reply: right 21 (the group's, its 8 rooms',
// 8 label and 4 tile changes), a reply handled twice or its notification
// sent twice 30, the widgets' change notifications sent twice 33, a reply
// handled eight times 84; the line halfway between right and the faults.
constexpr double OwnCountLine = 25.5;

// Two layouts of a group's rooms: two halves, or four pairs with the
// second half alone.
QString reply(int group, bool halves)
{
    return halves ? QStringLiteral("GRC %1,[1,2,3,4][5,6,7,8]\r").arg(group)
                  : QStringLiteral("GRC %1,[1,2][3,4]\r").arg(group);
}

struct Room
{
    WRoomSelection *tile = nullptr;
    WActiveCombo *label = nullptr;
};

// What the baseline writes: a tile's two looks and a label's names.
const char *kPlainQml = R"(
import QtQuick
Item {
    Rectangle { objectName: "tile"; width: 90; height: 90 }
    Rectangle {
        objectName: "label"
        property var names: []
        width: 200; height: 23
        ListView {
            anchors.fill: parent
            orientation: ListView.Horizontal
            model: parent.names
            delegate: Text { height: 20; width: contentWidth; text: modelData }
        }
    }
}
)";

} // namespace

int main(int argc, char **argv)
{
    Bench::runHeadless();
    QApplication app(argc, argv);

    VQmlFrame frame;
    frame.registerTypes();
    frame.resize(1600, 1200);
    WWidgetFactory factory;
    factory.setContext(frame.engine()->rootContext());
    factory.setParentItem(frame.contentItem());

    HChassis chassis;
    HRCGroupInfo *state = chassis.roomCombineInfo();
    HNodeFactory nodeFactory;
    QList<HRCGroup *> groups;
    QList<Room> rooms;
    for (int g = 1; g <= Groups; ++g) {
        for (int r = 1; r <= Rooms; ++r)
            state->registerRoom(r, QStringLiteral("G%1-Room %2").arg(g).arg(r), g, 1, g * 100 + r,
                                {});
        auto *group = new HRCGroup;
        group->setId(QString::number(g));
        group->setNodeNumber(g * 100);
        group->setAttributes(
            NodeTestSupport::designProperty(QStringLiteral("index"), QString::number(g)));
        chassis.addChild(group);
        group->buildRooms(&nodeFactory, false);
        groups << group;
        for (int r = 0; r < group->count(); ++r) {
            Room room;
            room.tile =
                qobject_cast<WRoomSelection *>(factory.create(QStringLiteral("roomselector")));
            room.label =
                qobject_cast<WActiveCombo *>(factory.create(QStringLiteral("activeroomcombo")));
            if (!room.tile || !room.label)
                qFatal("the factory made no room widget");
            room.tile->processAttribute(QStringLiteral("polygon"),
                                        QStringLiteral("0,0 90,0 90,90 0,90 "));
            room.tile->processAttribute(QStringLiteral("x"), QString::number(r * 95));
            room.tile->processAttribute(QStringLiteral("y"), QString::number(g * 140));
            room.label->processAttribute(QStringLiteral("separator"), QStringLiteral(", "));
            room.tile->setNode(group->childAt(r));
            room.label->setNode(group->childAt(r));
            room.tile->setRootVisible(true);
            room.label->setRootVisible(true);
            rooms << room;
        }
    }
    if (rooms.size() != Groups * Rooms)
        qFatal("expected %d rooms, built %d", Groups * Rooms, int(rooms.size()));

    QQmlComponent plain(frame.engine());
    plain.setData(kPlainQml, QUrl());
    QList<QQuickItem *> plainTiles;
    QList<QQuickItem *> plainLabels;
    std::vector<std::unique_ptr<QObject>> plainOwned;
    for (int i = 0; i < Groups * Rooms; ++i) {
        auto *item = qobject_cast<QQuickItem *>(plain.create(frame.rootContext()));
        if (!item)
            qFatal("%s", qPrintable(plain.errorString()));
        item->setParentItem(frame.contentItem());
        plainOwned.emplace_back(item);
        plainTiles << item->findChild<QQuickItem *>(QStringLiteral("tile"));
        plainLabels << item->findChild<QQuickItem *>(QStringLiteral("label"));
    }
    frame.show();

    bool halves = false;
    // Every tile combined in both layouts except the lone rooms 5 to 8 of
    // the pairs layout; every label names its companions.
    auto shown = [&](bool h) {
        for (int i = 0; i < rooms.size(); ++i) {
            const int r = i % Rooms + 1;
            const bool combined = h || r <= 4;
            if (rooms.at(i).tile->isSelected() != combined)
                return false;
            const int companions = combined ? (h ? 3 : 1) : 0;
            if (rooms.at(i).label->count() != companions)
                return false;
        }
        return true;
    };
    const auto step = [&] {
        halves = !halves;
        for (int g = 0; g < Groups; ++g)
            groups.at(g)->processQueryReply(reply(g + 1, halves));
        while (!shown(halves))
            QCoreApplication::processEvents();
    };
    int plainRound = 0;
    const auto baseline = [&] {
        ++plainRound;
        const bool h = plainRound % 2;
        for (int i = 0; i < plainTiles.size(); ++i) {
            const int r = i % Rooms + 1;
            const bool combined = h || r <= 4;
            plainTiles.at(i)->setProperty("opacity", combined ? 0.8 : 0.3);
            plainTiles.at(i)->setProperty("color", QColor(combined ? "crimson" : "lightgrey"));
            QStringList names;
            for (int k = 0; k < (combined ? (h ? 3 : 1) : 0); ++k)
                names << QStringLiteral("G1-Room %1").arg(k + plainRound % 7);
            plainLabels.at(i)->setProperty("names", names);
        }
        QCoreApplication::processEvents();
    };

    // Both sides write to items of the same shown window, and the frame their
    // writes ask for is drawn a few milliseconds later, in whichever round
    // then runs: each side's frame is drawn before the other's clock starts,
    // so neither pays for the other's drawing.
    int frames = 0;
    QObject::connect(&frame, &QQuickWindow::frameSwapped, &frame, [&] { ++frames; });
    const auto drawPending = [&] {
        QEventLoop loop;
        QObject::connect(&frame, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
    };

    // Warm both paths once.
    step();
    baseline();
    drawPending();
    frames = 0;
    // A round takes about ten milliseconds, and a neighbour's burst spoils
    // a few of them: 41 rounds, so that the trimmed mean keeps 21.
    const int rounds = Bench::rounds(41);
    Bench::Pair pair;
    Bench::runRounds(rounds, {[&] { pair.step.add(Bench::cpuMs(step)); }, drawPending,
                              [&] { pair.baseline.add(Bench::cpuMs(baseline)); }, drawPending});
    std::printf("CPU time, trimmed mean of %d alternating rounds; %d frames drawn between them\n",
                rounds, frames);

    // The work counted, in rounds of their own after the timed ones: each
    // step once the frames the one before asked for are drawn, so that
    // neither side's drawing falls inside a count (after a single wait the
    // builder's labels were sometimes laid out in the plain items' count,
    // which read 642-809 per reply instead of 545). An even number of steps: both layouts. All the
    // signals, against the plain items' for the same changes, and the
    // builder's own objects' alone (the groups', the rooms' and the
    // widgets' notifications), which Qt's work for the labels' lists would
    // otherwise drown.
    constexpr int CountedSteps = 4;
    const auto builders = [](QObject *sender) {
        return qobject_cast<HNode *>(sender) != nullptr
               || qobject_cast<WWidget *>(sender) != nullptr;
    };
    // Waits until a wait draws nothing more.
    const auto drawAll = [&] {
        int drawn = 0;
        do {
            drawn = frames;
            drawPending();
        } while (frames != drawn);
    };
    long stepSignals = 0;
    long baselineSignals = 0;
    long ownSignals = 0;
    for (int i = 0; i < CountedSteps; ++i) {
        drawAll();
        stepSignals += Bench::signalsOf(step);
        drawAll();
        baselineSignals += Bench::signalsOf(baseline);
    }
    for (int i = 0; i < CountedSteps; ++i) {
        drawAll();
        ownSignals += Bench::signalsOf(step, builders);
    }
    drawAll();
    const double replies = double(CountedSteps) * Groups;
    const double ownPerReply = double(ownSignals) / replies;

    Bench::Report report;
    report.ratio("combine-state replies to panels", "8 groups x 8 rooms", pair, 3.0, 3.0);
    report.work("combine-state replies to panels", "signals per reply",
                double(stepSignals) / replies, double(baselineSignals) / replies, CountLine);
    std::printf("%-34s %-22s %9.2f signals each (target <= %.1f)\n", "  of them the builder's own",
                "signals per reply", ownPerReply, OwnCountLine);
    Bench::Verdict counted;
    counted.check(ownPerReply <= OwnCountLine,
                  "combine-state replies: the builder's own signals per reply");
    for (Room &room : rooms) {
        room.tile->disconnectNode();
        room.label->disconnectNode();
    }
    return std::max(report.exitCode(), counted.exitCode());
}
