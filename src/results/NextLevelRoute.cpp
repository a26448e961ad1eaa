#include "results/NextLevelRoute.h"

#include "chapters/ChapterFetch.h"
#include "chapters/ChapterUnlock.h"
#include "engine/Log.h"
#include "play/Gameplay.h"
#include "profile/CompleteChapters.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"

namespace spotdiff {

namespace {

constexpr int kBuiltInChapters = 200;

void SetNext(Gameplay* screen, bool on) {
    if (screen != nullptr)
        screen->isNextButtonPressed() = on;
}

}  // namespace

NextLevelRoute::Route NextLevelRoute::Choose(UserProfile& profile, int wonLevel, Gameplay* screen) {
    if (screen != nullptr) {
        screen->isHomeButtonPressed() = true;
        screen->isNextButtonPressed() = true;
    }
    Route route;
    switch (profile._GameType()) {
        case GameType::FunMode:
            SetNext(screen, false);
            return route;
        case GameType::SpecialEvent: {
            const auto& events = profile.eventLevelDataList;
            if (wonLevel >= 0 && events.size() > static_cast<std::size_t>(wonLevel) &&
                events[static_cast<std::size_t>(wonLevel)]) {
                route.level = events[static_cast<std::size_t>(wonLevel)];
                route.mode = LevelSelection::ModeOfLevelName(route.level->levelName,
                                                             LevelSelection::kEventModeRule);
                LevelSelection::SetReplay(route.level->levelNo < profile.LastUnlockEventLevel);
            } else {
                SetNext(screen, false);
            }
            return route;
        }
        default:
            return Classic(profile, wonLevel, screen);
    }
}

NextLevelRoute::Route NextLevelRoute::Classic(UserProfile& profile, int wonLevel,
                                              Gameplay* screen) {
    Route route;
    UserProfileData* record = profile._UserProfileData.get();
    const auto& index = profile.levelDataList;
    if (record == nullptr || wonLevel < 1) {
        SetNext(screen, false);
        return route;
    }
    const RemoteConfig* config = RemoteConfig::Existing();
    const int chapters = config != nullptr ? config->noofchapter_episode : kBuiltInChapters;
    const int perChapter = CompleteChapters::LevelsPerChapter();
    const int last = record->_LastUnlockChapter;
    const auto position = static_cast<std::size_t>(wonLevel);
    if (index.size() <= position || !index[position]) {
        SetNext(screen, false);
        if (last < chapters)
            return Fetch(profile);
        return route;
    }
    const std::shared_ptr<LevelImageData>& next = index[position];
    const int onDevice = ChapterUnlock::EntriesOfChapter(index, next->chapterNo, true);
    if (onDevice != perChapter) {
        SetNext(screen, false);
        engine::LogInfo("NextLevel") << "chapter " << next->chapterNo << " holds " << onDevice
                                     << " levels on the device: back to the chapter screen";
        return route;
    }
    if (last < next->chapterNo) {
        SetNext(screen, false);
        if (last >= chapters)
            return route;
        if (index.size() < static_cast<std::size_t>(perChapter * (last + 1)))
            return Fetch(profile);
        // Only the chapter after the newest unlocks; a level further on stays locked.
        if (!next->isDataAvailable || next->chapterNo != last + 1)
            return route;
        profile.isChapterUnlockInGameplay = true;
        SetNext(screen, true);
        route.level = next;
        route.unlocked = ChapterUnlock::Commit(profile) != 0;
    } else {
        route.level = next;
    }
    route.mode = LevelSelection::ModeOfLevelName(route.level->levelName);
    const int openLevels = config != nullptr ? config->abtest_episode : 0;
    if (openLevels == 0)
        LevelSelection::SetReplay(route.level->levelNo < record->_LastUnlockClassicLevel);
    else
        LevelSelection::SetReplay(route.level->levelNo < static_cast<int>(index.size()) &&
                                  route.level->isLevelCompleted);
    return route;
}

NextLevelRoute::Route NextLevelRoute::Fetch(UserProfile& profile) {
    Route route;
    if (!profile.isInternetAvailable()) {
        route.noConnection = true;
        return route;
    }
    if (!ChapterFetch::IsRunning())
        ChapterFetch::StartNextChapter(profile._UserProfileData->_LastUnlockChapter);
    route.download = ChapterFetch::IsRunning();
    if (!route.download)
        engine::LogInfo("NextLevel") << "the next chapter needed no download";
    return route;
}

}  // namespace spotdiff
