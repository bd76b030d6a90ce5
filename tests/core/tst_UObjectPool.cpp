#include <QtTest>

#include "UObjectPool.h"

#include <cstring>
#include <sanitizer/asan_interface.h>

// The nodes' pool is plain new and delete under AddressSanitizer; a pool of
// the test's own runs the pool's code there, poisoning included.
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif

#ifdef UNDER_ASAN
// Every byte of [begin, end) would be reported if touched.
static bool shut(const char *begin, const char *end)
{
    for (const char *byte = begin; byte < end; ++byte) {
        if (!__asan_address_is_poisoned(byte))
            return false;
    }
    return true;
}
#endif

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
        QTest::addColumn<bool>("shared");
        const QList<std::pair<const char *, QList<int>>> mixes = {
            {"one size", {64}},
            {"sizes of one step", {49, 56, 64}},
            {"node sizes", {24, 200, 536, 712, 1016}},
            {"largest and beyond", {2048, 2049, 5000}},
        };
        for (const auto &[name, sizes] : mixes) {
            QTest::addRow("%s, own pool", name) << sizes << false;
            QTest::addRow("%s, nodes' pool", name) << sizes << true;
        }
    }
    void liveBlocksKeepTheirOwnBytes()
    {
        QFETCH(QList<int>, sizes);
        QFETCH(bool, shared);
        UObjectPool own;
        const auto take = [&](int size) {
            return shared ? UObjectPool::allocate(size) : own.take(size);
        };
        const auto putBack = [&](void *pointer, int size) {
            if (shared)
                UObjectPool::release(pointer, size);
            else
                own.putBack(pointer, size);
        };
        struct Block
        {
            unsigned char *bytes;
            int size;
            unsigned char mark;
        };
        QList<Block> live;
        const auto fill = [&](int n) {
            const int size = sizes.at(n % sizes.size());
            auto *bytes = static_cast<unsigned char *>(take(size));
            const auto mark = static_cast<unsigned char>(n % 251 + 1);
            std::memset(bytes, mark, size);
            live.append({bytes, size, mark});
        };
        // More than one chunk's worth, then every other block freed and asked for again.
        for (int n = 0; n < 3000; ++n)
            fill(n);
        for (qsizetype i = live.size() - 1; i >= 0; i -= 2) {
            putBack(live.at(i).bytes, live.at(i).size);
            live.removeAt(i);
        }
        for (int n = 3000; n < 4500; ++n)
            fill(n);
        for (const Block &block : std::as_const(live)) {
            for (int i = 0; i < block.size; ++i)
                QCOMPARE(block.bytes[i], block.mark);
        }
        for (const Block &block : std::as_const(live))
            putBack(block.bytes, block.size);
    }

    void releasingNothingIsHarmless()
    {
        UObjectPool::release(nullptr, 64);
        void *block = UObjectPool::allocate(64);
        QVERIFY(block);
        UObjectPool::release(block, 64);

        UObjectPool own;
        own.putBack(nullptr, 64);
        block = own.take(64);
        QVERIFY(block);
        own.putBack(block, 64);
    }

    // A released block is the next one handed out for its step, and under
    // AddressSanitizer only the bytes asked for are ever open: the rounding,
    // the untouched rest of the chunk and a released block are poisoned.
    void onlyTheBytesAskedForAreOpen_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("again");
        QTest::newRow("shorter than the link") << 3 << 1;
        QTest::newRow("part of a granule") << 49 << 60;
        QTest::newRow("whole step, then less") << 64 << 49;
        QTest::newRow("largest") << 2048 << 2041;
    }
    void onlyTheBytesAskedForAreOpen()
    {
        QFETCH(int, size);
        QFETCH(int, again);
        UObjectPool pool;
        auto *block = static_cast<char *>(pool.take(size));
#ifdef UNDER_ASAN
        const std::size_t rounded = UObjectPool::roundedSize(size);
        QVERIFY(!__asan_region_is_poisoned(block, size));
        // A new pool's first block starts its first chunk.
        QVERIFY(shut(block + size, block + UObjectPool::ChunkBytes));
#endif
        pool.putBack(block, size);
#ifdef UNDER_ASAN
        QVERIFY(shut(block, block + rounded));
#endif
        QCOMPARE(static_cast<char *>(pool.take(again)), block);
#ifdef UNDER_ASAN
        QVERIFY(!__asan_region_is_poisoned(block, again));
        QVERIFY(shut(block + again, block + UObjectPool::ChunkBytes));
#endif
        pool.putBack(block, again);
    }
};

QTEST_GUILESS_MAIN(tst_UObjectPool)
#include "tst_UObjectPool.moc"
