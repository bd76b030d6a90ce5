/*
 * Drives HChassis through construction, design attributes, reloading, XML and item-model output,
 * and then through live connections to peers listening on loopback addresses. Most tests build a
 * chassis on the stack, feed it name and value pairs through designProperty, and compare what the
 * getters, the writer or the model return. The connection tests call setOnline,
 * decideAmplifierProxy or resetInterface and watch both the chassis's transport and the peer's
 * counters. Proxy choices go through process-wide stores from USettingsStores, so tests that
 * depend on them clear or set them first. A transport that has been replaced is destroyed later by
 * the event loop, which is why several checks flush deferred deletes before testing a QPointer.
 */
#include <QtTest>
#include <functional>
#include <QFile>
#include <malloc.h>
#include <QPointer>
#include <QStandardItemModel>
#include <QXmlAttributes>

#include "HBlock.h"
#include "HChassis.h"
#include "HRoot.h"
#include "IInterface.h"
#include "ITcpClient.h"
#include "PProtocol.h"
#include "PQRMProtocol.h"
#include "TText.h"
#include "AmplifierPeer.h"
#include "ProcessorPeer.h"
#include "QrmModelRepository.h"
#include "QrmRestApiRepository.h"
#include "USettingsStores.h"
#include "RoomInfo.h"
#include "XmlWriter.h"
#include "support/NodeTestSupport.h"
#include "support/TestTicks.h"

namespace {

using NodeTestSupport::childTexts;
using NodeTestSupport::designProperty;

// A transport that only counts how often it was closed.
class CountingTransport : public IInterface
{
public:
    // Counting instead of just returning true lets a test tell a transport that was closed once
    // when it was replaced from one that was kept and left alone.
    bool close() override
    {
        ++closes;
        return true;
    }
    // Tests read this through a raw pointer, so the read has to come before the deferred deletes
    // are flushed, while the object still exists.
    int closes = 0;
};

// Runs pending deleteLater() calls at once. They normally wait until control returns to the event
// loop, so without this a QPointer to a retired transport would still be set in the middle of a
// test function.
void flushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every message logged while it exists, debug output included; warnings are
// still printed.
struct LogLines
{
    // One instance at a time: a nested one would save this same lambda as its previous handler,
    // and forwarding a warning would then call itself without end.
    LogLines()
    {
        // The list is static and outlives the object, so it is emptied here; otherwise a count
        // would include lines from an earlier test.
        all().clear();
        // Debug output of a disabled category is dropped before it reaches any handler, so the
        // category has to be switched on for the debug lines to be recorded.
        QLoggingCategory::setFilterRules(QStringLiteral("builder.devices.debug=true"));
        // Qt takes a plain function pointer here, so the lambda cannot capture anything. That is
        // why the lines and the earlier handler sit behind static functions rather than in
        // members.
        previous() = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                all() << message;
                // Debug lines are kept but not passed on. The null test covers the case that no
                // handler was stored.
                if (type != QtDebugMsg && previous())
                    previous()(type, context, message);
            });
    }
    ~LogLines()
    {
        // Puts the earlier handler back when the scope ends, including when a failed check returns
        // early from the test. The empty rule string then drops the rule set in the constructor.
        qInstallMessageHandler(previous());
        QLoggingCategory::setFilterRules(QString());
    }
    static QStringList &all()
    {
        static QStringList lines;
        return lines;
    }
    // Counts lines by their beginning, so a caller can pass the fixed part of a message and leave
    // out the variable rest. An empty start would match every line.
    static int count(const QString &start)
    {
        int n = 0;
        for (const QString &line : std::as_const(all()))
            n += line.startsWith(start) ? 1 : 0;
        return n;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
};

} // namespace

// QtTest calls the private slots one after the other in one process. A slot whose name ends in
// _data supplies the rows for the slot with the same name before the suffix, which then runs once
// per row.
class tst_HChassis : public QObject
{
    Q_OBJECT
private slots:
    void constructors_data();
    void constructors();
    void setDeviceType_data();
    void setDeviceType();
    void designAttributes();
    void connectionProperties();
    void completeLoad_data();
    void completeLoad();
    void writeConnections();
    void writeConnectionsOncePerAddress();
    void copyFromRetiresTransportOnChange();
    void copyFromKeepsTransportWhenUnchanged();
    void findCounterpartAcceptsMainSuffixOneWay();
    void searchesAndCollections();
    void buildModelSections_data();
    void buildModelSections();
    void rootPaletteOrder();
    void attachedRoomCombinerRegistersItsRoom();

    // Connection and online state
    void transportTakesAddressPortAndProtocol_data();
    void transportTakesAddressPortAndProtocol();
    void unusedChassisGetsTransportButStaysClosed();
    void networkAmplifierGetsTransportThatNeverConnects();
    void resetInterfaceLeavesNoOpenSocketOrStrayTransport();
    void amplifierConnectsOnlyOnceOnline();
    void movedAmplifierIsReachedAtItsNewAddress();
    void amplifierAddressFailingTheCheckGetsNoTraffic_data();
    void amplifierAddressFailingTheCheckGetsNoTraffic();
    void amplifierProtocolAsksTheAmplifierOnceOnline();
    void oversizedMeterEventsLeaveThePollAndMemoryAlone();

    // Proxy choice of a network amplifier
    void proxyDecision_data();
    void proxyDecision();
    void proxyMonitorFollowsThePcAddress();
    void reloadChangingAnAddressDecidesAgain();
    void mainProcessorLeavingTheTreeIsNoQpd();
};

void tst_HChassis::constructors_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("serialPort");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("dashboard");
    QTest::newRow("array") << "RXK"
                           << "49494"
                           << "KVL40R" << true;
    // The type is compared with case: "RXK" gives port 49494, platform KVL40R and the dashboard
    // mark, while "rxk" ends up with the same values as a plain processor, 10055 and NVA.
    QTest::newRow("array in lower case") << "rxk"
                                         << "10055"
                                         << "NVA" << false;
    QTest::newRow("processor") << "NVA"
                               << "10055"
                               << "NVA" << false;
}

void tst_HChassis::constructors()
{
    QFETCH(QString, type);
    QFETCH(QString, serialPort);
    QFETCH(QString, platform);
    QFETCH(bool, dashboard);
    HChassis chassis(type);
    QCOMPARE(chassis.serialPort(), serialPort);
    QCOMPARE(chassis.platform(), platform);
    QCOMPARE(chassis.getFolder(), platform);
    QCOMPARE(chassis.isDashboardDevice(), dashboard);
    QVERIFY(chassis.hasFlags(NodeChassis));
    QCOMPARE(chassis.category(), QStringLiteral("Chassis"));
    // Constructing a chassis makes no transport. One appears later, through setOnline(),
    // decideAmplifierProxy(), resetInterface() or a copyFrom() that finds a changed address.
    QVERIFY(!chassis.transport());
    QVERIFY(!chassis.isOnline());
}

void tst_HChassis::setDeviceType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("veylink");
    QTest::addColumn<bool>("dashboard");
    // The beginning of the type selects the platform: "NVA-610" and "TKW-531" both give NVA, and
    // "INX" is recognised by its first two letters.
    QTest::newRow("NVA") << "NVA-610"
                         << "NVA" << false << false;
    QTest::newRow("TKW") << "TKW-531"
                         << "NVA" << false << false;
    QTest::newRow("TDA") << "TDA128"
                         << "NVA" << true << false;
    QTest::newRow("IN") << "INX"
                        << "NVA" << true << false;
    QTest::newRow("VT") << "VT6370N"
                        << "VT" << false << false;
    // QRM shares the KD platform with the KD row below, so the platform alone cannot tell the two
    // apart; the dashboard mark can.
    QTest::newRow("QRM") << "QRM2305D"
                         << "KD" << false << true;
    QTest::newRow("KD") << "KD707D"
                        << "KD" << false << false;
    // Matching is case-sensitive, and a type that matches nothing leaves an empty platform rather
    // than the NVA default of a new chassis.
    QTest::newRow("unknown") << "nva-610"
                             << "" << false << false;
}

void tst_HChassis::setDeviceType()
{
    QFETCH(QString, type);
    QFETCH(QString, platform);
    QFETCH(bool, veylink);
    QFETCH(bool, dashboard);
    HChassis chassis;
    chassis.setAttributes(designProperty("deviceType", type));
    QCOMPARE(chassis.platform(), platform);
    QCOMPARE(chassis.hasVeylinkPorts(), veylink);
    QCOMPARE(chassis.isDashboardDevice(), dashboard);
    // Nothing resets the marks once set.
    chassis.setDeviceType("NVA");
    // For the "TDA" row the link mark is still true here, although "NVA" on a new chassis gives
    // false. A chassis that changes its type therefore carries the marks of both types.
    QCOMPARE(chassis.hasVeylinkPorts(), veylink);
    QCOMPARE(chassis.isDashboardDevice(), dashboard);
}

