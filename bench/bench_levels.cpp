// Level controls under load, in one run:
//  - 100 bar meters, each on its own block and loaded from the input-module
//    template through the real factory, take 50 readings each (10 s at 5
//    readings a second, delivered back to back: CPU time per reading is what
//    is compared) and shown as on a panel, against the same root property
//    writes the meters made (recorded in a round before, each property's last
//    value of a reading once: a value written twice costs the meters only;
//    with the meters' typed writes, the plain items written by index and the
//    writes recorded on twins, 2.11-2.15 against 1.34-1.41 right on two cores
//    beside a busy neighbour, where writes by name read 1.84-1.86 for it) on
//    plain QML items that draw the same bar with its bands and peak line (the
//    drawing alone; target within 2x) and, for information, all eight
//    properties of every reading written to bare items that draw nothing; CPU
//    time of the process, trimmed mean of the alternating rounds' own ratios;
//  - one fader dragged through 1,000 positions in one second sends at most
//    50 values, the last position last.
//  - 100 meters online, polling the processor simulator over loopback at
//    5x/s, 15 alternating rounds of 2 s (30 s of metering), against a bare
//    client sending the simulator as many requests over a plain socket at
//    the same pace, reading the replies and making the writes the meters
//    made in the round on the plain drawing items, each where its meter
//    draws in the builder's view (target within 2x); the
//    simulator's thread is not counted, nor is going online and offline
//    around each round; trimmed mean of the rounds' own ratios.
//  - the online meters' work counted, in a round of its own after the timed
//    ones: the signals the main thread emits per reading the meters take,
//    against the bare client's per reading when it makes the writes of the
//    same readings (each property's last value of a reading once) on the
//    plain drawing items. A meter writing its gauge twice emits twice on
//    any machine, where its time hides in the online rounds' noise: right
//    1.23-1.33, each gauge write doubled 2.04-2.15 (line 1.7).
// Exits with 1 when a figure misses its target.

#include "BenchSupport.h"
#include "SignalCount.h"
#include "PlainMeter.h"
#include "CComposite.h"
#include "CControl.h"
#include "KMainController.h"
#include "ProcessorPeer.h"
#include "WMeter.h"
#include "../tests/support/OnlineDesign.h"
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
#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTcpSocket>

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int Meters = 100;
constexpr int ReadingsPerMeter = 50;
// Online a round's CPU time is small against the machine's own noise, so the
// mean is taken over more of them.
constexpr int OnlineRounds = 15;
constexpr double MeterTarget = 2.0;
// Debug build (see BenchSupport.h), whose widget code is unoptimised against
// Qt's optimised property writes: 1.9-2.3 measured alone, 3.2 on a busy host.
constexpr double OnlineDebugBound = 4.0;
// Signals per reading online against the bare client's: right 1.23-1.33 in
// seven runs, one beside a busy neighbour (about 5 against 4; the levels a
// window catches and the timers ticking in it move both sides a little),
// each gauge write done twice, the first with a changed value, 2.04-2.15;
// the line about halfway.
constexpr double OnlineCountLine = 1.7;
constexpr int Positions = 1000;
constexpr int MaxSends = 50;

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

// The root property writes meters make, in order, for the bare side to repeat,
// seen where they land: on the meter's gauge, whose properties the root's
// alias. A meter writes the gauge's own; reading or watching the root's
// aliases would have QML forward every change through them, a cost the
// meters do not carry in use. The spies go before the timed rounds, for each
// change would call them too.
class WriteRecorder : public QObject
{
    Q_OBJECT
public:
    struct Write
    {
        int item;
        int property;
        QVariant value;
        int reading;
    };

    void watch(QObject *root, int item);
    void stopWatching();
    // What a reading has to show: each property's last value of the reading,
    // once. A meter that writes a value twice pays for the second write; the
    // plain items do not.
    QList<Write> shownWrites() const;

    bool recording = false;
    int reading = 0;
    QList<Write> writes;
};

