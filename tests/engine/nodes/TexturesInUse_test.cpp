/*
 * Checks that texturesInUse gathers textures by walking the tree below a scene, whatever the
 * nodes' visibility. The test builds one tree with nested, hidden, batched and timer-wrapped
 * sprites, then compares the result with the exact set expected.
 */
#include "engine/EngineTestFixture.h"

#include "nodes/ProgressTimer.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "nodes/SpriteBatchNode.h"
#include "nodes/TexturesInUse.h"
#include "resources/Texture2D.h"

using namespace engine;

TEST_F(EngineTest, TexturesInUseAreThoseOfEveryNodeInTheTreeShownOrNot) {
    Texture2D* sprite = Texture2D::create("/sprite.png", 4, 4);
    Texture2D* hidden = Texture2D::create("/hidden.png", 4, 4);
    Texture2D* sheet = Texture2D::create("/sheet.png", 8, 8);
    Texture2D* timer = Texture2D::create("/timer.png", 4, 4);
    Texture2D* elsewhere = Texture2D::create("/elsewhere.png", 4, 4);
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    scene->addChild(holder);
    holder->addChild(Sprite::createWithTexture(sprite));
    Sprite* hiddenSprite = Sprite::createWithTexture(hidden);
    // Invisible and fully transparent at once, so a walk that skipped undrawn nodes would lose
    // this texture.
    hiddenSprite->setVisible(false);
    hiddenSprite->setOpacity(0);
    holder->addChild(hiddenSprite);
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet, 4);
    batch->addChild(Sprite::createWithTexture(sheet, Rect(0, 0, 2, 2)));
    scene->addChild(batch);
    scene->addChild(ProgressTimer::create(Sprite::createWithTexture(timer)));
    Sprite::createWithTexture(elsewhere);  // in no tree

    const auto inUse = texturesInUse(*scene);
    // Set equality works both ways: a missing texture fails, and so does an extra one such as
    // elsewhere.
    EXPECT_EQ(inUse, (std::unordered_set<const Texture2D*>{sprite, hidden, sheet, timer}));
}
