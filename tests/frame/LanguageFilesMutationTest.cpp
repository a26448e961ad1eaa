// Damaged language lists and string tables: the readers never throw, and a language switch is
// all or nothing, so a damaged table can never leave a half-switched or unstartable language.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ObjectWorld.h"
#include "engine/SettingsStore.h"
#include "frame/GameSession.h"
#include "frame/localisation/LocaleData.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/localisation/LocaleManager_Velloran.h"
#include "frame/localisation/StringTableFile.h"
#include "platform/SystemLanguage.h"
#include "support/Mutations.h"
#include "support/RecordingLog.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace fs = std::filesystem;

namespace {

// Built from the path of this source file, so the fixtures are found whatever folder the tests are
// started in.
const fs::path kFixtures = fs::path(__FILE__).parent_path() / "fixtures" / "locales";

// Reads in binary so the bytes reach the mutator unchanged. A file that cannot be opened gives an
// empty string, which the callers' non-empty assertions turn into a failure.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& file, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of the statement and a
    // reader may open the file straight afterwards.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The list reader's promise: refused with a reason, or entries that are named and unique.
void CheckList(const std::optional<LocaleData>& data, const std::string& error,
               const std::string& what) {
    if (!data) {
        EXPECT_FALSE(error.empty()) << what;
        return;
    }
    std::set<std::string> names;
    for (const Locale& entry : data->LocaleManagerData) {
        EXPECT_FALSE(entry.languageName.empty()) << what;
        // insert() reports false in second when the name is already in the set, which is how a
        // repeated language is found.
        EXPECT_TRUE(names.insert(entry.languageName).second)
            << "repeated " << entry.languageName << ": " << what;
    }
}

// Works on a private copy of the fixtures in a temporary folder, because the tests overwrite the
// list and the tables with damaged versions.
class LanguageFilesMutationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::SystemLanguage::SetOverride("English");
        root = UniqueTempFolder("language-mutation");
        fs::create_directories(root / "Locales");
        fs::copy_file(kFixtures / "Locale.xml", root / "Locale.xml");
        for (const char* code : {"EN", "DE"})
            fs::copy_file(kFixtures / "Locales" / ("strings-" + std::string(code) + ".xml"),
                          root / "Locales" / ("strings-" + std::string(code) + ".xml"));
        // Both managers keep their resource folder in static state. It is set before a test
        // creates either of them and cleared again in TearDown().
        LocaleManager::SetResources(root);
        LocaleManager_Velloran::SetResources(root);
        GameSession::Current().Reset();  // a fresh run: no language controller yet
        logged = std::make_unique<engine::RecordingLog>();  // every refused file is reported there
    }
    void TearDown() override {
        logged.reset();
        platform::SystemLanguage::SetOverride(std::nullopt);
        LocaleManager::SetResources({}, nullptr);
        LocaleManager_Velloran::SetResources({});
        // With an error code remove_all() does not throw on a failed removal, so a file still in
        // use cannot fail a test during its clean-up.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path root;
    std::unique_ptr<engine::RecordingLog> logged;
};

TEST_F(LanguageFilesMutationTest, DamagedLanguageListsAreRefusedOrGiveNamedUniqueEntries) {
    const std::string list = Read(kFixtures / "Locale.xml");
    ASSERT_FALSE(list.empty());
    // A fixed seed gives the same mutants on each run. Describe() puts the seed and the index into
    // the failure message, so one bad input can be found again.
    constexpr std::uint32_t kSeed = 1227;
    const auto mutants = mutation::Sweep(list, kSeed, 1500, false, 2048);
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        const std::string what = mutation::Describe(kSeed, i, mutants[i]);
        // Declared inside the loop: a reason left over from an earlier mutant would hide a refusal
        // that gave none.
        std::string error;
        std::optional<LocaleData> data;
        ASSERT_NO_THROW(data = LocaleData::Parse(mutants[i].text, nullptr, &error)) << what;
        CheckList(data, error, what);
    }
}

