/*
 * Runs the browser callback component inside a game harness and checks what it leaves in the
 * settings, its start flag, its log and its cover object. The start needs a loading screen, and
 * the first start also writes the initial settings, with isFBGameStart as the mark that this is
 * done. A separate test reads arrays from small resource files through the JSON reader.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cloud/WebCallBack.h"
#include "cloud/ZuJsonReader.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "support/GameHarness.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace {

using engine::GameObject;

class WebCallBackTest : public ::testing::Test {
  protected:
    engine::SettingsStore& Settings() { return game.GetEngine().Settings(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            game.Frame();
    }

    // Declared before the bridge because members are initialized in this order, and the bridge's
    // object is created while the harness already exists.
    engine::GameHarness game;
    WebCallBack* bridge = GameObject::Create("WebCallBack")->AddComponent<WebCallBack>();
};

TEST_F(WebCallBackTest, AFirstBrowserRunWritesItsSettingsOnce) {
    bridge->loadingScreen = GameObject::Create("LoadingScreen");
    bridge->localStorageAllStore("details");
    EXPECT_TRUE(bridge->isLevelStartCalled);
    EXPECT_EQ(Settings().GetInt("isFBGameStart"), 1);
    EXPECT_EQ(Settings().GetInt("livesCount"), 5);
    // Read with "" as the fallback, so getting "0" proves that the value was really written.
    EXPECT_EQ(Settings().GetString("lastLifeRefilledTime", ""), "0");
    EXPECT_EQ(Settings().GetInt("isFacebookLoginDone"), 1);
    EXPECT_EQ(Settings().GetString("MegaBonusLaunchTimeStamp", ""), "0");
    // A second call changes nothing.
    Settings().SetInt("livesCount", 2);
    bridge->localStorageAllStore("details");
    EXPECT_EQ(Settings().GetInt("livesCount"), 2);
}

TEST_F(WebCallBackTest, APreparedDeviceOnlyStarts) {
    // Sets the mark of an earlier run by hand; the lives count of 3 then has to survive the start
    // instead of being reset to 5.
    Settings().SetInt("isFBGameStart", 1);
    Settings().SetInt("livesCount", 3);
    bridge->loadingScreen = GameObject::Create("LoadingScreen");
    bridge->localStorageAllStore("");
    EXPECT_TRUE(bridge->isLevelStartCalled);
    EXPECT_EQ(Settings().GetInt("livesCount"), 3);
    EXPECT_FALSE(Settings().HasKey("isDailyRewardTwitterShare"));
}

TEST_F(WebCallBackTest, WithoutALoadingScreenNothingActs) {
    bridge->localStorageAllStore("");
    bridge->StartCoroutine(bridge->CalledLoadingScreen());
    // Longer than the three seconds the delayed start waits, so the start would have happened by
    // now if a missing screen did not hold it back.
    game.Advance(4.0);
    EXPECT_FALSE(bridge->isLevelStartCalled);
    EXPECT_FALSE(Settings().HasKey("isFBGameStart"));
    // Without a cover the focus calls do nothing.
    bridge->Lost_Focus();
    bridge->Get_FocusBack();
}

TEST_F(WebCallBackTest, TheDelayedStartComesAfterThreeSeconds) {
    bridge->loadingScreen = GameObject::Create("LoadingScreen");
    bridge->StartCoroutine(bridge->CalledLoadingScreen());
    game.Advance(2.5);
    EXPECT_FALSE(bridge->isLevelStartCalled);
    // Brings the total to 3.5 seconds, past the wait; at 2.5 nothing may have started yet.
    game.Advance(1.0);
    EXPECT_TRUE(bridge->isLevelStartCalled);
    EXPECT_TRUE(game.RecordedLog().CountText("Loading Main Screen 5") == 1u);
}

TEST_F(WebCallBackTest, TheCoverFollowsTheFocus) {
    auto cover = GameObject::Create("LoadingPause");
    // Hidden first, so that seeing it active afterwards can only be the work of Lost_Focus.
    cover->SetActive(false);
    bridge->LoadingPause = cover;
    bridge->Lost_Focus();
    EXPECT_TRUE(cover->ActiveSelf());
    bridge->Get_FocusBack();
    EXPECT_FALSE(cover->ActiveSelf());
}

TEST(ZuJsonReaderTest, ReadsOneArrayOrNone) {
    const std::filesystem::path folder = UniqueTempFolder("jsonreader");
    const auto write = [&](const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // reader opens the file.
        std::ofstream(folder / name) << text;
    };
    write("lists.json", R"({"rows":[1,2],"number":3,"object":{"a":1}})");
    write("broken.json", R"({"rows":[1,)");
    write("plain.txt", R"({"rows":["t"]})");
    struct Case {
        std::string resource;
        std::string key;
        std::string expected;  // "" for none
    };
    // Resources are named without their extension, and both .json and .txt files are found. A
    // value that is not an array, a missing key, unparsable text and an absent file all give no
    // array.
    const std::vector<Case> cases = {
        {"lists", "rows", "[1,2]"}, {"lists", "number", ""}, {"lists", "object", ""},
        {"lists", "missing", ""},   {"broken", "rows", ""},  {"plain", "rows", R"(["t"])"},
        {"absent", "rows", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource + "." + c.key);
        const ZuJsonReader reader(folder, c.resource);
        const auto array = reader.GetJSONArray(c.key);
        // No array shows as "", which cannot be confused with an empty array, since that would
        // dump as "[]".
        EXPECT_EQ(array ? array->dump() : "", c.expected);
    }
}

}  // namespace
