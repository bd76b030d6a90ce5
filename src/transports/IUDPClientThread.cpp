/*
 * Judges the replies to the request in flight and reports the outcome to the protocol.
 * processReplies() works through the stored datagrams, parseReply() matches their lines against
 * the expected prefix, and answersAnotherRequest() sorts out those meant for something else.
 * Requests that get no answer end in givenUp() or failAll(), both reporting the network error. A
 * call into the protocol can close the transport or add requests, so the code copies or settles
 * its state first and tests it again afterwards.
 */
#include "IUDPClientThread.h"
#include "IInterface.h"
#include "IProtocolLink.h"
#include "TransportsLogging.h"

#include <QSemaphore>

namespace {

// Trimmed, without a final carriage return.
QByteArray trimmedText(const QByteArray &bytes)
{
    QByteArray text = bytes.trimmed();
    if (text.endsWith('\r')) {
        text.chop(1);
        text = text.trimmed();
    }
    return text;
}

} // namespace

IUDPClientThread::IUDPClientThread(QObject *parent)
    : IDispatchThread(MaxAttempts, parent)
{
}

void IUDPClientThread::failAll()
{
    // Closing must not leave a request object waiting for ever: the request
    // in flight and every queued one end as given up, each once.
    QList<QByteArray> prefixes;
    if (m_nDispatchState != DispatchIdle && !m_Data.isEmpty())
        prefixes.append(m_ExpectedPrefix);
    if (m_pRequestQueue) {
        for (const UdpRequest &request : std::as_const(*m_pRequestQueue))
            prefixes.append(request.expectedPrefix);
    }
    // The prefixes are copied and the queues emptied before anything is reported, so a request the
    // protocol makes during these calls is not part of this round.
    clearQueues();
    m_ReplyTimer.stop();
    for (const QByteArray &prefix : std::as_const(prefixes))
        processNetworkErrorAfterRetryLimitReached(prefix);
}

bool IUDPClientThread::processReplies()
{
    if (m_nDispatchState != AwaitingReply)
        return false;
    const QByteArray data = m_Data;
    bool judged = false;
    bool answered = false;
    // Several datagrams may be waiting. The last one judged decides: a failure followed by an
    // answer counts as answered.
    while (m_pReplyCount->tryAcquire()) {
        if (m_pReplyList->isEmpty())
            qCDebug(lcTransports) << "Response empty";
        if (m_nMode != WaitText && m_nMode != WaitBatch) {
            judged = true;
            answered = false;
            continue;
        }
        const ReplyVerdict verdict = parseReply();
        // A delivery that closed the transport ended this request already.
        if (m_nDispatchState != AwaitingReply || m_Data != data)
            return true;
        // Not judged: the timer runs on and no attempt is used up.
        if (verdict == ReplyForAnother)
            continue;
        judged = true;
        answered = verdict == ReplyAnswered;
    }
    if (judged) {
        m_ReplyTimer.stop();
        if (answered) {
            m_nDispatchState = DispatchIdle;
            if (m_pRequestQueue->isEmpty())
                m_bProcessing = false;
        } else {
            handleSendFailure();
        }
        return true;
    }
    // Nothing for this request yet: it waits out its own time.
    if (!m_ReplyTimer.isActive())
        handleSendFailure();
    return false;
}

