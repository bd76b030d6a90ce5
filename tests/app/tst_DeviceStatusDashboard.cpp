// The device status dashboard as a user reaches it: a design of arrays and
// network amplifiers on loopback peers (in this process or the standalone
// peer program) opened from the File menu, "&Go Online...", the canvas tool
// bar's dashboard button, the overview, a family's details and back, a
// refresh, and Close.
#include <QtTest>

#include "support/PeerProgram.h"
#include "ArrayPeer.h"
#include "AmplifierPeer.h"
#include "DQmlDeviceStatusDialog.h"
#include "DTemplateDialog.h"
#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"
#include "HChassis.h"
#include "HRoot.h"
#include "IRestAPIClient.h"
#include "PKVL40RProtocol.h"
#include "UFileDialog.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "VModeManager.h"

#include "support/ArrayTimeouts.h"
#include "support/QmlWarnings.h"
#include "support/QuickItems.h"
#include "support/StartedApp.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// The peers are given this pair and initTestCase() stores the same pair for the app. The two sides
// have to agree for the amplifiers to accept the app.
const QString kUser = QStringLiteral("dashadmin");
const QString kPassword = QStringLiteral("st4tus");

// One device of a test design. writeDesign() turns it into nodes, and the tests start a peer on
// the same address so that the app finds something there.
struct Device
{
    QString label;
    QString address;
    bool amplifier = false;
    quint16 port = 0; // an array's UDP port
};

// Makes a label fit for a double-quoted XML attribute: "<b>A</b>" becomes "&lt;b&gt;A&lt;/b&gt;",
// so a label that looks like markup cannot break the design file.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// Writes the devices as a design file in list order, which is also the order in which the app
// later lists them. False means the file could not be opened or nothing was written.
bool writeDesign(const QString &path, const QList<Device> &devices)
{
    QString nodes;
    // Ids count up from 10, one per device, and an amplifier's output takes its device's id plus
    // 1000. Two arrays followed by two amplifiers get 10 to 13, with outputs 1012 and 1013.
    int id = 10;
    for (const Device &device : devices) {
        if (device.amplifier) {
            // An amplifier needs a second node for its output, because that output is what
            // dropOutputFader() later looks for. The two-string arg() fills the address and the
            // second label in one pass, leaving the last place for the output's id.
            nodes += QStringLiteral(
                         "<Node className=\"Korvane.Forge.Nodes.Devices.Wembo\" typeNumber=\"0\">\n"
                         "<Property name=\"title\" value=\"QRM3505D\" />\n"
                         "<Property name=\"label\" value=\"%1\" />\n"
                         "<Property name=\"nodeID\" value=\"%2\" />\n"
                         "<Property name=\"ipAddress\" value=\"%3\" />\n"
                         "<Property name=\"deviceType\" value=\"QRM3505D\" />\n</Node>\n"
                         "<Node className=\"Korvane.Forge.Nodes.Devices.Output\" "
                         "cardType=\"4x4 Mic/Line\" typeNumber=\"2\" portIndex=\"0\" "
                         "pinIndex=\"0\">\n"
                         "<Property name=\"title\" value=\"Output 1\" />\n"
                         "<Property name=\"label\" value=\"%4 Out\" />\n"
                         "<Property name=\"nodeID\" value=\"%5\" />\n"
                         "<Property name=\"channel\" value=\"0\" />\n</Node>\n")
                         .arg(escaped(device.label))
                         .arg(id)
                         .arg(device.address, escaped(device.label))
                         .arg(id + 1000);
            ++id;
        } else {
            // An array is a single node, and it carries its port: the peers in this process may
            // listen on a port that is known only once they run.
            nodes += QStringLiteral(
                         "<Node className=\"Korvane.Forge.Nodes.Devices.RXK\" typeNumber=\"0\">\n"
                         "<Property name=\"title\" value=\"KVL40R\" />\n"
                         "<Property name=\"label\" value=\"%1\" />\n"
                         "<Property name=\"nodeID\" value=\"%2\" />\n"
                         "<Property name=\"ipAddress\" value=\"%3\" />\n"
                         "<Property name=\"serialPortNumber\" value=\"%4\" />\n</Node>\n")
                         .arg(escaped(device.label))
                         .arg(id++)
                         .arg(device.address)
                         .arg(device.port);
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                        "<Project version=\"4.2\">\n<Nodes>\n")
                         + nodes + QStringLiteral("</Nodes>\n<Assignment />\n</Project>\n");
    return file.write(text.toUtf8()) > 0;
}

// Every item of that name below the given one, top to bottom on screen.
QList<QQuickItem *> findAll(QQuickItem *item, const QString &name)
{
    // Hidden items are left out, but the search still goes through their children. A null item
    // gives an empty list, so callers may pass view() while no dashboard is open.
    QList<QQuickItem *> found;
    if (!item)
        return found;
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name && child->isVisible())
            found << child;
        found << findAll(child, name);
    }
    // Child order need not be screen order, so the result is sorted by scene height. The sort is
    // stable: items at the same height, such as cards side by side, keep their tree order.
    std::stable_sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    return found;
}

// Keeps the order of the items, so a list from findAll() reads top to bottom. An item without a
// text property adds an empty string.
QStringList textsOf(const QList<QQuickItem *> &items)
{
    QStringList texts;
    for (QQuickItem *item : items)
        texts << item->property("text").toString();
    return texts;
}

QString colourName(int indicator)
{
    // The position in this table is the indicator's value, so the order matters: 0 is red, 3 is
    // gray and 4 is green. Values outside 0 to 4, such as -1 or 5, give black.
    static const char *const names[] = {"red", "orange", "yellow", "gray", "green"};
    return indicator >= 0 && indicator <= 4 ? QLatin1String(names[indicator])
                                            : QStringLiteral("black");
}

// The item's area in scene coordinates, widened to whole pixels so that no edge is cut off.
// shareNear() uses it to look up the item in a grabbed picture.
QRect sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

// Share of the rectangle's pixels near the colour.
double shareNear(const QImage &image, const QRect &rect, const QColor &colour)
{
    int near = 0;
    int all = 0;
    // Clipping keeps the loops inside the picture when an item reaches past its edge. If nothing
    // is left, the share is 0 and no division takes place.
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ++all;
            // Near means that each channel differs by less than 30, which lets smoothed edges
            // count. Against pure red, 230/20/20 is near, while 225/0/0 is not, because its red
            // differs by exactly 30.
            if (qAbs(c.red() - colour.red()) < 30 && qAbs(c.green() - colour.green()) < 30
                && qAbs(c.blue() - colour.blue()) < 30)
                ++near;
        }
    }
    return all ? double(near) / all : 0.0;
}

