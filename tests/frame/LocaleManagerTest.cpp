/*
 * Exercises the language controller from start-up to lookups: reading the language list, choosing
 * a language, switching, finding texts, ids and pictures, and setting number rules for the whole
 * process. The resource folder, picture store and system language are process-wide settings, so
 * the fixture puts them in place before a test creates the controller and clears them afterwards.
 * A test first writes the settings it depends on, then calls Boot(), which runs the start-up, and
 * then, where the system language matters, steps one frame. Switch notices are collected in a
 * list, so tests can check which switches took effect and also that failed ones stayed silent.
 */
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ObjectWorld.h"
#include "engine/Paths.h"
#include "engine/Picture.h"
#include "engine/PictureStore.h"
#include "engine/PngCodec.h"
#include "engine/SettingsStore.h"
#include "frame/localisation/LocaleData.h"
#include "frame/localisation/LocaleManager.h"
#include "platform/SystemLanguage.h"

using namespace spotdiff;

namespace fs = std::filesystem;

namespace {

// Built from this source file's own path, so the tests find their tables whatever the working
// directory is; the source tree has to stay where it was compiled.
const fs::path kFixtures = fs::path(__FILE__).parent_path() / "fixtures" / "locales";

// Member order matters: the world is built on the engine, and members are destroyed in reverse, so
// the subscription ends before the list its callback writes to.
class LocaleManagerTest : public ::testing::Test {
  protected:
    // All of this has to come before the first LocaleManager::Instance() call of a test, because
    // start-up already reads the list, loads a table and raises a notice.
    void SetUp() override {
        platform::SystemLanguage::SetOverride("English");
        LocaleManager::SetResources(kFixtures, &pictures);
        // Subscribed before the controller exists, so the notice of the start-up language is
        // recorded too. The subscription is kept in a member to keep listening for the whole test.
        notices = LocaleManager::OnLocaleChangedEvent.Subscribe(
            [this](const Locale& locale) { changes.push_back(locale.languageName); });
    }
    // Runs before the fixture's members are destroyed, so the static resource setting does not
    // keep pointing at the fixture's picture store.
    void TearDown() override {
        platform::SystemLanguage::SetOverride(std::nullopt);
        LocaleManager::SetResources({}, nullptr);
    }

    engine::SettingsStore& Settings() { return engine.Settings(); }
    // One step at 60 frames per second, enough for the system-language step that start-up leaves
    // for the next frame.
    void Frame() { engine.Step(1.0 / 60.0); }
    // The first call in a test creates the controller and runs its start-up, so stored settings
    // must be written before it.
    LocaleManager& Boot() { return *LocaleManager::Instance(); }

    engine::Engine engine;
    engine::ObjectWorld world{engine};
    engine::PictureStore pictures{kFixtures};
    std::vector<std::string> changes;
    engine::Subscription notices;
};

// A process locale that writes decimals with a comma and groups thousands, as a user's own
// culture may.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // Grouping sizes are byte values, not digits: "\3" means groups of three, while "3" would mean
    // groups of 51.
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(LocaleManagerTest, StartUpSetsTheEnUsNumberAndDateRulesForTheWholeProcess) {
    // The locale owns the facet and deletes it. Mixing in a facet leaves the locale without a
    // name, and setting an unnamed global locale does not touch the C library's locale, so that
    // one is set separately below.
    std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    std::setlocale(LC_NUMERIC, "C.UTF-8");
    std::setlocale(LC_TIME, "C.UTF-8");
    {
        // A stream takes the global locale when it is constructed, so the check after start-up
        // needs a stream of its own; this one would go on printing commas.
        std::ostringstream before;
        before << 1234.5;
        ASSERT_EQ(before.str(), "1.234,5") << "the test's own culture is in place";
    }
    Boot();
    std::ostringstream after;
    after << 1234.5;
    EXPECT_EQ(after.str(), "1234.5");
    EXPECT_EQ(std::locale().name(), "C");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), "C");
    // printf-style output follows the C library's locale, not the C++ one, so it is checked
    // separately from the stream.
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.1f", 0.5);
    EXPECT_STREQ(printed, "0.5");
    // The checks after start-up are non-fatal, so the test still gets here when one fails, and the
    // next test begins with the classic rules.
    std::locale::global(std::locale::classic());
}

TEST_F(LocaleManagerTest, ListKeepsDisplayOrderAndReadsBothFieldForms) {
    LocaleManager& manager = Boot();
    std::vector<std::string> names;
    for (const Locale& entry : manager.locales)
        names.push_back(entry.languageName);
    // The repeated "English" is dropped, so its code cannot shadow the first one's.
    EXPECT_EQ(names, (std::vector<std::string>{"English", "German", "Greek", "ChineseSimplified",
                                               "Hindi", "Broken", "Tableless"}));
    const Locale* german = manager.GetLocaleFromName("German");
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->languageTitle, "Deutsch");
    EXPECT_EQ(german->languageLocale, "DE");
    EXPECT_EQ(german->languageType, Locale::LanguageType::LTR);
    // An entry marked unavailable stays in the list and can be found by name; only an unknown name
    // gives null.
    EXPECT_FALSE(manager.GetLocaleFromName("Broken")->isAvailable);
    EXPECT_EQ(manager.GetLocaleFromName("Klingon"), nullptr);
}

