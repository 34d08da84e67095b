#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LevelFile.h"
#include "Shapes.h"

class b2Body;

namespace levels {

/// A device screen: its frame in pixels. The game picks its design size from the frame as it does
/// on a phone, so the level's 640-unit frame is re-centred and the stage's edges move with it.
struct Screen {
    int frameWidth = 640;
    int frameHeight = 1136;
};

/// One frame for each design size a player can meet (640 x 1136, 640 x 960, 640 x 1066.67,
/// 709 x 1136, 710 x 1136 and 768 x 1024), the everyday phone first.
const std::vector<Screen>& playerScreens();
/// The design size the game picks for the screen, as "768x1024" (fractions rounded).
std::string designName(const Screen& screen);
/// Reads "WxH" as a frame in pixels, each side 1 to 8192.
bool parseScreen(const std::string& text, Screen* screen);

/// What the tool sees of one block while a level plays.
struct BlockState {
    int type = 0;
    int material = 0;
    bool inPlay = false;  // not shattered or removed
    float x = 0.0f;       // design units, screen coordinates
    float y = 0.0f;
    float vx = 0.0f;      // m/s
    float vy = 0.0f;
    float spin = 0.0f;    // rad/s
    b2Body* body = nullptr;
};

/// One level played headless in the game's own level scene, one fixed 1/60 s frame at a time, as
/// the desktop host plays it with --fixed-dt. A session is made once per process; branches of a
/// search fork the process.
class Session {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    static constexpr float kCalmLinear = 0.07f;   // m/s
    static constexpr float kCalmAngular = 0.07f;  // rad/s

    virtual ~Session() = default;

    /// Builds the level from the file's bytes through the game's loader and puts it on stage. The
    /// first frame() after this is the level's first frame.
    virtual bool open(const std::string& fileData, int levelNumber, std::string* reason) = 0;
    /// Taps at a design point: the touch goes down before the next frame and up before the one
    /// after.
    virtual void tap(float x, float y) = 0;
    /// One frame of 1/60 s.
    virtual void frame() = 0;
    /// Frames run since open().
    virtual long frames() const = 0;

    /// Every block of the level, in file order.
    virtual std::vector<BlockState> blocks() const = 0;
    /// A design point inside block `index` now (the centre of its largest polygon), or false.
    virtual bool tapPoint(int index, float* x, float* y) const = 0;
    /// Sets a block's material as a game power or a green tap would (the flask follows).
    virtual void setMaterial(int index, int material) = 0;
    /// Moves a block sideways by `dx` design units before the level's first step, as its start
    /// position (a replay keeps it).
    virtual void shiftBlock(int index, float dx) = 0;

    /// Reseeds the game's own random choices (green blocks, effects).
    virtual void seedRandom(unsigned long seed) = 0;

    /// The level detected its win (calm for 1.5 s with no blue or green left).
    virtual bool won() const = 0;
    virtual int stars() const = 0;
    /// Lives are gone.
    virtual bool failed() const = 0;
    /// Taps are taken (the first 0.2 s on stage are over and play is not halted).
    virtual bool playable() const = 0;

    /// Pairs of blocks whose outlines overlap by more than `tolerance` design units at this moment
    /// (Box2D's collision of their fixtures, skins discounted), as "i-j" with file indices from 1.
    std::vector<std::string> overlaps(float tolerance) const;

    /// True when every block in play moves slower than the calm thresholds.
    bool calm() const;
    /// Blue or green blocks still in play.
    int blocksToClear() const;
    /// Red blocks no longer in play.
    int redLost() const;
};

/// The session of this build: the game's level scene, set up headless on `screen` (silent audio,
/// a store in a temporary folder, every tutorial marked done except level 1's, which always runs).
/// `resourceRoots` are searched in order. Null with `reason` when the game cannot start.
/// The game lays its scenes out once per process, so a process holds sessions of one screen only:
/// `withSession` gives any other screen a fresh process of its own.
std::unique_ptr<Session> makeSession(const std::vector<std::string>& resourceRoots, std::string* reason,
                                     const Screen& screen = Screen());

/// Runs `work` with a session on `screen` in a child process that starts without the game (the
/// program's start, before any session, as a fresh launch would be) and returns its text; false
/// with `reason` when the game does not start there or the child fails.
bool withSession(const std::vector<std::string>& resourceRoots, const Screen& screen,
                 const std::function<std::string(Session&)>& work, std::string* out, std::string* reason);

}  // namespace levels
