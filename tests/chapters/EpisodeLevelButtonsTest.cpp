#include "chapters/EpisodeLevelButtons.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChapterScreenFixture.h"
#include "frame/windows/InputController.h"
#include "home/MainMenu.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"

using namespace spotdiff;

using Quillmoor::Controllers::InputController;

namespace {

using EpisodeLevelButtonsTest = ChapterScreenFixture;

// A level button presses through the button pattern: a tap through a closed gate is lost, an
// open gate chooses the level a button delay after the tap, and a second press while that
// choice is pending (a gate opened early) starts no second hand-over.
TEST_F(EpisodeLevelButtonsTest, ALevelButtonPressesThroughTheButtonPattern) {
    Index(50);
    Progress(1, 10);
    Open();
    UntilInputOpens();
    ASSERT_TRUE(ScrollToButton(3));
    ASSERT_TRUE(ScrollToButton(2));

    InputController::DisableInput(false);
    ASSERT_TRUE(harness.Tap(ButtonPath(3)));
    harness.Advance(0.5);
    EXPECT_FALSE(MainMenu::SelectLevelData()) << "the closed gate took the tap";
    EXPECT_EQ(harness.TopWindowName(), "Episodes");

    InputController::EnableInput(false);
    ASSERT_TRUE(harness.Tap(ButtonPath(3)));
    EXPECT_FALSE(MainMenu::SelectLevelData()) << "chosen only after the button delay";
    InputController::EnableInput(false);
    ASSERT_TRUE(harness.Tap(ButtonPath(2)));
    harness.Advance(0.5);
    ASSERT_TRUE(MainMenu::SelectLevelData());
    EXPECT_EQ(MainMenu::SelectLevelData()->levelNo, 3) << "the pending press kept its level";
    harness.Advance(1.5);
    EXPECT_EQ(harness.StackNames(), (std::vector<std::string>{"MainMenu", "Gameplay"}));
    EXPECT_EQ(MainMenu::SelectLevelData()->levelNo, 3);
    LevelSelection::SelectLevel(nullptr);
}

}  // namespace
