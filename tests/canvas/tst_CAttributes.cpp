/*
 * Feeds names and texts into CAttributes as a panel file would give them, then checks the parsed
 * values, the XML written back and the link to another control's transform. The kind passed with
 * the first attribute is kept and decides which elements are written and in what order. Some texts
 * are not final values: a channel label of "?" or a negative card pin is answered by the node of
 * the owning control, so those tests need a CControl, with or without a node, instead of a bare
 * CAttributes. Numbers outside their range are replaced, in part with a warning that the tests
 * expect by its text.
 */
#include <QtTest>

#include "CAttributes.h"
#include "CComposite.h"
#include "HRoot.h"
#include "TTransform.h"
#include "XmlWriter.h"
#include "support/CanvasFakes.h"

namespace {
using Pairs = QList<QPair<QString, QString>>;

// Decimals are derived from the format, so they are computed once after the last pair; format may
// then stand anywhere in the list.
void feed(CAttributes &attributes, const QString &kind, const Pairs &pairs)
{
    for (const auto &pair : pairs)
        attributes.setAttribute(kind, pair.first, pair.second);
    attributes.computeDecimals();
}

// Returns the bytes that write produced. The result of write goes to answer when a pointer is
// given, so a caller can tell a refused kind from an empty element.
QByteArray written(const CAttributes &attributes, bool *answer = nullptr)
{
    QByteArray bytes;
    XmlWriter writer;
    writer.setByteArray(&bytes);
    const bool ok = attributes.write(&writer);
    if (answer)
        *answer = ok;
    // Flushed before the bytes are returned, so that output still held by the writer is not
    // missing from the comparison.
    writer.flush();
    return bytes;
}
} // namespace

class tst_CAttributes : public QObject
{
    Q_OBJECT
private slots:
    void writesInOrderOfItsKind_data();
    void writesInOrderOfItsKind();
    void readsNumbers_data();
    void readsNumbers();
    void firstKindStays();
    void decimalsFromFormat_data();
    void decimalsFromFormat();
    void channelLabelAndCardPinAskTheNode();
    void cardPinOutOfRangeIsTheNodesPin_data();
    void cardPinOutOfRangeIsTheNodesPin();
    void actionFlagsStaySet();
    void indexSetters();
    void linkedTargetFindsTransformById();
};

