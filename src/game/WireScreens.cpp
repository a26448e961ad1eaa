/*
 * Lets lower folders drive the chapter screen and the result windows without including them.
 * ChapterScreenAnswer acts on the current Episodes screen, the content loader and the marker shop;
 * ResultWindowsAnswer opens, marks and unwinds the windows around a level's end. Neither class
 * holds state, so each call looks up its screen or window stack again, and WireScreens can install
 * both before any screen exists.
 */
#include "game/WiringParts.h"

#include <memory>
#include <vector>

#include "chapters/AssetBundleManager.h"
#include "chapters/EpisodeSideButtons.h"
#include "chapters/Episodes.h"
#include "frame/ChapterScreenPort.h"
#include "frame/Ports.h"
#include "frame/windows/StackManager.h"
#include "game/WhenPresent.h"
#include "play/HelpTapToSelect.h"
#include "play/ResultWindowsPort.h"
#include "profile/UserProfile.h"
#include "results/LevelCompleteFunMode_New.h"
#include "results/LevelCompletedPopup_New.h"
#include "results/RescueAttemptPopup.h"
#include "results/RescueRemainingPopup.h"
#include "results/RescueTimePopup.h"
#include "results/StuckOnLevelPopup.h"
#include "results/VideoClosePopup.h"
#include "results/WindowUnwinding.h"

namespace spotdiff {

namespace {

using Quillmoor::Controllers::StackManager;

// The chapter screen and the content loader beside it, for the folders below them.
class ChapterScreenAnswer final : public ChapterScreenPort {
  public:
    bool Exists() override { return Episodes::Instance() != nullptr; }
    void ChapterDownloadEnded(int chapterNo) override {
        WhenPresent(Episodes::Instance(),
                    [&](Episodes& screen) { screen.OnCompleteChapterDownload(chapterNo); });
    }
    void Refresh() override {
        // Only a screen that is active itself is refreshed. Without this check the off and on
        // switch below would bring a hidden chapter screen into view.
        Episodes* screen = Episodes::Instance();
        engine::GameObject* object = screen != nullptr ? screen->gameObject() : nullptr;
        if (object == nullptr || !object->ActiveSelf())
            return;
        object->SetActive(false);
        object->SetActive(true);
    }
    // Only the chapter screen on top makes room for the banner.
    void LayOutAroundBanner(bool bannerShowing) override {
        StackManager* stack = StackManager::Instance();
        // Each step may yield null: no stack, no window on it, or a top window that is not the
        // chapter screen. All three end in the same early return.
        engine::GameObject* top = stack != nullptr ? stack->PeekScreen() : nullptr;
        Episodes* screen = top != nullptr ? top->GetComponent<Episodes>() : nullptr;
        if (screen == nullptr)
            return;
        if (bannerShowing)
            screen->SetBannerLayoutForEpisode();
        else
            screen->SetBannerHideLayoutForEpisode();
    }
    void RebuildLevelIndex() override {
        WhenPresent(AssetBundleManager::Existing(),
                    [](AssetBundleManager& loader) { loader.LoadDataFromBundleAndStorage(false); });
    }
    // The shop's own action, not its press: a help card's close has just blocked input, and
    // the press would be dropped at the gate.
    void OpenMarkerShop() override { EpisodeSideButtons::OnSpotShopButton(); }
    // Unlike Refresh, this does not ask whether the screen is active, so a hidden chapter screen
    // ends up shown. The flag is set last, so code that runs during the activation still sees its
    // earlier value.
    void ReopenForFunMode() override {
        Episodes* chapters = Episodes::Instance();
        if (chapters == nullptr)
            return;
        chapters->gameObject()->SetActive(false);
        chapters->gameObject()->SetActive(true);
        chapters->CallingFromFunMode = true;
    }
};

// The result windows, for the level screen and the content windows.
class ResultWindowsAnswer final : public ResultWindowsPort {
  public:
    bool OpenOwedVideoNotice(bool isForHint) override {
        StackManager* stack = StackManager::Instance();
        // The notice counts as opened only if the window spawned and carries its popup component.
        // The hint flag is set after the spawn, since there is no popup to hold it before.
        engine::GameObject* window =
            stack != nullptr ? stack->SpawnUIScreen("VideoClosePopup", false, 0.0f, true) : nullptr;
        auto* popup = window != nullptr ? window->GetComponent<VideoClosePopup>() : nullptr;
        if (popup == nullptr)
            return false;
        popup->isForHint = isForHint;
        return true;
    }
    void TellRescueLittleTimeLeft(engine::GameObject& window) override {
        // A window without the rescue attempt component is left alone, so the caller need not know
        // which rescue window it holds.
        if (auto* popup = window.GetComponent<RescueAttemptPopup>())
            popup->isTimerLess3 = true;
    }
    // The rescue windows' hint notices and the tap-to-select help's.
    std::vector<engine::Notice<>*> HintNotices() override {
        // These are addresses of static notices, so the caller may keep them but must not delete
        // them.
        return {&RescueTimePopup::OnHintStatusUpdate, &RescueAttemptPopup::OnHintStatusUpdate,
                &RescueRemainingPopup::OnHintStatusUpdate, &HelpTapToSelect::OnHintStatusUpdate};
    }
    void OpenSkipOffer(int levelNo) override { StuckOnLevelPopup::OpenFromChapterScreen(levelNo); }
    // The window that follows the win: the fun mode's own, else the level-complete window.
    void CommitWin(int levelNo, float starShare) override {
        // Without a profile the win goes to the level-complete window. The fun mode's window takes
        // the game mode in place of the star share, which is not used on that branch.
        const UserProfile* profile = UserProfile::Instance();
        if (profile != nullptr && profile->_GameType() == GameType::FunMode)
            LevelCompleteFunMode_New::CommitWin(levelNo, profile->_GameMode());
        else
            LevelCompletedPopup_New::CommitWin(levelNo, starShare);
    }
    void UnwindToHome(engine::Ref<engine::GameObject>& previousScreen) override {
        // The reference capture hands the caller's own previousScreen to the unwinding, so a
        // change made there is seen by the caller. Without a stack it stays as it was.
        WhenPresent(StackManager::Instance(), [&](StackManager& stack) {
            WindowUnwinding::ToHomeWindow(stack, previousScreen);
        });
    }
};

}  // namespace

void WireScreens() {
    InstallPort<ChapterScreenPort, ChapterScreenAnswer>();
    InstallPort<ResultWindowsPort, ResultWindowsAnswer>();
}

}  // namespace spotdiff
