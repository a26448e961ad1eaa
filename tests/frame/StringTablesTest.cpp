// The packaged language list and string tables: what ships must load in every language and
// must answer every id the screens look up.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "frame/localisation/LocaleData.h"
#include "frame/localisation/LocaleManager.h"
#include "platform/SystemLanguage.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;

// Goes up three levels from this source file: from root/tests/frame/StringTablesTest.cpp to
// root/tests/frame, then root/tests, then root. Moving the file to another depth requires changing
// the number of steps. The path is the one the compiler was given, so the source tree must still
// be there when the tests run.
fs::path SourceRoot() {
    return fs::path(__FILE__).parent_path().parent_path().parent_path();
}
// The tests read the assets in the source tree directly, so an edited table is checked without
// being copied anywhere first.
fs::path AssetsRoot() {
    return SourceRoot() / "assets";
}

// The lambda takes an unsigned char because toupper is undefined for negative values, which bytes
// of non-ASCII text can have where char is signed.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Works byte by byte, so in the default C locale only the letters A to Z change and multi-byte
// UTF-8 characters pass through untouched. That suffices for comparing English texts.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// One entry of the language list as written in the XML. A missing attribute arrives here as an
// empty string, which the first test reports.
struct ListedLanguage {
    std::string name;
    std::string code;
};

// One parsed table: its entries in document order ("string" elements at any depth).
struct Table {
    std::string error;  // empty when the file loaded
    std::vector<std::pair<std::string, std::string>> entries;

    // emplace keeps the first entry of an id and drops later ones, so duplicates cannot be seen in
    // this map. Tests that look for duplicates walk the entries instead.
    std::map<std::string, std::string> ById() const {
        std::map<std::string, std::string> byId;
        for (const auto& [id, text] : entries)
            byId.emplace(id, text);
        return byId;
    }
};

// Never throws for a bad file: the reason goes into the error field and the entries stay empty. A
// caller that does not look at the error sees a table without ids, so its lookups fail for each id
// it expects.
Table LoadTable(const fs::path& file) {
    Table table;
    pugi::xml_document document;
    // The encoding is fixed to UTF-8 rather than detected, so a table saved in another encoding is
    // not quietly converted.
    const pugi::xml_parse_result result =
        document.load_file(file.c_str(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        table.error = file.string() + ": " + result.description() + " at byte " +
                      std::to_string(result.offset);
        return table;
    }
    // The query finds string elements at any depth. An element without a name attribute or without
    // text gives an empty string rather than an error, and the tests check for those themselves.
    for (const pugi::xpath_node& node : document.select_nodes("//string"))
        table.entries.emplace_back(node.node().attribute("name").value(),
                                   node.node().child_value());
    return table;
}

// The code is put in upper case whatever its case in the list, so "fr" leads to strings-FR.xml.
// Where file names are case sensitive, the shipped file must use that spelling.
fs::path TableFile(const std::string& code) {
    return AssetsRoot() / "Locales" / ("strings-" + Upper(code) + ".xml");
}

// The placeholders a text carries, so a translation that drops or adds one shows up.
std::multiset<std::string> Placeholders(const std::string& text) {
    // A multiset keeps how often a placeholder occurs but not where, so a translation may reorder
    // them but not repeat or drop one.
    std::multiset<std::string> found;
    for (const std::string key : {"###", "@@@"}) {
        // The search resumes after the whole key, so matches do not overlap: "######" counts as
        // two placeholders, while "####" counts as one, because a single character is left after
        // the first match.
        for (std::size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + key.size()))
            found.insert(key);
    }
    return found;
}

// Holds the language list and the English table as static members, read once for the whole suite
// and shared by its tests. The tests only read them, so their order does not matter.
class StringTablesTest : public ::testing::Test {
  protected:
    // GoogleTest calls this once before the first test of the suite. A list that does not parse is
    // remembered as text here and reported by the first test.
    static void SetUpTestSuite() {
        pugi::xml_document document;
        const fs::path file = AssetsRoot() / "Locale.xml";
        listError_ = document.load_file(file.c_str()) ? "" : file.string() + " does not parse";
        for (const pugi::xpath_node& node : document.select_nodes("//Locale"))
            languages_.push_back({node.node().attribute("languageName").value(),
                                  node.node().attribute("languageLocale").value()});
        // Its error is likewise kept in the table, and the test of the English ids asserts that it
        // is empty.
        english_ = LoadTable(TableFile("EN"));
    }

