#pragma once

#include <functional>

#include "actions/Action.h"
#include "core/Selectors.h"

namespace engine {

/// Calls back into game code at once: the step of a sequence that runs logic after an animation.
///
/// The object whose member is called, and the object passed to a CallObjectSelector, are
/// retained for as long as this action lives, so a pending callback can never run on a destroyed
/// object. The flip side: a node that holds a call back to itself in an action stays alive until
/// the action ends or is stopped (cleanup, stopAllActions, or the director's reset).
class CallFunc : public ActionInstant {
public:
    /// Autoreleased. Calls `(object->*selector)()`. Null (with a log line) when either is null.
    static CallFunc* create(Ref* object, CallSelector selector);
    /// Autoreleased. Calls `(object->*selector)(node)` with the node this action runs on.
    static CallFunc* create(Ref* object, CallNodeSelector selector);
    /// Autoreleased. Calls `(object->*selector)(node, data)`; `data` is passed through untouched
    /// (not owned).
    static CallFunc* create(Ref* object, CallNodeDataSelector selector, void* data);
    /// Autoreleased. Calls `(object->*selector)(argument)`; `argument` (may be null) is retained.
    static CallFunc* create(Ref* object, CallObjectSelector selector, Ref* argument);
    /// Autoreleased. Calls `function()`. Null (with a log line) when it is empty. Whatever the
    /// function captures is its own business: capture only what outlives the action.
    static CallFunc* create(std::function<void()> function);

    CallFunc* clone() const override;
    /// The same call (autoreleased).
    CallFunc* reverse() const override { return clone(); }
    /// Makes the call.
    void update(float t) override;

    /// The object whose member is called; null for a function. Not retained for the caller.
    Ref* getCallTarget() const { return m_object; }
    ~CallFunc() override;

protected:
    CallFunc() = default;
    enum class Kind { Plain, Node, NodeData, Object, Function };
    static CallFunc* make(Kind kind, Ref* object);

    Kind m_kind = Kind::Function;
    Ref* m_object = nullptr;  // retained
    CallSelector m_plain = nullptr;
    CallNodeSelector m_node = nullptr;
    CallNodeDataSelector m_nodeData = nullptr;
    CallObjectSelector m_objectSelector = nullptr;
    void* m_data = nullptr;
    Ref* m_argument = nullptr;  // retained
    std::function<void()> m_function;
};

}  // namespace engine
