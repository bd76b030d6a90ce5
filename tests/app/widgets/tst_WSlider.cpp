// Faders: the throttled send path, replies and links that move the knob
// without being sent, the range from attributes and the device tree, label
// placeholders and what the fader writes back.
#include <QtTest>

#include <cmath>

#include "app/widgets/AmplifierFixture.h"
#include "CAttributes.h"
#include "app/widgets/LevelFixture.h"
#include "HNVALink.h"
#include "WSlider.h"
#include "support/FaderDrag.h"
#include "support/TimerHold.h"

using LevelFixture::Block;
using WidgetTest::Elements;

namespace {
// A fader from -60 to 12 dB in steps of 0.5, shown in percent. A position is the level divided by
// the step, so it runs from -120 to 24.
const QString kGainFader = QStringLiteral(":/data/NVA/Gain_0.xml");

// Passes a null control through as null, so one QVERIFY on the result covers a failed load, a
// missing widget and a wrong type.
WSlider *faderOf(CControl *control)
{
    return control ? qobject_cast<WSlider *>(control->findWidget(QStringLiteral("slider")))
                   : nullptr;
}

// Wraps the transform's output parameter so that the text can be used within a comparison.
QString valueText(TTransform *transform)
{
    QString text;
    transform->valueText(text);
    return text;
}
} // namespace

// A move enters through outputValue as a position, waits out a send delay and leaves through the
// transform as a level. Replies come the other way and set the item's value without sending. The
// tests use a block with a recording protocol, bare controls fed with elements and attributes, or
// an amplifier with a peer that keeps the gains written. Attributes set on a bare control reach
// the fader with the control's refresh, so that call comes before the checks.
class tst_WSlider : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void burstSendsLastPositionOnce();
    void returnToLastSentCancelsPending();
    void dragOnScreenSends();
    void replyMovesKnobWithoutSending_data();
    void replyMovesKnobWithoutSending();
    void percentDisplayOfPosition_data();
    void percentDisplayOfPosition();
    void rangeFromAttributes_data();
    void rangeFromAttributes();
    void limitsFromTheDeviceTree_data();
    void limitsFromTheDeviceTree();
    void raisedMinimumTakesLevelAlong();
    void unitsSwitchPercentAndDecimals();
    void labelPlaceholderTakesBlockName_data();
    void labelPlaceholderTakesBlockName();
    void linkedFadersFollowOnceAround();
    void rotationElementLocksSize_data();
    void rotationElementLocksSize();
    void rotationArrangesTheControl_data();
    void rotationArrangesTheControl();
    void unusableLevelsAreRefused_data();
    void unusableLevelsAreRefused();
    void amplifierFaderWritesTheGainOfItsLevel_data();
    void amplifierFaderWritesTheGainOfItsLevel();
    void amplifierFaderShowsThePolledPercentOutsideItsGuard();
    void amplifierFaderKeepsAMoveWaitingOutItsDelay();

private:
    // Made anew for each test; its window is shown only by the tests that drag the knob.
    WidgetTest::Env *m_pEnv = nullptr;
};

void tst_WSlider::init()
{
    WidgetTest::qmlWarnings().clear();
    m_pEnv = new WidgetTest::Env;
}

void tst_WSlider::cleanup()
{
    // Goes before the check, so that warnings from its own destruction are counted.
    delete m_pEnv;
    m_pEnv = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WSlider::burstSendsLastPositionOnce()
{
    Block block;
    WSlider *fader = faderOf(block.load(kGainFader));
    QVERIFY(fader);
    QVERIFY(fader->transform());
    // Binding polls the control once; it sends nothing.
    QCOMPARE(block.protocol.requests, 1);
    QVERIFY(block.protocol.sent.isEmpty());
    // Taken before the first move, so the measured time covers the whole delay.
    const qint64 start = block.protocol.clock.elapsed();
    // The three moves follow without any event loop between them, so the first two are replaced
    // while waiting. What goes out is position -8 times the step 0.5, which is -4.0.
    fader->outputValue(-10);
    fader->outputValue(-9);
    fader->outputValue(-8);
    QTRY_COMPARE(block.protocol.sent, QStringList{"-4.0"});
    // One millisecond of leeway allows for rounding between the clock and the timer.
    QVERIFY2(block.protocol.sentAt.first() - start >= WSlider::SendDelayMs - 1,
             qPrintable(QString::number(block.protocol.sentAt.first() - start)));
    QCOMPARE(fader->lastValueSent(), -4.0f);
    // The same position again is not sent.
    fader->outputValue(-8);
    QVERIFY(!fader->hasPendingValue());
}

void tst_WSlider::returnToLastSentCancelsPending()
{
    Block block;
    WSlider *fader = faderOf(block.load(kGainFader));
    QVERIFY(fader);
    fader->outputValue(4);
    QTRY_COMPARE(block.protocol.sent, QStringList{"2.0"});
    // Position 10 would be sent as 5.0 if nothing else happened.
    fader->outputValue(10);
    QVERIFY(fader->hasPendingValue());
    // Back where the device is: the waiting 5.0 must not go after all.
    fader->outputValue(4);
    QVERIFY(!fader->hasPendingValue());
    // Waiting for 3.0 also gives a forgotten 5.0 the time to appear; comparing the complete list
    // would then fail.
    fader->outputValue(6);
    QTRY_COMPARE(block.protocol.sent, QStringList({"2.0", "3.0"}));
}

void tst_WSlider::dragOnScreenSends()
{
    Block block;
    CControl *control = block.load(kGainFader);
    WSlider *fader = faderOf(control);
    QVERIFY(fader);
    auto *item = qobject_cast<QQuickItem *>(fader->rootItem());
    item->setVisible(true);
    // Large enough for the whole fader, which is 80 by 300, so that the end of the drag stays
    // inside the window.
    m_pEnv->frame.resize(400, 400);
    m_pEnv->frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_pEnv->frame));

    // The knob stands at 0 dB; drag it a quarter of the travel down.
    auto *knob = item->findChild<QQuickItem *>(QStringLiteral("knob"));
    QVERIFY(knob);
    QCOMPARE(item->property("value").toInt(), 0);
    // 0 dB is 120 of 144 positions up a travel of height less knob.
    const qreal travel = item->height() - knob->height();
    // y grows downwards, so 120 of 144 positions from the bottom leave a sixth of the travel above
    // the knob. The comparison is retried because the layout may still be settling.
    QTRY_COMPARE(qRound(knob->y()), qRound(travel - travel * 120 / 144));
    const QPointF knobCentre = knob->mapToScene(QPointF(knob->width() / 2, knob->height() / 2));
    // A quarter of the travel, which is height less knob, and not a quarter of the item's height.
    const QPointF lower = knobCentre + QPointF(0, (item->height() - knob->height()) / 4);
    QTest::mousePress(&m_pEnv->frame, Qt::LeftButton, {}, knobCentre.toPoint());
    QTest::mouseMove(&m_pEnv->frame, ((knobCentre + lower) / 2).toPoint());
    QTest::mouseMove(&m_pEnv->frame, lower.toPoint());
    QTest::mouseRelease(&m_pEnv->frame, Qt::LeftButton, {}, lower.toPoint());
    // One value for the whole drag, since both moves fall within one send delay.
    QTRY_COMPARE(block.protocol.sent.size(), 1);
    const int position = item->property("value").toInt();
    // A quarter of 144 positions below 0.
    QVERIFY2(position > -40 && position < -32, qPrintable(QString::number(position)));
    // One decimal, as the transform writes it: position -36 would be sent as -18.0.
    QCOMPARE(block.protocol.sent.first(), QString::number(position * 0.5, 'f', 1));
}

