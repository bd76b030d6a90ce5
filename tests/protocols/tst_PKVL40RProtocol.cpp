// The array protocol end to end: request objects as the dashboard makes
// them, the datagram client and the simulated array over real loopback
// sockets, each test on its own 127.0.42.y.
#include <QtTest>

#include "support/ArrayLink.h"

#include <memory>
#include <vector>

namespace {

// What error() holds when a request is given up or cannot be sent. A refusal by the array has a
// text of its own, IDS_NACK_RECEIVED.
const QString NetworkError = QStringLiteral("IDS_NETWORK_ERROR");
// Compared letter for letter with what a request hears at give-up, so the spelling has to match
// the code under test.
const QString Timeout = QStringLiteral("Timeout occoured");

// What each id must say, by the rule of the command table.
QString ruleCommand(int id)
{
    // In id order, so id 1 is "ARRAY" and id 8 is "GCP"; the index is id - 1.
    static const char *const plain[] = {"ARRAY",  "AUDIOLEVEL", "QINMODE",   "GBKSTG",
                                        "GINPUT", "GETSBST",    "GETSBTIME", "GCP"};
    if (id >= 1 && id <= 8)
        return QString::fromLatin1(plain[id - 1]) + '\r';
    // Ids 9 to 11 ask modules 1 to 3 for status 1 and ids 12 to 14 for status 0, so id 12 gives
    // "STATUS 1 0". The module number comes first and the kind of status second.
    if (id >= 9 && id <= 11)
        return QStringLiteral("STATUS %1 1\r").arg(id - 8);
    if (id >= 12 && id <= 14)
        return QStringLiteral("STATUS %1 0\r").arg(id - 11);
    if (id >= 15 && id <= 17)
        return QStringLiteral("DRIVERFAULTS %1\r").arg(id - 14);
    if (id >= 18 && id <= 20)
        return QStringLiteral("VERSION %1\r").arg(id - 17);
    if (id >= 21 && id <= 32) {
        // Four sensors for each module from id 21 on. Id 24 gives module 7 / 4 = 1 and sensor 24 -
        // 16 - 4 = 4; id 25 gives module 8 / 4 = 2 and sensor 25 - 16 - 8 = 1.
        const int module = (id - 17) / 4;
        return QStringLiteral("TEMPERATURE %1 %2\r").arg(module).arg(id - 16 - 4 * module);
    }
    // The blank before the carriage return is part of the command: it stands in front of a value
    // that is empty here. Id 65 below has the same form.
    if (id == 33)
        return QStringLiteral("GDESC 1 \r");
    if (id == 34)
        return QStringLiteral("REBOOT\r");
    // Subtracting 25 leaves two digits that are the two numbers. Id 35 gives 10, so "1 0"; id 46
    // gives 21, so "2 1"; id 64 gives 39, so "3 9".
    if (id >= 35 && id <= 64)
        return QStringLiteral("GDATA %1 %2\r").arg((id - 25) / 10).arg((id - 25) % 10);
    if (id == 65)
        return QStringLiteral("GDATA \r");
    // Ids outside 1 to 65 have no command and yield an empty string.
    return QString();
}

QList<TTransform *> transformsOf(const QList<Request *> &requests)
{
    // The pointers stay owned by the requests; the list is only good for handing one batch to
    // requestList().
    QList<TTransform *> out;
    for (Request *request : requests)
        out << request->text.get();
    return out;
}

// In batch order: status 1, status 0, driver faults, then the four temperatures of module 2.
// Module3 lists the same commands in the same places, so the two batches differ only in the module
// number.
const QList<int> Module2 = {10, 13, 16, 25, 26, 27, 28};
const QList<int> Module3 = {11, 14, 17, 29, 30, 31, 32};

QByteArrayList commandsOf(const QList<int> &kinds)
{
    const PKVL40RProtocol table;
    QByteArrayList commands;
    // The carriage return is cut off, giving the form in which the peer counts commands and looks
    // up answers.
    for (int kind : kinds)
        commands << table.commandText(kind).chopped(1).toUtf8();
    return commands;
}

// The answers of an array in its default state to the commands, one line
// each in one datagram; an empty command stands for a bare "ACK".
QByteArray answers(const QByteArrayList &commands)
{
    // Never listens; it serves only as a table that turns a command into the text a healthy array
    // would send.
    const ArrayPeer array;
    QByteArray datagram;
    for (const QByteArray &command : commands)
        datagram += (command.isEmpty() ? QByteArray("ACK") : array.answer(command)) + '\r';
    return datagram;
}

// What reaches a request object when the array answers its command.
QString answered(const QByteArray &command)
{
    // Drops the four characters "ACK " in front: "ACK GCP 5" reaches the request as "GCP 5".
    return QString::fromUtf8(ArrayPeer().answer(command).mid(4));
}

// Request objects for the kinds, and their transforms for one batch.
struct Batch
{
    explicit Batch(const QList<int> &kinds)
    {
        for (int kind : kinds) {
            // Held by pointer so that a Request keeps its address while the vector grows, and with
            // it the transform that was handed to the protocol.
            requests.push_back(std::make_unique<Request>(kind));
            transforms << requests.back()->text.get();
        }
    }
    // Each request heard exactly the array's answer to its command, once.
    bool answeredOnce(const QByteArrayList &commands, QString *pWhy) const
    {
        for (size_t i = 0; i < requests.size(); ++i) {
            const Request &request = *requests.at(i);
            // A list of one, so a request that heard nothing or heard its answer twice fails just
            // like one with the wrong text.
            const QStringList expected{answered(commands.at(qsizetype(i)))};
            if (request.replies != expected || !request.error().isEmpty()) {
                *pWhy = commands.at(qsizetype(i)) + ": " + request.replies.join(QLatin1Char('|'))
                        + ' ' + request.error();
                return false;
            }
        }
        return true;
    }
    // True while no request has heard anything, neither an answer nor a give-up.
    bool unanswered() const
    {
        for (const auto &request : requests) {
            if (!request->replies.isEmpty())
                return false;
        }
        return true;
    }

    // Owns the requests, and through them the transforms that the list below only points to.
    std::vector<std::unique_ptr<Request>> requests;
    QList<TTransform *> transforms;
};

// Switches the peer back to health once it has answered one request its way.
void healAfterFirstReply(ArrayPeer *peer)
{
    QObject::connect(
        peer, &ArrayPeer::replySent, peer,
        [peer] {
            // Postponed to the next turn of the event loop, so the peer finishes the reply it is
            // in the middle of under the old mode. The connection fires once and has the peer as
            // its context, so nothing runs after the peer is gone.
            QTimer::singleShot(0, peer, [peer] { peer->setFailureMode(ArrayPeer::Healthy); });
        },
        Qt::SingleShotConnection);
}

} // namespace

