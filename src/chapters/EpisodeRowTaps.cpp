/*
 * Handles taps on chapter rows and the redraw of a row when its fetch ends. A toggle change either
 * opens or closes the row's grid or, when the row shows neither arrow nor delete button, leads to
 * a content request. A locked row takes its own path, which first checks whether the newest
 * chapter is finished. Both request paths share the downloader's in-progress flag, so neither
 * starts a fetch while another is marked as running.
 */
#include "chapters/EpisodeRowTaps.h"

#include "chapters/ChapterFetch.h"
#include "chapters/EpisodeObjects.h"
#include "chapters/EpisodeReads.h"
#include "chapters/EpisodeRows.h"
#include "chapters/Episodes.h"
#include "cloud/DataBaseManager.h"
#include "engine/GameObject.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "profile/CompleteChapters.h"
#include "profile/LevelImageData.h"
#include "profile/UserProfile.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

using Objects = EpisodeObjects;
using Reads = EpisodeReads;

}  // namespace

void EpisodeRowTaps::OnRowValueChanged(Episodes& screen, engine::GameObject& row, bool on) {
    Objects::PlayTap();
    // The row carries its chapter only in its name, so renaming a row breaks this lookup.
    const int chapter = Objects::ChapterOfRowName(row.Name());
    if (Objects::ShowsArrowOrDelete(row)) {
        engine::GameObject* grid = Objects::Grid(screen, chapter);
        if (on) {
            // A grid with exactly one child has no level buttons yet. They are made on the first
            // opening and kept, so later openings only show the grid again.
            if (grid != nullptr && grid->ChildCount() == 1)
                screen.LevelObjGenerate(chapter);
            if (grid != nullptr)
                grid->SetActive(true);
            Objects::TurnArrow(row, 0.0f);
        } else {
            if (grid != nullptr)
                grid->SetActive(false);
            Objects::TurnArrow(row, 90.0f);
        }
        return;
    }
    // Closing a row without content asks for nothing; only opening it does.
    if (!on || Reads::CurrentGameType() == GameType::MultiplayerMode)
        return;
    AskForRowContent(screen, row, chapter);
}

void EpisodeRowTaps::AskForRowContent(Episodes& screen, engine::GameObject& row, int chapter) {
    DataBaseManager& downloads = *DataBaseManager::Instance();
    if (!Reads::IsOnline()) {
        // Clearing the flag offline keeps an interrupted fetch from blocking new requests once the
        // connection is back.
        downloads.isDownloadInProgress = false;
        Objects::OpenIfOnTop(kNoConnectionPopup);
        return;
    }
    // The flag is shared, so setting it here is seen by the other holders of the same pointer. A
    // null flag means no fetch is started, but the download notice still opens.
    const std::shared_ptr<bool>& flag = screen.buildDownloadFlag_;
    if (!downloads.isDownloadInProgress && flag && !*flag) {
        Objects::Show(row, "imgDownload_sliced", false);
        if (chapter > 2) {
            *flag = true;
            ChapterFetch::StartChapter(chapter);
            Objects::Show(row, "imgDownloadProgress_sliced", true);
        }
    }
    Objects::OpenIfOnTop(kDownloadPopup);
}

bool EpisodeRowTaps::IsNewestChapterFinished() {
    const int lastChapter = Reads::LastUnlockChapter();
    const int perChapter = CompleteChapters::LevelsPerChapter();
    const int newest =
        Reads::IsFunMode() ? Reads::LastUnlockFunLevel() : Reads::LastUnlockClassicLevel();
    // With 20 levels per chapter and chapter 4 newest, the chapter is finished when the newest
    // level is 81. The test is for equality, so no other level number passes.
    if (newest == lastChapter * perChapter + 1)
        return true;
    if (!Reads::IsOpenLevelsVariant())
        return false;
    // Here levels can be completed out of order, so each entry of the chapter is checked; one
    // unfinished level is enough for false.
    for (const auto& entry : Reads::LevelIndex()) {
        if (entry && entry->chapterNo == lastChapter && !entry->isLevelCompleted)
            return false;
    }
    return true;
}

void EpisodeRowTaps::OnLockedChapterTap() {
    if (!InputController::canInput())
        return;
    // Input is blocked before anything opens, so a quick second tap cannot pass the gate and open
    // another popup.
    InputController::DisableInputForDelay(ButtonPattern::kDefaultBlockSeconds);
    Objects::PlayTap();
    if (Reads::LastUnlockChapter() >= Reads::ChapterCount())
        return;
    if (!IsNewestChapterFinished()) {
        if (StackManager* stack = StackManager::Instance())
            stack->SpawnUIScreen(kLockedPopup, false, 0.0f, true);
        return;
    }
    if (Reads::CurrentGameType() == GameType::MultiplayerMode)
        return;
    DataBaseManager& downloads = *DataBaseManager::Instance();
    if (!Reads::IsOnline()) {
        downloads.isDownloadInProgress = false;
        Objects::OpenIfOnTop(kNoConnectionPopup);
        return;
    }
    if (!downloads.isDownloadInProgress) {
        const UserProfile* profile = UserProfile::Instance();
        // The record is checked directly because Reads would answer 1 without one, and a fetch
        // would then start from that fallback. The argument is the newest unlocked chapter, not
        // the one after it.
        if (profile != nullptr && profile->_UserProfileData)
            ChapterFetch::StartNextChapter(profile->_UserProfileData->_LastUnlockChapter);
    }
    Objects::OpenIfOnTop(kDownloadPopup);
}

void EpisodeRowTaps::OnCompleteChapterDownload(Episodes& screen, int chapter) {
    engine::GameObject* row = Objects::Row(screen, chapter);
    if (row == nullptr)
        return;
    if (chapter > Reads::LastUnlockChapter()) {
        Objects::Show(*row, EpisodeRows::Look(Reads::IsFunMode()).lock, true);
    } else {
        // The arrow goes to 90 degrees, the closed position, so the row waits for a tap instead of
        // opening by itself.
        Objects::Show(*row, "imgArrow_sliced", true);
        Objects::TurnArrow(*row, 90.0f);
    }
    for (const char* icon :
         {"imgDownload_sliced", "imgDownloadProgress_sliced", "imgDownloadProgressDisable_sliced"})
        Objects::Show(*row, icon, false);
}

}  // namespace spotdiff
