#pragma once

#include <string>

namespace desktop {

/// Where a player's store lives on the desktop.
class Profile {
public:
    /// The store's file name inside a profile folder.
    static constexpr const char* kStoreFile = "UserDefault.sqlite";
    /// What --fresh leaves the previous store as, inside the same folder.
    static constexpr const char* kSetAsideSuffix = ".before-fresh";

    /// `chosen` when given; else $XDG_DATA_HOME/kelvane when that is an absolute path, else
    /// $HOME/.local/share/kelvane. Empty when none of them can be worked out.
    static std::string folder(const std::string& chosen);

    /// Makes `folder` (and its parents) and returns the store's path in it, empty (one log line)
    /// when the folder cannot be made. With `fresh`, an existing store and its journal files are
    /// renamed with kSetAsideSuffix (replacing an older set-aside copy), so the run starts empty
    /// and a mistaken --fresh loses nothing.
    static std::string prepareStore(const std::string& folder, bool fresh);
};

}  // namespace desktop
