#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "play/Gameplay.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"

#include "OffscreenFixture.h"
#include "OneLevelProfile.h"
#include "app/AppHost.h"
#include "app/MixerAudioSink.h"
#include "app/ShowcaseController.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/UIAudioController.h"
#include "frame/windows/StackManager.h"

using namespace spotdiff;

namespace desktop {

using namespace engine;

namespace {

using Quillmoor::Controllers::AudioManager;
using Quillmoor::Controllers::StackManager;
using Kind = AudioSource::Request::Kind;

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kControls = "Columns/Right/Card/Controls/";

std::vector<std::string> Requested(const AudioSource& source, Kind kind) {
    std::vector<std::string> names;
    for (const AudioSource::Request& r : source.Log()) {
        if (r.kind == kind)
            names.push_back(r.clip);
    }
    return names;
}

// The main scene with its home screen, on a manual clock, with the switches
// on. With `withMixer` the program's audio sink (SDL's dummy device) hears the sources from
// before the boot on, as in the program.
class DesktopSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL's silent device, whatever runs the test.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        AudioManager::SoundStatus() = true;
        AudioManager::MusicStatus() = true;
    }
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        host_.reset();
        mixer_.reset();
        unsetenv("SDL_AUDIODRIVER");
        AudioManager::SoundStatus() = true;
        AudioManager::MusicStatus() = true;
    }

    void Boot(bool withMixer = false) {
        std::string error;
        host_ = test::MakeHost(&error);
        ASSERT_TRUE(host_) << error;
        if (withMixer)
            mixer_ = std::make_unique<MixerAudioSink>(host_->GetEngine(), host_->SoundRoots());
        host_->Resize(640, 1136);
        ASSERT_TRUE(host_->Open("MainScene", "", error)) << error;
        test::GiveTheProfileOneLevel();
        menu_ = GameObject::Find("UICanvas/MainMenu");
        ASSERT_NE(menu_, nullptr);
        audio_ = UIAudioController::Instance();
        ASSERT_NE(audio_, nullptr);
        ASSERT_NE(audio_->thisAudioSource.Get(), nullptr);
        ASSERT_NE(audio_->BGAudioSource.Get(), nullptr);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            host_->GetEngine().Step(kFrame);
    }

    GameObject* Button(const std::string& name) {
        GameObject* button = menu_->FindChild(kControls + name);
        EXPECT_NE(button, nullptr) << name;
        return button;
    }

    // A press and release at the button's centre, as the input mapper reports a tap; the
    // click lands with the release, on the second frame.
    void Click(GameObject& button) {
        const auto corners = button.rect().WorldCorners();
        const Vector2 centre = (corners[0].XY() + corners[2].XY()) * 0.5f;
        host_->GetInput().PointerDown(centre);
        Step();
        host_->GetInput().PointerUp(centre);
        Step();
    }

    AudioSource& Taps() { return *audio_->thisAudioSource; }
    AudioSource& Music() { return *audio_->BGAudioSource; }
    ShowcaseController& Showcase() { return *menu_->GetComponent<ShowcaseController>(); }

    std::unique_ptr<MixerAudioSink> mixer_;
    std::unique_ptr<AppHost> host_;
    GameObject* menu_ = nullptr;
    UIAudioController* audio_ = nullptr;
};

