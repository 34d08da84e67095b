#pragma once

#include <string>
#include <utility>

#include "General/Host.h"

/// A host with rewarded videos (or none) that writes down what the game asks of it. Its answers
/// are the test's to give, through the game's entry point (Map::completeRewardedVideoBoost), as
/// the phone's bridge gives them.
class VideoHost : public Host {
public:
    bool isRewardedVideoAvailable() override { return videoAvailable; }
    bool showRewardedVideo() override {
        ++videosAsked;
        return videoAvailable;
    }
    bool showFlurry() override {
        ++interstitialsAsked;
        return interstitialShown;
    }
    /// The English pictures of the windows the boost touches; other keys come back as themselves.
    std::string getLocalizationStr(const std::string& key) override {
        for (const auto& [name, text] : {std::pair<const char*, const char*>{"WATCH_VIDEO", "watch_video_button_en.png"},
                                         {"WATCH_VIDEO_TEXT", "watch_video_text_en.png"},
                                         {"FREE_BOOST", "free_boost_en.png"},
                                         {"LEVEL_COMPLETE", "level_complete_title_en.png"},
                                         {"NO_LIFES_TITLE", "no_lives_title_en.png"},
                                         {"BUY", "buy_text_en.png"}})
            if (key == name) return text;
        return key;
    }

    bool videoAvailable = true;
    bool interstitialShown = true;
    int videosAsked = 0;
    int interstitialsAsked = 0;
};
