#pragma once
// One dashboard refresh fed from bytes, shared by the device-status harness
// and the test that replays its regressions.
//
// The input is cut at 0xff. Part 0: a control byte, a step byte, then the
// reply lines of a whole array refresh separated by '\n', handed out in the
// order the requests go ("!N", "!K" and "!U" answer with the network, refusal
// and unknown error keys; lines that run out answer as a timeout). Parts 1 to
// 4: the amplifier's four read replies, part 5 its meters and part 6 its
// slows, parsed by the amplifier protocol into the record the dashboard
// evaluates; part 7, when present with control bit 3, the read's error key.
// Control bit 0: the array answers inside each request, as offline;
// bit 1: a reset at the step byte's answer, then a fresh refresh;
// bit 2: a reboot after the refresh.
//
// What must hold: every refresh that is not reset reports exactly once, no
// reset one reports at all, a reboot reports once through its own signal,
// the state ends in 1..7 and every row has a kind and a lamp colour in range.

#include "DeviceStatusInterfaceFeatureDisplayObject.h"
#include "DeviceStatusInterfaceObject.h"
#include "PKVL40RProtocol.h"
#include "PProtocol.h"
#include "PQRMProtocol.h"
#include "TText.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

namespace DeviceStatusFeed {

// An array protocol without a network: every request is answered with the
// next scripted line, later from answerNext() or at once when synchronous.
class ScriptedArray : public PProtocol
{
public:
    explicit ScriptedArray(const QList<QByteArray> &lines, bool synchronous)
        : m_lines(lines)
        , m_synchronous(synchronous)
    {
    }

    QString typeName() const override { return QStringLiteral("KVL40R"); }
    bool sendValue(TTransform *pTransform) override
    {
        take(pTransform);
        flushIfSynchronous();
        return true;
    }
    bool requestList(const QList<TTransform *> &transforms) override
    {
        for (TTransform *pTransform : transforms)
            take(pTransform);
        flushIfSynchronous();
        return !transforms.isEmpty();
    }

    // Answers the oldest waiting request; false when none waits.
    bool answerNext()
    {
        if (m_waiting.isEmpty())
            return false;
        const QPointer<TText> pRequest = m_waiting.takeFirst();
        // Held weakly, as the real protocol does: a request gone is skipped.
        if (!pRequest)
            return true;
        const QByteArray line = m_next < m_lines.size() ? m_lines.at(m_next) : QByteArray("!N");
        ++m_next;
        QString error;
        QString reply = QString::fromUtf8(line);
        if (line == "!N") {
            error = QStringLiteral("IDS_NETWORK_ERROR");
            reply = QStringLiteral("Timeout occoured");
        } else if (line == "!K") {
            error = QStringLiteral("IDS_NACK_RECEIVED");
        } else if (line == "!U") {
            error = QStringLiteral("IDS_UNKNOWN_RECEIVED");
        }
        pRequest->setErrorText(error);
        pRequest->setReplyText(reply);
        return true;
    }
    int answered() const { return m_next; }
    int commands(int kind) const { return m_kinds.count(kind); }

private:
    void take(TTransform *pTransform)
    {
        auto *pText = qobject_cast<TText *>(pTransform);
        if (!pText)
            return;
        const int kind = pText->requestKind();
        QString value;
        pText->valueText(value);
        if (kind == 33)
            pText->setRequestText(QStringLiteral("GDESC 1 ") + value);
        else if (kind == 65)
            pText->setRequestText(QStringLiteral("GDATA ") + value);
        else
            pText->setRequestText(m_table.replyPrefix(kind));
        m_kinds.append(kind);
        m_waiting.append(pText);
    }
    void flushIfSynchronous()
    {
        if (!m_synchronous || m_flushing)
            return;
        m_flushing = true;
        while (answerNext()) {}
        m_flushing = false;
    }

