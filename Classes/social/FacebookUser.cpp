/*
 * Builds a person's node on the path, a photo with a ring drawn over it, and keeps the score,
 * level, name and card photo that go with it. The small photo and the ring are held only as
 * children, so their pointers must be cleared when they are removed, while the card photo is
 * retained and released here. After logOut, a new small photo brings both sprites back.
 */
#include "social/FacebookUser.h"

#include "General/GameSprites.h"
#include "nodes/Sprite.h"
#include "resources/Texture2D.h"

namespace {
constexpr const char* kDefaultAvatarFrame = "avatar_default.png";
constexpr const char* kRingFrame = "avatar_ring.png";
}  // namespace

FacebookUser* FacebookUser::create(std::uint64_t userID, engine::Texture2D* photo, const char* name, int score,
                                   int level) {
    auto* user = new FacebookUser();
    user->init();
    user->autorelease();
    user->m_userID = userID;
    // Set directly, because the setters would ignore a start value below 0.
    user->m_score = score;
    user->m_level = level;
    user->setName(name);
    user->m_photo = makePhoto(photo);
    user->addChild(user->m_photo, 3);
    user->m_ring = GameSprites::frame(kRingFrame);
    user->m_ring->setPosition(engine::Point());
    user->addChild(user->m_ring, 4);
    return user;
}

FacebookUser::~FacebookUser() {
    if (m_bigPhoto) m_bigPhoto->release();
}

engine::Sprite* FacebookUser::makePhoto(engine::Texture2D* photo) {
    engine::Sprite* sprite = photo ? engine::Sprite::createWithTexture(photo)
                                   : GameSprites::frame(kDefaultAvatarFrame);
    sprite->setPosition(engine::Point());
    sprite->setScale(1.0f);
    const float width = sprite->getBoundingBox().size.width;
    // Only shrinks: a photo 92 units wide gets scale 0.5, one 40 wide stays at 1.
    if (width > kPhotoWidth) sprite->setScale(kPhotoWidth / width);
    return sprite;
}

void FacebookUser::setScore(int score) {
    if (score > m_score) m_score = score;
}

void FacebookUser::setLevel(int level) {
    if (level > m_level) m_level = level;
}

void FacebookUser::setPhotoWithTexture(engine::Texture2D* photo) {
    if (!photo) return;
    if (m_photo) m_photo->removeFromParentAndCleanup(true);
    m_photo = makePhoto(photo);
    // Depth 0 is under the ring whether that is at 4, from create, or at 1, from below.
    addChild(m_photo, 0);
    if (!m_ring) {
        m_ring = GameSprites::frame(kRingFrame);
        m_ring->setPosition(engine::Point());
        addChild(m_ring, 1);
    }
}

void FacebookUser::setName(const char* name) {
    if (name) m_name = name;
}

void FacebookUser::setBigPhotoTexture(engine::Texture2D* photo) {
    // Retained before the release, so passing the texture already held cannot destroy it.
    if (photo) photo->retain();
    if (m_bigPhoto) m_bigPhoto->release();
    m_bigPhoto = photo;
}

void FacebookUser::logOut() {
    if (m_photo) m_photo->removeFromParentAndCleanup(true);
    if (m_ring) m_ring->removeFromParentAndCleanup(true);
    m_photo = nullptr;
    m_ring = nullptr;
}
