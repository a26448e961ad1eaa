/*
 * Checks a language controller together with the label component that shows its texts. A test
 * writes small XML tables into a temporary folder, creates the controller, which picks a language
 * and loads its table, and then drives labels that look a text up, replace keys, set the font size
 * and wrap the result. Language changes reach active labels through the controller's notice. The
 * resource folder, system language, text measurer and game session are process-wide, so SetUp
 * arranges them before any controller exists. Measuring by character count makes each expected
 * line break something that can be worked out by hand.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "frame/GameSession.h"
#include "frame/localisation/LocaleManager_Velloran.h"
#include "frame/localisation/LocaleText_Velloran.h"
#include "platform/SystemLanguage.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::GameObject;
using engine::TextMesh;
using Locales = LocaleManager_Velloran::Locales;

namespace {

// Deterministic measurement: every character (code point) of the widest line is 10 units,
// each line is one font size high.
engine::Vector2 MeasureByCharacters(const engine::Text& text, float /*maxWidth*/) {
    // The suggested maximum width is ignored, so only explicit line breaks count. "ab\ncde" at
    // font size 40 measures 30 wide and 80 high; an empty text is 0 wide and still one line high.
    std::size_t widest = 0;
    std::size_t lines = 1;
    std::size_t current = 0;
    for (unsigned char c : text.GetText()) {
        if (c == '\n') {
            ++lines;
            current = 0;
            continue;
        }
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter
        // such as é adds 10 units, not 20.
        if ((c & 0xC0) != 0x80)
            widest = std::max(widest, ++current);
    }
    return {static_cast<float>(widest) * 10.0f,
            static_cast<float>(lines) * static_cast<float>(text.FontSize())};
}

// The world is built on the engine and so is declared after it; being destroyed in reverse order,
// it goes first.
class VelloranTest : public ::testing::Test {
  protected:
    // The folder and the system language must be in place before Create(), which reads both. Tests
    // that need other English texts write the EN table again before creating the controller.
    void SetUp() override {
        root = UniqueTempFolder("velloran");
        fs::create_directories(root / "Locales");
        LocaleManager_Velloran::SetResources(root);
        GameSession::Current().Reset();  // a fresh run: no language controller yet
        platform::SystemLanguage::SetOverride("English");
        engine::Text::SetMeasurer(MeasureByCharacters);
        Table("EN", R"(<string name="title" ScaleFactor="1">Title</string>
                       <string name="hello" ScaleFactor="1">Hello world</string>
                       <string name="score" ScaleFactor="1">### of ### (@@@)</string>)");
    }
    // Takes back the process-wide settings before the folder they refer to is deleted and before
    // the fixture's engine goes away.
    void TearDown() override {
        engine::Text::SetMeasurer({});
        platform::SystemLanguage::SetOverride(std::nullopt);
        LocaleManager_Velloran::SetResources({});
        fs::remove_all(root);
    }

    // Writes the table of a language: `entries` inside a root element.
    void Table(const std::string& name, const std::string& entries) {
        // Opening the file empties it, so a second call for the same language replaces its table.
        // The temporary stream closes at the end of the statement, so the table can be read at
        // once.
        std::ofstream(root / "Locales" / ("Strings-" + name + ".xml"))
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>" << entries
            << "</resources>\n";
    }
    // init() does nothing while a controller lives, so a test that wants a fresh one destroys the
    // old holder first.
    LocaleManager_Velloran* Create() {
        LocaleManager_Velloran::init();
        return LocaleManager_Velloran::Existing();
    }
    // A 3D label with the component, active unless `hidden`.
    LocaleText_Velloran* Label(TextMesh** mesh, int fontSize = 40, bool hidden = false,
                               GameObject* parent = nullptr) {
        GameObject* object = GameObject::Create("Label", parent);
        // Kept inactive while it is put together, so a label that is not hidden becomes active
        // with its TextMesh and font size already there. The component takes its base size from
        // that font size.
        object->SetActive(false);
        *mesh = object->AddComponent<TextMesh>();
        (*mesh)->SetFontSize(fontSize);
        auto* label = object->AddComponent<LocaleText_Velloran>();
        object->SetActive(!hidden);
        return label;
    }
    engine::SettingsStore& Settings() { return engine.Settings(); }

    fs::path root;
    engine::Engine engine;
    engine::ObjectWorld world{engine};
};

TEST_F(VelloranTest, FirstCreationFollowsTheSystemLanguageLaterOnesTheStoredNumber) {
    Table("SK", R"(<string name="title" ScaleFactor="1">Nadpis</string>)");
    Table("DE", R"(<string name="title" ScaleFactor="1">Titel</string>)");
    platform::SystemLanguage::SetOverride("Slovak");
    std::vector<Locales> notices;
    auto listening = LocaleManager_Velloran::OnLocaleChangedEvent.Subscribe(
        [&](Locales locale) { notices.push_back(locale); });

    LocaleManager_Velloran* manager = Create();
    ASSERT_NE(manager, nullptr);
    // The setting holds the number of the enum value, 23 for SK, so the order of the Locales list
    // is part of the saved data: moving an entry would change the language of existing players.
    EXPECT_EQ(Settings().GetInt("LastSelectedLanguage", -1), 23);
    EXPECT_EQ(Settings().GetInt("launchCount", 0), 1);
    EXPECT_EQ(manager->currentLocale, Locales::SK);
    EXPECT_EQ(manager->currentLocaleScale, LocaleManager_Velloran::LocaleTextScales::SK);
    EXPECT_EQ(manager->GetLocaleString("title"), std::optional<std::string>("Nadpis"));
    // With 29 languages the valid numbers run from 0 to 28.
    EXPECT_EQ(manager->totalLanguage, 29);
    EXPECT_EQ(notices, std::vector<Locales>{Locales::SK});

    // The holder is hidden from the scene listing and survives scene loads.
    GameObject* holder = manager->gameObject();
    EXPECT_EQ(holder->Name(), "LocaleManager");
    EXPECT_EQ(holder->GetHideFlags(), engine::HideFlags::HideInHierarchy);
    EXPECT_EQ(holder->GetScene(), &world.Scenes().SurvivorScene());
    LocaleManager_Velloran::init();  // once while it lives
    EXPECT_EQ(LocaleManager_Velloran::Existing(), manager);

    engine::Object::Destroy(holder);
    // German has a table in this test, so a controller that asked the system again would come up
    // in DE. Getting SK shows that the stored number decides once a first creation has been
    // counted.
    platform::SystemLanguage::SetOverride("German");
    manager = Create();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->currentLocale, Locales::SK);
    EXPECT_EQ(Settings().GetInt("LastSelectedLanguage", -1), 23);
}

