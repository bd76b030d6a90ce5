// Dialer: the pad's number and display, commands, state and caller-id
// replies, the held-call swap, timers, the panel element and geometry, and
// the pad's QML driven through its items.
#include <QtTest>

#include "CAttributes.h"
#include "IInterface.h"
#include "app/widgets/LevelFixture.h"
#include "PQVXProtocol.h"
#include "WDialer.h"
#include "WDialerKey.h"
#include "support/TestTicks.h"

#include <QQuickItem>

namespace {
// The file and the block's label go together: this one is loaded with "PSTN 1", the other with
// "VoIP 1". They differ in how a caller id is read and in which buttons the pad offers.
const QString kPstn = QStringLiteral(":/data/NVA/PstnIn.xml");
const QString kVoip = QStringLiteral(":/data/NVA/VoipIn.xml");

// Records each command the dialer sends: its code and argument.
class CommandProtocol : public PProtocol
{
public:
    // Turns a command into "code=argument", for example 2="5551234567" for a dialed number. A
    // command without an argument leaves the right side empty, as in "3=". Nothing is answered
    // here; a test gives the replies itself through Phone::reply().
    bool sendValue(TTransform *transform) override
    {
        QString text;
        transform->valueText(text);
        sent << QStringLiteral("%1=%2").arg(transform->altIndex1()).arg(text);
        return true;
    }
    bool requestValue(TTransform *) override { return true; }
    // In the order of sending. The codes the tests meet are 1 for a digit or the flash "!", 2 for
    // dialing, 3 for ending, 4 for accepting and 6 for hold.
    QStringList sent;
};

// Connected, sends nowhere.
class QuietTransport : public IInterface
{
public:
    // The base class's flag is set by hand, since no connection is ever opened.
    QuietTransport() { m_bConnected = true; }
    int send(const char *, int, int, const char *, int) override { return 0; }
};

// A processor block with one dialer on it, wired to a recording protocol. Tests put replies in
// with reply() and key presses with press(), then read the dialer and protocol.sent. The dialer is
// null when the template did not load, so it has to be checked before either helper is used.
struct Phone
{
    explicit Phone(const QString &label = QStringLiteral("PSTN 1"), const QString &file = kPstn)
        : block(label)
    {
        // Set before the control is loaded, so that the node already has its protocol when the
        // dialer is created.
        block.node->setProtocol(&protocol);
        control = block.load(file, QStringLiteral("Dialer"));
        dialer = control ? qobject_cast<WDialer *>(control->findWidget(QStringLiteral("dialer")))
                         : nullptr;
    }
    // Members are destroyed in reverse order, so the protocol goes before the block. Without this
    // line the node would be left with a pointer to a destroyed protocol.
    ~Phone() { block.node->setProtocol(nullptr); }

    // A reply to the state (1) or caller-id (2) query.
    void reply(int query, const QString &text)
    {
        // The reply indexes tell the dialer which query the text answers. They are set before each
        // reply because the dialer ignores text that belongs to another query.
        dialer->transform()->setReplyIndexes(0, query);
        dialer->transform()->receiveReply(text);
    }
    void press(const QString &keys)
    {
        // Emits the dialer's own signal once per character, the way in that the pad's keys also
        // end at. It therefore works without a visible pad.
        for (const QChar key : keys)
            emit dialer->digit(QString(key));
    }

    // Must stay ahead of the protocol: the destructor's order of clean-up relies on the block
    // outliving it.
    LevelFixture::Block block;
    CommandProtocol protocol;
    CControl *control = nullptr;
    WDialer *dialer = nullptr;
};
} // namespace

class tst_WDialer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newDialerFromTemplate();
    void displayPunctuation_data();
    void displayPunctuation();
    void stateWords_data();
    void stateWords();
    void callFlow();
    void startupCallSendsEnd();
    void digitsByState_data();
    void digitsByState();
    void callerIdReplies_data();
    void callerIdReplies();
    void incomingAlternatesQueries();
    void fuzzReproducerThroughProtocol();
    void flashAndHold_data();
    void flashAndHold();
    void swappedNumberNotDialable();
    void callTime_data();
    void callTime();
    void watchdogEndsCall();
    void panelElementAndProperties();
    void propertiesIgnoredWithoutTransform();
    void scaleAndRoundTrip();
    void removedDialerStopsTimers();
    void padFollowsStateAndKeys();
    void separateCallAndEnd();
    void incomingDialog_data();
    void incomingDialog();
    void sizesSettle_data();
    void sizesSettle();
    void sizeReadFromFile();
    void loggingKeys();
    void unknownColourLoadsNoImages();
    void keyColourFollowsInterfaceUntilSet_data();
    void keyColourFollowsInterfaceUntilSet();
    void keyDeletedWhileColoursChangeMissesNoOther();
    void keyDefaultFollowsItsButtonUntilSet_data();
    void keyDefaultFollowsItsButtonUntilSet();

private:
    // Brings the pad into the shared window, large enough for mouse events to reach its keys.
    // Gives null when the window is not exposed in time, so a caller must check the result before
    // clicking.
    QQuickItem *show(WDialer *dialer)
    {
        auto *item = qobject_cast<QQuickItem *>(dialer->rootItem());
        item->setVisible(true);
        m_pEnv->frame.resize(400, 500);
        m_pEnv->frame.show();
        if (!QTest::qWaitForWindowExposed(&m_pEnv->frame))
            return nullptr;
        return item;
    }
    // Items by object name through the item tree, where the keypad's
    // repeated keys live.
    static QQuickItem *find(QQuickItem *root, const QString &name)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return root;
        // Depth first, and the first match wins. Names such as "face" and "keyImage" repeat in the
        // keys, so they have to be searched from the key itself and not from the pad's root.
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }
    // Clicks the centre of a named item with a real mouse event. The checks inside return only
    // from this helper; the calling test goes on, with the failure recorded.
    void click(QQuickItem *root, const char *name)
    {
        // Rows place what a state change showed at the next frame.
        QSignalSpy swapped(&m_pEnv->frame, &QQuickWindow::frameSwapped);
        // Requests a frame, so that frameSwapped comes even when nothing else asks for a repaint.
        m_pEnv->frame.update();
        QVERIFY(swapped.wait(2000));
        QQuickItem *button = find(root, QLatin1String(name));
        QVERIFY2(button && button->isVisible(), name);
        QTest::mouseClick(
            &m_pEnv->frame, Qt::LeftButton, {},
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    }
    static bool visible(QQuickItem *root, const char *name)
    {
        QQuickItem *item = find(root, QLatin1String(name));
        // A name that is not found counts as not visible.
        return item && item->isVisible();
    }

    WidgetTest::Env *m_pEnv = nullptr;
};

void tst_WDialer::init()
{
    WidgetTest::qmlWarnings().clear();
    m_pEnv = new WidgetTest::Env;
}

