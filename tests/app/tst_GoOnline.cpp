// Going online as a user does it: a panel set of buttons bound to two
// simulated processors is saved, reopened through the File menu and taken
// online with Go Online; the buttons and the connection indicator then
// follow the processors.
#include <QtTest>

#include "CComposite.h"
#include "CControl.h"
#include "DPropMeterDialog.h"
#include "DPropSliderDialog.h"
#include "HChassis.h"
#include "HRoot.h"
#include "IComposite.h"
#include "MProject.h"
#include "IInterface.h"
#include "ITcpClient.h"
#include "ITcpClientThread.h"
#include "KPropertiesController.h"
#include "KTabController.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "VModeManager.h"
#include "VProperties.h"
#include "VQmlFrame.h"
#include "VTabBar.h"
#include "PProtocol.h"
#include "TTransform.h"
#include "CCanvas.h"
#include "WButton.h"
#include "WMeter.h"
#include "WMeterImage.h"
#include "UFileDialog.h"

#include "support/FaderDrag.h"
#include "support/ArrivalLog.h"
#include "support/OnlineDesign.h"
#include "support/OwnClock.h"
#include "support/StartedApp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <functional>

namespace {

QList<HChassis *> chassisOf(MModel *model)
{
    QList<HNode *> nodes;
    model->rootNode()->collectByCategory(QStringLiteral("Chassis"), &nodes);
    QList<HChassis *> chassis;
    for (HNode *node : nodes)
        chassis << qobject_cast<HChassis *>(node);
    return chassis;
}

// The transport of the processor at that address.
IInterface *transportTo(MModel *model, const QHostAddress &address)
{
    for (HChassis *chassis : chassisOf(model)) {
        auto *client = qobject_cast<ITcpClient *>(chassis->transport());
        if (client && client->address() == address)
            return client;
    }
    return nullptr;
}

WButton *buttonOf(MModel *model, const QString &name)
{
    CControl *control = model->currentPanel() ? model->currentPanel()->findByName(name) : nullptr;
    return control ? qobject_cast<WButton *>(control->findWidget(QStringLiteral("button")))
                   : nullptr;
}

QPoint centreOf(WButton *button)
{
    auto *root = qobject_cast<QQuickItem *>(button->rootItem());
    return root->mapToScene(QPointF(root->width() / 2, root->height() / 2)).toPoint();
}

// Share of pixels in the rectangle whose colour is near the given one.
double shareNear(const QImage &image, const QRect &rect, QColor colour)
{
    int near = 0;
    int all = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ++all;
            if (qAbs(c.red() - colour.red()) < 60 && qAbs(c.green() - colour.green()) < 60
                && qAbs(c.blue() - colour.blue()) < 60)
                ++near;
        }
    }
    return all ? double(near) / all : 0.0;
}

// Makes the fixture archive of a design and a panel with the application's own
// save and reopens it through File > Open Remote app File..., as a user does.
bool openThroughArchive(StartedApp &app, UFileDialog::TestHook &files, const QString &design,
                        const QString &panelPath, const QString &cpz)
{
    MModel *model = app.model.get();
    files.answer(design);
    app.action(ActionOpenTKW)->trigger();
    if (!app.replaceHomePanel(panelPath))
        return false;
    files.answer(cpz);
    app.action(ActionSave)->trigger();
    if (!QFile::exists(cpz))
        return false;
    files.answer(cpz);
    app.action(ActionOpen)->trigger();
    return model->currentPanel() && app.action(ActionGoOnline)->isEnabled();
}

// A transport whose connected flag the test sets.
class FlagTransport : public IInterface
{
public:
    void setConnected(bool on) { m_bConnected = on; }
};

// The builder with a design of simulated processors on 127.0.<third>.x and a
// panel of the given controls made current, ready to go online: loaded
// directly, or as a user does it, saved to an archive and reopened through
// the File menu.
struct OnlineRun
{
    enum Opening { Direct, ThroughArchive };

