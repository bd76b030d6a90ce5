// Level buttons: a send per press and per repeat step, the value text,
// replies, placeholders and renames, the raised minimum and the two looks.
#include <QtTest>

#include "app/widgets/AmplifierFixture.h"
#include "CAttributes.h"
#include "app/widgets/LevelFixture.h"
#include "WLevelButtons.h"

#include <QQuickItem>
#include <cmath>

using LevelFixture::Block;

namespace {
// The positions this panel's buttons count are half-dB steps: position 22 is 11 dB, and the top of
// its range, 12 dB, is position 24.
const QString kGainButtons = QStringLiteral(":/data/NVA/Gain_01.xml");

// Passes a failed load on as null: a null control, a missing widget or one of another type ends as
// a null pointer, which the tests check before going on.
WLevelButtons *buttonsOf(CControl *control)
{
    return control
               ? qobject_cast<WLevelButtons *>(control->findWidget(QStringLiteral("levelbutton")))
               : nullptr;
}
} // namespace

// Qt Test runs init() and cleanup() around each test function and around each row of a _data
// table, so no window or widget frame outlives a row.
class tst_WLevelButtons : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clickAtMaximumSendsMaximumAgain();
    void holdingPlusSendsEachStep();
    void valueTextOfPosition_data();
    void valueTextOfPosition();
    void replyMovesWithoutSending();
    void raisedMinimumKeepsMinusAtBottom();
    void placeholderAndReloadRename();
    void circularShowsCircles_data();
    void circularShowsCircles();
    void savesItsElements();
    void amplifierStepsWriteTheGainAndFollowThePoll();

private:
    // Shows the control's item in the view and answers it.
    QQuickItem *show(WLevelButtons *buttons)
    {
        auto *item = qobject_cast<QQuickItem *>(buttons->rootItem());
        item->setVisible(true);
        m_pEnv->frame.resize(300, 300);
        m_pEnv->frame.show();
        // QVERIFY returns without a value and so cannot stand in this function. A window that does
        // not appear gives null, and the caller verifies the pointer instead.
        if (!QTest::qWaitForWindowExposed(&m_pEnv->frame))
            return nullptr;
        return item;
    }
    QPoint plusPoint(QQuickItem *item) const
    {
        // The "+" fills the upper part of the item, so a sixth of the height is well inside it: 20
        // for an item 120 high. minusPoint() mirrors this at five sixths, 100.
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 6)).toPoint();
    }
    QPoint minusPoint(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() * 5 / 6)).toPoint();
    }

    // Made in init() and deleted in cleanup(). The tests borrow its frame for clicks and grabs.
    WidgetTest::Env *m_pEnv = nullptr;
};

// The list of QML warnings is shared between tests, so it is emptied before the new environment
// can add to it. Otherwise a warning from an earlier test would fail this one.
void tst_WLevelButtons::init()
{
    WidgetTest::qmlWarnings().clear();
    m_pEnv = new WidgetTest::Env;
}

