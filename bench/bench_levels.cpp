// Level controls under load, in one run:
//  - 100 bar meters, each on its own block and loaded from the input-module
//    template through the real factory, take 50 readings each (10 s at 5
//    readings a second, delivered back to back: CPU time per reading is what
//    is compared), against writing the same root properties by name to the
//    meters' own QML items without the widget (the drawing alone; target
//    within 2x) and, for information, to bare items that draw nothing;
//    median of alternating rounds;
//  - one fader dragged through 1,000 positions in one second sends at most
//    50 values, the last position last.
// Exits with 1 when a figure misses its target.

#include "CComposite.h"
#include "HBlock.h"
#include "HChassis.h"
#include "HRoot.h"
#include "MModel.h"
#include "PProtocol.h"
#include "TTransform.h"
#include "VQmlFrame.h"
#include "WDelegate.h"
#include "WMeter.h"
#include "WSlider.h"
#include "WWidgetFactory.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int Meters = 100;
constexpr int ReadingsPerMeter = 50;
constexpr int Rounds = 5;
constexpr double MeterTarget = 2.0;
constexpr int Positions = 1000;
constexpr int MaxSends = 50;

double cpuMs(const std::function<void()> &work)
{
    const auto now = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
            + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    };
    const double start = now();
    work();
    return now() - start;
}

class CountingProtocol : public PProtocol
{
public:
    bool sendValue(TTransform *transform) override
    {
        transform->valueText(last);
        ++sends;
        return true;
    }
    int sends = 0;
    QString last;
};

// The level codes of a reading sweep: 120 + 2 x dB.
QStringList readingCodes()
{
    QStringList codes;
    for (int i = 0; i < ReadingsPerMeter; ++i)
        codes << QString::number(120 + 2 * (-60 + (i * 7) % 61), 16);
    return codes;
}

