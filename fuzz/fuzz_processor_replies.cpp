// Feeds device reply lines to the processor protocol, with transforms of every
// form registered as polls would register them: keys are found, lines are
// decoded by their form, meter lists are picked by the meter rules. Input:
// the lines, separated by CR. An input whose first line begins with '#'
// gives the numbers of a second set of meters, made for this input alone:
// "#indexOffset,cardPin,portIndex,pinIndex". The offset and the pin are read
// as a panel file's elements are; a field that begins with '!' (and the port
// and pin always) is set on the meter or its node as it stands, so the meter
// rules meet every int a reader might let through. Two dialers, of a PSTN
// and a VoIP block, are bound to both of their queries, so state and
// caller-id replies reach their parsers.

#include "CAttributes.h"
#include "HComposite.h"
#include "IInterface.h"
#include "PQVXProtocol.h"
#include "TText.h"
#include "TTransform.h"
#include "WDialer.h"
#include "WMeterSupport.h"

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

// A dialer bound to its block's text transform; its pad is a bare object.
struct Dialer
{
    Dialer(HNode *pNode, const QString &callType)
    {
        attributes.setAttribute(QStringLiteral("range"), QStringLiteral("struct"),
                                QStringLiteral("8"));
        attributes.setAttribute(QStringLiteral("range"), QStringLiteral("index2"),
                                QStringLiteral("1"));
        attributes.setAttribute(QStringLiteral("range"), QStringLiteral("callType"), callType);
        text.setAttributes(&attributes);
        text.setNode(pNode);
        widget.setRootItem(&pad);
        widget.setTransform(&text);
        widget.setAttributes(&attributes);
    }
    CAttributes attributes;
    TText text;
    QObject pad;
    WDialer widget;
};

struct Setup
{
    Setup()
    {
        device.setTitle(QStringLiteral("VT-4"));
        const char *titles[] = {"Block 1",   "USB Out",    "VoIP 1 Out",
                                "Analog In", "Amp Output", "Dante In"};
        for (const char *title : titles) {
            auto *pNode = new HNode;
            pNode->setLabel(QStringLiteral("Block 1"));
            pNode->setTitle(QString::fromLatin1(title));
            pNode->setPortIndex(1);
            pNode->setPinIndex(1);
            device.addChild(pNode);
            for (int form = 0; form <= 10; ++form) {
                auto sink = std::make_unique<Sink>(pNode);
                sink->attributes.setAttribute(QStringLiteral("range"), QStringLiteral("struct"),
                                              QString::number(form));
                sink->attributes.setAttribute(QStringLiteral("range"), QStringLiteral("index1"),
                                              QStringLiteral("3"));
                sink->attributes.setAttribute(QStringLiteral("range"), QStringLiteral("index2"),
                                              QStringLiteral("1"));
                sink->attributes.setAttribute(QStringLiteral("range"),
                                              QStringLiteral("channelLabel"),
                                              QStringLiteral("Block 1"));
                sink->setChannelName(QStringLiteral("Ch-1"));
                sinks.push_back(std::move(sink));
            }
        }
        protocol.setInterface(&transport);
        for (const auto &sink : sinks)
            protocol.requestValue(sink.get());
        const char *phones[][2] = {{"PSTN 1", "PSTN"}, {"VoIP 1", "VoIP"}};
        for (const auto &phone : phones) {
            auto *pNode = new HNode;
            pNode->setLabel(QString::fromLatin1(phone[0]));
            pNode->setTitle(QStringLiteral("PstnIn"));
            device.addChild(pNode);
            auto dialer = std::make_unique<Dialer>(pNode, QString::fromLatin1(phone[1]));
            // Both queries are registered, as the poll makes them in turn.
            for (int query = 2; query >= 1; --query) {
                dialer->text.setIndexes(0, query);
                protocol.requestValue(&dialer->text);
            }
            dialers.push_back(std::move(dialer));
        }
    }

    HComposite device;
    NullTransport transport;
    PQVXProtocol protocol;
    std::vector<std::unique_ptr<Sink>> sinks;
    std::vector<std::unique_ptr<Dialer>> dialers;
};

Setup &setup()
{
    TransportFuzz::application();
    static Setup *pSetup = new Setup;
    return *pSetup;
}

// Any int, wrapped as the device's 32 bits would hold it.
int wrapped(const QByteArray &text)
{
    return int(quint32(quint64(text.toLongLong())));
}

// Meters bound to nodes of every meter rule, numbered by the header fields.
struct NumberedMeters
{
    NumberedMeters(PQVXProtocol &protocol, const QList<QByteArray> &fields)
    {
        auto field = [&](int i, const char *fallback) {
            return i < fields.size() ? fields.at(i) : QByteArray(fallback);
        };
        const QByteArray offset = field(0, "0");
        const QByteArray pin = field(1, "-1");
        device.setTitle(QStringLiteral("VT-4"));
        const char *titles[] = {"USB Out",   "USB In",     "Dante Out", "Dante In",
                                "Analog In", "Amp Output", "VoIP 1 In", "Input 1"};
        for (const char *title : titles) {
            auto *pNode = new HNode;
            pNode->setLabel(QStringLiteral("Meter"));
            pNode->setTitle(QString::fromLatin1(title));
            pNode->setPortIndex(wrapped(field(2, "1")));
            pNode->setPinIndex(wrapped(field(3, "1")));
            device.addChild(pNode);
            auto meter = std::make_unique<Sink>(pNode);
            meter->attributes.setAttribute(QStringLiteral("range"), QStringLiteral("struct"),
                                           QStringLiteral("10"));
            if (offset.startsWith('!')) {
                meter->setIndexOffset(wrapped(offset.mid(1)));
            } else {
                QString channel;
                int value = 0;
                WMeterSupport::processChannel(QStringLiteral("indexOffset"),
                                              QString::fromLatin1(offset), channel, value);
                meter->setIndexOffset(value);
            }
            if (pin.startsWith('!')) {
                meter->setCardPin(wrapped(pin.mid(1)));
            } else {
                meter->attributes.setAttribute(QStringLiteral("range"), QStringLiteral("cardPin"),
                                               QString::fromLatin1(pin));
                meter->setCardPin(meter->attributes.cardPin());
            }
            meter->setChannelName(QStringLiteral("Ch-1"));
            protocol.requestMeterStatus(meter.get());
            meters.push_back(std::move(meter));
        }
    }
    ~NumberedMeters()
    {
        // Each meter leaves the registry as it goes, before its node.
        meters.clear();
    }

    HComposite device;
    std::vector<std::unique_ptr<Sink>> meters;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Setup &s = setup();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QByteArray> lines = input.split('\r');
    QList<QByteArray> fields;
    if (!lines.isEmpty() && lines.first().startsWith('#'))
        fields = lines.takeFirst().mid(1).split(',');
    NumberedMeters numbered(s.protocol, fields);
    for (const QByteArray &line : std::as_const(lines))
        s.protocol.processReply(line, QString());
    for (const auto &dialer : s.dialers) {
        // Whatever came, the dialer keeps a state of its table and a display
        // built from its number.
        const int state = dialer->widget.dialerState();
        if (state < WDialer::State_HangUp || state > WDialer::State_Startup)
            __builtin_trap();
        if (dialer->widget.displayText().size() > dialer->widget.digitString().size() + 4)
            __builtin_trap();
        // The next input starts from a quiet pad.
        dialer->widget.setDialerState(WDialer::State_HangUp);
        QMetaObject::invokeMethod(&dialer->widget, "onCallEndedTimerTimeOut");
    }
    return 0;
}
