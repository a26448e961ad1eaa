#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CurrentInstance.h"
#include "engine/Result.h"
#include "engine/Routine.h"
#include "platform/ZipArchive.h"

namespace platform {

// Where a store pack request stands.
enum class PackStatus { Pending, Retrieving, Available, Loading, Loaded, Failed, WaitingForWifi };

// Why a store pack request failed; the store's own error codes.
enum class PackError {
    None,
    PackUnavailable,      // no such pack in the store for this app version
    NetworkError,         // no connection to the store
    AccessDenied,         // the download is not permitted in the device's current state
    InsufficientStorage,  // not enough storage for the pack
    BundleUnavailable,    // the pack cannot be loaded from the device's storage
    Canceled,             // the download was cancelled
    InternalError,        // an unknown error inside the store
    PlayStoreNotFound,    // the store app is missing or not official
    NoPackWaitingForWifi  // a cellular confirmation asked while no pack waits for Wi-Fi
};

std::string_view PackStatusName(PackStatus status);

// The player's answer to the store's cellular-data confirmation.
enum class CellularAnswer { Unknown, Accepted, Denied };

// A downloaded pack's content: asset paths ("/" separated) and their bytes. Backed by a zip
// archive; read on the main loop.
class PackBundle {
  public:
    explicit PackBundle(ZipArchive archive);

    // Every file's path, in the pack's order (folder entries left out).
    const std::vector<std::string>& AssetPaths() const { return paths_; }
    // The bytes of one asset; NoSuchEntry for a path the pack does not hold, TooLarge when it
    // declares more than `maxBytes`.
    engine::Result<std::vector<std::uint8_t>, ZipError> Read(std::string_view path,
                                                             std::uint64_t maxBytes) const;

  private:
    ZipArchive archive_;
    std::vector<std::string> paths_;
    std::vector<std::size_t> indices_;
};

// One pack request, polled by its waiter once a frame. Done means answered: with an error, or
// with the pack's bundle.
class PackRequest : public engine::AsyncOperation {
  public:
    virtual PackError Error() const = 0;
    virtual PackStatus Status() const = 0;
    // From 0 to 1.
    virtual float DownloadProgress() const = 0;
    // The pack's content once done without error; null before and on failure.
    virtual std::shared_ptr<const PackBundle> Bundle() const = 0;
    float Progress() const override { return DownloadProgress(); }
};

// The store's cellular-data dialog, awaited by a routine.
class CellularConfirmation : public engine::AsyncOperation {
  public:
    virtual PackError Error() const = 0;
    virtual CellularAnswer Answer() const = 0;
    float Progress() const override { return IsDone() ? 1.0f : 0.0f; }
};

// The app store's asset-pack delivery: requests a pack by name, asks the player's leave to
// download over mobile data when the store holds a pack back for Wi-Fi, and removes a pack
// from the device. Main loop only.
//
// The most recently constructed store still alive that asked to be current is current; with
// none, the game has no store packs and says so.
class PackStore {
  public:
    explicit PackStore(bool makeCurrent = true);
    virtual ~PackStore();
    PackStore(const PackStore&) = delete;
    PackStore& operator=(const PackStore&) = delete;

    static PackStore* Current();

    virtual std::shared_ptr<PackRequest> RequestPack(const std::string& packName) = 0;
    virtual std::shared_ptr<CellularConfirmation> ShowCellularDataConfirmation() = 0;
    virtual void RemovePack(const std::string& packName) = 0;

  private:
    engine::CurrentInstance<PackStore, engine::CurrentScope::Process> current_;
};

}  // namespace platform