void tst_WDialer::cleanup()
{
    // The phones are locals of the test functions and are gone by now. The warnings are read last,
    // so those from the teardown are included.
    delete m_pEnv;
    m_pEnv = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WDialer::newDialerFromTemplate()
{
    Phone phone;
    QVERIFY(phone.dialer);
    QCOMPARE(phone.dialer->dialerState(), WDialer::State_Startup);
    QCOMPARE(phone.dialer->statusText(), QStringLiteral("---"));
    QCOMPARE(phone.dialer->callType(), QStringLiteral("PSTN"));
    // Index 1 is the state query, which a new dialer asks first; index 2 is the caller-id query.
    QCOMPARE(phone.dialer->transform()->index2(), 1);
    QCOMPARE(phone.dialer->secondaryColor(), QColor(128, 128, 128));
    // The watchdog waits for the first reply, so a dialer that has not heard from its block shows
    // "---" and does not report a lost connection.
    QVERIFY(!phone.dialer->isStatusUpdateTimerActive());
    // The type shown to the user is the block's label, while callType() is the family without the
    // number.
    QCOMPARE(phone.dialer->propertyValue(PropertyIds::DialerType).toString(),
             QStringLiteral("PSTN 1"));
    Phone voip(QStringLiteral("VoIP 1"), kVoip);
    QVERIFY(voip.dialer);
    QCOMPARE(voip.dialer->callType(), QStringLiteral("VoIP"));
}

// The dashes follow the length. Up to three digits stay plain, four to seven split after the
// third, and eight or ten get the area code in brackets: "55512345" becomes "(555) 123-45". Eleven
// digits stay plain, and so does a number with a star or pound sign, whatever its length.
void tst_WDialer::displayPunctuation_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ten") << "5551234567"
                         << "(555) 123-4567";
    QTest::newRow("eight") << "55512345"
                           << "(555) 123-45";
    QTest::newRow("seven") << "5551234"
                           << "555-1234";
    QTest::newRow("four") << "5551"
                          << "555-1";
    QTest::newRow("three") << "555"
                           << "555";
    QTest::newRow("eleven") << "15551234567"
                            << "15551234567";
    QTest::newRow("star") << "555*1234"
                          << "555*1234";
    QTest::newRow("pound") << "#5551234"
                           << "#5551234";
}

void tst_WDialer::displayPunctuation()
{
    QFETCH(QString, digits);
    QFETCH(QString, shown);
    Phone phone;
    QVERIFY(phone.dialer);
    // Idle is needed first, because digits typed in this state are collected on the pad and not
    // sent.
    phone.reply(1, QStringLiteral("IDLE"));
    phone.press(digits);
    QCOMPARE(phone.dialer->displayText(), shown);
    // The punctuation exists only in the display; the string that would be dialed keeps the bare
    // digits.
    QCOMPARE(phone.dialer->digitString(), digits);
    QVERIFY(phone.protocol.sent.isEmpty());
}

void tst_WDialer::stateWords_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("status");
    QTest::newRow("IDLE") << "IDLE" << int(WDialer::State_HangUp) << "";
    QTest::newRow("HANGUP") << "HANGUP" << int(WDialer::State_HangUp) << "";
    // Surrounding quotes are taken off before the word is compared. The comparison is
    // case-sensitive, so "Active" in the next row falls to State_OTHER.
    QTest::newRow("quoted ACTIVE") << "\"ACTIVE\"" << int(WDialer::State_Active) << "00:00";
    QTest::newRow("Active is other") << "Active" << int(WDialer::State_OTHER) << "";
    QTest::newRow("RINGBACK") << "RINGBACK" << int(WDialer::State_RingBack) << "Dialing";
    QTest::newRow("DIALTONE") << "DIALTONE" << int(WDialer::State_DialTone) << "Dialing";
    QTest::newRow("BUSY") << "BUSY" << int(WDialer::State_Busy) << "Busy";
    QTest::newRow("HOLD") << "HOLD" << int(WDialer::State_Hold) << "Hold";
    QTest::newRow("INCOMING") << "INCOMING" << int(WDialer::State_Incoming) << "Incoming";
    QTest::newRow("ACTIVE_INCOMING")
        << "ACTIVE_INCOMING" << int(WDialer::State_ActiveIncoming) << "Active + Incoming";
    // The error words are not states: the dialer keeps the state and the status line it had.
    QTest::newRow("ERROR keeps") << "ERROR" << int(WDialer::State_Startup) << "---";
    QTest::newRow("SYNC_ERROR keeps") << "SYNC_ERROR" << int(WDialer::State_Startup) << "---";
}

void tst_WDialer::stateWords()
{
    QFETCH(QString, reply);
    QFETCH(int, state);
    QFETCH(QString, status);
    Phone phone;
    QVERIFY(phone.dialer);
    phone.reply(1, reply);
    QCOMPARE(int(phone.dialer->dialerState()), state);
    QCOMPARE(phone.dialer->statusText(), status);
    QCOMPARE(phone.dialer->isHoldActive(), state == int(WDialer::State_Hold));
    // Every reply, errors included, starts the watchdog.
    QVERIFY(phone.dialer->isStatusUpdateTimerActive());
    // While a call is being set up or comes in, the dialer polls with divider 1; otherwise it uses
    // 4. ACTIVE_INCOMING counts as fast because it contains "INCOMING".
    const bool fast = reply == QLatin1String("RINGBACK") || reply == QLatin1String("DIALTONE")
                      || reply.contains(QLatin1String("INCOMING"));
    // The error rows leave the dialer in its startup state and never choose a divider, so there is
    // nothing to compare.
    if (state != int(WDialer::State_Startup))
        QCOMPARE(phone.dialer->transform()->pollDivider(), fast ? 1 : 4);
    // A reply of another block or query changes nothing.
    phone.reply(3, QStringLiteral("BUSY"));
    QCOMPARE(int(phone.dialer->dialerState()), state);
}