// The expected bytes fix three things: the order of elements, which are left out, and which appear
// with a default. The pairs are given in another order than they are written, to show that input
// order does not count.
void tst_CAttributes::writesInOrderOfItsKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Pairs>("input");
    QTest::addColumn<QByteArray>("expected");
    // minLimit is given before minimum but written after it. enableEdit 1 and cardPin -1 were not
    // given and are written as defaults, while index2, struct and link are left out.
    QTest::newRow("gain range")
        << "range" << Pairs{{"index1", "1"},    {"minLimit", "-60"}, {"maxLimit", "12"},
                            {"minimum", "-60"}, {"maximum", "12"},   {"step", "0.5"},
                            {"units", "pct"},   {"format", "nn.n"},  {"transform", "strV"}}
        << QByteArray(
               "<range>\n\t<index1>1</index1>\n\t<enableEdit>1</enableEdit>\n"
               "\t<minimum>-60</minimum>\n\t<minLimit>-60</minLimit>\n\t<maximum>12</maximum>\n"
               "\t<maxLimit>12</maxLimit>\n\t<step>0.5</step>\n\t<units>pct</units>\n"
               "\t<format>nn.n</format>\n\t<transform>strV</transform>\n\t<cardPin>-1</cardPin>\n"
               "</range>\n");
    // A list writes its set between enableEdit and format, and has no minimum, maximum, step or
    // units.
    QTest::newRow("mute list")
        << "list"
        << Pairs{{"index1", "2"}, {"set", "F,O,T"}, {"format", "s"}, {"transform", "chrL"}}
        << QByteArray(
               "<list>\n\t<index1>2</index1>\n\t<enableEdit>1</enableEdit>\n\t<set>F,O,T</set>\n"
               "\t<format>s</format>\n\t<transform>chrL</transform>\n\t<cardPin>-1</cardPin>\n"
               "</list>\n");
    // units, minimum and field are given but do not belong to a written list, so they vanish.
    // struct goes in as 0x1F and comes out in decimal as 31. set and format were not given and
    // still appear, as empty elements.
    QTest::newRow("full list")
        << "list" << Pairs{{"doNotPoll", "1"},    {"action", "RESET"},
                           {"cardPin", "3"},      {"channelLabel", "Left"},
                           {"transform", "bin8"}, {"struct", "0x1F"},
                           {"index2", "4"},       {"index1", "2"},
                           {"enableEdit", "0"},   {"units", "dB"},
                           {"minimum", "3"},      {"field", "7"},
                           {"link", "99"}}
        << QByteArray(
               "<list>\n\t<index1>2</index1>\n\t<index2>4</index2>\n\t<struct>31</struct>\n"
               "\t<enableEdit>0</enableEdit>\n\t<set></set>\n\t<format></format>\n"
               "\t<transform>bin8</transform>\n\t<channelLabel>Left</channelLabel>\n"
               "\t<cardPin>3</cardPin>\n\t<action>RESET</action>\n\t<doNotPoll>1</doNotPoll>\n"
               "\t<link>99</link>\n</list>\n");
    // A range drops action and doNotPoll, which a list keeps. The limits default unevenly:
    // minLimit is written as -40, maxLimit as 0. The channel label "?" has no node to ask and is
    // left out, the less-than sign in set becomes a numeric character reference, and link 0x10 is
    // written as 16.
    QTest::newRow("full range")
        << "range"
        << Pairs{{"callType", "SIP"}, {"set", "a<b"},        {"action", "SET"}, {"doNotPoll", "1"},
                 {"struct", "7"},     {"channelLabel", "?"}, {"link", "0x10"}}
        << QByteArray("<range>\n\t<struct>7</struct>\n\t<enableEdit>1</enableEdit>\n"
                      "\t<minimum>0</minimum>\n\t<minLimit>-40</minLimit>\n\t<maximum>0</maximum>\n"
                      "\t<maxLimit>0</maxLimit>\n\t<step>0</step>\n\t<units></units>\n\t<format></"
                      "format>\n"
                      "\t<transform></transform>\n\t<cardPin>-1</cardPin>\n\t<set>a&#60;b</set>\n"
                      "\t<callType>SIP</callType>\n\t<link>16</link>\n</range>\n");
}

void tst_CAttributes::writesInOrderOfItsKind()
{
    QFETCH(QString, kind);
    QFETCH(Pairs, input);
    QFETCH(QByteArray, expected);
    CAttributes attributes;
    feed(attributes, kind, input);
    bool answer = false;
    QCOMPARE(written(attributes, &answer), expected);
    QVERIFY(answer);
}

// One qint64 column serves flags, ints and link alike; it must be this wide because 0xFFFFFFFF is
// 4294967295, past the range of a 32-bit int.
void tst_CAttributes::readsNumbers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");
    // struct and link accept a 0x prefix, index1 does not: the same text 0x1F gives 31 here and 0
    // there.
    QTest::newRow("struct hex") << "struct"
                                << "0x1F" << qint64(31);
    QTest::newRow("struct hex ten") << "struct"
                                    << "0xA" << qint64(10);
    QTest::newRow("struct decimal") << "struct"
                                    << "10" << qint64(10);
    QTest::newRow("struct no number") << "struct"
                                      << "ten" << qint64(0);
    QTest::newRow("index1 hex is no int") << "index1"
                                          << "0x1F" << qint64(0);
    QTest::newRow("index1 negative") << "index1"
                                     << "-3" << qint64(-3);
    // Far outside any parameter index: kept at 0 so that index1 - 1 cannot overflow.
    QTest::newRow("index1 smallest int") << "index1"
                                         << "-2147483648" << qint64(0);
    QTest::newRow("index1 largest int") << "index1"
                                        << "2147483647" << qint64(0);
    QTest::newRow("index1 beyond int") << "index1"
                                       << "99999999999" << qint64(0);
    QTest::newRow("link hex") << "link"
                              << "0xFFFFFFFF" << qint64(0xFFFFFFFF);
    QTest::newRow("field decimal") << "field"
                                   << "12" << qint64(12);
    // A flag is read as a number, not as a word: 2 counts as on, yes is no number and counts as
    // off. For doNotPoll a negative number is off as well.
    QTest::newRow("enableEdit 0") << "enableEdit"
                                  << "0" << qint64(0);
    QTest::newRow("enableEdit 2") << "enableEdit"
                                  << "2" << qint64(1);
    QTest::newRow("enableEdit text") << "enableEdit"
                                     << "yes" << qint64(0);
    QTest::newRow("doNotPoll 1") << "doNotPoll"
                                 << "1" << qint64(1);
    QTest::newRow("doNotPoll negative") << "doNotPoll"
                                        << "-1" << qint64(0);
}