    static inline std::string listError_;
    static inline std::vector<ListedLanguage> languages_;
    static inline Table english_;
};

TEST_F(StringTablesTest, LanguageListNamesEachLanguageOnceWithEnglishAsTheDefault) {
    ASSERT_EQ(listError_, "");
    // Other tests loop over this list and would have nothing to check if it were empty, so
    // emptiness is a failure of its own.
    ASSERT_FALSE(languages_.empty());
    std::set<std::string> names;
    std::set<std::string> tableSuffixes;
    for (const ListedLanguage& language : languages_) {
        EXPECT_FALSE(language.name.empty());
        EXPECT_FALSE(language.code.empty()) << language.name;
        // insert returns false in its second member when the name was already there, which adds
        // and checks in one step.
        EXPECT_TRUE(names.insert(language.name).second) << "listed twice: " << language.name;
        // Two codes that differ only in case would share one table file.
        EXPECT_TRUE(tableSuffixes.insert(Upper(language.code)).second) << language.code;
    }
    EXPECT_TRUE(names.count("English"));
}

// The controller reads the list through LocaleData, which keeps a default for any value it
// cannot read and only reports it; a shipped list must read without such reports.
TEST_F(StringTablesTest, LanguageListReadsWithoutProblems) {
    std::string error;
    const std::optional<LocaleData> data = LocaleData::Load(AssetsRoot(), nullptr, &error);
    ASSERT_TRUE(data) << error;
    // Comparing with an empty list, rather than only asking whether it is empty, prints the
    // reported problems when the check fails.
    EXPECT_EQ(data->problems, std::vector<std::string>{});
    // The fixture reads the same XML on its own, so a differing count means that LocaleData
    // skipped or added an entry.
    EXPECT_EQ(data->LocaleManagerData.size(), languages_.size());
}

// A device set to a language the game maps to a code of its own starts in that language only
// when an available entry carries exactly that code (letter case counts); the entry is the one
// named after the system language, so two swapped codes show up too.
TEST_F(StringTablesTest, EverySystemLanguageWithACodeHasAnAvailableEntry) {
    const std::optional<LocaleData> data = LocaleData::Load(AssetsRoot(), nullptr);
    ASSERT_TRUE(data);
    // ChineseTraditional is added by hand to the names taken from the platform's table, so that it
    // is checked as well.
    std::vector<std::string> systemNames = {"ChineseTraditional"};
    for (const platform::SystemLanguage::Entry& entry : platform::SystemLanguage::Table())
        systemNames.emplace_back(entry.name);
    // A set, so a code shared by several system names counts once. The minimum at the end is about
    // distinct codes, not about names.
    std::set<std::string> codes;
    for (const std::string& systemName : systemNames) {
        const std::string code = LocaleManager::LanguageCodeForSystemName(systemName);
        // EN is also the answer for languages the game has no code for. Only the name English may
        // really map to it; for another name the answer is the fallback, and no entry is required.
        if (code == "EN" && systemName != "English")
            continue;  // not a language of its own: the game shows English
        codes.insert(code);
        SCOPED_TRACE(systemName + " -> " + code);
        // Compares the code exactly, without Upper, so an entry written "fr" does not satisfy a
        // system code "FR", although both would lead to the same table file.
        const auto entry =
            std::find_if(data->LocaleManagerData.begin(), data->LocaleManagerData.end(),
                         [&](const Locale& locale) { return locale.languageLocale == code; });
        // Must stop the test here, because the next lines dereference the iterator and the end
        // iterator points at nothing.
        ASSERT_NE(entry, data->LocaleManagerData.end());
        EXPECT_EQ(entry->languageName, systemName);
        EXPECT_TRUE(entry->isAvailable);
    }
    // Guards the loop itself: a table that stopped reading would pass it vacuously.
    EXPECT_GE(codes.size(), 20u);
}

