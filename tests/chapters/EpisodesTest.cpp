/*
 * Drives the chapter list screen through the shared fixture and reads the result back by object
 * name: rows, grids, level buttons, popups and the window stack. A test first sets the config and
 * the level index, then the player's progress where it matters, and only then opens the screen,
 * because the list is built from that state. Flags such as missing content are changed between
 * indexing and opening for the same reason. Tests that open the screen several times close it
 * through the window stack and advance the clock, so that each case gets a newly built list.
 */
#include "chapters/Episodes.h"
#include "cloud/DataBaseManager.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChapterScreenFixture.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/ScrollRect.h"
#include "engine/SettingsStore.h"
#include "engine/Toggle.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/UIAudioController.h"
#include "support/RecordingReachability.h"

using namespace spotdiff;

using engine::GameObject;

namespace {

using EpisodesTest = ChapterScreenFixture;

// The last open chapter splits the list in two. With 6 chapters and chapter 3 the last open one,
// rows 1 to 3 show the enabled plate and the arrow and own a grid, while rows 4 to 6 show the
// disabled plate and the lock and own none.
TEST_F(EpisodesTest, RowsUpToTheNewestChapterAreUnlockedAndTheRestLockedBeforeTheComingSoonRow) {
    struct Case {
        const char* label;
        int chapters;
        int lastChapter;
        int newestLevel;
        // Counted in levels, not chapters: at 25 levels a chapter, 150 entries cover six chapters.
        int indexed;
    };
    const Case cases[] = {
        {"a new player", 6, 1, 1, 150},
        {"in chapter 3", 6, 3, 60, 150},
        {"every chapter open", 4, 4, 90, 100},
        {"more index entries than listed chapters", 3, 2, 30, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        config->noofchapter_episode = c.chapters;
        Index(c.indexed);
        Progress(c.lastChapter, c.newestLevel);
        Open();
        GameObject* list = GameObject::Find(kList);
        ASSERT_NE(list, nullptr);
        for (int chapter = 1; chapter <= c.chapters; ++chapter) {
            SCOPED_TRACE(chapter);
            GameObject* row = Row(chapter);
            ASSERT_NE(row, nullptr);
            const bool unlocked = chapter <= c.lastChapter;
            EXPECT_EQ(Shown(row, "imgEnableChap_sliced"), unlocked);
            EXPECT_EQ(Shown(row, "imgDisableChap_sliced"), !unlocked);
            EXPECT_EQ(Shown(row, "imgLock_sliced"), !unlocked);
            EXPECT_EQ(Shown(row, "imgArrow_sliced"), unlocked);
            EXPECT_EQ(Grid(chapter) != nullptr, unlocked) << "only unlocked rows have a grid";
        }
        // The last case decides this: its 150 entries would fill six chapters but only three are
        // listed, so the config and not the index must limit the rows.
        EXPECT_EQ(Row(c.chapters + 1), nullptr) << "no row past the listed chapters";
        const GameObject* last = list->GetChild(list->ChildCount() - 1);
        EXPECT_EQ(last->Name(), "comingSoonObj");
        EXPECT_TRUE(last->ActiveInHierarchy()) << "the coming-soon row shows";
        harness.Stack().OnBackButtonPressed(true);
        harness.Advance(0.1);
    }
}

TEST_F(EpisodesTest, OnlyTheNewestChaptersGridHoldsButtonsAndItOpensAtTheNewestLevel) {
    config->noofchapter_episode = 200;
    Index(200);
    Progress(4, 80);
    Open();
    for (int chapter = 1; chapter <= 4; ++chapter) {
        SCOPED_TRACE(chapter);
        GameObject* grid = Grid(chapter);
        ASSERT_NE(grid, nullptr);
        const bool newest = chapter == 4;
        // One hidden template plus 25 levels makes 26 children. A closed grid holds the template
        // alone until its row is first opened.
        EXPECT_EQ(grid->ChildCount(), newest ? 26u : 1u) << "the template, then one per level";
        EXPECT_EQ(grid->ActiveSelf(), newest);
        EXPECT_EQ(Row(chapter)->GetComponent<engine::Toggle>()->IsOn(), newest);
        EXPECT_FLOAT_EQ(Row(chapter)->FindChild("imgArrow_sliced")->rect().LocalEulerAngles().z,
                        newest ? 0.0f : 90.0f);
    }
    // Level 80 is the fifth of chapter 4 (76 to 100). Its neighbours check both sides of the
    // boundary: 79 has the look of an earlier level, 81 that of a locked one.
    EXPECT_TRUE(Shown(LevelButton(80), "imgCurrentLvlBg_sliced"));
    EXPECT_TRUE(Shown(LevelButton(79), "imgLvlBg_sliced"));
    EXPECT_TRUE(Shown(LevelButton(81), "imgDisableLvlBg_sliced"));

    // The newest level was scrolled into the view, below its top edge.
    auto* scroll = GameObject::Find("UICanvas/Episodes/SafeArea/Container/MiddleContainer/Scroll")
                       ->GetComponent<engine::ScrollRect>();
    // Corner 1 is an upper corner and corner 0 a lower one, so the two comparisons together
    // require the whole height of the button to lie inside the view.
    const auto view = scroll->Viewport()->rect().WorldCorners();
    const auto button = LevelButton(80)->rect().WorldCorners();
    EXPECT_LT(button[1].y, view[1].y);
    EXPECT_GT(button[0].y, view[0].y);

    // Opening an earlier row makes its buttons once; closing hides them.
    auto* toggle = Row(2)->GetComponent<engine::Toggle>();
    toggle->SetIsOn(true);
    EXPECT_EQ(Grid(2)->ChildCount(), 26u);
    EXPECT_TRUE(Grid(2)->ActiveSelf());
    toggle->SetIsOn(false);
    toggle->SetIsOn(true);
    // Reopening must reuse the existing buttons; making them again would leave 51 children, the
    // template and twice 25.
    EXPECT_EQ(Grid(2)->ChildCount(), 26u) << "made once";
    toggle->SetIsOn(false);
    EXPECT_FALSE(Grid(2)->ActiveSelf());
}

TEST_F(EpisodesTest, ARowWhoseContentIsIncompleteShowsTheDownloadIconAndNoGridButtons) {
    config->noofchapter_episode = 5;
    Index(125);
    // Takes the content from the 13 odd-numbered levels of chapter 3 and leaves the 12 even ones,
    // so the chapter is only partly there.
    for (int n = 51; n <= 75; n += 2)
        profile->levelDataList[static_cast<std::size_t>(n - 1)]->isDataAvailable = false;
    // Chapter 1 gets the same gaps, yet its row must still show the arrow: for the chapters that
    // ship with the game these flags do not bring up the download icon.
    for (int n = 1; n <= 25; ++n)
        profile->levelDataList[static_cast<std::size_t>(n - 1)]->isDataAvailable = n % 2 == 0;
    // Level 76 is the first of chapter 4, so chapter 3 is unlocked but is not the one that opens
    // by itself.
    Progress(4, 76);
    Open();
    EXPECT_TRUE(Shown(Row(1), "imgArrow_sliced")) << "chapters 1 and 2 ship with the game";
    EXPECT_TRUE(Shown(Row(3), "imgDownload_sliced"));
    EXPECT_FALSE(Shown(Row(3), "imgArrow_sliced"));
    EXPECT_EQ(Grid(3)->ChildCount(), 1u);
    EXPECT_FALSE(Grid(3)->ActiveSelf()) << "the grid keeps its template's hidden state";
}

TEST_F(EpisodesTest, ARunningFetchShowsItsProgressOnItsRowOnlyWhileOnline) {
    config->noofchapter_episode = 6;
    Index(150);
    // Levels 51 to 100 are chapters 3 and 4, and 126 to 150 are chapter 6. Chapter 5 keeps its
    // content and serves as the plain locked row.
    for (int n = 51; n <= 100; ++n)
        profile->levelDataList[static_cast<std::size_t>(n - 1)]->isDataAvailable = false;
    for (int n = 126; n <= 150; ++n)
        profile->levelDataList[static_cast<std::size_t>(n - 1)]->isDataAvailable = false;
    Progress(4, 76);
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        platform::RecordingReachability link(online);
        DataBaseManager& downloads = *DataBaseManager::Instance();
        // Set again on each pass and before opening, since opening the screen offline clears the
        // flag.
        downloads.isDownloadInProgress = true;
        downloads.currentChapterDownloadInProgress = 6;
        Open();
        EXPECT_TRUE(Shown(Row(3), "imgDownload_sliced"));
        EXPECT_TRUE(Shown(Row(4), "imgDownload_sliced"));
        // Chapter 6 is locked, so the progress mark takes the place of its lock while online, and
        // the lock comes back offline. The unlocked rows 3 and 4 keep their download icon either
        // way.
        EXPECT_EQ(Shown(Row(6), "imgDownloadProgressDisable_sliced"), online);
        EXPECT_EQ(Shown(Row(6), "imgLock_sliced"), !online);
        EXPECT_TRUE(Shown(Row(5), "imgLock_sliced"));
        // Offline, a fetch said to run is stale: the next trigger online may start one.
        EXPECT_EQ(downloads.isDownloadInProgress, online);
        harness.Stack().OnBackButtonPressed(true);
        harness.Advance(0.1);
    }
}

TEST_F(EpisodesTest, ATapOnALockedRowBeforeTheChapterIsFinishedOpensTheLockedPopup) {
    config->noofchapter_episode = 4;
    Index(100);
    // Chapter 1 counts as finished once level 26 is the newest, so at level 7 a tap on a locked
    // row can only bring the notice.
    Progress(1, 7);
    Open();
    UntilInputOpens();
    ASSERT_TRUE(harness.Tap(std::string(kList) + "/chapter3_title"));
    EXPECT_EQ(harness.TopWindowName(), "EpisodeLockedPopup");

    // The coin shop opens over it and gives it back on closing.
    harness.WriteWindow("CoinShopPopup");
    harness.Advance(0.6);
    ASSERT_TRUE(harness.Tap("UICanvas/EpisodeLockedPopup/MainContent/BtnAddCoin"));
    harness.Advance(0.6);
    EXPECT_EQ(harness.TopWindowName(), "CoinShopPopup");
    harness.Stack().OnBackButtonPressed(true);
    EXPECT_EQ(harness.TopWindowName(), "EpisodeLockedPopup");

    // The first OK closes the popup; a second one within its block closes nothing more.
    harness.Advance(0.6);
    const std::string ok = "UICanvas/EpisodeLockedPopup/MainContent/BtnOk";
    ASSERT_TRUE(harness.Tap(ok));
    // The result is left unchecked on purpose: whether or not this tap lands, only the stack below
    // matters, and a second close would have removed Episodes from it.
    harness.Tap(ok);
    harness.Advance(0.6);
    EXPECT_EQ(harness.StackNames(), (std::vector<std::string>{"MainMenu", "Episodes"}));
}

// OK and the close button each close the locked-chapter notice, OK with the tap sound and the
// close button with the close sound, and the chapter screen is on top again.
TEST_F(EpisodesTest, OkAndTheCloseButtonCloseTheLockedPopupWithTheirOwnSounds) {
    Quillmoor::Controllers::AudioManager::SoundStatus() = true;
    GameObject* holder = GameObject::Create("UIAudioController");
    auto* speaker = holder->AddComponent<engine::AudioSource>();
    speaker->SetPlayOnAwake(false);
    auto* audio = holder->AddComponent<UIAudioController>();
    audio->ButtonTapSound = std::make_shared<engine::AudioClip>("tap");
    audio->Close_Button = std::make_shared<engine::AudioClip>("close");
    config->noofchapter_episode = 4;
    Index(100);
    Progress(1, 7);
    struct Case {
        const char* button;
        const char* sound;
    };
    const Case cases[] = {{"BtnOk", "tap"}, {"BtnClose", "close"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Open();
        // The log read below belongs to this controller's source, so the test means nothing if
        // another instance plays the sounds.
        ASSERT_EQ(UIAudioController::Instance(), audio);
        UntilInputOpens();
        ASSERT_TRUE(harness.Tap(std::string(kList) + "/chapter3_title"));
        ASSERT_EQ(harness.TopWindowName(), "EpisodeLockedPopup");
        harness.Advance(0.6);
        // Cleared once the popup is up, so that sounds from the tap on the row are not counted
        // with those of the button.
        speaker->ClearLog();
        ASSERT_TRUE(
            harness.Tap(std::string("UICanvas/EpisodeLockedPopup/MainContent/") + c.button));
        harness.Advance(0.6);
        EXPECT_EQ(harness.StackNames(), (std::vector<std::string>{"MainMenu", "Episodes"}));
        std::vector<std::string> played;
        for (const engine::AudioSource::Request& request : speaker->Log())
            played.push_back(request.clip);
        // Comparing the whole list also fails on a second sound, not just on a wrong one.
        EXPECT_EQ(played, std::vector<std::string>{c.sound});
        harness.Stack().OnBackButtonPressed(true);
        harness.Advance(0.6);
    }
}

// The grid that opens is the one of the newest level: the classic newest level, except that
// the open-levels variant 1 (only it) takes the 13th level of the newest chapter, whatever the
// classic progress.
TEST_F(EpisodesTest, TheOpenGridHoldsTheNewestLevelOfTheVariant) {
    struct Case {
        int variant;
        int openGrid;
    };
    // Classic level 30 lies in chapter 2 (26 to 50). Variant 1 takes 2 * 25 + 13 = 63 instead,
    // which lies in chapter 3, and variant 2 falls back to level 30.
    const Case cases[] = {{0, 2}, {1, 3}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        // This setting is stored outside the screen, so it is reset to give every case the same
        // start.
        harness.GetEngine().Settings().SetInt("LastOpenChapter", 0);
        config->abtest_episodemanage = c.variant;
        config->noofchapter_episode = 4;
        Index(100);
        Progress(3, 30);
        Open();
        // The test writes only abtest_episodemanage. The value must have reached abtest_episode by
        // the time the screen is open, or the case would not be running its variant.
        ASSERT_EQ(config->abtest_episode, c.variant);
        for (int chapter : {2, 3}) {
            SCOPED_TRACE(chapter);
            ASSERT_NE(Grid(chapter), nullptr);
            const bool open = chapter == c.openGrid;
            EXPECT_EQ(Grid(chapter)->ActiveSelf(), open);
            EXPECT_EQ(Row(chapter)->GetComponent<engine::Toggle>()->IsOn(), open);
        }
        // Buttons are named by level number, so finding 63 or 30 shows that the open grid really
        // contains the newest level.
        EXPECT_NE(Grid(c.openGrid)->FindChild(c.variant == 1 ? "63" : "30"), nullptr);
        harness.Stack().OnBackButtonPressed(true);
        harness.Advance(0.6);
    }
}

TEST_F(EpisodesTest, BackFromTheChapterScreenReturnsHome) {
    Index(50);
    Open();
    ASSERT_EQ(harness.TopWindowName(), "Episodes");
    UntilInputOpens();
    harness.PressBack();
    // The full stack is compared, so a window left over the home screen fails too.
    EXPECT_EQ(harness.StackNames(), std::vector<std::string>{"MainMenu"});
    EXPECT_TRUE(GameObject::Find("UICanvas/MainMenu") != nullptr) << "the home screen is shown";
    EXPECT_EQ(GameObject::Find("UICanvas/Episodes"), nullptr);
}

// A list shown after one that switched vertical scrolling off (the event list) scrolls again:
// the screen is hidden and shown, as a refresh does, and keeps its scroll view.
TEST_F(EpisodesTest, EveryListBuildSwitchesVerticalScrollingOn) {
    Index(50);
    Open();
    Episodes* screen = Episodes::Instance();
    ASSERT_NE(screen, nullptr);
    engine::ScrollRect* scroll = screen->scrollRect.Get();
    ASSERT_NE(scroll, nullptr);
    screen->gameObject()->SetActive(false);
    // Switched off while the screen is hidden, after the first build, so that only the build
    // caused by showing it again can turn scrolling back on.
    scroll->SetVertical(false);  // as a list without scrolling leaves it
    harness.Advance(0.1);
    screen->gameObject()->SetActive(true);
    harness.Advance(kSettled);
    // Read through the pointer taken before hiding, which ties the check to the same scroll view
    // and not to a replacement.
    EXPECT_TRUE(scroll->Vertical());
}

}  // namespace
