#pragma once

#include <functional>
#include <vector>

#include "profile/AttributeField.h"
#include "profile/UserProfileData.h"

namespace spotdiff {

// What the player record asks of the cloud layer (folder cloud): the profile item, the level
// rows, the list of chapters complete on the device and the social-login sync window. The
// bodies here are what happens without a cloud layer: nothing is sent, there is no list.
class CloudPort {
  public:
    virtual ~CloudPort() = default;

    // Sends the record's fields of `kind` to the cloud profile item.
    virtual void SendProfile(const UserProfileData& /*record*/,
                             UserProfileData::fieldToUpdateInAWS /*kind*/) {}
    // Sends the unlock-level attributes; `answer` hears whether the cloud took them (never
    // called when nothing was sent).
    virtual void SendUnlockLevel(std::vector<AttributeField> /*attributes*/,
                                 std::function<void(bool)> /*answer*/) {}
    // Sends a completed level's row to the cloud level table; the cloud answers later through
    // UserDataManager::UpdateUploadedLevelStatus. False when there is no cloud layer.
    virtual bool SendLevel(int /*levelNo*/) { return false; }
    // The cloud layer's social-login sync window.
    virtual void OpenSocialSyncPopup() {}
    // The cloud layer's list of chapters complete on the device; null without a cloud layer.
    virtual std::vector<int>* DownloadedChapters() { return nullptr; }
    // The cloud layer's "every chapter is complete" flag.
    virtual void SetAllChaptersDownloaded(bool /*all*/) {}
};

}  // namespace spotdiff
