#pragma once

#include "nodes/Node.h"

namespace engine {
class LabelBMFont;
class Sprite;
}  // namespace engine
class TouchableSprite;

/// The player's power-up stock along the bottom of the map, shown under the open shop: for each
/// power-up its lit or dark icon, a badge with the count, and the info button beside them. The
/// whole row is transparent while the shop is closed.
class PowerupRow : public engine::Node {
public:
    static constexpr int kKinds = 4;
    /// Tags by power-up index i: the lit icon 17 + i, the dark icon 10 + i, the badge 30 + i.
    static constexpr int kTagOnIcon = 17;
    static constexpr int kTagOffIcon = 10;
    static constexpr int kTagBadge = 30;
    static constexpr float kShowSeconds = 0.35f;

    /// The row; `infoTarget`'s `infoHandler` runs when the info button is tapped.
    static PowerupRow* create(engine::Ref* infoTarget, engine::CallObjectSelector infoHandler);

    /// Everything transparent, counts written (before each appearance of the map).
    void refresh();
    /// Fades the row in for the open shop: a power-up in stock shows its lit icon, one out of
    /// stock its dark icon; locked power-ups show no count.
    void show();
    /// Stops the row's fades and fades everything out.
    void hide();
    /// Writes the count of power-up `kind`; with the shop fully shown and stock left, its lit icon
    /// comes back (the freeze icon at once, the others in 0.25 s).
    void printPower(int kind, bool shopShown);

    TouchableSprite* getOnIcon(int kind) const { return m_on[kind]; }
    engine::Sprite* getOffIcon(int kind) const { return m_off[kind]; }
    engine::LabelBMFont* getCountLabel(int kind) const { return m_counts[kind]; }
    TouchableSprite* getInfoButton() const { return m_infoButton; }
    const char* getDescription() const override { return "PowerupRow"; }

private:
    PowerupRow() = default;
    bool build(engine::Ref* infoTarget, engine::CallObjectSelector infoHandler);
    /// Every node of the row, for fading them together.
    template <typename Visit>
    void forEachNode(Visit visit);

    TouchableSprite* m_on[kKinds] = {};
    engine::Sprite* m_off[kKinds] = {};
    engine::Sprite* m_badges[kKinds] = {};
    engine::LabelBMFont* m_counts[kKinds] = {};
    TouchableSprite* m_infoButton = nullptr;
};
