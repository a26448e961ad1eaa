/*
 * Drives the three AudioManager switches (sound, music, vibration) and checks three things
 * together: the state in memory, the integer in the settings store and the notices raised. The
 * stored form is inverted, 0 for on and 1 for off. Switches lists the accessors so that one loop
 * can cover all three switches, while NoticeLog collects their notices into one ordered list. The
 * switches are static and outlive a test, so each test or table row first sets them to known
 * values. The last test runs with no engine, where reads fall back to defaults.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Notice.h"
#include "engine/SettingsStore.h"
#include "frame/audio/AudioManager.h"

using namespace spotdiff;

using Quillmoor::Controllers::AudioManager;

namespace {

using Event = std::pair<std::string, bool>;
using Events = std::vector<Event>;

// One of the three switches, with everything a test needs to drive and observe it.
struct Switch {
    std::string name;
    const char* key;
    // State expected after initAudioStatus when the key is missing from the store; it would be
    // stored as 0 for true and 1 for false.
    bool onWhenAbsent;
    bool (*read)();
    void (*set)(bool);
    void (*toggle)();
};

const std::vector<Switch>& Switches() {
    static const std::vector<Switch> all = {
        {"sound", "isSoundEnabled", true, &AudioManager::isSoundEnabled,
         &AudioManager::SetSoundStatus, &AudioManager::ToggleSoundStatus},
        {"music", "isMusicEnabled", true, &AudioManager::isMusicEnabled,
         &AudioManager::SetMusicStatus, &AudioManager::ToggleMusicStatus},
        {"vibrate", "isVibrateEnabled", false, &AudioManager::isVibrateEnabled,
         &AudioManager::SetVibrateStatus, &AudioManager::ToggleVibrateStatus},
    };
    return all;
}

// Records every notice of the three switches, in the order they are raised.
class NoticeLog {
  public:
    // All three subscriptions append to the same vector, so a test can check the order between
    // switches as well as the values.
    NoticeLog() {
        Join(AudioManager::OnSoundStatusChangedEvent, "sound");
        Join(AudioManager::OnMusicStatusChangedEvent, "music");
        Join(AudioManager::OnVibrateStatusChangedEvent, "vibrate");
    }

    Events events;

  private:
    // The callback captures this, so the log has to stay at one address while its subscriptions
    // live. The name is moved into the closure because the parameter is gone once Join returns.
    void Join(engine::Notice<bool>& notice, std::string name) {
        subscriptions_.push_back(notice.Subscribe(
            [this, name = std::move(name)](bool value) { events.emplace_back(name, value); }));
    }

    // Holds the subscriptions for as long as the log exists, next to the vector their callbacks
    // write to.
    std::vector<engine::Subscription> subscriptions_;
};

// The switches are process state: every test starts them opposite to their initial values,
// so a step that forgets to set one shows.
void ScrambleSwitches() {
    // These calls return references, so the assignments bypass the setters: nothing is stored and
    // no notice is raised. The first-launch test relies on this, as it expects exactly three
    // events although SetUp ran after the log had subscribed.
    AudioManager::SoundStatus() = false;
    AudioManager::MusicStatus() = false;
    AudioManager::VibrateStatus() = true;
}

class AudioManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { ScrambleSwitches(); }

    engine::SettingsStore& Settings() { return engine.Settings(); }
    // Passing no value deletes the key, so a table row can ask for an absent key even when an
    // earlier row has stored one.
    void Store(const char* key, std::optional<int> value) {
        if (value)
            Settings().SetInt(key, *value);
        else
            Settings().DeleteKey(key);
    }
    // The stored integer, or none when the key is absent.
    std::optional<int> Stored(const char* key) {
        if (!Settings().HasKey(key))
            return std::nullopt;
        // HasKey has already answered for absence, so the fallback of -100 only fills the
        // argument. It matches neither 0 nor 1, so it could not pass for a stored switch.
        return Settings().GetInt(key, -100);
    }

    // Declared before the log, so it is built first and destroyed last; the subscriptions are gone
    // before the engine is.
    engine::Engine engine;
    NoticeLog log;
};

TEST_F(AudioManagerTest, FirstLaunchTurnsSoundAndMusicOnAndVibrationOffAndWritesThem) {
    AudioManager::initAudioStatus();

    for (const Switch& s : Switches()) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.read(), s.onWhenAbsent);
        // Comparing the optional with an int also fails when the key is absent, so this proves
        // that start-up wrote the default.
        EXPECT_EQ(Stored(s.key), s.onWhenAbsent ? 0 : 1) << "inverted: 0 is on";
    }
    EXPECT_EQ(log.events, (Events{{"sound", true}, {"music", true}, {"vibrate", false}}));
}

TEST_F(AudioManagerTest, StartUpReadsEachStoredSwitchInvertedAndWritesItBackAsZeroOrOne) {
    struct Case {
        const char* what;
        std::optional<int> sound, music, vibrate;
        bool soundOn, musicOn, vibrateOn;
    };
    // In the last row 7, -1 and 2 all read as off, and start-up then normalises each of them to 1
    // in the store.
    const std::vector<Case> cases = {
        {"all stored on", 0, 0, 0, true, true, true},
        {"all stored off", 1, 1, 1, false, false, false},
        {"sound absent, music off, vibration on", std::nullopt, 1, 0, true, false, true},
        {"any value but 0 is off", 7, -1, 2, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous row leaves its result in the static switches, so they are reset before each
        // start-up.
        ScrambleSwitches();
        Store("isSoundEnabled", c.sound);
        Store("isMusicEnabled", c.music);
        Store("isVibrateEnabled", c.vibrate);
        log.events.clear();

        AudioManager::initAudioStatus();

        EXPECT_EQ(AudioManager::isSoundEnabled(), c.soundOn);
        EXPECT_EQ(AudioManager::isMusicEnabled(), c.musicOn);
        EXPECT_EQ(AudioManager::isVibrateEnabled(), c.vibrateOn);
        EXPECT_EQ(Stored("isSoundEnabled"), c.soundOn ? 0 : 1);
        EXPECT_EQ(Stored("isMusicEnabled"), c.musicOn ? 0 : 1);
        EXPECT_EQ(Stored("isVibrateEnabled"), c.vibrateOn ? 0 : 1);
        EXPECT_EQ(log.events,
                  (Events{{"sound", c.soundOn}, {"music", c.musicOn}, {"vibrate", c.vibrateOn}}));
    }
}

TEST_F(AudioManagerTest, SettersAndTogglesStoreInvertedAndAnnounceOnlyTheirOwnSwitch) {
    for (const Switch& s : Switches()) {
        SCOPED_TRACE(s.name);
        log.events.clear();

        // With no call to initAudioStatus here, sound and music are already off from SetUp while
        // vibration goes from on to off; the expected events are the same for all three.
        s.set(false);
        EXPECT_FALSE(s.read());
        EXPECT_EQ(Stored(s.key), 1);
        s.set(false);  // unchanged, yet stored and announced again
        EXPECT_EQ(Stored(s.key), 1);
        s.toggle();
        EXPECT_TRUE(s.read());
        EXPECT_EQ(Stored(s.key), 0);
        s.toggle();
        EXPECT_FALSE(s.read());
        EXPECT_EQ(Stored(s.key), 1);

        // Four calls give exactly four events, all under this switch's name. An extra notice from
        // either of the other two would break the equality.
        EXPECT_EQ(log.events,
                  (Events{{s.name, false}, {s.name, false}, {s.name, true}, {s.name, false}}));
    }
}

TEST_F(AudioManagerTest, VideoMuteAnnouncesMusicThenSoundAndStoresNothing) {
    AudioManager::initAudioStatus();
    // Vibration is off by default, so it is turned on first; otherwise a mute that wrongly reached
    // it would go unnoticed.
    AudioManager::SetVibrateStatus(true);
    log.events.clear();

    AudioManager::StopSoundWhenPlayVideo(false);

    EXPECT_FALSE(AudioManager::isSoundEnabled());
    EXPECT_FALSE(AudioManager::isMusicEnabled());
    EXPECT_TRUE(AudioManager::isVibrateEnabled()) << "vibration is not part of the mute";
    EXPECT_EQ(Stored("isSoundEnabled"), 0) << "the player's choice outlives the video";
    EXPECT_EQ(Stored("isMusicEnabled"), 0);
    EXPECT_EQ(log.events, (Events{{"music", false}, {"sound", false}}));

    log.events.clear();
    // Passing true ends the mute: both switches are read again from the stored 0 and come back on,
    // music again announced before sound.
    AudioManager::StopSoundWhenPlayVideo(true);

    EXPECT_TRUE(AudioManager::isSoundEnabled());
    EXPECT_TRUE(AudioManager::isMusicEnabled());
    EXPECT_EQ(log.events, (Events{{"music", true}, {"sound", true}}));

    // A setter after the video stores as usual.
    AudioManager::StopSoundWhenPlayVideo(false);
    // The toggle starts from the muted value in memory, so music goes from false to true and 0 is
    // stored. Starting from the stored 0, which means on, would have turned it off and stored 1.
    AudioManager::ToggleMusicStatus();
    EXPECT_TRUE(AudioManager::isMusicEnabled());
    EXPECT_EQ(Stored("isMusicEnabled"), 0);
}

TEST_F(AudioManagerTest, VideoEndRestoresFromTheStoreNotFromMemory) {
    struct Case {
        const char* what;
        std::optional<int> sound, music;
        bool soundOn, musicOn;
    };
    // For the second row, sound is stored as 1 and set to true in memory; the restore must bring
    // it to false, which only a read of the store can do.
    const std::vector<Case> cases = {
        {"nothing stored counts as on", std::nullopt, std::nullopt, true, true},
        {"sound stored off", 1, 0, false, true},
        {"music stored off", 0, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store("isSoundEnabled", c.sound);
        Store("isMusicEnabled", c.music);
        // In memory the opposite of the store, as after a mute or a stray direct write.
        AudioManager::SoundStatus() = !c.soundOn;
        AudioManager::MusicStatus() = !c.musicOn;
        log.events.clear();

        AudioManager::StopSoundWhenPlayVideo(true);

        EXPECT_EQ(AudioManager::isSoundEnabled(), c.soundOn);
        EXPECT_EQ(AudioManager::isMusicEnabled(), c.musicOn);
        EXPECT_EQ(log.events, (Events{{"music", c.musicOn}, {"sound", c.soundOn}}));
        // Both sides are optionals, so the first row passes only if the restore leaves the missing
        // keys missing, unlike start-up, which writes them.
        EXPECT_EQ(Stored("isSoundEnabled"), c.sound) << "absent keys stay absent";
        EXPECT_EQ(Stored("isMusicEnabled"), c.music);
    }
}

TEST(AudioManagerWithoutEngine, SwitchesStillChangeAndAnnounceWithDefaultsForReads) {
    // With a live engine the store would be reachable and this test would no longer exercise the
    // fallback path.
    if (engine::Engine::Current() != nullptr)
        GTEST_SKIP() << "an engine outlives the fixtures in this run";
    // There is no fixture here to do this in SetUp.
    ScrambleSwitches();
    NoticeLog log;

    AudioManager::initAudioStatus();
    // Start-up left sound on by default, so the toggle turns it off and adds the fourth event.
    AudioManager::ToggleSoundStatus();

    EXPECT_FALSE(AudioManager::isSoundEnabled());
    EXPECT_TRUE(AudioManager::isMusicEnabled());
    EXPECT_FALSE(AudioManager::isVibrateEnabled());
    EXPECT_EQ(log.events,
              (Events{{"sound", true}, {"music", true}, {"vibrate", false}, {"sound", false}}));
}

}  // namespace
