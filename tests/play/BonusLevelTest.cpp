// A bonus level of generated content on the shipped screen, with the player's record and the
// level progress file on disk: the payments, the coin label, the written row and the page turn.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chapters/AssetBundleManager.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

#ifdef SPOT_LEVEL_DIR
// The fixture boots a harness, points the level loader at the generated levels, and writes a
// player record of 300 coins to the harness's data folder before a test opens level 3. The tests
// drive the screen by real taps and compare three places with each other: the balance in the
// profile, the number on the label and the row read back from disk. With a coin value of 10, the
// third find must leave 330 in the first two and three names in the row.
class BonusLevelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here ends SetUp early, and gtest still runs TearDown, so TearDown may rely only
        // on the harness and never on config or rows.
        if (!engine::FileSystem::FolderExists(fs::path(SPOT_LEVEL_DIR) / "3"))
            GTEST_SKIP() << "no generated levels in " << SPOT_LEVEL_DIR;
        fs::create_directories(Folder());
        // The folders are set before the record is saved and the rows are parsed, so both work on
        // this test's own data folder.
        XMLParser::SetFolders(Folder(), H().GetPaths().Resources());
        AssetBundleManager* loader = AssetBundleManager::Instance();
        ASSERT_NE(loader, nullptr);
        loader->builtInLevelFolder = SPOT_LEVEL_DIR;
        config = H().World().CreateObject("RemoteConfig")->AddComponent<RemoteConfig>();
        H().Frame();
        config->NormalMode_gameplay_timer = 300;
        config->bonusModeCoinValue = 10;
        config->abtest_level_difficulty = 0;
        config->reflect_all_user_diff = 0;
        UserProfileDataLoad load =
            UserProfileData::LoadOrCreate(Folder(), H().GetEngine().Settings(), {});
        load.record->_LastUnlockClassicLevel = 5;
        load.record->_TotalCoins = 300;
        // The record is saved while this function still owns it; the move below leaves load.record
        // empty.
        ASSERT_TRUE(load.record->UserProfileDataClassToXml(false).Ok());
        Profile()._UserProfileData = std::move(load.record);
        // The profile is reached through a singleton, so the list is emptied first and the size
        // check below counts rows of this parse.
        Profile().levelDataList.clear();
        rows = H().World().CreateObject("UserDataManager")->AddComponent<UserDataManager>();
        rows->neighbours().nooflevel_chapter_episode = 10;
        rows->ParseXML_LevelData();
        // Start opens index 2, so fewer than three rows would read past the end of the list.
        ASSERT_GE(Profile().levelDataList.size(), 3u);
        LevelSelection::SetGameType(GameType::NormalMode);
        LevelSelection::SetMode(GameModes::BonusMode);
    }
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        LevelSelection::SetMode(GameModes::RegularMode);
        Constants::isGamePlaying() = false;
        // The harness goes after the selection and mode are put back, and from here H() would
        // dereference null. The folders are cleared last, once nothing of the harness can use
        // them.
        harness_.reset();
        XMLParser::SetFolders({}, {});
    }

    fs::path Folder() { return H().GetPaths().Data(); }
    UserProfile& Profile() { return *UserProfile::Instance(); }
    engine::GameHarness& H() { return *harness_; }

    // Opens level 3 and steps until its countdown runs.
    Gameplay* Start() {
        LevelSelection::SelectLevel(Profile().levelDataList[2]);
        GameObject* window = H().Stack().SpawnUIScreen("Gameplay", false, 0, true);
        if (window == nullptr)
            return nullptr;
        auto* level = window->GetComponent<Gameplay>();
        // The loop is capped at 900 frames, so a level whose countdown never starts gives a null
        // return instead of a hang.
        for (int i = 0; i < 900 && !level->isTimeStarted(); ++i)
            H().Frame();
        H().Advance(2.5);  // the opening input block
        return level->isTimeStarted() ? level : nullptr;
    }
    // Walks from the object up to its root and puts each parent's name in front, which gives the
    // slash-separated path that Tap takes.
    static std::string PathOf(const GameObject* object) {
        std::string path = object->Name();
        for (const GameObject* at = object->Parent(); at != nullptr; at = at->Parent())
            path = at->Name() + "/" + path;
        return path;
    }
    // The ASSERT lines leave only this helper, so after a failed tap the calling test goes on and
    // its own checks fail too.
    void Find(Gameplay& level, const std::string& name, bool firstPicture) {
        GameObject* holder = firstPicture ? level.parent_1().Get() : level.parent_2().Get();
        GameObject* patch = holder->FindChild(name);
        ASSERT_NE(patch, nullptr) << name;
        ASSERT_TRUE(H().Tap(PathOf(patch))) << name;
    }
    static int Label(const Gameplay& level) {
        const auto* text =
            level.Objects().bonusModeObj->FindChild("1000coin_text")->GetComponent<engine::Text>();
        return std::stoi(text->GetText());
    }
    // A missing object and one hidden through a parent both give false, so a false result alone
    // does not prove that the path exists.
    static bool Shown(const Gameplay& level, const std::string& path) {
        const GameObject* object = level.Objects().checkMarkParent->FindChild(path);
        return object != nullptr && object->ActiveInHierarchy();
    }
    // The level's progress row as the next launch reads it.
    std::string DoneOnDisk(int levelNo) {
        // A separate manager bound to local lists reads the file, so the answer cannot come from
        // rows the running game holds in memory. Its unlocked level of 5 repeats what SetUp stored
        // in the record.
        UserDataManager fresh;
        UserDataManager::LevelList classic, event;
        fresh.SetLevelIndex(classic, event);
        fresh.neighbours().nooflevel_chapter_episode = 10;
        fresh.neighbours().lastUnlockClassicLevel = [] { return 5; };
        fresh.ParseXML_LevelData();
        // The marker can never equal a list of names, so a missing row fails the comparison
        // instead of indexing out of range.
        if (levelNo > static_cast<int>(classic.size()))
            return "<no row>";
        return classic[static_cast<std::size_t>(levelNo - 1)]->differencesDone;
    }

    std::unique_ptr<engine::GameHarness> harness_ = std::make_unique<engine::GameHarness>();
    RemoteConfig* config = nullptr;
    UserDataManager* rows = nullptr;
};

