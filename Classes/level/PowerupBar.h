#pragma once

#include <functional>

#include "base/Geometry.h"
#include "base/Ref.h"
#include "base/Vector.h"
#include "core/Selectors.h"
#include "level/LevelAnimations.h"

namespace engine {
class Animation;
class LabelBMFont;
class Node;
class Sprite;
class SpriteBatchNode;
}  // namespace engine
class Lessons;
class LevelFlask;
class PhysicSprite;
struct LevelPlayState;

/// The four power-ups of a level: their bar at the bottom of the screen (buttons, disabled looks,
/// active indicators, badges and stock labels), the magnet pulling and the colour mix shuffling,
/// and swap and freeze armed for the next tapped block.
class PowerupBar {
public:
    enum Kind { kMagnet = 0, kSwap = 1, kFreeze = 2, kMix = 3 };
    /// Tags of the bar, by kind i: the active indicator i + 1 (magnet and mix: radial timers on the
    /// layer; swap and freeze: sprites in the HUD batch), the disabled look i + 10, the button
    /// i + 17, the badge i + 30 (all in the HUD batch).
    static constexpr int kTagActive = 1;
    static constexpr int kTagDisabled = 10;
    static constexpr int kTagButton = 17;
    static constexpr int kTagBadge = 30;
    static constexpr float kMagnetSeconds = 4.0f;
    static constexpr float kMixSeconds = 1.5f;
    static constexpr float kShuffleInterval = 0.05f;

    /// The buttons run `handlers[kind]` of `target` when a press on them ends. The bar goes into
    /// `hudBatch` and onto `layer`; the magnet's glow over the platform goes onto `layer`.
    void build(engine::Node& layer, engine::SpriteBatchNode* hudBatch, engine::Ref* target,
               const engine::CallObjectSelector handlers[4], LevelPlayState& play, LevelFlask& flask,
               std::function<void()> openShop);

    /// The lessons that gate the presses and follow the powers' ends (none: no lesson gates).
    void setLessons(Lessons* lessons) { m_lessons = lessons; }

    /// A press of `kind`: the gate in its order (a refusal sounds "wrong.ogg"), then the power
    /// starts, arms or disarms (or, with an empty stock, the shop opens once the power is taught).
    void press(int kind);
    /// Adds `n` (may be negative) to the stock of `kind`; spending clears the lesson's gift flag.
    void addStock(int kind, int n);
    /// The unit of an armed swap or freeze is spent on a tapped block.
    void useSwap();
    void useFreeze();
    /// The stock label of `kind` and its button's look.
    void print(int kind);
    /// Swap or freeze acting on a tapped blue or red block; false when neither acts on it.
    bool applyArmed(PhysicSprite& block);
    /// One physics sub-step of `h` s: the magnet pulls towards `target` (design units).
    void magnetStep(float h, const engine::Point& target);
    /// One sub-step of a mix while the play stands still.
    void mixStep(float h);
    /// Ends a running magnet at once (the level failed).
    void stopMagnet();
    /// The bar as a level starts: indicators off, empty stocks disabled, counters printed.
    void resetBar();
    /// The power flags cleared, indicators 1 and 4 emptied and the magnet effect hidden.
    void resetStates();
    /// The nodes a pause stops: the two timers and the magnet's glow.
    void forEachPausedNode(const std::function<void(engine::Node*)>& visit) const;

    bool isMagnetActive() const { return m_magnetActive; }
    bool isMixActive() const { return m_mixActive; }
    bool isSwapArmed() const { return m_swapArmed; }
    bool isFreezeArmed() const { return m_freezeArmed; }
    /// Either of the timed powers runs (the win waits).
    bool isRunning() const { return m_magnetActive || m_mixActive; }

    // Views for the lessons and for tests.
    float getMixTime() const { return m_mixTime; }
    /// The bar's node tagged `tag` in the HUD batch; the active indicator and the stock label of `kind`.
    engine::Node* getBarNode(int tag) const { return barNode(tag); }
    engine::Node* getIndicator(int kind) const { return indicator(kind); }
    engine::Node* getCountLabel(int kind) const;

private:
    engine::Node* barNode(int tag) const;
    engine::Node* indicator(int kind) const;
    /// The node `parent->getChildByTag(tag)` finds: the one made with `tag`, while it is there.
    engine::Node* madeChild(const engine::Node* parent, int tag) const;
    void addTagged(engine::Node& parent, engine::Node* child, int z, int tag);
    void hideEmptyButton(int kind);
    /// The press once through its gate: the power starts, arms or disarms, or the shop opens.
    void act(int kind);
    void startTimed(int kind, float seconds);
    void toggleArmed(int kind);

    engine::Node* m_layer = nullptr;
    engine::SpriteBatchNode* m_hudBatch = nullptr;
    // The tagged nodes of the bar as they were made, by tag (the HUD batch's and, for the two
    // timers, the layer's), so that a lookup by tag need not search their parent's children.
    static constexpr int kBarTags = kTagBadge + 4;
    engine::Node* m_madeByTag[kBarTags] = {};
    const engine::Node* m_madeOn[kBarTags] = {};  // the parent each was made on
    engine::Vector<engine::Node*> m_madeNodes;  // holds them, so a node let go is never asked
    LevelPlayState* m_play = nullptr;
    LevelFlask* m_flask = nullptr;
    Lessons* m_lessons = nullptr;
    std::function<void()> m_openShop;
    engine::LabelBMFont* m_labels[4] = {};
    engine::Sprite* m_magnetEffect = nullptr;
    HeldAnimation m_magnetAnimation;

    bool m_magnetActive = false;
    bool m_swapArmed = false;
    bool m_freezeArmed = false;
    bool m_mixActive = false;
    float m_magnetTime = 0.0f;
    float m_mixTime = 0.0f;
    float m_nextShuffleTime = 0.0f;
};