TEST_F(VelloranTest, StoredLanguagesThatCannotBeUsedFallBackToEnglish) {
    Table("FI", R"(<string name="title" ScaleFactor="1">Otsikko</string>)");
    // The file exists but cannot be parsed, which has to count the same as a missing table.
    std::ofstream(root / "Locales" / "Strings-DA.xml") << "not <xml";
    struct Case {
        const char* what;
        int stored;
        Locales expected;
    };
    // The numbers are positions in the language list: 1 is DA, whose file is broken, 3 is FI and
    // 16 has no file. 29 is the first number past the end.
    const std::vector<Case> cases{
        {"unset", -1, Locales::EN},
        {"a language with a table", 3, Locales::FI},
        {"a language without a table", 16, Locales::EN},
        {"a table that is not XML", 1, Locales::EN},
        {"a number beyond the list", 29, Locales::EN},
        {"a negative number", -7, Locales::EN},
    };
    for (const Case& c : cases) {
        // A launch count above 0 makes the controller use the stored number rather than the system
        // language.
        Settings().SetInt("launchCount", 1);
        Settings().SetInt("LastSelectedLanguage", c.stored);
        LocaleManager_Velloran* manager = Create();
        ASSERT_NE(manager, nullptr) << c.what;
        EXPECT_EQ(manager->currentLocale, c.expected) << c.what;
        ASSERT_NE(manager->xDocLocale, nullptr) << c.what;
        EXPECT_TRUE(manager->GetLocaleString("title").has_value()) << c.what;
        // Without this the next init() would keep the present controller and the next row's stored
        // number would never be read.
        engine::Object::Destroy(manager->gameObject());
    }
}

