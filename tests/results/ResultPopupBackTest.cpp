#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/SettingsStore.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "results/RescueAttemptPopup.h"
#include "results/RescueRemainingPopup.h"
#include "results/RescueTimePopup.h"
#include "results/SuccessFullySkipLevelPopup.h"
#include "results/VideoClosePopup.h"

using namespace spotdiff;

using engine::GameObject;
using engine::Ref;
using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace {

// One result or rescue window whose back method defers to its own button: the window's name,
// how to give an object its controller, and the controller's back method, button action and
// "button used" flag.
struct PopupCase {
    std::string window;
    std::function<void(GameObject&)> addController;
    std::function<bool(GameObject&)> back;
    std::function<void(GameObject&)> pressButton;
    std::function<bool(GameObject&)> used;
    // The stored setting the button writes as 1; empty when it writes none.
    std::string storedKey;
    // The window's own close raises the stack's closed notice (it closes through the back
    // rule); the rescue windows and the owed-video notice leave the stack without it.
    bool announced;
};

template <typename T>
PopupCase Case(std::string window, bool (T::*back)(), void (T::*button)(), bool T::*flag,
               std::string storedKey, bool announced) {
    return {std::move(window),
            [](GameObject& o) { o.AddComponent<T>(); },
            [back](GameObject& o) { return (o.GetComponent<T>()->*back)(); },
            [button](GameObject& o) { (o.GetComponent<T>()->*button)(); },
            [flag](GameObject& o) { return o.GetComponent<T>()->*flag; },
            std::move(storedKey),
            announced};
}

std::vector<PopupCase> Cases() {
    return {
        Case<RescueTimePopup>("RescueTimeABTestPopup", &RescueTimePopup::OnBackButton,
                              &RescueTimePopup::OnCloseButton, &RescueTimePopup::isButtonClicked,
                              "", false),
        Case<RescueAttemptPopup>("RescueAttemptABTestPopup", &RescueAttemptPopup::OnBackButton,
                                 &RescueAttemptPopup::OnCloseButton,
                                 &RescueAttemptPopup::isButtonClicked, "", false),
        Case<RescueRemainingPopup>("RescueRemainingABTestPopup",
                                   &RescueRemainingPopup::OnBackButton,
                                   &RescueRemainingPopup::OnCloseButton,
                                   &RescueRemainingPopup::isButtonClicked, "RescueTime", false),
        Case<SuccessFullySkipLevelPopup>("SuccessFullySkipLevelPopup",
                                         &SuccessFullySkipLevelPopup::OnBackButton,
                                         &SuccessFullySkipLevelPopup::OnOkButton,
                                         &SuccessFullySkipLevelPopup::isButtonClicked, "", true),
        Case<VideoClosePopup>("VideoClosePopup", &VideoClosePopup::OnBackButton,
                              &VideoClosePopup::OnContinueButton,
                              &VideoClosePopup::isContinuePressed, "VideoClosePopupDone", false),
    };
}

class ResultPopupBackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InputController::_canInput() = true;
        InputController::isLoading() = false;
    }
    void TearDown() override {
        InputController::_canInput() = true;
        InputController::isLoading() = false;
    }

    engine::SettingsStore& Settings() { return engine.Settings(); }

    // A stack holding a level screen with the window over it, both built in code (so both
    // count as loaded windows, which the back rule destroys when it closes them).
    StackManager& StackWithLevelBelow(const PopupCase& c, Ref<GameObject>& level,
                                      Ref<GameObject>& window) {
        auto* stack = GameObject::Create("StackManager")->AddComponent<StackManager>();
        level = GameObject::Create("Gameplay");
        stack->PushScreen(level.Get());
        window = GameObject::Create(c.window);
        c.addController(*window);
        stack->PushScreen(window.Get());
        return *stack;
    }

    engine::Engine engine;
    engine::ObjectWorld world{engine};
};