    OnlineRun(int processors, int third, const std::function<QStringList()> &controls = {},
              const QString &amplifierAddress = QString(), bool inputCard = false,
              Opening opening = Direct)
    {
        for (int i = 0; i < processors; ++i)
            peers << new ProcessorPeer;
        ready = OnlineDesign::listenAll(peers, third, 1);
        QStringList list;
        if (controls) {
            list = controls();
        } else {
            for (int i = 0; i < processors; ++i)
                list << OnlineDesign::muteControl(QStringLiteral("Mute %1").arg(i + 1), i + 1,
                                                  3001 + i, 10, 10 + 50 * i);
        }
        const QString design = dir.filePath(QStringLiteral("plan.tkw"));
        const QString panel = dir.filePath(QStringLiteral("panel.tpl"));
        ready = ready && OnlineDesign::writeDesign(design, peers, amplifierAddress, inputCard)
                && OnlineDesign::writePanel(panel, list);
        if (opening == ThroughArchive) {
            USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathArchive),
                                                   dir.filePath(QStringLiteral("extract")));
            ready = ready
                    && openThroughArchive(app, files, design, panel,
                                          dir.filePath(QStringLiteral("panels.cpz")))
                    && boxes.shown().isEmpty();
            return;
        }
        MModel *model = app.model.get();
        model->resetEditing();
        ready = ready && model->loadDesign(design) && model->newFromTemplate(panel);
        app.action(ActionGoOnline)->setEnabled(true);
    }
    ~OnlineRun()
    {
        if (app.model->isOnline())
            app.action(ActionGoOnline)->trigger();
        qDeleteAll(peers);
    }
    MModel *model() const { return app.model.get(); }
    HChassis *chassis(int i) const { return chassisOf(app.model.get()).value(i); }
    CControl *control(const QString &name) const
    {
        return model()->currentPanel()->findByName(name);
    }
    void goOnline() { app.action(ActionGoOnline)->trigger(); }

    QTemporaryDir dir;
    QList<ProcessorPeer *> peers;
    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;
    bool ready = false;
};

// The polling ticks so far at each request starting with a prefix that a
// processor's client writes, from its first write starting with after on
// (any write if after is empty), and at the moment it connected. The dispatch
// writes a queued request at its next 10 ms step, long before the next
// 250 ms tick: the count is that of the tick that asked, however long a
// neighbour holds the core.
struct TicksAtWrites
{
    TicksAtWrites(const MModel *model, IInterface *transport, const QByteArray &prefix,
                  const QByteArray &after = QByteArray())
        : client(qobject_cast<ITcpClient *>(transport))
        , armed(after.isEmpty())
    {
        if (!client)
            return;
        // After the session's own handler: a tick counts once it has polled.
        QObject::connect(&model->pollingTimer(), &QTimer::timeout, &context, [this] { ++ticks; });
        // Going online waits a moment for the connection itself.
        if (client->state() == Running)
            connectedAt = 0;
        QObject::connect(client, &ITcpClient::stateEntered, &context, [this](InterfaceState state) {
            if (state == Running && connectedAt < 0)
                connectedAt = ticks;
        });
        QObject::connect(client->dispatcher(), &IDispatchThread::sendMessage, &context,
                         [this, prefix, after](const QByteArray &bytes) {
                             armed = armed || bytes.startsWith(after);
                             if (armed && bytes.startsWith(prefix))
                                 atWrites << ticks;
                         });
    }
    QPointer<ITcpClient> client;
    bool armed = false;
    int ticks = 0;
    int connectedAt = -1;
    QList<int> atWrites;
    QObject context;
};

} // namespace

class tst_GoOnline : public QObject
{
    Q_OBJECT
private slots:
    void devicePanelEditsHoldOnline();
    void openedPanelSetGoesOnlineAndBack();
    void indicatorFollowsConnectedCount_data();
    void indicatorFollowsConnectedCount();
    void unusedChassisStaysClosedAndKeepsItsTransport();
    void writeSkipsTheNextTick();
    void panelPollsOneControlPerStep();
    void repeatedSwitchingRunsEachHandlerOnce();
    void droppedProcessorResetsEveryProtocol();
    void refusedFirstConnectionProbesOnce();
    void faultyProcessorLeavesTheOtherPolling_data();
    void faultyProcessorLeavesTheOtherPolling();
    void networkStatusListsEachDevice();
    void onlineRunLogsNoAmplifierCredentials();
    void levelControlsFollowTheDevice();
    void meterShowsTheDeviceLevelAndResumesAfterSilence();
};

