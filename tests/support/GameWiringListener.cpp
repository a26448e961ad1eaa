// Every game test starts with the program's start-up wiring between the game folders, also the
// tests that build their objects without the harness; a test that replaced a link (a recording
// cloud sender, say) cannot leave it to the next one.
#include <gtest/gtest.h>

#include "game/GameWiring.h"

using namespace spotdiff;

namespace {

class GameWiringListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& /*test*/) override { WireGameFolders(); }
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new GameWiringListener);
    return true;
}();

}  // namespace