// One whole call: dial, send a digit, hang up, wait out "Call Ended", then redial. The steps build
// on each other, and protocol.sent is not cleared, so the expected sizes count from the start of
// the test.
void tst_WDialer::callFlow()
{
    Phone phone;
    QVERIFY(phone.dialer);
    phone.reply(1, QStringLiteral("IDLE"));
    QCOMPARE(phone.dialer->statusText(), QString());
    phone.press(QStringLiteral("5551234567"));
    // The argument tells the two buttons apart: false is the combined button that calls or ends,
    // true the separate Call button that can only call.
    emit phone.dialer->callOrEnd(false);
    QCOMPARE(phone.protocol.sent, QStringList{"2=\"5551234567\""});
    phone.reply(1, QStringLiteral("ACTIVE"));
    // During a call a digit goes out at once as its own command; it is not collected for dialing.
    emit phone.dialer->digit(QStringLiteral("5"));
    QCOMPARE(phone.protocol.sent.last(), QStringLiteral("1=5"));
    emit phone.dialer->callOrEnd(false);
    QCOMPARE(phone.protocol.sent.last(), QStringLiteral("3="));
    // Both clocks start before the reply that shows "Call Ended", which
    // starts the pad's timer.
    QElapsedTimer sinceEnded;
    TestTicks shown;
    sinceEnded.start();
    shown.start();
    phone.reply(1, QStringLiteral("IDLE"));
    QCOMPARE(phone.dialer->statusText(), QStringLiteral("Call Ended"));
    QCOMPARE(phone.dialer->displayText(), QString());
    // Call is ignored while "Call Ended" shows; the pad empties 2 s later.
    emit phone.dialer->callOrEnd(false);
    // Three so far: the dialed number, the digit and the end command. A fourth would mean that
    // this press got through.
    QCOMPARE(phone.protocol.sent.size(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(phone.dialer->statusText(), QString(), 10000);
    // 2000 ms, 80 ticks; twice that (160 ticks) or half (1000 ms) would be
    // the fault: halfway.
    QVERIFY2(
        shown.count() < 120 && sinceEnded.elapsed() >= 1500,
        qPrintable(QStringLiteral("%1 ms, %2 ticks").arg(sinceEnded.elapsed()).arg(shown.count())));
    QCOMPARE(phone.dialer->digitString(), QString());
    // Call on the empty pad refills the last number; a second Call dials it.
    emit phone.dialer->callOrEnd(false);
    QCOMPARE(phone.dialer->displayText(), QStringLiteral("(555) 123-4567"));
    QCOMPARE(phone.protocol.sent.size(), 3);
    emit phone.dialer->callOrEnd(false);
    QCOMPARE(phone.protocol.sent.last(), QStringLiteral("2=\"5551234567\""));
}

void tst_WDialer::startupCallSendsEnd()
{
    Phone phone;
    QVERIFY(phone.dialer);
    phone.press(QStringLiteral("123"));
    QCOMPARE(phone.dialer->displayText(), QStringLiteral("123"));
    // Before the first state reply the dialer cannot know whether a call is running, so the
    // combined button ends and does not dial, even with digits on the pad.
    emit phone.dialer->callOrEnd(false);
    QCOMPARE(phone.protocol.sent, QStringList{"3="});
    // The separate Call button never hangs up.
    emit phone.dialer->callOrEnd(true);
    QCOMPARE(phone.protocol.sent.size(), 1);
}

void tst_WDialer::digitsByState_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("idle") << "IDLE"
                          << "5#" << QStringList();
    // With a dial tone or an active call each digit is both shown and sent. Idle collects without
    // sending, and the incoming and busy states drop the digits.
    QTest::newRow("dial tone") << "DIALTONE"
                               << "5#" << QStringList{"1=5", "1=#"};
    QTest::newRow("active") << "ACTIVE"
                            << "5#" << QStringList{"1=5", "1=#"};
    QTest::newRow("incoming") << "INCOMING"
                              << "" << QStringList();
    QTest::newRow("busy") << "BUSY"
                          << "" << QStringList();
}

void tst_WDialer::digitsByState()
{
    QFETCH(QString, state);
    QFETCH(QString, display);
    QFETCH(QStringList, sent);
    Phone phone;
    QVERIFY(phone.dialer);
    phone.reply(1, state);
    phone.press(QStringLiteral("5#"));
    QCOMPARE(phone.dialer->displayText(), display);
    QCOMPARE(phone.protocol.sent, sent);
    // Backspace only while idle.
    emit phone.dialer->backspace();
    // Only idle changes: "5#" becomes "5". With a dial tone or an active call the digits have
    // already gone out, so "5#" stays, and an empty display stays empty.
    QCOMPARE(phone.dialer->displayText(), display.isEmpty() || state != "IDLE" ? display : "5");
}

void tst_WDialer::callerIdReplies_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("display");
    // A PSTN reply is cut at its first two '&': the middle part is the number and the rest is the
    // name. "x&5551234&Lobby & Hall" gives 5551234 and "Lobby & Hall", whose own '&' is kept.
    QTest::newRow("name with &") << kPstn << "x&5551234&Lobby & Hall"
                                 << "Lobby & Hall"
                                 << "555-1234";
    // Without a third part the number is still taken, but the name stays "UNKNOWN", so the dialer
    // goes on asking.
    QTest::newRow("two parts set the number") << kPstn << "x&5551234"
                                              << "UNKNOWN"
                                              << "555-1234";
    QTest::newRow("quotes removed") << kPstn << "\"x&5551234&Desk\""
                                    << "Desk"
                                    << "555-1234";
    QTest::newRow("markup stays text") << kPstn << "x&5551234&<b>x</b>"
                                       << "<b>x</b>"
                                       << "555-1234";
    // A VoIP caller id is not split, so its '&' stays in the text and no number reaches the
    // display.
    QTest::newRow("VoIP whole id") << kVoip << "sip:desk&1@host"
                                   << "sip:desk&1@host"
                                   << "";
    // The name keeps every '&' after the second.
    QTest::newRow("100000 &") << kPstn << QString(100000, QLatin1Char('&'))
                              << QString(99998, QLatin1Char('&')) << "";
}

void tst_WDialer::callerIdReplies()
{
    QFETCH(QString, file);
    QFETCH(QString, reply);
    QFETCH(QString, id);
    QFETCH(QString, display);
    Phone phone(file == kPstn ? QStringLiteral("PSTN 1") : QStringLiteral("VoIP 1"), file);
    QVERIFY(phone.dialer);
    // The incoming state clears the id to "UNKNOWN" and switches the transform to the caller-id
    // query, which the next reply answers.
    phone.reply(1, QStringLiteral("INCOMING"));
    QCOMPARE(phone.dialer->idString(), QStringLiteral("UNKNOWN"));
    QCOMPARE(phone.dialer->transform()->index2(), 2);
    phone.reply(2, reply);
    QCOMPARE(phone.dialer->idString(), id);
    QCOMPARE(phone.dialer->displayText(), display);
    // The reply selects the state query again; a known caller stops the toggle.
    QCOMPARE(phone.dialer->transform()->index2(), 1);
    QCOMPARE(phone.dialer->isQueryTypeToggleTimerActive(), id == QLatin1String("UNKNOWN"));
    QVERIFY(phone.protocol.sent.isEmpty());
}

// Drives the alternation between the state and caller-id queries by hand. Each reply puts the
// state query back, and each timeout asks for the caller id again and counts an attempt.
void tst_WDialer::incomingAlternatesQueries()
{
    Phone phone;
    QVERIFY(phone.dialer);
    phone.reply(1, QStringLiteral("INCOMING"));
    QVERIFY(phone.dialer->isQueryTypeToggleTimerActive());
    // While the caller-id query is outstanding the toggle waits.
    QMetaObject::invokeMethod(phone.dialer, "onQueryTypeToggleTimerTimeout");
    QCOMPARE(phone.dialer->callerIdAttempts(), 0);
    for (int i = 1; i <= 41; ++i) {
        // An id with an empty number and name leaves the caller unknown, which keeps the toggle
        // going.
        phone.reply(2, QStringLiteral("x&&"));
        QCOMPARE(phone.dialer->transform()->index2(), 1);
        QMetaObject::invokeMethod(phone.dialer, "onQueryTypeToggleTimerTimeout");
        QCOMPARE(phone.dialer->transform()->index2(), 2);
        QCOMPARE(phone.dialer->callerIdAttempts(), i);
        // The timer survives attempts 1 to 40 and is stopped by attempt 41, so an unknown caller
        // does not keep the queries alternating for ever.
        QCOMPARE(phone.dialer->isQueryTypeToggleTimerActive(), i <= 40);
    }
    // Accept goes out as its own command.
    emit phone.dialer->accept();
    QCOMPARE(phone.protocol.sent, QStringList{"4="});
}

