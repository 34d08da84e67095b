/*
 * Turns host touch events into Touch objects and hands them to the registered handlers. Each
 * handle function converts pixels to design units and calls dispatch, which looks up or creates
 * one Touch per finger id, offers each touch to the targeted handlers, and then passes the
 * unswallowed ones to the standard handlers as a set. While m_dispatching is above zero, removal
 * only flags an entry and new entries are marked pending; the outermost dispatch purges and
 * activates them when it finishes.
 */
#include "core/TouchDispatcher.h"

#include <algorithm>

#include "base/Log.h"
#include "core/GLView.h"

namespace engine {

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
    removeAllDelegates();
    // A finger still down here holds the reference taken when it began.
    for (auto& [id, touch] : m_activeTouches) touch->release();
}

void TouchDispatcher::insertHandler(std::unique_ptr<Handler> handler) {
    handler->order = m_nextOrder++;
    handler->owner->retain();
    // upper_bound puts a new entry after those of equal priority. With priorities 0, 0, 5 in the
    // list, another 0 lands third, before the 5.
    auto at = std::upper_bound(m_handlers.begin(), m_handlers.end(), handler, [](const auto& a, const auto& b) {
        return a->priority < b->priority || (a->priority == b->priority && a->order < b->order);
    });
    m_handlers.insert(at, std::move(handler));
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* handler, Ref* owner, int priority, bool swallows) {
    if (!handler || !owner) return;
    // An owner has one registration at a time, whether targeted or standard. A second add is
    // ignored, even with another priority.
    if (isRegistered(owner)) return;
    // A handler registered during a dispatch waits for the next event.
    insertHandler(std::unique_ptr<Handler>(new Handler{owner, handler, nullptr, priority, 0, swallows, m_dispatching > 0, false, {}}));
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* handler, Ref* owner, int priority) {
    if (!handler || !owner) return;
    if (isRegistered(owner)) return;
    insertHandler(std::unique_ptr<Handler>(new Handler{owner, nullptr, handler, priority, 0, false, m_dispatching > 0, false, {}}));
}

void TouchDispatcher::removeDelegate(Ref* owner) {
    for (auto& handler : m_handlers) {
        if (handler->owner == owner && !handler->removed) {
            // The entry is flagged and detached before the release, because that release may
            // destroy the owner, and code run from its destructor must already find it
            // unregistered.
            handler->removed = true;
            handler->owner = nullptr;
            handler->claimed.clear();
            owner->release();
            break;
        }
    }
    // During a dispatch the entry has to stay in the list, since dispatch walks it by index and
    // still reads the Handler after a callback returns.
    if (m_dispatching == 0) purgeRemoved();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto& handler : m_handlers) {
        if (handler->owner && !handler->removed) {
            Ref* owner = handler->owner;
            handler->removed = true;
            handler->owner = nullptr;
            handler->claimed.clear();
            owner->release();
        }
    }
    if (m_dispatching == 0) purgeRemoved();
}

// Entries flagged as removed don't count, so an owner removed during a dispatch can register again
// before the purge.
bool TouchDispatcher::isRegistered(const Ref* owner) const {
    for (const auto& handler : m_handlers)
        if (handler->owner == owner && !handler->removed) return true;
    return false;
}

void TouchDispatcher::purgeRemoved() {
    m_handlers.erase(std::remove_if(m_handlers.begin(), m_handlers.end(),
                                    [](const auto& h) { return h->removed; }),
                     m_handlers.end());
    // Runs only with no dispatch in progress, so handlers that were waiting can take part from
    // here on.
    for (auto& handler : m_handlers) handler->pending = false;
}

namespace {
// Keeps the order and count of the input, so ids and points still pair up by index in dispatch.
std::vector<Point> toDesign(const GLView& view, const std::vector<Point>& pixels) {
    std::vector<Point> points;
    points.reserve(pixels.size());
    for (const Point& p : pixels) points.push_back(view.convertToDesign(p));
    return points;
}
}  // namespace

void TouchDispatcher::handleTouchesBegin(const GLView& v, const std::vector<int>& ids, const std::vector<Point>& px) {
    dispatch(Phase::Began, ids, toDesign(v, px));
}
void TouchDispatcher::handleTouchesMove(const GLView& v, const std::vector<int>& ids, const std::vector<Point>& px) {
    dispatch(Phase::Moved, ids, toDesign(v, px));
}
void TouchDispatcher::handleTouchesEnd(const GLView& v, const std::vector<int>& ids, const std::vector<Point>& px) {
    dispatch(Phase::Ended, ids, toDesign(v, px));
}
void TouchDispatcher::handleTouchesCancel(const GLView& v, const std::vector<int>& ids, const std::vector<Point>& px) {
    dispatch(Phase::Cancelled, ids, toDesign(v, px));
}

