// A network amplifier's two readers against the bare work they cannot avoid:
// - a meter frame of 16 sources and 16 outputs through the meter repository
//   into 32 bound meters, against one QJsonDocument::fromJson of the same
//   frame, from the same text, plus the property writes the meters made for
//   it (recorded in a pass before) on 32 plain QML items drawing the same bar
//   (target: within 3x);
// - a REST reply of 5,000 values through QrmRestApiRepository::handleReply,
//   against a bare parse of the same bytes plus a read of each value's id
//   and data, ten replies a round (target: within 2x).
// - the same frame read by a repository with no meter bound, against
//   readFrame: one parse of the text, one lookup per level, the same model
//   filled (line 1.4). The meters' share hides a second parse of each frame
//   in the figure above (1.25 to 1.80 against its line 3.0); alone, right
//   code reads 1.01 and a second parse 1.80.
// CPU time of the process, trimmed means of alternating rounds; only a
// missed ratio fails.
//
// A frame's signals are counted too, in a pass of its own after the timed
// rounds: per frame, against the floor's (the parse plus the recorded writes
// on the plain meters). The model announced after every output rather than
// once a frame makes the meters redo their work, on any machine: right code
// reads 1.26, that fault 3.47; line 1.75. Any announcement past one a frame
// fails as well.
#include "BenchSupport.h"
#include "PlainMeter.h"
#include "SignalCount.h"
#include "../tests/support/NodeTestSupport.h"
#include "CComposite.h"
#include "HAudioIO.h"
#include "HChassis.h"
#include "HRoot.h"
#include "IWebSocketClient.h"
#include "QrmModelRepository.h"
#include "QrmRestApiRepository.h"
#include "VQmlFrame.h"
#include "WDelegate.h"
#include "WMeter.h"
#include "WWidgetFactory.h"

#include <QJsonArray>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <memory>
#include <vector>

using namespace Bench;
using NodeTestSupport::designProperty;

namespace {
QString meterFrame(int sources, int outputs, int round)
{
    QJsonArray s;
    for (int i = 0; i < sources; ++i)
        s.append(QJsonObject{{QStringLiteral("meter_peak_0"), 0.01 * ((i + round) % 40)},
                             {QStringLiteral("meter_peak_1"), 0.02 * ((i + round) % 20)},
                             {QStringLiteral("meter_peak_2"), 0.1},
                             {QStringLiteral("meter_peak_3"), 0.0}});
    QJsonArray o;
    for (int j = 0; j < outputs; ++j)
        o.append(QJsonObject{{QStringLiteral("meter_v_post_rms"), 0.5 * ((j + round) % 80)}});
    const QJsonObject meters{{QStringLiteral("source_selection"), s},
                             {QStringLiteral("output_process"), o}};
    return QStringLiteral("42")
           + QString::fromUtf8(
               QJsonDocument(
                   QJsonArray{QStringLiteral("readings"),
                              QJsonObject{{QStringLiteral("payload"),
                                           QJsonObject{{QStringLiteral("readings"),
                                                        QJsonObject{{QStringLiteral("meters"),
                                                                     meters}}}}}}})
                   .toJson(QJsonDocument::Compact));
}

// The least a reader of a meter frame does: one parse of its text, one
// lookup per level, and the same model filled.
double plainLevel(const QJsonObject &source, QLatin1String key)
{
    const double v = 2.5 * source.value(key).toDouble(0.0);
    return v > 1e-10 ? v : -1.0;
}

int readFrame(QStringView text, QrmWebSocketModel &model)
{
    const QJsonObject meters = QJsonDocument::fromJson(text.mid(2).toUtf8())
                                   .array()
                                   .at(1)
                                   .toObject()
                                   .value(QLatin1String("payload"))
                                   .toObject()
                                   .value(QLatin1String("readings"))
                                   .toObject()
                                   .value(QLatin1String("meters"))
                                   .toObject();
    const QJsonArray sources = meters.value(QLatin1String("source_selection")).toArray();
    const qsizetype n = sources.size();
    model.analogInputLevels.resize(n);
    model.analogInputFractions.resize(n);
    model.digitalInputLevels.resize(n);
    model.digitalInputFractions.resize(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QJsonObject source = sources.at(i).toObject();
        double a = plainLevel(source, QLatin1String("meter_peak_1"));
        if (a <= 0.0)
            a = plainLevel(source, QLatin1String("meter_peak_2"));
        if (a <= 0.0)
            a = plainLevel(source, QLatin1String("meter_peak_3"));
        model.analogInputLevels[i] = a;
        model.analogInputFractions[i] = QrmModelRepository::levelToFraction(a);
        const double d = plainLevel(source, QLatin1String("meter_peak_0"));
        model.digitalInputLevels[i] = d;
        model.digitalInputFractions[i] = QrmModelRepository::levelToFraction(d);
    }
    const QJsonArray outputs = meters.value(QLatin1String("output_process")).toArray();
    const qsizetype m = outputs.size();
    model.outputLevels.resize(m);
    model.outputFractions.resize(m);
    for (qsizetype j = 0; j < m; ++j) {
        const double v = double(
            float(outputs.at(j).toObject().value(QLatin1String("meter_v_post_rms")).toDouble()));
        model.outputLevels[j] = v;
        model.outputFractions[j] = QrmModelRepository::levelToFraction(v);
    }
    return int(n + m);
}

QByteArray restReply(int values)
{
    QJsonArray list;
    for (int i = 0; i < values; ++i) {
        const int channel = (i / 4) % 64;
        QString id = QStringLiteral("/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-%1/")
                         .arg(channel);
        QJsonObject data;
        switch (i % 4) {
        case 0:
            id += QStringLiteral("Gain/Value");
            data.insert(QStringLiteral("floatValue"), 0.5);
            break;
        case 1:
            id += QStringLiteral("Mute/Value");
            data.insert(QStringLiteral("boolValue"), true);
            break;
        case 2:
            id += QStringLiteral("PeakLimiter/Gain/Value");
            data.insert(QStringLiteral("floatValue"), 0.25);
            break;
        default:
            id += QStringLiteral("Delay/Value");
            data.insert(QStringLiteral("floatValue"), 1.0);
            break;
        }
        list.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("data"), data}});
    }
    const QJsonObject action{{QStringLiteral("type"), QStringLiteral("READ")},
                             {QStringLiteral("values"), list}};
    return QJsonDocument(QJsonObject{{QStringLiteral("payload"),
                                      QJsonObject{{QStringLiteral("action"), action}}}})
        .toJson(QJsonDocument::Compact);
}
} // namespace

