#include "profile/ComputerOpponentNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace spotdiff;

namespace {

// A refill replaces what the lists held (a stale or foreign name does not survive) and gives
// each list as a reordering of its fixed names.
TEST(ComputerOpponentNames, AFillReplacesTheListsWithShuffledCopies) {
    engine::Engine engine(nullptr, 11);
    std::vector<std::string> male{"Stale"};
    std::vector<std::string> female(300, "Foreign");
    ComputerOpponentNames::Fill(male, female);
    ASSERT_EQ(male.size(), ComputerOpponentNames::kMaleNameCount);
    ASSERT_EQ(female.size(), ComputerOpponentNames::kFemaleNameCount);
    const auto& fixedMale = ComputerOpponentNames::Male();
    const auto& fixedFemale = ComputerOpponentNames::Female();
    EXPECT_TRUE(std::is_permutation(male.begin(), male.end(), fixedMale.begin(), fixedMale.end()));
    EXPECT_TRUE(
        std::is_permutation(female.begin(), female.end(), fixedFemale.begin(), fixedFemale.end()));
    EXPECT_NE(male, fixedMale) << "shuffled";
}

}  // namespace