// Each ArrayLink takes the last number of its address, in data tests from the column "last". No
// two tests or rows use the same one, so a datagram still under way cannot land in the next test.
// A new row needs an unused number.
class tst_PKVL40RProtocol : public QObject
{
    Q_OBJECT
private slots:
    void commandTable_data();
    void commandTable();
    void everyIdFollowsTheRule();
    void singleRequestAnswered_data();
    void singleRequestAnswered();
    void kindsWithoutCommandSendNothing();
    void refusalIsAnsweredAndNotResent();
    void versionReplyFoundAgainWithFirmwarePrefix();
    void batchGoesOutAsOneDatagram();
    void batchLineThatBeginsOtherwise();
    void lineBeforeAFailingLineStaysDelivered();
    void batchAnsweredWrongIsGivenUp_data();
    void batchAnsweredWrongIsGivenUp();
    void unansweredRequestIsWrittenFourTimes_data();
    void unansweredRequestIsWrittenFourTimes();
    void failedAttemptIsResent_data();
    void failedAttemptIsResent();
    void replyFromAnotherSender_data();
    void replyFromAnotherSender();
    void replyToAnotherRequestIsDropped_data();
    void replyToAnotherRequestIsDropped();
    void answerForAnotherBatchWhileOneWaits_data();
    void answerForAnotherBatchWhileOneWaits();
    void arrayOutOfStepAnswersEachRequestOnce_data();
    void arrayOutOfStepAnswersEachRequestOnce();
    void lateReplyIsDroppedAndCounted();
    void samePrefixAnsweredOldestFirst();
    void deletedObjectReceivesNothing();
    void closingEndsEveryWaitingRequest();
    void nothingListeningThenListening();
    void replyReproducerEndsCleanly();
    void batchLineOfAWaitingRequestReproducer();
};

void tst_PKVL40RProtocol::commandTable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("module number first") << 12 << "STATUS 1 0\r"
                                         << "STATUS 1 0";
    // Id 45 less 25 is 20, so preset 2 with part 0.
    QTest::newRow("preset data 2 0") << 45 << "GDATA 2 0\r"
                                     << "GDATA 2 0";
    QTest::newRow("preset data 2 1") << 46 << "GDATA 2 1\r"
                                     << "GDATA 2 1";
    // The array answers VERSION with "FW VERSION", so the prefix under which the request waits
    // differs from the command that is sent.
    QTest::newRow("firmware of module 2") << 19 << "VERSION 2\r"
                                          << "FW VERSION 2";
    // The prefix keeps the trailing blank and loses only the carriage return.
    QTest::newRow("description, empty value") << 33 << "GDESC 1 \r"
                                              << "GDESC 1 ";
    QTest::newRow("preset data, empty value") << 65 << "GDATA \r"
                                              << "GDATA ";
    // Ids 0 and 66 lie just outside the table and give neither a command nor a prefix.
    QTest::newRow("below the table") << 0 << ""
                                     << "";
    QTest::newRow("above the table") << 66 << ""
                                     << "";
}

void tst_PKVL40RProtocol::commandTable()
{
    QFETCH(int, id);
    QFETCH(QString, command);
    QFETCH(QString, prefix);
    PKVL40RProtocol protocol;
    QCOMPARE(protocol.commandText(id), command);
    QCOMPARE(protocol.replyPrefix(id), prefix);
    QCOMPARE(protocol.typeName(), QStringLiteral("KVL40R"));
}

void tst_PKVL40RProtocol::everyIdFollowsTheRule()
{
    PKVL40RProtocol protocol;
    // Walks the whole table against a rule written independently of it, so a slip in a single
    // entry shows.
    for (int id = 1; id <= 65; ++id) {
        const QString expected = ruleCommand(id);
        QCOMPARE(protocol.commandText(id), expected);
        // The prefix is the command without its carriage return, with "FW " in front for the three
        // firmware ids. Id 19 sends "VERSION 2" and waits for "FW VERSION 2".
        const QString prefix =
            (id >= 18 && id <= 20 ? QStringLiteral("FW ") : QString()) + expected.chopped(1);
        QCOMPARE(protocol.replyPrefix(id), prefix);
    }
}

void tst_PKVL40RProtocol::singleRequestAnswered_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("requestText");
    QTest::addColumn<QString>("reply");
    QTest::newRow("current preset") << 1 << 8 << QString() << QByteArray("GCP\r") << "GCP"
                                    << "GCP 5";
    // The request text is what the answer will begin with, not what was sent; for firmware the two
    // differ.
    QTest::newRow("firmware of module 2")
        << 2 << 19 << QString() << QByteArray("VERSION 2\r") << "FW VERSION 2"
        << "FW VERSION 2 1.58";
    // The value goes behind the blank that ends the table's command: "GDESC 1 " and "5" become
    // "GDESC 1 5".
    QTest::newRow("description with its value")
        << 3 << 33 << "5" << QByteArray("GDESC 1 5\r") << "GDESC 1 5"
        << "GDESC 1 5 Lecture";
    QTest::newRow("preset data with its value")
        << 4 << 65 << "3 5" << QByteArray("GDATA 3 5\r") << "GDATA 3 5"
        << "GDATA 3 5 MDN3:MDC3:BEAM5";
    // The answer has no value, only the command itself, and still counts as a full answer.
    QTest::newRow("reboot") << 5 << 34 << QString() << QByteArray("REBOOT\r") << "REBOOT"
                            << "REBOOT";
}

void tst_PKVL40RProtocol::singleRequestAnswered()
{
    QFETCH(int, last);
    QFETCH(int, kind);
    QFETCH(QString, value);
    QFETCH(QByteArray, datagram);
    QFETCH(QString, requestText);
    QFETCH(QString, reply);
    ArrayLink link(last);
    QVERIFY(link.ready());
    Request request(kind, value);
    QVERIFY(link.protocol.sendValue(request.text.get()));
    QCOMPARE(request.text->requestText(), requestText);
    // QTRY runs the event loop, which both ends need: the client to write and read, and the
    // simulated array to answer.
    QTRY_COMPARE(request.replies, QStringList{reply});
    QCOMPARE(request.error(), QString());
    // The whole list is compared, so a repeated write would fail the test as surely as a wrong
    // one.
    QCOMPARE(link.peer.datagrams(), QList<QByteArray>{datagram});
    QCOMPARE(link.client.errorCount(), 0);
    QCOMPARE(link.protocol.waitingRequests(), 0);
}

