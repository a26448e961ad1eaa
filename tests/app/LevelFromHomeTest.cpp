#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "PersistentRunFixture.h"
#include "app/Screenshot.h"
#include "engine/Picture.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "home/MainMenu.h"
#include "play/Gameplay.h"
#include "profile/LevelChoice.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "results/LevelCompletedPopup_New.h"
#include "results/LevelSkip.h"
#include "support/RecordingLog.h"
#include "support/SeenTutorials.h"

using namespace spotdiff;

namespace desktop::persistent_run {

using namespace engine;

namespace {

constexpr const char* kPlay = "UICanvas/MainMenu/Columns/Right/Card/Controls/Play";
constexpr const char* kChapterList =
    "UICanvas/Episodes/SafeArea/Container/MiddleContainer/Scroll/Viewport/scrollContent/"
    "chapterList";

// The desktop program's own start over a fresh data folder, so the level index is there as for
// a new player (one who answered the consent windows).
class LevelFromHomeTest : public PersistentRunTest {
  protected:
    void SetUp() override {
        PersistentRunTest::SetUp();
        SeedConsent();  // the home window on top, not the consent window
    }
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        PersistentRunTest::TearDown();
    }
    void WaitForTop(const std::string& name, int maxFrames = 120) {
        for (int frame = 0; frame < maxFrames && Top() != name; ++frame)
            Frame();
    }
    // A press and release at the object's centre a frame apart, as the input mapper reports a
    // click.
    void Click(const std::string& path) {
        GameObject* object = GameObject::Find(path);
        ASSERT_NE(object, nullptr) << path;
        const auto corners = object->rect().WorldCorners();
        const Vector2 centre = (corners[0].XY() + corners[2].XY()) * 0.5f;
        host_->GetInput().PointerDown(centre);
        Frame();
        host_->GetInput().PointerUp(centre);
        Frame();
    }
    // Play on the home window opens the chapter screen; once it has built its list and
    // scrolled, the level's button opens the level.
    void PlayFromChapterScreen(int level) {
        Click(kPlay);
        WaitForTop("Episodes");
        ASSERT_EQ(Top(), "Episodes");
        const std::string button =
            std::string(kChapterList) + "/chapter1_level/" + std::to_string(level);
        for (int frame = 0; frame < 600 && !(Quillmoor::Controllers::InputController::canInput() &&
                                             GameObject::Find(button) != nullptr);
             ++frame)
            Frame();
        Click(button);
    }
};

// The desktop program plays: the home window's Play opens the chapter screen, whose newest level
// is the first unfinished classic level; its button opens the level with both pictures, the top
// bar and the circles of its differences. Set SPOTDIFF_LEVEL_SHOT to a file
// name to keep the picture of the level screen.
TEST_F(LevelFromHomeTest, PlayOpensTheFirstUnfinishedClassicLevelWithItsPictures) {
    Launch(FirstMorning(), "English");
    PlayFromChapterScreen(1);
    WaitForTop("Gameplay");
    ASSERT_EQ(Top(), "Gameplay");
    Seconds(3.0);

    Gameplay* level = Gameplay::Existing();
    ASSERT_NE(level, nullptr);
    const auto selected = Gameplay::SelectedLevel();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->levelNo, 1) << "a new player's first unfinished level";
    EXPECT_TRUE(level->isBackButtonNotCallForHelp()) << "classic level 1";
    EXPECT_GT(level->totalDifference(), 0);
    EXPECT_FALSE(level->displayTextureList().empty());
    ASSERT_TRUE(level->parent_2());
    EXPECT_EQ(static_cast<int>(level->parent_2()->ChildCount()), level->totalDifference());
    ASSERT_TRUE(level->checkMarkParent());
    EXPECT_EQ(level->checkMarkParent().Get(), level->regularAndNightModeObj().Get());
    EXPECT_TRUE(level->regularAndNightModeObj()->ActiveInHierarchy());
    EXPECT_TRUE(level->heartParent()->ActiveSelf());
    EXPECT_FALSE(level->IsboostAvailable()) << "no boost on classic level 1";

    Picture shot;
    std::string error;
    ASSERT_TRUE(Screenshot::Capture(*host_, 640, 1136, 1, shot, error)) << error;
    if (const char* file = std::getenv("SPOTDIFF_LEVEL_SHOT")) {
        EXPECT_TRUE(Screenshot::WritePng(shot, file, error)) << error;
    }
}

