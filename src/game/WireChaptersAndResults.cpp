#include "game/WiringParts.h"

#include <optional>
#include <string>
#include <utility>
#include "ads/AdMobController.h"
#include "ads/AdMobController_Banner.h"
#include "chapters/ChapterFetch.h"
#include "chapters/DownloadingChapterPopup.h"
#include "chapters/Episodes.h"
#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "frame/windows/StackManager.h"
#include "home/MainMenu.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "results/LevelFailedPopup_New.h"
#include "results/LevelSkip.h"
#include "results/RescueOffer.h"
#include "results/StarReward.h"
#include "results/StuckOnLevelPopup.h"
#include "results/WindowUnwinding.h"

namespace spotdiff {

void WireChapters() {
    // The chapter screen's and the level screen's fetches, by the one rule of ChapterFetch.
    Episodes::links.startChapterFetch = [](int chapter) {
        return ChapterFetch::StartChapter(chapter);
    };
    Episodes::links.startNextChapterFetch = [] {
        const UserProfile* profile = UserProfile::Instance();
        if (profile == nullptr || !profile->_UserProfileData)
            return false;
        return ChapterFetch::StartNextChapter(profile->_UserProfileData->_LastUnlockChapter);
    };
    // The banner makes room on the chapter screen when that is the top window.
    AdMobController_Banner::links.episodesLayout = [](bool bannerShowing) {
        auto* stack = Quillmoor::Controllers::StackManager::Instance();
        engine::GameObject* top = stack != nullptr ? stack->PeekScreen() : nullptr;
        Episodes* screen = top != nullptr ? top->GetComponent<Episodes>() : nullptr;
        if (screen == nullptr)
            return;
        if (bannerShowing)
            screen->SetBannerLayoutForEpisode();
        else
            screen->SetBannerHideLayoutForEpisode();
    };
}

void WireResults() {
    // A star reward a kill cut short between the record and the settings store is finished
    // as soon as the record is loaded.
    UserProfile::links.recordLoaded = [](UserProfile& profile) {
        if (engine::Engine* current = engine::Engine::Current())
            StarReward::SettlePending(current->Settings(), profile);
    };
    // Every window that offers the skip runs the one level skip; the chapter screen's skip
    // button opens the skip offer for its own level.
    const auto canSkip = [] { return LevelSkip::CanSkip(LevelSkip::SelectedLevel()); };
    const auto completeSkip = [] { LevelSkip::CompleteSelectedLevel(); };
    RescueOffer::links.canSkip = canSkip;
    RescueOffer::links.completeSkip = completeSkip;
    LevelFailedPopup_New::links.canSkip = canSkip;
    LevelFailedPopup_New::links.completeSkip = completeSkip;
    Episodes::links.openSkipOffer = [](int levelNo) {
        StuckOnLevelPopup::OpenFromChapterScreen(levelNo);
    };
}

// The download popup leaves to the home screen with the result windows' stopping unwinding.
void WireDownloadPopup() {
    DownloadingChapterPopup::links.unwindToHome = [](engine::Ref<engine::GameObject>& last) {
        if (auto* stack = Quillmoor::Controllers::StackManager::Instance())
            WindowUnwinding::ToHomeWindow(*stack, last);
    };
    DownloadingChapterPopup::links.enterMode = [](GameType type) {
        MainMenu* home = MainMenu::Existing();
        if (home == nullptr)
            return false;
        if (type == GameType::FunMode)
            home->OnFunModeCallingFromDownload();
        else
            home->OnClassicModeCallingFromDownload();
        return true;
    };
}

}  // namespace spotdiff