void tst_CAttributes::readsNumbers()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    CAttributes attributes;
    // Picks the two rows at the int limits by length: ten digits, or eleven characters with a
    // minus sign. The row beyond int has eleven digits and no sign, so it is not picked and no
    // warning is demanded for it.
    if (name == QLatin1String("index1") && text.size() == 10 + text.startsWith('-'))
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^Ignoring index1 .* out of range$")));
    // The answer is true even where the text is no number; a caller cannot use it to detect a bad
    // value.
    QVERIFY(attributes.setAttribute(QStringLiteral("list"), name, text));
    // None of the rows expects -999, so a name without a branch below fails instead of passing by
    // chance.
    qint64 actual = -999;
    if (name == QLatin1String("struct"))
        actual = attributes.structNumber();
    else if (name == QLatin1String("index1"))
        actual = attributes.index1();
    else if (name == QLatin1String("link"))
        actual = attributes.link();
    else if (name == QLatin1String("field"))
        actual = attributes.field();
    else if (name == QLatin1String("enableEdit"))
        actual = attributes.enableEdit();
    else if (name == QLatin1String("doNotPoll"))
        actual = attributes.doNotPoll();
    QTEST(actual, "expected");
}

// The kind of the first call wins. A later call with another kind still stores its value, here
// minimum -10, but the object stays a list.
void tst_CAttributes::firstKindStays()
{
    CAttributes attributes;
    attributes.setAttribute(QStringLiteral("list"), QStringLiteral("index1"), QStringLiteral("1"));
    attributes.setAttribute(QStringLiteral("range"), QStringLiteral("minimum"),
                            QStringLiteral("-10"));
    QCOMPARE(attributes.kind(), QStringLiteral("list"));
    QCOMPARE(attributes.minimum(), -10.0f);
    // An unknown name is answered with true, just like a known one.
    QVERIFY(attributes.setAttribute(QStringLiteral("list"), QStringLiteral("unknownKey"),
                                    QStringLiteral("1")));

    CAttributes other;
    other.setAttribute(QStringLiteral("grid"), QStringLiteral("index1"), QStringLiteral("1"));
    // Starts as true so that the false checked below must come from write. The kind grid is
    // neither list nor range and produces no bytes.
    bool answer = true;
    QVERIFY(written(other, &answer).isEmpty());
    QVERIFY(!answer);
    QVERIFY(!other.write(nullptr));
}

// Decimals are the count of characters after the first dot, whatever they are: nn.n gives 1, and
// n.n.n gives 3 because the second dot is counted too. Without a dot the result is 0.
void tst_CAttributes::decimalsFromFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("decimals");
    QTest::newRow("text") << "s" << 0;
    QTest::newRow("one") << "nn.n" << 1;
    QTest::newRow("two") << "n.nn" << 2;
    QTest::newRow("first dot counts") << "n.n.n" << 3;
}

void tst_CAttributes::decimalsFromFormat()
{
    QFETCH(QString, format);
    CAttributes attributes;
    attributes.setAttribute(QStringLiteral("range"), QStringLiteral("format"), format);
    attributes.computeDecimals();
    QTEST(attributes.decimals(), "decimals");
}

