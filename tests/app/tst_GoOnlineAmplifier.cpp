// A network amplifier taken online as a user does it: its output's fader,
// mute button and meter dropped from the project tree, the panel set saved
// and reopened through the File menu, then "&Go Online..." against the
// simulated amplifier on port 80 of its own loopback address.
#include <QtTest>

#include "CComposite.h"
#include "CControl.h"
#include "DIPAddressChangeDialog.h"
#include "HChassis.h"
#include "IRestAPIClient.h"
#include "QrmAmplifierSession.h"
#include "QrmRestApiRepository.h"
#include "UMessageBox.h"
#include "USettingsStores.h"
#include "VQmlFrame.h"
#include "WButton.h"
#include "WMeter.h"
#include "WSlider.h"

#include "AmplifierPeer.h"
#include "support/DropFixture.h"
#include "support/ModalDriver.h"
#include "support/TestTicks.h"
#include "support/OnlineDesign.h"

#include <QDialogButtonBox>
#include <QDirIterator>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QQuickItem>
#include <cmath>

namespace {

const QString kAddress = QStringLiteral("127.0.243.1");
const QString kUser = QStringLiteral("rackadmin7");
const QString kPassword = QStringLiteral("pässwörd");
const QString kOutput = QStringLiteral("Amp Out 2");
// The amplifier's 5 s poll shortened; the button keeps its own 5 s guard,
// two polls and more, so a poll comes within it though the thread stalls at
// the click.
constexpr int PollMs = QrmRestApiRepository::PollIntervalMs * 2 / 5;
constexpr int GuardMs = WButton::ReplyGuardMs;

// A design of one network amplifier whose second output (channel 1) is the
// node the controls are dropped from.
QString amplifierDesign(const QString &address)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project version=\"4.2\">\n<Nodes>\n"
               "<Node className=\"Korvane.Forge.Nodes.Devices.Wembo\" typeNumber=\"0\">\n"
               "<Property name=\"title\" value=\"QRM3505D\" />\n"
               "<Property name=\"label\" value=\"Amplifier\" />\n"
               "<Property name=\"nodeID\" value=\"50\" />\n"
               "<Property name=\"ipAddress\" value=\"%1\" />\n"
               "<Property name=\"deviceType\" value=\"QRM3505D\" />\n</Node>\n"
               "<Node className=\"Korvane.Forge.Nodes.Devices.Output\" cardType=\"4x4 Mic/Line\" "
               "typeNumber=\"2\" portIndex=\"0\" pinIndex=\"1\">\n"
               "<Property name=\"title\" value=\"Output 2\" />\n"
               "<Property name=\"label\" value=\"%2\" />\n"
               "<Property name=\"nodeID\" value=\"52\" />\n"
               "<Property name=\"channel\" value=\"1\" />\n</Node>\n"
               "</Nodes>\n<Assignment />\n</Project>\n")
        .arg(address, kOutput);
}

template<typename W>
W *widgetOf(CComposite *panel, const char *key)
{
    for (int i = 0; panel && i < panel->count(); ++i) {
        if (auto *widget = qobject_cast<W *>(panel->at(i)->findWidget(QLatin1String(key))))
            return widget;
    }
    return nullptr;
}

QQuickItem *itemOf(WWidget *widget)
{
    return widget ? qobject_cast<QQuickItem *>(widget->rootItem()) : nullptr;
}

QRect sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

// Share of pixels in the rectangle whose colour is near the given one.
double shareNear(const QImage &image, const QRect &rect, QColor colour)
{
    int near = 0;
    int all = 0;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ++all;
            if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
                && qAbs(c.blue() - colour.blue()) < 40)
                ++near;
        }
    }
    return all ? double(near) / all : 0.0;
}

// Drags the fader's knob, as a finger does, until the fader shows the
// position; the mouse moves in whole pixels, so a drag may land a position
// off and is corrected by the next.
bool dragFaderTo(QQuickWindow *window, QQuickItem *fader, int position)
{
    auto *knob = fader->findChild<QQuickItem *>(QStringLiteral("knob"));
    if (!knob)
        return false;
    for (int attempt = 0; attempt < 6; ++attempt) {
        const double scale = fader->property("positionScale").toDouble();
        const double minimum = fader->property("minimumValue").toDouble();
        const double travel = fader->property("travel").toDouble();
        if (scale <= 0)
            return false;
        // The fader's bottom is its minimum.
        const double y = travel - (position - minimum) / scale;
        const QPointF from = knob->mapToScene(QPointF(knob->width() / 2, knob->height() / 2));
        const QPointF to = knob->parentItem()->mapToScene(
            QPointF(knob->x() + knob->width() / 2, y + knob->height() / 2));
        QTest::mousePress(window, Qt::LeftButton, {}, from.toPoint());
        QTest::mouseMove(window, ((from + to) / 2).toPoint());
        QTest::mouseMove(window, to.toPoint());
        QTest::mouseRelease(window, Qt::LeftButton, {}, to.toPoint());
        if (fader->property("value").toInt() == position)
            return true;
    }
    return false;
}

