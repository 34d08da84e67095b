#pragma once

#include <string>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

/// The picture behind each level and the shading over it; water levels add falling water and
/// rising bubbles.
class LevelBackground {
public:
    /// The picture of the next background of level `levelNumber` (1-based), taking the turn of
    /// its group of levels: the group's process-wide counter advances by one. 13 for water levels.
    static int nextPicture(int levelNumber);
    /// The group counters as a new process has them.
    static void resetRotation();

    /// The two shadings on `layer`, once.
    void build(engine::Node& layer);
    /// The picture of level `levelNumber` in its turn, replacing the last one.
    void show(int levelNumber);
    /// The picture goes (leaving the stage).
    void remove();

    // Views for tests.
    engine::Sprite* getPicture() const { return m_picture; }
    /// The picture's image file, "backgr%d.jpg".
    const std::string& getFile() const { return m_file; }

private:
    engine::Node* m_layer = nullptr;
    engine::Sprite* m_gradientTop = nullptr;
    engine::Sprite* m_gradientBottom = nullptr;
    engine::Sprite* m_picture = nullptr;
    std::string m_file;
};
