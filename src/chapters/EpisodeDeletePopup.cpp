/*
 * Removes the content of played chapters and reports the space gained, all in one window whose
 * look depends on its kind. SetUI stores the kind and chapter and dresses the window; the two
 * delete actions turn these into a range of level numbers for DeleteLevels. That removes the
 * folders, updates the level index and calls SetUI again for the result. On closing, OnDisable
 * reads the kind last set to decide what the chapter screen must do, so SetUI has to run before
 * the window is used.
 */
#include "chapters/EpisodeDeletePopup.h"

#include <string>

#include "chapters/ChapterContentRemoval.h"
#include "chapters/Episodes.h"
#include "cloud/DataBaseManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/localisation/TextFormation.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/StackManager.h"
#include "profile/CompleteChapters.h"
#include "profile/UserProfile.h"
#include "profile/XMLParser.h"

using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

// The first level after the two built-in chapters.
constexpr int kFirstFetchedLevel = 51;
// Shared by all four buttons, so a second tap within the block cannot start another action.
constexpr ButtonPattern::Options kPress{EpisodeDeletePopup::kPressBlock, ButtonPattern::Sound::Tap};

void CloseTop() {
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* live = object.Get())
        live->SetActive(shown);
}

// The chapter whose content a fetch is writing, or 0.
int ChapterBeingFetched() {
    const DataBaseManager* cloud = DataBaseManager::Existing();
    // The chapter number counts only while the progress flag is set; a number left without the
    // flag protects nothing. Values below 1 also become 0, so callers can treat 0 as no fetch.
    if (cloud == nullptr || !cloud->isDownloadInProgress)
        return 0;
    return cloud->currentChapterDownloadInProgress >= 1 ? cloud->currentChapterDownloadInProgress
                                                        : 0;
}

}  // namespace

void EpisodeDeletePopup::Bind(engine::Binder& binder) {
    binder.Object("MainContent/Buttons/BtnOk", okButtonObj);
    binder.Object("MainContent/Buttons/BtnCancel", cancelButtonObj);
    binder.Object("MainContent/Buttons/BtnDelete", deleteButtonObj);
    binder.Object("MainContent/Buttons/BtnLater", laterButtonObj);
    binder.Object("MainContent/Buttons/BtnDeleteNow", deleteNowButtonObj);
    binder.Element("MainContent/Icon", iconSetImage);
    binder.Element("MainContent/Header", headerText);
    binder.Element("MainContent/Content", contentText);
    // These two images only carry pictures for the icon. The references are local: just their
    // sprites are kept, and a missing image leaves its sprite empty.
    engine::Ref<engine::Image> lowSpace;
    engine::Ref<engine::Image> deleteImages;
    binder.Element("Icons/lowSpacePhone", lowSpace);
    binder.Element("Icons/deleteImages", deleteImages);
    if (lowSpace)
        lowSpacePhoneSprite = lowSpace->GetSprite();
    if (deleteImages)
        deleteImagesSprite = deleteImages->GetSprite();
    binder.Handler("OnDeleteNowButtonPressed", [this] { OnDeleteNowButtonPressed(); });
    binder.Handler("OnDeleteButtonPressed", [this] { OnDeleteButtonPressed(); });
    binder.Handler("OnCancelButtonPressed", [this] { OnCancelButtonPressed(); });
    binder.Handler("OnOkButtonPressed", [this] { OnOkButtonPressed(); });
}

// Sets all five buttons on each call, so none stays visible from an earlier kind.
void EpisodeDeletePopup::ShowButtons(bool ok, bool cancel, bool del, bool later, bool deleteNow) {
    Show(okButtonObj, ok);
    Show(cancelButtonObj, cancel);
    Show(deleteButtonObj, del);
    Show(laterButtonObj, later);
    Show(deleteNowButtonObj, deleteNow);
}

void EpisodeDeletePopup::ShowIcon(const std::shared_ptr<engine::Sprite>& sprite) {
    engine::Image* icon = iconSetImage.Get();
    if (icon == nullptr)
        return;
    // The sprite goes in first, so that the native size is taken from the new picture and not from
    // the one before.
    icon->SetSprite(sprite);
    icon->SetNativeSize();
}