TEST_F(VelloranTest, SwitchesSkipLanguagesWithoutATableAndWrapAround) {
    Table("FI", R"(<string name="title" ScaleFactor="1">Otsikko</string>)");
    Table("SK", R"(<string name="title" ScaleFactor="1">Nadpis</string>)");
    Table("MS", R"(<string name="title" ScaleFactor="1">Tajuk</string>)");
    std::ofstream(root / "Locales" / "Strings-DA.xml") << "not <xml";
    LocaleManager_Velloran* manager = Create();
    ASSERT_NE(manager, nullptr);
    std::vector<Locales> notices;
    auto listening = LocaleManager_Velloran::OnLocaleChangedEvent.Subscribe(
        [&](Locales locale) { notices.push_back(locale); });

    // EN -> (DA broken, NL and others missing) FI -> SK -> MS -> EN.
    for (Locales expected : {Locales::FI, Locales::SK, Locales::MS, Locales::EN}) {
        // Each step tries the following languages until one loads, going back to the start of the
        // list after its end, then stores the number, sets the scale and raises one notice.
        manager->ChangeToNextLocale();
        EXPECT_EQ(manager->currentLocale, expected);
        EXPECT_EQ(Settings().GetInt("LastSelectedLanguage", -1), static_cast<int>(expected));
        EXPECT_EQ(manager->currentLocaleScale, LocaleManager_Velloran::ScaleOf(expected));
    }
    EXPECT_EQ(notices, (std::vector<Locales>{Locales::FI, Locales::SK, Locales::MS, Locales::EN}));

    // A direct switch to a language without a table changes nothing at all.
    notices.clear();
    // HE is in the list but has no file, and 40 is no language at all. Both are refused before the
    // stored number, the loaded table or the listeners are touched.
    EXPECT_FALSE(manager->ChangeLocale(Locales::HE));
    EXPECT_FALSE(manager->ChangeLocale(static_cast<Locales>(40)));
    EXPECT_EQ(manager->currentLocale, Locales::EN);
    EXPECT_EQ(Settings().GetInt("LastSelectedLanguage", -1), 0);
    EXPECT_EQ(manager->GetLocaleString("title"), std::optional<std::string>("Title"));
    EXPECT_TRUE(notices.empty());

    // Only one language has a table: the cycler stays.
    fs::remove(root / "Locales" / "Strings-FI.xml");
    // The files are looked up at each switch, not remembered from the first round, so deleting
    // them takes their languages out of the cycle at once.
    fs::remove(root / "Locales" / "Strings-SK.xml");
    fs::remove(root / "Locales" / "Strings-MS.xml");
    // The broken DA file is still there, so the search passes over it, comes all the way round to
    // EN and ends without a notice.
    manager->ChangeToNextLocale();
    EXPECT_EQ(manager->currentLocale, Locales::EN);
    EXPECT_TRUE(notices.empty());
}

TEST_F(VelloranTest, SystemLanguagesMapByContainment) {
    struct Case {
        const char* name;
        Locales expected;
    };
    // HE and MS are in the language list, yet the system names "Hebrew" and "Malay" give EN. This
    // differs from LocaleManager's table, where "Malay" gives "MS".
    const std::vector<Case> cases{
        {"Slovak", Locales::SK},
        {"Hungarian", Locales::HU},
        {"Czech", Locales::CS},
        {"ChineseSimplified", Locales::ZHsi},
        {"ChineseTraditional", Locales::ZHtr},
        {"Indonesian", Locales::IN},
        {"Norwegian", Locales::NO},
        {"English", Locales::EN},
        // Chosen only by hand, never from the system.
        {"Arabic", Locales::EN},
        {"Thai", Locales::EN},
        {"Hebrew", Locales::EN},
        {"Malay", Locales::EN},
        {"Unknown", Locales::EN},
        {"", Locales::EN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocaleManager_Velloran::LocaleForSystemName(c.name), c.expected) << c.name;
    platform::SystemLanguage::SetOverride("Vietnamese");
    EXPECT_EQ(LocaleManager_Velloran::getSystemLanguage(), Locales::VI);
    EXPECT_EQ(LocaleManager_Velloran::NameOf(Locales::ZHsi), "ZHsi");
}

TEST_F(VelloranTest, LookupsTakeTheFirstEntryAtAnyDepth) {
    // Replaces the fixture's English table. The "deep" entry sits inside a group and mixes plain
    // text, a nested element and a CDATA block; its value joins all of them in order: "Deep ",
    // "bold", "!" and " <raw>".
    Table("EN", R"(<string name="empty" ScaleFactor="1"></string>
                   <string name="empty" ScaleFactor="1">Later</string>
                   <group><string name="deep" ScaleFactor="1">Deep <b>bold</b>!<![CDATA[ <raw>]]></string></group>
                   <string name="deep" ScaleFactor="1">Second</string>)");
    LocaleManager_Velloran* manager = Create();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetLocaleString("deep"), std::optional<std::string>("Deep bold! <raw>"));
    // The first "empty" entry hides the filled one after it. A missing text is reported as no
    // value rather than as an empty string.
    for (const char* id : {"", "missing", "empty"})
        EXPECT_EQ(manager->GetLocaleString(id), std::nullopt) << id;
}

