// Calls on a dial pad in the running main window: a telephone block's
// "Dialer" entry dropped from the project tree, the design's processor a
// simulated one on the loopback, "&Go Online..." from the menu and the pad's
// buttons pressed through their QML items.
#include <QtTest>

#include <functional>

#include "CControl.h"
#include "HChassis.h"
#include "ITcpClient.h"
#include "ITcpClientThread.h"
#include "MModel.h"
#include "TTransform.h"
#include "UMessageBox.h"
#include "WDialer.h"
#include "ProcessorPeer.h"
#include "support/DropFixture.h"
#include "support/TestTicks.h"
#include "support/QuickItems.h"
#include "support/QmlWarnings.h"

namespace {
using QuickItems::findItem;

using Command = ProcessorPeer::TelephoneCommand;

// The clocks shortened, each kept in its order to the others: the toggle
// about two polls, the watchdog many, so the same queries go out in turn.
constexpr int PollMs = MModel::PollingPeriodMs * 2 / 5;
constexpr int ToggleMs = WDialer::QueryTypeToggleMs * 2 / 5;
constexpr int CallEndedMs = WDialer::CallEndedMs * 2 / 5;
constexpr int WatchdogMs = WDialer::StatusUpdateMs * 3 / 10;

// The share of a rectangle's pixels within a margin of a colour.
double shareNear(const QImage &image, const QRect &rect, QColor colour, int margin = 40)
{
    int near = 0;
    int all = 0;
    for (int y = qMax(0, rect.top()); y <= qMin(image.height() - 1, rect.bottom()); ++y) {
        for (int x = qMax(0, rect.left()); x <= qMin(image.width() - 1, rect.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            ++all;
            if (qAbs(c.red() - colour.red()) < margin && qAbs(c.green() - colour.green()) < margin
                && qAbs(c.blue() - colour.blue()) < margin)
                ++near;
        }
    }
    return all ? double(near) / all : 0.0;
}

QRect sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

// The pad of one telephone block, dropped and online against its own peer.
struct OnlinePad
{
    ProcessorPeer peer;
    UMessageBox::TestHook boxes;
    DropApp app;
    WDialer *dialer = nullptr;
    QString block;

    // Peer at address answering "IDLE" for block; false with the reason
    // left in failure.
    bool start(const QString &blockName, const QString &address)
    {
        block = blockName;
        if (!peer.listen(QHostAddress(address)))
            return fail("the peer does not listen");
        peer.setTelephoneState(block, QStringLiteral("IDLE"));
        // A dialed call rings until the pad has been told so, however late it asks.
        peer.setRingback(ProcessorPeer::Ringback::Asked);
        if (!QTest::qWaitForWindowExposed(app.window()))
            return fail("no window");
        QFile fixture(QFINDTESTDATA("data/phone-design.tkw"));
        if (!fixture.open(QIODevice::ReadOnly))
            return fail("no fixture");
        QByteArray text = fixture.readAll();
        text.replace("127.0.40.1", address.toUtf8());
        const QByteArray port = "<Property name=\"serialPortNumber\" value=\""
                                + QByteArray::number(peer.port()) + "\" />\n";
        text.replace(QByteArray("<Property name=\"isMainNVA\""),
                     QByteArray(port + "<Property name=\"isMainNVA\""));
        const QString design = app.dir.filePath(QStringLiteral("online.tkw"));
        {
            QFile out(design);
            if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
                return fail("design not written");
        }
        if (!app.openDesign(design))
            return fail("design not opened");
        CControl *control = app.dropControl(app.entry(block, QStringLiteral("Dialer")), 10, 10);
        dialer = control ? qobject_cast<WDialer *>(control->findWidget(QStringLiteral("dialer")))
                         : nullptr;
        if (!dialer)
            return fail("no dialer dropped");
        dialer->setQueryTypeToggleMs(ToggleMs);
        dialer->setCallEndedMs(CallEndedMs);
        dialer->setStatusUpdateMs(WatchdogMs);
        app.model->setPollingPeriodMs(PollMs);
        app.action(ActionGoOnline)->trigger();
        if (!app.model->isOnline())
            return fail("not online");
        if (!QTest::qWaitFor([&] { return dialer->dialerState() == WDialer::State_HangUp; }))
            return fail("no first state reply");
        return true;
    }
    bool fail(const char *why)
    {
        failure = QString::fromLatin1(why);
        return false;
    }
    QString failure;

    QQuickItem *root() const { return qobject_cast<QQuickItem *>(dialer->rootItem()); }
    // The item once the frame that placed it was drawn.
    QQuickItem *item(const QString &name) const
    {
        QSignalSpy swapped(app.model->qmlFrame(), &QQuickWindow::frameSwapped);
        app.model->qmlFrame()->update();
        swapped.wait(2000);
        return findItem(root(), name);
    }
    bool shows(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found && found->isVisible();
    }
    QString text(const QString &name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<none>");
    }
    // A click on the pad's item of that name.
    bool press(const QString &name) const
    {
        QQuickItem *found = item(name);
        if (!found || !found->isVisible())
            return false;
        QTest::mouseClick(
            app.model->qmlFrame(), Qt::LeftButton, {},
            found->mapToScene(QPointF(found->width() / 2, found->height() / 2)).toPoint());
        return true;
    }
    bool dial(const QString &digits) const
    {
        for (const QChar key : digits) {
            if (!press(QStringLiteral("key_") + key))
                return false;
        }
        return press(QStringLiteral("callOrEndButton"));
    }
    // The commands the peer recorded from index from on.
    QList<Command> commandsFrom(qsizetype from) const { return peer.telephoneCommands().mid(from); }
    // A press held until the button shows its long press ("HELD") and, when
    // given, until is true; then released. False when that never came.
    bool hold(const QString &name, const std::function<bool()> &until = {})
    {
        QQuickItem *found = item(name);
        if (!found || !found->isVisible())
            return false;
        const QPoint at =
            found->mapToScene(QPointF(found->width() / 2, found->height() / 2)).toPoint();
        QElapsedTimer wall;
        TestTicks ticks;
        wall.start();
        ticks.start();
        QTest::mousePress(app.model->qmlFrame(), Qt::LeftButton, {}, at);
        // The pad's own timers decide when; the wait only guards against a hang.
        const bool held = QTest::qWaitFor(
            [&] {
                return found->property("buttonState").toString() == QLatin1String("HELD")
                       && (!until || until());
            },
            30000);
        heldTicks = ticks.count();
        heldWallMs = wall.elapsed();
        QTest::mouseRelease(app.model->qmlFrame(), Qt::LeftButton, {}, at);
        return held;
    }
    // From the last hold's press to what it waited for, on the wall clock
    // and in ticks of a timer of the test's own.
    qint64 heldWallMs = 0;
    int heldTicks = 0;
    qreal padOpacity() const { return item(QStringLiteral("pad"))->opacity(); }
};

// Poll ticks that asked the caller id, and the switches they asked in. While
// a call comes in, the dialer's query is polled at every tick, and a poll
// asks whichever query the dialer has selected; the dialer selects the state
// query again when a caller-id reply comes. So the peer gets exactly one
// caller-id query per tick that had it selected, resends aside. A tick that
// asks while an earlier caller-id query is unanswered (a reply slower than a
// poll, as on a busy machine) repeats that query; every other ask is the
// first after a switch, and each switch has at most one.
// A switch goes by the dialer's count of them: 0 for the one the state change
// makes, then one per toggle. A repeat's late reply can end a later switch
// before that one asks; such a switch is kept apart, and there are never more
// of them than repeats.
class CallerIdAsks
{
public:
    explicit CallerIdAsks(const OnlinePad &pad)
        : m_dialer(pad.dialer)
        , m_transform(pad.dialer->transform())
    {
        HNode *chassis = pad.dialer->node() ? pad.dialer->node()->findChassis() : nullptr;
        if (auto *device = qobject_cast<HChassis *>(chassis))
            m_client = qobject_cast<ITcpClient *>(device->transport());
        if (!m_transform || !m_client)
            return;
        m_errorsAtStart = m_client->errorCount();
        // Connected after the session's own handler: the tick's query is queued
        // by the time this runs, and no reply is taken in between.
        QObject::connect(&pad.app.model->pollingTimer(), &QTimer::timeout, &m_context, [this] {
            if (!m_dialer || !m_transform
                || m_transform->index2() != int(WDialer::DialerQuery::CallerId))
                return;
            if (m_asked > m_answered)
                ++m_repeats;
            ++m_asked;
            m_askedIn.insert(m_dialer->callerIdAttempts());
        });
        // After the dialer's own handler: the reply has ended the switch it found.
        QObject::connect(m_transform, &TTransform::replyValueReady, &m_context, [this] {
            if (!m_dialer || !m_transform || m_transform->replyIndex1() != 0
                || m_transform->replyIndex2() != int(WDialer::DialerQuery::CallerId))
                return;
            ++m_answered;
            // Its switch was selected when the dialer counted it, and only a
            // caller-id reply ends one.
            const int current = m_dialer->callerIdAttempts();
            if (!m_askedIn.contains(current))
                m_endedUnasked.insert(current);
        });
    }
    bool isValid() const { return m_dialer && m_transform && m_client; }
    // Every switch from the state change's to the last one asked, or (no more
    // of them than repeats) had its place taken by a repeat's reply.
    bool everySwitchAsked(int last) const
    {
        if (!m_askedIn.contains(0) || m_endedUnasked.size() > m_repeats
            || m_askedIn.size() + m_endedUnasked.size() != last + 1)
            return false;
        for (int i = 0; i <= last; ++i) {
            if (!m_askedIn.contains(i) && !m_endedUnasked.contains(i))
                return false;
        }
        return true;
    }
    qsizetype asked() const { return m_asked; }
    qsizetype repeats() const { return m_repeats; }
    // Asked with none unanswered: one a switch at most.
    qsizetype firstAsks() const { return m_asked - m_repeats; }
    // Requests the client wrote again after a failed attempt.
    qsizetype resent() const { return m_client ? m_client->errorCount() - m_errorsAtStart : 0; }
    // The state query selected, nothing waiting and nothing unanswered: every
    // caller-id query asked so far has reached the peer and been answered.
    bool settled() const
    {
        return m_transform && m_client && m_transform->index2() == int(WDialer::DialerQuery::State)
               && m_client->queuedRequests() == 0 && !m_client->dispatcher()->wantsReplies();
    }
    QString text(qsizetype received) const
    {
        QList<int> asked(m_askedIn.cbegin(), m_askedIn.cend());
        QList<int> unasked(m_endedUnasked.cbegin(), m_endedUnasked.cend());
        std::sort(asked.begin(), asked.end());
        std::sort(unasked.begin(), unasked.end());
        const auto numbers = [](const QList<int> &list) {
            QStringList out;
            for (const int n : list)
                out << QString::number(n);
            return out.join(QLatin1Char(','));
        };
        return QStringLiteral("%1 caller-id queries received, %2 ticks asked, %3 of them "
                              "repeats, %4 resends; switches asked: %5; ended unasked: %6")
            .arg(received)
            .arg(m_asked)
            .arg(m_repeats)
            .arg(resent())
            .arg(numbers(asked), numbers(unasked));
    }

private:
    QPointer<WDialer> m_dialer;
    QPointer<TTransform> m_transform;
    QPointer<ITcpClient> m_client;
    QObject m_context;
    qsizetype m_asked = 0;
    qsizetype m_answered = 0;
    qsizetype m_repeats = 0;
    QSet<int> m_askedIn;
    QSet<int> m_endedUnasked;
    int m_errorsAtStart = 0;
};

#define START_PAD(pad, block, address) \
    do { \
        if (!(pad).start(block, QStringLiteral(address))) \
            QFAIL(qPrintable((pad).failure)); \
    } while (false)

} // namespace

class tst_MModelDialerCalls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QmlWarnings::install(); }
    void init() { QmlWarnings::recorded().clear(); }
    void cleanup()
    {
        const QStringList warnings = QmlWarnings::recorded();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
    void incomingCall_data();
    void incomingCall();
    void callerNeverKnown();
    void flashAndHold_data();
    void flashAndHold();
    void watchdog();
    void swappedNumberNotDialed();
    void separateCallAndEndKeys();
    void backspaceAndLoggingKeys();
    void looks_data();
    void looks();
};

