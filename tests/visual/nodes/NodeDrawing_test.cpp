/*
 * Checks what nodes put on the screen by drawing them into a 64 × 64 offscreen GL frame and
 * reading the pixels back. The fixture provides the context, the renderer and a temporary
 * directory that becomes the sole search root. Tests that need picture or sheet files write them
 * there first, then build a node tree, call drawFrame and probe points of the returned image.
 * Sheet frames and textures sit in process-wide caches, so they are emptied after a test while its
 * context is still alive. Draw-call counts and the bounds, damage and signature that a tree
 * reports are checked too.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "nodes/LayerColor.h"
#include "nodes/ProgressTimer.h"
#include "nodes/RenderTexture.h"
#include "nodes/Sprite.h"
#include "platform/HeadlessGLContext.h"
#include "render/GLES2Renderer.h"
#include "render/ScreenDamage.h"
#include "resources/FileUtils.h"
#include "resources/Image.h"
#include "resources/SpriteFrameCache.h"
#include "resources/Texture2D.h"
#include "resources/TextureCache.h"

using namespace engine;

namespace {

// Side of the frame in pixels and in design units alike. Images count rows from the top and design
// points from the bottom, so design y = 6 is read from row 64 - 1 - 6 = 57.
constexpr int kFrame = 64;
const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255};

::testing::AssertionResult near(const Color4B& got, const Color4B& want) {
    // The byte channels are promoted to int before subtracting, so a difference can go below zero.
    const int d[4] = {got.r - want.r, got.g - want.g, got.b - want.b, got.a - want.a};
    for (int v : d) {
        // Leaves room for rounding in blending and filtering: for a wanted 255, a channel of 253
        // passes and 252 fails.
        if (v > 2 || v < -2) {
            return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                                 << ", " << int(got.a) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// A 16 × 16 sheet: "plain.png" (8 × 8, red over green) at the top left, and "turned.png"
// (16 × 8: white over red on its left half, blue on its right) stored turned a quarter clockwise
// in the right half, as sheet tools pack tall gaps.
const char* const kSheetPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple Computer//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>plain.png</key>
    <dict>
      <key>frame</key><string>{{0,0},{8,8}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{0,0},{8,8}}</string>
      <key>sourceSize</key><string>{8,8}</string>
    </dict>
    <key>turned.png</key>
    <dict>
      <key>frame</key><string>{{8,0},{16,8}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/>
      <key>sourceColorRect</key><string>{{0,0},{16,8}}</string>
      <key>sourceSize</key><string>{16,8}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>size</key><string>{16,16}</string>
    <key>textureFileName</key><string>visual_sheet.png</string>
  </dict>
</dict>
</plist>
)";

// Holds the GL objects and files of one test. gtest makes a new fixture for each test, so only the
// singletons can carry state over, and TearDown has to put those back.
class NodeDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The renderer works through GL, which needs a current context, so the context is made
        // first.
        context = HeadlessGLContext::create(kFrame, kFrame);
        ASSERT_NE(context, nullptr);
        renderer = std::make_unique<GLES2Renderer>();
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kelvane-nodes-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // The roots belong to a singleton shared with other tests, so they are kept for TearDown.
        // With dir as the only root, a bare name such as "visual_sheet.plist" resolves to the file
        // this test wrote.
        savedRoots = FileUtils::getInstance().getSearchRoots();
        FileUtils::getInstance().setSearchRoots({dir});
    }
    void TearDown() override {
        // Order matters: the caches and the pool let go of their nodes and textures while the
        // context can still delete GL objects, then the renderer goes, and the context last.
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        AutoreleasePool::shared().drain();
        renderer.reset();
        context.reset();
        FileUtils::getInstance().setSearchRoots(savedRoots);
        // rmdir removes only an empty directory, so the files written by the test are deleted
        // first.
        for (const std::string& file : written) std::remove(file.c_str());
        rmdir(dir.c_str());
    }

    // Takes pixels row by row from the top, width × height of them, and returns the full path,
    // which a caller can load without the search roots. The checks are EXPECT because gtest's
    // ASSERT macros return without a value and cannot be used in a function that returns one.
    std::string writePng(const char* name, int width, int height, const std::vector<Color4B>& pixels) {
        std::vector<std::uint8_t> bytes;
        for (const Color4B& c : pixels) bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
        Image image;
        EXPECT_TRUE(image.initWithRGBA(width, height, std::move(bytes), false));
        const std::string file = dir + "/" + name;
        // Noted before saving, so that TearDown also removes a file that was only partly written.
        written.push_back(file);
        EXPECT_TRUE(image.saveToPNG(file));
        return file;
    }
    void writeText(const char* name, const char* text) {
        const std::string file = dir + "/" + name;
        written.push_back(file);
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(text, f);
        std::fclose(f);
    }
    /// Draws `node` on black, one pixel per design unit, and reads the frame back.
    Image drawFrame(Node* node) {
        // The frame has to be begun before the clear and ended before the pixels are read. The
        // identity transform leaves the node's own position as its place in the frame.
        renderer->beginFrame(Size(kFrame, kFrame), Rect(0, 0, kFrame, kFrame), Size(kFrame, kFrame));
        renderer->clear(Color4F{0, 0, 0, 1});
        node->visit(*renderer, AffineTransform());
        renderer->endFrame();
        return context->readPixels();
    }
    /// The pixel at design point (x, y), y up.
    static Color4B at(const Image& frame, int x, int y) { return frame.getPixel(x, kFrame - 1 - y); }

    // Declared before the renderer: members are destroyed in reverse order, so the renderer goes
    // first even without TearDown.
    std::unique_ptr<HeadlessGLContext> context;
    std::unique_ptr<GLES2Renderer> renderer;
    std::string dir;
    // Full paths of the files to delete in TearDown.
    std::vector<std::string> written;
    std::vector<std::string> savedRoots;
};

// The rotated frame is the hard case: its pixels lie sideways in the sheet and have to come out
// upright, in one batch with a frame that is not turned.
TEST_F(NodeDrawingTest, AtlasFramesDrawUprightIncludingARotatedFrame) {
    std::vector<Color4B> sheet(16 * 16, Color4B{0, 0, 0, 0});
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            Color4B& p = sheet[std::size_t(y * 16 + x)];
            if (x < 8 && y < 8) p = y < 4 ? kRed : kGreen;
            // A clockwise quarter turn sends upright (u, v), v down, to stored (7 - v, u). The
            // white corner (0, 0) lands at sheet (15, 0), the red (0, 7) at (8, 0), and the blue
            // right half, u from 8, in rows 8 to 15.
            if (x >= 8) p = y >= 8 ? kBlue : (x < 12 ? kRed : kWhite);
        }
    }
    // The plist names visual_sheet.png as its texture, so both files are in place before the
    // frames are loaded.
    writePng("visual_sheet.png", 16, 16, sheet);
    writeText("visual_sheet.plist", kSheetPlist);
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("visual_sheet.plist"));

    Node* root = Node::create();
    Sprite* plain = Sprite::createWithSpriteFrameName("plain.png");
    Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(turned, nullptr);
    // The size is that of the upright picture, not of the 8 × 16 area it takes up in the sheet.
    EXPECT_EQ(turned->getContentSize(), Size(16, 8));
    plain->setAnchorPoint(Point(0, 0));
    turned->setAnchorPoint(Point(0, 0));
    turned->setPosition(20, 20);
    root->addChild(plain);
    root->addChild(turned);
    const Image frame = drawFrame(root);

    // The plain frame covers 0..8 both ways with red in its upper half, so y = 6 is red and y = 1
    // green.
    EXPECT_TRUE(near(at(frame, 2, 6), kRed));
    EXPECT_TRUE(near(at(frame, 2, 1), kGreen));
    // The turned frame covers x 20..36 and y 20..28. Its left half ends at x = 28 and its white
    // part starts at y = 24; x = 40 lies past its right edge.
    EXPECT_TRUE(near(at(frame, 22, 26), kWhite));  // the turned frame's top left
    EXPECT_TRUE(near(at(frame, 22, 21), kRed));
    EXPECT_TRUE(near(at(frame, 32, 22), kBlue));
    EXPECT_TRUE(near(at(frame, 40, 22), kBlack));
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 1u);  // one sheet, one call
}

TEST_F(NodeDrawingTest, RenderTextureKeepsWhatWasDrawnIntoIt) {
    RenderTexture* target = RenderTexture::create(32, 32);
    // The pool is drained halfway through the test, and this reference keeps the target alive
    // across that.
    target->retain();
    target->setPosition(16, 16);  // the picture is centred on the position: it covers 0..32
    target->beginWithClear(0, 0, 1, 1);
    // The layer fills 16 × 16 units from the target's lower left corner. So (4, 4) turns red, (24,
    // 4) and (4, 24) keep the blue clear colour, and (48, 48) is outside the target.
    target->visitNode(LayerColor::create(kRed, 16, 16));
    target->end();
    Image frame = drawFrame(target);
    EXPECT_TRUE(near(at(frame, 4, 4), kRed));
    EXPECT_TRUE(near(at(frame, 24, 4), kBlue));
    EXPECT_TRUE(near(at(frame, 4, 24), kBlue));
    EXPECT_TRUE(near(at(frame, 48, 48), kBlack));

    AutoreleasePool::shared().drain();  // the layer drawn into it is gone; its pixels stay
    frame = drawFrame(target);
    EXPECT_TRUE(near(at(frame, 4, 4), kRed));
    EXPECT_TRUE(near(at(frame, 24, 24), kBlue));
    // The one call is for the target's picture; the layer once drawn into it is not drawn again.
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 1u);
    // Gives back the reference taken above while the context still exists.
    target->release();
}

// The 32 × 32 picture centred on (32, 32) covers 16..48. The probes sit 8 units from the centre
// along both axes, one in each quarter, so they stay clear of the edges of the sweep.
TEST_F(NodeDrawingTest, RadialTimerAtAQuarterShowsTheTopRightQuarter) {
    const std::string file = writePng("white.png", 32, 32, std::vector<Color4B>(32 * 32, kWhite));
    ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(Texture2D::create(file, 32, 32)));
    timer->setPosition(32, 32);
    timer->setPercentage(25);
    Image frame = drawFrame(timer);
    EXPECT_TRUE(near(at(frame, 40, 40), kWhite));
    EXPECT_TRUE(near(at(frame, 24, 40), kBlack));
    EXPECT_TRUE(near(at(frame, 40, 24), kBlack));
    EXPECT_TRUE(near(at(frame, 24, 24), kBlack));

    timer->setReverseDirection(true);  // anticlockwise: the top left quarter
    frame = drawFrame(timer);
    EXPECT_TRUE(near(at(frame, 24, 40), kWhite));
    EXPECT_TRUE(near(at(frame, 40, 40), kBlack));
    EXPECT_TRUE(near(at(frame, 24, 24), kBlack));
}

// An 8 × 4 sheet of clear pixels but for a white dot at (6, 0), with 1 × 1 frames as a sheet tool
// keeps pictures that hold nothing: two clear ones apart from the dot, one clear pixel right
// beside it, and the dot itself.
const char* const kTinyFramesPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>empty_a.png</key>
    <dict><key>frame</key><string>{{0,0},{1,1}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{1,1}</string></dict>
    <key>empty_b.png</key>
    <dict><key>frame</key><string>{{2,2},{1,1}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{1,1}</string></dict>
    <key>beside.png</key>
    <dict><key>frame</key><string>{{7,0},{1,1}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{1,1}</string></dict>
    <key>dot.png</key>
    <dict><key>frame</key><string>{{6,0},{1,1}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{1,1}</string></dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>size</key><string>{8,4}</string>
    <key>textureFileName</key><string>tiny_sheet.png</string>
  </dict>
</dict>
</plist>
)";

// A frame of clear pixels may be skipped only if neither its blend function nor its neighbours in
// the sheet can alter the screen. Each case compares the drawn pixels with the bounds the sprite
// reports, so a wrong answer in either direction fails.
TEST_F(NodeDrawingTest, AnAtlasFrameOfClearPixelsChangesNoPixelAndCountsAsDrawingNothing) {
    std::vector<Color4B> sheet(8 * 4, Color4B{0, 0, 0, 0});
    // Index 6 is row 0, column 6, the place of dot.png.
    sheet[6] = kWhite;
    writePng("tiny_sheet.png", 8, 4, sheet);
    writeText("tiny_sheet.plist", kTinyFramesPlist);
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("tiny_sheet.plist"));

    Node* root = Node::create();
    // Grey rather than black, so that a blend that wipes out what is below it shows up as a
    // change.
    root->addChild(LayerColor::create(Color4B{100, 100, 100, 255}, kFrame, kFrame));
    Sprite* glint = Sprite::createWithSpriteFrameName("empty_a.png");
    ASSERT_NE(glint, nullptr);
    glint->setAnchorPoint(Point(0, 0));
    glint->setPosition(16, 16);
    glint->setScale(16);  // linear filtering reaches the neighbouring texel at the edges
    root->addChild(glint);
    // Returns the bounds of the piece that the sprite reports within the whole tree. A sprite that
    // draws nothing still has to report a piece, with zero width; a missing piece is a failure.
    auto ownBounds = [&] {
        std::vector<DrawnPiece> pieces;
        root->collectDrawnPieces(pieces);
        for (const DrawnPiece& piece : pieces)
            if (piece.node == glint) return piece.bounds;
        ADD_FAILURE() << "the sprite drew no piece";
        return Rect();
    };
    // Has to come before the first drawFrame, which uploads the sheet.
    EXPECT_GT(ownBounds().size.width, 0) << "before its pixels are uploaded nobody knows it is clear";
    // Hidden for the reference frame, so that background holds the grey layer alone.
    glint->setVisible(false);
    const Image background = drawFrame(root);  // uploads the sheet
    glint->setVisible(true);

    // With a clear source, additive gives 0 + 100 = 100 and destination colour with one minus
    // source alpha gives 0 × 100 + 100 × 1 = 100, both unchanged. Destination colour with zero
    // gives 0 + 0, which blackens the grey.
    struct Case {
        const char* frame;
        BlendFunc blend;
        bool drawsNothing;
    } cases[] = {
        {"empty_a.png", BlendFunc::additive(), true},
        {"empty_a.png", BlendFunc::premultiplied(), true},
        {"empty_b.png", BlendFunc{BlendFunc::kDestinationColor, BlendFunc::kOneMinusSourceAlpha}, true},
        {"empty_a.png", BlendFunc{BlendFunc::kDestinationColor, BlendFunc::kZero}, false},  // clears what is under it
        {"beside.png", BlendFunc::additive(), false},  // the dot bleeds in
        {"dot.png", BlendFunc::additive(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        glint->setDisplayFrameWithName(c.frame);
        glint->setBlendFunc(c.blend);
        const Image frame = drawFrame(root);
        // The bytes are compared exactly, without the tolerance of near, so one changed channel
        // counts as drawing.
        EXPECT_EQ(frame.getData() == background.getData(), c.drawsNothing) << "what the screen shows";
        EXPECT_EQ(ownBounds().size.width == 0, c.drawsNothing) << "what the sprite says it covers";
    }

    // A sweep stepping through its empty frames: no part of the screen changes, and the frame
    // that shows the dot again changes the sprite's place.
    glint->setBlendFunc(BlendFunc::additive());
    glint->setDisplayFrameWithName("empty_a.png");
    ScreenDamage damage;
    // The first measure sets the state that the later ones are compared with; its result is not
    // needed.
    damage.measure(*root);
    const std::uint64_t signature = root->visualSignature();
    glint->setDisplayFrameWithName("empty_b.png");
    // The sprite now shows another part of the sheet, but both frames are clear, so neither the
    // damage nor the signature may change.
    EXPECT_EQ(damage.measure(*root).kind, ScreenDamage::Kind::None);
    EXPECT_EQ(root->visualSignature(), signature);
    glint->setDisplayFrameWithName("dot.png");
    const ScreenDamage::Result shown = damage.measure(*root);
    EXPECT_EQ(shown.kind, ScreenDamage::Kind::Region);
    // One texel scaled by 16 at position (16, 16), with the anchor at the lower left corner.
    EXPECT_EQ(shown.region, Rect(16, 16, 16, 16));
}

}  // namespace
