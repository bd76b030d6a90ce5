/*
 * Tests the I/O cards of a chassis: plain HAudioIO cards, the HNVALink and the HDante card. Cards
 * get their properties one at a time through setAttributes, as from a design, and several answers
 * also depend on the chassis they were added to. The tests follow a card from the lookup of its
 * module file and category, over its port labels and the signals sent by copyFrom, to the palette
 * model built from the root. Signal spies are attached before copyFrom runs, since they record
 * only later emissions.
 */
#include <QtTest>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QXmlAttributes>

#include "HAudioIO.h"
#include "HChassis.h"
#include "HDante.h"
#include "HNVALink.h"
#include "HRoot.h"
#include "support/NodeTestSupport.h"

namespace {

using NodeTestSupport::childTexts;
using NodeTestSupport::designProperty;

} // namespace

class tst_HAudioIO : public QObject
{
    Q_OBJECT
private slots:
    void moduleLookup_data();
    void moduleLookup();
    void collectByGroup_data();
    void collectByGroup();
    void linkPorts();
    void linkOnVeylinkChassis();
    void danteLabelsAndPins();
    void copyFromAnnouncesLabels();
    void dantePalette_data();
    void dantePalette();
};

void tst_HAudioIO::moduleLookup_data()
{
    QTest::addColumn<QString>("deviceType");
    QTest::addColumn<QString>("cardType");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("category");
    QTest::newRow("analog input") << "NVA"
                                  << "4ch Mic/Line Input" << 1 << ":/data/NVA/Input_2.xml"
                                  << "Analog I/O";
    QTest::newRow("digital output") << "NVA"
                                    << "8ch AES3 Out" << 2 << ":/data/NVA/Out_0.xml"
                                    << "Digital I/O";
    QTest::newRow("VoIP with suffix") << "NVA"
                                      << "VOIP Rx 2" << 1 << ":/data/NVA/VoipIn.xml"
                                      << "VoIP I/O";
    // The card name is matched with its case: "Voip" finds no file, while "VOIP Rx 2" does in
    // spite of its suffix.
    QTest::newRow("VoIP in other case") << "NVA"
                                        << "Voip" << 1 << ""
                                        << "Analog I/O";
    QTest::newRow("PSTN output") << "NVA"
                                 << "PSTN" << 2 << ":/data/NVA/TelephonyOut.xml"
                                 << "PSTN I/O";
    QTest::newRow("USB") << "NVA"
                         << "USB" << 1 << ":/data/NVA/UsbIn.xml"
                         << "USB I/O";
    // A plain HAudioIO with a Dante name gets neither a file nor a category of its own. The Dante
    // category comes with the HDante class, see danteLabelsAndPins.
    QTest::newRow("Dante line has no tab") << "NVA"
                                           << "Dante 64In64Out" << 1 << ""
                                           << "Analog I/O";
    QTest::newRow("unknown card") << "NVA"
                                  << "8ch Mystery" << 1 << ""
                                  << "Analog I/O";
    QTest::newRow("empty name skips blank lines") << "NVA"
                                                  << "" << 1 << ""
                                                  << "Analog I/O";
    // The device type selects the set of files: the same lookup leads below VT here and below NVA
    // in the rows above.
    QTest::newRow("amplifier") << "VT"
                               << "4x4 Mic/Line" << 2 << ":/data/VT/Amp_1.xml"
                               << "Amp I/O";
    QTest::newRow("amplifier digital") << "KD"
                                       << "4ch EDR Input" << 1 << ":/data/KD/Amp_In_1.xml"
                                       << "Digital I/O";
    // The same card as in the USB row, but direction 0 matches no module, so the path is empty and
    // the category keeps its initial value.
    QTest::newRow("no direction") << "NVA"
                                  << "USB" << 0 << ""
                                  << "Analog I/O";
}

