#include <QtTest>

#include "CAttributes.h"
#include "HChassis.h"
#include "HNodeFactory.h"
#include "HRCGroup.h"
#include "TPassThrough.h"
#include "WMeterSupport.h"
#include "PQVXProtocol.h"
#include "support/ProcessorLink.h"
#include "support/TestTransform.h"

#include <QDirIterator>
#include <QXmlStreamReader>

#include <memory>

namespace {

// A connected transport that keeps every request it is handed.
class RecordingTransport : public IInterface
{
public:
    struct Sent
    {
        QByteArray bytes;
        int mode;
        QByteArray prefix;
        int timeoutMs;
    };

    RecordingTransport() { m_bConnected = true; }
    int send(const char *pData, int count, int mode, const char *pExpected, int timeoutMs) override
    {
        sent.append({QByteArray(pData, count), mode, QByteArray(pExpected), timeoutMs});
        return 0;
    }
    bool subscriptionMode() const override { return m_subscription; }
    void setSubscriptionMode(bool on) override { m_subscription = on; }
    void startHostStatusTimer() override { ++hostChecks; }
    InterfaceState state() const override { return Running; }
    QByteArrayList bytes() const
    {
        QByteArrayList out;
        for (const Sent &s : sent)
            out.append(s.bytes);
        return out;
    }

    QList<Sent> sent;
    bool m_subscription = false;
    int hostChecks = 0;
};

// A binding as the table rows describe it.
struct Binding
{
    std::unique_ptr<HComposite> parent;
    HNode *pNode = nullptr;
    std::unique_ptr<HNode> ownNode;
    std::unique_ptr<TestTransform> transform;

    Binding(const QString &label, const QString &form, int index1, int index2, const QString &value)
    {
        ownNode.reset(makeNode(label));
        pNode = ownNode.get();
        transform = std::make_unique<TestTransform>(pNode);
        transform->setAttribute(QStringLiteral("struct"), form);
        transform->setAttribute(QStringLiteral("index1"), QString::number(index1));
        transform->setAttribute(QStringLiteral("index2"), QString::number(index2));
        transform->setValueText(value);
    }
};

const QByteArray Ack(1, 0x06);

} // namespace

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
    void meterRules_data();
    void meterRules();
    void meterReplyInLowerCase();
    void meterNumbersFromAPanelFile_data();
    void meterNumbersFromAPanelFile();
    void meterReproducersEndCleanly_data();
    void meterReproducersEndCleanly();
    void meterLinesAnswerEveryMeterOnTheirSlot();
    void newestOfTwoTransformsPolls();
    void writeDefersPolling();
    void formsOnTheWire();
    void pollAgainstTheDevice();
    void roomStateQueryKeepsItsGuardAgainstTheDevice();
    void subscriptionModeAgainstTheDevice();
    void resetWithdrawsSubscriptionsOfflineDoesNot();
    void silentDeviceLeavesTheValue();
    void subscriptionsAreMadeAgainAfterADrop();
    void destroyedTransformGetsNoReply();
    void everyTemplateControlSpeaksItsForm_data();
    void everyTemplateControlSpeaksItsForm();
};

void tst_PQVXProtocol::writes_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("subscribed");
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
    QTest::newRow("linked control without link")
        << "3"
        << "Mix"
        << "on" << false << L{"SA \"Mix\">>2=on\r"} << int(WaitAck) << 200 << true;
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
    QTest::newRow("dialer number") << "8"
                                   << "Phone"
                                   << "\"555,1234\"" << false << L{"MA \"Phone\">3=\"555,1234\"\r"}
                                   << int(WaitAck) << 1000 << true;
    QTest::newRow("raw commands") << "9"
                                  << "Rooms"
                                  << "a;b;;c" << false << L{"a", "b", "", "c"} << int(WaitAck)
                                  << 200 << true;
    QTest::newRow("meter on a node without parent")
        << "10"
        << "Meter"
        << "" << false << L{"GL -1\r"} << int(WaitText) << 200 << true;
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
    QTest::newRow("value with a semicolon") << "0"
                                            << "Gain 1"
                                            << "1;SA \"x\">1=2" << false << L{} << 0 << 0 << false;
    QTest::newRow("group value with CR") << "5"
                                         << "Group"
                                         << "5\rSS 1 " << false << L{} << 0 << 0 << false;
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
    transport.m_subscription = subscribed;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    Binding binding(label, form, 3, 2, value);
    if (bytes.isEmpty() && form.size() == 1)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Command refused"));

    QCOMPARE(protocol.sendValue(binding.transform.get()), result);
    QCOMPARE(transport.bytes(), bytes);
    for (const RecordingTransport::Sent &sent : std::as_const(transport.sent)) {
        QCOMPARE(sent.mode, mode);
        QCOMPARE(sent.timeoutMs, timeoutMs);
        if (mode != WaitText)
            QCOMPARE(sent.prefix, QByteArray());
    }
}

