#pragma once

#include <string>

namespace spotdiff {

// The player's rows of the cloud level table: one per level, keyed by the cloud id and the
// level number, carrying the level's mode marks. The progress file marks each row uploaded or
// not, so a row that did not reach the cloud is carried later by the catch-up upload.
//
// Main loop only.
class CloudLevelRows {
  public:
    explicit CloudLevelRows(const std::string& levelTable);

    // Sends the mode marks of level `levelNo` from the level index to its cloud level row;
    // the answer marks the progress row uploaded or not. A level the index does not hold sends
    // nothing. When nothing can be sent (offline, cloud not started, no cloud id) the row is
    // marked not uploaded at once, so the catch-up upload carries it later.
    void SendCompletedLevel(int levelNo) const;

  private:
    const std::string& levelTable_;
};

}  // namespace spotdiff
