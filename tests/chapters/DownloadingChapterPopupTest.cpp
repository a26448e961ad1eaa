#include "chapters/DownloadingChapterPopup.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChapterScreenFixture.h"
#include "chapters/EpisodeHelpCards.h"
#include "chapters/PlayAssetDownload.h"
#include "cloud/AWSManager.h"
#include "cloud/DataBaseManager.h"
#include "engine/GameObject.h"
#include "engine/ImageCodec.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/Ports.h"
#include "frame/StoredSettings.h"
#include "home/MainMenu.h"
#include "platform/ZipWriter.h"
#include "profile/LevelSelection.h"
#include "profile/UserDataManager.h"
#include "profile/XMLParser.h"
#include "support/CountingDuel.h"
#include "support/LevelArchives.h"
#include "support/RecordingObjectStore.h"
#include "support/RecordingReachability.h"
#include "support/ScriptedPackStore.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using Quillmoor::Controllers::InputController;

constexpr const char* kPopup = "UICanvas/DownloadingChapterPopup";
const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

// The popup over the chapter screen, the home screen's controller on the harness's "MainMenu",
// the download state of the cloud layer and the windows the popup's exits open.
class DownloadingChapterPopupTest : public ChapterScreenFixture {
  protected:
    DownloadingChapterPopupTest() {
        downloads = DataBaseManager::Instance();
        GameObject::Find("UICanvas/MainMenu")->AddComponent<MainMenu>();
        for (const char* window :
             {"CoinShopPopup", "ConnectionLostPopup", "ConnectionPopupDownlodImages",
              "UnlockMultiplayer", "opponentFindScreen"})
            harness.WriteWindow(window);
        InstallPort<DuelPort>(duel);
        harness.Frame();
    }

    // Chapters 1 to `chapters` in the index, the last one with `available` of its levels on
    // the device, and the fetch of that chapter running.
    void Fetching(int chapter, int available) {
        Index(chapter * 25);
        for (int n = (chapter - 1) * 25 + 1 + available; n <= chapter * 25; ++n)
            profile->levelDataList[static_cast<std::size_t>(n - 1)]->isDataAvailable = false;
        downloads->isDownloadInProgress = true;
        downloads->currentChapterDownloadInProgress = chapter;
    }
    void MakeAvailable(int chapter, int available) {
        for (int i = 0; i < 25; ++i)
            profile->levelDataList[static_cast<std::size_t>((chapter - 1) * 25 + i)]
                ->isDataAvailable = i < available;
    }
    // Opens the popup over whatever is on top and runs its first frame.
    DownloadingChapterPopup* OpenPopup() {
        GameObject* window =
            harness.Stack().SpawnUIScreen(DownloadingChapterPopup::kWindowName, false, 0.0f, true);
        EXPECT_NE(window, nullptr);
        harness.Frame();
        return window != nullptr ? window->GetComponent<DownloadingChapterPopup>() : nullptr;
    }
    static std::string Label() {
        const GameObject* label = GameObject::Find(std::string(kPopup) + "/MainContent/Percentage");
        return label != nullptr ? label->GetComponent<engine::Text>()->GetText() : "(no popup)";
    }
    static bool ButtonShown(const char* name) {
        const GameObject* button = GameObject::Find(std::string(kPopup) + "/MainContent/" + name);
        return button != nullptr && button->ActiveSelf();
    }
    // Taps a button of the popup once input is open, as a player would.
    void TapButton(const char* name) {
        harness.Advance(0.5);  // the opening effect
        UntilInputOpens();
        ASSERT_TRUE(harness.Tap(std::string(kPopup) + "/MainContent/" + name)) << name;
    }

    // Back to the home screen alone, every window closed through the back rule.
    void CloseAll() {
        while (harness.Stack().GameWindowStack.size() > 1)
            harness.Stack().OnBackButtonPressed(true);
        harness.Advance(0.6);
    }

    platform::RecordingReachability online{true};
    DataBaseManager* downloads = nullptr;
    std::shared_ptr<CountingDuel> duel = std::make_shared<CountingDuel>();
    int& connects = duel->connects;
    int& rematchesCleared = duel->rematchesCleared;
};

// Every count of a chapter of 25 maps to four percent a level: single precision keeps 24 of 25
// at 96, where a double-precision product would truncate to 95.
TEST(DownloadingChapterPercentageTest, EachLevelOfAChapterOf25CountsFourPercent) {
    for (int available = 0; available <= 25; ++available)
        EXPECT_EQ(DownloadingChapterPopup::Percentage(available, 25), 4 * available) << available;
    EXPECT_EQ(DownloadingChapterPopup::Percentage(1, 3), 33);
    EXPECT_EQ(DownloadingChapterPopup::Percentage(2, 3), 66);
}

