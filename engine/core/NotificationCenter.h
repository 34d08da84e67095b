#pragma once

#include <string>
#include <vector>

#include "core/Selectors.h"

namespace engine {

/// The come-to-foreground notification, sent by the host when the app returns.
constexpr const char* kEventComeToForeground = "event_come_to_foreground";

/// Named notifications delivered to registered observers, in the order they registered.
/// Observers are not retained; an observer removes itself before it dies.
class NotificationCenter {
public:
    static NotificationCenter& getInstance();

    /// `(observer->*selector)(object)` on every post of `name`. Registering twice changes nothing.
    void addObserver(Ref* observer, CallObjectSelector selector, const std::string& name);
    void removeObserver(Ref* observer, const std::string& name);
    void removeAllObservers(Ref* observer);
    /// Calls the observers of `name` with `object` (may be null). Observers added or removed by
    /// a callback take effect for the next post.
    void postNotification(const std::string& name, Ref* object = nullptr);

private:
    struct Observer {
        Ref* target;
        CallObjectSelector selector;
        std::string name;
        bool removed;
    };
    std::vector<Observer> m_observers;
    int m_posting = 0;
};

}  // namespace engine