TEST_F(LocaleManagerTest, BadListEntriesAreReportedNotFatal) {
    // Three entries with three mistakes: the nameless one is dropped, while "wide" and "maybe"
    // cost only their own fields, which take the defaults 1.0 and true. That leaves two entries
    // and three reported problems.
    const auto data = LocaleData::Parse(R"(<list>
        <Locale languageName="" languageLocale="EN"/>
        <Locale languageName="A" languageLocale="AA" languageScaleFactor="wide" isAvailable="maybe"/>
        <Locale languageName="B" languageLocale="BB" languageType="RTL" languageLineSpacing="120"/>
    </list>)",
                                        nullptr);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->LocaleManagerData.size(), 2u);
    EXPECT_EQ(data->LocaleManagerData[0].languageScaleFactor, 1.0f);
    EXPECT_TRUE(data->LocaleManagerData[0].isAvailable);
    EXPECT_EQ(data->LocaleManagerData[1].languageType, Locale::LanguageType::RTL);
    EXPECT_EQ(data->LocaleManagerData[1].languageLineSpacing, 120);
    EXPECT_EQ(data->problems.size(), 3u);

    // Text that is not XML gives no data at all, unlike a bad entry, and the reason arrives
    // through the error argument.
    std::string error;
    EXPECT_FALSE(LocaleData::Parse("<unclosed", nullptr, &error));
    EXPECT_NE(error.find("not XML"), std::string::npos);
}

TEST_F(LocaleManagerTest, TextLookupsTakeTheFirstEntryAndTreatEmptyAsMissing) {
    LocaleManager& manager = Boot();
    struct Case {
        std::string id;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"play", "Play"},          // a later entry of the same id is never read
        {"settings", "Settings"},  // entries count at any depth
        {"empty", ""},             // empty text is missing, even with a filled later entry
        {"blank", "@"},            // the blanking marker is the label operations' business
        {"Play", ""},              // ids match exactly
        {"nothing", ""},
        {"", ""},
    };
    // Start-up has chosen English here, from the system name set by the fixture, so the expected
    // texts come from the English table.
    for (const Case& c : cases)
        EXPECT_EQ(manager.GetTextFromID(c.id), c.expected) << "id \"" << c.id << "\"";
}

TEST_F(LocaleManagerTest, FormattingReplacesEveryOccurrenceOfEachKey) {
    LocaleManager& manager = Boot();
    const TextFormation first("###", "200");
    const TextFormation second("@@@", "1");
    struct Case {
        std::string id;
        bool withSecond;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"coins", true, "You won 200 coins and 1 hints"},
        {"coins", false, "You won 200 coins and @@@ hints"},
        {"twice", true, "200 + 200 = 1"},
        {"second_only", true, "Hints: 1"},
        {"nothing", true, ""},
    };
    // A null second pair leaves its key standing in the text, as the second row shows with "@@@".
    // An id without text gives an empty string whatever the pairs are.
    for (const Case& c : cases) {
        EXPECT_EQ(manager.GetFormattedTextFromID(c.id, first, c.withSecond ? &second : nullptr),
                  c.expected)
            << c.id;
    }
    // A value that contains its own key is not replaced again.
    EXPECT_EQ(manager.GetFormattedTextFromID("twice", TextFormation("###", "#####")),
              "##### + ##### = @@@");
}

TEST_F(LocaleManagerTest, ReverseLookupIgnoresLetterCase) {
    LocaleManager& manager = Boot();
    // Both "PLAY" and "play again" lead to the id "play", yet GetTextFromID returns just "Play"
    // for it, so the two lookups are not exact inverses.
    EXPECT_EQ(manager.GetIDFromText("PLAY"), "play");  // the first entry with that text
    EXPECT_EQ(manager.GetIDFromText("play again"), "play");
    EXPECT_EQ(manager.GetIDFromText("sEtTiNgS"), "settings");
    EXPECT_EQ(manager.GetIDFromText(""), "");
    EXPECT_EQ(manager.GetIDFromText("Spielen"), "");  // only the current table is searched
    // Capitals outside ASCII whose small letter is ASCII: the dotted capital I is an "i".
    EXPECT_EQ(manager.GetIDFromText("ONLY \u0130N ENGL\u0130SH"), "only_english");
    // The switch replaces the searched table: "spielen" is found below, although "Spielen" had no
    // match while English was current.
    manager.ChangeLocale("German");
    EXPECT_EQ(manager.GetIDFromText("über uns"), "umlaut");  // beyond ASCII too
    EXPECT_EQ(manager.GetIDFromText("spielen"), "play");
}

