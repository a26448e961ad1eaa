#pragma once

#include <functional>
#include <string>
#include <vector>

#include "profile/UserProperty.h"

namespace spotdiff {

// What the profile controller asks of the service hub, the cloud layer and the home screen
// above it; the start-up wiring (game/GameWiring) installs them on UserProfile::links. An
// empty link means "not there": nothing is sent or opened.
class UserProfile;

struct ProfileLinks {
    // Analytics: a user property, and a coin spend (location, amount).
    std::function<void(UserProperty, const std::string&)> userProperty;
    std::function<void(const std::string& location, int value)> coinSpent;
    // The home screen's classic entry (the chapter screen).
    std::function<void()> openClassicChapters;
    // The cloud layer's social-login sync window.
    std::function<void()> socialSyncPopup;
    // The cloud layer's list of chapters complete on the device, null without a cloud
    // layer; and its "every chapter is complete" flag.
    std::function<std::vector<int>*()> downloadedChapters;
    std::function<void(bool)> allChaptersDownloaded;
    // Run once the player record is loaded at start-up: finishes what a killed run left
    // between the record and the settings store (a star reward cut short).
    std::function<void(UserProfile&)> recordLoaded;
};

}  // namespace spotdiff
