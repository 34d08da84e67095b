/*
 * Checks the reference counting the engine's objects share, and the affine transform maths. A
 * small counted object reports its own death to an int in the test, so a lost release or one too
 * many shows up as a wrong number. Tests that autorelease drain the shared pool themselves, so the
 * moment of each death is known.
 */
#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/Geometry.h"
#include "base/Value.h"
#include "base/Vector.h"

using namespace engine;

namespace {
struct Tracked : Ref {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};
}  // namespace

TEST(Ref, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    int deaths = 0;
    auto* kept = new Tracked(&deaths);
    auto* dropped = new Tracked(&deaths);
    kept->autorelease();
    dropped->autorelease();
    // A new object starts at one and autorelease adds nothing: 1 + 1 for this retain − 1 at the
    // drain leaves 1.
    kept->retain();
    AutoreleasePool::shared().drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Vector, RetainsElementsAndReleasesOnRemoval) {
    int deaths = 0;
    auto* a = new Tracked(&deaths);
    {
        Vector<Tracked*> items;
        items.pushBack(a);
        items.pushBack(nullptr);
        EXPECT_EQ(items.size(), 1u);
        EXPECT_EQ(a->getReferenceCount(), 2u);
        Vector<Tracked*> copy = items;
        EXPECT_EQ(a->getReferenceCount(), 3u);
        // Takes the count from 3 to 2. The second erase finds nothing and must not release again.
        EXPECT_TRUE(copy.eraseObject(a));
        EXPECT_FALSE(copy.eraseObject(a));
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a->release();
    EXPECT_EQ(deaths, 1);
}

TEST(Value, BoxesAreAutoreleased) {
    Integer* number = Integer::create(7);
    String* text = String::create("level");
    EXPECT_EQ(number->getValue(), 7);
    EXPECT_STREQ(text->getCString(), "level");
    EXPECT_TRUE(AutoreleasePool::shared().contains(number));
    AutoreleasePool::shared().drain();
}

TEST(AffineTransform, ConcatAppliesLeftFirstAndInvertUndoes) {
    // Scale first: (1, 1) → (2, 3) → (12, 23). The other order would give (22, 63).
    const auto t = AffineTransform::scale(2, 3).concat(AffineTransform::translation(10, 20));
    const Point p = t.apply({1, 1});
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 23);
    const Point back = t.invert().apply(p);
    EXPECT_FLOAT_EQ(back.x, 1);
    EXPECT_FLOAT_EQ(back.y, 1);
    const Rect box = AffineTransform::rotation(degreesToRadians(90)).applyToRect({0, 0, 2, 1});
    EXPECT_NEAR(box.size.width, 1, 1e-5);
    EXPECT_NEAR(box.size.height, 2, 1e-5);
}