// The figure on the first frame by the fetched chapter: none for a store pack or no fetch, the
// share at once for a cloud-archive chapter.
TEST_F(DownloadingChapterPopupTest, TheFirstFrameShowsAShareOnlyForACloudArchiveChapter) {
    struct Case {
        const char* label;
        int chapter;
        int available;
        const char* shown;
    };
    const Case cases[] = {
        {"store pack 10", 10, 12, ""},
        {"the last store pack", 52, 24, ""},
        {"no fetch", 0, 0, ""},
        {"the first archive chapter", 53, 24, "96%"},
        {"archive chapter 54", 54, 5, "20%"},
        {"nothing of chapter 54 yet", 54, 0, "0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.chapter > 0) {
            Fetching(c.chapter, c.available);
        } else {
            Index(50);
            downloads->currentChapterDownloadInProgress = 0;
        }
        OpenPopup();
        EXPECT_EQ(Label(), c.shown);
        harness.Stack().OnBackButtonPressed(true);
        harness.Advance(0.6);
        ASSERT_EQ(GameObject::Find(kPopup), nullptr);
    }
}

TEST_F(DownloadingChapterPopupTest, AnArchiveChapterIsRecountedEvery1Point5SecondsUntilClosed) {
    Fetching(54, 5);
    OpenPopup();
    ASSERT_EQ(Label(), "20%");
    MakeAvailable(54, 12);
    harness.Advance(1.4);
    EXPECT_EQ(Label(), "20%") << "not before its first refresh";
    harness.Advance(0.15);
    EXPECT_EQ(Label(), "48%");
    MakeAvailable(54, 13);
    harness.Advance(1.5);
    EXPECT_EQ(Label(), "52%");

    // The chapter-complete notice resets the state while the popup stays: the refresh counts
    // whatever the state names, here nothing.
    downloads->currentChapterDownloadInProgress = 0;
    harness.Advance(1.5);
    EXPECT_EQ(Label(), "0%");
}

// A chapter size that is not positive shows no figure instead of dividing by it.
TEST_F(DownloadingChapterPopupTest, NoChapterSizeShowsNoFigure) {
    config->nooflevel_chapter_episode = 0;
    Fetching(54, 5);
    OpenPopup();
    EXPECT_EQ(Label(), "");
    harness.Advance(DownloadingChapterPopup::kRefreshSeconds);
    EXPECT_EQ(Label(), "");
    EXPECT_TRUE(harness.RecordedLog().Has(engine::LogLevel::Warning, "DownloadingChapterPopup",
                                          "levels per chapter"));
}

TEST_F(DownloadingChapterPopupTest, AStorePackChaptersEmptyLabelNeverChanges) {
    Fetching(10, 3);
    OpenPopup();
    MakeAvailable(10, 20);
    harness.Advance(4.0);
    EXPECT_EQ(Label(), "");
}

TEST_F(DownloadingChapterPopupTest, TheGameTypeChoosesWhichModeButtonShows) {
    struct Case {
        GameType type;
        bool funShown;
        bool classicShown;
    };
    // The layout shows both; a type other than the two leaves them as it has them.
    const Case cases[] = {
        {GameType::FunMode, false, true},
        {GameType::NormalMode, true, false},
        {GameType::SpecialEvent, true, true},
    };
    Index(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        LevelSelection::SetGameType(c.type);
        OpenPopup();
        EXPECT_EQ(ButtonShown("BtnFunModes"), c.funShown);
        EXPECT_EQ(ButtonShown("BtnClassic"), c.classicShown);
        harness.Stack().OnBackButtonPressed(true);
        harness.Advance(0.6);
    }
}

