// A creator build's level screen: the selected test level loaded from a web server inside the
// test (127.0.0.1) or from the local copies, and the Select and Next author buttons on the
// shipped screen.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/ImageCodec.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/windows/StackManager.h"
#include "home/MainMenu.h"
#include "platform/WebRequest.h"
#include "play/Gameplay.h"
#include "play/TestScript.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"
#include "profile/XMLParser.h"
#include "support/GameHarness.h"
#include "support/LoopbackHttpServer.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::GameObject;
using engine::LogLevel;
using Strings = std::vector<std::string>;

namespace {

// A picture of one opaque colour. The encoded bytes travel in a std::string, which may hold zero
// bytes, because both the server's replies and WriteText are given their content that way.
std::string Png(int width, int height) {
    engine::Picture picture(width, height);
    for (auto& pixel : picture.MutablePixels())
        pixel = {30, 160, 90, 255};
    const auto bytes = engine::ImageCodec::EncodePng(picture).value;
    return std::string(bytes.begin(), bytes.end());
}

// A layer document placing each named patch; a test level's layers are named after the
// picture files, extension included.
std::string Document(const Strings& layers) {
    // Layers stand 100 apart and are 40 wide, so they never overlap: the first spans 100 to 140,
    // the second 200 to 240. The sixth ends exactly at the document's width of 640, so a longer
    // list would place layers outside it.
    nlohmann::json document{{"documentSize", {{"x", 640}, {"y", 480}}},
                            {"layers", nlohmann::json::array()}};
    int at = 100;
    for (const std::string& name : layers) {
        // The JSON library makes an object of a braced list whose items are all pairs led by a
        // text, and an array of any other, so the layer becomes an object and its four rect
        // numbers an array.
        document["layers"].push_back(
            {{"name", name}, {"rect", {at, 100, at + 40, 140}}, {"parentIndex", 0}});
        at += 100;
    }
    return document.dump();
}

// Keeps the order of the display list, so a comparison checks both which pictures loaded and in
// what order.
Strings PictureNames(const Gameplay& screen) {
    Strings names;
    for (const auto& picture : screen.Content().displayTextureList)
        names.push_back(picture->Name());
    return names;
}

// Sets up a creator build with a loader and a web server inside the test. A test picks its level
// in MainMenu::SelectImageData, opens the screen and runs frames until the content has arrived.
// The build flags, folders and selected level are static state that the screen shares with the
// fixture.
class TestLevelLoaderTest : public ::testing::Test {
  protected:
    // The order matters: the build flags and the server's address must stand before the TestScript
    // component is created, because it starts a listing of its own. The environment variable is
    // removed so that a value set on the machine cannot interfere with the test.
    void SetUp() override {
        Constants::isResourcesEnable() = false;
        Constants::isCreatorCopy() = true;
        ::unsetenv(TestScript::kServerVariable);
        harness.GetEngine().Settings().SetString(TestScript::kServerKey, server.Url("/"));
        // Both folders are saved for TearDown, but only the data folder is redirected to the
        // harness; the resource folder is passed back unchanged.
        savedData_ = XMLParser::DataFolder();
        savedResources_ = XMLParser::ResourceFolder();
        XMLParser::SetFolders(harness.GetPaths().Data(), savedResources_);
        // The loader in the scene; its own listing of designer folder 0 finds nothing here,
        // and the tests hand it its list.
        loader = GameObject::Create("TestScript")->AddComponent<TestScript>();
        // Waiting for the log line means the loader's own listing has ended, so it cannot still be
        // running when a test replaces listOfImageData.
        RunUntil([&] { return harness.RecordedLog().CountText("no listing") > 0; });
        LevelSelection::SetGameType(GameType::NormalMode);
        LevelSelection::SetMode(GameModes::RegularMode);
        auto level = std::make_shared<LevelImageData>();
        // An early level: no start boost over the screen.
        level->levelNo = 3;
        level->chapterNo = 1;
        level->levelName = "3";
        LevelSelection::SelectLevel(level);
    }
    // The selected level and the parser's folders outlive the fixture, so they are put back for
    // the next test.
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        XMLParser::SetFolders(savedData_, savedResources_);
    }

