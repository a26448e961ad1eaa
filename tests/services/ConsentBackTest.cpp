/*
 * Checks how three consent and erasure windows answer the back key, mostly by calling their back
 * methods directly and, for the erasure notice, also through the screen stack. A table gives one
 * callable per window that adds the controller, sets its flag and returns its answer. The fixture
 * supplies a stack with a home screen at the bottom and an inactive quit popup that a refusal can
 * bring up. Each round unwinds the stack to the home screen, so the next one starts from the same
 * state.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "services/PersonalizeDataDeleteInfo.h"
#include "services/PersonalizeDeleteNotice.h"
#include "services/PersonalizeOfferAccept.h"

using namespace spotdiff;

using engine::GameObject;
using engine::Ref;
using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::PrespawedScreen;
using Quillmoor::Controllers::StackManager;

namespace {

// A consent or erasure window: its name, and for a given state of its flag the controller's
// answer and whether it opened the quit popup.
struct ConsentCase {
    std::string window;
    std::function<bool(GameObject&, bool flag)> back;
    bool opensQuitWhenRefusing;
};

// The controllers name their flag and their back method differently; the callables hide that, so
// one loop can drive all three.
std::vector<ConsentCase> Cases() {
    return {
        {"PersonalizeOfferAccept",
         [](GameObject& o, bool flag) {
             auto* c = o.AddComponent<PersonalizeOfferAccept>();
             c->IfUserInput = flag;
             return c->OnBackButtonPressed();
         },
         false},
        {"PersonalizeDataDeleteInfo",
         [](GameObject& o, bool flag) {
             auto* c = o.AddComponent<PersonalizeDataDeleteInfo>();
             c->CancelDataReq = flag;
             return c->OnBackButtonPressed();
         },
         false},
        {"PersonalizeDeleteNotice",
         [](GameObject& o, bool flag) {
             auto* c = o.AddComponent<PersonalizeDeleteNotice>();
             c->OnCancelErase = flag;
             return c->OnBackButton();
         },
         true},
    };
}

class ConsentBackTest : public ::testing::Test {
  protected:
    ConsentBackTest() {
        stack = GameObject::Create("StackManager")->AddComponent<StackManager>();
        home = GameObject::Create("MainMenu");
        quit = GameObject::Create("QuitGamePopup");
        quit->SetActive(false);
        stack->prespawedScreens.emplace_back(home.Get(), true);
        // Registered but not pushed: the popup reaches the top only when a back press brings it
        // up.
        stack->prespawedScreens.emplace_back(quit.Get(), false);
        stack->PushScreen(home.Get());
    }
    ~ConsentBackTest() override {
        // Both switches are static and outlive the fixture, so a back press that blocked input
        // would otherwise carry over into the next test.
        InputController::_canInput() = true;
        InputController::isLoading() = false;
    }

    // The world is built on the engine, so the engine must stay declared first; destruction then
    // runs in the reverse order.
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    StackManager* stack = nullptr;
    Ref<GameObject> home;
    Ref<GameObject> quit;
};

TEST_F(ConsentBackTest, EachWindowAnswersItsFlagAndOnlyTheErasureNoticeOffersToQuit) {
    for (const ConsentCase& c : Cases()) {
        for (const bool flag : {false, true}) {
            SCOPED_TRACE(c.window + (flag ? " set" : " clear"));
            quit->SetActive(false);
            GameObject* window = GameObject::Create(c.window);
            stack->PushScreen(window);

            EXPECT_EQ(c.back(*window, flag), flag);
            // Only a clear flag on the erasure notice gives true here; a set flag gives false for
            // all three windows.
            const bool quitOffered = !flag && c.opensQuitWhenRefusing;
            EXPECT_EQ(quit->ActiveSelf(), quitOffered);
            EXPECT_EQ(stack->PeekScreenName(), quitOffered ? "QuitGamePopup" : c.window);
            EXPECT_TRUE(window->ActiveSelf()) << "a back method never closes its own window";

            // Takes two pops when the quit popup lies over the window and one otherwise, and
            // leaves the window off the stack before it is destroyed.
            while (stack->PeekScreenName() != "MainMenu")
                stack->PopScreeen();
            engine::Object::Destroy(window);
        }
    }
}

TEST_F(ConsentBackTest, TheBackKeyOnAPendingErasureOpensTheQuitPopupOverTheNotice) {
    GameObject* notice = GameObject::Create("PersonalizeDeleteNotice");
    notice->AddComponent<PersonalizeDeleteNotice>();
    stack->PushScreen(notice);

    stack->OnBackButtonPressed(false);
    EXPECT_EQ(stack->PeekScreenName(), "QuitGamePopup");
    EXPECT_TRUE(notice->ActiveSelf()) << "the notice stays open below the quit popup";

    // Lets the input block after the first press run out, so that the second press counts.
    engine.Step(1.0);
    stack->OnBackButtonPressed(false);
    EXPECT_EQ(stack->PeekScreenName(), "PersonalizeDeleteNotice") << "quit popup closed again";
}

TEST_F(ConsentBackTest, WithoutAStackTheErasureNoticeStillRefusesToClose) {
    // From here on the fixture's raw `stack` pointer must not be used.
    engine::Object::Destroy(stack->gameObject());
    GameObject* notice = GameObject::Create("PersonalizeDeleteNotice");
    auto* controller = notice->AddComponent<PersonalizeDeleteNotice>();
    EXPECT_FALSE(controller->OnBackButton());
}

}  // namespace
