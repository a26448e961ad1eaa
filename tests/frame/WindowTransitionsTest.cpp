/*
 * Steps the engine by fixed frames and checks how windows open, close and get destroyed. Opening
 * and closing calls look for a backdrop and a content part, start a fade and a scale effect on
 * them, and the end of the content's shrink destroys the window. A second fixture builds a
 * celebration window whose staged intro slides in, stretches, reveals lists of parts and then
 * opens the static input gate. One test repeats the closing through the window stack of a booted
 * game. Since effects move only with stepped frames, each expected value follows from the time run
 * so far.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CanvasGroup.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/ObjectWorld.h"
#include "engine/Ref.h"
#include "engine/UiComponents.h"
#include "frame/ExtentionMenthods.h"
#include "frame/effects/FadeGameObjectAnim.h"
#include "frame/effects/ScaleGameObjectAnim.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/InputController.h"
#include "frame/windows/PopUpTrasitionAnim.h"
#include "frame/windows/StackManager.h"
#include "game/GameComponents.h"
#include "support/GameHarness.h"

using namespace spotdiff;

using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;
using platform::ScreenOrientation;
using Quillmoor::Controllers::InputController;

namespace {

// Frames of the window effects: two make exactly 0.1 s, so effects of 0.1 s end on time.
constexpr double kFrame = 0.05;
// Frames of the staged intro, fine enough to tell its 0.1 s steps apart.
constexpr double kFineFrame = 0.001;
constexpr float kTolerance = 1e-3f;
// The backdrop as a designer would author it: black at 80 %.
constexpr float kAuthoredAlpha = 0.8f;

// The effects scale the axes alike in these tests, so x stands for the whole scale.
float ScaleX(const GameObject* obj) {
    return obj->rect().LocalScale().x;
}

class WindowTransitionsTest : public ::testing::Test {
  protected:
    WindowTransitionsTest() {
        // Raises the clock's cap on the length of a frame, so the 0.05 s steps count in full.
        engine.GetClock().SetMaximumDeltaTime(1.0);
        engine::RegisterUiComponents(world.Components());
        RegisterGameComponents(world.Components());
        // The loading flag and the input gate are static, so an earlier test could have left them
        // set. Starting with the gate closed also means that an open gate was opened by the code
        // under test.
        InputController::isLoading() = false;
        InputController::EnableInput(false);
    }
    ~WindowTransitionsTest() override { InputController::EnableInput(false); }

    // Frames of `frame` seconds until `seconds` have passed.
    void Run(double seconds, double frame = kFrame) {
        // Rounds because the division can land just below a whole number: 0.15 / 0.05 gives
        // 2.9999999999999996, which a plain cast would turn into two frames instead of three.
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i)
            engine.Step(frame);
    }

    // Plain pointers into the window's tree. They dangle once the window is destroyed, so tests
    // that expect this hold a Ref and ask that instead.
    struct Window {
        GameObject* root = nullptr;
        GameObject* backdrop = nullptr;
        GameObject* content = nullptr;
        engine::Image* image = nullptr;
    };

    // A window with the usual backdrop and content, each carrying its effect.
    Window MakeWindow(const std::string& name = "Popup") {
        Window w;
        w.root = GameObject::Create(name);
        // The opening and closing calls find the parts by name, so "BlackBg" and "MainContent"
        // have to be spelled exactly so.
        w.backdrop = GameObject::Create("BlackBg", w.root);
        w.image = w.backdrop->AddComponent<engine::Image>();
        // Set before the effect is added, so the effect meets the authored alpha and not the
        // image's default.
        w.image->SetColor({0.0f, 0.0f, 0.0f, kAuthoredAlpha});
        w.backdrop->AddComponent<FadeGameObjectAnim>();
        w.content = GameObject::Create("MainContent", w.root);
        // The window is already active, so adding the effect zeroes the content's scale at once.
        w.content->AddComponent<ScaleGameObjectAnim>();
        return w;
    }

    static float Alpha(const Window& w) { return w.image->GetColor().a; }

    // The world is built on the engine, so the engine has to be declared first: it is then
    // constructed before the world and destroyed after it.
    engine::Engine engine;
    engine::ObjectWorld world{engine};
};

// ---- Opening and closing effects --------------------------------------------------------

TEST_F(WindowTransitionsTest, OpeningFadesTheBackdropLinearlyAndGrowsTheContentWithOvershoot) {
    Window w = MakeWindow();
    EXPECT_FLOAT_EQ(ScaleX(w.content), 0.0f);  // zeroed on first activation

    EXPECT_FALSE(ExtentionMenthods::OnWindowSpawned(w.root));
    EXPECT_FLOAT_EQ(Alpha(w), 0.0f);

    Run(0.1);  // the growth waits 0.1 s
    EXPECT_NEAR(ScaleX(w.content), 0.0f, kTolerance);
    Run(0.05);
    // Linear, and a factor on the authored alpha: half of 80 %.
    EXPECT_NEAR(Alpha(w), 0.5f * kAuthoredAlpha, kTolerance);
    Run(0.1);
    // Half-way through the growth the out-back curve is past one.
    EXPECT_GT(ScaleX(w.content), 1.05f);
    Run(0.05);
    EXPECT_NEAR(Alpha(w), kAuthoredAlpha, kTolerance);  // 0.3 s: the fade has ended
    // Now at 0.4 s: 0.1 s of waiting and 0.3 s of growth, so the scale has to be exactly one
    // again.
    Run(0.1);
    EXPECT_EQ(w.content->rect().LocalScale(), (Vector3{1.0f, 1.0f, 1.0f}));
    Run(0.5);
    EXPECT_NEAR(Alpha(w), kAuthoredAlpha, kTolerance);  // never beyond the authored alpha
}

TEST_F(WindowTransitionsTest, ClosingDimsTheBackdropAndShrinksTheContentThenDestroysTheWindow) {
    Window w = MakeWindow();
    ExtentionMenthods::OnWindowSpawned(w.root);
    // Lets the opening finish, so the closing starts from full scale and the authored alpha.
    Run(1.0);
    // The handle turns false when the object is destroyed, which a raw pointer could not show.
    const Ref<GameObject> live(w.root);

    EXPECT_FALSE(ExtentionMenthods::OnWindowDespawned(w.root));
    Run(0.05);
    // In-sine: a third of the way to 0.3 at half the time (1 - cos 45°).
    EXPECT_NEAR(ScaleX(w.content), 1.0f - 0.7f * (1.0f - std::cos(0.25f * 3.14159265f)), 1e-2f);
    // A quarter of the way from full to 0.3 gives a factor of 0.825, so an alpha of 0.66.
    EXPECT_NEAR(Alpha(w), (1.0f - 0.7f * 0.25f) * kAuthoredAlpha, kTolerance);
    EXPECT_TRUE(live);
    Run(0.05);
    EXPECT_FALSE(live);  // the shrink's end destroys the whole window
}

struct PlainWindowCase {
    const char* name;
    // Adds the children to a fresh, active root. It runs before the first snapshot, so whatever
    // the effects do on activation belongs to the baseline.
    std::function<void(GameObject&)> build;
};

TEST_F(WindowTransitionsTest, WindowsWithoutEffectPartsOpenAndCloseUntouched) {
    const std::vector<PlainWindowCase> cases = {
        {"no children", [](GameObject&) {}},
        {"parts without effects",
         [](GameObject& root) {
             GameObject::Create("BlackBg", &root)->AddComponent<engine::Image>();
             GameObject::Create("MainContent", &root);
         }},
        {"effects on other children",
         [](GameObject& root) {
             // The right effects under other names: the name decides whether a child is a part of
             // the window.
             GameObject* bg = GameObject::Create("Backdrop", &root);
             bg->AddComponent<engine::Image>();
             bg->AddComponent<FadeGameObjectAnim>();
             GameObject::Create("Body", &root)->AddComponent<ScaleGameObjectAnim>();
         }},
        {"effects swapped between the parts",
         [](GameObject& root) {
             // The right names with each other's effect: the backdrop is asked for a fade and the
             // content for a scale, so neither finds anything to run.
             GameObject::Create("BlackBg", &root)->AddComponent<ScaleGameObjectAnim>();
             GameObject* content = GameObject::Create("MainContent", &root);
             content->AddComponent<engine::Image>();
             content->AddComponent<FadeGameObjectAnim>();
         }},
        {"a backdrop effect without its image",
         [](GameObject& root) {
             // The fade has no colour to write to here, and the window must still open and close.
             GameObject::Create("BlackBg", &root)->AddComponent<FadeGameObjectAnim>();
         }},
    };
    for (const PlainWindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* root = GameObject::Create("Plain");
        c.build(*root);
        std::vector<Vector3> scales;
        std::vector<float> alphas;
        // Records each child's scale and alpha in child order. Both lists are emptied first, so
        // the same lambda serves before and after.
        const auto snapshot = [&] {
            scales.clear();
            alphas.clear();
            for (GameObject* child : root->Children()) {
                scales.push_back(child->rect().LocalScale());
                const auto* image = child->GetComponent<engine::Image>();
                // A child without an image gets -1, which is no valid alpha, so the two lists stay
                // aligned.
                alphas.push_back(image ? image->GetColor().a : -1.0f);
            }
        };
        // Taken after the build because a scale effect zeroes its object on activation. For those
        // children the unchanged scale is 0, not 1.
        snapshot();
        const std::vector<Vector3> scalesBefore = scales;
        const std::vector<float> alphasBefore = alphas;
        const Ref<GameObject> live(root);

        EXPECT_FALSE(ExtentionMenthods::OnWindowSpawned(root));
        Run(0.5);
        EXPECT_FALSE(ExtentionMenthods::OnWindowDespawned(root));
        Run(0.5);
        // With no shrink to end, nothing destroys the window on closing. This must hold before the
        // snapshot, which reads the root.
        ASSERT_TRUE(live);
        snapshot();
        EXPECT_EQ(scales, scalesBefore);
        EXPECT_EQ(alphas, alphasBefore);
        engine::Object::Destroy(root);
    }
}

TEST_F(WindowTransitionsTest, OpeningTwiceRestartsTheBackdropFadeFromZero) {
    Window w = MakeWindow();
    ExtentionMenthods::OnWindowSpawned(w.root);
    // Two thirds of the 0.3 s fade: the alpha is about 0.53, above the half-way value of 0.4.
    Run(0.2);
    EXPECT_GT(Alpha(w), 0.5f * kAuthoredAlpha);

    ExtentionMenthods::OnWindowSpawned(w.root);
    EXPECT_FLOAT_EQ(Alpha(w), 0.0f);
    // By now the first fade would have reached its 0.3 s end and the full 0.8, while the second is
    // half-way at 0.4.
    Run(0.15);
    // Only the new fade writes: half-way, not where the first would have been.
    EXPECT_NEAR(Alpha(w), 0.5f * kAuthoredAlpha, kTolerance);
    Run(0.15);
    EXPECT_NEAR(Alpha(w), kAuthoredAlpha, kTolerance);
}

TEST_F(WindowTransitionsTest, ContentInsideASafeAreaGrowsAndShrinksToo) {
    GameObject* root = GameObject::Create("Popup");
    // Puts one level between the window and its content, so a search among direct children alone
    // would miss it. There is no backdrop either, so the content's effect has to work without one.
    GameObject* safeArea = GameObject::Create("SafeArea", root);
    GameObject* content = GameObject::Create("MainContent", safeArea);
    content->AddComponent<ScaleGameObjectAnim>();
    const Ref<GameObject> live(root);

    ExtentionMenthods::OnWindowSpawned(root);
    Run(0.5);
    EXPECT_NEAR(ScaleX(content), 1.0f, kTolerance);
    ExtentionMenthods::OnWindowDespawned(root);
    Run(0.1);
    // The shrink destroys the window's root, not merely the content or the safe area around it.
    EXPECT_FALSE(live);
}

// ---- Lifetime of the shrink --------------------------------------------------------------

TEST_F(WindowTransitionsTest, APrePlacedWindowNoLongerExistsATenthOfASecondAfterClosing) {
    Window w = MakeWindow("SettingsPopup");
    ExtentionMenthods::OnWindowSpawned(w.root);
    Run(1.0);
    const Ref<GameObject> live(w.root);

    // The back rule on a pre-placed window: the closing effect, then the window is hidden.
    ExtentionMenthods::OnWindowDespawned(w.root);
    w.root->SetActive(false);
    Run(0.05);
    EXPECT_TRUE(live);  // a hidden window's shrink keeps running
    Run(0.05);
    EXPECT_FALSE(live);
}

// The same through the window stack's back rule, in the booted game.
TEST(WindowTransitionsOnTheStack, APrePlacedWindowIsGoneATenthOfASecondAfterTheBackRule) {
    // Uses the harness instead of the fixture above because the back rule needs the game's window
    // stack.
    engine::GameHarness h;
    GameObject* window = h.PlaceWindow("SettingsPopup", false);
    GameObject* backdrop = GameObject::Create("BlackBg", window);
    backdrop->AddComponent<engine::Image>();
    backdrop->AddComponent<FadeGameObjectAnim>();
    GameObject::Create("MainContent", window)->AddComponent<ScaleGameObjectAnim>();
    const Ref<GameObject> live(window);

    // Getting the same object back shows that the stack shows the placed window and does not
    // create another.
    ASSERT_EQ(h.Stack().SpawnUIScreen("SettingsPopup", false, 0, true), window);
    h.Advance(1.0);
    EXPECT_NEAR(ScaleX(window->FindChild("MainContent")), 1.0f, kTolerance);

    h.Stack().OnBackButtonPressed(true);
    EXPECT_FALSE(window->ActiveSelf());  // hidden by the rule, in the same call
    h.Advance(0.05);
    EXPECT_TRUE(live);
    // Six frames of 1/60 s add up to a hair under 0.1 s in floating point, so the shrink
    // ends in the frame that crosses 0.1 s.
    h.Advance(0.05);
    h.Frame();
    EXPECT_FALSE(live);
    // The closed window has left the stack too, with the main menu remaining.
    EXPECT_EQ(h.StackNames(), std::vector<std::string>{"MainMenu"});
}

TEST_F(WindowTransitionsTest, AWindowReopenedDuringItsShrinkIsKeptAndGrowsAgain) {
    Window w = MakeWindow("SettingsPopup");
    ExtentionMenthods::OnWindowSpawned(w.root);
    Run(1.0);
    const Ref<GameObject> live(w.root);

    ExtentionMenthods::OnWindowDespawned(w.root);
    w.root->SetActive(false);
    // Half of the shrink, so the destruction is still due 0.05 s later when the window is opened
    // again.
    Run(0.05);
    w.root->SetActive(true);
    ExtentionMenthods::OnWindowSpawned(w.root);
    // Runs far past that moment: a completion that was not called off would have destroyed the
    // window by now.
    Run(1.0);
    ASSERT_TRUE(live);
    EXPECT_NEAR(ScaleX(w.content), 1.0f, kTolerance);
    // The backdrop was dimmed when it was reopened. Reaching 0.8 again shows that the new fade did
    // not take the dimmed alpha as its full value.
    EXPECT_NEAR(Alpha(w), kAuthoredAlpha, kTolerance);
}

TEST_F(WindowTransitionsTest, AShrinkWhoseWindowIsDestroyedFirstIsDroppedWithoutItsCompletion) {
    struct Case {
        const char* name;
        bool windowIsParent;  // false: the object to destroy lies outside the content's tree
    };
    for (const Case c : {Case{"loaded window destroyed by the back rule", true},
                         Case{"object to destroy elsewhere in the scene", false}}) {
        SCOPED_TRACE(c.name);
        Window w = MakeWindow();
        ExtentionMenthods::OnWindowSpawned(w.root);
        Run(1.0);
        GameObject* doomed = c.windowIsParent ? w.root : GameObject::Create("Elsewhere");
        GameObject* bystander = GameObject::Create("Bystander");
        const Ref<GameObject> liveRoot(w.root);
        const Ref<GameObject> liveContent(w.content);
        const Ref<GameObject> liveBystander(bystander);

        // Calls the effect directly, because the usual closing call takes the window itself and
        // could not name an object elsewhere as the one to destroy.
        w.content->GetComponent<ScaleGameObjectAnim>()->DoScaleDownAnim(doomed, 0.0f);
        // Stops inside the 0.1 s shrink, so its completion is still pending when the target goes.
        Run(0.05);
        const float scaleWhenDropped = liveContent ? ScaleX(w.content) : 0.0f;
        engine::Object::Destroy(doomed);
        Run(0.5);

        EXPECT_TRUE(liveBystander);  // the completion destroys nothing
        // As a child the content dies with its window; when the target lies elsewhere the content
        // survives.
        EXPECT_EQ(static_cast<bool>(liveContent), !c.windowIsParent);
        if (liveContent) {  // the shrink stopped where it was
            EXPECT_FLOAT_EQ(ScaleX(w.content), scaleWhenDropped);
        }
        engine::Object::Destroy(bystander);
        // Goes through the handle because in the first case the window is already gone and w.root
        // dangles.
        engine::Object::Destroy(liveRoot);
    }
}

TEST_F(WindowTransitionsTest, ContentIsZeroedOnlyOnItsFirstActivation) {
    GameObject* root = GameObject::Create("Popup");
    // Hidden before the effect is added, as adding it to an active object would be the first
    // activation.
    root->SetActive(false);
    GameObject* content = GameObject::Create("MainContent", root);
    auto* effect = content->AddComponent<ScaleGameObjectAnim>();
    EXPECT_FLOAT_EQ(ScaleX(content), 1.0f);  // not yet active
    EXPECT_FALSE(effect->currentTransform);

    root->SetActive(true);
    EXPECT_FLOAT_EQ(ScaleX(content), 0.0f);
    EXPECT_EQ(effect->currentTransform.Get(), content);

    root->SetActive(false);
    // Neither 0 nor 1, so both a second zeroing and a reset to full size would be noticed.
    content->rect().SetLocalScale({0.5f, 0.5f, 0.5f});
    root->SetActive(true);
    EXPECT_FLOAT_EQ(ScaleX(content), 0.5f);  // shown again: grows from where it was left
    effect->DoScaleUpAnim(0.1f);
    // The argument above is the wait before the growth, so the scale has not moved yet. The next
    // 0.3 s are the growth itself.
    Run(0.1);
    EXPECT_NEAR(ScaleX(content), 0.5f, kTolerance);
    Run(0.3);
    EXPECT_NEAR(ScaleX(content), 1.0f, kTolerance);
}

// ---- Staged intro and closing ------------------------------------------------------------

// A celebration window: content stretched over the window, an inner panel, a key panel and
// the white image, a hidden header with its two children, and lists of revealed parts.
class StagedIntroTest : public WindowTransitionsTest {
  protected:
    StagedIntroTest() {
        detector = OrientationDetector::Instance();
        engine.Step(kFrame);  // its start-up forces portrait
        // No rotation during the test: the periodic check must not change the orientation.
        detector->isOrientationLocked = true;
    }

    // Writes the field directly, so a test picks the orientation without a rotation taking place.
    // Set it before Build, since the window reads it when it is activated.
    void SetOrientation(ScreenOrientation o) { detector->currentOrientation = o; }
    // The intro chains animations from completions, each a frame after the last: fine
    // frames keep that drift far below its 0.1 s steps.
    void RunIntro(double seconds) { Run(seconds, kFineFrame); }

    GameObject* Part(const std::string& name, GameObject* parent, bool shown = true) {
        GameObject* obj = GameObject::Create(name, parent);
        obj->SetActive(shown);
        return obj;
    }

    // Builds the window hidden and shows it, as the stack does.
    void Build(int fadedParts, int videoButtons, int grownParts) {
        root = GameObject::Create("LevelCompletedPopup_New");
        // Hidden until the end, because activation already uses the fields assigned below to place
        // the content and the white image.
        root->SetActive(false);
        // The height of 1000 returns later as TransformHight, and its half as the 500 in the
        // stretch targets.
        root->rect().SetSizeDelta({640.0f, 1000.0f});
        anim = root->AddComponent<PopUpTrasitionAnim>();

        GameObject* main = Part("MainContent", root);
        // Stretched over the parent with no size of its own, so both offsets are zero at rest and
        // a slide shows as the same shift in each.
        main->rect().SetAnchorMin({0.0f, 0.0f});
        main->rect().SetAnchorMax({1.0f, 1.0f});
        main->rect().SetSizeDelta({0.0f, 0.0f});
        GameObject* content = Part("Content", main);
        content->rect().SetAnchorMin({0.0f, 0.0f});
        content->rect().SetAnchorMax({1.0f, 1.0f});
        content->rect().SetSizeDelta({0.0f, 0.0f});
        GameObject* key = Part("KeyPanel", content);
        // Away from the origin, so the white image visibly has to move to reach it.
        key->rect().SetAnchoredPosition({30.0f, 120.0f});
        GameObject* white = Part("WhiteImage", content);
        white->rect().SetSizeDelta({200.0f, 10.0f});
        GameObject* header = Part("Header", content, false);
        // Starts with the portrait child shown and the landscape one hidden, so the landscape case
        // has to swap them.
        Part("weldone_Screen_Anim_SPL_landscape", header, false);
        Part("weldone_Screen_Anim_SPL", header);

        anim->MainContent = main;
        anim->Content = content;
        anim->KeyPanel = key;
        anim->WhiteImageToStretch = white;
        anim->TopContentAnim = header;
        // Top and Bottom differ, so the closing test can tell which edge each one moves.
        anim->Top = 100.0f;
        anim->Bottom = 50.0f;
        for (int i = 0; i < fadedParts; ++i) {
            GameObject* part = Part("Faded" + std::to_string(i), content);
            // Faded parts start at alpha 0, video buttons and grown parts at scale 0, so a part
            // that was never revealed stays recognisable at the end.
            part->AddComponent<engine::CanvasGroup>()->SetAlpha(0.0f);
            anim->AlphaBendList.emplace_back(part);
        }
        for (int i = 0; i < videoButtons; ++i) {
            GameObject* button = Part("Video" + std::to_string(i), content);
            button->rect().SetLocalScale({0.0f, 0.0f, 0.0f});
            anim->WatchVideoBtn.emplace_back(button);
        }
        for (int i = 0; i < grownParts; ++i) {
            GameObject* part = Part("Grown" + std::to_string(i), content);
            part->rect().SetLocalScale({0.0f, 0.0f, 0.0f});
            anim->ScaleBendList.emplace_back(part);
        }
        // This activation places the content off to the left, closes the input gate and moves the
        // white image to the key panel. The intro itself waits for SpawnAnim.
        root->SetActive(true);
    }

    GameObject* Child(const std::string& path) const { return root->FindChild(path); }

    // Runs frames until the input gate opens; the seconds that took, or -1 within `limit`.
    double SecondsUntilInputOpens(double limit) {
        // Steps before it looks, so the smallest result is one frame, even for a gate that was
        // open already. A caller that cares about this checks the gate first.
        for (double t = 0.0; t < limit; t += kFineFrame) {
            engine.Step(kFineFrame);
            if (InputController::canInput())
                return t + kFineFrame;
        }
        return -1.0;
    }

    OrientationDetector* detector = nullptr;
    GameObject* root = nullptr;
    PopUpTrasitionAnim* anim = nullptr;
};

TEST_F(StagedIntroTest, TheIntroSlidesInFromTheOrientationsDistanceAndRevealsTheHeader) {
    struct Case {
        ScreenOrientation orientation;
        // How far to the left the content starts: 1400 in landscape and 1000 in portrait.
        float from;
        bool landscapeHeader;
    };
    for (const Case c : {Case{ScreenOrientation::LandscapeLeft, 1400.0f, true},
                         Case{ScreenOrientation::Portrait, 1000.0f, false}}) {
        SCOPED_TRACE(c.from);
        SetOrientation(c.orientation);
        Build(0, 0, 0);
        GameObject* main = Child("MainContent");
        GameObject* white = Child("MainContent/Content/WhiteImage");
        GameObject* header = Child("MainContent/Content/Header");

        // On activation: placed off to the left, input closed, white image at the key panel.
        EXPECT_FLOAT_EQ(anim->MainContentAnimFrom, c.from);
        EXPECT_EQ(main->rect().OffsetMin(), (Vector2{-c.from, 0.0f}));
        EXPECT_EQ(main->rect().OffsetMax(), (Vector2{-c.from, 0.0f}));
        EXPECT_FLOAT_EQ(anim->TransformHight, 1000.0f);
        EXPECT_FALSE(InputController::canInput());
        const Vector3 keyAt = Child("MainContent/Content/KeyPanel")->rect().Position();
        EXPECT_NEAR(white->rect().Position().x, keyAt.x, kTolerance);
        EXPECT_NEAR(white->rect().Position().y, keyAt.y, kTolerance);

        anim->SpawnAnim();
        RunIntro(0.25);
        // In landscape the slide covers 1400 in 0.5 s, which is 2.8 per fine frame, so a tolerance
        // of 5 allows for less than two frames.
        EXPECT_NEAR(main->rect().OffsetMin().x, -c.from / 2.0f, 5.0f);  // linear
        RunIntro(0.26);
        EXPECT_NEAR(main->rect().OffsetMin().x, 0.0f, kTolerance);
        EXPECT_NEAR(main->rect().OffsetMax().x, 0.0f, kTolerance);

        // After BetweenDelay the white image stretches to the size the orientation asks
        // for, and the header comes 0.15 s into the stretch.
        const Vector2 start = white->rect().SizeDelta();
        const float y = white->rect().AnchoredPosition().y;
        // In landscape the width goes to 1400, while in portrait it stays at 200. The height
        // follows from the image's own position: with y at 120 it is (120 + 500) * 2 = 1240.
        const Vector2 target{c.landscapeHeader ? (200.0f + 500.0f) * 2.0f : 200.0f,
                             (y + 500.0f) * 2.0f};
        // Brings the total to 1.0 s, the end of the pause after the slide: nothing has stretched
        // and the header is still hidden.
        RunIntro(0.49);
        EXPECT_FALSE(header->ActiveSelf());
        EXPECT_EQ(white->rect().SizeDelta(), start);
        // At 1.25 s the 0.5 s stretch is half-way, and the header has been up since about 1.15 s.
        RunIntro(0.25);
        EXPECT_TRUE(header->ActiveSelf());
        EXPECT_EQ(header->FindChild("weldone_Screen_Anim_SPL_landscape")->ActiveSelf(),
                  c.landscapeHeader);
        EXPECT_EQ(header->FindChild("weldone_Screen_Anim_SPL")->ActiveSelf(), !c.landscapeHeader);
        EXPECT_NEAR(white->rect().SizeDelta().y, (start.y + target.y) / 2.0f, 10.0f);  // linear
        RunIntro(0.27);
        EXPECT_NEAR(white->rect().SizeDelta().x, target.x, kTolerance);
        EXPECT_NEAR(white->rect().SizeDelta().y, target.y, kTolerance);
        EXPECT_FALSE(InputController::canInput());

        // Well past the end of this intro, which has no lists to reveal and takes about 2.65 s.
        RunIntro(3.0);
        EXPECT_TRUE(InputController::canInput());
        engine::Object::Destroy(root);
    }
}

TEST_F(StagedIntroTest, EachRevealListAddsItsStepsAndAnEmptyListSkipsItsWait) {
    struct Case {
        const char* name;
        int faded, video, grown;
        // From SpawnAnim: slide 0.5, pause 0.5, header 0.15 + 1, the lists' steps, then the
        // final 0.5 s block.
        double opensAfter;
    };
    // A faded list costs 0.1 s per part and 0.5 s once, a video list 0.1 s per button and 1.5 s
    // once, a grown list 0.1 s per part. The last row is 1.0 + 1.15 + 0.6 + 1.7 + 0.1 + 0.5 = 5.05
    // s.
    const std::vector<Case> cases = {
        {"all lists empty", 0, 0, 0, 1.0 + 1.15 + 0.5},
        {"two faded parts", 2, 0, 0, 1.0 + 1.15 + 0.2 + 0.5 + 0.5},
        {"one video button", 0, 1, 0, 1.0 + 1.15 + 0.1 + 1.5 + 0.5},
        {"three grown parts", 0, 0, 3, 1.0 + 1.15 + 0.3 + 0.5},
        {"everything", 1, 2, 1, 1.0 + 1.15 + 0.1 + 0.5 + 0.2 + 1.5 + 0.1 + 0.5},
    };
    SetOrientation(ScreenOrientation::Portrait);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.faded, c.video, c.grown);
        anim->SpawnAnim();
        // The tolerance is half of a 0.1 s step: it takes in the frames lost between chained
        // animations but still catches a missing or extra part.
        EXPECT_NEAR(SecondsUntilInputOpens(10.0), c.opensAfter, 0.05);
        RunIntro(0.5);
        for (const auto& part : anim->AlphaBendList)
            EXPECT_FLOAT_EQ(part->GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f);
        for (const auto& list : {anim->WatchVideoBtn, anim->ScaleBendList}) {
            for (const auto& part : list)
                EXPECT_NEAR(ScaleX(part.Get()), 1.0f, kTolerance);
        }
        engine::Object::Destroy(root);
    }
}

TEST_F(StagedIntroTest, MissingPartsAreSkippedAndTheIntroKeepsItsTiming) {
    SetOrientation(ScreenOrientation::LandscapeLeft);
    Build(0, 0, 0);
    anim->WhiteImageToStretch.Reset();
    anim->TopContentAnim.Reset();
    // An empty entry in an otherwise empty list: the list counts as filled, but there is no part
    // to fade.
    anim->AlphaBendList.emplace_back(nullptr);
    anim->SpawnAnim();
    // The missing image and header still take their 1.15 s. The empty entry adds no 0.1 s step,
    // yet its list still costs the 0.5 s wait, which gives 3.15 s in total.
    EXPECT_NEAR(SecondsUntilInputOpens(10.0), 1.0 + 1.15 + 0.5 + 0.5, 0.02);
}

TEST_F(StagedIntroTest, HiddenPartsAreSkippedExceptVideoButtons) {
    SetOrientation(ScreenOrientation::Portrait);
    Build(2, 1, 2);
    anim->AlphaBendList[1]->SetActive(false);
    anim->WatchVideoBtn[0]->SetActive(false);
    anim->ScaleBendList[0]->SetActive(false);
    anim->SpawnAnim();
    // A hidden faded or grown part takes no step: one faded part (0.1 + 0.5), one video
    // button (0.1 + 1.5), one grown part (0.1).
    EXPECT_NEAR(SecondsUntilInputOpens(10.0), 1.0 + 1.15 + 0.6 + 1.6 + 0.1 + 0.5, 0.05);
    RunIntro(0.5);
    EXPECT_FLOAT_EQ(anim->AlphaBendList[0]->GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f);
    // A hidden part is left as it was, not revealed behind the scenes, so it keeps its alpha of 0.
    EXPECT_FLOAT_EQ(anim->AlphaBendList[1]->GetComponent<engine::CanvasGroup>()->Alpha(), 0.0f);
    EXPECT_NEAR(ScaleX(anim->WatchVideoBtn[0].Get()), 1.0f, kTolerance);  // shown or not
    EXPECT_FLOAT_EQ(ScaleX(anim->ScaleBendList[0].Get()), 0.0f);
    EXPECT_NEAR(ScaleX(anim->ScaleBendList[1].Get()), 1.0f, kTolerance);
}

TEST_F(StagedIntroTest, TheGateOpensWhenTheIntroCannotFinish) {
    struct Case {
        const char* name;
        // Run right after Build, with the gate closed; it brings about the way in which the intro
        // fails to finish.
        std::function<void()> interrupt;
        // The longest time the gate may stay closed after the interruption. One frame for a window
        // that goes away, the start timeout for one that just sits there.
        double opensWithin;
    };
    // The lambdas capture this and not the pointers, so each reads the anim and root that Build
    // has set for its own pass.
    const std::vector<Case> cases = {
        {"window hidden mid-intro",
         [this] {
             anim->SpawnAnim();
             RunIntro(1.5);
             root->SetActive(false);
         },
         kFrame},
        {"window destroyed before the intro starts", [this] { engine::Object::Destroy(root); },
         kFrame},
        {"intro never started", [] {}, PopUpTrasitionAnim::kIntroStartTimeout + 0.05},
    };
    SetOrientation(ScreenOrientation::Portrait);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(1, 1, 1);
        const Ref<GameObject> liveRoot(root);
        // From the second pass on, the gate was left open by the one before, so this also shows
        // that activation closes it.
        EXPECT_FALSE(InputController::canInput());
        c.interrupt();
        // Zero if the interruption opened the gate within the call itself. A result of -1 means it
        // never opened and fails the next check.
        const double opened = InputController::canInput() ? 0.0 : SecondsUntilInputOpens(10.0);
        EXPECT_GE(opened, 0.0);
        EXPECT_LE(opened, c.opensWithin);
        if (c.opensWithin > 1.0) {  // the fail-safe, not earlier
            EXPECT_GT(opened, PopUpTrasitionAnim::kIntroStartTimeout - 0.05);
        }
        RunIntro(3.0);
        EXPECT_TRUE(InputController::canInput());  // nothing closes it later
        // The second case has already destroyed its window, so the handle is used in place of the
        // dangling root.
        engine::Object::Destroy(liveRoot);
    }
}

TEST_F(StagedIntroTest, AnIntroStartedLateStillEndsWithItsTimedBlock) {
    SetOrientation(ScreenOrientation::Portrait);
    Build(0, 0, 0);
    RunIntro(PopUpTrasitionAnim::kIntroStartTimeout + 0.1);
    EXPECT_TRUE(InputController::canInput());  // the fail-safe opened it
    anim->SpawnAnim();
    // Without lists the final 0.5 s block runs from 2.15 s to 2.65 s. At 2.3 s it holds the gate
    // closed again, although the fail-safe had opened it, and at 2.8 s it has let go.
    RunIntro(2.3);
    EXPECT_FALSE(InputController::canInput());  // the intro's final block
    RunIntro(0.5);
    EXPECT_TRUE(InputController::canInput());
}

TEST_F(StagedIntroTest, TheClosingCollapsesThePanelThenSlidesTheContentOutToTheRight) {
    SetOrientation(ScreenOrientation::LandscapeLeft);
    Build(0, 0, 0);
    anim->SpawnAnim();
    // The intro takes about 2.65 s, so it is over and the content rests at zero before the closing
    // starts.
    RunIntro(4.0);
    GameObject* main = Child("MainContent");
    GameObject* content = Child("MainContent/Content");

    anim->DispawnAnim();
    RunIntro(0.25);
    // The top edge moves down by Top and the bottom edge up by Bottom, so at half the 0.5 s they
    // are at -50 and 25.
    EXPECT_NEAR(content->rect().OffsetMax().y, -50.0f, 1.0f);  // half of Top, linear
    EXPECT_NEAR(content->rect().OffsetMin().y, 25.0f, 1.0f);
    RunIntro(0.26);
    EXPECT_NEAR(content->rect().OffsetMax().y, -100.0f, kTolerance);
    EXPECT_NEAR(content->rect().OffsetMin().y, 50.0f, kTolerance);
    // At 0.99 s in total the pause is about to end, and the content must not have moved sideways
    // yet.
    RunIntro(0.48);  // BetweenDelay
    EXPECT_NEAR(main->rect().AnchoredPosition().x, 0.0f, kTolerance);
    RunIntro(0.26);
    // The slide leaves towards positive x, the side opposite to where the intro came from, over
    // the same 1400 in 0.5 s.
    EXPECT_NEAR(main->rect().AnchoredPosition().x, 700.0f, 10.0f);  // linear
    RunIntro(0.27);
    EXPECT_NEAR(main->rect().AnchoredPosition().x, 1400.0f, kTolerance);
    EXPECT_TRUE(root->ActiveSelf());  // nothing hidden or destroyed
}

TEST_F(StagedIntroTest, TheAuthoredFieldsSurviveACloneAndPointIntoTheCopy) {
    SetOrientation(ScreenOrientation::Portrait);
    Build(1, 1, 1);
    // Changed from the 0.5 s seen in the intro's timing, so a copy that fell back to the default
    // would be caught.
    anim->BetweenDelay = 0.25f;
    GameObject* copy = engine::Object::Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<PopUpTrasitionAnim>();
    ASSERT_NE(copied, nullptr);
    // References inside the window have to lead to the copy's own parts; a copy that kept the old
    // ones would animate the original window.
    EXPECT_EQ(copied->MainContent.Get(), copy->FindChild("MainContent"));
    EXPECT_EQ(copied->WhiteImageToStretch.Get(), copy->FindChild("MainContent/Content/WhiteImage"));
    EXPECT_EQ(copied->TopContentAnim.Get(), copy->FindChild("MainContent/Content/Header"));
    // Stops the test here if the list came over empty, before the first entry is read.
    ASSERT_EQ(copied->AlphaBendList.size(), 1u);
    EXPECT_EQ(copied->AlphaBendList[0].Get(), copy->FindChild("MainContent/Content/Faded0"));
    EXPECT_EQ(copied->ScaleBendList[0].Get(), copy->FindChild("MainContent/Content/Grown0"));
    EXPECT_FLOAT_EQ(copied->BetweenDelay, 0.25f);
    EXPECT_FLOAT_EQ(copied->Top, 100.0f);
}

}  // namespace
