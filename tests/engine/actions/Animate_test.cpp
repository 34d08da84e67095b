#include <gtest/gtest.h>

#include <vector>

#include "actions/Actions.h"
#include "engine/actions/ActionsFixture.h"
#include "nodes/Sprite.h"
#include "resources/Texture2D.h"

using namespace engine;

namespace {

class AnimateTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        Texture2D* sheet = Texture2D::create("/sheet.png", 64, 16);
        for (int i = 0; i < 4; ++i) m_frames.pushBack(SpriteFrame::create(sheet, Rect(16.0f * i, 0, 16, 16)));
        m_original = SpriteFrame::create(sheet, Rect(0, 0, 8, 8));
        m_keep.pushBack(m_original);
        m_sprite = Sprite::createWithSpriteFrame(m_original);
        m_scene->addChild(m_sprite);
    }
    /// Which of the four frames the sprite shows: 0..3, or -1 for its original frame.
    int shown() const {
        for (std::size_t i = 0; i < m_frames.size(); ++i)
            if (m_sprite->getDisplayFrame() == m_frames.at(i)) return int(i);
        return m_sprite->getDisplayFrame() == m_original ? -1 : -2;
    }
    /// Keeps `animation` for the whole test (actions let theirs go when they end).
    Animation* keep(Animation* animation) {
        m_animations.pushBack(animation);
        return animation;
    }
    Vector<SpriteFrame*> m_frames;
    Vector<SpriteFrame*> m_keep;
    Vector<Animation*> m_animations;
    SpriteFrame* m_original = nullptr;
    Sprite* m_sprite = nullptr;
};

}  // namespace

// Four frames of 0.05 s (three frames at 1/60), looped twice: each frame shows for its slot, the
// last one holds at the end.
TEST_F(AnimateTest, ShowsEachFrameForItsDelayAcrossLoops) {
    Animation* animation = Animation::create(m_frames, 0.05f, 2);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);
    m_sprite->runAction(Animate::create(animation));
    std::vector<int> seen;
    for (int frame = 0; frame < 26; ++frame) {
        step(1);
        seen.push_back(shown());
    }
    const std::vector<int> expected = {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(m_sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAsked) {
    Animation* animation = keep(Animation::create(m_frames, 0.05f));
    animation->setRestoreOriginalFrame(true);
    m_sprite->runAction(Animate::create(animation));
    step(4);
    EXPECT_EQ(shown(), 1);
    step(8);
    EXPECT_EQ(shown(), -1) << "back to the original at the end";

    // And when stopped half-way.
    m_sprite->runAction(Animate::create(animation));
    step(4);
    EXPECT_EQ(shown(), 1);
    m_sprite->stopAllActions();
    EXPECT_EQ(shown(), -1);
}

TEST_F(AnimateTest, ReverseAndPlainNodes) {
    Animation* animation = keep(Animation::create(m_frames, 0.05f));
    m_sprite->runAction(Animate::create(animation)->reverse());
    step(1);
    EXPECT_EQ(shown(), 3);
    step(11);
    EXPECT_EQ(shown(), 0);

    // On a node with no frames the animation only takes its time.
    Node* plain = addNode();
    plain->runAction(Sequence::create(Animate::create(animation), CallFunc::create(m_recorder, selector(&Recorder::ping))));
    EXPECT_EQ(framesUntil([&] { return !m_recorder->calls.empty(); }, 100), 12);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}
