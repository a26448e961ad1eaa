#include "ads/AdMobController_Banner.h"

#include "frame/windows/StackManager.h"

namespace spotdiff {

AdMobController_Banner::AdMobController_Banner() {
    ListenWhileEnabled(Quillmoor::Controllers::StackManager::OnScreenStatusChangedEvent,
                       [this](bool isSpawned, const std::string& screenName) {
                           OnScreenStatusChanged(isSpawned, screenName);
                       });
}

void AdMobController_Banner::OnScreenStatusChanged(bool isSpawned, const std::string& screenName) {
    if (!isBannerInitialized)
        return;
    lastScreenIsSpawned = isSpawned;
    lastScreenName = screenName;
    StopCoroutine("changeAdStatus");
    StartCoroutine("changeAdStatus", changeAdStatus());
}

engine::Routine AdMobController_Banner::changeAdStatus() {
    co_return;
}

}  // namespace spotdiff
