#pragma once
#include <cstddef>

// Memory for the objects that come and go by the ten thousand together: the
// device tree's nodes and their palette parameters, all made when a design
// is opened and all freed when it is closed. Freed blocks are kept by size
// for the next design instead of going back to the general heap, where
// releasing a whole tree at once costs more than building it.
// Under AddressSanitizer every block is a plain allocation, so the sanitizer
// still sees each object's lifetime.
class UObjectPool
{
public:
    static void *allocate(std::size_t size);
    static void release(void *pointer, std::size_t size);
};