int main(int argc, char *argv[])
{
    runHeadless();
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    Report report;

    VQmlFrame frame;
    frame.registerTypes();
    auto *factory = new WWidgetFactory;
    factory->setContext(frame.engine()->rootContext());
    factory->setParentItem(frame.contentItem());
    WDelegate::instance()->setFactory(factory);

    // 32 meters bound to the inputs and outputs of one amplifier.
    MModel model;
    HRoot root;
    auto *chassis = new HChassis;
    root.addChild(chassis);
    chassis->setAttributes(designProperty(QStringLiteral("title"), QStringLiteral("QRM3505D")));
    chassis->setAttributes(
        designProperty(QStringLiteral("ipAddress"), QStringLiteral("127.0.147.99")));
    chassis->setAttributes(
        designProperty(QStringLiteral("deviceType"), QStringLiteral("QRM3505D")));
    chassis->completeLoad();
    CComposite panel;
    QList<WMeter *> meters;
    for (int i = 0; i < 32; ++i) {
        auto *io = new HAudioIO(QString(), i < 16 ? HAudioIO::Input : HAudioIO::Output);
        io->setLabel(QStringLiteral("IO %1").arg(i));
        io->setAttributes(designProperty(QStringLiteral("channel"), QString::number(i % 16)));
        chassis->addChild(io);
        const int before = panel.count();
        if (!panel.loadFile(QStringLiteral(":/data/KD/Amp_1.xml"), &root, io,
                            QStringLiteral("Meter"), &model)
            || panel.count() != before + 1)
            qFatal("meter template did not load");
        auto *meter = qobject_cast<WMeter *>(panel.at(before)->findWidget(QStringLiteral("meter")));
        if (!meter || !meter->transform() || !meter->isQrmDevice())
            qFatal("meter not bound to the amplifier");
        meters << meter;
    }
    QrmModelRepository *repository = chassis->modelRepository();
    int updates = 0;
    QObject::connect(repository, &QrmModelRepository::audioModelUpdate,
                     [&updates](const QrmWebSocketModel &) { ++updates; });

    const int Frames = 600;
    QStringList frames;
    for (int i = 0; i < Frames; ++i)
        frames << meterFrame(16, 16, i);

    // A meter writes only what changed, so the changes a pass makes are its
    // writes. The first pass brings the meters to the state a round starts
    // from; the second is recorded, frame by frame.
    struct Write
    {
        int meter;
        const char *property;
        QVariant value;
    };
    QList<QList<Write>> frameWrites(Frames);
    std::vector<std::array<QVariant, std::size(MeterProperties)>> shown(meters.size());
    qsizetype recorded = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int f = 0; f < Frames; ++f) {
            repository->onMeterMessage(frames.at(f));
            for (int m = 0; m < meters.size(); ++m) {
                for (size_t p = 0; p < std::size(MeterProperties); ++p) {
                    const QVariant value = meters.at(m)->rootItem()->property(MeterProperties[p]);
                    if (value == shown[m][p])
                        continue;
                    shown[m][p] = value;
                    if (pass == 1) {
                        frameWrites[f].append({m, MeterProperties[p], value});
                        ++recorded;
                    }
                }
            }
        }
    }
    if (recorded == 0)
        qFatal("the meters wrote nothing");
    // The floor's meters: plain items on an engine and a window of their own.
    QQmlEngine plainEngine;
    QQuickWindow plainWindow;
    plainWindow.resize(1280, 800);
    const auto plain = makePlainMeters(&plainEngine, &plainWindow, int(meters.size()), 16, 330);
    Pair meterPair;
    int sink = 0;
    runRounds(rounds(),
              {
                  [&] {
                      meterPair.step.add(cpuMs([&] {
                          for (const QString &f : std::as_const(frames))
                              repository->onMeterMessage(f);
                      }));
                  },
                  [&] {
                      meterPair.baseline.add(cpuMs([&] {
                          // The stream hands over text: its bytes
                          // are part of the least work there is.
                          for (int f = 0; f < Frames; ++f) {
                              sink +=
                                  QJsonDocument::fromJson(QStringView(frames.at(f)).mid(2).toUtf8())
                                      .isArray();
                              for (const Write &w : std::as_const(frameWrites.at(f)))
                                  plain[size_t(w.meter)]->setProperty(w.property, w.value);
                          }
                      }));
                  },
              });
    std::printf("the meters' %lld writes over %d frames replayed on plain meters\n",
                static_cast<long long>(recorded), Frames);
    // The signals of a frame, counted in a pass of its own after the timed
    // rounds; the meters start it from the state every round starts from.
    const long frameSignals = signalsOf([&] {
        for (const QString &f : std::as_const(frames))
            repository->onMeterMessage(f);
    });
    const long floorSignals = signalsOf([&] {
        for (int f = 0; f < Frames; ++f) {
            sink += QJsonDocument::fromJson(QStringView(frames.at(f)).mid(2).toUtf8()).isArray();
            for (const Write &w : std::as_const(frameWrites.at(f)))
                plain[size_t(w.meter)]->setProperty(w.property, w.value);
        }
    });
    // Frames unread stop the bench; more announcements than frames fail it.
    const int framesRead = Frames * (rounds() + 3);
    if (updates < framesRead)
        qFatal("meter frames were not all read");
    report.ratio("meter frame to 32 meters", "16+16, 600 frames", meterPair, 3.0, 10.0);
    // Right code reads 1.26 (174.7 signals a frame against 138.3), the same in
    // every run; the model announced after every output 3.47 (623.6 against
    // 179.6). The line leaves a frame room for a few more signals of its own.
    constexpr double SignalLine = 1.75;
    report.work("meter frame", "signals per frame", double(frameSignals) / Frames,
                double(floorSignals) / Frames, SignalLine);
    std::printf("the model announced %.2f times a frame (once)\n", double(updates) / framesRead);
    Verdict announcements;
    announcements.check(updates == framesRead, "one model announced per frame");

    // The repository's reading alone, no meter bound, against readFrame.
    QrmModelRepository unbound;
    QrmWebSocketModel plainModel;
    Pair parsePair;
    runRounds(rounds(), {
                            [&] {
                                parsePair.step.add(cpuMs([&] {
                                    for (const QString &f : std::as_const(frames))
                                        unbound.onMeterMessage(f);
                                }));
                            },
                            [&] {
                                parsePair.baseline.add(cpuMs([&] {
                                    for (const QString &f : std::as_const(frames))
                                        sink += readFrame(f, plainModel);
                                }));
                            },
                        });
    if (unbound.model().outputFractions != plainModel.outputFractions
        || unbound.model().analogInputLevels != plainModel.analogInputLevels)
        qFatal("the plain reading differs from the repository's");
    // Right code reads 1.01 (0.90-1.09 a round); each frame's text parsed
    // twice 1.78-1.81. A third higher elsewhere leaves right code at 1.35.
    report.ratio("meter frame read, no meters", "16+16, 600 frames", parsePair, 1.4, 1.6);

    // Ten replies a round, so that the floor is long enough to be measured.
    const QByteArray reply = restReply(5000);
    constexpr int Replies = 10;
    QrmRestApiRepository rest;
    Pair restPair;
    runRounds(rounds(),
              {
                  [&] {
                      restPair.step.add(cpuMs([&] {
                          for (int i = 0; i < Replies; ++i)
                              rest.handleReply(reply);
                      }));
                  },
                  [&] {
                      restPair.baseline.add(cpuMs([&] {
                          for (int i = 0; i < Replies; ++i) {
                              const QJsonArray values = QJsonDocument::fromJson(reply)
                                                            .object()[QLatin1String("payload")]
                                                            .toObject()[QLatin1String("action")]
                                                            .toObject()[QLatin1String("values")]
                                                            .toArray();
                              // What any reader of the reply reads:
                              // each value's id and its data.
                              for (const QJsonValue &v : values) {
                                  const QJsonObject value = v.toObject();
                                  sink += int(value.value(QLatin1String("id")).toString().size());
                                  sink += int(value.value(QLatin1String("data")).toObject().size());
                              }
                          }
                      }));
                  },
              });
    if (rest.model().channelGains.size() != 64)
        qFatal("REST reply was not read");
    report.ratio("REST reply through handleReply", "10 x 5,000 values", restPair, 2.0, 4.0);
    std::printf("(%d)\n", sink % 2);
    return report.exitCode() | announcements.exitCode();
}