void tst_GoOnline::openedPanelSetGoesOnlineAndBack()
{
    QTemporaryDir dir;
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathArchive),
                                           dir.filePath(QStringLiteral("extract")));
    ProcessorPeer first;
    ProcessorPeer second;
    QVERIFY(OnlineDesign::listenAll({&first, &second}, 25, 1));
    const QString design = dir.filePath(QStringLiteral("rooms.tkw"));
    QVERIFY(OnlineDesign::writeDesign(design, {&first, &second}));
    const QString panelPath = dir.filePath(QStringLiteral("buttons.tpl"));
    QVERIFY(OnlineDesign::writePanel(
        panelPath, {OnlineDesign::muteControl(QStringLiteral("Mute"), 1, 3001, 10, 10),
                    OnlineDesign::logicControl(QStringLiteral("Logic"), 2, 3002, 10, 70),
                    OnlineDesign::indicatorControl(3003, 120, 10)}));

    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    MModel *model = app.model.get();

    // The fixture archive, made with the application's own save and opened
    // through File > Open Remote app File...
    const QString cpz = dir.filePath(QStringLiteral("rooms.cpz"));
    QVERIFY(openThroughArchive(app, files, design, panelPath, cpz));
    QVERIFY(QFile::exists(cpz));
    QAction *online = app.action(ActionGoOnline);
    WButton *mute = buttonOf(model, QStringLiteral("Mute"));
    WButton *logic = buttonOf(model, QStringLiteral("Logic"));
    WButton *indicator = buttonOf(model, QStringLiteral("Indicator"));
    QVERIFY(mute && logic && indicator);
    QCOMPARE(first.connectionCount(), 0);

    // Go Online: one connection each, the first poll at once, then sweeps.
    online->trigger();
    QVERIFY(model->isOnline());
    QVERIFY(online->isChecked());
    QVERIFY(!app.action(ActionEditMode)->isChecked());
    QVERIFY(!model->qmlProperty("editModeEnable").toBool());
    const QList<HChassis *> chassis = chassisOf(model);
    QCOMPARE(chassis.size(), 2);
    const QByteArray query("GA\"Gain 1\">2");
    // Watched from the first tick on.
    TicksAtWrites firstPoll(model, transportTo(model, first.address()), query);
    QVERIFY(firstPoll.client);
    QTRY_COMPARE(model->networkStatusText(),
                 QStringLiteral("Rack 1 - Online - Running\n\nRack 2 - Online - Running\n\n"));
    QTRY_COMPARE(first.connectionCount(), 1);
    QTRY_COMPARE(second.connectionCount(), 1);
    // At once: at the first tick once connected, not a tick later, nor at the
    // control's turn four ticks later. Counted in ticks, which a thread held
    // up by a neighbour holds up as well.
    QTRY_VERIFY(first.count(query) >= 1);
    QVERIFY(firstPoll.connectedAt >= 0);
    QVERIFY2(!firstPoll.atWrites.isEmpty()
                 && firstPoll.atWrites.first() <= firstPoll.connectedAt + 1,
             qPrintable(QStringLiteral("connected after %1 ticks, the first poll written after %2")
                            .arg(firstPoll.connectedAt)
                            .arg(firstPoll.atWrites.value(0, -1))));
    QCOMPARE(first.count(query), 1);
    QTRY_VERIFY_WITH_TIMEOUT(first.count(query) >= 3, 5000);
    QCOMPARE(first.connectionCount(), 1);
    QCOMPARE(second.connectionCount(), 1);

    // The indicator is on, and green on screen.
    QVERIFY(
        model->qmlProperty("connectInd").toString().endsWith(QStringLiteral("/indicator_grn.png")));
    QVERIFY(indicator->rootProperty("checked").toBool());
    VQmlFrame *frame = model->qmlFrame();
    // The shell's header shows the indicator at its right, before the menu.
    QImage shot = app.grabCanvas();
    const QRect header(shot.width() - 90, 0, 70, 42);
    QVERIFY2(shareNear(shot, header, QColor(76, 175, 80)) > 0.05, "the indicator is not green");
    QVERIFY(shareNear(shot, header, QColor(220, 40, 40)) < 0.01);

    // A click on the mute button mutes the first processor.
    QTest::mouseClick(frame, Qt::LeftButton, {}, centreOf(mute));
    QTRY_COMPARE(first.attribute(QStringLiteral("\"Gain 1\">2")), QStringLiteral("O"));
    QVERIFY(mute->rootProperty("checked").toBool());

    // The logic button: on at the press, off at the release.
    second.clearCounters();
    QTest::mousePress(frame, Qt::LeftButton, {}, centreOf(logic));
    QTRY_COMPARE(second.received(), QList<QByteArray>{"SA \"Logic 2\">1>1=O"});
    QTest::mouseRelease(frame, Qt::LeftButton, {}, centreOf(logic));
    QTRY_COMPARE(second.received(),
                 (QList<QByteArray>{"SA \"Logic 2\">1>1=O", "SA \"Logic 2\">1>1=F"}));

    // A change made at the processor shows once the guard after the click is over.
    const_cast<QTimer &>(mute->replyGuardTimer()).stop();
    first.setAttribute(QStringLiteral("\"Gain 1\">2"), QStringLiteral("F"));
    QTRY_VERIFY_WITH_TIMEOUT(!mute->rootProperty("checked").toBool(), 5000);

    // Go Online again: both connections close and the indicator turns red.
    online->trigger();
    QVERIFY(!model->isOnline());
    QVERIFY(!online->isChecked());
    QTRY_COMPARE(first.openConnections(), 0);
    QTRY_COMPARE(second.openConnections(), 0);
    QVERIFY(
        model->qmlProperty("connectInd").toString().endsWith(QStringLiteral("/indicator_red.png")));
    QVERIFY(!indicator->rootProperty("checked").toBool());
    shot = app.grabCanvas();
    shot = app.grabCanvas();
    QVERIFY2(shareNear(shot, header, QColor(220, 40, 40)) > 0.05, "the indicator is not red");
    QVERIFY(shareNear(shot, header, QColor(76, 175, 80)) < 0.01);
    QCOMPARE(boxes.shown().size(), 0);
}

