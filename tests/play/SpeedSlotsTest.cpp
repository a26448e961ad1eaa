/*
 * Checks how a speed level draws its differences and shows them one slot at a time. The first test
 * calls DrawPlayOrder directly over a table of inputs. The second plays three slots on a level
 * screen: GenerateRandomDifference fills speedModeDifferencesList, then the test moves the attempt
 * fields by hand and calls ShowNextDifference. The names it checks are read back from that list,
 * because the draw decides their order.
 */
#include "play/SpeedSlots.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelScreenFixture.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "play/Gameplay.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace {

using Names = std::vector<std::string>;

// The draw ends on any content: it is the distinct placed names, shuffled and cut to the
// slots; a duel keeps the record's order.
TEST(SpeedSlotsDraw, IsAShuffleOfTheDistinctPlacedNamesCutToTheSlots) {
    struct Case {
        const char* what;
        Names placed;
        int slots;
        bool duel;
        std::size_t size;
    };
    const std::vector<Case> cases = {
        {"as many names as slots", {"a", "b", "c", "d", "e"}, 5, false, 5},
        {"more names than slots", {"a", "b", "c", "d", "e", "f", "g"}, 5, false, 5},
        {"a repeated name", {"a", "b", "a", "c", "d"}, 5, false, 4},
        {"fewer names than slots", {"a", "b"}, 5, false, 2},
        {"no names", {}, 5, false, 0},
        {"an empty name is no patch", {"a", "", "b"}, 5, false, 2},
        {"duel keeps the order", {"e", "d", "c", "b", "a", "g", "f"}, 7, true, 7},
    };
    // One generator serves every case and the 200 draws below, so a new row that draws from it can
    // change the later shuffles.
    engine::Random rng(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Names order = SpeedSlots::DrawPlayOrder(c.placed, c.slots, c.duel, rng);
        ASSERT_EQ(order.size(), c.size);
        // Sorting a copy puts equal names side by side, so adjacent_find reaching the end proves
        // there is no repeat. The drawn order itself stays untouched for the duel check.
        Names sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "distinct";
        for (const std::string& name : order)
            EXPECT_NE(std::find(c.placed.begin(), c.placed.end(), name), c.placed.end());
        // The + 7 fits the one duel row, which places seven names; a duel row with fewer would
        // read past the end of its list.
        if (c.duel) {
            EXPECT_EQ(order, Names(c.placed.begin(), c.placed.begin() + 7));
        }
    }
    // Over many draws every name leads some time: the order is drawn, not the placing order.
    Names firsts;
    // In a fair shuffle each name leads about 40 of 200 draws, and the chance that a given name
    // never leads is 0.8 to the power 200, too small to fail by luck.
    for (int i = 0; i < 200; ++i)
        firsts.push_back(SpeedSlots::DrawPlayOrder({"a", "b", "c", "d", "e"}, 5, false, rng)[0]);
    for (const char* name : {"a", "b", "c", "d", "e"})
        EXPECT_NE(std::find(firsts.begin(), firsts.end(), name), firsts.end()) << name;
}

class SpeedSlotsShowTest : public ::testing::Test {
  protected:
    engine::GameHarness harness;
    levelscreen::LevelScreen level{harness};

    // Each holder must have a child of this name, since the result of FindChild is used unchecked.
    bool Shown(const std::string& name) const {
        for (engine::GameObject* holder : level.screen->HoldersInTapOrder())
            if (!holder->FindChild(name)->ActiveSelf())
                return false;
        return true;
    }
    // Not the opposite of Shown: a patch active in some holders and inactive in others fails both.
    bool Hidden(const std::string& name) const {
        for (engine::GameObject* holder : level.screen->HoldersInTapOrder())
            if (holder->FindChild(name)->ActiveSelf())
                return false;
        return true;
    }
};

TEST_F(SpeedSlotsShowTest, OneDifferenceAtATimeAndAFoundOneStays) {
    LevelSelection::SetMode(GameModes::SpeedMode);
    level.Place({{"1_1", {-100, 0}}, {"1_2", {0, 0}}, {"1_3", {100, 0}}});
    Gameplay& s = *level.screen;
    for (engine::GameObject* holder : s.HoldersInTapOrder())
        for (engine::GameObject* patch : holder->Children())
            patch->SetActive(false);  // as the content loading leaves a speed level
    // Five slots against three placed names, so the generation has to shrink this list to three.
    s.speedModeDataManageList() = std::vector<int>(5, 0);
    s.GenerateRandomDifference();
    ASSERT_EQ(s.speedModeDifferencesList().size(), 3u);
    EXPECT_EQ(s.speedModeDataManageList().size(), 3u) << "three names play three slots";
    EXPECT_EQ(s.totalDifference(), 3);
    const Names order = s.speedModeDifferencesList();
    EXPECT_TRUE(Shown(order[0]));
    EXPECT_TRUE(Hidden(order[1]));
    EXPECT_TRUE(Hidden(order[2]));

    // Slot 0 missed: its patches go as slot 1 comes.
    s.speedModePreviousAttempt() = 0;
    s.speedModeCurrentAttempt() = 1;
    s.ShowNextDifference();
    EXPECT_TRUE(Hidden(order[0]));
    EXPECT_TRUE(Shown(order[1]));

    // Slot 1 found (its mark beside the first holder): its patches stay.
    engine::GameObject::Create("Correct_" + order[1], s.parent_1()->Parent());
    s.speedModePreviousAttempt() = 1;
    s.speedModeCurrentAttempt() = 2;
    s.ShowNextDifference();
    EXPECT_TRUE(Shown(order[1]));
    EXPECT_TRUE(Shown(order[2]));
    // The mode is static and outlives the fixture, so it is put back for the tests that follow.
    LevelSelection::SetMode(GameModes::RegularMode);
}

}  // namespace
