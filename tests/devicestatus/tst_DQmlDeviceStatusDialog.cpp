/*
 * Opens DQmlDeviceStatusDialog over a bare canvas item with a small QML view and plays the part of
 * the devices. Their protocol accepts requests without answering, so a reload stays open until a
 * test emits the devices' own signals. Tests then look at the dialog's flags, its poll timer, the
 * view's bindings and the recorded log lines. Each test starts from init, which resets the stored
 * polling choice, the log, the engine and the canvas, and ends in cleanup, which tears them down
 * in a fixed order. The timing tests wait on real timers of six and ten seconds.
 */
#include "DQmlDeviceStatusDialog.h"
#include "DeviceStatusInterfaceObject.h"
#include "PProtocol.h"
#include "TText.h"
#include "USettingsStores.h"
#include "VModeManager.h"

#include <QElapsedTimer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using Device = DeviceStatusInterfaceObject;

namespace {

// A device that takes every request and never answers: the test answers
// in the device's name.
class SilentProtocol : public PProtocol
{
public:
    // Returning true reports the request as accepted. Only TText requests leave a trace in kinds,
    // in the order sent, which is how the reboot test tells one device's command from another's.
    bool sendValue(TTransform *pTransform) override
    {
        if (auto *pText = qobject_cast<TText *>(pTransform))
            kinds.append(pText->requestKind());
        return true;
    }
    bool requestList(const QList<TTransform *> &transforms) override
    {
        for (TTransform *pTransform : transforms)
            sendValue(pTransform);
        return true;
    }
    QList<int> kinds;
};

// The debug lines of the run, to see a step that leaves no other trace.
QStringList &debugLines()
{
    static QStringList lines;
    return lines;
}

QtMessageHandler g_previousHandler = nullptr;

// Records every message but passes on only those above debug level, so the dialog's debug lines
// can be counted without filling the test output, while warnings still reach QtTest's own handler.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    debugLines() << message;
    if (g_previousHandler && type != QtDebugMsg)
        g_previousHandler(type, context, message);
}

// Counts entries equal to the whole text, not lines that merely contain it; tests that need a
// partial match use filter instead.
int countLines(const QString &text)
{
    return int(debugLines().count(text));
}

// Logged once per refresh request, including one that is refused or has no device to ask, but not
// by doModal. The tests use it to see a request that changes no state.
const QString kReloadRequested = QStringLiteral("Device Status dialog ReloadData Requested");

} // namespace

class tst_DQmlDeviceStatusDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void metaObject();
    void openCountsAnswersAndCloses();
    void emptyListStillShowsTheView();
    void noViewWithoutContextOrWithBrokenQml();
    void rebootDialogFlag();
    void refreshDuringReload_data();
    void refreshDuringReload();
    void pollingOnThenOff();
    void rebootAnswerReloadsSixSecondsLater();
    void reloadDeferredWhileConfirmationOpen();
    void closedDashboardIgnoresLateAnswers();
    void quitAndDestructionClose();

private:
    void makeDevices(int arrays, int amplifiers);
    std::unique_ptr<DQmlDeviceStatusDialog> openDashboard();
    void answerAll(DQmlDeviceStatusDialog &dialog);
    // Finds the timer by its object name among the dialog's children. Callers dereference the
    // result unchecked, so renaming the timer in the dialog breaks them.
    QTimer *pollTimer(DQmlDeviceStatusDialog &dialog)
    {
        return dialog.findChild<QTimer *>(QStringLiteral("pollTimer"));
    }

    QTemporaryDir m_dir;
    QUrl m_viewUrl;
    std::unique_ptr<QQmlEngine> m_pEngine;
    std::unique_ptr<QQuickItem> m_pCanvas;
    SilentProtocol m_protocol;
    // Owns the devices, while m_devices only lends their pointers to the dialog in list order.
    // Declared after m_protocol so that the devices, which are given a pointer to it, are
    // destroyed first.
    std::vector<std::unique_ptr<Device>> m_owned;
    QList<Device *> m_devices;
};

