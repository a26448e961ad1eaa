#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SceneLoadOperation.h"

namespace spotdiff {

// The controller of the app's first scene: the loading screen that stands in front of the
// game while "MainScene" loads behind it.
//
// - Coming up, it plays the next of the three eye animations (the stored "EyeAnim" advances
//   0 -> 1 -> 2 -> 0, one step per launch) and, until the player has picked a language
//   ("systemLanguageOnLaunch" non-zero), switches to the system language when the language
//   list offers it. The system language is mapped by the language controller's shared table,
//   so the first scene and the controller's once-per-install step never disagree.
// - On its first frame it sets its parent's canvas scaler for the orientation (height match
//   0.7 in landscape, 1.0 in portrait), reserves room for 500 value animations and 50
//   sequences, and starts LoadMainScreen: a paced percentage (first step after 1 s, then every
//   0.1 s) and, after 1.5 s, the background load of "MainScene" as the new single scene at low
//   priority.
// - It removes itself 0.5 s after the first pacing step that takes the percentage past 100
//   once "MainScene" has loaded. Nothing draws the percentage.
//
// Lifetime: when it comes up it moves the tree it belongs to (the loading canvas) to the
// survivors, so the switch to "MainScene" does not take it; DestroyLoadingScene destroys that
// whole tree.
//
// The eye: the animator (`eyeAnimtor`, on this object, so its events reach this controller)
// calls handlers named "Eye_<frame>"; each shows the child <frame> of the eye-frames object and
// hides its siblings. The frames offered are exactly those the animator's events name, and a
// frame object that is missing is a load error.
//
// Layout keys: "eyeAnimtor" (path to the animator's object, "" for this object) and
// "eyeFrames" (path to the object holding the frame pictures, default "Eye").
//
// Main loop only.
class LoadingScene : public engine::Behaviour, public engine::LayoutBound {
  public:
    LoadingScene();

    // The background load's progress in percent, 0 to 100.
    float ProgressValue = 0.0f;
    // The paced percentage.
    float lastLoadingPercentage = 0.0f;
    bool isMainSceneLoaded = false;
    engine::Ref<engine::Animator> eyeAnimtor;
    // Kept for the scene data; nothing waits on it.
    float delayTime = 0.5f;

    static constexpr const char* kMainScene = "MainScene";
    // The platform's numbering of background priorities: low 0, below normal 1, normal 2,
    // high 4.
    static constexpr int kLowPriority = 0;
    static constexpr double kLoadDelay = 1.5;
    static constexpr double kFirstStep = 1.0;
    static constexpr double kStepInterval = 0.1;
    static constexpr double kRemoveDelay = 0.5;
    static constexpr int kTweenCapacity = 500;
    static constexpr int kSequenceCapacity = 50;

    // Fires the eye animation the stored "EyeAnim" names and stores the next one; a stored
    // value outside 0..2 fires nothing and stays.
    void ChangeAnimation();
    // Follows the system language until the player has picked a language.
    void CheckForUserLanguage();
    // The language code of the system language ("EN" when it is not in the table).
    static std::string GetSystemLanguageCode();
    // One pacing step of the percentage.
    void ShowProgress();
    // The scene-loaded notice: "MainScene" raises the percentage to at least 99.
    void OnSceneLoaded(const std::string& sceneName);
    // Destroys the loading screen's tree.
    void DestroyLoadingScene();

    // The background load of "MainScene"; null until it has been requested.
    const std::shared_ptr<engine::SceneLoadOperation>& MainSceneLoad() const { return load_; }

    void Bind(engine::Binder& binder) override;
    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

  private:
    engine::Routine LoadMainScreen();
    void ShowEyeFrame(std::size_t index);
    void ApplyCanvasScaling();

    std::string eyeAnimtorPath_;
    std::string eyeFramesPath_ = "Eye";
    std::vector<engine::Ref<engine::GameObject>> eyeFrames_;
    std::shared_ptr<engine::SceneLoadOperation> load_;
};

}  // namespace spotdiff