// An amplifier with nothing to report: no backup, monitoring or pilot tone,
// every output fed by the input of its own number.
void quiet(AmplifierPeer *peer)
{
    // This is a reference into the peer's own answers, so the assignments below change what it
    // will report. Call it before the app first asks.
    AmplifierStatusAnswers::Status &status = peer->statusAnswers().status;
    for (int c = 0; c < AmplifierStatusAnswers::Count; ++c) {
        status.enable[c] = status.pilotTone[c] = status.customThreshold[c] = false;
        status.pilotToneEnable[c] = status.loadMonitor[c] = status.nominalImpedance[c] = false;
        // Mutes every crossing except the one with equal numbers: output 2 keeps input 2 and has
        // the others muted.
        for (int m = 0; m < AmplifierStatusAnswers::Count; ++m)
            status.matrixMute[c][m] = c != m;
    }
}

// The stream's readings of four healthy channels.
QJsonObject meters()
{
    // Entry i of both arrays describes the same channel: a signal is present and nothing clips, so
    // the stream alone gives the dashboard no reason to report a fault.
    QJsonArray sources;
    QJsonArray outputs;
    for (int i = 0; i < 4; ++i) {
        sources.append(QJsonObject{{"meter_peak_0", 4},
                                   {"selected_backup", 0},
                                   {"signal_clipping_active", false},
                                   {"signal_presence_active", true}});
        outputs.append(QJsonObject{{"meter_v_post_rms", 4},
                                   {"signal_presence", 1},
                                   {"signal_clipping", 0},
                                   {"meter_headroom", 10},
                                   {"user_gain_reduction_total", 1.0}});
    }
    return QJsonObject{{"source_selection", sources}, {"output_process", outputs}};
}

// The slower readings that go with meters(). They are healthy throughout, and the argument is the
// single difference between callers: 0 makes the dashboard show Connected, 1 makes it show
// Standby.
QJsonObject slows(int standby)
{
    QJsonArray channels;
    QJsonArray process;
    for (int i = 0; i < 4; ++i) {
        channels.append(QJsonObject{{"protection_thermal_limiting", false},
                                    {"protection", false},
                                    {"protection_unrecoverable", false},
                                    {"pilot_tone_voltage", true},
                                    {"load_monitor", true}});
        process.append(QJsonObject{{"detected_nominal_impedence", true}});
    }
    return QJsonObject{
        {"ext_state", QJsonObject{{"standby", standby}, {"mains", 0}}},
        {"output_channels", channels},
        {"output_process", process},
        {"ampli", QJsonArray{QJsonObject{{"temp_ch_a_peak", 40}, {"temp_ch_b_peak", 40}},
                             QJsonObject{{"temp_ch_a_peak", 41}, {"temp_ch_b_peak", 41}}}},
        {"conf_slow", QJsonObject{{"dip_switch_energy_save", false}}}};
}

// Accepts the template chooser from inside its own event loop. Call it before the action that
// opens the chooser, since that action blocks until the chooser is closed.
void chooseFirstTemplate()
{
    QTimer::singleShot(0, [] {
        auto *chooser = qobject_cast<DTemplateDialog *>(QApplication::activeModalWidget());
        // The chooser may not be up yet, or its list may still be empty. Trying again through a
        // new timer, not in a loop, lets the event loop run and finish both. It goes on until a
        // chooser appears, so use it just where one is about to open.
        if (!chooser || chooser->fileList()->count() == 0) {
            chooseFirstTemplate();
            return;
        }
        chooser->accept();
    });
}

// The running builder with a design of the given devices opened through
// File > Open TKW File..., and the message-box seam answering.
struct Fixture
{
    // Members are destroyed in reverse order, so this order matters: the app goes first, while the
    // hooks can still answer its boxes and the design file still exists.
    QTemporaryDir dir;
    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;

