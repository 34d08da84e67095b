#pragma once

/// A counter shown on screen that walks to its stored value one step per frame: amounts up to 49
/// count one unit a frame, larger ones arrive in about 50 frames, and the shown value always
/// lands exactly on the target.
class CountUp {
public:
    static constexpr int kFrames = 50;
    static constexpr int kNoSound = -1;

    /// Adds `amount` to what is still to count; `loopSound` starts the ticking sound when none
    /// plays yet.
    void add(int amount, bool loopSound);
    /// One frame of counting. True when the shown value changed.
    bool tick();
    /// Shows `value` at once and forgets anything pending (its sound stops).
    void reset(int value);
    /// Stops the ticking sound if it plays.
    void stopSound();

    bool isCounting() const { return m_counting; }
    int getDisplayed() const { return m_displayed; }
    int getRemaining() const { return m_remaining; }
    int getSoundId() const { return m_soundId; }

private:
    bool m_counting = false;
    int m_remaining = 0;
    int m_step = 0;
    int m_displayed = 0;
    int m_soundId = kNoSound;
};
