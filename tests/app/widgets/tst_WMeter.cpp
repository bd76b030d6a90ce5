// Bar meters: bands, peak hold and fall, marker, poll rate and the visibility
// check, placeholders, ranges without width and very wide scales.
#include <QtTest>

#include "support/NodeTestSupport.h"
#include "app/widgets/AmplifierFixture.h"
#include "CDocument.h"
#include "HAudioIO.h"
#include "app/widgets/LevelFixture.h"
#include "QrmModelRepository.h"
#include "WMeter.h"
#include "WMeterScale.h"

#include <QQuickItem>

using LevelFixture::Block;

namespace {
// The meter in this panel runs from -60 to 0 dB. The expected heights, ticks and peak positions in
// the tests that load it rest on that range.
const QString kInputModule = QStringLiteral(":/data/NVA/In_0.xml");

// Gives null for a null control and for a control without a meter, so a failed load shows up at
// the caller's QVERIFY.
WMeter *meterOf(CControl *control)
{
    return control ? qobject_cast<WMeter *>(control->findWidget(QStringLiteral("meter"))) : nullptr;
}

// The level code the processor reports for a level in dB.
QString code(double db)
{
    // The code is hexadecimal with two counts to the dB and zero at -60 dB: -30 dB is 60, written
    // "3c", and -5.5 dB is 109, written "6d". Half dBs are exact, and finer values are cut off by
    // the int conversion. Below -60 dB the number is negative, -40 for -80 dB.
    return QString::number(int(120 + 2 * db), 16);
}

} // namespace

// Each test builds its own panel or control, feeds readings to the meter's transform or to the
// amplifier's repository, and then looks at the meter's properties or at the pixels of the shown
// window. The window is needed just for the tests named OnScreen.
class tst_WMeter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bandsOnScreen_data();
    void bandsOnScreen();
    void scaleOnScreen();
    void amplifierMeterIgnoresPolledReadings();
    void amplifierMeterFollowsItsOutputInTheStream();
    void amplifierChannelsAtTheIntLimits_data();
    void amplifierChannelsAtTheIntLimits();
    void peakHoldsFourReadingsThenFalls();
    void idlePeakFallsOneStepAtATime();
    void readingHandledOnceAfterManyRefreshes();
    void pollRate_data();
    void pollRate();
    void hiddenMeterStopsPolling();
    void offlineResetsDisplay();
    void outputsOfTypeTwoReadHigher_data();
    void outputsOfTypeTwoReadHigher();
    void peakStartsAtTheLoadedMinimum_data();
    void peakStartsAtTheLoadedMinimum();
    void zeroWidthRangeShowsEmptyBar();
    void wideRangeDrawsAtMostTwoHundredTicks();
    void markerIsClampedAndSaved();
    void elementsOfLooseMeter();
    void handsChannelToTransform();
    void indexOffsetOutOfRangeReadsAsZero_data();
    void indexOffsetOutOfRangeReadsAsZero();
    void inputModulePanelOnScreen_data();
    void inputModulePanelOnScreen();

private:
    // Takes the base widget type and returns null if the window is not exposed in time. The caller
    // must verify the pointer, as QVERIFY cannot be used in a function that returns a value.
    QQuickItem *show(WWidget *widget)
    {
        auto *item = qobject_cast<QQuickItem *>(widget->rootItem());
        item->setVisible(true);
        m_pEnv->frame.resize(200, 400);
        m_pEnv->frame.show();
        if (!QTest::qWaitForWindowExposed(&m_pEnv->frame))
            return nullptr;
        return item;
    }

    // Lives from init() to cleanup(), so one per test function or data row.
    WidgetTest::Env *m_pEnv = nullptr;
};

// Warnings left by an earlier test are cleared before the environment is made, so that those found
// in cleanup() belong to this test.
void tst_WMeter::init()
{
    WidgetTest::qmlWarnings().clear();
    m_pEnv = new WidgetTest::Env;
}

// Deleting the environment before the check means that QML warnings from tearing the items down
// fail the test as well.
void tst_WMeter::cleanup()
{
    delete m_pEnv;
    m_pEnv = nullptr;
    QVERIFY2(WidgetTest::qmlWarnings().isEmpty(), qPrintable(WidgetTest::qmlWarnings().join('\n')));
}

void tst_WMeter::bandsOnScreen_data()
{
    // Points up the bar, as fractions from its bottom, and the colour each shows.
    QTest::addColumn<double>("level");
    QTest::addColumn<QList<double>>("points");
    QTest::addColumn<QStringList>("colours");
    // On the scale from -60 to 0 dB these are -42, -12 and -5.7 dB, one point inside each band.
    const QList<double> points{0.3, 0.8, 0.905};
    QTest::newRow("at the minimum all grey")
        << -60.0 << points << QStringList{"#c3c3c3", "#c3c3c3", "#c3c3c3"};
    // A level of -20 dB fills two thirds of the bar. The point at 0.3 is below that and green,
    // while the points at 0.8 and 0.905 are above it and stay grey.
    QTest::newRow("at break 1 green only")
        << -20.0 << points << QStringList{"#21f321", "#c3c3c3", "#c3c3c3"};
    // The fill ends at 54.5 / 60 = 0.908, barely above the point at 0.905. A bar drawn slightly
    // too short, or an orange band starting slightly too high, changes the third colour.
    QTest::newRow("just above break 2 orange starts")
        << -5.5 << points << QStringList{"#21f321", "#fff780", "#ff8000"};
}