const char *const kBandProperties[] = {"isPeakEnabled", "peakLevelPoint", "colorStopPoint1", "colorStopPoint2",
                                       "colorStopPoint3", "colorAtPoint1", "colorAtPoint2", "colorAtPoint3"};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));

    VQmlFrame frame;
    frame.registerTypes();
    auto *factory = new WWidgetFactory;
    factory->setContext(frame.engine()->rootContext());
    factory->setParentItem(frame.contentItem());
    WDelegate::instance()->setFactory(factory);

    CountingProtocol protocol;
    MModel model;
    HRoot root;
    auto *chassis = new HChassis;
    root.addChild(chassis);
    CComposite panel;
    QList<WMeter *> meters;
    for (int i = 0; i < Meters; ++i) {
        auto *block = new HBlock;
        block->setLabel(QStringLiteral("Input %1").arg(i + 1));
        chassis->addChild(block);
        block->setProtocol(&protocol);
        const int before = panel.count();
        if (!panel.loadFile(QStringLiteral(":/data/NVA/In_0.xml"), &root, block, QStringLiteral("Meter"), &model)
            || panel.count() != before + 1)
            qFatal("meter template did not load");
        auto *meter = qobject_cast<WMeter *>(panel.at(before)->findWidget(QStringLiteral("meter")));
        if (!meter || !meter->transform())
            qFatal("meter without transform");
        meters << meter;
    }

    const QStringList codes = readingCodes();
    // The same root properties on bare items.
    QQmlComponent plainComponent(frame.engine());
    plainComponent.setData("import QtQuick\nItem { property bool isPeakEnabled; property real peakLevelPoint;"
                           " property real colorStopPoint1; property real colorStopPoint2; property real colorStopPoint3;"
                           " property color colorAtPoint1; property color colorAtPoint2; property color colorAtPoint3 }",
                           QUrl());
    std::vector<std::unique_ptr<QObject>> bare;
    for (int i = 0; i < Meters; ++i)
        bare.emplace_back(plainComponent.create(frame.engine()->rootContext()));
    if (!bare.front())
        qFatal("bare item did not load");
    // The meters' own items, drawing the same bar, written without the widget.
    QList<QObject *> drawn;
    for (int i = 0; i < Meters; ++i) {
        WWidget *widget = factory->create(QStringLiteral("meter"));
        if (!widget)
            qFatal("meter item did not load");
        drawn << widget->rootItem();
    }
    const auto writeAll = [&codes](const auto &items) {
        for (int r = 0; r < codes.size(); ++r) {
            const double fraction = double(r % 61) / 60.0;
            const QString colour = (r % 2) ? QStringLiteral("#21f321") : QStringLiteral("#C3C3C3");
            for (const auto &item : items) {
                for (const char *name : kBandProperties) {
                    if (name[5] == 'A' || name[5] == 't')
                        item->setProperty(name, colour);
                    else
                        item->setProperty(name, fraction);
                }
            }
        }
    };

    std::vector<double> meterMs;
    std::vector<double> plainMs;
    std::vector<double> bareMs;
    for (int round = 0; round < Rounds; ++round) {
        meterMs.push_back(cpuMs([&] {
            for (const QString &code : codes) {
                for (WMeter *meter : std::as_const(meters))
                    meter->transform()->receiveReply(code);
            }
        }));
        plainMs.push_back(cpuMs([&] { writeAll(drawn); }));
        bareMs.push_back(cpuMs([&] { writeAll(bare); }));
    }
    const double meterRatio = median(meterMs) / std::max(median(plainMs), 0.01);
    const double bareRatio = median(meterMs) / std::max(median(bareMs), 0.01);
    const auto spread = [](const std::vector<double> &v) {
        return QStringLiteral("%1 ms (%2-%3)")
            .arg(median(v), 0, 'f', 1)
            .arg(*std::min_element(v.begin(), v.end()), 0, 'f', 1)
            .arg(*std::max_element(v.begin(), v.end()), 0, 'f', 1);
    };
    std::printf("meters: %d x %d readings, median of %d rounds; meter path %s, the same writes to the meters' "
                "items %s, to bare items %s\n",
                Meters, ReadingsPerMeter, Rounds, qPrintable(spread(meterMs)), qPrintable(spread(plainMs)),
                qPrintable(spread(bareMs)));
    std::printf("meters: %.2fx the drawing alone (target %.1fx); %.2fx bare items that draw nothing\n", meterRatio,
                MeterTarget, bareRatio);

    // One fader dragged through 1,000 positions in one second.
    auto *gain = new HBlock;
    gain->setLabel(QStringLiteral("Gain"));
    chassis->addChild(gain);
    // After joining the chassis, which hands its children its own protocol.
    gain->setProtocol(&protocol);
    CComposite faderPanel;
    if (!faderPanel.loadFile(QStringLiteral(":/data/NVA/Gain_0.xml"), &root, gain, QStringLiteral("Level"), &model)
        || faderPanel.count() != 1)
        qFatal("fader template did not load");
    auto *fader = qobject_cast<WSlider *>(faderPanel.at(0)->findWidget(QStringLiteral("slider")));
    if (!fader)
        qFatal("no fader");
    protocol.sends = 0;
    QElapsedTimer clock;
    clock.start();
    int lastPosition = 0;
    for (int i = 0; i < Positions; ++i) {
        while (clock.elapsed() < i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        lastPosition = -120 + (i * 144) / (Positions - 1);
        fader->outputValue(lastPosition);
    }
    const qint64 dragMs = clock.elapsed();
    while (fader->hasPendingValue() && clock.elapsed() < dragMs + 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const QString expected = QString::number(lastPosition * 0.5, 'f', 1);
    std::printf("fader: %d positions in %lld ms, %d sends (at most %d), last sent %s (expected %s)\n", Positions,
                dragMs, protocol.sends, MaxSends, qPrintable(protocol.last), qPrintable(expected));

    bool ok = true;
    if (meterRatio > MeterTarget) {
        std::printf("FAIL: the meter path takes %.2fx the drawing alone\n", meterRatio);
        ok = false;
    }
    if (protocol.sends > MaxSends || protocol.last != expected) {
        std::printf("FAIL: the fader sent %d values, the last %s\n", protocol.sends, qPrintable(protocol.last));
        ok = false;
    }
    for (HNode *node : chassis->findChildren<HNode *>())
        node->setProtocol(nullptr);
    WDelegate::instance()->setFactory(nullptr);
    return ok ? 0 : 1;
}