// In batch mode, the prefix "VOL\rMUTE" and the reply "ACK VOL 5\rNACK MUTE" deliver "VOL 5" as
// Answered with the key prefix "VOL", then "MUTE" as Refused with the key prefix "MUTE".
IUDPClientThread::ReplyVerdict IUDPClientThread::parseReply()
{
    const QByteArray reply =
        trimmedText(m_pReplyList->isEmpty() ? QByteArray() : m_pReplyList->takeFirst());
    const QByteArray prefix = trimmedText(m_ExpectedPrefix);
    const QList<QByteArray> replyLines = reply.split('\r');
    const QList<QByteArray> entries = prefix.split('\r');
    // Matching line by line needs as many lines as prefixes. With a different count, every line
    // has to start with the whole prefix text.
    const bool batch = m_nMode == WaitBatch && replyLines.size() == entries.size();
    // "NACK BUSY" ends the lines that are looked at.
    QList<QByteArray> lines;
    QList<bool> refusals;
    bool busy = false;
    for (const QByteArray &replyLine : replyLines) {
        QByteArray line = replyLine.trimmed();
        // Tested before the plain "NACK", which it also starts with. Lines ahead of it can still
        // be delivered, but the reply as a whole counts as a failed attempt.
        if (line.startsWith("NACK BUSY")) {
            busy = true;
            break;
        }
        bool refused = false;
        if (line.startsWith("ACK")) {
            line.remove(0, 3);
        } else if (line.startsWith("NACK")) {
            line.remove(0, 4);
            refused = true;
        }
        lines.append(line.trimmed());
        refusals.append(refused);
    }
    QList<QByteArray> expected;
    for (const QByteArray &entry : entries)
        expected.append(QByteArray(entry).replace('\r', "").trimmed());
    if (answersAnotherRequest(lines, expected, batch)) {
        qCDebug(lcTransports).noquote()
            << "UDPThread::  dropped an answer to another request:"
            << QString::fromUtf8(reply).replace(QLatin1Char('\r'), QLatin1String(" | "))
            << "- waiting for" << QString::fromUtf8(expected.join(" | "));
        return ReplyForAnother;
    }
    const QByteArray data = m_Data;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const bool refused = refusals.at(i);
        QByteArray keyPrefix;
        bool matches = true;
        if (!batch) {
            if (!line.startsWith(prefix))
                return ReplyFailed;
            keyPrefix = prefix;
        } else {
            // The index is in range: both counts were equal at the start, and "NACK BUSY" can only
            // shorten the list of lines.
            const QByteArray &entry = expected.at(i);
            matches = line.startsWith(entry);
            keyPrefix = !matches && entry.isEmpty() ? prefix : entry;
        }
        if (!m_pProtocol || line.isEmpty())
            continue;
        // A refusal is still an answer and causes no new attempt by itself; only the key tells it
        // apart.
        const IOutcomeKey::Outcome outcome = !matches  ? IOutcomeKey::Unknown
                                             : refused ? IOutcomeKey::Refused
                                                       : IOutcomeKey::Answered;
        m_pProtocol->processReply(line, IOutcomeKey::build(outcome, keyPrefix));
        // The verdict returned here has no effect: processReplies() makes the same test before
        // reading it.
        if (m_nDispatchState != AwaitingReply || m_Data != data)
            return ReplyAnswered; // the transport closed while the line was handled
    }
    return busy ? ReplyFailed : ReplyAnswered;
}

bool IUDPClientThread::answersAnotherRequest(const QList<QByteArray> &lines,
                                             const QList<QByteArray> &expected, bool batch) const
{
    if (!m_pProtocol)
        return false;
    if (batch) {
        // Each line answers the command at its place: a line that answers
        // another command, or says nothing, would leave that command's
        // request without its answer for good.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray &entry = expected.at(i);
            if (entry.isEmpty() || lines.at(i).startsWith(entry))
                continue;
            if (lines.at(i).isEmpty() || !m_pProtocol->commandPrefixOf(lines.at(i)).isEmpty())
                return true;
        }
        return false;
    }
    // One prefix for every line: a datagram with no line for this request
    // but one for another command is that command's (late) answer.
    for (const QByteArray &line : lines) {
        // One matching line is enough to keep the datagram. Text that no command claims is kept as
        // well, and parseReply() then judges it.
        for (const QByteArray &entry : expected) {
            if (line.startsWith(entry))
                return false;
        }
    }
    for (const QByteArray &line : lines) {
        if (!m_pProtocol->commandPrefixOf(line).isEmpty())
            return true;
    }
    return false;
}

void IUDPClientThread::givenUp()
{
    const QByteArray prefix = m_ExpectedPrefix;
    // Cleared before the report: if the protocol closes the transport in response, failAll() finds
    // no request in flight and does not report this one twice.
    m_Data.clear();
    processNetworkErrorAfterRetryLimitReached(prefix);
    // Tested after the report, since the protocol may have queued a new request meanwhile.
    if (m_pRequestQueue->isEmpty())
        m_bProcessing = false;
}

void IUDPClientThread::processNetworkErrorAfterRetryLimitReached(const QByteArray &expectedPrefix)
{
    if (!m_pProtocol)
        return;
    qCDebug(lcTransports).noquote()
        << "UDPThread::  processNetworkErrorAfterRetryLmitReached: " << timeOfDay();
    // Delivered like any reply line; the key, not the text, marks it as a network error.
    m_pProtocol->processReply(timeoutLine(),
                              IOutcomeKey::build(IOutcomeKey::NetworkError, expectedPrefix));
}
