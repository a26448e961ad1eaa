// The level authors' test-level loader against a web server inside the test (127.0.0.1), and
// the local copies in the data folder.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "home/MainMenu.h"
#include "platform/WebRequest.h"
#include "play/QJVImagesTake.h"
#include "play/TestScript.h"
#include "profile/XMLParser.h"
#include "support/GameHarness.h"
#include "support/LoopbackHttpServer.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::LogLevel;
using Strings = std::vector<std::string>;

namespace {

// The tests hand the loader just the server root, so the rest of this path is what the loader must
// build by itself for folder 0.
const std::string kDesigner = "/Test-Levels/Karrowind/Designer0/";

// An index page as a plain web server writes one: sort links, a parent link, one row per entry.
std::string IndexPage(const Strings& entries) {
    // The sort link and the parent link stand on every index page, so each listing also checks
    // that neither is taken for a level.
    std::string page =
        "<html><head><meta charset=\"utf-8\"></head><body>\n"
        "<a href=\"?C=N;O=D\">Name</a> <a href=\"/Test-Levels/\">Parent</a>\n";
    for (const std::string& entry : entries)
        page += "<a href=\"" + entry + "\">" + entry + "</a>\n";
    return page + "</body></html>";
}

class TestScriptTest : public ::testing::Test {
  protected:
    // The static switches outlive a test, and two tests turn isResourcesEnable on without turning
    // it off, so both are set again here. The folders are read before SetFolders replaces them,
    // which lets TearDown put the old ones back.
    void SetUp() override {
        ::unsetenv(TestScript::kServerVariable);
        harness.GetEngine().Settings().SetString(TestScript::kServerKey, server.Url("/"));
        savedData_ = XMLParser::DataFolder();
        savedResources_ = XMLParser::ResourceFolder();
        XMLParser::SetFolders(harness.GetPaths().Data(), savedResources_);
        Constants::isResourcesEnable() = false;
        Constants::isCreatorCopy() = true;
    }
    void TearDown() override { XMLParser::SetFolders(savedData_, savedResources_); }

    // The last value of the answer stays false here. The stalled-server test passes true there to
    // hold an answer back.
    void Serve(const std::string& path, const std::string& body, int status = 200) {
        server.Add(path, {status, body, false});
    }

    // Steps frames until `done` holds; the real-time bound only keeps a fault from hanging
    // the suite.
    bool RunUntil(const std::function<bool()>& done, double realSeconds = 15.0) {
        // Web answers arrive in real time, so the bound is measured on the steady clock and not in
        // frames.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        // The condition is tested before the clock, so one that already holds costs no frame, and
        // one met by the last frame still counts as success.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            harness.Frame();
        }
        return true;
    }

    // Nothing more has to be called to start a listing: the tests only step frames after this.
    TestScript* MakeLoader() {
        engine::GameObject* holder = engine::GameObject::Create("TestScript");
        return holder->AddComponent<TestScript>();
    }

    // Serves as the end signal of a listing. The tests read listOfImageData straight after it, so
    // the loader must have filled the list by the time it logs this line.
    bool Listed(const std::string& folder) {
        return harness.RecordedLog().CountText("listed from " + server.Url(folder)) > 0;
    }

    // Members are destroyed in reverse order, so the harness and its engine outlive the server and
    // the web request object.
    engine::GameHarness harness;
    LoopbackHttpServer server;
    platform::CurlWebRequest web;

  private:
    fs::path savedData_;
    fs::path savedResources_;
};

TEST_F(TestScriptTest, ListsTheDesignerFolderInServerOrderAndFollowsNoLinkOutOfIt) {
    // 12 stands before 3 in neither numeric nor reversed-by-chance order: the list must keep the
    // page's order, 12 and then 3. The other three entries lead out of the folder, one of them in
    // percent-encoded form.
    Serve(kDesigner, IndexPage({"12/", "3/", "../", "/etc", "%2e%2e/"}));
    Serve(kDesigner + "12/", IndexPage({"1.json", "pics/", "../../secret.json"}));
    Serve(kDesigner + "12/pics/", IndexPage({"3_e.png", "3_h.jpg", "notes.txt", "../x.png"}));
    // This level has pictures but no layer document. It stays in the list with an empty
    // jsonFilePath, and a warning tells of it.
    Serve(kDesigner + "3/", IndexPage({"pics/"}));
    Serve(kDesigner + "3/pics/", IndexPage({"1_1_e.png"}));

    TestScript* loader = MakeLoader();
    ASSERT_TRUE(RunUntil([&] { return Listed(kDesigner); }));

    const std::string folder = server.Url(kDesigner);
    EXPECT_EQ(loader->url, folder);
    ASSERT_EQ(loader->listOfImageData.size(), 2u);
    const QJVImagesTake& first = loader->listOfImageData[0];
    EXPECT_EQ(first.folderName, "12");
    EXPECT_EQ(first.folderPath, folder + "12/");
    EXPECT_EQ(first.jsonFilePath, folder + "12/1.json");
    // notes.txt is dropped because it is no picture. It leads nowhere outside the folder, so it
    // adds nothing to the refusals counted below.
    EXPECT_EQ(first.texturesPathList,
              (Strings{folder + "12/pics/3_e.png", folder + "12/pics/3_h.jpg"}));
    const QJVImagesTake& second = loader->listOfImageData[1];
    EXPECT_EQ(second.folderName, "3");
    EXPECT_EQ(second.jsonFilePath, "");
    EXPECT_EQ(second.texturesPathList, Strings{folder + "3/pics/1_1_e.png"});
    EXPECT_TRUE(
        harness.RecordedLog().Has(LogLevel::Warning, "TestScript", "links no layer document"));
    // Nothing was selected, so the first listed level is.
    EXPECT_EQ(MainMenu::SelectImageData(), first);

    // Nothing outside the designer folder was asked for, and every refusal was said.
    for (const std::string& outside :
         {std::string("/Test-Levels/"), std::string("/Test-Levels/Karrowind/"), std::string("/etc"),
          kDesigner + "../", kDesigner + "12/../../secret.json", std::string("/secret.json"),
          kDesigner + "12/x.png"})
        EXPECT_EQ(server.Hits(outside), 0) << outside;
    // The five are "../", "/etc" and "%2e%2e/" on the designer page, "../../secret.json" on level
    // 12's page and "../x.png" on its pics page. The sort and parent links are passed over without
    // this message.
    EXPECT_EQ(harness.RecordedLog().CountText("is refused"), 5u);
}