void tst_MModelDialerCalls::incomingCall_data()
{
    QTest::addColumn<QString>("block");
    // What the device answers before it knows the caller: a VoIP id is taken whole.
    QTest::addColumn<QString>("unknownId");
    QTest::addColumn<QString>("callerId");
    QTest::addColumn<QString>("shownId");
    QTest::addColumn<QString>("shownNumber");
    QTest::addColumn<bool>("declineShown");
    QTest::newRow("telephone line, name holding &")
        << "PSTN 1" << QString() << "x&5551234&Lobby & Hall"
        << "Lobby & Hall"
        << "555-1234" << false;
    QTest::newRow("telephone line, markup is text") << "PSTN 1" << QString() << "x&5551234&<b>x</b>"
                                                    << "<b>x</b>"
                                                    << "555-1234" << false;
    QTest::newRow("VoIP, the whole id") << "VoIP 1"
                                        << "UNKNOWN"
                                        << "Lobby <sip:5551234@10.0.0.9>"
                                        << "Lobby <sip:5551234@10.0.0.9>" << QString() << true;
}

// The pad fades behind the incoming-call dialog, asks state and caller id in
// turn until the caller is known, and Accept answers the call.
void tst_MModelDialerCalls::incomingCall()
{
    QFETCH(QString, block);
    QFETCH(QString, unknownId);
    QFETCH(QString, callerId);
    QFETCH(QString, shownId);
    QFETCH(QString, shownNumber);
    QFETCH(bool, declineShown);
    OnlinePad pad;
    START_PAD(pad, block, "127.0.140.1");
    CallerIdAsks asks(pad);
    QVERIFY(asks.isValid());
    pad.peer.setTelephoneTransitions(true);
    // Digits typed before the call: a VoIP caller id takes their place.
    QVERIFY(pad.press(QStringLiteral("key_7")));
    QCOMPARE(pad.dialer->displayText(), QStringLiteral("7"));
    QCOMPARE(pad.padOpacity(), 1.0);
    QVERIFY(!pad.item(QStringLiteral("incomingDialog")));

    pad.peer.setCallerId(block, unknownId);
    // The most switches go by the time since the pad took the state: a clock
    // started later would leave some of them out.
    QElapsedTimer clock;
    const QMetaObject::Connection taken =
        connect(pad.dialer, &WDialer::dialerStateChanged, this, [&] {
            if (pad.dialer->dialerState() == WDialer::State_Incoming && !clock.isValid())
                clock.start();
        });
    pad.peer.setTelephoneState(block, QStringLiteral("INCOMING"));
    QTRY_COMPARE(pad.dialer->dialerState(), WDialer::State_Incoming);
    disconnect(taken);
    QVERIFY(clock.isValid());
    const qsizetype asked = pad.peer.telephoneQueries().size();
    // The least go by the time from here on, counted in ticks of a timer of
    // the toggle's period beside the dialer's: a stall holds up both alike.
    TestTicks toggles(ToggleMs);
    toggles.start();
    QCOMPARE(pad.padOpacity(), 0.3);
    QVERIFY(pad.shows(QStringLiteral("incomingDialog")));
    QCOMPARE(pad.text(QStringLiteral("callerId")), QStringLiteral("UNKNOWN"));
    QCOMPARE(pad.shows(QStringLiteral("declineButton")), declineShown);
    QVERIFY(pad.shows(QStringLiteral("acceptButton")));

    // No caller known yet: a caller-id query about every toggle, the polls
    // between them asking the state. Counted once every query asked is answered.
    QTest::qWait(5 * ToggleMs);
    QTRY_VERIFY(asks.settled());
    const qint64 elapsed = clock.elapsed();
    const int toggled = toggles.count();
    QVERIFY(pad.peer.telephoneQueries().mid(asked).count(1) >= 2);
    // No caller-id query came before the state change.
    const qsizetype callerQueries = pad.peer.telephoneQueries().count(2);
    // One query a tick that asked, none sent twice; one with the state change,
    // then one a switch, and repeats only while one was unanswered. A switch a
    // toggle makes about 6 in five toggles' time, the state change's included;
    // the bounds (about 4 and 7) sit between that and a toggle at half the
    // pace (3.5) or at every poll (11). Every switch asked in its turn.
    QVERIFY2(
        callerQueries >= asks.asked() && callerQueries <= asks.asked() + asks.resent()
            && callerQueries >= toggled - 1 && asks.firstAsks() <= elapsed / ToggleMs + 2
            && asks.everySwitchAsked(pad.dialer->callerIdAttempts()),
        qPrintable(asks.text(callerQueries)
                   + QStringLiteral(" in %1 ms, %2 toggle periods").arg(elapsed).arg(toggled)));
    QCOMPARE(pad.text(QStringLiteral("callerId")), QStringLiteral("UNKNOWN"));

    pad.peer.setCallerId(block, callerId);
    QTRY_COMPARE(pad.dialer->idString(), shownId);
    QCOMPARE(pad.text(QStringLiteral("callerId")), shownId);
    QCOMPARE(pad.text(QStringLiteral("callerNumber")), shownNumber);
    QCOMPARE(pad.item(QStringLiteral("callerId"))->property("textFormat").toInt(),
             int(Qt::PlainText));
    // The caller known, the toggling stops: no more caller-id queries.
    QVERIFY(!pad.dialer->isQueryTypeToggleTimerActive());
    // A query asked before the answer came may still be on its way.
    QTRY_VERIFY(asks.settled());
    const qsizetype askedWhenKnown = asks.asked();
    const qsizetype known = pad.peer.telephoneQueries().size();
    QTest::qWait(3 * ToggleMs);
    QCOMPARE(asks.asked(), askedWhenKnown);
    QCOMPARE(pad.peer.telephoneQueries().mid(known).count(2), 0);

    const qsizetype before = pad.peer.telephoneCommands().size();
    QVERIFY(pad.press(QStringLiteral("acceptButton")));
    QTRY_COMPARE(pad.commandsFrom(before).size(), 1);
    QCOMPARE(pad.commandsFrom(before).at(0).code, int(WDialer::DialerCommand::Accept));
    QCOMPARE(pad.commandsFrom(before).at(0).argument, QString());
    QTRY_COMPARE(pad.dialer->dialerState(), WDialer::State_Active);
    QTRY_VERIFY(!pad.item(QStringLiteral("incomingDialog")));
    QCOMPARE(pad.padOpacity(), 1.0);
    QCOMPARE(pad.dialer->idString(), shownId);
    QVERIFY(pad.dialer->statusText().startsWith(QStringLiteral("00:0")));
    QVERIFY(pad.boxes.shown().isEmpty());
}

