// One array module's batch of status requests against a simulated array on
// its own loopback address, healthy and refusing.
#include <QtTest>

#include "ArrayPeer.h"
#include "DeviceStatusInterfaceKVL40RModuleObject.h"
#include "IUDPClient.h"
#include "IUDPClientThread.h"
#include "PKVL40RProtocol.h"
#include "TText.h"
#include "support/ArrayTimeouts.h"

namespace {
// One simulated array with its own client and protocol, wired together on construction. Members
// are destroyed in reverse order, so the client goes first, then the protocol it points to, and
// the peer last.
struct Array
{
    // The number becomes the last part of the loopback address: 21 gives 127.0.60.21. The results
    // of listening and opening are kept in flags, because a QVERIFY in a constructor would only
    // leave the constructor and let the test run on.
    explicit Array(int last)
    {
        listening = peer.listen(QHostAddress(QStringLiteral("127.0.60.%1").arg(last)));
        client.setProtocol(&protocol);
        client.setAddress(peer.address());
        client.setPort(peer.port());
        protocol.setInterface(&client);
        // No exchange here may time out: every batch goes out once.
        protocol.setReplyTimeoutMs(ArrayTimeouts::LongMs);
        opened = client.open();
    }
    ArrayPeer peer;
    PKVL40RProtocol protocol;
    IUDPClient client;
    bool listening = false;
    bool opened = false;
};

// Keeps the order of the module's requests, so comparing the result checks the sequence as well as
// the set.
QList<int> kindsOf(const DeviceStatusInterfaceKVL40RModuleObject &module)
{
    QList<int> kinds;
    for (const TText *pRequest : module.requests())
        kinds << pRequest->requestKind();
    return kinds;
}
} // namespace

class tst_DeviceStatusInterfaceKVL40RModuleObject : public QObject
{
    Q_OBJECT
private slots:
    void requestsOfEachModule_data();
    void requestsOfEachModule();
    void unknownModuleSendsNothing();
    void clearRequestsForgetsTheBatch();
};

void tst_DeviceStatusInterfaceKVL40RModuleObject::requestsOfEachModule_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QByteArray>("datagram");
    // Kinds in the order they are queued, matching the lines of the datagram below. Module 1 has
    // eight against seven for the others, since only its batch carries VERSION.
    const QList<int> one{9, 12, 15, 18, 21, 22, 23, 24};
    const QList<int> two{10, 13, 16, 25, 26, 27, 28};
    const QList<int> three{11, 14, 17, 29, 30, 31, 32};
    QTest::newRow("module 1") << 1 << false << one
                              << QByteArray("STATUS 1 1\rSTATUS 1 0\rDRIVERFAULTS 1\rVERSION 1\r"
                                            "TEMPERATURE 1 1\rTEMPERATURE 1 2\rTEMPERATURE 1 3\r"
                                            "TEMPERATURE 1 4\r");
    QTest::newRow("module 2") << 2 << false << two
                              << QByteArray("STATUS 2 1\rSTATUS 2 0\rDRIVERFAULTS 2\r"
                                            "TEMPERATURE 2 1\rTEMPERATURE 2 2\rTEMPERATURE 2 3\r"
                                            "TEMPERATURE 2 4\r");
    // The empty datagram switches off the comparison of the sent text; the kinds and the single
    // batch are still checked.
    QTest::newRow("module 2 refused") << 2 << true << two << QByteArray();
    QTest::newRow("module 3") << 3 << false << three
                              << QByteArray("STATUS 3 1\rSTATUS 3 0\rDRIVERFAULTS 3\r"
                                            "TEMPERATURE 3 1\rTEMPERATURE 3 2\rTEMPERATURE 3 3\r"
                                            "TEMPERATURE 3 4\r");
}

