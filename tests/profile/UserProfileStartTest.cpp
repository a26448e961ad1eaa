/*
 * Brings the player's profile controller up over temporary folders and checks what that leaves
 * behind: the saved record, the settings keys, the working values, and the texts and pictures used
 * in a duel. Launch hides the holder, fills in the catalogue, shows the holder and steps one
 * frame. Settings and data folder outlast a relaunch within one test, so a second launch sees what
 * the first stored. Two tests use a controller on a hidden object with hand-set values, and the
 * last group drives a whole game harness to follow the return to the classic chapter screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "duel/WinnerScreen.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/SettingsStore.h"
#include "frame/CustomiseData_Scriptable.h"
#include "frame/ProductType.h"
#include "frame/windows/StackManager.h"
#include "home/MainMenu.h"
#include "platform/Reachability.h"
#include "profile/ComputerOpponentNames.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "support/GameHarness.h"
#include "support/RecordingReachability.h"

using namespace spotdiff;

namespace {

using engine::GameObject;

// One helper builds shape, colour and avatar items. The caller names the type, since it cannot be
// deduced from the arguments.
template <class Item>
Item Offered(int id, ProductType type, std::string picture = {}) {
    Item item;
    item.Id = id;
    item.productType = type;
    // The test depends on the template type, so for an item without an AvatarImage member the
    // assignment is dropped at compile time and a picture passed in is ignored.
    if constexpr (requires { item.AvatarImage; })
        item.AvatarImage = std::move(picture);
    return item;
}

// Free items: shapes 1 (on) and 2 (off), colours 0 (on) and 4 (off), avatars 7 (on) and 8
// (off); the others are bought or earned and never get a launch default.
CustomiseData_Scriptable Catalogue() {
    CustomiseData_Scriptable catalogue;
    catalogue.ShapeDataList = {Offered<ShapeDetails>(1, ProductType::DefaultOn),
                               Offered<ShapeDetails>(2, ProductType::DefaultOff),
                               Offered<ShapeDetails>(3, ProductType::Coin)};
    // The default colour has id 0, the one id that the opponent's view redraws, so the default
    // look covers that case: "1_0" for the player and "1_9" for the opponent.
    catalogue.ColorDataList = {Offered<ColorDetails>(0, ProductType::DefaultOn),
                               Offered<ColorDetails>(4, ProductType::DefaultOff),
                               Offered<ColorDetails>(5, ProductType::Video)};
    // The avatar that must be earned stands first, so a start-up that simply took the first entry
    // would show avatar 6 instead of the default avatar 7.
    catalogue.AvatarDataList = {Offered<AvatarDetails>(6, ProductType::Video, "ui/avatar6"),
                                Offered<AvatarDetails>(7, ProductType::DefaultOn, "ui/avatar7"),
                                Offered<AvatarDetails>(8, ProductType::DefaultOff, "ui/avatar8")};
    return catalogue;
}

// A controller that comes up in its own engine and world over a temporary data folder, the way
// the main scene brings it up: the scene's values are set while its object is hidden, then
// the object is shown and one frame runs its start-up.
class UserProfileStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("UserProfileStartTest-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left a saved record here. A new profile is only
        // created when none is found, so the folder has to start out empty.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "data");
        std::filesystem::create_directories(folder / "resources");
        // The folders must be set before the first Launch, because the start-up already writes
        // UserData.xml into the data folder.
        XMLParser::SetFolders(folder / "data", folder / "resources");
        // Subscribing before any launch catches the notices sent during start-up. They are kept in
        // order of arrival and compared as a whole list, so an extra, repeated or swapped notice
        // fails the test.
        notices = UserProfile::OnGameDataUpdatedEvent.Subscribe(
            [this](GameDataType kind, int total) { noticed.emplace_back(kind, total); });
    }
    void TearDown() override {
        // The callback writes into this fixture, so it is let go before the fixture ends.
        notices.Reset();
        std::filesystem::remove_all(folder);
    }

    // A controller brought up with `catalogue`; null when it did not come up.
    UserProfile* Launch(const CustomiseData_Scriptable& catalogue) {
        // A relaunch replaces the earlier controller but leaves settings and files alone. Pointers
        // returned by an earlier Launch must not be used after this.
        if (holder != nullptr)
            engine::Object::Destroy(holder);
        holder = GameObject::Create("UserProfile");
        holder->SetActive(false);
        auto* profile = holder->AddComponent<UserProfile>();
        profile->customiseData = catalogue;
        holder->SetActive(true);
        engine.Step(1.0 / 60.0);
        return profile;
    }
    engine::SettingsStore& Settings() { return engine.Settings(); }
    // Keeps "never written" apart from a stored "0", which is a difference the launch defaults
    // rely on. Reading the text alone could not show whether the key exists.
    std::optional<std::string> Status(const std::string& key) {
        if (!Settings().HasKey(key))
            return std::nullopt;
        return Settings().GetString(key);
    }

    // The world refers to the engine, so the engine is declared first: members are destroyed in
    // reverse order and the world goes before the engine it uses.
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    engine::ObjectWorld world{engine};
    std::filesystem::path folder;
    // Null until the first Launch. It is kept so that the next Launch can destroy the old object
    // and a test can hide and show the current one.
    GameObject* holder = nullptr;
    std::vector<std::pair<GameDataType, int>> noticed;
    engine::Subscription notices;
};

// The data folder is empty here, so the start-up has to build a new record, save it and announce
// its balances, all within the single frame that Launch steps.
TEST_F(UserProfileStartTest, ANewProfileComesUpWithItsRecordWorkingValuesAndNames) {
    UserProfile* profile = Launch(Catalogue());
    ASSERT_TRUE(profile->_UserProfileData);
    const UserProfileData& record = *profile->_UserProfileData;
    EXPECT_EQ(record._TotalCoins, 100);
    EXPECT_EQ(record._TotalHints, 7);
    // Ownership starts with the free items of both kinds, whether switched on or off, stored as id
    // texts. Shape 3, colour 5 and avatar 6 have to be bought or earned and are therefore missing
    // from the lists.
    EXPECT_EQ(record._EnablePattern, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(record._EnableColor, (std::vector<std::string>{"0", "4"}));
    EXPECT_EQ(record._EnableAvatar, (std::vector<std::string>{"7", "8"}));
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "UserData.xml"));
    EXPECT_EQ(Settings().GetInt("DataEncryptorFlag"), 1);
    // Labels shown before the record existed learn both balances.
    EXPECT_EQ(noticed, (std::vector<std::pair<GameDataType, int>>{{GameDataType::Coin, 100},
                                                                  {GameDataType::HintPower, 7}}));

    EXPECT_EQ(profile->PlatForm, "Google");
    EXPECT_EQ(profile->RateUsURL, "market://details?id=com.quillmoor.spotdiff");
    EXPECT_EQ(profile->origin, Origin::none);
    EXPECT_EQ(profile->_GameType(), GameType::NormalMode);
    EXPECT_EQ(profile->_GameMode(), GameModes::RegularMode);
    EXPECT_TRUE(profile->IsGdprDone);
    EXPECT_FALSE(profile->isCustomizationDone);
    EXPECT_EQ(profile->AppVersion, "1.0.0.0");
    EXPECT_FLOAT_EQ(profile->TotalModeTime, 90.0f);
    EXPECT_EQ(profile->currentSelectedLevel, "1_0");
    EXPECT_EQ(profile->multiplayer_betCoinValue, 50);
    EXPECT_EQ(profile->currentRoundNo, 1);
    EXPECT_TRUE(profile->AIEmojiDiplayFlag);
    EXPECT_TRUE(profile->isRobotModeMatchTied);
    EXPECT_EQ(profile->LastUnlockEventLevel, 1);
    EXPECT_FALSE(profile->sendImageData.has_value());
    EXPECT_FALSE(profile->receiveImageData.has_value());
    const engine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    for (const engine::Color& colour :
         {profile->defaultPlayerOuterSpotColor, profile->defaultPlayerInnerSpotColor,
          profile->defaultOpponentOuterSpotColor, profile->defaultOpponentInnerSpotColor,
          profile->defaultOuterSpotColor, profile->defaultInnerSpotColor,
          profile->selectedOuterSpotColor, profile->selectedInnerSpotColor})
        EXPECT_EQ(colour, white);

    // Both name lists hold their fixed names, each in a shuffled order.
    struct Names {
        const std::vector<std::string>& list;
        const std::vector<std::string>& fixed;
        std::size_t count;
    };
    for (const Names& names :
         {Names{profile->AIPlayerNameList_M, ComputerOpponentNames::Male(), 144},
          Names{profile->AIPlayerNameList_F, ComputerOpponentNames::Female(), 101}}) {
        // The size is checked first so that a shortened fixed list is reported as such. The
        // permutation check then ignores order but counts repeated names. With more than a hundred
        // names, a shuffle that happens to give back the fixed order is too unlikely to matter.
        ASSERT_EQ(names.fixed.size(), names.count);
        EXPECT_TRUE(std::is_permutation(names.list.begin(), names.list.end(), names.fixed.begin(),
                                        names.fixed.end()));
        EXPECT_NE(names.list, names.fixed) << "shuffled";
    }
}

TEST_F(UserProfileStartTest, TheFirstLaunchSelectsTheDefaultLookAndLaterLaunchesKeepTheChoice) {
    UserProfile* profile = Launch(Catalogue());
    struct Expected {
        const char* key;
        std::optional<std::string> value;  // none: never written
    };
    // Items that are on by default get "1" and free ones that are off get "0". Items to be bought
    // or earned get no key at all, so for them the expected value is empty and not "0".
    const std::vector<Expected> firstLaunch = {
        {"statusShape1", "1"},           {"statusShape2", "0"},  {"statusShape3", std::nullopt},
        {"statusColor0", "1"},           {"statusColor4", "0"},  {"statusColor5", std::nullopt},
        {"statusAvatar6", std::nullopt}, {"statusAvatar7", "1"}, {"statusAvatar8", "0"},
    };
    for (const Expected& e : firstLaunch)
        EXPECT_EQ(Status(e.key), e.value) << e.key;
    // This flag records that the launch defaults have been written, which is what separates a
    // first launch from a later one.
    EXPECT_EQ(Settings().GetInt("CustomiseSetup"), 1);
    EXPECT_EQ(profile->playerAvatarImage, "ui/avatar7");
    // The text is the shape id, an underscore and the colour id. Shape 1 with colour 0 gives
    // "1_0", and the opponent's view turns the 0 into 9.
    EXPECT_EQ(profile->GetSelectedShapeAndColor(false), "1_0");
    EXPECT_EQ(profile->GetSelectedShapeAndColor(true), "1_9");

    // The shop selects shape 2, colour 4 and avatar 8; the next launch keeps that choice and
    // shows the chosen avatar.
    Settings().SetString("statusShape1", "0");
    Settings().SetString("statusShape2", "1");
    Settings().SetString("statusColor0", "0");
    Settings().SetString("statusColor4", "1");
    Settings().SetString("statusAvatar7", "0");
    Settings().SetString("statusAvatar8", "1");
    // A new controller starts over the same settings. If it wrote the defaults again, statusShape1
    // would be back at "1" and the text below would be "1_0" instead of "2_4".
    profile = Launch(Catalogue());
    ASSERT_TRUE(profile->_UserProfileData);
    EXPECT_EQ(Status("statusShape1"), "0");
    EXPECT_EQ(Status("statusShape2"), "1");
    EXPECT_EQ(profile->playerAvatarImage, "ui/avatar8");
    EXPECT_EQ(profile->GetSelectedShapeAndColor(false), "2_4");
}

// An empty catalogue must not count as a finished setup. If the flag were set here, a later launch
// with real items would take the defaults as done and leave the player with nothing selected.
TEST_F(UserProfileStartTest, WithoutACatalogueTheLaunchDefaultsWaitForALaunchThatHasOne) {
    UserProfile* profile = Launch(CustomiseData_Scriptable{});
    ASSERT_TRUE(profile->_UserProfileData);
    EXPECT_FALSE(Settings().HasKey("CustomiseSetup"));
    // With neither a shape nor a colour to name, the text is empty and does not even hold the
    // underscore.
    EXPECT_EQ(profile->GetSelectedShapeAndColor(false), "");
}

TEST_F(UserProfileStartTest, ANewVersionAsksForARatingAgain) {
    struct Case {
        const char* name;
        std::optional<std::string> storedVersion;
        bool reset;
    };
    // A missing version counts as a different one, so the first launch resets the flags just as an
    // update does. Only an exact match with the running version keeps them.
    const std::vector<Case> cases = {
        {"first launch", std::nullopt, true},
        {"an older version", "0.9.0.0", true},
        {"the same version", UserProfileData::ApplicationVersion(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every launch stores the current version, so the settings are emptied before the next
        // case. The saved record in the data folder stays, which leaves the stored version as what
        // sets the cases apart.
        Settings().DeleteAll();
        if (c.storedVersion)
            Settings().SetString("CurrentVersion", *c.storedVersion);
        // The flags start at 1 so that both outcomes can be told apart: a reset shows as 0 and a
        // kept flag as 1.
        for (const char* key : {"RateUsDone", "DoShowRateUs", "FeedBackGiven"})
            Settings().SetInt(key, 1);
        Launch(Catalogue());
        EXPECT_EQ(Settings().GetString("CurrentVersion"), UserProfileData::ApplicationVersion());
        for (const char* key : {"RateUsDone", "DoShowRateUs", "FeedBackGiven"})
            EXPECT_EQ(Settings().GetInt(key), c.reset ? 0 : 1) << key;
    }
}

// Hiding and showing the object must be enough to reset these values. No frame is stepped in
// between, so the reset cannot be left to the start-up that runs with the first frame.
TEST_F(UserProfileStartTest, EveryActivationResetsTheRunValues) {
    UserProfile* profile = Launch(Catalogue());
    // Each value is moved away from its starting point first, or a missing reset would go
    // unnoticed.
    LevelSelection::SetGameType(GameType::MultiplayerMode);
    profile->TotalModeTime = 30.0f;
    profile->isChapterUnlockInGameplay = true;
    holder->SetActive(false);
    holder->SetActive(true);
    EXPECT_EQ(profile->_GameType(), GameType::NormalMode);
    EXPECT_FLOAT_EQ(profile->TotalModeTime, 90.0f);
    EXPECT_FALSE(profile->isChapterUnlockInGameplay);
}

// Selection texts for the duel: owned items whose selection setting is "1", first in catalogue
// order; the opponent's view draws colour 0 as 9.
TEST_F(UserProfileStartTest, TheSelectedShapeAndColourText) {
    // Launching without items keeps the start-up from writing selection keys or owned lists of its
    // own. The test then supplies the catalogue and the ownership by hand.
    UserProfile* profile = Launch(CustomiseData_Scriptable{});
    ASSERT_TRUE(profile->_UserProfileData);
    CustomiseData_Scriptable catalogue;
    for (int id : {1, 3, 5})
        catalogue.ShapeDataList.push_back(Offered<ShapeDetails>(id, ProductType::Coin));
    for (int id : {0, 2})
        catalogue.ColorDataList.push_back(Offered<ColorDetails>(id, ProductType::Coin));
    profile->customiseData = catalogue;
    // Shape 5 is in the catalogue but is left out here, which makes it the item that can be
    // selected without being owned.
    profile->_UserProfileData->_EnablePattern = {"1", "3"};
    profile->_UserProfileData->_EnableColor = {"0", "2"};

    struct Case {
        const char* name;
        std::vector<const char*> selected;
        bool forOpponent;
        std::string expected;
    };
    // The underscore belongs to the colour part: shape 3 alone gives "3", while colour 2 without a
    // valid shape gives "_2". In the last case shape 3 is written before shape 1 and the result is
    // still "1", so the order of the settings does not count.
    const std::vector<Case> cases = {
        {"opponent view of colour 0", {"statusShape3", "statusColor0"}, true, "3_9"},
        {"own view of colour 0", {"statusShape3", "statusColor0"}, false, "3_0"},
        {"another colour is not redrawn", {"statusShape3", "statusColor2"}, true, "3_2"},
        {"no colour selected", {"statusShape3"}, false, "3"},
        {"a selected item not owned counts as none", {"statusShape5", "statusColor2"}, false, "_2"},
        {"the first selected in catalogue order", {"statusShape3", "statusShape1"}, false, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().DeleteAll();
        for (const char* key : c.selected)
            Settings().SetString(key, "1");
        EXPECT_EQ(profile->GetSelectedShapeAndColor(c.forOpponent), c.expected);
    }
}

// An avatar that is empty or equal to the default counts as not chosen, and the social picture is
// judged by the same rule. The opponent is sent the same picture except when only the default is
// left, where OtherPlayerDefaultImage takes its place.
TEST(UserProfilePictures, TheOwnPictureBeforeTheSocialOneBeforeTheDefault) {
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    GameObject* holder = GameObject::Create("UserProfile");
    // The object is hidden before the controller is added, so no start-up runs that could replace
    // the pictures set below.
    holder->SetActive(false);
    auto* profile = holder->AddComponent<UserProfile>();
    profile->defaultPhoto = "ui/default";
    profile->OtherPlayerDefaultImage = "ui/opponent";
    struct Case {
        std::string avatar, social, picture, sentToOpponent;
    };
    const std::vector<Case> cases = {
        {"ui/avatar7", "ui/social", "ui/avatar7", "ui/avatar7"},
        {"ui/default", "ui/social", "ui/social", "ui/social"},
        {"", "ui/social", "ui/social", "ui/social"},
        {"ui/default", "ui/default", "ui/default", "ui/opponent"},
        {"", "", "ui/default", "ui/opponent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.avatar + " / " + c.social);
        profile->playerAvatarImage = c.avatar;
        profile->playerDisplayImage = c.social;
        EXPECT_EQ(profile->GetProfilePicture(), c.picture);
        EXPECT_EQ(profile->getPlayerProfileForRed(), c.sentToOpponent);
    }
}

TEST(UserProfileReachability, OnlineOnlyWhenThePlatformSaysSo) {
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    GameObject* holder = GameObject::Create("UserProfile");
    holder->SetActive(false);
    auto* profile = holder->AddComponent<UserProfile>();
    EXPECT_FALSE(profile->isInternetAvailable()) << "no reading: offline";
    // Creating a reading is enough to make it the one the controller asks; nothing is passed to
    // the profile.
    platform::RecordingReachability link(true);
    EXPECT_TRUE(profile->isInternetAvailable());
    link.SetOnline(false);
    EXPECT_FALSE(profile->isInternetAvailable());
    // Two questions for two calls: the answer is not cached, so a lost connection is noticed at
    // the next call.
    EXPECT_EQ(link.TimesAsked(), 2);

    // The desktop reading follows SPOTDIFF_OFFLINE at every call.
    struct Case {
        const char* value;  // null: unset
        bool online;
    };
    const std::vector<Case> cases = {{nullptr, true}, {"1", false}, {"0", true}, {"", true}};
    // The recording link still exists and still says offline, so the online results below can only
    // come from this newer reading.
    platform::DesktopReachability desktop;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
        if (c.value == nullptr)
            unsetenv(platform::DesktopReachability::kOfflineVariable);
        else
            setenv(platform::DesktopReachability::kOfflineVariable, c.value, 1);
        EXPECT_EQ(profile->isInternetAvailable(), c.online);
    }
    // The variable belongs to the whole process and would otherwise carry over into later tests.
    unsetenv(platform::DesktopReachability::kOfflineVariable);
}

// --- The return to the classic chapter screen after a long pause. ---

class RedirectTest : public ::testing::Test {
  protected:
    // The harness starts with one screen on the stack, the one listed as MainMenu. It gets the
    // component here so that the return has a home screen from which the classic chapters can be
    // opened.
    RedirectTest() { game.Stack().PeekScreen()->AddComponent<MainMenu>(); }

    // Instance() is null when the scene has no active controller, so this relies on the harness
    // having brought one up.
    UserProfile& Profile() { return *UserProfile::Instance(); }
    Quillmoor::Controllers::StackManager& Stack() { return game.Stack(); }
    void Open(const std::string& name) {
        Stack().SpawnUIScreen(name, false, true);
        game.Frame();
    }

    engine::GameHarness game;
};

TEST_F(RedirectTest, OtherTopWindowsAreLeftAlone) {
    game.PlaceWindow("Gameplay", true);
    Open("Gameplay");
    LevelSelection::SetGameType(GameType::FunMode);
    const std::vector<std::string> before = game.StackNames();
    Profile().RedirectToClassicEpisode();
    // This waits twice as long as the tests in which the chapter screen does reopen, so a delayed
    // reopening would show up here too.
    game.Advance(1.0);
    EXPECT_EQ(game.StackNames(), before);
    EXPECT_EQ(Profile()._GameType(), GameType::FunMode);
}

TEST_F(RedirectTest, FromTheChapterScreenItClosesBackToTheHomeScreenAndReopensClassic) {
    Open("Episodes");
    LevelSelection::SetGameType(GameType::FunMode);
    Profile().RedirectToClassicEpisode();
    // The game type and the closing of windows take effect within the call. Only the reopening
    // waits, which is why the home screen is on top for a moment.
    EXPECT_EQ(Profile()._GameType(), GameType::NormalMode);
    EXPECT_EQ(game.TopWindowName(), "MainMenu");
    game.Advance(0.5);  // the classic entry runs after the button delay
    EXPECT_EQ(game.TopWindowName(), "Episodes");
}

TEST_F(RedirectTest, AResultScreenThatRefusesToCloseEndsTheWalkWithoutCoveringIt) {
    game.WriteWindow("WinnerScreen", nlohmann::json::array({{{"type", "WinnerScreen"}}}));
    Open("WinnerScreen");
    ASSERT_EQ(game.TopWindowName(), "WinnerScreen");
    LevelSelection::SetGameType(GameType::MultiplayerMode);

    Profile().RedirectToClassicEpisode();  // returns: the walk is bounded
    game.Advance(0.5);
    // Going on to the home screen's classic entry after a failed walk would put the chapter screen
    // over a result that is still open. The stack must therefore stay exactly as it was.
    EXPECT_EQ(game.TopWindowName(), "WinnerScreen") << "the room was not left";
    EXPECT_EQ(game.StackNames(), (std::vector<std::string>{"MainMenu", "WinnerScreen"}));
    // The game type changes even though the walk got nowhere, so it does not depend on the windows
    // closing.
    EXPECT_EQ(Profile()._GameType(), GameType::NormalMode);

    // Once the room is left the same return goes through.
    auto* result = Stack().PeekScreen()->GetComponent<WinnerScreen>();
    ASSERT_NE(result, nullptr);
    // With this set, the result screen lets itself be closed, and the walk can reach the home
    // screen.
    result->doLeaveRoom = true;
    Profile().RedirectToClassicEpisode();
    game.Advance(0.5);
    EXPECT_EQ(game.TopWindowName(), "Episodes");
}

}  // namespace
