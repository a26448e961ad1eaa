/*
 * Shows and hides a blocking overlay and keeps the input gate in step with it. Both paths act on
 * the gate before they look for the overlay object, so a missing object never leaves input in the
 * wrong state.
 */
#include "cloud/SyncOverlay.h"

#include <string>

#include "engine/Canvas.h"
#include "engine/Owner.h"
#include "frame/windows/InputController.h"

using Quillmoor::Controllers::InputController;

namespace spotdiff {

SyncOverlay::SyncOverlay(engine::Owner& owner, const engine::Ref<engine::GameObject>& overlay)
    : owner_(owner), overlay_(overlay) {}

void SyncOverlay::Show(bool autoHide, float delay, bool onTopLayer) {
    // Without this stop, an old timer could end the new showing: 10 s asked at first and again 8 s
    // later would hide it after 2 s.
    owner_.StopCoroutine(kDisableCommonSycWithDelay);
    if (autoHide)
        owner_.StartCoroutine(std::string(kDisableCommonSycWithDelay), HideAfter(delay));
    up_ = true;
    InputController::isLoading() = true;
    InputController::DisableInput(true);
    engine::GameObject* overlay = overlay_.Get();
    if (overlay == nullptr)
        return;
    overlay->SetActive(true);
    overlay->SetAsLastSibling();
    if (!onTopLayer)
        return;
    if (auto* canvas = overlay->GetComponent<engine::Canvas>()) {
        canvas->SetSortingLayerName(kOverlayLayer);
        canvas->SetSortingOrder(kOverlayOrder);
    }
}

void SyncOverlay::Hide() {
    owner_.StopCoroutine(kDisableCommonSycWithDelay);
    owner_.Invoke(std::string(kEnableTouch), 1.0, [this] { ReleaseTouch(); });
    up_ = false;
    InputController::EnableInput(true);
    InputController::isLoading() = false;
    if (engine::GameObject* overlay = overlay_.Get())
        overlay->SetActive(false);
}

engine::Routine SyncOverlay::HideAfter(float delay) {
    co_await engine::WaitForSeconds(delay);
    Hide();
}

void SyncOverlay::ReleaseTouch() {
    // A new Show does not cancel this call, so the check keeps the loading mark of an overlay
    // raised within the second.
    if (!up_)
        InputController::isLoading() = false;
}

}  // namespace spotdiff
