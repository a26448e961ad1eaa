/*
 * Tells the player about an owed rewarded video and starts it on continue. The button and the back
 * key both end in OnContinueButton, where isContinuePressed lets the work run once. The opener's
 * isForHint picks the text in Start and the placement on continue, so it must be set before the
 * first frame and left alone.
 */
#include "results/VideoClosePopup.h"

#include "ads/AdMobController.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/StackManager.h"
#include "results/WindowUnwinding.h"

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
    // Set before anything else, so a second press or back key cannot ask for another video.
    isContinuePressed = true;
    const AdPlacement placement =
        isForHint ? AdPlacement::FreeHintGamePlay : AdPlacement::FreeExtraTimeGamePlay;
    // Off the stack first, without the back rule (no closed notice, no input block of its
    // own), so the video's own window opens over the level screen.
    if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
        WindowUnwinding::TakeOff(*stack, *gameObject());
    else
        engine::Object::Destroy(gameObject());
    // Stored before the ads controller is asked, so the mark does not depend on a video actually
    // starting.
    if (auto* current = engine::Engine::Current())
        current->Settings().SetInt("VideoClosePopupDone", 1);
    if (AdMobController* ads = AdMobController::Existing())
        ads->ShowRewardedVideo(placement);
    else
        engine::LogWarning("VideoClosePopup") << "no ads controller: the owed video is not shown";
}

}  // namespace spotdiff