// A caller id of 100,000 '&' read through the protocol: one name of every '&' after the second.
void tst_WDialer::fuzzReproducerThroughProtocol()
{
    QFile input(QFINDTESTDATA(
        "../../../fuzz/regressions/processor_replies/caller-id-of-100000-ampersands"));
    QVERIFY(input.open(QIODevice::ReadOnly));
    Phone phone;
    QVERIFY(phone.dialer);
    QuietTransport transport;
    PQVXProtocol protocol;
    // The transport is declared before the protocol, so it outlives the protocol that points to
    // it.
    protocol.setInterface(&transport);
    TTransform *transform = phone.dialer->transform();
    for (int query : {1, 2}) {
        transform->setIndexes(0, query);
        QVERIFY(protocol.requestValue(transform));
    }
    // The loop leaves the caller-id query selected. The state query is put back before the lines
    // are processed, as it would be on a dialer at rest.
    transform->setIndexes(0, 1);
    for (const QByteArray &line : input.readAll().split('\r')) {
        // A carriage return at the end of the input makes split() add an empty last piece, which
        // is no reply.
        if (!line.isEmpty())
            protocol.processReply(line, QString());
    }
    QCOMPARE(phone.dialer->dialerState(), WDialer::State_Incoming);
    // The same count as in callerIdReplies(), this time after the text has passed through the real
    // protocol.
    QCOMPARE(phone.dialer->idString().size(), 99998);
    QCOMPARE(phone.dialer->displayText(), QString());
    QCOMPARE(transform->index2(), 1);
}

void tst_WDialer::flashAndHold_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("heldCall");
    QTest::addColumn<QStringList>("shown"); // id|display after each flash
    // Without a held call the first flash empties the id and the display, ready for a second call.
    // The flashes after it show "CONFERENCE" and no number.
    QTest::newRow("PSTN conference")
        << kPstn << false << QStringList{"|", "CONFERENCE|", "CONFERENCE|"};
    // Desk was called first and is held while Lobby is on the line. Each flash swaps the two, so
    // the pad shows Desk, then Lobby, then Desk again.
    QTest::newRow("PSTN held call swaps")
        << kPstn << true << QStringList{"Desk|555-1234", "Lobby|555-9876", "Desk|555-1234"};
}

void tst_WDialer::flashAndHold()
{
    QFETCH(QString, file);
    QFETCH(bool, heldCall);
    QFETCH(QStringList, shown);
    Phone phone;
    QVERIFY(phone.dialer);
    // This order gives Desk's id to the first call. The id has to arrive while the call is
    // incoming, before ACTIVE.
    phone.reply(1, QStringLiteral("INCOMING"));
    phone.reply(2, QStringLiteral("x&5551234&Desk"));
    phone.reply(1, QStringLiteral("ACTIVE"));
    if (heldCall) {
        // A second caller during a call makes the first one the held call, and the next caller id
        // belongs to the newcomer.
        phone.reply(1, QStringLiteral("ACTIVE_INCOMING"));
        QVERIFY(phone.dialer->isHeldCallPresent());
        phone.reply(2, QStringLiteral("x&5559876&Lobby"));
        phone.reply(1, QStringLiteral("ACTIVE"));
    }
    QCOMPARE(phone.dialer->isHeldCallPresent(), heldCall);
    for (const QString &expected : shown) {
        emit phone.dialer->addCallOrFlash();
        QCOMPARE(phone.dialer->idString() + '|' + phone.dialer->displayText(), expected);
        // A flash travels as a digit command with "!" in place of the digit.
        QCOMPARE(phone.protocol.sent.last(), QStringLiteral("1=!"));
    }
    // Hold is sent only while active.
    emit phone.dialer->hold();
    QCOMPARE(phone.protocol.sent.last(), QStringLiteral("6="));
    phone.reply(1, QStringLiteral("HOLD"));
    QVERIFY(phone.dialer->isHoldActive());
    const qsizetype count = phone.protocol.sent.size();
    // On hold, neither a second hold nor a flash may go out, so the number of commands stays the
    // same.
    emit phone.dialer->hold();
    emit phone.dialer->addCallOrFlash();
    QCOMPARE(phone.protocol.sent.size(), count);
}

// A caller chooses the text of the caller id, and the swap brings it to the pad. The test keeps
// such text from being dialed, where a quote or other character could end up in the command.
void tst_WDialer::swappedNumberNotDialable()
{
    Phone phone;
    QVERIFY(phone.dialer);
    phone.reply(1, QStringLiteral("ACTIVE"));
    phone.reply(1, QStringLiteral("ACTIVE_INCOMING"));
    phone.reply(2, QStringLiteral("x&55\"5;DROP&Evil"));
    phone.reply(1, QStringLiteral("ACTIVE"));
    emit phone.dialer->addCallOrFlash(); // the caller's number to the pad
    emit phone.dialer->addCallOrFlash(); // and back
    // Quotes never survive a caller-id reply; the rest of the number does.
    QCOMPARE(phone.dialer->digitString(), QStringLiteral("555;DROP"));
    phone.reply(1, QStringLiteral("DIALTONE"));
    // The two flashes have been recorded as well. They are removed so that an empty list means
    // that nothing was dialed.
    phone.protocol.sent.clear();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not dialed"));
    emit phone.dialer->callOrEnd(false);
    QVERIFY(phone.protocol.sent.isEmpty());
    QCOMPARE(phone.dialer->displayText(), QStringLiteral("555;DROP"));
    // The refused number is not remembered either, so a later Call on an empty pad cannot refill
    // it.
    QCOMPARE(phone.dialer->lastDialedNumber(), QString());
    // A double quote, however it came in, is not dialed either.
    phone.reply(1, QStringLiteral("HANGUP"));
    // Call is ignored while "Call Ended" shows, and the pad is emptied when that ends. Pressing
    // sooner would test the wrong thing.
    QTRY_COMPARE_WITH_TIMEOUT(phone.dialer->isCallEndedTimerActive(), false, 10000);
    phone.press(QStringLiteral("5\"1"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not dialed"));
    emit phone.dialer->callOrEnd(false);
    QVERIFY(phone.protocol.sent.isEmpty());
    QCOMPARE(phone.dialer->displayText(), QStringLiteral("5\"1"));
    QCOMPARE(phone.dialer->lastDialedNumber(), QString());
}

void tst_WDialer::callTime_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "00:00";
    QTest::newRow("65") << 65 << "01:05";
    QTest::newRow("3599") << 3599 << "59:59";
    // 3725 = 1 * 3600 + 2 * 60 + 5. The hours appear only when there are some and carry no leading
    // zero; the minutes and seconds keep two digits.
    QTest::newRow("3725") << 3725 << "1:02:05";
    QTest::newRow("36000") << 36000 << "10:00:00";
}

void tst_WDialer::callTime()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(WDialer::callTimeText(seconds), text);
}