// Every message logged while it exists, debug output included (recorded,
// not printed).
struct LogRecorder
{
    LogRecorder()
    {
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        previous() = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                lines() << message;
                if (type != QtDebugMsg && previous())
                    previous()(type, context, message);
            });
    }
    ~LogRecorder()
    {
        qInstallMessageHandler(previous());
        QLoggingCategory::setFilterRules(QString());
    }
    static QStringList &lines()
    {
        static QStringList all;
        return all;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
};

// Whether any file under the folder holds the text, read as UTF-8 or UTF-16.
bool folderHolds(const QString &folder, const QString &text)
{
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        if (bytes.contains(text.toUtf8()))
            return true;
        const QString wide = QString::fromUtf16(
            reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
        if (wide.contains(text))
            return true;
    }
    return false;
}

// The poll timer's ticks so far at each post the amplifier's repository
// makes, taken as it posts (on the thread that posts: its reply is made under
// the network manager), the ticks counted before a tick's own handler posts.
class PostTicks : public QObject
{
public:
    PostTicks(const QTimer *pollTimer, QObject *manager)
        : m_manager(manager)
    {
        const_cast<QTimer *>(pollTimer)->installEventFilter(this);
        manager->installEventFilter(this);
    }
    int ticks = 0;
    QList<int> atPosts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_manager) {
            if (event->type() == QEvent::Timer)
                ++ticks;
            return false;
        }
        if (event->type() == QEvent::ChildAdded) {
            const QPointer<QObject> child = static_cast<QChildEvent *>(event)->child();
            const int at = ticks;
            // Still being made: what it is shows at the next turn of the loop.
            QMetaObject::invokeMethod(
                this,
                [this, child, at] {
                    if (qobject_cast<QNetworkReply *>(child))
                        atPosts << at;
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QObject *m_manager;
};

} // namespace

class tst_GoOnlineAmplifier : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void amplifierPanelGoesOnlineAndBack();
    void movedAmplifierIsReachedAtItsNewAddressOnly();
};

void tst_GoOnlineAmplifier::initTestCase()
{
    const auto store = USettingsStores::mainStore();
    store->setValue(QLatin1String(USettingsStores::AmplifierUser), kUser);
    store->setValue(QLatin1String(USettingsStores::AmplifierPassword), kPassword);
}

void tst_GoOnlineAmplifier::cleanupTestCase()
{
    const auto store = USettingsStores::mainStore();
    store->remove(QLatin1String(USettingsStores::AmplifierUser));
    store->remove(QLatin1String(USettingsStores::AmplifierPassword));
}

