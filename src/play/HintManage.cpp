/*
 * Drives the hint button and its badges. Each hint notice leads to a refresh that reads the
 * balance and settles which badge is shown, leaving the video choice in `isAdAvailable`. A press
 * only checks the gates, plays a sound and schedules the tap. The tap then reads the balance again
 * and takes one of the ways to a hint: spend one, earn one through a video, or open the shop. The
 * refresh needs `hintCountTrans`, so it does nothing before the first frame has set it.
 */
#include "play/HintManage.h"

#include <string>
#include <utility>

#include "ads/AdMobController.h"
#include "engine/AudioClip.h"
#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PropertyReader.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/ExtentionMenthods.h"
#include "frame/Ports.h"
#include "frame/StoredSettings.h"
#include "frame/audio/UIAudioController.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/LevelVideos.h"
#include "play/ResultWindowsPort.h"
#include "profile/HintType.h"
#include "profile/UserProfile.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr const char* kHintShop = "PowerPurchasePopup";
constexpr const char* kVideoSeen = "IsHintVideoSeen";
constexpr float kPressBlock = 1.0f;
const engine::Vector2 kPortraitReference{640.0f, 1136.0f};

// Without a profile the balance counts as 0, so the button then offers the video or the shop.
int Hints() {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr ? profile->GetTotalHint() : 0;
}

}  // namespace

HintManage::HintManage() {
    ListenWhileEnabled(Gameplay::OnHintStatusUpdate(), [this] { OnHintStatusUpdate(); });
}

void HintManage::Awake() {
    for (engine::Notice<>* notice : Port<ResultWindowsPort>().HintNotices())
        if (notice != nullptr)
            ListenWhileEnabled(*notice, [this] { OnHintStatusUpdate(); });
}

void HintManage::Bind(engine::Binder& binder) {
    binder.Handler("OnHintButtonPressed", [this] { OnHintButtonPressed(); });
}

void HintManage::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "HintManage");
    std::string clip;
    if (reader.String("hintSound", clip))
        hintSound = clip.empty() ? nullptr : std::make_shared<engine::AudioClip>(clip);
    reader.ReportUnknownKeys();
}

void HintManage::WriteProperties(nlohmann::json& out) const {
    if (hintSound)
        out["hintSound"] = hintSound->Name();
}

void HintManage::Start() {
    // The flag and the parent are set before the refresh below, which reads both: a flag left at 1
    // by an earlier level would hide the deferred video.
    StoreInt(kVideoSeen, 0);
    hintCountTrans = gameObject()->Parent();
    OnHintStatusUpdate();
}

void HintManage::Show(engine::GameObject* parent, const char* child, bool active) {
    if (engine::GameObject* object = parent != nullptr ? parent->FindChild(child) : nullptr)
        object->SetActive(active);
}

void HintManage::OnHintStatusUpdate() {
    engine::GameObject* badges = hintCountTrans.Get();
    if (badges == nullptr)
        return;
    // With hints in hand the refresh returns early and `isAdAvailable` keeps its last value. That
    // does no harm in OnHintTap, which tests the balance first.
    const int hints = Hints();
    if (hints > 0) {
        Show(badges, "addIcon", false);
        Show(badges, "videoHint", false);
        Show(badges, "hintCount", true);
        if (engine::GameObject* label = badges->FindChild("hintCount/hintCount_text"))
            if (auto* text = label->GetComponent<engine::Text>())
                text->SetText(std::to_string(hints));
        return;
    }
    const AdMobController* ads = AdMobController::Existing();
    isAdAvailable = ads != nullptr && ads->IsAdAvailable();
    // The deferred variant gives its hint once per level. With a video ready and the flag already
    // at 1, the choice turns false, "addIcon" is shown and a tap opens the shop. Outside that
    // variant the flag has no effect.
    if (isAdAvailable && LevelVideos::DeferredForHint() && StoredInt(kVideoSeen) == 1)
        isAdAvailable = false;
    Show(badges, "videoHint", isAdAvailable);
    Show(badges, "addIcon", !isAdAvailable);
    Show(badges, "hintCount", false);
}

void HintManage::OnHintButtonPressed() {
    const Gameplay* level = Gameplay::Existing();
    // A named difference means a hint is already on display, so a second press cannot spend
    // another hint on it. Without a level only the input gate counts.
    if (!InputController::canInput() ||
        (level != nullptr && !level->Hinting().currentShowhintDifferenceName.empty()))
        return;
    InputController::DisableInputForDelay(kPressBlock);
    if (Hints() > 0) {
        ExtentionMenthods::audio_playOneShot(gameObject(), hintSound);
    } else if (UIAudioController* audio = UIAudioController::Instance()) {
        audio->OnButtonTap();
    }
    // The action runs later than the press, so OnHintTap looks up the level and the balance afresh
    // instead of relying on what was true here.
    Invoke("OnHintTap", Constants::MethodInvokeDelay(), [this] { OnHintTap(); });
}

void HintManage::OnHintTap() {
    Gameplay* level = Gameplay::Existing();
    if (level == nullptr)
        return;
    if (Hints() > 0) {
        level->HintShow();
        return;
    }
    if (isAdAvailable) {
        if (LevelVideos::DeferredForHint()) {
            level->Videos().ShowNotice();
            level->isAdButtonPress() = true;
            // The flag is stored before the balance changes, so any refresh that follows already
            // sees the video as used. With a balance of 0 the player now holds 1 and the badge
            // shows the count; once that hint is spent, the badge falls to "addIcon".
            StoreInt(kVideoSeen, 1);
            if (UserProfile* profile = UserProfile::Instance()) {
                profile->isHintDone = true;
                profile->UpdateTotalHint(1, HintType::freeHints);
            }
            OnHintStatusUpdate();
            return;
        }
        // The video may have gone since the badge was drawn; then the shop serves instead.
        AdMobController* ads = AdMobController::Existing();
        if (ads != nullptr && ads->IsAdAvailable()) {
            level->isAdButtonPress() = true;
            level->vedioplaying() = true;
            ads->ShowRewardedVideo(AdPlacement::FreeHintGamePlay);
            return;
        }
    }
    // Reached without hints when no video was offered, or when the offered one is gone. The
    // countdown stops before the shop is spawned, so no time runs while it opens.
    level->PauseTimer();
    level->isOrientationLock() = true;
    StackManager* stack = StackManager::Instance();
    if (stack != nullptr)
        if (engine::GameObject* canvas = stack->UICanvas.Get())
            if (auto* scaler = canvas->GetComponent<engine::CanvasScaler>())
                scaler->SetReferenceResolution(kPortraitReference);
    if (OrientationDetector* orientation = OrientationDetector::Instance())
        orientation->LockOrientationToPortrait(false, platform::ScreenOrientation::Portrait);
    // A missing stack counts as a failed opening. No shop then exists to resume the countdown on
    // closing, so it is resumed here.
    if (stack == nullptr || stack->SpawnUIScreen(kHintShop, false, 0.0f, true) == nullptr) {
        engine::LogWarning("Gameplay") << "the hint shop did not open; the level goes on";
        level->ResumeTimer(0.0f, true);
    }
}

}  // namespace spotdiff
