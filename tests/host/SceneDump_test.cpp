/*
 * Builds a small tree of nodes by hand and compares the text that dumpScene makes of it with the
 * expected listing, character by character. The scene is passed in directly and never run by the
 * director, so no frame moves anything. The view, search roots, fonts and textures are shared by
 * the whole process, so the test restores or empties them at its end.
 */
#include <gtest/gtest.h>

#include "General/MaskSprite.h"
#include "SceneDump.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "host/HostTestSupport.h"
#include "nodes/LabelBMFont.h"
#include "nodes/Layer.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "nodes/TextLabel.h"
#include "resources/BMFontConfiguration.h"
#include "resources/FileUtils.h"
#include "resources/TextureCache.h"

using namespace engine;

namespace {

TEST(SceneDumpTest, ListsEveryNodeInDrawingOrderWithWhatItShows) {
    Director& director = Director::getInstance();
    director.reset();
    auto* view = new GLView();
    view->setFrameSize(640, 1136);
    view->setDesignResolutionSize(640, 1136, ResolutionPolicy::ShowAll);
    director.setOpenGLView(view);
    // Kept so that later tests in the same process find their files under the roots they expect.
    const std::vector<std::string> savedRoots = FileUtils::getInstance().getSearchRoots();
    FileUtils::getInstance().setSearchRoots({std::string(KELVANE_TEST_DATA) + "/nodes"});
    {
        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        scene->addChild(layer, 0, 7);
        Sprite* back = Sprite::create("label.png");
        ASSERT_NE(back, nullptr);
        // The half shows that fractions are printed as 568.5, while whole values such as 320 get
        // no decimals.
        back->setPosition(320, 568.5f);
        back->setScale(2, 0.5f);
        back->setRotation(-90);
        back->setOpacity(128);
        back->setVisible(false);
        layer->addChild(back, 5, 100);
        // The quotes and the line break must come out escaped, so that each node stays on one line
        // of the listing.
        LabelBMFont* label = LabelBMFont::create("Say \"hi\"\nnow", "label.fnt");
        ASSERT_NE(label, nullptr);
        label->setPosition(10, 20);
        // Added after the sprite but with z -1, so it has to be listed first.
        layer->addChild(label, -1, 3);
        layer->addChild(Sprite::create(), 5, 101);  // same z: arrival order decides
        // A TrueType label shows its text and font; a masked sprite both of its textures.
        TextLabel* ttf = TextLabel::create("Level 40", "NoSuchFace", 20);
        layer->addChild(ttf, 6, 102);
        MaskSprite* gauge = MaskSprite::create("label.png");
        ASSERT_NE(gauge, nullptr);
        gauge->setBackSpriteRef(back);
        layer->addChild(gauge, 7, 103);

        // Each level of the tree is indented by two spaces. Siblings follow z first, then the
        // order in which they were added: -1, 5, 5, 6, 7. An invisible node is still listed, with
        // visible=0.
        const std::string expected =
            "Scene tag=-1 z=0 pos=(0,0) scale=(1,1) rot=0 opacity=255 visible=1\n"
            "  Layer tag=7 z=0 pos=(0,0) scale=(1,1) rot=0 opacity=255 visible=1\n"
            "    LabelBMFont tag=3 z=-1 pos=(10,20) scale=(1,1) rot=0 opacity=255 visible=1 text=\"Say \\\"hi\\\"\\nnow\"\n"
            "    Sprite tag=100 z=5 pos=(320,568.5) scale=(2,0.5) rot=-90 opacity=128 visible=0 picture=\"label.png\"\n"
            "    Sprite tag=101 z=5 pos=(0,0) scale=(1,1) rot=0 opacity=255 visible=1 picture=\"\"\n"
            "    TextLabel tag=102 z=6 pos=(0,0) scale=(1,1) rot=0 opacity=255 visible=1 text=\"Level 40\" font=\"NoSuchFace\"\n"
            "    MaskSprite tag=103 z=7 pos=(0,0) scale=(1,1) rot=0 opacity=255 visible=1 picture=\"label.png\" "
            "mask=\"label.png\"\n";
        EXPECT_EQ(desktop::dumpScene(*scene), expected);
        // Autoreleased nodes go before the font and texture caches they drew from are emptied.
        AutoreleasePool::shared().drain();
    }
    FileUtils::getInstance().setSearchRoots(savedRoots);
    BMFontConfiguration::purgeCache();
    TextureCache::getInstance().removeAllTextures();
    director.reset();
}

}  // namespace