TEST_F(LocaleManagerTest, StartUpAppliesTheStoredLanguage) {
    Settings().SetString("CurrentLanguage", "German");
    LocaleManager& manager = Boot();
    ASSERT_TRUE(manager.currentLocale);
    EXPECT_EQ(manager.currentLocale->languageName, "German");
    EXPECT_EQ(manager.GetTextFromID("play"), "Spielen");
    EXPECT_EQ(changes, std::vector<std::string>{"German"});
}

TEST_F(LocaleManagerTest, AStoredNameWithoutEntryLeavesTheLanguageUnset) {
    Settings().SetString("CurrentLanguage", "Klingon");
    // Marks the once-per-install step as done. Otherwise the frame below could switch to the
    // system's English and hide that the stored name matched nothing.
    Settings().SetInt("DefaultLanguage", 1);
    LocaleManager& manager = Boot();
    Frame();
    EXPECT_FALSE(manager.currentLocale);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(manager.GetTextFromID("play"), "");
    EXPECT_EQ(manager.GetIDFromText("Play"), "");
    // The unmatched name stays in the settings; start-up does not overwrite it with a default.
    EXPECT_EQ(Settings().GetString("CurrentLanguage"), "Klingon");
}

TEST_F(LocaleManagerTest, FirstLaunchFollowsTheSystemLanguageOnce) {
    platform::SystemLanguage::SetOverride("Greek");
    LocaleManager& manager = Boot();
    // The step runs after the start-up, not inside it.
    EXPECT_EQ(manager.currentLocale->languageName, "English");
    EXPECT_EQ(Settings().GetInt("DefaultLanguage"), 0);
    Frame();
    EXPECT_EQ(manager.currentLocale->languageName, "Greek");
    EXPECT_EQ(manager.GetTextFromID("play"), "Παίξε");
    EXPECT_EQ(Settings().GetInt("DefaultLanguage"), 1);
    EXPECT_EQ(Settings().GetString("CurrentLanguage"), "Greek");
    EXPECT_EQ(changes, (std::vector<std::string>{"English", "Greek"}));

    // Later: the player picked German; the system language is not consulted again.
    manager.ChangeLocale("German");
    // The system name is still "Greek" here, so a second run of the step would undo the player's
    // choice if it ignored the DefaultLanguage mark.
    manager.flurryEventCall();
    EXPECT_EQ(manager.currentLocale->languageName, "German");
}

TEST_F(LocaleManagerTest, ASystemLanguageWithoutEntryKeepsTheCurrentOne) {
    platform::SystemLanguage::SetOverride("French");  // "FR" is only on the dropped repeat
    Settings().SetString("CurrentLanguage", "German");
    LocaleManager& manager = Boot();
    Frame();
    EXPECT_EQ(manager.currentLocale->languageName, "German");
    // The step counts as done even though it found no language to switch to, so it is not tried
    // again at the next launch.
    EXPECT_EQ(Settings().GetInt("DefaultLanguage"), 1);
}