void tst_DeviceStatusInterfaceKVL40RModuleObject::requestsOfEachModule()
{
    QFETCH(int, module);
    QFETCH(bool, refused);
    QFETCH(QList<int>, kinds);
    QFETCH(QByteArray, datagram);

    Array array(20 + module);
    QVERIFY(array.listening && array.opened);
    if (refused)
        array.peer.setFailureMode(ArrayPeer::Nack);
    DeviceStatusInterfaceKVL40RModuleObject object;
    object.setModuleNumber(module);
    object.setProtocol(&array.protocol);
    // Connected before the request, since a spy records only what is emitted after it was made.
    QSignalSpy ready(&object, &DeviceStatusInterfaceKVL40RModuleObject::moduleObjectDataReady);
    object.requestData();
    // The requests are there as soon as requestData returns, before the event loop has carried an
    // answer.
    QCOMPARE(kindsOf(object), kinds);
    QVERIFY(ready.wait());
    QCOMPARE(ready.count(), 1);
    // One batch in one datagram, every request answered once.
    QCOMPARE(array.peer.datagrams().size(), 1);
    if (!datagram.isEmpty())
        QCOMPARE(array.peer.datagrams().at(0), datagram);
    // A refused request has a reply text too, so only errorText tells the two cases apart.
    for (const TText *pRequest : object.requests()) {
        QString reply;
        pRequest->replyText(reply);
        QVERIFY(!reply.isEmpty());
        QCOMPARE(pRequest->errorText().isEmpty(), !refused);
    }
}

void tst_DeviceStatusInterfaceKVL40RModuleObject::unknownModuleSendsNothing()
{
    Array array(24);
    QVERIFY(array.listening && array.opened);
    DeviceStatusInterfaceKVL40RModuleObject object;
    // Modules run from 1 to 3, so 4 is the first number past the end. No event loop runs before
    // the checks, so the empty waiting count is what shows that nothing was queued.
    object.setModuleNumber(4);
    object.setProtocol(&array.protocol);
    QSignalSpy ready(&object, &DeviceStatusInterfaceKVL40RModuleObject::moduleObjectDataReady);
    object.requestData();
    QVERIFY(object.requests().isEmpty());
    QCOMPARE(array.protocol.waitingRequests(), 0);
    QCOMPARE(array.peer.datagrams().size(), 0);
    QCOMPARE(ready.count(), 0);
}

void tst_DeviceStatusInterfaceKVL40RModuleObject::clearRequestsForgetsTheBatch()
{
    Array array(25);
    QVERIFY(array.listening && array.opened);
    // The batch's answer waits until its requests are gone.
    array.peer.holdOnce("STATUS 1 1");
    // On the heap, because the object has to be gone while the protocol still owes it an answer.
    auto *pObject = new DeviceStatusInterfaceKVL40RModuleObject;
    pObject->setModuleNumber(1);
    pObject->setProtocol(&array.protocol);
    QSignalSpy ready(pObject, &DeviceStatusInterfaceKVL40RModuleObject::moduleObjectDataReady);
    pObject->requestData();
    QTRY_COMPARE(array.peer.heldReplies(), 1);
    pObject->clearRequests();
    QVERIFY(pObject->requests().isEmpty());
    pObject->deleteLater();
    // deleteLater only posts an event; sending it here destroys the object now, before the held
    // answer is released.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The answer arrives for requests that are gone.
    QCOMPARE(array.peer.releaseHeld(), 1);
    QCOMPARE(array.peer.repliesSent(), 1);
    // The protocol still has to count off requests whose owner is gone, and without a second
    // datagram.
    QTRY_COMPARE(array.protocol.waitingRequests(), 0);
    QVERIFY(!array.client.dispatcher()->isProcessing());
    QCOMPARE(array.peer.datagrams().size(), 1);
}

// The moc output is included at the end because the Q_OBJECT class is declared in this source file
// and must be known first.
QTEST_MAIN(tst_DeviceStatusInterfaceKVL40RModuleObject)
#include "tst_DeviceStatusInterfaceKVL40RModuleObject.moc"
