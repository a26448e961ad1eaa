#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/PackStore.h"

namespace platform {

// Store packs served from a folder of this machine: pack P is the zip file "<folder>/P.zip".
// A request counts its download up over `downloadTime` of real time, then reads the file; a
// missing pack fails as PackUnavailable, a file that is no readable zip as BundleUnavailable.
//
// With `holdForWifi` a request waits for Wi-Fi (status WaitingForWifi, no progress) until the
// player's leave is given through the cellular confirmation, which answers `cellularAnswer`
// at once; a denial leaves every held request waiting. Main loop only.
class LocalPackStore : public PackStore {
  public:
    explicit LocalPackStore(std::filesystem::path folder, bool makeCurrent = true);

    std::chrono::milliseconds downloadTime{1500};
    bool holdForWifi = false;
    CellularAnswer cellularAnswer = CellularAnswer::Accepted;

    std::shared_ptr<PackRequest> RequestPack(const std::string& packName) override;
    std::shared_ptr<CellularConfirmation> ShowCellularDataConfirmation() override;
    // Removing is the store's bookkeeping; the folder's packs stay.
    void RemovePack(const std::string& packName) override;

  private:
    class Request;
    std::filesystem::path folder_;
    std::vector<std::weak_ptr<Request>> held_;
};

}  // namespace platform
