/*
 * Checks how the scene's controller is looked up, which game type and mode it reports, and that
 * the shared enums keep their numbers. The fixture has an engine and a world but steps no frame,
 * so the results come from creating, showing and destroying objects alone.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"

using namespace spotdiff;

using engine::GameObject;

namespace {

class UserProfileTest : public ::testing::Test {
  protected:
    engine::Engine engine;
    engine::ObjectWorld world{engine};
};

TEST_F(UserProfileTest, TheControllerIsFoundInTheSceneAndNeverMadeUp) {
    const std::size_t objects = world.LiveObjectCount();
    EXPECT_EQ(UserProfile::Instance(), nullptr);
    EXPECT_EQ(world.LiveObjectCount(), objects) << "a missing profile is not created";

    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    hidden->AddComponent<UserProfile>();
    EXPECT_EQ(UserProfile::Instance(), nullptr) << "only active controllers count";

    auto* profile = GameObject::Create("UserProfile")->AddComponent<UserProfile>();
    EXPECT_EQ(UserProfile::Instance(), profile);

    // Kept once found, even when another one comes into view.
    hidden->SetActive(true);
    EXPECT_EQ(UserProfile::Instance(), profile);

    engine::Object::Destroy(profile->gameObject());
    // Destroying the kept controller makes the next lookup search again, and it finds the one
    // shown above. No frame runs in between, so the destroyed one must drop out at once.
    EXPECT_EQ(UserProfile::Instance(), hidden->GetComponent<UserProfile>());
}

TEST_F(UserProfileTest, AFreshProfilePlaysClassicInTheRegularMode) {
    auto* profile = GameObject::Create("UserProfile")->AddComponent<UserProfile>();
    EXPECT_EQ(profile->_GameType(), GameType::NormalMode);
    EXPECT_EQ(profile->_GameMode(), GameModes::RegularMode);

    // The profile follows LevelSelection, so a change made there shows at the next call.
    LevelSelection::SetGameType(GameType::MultiplayerMode);
    LevelSelection::SetMode(GameModes::RobotMode);
    EXPECT_EQ(profile->_GameType(), GameType::MultiplayerMode);
    EXPECT_EQ(profile->_GameMode(), GameModes::RobotMode);
}

TEST(SharedEnums, StoredNumbersStayFixed) {
    struct Row {
        int stored;
        int value;
    };
    // Inserting or reordering an enumerator would shift the numbers behind it, and a stored 3
    // would no longer mean SpecialEvent.
    const Row rows[] = {
        {0, static_cast<int>(GameType::NormalMode)},
        {1, static_cast<int>(GameType::MultiplayerMode)},
        {2, static_cast<int>(GameType::FunMode)},
        {3, static_cast<int>(GameType::SpecialEvent)},
        {0, static_cast<int>(GameModes::RegularMode)},
        {1, static_cast<int>(GameModes::NightMode)},
        {2, static_cast<int>(GameModes::SpeedMode)},
        {3, static_cast<int>(GameModes::BonusMode)},
        {4, static_cast<int>(GameModes::RobotMode)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.value, row.stored);
}

}  // namespace
