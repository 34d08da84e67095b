#pragma once

#include "nodes/TransitionScene.h"

namespace engine {

class LayerColor;

/// Fades the outgoing scene into a colour over the first half of the duration, then the
/// colour away to reveal the incoming scene over the second half.
///
/// The two scenes' pictures are never in memory together: the incoming scene's pictures wait to
/// be decoded (TexturePreloader held) while the outgoing scene still shows; at the middle, when
/// neither shows, the outgoing scene's GPU copies are let go, the incoming scene's are decoded
/// and uploaded, and the colour stays full until they are all there (at most kMostWaitSeconds),
/// so that the first frame showing the incoming scene decodes nothing.
class TransitionFade : public TransitionScene {
public:
    /// Autoreleased; null when `scene` is null or already running. `seconds` is the whole fade.
    static TransitionFade* create(float seconds, Scene* scene, const Color3B& color = Color3B::black());
    ~TransitionFade() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    static constexpr double kMostWaitSeconds = 1.0;
    const char* getDescription() const override { return "TransitionFade"; }
    /// The colour layer drawn over both scenes (not retained beyond the transition).
    LayerColor* getColorLayer() const { return m_colorLayer; }

protected:
    TransitionFade() = default;
    bool initWithDuration(float seconds, Scene* scene, const Color3B& color);

private:
    LayerColor* m_colorLayer = nullptr;  // a child; the child list holds it
    Color3B m_color;
    void swapPictures();
    void stopHoldingPictures();
    bool picturesToCome() const;

    double m_elapsed = 0.0;
    double m_waited = 0.0;
    bool m_swapped = false;
    bool m_waitingForPictures = false;
    bool m_holdingPictures = false;  // the preloader, from creation to the middle
};

}  // namespace engine