void tst_PQVXProtocol::requests_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<bool>("result");
    QTest::newRow("block parameter")
        << "0"
        << "Gain 1" << QByteArray("GA\"Gain 1\">3\r") << QByteArray("GA\"Gain 1\">3=") << true;
    QTest::newRow("two indices") << "2"
                                 << "Mix" << QByteArray("GA\"Mix\">3>26\r")
                                 << QByteArray("GA\"Mix\">3>26=") << true;
    QTest::newRow("linked control")
        << "3"
        << "Mix" << QByteArray("GA \"Mix\">>26\r") << QByteArray("GA \"Mix\">>26=") << true;
    QTest::newRow("parameter set") << "4"
                                   << "Sets" << QByteArray("GS \r") << QByteArray("S ") << false;
    QTest::newRow("group level") << "5"
                                 << "Group" << QByteArray("GG 3\r") << QByteArray("GG 3") << false;
    QTest::newRow("group mute") << "6"
                                << "Group" << QByteArray("GN 3\r") << QByteArray("GN 3") << false;
    QTest::newRow("dialer") << "8"
                            << "Phone" << QByteArray("GA\"Phone\">0>26\r")
                            << QByteArray("GA\"Phone\">0>26=") << true;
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
    binding.transform->setQueryCommand(QStringLiteral("GRC 5\r"));

    QCOMPARE(protocol.requestValue(binding.transform.get()), result);
    QCOMPARE(transport.sent.size(), 1);
    QCOMPARE(transport.sent.first().bytes, bytes);
    QCOMPARE(transport.sent.first().mode, int(WaitText));
    QCOMPARE(transport.sent.first().prefix, prefix);
    QCOMPARE(transport.sent.first().timeoutMs, 200);
}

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
    QTest::newRow("value cut at a semicolon")
        << "0"
        << "Gain 1"
        << "" << QByteArray("GA\"Gain 1\">3=-1;x") << QStringList{"-1"} << QStringList{};
    QTest::newRow("another block")
        << "0"
        << "Gain 1"
        << "" << QByteArray("GA\"Gain 2\">3=-10.0") << QStringList{} << QStringList{};
    QTest::newRow("two > before =")
        << "0"
        << "Gain 1"
        << "" << QByteArray("GA\"Gain 1\">3>1=-10.0") << QStringList{} << QStringList{};
    QTest::newRow("group level") << "5"
                                 << "Group"
                                 << "" << QByteArray("GG 3,-20") << QStringList{"-20"}
                                 << QStringList{};
    QTest::newRow("parameter set")
        << "4"
        << "Sets"
        << "" << QByteArray("S 3") << QStringList{"0x3"} << QStringList{};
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
    protocol.requestValue(binding.transform.get());

    protocol.processReply(line, QString());
    QCOMPARE(binding.transform->replies, replies);
    QCOMPARE(binding.transform->replyTexts, replyTexts);
}