// The button pattern on each handler: nothing at all while the gate is closed; when open, the
// classic button acts without closing the gate, every other one closes it.
TEST_F(DownloadingChapterPopupTest, EveryButtonNeedsTheGateAndOnlyTheClassicButtonLeavesItOpen) {
    struct Case {
        const char* label;
        void (DownloadingChapterPopup::*press)();
        bool closesGate;
    };
    const Case cases[] = {
        {"fun modes", &DownloadingChapterPopup::OnFunModesButtonPressed, true},
        {"classic", &DownloadingChapterPopup::OnClassicModesButtonPressed, false},
        {"duel", &DownloadingChapterPopup::OnMultiplayerButtonPressed, true},
        {"close", &DownloadingChapterPopup::OnCloseButtonPressed, true},
    };
    Index(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        connects = 0;
        Open();
        DownloadingChapterPopup* popup = OpenPopup();
        ASSERT_NE(popup, nullptr);
        const std::vector<std::string> before = harness.StackNames();

        InputController::_canInput() = false;
        (popup->*c.press)();
        harness.Advance(1.0);
        EXPECT_EQ(harness.StackNames(), before) << "a closed gate lets nothing through";
        EXPECT_EQ(connects, 0);

        InputController::_canInput() = true;
        (popup->*c.press)();
        EXPECT_EQ(!InputController::canInput(), c.closesGate);
        harness.Advance(2.0);
        EXPECT_NE(harness.StackNames(), before) << "the press acted";
        CloseAll();
    }
}

// Both mode buttons leave every window above the home screen, set the game type and reopen the
// chapter screen of that mode through the home screen; the fetch is left running.
TEST_F(DownloadingChapterPopupTest, AModeButtonReturnsToTheChapterScreenOfThatMode) {
    struct Case {
        GameType from;
        const char* button;
        GameType to;
    };
    const Case cases[] = {
        {GameType::NormalMode, "BtnFunModes", GameType::FunMode},
        {GameType::FunMode, "BtnClassic", GameType::NormalMode},
    };
    Fetching(54, 5);
    // The fun-mode helps of a first fun-mode visit were seen: the chapter screen opens bare.
    harness.GetEngine().Settings().SetInt(EpisodeHelpCards::kFunModeDoneKey, 1);
    harness.GetEngine().Settings().SetInt(EpisodeHelpCards::kSpecialDoneKey, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Open(c.from);
        OpenPopup();
        harness.ClearNotices();
        TapButton(c.button);
        harness.Advance(Constants::MethodInvokeDelay() + 0.05);
        EXPECT_EQ(harness.StackNames(), std::vector<std::string>{"MainMenu"});
        EXPECT_EQ(profile->_GameType(), c.to);
        EXPECT_TRUE(GameObject::Find("UICanvas/MainMenu") != nullptr) << "the home screen shows";
        EXPECT_EQ(harness.Notices().front(),
                  (engine::GameHarness::ScreenNotice{false, "DownloadingChapterPopup"}));

        harness.Advance(kSettled);
        EXPECT_EQ(harness.StackNames(), (std::vector<std::string>{"MainMenu", "Episodes"}));
        EXPECT_EQ(profile->_GameType(), c.to);
        EXPECT_TRUE(downloads->isDownloadInProgress);
        EXPECT_EQ(downloads->currentChapterDownloadInProgress, 54);
        CloseAll();
    }
}