void tst_DQmlDeviceStatusDialog::initTestCase()
{
    g_previousHandler = qInstallMessageHandler(recordMessage);
    QVERIFY(m_dir.isValid());
    // A small stand-in for the dashboard's root view that reads what the real
    // one reads, so that a missing property or context name shows as a warning.
    QFile file(m_dir.filePath(QStringLiteral("Root.qml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"(import QtQuick
Item {
    objectName: "dashboardRoot"
    visible: false
    anchors.fill: parent
    property bool reloading: deviceStatusController.m_isReloading
    property string updated: deviceStatusController.m_lastUpdatedTime
    property bool hasProxy: typeof deviceStatusListProxyModel !== "undefined"
}
)");
    file.close();
    m_viewUrl = QUrl::fromLocalFile(file.fileName());
}

void tst_DQmlDeviceStatusDialog::init()
{
    // Removes the stored choice rather than writing false, so each test starts from the dialog's
    // own default and does not inherit the switch from the test before.
    USettingsStores::dashboardStore()->remove(QLatin1String(USettingsStores::DashboardPolling));
    debugLines().clear();
    m_pEngine = std::make_unique<QQmlEngine>();
    m_pCanvas = std::make_unique<QQuickItem>();
    // The canvas has to be in place before a dialog opens, because the view becomes its child.
    // Clearing the modal object lets later checks tell that this test's dialog set it.
    VModeManager::instance()->setCanvasObject(m_pCanvas.get());
    VModeManager::instance()->setModalObject(nullptr);
}

void tst_DQmlDeviceStatusDialog::cleanup()
{
    // The stand-in view reads the controller's properties: any QML warning
    // about it means a name or a context property went missing.
    QCOMPARE(debugLines().filter(QStringLiteral("Root.qml:")), QStringList());
    // The borrowed pointers go before the devices they point to.
    m_devices.clear();
    m_owned.clear();
    m_protocol.kinds.clear();
    // A closed view is deleted only when its deferred delete event is handled. Running those
    // events here destroys the view while its canvas and engine still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_pCanvas.reset();
    m_pEngine.reset();
}

// Adds the arrays first and the amplifiers after them, so with makeDevices(2, 1) indexes 0 and 1
// are arrays and index 2 is the amplifier.
void tst_DQmlDeviceStatusDialog::makeDevices(int arrays, int amplifiers)
{
    auto add = [this](const QString &type, const QString &name) {
        m_owned.push_back(std::make_unique<Device>());
        Device *pDevice = m_owned.back().get();
        pDevice->setDeviceType(type);
        pDevice->setName(name);
        // The device is already in m_owned, so the count starts at 1 and runs on across both
        // kinds, giving each device its own loopback address.
        pDevice->setIpAddress(QStringLiteral("127.0.61.%1").arg(m_owned.size()));
        pDevice->setProtocol(&m_protocol);
        m_devices.append(pDevice);
    };
    for (int i = 0; i < arrays; ++i)
        add(QStringLiteral("KVL40R"), QStringLiteral("Array %1").arg(i + 1));
    for (int i = 0; i < amplifiers; ++i)
        add(QStringLiteral("QRM"), QStringLiteral("Amp %1").arg(i + 1));
}

// The controller must be in the context before doModal creates the view, whose bindings read it at
// once. Returns null if doModal refuses; most callers use the result without checking.
std::unique_ptr<DQmlDeviceStatusDialog> tst_DQmlDeviceStatusDialog::openDashboard()
{
    auto pDialog = std::make_unique<DQmlDeviceStatusDialog>();
    m_pEngine->rootContext()->setContextProperty(QStringLiteral("deviceStatusController"),
                                                 pDialog.get());
    pDialog->setSource(m_viewUrl);
    pDialog->setContext(m_pEngine->rootContext());
    if (!pDialog->doModal(m_devices))
        return nullptr;
    return pDialog;
}

// Finishes a running reload by answering for every device. The state is set before the signal, as
// the signal is what the dialog counts. A failed check marks the test as failed but returns only
// from this helper, so the caller runs on.
void tst_DQmlDeviceStatusDialog::answerAll(DQmlDeviceStatusDialog &dialog)
{
    for (Device *pDevice : m_devices) {
        pDevice->raiseNetworkState(Device::Connected);
        emit pDevice->interfaceObjectDataReady();
    }
    QVERIFY(!dialog.isReloading());
}

// The QML view calls these by name; the order is the one it was written against.
void tst_DQmlDeviceStatusDialog::metaObject()
{
    const QMetaObject &meta = DQmlDeviceStatusDialog::staticMetaObject;
    QStringList methods;
    // Starting at the offset leaves out the methods inherited from QObject. The list includes
    // signals, slots and invokable methods, with signals first, as moc orders them.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        methods << QString::fromLatin1(meta.method(i).methodSignature());
    QCOMPARE(methods,
             (QStringList{"lastUpdatedTimeChanged()", "isReloadingChanged()",
                          "deviceListReloadingCompleted()", "deviceRebootedSuccessfully()",
                          "deviceRebootingFailed()", "isRebootDialogOpenChanged()",
                          "onInterfaceObjectDataReady()", "onDeviceRebooted(bool)",
                          "onPollingTimerDispatch()", "closeDeviceStatusDialog()",
                          "refreshDataNow()", "rebootDevice(DeviceStatusInterfaceObject*)",
                          "getCurrentPollingSwitchState()", "setPollingSwitchState(bool)"}));
    QStringList properties;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        properties << QStringLiteral("%1 %2").arg(QLatin1String(property.name()),
                                                  property.isWritable() ? "rw" : "r");
        QVERIFY(property.isFinal());
    }
    QCOMPARE(properties,
             (QStringList{"m_lastUpdatedTime r", "m_isReloading r", "isRebootDialogOpen rw"}));
}

void tst_DQmlDeviceStatusDialog::openCountsAnswersAndCloses()
{
    makeDevices(2, 1);
    auto pDialog = std::make_unique<DQmlDeviceStatusDialog>();
    // The spy and the order list are connected before doModal, so they also see the change that
    // opening causes. That is why this test does not use openDashboard.
    QSignalSpy reloading(pDialog.get(), &DQmlDeviceStatusDialog::isReloadingChanged);
    QStringList order;
    connect(pDialog.get(), &DQmlDeviceStatusDialog::lastUpdatedTimeChanged, this,
            [&] { order << "time"; });
    connect(pDialog.get(), &DQmlDeviceStatusDialog::isReloadingChanged, this,
            [&] { order << "reloading"; });
    connect(pDialog.get(), &DQmlDeviceStatusDialog::deviceListReloadingCompleted, this,
            [&] { order << "completed"; });
    m_pEngine->rootContext()->setContextProperty(QStringLiteral("deviceStatusController"),
                                                 pDialog.get());
    pDialog->setSource(m_viewUrl);
    pDialog->setContext(m_pEngine->rootContext());
    QVERIFY(pDialog->doModal(m_devices));

    // The view lies over the canvas as the modal object, shown.
    auto *pView = qobject_cast<QQuickItem *>(pDialog->view());
    QVERIFY(pView);
    QCOMPARE(pView->objectName(), QStringLiteral("dashboardRoot"));
    QCOMPARE(pView->parentItem(), m_pCanvas.get());
    QVERIFY(pView->isVisible());
    QCOMPARE(VModeManager::instance()->modalObject(), pView);
    QCOMPARE(m_pEngine->rootContext()
                 ->contextProperty(QStringLiteral("deviceStatusListProxyModel"))
                 .value<QObject *>(),
             pDialog->proxyModel());
    QVERIFY(pView->property("hasProxy").toBool());
    QCOMPARE(pDialog->proxyModel()->sourceModel(), pDialog->deviceListModel());
    QCOMPARE(pDialog->deviceListModel()->rowCount(), 3);
    QVERIFY(countLines(QStringLiteral("Device Status Dialog DoModal called.")) == 1);

    // Reloading until the third answer.
    QVERIFY(pDialog->isReloading());
    QVERIFY(pView->property("reloading").toBool());
    QCOMPARE(reloading.size(), 1);
    QCOMPARE(pDialog->lastUpdatedTime(), QString());
    // Opening has already added a "reloading" entry; only what the answers cause should remain.
    order.clear();
    m_devices.at(0)->raiseNetworkState(Device::FaultDetected);
    emit m_devices.at(0)->interfaceObjectDataReady();
    // Each answer recounts and collapses the cards.
    QCOMPARE(pDialog->proxyModel()->getKVL40RCount(), QStringLiteral("2"));
    QCOMPARE(pDialog->proxyModel()->arraySlices().size(), 2);
    // Expanded by hand first, so that the check after the answer proves the collapse.
    m_devices.at(1)->setExpanded(true);
    m_devices.at(1)->raiseNetworkState(Device::Connected);
    emit m_devices.at(1)->interfaceObjectDataReady();
    QVERIFY(!m_devices.at(1)->isExpanded());
    QVERIFY(pDialog->isReloading());
    // Two of three answers are in, and none of the three signals has been sent yet.
    QVERIFY(order.isEmpty());

    // The text shows whole minutes, so a minute may turn during the answer. If it starts at
    // 09:59:59 the text can read 09:59 or 10:00, and one of the two samples matches either way.
    const QDateTime before = QDateTime::currentDateTime();
    m_devices.at(2)->raiseNetworkState(Device::Standby);
    emit m_devices.at(2)->interfaceObjectDataReady();
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(!pDialog->isReloading());
    // The time is set before the flag drops, so a view reacting to the end of the reload already
    // reads the new time. The completion signal comes last.
    QCOMPARE(order, (QStringList{"time", "reloading", "completed"}));
    QCOMPARE(countLines(QStringLiteral("Fin!!!")), 1);
    const QString format = QStringLiteral("dd MMM yyyy hh:mm AP");
    const QString updated = pDialog->lastUpdatedTime();
    QVERIFY2(updated == "Last updated at: " + before.toString(format)
                 || updated == "Last updated at: " + after.toString(format),
             qPrintable(updated));
    // Checks the shape apart from the value: a two-digit hour on the 12-hour clock, so 14:05 has
    // to appear as 02:05 PM.
    QVERIFY2(
        QRegularExpression(
            QStringLiteral("^Last updated at: \\d\\d \\w{3} \\d{4} (0\\d|1[0-2]):\\d\\d (AM|PM)$"))
            .match(updated)
            .hasMatch(),
        qPrintable(updated));
    QCOMPARE(pView->property("updated").toString(), updated);
    // Polling is off by default: no re-poll armed.
    QVERIFY(!pDialog->getCurrentPollingSwitchState());
    QVERIFY(!pollTimer(*pDialog)->isActive());

    // Close: the view goes, the modal object clears, the devices are reset
    // but stay with their owner; the finish time is kept.
    QPointer<QObject> pGone = pView;
    pDialog->closeDeviceStatusDialog();
    QVERIFY(!pDialog->view());
    QCOMPARE(VModeManager::instance()->modalObject(), nullptr);
    // This device was left in FaultDetected, so Connecting shows that the close reset it.
    QCOMPARE(m_devices.at(0)->networkState(), int(Device::Connecting));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!pGone);
    QCOMPARE(pDialog->lastUpdatedTime(), updated);
    // A second close with no view open must do no harm.
    pDialog->closeDeviceStatusDialog();

    // Reopened: the old time until the new refresh completes, and each device
    // counted once however often it was connected.
    QVERIFY(pDialog->doModal(m_devices));
    QVERIFY(pDialog->isReloading());
    QVERIFY(pDialog->view()->property("reloading").toBool());
    QCOMPARE(pDialog->view()->property("updated").toString(), updated);
    // Asked for during a reload with polling off, so it is dropped and must not raise the number
    // of answers awaited. Had reopening connected the devices twice, the first two answers would
    // count as four and end the reload before the third.
    pDialog->refreshDataNow();
    emit m_devices.at(0)->interfaceObjectDataReady();
    emit m_devices.at(1)->interfaceObjectDataReady();
    QVERIFY(pDialog->isReloading());
    emit m_devices.at(2)->interfaceObjectDataReady();
    QVERIFY(!pDialog->isReloading());
    // The new view's bindings follow the controller after the close cut its
    // connections.
    auto *pNewView = qobject_cast<QQuickItem *>(pDialog->view());
    QVERIFY(!pNewView->property("reloading").toBool());
}

void tst_DQmlDeviceStatusDialog::emptyListStillShowsTheView()
{
    auto pDialog = openDashboard();
    QVERIFY(pDialog);
    QVERIFY(pDialog->view());
    QVERIFY(!pDialog->isReloading());
    // With no devices the proxy model is never put into the context, so the view has to cope with
    // the name being undefined.
    QVERIFY(!pDialog->view()->property("hasProxy").toBool());
    QVERIFY(!m_pEngine->rootContext()
                 ->contextProperty(QStringLiteral("deviceStatusListProxyModel"))
                 .isValid());
    // Nothing to ask: a refresh must not leave the busy indicator running.
    pDialog->refreshDataNow();
    QVERIFY(!pDialog->isReloading());
    QCOMPARE(countLines(kReloadRequested), 1);
}

void tst_DQmlDeviceStatusDialog::noViewWithoutContextOrWithBrokenQml()
{
    makeDevices(1, 0);
    {
        // Without a context the refresh still runs.
        DQmlDeviceStatusDialog dialog;
        QVERIFY(dialog.doModal(m_devices));
        QVERIFY(!dialog.view());
        QVERIFY(dialog.isReloading());
        QCOMPARE(VModeManager::instance()->modalObject(), nullptr);
        emit m_devices.at(0)->interfaceObjectDataReady();
        QVERIFY(!dialog.isReloading());
    }
    {
        DQmlDeviceStatusDialog dialog;
        dialog.setSource(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("Missing.qml"))));
        dialog.setContext(m_pEngine->rootContext());
        QVERIFY(dialog.doModal(m_devices));
        QVERIFY(!dialog.view());
        // A component that fails to load is logged once and leaves no view, yet doModal still
        // returns true.
        QVERIFY(debugLines().filter(QStringLiteral("Error loading component:")).size() == 1);
        // Nothing open, so closing leaves the devices' data alone.
        m_devices.at(0)->raiseNetworkState(Device::Connected);
        dialog.closeDeviceStatusDialog();
        QCOMPARE(m_devices.at(0)->networkState(), int(Device::Connected));
    }
}