void tst_WMeter::bandsOnScreen()
{
    QFETCH(double, level);
    QFETCH(QList<double>, points);
    QFETCH(QStringList, colours);
    Block block;
    WMeter *meter = meterOf(block.load(kInputModule, QStringLiteral("Meter")));
    QVERIFY(meter);
    // Checked first, because the points in the data table hold for a scale that starts at -60.
    QCOMPARE(meter->minimum(), -60.0f);
    QQuickItem *item = show(meter);
    QVERIFY(item);
    auto *bar = item->findChild<QQuickItem *>(QStringLiteral("bar"));
    QVERIFY(bar);
    // The reading goes in after the window is up, so the grab shows a bar that was redrawn for it.
    meter->transform()->receiveReply(code(level));
    QVERIFY(QTest::qWaitForWindowExposed(&m_pEnv->frame));
    const QImage shot = m_pEnv->frame.grabWindow();
    for (int i = 0; i < points.size(); ++i) {
        // The middle of the bar's width, clear of the peak line.
        const QPointF at =
            bar->mapToScene(QPointF(bar->width() / 2, bar->height() * (1 - points.at(i))));
        // The middle of a band is one flat colour, so the names are compared exactly and without a
        // tolerance.
        QCOMPARE(shot.pixelColor(at.toPoint()).name(), colours.at(i));
    }
}

void tst_WMeter::scaleOnScreen()
{
    Block block;
    WMeter *meter = meterOf(block.load(kInputModule, QStringLiteral("Meter")));
    QVERIFY(meter);
    QQuickItem *item = show(meter);
    QVERIFY(item);
    auto *scale = item->findChild<WMeterScale *>(QStringLiteral("scale"));
    QVERIFY(scale);
    // A tick every 6 dB from -60 to 0, with both ends counted: 60 / 6 + 1 = 11.
    QCOMPARE(scale->count(), 11);
    QVERIFY(QTest::qWaitForWindowExposed(&m_pEnv->frame));
    const QImage shot = m_pEnv->frame.grabWindow();
    const QColor ink = scale->color();
    // Ticks are placed from the right edge: in by the margin, then by half a tick's width to reach
    // its middle.
    const qreal tickMiddle = scale->width() - WMeterScale::TickMargin - WMeterScale::TickWidth / 2;
    // Takes a point in the scale's own coordinates and reads the grabbed window there, so the
    // checks below need not know where the panel lies.
    const auto pixel = [&](qreal x, qreal y) {
        return shot.pixelColor(scale->mapToScene(QPointF(x, y)).toPoint());
    };
    for (int i = 0; i < scale->count(); ++i) {
        const qreal y = scale->tickY(i);
        // A one-pixel line at a fractional height lands on one of three rows.
        QVERIFY2(pixel(tickMiddle, y - 1) == ink || pixel(tickMiddle, y) == ink
                     || pixel(tickMiddle, y + 1) == ink,
                 qPrintable(scale->digit(i)));
        // Halfway between two ticks there must be no ink. Without this a solid vertical line would
        // pass the check above. The first tick has none before it.
        if (i > 0)
            QVERIFY(pixel(tickMiddle, (y + scale->tickY(i - 1)) / 2) != ink);
        // The digit sits left of its tick, in dark ink on the light page.
        bool inked = false;
        // Searches the space where the digit belongs, ten rows deep, and stops at the first dark
        // pixel. The columns end 24 short of the right edge, so the tick itself is not taken for a
        // digit.
        for (qreal x = 0; x < scale->width() - 24 && !inked; ++x)
            for (qreal dy = 0; dy < 10 && !inked; ++dy) {
                const QColor at = pixel(x, y + scale->digitOffset() + dy);
                // A point outside the image gives an invalid colour, which reads as black. Without
                // isValid() it would count as ink.
                inked = at.isValid() && qGray(at.rgb()) < 128;
            }
        QVERIFY2(inked, qPrintable(scale->digit(i)));
    }
    // Ticks are numbered from the low end up, so tick i stands for -60 + 6 * i dB.
    QCOMPARE(scale->digit(0), QStringLiteral("-60"));
    QCOMPARE(scale->digit(10), QStringLiteral("0"));
}

void tst_WMeter::amplifierMeterIgnoresPolledReadings()
{
    Block block;
    WMeter *meter = meterOf(block.load(kInputModule, QStringLiteral("Meter")));
    QVERIFY(meter);
    // Watches the top band, which tells the two readings apart: orange at -5.5 dB, grey at -60 dB.
    const auto band3 = [meter] {
        return meter->rootItem()->property("colorAtPoint3").value<QColor>().name();
    };
    meter->transform()->receiveReply(code(-5.5));
    QCOMPARE(band3(), QStringLiteral("#ff8000"));
    // The answer follows the chassis's title, however often it was asked.
    block.chassis->setTitle(QStringLiteral("QRM 4.12"));
    // With the amplifier's title in place the polled -60 dB is dropped, and the bar keeps showing
    // the reading before it.
    meter->transform()->receiveReply(code(-60));
    QCOMPARE(band3(), QStringLiteral("#ff8000"));
    block.chassis->setTitle(QStringLiteral("NVA-610"));
    // The same reading is taken once the title has changed back. This shows that it was the title,
    // and not the reading, that held the bar before.
    meter->transform()->receiveReply(code(-60));
    QCOMPARE(band3(), QStringLiteral("#c3c3c3"));
}

