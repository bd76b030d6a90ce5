/*
 * Pins down the command lines a PQVXProtocol sends for bound transforms and what those transforms
 * get back from reply lines. The table tests and a few short ones run it on a RecordingTransport,
 * which keeps the bytes, wait mode, time-out and reply prefix of whatever is sent, so they need no
 * network. The others go through QvxLink, which joins a client, a protocol and a ProcessorPeer
 * over loopback. There the peer is set up before connecting, since the protocol probes it with SUB
 * on connecting, and results are awaited with QTRY macros. The probe's outcome decides whether
 * later requests poll with GA or subscribe.
 */
#include <QtTest>

#include "ITcpClientThread.h"
#include "PQVXProtocol.h"
#include "support/FakeBoundTransform.h"
#include "support/QvxLink.h"
#include "support/RecordingTransport.h"

#include <memory>

namespace {

// A binding as the table rows describe it; the form is read as a panel file
// gives it, in decimal or with 0x in hex.
struct Binding
{
    // Owns the transform, while the tests lend the raw pointer from get() to the protocol. A
    // Binding declared after the protocol dies before it, so the protocol has to let go of a
    // transform that is destroyed; destroyedTransformGetsNoReply checks this.
    std::unique_ptr<FakeBoundTransform> transform;

    // Index 1 and index 2 are the numbers the commands are built from; which of them appears, and
    // whether in decimal or hex, depends on the form.
    Binding(const QString &label, const QString &form, int index1, int index2, const QString &value)
        : transform(std::make_unique<FakeBoundTransform>())
    {
        transform->node.data.label = label;
        // Form 7 names its link channel by this label, every other form by the node's.
        transform->binding.data.channelLabel = QStringLiteral("Link 1-In B");
        // Base 0 makes toUInt follow the prefix, so "10" is ten and "0xffffffff" is 4294967295,
        // the unsigned image of -1. Text it cannot read, "-1" included, gives 0 and would silently
        // test form 0.
        transform->bind(form.toUInt(nullptr, 0), index1, index2);
        transform->setValueText(value);
    }
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot named like another plus _data is not run as a test but fills the table for it, and the test
// then runs once per row.
class tst_PQVXProtocol : public QObject
{
    Q_OBJECT
private slots:
    void writes_data();
    void writes();
    void requests_data();
    void requests();
    void replies_data();
    void replies();
    void newestOfTwoTransformsPolls();
    void writeDefersPolling();
    void formsOnTheWire();
    void pollAgainstTheDevice();
    void subscriptionModeAgainstTheDevice();
    void dialerCallStateAlwaysPolls_data();
    void dialerCallStateAlwaysPolls();
    void resetWithdrawsSubscriptionsOfflineDoesNot();
    void silentDeviceLeavesTheValue();
    void subscriptionsAreMadeAgainAfterADrop();
    void destroyedTransformGetsNoReply();
};

// A row gives the binding, the transport's subscription flag and the sends expected from one
// sendValue. The column names and types must match the QFETCH calls in writes(), or the fetch
// fails at run time.
void tst_PQVXProtocol::writes_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("subscribed");
    // One entry per send, in order, with the closing CR where the protocol adds one. An empty list
    // means nothing may be sent; mode and timeoutMs then hold fillers that are not compared, as
    // the check loop has nothing to go through.
    QTest::addColumn<QByteArrayList>("bytes");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<bool>("result");
    using L = QByteArrayList;
    // Index 1 is 3, index 2 is 2 in every row.
    QTest::newRow("block parameter")
        << "0"
        << "Gain 1"
        << "-10.0" << false << L{"SA \"Gain 1\">3=-10.0\r"} << int(WaitAck) << 200 << true;
    QTest::newRow("block parameter, subscribed")
        << "0"
        << "Gain 1"
        << "-10.0" << true << L{"SA \"Gain 1\">3=-10.0\r"} << int(NoReply) << 200 << true;
    QTest::newRow("parameter-set list")
        << "1"
        << "Gain 1"
        << "2" << false << L{"SA \"Gain 1\">3=2\r"} << int(WaitAck) << 200 << true;
    QTest::newRow("two indices") << "2"
                                 << "Mix"
                                 << "x" << false << L{"SA \"Mix\">3>2=x\r"} << int(WaitAck) << 200
                                 << true;
    // Index 1 is left out but its separator stays, hence the double >> before index 2.
    QTest::newRow("linked control without link")
        << "3"
        << "Mix"
        << "on" << false << L{"SA \"Mix\">>2=on\r"} << int(WaitAck) << 200 << true;
    // Every form that waits for the acknowledgement waits for nothing in subscription mode.
    QTest::newRow("two indices, subscribed")
        << "2"
        << "Mix"
        << "x" << true << L{"SA \"Mix\">3>2=x\r"} << int(NoReply) << 200 << true;
    QTest::newRow("linked control, subscribed")
        << "3"
        << "Mix"
        << "on" << true << L{"SA \"Mix\">>2=on\r"} << int(NoReply) << 200 << true;
    // No blank after SA, and the second index of the binding.
    QTest::newRow("link channel") << "7"
                                  << "Link 1"
                                  << "on" << false << L{"SA\"Link 1-In B\">2=on\r"} << int(WaitAck)
                                  << 200 << true;
    QTest::newRow("link channel, subscribed")
        << "7"
        << "Link 1"
        << "on" << true << L{"SA\"Link 1-In B\">2=on\r"} << int(NoReply) << 200 << true;
    // Group writes wait for nothing even without subscriptions, unlike the block writes above. The
    // group number is index 1, written in hex, which a 3 does not show; formsOnTheWire uses 26 for
    // that.
    QTest::newRow("group level") << "5"
                                 << "Group"
                                 << "5" << false << L{"SG 3,5\r"} << int(NoReply) << 200 << true;
    QTest::newRow("group mute") << "6"
                                << "Group"
                                << "1" << false << L{"SN 3,1\r"} << int(NoReply) << 200 << true;
    QTest::newRow("dialer without value")
        << "8"
        << "Phone"
        << "" << false << L{"MA \"Phone\">3\r"} << int(WaitAck) << 1000 << true;
    QTest::newRow("dialer key") << "8"
                                << "Phone"
                                << "#" << false << L{"MA \"Phone\">3=#\r"} << int(WaitAck) << 1000
                                << true;
    // Subscription mode changes what is waited for but not the time-out handed over: it stays at
    // the dialer's 1000 ms.
    QTest::newRow("dialer key, subscribed")
        << "8"
        << "Phone"
        << "#" << true << L{"MA \"Phone\">3=#\r"} << int(NoReply) << 1000 << true;
    // Quotes and comma pass through unchanged here, so the ban on quotes that holds for labels
    // must not be extended to dialer values.
    QTest::newRow("dialer number") << "8"
                                   << "Phone"
                                   << "\"555,1234\"" << false << L{"MA \"Phone\">3=\"555,1234\"\r"}
                                   << int(WaitAck) << 1000 << true;
    // The value is split at semicolons and each part is a send of its own, without an added CR.
    // The empty part between the two semicolons is sent too: "a;b;;c" gives four sends, not three.
    QTest::newRow("raw commands") << "9"
                                  << "Rooms"
                                  << "a;b;;c" << false << L{"a", "b", "", "c"} << int(WaitAck)
                                  << 200 << true;
    QTest::newRow("raw commands, subscribed")
        << "9"
        << "Rooms"
        << "a;b" << true << L{"a", "b"} << int(NoReply) << 200 << true;
    QTest::newRow("group mute, subscribed")
        << "6"
        << "Group"
        << "1" << true << L{"SN 3,1\r"} << int(NoReply) << 200 << true;
    // A write to a meter goes out as its query and waits for text, whatever the value. The -1
    // stands for the missing parent and does not come from the indices, which are 3 and 2 as
    // everywhere.
    QTest::newRow("meter on a node without parent")
        << "10"
        << "Meter"
        << "" << false << L{"GL -1\r"} << int(WaitText) << 200 << true;
    // Forms run from 0 to 10 in this table; a number past either end must send nothing and return
    // false. These two rows expect no "Command refused" warning, see writes().
    QTest::newRow("form 11") << "11"
                             << "Gain 1"
                             << "1" << false << L{} << 0 << 0 << false;
    QTest::newRow("form -1") << "0xffffffff"
                             << "Gain 1"
                             << "1" << false << L{} << 0 << 0 << false;
    // The protocol has no escape: these would end the command early.
    QTest::newRow("label with a quote") << "0"
                                        << "Gain \"1"
                                        << "1" << false << L{} << 0 << 0 << false;
    QTest::newRow("label with CR") << "0"
                                   << "Gain\r1"
                                   << "1" << false << L{} << 0 << 0 << false;
    // A semicolon separates commands, so this value would carry a second complete SA command
    // behind the first. The write is refused whole; sending the part before the semicolon would be
    // wrong too.
    QTest::newRow("value with a semicolon") << "0"
                                            << "Gain 1"
                                            << "1;SA \"x\">1=2" << false << L{} << 0 << 0 << false;
    QTest::newRow("value with a bare semicolon") << "0"
                                                 << "Gain 1"
                                                 << "1;GS " << false << L{} << 0 << 0 << false;
    // The check covers the group forms as well: the CR would end the SG command after the 5 and
    // turn the rest into an SS command.
    QTest::newRow("group value with CR") << "5"
                                         << "Group"
                                         << "5\rSS 1 " << false << L{} << 0 << 0 << false;
    // A dialer takes keys such as # and quoted numbers, but not bare letters.
    QTest::newRow("dialer with letters") << "8"
                                         << "Phone"
                                         << "call" << false << L{} << 0 << 0 << false;
}

void tst_PQVXProtocol::writes()
{
    QFETCH(QString, form);
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(bool, subscribed);
    QFETCH(QByteArrayList, bytes);
    QFETCH(int, mode);
    QFETCH(int, timeoutMs);
    QFETCH(bool, result);
    RecordingTransport transport;
    // The flag sits on the transport, and the protocol chooses between WaitAck and NoReply by it;
    // no probe is played here.
    transport.m_subscription = subscribed;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    Binding binding(label, form, 3, 2, value);
    // ignoreMessage also fails the test if the message never comes, so it is set just for the rows
    // that must warn. Those are refusals with a one-digit form, where label or value is at fault;
    // the unknown forms "11" and "0xffffffff" are longer and are left out.
    if (bytes.isEmpty() && form.size() == 1)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Command refused"));

    QCOMPARE(protocol.sendValue(binding.transform.get()), result);
    QCOMPARE(transport.bytes(), bytes);
    for (const RecordingTransport::Sent &sent : std::as_const(transport.sent)) {
        QCOMPARE(sent.mode, mode);
        QCOMPARE(sent.timeoutMs, timeoutMs);
        // A prefix has a meaning just for sends that wait for text. The one such row here is the
        // meter, whose prefix is checked in requests().
        if (mode != WaitText)
            QCOMPARE(sent.prefix, QByteArray());
    }
}

// Index 1 is 3 and index 2 is 26 in these rows. 26 would read 1a in hex, so the rows with index 2
// also prove that it is written in decimal.
void tst_PQVXProtocol::requests_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("bytes");
    // The start by which the transport recognises the answer. For block queries it is the command
    // with = in place of the CR, so an answer for index 30 cannot pass for one for index 3.
    QTest::addColumn<QByteArray>("prefix");
    // What requestValue returns does not tell whether something was sent: forms 4, 5 and 6 return
    // false although their query goes out like the others.
    QTest::addColumn<bool>("result");
    QTest::newRow("block parameter")
        << "0"
        << "Gain 1" << QByteArray("GA\"Gain 1\">3\r") << QByteArray("GA\"Gain 1\">3=") << true;
    QTest::newRow("two indices") << "2"
                                 << "Mix" << QByteArray("GA\"Mix\">3>26\r")
                                 << QByteArray("GA\"Mix\">3>26=") << true;
    // The sole GA query in this table with a blank after GA. The reply prefix repeats it, so the
    // two must be changed together.
    QTest::newRow("linked control")
        << "3"
        << "Mix" << QByteArray("GA \"Mix\">>26\r") << QByteArray("GA \"Mix\">>26=") << true;
    QTest::newRow("parameter set") << "4"
                                   << "Sets" << QByteArray("GS \r") << QByteArray("S ") << false;
    QTest::newRow("group level") << "5"
                                 << "Group" << QByteArray("GG 3\r") << QByteArray("GG 3") << false;
    QTest::newRow("group mute") << "6"
                                << "Group" << QByteArray("GN 3\r") << QByteArray("GN 3") << false;
    QTest::newRow("parameter-set list")
        << "1"
        << "Sets" << QByteArray("GA\"Sets\">3\r") << QByteArray("GA\"Sets\">3=") << true;
    QTest::newRow("link channel") << "7"
                                  << "Link 1" << QByteArray("GA\"Link 1-In B\">26\r")
                                  << QByteArray("GA\"Link 1-In B\">26=") << true;
    // Index 1 of the binding is not used: a dialer is read at 0 and index 2, though it is written
    // at index 1.
    QTest::newRow("dialer") << "8"
                            << "Phone" << QByteArray("GA\"Phone\">0>26\r")
                            << QByteArray("GA\"Phone\">0>26=") << true;
    // The command is the transform's own query text, sent as it stands. Its CR becomes a comma in
    // the prefix: "GRC 5\r" waits for "GRC 5,".
    QTest::newRow("raw query") << "9"
                               << "Rooms" << QByteArray("GRC 5\r") << QByteArray("GRC 5,") << true;
    QTest::newRow("meter") << "10"
                           << "Meter" << QByteArray("GL -1\r") << QByteArray("GL -1") << true;
}