void tst_GoOnlineAmplifier::amplifierPanelGoesOnlineAndBack()
{
    LogRecorder log;
    AmplifierPeer peer;
    QVERIFY2(peer.listen(QHostAddress(kAddress)), "port 80 needs root");
    peer.setCredentials(kUser, kPassword);
    peer.setGain(0, 0.125);
    peer.setGain(1, 0.25);
    // Only the meter's own output, the second, is at full scale.
    peer.setOutputLevels({0.04, 40.0, 0.04, 0.04});

    // Outlives the application, which holds a lock in it to the end.
    QTemporaryDir extract;
    USettingsStores::mainStore()->setValue(QLatin1String(USettingsStores::PathArchive),
                                           extract.path());
    UMessageBox::TestHook boxes;
    DropApp app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    const QString fixture = app.dir.filePath(QStringLiteral("amplifier.tkw"));
    QVERIFY(OnlineDesign::writeFile(fixture, amplifierDesign(kAddress)));
    QVERIFY(app.openDesign(fixture));

    // The output's fader, mute button and meter dropped from the project tree.
    QStandardItem *output = app.entry(kOutput);
    QVERIFY2(output, "the amplifier's output is not in the project tree");
    QStringList offered;
    for (int row = 0; row < output->rowCount(); ++row)
        offered << output->child(row)->text();
    QVERIFY2(app.dropControl(app.entry(kOutput, QStringLiteral("Level")), 20, 20),
             qPrintable(offered.join(QLatin1Char(','))));
    QVERIFY(app.dropControl(app.entry(kOutput, QStringLiteral("Mute")), 140, 20));
    QVERIFY(app.dropControl(app.entry(kOutput, QStringLiteral("Meter")), 260, 20));

    // Saved as an archive and reopened through File > Open Remote app File...
    // (the design's own open ended its file-dialog hook).
    UFileDialog::TestHook files;
    const QString cpz = app.dir.filePath(QStringLiteral("amplifier.cpz"));
    files.answer(cpz);
    app.action(ActionSave)->trigger();
    QVERIFY(QFile::exists(cpz));
    files.answer(cpz);
    app.action(ActionOpen)->trigger();
    MModel *model = app.model.get();
    QVERIFY(model->currentPanel());
    QVERIFY(app.action(ActionGoOnline)->isEnabled());
    auto *fader = widgetOf<WSlider>(model->currentPanel(), "slider");
    auto *mute = widgetOf<WButton>(model->currentPanel(), "button");
    auto *meter = widgetOf<WMeter>(model->currentPanel(), "meter");
    QVERIFY(fader && mute && meter);
    QVERIFY(fader->isQrmDevice() && mute->isQrmDevice() && meter->isQrmDevice());
    QCOMPARE(fader->ioIndex(), 1);
    HChassis *chassis = qobject_cast<HChassis *>(meter->chassis());
    QVERIFY(chassis && chassis->restApiRepository());
    chassis->restApiRepository()->setPollIntervalMs(PollMs);
    mute->setReplyGuardMs(GuardMs);

    // Opening the design, dropping and reopening made no connection.
    QTest::qWait(300);
    QCOMPARE(peer.connections(), 0);
    QCOMPARE(peer.streamConnections(), 0);

    VQmlFrame *frame = model->qmlFrame();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    QQuickItem *meterItem = itemOf(meter);
    QImage shot = app.grabCanvas();
    const QRect meterRect = sceneRect(meterItem);
    QVERIFY(shareNear(shot, meterRect, QColor(0xff, 0x80, 0x00)) < 0.005);

    // Go Online: both subtree reads at once, signed with the stored pair, and one stream.
    peer.setFrameRate(20);
    QVERIFY(chassis->amplifierSession() && chassis->amplifierSession()->restClient());
    auto *manager = chassis->amplifierSession()->restClient()->findChild<QNetworkAccessManager *>();
    QVERIFY(manager && chassis->restApiRepository()->pollTimer());
    PostTicks posts(chassis->restApiRepository()->pollTimer(), manager);
    QElapsedTimer sinceOnline;
    sinceOnline.start();
    app.action(ActionGoOnline)->trigger();
    QVERIFY(model->isOnline());
    QTRY_VERIFY_WITH_TIMEOUT(peer.outputReads() >= 1 && peer.inputReads() >= 1, 30000);
    // At once: both posted by going online itself, before the poll's first
    // tick. Counted in ticks, which a stall holds up as well.
    QTRY_VERIFY_WITH_TIMEOUT(posts.atPosts.size() >= 2, 30000);
    QCOMPARE(posts.atPosts.mid(0, 2), (QList<int>{0, 0}));
    QCOMPARE(peer.outputReads(), 1);
    QCOMPARE(peer.inputReads(), 1);
    QCOMPARE(peer.lastAuthorization(),
             QByteArray("Basic ") + (kUser + QLatin1Char(':') + kPassword).toUtf8().toBase64());
    QTRY_COMPARE(peer.streamConnections(), 1);
    QTRY_COMPARE(peer.openStreams(), 1);

    // The meter follows its output's pushed level, on screen.
    QTRY_VERIFY(peer.framesSent() > 0);
    QTRY_COMPARE(meterItem->property("colorAtPoint3").value<QColor>().name(),
                 QStringLiteral("#ff8000"));
    shot = app.grabCanvas();
    QVERIFY2(shareNear(shot, meterRect, QColor(0xff, 0x80, 0x00)) > 0.005,
             "the meter shows no level");
    QVERIFY(shareNear(shot, meterRect, QColor(0x21, 0xf3, 0x21)) > 0.05);

    // The reads come again every poll: posted by its first tick, one poll
    // skipped would be the second. Counted in ticks: two reads, no more, up
    // to the poll's second tick, which the test waits for.
    QTRY_VERIFY_WITH_TIMEOUT(peer.outputReads() >= 2 && peer.inputReads() >= 2, 30000);
    const qint64 second = sinceOnline.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(posts.ticks >= 2, 30000);
    QCoreApplication::processEvents();
    QCOMPARE(posts.atPosts.mid(0, 4), (QList<int>{0, 0, 1, 1}));
    QVERIFY2(
        posts.atPosts.size() == 4 || posts.atPosts.at(4) >= 2,
        qPrintable(QStringLiteral("a fifth read posted at tick %1").arg(posts.atPosts.value(4))));
    // Not before the poll, 2000 ms after going online, on the wall clock.
    QVERIFY2(second > PollMs - 500, qPrintable(QString::number(second)));
    QCOMPARE(peer.lastAuthorization(),
             QByteArray("Basic ") + (kUser + QLatin1Char(':') + kPassword).toUtf8().toBase64());
    QCOMPARE(peer.streamConnections(), 1);

    // A click on the mute mutes the amplifier's channel, three tenths of a
    // poll after one so that the next comes well within the button's guard.
    QTest::qWait(PollMs * 3 / 10);
    QElapsedTimer sinceClick;
    struct Seen
    {
        bool guarded;
        bool peerMuted;
        bool shown;
    };
    QList<Seen> seen;
    QObject context;
    connect(chassis->restApiRepository(), &QrmRestApiRepository::qrmRestPostSuccess, &context,
            [&](QrmRestModel reply) {
                seen << Seen{mute->replyGuardTimer().isActive(), reply.channelMutes.value(1),
                             mute->rootProperty("checked").toBool()};
            });
    sinceClick.start();
    QTest::mouseClick(frame, Qt::LeftButton, {}, sceneRect(itemOf(mute)).center());
    QTRY_VERIFY(peer.mute(1));
    QVERIFY(mute->rootProperty("checked").toBool());
    QCOMPARE(peer.mute(0), false);

    // Unmuted at the amplifier: the poll within the guard leaves the button,
    // the first one after it shows the change.
    peer.setMute(1, false);
    QTRY_VERIFY_WITH_TIMEOUT(!mute->rootProperty("checked").toBool(), 30000);
    // Each reply sorted as it came: within the guard or after it.
    bool guardedPollSeen = false;
    for (const Seen &reply : std::as_const(seen)) {
        if (reply.guarded) {
            QVERIFY(reply.shown);
            guardedPollSeen = guardedPollSeen || !reply.peerMuted;
        }
    }
    QVERIFY2(guardedPollSeen, "no poll came within the guard");
    QVERIFY(sinceClick.elapsed() >= GuardMs);

    // Dragging the fader writes the gain of the dB rule: 0 dB is 1.0 and
    // -30 dB 2^-5 (positions are half dB).
    auto *faderItem = itemOf(fader);
    QVERIFY(dragFaderTo(frame, faderItem, 0));
    QTRY_COMPARE(peer.gain(1), 1.0);
    QVERIFY(dragFaderTo(frame, faderItem, -60));
    QTRY_COMPARE(peer.gain(1), std::pow(2.0, -5.0));
    // The first poll after its 2 s guard shows the level it wrote.
    QSignalSpy polled(chassis->restApiRepository(), &QrmRestApiRepository::qrmRestPostSuccess);
    TestTicks guarded;
    guarded.start();
    QTRY_VERIFY_WITH_TIMEOUT(!fader->amplifierGuard().isActive(), 30000);
    // Right 2000 ms from the drag, 80 ticks at most; a doubled guard 160: halfway.
    QVERIFY2(guarded.count() < 120, qPrintable(QStringLiteral("%1 ticks").arg(guarded.count())));
    polled.clear();
    QTRY_VERIFY_WITH_TIMEOUT(!polled.isEmpty(), 6000);
    QCOMPARE(faderItem->property("value").toInt(), -60);
    QCOMPARE(peer.gain(0), 0.125);
    QVERIFY(!peer.writtenValues().isEmpty());

    // Go Online again: the reads stop, the stream closes with 1000, the meter empties.
    const int reads = peer.outputReads();
    app.action(ActionGoOnline)->trigger();
    QVERIFY(!model->isOnline());
    QTRY_COMPARE(peer.openStreams(), 0);
    QCOMPARE(peer.lastCloseCode(), 1000);
    QVERIFY(!chassis->restApiRepository()->isPolling());
    QTRY_COMPARE(meterItem->property("colorAtPoint3").value<QColor>().name(),
                 QStringLiteral("#c3c3c3"));
    shot = app.grabCanvas();
    QVERIFY2(shareNear(shot, meterRect, QColor(0xff, 0x80, 0x00)) < 0.005,
             "the meter still shows a level");
    QTest::qWait(2 * PollMs);
    QCOMPARE(peer.outputReads(), reads);
    QCOMPARE(peer.streamConnections(), 1);
    QCOMPARE(boxes.shown().size(), 0);

    // Neither credential reached the log, the archive or the files it holds.
    const QString all = LogRecorder::lines().join(QLatin1Char('\n'));
    QVERIFY(all.contains(QStringLiteral("ws://127.0.243.1/socket.io"))); // the run was logged
    QVERIFY(!all.contains(kUser));
    QVERIFY(!all.contains(kPassword));
    QVERIFY(!all.contains(
        QString::fromLatin1((kUser + QLatin1Char(':') + kPassword).toUtf8().toBase64())));
    QDirIterator unpacked(extract.path(), {QStringLiteral("*.cpf")}, QDir::Files,
                          QDirIterator::Subdirectories);
    QVERIFY2(unpacked.hasNext(), "the reopened archive left no panel file to read");
    for (const QString &folder : {app.dir.path(), extract.path()}) {
        QVERIFY(!folderHolds(folder, kUser));
        QVERIFY(!folderHolds(folder, kPassword));
    }
}

