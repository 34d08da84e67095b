#pragma once

#include "nodes/Layer.h"

namespace engine {
class SpriteBatchNode;
}

/// The stretch of the level path that lies under water (levels 64 to 87): its balls, and its two
/// pictures while the path has their slices loaded, drawn behind the path layer, which carries
/// the semi-transparent water over them. It stands wherever the path layer stands (the path
/// passes every position on to it).
class WaterLayer : public engine::Layer {
public:
    static WaterLayer* create();

    engine::SpriteBatchNode* getBallBatch() const { return m_ballBatch; }
    engine::SpriteBatchNode* getGlowBatch() const { return m_glowBatch; }
    void onExit() override;
    const char* getDescription() const override { return "WaterLayer"; }

private:
    WaterLayer() = default;
    bool build();

    engine::SpriteBatchNode* m_ballBatch = nullptr;
    engine::SpriteBatchNode* m_glowBatch = nullptr;
};
