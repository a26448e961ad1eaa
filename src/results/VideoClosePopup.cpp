#include "results/VideoClosePopup.h"

#include "ads/AdMobController.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/StackManager.h"

namespace spotdiff {

void VideoClosePopup::Bind(engine::Binder& binder) {
    binder.Element("MainContent/Description", descriptionText);
    binder.Handler("OnContinueButtonPressed", [this] { OnContinueButtonPressed(); });
}

void VideoClosePopup::Start() {
    if (descriptionText)
        LocalizationExtention::setText(
            descriptionText.Get(), LocalizationExtention::GetTextFromID(
                                       isForHint ? "txtWatchForReward" : "txtWatchForRewardTime"));
}

bool VideoClosePopup::OnBackButton() {
    if (isContinuePressed)
        return true;
    OnContinueButton();
    return false;
}

void VideoClosePopup::OnContinueButtonPressed() {
    ButtonPattern::Press(
        *this, "OnContinueButton", [this] { OnContinueButton(); }, ButtonPattern::kTap);
}

void VideoClosePopup::OnContinueButton() {
    if (isContinuePressed)
        return;
    // Marked first: the back rule asks this window again while closing it.
    isContinuePressed = true;
    const AdPlacement placement =
        isForHint ? AdPlacement::FreeHintGamePlay : AdPlacement::FreeExtraTimeGamePlay;
    if (auto* current = engine::Engine::Current())
        current->Settings().SetInt("VideoClosePopupDone", 1);
    if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
        stack->OnBackButtonPressed(true);
    if (AdMobController* ads = AdMobController::Existing())
        ads->ShowRewardedVideo(placement);
    else
        engine::LogWarning("VideoClosePopup") << "no ads controller: the owed video is not shown";
}

}  // namespace spotdiff