// A caller the device never names: the pad stops asking after the 41st
// switch to the caller-id query and keeps "UNKNOWN".
void tst_MModelDialerCalls::callerNeverKnown()
{
    OnlinePad pad;
    START_PAD(pad, "PSTN 1", "127.0.140.2");
    CallerIdAsks asks(pad);
    QVERIFY(asks.isValid());
    pad.peer.setTelephoneState(pad.block, QStringLiteral("INCOMING"));
    QTRY_COMPARE(pad.dialer->dialerState(), WDialer::State_Incoming);
    QTRY_VERIFY_WITH_TIMEOUT(!pad.dialer->isQueryTypeToggleTimerActive(), 30000);
    QCOMPARE(pad.dialer->callerIdAttempts(), 41);
    // The last switch's query goes out at the next poll and is answered.
    QTRY_VERIFY2_WITH_TIMEOUT(asks.settled(),
                              qPrintable(QStringLiteral("still asking: ")
                                         + asks.text(pad.peer.telephoneQueries().count(2))),
                              5000);
    // One query a tick that asked, none sent twice. The first caller-id query
    // comes with the state change, then one per switch: 42 switches, and each
    // of them asked, so no more than 42 first asks. A query repeated while one
    // was unanswered comes on top; its late reply may end a later switch
    // before that one asks, which then counts apart. With no repeat, exactly
    // 42 queries, one in each switch.
    const qsizetype callerQueries = pad.peer.telephoneQueries().count(2);
    QVERIFY2(callerQueries >= asks.asked() && callerQueries <= asks.asked() + asks.resent()
                 && asks.asked() >= 42 && asks.firstAsks() <= 42 && asks.everySwitchAsked(41),
             qPrintable(asks.text(callerQueries)));
    // The polls go on, three toggles' worth of them, and ask the state only.
    const qsizetype stopped = pad.peer.telephoneQueries().size();
    QTRY_VERIFY_WITH_TIMEOUT(pad.peer.telephoneQueries().size() >= stopped + 3 * ToggleMs / PollMs,
                             30000);
    const QList<int> later = pad.peer.telephoneQueries().mid(stopped);
    QCOMPARE(later.count(2), 0);
    QCOMPARE(pad.text(QStringLiteral("callerId")), QStringLiteral("UNKNOWN"));
    QCOMPARE(pad.padOpacity(), 0.3);
}