class PropertySpy : public QObject
{
    Q_OBJECT
public:
    PropertySpy(WriteRecorder *recorder, QObject *gauge, int item, int property)
        : QObject(recorder)
        , m_recorder(recorder)
        , m_gauge(gauge)
        , m_item(item)
        , m_property(property)
    {
    }

public slots:
    void changed()
    {
        if (m_recorder->recording)
            m_recorder->writes.append({m_item, m_property,
                                       m_gauge->property(Bench::GaugeProperties[m_property]),
                                       m_recorder->reading});
    }

private:
    WriteRecorder *m_recorder;
    QObject *m_gauge;
    int m_item;
    int m_property;
};

void WriteRecorder::watch(QObject *root, int item)
{
    QObject *gauge = root->findChild<QObject *>(QStringLiteral("gauge"));
    if (!gauge)
        qFatal("meter without gauge");
    for (int p = 0; p < int(std::size(Bench::GaugeProperties)); ++p) {
        auto *spy = new PropertySpy(this, gauge, item, p);
        if (!QQmlProperty(gauge, QString::fromLatin1(Bench::GaugeProperties[p]))
                 .connectNotifySignal(spy, SLOT(changed())))
            qFatal("gauge without %s", Bench::GaugeProperties[p]);
    }
}

void WriteRecorder::stopWatching()
{
    qDeleteAll(findChildren<PropertySpy *>(Qt::FindDirectChildrenOnly));
}