void tst_CAttributes::channelLabelAndCardPinAskTheNode()
{
    // With no node to ask, the one-letter label A does not replace the Left already stored. The
    // pin -1 stays -1, and a text that is no number gives pin 0.
    CControl loose;
    CAttributes &noNode = loose.attributes();
    noNode.setAttribute(QStringLiteral("list"), QStringLiteral("channelLabel"),
                        QStringLiteral("Left"));
    noNode.setAttribute(QStringLiteral("list"), QStringLiteral("channelLabel"),
                        QStringLiteral("A"));
    QCOMPARE(noNode.channelLabel(), QStringLiteral("Left"));
    noNode.setAttribute(QStringLiteral("list"), QStringLiteral("cardPin"), QStringLiteral("-1"));
    QCOMPARE(noNode.cardPin(), -1);
    noNode.setAttribute(QStringLiteral("list"), QStringLiteral("cardPin"), QStringLiteral("x"));
    QCOMPARE(noNode.cardPin(), 0);

    HRoot root;
    auto *node = new FakeNode;
    root.addChild(node);
    CControl bound;
    bound.setNode(node);
    CAttributes &attributes = bound.attributes();
    // index1 is set first because the node's answers depend on it. The node is asked with index1 -
    // 1, so index 3 gives Port 2 and pin 102.
    attributes.setAttribute(QStringLiteral("list"), QStringLiteral("index1"), QStringLiteral("3"));
    attributes.setAttribute(QStringLiteral("list"), QStringLiteral("channelLabel"),
                            QStringLiteral("?"));
    attributes.setAttribute(QStringLiteral("list"), QStringLiteral("cardPin"),
                            QStringLiteral("-1"));
    QCOMPARE(attributes.channelLabel(), QStringLiteral("Port 2"));
    QCOMPARE(attributes.cardPin(), 102);
    // An index at the integer limit never reaches the arithmetic.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Ignoring index1 ")));
    // The refused index leaves 0 instead of the earlier 3, so the label asked for next is derived
    // from 0 - 1 and reads Port -1.
    attributes.setAttribute(QStringLiteral("list"), QStringLiteral("index1"),
                            QStringLiteral("-2147483648"));
    attributes.setAttribute(QStringLiteral("list"), QStringLiteral("channelLabel"),
                            QStringLiteral("?"));
    QCOMPARE(attributes.index1(), 0);
    QCOMPARE(attributes.channelLabel(), QStringLiteral("Port -1"));

    auto *plain = new HNode; // gives no pins
    root.addChild(plain);
    CControl other;
    other.setNode(plain);
    other.attributes().setAttribute(QStringLiteral("list"), QStringLiteral("cardPin"),
                                    QStringLiteral("5"));
    // The earlier pin 5 does not survive: when the node has no pin to give, the result is -1. This
    // differs from the channel label, where the stored text stays.
    other.attributes().setAttribute(QStringLiteral("list"), QStringLiteral("cardPin"),
                                    QStringLiteral("-1"));
    QCOMPARE(other.attributes().cardPin(), -1);
}

// loose is the pin of a control without a node, bound that of a control whose node answers 102 for
// index 3. Where the two differ, the text was not used and the node was asked.
void tst_CAttributes::cardPinOutOfRangeIsTheNodesPin_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("loose");
    QTest::addColumn<int>("bound");
    QTest::addColumn<bool>("warns");
    QTest::newRow("in range") << "7" << 7 << 7 << false;
    // 16777216 is the largest pin accepted as given; one more is treated as no pin and warned
    // about.
    QTest::newRow("at the bound") << "16777216" << 16777216 << 16777216 << false;
    QTest::newRow("past the bound") << "16777217" << -1 << 102 << true;
    // A meter's position was the pin plus half the list: past the integer limit.
    QTest::newRow("largest int") << "2147483647" << -1 << 102 << true;
    // A number too large for an int is still seen as a number out of range, unlike the text x,
    // which gives pin 0 without a warning.
    QTest::newRow("beyond int") << "99999999999" << -1 << 102 << true;
    // Negative values mean that the node is to be asked, so even the smallest int draws no
    // warning.
    QTest::newRow("smallest int asks the node") << "-2147483648" << -1 << 102 << false;
    QTest::newRow("no number") << "x" << 0 << 0 << false;
}

