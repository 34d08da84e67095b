/*
 * Checks the state of sprites rather than their draw calls: sizes and texture coordinates taken
 * from sheet frames, which sprites a batch accepts, and the visual signature that tells whether a
 * picture changed. The fixture points the file search at the test data and loads one sprite sheet
 * into the shared frame cache, from which the tests create sprites by frame name. The signature
 * tests compare a value taken before a change with one taken after it, so the moment of the first
 * reading matters.
 */
#include <gtest/gtest.h>

#include "engine/EngineTestFixture.h"
#include "nodes/Sprite.h"
#include "nodes/SpriteBatchNode.h"
#include "resources/FileUtils.h"
#include "resources/SpriteFrameCache.h"
#include "resources/TextureCache.h"

using namespace engine;

namespace {

// The fixture sheet is 64 x 32 pixels: "plain.png" 16x16 at (0,0), "rotated.png" 12x20 stored
// turned at (16,0), "trimmed.png" 10x8 kept of a 16x20 source, offset (1,-2).
class SpriteTest : public EngineTest {
protected:
    // The search roots are saved before they are replaced, and the new ones must be in place
    // before the sheet is loaded, because its name is relative. If loading fails, the assertion
    // stops the test before it uses frames that are not there.
    void SetUp() override {
        EngineTest::SetUp();
        m_roots = FileUtils::getInstance().getSearchRoots();
        FileUtils::getInstance().setSearchRoots({std::string(KELVANE_TEST_DATA) + "/resources"});
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet_format2.plist"));
    }
    // The frame cache, texture cache and search roots are shared instances that outlive the test.
    // Emptying the caches and putting the saved roots back keeps this sheet out of later tests.
    void TearDown() override {
        EngineTest::TearDown();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        FileUtils::getInstance().setSearchRoots(m_roots);
    }
    std::vector<std::string> m_roots;
};

}  // namespace

TEST_F(SpriteTest, SizesComeFromFramesAndImageHeadersWithoutGL) {
    Sprite* plain = Sprite::createWithSpriteFrameName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getContentSize(), Size(16, 16));
    EXPECT_EQ(plain->getPictureName(), "plain.png");
    Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
    EXPECT_EQ(trimmed->getContentSize(), Size(16, 20)) << "the untrimmed size";
    const Rect draw = trimmed->getDrawRect();
    // The kept part is centred in the source size, (16 − 10) / 2 = 3 and (20 − 8) / 2 = 6, and the
    // offset (1, −2) then moves it to (4, 4).
    EXPECT_EQ(draw, Rect(1 + 3, -2 + 6, 10, 8)) << "kept part centred, then offset";
    Sprite* file = Sprite::create("sheet_format2.png");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getContentSize(), Size(64, 32));
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
}

TEST_F(SpriteTest, TexCoordsFollowRotationAndFlips) {
    Sprite* plain = Sprite::createWithSpriteFrameName("plain.png");
    QuadTexCoords c = plain->getTexCoords();
    EXPECT_FLOAT_EQ(c.blU, 0);
    // The frame is 16 pixels high in a texture of 32, so its lower edge lies at 16 / 32.
    EXPECT_FLOAT_EQ(c.blV, 0.5f) << "v grows downwards from the texture's top";
    EXPECT_FLOAT_EQ(c.trU, 0.25f);
    EXPECT_FLOAT_EQ(c.trV, 0);

    // Stored a quarter turn clockwise: the picture's bottom-left is the region's top-left.
    Sprite* rotated = Sprite::createWithSpriteFrameName("rotated.png");
    // The size is that of the upright picture. In the sheet the same frame takes 20 pixels across
    // and 12 down, hence u from 16 to 36 and v from 0 to 12 below.
    EXPECT_EQ(rotated->getContentSize(), Size(12, 20));
    c = rotated->getTexCoords();
    EXPECT_FLOAT_EQ(c.blU, 16 / 64.0f);
    EXPECT_FLOAT_EQ(c.blV, 0);
    EXPECT_FLOAT_EQ(c.brU, 16 / 64.0f);
    EXPECT_FLOAT_EQ(c.brV, 12 / 32.0f);
    EXPECT_FLOAT_EQ(c.trU, 36 / 64.0f);
    EXPECT_FLOAT_EQ(c.trV, 12 / 32.0f);

    plain->setFlipX(true);
    c = plain->getTexCoords();
    // Flipping swaps the left and right u values and leaves the region as it was: 0 and 0.25 trade
    // places.
    EXPECT_FLOAT_EQ(c.blU, 0.25f);
    EXPECT_FLOAT_EQ(c.brU, 0);
}