void tst_GoOnlineAmplifier::movedAmplifierIsReachedAtItsNewAddressOnly()
{
    AmplifierPeer before;
    QVERIFY(before.listen(QHostAddress(QStringLiteral("127.0.243.2"))));
    AmplifierPeer after;
    QVERIFY(after.listen(QHostAddress(QStringLiteral("127.0.243.3"))));
    for (AmplifierPeer *peer : {&before, &after})
        peer->setCredentials(kUser, kPassword);

    UMessageBox::TestHook boxes;
    DropApp app;
    QVERIFY(QTest::qWaitForWindowExposed(app.window()));
    const QString fixture = app.dir.filePath(QStringLiteral("amplifier.tkw"));
    QVERIFY(OnlineDesign::writeFile(fixture, amplifierDesign(QStringLiteral("127.0.243.2"))));
    QVERIFY(app.openDesign(fixture));
    QVERIFY(app.dropControl(app.entry(kOutput, QStringLiteral("Mute")), 20, 20));
    MModel *model = app.model.get();
    auto *mute = widgetOf<WButton>(model->currentPanel(), "button");
    QVERIFY(mute);
    // Saved, as Go Online asks.
    UFileDialog::TestHook files;
    files.answer(app.dir.filePath(QStringLiteral("moved.cpz")));
    app.action(ActionSave)->trigger();
    QVERIFY(app.action(ActionGoOnline)->isEnabled());

    // Online and back at the design's address.
    app.action(ActionGoOnline)->trigger();
    QTRY_COMPARE(before.inputReads(), 1);
    QTRY_COMPARE(before.openStreams(), 1);
    app.action(ActionGoOnline)->trigger();
    QTRY_COMPARE(before.openStreams(), 0);
    before.clearCounters();

    // File > Update Remote app IP Addresses... moves it to 127.0.243.3.
    int dialogs = 0;
    ModalDriver::whenAnyOpen([&dialogs](QDialog *dialog) {
        if (!qobject_cast<DIPAddressChangeDialog *>(dialog))
            return;
        ++dialogs;
        dialog->findChild<QSpinBox *>(QStringLiteral("m_pIPAddressField4SpinBox"))->setValue(3);
        dialog->findChild<QDialogButtonBox *>(QStringLiteral("m_pButtonBox"))
            ->button(QDialogButtonBox::Ok)
            ->click();
    });
    app.action(ActionUpdateIPAddresses)->trigger();
    QCOMPARE(dialogs, 1);
    QCOMPARE(qobject_cast<HChassis *>(mute->chassis())->ipAddress(), QStringLiteral("127.0.243.3"));

    // The next Go Online reads, writes and streams to the new address only.
    app.action(ActionGoOnline)->trigger();
    QTRY_COMPARE(after.outputReads(), 1);
    QTRY_COMPARE(after.inputReads(), 1);
    QTRY_COMPARE(after.openStreams(), 1);
    QTest::mouseClick(model->qmlFrame(), Qt::LeftButton, {}, sceneRect(itemOf(mute)).center());
    QTRY_VERIFY(after.mute(1));
    app.action(ActionGoOnline)->trigger();
    QTRY_COMPARE(after.openStreams(), 0);
    QCOMPARE(before.connections() + before.streamConnections(), 0);
    QCOMPARE(boxes.shown().size(), 0);
}

QTEST_MAIN(tst_GoOnlineAmplifier)
#include "tst_GoOnlineAmplifier.moc"