    // Opens the design the way a user does. Going online is left to the caller, so that a test can
    // still prepare the model or check the offline state.
    bool open(const QList<Device> &devices)
    {
        const QString design = dir.filePath(QStringLiteral("dashboard.tkw"));
        if (!writeDesign(design, devices))
            return false;
        if (!QTest::qWaitForWindowExposed(app.window()))
            return false;
        // The answer is queued before the trigger, because the file chooser is asked for while the
        // action runs.
        files.answer(design);
        app.action(ActionOpenTKW)->trigger();
        // Triggering an action reports nothing back, so success is read from the model: it has to
        // hold a node tree and know the design's path.
        return app.model->rootNode() && !app.model->designFilePath().isEmpty();
    }
    // Where a test counts what an array was sent, nothing to it may time
    // out: each array protocol of the open design waits long for replies.
    bool patientArrays() const
    {
        // Call this after open(), when the protocols exist, and before going online. Amplifier
        // chassis fail the protocol cast and are passed over.
        QList<HNode *> nodes;
        app.model->rootNode()->collectByCategory(QStringLiteral("Chassis"), &nodes);
        int arrays = 0;
        for (HNode *node : std::as_const(nodes)) {
            auto *chassis = qobject_cast<HChassis *>(node);
            auto *protocol =
                chassis ? qobject_cast<PKVL40RProtocol *>(chassis->protocol()) : nullptr;
            if (protocol) {
                protocol->setReplyTimeoutMs(ArrayTimeouts::LongMs);
                ++arrays;
            }
        }
        // False when no array was found. A test that relies on the long timeouts then stops here
        // and does not run with the normal ones.
        return arrays > 0;
    }
    QQuickWindow *window() const { return app.model->qmlFrame(); }
    QQuickItem *canvas() const
    {
        return qobject_cast<QQuickItem *>(VModeManager::instance()->canvasObject());
    }
    // Searched afresh on each call, so the result follows the dashboard: null before it opens and
    // null again once it is gone. The tests use that as their sign that it has closed.
    QQuickItem *view() const { return QuickItems::findItem(canvas(), "deviceStatusRootView"); }
    // The item shown under that name; pages the stack let go linger a moment.
    QQuickItem *item(const char *name) const
    {
        // The topmost visible match wins, so a page on its way out is not picked over the current
        // one. The fallback also finds hidden items, which lets tests ask whether the busy
        // indicator or the refresh button is visible.
        QQuickItem *shown = findAll(view(), QLatin1String(name)).value(0);
        return shown ? shown : QuickItems::findItem(view(), QLatin1String(name));
    }
    QString text(const char *name) const
    {
        QQuickItem *found = item(name);
        // A missing item gives a marker instead of a crash, so a failed comparison shows that the
        // item was not there.
        return found ? found->property("text").toString() : QStringLiteral("<none>");
    }
    QQuickItem *dashboardButton() const
    {
        return QuickItems::findItem(canvas(), QStringLiteral("dashboardButton"));
    }
    bool click(QQuickItem *target) const
    {
        // A null or hidden target is refused, so callers can pass a search result straight in and
        // check the outcome. True means the click was sent to the item's centre, not that
        // something reacted.
        if (!target || !target->isVisible())
            return false;
        QTest::mouseClick(
            window(), Qt::LeftButton, {},
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
        return true;
    }
    // An amplifier output's fader dropped from the tree, so that going online
    // opens the amplifiers' streams.
    bool dropOutputFader() const
    {
        // Outputs have ids from 1000 up, as writeDesign() numbers them, so the first hit is the
        // first amplifier's output: 1012 after two arrays. A design without an amplifier has none,
        // and the result is false.
        HNode *output = nullptr;
        for (int id = 1000; !output && id < 1100; ++id)
            output = app.model->rootNode()->findByNumber(id);
        return output && app.model->createNodeControl(output, QString(), QPointF(20, 20));
    }
    // The open set saved as an archive and reopened through File > Open
    // Remote app File..., as a user passes a panel set on.
    bool reopenThroughArchive()
    {
        // Saving and opening ask for a file separately, so the same path is queued twice. The
        // existence check between them keeps a failed save from looking like a failed open.
        const QString cpz = dir.filePath(QStringLiteral("dashboard.cpz"));
        files.answer(cpz);
        app.action(ActionSave)->trigger();
        if (!QFile::exists(cpz))
            return false;
        files.answer(cpz);
        app.action(ActionOpen)->trigger();
        return app.model->currentPanel() && app.action(ActionGoOnline)->isEnabled();
    }
    // "&Go Online..." once a control is on the panel.
    bool goOnline() const
    {
        // This route needs an amplifier in the design for the fader. Designs with arrays alone go
        // online through openOnline().
        if (!dropOutputFader())
            return false;
        app.action(ActionGoOnline)->trigger();
        return app.model->isOnline();
    }
    // Online through the dashboard's question, answered Yes.
    bool openOnline()
    {
        // The answer must be waiting before the click, which is what raises the question.
        boxes.answer(QMessageBox::Yes);
        return clickDashboardButton() && app.model->isOnline();
    }
    // What the dashboard shows once a refresh is complete: each family's count
    // and legend lines, then each device's title and state, read from the
    // family's details page.
    QStringList shown()
    {
        // Has to start on the overview and returns there after each family. When a step fails, the
        // lines so far are returned with a closing note, so a comparison of two runs shows where
        // one of them stopped.
        QStringList lines;
        for (const char *family : {"KVL40R", "AmpvaneX"}) {
            const QString cardName = QStringLiteral("deviceTypeCard_") + QLatin1String(family);
            QQuickItem *card = item(cardName.toLatin1().constData());
            // A family without a card on the overview is left out, so designs with one kind of
            // device work too.
            if (!card || !card->isVisible())
                continue;
            // The first word of this text is read as a number further down: "2 arrays discovered"
            // means that two device cards are awaited on the details page.
            const QString count =
                QuickItems::findItem(card, "deviceTypeCount")->property("text").toString();
            lines << QLatin1String(family) + QStringLiteral(": ") + count;
            for (const QString &legend : textsOf(findAll(card, "legendLine")))
                lines << QLatin1String(family) + QStringLiteral(" legend: ") + legend;
            if (!click(card) || !QTest::qWaitFor([&] { return item("deviceDetailsPage"); }))
                return lines << QStringLiteral("no details page");
            QList<QQuickItem *> cards;
            // As many cards as the family card counted, once the page's filter holds.
            const int devices = count.section(QLatin1Char(' '), 0, 0).toInt();
            if (!QTest::qWaitFor(
                    [&] { return (cards = findAll(view(), "deviceCard")).size() == devices; }))
                return lines << QStringLiteral("%1 cards").arg(cards.size());
            for (QQuickItem *device : std::as_const(cards))
                lines << QuickItems::findItem(device, "deviceTitle")->property("text").toString()
                             + QStringLiteral(": ")
                             + QuickItems::findItem(device, "deviceNetworkState")
                                   ->property("text")
                                   .toString();
            // The next family's card is on the overview, so the title has to be back before the
            // loop goes on.
            if (!click(item("deviceStatusBackButton")) || !QTest::qWaitFor([&] {
                    return text("deviceStatusTitle") == QLatin1String("Device Status");
                }))
                return lines << QStringLiteral("no way back");
        }
        return lines;
    }
    // The tool bar's row is made again after a design is opened; the old
    // row goes at the next turn of the event loop.
    bool clickDashboardButton() const
    {
        QQuickItem *button = nullptr;
        // The search is repeated until a visible button turns up, and the last result is kept for
        // the click. A button found once at the start could belong to the old row.
        const bool found = QTest::qWaitFor([&] {
            button = findAll(canvas(), QStringLiteral("dashboardButton")).value(0);
            return button != nullptr;
        });
        return found && click(button);
    }
};

} // namespace

// Each test runs its peers on loopback addresses of its own, so late traffic from one test does
// not reach the peers of another. A new Fixture per test gives it a new app.
class tst_DeviceStatusDashboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void dashboardEndToEnd();
    void offlineAsksBeforeGoingOnline();
    void widthDecidesLayoutAndUnreachablePane();
    void newClosesTheDashboardFirst();
    void repeatedChecksKeepOneObjectPerChassis();
    void rebootNeedsTheButtonHeldASecond();
    void refreshRunsThroughTheView();
    void presetDescriptionShowsAsWritten();
    void peerProgramGivesTheSameDashboard();
};

void tst_DeviceStatusDashboard::initTestCase()
{
    // The recorder goes in before the first app starts, so that warnings from loading the QML are
    // caught as well.
    QmlWarnings::install();
    const auto store = USettingsStores::mainStore();
    store->setValue(QLatin1String(USettingsStores::AmplifierUser), kUser);
    store->setValue(QLatin1String(USettingsStores::AmplifierPassword), kPassword);
}

