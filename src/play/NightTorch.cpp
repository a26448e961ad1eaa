/*
 * Drives the light spot of the night levels. SetNightMode prepares the overlays, gives them one
 * shared material and collects the path; TorchMoveOnPath then moves the first anchor along that
 * path, and each tween update copies its position to the other anchors and into the material.
 * PlaceTorch sets the same targets directly. Pausing and resuming work on the one tween and flag
 * kept in the night state.
 */
#include "play/NightTorch.h"

#include <string>
#include <vector>

#include "engine/ElementTweens.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ScrollRect.h"
#include "frame/windows/StackManager.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/LevelTutorials.h"
#include "play/ScriptForPinch.h"

namespace spotdiff {

namespace {

engine::Image* ImageOf(const engine::Ref<engine::GameObject>& object) {
    return object ? object->GetComponent<engine::Image>() : nullptr;
}

// Null when the holder, its image or its sprite is missing; SetNightMode hands that null on as the
// texture.
std::shared_ptr<engine::Picture> PictureOf(const engine::Ref<engine::GameObject>& holder) {
    const engine::Image* image = ImageOf(holder);
    if (image == nullptr || !image->GetSprite())
        return nullptr;
    return std::const_pointer_cast<engine::Picture>(image->GetSprite()->GetPicture());
}

void SetAnchors(const LevelParts& s, engine::Vector3 position) {
    for (const auto* anchor :
         {&s.objects.touchableTransform_1, &s.objects.touchableTransform_2,
          &s.objects.touchableTransform_1L, &s.objects.touchableTransform_2L}) {
        if (*anchor)
            (*anchor)->rect().SetLocalPosition(position);
    }
}

// Writing to the first overlay's material is enough, since SetNightMode made the other overlays
// use the same object.
void SetPosition(const LevelParts& s, engine::Vector3 position) {
    if (engine::Material* material = NightTorch::OverlayMaterial(s))
        material->SetVector("_Position", NightTorch::PositionParameter(position));
}

}  // namespace

// Maps x from -320..320 to 0..1.33 and y from -240..240 to 0..1, without clamping. The centre (0,
// 0) gives (0.665, 0.5), and (160, -120) gives (0.9975, 0.25).
engine::Material::Vector4 NightTorch::PositionParameter(engine::Vector3 p) {
    return {(p.x + 320.0f) / 640.0f * 1.33f, (p.y + 240.0f) / 480.0f, 0.0f, 0.0f};
}

engine::Material* NightTorch::OverlayMaterial(const LevelParts& s) {
    engine::Image* image = ImageOf(s.objects.nightModeObj_1);
    if (image == nullptr || !image->GetMaterial()) {
        engine::LogWarning("Gameplay")
            << "the night overlay has no material; the torch is not drawn";
        return nullptr;
    }
    return image->GetMaterial().get();
}

void NightTorch::SetNightMode(const LevelParts& s) {
    for (const auto* overlay : {&s.objects.nightModeObj_1, &s.objects.nightModeObj_2,
                                &s.objects.nightModeObj_1L, &s.objects.nightModeObj_2L}) {
        if (*overlay)
            (*overlay)->SetActive(true);
    }
    for (const auto* view : {&s.objects.scrollRect_1, &s.objects.scrollRect_2,
                             &s.objects.scrollRect_1L, &s.objects.scrollRect_2L}) {
        if (!*view)
            continue;
        (*view)->SetEnabled(false);
        if (auto* pinch = (*view)->gameObject()->GetComponent<ScriptForPinch>())
            pinch->SetEnabled(false);
    }
    // The points are read once; a list that is already filled is kept on later calls.
    if (s.night.pathPointList.empty() && s.objects.nightPathPoints) {
        for (engine::GameObject* point : s.objects.nightPathPoints->Children())
            s.night.pathPointList.push_back(point->rect().LocalPosition());
    }
    engine::Material* material = OverlayMaterial(s);
    if (material != nullptr) {
        // Sharing the object rather than copying it lets a single parameter write reach all the
        // overlays.
        const std::shared_ptr<engine::Material> shared =
            ImageOf(s.objects.nightModeObj_1)->GetMaterial();
        for (const auto* overlay :
             {&s.objects.nightModeObj_2, &s.objects.nightModeObj_1L, &s.objects.nightModeObj_2L}) {
            if (engine::Image* image = ImageOf(*overlay))
                image->SetMaterial(shared);
        }
        material->SetFloat("_Radius", 0.0f);
        material->SetTexture("_MainTex", PictureOf(s.objects.parent_1));
        material->SetTexture("_SquareTex", PictureOf(s.objects.parent_2));
    }
    // Without path points the torch starts at the local origin, the centre of the mapped area.
    const engine::Vector3 first =
        s.night.pathPointList.empty() ? engine::Vector3{} : s.night.pathPointList[0];
    SetAnchors(s, first);
    SetPosition(s, first);
}

void NightTorch::TorchMoveOnPath(const LevelParts& s) {
    // The old endless loop has to end before a new one starts, or two would move the same anchor.
    // The pause flag goes with it, because the new tween starts out unpaused.
    if (s.night.tween.IsActive()) {
        s.night.tween.Kill();
        s.night.isTogglePauseCalled = false;
    }
    if (s.night.pathPointList.empty() || !s.objects.touchableTransform_1) {
        engine::LogWarning("Gameplay") << "the night torch has no path or anchor";
        return;
    }
    engine::GameObject* anchor = s.objects.touchableTransform_1.Get();
    anchor->rect().SetLocalPosition(s.night.pathPointList.front());
    std::vector<engine::Vector3> rest(s.night.pathPointList.begin() + 1,
                                      s.night.pathPointList.end());
    // A path of one point leaves nothing to travel to, so the point is repeated and the torch
    // stays where it is.
    if (rest.empty())
        rest.push_back(s.night.pathPointList.front());
    // A zero or negative round time is replaced by one second.
    const double round = s.night.timeForPathComplete > 0.0f ? s.night.timeForPathComplete : 1.0;
    const engine::Ref<engine::GameObject> follow = anchor;
    // The callback keeps this pointer for as long as the tween runs, so the LevelParts object must
    // outlive the tween.
    const LevelParts* screen = &s;
    s.night.tween = engine::Tweens::DoLocalPath(anchor, std::move(rest), round)
                        .SetEase(engine::Ease::Linear)
                        .SetLoops(-1, engine::LoopType::Restart)
                        .OnUpdate([screen, follow] {
                            // The anchor may be destroyed while the tween is still updating.
                            if (!follow)
                                return;
                            const engine::Vector3 at = follow->rect().LocalPosition();
                            SetAnchors(*screen, at);
                            SetPosition(*screen, at);
                        });
    LevelTutorials::OnTorchRoundStarted(s);
    const auto* stack = Quillmoor::Controllers::StackManager::Instance();
    if (stack != nullptr &&
        stack->PeekScreenName().find("PowerPurchasePopup") != std::string::npos) {
        // A round that starts under the purchase popup is held at once, with the same flag
        // PauseRound sets, so ResumeRound can release it.
        s.night.tween.Pause();
        s.night.isTogglePauseCalled = true;
    }
}

void NightTorch::PlaceTorch(const LevelParts& s, engine::Vector3 position) {
    SetAnchors(s, position);
    SetPosition(s, position);
}

void NightTorch::PauseRound(const LevelParts& s) {
    // Repeated pauses collapse into one, and a single ResumeRound undoes them all.
    if (s.night.isTogglePauseCalled)
        return;
    s.night.isTogglePauseCalled = true;
    s.night.tween.Pause();
}

void NightTorch::ResumeRound(const LevelParts& s) {
    s.night.isTogglePauseCalled = false;
    s.night.tween.Play();
}

}  // namespace spotdiff