TEST_F(VelloranTest, WrapBySpaceBreaksAfterTheNumberedWord) {
    struct Case {
        const char* text;
        int place;
        const char* expected;
    };
    // The number counts words from 1, and the space after that word becomes the break: place 2 in
    // "a b c d" gives "a b" and "c d". A place below 1, or one with no space after its word,
    // leaves the text as it is.
    const std::vector<Case> cases{
        {"one two", 1, "one\ntwo"}, {"one two", 0, "one two"},
        {"one two", 2, "one two"},  {"one two", 5, "one two"},
        {"one two", -1, "one two"}, {"a b c d", 2, "a b\nc d"},
        {"single", 1, "single"},    {"", 1, ""},
        {"a  b", 2, "a \nb"},  // the empty word between two spaces counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocaleManager_Velloran::WrapBySpace(c.text, c.place), c.expected)
            << c.text << " / " << c.place;
}

TEST_F(VelloranTest, FontSizeFollowsLanguagePercentThenEntryFactor) {
    // FI shows texts at 80 percent and DA at 90. The size is the base times that percentage with
    // the fraction dropped, then times the entry's factor, rounded with exact halves going to the
    // even number.
    Table("FI", R"(<string name="x11" ScaleFactor="1.1">a</string>
                   <string name="half_even_down" ScaleFactor="0.75">a</string>
                   <string name="half_even_up" ScaleFactor="1.5">a</string>
                   <string name="no_factor">a</string>
                   <string name="bad_factor" ScaleFactor="big">a</string>
                   <string name="grouped" ScaleFactor="1,000.5">a</string>)");
    Table("DA", R"(<string name="one" ScaleFactor="1">a</string>)");
    LocaleManager_Velloran* manager = Create();
    ASSERT_NE(manager, nullptr);
    struct Case {
        Locales locale;
        float base;
        const char* id;
        int expected;
    };
    // The order of the two roundings shows: base 31 gives 24.8, cut to 24, x 0.75 = 18, while
    // keeping the fraction would give 18.6 and so 19. Only the 34.5 and 1000.5 rows tell rounding
    // to even from rounding halves up, which would give 35 and 1001.
    const std::vector<Case> cases{
        {Locales::FI, 40, "x11", 35},             // 40 x 80 % = 32, x 1.1 = 35.2
        {Locales::FI, 30, "half_even_down", 18},  // 24 x 0.75 = 18
        {Locales::FI, 35, "half_even_down", 21},  // 28 x 0.75 = 21
        {Locales::FI, 25, "half_even_up", 30},    // 20 x 1.5 = 30
        {Locales::FI, 29, "half_even_down", 17},  // 23 (23.2) x 0.75 = 17.25
        {Locales::FI, 31, "half_even_down", 18},  // 24 (24.8) x 0.75 = 18
        {Locales::FI, 27, "half_even_up", 32},    // 21 (21.6) x 1.5 = 31.5: to even 32
        {Locales::FI, 29, "half_even_up", 34},    // 23 (23.2) x 1.5 = 34.5: to even 34
        {Locales::FI, 40, "no_factor", 32},       // a missing factor counts as 1
        {Locales::FI, 40, "bad_factor", 32},      // so does one that is not a number
        {Locales::FI, 2, "grouped", 1000},        // 1 (1.6) x 1000.5 (en-US digits): to even
        {Locales::DA, 45, "one", 40},             // 40.5: the fraction is dropped
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(manager->ChangeLocale(c.locale));
        TextMesh* mesh = nullptr;
        LocaleText_Velloran* label = Label(&mesh);
        // Replaces the base size of 40 that the component took from its label, so each row starts
        // from its own number.
        label->textFontSize = c.base;
        label->SetLocaleTextID(c.id);
        EXPECT_EQ(mesh->GetText(), "a") << c.id;
        EXPECT_EQ(mesh->FontSize(), c.expected) << c.id << " at base " << c.base;
        engine::Object::Destroy(mesh->gameObject());
    }

    // A base size of 0 is taken from the label and kept.
    TextMesh* mesh = nullptr;
    LocaleText_Velloran* label = Label(&mesh, 50);
    EXPECT_EQ(label->textFontSize, 50.0f);
    ASSERT_TRUE(manager->ChangeLocale(Locales::FI));
    label->SetLocaleTextID("x11");
    EXPECT_EQ(mesh->FontSize(), 44);  // 50 x 80 % = 40, x 1.1 = 44
    // Starting from the 44 now shown would give 35 after the percentage and then 38.5, so repeated
    // calls would shrink the text. The untouched base of 50 prevents that.
    label->SetLocaleTextID("x11");    // not compounded: always from the base
    EXPECT_EQ(mesh->FontSize(), 44);
}

TEST_F(VelloranTest, IdFormsClearTheLabelAndStopWhenThereIsNoText) {
    Table("EN", R"(<string name="title" ScaleFactor="1">Title</string>
                   <string name="empty" ScaleFactor="1"></string>)");
    ASSERT_NE(Create(), nullptr);
    TextMesh* mesh = nullptr;
    LocaleText_Velloran* label = Label(&mesh);
    for (const char* id : {"", "missing", "empty"}) {
        mesh->SetText("Designed");
        // A marker value: if it is still 500 after a call that passes 0, the call stopped before
        // it stored the width.
        label->TextWrapWidth = 500;
        label->SetLocaleTextID(id, 0);
        EXPECT_EQ(mesh->GetText(), "") << id;
        // The id is kept even though it has no text, so the label still knows what to look up when
        // the language changes.
        EXPECT_EQ(label->TxtID, id);
        EXPECT_EQ(label->TextWrapWidth, 500.0f) << "the width is set only for a shown text";
    }
    label->SetLocaleTextID("title", 0);
    EXPECT_EQ(mesh->GetText(), "Title");
    EXPECT_EQ(label->TextWrapWidth, 0.0f);
}

TEST_F(VelloranTest, ReplacementsApplyEveryOccurrenceInListOrder) {
    ASSERT_NE(Create(), nullptr);
    TextMesh* mesh = nullptr;
    LocaleText_Velloran* label = Label(&mesh);
    struct Case {
        const char* what;
        std::vector<TextFormation_Velloran> pairs;
        const char* expected;
    };
    // Pairs work on the result of the pairs before them: "###" first turns into "@@@", so the
    // second pair then replaces all three places with "x". Within one pair, text just put in is
    // not searched again, so "###!" ends after one pass. An empty key is passed over and the pairs
    // after it still apply.
    const std::vector<Case> cases{
        {"every occurrence", {{"###", "3"}}, "3 of 3 (@@@)"},
        {"in list order", {{"###", "@@@"}, {"@@@", "x"}}, "x of x (x)"},
        {"a key that does not occur", {{"%%%", "9"}}, "### of ### (@@@)"},
        {"an empty key", {{"", "9"}, {"@@@", "2"}}, "### of ### (2)"},
        {"a value holding its key", {{"###", "###!"}}, "###! of ###! (@@@)"},
    };
    // Each row goes through both the id form and the given-string form, which must replace in the
    // same way because the starting text is the same.
    for (const Case& c : cases) {
        label->SetLocaleFormattedTextID("score", c.pairs);
        EXPECT_EQ(mesh->GetText(), c.expected) << c.what;
        label->SetLocaleFormattedString("### of ### (@@@)", c.pairs);
        EXPECT_EQ(mesh->GetText(), c.expected) << c.what;
    }
    label->SetLocaleFormattedTextID("score", "###", "5");
    EXPECT_EQ(mesh->GetText(), "5 of 5 (@@@)");
    label->SetLocaleFormattedString("@@@!", "@@@", "7");
    EXPECT_EQ(mesh->GetText(), "7!");
}

TEST_F(VelloranTest, GivenStringsTakeTheLanguageSizeAndAnIdOnlyForItsFactor) {
    Table("FI", R"(<string name="big" ScaleFactor="1.5">Suuri</string>)");
    LocaleManager_Velloran* manager = Create();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->ChangeLocale(Locales::FI));
    TextMesh* mesh = nullptr;
    LocaleText_Velloran* label = Label(&mesh, 40);
    // Gives the label a stored id whose factor is 1.5, so the next call can show that a given
    // string does not pick that factor up by itself.
    label->SetLocaleTextID("big");
    ASSERT_EQ(label->TxtID, "big");

    label->SetLocaleString("Given");
    EXPECT_EQ(mesh->GetText(), "Given");
    // 40 x 80 % = 32; using the factor of the stored id "big" would give 48. The next call names
    // the id and does get 48.
    EXPECT_EQ(mesh->FontSize(), 32);
    EXPECT_EQ(label->TxtID, "big") << "no id given: the stored one stays";
    label->SetLocaleString("Given", "big");
    EXPECT_EQ(mesh->GetText(), "Given");
    EXPECT_EQ(mesh->FontSize(), 48);
    // An id without an entry counts as factor 1, so the size is 32 again, but it still replaces
    // the stored id.
    label->SetLocaleString("Given", "missing");
    EXPECT_EQ(mesh->FontSize(), 32);
    EXPECT_EQ(label->TxtID, "missing");
}