void tst_MModelDialerCalls::flashAndHold_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<bool>("heldCall");
    // Id and number shown after each of three flashes.
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("telephone line, one call")
        << "PSTN 1" << false << QStringList{QString(),
                                            QString(),
                                            QStringLiteral("CONFERENCE"),
                                            QString(),
                                            QStringLiteral("CONFERENCE"),
                                            QString()};
    QTest::newRow("VoIP, one call")
        << "VoIP 1" << false << QStringList{QString(),
                                            QString(),
                                            QStringLiteral("CONFERENCE"),
                                            QString(),
                                            QStringLiteral("CONFERENCE"),
                                            QString()};
    QTest::newRow("telephone line, a second call taken")
        << "PSTN 1" << true << QStringList{QStringLiteral("Lobby"), QStringLiteral("555-1234"),
                                           QStringLiteral("Desk"),  QStringLiteral("555-9876"),
                                           QStringLiteral("Lobby"), QStringLiteral("555-1234")};
}

// Flash (PSTN) or Add (VoIP) in a call; Hold only on a VoIP pad in a call.
void tst_MModelDialerCalls::flashAndHold()
{
    QFETCH(QString, block);
    QFETCH(bool, heldCall);
    QFETCH(QStringList, shown);
    const bool voip = block.startsWith(QLatin1String("VoIP"));
    OnlinePad pad;
    START_PAD(pad, block, "127.0.140.3");
    pad.peer.setTelephoneTransitions(true);
    QVERIFY(!pad.shows(QStringLiteral("addOrFlashButton")));
    QVERIFY(!pad.shows(QStringLiteral("holdButton")));

    if (heldCall) {
        // Lobby calls and is answered; Desk calls during it and is taken
        // with a flash from the dialog, Lobby then waiting.
        pad.peer.setCallerId(pad.block, QStringLiteral("x&5551234&Lobby"));
        pad.peer.setTelephoneState(pad.block, QStringLiteral("INCOMING"));
        QTRY_COMPARE(pad.dialer->idString(), QStringLiteral("Lobby"));
        QVERIFY(pad.press(QStringLiteral("acceptButton")));
        QTRY_COMPARE(pad.dialer->dialerState(), WDialer::State_Active);
        pad.peer.setCallerId(pad.block, QStringLiteral("x&5559876&Desk"));
        pad.peer.setTelephoneState(pad.block, QStringLiteral("ACTIVE_INCOMING"));
        QTRY_COMPARE(pad.dialer->idString(), QStringLiteral("Desk"));
        QCOMPARE(pad.text(QStringLiteral("callerId")), QStringLiteral("Desk"));
        const qsizetype before = pad.peer.telephoneCommands().size();
        QVERIFY(pad.press(QStringLiteral("acceptButton")));
        QTRY_COMPARE(pad.commandsFrom(before).size(), 1);
        QCOMPARE(pad.commandsFrom(before).at(0).code, int(WDialer::DialerCommand::Digit));
        QCOMPARE(pad.commandsFrom(before).at(0).argument, QStringLiteral("!"));
        pad.peer.setTelephoneState(pad.block, QStringLiteral("ACTIVE"));
        QTRY_COMPARE(pad.dialer->dialerState(), WDialer::State_Active);
        QCOMPARE(pad.dialer->idString(), QStringLiteral("Desk"));
        QCOMPARE(pad.dialer->displayText(), QStringLiteral("555-9876"));
    } else {
        QVERIFY(pad.dial(QStringLiteral("5551234")));
        QTRY_COMPARE_WITH_TIMEOUT(pad.dialer->dialerState(), WDialer::State_Active, 5000);
        QCOMPARE(pad.dialer->displayText(), QStringLiteral("555-1234"));
    }
    QVERIFY(pad.shows(QStringLiteral("addOrFlashButton")));
    QCOMPARE(pad.shows(QStringLiteral("holdButton")), voip);
    QCOMPARE(pad.shows(QStringLiteral("placeholder")), !voip);

    for (int flash = 0; flash < 3; ++flash) {
        const qsizetype before = pad.peer.telephoneCommands().size();
        QVERIFY(pad.press(QStringLiteral("addOrFlashButton")));
        QTRY_COMPARE(pad.commandsFrom(before).size(), 1);
        QCOMPARE(pad.commandsFrom(before).at(0).code, int(WDialer::DialerCommand::Digit));
        QCOMPARE(pad.commandsFrom(before).at(0).argument, QStringLiteral("!"));
        QCOMPARE(pad.dialer->idString(), shown.at(2 * flash));
        QCOMPARE(pad.dialer->displayText(), shown.at(2 * flash + 1));
    }

    const qsizetype before = pad.peer.telephoneCommands().size();
    if (!voip) {
        QVERIFY(!pad.press(QStringLiteral("holdButton")));
        return;
    }
    QVERIFY(pad.press(QStringLiteral("holdButton")));
    QTRY_COMPARE(pad.commandsFrom(before).size(), 1);
    QCOMPARE(pad.commandsFrom(before).at(0).code, int(WDialer::DialerCommand::Hold));
    QTRY_COMPARE(pad.dialer->dialerState(), WDialer::State_Hold);
    QCOMPARE(pad.dialer->statusText(), QStringLiteral("Hold"));
    QVERIFY(pad.dialer->isHoldActive());
    // Held, the pad offers neither Hold nor Add.
    QVERIFY(!pad.shows(QStringLiteral("holdButton")));
    QVERIFY(!pad.shows(QStringLiteral("addOrFlashButton")));
    QVERIFY(pad.boxes.shown().isEmpty());
}