void tst_DQmlDeviceStatusDialog::rebootDialogFlag()
{
    // A reboot goes to the device's own protocol: REBOOT for an array, the
    // standby cycle for an amplifier.
    makeDevices(1, 1);
    DQmlDeviceStatusDialog dialog;
    // Called by name, the way QML does it, which also checks that the argument type is known to
    // the meta-object system.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "rebootDevice",
                                      Q_ARG(DeviceStatusInterfaceObject *, m_devices.at(0))));
    dialog.rebootDevice(m_devices.at(1));
    dialog.rebootDevice(nullptr);
    // The array's request comes first and the amplifier's second; the null device adds nothing.
    QCOMPARE(m_protocol.kinds, (QList<int>{34, 2}));

    QSignalSpy changed(&dialog, &DQmlDeviceStatusDialog::isRebootDialogOpenChanged);
    QVERIFY(dialog.setProperty("isRebootDialogOpen", true));
    QVERIFY(dialog.isRebootDialogOpen());
    // Setting the value it already has must not signal, so the count stays at 1 and reaches 2 only
    // when the flag is cleared.
    dialog.setRebootDialogOpen(true);
    QCOMPARE(changed.size(), 1);
    dialog.setRebootDialogOpen(false);
    QCOMPARE(changed.size(), 2);

    // The reboot answer reaches the view as success or failure.
    QSignalSpy succeeded(&dialog, &DQmlDeviceStatusDialog::deviceRebootedSuccessfully);
    QSignalSpy failed(&dialog, &DQmlDeviceStatusDialog::deviceRebootingFailed);
    dialog.onDeviceRebooted(true);
    dialog.onDeviceRebooted(false);
    QCOMPARE(succeeded.size(), 1);
    QCOMPARE(failed.size(), 1);
}