void tst_HAudioIO::moduleLookup()
{
    QFETCH(QString, deviceType);
    QFETCH(QString, cardType);
    QFETCH(int, direction);
    QFETCH(QString, path);
    QFETCH(QString, category);
    HChassis chassis;
    // The card itself is given only its type and direction, so the device type can reach the
    // lookup only through the chassis.
    chassis.setDeviceType(deviceType);
    auto *pCard = new HAudioIO(cardType, direction);
    chassis.addChild(pCard);
    // The order of these three checks matters. A card starts as "Analog I/O", and getPath sets the
    // category as a side effect of finding the module. Asked before getPath, a USB card would
    // still answer "Analog I/O".
    QCOMPARE(pCard->category(), QStringLiteral("Analog I/O"));
    QCOMPARE(pCard->getPath("Level"), path);
    QCOMPARE(pCard->category(), category);
}

void tst_HAudioIO::collectByGroup_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("collected");
    // The analog group is the widest: it takes the link and the Dante card too, although both have
    // a category of their own.
    QTest::newRow("analog takes every card")
        << "Analog I/O" << QStringList{"analog", "link", "dante"};
    QTest::newRow("digital") << "Digital I/O" << QStringList{"link"};
    QTest::newRow("dante") << "Dante I/O" << QStringList{"dante"};
    // The group need not equal a category; this text differs from "Dante I/O" and still collects
    // the Dante card.
    QTest::newRow("any dante text") << "Dante cards" << QStringList{"dante"};
    QTest::newRow("groups") << "Groups" << QStringList{};
}

void tst_HAudioIO::collectByGroup()
{
    QFETCH(QString, group);
    QFETCH(QStringList, collected);
    HAudioIO analog("4ch Mic/Line Input", 1);
    HNVALink link;
    HDante dante("Dante 64In64Out", 1);
    analog.setLabel("analog");
    link.setLabel("link");
    dante.setLabel("dante");
    QList<HNode *> list;
    QStringList labels;
    // The return value must agree with what was appended. The list is shared by the three calls,
    // so it ends up in the order in which the nodes were asked.
    for (HNode *pNode : QList<HNode *>{&analog, &link, &dante})
        QCOMPARE(pNode->collectByGroup(group, &list), collected.contains(pNode->label()));
    for (const HNode *pNode : list)
        labels.append(pNode->label());
    QCOMPARE(labels, collected);
}

void tst_HAudioIO::linkPorts()
{
    HChassis chassis;
    auto *pLink = new HNVALink;
    chassis.addChild(pLink);
    // Only the first element names std::pair; the others take its type. Both members are deduced
    // as const char *, so texts of different length fit into one list.
    for (const auto &[name, value] : {std::pair{"label", "Link 1"},
                                      {"label1", "In A"},
                                      {"label2", "In B"},
                                      {"title", "NVALink Tx"}})
        pLink->setAttributes(designProperty(name, value));
    // A level property carries its range in two further attributes. rangeText joins them with the
    // maximum first, here "12,-60".
    QXmlAttributes level = designProperty("level3", "");
    level.append("max", QString(), "max", "12");
    level.append("min", QString(), "min", "-60");
    pLink->setAttributes(level);

    QCOMPARE(pLink->label(), QStringLiteral("Link 1"));
    QCOMPARE(pLink->title(), QStringLiteral("NVALink Tx"));
    QCOMPARE(pLink->portCount(), 2);
    // Port indexes start at 0 while the property names start at 1, so index 1 is "label2". The
    // link puts its own label and a dash in front.
    QCOMPARE(pLink->portLabel(1), QStringLiteral("Link 1-In B"));
    // An index past the end or below zero gives an empty text.
    QCOMPARE(pLink->portLabel(2), QString());
    QCOMPARE(pLink->portLabel(-1), QString());
    // The search takes the bare port name without the link's label, and its case must match.
    QCOMPARE(pLink->portIndexOf("In B"), 1);
    QCOMPARE(pLink->portIndexOf("in b"), -1);
    QCOMPARE(pLink->rangeText("level3"), QStringLiteral("12,-60"));
    QVERIFY(pLink->hasLevelRange());
    QCOMPARE(pLink->getPath(QString()), QStringLiteral(":/data/NVA/NVALink_0.xml"));
    QCOMPARE(pLink->direction(), 3);
    QCOMPARE(pLink->category(), QStringLiteral("Digital I/O"));
}

