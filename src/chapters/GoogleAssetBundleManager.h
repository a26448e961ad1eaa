#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Routine.h"
#include "frame/Singleton.h"
#include "platform/PackStore.h"

namespace spotdiff {

// The waiter on the app store's pack requests: polls a request once a frame, asks the
// player's leave to download over mobile data when the store holds the pack back for Wi-Fi,
// and reports the outcome to its caller. One per run (a later duplicate destroys its own
// object). Main loop only.
class GoogleAssetBundleManager : public Singleton<GoogleAssetBundleManager> {
  public:
    // Receives the request and whether it was done without error.
    using Callback = std::function<void(const std::shared_ptr<platform::PackRequest>&, bool)>;

    // The request waiter, a routine its caller starts or awaits. Done without error: the
    // callback with true, at once. Done with an error: the error code is logged, the callback
    // gets false and the routine ends a frame later. While the store waits for Wi-Fi, the
    // cellular-data confirmation is shown once per hold; a denied or failed confirmation ends
    // the wait with the callback and false (the download stays held by the store), an accepted
    // one waits until the hold is lifted. Without a store the callback gets false at once.
    engine::Routine LoadAssetBundleCoroutine(std::shared_ptr<platform::PackRequest> bundleRequest,
                                             std::string assetBundleName, Callback callback);

    // Asks the store to remove the pack from the device.
    void RemoveAssetBundle(const std::string& assetBundleName);
    // The store gives no download size; always 0.
    std::int64_t CheckAssetBundleDownloadSize(const std::string& assetBundleName);
    // One log line naming the request's error (nothing for an unknown code).
    void GetErrorDataForAssetBundle(const platform::PackRequest& bundleRequest);
};

}  // namespace spotdiff
