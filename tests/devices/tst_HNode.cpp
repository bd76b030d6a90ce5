/*
 * Exercises HNode, partly through HBlock, HComposite, HChassis and HGroup: reading design
 * properties, finding template paths and slots, walking up to the chassis, matching and copying
 * nodes on a reload, and filling the palette model. Attribute tests feed properties one at a time
 * through designProperty and read the node back through fields. Template tests use TemplateNode,
 * whose getPath points to the test data folder, so that loadParameters and buildModel work on
 * files there. The palette folder, the chassis and the node's title have to be in place before
 * buildModel runs.
 */
#include <QtTest>
#include <QStandardItemModel>
#include <QXmlAttributes>

#include "CParameter.h"
#include "HBlock.h"
#include "HChassis.h"
#include "HComposite.h"
#include "HGroup.h"
#include "HNode.h"
#include "PProtocol.h"
#include "support/NodeTestSupport.h"

namespace {

// A block whose control templates come from the test data folder.
class TemplateNode : public HBlock
{
public:
    explicit TemplateNode(const QString &folder)
        : m_folder(folder)
    {
    }
    // Ignores the control name. Title "Tone EQ" with type number "0" gives ToneEQ_0.xml in the
    // data folder: the same file name the real path ends in, but without a chassis type before it.
    QString getPath(const QString &) override
    {
        // Works on a copy, because remove() changes the string in place and the node's title must
        // stay as set.
        QString title = m_title;
        title.remove(QLatin1Char(' '));
        return m_folder + QLatin1Char('/') + title + QLatin1Char('_') + m_typeNumber + ".xml";
    }

private:
    // Held without a trailing slash; getPath adds it.
    QString m_folder;
};

// A composite that has a protocol of its own, as a chassis does.
class OwningComposite : public HComposite
{
public:
    // Sets the inherited member directly, so that setUsedMarksParent can check that a child takes
    // over the protocol found at its parent.
    void ownProtocol(PProtocol *pProtocol) { m_pProtocol = pProtocol; }
};

// Builds the attributes of one property element. "level=0;12;-60" becomes value 0, max 12, min
// -60, with the maximum first. The limits are added only when there are exactly three parts;
// "high=0;3;" counts as three, so its min is present but empty.
QXmlAttributes designProperty(const QString &text)
{
    // "name=value" or "name=value;max;min"
    const QStringList parts = text.split(QLatin1Char(';'));
    // Splits at the first equals sign, so a value may contain further ones. It may not contain a
    // semicolon, as the text has already been split there.
    const int eq = parts.at(0).indexOf(QLatin1Char('='));
    QXmlAttributes attributes;
    attributes.append("name", QString(), "name", parts.at(0).left(eq));
    attributes.append("value", QString(), "value", parts.at(0).mid(eq + 1));
    if (parts.size() == 3) {
        attributes.append("max", QString(), "max", parts.at(1));
        attributes.append("min", QString(), "min", parts.at(2));
    }
    return attributes;
}

// Flattens the getters into one map, so that a table row names only the fields it is about. Lists
// become joined text, which lets a single comparison cover content and order.
QVariantMap fields(const HNode &node)
{
    // The joined text follows the map's key order, not the reading order: "low" read before "high"
    // still gives "high=3, low=1,2".
    QStringList range;
    for (auto it = node.rangeMap().cbegin(); it != node.rangeMap().cend(); ++it)
        range.append(it.key() + '=' + it.value());
    return {
        {"title", node.title()},
        {"label", node.label()},
        {"module", node.module()},
        {"channel", node.channel()},
        {"index", node.index()},
        {"nodeID", node.nodeNumber()},
        {"io", node.ioCount()},
        {"logic", node.logicCount()},
        {"channels", node.channelCount()},
        {"room", node.roomNumber()},
        {"rcGroup", node.rcGroupNumber()},
        {"telecon", node.teleconInputs()},
        {"mic", node.micInputs()},
        {"roomCombine", node.roomCombine()},
        {"max", node.maxText()},
        {"min", node.minText()},
        {"range", range.join(' ')},
        {"ports", node.portLabels().join(',')},
        {"inputs", node.inputLabels().join(',')},
        {"perControl", node.perControlTransforms()},
        {"levelRange", node.hasLevelRange()},
    };
}

// Keeps list order, so one QCOMPARE checks both which parameters are present and how they are
// sorted.
QStringList texts(const QList<CParameter *> &parameters)
{
    QStringList out;
    for (const CParameter *p : parameters)
        out.append(p->text());
    return out;
}

} // namespace

// A watcher for watchRemoval. That call gets the receiver without a slot, so the name and
// signature of onRemovingNode are part of what the test relies on.
class Receiver : public QObject
{
    Q_OBJECT
public:
    int calls = 0;
    // Good for comparing addresses only: when the test reads it, the node has already been
    // deleted.
    HNode *last = nullptr;
public slots:
    void onRemovingNode(HNode *pNode)
    {
        ++calls;
        last = pNode;
    }
};

// Slots share no members; each builds its own nodes and models, so they can run alone or in any
// order.
class tst_HNode : public QObject
{
    Q_OBJECT
private slots:
    void freshNodeDefaults();
    void attributeTable_data();
    void attributeTable();
    void getPath_data();
    void getPath();
    void channelFromString_data();
    void channelFromString();
    void moduleSlot_data();
    void moduleSlot();
    void nodeWithoutParent();
    void setUsedMarksParent();
    void deleteIfTemporaryKeepsUsedNode();
    void connectionAndChassisName_data();
    void connectionAndChassisName();
    void findChassisWarnsWithoutOne();
    void listLookupsOutOfRange();
    void getAttribute_data();
    void getAttribute();
    void findCounterpart();
    void copyFromKeepsStateMarks();
    void watchRemovalReachesWatcher();
    void loadParameters_data();
    void loadParameters();
    void conferenceRouterTrimming();
    void teleconInputsOutsideTheirRange_data();
    void teleconInputsOutsideTheirRange();
    void buildModelListsControls();
    void buildModelWithoutTemplateOrFolder();
    void buildModelGroupsToneEqAndMixer();
    void buildModelFollowsDeviceModel_data();
    void buildModelFollowsDeviceModel();
    void placeholdersWithoutMapsChangeNothing();
};

