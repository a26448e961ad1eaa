// The profile controller's reach into the session and cloud controllers.
#include "cloud/DataBaseManager.h"
#include "profile/SessionManager.h"
#include "profile/UserProfile.h"

int UserProfile::CurrentSessionCount() {
    // Without a session controller (or before its first session) no count is known, and the
    // average-videos property is not set.
    const SessionManager* sessions = SessionManager::Existing();
    return sessions != nullptr && sessions->currentSessionInfo
               ? sessions->currentSessionInfo->currentSessionCount
               : 0;
}

void UserProfile::CallingFacebookCoinCollectPopup() {
    if (DataBaseManager* cloud = DataBaseManager::Existing())
        cloud->FacebookLoginPopUp();
}