// Past the first level the screen has its countdown and hearts; level 2 is still below the
// start boost. SPOTDIFF_LEVEL_TWO_SHOT keeps its picture.
TEST_F(LevelFromHomeTest, TheSecondLevelShowsTheClockAndThreeHearts) {
    Launch(FirstMorning(), "English");
    // A player who has met the second level's clock step: the level starts at once.
    StoreTutorialsSeen(host_->GetEngine().Settings());
    UserProfile* profile = UserProfile::Instance();
    ASSERT_GE(profile->levelDataList.size(), 2u);
    profile->levelDataList[0]->isLevelCompleted = true;
    profile->_UserProfileData->_LastUnlockClassicLevel = 2;
    PlayFromChapterScreen(2);
    WaitForTop("Gameplay");
    ASSERT_EQ(Top(), "Gameplay");
    Seconds(3.0);

    Gameplay* level = Gameplay::Existing();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Gameplay::SelectedLevel()->levelNo, 2);
    EXPECT_FALSE(level->isBackButtonNotCallForHelp());
    EXPECT_TRUE(level->mainTimerObj()->ActiveInHierarchy());
    EXPECT_TRUE(level->heartParent()->ActiveInHierarchy());
    EXPECT_TRUE(level->isTimeStarted());
    EXPECT_EQ(Gameplay::SelectedLevel()->levelRetryCount, 1) << "counted once, as a first try";
    EXPECT_NE(level->timerText()->GetText(), "00:00") << "the countdown runs";
    int shownCircles = 0;
    for (GameObject* child : level->regularAndNightModeObj()->Children())
        shownCircles += child->ActiveSelf() && child->Name().rfind("imgDifferenceCircle_", 0) == 0;
    EXPECT_EQ(shownCircles, level->totalDifference());

    Picture shot;
    std::string error;
    ASSERT_TRUE(Screenshot::Capture(*host_, 640, 1136, 1, shot, error)) << error;
    if (const char* file = std::getenv("SPOTDIFF_LEVEL_TWO_SHOT")) {
        EXPECT_TRUE(Screenshot::WritePng(shot, file, error)) << error;
    }
}

// A returning player's Play opens the chapter screen at the newest level: its chapter open and
// the level brought into view below the title, the chapters before it closed. Set
// SPOTDIFF_CHAPTERS_SHOT to a file name to keep the picture of the chapter screen.
TEST_F(LevelFromHomeTest, TheChapterScreenOpensAtTheNewestLevel) {
    Launch(FirstMorning(), "English");
    UserProfile* profile = UserProfile::Instance();
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(profile->_UserProfileData);
    ASSERT_GE(profile->levelDataList.size(), 50u);
    profile->_UserProfileData->_LastUnlockChapter = 2;
    profile->_UserProfileData->_LastUnlockClassicLevel = 40;
    Click(kPlay);
    WaitForTop("Episodes");
    ASSERT_EQ(Top(), "Episodes");
    for (int frame = 0; frame < 600 && !Quillmoor::Controllers::InputController::canInput();
         ++frame)
        Frame();

    GameObject* list = GameObject::Find(kChapterList);
    ASSERT_NE(list, nullptr);
    GameObject* newest = list->FindChild("chapter2_level/40");
    ASSERT_NE(newest, nullptr);
    EXPECT_TRUE(newest->ActiveInHierarchy());
    EXPECT_FALSE(list->FindChild("chapter1_level")->ActiveSelf()) << "an earlier chapter is closed";
    const GameObject* view =
        GameObject::Find("UICanvas/Episodes/SafeArea/Container/MiddleContainer/Scroll/Viewport");
    ASSERT_NE(view, nullptr);
    const auto viewBox = view->rect().WorldCorners();
    const auto box = newest->rect().WorldCorners();
    EXPECT_LT(box[1].y, viewBox[1].y) << "below the view's top edge";
    EXPECT_GT(box[0].y, viewBox[0].y) << "above its bottom edge";

    Picture shot;
    std::string error;
    ASSERT_TRUE(Screenshot::Capture(*host_, 640, 1136, 1, shot, error)) << error;
    if (const char* file = std::getenv("SPOTDIFF_CHAPTERS_SHOT")) {
        EXPECT_TRUE(Screenshot::WritePng(shot, file, error)) << error;
    }
}

