#pragma once
#include <QByteArray>
#include <QList>

// Gathers a TCP peer's bytes into whole replies. A read may end anywhere, so
// only the bytes up to the last CR or ";" are handed over (or bytes that are
// all acknowledge/refusal bytes, which come without a line end); the rest
// waits for the next read. A line longer than the cap is dropped up to its
// end, whether it arrives whole or never ends. One read hands over at most
// MaxReplies replies; the rest of a flood is counted, never made.
class ITcpReplyBuffer
{
public:
    static constexpr int DefaultCap = 64 * 1024;
    static constexpr int MaxReplies = 1024;

    ITcpReplyBuffer();
    virtual ~ITcpReplyBuffer();

    // The whole replies completed by bytes, in order.
    QList<QByteArray> append(const QByteArray &bytes);
    // Drops the unfinished reply; a line being skipped stays skipped.
    void clear();
    // For a new connection: nothing pending, nothing skipped.
    void reset();
    int pendingSize() const { return int(m_pending.size()); }
    qint64 droppedBytes() const { return m_dropped; }
    qint64 bytesIn() const { return m_bytesIn; }
    // Replies past MaxReplies in one read, dropped.
    qint64 droppedReplies() const { return m_droppedReplies; }
    void setCap(int bytes) { m_cap = bytes; }

    // Drops one trailing CR, then one trailing ";", and splits the rest at
    // every ";" (empty pieces kept). Nothing for a lone CR or ";".
    static QList<QByteArray> split(QByteArray data);
    // The same, at most maxPieces of them; the others are only counted.
    static QList<QByteArray> split(QByteArray data, int maxPieces, qint64 *pDropped);

private:
    QByteArray withoutLongLines(const QByteArray &bytes);

    QByteArray m_pending;
    qint64 m_dropped = 0;
    qint64 m_bytesIn = 0;
    qint64 m_droppedReplies = 0;
    int m_cap = DefaultCap;
    bool m_skipToLineEnd = false;
};