void tst_WDialer::watchdogEndsCall()
{
    Phone phone;
    QVERIFY(phone.dialer);
    // The clock and the ticks start before the reply that starts the watchdog.
    QElapsedTimer silent;
    TestTicks ticks;
    silent.start();
    ticks.start();
    phone.reply(1, QStringLiteral("ACTIVE"));
    // "Call Ended" is soon replaced by the no-connection text, so waiting for it could miss it.
    // The list records each status text as it is set.
    QStringList seen;
    connect(phone.dialer, &WDialer::statusTextChanged, this,
            [&] { seen << phone.dialer->statusText(); });
    // No transport: 5 s after the last state reply the call ends on the pad.
    QTRY_COMPARE_WITH_TIMEOUT(phone.dialer->statusText(), WDialer::noConnectionText(), 20000);
    // 5000 ms, 200 ticks; a watchdog of twice (400 ticks) or half (2500 ms)
    // that would be the fault: halfway.
    QVERIFY2(
        ticks.count() < 300 && silent.elapsed() >= 3750,
        qPrintable(QStringLiteral("%1 ms, %2 ticks").arg(silent.elapsed()).arg(ticks.count())));
    // The watchdog ends the call locally. It stops the duration clock too, since no reply will
    // come to do it.
    QCOMPARE(phone.dialer->dialerState(), WDialer::State_HangUp);
    QVERIFY(!phone.dialer->isCallDurationTimerActive());
    QVERIFY2(seen.contains(QStringLiteral("Call Ended")), qPrintable(seen.join('|')));
    // The next state reply restores the status line.
    phone.reply(1, QStringLiteral("IDLE"));
    QCOMPARE(phone.dialer->statusText(), QString());
}

void tst_WDialer::panelElementAndProperties()
{
    Phone phone;
    QVERIFY(phone.dialer);
    QSignalSpy colour(phone.dialer, &WDialer::secondaryColorChanged);
    // Only the low eight bits of a colour part are kept: 300 - 256 = 44. In the same way the 511
    // written below becomes 255.
    QVERIFY(phone.dialer->processAttribute(QStringLiteral("secondaryColorRed"), "300"));
    QCOMPARE(phone.dialer->propertyValue(PropertyIds::Red).toInt(), 44);
    // Read from the file, the colour waits for the attributes.
    QCOMPARE(phone.dialer->secondaryColor(), QColor(128, 128, 128));
    QCOMPARE(colour.size(), 0);
    // The three parts are read one by one and applied together here, so a half-read colour is not
    // shown or signalled.
    phone.dialer->setAttributes(&phone.control->attributes());
    QCOMPARE(phone.dialer->secondaryColor(), QColor(44, 128, 128));
    // Text that is not a number is stored as 0. It shows up as the green part of the colour after
    // the next property write.
    QVERIFY(phone.dialer->processAttribute(QStringLiteral("secondaryColorGreen"), "x"));
    // A value other than 1 also counts as true here.
    QVERIFY(phone.dialer->processAttribute(QStringLiteral("alwaysShowCallAndEnd"), "2"));
    QVERIFY(phone.dialer->alwaysShowCallAndEnd());
    // False tells the caller that the dialer has no such element.
    QVERIFY(!phone.dialer->processAttribute(QStringLiteral("title"), "T"));
    // A property write changes the colour at once.
    phone.dialer->setPropertyValue(PropertyIds::Blue, 511);
    QCOMPARE(phone.dialer->secondaryColor(), QColor(44, 0, 255));
    QSignalSpy primary(phone.dialer, &WDialer::primaryColorChanged);
    // Black is already the colour, and the write still signals once.
    phone.dialer->setPropertyValue(PropertyIds::PrimaryColor, QStringLiteral("black"));
    QCOMPARE(primary.size(), 1);
}

void tst_WDialer::propertiesIgnoredWithoutTransform()
{
    Phone phone;
    QVERIFY(phone.dialer);
    // Property writes need the transform. With it gone even the position is left alone, although X
    // is not a setting of the dialer's own.
    phone.dialer->setTransform(nullptr);
    phone.dialer->setPropertyValue(PropertyIds::PrimaryColor, QStringLiteral("pink"));
    phone.dialer->setPropertyValue(PropertyIds::Red, 1);
    phone.dialer->setPropertyValue(PropertyIds::X, 77);
    QCOMPARE(phone.dialer->primaryColor(), QStringLiteral("black"));
    QCOMPARE(phone.dialer->propertyValue(PropertyIds::Red).toInt(), 128);
    QVERIFY(phone.dialer->propertyValue(PropertyIds::X).toInt() != 77);
}

void tst_WDialer::scaleAndRoundTrip()
{
    Phone phone;
    QVERIFY(phone.dialer);
    phone.dialer->setPropertyValue(PropertyIds::PrimaryColor, QStringLiteral("pink"));
    phone.dialer->setPropertyValue(PropertyIds::Red, 10);
    phone.dialer->setPropertyValue(PropertyIds::Green, 20);
    phone.dialer->setPropertyValue(PropertyIds::Blue, 30);
    phone.dialer->setPropertyValue(PropertyIds::AlwaysShowCallEnd, true);
    const QByteArray xml = WidgetTest::widgetXml(phone.dialer);
    QCOMPARE(WidgetTest::elementTexts(xml, "primaryColor"), QStringList{"pink"});
    QCOMPARE(WidgetTest::elementTexts(xml, "secondaryColorRed"), QStringList{"10"});
    QCOMPARE(WidgetTest::elementTexts(xml, "secondaryColorGreen"), QStringList{"20"});
    QCOMPARE(WidgetTest::elementTexts(xml, "secondaryColorBlue"), QStringList{"30"});
    QCOMPARE(WidgetTest::elementTexts(xml, "alwaysShowCallAndEnd"), QStringList{"1"});
    // Without a writer there is nothing to write to, and the dialer reports that as failure.
    QVERIFY(!phone.dialer->saveXml(nullptr));

    // Read back into a fresh dialer, it writes the same element.
    Phone other;
    QVERIFY(other.dialer);
    const QStringList names = {"primaryColor", "secondaryColorRed", "secondaryColorGreen",
                               "secondaryColorBlue", "alwaysShowCallAndEnd"};
    for (const QString &name : names)
        other.dialer->processAttribute(name, WidgetTest::elementTexts(xml, name).first());
    // Compares the whole element, so a value that the dialer writes but cannot read back shows up
    // here even if no line above names it.
    QCOMPARE(WidgetTest::widgetXml(other.dialer), xml);

    // Scaling needs no control.
    auto *loose = qobject_cast<WDialer *>(m_pEnv->factory->create(QStringLiteral("dialer")));
    QVERIFY(loose);
    auto *item = qobject_cast<QQuickItem *>(loose->rootItem());
    item->setProperty("x", 40);
    item->setProperty("y", 10);
    const QRectF before = loose->geometry();
    QSignalSpy aspect(loose, &WDialer::aspectRatioCorrectionActivationChanged);
    loose->scaleBy(2, false);
    const QRectF after = loose->geometry();
    // The position is not scaled like the size: x is divided by the factor, while y, width and
    // height are multiplied by it.
    QCOMPARE(after.x(), before.x() / 2);
    QCOMPARE(after.y(), before.y() * 2);
    QCOMPARE(after.width(), before.width() * 2);
    QCOMPARE(after.height(), before.height() * 2);
    // The correction reports two changes during one scaling and is active at the end.
    QCOMPARE(aspect.size(), 2);
    QVERIFY(loose->isAspectRatioCorrectionActive());
    delete item;
}