void tst_WSlider::replyMovesKnobWithoutSending_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("position");
    // -6.5 divided by the step 0.5 gives position -13.
    QTest::newRow("inside the range") << "-6.5" << -13;
    // 20 lies above the maximum of 12, so the knob stops at 24, the position of 12 dB.
    QTest::newRow("above the maximum") << "20" << 24;
    QTest::newRow("below the minimum") << "-80" << -120;
}

void tst_WSlider::replyMovesKnobWithoutSending()
{
    QFETCH(QString, reply);
    QFETCH(int, position);
    Block block;
    WSlider *fader = faderOf(block.load(kGainFader));
    QVERIFY(fader);
    // A value sent by the user comes first, so it can be told apart from the reply below.
    fader->outputValue(2);
    QTRY_COMPARE(block.protocol.sent.size(), 1);

    fader->transform()->receiveReply(reply);
    QCOMPARE(fader->rootItem()->property("value").toInt(), position);
    QVERIFY(!fader->hasPendingValue());
    // Setting the knob from a reply must leave sending switched on, or the user's next move would
    // go nowhere.
    QVERIFY(fader->sendEnabled());
    // The transform keeps what was sent; its display shows the knob.
    QCOMPARE(valueText(fader->transform()), QStringLiteral("1.0"));
    // For position -13 this is (-13 + 120) / 144, about 74.3, shown as 74%.
    QCOMPARE(fader->transform()->displayText(),
             QString::number(qRound(fader->displayValue(float(position)))) + QLatin1Char('%'));
    QCOMPARE(block.protocol.sent.size(), 1);
}

void tst_WSlider::percentDisplayOfPosition_data()
{
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<int>("position");
    QTest::addColumn<float>("shown");
    // (-48 + 120) / 144 is one half, so the display reads 50.
    QTest::newRow("-48 of -120..24") << "-60"
                                     << "12" << -48 << 50.0f;
    QTest::newRow("bottom") << "-60"
                            << "12" << -120 << 0.0f;
    QTest::newRow("top") << "-60"
                         << "12" << 24 << 100.0f;
    // Minimum and maximum coincide, and the share of a zero width cannot be computed; 0 is shown.
    QTest::newRow("range without width") << "0"
                                         << "0" << 0 << 0.0f;
}

void tst_WSlider::percentDisplayOfPosition()
{
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    QFETCH(int, position);
    QFETCH(float, shown);
    CControl control;
    WSlider *fader =
        qobject_cast<WSlider *>(WidgetTest::feedWidget(control, "slider", {{"z", "1"}}));
    QVERIFY(fader);
    // The range lives in the control's attributes. The fader takes it over when the control is
    // refreshed, so all four are set first.
    control.setAttribute("range", "minimum", minimum);
    control.setAttribute("range", "maximum", maximum);
    control.setAttribute("range", "step", "0.5");
    control.setAttribute("range", "units", "pct");
    control.refresh();
    QVERIFY(fader->percentMode());
    QCOMPARE(fader->displayValue(float(position)), shown);
}

void tst_WSlider::rangeFromAttributes_data()
{
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("units");
    QTest::addColumn<float>("minimumPosition");
    QTest::addColumn<float>("maximumPosition");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<bool>("bipolar");
    QTest::addColumn<int>("decimals");
    // -60 / 0.5 and 12 / 0.5 give the two positions. Percent has no decimals, although the format
    // set below asks for one.
    QTest::newRow("gain in percent") << "-60"
                                     << "12"
                                     << "0.5"
                                     << "pct" << -120.0f << 24.0f << true << false << 0;
    // 15 / 0.1 is 150. The range is as wide below zero as above it, which makes it bipolar; -60 to
    // 12 also crosses zero but is not.
    QTest::newRow("bipolar trim") << "-15"
                                  << "15"
                                  << "0.1"
                                  << "dB" << -150.0f << 150.0f << false << true << 1;
    // A step of 0.01 is too small and is replaced by 1, so positions equal levels.
    QTest::newRow("tiny step is 1") << "-10"
                                    << "10"
                                    << "0.01"
                                    << "" << -10.0f << 10.0f << false << true << 1;
    // 1 / 0.02 is 50 positions: this step is still accepted as it stands.
    QTest::newRow("step 0.02 stays") << "0"
                                     << "1"
                                     << "0.02"
                                     << "" << 0.0f << 50.0f << false << false << 1;
    QTest::newRow("units are case-sensitive") << "0"
                                              << "1"
                                              << "1"
                                              << "PCT" << 0.0f << 1.0f << false << false << 1;
}

