#pragma once

namespace engine {

/// What the progress actions need from the node they run on: a progress timer (a radial or bar
/// reveal of a sprite) implements this. Progress actions on any other node only take their time.
class PercentageTarget {
public:
    /// Percent shown, 0..100.
    virtual void setPercentage(float percent) = 0;
    /// Percent shown now, 0..100.
    virtual float getPercentage() const = 0;

protected:
    ~PercentageTarget() = default;
};

}  // namespace engine