// Windows stacked over the popup go with it, and the unwinding ends where the stack ends: a
// stack without the home screen is emptied instead of being unwound for ever.
TEST_F(DownloadingChapterPopupTest, TheModeSwitchUnwindsEverythingAboveTheHomeScreenAndStops) {
    Index(50);
    Open();
    DownloadingChapterPopup* popup = OpenPopup();
    harness.Stack().SpawnUIScreen("CoinShopPopup", false, 0.0f, true);
    popup->OnFunModesButton();
    EXPECT_EQ(harness.StackNames(), std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(GameObject::Find("UICanvas/CoinShopPopup"), nullptr);
    EXPECT_EQ(GameObject::Find(kPopup), nullptr);
    harness.Advance(kSettled);

    harness.Stack().GameWindowStack.clear();  // a stack that lost its home screen
    popup = OpenPopup();
    ASSERT_EQ(harness.StackNames(), std::vector<std::string>{"DownloadingChapterPopup"});
    popup->OnClassicModesButton();
    EXPECT_EQ(GameObject::Find(kPopup), nullptr);
    EXPECT_EQ(harness.StackNames(), std::vector<std::string>{"MainMenu"}) << "the home screen";
    EXPECT_EQ(profile->_GameType(), GameType::NormalMode);
}

TEST_F(DownloadingChapterPopupTest, CloseLeavesTheFetchRunningBehindTheChapterScreen) {
    Fetching(54, 5);
    Open();
    OpenPopup();
    TapButton("BtnClose");
    harness.Advance(Constants::MethodInvokeDelay() + 0.05);
    EXPECT_EQ(harness.StackNames(), (std::vector<std::string>{"MainMenu", "Episodes"}));
    EXPECT_TRUE(downloads->isDownloadInProgress);
    EXPECT_EQ(downloads->currentChapterDownloadInProgress, 54);
}

// The duel's gates, then its steps in time: the connection after 0.3 s, the unwinding and the
// search over the home screen 0.4 s later, input held all along.
TEST_F(DownloadingChapterPopupTest, TheDuelButtonChecksTheGatesThenLeavesForTheOpponentSearch) {
    struct Case {
        const char* label;
        bool online;
        int classicLevel;
        int demoGames;
        int duelsForEveryone;
        std::vector<std::string> stack;
        int unlockedStored;
    };
    const std::vector<std::string> popupOn = {"MainMenu", "Episodes", "DownloadingChapterPopup"};
    const Case cases[] = {
        {"offline",
         false,
         40,
         0,
         0,
         {"MainMenu", "Episodes", "DownloadingChapterPopup", "ConnectionLostPopup"},
         0},
        {"demo duel played, not unlocked",
         true,
         12,
         1,
         0,
         {"MainMenu", "Episodes", "DownloadingChapterPopup", "UnlockMultiplayer"},
         0},
        {"unlock level reached", true, 40, 1, 0, {"MainMenu", "opponentFindScreen"}, 1},
        {"demo duel still to play", true, 12, 0, 0, {"MainMenu", "opponentFindScreen"}, 0},
        {"duels open to everyone", true, 12, 1, 1, {"MainMenu", "opponentFindScreen"}, 0},
    };
    config->Multiplayer_UnlockAfterLevels = 40;
    config->Multiplayer_playdemogames = 1;
    Index(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        platform::RecordingReachability link(c.online);
        harness.GetEngine().Settings().DeleteKey("is_Multiplayer_Unlocked");
        StoreInt("multiplayer_demogame", c.demoGames);
        config->Multiplayer_Unlocked = c.duelsForEveryone;
        Progress(1, c.classicLevel, 1);
        connects = 0;
        rematchesCleared = 0;
        Open();
        OpenPopup();
        ASSERT_EQ(harness.StackNames(), popupOn);
        const bool starts = c.stack.back() == "opponentFindScreen";

        TapButton("BtnDuel");
        EXPECT_EQ(StoredInt("is_Multiplayer_Unlocked"), c.unlockedStored);
        harness.Advance(0.25);
        EXPECT_EQ(connects, 0) << "not before 0.3 s";
        harness.Advance(0.1);
        EXPECT_EQ(connects, starts ? 1 : 0);
        harness.Advance(0.4);
        EXPECT_EQ(InputController::canInput(), !starts) << "input held while the duel starts";
        EXPECT_EQ(harness.StackNames(), c.stack);
        EXPECT_EQ(rematchesCleared, starts ? 1 : 0);
        EXPECT_EQ(GameObject::Find("UICanvas/Episodes") == nullptr, starts);

        harness.Advance(1.0);
        CloseAll();
    }
}

// A held object store: requests are recorded and answered as the recording store would, but
// only when the test releases them.
class HeldObjectStore : public platform::RecordingObjectStore {
  public:
    std::shared_ptr<platform::GetOperation> GetObject(const std::string& bucket,
                                                      const std::string& key,
                                                      std::size_t maxBytes) override {
        auto answer = RecordingObjectStore::GetObject(bucket, key, maxBytes);
        auto held = std::make_shared<platform::GetOperation>();
        pending.push_back({held, answer});
        return held;
    }
    void ReleaseAll() {
        for (auto& [held, answer] : pending)
            held->Complete(answer->Result());
        pending.clear();
    }
    std::vector<
        std::pair<std::shared_ptr<platform::GetOperation>, std::shared_ptr<platform::GetOperation>>>
        pending;
};

// The popup over the home screen while the real fetchers run: the store-pack fetcher with a
// scripted store, the archive chains over a held object store, with levels 1 to 50 and a
// progress file in the test's data folder.
class DownloadingChapterFetchTest : public DownloadingChapterPopupTest {
  protected:
    DownloadingChapterFetchTest() {
        XMLParser::SetFolders(data, kAssets);
        profile->_UserProfileData =
            std::make_unique<UserProfileData>(0, data, profile->customiseData);
        Index(50);
        progress = GameObject::Create("UserDataManager")->AddComponent<UserDataManager>();
        progress->SetLevelIndex(profile->levelDataList, profile->eventLevelDataList);
        progress->ParseXML_LevelData();
        GameObject::Create("AWSManager")->AddComponent<AWSManager>();
        pad = GameObject::Create("PlayAssetDownload")->AddComponent<PlayAssetDownload>();
        for (int level = 1301; level <= 1325; ++level) {
            const std::vector<std::uint8_t> zip = LevelArchive(std::to_string(level));
            store.objects[downloads->TestContentBucket + "/qjv_level_data/" +
                          std::to_string(level) + ".zip"] = std::string(zip.begin(), zip.end());
        }
        harness.Frame();
    }
    ~DownloadingChapterFetchTest() override {
        XMLParser::SetFolders({}, {});
        fs::remove_all(data);
    }

    // Hands out the held archives until `fetches` have been asked for.
    void ReleaseUntil(std::size_t fetches) {
        for (int frame = 0; frame < 200 && store.requests.size() < fetches; ++frame) {
            store.ReleaseAll();
            harness.Frame();
        }
    }

    fs::path data = UniqueTempFolder("dlpopup");
    platform::ScriptedPackStore packs;
    HeldObjectStore store;
    UserDataManager* progress = nullptr;
    PlayAssetDownload* pad = nullptr;
};

TEST_F(DownloadingChapterFetchTest, AnArchiveFetchsProgressShowsAsItsLevelsArrive) {
    profile->_UserProfileData->_LastUnlockChapter = 52;
    downloads->DownloadNextLevel(1301);
    ASSERT_EQ(downloads->currentChapterDownloadInProgress, 53);
    OpenPopup();
    EXPECT_EQ(Label(), "0%");
    ReleaseUntil(6);  // five archives in, the sixth asked for
    harness.Advance(DownloadingChapterPopup::kRefreshSeconds);
    EXPECT_EQ(Label(), "20%");
    ReleaseUntil(25);
    harness.Advance(DownloadingChapterPopup::kRefreshSeconds);
    EXPECT_EQ(Label(), "96%");
    EXPECT_EQ(harness.TopWindowName(), "DownloadingChapterPopup");
}

// How a fetch ends for the player waiting on the popup: it closes once the chapter is
// complete, and a failed fetch closes it with the no-connection notice instead of leaving it
// up with a figure that will never move.
TEST_F(DownloadingChapterFetchTest, ThePopupClosesWhenTheFetchCompletesOrFails) {
    struct Case {
        const char* label;
        std::function<void()> start;
        std::function<void()> finish;
        std::vector<std::string> stack;
    };
    auto packBundle = [] {
        platform::ZipWriter writer;
        engine::Picture picture(2, 2);
        for (int level = 51; level <= 75; ++level) {
            const std::string folder = "Assets/chapter3/" + std::to_string(level) + "/";
            writer.AddFile(folder + std::to_string(level) + ".json", std::string_view("{}"));
            writer.AddFile(folder + "images/a.png", engine::ImageCodec::EncodePng(picture).value);
        }
        auto archive = platform::ZipArchive::Open(writer.Finish().value);
        return std::make_shared<platform::PackBundle>(std::move(archive.value));
    };
    const Case cases[] = {
        {"store pack delivered",
         [this] { pad->ChaperDownloadFromPAD(3); },
         [&] {
             packs.requests.back()->Deliver(packBundle());
             harness.Advance(2.0);
         },
         {"MainMenu"}},
        {"store pack failed",
         [this] { pad->ChaperDownloadFromPAD(3); },
         [this] {
             packs.requests.back()->Fail(platform::PackError::NetworkError);
             harness.Advance(0.5);
         },
         {"MainMenu", "ConnectionPopupDownlodImages"}},
        {"archives complete",
         [this] {
             profile->_UserProfileData->_LastUnlockChapter = 52;
             downloads->DownloadNextLevel(1301);
         },
         [this] { ReleaseUntil(26); },
         {"MainMenu"}},
        {"archive fetch failed",
         [this] {
             profile->_UserProfileData->_LastUnlockChapter = 52;
             store.objects.erase(downloads->TestContentBucket + "/qjv_level_data/1310.zip");
             downloads->DownloadNextLevel(1301);
         },
         [this] {
             ReleaseUntil(10);
             store.ReleaseAll();
             harness.Advance(0.5);
         },
         {"MainMenu", "ConnectionPopupDownlodImages"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.start();
        OpenPopup();
        ASSERT_EQ(harness.TopWindowName(), "DownloadingChapterPopup");
        c.finish();
        EXPECT_EQ(harness.StackNames(), c.stack);
        EXPECT_EQ(GameObject::Find(kPopup), nullptr);
        EXPECT_FALSE(downloads->isDownloadInProgress);

        // A fresh start for the next case.
        CloseAll();
        Index(50);
        fs::remove_all(data / "LevelData");
        store.requests.clear();
    }
}

}  // namespace
