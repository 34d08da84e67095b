#pragma once

/// Where a level sends its end. The level scene knows nothing of who opened it: whoever opens a
/// level (the map) passes itself as the receiver, and on each of these calls takes the screen
/// back and books what it was told. The level has already halted its play when it calls.
class LevelResult {
public:
    /// The numbers a level ends with. `fill` is the flask gauge's fill (5.2 is full), `perfect`
    /// whether the flask was full; stars and score are 0 for a failed level.
    struct Outcome {
        int levelNumber;  // 1-based
        float fill;
        bool perfect;
        int stars;
        int score;
    };

    /// The win's banner has shown and the hold after it is over.
    virtual void levelWon(const Outcome& outcome) = 0;
    /// The last life is gone and the failure sequence has played.
    virtual void levelLost(const Outcome& outcome) = 0;
    /// The player left through the pause menu.
    virtual void levelLeft(int levelNumber) = 0;
    /// The level's music has faded out after the level ended; the receiver starts its own music
    /// if its screen is the one showing.
    virtual void levelMusicEnded() = 0;

protected:
    ~LevelResult() = default;
};