void tst_HChassis::designAttributes()
{
    HChassis chassis;
    chassis.setAttributes(designProperty("label", "Main DSP"));
    chassis.setAttributes(designProperty("ipAddress", "127.0.0.5"));
    chassis.setAttributes(designProperty("ipPort", "1"));
    chassis.setAttributes(designProperty("monitorPort", "2"));
    chassis.setAttributes(designProperty("serialPortNumber", "3"));
    chassis.setAttributes(designProperty("nodeID", "7"));
    // The flag reacts to the exact text "True". Lower-case "true" does not set it, and a later
    // "False" does not clear it; copyFrom() is what can take it away again.
    chassis.setAttributes(designProperty("isMainNVA", "true"));
    QVERIFY(!chassis.hasFlags(NodeMainChassis));
    chassis.setAttributes(designProperty("isMainNVA", "True"));
    QVERIFY(chassis.hasFlags(NodeMainChassis));
    chassis.setAttributes(designProperty("isMainNVA", "False"));
    QVERIFY(chassis.hasFlags(NodeMainChassis));
    QCOMPARE(chassis.label(), QStringLiteral("Main DSP"));
    QCOMPARE(chassis.nodeNumber(), 7);
    // Compared as one list, so that a value stored in the wrong one of the four fields shows up as
    // a mismatch at its position.
    QCOMPARE(QStringList({chassis.ipAddress(), chassis.ipPort(), chassis.monitorPort(),
                          chassis.serialPort()}),
             QStringList({"127.0.0.5", "1", "2", "3"}));
}

void tst_HChassis::connectionProperties()
{
    HChassis chassis;
    const QStringList names = {"title",       "ipaddress",  "ipport",
                               "monitorport", "serialport", "platform"};
    for (const QString &name : names)
        chassis.setConnectionProperty(name, name + "-value");
    // Connection properties have all-lower-case names, unlike the design attributes. "ipAddress"
    // is not recognised here, so ipAddress() still returns "ipaddress-value" below.
    chassis.setConnectionProperty("ipAddress", "ignored");
    // Finishing a property must leave its stored value as it was: platform() still returns
    // "platform-value" afterwards.
    chassis.connectionPropertyDone("platform");
    QCOMPARE(QStringList({chassis.title(), chassis.ipAddress(), chassis.ipPort(),
                          chassis.monitorPort(), chassis.serialPort(), chassis.platform()}),
             QStringList({"title-value", "ipaddress-value", "ipport-value", "monitorport-value",
                          "serialport-value", "platform-value"}));
}

void tst_HChassis::completeLoad_data()
{
    QTest::addColumn<QString>("deviceType");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("kept");
    // The " (Main)" suffix does not take part in the lookup, so this title is found as "NVA-610".
    QTest::newRow("main processor") << "NVA"
                                    << "NVA-610 (Main)" << true;
    QTest::newRow("bare title") << "NVA"
                                << "NVA-930" << true;
    QTest::newRow("unknown model") << "NVA"
                                   << "NVA-999" << false;
    QTest::newRow("case differs") << "NVA"
                                  << "nva-610" << false;
    // The final entry of a list has no newline behind it, which a reader that splits on line ends
    // can easily lose.
    QTest::newRow("last line without line end") << "VT"
                                                << "VT3160N" << true;
    QTest::newRow("network amplifier") << "QRM"
                                       << "QRM2305D" << true;
    // The array needs no list, not even a folder.
    QTest::newRow("array") << "unknown"
                           << "KVL40R (Main)" << true;
    QTest::newRow("no folder") << "unknown"
                               << "NVA-610" << false;
}

void tst_HChassis::completeLoad()
{
    QFETCH(QString, deviceType);
    QFETCH(QString, title);
    QFETCH(bool, kept);
    HChassis chassis;
    chassis.setDeviceType(deviceType);
    chassis.setTitle(title);
    if (!kept) {
        // The warning names the title without its suffix. "NVA-610 (Main)" has its bracket at
        // index 8, so left(7) keeps "NVA-610" and drops the space too. The rows that reach this
        // branch have no suffix and pass through unchanged.
        const QString bare = title.endsWith(")") ? title.left(title.lastIndexOf('(') - 1) : title;
        // This has to be registered before the call that logs. It also acts as a check: QtTest
        // fails the test if the expected message does not arrive.
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable("Failed to find the chassis title in resource file "
                                        ":data/Chassis.dict. This can happen when a new device has "
                                        "been added to QVX but not MKB. Make sure the resurce file "
                                        "has the string "
                                        + bare));
    }
    QCOMPARE(chassis.completeLoad(), kept);
}

void tst_HChassis::writeConnections()
{
    HChassis chassis;
    chassis.setLabel("Stage");
    chassis.setTitle("NVA-610 & <Co>");
    chassis.setAttributes(designProperty("ipAddress", "127.0.0.7"));
    chassis.setAttributes(designProperty("ipPort", "502"));
    chassis.setAttributes(designProperty("monitorPort", "503"));
    chassis.setNodeNumber(7);

    QByteArray out;
    XmlWriter writer;
    writer.setByteArray(&out);
    QStringList addresses;
    // A null writer is refused with false instead of being used. The next call has a writer but
    // still returns false, because no child of the chassis is in use, and it must not add the
    // address to the list either.
    QVERIFY(!chassis.writeConnections(nullptr, addresses));
    QVERIFY(!chassis.writeConnections(&writer, addresses));
    QVERIFY(addresses.isEmpty());

    // This flag is what turns writing on; nothing else about the chassis changes between the
    // refused call and the successful one.
    chassis.setFlags(NodeHasUsedChild);
    QVERIFY(chassis.writeConnections(&writer, addresses));
    writer.flush();
    // The node number 7 forms the connection name, and the label "Stage" appears nowhere. Special
    // characters come out as numeric references, so & becomes &#38;. Serial port and platform were
    // not set above and show the defaults 10055 and NVA.
    QCOMPARE(QString::fromUtf8(out),
             QStringLiteral("<Connection name=\"Chassis|||7\">\n"
                            "\t<Property name=\"attributes\">\n"
                            "\t\t<title>NVA-610 &#38; &#60;Co&#62;</title>\n"
                            "\t\t<ipaddress>127.0.0.7</ipaddress>\n"
                            "\t\t<ipport>502</ipport>\n"
                            "\t\t<monitorport>503</monitorport>\n"
                            "\t\t<serialport>10055</serialport>\n"
                            "\t\t<platform>NVA</platform>\n"
                            "\t</Property>\n"
                            "</Connection>\n"));
    // The chassis records its address in the caller's list. Passing the same list on to further
    // chassis is what keeps an address from being written twice.
    QCOMPARE(addresses, QStringList{"127.0.0.7"});
}

void tst_HChassis::writeConnectionsOncePerAddress()
{
    HRoot root;
    for (const char *label : {"First", "Second"}) {
        auto *pChassis = new HChassis;
        pChassis->setLabel(label);
        pChassis->setAttributes(designProperty("ipAddress", "127.0.0.9"));
        pChassis->setFlags(NodeHasUsedChild);
        root.addChild(pChassis);
    }
    QByteArray out;
    XmlWriter writer;
    writer.setByteArray(&out);
    QStringList addresses;
    QVERIFY(root.writeConnections(&writer, addresses));
    writer.flush();
    const QString text = QString::fromUtf8(out);
    // Node number 0: the label names the connection.
    QCOMPARE(text.count("<Connection "), 1);
    // The earlier child wins. With a node number the name would have the form "Chassis|||7"
    // instead.
    QVERIFY(text.contains("<Connection name=\"First\">"));
}

void tst_HChassis::copyFromRetiresTransportOnChange()
{
    // The changed address below leads to a new proxy choice, which reads this store, so values
    // from an earlier test must be gone.
    USettingsStores::proxyStore()->clear();
    HChassis existing;
    existing.setAttributes(designProperty("ipAddress", "127.0.0.2"));
    auto *pOld = new CountingTransport;
    // Two handles on one object: the raw pointer reads the close count, and the QPointer turns
    // null once the object has really been destroyed.
    QPointer<IInterface> old(pOld);
    existing.setTransport(pOld);

    {
        // The twin lives in its own scope, so everything checked after it also shows that the
        // chassis kept nothing that depends on the twin.
        HChassis twin;
        twin.setAttributes(designProperty("ipAddress", "127.0.0.3"));
        twin.setAttributes(designProperty("isMainNVA", "True"));
        auto *pTwinTransport = new CountingTransport;
        twin.setTransport(pTwinTransport);
        existing.copyFrom(&twin);
        // The twin's transport is never taken over: it goes with the twin.
        QVERIFY(existing.transport() != pTwinTransport);
    }
    QCOMPARE(existing.ipAddress(), QStringLiteral("127.0.0.3"));
    QVERIFY(existing.hasFlags(NodeMainChassis));
    // A fresh transport with the new address, made by the proxy choice.
    auto *pFresh = qobject_cast<ITcpClient *>(existing.transport());
    QVERIFY(pFresh);
    QCOMPARE(pFresh->address(), QHostAddress(QStringLiteral("127.0.0.3")));
    QCOMPARE(existing.protocol()->transport(), pFresh);
    // The retired transport is closed right away but destroyed later. The count is therefore read
    // first, and the flush that destroys the object follows.
    QCOMPARE(pOld->closes, 1);
    flushDeferredDeletes();
    QVERIFY(old.isNull());

    // Copying makes the flag match the source in both directions. A source without it clears it,
    // which the design attribute "False" does not do.
    HChassis plain;
    existing.copyFrom(&plain);
    QVERIFY(!existing.hasFlags(NodeMainChassis));
}

