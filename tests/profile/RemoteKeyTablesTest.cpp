// The key tables of rewards, of rating prompts and adverts, and of chapters: their rows are
// wired to distinct fields of the right type, their list texts parse into the right companion
// lists, the literal values of the keys with unusual columns are the ones the game relies on,
// and the packaged remote-settings file serves exactly the built-in values of every table.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Paths.h"
#include "profile/RemoteAdKeys.h"
#include "profile/RemoteChapterKeys.h"
#include "profile/RemoteConfig.h"
#include "profile/RemoteDuelKeys.h"
#include "profile/RemoteLevelKeys.h"
#include "profile/RemoteRewardKeys.h"

using namespace spotdiff;

namespace {

// Pairs a label for failure messages with the function that returns one family's rows. Storing the
// function's address does not call it, so a table is first asked for when a test walks it.
struct NamedTable {
    const char* name;
    const std::vector<RemoteKey>& (*rows)();
};

// The families whose field types and companion lists are checked in detail. Those two tests see
// only what is named here, so a family missing from this list passes them unchecked.
const std::vector<NamedTable>& OwnTables() {
    static const std::vector<NamedTable> tables{
        {"rewards", &RemoteRewardKeyTable},
        {"ads", &RemoteAdKeyTable},
        {"chapters", &RemoteChapterKeyTable},
    };
    // The vector is a local static, built on the first call, so the returned reference stays valid
    // for every test that follows.
    return tables;
}

// Every family, for the checks that span the whole controller.
const std::vector<NamedTable>& AllTables() {
    // The packaged-file test compares the number of rows found through this list with the number
    // of keys in the file. A family whose keys are in the file but which is not named here makes
    // that count fail.
    static const std::vector<NamedTable> tables{
        {"duels", &RemoteDuelKeyTable},       {"level play", &RemoteLevelKeyTable},
        {"rewards", &RemoteRewardKeyTable},   {"ads", &RemoteAdKeyTable},
        {"chapters", &RemoteChapterKeyTable},
    };
    return tables;
}

// Index of the scalar type a field points at, in the order of RemoteValue's alternatives.
size_t FieldTypeIndex(const RemoteFieldRef& ref) {
    // The variant here holds pointers, while RemoteValue holds values. Comparing the two indexes
    // is meaningful only while both variants list their types in the same order; reordering one
    // alone would make correct rows look wrong.
    return ref.value.index();
}

// Drops the pointer's type so that int, float, bool and text fields can share one map and be
// compared with each other. The field's value is not read.
const void* FieldAddress(const RemoteFieldRef& ref) {
    // The explicit return type is required: std::visit needs the same result type for each
    // alternative, and the bare pointers would differ.
    return std::visit([](auto* field) -> const void* { return field; }, ref.value);
}

// A row finds its field inside a given RemoteConfig, so field addresses can only be compared when
// they come from the same object. Each test gets its own fixture and resolves its rows against
// this one member.
class RemoteKeyTablesTest : public ::testing::Test {
  protected:
    RemoteConfig config_;
};

// Maps are used rather than sets so that a failure can name both the row at fault and the row that
// took the key, copy or field first.
TEST_F(RemoteKeyTablesTest, KeysFieldsAndStoredCopiesAreUniqueAcrossAllFamilies) {
    std::map<std::string, std::string> keyOwner;
    std::map<std::string, std::string> copyOwner;
    std::map<const void*, std::string> fieldOwner;
    for (const NamedTable& table : AllTables()) {
        for (const RemoteKey& row : table.rows()) {
            const std::string where = std::string(table.name) + " " + row.key;
            // An emplace on a taken key changes nothing and returns false, so the map still names
            // the first owner when the message looks it up. That lookup runs only after a failure,
            // when the entry is known to exist.
            EXPECT_TRUE(keyOwner.emplace(row.key, where).second)
                << where << " repeats the key of " << keyOwner[row.key];
            // An empty name means the row has no stored copy. Several rows share it,
            // fb_login_reward and ads_frequency among them, so without this test they would be
            // reported as duplicates.
            if (!row.storedCopy.empty()) {
                EXPECT_TRUE(copyOwner.emplace(row.storedCopy, where).second)
                    << where << " writes the stored copy " << row.storedCopy << " of "
                    << copyOwner[row.storedCopy];
            }
            // Comparing addresses catches a row copied under a new key but still pointing at the
            // old member, which the key check above cannot see.
            const void* field = FieldAddress(row.field(config_));
            EXPECT_TRUE(fieldOwner.emplace(field, where).second)
                << where << " writes the field of " << fieldOwner[field];
        }
    }
}

// A row's values must have the type of the field it writes (a float key given the integer 200
// would be applied to the wrong alternative), and a row read back at some moment needs a copy.
TEST_F(RemoteKeyTablesTest, EveryRowMatchesItsFieldTypeAndRestoresOnlyFromACopy) {
    for (const NamedTable& table : OwnTables()) {
        for (const RemoteKey& row : table.rows()) {
            SCOPED_TRACE(std::string(table.name) + " " + row.key);
            const RemoteFieldRef ref = row.field(config_);
            EXPECT_EQ(FieldTypeIndex(ref), row.builtIn.index());
            // The separate fetch default counts only for rows marked Differs. It must then have
            // the built-in's type and another value: noofchapter_episode passes with 200 and 40,
            // both integers, while an equal pair would mean the row should have been marked
            // SameAsBuiltIn.
            if (row.fetchDefaultKind == RemoteFetchDefault::Differs) {
                EXPECT_EQ(row.fetchDefault.index(), row.builtIn.index());
                EXPECT_NE(row.fetchDefault, row.builtIn);
            }
            // The rule runs one way only. A row may write a copy and never restore it here, as
            // app_lauch_rateus_freq does, but a restore moment without a copy name would have
            // nothing to read.
            if (row.restored.atOnce || row.restored.firstFrame) {
                EXPECT_FALSE(row.storedCopy.empty());
            }
        }
    }
}

// The list keys of these families, with the companion each must fill and what its built-in text
// holds. Every other row must have no companion list.
struct ListCase {
    std::string key;
    // Takes the config as an argument, so the expected list is resolved against the same object as
    // the row's own pointer and the two addresses can be compared.
    std::function<std::vector<int32_t>*(RemoteConfig&)> list;
    std::vector<int32_t> builtInElements;
};

// The expected companion is spelled out for each key because the names do not follow one pattern:
// Hint_Power_Shop_Hint_Value fills Hint_Power_Shop_Hint_List, and one list name ends in a
// lower-case suffix.
TEST_F(RemoteKeyTablesTest, ListRowsFillTheirOwnCompanionWithTheParsedBuiltIn) {
    const std::vector<ListCase> cases{
        {"dailyReward_coin_hint",
         [](RemoteConfig& c) { return &c.dailyReward_coin_hint_List; },
         {0, 0, 0, 0, 0, 1, 1, 1, 1}},
        {"dailyReward_hint_value",
         [](RemoteConfig& c) { return &c.dailyReward_hint_value_List; },
         {1, 1, 2, 3}},
        {"Hint_Power_Shop_Hint_Value",
         [](RemoteConfig& c) { return &c.Hint_Power_Shop_Hint_List; },
         {1, 3, 7, 12}},
        {"Hint_Power_Shop_Coin_Value",
         [](RemoteConfig& c) { return &c.Hint_Power_Shop_Coin_List; },
         {100, 250, 500, 1000}},
        {"Hint_Power_Shop_SaveTag_Value",
         [](RemoteConfig& c) { return &c.Hint_Power_Shop_SaveTag_List; },
         {0, 0, 20, 20}},
        {"rate_button_show_freq",
         [](RemoteConfig& c) { return &c.rate_button_show_freq_List; },
         {51, 20}},
        {"before_first_review_ads_lvls",
         [](RemoteConfig& c) { return &c.before_first_review_ads_lvls_list; },
         {3, 5}},
        {"first_review_reward",
         [](RemoteConfig& c) { return &c.first_review_reward_List; },
         {150, 1}},
        {"second_review_reward",
         [](RemoteConfig& c) { return &c.second_review_reward_List; },
         {250, 3}},
    };
    std::map<std::string, const ListCase*> byKey;
    for (const ListCase& listCase : cases) {
        // The map points into the vector of cases, which is const and outlives it, so the pointers
        // stay valid throughout the walk.
        byKey[listCase.key] = &listCase;
    }

    size_t listRows = 0;
    for (const NamedTable& table : OwnTables()) {
        for (const RemoteKey& row : table.rows()) {
            SCOPED_TRACE(std::string(table.name) + " " + row.key);
            const RemoteFieldRef ref = row.field(config_);
            EXPECT_EQ(ref.floatList, nullptr);
            const auto found = byKey.find(row.key);
            // A row without a case must have no integer list. This makes a newly added list row
            // fail until its companion and elements are written into the cases above.
            if (found == byKey.end()) {
                EXPECT_EQ(ref.intList, nullptr);
                continue;
            }
            ++listRows;
            // Compares addresses, not contents, because a row wired to another key's list could
            // hold equal elements and go unnoticed.
            EXPECT_EQ(ref.intList, found->second->list(config_));
            // Both assertions guard what follows them: std::get throws when the value is not text,
            // and an empty optional must not be dereferenced.
            ASSERT_TRUE(std::holds_alternative<std::string>(row.builtIn));
            const auto parsed = RemoteConfig::ParseIntList(std::get<std::string>(row.builtIn));
            ASSERT_TRUE(parsed.has_value());
            EXPECT_EQ(*parsed, found->second->builtInElements);
        }
    }
    // Catches the opposite gap, a case whose key is in none of the tables. With nine cases and one
    // misspelt key, only eight rows match and the counts differ.
    EXPECT_EQ(listRows, cases.size());
}

// The chapter-flow variant only changes when the chapter screen takes the staged value over:
// the fetched key lands in the staging field, and no row writes the variant itself.
TEST_F(RemoteKeyTablesTest, ChapterFlowKeyWritesOnlyTheStagingField) {
    const RemoteKey* row = RemoteConfig::FindKey("abtest_episode");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(FieldAddress(row->field(config_)), &config_.abtest_episodemanage);
    EXPECT_EQ(row->storedCopy, "abtest_episodemanage_pp");
    for (const NamedTable& table : AllTables()) {
        for (const RemoteKey& other : table.rows()) {
            // The row for abtest_episode is walked here too, since its key has the same name as
            // the field it must leave alone.
            EXPECT_NE(FieldAddress(other.field(config_)), &config_.abtest_episode) << other.key;
        }
    }
}

// Literal columns of the keys whose defaults, copies or restore moments are not the usual ones.
struct RowCase {
    std::string key;
    RemoteValue builtIn;
    RemoteFetchDefault fetchDefaultKind;
    RemoteValue fetchDefault;  // compared only for Differs
    std::string storedCopy;
    RemoteRestore restored;
};

// The two literals join into one text, so the underscore ending the first is the separator before
// LevelFail. Two keys below are compared with this whole text, character for character.
const std::string kFrequencyRule =
    "ClassicLevelComplete@2,2,2_FunModeLevelComplete@2,2,2_MultiplayerLevelComplete@2,2,2_"
    "LevelFail@2,2,2";

TEST(RemoteKeyTableValues, EdgeCaseKeysCarryTheirLiteralColumns) {
    using F = RemoteFetchDefault;
    using S = std::string;
    // The literal's type is part of each expectation: 200 and 200.0f are different alternatives.
    // Texts are wrapped explicitly because a bare literal is a character array, which some
    // standard libraries would turn into bool when building the variant. Copy names are written
    // out since they cannot be derived from the key, as eap_inappudpate_sessioncount shows, and a
    // renamed copy would no longer find what an earlier run stored.
    const std::vector<RowCase> cases{
        // Rewards.
        {"Star_Reward_Coin_Hint",
         S("200,1"),
         F::SameAsBuiltIn,
         {},
         "Star_Reward_Coin_Hint_pp",
         kRestoreFirstFrame},
        {"dailyReward_coin_range",
         S("50,150"),
         F::SameAsBuiltIn,
         {},
         "dailyReward_coin_range_pp",
         kRestoreFirstFrame},
        {"star_full_value", 0.93f, F::SameAsBuiltIn, {}, "star_full_value_pp", kRestoreFirstFrame},
        {"StarFill_calculate",
         200.0f,
         F::SameAsBuiltIn,
         {},
         "StarFill_calculate_pp",
         kRestoreFirstFrame},
        {"boost_video_extra_timer",
         30.0f,
         F::SameAsBuiltIn,
         {},
         "boost_video_extra_timer_pp",
         kRestoreFirstFrame},
        {"fb_login_reward", 100, F::SameAsBuiltIn, {}, "", kRestoreNever},
        {"Achievements_Task3_Coin",
         75,
         F::SameAsBuiltIn,
         {},
         "Achievements_Task3_Coin_pp",
         kRestoreFirstFrame},
        // Rating prompt, review and adverts.
        {"app_lauch_rateus_freq", S("3,5"), F::Differs, S("3,8"), "app_lauch_rateus_freq",
         kRestoreNever},
        {"RateUsShownOnClassicModeLevelComplete", S("5,35,30"), F::Differs, S("5,8,12,15"),
         "RateUsShownOnClassicModeLevelComplete", kRestoreNever},
        {"RateUsShownOnFumModeLevelComplete", S("7,20,25"), F::Differs, S("7,11,15,20,7"),
         "RateUsShownOnFumModeLevelComplete", kRestoreNever},
        {"rateus_show_multiplayerwin_count",
         25,
         F::SameAsBuiltIn,
         {},
         "rateus_show_multiplayerwin_count_pp",
         kRestoreFirstFrame},
        {"nativereview_google_enabled", 1, F::CurrentValue, {}, "", kRestoreNever},
        {"lv_to_stop_ads_before_review", 4, F::CurrentValue, {}, "", kRestoreNever},
        {"after_first_review_ads_frequency",
         kFrequencyRule,
         F::CurrentValue,
         {},
         "",
         kRestoreNever},
        {"ads_frequency", kFrequencyRule, F::SameAsBuiltIn, {}, "", kRestoreNever},
        {"ads_frequency_attempt", 2, F::SameAsBuiltIn, {}, "ads_frequency_attempt", kRestoreAtOnce},
        {"abtest_interstitial_ads_freqType",
         0,
         F::CurrentValue,
         {},
         "abtest_interstitial_ads_freqType_pp",
         kRestoreFirstFrame},
        {"Interestitial_Time_Interval_Seconds",
         60,
         F::CurrentValue,
         {},
         "Interestitial_Time_Interval_Seconds_pp",
         kRestoreFirstFrame},
        {"show_ad_on_first_session", S("true"), F::SameAsBuiltIn, {}, "", kRestoreNever},
        {"spotad_swipeanimation_speed",
         S("6"),
         F::CurrentValue,
         {},
         "spotad_swipeanimation_speed",
         kRestoreFirstFrame},
        {"spotad_housead_type_popup",
         S("0"),
         F::CurrentValue,
         {},
         "spotad_housead_type_popup",
         kRestoreFirstFrame},
        // Chapters and switches.
        {"noofchapter_episode", 200, F::Differs, 40, "noofchapter_episode_pp", kRestoreFirstFrame},
        {"nooflevel_chapter_episode", 25, F::NotFetched, {}, "", kRestoreNever},
        {"abtest_episode", 0, F::SameAsBuiltIn, {}, "abtest_episodemanage_pp", kRestoreFirstFrame},
        {"delete_flow_enable", 0, F::SameAsBuiltIn, {}, "delete_flow_enable_pp", kRestoreBoth},
        {"auto_delete_flow_enable",
         0,
         F::SameAsBuiltIn,
         {},
         "auto_delete_flow_enable_pp",
         kRestoreBoth},
        {"auto_delete_chapter_cap", 5, F::Differs, 10, "auto_delete_chapter_cap_pp", kRestoreBoth},
        {"delete_chapter_cap",
         10,
         F::SameAsBuiltIn,
         {},
         "delete_chapter_cap_pp",
         kRestoreFirstFrame},
        {"event_popup_freq", S("2,5"), F::SameAsBuiltIn, {}, "event_popup_freq", kRestoreNever},
        {"event_reward_coin_hint",
         S("200,1"),
         F::SameAsBuiltIn,
         {},
         "event_reward_coin_hint",
         kRestoreNever},
        {"app_lauch_fb_freq", S("5,10"), F::NotFetched, {}, "app_lauch_fb_freq", kRestoreNever},
        {"eap_inappudpate_sessioncount",
         5,
         F::CurrentValue,
         {},
         "EAP_InAppUpdate_SessionCount",
         kRestoreFirstFrame},
        {"abtest_levelcomplete_doublereward_ux",
         0,
         F::CurrentValue,
         {},
         "abtest_levelcomplete_doublereward_ux_pp",
         kRestoreFirstFrame},
    };
    for (const RowCase& expected : cases) {
        SCOPED_TRACE(expected.key);
        const RemoteKey* row = RemoteConfig::FindKey(expected.key);
        // The row is dereferenced below, so a missing key ends the whole test here and the cases
        // after it are not checked in that run.
        ASSERT_NE(row, nullptr);
        // Variants are equal only when both the alternative and the value match. An integer 30 in
        // the table would fail against the 30.0f expected for boost_video_extra_timer.
        EXPECT_EQ(row->builtIn, expected.builtIn);
        EXPECT_EQ(row->fetchDefaultKind, expected.fetchDefaultKind);
        if (expected.fetchDefaultKind == RemoteFetchDefault::Differs) {
            EXPECT_EQ(row->fetchDefault, expected.fetchDefault);
        }
        EXPECT_EQ(row->storedCopy, expected.storedCopy);
        EXPECT_EQ(row->restored.atOnce, expected.restored.atOnce);
        EXPECT_EQ(row->restored.firstFrame, expected.restored.firstFrame);
    }
}

// The packaged file is what an offline fetch serves when the player has no file of their own:
// it must hold every key of every family with its built-in value, in the JSON type the service
// turns back into the same value, and nothing else, so that such a fetch changes nothing.
TEST(RemoteKeyTableValues, PackagedSettingsFileServesEveryBuiltIn) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time from sharing, and removing,
    // one another's directory.
    const fs::path root =
        fs::temp_directory_path() / ("remote-key-tables-" + std::to_string(::getpid()));
    const engine::Paths paths = engine::Paths::ForTest(root);
    std::ifstream in(paths.Resources() / "RemoteSettings.json");
    ASSERT_TRUE(in.is_open());
    // With exceptions off, malformed text gives a discarded value instead of a throw. That value
    // is not an object, so the assertion below reports it.
    const nlohmann::json file = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    fs::remove_all(root);
    ASSERT_TRUE(file.is_object());