TEST_F(VelloranTest, ActiveLabelsFollowLanguageChangesHiddenOnesWhenShown) {
    Table("FI", R"(<string name="title" ScaleFactor="1">Otsikko</string>)");
    // Labels that exist before the controller get their text from its first notice.
    TextMesh* shown = nullptr;
    // Active before any controller exists, so it has nothing to look up yet and stays empty until
    // Create() raises the first notice.
    LocaleText_Velloran* shownLabel = Label(&shown);
    shownLabel->TxtID = "title";
    TextMesh* hidden = nullptr;
    LocaleText_Velloran* hiddenLabel = Label(&hidden, 40, true);
    hiddenLabel->TxtID = "title";
    EXPECT_EQ(shown->GetText(), "");

    LocaleManager_Velloran* manager = Create();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(shown->GetText(), "Title");
    EXPECT_EQ(hidden->GetText(), "");

    manager->ChangeLocale(Locales::FI);
    EXPECT_EQ(shown->GetText(), "Otsikko");
    EXPECT_EQ(shown->FontSize(), 32);
    shown->gameObject()->SetActive(false);
    manager->ChangeLocale(Locales::EN);
    EXPECT_EQ(shown->GetText(), "Otsikko") << "a hidden label does not listen";
    // Becoming active looks the stored id up again at once, with no frame step, which makes up for
    // the notices missed while hidden.
    shown->gameObject()->SetActive(true);
    EXPECT_EQ(shown->GetText(), "Title");
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(hidden->GetText(), "Title");
}

