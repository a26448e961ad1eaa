/*
 * Runs the night mode's moving torch in an opened Gameplay window and checks its position, timing
 * and pauses. The torch is four anchors plus one material shared by four overlays, and all of them
 * must agree on one position. The fixture prepares config, profile and selection; Open spawns the
 * window and Start steps frames until the countdown runs. Tests then advance the manual clock and
 * compare the torch with the path's first point, a held position or a hinted target.
 */
#include "play/NightTorch.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Material.h"
#include "engine/ScrollRect.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/ScriptForPinch.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"
#include "support/NightCard.h"

using namespace spotdiff;

namespace {

using engine::GameHarness;
using engine::GameObject;
using engine::Vector3;

float Distance(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

TEST(NightTorchPosition, MapsHolderCoordinatesToTheMaterialsTextureSpace) {
    struct Case {
        Vector3 at;
        float u;
        float v;
    };
    // The mapping divides by 640 and 480, shifts by a half and stretches u by 1.33. For (160,
    // -120) that is (0.25 + 0.5) * 1.33 = 0.9975 and -0.25 + 0.5 = 0.25; the depth of 5 has no
    // effect.
    const std::vector<Case> cases = {
        {{0.0f, 0.0f, 0.0f}, 0.665f, 0.5f},      // the picture's centre
        {{-320.0f, -240.0f, 0.0f}, 0.0f, 0.0f},  // lower left
        {{320.0f, 240.0f, 0.0f}, 1.33f, 1.0f},   // upper right: 1.33 on u only
        {{160.0f, -120.0f, 5.0f}, 0.9975f, 0.25f},
    };
    for (const Case& c : cases) {
        const auto p = NightTorch::PositionParameter(c.at);
        EXPECT_NEAR(p[0], c.u, 1e-5f) << c.at.x;
        EXPECT_NEAR(p[1], c.v, 1e-5f) << c.at.y;
        EXPECT_EQ(p[2], 0.0f);
        EXPECT_EQ(p[3], 0.0f);
    }
}

// A night level (classic level 3, not hard) opened by name through the window stack, from the
// shipped layout, on the harness's manual clock.
class NightTorchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        config = H().World().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
        H().Frame();
        config->NormalMode_gameplay_timer = 120;
        config->NightMode_gameplay_timer = 90;
        config->nightmode_pattern_timer = 40;
        config->nightmode_rescue_extra_timer = 30;
        config->power_combo_timer_othermode = 60;
        config->boost_video_extra_timer = 20;
        config->LevelFailed_extra_timer = 15;
        // All entries are in chapter 1, where difficulty 4 would lengthen both night timers. With
        // 0 the tests can expect the plain values.
        config->abtest_level_difficulty = 0;
        config->reflect_all_user_diff = 0;
        // The list is rebuilt because Open picks its level by index: entry 2 is level 3.
        Profile().levelDataList.clear();
        for (int n = 1; n <= 5; ++n) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = n;
            entry->chapterNo = 1;
            entry->levelName = std::to_string(n) + "_nm";
            Profile().levelDataList.push_back(entry);
        }
        LevelSelection::SetGameType(GameType::NormalMode);
        LevelSelection::SetMode(GameModes::NightMode);
    }
    void TearDown() override {
        // The selection and the playing flag are static and outlive the harness, so they are reset
        // for the next test.
        LevelSelection::SelectLevel(nullptr);
        Constants::isGamePlaying() = false;
    }

    // The profile is fetched anew on each call, so it stays right when a test replaces the
    // harness.
    UserProfile& Profile() { return *UserProfile::Instance(); }
    GameHarness& H() { return *harness_; }
    double Now() { return H().Clock().RealtimeSinceStartup(); }

    Gameplay* Open() {
        LevelSelection::SelectLevel(Profile().levelDataList[2]);
        GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        return window == nullptr ? nullptr : window->GetComponent<Gameplay>();
    }
    // Opens the level and steps until its countdown runs.
    Gameplay* Start() {
        Gameplay* level = Open();
        // The limit of 1200 frames makes a level that never starts return null instead of hanging
        // the test. The card is closed on every pass because the loop does not know in which frame
        // it appears.
        for (int i = 0; level != nullptr && i < 1200 && !level->isTimeStarted(); ++i) {
            CloseNightCard(H());
            H().Frame();
        }
        return level != nullptr && level->isTimeStarted() ? level : nullptr;
    }
    static engine::Material& MaterialOf(Gameplay& level) {
        return *level.nightModeObj_1()->GetComponent<engine::Image>()->GetMaterial();
    }
    // The first anchor is the reference position; ExpectOneTorch compares the other three and the
    // material with it.
    static Vector3 Torch(const Gameplay& level) {
        return level.Objects().touchableTransform_1->rect().LocalPosition();
    }
    // The four anchors and the material agree on one torch position.
    static void ExpectOneTorch(Gameplay& level) {
        const Vector3 at = Torch(level);
        for (const auto* anchor : {&level.touchableTransform_2(), &level.touchableTransform_1L(),
                                   &level.touchableTransform_2L()})
            EXPECT_LT(Distance((*anchor)->rect().LocalPosition(), at), 1e-3f);
        const auto position = MaterialOf(level).GetVector("_Position");
        // A failed assertion leaves just this helper, not the calling test; it guards the reads of
        // the optional below.
        ASSERT_TRUE(position.has_value());
        const auto expected = NightTorch::PositionParameter(at);
        EXPECT_NEAR((*position)[0], expected[0], 1e-5f);
        EXPECT_NEAR((*position)[1], expected[1], 1e-5f);
    }

    RemoteConfig* config = nullptr;

    std::unique_ptr<GameHarness> harness_ = std::make_unique<GameHarness>();
};

