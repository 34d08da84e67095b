#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "nodes/Node.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

/// One person on the map: the player or a friend. A node on the level path that shows the
/// person's small photo in a ring beside the furthest level reached, and the data of the
/// person's card in the friends strip.
class FacebookUser : public engine::Node {
public:
    /// Photos wider than this are scaled down to it (design units).
    static constexpr float kPhotoWidth = 46.0f;

    /// Autoreleased. `photo` may be null (the default avatar is shown); `name` may be null.
    static FacebookUser* create(std::uint64_t userID, engine::Texture2D* photo, const char* name, int score,
                                int level);
    ~FacebookUser() override;

    /// Score and level only ever go up: a lower value is ignored.
    void setScore(int score);
    void setLevel(int level);
    /// A new small photo; null is ignored (the old photo stays).
    void setPhotoWithTexture(engine::Texture2D* photo);
    /// Null is ignored.
    void setName(const char* name);
    /// The photo for the card (retained); null forgets it.
    void setBigPhotoTexture(engine::Texture2D* photo);
    /// The player placeholder (id 0) takes the player's id.
    void setUserID(std::uint64_t userID) { m_userID = userID; }
    /// Takes the photo and ring off the path; the node itself stays.
    void logOut();

    std::uint64_t getUserID() const { return m_userID; }
    int getScore() const { return m_score; }
    int getLevel() const { return m_level; }
    engine::Sprite* getPhoto() const { return m_photo; }
    engine::Sprite* getRing() const { return m_ring; }
    /// Null when the person has no name.
    const char* getName() const { return m_name ? m_name->c_str() : nullptr; }
    engine::Texture2D* getBigPhotoTexture() const { return m_bigPhoto; }

    const char* getDescription() const override { return "FacebookUser"; }

private:
    FacebookUser() = default;
    static engine::Sprite* makePhoto(engine::Texture2D* photo);

    engine::Sprite* m_photo = nullptr;  // a child while shown
    engine::Sprite* m_ring = nullptr;   // a child while shown
    engine::Texture2D* m_bigPhoto = nullptr;  // retained
    std::uint64_t m_userID = 0;
    int m_score = 0;
    int m_level = 0;
    std::optional<std::string> m_name;
};