// One row of the wrap test. The scale comes last with a default, so only the row that needs
// another scale has to write it.
struct WrapCase {
    const char* what;
    const char* text;
    float width;
    const char* expected;
    float scale = 1.0f;
};

// Wrapping puts a space after every word, so a wrapped line ends in one: "one two " is 8
// characters, 80 units, and still fits a width of 80. Width 0 leaves the text untouched, while a
// negative width is exceeded by any word and so breaks before each word but the first. An empty
// text counts as one empty word and comes back as a single space.
TEST_F(VelloranTest, WrapBreaksOnMeasuredWidths) {
    // Every character is 10 wide on an unscaled label.
    const std::vector<WrapCase> cases{
        {"no width: unchanged", "aaa bbb ccc", 0, "aaa bbb ccc"},
        {"below 0: every word on its own line", "aaa bbb ccc", -5, "aaa \nbbb \nccc "},
        {"fits", "one two", 200, "one two "},
        {"exactly the width fits", "one two three", 80, "one two \nthree "},
        {"breaks at spaces", "aa bb cc dd", 60, "aa bb \ncc dd "},
        {"a word wider than the width stands alone", "a verylongword b", 50,
         "a \nverylongword \nb "},
        {"a long first word gets no break before it", "verylongword a", 50, "verylongword \na "},
        {"explicit breaks start a new line", "ab\ncd ef gh", 60, "ab\ncd ef \ngh "},
        {"a long line before an explicit break", "aaaaaaaaaaaa\nb c", 100, "aaaaaaaaaaaa\nb c "},
        {"empty text", "", 100, " "},
        {"double spaces keep an empty word", "a  b", 100, "a  b "},
        {"non-ASCII letters count once", "\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9", 60,
         "\xC3\xA9t\xC3\xA9 \n\xC3\xA9t\xC3\xA9 "},
        {"scale counts: twice as wide", "aa bb cc", 130, "aa bb \ncc ", 2.0f},
    };
    for (const WrapCase& c : cases) {
        TextMesh* mesh = nullptr;
        LocaleText_Velloran* label = Label(&mesh);
        // At scale 2 the line "aa bb " measures 60 x 2 = 120 and fits into 130; adding "cc" passes
        // it. Unscaled, all three words would fit.
        mesh->gameObject()->rect().SetLocalScale({c.scale, c.scale, 1});
        mesh->SetText(c.text);
        // The flag makes the label store the given width, which the check on TextWrapWidth relies
        // on.
        label->WrapText(c.width, true);
        EXPECT_EQ(mesh->GetText(), c.expected) << c.what;
        EXPECT_EQ(label->TextWrapWidth, c.width) << c.what;
        engine::Object::Destroy(mesh->gameObject());
    }
}