void tst_WMeter::amplifierMeterFollowsItsOutputInTheStream()
{
    using NodeTestSupport::designProperty;
    HRoot root;
    HChassis *chassis = AmplifierFixture::addChassis(root, QStringLiteral("127.0.146.1"));
    auto *io = new HAudioIO(QString(), HAudioIO::Output);
    io->setLabel(QStringLiteral("Out 2"));
    // Channels count from zero in the design, so "1" is the second entry of the output list in a
    // stream message.
    io->setAttributes(designProperty(QStringLiteral("channel"), QStringLiteral("1")));
    chassis->addChild(io);
    CDocument model;
    CComposite panel;
    QVERIFY(panel.loadFile(QStringLiteral(":/data/KD/Amp_1.xml"), &root, io,
                           QStringLiteral("Meter"), &model));
    WMeter *meter = meterOf(panel.at(0));
    QVERIFY(meter && meter->isQrmDevice());
    QrmModelRepository *repository = chassis->modelRepository();
    QVERIFY(repository);
    // Reads the three band colours from the bottom up, so one comparison covers the whole bar.
    const auto bands = [meter] {
        QStringList names;
        for (const char *name : {"colorAtPoint1", "colorAtPoint2", "colorAtPoint3"})
            names << meter->rootItem()->property(name).value<QColor>().name();
        return names;
    };
    // Builds a stream message with two outputs, in channel order. The source list stays empty
    // because an output meter does not read it.
    const auto event = [](double first, double second) {
        return QStringLiteral("42[\"readings\",{\"payload\":{\"readings\":{\"meters\":{"
                              "\"source_selection\":[],\"output_process\":["
                              "{\"meter_v_post_rms\":%1},{\"meter_v_post_rms\":%2}]}}}}]")
            .arg(first)
            .arg(second);
    };
    const QStringList grey{"#c3c3c3", "#c3c3c3", "#c3c3c3"};
    const QStringList full{"#21f321", "#fff780", "#ff8000"};
    // Bound offline: an empty bar until the stream speaks.
    QCOMPARE(bands(), grey);
    // Its own output, the second, at full scale; the first's level is not its.
    repository->onMeterMessage(event(0.04, 40));
    QCOMPARE(bands(), full);
    QCOMPARE(meter->rootItem()->property("isPeakEnabled").toBool(), true);
    // The two levels trade places. A meter that took the first entry, or the louder of the two,
    // would stay full here.
    repository->onMeterMessage(event(40, 0.04));
    QCOMPARE(bands(), grey);
    // Fills the bar again, so that the dropped stream has something to clear.
    repository->onMeterMessage(event(0.04, 40));
    QCOMPARE(bands(), full);
    // A dropped stream empties the bar.
    repository->onWebsocketDisconnect();
    QCOMPARE(bands(), grey);
}

void tst_WMeter::amplifierChannelsAtTheIntLimits_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("missing"); // the channel the debug line names; empty: shown
    // The message counts from one, so the number it names is one past the largest int. The sum has
    // to be made in a wider type to come out as 2147483648.
    QTest::newRow("int max") << "2147483647"
                             << "2147483648";
    // One more than the smallest int is still negative, and the message names it as it is.
    QTest::newRow("int min") << "-2147483648"
                             << "-2147483647";
    QTest::newRow("negative") << "-1"
                              << "0";
    // The frame below carries two outputs, channels 0 and 1. Channel 2 is the first one missing
    // and is reported as 3.
    QTest::newRow("past the frame") << "2"
                                    << "3";
    QTest::newRow("last in the frame") << "1" << QString();
    // A number that is none, or does not fit, reads as channel 0.
    QTest::newRow("past int max") << "2147483648" << QString();
    // One below the smallest int does not fit, so the text reads as channel 0. The frame has that
    // channel, and the bar fills without a message.
    QTest::newRow("past int min") << "-2147483649" << QString();
    QTest::newRow("nan") << "nan" << QString();
}

