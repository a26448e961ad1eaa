/*
 * Boots the game headless with language lists written for the occasion and operates the language
 * window and the debug cycler as a player would. WriteResources() produces the list, tables and
 * flags, and LanguagePicker starts the game on them, stores the language to begin with and records
 * the change events. The tests then compare four things that must move together: the current
 * language, the marked row, the stored settings and the events raised. Resources and the system
 * language are static, so they are set before the game starts and cleared after it has gone.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ImageCodec.h"
#include "engine/Picture.h"
#include "engine/PictureStore.h"
#include "engine/Ref.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "frame/Constants.h"
#include "frame/localisation/LanguageChangeHandler.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/localisation/SelectLanguage.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "platform/SystemLanguage.h"
#include "support/GameHarness.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::GameHarness;
using engine::GameObject;
using Quillmoor::Controllers::InputController;

namespace {

// Three steps up from this file: out of its own folder, out of the tests folder, then into the
// assets folder beside it.
const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

// The shipped windows draw the generated interface art, searched after the packaged
// resources as the program does.
std::unique_ptr<engine::PictureStore> ShippedPictures(GameHarness& harness) {
    auto pictures = std::make_unique<engine::PictureStore>(kAssets);
    pictures->AddSearchRoot(SPOT_ART_DIR);
    // The loader is handed a bare pointer, so the caller has to hold on to the returned store for
    // as long as pictures may be loaded.
    harness.Loader().SetPictureStore(pictures.get());
    return pictures;
}

constexpr const char* kWindow = "UICanvas/SelectLanguage";
constexpr const char* kRows = "UICanvas/SelectLanguage/MainContent/Scroll/Content";
constexpr const char* kCloseLabel = "MainContent/BtnClose/Label";

// The defaults describe an offered language without a flag, so the constants below spell out the
// last two values only where they differ.
struct Language {
    std::string name;
    std::string code;
    std::string closeText;
    bool available = true;
    bool withFlag = false;
};

const Language kEnglish{"English", "EN", "Close"};
const Language kGerman{"German", "DE", "Schließen", true, true};
const Language kJapanese{"Japanese", "JA", "閉じる"};
// Not available, yet it gets a string table like the others. It can therefore be the current
// language without being offered in the window.
const Language kHidden{"Hidden", "XX", "Hidden close", false};

// A resources folder of its own per test: the language list in the given order, a string
// table per language and, for entries that ask for one, a flag picture.
fs::path WriteResources(const std::vector<Language>& languages) {
    const fs::path root = UniqueTempFolder("language_picker");
    fs::create_directories(root / "Locales");
    fs::create_directories(root / "flags");
    std::ofstream list(root / "Locale.xml");
    list << "<LocaleData><LocaleManagerData>\n";
    for (const Language& language : languages) {
        // The title differs from the name on purpose, so a test can tell which of the two a row
        // displays.
        list << "<Locale languageName=\"" << language.name << "\" languageTitle=\"Title of "
             << language.name << "\" languageLocale=\"" << language.code << "\" isAvailable=\""
             << (language.available ? "true" : "false") << "\"";
        if (language.withFlag) {
            // The list names the picture without its extension, while the file written below ends
            // in ".png".
            list << " languageFlag=\"flags/" << language.code << "\"";
            // A tiny picture whose red value rises by row, 0, 40, 80 and 120, so it is not one
            // flat colour.
            engine::Picture flag(6, 4, language.code);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 6; ++x)
                    flag.SetPixel(x, y, {static_cast<std::uint8_t>(40 * y), 20, 200, 255});
            const engine::EncodeResult png = engine::ImageCodec::EncodePng(flag);
            // Binary mode matters here: text mode may alter line-end bytes on some platforms and
            // ruin the PNG.
            std::ofstream out(root / "flags" / (language.code + ".png"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(png.value.data()),
                      static_cast<std::streamsize>(png.value.size()));
        }
        list << " />\n";
        std::ofstream table(root / "Locales" / ("strings-" + language.code + ".xml"));
        table << "<resources><string name=\"txtClose\">" << language.closeText
              << "</string></resources>\n";
    }
    list << "</LocaleManagerData></LocaleData>\n";
    return root;
}

// The game booted headless with a language list of the test's own; the stored language is
// the one given (default English) and the first-launch system-language step has run.
class LanguagePicker {
  public:
    explicit LanguagePicker(const std::vector<Language>& languages,
                            std::optional<std::string> storedLanguage = std::nullopt) {
        // The order counts. The override and the resources come before the game, and the settings
        // come before Instance(), which picks its starting language from them.
        platform::SystemLanguage::SetOverride("English");
        LocaleManager::SetResources(WriteResources(languages));
        harness = std::make_unique<GameHarness>();
        pictures = ShippedPictures(*harness);
        Settings().SetInt("DefaultLanguage", 1);
        if (storedLanguage)
            Settings().SetString("CurrentLanguage", *storedLanguage);
        manager = LocaleManager::Instance();
        // Subscribed after Instance() has returned, so events raised during that call are not in
        // the list.
        notice = LocaleManager::OnLocaleChangedEvent.Subscribe(
            [this](const Locale& locale) { raised.push_back(locale.languageName); });
    }
    ~LanguagePicker() {
        // The handler captures this object, so it is disconnected first. The harness is then
        // dropped explicitly because its loader points at the pictures; by plain member order the
        // pictures would be destroyed before it.
        notice.Reset();
        harness.reset();
        LocaleManager::SetResources({}, nullptr);
        platform::SystemLanguage::SetOverride(std::nullopt);
    }

    engine::SettingsStore& Settings() { return harness->GetEngine().Settings(); }
    std::string Current() const {
        return manager->currentLocale ? manager->currentLocale->languageName : "<none>";
    }

    // Opens the window by name and lets its first frame, the reveal and the opening
    // transition pass.
    SelectLanguage* Open() {
        harness->Stack().SpawnUIScreen("SelectLanguage", false, 0.0f, true);
        harness->Advance(1.0);
        // Gives null when the window did not open, which the tests assert on before using it.
        GameObject* window = GameObject::Find(kWindow);
        return window != nullptr ? window->GetComponent<SelectLanguage>() : nullptr;
    }

    // The row panel, found also while the scroll area is still hidden.
    static GameObject* Rows() {
        GameObject* window = GameObject::Find(kWindow);
        return window != nullptr ? window->FindChild("MainContent/Scroll/Content") : nullptr;
    }
    // An empty result can mean no rows or no window, so tests that expect no names check the
    // window separately.
    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        if (GameObject* rows = Rows())
            for (GameObject* row : rows->Children())
                names.push_back(row->Name());
        return names;
    }
    // The names of the rows whose mark is on.
    std::vector<std::string> Marked() const {
        // Reads the toggles on screen rather than the manager's language, so it shows whether the
        // two agree. A row without a "Toggle" child is not allowed for.
        std::vector<std::string> names;
        if (GameObject* rows = Rows())
            for (GameObject* row : rows->Children())
                if (row->FindChild("Toggle")->GetComponent<engine::Toggle>()->IsOn())
                    names.push_back(row->Name());
        return names;
    }
    bool TapRow(const std::string& name) { return harness->Tap(std::string(kRows) + "/" + name); }

    std::unique_ptr<GameHarness> harness;
    std::unique_ptr<engine::PictureStore> pictures;
    LocaleManager* manager = nullptr;
    std::vector<std::string> raised;
    engine::Subscription notice;
};

TEST(LanguagePickerTest, ListsEveryAvailableLanguageWithEnglishFirstAndMarksTheCurrentRow) {
    struct Case {
        std::vector<Language> list;
        std::vector<std::string> rows;
    };
    // "English" moves to the front wherever it stands and the others keep their list order:
    // Japanese, German, English becomes English, Japanese, German. Without "English" the order is
    // unchanged, and the unavailable entry gets no row.
    const std::vector<Case> cases = {
        {{kEnglish, kGerman, kHidden, kJapanese}, {"English", "German", "Japanese"}},
        {{kGerman, kHidden, kEnglish, kJapanese}, {"English", "German", "Japanese"}},
        {{kJapanese, kGerman, kEnglish}, {"English", "Japanese", "German"}},
        {{kJapanese, kGerman}, {"Japanese", "German"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.front() + "... from a list of " + std::to_string(c.list.size()));
        // "German" is in all four lists, so the same row is expected to be marked whatever its
        // position.
        LanguagePicker picker(c.list, "German");
        SelectLanguage* window = picker.Open();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(picker.RowNames(), c.rows);
        EXPECT_EQ(picker.Marked(), std::vector<std::string>{"German"});
        EXPECT_EQ(window->ToggleList.size(), c.rows.size());
        ASSERT_NE(window->CurrentSelectedLanguage.Get(), nullptr);
        // The window points at the toggle inside a row, so the language name is found on the
        // toggle's parent.
        EXPECT_EQ(window->CurrentSelectedLanguage->gameObject()->Parent()->Name(), "German");

        GameObject* german = GameObject::Find(std::string(kRows) + "/German");
        ASSERT_NE(german, nullptr);
        EXPECT_EQ(german->FindChild("Text-LangName")->GetComponent<engine::Text>()->GetText(),
                  "Title of German");
        const auto* flag = german->FindChild("Image-icon")->GetComponent<engine::Image>();
        ASSERT_NE(flag->GetSprite(), nullptr);
        // Compares the sprite pointers: the row must show the very picture that the manager loaded
        // for the entry.
        EXPECT_EQ(flag->GetSprite(), picker.manager->GetLocaleFromName("German")->languageFlag);
        // An entry without a flag keeps the template's picture.
        GameObject* japanese = GameObject::Find(std::string(kRows) + "/Japanese");
        ASSERT_NE(japanese, nullptr);
        EXPECT_EQ(japanese->FindChild("Image-icon")->GetComponent<engine::Image>()->SpritePath(),
                  "ui/icon_globe");
        EXPECT_EQ(japanese->rect().LocalScale().x, 1.0f);
    }
}

TEST(LanguagePickerTest, TheScrollAreaAppearsShortlyAfterTheRowsAreBuilt) {
    LanguagePicker picker({kEnglish, kGerman});
    picker.harness->Stack().SpawnUIScreen("SelectLanguage", false, 0.0f, true);
    // Searched from the window because the scroll area is hidden at this point.
    GameObject* scroll = GameObject::Find(kWindow)->FindChild("MainContent/Scroll");
    // At 0.1 s the rows exist but the area is still hidden, and at 0.2 s it is shown, so the
    // reveal falls between the two.
    picker.harness->Advance(0.1);
    EXPECT_EQ(picker.RowNames().size(), 2u) << "built on the first frame";
    EXPECT_FALSE(scroll->ActiveSelf());
    picker.harness->Advance(0.1);
    EXPECT_TRUE(scroll->ActiveSelf());
    EXPECT_TRUE(scroll->FindChild("Content/German")->ActiveInHierarchy());
}

TEST(LanguagePickerTest, TappingARowSwitchesAtOnceAndReopeningMarksTheNewRow) {
    LanguagePicker picker({kEnglish, kGerman, kJapanese});
    SelectLanguage* window = picker.Open();
    ASSERT_NE(window, nullptr);
    // This label was on screen before the switch. It is the witness that open windows change their
    // text without being reopened.
    auto* close = window->gameObject()->FindChild(kCloseLabel)->GetComponent<engine::Text>();
    ASSERT_EQ(close->GetText(), "Close");
    // Zero before the tap and 1 after it, so the change can be put down to choosing a row.
    ASSERT_EQ(picker.Settings().GetInt("systemLanguageOnLaunch", 0), 0);
    // Drops events raised while the game started and the window opened, leaving those caused by
    // the tap.
    picker.raised.clear();

    ASSERT_TRUE(picker.TapRow("Japanese"));
    EXPECT_EQ(picker.Current(), "Japanese");
    EXPECT_EQ(picker.raised, std::vector<std::string>{"Japanese"});
    EXPECT_EQ(close->GetText(), "閉じる") << "open labels refresh with the switch";
    EXPECT_EQ(picker.Marked(), std::vector<std::string>{"Japanese"});
    EXPECT_EQ(picker.Settings().GetInt("systemLanguageOnLaunch", 0), 1);
    EXPECT_EQ(picker.Settings().GetString("CurrentLanguage", ""), "Japanese");
    EXPECT_EQ(picker.harness->TopWindowName(), "SelectLanguage") << "the window stays open";

    // A row tap holds further taps back for 0.5 s. Without this wait the close button would not
    // react.
    picker.harness->Advance(0.6);
    ASSERT_TRUE(picker.harness->Tap(std::string(kWindow) + "/MainContent/BtnClose"));
    // At 0.3 s the window is still on top, and at 0.3 + 0.4 = 0.7 s it has closed, which brackets
    // the 0.5 s delay.
    picker.harness->Advance(0.3);
    EXPECT_EQ(picker.harness->TopWindowName(), "SelectLanguage") << "closes 0.5 s later";
    picker.harness->Advance(0.4);
    EXPECT_EQ(picker.harness->TopWindowName(), "MainMenu");
    // The closed window is gone from the scene, so the second Open() below builds its rows afresh
    // and must mark the right one from the current language.
    EXPECT_EQ(GameObject::Find(kWindow), nullptr);

    picker.harness->Advance(0.5);
    ASSERT_NE(picker.Open(), nullptr);
    EXPECT_EQ(picker.Marked(), std::vector<std::string>{"Japanese"});
    EXPECT_EQ(picker.Current(), "Japanese");
}

TEST(LanguagePickerTest, RowTapsFollowTheInputGate) {
    struct Case {
        const char* what;
        std::vector<const char*> taps;
        double gap;
        std::string current;
        std::vector<std::string> raised;
    };
    // With a gap of 0.3 s the second tap falls inside the 0.5 s block and "Japanese" is ignored;
    // with 0.6 s it counts. Tapping the current language is not skipped: it raises the event
    // again.
    const std::vector<Case> cases = {
        {"the current language's row switches again", {"English"}, 0.0, "English", {"English"}},
        {"two taps within 0.5 s switch once", {"German", "Japanese"}, 0.3, "German", {"German"}},
        {"two taps further apart switch twice",
         {"German", "Japanese"},
         0.6,
         "Japanese",
         {"German", "Japanese"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LanguagePicker picker({kEnglish, kGerman, kJapanese});
        ASSERT_NE(picker.Open(), nullptr);
        picker.raised.clear();
        for (std::size_t i = 0; i < c.taps.size(); ++i) {
            // The gap separates two taps, so the first one comes without a wait.
            if (i > 0)
                picker.harness->Advance(c.gap);
            // Also true for the tap that the gate swallows: the result speaks of the tap being
            // delivered, not of a language switch.
            ASSERT_TRUE(picker.TapRow(c.taps[i]));
        }
        EXPECT_EQ(picker.Current(), c.current);
        EXPECT_EQ(picker.raised, c.raised);
        EXPECT_EQ(picker.Marked(), std::vector<std::string>{c.current});
        EXPECT_EQ(picker.Settings().GetInt("systemLanguageOnLaunch", 0), 1);
    }
}

TEST(LanguagePickerTest, ALanguageOfferedNowhereStaysSelectableThroughTheStore) {
    // The stored language is one the window does not offer. Start-up must keep it rather than fall
    // back to a listed row.
    LanguagePicker picker({kEnglish, kHidden, kGerman}, "Hidden");
    ASSERT_EQ(picker.Current(), "Hidden");
    SelectLanguage* window = picker.Open();
    ASSERT_NE(window, nullptr);
    // The extra parentheses keep the comma inside the braces from being read as a separator
    // between macro arguments.
    EXPECT_EQ(picker.RowNames(), (std::vector<std::string>{"English", "German"}));
    EXPECT_TRUE(picker.Marked().empty());
    EXPECT_EQ(window->CurrentSelectedLanguage.Get(), nullptr);
    EXPECT_EQ(picker.Current(), "Hidden");
    auto* close = window->gameObject()->FindChild(kCloseLabel)->GetComponent<engine::Text>();
    EXPECT_EQ(close->GetText(), "Hidden close");

    // Switched to it while another row is marked: every row goes off, and the window keeps
    // pointing at the row it marked last.
    picker.manager->ChangeLocale("German");
    ASSERT_EQ(picker.Marked(), std::vector<std::string>{"German"});
    // Remembered so that the later comparison shows it is the same toggle, left in place though
    // switched off.
    engine::Toggle* german = window->CurrentSelectedLanguage.Get();
    ASSERT_NE(german, nullptr);
    picker.manager->ChangeLocale("Hidden");
    EXPECT_TRUE(picker.Marked().empty());
    EXPECT_EQ(window->CurrentSelectedLanguage.Get(), german);
    EXPECT_FALSE(german->IsOn());
}

// The debug cycler on an object of its own, with its label.
struct Cycler {
    // The initialiser saves the flag before the body overwrites it, so the destructor can put the
    // earlier value back.
    explicit Cycler(bool developmentBuild) : builtDevelopment(Constants::isDevelopmentBuild()) {
        Constants::isDevelopmentBuild() = developmentBuild;
        holder = GameObject::Create("DebugLanguage");
        // Kept inactive while the label and the handler are added. The handler then starts up with
        // its label in place when the object is activated at the end.
        holder->SetActive(false);
        GameObject* labelObject = GameObject::Create("Name", holder.Get());
        label = labelObject->AddComponent<engine::Text>();
        handler = holder->AddComponent<LanguageChangeHandler>();
        handler->languageName = label.Get();
        holder->SetActive(true);
    }
    // The switch is the build's, shared with the other developer tools: put back as built.
    ~Cycler() { Constants::isDevelopmentBuild() = builtDevelopment; }

    bool builtDevelopment;
    // The handler may destroy this object during start-up, and the Ref then reads as empty. The
    // handler below is a plain pointer that does not notice, so use it only while the holder is
    // set.
    engine::Ref<GameObject> holder;
    engine::Ref<engine::Text> label;
    LanguageChangeHandler* handler = nullptr;
};

TEST(LanguagePickerTest, TheDebugCyclerStepsThroughTheOfferedLanguagesWithWrap) {
    struct Case {
        std::vector<Language> list;
        std::string start;
        int step;  // +1 next, -1 previous
        std::string expected;
        int notices;
    };
    const std::vector<Language> three = {kGerman, kEnglish, kHidden, kJapanese};
    // The cycler steps in list order, without moving English to the front: German, English,
    // Japanese, then German again, passing over "Hidden". From "Hidden" itself there is no place
    // to step from, so nothing changes and no event is raised. With a single offered language the
    // step wraps to that language and still raises one event.
    const std::vector<Case> cases = {
        {three, "German", +1, "English", 1},
        {three, "English", +1, "Japanese", 1},
        {three, "Japanese", +1, "German", 1},
        {three, "German", -1, "Japanese", 1},
        {three, "Japanese", -1, "English", 1},
        {three, "Hidden", +1, "Hidden", 0},
        {three, "Hidden", -1, "Hidden", 0},
        {{kHidden, kJapanese}, "Japanese", +1, "Japanese", 1},
        {{kHidden, kJapanese}, "Japanese", -1, "Japanese", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start + (c.step > 0 ? " next" : " previous") + " in a list of " +
                     std::to_string(c.list.size()));
        LanguagePicker picker(c.list, c.start);
        ASSERT_EQ(picker.Current(), c.start);
        // Built as a development build, because otherwise the cycler removes itself and there
        // would be no handler to press.
        Cycler cycler(true);
        ASSERT_TRUE(cycler.holder);
        picker.raised.clear();
        if (c.step > 0)
            cycler.handler->OnNextButtonPressed(nullptr);
        else
            cycler.handler->OnPreviousButtonPressed(nullptr);
        EXPECT_EQ(picker.Current(), c.expected);
        EXPECT_EQ(picker.raised.size(), static_cast<std::size_t>(c.notices));
        // Without a switch the label has not been written yet, so it is compared only where an
        // event was raised.
        if (c.notices > 0) {
            EXPECT_EQ(cycler.label->GetText(), c.expected);
        }
    }
}

TEST(LanguagePickerTest, TheDebugCyclerShowsTheNameLaterAndRemovesItselfOutsideTestBuilds) {
    struct Case {
        bool developmentBuild;
        std::optional<std::string> withCreator;
        bool kept;
    };
    // Only the exact text "true" removes the cycler in a test build; "True", "false" and an unset
    // value keep it. A release build removes it whatever the setting.
    const std::vector<Case> cases = {
        {false, std::nullopt, false}, {true, "true", false}, {true, std::nullopt, true},
        {true, "false", true},        {true, "True", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.developmentBuild ? "test build" : "release build") +
                     ", isWithCreator " + c.withCreator.value_or("unset"));
        LanguagePicker picker({kEnglish, kGerman});
        // Stored before the Cycler is made, because its constructor activates the object and the
        // decision falls right there, before another frame.
        if (c.withCreator)
            picker.Settings().SetString("isWithCreator", *c.withCreator);
        Cycler cycler(c.developmentBuild);
        EXPECT_EQ(static_cast<bool>(cycler.holder), c.kept);
        if (!c.kept)
            continue;
        // The label is empty at 4.5 s and filled at 5.5 s, so the first name appears somewhere
        // between. A later language switch updates it at once, without that wait.
        picker.harness->Advance(4.5);
        EXPECT_EQ(cycler.label->GetText(), "");
        picker.harness->Advance(1.0);
        EXPECT_EQ(cycler.label->GetText(), "English");
        picker.manager->ChangeLocale("German");
        EXPECT_EQ(cycler.label->GetText(), "German");
    }
}

TEST(LanguagePickerTest, TheShippedWindowListsTheShippedLanguages) {
    // The packaged list and tables, as the game ships them.
    platform::SystemLanguage::SetOverride("English");
    LocaleManager::SetResources(kAssets);
    {
        // The inner scope ends the game before the static resources and the override are cleared
        // below.
        GameHarness harness;
        const auto pictures = ShippedPictures(harness);
        harness.GetEngine().Settings().SetInt("DefaultLanguage", 1);
        LocaleManager* manager = LocaleManager::Instance();
        ASSERT_FALSE(manager->locales.empty());
        harness.Stack().SpawnUIScreen("SelectLanguage", false, 0.0f, true);
        harness.Advance(1.0);
        GameObject* rows = GameObject::Find(kRows);
        ASSERT_NE(rows, nullptr);
        // Counted from the shipped list itself, so adding or withdrawing a language does not break
        // the test. "English" does have to stay among those offered, since the first row is
        // expected to be its own.
        std::size_t offered = 0;
        for (const Locale& entry : manager->locales)
            offered += entry.isAvailable ? 1 : 0;
        EXPECT_EQ(rows->ChildCount(), offered);
        EXPECT_EQ(rows->GetChild(0)->Name(), "English");
    }
    LocaleManager::SetResources({}, nullptr);
    platform::SystemLanguage::SetOverride(std::nullopt);
}

}  // namespace
