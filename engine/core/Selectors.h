#pragma once

#include "base/Ref.h"

namespace engine {

class Node;

/// Member callbacks the engine calls back into, the way game objects name their handlers:
/// `selector(&Map::tick)` (below). The object is always the one that registered.
using ScheduleSelector = void (Ref::*)(float dt);
using CallSelector = void (Ref::*)();
using CallNodeSelector = void (Ref::*)(Node* node);
using CallNodeDataSelector = void (Ref::*)(Node* node, void* data);
using CallObjectSelector = void (Ref::*)(Ref* object);

/// A scheduled selector with this repeat count runs until unscheduled.
constexpr unsigned kRepeatForever = 0xfffffffeu;

/// Turns a member function of a Ref subclass into the matching selector type:
/// `node->schedule(selector(&Map::tick), 1.0f)`.
template <typename T>
ScheduleSelector selector(void (T::*method)(float)) { return static_cast<ScheduleSelector>(method); }
template <typename T>
CallSelector selector(void (T::*method)()) { return static_cast<CallSelector>(method); }
template <typename T>
CallNodeSelector selector(void (T::*method)(Node*)) { return static_cast<CallNodeSelector>(method); }
template <typename T>
CallNodeDataSelector selector(void (T::*method)(Node*, void*)) { return static_cast<CallNodeDataSelector>(method); }
template <typename T>
CallObjectSelector selector(void (T::*method)(Ref*)) { return static_cast<CallObjectSelector>(method); }

}  // namespace engine
