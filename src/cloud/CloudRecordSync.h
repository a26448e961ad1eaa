#pragma once

#include <string>
#include <string_view>

#include "cloud/CloudUnlockAhead.h"
#include "profile/AttributeField.h"

namespace engine {
class Owner;
}

namespace spotdiff {

// Keeps the player record in step with the player's cloud profile row: reads the row, merges
// it by CloudRecordMerge's rule and copies it into the record when the rule says so. The
// unlock levels where the cloud is ahead go to `ahead`, never straight into the record.
//
// Cloud answers are dropped once `owner` (the cloud sync controller) is gone. Main loop only.
class CloudRecordSync {
  public:
    // The wait window shown after a social-login reward window closes.
    static constexpr std::string_view kSocialSyncWindow = "P_facebookSync";

    // `profileTable` and `removedSocialSyncWait` are the controller's, read and written in
    // place: a failed read marks the social sync's wait window as no longer wanted.
    CloudRecordSync(engine::Owner& owner, CloudUnlockAhead& ahead, const std::string& profileTable,
                    bool& removedSocialSyncWait);

    // Copies the cloud profile row `item` into the player record: balances, owned items,
    // names, duel results, chapter, consent fields and the purchase counter; the unlock
    // levels only into `ahead`, and only where the cloud is ahead. Completed achievements go
    // through the record's server path; a pending operator grant ("CoinsToAdd" above 0) is
    // credited as free coins from the operator. The coin notice is raised and the record
    // saved without a stamp. Does nothing without a record.
    void Copy(const CloudItem& item);
    // The merge rule over a cloud row read for this device (CloudRecordMerge); copies the row
    // when the rule says so, else keeps the record, taking what the cloud holds more of when
    // each side is ahead in one mode. Returns whether the cloud row was copied.
    bool Merge(const CloudItem& item);
    // Reads the player's cloud profile row and merges it. Nothing offline or without a cloud
    // id.
    void Read();
    // A session that is not a fresh launch reads and merges the cloud record again.
    void OnSessionChanged(bool isFreshLaunchSession);
    // Opens the wait window unless the social sync has already ended or failed.
    void OpenSocialSyncWait() const;

  private:
    engine::Owner& owner_;
    CloudUnlockAhead& ahead_;
    const std::string& profileTable_;
    bool& removedSocialSyncWait_;
};

}  // namespace spotdiff
