/*
 * Runs two duel screens through the same back-key checks, before and after the room is left. A
 * table of cases hides the concrete controller types behind callables, so the loops can treat both
 * screens alike. The fixture sets up a landscape canvas, a landscape device and a hidden home
 * screen on the stack; the first two tests then push a window, call its back method and compare
 * canvas, orientation and home. The loops share one fixture, so a round has to undo what the last
 * one changed and take its own window off the stack before destroying it.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "duel/WinnerScreen.h"
#include "duel/opponentFindScreen.h"
#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "support/RecordingDeviceOrientation.h"

using namespace spotdiff;

using engine::GameObject;
using engine::Ref;
using platform::DeviceAttitude;
using platform::ScreenOrientation;
using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace {

// A duel screen whose back method waits for the room to be left.
struct DuelCase {
    std::string window;
    std::function<void(GameObject&, bool doLeaveRoom)> addController;
    std::function<bool(GameObject&)> back;
    // Expected active state of the home screen once back has succeeded.
    bool reopensHome;
};

// The lambdas capture nothing but fix T at compile time. The back callable dereferences the found
// component, so addController must have run on the same object first.
template <typename T>
DuelCase Case(std::string window, bool reopensHome) {
    return {std::move(window),
            [](GameObject& o, bool leave) { o.AddComponent<T>()->doLeaveRoom = leave; },
            [](GameObject& o) { return o.GetComponent<T>()->OnBackButton(); }, reopensHome};
}

// Order matters: the last test takes entry 0 and expects it to be the WinnerScreen.
const std::vector<DuelCase>& Cases() {
    static const std::vector<DuelCase> cases = {
        Case<WinnerScreen>("WinnerScreen", true),
        Case<opponentFindScreen>("opponentFindScreen", false),
    };
    return cases;
}

// The duel is played in landscape: a turned device, a landscape canvas, and the home screen
// hidden below the duel's screen.
class DuelBackTest : public ::testing::Test {
  protected:
    DuelBackTest() {
        // The orientation controller comes up locked to portrait; the duel released it.
        OrientationDetector::Instance();
        // The step comes after the detector exists and before the turn, so the portrait lock is in
        // place when it gets released.
        engine.Step(1.0 / 60.0);
        TurnToLandscape();
        GameObject* canvasObject = GameObject::Create("UICanvas");
        scaler = canvasObject->AddComponent<engine::CanvasScaler>();
        scaler->SetReferenceResolution({1136.0f, 640.0f});
        stack = GameObject::Create("StackManager")->AddComponent<StackManager>();
        stack->UICanvas = canvasObject;
        home = GameObject::Create("MainMenu", canvasObject);
        stack->prespawedScreens.emplace_back(home.Get(), true);
        stack->PushScreen(home.Get());
        // Hidden after the push, so the tests start from an inactive home whatever the push did to
        // it.
        home->SetActive(false);
    }
    // These flags are static and outlive the fixture; without the reset a screen that changed them
    // would affect later tests.
    ~DuelBackTest() override {
        InputController::_canInput() = true;
        InputController::isLoading() = false;
    }

    // ASSERT_EQ needs a function returning void, so a constructor can't hold it directly. A
    // failure leaves only this helper, and the caller carries on.
    void TurnToLandscape() {
        OrientationDetector* detector = OrientationDetector::Instance();
        detector->UnlockOrientation(true, 0.0f);
        engine.Step(1.0 / 60.0);
        device.SetAttitude(DeviceAttitude::LandscapeLeft);
        detector->currentOrientation = ScreenOrientation::LandscapeLeft;
        ASSERT_EQ(device.Orientation(), ScreenOrientation::LandscapeLeft);
    }

    GameObject* OpenDuelScreen(const DuelCase& c, bool doLeaveRoom) {
        GameObject* window = GameObject::Create(c.window, stack->UICanvas.Get());
        c.addController(*window, doLeaveRoom);
        stack->PushScreen(window);
        return window;
    }

    // Declaration order is construction order: the world takes the engine, the device takes the
    // world, and teardown runs the other way round.
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    platform::RecordingDeviceOrientation device{&world};
    engine::CanvasScaler* scaler = nullptr;
    StackManager* stack = nullptr;
    Ref<GameObject> home;
};

TEST_F(DuelBackTest, BeforeTheRoomIsLeftTheBackKeyChangesNothing) {
    for (const DuelCase& c : Cases()) {
        SCOPED_TRACE(c.window);
        GameObject* window = OpenDuelScreen(c, false);
        // Counted after the window is open, so requests made during setup don't enter the
        // comparison.
        const std::size_t requests = device.Requests().size();

        EXPECT_FALSE(c.back(*window));
        EXPECT_EQ(scaler->ReferenceResolution().x, 1136.0f);
        EXPECT_EQ(scaler->ReferenceResolution().y, 640.0f);
        EXPECT_EQ(device.Requests().size(), requests) << "no orientation request";
        EXPECT_EQ(device.Orientation(), ScreenOrientation::LandscapeLeft);
        EXPECT_FALSE(home->ActiveSelf());
        EXPECT_EQ(stack->PeekScreenName(), c.window);

        stack->PopScreeen();
        engine::Object::Destroy(window);
    }
}

TEST_F(DuelBackTest, AfterLeavingTheRoomTheScreenTurnsUprightAndOnlyTheResultReopensHome) {
    for (const DuelCase& c : Cases()) {
        SCOPED_TRACE(c.window);
        // A successful back leaves the canvas at 640x1136, the device upright and possibly home
        // active. Without this reset the second round would find the expected portrait values
        // already there, and opponentFindScreen would inherit an active home.
        scaler->SetReferenceResolution({1136.0f, 640.0f});
        TurnToLandscape();
        home->SetActive(false);
        GameObject* window = OpenDuelScreen(c, true);

        EXPECT_TRUE(c.back(*window));
        EXPECT_EQ(scaler->ReferenceResolution().x, 640.0f);
        EXPECT_EQ(scaler->ReferenceResolution().y, 1136.0f);
        EXPECT_EQ(device.Orientation(), ScreenOrientation::Portrait);
        EXPECT_TRUE(OrientationDetector::Instance()->isHardLocked);
        EXPECT_EQ(home->ActiveSelf(), c.reopensHome);

        // Pops down to home whether or not back already removed the window; it relies on MainMenu
        // still being on the stack.
        while (stack->PeekScreenName() != "MainMenu")
            stack->PopScreeen();
        engine::Object::Destroy(window);
    }
}

TEST_F(DuelBackTest, TheBackKeyClosesTheResultScreenOnlyAfterTheRoomWasLeft) {
    GameObject* result = OpenDuelScreen(Cases()[0], false);
    // The Ref tests false once its object is destroyed, which a raw pointer could not show.
    const Ref<GameObject> resultRef(result);

    stack->OnBackButtonPressed(false);
    EXPECT_TRUE(resultRef);
    EXPECT_EQ(stack->PeekScreenName(), "WinnerScreen");

    engine.Step(1.0);
    result->GetComponent<WinnerScreen>()->doLeaveRoom = true;
    stack->OnBackButtonPressed(false);
    EXPECT_FALSE(resultRef) << "the result screen is closed for good";
    EXPECT_EQ(stack->PeekScreenName(), "MainMenu");
    EXPECT_TRUE(home->ActiveSelf());
}

}  // namespace