void tst_PKVL40RProtocol::kindsWithoutCommandSendNothing()
{
    ArrayLink link(6);
    QVERIFY(link.ready());
    // The marker goes last. Requests leave in order, so once it is answered the two before it
    // would have been on the wire if they had sent anything.
    Request none(0), beyond(66), marker(1);
    // Accepted with true although there is nothing to send; the request simply never waits.
    QVERIFY(link.protocol.sendValue(none.text.get()));
    QVERIFY(link.protocol.sendValue(beyond.text.get()));
    QVERIFY(link.protocol.sendValue(marker.text.get()));
    QTRY_COMPARE(marker.replies, QStringList{"ARRAY 3"});
    QCOMPARE(link.peer.datagrams(), QList<QByteArray>{"ARRAY\r"});
    QVERIFY(none.replies.isEmpty() && beyond.replies.isEmpty());
    QCOMPARE(link.protocol.waitingRequests(), 0);
}

void tst_PKVL40RProtocol::refusalIsAnsweredAndNotResent()
{
    ArrayLink link(7);
    QVERIFY(link.ready());
    link.peer.setFailureMode(ArrayPeer::Nack);
    Request refused(8);
    QVERIFY(link.protocol.sendValue(refused.text.get()));
    // A refused request hears its own text without a value, and the reason stands in error().
    QTRY_COMPARE(refused.replies, QStringList{"GCP"});
    QCOMPARE(refused.error(), QStringLiteral("IDS_NACK_RECEIVED"));
    // The next request goes out only once the refused one is done with.
    link.peer.setFailureMode(ArrayPeer::Healthy);
    Request next(1);
    QVERIFY(link.protocol.sendValue(next.text.get()));
    QTRY_COMPARE(next.replies, QStringList{"ARRAY 3"});
    // A refusal settles the request: it is written once and no failed attempt is counted. A busy
    // refusal is treated differently and leads to resends, as
    // unansweredRequestIsWrittenFourTimes() shows.
    QCOMPARE(link.peer.count("GCP"), 1);
    QCOMPARE(refused.replies.size(), 1);
    QCOMPARE(link.client.errorCount(), 0);
}

void tst_PKVL40RProtocol::versionReplyFoundAgainWithFirmwarePrefix()
{
    ArrayLink link(8);
    QVERIFY(link.ready());
    // Keeps the array's own answer away, so the reply passed in by hand is the only one the
    // request can hear.
    link.peer.setFailureMode(ArrayPeer::Silence);
    // Its give-up is waited out below.
    link.protocol.setReplyTimeoutMs(ArrayTimeouts::ShortMs);
    Request version(18);
    QVERIFY(link.protocol.sendValue(version.text.get()));
    // Filed under the reply prefix with "FW ", although "VERSION 1" is what went out.
    QCOMPARE(link.protocol.waitingFor(QStringLiteral("FW VERSION 1")), 1);
    // A reply filed under the bare command finds the request with "FW " in front.
    link.protocol.processReply("VERSION 1 1.50", QStringLiteral("VERSION 1"));
    QCOMPARE(version.replies, QStringList{"VERSION 1 1.50"});
    QCOMPARE(version.error(), QString());
    // The protocol has let go of the request while the dispatcher still has it in hand and keeps
    // resending until it gives up.
    QCOMPARE(link.protocol.waitingRequests(), 0);
    // The give-up of the silent request then finds nobody and reaches nobody.
    QTRY_VERIFY(!link.client.dispatcher()->isProcessing());
    QCOMPARE(version.replies.size(), 1);
}

void tst_PKVL40RProtocol::batchGoesOutAsOneDatagram()
{
    ArrayLink link(9);
    QVERIFY(link.ready());
    // Set apart from the default so that the warning line cannot be mistaken for the fault line
    // beside it.
    link.peer.state().modules[0].warning = QStringLiteral("20");
    Request fault(9), warning(12), drivers(15);
    // The three commands travel in one datagram, each with its own carriage return, and the answer
    // is expected in the same form. The lines are handed out by place: first line to the first
    // request, and so on.
    QVERIFY(link.protocol.requestList(transformsOf({&fault, &warning, &drivers})));
    // The last request of the batch stands for the whole answer, as its line is the last in the
    // datagram.
    QTRY_COMPARE(drivers.replies.size(), 1);
    QCOMPARE(link.peer.datagrams(), QList<QByteArray>{"STATUS 1 1\rSTATUS 1 0\rDRIVERFAULTS 1\r"});
    QCOMPARE(fault.replies, QStringList{"STATUS 1 1 0"});
    QCOMPARE(warning.replies, QStringList{"STATUS 1 0 20"});
    QCOMPARE(drivers.replies, QStringList{"DRIVERFAULTS 1 0x00000000"});
    for (Request *r : {&fault, &warning, &drivers})
        QCOMPARE(r->error(), QString());
    QCOMPARE(warning.text->requestText(), QStringLiteral("STATUS 1 0"));

    // Ids 33 and 65 take their empty-value forms in a batch.
    Request description(33, "5"), presetData(65, "1 5");
    // Leaves only the second batch in datagrams() for the comparison below.
    link.peer.clearCounters();
    // The values "5" and "1 5" are not sent in a batch: both commands go out with an empty value,
    // and the array refuses them.
    QVERIFY(link.protocol.requestList(transformsOf({&description, &presetData})));
    QTRY_COMPARE(link.peer.datagrams(), QList<QByteArray>{"GDESC 1 \rGDATA \r"});
    QTRY_COMPARE(presetData.replies.size(), 1);
    // The refused line comes back without the trailing blank and still finds its request.
    QCOMPARE(description.replies, QStringList{"GDESC 1"});
    // Each line of a batch is judged on its own, so two refusals leave two requests with this
    // error and no failed attempt for the batch.
    QCOMPARE(description.error(), QStringLiteral("IDS_NACK_RECEIVED"));
    QCOMPARE(presetData.replies, QStringList{"GDATA"});
    QCOMPARE(presetData.error(), QStringLiteral("IDS_NACK_RECEIVED"));
    QCOMPARE(link.protocol.waitingRequests(), 0);
}

void tst_PKVL40RProtocol::batchLineThatBeginsOtherwise()
{
    ArrayLink link(10);
    QVERIFY(link.ready());
    link.peer.setFailureMode(ArrayPeer::Silence);
    Request fault(9), warning(12), drivers(15);
    QVERIFY(link.protocol.requestList(transformsOf({&fault, &warning, &drivers})));
    // The datagram below must find the batch waiting, so the test first sees it reach the array.
    QTRY_COMPARE(link.peer.datagrams().size(), 1);
    // Passed straight to the client under the array's own address and port, so it is treated as if
    // it had come from the socket.
    link.client.takeDatagram("ACK STATUS 1 1 0\rACK WHAT 7\rACK DRIVERFAULTS 1 0x00000000\r",
                             link.peer.address(), link.peer.port());
    QCOMPARE(fault.replies, QStringList{"STATUS 1 1 0"});
    QCOMPARE(fault.error(), QString());
    // A line that belongs to no known command is given to the request in its place, the second
    // here, with an error. A line that answers some other known command is handled differently: it
    // makes the client drop the whole datagram, as in replyToAnotherRequestIsDropped().
    QCOMPARE(warning.replies, QStringList{"WHAT 7"});
    QCOMPARE(warning.error(), QStringLiteral("IDS_UNKNOWN_RECEIVED"));
    QCOMPARE(drivers.replies, QStringList{"DRIVERFAULTS 1 0x00000000"});
    QCOMPARE(drivers.error(), QString());
    // Answered: nothing is resent.
    QVERIFY(!link.client.dispatcher()->isProcessing());
    QCOMPARE(link.client.errorCount(), 0);
}

