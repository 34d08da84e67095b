/*
 * Wraps five forms of callback in one instant action. Each create checks its arguments, has make()
 * build the retained base object, then fills the one callback field that matches the kind. From
 * then on m_kind tells clone and update which field is valid; the other callback fields stay null
 * or empty, so kind and field must be set together.
 */
#include "actions/CallFunc.h"

#include "base/Log.h"

namespace engine {

// The object is retained here, before the action reaches the caller; a function callback passes
// null.
CallFunc* CallFunc::make(Kind kind, Ref* object) {
    auto* action = new CallFunc();
    action->m_kind = kind;
    assignRetained(action->m_object, object);
    action->autorelease();
    return action;
}

CallFunc* CallFunc::create(Ref* object, CallSelector selector) {
    if (!object || !selector) {
        log(LogLevel::Warning, "CallFunc: the object or the selector is null");
        return nullptr;
    }
    CallFunc* action = make(Kind::Plain, object);
    action->m_plain = selector;
    return action;
}

CallFunc* CallFunc::create(Ref* object, CallNodeSelector selector) {
    if (!object || !selector) {
        log(LogLevel::Warning, "CallFunc: the object or the selector is null");
        return nullptr;
    }
    CallFunc* action = make(Kind::Node, object);
    action->m_node = selector;
    return action;
}

CallFunc* CallFunc::create(Ref* object, CallNodeDataSelector selector, void* data) {
    if (!object || !selector) {
        log(LogLevel::Warning, "CallFunc: the object or the selector is null");
        return nullptr;
    }
    // The data pointer is stored raw, so it must stay valid until the last call, including calls
    // made by clones.
    CallFunc* action = make(Kind::NodeData, object);
    action->m_nodeData = selector;
    action->m_data = data;
    return action;
}

CallFunc* CallFunc::create(Ref* object, CallObjectSelector selector, Ref* argument) {
    if (!object || !selector) {
        log(LogLevel::Warning, "CallFunc: the object or the selector is null");
        return nullptr;
    }
    CallFunc* action = make(Kind::Object, object);
    action->m_objectSelector = selector;
    assignRetained(action->m_argument, argument);
    return action;
}

CallFunc* CallFunc::create(std::function<void()> function) {
    if (!function) {
        log(LogLevel::Warning, "CallFunc: the function is empty");
        return nullptr;
    }
    // There is no object to retain, so getCallTarget() returns null for this kind.
    CallFunc* action = make(Kind::Function, nullptr);
    action->m_function = std::move(function);
    return action;
}

CallFunc::~CallFunc() {
    releaseAndClear(m_argument);
    releaseAndClear(m_object);
}

// A clone shares the object, data and argument, and takes its own retains on the object and
// argument; a std::function is copied together with what it captured.
CallFunc* CallFunc::clone() const {
    switch (m_kind) {
        case Kind::Plain: return create(m_object, m_plain);
        case Kind::Node: return create(m_object, m_node);
        case Kind::NodeData: return create(m_object, m_nodeData, m_data);
        case Kind::Object: return create(m_object, m_objectSelector, m_argument);
        case Kind::Function: return create(m_function);
    }
    return nullptr;
}

void CallFunc::update(float) {
    // Without a target no kind makes its call, even those that do not pass the node on.
    if (!m_target) return;
    switch (m_kind) {
        case Kind::Plain: (m_object->*m_plain)(); break;
        case Kind::Node: (m_object->*m_node)(m_target); break;
        case Kind::NodeData: (m_object->*m_nodeData)(m_target, m_data); break;
        case Kind::Object: (m_object->*m_objectSelector)(m_argument); break;
        case Kind::Function: m_function(); break;
    }
}

}  // namespace engine