void tst_WSlider::rangeFromAttributes()
{
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    QFETCH(QString, step);
    QFETCH(QString, units);
    QFETCH(float, minimumPosition);
    QFETCH(float, maximumPosition);
    QFETCH(bool, percent);
    QFETCH(bool, bipolar);
    QFETCH(int, decimals);
    CControl control;
    WSlider *fader =
        qobject_cast<WSlider *>(WidgetTest::feedWidget(control, "slider", {{"z", "1"}}));
    QVERIFY(fader);
    control.setAttribute("range", "minimum", minimum);
    control.setAttribute("range", "maximum", maximum);
    control.setAttribute("range", "step", step);
    control.setAttribute("range", "units", units);
    control.setAttribute("range", "format", "nn.n");
    control.decimals();
    control.refresh();
    QCOMPARE(fader->minimumPosition(), minimumPosition);
    QCOMPARE(fader->maximumPosition(), maximumPosition);
    QCOMPARE(fader->percentMode(), percent);
    // The property knows two answers; empty units and the misspelled PCT both read as dB.
    QCOMPARE(fader->propertyValue(PropertyIds::Units).toString(), percent ? "Percent" : "dB");
    QCOMPARE(fader->rootItem()->property("bipolar").toBool(), bipolar);
    // The item must hold the same range as the widget, since the knob's travel is drawn from it.
    QCOMPARE(fader->rootItem()->property("minimumValue").toFloat(), minimumPosition);
    QCOMPARE(fader->rootItem()->property("maximumValue").toFloat(), maximumPosition);
    QCOMPARE(control.attributes().decimals(), decimals);
    QVERIFY(fader->rangeReady());
}

void tst_WSlider::limitsFromTheDeviceTree_data()
{
    QTest::addColumn<bool>("link");     // an NVALink card rather than a block
    QTest::addColumn<QString>("title"); // of the bound node
    QTest::addColumn<QString>("range"); // the one range property the node has
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("control"); // the control's name
    QTest::addColumn<QString>("band");    // the label widget's text; null: no label
    QTest::addColumn<QString>("channel"); // the channelLabel attribute
    QTest::addColumn<float>("upper");
    QTest::addColumn<float>("lower");
    QTest::addColumn<bool>("saved"); // the limits written to maxLimit and minLimit
    // A null string, which the test tells apart from an empty one in order to leave out the label
    // or the attribute.
    const QString none;
    // For a tone EQ, the text of the label beside the fader picks the band: LOW reads the node's
    // range named low.
    QTest::newRow("tone EQ LOW") << false << "Tone EQ"
                                 << "low"
                                 << "10"
                                 << "-10"
                                 << "Trim"
                                 << "LOW" << none << 10.0f << -10.0f << true;
    QTest::newRow("tone EQ MID") << false << "Tone EQ"
                                 << "mid"
                                 << "15"
                                 << "-15"
                                 << "Trim"
                                 << "MID" << none << 15.0f << -15.0f << true;
    // The title is recognised without the space too. Unequal ends show that both limits are read
    // and not mirrored.
    QTest::newRow("ToneEQ HIGH") << false << "ToneEQ"
                                 << "high"
                                 << "6"
                                 << "-9"
                                 << "Trim"
                                 << "HIGH" << none << 6.0f << -9.0f << true;
    // No range found: the limits stay the attributes' range, -12 to 12.
    QTest::newRow("tone EQ band in other case") << false << "Tone EQ"
                                                << "mid"
                                                << "15"
                                                << "-15"
                                                << "Trim"
                                                << "Mid" << none << 12.0f << -12.0f << false;
    // Without a label no band is known, so the range in the node is not used.
    QTest::newRow("tone EQ without label") << false << "Tone EQ"
                                           << "mid"
                                           << "15"
                                           << "-15"
                                           << "Trim" << none << none << 12.0f << -12.0f << false;
    // A range without width is taken for the limits but not saved to the attributes.
    QTest::newRow("both ends 12") << false << "Tone EQ"
                                  << "mid"
                                  << "12"
                                  << "12"
                                  << "Trim"
                                  << "MID" << none << 12.0f << 12.0f << false;
    // For this title the control's name picks the range property, so no label is needed.
    QTest::newRow("router Program Level")
        << false << "Conference Room Router"
        << "programLevel"
        << "10"
        << "-50"
        << "Program Level" << none << none << 10.0f << -50.0f << true;
    // The name and the property need not resemble each other: this one reads programMixLevel.
    QTest::newRow("router Non-Mic Mix Level")
        << false << "Conference Room Router"
        << "programMixLevel"
        << "9"
        << "-51"
        << "Non-Mic Mix Level" << none << none << 9.0f << -51.0f << true;
    QTest::newRow("router Mic Mix Level")
        << false << "Conference Room Router"
        << "micMixLevel"
        << "8"
        << "-52"
        << "Mic Mix Level" << none << none << 8.0f << -52.0f << true;
    QTest::newRow("router Master Volume")
        << false << "Conference Room Router"
        << "masterVolume"
        << "7"
        << "-53"
        << "Master Volume" << none << none << 7.0f << -53.0f << true;
    // The number in the control's name carries over to the property, teleconLevel1.
    QTest::newRow("router Far End 1 Level")
        << false << "Conference Room Router"
        << "teleconLevel1"
        << "6"
        << "-54"
        << "Far End 1 Level" << none << none << 6.0f << -54.0f << true;
    // The node does have a range, but the name Trim stands for none of its properties, so the
    // attributes' -12 to 12 remains.
    QTest::newRow("router, other control") << false << "Conference Room Router"
                                           << "programLevel"
                                           << "10"
                                           << "-50"
                                           << "Trim" << none << none << 12.0f << -12.0f << false;
    // The combiner is handled like the router, with a set of names of its own.
    QTest::newRow("combiner Input Level")
        << false << "Standard Room Combiner"
        << "inputLevel"
        << "5"
        << "-55"
        << "Input Level" << none << none << 5.0f << -55.0f << true;
    QTest::newRow("combiner Background Music Level")
        << false << "Standard Room Combiner"
        << "bgmLevel"
        << "4"
        << "-56"
        << "Background Music Level" << none << none << 4.0f << -56.0f << true;
    // Output Level reads the property called plain level.
    QTest::newRow("combiner Output Level")
        << false << "Standard Room Combiner"
        << "level"
        << "3"
        << "-57"
        << "Output Level" << none << none << 3.0f << -57.0f << true;
    QTest::newRow("combiner, other control") << false << "Standard Room Combiner"
                                             << "level"
                                             << "3"
                                             << "-57"
                                             << "Trim" << none << none << 12.0f << -12.0f << false;
    // On a link card the channelLabel attribute decides, not the control's name: "Out 3" leads to
    // level3.
    QTest::newRow("NVALink channel") << true << "NVALink"
                                     << "level3"
                                     << "2"
                                     << "-58"
                                     << "Trim" << none << "Out 3" << 2.0f << -58.0f << true;
    // The number counts and the word before it does not; "In 7" leads to level7.
    QTest::newRow("Veylink channel") << true << "Veylink"
                                     << "level7"
                                     << "1"
                                     << "-59"
                                     << "Trim" << none << "In 7" << 1.0f << -59.0f << true;
    // The upper limit comes from the node, while the lower one is -60 even though the node says
    // -30.
    QTest::newRow("Group: bottom -60") << false << "Group"
                                       << "level"
                                       << "10"
                                       << "-30"
                                       << "Trim" << none << none << 10.0f << -60.0f << true;
    // With a title that has no rule of its own, both limits come straight from the node's level
    // range.
    QTest::newRow("any other title") << false << "Gain"
                                     << "level"
                                     << "11"
                                     << "-30"
                                     << "Trim" << none << none << 11.0f << -30.0f << true;
}

