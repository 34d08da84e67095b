#include "base/KeptMemory.h"

#include <gtest/gtest.h>

namespace {

TEST(KeptMemoryTest, MemoryGivenBackServesTheNextObjectsOfItsSizeUpToTheMostKept) {
    engine::KeptMemory kept(32, 2);
    void* a = kept.take(32);
    void* b = kept.take(32);
    void* c = kept.take(32);
    kept.give(a, 32);
    kept.give(b, 32);
    kept.give(c, 32);  // beyond the two kept: back to the heap
    // The newest kept first, then the older; then fresh memory again.
    EXPECT_EQ(kept.take(32), b);
    EXPECT_EQ(kept.take(32), a);
    void* fresh = kept.take(32);
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
    // Another size never comes from or goes to the kept memory.
    kept.give(a, 32);
    void* other = kept.take(64);
    EXPECT_NE(other, a);
    kept.give(other, 64);
    EXPECT_EQ(kept.take(32), a);
    kept.give(nullptr, 32);  // ignored
    for (void* memory : {a, b, fresh}) kept.give(memory, 32);
}

}  // namespace
