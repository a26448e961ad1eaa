/*
 * Shows the combo tutorial's numbers and passes the player's choice back to the level screen. Both
 * buttons go through the delayed button pattern and end in OnCloseButton, and the follow-up work
 * sits in OnDisable, which tells the two ways apart by isFromComboPower.
 */
#include "play/ComboPowerHelp.h"

#include <string>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/localisation/TextFormation.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "profile/RemoteConfig.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

void ComboPowerHelp::Bind(engine::Binder& binder) {
    binder.Element("MainContent/hintCount", hintCountText);
    binder.Element("MainContent/timer", timerText);
    binder.Element("MainContent/BtnComboPower/timer_powerBtnText", timer_powerBtnText);
    binder.Handler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
    binder.Handler("OnComboPowerButtonPressed", [this] { OnComboPowerButtonPressed(); });
}

void ComboPowerHelp::Start() {
    const RemoteConfig* config = RemoteConfig::Existing();
    // Without a configuration the texts stay as the layout has them.
    if (config == nullptr)
        return;
    const std::string seconds = std::to_string(config->power_combo_timer_othermode);
    if (hintCountText)
        hintCountText->SetText(std::to_string(config->power_combo_hint_count));
    if (timerText)
        LocalizationExtention::setFormattedTextWithID(timerText.Get(), "txtSeconds",
                                                      TextFormation("###", seconds));
    if (timer_powerBtnText)
        timer_powerBtnText->SetText(seconds);
}

void ComboPowerHelp::OnCloseButtonPressed() {
    ButtonPattern::Press(
        *this, "OnCloseButton", [this] { OnCloseButton(); }, ButtonPattern::kClose);
}

void ComboPowerHelp::OnCloseButton() {
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

void ComboPowerHelp::OnComboPowerButtonPressed() {
    ButtonPattern::Press(
        *this, "OnComboPowerButton", [this] { OnComboPowerButton(); }, ButtonPattern::kClose);
}

void ComboPowerHelp::OnComboPowerButton() {
    // Set before the window closes, because OnDisable reads it to decide whether the countdown may
    // resume.
    isFromComboPower = true;
    if (Gameplay* screen = Gameplay::Existing())
        screen->OnCombopowerButton();
    OnCloseButton();
}

void ComboPowerHelp::OnDisable() {
    // Stored here rather than in a button handler, so it does not depend on which way the window
    // was closed.
    if (auto* current = engine::Engine::Current())
        current->Settings().SetInt("CombopowerHelpDone", 1);
    Gameplay* screen = Gameplay::Existing();
    // After the combo button the level screen has already paused for the video or the free grant.
    // Resuming here would let the time run during it.
    if (screen == nullptr || isFromComboPower)
        return;
    if (engine::GameObject* button = screen->combopowerObj().Get()) {
        if (engine::Animator* animator = button->GetComponent<engine::Animator>())
            animator->SetBool("idle", true);
    }
    // The resume is forced because this window may still count as the top one while it is being
    // disabled.
    if (screen->isPauseTimeCalled())
        screen->ResumeTimer(0.0f, true);
}

}  // namespace spotdiff