void tst_PQVXProtocol::requests()
{
    QFETCH(QString, form);
    QFETCH(QString, label);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, prefix);
    QFETCH(bool, result);
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    Binding binding(label, form, 3, 26, QString());
    // Set for every row, yet just the raw query may use it; the other rows would show it in their
    // bytes if the protocol took it by mistake.
    binding.transform->setQueryCommand(QStringLiteral("GRC 5\r"));

    QCOMPARE(protocol.requestValue(binding.transform.get()), result);
    QCOMPARE(transport.sent.size(), 1);
    QCOMPARE(transport.sent.first().bytes, bytes);
    QCOMPARE(transport.sent.first().mode, int(WaitText));
    QCOMPARE(transport.sent.first().prefix, prefix);
    QCOMPARE(transport.sent.first().timeoutMs, 200);
}

// The two lists separate the ways a line can reach a transform: replies holds extracted values,
// replyTexts whole lines. Both empty means that the line was for someone else.
void tst_PQVXProtocol::replies_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("replyTexts");
    QTest::newRow("block parameter")
        << "0"
        << "Gain 1"
        << "" << QByteArray("GA\"Gain 1\">3=-10.0") << QStringList{"-10.0"} << QStringList{};
    QTest::newRow("block parameter with CR")
        << "0"
        << "Gain 1"
        << "" << QByteArray("GA\"Gain 1\">3=-10.0\r") << QStringList{"-10.0"} << QStringList{};
    // The value ends at the first semicolon: "-1;x" is handed on as "-1".
    QTest::newRow("value cut at a semicolon")
        << "0"
        << "Gain 1"
        << "" << QByteArray("GA\"Gain 1\">3=-1;x") << QStringList{"-1"} << QStringList{};
    QTest::newRow("another block")
        << "0"
        << "Gain 1"
        << "" << QByteArray("GA\"Gain 2\">3=-10.0") << QStringList{} << QStringList{};
    // The line starts like the key of this binding but goes on with a second index, so it belongs
    // to another value. Matching by a bare prefix would wrongly deliver it.
    QTest::newRow("two > before =")
        << "0"
        << "Gain 1"
        << "" << QByteArray("GA\"Gain 1\">3>1=-10.0") << QStringList{} << QStringList{};
    QTest::newRow("group level") << "5"
                                 << "Group"
                                 << "" << QByteArray("GG 3,-20") << QStringList{"-20"}
                                 << QStringList{};
    // The number of the set travels in hex, so the value gets 0x in front and a reader can convert
    // it without knowing the form.
    QTest::newRow("parameter set")
        << "4"
        << "Sets"
        << "" << QByteArray("S 3") << QStringList{"0x3"} << QStringList{};
    // A raw query's answer is handed over as the complete line, key included, since the protocol
    // does not know how to take it apart.
    QTest::newRow("room state") << "9"
                                << "Rooms"
                                << "GRC 5\r" << QByteArray("GRC 5,[1,2]") << QStringList{}
                                << QStringList{"GRC 5,[1,2]"};
    QTest::newRow("line of another key")
        << "5"
        << "Group"
        << "" << QByteArray("GG 4,-20") << QStringList{} << QStringList{};
}