// Pins down the answers of a node that has read nothing: -1 where there is no sort key, port or
// pin, and empty lists. A fresh node is marked temporary, which deleteIfTemporary and copyFrom
// build on.
void tst_HNode::freshNodeDefaults()
{
    HNode node;
    QCOMPARE(node.flags(), quint32(NodeTemporary));
    QCOMPARE(node.sortKey(), -1);
    QCOMPARE(int(node.itemFlags()), 49);
    QCOMPARE(node.portIndex(), -1);
    QCOMPARE(node.pinIndex(), -1);
    // The list exists from the start, though empty; the pointer is checked first because the next
    // line dereferences it.
    QVERIFY(node.meteredNodes());
    QVERIFY(node.meteredNodes()->isEmpty());
    QCOMPARE(node.category(), QString());
    QCOMPARE(node.roomColor(1), QStringLiteral("black"));
    QVERIFY(node.comboColorList().isEmpty());
    QVERIFY(node.acceptControlDrop("Level", true));
    QCOMPARE(node.cardPinAt(0), -1);
    QCOMPARE(node.portIndexOf("x"), -1);
    // With a null first argument the second one comes back.
    QCOMPARE(node.chooseParent(nullptr, &node), &node);
}

// Properties are applied in the order listed, and that order matters, because the title already
// read decides what a later property does. "actionCount=4" after "Virtual GPO 1" gives an io count
// of 4; before it, the count stays 0.
void tst_HNode::attributeTable_data()
{
    QTest::addColumn<QStringList>("properties");
    QTest::addColumn<QVariantMap>("expected");
    QTest::newRow("actionCount after title")
        << QStringList{"label=L", "title=Virtual GPO 1", "actionCount=4"}
        << QVariantMap{{"label", "L"}, {"io", 4}, {"perControl", true}};
    QTest::newRow("actionCount before title") << QStringList{"actionCount=4", "title=Virtual GPO 1"}
                                              << QVariantMap{{"io", 0}, {"perControl", false}};
    // The same property lands in a different counter by title: the io count for a logic input, the
    // logic count for "Logic", and neither for "Gain".
    QTest::newRow("controlCount on logic input")
        << QStringList{"title=Logic Input 2", "controlCount=6"}
        << QVariantMap{{"io", 6}, {"logic", 0}, {"perControl", true}};
    QTest::newRow("controlCount on logic")
        << QStringList{"title=Logic", "controlCount=5"}
        << QVariantMap{{"io", 0}, {"logic", 5}, {"perControl", true}};
    QTest::newRow("controlCount on gain")
        << QStringList{"title=Gain", "controlCount=5"}
        << QVariantMap{{"io", 0}, {"logic", 0}, {"perControl", false}};
    // Text that is no number reads as 0, as channel=abc shows.
    QTest::newRow("integers") << QStringList{"module=3", "channel=abc", "index=7", "nodeID=12"}
                              << QVariantMap{
                                     {"module", 3}, {"channel", 0}, {"index", 7}, {"nodeID", 12}};
    // On a gain the limits go to max and min. On a room combiner, in the next row, they go into
    // the range map as "12,-60" instead. Both set levelRange.
    QTest::newRow("level on gain")
        << QStringList{"title=Gain", "level=0;12;-60"}
        << QVariantMap{{"max", "12"}, {"min", "-60"}, {"range", ""}, {"levelRange", true}};
    QTest::newRow("level on room combiner")
        << QStringList{"title=Standard Room Combiner", "level=0;12;-60"}
        << QVariantMap{{"max", ""}, {"min", ""}, {"range", "level=12,-60"}, {"levelRange", true}};
    // "low" counts as a range on a tone EQ, as in the next row, but is ignored on a room combiner.
    QTest::newRow("low on room combiner")
        << QStringList{"title=Standard Room Combiner", "low=0;1;2"}
        << QVariantMap{{"range", ""}, {"levelRange", false}};
    QTest::newRow("low mid high on tone eq")
        << QStringList{"title=Tone EQ", "low=0;1;2", "high=0;3;"}
        << QVariantMap{{"range", "high=3, low=1,2"}, {"levelRange", true}};
    // teleconInputs is ignored on a combiner and taken on the router in the next row, although
    // both are room devices.
    QTest::newRow("combiner room numbers")
        << QStringList{"title=General Purpose Room Combiner", "roomNumber=2", "rcGroupNumber=3",
                       "teleconInputs=2"}
        << QVariantMap{{"room", 2}, {"rcGroup", 3}, {"telecon", 0}};
    QTest::newRow("router") << QStringList{"title=Conference Room Router",
                                           "teleconInputs=2",
                                           "micInputs=0",
                                           "roomCombine=yes",
                                           "masterVolume=0;10;-80",
                                           "level=0;1;2"}
                            << QVariantMap{{"telecon", 2},
                                           {"mic", 0},
                                           {"roomCombine", "yes"},
                                           {"range", "level=1,2 masterVolume=10,-80"}};
    QTest::newRow("router names on gain")
        << QStringList{"title=Gain", "teleconInputs=2", "masterVolume=0;1;2", "roomNumber=4"}
        << QVariantMap{{"telecon", 0}, {"range", ""}, {"room", 0}, {"levelRange", false}};
    // A mixer title takes the channel count but not the level limits. The input label is read all
    // the same, and the "two inputLabel1" row shows that this needs no title.
    QTest::newRow("mixer takes channelCount only")
        << QStringList{"title=AMM 8", "channelCount=8", "level=0;1;2", "inputLabel1=Lectern"}
        << QVariantMap{{"channels", 8},
                       {"perControl", true},
                       {"max", ""},
                       {"levelRange", false},
                       {"inputs", "Lectern"}};
    QTest::newRow("channelCount on gain") << QStringList{"title=Gain", "channelCount=8"}
                                          << QVariantMap{{"channels", 0}, {"perControl", false}};
    // level2 fills max and min here but not on a gain, as the next row shows. The outName values
    // become port labels in reading order.
    QTest::newRow("level2 on usb in")
        << QStringList{"title=USB In", "level2=0;6;-40", "outName1=PC", "outName2=Mac"}
        << QVariantMap{{"max", "6"}, {"min", "-40"}, {"ports", "PC,Mac"}};
    QTest::newRow("level2 on gain") << QStringList{"title=Gain", "level2=0;6;-40"}
                                    << QVariantMap{{"max", ""}, {"levelRange", false}};
    // label10 must not pass for label1 because of its first six characters, and label1 fills the
    // port labels without touching the node's own label.
    QTest::newRow("label1 and label10 on usb out")
        << QStringList{"title=USB Out", "label1=Left", "label10=Ten"}
        << QVariantMap{{"ports", "Left"}, {"label", ""}};
    // Input labels are appended in reading order and not placed by the number in the name, so two
    // inputLabel1 and one inputLabel12 give three entries with no gap.
    QTest::newRow("two inputLabel1")
        << QStringList{"inputLabel1=A", "inputLabel1=B", "inputLabel12=C"}
        << QVariantMap{{"inputs", "A,B,C"}};
    QTest::newRow("names compare case-sensitively")
        << QStringList{"Title=Gain", "LABEL=x"} << QVariantMap{{"title", ""}, {"label", ""}};
}

