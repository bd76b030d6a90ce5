/*
 * Checks what the node factory builds from a type name and a label, looking at the class, category
 * and flags of the node, the start values of a chassis, and the card type and direction of audio
 * nodes. QtTest pairs a slot with the slot of the same name ending in _data and runs it once per
 * row of that table, fetching the columns by name and type. A fresh factory is made for each row,
 * so rows share no state and may run in any order.
 */
#include <QtTest>

#include "HAudioIO.h"
#include "HChassis.h"
#include "HNodeFactory.h"

class tst_HNodeFactory : public QObject
{
    Q_OBJECT
private slots:
    void createsNodeOfType_data();
    void createsNodeOfType();
    void leavesOutTypes_data();
    void leavesOutTypes();
    void chassisConnectionDefaults_data();
    void chassisConnectionDefaults();
    void audioNodesTakeLabelAndDirection_data();
    void audioNodesTakeLabelAndDirection();
};

// Several type names lead to one class, so each row fixes both the class and the palette category.
// A type that gets a class of its own needs its row here changed too, since the comparison is on
// the exact class name.
void tst_HNodeFactory::createsNodeOfType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("category");
    QTest::newRow("NVA") << "NVA"
                         << "HChassis"
                         << "Chassis";
    QTest::newRow("TundraNva") << "TundraNva"
                               << "HChassis"
                               << "Chassis";
    QTest::newRow("Wembo") << "Wembo"
                           << "HChassis"
                           << "Chassis";
    QTest::newRow("RXK") << "RXK"
                         << "HChassis"
                         << "Chassis";
    QTest::newRow("Qa2070") << "Qa2070"
                            << "HChassis"
                            << "Chassis";
    QTest::newRow("Qa23AEC") << "Qa23AEC"
                             << "HChassis"
                             << "Chassis";
    QTest::newRow("Qa550c") << "Qa550c"
                            << "HChassis"
                            << "Chassis";
    QTest::newRow("Input") << "Input"
                           << "HAudioIO"
                           << "Analog I/O";
    QTest::newRow("Output") << "Output"
                            << "HAudioIO"
                            << "Analog I/O";
    QTest::newRow("NVALinkTx") << "NVALinkTx"
                               << "HNVALink"
                               << "Digital I/O";
    QTest::newRow("Veylink") << "Veylink"
                             << "HNVALink"
                             << "Digital I/O";
    QTest::newRow("PstnRx") << "PstnRx"
                            << "HAudioIO"
                            << "Analog I/O";
    QTest::newRow("PstnTx") << "PstnTx"
                            << "HAudioIO"
                            << "Analog I/O";
    QTest::newRow("VoipRx") << "VoipRx"
                            << "HAudioIO"
                            << "Analog I/O";
    QTest::newRow("VoipTx") << "VoipTx"
                            << "HAudioIO"
                            << "Analog I/O";
    QTest::newRow("UsbRx") << "UsbRx"
                           << "HAudioIO"
                           << "Analog I/O";
    QTest::newRow("UsbTx") << "UsbTx"
                           << "HAudioIO"
                           << "Analog I/O";
    QTest::newRow("DanteRx") << "DanteRx"
                             << "HDante"
                             << "Dante I/O";
    QTest::newRow("DanteTx") << "DanteTx"
                             << "HDante"
                             << "Dante I/O";
    QTest::newRow("Group") << "Group"
                           << "HGroup"
                           << "Groups";
    QTest::newRow("RCGroup") << "RCGroup"
                             << "HRCGroup"
                             << "RCGroups";
    QTest::newRow("RCRoom") << "RCRoom"
                            << "HRCRoom"
                            << "RCRooms";
    QTest::newRow("ParameterSet") << "ParameterSet"
                                  << "HParameterSet"
                                  << "ParameterSets";
    QTest::newRow("PanelList") << "PanelList"
                               << "HParameterSetList"
                               << "ParameterSetLists";
    // Type names are matched with case: "Input" gives an HAudioIO, while "input" is not recognised
    // and ends up as a plain HBlock.
    QTest::newRow("lower-case input is a block") << "input"
                                                 << "HBlock"
                                                 << "Blocks";
    // An unrecognised name is no error. It falls through to HBlock, unlike the names in
    // leavesOutTypes, which give no node at all.
    QTest::newRow("unknown name is a block") << "Gain"
                                             << "HBlock"
                                             << "Blocks";
    QTest::newRow("misspelt chassis is a block") << "Nva"
                                                 << "HBlock"
                                                 << "Blocks";
}

void tst_HNodeFactory::createsNodeOfType()
{
    QFETCH(QString, type);
    QFETCH(QString, className);
    QFETCH(QString, category);
    HNodeFactory factory;
    // The node comes back without a parent, so nothing else deletes it and the scoped pointer has
    // to. The same label is passed for every type, which shows that a label does not influence the
    // choice of class.
    QScopedPointer<HNode> pNode(factory.createNode(type, "4ch Mic/Line Input"));
    QVERIFY(pNode);
    // The meta-object names the most derived class that has Q_OBJECT. A cast would also accept a
    // subclass and so could not tell HDante or HNVALink from HAudioIO.
    QCOMPARE(QString::fromLatin1(pNode->metaObject()->className()), className);
    QCOMPARE(pNode->category(), category);
    QVERIFY(!pNode->parentNode());
    // The flags are compared as a whole, so an extra bit fails as well as a missing one. For "RXK"
    // the expected value is NodeTemporary | NodeChassis, for "Gain" it is NodeTemporary alone.
    const quint32 expectedFlags =
        NodeTemporary | (className == "HChassis" ? quint32(NodeChassis) : 0u);
    QCOMPARE(pNode->flags(), expectedFlags);
}