// A frame without the design's channel leaves the bar empty and says which
// channel, counted from one, it lacked.
void tst_WMeter::amplifierChannelsAtTheIntLimits()
{
    QFETCH(QString, channel);
    QFETCH(QString, missing);
    using NodeTestSupport::designProperty;
    HRoot root;
    HChassis *chassis = AmplifierFixture::addChassis(root, QStringLiteral("127.0.146.2"));
    auto *io = new HAudioIO(QString(), HAudioIO::Output);
    io->setLabel(QStringLiteral("Out"));
    io->setAttributes(designProperty(QStringLiteral("channel"), channel));
    chassis->addChild(io);
    CDocument model;
    CComposite panel;
    QVERIFY(panel.loadFile(QStringLiteral(":/data/KD/Amp_1.xml"), &root, io,
                           QStringLiteral("Meter"), &model));
    WMeter *meter = meterOf(panel.at(0));
    QVERIFY(meter);
    // The expected message has to be announced before the frame is handled. Qt Test then also
    // fails the test if the message never comes.
    if (!missing.isEmpty())
        QTest::ignoreMessage(
            QtDebugMsg, qPrintable(QStringLiteral("No output meter data available for qrm channel ")
                                   + missing));
    // Both outputs carry the same high level, so the bar fills for whichever channel is found and
    // stays empty just when none is.
    chassis->modelRepository()->onMeterMessage(QStringLiteral(
        "42[\"readings\",{\"payload\":{\"readings\":{\"meters\":{\"source_selection\":[],"
        "\"output_process\":[{\"meter_v_post_rms\":40},{\"meter_v_post_rms\":40}]}}}}]"));
    const QColor full(QStringLiteral("#21f321"));
    // Compares two truths: the lowest band is green exactly in the rows that expect no message.
    QCOMPARE(meter->rootItem()->property("colorAtPoint1").value<QColor>() == full,
             missing.isEmpty());
}

void tst_WMeter::peakHoldsFourReadingsThenFalls()
{
    Block block;
    WMeter *meter = meterOf(block.load(kInputModule, QStringLiteral("Meter")));
    QVERIFY(meter);
    meter->transform()->receiveReply(code(-30));
    QCOMPARE(meter->peakLevel(), -30.0);
    QCOMPARE(meter->rootItem()->property("isPeakEnabled").toBool(), true);
    // The peak line is drawn 0.1 dB below the peak, as a fraction of the scale: (30 - 0.1) / 60,
    // about 0.498.
    QCOMPARE(meter->rootItem()->property("peakLevelPoint").toDouble(), (-30.0 + 60.0 - 0.1) / 60.0);
    // Four lower readings in a row leave the peak where it is. Each is checked, so a fall that
    // starts early is caught at the reading that caused it.
    for (int i = 0; i < 4; ++i) {
        meter->transform()->receiveReply(code(-50));
        QCOMPARE(meter->peakLevel(), -30.0);
    }
    // The fifth lower reading starts the fall, 0.08 dB for each reading: -30.08, then -30.16.
    meter->transform()->receiveReply(code(-50));
    QCOMPARE(meter->peakLevel(), -30.08);
    meter->transform()->receiveReply(code(-50));
    QCOMPARE(meter->peakLevel(), -30.16);
    // A higher reading is the new peak at once.
    meter->transform()->receiveReply(code(-10));
    QCOMPARE(meter->peakLevel(), -10.0);
}

void tst_WMeter::idlePeakFallsOneStepAtATime()
{
    Block block;
    WMeter *meter = meterOf(block.load(kInputModule, QStringLiteral("Meter")));
    QVERIFY(meter);
    QElapsedTimer clock;
    // Started before the first reading, so the time noted for the later reading and the time of
    // the fall are on one clock.
    clock.start();
    meter->transform()->receiveReply(code(-30));
    // A reading in between restarts the wait.
    QTest::qWait(300);
    // Lower than the peak, so the peak stays at -30, but the wait for the idle fall starts over.
    meter->transform()->receiveReply(code(-40));
    const qint64 lastReading = clock.elapsed();
    // The line stands 0.1 below the held level, so the first idle step is 1.1.
    QTRY_COMPARE_WITH_TIMEOUT(qRound(meter->peakLevel() * 100), -3110, 2 * WMeter::PeakFallMs);
    // Had the wait run on from the first reading, the fall would come about 300 ms early and miss
    // this bound. The 50 ms are slack for the timer's accuracy.
    QVERIFY2(clock.elapsed() - lastReading >= WMeter::PeakFallMs - 50,
             qPrintable(QString::number(clock.elapsed() - lastReading)));
    // After an idle step the line stands at the peak itself, without the further 0.1 taken off
    // after a reading: 28.9 / 60.
    QCOMPARE(meter->rootItem()->property("peakLevelPoint").toDouble(), (-31.1 + 60.0) / 60.0);
}

// A refresh binds the meter to its transform again. If that added a connection and kept the old
// one, one reply would be handled several times.
void tst_WMeter::readingHandledOnceAfterManyRefreshes()
{
    Block block;
    CControl *control = block.load(kInputModule, QStringLiteral("Meter"));
    WMeter *meter = meterOf(control);
    QVERIFY(meter);
    // Each template drop refreshes the panel again.
    control->refresh();
    control->refresh();
    meter->transform()->receiveReply(code(-30));
    // Four lower readings are exactly what the hold allows. Handled three times each they would
    // count as twelve, and the peak would have begun to fall.
    for (int i = 0; i < 4; ++i)
        meter->transform()->receiveReply(code(-50));
    // Handled three times a reading the hold would have run out long ago.
    QCOMPARE(meter->peakLevel(), -30.0);
}

