/*
 * Plays finds on a level screen with three patches and checks what each one changes: the marks,
 * the find count, the panel, the coins and the level's end. Patches are placed by name and tapped
 * through their path, then the harness clock is advanced until the find has run before any state
 * is read. The selected level, the mode and the playing flag are static, so they outlive a test
 * and are reset after it. The collect sounds are checked apart from the screen, as a plain
 * function of find index and total.
 */
#include "play/FindRoutine.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/windows/InputController.h"
#include "home/MainMenu.h"
#include "play/LevelScreenFixture.h"
#include "profile/CoinType.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"

using namespace spotdiff;

using engine::GameObject;
using levelscreen::LevelScreen;
using Quillmoor::Controllers::InputController;

namespace {

class FindRoutineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        level.Place(
            {{"a_1_e", {-150.0f, 0.0f}}, {"a_2_e", {0.0f, 0.0f}}, {"a_3_e", {150.0f, 0.0f}}});
        // The fixture keeps its own share of the record, so a test can preset or read
        // differencesDone on the same object the find writes to.
        record = std::make_shared<LevelImageData>();
        record->levelNo = 2;
        record->levelName = "2";
        LevelSelection::SelectLevel(record);
        LevelSelection::SetMode(GameModes::RegularMode);
        LevelSelection::SetGameType(GameType::NormalMode);
    }
    // Deselecting drops the static share of the record, and resetting the mode keeps the coin
    // test's BonusMode out of whatever runs next.
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        LevelSelection::SetMode(GameModes::RegularMode);
        Constants::isGamePlaying() = false;
    }

    // A failed ASSERT_TRUE leaves this helper alone, not the calling test, so the test still runs
    // on to its own checks.
    void TapAndSettle(bool firstPicture, const std::string& patch) {
        ASSERT_TRUE(harness.Tap(LevelScreen::Path(firstPicture, patch)));
        harness.Advance(3.5);  // the find (0.9 s) and the last find's input block (3 s)
    }

    // Declaration order matters: the level is built from the harness and the screen reference is
    // read from the level. Destruction runs the other way round, so the harness outlives the
    // level.
    engine::GameHarness harness;
    LevelScreen level{harness};
    Gameplay& screen = *level.screen;
    std::shared_ptr<LevelImageData> record;
};

TEST_F(FindRoutineTest, ATapOnEitherPictureMarksAllFourHoldersOnceAndCountsOnce) {
    if (!UserDataManager::Existing())
        GameObject::Create("UserDataManager")->AddComponent<UserDataManager>();
    ASSERT_TRUE(UserDataManager::Existing());
    TapAndSettle(true, "a_2_e");  // the first picture's patch is transparent
    // One tap marks four holders, so counting per holder would give 4 here instead of 1.
    EXPECT_EQ(screen.correctAttemptCount(), 1);
    EXPECT_EQ(level.MarkCount("a_2_e"), 4);
    TapAndSettle(false, "a_1_e");
    EXPECT_EQ(screen.correctAttemptCount(), 2);
    EXPECT_EQ(level.MarkCount("a_1_e"), 4);
    // The mark sits on the patch, and the panel shows the two finds.
    const GameObject* mark = screen.parent_2()->Parent()->FindChild("Correct_a_1_e");
    ASSERT_NE(mark, nullptr);
    // The expected x is the position SetUp gave the patch a_1_e.
    EXPECT_EQ(mark->rect().AnchoredPosition().x, -150.0f);
    EXPECT_TRUE(mark->ActiveSelf());
    EXPECT_TRUE(screen.checkMarkParent()->FindChild("imgChekGameplay_0")->ActiveSelf());
    EXPECT_TRUE(screen.checkMarkParent()->FindChild("imgChekGameplay_1")->ActiveSelf());
    EXPECT_FALSE(screen.checkMarkParent()->FindChild("imgChekGameplay_2")->ActiveSelf());
    EXPECT_EQ(screen.checkMarkParent()
                  ->FindChild("differences_text")
                  ->GetComponent<engine::Text>()
                  ->GetText(),
              "2/3");
    // Two finds move this entry by 2; a step per marked holder would have made it 8.
    EXPECT_EQ(UserDataManager::Existing()->achievementProgress[1], 2);
    EXPECT_FALSE(screen.isLevelCompleted());
    EXPECT_FALSE(screen.callCorrectAttempt());
}