TEST_F(LocaleManagerTest, SystemNamesMapByTheSharedTable) {
    struct Case {
        std::string name;
        std::string code;
    };
    // The codes are the game's own spelling: Indonesian is "IN" and the two Chinese variants end
    // in small letters. Plain "Chinese" names no variant and gets English, as unlisted names do.
    const std::vector<Case> cases = {
        {"Greek", "EL"},
        {"Romanian", "RO"},
        {"Thai", "TH"},
        {"German", "DE"},
        {"Indonesian", "IN"},
        {"Norwegian", "NO"},
        {"ChineseSimplified", "ZHsi"},
        {"ChineseTraditional", "ZHtr"},
        {"Chinese", "EN"},
        {"Unknown", "EN"},
        {"SerboCroatian", "EN"},
        {"", "EN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocaleManager::LanguageCodeForSystemName(c.name), c.code) << c.name;
    platform::SystemLanguage::SetOverride("Malay");
    EXPECT_EQ(LocaleManager::getSystemLanguage(), "MS");
}

TEST_F(LocaleManagerTest, EverySwitchRaisesTheNoticeAndUnknownNamesChangeNothing) {
    LocaleManager& manager = Boot();
    // Drops the start-up notice, so the list holds only what the five calls below raise.
    changes.clear();
    manager.ChangeLocale("German");
    manager.ChangeLocale("German");
    manager.ChangeLocale("Klingon");
    manager.ChangeLocale(nullptr);
    // A Locale with a name but no language code is refused just like a null pointer or an unknown
    // name. Of the five calls only the two German ones raise a notice, the repeated one included.
    Locale codeless;
    codeless.languageName = "Codeless";
    manager.ChangeLocale(&codeless);
    EXPECT_EQ(changes, (std::vector<std::string>{"German", "German"}));
    EXPECT_EQ(Settings().GetString("CurrentLanguage"), "German");
}

TEST_F(LocaleManagerTest, ABrokenOrMissingTableKeepsThePreviousLanguage) {
    LocaleManager& manager = Boot();
    manager.ChangeLocale("German");
    changes.clear();
    // A switch has to load the new table before it replaces anything: after a failure the current
    // language, the stored name and the loaded texts all still belong to German.
    for (const char* name : {"Broken", "Tableless"}) {
        manager.ChangeLocale(name);
        EXPECT_EQ(manager.currentLocale->languageName, "German") << name;
        EXPECT_EQ(Settings().GetString("CurrentLanguage"), "German") << name;
        EXPECT_EQ(manager.GetTextFromID("play"), "Spielen") << name;
    }
    EXPECT_TRUE(changes.empty());
}

TEST_F(LocaleManagerTest, AStoredLanguageWhoseTableFailsFallsBackToEnglish) {
    // Unlike a name missing from the list, this one has an entry but no usable table. English then
    // replaces it in the settings too, and only the English notice is raised.
    Settings().SetString("CurrentLanguage", "Tableless");
    LocaleManager& manager = Boot();
    ASSERT_TRUE(manager.currentLocale);
    EXPECT_EQ(manager.currentLocale->languageName, "English");
    EXPECT_EQ(Settings().GetString("CurrentLanguage"), "English");
    EXPECT_EQ(changes, std::vector<std::string>{"English"});
}

TEST_F(LocaleManagerTest, TablesUseTheUpperCaseCodeAndPicturesTheCodeAsWritten) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path root =
        fs::temp_directory_path() / ("locale-pictures-" + std::to_string(::getpid()));
    fs::create_directories(root / "titles");
    // Writes a picture whose width tells the files apart. The ASSERT leaves only this lambda, not
    // the test. The temporary stream closes at the end of its statement, so the file is complete
    // when the store reads it.
    const auto write = [&](const std::string& name, int width) {
        const engine::EncodeResult png = engine::PngCodec::Encode(engine::Picture(width, 2));
        ASSERT_TRUE(png) << png.message;
        std::ofstream(root / "titles" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.value.data()),
                   static_cast<std::streamsize>(png.value.size()));
    };
    // The two names differ only in letter case, so the test needs a file system that tells them
    // apart. A width of 4 means the code was used as written, 8 that it was upper-cased.
    write("logo_ZHsi.png", 4);
    write("logo_ZHSI.png", 8);
    engine::PictureStore store(root);
    LocaleManager::SetResources(kFixtures, &store);

    LocaleManager& manager = Boot();
    manager.ChangeLocale("ChineseSimplified");
    EXPECT_EQ(manager.GetTextFromID("play"), "开始");
    const auto sprite = manager.GetSpriteFromID("titles", "logo");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->Size().x, 4.0f);
    EXPECT_FALSE(manager.GetSpriteFromID("titles", "missing"));
    fs::remove_all(root);
}

TEST_F(LocaleManagerTest, EnglishTableCanBeLoadedWithoutSwitching) {
    Settings().SetString("CurrentLanguage", "German");
    LocaleManager& manager = Boot();
    // Replaces only the loaded table: texts are English from here on while currentLocale still
    // says German.
    manager.initXDocLocale_English();
    EXPECT_EQ(manager.GetTextFromID("play"), "Play");
    EXPECT_EQ(manager.currentLocale->languageName, "German");
}

// The shipped list and tables load through the same reader: the default language works.
TEST_F(LocaleManagerTest, PackagedLanguagesLoadWithEnglishAsDefault) {
    const fs::path root =
        fs::temp_directory_path() / ("locale-paths-" + std::to_string(::getpid()));
    const engine::Paths paths = engine::Paths::ForTest(root);
    engine::PictureStore store(paths.Resources());
    LocaleManager::SetResources(paths.Resources(), &store);
    LocaleManager& manager = Boot();
    EXPECT_GT(manager.locales.size(), 1u);
    ASSERT_TRUE(manager.currentLocale);
    EXPECT_EQ(manager.currentLocale->languageName, "English");
    EXPECT_EQ(manager.currentLocale->languageLocale, "EN");
    // ChangeLocale keeps the previous language when a table fails, so comparing names after each
    // switch catches any listed language whose table does not load. The loop passes pointers into
    // the controller's own list, which a switch must therefore leave in place.
    for (const Locale& entry : manager.locales) {
        manager.ChangeLocale(&entry);
        EXPECT_EQ(manager.currentLocale->languageName, entry.languageName);
    }
    fs::remove_all(root);
}

}  // namespace