void tst_WDialer::removedDialerStopsTimers()
{
    auto *phone = new Phone;
    QVERIFY(phone->dialer);
    // The incoming state starts the query toggle and ACTIVE starts the call clock, so there are
    // timers for the removal to stop.
    phone->reply(1, QStringLiteral("INCOMING"));
    phone->reply(1, QStringLiteral("ACTIVE"));
    QVERIFY(phone->dialer->isCallDurationTimerActive());
    // A QPointer, because it turns null if the transform is destroyed, where a plain pointer would
    // dangle.
    QPointer<TTransform> transform = phone->dialer->transform();
    phone->dialer->setTransform(nullptr);
    QVERIFY(!phone->dialer->isCallDurationTimerActive());
    QVERIFY(!phone->dialer->isStatusUpdateTimerActive());
    QVERIFY(!phone->dialer->isQueryTypeToggleTimerActive());
    // A reply to the old transform no longer reaches it.
    transform->setReplyIndexes(0, 1);
    transform->receiveReply(QStringLiteral("IDLE"));
    QCOMPARE(phone->dialer->dialerState(), WDialer::State_Active);
    delete phone;
}

// Runs a call through real clicks and checks after each reply which buttons and pictures the pad
// shows. The state words alone change the pad; no call here sets a QML property directly.
void tst_WDialer::padFollowsStateAndKeys()
{
    Phone phone;
    QVERIFY(phone.dialer);
    QQuickItem *root = show(phone.dialer);
    QVERIFY(root);
    auto *line2 = find(root, QStringLiteral("line2"));
    QCOMPARE(line2->property("text").toString(), QStringLiteral("---"));
    auto *callOrEnd = find(root, QStringLiteral("callOrEndButton"));
    QVERIFY(callOrEnd->property("imageNormal").toString().endsWith("/call.png"));
    phone.reply(1, QStringLiteral("IDLE"));
    // Seven separate clicks make 5551234, shown as 555-1234.
    for (const char *key : {"key_5", "key_5", "key_5", "key_1", "key_2", "key_3", "key_4"})
        click(root, key);
    QCOMPARE(phone.dialer->displayText(), QStringLiteral("555-1234"));
    auto *line1 = find(root, QStringLiteral("line1"));
    QCOMPARE(line1->property("text").toString(), QStringLiteral("555-1234"));
    QVERIFY(visible(root, "backspaceButton"));
    click(root, "backspaceButton");
    QCOMPARE(phone.dialer->digitString(), QStringLiteral("555123"));
    click(root, "callOrEndButton");
    QCOMPARE(phone.protocol.sent, QStringList{"2=\"555123\""});
    phone.reply(1, QStringLiteral("ACTIVE"));
    QVERIFY(!visible(root, "backspaceButton"));
    QVERIFY(visible(root, "callTime"));
    QVERIFY(callOrEnd->property("imageNormal").toString().endsWith("/end_call.png"));
    // PSTN: flash only.
    QVERIFY(visible(root, "addOrFlashButton"));
    QVERIFY(!visible(root, "holdButton"));
    QVERIFY(find(root, QStringLiteral("addOrFlashButton"))
                ->property("imageNormal")
                .toString()
                .endsWith("black/flash_normal.png"));
    click(root, "addOrFlashButton");
    QCOMPARE(phone.protocol.sent.last(), QStringLiteral("1=!"));
    click(root, "callOrEndButton");
    QCOMPARE(phone.protocol.sent.last(), QStringLiteral("3="));

    // A VoIP pad offers Hold and Add while active.
    Phone voip(QStringLiteral("VoIP 1"), kVoip);
    QVERIFY(voip.dialer);
    QQuickItem *voipRoot = qobject_cast<QQuickItem *>(voip.dialer->rootItem());
    // Both pads sit in the same window, so the first one is hidden to let the clicks reach the
    // second.
    root->setVisible(false);
    voipRoot->setVisible(true);
    voip.reply(1, QStringLiteral("ACTIVE"));
    QVERIFY(visible(voipRoot, "holdButton"));
    QVERIFY(!visible(voipRoot, "placeholder"));
    QVERIFY(find(voipRoot, QStringLiteral("addOrFlashButton"))
                ->property("imageNormal")
                .toString()
                .endsWith("black/add_normal.png"));
    click(voipRoot, "holdButton");
    QCOMPARE(voip.protocol.sent.last(), QStringLiteral("6="));
}

void tst_WDialer::separateCallAndEnd()
{
    Phone phone;
    QVERIFY(phone.dialer);
    // With the setting on, the combined button serves as End alone, although its object name stays
    // callOrEndButton, and a Call button appears to its left in place of the placeholder.
    phone.dialer->setPropertyValue(PropertyIds::AlwaysShowCallEnd, true);
    QQuickItem *root = show(phone.dialer);
    QVERIFY(root);
    QVERIFY(visible(root, "callButton"));
    QVERIFY(!visible(root, "placeholder"));
    auto *call = find(root, QStringLiteral("callButton"));
    auto *end = find(root, QStringLiteral("callOrEndButton"));
    QVERIFY(call->mapToScene({0, 0}).x() < end->mapToScene({0, 0}).x());
    QVERIFY(end->property("imageNormal").toString().endsWith("/end_call.png"));
    // End sends its command in idle too, where the combined button would have dialed or refilled
    // the number.
    for (const char *state : {"IDLE", "ACTIVE", "RINGBACK"}) {
        phone.reply(1, QString::fromLatin1(state));
        phone.protocol.sent.clear();
        click(root, "callOrEndButton");
        QCOMPARE(phone.protocol.sent, QStringList{"3="});
    }
    // Call during a call never hangs up.
    phone.protocol.sent.clear();
    // The loop leaves the dialer at RINGBACK, so a call is being set up when Call is pressed.
    click(root, "callButton");
    QVERIFY(phone.protocol.sent.isEmpty());
}

void tst_WDialer::incomingDialog_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("decline");
    QTest::newRow("PSTN") << kPstn << false;
    QTest::newRow("VoIP") << kVoip << true;
}