TEST_F(NightTorchTest, OpeningLightsTheTorchAfterTheBannerAndThenStartsTheRound) {
    Gameplay* level = Open();
    ASSERT_NE(level, nullptr);
    // Minus one stands for not seen yet. An event that never happens keeps it and fails the checks
    // on the time differences after the loop.
    double bannerAt = -1.0;
    double litAt = -1.0;
    double bannerGoneAt = -1.0;
    for (int i = 0; i < 1200 && !level->isTimeStarted(); ++i) {
        CloseNightCard(H());
        H().Frame();
        const bool banner = level->nightModeBannerObj()->ActiveSelf();
        // Looks at the first frame with the banner only: the radius is still 0 and the path tween
        // has not been started.
        if (banner && bannerAt < 0.0) {
            bannerAt = Now();
            EXPECT_EQ(MaterialOf(*level).GetFloat("_Radius", -1.0f), 0.0f)
                << "the torch is dark while the banner comes in";
            EXPECT_TRUE(level->nightModeStartAnimObj()->ActiveSelf());
            EXPECT_FALSE(level->tween().IsActive());
        }
        if (litAt < 0.0 && MaterialOf(*level).GetFloat("_Radius") == NightTorch::kLitRadius)
            litAt = Now();
        // Requires that the banner was seen before, otherwise the frames ahead of it would count
        // as its end.
        if (bannerAt >= 0.0 && !banner && bannerGoneAt < 0.0)
            bannerGoneAt = Now();
    }
    ASSERT_TRUE(level->isTimeStarted());
    ASSERT_GE(bannerAt, 0.0);
    // The torch lights one second after the banner appears and the banner goes after two. The 0.05
    // s allows for events being noticed only once per frame.
    EXPECT_NEAR(litAt - bannerAt, 1.0, 0.05);
    EXPECT_NEAR(bannerGoneAt - bannerAt, 2.0, 0.05);
    EXPECT_FALSE(level->nightModeStartAnimObj()->ActiveSelf());
    EXPECT_TRUE(level->tween().IsPlaying());

    for (const auto* overlay : {&level->nightModeObj_1(), &level->nightModeObj_2(),
                                &level->nightModeObj_1L(), &level->nightModeObj_2L()}) {
        EXPECT_TRUE((*overlay)->ActiveSelf());
        EXPECT_EQ((*overlay)->GetComponent<engine::Image>()->GetMaterial().get(),
                  &MaterialOf(*level))
            << "one material serves all four overlays";
    }
    for (const auto* view : {&level->scrollRect_1(), &level->scrollRect_2(),
                             &level->scrollRect_1L(), &level->scrollRect_2L()}) {
        EXPECT_FALSE((*view)->Enabled()) << "the night pictures do not scroll";
        const auto* pinch = (*view)->gameObject()->GetComponent<ScriptForPinch>();
        ASSERT_NE(pinch, nullptr);
        EXPECT_FALSE(pinch->Enabled()) << "nor zoom";
    }
}

