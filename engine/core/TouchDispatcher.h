#pragma once

#include <map>
#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "core/Touch.h"

namespace engine {

class GLView;

/// Hands touches to handlers. Each touch is first offered to the targeted handlers in increasing
/// priority value (ties in registration order); one that claims it in touchBegan gets its moves and
/// its end or cancel, and if it swallows, later handlers never see it. The standard handlers then
/// get, in priority order, the touches of the event that nobody swallowed.
///
/// Handlers are Ref objects and are retained while registered. Registering or removing a handler
/// while a touch is being dispatched is safe: a removed handler gets nothing more, a new one
/// takes part from the next event.
class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    /// `owner` is the Ref that implements `handler` (usually the same object).
    void addTargetedDelegate(TargetedTouchDelegate* handler, Ref* owner, int priority, bool swallowsTouches);
    void addStandardDelegate(StandardTouchDelegate* handler, Ref* owner, int priority);
    /// Removes every registration of `owner`; touches it had claimed are forgotten.
    void removeDelegate(Ref* owner);
    void removeAllDelegates();
    bool isRegistered(const Ref* owner) const;

    /// While disabled (during scene transitions), touches are dropped.
    void setDispatchEvents(bool enabled) { m_dispatchEvents = enabled; }
    bool isDispatchEvents() const { return m_dispatchEvents; }

    /// Input from the host: touch ids and locations in view pixels (origin top-left), converted to
    /// design units through `view`. One call is one event (two fingers down together: one call).
    void handleTouchesBegin(const GLView& view, const std::vector<int>& ids, const std::vector<Point>& pixels);
    void handleTouchesMove(const GLView& view, const std::vector<int>& ids, const std::vector<Point>& pixels);
    void handleTouchesEnd(const GLView& view, const std::vector<int>& ids, const std::vector<Point>& pixels);
    void handleTouchesCancel(const GLView& view, const std::vector<int>& ids, const std::vector<Point>& pixels);

    /// The same, in design units (tests and scripted input).
    enum class Phase { Began, Moved, Ended, Cancelled };
    void dispatch(Phase phase, const std::vector<int>& ids, const std::vector<Point>& designPoints);

    /// Touches currently down.
    std::size_t getActiveTouchCount() const { return m_activeTouches.size(); }

private:
    struct Handler {
        Ref* owner;
        TargetedTouchDelegate* targeted;
        StandardTouchDelegate* standard;
        int priority;
        unsigned order;
        bool swallows;
        bool pending;  // registered during a dispatch: takes part from the next event
        bool removed;
        std::vector<Touch*> claimed;  // not retained: m_activeTouches holds them
    };
    void insertHandler(std::unique_ptr<Handler> handler);
    void purgeRemoved();

    std::vector<std::unique_ptr<Handler>> m_handlers;  // sorted by (priority, order)
    std::map<int, Touch*> m_activeTouches;              // retained
    unsigned m_nextOrder = 0;
    int m_dispatching = 0;
    bool m_dispatchEvents = true;
};

}  // namespace engine
