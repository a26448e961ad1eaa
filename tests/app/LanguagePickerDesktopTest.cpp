#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MainSceneFixture.h"
#include "app/AppHost.h"
#include "engine/GameObject.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "platform/SystemLanguage.h"

using namespace spotdiff;

namespace desktop {

using namespace engine;

namespace {

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

constexpr const char* kLanguageButton = "UICanvas/MainMenu/Header/Language";
constexpr const char* kPicker = "UICanvas/SelectLanguage";
constexpr const char* kRows = "UICanvas/SelectLanguage/MainContent/Scroll/Content";
constexpr const char* kCloseButton = "UICanvas/SelectLanguage/MainContent/BtnClose";
constexpr const char* kCloseLabel = "UICanvas/SelectLanguage/MainContent/BtnClose/Label";
constexpr const char* kLevelLabel = "UICanvas/MainMenu/Columns/Right/Card/Progress/Label";

// The program's default view headless with the build's art and the shipped languages: the
// home screen's globe opens the language list, and a pick switches every label at once.
class LanguagePickerDesktopTest : public test::MainSceneFixture {
  protected:
    void SetUp() override {
        // A device in English, so the first launch keeps English whatever this machine says.
        platform::SystemLanguage::SetOverride("English");
        OpenMainScene();
    }

    void TearDown() override {
        MainSceneFixture::TearDown();
        LocaleManager::SetResources({}, nullptr);
        platform::SystemLanguage::SetOverride(std::nullopt);
    }

    // Opens the list from the home screen and waits until its rows are shown and its
    // opening transition is over.
    void OpenPicker() {
        Click(kLanguageButton);
        for (int frame = 0; frame < 60 && Top() != "SelectLanguage"; ++frame)
            Frames(1);
        ASSERT_EQ(Top(), "SelectLanguage");
        Seconds(0.6);
    }

    // Scrolls the list until the row lies wholly inside the scroll area, as a player would.
    void ScrollTo(GameObject& row) {
        GameObject* scroll = GameObject::Find(kPicker)->FindChild("MainContent/Scroll");
        auto* area = scroll->GetComponent<ScrollRect>();
        ASSERT_NE(area, nullptr);
        for (int step = 0; step <= 20; ++step) {
            area->SetVerticalNormalizedPosition(1.0f - static_cast<float>(step) / 20.0f);
            Frames(1);
            const auto view = scroll->rect().WorldCorners();
            const auto box = row.rect().WorldCorners();
            if (box[0].y >= view[0].y && box[2].y <= view[2].y)
                return;
        }
        FAIL() << "row " << row.Name() << " never scrolled into view";
    }

    // Pixels of the label's rect that change when its text is taken away: the drawn glyphs.
    int Ink(const char* path) {
        GameObject* object = GameObject::Find(path);
        auto* label = object != nullptr ? object->GetComponent<Text>() : nullptr;
        if (label == nullptr)
            return -1;
        const auto corners = object->rect().WorldCorners();
        const auto capture = [&] {
            target_->GetRenderer().DrawFrame(host_->World());
            std::vector<Color32> pixels;
            for (float y = corners[0].y + 1; y < corners[2].y - 1; y += 1.0f)
                for (float x = corners[0].x + 1; x < corners[2].x - 1; x += 1.0f)
                    pixels.push_back(target_->AtWorld({x, y}));
            return pixels;
        };
        const std::vector<Color32> drawn = capture();
        const std::string text = label->GetText();
        label->SetText("");
        const std::vector<Color32> blank = capture();
        label->SetText(text);
        int ink = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i)
            ink += test::Near(drawn[i], blank[i], 24) ? 0 : 1;
        return ink;
    }

    std::string TextAt(const char* path) const {
        GameObject* object = GameObject::Find(path);
        auto* label = object != nullptr ? object->GetComponent<Text>() : nullptr;
        return label != nullptr ? label->GetText() : "<no label>";
    }

    std::vector<std::string> MarkedRows() const {
        std::vector<std::string> marked;
        for (GameObject* row : GameObject::Find(kRows)->Children()) {
            if (row->FindChild("Toggle")->GetComponent<Toggle>()->IsOn())
                marked.push_back(row->Name());
        }
        return marked;
    }
};

TEST_F(LanguagePickerDesktopTest, PickingJapaneseRedrawsTheLabelsInJapanese) {
    LocaleManager* manager = LocaleManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->GetLocaleFromName("Japanese"), nullptr) << "the shipped list offers it";
    ASSERT_EQ(manager->currentLocale->languageName, "English");

    OpenPicker();
    GameObject* rows = GameObject::Find(kRows);
    ASSERT_NE(rows, nullptr);
    const auto offered = std::count_if(manager->locales.begin(), manager->locales.end(),
                                       [](const Locale& entry) { return entry.isAvailable; });
    EXPECT_EQ(static_cast<long>(rows->ChildCount()), offered);
    EXPECT_EQ(rows->GetChild(0)->Name(), "English");
    EXPECT_EQ(MarkedRows(), std::vector<std::string>{"English"});
    ASSERT_EQ(TextAt(kCloseLabel), "Close");
    const int englishInk = Ink(kCloseLabel);
    EXPECT_GT(englishInk, 40) << "the English label is drawn";

