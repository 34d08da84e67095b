/*
 * Sets up FadeTo with a target of 255; the reverse fades to 0, not to the opacity the node started
 * from.
 */
#include "actions/FadeIn.h"

#include "actions/FadeOut.h"

namespace engine {

FadeIn* FadeIn::create(float seconds) {
    auto* action = new FadeIn();
    action->initWithOpacity(seconds, 255);
    action->autorelease();
    return action;
}

FadeIn* FadeIn::clone() const { return create(m_duration); }
FiniteTimeAction* FadeIn::reverse() const { return FadeOut::create(m_duration); }

}  // namespace engine