TEST_F(SpriteTest, BatchAcceptsOnlySpritesOfItsTexture) {
    SpriteBatchNode* batch = SpriteBatchNode::create("sheet_format2.png");
    ASSERT_NE(batch, nullptr);
    Sprite* inSheet = Sprite::createWithSpriteFrameName("plain.png");
    batch->addChild(inSheet);
    EXPECT_EQ(inSheet->getBatchNode(), batch);
    Sprite* other = Sprite::create("font.png");
    ASSERT_NE(other, nullptr);
    // This sprite uses the font texture, so the batch turns it away and the count stays at one.
    batch->addChild(other);
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    // The texture rule reaches down the tree: a sprite inside a batch refuses the same child that
    // the batch refused.
    inSheet->addChild(other);
    EXPECT_EQ(inSheet->getChildrenCount(), 0u) << "a batched sprite's children share the texture too";
    Node* plainNode = Node::create();
    batch->addChild(plainNode);
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    // Frames from another texture are refused while batched.
    inSheet->setDisplayFrameWithName("rotated.png");
    // The turned frame comes from the batch's own sheet, so it is accepted, and its rotation flag
    // shows that the change took effect.
    EXPECT_TRUE(inSheet->isTextureRectRotated());
    SpriteFrame* foreign = SpriteFrame::create(other->getTexture(), Rect(0, 0, 4, 4));
    inSheet->setDisplayFrame(foreign);
    // A refused frame leaves the sprite with the picture it had.
    EXPECT_FALSE(inSheet->isFrameDisplayed(foreign));
    batch->removeChild(inSheet, true);
    EXPECT_EQ(inSheet->getBatchNode(), nullptr);
}

// The game falls back to an empty sprite when a frame is missing from its atlas, and keeps the
// pointer: the batch must keep it too (a refused node was freed at the end of the frame and the
// map crashed on its next action).
TEST_F(SpriteTest, ASpriteWithoutAPictureStaysInAnyBatchAndCanShowOneOfItsFramesLater) {
    SpriteBatchNode* batch = SpriteBatchNode::create("sheet_format2.png");
    ASSERT_NE(batch, nullptr);
    Sprite* empty = Sprite::create();
    batch->addChild(empty);
    EXPECT_EQ(empty->getParent(), batch);
    EXPECT_EQ(empty->getBatchNode(), batch);
    Sprite* emptyChild = Sprite::create();
    empty->addChild(emptyChild);
    // An empty sprite may also hold another empty one; having no texture is not treated as having
    // a different one.
    EXPECT_EQ(emptyChild->getParent(), empty);
    Sprite* other = Sprite::create("font.png");
    ASSERT_NE(other, nullptr);
    empty->addChild(other);
    EXPECT_EQ(other->getParent(), nullptr) << "a picture of another texture is still refused";

    std::vector<V3F_C4B_T2F_Quad> quads;
    empty->appendBatchQuads(quads, AffineTransform());
    EXPECT_TRUE(quads.empty()) << "nothing to draw";
    // A frame of the batch's texture turns the empty sprite into a drawing one without adding it
    // again, so the same call that gave no quad before now gives one.
    empty->setDisplayFrameWithName("plain.png");
    EXPECT_TRUE(empty->isFrameDisplayed(SpriteFrameCache::getInstance().getSpriteFrameByName("plain.png")));
    empty->appendBatchQuads(quads, AffineTransform());
    EXPECT_EQ(quads.size(), 1u);
}