void tst_HNode::attributeTable()
{
    QFETCH(QStringList, properties);
    QFETCH(QVariantMap, expected);
    HNode node;
    for (const QString &p : properties)
        node.setAttributes(designProperty(p));
    const QVariantMap actual = fields(node);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Catches a misspelt key in a row. A key not in the map would give an invalid value whose
        // text is empty, and that would pass wherever an empty text is expected.
        QVERIFY2(actual.contains(it.key()), qPrintable(it.key()));
        // Compared as text, so that numbers, flags and strings can share one table; a bool reads
        // "true" or "false" on both sides.
        QCOMPARE(actual.value(it.key()).toString(), it.value().toString());
    }
}

// The path consists of a folder, the title without blanks, and the type number. The folder is
// normally the chassis type; the array row shows a title for which it is a different one. Without
// a chassis the folder part is empty and two slashes meet.
void tst_HNode::getPath_data()
{
    QTest::addColumn<QString>("chassisType");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("typeNumber");
    QTest::addColumn<QString>("path");
    QTest::newRow("conference router") << "NVA"
                                       << "Conference Room Router"
                                       << "0"
                                       << ":/data/NVA/ConferenceRoomRouter_0.xml";
    QTest::newRow("tone eq") << "NVA"
                             << "Tone EQ"
                             << "0"
                             << ":/data/NVA/ToneEQ_0.xml";
    QTest::newRow("array folder") << "RXK"
                                  << "Array Gain"
                                  << "1"
                                  << ":/data/KVL40R/ArrayGain_1.xml";
    QTest::newRow("no chassis") << ""
                                << "Gain"
                                << "0"
                                << ":/data//Gain_0.xml";
}

void tst_HNode::getPath()
{
    QFETCH(QString, chassisType);
    QFETCH(QString, title);
    QFETCH(QString, typeNumber);
    QFETCH(QString, path);
    HChassis chassis(chassisType);
    auto *pBlock = new HBlock;
    pBlock->setTitle(title);
    pBlock->setTypeNumber(typeNumber);
    if (!chassisType.isEmpty())
        chassis.addChild(pBlock);
    // getPath logs its result. Registering the exact text before the call also checks that the log
    // names the path and the control.
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable("HNode::getPath returning " + path + ", control = Level"));
    QCOMPARE(pBlock->getPath("Level"), path);
    // A block given to the chassis is left to it; only the one without a parent is deleted here.
    if (chassisType.isEmpty())
        delete pBlock;
}

// The second word is the channel, counted from 1 in the text and from 0 in the result, so "Mic 3
// Mute" gives 2. A run of white space counts as one separator. -1 stands for failure: no second
// word, no number, or one too large for an int.
void tst_HNode::channelFromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("channel");
    QTest::newRow("mic 3 mute") << "Mic 3 Mute" << 2;
    QTest::newRow("mic 1") << "Mic 1" << 0;
    QTest::newRow("whitespace run") << "Mic \t 4" << 3;
    QTest::newRow("one word") << "Mic" << -1;
    QTest::newRow("not a number") << "Mic x" << -1;
    QTest::newRow("out of range") << "Mic 99999999999" << -1;
    QTest::newRow("empty") << "" << -1;
}

void tst_HNode::channelFromString()
{
    QFETCH(QString, text);
    QFETCH(int, channel);
    HNode node;
    // A negative expected channel also marks the rows that must warn, with the original text at
    // the end of the message.
    if (channel < 0)
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable("Failed to convert string attribute to channel number. "
                                        "Original value: "
                                        + text));
    QCOMPARE(node.channelFromString(text), channel);
}