void tst_HChassis::copyFromKeepsTransportWhenUnchanged()
{
    HChassis existing;
    existing.setAttributes(designProperty("ipAddress", "127.0.0.2"));
    auto *pTransport = new CountingTransport;
    existing.setTransport(pTransport);
    HChassis twin;
    twin.setAttributes(designProperty("ipAddress", "127.0.0.2"));
    twin.setLabel("Renamed");
    existing.copyFrom(&twin);
    QCOMPARE(existing.transport(), pTransport);
    QCOMPARE(pTransport->closes, 0);
    QCOMPARE(existing.label(), QStringLiteral("Renamed"));
}

void tst_HChassis::findCounterpartAcceptsMainSuffixOneWay()
{
    HRoot root;
    auto *pExisting = new HChassis;
    pExisting->setTitle("NVA-930");
    pExisting->setNodeNumber(2);
    root.addChild(pExisting);
    auto *pMainExisting = new HChassis;
    pMainExisting->setTitle("NVA-610 (Main)");
    pMainExisting->setNodeNumber(3);
    root.addChild(pMainExisting);

    HChassis reread;
    reread.setTitle("NVA-930 (Main)");
    reread.setNodeNumber(2);
    // A device that has since become the main processor is still recognised: the reread title
    // "NVA-930 (Main)" matches the existing "NVA-930" with the same node number 2.
    QCOMPARE(reread.findCounterpart(&root), pExisting);
    // A different type number is enough to break the match, even though title and node number
    // still agree.
    reread.setTypeNumber("1");
    QVERIFY(!reread.findCounterpart(&root));

    HChassis bare;
    bare.setTitle("NVA-610");
    bare.setNodeNumber(3);
    // The other direction does not match: the existing title has the suffix, the searching one
    // lacks it, and the equal node number 3 does not make up for that.
    QVERIFY(!bare.findCounterpart(&root));
    QVERIFY(!bare.findCounterpart(nullptr));
}

void tst_HChassis::searchesAndCollections()
{
    HRoot root;
    auto *pChassis = new HChassis;
    pChassis->setNodeNumber(4);
    root.addChild(pChassis);
    auto *pBlock = new HBlock;
    pBlock->setNodeNumber(4);
    pChassis->addChild(pBlock);

    // The list starts with an unrelated entry to show what happens to old content: collecting
    // "Blocks" from the chassis leaves just the block in it.
    QList<HNode *> list{&root};
    QVERIFY(pChassis->collectByCategory("Blocks", &list));
    QCOMPARE(list, QList<HNode *>{pBlock});
    // Asked for its own category, a chassis appends itself and keeps what is there, so the block
    // stays in front. The root instead begins a new list when asked for the same category.
    QVERIFY(pChassis->collectByCategory("Chassis", &list));
    QCOMPARE(list, (QList<HNode *>{pBlock, pChassis}));
    QVERIFY(root.collectByCategory("Chassis", &list));
    QCOMPARE(list, QList<HNode *>{pChassis});

    // Searching by category alone does not find the block below the chassis. The search with a
    // number does, as the last of these checks shows.
    QVERIFY(!pChassis->findByCategory("Blocks"));
    QCOMPARE(root.findByCategory("Chassis"), pChassis);
    // Chassis and block share the number 4 on purpose: the category has to decide which of the two
    // is returned.
    QCOMPARE(pChassis->findByCategoryAndNumber("Chassis", 4), pChassis);
    QCOMPARE(pChassis->findByCategoryAndNumber("Blocks", 4), pBlock);

    // The return value says whether a dashboard device was found. The plain chassis does not count
    // as one; the "RXK" added next does.
    QVERIFY(!root.collectDashboardChassis(&list));
    auto *pArray = new HChassis("RXK");
    root.addChild(pArray);
    QVERIFY(root.collectDashboardChassis(&list));
    QCOMPARE(list, QList<HNode *>{pArray});
}

void tst_HChassis::buildModelSections_data()
{
    QTest::addColumn<QString>("deviceType");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("sections");
    const QStringList processor = {"Analog I/O", "Digital I/O", "Dante I/O", "Blocks"};
    QTest::newRow("processor") << "NVA"
                               << "NVA-610" << processor;
    // The device type adds sections of its own: with "TDA" this title gets PSTN and VoIP entries,
    // which the "C" title under "NVA" in the next row does not get. "TDA" is also one of the types
    // that set the link mark.
    QTest::newRow("conferencing with links")
        << "TDA"
        << "QA-2070C" << QStringList{"Analog I/O", "Digital I/O", "PSTN I/O", "VoIP I/O",
                                     "USB I/O",    "Dante I/O",   "Blocks"};
    QTest::newRow("conferencing without links")
        << "NVA"
        << "QA-550C" << QStringList{"Analog I/O", "Digital I/O", "USB I/O", "Dante I/O", "Blocks"};
    QTest::newRow("QA-2070") << "NVA"
                             << "QA-2070"
                             << QStringList{"Analog I/O", "Digital I/O", "USB I/O", "Dante I/O",
                                            "Blocks"};
    // Amplifiers have neither a "Blocks" nor a "Dante I/O" section, and of the two kinds the
    // network amplifier alone adds "Digital I/O".
    QTest::newRow("amplifier") << "VT"
                               << "VT6370N" << QStringList{"Amp I/O"};
    QTest::newRow("network amplifier") << "QRM"
                                       << "QRM2305D" << QStringList{"Amp I/O", "Digital I/O"};
}

void tst_HChassis::buildModelSections()
{
    QFETCH(QString, deviceType);
    QFETCH(QString, title);
    QFETCH(QStringList, sections);
    HChassis chassis;
    chassis.setDeviceType(deviceType);
    chassis.setTitle(title);
    chassis.setLabel("Device");
    QStandardItemModel model;
    chassis.buildModel(&model);
    QVERIFY(chassis.hasFlags(NodeListed));
    QCOMPARE(model.rowCount(), 1);
    QStandardItem *pRow = model.item(0);
    QCOMPARE(pRow->text(), QStringLiteral("Device"));
    // 49 is 1 + 16 + 32, Qt's values for selectable, user-checkable and enabled. Editing, dragging
    // and dropping are thus switched off for the device row.
    QCOMPARE(int(pRow->flags()), 49);
    // The device row carries no node, so code that reads this role has to cope with an invalid
    // value. The section rows below it are where the chassis can be reached.
    QVERIFY(!pRow->data(PaletteNodeRole).isValid());
    QCOMPARE(childTexts(pRow), sections);
    // The role holds the chassis pointer as a 64-bit integer, so the expected pointer is converted
    // the same way before comparing.
    QCOMPARE(pRow->child(0)->data(PaletteNodeRole).toULongLong(),
             quint64(reinterpret_cast<quintptr>(&chassis)));
}

void tst_HChassis::rootPaletteOrder()
{
    HRoot root;
    for (const char *label : {"Stage", "Hall"}) {
        auto *pChassis = new HChassis;
        pChassis->setLabel(label);
        pChassis->setTitle("NVA-610");
        root.addChild(pChassis);
        auto *pBlock = new HBlock;
        pBlock->setTitle("Gain");
        pBlock->setTypeNumber("0");
        pBlock->setLabel(QString(label) + " Gain");
        pChassis->addChild(pBlock);
    }
    QStandardItemModel model;
    root.buildModel(&model);
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.item(row)->text());
    // Devices come first, in the order they were added and not sorted by name ("Stage" before
    // "Hall"). The four shared sections follow them.
    QCOMPARE(rows, (QStringList{"Stage", "Hall", "Groups", "ParameterSets", "RCGroups",
                                "ParameterSetLists"}));
    // Each block sits under its own device's "Blocks" section, with its controls.
    const QStandardItem *pBlocks = model.item(1)->child(3);
    // Index 3 relies on the processor layout of Analog, Digital, Dante and Blocks, so the text is
    // checked before the row is used.
    QCOMPARE(pBlocks->text(), QStringLiteral("Blocks"));
    QCOMPARE(childTexts(pBlocks), QStringList{"Hall Gain"});
    QCOMPARE(childTexts(pBlocks->child(0)), (QStringList{"Level", "Mute"}));

    // A null model is tolerated: the call logs this line and returns. The expectation has to be
    // set before the call.
    QTest::ignoreMessage(QtDebugMsg,
                         "HRoot::buildModel - pModel not defined. Skipping addModelItems.");
    root.buildModel(nullptr);
}

void tst_HChassis::attachedRoomCombinerRegistersItsRoom()
{
    HChassis chassis;
    auto *pBlock = new HBlock;
    // The attributes are complete before the block is attached, because the room is registered
    // from the values the block holds at that moment.
    for (const auto &[name, value] : {std::pair{"title", "Standard Room Combiner"},
                                      {"label", "Combiner"},
                                      {"roomName", "North"},
                                      {"roomNumber", "2"},
                                      {"rcGroupNumber", "1"},
                                      {"nodeID", "40"}})
        pBlock->setAttributes(designProperty(name, value));
    chassis.addChild(pBlock);
    chassis.onChildAttached(pBlock);
    // The lookup takes group and room number, here 1 and 2 from rcGroupNumber and roomNumber. The
    // stored name joins the block's label and its room name with a hyphen, giving
    // "Combiner-North".
    const RoomInfo *pRoom = chassis.roomCombineInfo()->roomInfo(1, 2);
    QVERIFY(pRoom);
    QCOMPARE(pRoom->name, QStringLiteral("Combiner-North"));
    QCOMPARE(pRoom->combinerMode, 1);
    QCOMPARE(pRoom->nodeNumber, 40);

    HChassis main;
    // Linking makes the rooms of one group known to another chassis. Group 1 has the room and it
    // appears there; group 5 has none, so the second call leaves the count at 1.
    chassis.linkRoomCombineGroup(&main, "1");
    QVERIFY(main.roomCombineInfo()->roomInfo(1, 2));
    chassis.linkRoomCombineGroup(&main, "5");
    QCOMPARE(main.roomCombineInfo()->roomCount(), 1);
}

