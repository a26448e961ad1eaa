#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace spotdiff {

// The first explanation of the combo power in a level (window "ComboPowerHelp"), opened by the
// level screen with its countdown paused. Its first frame shows the combo's numbers: the
// differences it finds (`power_combo_hint_count`) and the seconds it adds
// (`power_combo_timer_othermode`, also as "txtSeconds").
//
// Closed by its close button, the level goes on: the combo button turns idle and a paused
// countdown resumes. Closed by its combo-power button, the combo starts on the level screen,
// which then runs the countdown itself. Either way "CombopowerHelpDone" = 1 is stored, so the
// explanation shows once.
//
// Layout elements: "MainContent/hintCount" (hintCountText), "MainContent/timer" (timerText),
// "MainContent/BtnComboPower/timer_powerBtnText" (timer_powerBtnText); none for a window built
// in code. Handlers: "OnCloseButtonPressed", "OnComboPowerButtonPressed". Main loop only.
class ComboPowerHelp : public engine::Behaviour, public engine::LayoutBound {
  public:
    engine::Ref<engine::Text> hintCountText;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Text> timer_powerBtnText;
    // The window was closed by its combo-power button.
    bool isFromComboPower = false;

    void Bind(engine::Binder& binder) override;

    // The button pattern (0.5 s block, close sound), then OnCloseButton.
    void OnCloseButtonPressed();
    // Closes the window through the back rule.
    void OnCloseButton();
    // The button pattern (0.5 s block, close sound), then OnComboPowerButton.
    void OnComboPowerButtonPressed();
    // Starts the combo power on the level screen and closes the window.
    void OnComboPowerButton();

  protected:
    void Start() override;
    void OnDisable() override;
};

}  // namespace spotdiff