    UserProfile& Profile() { return *UserProfile::Instance(); }

    // A test level "<name>/" on the server: its document, a background, two patches, a file
    // that is no picture and a picture the server does not have.
    QJVImagesTake ServeLevel(const std::string& name) {
        // The result is only returned: a test has to select it or put it in the loader's list
        // itself. Two levels on one server need different names, since the name is the only part
        // of the path that varies.
        const std::string folder = "/Test-Levels/Karrowind/QA/" + name + "/";
        // The document says "1_2_h.png" while the file is served as "1_2_h.PNG", so this patch is
        // placed only if the two are matched without regard to case.
        server.Add(folder + "1.json", {200, Document({"1_1_e.png", "1_2_h.png"}), false});
        server.Add(folder + "pics/bg.png", {200, Png(64, 48), false});
        server.Add(folder + "pics/1_1_e.png", {200, Png(8, 8), false});
        server.Add(folder + "pics/1_2_h.PNG", {200, Png(8, 8), false});
        server.Add(folder + "pics/broken.png", {200, "not a picture", false});
        QJVImagesTake level;
        level.folderName = name;
        level.folderPath = server.Url(folder);
        level.jsonFilePath = server.Url(folder + "1.json");
        // The order here is the order the tests expect in the display list. "gone.png" is listed
        // but was never added to the server, which makes it the failing download.
        for (const char* picture : {"bg.png", "1_1_e.png", "1_2_h.PNG", "broken.png", "gone.png"})
            level.texturesPathList.push_back(server.Url(folder + "pics/" + picture));
        return level;
    }

    // Runs frames until the condition holds, and returns false once the time is up, so callers
    // wrap it in ASSERT_TRUE. The limit is in real time because the web replies arrive in real
    // time, however far the frames have moved the game's clock. The condition is tested first, so
    // one that already holds runs no frame.
    bool RunUntil(const std::function<bool()>& done, double realSeconds = 15.0) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            harness.Frame();
        }
        return true;
    }

    // Gives null when the window does not open or has no Gameplay component, so each test checks
    // the result before using it. The test level must be selected before this call.
    Gameplay* OpenScreen() {
        GameObject* window = harness.Stack().SpawnUIScreen("Gameplay", false, 0, true);
        return window != nullptr ? window->GetComponent<Gameplay>() : nullptr;
    }

    engine::GameHarness harness;
    LoopbackHttpServer server;
    platform::CurlWebRequest web;
    TestScript* loader = nullptr;

  private:
    fs::path savedData_;
    fs::path savedResources_;
};

TEST_F(TestLevelLoaderTest, AServerTestLevelLoadsWhatItCanAndPlacesEveryPatch) {
    MainMenu::SelectImageData() = ServeLevel("5");
    Gameplay* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // Two difference names mean that the document has been read and both patches placed, so the
    // checks below do not look at a half-loaded screen.
    ASSERT_TRUE(RunUntil([&] { return screen->normalDifferenceNameList().size() == 2; }));

    // Names keep their extension (the picture store keeps them in lower case); what fails is
    // left out and said.
    EXPECT_EQ(PictureNames(*screen), (Strings{"bg.png", "1_1_e.png", "1_2_h.png"}));
    for (const auto& picture : screen->displayTextureList())
        EXPECT_EQ(picture->GetFilterMode(), engine::FilterMode::Point) << picture->Name();
    EXPECT_EQ(screen->totalDifference(), 2);
    EXPECT_TRUE(harness.RecordedLog().Has(LogLevel::Warning, "GameplayContent", "broken.png"));
    EXPECT_TRUE(harness.RecordedLog().Has(LogLevel::Warning, "GameplayContent", "gone.png"));
    EXPECT_TRUE(screen->selectButton()->ActiveSelf());
    EXPECT_TRUE(screen->nxtButton()->ActiveSelf());
    EXPECT_TRUE(screen->isInfiniteAttempt());
}