// The environment goes first, so that warnings raised while it is torn down are counted too. One
// QML warning is enough to fail a test whose own checks passed.
void tst_WLevelButtons::cleanup()
{
    delete m_pEnv;
    m_pEnv = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WLevelButtons::clickAtMaximumSendsMaximumAgain()
{
    Block block;
    WLevelButtons *buttons = buttonsOf(block.load(kGainButtons));
    QVERIFY(buttons);
    QQuickItem *item = show(buttons);
    QVERIFY(item);
    // Writing the property moves the buttons without a send: after the first click the protocol
    // holds a single value. Position 22 plus one step is 23, sent as 11.5 dB.
    item->setProperty("value", 22);
    QTest::mouseClick(&m_pEnv->frame, Qt::LeftButton, {}, plusPoint(item));
    QCOMPARE(block.protocol.sent, QStringList{"11.5"});
    QTest::mouseClick(&m_pEnv->frame, Qt::LeftButton, {}, plusPoint(item));
    QTest::mouseClick(&m_pEnv->frame, Qt::LeftButton, {}, plusPoint(item));
    // The second click reaches 24, or 12.0 dB. The third cannot go higher but still sends 12.0, so
    // a press at the limit repeats the level to the device.
    QCOMPARE(block.protocol.sent, QStringList({"11.5", "12.0", "12.0"}));
    QCOMPARE(item->property("value").toInt(), 24);
    QCOMPARE(item->property("valueText").toString(), QStringLiteral("100%"));
    // One step down from 24 gives 11.5 at once, which shows that the extra press at the top was
    // not counted as position 25.
    QTest::mouseClick(&m_pEnv->frame, Qt::LeftButton, {}, minusPoint(item));
    QCOMPARE(block.protocol.sent.last(), QStringLiteral("11.5"));
}

void tst_WLevelButtons::holdingPlusSendsEachStep()
{
    Block block;
    WLevelButtons *buttons = buttonsOf(block.load(kGainButtons));
    QVERIFY(buttons);
    QQuickItem *item = show(buttons);
    QVERIFY(item);
    item->setProperty("value", 0);
    QTest::mousePress(&m_pEnv->frame, Qt::LeftButton, {}, plusPoint(item));
    // The press itself gives the first send and holding gives the rest. The wait processes events,
    // so the repeat can run while the button stays down.
    QTRY_VERIFY_WITH_TIMEOUT(block.protocol.sent.size() >= 3, 5000);
    QTest::mouseRelease(&m_pEnv->frame, Qt::LeftButton, {}, plusPoint(item));
    const QStringList sent = block.protocol.sent;
    // More than three sends may have arrived by the release, so just the first three are compared:
    // positions 1, 2 and 3 from a start at 0.
    QCOMPARE(sent.mid(0, 3), QStringList({"0.5", "1.0", "1.5"}));
    // Starts at 1 because each entry is compared with the one before it. The bound is a lower one
    // alone, so a slow machine that stretches the gaps does not fail the test.
    for (int i = 1; i < block.protocol.sentAt.size(); ++i) {
        const qint64 gap = block.protocol.sentAt.at(i) - block.protocol.sentAt.at(i - 1);
        QVERIFY2(gap >= 190, qPrintable(QString::number(gap)));
    }
    // Released: no further step.
    const qsizetype count = block.protocol.sent.size();
    // The signal belongs to a property declared in QML and has no C++ member to point to, hence
    // the SIGNAL() form. wait() returns true as soon as it fires, so the negated check passes
    // after 400 ms of silence.
    QSignalSpy quiet(item, SIGNAL(valueChanged()));
    QVERIFY(!quiet.wait(400));
    QCOMPARE(block.protocol.sent.size(), count);
}

void tst_WLevelButtons::valueTextOfPosition_data()
{
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("units");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("shown");
    // Position -48 is -24 dB at a step of 0.5. That is 36 dB above the minimum in a range of 72
    // dB, so 50%.
    QTest::newRow("percent -48") << "-60"
                                 << "12"
                                 << "pct" << -48 << "50%";
    QTest::newRow("dB -13") << "-60"
                            << "12"
                            << "dB" << -13 << "-6.5";
    // Empty units show the level in dB with one decimal, as "dB" does.
    QTest::newRow("dB 0") << "-60"
                          << "12"
                          << "" << 0 << "0.0";
    // Minimum and maximum are equal here, so a percentage would divide by zero. The text must
    // still be a plain 0%.
    QTest::newRow("percent without width") << "0"
                                           << "0"
                                           << "pct" << 0 << "0%";
}

void tst_WLevelButtons::valueTextOfPosition()
{
    QFETCH(QString, minimum);
    QFETCH(QString, maximum);
    QFETCH(QString, units);
    QFETCH(int, position);
    QFETCH(QString, shown);
    CControl control;
    auto *buttons =
        qobject_cast<WLevelButtons *>(WidgetTest::feedWidget(control, "levelbutton", {{"z", "1"}}));
    QVERIFY(buttons);
    // The range is set after the widget is made, and refresh() then hands it over. Without the
    // refresh the text would not be worked out from this row's limits and units.
    control.setAttribute("range", "minimum", minimum);
    control.setAttribute("range", "maximum", maximum);
    control.setAttribute("range", "step", "0.5");
    control.setAttribute("range", "units", units);
    control.refresh();
    buttons->showValueText(float(position));
    QCOMPARE(buttons->rootItem()->property("valueText").toString(), shown);
}

void tst_WLevelButtons::replyMovesWithoutSending()
{
    Block block;
    WLevelButtons *buttons = buttonsOf(block.load(kGainButtons));
    QVERIFY(buttons);
    // Position -4 goes out as -2.0 dB. This one send is the count the reply below is measured
    // against.
    buttons->outputValue(-4);
    QCOMPARE(block.protocol.sent, QStringList{"-2.0"});
    buttons->transform()->receiveReply(QStringLiteral("20"));
    QCOMPARE(buttons->rootItem()->property("value").toInt(), 24);
    QCOMPARE(buttons->rootItem()->property("valueText").toString(), QStringLiteral("100%"));
    QCOMPARE(buttons->transform()->displayText(), QStringLiteral("100%"));
    // Still one send: a reply moves the buttons and their text but is not echoed to the device,
    // which could otherwise start a loop of replies and sends.
    QCOMPARE(block.protocol.sent.size(), 1);
    // Sending has to be on again once the reply is shown, or the next press would move the buttons
    // silently.
    QVERIFY(buttons->sendEnabled());
}

void tst_WLevelButtons::raisedMinimumKeepsMinusAtBottom()
{
    Block block;
    CControl *control = block.load(kGainButtons);
    WLevelButtons *buttons = buttonsOf(control);
    QVERIFY(buttons);
    QQuickItem *item = show(buttons);
    QVERIFY(item);
    buttons->outputValue(-20);
    // The level stands at position -20, or -10 dB, and the new minimum of -6 dB lies above it. The
    // level is carried up to position -12.
    buttons->setPropertyValue(PropertyIds::Minimum, "-6");
    QCOMPARE(control->attributes().minimum(), -6.0f);
    QCOMPARE(buttons->lastValueSent(), -6.0f);
    QCOMPARE(item->property("value").toInt(), -12);
    // Changing the limit sends nothing, although lastValueSent() already gives -6. The device
    // hears of the new level at the next press.
    QCOMPARE(block.protocol.sent, QStringList{"-10.0"});
    // "-" at the new bottom sends the bottom, not the top less a step.
    QTest::mouseClick(&m_pEnv->frame, Qt::LeftButton, {}, minusPoint(item));
    QCOMPARE(block.protocol.sent, QStringList({"-10.0", "-6.0"}));

    // A lowered maximum takes a level above it along.
    buttons->outputValue(10);
    buttons->setPropertyValue(PropertyIds::Maximum, "3");
    // Position 10 was 5 dB, above the new maximum of 3 dB, so the level drops to 3 dB, which is
    // position 6.
    QCOMPARE(buttons->lastValueSent(), 3.0f);
    QCOMPARE(item->property("value").toInt(), 6);
    QCOMPARE(buttons->propertyValue(PropertyIds::Maximum).toString(), QStringLiteral("3"));
}

void tst_WLevelButtons::placeholderAndReloadRename()
{
    Block block;
    CControl *control = block.load(kGainButtons);
    WLevelButtons *buttons = buttonsOf(control);
    QVERIFY(buttons);
    // The placeholder is already replaced by the node's label once the panel is loaded, and the
    // saved element carries the replaced text as well.
    QCOMPARE(buttons->text(), QStringLiteral("Mic 1"));
    QCOMPARE(WidgetTest::elementTexts(WidgetTest::widgetXml(buttons), "text"),
             QStringList{"Mic 1"});

    buttons->setText(QStringLiteral("Mic 1 Gain"));
    // A rename swaps the old label inside the text and keeps the rest: "Mic 1 Gain" becomes
    // "Lectern Gain".
    emit block.node->labelChangedByReload(QStringLiteral("Mic 1"), QStringLiteral("Lectern"));
    QCOMPARE(buttons->text(), QStringLiteral("Lectern Gain"));
    // The old label "Mic 2" does not occur in the text, so this rename must leave it alone.
    emit block.node->labelChangedByReload(QStringLiteral("Mic 2"), QStringLiteral("Desk"));
    QCOMPARE(buttons->text(), QStringLiteral("Lectern Gain"));
    // Released from its node it no longer follows.
    buttons->disconnectNode();
    // The text does contain "Lectern", so a connection left over from the node would turn it into
    // "Stage Gain".
    emit block.node->labelChangedByReload(QStringLiteral("Lectern"), QStringLiteral("Stage"));
    QCOMPARE(buttons->text(), QStringLiteral("Lectern Gain"));
}

void tst_WLevelButtons::circularShowsCircles_data()
{
    QTest::addColumn<int>("circular");
    QTest::newRow("triangles") << 0;
    QTest::newRow("circles") << 1;
}

void tst_WLevelButtons::circularShowsCircles()
{
    QFETCH(int, circular);
    Block block;
    WLevelButtons *buttons = buttonsOf(block.load(kGainButtons));
    QVERIFY(buttons);
    buttons->setPropertyValue(PropertyIds::Circular, circular);
    QCOMPARE(buttons->propertyValue(PropertyIds::Circular).toInt(), circular);
    QQuickItem *item = show(buttons);
    QVERIFY(item);
    const QImage shot = m_pEnv->frame.grabWindow();
    const QColor accent = QColor(QStringLiteral("#1D98D5"));
    // The circle's left edge runs down the side of the "+" button; the
    // triangle leaves that side empty and draws its apex at the top centre.
    const QPointF side = item->mapToScene(QPointF(6, item->height() / 6));
    const QPointF apex = item->mapToScene(QPointF(item->width() / 2, 8));
    // Looks at three neighbouring pixels in a row, since an edge can fall between two. Smoothed
    // edges blend with the page, so each channel may differ by up to 39: red 29 accepts 0 to 68.
    const auto near = [&](QPointF at) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor c = shot.pixelColor(at.toPoint() + QPoint(dx, 0));
            if (qAbs(c.red() - accent.red()) < 40 && qAbs(c.green() - accent.green()) < 40
                && qAbs(c.blue() - accent.blue()) < 40)
                return true;
        }
        return false;
    };
    // Both points are checked for both looks, so drawing the two shapes together fails, and so
    // does drawing neither.
    QCOMPARE(near(side), circular == 1);
    QCOMPARE(near(apex), circular == 0);
}

