#pragma once

#include <vector>

#include "game/LowerFolderAnswers.h"
#include "profile/UserProfileData.h"

namespace spotdiff {

// The game's cloud layer, but keeping the kind of every profile send instead of sending it.
// Install it with InstallPort<CloudPort>.
class RecordingCloudSends : public CloudAnswer {
  public:
    explicit RecordingCloudSends(std::vector<UserProfileData::fieldToUpdateInAWS>& sent)
        : sent_(sent) {}

    void SendProfile(const UserProfileData& /*record*/,
                     UserProfileData::fieldToUpdateInAWS kind) override {
        sent_.push_back(kind);
    }

  private:
    std::vector<UserProfileData::fieldToUpdateInAWS>& sent_;
};

}  // namespace spotdiff