// The fun-mode chapter screen: each open level offers its three modes, a mode played on it shows
// as played, and levels past the newest are locked. Set SPOTDIFF_FUNMODE_SHOT to a file name to
// keep its picture.
TEST_F(LevelFromHomeTest, TheFunModeChapterScreenOffersThreeModesPerOpenLevel) {
    Launch(FirstMorning(), "English");
    UserProfile* profile = UserProfile::Instance();
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(profile->_UserProfileData);
    profile->_UserProfileData->_LastUnlockClassicLevel = 8;
    profile->levelDataList[1]->isNightModePlayed = true;
    MainMenu::Existing()->OnFunModeButton();
    WaitForTop("Episodes");
    ASSERT_EQ(Top(), "Episodes");
    Seconds(2.0);

    GameObject* list = GameObject::Find(kChapterList);
    ASSERT_NE(list, nullptr);
    GameObject* played = list->FindChild("chapter1_level/2/ImgLvlMainBg_sliced");
    GameObject* locked = list->FindChild("chapter1_level/9/ImgLvlMainBg_sliced");
    ASSERT_NE(played, nullptr);
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(played->FindChild("nightMode_disable")->ActiveSelf());
    EXPECT_TRUE(played->FindChild("speedMode_enable")->ActiveSelf());
    EXPECT_TRUE(locked->FindChild("robotMode_locked")->ActiveSelf());
    EXPECT_FALSE(locked->FindChild("robotMode_enable")->ActiveSelf());

    Picture shot;
    std::string error;
    ASSERT_TRUE(Screenshot::Capture(*host_, 640, 1136, 1, shot, error)) << error;
    if (const char* file = std::getenv("SPOTDIFF_FUNMODE_SHOT")) {
        EXPECT_TRUE(Screenshot::WritePng(shot, file, error)) << error;
    }
}

// Every way into a level goes through the level choice's one opening: the home window's Play
// with the chapter screen's level button, Next on the won level's window and a skip of the level
// being played each open exactly one new level screen, announced once by that opening with the
// level the screen then plays, in the classic game type and the mode of the level's name.
TEST_F(LevelFromHomeTest, EveryWayIntoALevelOpensItThroughTheLevelChoice) {
    Launch(FirstMorning(), "English");
    StoreTutorialsSeen(host_->GetEngine().Settings());
    engine::RecordingLog log;
    int opened = 0;
    const engine::Subscription joined =
        Quillmoor::Controllers::StackManager::OnScreenStatusChangedEvent.Subscribe(
            [&opened](bool spawned, const std::string& name) {
                opened += spawned && name == "Gameplay";
            });
    const auto winAndPressNext = [this] {
        Gameplay* level = Gameplay::Existing();
        ASSERT_NE(level, nullptr);
        for (int frame = 0; frame < 600 && !level->isTimeStarted(); ++frame)
            Frame();
        level->StartCoroutine("LevelCompleteAnimationComplete",
                              level->LevelCompleteAnimationComplete());
        WaitForTop("LevelCompletedPopup_New", 600);
        ASSERT_EQ(Top(), "LevelCompletedPopup_New");
        for (int frame = 0; frame < 600 && !Quillmoor::Controllers::InputController::canInput();
             ++frame)
            Frame();
        auto* window = Quillmoor::Controllers::StackManager::Instance()
                           ->PeekScreen()
                           ->GetComponent<LevelCompletedPopup_New>();
        ASSERT_NE(window, nullptr);
        window->OnNextLevelButtonPressed();
    };
    struct Way {
        const char* what;
        std::function<void()> go;
        int level;
    };
    const Way ways[] = {
        {"Play on the home window, then the level's button", [this] { PlayFromChapterScreen(1); },
         1},
        {"Next on the won level's window", winAndPressNext, 2},
        {"a skip of the level being played", [] { LevelSkip::CompleteSelectedLevel(); }, 3},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        const Gameplay* before = Gameplay::Existing();
        const int openedBefore = opened;
        const std::size_t announcedBefore =
            log.Count(engine::LogLevel::Info, "LevelSelection", " opens");
        way.go();
        if (HasFatalFailure())
            return;
        for (int frame = 0; frame < 120 && Gameplay::Existing() == before; ++frame)
            Frame();
        Seconds(1.0);
        const Gameplay* now = Gameplay::Existing();
        ASSERT_NE(now, nullptr);
        EXPECT_NE(now, before) << "a new level screen";
        EXPECT_EQ(opened - openedBefore, 1) << "one level screen opened";
        EXPECT_EQ(log.Count(engine::LogLevel::Info, "LevelSelection", " opens") - announcedBefore,
                  1u)
            << "opened by the one opening";
        EXPECT_TRUE(log.Has(engine::LogLevel::Info, "LevelSelection",
                            "level " + std::to_string(way.level) + " opens"));
        const auto& chosen = LevelChoice::Current().SelectLevelData();
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->levelNo, way.level);
        EXPECT_EQ(MainMenu::SelectLevelData(), chosen) << "one choice under both names";
        EXPECT_EQ(LevelChoice::Current()._GameType(), GameType::NormalMode);
        EXPECT_EQ(LevelChoice::Current()._GameMode(),
                  LevelSelection::ModeOfLevelName(chosen->levelName));
        const auto stack = Quillmoor::Controllers::StackManager::Instance()->GameWindowStack;
        EXPECT_EQ(
            std::count_if(stack.begin(), stack.end(),
                          [](const auto& entry) { return entry && entry->Name() == "Gameplay"; }),
            1);
    }
}

}  // namespace
}  // namespace desktop::persistent_run