void tst_PQVXProtocol::meterRules_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("parentTitle");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("pin");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("replies");
    // "<line>" stands for the whole reply line.
    QTest::newRow("USB Out with offset 1")
        << "USB Out"
        << "" << -1 << -1 << 1 << "[a,b,c,d]" << QStringList{"d"};
    QTest::newRow("USB Out past the list") << "USB Out"
                                           << "" << -1 << -1 << 3 << "[a,b,c,d]" << QStringList{};
    QTest::newRow("USB In") << "USB In"
                            << "" << -1 << -1 << 2 << "[a,b,c,d]" << QStringList{"c"};
    QTest::newRow("PSTN Out") << "PSTN Out"
                              << "" << -1 << -1 << 0 << "[a,b]" << QStringList{"b"};
    QTest::newRow("VoIP out, pin 1") << "VoIP 2 Out"
                                     << "" << -1 << 1 << 0 << "[a,b,c,d]" << QStringList{"d"};
    QTest::newRow("VoIP out, pin 2") << "VoIP 2 Out"
                                     << "" << -1 << 2 << 0 << "[a,b,c,d]" << QStringList{"0"};
    QTest::newRow("VoIP in, pin 0") << "VoIP 2 In"
                                    << "" << -1 << 0 << 0 << "[a,b,c,d]" << QStringList{"a"};
    QTest::newRow("amplifier input by pin")
        << "Analog In"
        << "VT-4" << -1 << 2 << 0 << "[a,b,c,d,e]" << QStringList{"c"};
    QTest::newRow("amplifier input past the list")
        << "Analog In"
        << "VT-4" << -1 << 7 << 0 << "[a,b,c,d,e]" << QStringList{};
    QTest::newRow("port 6 of four") << "Input 1"
                                    << "" << 6 << -1 << 0 << "[a,b,c,d]" << QStringList{"c"};
    QTest::newRow("port past 15 of four")
        << "Input 1"
        << "" << 16 << -1 << 0 << "[a,b,c,d]" << QStringList{"<line>"};
    QTest::newRow("three entries") << "Input 1"
                                   << "" << 0 << -1 << 0 << "[a,b,c]" << QStringList{"<line>"};
    QTest::newRow("no brackets") << "Input 1"
                                 << "" << 0 << -1 << 0 << "a,b,c,d" << QStringList{};
}

void tst_PQVXProtocol::meterRules()
{
    QFETCH(QString, title);
    QFETCH(QString, parentTitle);
    QFETCH(int, port);
    QFETCH(int, pin);
    QFETCH(int, offset);
    QFETCH(QString, list);
    QFETCH(QStringList, replies);
    HComposite device;
    device.setTitle(parentTitle.isEmpty() ? QStringLiteral("Generic") : parentTitle);
    HNode *pNode = makeNode(QStringLiteral("Meter"), title, &device);
    pNode->setPortIndex(port);
    pNode->setPinIndex(pin);
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    TestTransform meter(pNode);
    meter.bind(10);
    meter.setIndexOffset(offset);
    protocol.requestMeterStatus(&meter);
    QCOMPARE(transport.sent.size(), 1);

    const QByteArray line = transport.sent.first().bytes.chopped(1) + ' ' + list.toUtf8();
    protocol.processReply(line, QString());
    replies.replaceInStrings(QStringLiteral("<line>"), QString::fromUtf8(line));
    QCOMPARE(meter.replies, replies);
}

// One line answers every meter on its slot, each with its own entry; lines
// that follow, alike or not, are read afresh.
void tst_PQVXProtocol::meterLinesAnswerEveryMeterOnTheirSlot()
{
    HComposite device;
    device.setTitle(QStringLiteral("Generic"));
    HNode *pFirst = makeNode(QStringLiteral("Meter"), QStringLiteral("USB In"), &device);
    HNode *pThird = makeNode(QStringLiteral("Meter"), QStringLiteral("USB In"), &device);
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    TestTransform first(pFirst);
    TestTransform third(pThird);
    first.bind(10);
    third.bind(10);
    third.setIndexOffset(2);
    protocol.requestMeterStatus(&first);
    protocol.requestMeterStatus(&third);
    QVERIFY(!transport.sent.isEmpty());
    const QByteArray command = transport.sent.first().bytes.chopped(1);

    for (const QByteArray &list : {QByteArray("[a,b,c,d]"), QByteArray("[e,f,g,h]"),
                                   QByteArray("e,f,g,h"), QByteArray("[a,b,c,d]")})
        protocol.processReply(command + ' ' + list, QString());
    QCOMPARE(first.replies, (QStringList{"a", "e", "a"}));
    QCOMPARE(third.replies, (QStringList{"c", "g", "c"}));
}

