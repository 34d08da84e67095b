#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "nodes/Node.h"

namespace engine {

/// The part of the screen that a new frame changes, found by comparing what every node draws
/// with what it drew in the frame last drawn. A host whose screen keeps the last frame draws and
/// shows only that part: a glint sweeping a small field then costs the field, not the screen.
class ScreenDamage {
public:
    enum class Kind {
        None,       // the same picture
        Region,     // only `region` (scene units) can differ
        Everything  // no smaller part is known
    };
    struct Result {
        Kind kind = Kind::Everything;
        Rect region;
    };

    /// Compares `scene` as it would draw now with the frame measured last, and keeps the new
    /// pieces as the frame the screen will show (call it only for frames that are drawn).
    Result measure(const Node& scene);
    /// The screen shows nothing known (a new window, a frame drawn some other way): the next
    /// measure answers Everything.
    void forget();

private:
    Result compare(const Node& scene) const;

    const Node* m_scene = nullptr;
    std::vector<DrawnPiece> m_pieces;  // of the last frame measured
    std::vector<DrawnPiece> m_scratch;
    bool m_known = false;
};

}  // namespace engine
