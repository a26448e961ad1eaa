// The profile controller's reach into the session and cloud controllers.
#include "cloud/DataBaseManager.h"
#include "profile/UserProfile.h"

int UserProfile::CurrentSessionCount() {
    // The play-session controller is not part of the game yet: no session count is known, so
    // the average-videos property is not set.
    return 0;
}

void UserProfile::CallingFacebookCoinCollectPopup() {
    if (DataBaseManager* cloud = DataBaseManager::Existing())
        cloud->FacebookLoginPopUp();
}