TEST_F(ResultPopupBackTest, BeforeAnyPressTheBackKeyRunsTheButtonActionOnce) {
    for (const PopupCase& c : Cases()) {
        SCOPED_TRACE(c.window);
        Settings().DeleteAll();
        GameObject* window = GameObject::Create(c.window);
        c.addController(*window);

        EXPECT_FALSE(c.back(*window)) << "the window closes itself; the rule closes nothing";
        EXPECT_TRUE(c.used(*window));
        if (!c.storedKey.empty()) {
            EXPECT_EQ(Settings().GetInt(c.storedKey, 0), 1);
        }

        // The rule asks again while the action closes the window: now it may close it, and
        // the action does not run a second time.
        Settings().DeleteAll();
        EXPECT_TRUE(c.back(*window));
        EXPECT_FALSE(Settings().HasKey(c.storedKey));
        engine::Object::Destroy(window);
    }
}

TEST_F(ResultPopupBackTest, AfterAButtonWasPressedTheBackKeyOnlyLetsTheStackClose) {
    for (const PopupCase& c : Cases()) {
        SCOPED_TRACE(c.window);
        GameObject* window = GameObject::Create(c.window);
        c.addController(*window);
        c.pressButton(*window);
        Settings().DeleteAll();

        EXPECT_TRUE(c.back(*window));
        EXPECT_FALSE(Settings().HasKey(c.storedKey)) << "nothing runs on a true answer";
        engine::Object::Destroy(window);
    }
}

TEST_F(ResultPopupBackTest, ASecondPressOfAHiddenWindowDoesNotCloseTheLevelScreen) {
    // A pre-placed window is only hidden when it closes, so a second delayed button action
    // still reaches it; closing "whatever is on top" again would pause the level below.
    for (const PopupCase& c : Cases()) {
        SCOPED_TRACE(c.window);
        Ref<GameObject> level;
        Ref<GameObject> window;
        StackManager& stack = StackWithLevelBelow(c, level, window);
        stack.prespawedScreens.emplace_back(window.Get(), false);
        Gameplay* levelScreen = level->AddComponent<Gameplay>();

        c.pressButton(*window);
        ASSERT_TRUE(window);
        EXPECT_FALSE(window->ActiveSelf()) << "the button closed its window";
        EXPECT_EQ(stack.PeekScreenName(), "Gameplay");

        c.pressButton(*window);
        EXPECT_EQ(stack.PeekScreenName(), "Gameplay");
        EXPECT_FALSE(levelScreen->isPauseTimeCalled()) << "the back rule ran on the level screen";
        EXPECT_FALSE(levelScreen->isOrientationLock());

        engine::Object::Destroy(stack.gameObject());
        engine::Object::Destroy(level);
        engine::Object::Destroy(window);
        engine.Step(1.0);
    }
}

TEST_F(ResultPopupBackTest, TheBackKeyClosesTheWindowExactlyOnceAndKeepsTheLevelScreen) {
    for (const PopupCase& c : Cases()) {
        SCOPED_TRACE(c.window);
        Ref<GameObject> level;
        Ref<GameObject> window;
        StackManager& stack = StackWithLevelBelow(c, level, window);
        std::vector<std::string> closed;
        auto listen = StackManager::OnScreenStatusChangedEvent.Subscribe(
            [&closed](bool opened, const std::string& name) {
                if (!opened)
                    closed.push_back(name);
            });

        stack.OnBackButtonPressed(false);

        EXPECT_FALSE(window) << "the window's own action closed it";
        EXPECT_TRUE(level) << "the refusal must not let the rule close what lies below";
        EXPECT_EQ(stack.PeekScreenName(), "Gameplay");
        EXPECT_EQ(closed,
                  c.announced ? std::vector<std::string>{c.window} : std::vector<std::string>{});
        EXPECT_FALSE(InputController::canInput()) << "the back rule blocks input";

        listen.Reset();
        engine::Object::Destroy(stack.gameObject());
        engine::Object::Destroy(level);
        engine.Step(1.0);
        InputController::_canInput() = true;
    }
}

}  // namespace
