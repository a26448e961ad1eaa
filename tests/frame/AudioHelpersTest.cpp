/*
 * Checks the audio helper functions, which play a clip on an audio source, a placed object or a
 * plain object. Each helper may consult the sound or music switch, looks up a replacement clip by
 * name in the AudioReplaceManager and then asks the source to play. The tests read the outcome
 * from the source's request log, so no sound is needed. The switches are static, so the fixture
 * sets both before and after every test.
 */
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/SceneManager.h"
#include "frame/ExtentionMenthods.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/AudioReplaceManager.h"

using namespace spotdiff;

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using Quillmoor::Controllers::AudioManager;
using Ext = ExtentionMenthods;

namespace {

using ClipPtr = std::shared_ptr<AudioClip>;
using Requests = std::vector<std::string>;

// The source's request log as "Kind clip" lines, with " +delay" for delayed plays.
Requests Logged(const AudioSource& source) {
    // Turning requests into text lets a test compare kind, clip and delay in one go and gives
    // readable failures.
    Requests out;
    for (const AudioSource::Request& r : source.Log()) {
        std::string line;
        switch (r.kind) {
            case AudioSource::Request::Kind::Play:
                line = "Play";
                break;
            case AudioSource::Request::Kind::PlayOneShot:
                line = "PlayOneShot";
                break;
            default:
                line = "Other";
                break;
        }
        line += " " + r.clip;
        // The delay is cut to three characters, so 0.5 gives " +0.5" and 2.0 gives " +2.0". Plays
        // without a delay get no suffix.
        if (r.delay > 0.0)
            line += " +" + std::to_string(r.delay).substr(0, 3);
        out.push_back(line);
    }
    return out;
}

// Both accessors return references to shared state, so assigning to them changes what the helpers
// see.
void SetSwitches(bool sound, bool music) {
    AudioManager::SoundStatus() = sound;
    AudioManager::MusicStatus() = music;
}

// Holds one speaker with a silent, clipless source, the usual target of the helpers.
class AudioHelpersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetSwitches(true, true);
        speaker = GameObject::Create("Speaker");
        source = speaker->AddComponent<AudioSource>();
        // Keeps the source from logging a play of its own, so that the log holds just what the
        // helpers ask for.
        source->SetPlayOnAwake(false);
    }
    void TearDown() override { SetSwitches(true, true); }

    // The replacer's table, creating the replacer as a playback would.
    std::map<std::string, ClipPtr>& Table() {
        // Calling Instance creates the replacer if there is none, so a test that needs to see the
        // first creation must not use this before it.
        return AudioReplaceManager::Instance()->dict_downloadedFiles;
    }

    engine::Engine engine;
    // Declared after the engine it is built from, and therefore destroyed before it.
    engine::ObjectWorld world{engine};
    GameObject* speaker = nullptr;
    AudioSource* source = nullptr;
    const ClipPtr tap = std::make_shared<AudioClip>("tap");
};

// Every helper that plays, in one shape: the target is `speaker` (or its source), the clip
// is given.
struct Form {
    const char* name;
    std::function<void(GameObject*, AudioSource*, const ClipPtr&)> call;
    // Selects the kind of request that the log should show, and whether the source's own clip is
    // expected to change.
    bool oneShot;
    // What the form adds to a logged request: the delay of a delayed play.
    std::string suffix;
};

