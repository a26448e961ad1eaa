/*
 * Runs the sound and music player inside a booted game harness and judges it by what reaches its
 * audio sources. The fixture gives the player one source for one-shots and a separate looping one
 * for music; tests then call the player, advance harness time, and read back the request log, the
 * current clip and the volume. Bounces, fades and delayed sounds progress as the harness advances.
 * The sound and music switches are static and outlive a test, so the fixture turns them on both
 * before and after it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/LoadContext.h"
#include "engine/RectTransform.h"
#include "engine/SettingsStore.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/UIAudioController.h"
#include "play/Gameplay.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"

using namespace spotdiff;

using engine::AudioClip;
using engine::AudioSource;
using engine::GameHarness;
using engine::GameObject;
using Quillmoor::Controllers::AudioManager;

namespace {

using ClipPtr = std::shared_ptr<AudioClip>;
using Kind = AudioSource::Request::Kind;

// The clip names of the source's requests of one kind, in order.
std::vector<std::string> Requested(const AudioSource& source, Kind kind) {
    // The log mixes request kinds, so the filter keeps a looping Play from being counted as a
    // one-shot. A source with no match gives an empty list, which the tests use to assert silence.
    std::vector<std::string> names;
    for (const AudioSource::Request& r : source.Log()) {
        if (r.kind == kind)
            names.push_back(r.clip);
    }
    return names;
}

std::vector<std::string> OneShots(const AudioSource& source) {
    return Requested(source, Kind::PlayOneShot);
}

// The player on its own object with its source, a separate music source, the game's clips set
// by name, and the switches on.
class UIAudioControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The harness member is constructed before SetUp runs, so these two lines override
        // whatever its start-up left in the switches.
        AudioManager::SoundStatus() = true;
        AudioManager::MusicStatus() = true;
        GameObject* holder = GameObject::Create("UIAudioController");
        // The source goes on before the player, so it is already there when the player takes the
        // source of its own object. Play-on-awake is off so that the source does not start by
        // itself.
        holder->AddComponent<AudioSource>()->SetPlayOnAwake(false);
        player = holder->AddComponent<UIAudioController>();
        GameObject* music = GameObject::Create("BGMusic");
        bg = music->AddComponent<AudioSource>();
        bg->SetPlayOnAwake(false);
        bg->SetLoop(true);
        player->BGAudioSource = bg;
        player->MainManuBG = Clip("MainManuBG");
        player->GameplayBG = Clip("GameplayBG");
        player->ButtonTapSound = Clip("ButtonTapSound");
        player->Close_Button = Clip("Close_Button");
    }
    void TearDown() override {
        // A test may end with a switch off, and the value would carry over into the next test of
        // the process.
        AudioManager::SoundStatus() = true;
        AudioManager::MusicStatus() = true;
    }

    static ClipPtr Clip(const std::string& name) { return std::make_shared<AudioClip>(name); }
    // Dereferences the player's own source, so it may be called once the player has taken one; the
    // start-up test asserts that it has.
    AudioSource& Own() { return *player->thisAudioSource; }

    GameHarness harness;
    UIAudioController* player = nullptr;
    AudioSource* bg = nullptr;
};

TEST_F(UIAudioControllerTest, StartUpLoadsTheSwitchesTakesItsSourceAndKeepsASecondCopy) {
    engine::SettingsStore& settings = harness.GetEngine().Settings();
    // A first launch writes the defaults back.
    EXPECT_EQ(settings.GetInt("isSoundEnabled", -1), 0);
    // The fallback of -1 matches none of the expected values, so a key that was never written
    // fails here.
    EXPECT_EQ(settings.GetInt("isMusicEnabled", -1), 0);
    EXPECT_EQ(settings.GetInt("isVibrateEnabled", -1), 1);
    ASSERT_NE(player->thisAudioSource.Get(), nullptr);
    EXPECT_EQ(player->thisAudioSource->gameObject(), player->gameObject());
    EXPECT_EQ(UIAudioController::Instance(), player);

    GameObject* other = GameObject::Create("SecondPlayer");
    auto* second = other->AddComponent<UIAudioController>();
    // A frame passes before the checks, so a destruction put off until the end of the frame would
    // show. The second copy keeps its object, and the instance stays the first one.
    harness.Frame();
    EXPECT_FALSE(other->IsDestroying());
    EXPECT_EQ(second->gameObject(), other);
    EXPECT_EQ(UIAudioController::Instance(), player);
}

// Tap and close sounds share one shape: the sound (gated by the switch) and the bounce of the
// selected button (not gated).
struct PressCase {
    // Serves as the scope trace and as part of the button's name, so it has to differ between
    // cases.
    const char* name;
    // A member pointer lets the tap and the close handler run through the same loop body.
    void (UIAudioController::*press)();
    // Compared only when soundOn is true; with the sound off the expected list is empty whatever
    // this holds.
    const char* clip;
    bool soundOn;
};

TEST_F(UIAudioControllerTest, PressSoundsPlayGatedAndBounceTheSelectedButton) {
    const std::vector<PressCase> cases{
        {"tap", &UIAudioController::OnButtonTap, "ButtonTapSound", true},
        {"close", &UIAudioController::PlayButtonCloseSound, "Close_Button", true},
        {"tap, sound off", &UIAudioController::OnButtonTap, "", false},
        {"close, sound off", &UIAudioController::PlayButtonCloseSound, "", false},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The press logs "MainMenu_" plus the button's name, for example "MainMenu_Btn_tap". A
        // name per case keeps the last log line from matching an earlier press.
        GameObject* button = GameObject::Create(std::string("Btn_") + c.name, harness.Canvas());
        button->AddComponent<engine::Button>();
        auto* animator = button->AddComponent<engine::Animator>();
        // A resting scale other than 1 shows that the bounce returns to the button's own scale
        // instead of a fixed one.
        button->rect().SetLocalScale({1.5f, 1.5f, 1.5f});
        harness.Events().SetSelectedGameObject(button);
        AudioManager::SoundStatus() = c.soundOn;
        // One source serves the whole loop, so the sounds of the previous case must go before this
        // press is checked.
        Own().ClearLog();

        (player->*c.press)();

        EXPECT_EQ(OneShots(Own()),
                  c.soundOn ? std::vector<std::string>{c.clip} : std::vector<std::string>{});
        EXPECT_FALSE(animator->Enabled()) << "the animator would fight the bounce";
        EXPECT_EQ(harness.CrashLog().Lines().back(), "MainMenu_" + button->Name());

        // The first half of the bounce goes down: x and y drop by 0.1, from 1.5 to 1.4, while z
        // goes to 1.0.
        harness.Advance(UIAudioController::kBounceHalfSeconds);
        const engine::Vector3 pressed = button->rect().LocalScale();
        EXPECT_NEAR(pressed.x, 1.4f, 1e-3);
        EXPECT_NEAR(pressed.y, 1.4f, 1e-3);
        EXPECT_NEAR(pressed.z, 1.0f, 1e-3);
        EXPECT_FALSE(animator->Enabled());

        // The extra frame carries time past the end of the second half, where the scale is
        // restored and the animator is switched on again.
        harness.Advance(UIAudioController::kBounceHalfSeconds + GameHarness::kFrame);
        const engine::Vector3 back = button->rect().LocalScale();
        EXPECT_NEAR(back.x, 1.5f, 1e-3);
        EXPECT_NEAR(back.y, 1.5f, 1e-3);
        EXPECT_NEAR(back.z, 1.5f, 1e-3);
        EXPECT_TRUE(animator->Enabled());
    }
}

TEST_F(UIAudioControllerTest, OnlyASelectedButtonBounces) {
    GameObject* label = GameObject::Create("Label", harness.Canvas());
    harness.Events().SetSelectedGameObject(label);
    player->OnButtonTap();
    // Long enough into a bounce for a change of scale to show, had one been started on the label.
    harness.Advance(0.05);
    EXPECT_FLOAT_EQ(label->rect().LocalScale().x, 1.0f);
    EXPECT_EQ(OneShots(Own()), std::vector<std::string>{"ButtonTapSound"});

    harness.Events().SetSelectedGameObject(nullptr);
    player->OnButtonTap();  // nothing selected: the sound alone
    // The log was not cleared, so the two are the first press and this one.
    EXPECT_EQ(OneShots(Own()).size(), 2u);
}

// Each new press arrives while the button is still shrunk. If it took that scale as the resting
// one, the button would end smaller after every press.
TEST_F(UIAudioControllerTest, QuickRepeatedPressesLeaveTheButtonAtItsRestingScale) {
    GameObject* button = GameObject::Create("Btn", harness.Canvas());
    button->AddComponent<engine::Button>();
    auto* animator = button->AddComponent<engine::Animator>();
    for (int press = 0; press < 3; ++press) {
        player->PlayButtonClickAnimation(button, false);
        harness.Advance(0.06);  // mid-way down each time
    }
    // Leaves time for the last bounce to end, so the scale read next is the final one and the
    // animator must be back on.
    harness.Advance(0.5);
    EXPECT_NEAR(button->rect().LocalScale().x, 1.0f, 1e-4);
    EXPECT_NEAR(button->rect().LocalScale().y, 1.0f, 1e-4);
    EXPECT_TRUE(animator->Enabled());
}

TEST_F(UIAudioControllerTest, MenuMusicStartsQuietFadesInAndIsNotRestartedWhilePlaying) {
    player->EnableBGSoundForUI();
    ASSERT_TRUE(bg->IsPlaying());
    EXPECT_EQ(bg->Clip()->Name(), "MainManuBG");
    EXPECT_FLOAT_EQ(bg->Volume(), 0.3f);

    // The fade runs from 0.3 to 1.0 in 2.5 s, so half-way the volume is 0.3 + 0.35 = 0.65.
    harness.Advance(1.25);
    EXPECT_NEAR(bg->Volume(), 0.65f, 0.02f);
    // A second start mid-fade neither restarts the tune nor touches the fade.
    player->EnableBGSoundForUI();
    // The duel start is ignored too while the menu tune plays: the clip below is still the menu's,
    // with a single Play request.
    player->EnableBGSoundForGamePlay();
    EXPECT_NEAR(bg->Volume(), 0.65f, 0.02f);
    EXPECT_EQ(Requested(*bg, Kind::Play).size(), 1u);
    EXPECT_EQ(bg->Clip()->Name(), "MainManuBG");

    // Brings the total to 2.55 s, just past the end of the fade. Had the second start begun a new
    // one, the volume would still be below 1.
    harness.Advance(1.3);
    EXPECT_FLOAT_EQ(bg->Volume(), 1.0f);
}

TEST_F(UIAudioControllerTest, StopAtOnceOrAfterAFadeToSilence) {
    player->EnableBGSoundForUI();
    // Outlasts the 2.5 s fade-in, so the fade-out below begins at full volume.
    harness.Advance(3.0);
    player->DisableBGSoundForUI(true);
    EXPECT_TRUE(player->IsMusicFadingOut());
    // Half of the 2.5 s fade-out: the volume is at 0.5 and the source must still be playing, since
    // it stops when silence is reached.
    harness.Advance(1.25);
    EXPECT_TRUE(bg->IsPlaying());
    EXPECT_NEAR(bg->Volume(), 0.5f, 0.02f);
    harness.Advance(1.3);
    EXPECT_FALSE(bg->IsPlaying());
    EXPECT_FALSE(player->IsMusicFadingOut());

    // Duel music, then stopped at once in the middle of its fade-in: the fade ends with it.
    player->EnableBGSoundForGamePlay();
    EXPECT_EQ(bg->Clip()->Name(), "GameplayBG");
    harness.Advance(1.0);
    player->DisableBGSoundForUI(false);
    EXPECT_FALSE(bg->IsPlaying());
    // One second of the fade-in has taken the volume to about 0.58. A fade left running would
    // carry it on to 1 in the next two seconds.
    const float stoppedAt = bg->Volume();
    harness.Advance(2.0);
    EXPECT_FLOAT_EQ(bg->Volume(), stoppedAt);
}

TEST_F(UIAudioControllerTest, AStartDuringAFadeOutWinsOverTheFade) {
    player->EnableBGSoundForUI();
    harness.Advance(3.0);
    player->DisableBGSoundForUI(true);
    // The old tune is still audible here, at about 0.6. Playing alone would make a start be
    // ignored, but a source that is fading out accepts it.
    harness.Advance(1.0);

    player->EnableBGSoundForGamePlay();
    ASSERT_TRUE(bg->IsPlaying());
    EXPECT_EQ(bg->Clip()->Name(), "GameplayBG");
    EXPECT_FLOAT_EQ(bg->Volume(), 0.3f);
    EXPECT_FALSE(player->IsMusicFadingOut());

    // Past the moment the old fade-out would have ended: the new tune still plays, at full
    // volume once its own fade-in is done.
    harness.Advance(3.0);
    EXPECT_TRUE(bg->IsPlaying());
    EXPECT_FLOAT_EQ(bg->Volume(), 1.0f);
}

TEST_F(UIAudioControllerTest, MusicSwitchStopsAndRestartsTheRightTune) {
    harness.Frame();  // the player is active and listening
    player->EnableBGSoundForUI();
    harness.Advance(1.0);

    // Goes through SetMusicStatus, unlike the plain writes in SetUp, because this call tells the
    // listening player. It reacts within the call, so no frame is run before the check.
    AudioManager::SetMusicStatus(false);
    EXPECT_FALSE(bg->IsPlaying());
    // Off: no start goes through.
    player->EnableBGSoundForUI();
    EXPECT_FALSE(bg->IsPlaying());

    AudioManager::SetMusicStatus(true);
    ASSERT_TRUE(bg->IsPlaying());
    EXPECT_EQ(bg->Clip()->Name(), "MainManuBG");
    EXPECT_FLOAT_EQ(bg->Volume(), 0.3f);

    // During a level the level screen chooses: the menu tune is not started over it.
    AudioManager::SetMusicStatus(false);
    GameObject* level = GameObject::Create("Gameplay", harness.Canvas());
    auto* screen = level->AddComponent<Gameplay>();
    ASSERT_NE(Gameplay::Existing(), nullptr);
    screen->regularModeSound() = Clip("regularModeSound");
    screen->nightModeSound() = Clip("nightModeSound");
    screen->robotMultiPlayerModeSound() = Clip("robotMultiPlayerModeSound");
    // Drops the menu tune's earlier Play requests, which would otherwise confuse the check below.
    bg->ClearLog();
    AudioManager::SetMusicStatus(true);
    EXPECT_TRUE(Requested(*bg, Kind::Play).empty() ||
                Requested(*bg, Kind::Play).back() != "MainManuBG");
    // It starts the tune of the level's mode, a duel's whatever its mode.
    ASSERT_NE(UserProfile::Instance(), nullptr);
    struct Case {
        GameType type;
        GameModes mode;
        const char* tune;
    };
    // The first and last rows share a mode and differ in type, which shows that the duel type
    // overrides the mode.
    const Case levels[] = {
        {GameType::NormalMode, GameModes::RegularMode, "regularModeSound"},
        {GameType::FunMode, GameModes::NightMode, "nightModeSound"},
        {GameType::MultiplayerMode, GameModes::RegularMode, "robotMultiPlayerModeSound"},
    };
    for (const Case& c : levels) {
        SCOPED_TRACE(c.tune);
        LevelSelection::SetGameType(c.type);
        LevelSelection::SetMode(c.mode);
        // Switching off first stops the previous tune, so switching on is a real change with a
        // fresh start to observe. The log is cleared in between.
        AudioManager::SetMusicStatus(false);
        bg->ClearLog();
        AudioManager::SetMusicStatus(true);
        ASSERT_TRUE(bg->IsPlaying());
        EXPECT_EQ(bg->Clip()->Name(), c.tune);
        EXPECT_EQ(Requested(*bg, Kind::Play), std::vector<std::string>{c.tune});
        EXPECT_FLOAT_EQ(bg->Volume(), 0.3f) << "faded in like any tune";
    }
    // Type and mode are static as well, so they are put back for later tests.
    LevelSelection::SetGameType(GameType::NormalMode);
    LevelSelection::SetMode(GameModes::RegularMode);

    // A hidden player does not listen.
    engine::Object::Destroy(level);
    harness.Frame();
    AudioManager::SetMusicStatus(false);
    player->gameObject()->SetActive(false);
    AudioManager::SetMusicStatus(true);
    EXPECT_FALSE(bg->IsPlaying());
}

TEST_F(UIAudioControllerTest, OneShotsFollowTheSoundSwitchAndTheDelayedFormChecksItAgain) {
    const ClipPtr find = Clip("find");
    AudioManager::SoundStatus() = false;
    player->OnPlayAudioOneShot(find);
    player->OnPlayAudioOneShot(find, 0.5f);  // off at the call: never scheduled
    // Back on before the wait ends, so a sound wrongly scheduled by the call above would be heard
    // within the next second.
    AudioManager::SoundStatus() = true;
    harness.Advance(1.0);
    EXPECT_TRUE(OneShots(Own()).empty());

    player->OnPlayAudioOneShot(find);
    player->OnPlayAudioOneShot(Clip("tick"), 0.0f);  // no wait
    EXPECT_EQ(OneShots(Own()), (std::vector<std::string>{"find", "tick"}));

    Own().ClearLog();
    player->OnPlayAudioOneShot(Clip("coin"), 0.5f);
    // Checked on both sides of the 0.5 s delay: silent at 0.4 s, played by 0.6 s.
    harness.Advance(0.4);
    EXPECT_TRUE(OneShots(Own()).empty());
    harness.Advance(0.2);
    EXPECT_EQ(OneShots(Own()), std::vector<std::string>{"coin"});

    // Switched off while waiting: nothing when the wait ends.
    Own().ClearLog();
    player->OnPlayAudioOneShot(Clip("win"), 0.5f);
    // The switch goes off 0.2 s into the wait, after the call has passed its own check, so the
    // second check at 0.5 s has to stop the sound.
    harness.Advance(0.2);
    AudioManager::SoundStatus() = false;
    harness.Advance(0.5);
    EXPECT_TRUE(OneShots(Own()).empty());
}

TEST_F(UIAudioControllerTest, LayoutSetsClipsByNameAndTheMusicSourceByPath) {
    GameObject* music = GameObject::Create("Music", player->gameObject());
    AudioSource* source = music->AddComponent<AudioSource>();
    engine::LoadContext ctx("test");
    player->ReadProperties({{"BGAudioSource", "Music"},
                            {"MainManuBG", "MainManuBG"},
                            {"GameplayBG", "GameplayBG"},
                            {"ButtonTapSound", "ButtonTapSound"},
                            {"Close_Button", ""}},
                           ctx);
    EXPECT_FALSE(ctx.HasErrors());
    // SetUp had pointed this at the source on the separate BGMusic object, so the match shows that
    // the path was resolved from the player's own object.
    EXPECT_EQ(player->BGAudioSource.Get(), source);
    EXPECT_EQ(player->MainManuBG->Name(), "MainManuBG");
    EXPECT_EQ(player->ButtonTapSound->Name(), "ButtonTapSound");
    EXPECT_EQ(player->Close_Button, nullptr);
    nlohmann::json written;
    // Writing goes the other way: the source becomes its path below the player again, and a clip
    // becomes its name.
    player->WriteProperties(written);
    EXPECT_EQ(written["BGAudioSource"], "Music");
    EXPECT_EQ(written["GameplayBG"], "GameplayBG");

    // A path to nothing, or to an object without a source, is an error and keeps the source.
    for (const char* bad : {"Nowhere", ""}) {
        SCOPED_TRACE(bad);
        // A new context for each path, because an error left by the first would make the second
        // pass without being checked.
        engine::LoadContext badCtx("test");
        const std::string path = *bad == 0 ? std::string("..") : std::string(bad);
        player->ReadProperties({{"BGAudioSource", path}}, badCtx);
        EXPECT_TRUE(badCtx.HasErrors());
        EXPECT_EQ(player->BGAudioSource.Get(), source);
    }
}

}  // namespace