void tst_WMeter::pollRate_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("known"); // false: the meter keeps the interval it had
    QTest::newRow("1x/s") << "1x/s" << 1000 << true;
    QTest::newRow("2x/s") << "2x/s" << 500 << true;
    // A third of a second is cut to whole milliseconds, 333.
    QTest::newRow("3x/s") << "3x/s" << 333 << true;
    QTest::newRow("4x/s") << "4x/s" << 250 << true;
    QTest::newRow("5x/s") << "5x/s" << 200 << true;
    // The rate is matched with its case. 250 is the interval a new meter starts with, so an
    // unknown rate leaves that in place.
    QTest::newRow("capitals keep the interval") << "3X/S" << 250 << false;
    QTest::newRow("unknown keeps the interval") << "often" << 250 << false;
}

void tst_WMeter::pollRate()
{
    QFETCH(QString, rate);
    QFETCH(int, interval);
    QFETCH(bool, known);
    CControl control;
    auto *meter =
        qobject_cast<WMeter *>(WidgetTest::feedWidget(control, "meter", {{"meterRate", rate}}));
    QVERIFY(meter);
    QCOMPARE(meter->pollTimer().interval(), interval);
    // The text is kept and saved as given, even when it sets no interval, so loading and saving a
    // panel does not lose it.
    QCOMPARE(meter->propertyValue(PropertyIds::PollRate).toString(), rate);
    QCOMPARE(WidgetTest::elementTexts(WidgetTest::widgetXml(meter), "meterRate"),
             QStringList{rate});
    // Chosen in the property panel over another rate.
    meter->setPropertyValue(PropertyIds::PollRate, QStringLiteral("2x/s"));
    meter->setPropertyValue(PropertyIds::PollRate, rate);
    // Starting from 2x/s separates a rate that is understood from one that is ignored. "4x/s" must
    // move the timer from 500 to 250, and "often" must leave it at 500.
    QCOMPARE(meter->pollTimer().interval(), known ? interval : 500);
    QCOMPARE(meter->propertyValue(PropertyIds::PollRate).toString(), rate);
}

void tst_WMeter::hiddenMeterStopsPolling()
{
    Block block;
    CControl *control = block.load(kInputModule, QStringLiteral("Meter"));
    WMeter *meter = meterOf(control);
    QVERIFY(meter);
    // Loading alone does not start the timer, because the meter's item is not visible yet.
    QVERIFY(!meter->pollTimer().isActive());
    auto *item = qobject_cast<QQuickItem *>(meter->rootItem());
    item->setVisible(true);
    // The item is changed behind the meter's back here, so the meter learns of it at its next
    // visibility check. Twice the check's period leaves room for one full round.
    QTRY_VERIFY_WITH_TIMEOUT(meter->pollTimer().isActive(), 2 * WMeter::VisibilityCheckMs);
    item->setVisible(false);
    QTRY_VERIFY_WITH_TIMEOUT(!meter->pollTimer().isActive(), 2 * WMeter::VisibilityCheckMs);

    // Online, showing and hiding acts at once.
    emit block.protocol.onlineStateChanged(true);
    QVERIFY(meter->pollingEnabled());
    // This call goes through the meter itself, so the timer must already have changed on the next
    // line, with no event loop in between.
    meter->setRootVisible(false);
    QVERIFY(!meter->pollTimer().isActive());
    meter->setRootVisible(true);
    QVERIFY(meter->pollTimer().isActive());
}

void tst_WMeter::offlineResetsDisplay()
{
    Block block;
    WMeter *meter = meterOf(block.load(kInputModule, QStringLiteral("Meter")));
    QVERIFY(meter);
    // A level of -3 dB fills the bar into the top band, so the reset below has three colours to
    // clear.
    meter->transform()->receiveReply(code(-3));
    QCOMPARE(meter->rootItem()->property("colorAtPoint3").value<QColor>().name(),
             QStringLiteral("#ff8000"));
    emit block.protocol.onlineStateChanged(false);
    for (const char *band : {"colorAtPoint1", "colorAtPoint2", "colorAtPoint3"})
        QCOMPARE(meter->rootItem()->property(band).value<QColor>().name(),
                 QStringLiteral("#c3c3c3"));
    // The peak goes with the bar: its line is switched off and the held level returns to the
    // minimum, so an old peak does not come back with the next connection.
    QCOMPARE(meter->rootItem()->property("isPeakEnabled").toBool(), false);
    QCOMPARE(meter->peakLevel(), -60.0);
}

void tst_WMeter::outputsOfTypeTwoReadHigher_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("typeNumber");
    QTest::addColumn<double>("peak");
    // Such an output reads 24 dB higher: the code for -30 dB gives a peak of -6 dB.
    QTest::newRow("Output of type 2") << "Output 1"
                                      << "2" << -6.0;
    QTest::newRow("other type") << "Output 1"
                                << "3" << -30.0;
    // The title is compared with its case, so "output 1" gets no addition even though the type
    // fits.
    QTest::newRow("lower-case title") << "output 1"
                                      << "2" << -30.0;
}

