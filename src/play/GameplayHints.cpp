// The level screen's facade over its hints, free-hint timer, combo power and videos.

#include "play/Gameplay.h"

namespace spotdiff {

void Gameplay::HintShow() {
    hints_.Show();
}

// Hands back the routine that `hints_` makes for `target`. Nothing is started here, so the caller
// has to run it.
engine::Routine Gameplay::DestroyHintAnimation(engine::GameObject* target) {
    return hints_.Charge(target);
}

void Gameplay::CheckInternetConnectionContinus() {
    combo_.CheckInternetConnectionContinus();
}

void Gameplay::OnCombopowerButtonPressed() {
    combo_.OnCombopowerButtonPressed();
}

void Gameplay::OnCombopowerButton() {
    combo_.OnCombopowerButton();
}

void Gameplay::FreeComboGiven() {
    combo_.FreeComboGiven();
}

engine::Routine Gameplay::DoGivenDifferenceDone(int noOfDifference) {
    return combo_.DoGivenDifferenceDone(noOfDifference);
}

void Gameplay::OnExtraTimeVideoButtonPressed() {
    videos_.OnExtraTimeVideoButtonPressed();
}

// Not interchangeable with OnVideoAdCompleted below: the names differ little, but this one reaches
// OnAdVideoCompleted and the other OnVideoAdCompleted, two separate methods of `videos_`. Keep
// callers on the one they use now.
void Gameplay::AdMobAds_OnAdVideoCompleted(AdPlacement placement) {
    videos_.OnAdVideoCompleted(placement);
}

void Gameplay::AdMobAds_OnAdVideoFailed(AdPlacement placement) {
    videos_.OnAdVideoFailed(placement);
}

void Gameplay::OnVideoAdCompleted(AdPlacement placement) {
    videos_.OnVideoAdCompleted(placement);
}

}  // namespace spotdiff