void tst_PQVXProtocol::meterReplyInLowerCase()
{
    HComposite device;
    device.setTitle(QStringLiteral("Generic"));
    HNode *pNode = makeNode(QStringLiteral("Meter"), QStringLiteral("Card 26"), &device);
    pNode->setPortIndex(2);
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    TestTransform meter(pNode);
    meter.bind(10);
    protocol.requestMeterStatus(&meter);
    QCOMPARE(transport.bytes(), QByteArrayList{"GL 1A\r"});
    protocol.processReply("GL 1a [a,b,c,d]", QString());
    QCOMPARE(meter.replies, QStringList{"c"});

    // A null transform is reported even offline; no connection keeps quiet.
    QTest::ignoreMessage(QtWarningMsg, "TTransform is not provided for Meter Status");
    protocol.requestMeterStatus(nullptr);
    protocol.setInterface(nullptr);
    protocol.requestMeterStatus(&meter);
    QCOMPARE(transport.sent.size(), 1);
}

void tst_PQVXProtocol::meterNumbersFromAPanelFile_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("element"); // read as a panel file holds it, or set on the meter
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<bool>("warns");
    QTest::newRow("Dante out, pin 3") << "Dante Out"
                                      << "cardPin"
                                      << "3" << 32 << QStringList{"v19"} << false;
    // Read as -1, the pin a template gives: half the list, minus one.
    QTest::newRow("Dante out, pin at the integer limit")
        << "Dante Out"
        << "cardPin"
        << "2147483647" << 32 << QStringList{"v15"} << true;
    QTest::newRow("Dante in, pin beyond int") << "Dante In"
                                              << "cardPin"
                                              << "99999999999" << 16 << QStringList{} << true;
    QTest::newRow("USB in, offset 2") << "USB In"
                                      << "indexOffset"
                                      << "2" << 4 << QStringList{"v2"} << false;
    QTest::newRow("USB out, offset at the integer limit")
        << "USB Out"
        << "indexOffset"
        << "2147483647" << 4 << QStringList{"v2"} << true;
    QTest::newRow("USB in, negative offset") << "USB In"
                                             << "indexOffset"
                                             << "-1" << 4 << QStringList{"v0"} << true;
    // Set past what a file gives: the positions are summed without overflow.
    QTest::newRow("Dante out, pin set to the integer limit")
        << "Dante Out"
        << "setCardPin"
        << "2147483647" << 64 << QStringList{} << false;
    QTest::newRow("USB out, offset set to the integer limit")
        << "USB Out"
        << "setIndexOffset"
        << "2147483647" << 4 << QStringList{} << false;
}

void tst_PQVXProtocol::meterNumbersFromAPanelFile()
{
    QFETCH(QString, title);
    QFETCH(QString, element);
    QFETCH(QString, text);
    QFETCH(int, entries);
    QFETCH(QStringList, replies);
    QFETCH(bool, warns);
    HComposite device;
    device.setTitle(QStringLiteral("Generic"));
    HNode *pNode = makeNode(QStringLiteral("Meter"), title, &device);
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    TestTransform meter(pNode);
    meter.bind(10);
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Ignoring " + element));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Ignoring")));
    if (element == QLatin1String("cardPin")) {
        CAttributes attributes; // as a bound control reads its binding
        attributes.setAttribute(QStringLiteral("range"), element, text);
        meter.setCardPin(attributes.cardPin());
    } else if (element == QLatin1String("indexOffset")) {
        QString channel;
        int offset = -99;
        QVERIFY(WMeterSupport::processChannel(element, text, channel, offset));
        meter.setIndexOffset(offset);
    } else if (element == QLatin1String("setCardPin")) {
        meter.setCardPin(text.toInt());
    } else {
        meter.setIndexOffset(text.toInt());
    }
    protocol.requestMeterStatus(&meter);
    QCOMPARE(transport.sent.size(), 1);

    QStringList levels;
    for (int i = 0; i < entries; ++i)
        levels.append(QStringLiteral("v%1").arg(i));
    const QByteArray line =
        transport.sent.first().bytes.chopped(1) + " [" + levels.join(',').toUtf8() + ']';
    protocol.processReply(line, QString());
    QCOMPARE(meter.replies, replies);
}

