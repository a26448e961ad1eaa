// The return to the classic chapter screen closes windows from the top until the home screen
// shows. Windows that open another in place of the one closed (so the top changes at every
// step while the stack never gets shorter) must not keep that walk going: it takes at most as
// many steps as the stack was deep, then leaves the window on top in front.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Notice.h"
#include "frame/windows/StackManager.h"
#include "home/MainMenu.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace {

using Quillmoor::Controllers::StackManager;

TEST(ReturnToChaptersWalkTest, WindowsThatReplaceThemselvesEndTheWalkAfterTheStackDepth) {
    engine::GameHarness game;
    game.Stack().PeekScreen()->AddComponent<MainMenu>();
    game.WriteWindow("Alpha");
    game.WriteWindow("Beta");
    game.Stack().SpawnUIScreen("Episodes", false, true);
    game.Frame();
    ASSERT_EQ(game.StackNames(), (std::vector<std::string>{"MainMenu", "Episodes"}));

    // Each closing opens the other of the two windows in its place. Capped, so that a walk
    // without its bound ends too (at the home screen) and fails below instead of hanging.
    constexpr int kMaxReplacements = 40;
    int closes = 0;
    std::string lastClosed;
    engine::Subscription replacing = StackManager::OnScreenStatusChangedEvent.Subscribe(
        [&](bool isSpawned, const std::string& name) {
            if (isSpawned || (name != "Episodes" && name != "Alpha" && name != "Beta"))
                return;
            // "Episodes" announces its one closing twice (hidden, then closed by the rule).
            if (name == lastClosed)
                return;
            lastClosed = name;
            if (++closes > kMaxReplacements)
                return;
            game.Stack().SpawnUIScreen(name == "Alpha" ? "Beta" : "Alpha", false, true);
        });

    UserProfile::Instance()->RedirectToClassicEpisode();
    replacing.Reset();
    game.Advance(0.5);  // a classic entry would run after the button delay

    EXPECT_EQ(closes, 2) << "one step per window on the stack when the walk began";
    EXPECT_EQ(game.StackNames(), (std::vector<std::string>{"MainMenu", "Beta"}));
    EXPECT_EQ(game.TopWindowName(), "Beta") << "the chapter screen does not cover it";
}

}  // namespace
