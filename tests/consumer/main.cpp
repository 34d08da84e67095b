// Uses the engine and the game through their public headers: a scene stepped with a fixed dt
// and the game's design size for a phone's frame. Exits 0 when both give what they should.
#include <cmath>
#include <cstdio>

#include "General/DesignResolution.h"
#include "actions/MoveBy.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "nodes/Node.h"
#include "nodes/Scene.h"

int main() {
    engine::Director& director = engine::Director::getInstance();
    auto* view = new engine::GLView();
    view->setFrameSize(720, 1280);
    const engine::Size design = DesignResolution::forFrame(720, 1280);
    view->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::ShowAll);
    director.setOpenGLView(view);

    engine::Scene* scene = engine::Scene::create();
    engine::Node* node = engine::Node::create();
    scene->addChild(node);
    node->runAction(engine::MoveBy::create(1.0f, engine::Point(100, 0)));
    director.runWithScene(scene);
    for (int frame = 0; frame < 90; ++frame) director.mainLoop(1.0f / 60.0f);

    const float x = node->getPosition().x;
    std::printf("design %.0f x %.0f, node at x = %.1f after 1.5 s\n", design.width, design.height, x);
    const bool ok = design.width == 640 && design.height == 1136 && std::fabs(x - 100.0f) < 0.01f;
    director.end();
    engine::AutoreleasePool::shared().drain();
    return ok ? 0 : 1;
}