void tst_HAudioIO::linkOnVeylinkChassis()
{
    HChassis chassis;
    chassis.setDeviceType("TDA128");
    auto *pLink = new HNVALink;
    // The label is stored before the link has a chassis, and still the chassis type wins: label()
    // answers "Veylink" and not "Link 1".
    pLink->setAttributes(designProperty("label", "Link 1"));
    chassis.addChild(pLink);
    QCOMPARE(pLink->label(), QStringLiteral("Veylink"));
}

void tst_HAudioIO::danteLabelsAndPins()
{
    HChassis chassis;
    auto *pDante = new HDante("Dante 64In64Out", 1);
    chassis.addChild(pDante);
    // Two of the pins are unusable: "x" is no number and "99999999999" does not fit an int. Both
    // keep their place as 0, so later pins do not shift, and index 4, past the last pin, gives -1.
    for (const auto &[name, value] : {std::pair{"label", "Dante"},
                                      {"label1", "In A"},
                                      {"label2", "In B"},
                                      {"cardPin1", "3"},
                                      {"cardPin2", "x"},
                                      {"cardPin3", "5"},
                                      {"cardPin4", "99999999999"}})
        pDante->setAttributes(designProperty(name, value));
    QCOMPARE(pDante->label(), QStringLiteral("Dante"));
    // Unlike the link, the Dante card returns the port label without its own label in front.
    QCOMPARE(pDante->portLabel(1), QStringLiteral("In B"));
    QCOMPARE(pDante->portLabelCount(), 2);
    QCOMPARE(pDante->portIndexOf("In A"), 0);
    QCOMPARE(pDante->cardPinCount(), 4);
    QCOMPARE((QList<int>{pDante->cardPinAt(0), pDante->cardPinAt(1), pDante->cardPinAt(2),
                         pDante->cardPinAt(3), pDante->cardPinAt(4)}),
             (QList<int>{3, 0, 5, 0, -1}));
    // The Dante labels are counted by portLabelCount alone; portCount stays 0 even with two labels
    // set.
    QCOMPARE(pDante->portCount(), 0);
    QCOMPARE(pDante->getPath(QString()), QStringLiteral(":/data/NVA/Dante_0.xml"));
    QCOMPARE(pDante->category(), QStringLiteral("Dante I/O"));
}

