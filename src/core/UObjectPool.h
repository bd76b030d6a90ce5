#pragma once
#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

// Memory for the objects that come and go by the ten thousand together: the
// device tree's nodes and their palette parameters, all made when a design
// is opened and all freed when it is closed. Freed blocks are kept by size
// for the next design instead of going back to the general heap, where
// releasing a whole tree at once costs more than building it.
// Under AddressSanitizer allocate() and release() are plain sized new and
// delete, so the sanitizer still sees each node's lifetime and size; the
// pool's own code runs there in pools of their own (the tests make them),
// which poison every byte of their chunks outside the sizes asked for, so a
// touch past a block's size or of a released block is reported.
class UObjectPool
{
public:
    // Blocks in steps of 16 bytes up to 2 KiB, cut from 64 KiB chunks, each
    // size with its own list of freed blocks; larger ones come from the
    // general heap. The standard pool resources round a node up to the next
    // of a few fixed sizes, which cost a tenth more memory per design node
    // than the general heap; this costs less.
    static constexpr std::size_t Step = 16;
    static constexpr std::size_t Largest = 2048;
    static constexpr std::size_t ChunkBytes = 64 * 1024;
    // The size of the block that holds size bytes.
    static constexpr std::size_t roundedSize(std::size_t size)
    {
        return (size + Step - 1) / Step * Step;
    }

    UObjectPool() = default;
    // Frees the chunks: no block taken from this pool may outlive it.
    ~UObjectPool();
    UObjectPool(const UObjectPool &) = delete;
    UObjectPool &operator=(const UObjectPool &) = delete;

    void *take(std::size_t size);
    void putBack(void *pointer, std::size_t size);

    // The pool the nodes share, never destroyed.
    static void *allocate(std::size_t size);
    static void release(void *pointer, std::size_t size);

private:
    struct FreeBlock;

    std::mutex m_mutex;
    std::array<FreeBlock *, Largest / Step + 1> m_freed{};
    std::vector<char *> m_chunks; // kept reachable, for leak checkers
    char *m_pNext = nullptr;
    std::size_t m_left = 0;
};
