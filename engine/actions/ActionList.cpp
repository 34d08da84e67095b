/*
 * Filters null members out of an action list, keeping the order of the rest.
 */
#include "actions/ActionList.h"

#include "base/Log.h"

namespace engine {

Vector<FiniteTimeAction*> nonNullMembers(std::initializer_list<FiniteTimeAction*> actions, const char* owner) {
    Vector<FiniteTimeAction*> members;
    std::size_t index = 0;
    for (FiniteTimeAction* action : actions) {
        if (action)
            members.pushBack(action);
        else
            log(LogLevel::Warning, "%s: member %zu is null; skipped", owner, index);
        // Nulls count too: in {a, null, b} the warning names member 1.
        ++index;
    }
    return members;
}

}  // namespace engine