// The title of the bound node chooses where the limits within which the
// range may later be edited come from.
void tst_WSlider::limitsFromTheDeviceTree()
{
    QFETCH(bool, link);
    QFETCH(QString, title);
    QFETCH(QString, range);
    QFETCH(QString, max);
    QFETCH(QString, min);
    QFETCH(QString, control);
    QFETCH(QString, band);
    QFETCH(QString, channel);
    QFETCH(float, upper);
    QFETCH(float, lower);
    QFETCH(bool, saved);
    // Declared before the control, so the tree with the bound node is still there when the control
    // is destroyed.
    HRoot root;
    auto *chassis = new HChassis;
    root.addChild(chassis);
    // The cast gives both branches a common type; pointers to two sibling classes have none by
    // themselves.
    HNode *node = link ? static_cast<HNode *>(new HNVALink) : new HBlock;
    chassis->addChild(node);
    // The title first: it decides which range properties the node keeps.
    node->setAttributes(LevelFixture::property("title", title));
    node->setAttributes(LevelFixture::property(range, "", max, min));
    // Checks the setup itself. A node keeps its range either under the property's name or in its
    // own maximum and minimum text, and whichever is filled must read like "10,-10".
    QCOMPARE(node->rangeText(range).isEmpty() ? node->maxText() + ',' + node->minText()
                                              : node->rangeText(range),
             max + ',' + min);

    CControl owner;
    owner.setName(control);
    owner.setNode(node);
    // Tests for null and not for empty, because null stands for a control without a label.
    if (!band.isNull())
        WidgetTest::feedWidget(owner, "label", {{"text", band}});
    WSlider *fader = qobject_cast<WSlider *>(WidgetTest::feedWidget(owner, "slider", {{"z", "1"}}));
    QVERIFY(fader);
    QCOMPARE(fader->isToneEqControl(), title.startsWith(QLatin1String("Tone")));
    // No step is given and positions equal levels here, so -12 is expected as the position too.
    owner.setAttribute("range", "minimum", "-12");
    owner.setAttribute("range", "maximum", "12");
    if (!channel.isNull())
        owner.setAttribute("range", "channelLabel", channel);
    owner.refresh();
    QCOMPARE(fader->upperLimit(), upper);
    QCOMPARE(fader->lowerLimit(), lower);
    // Unsaved limits keep the attributes' defaults.
    QCOMPARE(owner.attributes().maxLimit(), saved ? upper : 0.0f);
    QCOMPARE(owner.attributes().minLimit(), saved ? lower : -40.0f);
    // The range itself is the attributes'.
    QCOMPARE(fader->minimumPosition(), -12.0f);
    QCOMPARE(fader->maximumPosition(), 12.0f);
}

void tst_WSlider::raisedMinimumTakesLevelAlong()
{
    Block block;
    CControl *control = block.load(kGainFader);
    WSlider *fader = faderOf(control);
    QVERIFY(fader);
    // Position -20 is -10 dB, which the raised minimum below will leave outside the range.
    fader->outputValue(-20);
    QTRY_COMPARE(block.protocol.sent, QStringList{"-10.0"});

    QCOMPARE(fader->upperLimit(), 12.0f);
    QCOMPARE(fader->lowerLimit(), -60.0f);
    // -6 lies within the limits -60 to 12, so it is accepted. The level of -10 is now too low and
    // moves up to -6 dB, position -12.
    fader->setPropertyValue(PropertyIds::Minimum, "-6");
    QCOMPARE(fader->propertyValue(PropertyIds::Minimum).toString(), QStringLiteral("-6"));
    // The new level counts as the last one sent although nothing went out; the check on the
    // protocol at the end confirms that.
    QCOMPARE(fader->lastValueSent(), -6.0f);
    QCOMPARE(fader->rootItem()->property("value").toInt(), -12);
    QCOMPARE(fader->rootItem()->property("minimumValue").toFloat(), -12.0f);
    // Nothing was sent by the range change itself.
    QVERIFY(!fader->hasPendingValue());

    // Outside the limits nothing changes.
    fader->setPropertyValue(PropertyIds::Maximum, "40");
    // 40 is above the upper limit of 12, so the maximum stays at position 24, which is 12 dB.
    QCOMPARE(fader->maximumPosition(), 24.0f);
    QCOMPARE(block.protocol.sent.size(), 1);
}

