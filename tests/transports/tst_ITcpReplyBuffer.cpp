/*
 * Checks how a stream of TCP bytes is cut into replies. The static split() is tested alone on
 * whole texts, then append() is fed reads one after another and hands back the replies they
 * complete. Bytes without a line end stay inside the buffer between reads, so the order of the
 * reads matters and pendingSize() tells what is left. The later tests go past the bounds on line
 * length and on replies in one read, and compare what is kept with the dropped counts.
 */
#include <QtTest>

#include "ITcpReplyBuffer.h"

using Chunks = QByteArrayList;

class tst_ITcpReplyBuffer : public QObject
{
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void readsBecomeReplies_data();
    void readsBecomeReplies();
    void lineWithoutEndIsDroppedAtCap();
    void wholeLineOverCapIsDropped();
    void clearDropsUnfinishedReply();
    void floodOfRepliesInOneReadIsCounted_data();
    void floodOfRepliesInOneReadIsCounted();
};

void tst_ITcpReplyBuffer::split_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArrayList>("replies");
    // The final CR and a semicolon right before it add no empty reply: "a;\r" gives one text, not
    // two.
    QTest::newRow("two texts") << QByteArray("a;b\r") << Chunks{"a", "b"};
    QTest::newRow("text with semicolon and CR") << QByteArray("a;\r") << Chunks{"a"};
    QTest::newRow("lone CR") << QByteArray("\r") << Chunks{};
    QTest::newRow("lone semicolon") << QByteArray(";") << Chunks{};
    // An empty text between two semicolons is kept, so the positions of the texts after it do not
    // shift.
    QTest::newRow("empty middle") << QByteArray("a;;b\r") << Chunks{"a", "", "b"};
    QTest::newRow("inner CR stays") << QByteArray("a\rb\r") << Chunks{"a\rb"};
    QTest::newRow("ack alone") << QByteArray("\x06") << Chunks{"\x06"};
}

void tst_ITcpReplyBuffer::split()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArrayList, replies);
    QCOMPARE(ITcpReplyBuffer::split(data), replies);
}

void tst_ITcpReplyBuffer::readsBecomeReplies_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<QByteArrayList>("replies");
    QTest::addColumn<int>("pending");
    QTest::newRow("reply split across two reads")
        << Chunks{"GA\"g\">1", "=5\r"} << Chunks{"GA\"g\">1=5"} << 0;
    QTest::newRow("two replies in one read")
        << Chunks{"GG 1,2;GG 3,4\r"} << Chunks{"GG 1,2", "GG 3,4"} << 0;
    // The text "a" is ended by its CR and handed out; "b" has none, so its one byte is counted as
    // pending.
    QTest::newRow("rest waits for the next read") << Chunks{"a\rb"} << Chunks{"a"} << 1;
    // A read holding nothing but the bytes 0x06 and 0x15 is handed out at once and leaves nothing
    // pending.
    QTest::newRow("acknowledge bytes need no line end")
        << Chunks{"\x06\x15"} << Chunks{"\x06\x15"} << 0;
    QTest::newRow("acknowledge before text waits for the line")
        << Chunks{"\x06GS", " 1\r"} << Chunks{"\x06GS 1"} << 0;
}

void tst_ITcpReplyBuffer::readsBecomeReplies()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(QByteArrayList, replies);
    QFETCH(int, pending);
    ITcpReplyBuffer buffer;
    QByteArrayList got;
    // The replies of all reads go into one list: a row states what came out in total, not which
    // read completed it.
    for (const QByteArray &read : std::as_const(reads))
        got += buffer.append(read);
    QCOMPARE(got, replies);
    QCOMPARE(buffer.pendingSize(), pending);
}

void tst_ITcpReplyBuffer::lineWithoutEndIsDroppedAtCap()
{
    ITcpReplyBuffer buffer;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("without a line end dropped"));
    const QByteArray endless(70 * 1024, 'x');
    QVERIFY(buffer.append(endless.left(40 * 1024)).isEmpty());
    QVERIFY(buffer.append(endless.mid(40 * 1024)).isEmpty());
    QCOMPARE(buffer.pendingSize(), 0);
    // The rest of that line goes too; the next reply is read whole.
    QCOMPARE(buffer.append("tail of the long line\rGS 1\r"), Chunks{"GS 1"});
    // 70 KiB is 71680 bytes; the count must be above that because the tail up to the next CR is
    // dropped and counted as well.
    QVERIFY(buffer.droppedBytes() > 70 * 1024);
}

void tst_ITcpReplyBuffer::wholeLineOverCapIsDropped()
{
    ITcpReplyBuffer buffer;
    buffer.setCap(16);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("dropped"));
    // The cap holds for one text, not for the read: these 52 bytes pass 16, yet the texts before
    // and after the 40 bytes of 'y' are delivered. The extra parentheses keep the macro from
    // splitting the list at its comma.
    QCOMPARE(buffer.append("short;" + QByteArray(40, 'y') + "\rlast\r"), (Chunks{"short", "last"}));
}

void tst_ITcpReplyBuffer::clearDropsUnfinishedReply()
{
    ITcpReplyBuffer buffer;
    QVERIFY(buffer.append("GA\"g\">1=").isEmpty());
    // Without this the kept start would be joined to the next read, giving one reply GA"g">1=GG
    // 1,2.
    buffer.clear();
    QCOMPARE(buffer.append("GG 1,2\r"), Chunks{"GG 1,2"});
}

void tst_ITcpReplyBuffer::floodOfRepliesInOneReadIsCounted_data()
{
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<qint64>("count");
    QTest::newRow("4 MiB of semicolons") << QByteArray(";") << qint64(4 << 20);
    QTest::newRow("short lines") << QByteArray("GS 7;") << qint64(100000);
    // With the closing "end" this makes MaxReplies + 1 texts, so exactly one has to be counted as
    // dropped.
    QTest::newRow("just the bound") << QByteArray("x;") << qint64(ITcpReplyBuffer::MaxReplies);
}

void tst_ITcpReplyBuffer::floodOfRepliesInOneReadIsCounted()
{
    QFETCH(QByteArray, unit);
    QFETCH(qint64, count);
    ITcpReplyBuffer buffer;
    const QList<QByteArray> replies = buffer.append(unit.repeated(count) + "end\r");
    const qint64 kept = qMin<qint64>(count + 1, ITcpReplyBuffer::MaxReplies);
    QCOMPARE(replies.size(), kept);
    // Taking the semicolon off the unit leaves the reply's text; for the row of semicolons that is
    // an empty reply.
    QCOMPARE(replies.first(), unit.chopped(1));
    QCOMPARE(buffer.droppedReplies(), count + 1 - kept);
}

QTEST_GUILESS_MAIN(tst_ITcpReplyBuffer)
#include "tst_ITcpReplyBuffer.moc"