void tst_WMeter::outputsOfTypeTwoReadHigher()
{
    QFETCH(QString, title);
    QFETCH(QString, typeNumber);
    QFETCH(double, peak);
    Block block;
    // Title and type are set before the panel is loaded, so the meter finds them when it is bound
    // to the node.
    block.node->setTitle(title);
    block.node->setTypeNumber(typeNumber);
    WMeter *meter = meterOf(block.load(kInputModule, QStringLiteral("Meter")));
    QVERIFY(meter);
    meter->transform()->receiveReply(code(-30));
    QCOMPARE(meter->peakLevel(), peak);
}

void tst_WMeter::peakStartsAtTheLoadedMinimum_data()
{
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<double>("reading");
    QTest::addColumn<double>("peak");
    // With a fixed start at -60 a reading of -80 would never become the peak.
    QTest::newRow("scale below -60: a low first reading is the peak") << "-100" << -80.0 << -80.0;
    // The reading lies below the scale, so the peak stays at its start, the minimum of -40.
    QTest::newRow("scale above -60: a reading under it holds the peak at the minimum")
        << "-40" << -50.0 << -40.0;
}

void tst_WMeter::peakStartsAtTheLoadedMinimum()
{
    QFETCH(QString, minimum);
    QFETCH(double, reading);
    QFETCH(double, peak);
    Block block;
    CControl control;
    // The node comes before the widget is fed, because the scale elements are not taken without
    // one.
    control.setNode(block.node);
    auto *meter = qobject_cast<WMeter *>(
        WidgetTest::feedWidget(control, "meter", {{"minimum", minimum}, {"maximum", "0"}}));
    QVERIFY(meter);
    // The transform is made in the refresh from this attribute. Until then there is nothing to
    // receive a reply.
    control.setAttribute("range", "transform", "grpV");
    control.refresh();
    QVERIFY(meter->transform());
    meter->transform()->receiveReply(code(reading));
    QCOMPARE(meter->peakLevel(), peak);
    const double min = minimum.toDouble();
    // The maximum is 0, so the scale is -min wide. The rows give (20 - 0.1) / 100 = 0.199 and (0 -
    // 0.1) / 40 = -0.0025, the second just under the foot of the bar.
    QCOMPARE(meter->rootItem()->property("peakLevelPoint").toDouble(), (peak - min - 0.1) / -min);
}

// Minimum and maximum are both -10, so a fraction of the scale would divide by zero. Bar, peak,
// marker and ticks each need a fixed answer for this case.
void tst_WMeter::zeroWidthRangeShowsEmptyBar()
{
    Block block;
    CControl control;
    control.setNode(block.node);
    auto *meter = qobject_cast<WMeter *>(WidgetTest::feedWidget(
        control, "meter", {{"minimum", "-10"}, {"maximum", "-10"}, {"markerLevelPoint", "-3"}}));
    QVERIFY(meter);
    control.setAttribute("range", "transform", "grpV");
    control.refresh();
    QVERIFY(meter->transform());
    // Above the maximum, and still the bar stays grey and the peak line off, as the scale has no
    // height to fill.
    meter->transform()->receiveReply(code(-5));
    QCOMPARE(meter->rootItem()->property("colorAtPoint1").value<QColor>().name(),
             QStringLiteral("#c3c3c3"));
    QCOMPARE(meter->rootItem()->property("isPeakEnabled").toBool(), false);
    // The marker level of -3 lies outside the scale, and its point is 0 and not an infinite or
    // undefined number.
    QCOMPARE(meter->rootItem()->property("markerLevelPoint").toDouble(), 0.0);
    auto *scale = meter->rootItem()->findChild<QObject *>(QStringLiteral("scale"));
    QVERIFY(scale);
    QCOMPARE(scale->property("count").toInt(), 0);
}

void tst_WMeter::wideRangeDrawsAtMostTwoHundredTicks()
{
    Block block;
    CControl control;
    control.setNode(block.node);
    auto *meter = qobject_cast<WMeter *>(
        WidgetTest::feedWidget(control, "meter", {{"minimum", "-1e9"}, {"maximum", "1e9"}}));
    QVERIFY(meter);
    auto *scale = meter->rootItem()->findChild<QObject *>(QStringLiteral("scale"));
    QVERIFY(scale);
    // One tick every 6 dB would come to over 300 million here. The cap keeps a damaged or odd
    // panel file from stalling the drawing.
    QCOMPARE(scale->property("count").toInt(), 200);

    // The usual range keeps a tick every 6 dB.
    auto *usual = qobject_cast<WMeter *>(
        WidgetTest::feedWidget(control, "meter", {{"minimum", "-60"}, {"maximum", "0"}}));
    QVERIFY(usual);
    QCOMPARE(
        usual->rootItem()->findChild<QObject *>(QStringLiteral("scale"))->property("count").toInt(),
        11);
}