void tst_HAudioIO::copyFromAnnouncesLabels()
{
    HChassis chassis;
    // Here the chassis label makes the link a "Veylink"; in linkOnVeylinkChassis the device type
    // did.
    chassis.setLabel("QA-2070C Hall");
    auto *pLink = new HNVALink;
    chassis.addChild(pLink);
    pLink->setAttributes(designProperty("label", "Link"));
    pLink->setAttributes(designProperty("label1", "A"));
    pLink->setAttributes(designProperty("label2", "B"));
    HNVALink twin;
    twin.setAttributes(designProperty("label", "Link 2"));
    twin.setAttributes(designProperty("label1", "A"));
    twin.setAttributes(designProperty("label2", "C"));
    twin.setAttributes(designProperty("label3", "D"));
    QSignalSpy linkSpy(pLink, &HNode::labelChangedByReload);
    pLink->copyFrom(&twin);
    // The link's own label is not announced; on a QA-2070C it is "Veylink".
    QCOMPARE(linkSpy.count(), 1);
    // Ports are compared by index: "A" is unchanged, "B" became "C", and "D" has no old name to
    // announce. Both texts carry the label of the link in the tree, not the twin's "Link 2".
    QCOMPARE(linkSpy.at(0), (QVariantList{"Veylink-B", "Veylink-C"}));
    QCOMPARE(pLink->portCount(), 3);

    HAudioIO card("4ch Mic/Line Input", 1);
    card.setLabel("Mic In");
    HAudioIO cardTwin("8ch AES3 In", 2);
    cardTwin.setLabel("Lectern In");
    QSignalSpy cardSpy(&card, &HNode::labelChangedByReload);
    card.copyFrom(&cardTwin);
    QCOMPARE(cardSpy.count(), 1);
    QCOMPARE(cardSpy.at(0), (QVariantList{"Mic In", "Lectern In"}));
    // copyFrom takes over the card type and the direction together with the label.
    QCOMPARE(card.cardType(), QStringLiteral("8ch AES3 In"));
    QCOMPARE(card.direction(), 2);

    HDante dante("Dante", 1);
    dante.setLabel("D1");
    dante.setAttributes(designProperty("label1", "X"));
    dante.setAttributes(designProperty("cardPin1", "4"));
    HDante danteTwin("Dante", 1);
    danteTwin.setLabel("D2");
    danteTwin.setAttributes(designProperty("label1", "Y"));
    danteTwin.setAttributes(designProperty("cardPin1", "8"));
    QSignalSpy danteSpy(&dante, &HNode::labelChangedByReload);
    dante.copyFrom(&danteTwin);
    QCOMPARE(danteSpy.count(), 2);
    // The port change comes before the card's own, and yet both port texts already carry the new
    // card label "D2".
    QCOMPARE(danteSpy.at(0), (QVariantList{"D2-X", "D2-Y"}));
    QCOMPARE(danteSpy.at(1), (QVariantList{"D1", "D2"}));
    // Pins are not copied: the card keeps its 4 although the twin has 8.
    QCOMPARE(dante.cardPinAt(0), 4);
}

void tst_HAudioIO::dantePalette_data()
{
    QTest::addColumn<QString>("deviceTitle");
    QTest::addColumn<QStringList>("ports");
    QTest::newRow("processor") << "NVA-610" << QStringList{"In A", "In B"};
    // For this device title the card is still listed, but without the port entries and the meters
    // below them.
    QTest::newRow("meters removed") << "NVA-77 II" << QStringList{};
}

void tst_HAudioIO::dantePalette()
{
    QFETCH(QString, deviceTitle);
    QFETCH(QStringList, ports);
    HRoot root;
    auto *pChassis = new HChassis;
    pChassis->setLabel("Device");
    pChassis->setTitle(deviceTitle);
    root.addChild(pChassis);
    auto *pDante = new HDante("Dante", 1);
    pDante->setLabel("Dante Card");
    pDante->setAttributes(designProperty("label1", "In A"));
    pDante->setAttributes(designProperty("label2", "In B"));
    pChassis->addChild(pDante);
    QStandardItemModel model;
    root.buildModel(&model);
    // Building the model also marks the node itself as listed.
    QVERIFY(pDante->hasFlags(NodeListed));
    const QList<QStandardItem *> folders =
        model.findItems("Dante I/O", Qt::MatchExactly | Qt::MatchRecursive);
    // Checked before folders.at(0) is read, which needs at least one element.
    QCOMPARE(folders.size(), 1);
    QCOMPARE(childTexts(folders.at(0)), QStringList{"Dante Card"});
    const QStandardItem *pCard = folders.at(0)->child(0);
    QCOMPARE(childTexts(pCard), ports);
    // Without ports the card has no child(1) to look into.
    if (!ports.isEmpty()) {
        QCOMPARE(childTexts(pCard->child(1)), QStringList{"Meter 2"});
        const QStandardItem *pControl = pCard->child(1)->child(0);
        // The meter item holds the address of the card as an integer, not that of a port, so the
        // node must outlive the model's use of it.
        QCOMPARE(pControl->data(PaletteNodeRole).toULongLong(),
                 quint64(reinterpret_cast<quintptr>(pDante)));
        QCOMPARE(int(pControl->flags()), 49 | 0x404);
    }
}

QTEST_MAIN(tst_HAudioIO)
#include "tst_HAudioIO.moc"