TEST_F(VelloranTest, WrapMeasuresWithoutRotationAndRestoresTheAngles) {
    GameObject* turned = GameObject::Create("Turned");
    turned->rect().SetLocalEulerAngles({0, 0, 45});
    // A quarter turn, the same turn written as -270, and a tilt about two axes. -270 has to come
    // back as -270 and not as the equal angle 90.
    const std::vector<engine::Vector3> angles{{0, 0, 90}, {0, 0, -270}, {30, 0, 45}};
    for (const engine::Vector3& angle : angles) {
        // Each angle is tried alone and under a parent turned by 45 degrees, since the parent's
        // rotation affects the measured size as well.
        for (GameObject* parent : {static_cast<GameObject*>(nullptr), turned}) {
            TextMesh* mesh = nullptr;
            LocaleText_Velloran* label = Label(&mesh, 40, false, parent);
            mesh->gameObject()->rect().SetLocalEulerAngles(angle);
            mesh->SetText("aa bb cc dd");
            // Turned, the block's height (40 per line) would be measured instead of its
            // width, and every word would fit.
            label->WrapText(60, true);
            EXPECT_EQ(mesh->GetText(), "aa bb \ncc dd ") << angle.z << (parent ? " in parent" : "");
            // Compared exactly, because the angles must be put back as they were set, not worked
            // out again from a rotation.
            const engine::Vector3 after = mesh->gameObject()->rect().LocalEulerAngles();
            EXPECT_EQ(after.x, angle.x);
            EXPECT_EQ(after.y, angle.y);
            EXPECT_EQ(after.z, angle.z);
        }
    }
}

TEST_F(VelloranTest, IdFormsWrapAfterSizingAndKeepTheirWidthForLaterChanges) {
    Table("FI", R"(<string name="hello" ScaleFactor="1">Hei maailma kaikki</string>)");
    LocaleManager_Velloran* manager = Create();
    ASSERT_NE(manager, nullptr);
    TextMesh* mesh = nullptr;
    LocaleText_Velloran* label = Label(&mesh);
    // "Hello " is 60 wide and fits into 70, and "world" would pass it. The label keeps the 70 for
    // later calls.
    label->SetLocaleTextID("hello", 70);
    EXPECT_EQ(mesh->GetText(), "Hello \nworld ");
    // The notice looks "hello" up again and wraps it at the stored 70; "maailma" with its 7
    // letters fills a line by itself.
    manager->ChangeLocale(Locales::FI);
    EXPECT_EQ(mesh->GetText(), "Hei \nmaailma \nkaikki ");
    // These two forms take no width and use the stored 70. The key "x" does not occur in the
    // Finnish text, so only the wrapping shows.
    label->SetLocaleFormattedTextID_DefaultWrap("hello", "x", "y");
    EXPECT_EQ(mesh->GetText(), "Hei \nmaailma \nkaikki ");
    label->SetLocaleStringWithWrap("ab cd ef");
    EXPECT_EQ(mesh->GetText(), "ab cd \nef ");
    // With the flag false the 0 is ignored and the stored width is used; with true it would be
    // stored and turn wrapping off.
    label->WrapText(0, false);  // keeps 70: the text is wrapped again as it stands
    EXPECT_EQ(label->TextWrapWidth, 70.0f);
}