    GameObject* japanese = rows->FindChild("Japanese");
    ASSERT_NE(japanese, nullptr);
    ScrollTo(*japanese);
    Click(std::string(kRows) + "/Japanese");

    EXPECT_EQ(manager->currentLocale->languageName, "Japanese");
    EXPECT_EQ(Top(), "SelectLanguage") << "the list stays open";
    EXPECT_EQ(MarkedRows(), std::vector<std::string>{"Japanese"});
    EXPECT_EQ(TextAt(kCloseLabel), "閉じる");
    EXPECT_GT(Ink(kCloseLabel), 40) << "the Japanese glyphs are drawn";

    Seconds(0.6);
    Click(kCloseButton);
    Seconds(0.6);
    EXPECT_EQ(Top(), "MainMenu");
    EXPECT_EQ(GameObject::Find(kPicker), nullptr);
    // The home screen's level label followed the switch while it lay under the list.
    EXPECT_EQ(TextAt(kLevelLabel), "レベル 7");
    EXPECT_GT(Ink(kLevelLabel), 40);

    // The closing keeps the gate shut a moment longer; then the globe opens the list again.
    for (int frame = 0; frame < 120 && !InputController::canInput(); ++frame)
        Frames(1);
    OpenPicker();
    EXPECT_EQ(MarkedRows(), std::vector<std::string>{"Japanese"});
}

// Every label of the home screen and of the quit window carries its id: a pick relabels the
// home screen under the list, the counter keeps counting in the new words, and the quit window
// opened afterwards (and switched while shown) follows the current language.
TEST_F(LanguagePickerDesktopTest, PickingFrenchRelabelsTheHomeScreenAndTheQuitWindow) {
    LocaleManager* manager = LocaleManager::Instance();
    ASSERT_NE(manager, nullptr);
    const std::string card = "UICanvas/MainMenu/Columns/";
    const std::string controls = card + "Right/Card/Controls/";
    struct Label {
        std::string path;
        std::string english;
        std::string french;
    };
    const std::vector<Label> home = {
        {"UICanvas/MainMenu/Header/Title", "Spot the Difference", "Trouve la différence"},
        {card + "Left/Card/Title", "Hello in many scripts", "Bonjour dans bien des écritures"},
        {card + "Right/Card/Title", "Elements", "Éléments"},
        {card + "Right/Card/Stats/Badge/Label", "NEW", "NEUF"},
        {controls + "Play/Label", "Play", "Jouer"},
        {controls + "Shop/Label", "Shop", "Boutique"},
        {controls + "Fade/Label", "Fade", "Fondu"},
        {card + "Right/Card/Faded/Label", "A faded panel: tap Fade",
         "Un panneau estompé : touche Fondu"},
        {kLevelLabel, "Level 7", "Niveau 7"},
    };
    for (const Label& label : home)
        EXPECT_EQ(TextAt(label.path.c_str()), label.english) << label.path;
    const std::string counter = controls + "Counter";
    EXPECT_EQ(TextAt(counter.c_str()), "Taps: 0");

    OpenPicker();
    GameObject* french = GameObject::Find(kRows)->FindChild("French");
    ASSERT_NE(french, nullptr);
    ScrollTo(*french);
    Click(std::string(kRows) + "/French");
    ASSERT_EQ(manager->currentLocale->languageName, "French");
    Seconds(0.6);
    Click(kCloseButton);
    Seconds(0.6);
    ASSERT_EQ(Top(), "MainMenu");
    for (const Label& label : home)
        EXPECT_EQ(TextAt(label.path.c_str()), label.french) << label.path;
    EXPECT_EQ(TextAt(counter.c_str()), "Touches : 1") << "the globe's click, in French";

    for (int frame = 0; frame < 120 && !InputController::canInput(); ++frame)
        Frames(1);
    Click(controls + "Shop");
    EXPECT_EQ(TextAt(counter.c_str()), "Touches : 2");

    Seconds(0.6);
    host_->GetInput().PressBack();
    Frames(1);
    ASSERT_EQ(Top(), "QuitGamePopup");
    const std::string quit = "UICanvas/QuitGamePopup/MainContent/";
    EXPECT_EQ(TextAt((quit + "Title").c_str()), "Quitter le jeu ?");
    EXPECT_EQ(TextAt((quit + "BtnYes/Label").c_str()), "Oui");
    EXPECT_EQ(TextAt((quit + "BtnNo/Label").c_str()), "Non");

    manager->ChangeLocale("Japanese");
    Frames(1);
    EXPECT_EQ(TextAt((quit + "Title").c_str()), "ゲームを終了しますか？");
    EXPECT_EQ(TextAt((quit + "BtnYes/Label").c_str()), "はい");
    EXPECT_EQ(TextAt((quit + "BtnNo/Label").c_str()), "いいえ");
    EXPECT_EQ(TextAt((controls + "Play/Label").c_str()), "プレイ");
}

}  // namespace
}  // namespace desktop