void tst_WLevelButtons::savesItsElements()
{
    CControl control;
    auto *buttons =
        qobject_cast<WLevelButtons *>(WidgetTest::feedWidget(control, "levelbutton",
                                                             {{"id", "3"},
                                                              {"knobcolor", "#ff00ff00"},
                                                              {"text", "Zone"},
                                                              {"hasBorder", "1"},
                                                              {"isCircularEnabled", "x"},
                                                              {"rotation", "90"}}));
    QVERIFY(buttons);
    QVERIFY(!control.sizeLock());
    const QByteArray xml = WidgetTest::widgetXml(buttons);
    QCOMPARE(WidgetTest::elementTexts(xml, "knobcolor"), QStringList{"#ff00ff00"});
    QCOMPARE(WidgetTest::elementTexts(xml, "text"), QStringList{"Zone"});
    QCOMPARE(WidgetTest::elementTexts(xml, "hasBorder"), QStringList{"1"});
    // The text "x" is no number, so it reads as off and is written back as "0", not as it came.
    QCOMPARE(WidgetTest::elementTexts(xml, "isCircularEnabled"), QStringList{"0"});
    // The rotation element given above is dropped on loading and does not return in the saved
    // file.
    QCOMPARE(WidgetTest::elementTexts(xml, "rotation"), QStringList{});
    QCOMPARE(WidgetTest::elementTexts(xml, "id"), QStringList{"3"});
    // The level buttons do not turn: rotation is not one of their ids.
    QCOMPARE(buttons->propertyValue(PropertyIds::Rotation), QVariant(QString()));
}

