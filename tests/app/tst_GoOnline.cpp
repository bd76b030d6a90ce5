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
#include "WSlider.h"
#include "UFileDialog.h"

#include "support/FaderDrag.h"
#include "support/DispatchLog.h"
#include "support/OnlineDesign.h"
#include "support/StartedApp.h"
#include "support/TestTicks.h"
#include "support/TimerHold.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <functional>
#include <optional>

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

// Each move of a meter's peak once armed, sorted by where it was made: in a
// run of the meter's own fall timer (read before the timer's event reaches
// the meter and after its slot), or anywhere else.
class PeakMoves : public QObject
{
public:
    explicit PeakMoves(WMeter *meter)
        : m_meter(meter)
    {
        const_cast<QTimer &>(meter->peakFallTimer()).installEventFilter(this);
        connect(&meter->peakFallTimer(), &QTimer::timeout, this, [this] {
            if (m_armed && m_meter->peakLevel() != m_last) {
                falls << m_last - m_meter->peakLevel();
                m_last = m_meter->peakLevel();
            }
        });
    }
    void arm()
    {
        m_armed = true;
        armedAt = m_last = m_meter->peakLevel();
    }
    // Notes a move made since the last look outside a fall.
    void look()
    {
        if (m_armed && m_meter->peakLevel() != m_last) {
            elsewhere << m_last - m_meter->peakLevel();
            m_last = m_meter->peakLevel();
        }
    }

    double armedAt = 0.0;
    QList<double> falls;
    QList<double> elsewhere;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            look();
        return false;
    }