void tst_PQVXProtocol::replies()
{
    QFETCH(QString, form);
    QFETCH(QString, label);
    QFETCH(QString, query);
    QFETCH(QByteArray, line);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, replyTexts);
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    Binding binding(label, form, 3, 0, QString());
    binding.transform->setQueryCommand(query);
    // Files the transform under its key; without this processReply would have nobody to deliver
    // to.
    protocol.requestValue(binding.transform.get());

    protocol.processReply(line, QString());
    QCOMPARE(binding.transform->replies, replies);
    QCOMPARE(binding.transform->replyTexts, replyTexts);
}

void tst_PQVXProtocol::newestOfTwoTransformsPolls()
{
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    // One log shared by both transforms, because their own reply lists could not show who was
    // served first.
    QStringList log;
    FakeBoundTransform a, b;
    a.node.data.label = b.node.data.label = QStringLiteral("Gain 1");
    a.m_name = QStringLiteral("a");
    b.m_name = QStringLiteral("b");
    a.pLog = b.pLog = &log;
    a.bind(0, 3);
    b.bind(0, 3);

    // Both bindings give the same key, and the transform that asked last for the first time takes
    // over the polling. So a sends, b takes over silently, b sends on its second turn and a stays
    // quiet: two sends for four requests. The reply still goes to both, the newest first.
    protocol.requestValue(&a);
    protocol.requestValue(&b);
    QCOMPARE(transport.sent.size(), 1); // the second sends nothing
    protocol.requestValue(&b);
    protocol.requestValue(&a);
    QCOMPARE(transport.sent.size(), 2); // now the second polls, the first is quiet
    protocol.processReply("GA\"Gain 1\">3=4", QString());
    QCOMPARE(log, (QStringList{"b", "a"}));
}

