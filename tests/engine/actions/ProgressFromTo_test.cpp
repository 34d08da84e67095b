#include <gtest/gtest.h>

#include "actions/Actions.h"
#include "engine/actions/ActionsFixture.h"
#include "nodes/ProgressTimer.h"
#include "nodes/Sprite.h"
#include "resources/Texture2D.h"

using namespace engine;

using ProgressFromToTest = ActionsTest;

// The power-up indicator: a radial timer run from 100 down to 0, then faded out.
TEST_F(ProgressFromToTest, RunsThePercentageAndChains) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(Texture2D::create("/active.png", 20, 20)));
    m_scene->addChild(timer);
    timer->setPercentage(30);
    timer->runAction(Sequence::create(ProgressFromTo::create(1.0f, 100, 0), FadeOut::create(0.25f)));
    step(1, 0.0f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100.0f) << "from the given start, not the shown value";
    step(15);
    EXPECT_NEAR(timer->getPercentage(), 75.0f, 1e-3);
    step(45);
    EXPECT_EQ(timer->getPercentage(), 0.0f);
    EXPECT_EQ(timer->getOpacity(), 255);
    step(15);
    EXPECT_EQ(timer->getOpacity(), 0);

    // ProgressTo starts from what is shown; the reverse of a from-to runs it back.
    timer->setPercentage(40);
    auto* there = ProgressFromTo::create(0.5f, 40, 90);
    timer->runAction(Sequence::create(ProgressTo::create(0.5f, 60), there->reverse()));
    step(15);
    EXPECT_NEAR(timer->getPercentage(), 50.0f, 1e-3);
    step(14);
    EXPECT_NEAR(timer->getPercentage(), 60.0f, 1.0f);
    step(1);
    EXPECT_NEAR(timer->getPercentage(), 90.0f, 1e-3) << "the way back starts from its own start";
    step(30);
    EXPECT_EQ(timer->getPercentage(), 40.0f);
    EXPECT_EQ(ProgressTo::create(1, 50)->reverse(), nullptr);

    // On a node that is no timer it only takes its time.
    Node* plain = addNode();
    plain->runAction(Sequence::create(ProgressTo::create(0.5f, 0), CallFunc::create(m_recorder, selector(&Recorder::ping))));
    EXPECT_EQ(framesUntil([&] { return !m_recorder->calls.empty(); }, 100), 30);
}
