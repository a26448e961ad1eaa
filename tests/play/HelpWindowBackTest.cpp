/*
 * Asks the two help components directly whether the back key may close them, with no window stack
 * and no frame loop between the question and the answer. The first two tests set the flags by hand
 * on live components. The last two build the card from a JSON tree, so the flag has to pass
 * through the component registration made in the fixture's constructor. Each build gets its own
 * load context, which gathers the errors the assertions print or inspect.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"
#include "engine/TreeSerializer.h"
#include "game/GameComponents.h"
#include "play/HelpTapToSelect.h"
#include "play/Hint_Help.h"

using namespace spotdiff;

using engine::GameObject;

namespace {

class HelpWindowBackTest : public ::testing::Test {
  protected:
    // The trees name their component by a type string, so the types must be registered in this
    // world before a tree is built.
    HelpWindowBackTest() { RegisterGameComponents(world.Components()); }

    // Must stay above world: members are constructed in this order, and world takes a reference to
    // the engine.
    engine::Engine engine;
    engine::ObjectWorld world{engine};
};

TEST_F(HelpWindowBackTest, EachHelpWindowAnswersItsOwnFlagAndNothingElse) {
    struct Row {
        bool flag;
    };
    for (const Row row : {Row{false}, Row{true}}) {
        SCOPED_TRACE(row.flag);
        auto* card = GameObject::Create("HintHelp")->AddComponent<Hint_Help>();
        card->IsBackAllow = row.flag;
        EXPECT_EQ(card->OnBackButton(), row.flag);
        // Reading the flag again shows that asking did not change it.
        EXPECT_EQ(card->IsBackAllow, row.flag);

        auto* overlay = GameObject::Create("HelpTapToSelect")->AddComponent<HelpTapToSelect>();
        overlay->isHelpDone = row.flag;
        EXPECT_EQ(overlay->OnBackButton(), row.flag);
        EXPECT_EQ(overlay->isHelpDone, row.flag);
    }
}

TEST_F(HelpWindowBackTest, ATutorialPageCannotBeSkippedAfterReopening) {
    GameObject* window = GameObject::Create("HelpTapToSelect");
    auto* overlay = window->AddComponent<HelpTapToSelect>();
    // Set before hiding, so a true left over from the earlier opening would show up as a true
    // answer after the reactivation.
    overlay->isHelpDone = true;
    window->SetActive(false);

    window->SetActive(true);
    EXPECT_FALSE(overlay->OnBackButton()) << "every opening starts with the step not done";
}

TEST_F(HelpWindowBackTest, TheCardTakesItsBackPermissionFromTheLayoutAndKeepsItInCopies) {
    const nlohmann::json tree = {
        {"name", "HintHelp"},
        {"components", {{{"type", "Hint_Help"}, {"IsBackAllow", true}}}},
    };
    engine::LoadContext ctx("HintHelp.json");
    GameObject* window = engine::TreeSerializer::Build(world, tree, nullptr, ctx);
    ASSERT_NE(window, nullptr) << ctx.Describe();
    EXPECT_TRUE(window->GetComponent<Hint_Help>()->OnBackButton());

    GameObject* copy = engine::Object::Instantiate(*window);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetComponent<Hint_Help>()->IsBackAllow);

    // The same card without the key: a layout that says nothing must leave the back key refused.
    const nlohmann::json closed = {{"name", "HintHelp"}, {"components", {{{"type", "Hint_Help"}}}}};
    engine::LoadContext defaults("HintHelp.json");
    GameObject* plain = engine::TreeSerializer::Build(world, closed, nullptr, defaults);
    ASSERT_NE(plain, nullptr) << defaults.Describe();
    EXPECT_FALSE(plain->GetComponent<Hint_Help>()->OnBackButton());
}

TEST_F(HelpWindowBackTest, AMistypedPermissionIsALoadErrorNotASilentDefault) {
    // The first component has the right key with a string for a bool, the second a bool under a
    // key whose first letter has the wrong case.
    for (const nlohmann::json& component :
         {nlohmann::json{{"type", "Hint_Help"}, {"IsBackAllow", "yes"}},
          nlohmann::json{{"type", "Hint_Help"}, {"isBackAllow", true}}}) {
        SCOPED_TRACE(component.dump());
        const nlohmann::json tree = {{"name", "HintHelp"}, {"components", {component}}};
        engine::LoadContext ctx("HintHelp.json");
        EXPECT_EQ(engine::TreeSerializer::Build(world, tree, nullptr, ctx), nullptr);
        EXPECT_TRUE(ctx.HasErrors());
        // The search leaves out the first letters, so one check matches both IsBackAllow and
        // isBackAllow in the message.
        EXPECT_NE(ctx.Describe().find("BackAllow"), std::string::npos) << ctx.Describe();
    }
}

}  // namespace