void tst_GoOnline::indicatorFollowsConnectedCount_data()
{
    QTest::addColumn<int>("connected");
    QTest::addColumn<QString>("image");
    QTest::newRow("none") << 0 << "/indicator_red.png";
    QTest::newRow("one of three") << 1 << "/indicator_ylw.png";
    QTest::newRow("two of three") << 2 << "/indicator_ylw.png";
    QTest::newRow("all three") << 3 << "/indicator_grn.png";
}

void tst_GoOnline::indicatorFollowsConnectedCount()
{
    QFETCH(int, connected);
    QFETCH(QString, image);
    StartedApp app;
    MModel *model = app.model.get();
    FlagTransport transports[3];
    for (int i = 0; i < 3; ++i) {
        transports[i].setConnected(i < connected);
        model->interfaces()->add(&transports[i]);
    }
    QSignalSpy changed(model, &MModel::changedStatusIndicator);
    model->interfaceStatusChanged(true);
    const QString path =
        QStringLiteral("../../images/skins/") + model->canvasSettings()->skin() + image;
    QCOMPARE(model->qmlProperty("connectInd").toString(), path);
    QCOMPARE(MModel::connectionIndicator(), path);
    QCOMPARE(changed.size(), 1);
    model->interfaces()->clear(false);
}

void tst_GoOnline::unusedChassisStaysClosedAndKeepsItsTransport()
{
    // The second processor has no control on the panel.
    OnlineRun run(2, 27, [] {
        return QStringList{OnlineDesign::muteControl(QStringLiteral("Mute"), 1, 3001, 10, 10)};
    });
    QVERIFY(run.ready);
    QSignalSpy switched(run.chassis(1), &HChassis::onlineStateChanged);
    run.goOnline();
    QTRY_COMPARE(run.peers.at(0)->openConnections(), 1);
    IInterface *made = run.chassis(1)->transport();
    QVERIFY(made);
    QCOMPARE(made->state(), Idle);
    QCOMPARE(switched.size(), 0);
    QCOMPARE(run.model()->interfaces()->count(), 2);
    QVERIFY(run.model()
                ->qmlProperty("connectInd")
                .toString()
                .endsWith(QStringLiteral("/indicator_ylw.png")));

    run.goOnline();
    run.goOnline();
    QCOMPARE(run.chassis(1)->transport(), made);
    QCOMPARE(run.peers.at(1)->connectionCount(), 0);
    QCOMPARE(switched.size(), 0);
}

void tst_GoOnline::writeSkipsTheNextTick()
{
    OnlineRun run(1, 28);
    QVERIFY(run.ready);
    CControl *mute = run.control(QStringLiteral("Mute 1"));
    mute->transform()->setPollDivider(1); // a request at every tick
    ProcessorPeer *peer = run.peers.at(0);
    run.goOnline();
    QTRY_VERIFY(peer->count("GA\"Gain 1\">2") >= 2);

    QSignalSpy ticks(&run.model()->pollingTimer(), &QTimer::timeout);
    QVERIFY(ticks.wait(1000));
    QTest::qWait(100);
    ArrivalLog polls(peer, "GA");
    // Only the polls queued after the write: they go out after it.
    TicksAtWrites written(run.model(), run.chassis(0)->transport(), "GA", "SA");
    QVERIFY(written.client);
    auto *button = qobject_cast<WButton *>(mute->findWidget(QStringLiteral("button")));
    button->outputPressed();
    QTRY_COMPARE(peer->count("SA \"Gain 1\">2=O"), 1);
    QVERIFY(!run.model()->isPolling());
    QVERIFY(!run.model()->currentPanel()->polling());
    // The tick 250 ms after the write polls nothing, the one after polls again:
    // the second tick asks, 500 ms after the write, and one more tick skipped
    // would be 750 ms. Counted in ticks, and halfway on our own clock.
    QTRY_VERIFY_WITH_TIMEOUT(!polls.times.isEmpty(), 10000);
    QVERIFY2(polls.times.first() >= 450, qPrintable(QString::number(polls.times.first())));
    QVERIFY2(
        !written.atWrites.isEmpty() && written.atWrites.first() == 2,
        qPrintable(QStringLiteral("written after tick %1").arg(written.atWrites.value(0, -1))));
    QVERIFY2(polls.ownTimes.first() < 625, qPrintable(QString::number(polls.ownTimes.first())));
    QVERIFY(run.model()->isPolling());
}

