#pragma once

#include <functional>
#include <string>

namespace spotdiff {

// What the consent windows and the consent controller ask of the folders above the services:
// the ads network and the house adverts (folder ads), the cloud profile (folder cloud) and the
// game's start-up (the frame and the home screen). The bodies here are what happens while
// nothing answers: the step is skipped.
class ConsentPort {
  public:
    virtual ~ConsentPort() = default;

    // The ads network applies the consent record's personalised-ads choice, while the ads
    // controller exists and has started.
    virtual void ApplyPersonalizeStatus() {}
    // The house-advert controller loads its data again, while it exists.
    virtual void LoadHouseAdverts() {}
    // The cloud profile takes the record's three personalisation attributes; nothing is sent
    // offline or before the cloud layer has started (the choice then travels with a later
    // write of the whole profile).
    virtual void SendPersonalizeData() {}
    // The erasure request written to the player's cloud profile row (`status`, the erasure time
    // and the current time, as texts). `done` hears whether the write succeeded; it is never
    // called when nothing was sent (offline, or no cloud layer).
    virtual void UpdateDeleteReqData_Userprofile(bool /*status*/,
                                                 const std::string& /*erasureTime*/,
                                                 const std::string& /*currentTime*/,
                                                 std::function<void(bool success)> /*done*/) {}
    // The erasure request written to the erasure table's row of the player. Answers as above.
    virtual void UpdateDeleteReqData_DeleteTable(bool /*status*/,
                                                 const std::string& /*erasureTime*/,
                                                 std::function<void(bool success)> /*done*/) {}
    // The player's row of the erasure table deleted (a cancelled request). Answers as above.
    virtual void DeleteRecordFrom_DeleteReqTable(std::function<void(bool success)> /*done*/) {}
    // A data wipe ran while the game was running: the game drops every object it holds (the
    // in-memory records with them) and starts again from its first scene as a new player, in
    // a later frame.
    virtual void RestartAsNewPlayer() {}
};

}  // namespace spotdiff
