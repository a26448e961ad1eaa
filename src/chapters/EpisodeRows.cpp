/*
 * Builds the chapter list row by row as a chain of coroutines. Build clears the old list and
 * awaits FillRow for each chapter in turn; FillRow draws the row as locked or unlocked and, where
 * there are levels, awaits FillGrid. Drawing can also start a fetch, so the order of the rows
 * matters: the downloader's state and the build flag left by one row decide what the next ones
 * show. Objects kept across a wait are held in Ref and tested again, since they may be gone by
 * then.
 */
#include "chapters/EpisodeRows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "chapters/ChapterFetch.h"
#include "chapters/EpisodeObjects.h"
#include "chapters/EpisodePrompts.h"
#include "chapters/EpisodeReads.h"
#include "chapters/EpisodeRowTaps.h"
#include "chapters/Episodes.h"
#include "cloud/DataBaseManager.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "frame/localisation/LocalizationExtention.h"
#include "profile/CompleteChapters.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"

namespace spotdiff {

namespace {

using Objects = EpisodeObjects;
using Reads = EpisodeReads;

void Caption(engine::GameObject& row, const char* path, int chapter) {
    if (engine::GameObject* caption = row.FindChild(path))
        LocalizationExtention::setTextWithkey(caption->GetComponent<engine::Text>(),
                                              "txtChapterNum", std::to_string(chapter), "###");
}

}  // namespace

engine::Routine EpisodeRows::Build(Episodes& screen, std::shared_ptr<bool> buildDownloadFlag) {
    co_await engine::WaitForEndOfFrame();
    if (engine::GameObject* container = screen.buttonContainer.Get())
        container->SetActive(false);
    // A list shown after one that switched scrolling off must scroll again.
    if (engine::ScrollRect* scroll = screen.scrollRect.Get())
        scroll->SetVertical(true);
    const int chapters = Reads::ChapterCount();
    engine::GameObject* list = Objects::List(screen);
    if (list == nullptr)
        co_return;
    // The old rows are destroyed and a frame passes before new ones are cloned, which keeps the
    // two sets from being built over each other.
    engine::Object::DestroyChildren(list);
    co_await engine::WaitForEndOfFrame();
    // Each row is awaited before the next begins, so rows and grids enter the list in chapter
    // order. A row that waits holds back all those after it.
    for (int chapter = 1; chapter <= chapters; ++chapter)
        co_await FillRow(screen, chapter, buildDownloadFlag);
    // Cloned last, so it stands below the final chapter.
    if (engine::GameObject* comingSoon = screen.comingSoonObj.Get()) {
        if (engine::GameObject* row = engine::Object::Instantiate(*comingSoon, list)) {
            row->SetName(comingSoon->Name());
            row->SetActive(true);
        }
    }
    if (engine::GameObject* content = screen.scrollContent.Get())
        content->SetActive(true);
}

engine::Routine EpisodeRows::FillRow(Episodes& screen, int chapter,
                                     std::shared_ptr<bool> buildDownloadFlag) {
    engine::GameObject* list = Objects::List(screen);
    engine::GameObject* rowTemplate = screen.titleTemplate.Get();
    if (list == nullptr || rowTemplate == nullptr)
        co_return;
    // The name given here is what the tap handler later turns back into a chapter number.
    const engine::Ref<engine::GameObject> row(
        Objects::CloneInto(*rowTemplate, *list, Objects::RowName(chapter)));
    if (!row)
        co_return;
    // A locked row is finished without a grid, so there is nothing to await for it.
    if (chapter > Reads::LastUnlockChapter()) {
        DrawLockedRow(screen, *row, chapter);
        row->SetActive(true);
        co_return;
    }
    DrawUnlockedRow(screen, *row, chapter, *buildDownloadFlag);
    if (Reads::EntriesOfChapter(chapter, false) > 0)
        co_await FillGrid(screen, row, chapter);
    // The grid step can span several frames, so the row is tested again before it is shown.
    if (row)
        row->SetActive(true);
}

void EpisodeRows::DrawLockedRow(Episodes& screen, engine::GameObject& row, int chapter) {
    const bool funMode = Reads::IsFunMode();
    const RowLook& look = Look(funMode);
    const int lastChapter = Reads::LastUnlockChapter();
    DataBaseManager& downloads = *DataBaseManager::Instance();
    Objects::Show(row, look.disabled, true);
    Objects::Show(row, look.disabledText, true);
    Caption(row, look.disabledText, chapter);
    // The lock is hidden first because the fetch decision below chooses between it and the
    // progress icon; exactly one of the two is then switched on.
    Objects::Show(row, look.lock, false);
    bool fetching = false;
    if (!Reads::IsOnline()) {
        downloads.isDownloadInProgress = false;
    } else if (downloads.isDownloadInProgress) {
        // A fetch of another chapter leaves this row with its lock, and no second fetch is started
        // beside it.
        fetching = downloads.currentChapterDownloadInProgress == chapter && chapter > 2;
    } else {
        const int perChapter = CompleteChapters::LevelsPerChapter();
        const int newest = funMode ? Reads::LastUnlockFunLevel() : Reads::LastUnlockClassicLevel();
        // With chapter 4 newest and 20 levels per chapter, only chapter 5 qualifies, and only once
        // the newest level is 81. Chapter 6 fails the first test even when its content is missing.
        if (chapter == lastChapter + 1 && newest == lastChapter * perChapter + 1 &&
            !Reads::IsCompleteOnDevice(chapter) && chapter > 2)
            fetching = ChapterFetch::StartChapter(chapter);
    }
    Objects::Show(row, fetching ? "imgDownloadProgressDisable_sliced" : look.lock, true);
    if (engine::Toggle* toggle = row.GetComponent<engine::Toggle>()) {
        // Taken out of its group so that tapping a locked row does not affect the choice among the
        // other rows. The listener ignores the new value: switching on and switching off both
        // count as a tap.
        toggle->SetGroup(nullptr);
        toggle->OnValueChanged().AddListener([&screen](bool) { screen.OnLockedChapterTap(); });
    }
}

void EpisodeRows::DrawUnlockedRow(Episodes& screen, engine::GameObject& row, int chapter,
                                  bool& buildDownloadFlag) {
    const RowLook& look = Look(Reads::IsFunMode());
    // Brought up here when missing: the icons and the downloaded list below read it.
    DataBaseManager::Instance();
    Objects::Show(row, look.enabled, true);
    Objects::Show(row, look.enabledText, true);
    Caption(row, look.enabledText, chapter);
    // Chapters 1 and 2 take the arrow path whatever their content count, so they never show a
    // download icon.
    if (Reads::EntriesOfChapter(chapter, true) < CompleteChapters::LevelsPerChapter() &&
        chapter >= 3)
        DrawDownloadIcons(row, chapter, buildDownloadFlag);
    else
        DrawArrowOrDelete(screen, row, chapter);
    if (engine::Toggle* toggle = row.GetComponent<engine::Toggle>()) {
        // The listener holds the row through a Ref, so a call that comes after the row was
        // destroyed does nothing. The screen is captured by plain reference and has to outlive the
        // row.
        toggle->OnValueChanged().AddListener(
            [&screen, live = engine::Ref<engine::GameObject>(&row)](bool on) {
                if (live)
                    EpisodeRowTaps::OnRowValueChanged(screen, *live, on);
            });
    }
}

void EpisodeRows::DrawDownloadIcons(engine::GameObject& row, int chapter, bool& buildDownloadFlag) {
    DataBaseManager& downloads = *DataBaseManager::Instance();
    Objects::Show(row, "imgArrow_sliced", false);
    Objects::Show(row, "btn_delete", false);
    bool fetching = false;
    if (!Reads::IsOnline()) {
        downloads.isDownloadInProgress = false;
    } else if (downloads.isDownloadInProgress) {
        // A running fetch shows as progress only on its own chapter's row, and only while no
        // earlier row of this build has claimed the flag.
        fetching = chapter == downloads.currentChapterDownloadInProgress && !buildDownloadFlag;
    } else if (chapter == Reads::LastUnlockChapter() && !buildDownloadFlag) {
        // Only the newest unlocked chapter starts by itself. With chapter 6 newest and chapters 4
        // and 6 incomplete, row 4 shows the plain download icon and row 6 starts its fetch.
        fetching = ChapterFetch::StartChapter(chapter);
    }
    // The flag is set only when a fetch really shows; if StartChapter returns false, it stays
    // clear and the row keeps the plain icon.
    if (fetching)
        buildDownloadFlag = true;
    Objects::Show(row, fetching ? "imgDownloadProgress_sliced" : "imgDownload_sliced", true);
}

void EpisodeRows::DrawArrowOrDelete(Episodes& screen, engine::GameObject& row, int chapter) {
    if (DataBaseManager* cloud = DataBaseManager::Existing()) {
        std::vector<int>& downloaded = cloud->DownloadedChapter;
        // The list outlives a single build, so the search keeps a rebuild from adding the same
        // chapter again.
        if (std::find(downloaded.begin(), downloaded.end(), chapter) == downloaded.end())
            downloaded.push_back(chapter);
    }
    const RemoteConfig* config = RemoteConfig::Existing();
    engine::GameObject* deleteButton = row.FindChild("btn_delete");
    // With chapter 6 newest and the delete flow on, chapters 3, 4 and 5 get the delete button,
    // while 1, 2 and 6 keep the arrow. A layout without the button also falls back to the arrow.
    if (chapter < 3 || chapter == Reads::LastUnlockChapter() || config == nullptr ||
        config->delete_flow_enable != 1 || deleteButton == nullptr) {
        Objects::Show(row, "imgArrow_sliced", true);
        Objects::TurnArrow(row, 0.0f);
        return;
    }
    // The row keeps the layout's size: this layout holds the delete button inside it.
    deleteButton->SetActive(true);
    if (auto* tap = deleteButton->GetComponent<engine::Button>())
        tap->AddListener([&screen, chapter] { EpisodePrompts::OnDeleteTapped(screen, chapter); });
}

engine::Routine EpisodeRows::FillGrid(Episodes& screen, engine::Ref<engine::GameObject> row,
                                      int chapter) {
    // Fun mode is tested first, so it wins over the open-levels variant when both apply.
    engine::GameObject* gridTemplate = Reads::IsFunMode()             ? screen.funmodeTemplate.Get()
                                       : Reads::IsOpenLevelsVariant() ? screen.levelTemplate_1.Get()
                                                                      : screen.levelTemplate.Get();
    engine::GameObject* list = Objects::List(screen);
    if (gridTemplate == nullptr || list == nullptr)
        co_return;
    const engine::Ref<engine::GameObject> grid(
        Objects::CloneInto(*gridTemplate, *list, Objects::GridName(chapter)));
    if (!grid)
        co_return;
    if (chapter == Reads::LastUnlockChapter()) {
        // Only the newest unlocked chapter waits here. The child count is read after the wait, so
        // buttons made in the meantime are not generated twice.
        co_await engine::WaitForSeconds(Episodes::kNewestChapterWait);
        if (grid && grid->ChildCount() == 1)
            screen.LevelObjGenerate(chapter);
        co_await engine::WaitForEndOfFrame();
    }
    // A level outside the index gives null, and then no grid counts as holding the newest level,
    // so none is opened by the build.
    const LevelImageData* newest = Reads::EntryAt(screen.NewestLevelForScroll());
    const bool holdsNewest = newest != nullptr && newest->chapterNo == chapter;
    // Row and grid may have been destroyed during the waits. A row that still shows download icons
    // also stops here, with its grid left as it was cloned.
    if (!row || !grid || !Objects::ShowsArrowOrDelete(*row))
        co_return;
    if (!holdsNewest) {
        // The arrow was drawn at 0 degrees, the open position, so closing the grid has to turn it
        // as well.
        grid->SetActive(false);
        Objects::TurnArrow(*row, 90.0f);
        co_return;
    }
    // Covers a chapter that holds the newest level but is not the newest unlocked one, since its
    // buttons were not made above.
    if (grid->ChildCount() == 1) {
        screen.LevelObjGenerate(chapter);
        co_await engine::WaitForEndOfFrame();
    }
    if (row && grid) {
        // Row and grid are shown before the toggle is switched on, so the toggle's state matches a
        // grid that is already open and filled.
        row->SetActive(true);
        grid->SetActive(true);
        if (engine::Toggle* rowToggle = row->GetComponent<engine::Toggle>())
            rowToggle->SetIsOn(true);
    }
}

}  // namespace spotdiff