// The same loading without the server: the level is a folder under Images, its document is named
// after the folder, and its pictures lie in pics. DownloadFromPersistancePath turns that folder
// into the single entry that the test selects.
TEST_F(TestLevelLoaderTest, ALocalCopyLoadsFromTheDataFolder) {
    const fs::path level = harness.GetPaths().Data() / "Images" / "4";
    ASSERT_TRUE(engine::FileSystem::CreateFolder(level / "pics"));
    ASSERT_TRUE(engine::FileSystem::WriteText(level / "4.json", Document({"1_1_e.png"})));
    const std::string bg = Png(64, 48);
    const std::string patch = Png(8, 8);
    ASSERT_TRUE(engine::FileSystem::WriteText(level / "pics" / "bg.png", bg));
    ASSERT_TRUE(engine::FileSystem::WriteText(level / "pics" / "1_1_e.png", patch));
    // Unlike on the server, nothing names the files in advance, so a text file among the pictures
    // reaches the loading and must be left out with a warning.
    ASSERT_TRUE(engine::FileSystem::WriteText(level / "pics" / "readme.txt", "notes"));
    loader->DownloadFromPersistancePath();
    ASSERT_EQ(loader->listOfImageData.size(), 1u);
    loader->isSpecialCopy = true;
    MainMenu::SelectImageData() = loader->listOfImageData[0];

    Gameplay* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !screen->normalDifferenceNameList().empty(); }));
    // Expected in name order, digits before letters, although the background was written first.
    EXPECT_EQ(PictureNames(*screen), (Strings{"1_1_e.png", "bg.png"}));
    EXPECT_EQ(screen->normalDifferenceNameList(), Strings{"1_1_e.png"});
    EXPECT_TRUE(harness.RecordedLog().Has(LogLevel::Warning, "GameplayContent", "readme.txt"));
}

// The author's run starts its count at 0 with the countdown and, 0.7 s later, its automatic
// finder marks the first difference on all four pictures.
TEST_F(TestLevelLoaderTest, TheAuthorsRunMarksItsFirstDifferenceSoonAfterTheCountdownStarts) {
    MainMenu::SelectImageData() = ServeLevel("5");
    Gameplay* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // The 0.7 s run from the start of the countdown, so the test waits for that moment and not
    // just for the content.
    ASSERT_TRUE(RunUntil([&] { return screen->isTimeStarted(); }));
    EXPECT_EQ(screen->correctAttemptCount(), 0);
    // Marks sit beside a holder, under the same parent, so each of the four holders is asked
    // through its parent. A full find gives 4.
    const auto marks = [screen] {
        int count = 0;
        for (GameObject* holder : screen->HoldersInTapOrder())
            count += holder->Parent()->FindChild("Correct_1_1_e.png") != nullptr ? 1 : 0;
        return count;
    };
    // The two steps close in on the moment: at 0.6 s nothing may be marked, and at 0.8 s the 0.7 s
    // have passed and all four marks must be there.
    harness.Advance(0.6);
    EXPECT_EQ(marks(), 0);
    harness.Advance(0.2);
    EXPECT_EQ(screen->correctAttemptCount(), 1);
    EXPECT_EQ(marks(), 4);
    // At 2.8 s in all, a finder that repeated itself every 0.7 s would have raised the count well
    // past 1.
    harness.Advance(2.0);
    EXPECT_EQ(screen->correctAttemptCount(), 1) << "one find, once";
    EXPECT_FALSE(screen->isLevelCompleted());
}

