// The loudspeaker array online as a user takes it there: a design with a
// processor and an array on loopback addresses opened from the File menu,
// Go Online and back, with request objects as the dashboard makes them.
#include <QtTest>

#include "ArrayPeer.h"
#include "HChassis.h"
#include "HRoot.h"
#include "IUDPClient.h"
#include "IUDPClientThread.h"
#include "PKVL40RProtocol.h"
#include "ProcessorPeer.h"
#include "TText.h"
#include "UFileDialog.h"
#include "UMessageBox.h"

#include "support/ArrayTimeouts.h"
#include "support/StartedApp.h"

#include <QTemporaryDir>

namespace {

// Finds a device by its exact label, going through the nodes the model collects as "Chassis" and
// returning the first match. A node that is not an HChassis is passed over, and null comes back
// when no label fits, so the caller has to check the result.
HChassis *chassisLabelled(MModel *model, const QString &label)
{
    QList<HNode *> nodes;
    model->rootNode()->collectByCategory(QStringLiteral("Chassis"), &nodes);
    for (HNode *node : std::as_const(nodes)) {
        auto *chassis = qobject_cast<HChassis *>(node);
        if (chassis && chassis->label() == label)
            return chassis;
    }
    return nullptr;
}

// Writes the design the test opens. Addresses and ports are read from the peers here, so the test
// calls it only after both are listening. False means the file could not be opened or nothing was
// written.
bool writeDesign(const QString &path, const ProcessorPeer &processor, const ArrayPeer &array)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Each arg() call fills the lowest-numbered marker left, so the order of the calls matters:
    // processor address, processor port, array address, array port. The test relies on two values
    // in this text: it looks up the label "Array" and the node number 101.
    const QString text =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project version=\"4.2\">\n<Nodes>\n"
            "<Node className=\"Korvane.Forge.Nodes.Devices.NVA\" typeNumber=\"0\">\n"
            "<Property name=\"title\" value=\"NVA-610 (Main)\" />\n"
            "<Property name=\"label\" value=\"Rack\" />\n"
            "<Property name=\"nodeID\" value=\"1\" />\n"
            "<Property name=\"ipAddress\" value=\"%1\" />\n"
            "<Property name=\"serialPortNumber\" value=\"%2\" />\n"
            "<Property name=\"deviceType\" value=\"NVA-610\" />\n"
            "<Property name=\"isMainNVA\" value=\"True\" />\n</Node>\n"
            "<Node className=\"Korvane.Forge.Nodes.Devices.Gain\" typeNumber=\"0\">\n"
            "<Property name=\"title\" value=\"Gain\" />\n"
            "<Property name=\"label\" value=\"Gain 1\" />\n"
            "<Property name=\"nodeID\" value=\"101\" />\n</Node>\n"
            "<Node className=\"Korvane.Forge.Nodes.Devices.RXK\" typeNumber=\"0\">\n"
            "<Property name=\"title\" value=\"KVL40R\" />\n"
            "<Property name=\"label\" value=\"Array\" />\n"
            "<Property name=\"nodeID\" value=\"2\" />\n"
            "<Property name=\"ipAddress\" value=\"%3\" />\n"
            "<Property name=\"serialPortNumber\" value=\"%4\" />\n</Node>\n"
            "</Nodes>\n<Assignment />\n</Project>\n")
            .arg(processor.address().toString())
            .arg(processor.port())
            .arg(array.address().toString())
            .arg(array.port());
    // A failed write gives -1 and so false. The buffered text reaches the disk when the file
    // object closes on return, before the caller opens the design.
    return file.write(text.toUtf8()) > 0;
}

} // namespace

class tst_GoOnlineArray : public QObject
{
    Q_OBJECT
private slots:
    void arrayGoesOnlineWithoutBoundControls();
};

