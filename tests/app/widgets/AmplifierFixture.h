#pragma once
// A network amplifier's output or input with a control of the amplifier
// template read onto it, and the simulated amplifier on 127.0.243.<last>
// that takes its writes. The chassis never goes online: the controls write
// to the address their binding gave the repository.

#include "support/NodeTestSupport.h"
#include "AmplifierPeer.h"
#include "CComposite.h"
#include "CControl.h"
#include "HAudioIO.h"
#include "HChassis.h"
#include "HRoot.h"
#include "CDocument.h"
#include "QrmRestApiRepository.h"

namespace AmplifierFixture {

// An amplifier chassis of the design at that address, added to the root.
inline HChassis *addChassis(HRoot &root, const QString &address)
{
    using NodeTestSupport::designProperty;
    auto *chassis = new HChassis;
    root.addChild(chassis);
    chassis->setAttributes(designProperty(QStringLiteral("title"), QStringLiteral("QRM3505D")));
    chassis->setAttributes(designProperty(QStringLiteral("ipAddress"), address));
    chassis->setAttributes(
        designProperty(QStringLiteral("deviceType"), QStringLiteral("QRM3505D")));
    chassis->completeLoad();
    return chassis;
}

struct Amplifier
{
    explicit Amplifier(int last)
        : address(QStringLiteral("127.0.243.%1").arg(last))
    {
        ready = peer.listen(QHostAddress(address));
        chassis = addChassis(root, address);
    }

    // A template's control on a new output or input of that channel number.
    CControl *load(const QString &control, int direction, int channel,
                   const QString &file = QStringLiteral(":/data/KD/Amp_1.xml"))
    {
        auto *io = new HAudioIO(QString(), direction);
        io->setLabel(QStringLiteral("Amp %1").arg(channel + 1));
        io->setAttributes(
            NodeTestSupport::designProperty(QStringLiteral("channel"), QString::number(channel)));
        chassis->addChild(io);
        if (!panel.loadFile(file, &root, io, control, &model))
            return nullptr;
        return panel.count() ? panel.at(panel.count() - 1) : nullptr;
    }

    QrmRestApiRepository *repository() const { return chassis->restApiRepository(); }

    // A reply of the output and input lists, as one poll of both reads.
    static QByteArray reply(const QList<QByteArray> &values)
    {
        return "{\"payload\":{\"action\":{\"values\":[" + values.join(',') + "]}}}";
    }
    static QByteArray outputMute(int channel, bool muted)
    {
        return "{\"id\":\"/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-"
               + QByteArray::number(channel)
               + "/Mute/Value\",\"data\":{\"boolValue\":" + (muted ? "true" : "false") + "}}";
    }
    static QByteArray inputMute(int input, bool muted)
    {
        return "{\"id\":\"/Device/Audio/Presets/Live/InputMatrix/InMute-"
               + QByteArray::number(input)
               + "/Value\",\"data\":{\"boolValue\":" + (muted ? "true" : "false") + "}}";
    }
    static QByteArray gain(int channel, double value)
    {
        return "{\"id\":\"/Device/Audio/Presets/Live/OutputProcess/Channels/Channel-"
               + QByteArray::number(channel) + "/Gain/Value\",\"data\":{\"floatValue\":"
               + QByteArray::number(value, 'g', 17) + "}}";
    }

    QString address;
    AmplifierPeer peer;
    HRoot root;
    HChassis *chassis = nullptr;
    CDocument model;
    CComposite panel;
    bool ready = false;
};

} // namespace AmplifierFixture