TEST_F(StringTablesTest, EveryListedLanguageHasATableThatParses) {
    for (const ListedLanguage& language : languages_) {
        SCOPED_TRACE(language.name);
        const fs::path file = TableFile(language.code);
        // A missing file ends the whole test, so the languages after it are not checked in that
        // run. Parse errors and empty tables below are only noted, and the loop goes on.
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        const Table table = LoadTable(file);
        EXPECT_EQ(table.error, "");
        EXPECT_FALSE(table.entries.empty());
    }
}

TEST_F(StringTablesTest, EnglishIdsAreUniqueAndEveryTextIsUsable) {
    ASSERT_EQ(english_.error, "");
    std::set<std::string> ids;
    // Labels find their id from their designed English text with letter case ignored, so two
    // entries with the same text would make that lookup pick one of them arbitrarily.
    std::map<std::string, std::string> idByText;
    // Walks the entries in document order rather than the map from ById, which would already have
    // dropped a repeated id.
    for (const auto& [id, text] : english_.entries) {
        EXPECT_FALSE(id.empty());
        EXPECT_TRUE(ids.insert(id).second) << "duplicate id " << id;
        // An empty text reads as a missing entry and "@" blanks the label.
        EXPECT_FALSE(text.empty()) << id;
        EXPECT_NE(text, "@") << id;
        // When the text is already known, emplace leaves the map alone and returns the earlier
        // entry, so the message can name both ids. "Play" and "PLAY" both become "play" and count
        // as the same text.
        const auto [it, inserted] = idByText.emplace(Lower(text), id);
        EXPECT_TRUE(inserted) << id << " repeats the text of " << it->second;
    }
}

// Checks the entries a translation has, not the ones it lacks: an id absent from a language passes
// here. The tests over the fixed id lists below are the ones that require certain ids to be
// present.
TEST_F(StringTablesTest, TranslationsUseEnglishIdsAndKeepTheirPlaceholders) {
    const std::map<std::string, std::string> english = english_.ById();
    for (const ListedLanguage& language : languages_) {
        // English is the yardstick, so comparing it with itself would show nothing.
        if (Upper(language.code) == "EN")
            continue;
        SCOPED_TRACE(language.name);
        const Table table = LoadTable(TableFile(language.code));
        std::set<std::string> ids;
        for (const auto& [id, text] : table.entries) {
            EXPECT_TRUE(ids.insert(id).second) << "duplicate id " << id;
            EXPECT_FALSE(text.empty()) << id;
            const auto source = english.find(id);
            if (source == english.end()) {
                // Without an English entry there is no text to compare with, so the failure is
                // recorded and the loop moves on before the iterator is used.
                ADD_FAILURE() << id << " is not an English id";
                continue;
            }
            // If the English text holds "###" and "@@@", a translation may put "@@@" first, but
            // leaving one out or writing "###" twice fails.
            EXPECT_EQ(Placeholders(text), Placeholders(source->second)) << id << ": " << text;
        }
    }
}

// The ids the frame's and level play's screens look up: every language translates them.
const std::vector<std::string> kPlayIds = {
    "txt_loading",      "txt_ready",        "txtChapterUnlocked", "txtBonusMode",
    "txtspeedMode",     "txtrobotMode",     "txtDifference",      "txt_Round",
    "txt_computer",     "txtTryToFind",     "txtSeconds",         "txt30s",
    "txt30sec",         "txt3Attempts",     "txtHelp12",          "txtHelp13",
    "txt_levelNo",      "txtAwesomeCaps",   "txtYouWonMultip",    "txtYouLost",
    "txtOutOfAttempts", "txt_outOfTimeRun", "txt_levelNoCap",     "txtRescueTimeHint",
    "txtGetMoreTries"};
