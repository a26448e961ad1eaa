#pragma once

#include <string>
#include <string_view>

namespace engine {
class Owner;
}

namespace spotdiff {

// The steps the consent windows share: the record's time stamps and save, the start-up gate,
// the window stack, the index rebuild and the policy pages.
//
// Main loop only.
namespace ConsentSteps {

// Stored keys the consent windows write.
inline constexpr const char* kConsentKey = "GDPRPopup";
inline constexpr const char* kOfferSetKey = "PersonalizeOfferAcceptSet";
inline constexpr const char* kNewPlayerDifficultyKey = "NewUserNewLevelDifficulty";
// The site of the policy pages (a setting) and its default.
inline constexpr const char* kPolicySiteKey = "PolicySiteAddress";
inline constexpr const char* kDefaultPolicySite = "https://www.example.com/";

// Stores an integer setting in the running engine's store (none: nothing).
void Store(const char* key, int value);

// The record's personalised-ads choice: status, the modified flag and the time stamp now.
void SetPersonalized(bool allowed);
// Saves the record's stored fields.
void SaveRecord();
// Asks the start-up gate to start the services (it does once both answers are stored).
void StartServices();
// Closes the top window through the back rule.
void CloseTop();
// Opens a window by name.
void Open(const std::string& window);
// Rebuilds the level index without re-reading the progress file, while the content loader
// exists.
void RebuildLevelIndex();

// The policy pages: the privacy policy and the terms, on the policy site, opened in the
// device's browser. False when no link opener is present or it refused the address.
std::string PolicyPage(bool terms);
bool OpenPolicyPage(bool terms);

}  // namespace ConsentSteps

}  // namespace spotdiff
