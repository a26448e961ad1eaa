#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Ref.h"
#include "engine/Text.h"
#include "frame/windows/BackHandler.h"

namespace spotdiff {

// The notice shown at a level's end before a rewarded video the player still owes (window
// "VideoClosePopup"). On its first frame it says what the video pays ("txtWatchForReward" for
// a hint, "txtWatchForRewardTime" for extra time). Continuing records that the notice was seen
// ("VideoClosePopupDone" = 1, so the next such video plays without it), takes the window off
// the stack (PopScreeen: no closed notice, no back rule), shows the owed video and destroys the
// window (placement `FreeHintGamePlay`
// or `FreeExtraTimeGamePlay`); the level screen handles its result, not this window. The back
// key acts as the continue button until it was pressed.
//
// Layout element: "MainContent/Description" (descriptionText; none for a window built in code).
// Handler: "OnContinueButtonPressed".
class VideoClosePopup : public engine::Behaviour,
                        public engine::LayoutBound,
                        public Quillmoor::Controllers::BackHandler {
  public:
    // Set by the opener: true for the hint video, false for the extra-time video.
    bool isForHint = true;
    // The continue button was pressed; later presses are ignored.
    bool isContinuePressed = false;
    engine::Ref<engine::Text> descriptionText;

    void Bind(engine::Binder& binder) override;

    // Asked by the back rule. True when continue was already pressed (the rule then closes the
    // window). Otherwise runs the continue action, which closes the window itself, and answers
    // false.
    bool OnBackButton();
    // The back rule asks this controller on the window of this name, through OnBackButton.
    std::string_view BackWindowName() const override { return "VideoClosePopup"; }
    bool OnBackButtonPressed() override { return OnBackButton(); }
    // The button pattern (tap sound), then OnContinueButton.
    void OnContinueButtonPressed();
    // Stores "VideoClosePopupDone" = 1, closes the window and shows the owed video.
    void OnContinueButton();

  protected:
    void Start() override;
};

}  // namespace spotdiff
