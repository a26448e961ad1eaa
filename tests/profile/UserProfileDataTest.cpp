/*
 * Tests the player's profile record: the fields it lists, the values a new profile starts with,
 * what its setters change in memory and send to the cloud, and how the record file is read,
 * enciphered and saved. Field checks turn a record into name and text pairs with ListFields and
 * compare them by position with one table, kNewProfile, which therefore has to follow the record's
 * own field order. The first fixture gives each of its tests a fresh folder, an engine on a
 * hand-set clock and a list of the cloud sends. The second adds settings and a Load helper, so a
 * test can prepare a file and a flag and then start the profile as the game would.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/MemorySettings.h"
#include "engine/ObjectWorld.h"
#include "frame/CustomiseData_Scriptable.h"
#include "frame/Ports.h"
#include "game/LowerFolderAnswers.h"
#include "profile/DataEncryptor.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "support/RecordingCloudSends.h"

using namespace spotdiff;

namespace {

using Kind = UserProfileData::fieldToUpdateInAWS;

// Every stored field as its name and value in text, in the order the record offers them.
struct FieldLister {
    std::vector<std::pair<std::string, std::string>> fields;

    void Field(const char* name, const int& value) {
        fields.emplace_back(name, std::to_string(value));
    }
    // Bool has its own overload because a bool would otherwise be promoted to int and listed as
    // "1" or "0", which would not match the "true" and "false" in the expected table.
    void Field(const char* name, const bool& value) {
        fields.emplace_back(name, value ? "true" : "false");
    }
    void Field(const char* name, const std::string& value) { fields.emplace_back(name, value); }
    void Field(const char* name, const std::vector<std::string>& value) {
        // The text starts as "[", so a size above 1 means an item is already in and a comma is
        // due. The items "1" and "3" become "[1,3]", and an empty list becomes "[]".
        std::string joined = "[";
        for (const std::string& item : value)
            joined += (joined.size() > 1 ? "," : "") + item;
        fields.emplace_back(name, joined + "]");
    }
};

// The record walks its own fields and hands each to the lister, so the result keeps the record's
// order. A field added to the record shows up here by itself and makes the size checks against
// kNewProfile fail until the table has it too.
std::vector<std::pair<std::string, std::string>> ListFields(const UserProfileData& record) {
    FieldLister lister;
    record.VisitFields(lister);
    return lister.fields;
}

// The local time of the test clock's start (2026-01-01 00:00:00, offset 0).
constexpr const char* kStartText = "1/1/2026 12:00:00 AM";

// Every field of a new profile, in file order; "*" marks the guest name, checked on its own.
const std::vector<std::pair<std::string, std::string>> kNewProfile = {
    {"_TotalCoins", "100"},
    {"_SpentCoins", "0"},
    {"_FreeCoins", "100"},
    {"_PurchasedCoins", "0"},
    {"_TotalHints", "7"},
    {"_SpentHints", "0"},
    {"_FreeHints", "7"},
    {"_PurchasedHints", "0"},
    {"_LastPlayedTime", kStartText},
    {"_EnablePattern", "[1,3]"},
    {"_EnableColor", "[7]"},
    {"_EnableAvatar", "[2,5]"},
    {"_AdvertisingId", "NA"},
    {"_Version", "1.0.0.0"},
    {"_UpdatedDateTime", kStartText},
    {"_UserNickName", "NA"},
    {"_UserName", "*"},
    {"_TotalMultiplayerWon", "0"},
    {"_TotalMultiplayerLost", "0"},
    {"_TotalMultiplayerTied", "0"},
    {"_CompletedAchievementIds", "NA"},
    {"_UserRank", "0"},
    {"_WinStrike", "0"},
    {"_LastUnlockChapter", "1"},
    {"_LastUnlockClassicLevel", "1"},
    {"_LastUnlockFunLevel", "1"},
    {"_TotalAdSeen_10", "0"},
    {"_PushNotificationId", "NA"},
    {"PrivacyPolicyVersion", "NA"},
    {"GDPR_user", "false"},
    {"ads_personalized_status", "true"},
    {"ads_personalized_modified", "false"},
    {"ads_personalized_timeStamp", "NA"},
    {"delete_request_timestamp", "NA"},
    {"delete_request_current_timestamp", "NA"},
    {"delete_request_status", "false"},
};

// Works for any item type with an Id and a productType, which is what lets one helper fill the
// shape, colour and avatar lists.
template <class Item>
Item Offered(int id, ProductType type) {
    Item item;
    item.Id = id;
    item.productType = type;
    return item;
}

// A catalogue whose free items (DefaultOn, DefaultOff) are shapes 1 and 3, colour 7 and
// avatars 2 and 5; every other product type is bought or earned.
CustomiseData_Scriptable Catalogue() {
    CustomiseData_Scriptable catalogue;
    // Free and other items are mixed so that a wrong filter shows. For shapes, taking everything
    // would list [1,2,3] and taking DefaultOn alone would list [1], while the table expects [1,3].
    catalogue.ShapeDataList = {Offered<ShapeDetails>(1, ProductType::DefaultOn),
                               Offered<ShapeDetails>(2, ProductType::Coin),
                               Offered<ShapeDetails>(3, ProductType::DefaultOff)};
    catalogue.ColorDataList = {Offered<ColorDetails>(6, ProductType::Video),
                               Offered<ColorDetails>(7, ProductType::DefaultOn)};
    // Here a DefaultOff item comes before a DefaultOn one, so the expected [2,5] also shows that
    // owned items follow the list's order and are not grouped by type.
    catalogue.AvatarDataList = {Offered<AvatarDetails>(2, ProductType::DefaultOff),
                                Offered<AvatarDetails>(4, ProductType::Video),
                                Offered<AvatarDetails>(5, ProductType::DefaultOn)};
    return catalogue;
}

// The base of the tests that need an engine. Each test gets its own fixture object, so the engine,
// the folder and the list of sends start fresh every time.
class UserProfileDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the folder name, so tests of one run do not write over each
        // other's record file.
        folder = std::filesystem::temp_directory_path() /
                 ("UserProfileDataTest-" +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short never reached TearDown and may have left this folder behind. An
        // old UserData.xml in it would turn a first start into a load, so the folder is emptied
        // before it is made.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // From here on the cloud sends of a record end up in `sent`, in the order they were made,
        // where a test can compare them.
        InstallPort<CloudPort>(std::make_shared<RecordingCloudSends>(sent));
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path RecordFile() const { return folder / "UserData.xml"; }

    // The clock stands where the test puts it, which is why the time fields of a new profile can
    // be compared with the fixed text kStartText.
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    std::filesystem::path folder;
    std::vector<Kind> sent;
};

TEST_F(UserProfileDataTest, TheRecordListsEveryStoredFieldInFileOrder) {
    const UserProfileData record;
    const auto fields = ListFields(record);
    // This must stop the test and not just note a failure, because the loop below uses the same
    // index for both lists and would run past the end of the shorter table.
    ASSERT_EQ(fields.size(), kNewProfile.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i].first, kNewProfile[i].first) << "field " << i + 1;
}

TEST_F(UserProfileDataTest, ANewProfileHoldsTheStartingValuesOfEveryField) {
    const UserProfileData record(0, folder, Catalogue());
    const auto fields = ListFields(record);
    ASSERT_EQ(fields.size(), kNewProfile.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& [name, expected] = kNewProfile[i];
        // The guest name differs from run to run, so its row is passed over here and its form is
        // checked below.
        if (expected != "*") {
            EXPECT_EQ(fields[i].second, expected) << name;
        }
    }
    // "Guest" and a number from 100000 up to 1000001, the upper bound excluded.
    const std::string& name = record._UserName;
    // Searching backwards from position 0 can match at the very start only, so this is a test for
    // the prefix.
    ASSERT_EQ(name.rfind("Guest", 0), 0u) << name;
    const std::string digits = name.substr(5);
    // The next check would accept an empty text, as it holds no character that is not a digit, and
    // std::stol would throw on it, so the test has to end here if nothing follows "Guest".
    ASSERT_FALSE(digits.empty());
    // std::stol stops at the first character it cannot use and would read "123456x" as 123456, so
    // the digits are checked on their own.
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << name;
    const long number = std::stol(digits);
    EXPECT_GE(number, 100000);
    EXPECT_LT(number, 1000001);
    EXPECT_TRUE(sent.empty()) << "a new profile sends nothing to the cloud";
}

// A record made where no frame loop runs (a tool) still draws its guest number from the whole
// range, not one fixed name for every such record.
TEST(UserProfileDataWithoutEngine, GuestNumbersAreDrawnFromTheWholeRange) {
    // This test uses no fixture, as the fixture would bring an engine with it. The assertion makes
    // sure that no engine from elsewhere is current, or the test would not cover the case it is
    // for.
    ASSERT_EQ(engine::Engine::Current(), nullptr);
    const CustomiseData_Scriptable catalogue;
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
        const UserProfileData record(0, {}, catalogue);
        const std::string& name = record._UserName;
        ASSERT_EQ(name.rfind("Guest", 0), 0u) << name;
        const long number = std::stol(name.substr(5));
        EXPECT_GE(number, UserProfileData::kGuestNumberMin);
        EXPECT_LT(number, UserProfileData::kGuestNumberEnd);
        names.push_back(name);
    }
    // std::unique drops equal neighbours only, so the names are sorted first. The distance to its
    // result is then the number of different names. More than one is enough: with about 900000
    // numbers to draw from, eight equal names mean a fixed number.
    std::sort(names.begin(), names.end());
    EXPECT_GT(std::unique(names.begin(), names.end()) - names.begin(), 1) << names.front();
}

TEST_F(UserProfileDataTest, ThePlainRecordOwnsNothingAndHasNoName) {
    const UserProfileData record;
    const auto fields = ListFields(record);
    // The expected values are those of a new profile with two exceptions: the name is "NA", and
    // the three lists whose names begin with "_Enable" are empty. Coins, hints and both times are
    // the same for either way of making a record.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& [name, expected] = kNewProfile[i];
        std::string want = expected;
        if (name == "_UserName")
            want = "NA";
        else if (name.rfind("_Enable", 0) == 0)
            want = "[]";
        EXPECT_EQ(fields[i].second, want) << name;
    }
    EXPECT_TRUE(record.DataFolder().empty());
}

TEST_F(UserProfileDataTest, TimesAreWrittenInTheEnUsGeneralForm) {
    struct Case {
        int hour, minute, second;
        const char* text;
    };
    // The rows sit where a 12-hour clock is easy to get wrong: hour 0 is written as 12 AM, hour 12
    // as 12 PM and hour 17 as 5 PM. Minutes and seconds keep two digits, while month, day and hour
    // have no leading zero.
    const std::vector<Case> cases = {
        {0, 5, 9, "3/7/2021 12:05:09 AM"},
        {11, 59, 59, "3/7/2021 11:59:59 AM"},
        {12, 0, 0, "3/7/2021 12:00:00 PM"},
        {17, 4, 9, "3/7/2021 5:04:09 PM"},
    };
    // The cast is valid because the fixture built the engine with a ManualClock.
    auto& clock = static_cast<engine::ManualClock&>(engine.GetClock());
    for (const Case& c : cases) {
        using namespace std::chrono;
        const sys_days day = year{2021} / March / 7;
        // The clock is set in UTC, and the expected texts show the same hour because the local
        // offset is 0.
        clock.SetUtcNow(day + hours{c.hour} + minutes{c.minute} + seconds{c.second});
        EXPECT_EQ(UserProfileData::NowText(), c.text);
    }
}

TEST_F(UserProfileDataTest, DuelResultsMoveTheRankAndTheStreak) {
    engine::ObjectWorld world{engine};
    // A duel result also stores the rank from before the duel in PreUserRank of this component, so
    // one has to exist for the test to read it back.
    auto* profile = engine::GameObject::Create("UserProfile")->AddComponent<UserProfile>();
    struct Case {
        int iWin, rank, streak;
        int wantRank, wantStreak, wantPre;  // wantPre -1: left as it was
        Kind kind;
    };
    // A win adds one to the rank, and a loss takes one away but never goes below 0. The streak
    // counts wins upwards and losses downwards: a win after -4 starts again at 1, and the loss at
    // rank 0 with a streak of 3 leaves 0. Any other result, here 0 and 2, counts as a tie and
    // leaves rank, streak and PreUserRank alone.
    const std::vector<Case> cases = {
        {-1, 0, 3, 0, 0, 0, Kind::TotalMultiplayerLost},
        {-1, 5, -2, 4, -3, 5, Kind::TotalMultiplayerLost},
        {-1, 2, 0, 1, -1, 2, Kind::TotalMultiplayerLost},
        {1, 0, -4, 1, 1, 0, Kind::TotalMultiplayerWon},
        {1, 7, 2, 8, 3, 7, Kind::TotalMultiplayerWon},
        {0, 4, 2, 4, 2, -1, Kind::TotalMultiplayerTied},
        {2, 4, -3, 4, -3, -1, Kind::TotalMultiplayerTied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("iWin " + std::to_string(c.iWin) + " rank " + std::to_string(c.rank) +
                     " streak " + std::to_string(c.streak));
        // A fresh record per case starts the three counters at 0, so each can be expected to be
        // exactly 0 or 1 afterwards.
        UserProfileData record;
        record._UserRank = c.rank;
        record._WinStrike = c.streak;
        // No case produces 99, so finding it again proves that a tie did not write the earlier
        // rank.
        profile->PreUserRank = 99;
        // The list belongs to the whole test, so the sends of the case before must go, or the
        // check for exactly one send would fail.
        sent.clear();
        record.setMultiplayerMatchResult(c.iWin);
        EXPECT_EQ(record._UserRank, c.wantRank);
        EXPECT_EQ(record._WinStrike, c.wantStreak);
        EXPECT_EQ(profile->PreUserRank, c.wantPre == -1 ? 99 : c.wantPre);
        EXPECT_EQ(record._TotalMultiplayerLost, c.iWin == -1 ? 1 : 0);
        EXPECT_EQ(record._TotalMultiplayerWon, c.iWin == 1 ? 1 : 0);
        EXPECT_EQ(record._TotalMultiplayerTied, c.iWin == -1 || c.iWin == 1 ? 0 : 1);
        EXPECT_EQ(sent, std::vector<Kind>{c.kind});
    }
}

TEST_F(UserProfileDataTest, CompletedAchievementsAreJoinedUnlessTheServerSendsThem) {
    UserProfileData record;
    // A plain record holds "NA", which means no ids yet. The first id therefore replaces it, and
    // later ones are added after a semicolon.
    record.setCompletedAchievementID("3", false);
    EXPECT_EQ(record._CompletedAchievementIds, "3");
    record.setCompletedAchievementID("5", false);
    EXPECT_EQ(record._CompletedAchievementIds, "3;5");
    EXPECT_EQ(sent, (std::vector<Kind>{Kind::AchivementData, Kind::AchivementData}));

    // The achievement file's owner, keeping what reaches the file.
    struct AchievementFile : RewardsAnswer {
        std::vector<std::string> written;
        void AchievementTiersFromServer(const std::string& ids) override { written.push_back(ids); }
    };
    // The test keeps its own pointer to the object it installs, so it can read what arrived after
    // the record has called it through the port.
    const auto file = std::make_shared<AchievementFile>();
    InstallPort<RewardsPort>(file);
    const std::vector<std::string>& written = file->written;
    sent.clear();
    record.setCompletedAchievementID("1;2", true);
    EXPECT_EQ(record._CompletedAchievementIds, "1;2") << "the server's text replaces ours";
    // "NA" and an empty text still replace the record's ids but do not go on to the achievement
    // file, so `written` keeps its single entry.
    record.setCompletedAchievementID("NA", true);
    record.setCompletedAchievementID("", true);
    EXPECT_EQ(record._CompletedAchievementIds, "");
    EXPECT_EQ(written, std::vector<std::string>{"1;2"}) << "only real ids reach the file";
    EXPECT_TRUE(sent.empty()) << "the server's ids are not sent back";

    // An empty text counts as none.
    record.setCompletedAchievementID("9", false);
    // The record holds an empty text at this point. Joining without a check for that would give
    // ";9".
    EXPECT_EQ(record._CompletedAchievementIds, "9");
}

TEST_F(UserProfileDataTest, OwnedItemsAreAddedOnceAndEmptyNamesAreIgnored) {
    UserProfileData record;
    record.AddToEnabledColors(4);
    record.AddToEnabledColors(4);
    record.AddToEnabledPatterns(4);
    record.AddToEnabledAvatars(11);
    record.AddToEnabledAvatars(11);
    EXPECT_EQ(record._EnableColor, std::vector<std::string>{"4"});
    EXPECT_EQ(record._EnablePattern, std::vector<std::string>{"4"});
    EXPECT_EQ(record._EnableAvatar, std::vector<std::string>{"11"});
    // Five calls give three sends, because adding an id that is already owned changes nothing and
    // sends nothing. The record has no folder, so its saves fail, and the sends are made all the
    // same.
    EXPECT_EQ(sent, (std::vector<Kind>{Kind::color, Kind::pattern, Kind::avatar}));

    sent.clear();
    // An empty text is refused by these three setters: the "NA" stays and nothing is sent. That is
    // why the nickname set further down is the only entry in the list.
    record.setUserName("");
    record.setUserNickName("");
    record.setAdvertisingIdInDatabase("");
    EXPECT_EQ(record._UserName, "NA");
    EXPECT_EQ(record._UserNickName, "NA");
    EXPECT_EQ(record._AdvertisingId, "NA");
    record.setUserNickName("Ann");
    EXPECT_EQ(record._UserNickName, "Ann");
    EXPECT_EQ(sent, std::vector<Kind>{Kind::UserNickName});
}

TEST_F(UserProfileDataTest, ARecordWithoutAFolderReportsItsSaveAsFailed) {
    UserProfileData record;
    const engine::FileResult result = record.UserProfileDataClassToXml(true);
    EXPECT_FALSE(result);
    EXPECT_NE(result.message.find("UserData.xml"), std::string::npos) << result.message;
    // The record also remembers the result of its last save, so code that did not make the save
    // itself can still ask how it went.
    EXPECT_FALSE(record.LastSaveResult());
}

// --- The record file. ---

std::string ReadFile(const std::filesystem::path& path) {
    return engine::FileSystem::ReadText(path).value;
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    // In a helper, a failed ASSERT leaves the helper but not the test. The test is marked as
    // failed and goes on with whatever file is there.
    ASSERT_TRUE(engine::FileSystem::WriteText(path, text));
}

// The clear XML of a stored record, every element but `without`.
std::string PlainRecordXml(const std::string& without = "") {
    // Few fields are stored here on purpose, with values unlike the starting ones, so a test can
    // tell a value that was read (250 coins) from one that was filled in (100 coins).
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<UserProfileData>\n"
        "  <_TotalCoins>250</_TotalCoins>\n"
        "  <_TotalHints>3</_TotalHints>\n"
        "  <_EnableColor><string>4</string><string>9</string></_EnableColor>\n"
        "  <_UserName>Guest123456</_UserName>\n"
        "  <_LastUnlockChapter>4</_LastUnlockChapter>\n"
        "  <ads_personalized_status>false</ads_personalized_status>\n"
        "</UserProfileData>\n";
    if (!without.empty()) {
        // The search text includes the two spaces of indent and the closing bracket, so it matches
        // one whole element name at the start of its line.
        const std::string open = "  <" + without + ">";
        const auto from = xml.find(open);
        const auto to = xml.find('\n', from);
        // The added 1 takes the line break along, so the complete line goes. `without` has to name
        // an element that is in the text: for another name the search finds nothing and erase
        // throws.
        xml.erase(from, to - from + 1);
    }
    return xml;
}

class UserProfileDataFileTest : public UserProfileDataTest {
  protected:
    // Each call reads the same folder and the same settings, so it stands for one start of the
    // game, and what an earlier call stored is there for the next.
    UserProfileDataLoad Load() {
        return UserProfileData::LoadOrCreate(folder, settings, Catalogue());
    }

    // The settings start empty, so a test that needs DataEncryptorFlag from an earlier start has
    // to set it before it calls Load.
    engine::MemorySettings settings;
};

TEST_F(UserProfileDataFileTest, AFirstStartMakesAndSavesANewProfile) {
    const UserProfileDataLoad load = Load();
    ASSERT_TRUE(load.record);
    EXPECT_TRUE(load.created);
    EXPECT_TRUE(load.problem.empty()) << load.problem;
    EXPECT_EQ(settings.GetInt("DataEncryptorFlag"), 1);
    EXPECT_TRUE(load.record->LastSaveResult()) << load.record->LastSaveResult().message;
    EXPECT_EQ(load.record->DataFolder(), folder);

    const std::string stored = ReadFile(RecordFile());
    EXPECT_TRUE(DataEncryptor::IsCipherText(stored)) << "the file is enciphered whole";
    const std::string clear = DataEncryptor::Decrypt(stored).value;
    // The guest number is random, so finding the same name in the file shows that the record
    // handed back is the one that was saved, not a second new one.
    EXPECT_NE(clear.find("<_UserName>" + load.record->_UserName + "</_UserName>"),
              std::string::npos)
        << clear;
}

TEST_F(UserProfileDataFileTest, EveryFieldSurvivesASaveAndALoad) {
    UserProfileData record(0, folder, Catalogue());
    // A value unlike the default in every field.
    record._TotalCoins = 1;
    record._SpentCoins = 2;
    record._FreeCoins = -3;
    record._PurchasedCoins = 4;
    record._TotalHints = 5;
    record._SpentHints = 6;
    record._FreeHints = 7000;
    record._PurchasedHints = 8;
    record._EnablePattern = {"1", "3", "12"};
    // An empty list differs from the starting [7], so this shows that loading does not give the
    // free items back to a record that was stored without them.
    record._EnableColor = {};
    record._EnableAvatar = {"5"};
    // The ampersand and the angle brackets have a meaning in XML, so this value comes back whole
    // only if it is escaped on writing and restored on reading.
    record._AdvertisingId = "ad-id & <co>";
    record._Version = "2.0";
    record._UpdatedDateTime = "2/3/2024 1:02:03 PM";
    record._UserNickName = "Änne";
    record._TotalMultiplayerWon = 9;
    record._TotalMultiplayerLost = 10;
    record._TotalMultiplayerTied = 11;
    record._CompletedAchievementIds = "3;5";
    record._UserRank = 12;
    record._WinStrike = -13;
    record._LastUnlockChapter = 14;
    // The largest value of a 32-bit int, to show that no digit is lost on the way through text.
    record._LastUnlockClassicLevel = 2147483647;
    record._LastUnlockFunLevel = 16;
    record._TotalAdSeen_10 = 1;
    record._PushNotificationId = "token";
    record.PrivacyPolicyVersion = "v2";
    record.GDPR_user = true;
    record.ads_personalized_status = false;
    record.ads_personalized_modified = true;
    record.ads_personalized_timeStamp = "t1";
    record.delete_request_timestamp = "t2";
    record.delete_request_current_timestamp = "t3";
    record.delete_request_status = true;
    ASSERT_TRUE(record.UserProfileDataClassToXml(false));

    // A first start leaves this flag at 1, so the load below runs as it would on a later start.
    settings.SetInt("DataEncryptorFlag", 1);
    const UserProfileDataLoad load = Load();
    ASSERT_TRUE(load.record);
    EXPECT_FALSE(load.created) << load.problem;
    // The wanted values are listed after the save, so they are the record as it stood when the
    // file was complete.
    const auto want = ListFields(record);
    const auto got = ListFields(*load.record);
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i].second, want[i].second) << want[i].first;
}

TEST_F(UserProfileDataFileTest, MissingElementsKeepTheStartingValues) {
    struct Case {
        const char* element;
        // A pointer to a member lets one loop read a different field for each row.
        int UserProfileData::*field;
        int stored;
        int fallback;
    };
    const std::vector<Case> cases = {
        {"_TotalCoins", &UserProfileData::_TotalCoins, 250, 100},
        {"_TotalHints", &UserProfileData::_TotalHints, 3, 7},
        {"_LastUnlockChapter", &UserProfileData::_LastUnlockChapter, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        settings.SetInt("DataEncryptorFlag", 1);
        // Each round writes the file anew with one element left out, so nothing carries over from
        // the round before.
        WriteFile(RecordFile(), DataEncryptor::Encrypt(PlainRecordXml(c.element)).value);
        const UserProfileDataLoad load = Load();
        ASSERT_FALSE(load.created) << load.problem;
        EXPECT_EQ((*load.record).*c.field, c.fallback);
        for (const Case& other : cases) {
            // This compares addresses, not text. It works because both rows come from the same
            // vector, so a row has the same pointer as itself and the names of the other rows are
            // different literals.
            if (other.element != c.element) {
                EXPECT_EQ((*load.record).*other.field, other.stored) << other.element;
            }
        }
        // Fields the file never held.
        EXPECT_EQ(load.record->_FreeCoins, 100);
        EXPECT_EQ(load.record->_LastUnlockFunLevel, 1);
        EXPECT_EQ(load.record->_EnablePattern, std::vector<std::string>{})
            << "the plain constructor owns nothing";
    }
}

TEST_F(UserProfileDataFileTest, APlainFileOfAnOldInstallIsEncipheredOnceAndRead) {
    // No flag is set and the file is clear text, so Load has to read it, encipher it in place and
    // set the flag in one go.
    WriteFile(RecordFile(), PlainRecordXml());
    const UserProfileDataLoad load = Load();
    ASSERT_FALSE(load.created) << load.problem;
    EXPECT_EQ(load.record->_TotalCoins, 250);
    EXPECT_EQ(load.record->_EnableColor, (std::vector<std::string>{"4", "9"}));
    EXPECT_FALSE(load.record->ads_personalized_status);
    EXPECT_EQ(settings.GetInt("DataEncryptorFlag"), 1);
    const std::string stored = ReadFile(RecordFile());
    EXPECT_EQ(DataEncryptor::DecryptStored(stored).value.form,
              DataEncryptor::StoredForm::Enciphered);
}

// The form of the file is judged by its content, not by the flag. Trusting a missing flag would
// encipher the text a second time, and one decryption would then no longer give XML.
TEST_F(UserProfileDataFileTest, AnEncipheredFileIsNotEncipheredAgainWhenTheFlagIsLost) {
    const std::string enciphered = DataEncryptor::Encrypt(PlainRecordXml()).value;
    WriteFile(RecordFile(), enciphered);
    ASSERT_FALSE(settings.HasKey("DataEncryptorFlag"));
    int writes = 0;
    const auto previous = engine::FileSystem::SetWriteFaultHookForTest(
        [&](engine::WriteStep step, const std::filesystem::path&) {
            // Counting at the step before the rename counts each write once, however many other
            // steps report to the hook.
            writes += step == engine::WriteStep::BeforeRename ? 1 : 0;
            return false;
        });
    const UserProfileDataLoad load = Load();
    // The hook refers to the local `writes`, so the previous one is put back before the first
    // ASSERT, which could leave the test early.
    engine::FileSystem::SetWriteFaultHookForTest(previous);
    EXPECT_EQ(writes, 0) << "reading a record in its current form writes nothing";
    ASSERT_FALSE(load.created) << load.problem;
    EXPECT_EQ(load.record->_TotalCoins, 250);
    EXPECT_EQ(ReadFile(RecordFile()), enciphered) << "one layer of the cipher, untouched";
    EXPECT_EQ(settings.GetInt("DataEncryptorFlag"), 1);
}

// An empty file counts as no record, not as a damaged one: a new profile starts, and no problem is
// reported.
TEST_F(UserProfileDataFileTest, AnEmptyFileGivesANewProfile) {
    settings.SetInt("DataEncryptorFlag", 1);
    WriteFile(RecordFile(), "");
    const UserProfileDataLoad load = Load();
    EXPECT_TRUE(load.created);
    EXPECT_TRUE(load.problem.empty()) << load.problem;
    EXPECT_EQ(load.record->_TotalCoins, 100);
    EXPECT_FALSE(ReadFile(RecordFile()).empty()) << "the new profile was saved over it";
}

TEST_F(UserProfileDataFileTest, AnUnreadableFileIsMovedAsideAndANewProfileStarts) {
    struct Case {
        const char* what;
        std::string stored;
    };
    // The rows fail at different stages: undoing the cipher, parsing the XML, matching the root
    // element and converting a field. Every one of them has to end in the same recovery.
    const std::vector<Case> cases = {
        {"Base64 that is not a whole cipher block", "QUJDREVG"},
        {"Base64 of another key", DataEncryptor::EncodeBase64(std::vector<std::uint8_t>(32, 7))},
        {"text that is not XML", DataEncryptor::Encrypt("not a record at all").value},
        {"another record type", DataEncryptor::Encrypt("<LevelData><a>1</a></LevelData>").value},
        {"a field that is not a number",
         DataEncryptor::Encrypt("<UserProfileData><_TotalCoins>lots</_TotalCoins>"
                                "</UserProfileData>")
             .value},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        settings.SetInt("DataEncryptorFlag", 1);
        // This replaces the good profile that the case before left in the folder. The copies moved
        // aside stay there, so their number grows with each case: the third is
        // UserData.unreadable-3.xml.
        WriteFile(RecordFile(), c.stored);
        const UserProfileDataLoad load = Load();
        ASSERT_TRUE(load.record);
        EXPECT_TRUE(load.created);
        EXPECT_FALSE(load.problem.empty());
        const auto aside = folder / ("UserData.unreadable-" + std::to_string(n) + ".xml");
        EXPECT_EQ(load.movedAsideTo, aside) << "earlier copies are never replaced";
        EXPECT_EQ(ReadFile(aside), c.stored) << "the damaged file is kept as it was";
        EXPECT_EQ(load.record->_TotalCoins, 100);
        EXPECT_TRUE(DataEncryptor::IsCipherText(ReadFile(RecordFile())))
            << "the new profile is saved in its place";
    }
}

TEST_F(UserProfileDataFileTest, AFailedSaveIsReportedAndKeepsTheRecordInMemory) {
    UserProfileData record(0, folder / "missing-folder", Catalogue());
    // No setter has run yet, so this result comes from the save that the constructor makes itself.
    EXPECT_FALSE(record.LastSaveResult()) << "a new profile reports its failed saves";
    record.setUserNickName("Bo");
    EXPECT_EQ(record._UserNickName, "Bo");
    EXPECT_FALSE(record.LastSaveResult());
    // The save does not create a folder that is missing, so no file may appear there.
    EXPECT_FALSE(engine::FileSystem::FileExists(folder / "missing-folder" / "UserData.xml"));
}

TEST_F(UserProfileDataFileTest, EverySetterThatSavesHandsItsCallerTheSaveResult) {
    UserProfileData record(0, folder / "missing-folder", Catalogue());
    struct Case {
        const char* what;
        std::function<engine::FileResult(UserProfileData&)> set;
        bool saves;
    };
    // All rows work on one record, so their order matters: shape 41 is new in the first of its two
    // rows and already owned in the second, where nothing is left to save.
    const std::vector<Case> cases = {
        {"name", [](UserProfileData& r) { return r.setUserName("Ann"); }, true},
        {"empty name", [](UserProfileData& r) { return r.setUserName(""); }, false},
        {"nickname", [](UserProfileData& r) { return r.setUserNickName("Bo"); }, true},
        {"advertising id", [](UserProfileData& r) { return r.setAdvertisingIdInDatabase("ad-1"); },
         true},
        {"new shape", [](UserProfileData& r) { return r.AddToEnabledPatterns(41); }, true},
        {"owned shape", [](UserProfileData& r) { return r.AddToEnabledPatterns(41); }, false},
        {"new colour", [](UserProfileData& r) { return r.AddToEnabledColors(42); }, true},
        {"new avatar", [](UserProfileData& r) { return r.AddToEnabledAvatars(43); }, true},
        {"achievement", [](UserProfileData& r) { return r.setCompletedAchievementID("3", false); },
         true},
        {"achievement from the server",
         [](UserProfileData& r) { return r.setCompletedAchievementID("3;5", true); }, false},
        {"duel", [](UserProfileData& r) { return r.setMultiplayerMatchResult(1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::FileResult result = c.set(record);
        // The folder is missing, so a setter that tries to save must report failure. One that has
        // nothing to save reports success, which is why the expected value is the opposite of
        // `saves`.
        EXPECT_EQ(static_cast<bool>(result), !c.saves) << result.message;
        if (c.saves) {
            EXPECT_FALSE(result.message.empty());
        }
    }
    // The changes stay in memory.
    EXPECT_EQ(record._UserName, "Ann");
    EXPECT_EQ(record._UserNickName, "Bo");
    EXPECT_EQ(record._AdvertisingId, "ad-1");
    // No UserProfile component was made in this test, and the duel is counted all the same.
    EXPECT_EQ(record._TotalMultiplayerWon, 1);

    // Once the folder is there, the same setters report success.
    record.SetDataFolder(folder);
    EXPECT_TRUE(record.setUserNickName("Cy"));
    EXPECT_TRUE(record.setMultiplayerMatchResult(-1));
}

}  // namespace