// The connection lost during a call ends it on the pad; errors and a silent
// device on a live connection do not.
void tst_MModelDialerCalls::watchdog()
{
    OnlinePad pad;
    START_PAD(pad, "PSTN 1", "127.0.140.4");
    pad.peer.setTelephoneTransitions(true);
    QVERIFY(pad.dial(QStringLiteral("5551234")));
    QTRY_COMPARE_WITH_TIMEOUT(pad.dialer->dialerState(), WDialer::State_Active, 5000);
    QStringList statuses;
    connect(pad.dialer, &WDialer::statusTextChanged, this,
            [&] { statuses << pad.dialer->statusText(); });

    for (const QString &error : {QStringLiteral("ERROR"), QStringLiteral("SYNC_ERROR")}) {
        pad.peer.setTelephoneError(error);
        const qsizetype asked = pad.peer.telephoneQueries().size();
        QTRY_VERIFY(pad.peer.telephoneQueries().size() >= asked + 3);
        QCOMPARE(pad.dialer->dialerState(), WDialer::State_Active);
        QVERIFY2(pad.dialer->statusText().startsWith(QStringLiteral("00:")),
                 qPrintable(pad.dialer->statusText()));
    }
    pad.peer.setTelephoneError(QString());

    // Silent past the watchdog, on a connection that stays up.
    pad.peer.setFailureMode(ProcessorPeer::Silence);
    QTest::qWait(2 * WatchdogMs);
    QCOMPARE(pad.dialer->dialerState(), WDialer::State_Active);
    QVERIFY2(pad.dialer->statusText().startsWith(QStringLiteral("00:")),
             qPrintable(pad.dialer->statusText()));
    pad.peer.setFailureMode(ProcessorPeer::Healthy);

    // The peer goes away and takes no new connection.
    const quint16 port = pad.peer.port();
    const QHostAddress address = pad.peer.address();
    statuses.clear();
    // Counted in ticks from the last reply, which started the watchdog: each
    // one starts the count again, after the dialer has taken it in. One comes
    // after the silence before the peer goes.
    TestTicks ticks;
    QObject replies;
    connect(pad.dialer->transform(), &TTransform::replyValueReady, &replies,
            [&ticks] { ticks.start(); });
    QTRY_VERIFY_WITH_TIMEOUT(ticks.isActive(), 30000);
    pad.peer.stopListening();
    pad.peer.dropConnections();
    QTRY_COMPARE_WITH_TIMEOUT(pad.dialer->statusText(), WDialer::noConnectionText(), 30000);
    // Right at most one watchdog, 60 ticks; a second time-out 120: halfway.
    QVERIFY2(ticks.count() < WatchdogMs * 3 / 2 / ticks.ms(),
             qPrintable(QString::number(ticks.count())));
    QCOMPARE(pad.dialer->dialerState(), WDialer::State_HangUp);
    const qsizetype ended = statuses.indexOf(QStringLiteral("Call Ended"));
    QVERIFY2(ended >= 0 && ended < statuses.lastIndexOf(WDialer::noConnectionText()),
             qPrintable(statuses.join(QLatin1Char('|'))));
    QCOMPARE(pad.dialer->displayText(), QString());
    // It stays while the connection is down.
    QTest::qWait(CallEndedMs + WatchdogMs);
    QCOMPARE(pad.dialer->statusText(), WDialer::noConnectionText());

    // Back, the next state reply restores the status line.
    pad.peer.setTelephoneState(pad.block, QStringLiteral("IDLE"));
    const qsizetype asked = pad.peer.telephoneQueries().size();
    QVERIFY(pad.peer.listen(address, port));
    QTRY_VERIFY_WITH_TIMEOUT(pad.peer.telephoneQueries().size() > asked, 20000);
    QTRY_COMPARE(pad.dialer->statusText(), QString());
    QCOMPARE(pad.dialer->dialerState(), WDialer::State_HangUp);
    QTest::qWait(2 * WatchdogMs);
    QCOMPARE(pad.dialer->statusText(), QString());
    QVERIFY(pad.boxes.shown().isEmpty());
}

