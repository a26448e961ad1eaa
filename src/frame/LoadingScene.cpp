/*
 * Runs the loading screen as two loops that share a few fields. LoadMainScreen loads the main
 * scene and writes its real progress to ProgressValue, while the repeating ShowProgress moves
 * lastLoadingPercentage after it at its own pace. OnSceneLoaded sets the flag without which
 * ShowProgress may not finish, however far the percentage has run. Once both the percentage and
 * the flag are ready, ShowProgress stops its own repetition and schedules DestroyLoadingScene.
 * Bind prepares the eye-frame handlers that the animator calls, separately from the loading path.
 */
#include "frame/LoadingScene.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/ObjectWorld.h"
#include "engine/PropertyReader.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/TweenManager.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/orientation/OrientationDetector.h"
#include "platform/SystemLanguage.h"

namespace spotdiff {

namespace {

constexpr const char* kEyeAnimKey = "EyeAnim";
constexpr const char* kPickedLanguageKey = "systemLanguageOnLaunch";
constexpr const char* kShowProgress = "ShowProgress";
constexpr const char* kDestroyLoadingScene = "DestroyLoadingScene";
// Animator event handlers that show one eye frame: the prefix and then the frame's name.
constexpr std::string_view kEyeFramePrefix = "Eye_";

constexpr float kPortraitMatch = 1.0f;
constexpr float kLandscapeMatch = 0.7f;

// Null while no engine is current, so each caller checks the result before it reads or writes a
// setting.
engine::SettingsStore* Settings() {
    engine::Engine* current = engine::Engine::Current();
    return current != nullptr ? &current->Settings() : nullptr;
}

}  // namespace

LoadingScene::LoadingScene() {
    ListenWhileEnabled([this] {
        return World().Scenes().SceneLoaded().Subscribe(
            [this](const std::string& sceneName) { OnSceneLoaded(sceneName); });
    });
}

void LoadingScene::Awake() {
    // The tree must outlive the switch to the main scene: the load's notice reaches it there
    // and it removes itself afterwards.
    engine::Object::DontDestroyOnLoad(gameObject());
}

void LoadingScene::OnEnable() {
    ChangeAnimation();
    CheckForUserLanguage();
}

void LoadingScene::Start() {
    StartCoroutine("LoadMainScreen", LoadMainScreen());
    ApplyCanvasScaling();
    World().GetEngine().Tweens().SetCapacity(kTweenCapacity, kSequenceCapacity);
}

// Only LandscapeLeft counts as landscape; any other orientation, or no detector at all, takes the
// portrait match. Without a parent or a scaler on it, nothing is changed.
void LoadingScene::ApplyCanvasScaling() {
    engine::GameObject* parent = gameObject()->Parent();
    engine::CanvasScaler* scaler =
        parent != nullptr ? parent->GetComponent<engine::CanvasScaler>() : nullptr;
    if (scaler == nullptr)
        return;
    const OrientationDetector* orientation = OrientationDetector::Instance();
    const bool landscape = orientation != nullptr && orientation->currentOrientation ==
                                                         platform::ScreenOrientation::LandscapeLeft;
    scaler->SetMatchWidthOrHeight(landscape ? kLandscapeMatch : kPortraitMatch);
}

void LoadingScene::ChangeAnimation() {
    engine::SettingsStore* settings = Settings();
    if (settings == nullptr)
        return;
    // A profile with no stored value starts at 0. A stored 2 fires "EyeAnim_2" and stores (2 + 1)
    // % 3 = 0, so the cycle starts again.
    const int current = settings->GetInt(kEyeAnimKey, 0);
    if (current < 0 || current > 2)
        return;
    if (engine::Animator* animator = eyeAnimtor.Get())
        animator->SetTrigger("EyeAnim_" + std::to_string(current));
    // The next value is stored even when the animator is missing, so the cycle does not depend on
    // the trigger having been fired.
    settings->SetInt(kEyeAnimKey, (current + 1) % 3);
}

void LoadingScene::CheckForUserLanguage() {
    const engine::SettingsStore* settings = Settings();
    // Missing settings count as no language picked, so the system language is still tried.
    if (settings != nullptr && settings->GetInt(kPickedLanguageKey, 0) != 0)
        return;
    const std::string code = GetSystemLanguageCode();
    if (code.empty())
        return;
    LocaleManager* locales = LocaleManager::Instance();
    if (locales == nullptr)
        return;
    // The code must equal languageLocale exactly; when no entry matches, the current locale stays
    // as it is.
    const auto found =
        std::find_if(locales->locales.begin(), locales->locales.end(),
                     [&](const Locale& entry) { return entry.languageLocale == code; });
    if (found != locales->locales.end())
        locales->ChangeLocale(&*found, false);
}

std::string LoadingScene::GetSystemLanguageCode() {
    return LocaleManager::LanguageCodeForSystemName(platform::SystemLanguage::Current());
}

engine::Routine LoadingScene::LoadMainScreen() {
    // The pacing starts before the load is requested, so until then ShowProgress works against a
    // ProgressValue of 0.
    InvokeRepeating(kShowProgress, kFirstStep, kStepInterval, [this] { ShowProgress(); });
    co_await engine::WaitForSeconds(kLoadDelay);
    load_ = World().Scenes().LoadSceneAsync(kMainScene);
    load_->SetPriority(kLowPriority);
    while (!load_->IsDone()) {
        // The maximum keeps ProgressValue from falling if the operation reports a lower figure
        // than before. A reported 0.45 becomes 45.
        ProgressValue = std::max(ProgressValue, load_->Progress() * 100.0f);
        co_await engine::NextFrame();
    }
}

// Below 80 on both sides a step adds 1.0 to 1.8, and 2 more if the load is still over 5 ahead: p =
// 10 and v = 50 give at least 13. Otherwise p adds 0.5 while behind the load, or 0.05 once above
// 99, and 0.7 when level with it or ahead. The percentage can therefore reach 100 before the load
// has finished.
void LoadingScene::ShowProgress() {
    float p = lastLoadingPercentage;
    const float v = ProgressValue;
    if (v < 80.0f && p < 80.0f) {
        p += World().GetEngine().Rng().Range(1.0f, 1.8f);
        if (v - p > 5.0f)
            p += 2.0f;
    } else if (p < v) {
        p += p > 99.0f ? 0.05f : 0.5f;
    } else {
        p += 0.7f;
    }
    lastLoadingPercentage = p;
    if (lastLoadingPercentage <= 100.0f)
        return;
    // Holding the value at 100 lets the next step pass the limit again, since 0.7 or 0.05 is added
    // each time. The scene flag is thus tested again on every repetition until it is set.
    lastLoadingPercentage = 100.0f;
    if (!isMainSceneLoaded)
        return;
    // The repetition must end here, or each later step would pass 100 again and schedule another
    // removal.
    CancelInvoke(kShowProgress);
    Invoke(kDestroyLoadingScene, kRemoveDelay, [this] { DestroyLoadingScene(); });
}

void LoadingScene::OnSceneLoaded(const std::string& sceneName) {
    if (sceneName != kMainScene)
        return;
    // The jump to 99 spares the player the slow climb once the scene is there; a percentage
    // already above 99 is kept.
    lastLoadingPercentage = std::max(lastLoadingPercentage, 99.0f);
    isMainSceneLoaded = true;
}

void LoadingScene::DestroyLoadingScene() {
    // The whole loading canvas goes: it was moved to the survivors for this screen alone.
    engine::Object::Destroy(gameObject()->Root());
}

// An index outside the list hides every frame. Frames whose object is gone are skipped.
void LoadingScene::ShowEyeFrame(std::size_t index) {
    for (std::size_t i = 0; i < eyeFrames_.size(); ++i) {
        if (engine::GameObject* frame = eyeFrames_[i].Get())
            frame->SetActive(i == index);
    }
}

void LoadingScene::Bind(engine::Binder& binder) {
    // Emptied first so that a repeated binding numbers the frames from 0 again.
    eyeFrames_.clear();
    if (!binder.Element(eyeAnimtorPath_, eyeAnimtor))
        return;
    for (const std::string& name : eyeAnimtor->EventHandlerNames()) {
        if (!name.starts_with(kEyeFramePrefix))
            continue;
        // With the default frames path, the handler "Eye_Blink" gives the frame name "Blink" and
        // the path "Eye/Blink".
        const std::string frameName = name.substr(kEyeFramePrefix.size());
        const std::string path =
            eyeFramesPath_.empty() ? frameName : eyeFramesPath_ + "/" + frameName;
        engine::Ref<engine::GameObject> frame;
        if (!binder.Object(path, frame))
            continue;
        // The index is taken before the push, so it is the position the frame is about to get. A
        // frame that failed to bind was skipped above and leaves no gap in the numbering.
        const std::size_t index = eyeFrames_.size();
        eyeFrames_.push_back(frame);
        binder.Handler(name, [this, index] { ShowEyeFrame(index); });
    }
}

void LoadingScene::WriteProperties(nlohmann::json& out) const {
    out["eyeAnimtor"] = eyeAnimtorPath_;
    out["eyeFrames"] = eyeFramesPath_;
    out["delayTime"] = delayTime;
}

void LoadingScene::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "LoadingScene");
    reader.String("eyeAnimtor", eyeAnimtorPath_);
    reader.String("eyeFrames", eyeFramesPath_);
    reader.Float("delayTime", delayTime);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
