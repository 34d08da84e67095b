#pragma once

#include "core/Touch.h"
#include "nodes/Node.h"

namespace engine {

/// A full-screen node that can take touches. With touches enabled it registers with the touch
/// dispatcher while it is on stage: as a standard (multi-touch) handler by default, or as a
/// targeted handler (claim per touch, optional swallow) in one-by-one mode.
class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate {
public:
    enum class TouchMode { AllAtOnce, OneByOne };

    /// Autoreleased.
    static Layer* create();
    bool init() override;

    /// Takes effect at once when on stage.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    /// Mode, priority and swallow are read when the layer registers; set them before enabling.
    void setTouchMode(TouchMode mode) { m_touchMode = mode; }
    void setTouchPriority(int priority) { m_touchPriority = priority; }
    void setSwallowsTouches(bool swallows) { m_swallowsTouches = swallows; }
    int getTouchPriority() const { return m_touchPriority; }

    /// Registers this layer with the dispatcher; subclasses may register differently.
    virtual void registerWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;
    /// Targeted mode: claims no touch unless overridden.
    bool touchBegan(Touch*) override { return false; }
    const char* getDescription() const override { return "Layer"; }

protected:
    Layer() = default;

private:
    bool m_touchEnabled = false;
    TouchMode m_touchMode = TouchMode::AllAtOnce;
    int m_touchPriority = 0;
    bool m_swallowsTouches = true;
};

}  // namespace engine
