/*
 * Boxes values in new objects whose first reference goes to the autorelease pool, so a caller that
 * keeps one must retain it.
 */
#include "base/Value.h"

namespace engine {

Integer* Integer::create(int value) {
    auto* object = new Integer(value);
    object->autorelease();
    return object;
}

String* String::create(std::string value) {
    auto* object = new String(std::move(value));
    object->autorelease();
    return object;
}

}  // namespace engine
