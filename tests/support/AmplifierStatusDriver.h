#pragma once

// Runs the amplifier status protocol's requests with every post kept off the
// wire (IRestAPIClient::TestHook) and answered from an input, step by step,
// then checks what must hold. Shared by fuzz_amplifier_status and the test
// that replays its regressions, so both read an input the same way.
//
// Input: the first byte's bit 0 makes the first request a standby cycle
// (kind 2) instead of a status read (kind 1); bit 1 adds a status read behind
// it. The rest is cut at 0xff into steps; a step's first byte picks what it
// does with the rest of it:
//   'f'  the oldest waiting post fails, the rest its network error text
//   'w'  the rest is a text frame of the stream, through the WebSocket client
//   'd'  the stream drops
//   't'  the readings wait's 100 ms test runs
//   'e'  a running 5 s timer ends (the readings time-out or the standby pause)
//   else the whole step is the reply body to the oldest waiting post.
// Checks after every step: each request hears at most one outcome; no more
// posts wait than the unanswered requests allow (one status read at a time);
// every post is one of the six documents with ids of its key; the status
// record's lists stay in step (inputs and outputs in fours, four sources per
// input, indexes inside their lists, fractions in 0 to 1); once every request
// has its outcome nothing more is posted. In the end the protocol goes, no
// outcome follows, and each request object goes with its chain.

#include "IRestAPIClient.h"
#include "IWebSocketClient.h"
#include "PQRMProtocol.h"
#include "TText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace AmplifierStatusDriver {

struct Request
{
    QPointer<TText> text;
    int kind = 0;
    int outcomes = 0;
};

inline QString checkPost(const QJsonObject &document)
{
    static const QStringList keys = {"BackupStategyMode",       "InputPriorities",
                                     "MatrixSelection",         "PilotToneFaults",
                                     "ID_QRM_SET_STANDBY_TRUE", "ID_QRM_SET_STANDBY_FALSE"};
    const QString clientId = document.value(QLatin1String("clientId")).toString();
    const QString key = clientId.mid(4);
    if (!clientId.startsWith(QLatin1String("MKB-")) || !keys.contains(key))
        return QStringLiteral("posted an unknown document: ") + clientId;
    const QJsonArray values = document.value(QLatin1String("payload"))
                                  .toObject()
                                  .value(QLatin1String("action"))
                                  .toObject()
                                  .value(QLatin1String("values"))
                                  .toArray();
    const qsizetype n = values.size();
    const bool ok = key == keys.at(0)                        ? n == 12
                    : key == keys.at(1)                      ? n >= 4 && n <= 16
                    : key == keys.at(2) || key == keys.at(3) ? n == 16
                                                             : n == 1;
    return ok ? QString() : QStringLiteral("%1 posted with %2 values").arg(key).arg(n);
}

inline bool inUnitRange(float f)
{
    return f >= 0.0f && f <= 1.0f;
}

inline QString checkStatus(const QrmAmpStatus &status)
{
    if (status.inputs.size() % 4 != 0 || status.outputs.size() % 4 != 0)
        return QStringLiteral("%1 inputs and %2 outputs")
            .arg(status.inputs.size())
            .arg(status.outputs.size());
    for (const QrmInputStatus &input : status.inputs) {
        if (input.index < 0 || input.index > 3 || input.sources.size() % 4 != 0)
            return QStringLiteral("input %1 with %2 sources")
                .arg(input.index)
                .arg(input.sources.size());
        if (input.selectedSource != -1
            && (input.selectedSource < 0 || input.selectedSource >= input.sources.size()
                || !input.sources.at(input.selectedSource).selected))
            return QStringLiteral("selected source %1 of %2")
                .arg(input.selectedSource)
                .arg(input.sources.size());
        if (!inUnitRange(input.peakFraction))
            return QStringLiteral("peak fraction %1").arg(input.peakFraction);
    }
    for (const QrmOutputStatus &output : status.outputs) {
        int last = -1;
        for (int m : output.routedInputs) {
            if (m <= last || m > 3 || m >= status.inputs.size())
                return QStringLiteral("routed input %1").arg(m);
            last = m;
        }
        if (status.routedInputRecords(output).size() != output.routedInputs.size())
            return QStringLiteral("routed input records out of step");
        if (!inUnitRange(output.outputFraction))
            return QStringLiteral("output fraction %1").arg(output.outputFraction);
    }
    return QString();
}

