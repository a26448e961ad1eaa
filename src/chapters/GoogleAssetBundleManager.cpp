/*
 * Follows one store pack request, frame by frame, until it is done or the player's leave for
 * mobile data is not given, and hands the outcome to a callback. LoadAssetBundleCoroutine holds
 * the loop and keeps its progress in locals, so the object itself stores nothing about a request.
 * A failed request goes to GetErrorDataForAssetBundle, which gets its wording from ErrorText.
 * Removal is passed straight to the store.
 */
#include "chapters/GoogleAssetBundleManager.h"

#include <string_view>

#include "engine/Log.h"

namespace spotdiff {

namespace {

constexpr std::string_view kTag = "GoogleAssetBundleManager";

std::string_view ErrorText(platform::PackError error) {
    using platform::PackError;
    switch (error) {
        case PackError::None:
            return "no error";
        case PackError::PackUnavailable:
            return "the pack is not in the store for this app version";
        case PackError::NetworkError:
            return "a network error stopped the download";
        case PackError::AccessDenied:
            return "the download is not permitted in the device's current state";
        case PackError::InsufficientStorage:
            return "not enough storage for the pack";
        case PackError::BundleUnavailable:
            return "the pack cannot be loaded from the device's storage";
        case PackError::Canceled:
            return "the download was cancelled";
        case PackError::InternalError:
            return "an unknown error inside the store";
        case PackError::PlayStoreNotFound:
            return "the store app is missing or not official";
        case PackError::NoPackWaitingForWifi:
            return "the cellular confirmation was asked while no pack waits for Wi-Fi";
    }
    // Reached by a code outside the cases above; GetErrorDataForAssetBundle takes the empty text
    // as nothing to log.
    return {};
}

}  // namespace

// Being taken by value, the request, name and callback live in the routine's frame and stay valid
// while it is suspended; references could dangle. An empty callback is allowed, and every way out
// calls a given one exactly once.
engine::Routine GoogleAssetBundleManager::LoadAssetBundleCoroutine(
    std::shared_ptr<platform::PackRequest> bundleRequest, std::string assetBundleName,
    Callback callback) {
    platform::PackStore* store = platform::PackStore::Current();
    if (bundleRequest == nullptr || store == nullptr) {
        engine::LogWarning(kTag) << "no store pack delivery for " << assetBundleName;
        if (callback)
            callback(bundleRequest, false);
        co_return;
    }
    // With Failed as the start value, the first status is logged unless it is Failed itself; later
    // passes log only a change.
    platform::PackStatus lastStatus = platform::PackStatus::Failed;
    while (true) {
        // Tested before the status, so a request already done on entry is reported without waiting
        // a frame.
        if (bundleRequest->IsDone()) {
            if (bundleRequest->Error() == platform::PackError::None) {
                engine::LogInfo(kTag) << "the pack " << assetBundleName << " has been downloaded";
                if (callback)
                    callback(bundleRequest, true);
                co_return;
            }
            GetErrorDataForAssetBundle(*bundleRequest);
            if (callback)
                callback(bundleRequest, false);
            // The callback has already run, so only a caller awaiting the routine notices this
            // extra frame.
            co_await engine::NextFrame();
            co_return;
        }
        const platform::PackStatus status = bundleRequest->Status();
        if (status != lastStatus)
            engine::LogInfo(kTag) << assetBundleName << ": " << platform::PackStatusName(status)
                                  << " " << bundleRequest->DownloadProgress();
        lastStatus = status;
        if (status == platform::PackStatus::WaitingForWifi) {
            auto confirmation = store->ShowCellularDataConfirmation();
            co_await confirmation;
            // The answer counts only if the confirmation itself ended without error.
            if (confirmation->Error() != platform::PackError::None ||
                confirmation->Answer() != platform::CellularAnswer::Accepted) {
                engine::LogWarning(kTag) << "no leave to download " << assetBundleName
                                         << " over mobile data; it waits for Wi-Fi";
                if (callback)
                    callback(bundleRequest, false);
                co_return;
            }
            // Without this wait the next pass could still find the hold in place and ask the
            // player again. The captured pointer keeps the request alive meanwhile.
            engine::RoutineWait released = engine::WaitUntil([bundleRequest] {
                return bundleRequest->Status() != platform::PackStatus::WaitingForWifi;
            });
            co_await std::move(released);
        }
        co_await engine::NextFrame();
    }
}

void GoogleAssetBundleManager::RemoveAssetBundle(const std::string& assetBundleName) {
    if (platform::PackStore* store = platform::PackStore::Current())
        store->RemovePack(assetBundleName);
}

std::int64_t GoogleAssetBundleManager::CheckAssetBundleDownloadSize(const std::string&) {
    return 0;
}

void GoogleAssetBundleManager::GetErrorDataForAssetBundle(
    const platform::PackRequest& bundleRequest) {
    const std::string_view text = ErrorText(bundleRequest.Error());
    if (!text.empty())
        engine::LogWarning(kTag) << "pack request: " << text;
}

}  // namespace spotdiff