void tst_WMeter::markerIsClampedAndSaved()
{
    Block block;
    CControl control;
    control.setNode(block.node);
    auto *meter = qobject_cast<WMeter *>(
        WidgetTest::feedWidget(control, "meter", {{"markerLevelPoint", "-12"}}));
    QVERIFY(meter);
    // There is no separate element for the switch: a marker level in the file turns the marker on.
    QCOMPARE(meter->propertyValue(PropertyIds::MarkerOn).toBool(), true);
    QCOMPARE(meter->propertyValue(PropertyIds::MarkerLevel).toFloat(), -12.0f);
    // The scale runs from -60 to 0, so 9 is pulled down to 0 and the -80 below is pulled up to
    // -60.
    meter->setPropertyValue(PropertyIds::MarkerLevel, 9.0f);
    QCOMPARE(meter->markerLevel(), 0.0f);
    meter->setPropertyValue(PropertyIds::MarkerLevel, -80.0f);
    QCOMPARE(meter->markerLevel(), -60.0f);
    // The clamped level is what gets saved, not the -80 that was asked for.
    QCOMPARE(WidgetTest::elementTexts(WidgetTest::widgetXml(meter), "markerLevelPoint"),
             QStringList{"-60"});
    // Turning the marker off leaves its element out, so the file loads again with the marker off.
    meter->setPropertyValue(PropertyIds::MarkerOn, false);
    QCOMPARE(WidgetTest::elementTexts(WidgetTest::widgetXml(meter), "markerLevelPoint"),
             QStringList{});
}

void tst_WMeter::elementsOfLooseMeter()
{
    // Without a node the scale elements are not taken.
    CControl control;
    auto *meter = qobject_cast<WMeter *>(WidgetTest::feedWidget(control, "meter",
                                                                {{"text", "*LABEL* In"},
                                                                 {"minimum", "-40"},
                                                                 {"unitsText", "dBu"},
                                                                 {"channelName", "Ch 2"},
                                                                 {"indexOffset", "3"},
                                                                 {"id", "9"},
                                                                 {"color", "#ff101010"}}));
    QVERIFY(meter);
    // The -40 from the file is ignored and the default stays, and the default is then also what is
    // saved.
    QCOMPARE(meter->minimum(), -60.0f);
    QCOMPARE(meter->unitsText(), QStringLiteral("dBu"));
    // Without a node there is no label to put in. The placeholder is replaced by nothing, and the
    // space after it remains.
    QCOMPARE(meter->text(), QStringLiteral(" In"));
    const QByteArray xml = WidgetTest::widgetXml(meter);
    QCOMPARE(WidgetTest::elementTexts(xml, "minimum"), QStringList{"-60"});
    QCOMPARE(WidgetTest::elementTexts(xml, "unitsText"), QStringList{"dBu"});
    QCOMPARE(WidgetTest::elementTexts(xml, "channelName"), QStringList{"Ch 2"});
    QCOMPARE(WidgetTest::elementTexts(xml, "indexOffset"), QStringList{"3"});
    QCOMPARE(WidgetTest::elementTexts(xml, "color"), QStringList{"#ff101010"});
    // Unlike the level buttons, the meter does not write its id back.
    QCOMPARE(WidgetTest::elementTexts(xml, "id"), QStringList{});
}

void tst_WMeter::handsChannelToTransform()
{
    Block block;
    CControl control;
    control.setNode(block.node);
    auto *meter = qobject_cast<WMeter *>(WidgetTest::feedWidget(
        control, "meter", {{"text", "*USB*"}, {"channelName", "USB Out"}, {"indexOffset", "1"}}));
    QVERIFY(meter);
    // The attributes have to be set before the refresh, which makes the transform and passes it
    // the card pin along with the meter's channel name and offset.
    control.setAttribute("range", "transform", "grpV");
    control.setAttribute("range", "cardPin", "4");
    control.refresh();
    TTransform *transform = meter->transform();
    QVERIFY(transform);
    QCOMPARE(transform->channelName(), QStringLiteral("USB Out"));
    QCOMPARE(transform->indexOffset(), 1);
    QCOMPARE(transform->cardPin(), 4);
    // The block has no port labels.
    QCOMPARE(meter->text(), QStringLiteral("Mic 1 noPortLabel"));
}

void tst_WMeter::indexOffsetOutOfRangeReadsAsZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("warns");
    QTest::newRow("in range") << "3" << 3 << false;
    // The largest offset that is accepted. One more reads as 0 and gives a warning.
    QTest::newRow("at the bound") << "65535" << 65535 << false;
    QTest::newRow("past the bound") << "65536" << 0 << true;
    // Half the level list plus the offset passed the integer limit.
    QTest::newRow("largest int") << "2147483647" << 0 << true;
    QTest::newRow("negative") << "-1" << 0 << true;
    // Text that is no number also reads as 0, but without a warning. The warning is kept for
    // numbers out of range.
    QTest::newRow("no number") << "x" << 0 << false;
}

void tst_WMeter::indexOffsetOutOfRangeReadsAsZero()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(bool, warns);
    Block block;
    CControl control;
    // The warning quotes the control's name, so the name must be set before the element is read.
    control.setName(QStringLiteral("USB Level"));
    control.setNode(block.node);
    // Announced before the widget is fed, as that is when the warning is given. If it does not
    // come, the test fails.
    if (warns)
        QTest::ignoreMessage(
            QtWarningMsg,
            QStringLiteral("Ignoring indexOffset \"%1\" of \"USB Level\" out of range")
                .arg(text)
                .toUtf8()
                .constData());
    // Covers the rows that expect silence: a warning about the offset that was not announced above
    // fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("indexOffset")));
    auto *meter = qobject_cast<WMeter *>(WidgetTest::feedWidget(
        control, "meter", {{"channelName", "USB Out"}, {"indexOffset", text}}));
    QVERIFY(meter);
    control.setAttribute("range", "transform", "grpV");
    control.refresh();
    QVERIFY(meter->transform());
    // The offset is checked at the transform, where it is used, and not just in the widget.
    QCOMPARE(meter->transform()->indexOffset(), offset);
}