// The protocol's running timer of that interval, if any.
inline QTimer *runningTimer(PQRMProtocol *pProtocol, int intervalMs)
{
    const auto timers = pProtocol->findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
    for (QTimer *pTimer : timers) {
        if (pTimer->isActive() && pTimer->interval() == intervalMs)
            return pTimer;
    }
    return nullptr;
}

inline void flushDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An amplifier's answer to a READ: every id it asked for, flags alternating
// and source codes walking the name table, so the record fills whole.
inline QByteArray answerRead(const QJsonObject &request)
{
    const QJsonObject action = request.value(QLatin1String("payload"))
                                   .toObject()
                                   .value(QLatin1String("action"))
                                   .toObject();
    const bool priorities = request.value(QLatin1String("clientId"))
                                .toString()
                                .endsWith(QLatin1String("InputPriorities"));
    QJsonArray values;
    int n = 0;
    for (const QJsonValue &element : action.value(QLatin1String("values")).toArray()) {
        const QJsonObject data = priorities
                                     ? QJsonObject{{QStringLiteral("type"), QStringLiteral("INT")},
                                                   {QStringLiteral("intValue"), 2 * (n % 8)}}
                                     : QJsonObject{{QStringLiteral("type"), QStringLiteral("BOOL")},
                                                   {QStringLiteral("boolValue"), n % 3 != 1}};
        values.append(
            QJsonObject{{QStringLiteral("id"), element.toObject().value(QLatin1String("id"))},
                        {QStringLiteral("data"), data}});
        ++n;
    }
    QJsonObject reply = request;
    QJsonObject payload = reply.value(QLatin1String("payload")).toObject();
    QJsonObject answered = action;
    answered.insert(QStringLiteral("values"), values);
    payload.insert(QStringLiteral("action"), answered);
    reply.insert(QStringLiteral("payload"), payload);
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// A status read whose four posts are answered whole, then one test of the
// readings wait and its time-out: what the protocol kept of the stream goes
// into the record. Exactly one outcome, a success or "Waiting for meter
// Data", four inputs and outputs, the record in step.
inline QString readWithKeptReadings(PQRMProtocol *pProtocol, IRestAPIClient::TestHook *pHook)
{
    const int postedBefore = pHook->posted();
    auto *pRequest = new TText;
    pRequest->setRequestKind(1);
    QStringList outcomes;
    QObject::connect(pRequest, &TText::replyValueReady, pRequest,
                     [pRequest, &outcomes] { outcomes << pRequest->errorText(); });
    if (!pProtocol->sendValue(pRequest)) {
        delete pRequest;
        return QStringLiteral("status read refused");
    }
    for (int step = 0; step < 4 && pHook->waiting() == 1; ++step)
        pHook->answer(0, answerRead(pHook->request(0)));
    for (int interval : {PQRMProtocol::ReadingsTickMs, PQRMProtocol::ReadingsTimeoutMs}) {
        if (QTimer *pTimer = runningTimer(pProtocol, interval))
            QMetaObject::invokeMethod(pTimer, "timeout", Qt::DirectConnection);
    }
    flushDeletions();
    if (pHook->posted() - postedBefore != 4 || pHook->waiting() != 0 || outcomes.size() != 1)
        return QStringLiteral("%1 posts, %2 outcomes")
            .arg(pHook->posted() - postedBefore)
            .arg(outcomes.size());
    if (!outcomes.first().isEmpty() && outcomes.first() != QLatin1String("Waiting for meter Data"))
        return QStringLiteral("outcome ") + outcomes.first();
    const QrmAmpStatus &status = pProtocol->status();
    if (status.inputs.size() != 4 || status.outputs.size() != 4)
        return QStringLiteral("the read left %1 inputs").arg(status.inputs.size());
    return checkStatus(status);
}

// Empty when every check held, else what failed.
inline QString run(const QByteArray &input)
{
    if (input.isEmpty())
        return QString();
    const char flags = input.at(0);
    IRestAPIClient::TestHook hook;
    IWebSocketClient stream;
    auto protocol = std::make_unique<PQRMProtocol>();
    protocol->setIpAddress(QStringLiteral("127.0.53.250"));
    protocol->setWebSocketClient(&stream);

    QList<std::shared_ptr<Request>> requests;
    auto makeRequest = [&](int kind) {
        auto request = std::make_shared<Request>();
        request->kind = kind;
        // As the dashboard makes it: unowned, handed over when accepted.
        auto *pText = new TText;
        pText->setRequestKind(kind);
        request->text = pText;
        QObject::connect(pText, &TText::replyValueReady, pText,
                         [r = request.get()] { ++r->outcomes; });
        requests << request;
        return protocol->sendValue(pText);
    };
    if (!makeRequest((flags & 1) ? 2 : 1))
        return QStringLiteral("request refused");
    if ((flags & 2) && !makeRequest(1))
        return QStringLiteral("second request refused");

    int postsChecked = 0;
    int postsAtLastOutcome = -1;
    auto check = [&]() -> QString {
        for (; postsChecked < hook.posted(); ++postsChecked) {
            // A post answered at once within one step is no longer kept.
            const int index = hook.waiting() - (hook.posted() - postsChecked);
            if (index < 0)
                continue;
            if (hook.address(index) != protocol->ipAddress())
                return QStringLiteral("posted to ") + hook.address(index);
            const QString fault = checkPost(hook.request(index));
            if (!fault.isEmpty())
                return fault;
        }
        int open = 0;
        bool readOpen = false;
        for (const auto &r : std::as_const(requests)) {
            if (r->outcomes > 1)
                return QStringLiteral("%1 outcomes for one request").arg(r->outcomes);
            if (r->outcomes == 0) {
                if (r->kind == 1)
                    readOpen = true;
                else
                    ++open;
            }
        }
        if (readOpen)
            ++open;
        if (hook.waiting() > open)
            return QStringLiteral("%1 posts waiting for %2 chains").arg(hook.waiting()).arg(open);
        if (open == 0) {
            if (postsAtLastOutcome < 0)
                postsAtLastOutcome = hook.posted();
            else if (hook.posted() != postsAtLastOutcome)
                return QStringLiteral("posted after every outcome");
        }
        return checkStatus(protocol->status());
    };

    QString fault = check();
    const QList<QByteArray> steps = input.mid(1).split('\xff');
    for (const QByteArray &step : steps) {
        if (!fault.isEmpty())
            break;
        const char what = step.isEmpty() ? '\0' : step.at(0);
        const QByteArray rest = step.mid(1);
        if (what == 'f') {
            if (hook.waiting() > 0)
                hook.fail(0, QString::fromUtf8(rest));
        } else if (what == 'w') {
            QMetaObject::invokeMethod(&stream, "onMesssageReceived", Qt::DirectConnection,
                                      Q_ARG(QString, QString::fromUtf8(rest)));
        } else if (what == 'd') {
            QMetaObject::invokeMethod(&stream, "onDisconnected", Qt::DirectConnection);
        } else if (what == 't' || what == 'e') {
            const int interval =
                what == 't' ? PQRMProtocol::ReadingsTickMs : PQRMProtocol::ReadingsTimeoutMs;
            if (QTimer *pTimer = runningTimer(protocol.get(), interval))
                QMetaObject::invokeMethod(pTimer, "timeout", Qt::DirectConnection);
        } else if (hook.waiting() > 0) {
            hook.answer(0, step);
        }
        flushDeletions();
        fault = check();
    }

    // Gone mid-chain, the protocol delivers nothing more, and every request
    // object goes with its chain's last share.
    QList<int> outcomes;
    for (const auto &r : std::as_const(requests))
        outcomes << r->outcomes;
    protocol.reset();
    flushDeletions();
    for (int i = 0; fault.isEmpty() && i < requests.size(); ++i) {
        if (requests.at(i)->outcomes != outcomes.at(i))
            fault = QStringLiteral("an outcome after the protocol went");
        else if (requests.at(i)->text)
            fault = QStringLiteral("a request object outlived its chain");
    }
    return fault;
}

} // namespace AmplifierStatusDriver
