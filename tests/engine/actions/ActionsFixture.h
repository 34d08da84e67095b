#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "core/Director.h"
#include "engine/EngineTestFixture.h"
#include "nodes/Node.h"
#include "nodes/Scene.h"

class Recorder;

/// A running scene to put nodes in, a recorder for callbacks (kept alive for the whole test) and
/// a frame counter for "which frame did it happen on".
class ActionsTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    /// A fresh node on stage.
    engine::Node* addNode() {
        engine::Node* node = engine::Node::create();
        m_scene->addChild(node);
        return node;
    }
    /// The number of the frame being run now, from 1 (valid inside callbacks).
    static int currentFrame() { return int(engine::Director::getInstance().getTotalFrames()) + 1; }
    /// Runs frames of `dt` until `done()` holds after one; returns that frame's number (counted
    /// from this call), or -1 when `limit` frames pass first.
    static int framesUntil(const std::function<bool()>& done, int limit, float dt = 1.0f / 60.0f) {
        for (int frame = 1; frame <= limit; ++frame) {
            step(1, dt);
            if (done()) return frame;
        }
        return -1;
    }
    engine::Scene* m_scene = nullptr;
    Recorder* m_recorder = nullptr;
};

/// The object callbacks are made on: records what was called and on which frame.
class Recorder : public engine::Ref {
public:
    static Recorder* create() {
        auto* recorder = new Recorder();
        recorder->autorelease();
        return recorder;
    }
    void ping() { record("ping"); }
    void pong() { record("pong"); }
    void withNode(engine::Node* node) {
        lastNode = node;
        record("node");
    }
    void withNodeData(engine::Node* node, void* data) {
        lastNode = node;
        lastData = data;
        record("nodeData");
    }
    void withObject(engine::Ref* object) {
        lastObject = object;
        record("object");
    }
    /// Removes the node the action runs on from the scene, the way a game's "done" handler does.
    void removeNode(engine::Node* node) {
        record("remove");
        node->removeFromParent();
    }
    void record(const std::string& what) {
        calls.push_back(what);
        frames.push_back(engine::Director::getInstance().getTotalFrames() + 1);
    }

    std::vector<std::string> calls;
    std::vector<unsigned> frames;
    engine::Node* lastNode = nullptr;
    void* lastData = nullptr;
    engine::Ref* lastObject = nullptr;

private:
    Recorder() = default;
};

inline void ActionsTest::SetUp() {
    EngineTest::SetUp();
    m_scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(m_scene);
    m_recorder = Recorder::create();
    m_recorder->retain();
}

inline void ActionsTest::TearDown() {
    EngineTest::TearDown();
    engine::releaseAndClear(m_recorder);
}
