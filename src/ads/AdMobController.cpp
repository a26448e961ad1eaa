#include "ads/AdMobController.h"

#include "frame/Constants.h"
#include "profile/UserProfile.h"

namespace spotdiff {

void AdMobController::Init() {
    if (!Constants::isAdMobAdsEnable())
        return;
    const UserProfile* profile = UserProfile::Instance();
    isPersonalizedAdsApplied = profile != nullptr && profile->_UserProfileData != nullptr &&
                               profile->_UserProfileData->ads_personalized_status;
    isAdsNetworkInitialized = true;
}

}  // namespace spotdiff