void tst_DQmlDeviceStatusDialog::refreshDuringReload_data()
{
    QTest::addColumn<bool>("polling");
    QTest::newRow("switch off") << false;
    QTest::newRow("switch on") << true;
}

void tst_DQmlDeviceStatusDialog::refreshDuringReload()
{
    QFETCH(bool, polling);
    makeDevices(1, 1);
    // Stored before the dashboard opens, so the switch is already in place when the first reload
    // starts.
    USettingsStores::dashboardStore()->setValue(QLatin1String(USettingsStores::DashboardPolling),
                                                polling);
    auto pDialog = openDashboard();
    QVERIFY(pDialog->isReloading());
    QSignalSpy reloading(pDialog.get(), &DQmlDeviceStatusDialog::isReloadingChanged);
    pDialog->refreshDataNow();
    pDialog->refreshDataNow();
    // Dropped with the switch off; one pending re-poll with it on.
    QCOMPARE(reloading.size(), 0);
    QCOMPARE(pollTimer(*pDialog)->isActive(), polling);
    QCOMPARE(pollTimer(*pDialog)->interval(), 10000);
    QVERIFY(pollTimer(*pDialog)->isSingleShot());
    answerAll(*pDialog);
    // With the switch on, the end of the reload leaves the timer armed for the next poll; with it
    // off, nothing is armed.
    QCOMPARE(pollTimer(*pDialog)->isActive(), polling);
}