    size_t rows = 0;
    for (const NamedTable& table : AllTables()) {
        for (const RemoteKey& row : table.rows()) {
            SCOPED_TRACE(std::string(table.name) + " " + row.key);
            ++rows;
            // The JSON object is const, and its subscript operator must not be used with an absent
            // key, so presence has to be asserted first.
            ASSERT_TRUE(file.contains(row.key));
            const nlohmann::json& value = file[row.key];
            // Picks the check by the type of the built-in value. An ASSERT inside the lambda
            // leaves only the lambda, so a value of the wrong JSON type fails its own row and the
            // loop goes on to the next.
            std::visit(
                [&](const auto& builtIn) {
                    using T = std::decay_t<decltype(builtIn)>;
                    // A number written with a decimal point is refused for an integer key. Reading
                    // 64 bits keeps an oversized number from wrapping into a match: 4294967301 cut
                    // to 32 bits would pass for 5.
                    if constexpr (std::is_same_v<T, int32_t>) {
                        ASSERT_TRUE(value.is_number_integer());
                        EXPECT_EQ(value.get<int64_t>(), builtIn);
                    } else if constexpr (std::is_same_v<T, float>) {
                        // Whole numbers are accepted here, so 200 serves a key whose built-in is
                        // 200.0f. The double is narrowed before comparing because 0.93 as a double
                        // does not equal 0.93f.
                        ASSERT_TRUE(value.is_number());
                        EXPECT_EQ(static_cast<float>(value.get<double>()), builtIn);
                    } else if constexpr (std::is_same_v<T, bool>) {
                        ASSERT_TRUE(value.is_boolean());
                        EXPECT_EQ(value.get<bool>(), builtIn);
                    } else {
                        // Text that looks like a number must still be quoted in the file:
                        // spotad_swipeanimation_speed needs "6", and a bare 6 fails.
                        ASSERT_TRUE(value.is_string());
                        EXPECT_EQ(value.get<std::string>(), builtIn);
                    }
                },
                row.builtIn);
        }
    }
    // Each row's key was found above and keys are unique across families, so equal counts mean the
    // file holds no key without a row.
    EXPECT_EQ(file.size(), rows);
}

}  // namespace
