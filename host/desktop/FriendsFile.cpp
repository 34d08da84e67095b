/*
 * Reads the player's id and the friends from a text file into myID and friends. load() takes in
 * the whole file, works out its folder and hands both to parse(), which trims a line, splits it at
 * the bars, checks the numbers and reads the photos from that folder. parse() appends to friends
 * and does not empty it first, so a second call adds to the first.
 */
#include "FriendsFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "base/Log.h"
#include "social/FriendPhoto.h"
#include "social/MFacebook.h"

using engine::log;

namespace desktop {
namespace {

// Far more than any player's friends; a bigger file is no friends file.
constexpr long kMostFileBytes = 1 << 20;
constexpr std::size_t kMostFriends = 1000;

std::string trim(const std::string& text) {
    // The '\r' is in the set so that a file with CRLF line ends reads the same.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// An empty field is kept, so positions hold: "a||b" gives a, nothing, b. Even empty text yields
// one field, which is why parse() may read f[0] without a check.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = line.find('|', start);
        out.push_back(trim(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
        if (bar == std::string::npos) return out;
        start = bar + 1;
    }
}

bool readNumber(const std::string& text, int* value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character that is no digit, so end must have reached the
    // terminator: "12a" is refused. The INT_MAX test comes before the cast, which could otherwise
    // change the value.
    if (*end != '\0' || errno == ERANGE || number < 0 || number > INT_MAX) return false;
    *value = static_cast<int>(number);
    return true;
}

// The file's bytes, at most one more than a photo may have (so a larger one is refused as such).
bool readPhoto(const std::string& folder, const std::string& name, std::vector<std::uint8_t>* bytes) {
    bytes->clear();
    if (name.empty() || name == "-") return true;
    const std::string path = name[0] == '/' ? name : folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bytes->resize(FriendPhoto::kMaxBytes + 1);
    bytes->resize(std::fread(bytes->data(), 1, bytes->size(), file));
    std::fclose(file);
    return true;
}

}  // namespace

bool FriendsFile::load(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        log("Host: friends file %s cannot be read", path.c_str());
        return false;
    }
    std::string text(static_cast<std::size_t>(kMostFileBytes) + 1, '\0');
    // The buffer holds one byte more than the limit, so a file that fills it to 1048577 bytes is
    // known to be too large without asking for its size.
    text.resize(std::fread(&text[0], 1, text.size(), file));
    std::fclose(file);
    if (text.size() > static_cast<std::size_t>(kMostFileBytes)) {
        log("Host: friends file %s is larger than %ld bytes; not read", path.c_str(), kMostFileBytes);
        return false;
    }
    const std::size_t slash = path.rfind('/');
    // "data/f.txt" gives data, a bare "f.txt" gives ".", and "/f.txt" gives an empty folder, to
    // which readPhoto() adds the slash.
    parse(text, slash == std::string::npos ? std::string(".") : path.substr(0, slash));
    log("Host: friends file %s: player %llu, %zu friends", path.c_str(), static_cast<unsigned long long>(myID),
        friends.size());
    return true;
}

void FriendsFile::parse(const std::string& text, const std::string& folder) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = fields(line);
        if (f[0] == "me" && f.size() == 2) {
            myID = MFacebook::parseFacebookID(f[1]);
            if (myID == 0) log("Host: friends file line %d: the player's id is no number above 0", number);
            continue;
        }
        // A friend line needs exactly seven fields, so a name holding a bar makes eight and the
        // line is skipped.
        if (f[0] != "friend" || f.size() != 7) {
            log("Host: friends file line %d: not \"me | id\" nor \"friend | id | name | score | level | photo | "
                "big photo\"; skipped", number);
            continue;
        }
        if (friends.size() >= kMostFriends) {
            log("Host: friends file line %d: more than %zu friends; the rest are skipped", number, kMostFriends);
            return;
        }
        Friend person;
        person.id = MFacebook::parseFacebookID(f[1]);
        person.name = f[2];
        if (person.id == 0 || !readNumber(f[3], &person.score) || !readNumber(f[4], &person.level)) {
            log("Host: friends file line %d: the id, score or level is no number; skipped", number);
            continue;
        }
        if (!readPhoto(folder, f[5], &person.photo) || !readPhoto(folder, f[6], &person.bigPhoto)) {
            log("Host: friends file line %d: a photo file cannot be read; the friend has none", number);
        }
        friends.push_back(std::move(person));
    }
}

}  // namespace desktop