// The class is defined in a source file, so its generated meta-object code is included right here,
// after the class definition. The slots defined further down still belong to it because they are
// declared above.
QTEST_MAIN(tst_HChassis)
#include "tst_HChassis.moc"

void tst_HChassis::transportTakesAddressPortAndProtocol_data()
{
    QTest::addColumn<QString>("serialPort");
    QTest::addColumn<int>("port");
    QTest::newRow("decimal") << "10055" << 10055;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("negative") << "-5" << 0;
    // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit number can hold. This
    // text, like the others that are not a plain non-negative decimal number, gives port 0 instead
    // of a partly read or wrapped one.
    QTest::newRow("beyond 32 bits") << "4294967296" << 0;
    QTest::newRow("hexadecimal") << "0x10" << 0;
    QTest::newRow("empty") << "" << 0;
}

void tst_HChassis::transportTakesAddressPortAndProtocol()
{
    QFETCH(QString, serialPort);
    QFETCH(int, port);
    USettingsStores::proxyStore()->clear();
    HChassis chassis;
    chassis.setAttributes(designProperty("ipAddress", "127.0.26.1"));
    chassis.setAttributes(designProperty("serialPortNumber", serialPort));
    QVERIFY(!chassis.isOnline());
    // The choice also works for a chassis that is no amplifier: it gets a TCP transport to its own
    // address and serial port, without any proxy in between.
    chassis.decideAmplifierProxy();
    auto *client = qobject_cast<ITcpClient *>(chassis.transport());
    QVERIFY(client);
    QCOMPARE(client->address(), QHostAddress(QStringLiteral("127.0.26.1")));
    QCOMPARE(client->port(), port);
    // Transport, protocol and chassis refer to each other, and the links are checked from both
    // ends. A new transport that one side did not learn about would fail here.
    QCOMPARE(client->protocol(), chassis.protocol());
    QCOMPARE(client->owner(), &chassis);
    QCOMPARE(chassis.protocol()->transport(), client);
    // Making the transport does not open it; connecting is left to setOnline().
    QCOMPARE(client->state(), Idle);
    // A design without amplifiers says so to the proxy view.
    const auto proxy = USettingsStores::proxyStore();
    // The store was cleared at the start, so these values can only come from this call.
    QCOMPARE(proxy->value(QLatin1String(USettingsStores::ProxyType)).toString(),
             QStringLiteral("qpd"));
    QCOMPARE(proxy->value(QLatin1String(USettingsStores::ProxyInfo)).toString(),
             QStringLiteral("This design does not use QRM."));
    QCOMPARE(proxy->value(QLatin1String(USettingsStores::IsQrmIpSet)).toBool(), false);
}

void tst_HChassis::unusedChassisGetsTransportButStaysClosed()
{
    ProcessorPeer peer;
    QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.26.2"))));
    HChassis chassis;
    chassis.setAttributes(designProperty("ipAddress", "127.0.26.2"));
    // The peer listens on a port it was not told, so the chassis takes the port from it.
    chassis.setAttributes(designProperty("serialPortNumber", QString::number(peer.port())));
    QSignalSpy switched(&chassis, &HChassis::onlineStateChanged);

    // Going online makes the transport even though no child is in use, but opens nothing and sends
    // no signal. The second call has to find and keep that same object.
    chassis.setOnline(true);
    IInterface *made = chassis.transport();
    QVERIFY(made);
    chassis.setOnline(true);
    QCOMPARE(chassis.transport(), made);
    QCOMPARE(switched.size(), 0);
    QCOMPARE(made->state(), Idle);

    // Once a control uses it, the same transport opens and closes.
    chassis.setFlags(NodeHasUsedChild);
    chassis.setOnline(true);
    QCOMPARE(chassis.transport(), made);
    // QTRY_COMPARE keeps the event loop running while it waits; a plain QCOMPARE would look before
    // the socket had connected.
    QTRY_COMPARE(peer.openConnections(), 1);
    QVERIFY(chassis.isOnline());
    chassis.setOnline(false);
    QTRY_COMPARE(peer.openConnections(), 0);
    QVERIFY(!chassis.isOnline());
    // One signal for going online and one for going offline: the two earlier calls on the unused
    // chassis added none.
    QCOMPARE(switched.size(), 2);
    QCOMPARE(switched.at(0).at(0).toBool(), true);
    QCOMPARE(switched.at(1).at(0).toBool(), false);
    // This counter covers the whole test, unlike the open connections, so 1 shows that nothing
    // else connected in between.
    QCOMPARE(peer.connectionCount(), 1);
}

void tst_HChassis::networkAmplifierGetsTransportThatNeverConnects()
{
    HChassis chassis;
    // The title alone makes this an amplifier here: no device type is set.
    chassis.setAttributes(designProperty("title", "QRM-2404"));
    chassis.setAttributes(designProperty("ipAddress", "127.0.26.3"));
    chassis.setFlags(NodeHasUsedChild);
    QVERIFY(chassis.isAmplifier());
    QSignalSpy switched(&chassis, &HChassis::onlineStateChanged);
    chassis.setOnline(true);
    QVERIFY(chassis.transport());
    QVERIFY(!qobject_cast<ITcpClient *>(chassis.transport()));
    QCOMPARE(chassis.transport()->typeName(), QStringLiteral("Null Interface"));
    QVERIFY(!chassis.transport()->open());
    QVERIFY(!chassis.isOnline());
    // The signal is sent although isOnline() still answers false, so it must not be taken as proof
    // of an open connection.
    QCOMPARE(switched.size(), 1);
}

void tst_HChassis::resetInterfaceLeavesNoOpenSocketOrStrayTransport()
{
    ProcessorPeer peer;
    QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.26.4"))));
    HChassis chassis;
    chassis.setAttributes(designProperty("ipAddress", "127.0.26.4"));
    chassis.setAttributes(designProperty("serialPortNumber", QString::number(peer.port())));
    chassis.setFlags(NodeHasUsedChild);
    chassis.setOnline(true);
    QTRY_COMPARE(peer.openConnections(), 1);

    // Weak pointers show at the end whether each replaced transport was really destroyed. The
    // first entry is the one with the open socket; each later round adds the transport made in the
    // round before.
    QList<QPointer<IInterface>> dropped;
    for (int i = 0; i < 20; ++i) {
        dropped << chassis.transport();
        chassis.setConnectionProperty(QStringLiteral("ipaddress"),
                                      QStringLiteral("127.0.26.%1").arg(10 + i));
        chassis.setConnectionProperty(QStringLiteral("serialport"), QString::number(2000 + i));
        chassis.resetInterface();
        auto *client = qobject_cast<ITcpClient *>(chassis.transport());
        QVERIFY(client);
        QCOMPARE(client->address(), QHostAddress(QStringLiteral("127.0.26.%1").arg(10 + i)));
        QCOMPARE(client->port(), 2000 + i);
        QCOMPARE(chassis.protocol()->transport(), client);
        // Deletion is deferred and no events run inside the loop, so the old objects still exist
        // here and a new one cannot happen to reuse their memory.
        QVERIFY(!dropped.contains(client));
    }
    flushDeferredDeletes();
    QTRY_COMPARE(peer.openConnections(), 0);
    for (const QPointer<IInterface> &old : std::as_const(dropped))
        QVERIFY(!old);
    // The peer saw one connection in total, so none of the twenty replacements went back to the
    // old address.
    QCOMPARE(peer.connectionCount(), 1);
}

namespace {
// A poll interval no test waits out.
constexpr int HeldPollMs = 600000;

// A loaded network amplifier as the design reader leaves it.
void loadAmplifier(HChassis *pChassis, const QString &address)
{
    pChassis->setAttributes(designProperty("title", "QRM3505D"));
    pChassis->setAttributes(designProperty("label", "Amp Left"));
    pChassis->setAttributes(designProperty("ipAddress", address));
    pChassis->setAttributes(designProperty("deviceType", "QRM3505D"));
    // Runs last because it looks the title up in the list for the device type, so both must
    // already be set. The tests expect the repositories to exist once this has returned.
    pChassis->completeLoad();
}
} // namespace