private:
    WMeter *m_meter;
    bool m_armed = false;
    double m_last = 0.0;
};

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
    void movedFaderOutlastsAReplyWithinItsSendDelay_data();
    void movedFaderOutlastsAReplyWithinItsSendDelay();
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
    // Nothing is written before the event loop runs: the log sees every write.
    DispatchLog firstLog(model->pollingTimer(), transportTo(model, first.address()));
    QVERIFY(firstLog.client);
    QVERIFY(model->isOnline());
    QVERIFY(online->isChecked());
    QVERIFY(!app.action(ActionEditMode)->isChecked());
    QVERIFY(!model->qmlProperty("editModeEnable").toBool());
    const QList<HChassis *> chassis = chassisOf(model);
    QCOMPARE(chassis.size(), 2);
    const QByteArray query("GA\"Gain 1\">2");
    QTRY_COMPARE(model->networkStatusText(),
                 QStringLiteral("Rack 1 - Online - Running\n\nRack 2 - Online - Running\n\n"));
    QTRY_COMPARE(first.connectionCount(), 1);
    QTRY_COMPARE(second.connectionCount(), 1);
    // At once: asked by going online itself, before any tick, when the
    // connection was up by then, else by the first tick once connected; not a
    // tick later, nor at the control's turn four ticks later. Counted in the
    // ticks that asked, which a late write behind the probe's reply does not move.
    QTRY_VERIFY_WITH_TIMEOUT(firstLog.firstWritesOf(query).size() >= 3, 30000);
    const QList<int> asked = firstLog.askedTicksOf(query);
    const int expected = firstLog.upAtStart ? 0 : firstLog.connectedAt + 1;
    QVERIFY2(asked.first() == expected && asked.count(asked.first()) == 1,
             qPrintable(QStringLiteral("%1 at going online, connected after %2 ticks, polls "
                                       "asked at ticks %3")
                            .arg(firstLog.upAtStart ? "up" : "down")
                            .arg(firstLog.connectedAt)
                            .arg(QString::number(asked.at(0)) + QLatin1Char(',')
                                 + QString::number(asked.at(1)))));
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

    // The logic button: on at the press, off at the release, one write each
    // and nothing else (a late acknowledgement may repeat one on the wire).
    DispatchLog secondLog(model->pollingTimer(), transportTo(model, second.address()));
    QVERIFY(secondLog.client);
    const QString logicAddress = QStringLiteral("\"Logic 2\">1>1");
    QTest::mousePress(frame, Qt::LeftButton, {}, centreOf(logic));
    QTRY_COMPARE(second.attribute(logicAddress), QStringLiteral("O"));
    QCOMPARE(secondLog.firstLinesOf(QByteArray()), QList<QByteArray>{"SA \"Logic 2\">1>1=O"});
    QTest::mouseRelease(frame, Qt::LeftButton, {}, centreOf(logic));
    QTRY_COMPARE(second.attribute(logicAddress), QStringLiteral("F"));
    QCOMPARE(secondLog.firstLinesOf(QByteArray()),
             (QList<QByteArray>{"SA \"Logic 2\">1>1=O", "SA \"Logic 2\">1>1=F"}));

    // A change made at the processor shows once the guard after the click is over.
    const_cast<QTimer &>(mute->replyGuardTimer()).stop();
    first.setAttribute(QStringLiteral("\"Gain 1\">2"), QStringLiteral("F"));
    QTRY_VERIFY_WITH_TIMEOUT(!mute->rootProperty("checked").toBool(), 30000);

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

    // The press a little into a period, so a timer the write did not put off
    // would poll a period sooner.
    QSignalSpy ticks(&run.model()->pollingTimer(), &QTimer::timeout);
    QVERIFY(ticks.wait(30000));
    QTest::qWait(100);
    // Its clock starts before the press, which restarts the polling timer.
    DispatchLog log(run.model()->pollingTimer(), run.chassis(0)->transport());
    QVERIFY(log.client);
    const int pressedAt = int(log.ticks.size());
    auto *button = qobject_cast<WButton *>(mute->findWidget(QStringLiteral("button")));
    button->outputPressed();
    // From the write on, until the next tick, nothing polls.
    QVERIFY(!run.model()->isPolling());
    QVERIFY(!run.model()->currentPanel()->polling());
    QTRY_COMPARE(peer->attribute(QStringLiteral("\"Gain 1\">2")), QStringLiteral("O"));

    // The first poll asked after the write (written after it, as the queue
    // is first in, first out).
    const auto pollAfterWrite = [&log]() -> std::optional<DispatchLog::Write> {
        const QList<DispatchLog::Write> writes = log.firstWritesOf("SA ");
        if (writes.isEmpty())
            return std::nullopt;
        for (const DispatchLog::Write &poll : log.firstWritesOf("GA")) {
            if (poll.asked > writes.first().asked)
                return poll;
        }
        return std::nullopt;
    };
    QTRY_VERIFY_WITH_TIMEOUT(pollAfterWrite().has_value(), 30000);
    QCOMPARE(log.firstWritesOfLine("SA \"Gain 1\">2=O"), 1);
    const DispatchLog::Write poll = *pollAfterWrite();
    // The tick after the write polls nothing, the one after polls again.
    // Counted in ticks, which a stall holds up as well.
    QVERIFY2(log.askedAt(poll) == pressedAt + 2,
             qPrintable(QStringLiteral("pressed after tick %1, polled at tick %2")
                            .arg(pressedAt)
                            .arg(log.askedAt(poll))));
    // 500 ms after the press; a timer the write did not restart would poll
    // 400 ms after it. Halfway, on the wall clock, which the timers follow.
    QVERIFY2(poll.wallMs >= 450, qPrintable(QString::number(poll.wallMs)));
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
    run.goOnline();
    DispatchLog log(run.model()->pollingTimer(), run.chassis(0)->transport());
    QVERIFY(log.client);
    // Where the sweep stood at each tick, before the tick polls.
    QList<int> positions;
    log.beforePoll = [&] { positions << run.model()->currentPanel()->pollPosition(); };
    QTRY_VERIFY_WITH_TIMEOUT(log.firstWritesOf("GA").size() >= 12, 30000);
    // The first sweep asks each control once (a resend is no second ask).
    const QList<DispatchLog::Write> sweep = log.firstWritesOf("GA").mid(0, 12);
    QList<QByteArray> asked;
    for (const DispatchLog::Write &write : sweep)
        asked << write.bytes;
    for (int i = 0; i < 12; ++i)
        QCOMPARE(asked.count(QStringLiteral("GA\"Gain %1\">2\r").arg(i + 1).toLatin1()), 1);
    // One control per 5 ms step, never a burst: the writes span at least
    // eleven steps. A slow machine only stretches the sweep (a connection
    // later than the first tick even splits it over two ticks), so only the
    // least span is checked, on the writes' own times.
    const qint64 span = sweep.last().wallMs - sweep.first().wallMs;
    QVERIFY2(span >= 11 * 4, qPrintable(QString::number(span)));
    // The sweep ends at the last control: a tick finds it there.
    QTRY_VERIFY_WITH_TIMEOUT(positions.contains(12), 30000);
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
    // The probes the second client asks (a late reply repeats one on the wire).
    DispatchLog secondLog(run.model()->pollingTimer(), run.chassis(1)->transport());
    QVERIFY(secondLog.client);
    QTRY_COMPARE(run.peers.at(0)->openConnections(), 1);
    QTRY_COMPARE(run.peers.at(1)->openConnections(), 1);
    IInterface *first = run.chassis(0)->transport();
    IInterface *second = run.chassis(1)->transport();
    // Both have learnt whether their device takes subscriptions.
    QTRY_VERIFY(first->subscriptionModeKnown() && second->subscriptionModeKnown());
    // Once at least: a slow start (the sanitizer build) can time a connect
    // out and reset both before the drop.
    const int secondProbes = secondLog.firstWritesOfLine("SUB");
    QVERIFY(secondProbes >= 1);
    QSignalSpy secondReset(run.chassis(1)->protocol(), &PProtocol::onlineStateChanged);

    run.peers.at(0)->dropConnections();
    QTRY_VERIFY(run.model()
                    ->qmlProperty("connectInd")
                    .toString()
                    .endsWith(QStringLiteral("/indicator_ylw.png")));
    // The rack that kept its connection is asked afresh, on that connection.
    QTRY_COMPARE(secondLog.firstWritesOfLine("SUB"), secondProbes + 1);
    QCOMPARE(run.peers.at(1)->connectionCount(), 1);
    QCOMPARE(secondReset.size(), 0); // reset, not taken offline: it is still connected
    QTRY_VERIFY(second->subscriptionModeKnown());
    // It goes on polling, and the dropped one reconnects by itself.
    const QByteArray query("GA\"Gain 2\">2");
    const int polled = run.peers.at(1)->count(query);
    QTRY_VERIFY_WITH_TIMEOUT(run.peers.at(1)->count(query) > polled, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(run.chassis(0)->transport()->state(), Running, 30000);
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
    DispatchLog log(run.model()->pollingTimer(), run.chassis(0)->transport());
    QVERIFY(log.client);
    QTRY_COMPARE(run.chassis(0)->transport()->state(), Reconnecting);

    QVERIFY(peer->listen(address, port));
    QTRY_COMPARE_WITH_TIMEOUT(run.chassis(0)->transport()->state(), Running, 30000);
    QTRY_VERIFY(run.chassis(0)->transport()->subscriptionModeKnown());
    // Polls go on; no second probe follows the first. Counted as the client
    // asks: a reply later than its time-out repeats the probe on the wire.
    const QByteArray query("GA\"Gain 1\">2");
    QTRY_VERIFY_WITH_TIMEOUT(log.firstWritesOf(query).size() >= 3, 30000);
    QCOMPARE(log.firstWritesOfLine("SUB"), 1);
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
    // The healthy one's polls, in ticks of a timer of ours as its client
    // writes them (resends apart): a stalled thread only loses ticks.
    DispatchLog log(run.model()->pollingTimer(), run.chassis(1)->transport());
    QVERIFY(log.client);
    const QByteArray query("GA\"Gain 2\">2");
    TestTicks ticks;
    QList<int> ticksAtPolls;
    log.atWrite = [&](const DispatchLog::Write &write) {
        if (!write.resend && write.bytes.startsWith(query))
            ticksAtPolls << ticks.count();
    };
    ticks.start();
    QTRY_COMPARE(healthy->openConnections(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(ticksAtPolls.size() >= 4, 30000);
    QCOMPARE(run.chassis(1)->transport()->state(), Running);
    // At its own pace whatever the other does: a poll every fourth tick of
    // 250 ms, 40 of ours apart; every other one missed 80: halfway. From the
    // second poll: the first, asked by going online, keeps no step with the
    // ticks.
    for (qsizetype n = 2; n < ticksAtPolls.size(); ++n)
        QVERIFY2(ticksAtPolls.at(n) - ticksAtPolls.at(n - 1) < 60,
                 qPrintable(QStringLiteral("poll %1 came %2 ticks after the one before")
                                .arg(n + 1)
                                .arg(ticksAtPolls.at(n) - ticksAtPolls.at(n - 1))));

    // The faulty one recovers once its device does.
    faulty->setFailureMode(ProcessorPeer::Healthy);
    QTRY_COMPARE_WITH_TIMEOUT(run.chassis(0)->transport()->state(), Running, 30000);
    const int recovered = faulty->count("GA\"Gain 1\">2");
    QTRY_VERIFY_WITH_TIMEOUT(faulty->count("GA\"Gain 1\">2") > recovered, 30000);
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
    // What the client asks, resends apart: a late acknowledgement repeats a write on the wire.
    DispatchLog log(run.model()->pollingTimer(), run.chassis(0)->transport());
    QVERIFY(log.client);
    QTRY_VERIFY(peer->count("GA\"Gain 1\">1") >= 1);
    QTRY_COMPARE(fader->property("value").toInt(), 0);

    // Dragging the knob down sets the device's level.
    QVERIFY(dragKnobDown(frame, fader));
    const int dragged = fader->property("value").toInt();
    QVERIFY2(dragged <= -20, qPrintable(QString::number(dragged)));
    QTRY_COMPARE(peer->attribute(level), QString::number(dragged * 0.5, 'f', 1));

    // A level set at the device moves the knob and is not sent back.
    const qsizetype writes = log.firstWritesOf("SA ").size();
    peer->setAttribute(level, QStringLiteral("-30.0"));
    QTRY_COMPARE_WITH_TIMEOUT(fader->property("value").toInt(), -60, 30000);
    QCOMPARE(log.firstWritesOf("SA ").size(), writes);

    // The level buttons send at each press, once.
    const QPoint plus =
        steps->mapToScene(QPointF(steps->width() / 2, steps->height() / 6)).toPoint();
    QTest::mouseClick(frame, Qt::LeftButton, {}, plus);
    QTRY_COMPARE(peer->attribute(level), QStringLiteral("-29.5"));
    QTest::mouseClick(frame, Qt::LeftButton, {}, plus);
    QTRY_COMPARE(peer->attribute(level), QStringLiteral("-29.0"));
    QCOMPARE(log.firstLinesOf("SA ").mid(writes),
             (QList<QByteArray>{"SA \"Gain 1\">1=-29.5", "SA \"Gain 1\">1=-29.0"}));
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
    DispatchLog log(run.model()->pollingTimer(), run.chassis(0)->transport());
    QVERIFY(log.client);
    // The meters' own reads count as ticks too.
    log.watch(meter->pollTimer());
    log.watch(icon->pollTimer());
    // The meter's level as each read is written.
    QList<int> levelAtRead;
    bool silent = false;
    // The polling ticks so far at each read written during the silence, resends too.
    int pollingTicks = 0;
    QObject tickContext;
    connect(&run.model()->pollingTimer(), &QTimer::timeout, &tickContext,
            [&pollingTicks] { ++pollingTicks; });
    QList<int> silentReads;
    // From the first read of the silence on, every reply before it taken in.
    PeakMoves peakMoves(meter);
    log.atWrite = [&](const DispatchLog::Write &write) {
        if (!write.bytes.startsWith("GL 1"))
            return;
        if (!write.resend)
            levelAtRead << qRound(meter->peakLevel());
        if (silent) {
            if (silentReads.isEmpty())
                peakMoves.arm();
            silentReads << pollingTicks;
        }
    };
    // The first read at once: asked by going online itself, before the first
    // tick of the polling timer or of the meters' own (by the first tick once
    // connected, when it connected later). Counted in ticks.
    QTRY_VERIFY_WITH_TIMEOUT(log.firstWritesOf("GL 1").size() >= 2, 30000);
    const int firstRead = log.askedAt(log.firstWritesOf("GL 1").first());
    QVERIFY2(firstRead == (log.upAtStart ? 0 : log.connectedAt + 1),
             qPrintable(QStringLiteral("%1 at going online, connected after %2 ticks, first "
                                       "read asked at tick %3")
                            .arg(log.upAtStart ? "up" : "down")
                            .arg(log.connectedAt)
                            .arg(firstRead)));
    // Its answer shows: the meter shows the level by the next read, which
    // goes out once the first is answered.
    QCOMPARE(levelAtRead.value(0), -60);
    QCOMPARE(levelAtRead.value(1), -20);
    QCOMPARE(qRound(meter->peakLevel()), -20);
    QTRY_COMPARE(picture(), WMeterImage::greenPicture());

    // Silent, the device leaves the meter at its last level; it resumes
    // when the device answers again.
    const QVariant bar = meter->rootProperty("colorStopPoint1");
    peer->setFailureMode(ProcessorPeer::Silence);
    silent = true;
    QTRY_VERIFY_WITH_TIMEOUT(silentReads.size() >= 3, 30000);
    // It keeps asking: three writes of a 200 ms time-out within 400 ms, the
    // ticks of 250 ms passing meanwhile two at most; a request held for five
    // times its time-out takes 2000 ms, eight ticks. Halfway, in ticks.
    const int ticksMeanwhile = silentReads.at(2) - silentReads.at(0);
    QVERIFY2(ticksMeanwhile < 5, qPrintable(QString::number(ticksMeanwhile)));
    // The bar and its colour stay at the last reading, and the peak stays
    // shown: nothing but a reading moves them.
    QCOMPARE(meter->rootProperty("colorStopPoint1"), bar);
    QCOMPARE(meter->rootProperty("colorAtPoint1").value<QColor>(), WMeter::green());
    QVERIFY(meter->rootProperty("isPeakEnabled").toBool());
    // The peak kept at the last reading's: only its own fall, once 2.5 s
    // passed without a reading (which a stall can bring), lowers it, by a
    // step of about 1 dB each time; no failed read moves it.
    peakMoves.look();
    QCOMPARE(qRound(peakMoves.armedAt), -20);
    QVERIFY2(peakMoves.elsewhere.isEmpty(),
             qPrintable(
                 QStringLiteral("moved by %1 outside its fall").arg(peakMoves.elsewhere.value(0))));
    for (const double fall : std::as_const(peakMoves.falls))
        QVERIFY2(fall > 0.9 && fall < 1.2, qPrintable(QString::number(fall)));
    QCOMPARE(picture(), WMeterImage::greenPicture());
    peer->setMeters(1, {QStringLiteral("64"), QStringLiteral("64"), QStringLiteral("64"),
                        QStringLiteral("64")});
    peer->setFailureMode(ProcessorPeer::Healthy);
    QTRY_COMPARE_WITH_TIMEOUT(qRound(meter->peakLevel()), -10, 30000);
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
        // Counted in ticks of a timer of ours, which a stalled thread only loses.
        double inTicks = -1;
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
        run.goOnline();
        // Timed as the client writes them, resends apart.
        DispatchLog log(run.model()->pollingTimer(), run.chassis(0)->transport());
        TestTicks ticks;
        QList<int> ticksAtReads;
        log.atWrite = [&](const DispatchLog::Write &write) {
            if (!write.resend && write.bytes.startsWith("GL 1"))
                ticksAtReads << ticks.count();
        };
        ticks.start();
        if (!log.client
            || !QTest::qWaitFor([&] { return log.firstWritesOf("GL 1").size() >= 12; }, 30000))
            return {};
        run.goOnline(); // back offline
        const QList<DispatchLog::Write> reads = log.firstWritesOf("GL 1");
        const double between = double(reads.size() - 2);
        // From the second read: the first comes at once when going online.
        return {between * 1000.0 / double(reads.last().wallMs - reads.at(1).wallMs),
                between * 1000.0 / double((ticksAtReads.last() - ticksAtReads.at(1)) * ticks.ms())};
    };
    // The slow rate on the wall clock, the fast one in ticks: a busy machine
    // or a stall slows the reads, never speeds them up.
    const double slow = readsPerSecond(QStringLiteral("1x/s")).wall;
    const double fast = readsPerSecond(QStringLiteral("5x/s")).inTicks;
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

void tst_GoOnline::movedFaderOutlastsAReplyWithinItsSendDelay_data()
{
    QTest::addColumn<bool>("subscribed");
    // The fader's answer to a poll, held at the device until the move waits to go.
    QTest::newRow("polled fader") << false;
    // A value the device pushes to its subscriber while the move waits.
    QTest::newRow("subscribed fader") << true;
}

void tst_GoOnline::movedFaderOutlastsAReplyWithinItsSendDelay()
{
    QFETCH(bool, subscribed);
    OnlineRun run(1, 38, [] {
        return QStringList{OnlineDesign::levelControl(
            QStringLiteral("Fader"), QStringLiteral("slider"), 1, 3001, 0, 0, 100)};
    });
    QVERIFY(run.ready);
    ProcessorPeer *peer = run.peers.at(0);
    peer->setSubscriptionsSupported(subscribed);
    const QString level = QStringLiteral("\"Gain 1\">1");
    const QByteArray query("GA\"Gain 1\">1");
    peer->setAttribute(level, QStringLiteral("0.0"));
    QVERIFY(QTest::qWaitForWindowExposed(run.app.window()));
    auto *fader = qobject_cast<WSlider *>(
        run.control(QStringLiteral("Fader"))->findWidget(QStringLiteral("slider")));
    QVERIFY(fader && fader->transform());
    auto *item = qobject_cast<QQuickItem *>(fader->rootItem());
    QSignalSpy replies(fader->transform(), &TTransform::replyValueReady);
    run.goOnline();
    DispatchLog log(run.model()->pollingTimer(), run.chassis(0)->transport());
    QVERIFY(log.client);
    QTRY_VERIFY(replies.count() >= 1);
    QCOMPARE(item->property("value").toInt(), 0);

    // The move waits out its send delay for as long as the test holds it.
    TimerHold delay(fader->sendDelayTimer());
    QVERIFY(dragKnobDown(run.model()->qmlFrame(), item));
    const int dragged = item->property("value").toInt();
    QVERIFY2(dragged <= -20, qPrintable(QString::number(dragged)));
    QVERIFY(fader->hasPendingValue());

    // The device's old level comes back while the move waits: a poll of the
    // fader reaches the device and its answer is held until then.
    if (!subscribed) {
        peer->holdOnce(query);
        QTRY_COMPARE(peer->heldReplies(), 1);
    }
    // The held poll is the client's only request waiting: the next reply is its answer.
    const int before = int(replies.count());
    if (subscribed)
        peer->setAttribute(level, QStringLiteral("-30.0"));
    else
        QCOMPARE(peer->releaseHeld(), 1);
    QTRY_VERIFY(replies.count() > before);
    QVERIFY(fader->hasPendingValue() && fader->sendDelayTimer().isActive());
    QCOMPARE(item->property("value").toInt(), dragged);

    // The delay ends: the user's level goes to the device, once, and stays shown.
    delay.letGo();
    const QString sent = QString::number(dragged * 0.5, 'f', 1);
    QTRY_COMPARE(peer->attribute(level), sent);
    QCOMPARE(log.firstLinesOf("SA "),
             QList<QByteArray>{"SA " + level.toUtf8() + '=' + sent.toUtf8()});
    QVERIFY(!fader->hasPendingValue());
    // The device's next word on the level is the user's, and the knob stays.
    const auto lastReply = [&] {
        float value = 0.0f;
        fader->transform()->replyFloat(value);
        return value;
    };
    QTRY_COMPARE(lastReply(), float(dragged) * 0.5f);
    QCOMPARE(item->property("value").toInt(), dragged);
}

QTEST_MAIN(tst_GoOnline)
#include "tst_GoOnline.moc"