// May run more than once in a window's life: the opener calls it first, and DeleteLevels calls it
// again with kind 1. Hiding every button at the start means an unknown kind ends with none.
void EpisodeDeletePopup::SetUI(int popupNo, int chapterNo, std::int64_t size) {
    ShowButtons(false, false, false, false, false);
    currentPopupNo = popupNo;
    ChapterDeleteNo = chapterNo;
    // For kinds whose texts hold no figure; the result kind fills its texts itself.
    const auto texts = [this](const char* header, const char* body) {
        LocalizationExtention::setTextWithID(headerText.Get(), header);
        LocalizationExtention::setTextWithID(contentText.Get(), body);
    };
    switch (popupNo) {
        case 0:
            texts("txtLowSpace", "txtDltPlayedChapter");
            ShowIcon(lowSpacePhoneSprite);
            ShowButtons(false, false, false, true, true);
            return;
        case 2:
            texts("txtNoteCaps", "txtDeleteChapterDesc");
            ShowIcon(deleteImagesSprite);
            ShowButtons(false, true, true, false, false);
            return;
        case 3:
            texts("txtDeleteChapter", "txtDltPlayedChapterSetting");
            ShowIcon(lowSpacePhoneSprite);
            ShowButtons(false, false, false, true, true);
            return;
        case 1: {
            // The number takes the place of the "###" mark in the localised text.
            const TextFormation figure("###", std::to_string(size));
            // OnDeleteNowButton passes -1 because its range can span several chapters, so the
            // header cannot name one.
            if (chapterNo == -1) {
                LocalizationExtention::setTextWithID(headerText.Get(), "txtGreatBtn");
                LocalizationExtention::setFormattedTextWithID(contentText.Get(),
                                                              "txtFreeSpaceDesc1", figure);
            } else {
                LocalizationExtention::setFormattedTextWithID(
                    headerText.Get(), "txtChapterDeleteHeader",
                    TextFormation("###", std::to_string(chapterNo)));
                LocalizationExtention::setFormattedTextWithID(contentText.Get(), "txtFreeSpaceDesc",
                                                              figure);
            }
            ShowIcon(deleteImagesSprite);
            ShowButtons(true, false, false, false, false);
            return;
        }
        // An unknown kind clears both texts, so nothing from the layout or an earlier kind stays
        // readable.
        default:
            LocalizationExtention::setText(headerText.Get(), "");
            LocalizationExtention::setText(contentText.Get(), "");
            return;
    }
}

void EpisodeDeletePopup::OnDeleteNowButtonPressed() {
    ButtonPattern::Press(
        *this, "OnDeleteNowButton", [this] { OnDeleteNowButton(); }, kPress);
}

void EpisodeDeletePopup::OnDeleteButtonPressed() {
    ButtonPattern::Press(
        *this, "OnDeleteButton", [this] { OnDeleteButton(); }, kPress);
}

void EpisodeDeletePopup::OnCancelButtonPressed() {
    ButtonPattern::Press(
        *this, "OnCancelButton", [this] { OnCancelButton(); }, kPress);
}

void EpisodeDeletePopup::OnOkButtonPressed() {
    ButtonPattern::Press(
        *this, "OnOkButton", [this] { OnOkButton(); }, kPress);
}

void EpisodeDeletePopup::OnCancelButton() {
    CloseTop();
}

void EpisodeDeletePopup::OnOkButton() {
    CloseTop();
}

// With 25 levels per chapter and chapter 5 as the newest unlocked, the last level is 25 * 4 = 100,
// so levels 51 to 100 (chapters 3 and 4) go. With chapter 3 as the newest, the last level is 50
// and nothing is deleted.
void EpisodeDeletePopup::OnDeleteNowButton() {
    totalSize = 0;
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || !profile->_UserProfileData)
        return;
    const int last =
        CompleteChapters::LevelsPerChapter() * (profile->_UserProfileData->_LastUnlockChapter - 1);
    if (last < kFirstFetchedLevel)
        return;
    DeleteLevels(kFirstFetchedLevel, last, -1);
}