// Gives the slot expected for a card title under a parent title, with a port index of -1 meaning
// none is set. Numbered inputs and outputs map to slots by range, and a number past the last range
// keeps its own value: under "NVA-930", input 5 goes to slot 3, but output 5 stays 5.
void tst_HNode::moduleSlot_data()
{
    QTest::addColumn<QString>("parentTitle");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("portIndex");
    QTest::addColumn<int>("slot");
    QTest::newRow("930A input 5") << "NVA-930A"
                                  << "Input 5" << -1 << 3;
    QTest::newRow("930 output 5 keeps n") << "NVA-930"
                                          << "Output 5" << -1 << 5;
    QTest::newRow("930 output 2") << "NVA-930"
                                  << "Output 2" << -1 << 2;
    QTest::newRow("930AD link") << "NVA-930AD"
                                << "Veylink" << -1 << 5;
    // A single word that matches no rule gives -1, whereas a second word that is no number, as in
    // the next row, gives 0.
    QTest::newRow("930 one word, no rule") << "NVA-930"
                                           << "Gain" << -1 << -1;
    QTest::newRow("930 not a number") << "NVA-930"
                                      << "Input x" << -1 << 0;
    // The title is split at each single blank here, so the second word is empty and reads as 0.
    // channelFromString differs: there a run of white space is one separator.
    QTest::newRow("930 double blank") << "NVA-930"
                                      << "Input  5" << -1 << 0;
    QTest::newRow("2070C input 9") << "QA-2070C"
                                   << "Input 9" << -1 << 5;
    QTest::newRow("2070 output 6") << "QA-2070"
                                   << "Output 6" << -1 << 2;
    QTest::newRow("2070 input 13 keeps n") << "QA-2070"
                                           << "Input 13" << -1 << 13;
    QTest::newRow("2070 usb") << "QA-2070"
                              << "USB In" << -1 << 10;
    QTest::newRow("2070 pstn") << "QA-2070"
                               << "PSTN Rx" << -1 << 11;
    QTest::newRow("2070 voip") << "QA-2070"
                               << "VoIP Rx" << -1 << 9;
    QTest::newRow("2070 dante") << "QA-2070"
                                << "Dante Rx" << -1 << 7;
    QTest::newRow("610A input 5") << "NVA-610A"
                                  << "Input 5" << -1 << 3;
    QTest::newRow("610 output 7") << "NVA-610"
                                  << "Output 7" << -1 << 4;
    QTest::newRow("610AD link") << "NVA-610AD"
                                << "NVALink 1" << -1 << 5;
    QTest::newRow("610 dante") << "NVA-610"
                               << "Dante Rx" << -1 << 6;
    QTest::newRow("350 output 9") << "NVA-350"
                                  << "Output 9" << -1 << 4;
    QTest::newRow("350 input 5 keeps n") << "NVA-350"
                                         << "Input 5" << -1 << 5;
    QTest::newRow("970 input 14") << "NVA-970"
                                  << "Input 14" << -1 << 4;
    QTest::newRow("970 output has no rule") << "NVA-970"
                                            << "Output 1" << -1 << 1;
    QTest::newRow("550C input 2") << "QA-550C"
                                  << "Input 2" << -1 << 3;
    QTest::newRow("550C output 3") << "QA-550C"
                                   << "Output 3" << -1 << 1;
    QTest::newRow("23AEC dante") << "QA-23AEC"
                                 << "Dante Rx" << -1 << 7;
    QTest::newRow("23AEC input keeps n") << "QA-23AEC"
                                         << "Input 2" << -1 << 2;
    // The second word is "In", not 3, so the title alone gives 0. Amplifier cards need the port
    // index.
    QTest::newRow("amp analog in, word not a number") << "VT6160N"
                                                      << "Analog In 3" << -1 << 0;
    // The port index counts from 0, so 2 is the third port and falls in slot 1. Further down, port
    // 4 is the fifth and gives slot 2, while port 8 is the ninth and keeps 9.
    QTest::newRow("amp analog in by port") << "VT6160N"
                                           << "Analog In 3" << 2 << 1;
    QTest::newRow("amp port index") << "KD10"
                                    << "Analog In" << 0 << 1;
    QTest::newRow("amp output by port") << "QRM-4"
                                        << "Amp Output 1" << 4 << 2;
    QTest::newRow("amp beyond eight") << "QRM-4"
                                      << "Digital In" << 8 << 9;
    // Set past the reader's bound: the port plus one would overflow.
    QTest::newRow("amp port at the integer limit") << "QRM-4"
                                                   << "Digital In" << INT_MAX << 0;
    QTest::newRow("amp parent out") << "VT Out Frame"
                                    << "Channel 2" << -1 << 2;
    // A parent title without rules of its own falls back to the number in the card's title.
    QTest::newRow("unknown device") << "Other"
                                    << "Input 3" << -1 << 3;
    // Every range at both ends and every fixed slot of each processor family.
    struct Row
    {
        const char *parent;
        const char *title;
        int slot;
    };
    // Values at both ends of a range catch a bound that is off by one. For "QA-2070", inputs 1 and
    // 4 share slot 3, 5 and 8 share slot 4, and 12 is still in slot 5; output 9 is past the last
    // range and keeps its number.
    const Row rows[] = {
        {"QA-2070", "Input 1", 3},   {"QA-2070", "Input 4", 3},    {"QA-2070", "Input 5", 4},
        {"QA-2070", "Input 8", 4},   {"QA-2070", "Input 12", 5},   {"QA-2070", "Output 1", 1},
        {"QA-2070", "Output 4", 1},  {"QA-2070", "Output 5", 2},   {"QA-2070", "Output 8", 2},
        {"QA-2070", "Output 9", 9},  {"QA-2070", "Veylink", 6},    {"NVA-610", "Input 1", 1},
        {"NVA-610", "Input 4", 1},   {"NVA-610", "Input 8", 3},    {"NVA-610", "Input 9", 9},
        {"NVA-610", "Output 1", 2},  {"NVA-610", "Output 4", 2},   {"NVA-610", "Output 5", 4},
        {"NVA-610", "Output 8", 4},  {"NVA-610", "Veylink", 5},    {"NVA-930", "Input 1", 1},
        {"NVA-930", "Input 4", 1},   {"NVA-930", "Input 8", 3},    {"NVA-930", "Input 9", 4},
        {"NVA-930", "Input 12", 4},  {"NVA-930", "Input 13", 13},  {"NVA-930", "Output 1", 2},
        {"NVA-930", "Output 4", 2},  {"NVA-930", "NVALink 2", 5},  {"NVA-930", "Dante Rx", 6},
        {"NVA-350", "Input 1", 1},   {"NVA-350", "Input 4", 1},    {"NVA-350", "Output 1", 2},
        {"NVA-350", "Output 4", 2},  {"NVA-350", "Output 5", 3},   {"NVA-350", "Output 8", 3},
        {"NVA-350", "Output 12", 4}, {"NVA-350", "Output 13", 13}, {"NVA-350", "Veylink", 5},
        {"NVA-350", "NVALink 1", 5}, {"NVA-970", "Input 1", 1},    {"NVA-970", "Input 4", 1},
        {"NVA-970", "Input 5", 2},   {"NVA-970", "Input 8", 2},    {"NVA-970", "Input 9", 3},
        {"NVA-970", "Input 12", 3},  {"NVA-970", "Input 13", 4},   {"NVA-970", "Input 16", 4},
        {"NVA-970", "Input 17", 17}, {"NVA-970", "Veylink", 5},    {"NVA-970", "NVALink 1", 5},
        {"QA-550C", "Input 1", 3},   {"QA-550C", "Input 4", 3},    {"QA-550C", "Input 5", 5},
        {"QA-550C", "Output 1", 1},  {"QA-550C", "Output 4", 1},   {"QA-550C", "Output 5", 5},
        {"QA-550C", "Veylink", 6},   {"QA-550C", "Dante Rx", 7},   {"QA-550C", "VoIP Rx", 9},
        {"QA-550C", "USB In", 10},   {"QA-550C", "PSTN Tx", 11},
    };
    // The port index is -1 for this whole table, so the slot comes from the two titles alone. Row
    // names are made from both titles, which tells a failing pair at once.
    for (const Row &row : rows)
        QTest::addRow("%s %s", row.parent, row.title)
            << QString::fromLatin1(row.parent) << QString::fromLatin1(row.title) << -1 << row.slot;
}

// The rules go by the parent's title, so a plain composite carrying that title will do and no
// chassis is needed.
void tst_HNode::moduleSlot()
{
    QFETCH(QString, parentTitle);
    QFETCH(QString, title);
    QFETCH(int, portIndex);
    QFETCH(int, slot);
    HComposite parent;
    parent.setTitle(parentTitle);
    auto *pCard = new HBlock;
    pCard->setTitle(title);
    pCard->setPortIndex(portIndex);
    parent.addChild(pCard);
    QCOMPARE(pCard->moduleSlot(), slot);
}

// Calls that look upwards must cope with a missing parent. setUsed(true) leaves the flags as they
// were, so a node outside a tree does not become used.
void tst_HNode::nodeWithoutParent()
{
    HNode node;
    node.setUsed(true);
    QCOMPARE(node.flags(), quint32(NodeTemporary));
    // The node lives on the stack, so it matters that this declines to delete it.
    QVERIFY(!node.deleteByUsed(false));
    QStandardItemModel model;
    QVERIFY(!node.findModelItem(&model, QString()));
    QCOMPARE(node.getFolder(), QString());
    QVERIFY(node.completeLoad());
    QVERIFY(!node.protocol());
    QCOMPARE(node.moduleSlot(), -1);
}

