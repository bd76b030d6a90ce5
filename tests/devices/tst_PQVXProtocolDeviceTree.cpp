// The processor protocol with transforms bound to meters and rooms of the
// device tree: where a meter sits decides which entry of a level line it reads.
#include <QtTest>

#include "HChassis.h"
#include "HNodeFactory.h"
#include "HRCGroup.h"
#include "PQVXProtocol.h"
#include "TPassThrough.h"
#include "support/FakeBoundTransform.h"
#include "support/NodeTestSupport.h"
#include "support/QvxLink.h"
#include "support/RecordingTransport.h"

#include <QElapsedTimer>
#include <QTimer>

using NodeTestSupport::makeNode;

class tst_PQVXProtocolDeviceTree : public QObject
{
    Q_OBJECT
private slots:
    void meterRules_data();
    void meterRules();
    void meterReplyInLowerCase();
    void meterLinesAnswerEveryMeterOnTheirSlot();
    void roomStateQueryKeepsItsGuardAgainstTheDevice();
};

void tst_PQVXProtocolDeviceTree::meterRules_data()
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
    QTest::newRow("PSTN In") << "PSTN In"
                             << "" << -1 << -1 << 0 << "[a,b]" << QStringList{"a"};
    QTest::newRow("PSTN Out of four entries, by port")
        << "PSTN Out"
        << "" << 1 << -1 << 0 << "[a,b,c,d]" << QStringList{"b"};
    QTest::newRow("VoIP in, pin 1") << "VoIP 2 In"
                                    << "" << -1 << 1 << 0 << "[a,b,c,d]" << QStringList{"b"};
    QTest::newRow("VoIP out, pin 0") << "VoIP 2 Out"
                                     << "" << -1 << 0 << 0 << "[a,b,c,d]" << QStringList{"c"};
    QTest::newRow("amplifier digital input by pin")
        << "Digital In"
        << "KD-10" << -1 << 1 << 0 << "[a,b,c,d,e]" << QStringList{"b"};
    QTest::newRow("processor analog input is no amplifier's")
        << "Analog In"
        << "NVA-610" << -1 << 1 << 0 << "[a,b,c,d,e]" << QStringList{"<line>"};
    // An amplifier output is named by its label.
    QTest::newRow("amplifier output by port")
        << "Amp Output"
        << "VT-4" << 5 << 1 << 0 << "levels 8" << QStringList{"v5"};
    QTest::newRow("amplifier output labelled as an input")
        << "Amp Output|Analog In"
        << "VT-4" << 5 << 1 << 0 << "levels 8" << QStringList{"v1"};
    // Dante cards by their card pin, outputs in the second half of 32, 64 or 128.
    QTest::newRow("Dante out of 128") << "Dante Out"
                                      << "" << -1 << 3 << 0 << "levels 128" << QStringList{"v67"};
    QTest::newRow("Dante out of 64") << "Dante Out"
                                     << "" << -1 << 3 << 0 << "levels 64" << QStringList{"v35"};
    QTest::newRow("Dante out of 16") << "Dante Out"
                                     << "" << -1 << 3 << 0 << "levels 16" << QStringList{"v3"};
    QTest::newRow("Dante in of 32") << "Dante In"
                                    << "" << -1 << 3 << 0 << "levels 32" << QStringList{"v3"};
    QTest::newRow("nine entries, no Dante card")
        << "Input 1"
        << "" << 0 << 3 << 0 << "levels 9" << QStringList{"<line>"};
}

