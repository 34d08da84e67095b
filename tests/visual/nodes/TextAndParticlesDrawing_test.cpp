// Labels, particles and clipped tables drawn into real offscreen frames (GL ES through Mesa).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "core/NotificationCenter.h"
#include "nodes/LabelBMFont.h"
#include "nodes/LayerColor.h"
#include "nodes/ParticleBatchNode.h"
#include "nodes/ParticleSystemQuad.h"
#include "nodes/Sprite.h"
#include "nodes/TableView.h"
#include "nodes/TextLabel.h"
#include "platform/HeadlessGLContext.h"
#include "render/GLES2Renderer.h"
#include "resources/BMFontConfiguration.h"
#include "resources/FileUtils.h"
#include "resources/Image.h"
#include "resources/ParticleDescription.h"
#include "resources/TextureCache.h"

using namespace engine;

namespace {

constexpr int kFrame = 64;
const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kYellow{255, 255, 0, 255}, kBlack{0, 0, 0, 255},
    kWhite{255, 255, 255, 255};

::testing::AssertionResult near(const Color4B& got, const Color4B& want, int tolerance = 3) {
    const int d[4] = {got.r - want.r, got.g - want.g, got.b - want.b, got.a - want.a};
    for (int v : d) {
        if (v > tolerance || v < -tolerance) {
            return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                                 << ", " << int(got.a) << ") want (" << int(want.r) << ", "
                                                 << int(want.g) << ", " << int(want.b) << ", " << int(want.a) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

class TextAndParticlesDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = HeadlessGLContext::create(kFrame, kFrame);
        ASSERT_NE(context, nullptr);
        renderer = std::make_unique<GLES2Renderer>();
        savedRoots = FileUtils::getInstance().getSearchRoots();
        FileUtils::getInstance().setSearchRoots({std::string(KELVANE_TEST_DATA) + "/nodes"});
    }
    void TearDown() override {
        AutoreleasePool::shared().drain();
        BMFontConfiguration::purgeCache();
        ParticleDescription::purgeCache();
        TextLabel::purgeFontCache();
        TextureCache::getInstance().removeAllTextures();
        renderer.reset();
        context.reset();
        FileUtils::getInstance().setSearchRoots(savedRoots);
    }
    /// Draws `node` on black, one pixel per design unit, and reads the frame back.
    Image drawFrame(Node* node) {
        renderer->beginFrame(Size(kFrame, kFrame), Rect(0, 0, kFrame, kFrame), Size(kFrame, kFrame));
        renderer->clear(Color4F{0, 0, 0, 1});
        node->visit(*renderer, AffineTransform());
        renderer->endFrame();
        return context->readPixels();
    }
    /// The pixel at design point (x, y), y up.
    static Color4B at(const Image& frame, int x, int y) { return frame.getPixel(x, kFrame - 1 - y); }

    /// One opaque particle of `size` at (32, 32), coloured `color`, alive for a long time.
    static ParticleSystemQuad* still(const Color4F& color, float size) {
        ParticleSystemQuad* emitter = ParticleSystemQuad::createWithTotalParticles(1);
        emitter->setStartSize(size);
        emitter->setEndSize(ParticleDescription::kStartSizeEqualToEndSize);
        emitter->setStartColor(color);
        emitter->setEndColor(color);
        emitter->setLife(100);
        emitter->setEmissionRate(1000);
        emitter->setPosition(32, 32);
        return emitter;
    }

    std::unique_ptr<HeadlessGLContext> context;
    std::unique_ptr<GLES2Renderer> renderer;
    std::vector<std::string> savedRoots;
};

}  // namespace

// label.fnt: A is a red 6 × 8 block advancing 7, B a green one drawn 1 in and advancing 8, Ж a
// yellow 8 × 8 block; glyph tops sit 1 below the 10-high line.
TEST_F(TextAndParticlesDrawingTest, BitmapFontLabelShowsItsGlyphsWhereTheLayoutPutsThem) {
    LabelBMFont* label = LabelBMFont::create("AB\xD0\x96", "label.fnt");
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(10, 20);
    Image frame = drawFrame(label);
    EXPECT_TRUE(near(at(frame, 10, 21), kRed));
    EXPECT_TRUE(near(at(frame, 15, 28), kRed));
    EXPECT_TRUE(near(at(frame, 16, 24), kBlack));  // the gap between A and B
    EXPECT_TRUE(near(at(frame, 18, 24), kGreen));
    EXPECT_TRUE(near(at(frame, 25, 24), kYellow));
    EXPECT_TRUE(near(at(frame, 12, 29), kBlack));  // the line's top row stays empty

    // Opacity reaches the letters (premultiplied: half red over black), a letter fades alone.
    label->setOpacity(128);
    label->getLetter(1)->setOpacity(0);
    frame = drawFrame(label);
    EXPECT_TRUE(near(at(frame, 12, 24), Color4B{128, 0, 0, 255}));
    EXPECT_TRUE(near(at(frame, 20, 24), kBlack));
}

TEST_F(TextAndParticlesDrawingTest, TrueTypeLabelShowsItsRenderedPixels) {
    TextLabel::registerFontAlias("RotondaC", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    TextLabel* label = TextLabel::create("H", "RotondaC", 24);
    label->setAnchorPoint(Point(0, 0));
    const Image& pixels = label->getImage();
    ASSERT_FALSE(pixels.isEmpty());
    int inkX = -1, inkY = -1;
    for (int y = 0; y < pixels.getHeight() && inkX < 0; ++y)
        for (int x = 0; x < pixels.getWidth() && inkX < 0; ++x)
            if (pixels.getPixel(x, y).a == 255) inkX = x, inkY = y;
    ASSERT_GE(inkX, 0);
    Image frame = drawFrame(label);
    // Image rows run down from the top; the label's bottom-left corner is at the origin.
    EXPECT_TRUE(near(at(frame, inkX, pixels.getHeight() - 1 - inkY), kWhite));
    EXPECT_TRUE(near(at(frame, pixels.getWidth() / 2, pixels.getHeight() + 2), kBlack));

    label->setColor(Color3B{0, 255, 0});
    frame = drawFrame(label);
    EXPECT_TRUE(near(at(frame, inkX, pixels.getHeight() - 1 - inkY), kGreen));
}

TEST_F(TextAndParticlesDrawingTest, ParticlesDrawFromTheirOwnBuffersInOneCall) {
    TextureCache::getInstance().addImage("spark.png");
    ParticleSystemQuad* emitter = still(Color4F{1, 0, 0, 1}, 16);
    emitter->setTexture(TextureCache::getInstance().addImage("spark.png"));
    emitter->update(1.0f / 60);
    ASSERT_EQ(emitter->getParticleCount(), 1u);
    Image frame = drawFrame(emitter);
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 1u);
    EXPECT_EQ(emitter->getLastUploadBytes(), 96u);
    EXPECT_TRUE(near(at(frame, 32, 32), kRed));
    EXPECT_TRUE(near(at(frame, 32, 45), kBlack));
    const unsigned firstBuffer = emitter->getVertexBufferName();
    EXPECT_NE(firstBuffer, 0u);

    // Back from the background the buffers are made again, and the particle still shows.
    NotificationCenter::getInstance().postNotification(kEventComeToForeground);
    EXPECT_EQ(emitter->getVertexBufferName(), 0u);
    frame = drawFrame(emitter);
    EXPECT_NE(emitter->getVertexBufferName(), 0u);
    EXPECT_TRUE(near(at(frame, 32, 32), kRed));
}

TEST_F(TextAndParticlesDrawingTest, EmbeddedTextureAndBatchesDraw) {
    // ring_embedded.plist carries a red 2 × 2 image; its particles circle at radius 40, so pull
    // them in to the emitter's centre.
    ParticleSystemQuad* ring = ParticleSystemQuad::create("ring_embedded.plist");
    ASSERT_NE(ring, nullptr);
    ring->setStartRadius(0);
    ring->setEndRadius(0);
    ring->setEndColor(Color4F{1, 0.5f, 0, 1});  // no fade: the texture's red shows whole
    ring->setPosition(32, 32);
    ring->update(0.6f);  // one birth every 0.5 s
    ASSERT_GT(ring->getParticleCount(), 0u);
    Image frame = drawFrame(ring);
    EXPECT_TRUE(near(at(frame, 32, 32), kRed));

    Texture2D* spark = TextureCache::getInstance().addImage("spark.png");
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(spark);
    ParticleSystemQuad* left = still(Color4F{0, 1, 0, 1}, 8);
    ParticleSystemQuad* right = still(Color4F{1, 1, 0, 1}, 8);
    left->setPosition(16, 32);
    right->setPosition(48, 32);
    batch->addChild(left);
    batch->addChild(right);
    left->update(1.0f / 60);
    right->update(1.0f / 60);
    frame = drawFrame(batch);
    EXPECT_EQ(renderer->getFrameStats().drawCalls, 1u);
    EXPECT_TRUE(near(at(frame, 16, 32), kGreen));
    EXPECT_TRUE(near(at(frame, 48, 32), kYellow));
    EXPECT_TRUE(near(at(frame, 32, 32), kBlack));
}

namespace {
/// Ten 20 × 20 cells, each a red square that overhangs its cell to the right.
class RedCells : public TableViewDataSource {
public:
    Size cellSizeForTable(TableView*) override { return Size(20, 20); }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned) override {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            cell->addChild(LayerColor::create(kRed, 40, 20));
        }
        return cell;
    }
    unsigned numberOfCellsInTableView(TableView*) override { return 10; }
};
}  // namespace

TEST_F(TextAndParticlesDrawingTest, TableViewClipsItsCellsToTheView) {
    RedCells cells;
    TableView* table = TableView::create(&cells, Size(30, 20));
    table->setDirection(ScrollView::Direction::Horizontal);
    table->setPosition(10, 10);
    Image frame = drawFrame(table);
    EXPECT_TRUE(near(at(frame, 12, 15), kRed));
    EXPECT_TRUE(near(at(frame, 38, 15), kRed));
    EXPECT_TRUE(near(at(frame, 41, 15), kBlack));  // the cells go on, the view does not
    EXPECT_TRUE(near(at(frame, 20, 32), kBlack));
}
