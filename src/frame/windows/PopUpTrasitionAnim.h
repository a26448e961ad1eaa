#pragma once

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Tween.h"

namespace engine {
class AudioClip;
}

namespace spotdiff {

// The staged intro and closing of the celebration window: the content slides in from the
// left, a white panel stretches open from the key panel's place, then the header, the faded
// parts, the video buttons and the grown parts are revealed one after another.
//
// Input: each activation closes the input gate with no end time and places the content off
// screen; SpawnAnim, started by the window itself, plays the intro, whose last step hands
// the gate to a 0.5 s timed block. So that a window that goes away early, or never starts
// its intro, cannot leave the game without input, the gate this component closed is opened
// again when the component is disabled or destroyed before its intro ends, and also when
// SpawnAnim has not been called within kIntroStartTimeout seconds of real time after the
// activation (reported in the log).
//
// Authored references that are missing are skipped: their animation does not run, while
// the timing of the steps after it stays as designed, so the intro always reaches its end.
//
// Main loop only. The intro's value animations run in scaled game time and stop when the
// component is disabled; the closing's animations keep running if the window is hidden.
class PopUpTrasitionAnim : public engine::Behaviour {
  public:
    // Seconds of real time an activation waits for SpawnAnim before opening the gate anyway.
    static constexpr float kIntroStartTimeout = 5.0f;

    // The content that slides in.
    engine::Ref<engine::GameObject> MainContent;
    // Horizontal distance the content slides in from; set on activation by orientation.
    float MainContentAnimFrom = 640.0f;
    // Seconds of the content slide.
    float delayForMContent = 0.5f;
    // The inner panel the closing collapses.
    engine::Ref<engine::GameObject> Content;
    // The panel whose position the white image takes.
    engine::Ref<engine::GameObject> KeyPanel;
    // The white image that stretches open.
    engine::Ref<engine::GameObject> WhiteImageToStretch;
    // Closing: how far the inner panel's top edge moves down, and its bottom edge up.
    float Top = 0.0f;
    float Bottom = 0.0f;
    // Seconds of the stretch and of the closing collapse.
    float delayForContent = 0.5f;
    // Seconds of pause before the stretch and before the closing slide.
    float BetweenDelay = 0.5f;
    // The celebration header, shown by the intro.
    engine::Ref<engine::GameObject> TopContentAnim;
    // Parts faded in one by one, through the transparency group each carries.
    std::vector<engine::Ref<engine::GameObject>> AlphaBendList;
    // Video buttons grown one by one.
    std::vector<engine::Ref<engine::GameObject>> WatchVideoBtn;
    // Further parts grown one by one.
    std::vector<engine::Ref<engine::GameObject>> ScaleBendList;
    // The height of the component's own rect, measured on activation.
    float TransformHight = 0.0f;
    // Kept with the window's data; the intro plays no sound.
    std::shared_ptr<engine::AudioClip> introSound;
    float IntroDelay = 0.0f;
    bool isNotPlayIntroSound = false;

    // Starts the intro: the slide, then (after BetweenDelay) the stretch and the reveal
    // routine. A second call restarts it.
    void SpawnAnim();
    // Starts the closing: the inner panel collapses, then the content slides out to the
    // right. Nothing is hidden or destroyed.
    void DispawnAnim();
    // Both corner offsets of the content to (-desplacement, 0).
    void UpdateSpawnningScreen(float desplacement);

    // The gate closed by this activation is still waiting for the intro (or the fail-safe).
    bool HoldsInputGate() const { return holdsGate_; }

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    static bool IsLandscape();
    // The end of the slide: the stretch after BetweenDelay, the reveal routine with it.
    void BeginStretch();
    void StartIntroRoutine();
    engine::Routine IntroRoutine();
    engine::Routine IntroStartFailSafe();
    // Opens the gate this activation closed, if it still holds it.
    void ReleaseInputGate();
    // The closing's second step.
    void SlideOut();
    // A value animation of this component that animates nothing, for keeping a step's timing
    // when the object it would animate is missing.
    engine::Tween TimingOnly(double delay, double duration);

    bool holdsGate_ = false;
    bool introStarted_ = false;
    engine::Tween slide_;
    engine::Tween stretch_;
    engine::RoutineHandle intro_;
    engine::RoutineHandle failSafe_;
};

}  // namespace spotdiff