// A second caller's number with characters no dial string takes, swapped
// onto the pad with Flash: Call sends nothing, says why in the log and keeps
// the number shown. The reply's double quote never reaches the number.
void tst_MModelDialerCalls::swappedNumberNotDialed()
{
    OnlinePad pad;
    START_PAD(pad, "PSTN 1", "127.0.140.5");
    pad.peer.setTelephoneState(pad.block, QStringLiteral("ACTIVE"));
    QTRY_COMPARE(pad.dialer->dialerState(), WDialer::State_Active);
    pad.peer.setCallerId(pad.block, QStringLiteral("x&55\"5-12#4&Evil"));
    pad.peer.setTelephoneState(pad.block, QStringLiteral("ACTIVE_INCOMING"));
    QTRY_COMPARE(pad.dialer->idString(), QStringLiteral("Evil"));
    const qsizetype accepted = pad.peer.telephoneCommands().size();
    QVERIFY(pad.press(QStringLiteral("acceptButton")));
    pad.peer.setTelephoneState(pad.block, QStringLiteral("ACTIVE"));
    QTRY_COMPARE(pad.dialer->dialerState(), WDialer::State_Active);
    // To the first call and back to the second.
    QVERIFY(pad.press(QStringLiteral("addOrFlashButton")));
    QVERIFY(pad.press(QStringLiteral("addOrFlashButton")));
    QTRY_COMPARE(pad.dialer->idString(), QStringLiteral("Evil"));
    // The accept and both flashes have arrived: a loaded machine delivers
    // them after the pad has shown the swap.
    QTRY_COMPARE(pad.commandsFrom(accepted).size(), 3);
    QCOMPARE(pad.dialer->displayText(), QStringLiteral("555-12#4"));
    pad.peer.setTelephoneState(pad.block, QStringLiteral("DIALTONE"));
    QTRY_COMPARE(pad.dialer->dialerState(), WDialer::State_DialTone);

    const qsizetype before = pad.peer.telephoneCommands().size();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not dialed.*555-12#4")));
    QVERIFY(pad.press(QStringLiteral("callOrEndButton")));
    QTest::qWait(500);
    QCOMPARE(pad.commandsFrom(before).size(), 0);
    QCOMPARE(pad.dialer->displayText(), QStringLiteral("555-12#4"));
    QCOMPARE(pad.dialer->lastDialedNumber(), QString());
}

