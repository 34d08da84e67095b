#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// Memory of objects of one size kept for the next ones instead of going back to the heap: a
/// class whose objects come and go by the dozen (a level's blocks at every open) takes it in its
/// own operator new and gives it back in its operator delete. In a sanitized build the kept
/// memory is poisoned, so a use after delete is still caught.
class KeptMemory {
public:
    KeptMemory(std::size_t objectSize, std::size_t mostKept);
    /// Frees what is kept.
    ~KeptMemory();
    KeptMemory(const KeptMemory&) = delete;
    KeptMemory& operator=(const KeptMemory&) = delete;
    /// Kept memory for an object of `size` bytes, or fresh memory from the heap.
    void* take(std::size_t size);
    /// Keeps `memory` (an object of `size` bytes) for the next take, or frees it when full or
    /// of another size.
    void give(void* memory, std::size_t size) noexcept;

private:
    std::size_t m_objectSize;
    std::size_t m_mostKept;
    std::vector<void*> m_kept;
};

}  // namespace engine