void tst_WSlider::unitsSwitchPercentAndDecimals()
{
    Block block;
    CControl *control = block.load(kGainFader);
    WSlider *fader = faderOf(control);
    QVERIFY(fader);
    QVERIFY(fader->percentMode());
    fader->setPropertyValue(PropertyIds::Units, "dB");
    QVERIFY(!fader->percentMode());
    // dB is stored as empty units; only percent has a word of its own in the attributes.
    QCOMPARE(control->attributes().units(), QString());
    QCOMPARE(control->attributes().decimals(), 1);
    fader->outputValue(-13);
    QTRY_COMPARE(block.protocol.sent.size(), 1);
    // Position -13 is shown as the level itself with one decimal and without a percent sign.
    QCOMPARE(fader->transform()->displayText(), QStringLiteral("-6.5"));

    fader->setPropertyValue(PropertyIds::Units, "Percent");
    QCOMPARE(control->attributes().units(), QStringLiteral("pct"));
    // Switching the units changes the decimals along with them, so a percentage is shown as a
    // whole number.
    QCOMPARE(control->attributes().decimals(), 0);
}

void tst_WSlider::labelPlaceholderTakesBlockName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("controlName");
    QTest::addColumn<QString>("link"); // the title of the link card bound; empty: a plain block
    QTest::addColumn<QString>("shown");
    // Mic 1 is the name the Block fixture gives its node unless told otherwise.
    QTest::newRow("whole placeholder") << "*LABEL*"
                                       << "Level" << QString() << "Mic 1";
    // Only the placeholder is replaced; the text around it stays.
    QTest::newRow("placeholder and word") << "*LABEL* Gain"
                                          << "Level" << QString() << "Mic 1 Gain";
    // A plain block has no ports to name, so the placeholder is left as it is.
    QTest::newRow("title on a plain block") << "*TITLE*"
                                            << "Level 3" << QString() << "*TITLE*";
    // The number in the control's name counts the card's ports from 1.
    QTest::newRow("title on an NVALink card") << "*TITLE*"
                                              << "Level 3"
                                              << "NVALink"
                                              << "Card A-Mix C";
    // Number 1 is the first port, labelled A.
    QTest::newRow("title on a Veylink card, first port") << "*TITLE*"
                                                         << "Level 1"
                                                         << "Veylink"
                                                         << "Card A-Mix A";
    // Without a number no port can be chosen, and the label ends up empty instead of keeping the
    // placeholder.
    QTest::newRow("title on a link, no number") << "*TITLE*"
                                                << "Level x"
                                                << "NVALink" << QString();
}

void tst_WSlider::labelPlaceholderTakesBlockName()
{
    QFETCH(QString, text);
    QFETCH(QString, controlName);
    QFETCH(QString, link);
    QFETCH(QString, shown);
    Block block;
    HNode *node = block.node;
    // A link card takes the place of the fixture's plain block as the bound node.
    if (!link.isEmpty()) {
        node = new HNVALink;
        block.chassis->addChild(node);
        // The title goes first, as it decides which properties the node keeps.
        node->setAttributes(LevelFixture::property("title", link));
        node->setAttributes(LevelFixture::property("label", "Card A"));
        for (const char *port : {"A", "B", "C", "D"})
            node->setAttributes(LevelFixture::property(QStringLiteral("label%1").arg(port),
                                                       QStringLiteral("Mix %1").arg(port)));
        // portLabel counts from 0 where the control's name counts from 1: port 2 here is the one
        // that "Level 3" refers to. Card and port label are joined with a dash.
        QCOMPARE(node->portLabel(2), QStringLiteral("Card A-Mix C"));
    }
    CControl control;
    control.setName(controlName);
    control.setNode(node);
    WWidget *label = WidgetTest::feedWidget(control, "label", {{"text", text}});
    QVERIFY(WidgetTest::feedWidget(control, "slider", {{"z", "1"}}));
    // The label's text is filled in by the refresh, once the label and the slider are both in the
    // control.
    control.refresh();
    QCOMPARE(label->text(), shown);
}

void tst_WSlider::linkedFadersFollowOnceAround()
{
    Block block;
    CControl control;
    control.setName(QStringLiteral("Level"));
    control.setNode(block.node);
    // Each fader names the other's id as its link, which closes a ring. An update that did not
    // stop would run round it forever.
    auto *first = qobject_cast<WSlider *>(
        WidgetTest::feedWidget(control, "slider", {{"id", "1"}, {"link", "2"}}));
    auto *second = qobject_cast<WSlider *>(
        WidgetTest::feedWidget(control, "slider", {{"id", "2"}, {"link", "1"}}));
    QVERIFY(first && second);
    control.setAttribute("range", "minimum", "-60");
    control.setAttribute("range", "maximum", "12");
    control.setAttribute("range", "step", "0.5");
    control.setAttribute("range", "transform", "strV");
    control.refresh();
    // The links exist only after the refresh, since the first fader was read before the second one
    // existed.
    QCOMPARE(first->linkedWidget(), second);
    QCOMPARE(second->linkedWidget(), first);

    first->outputValue(10);
    QTRY_COMPARE(block.protocol.sent, QStringList{"5.0"});
    // The second follows without sending, and the ring stops at the first.
    QCOMPARE(second->rootItem()->property("value").toInt(), 10);
    // The follower records 5.0 as sent although it wrote nothing, so it has no reason to send the
    // same level itself.
    QCOMPARE(second->lastValueSent(), 5.0f);
    QVERIFY(!second->hasPendingValue());
    // The mark of an update that came over the link must be down again, ready for the next move.
    QVERIFY(!second->linkUpdate());

    // A refresh hands the last value sent round again: nothing moves or goes.
    control.refresh();
    QCOMPARE(second->rootItem()->property("value").toInt(), 10);
    QCOMPARE(block.protocol.sent.size(), 1);
}

void tst_WSlider::rotationElementLocksSize_data()
{
    QTest::addColumn<QString>("rotation");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QStringList>("saved");
    QTest::newRow("90 is horizontal") << "90" << true << QStringList{"90"};
    // A rotation of 45 read from a file is kept but leaves the size free. Written through the
    // property it does lock the size, as rotationArrangesTheControl shows.
    QTest::newRow("45 turns only") << "45" << false << QStringList{"45"};
    QTest::newRow("0 is not written") << "0" << false << QStringList{};
    // Text that is no number counts as 0, and 0 is not written.
    QTest::newRow("not a number") << "sideways" << false << QStringList{};
}