// Marking a child as used also marks its parent. The way back is not symmetric: clearUsed removes
// the child's own mark, and the parent keeps NodeHasUsedChild until clearChildUsedMark is called
// on the parent itself.
void tst_HNode::setUsedMarksParent()
{
    OwningComposite parent;
    PProtocol protocol;
    parent.ownProtocol(&protocol);
    auto *pNode = new HBlock;
    pNode->setTitle("Gain");
    parent.addChild(pNode);
    // After completeLoad the child holds its parent's protocol, so the parent must have one before
    // this call.
    QVERIFY(pNode->completeLoad());
    QCOMPARE(pNode->protocol(), &protocol);

    pNode->setUsed(true);
    QVERIFY(pNode->isUsed());
    QVERIFY(parent.hasFlags(NodeHasUsedChild));
    pNode->clearUsed();
    QVERIFY(!pNode->hasFlags(NodeUsed));
    QVERIFY(parent.hasFlags(NodeHasUsedChild));
    // Set by hand, as this block has no children; it only gives clearChildUsedMark something to
    // remove.
    pNode->setFlags(NodeHasUsedChild);
    pNode->clearChildUsedMark();
    QVERIFY(!pNode->hasFlags(NodeHasUsedChild));
}

// Covers the two reasons to keep a node, being used or not being temporary, and then the one case
// that deletes. removingNode must be emitted for a real deletion and not for a refused one.
void tst_HNode::deleteIfTemporaryKeepsUsedNode()
{
    HComposite parent;
    auto *pUsed = new HBlock;
    // The parent has to come first: setUsed has no effect on a node without one.
    parent.addChild(pUsed);
    pUsed->setUsed(true);
    QSignalSpy usedSpy(pUsed, &HNode::removingNode);
    QVERIFY(!pUsed->deleteIfTemporary());
    QCOMPARE(usedSpy.count(), 0);

    auto *pKept = new HBlock;
    pKept->clearFlags(NodeTemporary);
    QVERIFY(!pKept->deleteIfTemporary());
    delete pKept;

    // A QPointer turns null when its object is destroyed, which is how the last check proves the
    // deletion.
    QPointer<HNode> pTemporary = new HBlock;
    QSignalSpy spy(pTemporary.data(), &HNode::removingNode);
    // Taken while the node is alive, because the QPointer can no longer give the address
    // afterwards. It is compared with the signal's argument and never dereferenced.
    HNode *pRaw = pTemporary.data();
    QVERIFY(pTemporary->deleteIfTemporary());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<HNode *>(), pRaw);
    QVERIFY(pTemporary.isNull());
}

void tst_HNode::connectionAndChassisName_data()
{
    QTest::addColumn<int>("chassisNumber");
    QTest::addColumn<bool>("underChassis");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("chassisName");
    QTest::newRow("chassis number 0") << 0 << true << "Main DSP"
                                      << "Main DSP";
    QTest::newRow("chassis number 3") << 3 << true << "Chassis|||3"
                                      << "Main DSP";
    QTest::newRow("no chassis") << 3 << false << "???"
                                << "???";
}

// The block has a parent in every row. In the last one it is a plain composite without the
// NodeChassis flag, so the search upwards must pass it by and find nothing.
void tst_HNode::connectionAndChassisName()
{
    QFETCH(int, chassisNumber);
    QFETCH(bool, underChassis);
    QFETCH(QString, connection);
    QFETCH(QString, chassisName);
    HChassis chassis;
    HComposite plain;
    chassis.setLabel("Main DSP");
    chassis.setNodeNumber(chassisNumber);
    auto *pBlock = new HBlock;
    pBlock->setLabel("Gain 1");
    pBlock->setNodeNumber(9);
    if (underChassis)
        chassis.addChild(pBlock);
    else
        plain.addChild(pBlock);
    QCOMPARE(pBlock->connectionName(), connection);
    QCOMPARE(pBlock->chassisName(), chassisName);
    QCOMPARE(pBlock->findAncestorWithFlags(NodeChassis), underChassis ? &chassis : nullptr);
}

// A failed search warns with the label of the node where it ended, here the composite at the top.
// The chassis case needs no expected message.
void tst_HNode::findChassisWarnsWithoutOne()
{
    HComposite top;
    top.setLabel("Top");
    auto *pBlock = new HBlock;
    top.addChild(pBlock);
    QTest::ignoreMessage(QtWarningMsg, "No chassis found in a parent search from Top");
    QVERIFY(!pBlock->findChassis());

    HChassis chassis;
    auto *pInner = new HBlock;
    chassis.addChild(pInner);
    QCOMPARE(pInner->findChassis(), &chassis);
}

// An index below 0 or past the end gives a fallback instead of failing: "noPortLabel" for port
// labels, an empty text for list entries and for a range name that was not read.
void tst_HNode::listLookupsOutOfRange()
{
    HNode node;
    // Comes before label1, because only a title such as "USB Out" turns that property into a port
    // label.
    node.setTitle("USB Out");
    node.setAttributes(designProperty("label1=Left"));
    node.setAttributes(designProperty("inputLabel1=Lectern"));
    QCOMPARE(node.portLabelAt(0), QStringLiteral("Left"));
    QCOMPARE(node.portLabelAt(1), QStringLiteral("noPortLabel"));
    QCOMPARE(node.portLabelAt(-1), QStringLiteral("noPortLabel"));
    QCOMPARE(node.listEntry(0), QStringLiteral("Lectern"));
    QCOMPARE(node.listEntry(1), QString());
    QCOMPARE(node.listEntry(-1), QString());
    QCOMPARE(node.rangeText("level"), QString());
}

// Attribute names differ from property names: the type number is asked for as "typenum", and
// "nodeID", though known as a property, gives an empty text here.
void tst_HNode::getAttribute_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("category") << "category"
                              << "Groups";
    QTest::newRow("id") << "id"
                        << "17";
    QTest::newRow("label") << "label"
                           << "Zone";
    QTest::newRow("title") << "title"
                           << "Group";
    QTest::newRow("typenum") << "typenum"
                             << "2";
    QTest::newRow("other") << "nodeID"
                           << "";
}

// Uses a group because its category is "Groups" without any set-up, while a plain HNode has none.
void tst_HNode::getAttribute()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    HGroup group;
    group.setId("17");
    group.setLabel("Zone");
    group.setTitle("Group");
    group.setTypeNumber("2");
    QCOMPARE(group.getAttribute(name), value);
    // The search starts at the node itself. In the "nodeID" row both the answer and the value
    // looked for are empty, and that still counts as a match.
    QCOMPARE(group.findByAttribute(name, value), &group);
}

