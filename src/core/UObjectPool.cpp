#include "UObjectPool.h"

#include <new>
#include <sanitizer/asan_interface.h>

#if defined(__SANITIZE_ADDRESS__)
#define BUILDER_POOL_PLAIN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BUILDER_POOL_PLAIN 1
#endif
#endif

#ifndef __cpp_sized_deallocation
// Clang before 19 declares the sized form only with -fsized-deallocation;
// the C++ runtime, and AddressSanitizer's, define it all the same.
void operator delete(void *pointer, std::size_t size) noexcept;
#endif

// A freed block holds the link to the next freed block of its size.
struct UObjectPool::FreeBlock
{
    FreeBlock *next;
};

namespace {

// Only the bytes asked for are open: a write into the rounding or the next
// block is reported. The poisoning is a no-op without AddressSanitizer.
void *handOut(void *block, std::size_t rounded, std::size_t size)
{
    ASAN_POISON_MEMORY_REGION(block, rounded);
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    return block;
}

#ifndef BUILDER_POOL_PLAIN
UObjectPool &sharedPool()
{
    // Never destroyed: an object of static lifetime may be freed after it.
    static auto *instance = new UObjectPool;
    return *instance;
}
#endif

} // namespace

UObjectPool::~UObjectPool()
{
    for (char *chunk : m_chunks)
        ::operator delete(chunk, ChunkBytes);
}

void *UObjectPool::take(std::size_t size)
{
    const std::size_t rounded = roundedSize(size);
    if (rounded > 0 && rounded <= Largest) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        FreeBlock *&freed = m_freed[rounded / Step];
        if (FreeBlock *block = freed) {
            ASAN_UNPOISON_MEMORY_REGION(block, sizeof(FreeBlock));
            freed = block->next;
            return handOut(block, rounded, size);
        }
        if (m_left < rounded) {
            // The rest of the old chunk is too small for this size; it stays unused.
            m_pNext = static_cast<char *>(::operator new(ChunkBytes));
            m_chunks.push_back(m_pNext);
            m_left = ChunkBytes;
            ASAN_POISON_MEMORY_REGION(m_pNext, ChunkBytes);
        }
        void *block = m_pNext;
        m_pNext += rounded;
        m_left -= rounded;
        return handOut(block, rounded, size);
    }
    return ::operator new(size);
}

void UObjectPool::putBack(void *pointer, std::size_t size)
{
    if (!pointer)
        return;
    const std::size_t rounded = roundedSize(size);
    if (rounded > 0 && rounded <= Largest) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        auto *block = static_cast<FreeBlock *>(pointer);
        // A block asked for smaller than the link has fewer bytes open.
        ASAN_UNPOISON_MEMORY_REGION(block, sizeof(FreeBlock));
        block->next = m_freed[rounded / Step];
        m_freed[rounded / Step] = block;
        ASAN_POISON_MEMORY_REGION(block, rounded);
        return;
    }
    ::operator delete(pointer, size);
}

void *UObjectPool::allocate(std::size_t size)
{
#ifdef BUILDER_POOL_PLAIN
    return ::operator new(size);
#else
    return sharedPool().take(size);
#endif
}

void UObjectPool::release(void *pointer, std::size_t size)
{
#ifdef BUILDER_POOL_PLAIN
    ::operator delete(pointer, size);
#else
    sharedPool().putBack(pointer, size);
#endif
}

#undef BUILDER_POOL_PLAIN