void tst_PQVXProtocol::writeDefersPolling()
{
    // Declared first so that it outlives the protocol that is given a pointer to it.
    QObject model;
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    protocol.setModel(&model);
    // The model defers its polling on this signal (it connects every device's
    // protocol as it goes online).
    QSignalSpy written(&protocol, &PProtocol::valueWritten);
    Binding binding(QStringLiteral("Gain 1"), QStringLiteral("0"), 3, 0, QStringLiteral("1"));
    QVERIFY(protocol.sendValue(binding.transform.get()));
    QCOMPARE(written.size(), 1);
    // A request announces nothing.
    protocol.requestValue(binding.transform.get());
    QCOMPARE(written.size(), 1);
}

void tst_PQVXProtocol::formsOnTheWire()
{
    // Each link in these tests has a loopback address of its own, so a connection left from one
    // test cannot meet the peer of another.
    QvxLink link("127.0.19.71");
    QVERIFY(link.connect());
    QTRY_COMPARE(link.peer.received(), QByteArrayList{"SUB"}); // the probe on connecting
    Binding level(QStringLiteral("Gain 1"), QStringLiteral("0"), 3, 0, QStringLiteral("-10.0"));
    // 26 is chosen because decimal and hex differ: it must arrive as 1a, and the peer must read it
    // back as group 26. The 31 of the parameter set does the same with 1f.
    Binding group(QStringLiteral("Group"), QStringLiteral("5"), 26, 0, QStringLiteral("5"));
    Binding set(QStringLiteral("Sets"), QStringLiteral("4"), 0, 0, QString());
    set.transform->setIntValue(31);
    for (const Binding *pBinding : {&level, &group, &set})
        QVERIFY(link.protocol.sendValue(pBinding->transform.get()));
    QTRY_COMPARE(link.peer.received().size(), 4);
    QCOMPARE(link.peer.received(),
             (QByteArrayList{"SUB", "SA \"Gain 1\">3=-10.0", "SG 1a,5", "SS 1f "}));
    // The received lines come without their CR, the byte count includes it: 3 + 1 for SUB, 19 + 1
    // for SA, 7 + 1 for SG and 6 + 1 for SS with its trailing blank.
    QCOMPARE(link.peer.bytesReceived(), 4 + 20 + 8 + 7);
    // The device took the values.
    QCOMPARE(link.peer.attribute(QStringLiteral("\"Gain 1\">3")), QStringLiteral("-10.0"));
    QCOMPARE(link.peer.groupValue(26), QStringLiteral("5"));
    QCOMPARE(link.peer.parameterSet(), 31);
    QCOMPARE(link.client.errorCount(), 0);
}