void tst_PKVL40RProtocol::lineBeforeAFailingLineStaysDelivered()
{
    ArrayLink link(26);
    QVERIFY(link.ready());
    link.peer.setFailureMode(ArrayPeer::Silence);
    Request request(8);
    QVERIFY(link.protocol.sendValue(request.text.get()));
    QTRY_COMPARE(link.peer.datagrams().size(), 1);
    // Two lines for a single request: the first is its answer, the second is one too many.
    link.client.takeDatagram("ACK GCP 5\rACK ARRAY 3\r", link.peer.address(), link.peer.port());
    // Delivery happens line by line, so the good first line is not taken back when the second one
    // fails.
    QCOMPARE(request.replies, QStringList{"GCP 5"});
    // The second line failed the attempt: the request is written again at
    // the next tick, and the array's answer to it reaches nobody.
    QCOMPARE(link.client.errorCount(), 1);
    link.peer.setFailureMode(ArrayPeer::Healthy);
    // Waits for the dispatcher and not for the request, which already has its answer; the resend
    // is what is still open.
    QTRY_VERIFY(!link.client.dispatcher()->isProcessing());
    // One write from the start and one resend. Only the resend was answered by the array itself,
    // and that answer adds nothing to what the request heard.
    QCOMPARE(link.peer.count("GCP"), 2);
    QCOMPARE(link.peer.repliesSent(), 1);
    QCOMPARE(request.replies.size(), 1);
    QCOMPARE(link.client.errorCount(), 1);
}

void tst_PKVL40RProtocol::batchAnsweredWrongIsGivenUp_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<ArrayPeer::FailureMode>("mode");
    // Three datagrams of one line each are not the answer to a batch of three, even though every
    // line is right in itself.
    QTest::newRow("one datagram per line") << 11 << ArrayPeer::SplitBatch;
    // With a line short, the requests whose lines did arrive are not served either.
    QTest::newRow("last line missing") << 12 << ArrayPeer::MissingLastLine;
}

void tst_PKVL40RProtocol::batchAnsweredWrongIsGivenUp()
{
    QFETCH(int, last);
    QFETCH(ArrayPeer::FailureMode, mode);
    ArrayLink link(last);
    QVERIFY(link.ready());
    link.peer.setFailureMode(mode);
    Request fault(9), warning(12), drivers(15);
    QVERIFY(link.protocol.requestList(transformsOf({&fault, &warning, &drivers})));
    QTRY_COMPARE(drivers.replies.size(), 1);
    // The batch is resent as a whole, never as the lines that are still open, and given up after
    // the fourth write.
    QCOMPARE(link.peer.datagramCount("STATUS 1 1\rSTATUS 1 0\rDRIVERFAULTS 1\r"), 4);
    for (Request *r : {&fault, &warning, &drivers}) {
        // No line of the partial answers was delivered: each request hears only the give-up, and
        // hears it once.
        QCOMPARE(r->replies, QStringList{Timeout});
        QCOMPARE(r->error(), NetworkError);
    }
    // One error for each attempt, not for each request in the batch.
    QCOMPARE(link.client.errorCount(), 4);
    QCOMPARE(link.protocol.waitingRequests(), 0);
}

void tst_PKVL40RProtocol::unansweredRequestIsWrittenFourTimes_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<ArrayPeer::FailureMode>("mode");
    // Both rows end after four writes; they differ in what ends an attempt, the time-out here and
    // the array's busy answer in the next row.
    QTest::newRow("silence") << 13 << ArrayPeer::Silence;
    QTest::newRow("busy") << 14 << ArrayPeer::NackBusy;
}

void tst_PKVL40RProtocol::unansweredRequestIsWrittenFourTimes()
{
    QFETCH(int, last);
    QFETCH(ArrayPeer::FailureMode, mode);
    ArrayLink link(last);
    QVERIFY(link.ready());
    link.peer.setFailureMode(mode);
    // Unanswered, each attempt ends at its time-out, the pace under test;
    // refused as busy, at its answer, while no time-out passes.
    const bool silent = mode == ArrayPeer::Silence;
    if (silent)
        link.protocol.setReplyTimeoutMs(ArrayTimeouts::ShortMs);
    // Each write, then the give-up, marked as they happen.
    EventTimes times(&link.client);
    Request request(8);
    // The give-up reaches the request as a reply, so this adds the last mark behind the four
    // writes.
    connect(request.text.get(), &TTransform::replyValueReady, &times.context,
            [&times] { times.mark(); });
    QVERIFY(link.protocol.sendValue(request.text.get()));
    QTRY_COMPARE(request.replies, QStringList{Timeout});
    QCOMPARE(request.error(), NetworkError);
    QCOMPARE(link.peer.count("GCP"), 4);
    QCOMPARE(link.client.errorCount(), 4);
    // Four writes and the give-up, which leaves four gaps to measure.
    QCOMPARE(times.size(), 5);
    // The busy row has no time-out to measure, since its attempts end when the answer arrives.
    if (!silent)
        return;
    // Each resend and the give-up wait out the reply time first, less the
    // 2 ms a coarse timer may fire early.
    for (qsizetype i = 1; i < times.size(); ++i)
        QVERIFY2(times.gapMs(i) >= ArrayTimeouts::ShortMs - 2,
                 qPrintable(QStringLiteral("attempt %1: %2 ms").arg(i).arg(times.gapMs(i))));
}

void tst_PKVL40RProtocol::failedAttemptIsResent_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<ArrayPeer::FailureMode>("mode");
    // The peer stays silent once and then answers by itself, so this mode needs no switch back to
    // health.
    QTest::newRow("first attempt unanswered") << 15 << ArrayPeer::IgnoreFirstAttempt;
    QTest::newRow("garbage") << 16 << ArrayPeer::Garbage;
    // The request's own answer is in there, but with a second reply beside it the attempt counts
    // as failed.
    QTest::newRow("two replies in one datagram") << 17 << ArrayPeer::TwoRepliesInOne;
}