void tst_DQmlDeviceStatusDialog::pollingOnThenOff()
{
    makeDevices(1, 1);
    auto pDialog = openDashboard();
    answerAll(*pDialog);
    // Switching on starts the timer at once; the store keeps the choice.
    pDialog->setPollingSwitchState(true);
    QVERIFY(pDialog->getCurrentPollingSwitchState());
    QVERIFY(USettingsStores::dashboardStore()
                ->value(QLatin1String(USettingsStores::DashboardPolling))
                .toBool());
    QVERIFY(pollTimer(*pDialog)->isActive());
    // A reload stops it; its completion starts the next 10 s.
    pDialog->refreshDataNow();
    QVERIFY(!pollTimer(*pDialog)->isActive());
    answerAll(*pDialog);
    QVERIFY(pollTimer(*pDialog)->isActive());

    // Switching off lets the running timer fire once more.
    pDialog->setPollingSwitchState(false);
    QVERIFY(!pDialog->getCurrentPollingSwitchState());
    QVERIFY(pollTimer(*pDialog)->isActive());
    QElapsedTimer clock;
    clock.start();
    // The wait runs the event loop, which the timer needs to fire. The clock starts after the 10 s
    // timer did, and coarse Qt timers may be five percent early, so the lower bound is 9 s and the
    // upper leaves 3 s to spare.
    QTRY_VERIFY_WITH_TIMEOUT(pDialog->isReloading(), 13000);
    QVERIFY2(clock.elapsed() > 9000, qPrintable(QString::number(clock.elapsed())));
    // That reload, switch off, arms nothing.
    answerAll(*pDialog);
    QVERIFY(!pollTimer(*pDialog)->isActive());
}