TEST_F(DesktopSoundTest, BootPlacesThePlayerWithItsClipsAndFadesTheMenuMusicIn) {
    Boot();
    // The player survives scene loads, apart from the menu it serves.
    EXPECT_EQ(audio_->gameObject()->Parent(), nullptr);
    ASSERT_TRUE(audio_->MainManuBG && audio_->GameplayBG && audio_->ButtonTapSound &&
                audio_->Close_Button);
    EXPECT_EQ(audio_->MainManuBG->Name(), "MainManuBG");
    EXPECT_EQ(audio_->GameplayBG->Name(), "GameplayBG");
    EXPECT_EQ(audio_->ButtonTapSound->Name(), "ButtonTapSound");
    EXPECT_EQ(audio_->Close_Button->Name(), "Close_Button");
    EXPECT_NE(&Taps(), &Music());

    // Exactly one start, of the menu tune, looping, at the start volume.
    const std::vector<AudioSource::Request>& log = Music().Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, Kind::Play);
    EXPECT_EQ(log[0].clip, "MainManuBG");
    EXPECT_TRUE(log[0].loop);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_FLOAT_EQ(Music().Volume(), UIAudioController::kMusicStartVolume);
    EXPECT_TRUE(Taps().Log().empty());  // no tap sound without a tap

    // Linear from 0.3 to 1 over 2.5 s, rising every step, then held at 1 while it loops on.
    float last = Music().Volume();
    for (int i = 0; i < 150; ++i) {
        Step();
        EXPECT_GT(Music().Volume(), last - 1e-6f) << "frame " << i;
        last = Music().Volume();
        if (i == 74) {
            EXPECT_NEAR(Music().Volume(), 0.3f + 0.7f * 0.5f, 0.02f);
        }
    }
    EXPECT_NEAR(Music().Volume(), 1.0f, 1e-4f);
    Step(60);
    EXPECT_NEAR(Music().Volume(), 1.0f, 1e-4f);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_EQ(Requested(Music(), Kind::Play).size(), 1u);
}

