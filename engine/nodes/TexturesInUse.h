#pragma once

#include <unordered_set>

namespace engine {

class Node;
class Texture2D;

/// The textures the nodes under `root` (itself included) draw from, shown or not: sprites, sprite
/// and particle batches, particle systems and the sprites of progress timers. A picture no node
/// on stage holds can give its GPU copy back (see Director::releaseIdleTextureCopies).
std::unordered_set<const Texture2D*> texturesInUse(const Node& root);

}  // namespace engine