void tst_DeviceStatusDashboard::cleanupTestCase()
{
    const auto store = USettingsStores::mainStore();
    store->remove(QLatin1String(USettingsStores::AmplifierUser));
    store->remove(QLatin1String(USettingsStores::AmplifierPassword));
}

void tst_DeviceStatusDashboard::cleanup()
{
    // Runs after each test function, so a QML warning fails a test whose own checks have passed.
    QCOMPARE(QmlWarnings::recorded(), QStringList());
    QmlWarnings::recorded().clear();
}

void tst_DeviceStatusDashboard::dashboardEndToEnd()
{
    // The peers are declared ahead of the fixture and so outlive the app, which can close its
    // connections while they still answer.
    ArrayPeer normal;
    ArrayPeer faulty;
    ArrayPeer::State state;
    QVERIFY(ArrayPeer::namedState(QStringLiteral("normal"), &state));
    normal.setState(state);
    QVERIFY(ArrayPeer::namedState(QStringLiteral("fault"), &state));
    faulty.setState(state);
    QVERIFY(normal.listen(QHostAddress(QStringLiteral("127.0.62.11"))));
    QVERIFY(faulty.listen(QHostAddress(QStringLiteral("127.0.62.12"))));
    AmplifierPeer clean;
    AmplifierPeer standby;
    for (AmplifierPeer *amp : {&clean, &standby}) {
        amp->setCredentials(kUser, kPassword);
        quiet(amp);
        amp->setFrameRate(20);
    }
    // The two amplifiers differ in the standby value alone, so the legend's two amplifier states
    // must come from that reading.
    clean.setReadings(meters(), slows(0));
    standby.setReadings(meters(), slows(1));
    QVERIFY(clean.listen(QHostAddress(QStringLiteral("127.0.62.21"))));
    QVERIFY(standby.listen(QHostAddress(QStringLiteral("127.0.62.22"))));

    Fixture f;
    // A label that reads like markup is shown as written.
    const QString markup = QStringLiteral("<b>A</b>");
    // The order given here is relied on below: entry 0 of the status list is the healthy array and
    // entry 1 the faulty one.
    QVERIFY(f.open({{markup, normal.address().toString(), false, normal.port()},
                    {QStringLiteral("Array B"), faulty.address().toString(), false, faulty.port()},
                    {QStringLiteral("Amp 1"), clean.address().toString(), true},
                    {QStringLiteral("Amp 2"), standby.address().toString(), true}}));
    // The fader has to be on the panel before the save, because it is the reopened archive that
    // goes online and needs it to open the streams.
    QVERIFY(f.dropOutputFader());
    QVERIFY(f.reopenThroughArchive());
    f.app.action(ActionGoOnline)->trigger();
    QVERIFY(f.app.model->isOnline());
    // The amplifiers' readings arrive on their streams, opened by Go Online.
    QTRY_VERIFY(clean.openStreams() == 1 && standby.openStreams() == 1);
    // Several frames from both amplifiers come first, so their readings are in before the
    // dashboard makes its summary.
    QTRY_VERIFY(clean.framesSent() >= 4 && standby.framesSent() >= 4);
    QVERIFY(f.clickDashboardButton());
    QTRY_VERIFY(f.view());
    QCOMPARE(VModeManager::instance()->modalObject(), f.view());
    QCOMPARE(f.text("deviceStatusTitle"), QStringLiteral("Device Status"));
    // The time appears once the refresh has finished for the whole design, which can take longer
    // than the usual waiting time of these macros.
    QTRY_VERIFY_WITH_TIMEOUT(
        f.text("deviceStatusLastUpdated").startsWith(QLatin1String("Last updated at: ")), 20000);
    QVERIFY(f.item("deviceStatusRefreshButton")->isVisible());
    QVERIFY(!f.item("deviceStatusBusyIndicator")->isVisible());

    QQuickItem *arrays = f.item("deviceTypeCard_KVL40R");
    QQuickItem *amps = f.item("deviceTypeCard_AmpvaneX");
    QVERIFY(arrays && amps);
    QCOMPARE(QuickItems::findItem(arrays, "deviceTypeCount")->property("text").toString(),
             QStringLiteral("2 arrays discovered"));
    QCOMPARE(QuickItems::findItem(amps, "deviceTypeCount")->property("text").toString(),
             QStringLiteral("2 amps discovered"));
    QCOMPARE(textsOf(findAll(arrays, "legendLine")),
             (QStringList{"Connected - 1", "Fault Detected - 1"}));
    QCOMPARE(textsOf(findAll(amps, "legendLine")), (QStringList{"Connected - 1", "Standby - 1"}));

    // The doughnuts are drawn in the states' colours.
    const QList<DeviceStatusInterfaceObject *> devices = f.app.model->deviceStatusList();
    QCOMPARE(devices.size(), 4);
    // The chart paints on its own turn; once painted it stays.
    const QRect chart = sceneRect(QuickItems::findItem(arrays, "deviceTypeChart"));
    // These two are the arrays, one healthy and one faulty, so both of their colours must show in
    // the array chart. A ring leaves much of its rectangle empty, hence the low bound of 0.02. The
    // picture is grabbed again on each try.
    for (const DeviceStatusInterfaceObject *device : {devices.at(0), devices.at(1)}) {
        const QColor colour(device->networkStateColor());
        QTRY_VERIFY2(shareNear(f.app.grabCanvas(), chart, colour) > 0.02,
                     qPrintable(colour.name()));
    }

    // The array card opens its details, the faulty array first.
    QVERIFY(f.click(arrays));
    QTRY_COMPARE(f.text("deviceStatusTitle"), QStringLiteral("KVL40R Details"));
    QCOMPARE(f.text("deviceStatusBackButton"), QStringLiteral("Back"));
    QList<QQuickItem *> cards;
    // The assignment inside the macro runs on each try, so the list holds the cards of the last,
    // successful search when the checks below use it.
    QTRY_COMPARE((cards = findAll(f.view(), "deviceCard")).size(), 2);
    // The faulty array stands second in the design but first here, so the details page sorts by
    // state and not by design order.
    QCOMPARE(QuickItems::findItem(cards.at(0), "deviceTitle")->property("text").toString(),
             QStringLiteral("Array B"));
    QQuickItem *shownMarkup = QuickItems::findItem(cards.at(1), "deviceTitle");
    QCOMPARE(shownMarkup->property("text").toString(), markup);
    // The text property alone would hold the tags either way; the plain format is what makes them
    // appear on screen as typed.
    QCOMPARE(shownMarkup->property("textFormat").toInt(), int(Qt::PlainText));
    QCOMPARE(QuickItems::findItem(cards.at(0), "deviceNetworkState")->property("text").toString(),
             QStringLiteral("Fault Detected"));

    // Expanding the faulty array shows its rows in the device's order.
    QVERIFY(f.click(QuickItems::findItem(cards.at(0), "deviceCardHeader")));
    QList<QQuickItem *> rows;
    QTRY_VERIFY(!(rows = findAll(f.view(), "featureRow")).isEmpty());
    const QList<DeviceStatusInterfaceFeatureDisplayObject *> expected =
        devices.at(1)->featureRows();
    QCOMPARE(rows.size(), expected.size());
    // The loop compares the page with the status object, and the two would also agree if neither
    // knew of a fault. A red lamp has to be among the rows to rule that out.
    bool redFault = false;
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i)->property("rowName").toString(), expected.at(i)->name());
        QCOMPARE(rows.at(i)->property("rowValue").toString(), expected.at(i)->value());
        QCOMPARE(rows.at(i)->property("lampColor").toString(),
                 colourName(expected.at(i)->indicator()));
        redFault |= rows.at(i)->property("lampColor").toString() == QLatin1String("red");
    }
    QVERIFY(redFault);

    // Back to the overview, then Close.
    QVERIFY(f.click(f.item("deviceStatusBackButton")));
    QTRY_COMPARE(f.text("deviceStatusTitle"), QStringLiteral("Device Status"));
    QVERIFY(f.item("deviceTypeCard_KVL40R"));
    // The same button has two roles: on the details page it leads back, and on the overview it
    // closes the dashboard.
    QVERIFY(f.click(f.item("deviceStatusBackButton")));
    QTRY_VERIFY(!f.view());
    QVERIFY(!VModeManager::instance()->modalObject());
    QVERIFY(f.boxes.shown().isEmpty());
}

