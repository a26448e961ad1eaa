#include "game/WiringParts.h"

#include <optional>
#include <string>
#include <utility>
#include "chapters/AssetBundleManager.h"
#include "chapters/EpisodeSideButtons.h"
#include "chapters/Episodes.h"
#include "duel/AIManager.h"
#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/windows/StackManager.h"
#include "home/MainMenu.h"
#include "play/FindRoutine.h"
#include "play/Gameplay.h"
#include "play/HelpManager.h"
#include "play/HelpTapToSelect.h"
#include "play/HintManage.h"
#include "play/MissRoutine.h"
#include "play/RobotMode.h"
#include "profile/UserProfile.h"
#include "results/RescueAttemptPopup.h"
#include "results/RescueRemainingPopup.h"
#include "results/RescueTimePopup.h"
#include "results/VideoClosePopup.h"

namespace spotdiff {

void WirePlay() {
    Gameplay::links.loadContent =
        [](const LevelImageData& level) -> std::optional<LevelDifferenceData> {
        AssetBundleManager* loader = AssetBundleManager::Instance();
        if (loader == nullptr)
            return std::nullopt;
        return level.levelNo < loader->assetBundleLoadLevelLimit
                   ? loader->OnLoadDataFromAssetBundle(level.levelName)
                   : loader->OnLoadDataFromPersistancePath(level.levelName);
    };
    Gameplay::links.reportFaultyLevel = [](std::string_view levelName) {
        AssetBundleManager::ReportFaultyLevel(levelName);
    };
    // The hint button also refreshes on the rescue windows' hint notices; the owed rewarded
    // video's notice window is a result window.
    HintManage::links.hintNotices = {
        &RescueTimePopup::OnHintStatusUpdate, &RescueAttemptPopup::OnHintStatusUpdate,
        &RescueRemainingPopup::OnHintStatusUpdate, &HelpTapToSelect::OnHintStatusUpdate};
    Gameplay::links.openOwedVideoNotice = [](bool isForHint) {
        auto* stack = Quillmoor::Controllers::StackManager::Instance();
        engine::GameObject* window =
            stack != nullptr ? stack->SpawnUIScreen("VideoClosePopup", false, 0.0f, true) : nullptr;
        auto* popup = window != nullptr ? window->GetComponent<VideoClosePopup>() : nullptr;
        if (popup == nullptr)
            return false;
        popup->isForHint = isForHint;
        return true;
    };
    // Misses open the attempt rescue and ask the level's game type and the stored tutorial
    // flag.
    MissRoutine::links.setRescueTimerLess3 = [](engine::GameObject* window) {
        if (auto* popup = window->GetComponent<RescueAttemptPopup>())
            popup->isTimerLess3 = true;
    };
    MissRoutine::links.isClassicLevelOne = [] {
        const UserProfile* profile = UserProfile::Instance();
        return MainMenu::SelectLevelData() != nullptr &&
               MainMenu::SelectLevelData()->levelNo == 1 && profile != nullptr &&
               profile->gameType == GameType::NormalMode;
    };
    MissRoutine::links.attemptHelpOwed = [] {
        engine::Engine* current = engine::Engine::Current();
        return current != nullptr && current->Settings().GetInt("AttemptDone", 0) == 0;
    };
}

// The computer opponent (duel layer) for the level screen's robot mode and computer duels.
void WireDuel() {
    Gameplay::links.aiInitData = [] {
        if (AIManager* ai = AIManager::Instance())
            ai->InitAIData();
    };
    Gameplay::links.aiCancelInvokeOnAIPlayer = [] {
        if (AIManager* ai = AIManager::Existing())
            ai->CancelInvokeOnAIPlayer();
    };
    Gameplay::links.aiResetForSeedMode = [] {
        if (AIManager* ai = AIManager::Instance())
            ai->AIResetForSeedMode();
    };
    FindRoutine::links.cancelComputerFind = Gameplay::links.aiCancelInvokeOnAIPlayer;
    RobotMode::links.matchEnded = [] {
        if (AIManager* ai = AIManager::Existing())
            ai->OnMatchEnded();
        else
            Constants::isAIPlayer() = false;
    };
    // The round that completes with rounds left starts the next one on the level screen.
    FindRoutine::links.nextRound = [] {
        if (Gameplay* screen = Gameplay::Existing())
            screen->StartCoroutine("resetAndFillMultiplayerMode",
                                   screen->resetAndFillMultiplayerMode());
    };
}

// The help cards reach the chapter screen above the level screen. The chapter screen's fun-mode
// entry flag comes with the chapter screen's help cards.
void WireHelpWindows() {
    HelpManager::links.chapterScreenExists = [] { return Episodes::Instance() != nullptr; };
    // The shop's own action, not its press: the card's close has just blocked input, and the
    // press would be dropped at the gate.
    HelpManager::links.openMarkerShop = [] { EpisodeSideButtons::OnSpotShopButton(); };
    HelpManager::links.reopenChapterScreenForFunMode = [] {
        Episodes* chapters = Episodes::Instance();
        if (chapters == nullptr)
            return;
        chapters->gameObject()->SetActive(false);
        chapters->gameObject()->SetActive(true);
        chapters->CallingFromFunMode = true;
    };
    // A help page's own buttons end the level screen's tutorial step and act on its pictures.
    HelpManager::links.destroyHelp = [](Gameplay& screen) { screen.DestroyHelp(false); };
    HelpManager::links.animateTapToSelectHelpDifference = [](Gameplay& screen, bool isNightMode) {
        screen.AnimateTapToSelecetHelpDifference(isNightMode);
    };
    HelpManager::links.differenceAttemptForHandAnimationHelp = [](Gameplay& screen) {
        screen.DifferenceAttemptForHandAnimationHelp();
    };
}

}  // namespace spotdiff