void tst_PQVXProtocol::pollAgainstTheDevice()
{
    QvxLink link("127.0.19.72");
    link.peer.setAttribute(QStringLiteral("\"Gain 1\">3"), QStringLiteral("-10.0"));
    link.peer.setFailureMode(ProcessorPeer::SplitReply); // the transport hands one whole reply
    QVERIFY(link.connect());
    Binding level(QStringLiteral("Gain 1"), QStringLiteral("0"), 3, 0, QString());
    QVERIFY(link.protocol.requestValue(level.transform.get()));
    QTRY_COMPARE(level.transform->replies, QStringList{"-10.0"});
    QCOMPARE(link.peer.received(), (QByteArrayList{"SUB", "GA\"Gain 1\">3"}));
    QVERIFY(!link.protocol.subscriptionsActive());
    QCOMPARE(link.client.errorCount(), 0);
}

void tst_PQVXProtocol::subscriptionModeAgainstTheDevice()
{
    QvxLink link("127.0.19.73");
    // Has to come before connect(), because the probe goes out on connecting and its answer
    // settles the mode.
    link.peer.setSubscriptionsSupported(true);
    QVERIFY(link.connect());
    QTRY_VERIFY(link.protocol.subscriptionsActive());
    // The transport's flag must follow the protocol's, as writes take their wait mode from it.
    QVERIFY(link.client.subscriptionMode());

    Binding level(QStringLiteral("Gain 1"), QStringLiteral("0"), 3, 0, QString());
    QVERIFY(link.protocol.requestValue(level.transform.get()));
    // The current value follows the confirmation.
    QTRY_COMPARE(level.transform->replies, QStringList{"0"});
    // The subscribed key stands in quotes although it has quotes of its own; they are not escaped.
    QCOMPARE(link.peer.received(), (QByteArrayList{"SUB", "SUB \"GA\"Gain 1\">3\""}));
    QCOMPARE(link.peer.subscriptions(), QByteArrayList{"GA\"Gain 1\">3"});
    link.protocol.requestValue(level.transform.get()); // subscribed: nothing to send
    QVERIFY(link.client.hostStatusTimer().isActive());

    // A change at the device arrives unasked.
    link.peer.setAttribute(QStringLiteral("\"Gain 1\">3"), QStringLiteral("-3.5"));
    QTRY_COMPARE(level.transform->replies, (QStringList{"0", "-3.5"}));
    QCOMPARE(link.peer.received().size(), 2);

    // A write in subscription mode waits for nothing.
    level.transform->setValueText(QStringLiteral("-6"));
    QVERIFY(link.protocol.sendValue(level.transform.get()));
    QTRY_COMPARE(level.transform->replies.last(), QStringLiteral("-6"));
    QCOMPARE(link.client.errorCount(), 0);

    // A probe time-out while running changes nothing.
    link.protocol.onReplyTimeout(QStringLiteral("SUB"));
    QVERIFY(link.client.subscriptionMode());
}