void tst_DQmlDeviceStatusDialog::rebootAnswerReloadsSixSecondsLater()
{
    makeDevices(1, 1);
    auto pDialog = openDashboard();
    answerAll(*pDialog);
    QSignalSpy failed(pDialog.get(), &DQmlDeviceStatusDialog::deviceRebootingFailed);
    // The device reports the reboot through its own signal; the switch is off.
    QElapsedTimer clock;
    clock.start();
    // A failed reboot still leads to a reload. The failure signal goes out at once, while the
    // reload waits its six seconds.
    emit m_devices.at(0)->deviceRebooted(false);
    QCOMPARE(failed.size(), 1);
    QVERIFY(!pDialog->isReloading());
    QTRY_VERIFY_WITH_TIMEOUT(pDialog->isReloading(), 9000);
    QVERIFY2(clock.elapsed() > 5500, qPrintable(QString::number(clock.elapsed())));
    answerAll(*pDialog);
    // The delayed reload is a single one: once answered, it does not start regular polling.
    QVERIFY(!pollTimer(*pDialog)->isActive());
}

void tst_DQmlDeviceStatusDialog::reloadDeferredWhileConfirmationOpen()
{
    makeDevices(1, 0);
    auto pDialog = openDashboard();
    answerAll(*pDialog);
    pDialog->setRebootDialogOpen(true);
    QSignalSpy succeeded(pDialog.get(), &DQmlDeviceStatusDialog::deviceRebootedSuccessfully);
    emit m_devices.at(0)->deviceRebooted(true);
    QCOMPARE(succeeded.size(), 1);

    // Six seconds on the refresh is refused and retried in 10 s, switch off.
    QTRY_VERIFY_WITH_TIMEOUT(countLines(kReloadRequested) == 1, 9000);
    QVERIFY(!pDialog->isReloading());
    QVERIFY(pollTimer(*pDialog)->isActive());
    QVERIFY(!pDialog->getCurrentPollingSwitchState());

    pDialog->setRebootDialogOpen(false);
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(pDialog->isReloading(), 13000);
    // The clock starts only after the refusal has been noticed and checked, by which time the 10 s
    // timer is already running, so the bound is looser than in the polling test.
    QVERIFY2(clock.elapsed() > 8000, qPrintable(QString::number(clock.elapsed())));
    // One refused request and one that went through.
    QCOMPARE(countLines(kReloadRequested), 2);
}