// The blocks agree in number, title and type number, so the index decides. Where two blocks fit
// fully, the first in child order is taken.
void tst_HNode::findCounterpart()
{
    HNode lone;
    QVERIFY(!lone.findCounterpart(nullptr));

    HComposite root;
    // Returns a block on the heap. Those added to root are left to it; the two used only for
    // searching are held by scoped pointers.
    auto make = [](int number, const QString &title, int index) {
        auto *pBlock = new HBlock;
        pBlock->setNodeNumber(number);
        pBlock->setTitle(title);
        pBlock->setTypeNumber("0");
        pBlock->setAttributes(designProperty(QStringLiteral("index=%1").arg(index)));
        return pBlock;
    };
    HBlock *pOther = make(5, "Gain", 1);
    HBlock *pFirst = make(5, "Gain", 2);
    HBlock *pSecond = make(5, "Gain", 2);
    root.addChild(pOther);
    root.addChild(pFirst);
    root.addChild(pSecond);

    QScopedPointer<HBlock> pNew(make(5, "Gain", 2));
    QCOMPARE(pNew->findCounterpart(&root), pFirst);
    // Index 3 does not occur in the tree, and agreeing in everything else is not enough.
    QScopedPointer<HBlock> pUnmatched(make(5, "Gain", 3));
    QVERIFY(!pUnmatched->findCounterpart(&root));
}

// On a reload the existing node stays and takes over what the twin has read. Its own used, listed
// and used-child marks survive, the twin's other marks are added, and sort key, limits, parameters
// and parent are left alone.
void tst_HNode::copyFromKeepsStateMarks()
{
    HComposite parent;
    PProtocol ownProtocol;
    PProtocol otherProtocol;
    auto *pExisting = new HBlock;
    parent.addChild(pExisting);
    pExisting->clearFlags(NodeTemporary);
    pExisting->setUsed(true);
    pExisting->setFlags(NodeListed | NodeHasUsedChild);
    pExisting->setSortKey(4);
    // The title must precede the level property, as it decides that the limits are stored as max
    // and min, which are checked after the copy.
    pExisting->setTitle("Gain");
    pExisting->setAttributes(designProperty("level=0;12;-60"));
    pExisting->parameters().append(new CParameter);

    HBlock twin;
    // pExisting has no protocol of its own and therefore takes this one; keeper, further down,
    // already has one.
    twin.setProtocol(&otherProtocol);
    twin.clearFlags(NodeTemporary);
    twin.setFlags(NodeMainChassis | NodeSeen);
    for (const char *p : {"title=Gain 2", "label=Stage", "module=2", "channel=3", "index=4",
                          "nodeID=5", "inputLabel1=A"})
        twin.setAttributes(designProperty(QString::fromLatin1(p)));
    twin.setTypeNumber("1");
    twin.setId("9");

    pExisting->copyFrom(&twin);
    QCOMPARE(pExisting->flags(),
             quint32(NodeUsed | NodeListed | NodeHasUsedChild | NodeMainChassis | NodeSeen));
    QCOMPARE(pExisting->label(), QStringLiteral("Stage"));
    QCOMPARE(pExisting->title(), QStringLiteral("Gain 2"));
    QCOMPARE(pExisting->module(), 2);
    QCOMPARE(pExisting->channel(), 3);
    QCOMPARE(pExisting->index(), 4);
    QCOMPARE(pExisting->nodeNumber(), 5);
    QCOMPARE(pExisting->typeNumber(), QStringLiteral("1"));
    QCOMPARE(pExisting->id(), QStringLiteral("9"));
    QCOMPARE(pExisting->inputLabels(), QStringList{"A"});
    QCOMPARE(pExisting->protocol(), &otherProtocol);
    // What the twin does not carry stays.
    QCOMPARE(pExisting->sortKey(), 4);
    QCOMPARE(pExisting->maxText(), QStringLiteral("12"));
    QCOMPARE(pExisting->parameters().size(), 1);
    QCOMPARE(pExisting->parentNode(), &parent);

    // A node that has a protocol keeps it.
    HBlock keeper;
    keeper.setProtocol(&ownProtocol);
    keeper.copyFrom(&twin);
    QCOMPARE(keeper.protocol(), &ownProtocol);
    // A fresh block starts out temporary and the twin is not, so the temporary mark follows the
    // twin and is not kept like the used mark.
    QCOMPARE(keeper.flags(), quint32(NodeMainChassis | NodeSeen));
}

void tst_HNode::watchRemovalReachesWatcher()
{
    Receiver receiver;
    auto *pNode = new HBlock;
    // Stored as HNode pointer before the node goes, to compare with the address the watcher was
    // given.
    HNode *pRaw = pNode;
    pNode->watchRemoval(&receiver);
    QVERIFY(pNode->deleteIfTemporary());
    QCOMPARE(receiver.calls, 1);
    QCOMPARE(receiver.last, pRaw);
}

// The kind tells three outcomes apart: 0 for no template file, 1 for a template that yields no
// parameters, 2 for one that does. A file that breaks off inside its first parameter gives 1, and
// the unfinished parameter is not kept.
void tst_HNode::loadParameters_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("no template") << "Missing" << 0 << QStringList();
    QTest::newRow("template without parameters") << "Complete Panel" << 1 << QStringList();
    QTest::newRow("parameters") << "Gain" << 2 << QStringList{"Level", "Mute"};
    QTest::newRow("malformed, first parameter unfinished") << "truncated" << 1 << QStringList();
}

