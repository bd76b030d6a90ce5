// A network amplifier's two readers against the bare work they cannot avoid:
// - a meter frame of 16 sources and 16 outputs through the meter repository
//   into 32 bound meters, against one QJsonDocument::fromJson of the same
//   frame, from the same text, plus the property writes the meters made for
//   it (recorded in a pass before) on 32 plain QML items drawing the same bar
//   (target: within 3x);
// - a REST reply of 5,000 values through QrmRestApiRepository::handleReply,
//   against a bare parse of the same bytes plus a read of each value's id
//   and data, ten replies a round (target: within 2x).
// CPU time of the process, trimmed means of alternating rounds; only a
// missed ratio fails.
#include "BenchSupport.h"
#include "PlainMeter.h"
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
    if (updates != Frames * (rounds() + 2))
        qFatal("meter frames were not all read");
    report.ratio("meter frame to 32 meters", "16+16, 600 frames", meterPair, 3.0, 10.0);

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
    return report.exitCode();
}