void tst_CAttributes::cardPinOutOfRangeIsTheNodesPin()
{
    QFETCH(QString, text);
    QFETCH(int, loose);
    QFETCH(int, bound);
    QFETCH(bool, warns);
    HRoot root;
    auto *node = new FakeNode;
    root.addChild(node);
    // Both controls are declared after the root and so are destroyed before it, while the node
    // they may point to still has its tree.
    CControl looseControl;
    CControl boundControl;
    boundControl.setNode(node);
    boundControl.attributes().setAttribute(QStringLiteral("list"), QStringLiteral("index1"),
                                           QStringLiteral("3"));
    // One warning per reading, and none for a pin in range.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("cardPin")));
    for (CControl *control : {&looseControl, &boundControl}) {
        // The name is set before the attribute because the warning quotes it.
        control->setName(QStringLiteral("Level 4"));
        // Registered anew for each control, so both must warn. One entry takes up one message; a
        // second warning from the same reading would reach failOnWarning and fail the test.
        if (warns)
            QTest::ignoreMessage(
                QtWarningMsg, QStringLiteral("Ignoring cardPin \"%1\" of \"Level 4\" out of range")
                                  .arg(text)
                                  .toUtf8()
                                  .constData());
        control->attributes().setAttribute(QStringLiteral("list"), QStringLiteral("cardPin"), text);
    }
    QCOMPARE(looseControl.attributes().cardPin(), loose);
    QCOMPARE(boundControl.attributes().cardPin(), bound);
}

// SET and RESET each switch on a flag of their own, and no later text switches one off: none
// leaves SET in place, and RESET then joins it.
void tst_CAttributes::actionFlagsStaySet()
{
    CAttributes attributes;
    attributes.setAttribute(QStringLiteral("list"), QStringLiteral("action"),
                            QStringLiteral("SET"));
    attributes.setAttribute(QStringLiteral("list"), QStringLiteral("action"),
                            QStringLiteral("none"));
    QVERIFY(attributes.actionSet());
    QVERIFY(!attributes.actionReset());
    attributes.setAttribute(QStringLiteral("list"), QStringLiteral("action"),
                            QStringLiteral("RESET"));
    QVERIFY(attributes.actionSet());
    QVERIFY(attributes.actionReset());
}

// Both setters answer the value held before the call. For index1, 0 counts as unset: 4 is taken,
// and the later 9 is refused with 4 as the answer. index2 is overwritten each time.
void tst_CAttributes::indexSetters()
{
    CAttributes attributes;
    QCOMPARE(attributes.setIndex1IfUnset(4), 0);
    QCOMPARE(attributes.setIndex1IfUnset(9), 4);
    QCOMPARE(attributes.index1(), 4);
    QCOMPARE(attributes.setIndex2(2), 0);
    QCOMPARE(attributes.setIndex2(5), 2);
    QCOMPARE(attributes.index2(), 5);
}

void tst_CAttributes::linkedTargetFindsTransformById()
{
    CComposite panel;
    panel.setType(QStringLiteral("Panel"));
    auto *target = new CControl;
    target->setName(QStringLiteral("Selector"));
    target->setAttribute(QStringLiteral("list"), QStringLiteral("transform"),
                         QStringLiteral("bin8"));
    auto *follower = new CControl;
    follower->setName(QStringLiteral("Level"));
    follower->setAttribute(QStringLiteral("range"), QStringLiteral("transform"),
                           QStringLiteral("strV"));
    // The link carries the target's id as text, taken at run time because ids are handed out as
    // controls are made.
    follower->setAttribute(QStringLiteral("range"), QStringLiteral("link"),
                           QString::number(target->id()));
    panel.addChild(target);
    panel.addChild(follower);
    // Links are checked after this call, when both controls are in the panel and can be found by
    // id.
    panel.finishLoad();

    QVERIFY(target->transform());
    // The link leads to the target's transform, not to the control. It is held from both ends: the
    // follower's transform points to the target's, and the target's has the follower's as its link
    // head.
    QCOMPARE(follower->attributes().linkedTarget(), target->transform());
    QCOMPARE(follower->transform()->linkedTransform(), target->transform());
    QCOMPARE(target->transform()->linkHead(), follower->transform());
    QVERIFY(!target->attributes().linkedTarget());
    // Attributes without an owning control have no panel to search and answer null instead of
    // failing.
    QVERIFY(!CAttributes().linkedTarget());
}

QTEST_MAIN(tst_CAttributes)
#include "tst_CAttributes.moc"
