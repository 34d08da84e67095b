#pragma once

#include "nodes/Node.h"

namespace engine {

/// The root of what the director shows: as big as the design area, anchored at its centre.
class Scene : public Node {
public:
    /// Autoreleased.
    static Scene* create();
    bool init() override;
    const char* getDescription() const override { return "Scene"; }

protected:
    Scene() = default;
};

}  // namespace engine