void tst_HChassis::amplifierConnectsOnlyOnceOnline()
{
    AmplifierPeer peer;
    QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.145.1"))));
    HChassis chassis;
    loadAmplifier(&chassis, QStringLiteral("127.0.145.1"));
    QVERIFY(chassis.modelRepository());
    QVERIFY(chassis.restApiRepository());
    // The reads of going online are counted: the poll's next ones keep off.
    chassis.restApiRepository()->setPollIntervalMs(HeldPollMs);
    // A fixed wait is needed to show that something does not happen: events run for 200 ms, and
    // loading alone must not have contacted the peer.
    QTest::qWait(200);
    QCOMPARE(peer.connections(), 0);

    // No control is bound: the poll and the stream still run.
    chassis.setOnline(true);
    QTRY_COMPARE(peer.openStreams(), 1);
    // Exactly one read, not at least one, can be demanded because the next poll is ten minutes
    // away.
    QTRY_COMPARE(peer.outputReads(), 1);
    QTRY_COMPARE(peer.inputReads(), 1);
    QVERIFY(chassis.restApiRepository()->isPolling());
    QVERIFY(chassis.transport()->m_bBlockMeterRequests);

    chassis.setOnline(false);
    QVERIFY(!chassis.restApiRepository()->isPolling());
    QTRY_COMPARE(peer.openStreams(), 0);
    // 1000 is the WebSocket close code for a normal closure: the stream was ended properly rather
    // than just cut off.
    QCOMPARE(peer.lastCloseCode(), 1000);
}

void tst_HChassis::movedAmplifierIsReachedAtItsNewAddress()
{
    AmplifierPeer before;
    QVERIFY(before.listen(QHostAddress(QStringLiteral("127.0.145.2"))));
    AmplifierPeer after;
    QVERIFY(after.listen(QHostAddress(QStringLiteral("127.0.145.3"))));
    HChassis chassis;
    loadAmplifier(&chassis, QStringLiteral("127.0.145.2"));
    // The reads of going online are counted: the poll's next ones keep off.
    chassis.restApiRepository()->setPollIntervalMs(HeldPollMs);
    chassis.setOnline(true);
    // Waits for the read to arrive and, below, for the stream to close. Otherwise late traffic
    // could still reach this peer after its counters were cleared and be mistaken for traffic
    // after the move.
    QTRY_COMPARE(before.inputReads(), 1);
    chassis.setOnline(false);
    QTRY_COMPARE(before.openStreams(), 0);
    before.clearCounters();

    chassis.setIpAddress(QStringLiteral("127.0.145.3"));
    // The reset comes after the new address is set and before going online, so what is opened next
    // is built from the new address.
    chassis.resetInterface();
    chassis.setOnline(true);
    QTRY_COMPARE(after.openStreams(), 1);
    QTRY_COMPARE(after.inputReads(), 1);
    // A write has to follow the move as well, not just the stream and the reads, so one is sent
    // and then looked for at the new peer.
    chassis.restApiRepository()->writeChannelMute(1, true);
    QTRY_VERIFY(after.mute(1));
    QCOMPARE(before.connections() + before.streamConnections(), 0);
    chassis.setOnline(false);
}

void tst_HChassis::amplifierAddressFailingTheCheckGetsNoTraffic_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("fragment") << QStringLiteral("127.0.145.5#x");
    QTest::newRow("user info") << QStringLiteral("127.0.145.6@127.0.145.5");
    QTest::newRow("short form") << QStringLiteral("127.1");
    QTest::newRow("host name") << QStringLiteral("amp.example");
}

void tst_HChassis::amplifierAddressFailingTheCheckGetsNoTraffic()
{
    QFETCH(QString, address);
    // Both addresses that appear in the rows have a listener, so a contact would be counted
    // whichever part of the text was taken as the host.
    AmplifierPeer first;
    QVERIFY(first.listen(QHostAddress(QStringLiteral("127.0.145.5"))));
    AmplifierPeer second;
    QVERIFY(second.listen(QHostAddress(QStringLiteral("127.0.145.6"))));
    HChassis chassis;
    loadAmplifier(&chassis, address);
    // The warning is required, not just allowed: the amplifier must be reported by its label when
    // it is left alone.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^Amplifier \"Amp Left\" not contacted")));
    chassis.setOnline(true);
    QTest::qWait(300);
    chassis.setOnline(false);
    QCOMPARE(first.connections() + first.streamConnections(), 0);
    QCOMPARE(second.connections() + second.streamConnections(), 0);
}

void tst_HChassis::amplifierProtocolAsksTheAmplifierOnceOnline()
{
    AmplifierPeer peer;
    QVERIFY(peer.listen(QHostAddress(QStringLiteral("127.0.44.40"))));
    QJsonObject meters{
        {QStringLiteral("dsp_tskmgr"), QJsonObject{{QStringLiteral("dsp_load_avg"), 3.5}}}};
    QJsonObject slows{{QStringLiteral("conf_slow"),
                       QJsonObject{{QStringLiteral("dip_switch_energy_save"), true}}}};
    peer.setReadings(meters, slows);
    peer.setFrameRate(20);
    HChassis chassis;
    loadAmplifier(&chassis, QStringLiteral("127.0.44.40"));
    PQRMProtocol *pProtocol = chassis.amplifierProtocol();
    QVERIFY(pProtocol);
    QCOMPARE(pProtocol->typeName(), QStringLiteral("QRMProtocol"));

    // Offline a request opens no stream.
    TText refused;
    refused.setRequestKind(3);
    QVERIFY(!pProtocol->sendValue(&refused));
    QTest::qWait(200);
    QCOMPARE(peer.streamConnections(), 0);

    chassis.setOnline(true);
    QTRY_COMPARE(peer.openStreams(), 1);
    // Counted from the frames already sent, so four more must go out over the open stream. At 20
    // frames a second that takes about 200 ms.
    const int sent = peer.framesSent();
    QTRY_VERIFY(peer.framesSent() >= sent + 4);
    auto *pRequest = new TText;
    pRequest->setRequestKind(1);
    QStringList errors;
    // Connected before the request is sent, so a reply cannot slip by unseen. The error text is
    // copied at that moment, and an empty text means success.
    connect(pRequest, &TText::replyValueReady, this,
            [&errors, pRequest] { errors << pRequest->errorText(); });
    QVERIFY(pProtocol->sendValue(pRequest));
    QTRY_COMPARE(errors.size(), 1);
    QCOMPARE(errors.first(), QString());
    // A single request of kind 1 makes the protocol ask the amplifier four separate questions, yet
    // the caller gets one reply.
    QCOMPARE(peer.statusAnswers().requests().size(), 4);
    // Both values come from the readings given to the peer at the start, so they have made the
    // whole way through the stream and the status answers.
    QCOMPARE(pProtocol->status().dspLoadAverage, 3.5);
    QVERIFY(pProtocol->status().energySave);
    chassis.setOnline(false);
    QTRY_COMPARE(peer.openStreams(), 0);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro for the sanitizer, while Clang answers through __has_feature. That call sits
// in a nested #if because a compiler without __has_feature could not parse it on the same line as
// the defined() test.
#define UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif
#ifdef UNDER_ASAN
// The sanitizer runtime's own count; gcc installs no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {
// The resident size of this process, in KiB.
qint64 residentKib()
{
    // The file is read in one go: entries under /proc report a size of 0, so a loop that relies on
    // the size or on atEnd() could stop before the first line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // For "VmRSS:   12345 kB", mid(6) drops the six characters of the name, trimmed() removes
        // the padding, and the part before the next blank is 12345.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    // -1 stands for a file that could not be opened or has no such line. The caller checks for a
    // positive value before it compares anything.
    return -1;
}

// What the heap holds alive, in KiB: under AddressSanitizer freed blocks
// wait in its quarantine and the resident size says little.
qint64 heapInUseKib()
{
#ifdef UNDER_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 info = mallinfo2();
    // Both fields are needed: uordblks counts blocks inside the heap arenas, while large blocks
    // can be mapped separately and then appear in hblkhd alone. A buffered event of several MiB
    // could otherwise go unnoticed.
    return qint64((info.uordblks + info.hblkhd) / 1024);
#endif
}
} // namespace