void tst_PKVL40RProtocol::failedAttemptIsResent()
{
    QFETCH(int, last);
    QFETCH(ArrayPeer::FailureMode, mode);
    ArrayLink link(last);
    QVERIFY(link.ready());
    link.peer.setFailureMode(mode);
    // healAfterFirstReply() acts on a reply being sent; in the mode that ignores the first
    // attempt, the first reply is already the good one.
    if (mode != ArrayPeer::IgnoreFirstAttempt)
        healAfterFirstReply(&link.peer);
    else // the first attempt ends at its time-out, the second at its answer
        link.protocol.setReplyTimeoutMs(ArrayTimeouts::ResendMs);
    Request request(8);
    QVERIFY(link.protocol.sendValue(request.text.get()));
    // Exactly one reply, so nothing of the failed first attempt has reached the request. The limit
    // leaves room for the time-out and the resend.
    QTRY_COMPARE_WITH_TIMEOUT(request.replies, QStringList{"GCP 5"}, 4 * ArrayTimeouts::ResendMs);
    QCOMPARE(request.error(), QString());
    QCOMPARE(link.peer.count("GCP"), 2);
    QCOMPARE(link.client.errorCount(), 1);
}

void tst_PKVL40RProtocol::replyFromAnotherSender_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<ArrayPeer::FailureMode>("mode");
    QTest::addColumn<bool>("accepted");
    // Only the address decides whether a datagram belongs to the array; the port it was sent from
    // may differ.
    QTest::newRow("another port of the array's address") << 18 << ArrayPeer::WrongPort << true;
    QTest::newRow("another address, the array's port") << 19 << ArrayPeer::WrongAddress << false;
}

void tst_PKVL40RProtocol::replyFromAnotherSender()
{
    QFETCH(int, last);
    QFETCH(ArrayPeer::FailureMode, mode);
    QFETCH(bool, accepted);
    ArrayLink link(last);
    QVERIFY(link.ready());
    link.peer.setFailureMode(mode);
    if (!accepted) {
        // The second attempt is answered from the right address, so the test ends with an answer
        // and not with a give-up.
        healAfterFirstReply(&link.peer);
        // The first attempt ends at its time-out, the second at its answer.
        link.protocol.setReplyTimeoutMs(ArrayTimeouts::ResendMs);
        // Refused for its address alone: it came from the array's port.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("dropped a datagram from %1 %2 ")
                                                    .arg(QRegularExpression::escape(
                                                        link.peer.impostorAddress().toString()))
                                                    .arg(link.peer.port())));
    }
    Request request(8);
    QVERIFY(link.protocol.sendValue(request.text.get()));
    QTRY_COMPARE_WITH_TIMEOUT(request.replies, QStringList{"GCP 5"}, 4 * ArrayTimeouts::ResendMs);
    QCOMPARE(request.error(), QString());
    // Counted apart from the errors: the foreign datagram is one entry here, and the time-out that
    // follows is the one failed attempt below.
    QCOMPARE(link.client.foreignDatagrams(), accepted ? 0 : 1);
    // A foreign answer counts as no answer at all: the request is written again.
    QCOMPARE(link.peer.count("GCP"), accepted ? 1 : 2);
    QCOMPARE(link.client.errorCount(), accepted ? 0 : 1);
}

void tst_PKVL40RProtocol::replyToAnotherRequestIsDropped_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QByteArray>("datagram");
    // Places 0 to 6 are status 1, status 0, driver faults and temperatures 1 to 4 of module 3; the
    // rows below replace one of them by its place.
    const QByteArrayList module3 = commandsOf(Module3);
    auto module3With = [&](qsizetype at, const QByteArray &command) {
        QByteArrayList commands = module3;
        commands[at] = command;
        return answers(commands);
    };
    // The commands GBKSTG, GINPUT, AUDIOLEVEL, GETSBST, GETSBTIME and GCP, in that order. GCP is
    // last, so its answer in the first place belongs to the batch but not to that line.
    const QList<int> general = {4, 5, 2, 6, 7, 8};
    // Right in its number of lines and their kinds; only the module number shows that it answers
    // another batch.
    QTest::newRow("module 2's answer to module 3's batch")
        << 27 << Module3 << answers(commandsOf(Module2));
    QTest::newRow("batch line of another module") << 28 << Module3 << module3With(1, "STATUS 2 0");
    // "TEMPERATURE 3 1" is asked for in place 3 of this batch, so a check for membership alone
    // would accept it in place 1.
    QTest::newRow("batch line of another command of the batch")
        << 29 << Module3 << module3With(1, "TEMPERATURE 3 1");
    // Place 6 is the last line, so the six lines before it are correct and must still not be
    // delivered.
    QTest::newRow("batch line of a command outside the batch")
        << 30 << Module3 << module3With(6, "GCP");
    // The empty entry becomes a bare "ACK" in the place of the driver faults.
    QTest::newRow("batch line that says nothing") << 31 << Module3 << module3With(2, QByteArray());
    QTest::newRow("preset's line in the first place of the general batch")
        << 32 << general << answers({"GCP", "GINPUT", "AUDIOLEVEL", "GETSBST", "GETSBTIME", "GCP"});
    QTest::newRow("another command's answer to a single request")
        << 33 << QList<int>{8} << answers({"ARRAY"});
    // Seven lines against one expected, and the first already answers another command. In
    // lineBeforeAFailingLineStaysDelivered() the first line is the right one, and that request is
    // served.
    QTest::newRow("a batch's answer to a single request")
        << 34 << QList<int>{8} << answers(commandsOf(Module2));
}

void tst_PKVL40RProtocol::replyToAnotherRequestIsDropped()
{
    QFETCH(int, last);
    QFETCH(QList<int>, kinds);
    QFETCH(QByteArray, datagram);
    ArrayLink link(last);
    QVERIFY(link.ready());
    link.peer.setFailureMode(ArrayPeer::Silence);
    std::vector<std::unique_ptr<Request>> requests;
    QList<TTransform *> transforms;
    for (int kind : std::as_const(kinds)) {
        requests.push_back(std::make_unique<Request>(kind));
        transforms << requests.back()->text.get();
    }
    // One kind goes out as a single request and several as a batch, so both ways of matching an
    // answer are covered.
    if (transforms.size() == 1)
        link.protocol.sendValue(transforms.constFirst());
    else
        link.protocol.requestList(transforms);
    QTRY_COMPARE(link.peer.datagrams().size(), 1);

    link.client.takeDatagram(datagram, link.peer.address(), link.peer.port());
    for (const auto &request : requests)
        QVERIFY2(request->replies.isEmpty(), qPrintable(request->replies.join(QLatin1Char('|'))));
    // The datagram is set aside as if it had never come: the request waits on, and no failed
    // attempt is counted.
    QVERIFY(link.client.dispatcher()->awaitsReply());
    QCOMPARE(link.client.errorCount(), 0);

    // The request's own answer still counts.
    const QByteArrayList commands = commandsOf(kinds);
    // Accepted on the first write, which shows that the dropped datagram did not use up the
    // attempt.
    link.client.takeDatagram(answers(commands), link.peer.address(), link.peer.port());
    for (qsizetype i = 0; i < commands.size(); ++i) {
        QCOMPARE(requests.at(size_t(i))->replies, QStringList{answered(commands.at(i))});
        QCOMPARE(requests.at(size_t(i))->error(), QString());
    }
    QVERIFY(!link.client.dispatcher()->isProcessing());
    QCOMPARE(link.protocol.waitingRequests(), 0);
    // Nothing was written again between the wrong answer and the right one.
    QCOMPARE(link.peer.datagrams().size(), 1);
    QCOMPARE(link.client.errorCount(), 0);
}

