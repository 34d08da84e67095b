#pragma once

#include <vector>

namespace engine {

class Ref;

/// Objects autoreleased during a frame, released together when the director drains the pool
/// at the end of the frame. There is one pool; the engine runs on one thread.
class AutoreleasePool {
public:
    static AutoreleasePool& shared();

    void addObject(Ref* object);
    /// Releases every pending object. Objects autoreleased while draining wait for the next drain.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
};

}  // namespace engine
