/*
 * Checks how locale names are turned into English language names, and where the locale name comes
 * from. The tests go from the inside out: FromLocale on single strings, FromEnvironment with a
 * look-up function in place of the real environment, the table behind both, and Current with its
 * override. The override is state shared by the whole process, so the test that sets it also
 * clears it.
 */
#include "platform/SystemLanguage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace platform {
namespace {

TEST(SystemLanguageTest, LocaleNamesGiveEnglishNames) {
    struct Case {
        const char* locale;
        const char* name;
    };
    // For Chinese, the script decides first, whether it stands in the name or after the @, then
    // the region, and a bare "zh" is Simplified. So "zh-Hans-HK" is Simplified although "zh_HK" is
    // Traditional. Elsewhere the region, encoding and modifier have no effect, letter case is
    // ignored, and several codes may share one name, as "nb" and "nn" do.
    const std::vector<Case> cases = {
        {"en_US.UTF-8", "English"},
        {"de_DE", "German"},
        {"pt_BR", "Portuguese"},
        {"zh_CN", "ChineseSimplified"},
        {"zh_TW", "ChineseTraditional"},
        {"zh_HK.UTF-8", "ChineseTraditional"},
        {"zh_MO", "ChineseTraditional"},
        {"zh_SG.GB2312", "ChineseSimplified"},
        {"zh", "ChineseSimplified"},
        {"zh-Hant", "ChineseTraditional"},
        {"zh-Hans-HK", "ChineseSimplified"},  // the script outranks the region
        {"zh_TW@hans", "ChineseSimplified"},
        {"fr_CA.ISO-8859-1@euro", "French"},
        {"DE_de", "German"},
        {"sr_RS@latin", "SerboCroatian"},
        {"hr_HR", "SerboCroatian"},
        {"nb_NO.UTF-8", "Norwegian"},
        {"nn_NO", "Norwegian"},
        {"iw_IL", "Hebrew"},
        {"in_ID", "Indonesian"},
        {"fil_PH", "Filipino"},
        {"ja_JP.eucJP", "Japanese"},
        {"ms_MY", "Malay"},
        {"el_GR", "Greek"},
        {"ml_IN", "Unknown"},  // would read as Malay by containment
        {"C", "Unknown"},
        {"C.UTF-8", "Unknown"},
        {"POSIX", "Unknown"},
        {"", "Unknown"},
        {"xx_YY", "Unknown"},
        {"english", "Unknown"},
        {"e1_US", "Unknown"},
        {"_US", "Unknown"},
        {".UTF-8", "Unknown"},
        {"@euro", "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemLanguage::FromLocale(c.locale), c.name) << "locale \"" << c.locale << '"';
}

TEST(SystemLanguageTest, MessagesLocaleFollowsTheCLibraryOrder) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* name;
    };
    // The first value that is neither null nor empty decides, even if it names no language: with
    // LC_ALL set to "C" the German LANG is not consulted.
    const std::vector<Case> cases = {
        {nullptr, nullptr, "de_DE.UTF-8", "German"},
        {nullptr, "fr_FR", "de_DE", "French"},
        {"it_IT", "fr_FR", "de_DE", "Italian"},
        {"", "", "pt_PT", "Portuguese"},     // empty values count as unset
        {"C", nullptr, "de_DE", "Unknown"},  // LC_ALL=C overrides the language too
        {nullptr, nullptr, nullptr, "Unknown"},
    };
    for (const Case& c : cases) {
        // A null value stands for an unset variable. LANGUAGE is present in every case, so reading
        // it would turn the last case from Unknown into Japanese.
        const std::map<std::string, const char*> env = {{"LC_ALL", c.all},
                                                        {"LC_MESSAGES", c.messages},
                                                        {"LANG", c.lang},
                                                        {"LANGUAGE", "ja_JP"}};  // not read
        // The function refers to the map of this iteration and must not be kept beyond the call.
        const auto lookup = [&env](const char* name) {
            const auto found = env.find(name);
            return found == env.end() ? nullptr : found->second;
        };
        EXPECT_EQ(SystemLanguage::FromEnvironment(lookup), c.name)
            << "LC_ALL=" << (c.all ? c.all : "(unset)")
            << " LC_MESSAGES=" << (c.messages ? c.messages : "(unset)")
            << " LANG=" << (c.lang ? c.lang : "(unset)");
    }
    // An empty look-up function is accepted too and gives the same answer as an empty environment.
    EXPECT_EQ(SystemLanguage::FromEnvironment({}), "Unknown");
}

TEST(SystemLanguageTest, TableIsSortedCompleteAndSafeForContainmentTests) {
    const auto table = SystemLanguage::Table();
    // The look-up is a binary search: unsorted or repeated codes would hide languages.
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(table[i - 1].code, table[i].code) << "at " << table[i].code;

    // A set, because codes that share a name must count once below and must not be compared with
    // each other.
    std::set<std::string> names;
    for (const auto& entry : table) {
        names.emplace(entry.name);
        // The name for "zh" depends on script and region, so its entry is left out of the
        // comparison.
        if (entry.code != "zh") {
            EXPECT_EQ(SystemLanguage::FromLocale(entry.code), entry.name) << entry.code;
        }
    }
    EXPECT_GE(names.size(), 40u);
    // Added by hand so that this name is compared as well, whichever Chinese name the table holds.
    names.insert("ChineseTraditional");
    // Both loops run over all names, so every pair is tried in both directions. If one name
    // contained another, a caller searching for the shorter one would also match the longer
    // language.
    for (const auto& a : names) {
        for (const auto& b : names) {
            if (a != b) {
                EXPECT_EQ(a.find(b), std::string::npos) << a << " contains " << b;
            }
        }
    }
    // A language with this name could not be told from a failed look-up.
    EXPECT_EQ(names.count(std::string(SystemLanguage::kUnknown)), 0u);
}

TEST(SystemLanguageTest, OverrideReplacesTheEnvironmentUntilCleared) {
    // The machine's own language is recorded instead of a fixed name, so the test holds under any
    // locale setting.
    const std::string fromEnvironment = SystemLanguage::Current();
    SystemLanguage::SetOverride("Thai");
    EXPECT_EQ(SystemLanguage::Current(), "Thai");
    SystemLanguage::SetOverride(std::nullopt);
    EXPECT_EQ(SystemLanguage::Current(), fromEnvironment);
}

}  // namespace
}  // namespace platform
