/*
 * Checks that the text operations for 3D labels look up ids, fill placeholders and treat missing
 * entries as intended, against the fixture string tables in English. The fixture points the locale
 * manager at those tables before creating it, then makes one label that the tests write to
 * repeatedly. An operation's result therefore depends on the text left by the one before, which is
 * how keeping the old text is shown.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/SettingsStore.h"
#include "engine/TextMesh.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/localisation/LocaleText_uGUI.h"
#include "frame/localisation/LocalizationExtention.h"
#include "platform/SystemLanguage.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::GameObject;
using engine::TextMesh;

namespace {

// The 3D-label forms of the UI label operations, over the UI labels' string tables.
class LabelOperations3DTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::SystemLanguage::SetOverride("English");
        engine.Settings().SetInt("DefaultLanguage", 1);
        // Has to come before the first Instance(), which starts up with the resources set at that
        // time.
        LocaleManager::SetResources(fs::path(__FILE__).parent_path() / "fixtures" / "locales");
        ASSERT_NE(LocaleManager::Instance(), nullptr);
        mesh = GameObject::Create("Label3D")->AddComponent<TextMesh>();
        mesh->SetText("Designed");
    }
    void TearDown() override {
        // The override and the resources are static and would carry over into later tests.
        platform::SystemLanguage::SetOverride(std::nullopt);
        LocaleManager::SetResources({}, nullptr);
    }

    engine::Engine engine;
    engine::ObjectWorld world{engine};
    TextMesh* mesh = nullptr;
};

TEST_F(LabelOperations3DTest, IdFormsShowTheBlankMarkerAndKeepTextForMissingIds) {
    struct Case {
        const char* id;
        const char* expected;
    };
    const std::vector<Case> cases{
        {"play", "Play"},    {"blank", "@"},  // no blanking rule for 3D labels
        {"missing", "Play"}, {"", "Play"},   {"empty", "Play"}, {"settings", "Settings"},
    };
    mesh->SetText("Designed");
    for (const Case& c : cases) {
        // The "blank" case has just left "@" on the label. Putting "Play" back gives the three ids
        // that yield no text something to keep.
        if (std::string_view(c.id) == "missing")
            mesh->SetText("Play");
        LocalizationExtention::setTextWithID(*mesh, c.id);
        EXPECT_EQ(mesh->GetText(), c.expected) << c.id;
    }

    // Only the given placeholder is replaced: "###" becomes 5, while "@@@" stays as it is.
    LocalizationExtention::setFormattedTextWithID(*mesh, "coins", TextFormation("###", "5"));
    EXPECT_EQ(mesh->GetText(), "You won 5 coins and @@@ hints");
    LocalizationExtention::setFormattedTextWithID(*mesh, "blank", TextFormation("###", "5"));
    EXPECT_EQ(mesh->GetText(), "@");
    // The label still shows "@" from the call above, so here it means unchanged text, not a found
    // entry.
    LocalizationExtention::setFormattedTextWithID(*mesh, "missing", TextFormation("###", "5"));
    EXPECT_EQ(mesh->GetText(), "@");
    LocalizationExtention::setText(*mesh, "Plain ###");
    EXPECT_EQ(mesh->GetText(), "Plain ###");
}

TEST_F(LabelOperations3DTest, AFoundIdBecomesTheIdOfALocalisedLabelBesideIt) {
    // The localised label shares the object with the mesh. A failed lookup must leave its id
    // alone, or it would later refresh to an entry that does not exist.
    auto* localised = mesh->gameObject()->AddComponent<LocaleText_uGUI>();
    localised->txtID = "play";
    LocalizationExtention::setTextWithID(*mesh, "missing");
    EXPECT_EQ(localised->txtID, "play");
    LocalizationExtention::setTextWithID(*mesh, "settings");
    EXPECT_EQ(localised->txtID, "settings");
    LocalizationExtention::setFormattedTextWithID(*mesh, "coins", TextFormation("###", "1"));
    EXPECT_EQ(localised->txtID, "coins");
}

}  // namespace
