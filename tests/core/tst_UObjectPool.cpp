#include <QtTest>

#include "UObjectPool.h"

#include <cstring>

class tst_UObjectPool : public QObject
{
    Q_OBJECT

private slots:
    // Live blocks never share a byte, whatever sizes are mixed and however
    // often blocks are freed and asked for again, and each comes back as
    // writable as it went.
    void liveBlocksKeepTheirOwnBytes_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("one size") << QList<int>{64};
        QTest::newRow("sizes of one step") << QList<int>{49, 56, 64};
        QTest::newRow("node sizes") << QList<int>{24, 200, 536, 712, 1016};
        QTest::newRow("largest and beyond") << QList<int>{2048, 2049, 5000};
    }
    void liveBlocksKeepTheirOwnBytes()
    {
        QFETCH(QList<int>, sizes);
        struct Block
        {
            unsigned char *bytes;
            int size;
            unsigned char mark;
        };
        QList<Block> live;
        const auto fill = [&](int n) {
            const int size = sizes.at(n % sizes.size());
            auto *bytes = static_cast<unsigned char *>(UObjectPool::allocate(size));
            const auto mark = static_cast<unsigned char>(n % 251 + 1);
            std::memset(bytes, mark, size);
            live.append({bytes, size, mark});
        };
        // More than one chunk's worth, then every other block freed and asked for again.
        for (int n = 0; n < 3000; ++n)
            fill(n);
        for (qsizetype i = live.size() - 1; i >= 0; i -= 2) {
            UObjectPool::release(live.at(i).bytes, live.at(i).size);
            live.removeAt(i);
        }
        for (int n = 3000; n < 4500; ++n)
            fill(n);
        for (const Block &block : std::as_const(live)) {
            for (int i = 0; i < block.size; ++i)
                QCOMPARE(block.bytes[i], block.mark);
        }
        for (const Block &block : std::as_const(live))
            UObjectPool::release(block.bytes, block.size);
    }

    void releasingNothingIsHarmless()
    {
        UObjectPool::release(nullptr, 64);
        void *block = UObjectPool::allocate(64);
        QVERIFY(block);
        UObjectPool::release(block, 64);
    }
};

QTEST_GUILESS_MAIN(tst_UObjectPool)
#include "tst_UObjectPool.moc"