void tst_WSlider::rotationElementLocksSize()
{
    QFETCH(QString, rotation);
    QFETCH(bool, locked);
    QFETCH(QStringList, saved);
    CControl control;
    WSlider *fader = qobject_cast<WSlider *>(WidgetTest::feedWidget(control, "slider",
                                                                    {{"id", "1"},
                                                                     {"link", "2"},
                                                                     {"orient", "horizontal"},
                                                                     {"knobcolor", "#ff112233"},
                                                                     {"rotation", rotation}}));
    QVERIFY(fader);
    QCOMPARE(control.sizeLock(), locked);
    const QByteArray xml = WidgetTest::widgetXml(fader);
    QCOMPARE(WidgetTest::elementTexts(xml, "rotation"), saved);
    // The orient element that was read has no effect: horizontal goes in, vertical comes out. The
    // direction is carried by the rotation.
    QCOMPARE(WidgetTest::elementTexts(xml, "orient"), QStringList{"vertical"});
    QCOMPARE(WidgetTest::elementTexts(xml, "knobcolor"), QStringList{"#ff112233"});
    QCOMPARE(WidgetTest::elementTexts(xml, "link"), QStringList{"2"});
}

void tst_WSlider::rotationArrangesTheControl_data()
{
    // Two turns in a row show that each one starts from the present layout and not from the
    // template's.
    QTest::addColumn<QList<int>>("turns"); // rotations written in turn
    QTest::addColumn<QRectF>("slider");
    QTest::addColumn<QRectF>("entry");
    QTest::addColumn<QRectF>("label");
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<QList<float>>("fractions"); // slider, entry, label: x, y, width, height
    QTest::addColumn<bool>("locked");
    // The template's fader: frame 0,0 80x300, slider 20,48 40x240, entry
    // 8,24 64x24, label 0,0 80x24; turned about the frame's centre 40,150.
    const QList<float> across{0.0f, 0.5f,   0.9f, 0.5f, 0.9f, 0.476f,
                              0.1f, 0.465f, 0.4f, 0.0f, 0.2f, 0.5f};
    // Four numbers per widget, as shares of the frame. They are the template's own proportions:
    // the slider's 20 / 80, 48 / 300, 40 / 80 and 240 / 300 give 0.25, 0.16, 0.5 and 0.8.
    const QList<float> upright{0.25f, 0.16f, 0.5f, 0.8f, 0.1f, 0.08f,
                               0.8f,  0.08f, 0.0f, 0.0f, 1.0f, 0.08f};
    // The slider keeps its length of 240, now as its width, and its thickness of 40. The entry is
    // a ninth of that length, about 26.7 wide, because the shares along the frame are 0.9 and 0.1.
    QTest::newRow("90 lies across")
        << QList<int>{90} << QRectF(-110, 134, 240, 40) << QRectF(130, 142, 240 / 9.0, 24)
        << QRectF(0, 94, 80, 24) << QRectF(-110, 94, 304, 76.8) << across << true;
    // The same rectangles as for 90: the layout knows across and upright, with no slanted
    // arrangement between them.
    QTest::newRow("45 lies across as well")
        << QList<int>{45} << QRectF(-110, 134, 240, 40) << QRectF(130, 142, 240 / 9.0, 24)
        << QRectF(0, 94, 80, 24) << QRectF(-110, 94, 304, 76.8) << across << true;
    // Back from across: the frame 3.6,-19.6 80x304.8 about its centre 42,132.4.
    QTest::newRow("0 after 90 stands upright")
        << QList<int>{90, 0} << QRectF(22, 28.4, 40, 240)
        << QRectF(42 - 120 / 9.0, 4.4, 240 / 9.0, 24) << QRectF(2, -19.6, 80, 24)
        << QRectF(3.6, -19.6, 80, 304.8) << upright << false;
}

// The rotation written from the property panel lays the fader's four
// widgets out again and locks the size of a fader lying across.
void tst_WSlider::rotationArrangesTheControl()
{
    QFETCH(QList<int>, turns);
    QFETCH(QRectF, slider);
    QFETCH(QRectF, entry);
    QFETCH(QRectF, label);
    QFETCH(QRectF, frame);
    QFETCH(QList<float>, fractions);
    QFETCH(bool, locked);
    Block block;
    CControl *control = block.load(kGainFader);
    WSlider *fader = faderOf(control);
    QVERIFY(fader);
    // The order is slider, entry, label, frame and must match the list of expected rectangles
    // below as well as the groups of four in the fractions.
    const QList<WWidget *> widgets{fader, control->findWidget(QStringLiteral("textedit")),
                                   control->findWidget(QStringLiteral("label")),
                                   control->findWidget(QStringLiteral("frame"))};
    QVERIFY(!widgets.contains(nullptr));
    // The expected numbers hold only for this starting layout, so it is checked before any turn.
    QCOMPARE(widgets.at(3)->pixelRect(), QRectF(0, 0, 80, 300));
    QCOMPARE(widgets.at(0)->pixelRect(), QRectF(20, 48, 40, 240));
    QVERIFY(!control->sizeLock());
    const WWidget *box = widgets.at(3);
    // Taken before the first turn, to compare with the frame's fractions afterwards.
    const QList<double> boxFractions{box->xFraction(), box->yFraction(), box->widthFraction(),
                                     box->heightFraction()};
    for (int rotation : turns)
        fader->setPropertyValue(PropertyIds::Rotation, rotation);
    QCOMPARE(fader->propertyValue(PropertyIds::Rotation).toInt(), turns.last());
    const QList<QRectF> rects{slider, entry, label, frame};
    for (int i = 0; i < widgets.size(); ++i) {
        const QRectF shown = widgets.at(i)->pixelRect();
        const QRectF want = rects.at(i);
        // A small tolerance is needed because values such as 240 / 9 have no exact binary form.
        const bool near = qAbs(shown.x() - want.x()) < 1e-3 && qAbs(shown.y() - want.y()) < 1e-3
                          && qAbs(shown.width() - want.width()) < 1e-3
                          && qAbs(shown.height() - want.height()) < 1e-3;
        QVERIFY2(near, qPrintable(QStringLiteral("%1: %2,%3 %4x%5")
                                      .arg(widgets.at(i)->typeKey())
                                      .arg(shown.x())
                                      .arg(shown.y())
                                      .arg(shown.width())
                                      .arg(shown.height())));
    }
    // Three of the four widgets; the frame is compared with its own earlier fractions further
    // down.
    for (int i = 0; i < 3; ++i) {
        const WWidget *w = widgets.at(i);
        const QList<float> got{float(w->xFraction()), float(w->yFraction()),
                               float(w->widthFraction()), float(w->heightFraction())};
        // The widget's fractions are doubles and are narrowed to float above, as 0.476f differs
        // from 0.476 in double. mid picks the four numbers that belong to widget i.
        QCOMPARE(got, fractions.mid(4 * i, 4));
    }
    // The frame keeps its fractions.
    QCOMPARE(QList<double>(
                 {box->xFraction(), box->yFraction(), box->widthFraction(), box->heightFraction()}),
             boxFractions);
    QCOMPARE(control->sizeLock(), locked);
}

