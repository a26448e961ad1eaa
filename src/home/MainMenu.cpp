#include "home/MainMenu.h"

#include <iostream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/SDKInitializer.h"
#include "frame/audio/UIAudioController.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"
#include "services/GDPRController.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

// The home screen stays on the stack under the chapter screen; the back rule only hides it.
// Without a chapter screen to open, the home screen stays shown: hiding it would leave the
// player in front of nothing.
void HideHomeScreenAndOpenEpisodes() {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr)
        return;
    if (!stack->CanSpawnUIScreen("Episodes")) {
        engine::LogWarning("MainMenu") << "no chapter screen to open; the home screen stays";
        return;
    }
    if (stack->PeekScreenName() == "MainMenu")
        stack->OnBackButtonPressed(true);
    stack->SpawnUIScreen("Episodes", false, 0.0f, true);
}

// The entries from other screens sound like a press of the mode's button.
void PlayTap() {
    if (UIAudioController* audio = UIAudioController::Instance())
        audio->OnButtonTap();
}

}  // namespace

void MainMenu::Awake() {
    ClaimIfFree(this);
}

void MainMenu::Start() {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr)
        return;
    stack->PushScreen(gameObject());
    // The consent questions come before anything else the home screen offers.
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr)
        return;
    engine::SettingsStore& settings = engine->Settings();
    if (!settings.HasKey(SDKInitializer::kConsentKey)) {
        settings.SetInt("NewUser_PlayDemo_Multiplayer", 0);
        stack->SpawnUIScreen("GDPRPopup", false, true);
    } else if (settings.GetInt(SDKInitializer::kPersonalizeOfferKey, -1) == 0) {
        stack->SpawnUIScreen("PersonalizeOfferAccept", false, true);
    }
}

void MainMenu::OnEnable() {
    Invoke("CheckForDelete", kDeleteCheckDelay, [this] { CheckForDelete(); });
}

void MainMenu::CheckForDelete() {
    GDPRController* consent = GDPRController::Existing();
    if (consent == nullptr || !consent->IsDeleteRequestInProcess())
        return;
    Invoke("OpenDeleteNotice", kDeleteNoticeDelay, [] {
        if (StackManager* stack = StackManager::Instance())
            stack->SpawnUIScreen("PersonalizeDeleteNotice", false, true);
    });
}

void MainMenu::OnClassicButton() {
    LevelSelection::SetGameType(GameType::NormalMode);
    LevelSelection::SetMode(GameModes::RegularMode);
    HideHomeScreenAndOpenEpisodes();
}

void MainMenu::OnFunModeButton() {
    LevelSelection::SetGameType(GameType::FunMode);
    HideHomeScreenAndOpenEpisodes();
}

void MainMenu::OnClassicModeCallingFromDownload() {
    InputController::DisableInputForDelay(1.0f);
    PlayTap();
    Invoke("OnClassicButton", Constants::MethodInvokeDelay(), [this] { OnClassicButton(); });
}

void MainMenu::OnFunModeCallingFromDownload() {
    InputController::DisableInputForDelay(1.0f);
    PlayTap();
    Invoke("OnFunModeButton", Constants::MethodInvokeDelay(), [this] { OnFunModeButton(); });
}

void MainMenu::CheckForOtherPopups() {
    ++arrivalPopupChecks;
}

void MainMenu::OnFirebaseServerDataReceived() {
    SetFunmodeButtonLock();
}

void MainMenu::SetFunmodeButtonLock() {}

}  // namespace spotdiff