TEST_F(TestLevelLoaderTest, SelectResetsTheFindsAndShowsOrHidesEveryMarkWithItsCheckMark) {
    MainMenu::SelectImageData() = ServeLevel("5");
    Gameplay* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(RunUntil([&] { return screen->normalDifferenceNameList().size() == 2; }));
    harness.Advance(3.0);  // the opening input block
    std::vector<GameObject*> marks;
    // The marks are made by hand, one beside each holder, so the test does not depend on a find.
    // "Other" stands among them without the Correct_ name and must stay visible through both
    // presses.
    for (GameObject* holder : {screen->parent_1().Get(), screen->parent_2().Get(),
                               screen->parent_1L().Get(), screen->parent_2L().Get()})
        marks.push_back(GameObject::Create("Correct_1_1_e.png", holder->Parent()));
    GameObject* other = GameObject::Create("Other", screen->parent_2()->Parent());

    GameObject* checkmark = screen->selectButton()->FindChild("imgCheckmark");
    ASSERT_NE(checkmark, nullptr);
    // The first press shows the marks and the second hides them, so each pass expects the opposite
    // state of the button's check mark and the marks.
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "first press" : "second press");
        // Set again before each press, because the first press has already brought it to 0 and the
        // second reset would otherwise prove nothing.
        screen->correctAttemptCount() = 1;
        ASSERT_TRUE(harness.Tap("UICanvas/Gameplay/selectButton"));
        EXPECT_EQ(screen->correctAttemptCount(), 0);
        EXPECT_EQ(checkmark->ActiveSelf(), shown);
        for (const GameObject* mark : marks)
            EXPECT_EQ(mark->ActiveSelf(), shown);
        EXPECT_TRUE(other->ActiveSelf());
        harness.Advance(0.6);
    }
}

// Two levels are enough for both rules: from "5" the button leads to "6", and from "6", the last
// in the list, it leads to "6" again.
TEST_F(TestLevelLoaderTest, NextOpensTheFollowingTestLevelAndTheLastOneAgain) {
    loader->listOfImageData = {ServeLevel("5"), ServeLevel("6")};
    MainMenu::SelectImageData() = loader->listOfImageData[0];
    Gameplay* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // Counts up across both passes because the recorded log keeps its earlier lines. A press that
    // opened the level twice would put the log ahead of this number.
    std::size_t openings = 0;
    for (const std::string expected : {"6", "6"}) {
        SCOPED_TRACE("to " + expected);
        // Waits on the screen of the current pass, so the second press also meets a fully loaded
        // level.
        ASSERT_TRUE(RunUntil([&] { return screen->normalDifferenceNameList().size() == 2; }));
        harness.Advance(3.0);
        ASSERT_TRUE(harness.Tap("UICanvas/Gameplay/nxtButton"));
        harness.Frame();
        EXPECT_EQ(MainMenu::SelectImageData().folderName, expected);
        Gameplay* next = Gameplay::Existing();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, screen);
        // Each press brings a new screen, so the next pass has to work with the new pointer. The
        // stack check below confirms that only one Gameplay window remains.
        screen = next;
        // Left as by its home button: the back rule puts the chapter screen under the level
        // screen that the level choice's one opening opens.
        EXPECT_EQ(harness.RecordedLog().Count(LogLevel::Info, "LevelSelection", " opens"),
                  ++openings);
        const Strings stack = harness.StackNames();
        EXPECT_EQ(std::count(stack.begin(), stack.end(), "Gameplay"), 1);
        EXPECT_EQ(std::count(stack.begin(), stack.end(), "Episodes"), 1);
        ASSERT_GE(stack.size(), 2u);
        // The names run from bottom to top, so the last but one is the window directly under the
        // level screen.
        EXPECT_EQ(stack[stack.size() - 2], "Episodes");
        EXPECT_EQ(harness.TopWindowName(), "Gameplay");
    }
    // The second opening of "6" must finish loading before the hits are counted. Two hits on its
    // document show that opening the same level again fetches it anew.
    ASSERT_TRUE(RunUntil([&] { return screen->normalDifferenceNameList().size() == 2; }));
    EXPECT_EQ(server.Hits("/Test-Levels/Karrowind/QA/6/1.json"), 2);
}

}  // namespace
