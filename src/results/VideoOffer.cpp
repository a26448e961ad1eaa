/*
 * Picks one of three outcomes for a video request, testing the internet first, so an offline
 * player gets the connection popup and the advert controller is not touched.
 */
#include "results/VideoOffer.h"

#include "ads/AdMobController.h"
#include "frame/windows/StackManager.h"
#include "profile/UserProfile.h"
#include "results/WatchMoreVideosPopup.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

bool VideoOffer::Show(AdPlacement placement) {
    StackManager* stack = StackManager::Instance();
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || !profile->isInternetAvailable()) {
        if (stack != nullptr)
            stack->SpawnUIScreen("ConnectionLostPopup", false, true);
        return false;
    }
    AdMobController* ads = AdMobController::Instance();
    // A missing controller counts the same as no loaded advert.
    if (ads == nullptr || !ads->IsAdAvailable()) {
        WatchMoreVideosPopup::Open(false);
        return false;
    }
    ads->ShowRewardedVideo(placement);
    return true;
}

}  // namespace spotdiff