// These names must yield a null pointer instead of the HBlock used for unknown names, so the
// factory has to recognise them before it reaches that fallback.
void tst_HNodeFactory::leavesOutTypes_data()
{
    QTest::addColumn<QString>("type");
    // The empty type is a case too. Its first character is the terminating zero, so the row is
    // tagged "empty" and stays identifiable in the test output.
    for (const char *type : {"", "GPI", "GPO", "Serialin", "Serialout", "DeviceNode", "Pairo"})
        QTest::newRow(*type ? type : "empty") << QString::fromLatin1(type);
}

void tst_HNodeFactory::leavesOutTypes()
{
    QFETCH(QString, type);
    HNodeFactory factory;
    QVERIFY(!factory.createNode(type, QString()));
}

// Each row holds the port, platform and dashboard state that a chassis has straight from the
// factory, before anything else has set them. "NVA" and "Qa550c" are different types but share the
// platform "NVA" and port "10055".
void tst_HNodeFactory::chassisConnectionDefaults_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("serialPort");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("dashboard");
    QTest::newRow("array") << "RXK"
                           << "49494"
                           << "KVL40R" << true;
    QTest::newRow("processor") << "NVA"
                               << "10055"
                               << "NVA" << false;
    QTest::newRow("conference processor") << "Qa550c"
                                          << "10055"
                                          << "NVA" << false;
}

void tst_HNodeFactory::chassisConnectionDefaults()
{
    QFETCH(QString, type);
    QFETCH(QString, serialPort);
    QFETCH(QString, platform);
    QFETCH(bool, dashboard);
    HNodeFactory factory;
    QScopedPointer<HNode> pNode(factory.createNode(type, QString()));
    auto *pChassis = qobject_cast<HChassis *>(pNode.data());
    // The cast gives null for a missing node and for one of another class. QVERIFY leaves the
    // function on failure, so the calls below never see a null pointer.
    QVERIFY(pChassis);
    QCOMPARE(pChassis->serialPort(), serialPort);
    QCOMPARE(pChassis->platform(), platform);
    // The folder has no column of its own because it must equal the platform, for example "KVL40R"
    // for both on an "RXK".
    QCOMPARE(pChassis->getFolder(), platform);
    QCOMPARE(pChassis->isDashboardDevice(), dashboard);
}

// The direction follows from the type and not from the label: "Input" and "VoipRx" expect 1,
// "Output", "VoipTx" and "DanteTx" expect 2, and "Veylink" expects 3.
void tst_HNodeFactory::audioNodesTakeLabelAndDirection_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("cardType");
    QTest::addColumn<int>("direction");
    QTest::newRow("input") << "Input"
                           << "4ch Mic/Line Input"
                           << "4ch Mic/Line Input" << 1;
    QTest::newRow("output") << "Output"
                            << "8ch AES3 Out"
                            << "8ch AES3 Out" << 2;
    // A label with upper-case "VOIP" is cut down to that word, so "VOIP 2-line" becomes "VOIP".
    // The next row shows that the match respects case, as "Voip 2-line" is kept whole.
    QTest::newRow("voip shortened") << "VoipRx"
                                    << "VOIP 2-line"
                                    << "VOIP" << 1;
    QTest::newRow("voip lower case kept") << "VoipTx"
                                          << "Voip 2-line"
                                          << "Voip 2-line" << 2;
    QTest::newRow("dante") << "DanteTx"
                           << "Dante 16"
                           << "Dante 16" << 2;
    // A link node drops the label it is given, so its card type stays empty whatever text is
    // passed.
    QTest::newRow("link ignores label") << "Veylink"
                                        << "anything"
                                        << "" << 3;
}

void tst_HNodeFactory::audioNodesTakeLabelAndDirection()
{
    QFETCH(QString, type);
    QFETCH(QString, label);
    QFETCH(QString, cardType);
    QFETCH(int, direction);
    HNodeFactory factory;
    QScopedPointer<HNode> pNode(factory.createNode(type, label));
    // The rows include "DanteTx" and "Veylink", so this cast succeeds only while HDante and
    // HNVALink derive from HAudioIO.
    auto *pCard = qobject_cast<HAudioIO *>(pNode.data());
    QVERIFY(pCard);
    QCOMPARE(pCard->cardType(), cardType);
    QCOMPARE(pCard->direction(), direction);
}

// No widget or window is needed here, so the test runs on a core application and works without a
// display.
QTEST_GUILESS_MAIN(tst_HNodeFactory)
#include "tst_HNodeFactory.moc"
