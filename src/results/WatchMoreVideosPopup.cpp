/*
 * Runs the notice window around rewarded videos, from spawning it to following up its own video.
 * Open spawns the window through the stack and sets its look, which Start later turns into visible
 * objects. While enabled, the window listens for completed videos and schedules a fresh notice
 * when the placement is its own. Close and OK both end in onCloseBtn, which hands the closing to
 * the stack's back rule.
 */
#include "results/WatchMoreVideosPopup.h"

#include "ads/AdMobController.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "results/VideoOffer.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

WatchMoreVideosPopup* WatchMoreVideosPopup::Open(bool videoAvailable) {
    StackManager* stack = StackManager::Instance();
    // Stack, window and component are tested in turn, so a failure at one step carries through as
    // null.
    engine::GameObject* window =
        stack != nullptr ? stack->SpawnUIScreen("WatchMoreVideosPopup", false, true) : nullptr;
    auto* popup = window != nullptr ? window->GetComponent<WatchMoreVideosPopup>() : nullptr;
    if (popup != nullptr)
        popup->isVideoAvailable = videoAvailable;
    return popup;
}

void WatchMoreVideosPopup::Bind(engine::Binder& binder) {
    binder.Object("MainContent/VideoAvailable", videoAvailableObj);
    binder.Object("MainContent/VideoNotAvailable", videoNotAvailableObj);
    binder.Object("MainContent/WatchMoreText", watchMoreVideoTextObj);
    binder.Object("MainContent/NoVideoText", noVideoAvailableTextObj);
    binder.Handler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
    binder.Handler("OnOkButtonPressed", [this] { OnOkButtonPressed(); });
    binder.Handler("OnMoreButtonPressed", [this] { OnMoreButtonPressed(); });
}

void WatchMoreVideosPopup::OnEnable() {
    videoCompleted_ = AdMobController::OnAdVideoCompleted.Subscribe([this](AdPlacement placement) {
        // The notice reports videos of other placements too, and reacting to those would open an
        // invitation nobody asked for here.
        if (placement != AdPlacement::WatchMoreVideosPopup)
            return;
        InputController::DisableInputForDelay(2.0f);
        Invoke("OnVideoAdCompleted", kNextNoticeDelay, [this] { OnVideoAdCompleted(); });
    });
}

void WatchMoreVideosPopup::OnDisable() {
    // Replacing the held subscription with an empty one ends the listening that OnEnable began, so
    // each enable starts with one subscription.
    videoCompleted_ = {};
}

void WatchMoreVideosPopup::Start() {
    // Two objects are picked by the flag, one panel and one text. They are only switched on and
    // the other pair is not hidden here, so the flag must be set before Start.
    for (auto* look : {isVideoAvailable ? &videoAvailableObj : &videoNotAvailableObj,
                       isVideoAvailable ? &watchMoreVideoTextObj : &noVideoAvailableTextObj})
        if (engine::GameObject* object = look->Get())
            object->SetActive(true);
}

void WatchMoreVideosPopup::OnCloseButtonPressed() {
    ButtonPattern::Press(
        *this, "onCloseBtn", [this] { onCloseBtn(); }, ButtonPattern::kClose);
}

void WatchMoreVideosPopup::OnOkButtonPressed() {
    ButtonPattern::Press(
        *this, "onOKBtn", [this] { onOKBtn(); }, ButtonPattern::kClose);
}

void WatchMoreVideosPopup::OnMoreButtonPressed() {
    VideoOffer::Show(AdPlacement::WatchMoreVideosPopup);
}

void WatchMoreVideosPopup::onCloseBtn() {
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

void WatchMoreVideosPopup::onOKBtn() {
    onCloseBtn();
}

void WatchMoreVideosPopup::OnVideoAdCompleted() {
    Open(true);
}

}  // namespace spotdiff
