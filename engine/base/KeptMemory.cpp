/*
 * Recycles equal-sized memory blocks through a last-in, first-out list: give() stores a block
 * there and take() hands the newest one out again, while other sizes go straight to the heap; a
 * block is poisoned while it is in the list, so each way out unpoisons it first.
 */
#include "base/KeptMemory.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KELVANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVANE_ASAN 1
#endif
#endif
#ifdef KELVANE_ASAN
#include <sanitizer/asan_interface.h>
#define KELVANE_POISON(memory, size) ASAN_POISON_MEMORY_REGION(memory, size)
#define KELVANE_UNPOISON(memory, size) ASAN_UNPOISON_MEMORY_REGION(memory, size)
#else
#define KELVANE_POISON(memory, size) ((void)(memory), (void)(size))
#define KELVANE_UNPOISON(memory, size) ((void)(memory), (void)(size))
#endif

namespace engine {

KeptMemory::KeptMemory(std::size_t objectSize, std::size_t mostKept) : m_objectSize(objectSize), m_mostKept(mostKept) {
    // Room for all blocks up front, so push_back in the noexcept give() never has to allocate.
    m_kept.reserve(mostKept);
}

KeptMemory::~KeptMemory() {
    for (void* memory : m_kept) {
        KELVANE_UNPOISON(memory, m_objectSize);
        ::operator delete(memory);
    }
}

void* KeptMemory::take(std::size_t size) {
    if (size != m_objectSize || m_kept.empty()) return ::operator new(size);
    void* memory = m_kept.back();
    m_kept.pop_back();
    KELVANE_UNPOISON(memory, size);
    return memory;
}

void KeptMemory::give(void* memory, std::size_t size) noexcept {
    if (!memory) return;
    // Another size must not enter the list, because take() hands out its blocks as m_objectSize
    // bytes.
    if (size != m_objectSize || m_kept.size() >= m_mostKept) {
        ::operator delete(memory);
        return;
    }
    KELVANE_POISON(memory, size);
    m_kept.push_back(memory);
}

}  // namespace engine