TEST_F(TestScriptTest, TheDesignerButtonListsAnotherFolderOnlyWhenItDiffers) {
    Serve(kDesigner, IndexPage({"1/"}));
    Serve(kDesigner + "1/", IndexPage({"1.json"}));
    const std::string qa = "/Test-Levels/Karrowind/QA/";
    Serve(qa, IndexPage({"7/"}));
    Serve(qa + "7/", IndexPage({"7.json"}));

    TestScript* loader = MakeLoader();
    ASSERT_TRUE(RunUntil([&] { return Listed(kDesigner); }));
    loader->OnDownloadButtonPressed(0);  // the folder listed last
    // Gives a wrongly started second request time to reach the server. The count must stay at the
    // one hit of the first listing.
    harness.Advance(3.0);
    EXPECT_EQ(server.Hits(kDesigner), 1);

    loader->OnDownloadButtonPressed(4);
    ASSERT_TRUE(RunUntil([&] { return Listed(qa); }));
    EXPECT_EQ(loader->currentSelected, 4);
    // A size of 1 shows that the new listing replaces the old one: appending would give 2, with
    // level 1 still in front.
    ASSERT_EQ(loader->listOfImageData.size(), 1u);
    EXPECT_EQ(loader->listOfImageData[0].folderName, "7");
    // The level selected from folder 0 is not in this list: the first of this one replaces it.
    EXPECT_EQ(MainMenu::SelectImageData(), loader->listOfImageData[0]);
}

TEST_F(TestScriptTest, AServerThatNeverAnswersIsGivenUpWhileTheGameRuns) {
    Serve(kDesigner, IndexPage({"stuck/", "ok/"}));
    // With true as the last value the server takes the request but holds the answer back, so only
    // the loader's own timeout can end it.
    server.Add(kDesigner + "stuck/", {200, "", true});
    Serve(kDesigner + "ok/", IndexPage({"ok.json"}));

    TestScript* loader = MakeLoader();
    loader->listingTimeoutSeconds = 0.5;
    // The stalled request is awaited over many frames rather than inside one.
    ASSERT_TRUE(RunUntil([&] { return server.Hits(kDesigner + "stuck/") == 1; }));
    // RunUntil tests its condition once before each frame, so this counts passes through the loop.
    // If the request blocked inside one frame, the timeout would already be logged here and the
    // count would end at 1.
    int framesWhileWaiting = 0;
    ASSERT_TRUE(RunUntil([&] {
        ++framesWhileWaiting;
        return harness.RecordedLog().CountText("Timeout") > 0;
    }));
    EXPECT_GT(framesWhileWaiting, 3);
    ASSERT_TRUE(RunUntil([&] { return Listed(kDesigner); }));
    EXPECT_TRUE(
        harness.RecordedLog().Has(LogLevel::Warning, "TestScript",
                                  "level folder " + server.Url(kDesigner) + "stuck/ is left out"));
    // A stalled level folder costs just its own entry; the listing goes on and keeps the folder
    // after it.
    ASSERT_EQ(loader->listOfImageData.size(), 1u);
    EXPECT_EQ(loader->listOfImageData[0].folderName, "ok");
}

