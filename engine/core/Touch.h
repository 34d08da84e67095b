#pragma once

#include <vector>

#include "base/Geometry.h"
#include "base/Ref.h"

namespace engine {

/// One finger on the screen, in design units.
class Touch : public Ref {
public:
    static Touch* create(int id, const Point& location);

    int getID() const { return m_id; }
    Point getLocation() const { return m_location; }
    Point getPreviousLocation() const { return m_previousLocation; }
    Point getStartLocation() const { return m_startLocation; }
    /// Moves the touch; the old location becomes the previous one.
    void setLocation(const Point& location);

private:
    Touch(int id, const Point& location);
    int m_id;
    Point m_location;
    Point m_previousLocation;
    Point m_startLocation;
};

/// A handler that takes single touches: it claims a touch by returning true from
/// touchBegan, and then gets that touch's moves, end or cancel.
class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool touchBegan(Touch* touch) = 0;
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch*) {}
};

/// A handler that gets every touch of an event that no swallowing handler took, as a set.
class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void touchesBegan(const std::vector<Touch*>&) {}
    virtual void touchesMoved(const std::vector<Touch*>&) {}
    virtual void touchesEnded(const std::vector<Touch*>&) {}
    virtual void touchesCancelled(const std::vector<Touch*>&) {}
};

}  // namespace engine