// Works in three steps: gather the touches, call the handlers, then forget touches that ended or
// were cancelled. A handler may call back into this object at any callback, so the local list
// holds its own references.
void TouchDispatcher::dispatch(Phase phase, const std::vector<int>& ids, const std::vector<Point>& points) {
    if (ids.size() != points.size()) {
        log(LogLevel::Warning, "TouchDispatcher: %zu touch ids but %zu locations; event dropped", ids.size(), points.size());
        return;
    }
    // Gather the event's touches: new ones on began, known ones otherwise (unknown ids are
    // stray events from the host, e.g. a finger that went down during a transition).
    std::vector<Touch*> touches;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto found = m_activeTouches.find(ids[i]);
        if (phase == Phase::Began) {
            if (found != m_activeTouches.end()) continue;  // a repeated down for a finger already down
            Touch* touch = Touch::create(ids[i], points[i]);
            // This reference belongs to m_activeTouches and is released when the touch ends or the
            // dispatcher is destroyed.
            touch->retain();
            m_activeTouches[ids[i]] = touch;
            touches.push_back(touch);
        } else if (found != m_activeTouches.end()) {
            found->second->setLocation(points[i]);
            touches.push_back(found->second);
        }
    }
    if (touches.empty()) return;
    for (Touch* touch : touches) touch->retain();  // survive the end of the touch below

    // Disabling skips only the handler calls. The map and the touch locations are still updated,
    // so fingers that go down or up meanwhile stay correctly counted.
    if (m_dispatchEvents) {
        ++m_dispatching;
        std::vector<Touch*> unswallowed;
        // Index loop over a list that may grow (new handlers wait, flagged) or lose owners.
        for (Touch* touch : touches) {
            bool swallowed = false;
            // A swallowing claim ends the walk for this touch. If A (priority 0, not swallowing)
            // and B (priority 1, swallowing) both claim it, both get its moves, but a handler at
            // priority 2 doesn't.
            for (std::size_t i = 0; i < m_handlers.size() && !swallowed; ++i) {
                Handler* h = m_handlers[i].get();
                if (!h->targeted || h->removed || h->pending) continue;
                Ref* owner = h->owner;
                owner->retain();  // a handler may remove itself (and be released) while handling
                if (phase == Phase::Began) {
                    // A handler that removes itself inside touchBegan makes no claim even if it
                    // returns true, and the touch goes on to the next handler.
                    if (h->targeted->touchBegan(touch) && !h->removed) {
                        h->claimed.push_back(touch);
                        swallowed = h->swallows;
                    }
                } else {
                    auto claimed = std::find(h->claimed.begin(), h->claimed.end(), touch);
                    if (claimed != h->claimed.end()) {
                        // Erased before the callback, because the callback may remove the handler,
                        // which clears the list and would invalidate the iterator.
                        if (phase != Phase::Moved) h->claimed.erase(claimed);
                        if (phase == Phase::Moved) h->targeted->touchMoved(touch);
                        else if (phase == Phase::Ended) h->targeted->touchEnded(touch);
                        else h->targeted->touchCancelled(touch);
                        swallowed = h->swallows;
                    }
                }
                owner->release();
            }
            if (!swallowed) unswallowed.push_back(touch);
        }
        // One call carries the whole set: if fingers 1 and 2 go down together and 1 is swallowed,
        // standard handlers get a single call with finger 2.
        if (!unswallowed.empty()) {
            for (std::size_t i = 0; i < m_handlers.size(); ++i) {
                Handler* h = m_handlers[i].get();
                if (!h->standard || h->removed || h->pending) continue;
                Ref* owner = h->owner;
                owner->retain();
                switch (phase) {
                    case Phase::Began: h->standard->touchesBegan(unswallowed); break;
                    case Phase::Moved: h->standard->touchesMoved(unswallowed); break;
                    case Phase::Ended: h->standard->touchesEnded(unswallowed); break;
                    case Phase::Cancelled: h->standard->touchesCancelled(unswallowed); break;
                }
                owner->release();
            }
        }
        // A callback may start a nested dispatch, so only the outermost one may purge.
        if (--m_dispatching == 0) purgeRemoved();
    }

    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        for (Touch* touch : touches) {
            // Claims are plain pointers, so those left over, for example when dispatching was
            // disabled, must go before the touch is released.
            for (auto& h : m_handlers) h->claimed.erase(std::remove(h->claimed.begin(), h->claimed.end(), touch), h->claimed.end());
            auto found = m_activeTouches.find(touch->getID());
            // The pointer is compared as well as the id, since a nested dispatch may have ended
            // this touch and started a new one under the same id.
            if (found != m_activeTouches.end() && found->second == touch) {
                m_activeTouches.erase(found);
                touch->release();
            }
        }
    }
    for (Touch* touch : touches) touch->release();
}

}  // namespace engine
