/*
 * Runs the sound replacer from start to finish against canned web answers and checks what it
 * leaves behind. A test stores a list and a folder page under the server address, makes a
 * replacer, starts it and steps frames, because a run advances only as frames pass. The outcome is
 * then read from several sides: the requests made, the replacer's two tables, the status label,
 * the files under the data folder and the clip that really plays. Several tests go on to destroy
 * the replacer and make another over the same data folder, which stands for a restart of the game.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SoundReplacerFixture.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/ExtentionMenthods.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/AudioReplaceManager.h"
#include "frame/audio/ReplaceSounds.h"
#include "frame/windows/InputController.h"
#include "profile/XMLParser.h"
#include "support/RecordingWebRequest.h"
#include "support/TempFolder.h"
#include "support/WavBytes.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::GameObject;
using platform::RecordingWebRequest;
using Requests = std::vector<std::string>;

namespace {

using sound_replacer_test::kFolder;
using sound_replacer_test::kList;
using sound_replacer_test::kServer;

// Both values go in as they stand, with no XML escaping, so a test's tag or stem must not hold a
// quote, an ampersand or an angle bracket.
std::string Entry(const std::string& tag, const std::string& stem) {
    return "<audio tag=\"" + tag + "\" audioToReplace=\"" + stem + "\"/>";
}

// Order and repeated tags are kept. The tests rely on both: the first entry for a tag wins, and so
// does the first clip that names a shared recording.
std::string ListOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<AudioDetails>";
    for (const auto& [tag, stem] : entries)
        out += Entry(tag, stem);
    return out + "</AudioDetails>";
}

// A folder listing page as a plain web server writes one: double-quoted links.
std::string PageOf(const std::vector<std::string>& names) {
    // Names are joined as std::string, by length, so one with a NUL byte inside reaches the page
    // whole.
    std::string out = "<!DOCTYPE HTML>\n<html><head><meta charset=\"utf-8\"></head><body><ul>";
    for (const std::string& name : names)
        out += "<li><a href=\"" + name + "\">" + name + "</a></li>";
    return out + "</ul></body></html>";
}

// Adds to the shared fixture the scene objects a run reports to and the helpers that serve a set
// and listen to the result.
class SoundReplacerTest : public sound_replacer_test::Fixture {
  protected:
    SoundReplacerTest() : Fixture("sound-replacer") {}

    void TearDown() override {
        // The input gate is process state; a panel test must not leave it closed.
        Quillmoor::Controllers::InputController::EnableInput(false);
        // GoogleTest calls just the most derived TearDown, so the base one has to be called here.
        // Without it the development switch, the folders and the environment would carry over into
        // later tests, and the temporary root would stay on disk.
        Fixture::TearDown();
    }

    // A replacer in the scene with the panel's label and button handed over.
    AudioReplaceManager* MakeReplacer() {
        // The replacer works out its server address while it comes up in here, before a frame has
        // passed. Settings, environment and build switch must therefore be in place before this
        // call. The label and the button are handed over after that, and a stored set is loaded
        // over the frames that follow.
        GameObject* tools = GameObject::Create("SoundTools");
        AudioReplaceManager* replacer = tools->AddComponent<AudioReplaceManager>();
        GameObject* labelHolder = GameObject::Create("Status");
        label = labelHolder->AddComponent<engine::Text>();
        GameObject* buttonHolder = GameObject::Create("Start");
        button = buttonHolder->AddComponent<engine::Button>();
        replacer->replaced_Text = label;
        replacer->replaceAudioButton = button;
        return replacer;
    }

    // Serves a list and a page naming `pageNames`, each recording a small WAV.
    void ServeSet(const std::vector<std::pair<std::string, std::string>>& entries,
                  const std::vector<std::string>& pageNames) {
        // A second call replaces the list and the page, but recordings served earlier stay
        // available until the web double is reset.
        web.Serve(kList, ListOf(entries));
        web.Serve(kFolder, PageOf(pageNames));
        for (const std::string& name : pageNames)
            web.Serve(kFolder + name, WavBytes());
    }

    // What the replacer plays in place of the game clip named `name`.
    std::string Played(const std::string& name) {
        // Sends a clip that has just a name through the game's own play call and reads back which
        // clip the source logged. A replaced name gives the recording's stem, an unreplaced one
        // gives the name itself.
        GameObject* speaker = GameObject::Create("Speaker");
        auto* source = speaker->AddComponent<engine::AudioSource>();
        source->SetPlayOnAwake(false);
        ExtentionMenthods::audio_playOneShot(source, std::make_shared<engine::AudioClip>(name));
        // An empty result means that nothing was played, which a test can tell apart from the clip
        // keeping its own sound.
        const std::string played = source->Log().empty() ? "" : source->Log().back().clip;
        engine::Object::Destroy(speaker);
        return played;
    }

    // Both point at the objects of the latest MakeReplacer call. The scene owns them, so nothing
    // is deleted here.
    engine::Text* label = nullptr;
    engine::Button* button = nullptr;
};

TEST_F(SoundReplacerTest, ARunReplacesTheListedClipsByNameAndKeepsTheFiles) {
    // Three clips are named by four entries, one for each outcome: replaced, repeated, matched by
    // exact case, and listed without a recording on the page.
    const std::string list = ListOf({{"ButtonTapSound", "tap_v2"},
                                     {"ButtonTapSound", "tap_v3"},  // a second entry is ignored
                                     {"coin", "Coin_Bright"},
                                     {"win", "fanfare"}});
    web.Serve(kList, list);
    // "coin_bright.wav" differs in case only and is not the listed stem; "fanfare.wav" is not
    // on the page, so "win" keeps its clip silently; "other.wav" is wanted by nobody.
    web.Serve(kFolder, PageOf({"tap_v2.wav", "tap_v3.wav", "coin_bright.wav", "Coin_Bright.wav",
                               "other.wav"}));
    // Only the two recordings that should be fetched are served. A request for any other would
    // show in the request list checked below.
    web.Serve(kFolder + "tap_v2.wav", WavBytes(64));
    web.Serve(kFolder + "Coin_Bright.wav", WavBytes(128, 2));
    AudioReplaceManager* replacer = MakeReplacer();

    replacer->StartReplacingAudio();
    // The button is already off when the call returns, before the first frame, so it cannot be
    // pressed again during the run.
    EXPECT_FALSE(button->Interactable());
    // Thirty steps of a sixtieth make half a second of game time, enough for the whole chain of
    // list, page and recordings.
    Frames();

    EXPECT_TRUE(button->Interactable());
    // Compared whole and in order: the list first, then the page, then one request per recording
    // that is both listed and on the page. "win" asks for nothing.
    EXPECT_EQ(web.Requested(),
              (Requests{kList, kFolder, kFolder + "tap_v2.wav", kFolder + "Coin_Bright.wav"}));
    EXPECT_EQ(replacer->dict_audioToReplace,
              (std::map<std::string, std::string>{
                  {"ButtonTapSound", "tap_v2"}, {"coin", "Coin_Bright"}, {"win", "fanfare"}}));
    // "win" is in the table of wanted names but has no clip here, so the two tables may differ in
    // size.
    EXPECT_EQ(replacer->dict_downloadedFiles.size(), 2u);
    // An assertion that ends the test, because the next lines dereference the clip.
    ASSERT_TRUE(replacer->dict_downloadedFiles["coin"]);
    EXPECT_EQ(replacer->dict_downloadedFiles["coin"]->Channels(), 2);
    // 128 frames of 2 channels give 128 * 2 = 256 samples.
    EXPECT_EQ(replacer->dict_downloadedFiles["coin"]->Samples().size(), 256u);

    EXPECT_EQ(Played("ButtonTapSound"), "tap_v2");
    EXPECT_EQ(Played("coin"), "Coin_Bright");
    EXPECT_EQ(Played("win"), "win");

    // One line for each clip really replaced. "win" is missing without an error line, since a
    // recording that is not on the page is no failure.
    EXPECT_EQ(label->GetText(),
              "Replaced sounds are : \nButtonTapSound-->tap_v2\ncoin-->Coin_Bright");
    EXPECT_EQ(FilesUnder(data),
              (std::vector<std::string>{"Sounds/AudioDetails.xml", "Sounds/Coin_Bright.wav",
                                        "Sounds/tap_v2.wav"}));
    // The list is stored exactly as served, with the repeated "ButtonTapSound" entry still in it.
    // A restart has to apply the same first-entry rule again.
    EXPECT_EQ(engine::FileSystem::ReadText(data / "Sounds/AudioDetails.xml").value, list);
    EXPECT_TRUE(replacer->FileExist("tap_v2.wav"));
    EXPECT_TRUE(replacer->FileExist("AudioDetails.xml"));
    EXPECT_FALSE(replacer->FileExist("../data/Sounds/tap_v2.wav"));
}

TEST_F(SoundReplacerTest, ARecordingNamedForSeveralClipsGoesToTheFirstListed) {
    // The first listed clip sorts last by name, so a table walked by name picks another.
    ServeSet({{"zeta", "shared"}, {"alpha", "shared"}, {"mid", "shared"}, {"beta", "own"}},
             {"shared.wav", "own.wav"});
    AudioReplaceManager* replacer = MakeReplacer();
    replacer->StartReplacingAudio();
    Frames();

    // The lines follow the list, not the alphabet: "zeta" comes before "beta". "alpha" and "mid"
    // lost the shared recording and are not reported.
    EXPECT_EQ(label->GetText(), "Replaced sounds are : \nzeta-->shared\nbeta-->own");
    EXPECT_EQ(Played("zeta"), "shared");
    EXPECT_EQ(Played("alpha"), "alpha");
    EXPECT_EQ(Played("mid"), "mid");
    EXPECT_EQ(Played("beta"), "own");

    // A restart reloads the stored set and gives the recording to the same clip.
    engine::Object::Destroy(replacer->gameObject());
    Frames(1);
    // Drops the served answers as well as the recorded requests, so the reload below can draw on
    // nothing but the disk.
    web.Reset();
    replacer = MakeReplacer();
    Frames(10);
    EXPECT_TRUE(web.Requested().empty());
    // "zeta" and "beta". The clips that lost the shared recording hold no entry, not even after a
    // reload.
    EXPECT_EQ(replacer->dict_downloadedFiles.size(), 2u);
    EXPECT_EQ(Played("zeta"), "shared");
    EXPECT_EQ(Played("alpha"), "alpha");
    EXPECT_EQ(Played("beta"), "own");
}

TEST_F(SoundReplacerTest, OldReplacementsPlayUntilTheNewSetIsInAndASecondStartIsRefused) {
    ServeSet({{"coin", "coin_a"}}, {"coin_a.wav"});
    AudioReplaceManager* replacer = MakeReplacer();
    replacer->StartReplacingAudio();
    Frames();
    ASSERT_EQ(Played("coin"), "coin_a");

    // The requests of the first run stay in the record, which is why the check further down
    // compares against a count taken midway.
    ServeSet({{"coin", "coin_b"}}, {"coin_b.wav"});
    // From here on requests are recorded but their answers wait for Release, which freezes the run
    // between its steps.
    web.SetHolding(true);
    replacer->StartReplacingAudio();
    Frames(3);
    replacer->StartReplacingAudio();  // refused: one run at a time
    EXPECT_EQ(Played("coin"), "coin_a");
    // Taken while the list request is still unanswered, so what comes after it is the page and one
    // recording. A second run, had it been accepted, would add requests of its own.
    const std::size_t asked = web.Requested().size();
    // Each request is sent only after the answer before it, so the run needs three releases, for
    // list, page and recording. The remaining rounds are slack.
    for (int i = 0; i < 10; ++i) {
        web.Release();
        Frames(3);
    }
    EXPECT_EQ(web.Requested().size(), asked + 2);  // the page and one recording
    EXPECT_EQ(Played("coin"), "coin_b");
    // The new set takes the place of the old one as a whole: coin_a.wav is gone although nothing
    // else replaced that file.
    EXPECT_EQ(FilesUnder(data),
              (std::vector<std::string>{"Sounds/AudioDetails.xml", "Sounds/coin_b.wav"}));
}

// Each case puts one bad name in both the list and the page, next to a good one. The bad name must
// leave no request, table entry or file, while the good one is installed as usual.
TEST_F(SoundReplacerTest, NamesThatWouldLeaveTheSoundsFolderAreRefused) {
    struct Case {
        const char* name;
        std::string stem;    // as the list gives it
        std::string listed;  // as the page gives it
    };
    // Harmless-looking names such as "two words" or a sub-folder are refused too, so the rule is
    // stricter than staying inside the folder. The NUL name states its length, 3 + 1 + 9 = 13
    // bytes, because a plain literal would end after "nul". The non-ASCII literals are split
    // because the letters "be" would otherwise be read as further hex digits of the escape.
    const std::vector<Case> cases = {
        {"parent folder", "../escape", "../escape.wav"},
        {"deeper parent", "a/../../escape", "a/../../escape.wav"},
        {"absolute path", "/tmp/escape", "/tmp/escape.wav"},
        {"sub-folder", "sub/escape", "sub/escape.wav"},
        {"backslash", "..\\escape", "..\\escape.wav"},
        {"drive letter", "C:escape", "C:escape.wav"},
        {"double dot inside", "a..b", "a..b.wav"},
        {"NUL byte", "../nul", std::string("nul\0/../x.wav", 13)},
        {"blank", "two words", "two words.wav"},
        {"escaped separators", "%2e%2e%2fescape", "%2e%2e%2fescape.wav"},
        {"non-ASCII letters",
         "\xC3\xBC"
         "ber",
         "\xC3\xBC"
         "ber.wav"},
        {"hidden file", ".hidden", ".hidden.wav"},
        {"no stem", "", ".wav"},
        {"home folder", "~escape", "~/escape.wav"},
    };
    // The data folder is shared by all the cases, so from the second one on the new replacer finds
    // the set stored by the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain entry next to the hostile one still works.
        web.Reset();
        ServeSet({{"tap", "tap_ok"}, {"coin", c.stem}}, {"tap_ok.wav"});
        // Replaces the page that ServeSet stored, so that the bad name is offered as well.
        web.Serve(kFolder, PageOf({"tap_ok.wav", c.listed}));
        // With a real recording behind the bad name, its absence from the results comes from the
        // refusal and not from a failed download.
        web.Serve(kFolder + c.listed, WavBytes());
        AudioReplaceManager* replacer = MakeReplacer();

        replacer->StartReplacingAudio();
        Frames();

        EXPECT_EQ(web.Requested(), (Requests{kList, kFolder, kFolder + "tap_ok.wav"}));
        EXPECT_EQ(replacer->dict_audioToReplace,
                  (std::map<std::string, std::string>{{"tap", "tap_ok"}}));
        // Looks from the temporary root, one level above the data folder, so a file written beside
        // the sounds folder or above the data folder would be listed.
        EXPECT_EQ(FilesUnder(root), (std::vector<std::string>{"data/Sounds/AudioDetails.xml",
                                                              "data/Sounds/tap_ok.wav"}));
        // The status names the clip and not the refused file name, so whoever reads it can find
        // the entry in the list.
        EXPECT_NE(label->GetText().find("refused entry \"coin\""), std::string::npos)
            << label->GetText();
        EXPECT_NE(label->GetText().find("\ntap-->tap_ok"), std::string::npos);
        EXPECT_FALSE(replacer->FileExist(c.listed));
        engine::Object::Destroy(replacer->gameObject());
        Frames(1);
    }
    // A hostile page name is refused by itself too, with its reason in the status.
    web.Reset();
    ServeSet({{"tap", "tap_ok"}}, {"tap_ok.wav"});
    // The bad name ends in the very file name that is wanted, so it must not count as a match for
    // the "tap" entry. The good name after it must still be found.
    web.Serve(kFolder, PageOf({"../tap_ok.wav", "tap_ok.wav"}));
    AudioReplaceManager* replacer = MakeReplacer();
    replacer->StartReplacingAudio();
    Frames();
    EXPECT_NE(label->GetText().find("refused listed name \"../tap_ok.wav\": the name holds a "
                                    "folder separator"),
              std::string::npos)
        << label->GetText();
    EXPECT_EQ(web.Requested().back(), kFolder + "tap_ok.wav");
}

// A failure of the list or of the page stops a run before anything is swapped. The clips in
// memory, the table, the stored list and the files must all stay as the good run left them.
TEST_F(SoundReplacerTest, AFailedOrMalformedRunChangesNothing) {
    ServeSet({{"tap", "tap_v1"}}, {"tap_v1.wav"});
    AudioReplaceManager* replacer = MakeReplacer();
    replacer->StartReplacingAudio();
    Frames();
    ASSERT_EQ(Played("tap"), "tap_v1");
    // Holding the pointer lets the loop check that the very same clip object stays installed. It
    // also keeps the clip alive, so a new one cannot turn up at the same address.
    const std::shared_ptr<engine::AudioClip> working = replacer->dict_downloadedFiles["tap"];
    const std::vector<std::string> files = FilesUnder(data);
    const std::string storedList =
        engine::FileSystem::ReadText(data / "Sounds/AudioDetails.xml").value;

    struct Case {
        const char* name;
        std::function<void(RecordingWebRequest&)> serve;
        std::string status;  // the start of the status text
    };
    // Differs from the installed set in both a changed and an added entry, so even a partly
    // applied list would show.
    const std::string newList = ListOf({{"tap", "tap_v2"}, {"coin", "coin_v2"}});
    // Whatever is wrong with the list itself gives the same status. The last case serves a good
    // list and fails on the page, so the report has its usual heading followed by the error line.
    // The captured list is a local of this test, which outlives the calls.
    const std::vector<Case> cases = {
        {"list missing", [](RecordingWebRequest&) {}, "Audio file not found ... "},
        {"server unreachable",
         [](RecordingWebRequest& w) {
             w.Fail(kList, platform::WebError::ConnectFailed, "Connection refused");
         },
         "Audio file not found ... "},
        {"list not XML", [](RecordingWebRequest& w) { w.Serve(kList, "<html>oops"); },
         "Audio file not found ... "},
        {"list cut short",
         [](RecordingWebRequest& w) { w.Serve(kList, "<AudioDetails><audio tag=\"tap\" audioTo"); },
         "Audio file not found ... "},
        {"list empty", [](RecordingWebRequest& w) { w.Serve(kList, ""); },
         "Audio file not found ... "},
        {"listing page fails",
         [&](RecordingWebRequest& w) {
             w.Serve(kList, newList);
             w.Serve(kFolder, "busy", 500);
         },
         "Replaced sounds are : \nGET " + kFolder + ": HTTP 500 error " + kFolder},
    };
    // The same replacer goes through all the cases, so a change made by one failure would also
    // spoil the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        web.Reset();
        c.serve(web);

        replacer->StartReplacingAudio();
        Frames();

        // A find limited to position 0 is a test for a prefix, since details may follow the stated
        // start.
        EXPECT_EQ(label->GetText().rfind(c.status, 0), 0u) << label->GetText();
        EXPECT_EQ(replacer->dict_audioToReplace,
                  (std::map<std::string, std::string>{{"tap", "tap_v1"}}));
        EXPECT_EQ(replacer->dict_downloadedFiles["tap"], working);
        EXPECT_EQ(Played("tap"), "tap_v1");
        EXPECT_EQ(FilesUnder(data), files);
        EXPECT_EQ(engine::FileSystem::ReadText(data / "Sounds/AudioDetails.xml").value, storedList);
        // A failed run must hand the button back, or no further attempt could be started from it.
        EXPECT_TRUE(button->Interactable());
    }
}

// Past the page, a failure costs just the clip it concerns. The set is still swapped, so the
// failed clip falls back to its own sound and not to the replacement it had before.
TEST_F(SoundReplacerTest, AFailedRecordingAddsItsErrorLineAndTheOthersAreInstalled) {
    const std::string newList = ListOf({{"tap", "tap_v2"}, {"coin", "coin_v2"}});
    struct Case {
        const char* name;
        std::function<void(RecordingWebRequest&)> serve;
        std::string status;
        std::string kept;  // the clip whose recording arrived, and its stem
        std::string keptAs;
        std::string lost;  // the clip whose recording failed: it plays its own sound
    };
    // The first case leaves tap_v2.wav unserved, which the web double answers with a 404. The
    // second serves a page of markup under the recording's name, so the download succeeds and the
    // decoding fails. In both, the lines stand in list order, with the error in the place of the
    // clip that failed.
    const std::vector<Case> cases = {
        {"a recording fails to download",
         [](RecordingWebRequest& w) { w.Serve(kFolder + "coin_v2.wav", WavBytes()); },
         "Replaced sounds are : \nGET " + kFolder + "tap_v2.wav: HTTP 404 error tap_v2.wav" +
             "\ncoin-->coin_v2",
         "coin", "coin_v2", "tap"},
        {"a recording is not audio",
         [](RecordingWebRequest& w) {
             w.Serve(kFolder + "tap_v2.wav", WavBytes());
             w.Serve(kFolder + "coin_v2.wav", "<html>error page</html>");
         },
         "Replaced sounds are : \ntap-->tap_v2\nrefused recording \"coin_v2.wav\"", "tap", "tap_v2",
         "coin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        web.Reset();
        // Every case starts from an installed "tap_v1", so that a leftover of the old set can be
        // noticed.
        ServeSet({{"tap", "tap_v1"}}, {"tap_v1.wav"});
        AudioReplaceManager* replacer = MakeReplacer();
        replacer->StartReplacingAudio();
        Frames();
        ASSERT_EQ(Played("tap"), "tap_v1");

        web.Reset();
        web.Serve(kList, newList);
        web.Serve(kFolder, PageOf({"tap_v2.wav", "coin_v2.wav"}));
        c.serve(web);
        replacer->StartReplacingAudio();
        Frames();

        EXPECT_EQ(label->GetText().rfind(c.status, 0), 0u) << label->GetText();
        // The clip that failed keeps its entry in this table. What plays depends on the downloaded
        // clips, not on this table alone.
        EXPECT_EQ(replacer->dict_audioToReplace,
                  (std::map<std::string, std::string>{{"coin", "coin_v2"}, {"tap", "tap_v2"}}));
        EXPECT_EQ(Played(c.kept), c.keptAs);
        EXPECT_EQ(Played(c.lost), c.lost);
        // tap_v1.wav is removed even when tap_v2.wav did not arrive.
        EXPECT_EQ(FilesUnder(data), (std::vector<std::string>{"Sounds/AudioDetails.xml",
                                                              "Sounds/" + c.keptAs + ".wav"}));
        EXPECT_EQ(engine::FileSystem::ReadText(data / "Sounds/AudioDetails.xml").value, newList);
        EXPECT_TRUE(button->Interactable());

        // A restart reloads the set as it was installed.
        engine::Object::Destroy(replacer->gameObject());
        Frames(1);
        web.Reset();
        replacer = MakeReplacer();
        Frames(10);
        // The stored list still names the recording that failed, yet a reload does not try to
        // fetch it again.
        EXPECT_TRUE(web.Requested().empty());
        EXPECT_EQ(Played(c.kept), c.keptAs);
        EXPECT_EQ(Played(c.lost), c.lost);
        engine::Object::Destroy(replacer->gameObject());
        Frames(1);
    }
}

// A well-formed list without entries is a valid answer, unlike the empty or broken lists that
// leave the set alone. It removes the replacements.
TEST_F(SoundReplacerTest, AListWithoutSoundsClearsTheSet) {
    ServeSet({{"tap", "tap_v1"}}, {"tap_v1.wav"});
    AudioReplaceManager* replacer = MakeReplacer();
    replacer->StartReplacingAudio();
    Frames();
    ASSERT_EQ(Played("tap"), "tap_v1");

    web.Reset();
    web.Serve(kList, "<AudioDetails/>");
    replacer->StartReplacingAudio();
    Frames();

    EXPECT_EQ(label->GetText(), "No sounds available at this moment ... ");
    // With nothing wanted, the run ends after the list and does not ask for the page.
    EXPECT_EQ(web.Requested(), (Requests{kList}));
    EXPECT_TRUE(replacer->dict_audioToReplace.empty());
    EXPECT_EQ(Played("tap"), "tap");
    // The empty list is stored while the recordings go, so a restart finds no replacements either.
    EXPECT_EQ(FilesUnder(data), (std::vector<std::string>{"Sounds/AudioDetails.xml"}));
}

TEST_F(SoundReplacerTest, ARestartReloadsTheLastSetWithoutTheNetwork) {
    const fs::path sounds = data / "Sounds";
    fs::create_directories(sounds);
    // One entry for each way a stored name can turn out: a good file, a damaged one, a refused
    // name and a file that is absent.
    engine::FileSystem::WriteText(
        sounds / "AudioDetails.xml",
        ListOf(
            {{"tap", "tap_v2"}, {"coin", "coin_v2"}, {"win", "../../escape"}, {"lose", "gone"}}));
    engine::FileSystem::WriteText(sounds / "tap_v2.wav", WavBytes(32));
    engine::FileSystem::WriteText(sounds / "coin_v2.wav", "damaged on disk");
    // Lies beside the sounds folder and is no part of the set, so the clean-up must leave it in
    // place.
    engine::FileSystem::WriteText(data / "escape.wav", WavBytes(32));
    // A run cut short leaves its staging folder; the start clears it.
    fs::create_directories(data / "Sounds.download");

    AudioReplaceManager* replacer = MakeReplacer();
    // No run is started here: making the replacer and letting frames pass is enough to load the
    // stored set.
    Frames(10);

    EXPECT_TRUE(web.Requested().empty());
    // "win" is dropped because its name is refused. "coin" and "lose" stay in the table although
    // neither has a clip to play.
    EXPECT_EQ(replacer->dict_audioToReplace,
              (std::map<std::string, std::string>{
                  {"coin", "coin_v2"}, {"lose", "gone"}, {"tap", "tap_v2"}}));
    EXPECT_EQ(Played("tap"), "tap_v2");
    EXPECT_EQ(Played("coin"), "coin");  // it did not decode: refused and deleted
    EXPECT_EQ(Played("win"), "win");
    EXPECT_EQ(FilesUnder(data), (std::vector<std::string>{"Sounds/AudioDetails.xml",
                                                          "Sounds/tap_v2.wav", "escape.wav"}));
    EXPECT_FALSE(fs::exists(data / "Sounds.download"));
}

TEST_F(SoundReplacerTest, AReleaseBuildNeitherFetchesNorReloads) {
    // The build's own switch follows the build option.
#ifdef SPOT_DEVELOPMENT_BUILD
    EXPECT_TRUE(builtDevelopment_);
#else
    EXPECT_FALSE(builtDevelopment_);
#endif
    // The fixture turned the switch on, so it is turned off here, before the replacer comes up and
    // could load the stored set.
    Constants::isDevelopmentBuild() = false;
    const fs::path sounds = data / "Sounds";
    fs::create_directories(sounds);
    engine::FileSystem::WriteText(sounds / "AudioDetails.xml", ListOf({{"tap", "tap_v2"}}));
    engine::FileSystem::WriteText(sounds / "tap_v2.wav", WavBytes(32));
    // A stored set and a server set are both ready, so the switch alone accounts for nothing being
    // loaded or fetched.
    ServeSet({{"tap", "tap_v3"}}, {"tap_v3.wav"});

    AudioReplaceManager* replacer = MakeReplacer();
    Frames(5);
    replacer->StartReplacingAudio();
    Frames();

    EXPECT_TRUE(web.Requested().empty());
    EXPECT_TRUE(replacer->dict_audioToReplace.empty());
    EXPECT_EQ(Played("tap"), "tap");
    EXPECT_EQ(label->GetText(), "Sound replacement is available in development builds only ... ");
    EXPECT_EQ(FilesUnder(data),
              (std::vector<std::string>{"Sounds/AudioDetails.xml", "Sounds/tap_v2.wav"}));

    // The panel offers nothing either.
    GameObject* panel = GameObject::Create("ReplaceSounds");
    // Kept inactive while its fields are filled in, because the panel acts on them as it becomes
    // active.
    panel->SetActive(false);
    auto* soundsPanel = panel->AddComponent<ReplaceSounds>();
    soundsPanel->replaceText = label;
    soundsPanel->replaceButton = button;
    panel->SetActive(true);
    EXPECT_FALSE(button->Interactable());
    soundsPanel->StartReplace();
    Frames();
    EXPECT_TRUE(web.Requested().empty());
}

// The environment variable goes before the stored setting, and the built-in address serves when
// neither is given. The product folder is added once, with a slash put in where the base lacks
// one.
TEST_F(SoundReplacerTest, TheServerAddressIsASettingReadOnceWithTheProductFolder) {
    struct Case {
        const char* name;
        const char* stored;    // null: nothing stored
        const char* variable;  // null: unset
        std::string soundpath;
    };
    // A refused address leaves the path empty and does not fall back to the built-in one.
    const std::vector<Case> cases = {
        {"built-in default", nullptr, nullptr, "http://127.0.0.1:8000/SpotDifference/"},
        {"stored, without a final slash", "http://10.0.0.5:9000/sounds", nullptr,
         "http://10.0.0.5:9000/sounds/SpotDifference/"},
        {"the environment wins", "http://10.0.0.5:9000/", "https://designer.local/",
         "https://designer.local/SpotDifference/"},
        {"a file address is refused", "file:///etc/", nullptr, ""},
        {"a script address is refused", "javascript:alert(1)", nullptr, ""},
        {"blanks are refused", "http://host/a b/", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sources outlive a pass of the loop, and the fixture has stored an address too, so
        // each case sets or clears both.
        if (c.stored != nullptr)
            engine.Settings().SetString(AudioReplaceManager::kServerKey, c.stored);
        else
            engine.Settings().DeleteKey(AudioReplaceManager::kServerKey);
        if (c.variable != nullptr)
            ::setenv(AudioReplaceManager::kServerVariable, c.variable, 1);
        else
            ::unsetenv(AudioReplaceManager::kServerVariable);
        web.Reset();
        AudioReplaceManager* replacer = MakeReplacer();
        EXPECT_EQ(replacer->Soundpath, c.soundpath);

        // Showing the replacer again does not grow the address.
        replacer->gameObject()->SetActive(false);
        // Becoming active a second time must not append the folder again, as in
        // "SpotDifference/SpotDifference/".
        replacer->gameObject()->SetActive(true);
        EXPECT_EQ(replacer->Soundpath, c.soundpath);

        replacer->StartReplacingAudio();
        // Nothing is served, so the run fails. Its first request is all that this test needs.
        Frames(5);
        if (c.soundpath.empty()) {
            EXPECT_TRUE(web.Requested().empty());
            EXPECT_EQ(label->GetText(), "No sound server address is set ... ");
        } else {
            EXPECT_EQ(web.Requested().front(), c.soundpath + "AudioDetails.xml");
        }
        engine::Object::Destroy(replacer->gameObject());
        Frames(1);
    }
}

TEST_F(SoundReplacerTest, ThePanelHandsOverItsLabelAndStartsARunOnlyWhileInputIsOpen) {
    using Quillmoor::Controllers::InputController;
    ServeSet({{"tap", "tap_v2"}}, {"tap_v2.wav"});
    AudioReplaceManager* replacer = MakeReplacer();
    // Cleared so that the values found below can have come from the panel alone.
    replacer->replaced_Text = nullptr;
    replacer->replaceAudioButton = nullptr;

    GameObject* panel = GameObject::Create("ReplaceSounds");
    panel->SetActive(false);
    auto* soundsPanel = panel->AddComponent<ReplaceSounds>();
    soundsPanel->replaceText = label;
    soundsPanel->replaceButton = button;
    panel->SetActive(true);
    // The panel was given no replacer, so it has found the one in the scene by itself.
    EXPECT_EQ(replacer->replaced_Text.Get(), label);
    EXPECT_EQ(replacer->replaceAudioButton.Get(), button);

    // With the gate closed, the press is dropped and not kept for later: the run below starts from
    // a new press.
    InputController::DisableInput(false);
    soundsPanel->StartReplace();
    Frames(5);
    EXPECT_TRUE(web.Requested().empty());

    InputController::EnableInput(false);
    soundsPanel->StartReplace();
    EXPECT_FALSE(InputController::canInput());  // closed for half a second
    // Sixty steps are one second, longer than the half second the gate stays shut, and enough for
    // the run to finish.
    Frames(60);
    EXPECT_TRUE(InputController::canInput());
    EXPECT_EQ(Played("tap"), "tap_v2");
    EXPECT_EQ(label->GetText(), "Replaced sounds are : \ntap-->tap_v2");
}

}  // namespace
