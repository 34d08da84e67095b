#pragma once

namespace engine {

/// Intrusive reference count shared by every engine object.
///
/// A new object starts with one reference, owned by whoever created it. `create(...)` factories
/// hand that reference to the autorelease pool, so the caller gets an object that lives until the
/// end of the frame unless something retains it. Parents retain their children and `Vector<T>`
/// retains its elements.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    /// Adds one reference.
    void retain();
    /// Drops one reference; the object is deleted when the last one goes.
    /// @warning Releasing more often than retained is a bug; it aborts in debug builds.
    void release();
    /// Hands one reference to the current autorelease pool, which releases it when drained.
    Ref* autorelease();

    unsigned getReferenceCount() const { return m_referenceCount; }

protected:
    Ref() = default;

private:
    unsigned m_referenceCount = 1;
};

/// Retains `value`, releases the old `slot` content, stores `value`. Safe for self-assignment.
template <typename T>
void assignRetained(T*& slot, T* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

/// Releases `slot` (if any) and clears it.
template <typename T>
void releaseAndClear(T*& slot) {
    if (slot) {
        T* old = slot;
        slot = nullptr;
        old->release();
    }
}

}  // namespace engine
