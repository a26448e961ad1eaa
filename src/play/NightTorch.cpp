#include "play/NightTorch.h"

#include <string>
#include <vector>

#include "engine/ElementTweens.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ScrollRect.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/LevelTutorials.h"
#include "play/ScriptForPinch.h"

namespace spotdiff {

namespace {

engine::Image* ImageOf(const engine::Ref<engine::GameObject>& object) {
    return object ? object->GetComponent<engine::Image>() : nullptr;
}

std::shared_ptr<engine::Picture> PictureOf(const engine::Ref<engine::GameObject>& holder) {
    const engine::Image* image = ImageOf(holder);
    if (image == nullptr || !image->GetSprite())
        return nullptr;
    return std::const_pointer_cast<engine::Picture>(image->GetSprite()->GetPicture());
}

void SetAnchors(Gameplay& s, engine::Vector3 position) {
    for (const auto* anchor : {&s.touchableTransform_1(), &s.touchableTransform_2(),
                               &s.touchableTransform_1L(), &s.touchableTransform_2L()}) {
        if (*anchor)
            (*anchor)->rect().SetLocalPosition(position);
    }
}

void SetPosition(Gameplay& s, engine::Vector3 position) {
    if (engine::Material* material = NightTorch::OverlayMaterial(s))
        material->SetVector("_Position", NightTorch::PositionParameter(position));
}

}  // namespace

engine::Material::Vector4 NightTorch::PositionParameter(engine::Vector3 p) {
    return {(p.x + 320.0f) / 640.0f * 1.33f, (p.y + 240.0f) / 480.0f, 0.0f, 0.0f};
}

engine::Material* NightTorch::OverlayMaterial(Gameplay& s) {
    engine::Image* image = ImageOf(s.nightModeObj_1());
    if (image == nullptr || !image->GetMaterial()) {
        engine::LogWarning("Gameplay")
            << "the night overlay has no material; the torch is not drawn";
        return nullptr;
    }
    return image->GetMaterial().get();
}

void NightTorch::SetNightMode(Gameplay& s) {
    for (const auto* overlay :
         {&s.nightModeObj_1(), &s.nightModeObj_2(), &s.nightModeObj_1L(), &s.nightModeObj_2L()}) {
        if (*overlay)
            (*overlay)->SetActive(true);
    }
    for (const auto* view :
         {&s.scrollRect_1(), &s.scrollRect_2(), &s.scrollRect_1L(), &s.scrollRect_2L()}) {
        if (!*view)
            continue;
        (*view)->SetEnabled(false);
        if (auto* pinch = (*view)->gameObject()->GetComponent<ScriptForPinch>())
            pinch->SetEnabled(false);
    }
    if (s.pathPointList().empty() && s.nightPathPoints()) {
        for (engine::GameObject* point : s.nightPathPoints()->Children())
            s.pathPointList().push_back(point->rect().LocalPosition());
    }
    engine::Material* material = OverlayMaterial(s);
    if (material != nullptr) {
        const std::shared_ptr<engine::Material> shared = ImageOf(s.nightModeObj_1())->GetMaterial();
        for (const auto* overlay :
             {&s.nightModeObj_2(), &s.nightModeObj_1L(), &s.nightModeObj_2L()}) {
            if (engine::Image* image = ImageOf(*overlay))
                image->SetMaterial(shared);
        }
        material->SetFloat("_Radius", 0.0f);
        material->SetTexture("_MainTex", PictureOf(s.parent_1()));
        material->SetTexture("_SquareTex", PictureOf(s.parent_2()));
    }
    const engine::Vector3 first =
        s.pathPointList().empty() ? engine::Vector3{} : s.pathPointList()[0];
    SetAnchors(s, first);
    SetPosition(s, first);
}

void NightTorch::TorchMoveOnPath(Gameplay& s) {
    if (s.tween().IsActive()) {
        s.tween().Kill();
        s.isTogglePauseCalled() = false;
    }
    if (s.pathPointList().empty() || !s.touchableTransform_1()) {
        engine::LogWarning("Gameplay") << "the night torch has no path or anchor";
        return;
    }
    engine::GameObject* anchor = s.touchableTransform_1().Get();
    anchor->rect().SetLocalPosition(s.pathPointList().front());
    std::vector<engine::Vector3> rest(s.pathPointList().begin() + 1, s.pathPointList().end());
    if (rest.empty())
        rest.push_back(s.pathPointList().front());
    const double round = s.timeForPathComplete() > 0.0f ? s.timeForPathComplete() : 1.0;
    const engine::Ref<engine::GameObject> follow = anchor;
    Gameplay* screen = &s;
    s.tween() = engine::Tweens::DoLocalPath(anchor, std::move(rest), round)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1, engine::LoopType::Restart)
                    .OnUpdate([screen, follow] {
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
        s.tween().Pause();
        s.isTogglePauseCalled() = true;
    }
}

void NightTorch::PlaceTorch(Gameplay& s, engine::Vector3 position) {
    SetAnchors(s, position);
    SetPosition(s, position);
}

void NightTorch::PauseRound(Gameplay& s) {
    if (s.isTogglePauseCalled())
        return;
    s.isTogglePauseCalled() = true;
    s.tween().Pause();
}

void NightTorch::ResumeRound(Gameplay& s) {
    s.isTogglePauseCalled() = false;
    s.tween().Play();
}

}  // namespace spotdiff