    PKVL40RProtocol m_table;
    QList<QByteArray> m_lines;
    qsizetype m_next = 0;
    bool m_synchronous = false;
    bool m_flushing = false;
    QList<QPointer<TText>> m_waiting;
    QList<int> m_kinds;
};

inline bool rowsInRange(const DeviceStatusInterfaceObject &device, int maxOrder, QString *pWhy)
{
    for (const DeviceStatusInterfaceFeatureDisplayObject *pRow : device.featureRows()) {
        if (pRow->kind() < 0 || pRow->kind() > 4 || pRow->indicator() < 0 || pRow->indicator() > 4
            || pRow->order() < 0 || pRow->order() > maxOrder) {
            *pWhy = QStringLiteral("row out of range: ") + pRow->name();
            return false;
        }
    }
    return true;
}

inline bool stateInRange(const DeviceStatusInterfaceObject &device, QString *pWhy)
{
    if (device.networkState() < 1 || device.networkState() > 7) {
        *pWhy = QStringLiteral("state %1 after a report").arg(device.networkState());
        return false;
    }
    return true;
}

inline bool runArray(const QByteArray &part, QString *pWhy)
{
    const quint8 control = part.size() > 0 ? quint8(part.at(0)) : 0;
    const int resetAt = part.size() > 1 ? quint8(part.at(1)) : 0;
    const QList<QByteArray> lines = part.size() > 2 ? part.mid(2).split('\n') : QList<QByteArray>();
    ScriptedArray protocol(lines, control & 1);
    DeviceStatusInterfaceObject device;
    device.setDeviceType(QStringLiteral("KVL40R"));
    device.setProtocol(&protocol);
    device.setName(QStringLiteral("Array"));
    device.setIpAddress(QStringLiteral("127.0.0.1"));

    int reports = 0;
    int reboots = 0;
    auto refresh = [&] {
        device.requestData();
        // requestData drops the device's connections: counted after it.
        QObject::connect(&device, &DeviceStatusInterfaceObject::interfaceObjectDataReady,
                         [&reports] { ++reports; });
        QObject::connect(&device, &DeviceStatusInterfaceObject::deviceRebooted,
                         [&reboots](bool) { ++reboots; });
        // A report made inside requestData comes through the event loop.
        QCoreApplication::sendPostedEvents(&device, QEvent::MetaCall);
    };
    refresh();
    bool wasReset = false;
    // Every request gets one answer, so a refresh always ends; the bound
    // only guards the harness against a refresh that asks without end.
    for (int step = 0; step < 4096 && protocol.answerNext(); ++step) {
        if ((control & 2) && !wasReset && step == resetAt) {
            wasReset = true;
            const int before = reports;
            device.resetData();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The answers to the dropped requests still come, to nothing.
            while (protocol.answerNext()) {}
            if (reports != before) {
                *pWhy = QStringLiteral("a reset refresh reported");
                return false;
            }
            reports = 0;
            refresh();
        }
    }
    if (protocol.answerNext()) {
        *pWhy = QStringLiteral("a refresh that never stops asking");
        return false;
    }
    if (reports != 1) {
        *pWhy = QStringLiteral("%1 reports of one refresh").arg(reports);
        return false;
    }
    if (device.moduleCount() > 3) {
        *pWhy = QStringLiteral("more than three modules");
        return false;
    }
    if (!stateInRange(device, pWhy) || !rowsInRange(device, 17, pWhy))
        return false;
    if (control & 4) {
        device.reboot();
        while (protocol.answerNext()) {}
        if (reboots != 1 || reports != 1) {
            *pWhy = QStringLiteral("a reboot told %1 times, %2 reports").arg(reboots).arg(reports);
            return false;
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

inline bool runAmplifier(const QList<QByteArray> &parts, bool withError, QString *pWhy)
{
    PQRMProtocol protocol;
    const char *const keys[] = {"BackupStategyMode", "InputPriorities", "MatrixSelection",
                                "PilotToneFaults"};
    for (int i = 0; i < 4; ++i)
        protocol.parseReply(QJsonDocument::fromJson(parts.value(1 + i)).object(),
                            QLatin1String(keys[i]));
    protocol.parseMeters(QJsonDocument::fromJson(parts.value(5)).object());
    protocol.parseSlows(QJsonDocument::fromJson(parts.value(6)).object());

    DeviceStatusInterfaceObject device;
    device.setDeviceType(QStringLiteral("QRM"));
    device.setProtocol(&protocol);
    device.resetData();
    int reports = 0;
    QObject::connect(&device, &DeviceStatusInterfaceObject::interfaceObjectDataReady,
                     [&reports] { ++reports; });
    // The read's outcome as the protocol delivers it, without the network.
    // Made as the device makes its own, which it releases once answered.
    auto *pRequest = new TText;
    pRequest->setParent(&device);
    pRequest->setRequestKind(1);
    QObject::connect(pRequest, &TTransform::replyValueReady, &device,
                     &DeviceStatusInterfaceObject::responseReceivedForTransform);
    pRequest->setErrorText(withError ? QString::fromUtf8(parts.value(7)) : QString());
    pRequest->setReplyText(QString());
    if (reports != 1) {
        *pWhy = QStringLiteral("%1 reports of one amplifier read").arg(reports);
        return false;
    }
    const bool ok = stateInRange(device, pWhy) && rowsInRange(device, 1, pWhy);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
}

// False, with the reason, when something that must hold did not.
inline bool run(const QByteArray &input, QString *pWhy)
{
    const QList<QByteArray> parts = input.split('\xff');
    const quint8 control = parts.value(0).isEmpty() ? 0 : quint8(parts.at(0).at(0));
    if (!runArray(parts.value(0), pWhy))
        return false;
    return runAmplifier(parts, (control & 8) && parts.size() > 7, pWhy);
}

} // namespace DeviceStatusFeed
