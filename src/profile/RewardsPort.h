#pragma once

#include <string>

namespace spotdiff {

class UserProfile;

// What the profile asks of the result windows' rewards (folder results). The bodies here are
// what happens without them: nothing.
class RewardsPort {
  public:
    virtual ~RewardsPort() = default;

    // The player record was loaded at start-up: finishes what a killed run left between the
    // record and the settings store (a star reward cut short).
    virtual void RecordLoaded(UserProfile& /*profile*/) {}
    // The cloud's completed achievement tiers (ids joined by ";"): marks them completed and
    // collected in the achievement file.
    virtual void AchievementTiersFromServer(const std::string& /*ids*/) {}
};

}  // namespace spotdiff