void tst_WDialer::incomingDialog()
{
    QFETCH(QString, file);
    QFETCH(bool, decline);
    Phone phone(file == kPstn ? QStringLiteral("PSTN 1") : QStringLiteral("VoIP 1"), file);
    QVERIFY(phone.dialer);
    QQuickItem *root = show(phone.dialer);
    QVERIFY(root);
    QVERIFY(!visible(root, "incomingDialog"));
    phone.reply(1, QStringLiteral("INCOMING"));
    QVERIFY(visible(root, "incomingDialog"));
    // The pad stays in view behind the dialog, dimmed, and returns to full opacity once the call
    // is active.
    QCOMPARE(find(root, QStringLiteral("pad"))->opacity(), 0.3);
    auto *id = find(root, QStringLiteral("callerId"));
    QCOMPARE(id->property("text").toString(), QStringLiteral("UNKNOWN"));
    QCOMPARE(id->property("textFormat").toInt(), int(Qt::PlainText));
    QCOMPARE(visible(root, "declineButton"), decline);
    phone.reply(2, QStringLiteral("x&5551234&<b>x</b>"));
    // The markup must appear as typed. The PSTN pad shows just the name, while the VoIP pad shows
    // the whole reply because it does not split it.
    QCOMPARE(id->property("text").toString(),
             decline ? QStringLiteral("x&5551234&<b>x</b>") : QStringLiteral("<b>x</b>"));
    click(root, "acceptButton");
    QCOMPARE(phone.protocol.sent, QStringList{"4="});
    if (decline) {
        // Declining uses the same command as ending a call, so there is no separate code to
        // expect.
        click(root, "declineButton");
        QCOMPARE(phone.protocol.sent.last(), QStringLiteral("3="));
    }
    phone.reply(1, QStringLiteral("ACTIVE"));
    QVERIFY(!visible(root, "incomingDialog"));
    QCOMPARE(find(root, QStringLiteral("pad"))->opacity(), 1.0);
}

void tst_WDialer::sizesSettle_data()
{
    QTest::addColumn<QSizeF>("requested");
    QTest::addColumn<QSizeF>("settled");
    // The pad keeps six rows of square keys: height = 2 * width + 3.
    QTest::newRow("tiny") << QSizeF(5, 5) << QSizeF(30, 63);
    QTest::newRow("narrow") << QSizeF(10, 400) << QSizeF(30, 63);
    QTest::newRow("wide") << QSizeF(300, 40) << QSizeF(300, 603);
    // The requested height has no say: 2 * 101 + 3 = 205, whatever was asked for.
    QTest::newRow("odd") << QSizeF(101, 250) << QSizeF(101, 205);
}

void tst_WDialer::sizesSettle()
{
    QFETCH(QSizeF, requested);
    QFETCH(QSizeF, settled);
    Phone phone;
    QVERIFY(phone.dialer);
    QQuickItem *root = show(phone.dialer);
    QVERIFY(root);
    QRectF bounds = phone.control->bounds();
    bounds.setSize(requested);
    phone.control->setGeometry(bounds);
    QCOMPARE(QSizeF(root->width(), root->height()), settled);
    // The control has to take over the settled size as well, or its frame would not fit the pad.
    QCOMPARE(phone.control->bounds().size(), settled);
}

void tst_WDialer::sizeReadFromFile()
{
    // The template asks for 240 x 400: the height read last decides the
    // keys, and the width follows it.
    Phone phone;
    QVERIFY(phone.dialer);
    auto *root = qobject_cast<QQuickItem *>(phone.dialer->rootItem());
    // Six rows have five gaps of 3, so a key is (400 - 15) / 6, about 64.17. The width becomes 3
    // keys + 6 = 198.5 and not the 240 of the template.
    const qreal key = (400 - 5 * 3) / 6.0;
    QCOMPARE(root->height(), 400.0);
    QCOMPARE(root->width(), 3 * key + 2 * 3);
    QCOMPARE(root->property("buttonWidth").toReal(), key);
    for (const char *name : {"key_1", "key_0", "key_pound", "callOrEndButton"}) {
        QQuickItem *button = find(root, QLatin1String(name));
        QVERIFY2(button, name);
        QCOMPARE(button->width(), key);
        QCOMPARE(button->height(), key);
        // At rest a key's picture fills it.
        QQuickItem *image = find(button, QStringLiteral("keyImage"));
        QVERIFY2(image, name);
        QCOMPARE(QRectF(image->position(), image->size()), QRectF(0, 0, key, key));
    }
}

// Holding 9 for five seconds turns logging on and holding 7 turns it off. The test makes sure that
// a plain long press does not do the first and that the keys still do their ordinary work.
void tst_WDialer::loggingKeys()
{
    Phone phone;
    QVERIFY(phone.dialer);
    QQuickItem *root = show(phone.dialer);
    QVERIFY(root);
    phone.reply(1, QStringLiteral("IDLE"));
    auto *setKey = find(root, QStringLiteral("key_9"));
    auto *clearKey = find(root, QStringLiteral("key_7"));
    QVERIFY(setKey && clearKey);
    const QPoint setPoint =
        setKey->mapToScene(QPointF(setKey->width() / 2, setKey->height() / 2)).toPoint();
    // The clock and the ticks start before the press that starts the five seconds.
    QElapsedTimer held;
    TestTicks ticks;
    held.start();
    ticks.start();
    QTest::mousePress(&m_pEnv->frame, Qt::LeftButton, {}, setPoint);
    QTRY_VERIFY_WITH_TIMEOUT(phone.dialer->isLoggingActive(), 30000);
    // Both readings are taken right after the wait, before further steps can add to them.
    const qint64 heldMs = held.elapsed();
    const int heldTicks = ticks.count();
    // 5000 ms, 200 ticks; twice that (400 ticks), or the long press's 800 ms,
    // would be the fault: halfway.
    QVERIFY2(heldTicks < 300 && heldMs >= 2900,
             qPrintable(QStringLiteral("%1 ms, %2 ticks").arg(heldMs).arg(heldTicks)));
    QTRY_COMPARE(setKey->property("buttonState").toString(), QStringLiteral("HELD"));
    QTest::mouseRelease(&m_pEnv->frame, Qt::LeftButton, {}, setPoint);
    // The release enters the digit like any long press.
    QCOMPARE(phone.dialer->digitString(), QStringLiteral("9"));
    QQuickItem *face = find(clearKey, QStringLiteral("face"));
    // While logging is on, the key that turns it off shows a cyan face.
    QTRY_COMPARE(face->property("color").value<QColor>(), QColor(Qt::cyan));
    const QPoint clearPoint =
        clearKey->mapToScene(QPointF(clearKey->width() / 2, clearKey->height() / 2)).toPoint();
    QTest::mousePress(&m_pEnv->frame, Qt::LeftButton, {}, clearPoint);
    QTRY_COMPARE(clearKey->property("buttonState").toString(), QStringLiteral("HELD"));
    QTest::mouseRelease(&m_pEnv->frame, Qt::LeftButton, {}, clearPoint);
    // Turning logging off needs only the ordinary held state, not five seconds. The 7 is not
    // entered either, as the number is still "9".
    QVERIFY(!phone.dialer->isLoggingActive());
    QCOMPARE(phone.dialer->digitString(), QStringLiteral("9"));
}