void tst_DeviceStatusDashboard::offlineAsksBeforeGoingOnline()
{
    ArrayPeer array;
    QVERIFY(array.listen(QHostAddress(QStringLiteral("127.0.62.31"))));
    Fixture f;
    QVERIFY(f.open({{QStringLiteral("Array"), array.address().toString(), false, array.port()}}));
    QVERIFY(!f.app.model->isOnline());

    // No is tried first, while the app is still offline: the dashboard must stay closed and the
    // array must not have received a single datagram.
    f.boxes.answer(QMessageBox::No);
    QVERIFY(f.clickDashboardButton());
    QTRY_COMPARE(f.boxes.shown().size(), 1);
    QCOMPARE(f.boxes.shown().at(0).title, QStringLiteral("Device Status"));
    QVERIFY(!f.app.model->isOnline());
    QVERIFY(!f.view());
    QVERIFY(array.datagrams().isEmpty());

    f.boxes.answer(QMessageBox::Yes);
    QVERIFY(f.clickDashboardButton());
    // The hook keeps the boxes it has seen, so the second question brings the total to 2.
    QTRY_COMPARE(f.boxes.shown().size(), 2);
    QVERIFY(f.app.model->isOnline());
    // The menu entry has to follow although the app went online through the dashboard and not
    // through this action.
    QVERIFY(f.app.action(ActionGoOnline)->isChecked());
    QTRY_VERIFY(f.view());
    QTRY_VERIFY(!array.datagrams().isEmpty());
}

void tst_DeviceStatusDashboard::widthDecidesLayoutAndUnreachablePane()
{
    ArrayPeer silent;
    // The array is there but does not answer, so the app has to give it up as unreachable, the
    // state whose picture and message are checked below.
    silent.setFailureMode(ArrayPeer::Silence);
    QVERIFY(silent.listen(QHostAddress(QStringLiteral("127.0.62.41"))));
    Fixture f;
    QVERIFY(
        f.open({{QStringLiteral("Silent"), silent.address().toString(), false, silent.port()}}));
    QVERIFY(f.openOnline());
    QTRY_VERIFY(f.view());
    QQuickItem *view = f.view();
    // A landscape canvas, wide enough for both widths at the screen's density.
    CCanvas *settings = f.app.model->canvasSettings();
    settings->setOrientation(0);
    // The view is later set to 768 and 769, so window and canvas must both be wider than that for
    // clicks on it to land.
    const auto wide = [&] { return f.window()->width() > 800 && f.canvas()->width() > 800; };
    // Tries diagonals of 6, 8 and so on up to 16 and stops at the first that is wide enough, since
    // the pixels per size depend on the screen.
    for (float diagonal = 6.0f; diagonal <= 16.0f && !wide(); diagonal += 2.0f) {
        settings->setSize(diagonal);
        // The order matters: the pixel size follows from the new diagonal, the window from the
        // pixel size, and the scale from the canvas that results.
        settings->computePixelSize();
        f.app.main->adjustWindowSize();
        f.app.model->updateScale();
        if (QTest::qWaitFor(wide, 1000))
            break;
    }
    QVERIFY(wide());
    // The view fills the canvas; here it takes the chosen widths.
    QQmlProperty(view, QStringLiteral("anchors.fill"))
        .write(QVariant::fromValue<QQuickItem *>(nullptr));
    // With the anchor released, height and width are the view's own, so the widths set below are
    // kept.
    view->setHeight(f.canvas()->height());

    // The largest width with the narrow layout: one column of cards, and details on a page without
    // a split.
    view->setWidth(768);
    QTRY_COMPARE(f.item("deviceTypeCards")->property("columns").toInt(), 1);
    QVERIFY(f.click(f.item("deviceTypeCard_KVL40R")));
    QTRY_VERIFY(f.item("deviceDetailsPage"));
    QCOMPARE(f.item("deviceDetailsPage")->property("splitMode").toBool(), false);
    QVERIFY(!f.item("splitDetailView"));
    QVERIFY(f.click(f.item("deviceStatusBackButton")));
    QTRY_COMPARE(f.text("deviceStatusTitle"), QStringLiteral("Device Status"));

    // One more than 768 is enough to switch to two columns and to the split details page, so the
    // two widths pin down the exact limit.
    view->setWidth(769);
    // A page that is leaving can still show its card for a moment. Waiting for a single one makes
    // sure the click below hits the current page.
    QTRY_COMPARE(findAll(view, QStringLiteral("deviceTypeCard_KVL40R")).size(), 1);
    QTRY_COMPARE(f.item("deviceTypeCards")->property("columns").toInt(), 2);
    QVERIFY(f.click(f.item("deviceTypeCard_KVL40R")));
    QTRY_VERIFY(f.item("splitDetailView"));
    QVERIFY(f.item("deviceDetailsPage")->property("splitMode").toBool());

    // After the give-up the pane shows the unreachable device's picture and message.
    DeviceStatusInterfaceObject *device = f.app.model->deviceStatusList().value(0);
    QVERIFY(device);
    QTRY_COMPARE_WITH_TIMEOUT(device->networkState(),
                              int(DeviceStatusInterfaceObject::DeviceUnreachable), 20000);
    QTRY_COMPARE(f.text("splitStatusMessage"), device->statusMessage());
    QVERIFY(!device->statusMessage().isEmpty());
    QQuickItem *picture = f.item("splitStatusImage");
    QCOMPARE(picture->property("source").toUrl().toString(), device->statusImage());
    QTRY_COMPARE(picture->property("status").toInt(), 1); // Image.Ready
    // No Reboot for a device whose state has a message.
    QVERIFY(findAll(f.view(), "rebootButton").isEmpty());
    const QImage shot = f.app.grabCanvas();
    const QRect area = sceneRect(picture);
    // An area left blank on a white page would be close to 1.0, so staying under 0.9 shows that
    // the picture was really painted.
    QVERIFY(shareNear(shot, area, Qt::white) < 0.9);
}