void tst_DQmlDeviceStatusDialog::closedDashboardIgnoresLateAnswers()
{
    makeDevices(2, 0);
    auto pDialog = openDashboard();
    // One of two answers, so the close comes in the middle of a reload.
    emit m_devices.at(0)->interfaceObjectDataReady();
    // A reboot answered just before the close arms a refresh for later.
    emit m_devices.at(1)->deviceRebooted(true);
    pDialog->closeDeviceStatusDialog();
    QVERIFY(!pDialog->isReloading());

    // Late answers reach nothing.
    m_devices.at(1)->raiseNetworkState(Device::Connected);
    emit m_devices.at(1)->interfaceObjectDataReady();
    emit m_devices.at(1)->deviceRebooted(true);
    // The reload was abandoned and not completed: the late answer would have been the second of
    // two, and it must not finish it.
    QCOMPARE(countLines(QStringLiteral("Fin!!!")), 0);

    // The armed refresh finds the dashboard closed: it asks no device and
    // leaves no busy state behind for the next open.
    QTRY_VERIFY_WITH_TIMEOUT(countLines(kReloadRequested) == 1, 9000);
    QVERIFY(!pDialog->isReloading());
    // A refresh that went ahead would have put the device back to Connecting, as the reopening
    // below does.
    QCOMPARE(m_devices.at(1)->networkState(), int(Device::Connected));
    QVERIFY(!pollTimer(*pDialog)->isActive());
    QVERIFY(pDialog->doModal(m_devices));
    QVERIFY(pDialog->isReloading());
    QCOMPARE(m_devices.at(1)->networkState(), int(Device::Connecting));
}

void tst_DQmlDeviceStatusDialog::quitAndDestructionClose()
{
    makeDevices(1, 0);
    auto pDialog = openDashboard();
    QPointer<QObject> pView = pDialog->view();
    QVERIFY(pView);
    // Emits the application's signal by name without ending the test's event loop; the dialog has
    // to close its view in response.
    QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit"));
    QVERIFY(!pDialog->view());
    QCOMPARE(VModeManager::instance()->modalObject(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!pView);

    // The close at quit must leave the dialog able to open again, which also sets up the second
    // half.
    QVERIFY(pDialog->doModal(m_devices));
    pView = pDialog->view();
    QVERIFY(pView);
    m_devices.at(0)->raiseNetworkState(Device::Connected);
    // Destroying an open dialog has to do the same work as closing it: clear the modal object,
    // reset the devices and release the view. The devices outlive it, so their state can still be
    // read.
    pDialog.reset();
    QCOMPARE(VModeManager::instance()->modalObject(), nullptr);
    QCOMPARE(m_devices.at(0)->networkState(), int(Device::Connecting));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!pView);
}

QTEST_MAIN(tst_DQmlDeviceStatusDialog)
#include "tst_DQmlDeviceStatusDialog.moc"