void tst_HNode::loadParameters()
{
    QFETCH(QString, title);
    QFETCH(int, kind);
    QFETCH(QStringList, names);
    // QFINDTESTDATA searches the usual places around the test, so it does not depend on the
    // working directory. Title and type number then pick the file: "Gain" with "0" reads
    // Gain_0.xml.
    TemplateNode node(QFINDTESTDATA("data"));
    node.setTitle(title);
    node.setTypeNumber("0");
    // Only the broken file makes the XML reader complain; the row is recognised by its title.
    if (title == QLatin1String("truncated"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Fatal error on line"));
    QCOMPARE(node.loadParameters(), kind);
    QCOMPARE(texts(node.parameters()), names);
}

// The 26 loaded parameters shrink to 12: the eight master, program and mix entries, nothing for
// microphones because micInputs is 0, and a level and a mute for each of two far ends.
void tst_HNode::conferenceRouterTrimming()
{
    TemplateNode node(QFINDTESTDATA("data"));
    // The title goes first, since the two counts are ignored as long as the node is not a
    // conference router.
    for (const char *p : {"title=Conference Room Router", "teleconInputs=2", "micInputs=0"})
        node.setAttributes(designProperty(QString::fromLatin1(p)));
    node.setTypeNumber("0");
    // Loading must precede the trimming, which works on the list that the template has filled.
    QCOMPARE(node.loadParameters(), 2);
    QCOMPARE(node.parameters().size(), 26);
    node.applyConferenceRouterCounts();
    QVERIFY(node.perControlTransforms());
    const QStringList expected = {"Master Volume",     "Master Mute",      "Program Level",
                                  "Program Mute",      "Mic Mix Level",    "Mic Mix Mute",
                                  "Program Mix Level", "Program Mix Mute", "Far End 1 Level",
                                  "Far End 1 Mute",    "Far End 2 Level",  "Far End 2 Mute"};
    QCOMPARE(texts(node.parameters()), expected);

    // Only ever shortens: a limit of 5 on a list of 3 leaves it as it is.
    node.truncateParameters(3);
    QCOMPARE(node.parameters().size(), 3);
    node.truncateParameters(5);
    QCOMPARE(node.parameters().size(), 3);
}

// Pairs a count outside the range with the count it must act like. The last row does not fit into
// an int and must still end at the upper bound, so it may not be treated as unreadable text and
// read as 0.
void tst_HNode::teleconInputsOutsideTheirRange_data()
{
    QTest::addColumn<QString>("inputs");
    QTest::addColumn<QString>("readsAs");
    QTest::newRow("smallest int") << "-2147483648"
                                  << "0";
    QTest::newRow("negative") << "-3"
                              << "0";
    QTest::newRow("nine") << "9"
                          << "8";
    QTest::newRow("largest int") << "2147483647"
                                 << "8";
    QTest::newRow("beyond int") << "99999999999"
                                << "8";
}

// The count sizes the router's list by arithmetic; outside 0..8 it is
// brought to the nearest bound first.
void tst_HNode::teleconInputsOutsideTheirRange()
{
    QFETCH(QString, inputs);
    QFETCH(QString, readsAs);
    // Runs a count through the full path from property to trimmed list. The odd count and its
    // bound take the same path, so the resulting texts can be compared and not just their number.
    auto trimmed = [](const QString &count) {
        TemplateNode node(QFINDTESTDATA("data"));
        for (const QString &p :
             QStringList{QStringLiteral("title=Conference Room Router"), "teleconInputs=" + count,
                         QStringLiteral("micInputs=1")})
            node.setAttributes(designProperty(p));
        node.setTypeNumber("0");
        node.loadParameters();
        node.applyConferenceRouterCounts();
        return texts(node.parameters());
    };
    const QStringList expected = trimmed(readsAs);
    // With one mic input, ten entries remain for no far end at all. Eight far ends add a level and
    // a mute each, 10 + 16 = 26, which is the whole template.
    QCOMPARE(expected.size(), readsAs == QLatin1String("8") ? 26 : 10);
    QCOMPARE(trimmed(inputs), expected);
}

// One block has a template with two controls and the other a template without any, so both kinds
// of palette entry appear under the same folder.
void tst_HNode::buildModelListsControls()
{
    QStandardItemModel model;
    HChassis chassis;
    chassis.setTitle("NVA-930A");
    auto *pGain = new TemplateNode(QFINDTESTDATA("data"));
    pGain->setTitle("Gain");
    pGain->setTypeNumber("0");
    pGain->setLabel("Gain 1");
    auto *pPanel = new TemplateNode(QFINDTESTDATA("data"));
    pPanel->setTitle("Complete Panel");
    pPanel->setTypeNumber("0");
    pPanel->setLabel("Overview");
    chassis.addChild(pGain);
    chassis.addChild(pPanel);
    // The folder has to exist before the blocks are built, and it must belong to their chassis to
    // be used by them.
    HNode::addCategoryItem(&chassis, &model, model.invisibleRootItem(), "Blocks");
    QStandardItem *pFolder = model.item(0);
    // The role holds the node's address as a number. The cast to HNode comes before the
    // conversion, because a derived object and its base part need not share an address.
    QCOMPARE(pFolder->data(PaletteNodeRole).toULongLong(),
             quint64(quintptr(static_cast<HNode *>(&chassis))));
    QCOMPARE(int(pFolder->flags()), 49);

    pGain->buildModel(&model);
    pGain->buildModel(&model); // a rebuild starts from a fresh parameter list
    pPanel->buildModel(&model);
    QVERIFY(pGain->hasFlags(NodeListed));
    QCOMPARE(pGain->parameters().size(), 2);
    // Each build appends a row: two for the gain and one for the panel. The parameter list does
    // not grow with it and stays at two.
    QCOMPARE(pFolder->rowCount(), 3);
    // The row of the second build. The parameters now point to its children, as the item check
    // below shows.
    QStandardItem *pGainItem = pFolder->child(1);
    QCOMPARE(pGainItem->text(), QStringLiteral("Gain 1"));
    QCOMPARE(pGainItem->rowCount(), 2);
    QStandardItem *pLevel = pGainItem->child(0);
    QCOMPARE(pLevel->text(), QStringLiteral("Level"));
    QCOMPARE(quint32(pLevel->flags()), quint32(49 | 0x404));
    QCOMPARE(pLevel->data(PaletteNodeRole).toULongLong(),
             quint64(quintptr(static_cast<HNode *>(pGain))));
    QCOMPARE(pGain->parameters().at(0)->item(), pLevel);

    QStandardItem *pPanelItem = pFolder->child(2);
    // A template without parameters still gets one child, which stands for the whole panel and
    // carries the node's label.
    QCOMPARE(pPanelItem->rowCount(), 1);
    QStandardItem *pComplete = pPanelItem->child(0);
    QCOMPARE(pComplete->text(), QStringLiteral("Overview"));
    // The flags differ from those of a single control in one place, 0x800 instead of 0x400, so the
    // two kinds of row can be told apart.
    QCOMPARE(quint32(pComplete->flags()), quint32(49 | 0x804));
}

// One block has a folder but no template, the other a template but no folder of its chassis.
// NodeListed follows the template: the second block is marked, and so escapes deleteIfNotListed,
// although no row was added for it.
void tst_HNode::buildModelWithoutTemplateOrFolder()
{
    QStandardItemModel model;
    HChassis chassis;
    auto *pMissing = new TemplateNode(QFINDTESTDATA("data"));
    pMissing->setTitle("Missing");
    auto *pNoFolder = new TemplateNode(QFINDTESTDATA("data"));
    pNoFolder->setTitle("Gain");
    pNoFolder->setTypeNumber("0");
    chassis.addChild(pMissing);
    chassis.addChild(pNoFolder);
    // A folder owned by another node does not count.
    HNode::addCategoryItem(pMissing, &model, model.invisibleRootItem(), "Blocks");
    pMissing->buildModel(&model);
    pNoFolder->buildModel(&model);
    QVERIFY(!pMissing->hasFlags(NodeListed));
    QVERIFY(pNoFolder->hasFlags(NodeListed));
    QCOMPARE(model.item(0)->rowCount(), 0);
    QVERIFY(pMissing->deleteIfNotListed());
    QVERIFY(!pNoFolder->deleteIfNotListed());
    chassis.removeChild(pMissing);
}

// These two templates get a level of rows between the block and its controls: one row per band for
// the tone EQ, one per channel for the mixer.
void tst_HNode::buildModelGroupsToneEqAndMixer()
{
    QStandardItemModel model;
    HChassis chassis;
    HNode::addCategoryItem(&chassis, &model, model.invisibleRootItem(), "Blocks");
    auto *pEq = new TemplateNode(QFINDTESTDATA("data"));
    pEq->setTitle("Tone EQ");
    pEq->setTypeNumber("0");
    auto *pMixer = new TemplateNode(QFINDTESTDATA("data"));
    // The title leads again, because channelCount is only read once the node is known as a mixer.
    for (const char *p : {"title=AMM", "channelCount=2", "inputLabel1=Lectern"})
        pMixer->setAttributes(designProperty(QString::fromLatin1(p)));
    pMixer->setTypeNumber("0");
    chassis.addChild(pEq);
    chassis.addChild(pMixer);
    pEq->buildModel(&model);
    pMixer->buildModel(&model);

    QStandardItem *pEqItem = model.item(0)->child(0);
    QCOMPARE(pEqItem->rowCount(), 3);
    const QStringList bands = {"Low", "Mid", "High"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(pEqItem->child(i)->text(), bands.at(i));
        QCOMPARE(pEqItem->child(i)->rowCount(), 2);
    }
    QCOMPARE(pEqItem->child(1)->child(1)->text(), QStringLiteral("Mid Freq"));

    // Channel count 2 keeps "All Mute" and two channels; mic rows take the input labels.
    QStandardItem *pMixerItem = model.item(0)->child(1);
    QVERIFY(pMixer->perControlTransforms());
    // One row for "All Mute" and two for the channels, although the mixer's template may offer
    // more.
    QCOMPARE(pMixerItem->rowCount(), 3);
    QCOMPARE(pMixerItem->child(0)->text(), QStringLiteral("All Mute"));
    // Channel 1 has an input label and shows it; channel 2 has none and keeps the control's text.
    // The control below the renamed row, checked last, still reads "Mic 1 Mute".
    QCOMPARE(pMixerItem->child(1)->text(), QStringLiteral("Lectern"));
    QCOMPARE(pMixerItem->child(2)->text(), QStringLiteral("Mic 2 Mute"));
    QCOMPARE(pMixerItem->child(1)->child(0)->text(), QStringLiteral("Mic 1 Mute"));
}

// What is listed depends on the chassis title together with the node's title and label, so the
// rows vary these three and state the controls that should remain.
void tst_HNode::buildModelFollowsDeviceModel_data()
{
    QTest::addColumn<QString>("chassisTitle");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("rows"); // empty: the node gets no palette entry
    // "Ports" offers fourteen controls; ports 2 and 5 are meters.
    QStringList all;
    for (int i = 1; i <= 14; ++i)
        all << QStringLiteral("Port %1").arg(i);
    QStringList noMeters = all;
    // The higher index goes first. Port 5 is at index 4 and port 2 at index 1; in the other order,
    // index 4 would already hold port 6.
    noMeters.removeAt(4);
    noMeters.removeAt(1);
    const QStringList gain = {"Level", "Mute"};
    QTest::newRow("meters offered") << "NVA-610"
                                    << "Ports"
                                    << "Veylink" << all;
    QTest::newRow("NVA-77 drops meters") << "NVA-770"
                                         << "Ports"
                                         << "Card" << noMeters;
    // Twelve rows as in the case before, but a different twelve: ports 1 to 12 with the meters 2
    // and 5 still among them, where the other keeps 13 and 14 and drops the meters. Under another
    // label the same chassis lists all fourteen.
    QTest::newRow("QA-550C Veylink stops at twelve") << "QA-550C"
                                                     << "Ports"
                                                     << "Veylink" << all.mid(0, 12);
    QTest::newRow("QA-550C other label lists all") << "QA-550C"
                                                   << "Ports"
                                                   << "Card" << all;
    // "----" is the label of an output that was never named. It is hidden for the title ending in
    // N, while the last row, without the N, lists it.
    QTest::newRow("quiet amp hides unlabelled output") << "VT6160N"
                                                       << "Amp Output"
                                                       << "----" << QStringList();
    QTest::newRow("quiet amp lists labelled output") << "VT3370N"
                                                     << "Amp Output"
                                                     << "Out 1" << gain;
    QTest::newRow("other amp lists unlabelled output") << "VT6160"
                                                       << "Amp Output"
                                                       << "----" << gain;
}

void tst_HNode::buildModelFollowsDeviceModel()
{
    QFETCH(QString, chassisTitle);
    QFETCH(QString, title);
    QFETCH(QString, label);
    QFETCH(QStringList, rows);
    QStandardItemModel model;
    HChassis chassis;
    chassis.setTitle(chassisTitle);
    HNode::addCategoryItem(&chassis, &model, model.invisibleRootItem(), "Blocks");
    auto *pNode = new TemplateNode(QFINDTESTDATA("data"));
    pNode->setTitle(title);
    pNode->setTypeNumber("0");
    pNode->setLabel(label);
    chassis.addChild(pNode);
    pNode->buildModel(&model);

    QStandardItem *pFolder = model.item(0);
    // An empty expectation means that the node has no row at all, not a row without children.
    QCOMPARE(pFolder->rowCount(), rows.isEmpty() ? 0 : 1);
    if (!rows.isEmpty())
        QCOMPARE(NodeTestSupport::childTexts(pFolder->child(0)), rows);
}

// Runs the same string through both values of the flag and compares it once at the end, so neither
// call may report a replacement or alter the text, even though "Phone1" looks like something to
// replace.
void tst_HNode::placeholdersWithoutMapsChangeNothing()
{
    HNode node;
    QString text = QStringLiteral("Phone1 Level");
    QVERIFY(!node.replaceLabelPlaceholder(text, false));
    QVERIFY(!node.replaceLabelPlaceholder(text, true));
    QCOMPARE(text, QStringLiteral("Phone1 Level"));
}

// Item models work without a window system, so a core application is enough and the test can run
// where there is no display.
QTEST_GUILESS_MAIN(tst_HNode)
#include "tst_HNode.moc"