// The inputs of fuzz/regressions/processor_replies, read as the harness reads
// them: "#indexOffset,cardPin,portIndex,pinIndex", then reply lines. Offset
// and pin are read as a panel file's elements; '!', port and pin are set as
// they stand.
void tst_PQVXProtocol::meterReproducersEndCleanly_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<int>("warnings");
    QTest::newRow("pin at the integer limit") << "pin-at-the-integer-limit"
                                              << "Dante Out" << QStringList{"v15"} << 8;
    QTest::newRow("pin beyond int") << "pin-beyond-int"
                                    << "Dante In" << QStringList{} << 8;
    QTest::newRow("offset at the integer limit") << "offset-at-the-integer-limit"
                                                 << "USB Out" << QStringList{"v2"} << 8;
    QTest::newRow("port at the integer limit") << "port-at-the-integer-limit"
                                               << "Input 1" << QStringList{} << 0;
    QTest::newRow("pin set to the integer limit") << "pin-set-to-the-integer-limit"
                                                  << "Dante Out" << QStringList{} << 0;
    QTest::newRow("offset set to the integer limit") << "offset-set-to-the-integer-limit"
                                                     << "USB Out" << QStringList{} << 0;
}

void tst_PQVXProtocol::meterReproducersEndCleanly()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(QStringList, replies);
    QFETCH(int, warnings);
    QFile input(QFINDTESTDATA("../../fuzz/regressions/processor_replies/" + file));
    QVERIFY(input.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = input.readAll().split('\r');
    QVERIFY(lines.first().startsWith('#'));
    const QList<QByteArray> fields = lines.takeFirst().mid(1).split(',');
    QCOMPARE(fields.size(), 4);
    auto wrapped = [](const QByteArray &text) { return int(quint32(quint64(text.toLongLong()))); };

    for (int i = 0; i < warnings; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Ignoring ")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Ignoring ")));
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    HComposite device;
    device.setTitle(QStringLiteral("VT-4"));
    std::vector<std::unique_ptr<TestTransform>> meters;
    TestTransform *pWatched = nullptr;
    for (const char *name : {"USB Out", "USB In", "Dante Out", "Dante In", "Analog In",
                             "Amp Output", "VoIP 1 In", "Input 1"}) {
        HNode *pNode = makeNode(QStringLiteral("Meter"), QString::fromLatin1(name), &device);
        pNode->setPortIndex(wrapped(fields.at(2)));
        pNode->setPinIndex(wrapped(fields.at(3)));
        auto meter = std::make_unique<TestTransform>(pNode);
        meter->bind(10);
        if (fields.at(0).startsWith('!')) {
            meter->setIndexOffset(wrapped(fields.at(0).mid(1)));
        } else {
            QString channel;
            int offset = 0;
            WMeterSupport::processChannel(QStringLiteral("indexOffset"),
                                          QString::fromLatin1(fields.at(0)), channel, offset);
            meter->setIndexOffset(offset);
        }
        if (fields.at(1).startsWith('!')) {
            meter->setCardPin(wrapped(fields.at(1).mid(1)));
        } else {
            CAttributes binding; // as the meter's control reads its binding
            binding.setAttribute(QStringLiteral("range"), QStringLiteral("cardPin"),
                                 QString::fromLatin1(fields.at(1)));
            meter->setCardPin(binding.cardPin());
        }
        meter->setChannelName(QStringLiteral("Ch-1"));
        protocol.requestMeterStatus(meter.get());
        if (title == QLatin1String(name))
            pWatched = meter.get();
        meters.push_back(std::move(meter));
    }
    QVERIFY(pWatched);
    for (const QByteArray &line : std::as_const(lines))
        protocol.processReply(line, QString());
    QCOMPARE(pWatched->replies, replies);
    meters.clear();
}

