/*
 * These tests drive the localisation components against fixture translations and check the text,
 * font, picture or stored id that results. Each test builds a hidden object, adds components and
 * sets their fields, then shows it, because activation is when the components first act. Language
 * changes go through the shared LocaleManager, whose event reaches components that are currently
 * shown; direct calls to LocalizationExtention cover texts set from code. The manager's resources
 * and the language override are global, so the fixture sets them before each test and clears them
 * afterwards.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ObjectWorld.h"
#include "engine/Picture.h"
#include "engine/PictureStore.h"
#include "engine/RectTransform.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/localisation/LocaleImage.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/localisation/LocaleText_uGUI.h"
#include "frame/localisation/Locale_FormattedText.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/localisation/ManageFontType.h"
#include "platform/SystemLanguage.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Text;

namespace {

// Built from the path the compiler recorded for this source, so the fixtures directory must still
// sit beside the source when the tests run.
const fs::path kFixtures = fs::path(__FILE__).parent_path() / "fixtures" / "locales";

class LocalisedLabelsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The override, the default language and the resources are all in place before Instance()
        // is called, so the manager is never obtained with settings left by an earlier test.
        platform::SystemLanguage::SetOverride("English");
        engine.Settings().SetInt("DefaultLanguage", 1);
        LocaleManager::SetResources(kFixtures, &pictures);
        manager = LocaleManager::Instance();
    }
    void TearDown() override {
        platform::SystemLanguage::SetOverride(std::nullopt);
        // The manager was given a pointer to the fixture's own picture store. Members are
        // destroyed after TearDown, so the pointer has to be dropped here or it would dangle into
        // the next test.
        LocaleManager::SetResources({}, nullptr);
    }

    // A hidden object with a label showing `designed`; the caller adds components and shows it.
    GameObject* Label(const std::string& designed, Text** text) {
        GameObject* obj = GameObject::Create("Label");
        // Hiding comes before any component is added, so a test can still set ids, keys and fonts
        // before activation reads them.
        obj->SetActive(false);
        *text = obj->AddComponent<Text>();
        (*text)->SetText(designed);
        return obj;
    }
    void Frame() { engine.Step(1.0 / 60.0); }

    engine::Engine engine;
    // Declared after the engine it refers to: members are built in order and destroyed in reverse,
    // so the world never outlives its engine.
    engine::ObjectWorld world{engine};
    engine::PictureStore pictures{kFixtures};
    LocaleManager* manager = nullptr;
};

TEST_F(LocalisedLabelsTest, DesignedTextFindsItsIdAndFollowsLanguageChanges) {
    Text* known = nullptr;
    GameObject* knownObj = Label("PLAY", &known);
    auto* knownLabel = knownObj->AddComponent<LocaleText_uGUI>();
    Text* custom = nullptr;
    GameObject* customObj = Label("Designed words", &custom);
    auto* customLabel = customObj->AddComponent<LocaleText_uGUI>();
    knownObj->SetActive(true);
    customObj->SetActive(true);

    // The designed "PLAY" matches the English text "Play" despite the different case. The label
    // then takes the id and shows the translation's own spelling.
    EXPECT_EQ(knownLabel->txtID, "play");
    EXPECT_EQ(known->GetText(), "Play");
    // With no matching translation the id stays empty, and the language switches below must leave
    // the designed words alone.
    EXPECT_EQ(customLabel->txtID, "");
    for (const char* language : {"German", "Greek", "English"}) {
        manager->ChangeLocale(language);
        EXPECT_EQ(custom->GetText(), "Designed words") << language;
    }
    manager->ChangeLocale("German");
    EXPECT_EQ(known->GetText(), "Spielen");
    manager->ChangeLocale("English");
    EXPECT_EQ(known->GetText(), "Play");
}

// The id a label without one takes comes from its shown text alone: a translation key the
// label's text carries (from its layout, or from an earlier lookup) is not used.
TEST_F(LocalisedLabelsTest, AMissingIdIsFoundFromTheShownTextOnly) {
    struct Case {
        const char* designed;
        const char* carriedKey;
        const char* id;
        const char* german;
    };
    const Case cases[] = {
        {"PLAY", "settings", "play", "Spielen"},
        {"Designed words", "settings", "", "Designed words"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.designed);
        // The previous case ended in German, while the designed words are English, so every case
        // has to start from English again.
        manager->ChangeLocale("English");
        Text* text = nullptr;
        GameObject* obj = Label(c.designed, &text);
        // In the first case the carried key names a real id, "settings", yet "PLAY" must still
        // resolve to "play". In the second, the same key must not rescue words that match nothing.
        text->SetTextId(c.carriedKey);
        auto* label = obj->AddComponent<LocaleText_uGUI>();
        obj->SetActive(true);
        EXPECT_EQ(label->txtID, c.id);
        manager->ChangeLocale("German");
        EXPECT_EQ(text->GetText(), c.german);
    }
}

TEST_F(LocalisedLabelsTest, BlankMarkerAppliesOnlyToPlainTexts) {
    Text* text = nullptr;
    GameObject* obj = Label("Before", &text);
    obj->SetActive(true);
    // The plain setter turns this id into an empty text. The formatted setter below shows "@"
    // instead, and the value 1 does not appear because that text holds no "###" to replace.
    LocalizationExtention::setTextWithID(text, "blank");
    EXPECT_EQ(text->GetText(), "");
    LocalizationExtention::setFormattedTextWithID(text, "blank", TextFormation("###", "1"));
    EXPECT_EQ(text->GetText(), "@");
}

TEST_F(LocalisedLabelsTest, MissingIdsKeepTheTextAndTheStoredId) {
    Text* text = nullptr;
    GameObject* obj = Label("Designed", &text);
    auto* label = obj->AddComponent<LocaleText_uGUI>();
    label->txtID = "settings";
    obj->SetActive(true);
    ASSERT_EQ(text->GetText(), "Settings");

    const TextFormation value("###", "3");
    // All three ids count as missing for both setters: neither the shown text nor the label's
    // stored id may change, so a failed lookup cannot detach the label from "settings".
    for (const char* id : {"nothing", "empty", ""}) {
        LocalizationExtention::setTextWithID(text, id);
        LocalizationExtention::setFormattedTextWithID(text, id, value, &value);
        EXPECT_EQ(text->GetText(), "Settings") << id;
        EXPECT_EQ(label->txtID, "settings") << id;
    }
    // A found id is adopted, and a later language without it keeps the last text.
    LocalizationExtention::setTextWithID(text, "only_english");
    EXPECT_EQ(label->txtID, "only_english");
    EXPECT_EQ(text->TextId(), "only_english");
    manager->ChangeLocale("German");
    EXPECT_EQ(text->GetText(), "Only in English");
    EXPECT_EQ(LocalizationExtention::GetTextID(text), std::optional<std::string>("only_english"));

    Text* bare = nullptr;
    Label("x", &bare)->SetActive(true);
    // This object has a Text but no locale label, so there is no id to report, which differs from
    // a label whose id is an empty string.
    EXPECT_EQ(LocalizationExtention::GetTextID(bare), std::nullopt);
    LocalizationExtention::setTextWithID(nullptr, "play");  // reported, not a crash
}

TEST_F(LocalisedLabelsTest, FormattedLabelsTakeOneOrTwoValues) {
    Text* text = nullptr;
    Label("Designed", &text)->SetActive(true);
    const TextFormation coins("###", "200");
    const TextFormation hints("@@@", "1");
    // The second value is an optional pointer. Without it, "@@@" stays visible in the result; only
    // the placeholder whose value was passed is replaced.
    LocalizationExtention::setFormattedTextWithID(text, "coins", coins);
    EXPECT_EQ(text->GetText(), "You won 200 coins and @@@ hints");
    LocalizationExtention::setFormattedTextWithID(text, "coins", coins, &hints);
    EXPECT_EQ(text->GetText(), "You won 200 coins and 1 hints");
    manager->ChangeLocale("German");
    // The test gave this object no locale component, so it makes the formatted call again after
    // the switch to get the German sentence.
    LocalizationExtention::setFormattedTextWithID(text, "coins", coins, &hints);
    EXPECT_EQ(text->GetText(), "Du hast 200 Münzen und 1 Tipps gewonnen");
}

TEST_F(LocalisedLabelsTest, HindiRememberedFontComesBackAfterTheSwitch) {
    Text* text = nullptr;
    GameObject* obj = Label("Play", &text);
    text->SetFont("Roboto");
    obj->AddComponent<LocaleText_uGUI>();
    obj->SetActive(true);

    manager->ChangeLocale("Hindi");
    // The test never adds this component; the switch to Hindi attaches it, so it can only be
    // fetched afterwards.
    auto* fonts = obj->GetComponent<ManageFontType>();
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts->originalFont, "Roboto");
    EXPECT_EQ(text->GetText(), "खेलें");
    text->SetFont("Devanagari");  // whatever the Hindi screens put there
    // The current font is now "Devanagari". If a second switch recorded it again, "Roboto" would
    // be lost and English could not restore it.
    manager->ChangeLocale("Hindi");
    EXPECT_EQ(fonts->originalFont, "Roboto");  // recorded once
    manager->ChangeLocale("English");
    EXPECT_EQ(text->Font(), "Roboto");
    EXPECT_EQ(text->GetText(), "Play");
}

TEST_F(LocalisedLabelsTest, HiddenLabelsRefreshWhenShownAgain) {
    Text* text = nullptr;
    GameObject* obj = Label("Play", &text);
    obj->AddComponent<LocaleText_uGUI>();
    obj->SetActive(true);
    obj->SetActive(false);
    manager->ChangeLocale("German");
    // A hidden label misses the change and keeps its English text; showing it again is what brings
    // it up to date.
    EXPECT_EQ(text->GetText(), "Play");
    obj->SetActive(true);
    EXPECT_EQ(text->GetText(), "Spielen");
}

TEST_F(LocalisedLabelsTest, FormattedComponentRefreshesOnFirstFrameAndOnChangesOnly) {
    Text* text = nullptr;
    GameObject* obj = Label("Designed", &text);
    auto* formatted = obj->AddComponent<Locale_FormattedText>();
    formatted->txtID = "coins";
    formatted->key = "###";
    formatted->value = "5";
    obj->SetActive(true);
    EXPECT_EQ(text->GetText(), "Designed");  // not inside becoming active
    // The first refresh waits for a frame step, so the id, key and value can still be set after
    // the component is added.
    Frame();
    EXPECT_EQ(text->GetText(), "You won 5 coins and @@@ hints");

    manager->ChangeLocale("German");
    EXPECT_EQ(text->GetText(), "Du hast 5 Münzen und @@@ Tipps gewonnen");
    obj->SetActive(false);
    manager->ChangeLocale("English");
    obj->SetActive(true);
    Frame();
    // Unlike LocaleText_uGUI, this component does not catch up when shown again: its first-frame
    // refresh happens once, so a change made while hidden leaves the German text in place.
    EXPECT_EQ(text->GetText(), "Du hast 5 Münzen und @@@ Tipps gewonnen");

    // The value operations store and refresh at once; a key-less id is a plain text.
    LocalizationExtention::setTextWithkey(text, "coins", "7", "###");
    EXPECT_EQ(text->GetText(), "You won 7 coins and @@@ hints");
    // The empty key selects the plain path, so "blank" gives an empty text here rather than the
    // "@" of the formatted path.
    LocalizationExtention::setTextWithkey(formatted, "blank", "", "");
    EXPECT_EQ(text->GetText(), "");
}

TEST_F(LocalisedLabelsTest, FormattedComponentWithoutLabelDoesNothing) {
    // The event is static and shared, so the count is compared with its earlier value rather than
    // with zero.
    const std::size_t before = LocaleManager::OnLocaleChangedEvent.ListenerCount();
    GameObject* obj = GameObject::Create("NoLabel");
    auto* formatted = obj->AddComponent<Locale_FormattedText>();
    formatted->txtID = "play";
    EXPECT_EQ(LocaleManager::OnLocaleChangedEvent.ListenerCount(), before);
    // A frame, a language change and hiding each give the component a chance to use the label it
    // lacks; getting through all three without a crash is the result being checked.
    Frame();
    manager->ChangeLocale("German");
    obj->SetActive(false);
    SUCCEED();
}

TEST_F(LocalisedLabelsTest, PicturesFollowTheLanguageAndMissingOnesStay) {
    // The path is the folder, the image id and a language suffix, as in "titles/logo_EN". The two
    // sizes differ so that the width alone tells which picture is shown.
    pictures.Register("titles/logo_EN", engine::Picture(4, 2));
    pictures.Register("titles/logo_DE", engine::Picture(6, 3));
    GameObject* obj = GameObject::Create("Logo");
    obj->SetActive(false);
    auto* image = obj->AddComponent<engine::Image>();
    auto* localised = obj->AddComponent<LocaleImage>();
    localised->imageID = "logo";
    localised->loadFolderName = "titles";
    localised->doOverrideNativeSize = true;
    obj->SetActive(true);
    // An assertion that stops the test, since the next line dereferences the sprite.
    ASSERT_TRUE(image->GetSprite());
    EXPECT_EQ(image->GetSprite()->Size().x, 4.0f);
    EXPECT_EQ(image->SpritePath(), "titles/logo_EN");

    manager->ChangeLocale("German");
    EXPECT_EQ(image->GetSprite()->Size().x, 6.0f);
    // With doOverrideNativeSize set, the rectangle takes the new picture's width, 6, along with
    // the sprite.
    EXPECT_EQ(image->rect().SizeDelta().x, 6.0f);
    manager->ChangeLocale("Greek");  // no Greek picture
    EXPECT_EQ(image->SpritePath(), "titles/logo_DE");

    obj->SetActive(false);
    manager->ChangeLocale("English");
    // While hidden the image keeps the German picture; showing it again loads the one for the
    // current language.
    EXPECT_EQ(image->SpritePath(), "titles/logo_DE");
    obj->SetActive(true);
    EXPECT_EQ(image->SpritePath(), "titles/logo_EN");
}

}  // namespace
