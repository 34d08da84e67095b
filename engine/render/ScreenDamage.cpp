/*
 * Finds the part of the picture that differs from the last measured frame. measure collects the
 * scene's drawn pieces into a scratch list, compare matches them by node against the kept list,
 * and the new list then replaces the old one. Changed, added and vanished pieces grow one
 * rectangle; an unknown previous frame, another scene, a reordering or a change in a piece marked
 * anywhere gives Everything instead.
 */
#include "render/ScreenDamage.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

Rect unite(const Rect& a, const Rect& b) {
    // An empty rectangle adds nothing, so its position must not stretch the union. Joining
    // (0,0,10,10) with (20,5,10,10) gives (0,0,30,15).
    if (a.size.width <= 0 || a.size.height <= 0) return b;
    if (b.size.width <= 0 || b.size.height <= 0) return a;
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool isEmpty(const Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

}  // namespace

ScreenDamage::Result ScreenDamage::measure(const Node& scene) {
    m_scratch.clear();
    scene.collectDrawnPieces(m_scratch);
    const Result result = compare(scene);
    // Swap only after compare, which reads m_pieces as the old frame and m_scratch as the new one.
    m_pieces.swap(m_scratch);
    m_scene = &scene;
    m_known = true;
    return result;
}

void ScreenDamage::forget() {
    m_known = false;
    m_pieces.clear();
    m_scene = nullptr;
}

ScreenDamage::Result ScreenDamage::compare(const Node& scene) const {
    Result everything;
    if (!m_known || m_scene != &scene) return everything;
    std::unordered_map<const Node*, std::size_t> before;
    before.reserve(m_pieces.size());
    for (std::size_t i = 0; i < m_pieces.size(); ++i) before.emplace(m_pieces[i].node, i);

    Rect region;
    std::vector<bool> stillThere(m_pieces.size(), false);
    std::size_t lastOrder = 0;
    bool firstCommon = true;
    for (const DrawnPiece& now : m_scratch) {
        const auto found = before.find(now.node);
        if (found == before.end()) {  // new on the screen
            if (now.anywhere) return everything;
            region = unite(region, now.bounds);
            continue;
        }
        const DrawnPiece& was = m_pieces[found->second];
        stillThere[found->second] = true;
        // Pieces kept from the last frame must keep their order: two of them that swapped
        // would change where they overlap, and neither needs to have changed to do it.
        if (!firstCommon && found->second < lastOrder) return everything;
        firstCommon = false;
        // Old indices must rise along the new list: 0, 2, 3 passes, while 0, 2, 1 ends in
        // Everything.
        lastOrder = found->second;
        if (now.state == was.state) continue;
        if (now.anywhere || was.anywhere) return everything;
        // Both bounds count, since a moved piece uncovers its old place.
        region = unite(region, unite(was.bounds, now.bounds));
    }
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        if (stillThere[i]) continue;
        if (m_pieces[i].anywhere) return everything;  // gone from the screen
        region = unite(region, m_pieces[i].bounds);
    }
    Result result;
    result.kind = isEmpty(region) ? Kind::None : Kind::Region;
    result.region = region;
    return result;
}

}  // namespace engine
