// The bonus form of a level replays its stored finds and then fills up from the variant lists;
// content with fewer distinct differences than wanted (while it has enough variants to pass
// the size check) ends the choice with the differences there are, in either fill order,
// instead of reading past the end of a list.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/Picture.h"
#include "engine/Random.h"
#include "play/Gameplay.h"
#include "play/LevelLayers.h"

#include "VariantNames.h"

using namespace spotdiff;

namespace {

class BonusChoiceShortContentTest : public ::testing::Test {
  protected:
    std::vector<std::string> Choose(const std::vector<std::string>& names, int wanted, int levelNo,
                                    const std::string& differencesDone) {
        auto* screen = engine::GameObject::Create("Gameplay")->AddComponent<Gameplay>();
        for (const std::string& name : names)
            screen->displayTextureList().push_back(std::make_shared<engine::Picture>(1, 1, name));
        screen->totalDifference() = wanted;
        Gameplay::ChoiceSettings settings;
        settings.levelNo = levelNo;
        settings.levelName = std::to_string(levelNo);
        settings.levelRetryCount = 1;
        settings.gameMode = GameModes::BonusMode;
        settings.differencesDone = differencesDone;
        std::vector<std::string> chosen;
        for (const auto& picture : screen->ChooseDifferences(settings))
            chosen.push_back(picture->Name());
        return chosen;
    }

    engine::Engine engine;
    engine::ObjectWorld world{engine};
};

TEST_F(BonusChoiceShortContentTest, TheFillStopsWhenTheListsRunOut) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        int wanted;
        int levelNo;  // 3: easy order at the built-in range of 10; 30: hard order
        std::string differencesDone;
        std::string first;  // the replayed find
        std::size_t expected;
    };
    const std::vector<Case> cases = {
        {"two differences in three variants, five wanted, easy order",
         Variants({1, 2}, {1, 2}, {1, 2}), 5, 3, "2_1_h", "1_1_h", 2},
        {"the same in hard order", Variants({1, 2}, {1, 2}, {1, 2}), 5, 30, "2_1_h", "1_1_h", 2},
        {"a stored find the content lacks takes a place but adds no picture",
         Variants({1, 2}, {1, 2}, {1, 2}), 4, 3, "2_9_h.png", "", 2},
        {"no easy variants: medium, then hard, then the end", Variants({}, {1}, {1, 2, 3, 4}), 5, 3,
         "2_3_h", "1_3_h", 4},
        {"hard order over a single difference", Variants({1}, {1}, {1}), 3, 30, "2_1_m", "1_1_m",
         1},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            engine.Rng().Seed(seed);
            const std::vector<std::string> chosen =
                Choose(c.names, c.wanted, c.levelNo, c.differencesDone);
            ASSERT_EQ(chosen.size(), c.expected) << ::testing::PrintToString(chosen);
            if (!c.first.empty()) {
                EXPECT_EQ(chosen.front(), c.first);
            }
            std::set<std::string> ids;
            for (const std::string& name : chosen)
                ids.insert(LevelLayers::ParsePatchName(name)->idText);
            EXPECT_EQ(ids.size(), chosen.size()) << "one variant per difference";
        }
    }
}

}  // namespace
