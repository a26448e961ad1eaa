/*
 * Animates the star bar from empty to the profile's current fill each time the object is enabled;
 * without a profile the target is 0.
 */
#include "results/StarBarFill.h"

#include "engine/ElementTweens.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "profile/UserProfile.h"

namespace spotdiff {

void StarBarFill::OnEnable() {
    auto* bar = gameObject()->GetComponent<engine::Image>();
    if (bar == nullptr)
        return;
    const UserProfile* profile = UserProfile::Instance();
    const float fill = profile != nullptr ? profile->currStarFillPercentage : 0.0f;
    // Emptied at once, so the laid-out fill does not show during the delay.
    bar->SetFillAmount(0.0f);
    engine::Tweens::DoFillAmount(bar, fill, kDuration).SetDelay(kDelay);
}

}  // namespace spotdiff
