/*
 * Checks who holds the slot behind LevelCompleteFunMode_New::Instance() by loading and destroying
 * windows and asking for the slot after each step. The slot is looked up through the current
 * GameSession, so a session scope has to be in force before the first window is created.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "frame/GameSession.h"
#include "results/LevelCompleteFunMode_New.h"

using namespace spotdiff;

namespace {

engine::GameObject* LoadWindow() {
    engine::GameObject* holder = engine::GameObject::Create("LevelCompleteFunMode_New");
    holder->AddComponent<LevelCompleteFunMode_New>();
    return holder;
}

// The fun-mode window's slot: the first window loaded holds it until it is destroyed, and a
// run's slot is its own, emptied by a session reset.
TEST(FunModeWindowSlotTest, TheFirstWindowHoldsTheSlotUntilItGoesOrTheSessionResets) {
    GameSession session;
    const GameSession::Scope current(session);
    // Declared after the session scope, so the world and its windows are torn down while that
    // session is still the current one.
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    EXPECT_EQ(LevelCompleteFunMode_New::Instance(), nullptr);

    engine::GameObject* first = LoadWindow();
    auto* window = first->GetComponent<LevelCompleteFunMode_New>();
    EXPECT_EQ(LevelCompleteFunMode_New::Instance(), window);
    engine::GameObject* second = LoadWindow();
    EXPECT_EQ(LevelCompleteFunMode_New::Instance(), window) << "a later window does not replace it";
    // Destroying a window that does not hold the slot must leave the holder in place; clearing the
    // slot on any destroy would fail the next check.
    engine::Object::Destroy(second);
    EXPECT_EQ(LevelCompleteFunMode_New::Instance(), window);
    engine::Object::Destroy(first);
    EXPECT_EQ(LevelCompleteFunMode_New::Instance(), nullptr);

    LoadWindow();
    ASSERT_NE(LevelCompleteFunMode_New::Instance(), nullptr);
    {
        GameSession other;
        const GameSession::Scope run(other);
        EXPECT_EQ(LevelCompleteFunMode_New::Instance(), nullptr) << "another run has its own slot";
    }
    session.Reset();
    EXPECT_EQ(LevelCompleteFunMode_New::Instance(), nullptr);
}

}  // namespace