// A telephone line's pad with "Always show Call and End buttons": Call at
// the lower left, and an End that sends End in every state.
void tst_MModelDialerCalls::separateCallAndEndKeys()
{
    OnlinePad pad;
    START_PAD(pad, "PSTN 1", "127.0.140.6");
    pad.peer.setTelephoneTransitions(true);
    pad.dialer->setPropertyValue(PropertyIds::AlwaysShowCallEnd, true);
    QVERIFY(pad.shows(QStringLiteral("callButton")));
    QVERIFY(!pad.shows(QStringLiteral("placeholder")));
    QQuickItem *call = pad.item(QStringLiteral("callButton"));
    QQuickItem *star = pad.item(QStringLiteral("key_asterisk"));
    QCOMPARE(call->mapToScene({}).x(), star->mapToScene({}).x());
    QVERIFY(call->mapToScene({}).y() > star->mapToScene({}).y());

    // End with nothing going on still sends End.
    qsizetype before = pad.peer.telephoneCommands().size();
    QVERIFY(pad.press(QStringLiteral("callOrEndButton")));
    QTRY_COMPARE(pad.commandsFrom(before).size(), 1);
    QCOMPARE(pad.commandsFrom(before).at(0).code, int(WDialer::DialerCommand::End));
    QTest::qWait(300);

    for (const QChar key : QStringLiteral("5551234"))
        QVERIFY(pad.press(QStringLiteral("key_") + key));
    before = pad.peer.telephoneCommands().size();
    QVERIFY(pad.press(QStringLiteral("callButton")));
    QTRY_COMPARE(pad.commandsFrom(before).size(), 1);
    QCOMPARE(pad.commandsFrom(before).at(0).code, int(WDialer::DialerCommand::Dial));
    QTRY_COMPARE_WITH_TIMEOUT(pad.dialer->dialerState(), WDialer::State_Active, 5000);
    // Call never hangs up.
    before = pad.peer.telephoneCommands().size();
    QVERIFY(pad.press(QStringLiteral("callButton")));
    QTest::qWait(500);
    QCOMPARE(pad.commandsFrom(before).size(), 0);
    QCOMPARE(pad.dialer->dialerState(), WDialer::State_Active);
    // "Call Ended" shows only while the pad's own timer runs: recorded as it comes.
    QStringList statuses;
    const QMetaObject::Connection recording =
        connect(pad.dialer, &WDialer::statusTextChanged, this,
                [&] { statuses << pad.dialer->statusText(); });
    QVERIFY(pad.press(QStringLiteral("callOrEndButton")));
    QTRY_COMPARE(pad.commandsFrom(before).size(), 1);
    QCOMPARE(pad.commandsFrom(before).at(0).code, int(WDialer::DialerCommand::End));
    QTRY_VERIFY2_WITH_TIMEOUT(statuses.contains(QStringLiteral("Call Ended")),
                              qPrintable(statuses.join(QLatin1Char('|'))), 10000);
    disconnect(recording);
}

// Backspace only in an idle state with a number, a long press on it clears;
// the logging keys switch the diagnostic mode.
void tst_MModelDialerCalls::backspaceAndLoggingKeys()
{
    OnlinePad pad;
    START_PAD(pad, "VoIP 1", "127.0.140.7");
    QVERIFY(!pad.shows(QStringLiteral("backspaceButton")));
    for (const QChar key : QStringLiteral("5551"))
        QVERIFY(pad.press(QStringLiteral("key_") + key));
    QCOMPARE(pad.dialer->displayText(), QStringLiteral("555-1"));
    QVERIFY(pad.press(QStringLiteral("backspaceButton")));
    QCOMPARE(pad.dialer->displayText(), QStringLiteral("555"));
    QVERIFY(pad.hold(QStringLiteral("backspaceButton")));
    QCOMPARE(pad.dialer->displayText(), QString());
    QVERIFY(!pad.shows(QStringLiteral("backspaceButton")));
    QVERIFY(pad.press(QStringLiteral("key_1")));
    QVERIFY(pad.shows(QStringLiteral("backspaceButton")));
    // In a call the number stays as it is.
    pad.peer.setTelephoneState(pad.block, QStringLiteral("ACTIVE"));
    QTRY_COMPARE(pad.dialer->dialerState(), WDialer::State_Active);
    QVERIFY(!pad.shows(QStringLiteral("backspaceButton")));
    pad.peer.setTelephoneState(pad.block, QStringLiteral("IDLE"));
    QTRY_COMPARE(pad.dialer->dialerState(), WDialer::State_HangUp);
    QTRY_COMPARE_WITH_TIMEOUT(pad.dialer->displayText(), QString(), 4000);
    // The number goes when "Call Ended" does; a digit entered before would go with it.
    QTRY_COMPARE_WITH_TIMEOUT(pad.dialer->digitString(), QString(), 10000);

    // Five seconds on the set key: the clear key turns cyan, and the release
    // enters the digit like any long press.
    const QString setKey = QStringLiteral("key_") + QLatin1Char(WDialer::LoggingSetKey);
    const QString clearKey = QStringLiteral("key_") + QLatin1Char(WDialer::LoggingClearKey);
    QCOMPARE(pad.item(clearKey)->property("backgroundColor").value<QColor>().alpha(), 0);
    // The key's five seconds, shortened; still well past its long press.
    QCOMPARE(pad.item(setKey)->property("fiveSecondsMs").toInt(), 5000);
    pad.item(setKey)->setProperty("fiveSecondsMs", 2000);
    QVERIFY(pad.hold(setKey, [&] { return pad.dialer->isLoggingActive(); }));
    // The shortened five seconds: 2000 ms, 80 ticks; the unshortened 5000
    // (200 ticks), or the long press's 800 ms, would be the fault: halfway.
    QVERIFY2(pad.heldTicks < 140 && pad.heldWallMs >= 1400,
             qPrintable(QStringLiteral("%1 ms, %2 ticks").arg(pad.heldWallMs).arg(pad.heldTicks)));
    QTRY_VERIFY(pad.dialer->isLoggingActive());
    QCOMPARE(pad.item(clearKey)->property("backgroundColor").value<QColor>(), QColor(Qt::cyan));
    QCOMPARE(pad.dialer->displayText(), QString(QLatin1Char(WDialer::LoggingSetKey)));
    // A long press on the clear key ends the mode and enters nothing.
    QVERIFY(pad.hold(clearKey));
    QVERIFY(!pad.dialer->isLoggingActive());
    QCOMPARE(pad.item(clearKey)->property("backgroundColor").value<QColor>().alpha(), 0);
    QCOMPARE(pad.dialer->displayText(), QString(QLatin1Char(WDialer::LoggingSetKey)));
    QVERIFY(pad.boxes.shown().isEmpty());
}