// Start-up over a damaged list: whatever survives of it, the controller comes up, and the
// language it applied is a listed one that is also the stored one.
TEST_F(LanguageFilesMutationTest, StartUpOverADamagedListKeepsLanguageAndSettingInStep) {
    const std::string list = Read(kFixtures / "Locale.xml");
    constexpr std::uint32_t kSeed = 31;
    const auto mutants = mutation::Sweep(list, kSeed, 300, false, 64);
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        const std::string what = mutation::Describe(kSeed, i, mutants[i]);
        // The damaged list must be on disk before Instance() is called, since start-up reads it.
        // The engine and world below are new for each mutant, so neither settings nor a controller
        // carry over from the last one.
        Write(root / "Locale.xml", mutants[i].text);
        engine::Engine engine;
        engine::ObjectWorld world{engine};
        LocaleManager* manager = nullptr;
        ASSERT_NO_THROW(manager = LocaleManager::Instance()) << what;
        ASSERT_NE(manager, nullptr) << what;
        engine.Step(1.0 / 60.0);
        // The damage may leave no usable language at all. That is accepted, and then there is
        // nothing to compare.
        if (manager->currentLocale) {
            // Looking the name up again proves that the applied language comes from the surviving
            // list.
            EXPECT_NE(manager->GetLocaleFromName(manager->currentLocale->languageName), nullptr)
                << what;
            EXPECT_EQ(engine.Settings().GetString("CurrentLanguage"),
                      manager->currentLocale->languageName)
                << what;
            EXPECT_FALSE(manager->GetTextFromID("play").empty()) << what;
        }
        // Tried after both outcomes, also with no current language. "German" may be missing from
        // the list by now; the call may decline but must not throw.
        ASSERT_NO_THROW(manager->ChangeLocale("German")) << what;
    }
}

// A switch reads the whole table first: a damaged one switches completely or not at all.
TEST_F(LanguageFilesMutationTest, ASwitchToADamagedTableIsAllOrNothing) {
    const std::string table = Read(kFixtures / "Locales" / "strings-DE.xml");
    ASSERT_FALSE(table.empty());
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    LocaleManager* manager = LocaleManager::Instance();
    ASSERT_TRUE(manager->currentLocale);
    ASSERT_EQ(manager->currentLocale->languageName, "English");
    // Kept as the reference for a refused switch: the same id must still give this text
    // afterwards.
    const std::string englishPlay = manager->GetTextFromID("play");
    ASSERT_FALSE(englishPlay.empty());
    int notices = 0;
    // The handler refers to notices, so the subscription is declared after it and is destroyed
    // first.
    engine::Subscription heard =
        LocaleManager::OnLocaleChangedEvent.Subscribe([&](const Locale&) { ++notices; });

    constexpr std::uint32_t kSeed = 5;
    const auto mutants = mutation::Sweep(table, kSeed, 1500, false, 1024);
    std::size_t switched = 0;
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        const std::string what = mutation::Describe(kSeed, i, mutants[i]);
        // Starts each round from the intact English table, so a refused switch has a known state
        // to stay in.
        manager->ChangeLocale("English");
        ASSERT_EQ(manager->currentLocale->languageName, "English") << what;
        Write(root / "Locales" / "strings-DE.xml", mutants[i].text);
        // Going back to English can raise the event as well, so the count is cleared right before
        // the switch under test.
        notices = 0;
        ASSERT_NO_THROW(manager->ChangeLocale("German")) << what;
        // The language the manager reports decides which outcome is expected. The stored setting,
        // the number of notices and the texts must then agree with it; a mixture of the two is the
        // failure being looked for.
        const bool german = manager->currentLocale->languageName == "German";
        switched += german ? 1 : 0;
        EXPECT_EQ(engine.Settings().GetString("CurrentLanguage"), german ? "German" : "English")
            << what;
        EXPECT_EQ(notices, german ? 1 : 0) << what;
        if (!german) {
            EXPECT_EQ(manager->GetTextFromID("play"), englishPlay) << "the table stays: " << what;
        }
        // A table that was accepted can still have lost some of these ids, so the texts are not
        // compared here. The empty id is included as an edge case.
        for (const char* id : {"play", "coins", "blank", "umlaut", ""})
            ASSERT_NO_THROW((void)manager->GetTextFromID(id)) << what;
        ASSERT_NO_THROW((void)manager->GetIDFromText("Spielen")) << what;
        // Loads the same damaged file directly, with the code in lower case although the file is
        // named with "DE". Either result is fine as long as nothing is thrown.
        ASSERT_NO_THROW(StringTableFile::Load(root, "strings-", "de", "table")) << what;
    }
    // Together these two make sure that both outcomes occurred. If all mutants had been accepted,
    // or none, half of the checks in the loop would not have run.
    EXPECT_GT(switched, 0u);
    EXPECT_LT(switched, mutants.size());
}

