#pragma once

namespace engine {
class Animation;
}

/// A frame animation a level part keeps for the run, released with the part.
class HeldAnimation {
public:
    HeldAnimation() = default;
    HeldAnimation(const HeldAnimation&) = delete;
    HeldAnimation& operator=(const HeldAnimation&) = delete;
    ~HeldAnimation();

    /// The "%03d" frames first..last of `pattern` (and `extraLastFrame` after them), 0.033 s each;
    /// frames the cache lacks are left out.
    void load(const char* pattern, int first, int last, const char* extraLastFrame = nullptr);
    engine::Animation* get() const { return m_animation; }

private:
    engine::Animation* m_animation = nullptr;
};