TEST_F(DesktopSoundTest, PlayClickSoundsAndBouncesAtOnceAndOpensTheChapterScreenAfterTheDelay) {
    Boot();
    Step(2);
    GameObject* play = Button("Play");
    ASSERT_NE(play, nullptr);
    Click(*play);
    EXPECT_EQ(Requested(Taps(), Kind::PlayOneShot), std::vector<std::string>{"ButtonTapSound"});
    EXPECT_EQ(Showcase().Taps(), 1);

    // The press dips by 0.1 and springs back; the chapter screen waits for the pattern's delay.
    float lowest = play->rect().LocalScale().x;
    bool openedEarly = false;
    for (int i = 0; i < 8; ++i) {  // up to ~0.17 s after the click
        Step();
        lowest = std::min(lowest, play->rect().LocalScale().x);
        openedEarly = openedEarly || StackManager::Instance()->PeekScreenName() == "Episodes";
    }
    EXPECT_LT(lowest, 0.93f);
    EXPECT_GE(lowest, 0.9f - 1e-3f);
    EXPECT_FALSE(openedEarly);
    Step(6);  // past 0.2 s
    EXPECT_EQ(StackManager::Instance()->PeekScreenName(), "Episodes");
    Step(10);
    EXPECT_NEAR(play->rect().LocalScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(play->rect().LocalScale().y, 1.0f, 1e-4f);
    // One tap, one sound: the chapter screen's own opening adds none.
    EXPECT_EQ(Requested(Taps(), Kind::PlayOneShot).size(), 1u);
}

TEST_F(DesktopSoundTest, EveryShowcaseButtonSoundsAndBouncesAndTheGateSwallowsAQuickSecondClick) {
    Boot();
    Step(2);
    const std::vector<std::string> buttons = {"Shop", "Hint", "Fade", "Play"};
    int expected = 0;
    for (const std::string& name : buttons) {
        SCOPED_TRACE(name);
        GameObject* button = Button(name);
        ASSERT_NE(button, nullptr);
        Taps().ClearLog();
        Click(*button);
        ++expected;
        EXPECT_EQ(Requested(Taps(), Kind::PlayOneShot), std::vector<std::string>{"ButtonTapSound"});
        Step(3);
        EXPECT_LT(button->rect().LocalScale().x, 0.99f);
        // A second click inside the 0.5 s block is refused: no sound, no count, no bounce.
        Click(*button);
        EXPECT_EQ(Requested(Taps(), Kind::PlayOneShot).size(), 1u);
        EXPECT_EQ(Showcase().Taps(), expected);
        Step(40);
        EXPECT_NEAR(button->rect().LocalScale().x, 1.0f, 1e-4f);
    }
    // Only the last button, "Play", opened the chapter screen, once.
    EXPECT_EQ(StackManager::Instance()->PeekScreenName(), "Episodes");
    EXPECT_EQ(StackManager::Instance()->GameWindowStack.size(), 2u);
}

TEST_F(DesktopSoundTest, TheMusicSwitchStopsTheMusicAndBringsTheMenuTuneBack) {
    Boot();
    Step(30);  // mid fade-in
    AudioManager::SetMusicStatus(false);
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_EQ(Music().Log().back().kind, Kind::Stop);
    // The stopped fade no longer drives the volume, and nothing restarts on its own.
    const float held = Music().Volume();
    Step(180);
    EXPECT_FLOAT_EQ(Music().Volume(), held);
    EXPECT_FALSE(Music().IsPlaying());
    // Taps still sound with the music off.
    Click(*Button("Shop"));
    EXPECT_EQ(Requested(Taps(), Kind::PlayOneShot).size(), 1u);

    AudioManager::SetMusicStatus(true);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_EQ(Requested(Music(), Kind::Play),
              (std::vector<std::string>{"MainManuBG", "MainManuBG"}));
    EXPECT_FLOAT_EQ(Music().Volume(), UIAudioController::kMusicStartVolume);
}

TEST_F(DesktopSoundTest, TheSoundSwitchSilencesTapsButKeepsTheBounceAndTheAction) {
    Boot();
    Step(2);
    AudioManager::SetSoundStatus(false);
    GameObject* play = Button("Play");
    ASSERT_NE(play, nullptr);
    Click(*play);
    Step(3);
    EXPECT_TRUE(Requested(Taps(), Kind::PlayOneShot).empty());
    EXPECT_LT(play->rect().LocalScale().x, 0.99f);
    Step(12);
    EXPECT_EQ(StackManager::Instance()->PeekScreenName(), "Episodes");
}

TEST_F(DesktopSoundTest, TheGeneratedSoundsAreWhereTheProgramLooks) {
    Boot();
    const std::vector<std::filesystem::path> roots = host_->SoundRoots();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0], host_->Resources() / "sounds");
    EXPECT_EQ(roots[1], AppHost::BuildSoundRoot());
    // The build tree's generated folder sits beside the generated art.
    EXPECT_EQ(AppHost::BuildSoundRoot().parent_path(), AppHost::BuildArtRoot().parent_path());
    if (!std::filesystem::exists(AppHost::BuildSoundRoot() / "MainManuBG.wav"))
        GTEST_SKIP() << "sounds not generated in " << AppHost::BuildSoundRoot();
    // Every clip the player names resolves to a file there.
    MixerAudioSink sink(host_->GetEngine(), roots);
    for (const auto& clip :
         {audio_->MainManuBG, audio_->GameplayBG, audio_->ButtonTapSound, audio_->Close_Button})
        EXPECT_FALSE(sink.FindSoundFile(clip->Name()).empty()) << clip->Name();
}

TEST_F(DesktopSoundTest, TheMixerPlaysTheMenuMusicFromTheBootAndFollowsItsFade) {
    if (!std::filesystem::exists(AppHost::BuildSoundRoot() / "MainManuBG.wav"))
        GTEST_SKIP() << "sounds not generated in " << AppHost::BuildSoundRoot();
    Boot(true);
    if (mixer_->IsSilent())
        GTEST_SKIP() << "no audio device, even SDL's dummy one";
    const std::uint64_t music = Music().Id();
    ASSERT_TRUE(mixer_->IsMainVoiceSounding(music));
    const int start = mixer_->MainVoiceVolume(music);
    EXPECT_NEAR(start, 0.3 * MIX_MAX_VOLUME, 2.0);
    Step(160);
    EXPECT_TRUE(mixer_->IsMainVoiceSounding(music));
    EXPECT_EQ(mixer_->MainVoiceVolume(music), MIX_MAX_VOLUME);

    Click(*Button("Shop"));
    EXPECT_EQ(mixer_->SoundingOneShots(Taps().Id()), 1);

    AudioManager::SetMusicStatus(false);
    EXPECT_FALSE(mixer_->IsMainVoiceSounding(music));
}

}  // namespace
}  // namespace desktop