void tst_PKVL40RProtocol::answerForAnotherBatchWhileOneWaits_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("lateModule2");
    QTest::addColumn<bool>("repeats");
    // The first answer of module 2 is held, the resend is answered, and the first answer is let go
    // when module 3 is already waiting.
    QTest::newRow("module 2 answered late, after the resend") << 35 << true << false;
    // The second copy of module 2's answer plays the late one here, without any time-out or
    // resend.
    QTest::newRow("every answer sent twice") << 36 << false << true;
}

void tst_PKVL40RProtocol::answerForAnotherBatchWhileOneWaits()
{
    QFETCH(int, last);
    QFETCH(bool, lateModule2);
    QFETCH(bool, repeats);
    ArrayLink link(last);
    QVERIFY(link.ready());
    // Module 2's other answer, the first one or a second copy, is held back
    // until module 3's batch waits; module 3's answer until it is in.
    if (lateModule2)
        link.peer.holdOnce("STATUS 2 1");
    link.peer.setHoldRepeats(repeats);
    // Keeps module 3's batch waiting for as long as the test needs, so the stray answer is sure to
    // meet it.
    link.peer.holdOnce("STATUS 3 1");
    Batch module2(Module2), module3(Module3);
    // A first attempt left unanswered ends at its time-out, the resend at its answer.
    if (lateModule2)
        link.protocol.setReplyTimeoutMs(ArrayTimeouts::ResendMs);
    QVERIFY(link.protocol.requestList(module2.transforms));
    // Raised between the two batches: module 2 is asked under the time-out set before, module 3
    // under the long one, so that module 3 does not time out while its answer is held.
    link.protocol.setReplyTimeoutMs(ArrayTimeouts::LongMs);
    QVERIFY(link.protocol.requestList(module3.transforms));
    // The two are module 2's extra answer, held first, and module 3's own. At this point module 2
    // has been answered and module 3 is on the wire.
    QTRY_COMPARE_WITH_TIMEOUT(link.peer.heldReplies(), 2, 4 * ArrayTimeouts::ResendMs);
    QString why;
    QVERIFY2(module2.answeredOnce(commandsOf(Module2), &why), qPrintable(why));
    QCOMPARE(link.peer.count("STATUS 3 1"), 1);

    // Module 2's answer while module 3's batch waits: dropped, and the
    // batch waits on for its own.
    QSignalSpy taken(&link.client, &IDispatchClient::replyReady);
    // The oldest held answer is module 2's. Releasing both at once would not show how the waiting
    // batch treats the stray one.
    QVERIFY(link.peer.releaseOldest());
    // Makes sure that the client has really taken the datagram before the test claims that it
    // changed nothing.
    QTRY_COMPARE(taken.size(), 1);
    QVERIFY(link.client.dispatcher()->awaitsReply());
    QVERIFY(module3.unanswered());
    QCOMPARE(link.peer.releaseHeld(), 1);
    QTRY_VERIFY(!link.client.dispatcher()->isProcessing());
    // A copy of module 3's answer comes with nothing waiting.
    const int rest = link.peer.releaseHeld();
    // Only the row with repeats has a copy of module 3's answer left to send.
    QCOMPARE(rest, repeats ? 1 : 0);
    // With no request waiting, a datagram is counted as unasked; it is neither delivered nor an
    // error.
    QTRY_COMPARE(link.client.unaskedDatagrams(), rest);

    QVERIFY2(module2.answeredOnce(commandsOf(Module2), &why), qPrintable(why));
    QVERIFY2(module3.answeredOnce(commandsOf(Module3), &why), qPrintable(why));
    QCOMPARE(link.protocol.waitingRequests(), 0);
    // Two writes where the first answer was held back, one where the array only repeated itself.
    QCOMPARE(link.peer.count("STATUS 2 1"), lateModule2 ? 2 : 1);
    QCOMPARE(link.peer.count("STATUS 3 1"), 1);
    QCOMPARE(link.client.errorCount(), lateModule2 ? 1 : 0);
}

void tst_PKVL40RProtocol::arrayOutOfStepAnswersEachRequestOnce_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("other");
    QTest::addColumn<int>("times");
    QTest::addColumn<bool>("module3GivenUp");
    // In module 3's answer, the line for one command is another's answer.
    QTest::newRow("a line of another module once")
        << 37 << QByteArray("STATUS 3 0") << QByteArray("STATUS 2 0") << 1 << false;
    QTest::newRow("a line of another command of the batch once")
        << 38 << QByteArray("STATUS 3 0") << QByteArray("TEMPERATURE 3 1") << 1 << false;
    // 100 is more than the four writes a batch gets, so the array never answers module 3 correctly
    // before the give-up.
    QTest::newRow("a line of another module every time")
        << 39 << QByteArray("STATUS 3 0") << QByteArray("STATUS 2 0") << 100 << true;
}

void tst_PKVL40RProtocol::arrayOutOfStepAnswersEachRequestOnce()
{
    QFETCH(int, last);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, other);
    QFETCH(int, times);
    QFETCH(bool, module3GivenUp);
    ArrayLink link(last);
    QVERIFY(link.ready());
    // Module 2's batch does not contain this line and is answered normally; only module 3's answer
    // is spoiled.
    link.peer.setForeignLine(line, other, times);
    Batch module2(Module2), module3(Module3);
    QVERIFY(link.protocol.requestList(module2.transforms));
    // Module 3's batch waits out its time-outs: once before it is answered,
    // or every time while the array never answers it right.
    link.protocol.setReplyTimeoutMs(module3GivenUp ? ArrayTimeouts::ShortMs
                                                   : ArrayTimeouts::ResendMs);
    QVERIFY(link.protocol.requestList(module3.transforms));
    // Idle means that both batches are finished, answered or given up, so the replies below are
    // final.
    QTRY_VERIFY_WITH_TIMEOUT(!link.client.dispatcher()->isProcessing(),
                             4 * ArrayTimeouts::ResendMs);
    QCOMPARE(link.protocol.waitingRequests(), 0);

    QString why;
    QVERIFY2(module2.answeredOnce(commandsOf(Module2), &why), qPrintable(why));
    // The six good lines do not help: since one line is wrong each time, all seven requests end
    // with the time-out.
    if (module3GivenUp) {
        for (const auto &request : module3.requests) {
            QCOMPARE(request->replies, QStringList{Timeout});
            QCOMPARE(request->error(), NetworkError);
        }
    } else {
        QVERIFY2(module3.answeredOnce(commandsOf(Module3), &why), qPrintable(why));
    }
    // Module 3's batch went out again only for its own missing answer.
    QCOMPARE(link.peer.count("STATUS 3 1"), module3GivenUp ? 4 : 2);
    QCOMPARE(link.peer.count("STATUS 2 1"), 1);
}

