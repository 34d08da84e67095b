/*
 * Keeps one list of observers and walks it by index on each post. Removal only flags an entry;
 * flagged entries are erased once m_posting is back to 0, so callbacks may add, remove or post
 * again without shifting the entries an outer post is still walking.
 */
#include "core/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(Ref* observer, CallObjectSelector selector, const std::string& name) {
    // The selector is not compared: a second one for the same observer and name is ignored.
    for (const Observer& o : m_observers)
        if (o.target == observer && o.name == name && !o.removed) return;
    m_observers.push_back({observer, selector, name, false});
}

void NotificationCenter::removeObserver(Ref* observer, const std::string& name) {
    for (Observer& o : m_observers)
        if (o.target == observer && o.name == name) o.removed = true;
    if (m_posting == 0)
        m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(), [](const Observer& o) { return o.removed; }),
                          m_observers.end());
}

void NotificationCenter::removeAllObservers(Ref* observer) {
    for (Observer& o : m_observers)
        if (o.target == observer) o.removed = true;
    if (m_posting == 0)
        m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(), [](const Observer& o) { return o.removed; }),
                          m_observers.end());
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++m_posting;
    const std::size_t count = m_observers.size();  // later additions wait for the next post
    for (std::size_t i = 0; i < count; ++i) {
        // Copied because a callback that adds an observer can reallocate the vector. The flag is
        // read at this moment, so an observer removed by an earlier callback is skipped in this
        // same post.
        const Observer o = m_observers[i];
        if (!o.removed && o.name == name) (o.target->*o.selector)(object);
    }
    --m_posting;
    if (m_posting == 0)
        m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(), [](const Observer& o) { return o.removed; }),
                          m_observers.end());
}

}  // namespace engine
