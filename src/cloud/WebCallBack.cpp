/*
 * Lets whichever start path comes first, the page's call or the timed routine, signal the start,
 * with isLevelStartCalled shutting out the other. The focus calls only switch the cover and share
 * nothing with the start.
 */
#include "cloud/WebCallBack.h"

#include "engine/Log.h"
#include "frame/StoredSettings.h"

namespace spotdiff {

void WebCallBack::localStorageAllStore(const std::string& /*browserdetails*/) {
    if (isLevelStartCalled || !loadingScreen)
        return;
    // The flag is set together with the first-run values, so a later call finds 1 and leaves the
    // player's lives and times alone.
    if (engine::SettingsStore* settings = CurrentSettings();
        settings != nullptr && settings->GetInt("isFBGameStart", 0) == 0) {
        settings->SetInt("isFBGameStart", 1);
        settings->SetInt("livesCount", 5);
        settings->SetString("lastLifeRefilledTime", "0");
        settings->SetInt("SetPreferencesForMegaBonus", 0);
        settings->SetString("MegaBonusLaunchTimeStamp", "0");
        settings->SetInt("isFacebookLoginDone", 1);
        settings->SetInt("isFacebookLoginSucessfully", 1);
        settings->SetInt("isDailyRewardTwitterShare", 1);
    }
    isLevelStartCalled = true;
    engine::LogInfo("WebCallBack") << "Loading Main Screen 4";
}

engine::Routine WebCallBack::CalledLoadingScreen() {
    co_await engine::WaitForSecondsRealtime(3.0);
    // Checked after the wait, since the page's call may have signalled the start during it.
    if (isLevelStartCalled || !loadingScreen)
        co_return;
    isLevelStartCalled = true;
    engine::LogInfo("WebCallBack") << "Loading Main Screen 5";
}

void WebCallBack::Get_FocusBack() {
    if (LoadingPause)
        LoadingPause->SetActive(false);
}

void WebCallBack::Lost_Focus() {
    if (LoadingPause)
        LoadingPause->SetActive(true);
}

}  // namespace spotdiff