void tst_PQVXProtocolDeviceTree::meterRules()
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
    // "title|label"; the label is "Meter" when not given.
    const QStringList names = title.split(QLatin1Char('|'));
    HNode *pNode = makeNode(names.value(1, QStringLiteral("Meter")), names.first(), &device);
    pNode->setPortIndex(port);
    pNode->setPinIndex(pin);
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    FakeBoundTransform meter;
    meter.setNode(pNode);
    meter.bind(10);
    meter.setIndexOffset(offset);
    // The Dante rows read the pin as the control's card pin.
    meter.setCardPin(pin);
    protocol.requestMeterStatus(&meter);
    QCOMPARE(transport.sent.size(), 1);

    // "levels n" stands for the list v0 to v(n - 1).
    if (list.startsWith(QLatin1String("levels "))) {
        QStringList levels;
        for (int i = 0; i < list.mid(7).toInt(); ++i)
            levels.append(QStringLiteral("v%1").arg(i));
        list = QLatin1Char('[') + levels.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    const QByteArray line = transport.sent.first().bytes.chopped(1) + ' ' + list.toUtf8();
    protocol.processReply(line, QString());
    replies.replaceInStrings(QStringLiteral("<line>"), QString::fromUtf8(line));
    QCOMPARE(meter.replies, replies);
}

// One line answers every meter on its slot, each with its own entry; lines
// that follow, alike or not, are read afresh.
void tst_PQVXProtocolDeviceTree::meterLinesAnswerEveryMeterOnTheirSlot()
{
    HComposite device;
    device.setTitle(QStringLiteral("Generic"));
    HNode *pFirst = makeNode(QStringLiteral("Meter"), QStringLiteral("USB In"), &device);
    HNode *pThird = makeNode(QStringLiteral("Meter"), QStringLiteral("USB In"), &device);
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    FakeBoundTransform first;
    first.setNode(pFirst);
    FakeBoundTransform third;
    third.setNode(pThird);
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

void tst_PQVXProtocolDeviceTree::meterReplyInLowerCase()
{
    HComposite device;
    device.setTitle(QStringLiteral("Generic"));
    HNode *pNode = makeNode(QStringLiteral("Meter"), QStringLiteral("Card 26"), &device);
    pNode->setPortIndex(2);
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    FakeBoundTransform meter;
    meter.setNode(pNode);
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

void tst_PQVXProtocolDeviceTree::roomStateQueryKeepsItsGuardAgainstTheDevice()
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
    FakeBinding binding;
    binding.data.structNumber = 9;
    TPassThrough transform;
    transform.setBinding(&binding);
    transform.setNode(room);
    QSignalSpy repainted(room, &HNode::queryResponseReady);

    // A control's poll tick every 50 ms, every fourth one asking, as a busy
    // panel would, until three have passed the guard. Each is stamped as it
    // passes, before it asks: the guard that holds the next one off starts in
    // that request. The ticks it held off are counted: a stalled thread only
    // loses ticks.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> polls;
    QList<int> heldTicks;
    int held = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &ticks, [&] {
        if (!transform.pollTick()) {
            ++held;
            return;
        }
        polls << clock.elapsed();
        heldTicks << held;
        held = 0;
        link.protocol.requestValue(&transform);
        if (polls.size() == 3)
            ticks.stop();
    });
    ticks.start(50);
    QTRY_COMPARE_WITH_TIMEOUT(polls.size(), 3, 30000);
    // Each went out once.
    QTRY_COMPARE(link.peer.count("GRC 5"), 3);
    for (int i = 1; i < polls.size(); ++i) {
        const qint64 gap = polls.at(i) - polls.at(i - 1);
        const QByteArray gaps = QByteArray::number(gap) + " ms, "
                                + QByteArray::number(heldTicks.at(i)) + " ticks held off";
        // Never sooner than the guard's 997 ms; polls without it would go
        // 200 ms apart.
        QVERIFY2(gap >= 900, gaps.constData());
        // Right: 19 ticks held off, 23 when the guard ends just after an
        // asking tick; a doubled guard 39 or 43: halfway.
        QVERIFY2(heldTicks.at(i) < 31, gaps.constData());
    }
    // The reply reaches the group's parser and repaints its rooms.
    QTRY_VERIFY(!repainted.isEmpty());
    QVERIFY(room->roomColor(0) != uncombined);
    QCOMPARE(room->roomColor(0), QStringLiteral("crimson"));
}

QTEST_MAIN(tst_PQVXProtocolDeviceTree)
#include "tst_PQVXProtocolDeviceTree.moc"