// The help windows' own texts.
const std::vector<std::string> kHelpWindowIds = {
    "txtHelpTapToSelect",   "txtHelpNightMode",   "txtHelpTimer",
    "txtHelpAttempt",       "txtHelpHint",        "txtHelpSpeedMode",
    "txtHelpSeconds",       "txtHelpBonusMode",   "txtHelpNightModeCard",
    "txtHelpCustomization", "txtHelpFunMode",     "txtHelpFunModeSpecial",
    "txtHelpCustomizeHere", "txtHelpFunModeHere", "txtHelpDifferenceSelection",
    "txtHowToPlay",         "txtComboPower",      "txtComboPowerDesc",
    "txtComboFinds",        "txtComboTime"};

// Only the presence of the id is checked, not whether its text differs from English. If a table
// cannot be parsed, the map is empty and each id is reported as missing for that language.
TEST_F(StringTablesTest, EveryLanguageTranslatesTheFrameAndLevelPlayTexts) {
    for (const ListedLanguage& language : languages_) {
        SCOPED_TRACE(language.name);
        const std::map<std::string, std::string> table = LoadTable(TableFile(language.code)).ById();
        for (const std::string& id : kPlayIds)
            EXPECT_TRUE(table.count(id)) << id;
        for (const std::string& id : kHelpWindowIds)
            EXPECT_TRUE(table.count(id)) << id;
    }
}

// The labels of the desktop home screen, the popup it opens and the quit window: every
// language translates them, so a switch never leaves one of them in English.
const std::vector<std::string> kHomeIds = {
    "txt_gamename",  "txtHelloScripts", "txtElements", "txtNewCaps",
    "txtPlay",       "txtShop",         "txtFade",     "txtTaps",
    "txtFadedPanel", "txt_levelNo",     "txtLetsPlay", "txtShowcaseDesc",
    "txtClose",      "txtQuitGame",     "txtYes",      "txtNo"};

TEST_F(StringTablesTest, EveryLanguageTranslatesTheHomeScreenAndQuitWindowLabels) {
    const std::map<std::string, std::string> english = english_.ById();
    // Required before the next line, because at() throws for a missing id and the exception would
    // hide the plain message.
    ASSERT_TRUE(english.count("txtTaps"));
    // The taps label carries exactly one "###" for its value. The comparison of translations with
    // English then holds the other languages to the same.
    EXPECT_EQ(Placeholders(english.at("txtTaps")), std::multiset<std::string>{"###"});
    for (const ListedLanguage& language : languages_) {
        SCOPED_TRACE(language.name);
        const std::map<std::string, std::string> table = LoadTable(TableFile(language.code)).ById();
        for (const std::string& id : kHomeIds) {
            // An id in the list but not in the English table stops the test, since it points to
            // the list or the English table rather than to one translation.
            ASSERT_TRUE(english.count(id)) << id;
            EXPECT_TRUE(table.count(id)) << id;
        }
    }
}