// The order matters: the switch test picks entries by index, 0 to 2 for the one-shots, 3 to 5 for
// the plays and 6 for the delayed play. New forms belong at the end.
const std::vector<Form>& Forms() {
    static const std::vector<Form> forms = {
        {"one-shot, source",
         [](GameObject*, AudioSource* s, const ClipPtr& c) { Ext::audio_playOneShot(s, c); }, true,
         ""},
        {"one-shot, placed object",
         [](GameObject* o, AudioSource*, const ClipPtr& c) {
             // The rect selects the overload for placed objects, which finds the source through
             // the object that the rect belongs to.
             Ext::audio_playOneShot(&o->rect(), c, false);
         },
         true, ""},
        {"one-shot, plain object",
         [](GameObject* o, AudioSource*, const ClipPtr& c) { Ext::audio_playOneShot(o, c); }, true,
         ""},
        {"play, source",
         [](GameObject*, AudioSource* s, const ClipPtr& c) { Ext::audio_play(s, c); }, false, ""},
        {"play, placed object",
         [](GameObject* o, AudioSource*, const ClipPtr& c) { Ext::audio_play(&o->rect(), c); },
         false, ""},
        {"play, plain object",
         [](GameObject* o, AudioSource*, const ClipPtr& c) { Ext::audio_play(o, c); }, false, ""},
        {"play delayed",
         [](GameObject*, AudioSource* s, const ClipPtr& c) { Ext::audio_playDelayed(s, c, 0.5); },
         false, " +0.5"},
    };
    return forms;
}

TEST_F(AudioHelpersTest, ForcedOneShotOnASourcePlaysWithTheSoundSwitchOff) {
    SetSwitches(false, false);

    Ext::audio_playOneShot(source, tap, true);
    Ext::audio_playOneShot(source, tap, false);
    Ext::audio_playOneShot(source, tap);

    // Of the three calls just the forced one gets through. Passing false and leaving the flag out
    // behave alike.
    EXPECT_EQ(Logged(*source), (Requests{"PlayOneShot tap"}));
    EXPECT_EQ(source->Clip(), nullptr) << "a one-shot leaves the source's clip alone";
}