void tst_PKVL40RProtocol::lateReplyIsDroppedAndCounted()
{
    ArrayLink link(20);
    QVERIFY(link.ready());
    // Every answer held until the client has given up.
    link.peer.setHoldReplies(true);
    link.protocol.setReplyTimeoutMs(ArrayTimeouts::ShortMs);
    Request late(8);
    QVERIFY(link.protocol.sendValue(late.text.get()));
    QTRY_COMPARE(late.replies, QStringList{Timeout});
    QCOMPARE(link.peer.repliesSent(), 0);
    // One answer held for each of the four writes.
    QCOMPARE(link.peer.heldReplies(), 4);
    // All four answers arrive after the give-up, with nothing waiting.
    link.peer.setHoldReplies(false);
    QCOMPARE(link.peer.releaseHeld(), 4);
    // The client reads them all and counts them, but they match nothing: the given-up request is
    // no longer waiting.
    QTRY_COMPARE(link.client.unaskedDatagrams(), 4);
    // Back to the long time-out, so that the next request cannot be given up while its answer is
    // on the way.
    link.protocol.setReplyTimeoutMs(ArrayTimeouts::LongMs);
    Request next(1);
    QVERIFY(link.protocol.sendValue(next.text.get()));
    QTRY_COMPARE(next.replies, QStringList{"ARRAY 3"});
    QCOMPARE(next.error(), QString());
    // Still only the give-up; the late answers did not add a second outcome.
    QCOMPARE(late.replies.size(), 1);
    QCOMPARE(link.client.replyListSize(), 0);
    QCOMPARE(link.peer.count("ARRAY"), 1);
}

void tst_PKVL40RProtocol::samePrefixAnsweredOldestFirst()
{
    ArrayLink link(21);
    QVERIFY(link.ready());
    // The array changes its preset between the two requests.
    connect(&link.peer, &ArrayPeer::requestReceived, this, [&] {
        if (link.peer.datagrams().size() == 2)
            link.peer.state().currentPreset = QStringLiteral("7");
    });
    // Both wait under the same prefix "GCP", so the text of an answer cannot tell them apart and
    // only their age can.
    Request older(8), newer(8);
    QVERIFY(link.protocol.sendValue(older.text.get()));
    QVERIFY(link.protocol.sendValue(newer.text.get()));
    QCOMPARE(link.protocol.waitingFor(QStringLiteral("GCP")), 2);
    QTRY_COMPARE(newer.replies.size(), 1);
    // The first answer carries preset 5 and the second 7. Serving the newer request first would
    // swap the two values.
    QCOMPARE(older.replies, QStringList{"GCP 5"});
    QCOMPARE(newer.replies, QStringList{"GCP 7"});
    QCOMPARE(link.protocol.waitingRequests(), 0);
}

void tst_PKVL40RProtocol::deletedObjectReceivesNothing()
{
    ArrayLink link(22);
    QVERIFY(link.ready());
    // Gives the test time to delete the object while the array's answer is still outstanding.
    link.peer.setReplyDelayMs(20);
    // On the heap, because it has to be destroyed in the middle of the test.
    auto *fault = new Request(9);
    Request warning(12), drivers(15);
    QVERIFY(link.protocol.requestList(transformsOf({fault, &warning, &drivers})));
    delete fault; // the dashboard closed while the batch waited
    QTRY_COMPARE(drivers.replies.size(), 1);
    // The line of the deleted request is skipped and not passed on: the second line still goes to
    // the second request.
    QCOMPARE(warning.replies, QStringList{"STATUS 1 0 0"});
    QCOMPARE(link.protocol.waitingRequests(), 0);

    // Also when the batch is given up.
    link.peer.setFailureMode(ArrayPeer::Silence);
    link.protocol.setReplyTimeoutMs(ArrayTimeouts::ShortMs);
    // The same again for the give-up, which must also pass over a request that no longer exists.
    auto *gone = new Request(10);
    Request kept(13);
    QVERIFY(link.protocol.requestList(transformsOf({gone, &kept})));
    delete gone;
    QTRY_COMPARE(kept.replies, QStringList{Timeout});
    QCOMPARE(link.protocol.waitingRequests(), 0);
}

void tst_PKVL40RProtocol::closingEndsEveryWaitingRequest()
{
    ArrayLink link(23);
    QVERIFY(link.ready());
    link.peer.setFailureMode(ArrayPeer::Silence);
    // Four requests in three stages: one written and waiting for its answer, one queued behind it,
    // and a batch queued behind both.
    Request inFlight(8), queued(1), batchA(9), batchB(12);
    QVERIFY(link.protocol.sendValue(inFlight.text.get()));
    QVERIFY(link.protocol.sendValue(queued.text.get()));
    QVERIFY(link.protocol.requestList(transformsOf({&batchA, &batchB})));
    // One datagram only: a request is written once the one before it is done, so the other three
    // are still in the queue.
    QTRY_COMPARE(link.peer.datagrams().size(), 1);
    QSignalSpy online(&link.protocol, &PProtocol::onlineStateChanged);
    // Going offline closes the client and ends everything that waits before the call returns,
    // which is why the checks below need no event loop.
    QVERIFY(!link.protocol.onOnlineStateChanged(false));
    QCOMPARE(online.size(), 1);
    QVERIFY(!link.client.isOpen());
    for (Request *r : {&inFlight, &queued, &batchA, &batchB}) {
        QCOMPARE(r->replies, QStringList{Timeout});
        QCOMPARE(r->error(), NetworkError);
    }
    QCOMPARE(link.protocol.waitingRequests(), 0);

    // While closed a request ends at once and is not taken.
    Request offline(8);
    // The give-up is delivered inside the call, and false tells the caller that nothing is on its
    // way.
    QVERIFY(!link.protocol.sendValue(offline.text.get()));
    QCOMPARE(offline.replies, QStringList{Timeout});
    QCOMPARE(offline.error(), NetworkError);
    Request offlineBatch(9);
    QVERIFY(!link.protocol.requestList(transformsOf({&offlineBatch})));
    QCOMPARE(offlineBatch.error(), NetworkError);
    QCOMPARE(link.protocol.waitingRequests(), 0);

    // Open again, the array answers.
    link.peer.setFailureMode(ArrayPeer::Healthy);
    link.protocol.onOnlineStateChanged(true);
    QVERIFY(link.client.isOpen());
    Request again(8);
    QVERIFY(link.protocol.sendValue(again.text.get()));
    QTRY_COMPARE(again.replies, QStringList{"GCP 5"});
    // The new answer has the same prefix as the old request, but that one was ended by the close
    // and hears nothing more.
    QCOMPARE(inFlight.replies.size(), 1);
}