// Eight amplifiers push a well-formed 4 MiB meter event every second. Each
// is refused at its first bytes: the polls keep their pace, memory stays
// where it was, and once the events are normal again every meter stream
// delivers and a status read succeeds.
void tst_HChassis::oversizedMeterEventsLeaveThePollAndMemoryAlone()
{
    constexpr int Amplifiers = 8;
    const QJsonObject meters{
        {QStringLiteral("source_selection"),
         QJsonArray{QJsonObject{{QStringLiteral("meter_peak_0"), 0.4},
                                {QStringLiteral("meter_peak_1"), 0.4}}}},
        {QStringLiteral("output_process"),
         QJsonArray{QJsonObject{{QStringLiteral("meter_v_post_rms"), 20.0}}}},
        {QStringLiteral("dsp_tskmgr"), QJsonObject{{QStringLiteral("dsp_load_avg"), 3.5}}}};
    const QJsonObject slows{{QStringLiteral("conf_slow"),
                             QJsonObject{{QStringLiteral("dip_switch_energy_save"), true}}}};
    QElapsedTimer clock;
    // Upper bounds go by ticks of a timer of ours, which a stalled thread or
    // a neighbour holding the core only makes lose ticks.
    TestTicks ticks(50);
    clock.start();
    ticks.start();
    // Destruction runs in reverse order of declaration, so the spies go before the amplifiers they
    // watch, and the amplifiers before the peers they talk to. The pointers are needed because
    // QObjects cannot be copied or moved.
    std::vector<std::unique_ptr<AmplifierPeer>> peers;
    std::vector<std::unique_ptr<HChassis>> amplifiers;
    std::vector<std::unique_ptr<QSignalSpy>> updates;
    // When each read of an amplifier started, in ms: going online reads at
    // once, then each tick of the poll's timer; stamped there, on this thread,
    // not where the peer happens to take the post in.
    QList<QList<qint64>> polls(Amplifiers);
    QList<QList<int>> ticksAtPolls(Amplifiers);
    for (int i = 0; i < Amplifiers; ++i) {
        const QString address = QStringLiteral("127.0.145.%1").arg(21 + i);
        peers.push_back(std::make_unique<AmplifierPeer>());
        AmplifierPeer *peer = peers.back().get();
        QVERIFY(peer->listen(QHostAddress(address)));
        peer->setReadings(meters, slows);
        amplifiers.push_back(std::make_unique<HChassis>());
        loadAmplifier(amplifiers.back().get(), address);
        updates.push_back(std::make_unique<QSignalSpy>(amplifiers.back()->modelRepository(),
                                                       &QrmModelRepository::audioModelUpdate));
        // The index is captured by value because it changes with the loop. The lists and clocks
        // are captured by reference, since the timers keep adding to them long after this round.
        auto stamp = [&polls, &ticksAtPolls, &clock, &ticks, i] {
            polls[i] << clock.elapsed();
            ticksAtPolls[i] << ticks.count();
        };
        connect(amplifiers.back()->restApiRepository()->pollTimer(), &QTimer::timeout, this, stamp);
        // The first read is started by setOnline() and not by the timer, so it is stamped by hand
        // just before. Entry 0 is therefore the start from which the poll schedule is measured.
        stamp();
        amplifiers.back()->setOnline(true);
    }
    for (int i = 0; i < Amplifiers; ++i) {
        QTRY_COMPARE(peers[i]->openStreams(), 1);
        QTRY_VERIFY(peers[i]->outputReads() >= 1);
    }

    // Measured once every stream is open and the first reads are through, so the cost of setting
    // up eight connections does not count as growth.
    const qint64 residentBefore = residentKib();
    const qint64 heapBefore = heapInUseKib();
    QVERIFY(residentBefore > 0);
    qint64 residentHighest = residentBefore;
    qint64 heapHighest = heapBefore;
    QTimer sampler;
    // Samples the peak every 20 ms. A buffer that was filled and released again before the end
    // would not show in a single measurement afterwards.
    connect(&sampler, &QTimer::timeout, this, [&residentHighest, &heapHighest] {
        residentHighest = qMax(residentHighest, residentKib());
        heapHighest = qMax(heapHighest, heapInUseKib());
    });
    sampler.start(20);
    // Starts recording here, so the warnings counted later belong to the oversized phase and not
    // to connecting.
    LogLines log;
    for (const auto &peer : peers) {
        peer->setStreamMode(AmplifierPeer::StreamOversized);
        // 4 << 20 is 4194304 bytes, or 4 MiB. With eight peers at one frame a second, up to 32 MiB
        // a second would arrive if events were taken in whole.
        peer->setOversized(4 << 20, 4 << 20);
        peer->setFrameRate(1);
    }
    // Four reads of each: the first and three polls, every one on the wire.
    const auto pollsDone = [&polls, &peers] {
        for (int i = 0; i < Amplifiers; ++i)
            if (polls[i].size() < 4 || peers[i]->outputReads() < 4)
                return false;
        return true;
    };
    // Three polls at 5 s each need about 15 s, so the limit leaves plenty of room for a slow
    // machine.
    QTRY_VERIFY_WITH_TIMEOUT(pollsDone(), 40000);
    sampler.stop();
    for (int i = 0; i < Amplifiers; ++i) {
        // Makes sure that the peers did send during this time; without it, the memory checks would
        // also pass on silent streams.
        QVERIFY(peers[i]->framesSent() >= 3);
        for (int n = 1; n < polls[i].size(); ++n) {
            // None early: the poll's timer keeps its schedule from going
            // online, so a thread held up only makes a poll later, and the
            // n-th comes no sooner than n intervals after (a coarse timer
            // fires up to 5 % early). Two polls close together are one that
            // waited and the next on time. None late, in ticks: right
            // 5000 ms, 100 ticks, a skipped poll 200: halfway.
            const qint64 earliest =
                polls[i][0] + n * qint64(QrmRestApiRepository::PollIntervalMs) * 95 / 100;
            // With an interval of 5000 ms, the second poll may come no earlier than 2 * 5000 * 95
            // / 100 = 9500 ms after going online. The limit of 150 ticks at 50 ms each corresponds
            // to 7500 ms between two polls.
            const int ticksGap = ticksAtPolls[i][n] - ticksAtPolls[i][n - 1];
            QVERIFY2(polls[i][n] >= earliest && ticksGap < 150,
                     qPrintable(QStringLiteral("amplifier %1: poll %2 at %3 ms, online at %4 ms, "
                                               "%5 ticks since the one before")
                                    .arg(i)
                                    .arg(n)
                                    .arg(polls[i][n])
                                    .arg(polls[i][0])
                                    .arg(ticksGap)));
        }
    }
    qInfo("grew by %lld KiB resident, %lld KiB of heap", residentHighest - residentBefore,
          heapHighest - heapBefore);
    // The limit is 4096 KiB, the size of one oversized event: keeping even one of them whole on
    // the heap would break it.
    QVERIFY2(heapHighest - heapBefore < 4 * 1024,
             qPrintable(QStringLiteral("the heap grew by %1 KiB").arg(heapHighest - heapBefore)));
#ifndef UNDER_ASAN
    // Left out under AddressSanitizer, where freed memory stays resident. The limit is wider than
    // for the heap, because an ordinary allocator may also hold on to freed pages.
    QVERIFY2(residentHighest - residentBefore < 8 * 1024,
             qPrintable(QStringLiteral("the resident size grew by %1 KiB")
                            .arg(residentHighest - residentBefore)));
#endif
    // The spies have been listening since before the amplifiers went online, so no part of a
    // refused event may have reached the model as an update.
    for (const auto &spy : updates)
        QCOMPARE(spy->size(), 0);
    // One warning for each connection that was refused.
    int connections = 0;
    for (const auto &peer : peers)
        connections += peer->streamConnections();
    // At least one warning is needed per amplifier, so 8 in all. The number of connections is an
    // upper bound and not an exact match, because the newest connection may not have met its
    // oversized event yet.
    const int warnings = LogLines::count(QStringLiteral("WebSocket ws://127.0.145."));
    QVERIFY2(
        warnings >= Amplifiers && warnings <= connections,
        qPrintable(QStringLiteral("%1 warnings, %2 connections").arg(warnings).arg(connections)));

    for (const auto &peer : peers)
        peer->setStreamMode(AmplifierPeer::StreamHealthy);
    for (int i = 0; i < Amplifiers; ++i) {
        // No setOnline() call comes in between, so an update here means that the amplifier got its
        // stream working again by itself. Polling must have gone on as well.
        QTRY_VERIFY_WITH_TIMEOUT(!updates[i]->isEmpty(), 10000);
        QVERIFY(amplifiers[i]->restApiRepository()->isPolling());
    }
    auto *pRequest = new TText;
    pRequest->setRequestKind(1);
    QStringList outcomes;
    connect(pRequest, &TText::replyValueReady, this,
            [&outcomes, pRequest] { outcomes << pRequest->errorText(); });
    QVERIFY(amplifiers.front()->amplifierProtocol()->sendValue(pRequest));
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 1, 10000);
    QCOMPARE(outcomes.first(), QString());
    for (int i = 0; i < Amplifiers; ++i) {
        // The amplifiers are taken offline one at a time, and each peer has to see its stream
        // closed before the objects go away.
        amplifiers[i]->setOnline(false);
        QTRY_COMPARE(peers[i]->openStreams(), 0);
    }
}

namespace {
// The PC addresses the proxy choice reads: the runtime store's key, the
// proxy dialog's entry, the design's text; a null text leaves one unset.
void setPcAddresses(const QString &runtime, const QString &dialog)
{
    const auto runtimeStore = USettingsStores::runtimeStore();
    // Null and empty differ here: QString() removes the key, while an empty but non-null text
    // would be stored as a value.
    if (runtime.isNull())
        runtimeStore->remove(QLatin1String(USettingsStores::RuntimeQrmIp));
    else
        runtimeStore->setValue(QLatin1String(USettingsStores::RuntimeQrmIp), runtime);
    const auto proxy = USettingsStores::proxyStore();
    // Also wipes the results of earlier decisions, such as the proxy type and the info text, so
    // that a later check cannot pass on an old value.
    proxy->clear();
    if (!dialog.isNull()) {
        proxy->setValue(QLatin1String(USettingsStores::ProxyQrmIp), dialog);
        // The address is stored together with this mark, which says that an address has been
        // entered.
        proxy->setValue(QLatin1String(USettingsStores::IsQrmIpSet), true);
    }
}

// Makes each change from a slot on the proxy monitor's timer, which runs
// right after the monitor's own look: the next look is the first after the
// change, and it must act. Notes what that look left and how many ticks of a
// 25 ms timer came between: a stalled thread only loses ticks.
class AfterEachLook : public QObject
{
public:
    static constexpr int TickMs = 25;

    AfterEachLook(const QTimer &monitor, QList<std::function<void()>> changes,
                  std::function<QString()> state)
        : m_changes(std::move(changes))
        , m_state(std::move(state))
    {
        // Qt calls slots in the order they were connected. This object must therefore be created
        // after the monitor has connected its own slot, or it would see the state before the look
        // instead of after it.
        m_looks = connect(&monitor, &QTimer::timeout, this, &AfterEachLook::onLook);
        connect(&m_tick, &QTimer::timeout, this, [this] { ++m_ticksSinceChange; });
        m_tick.start(TickMs);
    }