TEST_F(FindRoutineTest, ATapOnAFoundDifferenceChangesNothing) {
    TapAndSettle(false, "a_3_e");
    const std::size_t before = harness.RecordedLog().CountText("Already Found");
    // The marks do not take hits, so the second tap reaches the patch again.
    TapAndSettle(true, "a_3_e");
    EXPECT_EQ(screen.correctAttemptCount(), 1);
    EXPECT_EQ(level.MarkCount("a_3_e"), 4);
    // One repeated tap adds four log entries, matching the four holders, while the find count and
    // the marks stay as they were.
    EXPECT_EQ(harness.RecordedLog().CountText("Already Found"), before + 4);
    EXPECT_EQ(screen.wrongAttemptCount(), 0) << "a found difference is no miss";
}

TEST_F(FindRoutineTest, TheLastFindReachesTheLevelEndOnceWithTheComboDelay) {
    screen.isComboPowerApplied() = true;
    TapAndSettle(false, "a_1_e");
    TapAndSettle(false, "a_2_e");
    // Tapped directly because the 3.5 s wait of TapAndSettle would run past the moment before the
    // level's end. The find takes 0.9 s and the combo adds 2 s, about 2.9 s in all, so the level
    // is still open at 1.0 s and completed at 3.0 s.
    ASSERT_TRUE(harness.Tap(LevelScreen::Path(false, "a_3_e")));
    harness.Advance(1.0);
    EXPECT_FALSE(screen.isLevelCompleted()) << "the combo power delays the end by 2 s";
    harness.Advance(2.0);
    EXPECT_TRUE(screen.isLevelCompleted());
    EXPECT_EQ(screen.correctAttemptCount(), 3);
}

TEST_F(FindRoutineTest, TheCollectSoundsFollowTheTable) {
    struct Case {
        int index;
        int total;
        int sound;
    };
    // Indexes count from 0. The sound is index + 1 up to index 7, then starts again, so 8 gives 1
    // and 9 gives 2. The last find, at total - 1, takes kLastSound whatever its index: 10 of 11
    // does, while 10 of 12 is silent.
    const Case cases[] = {
        {0, 10, 1},
        {1, 10, 2},
        {7, 10, 8},
        {8, 10, 1},
        {8, 12, 1},
        {9, 12, 2},
        {10, 12, FindRoutine::kNoSound},
        {10, 11, FindRoutine::kLastSound},
        {0, 1, FindRoutine::kLastSound},
        {14, 15, FindRoutine::kLastSound},
        {3, 3, FindRoutine::kNoSound},  // past the level's end (the author build's doubled count)
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindRoutine::CollectSound(c.index, c.total), c.sound)
            << "find " << c.index << " of " << c.total;
}

