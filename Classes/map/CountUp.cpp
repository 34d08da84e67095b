/*
 * Walks a displayed number to its target by a step that add() fixes and tick() applies; one
 * looping sound spans overlapping additions.
 */
#include "map/CountUp.h"

#include <cstdlib>

#include "audio/AudioEngine.h"

void CountUp::add(int amount, bool loopSound) {
    m_counting = true;
    m_remaining += amount;
    if (loopSound && m_soundId == kNoSound)
        m_soundId = engine::AudioEngine::getInstance()->playEffect("counter2.ogg", true, 1.0f, 0.0f, 1.0f);
    // Taken from the whole remainder: adding 100 while 50 are left gives 150 / 50 = 3 a frame.
    m_step = m_remaining / kFrames;
    if (m_step == 0) m_step = m_remaining > 0 ? 1 : m_remaining < 0 ? -1 : 0;
}

bool CountUp::tick() {
    if (!m_counting) return false;
    const int a = m_remaining;
    const int b = m_step;
    m_remaining = a - b;
    if (a == b || std::abs(a) < std::abs(b)) {
        // The last step; one that went past the target is taken back. Additions that cancelled
        // out (step 0) end here too.
        stopSound();
        m_counting = false;
        // With 1 left and a step of 2, m_remaining is now -1: this takes 1 off and the line below
        // adds 2, a net 1.
        m_displayed += m_remaining;
        m_remaining = 0;
    }
    m_displayed += b;
    return a != 0 || b != 0;
}

void CountUp::reset(int value) {
    stopSound();
    m_counting = false;
    m_remaining = 0;
    m_step = 0;
    m_displayed = value;
}

void CountUp::stopSound() {
    if (m_soundId == kNoSound) return;
    engine::AudioEngine::getInstance()->stopEffect(m_soundId);
    m_soundId = kNoSound;
}