TEST_F(TestScriptTest, AnUnreachableOrFailingDesignerFolderLeavesTheListEmptyAndSaysWhy) {
    // reason is a piece of the log text that must appear once setUp has broken one thing.
    struct Case {
        std::string name;
        std::function<void()> setUp;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"nobody listening",
         [&] {
             harness.GetEngine().Settings().SetString(
                 TestScript::kServerKey,
                 "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + "/");
         },
         "ConnectFailed"},
        {"an error page", [&] { Serve(kDesigner, "gone", 500); }, "HTTP 500"},
        {"a designer name that is a path",
         [&] { harness.GetEngine().Settings().SetString("TestLevelDesigner0", "../x"); },
         "not a plain folder name"},
        {"a server address that is not http",
         [&] { harness.GetEngine().Settings().SetString(TestScript::kServerKey, "file:///"); },
         "not an http or https address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness.RecordedLog().Clear();
        // Some cases overwrite one of these two settings, so both go back to working values before
        // setUp runs, and each case fails for its own reason alone.
        harness.GetEngine().Settings().SetString(TestScript::kServerKey, server.Url("/"));
        harness.GetEngine().Settings().SetString("TestLevelDesigner0", "Designer0");
        c.setUp();
        engine::GameObject* holder = engine::GameObject::Create("TestScript");
        // The object is inactive while the component is added, so the old record can be put in the
        // list before activation starts the loader.
        holder->SetActive(false);
        TestScript* loader = holder->AddComponent<TestScript>();
        // Without this record the final check would pass on a list that was never touched. With
        // it, the loader has to empty the list itself, even when the listing fails.
        loader->listOfImageData.push_back({"old", "", "", {}});
        holder->SetActive(true);
        ASSERT_TRUE(RunUntil([&] { return harness.RecordedLog().CountText(c.reason) > 0; }));
        // The reason may be logged before the work has ended, so more time passes to catch a list
        // that is filled late.
        harness.Advance(2.0);
        EXPECT_TRUE(loader->listOfImageData.empty());
        engine::Object::Destroy(loader->gameObject());
        harness.Frame();
    }
}

TEST_F(TestScriptTest, AStoreBuildNeitherListsNorRequests) {
    Constants::isResourcesEnable() = true;
    // The page is there to be found, so a request made by mistake would be answered and counted.
    Serve(kDesigner, IndexPage({"1/"}));
    TestScript* loader = MakeLoader();
    // With the switch on, the button must not even move the selection: currentSelected is still 0
    // at the end, not 3.
    loader->OnDownloadButtonPressed(3);
    harness.Advance(2.0);
    EXPECT_EQ(server.Hits(kDesigner), 0);
    EXPECT_EQ(server.Hits("/Test-Levels/Karrowind/Designer3/"), 0);
    EXPECT_TRUE(loader->listOfImageData.empty());
    EXPECT_EQ(loader->currentSelected, 0);
}

TEST_F(TestScriptTest, LocalCopiesAreListedByLevelNumber) {
    Constants::isResourcesEnable() = true;  // no server listing in the way
    TestScript* loader = MakeLoader();
    const fs::path images = harness.GetPaths().Data() / "Images";

    // A first call only makes the folder.
    loader->DownloadFromPersistancePath();
    EXPECT_TRUE(engine::FileSystem::FolderExists(images));
    EXPECT_TRUE(loader->listOfImageData.empty());

    // The folders are made out of order. Sorting by text would give 1, 10, 2; sorting by number
    // gives 1, 2, 10, and the name without a number goes last.
    for (const std::string level : {"10", "2", "1", "draft"}) {
        ASSERT_TRUE(engine::FileSystem::CreateFolder(images / level / "pics"));
        ASSERT_TRUE(engine::FileSystem::WriteText(images / level / "a.json", "{}"));
        // With two documents in a folder the later name wins: b.json is the path expected below.
        ASSERT_TRUE(engine::FileSystem::WriteText(images / level / "b.json", "{}"));
        ASSERT_TRUE(engine::FileSystem::WriteText(images / level / "pics" / "1_1_e.png", "x"));
    }
    loader->DownloadFromPersistancePath();
    Strings order;
    for (const QJVImagesTake& record : loader->listOfImageData)
        order.push_back(record.folderName);
    EXPECT_EQ(order, (Strings{"1", "2", "10", "draft"}));
    EXPECT_EQ(MainMenu::SelectImageData().folderName, "1");
    // A selection that is listed stays.
    MainMenu::SelectImageData() = loader->listOfImageData[2];
    loader->listOfImageData.clear();
    loader->DownloadFromPersistancePath();
    EXPECT_EQ(MainMenu::SelectImageData().folderName, "10");
    // Index 2 is level 10 in the order 1, 2, 10, draft. Its folderPath has no slash at the end,
    // unlike the paths of a server listing.
    const QJVImagesTake& ten = loader->listOfImageData[2];
    EXPECT_EQ(ten.folderPath, (images / "10").string());
    EXPECT_EQ(ten.jsonFilePath, (images / "10" / "b.json").string());
    EXPECT_EQ(ten.texturesPathList, Strings{(images / "10" / "pics" / "1_1_e.png").string()});
    EXPECT_TRUE(harness.RecordedLog().Has(LogLevel::Warning, "TestScript",
                                          "\"draft\" is not a level number"));
}

}  // namespace