QList<WriteRecorder::Write> WriteRecorder::shownWrites() const
{
    QList<Write> kept;
    QSet<qint64> seen;
    for (qsizetype i = writes.size() - 1; i >= 0; --i) {
        const Write &write = writes.at(i);
        const qint64 key =
            (qint64(write.reading) << 32) | (qint64(write.item) << 8) | write.property;
        if (!seen.contains(key)) {
            seen.insert(key);
            kept.append(write);
        }
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

template<typename Items>
void replay(const QList<WriteRecorder::Write> &writes, qsizetype from, qsizetype to,
            const Items &items)
{
    for (qsizetype i = from; i < to; ++i) {
        const WriteRecorder::Write &write = writes.at(i);
        items[size_t(write.item) % items.size()]->setProperty(
            Bench::MeterProperties[write.property], write.value);
    }
}

// A write made ready before the timed rounds: the item, the property's index
// and the value in the property's own type. Replaying it costs the write and
// what the item draws from it, as a meter's typed write does; a look-up by
// name and a conversion per write would pad the floor and hide a meter
// writing twice.
struct ReadyWrite
{
    QObject *item;
    int index;
    QVariant value;
};

template<typename Items>
QList<ReadyWrite> readyWrites(const QList<WriteRecorder::Write> &writes, const Items &items)
{
    QList<ReadyWrite> ready;
    for (const WriteRecorder::Write &write : writes) {
        QObject *item = items[size_t(write.item) % items.size()].get();
        const QMetaObject *type = item->metaObject();
        const int index = type->indexOfProperty(Bench::MeterProperties[write.property]);
        QVariant value = write.value;
        if (index < 0 || !value.convert(type->property(index).metaType()))
            qFatal("plain meter without %s", Bench::MeterProperties[write.property]);
        ready.append({item, index, value});
    }
    return ready;
}

void replay(const QList<ReadyWrite> &writes)
{
    for (const ReadyWrite &write : writes) {
        int status = -1;
        int flags = 0;
        void *argv[] = {const_cast<void *>(write.value.constData()), nullptr, &status, &flags};
        QMetaObject::metacall(write.item, QMetaObject::WriteProperty, write.index, argv);
    }
}

constexpr int OnlineWindowMs = 2000;
constexpr int OnlineSettleMs = 500;
constexpr int ReadingIntervalMs = 200;

// The processor simulator on a thread of its own, whose CPU time is left out.
class PeerThread
{
public:
    PeerThread()
    {
        m_thread.start();
        m_peer = new ProcessorPeer;
        m_peer->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_peer,
            [this] {
                pthread_getcpuclockid(pthread_self(), &m_clock);
                m_ready = OnlineDesign::listenAll({m_peer}, 41, 1);
                // Programme material: the levels move between readings, so
                // that the meters draw as they do in use.
                m_sweep = new QTimer;
                QObject::connect(m_sweep, &QTimer::timeout, m_sweep, [this] {
                    static const QStringList codes = readingCodes();
                    const QString &level = codes.at(m_step++ % codes.size());
                    m_peer->setMeters(1, {level, level, level, level});
                });
                m_sweep->start(ReadingIntervalMs / 2);
            },
            Qt::BlockingQueuedConnection);
    }
    ~PeerThread()
    {
        QMetaObject::invokeMethod(
            m_peer,
            [this] {
                delete m_sweep;
                delete m_peer;
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    int readings() const
    {
        int n = 0;
        QMetaObject::invokeMethod(
            m_peer, [this, &n] { n = m_peer->count("GL 1"); }, Qt::BlockingQueuedConnection);
        return n;
    }
    double cpuMs() const { return BenchSupport::cpuMs(m_clock); }
    ProcessorPeer *peer() const { return m_peer; }
    bool ready() const { return m_ready; }

private:
    QThread m_thread;
    ProcessorPeer *m_peer = nullptr;
    QTimer *m_sweep = nullptr;
    int m_step = 0;
    clockid_t m_clock{};
    bool m_ready = false;
};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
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
    const auto loadMeters = [&](CComposite &panel, const QString &label) {
        QList<WMeter *> meters;
        for (int i = 0; i < Meters; ++i) {
            auto *block = new HBlock;
            block->setLabel(label.arg(i + 1));
            chassis->addChild(block);
            block->setProtocol(&protocol);
            const int before = panel.count();
            if (!panel.loadFile(QStringLiteral(":/data/NVA/In_0.xml"), &root, block,
                                QStringLiteral("Meter"), &model)
                || panel.count() != before + 1)
                qFatal("meter template did not load");
            auto *meter =
                qobject_cast<WMeter *>(panel.at(before)->findWidget(QStringLiteral("meter")));
            if (!meter || !meter->transform())
                qFatal("meter without transform");
            // Shown, as on a panel in use (a meter's root starts hidden).
            panel.at(before)->setVisible(true);
            meters << meter;
        }
        return meters;
    };
    CComposite panel;
    const QList<WMeter *> meters = loadMeters(panel, QStringLiteral("Input %1"));
    // Twins the writes are recorded on: a spy leaves its object's signals
    // marked as connected after it goes, which costs every change a look at
    // the connections, and the timed meters carry none, as in use.
    CComposite twinPanel;
    const QList<WMeter *> twins = loadMeters(twinPanel, QStringLiteral("Twin %1"));

    const QStringList codes = readingCodes();
    // The floors use an engine and a window of their own.
    QQmlEngine plainEngine;
    QQuickWindow plainWindow;
    plainWindow.resize(1280, 800);
    // The same root properties on bare items.
    QQmlComponent plainComponent(&plainEngine);
    plainComponent.setData(
        "import QtQuick\nItem { property bool isPeakEnabled; property real peakLevelPoint;"
        " property real colorStopPoint1; property real colorStopPoint2; property real "
        "colorStopPoint3;"
        " property color colorAtPoint1; property color colorAtPoint2; property color colorAtPoint3 "
        "}",
        QUrl());
    std::vector<std::unique_ptr<QObject>> bare;
    for (int i = 0; i < Meters; ++i)
        bare.emplace_back(plainComponent.create());
    if (!bare.front())
        qFatal("bare item did not load");
    // Plain items drawing the same bar, on a window as the meters are.
    const auto drawn = Bench::makePlainMeters(&plainEngine, &plainWindow, Meters, 20, 102);
    const auto writeAll = [&codes](const auto &items) {
        for (int r = 0; r < codes.size(); ++r) {
            const double fraction = double(r % 61) / 60.0;
            const QString colour = (r % 2) ? QStringLiteral("#21f321") : QStringLiteral("#C3C3C3");
            for (const auto &item : items) {
                for (const char *name : Bench::MeterProperties) {
                    if (name[5] == 'A' || name[5] == 't')
                        item->setProperty(name, colour);
                    else
                        item->setProperty(name, fraction);
                }
            }
        }
    };

    WriteRecorder recorder;
    const auto read = [&](const QList<WMeter *> &which) {
        for (const QString &code : codes) {
            for (WMeter *meter : which) {
                ++recorder.reading;
                meter->transform()->receiveReply(code);
            }
        }
    };
    const auto readAll = [&] { read(meters); };
    // A round before the timed ones, on the twins, shows which writes the
    // meters make: the twins' second round, as the timed meters' rounds
    // follow two of their own.
    for (int i = 0; i < Meters; ++i)
        recorder.watch(twins.at(i)->rootItem(), i);
    read(twins);
    recorder.recording = true;
    read(twins);
    recorder.recording = false;
    recorder.stopWatching();
    readAll();
    readAll();
    const QList<WriteRecorder::Write> meterWrites = recorder.shownWrites();
    if (meterWrites.isEmpty())
        qFatal("the meters wrote nothing");

    const QList<ReadyWrite> drawnWrites = readyWrites(meterWrites, drawn);
    Bench::Pair drawing;
    Bench::Pair bareItems;
    // Forty-one rounds: a round is about 25 ms, where a neighbour's burst
    // weighs on one side only. Nine rounds
    // gave 1.51-1.75 and once 2.04 on two cores beside a busy neighbour;
    // forty-one gave 1.40-1.54 under the same neighbour.
    const int rounds = Bench::rounds(41);
    for (int round = 0; round < rounds; ++round) {
        drawing.step.add(Bench::cpuMs(readAll));
        drawing.baseline.add(Bench::cpuMs([&] { replay(drawnWrites); }));
        bareItems.step.add(drawing.step.values.last());
        bareItems.baseline.add(Bench::cpuMs([&] { writeAll(bare); }));
    }
    const double meterRatio = drawing.ratio();
    const double bareRatio = bareItems.ratio();
    const auto spread = [](const QList<double> &v) {
        return QStringLiteral("%1 ms (%2-%3)")
            .arg(Bench::trimmedMean(v), 0, 'f', 1)
            .arg(*std::min_element(v.begin(), v.end()), 0, 'f', 1)
            .arg(*std::max_element(v.begin(), v.end()), 0, 'f', 1);
    };
    std::printf("meters: %d x %d readings, CPU time, trimmed mean of %d rounds; meter path %s, "
                "its %d writes to plain drawing items %s, all writes to bare items %s\n",
                Meters, ReadingsPerMeter, rounds, qPrintable(spread(drawing.step.values)),
                int(meterWrites.size()), qPrintable(spread(drawing.baseline.values)),
                qPrintable(spread(bareItems.baseline.values)));
    std::printf("meters: %.2fx the drawing alone (%.2f-%.2f; target %.1fx); %.2fx bare items "
                "that draw nothing\n",
                meterRatio, drawing.ratios().min(), drawing.ratios().max(), MeterTarget, bareRatio);

    // The same meters online against the simulator.
    PeerThread simulator;
    QTemporaryDir dir;
    QStringList onlineMeters;
    for (int i = 0; i < Meters; ++i)
        onlineMeters << OnlineDesign::meterControl(QStringLiteral("Meter %1").arg(i + 1),
                                                   QStringLiteral("Mics"), 1, 5000 + i,
                                                   10 + (i % 20) * 32, 10 + (i / 20) * 102);
    const QString onlineDesign = dir.filePath(QStringLiteral("plan.tkw"));
    const QString onlinePanel = dir.filePath(QStringLiteral("meters.tpl"));
    MModel onlineModel;
    auto *main = new KMainController();
    main->setModel(&onlineModel);
    main->setApplication(&app);
    onlineModel.addController(main);
    onlineModel.resetEditing();
    const bool onlineReady =
        simulator.ready()
        && OnlineDesign::writeDesign(onlineDesign, {simulator.peer()}, QString(), true)
        && OnlineDesign::writePanel(onlinePanel, onlineMeters)
        && onlineModel.loadDesign(onlineDesign) && onlineModel.newFromTemplate(onlinePanel);
    QList<double> onlineMs;
    QList<double> loopMs;
    QList<double> onlineRatios;
    int delivered = 0;
    int shown = 0;
    int onlineMeterCount = 0;
    int bareWrites = 0;
    double bareLevels = 0;
    WriteRecorder onlineRecorder;
    std::vector<QPointer<QQuickItem>> onlineRoots;
    QList<TTransform *> onlineTransforms;
    long meterSignals = 0;
    long plainSignals = 0;
    int countedReadings = 0;
    int timedReadings = 0;
    // The bare client: as many requests as the meters' round had answered,
    // over a plain socket at the same pace, each reply read and taken apart
    // and its share of the writes made on the plain drawing items; the sum
    // of the levels read.
    const auto bareClient = [&](const QList<WriteRecorder::Write> &writes, int requestsInRound) {
        const int requests = std::max(requestsInRound, 1);
        QTcpSocket socket;
        socket.connectToHost(simulator.peer()->address(), simulator.peer()->port());
        socket.waitForConnected(1000);
        QByteArray pending;
        double levels = 0;
        int replies = 0;
        qsizetype written = 0;
        QEventLoop loop;
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] {
            pending += socket.readAll();
            qsizetype end;
            while ((end = pending.indexOf('\r')) >= 0) {
                const QByteArray reply = pending.left(end);
                pending.remove(0, end + 1);
                const qsizetype open = reply.indexOf('[');
                for (const QByteArray &level :
                     reply.mid(open + 1, reply.size() - open - 2).split(','))
                    levels += level.toInt();
                const qsizetype upTo = writes.size() * ++replies / requests;
                replay(writes, written, upTo, drawn);
                written = upTo;
                if (replies >= requestsInRound)
                    loop.quit();
            }
        });
        QTimer pace;
        int sent = 0;
        QObject::connect(&pace, &QTimer::timeout, &loop, [&] {
            if (sent < requestsInRound) {
                socket.write("GL 1\r");
                ++sent;
            }
        });
        pace.start(OnlineWindowMs / requests);
        // The last reply ends the round; a lost one cannot hold it up.
        QTimer::singleShot(OnlineWindowMs + 500, &loop, &QEventLoop::quit);
        if (requestsInRound > 0)
            loop.exec();
        runFor(20); // the last replies
        return levels;
    };
    if (onlineReady) {
        for (int i = 0; i < Meters; ++i) {
            CControl *control =
                onlineModel.currentPanel()->findByName(QStringLiteral("Meter %1").arg(i + 1));
            auto *meter = control
                              ? qobject_cast<WMeter *>(control->findWidget(QStringLiteral("meter")))
                              : nullptr;
            if (!meter || !meter->transform())
                continue;
            meter->setMeterRate(QStringLiteral("5x/s"));
            onlineRecorder.watch(meter->rootItem(), onlineMeterCount);
            onlineRoots.push_back(qobject_cast<QQuickItem *>(meter->rootItem()));
            ++onlineMeterCount;
            QObject::connect(meter->transform(), &TTransform::replyValueReady, &app,
                             [&shown] { ++shown; });
            onlineTransforms << meter->transform();
        }
        // The bare client draws too: its items are on a window shown at the
        // size of the builder's view, which draws the meters' changes online,
        // each at its builder meter's place and size.
        plainWindow.resize(onlineModel.qmlFrame()->size());
        plainWindow.show();
        for (int wait = 0; wait < 100 && !plainWindow.isExposed(); ++wait)
            runFor(10);
        if (!plainWindow.isExposed())
            qFatal("the plain window was not shown");
        QAction *goOnline = main->action(ActionGoOnline);
        goOnline->setEnabled(true);
        for (int round = 0; round < OnlineRounds; ++round) {
            // Metering is measured, not the switch: going online connects,
            // subscribes and redraws the panel in its online look once.
            goOnline->trigger();
            runFor(OnlineSettleMs);
            // Each plain meter draws where the builder's meter of its index
            // draws, as the view has laid them out online.
            for (size_t i = 0; i < onlineRoots.size() && i < drawn.size(); ++i) {
                if (QQuickItem *root = onlineRoots[i]) {
                    const QRectF place =
                        root->mapRectToScene(QRectF(0, 0, root->width(), root->height()));
                    drawn[i]->setPosition(place.topLeft());
                    drawn[i]->setSize(place.size());
                }
            }
            runFor(100); // the plain window redrawn at its places, untimed
            onlineRecorder.writes.clear();
            onlineRecorder.recording = true;
            const int before = simulator.readings();
            const double peerBefore = simulator.cpuMs();
            const double start = BenchSupport::cpuMs();
            runFor(OnlineWindowMs);
            onlineMs.push_back(BenchSupport::cpuMs() - start - (simulator.cpuMs() - peerBefore));
            const int requestsInRound = simulator.readings() - before;
            delivered += requestsInRound;
            onlineRecorder.recording = false;
            goOnline->trigger();

            // The bare client: as many requests over a plain socket, spread
            // over the same time, each reply read and taken apart, and with
            // each reply its share of the writes the meters made in the round
            // made on the plain drawing items, which draw them as they come.
            const QList<WriteRecorder::Write> writes = onlineRecorder.writes;
            onlineRecorder.writes.clear();
            const double peerLoopBefore = simulator.cpuMs();
            const double loopStart = BenchSupport::cpuMs();
            const double levels = bareClient(writes, requestsInRound);
            // The simulator's answers are left out on this side too.
            loopMs.push_back(BenchSupport::cpuMs() - loopStart
                             - (simulator.cpuMs() - peerLoopBefore));
            bareWrites += int(writes.size());
            bareLevels += levels;
            onlineRatios.push_back(onlineMs.back() / std::max(loopMs.back(), 0.01));
        }
        timedReadings = shown;

        // The work counted, in a round of its own after the timed ones: the
        // signals the main thread emits while the meters take their readings,
        // and while the bare client makes the writes of those readings on the
        // plain drawing items, each property's last value of a reading once.
        // Each reading is told apart by the meter's reply that made it.
        goOnline->trigger();
        runFor(OnlineSettleMs + 100); // as before a timed round
        QList<QMetaObject::Connection> tags;
        for (TTransform *transform : std::as_const(onlineTransforms))
            tags << QObject::connect(transform, &TTransform::replyValueReady, &app,
                                     [&onlineRecorder] { ++onlineRecorder.reading; });
        onlineRecorder.writes.clear();
        onlineRecorder.recording = true;
        const int shownBefore = shown;
        const int countedBefore = simulator.readings();
        meterSignals = Bench::signalsOf([] { runFor(OnlineWindowMs); });
        countedReadings = shown - shownBefore;
        const int countedRequests = simulator.readings() - countedBefore;
        onlineRecorder.recording = false;
        for (const QMetaObject::Connection &tag : std::as_const(tags))
            QObject::disconnect(tag);
        goOnline->trigger();
        const QList<WriteRecorder::Write> countedWrites = onlineRecorder.shownWrites();
        onlineRecorder.writes.clear();
        plainSignals = Bench::signalsOf([&] { bareClient(countedWrites, countedRequests); });
    }
    const double onlineRatio = Bench::trimmedMean(onlineRatios);
    const double meterSignalsPerReading = double(meterSignals) / std::max(countedReadings, 1);
    const double plainSignalsPerReading = double(plainSignals) / std::max(countedReadings, 1);
    const double onlineCount = meterSignalsPerReading / std::max(plainSignalsPerReading, 1e-6);
    if (onlineReady) {
        // Meters on one slot share each reply, so each takes more readings
        // than it asks for; the bare loop writes as many.
        const double total = double(OnlineRounds) * OnlineWindowMs / 1000.0;
        std::printf("online meters: %d meters polling at 5x/s, %d rounds of %d ms, %d requests "
                    "answered by the "
                    "simulator (%.0f/s), %d readings taken (%.1f per meter a second); meters %s "
                    "CPU, bare client %s "
                    "CPU\n",
                    onlineMeterCount, OnlineRounds, OnlineWindowMs, delivered, delivered / total,
                    timedReadings, timedReadings / total / std::max(onlineMeterCount, 1),
                    qPrintable(spread(onlineMs)), qPrintable(spread(loopMs)));
        std::printf("online meters: the meters made %d writes to their items; the bare client "
                    "made them again and read levels summing to %.0f\n",
                    bareWrites, bareLevels);
        const QString debugBound =
            Bench::Optimised ? QString()
                             : QStringLiteral(", debug build <= %1").arg(OnlineDebugBound);
        std::printf("online meters: %.2fx the bare client (%.2f-%.2f; target %.1fx%s)\n",
                    onlineRatio, *std::min_element(onlineRatios.begin(), onlineRatios.end()),
                    *std::max_element(onlineRatios.begin(), onlineRatios.end()), MeterTarget,
                    qPrintable(debugBound));
        std::printf("online meters: signals per reading, %d readings counted: meters %.2f, bare "
                    "client %.2f; %.2fx (line %.2f)\n",
                    countedReadings, meterSignalsPerReading, plainSignalsPerReading, onlineCount,
                    OnlineCountLine);
    } else {
        std::printf("online meters: the simulator or its fixture did not load\n");
    }

    // One fader dragged through 1,000 positions in one second.
    auto *gain = new HBlock;
    gain->setLabel(QStringLiteral("Gain"));
    chassis->addChild(gain);
    // After joining the chassis, which hands its children its own protocol.
    gain->setProtocol(&protocol);
    CComposite faderPanel;
    if (!faderPanel.loadFile(QStringLiteral(":/data/NVA/Gain_0.xml"), &root, gain,
                             QStringLiteral("Level"), &model)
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
    std::printf(
        "fader: %d positions in %lld ms, %d sends (at most %d), last sent %s (expected %s)\n",
        Positions, dragMs, protocol.sends, MaxSends, qPrintable(protocol.last),
        qPrintable(expected));

    bool ok = true;
    if (meterRatio > MeterTarget) {
        std::printf("FAIL: the meter path takes %.2fx the drawing alone\n", meterRatio);
        ok = false;
    }
    if (!onlineReady) {
        std::printf("FAIL: the online meters did not run\n");
        ok = false;
    } else if (onlineRatio > (Bench::Optimised ? MeterTarget : OnlineDebugBound)) {
        std::printf("FAIL: online metering takes %.2fx the bare client\n", onlineRatio);
        ok = false;
    }
    if (onlineReady && (countedReadings == 0 || onlineCount > OnlineCountLine)) {
        std::printf("FAIL: online metering emits %.2fx the bare client's signals per reading\n",
                    onlineCount);
        ok = false;
    }
    if (protocol.sends > MaxSends || protocol.last != expected) {
        std::printf("FAIL: the fader sent %d values, the last %s\n", protocol.sends,
                    qPrintable(protocol.last));
        ok = false;
    }
    for (HNode *node : chassis->findChildren<HNode *>())
        node->setProtocol(nullptr);
    WDelegate::instance()->setFactory(nullptr);
    return ok ? 0 : 1;
}

#include "bench_levels.moc"
