// The profile controller's reach into the session controller and, through its links, the
// cloud layer.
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
    if (links.socialSyncPopup)
        links.socialSyncPopup();
}
