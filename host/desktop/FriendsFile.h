#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

/// The desktop's stand-in for the social network: who the player is and who the friends are,
/// read from a small text file (`kelvane --friends FILE`).
///
/// One entry a line, fields separated by '|', spaces around a field ignored; blank lines and
/// lines starting with '#' are skipped:
///
///     # the player: me | id
///     me | 1001
///     # a friend: friend | id | name | score | unlocked levels | photo | big photo
///     friend | 2002 | Ann | 850 | 14 | ann.png | ann.png
///     friend | 2003 | Boris | 400 | 12 | - | -
///
/// Ids are unsigned 64-bit decimals above 0. Photos are PNG files of 68 x 68 pixels and at most
/// 9248 bytes (the phone's rule), named relative to the friends file; "-" or nothing is no photo.
/// A line that does not read is logged with its number and skipped; the rest still counts.
struct FriendsFile {
    struct Friend {
        std::uint64_t id = 0;
        std::string name;
        int score = 0;
        int level = 0;
        std::vector<std::uint8_t> photo;     // the file's bytes; empty: none
        std::vector<std::uint8_t> bigPhoto;  // the file's bytes; empty: none
    };

    /// The player's id; 0 when the file names none (the game then never learns it).
    std::uint64_t myID = 0;
    std::vector<Friend> friends;

    /// Reads `path`; false (with a log line) when the file cannot be read at all.
    bool load(const std::string& path);
    /// Reads the text of a friends file whose photos are named relative to `folder`.
    void parse(const std::string& text, const std::string& folder);
};

}  // namespace desktop
