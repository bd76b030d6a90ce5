// The processor protocol with meters bound as the panel binds them: with the
// pin and offset a panel file gives, read as the meter's control and widget
// read them, and with the fuzzer's reproducers of such numbers.
#include <QtTest>

#include "CAttributes.h"
#include "PQVXProtocol.h"
#include "WMeterSupport.h"
#include "support/NodeTestSupport.h"
#include "support/RecordingTransport.h"
#include "support/TestTransform.h"

#include <memory>
#include <vector>

using NodeTestSupport::makeNode;

// Both tests follow the same path: set pin and offset on a meter, request its status through the
// protocol, feed back a reply line and look at which entry of the list the meter received.
class tst_PQVXProtocolMeterNumbers : public QObject
{
    Q_OBJECT
private slots:
    void meterNumbersFromAPanelFile_data();
    void meterNumbersFromAPanelFile();
    void meterReproducersEndCleanly_data();
    void meterReproducersEndCleanly();
};

void tst_PQVXProtocolMeterNumbers::meterNumbersFromAPanelFile_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("element"); // read as a panel file holds it, or set on the meter
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<bool>("warns");
    // The output pins lie in the second half of the list: with 32 entries and pin 3 the position
    // is 32 / 2 + 3 = 19.
    QTest::newRow("Dante out, pin 3") << "Dante Out"
                                      << "cardPin"
                                      << "3" << 32 << QStringList{"v19"} << false;
    // Read as -1, the pin a template gives: half the list, minus one.
    QTest::newRow("Dante out, pin at the integer limit")
        << "Dante Out"
        << "cardPin"
        << "2147483647" << 32 << QStringList{"v15"} << true;
    // The number does not fit an int, so it is ignored with a warning, and none of the 16 entries
    // may reach the meter.
    QTest::newRow("Dante in, pin beyond int") << "Dante In"
                                              << "cardPin"
                                              << "99999999999" << 16 << QStringList{} << true;
    // For this title the offset is the position itself, counted from the start of the list.
    QTest::newRow("USB in, offset 2") << "USB In"
                                      << "indexOffset"
                                      << "2" << 4 << QStringList{"v2"} << false;
    // The ignored offset counts as 0, and the output half of 4 entries starts at 4 / 2 = 2, hence
    // "v2".
    QTest::newRow("USB out, offset at the integer limit")
        << "USB Out"
        << "indexOffset"
        << "2147483647" << 4 << QStringList{"v2"} << true;
    // Ignored as well and taken as 0, which for an input is the first entry.
    QTest::newRow("USB in, negative offset") << "USB In"
                                             << "indexOffset"
                                             << "-1" << 4 << QStringList{"v0"} << true;
    // Set past what a file gives: the positions are summed without overflow.
    QTest::newRow("Dante out, pin set to the integer limit")
        << "Dante Out"
        << "setCardPin"
        << "2147483647" << 64 << QStringList{} << false;
    // 2 + 2147483647 is more than an int holds. The sum must end up past the list and give no
    // reply, not wrap round to some other entry. No warning is due, since the number was not read
    // from text by the panel's own functions.
    QTest::newRow("USB out, offset set to the integer limit")
        << "USB Out"
        << "setIndexOffset"
        << "2147483647" << 4 << QStringList{} << false;
}

void tst_PQVXProtocolMeterNumbers::meterNumbersFromAPanelFile()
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
    // Rows without a warning fail on the first one, rows with a warning on the second, since the
    // call above lets a single one through.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Ignoring")));
    if (element == QLatin1String("cardPin")) {
        CAttributes attributes; // as a bound control reads its binding
        attributes.setAttribute(QStringLiteral("range"), element, text);
        meter.setCardPin(attributes.cardPin());
    } else if (element == QLatin1String("indexOffset")) {
        QString channel;
        // Starts at a value no row expects, so the check of the replies would show it if
        // processChannel() left the offset unset. The call has to return true even where it
        // ignores the number.
        int offset = -99;
        QVERIFY(WMeterSupport::processChannel(element, text, channel, offset));
        meter.setIndexOffset(offset);
    } else if (element == QLatin1String("setCardPin")) {
        // Goes round the reading of the panel file and its limits, so the protocol gets the number
        // as it stands.
        meter.setCardPin(text.toInt());
    } else {
        meter.setIndexOffset(text.toInt());
    }
    protocol.requestMeterStatus(&meter);
    // Exactly one request is expected; its bytes are the start of the reply built below.
    QCOMPARE(transport.sent.size(), 1);

    QStringList levels;
    // Each entry carries its own position as its text, so the reply a meter gets names the place
    // it was taken from.
    for (int i = 0; i < entries; ++i)
        levels.append(QStringLiteral("v%1").arg(i));
    // The reply repeats the request without its last byte, followed by the list, as in "
    // [v0,v1,v2,v3]" for 4 entries. Building it from the request means that the protocol
    // recognises it whatever address the title led to.
    const QByteArray line =
        transport.sent.first().bytes.chopped(1) + " [" + levels.join(',').toUtf8() + ']';
    protocol.processReply(line, QString());
    QCOMPARE(meter.replies, replies);
}