TEST_F(BonusLevelTest, EveryFirstFindPaysOnceIsOnDiskAndTheFifthTurnsThePage) {
    Gameplay* opened = Start();
    ASSERT_NE(opened, nullptr);
    Gameplay& level = *opened;
    const std::vector<std::string> names = level.normalDifferenceNameList();
    ASSERT_GT(names.size(), 5u) << "content for two pages";
    ASSERT_EQ(level.totalDifference(), static_cast<int>(names.size()));
    EXPECT_EQ(Label(level), 300) << "the balance before the first payment";
    EXPECT_TRUE(Shown(level, "imgCoinCircle_0"));
    EXPECT_FALSE(Shown(level, "imgDifferenceCircle_5")) << "the second page waits";

    std::string paid;
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // Finds alternate between the pictures, and the repeat tap below uses the other picture,
        // so a payment must count for both copies of a difference.
        Find(level, names[i], i % 2 == 0);
        EXPECT_EQ(Profile().GetTotalCoin(), 300 + 10 * static_cast<int>(i + 1));
        // Names are joined by commas in the order found, the first without one, which must match
        // the stored row character for character.
        paid += (i == 0 ? "" : ",") + names[i];
        EXPECT_EQ(DoneOnDisk(3), paid) << "written at the payment";
        H().Advance(2.0);
        EXPECT_EQ(Label(level), Profile().GetTotalCoin()) << "counted up";
        // A second tap on the same difference pays nothing.
        Find(level, names[i], i % 2 != 0);
        H().Advance(1.2);
        EXPECT_EQ(Profile().GetTotalCoin(), 300 + 10 * static_cast<int>(i + 1));
        // Index 4 is the fifth find: circles 0 to 4 and their check marks must be gone, and circle
        // 5 with its coin takes over.
        if (i == 4) {
            for (int k = 0; k < 5; ++k) {
                const std::string n = std::to_string(k);
                EXPECT_FALSE(Shown(level, "imgDifferenceCircle_" + n)) << k;
                EXPECT_FALSE(Shown(level, "imgChekGameplay_" + n)) << k;
            }
            EXPECT_TRUE(Shown(level, "imgDifferenceCircle_5"));
            EXPECT_TRUE(Shown(level, "imgCoinCircle_5"));
            EXPECT_TRUE(
                level.bonusModePaggingObj_P()->FindChild("bonusPaggingBg/enable_1")->ActiveSelf());
            EXPECT_FALSE(
                level.bonusModePaggingObj_P()->FindChild("bonusPaggingBg/enable")->ActiveSelf());
        }
        if (i == 5) {
            EXPECT_TRUE(Shown(level, "imgChekGameplay_5")) << "the sixth on the second page";
            EXPECT_FALSE(Shown(level, "imgCoinCircle_5"));
        }
    }
    EXPECT_TRUE(level.isLevelCompleted());
}

// A retry after four payments shows those four first, pays nothing for them and pays the rest.
TEST_F(BonusLevelTest, ARetryPaysOnlyTheDifferencesNotPaidBefore) {
    Gameplay* first = Start();
    ASSERT_NE(first, nullptr);
    const std::vector<std::string> names = first->normalDifferenceNameList();
    ASSERT_GT(names.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        Find(*first, names[i], false);
        H().Advance(1.2);
    }
    const int afterFirst = Profile().GetTotalCoin();
    EXPECT_EQ(afterFirst, 340);
    // The first screen must be gone before the retry opens, so that the retry builds its
    // differences from the stored row and not from live state.
    H().Stack().DeSpawnUIScreen(0.0f);
    H().Advance(3.0);
    ASSERT_EQ(Gameplay::Existing(), nullptr) << "the first try's screen is gone";

    Gameplay* retry = Start();
    ASSERT_NE(retry, nullptr);
    const std::vector<std::string> again = retry->normalDifferenceNameList();
    ASSERT_EQ(again.size(), names.size());
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(again[i], names[i]) << "the paid ones come first";
    for (std::size_t i = 0; i < again.size(); ++i) {
        Find(*retry, again[i], true);
        H().Advance(1.2);
        // The first four add nothing and each later one adds 10: index 3 expects 340, index 4
        // expects 350 and index 6 expects 370. The subtraction is reached only from index 4 on, so
        // the unsigned value cannot wrap.
        const int expected = afterFirst + 10 * static_cast<int>(i < 4 ? 0 : i - 3);
        EXPECT_EQ(Profile().GetTotalCoin(), expected) << again[i];
    }
}
#endif

}  // namespace
