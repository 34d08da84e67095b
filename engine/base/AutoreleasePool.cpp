#include "base/AutoreleasePool.h"

#include <algorithm>

#include "base/Ref.h"

namespace engine {

AutoreleasePool& AutoreleasePool::shared() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) { m_objects.push_back(object); }

void AutoreleasePool::drain() {
    // Releasing may delete objects whose destructors autorelease others; those stay for later.
    std::vector<Ref*> pending;
    pending.swap(m_objects);
    for (Ref* object : pending) object->release();
    // The next frame's objects go into this frame's storage rather than growing a new one.
    pending.clear();
    if (m_objects.empty()) m_objects.swap(pending);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace engine
