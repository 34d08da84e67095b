#pragma once

#include <cstddef>

#include "nodes/Node.h"

/// The free-lives refill: when the lives run out a countdown starts, stored as a wall-clock
/// deadline so it survives restarts and time in the background; when it ends a batch of lives
/// is granted. Each completed countdown makes the next wait and batch bigger, up to a cap.
///
/// A node of the map, so its one-second tick and its back-up wake-up run only while the map is on
/// stage (the stored deadline is checked again whenever the map appears).
class LivesRefill : public engine::Node {
public:
    static constexpr int kSteps = 5;
    static const int kWaitSeconds[kSteps];
    static const int kLifesGranted[kSteps];

    /// What the refill shows and grants; the map implements it.
    class Listener {
    public:
        virtual ~Listener() = default;
        /// A countdown runs (again): `secondsLeft` until the lives come.
        virtual void refillCountdownShown(int secondsLeft) = 0;
        /// The countdown's text changed ("%02d:%02d").
        virtual void refillCountdownText(const char* text) = 0;
        /// The deadline passed: `lifes` are granted (already decided, not yet added).
        virtual void refillGranted(int lifes) = 0;
    };

    static LivesRefill* create(Listener* listener);

    /// The stored step, kept within the table.
    static int currentStep();
    static int lifesToCome() { return kLifesGranted[currentStep()]; }
    /// Writes "%02d:%02d" (minutes, seconds) of `seconds`.
    static void formatCountdown(int seconds, char* text, std::size_t size);

    /// Lives reached 0: store the deadline one wait from now and ask the host for a reminder.
    static void armDeadline();
    /// armDeadline, then the countdown on screen.
    void startCountdown();
    /// Re-reads the stored deadline: grants at once when it passed, else shows the countdown and
    /// arms the back-up wake-up.
    void resumeCountdown();
    /// Grants the batch when the deadline has passed and the player has no lives.
    void checkDeadline();
    /// The one-second tick.
    void timeOneSec(float dt);
    void scheduleTick();
    void unscheduleTick();
    bool isTickScheduled() const;

    int getSecondsLeft() const { return m_secondsLeft; }

    const char* getDescription() const override { return "LivesRefill"; }

private:
    static constexpr int kBackupTag = 4301;
    /// The countdown ran out on screen: grant, or count again from the wall clock.
    void wakeUp();
    explicit LivesRefill(Listener* listener) : m_listener(listener) {}
    /// The stored deadline, pulled back when it lies further ahead than the step's wait (the
    /// clock was moved back): never more than one wait away.
    static long long storedDeadline(long long now, long long fallback);

    Listener* m_listener;
    int m_secondsLeft = 0;
};