// Runs one TText request through three situations: answered while online, still waiting when the
// application goes offline, and sent while offline. Each outcome is appended to one list, whose
// size shows that a request ended exactly once.
void tst_GoOnlineArray::arrayGoesOnlineWithoutBoundControls()
{
    // Declared before the application, so the folder and both peers are destroyed after it.
    QTemporaryDir dir;
    ProcessorPeer processor;
    ArrayPeer array;
    QVERIFY(processor.listen(QHostAddress(QStringLiteral("127.0.42.80"))));
    QVERIFY(array.listen(QHostAddress(QStringLiteral("127.0.42.81"))));
    const QString design = dir.filePath(QStringLiteral("array.tkw"));
    QVERIFY(writeDesign(design, processor, array));

    UMessageBox::TestHook boxes;
    UFileDialog::TestHook files;
    StartedApp app;
    // The answer has to be in place before the trigger, because the action asks for its file while
    // it runs.
    files.answer(design);
    app.action(ActionOpenTKW)->trigger();
    MModel *model = app.model.get();
    HChassis *chassis = chassisLabelled(model, QStringLiteral("Array"));
    QVERIFY(chassis);
    QVERIFY(!chassis->hasFlags(NodeHasUsedChild));
    auto *protocol = qobject_cast<PKVL40RProtocol *>(chassis->protocol());
    QVERIFY(protocol);
    // Nothing here may time out: each request goes out once, and going
    // offline ends the one left waiting.
    protocol->setReplyTimeoutMs(ArrayTimeouts::LongMs);
    // A control of the processor's gain block dropped on the panel; none of the array.
    HNode *gain = model->rootNode()->findByNumber(101);
    QVERIFY(gain);
    QVERIFY(model->createNodeControl(gain, QString(), QPointF(20, 20)));
    QVERIFY(app.action(ActionGoOnline)->isEnabled());
    // Still unset after the drop: the new control belongs to the gain block, so the array goes
    // online with no used child of its own.
    QVERIFY(!chassis->hasFlags(NodeHasUsedChild));

    app.action(ActionGoOnline)->trigger();
    QVERIFY(model->isOnline());
    auto *client = qobject_cast<IUDPClient *>(chassis->transport());
    QVERIFY(client);
    QVERIFY(client->isOpen());
    QCOMPARE(client->address(), array.address());
    QCOMPARE(client->port(), int(array.port()));
    QVERIFY(model->networkStatusText().contains(QStringLiteral("Array - Unknown State\n\n")));

    TText modules;
    modules.setRequestKind(1);
    QStringList replies;
    // Joins error and reply with a bar, so a success starts with the bar: no error and the reply
    // "ARRAY 3" give "|ARRAY 3".
    connect(&modules, &TTransform::replyValueReady, this, [&] {
        QString reply;
        modules.replyText(reply);
        replies << modules.errorText() + QLatin1Char('|') + reply;
    });
    QVERIFY(protocol->sendValue(&modules));
    QTRY_COMPARE(replies, QStringList{"|ARRAY 3"});

    // Going offline with a request still waiting ends it once.
    array.setFailureMode(ArrayPeer::Silence);
    client->dispatcher()->setTickMs(10);
    QVERIFY(protocol->sendValue(&modules));
    // Waits until the second request has reached the silent peer, so that it is truly outstanding
    // when the next trigger takes the application offline.
    QTRY_COMPARE(array.datagrams().size(), 2);
    app.action(ActionGoOnline)->trigger();
    QVERIFY(!model->isOnline());
    QVERIFY(!client->isOpen());
    // Compared without waiting: the outstanding request has to end during the trigger itself.
    QCOMPARE(replies.size(), 2);
    QCOMPARE(replies.at(1), QStringLiteral("IDS_NETWORK_ERROR|Timeout occoured"));

    // Offline, a request ends at once.
    QVERIFY(!protocol->sendValue(&modules));
    // A refused send returns false and still reports through replyValueReady before it returns, so
    // the list has grown to three already.
    QCOMPARE(replies.size(), 3);
    QCOMPARE(replies.at(2), QStringLiteral("IDS_NETWORK_ERROR|Timeout occoured"));
    QCOMPARE(replies.size(), 3);
    // Still the two datagrams sent while online; the offline request never reached the array.
    QCOMPARE(array.datagrams().size(), 2);
    QVERIFY(boxes.shown().isEmpty());
}

QTEST_MAIN(tst_GoOnlineArray)
#include "tst_GoOnlineArray.moc"
