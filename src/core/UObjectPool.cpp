#include "UObjectPool.h"

#include <array>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define BUILDER_POOL_PLAIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BUILDER_POOL_PLAIN 1
#endif
#endif

namespace {

#ifndef BUILDER_POOL_PLAIN
// Blocks in steps of 16 bytes up to 2 KiB, cut from 64 KiB chunks, each size
// with its own list of freed blocks. The standard pool resources round a
// node up to the next of a few fixed sizes, which cost a tenth more memory
// per design node than the general heap; this costs less.
constexpr std::size_t Step = 16;
constexpr std::size_t Largest = 2048;
constexpr std::size_t ChunkBytes = 64 * 1024;

struct FreeBlock
{
    FreeBlock *next;
};

struct ObjectPoolState
{
    std::mutex mutex;
    std::array<FreeBlock *, Largest / Step + 1> freed{};
    std::vector<char *> chunks; // kept reachable, for leak checkers
    char *next = nullptr;
    std::size_t left = 0;
};

ObjectPoolState &objectPool()
{
    // Never destroyed: an object of static lifetime may be freed after it.
    static auto *instance = new ObjectPoolState;
    return *instance;
}

std::size_t roundedSize(std::size_t size)
{
    return (size + Step - 1) / Step * Step;
}
#endif

} // namespace

void *UObjectPool::allocate(std::size_t size)
{
#ifndef BUILDER_POOL_PLAIN
    const std::size_t rounded = roundedSize(size);
    if (rounded > 0 && rounded <= Largest) {
        ObjectPoolState &pool = objectPool();
        const std::lock_guard<std::mutex> lock(pool.mutex);
        FreeBlock *&freed = pool.freed[rounded / Step];
        if (FreeBlock *block = freed) {
            freed = block->next;
            return block;
        }
        if (pool.left < rounded) {
            // The rest of the old chunk is too small for this size; it stays unused.
            pool.next = static_cast<char *>(::operator new(ChunkBytes));
            pool.chunks.push_back(pool.next);
            pool.left = ChunkBytes;
        }
        void *block = pool.next;
        pool.next += rounded;
        pool.left -= rounded;
        return block;
    }
#endif
    return ::operator new(size);
}

void UObjectPool::release(void *pointer, std::size_t size)
{
    if (!pointer)
        return;
#ifndef BUILDER_POOL_PLAIN
    const std::size_t rounded = roundedSize(size);
    if (rounded > 0 && rounded <= Largest) {
        ObjectPoolState &pool = objectPool();
        const std::lock_guard<std::mutex> lock(pool.mutex);
        auto *block = static_cast<FreeBlock *>(pointer);
        block->next = pool.freed[rounded / Step];
        pool.freed[rounded / Step] = block;
        return;
    }
#else
    static_cast<void>(size);
#endif
    ::operator delete(pointer);
}

#undef BUILDER_POOL_PLAIN