// In subscription mode a dialer's call state (index 2) is still asked for at
// every request; its other values are subscribed once.
void tst_PQVXProtocol::dialerCallStateAlwaysPolls_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("index2");
    QTest::addColumn<QByteArrayList>("requests");
    QTest::newRow("call state") << "127.0.19.77" << 2
                                << QByteArrayList{"GA\"Phone\">0>2", "GA\"Phone\">0>2"};
    QTest::newRow("other value") << "127.0.19.78" << 1 << QByteArrayList{"SUB \"GA\"Phone\">0>1\""};
}

void tst_PQVXProtocol::dialerCallStateAlwaysPolls()
{
    QFETCH(QString, address);
    QFETCH(int, index2);
    QFETCH(QByteArrayList, requests);
    QvxLink link(address.toLatin1().constData());
    link.peer.setSubscriptionsSupported(true);
    QVERIFY(link.connect());
    QTRY_VERIFY(link.protocol.subscriptionsActive());
    Binding dialer(QStringLiteral("Phone"), QStringLiteral("8"), 3, index2, QString());
    QVERIFY(link.protocol.requestValue(dialer.transform.get()));
    QVERIFY(link.protocol.requestValue(dialer.transform.get()));
    // A write behind them: once it arrived, whatever the requests sent is there too.
    Binding marker(QStringLiteral("Gain 1"), QStringLiteral("0"), 3, 0, QStringLiteral("1"));
    QVERIFY(link.protocol.sendValue(marker.transform.get()));
    QTRY_VERIFY(link.peer.received().contains("SA \"Gain 1\">3=1"));
    // Comparing the whole list also rules out extra lines: two calls give two GA queries for the
    // call state, but a single SUB for the other value.
    QCOMPARE(link.peer.received(),
             QByteArrayList{"SUB"} + requests + QByteArrayList{"SA \"Gain 1\">3=1"});
}

