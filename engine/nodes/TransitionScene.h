#pragma once

#include "nodes/Scene.h"

namespace engine {

/// A scene that plays between two others. When it enters the stage the incoming scene enters
/// too (the outgoing one is still shown); when it finishes the director switches to the incoming
/// scene, and the outgoing scene leaves the stage. Touches are off meanwhile.
class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return m_inScene; }
    Scene* getOutScene() const { return m_outScene; }
    /// Seconds.
    float getDuration() const { return m_duration; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    const char* getDescription() const override { return "TransitionScene"; }
    ~TransitionScene() override;

protected:
    TransitionScene() = default;
    /// `scene` is retained; the outgoing scene is the director's running scene.
    bool initWithDuration(float seconds, Scene* scene);
    /// Shows the incoming scene only and asks the director to switch to it.
    void finish();
    /// Outgoing scene hidden, incoming shown (the midpoint of a fade).
    void showInScene();

private:
    Scene* m_inScene = nullptr;
    Scene* m_outScene = nullptr;
    float m_duration = 0.0f;
    bool m_finished = false;
};

}  // namespace engine
