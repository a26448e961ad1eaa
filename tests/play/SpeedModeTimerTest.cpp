/*
 * Checks how a speed level goes from one timed slot to the next. The choice of the next slot is
 * called directly over a table of states, whole levels are played in a booted game by taps and
 * run-out clocks, and the duel's clock start is called on a bare level screen with a recording
 * duel port. Slot states mean the same throughout: 0 is still open, 1 missed and 2 found. The play
 * helpers depend on timing: each one advances far enough for the next slot's clock to be running,
 * so that they can be chained.
 */
#include "play/SpeedModeTimer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelScreenFixture.h"

#include "chapters/AssetBundleManager.h"
#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/Ports.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "game/PlayAnswers.h"
#include "play/Gameplay.h"
#include "play/TimeAdditions.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace {

using engine::GameHarness;
using engine::GameObject;
using Quillmoor::Controllers::InputController;
using Next = SpeedModeTimer::Next;
using Kind = SpeedModeTimer::Next::Kind;

// The choice after a close, over the slot states as the close left them.
TEST(SpeedModeTimerChoice, WalksTheSlotsThenTheMissedOnesThenEnds) {
    // Slots are counted from 0. The current slot is the one just closed; a previous slot equal to
    // it marks a replay. The answer's number is the slot to play, or -1 when play ends.
    struct Case {
        const char* what;
        std::vector<int> states;
        int current, previous;
        bool duel;
        Next next;
    };
    // The walk looks forward first. With {2, 1, 2, 1, 2} after a replay of slot 1, slot 3 is still
    // missed and lies ahead, so it is played without a rescue. With {1, 2, 2, 2, 2} nothing lies
    // ahead, so the lowest missed slot, 0, is offered through a rescue. A duel has seven slots
    // here and no rescue: a miss left after the last one ends the match.
    const std::vector<Case> cases = {
        {"first pass goes on after a miss", {2, 1, 0, 0, 0}, 1, 0, false, {Kind::Slot, 2}},
        {"first pass goes on after a find", {2, 2, 0, 0, 0}, 1, 0, false, {Kind::Slot, 2}},
        {"last slot, one missed: rescue for it", {2, 2, 1, 2, 2}, 4, 3, false, {Kind::Rescue, 2}},
        {"last slot, all found: won", {2, 2, 2, 2, 2}, 4, 3, false, {Kind::Won, -1}},
        {"replay of the second goes to the fourth", {2, 2, 2, 1, 2}, 1, 1, false, {Kind::Slot, 3}},
        {"replay missed again, a missed one after it",
         {2, 1, 2, 1, 2},
         1,
         1,
         false,
         {Kind::Slot, 3}},
        {"replay found, none missed after: rescue for the lowest",
         {1, 2, 2, 2, 2},
         1,
         1,
         false,
         {Kind::Rescue, 0}},
        {"replay missed again, none after: rescue for itself",
         {2, 1, 2, 2, 2},
         1,
         1,
         false,
         {Kind::Rescue, 1}},
        {"only the last missed, missed again", {2, 2, 2, 2, 1}, 4, 4, false, {Kind::Rescue, 4}},
        {"the walk skips found slots to a missed one",
         {2, 2, 2, 2, 1},
         2,
         1,
         false,
         {Kind::Slot, 4}},
        {"speed duel ends the match after the last",
         {2, 1, 2, 2, 2, 1, 2},
         6,
         5,
         true,
         {Kind::MatchEnd, -1}},
        {"speed duel won", {2, 2, 2, 2, 2, 2, 2}, 6, 5, true, {Kind::Won, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SpeedModeTimer::ChooseNext(c.states, c.current, c.previous, c.duel), c.next);
    }
}

// Builds the full path from the root down, such as "Root/Panel/Patch", by putting each parent's
// name in front. Taps are addressed by this path.
std::string PathOf(const GameObject* object) {
    std::string path = object->Name();
    for (const GameObject* at = object->Parent(); at != nullptr; at = at->Parent())
        path = at->Name() + "/" + path;
    return path;
}

// A generated level played as a single-player speed level on the shipped screen, opened by
// name through the window stack, with a 10 s slot clock; the rescue window is a stand-in the
// test accepts by closing it and granting the replay, as the rescue does.
class SpeedModeLevelTest : public ::testing::Test {
  protected:
    // The same value goes into the game's configuration as a whole number, so a fraction here
    // would make the waits differ from the real clock.
    static constexpr float kSlot = 10.0f;
    // From a close to the next slot's clock: the wait, the banner, its fade, and a margin.
    static constexpr double kSlotChange = SpeedModeTimer::kBeforeBanner +
                                          SpeedModeTimer::kBannerShown +
                                          SpeedModeTimer::kBannerFade + 0.2;

    // The level folder is fixed when the tests are built. Only "3" is looked for, because that is
    // the level Boot selects.
    static bool LevelsAvailable() {
#ifdef SPOT_LEVEL_DIR
        return engine::FileSystem::FolderExists(std::filesystem::path(SPOT_LEVEL_DIR) / "3");
#else
        return false;
#endif
    }
    void SetUp() override {
        // Skipping returns from here, so no game is booted and the test body does not run.
        if (!LevelsAvailable())
            GTEST_SKIP() << "no generated levels";
        Boot();
    }
    // A fresh game with the level started and its first slot's clock running.
    void Boot() {
        // The old game is destroyed before the new one is built; assigning the new one alone would
        // have both alive for a moment.
        harness_.reset();
        harness_ = std::make_unique<GameHarness>();
        GameHarness& h = H();
#ifdef SPOT_LEVEL_DIR
        AssetBundleManager::Instance()->builtInLevelFolder = SPOT_LEVEL_DIR;
        config = h.World().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
        h.Frame();
        // Written after the component has had a frame, so that its own start-up cannot overwrite
        // the values, and before the level window opens.
        config->SpeeMode_gameplay_timer = static_cast<int>(kSlot);
        config->abtest_level_difficulty = 0;
        h.GetEngine().Settings().SetInt("SpeedModeHelpDone", 1);
        h.WriteWindow(SpeedModeTimer::kRescue);
        UserProfile& profile = *UserProfile::Instance();
        profile.levelDataList.clear();
        // Two completed levels come before the one to be played, which sits at index 2 as level 3.
        for (int n = 1; n <= 3; ++n) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = n;
            entry->chapterNo = 1;
            entry->levelName = std::to_string(n);
            entry->isLevelCompleted = n < 3;
            profile.levelDataList.push_back(entry);
        }
        LevelSelection::SetGameType(GameType::NormalMode);
        LevelSelection::SetMode(GameModes::SpeedMode);
        LevelSelection::SelectLevel(profile.levelDataList[2]);
        GameObject* window = h.Stack().SpawnUIScreen("Gameplay", false, 0, true);
        ASSERT_NE(window, nullptr);
        level = window->GetComponent<Gameplay>();
        // Loading takes a varying number of frames, so the wait ends on the clock's start. After
        // 900 frames it gives up and the assertion below reports it.
        for (int i = 0; i < 900 && !level->isTimeStarted(); ++i)
            h.Frame();
        ASSERT_TRUE(level->isTimeStarted());
        // The play strings and expected states in the tests are written for five slots.
        ASSERT_EQ(level->speedModeDataManageList().size(), 5u);
        ASSERT_EQ(level->speedModeDifferencesList().size(), 5u);
#endif
        // The first slot has therefore already used about a second of its clock when a test
        // begins.
        h.Advance(1.0);
    }
    // These settings are global and outlast the harness. Only fixed values are written, so a test
    // can also call this itself between two cases.
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        Constants::isGamePlaying() = false;
        LevelSelection::SetMode(GameModes::RegularMode);
    }

    // The patch of the slot now played, on the second picture.
    GameObject* CurrentPatch() const {
        // The list turns the slot number into the patch's name, so the result changes as soon as
        // play moves on. Fetch it again for each slot.
        return level->parent_2()->FindChild(
            level->speedModeDifferencesList()[level->speedModeCurrentAttempt()]);
    }
    // Waits for input (a find blocks it for 5 s), taps the current slot's difference and
    // waits until the next slot's clock runs.
    void Find() {
        WaitForInput();
        GameObject* patch = CurrentPatch();
        ASSERT_NE(patch, nullptr);
        ASSERT_TRUE(H().Tap(PathOf(patch))) << PathOf(patch);
        // The 0.9 s covers the find itself, before the change of slots begins.
        H().Advance(0.9 + kSlotChange);
    }
    // Ends without a failure of its own if input is still closed after 600 frames.
    void WaitForInput() {
        for (int i = 0; i < 600 && !InputController::canInput(); ++i)
            H().Frame();
    }
    // Lets the current slot's clock run out and waits until the next slot's clock runs.
    void Miss() {
        // Waits a whole slot's time even when part of the clock is already used, so the next clock
        // may be that much further on.
        H().Advance(kSlot + kSlotChange);
    }
    void Play(const std::string& plays) {
        for (char play : plays) {
            SCOPED_TRACE(std::string(1, play) + " at slot " +
                         std::to_string(level->speedModeCurrentAttempt()));
            // F is a find; any other letter counts as a miss.
            if (play == 'F')
                Find();
            else
                Miss();
        }
    }
    // Accepts the rescue on top: its window closes and the current slot is replayed.
    void AcceptRescue() {
        // The window is closed first and the replay granted second, each followed by half a second
        // to take effect.
        ASSERT_EQ(H().TopWindowName(), SpeedModeTimer::kRescue);
        H().Stack().OnBackButtonPressed(true);
        H().Advance(0.5);
        level->OnDifferenceAdded();
        H().Advance(0.5);
    }
    // A part that does not exist counts as not shown, the same as a hidden one.
    bool PartShown(const char* prefix, int slot) const {
        const GameObject* part = level->checkMarkParent()->FindChild(prefix + std::to_string(slot));
        return part != nullptr && part->ActiveSelf();
    }

    GameHarness& H() {
        return *harness_;
    }

    std::unique_ptr<GameHarness> harness_;
    RemoteConfig* config = nullptr;
    Gameplay* level = nullptr;
};