void tst_DeviceStatusDashboard::newClosesTheDashboardFirst()
{
    ArrayPeer array;
    QVERIFY(array.listen(QHostAddress(QStringLiteral("127.0.62.51"))));
    Fixture f;
    QVERIFY(f.open({{QStringLiteral("Array"), array.address().toString(), false, array.port()}}));
    QVERIFY(f.openOnline());
    QTRY_VERIFY(f.view());
    // A QPointer turns null when its object is deleted, which is how the end of this test can tell
    // that the view and the status object are gone.
    QPointer<QQuickItem> view = f.view();
    QPointer<DeviceStatusInterfaceObject> device = f.app.model->deviceStatusList().value(0);
    QVERIFY(device);

    // The opened design is unsaved: New asks first, and is told not to save.
    f.boxes.answer(QMessageBox::No);
    // Scheduled ahead of the trigger, because New opens the chooser in its own event loop and does
    // not return before a template is taken.
    chooseFirstTemplate();
    f.app.action(ActionNew)->trigger();
    QVERIFY(f.app.model->designFilePath().isEmpty());
    // The dashboard is no longer the modal object when New returns, while its view is deleted a
    // little later and is therefore polled for.
    QVERIFY(!VModeManager::instance()->modalObject());
    QTRY_VERIFY(!view);
    QVERIFY(!device); // went with its chassis
    QVERIFY(!f.app.model->hasDeviceStatusDevices());
}

void tst_DeviceStatusDashboard::repeatedChecksKeepOneObjectPerChassis()
{
    ArrayPeer first;
    ArrayPeer second;
    QVERIFY(first.listen(QHostAddress(QStringLiteral("127.0.62.61"))));
    QVERIFY(second.listen(QHostAddress(QStringLiteral("127.0.62.62"))));
    Fixture f;
    QVERIFY(f.open({{QStringLiteral("One"), first.address().toString(), false, first.port()},
                    {QStringLiteral("Two"), second.address().toString(), false, second.port()}}));
    QVERIFY(f.openOnline());
    QTRY_VERIFY(f.view());
    // The dashboard opened by going online is closed first, so the loop starts from a closed one
    // and each round is a full open and close.
    f.app.model->deviceStatusDialog().closeDeviceStatusDialog();
    MModel *model = f.app.model.get();
    // Asks for devices and opens the dashboard 100 times. If a round made new status objects, a
    // chassis would end up with about a hundred of them instead of one.
    for (int i = 0; i < 100; ++i) {
        QVERIFY(model->hasDeviceStatusDevices());
        QVERIFY(model->systemCommand(QStringLiteral("Device Status")));
        QVERIFY(f.view());
        model->deviceStatusDialog().closeDeviceStatusDialog();
    }
    QList<HNode *> chassisList;
    QVERIFY(model->rootNode()->collectDashboardChassis(&chassisList));
    QCOMPARE(chassisList.size(), 2);
    // Counted below the chassis and not in the model's list, since an object that was replaced but
    // not deleted would be missing from the list.
    for (HNode *chassis : std::as_const(chassisList))
        QCOMPARE(chassis->findChildren<DeviceStatusInterfaceObject *>().size(), 1);
    QCOMPARE(model->deviceStatusList().size(), 2);
    QCOMPARE(model->deviceStatusList().at(0)->name(), QStringLiteral("One"));
    QCOMPARE(model->deviceStatusList().at(1)->name(), QStringLiteral("Two"));
    QCOMPARE(model->deviceStatusList().at(1)->deviceType(),
             int(DeviceStatusInterfaceObject::LoudspeakerArray));
}