TEST_F(VelloranTest, ForwardingFormsReachTheLabelThroughAnyHandle) {
    ASSERT_NE(Create(), nullptr);
    TextMesh* mesh = nullptr;
    LocaleText_Velloran* label = Label(&mesh);
    GameObject* object = mesh->gameObject();
    using Target = LocaleManager_Velloran::LabelTarget;
    // The static forms accept the mesh, its object by reference or by pointer, or its transform,
    // and all must end up at the same label component.
    for (Target target : {Target(*mesh), Target(*object), Target(object), Target(object->rect())}) {
        // A marker width: the id form below is called without one and must set it to 0, so the
        // texts after it are not wrapped.
        label->TextWrapWidth = 99;
        LocaleManager_Velloran::SetLocaleTextID(target, "title");
        EXPECT_EQ(mesh->GetText(), "Title");
        EXPECT_EQ(label->TextWrapWidth, 0.0f);
        LocaleManager_Velloran::SetLocaleFormattedTextID(target, "score", "###", "1");
        EXPECT_EQ(mesh->GetText(), "1 of 1 (@@@)");
        LocaleManager_Velloran::SetLocaleFormattedTextID(
            target, "score", std::vector<TextFormation_Velloran>{{"###", "1"}, {"@@@", "2"}});
        EXPECT_EQ(mesh->GetText(), "1 of 1 (2)");
        LocaleManager_Velloran::SetLocaleString(target, "Plain words");
        EXPECT_EQ(mesh->GetText(), "Plain words");
        LocaleManager_Velloran::SetLocaleFormattedString(target, "# left", "#", "4");
        EXPECT_EQ(mesh->GetText(), "4 left");
        LocaleManager_Velloran::SetLocaleFormattedString(
            target, "#/$", std::vector<TextFormation_Velloran>{{"#", "1"}, {"$", "2"}});
        EXPECT_EQ(mesh->GetText(), "1/2");
        LocaleManager_Velloran::WrapText(target, 40, false);
        EXPECT_EQ(mesh->GetText(), "1/2") << "width 0 kept: no wrapping";
        // Storing 30 turns wrapping on. The text fits on one line, so the added space after the
        // word is the only sign that the wrap ran.
        LocaleManager_Velloran::WrapText(target, 30, true);
        EXPECT_EQ(mesh->GetText(), "1/2 ");
    }

    // Objects without the component, and no object at all, are left alone.
    GameObject* bare = GameObject::Create("Bare");
    // Has a mesh but no label component. The calls below must neither add one nor write to the
    // mesh directly, so its text stays.
    auto* bareMesh = bare->AddComponent<TextMesh>();
    bareMesh->SetText("Kept");
    LocaleManager_Velloran::SetLocaleTextID(*bareMesh, "title");
    LocaleManager_Velloran::SetLocaleString(*bare, "x");
    LocaleManager_Velloran::WrapText(bare->rect(), 1, true);
    // A null object has to be accepted quietly, so callers need not test their handle first.
    LocaleManager_Velloran::SetLocaleTextID(static_cast<GameObject*>(nullptr), "title");
    EXPECT_EQ(bareMesh->GetText(), "Kept");
}

TEST_F(VelloranTest, ALabelWithoutATextMeshOrControllerDoesNothing) {
    GameObject* object = GameObject::Create("NoMesh");
    // Without a TextMesh beside it the component has nowhere to write, so each call must return
    // without effect instead of using a null label.
    auto* label = object->AddComponent<LocaleText_Velloran>();
    label->SetLocaleTextID("title", 10);
    label->SetLocaleString("x");
    label->WrapText(10, true);
    EXPECT_EQ(label->Label(), nullptr);

    // Without a controller the id forms only clear; given strings show at full size.
    TextMesh* mesh = nullptr;
    LocaleText_Velloran* orphan = Label(&mesh, 30);
    mesh->SetText("Designed");
    orphan->SetLocaleTextID("title");
    EXPECT_EQ(mesh->GetText(), "");
    // With no controller there is neither a language percentage nor an entry factor, so the text
    // shows at the base size of 30. The id is still stored.
    orphan->SetLocaleString("Given", "title");
    EXPECT_EQ(mesh->GetText(), "Given");
    EXPECT_EQ(mesh->FontSize(), 30);
    EXPECT_EQ(orphan->GetLocaleString("title"), std::nullopt);

    // The orphan's given string gives way to the looked-up "Title", because an id was passed along
    // with it: a stored id wins at the next notice.
    ASSERT_NE(Create(), nullptr);  // the notice then refreshes the labels with their ids
    EXPECT_EQ(mesh->GetText(), "Title");
}

}  // namespace