TEST_F(SpeedModeLevelTest, MissedSlotsAreReplayedThroughTheRescueUntilAllAreFound) {
    struct Case {
        const char* what;
        std::string firstPass;
        // Per rescue: the slot it replays, then the plays until the next rescue or the end.
        struct Round {
            int replayed;
            std::string plays;
        };
        std::vector<Round> rounds;
    };
    // In the second row the found replay of slot 1 walks on to slot 3 without another rescue, so
    // "FF" belongs to a single round. In the third row slot 1 is missed again, slot 3 is found on
    // the way, and a second rescue comes back for slot 1.
    const std::vector<Case> cases = {
        {"third missed: 4th, 5th, rescue, find wins", "FFMFF", {{2, "F"}}},
        {"2nd and 4th missed, replay found", "FMFMF", {{1, "FF"}}},
        {"2nd and 4th missed, replay missed again", "FMFMF", {{1, "MF"}, {1, "F"}}},
        {"only the last missed, missed again", "FFFFM", {{4, "M"}, {4, "F"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        // A failed assertion inside Boot only leaves Boot, so the test has to check for it before
        // going on with a half-started level.
        if (HasFatalFailure())
            return;
        Play(c.firstPass);
        for (std::size_t r = 0; r < c.rounds.size(); ++r) {
            SCOPED_TRACE("rescue " + std::to_string(r + 1));
            ASSERT_EQ(H().TopWindowName(), SpeedModeTimer::kRescue);
            EXPECT_TRUE(level->isPauseTimeCalled()) << "the game waits on the rescue";
            // The current slot has already moved to the one to be replayed while the rescue is
            // still open.
            EXPECT_EQ(level->speedModeCurrentAttempt(), c.rounds[r].replayed);
            // This is longer than a full slot clock, so a clock left running behind the rescue
            // would time out and show itself.
            H().Advance(kSlot + 1.0);
            EXPECT_EQ(H().TopWindowName(), SpeedModeTimer::kRescue) << "no clock runs meanwhile";
            AcceptRescue();
            ASSERT_EQ(H().TopWindowName(), "Gameplay") << "a replay opens no banner";
            EXPECT_TRUE(CurrentPatch()->ActiveSelf()) << "the replayed difference shows again";
            EXPECT_TRUE(PartShown("imgDifferenceCircleWhite_", c.rounds[r].replayed));
            EXPECT_FALSE(PartShown("imgCancel_", c.rounds[r].replayed));
            Play(c.rounds[r].plays);
        }
        EXPECT_TRUE(level->isLevelCompleted());
        EXPECT_EQ(level->speedModeDataManageList(), std::vector<int>(5, 2));
        // The next case boots a new game within the same test, so the global selection of this one
        // is cleared by hand.
        TearDown();
    }
}

TEST_F(SpeedModeLevelTest, TheBannerNumbersTheSlotAboutToStartAndClosesBeforeItsClock) {
    // The loop's number is the slot about to start; the tap below finds the one before it. The
    // banner counts from 1, so it reads 2 when slot 1 is next.
    for (int slot = 1; slot <= 2; ++slot) {
        SCOPED_TRACE(slot);
        WaitForInput();
        GameObject* patch = CurrentPatch();
        ASSERT_TRUE(H().Tap(PathOf(patch)));
        // Find would wait past the banner, so the tap is made directly and time stops 0.2 s after
        // the banner is due.
        H().Advance(0.9 + SpeedModeTimer::kBeforeBanner + 0.2);
        ASSERT_EQ(H().TopWindowName(), SpeedModeTimer::kBanner);
        const GameObject* number =
            H().Stack().PeekScreen()->FindChild(SpeedModeTimer::kBannerNumber);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->GetComponent<engine::Text>()->GetText(), std::to_string(slot + 1));
        EXPECT_FALSE(PartShown("imgDifferenceCircleWhite_", slot)) << "its clock waits";
        ASSERT_TRUE(level->mePlayerCanvas() && level->otherPlayerCanvas());
        EXPECT_TRUE(level->mePlayerCanvas()->OverrideSorting()) << "the scores stay above it";
        EXPECT_TRUE(level->otherPlayerCanvas()->OverrideSorting());
        // Lets the banner's showing and fade run out. The score canvases must then give up their
        // own sorting, and the new slot's circle appears.
        H().Advance(SpeedModeTimer::kBannerShown + SpeedModeTimer::kBannerFade + 0.5);
        EXPECT_EQ(H().TopWindowName(), "Gameplay");
        EXPECT_FALSE(level->mePlayerCanvas()->OverrideSorting());
        EXPECT_FALSE(level->otherPlayerCanvas()->OverrideSorting());
        EXPECT_TRUE(PartShown("imgDifferenceCircleWhite_", slot));
        // The slot just found swaps its white circle for the check mark.
        EXPECT_TRUE(PartShown("imgChekGameplay_", slot - 1));
        EXPECT_FALSE(PartShown("imgDifferenceCircleWhite_", slot - 1));
    }
}

// After the combo power was used, each new slot's clock also gets the combo's time.
TEST_F(SpeedModeLevelTest, AfterTheComboEveryNewSlotGetsTheComboTime) {
    struct Case {
        bool combo;
        double least, most;  // seconds left once the next slot's clock settled
    };
    // Up to 4 s may have run off the new clock by the time it is read. That gives 6 to 10 s
    // without the combo and 12 to 16 s with it; the ranges do not meet, so the extra 6 s cannot be
    // missed.
    for (const Case& c :
         {Case{false, kSlot - 4.0, kSlot}, Case{true, kSlot + 6.0 - 4.0, kSlot + 6.0}}) {
        SCOPED_TRACE(c.combo);
        Boot();
        ASSERT_FALSE(HasFatalFailure());
        // Boot creates a new configuration object each time, so this has to be set after it.
        config->power_combo_timer_rapidmode = 6;
        level->isComboPowerApplied() = c.combo;
        Find();
        // Added time reaches the end of the clock only after a delay, so that delay is waited out
        // with half a second on either side.
        H().Advance(0.5 + TimeAdditions::kSetEndDelay + 0.5);
        // The end is a moment on the real-time clock, not a duration, so the current time is taken
        // off.
        const double left = level->endTime() - H().Clock().RealtimeSinceStartup();
        EXPECT_GE(left, c.least);
        EXPECT_LE(left, c.most);
    }
}

TEST_F(SpeedModeLevelTest, ASlotClockShowsItsSecondsAndBanksWhatWasLeft) {
    H().Advance(2.0);
    // About 3 s are gone by now, one in Boot and two here, so the label should read near 7.
    const int left = std::stoi(level->checkMarkParent()
                                   ->FindChild("second_text_0")
                                   ->GetComponent<engine::Text>()
                                   ->GetText());
    EXPECT_GE(left, 6);
    EXPECT_LE(left, 8);
    const float fill = level->checkMarkParent()
                           ->FindChild("imgDifferenceCircleWhite_0")
                           ->GetComponent<engine::Image>()
                           ->FillAmount();
    // The ring follows the whole seconds on the label, not the exact time: 7 of 10 gives 0.7.
    EXPECT_FLOAT_EQ(fill, static_cast<float>(left) / kSlot);
    Find();
    // The time left when the slot closed is kept, and is not replaced by the fresh clock of the
    // next slot.
    EXPECT_GT(level->speedmodeTimeValue(), 5.0f);
    EXPECT_LT(level->speedmodeTimeValue(), 8.0f);
}

TEST_F(SpeedModeLevelTest, WrongTapsBetweenAFindAndTheNextClockCostNoHeart) {
    // Tapped directly, because Find would only return once the next clock was running.
    ASSERT_TRUE(H().Tap(PathOf(CurrentPatch())));
    // During the find, the wait, the banner and its fade.
    for (double wait : {0.3, 0.9, 0.8}) {
        SCOPED_TRACE(wait);
        H().Advance(wait);
        // The wrong attempt is started directly, since a find blocks input and a real tap could
        // not be relied on here.
        level->StartCoroutine(level->DeactiveWrongAttemptObj({0.0f, 0.0f, 0.0f}));
        H().Advance(0.1);
        EXPECT_EQ(level->wrongAttemptCount(), 0);
    }
    H().Advance(kSlotChange);
    level->StartCoroutine(level->DeactiveWrongAttemptObj({0.0f, 0.0f, 0.0f}));
    // The attempt needs time to run before it is counted, so the heart is checked after 1.6 s.
    H().Advance(1.6);
    EXPECT_EQ(level->wrongAttemptCount(), 1) << "the next slot's misses count again";
}

// The countdown's time-out comes half a second after its label reached zero (its last tick),
// and input is closed from that tick on, so a find that races the time-out is one made
// without a tap (the combo power's, here): 0.2 s before the time-out.
TEST_F(SpeedModeLevelTest, AFindJustBeforeTheTimeOutClosesTheSlotAsFound) {
    const double now = H().Clock().RealtimeSinceStartup();
    H().Advance(level->endTime() - now + 0.5 - 0.2);
    ASSERT_EQ(level->speedModeDataManageList()[0], 0) << "no time-out yet";
    level->otherPlayerPutQJV(level->speedModeDifferencesList()[0], true, false);
    H().Advance(0.9 + kSlotChange);
    // The time-out falls due while the find is still closing the slot. It must neither turn the 2
    // into a 1 nor, arriving late, close slot 1.
    EXPECT_EQ(level->speedModeDataManageList()[0], 2);
    EXPECT_FALSE(PartShown("imgCancel_", 0));
    EXPECT_TRUE(PartShown("imgChekGameplay_", 0));
    EXPECT_EQ(level->speedModeCurrentAttempt(), 1);
    EXPECT_EQ(level->speedModeDataManageList()[1], 0) << "the next slot was not closed either";
    EXPECT_TRUE(PartShown("imgDifferenceCircleWhite_", 1));
}

// In a speed duel a time-out is announced once: a slot whose name either side announced
// already is closed by that announcement, not again.
TEST_F(SpeedModeLevelTest, ADuelTimeOutOfAnAnnouncedSlotSendsNothingMore) {
    struct Case {
        const char* what;
        bool announced;
        int sent;
        int state;
    };
    // The second row adds the name to the list without the closing that comes with a real
    // announcement. The state staying 0 therefore shows that the time-out itself left the slot
    // alone.
    const std::vector<Case> cases = {
        {"not yet announced", false, 1, 1},
        {"announced already", true, 0, 0},
    };
    struct Sent {
        std::string name;
        int slot;
        bool found;
    };
    // Only the sending is recorded; everything else answers as the default port does.
    struct Duel : DuelAnswer {
        std::vector<Sent> sent;
        void SendQJVInfo(const std::string& name, int slot, bool found) override {
            sent.push_back({name, slot, found});
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        ASSERT_FALSE(HasFatalFailure());
        auto duel = std::make_shared<Duel>();
        InstallPort<DuelPort>(duel);
        const std::vector<Sent>& sent = duel->sent;
        // The level is booted as a single-player one and turned into a duel while its first clock
        // runs, which keeps the five slots and the usual start.
        LevelSelection::SetGameType(GameType::MultiplayerMode);
        Constants::isAIPlayer() = false;
        const std::string name = level->speedModeDifferencesList()[0];
        if (c.announced)
            level->QJVInfoRPCManaged().push_back(name);
        // Boot has used about a second already, so this passes the clock's end and the half-second
        // delay, yet is far too short for a second slot to time out.
        H().Advance(kSlot + 0.5);
        // Must stop the test on a wrong count, because the first entry is read below.
        ASSERT_EQ(static_cast<int>(sent.size()), c.sent);
        if (c.sent > 0) {
            EXPECT_EQ(sent[0].name, name);
            EXPECT_EQ(sent[0].slot, 0);
            EXPECT_FALSE(sent[0].found);
        }
        EXPECT_EQ(level->speedModeDataManageList()[0], c.state);
        // The port and the game type are global, so both go back to their defaults before the next
        // case boots.
        InstallPort<DuelPort, DuelAnswer>();
        LevelSelection::SetGameType(GameType::NormalMode);
    }
}

// A speed duel's slot clock against a person ends with the opponent's: a clock the opponent
// started earlier is shortened by the gap; this side then announces its own start. The
// computer opponent is only restarted.
TEST(SpeedModeTimerDuelClock, EndsWithTheOpponentsClockAndAnnouncesItsStart) {
    struct Case {
        const char* what;
        bool computer;
        double theirStart;
        bool inRoom;
        float end;
        std::vector<double> sent;
        int resets;
    };
    // The service time is fixed at 100 and the end at 120. A start at 97 is a gap of 3 s, so the
    // end moves to 117. A start at 104 would give a negative gap and lengthen the clock, so it is
    // ignored. 0 means no start yet; taken as a time, it would cut off 100 s.
    const std::vector<Case> cases = {
        {"opponent started 3 s ago", false, 97.0, true, 117.0f, {100.0}, 0},
        {"opponent has not started", false, 0.0, true, 120.0f, {100.0}, 0},
        {"opponent left the room", false, 97.0, false, 120.0f, {100.0}, 0},
        {"a start from the future is no gap", false, 104.0, true, 120.0f, {100.0}, 0},
        {"the computer is restarted", true, 97.0, true, 120.0f, {}, 1},
    };
    struct Duel : DuelAnswer {
        // Points at the row being run, so it has to be set before the clock start asks for the
        // opponent's data.
        const Case* shown = nullptr;
        std::vector<double> sent;
        int resets = 0;
        void SendSpeedModeTimer(double at) override { sent.push_back(at); }
        double PhotonTimeSpeedMode() override { return shown->theirStart; }
        bool OpponentInRoom() override { return shown->inRoom; }
        double ServiceTime() override { return 100.0; }
        void AIResetForSeedMode() override { ++resets; }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness harness;
        // Built on the harness and declared after it, so it is destroyed first.
        levelscreen::LevelScreen level(harness);
        Gameplay& screen = *level.screen;
        screen.endTime() = 120.0f;
        Constants::isAIPlayer() = c.computer;
        auto duel = std::make_shared<Duel>();
        duel->shown = &c;
        InstallPort<DuelPort>(duel);
        SpeedModeTimer::OnSlotClockStart(screen.Parts());
        EXPECT_FLOAT_EQ(screen.endTime(), c.end);
        // Compares the whole list, so the start must be announced exactly once against a person
        // and not at all against the computer.
        EXPECT_EQ(duel->sent, c.sent);
        EXPECT_EQ(duel->resets, c.resets);
        // The default port and the person setting are put back, as both are global and other tests
        // read them.
        InstallPort<DuelPort, DuelAnswer>();
        Constants::isAIPlayer() = false;
    }
}

}  // namespace
