/*
 * Turns a TCP byte stream into whole replies while bounding what is kept and returned. append()
 * joins each read to the bytes left from the last one, cuts at the last line end, filters overlong
 * lines through withoutLongLines() and lets split() make the pieces. The pending bytes and the
 * skip flag carry over between reads, so reads must be appended in arrival order.
 */
#include "ITcpReplyBuffer.h"
#include "TransportsLogging.h"

#include <climits>

namespace {
bool onlyAckBytes(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (c != 0x06 && c != 0x15)
            return false;
    }
    return !bytes.isEmpty();
}

qsizetype lastLineEnd(const QByteArray &bytes)
{
    return qMax(bytes.lastIndexOf('\r'), bytes.lastIndexOf(';'));
}

qsizetype firstLineEnd(const QByteArray &bytes)
{
    const qsizetype cr = bytes.indexOf('\r');
    const qsizetype semicolon = bytes.indexOf(';');
    if (cr < 0)
        return semicolon;
    return semicolon < 0 ? cr : qMin(cr, semicolon);
}
} // namespace

ITcpReplyBuffer::ITcpReplyBuffer() = default;

ITcpReplyBuffer::~ITcpReplyBuffer() = default;

// With "AB" pending, a read of "C;DE" makes "ABC;DE": the last line end is at index 3, so "ABC" is
// returned and "DE" stays pending.
QList<QByteArray> ITcpReplyBuffer::append(const QByteArray &bytes)
{
    m_bytesIn += bytes.size();
    QByteArray incoming = bytes;
    if (m_skipToLineEnd) {
        // The rest of a line that outgrew the cap.
        const qsizetype end = firstLineEnd(incoming);
        if (end < 0) {
            m_dropped += incoming.size();
            return {};
        }
        m_dropped += end + 1;
        incoming.remove(0, end + 1);
        m_skipToLineEnd = false;
    }
    m_pending += incoming;

    QList<QByteArray> replies;
    const qsizetype end = lastLineEnd(m_pending);
    if (end >= 0) {
        replies = split(withoutLongLines(m_pending.left(end + 1)), MaxReplies, &m_droppedReplies);
        m_pending.remove(0, end + 1);
    } else if (onlyAckBytes(m_pending)) {
        replies = split(m_pending);
        m_pending.clear();
    }
    // Whatever is left here has no line end, so going over the cap means the end is still to come;
    // the flag makes later reads discard up to it.
    if (m_pending.size() > m_cap) {
        qCWarning(lcTransports) << "Reply of more than" << m_cap
                                << "bytes without a line end dropped";
        m_dropped += m_pending.size();
        m_pending.clear();
        m_skipToLineEnd = true;
    }
    return replies;
}

// Expects bytes to end with a line end, as append() cuts them; anything after the last one would
// be lost uncounted.
QByteArray ITcpReplyBuffer::withoutLongLines(const QByteArray &bytes)
{
    // Cheap common case: nothing in the chunk can be too long.
    if (bytes.size() <= m_cap + 1)
        return bytes;
    QByteArray kept;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) != '\r' && bytes.at(i) != ';')
            continue;
        // The line end is not measured: with a cap of 4, "abcd;" is kept, while "abcde;" is
        // dropped and counts as 6 bytes.
        if (i - start > m_cap) {
            qCWarning(lcTransports) << "Reply of more than" << m_cap << "bytes dropped";
            m_dropped += i + 1 - start;
        } else {
            kept += bytes.mid(start, i + 1 - start);
        }
        start = i + 1;
    }
    return kept;
}

void ITcpReplyBuffer::clear()
{
    m_pending.clear();
}

void ITcpReplyBuffer::reset()
{
    m_pending.clear();
    m_skipToLineEnd = false;
}

QList<QByteArray> ITcpReplyBuffer::split(QByteArray data)
{
    return split(std::move(data), INT_MAX, nullptr);
}

QList<QByteArray> ITcpReplyBuffer::split(QByteArray data, int maxPieces, qint64 *pDropped)
{
    if (data.endsWith('\r'))
        data.chop(1);
    if (data.isEmpty())
        return {};
    if (data.endsWith(';'))
        data.chop(1);
    if (data.isEmpty())
        return {};
    // Made piece by piece: a read of nothing but ";" would otherwise make
    // millions of empty replies at once.
    QList<QByteArray> pieces;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = data.indexOf(';', start);
        if (pieces.size() >= maxPieces) {
            // The total number of pieces is the semicolons plus one: "a;b;c" with a limit of 2
            // returns "a" and "b" and counts 2 - 2 + 1 = 1 as dropped.
            if (pDropped)
                *pDropped += data.count(';') - pieces.size() + 1;
            break;
        }
        pieces.append(data.mid(start, end < 0 ? -1 : end - start));
        if (end < 0)
            break;
        start = end + 1;
    }
    return pieces;
}
