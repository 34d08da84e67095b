/*
 * Holds the player's counters and sound switches in static memory, so the getters never touch the
 * store. Control starts in init, which fills every copy through ObjCCalls; after that each change
 * updates the copy first and then hands the new total to an ObjCCalls setter. A value changed
 * directly through ObjCCalls does not show here until init runs again.
 */
#include "storage/GameData.h"

#include "General/Host.h"
#include "audio/AudioEngine.h"
#include "storage/ObjCCalls.h"

// Placeholders until init. The adders store a whole total, not a difference, so addCoins(5) before
// init would replace the saved coins with 5.
int GameData::lifesCount = 0;
int GameData::coinsCount = 0;
int GameData::magnetPowersCount = 0;
int GameData::swapPowersCount = 0;
int GameData::freezPowersCount = 0;
int GameData::mixPowersCount = 0;
bool GameData::bgMusicPlaying = true;
bool GameData::effectsPlaying = true;
GameData::LifesRunOutHandler GameData::s_lifesRunOut = nullptr;

namespace {
// Power-up kinds as stored.
enum PowerupKind { kMagnet = 0, kSwap = 1, kFreeze = 2, kMix = 3 };

int loadStock(int kind) {
    int count = ObjCCalls::getPowerupsCount(kind);
    // Subtracting before the clamp matters: a stored 3 with the flag loads as 2, and a stored 0
    // with the flag becomes -1, then 0.
    if (ObjCCalls::isFictivePower(kind)) count -= 1;  // a lesson's lent unit does not survive a restart
    return count < 0 ? 0 : count;
}

// Takes the counter by reference so that memory and store end up with the same total.
void addToStock(int& stock, int kind, int n) {
    stock += n;
    ObjCCalls::setPowerupsCount(kind, stock);
}
}  // namespace

void GameData::init() {
    lifesCount = ObjCCalls::getLifesCount();
    coinsCount = ObjCCalls::getCoinsCount();
    magnetPowersCount = loadStock(kMagnet);
    freezPowersCount = loadStock(kFreeze);
    mixPowersCount = loadStock(kMix);
    swapPowersCount = loadStock(kSwap);
    bgMusicPlaying = ObjCCalls::isMusicPlaying();
    // Only a switched-off setting touches the engine; otherwise its volume stays as it was.
    if (!bgMusicPlaying) engine::AudioEngine::getInstance()->setBackgroundMusicVolume(0.0f);
    effectsPlaying = ObjCCalls::isEffectsPlaying();
    if (!effectsPlaying) engine::AudioEngine::getInstance()->setEffectsVolume(0.0f);
}

void GameData::addCoins(int n) {
    coinsCount += n;
    ObjCCalls::setCoinsCount(coinsCount);
}

// Compares the count before and after, so only a crossing acts: 1 to 0 runs the handler, 0 to 5
// cancels the notification, and 0 to 0 does neither. The new count is already stored when the
// handler runs.
void GameData::addLifes(int n) {
    const int old = lifesCount;
    lifesCount = old + n;
    ObjCCalls::setLifesCount(lifesCount);
    if (old > 0 && lifesCount == 0) {
        if (s_lifesRunOut) s_lifesRunOut();
    } else if (old == 0 && lifesCount > 0) {
        Host::get().canceladd500CoinsNotification();
    }
}

void GameData::addMagnetPower(int n) { addToStock(magnetPowersCount, kMagnet, n); }
void GameData::addSwapPower(int n) { addToStock(swapPowersCount, kSwap, n); }
void GameData::addFreezPower(int n) { addToStock(freezPowersCount, kFreeze, n); }
void GameData::addMixPower(int n) { addToStock(mixPowersCount, kMix, n); }

int GameData::getPower(int kind) {
    switch (kind) {
        case kMagnet: return magnetPowersCount;
        case kSwap: return swapPowersCount;
        case kFreeze: return freezPowersCount;
        case kMix: return mixPowersCount;
        default: return 0;
    }
}

void GameData::addPower(int kind, int n) {
    switch (kind) {
        case kMagnet: addMagnetPower(n); break;
        case kSwap: addSwapPower(n); break;
        case kFreeze: addFreezPower(n); break;
        case kMix: addMixPower(n); break;
        default: break;
    }
}

void GameData::enableBackgroundMusic(bool enabled) {
    bgMusicPlaying = enabled;
    ObjCCalls::setMusicEnabled(enabled);
}

void GameData::enableEffects(bool enabled) {
    effectsPlaying = enabled;
    ObjCCalls::setEffectsEnabled(enabled);
}
