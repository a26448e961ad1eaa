#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace spotdiff {

// The computer opponent's names: given names of several languages, in their own scripts, and a
// few player handles ("player" in various capitalisations and four digits). Each list has a
// fixed order; the profile controller takes a shuffled copy of both at every activation, and
// the duel's computer opponent takes its name from those copies.
class ComputerOpponentNames {
  public:
    static constexpr std::size_t kMaleNameCount = 144;
    static constexpr std::size_t kFemaleNameCount = 101;

    static const std::vector<std::string>& Male();
    static const std::vector<std::string>& Female();

    // Replaces both lists with the fixed ones, then shuffles the male and then the female list.
    static void Fill(std::vector<std::string>& male, std::vector<std::string>& female);
};

}  // namespace spotdiff