void tst_WDialer::unknownColourLoadsNoImages()
{
    Phone phone;
    QVERIFY(phone.dialer);
    phone.dialer->setPropertyValue(PropertyIds::PrimaryColor, QStringLiteral("mauve"));
    QQuickItem *root = show(phone.dialer);
    QVERIFY(root);
    QCOMPARE(root->property("primaryColor").value<QColor>(), QColor("#000000"));
    auto *key = find(root, QStringLiteral("key_5"));
    // An empty address loads nothing. A path built from the unknown name would cause a QML
    // warning, and cleanup() fails on those.
    QCOMPARE(key->property("imageNormal").toString(), QString());
    phone.dialer->setPropertyValue(PropertyIds::PrimaryColor, QStringLiteral("pink"));
    QCOMPARE(root->property("primaryColor").value<QColor>(), QColor("#E91E63"));
    QVERIFY(key->property("imageNormal").toString().endsWith("pink/5_normal.png"));
}

void tst_WDialer::keyColourFollowsInterfaceUntilSet_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QByteArray>("interfaceColour");
    QTest::newRow("text") << QByteArray("textColor") << QByteArray("textColor");
    // The four colours follow two interface colours: both text colours use textColor, while the
    // second text and the border use accentColor.
    QTest::newRow("image text") << QByteArray("imageTextColor") << QByteArray("textColor");
    QTest::newRow("second text") << QByteArray("secondaryTextColor") << QByteArray("accentColor");
    QTest::newRow("border") << QByteArray("borderColor") << QByteArray("accentColor");
}

void tst_WDialer::keyColourFollowsInterfaceUntilSet()
{
    QFETCH(QByteArray, property);
    QFETCH(QByteArray, interfaceColour);
    Phone phone;
    QVERIFY(phone.dialer);
    auto *key = find(qobject_cast<QQuickItem *>(phone.dialer->rootItem()), QStringLiteral("key_5"));
    QVERIFY(key);
    QObject *intrf = m_pEnv->intrf();
    QVERIFY(intrf);
    QCOMPARE(key->property(property.constData()).value<QColor>(),
             intrf->property(interfaceColour.constData()).value<QColor>());
    // The property is known only by name, so its change signal is looked up through the
    // meta-object. A property without one would give -1 and no usable spy.
    const int notify = key->metaObject()
                           ->property(key->metaObject()->indexOfProperty(property.constData()))
                           .notifySignalIndex();
    QSignalSpy changed(key, key->metaObject()->method(notify));
    intrf->setProperty(interfaceColour.constData(), QColor(0x12, 0x34, 0x56));
    // Exactly one signal for one change of the interface; a second one would mean that the key is
    // told twice.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(key->property(property.constData()).value<QColor>(), QColor(0x12, 0x34, 0x56));
    // Set, it keeps its own colour.
    QVERIFY(key->setProperty(property.constData(), QColor(Qt::green)));
    changed.clear();
    intrf->setProperty(interfaceColour.constData(), QColor(0x65, 0x43, 0x21));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(key->property(property.constData()).value<QColor>(), QColor(Qt::green));
}

// A key may be destroyed by code that reacts to the colour change, while the remaining keys are
// still to be told. Removing it must not make the notification skip one of them.
void tst_WDialer::keyDeletedWhileColoursChangeMissesNoOther()
{
    Phone phone;
    QVERIFY(phone.dialer);
    const QList<WDialerKey *> keys = phone.dialer->rootItem()->findChildren<WDialerKey *>();
    // With three keys or more, at least one is still waiting when the second one deletes the
    // first.
    QVERIFY(keys.size() >= 3);
    QList<WDialerKey *> told;
    WDialerKey *deleted = nullptr;
    for (WDialerKey *key : keys) {
        connect(key, &WDialerKey::textColorChanged, this, [&told, &deleted, key] {
            told.append(key);
            // The second key told deletes the first, one the change has passed.
            if (told.size() == 2) {
                // The first key has finished its own signal by now, so deleting it does not pull
                // away the object that is emitting.
                deleted = told.first();
                delete deleted;
            }
        });
    }
    QObject *intrf = m_pEnv->intrf();
    QVERIFY(intrf);
    intrf->setProperty("textColor", QColor(0x12, 0x34, 0x56));
    QVERIFY(deleted);
    for (WDialerKey *key : keys) {
        // Only the pointers are compared here, so the deleted key is not touched.
        if (key != deleted)
            QCOMPARE(told.count(key), 1);
    }
}

void tst_WDialer::keyDefaultFollowsItsButtonUntilSet_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QByteArray>("followed");
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("second");
    QTest::addColumn<QVariant>("atFirst");
    QTest::addColumn<QVariant>("atSecond");
    // A pad's key is image-only and borderless, so the rows start there.
    const QVariant transparent = QColor(Qt::transparent);
    QTest::newRow("pressed colour")
        << QByteArray("colorWhenPressed") << QByteArray("isImageOnlyButton") << QVariant(true)
        << QVariant(false) << transparent << QVariant(QColor("blue"));
    QTest::newRow("held colour") << QByteArray("colorWhenHeld") << QByteArray("isImageOnlyButton")
                                 << QVariant(true) << QVariant(false) << transparent
                                 << QVariant(QColor("red"));
    // The margin is compared as text. Without a border it is 5, and a border of 2 takes it down to
    // 3.
    QTest::newRow("shrink margin")
        << QByteArray("shrinkMargin") << QByteArray("borderWidth") << QVariant(0) << QVariant(2)
        << QVariant(QStringLiteral("5")) << QVariant(QStringLiteral("3"));
    // The default is half the width: 30 gives 15 and 80 gives 40.
    QTest::newRow("text size") << QByteArray("buttonTextSize") << QByteArray("width")
                               << QVariant(30.0) << QVariant(80.0) << QVariant(15.0)
                               << QVariant(40.0);
}

void tst_WDialer::keyDefaultFollowsItsButtonUntilSet()
{
    QFETCH(QByteArray, property);
    QFETCH(QByteArray, followed);
    QFETCH(QVariant, first);
    QFETCH(QVariant, second);
    QFETCH(QVariant, atFirst);
    QFETCH(QVariant, atSecond);
    Phone phone;
    QVERIFY(phone.dialer);
    auto *key = find(qobject_cast<QQuickItem *>(phone.dialer->rootItem()), QStringLiteral("key_5"));
    QVERIFY(key);
    const int notify = key->metaObject()
                           ->property(key->metaObject()->indexOfProperty(property.constData()))
                           .notifySignalIndex();
    QSignalSpy changed(key, key->metaObject()->method(notify));
    QVERIFY(key->setProperty(followed.constData(), first));
    QCOMPARE(key->property(property.constData()), atFirst);
    // Setting the first value may or may not have signalled, depending on what the key had before,
    // so the count starts afresh.
    changed.clear();
    QVERIFY(key->setProperty(followed.constData(), second));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(key->property(property.constData()), atSecond);
    // Set, it keeps its own value.
    QVERIFY(key->setProperty(property.constData(), atSecond));
    changed.clear();
    QVERIFY(key->setProperty(followed.constData(), first));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(key->property(property.constData()), atSecond);
}

QTEST_MAIN(tst_WDialer)
#include "tst_WDialer.moc"