TEST_F(NightTorchTest, RoundsRunTheirTimeOnThePathFromTheFirstPoint) {
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    // At least three points are needed for a round that really leads away from the first point.
    ASSERT_GE(level->pathPointList().size(), 3u);
    const Vector3 first = level->pathPointList().front();
    EXPECT_LT(Distance(Torch(*level), first), 1.0f) << "the round starts at the first point";

    // A quarter round on, the torch has left the first point, and all four follow it.
    H().Advance(75.0 / 4.0);
    EXPECT_GT(Distance(Torch(*level), first), 50.0f);
    ExpectOneTorch(*level);
    // A whole round brings it back, and the round goes on.
    H().Advance(75.0 * 3.0 / 4.0);
    // The torch keeps moving when the round closes, so the return is checked more loosely than the
    // start.
    EXPECT_LT(Distance(Torch(*level), first), 8.0f);
    EXPECT_TRUE(level->tween().IsPlaying());
}

TEST_F(NightTorchTest, TheFirstNightLevelHasSeventyFiveSecondsAndLaterOnesTheRemoteTimers) {
    struct Case {
        const char* stored;
        float clock;
        float round;
    };
    // Either stored key alone marks the night as played and switches from 75 s for both times to
    // the remote 90 s and 40 s.
    const std::vector<Case> cases = {
        {nullptr, 75.0f, 75.0f},
        {"NightModePlayed", 90.0f, 40.0f},
        {"NightModeHelpDone", 90.0f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored == nullptr ? "first" : c.stored);
        TearDown();
        // The old harness is destroyed first; assigning a new one directly would build the second
        // engine while the first still exists.
        harness_.reset();
        harness_ = std::make_unique<GameHarness>();
        SetUp();
        // Must come after SetUp, on the new engine's settings, and before Start, because opening
        // the level picks the timers.
        if (c.stored != nullptr)
            H().GetEngine().Settings().SetInt(c.stored, 1);
        Gameplay* level = Start();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->modeTime(), c.clock);
        EXPECT_EQ(level->timeForPathComplete(), c.round);
    }
}

TEST_F(NightTorchTest, PausesHoldTheTorchAndOneResumeMovesItAgain) {
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    H().Advance(5.0);
    level->PauseTimer();
    EXPECT_TRUE(level->isTogglePauseCalled());
    const Vector3 held = Torch(*level);
    H().Advance(3.0);
    EXPECT_LT(Distance(Torch(*level), held), 1e-3f) << "paused with the countdown";
    // The second pause comes while the torch is already held. Pauses are not counted, so the
    // single resume below has to be enough.
    level->PauseTimer();
    level->ResumeTimer(0.0f, true);
    EXPECT_FALSE(level->isTogglePauseCalled());
    H().Advance(3.0);
    EXPECT_GT(Distance(Torch(*level), held), 20.0f) << "two pauses and one resume: moving";
}