// Ids looked up by the screens of every subsystem; a missing one would leave its label on the
// designed text (or empty, for texts built in code) in every language.
const std::vector<std::string> kLookedUpIds = {"txrDRTomorrow1",
                                               "txrDRTomorrow2",
                                               "txtAddSeconds",
                                               "txtAndGet",
                                               "txtChapterDeleteHeader",
                                               "txtChapterNum",
                                               "txtClassicCaps",
                                               "txtDeleteChapter",
                                               "txtDeleteChapterDesc",
                                               "txtDemo",
                                               "txtDltPlayedChapter",
                                               "txtDltPlayedChapterSetting",
                                               "txtDoubleYourCoins",
                                               "txtEvent",
                                               "txtFreeSpaceDesc",
                                               "txtFreeSpaceDesc1",
                                               "txtFunModesCaps",
                                               "txtGetAttemptsTime",
                                               "txtGetAttemptsTimes",
                                               "txtGetMoreTriesLessTime",
                                               "txtGetMoreTriesSpeedMode",
                                               "txtGetMoreTriesandHintSpeedMode",
                                               "txtGetMoreTriesandHintSpeedModes",
                                               "txtGreatBtn",
                                               "txtLowSpace",
                                               "txtMatchTied",
                                               "txtNativeShareVia",
                                               "txtNeedExtraTimeDesc",
                                               "txtNeedExtraTimeDesc_coin",
                                               "txtNoteCaps",
                                               "txtOpponentWins",
                                               "txtPlayAgain",
                                               "txtPurchaseAvatar",
                                               "txtPurchaseColor",
                                               "txtPurchaseShape",
                                               "txtRescueGetHint",
                                               "txtRescueGetHints",
                                               "txtRewardsAdsDesc_1",
                                               "txtRewardsAdsDesc_2",
                                               "txtRewardsAdsDesc_3",
                                               "txtRewardsAdsDesc_4",
                                               "txtSaveCount",
                                               "txtSecondsPlus",
                                               "txtShape1",
                                               "txtShape2",
                                               "txtShape3",
                                               "txtShape4",
                                               "txtShare_BonusModeLevelComplete",
                                               "txtShare_GeneralShare1",
                                               "txtShare_GeneralShare2",
                                               "txtShare_MultiplayerWin",
                                               "txtShare_NightModeLevelComplete",
                                               "txtShare_RegularLevelComplete",
                                               "txtShare_SpeedModeLevelComplete",
                                               "txtSkipLevelCaps",
                                               "txtSummerRewards",
                                               "txtSyncingProgress",
                                               "txtTakeFewSeconds",
                                               "txtUnlockAtLevel",
                                               "txtUserId",
                                               "txtVisitStoreDesc",
                                               "txtWatchAD",
                                               "txtWatchForReward",
                                               "txtWatchForRewardTime",
                                               "txtYouGotFreeCoins",
                                               "txtYouWon",
                                               "txt_cantplayAgain",
                                               "txt_coinCount",
                                               "txt_coinsCredited",
                                               "txt_congratulation",
                                               "txt_connectionLostDesc",
                                               "txt_full",
                                               "txt_gamename",
                                               "txt_hintCount",
                                               "txt_hintCount1",
                                               "txt_levelFunMode",
                                               "txt_lifein",
                                               "txt_outenergy",
                                               "txt_powerCount",
                                               "txt_powersCount",
                                               "txt_retrywith",
                                               "txt_support_type1",
                                               "txt_support_type2",
                                               "txt_support_type3",
                                               "txt_support_type4",
                                               "txt_version",
                                               "txt_you",
                                               "txtfreehintsafter",
                                               "txtfreehintsafter1",
                                               "txtneedenergy",
                                               "txtreaxhlevel",
                                               "txtyouHave"};

// Texts that take values: the placeholders the callers replace.
struct PlaceholderCase {
    // The id has to exist in English; a case whose id is missing stops the test instead of being
    // skipped.
    std::string id;
    // The exact set with repeats. An empty one requires that the text carries no placeholder at
    // all.
    std::multiset<std::string> placeholders;
};

TEST_F(StringTablesTest, EnglishHoldsEveryLookedUpIdWithThePlaceholdersItsCallerFills) {
    const std::map<std::string, std::string> english = english_.ById();
    // Goes through pointers to the two lists, so neither is copied. Only the English table is
    // needed here.
    for (const std::vector<std::string>* ids : {&kPlayIds, &kLookedUpIds})
        for (const std::string& id : *ids)
            EXPECT_TRUE(english.count(id)) << id;

    // The expected sets follow what the callers replace. When a caller starts or stops filling a
    // value, change its case here together with the texts, or the player would see a raw "###".
    const std::vector<PlaceholderCase> cases = {
        {"txt_levelNo", {"###"}},
        {"txtChapterNum", {"###"}},
        {"txtRescueGetHints", {"###", "@@@"}},
        {"txtGetMoreTriesLessTime", {"###", "@@@"}},
        {"txtGetAttemptsTimes", {"###", "@@@"}},
        {"txtGetMoreTriesandHintSpeedModes", {"@@@"}},
        {"txtGetMoreTriesSpeedMode", {}},
        {"txtSummerRewards", {"###", "@@@"}},
        {"txtfreehintsafter", {"###", "@@@"}},
        {"txtfreehintsafter1", {"###", "@@@"}},
        {"txtFreeSpaceDesc", {"###"}},
        {"txtChapterDeleteHeader", {"###"}},
        {"txt_lifein", {"###"}},
        {"txtUnlockAtLevel", {"###"}},
        {"txtTryToFind", {"###"}},
        {"txtSeconds", {"###"}},
        {"txtDifference", {}},
        {"txtSyncingProgress", {}},
    };
    for (const PlaceholderCase& test : cases) {
        const auto entry = english.find(test.id);
        // Ends the test before the iterator is dereferenced in the next line.
        ASSERT_NE(entry, english.end()) << test.id;
        // Stricter than asking whether the placeholder occurs: for a case with one "###", a text
        // holding two of them fails as well.
        EXPECT_EQ(Placeholders(entry->second), test.placeholders) << test.id;
    }
}

