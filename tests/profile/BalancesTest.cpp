/*
 * Runs coin and hint changes through a UserProfile and checks where they show: the record's
 * numbers, the kinds sent to the cloud, the saved file and the notice to listeners. The fixture
 * gives each test its own folder, a cloud port that records what is sent and a subscription that
 * notes whether the file existed when the notice came. A table covers accepted and refused changes
 * of both balances; the other tests take a reload, a replaced port, a failed save, a missing
 * record and a balance announced without a change.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MemorySettings.h"
#include "engine/ObjectWorld.h"
#include "frame/CustomiseData_Scriptable.h"
#include "frame/Ports.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "support/RecordingCloudSends.h"

using namespace spotdiff;

namespace {

using engine::GameObject;
using Kind = UserProfileData::fieldToUpdateInAWS;

// The four stored numbers of one balance.
struct Counters {
    // CoinsOf, HintsOf and the case table fill these by position, so the order total, free, spent,
    // purchased must stay as it is.
    int total, free, spent, purchased;
    bool operator==(const Counters&) const = default;
};

// googletest finds this by argument lookup and prints readable numbers when a comparison fails; it
// has to stay in the namespace of Counters for that.
std::ostream& operator<<(std::ostream& out, const Counters& c) {
    return out << "{total " << c.total << ", free " << c.free << ", spent " << c.spent
               << ", purchased " << c.purchased << "}";
}

Counters CoinsOf(const UserProfileData& r) {
    return {r._TotalCoins, r._FreeCoins, r._SpentCoins, r._PurchasedCoins};
}
Counters HintsOf(const UserProfileData& r) {
    return {r._TotalHints, r._FreeHints, r._SpentHints, r._PurchasedHints};
}

class BalancesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without shuffling the seed is 0, so two runs of one test share a folder name. Leftovers
        // are removed first, as an old UserData.xml would look like a save.
        folder =
            std::filesystem::temp_directory_path() /
            ("BalancesTest-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        XMLParser::SetFolders(folder, folder);
        // The port records into the fixture's own list, which tests can then compare and clear
        // directly.
        InstallPort<CloudPort>(std::make_shared<RecordingCloudSends>(sent));
        // The file is looked for inside the callback: once the update has returned, it exists
        // whether the save came before or after the notice.
        notices =
            UserProfile::OnGameDataUpdatedEvent.Subscribe([this](GameDataType kind, int total) {
                noticed.emplace_back(kind, total);
                savedWhenNoticed = std::filesystem::exists(RecordFile());
            });
        profile = GameObject::Create("UserProfile")->AddComponent<UserProfile>();
        // A fresh record is put in place without loading; it starts with 100 coins and 7 hints,
        // all counted as free. Its data folder is set too, so that saves land where RecordFile
        // looks.
        profile->_UserProfileData = std::make_unique<UserProfileData>();
        profile->_UserProfileData->SetDataFolder(folder);
    }
    void TearDown() override {
        // The event is static and the callback holds this fixture's address, so the subscription
        // has to end before the fixture does.
        notices.Reset();
        std::filesystem::remove_all(folder);
    }

    UserProfileData& Record() { return *profile->_UserProfileData; }
    std::filesystem::path RecordFile() const { return folder / "UserData.xml"; }
    // Wipes the traces of the previous change, file included, so that an existing file proves a
    // new save. The record's numbers are left alone; the table loop sets them itself.
    void Forget() {
        sent.clear();
        noticed.clear();
        savedWhenNoticed = false;
        std::filesystem::remove(RecordFile());
    }

    // The world is built on the engine, so the engine is declared first; members are destroyed in
    // reverse order, which takes the world down before it.
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    engine::ObjectWorld world{engine};
    std::filesystem::path folder;
    UserProfile* profile = nullptr;
    std::vector<Kind> sent;
    std::vector<std::pair<GameDataType, int>> noticed;
    bool savedWhenNoticed = false;
    engine::Subscription notices;
};

// Every kind of change on both balances: what each number becomes, what goes to the cloud,
// and that an applied change is saved before its notice while a refused one leaves no trace.
TEST_F(BalancesTest, EachKindMovesItsCounterSendsItsFieldSavesAndNotifies) {
    struct Case {
        const char* name;
        bool hints;
        int amount;
        int kind;  // CoinType / HintType number; 5 and 9 lie outside both enums
        // An operator change counts as free and is sent as coinsToAdd or hintsToAdd, whatever kind
        // is passed.
        bool admin;
        Counters before;
        bool applied;
        Counters after;
        std::optional<Kind> cloud;  // none: nothing sent
    };
    // The four numbers of each balance differ, so a change booked on the wrong counter shows up.
    const Counters coins{300, 200, 10, 100};
    const Counters hints{7, 5, 3, 2};
    // Spending 250 as spent takes the total from 300 to 50 and raises spent from 10 to 260;
    // spending 150 as free lowers free from 200 to 50 and leaves spent at 10. The limit is the
    // total: -300 passes and leaves 0, -301 is refused, but an operator may go to -100. In the
    // counter overflow row the new total, 299, would fit, yet spent cannot grow past INT_MAX, so
    // the whole change is refused and the total stays 300.
    const std::vector<Case> cases = {
        // Coins.
        {"spend as spent",
         false,
         -250,
         1,
         false,
         coins,
         true,
         {50, 200, 260, 100},
         Kind::spentCoins},
        {"spend as free", false, -150, 0, false, coins, true, {150, 50, 10, 100}, Kind::freeCoins},
        {"free grant", false, 40, 0, false, coins, true, {340, 240, 10, 100}, Kind::freeCoins},
        {"purchase", false, 500, 2, false, coins, true, {800, 200, 10, 600}, Kind::purchasedCoins},
        {"operator grant", false, 20, 0, true, coins, true, {320, 220, 10, 100}, Kind::coinsToAdd},
        {"operator flag overrides the kind",
         false,
         30,
         2,
         true,
         coins,
         true,
         {330, 230, 10, 100},
         Kind::coinsToAdd},
        {"unknown kind moves the total only",
         false,
         10,
         5,
         false,
         coins,
         true,
         {310, 200, 10, 100},
         std::nullopt},
        {"spending the whole balance",
         false,
         -300,
         1,
         false,
         coins,
         true,
         {0, 200, 310, 100},
         Kind::spentCoins},
        {"operator may take coins back below zero",
         false,
         -400,
         0,
         true,
         coins,
         true,
         {-100, -200, 10, 100},
         Kind::coinsToAdd},
        {"overspend as spent is refused", false, -301, 1, false, coins, false, coins, std::nullopt},
        {"overspend as free is refused", false, -301, 0, false, coins, false, coins, std::nullopt},
        {"overspend of an unknown kind is refused", false, -301, 5, false, coins, false, coins,
         std::nullopt},
        {"total overflow is refused", false, INT_MAX, 0, false, coins, false, coins, std::nullopt},
        {"counter overflow is refused",
         false,
         -1,
         1,
         false,
         {300, 200, INT_MAX, 100},
         false,
         {300, 200, INT_MAX, 100},
         std::nullopt},
        // Hints.
        {"use one hint", true, -1, 1, false, hints, true, {6, 5, 4, 2}, Kind::spentHints},
        {"free hints", true, 3, 0, false, hints, true, {10, 8, 3, 2}, Kind::freeHints},
        {"bought hints", true, 10, 2, false, hints, true, {17, 5, 3, 12}, Kind::purchasedHints},
        {"operator hints", true, 4, 1, true, hints, true, {11, 9, 3, 2}, Kind::hintsToAdd},
        {"unknown hint kind", true, 1, 9, false, hints, true, {8, 5, 3, 2}, std::nullopt},
        {"using a hint with none left is refused",
         true,
         -1,
         1,
         false,
         {0, 5, 3, 2},
         false,
         {0, 5, 3, 2},
         std::nullopt},
    };
    // The cast holds because the fixture builds its engine with a ManualClock.
    auto& clock = static_cast<engine::ManualClock&>(engine.GetClock());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Forget();
        UserProfileData& r = Record();
        if (c.hints)
            std::tie(r._TotalHints, r._FreeHints, r._SpentHints, r._PurchasedHints) =
                std::tie(c.before.total, c.before.free, c.before.spent, c.before.purchased);
        else
            std::tie(r._TotalCoins, r._FreeCoins, r._SpentCoins, r._PurchasedCoins) =
                std::tie(c.before.total, c.before.free, c.before.spent, c.before.purchased);
        // Taken from the record itself, since the other balance still carries what earlier rows
        // left in it.
        const Counters otherBefore = c.hints ? CoinsOf(r) : HintsOf(r);
        // More than a minute passes, so even a stamp written to the minute differs after a save.
        clock.SetUtcNow(clock.UtcNow() + std::chrono::seconds(61));
        const std::string stampBefore = r._LastPlayedTime;

        // The bool tells whether the change was applied, not whether it was saved.
        const bool applied = static_cast<bool>(
            c.hints ? profile->UpdateTotalHint(c.amount, static_cast<HintType>(c.kind), c.admin)
                    : profile->UpdateTotalCoin(c.amount, static_cast<CoinType>(c.kind), c.admin));

        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(c.hints ? HintsOf(r) : CoinsOf(r), c.after);
        EXPECT_EQ(c.hints ? CoinsOf(r) : HintsOf(r), otherBefore) << "the other balance";
        if (c.cloud)
            EXPECT_EQ(sent, std::vector<Kind>{*c.cloud});
        else
            EXPECT_TRUE(sent.empty());
        EXPECT_EQ(std::filesystem::exists(RecordFile()), c.applied) << "saved";
        EXPECT_EQ(r._LastPlayedTime != stampBefore, c.applied) << "the save is stamped";
        if (c.applied) {
            const GameDataType kind = c.hints ? GameDataType::HintPower : GameDataType::Coin;
            // Exactly one notice goes out, and it carries the new total, not the amount.
            EXPECT_EQ(noticed, (std::vector<std::pair<GameDataType, int>>{{kind, c.after.total}}));
            EXPECT_TRUE(savedWhenNoticed) << "the notice comes after the save";
        } else {
            EXPECT_TRUE(noticed.empty());
        }
    }
}

TEST_F(BalancesTest, SetAndUpdateAreTheSameOperation) {
    // SetTotalCoin takes an amount to add, not a new total: 100 - 30 leaves 70, and for hints 7 -
    // 2 leaves 5.
    EXPECT_TRUE(profile->SetTotalCoin(-30, CoinType::spentCoins));
    EXPECT_TRUE(profile->SetTotalHint(-2, HintType::spentHints));
    EXPECT_EQ(profile->GetTotalCoin(), 70);
    EXPECT_EQ(profile->GetTotalHint(), 5);
    EXPECT_EQ(Record()._SpentCoins, 30);
    EXPECT_EQ(Record()._SpentHints, 2);
    EXPECT_EQ(sent, (std::vector<Kind>{Kind::spentCoins, Kind::spentHints}));
}

TEST_F(BalancesTest, AChangeSurvivesAReload) {
    ASSERT_TRUE(profile->UpdateTotalCoin(-60, CoinType::spentCoins));
    ASSERT_TRUE(profile->UpdateTotalHint(4, HintType::purchasedHints));
    ASSERT_TRUE(Record().LastSaveResult()) << Record().LastSaveResult().message;

    engine::MemorySettings settings;
    settings.SetInt("DataEncryptorFlag", 1);
    const UserProfileDataLoad load =
        UserProfileData::LoadOrCreate(folder, settings, CustomiseData_Scriptable{});
    ASSERT_TRUE(load.record);
    // A newly created record would hold the starting numbers, so the load must have found the
    // saved file.
    EXPECT_FALSE(load.created) << load.problem;
    // From 100 coins, spending 60 leaves 40 with free still 100; from 7 hints, buying 4 makes 11
    // with free still 7.
    EXPECT_EQ(CoinsOf(*load.record), (Counters{40, 100, 60, 0}));
    EXPECT_EQ(HintsOf(*load.record), (Counters{11, 7, 0, 4}));
}

TEST_F(BalancesTest, OfflineNothingIsSentButTheChangeIsSavedAndAnnounced) {
    // Takes the recorder's place, so the result, the file and the notice are what is left to
    // check.
    InstallPort<CloudPort>(std::make_shared<CloudPort>());
    EXPECT_TRUE(profile->UpdateTotalCoin(25, CoinType::freeCoins));
    EXPECT_EQ(profile->GetTotalCoin(), 125);
    EXPECT_TRUE(std::filesystem::exists(RecordFile()));
    EXPECT_EQ(noticed, (std::vector<std::pair<GameDataType, int>>{{GameDataType::Coin, 125}}));
}

TEST_F(BalancesTest, AFailedSaveKeepsTheChangeInMemoryAndSaysSo) {
    // A plain file where the data folder should be: nothing can be written inside it.
    const std::filesystem::path blocked = folder / "blocked";
    std::ofstream(blocked) << "x";
    Record().SetDataFolder(blocked);

    // True although the save fails: the change stands in memory, listeners get the new total, and
    // the failure is found in LastSaveResult.
    EXPECT_TRUE(profile->UpdateTotalHint(-1, HintType::spentHints));
    EXPECT_EQ(profile->GetTotalHint(), 6);
    EXPECT_FALSE(Record().LastSaveResult());
    EXPECT_EQ(noticed, (std::vector<std::pair<GameDataType, int>>{{GameDataType::HintPower, 6}}));
}

TEST_F(BalancesTest, TheCallerLearnsWhetherTheChangeWasSaved) {
    const BalanceChange saved = profile->UpdateTotalCoin(-30, CoinType::spentCoins);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(saved.Saved()) << saved.save.message;

    const std::filesystem::path blocked = folder / "blocked";
    std::ofstream(blocked) << "x";
    Record().SetDataFolder(blocked);
    struct Case {
        const char* what;
        std::function<BalanceChange()> change;
        int coins;
        int hints;
    };
    // The rows run in order on one profile and build on each other: 70 coins after the first
    // spend, 75 after the first row, 95 after the last, while hints drop from 7 to 6 in the
    // second.
    const std::vector<Case> cases = {
        {"coins", [&] { return profile->SetTotalCoin(5, CoinType::freeCoins); }, 75, 7},
        {"hints", [&] { return profile->UpdateTotalHint(-1, HintType::spentHints); }, 75, 6},
        {"operator coins", [&] { return profile->UpdateTotalCoin(20, CoinType::freeCoins, true); },
         95, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BalanceChange change = c.change();
        EXPECT_TRUE(change) << "the change is applied";
        EXPECT_FALSE(change.Saved());
        EXPECT_FALSE(change.save);
        EXPECT_FALSE(change.save.message.empty());
        EXPECT_EQ(profile->GetTotalCoin(), c.coins) << "a failed save does not undo the change";
        EXPECT_EQ(profile->GetTotalHint(), c.hints);
    }
    // A refused change saves nothing and says so without a save error.
    const BalanceChange refused = profile->UpdateTotalHint(-100, HintType::spentHints);
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.Saved());
    // The save result stays good because no write was tried. Saved() is false both for a refusal
    // and for a failed write, so a caller needs the change's own bool or this result to tell them
    // apart.
    EXPECT_TRUE(refused.save);
}

TEST_F(BalancesTest, WithoutARecordNothingHappens) {
    // From here on the profile has no record: updates are refused and the getters answer 0.
    profile->_UserProfileData.reset();
    EXPECT_FALSE(profile->UpdateTotalCoin(10, CoinType::freeCoins));
    EXPECT_FALSE(profile->UpdateTotalHint(-1, HintType::spentHints));
    profile->setTotalCoinsFromDataBase();
    EXPECT_EQ(profile->GetTotalCoin(), 0);
    EXPECT_EQ(profile->GetTotalHint(), 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(noticed.empty());
}

TEST_F(BalancesTest, AMergedBalanceIsAnnouncedWithoutAChange) {
    // Written straight into the record, past the update methods, so the call below has nothing to
    // do but announce 940.
    Record()._TotalCoins = 940;
    profile->setTotalCoinsFromDataBase();
    EXPECT_EQ(noticed, (std::vector<std::pair<GameDataType, int>>{{GameDataType::Coin, 940}}));
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(std::filesystem::exists(RecordFile())) << "nothing is saved";
}

// The table above also casts plain numbers to these kinds, so renumbering an enum would change
// what its rows test.
TEST(BalanceKinds, StoredNumbersStayFixed) {
    EXPECT_EQ(static_cast<int>(CoinType::freeCoins), 0);
    EXPECT_EQ(static_cast<int>(CoinType::spentCoins), 1);
    EXPECT_EQ(static_cast<int>(CoinType::purchasedCoins), 2);
    EXPECT_EQ(static_cast<int>(HintType::freeHints), 0);
    EXPECT_EQ(static_cast<int>(HintType::spentHints), 1);
    EXPECT_EQ(static_cast<int>(HintType::purchasedHints), 2);
}

}  // namespace