void tst_PQVXProtocol::resetWithdrawsSubscriptionsOfflineDoesNot()
{
    QvxLink link("127.0.19.74");
    link.peer.setSubscriptionsSupported(true);
    QVERIFY(link.connect());
    QTRY_VERIFY(link.protocol.subscriptionsActive());
    Binding level(QStringLiteral("Gain 1"), QStringLiteral("0"), 3, 0, QString());
    link.protocol.requestValue(level.transform.get());
    QTRY_COMPARE(link.peer.subscriptions().size(), 1);

    link.protocol.reset();
    QVERIFY(!link.protocol.subscriptionsActive());
    QCOMPARE(link.protocol.subscriptions().keyCount(), 0);
    QTRY_VERIFY(link.peer.subscriptions().isEmpty());
    QCOMPARE(link.peer.count("UNS \"GA\"Gain 1\">3\""), 1);
    // The probe, the subscription and its withdrawal.
    QCOMPARE(link.peer.received().size(), 3);

    // Offline: the registry empties without a word to the device.
    link.protocol.requestValue(level.transform.get());
    QTRY_COMPARE(link.peer.received().size(), 4);
    QSignalSpy online(&link.protocol, &PProtocol::onlineStateChanged);
    QVERIFY(!link.protocol.onOnlineStateChanged(false));
    QCOMPARE(online.count(), 1);
    QCOMPARE(link.protocol.subscriptions().keyCount(), 0);
    link.protocol.requestValue(level.transform.get()); // refills the registry, sends the probe
    // The line sent after going offline doubles as a marker: a withdrawal sent at that moment
    // would have arrived ahead of it, so the count of one below is conclusive.
    QTRY_VERIFY(link.peer.received().size() >= 5);
    QCOMPARE(link.peer.count("UNS \"GA\"Gain 1\">3\""), 1);
}

