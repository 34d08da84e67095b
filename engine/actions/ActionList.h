#pragma once

#include <initializer_list>

#include "actions/Action.h"
#include "base/Vector.h"

namespace engine {

/// The members given to a sequence or spawn, without the null ones; each null member is
/// logged once, naming `owner` ("Sequence", "Spawn") and its place in the list.
Vector<FiniteTimeAction*> nonNullMembers(std::initializer_list<FiniteTimeAction*> actions, const char* owner);

}  // namespace engine