void tst_PQVXProtocol::newestOfTwoTransformsPolls()
{
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    std::unique_ptr<HNode> node(makeNode(QStringLiteral("Gain 1")));
    QStringList log;
    TestTransform a(node.get()), b(node.get());
    a.m_name = QStringLiteral("a");
    b.m_name = QStringLiteral("b");
    a.pLog = b.pLog = &log;
    a.bind(0, 3);
    b.bind(0, 3);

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

namespace {
// The processor protocol on a TCP client, talking to the simulator.
struct QvxLink
{
    explicit QvxLink(const char *address)
        : address(QString::fromLatin1(address))
    {
        client.setProtocol(&protocol);
        client.setAddress(this->address);
        protocol.setInterface(&client);
        protocol.setModel(&model);
    }
    bool connect()
    {
        return peer.listen(address) && (client.setPort(peer.port()), client.open())
               && QTest::qWaitFor([this] { return peer.openConnections() == 1; });
    }

    QHostAddress address;
    QObject model; // stands for the application's model that drives the protocol
    ProcessorPeer peer;
    PQVXProtocol protocol;
    ITcpClient client;
};
} // namespace

void tst_PQVXProtocol::formsOnTheWire()
{
    QvxLink link("127.0.19.71");
    QVERIFY(link.connect());
    QTRY_COMPARE(link.peer.received(), QByteArrayList{"SUB"}); // the probe on connecting
    Binding level(QStringLiteral("Gain 1"), QStringLiteral("0"), 3, 0, QStringLiteral("-10.0"));
    Binding group(QStringLiteral("Group"), QStringLiteral("5"), 26, 0, QStringLiteral("5"));
    Binding set(QStringLiteral("Sets"), QStringLiteral("4"), 0, 0, QString());
    set.transform->setIntValue(31);
    for (const Binding *pBinding : {&level, &group, &set})
        QVERIFY(link.protocol.sendValue(pBinding->transform.get()));
    QTRY_COMPARE(link.peer.received().size(), 4);
    QCOMPARE(link.peer.received(),
             (QByteArrayList{"SUB", "SA \"Gain 1\">3=-10.0", "SG 1a,5", "SS 1f "}));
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

void tst_PQVXProtocol::roomStateQueryKeepsItsGuardAgainstTheDevice()
{
    QvxLink link("127.0.19.78");
    link.peer.setRoomCombinations(5, QStringLiteral("[1,2]"));
    QVERIFY(link.connect());
    HChassis chassis;
    chassis.roomCombineInfo()->registerRoom(1, QStringLiteral("A"), 5, 1, 1, {});
    chassis.roomCombineInfo()->registerRoom(2, QStringLiteral("B"), 5, 1, 2, {});
    auto *group = new HRCGroup;
    group->setId(QStringLiteral("5"));
    chassis.addChild(group);
    HNodeFactory factory;
    group->buildRooms(&factory, false);
    HNode *room = group->childAt(1);
    const QString uncombined = room->roomColor(0);
    CAttributes attributes;
    attributes.setAttribute(QStringLiteral("list"), QStringLiteral("struct"), QStringLiteral("9"));
    TPassThrough transform;
    transform.setAttributes(&attributes);
    transform.setNode(room);
    QSignalSpy repainted(room, &HNode::queryResponseReady);

    // A control's poll every 50 ms for 2.2 s, as a busy panel would.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> arrivals;
    QObject::connect(&link.peer, &ProcessorPeer::requestReceived, &link.peer,
                     [&](const QByteArray &command) {
                         if (command == "GRC 5")
                             arrivals << clock.elapsed();
                     });
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &ticks, [&] {
        if (transform.pollTick())
            link.protocol.requestValue(&transform);
    });
    ticks.start(50);
    QTRY_VERIFY_WITH_TIMEOUT(clock.elapsed() >= 2200, 3000);
    ticks.stop();
    QVERIFY2(arrivals.size() >= 2 && arrivals.size() <= 3,
             qPrintable(QString::number(arrivals.size())));
    // The guard is 997 ms between sends; arrivals also carry each request's
    // delivery delay, which a loaded machine stretches by tens of ms. Polls
    // without the guard would arrive 50 ms apart.
    for (int i = 1; i < arrivals.size(); ++i)
        QVERIFY2(arrivals.at(i) - arrivals.at(i - 1) >= 900,
                 qPrintable(QString::number(arrivals.at(i) - arrivals.at(i - 1))));
    // The reply reaches the group's parser and repaints its rooms.
    QTRY_VERIFY(!repainted.isEmpty());
    QVERIFY(room->roomColor(0) != uncombined);
    QCOMPARE(room->roomColor(0), QStringLiteral("crimson"));
}

void tst_PQVXProtocol::subscriptionModeAgainstTheDevice()
{
    QvxLink link("127.0.19.73");
    link.peer.setSubscriptionsSupported(true);
    QVERIFY(link.connect());
    QTRY_VERIFY(link.protocol.subscriptionsActive());
    QVERIFY(link.client.subscriptionMode());

    Binding level(QStringLiteral("Gain 1"), QStringLiteral("0"), 3, 0, QString());
    QVERIFY(link.protocol.requestValue(level.transform.get()));
    // The current value follows the confirmation.
    QTRY_COMPARE(level.transform->replies, QStringList{"0"});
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
    QCOMPARE(link.peer.received().size(), 3);

    // Offline: the registry empties without a word to the device.
    link.protocol.requestValue(level.transform.get());
    QTRY_COMPARE(link.peer.received().size(), 4);
    QSignalSpy online(&link.protocol, &PProtocol::onlineStateChanged);
    QVERIFY(!link.protocol.onOnlineStateChanged(false));
    QCOMPARE(online.count(), 1);
    QCOMPARE(link.protocol.subscriptions().keyCount(), 0);
    link.protocol.requestValue(level.transform.get()); // refills the registry, sends the probe
    QTRY_VERIFY(link.peer.received().size() >= 5);
    QCOMPARE(link.peer.count("UNS \"GA\"Gain 1\">3\""), 1);
}

void tst_PQVXProtocol::silentDeviceLeavesTheValue()
{
    QvxLink link("127.0.19.75");
    QVERIFY(link.connect());
    QTRY_COMPARE(link.peer.received().size(), 1); // the probe, answered
    link.peer.setFailureMode(ProcessorPeer::Silence);
    Binding level(QStringLiteral("Gain 1"), QStringLiteral("0"), 3, 0, QString());
    link.protocol.requestValue(level.transform.get());
    QTRY_COMPARE_WITH_TIMEOUT(link.peer.count("GA\"Gain 1\">3"), 3, 3000);
    QTRY_COMPARE(link.client.errorCount(), 3);
    QVERIFY(level.transform->replies.isEmpty());
    QCOMPARE(link.client.state(), Running);
}

void tst_PQVXProtocol::subscriptionsAreMadeAgainAfterADrop()
{
    QvxLink link("127.0.19.76");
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

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("RemoteHostClosedError"));
    link.peer.dropConnections();
    QTRY_VERIFY(!link.protocol.subscriptionsActive());
    QCOMPARE(link.protocol.subscriptions().keyCount(), 0);
    QTRY_COMPARE(link.client.state(), Running);
    QTRY_COMPARE(link.peer.openConnections(), 1);

    // The next poll probes the device again, then subscribes anew.
    link.protocol.requestValue(level.transform.get());
    QTRY_VERIFY(link.protocol.subscriptionsActive());
    link.protocol.requestValue(level.transform.get());
    QTRY_COMPARE(link.peer.subscriptions().size(), 1);
    QCOMPARE(link.peer.count("SUB"), 2);
    QCOMPARE(link.peer.count("SUB \"GA\"Gain 1\">3\""), 2);
}