TEST_F(SpriteTest, ATransparentSpriteChangesNoPictureButItsVisibleChildrenDo) {
    Node* root = Node::create();
    Sprite* spinner = Sprite::createWithSpriteFrameName("plain.png");
    root->addChild(spinner);
    spinner->setOpacity(0);
    // Read after the opacity went to 0, so the comparison covers only changes made while the
    // sprite is transparent.
    const std::uint64_t before = root->visualSignature();
    spinner->setRotation(90);
    spinner->setDisplayFrameWithName("trimmed.png");
    EXPECT_EQ(root->visualSignature(), before) << "turning and changing picture while transparent";

    spinner->setOpacity(1);
    EXPECT_NE(root->visualSignature(), before) << "the faintest sprite shows";
    spinner->setOpacity(0);

    Sprite* child = Sprite::createWithSpriteFrameName("plain.png");
    spinner->addChild(child);
    // A new starting value is needed here, taken with the child already attached; otherwise the
    // difference could come from adding the child instead of from moving the parent.
    const std::uint64_t withChild = root->visualSignature();
    spinner->setPosition(Point(5, 0));
    EXPECT_NE(root->visualSignature(), withChild) << "the child moves with its transparent parent";
}

TEST_F(SpriteTest, EveryChangeToWhatASpriteDrawsChangesItsSignature) {
    // The signature hashes what the quad is made from rather than the quad: each of those alone
    // must still tell two pictures apart.
    Texture2D* sheet = SpriteFrameCache::getInstance().getSpriteFrameByName("plain.png")->getTexture();
    const Rect rect(0, 0, 16, 16);
    // Each case names one change and holds a function that applies it. The lambdas capture
    // nothing, so they convert to plain function pointers, and they receive the sheet for the
    // cases that build a frame on it or alter it.
    struct Case {
        const char* change;
        void (*apply)(Sprite*, Texture2D*);
    } cases[] = {
        {"position", [](Sprite* s, Texture2D*) { s->setPositionX(1); }},
        {"scale", [](Sprite* s, Texture2D*) { s->setScaleY(2); }},
        {"rotation", [](Sprite* s, Texture2D*) { s->setRotation(10); }},
        {"opacity", [](Sprite* s, Texture2D*) { s->setOpacity(200); }},
        {"colour", [](Sprite* s, Texture2D*) { s->setColor(Color3B{255, 0, 0}); }},
        {"content size", [](Sprite* s, Texture2D*) { s->setContentSize(Size(20, 16)); }},
        {"region", [](Sprite* s, Texture2D*) { s->setTextureRect(Rect(1, 0, 16, 16)); }},
        {"stored turned", [](Sprite* s, Texture2D*) { s->setTextureRect(Rect(0, 0, 16, 16), true, Size(16, 16)); }},
        {"trim offset",
         [](Sprite* s, Texture2D* t) { s->setDisplayFrame(SpriteFrame::create(t, Rect(0, 0, 16, 16), false, Point(1, 0), Size(16, 16))); }},
        {"flip x", [](Sprite* s, Texture2D*) { s->setFlipX(true); }},
        {"flip y", [](Sprite* s, Texture2D*) { s->setFlipY(true); }},
        {"blend", [](Sprite* s, Texture2D*) { s->setBlendFunc(BlendFunc::additive()); }},
        {"straight alpha", [](Sprite* s, Texture2D* t) { t->setPremultipliedAlpha(false); s->setOpacity(s->getOpacity()); }},
        {"texture", [](Sprite* s, Texture2D*) { s->setTexture(Texture2D::create("/other.png", 64, 32)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // The sheet is shared by all cases and one of them switches this flag off, so it is set
        // again before the next sprite is made.
        sheet->setPremultipliedAlpha(true);
        Sprite* sprite = Sprite::createWithTexture(sheet, rect);
        // Half opacity lets the alpha cases differ: at 255, white has the same colour whether
        // premultiplied or not. It also differs from the 200 that the opacity case sets.
        sprite->setOpacity(128);
        const std::uint64_t before = sprite->visualSignature();
        c.apply(sprite, sheet);
        EXPECT_NE(sprite->visualSignature(), before);
    }
    sheet->setPremultipliedAlpha(true);
    Sprite* sprite = Sprite::createWithTexture(sheet, rect);
    const std::uint64_t before = sprite->visualSignature();
    // Calling setters with unchanged values must leave the signature alone, so it has to depend on
    // the values and not on how often they were set.
    sprite->setPosition(sprite->getPosition());
    sprite->setTextureRect(rect);
    EXPECT_EQ(sprite->visualSignature(), before) << "the same values again";
}