void tst_MModelDialerCalls::looks_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QColor>("border");
    QTest::newRow("black") << "black" << QColor(0, 0, 0);
    QTest::newRow("pink") << "pink" << QColor(0xE9, 0x1E, 0x63);
    QTest::newRow("unknown colour: black borders, no key images") << "purple" << QColor(0, 0, 0);
}

// The pad as the window draws it: borders and keys in its colour, a number
// on the display, and the incoming-call dialog in the secondary colour.
void tst_MModelDialerCalls::looks()
{
    QFETCH(QString, colour);
    QFETCH(QColor, border);
    const QColor pink(0xE9, 0x1E, 0x63);
    const QColor secondary(40, 200, 120);
    OnlinePad pad;
    START_PAD(pad, "PSTN 1", "127.0.140.8");
    pad.dialer->setPropertyValue(PropertyIds::PrimaryColor, colour);
    pad.dialer->setPropertyValue(PropertyIds::Red, secondary.red());
    pad.dialer->setPropertyValue(PropertyIds::Green, secondary.green());
    pad.dialer->setPropertyValue(PropertyIds::Blue, secondary.blue());
    pad.app.model->qmlFrame()->resize(1200, 900);
    QVERIFY(pad.item(QStringLiteral("key_5")));
    const QRect display = sceneRect(pad.item(QStringLiteral("display")));
    const QRect keypad = sceneRect(pad.item(QStringLiteral("key_1")))
                             .united(sceneRect(pad.item(QStringLiteral("key_pound"))));
    const QImage empty = pad.app.grabCanvas();
    for (const QChar key : QStringLiteral("5551234"))
        QVERIFY(pad.press(QStringLiteral("key_") + key));
    QCOMPARE(pad.dialer->dialerState(), WDialer::State_HangUp);
    const QImage shot = pad.app.grabCanvas();
    // The number is drawn on the display.
    QVERIFY(shot.copy(display) != empty.copy(display));
    // The display's border: its left edge, in the pad's colour.
    const QRect leftEdge(display.left(), display.top() + display.height() / 3, 2,
                         display.height() / 3);
    QVERIFY2(shareNear(shot, leftEdge, border) > 0.4, qPrintable(colour));
    // The keys' images are of the colour; a black pad has no pink.
    const double pinkKeys = shareNear(shot, keypad, pink);
    if (colour == QLatin1String("purple")) {
        // Nothing drawn over the canvas where the keys are.
        const QColor canvas = shot.pixelColor(keypad.left() - 20, keypad.center().y());
        QVERIFY2(shareNear(shot, keypad, canvas, 8) > 0.99,
                 qPrintable(QString::number(shareNear(shot, keypad, canvas, 8))));
        return;
    }
    if (colour == QLatin1String("pink"))
        QVERIFY2(pinkKeys > 0.02, qPrintable(QString::number(pinkKeys)));
    else
        QVERIFY2(pinkKeys < 0.001, qPrintable(QString::number(pinkKeys)));

    pad.peer.setCallerId(pad.block, QStringLiteral("x&5559876&Lobby"));
    pad.peer.setTelephoneState(pad.block, QStringLiteral("INCOMING"));
    QTRY_COMPARE(pad.dialer->idString(), QStringLiteral("Lobby"));
    QVERIFY(pad.shows(QStringLiteral("incomingDialog")));
    const QRect caller = sceneRect(pad.item(QStringLiteral("callerId")));
    const QImage incoming = pad.app.grabCanvas();
    // The dialog's panel is filled with the secondary colour around the caller's name.
    const QRect panel(caller.left(), caller.top() - 10, caller.width(), 2 * caller.height() + 10);
    QVERIFY2(shareNear(incoming, panel, secondary) > 0.5,
             qPrintable(QString::number(shareNear(incoming, panel, secondary))));
    // The caller's name is drawn on it in the pad's colour.
    QVERIFY(shareNear(incoming, caller, border, 60) > 0.005);
    // The faded pad shows through below the dialog: no key keeps full strength.
    QVERIFY(incoming.copy(keypad) != shot.copy(keypad));
}

QTEST_MAIN(tst_MModelDialerCalls)
#include "tst_MModelDialerCalls.moc"