void tst_GoOnline::panelPollsOneControlPerStep()
{
    OnlineRun run(1, 29, [] {
        QStringList controls;
        for (int i = 0; i < 12; ++i)
            controls << OnlineDesign::muteControl(QStringLiteral("Mute %1").arg(i), 1, 3001 + i, 10,
                                                  10 + 45 * i,
                                                  QStringLiteral("Gain %1").arg(i + 1));
        return controls;
    });
    QVERIFY(run.ready);
    ProcessorPeer *peer = run.peers.at(0);
    ArrivalLog polls(peer, "GA");
    run.goOnline();
    QTRY_COMPARE(polls.times.size(), 12);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(peer->count(QStringLiteral("GA\"Gain %1\">2").arg(i + 1).toLatin1()), 1);
    // One control per 5 ms step, never a burst: the polls span at least
    // eleven steps. A slow machine only stretches the sweep (a connection
    // later than the first tick even splits it over two ticks), so only the
    // least span is checked; the sweep's end is waited for.
    const qint64 span = polls.times.last() - polls.times.first();
    QVERIFY2(span >= 11 * 4, qPrintable(QString::number(span)));
    QTRY_COMPARE(run.model()->currentPanel()->pollPosition(), 12);
}

void tst_GoOnline::repeatedSwitchingRunsEachHandlerOnce()
{
    OnlineRun run(1, 30);
    QVERIFY(run.ready);
    for (int i = 0; i < 10; ++i) {
        run.goOnline();
        QTRY_COMPARE(run.peers.at(0)->openConnections(), 1);
        run.goOnline();
        QTRY_COMPARE(run.peers.at(0)->openConnections(), 0);
    }
    HChassis *chassis = run.chassis(0);
    QSignalSpy protocolHeard(chassis->protocol(), &PProtocol::onlineStateChanged);
    QSignalSpy indicator(run.model(), &MModel::changedStatusIndicator);
    emit chassis->onlineStateChanged(true);
    QCOMPARE(protocolHeard.size(), 1);
    chassis->transport()->emitState();
    QCOMPARE(indicator.size(), 1);
    QCOMPARE(run.peers.at(0)->connectionCount(), 10);
}

void tst_GoOnline::droppedProcessorResetsEveryProtocol()
{
    OnlineRun run(2, 31);
    QVERIFY(run.ready);
    run.goOnline();
    QTRY_COMPARE(run.peers.at(0)->openConnections(), 1);
    QTRY_COMPARE(run.peers.at(1)->openConnections(), 1);
    IInterface *first = run.chassis(0)->transport();
    IInterface *second = run.chassis(1)->transport();
    // Both have learnt whether their device takes subscriptions.
    QTRY_VERIFY(first->subscriptionModeKnown() && second->subscriptionModeKnown());
    // Once at least: a slow start (the sanitizer build) can time a connect
    // out and reset both before the drop.
    const int secondProbes = run.peers.at(1)->count("SUB");
    QVERIFY(secondProbes >= 1);
    QSignalSpy secondReset(run.chassis(1)->protocol(), &PProtocol::onlineStateChanged);

    run.peers.at(0)->dropConnections();
    QTRY_VERIFY(run.model()
                    ->qmlProperty("connectInd")
                    .toString()
                    .endsWith(QStringLiteral("/indicator_ylw.png")));
    // The rack that kept its connection is asked afresh, on that connection.
    QTRY_COMPARE(run.peers.at(1)->count("SUB"), secondProbes + 1);
    QCOMPARE(run.peers.at(1)->connectionCount(), 1);
    QCOMPARE(secondReset.size(), 0); // reset, not taken offline: it is still connected
    QTRY_VERIFY(second->subscriptionModeKnown());
    // It goes on polling, and the dropped one reconnects by itself.
    const QByteArray query("GA\"Gain 2\">2");
    const int polled = run.peers.at(1)->count(query);
    QTRY_VERIFY_WITH_TIMEOUT(run.peers.at(1)->count(query) > polled, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(run.chassis(0)->transport()->state(), Running, 5000);
    QTRY_VERIFY(run.model()
                    ->qmlProperty("connectInd")
                    .toString()
                    .endsWith(QStringLiteral("/indicator_grn.png")));
}

void tst_GoOnline::refusedFirstConnectionProbesOnce()
{
    OnlineRun run(1, 33);
    QVERIFY(run.ready);
    ProcessorPeer *peer = run.peers.at(0);
    const QHostAddress address = peer->address();
    const quint16 port = peer->port();
    peer->stopListening();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Socket error"));
    run.goOnline();
    QTRY_COMPARE(run.chassis(0)->transport()->state(), Reconnecting);

    QVERIFY(peer->listen(address, port));
    QTRY_COMPARE_WITH_TIMEOUT(run.chassis(0)->transport()->state(), Running, 5000);
    QTRY_VERIFY(run.chassis(0)->transport()->subscriptionModeKnown());
    // Polls go on; no second probe follows the first.
    const QByteArray query("GA\"Gain 1\">2");
    QTRY_VERIFY_WITH_TIMEOUT(peer->count(query) >= 3, 5000);
    QCOMPARE(peer->count("SUB"), 1);
    QCOMPARE(peer->connectionCount(), 1);
}

void tst_GoOnline::faultyProcessorLeavesTheOtherPolling_data()
{
    QTest::addColumn<ProcessorPeer::FailureMode>("mode");
    QTest::newRow("silent") << ProcessorPeer::Silence;
    QTest::newRow("refusing") << ProcessorPeer::Refuse;
    QTest::newRow("garbage") << ProcessorPeer::Garbage;
    QTest::newRow("split replies") << ProcessorPeer::SplitReply;
    QTest::newRow("drops mid-reply") << ProcessorPeer::DropMidReply;
    QTest::newRow("closes on accept") << ProcessorPeer::CloseOnAccept;
}

void tst_GoOnline::faultyProcessorLeavesTheOtherPolling()
{
    QFETCH(ProcessorPeer::FailureMode, mode);
    OnlineRun run(2, 32);
    QVERIFY(run.ready);
    ProcessorPeer *faulty = run.peers.at(0);
    ProcessorPeer *healthy = run.peers.at(1);
    faulty->setFailureMode(mode);
    run.goOnline();
    QTRY_COMPARE(healthy->openConnections(), 1);
    const QByteArray query("GA\"Gain 2\">2");
    const int before = healthy->count(query);
    QTRY_VERIFY_WITH_TIMEOUT(healthy->count(query) >= before + 3, 5000);
    QCOMPARE(run.chassis(1)->transport()->state(), Running);

    // The faulty one recovers once its device does.
    faulty->setFailureMode(ProcessorPeer::Healthy);
    QTRY_COMPARE_WITH_TIMEOUT(run.chassis(0)->transport()->state(), Running, 8000);
    const int recovered = faulty->count("GA\"Gain 1\">2");
    QTRY_VERIFY_WITH_TIMEOUT(faulty->count("GA\"Gain 1\">2") > recovered, 5000);
}

void tst_GoOnline::networkStatusListsEachDevice()
{
    OnlineRun run(2, 33, [] {
        return QStringList{OnlineDesign::muteControl(QStringLiteral("Mute"), 1, 3001, 10, 10)};
    });
    QVERIFY(run.ready);
    QCOMPARE(run.model()->networkStatusText(), QStringLiteral("No network information available."));
    run.goOnline();
    QTRY_COMPARE(run.model()->networkStatusText(),
                 QStringLiteral("Rack 1 - Online - Running\n\nRack 2 - Offline - Idle\n\n"));

    // The setup menu's Network Status shows it in the QML message box.
    QString shownTitle;
    QString shownText;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(VModeManager::instance()->modalObject());
        QObject *box = VModeManager::instance()->modalObject();
        shownTitle = box->property("title").toString();
        shownText = box->property("text").toString();
        QMetaObject::invokeMethod(run.model()->qmlContext()->engine(), "quit",
                                  Qt::QueuedConnection);
    });
    QVERIFY(run.model()->systemCommand(QStringLiteral("Network Status")));
    QCOMPARE(shownTitle, QStringLiteral("Network Status"));
    QCOMPARE(shownText, run.model()->networkStatusText());
}

