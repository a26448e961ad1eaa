#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "MainSceneFixture.h"
#include "app/AppHost.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "frame/effects/FadeGameObjectAnim.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"

using namespace spotdiff;

namespace desktop {

using namespace engine;

namespace {

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

constexpr const char* kPlay = "UICanvas/MainMenu/Columns/Right/Card/Controls/Play";
constexpr const char* kPopup = "UICanvas/ShowcasePopup";

// The program's default view, headless on a manual clock with the build's interface art:
// the main scene with its home screen, drawn into an offscreen target so a test
// can look at the pixels too.
class FrameOnDesktopTest : public test::MainSceneFixture {
  protected:
    void SetUp() override { OpenMainScene(); }

    // The sample popup opened by name through the window stack, as a control's action opens
    // a window; the checks start on the popup's first frame. (Play opens the level screen.)
    void OpenThePopup() {
        ASSERT_NE(StackManager::Instance()->SpawnUIScreen("ShowcasePopup", false, 0.0f, true),
                  nullptr);
        Frames(1);
    }

    void Escape() {
        host_->GetInput().PressBack();
        Frames(1);
    }

    // Brightness of the drawn pixel at a world point: the sum of its channels.
    int Brightness(Vector2 world) const {
        const Color32 c = target_->AtWorld(world);
        return c.r + c.g + c.b;
    }
};

TEST_F(FrameOnDesktopTest, TheMainSceneConnectsItsHomeScreenToTheFrame) {
    GameObject* canvas = host_->InterfaceRoot();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Name(), "UICanvas");
    const auto* scaler = canvas->GetComponent<CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->ReferenceResolution(), (Vector2{640, 1136}));

    StackManager* stack = StackManager::Instance();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->UICanvas.Get(), canvas);
    EXPECT_NE(StackManager::GetWindowLibrary(), nullptr);
    ASSERT_EQ(stack->GameWindowStack.size(), 1u);
    EXPECT_EQ(Top(), "MainMenu");
    // Pre-placed as a full screen, so the back rule never destroys it.
    const auto* record = stack->GetPrespawnedScreenData(stack->PeekScreen());
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isScreen);
    EXPECT_TRUE(InputController::canInput());
}

TEST_F(FrameOnDesktopTest, ThePopupOpensWithItsTransitionsAndEscapeClosesIt) {
    OpenThePopup();
    ASSERT_EQ(Top(), "ShowcasePopup");
    GameObject* popup = GameObject::Find(kPopup);
    ASSERT_NE(popup, nullptr);
    const Ref<GameObject> popupRef(popup);
    GameObject* content = popup->FindChild("MainContent");
    auto* backdrop = popup->FindChild("BlackBg")->GetComponent<FadeGameObjectAnim>();
    const auto* backdropImage = popup->FindChild("BlackBg")->GetComponent<Image>();
    ASSERT_NE(content, nullptr);
    ASSERT_NE(backdrop, nullptr);

    // The backdrop fades in from nothing; the content has not grown yet.
    EXPECT_LT(backdrop->DrawnAlpha(), 0.2f);
    EXPECT_LT(content->rect().LocalScale().x, 0.1f);

    Seconds(0.1);
    const float early = backdrop->DrawnAlpha();
    EXPECT_GT(early, 0.2f);
    EXPECT_LT(early, 1.0f);
    EXPECT_GT(backdropImage->GetColor().a, 0.0f);
    EXPECT_LT(backdropImage->GetColor().a, 0.7f) << "the authored 70 % is the fade's ceiling";

    Seconds(0.35);  // 0.45 s after the opening: both transitions are over
    EXPECT_FLOAT_EQ(backdrop->DrawnAlpha(), 1.0f);
    EXPECT_NEAR(backdropImage->GetColor().a, 0.7f, 0.01f);
    EXPECT_FLOAT_EQ(content->rect().LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(content->rect().LocalScale().y, 1.0f);

    // The home screen below is covered: a click on Play now lands on the backdrop.
    Click(kPlay);
    EXPECT_EQ(StackManager::Instance()->GameWindowStack.size(), 2u);

    Escape();
    Frames(2);
    EXPECT_EQ(Top(), "MainMenu");
    EXPECT_FALSE(popupRef) << "a loaded popup is destroyed when it closes";
    EXPECT_EQ(GameObject::Find(kPopup), nullptr);
    EXPECT_TRUE(GameObject::Find("UICanvas/MainMenu")->ActiveInHierarchy());
}

TEST_F(FrameOnDesktopTest, ThePopupsCloseButtonClosesItThroughTheBackRule) {
    OpenThePopup();
    Seconds(0.5);
    Click("UICanvas/ShowcasePopup/MainContent/BtnClose");
    Frames(2);
    EXPECT_EQ(Top(), "MainMenu");
    EXPECT_EQ(GameObject::Find(kPopup), nullptr);
}

TEST_F(FrameOnDesktopTest, EscapeOnTheHomeScreenOffersToQuitAndNoTakesItBack) {
    Escape();
    ASSERT_EQ(Top(), "QuitGamePopup");
    ASSERT_NE(GameObject::Find("UICanvas/QuitGamePopup/MainContent/BtnNo"), nullptr);
    Seconds(0.5);
    Click("UICanvas/QuitGamePopup/MainContent/BtnNo");
    Seconds(1.0);  // the button's action runs after its short block
    EXPECT_EQ(Top(), "MainMenu");
    EXPECT_EQ(GameObject::Find("UICanvas/QuitGamePopup"), nullptr);
    EXPECT_TRUE(InputController::canInput());

    // Escape twice: the offer opens and the second press closes it by the back rule.
    Escape();
    ASSERT_EQ(Top(), "QuitGamePopup");
    Escape();
    Frames(1);
    EXPECT_EQ(Top(), "MainMenu");
}

TEST_F(FrameOnDesktopTest, MidFadeTheDimBackdropIsDrawnOverTheMenu) {
    // A point of the home screen's backdrop, away from the popup's panel.
    const Vector2 corner{20.0f, 20.0f};
    const int menu = Brightness(corner);
    ASSERT_GT(menu, 300) << "the home screen's backdrop is a light gradient";

    OpenThePopup();
    Seconds(0.1);
    const int midFade = Brightness(corner);
    Seconds(0.4);
    const int settled = Brightness(corner);

    EXPECT_LT(midFade, menu) << "the backdrop dims the menu as it fades in";
    EXPECT_GT(midFade, settled) << "mid-fade it is lighter than at its full dimming";
    // At full fade 70 % black lies over the menu: about 30 % of its brightness is left.
    EXPECT_NEAR(static_cast<double>(settled), 0.3 * menu, 0.05 * menu);
}

}  // namespace
}  // namespace desktop
