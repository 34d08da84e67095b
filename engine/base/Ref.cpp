/*
 * Counts references and deletes the object when the count reaches zero; autorelease() leaves the
 * count alone and the later release to the pool.
 */
#include "base/Ref.h"

#include <cassert>

#include "base/AutoreleasePool.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(m_referenceCount > 0 && "retain on a deleted object");
    ++m_referenceCount;
}

void Ref::release() {
    assert(m_referenceCount > 0 && "release on a deleted object");
    if (--m_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::shared().addObject(this);
    return this;
}

}  // namespace engine