void tst_GoOnline::onlineRunLogsNoAmplifierCredentials()
{
    const auto store = USettingsStores::mainStore();
    store->setValue(QLatin1String(USettingsStores::AmplifierUser), QStringLiteral("rackadmin7"));
    store->setValue(QLatin1String(USettingsStores::AmplifierPassword),
                    QStringLiteral("s3cr3t-Pa55"));
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &msg) { logged << msg; });
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    {
        OnlineRun run(1, 34, {}, QStringLiteral("127.0.34.200"));
        if (run.ready) {
            run.goOnline();
            QTRY_COMPARE(run.peers.at(0)->openConnections(), 1);
            run.model()->interfaces()->dump();
            for (HChassis *chassis : chassisOf(run.model()))
                chassis->dump();
            run.model()->networkStatusText();
            run.goOnline();
        }
        QVERIFY(run.ready);
        QCOMPARE(chassisOf(run.model()).size(), 2);
        QVERIFY(chassisOf(run.model()).at(1)->isAmplifier());
    }
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    store->remove(QLatin1String(USettingsStores::AmplifierUser));
    store->remove(QLatin1String(USettingsStores::AmplifierPassword));
    const QString log = logged.join(QLatin1Char('\n'));
    QVERIFY(log.contains(QStringLiteral("127.0.34.1")));
    QVERIFY(!log.contains(QStringLiteral("rackadmin7")));
    QVERIFY(!log.contains(QStringLiteral("s3cr3t-Pa55")));
}

