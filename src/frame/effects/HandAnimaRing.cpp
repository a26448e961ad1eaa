/*
 * Lets an animation event restart a ring object by toggling its active state.
 */
#include "frame/effects/HandAnimaRing.h"

#include "engine/GameObject.h"

namespace spotdiff {

void HandAnimaRing::OnActiveCall() {
    engine::GameObject* ring = RingObj.Get();
    if (ring == nullptr)
        return;
    // Without this step, activating a ring that is already active would restart nothing.
    ring->SetActive(false);
    ring->SetActive(true);
}

std::function<void()> HandAnimaRing::FindHandler(std::string_view name) {
    if (name == "OnActiveCall")
        return [this] { OnActiveCall(); };
    return {};
}

}  // namespace spotdiff