TEST_F(NightTorchTest, AddedTimeRestartsTheRoundFromTheFirstPointInTheClocksNewTime) {
    struct Case {
        const char* what;
        bool combo;
        float round;
    };
    // 12 s left at the grant: the combo power's 60 s make a round of 72 s; the time rescue's
    // 30 s are the whole clock.
    const std::vector<Case> cases = {
        {"combo power", true, 72.0f},
        {"time rescue", false, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gameplay* level = Start();
        ASSERT_NE(level, nullptr);
        // Leaves 12 s on the clock, so the two grants differ: the combo gives 12 + 60 = 72, the
        // rescue 30 without the remainder.
        H().Advance(75.0 - 12.0);
        const Vector3 first = level->pathPointList().front();
        const float before = level->timeForPathComplete();
        level->PauseTimer();  // as the grants pause the countdown before adding
        level->OnTimerAdded(false, false, c.combo);
        // The new round time may arrive some frames after the call, so the test steps until the
        // value changes. The tolerance of 0.6 s below covers the countdown around the grant.
        for (int i = 0; i < 600 && level->timeForPathComplete() == before; ++i)
            H().Frame();
        EXPECT_NEAR(level->timeForPathComplete(), c.round, 0.6f);
        EXPECT_LT(Distance(Torch(*level), first), 1.0f) << "back on the first point";
        // Half a round takes the torch well away and the second half brings it back, which shows
        // that the tween uses the new duration and not just the stored number.
        H().Advance(c.round / 2.0);
        EXPECT_GT(Distance(Torch(*level), first), 50.0f);
        H().Advance(c.round / 2.0);
        EXPECT_LT(Distance(Torch(*level), first), 15.0f) << "one round in the new time";
        // Removes the window and runs a frame, so the next case opens its own level on a cleared
        // stack.
        engine::Object::Destroy(H().Stack().PopScreeen());
        H().Frame();
    }
}

// A hint lights the difference it points at: the torch stands on the target's anchored position
// on all four anchors and in the material, held there by the hint's pause, and goes back onto
// its round when the countdown resumes.
TEST_F(NightTorchTest, AHintPutsTheTorchOnTheHintedDifference) {
    // Has to be changed before Start, because Open selects this entry and the window takes its
    // content from it.
    Profile().levelDataList[2]->levelName = "3";  // the built-in content of level 3
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    H().Advance(5.0);
    const engine::GameObject* target = level->Hints().Target();
    ASSERT_NE(target, nullptr);
    const engine::Vector2 at = target->rect().AnchoredPosition();
    // Makes sure the jump can be seen: a torch already close to the target would pass the next
    // check without moving.
    ASSERT_GT(Distance(Torch(*level), {at.x, at.y, 0.0f}), 20.0f) << "the round is elsewhere";
    level->HintShow();
    EXPECT_LT(Distance(Torch(*level), {at.x, at.y, 0.0f}), 1e-3f);
    ExpectOneTorch(*level);
    H().Advance(2.0);
    EXPECT_LT(Distance(Torch(*level), {at.x, at.y, 0.0f}), 1e-3f) << "held while paused";
    // The hint's pause ends within these two seconds, so four seconds after the hint the torch
    // must have moved off the target.
    H().Advance(2.0);
    EXPECT_GT(Distance(Torch(*level), {at.x, at.y, 0.0f}), 1.0f) << "back on its round";
}

// The combo power lifts the night while it makes its finds and adds its time, and lets it fall
// again at its end.
TEST_F(NightTorchTest, TheComboLiftsTheNightUntilItsEnd) {
    Profile().levelDataList[2]->levelName = "3";  // the built-in content of level 3
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    // Counts the visible overlays, so a night lifted on only some of the pictures gives neither 0
    // nor 4.
    const auto overlaysShown = [level] {
        int shown = 0;
        for (const auto* overlay : {&level->nightModeObj_1(), &level->nightModeObj_2(),
                                    &level->nightModeObj_1L(), &level->nightModeObj_2L()})
            shown += (*overlay)->ActiveSelf() ? 1 : 0;
        return shown;
    };
    ASSERT_EQ(overlaysShown(), 4);
    level->StartCoroutine("DoGivenDifferenceDone", level->DoGivenDifferenceDone(2));
    // No frame has run since the coroutine was started, so its first step must hide the overlays
    // at once.
    EXPECT_EQ(overlaysShown(), 0) << "lifted at once";
    // Two finds 0.6 s apart, 1 s to the added time, 2 s more.
    H().Advance(2 * ComboPower::kFindInterval + 1.0 + 2.0 - 0.2);
    EXPECT_EQ(level->correctAttemptCount(), 2);
    EXPECT_EQ(overlaysShown(), 0);
    H().Advance(0.4);
    EXPECT_EQ(overlaysShown(), 4);
}

TEST_F(NightTorchTest, ARoundStartedUnderTheHintShopStandsStillUntilTheCountdownResumes) {
    Gameplay* level = Start();
    ASSERT_NE(level, nullptr);
    // The popup is recognised by its object name, so an empty object on top of the window stack is
    // enough. It must be there before TorchMoveOnPath starts the round.
    H().Stack().PushScreen(H().World().CreateObject("PowerPurchasePopup"));
    level->TorchMoveOnPath();
    EXPECT_TRUE(level->isTogglePauseCalled());
    const Vector3 held = Torch(*level);
    H().Advance(4.0);
    EXPECT_LT(Distance(Torch(*level), held), 1e-3f);
    // PauseTimer was never called in this test, so the countdown's pause flag is set by hand
    // before the resume.
    level->isPauseTimeCalled() = true;
    level->ResumeTimer(0.0f, true);
    H().Advance(2.0);
    EXPECT_GT(Distance(Torch(*level), held), 10.0f);
}

}  // namespace
