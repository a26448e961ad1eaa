/*
 * Shows how much of a fetched chapter is on the device and leads the player to another mode or a
 * duel meanwhile. Start chooses the mode button and, for an archive chapter, sets the chapter size
 * before the first count and the repeating ones. Button handlers pass through the input gate to
 * named actions; both mode actions meet in SwitchMode, while the duel runs as a routine with
 * waits. The fetch is only read here, through the download manager and the profile's level index.
 */
#include "chapters/DownloadingChapterPopup.h"

#include <string>

#include "cloud/DataBaseManager.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/HomeScreenPort.h"
#include "frame/Ports.h"
#include "frame/StoredSettings.h"
#include "frame/audio/UIAudioController.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/DuelPort.h"
#include "play/ResultWindowsPort.h"
#include "profile/CompleteChapters.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr const char* kTag = "DownloadingChapterPopup";
constexpr const char* kHome = "MainMenu";
constexpr const char* kUnlockedKey = "is_Multiplayer_Unlocked";

constexpr ButtonPattern::Options kSilent{0.0f, ButtonPattern::Sound::None};

void CloseTop() {
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

void Open(const char* name) {
    if (StackManager* stack = StackManager::Instance())
        stack->SpawnUIScreen(name, false, 0.0f, true);
}

// Gives 0 when no download manager exists yet, so callers need no null check of their own.
int FetchedChapter() {
    const DataBaseManager* downloads = DataBaseManager::Existing();
    return downloads != nullptr ? downloads->currentChapterDownloadInProgress : 0;
}

}  // namespace

int DownloadingChapterPopup::Percentage(int available, int total) {
    // Single precision on purpose: 24 / 25 is 0.96f, which times 100 rounds to 96.0f, while
    // the same product in double precision lies just below 96 and truncates to 95.
    const float share = static_cast<float>(available) / static_cast<float>(total) * 100.0f;
    // The cast drops the fraction: 2 of 3 gives 66.67 and shows as 66. A zero total would make the
    // share infinite or not a number, which has no defined int value, so ShowPrograss checks the
    // total before calling.
    return static_cast<int>(share);
}

void DownloadingChapterPopup::Bind(engine::Binder& binder) {
    binder.Element("MainContent/Percentage", percentageText);
    binder.Object("MainContent/BtnFunModes", funmodeButtonObj);
    binder.Object("MainContent/BtnClassic", classicmodeButtonObj);
    binder.Handler("OnFunModesButtonPressed", [this] { OnFunModesButtonPressed(); });
    binder.Handler("OnClassicModesButtonPressed", [this] { OnClassicModesButtonPressed(); });
    binder.Handler("OnMultiplayerButtonPressed", [this] { OnMultiplayerButtonPressed(); });
    binder.Handler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
}

// A missing profile counts as normal mode, so the fun-mode button is shown and the classic one
// hidden.
void DownloadingChapterPopup::Start() {
    const UserProfile* profile = UserProfile::Instance();
    const GameType type = profile != nullptr ? profile->_GameType() : GameType::NormalMode;
    if (type == GameType::FunMode || type == GameType::NormalMode) {
        const bool fun = type == GameType::FunMode;
        if (engine::GameObject* button = funmodeButtonObj.Get())
            button->SetActive(!fun);
        if (engine::GameObject* button = classicmodeButtonObj.Get())
            button->SetActive(fun);
    }
    // Returning here also means the repeating count is never set up, so a fetch that begins later
    // does not fill the label.
    if (FetchedChapter() <= Constants::lastPADChapter()) {
        // A store pack reports no share of its levels, and without a fetch there is none.
        if (engine::Text* label = percentageText.Get())
            label->SetText("");
        return;
    }
    // Must come before the first count: with the initial value of 1, 24 available levels would
    // read as 2400%.
    totalLevels = CompleteChapters::LevelsPerChapter();
    ShowPrograss();
    InvokeRepeating("ShowPrograss", kRefreshSeconds, kRefreshSeconds, [this] { ShowPrograss(); });
}

// The chapter is asked for again on each run, so the count follows the download state instead of
// the chapter seen in Start.
void DownloadingChapterPopup::ShowPrograss() {
    const int chapter = FetchedChapter();
    int count = 0;
    if (const UserProfile* profile = UserProfile::Instance()) {
        // A null index entry ends the condition early and adds 0; a match adds 1.
        for (const auto& entry : profile->levelDataList)
            count += entry && entry->chapterNo == chapter && entry->isDataAvailable;
    }
    noOfLevelDownload = count;
    engine::Text* label = percentageText.Get();
    if (label == nullptr)
        return;
    if (totalLevels <= 0) {
        engine::LogWarning(kTag) << totalLevels << " levels per chapter; no percentage shown";
        label->SetText("");
        return;
    }
    label->SetText(std::to_string(Percentage(noOfLevelDownload, totalLevels)) + "%");
}