void tst_PKVL40RProtocol::nothingListeningThenListening()
{
    ArrayLink link(24);
    QVERIFY(link.ready());
    link.peer.setFailureMode(ArrayPeer::NotListening);
    // Both are given up while nothing listens; the third is answered.
    link.protocol.setReplyTimeoutMs(ArrayTimeouts::ShortMs);
    Request first(8), second(9);
    QVERIFY(link.protocol.sendValue(first.text.get()));
    QVERIFY(link.protocol.requestList(transformsOf({&second})));
    // The second request leaves only when the first has been given up, so its time-out marks the
    // end of both.
    QTRY_COMPARE(second.replies, QStringList{Timeout});
    QCOMPARE(first.error(), NetworkError);
    QCOMPARE(second.error(), NetworkError);
    // Failing to reach a port where nobody listens must not close the client's socket; the third
    // request uses it without being reopened.
    QVERIFY(link.client.isOpen());
    link.peer.setFailureMode(ArrayPeer::Healthy);
    link.protocol.setReplyTimeoutMs(ArrayTimeouts::LongMs);
    Request third(8);
    QVERIFY(link.protocol.sendValue(third.text.get()));
    QTRY_COMPARE(third.replies, QStringList{"GCP 5"});
}

// The input of fuzz/regressions/udp_replies, read as the harness reads it:
// flags, then datagrams split at 0xff, for a single request, a batch and a
// second single request for the same prefix. Each object hears exactly one
// outcome: the answer goes to the older "GCP" request, not to the newer.
void tst_PKVL40RProtocol::replyReproducerEndsCleanly()
{
    QFile input(
        QFINDTESTDATA("../../fuzz/regressions/udp_replies/gcp-answered-while-a-second-gcp-waits"));
    QVERIFY(input.open(QIODevice::ReadOnly));
    const QByteArray bytes = input.readAll();
    // The first byte holds the flags; with 0 the single request is sent ahead of the batch.
    QCOMPARE(bytes.at(0), '\0');
    ArrayLink link(25);
    QVERIFY(link.ready());
    link.peer.setFailureMode(ArrayPeer::Silence);
    // Sent in this order: single, then the batch of four, then second, which asks for the same
    // "GCP" as single.
    Request single(8), fault(9), warning(12), drivers(15), version(18), second(8);
    QVERIFY(link.protocol.sendValue(single.text.get()));
    QVERIFY(link.protocol.requestList(transformsOf({&fault, &warning, &drivers, &version})));
    QVERIFY(link.protocol.sendValue(second.text.get()));
    // Only the first single request is on the wire; the batch and the second one are queued when
    // the datagrams come in.
    QTRY_COMPARE(link.peer.datagrams().size(), 1);
    for (const QByteArray &datagram : bytes.mid(1).split(char(0xff)))
        link.client.takeDatagram(datagram, link.peer.address(), link.peer.port());
    QCOMPARE(single.replies, QStringList{"GCP 5"});
    QVERIFY(second.replies.isEmpty());
    // One of the two "GCP" requests is left, the newer one.
    QCOMPARE(link.protocol.waitingFor(QStringLiteral("GCP")), 1);
    // Closing ends what is still open, so the five requests below get their one outcome without
    // any waiting.
    link.client.close();
    for (Request *r : {&fault, &warning, &drivers, &version, &second}) {
        QCOMPARE(r->replies, QStringList{Timeout});
        QCOMPARE(r->error(), NetworkError);
    }
    // The close did not give the answered request a second outcome.
    QCOMPARE(single.replies.size(), 1);
    QCOMPARE(link.protocol.waitingRequests(), 0);
}

// The input of fuzz/regressions/udp_replies that puts the waiting single
// request's answer in the first line of the batch before it: not the
// batch's answer, so nothing hears it, and giving up ends every request
// object once.
void tst_PKVL40RProtocol::batchLineOfAWaitingRequestReproducer()
{
    QFile input(QFINDTESTDATA(
        "../../fuzz/regressions/udp_replies/batch-line-answering-the-waiting-single-request"));
    QVERIFY(input.open(QIODevice::ReadOnly));
    const QByteArray bytes = input.readAll();
    // The batch first, then two single requests for the same prefix.
    QCOMPARE(bytes.at(0), '\x01');
    ArrayLink link(40);
    QVERIFY(link.ready());
    link.peer.setFailureMode(ArrayPeer::Silence);
    Request fault(9), warning(12), drivers(15), version(18), single(8), second(8);
    // The batch goes first here and is the one in flight; both single requests queue behind it.
    QVERIFY(link.protocol.requestList(transformsOf({&fault, &warning, &drivers, &version})));
    QVERIFY(link.protocol.sendValue(single.text.get()));
    QVERIFY(link.protocol.sendValue(second.text.get()));
    QTRY_COMPARE(link.peer.datagrams().size(), 1);
    for (const QByteArray &datagram : bytes.mid(1).split(char(0xff)))
        link.client.takeDatagram(datagram, link.peer.address(), link.peer.port());
    // Kept in one list because none of the six may have heard anything before the close, and each
    // must hear one give-up after it.
    const QList<Request *> all = {&fault, &warning, &drivers, &version, &single, &second};
    for (Request *r : all)
        QVERIFY2(r->replies.isEmpty(), qPrintable(r->replies.join(QLatin1Char('|'))));
    // The batch is still in flight after the datagrams, so it was not taken as answered by a line
    // meant for a request behind it.
    QVERIFY(link.client.dispatcher()->awaitsReply());
    link.client.close();
    for (Request *r : all) {
        QCOMPARE(r->replies, QStringList{Timeout});
        QCOMPARE(r->error(), NetworkError);
    }
    QCOMPARE(link.protocol.waitingRequests(), 0);
}

// Needs only an event loop for sockets and timers, so it runs without a display.
QTEST_GUILESS_MAIN(tst_PKVL40RProtocol)
#include "tst_PKVL40RProtocol.moc"