// Reads in binary mode, so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, which simply yields no matches in the scan below.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Scans the game's sources and the shipped windows for literal ids, so an id added to a
// screen without its English text fails here rather than showing a stale label.
TEST_F(StringTablesTest, EnglishHoldsEveryLiteralIdInTheSourcesAndWindows) {
    const std::map<std::string, std::string> english = english_.ById();
    // Finds the first string literal inside a call to one of the four text functions:
    // setTextWithID(label, "txtPlay") yields txtPlay. The part before the literal may span lines
    // but not a semicolon, so GetTextFromID(id); Log("x") yields nothing. An id passed only as a
    // variable is not found, so such ids have to be covered by the lists above. The raw string
    // needs its own delimiter because the pattern itself contains a bracket followed by a quote.
    const std::regex call(
        R"re(\b(?:GetTextFromID|GetFormattedTextFromID|setTextWithID|setFormattedTextWithID)\s*\([^;"]*?"([^"]+)")re");
    // A label's own text id and the id setting of its localised-label component.
    const std::regex field(R"re("(?:textId|txtID)"\s*:\s*"([^"]+)")re");
    // Maps an id to the first file found using it. Later uses are dropped by emplace, as one place
    // is enough for the failure message.
    std::map<std::string, std::string> usedAt;
    // Walks a folder with its subfolders and collects the first capture group of each match. The
    // extensions include the dot, as path::extension returns them, so ".h" matches and "h" would
    // not.
    const auto scan = [&](const fs::path& root, const std::regex& pattern,
                          const std::set<std::string>& extensions) {
        std::error_code error;
        // The error code is used for both opening and stepping, so a folder that does not exist or
        // cannot be read ends the loop instead of throwing.
        for (auto it = fs::recursive_directory_iterator(root, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (!it->is_regular_file() || !extensions.count(it->path().extension().string()))
                continue;
            // The match iterator keeps positions inside this string, so it has to be a named
            // variable that outlives the loop below. Passing the result of ReadFile straight in
            // would leave those positions dangling.
            const std::string text = ReadFile(it->path());
            for (auto match = std::sregex_iterator(text.begin(), text.end(), pattern);
                 match != std::sregex_iterator(); ++match)
                usedAt.emplace((*match)[1].str(), it->path().string());
        }
    };
    // Names the source folders to search. A new subsystem folder under src has to be added here,
    // or its ids go unchecked.
    for (const char* folder : {"frame", "profile", "play", "results", "chapters", "home", "cloud",
                               "duel", "ads", "services"})
        scan(SourceRoot() / "src" / folder, call, {".cpp", ".h"});
    // The whole assets folder is searched, but only its JSON files, so the XML string tables
    // themselves are not read as uses.
    scan(AssetsRoot(), field, {".json"});
    // Reports all missing ids in one run, each with a file that uses it, rather than stopping at
    // the first.
    for (const auto& [id, file] : usedAt)
        EXPECT_TRUE(english.count(id)) << id << " (used in " << file << ")";
}

}  // namespace
