#pragma once

#include <cstdint>

#include "render/ScreenDamage.h"

namespace engine {
class Director;
class Scene;
}  // namespace engine

namespace desktop {

/// Decides whether a frame must be drawn or whether the screen cannot have changed since the
/// last one drawn. With one thread and no clock read behind the director's back, the scene only
/// changes through scheduled callbacks, running actions, a scene switch, or something the host
/// itself delivers (input, the app coming back); when none of these happened the last picture
/// is still right, and a still screen costs no drawing and no buffer swap. When something did
/// run, the scene's visual signature says whether the picture changed: a paused level, a calm
/// tower or a pending wait runs its updates and draws nothing. A frame that is drawn also says
/// which part of the screen changed (`damage`), so a screen that keeps its last frame can redraw
/// only that part.
class RedrawPolicy {
public:
    /// The next frame is drawn whatever happens (input, a window exposed, a capture due).
    void force() { m_forced = true; }
    /// Call before the director's step: notes whether the step can change anything.
    void beforeFrame(engine::Director& director);
    /// Call when the director asks for `scene` to be drawn: true when it must really be drawn.
    /// A true answer counts as drawn.
    bool shouldDraw(const engine::Scene& scene);
    /// What changed in the frame last answered true: Everything for a forced frame, a new scene
    /// or a transition, else the region the changed nodes cover (never None).
    const engine::ScreenDamage::Result& damage() const { return m_damage; }

private:
    engine::ScreenDamage m_screen;
    engine::ScreenDamage::Result m_damage;
    const engine::Scene* m_lastDrawn = nullptr;
    std::uint64_t m_lastSignature = 0;
    bool m_busy = true;
    bool m_forced = true;  // the first frame
};

}  // namespace desktop