void tst_PQVXProtocol::destroyedTransformGetsNoReply()
{
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    std::unique_ptr<HNode> node(makeNode(QStringLiteral("Gain 1")));
    auto *pGone = new TestTransform(node.get());
    pGone->bind(0, 3);
    protocol.requestValue(pGone);
    delete pGone;
    QVERIFY(!protocol.processReply("GA\"Gain 1\">3=4", QString()));
    QVERIFY(!protocol.subscriptions().isFiled(QStringLiteral("GA\"Gain 1\">3")));
}

namespace {

struct TemplateControl
{
    QString name;
    QString kind; // "list" or "range"
    QList<QPair<QString, QString>> attributes;
};

// The controls of a template with the binding attributes each declares.
QList<TemplateControl> templateControls(const QString &path)
{
    QList<TemplateControl> controls;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return controls;
    QXmlStreamReader xml(&file);
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("Control")) {
            controls.append(
                {xml.attributes().value(QLatin1String("name")).toString(), QString(), {}});
        } else if (!controls.isEmpty()
                   && (xml.name() == QLatin1String("list")
                       || xml.name() == QLatin1String("range"))) {
            controls.last().kind = xml.name().toString();
            while (xml.readNextStartElement()) {
                const QString name = xml.name().toString();
                controls.last().attributes.append({name, xml.readElementText().trimmed()});
            }
        }
    }
    return controls;
}