void tst_DeviceStatusDashboard::rebootNeedsTheButtonHeldASecond()
{
    ArrayPeer array;
    QVERIFY(array.listen(QHostAddress(QStringLiteral("127.0.62.71"))));
    Fixture f;
    QVERIFY(f.open({{QStringLiteral("Array"), array.address().toString(), false, array.port()}}));
    QVERIFY(f.patientArrays());
    QVERIFY(f.openOnline());
    QTRY_VERIFY(f.view());
    // The refresh has to finish first, because Reboot is disabled while the dashboard is
    // reloading.
    QTRY_VERIFY_WITH_TIMEOUT(!f.text("deviceStatusLastUpdated").isEmpty(), 20000);
    QVERIFY(f.click(f.item("deviceTypeCard_KVL40R")));
    QQuickItem *reboot = nullptr;
    QTRY_VERIFY((reboot = findAll(f.view(), "rebootButton").value(0)));
    QVERIFY(reboot->isEnabled());
    QVERIFY(f.click(reboot));
    QTRY_VERIFY(f.item("rebootPopup"));
    DQmlDeviceStatusDialog &controller = f.app.model->deviceStatusDialog();
    QVERIFY(controller.property("isRebootDialogOpen").toBool());
    QCOMPARE(f.text("rebootTitle"), QStringLiteral("Reboot Array"));
    QCOMPARE(f.text("rebootQuestion"),
             QStringLiteral("Are you sure you want to reboot Array with IP address: 127.0.62.71?"));

    // A short press sends nothing.
    QQuickItem *hold = f.item("holdToRebootButton");
    // The point is computed once, while the button is visible, and serves both presses.
    const QPoint centre =
        hold->mapToScene(QPointF(hold->width() / 2, hold->height() / 2)).toPoint();
    // Press and release follow each other with no waiting between them, so the hold timer gets no
    // chance to run out. It must be stopped by the release, or it would send the command later.
    QTest::mousePress(f.window(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(f.window(), Qt::LeftButton, {}, centre);
    QObject *holdTimer = f.view()->findChild<QObject *>(QStringLiteral("holdTimer"));
    QVERIFY(holdTimer);
    QVERIFY(!holdTimer->property("running").toBool());
    QVERIFY(hold->isVisible());
    QCOMPARE(array.count("REBOOT"), 0);

    // Held for a second, it sends REBOOT, reports, and closes two seconds later.
    // The button hides while the command is out; a quick answer shows it again
    // within one poll, so its changes are recorded rather than polled.
    QPointer<QQuickItem> held = hold;
    QSignalSpy hidden(hold, &QQuickItem::visibleChanged);
    QTest::mousePress(f.window(), Qt::LeftButton, {}, centre);
    // The mouse stays down while this waits. The waiting runs the event loop, which lets the hold
    // timer expire and the command go out, and the release is sent once REBOOT has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(array.count("REBOOT"), 1, 15000);
    QTest::mouseRelease(f.window(), Qt::LeftButton, {}, centre);
    QVERIFY(!hidden.isEmpty());
    QTRY_VERIFY(held
                && held->property("text").toString()
                       == QLatin1String("Reboot command sent, please wait"));
    QVERIFY(held->isVisible());
    // The button must not take another press while the message is up, or a second REBOOT could
    // follow.
    QVERIFY(!held->isEnabled());
    QTRY_VERIFY(!f.item("rebootPopup"));
    QVERIFY(!controller.property("isRebootDialogOpen").toBool());
    // Counted again at the end: neither the late release nor the closing popup may have sent
    // another one.
    QCOMPARE(array.count("REBOOT"), 1);
}

void tst_DeviceStatusDashboard::refreshRunsThroughTheView()
{
    ArrayPeer array;
    QVERIFY(array.listen(QHostAddress(QStringLiteral("127.0.62.81"))));
    AmplifierPeer amp;
    amp.setCredentials(kUser, kPassword);
    quiet(&amp);
    amp.setFrameRate(20);
    amp.setReadings(meters(), slows(0));
    QVERIFY(amp.listen(QHostAddress(QStringLiteral("127.0.62.82"))));
    Fixture f;
    QVERIFY(f.open({{QStringLiteral("Array"), array.address().toString(), false, array.port()},
                    {QStringLiteral("Amp"), amp.address().toString(), true}}));
    QVERIFY(f.patientArrays());
    // Going online through the action, with a fader on the panel, opens the amplifier's stream, so
    // its readings are there for the first refresh.
    QVERIFY(f.goOnline());
    QTRY_VERIFY(amp.openStreams() == 1 && amp.framesSent() >= 4);
    QVERIFY(f.clickDashboardButton());
    QTRY_VERIFY(f.view());
    DQmlDeviceStatusDialog &controller = f.app.model->deviceStatusDialog();
    QVERIFY(!controller.getCurrentPollingSwitchState());
    QTRY_VERIFY_WITH_TIMEOUT(!controller.property("m_isReloading").toBool(), 20000);
    QVERIFY(f.click(f.item("deviceTypeCard_KVL40R")));
    QTRY_VERIFY(findAll(f.view(), "rebootButton").value(0)
                && findAll(f.view(), "rebootButton").value(0)->isEnabled());
    // One refresh asks the array for ARRAY once. This is the base for the 2 expected after the
    // second refresh.
    QCOMPARE(array.count("ARRAY"), 1);

    // The amplifier holds the next refresh: its status read is kept off the
    // wire until the test fails it, as the client's give-up would.
    const int ampReads = int(amp.statusAnswers().requests().size());
    IRestAPIClient::TestHook kept;
    // The spy starts after the first refresh has completed, so the signal it counts belongs to the
    // second.
    QSignalSpy completed(&controller, &DQmlDeviceStatusDialog::deviceListReloadingCompleted);
    QVERIFY(f.click(f.item("deviceStatusRefreshButton")));
    QTRY_VERIFY(f.item("deviceStatusBusyIndicator")->isVisible());
    QVERIFY(f.item("deviceStatusBusyIndicator")->property("running").toBool());
    QVERIFY(!f.item("deviceStatusRefreshButton")->isVisible());
    // The array has answered; its Reboot stays disabled while the amplifier is awaited.
    QTRY_COMPARE(array.count("ARRAY"), 2);
    QTRY_VERIFY(!findAll(f.view(), "rebootButton").isEmpty());
    QVERIFY(controller.property("m_isReloading").toBool());
    for (QQuickItem *reboot : findAll(f.view(), "rebootButton"))
        QVERIFY(!reboot->isEnabled());
    QTRY_VERIFY(kept.waiting() > 0);
    const int readsHeld = kept.posted();

    // "Refresh now" pressed now (hidden, its click sent by hand) asks nothing more.
    QVERIFY(QMetaObject::invokeMethod(f.item("deviceStatusRefreshButton"), "clicked"));
    QVERIFY(controller.property("m_isReloading").toBool());
    QCOMPARE(kept.posted(), readsHeld);
    // Fails the first held request until none is waiting, in case more than one is held. The
    // refresh must then complete although the amplifier gave no answer.
    while (kept.waiting() > 0)
        kept.fail(0, QStringLiteral("Operation canceled"));
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, 20000);
    QVERIFY(f.item("deviceStatusRefreshButton")->isVisible());
    QVERIFY(!f.item("deviceStatusBusyIndicator")->isVisible());
    QTRY_VERIFY(findAll(f.view(), "rebootButton").value(0)
                && findAll(f.view(), "rebootButton").value(0)->isEnabled());
    // A press that had been stored for later, not dropped, would show up here as a third ARRAY or
    // as another posted read.
    QCOMPARE(array.count("ARRAY"), 2);
    QCOMPARE(kept.posted(), readsHeld);
    QCOMPARE(int(amp.statusAnswers().requests().size()), ampReads);
    QCOMPARE(completed.size(), 1);
}

void tst_DeviceStatusDashboard::presetDescriptionShowsAsWritten()
{
    ArrayPeer array;
    ArrayPeer::State state;
    QVERIFY(ArrayPeer::namedState(QStringLiteral("normal"), &state));
    const QString markup = QStringLiteral("<i>x</i>");
    // The description is filed under the preset that is active, so it is the one the details page
    // has to show. It is set before the peer listens and so before the app can ask.
    state.presetDescriptions.insert(state.currentPreset, markup);
    array.setState(state);
    QVERIFY(array.listen(QHostAddress(QStringLiteral("127.0.62.91"))));
    Fixture f;
    QVERIFY(f.open({{QStringLiteral("Array"), array.address().toString(), false, array.port()}}));
    QVERIFY(f.openOnline());
    QTRY_VERIFY(f.view());
    QTRY_VERIFY_WITH_TIMEOUT(!f.text("deviceStatusLastUpdated").isEmpty(), 20000);
    QVERIFY(f.click(f.item("deviceTypeCard_KVL40R")));
    QQuickItem *card = nullptr;
    QTRY_VERIFY((card = findAll(f.view(), "deviceCard").value(0)));
    QVERIFY(f.click(QuickItems::findItem(card, "deviceCardHeader")));
    QQuickItem *preset = nullptr;
    // The rows are searched again on each try and matched by name, so the test depends neither on
    // their order nor on when they are built.
    QTRY_VERIFY((preset = [&]() -> QQuickItem * {
        for (QQuickItem *row : findAll(f.view(), "featureRow")) {
            if (row->property("rowName").toString() == QLatin1String("Currently Active Preset"))
                return row;
        }
        return nullptr;
    }()));
    // Three things are checked: the row's value, the text of the visible item inside it, and the
    // plain format that keeps the tags from being taken as styling.
    QCOMPARE(preset->property("rowValue").toString(), markup);
    QQuickItem *value = QuickItems::findItem(preset, "rowValue");
    QVERIFY(value && value->isVisible());
    QCOMPARE(value->property("text").toString(), markup);
    QCOMPARE(value->property("textFormat").toInt(), int(Qt::PlainText));
}

void tst_DeviceStatusDashboard::peerProgramGivesTheSameDashboard()
{
    // The array ports are fixed here, because the design has to be written before its peers exist.
    // Both runs use this list, so the two dashboards can be compared line by line.
    const QList<Device> devices = {
        {QStringLiteral("Array A"), QStringLiteral("127.0.62.101"), false, 49494},
        {QStringLiteral("Array B"), QStringLiteral("127.0.62.102"), false, 49494},
        {QStringLiteral("Amp 1"), QStringLiteral("127.0.62.103"), true},
        {QStringLiteral("Amp 2"), QStringLiteral("127.0.62.104"), true}};
    // Keyed by the arrays' labels, for the program's arguments and for the peers made later.
    // Amplifiers have no entry.
    const QHash<QString, QString> states = {{QStringLiteral("Array A"), QStringLiteral("normal")},
                                            {QStringLiteral("Array B"), QStringLiteral("fault")}};

    // The standalone program on the design, each array in its named state.
    QTemporaryDir dir;
    const QString design = dir.filePath(QStringLiteral("peers.tkw"));
    QVERIFY(writeDesign(design, devices));
    const QString secrets = dir.filePath(QStringLiteral("credentials"));
    QFile file(secrets);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // User name and password go on a line each. The file is closed before the program starts, so
    // nothing of it is left in a buffer.
    file.write((kUser + QLatin1Char('\n') + kPassword + QLatin1Char('\n')).toUtf8());
    file.close();
    QStringList arguments{QStringLiteral("--credentials"), secrets};
    // Each array gets an option and a value made of label and state, such as "Array B=fault". The
    // design's path goes last, when the program is started.
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        arguments << QStringLiteral("--array-state") << it.key() + QLatin1Char('=') + it.value();
    QProcess program;
    program.start(QStringLiteral(BUILDER_PEERS_PATH), arguments << design);
    QVERIFY(program.waitForStarted());
    QByteArray out;
    // A started process may not be listening yet, so the test waits for its ready output. If that
    // does not come, the program's error output explains why.
    QVERIFY2(PeerProgram::readUntilReady(program, &out),
             program.readAllStandardError().constData());
    QStringList fromProgram;
    {
        // The inner block ends the app before the program is killed, so its connections close
        // while the peers are still there.
        Fixture f;
        QVERIFY(f.open(devices));
        QVERIFY(f.openOnline());
        QTRY_VERIFY(f.view());
        QTRY_VERIFY_WITH_TIMEOUT(!f.text("deviceStatusLastUpdated").isEmpty(), 20000);
        fromProgram = f.shown();
    }
    program.kill();
    // The process must be gone before the peers below are made, because they listen on the same
    // addresses and ports.
    QVERIFY(program.waitForFinished());

    // The same peers in this process, made as the program makes them.
    QObject owner;
    // The peers belong to the owner object, which is declared outside the next block and so
    // outlives the app that talks to them.
    for (const Device &device : devices) {
        if (device.amplifier) {
            auto *amp = new AmplifierPeer(&owner);
            amp->setCredentials(kUser, kPassword);
            QVERIFY(amp->listen(QHostAddress(device.address)));
            amp->setFrameRate(4);
            continue;
        }
        ArrayPeer::State state;
        QVERIFY(ArrayPeer::namedState(states.value(device.label), &state));
        auto *array = new ArrayPeer(&owner);
        array->setState(state);
        QVERIFY(array->listen(QHostAddress(device.address), device.port));
    }
    QStringList inProcess;
    {
        Fixture f;
        QVERIFY(f.open(devices));
        QVERIFY(f.openOnline());
        QTRY_VERIFY(f.view());
        QTRY_VERIFY_WITH_TIMEOUT(!f.text("deviceStatusLastUpdated").isEmpty(), 20000);
        inProcess = f.shown();
    }
    // Counts, legends, titles and states must match in content and order.
    QCOMPARE(fromProgram, inProcess);
    // Two runs that had both failed at the same place would also be equal, so some lines are
    // checked by their expected text.
    QVERIFY(fromProgram.contains(QStringLiteral("KVL40R: 2 arrays discovered")));
    QVERIFY(fromProgram.contains(QStringLiteral("AmpvaneX: 2 amps discovered")));
    QVERIFY(fromProgram.contains(QStringLiteral("Array A: Connected")));
    QVERIFY(fromProgram.contains(QStringLiteral("Array B: Fault Detected")));
}

QTEST_MAIN(tst_DeviceStatusDashboard)
#include "tst_DeviceStatusDashboard.moc"