void tst_GoOnline::levelControlsFollowTheDevice()
{
    OnlineRun run(
        1, 35,
        [] {
            return QStringList{
                OnlineDesign::levelControl(QStringLiteral("Fader"), QStringLiteral("slider"), 1,
                                           3001, 0, 0, 60),
                OnlineDesign::levelControl(QStringLiteral("Steps"), QStringLiteral("levelbutton"),
                                           1, 3002, 0, 62, 45)};
        },
        QString(), false, OnlineRun::ThroughArchive);
    QVERIFY(run.ready);
    ProcessorPeer *peer = run.peers.at(0);
    const QString level = QStringLiteral("\"Gain 1\">1");
    peer->setAttribute(level, QStringLiteral("0.0"));
    QVERIFY(QTest::qWaitForWindowExposed(run.app.window()));
    VQmlFrame *frame = run.model()->qmlFrame();
    auto *fader = qobject_cast<QQuickItem *>(
        run.control(QStringLiteral("Fader"))->findWidget(QStringLiteral("slider"))->rootItem());
    auto *steps = qobject_cast<QQuickItem *>(run.control(QStringLiteral("Steps"))
                                                 ->findWidget(QStringLiteral("levelbutton"))
                                                 ->rootItem());
    QVERIFY(fader && steps);
    run.goOnline();
    QTRY_VERIFY(peer->count("GA\"Gain 1\">1") >= 1);
    QTRY_COMPARE(fader->property("value").toInt(), 0);

    // Dragging the knob down sets the device's level.
    QVERIFY(dragKnobDown(frame, fader));
    const int dragged = fader->property("value").toInt();
    QVERIFY2(dragged <= -20, qPrintable(QString::number(dragged)));
    QTRY_COMPARE(peer->attribute(level), QString::number(dragged * 0.5, 'f', 1));

    // A level set at the device moves the knob and is not sent back.
    int writes = 0;
    for (const QByteArray &command : peer->received())
        writes += command.startsWith("SA ") ? 1 : 0;
    peer->setAttribute(level, QStringLiteral("-30.0"));
    QTRY_COMPARE_WITH_TIMEOUT(fader->property("value").toInt(), -60, 8000);
    int writesAfter = 0;
    for (const QByteArray &command : peer->received())
        writesAfter += command.startsWith("SA ") ? 1 : 0;
    QCOMPARE(writesAfter, writes);

    // The level buttons send at each press.
    peer->clearCounters();
    const QPoint plus =
        steps->mapToScene(QPointF(steps->width() / 2, steps->height() / 6)).toPoint();
    QTest::mouseClick(frame, Qt::LeftButton, {}, plus);
    QTRY_COMPARE(peer->count("SA \"Gain 1\">1=-29.5"), 1);
    QTest::mouseClick(frame, Qt::LeftButton, {}, plus);
    QTRY_COMPARE(peer->count("SA \"Gain 1\">1=-29.0"), 1);
    QCOMPARE(peer->attribute(level), QStringLiteral("-29.0"));
}