    QStringList states; // what the first look after each change left
    QList<int> ticks;

private:
    // Each call first records the result of the previous change and then makes the next one. With
    // three changes, the first look just makes change 1, the second and third record and change,
    // and the fourth records the last result and ends the sequence: n changes take n + 1 looks.
    void onLook()
    {
        // False on the first look, when no change has been made yet, and true on the later ones
        // until the last result has been noted.
        if (m_made > states.size()) {
            ticks << m_ticksSinceChange;
            states << m_state();
        }
        if (m_made < m_changes.size()) {
            // The tick count is reset right after the change, so it measures the time from the
            // change to the next look and nothing before it.
            m_changes[m_made++]();
            m_ticksSinceChange = 0;
        } else {
            // Disconnecting keeps later looks from touching the results, which the test may still
            // be reading while the monitor runs on.
            disconnect(m_looks);
            m_tick.stop();
        }
    }

    QList<std::function<void()>> m_changes;
    std::function<QString()> m_state;
    // Both the number of changes made so far and the index of the next one.
    qsizetype m_made = 0;
    QTimer m_tick;
    int m_ticksSinceChange = 0;
    QMetaObject::Connection m_looks;
};

// A key that is not in the store comes back as an empty text, so a missing value fails a
// comparison with any real one.
QString proxyValue(const char *key)
{
    return USettingsStores::proxyStore()->value(QLatin1String(key)).toString();
}
} // namespace

void tst_HChassis::proxyDecision_data()
{
    QTest::addColumn<QString>("mainTitle"); // empty: the design has no main processor
    QTest::addColumn<bool>("proxyOnPc");
    QTest::addColumn<QString>("runtimeIp");
    QTest::addColumn<QString>("dialogIp");
    QTest::addColumn<QString>("designIp");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("proxyType");
    QTest::addColumn<QString>("address"); // empty: a transport that connects to nothing
    QTest::addColumn<int>("refused");     // values warned about as no IPv4 address

    // The "(QPD)" marker in the title is what makes a main processor usable as proxy. In those
    // rows the expected address is the processor's own, 127.0.52.11.
    const QString qpd = QStringLiteral("NVA-610 (QPD)");
    const QString none;
    const QString pc = QStringLiteral("127.0.52.19");
    const QString main = QStringLiteral("127.0.52.11");
    QTest::newRow("QPD, no PC address")
        << qpd << false << none << none << QString() << "Condition D and Condition E"
        << "qpd" << main << 0;
    // With both available, the processor is preferred; the next row has the same addresses and
    // differs just in the flag that asks for the PC.
    QTest::newRow("QPD and PC address, not the PC only")
        << qpd << false << pc << none << QString() << "Condition F"
        << "qpd" << main << 0;
    QTest::newRow("QPD and PC address, the PC only")
        << qpd << true << pc << none << QString() << "Condition A, Condition C, and Condition G"
        << "qvx" << pc << 0;
    // Without a QPD the PC is used even though the flag is false, so the flag matters just when
    // there is a choice between the two.
    QTest::newRow("no QPD, PC address") << "NVA-610 (Main)" << false << pc << none << QString()
                                        << "Condition A, Condition C, and Condition G"
                                        << "qvx" << pc << 0;
    QTest::newRow("no main processor, PC address") << QString() << false << pc << none << QString()
                                                   << "Condition A, Condition C, and Condition G"
                                                   << "qvx" << pc << 0;
    // Asking for the PC does not help when it has no address: the flag is true here and the result
    // is still no proxy.
    QTest::newRow("neither") << "NVA-610 (Main)" << true << none << none << QString()
                             << "Condition B and Condition H"
                             << "none" << QString() << 0;
    QTest::newRow("marker in lower case is no QPD")
        << "NVA-610 (qpd)" << false << none << none << QString() << "Condition B and Condition H"
        << "none" << QString() << 0;
    // Where the PC's address comes from: the runtime key first, then what
    // the proxy dialog stored, then the design's text.
    QTest::newRow("address entered in the dialog") << QString() << false << none << "127.0.52.20"
                                                   << "127.0.52.21"
                                                   << "Condition A, Condition C, and Condition G"
                                                   << "qvx"
                                                   << "127.0.52.20" << 0;
    QTest::newRow("runtime key before the dialog's")
        << QString() << false << pc << "127.0.52.20" << QString()
        << "Condition A, Condition C, and Condition G"
        << "qvx" << pc << 0;
    QTest::newRow("design's address") << QString() << false << none << none << "127.0.52.21"
                                      << "Condition A, Condition C, and Condition G"
                                      << "qvx"
                                      << "127.0.52.21" << 0;
    // A value that is no IPv4 address counts as absent.
    QTest::newRow("short form refused, QPD chosen")
        << qpd << true << "127.1" << none << QString() << "Condition D and Condition E"
        << "qpd" << main << 1;
    // The text is refused as a whole instead of having its port cut off, and the search goes on to
    // the next source.
    QTest::newRow("refused runtime value, the dialog's taken")
        << QString() << false << "10.0.0.9:80"
        << "127.0.52.20" << QString() << "Condition A, Condition C, and Condition G"
        << "qvx"
        << "127.0.52.20" << 1;
    // Two sources fail one after the other, the host name from the runtime key and then the
    // design's text, where 999 is beyond the 255 an IPv4 part can hold. That makes two refusals.
    QTest::newRow("host name refused, no proxy")
        << QString() << false << "host.example" << none << "999.1.1.1"
        << "Condition B and Condition H"
        << "none" << QString() << 2;
}

void tst_HChassis::proxyDecision()
{
    QFETCH(QString, mainTitle);
    QFETCH(bool, proxyOnPc);
    QFETCH(QString, runtimeIp);
    QFETCH(QString, dialogIp);
    QFETCH(QString, designIp);
    QFETCH(QString, condition);
    QFETCH(QString, proxyType);
    QFETCH(QString, address);
    QFETCH(int, refused);
    setPcAddresses(runtimeIp, dialogIp);

    HChassis main;
    main.setAttributes(designProperty("title", mainTitle));
    main.setAttributes(designProperty("ipAddress", "127.0.52.11"));
    main.setAttributes(designProperty("isMainNVA", "True"));
    HChassis amplifier;
    loadAmplifier(&amplifier, QStringLiteral("127.0.52.12"));
    amplifier.setAttributes(designProperty("serialPortNumber", "10077"));
    // The main chassis object is made for every row, but the amplifier is told of it only when the
    // row has a title. An empty title thus stands for a design without one.
    amplifier.setMainChassis(mainTitle.isEmpty() ? nullptr : &main);
    amplifier.setProxyOnPc(proxyOnPc);
    amplifier.setProxyText(designIp);

    // Created after loading, so the counts below cover the decision alone.
    LogLines log;
    amplifier.decideAmplifierProxy();
    // The two counts belong together: the expected condition is logged once, and no other line
    // beginning with "Condition" appears beside it.
    QCOMPARE(log.count(condition), 1);
    QCOMPARE(log.count(QStringLiteral("Condition")), 1);
    QCOMPARE(log.count(QStringLiteral("Decided on Proxy Address: ") + address), 1);
    // This line is about a missing main processor. One that is present but has no "(QPD)" marker
    // does not cause it.
    QCOMPARE(log.count(QStringLiteral("Failed to obtain QPD for QRM.")),
             mainTitle.isEmpty() ? 1 : 0);
    // Each refused value is reported once.
    QCOMPARE(log.count(QStringLiteral("Ignoring a PC proxy address that is not an IPv4 address: ")),
             refused);

    QCOMPARE(proxyValue(USettingsStores::ProxyType), proxyType);
    QVERIFY(USettingsStores::proxyStore()
                ->value(QLatin1String(USettingsStores::IsDesignHasQrm))
                .toBool());
    const QString info = proxyType == QLatin1String("qpd")
                             ? QStringLiteral("Using QPD for QRM Proxy.\n127.0.52.11")
                         : proxyType == QLatin1String("qvx")
                             ? QStringLiteral("Using QVX for QRM Proxy.")
                             : QStringLiteral("There is no QRM Proxy configured for QVX or QPD.");
    QCOMPARE(proxyValue(USettingsStores::ProxyInfo), info);

    IInterface *transport = amplifier.transport();
    QVERIFY(transport);
    QCOMPARE(transport->protocol(), amplifier.protocol());
    QCOMPARE(amplifier.protocol()->transport(), transport);
    QCOMPARE(transport->owner(), &amplifier);
    auto *client = qobject_cast<ITcpClient *>(transport);
    if (address.isEmpty()) {
        QVERIFY(!client);
        QCOMPARE(transport->typeName(), QStringLiteral("Null Interface"));
        QVERIFY(!transport->open());
    } else {
        QVERIFY(client);
        QCOMPARE(client->address(), QHostAddress(address));
        // The port is the amplifier's own serial port, whether the address belongs to the
        // processor or to the PC.
        QCOMPARE(client->port(), 10077);
    }
    const bool pcChosen = proxyType == QLatin1String("qvx");
    // The monitor exists for the PC's address, which can change while the program runs. With the
    // processor as proxy, or with none, it must not be running.
    QCOMPARE(amplifier.isPcProxyActive(), pcChosen);
    QCOMPARE(amplifier.isProxyMonitorRunning(), pcChosen);
    if (pcChosen)
        QCOMPARE(amplifier.currentProxyAddress(), address);

    // Whatever the proxy, the amplifier's own poll and stream run online.
    amplifier.setOnline(true);
    QVERIFY(amplifier.restApiRepository()->isPolling());
    amplifier.setOnline(false);
    // Leaves no addresses behind for later tests. A failed check returns before this line, so a
    // test that needs empty stores has to set them itself.
    setPcAddresses(QString(), QString());
}