void tst_PQVXProtocol::silentDeviceLeavesTheValue()
{
    QvxLink link("127.0.19.75");
    QVERIFY(link.connect());
    QTRY_COMPARE(link.peer.received().size(), 1); // the probe, answered
    // The reply time-out is what this is about: the protocol's own.
    link.client.replyTimeoutMs = 0;
    // Switched on after the probe was answered, so the silence hits the request and not the
    // start-up.
    link.peer.setFailureMode(ProcessorPeer::Silence);
    Binding level(QStringLiteral("Gain 1"), QStringLiteral("0"), 3, 0, QString());
    // Each write of the request, stamped as the dispatch writes it (on this
    // thread), in ticks of a 25 ms timer of ours: a stalled thread only loses
    // ticks, so a stall never makes a right pace look slow. Longer than a
    // step of the test's own waits, which sleep 10 ms between looks: a
    // shorter tick would be lost at every step.
    int ticks = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    QList<int> writtenAt;
    // A direct connection runs the lambda inside the emit, so the stamp is not delayed by the
    // event loop. The counter and the list have no lock and rely on the emit coming from this
    // thread.
    connect(
        link.client.dispatcher(), &IDispatchThread::sendMessage, this,
        [&](const QByteArray &bytes) {
            if (bytes.startsWith("GA\"Gain 1\">3"))
                writtenAt << ticks;
        },
        Qt::DirectConnection);
    ticker.start(25);
    link.protocol.requestValue(level.transform.get());
    QTRY_COMPARE_WITH_TIMEOUT(link.peer.count("GA\"Gain 1\">3"), 3, 30000);
    // One error per unanswered write: the first one and two repeats. Waiting for the third error
    // also gives a fourth write the chance to show up before the next check.
    QTRY_COMPARE(link.client.errorCount(), 3);
    QCOMPARE(writtenAt.size(), 3);
    // Written again at the dispatch tick after the reply time-out: right
    // 200 ms and a dispatch tick or two, 8 to 10 of our ticks; a request that
    // waits out a second reply time-out before it goes again 16 or 17: halfway.
    for (qsizetype n = 1; n < writtenAt.size(); ++n)
        QVERIFY2(writtenAt[n] - writtenAt[n - 1] < 13,
                 qPrintable(QStringLiteral("write %1 came %2 ticks after the one before")
                                .arg(n + 1)
                                .arg(writtenAt[n] - writtenAt[n - 1])));
    QVERIFY(level.transform->replies.isEmpty());
    // Three errors in a row leave the link up; a device that is silent on one value is not treated
    // as gone.
    QCOMPARE(link.client.state(), Running);
}

void tst_PQVXProtocol::subscriptionsAreMadeAgainAfterADrop()
{
    QvxLink link("127.0.19.76");
    // Shortens the wait before reconnecting, so that the client is back well within the limits of
    // the QTRY checks.
    link.client.setRetryIntervalMs(100);
    // What the model does when a transport reports it went offline.
    connect(&link.client, &IInterface::interfaceStateChanged, this, [&](bool connected) {
        if (!connected)
            link.client.notifyProtocol();
    });
    link.peer.setSubscriptionsSupported(true);
    QVERIFY(link.connect());
    QTRY_VERIFY(link.protocol.subscriptionsActive());
    Binding level(QStringLiteral("Gain 1"), QStringLiteral("0"), 3, 0, QString());
    link.protocol.requestValue(level.transform.get());
    QTRY_COMPARE(link.peer.subscriptions().size(), 1);

    // Must be in place before the drop, since the warning comes with it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("RemoteHostClosedError"));
    link.peer.dropConnections();
    QTRY_VERIFY(!link.protocol.subscriptionsActive());
    QCOMPARE(link.protocol.subscriptions().keyCount(), 0);
    QTRY_COMPARE(link.client.state(), Running);
    QTRY_COMPARE(link.peer.openConnections(), 1);

    // The next poll probes the device again, then subscribes anew.
    link.protocol.requestValue(level.transform.get());
    QTRY_VERIFY(link.protocol.subscriptionsActive());
    // The request above found no active mode and led to the probe; this one, made once the probe
    // is answered, subscribes.
    link.protocol.requestValue(level.transform.get());
    QTRY_COMPARE(link.peer.subscriptions().size(), 1);
    // Counts whole lines: the two subscription lines also begin with SUB but are not included. One
    // probe and one subscription belong to each of the two connections.
    QCOMPARE(link.peer.count("SUB"), 2);
    QCOMPARE(link.peer.count("SUB \"GA\"Gain 1\">3\""), 2);
}

void tst_PQVXProtocol::destroyedTransformGetsNoReply()
{
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    // Allocated by hand so that it can die while the protocol still has it filed.
    auto *pGone = new FakeBoundTransform;
    pGone->node.data.label = QStringLiteral("Gain 1");
    pGone->bind(0, 3);
    protocol.requestValue(pGone);
    delete pGone;
    // False says that nobody took the line. The key must be gone as well, or a later request for
    // it would find a stale entry with a dangling pointer.
    QVERIFY(!protocol.processReply("GA\"Gain 1\">3=4", QString()));
    QVERIFY(!protocol.subscriptions().isFiled(QStringLiteral("GA\"Gain 1\">3")));
}

// Supplies main() with the application object that the sockets and timers need for their events.
// The moc include after it is required because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(tst_PQVXProtocol)
#include "tst_PQVXProtocol.moc"