void tst_WLevelButtons::amplifierStepsWriteTheGainAndFollowThePoll()
{
    using AmplifierFixture::Amplifier;
    Amplifier amplifier(31);
    QVERIFY(amplifier.ready);
    WLevelButtons *buttons =
        buttonsOf(amplifier.load(QStringLiteral("Level"), HAudioIO::Output, 1, kGainButtons));
    // The amplifier path must be the one in use. The checks below read gains at the peer, not
    // texts sent by a block protocol.
    QVERIFY(buttons && buttons->isQrmDevice());
    QQuickItem *item = show(buttons);
    QVERIFY(item);

    // -30.5 dB, one step up: -30 dB writes 2^-5, the next press -29.5 dB.
    item->setProperty("value", -61);
    QTest::mouseClick(&m_pEnv->frame, Qt::LeftButton, {}, plusPoint(item));
    // The gain is 2^((p - 1) * 10), where p is the level's share of the 60 dB below 0 dB. At -30
    // dB p is 0.5, which gives 2^-5. The write arrives later, so the check retries.
    QTRY_COMPARE(amplifier.peer.gain(1), std::pow(2.0, -5.0));
    QTest::mouseClick(&m_pEnv->frame, Qt::LeftButton, {}, plusPoint(item));
    QTRY_COMPARE(amplifier.peer.gain(1), std::pow(2.0, (30.5 / 60.0 - 1.0) * 10.0));
    QCOMPARE(amplifier.peer.writes(), 2);

    // A poll within 2 s of the press leaves the buttons; after, they show its percent.
    const auto poll = [&](double gain) {
        // Feeds a poll's answer straight to the repository, so the test decides when a poll
        // happens and what gain it reports.
        amplifier.repository()->handleReply(Amplifier::reply({Amplifier::gain(1, gain)}));
    };
    // A gain of 1.0 means 0 dB, position 0. The buttons stay at -59, the position of the second
    // press, because the guard is still running.
    poll(1.0);
    QCOMPARE(item->property("value").toInt(), -59);
    // Stopping the guard timer stands in for waiting out the 2 s. The accessor gives a const
    // reference, hence the cast.
    const_cast<QTimer &>(buttons->amplifierGuard()).stop();
    poll(std::pow(2.0, -5.0)); // 50 %: -30 dB
    QCOMPARE(item->property("value").toInt(), -60);
    // Leaves time for a write set off by the poll to reach the peer. The count must stay at the
    // two presses.
    QTest::qWait(100);
    QCOMPARE(amplifier.peer.writes(), 2);
}

// Supplies main() with the application object the window needs. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_WLevelButtons)
#include "tst_WLevelButtons.moc"
