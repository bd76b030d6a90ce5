// Feeds device reply lines to the processor protocol, with transforms of every
// form registered as polls would register them: keys are found, lines are
// decoded by their form, meter lists are picked by the meter rules. Input:
// the lines, separated by CR.

#include "CAttributes.h"
#include "HComposite.h"
#include "IInterface.h"
#include "PQVXProtocol.h"
#include "TTransform.h"

#include "TransportFuzz.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Connected, sends nowhere.
class NullTransport : public IInterface
{
public:
    NullTransport() { m_bConnected = true; }
    int send(const char *, int, int, const char *, int) override { return 0; }
};

class Sink : public TTransform
{
public:
    explicit Sink(HNode *pNode) { setAttributes(&attributes), setNode(pNode); }
    void receiveReply(const QString &text) override { last = text; }
    void setReplyText(const QString &text) override { last = text; }
    QString queryCommand() const override { return QStringLiteral("GRC 5\r"); }
    CAttributes attributes;
    QString last;
};

struct Setup
{
    Setup()
    {
        device.setTitle(QStringLiteral("VT-4"));
        const char *titles[] = {"Block 1", "USB Out", "VoIP 1 Out", "Analog In", "Amp Output", "Dante In"};
        for (const char *title : titles) {
            auto *pNode = new HNode;
            pNode->setLabel(QStringLiteral("Block 1"));
            pNode->setTitle(QString::fromLatin1(title));
            pNode->setPortIndex(1);
            pNode->setPinIndex(1);
            device.addChild(pNode);
            for (int form = 0; form <= 10; ++form) {
                auto sink = std::make_unique<Sink>(pNode);
                sink->attributes.setAttribute(QStringLiteral("range"), QStringLiteral("struct"), QString::number(form));
                sink->attributes.setAttribute(QStringLiteral("range"), QStringLiteral("index1"), QStringLiteral("3"));
                sink->attributes.setAttribute(QStringLiteral("range"), QStringLiteral("index2"), QStringLiteral("1"));
                sink->attributes.setAttribute(QStringLiteral("range"), QStringLiteral("channelLabel"),
                                              QStringLiteral("Block 1"));
                sink->setChannelName(QStringLiteral("Ch-1"));
                sinks.push_back(std::move(sink));
            }
        }
        protocol.setInterface(&transport);
        for (const auto &sink : sinks)
            protocol.requestValue(sink.get());
    }

    HComposite device;
    NullTransport transport;
    PQVXProtocol protocol;
    std::vector<std::unique_ptr<Sink>> sinks;
};

Setup &setup()
{
    TransportFuzz::application();
    static Setup *pSetup = new Setup;
    return *pSetup;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Setup &s = setup();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &line : input.split('\r'))
        s.protocol.processReply(line, QString());
    return 0;
}
