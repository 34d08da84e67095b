#pragma once

#include <cstdint>
#include <functional>

#include "base/Vector.h"
#include "nodes/Node.h"
#include "nodes/TableView.h"
#include "social/FacebookUser.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

/// The friends on the map: the list of people in card order (the player always among them), the
/// strip of cards along the bottom of the map, and each person's marker beside the furthest
/// level reached on the level path. One instance, never on the stage itself; everything is
/// reached through the static operations, which do nothing while there is no controller.
///
/// Until the host says who the player is, the player's entry has id 0 (the placeholder).
class FacebookController : public engine::Node,
                           public engine::TableViewDataSource,
                           public engine::TableViewDelegate {
public:
    // Card children, by tag.
    static constexpr int kInviteButtonTag = 710;
    static constexpr int kCardPhotoTag = 789;
    static constexpr int kCardPlateTag = 333;
    static constexpr int kCardNameTag = 123;
    static constexpr int kCardScoreTag = 456;
    /// Action tag of the player's marker move.
    static constexpr int kPlayerMarkerActionTag = 183;
    static constexpr float kCellWidth = 186.0f;
    static constexpr float kCellHeight = 60.0f;

    /// Makes the one controller (retained for the process), replacing any earlier one (a map
    /// built again) after taking its strip, arrow and markers away.
    static FacebookController* create();
    /// Null before create().
    static FacebookController* sharedController() { return m_fbController; }

    /// The path point of a level index (0-based).
    using PathPoint = std::function<engine::Point(int levelIndex)>;
    /// Where things go: the strip and the arrow on `map`, the markers on `path` beside
    /// `pointForLevel`. Not retained; the map detaches (nulls) before it goes.
    static void attach(engine::Node* map, engine::Node* path, PathPoint pointForLevel);

    /// The player's id; while it is 0 this asks the host for it (and returns 0).
    static std::uint64_t getMyFacebookID();
    /// The player's id is known: the placeholder (or the entry of an earlier id) takes it, or
    /// leaves the list when a friend entry with that id already stands for the player. Id 0 (an
    /// id that did not parse) is ignored.
    static void setMyFacebookID(std::uint64_t userID);
    /// The first person with this id (the placeholder also answers to the player's id); null.
    static FacebookUser* getUserObjectForID(std::uint64_t userID);
    /// A person's card from the host: updates the entry with this id, or adds one.
    static void addFBUser(std::uint64_t userID, engine::Texture2D* photo, const char* name, int score, int level,
                          engine::Texture2D* bigPhoto);
    /// A friend's new score and level (raised only); the player's own id is ignored here.
    static void setScoreAndLevelForUser(std::uint64_t userID, int score, int level, bool animate, float delay);
    /// The player's own progress: raises score and level, moves the marker when the level
    /// changed, and sorts.
    static void setMyScoreAndLevel(int score, int level, bool animate, float delay);
    /// Cards by score, highest first; the player goes ahead of friends with the same score.
    static void sortFBUsers();
    /// Places the markers of everyone at `user`'s level: to the right of the level's point, 20
    /// apart, the player first. Levels outside 1..327 get no place.
    static void setPosBasedOnLevelForUser(FacebookUser* user, bool animate, float delay);
    /// Places the player's marker (and those that share its level).
    static void placeMyMarker(bool animate, float delay);
    /// Hide and show the strip (while the power-ups window is open).
    static void hideIcons();
    static void showIcons();
    /// Everyone leaves: markers stay on the path, empty; the strip and the arrow go.
    static void logOut();

    /// The invite cell's button.
    void inviteFriendPressed(engine::Ref* sender);

    const engine::Vector<FacebookUser*>& getUsers() const { return m_users; }
    engine::TableView* getTableView() const { return m_tableView; }
    engine::Sprite* getArrow() const { return m_arrow; }

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned index) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    const char* getDescription() const override { return "FacebookController"; }

private:
    FacebookController() = default;
    void reloadTable();
    void makeTableView();
    void fillCell(engine::TableViewCell* cell, unsigned index);
    void detachEverything();
    void removeStripAndArrow();

    static FacebookController* m_fbController;

    engine::Vector<FacebookUser*> m_users;
    engine::TableView* m_tableView = nullptr;  // retained; a child of the map
    std::uint64_t m_myID = 0;
    engine::Sprite* m_arrow = nullptr;  // retained; a child of the map
    engine::Node* m_map = nullptr;
    engine::Node* m_path = nullptr;
    PathPoint m_pointForLevel;
};