// The helpers differ in which switch they obey, so each case sets the two switches to opposite
// values, or both off where neither should matter.
TEST_F(AudioHelpersTest, EachFormHonoursItsOwnSwitchOnly) {
    using Call = std::function<void(GameObject*, AudioSource*, const ClipPtr&)>;
    struct Case {
        const char* what;
        Call call;
        bool sound, music;
        Requests expected;
    };
    const Call oneShotSource = Forms()[0].call;
    // Not part of the shared forms, since the flag is set here. Unlike on a source, it does not
    // override the sound switch.
    const Call oneShotPlacedFlagged = [](GameObject* o, AudioSource*, const ClipPtr& c) {
        Ext::audio_playOneShot(&o->rect(), c, true);
    };
    const Call oneShotPlaced = Forms()[1].call;
    const Call oneShotPlain = Forms()[2].call;
    const Call playSource = Forms()[3].call;
    const Call playPlaced = Forms()[4].call;
    const Call playPlain = Forms()[5].call;
    const Call playDelayed = Forms()[6].call;
    const std::vector<Case> cases = {
        {"one-shot on a source, sound on", oneShotSource, true, false, {"PlayOneShot tap"}},
        {"one-shot on a source, sound off", oneShotSource, false, true, {}},
        {"one-shot on a placed object, sound on", oneShotPlaced, true, false, {"PlayOneShot tap"}},
        {"the placed object's flag does not force", oneShotPlacedFlagged, false, true, {}},
        {"one-shot on a plain object, sound on", oneShotPlain, true, false, {"PlayOneShot tap"}},
        {"one-shot on a plain object, sound off", oneShotPlain, false, true, {}},
        {"play on a source ignores both switches", playSource, false, false, {"Play tap"}},
        {"play on a placed object ignores both switches", playPlaced, false, false, {"Play tap"}},
        {"play on a plain object follows music, not sound", playPlain, false, true, {"Play tap"}},
        {"play on a plain object with music off", playPlain, true, false, {}},
        {"delayed play ignores both switches", playDelayed, false, false, {"Play tap +0.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        source->Stop();
        source->SetClip(nullptr);
        // Cleared after the stop, because a stop may be logged as well. Removing the clip keeps
        // one case from lending its clip to the next.
        source->ClearLog();
        SetSwitches(c.sound, c.music);

        c.call(speaker, source, tap);

        EXPECT_EQ(Logged(*source), c.expected);
    }
}

// Runs every form twice, with a clip that has a replacement and one that has none, to show that
// the lookup is common to them all.
TEST_F(AudioHelpersTest, EveryFormPlaysTheReplacementHeldUnderTheClipsName) {
    const ClipPtr designed = std::make_shared<AudioClip>("tap_designer");
    Table()["tap"] = designed;
    const ClipPtr close = std::make_shared<AudioClip>("close");

    for (const Form& form : Forms()) {
        SCOPED_TRACE(form.name);
        source->Stop();
        source->SetClip(nullptr);
        source->ClearLog();

        // Matched by name: another clip object called "tap" is replaced as well.
        form.call(speaker, source, std::make_shared<AudioClip>("tap"));
        form.call(speaker, source, close);

        // For the delayed form the expected lines become "Play tap_designer +0.5" and "Play close
        // +0.5".
        const std::string kind = form.oneShot ? "PlayOneShot " : "Play ";
        EXPECT_EQ(Logged(*source),
                  (Requests{kind + "tap_designer" + form.suffix, kind + "close" + form.suffix}));
        if (!form.oneShot) {
            EXPECT_EQ(source->Clip(), close) << "a clip without replacement is set as given";
        }
    }

    // The clip a play sets is the replacement.
    Ext::audio_play(source, tap);
    // One clip goes in and another ends up on the source, so callers cannot expect Clip to return
    // what they passed.
    EXPECT_EQ(source->Clip(), designed);
}

// Plays and one-shots treat a missing clip differently: a play falls back on the clip that the
// source holds, a one-shot does not.
TEST_F(AudioHelpersTest, WithoutAClipPlaysTakeTheSourcesClipAndOneShotsPlayNothing) {
    // Nothing anywhere: nothing is asked of the source.
    Ext::audio_play(source);
    Ext::audio_play(&speaker->rect());
    Ext::audio_play(speaker);
    Ext::audio_playDelayed(source, nullptr, 1.0);
    Ext::audio_playOneShot(source, nullptr, true);
    Ext::audio_playOneShot(&speaker->rect(), nullptr, false);
    Ext::audio_playOneShot(speaker, nullptr);
    // Even the forced one-shot leaves no trace, as the flag overrides the switch and not the need
    // for a clip.
    EXPECT_TRUE(source->Log().empty());
    EXPECT_EQ(source->Clip(), nullptr);

    // The source's own clip stands in for a missing one on plays, replacement included.
    const ClipPtr theme = std::make_shared<AudioClip>("theme");
    source->SetClip(theme);
    Ext::audio_play(source);
    Ext::audio_playDelayed(source, nullptr, 2.0);
    Table()["theme"] = std::make_shared<AudioClip>("theme_designer");
    Ext::audio_play(speaker);
    // The source holds "theme" by now, yet the one-shot does not borrow it, so the log below has
    // three entries and not four.
    Ext::audio_playOneShot(source, nullptr, true);

    EXPECT_EQ(Logged(*source), (Requests{"Play theme", "Play theme +2.0", "Play theme_designer"}));
}

// A target can be missing in three ways: a null pointer, an object without a source, and an object
// that is already destroyed but whose memory can still be read.
TEST_F(AudioHelpersTest, MissingTargetsPlayNothingAndDoNotCrash) {
    GameObject* mute = GameObject::Create("NoSource");
    GameObject* gone = GameObject::Create("Gone");
    AudioSource* goneSource = gone->AddComponent<AudioSource>();
    goneSource->SetPlayOnAwake(false);
    engine::Object::Destroy(gone);  // still in memory until the frame's release phase

    for (GameObject* target : {static_cast<GameObject*>(nullptr), mute, gone}) {
        Ext::audio_playOneShot(target, tap);
        Ext::audio_play(target, tap);
    }
    // The null target is left out here because taking its rect would dereference it; the null rect
    // is passed separately below.
    for (GameObject* target : {mute, gone}) {
        Ext::audio_playOneShot(&target->rect(), tap, true);
        Ext::audio_play(&target->rect(), tap);
    }
    // The cast picks the overload, since a bare nullptr would fit several of them.
    Ext::audio_playOneShot(static_cast<engine::RectTransform*>(nullptr), tap, true);
    Ext::audio_play(static_cast<engine::RectTransform*>(nullptr), tap);
    Ext::audio_playOneShot(static_cast<AudioSource*>(nullptr), tap, true);
    Ext::audio_play(static_cast<AudioSource*>(nullptr), tap);
    Ext::audio_playDelayed(nullptr, tap, 1.0);

    // The destroyed object still has its source, so an empty log shows that the helpers turned it
    // down rather than failing to find one.
    EXPECT_TRUE(goneSource->Log().empty());
    EXPECT_TRUE(source->Log().empty());

    EXPECT_EQ(Ext::audioSource(&speaker->rect()), source);
    EXPECT_EQ(Ext::audioSource(&mute->rect()), nullptr);
    EXPECT_EQ(Ext::audioSource(&gone->rect()), nullptr);
    EXPECT_EQ(Ext::audioSource(nullptr), nullptr);
    // Releases the destroyed object. It comes last because the checks above still read that object
    // and its source.
    engine.Step(1.0 / 60.0);
}

TEST_F(AudioHelpersTest, FirstPlaybackCreatesTheReplacerWhichOutlivesSceneLoads) {
    // Makes sure that the replacer found afterwards was created by the playback and was not there
    // before.
    ASSERT_EQ(engine::Object::FindObjectOfType<AudioReplaceManager>(), nullptr);

    Ext::audio_playOneShot(source, tap);

    AudioReplaceManager* replacer = engine::Object::FindObjectOfType<AudioReplaceManager>();
    ASSERT_NE(replacer, nullptr);
    EXPECT_EQ(AudioReplaceManager::Instance(), replacer);
    // Living in the survivor scene is what carries the replacer, and the table inside it, across
    // the scene load below.
    EXPECT_EQ(replacer->gameObject()->GetScene(), &world.Scenes().SurvivorScene());
    replacer->dict_downloadedFiles["tap"] = std::make_shared<AudioClip>("tap_designer");

    world.Scenes().LoadScene("Next", [](engine::Scene&) {});
    // A new speaker in the new scene; the fixture's own one belongs to the scene that was
    // replaced.
    GameObject* next = GameObject::Create("Speaker");
    AudioSource* nextSource = next->AddComponent<AudioSource>();
    nextSource->SetPlayOnAwake(false);
    Ext::audio_play(nextSource, tap);

    EXPECT_EQ(Logged(*nextSource), (Requests{"Play tap_designer"}));
    // The second playback found the existing replacer and did not create another.
    EXPECT_EQ(engine::Object::FindObjectsOfType<AudioReplaceManager>().size(), 1u);
}

// A replacer that was put into the scene by hand is adopted on the first playback, so no second
// one is created beside it.
TEST_F(AudioHelpersTest, AReplacerAlreadyInTheSceneIsTheOneConsulted) {
    GameObject* tools = GameObject::Create("SoundTools");
    auto* placed = tools->AddComponent<AudioReplaceManager>();
    placed->dict_downloadedFiles["tap"] = std::make_shared<AudioClip>("tap_designer");
    // A name with a null clip counts as having no replacement, and "close" is played as given.
    placed->dict_downloadedFiles["close"] = nullptr;  // an empty entry replaces nothing

    Ext::audio_playOneShot(source, tap);
    Ext::audio_playOneShot(source, std::make_shared<AudioClip>("close"));

    EXPECT_EQ(Logged(*source), (Requests{"PlayOneShot tap_designer", "PlayOneShot close"}));
    EXPECT_EQ(engine::Object::FindObjectsOfType<AudioReplaceManager>().size(), 1u);

    // A later copy is kept, but the first stays the one consulted.
    GameObject* copyHolder = GameObject::Create("MoreSoundTools");
    copyHolder->AddComponent<AudioReplaceManager>();
    // The frame gives the later replacer the chance to start up, so the checks below show that
    // doing so neither removes it nor puts it in the first one's place.
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(engine::Object::FindObjectsOfType<AudioReplaceManager>().size(), 2u);
    EXPECT_EQ(AudioReplaceManager::Instance(), placed);
}

}  // namespace
