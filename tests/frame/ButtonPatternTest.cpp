/*
 * Presses buttons through ButtonPattern and checks the contract: a press while input is open
 * blocks input, plays its sound at once and leaves the action pending under a name, to run after a
 * short delay. Speaker captures the sounds, GameHarness moves the clock, and InputController holds
 * the input gate that presses both read and close. The first tests call Press directly on a bare
 * Probe, and the last table taps buttons of spawned windows. Each case needs its harness built
 * before its Speaker, because the Speaker creates game objects.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/UIAudioController.h"
#include "frame/windows/BrightnessPopup.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/ConnectionLostPopup.h"
#include "frame/windows/InputController.h"
#include "frame/windows/QuitGamePopup.h"
#include "frame/windows/StackManager.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"

using namespace spotdiff;

using engine::AudioSource;
using engine::GameHarness;
using engine::GameObject;
using Quillmoor::Controllers::AudioManager;
using Quillmoor::Controllers::InputController;
using Sound = ButtonPattern::Sound;

namespace {

// The interface sound player with named tap and close clips; what it played is read back
// from its source's log.
class Speaker {
  public:
    // Sound is switched on explicitly because the flag is reached through a static call, so it is
    // not tied to this object. Press is never handed the speaker, so sounds must reach this source
    // through the controller added here.
    Speaker() {
        AudioManager::SoundStatus() = true;
        GameObject* holder = GameObject::Create("UIAudioController");
        source_ = holder->AddComponent<AudioSource>();
        source_->SetPlayOnAwake(false);
        auto* audio = holder->AddComponent<UIAudioController>();
        audio->ButtonTapSound = std::make_shared<engine::AudioClip>("tap");
        audio->Close_Button = std::make_shared<engine::AudioClip>("close");
    }
    // Clip names of the one-shot plays, in order.
    std::vector<std::string> Played() const {
        // Other kinds of request in the log are skipped. If the source no longer exists, the
        // result is an empty list.
        std::vector<std::string> out;
        if (const AudioSource* source = source_.Get())
            for (const AudioSource::Request& r : source->Log())
                if (r.kind == AudioSource::Request::Kind::PlayOneShot)
                    out.push_back(r.clip);
        return out;
    }

  private:
    engine::Ref<AudioSource> source_;
};

// Gives the whole log expected after one press, so it can be compared directly with Played(). None
// leaves the switch and yields an empty list, meaning silence.
std::vector<std::string> SoundOf(Sound sound) {
    switch (sound) {
        case Sound::Tap:
            return {"tap"};
        case Sound::Close:
            return {"close"};
        case Sound::None:
            break;
    }
    return {};
}

// A plain owner of delayed calls.
class Probe : public engine::Behaviour {};

Probe* MakeProbe() {
    return GameObject::Create("Probe")->AddComponent<Probe>();
}

// Fixture for the tests that need a single harness. The table tests build a fresh harness for each
// row and use another suite name, since GoogleTest does not allow TEST and TEST_F in one suite.
class ButtonPatternTest : public ::testing::Test {
  protected:
    // Must stay above speaker: members are constructed in declaration order and destroyed in
    // reverse, so the harness exists for the speaker's whole life.
    GameHarness h;
    Speaker speaker;
};

// One way of setting up the pattern: its block and sound, checked on a bare owner so that
// no action of a window overlays its own input block.
struct PatternCase {
    const char* label;
    ButtonPattern::Options options;
};

// Follows one press along the clock for each row: the press itself, 0.15 s, 0.25 s, then just
// before and just after the end of the block.
TEST(ButtonPatternTable, APressBlocksPlaysAndRunsTheActionByNameAfterTheButtonDelay) {
    const std::vector<PatternCase> cases = {
        {"usual button", ButtonPattern::kTap},
        {"close button", ButtonPattern::kClose},
        {"long block", {1.0f, Sound::Close}},
        {"no block, no sound", {0.0f, Sound::None}},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.label);
        GameHarness fresh;
        Speaker sounds;
        Probe* owner = MakeProbe();
        int runs = 0;
        ASSERT_TRUE(ButtonPattern::Press(
            *owner, "OnProbeButton", [&runs] { ++runs; }, c.options));

        // A block of zero seconds means that the press leaves input open, so the later block
        // timing is skipped for such a row.
        const bool blocks = c.options.blockSeconds > 0.0f;
        EXPECT_EQ(InputController::canInput(), !blocks);
        EXPECT_EQ(sounds.Played(), SoundOf(c.options.sound)) << "sound at the press itself";
        EXPECT_TRUE(owner->IsInvoking("OnProbeButton")) << "pending under the action's name";
        EXPECT_EQ(runs, 0);

        // The two steps bracket the button delay: nothing has run at 0.15 s, and the action has
        // run once by 0.25 s.
        fresh.Advance(0.15);
        EXPECT_EQ(runs, 0) << "the action waits for the button delay";
        fresh.Advance(0.1);
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(owner->IsInvoking("OnProbeButton"));

        if (blocks) {
            // Since 0.25 s have already passed, this stops 0.05 s before the block ends, and the
            // next step goes 0.05 s beyond it. For the 1.0 s row that is 0.70 more, reaching 0.95,
            // then 1.05. A blocking row needs at least 0.3 s, or the step would be negative.
            fresh.Advance(c.options.blockSeconds - 0.25 - 0.05);
            EXPECT_FALSE(InputController::canInput()) << "still inside the block";
            fresh.Advance(0.1);
        }
        EXPECT_TRUE(InputController::canInput()) << "the block ends by itself";
        // The names were compared at the press, so the count is enough here to show that running
        // the action added no second sound.
        EXPECT_EQ(sounds.Played().size(), SoundOf(c.options.sound).size()) << "one sound only";
    }
}

// Closes input in three different ways and expects the same refusal from each: Press returns
// false, plays nothing and leaves nothing pending.
TEST(ButtonPatternTable, APressWhileInputIsClosedIsLostNotQueued) {
    struct Closed {
        const char* label;
        std::function<void()> close;
    };
    const std::vector<Closed> gates = {
        {"timed block", [] { InputController::DisableInputForDelay(0.3f); }},
        {"cloud overlay", [] { InputController::isLoading() = true; }},
        {"block without a time", [] { InputController::DisableInput(true); }},
    };
    for (const Closed& g : gates) {
        SCOPED_TRACE(g.label);
        GameHarness fresh;
        Speaker sounds;
        Probe* owner = MakeProbe();
        g.close();
        int runs = 0;
        EXPECT_FALSE(ButtonPattern::Press(*owner, "OnProbeButton", [&runs] { ++runs; }));
        EXPECT_TRUE(sounds.Played().empty());
        EXPECT_FALSE(owner->IsInvoking("OnProbeButton"));
        // Goes past the 0.3 s of the timed block, so that gate has opened again by the time the
        // checks below run.
        fresh.Advance(0.35);
        EXPECT_EQ(runs, 0) << "the press is not replayed when the gate opens";
        // Only this gate ends by the clock, so only here can open input be expected after the
        // wait.
        if (std::string(g.label) == "timed block") {
            EXPECT_TRUE(InputController::canInput()) << "the lost press did not extend the block";
        }
        // The flag is set through a static call and not through the harness, so it is put back by
        // hand before the next row.
        InputController::isLoading() = false;
    }
}

TEST_F(ButtonPatternTest, ASecondPressWhileTheActionIsPendingDoesNotRunItTwice) {
    Probe* owner = MakeProbe();
    int runs = 0;
    // With no block, input stays open after the first press, so the refusal of the second can only
    // come from the action still pending under the same name.
    const ButtonPattern::Options unblocked{0.0f, Sound::None};
    EXPECT_TRUE(ButtonPattern::Press(
        *owner, "OnProbeButton", [&runs] { ++runs; }, unblocked));
    // 0.1 s is still inside the button delay. The wait of 0.5 s after the second press is longer
    // than a whole delay, so a second run would show up in the count.
    h.Advance(0.1);
    EXPECT_FALSE(ButtonPattern::Press(
        *owner, "OnProbeButton", [&runs] { ++runs; }, unblocked));
    h.Advance(0.5);
    EXPECT_EQ(runs, 1);
    // Once it ran, the button works again.
    EXPECT_TRUE(ButtonPattern::Press(
        *owner, "OnProbeButton", [&runs] { ++runs; }, unblocked));
    h.Advance(0.3);
    EXPECT_EQ(runs, 2);
}

TEST_F(ButtonPatternTest, AnActionWhoseOwnerIsDestroyedFirstIsDropped) {
    Probe* owner = MakeProbe();
    int runs = 0;
    ASSERT_TRUE(ButtonPattern::Press(*owner, "OnProbeButton", [&runs] { ++runs; }));
    // The counter belongs to the test and not to the owner, so a run after the destruction would
    // still be counted. The 0.5 s wait outlasts the button delay.
    engine::Object::Destroy(owner->gameObject());
    h.Advance(0.5);
    EXPECT_EQ(runs, 0);
}

// A real button of a window, tapped through the engine's input: the window, the button's path
// below it, the action it leads to and the pattern it must follow.
struct ButtonCase {
    std::string window;
    std::string button;
    std::string action;
    bool blocks;
    Sound sound;
    GameType gameType;
    std::function<engine::Owner*(GameObject&)> controller;
};

// Hides the component type behind the common Owner base, so that rows for different popups fit in
// one table. The result is null when the window lacks that component.
template <typename T>
std::function<engine::Owner*(GameObject&)> ControllerOf() {
    return [](GameObject& window) -> engine::Owner* { return window.GetComponent<T>(); };
}

// Taps each button twice, first with input closed and then with it open, and follows the second
// tap until the window is no longer on top.
TEST(ButtonPatternTable, TheWindowsButtonsFollowThePatternWithTheirOwnBlockAndSound) {
    const std::vector<ButtonCase> cases = {
        {"QuitGameConfirmPopup", "BtnNo", "OnNoButton", true, Sound::Tap, GameType::NormalMode,
         ControllerOf<QuitGamePopup>()},
        {"QuitGameConfirmPopup", "BtnYes", "OnYesButton", true, Sound::Tap, GameType::NormalMode,
         ControllerOf<QuitGamePopup>()},
        {"ConnectionLostPopup", "MainContent/BtnClose", "OnCloseButton", true, Sound::Close,
         GameType::NormalMode, ControllerOf<ConnectionLostPopup>()},
        {"ConnectionLostPopup", "MainContent/Modes/BtnFunMode", "OnFunModesButton", true,
         Sound::Tap, GameType::NormalMode, ControllerOf<ConnectionLostPopup>()},
        {"ConnectionLostPopup", "MainContent/Modes/BtnClassicMode", "OnClassicModesButton", false,
         Sound::None, GameType::FunMode, ControllerOf<ConnectionLostPopup>()},
        {"BrightnessPopup", "MainContent/BtnClose", "OnCloseButton", true, Sound::Close,
         GameType::NormalMode, ControllerOf<BrightnessPopup>()},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.window + "/" + c.button);
        GameHarness fresh;
        Speaker sounds;
        // The game type is set before the window is spawned, so the window sees it from the start.
        // The classic mode row starts from FunMode, unlike the others.
        LevelSelection::SetGameType(c.gameType);
        GameObject* window = fresh.Stack().SpawnUIScreen(c.window, false, 0.0f, true);
        ASSERT_NE(window, nullptr);
        fresh.Frame();
        engine::Owner* owner = c.controller(*window);
        ASSERT_NE(owner, nullptr);

        // With input closed the tap is lost.
        InputController::DisableInputForDelay(0.1f);
        // The tap is expected to reach the button even with input closed. The refusal therefore
        // shows only in the missing action and the missing sound.
        ASSERT_TRUE(fresh.Tap("UICanvas/" + c.window + "/" + c.button));
        EXPECT_FALSE(owner->IsInvoking(c.action));
        EXPECT_TRUE(sounds.Played().empty());
        // Outlasts the 0.1 s block, and the assertion stops the test if input is still closed,
        // since the second tap would then prove nothing.
        fresh.Advance(0.15);
        ASSERT_TRUE(InputController::canInput());

        ASSERT_TRUE(fresh.Tap("UICanvas/" + c.window + "/" + c.button));
        EXPECT_EQ(InputController::canInput(), !c.blocks);
        // Compares the whole log, so a sound left over from the lost tap would fail here too.
        EXPECT_EQ(sounds.Played(), SoundOf(c.sound));
        EXPECT_TRUE(owner->IsInvoking(c.action));
        // The steps reach 0.12 s and 0.24 s after the tap, on either side of the button delay.
        fresh.Advance(0.12);
        EXPECT_EQ(fresh.TopWindowName(), c.window) << "nothing moves before the button delay";
        fresh.Advance(0.12);
        EXPECT_NE(fresh.TopWindowName(), c.window) << "the action closed the window";
    }
}

}  // namespace