void tst_WSlider::unusableLevelsAreRefused_data()
{
    QTest::addColumn<QString>("max"); // the band's range in the design
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("minimum"); // typed in the property panel; null: nothing typed
    QTest::addColumn<float>("upper");
    QTest::addColumn<float>("lower");
    QTest::addColumn<QString>("warning");
    // Only the bad end is replaced: the maximum reads 0 while the minimum keeps its -15.
    QTest::newRow("limit nan") << "nan"
                               << "-15" << QString() << 0.0f << -15.0f << "fader limits \"nan\"";
    // 1e30 is a finite number but no possible level. Both ends are refused, and one warning names
    // them together.
    QTest::newRow("limits beyond any level")
        << "1e30"
        << "-1e30" << QString() << 0.0f << 0.0f << "fader limits \"1e30\", \"-1e30\"";
    // Here the design's limits are good and the typed value is the bad one, so the limits stay as
    // they are.
    QTest::newRow("minimum nan") << "15"
                                 << "-15"
                                 << "nan" << 15.0f << -15.0f << "minimum \"nan\"";
    QTest::newRow("minimum -1e30") << "15"
                                   << "-15"
                                   << "-1e30" << 15.0f << -15.0f << "minimum \"-1e30\"";
}

// A level from the design or the property panel that is no usable number:
// a limit reads 0, a typed minimum changes nothing; one warning names the control.
void tst_WSlider::unusableLevelsAreRefused()
{
    QFETCH(QString, max);
    QFETCH(QString, min);
    QFETCH(QString, minimum);
    QFETCH(float, upper);
    QFETCH(float, lower);
    QFETCH(QString, warning);
    Block block(QStringLiteral("EQ 1"));
    block.node->setAttributes(LevelFixture::property("title", "Tone EQ"));
    // Together with the label MID below, this makes the tone EQ's mid range the source of the
    // limits.
    block.node->setAttributes(LevelFixture::property("mid", "", max, min));
    CControl control;
    control.setName(QStringLiteral("Trim"));
    control.setNode(block.node);
    WidgetTest::feedWidget(control, "label", {{"text", "MID"}});
    WSlider *fader =
        qobject_cast<WSlider *>(WidgetTest::feedWidget(control, "slider", {{"z", "1"}}));
    QVERIFY(fader);
    control.setAttribute("range", "minimum", "-12");
    control.setAttribute("range", "maximum", "12");
    // Anchored at both ends, so the complete message has to match. The row's text is escaped
    // because characters in it could otherwise be read as part of the pattern.
    const QRegularExpression line(QStringLiteral("^Control \"Trim\": %1 not usable; 0 used\\.$")
                                      .arg(QRegularExpression::escape(warning)));
    // Any warning that begins with "Control " fails the test unless it is announced with
    // ignoreMessage. Each announcement covers one message, so a second warning would be noticed.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Control ")));
    // Bad limits are met during the refresh, a bad typed value only when the property is set, so
    // the warning is announced at a different point for each.
    if (minimum.isNull())
        QTest::ignoreMessage(QtWarningMsg, line);
    control.refresh();
    QCOMPARE(fader->upperLimit(), upper);
    QCOMPARE(fader->lowerLimit(), lower);
    QCOMPARE(fader->minimumPosition(), -12.0f);
    // The rows with bad limits end here; the rest types a minimum.
    if (minimum.isNull())
        return;
    QTest::ignoreMessage(QtWarningMsg, line);
    fader->setPropertyValue(PropertyIds::Minimum, minimum);
    QCOMPARE(fader->minimumPosition(), -12.0f);
    // The refused text is not kept either: the property still reads the old minimum.
    QCOMPARE(fader->propertyValue(PropertyIds::Minimum).toString(), QStringLiteral("-12"));
    // A nan or an infinity must not get as far as the item, where it would spoil the position of
    // the knob.
    QVERIFY(std::isfinite(fader->rootItem()->property("minimumValue").toFloat()));
}

void tst_WSlider::amplifierFaderWritesTheGainOfItsLevel_data()
{
    // Positions are half dB; the template's range is -60 to 12 dB.
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("fraction");
    QTest::newRow("12 dB") << 24 << 1.0;
    // Full scale is reached at 0 dB, so each level above it gives 1.0 as well.
    QTest::newRow("0.5 dB") << 1 << 1.0;
    QTest::newRow("0 dB") << 0 << 1.0;
    // The fraction is the level's share of the 60 dB below zero: (-30 + 60) / 60 is one half.
    QTest::newRow("-30 dB") << -60 << 0.5;
    QTest::newRow("-59.5 dB") << -119 << 0.5 / 60.0;
    // Fraction 0 still gives a gain by the formula below, 2^-10 or about 0.001.
    QTest::newRow("-60 dB") << -120 << 0.0;
}

