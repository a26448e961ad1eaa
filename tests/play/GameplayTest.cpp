/*
 * Checks which level screen is reachable while several exist, and how pausing treats the static
 * playing flag. The screens are plain components in a bare object world, without a level or a
 * harness. The tests call them directly and read the result at once, with no frame run in between.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "frame/Constants.h"
#include "play/Gameplay.h"

using namespace spotdiff;

using engine::GameObject;
using engine::Ref;

namespace {

class GameplayTest : public ::testing::Test {
  protected:
    void TearDown() override { Constants::isGamePlaying() = false; }

    // The world is built on the engine, so the engine comes first and is destroyed last.
    engine::Engine engine;
    engine::ObjectWorld world{engine};
};

TEST_F(GameplayTest, TheLevelScreenIsReachableWhileItLivesAndNotAfter) {
    EXPECT_FALSE(Gameplay::Existing());
    auto* first = GameObject::Create("Gameplay")->AddComponent<Gameplay>();
    EXPECT_EQ(Gameplay::Existing(), first);

    auto* second = GameObject::Create("Gameplay")->AddComponent<Gameplay>();
    EXPECT_EQ(Gameplay::Existing(), first) << "the screen that came up first keeps it";

    engine::Object::Destroy(first->gameObject());
    EXPECT_FALSE(Gameplay::Existing()) << "a destroyed screen is never handed out";

    // The surviving screen does not take over by itself; being enabled again is what makes it the
    // existing one.
    second->gameObject()->SetActive(false);
    second->gameObject()->SetActive(true);
    EXPECT_EQ(Gameplay::Existing(), second);
}

TEST_F(GameplayTest, PausingStopsTheCountdownOnceAndLeavesALaterResumeToDecide) {
    auto* level = GameObject::Create("Gameplay")->AddComponent<Gameplay>();
    // Raised by hand so that the first pause has a running countdown to stop.
    Constants::isGamePlaying() = true;

    level->PauseTimer();
    EXPECT_TRUE(level->isPauseTimeCalled());
    EXPECT_FALSE(Constants::isGamePlaying());

    // A second pause while paused changes nothing, so whoever resumes the countdown (and
    // sets the flag again) is not overridden by a repeated pause.
    Constants::isGamePlaying() = true;
    level->PauseTimer();
    EXPECT_TRUE(level->isPauseTimeCalled());
    EXPECT_TRUE(Constants::isGamePlaying());
}

}  // namespace
