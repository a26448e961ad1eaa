/*
 * Builds a fresh engine and world for each test, runs the game's component registration on that
 * world's registry and judges it by what the registry then offers. A listed name must be known,
 * must produce a component on a plain object, and that component must report the same name back.
 * The second test registers twice in one world and compares the number of names.
 */
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "game/GameComponents.h"

using namespace spotdiff;

namespace {

TEST(GameComponents, EveryGameBehaviourIsMadeUnderItsOwnClassName) {
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    engine::ComponentRegistry& registry = world.Components();
    RegisterGameComponents(registry);

    // The window controllers that the back rule asks by window name, and the controllers
    // the frame reaches: each must be attachable from a layout by its class name.
    const std::vector<std::string> expected = {
        "UserProfile",
        "Gameplay",
        "HelpTapToSelect",
        "Hint_Help",
        "RescueTimePopup",
        "RescueAttemptPopup",
        "RescueRemainingPopup",
        "SuccessFullySkipLevelPopup",
        "VideoClosePopup",
        "MainMenu",
        "WinnerScreen",
        "opponentFindScreen",
        "AdMobController_Banner",
        "FirebaseController",
        "PersonalizeOfferAccept",
        "PersonalizeDataDeleteInfo",
        "PersonalizeDeleteNotice",
    };
    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        // An assert, not an expect: a missing name ends the test here, so the names after it in
        // the list go unchecked in that run.
        ASSERT_TRUE(registry.Contains(name));
        engine::GameObject* holder = engine::GameObject::Create(name);
        engine::Component* component = holder->AddComponent(name);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->TypeName(), name) << "clones and layouts write this name back";
    }
}

TEST(GameComponents, RegisteringTwiceIsHarmless) {
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    RegisterGameComponents(world.Components());
    // Taken after the first registration, so a name that only the second one added would show as a
    // higher count.
    const std::size_t count = world.Components().Names().size();
    RegisterGameComponents(world.Components());
    EXPECT_EQ(world.Components().Names().size(), count);
}

}  // namespace