void tst_WMeter::inputModulePanelOnScreen_data()
{
    // The level control and the meter of an input module in either style,
    // each checked where it draws: the level at its top, the meter's bar or
    // picture in grey while nothing is read.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("levelKey");
    QTest::addColumn<QString>("meterKey");
    QTest::newRow("fader and meter bar") << ":/data/NVA/In_0.xml"
                                         << "slider"
                                         << "meter";
    QTest::newRow("level buttons and image meter") << ":/data/NVA/In_01.xml"
                                                   << "levelbutton"
                                                   << "meterimage";
}

void tst_WMeter::inputModulePanelOnScreen()
{
    QFETCH(QString, path);
    QFETCH(QString, levelKey);
    QFETCH(QString, meterKey);
    Block block;
    QVERIFY(block.panel.loadFile(path, &block.root, block.node, QString(), &block.model));
    WWidget *level = nullptr;
    WWidget *meter = nullptr;
    // The two widgets sit in different controls of the panel, so each control is asked for both
    // keys. A key that is not found leaves its pointer null for the checks after the loop.
    for (CControl *control : block.panel.children()) {
        if (WWidget *found = control->findWidget(levelKey))
            level = found;
        if (WWidget *found = control->findWidget(meterKey)) {
            meter = found;
            // Side by side, as a drop lays them out.
            control->moveBy(QPointF(120, 0));
        }
        control->setVisible(true);
    }
    QVERIFY(level);
    QVERIFY(meter);
    m_pEnv->frame.resize(300, 420);
    m_pEnv->frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_pEnv->frame));

    auto *levelItem = qobject_cast<QQuickItem *>(level->rootItem());
    auto *meterItem = qobject_cast<QQuickItem *>(meter->rootItem());
    const QColor accent(QStringLiteral("#1D98D5"));
    const QColor grey(QStringLiteral("#c3c3c3"));
    QPointF levelPoint;
    if (levelKey == QLatin1String("slider")) {
        // The knob's ring, at 0 dB after loading.
        auto *knob = levelItem->findChild<QQuickItem *>(QStringLiteral("knob"));
        QVERIFY(knob);
        // The range of -60 to 12 dB has 144 half-dB steps, and 0 dB lies 24 of them below the top,
        // so the knob rests a sixth of the way down its travel. The check retries until the knob
        // has settled there.
        QTRY_VERIFY(qAbs(knob->y() - (levelItem->height() - knob->height()) * 24 / 144) < 1);
        levelPoint = knob->mapToScene(QPointF(knob->width() / 2, 2));
    } else {
        // The apex of the "+" triangle.
        levelPoint = levelItem->mapToScene(QPointF(levelItem->width() / 2, 8));
    }
    QPointF meterPoint;
    if (meterKey == QLatin1String("meter")) {
        auto *bar = meterItem->findChild<QQuickItem *>(QStringLiteral("bar"));
        QVERIFY(bar);
        meterPoint = bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 2));
    } else {
        auto *picture = meterItem->findChild<QQuickItem *>(QStringLiteral("picture"));
        QVERIFY(picture);
        // The picture has no painted size until it is loaded, so the sizes read below would be of
        // no use before this.
        QTRY_COMPARE(picture->property("status").toInt(), 1 /* Image.Ready */);
        const qreal side = picture->property("paintedWidth").toReal();
        // The picture keeps its proportions and is centred in its item, which leaves empty
        // margins. The origin is the corner of the part that is really painted.
        const QPointF origin((picture->width() - side) / 2,
                             (picture->height() - picture->property("paintedHeight").toReal()) / 2);
        // The point is given in fractions of the painted width, so it stays on the same spot of
        // the picture at whatever size it is drawn.
        meterPoint = picture->mapToScene(origin + QPointF(side * 5 / 49, side * 24 / 49));
    }
    const auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40
               && qAbs(a.blue() - b.blue()) < 40;
    };
    // Grabs the window anew on each try until the level control is drawn. Once it is, a single
    // grab serves for the meter.
    QTRY_VERIFY(near(m_pEnv->frame.grabWindow().pixelColor(levelPoint.toPoint()), accent));
    const QImage shot = m_pEnv->frame.grabWindow();
    // On failure the message names the colour that was found, which tells an undrawn meter from a
    // filled one.
    QVERIFY2(near(shot.pixelColor(meterPoint.toPoint()), grey),
             qPrintable(shot.pixelColor(meterPoint.toPoint()).name()));
    // The level and the meter do not overlap.
    QVERIFY(!levelItem->mapRectToScene(levelItem->boundingRect())
                 .intersects(meterItem->mapRectToScene(meterItem->boundingRect())));
}

// Gives this test its own main() with an application object. The moc output has to follow here, as
// the class is declared in this source file.
QTEST_MAIN(tst_WMeter)
#include "tst_WMeter.moc"