void DownloadingChapterPopup::OnFunModesButtonPressed() {
    ButtonPattern::Press(*this, "OnFunModesButton", [this] { OnFunModesButton(); });
}

void DownloadingChapterPopup::OnClassicModesButtonPressed() {
    ButtonPattern::Press(
        *this, "OnClassicModesButton", [this] { OnClassicModesButton(); }, kSilent);
}

// Does the gate check, the block and the tap sound by hand, because the routine has to start at
// once and not after the button delay.
void DownloadingChapterPopup::OnMultiplayerButtonPressed() {
    if (!InputController::canInput())
        return;
    InputController::DisableInputForDelay(ButtonPattern::kDefaultBlockSeconds);
    if (UIAudioController* audio = UIAudioController::Instance())
        audio->OnButtonTap();
    StartCoroutine("OnMultiplayerButton", OnMultiplayerButton());
}

void DownloadingChapterPopup::OnCloseButtonPressed() {
    ButtonPattern::Press(
        *this, "OnCloseButton", [this] { OnCloseButton(); }, ButtonPattern::kClose);
}

void DownloadingChapterPopup::OnFunModesButton() {
    SwitchMode(GameType::FunMode);
}

void DownloadingChapterPopup::OnClassicModesButton() {
    SwitchMode(GameType::NormalMode);
}

void DownloadingChapterPopup::OnCloseButton() {
    CloseTop();
}

// The game type is set before the home screen opens, and the mode is entered last, since the home
// screen has to be there to answer.
void DownloadingChapterPopup::SwitchMode(GameType type) {
    CloseTop();
    LevelSelection::SetGameType(type);
    // This window is closed by now: the unwinding takes whatever lay under it.
    UnwindToHome();
    Open(kHome);
    if (!Port<HomeScreenPort>().EnterMode(type))
        engine::LogWarning(kTag) << "no home screen to enter the mode from";
}

// Each early exit opens one window and leaves the stack below it untouched; the unwinding happens
// only on the path to the duel.
engine::Routine DownloadingChapterPopup::OnMultiplayerButton() {
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || !profile->isInternetAvailable()) {
        Open("ConnectionLostPopup");
        co_return;
    }
    // Without a loaded configuration the unlock rules are skipped and the duel goes ahead.
    if (const RemoteConfig* config = RemoteConfig::Existing()) {
        const UserProfileData* record = profile->_UserProfileData.get();
        // Progress in either mode is enough. The unlock is stored before the test below reads it,
        // so a player who has just reached the level passes on this same press.
        if (record != nullptr &&
            (record->_LastUnlockClassicLevel >= config->Multiplayer_UnlockAfterLevels ||
             record->_LastUnlockFunLevel >= config->Multiplayer_UnlockAfterLevels))
            StoreInt(kUnlockedKey, 1);
        // All three conditions must hold to stop the player. With a demo limit of 1, a stored
        // count of 0 still goes on to a duel, while a count of 1 needs the stored unlock or the
        // configuration's.
        if (StoredInt("multiplayer_demogame") >= config->Multiplayer_playdemogames &&
            StoredInt(kUnlockedKey) == 0 && config->Multiplayer_Unlocked == 0) {
            Open("UnlockMultiplayer");
            co_return;
        }
    }
    // The block of 1 s outlasts both waits together (0.3 + 0.4 = 0.7 s), so no tap lands while the
    // stack is being unwound.
    InputController::DisableInputForDelay(kDuelInputBlock);
    co_await engine::WaitForSeconds(kDuelConnectWait);
    Port<DuelPort>().ConnectDuel();
    co_await engine::WaitForSeconds(kDuelUnwindWait);
    DestroyOtherScreen();
    Open(kHome);
    Port<DuelPort>().ClearRematch();
    Open("opponentFindScreen");
}

// Time has passed since the press when the routine gets here, so the stack and this window are
// checked again before unwinding.
void DownloadingChapterPopup::DestroyOtherScreen() {
    const StackManager* stack = StackManager::Instance();
    if (stack == nullptr || stack->GameWindowStack.empty() || !IsAlive() || !gameObject())
        return;
    UnwindToHome();
}

void DownloadingChapterPopup::UnwindToHome() {
    Port<ResultWindowsPort>().UnwindToHome(previousScreen);
}

}  // namespace spotdiff
