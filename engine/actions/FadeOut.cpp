/*
 * Sets up FadeTo with a target of 0; the reverse fades to 255, not to the opacity the node started
 * from.
 */
#include "actions/FadeOut.h"

#include "actions/FadeIn.h"

namespace engine {

FadeOut* FadeOut::create(float seconds) {
    auto* action = new FadeOut();
    action->initWithOpacity(seconds, 0);
    action->autorelease();
    return action;
}

FadeOut* FadeOut::clone() const { return create(m_duration); }
FiniteTimeAction* FadeOut::reverse() const { return FadeIn::create(m_duration); }

}  // namespace engine
