// The sound list is read without its document type: an entity it declares, whether it points
// at another file or holds text of its own, never turns into a recording name, in a run and in
// the reload at the next start.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SoundReplacerFixture.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ObjectWorld.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/audio/AudioReplaceManager.h"
#include "profile/XMLParser.h"
#include "support/RecordingWebRequest.h"
#include "support/TempFolder.h"
#include "support/WavBytes.h"

using namespace spotdiff;

namespace fs = std::filesystem;

namespace {

using sound_replacer_test::kFolder;
using sound_replacer_test::kList;

class SoundListEntitiesTest : public sound_replacer_test::Fixture {
  protected:
    SoundListEntitiesTest() : Fixture("sound-list-entities") {}

    void SetUp() override {
        Fixture::SetUp();
        // What an external entity would pull in: a name the page offers.
        ASSERT_TRUE(engine::FileSystem::WriteText(root / "secret.txt", "tap_v3").Ok());
    }

    // A list whose entries name their recordings through entities it declares, next to one
    // plain entry.
    std::string HostileList() const {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<!DOCTYPE AudioDetails [\n"
               "  <!ENTITY secret SYSTEM \"file://" +
               (root / "secret.txt").generic_string() +
               "\">\n"
               "  <!ENTITY stem \"coin_v2\">\n"
               "]>\n"
               "<AudioDetails>"
               "<audio tag=\"tap\" audioToReplace=\"&secret;\"/>"
               "<audio tag=\"coin\" audioToReplace=\"&stem;\"/>"
               "<audio tag=\"win\" audioToReplace=\"win_ok\"/>"
               "</AudioDetails>";
    }

    AudioReplaceManager* MakeReplacer() {
        auto* replacer =
            engine::GameObject::Create("SoundTools")->AddComponent<AudioReplaceManager>();
        label_ = engine::GameObject::Create("Status")->AddComponent<engine::Text>();
        replacer->replaced_Text = label_;
        return replacer;
    }

    engine::Text* label_ = nullptr;
};

TEST_F(SoundListEntitiesTest, DeclaredEntitiesNeverBecomeRecordingNames) {
    web.Serve(kList, HostileList());
    std::string page = "<html><body>";
    for (const char* name : {"tap_v3.wav", "coin_v2.wav", "win_ok.wav"}) {
        page += "<a href=\"" + std::string(name) + "\">" + name + "</a>";
        web.Serve(kFolder + name, WavBytes());
    }
    web.Serve(kFolder, page + "</body></html>");
    AudioReplaceManager* replacer = MakeReplacer();

    replacer->StartReplacingAudio();
    Frames();

    const std::map<std::string, std::string> plainOnly{{"win", "win_ok"}};
    EXPECT_EQ(replacer->dict_audioToReplace, plainOnly);
    EXPECT_EQ(web.Requested(), (std::vector<std::string>{kList, kFolder, kFolder + "win_ok.wav"}))
        << "neither the file's text nor the declared text named a recording to fetch";
    for (const char* tag : {"tap", "coin"}) {
        EXPECT_NE(label_->GetText().find("refused entry \"" + std::string(tag) + "\""),
                  std::string::npos)
            << label_->GetText();
    }

    // The stored copy of that list is read the same way at the next start, even with the
    // recordings an entity would have named lying in the sounds folder.
    const fs::path sounds = data / "Sounds";
    for (const char* name : {"tap_v3.wav", "coin_v2.wav"})
        ASSERT_TRUE(engine::FileSystem::WriteText(sounds / name, WavBytes()).Ok());
    engine::Object::Destroy(replacer->gameObject());
    Frames(1);
    AudioReplaceManager* restarted = MakeReplacer();
    Frames();
    EXPECT_EQ(restarted->dict_audioToReplace, plainOnly);
    EXPECT_EQ(restarted->dict_downloadedFiles.count("tap"), 0u);
    EXPECT_EQ(restarted->dict_downloadedFiles.count("coin"), 0u);
    EXPECT_EQ(restarted->dict_downloadedFiles.count("win"), 1u);
}

}  // namespace
