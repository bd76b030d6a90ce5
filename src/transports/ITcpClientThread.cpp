/*
 * Judges a TCP device's replies against what the current request waits for. processReplies takes
 * one semaphore permit per listed reply and, by mode, lets checkAck or processTextReply examine
 * it. The outcome idles the dispatch or fails the attempt, as does a reply timer that ran out with
 * nothing examined. Permits and list entries must stay in step.
 */
#include "ITcpClientThread.h"
#include "IInterface.h"
#include "IProtocolLink.h"
#include "TransportsLogging.h"

#include <QSemaphore>

namespace {
constexpr char Ack = 0x06;
constexpr char Nak = 0x15;
} // namespace

ITcpClientThread::ITcpClientThread(QObject *parent)
    : IDispatchThread(MaxAttempts, parent)
{
}

bool ITcpClientThread::processReplies()
{
    if (m_nDispatchState != AwaitingReply && !m_bSubscriptionMode)
        return false;
    bool examined = false;
    bool verdict = false;
    while (m_pReplyCount->tryAcquire()) {
        const bool textCheck = m_bSubscriptionMode
                                   ? m_nMode == WaitAck || m_nMode == WaitText || m_nMode == NoReply
                                   : m_nMode == WaitText;
        if (textCheck) {
            verdict = processTextReply();
        } else if (!m_bSubscriptionMode && m_nMode == WaitAck) {
            const qsizetype before = m_pReplyList->size();
            verdict = checkAck();
            // For the bytes 06 47 4C, checkAck strips 06 and leaves 47 4C as the same entry: the
            // list size is unchanged, so the permit goes back.
            if (verdict && m_pReplyList->size() == before) {
                // An acknowledgement with more bytes: they stay for the next check.
                m_pReplyCount->release();
                examined = true;
                break;
            }
        } else {
            // No check fits this mode; the reply stays listed and keeps its permit.
            m_pReplyCount->release();
            break;
        }
        examined = true;
    }
    if (examined) {
        // After several replies only the last verdict counts: a mismatch followed by a match
        // succeeds.
        if (verdict)
            m_nDispatchState = DispatchIdle;
        else
            handleMessageError();
        return true;
    }
    if (m_nDispatchState == AwaitingReply && !m_ReplyTimer.isActive()) {
        handleMessageError();
        if (m_pProtocol)
            m_pProtocol->onReplyTimeout(QString::fromUtf8(m_ExpectedPrefix));
    }
    return false;
}

bool ITcpClientThread::checkAck()
{
    if (m_pReplyList->isEmpty())
        return false;
    QByteArray &reply = m_pReplyList->first();
    if (reply.isEmpty())
        return false;
    const char first = reply.at(0);
    if (first == Ack) {
        if (reply.size() == 1)
            m_pReplyList->removeFirst();
        else
            reply.remove(0, 1);
        return true;
    }
    if (first == Nak)
        qCDebug(lcTransports).noquote() << timeOfDay() << "RECEIVED NAK, not ACK";
    else
        qCDebug(lcTransports).noquote()
            << timeOfDay() << "RECEIVED FIRST BYTE = " << QChar::fromLatin1(first)
            << ", EXPECTED ACK";
    m_pReplyList->removeFirst();
    return false;
}

bool ITcpClientThread::processTextReply()
{
    QByteArray reply = m_pReplyList->isEmpty() ? QByteArray() : m_pReplyList->takeFirst();
    qsizetype lead = 0;
    while (lead < reply.size() && (reply.at(lead) == Ack || reply.at(lead) == Nak))
        ++lead;
    reply.remove(0, lead);
    // Unasked values need not match the prefix, so subscription mode skips the test. A mismatch is
    // already off the list and is lost.
    if (!m_bSubscriptionMode && !reply.startsWith(m_ExpectedPrefix))
        return false;
    if (m_pProtocol && !reply.isEmpty()) {
        // "A\rB" arrives as two lines; a trailing carriage return adds an empty one.
        for (const QByteArray &line : reply.split('\r'))
            m_pProtocol->processReply(line, QString());
    }
    return true;
}