void tst_HChassis::proxyMonitorFollowsThePcAddress()
{
    // The only test on these two addresses.
    ProcessorPeer nine;
    QVERIFY(nine.listen(QHostAddress(QStringLiteral("127.0.0.9"))));
    ProcessorPeer ten;
    // The second peer listens on the port of the first, because the monitor changes the address of
    // the transport and not its port.
    QVERIFY(ten.listen(QHostAddress(QStringLiteral("127.0.0.10")), nine.port()));
    setPcAddresses(QStringLiteral("127.0.0.9"), QString());

    HChassis amplifier;
    // A look every quarter of its second.
    constexpr int MonitorMs = HChassis::ProxyMonitorMs / 4;
    // A quarter of a second is 250 ms, which is 10 ticks of 25 ms between looks. The limit used
    // below works out as 250 * 3 / 2 / 25 = 15 ticks. The interval is set before the monitor
    // starts.
    amplifier.setProxyMonitorMs(MonitorMs);
    loadAmplifier(&amplifier, QStringLiteral("127.0.52.13"));
    amplifier.setAttributes(designProperty("serialPortNumber", QString::number(nine.port())));
    amplifier.setFlags(NodeHasUsedChild);
    amplifier.setOnline(true);
    QTRY_COMPARE(nine.openConnections(), 1);
    auto *client = qobject_cast<ITcpClient *>(amplifier.transport());
    QVERIFY(client);
    QVERIFY(amplifier.isProxyMonitorRunning());

    LogLines log;
    const QString key = QLatin1String(USettingsStores::RuntimeQrmIp);
    const QString refused =
        QStringLiteral("Ignoring a PC proxy address that is not an IPv4 address: ");
    // A new address is followed, a refused value (logged once) and a removed
    // key keep the last one.
    AfterEachLook changes(
        amplifier.proxyMonitor(),
        {[&key] { USettingsStores::runtimeStore()->setValue(key, QStringLiteral("127.0.0.10")); },
         [&key] { USettingsStores::runtimeStore()->setValue(key, QStringLiteral("127.1")); },
         [&key] { USettingsStores::runtimeStore()->remove(key); }},
        [client, &refused] {
            return QStringLiteral("%1, %2 refused")
                .arg(client->address().toString())
                .arg(LogLines::count(refused));
        });
    // Three changes take four looks, about one second at this interval; the long limit is for slow
    // machines.
    QTRY_COMPARE_WITH_TIMEOUT(changes.states.size(), 3, 30000);
    // Counted in looks: the first look after each change has acted on it.
    QCOMPARE(changes.states, (QStringList{QStringLiteral("127.0.0.10, 0 refused"),
                                          QStringLiteral("127.0.0.10, 1 refused"),
                                          QStringLiteral("127.0.0.10, 1 refused")}));
    // Right one interval, 10 ticks; a doubled interval 20: halfway.
    for (int ticks : std::as_const(changes.ticks))
        QVERIFY2(ticks < MonitorMs * 3 / 2 / AfterEachLook::TickMs,
                 qPrintable(QStringLiteral("the look came %1 ticks after the change").arg(ticks)));
    QCOMPARE(amplifier.currentProxyAddress(), QStringLiteral("127.0.0.10"));
    // The new address went into the existing transport object, so pointers to it held elsewhere
    // stay valid.
    QCOMPARE(amplifier.transport(), client);
    // The next connection goes to the new address.
    nine.dropConnections();
    // Changing the address did not cut the open connection. It takes the drop at the first peer to
    // cause a new connection, and that one reaches the second peer.
    QTRY_COMPARE_WITH_TIMEOUT(ten.openConnections(), 1, 30000);
    QCOMPARE(nine.openConnections(), 0);

    // Later looks keep it too.
    QSignalSpy looks(&amplifier.proxyMonitor(), &QTimer::timeout);
    QTRY_VERIFY_WITH_TIMEOUT(looks.size() >= 3, 30000);
    QCOMPARE(client->address(), QHostAddress(QStringLiteral("127.0.0.10")));
    // Counted twice on purpose: by the short beginning, so that any second change would show, and
    // by the full text, to pin the old and the new address.
    QCOMPARE(log.count(QStringLiteral("Proxy IP Changed from ")), 1);
    QCOMPARE(log.count(QStringLiteral("Proxy IP Changed from 127.0.0.9 to 127.0.0.10")), 1);
    QCOMPARE(log.count(refused), 1);
    QCOMPARE(ten.openConnections(), 1);

    // Another choice ends the monitor at its first look after it.
    AfterEachLook ending(amplifier.proxyMonitor(), {[&amplifier] { amplifier.resetInterface(); }},
                         [&amplifier] {
                             return amplifier.isProxyMonitorRunning() ? QStringLiteral("running")
                                                                      : QStringLiteral("ended");
                         });
    QTRY_COMPARE_WITH_TIMEOUT(ending.states.size(), 1, 30000);
    // After the reset the PC is no longer the proxy. The monitor is not stopped by the reset
    // itself but notices this at its next look and ends there.
    QVERIFY(!amplifier.isPcProxyActive());
    QCOMPARE(ending.states.first(), QStringLiteral("ended"));
    // Right one interval, 10 ticks; a doubled interval 20: halfway.
    QVERIFY2(
        ending.ticks.first() < MonitorMs * 3 / 2 / AfterEachLook::TickMs,
        qPrintable(
            QStringLiteral("the look came %1 ticks after the change").arg(ending.ticks.first())));
    QCOMPARE(log.count(QStringLiteral("Not using the PC for Proxy. Ending the monitor.")), 1);
    amplifier.setOnline(false);
}

void tst_HChassis::reloadChangingAnAddressDecidesAgain()
{
    setPcAddresses(QString(), QString());
    HChassis main;
    main.setAttributes(designProperty("title", "NVA-610 (QPD)"));
    main.setAttributes(designProperty("ipAddress", "127.0.52.14"));
    HChassis amplifier;
    loadAmplifier(&amplifier, QStringLiteral("127.0.52.15"));
    amplifier.setMainChassis(&main);
    amplifier.decideAmplifierProxy();
    QPointer<IInterface> first = amplifier.transport();
    // 10055 is the default serial port, since none was set. It serves as the starting value that
    // the reload below has to change.
    QCOMPARE(qobject_cast<ITcpClient *>(first.data())->port(), 10055);

    // Read again with another serial port and the PC now asked for.
    HChassis twin;
    loadAmplifier(&twin, QStringLiteral("127.0.52.15"));
    twin.setAttributes(designProperty("serialPortNumber", "10078"));
    twin.setMainChassis(&main);
    twin.setProxyOnPc(true);
    twin.setProxyText(QStringLiteral("127.0.52.16"));
    amplifier.copyFrom(&twin);
    auto *client = qobject_cast<ITcpClient *>(amplifier.transport());
    QVERIFY(client);
    // Compared before the flush, while the old transport still exists, so the new one cannot have
    // been given the same memory.
    QVERIFY(client != first);
    QCOMPARE(client->address(), QHostAddress(QStringLiteral("127.0.52.16")));
    QCOMPARE(client->port(), 10078);
    QCOMPARE(proxyValue(USettingsStores::ProxyType), QStringLiteral("qvx"));
    flushDeferredDeletes();
    QVERIFY(first.isNull());

    // Read again unchanged: the same transport.
    amplifier.copyFrom(&twin);
    // The values already match after the first copy, so a second copy must not interrupt a working
    // connection.
    QCOMPARE(amplifier.transport(), client);
}

void tst_HChassis::mainProcessorLeavingTheTreeIsNoQpd()
{
    setPcAddresses(QString(), QString());
    HRoot root;
    auto *pMain = new HChassis;
    pMain->setAttributes(designProperty("title", "NVA-610 (QPD)"));
    pMain->setAttributes(designProperty("ipAddress", "127.0.52.17"));
    // The processor itself is not marked temporary, so what removes it below is that it has no
    // children.
    pMain->clearFlags(NodeTemporary);
    root.addChild(pMain);
    HChassis amplifier;
    loadAmplifier(&amplifier, QStringLiteral("127.0.52.18"));
    amplifier.setMainChassis(pMain);
    // A device without children is pruned after reading.
    root.deleteIfTemporary();
    QVERIFY(!root.count());
    // The amplifier's reference has become null along with the deleted processor. A pointer left
    // dangling would be used by the decision that follows.
    QVERIFY(!amplifier.mainChassis());
    LogLines log;
    amplifier.decideAmplifierProxy();
    // A processor that has gone is treated like one that was never set: the same line is logged,
    // and with no PC address stored the choice ends at "none".
    QCOMPARE(log.count(QStringLiteral("Failed to obtain QPD for QRM.")), 1);
    QCOMPARE(proxyValue(USettingsStores::ProxyType), QStringLiteral("none"));
}