void tst_GoOnline::meterShowsTheDeviceLevelAndResumesAfterSilence()
{
    OnlineRun run(
        1, 36,
        [] {
            return QStringList{OnlineDesign::meterControl(QStringLiteral("Meter"),
                                                          QStringLiteral("Mics"), 1, 3001, 0, 0),
                               OnlineDesign::meterControl(QStringLiteral("Icon"),
                                                          QStringLiteral("Mics"), 1, 3002, 35, 0,
                                                          QStringLiteral("meterimage"))};
        },
        QString(), true, OnlineRun::ThroughArchive);
    QVERIFY(run.ready);
    ProcessorPeer *peer = run.peers.at(0);
    // Level codes: 120 + 2 dB, in hexadecimal.
    peer->setMeters(1, {QStringLiteral("50"), QStringLiteral("50"), QStringLiteral("50"),
                        QStringLiteral("50")});
    QVERIFY(QTest::qWaitForWindowExposed(run.app.window()));
    auto *meter = qobject_cast<WMeter *>(
        run.control(QStringLiteral("Meter"))->findWidget(QStringLiteral("meter")));
    QVERIFY(meter);
    auto *icon = qobject_cast<WMeterImage *>(
        run.control(QStringLiteral("Icon"))->findWidget(QStringLiteral("meterimage")));
    QVERIFY(icon);
    const auto picture = [icon] { return icon->rootProperty("path").toString(); };
    QCOMPARE(picture(), WMeterImage::greyPicture());
    run.goOnline();
    QTRY_VERIFY_WITH_TIMEOUT(peer->count("GL 1") >= 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(qRound(meter->peakLevel()), -20, 10000);
    QTRY_COMPARE(picture(), WMeterImage::greenPicture());

    // Silent, the device leaves the meter at its last level; it resumes
    // when the device answers again.
    peer->setFailureMode(ProcessorPeer::Silence);
    const int asked = peer->count("GL 1");
    OwnClock silent;
    silent.start();
    QTRY_VERIFY_WITH_TIMEOUT(peer->count("GL 1") > asked + 2, 10000);
    // It keeps asking: three requests of a 200 ms time-out in about 660 ms; a
    // request held for five times its time-out brings the third in about
    // 2200 ms. Halfway, on our own clock.
    QVERIFY2(silent.elapsed() < 1400, qPrintable(QString::number(silent.elapsed())));
    QCOMPARE(qRound(meter->peakLevel()), -20);
    QCOMPARE(picture(), WMeterImage::greenPicture());
    peer->setMeters(1, {QStringLiteral("64"), QStringLiteral("64"), QStringLiteral("64"),
                        QStringLiteral("64")});
    peer->setFailureMode(ProcessorPeer::Healthy);
    QTRY_COMPARE_WITH_TIMEOUT(qRound(meter->peakLevel()), -10, 8000);
    QTRY_COMPARE(picture(), WMeterImage::yellowPicture());
}

void tst_GoOnline::devicePanelEditsHoldOnline()
{
    OnlineRun run(
        1, 37,
        [] {
            return QStringList{OnlineDesign::meterControl(QStringLiteral("Meter"),
                                                          QStringLiteral("Mics"), 1, 3001, 0, 0),
                               OnlineDesign::levelControl(QStringLiteral("Fader"),
                                                          QStringLiteral("slider"), 1, 3002, 60, 0,
                                                          100)};
        },
        QString(), true, OnlineRun::ThroughArchive);
    QVERIFY(run.ready);
    ProcessorPeer *peer = run.peers.at(0);
    const QString level = QStringLiteral("\"Gain 1\">1");
    peer->setAttribute(level, QStringLiteral("-30.0"));
    QVERIFY(QTest::qWaitForWindowExposed(run.app.window()));
    auto *tabs = static_cast<KTabController *>(run.model()->findController(ControllerTab));
    tabs->tabWidget()->setCurrentIndex(1);
    auto *properties =
        static_cast<KPropertiesController *>(run.model()->findController(ControllerProperties));
    WWidget *meter = run.control(QStringLiteral("Meter"))->findWidget(QStringLiteral("meter"));
    WWidget *fader = run.control(QStringLiteral("Fader"))->findWidget(QStringLiteral("slider"));
    QVERIFY(meter && fader);

    // The fader's Max lowered to 0 in its panel, as the overlay's press selects it.
    fader->select(0);
    auto *sliderPanel = qobject_cast<DPropSliderDialog *>(properties->host()->hostedWidget());
    QVERIFY(sliderPanel && sliderPanel->isVisible());
    auto *max = sliderPanel->findChild<QLineEdit *>(QStringLiteral("m_pMaxEdit"));
    max->selectAll();
    QTest::keyClicks(max, QStringLiteral("0"));
    QTest::keyClick(max, Qt::Key_Return);
    QCOMPARE(fader->propertyValue(PropertyIds::Maximum).toString(), QStringLiteral("0"));

    // The meter's reads per second at the peer, each rate set in its panel:
    // the panel's own sweep reads it too, alike at every rate.
    struct Rate
    {
        double wall = -1;
        double own = -1;
    };
    const auto readsPerSecond = [&](const QString &rate) -> Rate {
        meter->select(0);
        auto *panel = qobject_cast<DPropMeterDialog *>(properties->host()->hostedWidget());
        if (!panel || !panel->isVisible())
            return {};
        panel->findChild<QComboBox *>(QStringLiteral("m_pMeterPollRateCombobox"))
            ->setCurrentText(rate);
        if (meter->propertyValue(PropertyIds::PollRate).toString() != rate)
            return {};
        ArrivalLog reads(peer, "GL 1");
        run.goOnline();
        if (!QTest::qWaitFor([&] { return reads.times.size() >= 12; }, 15000))
            return {};
        run.goOnline(); // back offline
        const QList<qint64> &t = reads.times;
        const QList<qint64> &own = reads.ownTimes;
        // From the second read: the first comes at once when going online.
        return {(t.size() - 2) * 1000.0 / double(t.last() - t.at(1)),
                (own.size() - 2) * 1000.0 / double(own.last() - own.at(1))};
    };
    // The slow rate on the wall clock, the fast one on the thread's own: a
    // busy machine slows the reads, never speeds them up.
    const double slow = readsPerSecond(QStringLiteral("1x/s")).wall;
    const double fast = readsPerSecond(QStringLiteral("5x/s")).own;
    QVERIFY2(slow > 0 && fast > 0, "no reads");
    // About one read a second of its own, and about five; a new meter's
    // 4x/s would give more than the first and the same as the second.
    QVERIFY2(slow < 2.6 && fast > 3.5,
             qPrintable(QStringLiteral("%1 and %2 reads a second").arg(slow).arg(fast)));

    // Online, the fader dragged to its top sends its new maximum.
    run.goOnline();
    QTRY_VERIFY(peer->count("GA\"Gain 1\">1") >= 1);
    QVERIFY(
        dragKnobPastTop(run.model()->qmlFrame(), qobject_cast<QQuickItem *>(fader->rootItem())));
    QTRY_COMPARE(peer->attribute(level), QStringLiteral("0.0"));
}

QTEST_MAIN(tst_GoOnline)
#include "tst_GoOnline.moc"