void tst_WSlider::amplifierFaderWritesTheGainOfItsLevel()
{
    QFETCH(int, position);
    QFETCH(double, fraction);
    AmplifierFixture::Amplifier amplifier(21);
    QVERIFY(amplifier.ready);
    WSlider *fader = faderOf(amplifier.load(QStringLiteral("Level"), HAudioIO::Output, 3));
    QVERIFY(fader && fader->isQrmDevice());
    // Takes a level in dB and not a position, hence the multiplication by half a dB.
    QCOMPARE(WSlider::amplifierFraction(position * 0.5), fraction);
    // A polled 80 % (-12 dB) first, so that no row's level is the last one sent.
    amplifier.repository()->handleReply(
        AmplifierFixture::Amplifier::reply({AmplifierFixture::Amplifier::gain(3, 0.25)}));
    // The neighbouring channel gets a gain of its own, to show below that a write leaves it alone.
    amplifier.peer.setGain(2, 0.125);
    // Set ahead of the move, as in the other amplifier test that calls outputValue directly.
    fader->setIsSendNeeded(true);
    fader->outputValue(position);
    QTRY_COMPARE(amplifier.peer.writes(), 1);
    // 1.0 at 0 dB and above, 2^-5 at -30 dB: the repository's gain of the fraction.
    QCOMPARE(amplifier.peer.gain(3), std::pow(2.0, (fraction - 1.0) * 10.0));
    QCOMPARE(amplifier.peer.gain(2), 0.125);
    // The send starts a guard of two seconds, during which polled gains do not move the knob.
    QVERIFY(fader->amplifierGuard().isActive());
    QCOMPARE(fader->amplifierGuard().interval(), 2000);
}

void tst_WSlider::amplifierFaderShowsThePolledPercentOutsideItsGuard()
{
    using AmplifierFixture::Amplifier;
    Amplifier amplifier(22);
    QVERIFY(amplifier.ready);
    WSlider *fader = faderOf(amplifier.load(QStringLiteral("Level"), HAudioIO::Output, 1));
    QVERIFY(fader);
    QObject *item = fader->rootItem();
    // Hands the repository a reply for channel 1, as if it had just been polled. The knob follows
    // within the call, so the checks need no waiting.
    const auto poll = [&](double gain) {
        amplifier.repository()->handleReply(Amplifier::reply({Amplifier::gain(1, gain)}));
    };
    // Percent 0 to 100 is -60 to 0 dB, the levels the fader wrote them for,
    // on a fader of -60 to 12 dB (positions of half a dB).
    poll(std::pow(2.0, -5.0)); // 50 %
    // The percentage is 100 * (1 + log2(gain) / 10). 2^-5 gives 50 %, which is -30 dB and so
    // position -60.
    QCOMPARE(item->property("value").toInt(), -60);
    poll(2.0); // 110 %, clamped
    // 100 % is 0 dB, so a poll moves the knob no higher than position 0, although the fader itself
    // goes on to 24.
    QCOMPARE(item->property("value").toInt(), 0);
    // Zero has no finite logarithm, yet the knob has to end at the bottom and not at some
    // arbitrary position.
    poll(0.0); // the smallest integer, clamped
    QCOMPARE(item->property("value").toInt(), -120);
    poll(0.25); // 80 %
    QCOMPARE(item->property("value").toInt(), -24);
    // Nothing was sent back.
    QTest::qWait(100);
    // The wait before this leaves time for a write that a polled value might have set off by
    // mistake.
    QCOMPARE(amplifier.peer.writes(), 0);

    // Within 2 s of a send a poll leaves the fader where the user put it.
    fader->setIsSendNeeded(true);
    fader->outputValue(-20);
    QTRY_COMPARE(amplifier.peer.writes(), 1);
    // outputValue reports a move but the test has no real knob to drag, so the item's value is set
    // by hand.
    item->setProperty("value", -20);
    poll(1.0);
    // The polled gain of 1.0 stands for position 0; staying at -20 shows that the guard held it
    // off.
    QCOMPARE(item->property("value").toInt(), -20);
    // Ends the guard at once instead of waiting two seconds. The accessor hands out a const
    // reference, hence the cast.
    const_cast<QTimer &>(fader->amplifierGuard()).stop();
    // The same reply as before, now accepted because the guard is no longer running.
    poll(1.0);
    QCOMPARE(item->property("value").toInt(), 0);
}

void tst_WSlider::amplifierFaderKeepsAMoveWaitingOutItsDelay()
{
    using AmplifierFixture::Amplifier;
    Amplifier amplifier(23);
    QVERIFY(amplifier.ready);
    WSlider *fader = faderOf(amplifier.load(QStringLiteral("Level"), HAudioIO::Output, 1));
    QVERIFY(fader);
    auto *item = qobject_cast<QQuickItem *>(fader->rootItem());
    item->setVisible(true);
    m_pEnv->frame.resize(400, 400);
    m_pEnv->frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_pEnv->frame));
    const auto poll = [&](double gain) {
        amplifier.repository()->handleReply(Amplifier::reply({Amplifier::gain(1, gain)}));
    };
    poll(0.25); // 80 %, -12 dB
    // The known starting point, against which the drag below is judged.
    QCOMPARE(item->property("value").toInt(), -24);

    // A poll while the move waits out its send delay leaves the knob where the user put it.
    TimerHold delay(fader->sendDelayTimer());
    QVERIFY(dragKnobDown(&m_pEnv->frame, item));
    const int dragged = item->property("value").toInt();
    // Well below the starting -24, so the drag really moved the knob.
    QVERIFY2(dragged < -30, qPrintable(QString::number(dragged)));
    QVERIFY(fader->hasPendingValue());
    // Would take the knob to position 0 if it were accepted.
    poll(1.0); // 100 %, 0 dB
    QCOMPARE(item->property("value").toInt(), dragged);
    // The poll neither discards the waiting move nor sends it early.
    QVERIFY(fader->hasPendingValue() && fader->sendDelayTimer().isActive());

    // From here the delay can run out, and the move goes to the amplifier.
    delay.letGo();
    QTRY_COMPARE(amplifier.peer.writes(), 1);
    const double fraction = WSlider::amplifierFraction(dragged * 0.5);
    // The gain belongs to the dragged position, not to the 100 % polled in between.
    QCOMPARE(amplifier.peer.gain(1), std::pow(2.0, (fraction - 1.0) * 10.0));
    // Sending does not move the knob either; it stays where the drag left it.
    QCOMPARE(item->property("value").toInt(), dragged);
}

QTEST_MAIN(tst_WSlider)
#include "tst_WSlider.moc"