// The scene-text tables follow the same all-or-nothing rule, and a damaged size factor never
// reaches a label as anything but a finite number.
TEST_F(LanguageFilesMutationTest, SceneTextSwitchesToADamagedTableAreAllOrNothing) {
    using Locales = LocaleManager_Velloran::Locales;
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>";
    // These tables start with a capital S, unlike the "strings-" files copied by the fixture, and
    // carry a size factor per entry.
    Write(root / "Locales" / "Strings-EN.xml",
          head + "<string name=\"title\" ScaleFactor=\"1\">Title</string></resources>\n");
    // Gives the mutator varied material: an escaped ampersand, nested tags, both placeholders, and
    // a last entry without a ScaleFactor.
    const std::string table =
        head +
        "\n  <string name=\"title\" ScaleFactor=\"0.85\">Titel &amp; mehr</string>\n"
        "  <string name=\"hello\" ScaleFactor=\"1.25\">Hej <b>verden</b></string>\n"
        "  <string name=\"score\">### af ### (@@@)</string>\n</resources>\n";
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    LocaleManager_Velloran::init();
    LocaleManager_Velloran* manager = LocaleManager_Velloran::Existing();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->currentLocale, Locales::EN);

    constexpr std::uint32_t kSeed = 77;
    const auto mutants = mutation::Sweep(table, kSeed, 1500, false, 1024);
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        const std::string what = mutation::Describe(kSeed, i, mutants[i]);
        // Stops the test on failure, because the checks below take English as the language to fall
        // back to.
        ASSERT_TRUE(manager->ChangeLocale(Locales::EN)) << what;
        Write(root / "Locales" / "Strings-DA.xml", mutants[i].text);
        bool switched = false;
        ASSERT_NO_THROW(switched = manager->ChangeLocale(Locales::DA)) << what;
        // This manager returns whether it switched, so the answer itself is held against the
        // language, the stored number and, after a refusal, the English title.
        EXPECT_EQ(manager->currentLocale, switched ? Locales::DA : Locales::EN) << what;
        EXPECT_EQ(engine.Settings().GetInt("LastSelectedLanguage", -1),
                  static_cast<int>(switched ? Locales::DA : Locales::EN))
            << what;
        if (!switched) {
            EXPECT_EQ(manager->GetLocaleString("title"), "Title") << what;
        }
        for (const char* id : {"title", "hello", "score"}) {
            std::optional<LocaleManager_Velloran::Entry> entry;
            ASSERT_NO_THROW(entry = manager->GetEntry(id)) << what;
            // The damage can remove or rename an id, so an absent entry is accepted. For one that
            // is found the factor must be finite, whatever its attribute looked like.
            if (entry) {
                EXPECT_TRUE(std::isfinite(entry->scaleFactor)) << id << ": " << what;
            }
        }
    }
}

// Size factors that are text but not a usable size: each reads as a finite factor.
TEST_F(LanguageFilesMutationTest, OddSizeFactorsNeverReachALabelAsNonFiniteSizes) {
    using Locales = LocaleManager_Velloran::Locales;
    Write(root / "Locales" / "Strings-EN.xml",
          "<resources><string name=\"title\" ScaleFactor=\"1\">Title</string></resources>");
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    LocaleManager_Velloran::init();
    LocaleManager_Velloran* manager = LocaleManager_Velloran::Existing();
    ASSERT_NE(manager, nullptr);
    // 1e999 overflows even a double. 1e39, 3.4028236e38 and 0x1p200 fit a double but exceed the
    // largest float, about 3.4028235e38, so narrowing them would give infinity. The rest are
    // spelled-out non-numbers, a leading space, a decimal comma and an empty value.
    for (const char* factor : {"1e999", "-1e999", "NaN", "nan", "Infinity", "inf", "1e39",
                               "3.4028236e38", "0x1p200", " 1", "1,5", ""}) {
        Write(root / "Locales" / "Strings-DA.xml",
              std::string("<resources><string name=\"title\" ScaleFactor=\"") + factor +
                  "\">Titel</string></resources>");
        // Odd factors must not make the table unusable: the switch has to succeed. From the second
        // round on it goes from DA to DA, and the test counts on the rewritten file being read
        // again.
        ASSERT_TRUE(manager->ChangeLocale(Locales::DA)) << factor;
        const auto entry = manager->GetEntry("title");
        ASSERT_TRUE(entry) << factor;
        EXPECT_TRUE(std::isfinite(entry->scaleFactor)) << factor << " gave " << entry->scaleFactor;
    }
}

}  // namespace