void EpisodeDeletePopup::OnDeleteButton() {
    // Reset first, so that an early return or an empty deletion leaves 0 and not the figure of a
    // previous one.
    totalSize = 0;
    const int perChapter = CompleteChapters::LevelsPerChapter();
    const int chapter = ChapterDeleteNo;
    // A chapter below 1 would give a range starting at zero or lower.
    if (chapter < 1)
        return;
    // The chapter is at least 1 here, so the 0 that stands for no fetch can never match.
    if (chapter == ChapterBeingFetched()) {
        engine::LogInfo("EpisodeDeletePopup")
            << "chapter " << chapter << " is being fetched and is not deleted";
        return;
    }
    // Levels are numbered from 1 across all chapters: with 25 per chapter, chapter 4 covers 76 to
    // 100.
    DeleteLevels(perChapter * (chapter - 1) + 1, perChapter * chapter, chapter);
}

// Works from what was really removed, not from the range asked for, so levels that were spared or
// had no folder keep their index entry unchanged.
bool EpisodeDeletePopup::DeleteLevels(int first, int last, int resultChapter) {
    const int perChapter = CompleteChapters::LevelsPerChapter();
    const int fetched = ChapterBeingFetched();
    const std::filesystem::path data = dataFolder.empty() ? XMLParser::DataFolder() : dataFolder;
    const ChapterContentRemoval::Outcome outcome =
        ChapterContentRemoval(data).RemoveLevels(first, last, [&](int level) {
            // True marks a level to spare. With chapter 4 being fetched and 25 levels per chapter,
            // these are levels 76 to 100.
            return fetched >= 1 && level > perChapter * (fetched - 1) &&
                   level <= perChapter * fetched;
        });
    // Leaving before any state changes keeps the popup in its present kind.
    if (outcome.removedLevels.empty())
        return false;
    totalSize = outcome.freedBytes;
    UserProfile* profile = UserProfile::Instance();
    if (profile != nullptr) {
        auto& index = profile->levelDataList;
        for (const int level : outcome.removedLevels) {
            // Level numbers start at 1 and the index at 0, so level 51 sits at position 50.
            // Numbers past the end and null entries are skipped.
            if (level >= 1 && level <= static_cast<int>(index.size()) &&
                index[static_cast<std::size_t>(level - 1)])
                index[static_cast<std::size_t>(level - 1)]->isDataAvailable = false;
        }
    }
    // Bytes become whole kilobytes, with the fraction dropped: 1536 bytes show as 1.
    const auto figure = static_cast<std::int64_t>(static_cast<float>(totalSize) * (1.0f / 1024.0f));
    SetUI(1, resultChapter, figure);
    // The list is emptied and asked for again only after the availability marks are cleared, so
    // that it is not built from the old ones.
    if (DataBaseManager* cloud = DataBaseManager::Existing())
        cloud->DownloadedChapter.clear();
    if (profile != nullptr)
        profile->GetDownoadedChapterList();
    return true;
}

// Kinds 2 and 3 closed without a deletion need nothing from the chapter screen. A kind-0 popup
// that deleted something has become kind 1 by now, so it refreshes the list and shows no hint.
void EpisodeDeletePopup::OnDisable() {
    Episodes* screen = Episodes::Instance();
    if (screen == nullptr)
        return;
    if (currentPopupNo == 0) {
        const engine::SettingsStore& settings = engine::Engine::Current()->Settings();
        if (settings.GetInt("IsDeleteHelpDone", 0) == 0)
            screen->OnDeleteHelpShow(ChapterDeleteNo);
    } else if (currentPopupNo == 1) {
        // Switching the screen off and on makes it run its enabling steps again, which rebuilds
        // the list.
        screen->SetEnabled(false);
        screen->SetEnabled(true);
    }
}

}  // namespace spotdiff
