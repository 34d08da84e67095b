/*
 * Runs the wait for new lives from a deadline kept in storage, with the wall clock deciding when
 * it is over. Arming stores the deadline, resuming reads it back and either grants or shows the
 * time left, and both the one-second tick and a delayed action lead to the same deadline check.
 * The stored step picks the wait and the batch, and a grant moves it on. The lives themselves are
 * added by the listener.
 */
#include "map/LivesRefill.h"

#include <algorithm>
#include <cstdio>

#include "General/Host.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "map/WallClock.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

// The two tables share one index: step 0 waits 60 s for 5 lives, step 4 waits 600 s for 15.
const int LivesRefill::kWaitSeconds[kSteps] = {60, 180, 300, 420, 600};
const int LivesRefill::kLifesGranted[kSteps] = {5, 7, 9, 11, 15};

namespace {
constexpr int kNoDeadline = -1;
}  // namespace

LivesRefill* LivesRefill::create(Listener* listener) {
    auto* refill = new LivesRefill(listener);
    refill->init();
    refill->autorelease();
    return refill;
}

int LivesRefill::currentStep() {
    const int step = ObjCCalls::getTimeAddLifes();
    if (step < 0 || step >= kSteps) {
        engine::log("Lives refill: stored step %d is out of range; using %d", step, std::clamp(step, 0, kSteps - 1));
        return std::clamp(step, 0, kSteps - 1);
    }
    return step;
}

void LivesRefill::formatCountdown(int seconds, char* text, std::size_t size) {
    seconds = std::max(seconds, 0);
    std::snprintf(text, size, "%02d:%02d", seconds / 60, seconds % 60);
}

// The fallback stands in when no deadline is stored. On step 0 with now at 1000, a stored 5000 is
// cut to 1060 and written back, while a deadline already past is returned unchanged.
long long LivesRefill::storedDeadline(long long now, long long fallback) {
    const long long deadline = ObjCCalls::getAddLifesDeadline(static_cast<int>(fallback));
    const long long latest = now + kWaitSeconds[currentStep()];
    if (deadline > latest) {
        engine::log("Lives refill: the stored deadline is %lld s away, more than the wait; it now ends in %d s",
                    deadline - now, kWaitSeconds[currentStep()]);
        ObjCCalls::setAddLifesDeadline(static_cast<int>(latest));
        return latest;
    }
    return deadline;
}

// Each call without lives restarts the full wait from now, so code that only wants to continue a
// countdown must use resumeCountdown.
void LivesRefill::armDeadline() {
    if (GameData::getLifes() > 0) return;
    const int wait = kWaitSeconds[currentStep()];
    Host::get().add500CoinsNotification(wait);
    ObjCCalls::setAddLifesDeadline(static_cast<int>(WallClock::now() + wait));
}

void LivesRefill::startCountdown() {
    if (GameData::getLifes() > 0) return;
    armDeadline();
    resumeCountdown();
}

void LivesRefill::resumeCountdown() {
    if (GameData::getLifes() > 0) return;
    // No lives and no deadline (lives taken away outside a level): the wait starts now and is
    // kept, or every start would count it from the beginning again.
    if (ObjCCalls::getAddLifesDeadline(kNoDeadline) == kNoDeadline) armDeadline();
    const long long now = WallClock::now();
    const long long deadline = storedDeadline(now, now + kWaitSeconds[currentStep()]);
    if (now >= deadline) {
        checkDeadline();
        return;
    }
    m_secondsLeft = static_cast<int>(deadline - now);
    if (m_listener) m_listener->refillCountdownShown(m_secondsLeft);
    // A back-up for the tick, a little after the deadline.
    using namespace engine;
    // Repeated resumes would otherwise pile up wake-ups; the tag keeps one.
    stopActionByTag(kBackupTag);
    Action* backup = Sequence::create(DelayTime::create(float(m_secondsLeft + 5)),
                                      CallFunc::create(this, selector(&LivesRefill::wakeUp)));
    backup->setTag(kBackupTag);
    runAction(backup);
}

void LivesRefill::checkDeadline() {
    if (GameData::getLifes() > 0) return;
    // With a fallback of 0, a missing deadline counts as passed.
    if (WallClock::now() < storedDeadline(WallClock::now(), 0)) return;
    // Read before the stored step moves on, so the batch belongs to the wait just finished. Steps
    // 0 to 3 advance by one and step 4 stays at 4.
    const int step = currentStep();
    ObjCCalls::setTimeAddLifes(std::min(step, 3) + 1);
    m_secondsLeft = 0;
    stopActionByTag(kBackupTag);
    unscheduleTick();
    if (m_listener) m_listener->refillGranted(kLifesGranted[step]);
}

void LivesRefill::wakeUp() {
    checkDeadline();
    // The frames ran ahead of the wall clock (a slow or stepped run): count the rest again.
    if (GameData::getLifes() <= 0) resumeCountdown();
}

void LivesRefill::timeOneSec(float) {
    if (m_secondsLeft < 1) return;
    // Counted from the wall clock each second, so a clock moved meanwhile is followed at once.
    const long long now = WallClock::now();
    // The tick never grants by itself: at zero it goes through wakeUp, which checks the stored
    // deadline again.
    m_secondsLeft = static_cast<int>(std::max<long long>(storedDeadline(now, now) - now, 0));
    if (m_secondsLeft == 0) {
        wakeUp();
        return;
    }
    char text[16];
    formatCountdown(m_secondsLeft, text, sizeof text);
    if (m_listener) m_listener->refillCountdownText(text);
}

void LivesRefill::scheduleTick() {
    if (!isTickScheduled()) schedule(engine::selector(&LivesRefill::timeOneSec), 1.0f);
}

void LivesRefill::unscheduleTick() { unschedule(engine::selector(&LivesRefill::timeOneSec)); }

bool LivesRefill::isTickScheduled() const { return isScheduled(engine::selector(&LivesRefill::timeOneSec)); }
