/*
 * Maps each item of progress to a key and a default in the shared UserDefault store, and passes
 * the advert requests on to the host. Getters go through readInt or readBool; setters go through
 * writeInt or writeBool, which change the store and then decide whether to flush now or leave it
 * to an open transaction. Items kept per level, power-up or lesson get their key from indexedKey,
 * so reader and writer must use the same prefix and index.
 */
#include "storage/ObjCCalls.h"

#include <cstdio>
#include <string>
#include <vector>

#include "General/Host.h"
#include "resources/UserDefault.h"

namespace {

// Indexed keys are "<prefix><index>", at most 19 characters (stored files hold keys made in a
// 20-byte buffer); the longest prefix, "tutorialCompleted", leaves room for two digits.
std::string indexedKey(const char* prefix, int index) {
    // No snprintf: opening a level reads several of these keys.
    std::string key = prefix;
    key += std::to_string(index);
    // "tutorialCompleted" has 17 characters, so index 99 just fits. Index 100 would be cut to
    // "tutorialCompleted10" and share lesson 10's key.
    if (key.size() > 19) key.resize(19);
    return key;
}

// The lesson keys are read at every level open (the power-up bar shows a power's counter only
// once its lesson is done): made once, as indexedKey makes them; null past the lessons there are.
const std::string* madeTutorialKey(int lesson) {
    // Built on the first call and never changed afterwards, so the pointers handed out stay valid.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> made;
        for (int index = 0; index < 32; ++index) made.push_back(indexedKey("tutorialCompleted", index));
        return made;
    }();
    // The bounds test comes before the conversion to size_t, which would turn a negative lesson
    // into a huge index.
    return lesson >= 0 && lesson < int(keys.size()) ? &keys[std::size_t(lesson)] : nullptr;
}

engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

int readInt(const std::string& key, int fallback) { return store().getIntegerForKey(key, fallback); }
bool readBool(const std::string& key, bool fallback) { return store().getBoolForKey(key, fallback); }

// Write-through, unless a transaction will commit the change with the others it groups.
void flushUnlessGrouped() {
    // Outside a transaction every setter pays for its own flush, so several related changes are
    // better grouped.
    if (!store().isInTransaction()) store().flush();
}

void writeInt(const std::string& key, int value) {
    store().setIntegerForKey(key, value);
    flushUnlessGrouped();
}

void writeBool(const std::string& key, bool value) {
    store().setBoolForKey(key, value);
    flushUnlessGrouped();
}

}  // namespace

// Opens on the same store object that flushUnlessGrouped asks, which is how the setters notice it.
ObjCCalls::Transaction::Transaction() : m_transaction(store()) {}

