#pragma once

#include <optional>

#include "cloud/ChapterDownloadState.h"
#include "cloud/CloudUnlockAhead.h"
#include "profile/AttributeField.h"

namespace spotdiff {

class CloudRecordSync;

// Starting over when the player switches to another cloud account: nothing of the previous
// account's record may travel into the new one. Main loop only.
class AccountSwitch {
  public:
    AccountSwitch(ChapterDownloadState& downloads, CloudUnlockAhead& ahead,
                  CloudRecordSync& records);

    // The activity counters, the level index and the progress file, the player record (a new
    // profile), the downloaded-chapter state and the unlock levels the cloud was ahead in are
    // reset; then `item`'s cloud id is stored and its record read, or, without an item (or
    // one without an id), the cloud id is cleared and a new one fetched.
    void StartOver(const std::optional<CloudItem>& item);

  private:
    ChapterDownloadState& downloads_;
    CloudUnlockAhead& ahead_;
    CloudRecordSync& records_;
};

}  // namespace spotdiff