// The inputs of fuzz/regressions/processor_replies, read as the harness reads
// them: "#indexOffset,cardPin,portIndex,pinIndex", then reply lines. Offset
// and pin are read as a panel file's elements; '!', port and pin are set as
// they stand.
void tst_PQVXProtocolMeterNumbers::meterReproducersEndCleanly_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<int>("warnings");
    // The bad number is read anew for each of the eight meters the test sets up, which makes 8
    // warnings.
    QTest::newRow("pin at the integer limit") << "pin-at-the-integer-limit"
                                              << "Dante Out" << QStringList{"v15"} << 8;
    QTest::newRow("pin beyond int") << "pin-beyond-int"
                                    << "Dante In" << QStringList{} << 8;
    QTest::newRow("offset at the integer limit") << "offset-at-the-integer-limit"
                                                 << "USB Out" << QStringList{"v2"} << 8;
    // The port is set on the node directly and not read as a panel element, so no warning is
    // expected.
    QTest::newRow("port at the integer limit") << "port-at-the-integer-limit"
                                               << "Input 1" << QStringList{} << 0;
    QTest::newRow("pin set to the integer limit") << "pin-set-to-the-integer-limit"
                                                  << "Dante Out" << QStringList{} << 0;
    QTest::newRow("offset set to the integer limit") << "offset-set-to-the-integer-limit"
                                                     << "USB Out" << QStringList{} << 0;
}

void tst_PQVXProtocolMeterNumbers::meterReproducersEndCleanly()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(QStringList, replies);
    QFETCH(int, warnings);
    // The path is found relative to this source file or the build, so the test depends on the
    // fuzzer's directory staying where it is.
    QFile input(QFINDTESTDATA("../../fuzz/regressions/processor_replies/" + file));
    QVERIFY(input.open(QIODevice::ReadOnly));
    // The first piece is the header with the numbers and the rest are reply lines. A file that
    // ends in CR gives an empty last line, which is fed to the protocol too.
    QList<QByteArray> lines = input.readAll().split('\r');
    QVERIFY(lines.first().startsWith('#'));
    const QList<QByteArray> fields = lines.takeFirst().mid(1).split(',');
    QCOMPARE(fields.size(), 4);
    // Keeps the low 32 bits of the number, so any input becomes some int: 4294967295 turns into -1
    // and 2147483648 into -2147483648. Text that is no number gives 0.
    auto wrapped = [](const QByteArray &text) { return int(quint32(quint64(text.toLongLong()))); };

    // Sets the exact number: a missing warning fails the test just as one too many does.
    for (int i = 0; i < warnings; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Ignoring ")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Ignoring ")));
    RecordingTransport transport;
    PQVXProtocol protocol;
    protocol.setInterface(&transport);
    HComposite device;
    device.setTitle(QStringLiteral("VT-4"));
    // The protocol is given plain pointers to the meters, so each meter is held by a unique_ptr
    // and keeps its address when the vector grows.
    std::vector<std::unique_ptr<TestTransform>> meters;
    TestTransform *pWatched = nullptr;
    // All eight meters are bound and ask for their status, so the reply lines meet every kind of
    // meter at once, though the replies of one alone are compared.
    for (const char *name : {"USB Out", "USB In", "Dante Out", "Dante In", "Analog In",
                             "Amp Output", "VoIP 1 In", "Input 1"}) {
        HNode *pNode = makeNode(QStringLiteral("Meter"), QString::fromLatin1(name), &device);
        pNode->setPortIndex(wrapped(fields.at(2)));
        pNode->setPinIndex(wrapped(fields.at(3)));
        auto meter = std::make_unique<TestTransform>(pNode);
        meter->bind(10);
        // A leading '!' marks a number that is set unchecked; without it the field goes through
        // the panel's own reading, which may ignore it.
        if (fields.at(0).startsWith('!')) {
            meter->setIndexOffset(wrapped(fields.at(0).mid(1)));
        } else {
            QString channel;
            int offset = 0;
            // Unlike in the test above the result is not checked, since a fuzzer's field may be
            // any text; the offset stays 0 if the call leaves it alone.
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
        // Asked after all numbers are set, as the offset, pin and port belong to what is
        // requested.
        protocol.requestMeterStatus(meter.get());
        if (title == QLatin1String(name))
            pWatched = meter.get();
        // The pointer taken above stays valid: moving the unique_ptr hands over ownership and
        // leaves the meter where it is.
        meters.push_back(std::move(meter));
    }
    // Fails if the row's title is missing from the list of names above, before the pointer is
    // used.
    QVERIFY(pWatched);
    for (const QByteArray &line : std::as_const(lines))
        protocol.processReply(line, QString());
    QCOMPARE(pWatched->replies, replies);
    // The meters are destroyed while the protocol they were registered with still lives, and that
    // has to end cleanly too. The watched pointer must not be used after this.
    meters.clear();
}

QTEST_MAIN(tst_PQVXProtocolMeterNumbers)
#include "tst_PQVXProtocolMeterNumbers.moc"