// The shape of each form's request and write, as the device expects it.
const QHash<int, QPair<QString, QString>> &formShapes()
{
    static const QHash<int, QPair<QString, QString>> shapes{
        {0, {R"(GA"[^"]*">-?\d+\r)", R"(SA "[^"]*">-?\d+=1\r)"}},
        {1, {R"(GA"[^"]*">-?\d+\r)", R"(SA "[^"]*">-?\d+=1\r)"}},
        {2, {R"(GA"[^"]*">-?\d+>-?\d+\r)", R"(SA "[^"]*">-?\d+>-?\d+=1\r)"}},
        {3, {R"(GA "[^"]*">[^>]*>-?\d+\r)", R"(SA "[^"]*">[^>]*>-?\d+=1\r)"}},
        {4, {R"(GS \r)", R"(SS 1 \r)"}},
        {5, {R"(GG -?[0-9a-f]+\r)", R"(SG -?[0-9a-f]+,1\r)"}},
        {6, {R"(GN -?[0-9a-f]+\r)", R"(SN -?[0-9a-f]+,1\r)"}},
        {7, {R"(GA"[^"]*">-?\d+\r)", R"(SA"[^"]*">-?\d+=1\r)"}},
        {8, {R"(GA"[^"]*">0>-?\d+\r)", R"(MA "[^"]*">-?\d+=1\r)"}},
        {9, {R"(GRC 1\r)", R"(SRC 1,\[1,2\]\r)"}},
        {10, {R"(GL -?[0-9A-F]+\r)", R"(GL -?[0-9A-F]+\r)"}},
    };
    return shapes;
}

} // namespace

void tst_PQVXProtocol::everyTemplateControlSpeaksItsForm_data()
{
    QTest::addColumn<QString>("path");
    QStringList paths;
    for (const char *family : {"NVA", "Meridyn", "VT", "KD"}) {
        QDirIterator it(QStringLiteral(":/data/") + QString::fromLatin1(family),
                        {QStringLiteral("*.xml")});
        while (it.hasNext())
            paths.append(it.next());
    }
    paths.sort();
    QVERIFY(paths.size() > 50);
    for (const QString &path : std::as_const(paths))
        QTest::newRow(qPrintable(path.mid(7))) << path;
}

void tst_PQVXProtocol::everyTemplateControlSpeaksItsForm()
{
    QFETCH(QString, path);
    const QString family = path.section(QLatin1Char('/'), 2, 2);
    // The device and the block the template serves, named as designs name them.
    HComposite device;
    device.setTitle(family == QLatin1String("Meridyn") ? QStringLiteral("NVA-610")
                                                       : family + QStringLiteral("-4"));
    HNode *pBlock = makeNode(
        QStringLiteral("Block 1"),
        QFileInfo(path).baseName().section(QLatin1Char('_'), 0, 0) + QStringLiteral(" 1"), &device);
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    ProcessorPeer peer;

    for (const TemplateControl &control : templateControls(path)) {
        if (control.kind.isEmpty())
            continue; // drawn only, bound to nothing
        TestTransform transform(pBlock);
        for (const auto &[name, value] : control.attributes)
            transform.setAttribute(name, value, control.kind);
        const int form = int(transform.attributes()->structNumber());
        const QString where = QFileInfo(path).fileName() + QLatin1Char('/') + control.name;
        QVERIFY2(formShapes().contains(form), qPrintable(where));
        transform.setQueryCommand(QStringLiteral("GRC 1\r"));
        transform.setValueText(form == 9 ? QStringLiteral("SRC 1,[1,2]\r") : QStringLiteral("1"));
        transform.setIntValue(1);

        transport.sent.clear();
        protocol.requestValue(&transform);
        protocol.sendValue(&transform);
        QVERIFY2(transport.sent.size() == 2, qPrintable(where));
        const QRegularExpression request(
            QRegularExpression::anchoredPattern(formShapes().value(form).first));
        const QRegularExpression write(
            QRegularExpression::anchoredPattern(formShapes().value(form).second));
        QVERIFY2(request.match(QString::fromUtf8(transport.sent.at(0).bytes)).hasMatch(),
                 qPrintable(where + QStringLiteral(": ")
                            + QString::fromUtf8(transport.sent.at(0).bytes)));
        QVERIFY2(write.match(QString::fromUtf8(transport.sent.at(1).bytes)).hasMatch(),
                 qPrintable(where + QStringLiteral(": ")
                            + QString::fromUtf8(transport.sent.at(1).bytes)));
        for (const RecordingTransport::Sent &sent : std::as_const(transport.sent))
            QVERIFY2(peer.recognises(sent.bytes.chopped(1)),
                     qPrintable(where + QStringLiteral(": ") + sent.bytes));
    }
}

QTEST_MAIN(tst_PQVXProtocol)
#include "tst_PQVXProtocol.moc"
