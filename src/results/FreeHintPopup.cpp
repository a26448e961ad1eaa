/*
 * Grants free hints once, for a watched rewarded video or a plain claim, then closes the window.
 * The video button sets asked_, the completion notice clears it and schedules the grant, and both
 * ways end in Grant, where done_ blocks a second one. The ad notices are held from OnEnable to
 * OnDisable.
 */
#include "results/FreeHintPopup.h"

#include <algorithm>

#include "ads/AdMobController.h"
#include "engine/Log.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "results/VideoOffer.h"
#include "services/Analytics.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

void FreeHintPopup::Bind(engine::Binder& binder) {
    binder.Handler("OnGetItFreeButtonPressed", [this] { OnGetItFreeButtonPressed(); });
    binder.Handler("OnClaimButtonPressed", [this] { OnClaimButtonPressed(); });
}

void FreeHintPopup::OnEnable() {
    videoCompleted_ = AdMobController::OnAdVideoCompleted.Subscribe([this](AdPlacement placement) {
        // Clearing asked_ below makes a repeated notice for the same video stop here, even before
        // the delayed grant has set done_.
        if (placement != AdPlacement::FreeHintPopup || !asked_ || done_)
            return;
        asked_ = false;
        InputController::DisableInputForDelay(2.0f);
        Invoke("OnVideoAdCompleted", kVideoResultDelay, [this] { OnVideoAdCompleted(); });
        if (Analytics* analytics = Analytics::Reporter())
            analytics->LogLevelDifficultyWatchVideoWithoutGameplay();
    });
    videoFailed_ = AdMobController::OnAdVideoFailed.Subscribe([this](AdPlacement placement) {
        // The offer becomes usable again: with asked_ still set, OnGetItFreeButton would return at
        // once.
        if (placement == AdPlacement::FreeHintPopup)
            asked_ = false;
    });
}

void FreeHintPopup::OnDisable() {
    videoCompleted_.Reset();
    videoFailed_.Reset();
}

void FreeHintPopup::OnGetItFreeButtonPressed() {
    ButtonPattern::Press(*this, "OnGetItFreeButton", [this] { OnGetItFreeButton(); });
}

void FreeHintPopup::OnClaimButtonPressed() {
    ButtonPattern::Press(*this, "OnClaimButton", [this] { OnClaimButton(); });
}

void FreeHintPopup::OnGetItFreeButton() {
    if (done_ || asked_)
        return;
    // When no video is shown the flag stays false, so the next press can ask again.
    asked_ = VideoOffer::Show(AdPlacement::FreeHintPopup);
}

void FreeHintPopup::OnVideoAdCompleted() {
    Grant(kVideoHints);
}

void FreeHintPopup::OnClaimButton() {
    const RemoteConfig* config = RemoteConfig::Existing();
    // The remote count as it is (1 built in); a negative one would take hints away.
    Grant(config != nullptr ? std::max(0, config->free_hint_count) : 1);
}

void FreeHintPopup::Grant(int hints) {
    if (done_)
        return;
    // Set before the booking, so a failed booking is logged but not tried again; a claim of 0
    // hints books nothing and still closes the window.
    done_ = true;
    if (UserProfile* profile = UserProfile::Instance(); profile != nullptr && hints > 0)
        if (!profile->UpdateTotalHint(hints, HintType::freeHints))
            engine::LogWarning("FreeHint") << "the " << hints << " free hints were not booked";
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

}  // namespace spotdiff