TEST_F(FindRoutineTest, TheBonusCoinIsPaidOncePerDifferenceAndNeverOnAReplay) {
    LevelSelection::SetMode(GameModes::BonusMode);
    auto* config = GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>();
    // With 7 coins a find, a payment from each of the four holders would show up as 28.
    config->bonusModeCoinValue = 7;
    // The profile is a singleton that may already hold data and coins, so data is made only when
    // absent and the balance is compared with its starting value.
    if (!UserProfile::Instance()->_UserProfileData)
        UserProfile::Instance()->_UserProfileData = std::make_unique<UserProfileData>();
    const int coins = UserProfile::Instance()->GetTotalCoin();
    TapAndSettle(false, "a_1_e");
    EXPECT_EQ(UserProfile::Instance()->GetTotalCoin(), coins + 7) << "paid by parent_1 alone";
    EXPECT_EQ(record->differencesDone, "a_1_e");
    TapAndSettle(true, "a_2_e");
    EXPECT_EQ(UserProfile::Instance()->GetTotalCoin(), coins + 14);
    EXPECT_EQ(record->differencesDone, "a_1_e,a_2_e");

    // A replay of the level: the record lists both, so only the new one pays.
    engine::Object::Destroy(screen.gameObject());
    // The old screen must be gone before the replay is built, because the first living screen
    // stays the existing one. From here on the screen reference is dead, so the checks read the
    // profile and the record.
    harness.Frame();
    // Made as the first screen was, before a level is selected, so its own start stays idle.
    LevelSelection::SelectLevel(nullptr);
    LevelScreen replay(harness);
    LevelSelection::SelectLevel(record);
    replay.Place({{"a_1_e", {-150.0f, 0.0f}}, {"a_2_e", {0.0f, 0.0f}}, {"a_3_e", {150.0f, 0.0f}}});
    record->differencesDone = "a_11_e,a_1_e";  // "a_11_e" does not list "a_1_e" by its text
    ASSERT_TRUE(harness.Tap(LevelScreen::Path(false, "a_1_e")));
    harness.Advance(1.0);
    // a_1_e is already listed and adds nothing to the 14 coins; a_3_e is new and brings them to
    // 21.
    EXPECT_EQ(UserProfile::Instance()->GetTotalCoin(), coins + 14);
    ASSERT_TRUE(harness.Tap(LevelScreen::Path(false, "a_3_e")));
    harness.Advance(1.0);
    EXPECT_EQ(UserProfile::Instance()->GetTotalCoin(), coins + 21);
    EXPECT_EQ(record->differencesDone, "a_11_e,a_1_e,a_3_e");
}

TEST_F(FindRoutineTest, ADraggedOrTwoFingerReleaseOrAClosedGateIsNoTap) {
    const GameObject* patch = screen.parent_2()->FindChild("a_1_e");
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre of the patch.
    const auto corners = patch->rect().WorldCorners();
    const engine::Vector2 centre{(corners[0].x + corners[2].x) / 2,
                                 (corners[0].y + corners[2].y) / 2};
    auto& input = harness.GetInput();
    // A drag that ends on the patch.
    input.PointerDown({centre.x - 100.0f, centre.y});
    // A frame after each event keeps press, move and release apart. The release lands on the
    // patch's centre, so the movement is what rules it out as a tap.
    harness.Frame();
    input.PointerMove(centre);
    harness.Frame();
    input.PointerUp(centre);
    harness.Frame();
    // A second finger down.
    input.SetMultiTouchEnabled(true);
    // Both fingers go down before the frame runs, so the one on the patch is not seen alone first.
    input.PointerDown(centre, 0);
    input.PointerDown({10.0f, 1120.0f}, 1);  // off the pictures
    harness.Frame();
    input.PointerUp(centre, 0);
    input.PointerUp({10.0f, 1120.0f}, 1);
    harness.Frame();
    // The gate closed.
    InputController::DisableInputForDelay(5.0f);
    // The tap is still delivered, so the assertion holds; what must not start is the find, and the
    // 5 s block outlasts the 1 s wait.
    ASSERT_TRUE(harness.Tap(LevelScreen::Path(false, "a_1_e")));
    harness.Advance(1.0);
    // The counts add up over the test, so one check at the end covers all three gestures, which
    // must count neither as finds nor as misses.
    EXPECT_EQ(screen.correctAttemptCount(), 0);
    EXPECT_EQ(level.MarkCount("a_1_e"), 0);
    EXPECT_EQ(screen.wrongAttemptCount(), 0);
}

}  // namespace