// Defaults to 1 because this is a count, while lastLevel below is a 0-based index and defaults to
// 0.
int ObjCCalls::getLevelsCount() { return readInt("levelsCount", 1); }
void ObjCCalls::setLevelsCount(long count) { writeInt("levelsCount", int(count)); }
int ObjCCalls::getLastLevel() { return readInt("lastLevel", 0); }
void ObjCCalls::setLastLevel(int levelIndex) { writeInt("lastLevel", levelIndex); }
int ObjCCalls::getLevelScore(int levelIndex) { return readInt(indexedKey("scoreValue", levelIndex), 0); }
void ObjCCalls::setScoreForLevel(int score, int levelIndex) { writeInt(indexedKey("scoreValue", levelIndex), score); }
// The default of -1 keeps a level with no entry distinct from one stored with 0 stars.
int ObjCCalls::getLevelStars(int levelIndex) { return readInt(indexedKey("starsCount", levelIndex), -1); }
void ObjCCalls::setStarsForLevel(int stars, int levelIndex) { writeInt(indexedKey("starsCount", levelIndex), stars); }
// With nothing stored, GameData::init starts from these defaults: 20 coins here and 25 lives
// below.
int ObjCCalls::getCoinsCount() { return readInt("coinsCount", 20); }
void ObjCCalls::setCoinsCount(int coins) { writeInt("coinsCount", coins); }
int ObjCCalls::getLifesCount() { return readInt("lifesCount", 25); }
void ObjCCalls::setLifesCount(int lifes) { writeInt("lifesCount", lifes); }
int ObjCCalls::getPowerupsCount(int kind) { return readInt(indexedKey("bonusCount", kind), 0); }
void ObjCCalls::setPowerupsCount(int kind, int count) { writeInt(indexedKey("bonusCount", kind), count); }
bool ObjCCalls::isFictivePower(int kind) { return readBool(indexedKey("fictivePower", kind), false); }
void ObjCCalls::setFictivePower(int kind, bool fictive) { writeBool(indexedKey("fictivePower", kind), fictive); }
bool ObjCCalls::isTutorialCompleted(int lesson) {
    // Lessons 0 to 31 use a ready-made key; others build theirs below. Both come from indexedKey,
    // so they match what setTutorialCompleted writes.
    if (const std::string* key = madeTutorialKey(lesson)) return readBool(*key, false);
    return readBool(indexedKey("tutorialCompleted", lesson), false);
}
void ObjCCalls::setTutorialCompleted(int lesson, bool completed) {
    writeBool(indexedKey("tutorialCompleted", lesson), completed);
}
int ObjCCalls::getCatchedCoins(int levelNumber) { return readInt(indexedKey("catchedCoins", levelNumber), 0); }
void ObjCCalls::setCatchedCoins(int levelNumber, int count) { writeInt(indexedKey("catchedCoins", levelNumber), count); }
bool ObjCCalls::isRedBlock() { return readBool("controlRed", true); }
void ObjCCalls::setRedBlock(bool pending) { writeBool("controlRed", pending); }
// The key says coins but the value belongs to the lives refill. Changing the text would orphan
// values already saved.
int ObjCCalls::getTimeAddLifes() { return readInt("timeAddCoins", 0); }
void ObjCCalls::setTimeAddLifes(int step) { writeInt("timeAddCoins", step); }
int ObjCCalls::getAddLifesDeadline(int fallback) { return readInt("KV4_add5Lifes", fallback); }
void ObjCCalls::setAddLifesDeadline(int seconds) { writeInt("KV4_add5Lifes", seconds); }
bool ObjCCalls::isMusicPlaying() { return readBool("musicPlaying", true); }
void ObjCCalls::setMusicEnabled(bool enabled) { writeBool("musicPlaying", enabled); }
bool ObjCCalls::isEffectsPlaying() { return readBool("effectsPlaying", true); }
void ObjCCalls::setEffectsEnabled(bool enabled) { writeBool("effectsPlaying", enabled); }
bool ObjCCalls::isNotificated() { return readBool("notificated", true); }
void ObjCCalls::setNotificated(bool enabled) { writeBool("notificated", enabled); }
// The key records that the connect window was shown, not that the player is connected.
bool ObjCCalls::isFbConnectWindowShown() { return readBool("fbConnected", false); }
void ObjCCalls::setFbConnectWindowShown(bool shown) { writeBool("fbConnected", shown); }
bool ObjCCalls::isRateWindowShown() { return readBool("rateShown", false); }
void ObjCCalls::setRateWindowShown(bool shown) { writeBool("rateShown", shown); }

// The counter is stored, so the pacing carries over a restart. From 0, three calls store 1, 2 and
// 3 without asking the host. The fourth reads 3 and asks: a shown advert stores 0, a refusal
// stores 4, and the next call asks again.
void ObjCCalls::showFlurry() {
    const int chances = readInt("flurryCounter", 0);
    int next = chances + 1;
    // The count is tested first so that the short-circuit keeps the host from being asked too
    // early.
    if (chances > 2 && Host::get().showFlurry()) next = 0;
    writeInt("flurryCounter", next);
}

bool ObjCCalls::isRewardedVideoAvailable() { return Host::get().isRewardedVideoAvailable(); }

void ObjCCalls::showRewardedVideoForBoost() { Host::get().showRewardedVideo(); }
