// The shipped level screen's portrait and landscape layouts and the switch between them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/CanvasScaler.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/ScrollRect.h"
#include "engine/SettingsStore.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/LevelScreenLayout.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"

using namespace spotdiff;
using platform::ScreenOrientation;

namespace {

// The screen, opened without a level (nothing of the start runs), on a screen `width` x 640
// in landscape terms or 640 x 1136 in portrait, with the canvas fitted as the orientation
// handler fits it.
class LevelScreenLayoutTest : public ::testing::Test {
  protected:
    // Starts from scratch on each call, so one test can open several screens in turn. A `screen`
    // pointer or object taken before the call is no longer valid after it.
    void Open(int landscapeWidth = 1136) {
        screen = nullptr;
        // Destroys the old harness before the new one is built; a plain assignment would construct
        // the second while the first was still alive.
        harness.reset();
        harness = std::make_unique<engine::GameHarness>();
        engine::GameHarness& h = *harness;
        // The canvas is fitted to landscape before the window is spawned, although the screen
        // itself comes up showing its portrait objects.
        FitScreen(false, landscapeWidth);
        engine::GameObject* window = h.Stack().SpawnUIScreen("Gameplay", false, 0, true);
        ASSERT_NE(window, nullptr);
        screen = window->GetComponent<Gameplay>();
        // With its routines stopped, the screen does not name its scroll contents itself, so the
        // loop below does it: each content is the parent of its picture holder.
        screen->StopAllCoroutines();
        for (auto [content, holder] : {std::pair{&screen->scrollContent_1(), screen->parent_1()},
                                       std::pair{&screen->scrollContent_2(), screen->parent_2()},
                                       std::pair{&screen->scrollContent_1L(), screen->parent_1L()},
                                       std::pair{&screen->scrollContent_2L(), screen->parent_2L()}})
            *content = holder->Parent();
        h.Frame();
    }
    // The screen's shape and the canvas fitted to it: 640 wide in portrait, 640 high in
    // landscape.
    void FitScreen(bool portrait, int landscapeWidth = 1136) {
        // landscapeWidth has no effect in portrait, where the size is fixed.
        if (portrait)
            harness->World().SetScreenSize(640, 1136);
        else
            harness->World().SetScreenSize(landscapeWidth, 640);
        // The reference size and the match value must change together. Match 0 scales by width and
        // 1 by height: a 1500 x 640 screen against the 1136 x 640 reference has scale 640 / 640 =
        // 1, so the canvas becomes 1500 wide.
        auto* scaler = harness->Canvas()->GetComponent<engine::CanvasScaler>();
        scaler->SetReferenceResolution(portrait ? engine::Vector2{640.0f, 1136.0f}
                                                : engine::Vector2{1136.0f, 640.0f});
        scaler->SetMatchWidthOrHeight(portrait ? 0.0f : 1.0f);
    }
    // Tells the screen about a turn without resizing anything; a test that measures against the
    // canvas edges calls FitScreen first. The frames afterwards let the change settle before it is
    // checked.
    void Turn(ScreenOrientation orientation) {
        screen->onOrientationChanged(orientation);
        for (int i = 0; i < 4; ++i)
            harness->Frame();
    }
    // The rectangle of the scroll view itself. Zoom and pan act on the content inside it, so the
    // two scales are checked separately.
    engine::RectTransform& View(const engine::Ref<engine::ScrollRect>& view) {
        return view->gameObject()->rect();
    }

    // Owns the world in which `screen` lives; `screen` is only borrowed from it.
    std::unique_ptr<engine::GameHarness> harness;
    Gameplay* screen = nullptr;
};

// The expected scale is width / 1300 capped at 1, and the pictures' offset of 325 shrinks with it.
TEST_F(LevelScreenLayoutTest, LandscapeScalesThePicturesByTheCanvasWidthOverTheReferenceWidth) {
    struct Case {
        int width;
        float scale;
        float x;  // of the second picture; the first is at -x
    };
    // For 1136 the scale is about 0.874 and the offset 325 * 1136 / 1300 = 284. At 1300 the scale
    // reaches 1, and 1500 shows that a wider canvas enlarges nothing further.
    for (const Case& c : std::vector<Case>{
             {1136, 1136.0f / 1300.0f, 284.0f}, {1300, 1.0f, 325.0f}, {1500, 1.0f, 325.0f}}) {
        SCOPED_TRACE(c.width);
        Open(c.width);
        Turn(ScreenOrientation::LandscapeLeft);
        EXPECT_FALSE(screen->isPortrait());
        EXPECT_TRUE(screen->landscapeModeObj()->ActiveSelf());
        EXPECT_FALSE(screen->portraitModeObj()->ActiveSelf());
        EXPECT_NEAR(View(screen->scrollRect_1L()).LocalScale().x, c.scale, 1e-4f);
        EXPECT_NEAR(View(screen->scrollRect_2L()).LocalScale().y, c.scale, 1e-4f);
        EXPECT_NEAR(View(screen->scrollRect_1L()).AnchoredPosition().x, -c.x, 0.1f);
        EXPECT_NEAR(View(screen->scrollRect_2L()).AnchoredPosition().x, c.x, 0.1f);
        // Side by side within the screen.
        const auto left = View(screen->scrollRect_1L()).WorldCorners();
        // Corner 0 is the lower left and corner 2 the upper right, so left[2].x against right[0].x
        // compares the two facing edges.
        const auto right = View(screen->scrollRect_2L()).WorldCorners();
        EXPECT_LT(left[2].x, right[0].x);
        EXPECT_FLOAT_EQ(left[0].y, right[0].y);
        // Between the top row and the bottom row, however wide the canvas.
        const engine::GameObject* hud = screen->gameObject()->FindChild("HUD");
        // The small allowance lets the edges touch exactly despite float rounding.
        EXPECT_LE(left[2].y, hud->FindChild("TopBar")->rect().WorldCorners()[0].y + 1e-3f);
        // In landscape TopPanel is the bottom row, whatever its name suggests, so its upper edge
        // limits the pictures from below.
        EXPECT_GE(left[0].y, hud->FindChild("TopPanel")->rect().WorldCorners()[2].y - 1e-3f);
    }
}

// A zoom is planted on the visible pair, and the turn that hides that pair has to remove it. This
// is done once in each direction.
TEST_F(LevelScreenLayoutTest, EachTurnUndoesTheHiddenPairsZoomAndOtherValuesChangeNothing) {
    Open();
    engine::GameObject* portrait = screen->scrollContent_1().Get();
    // Scale and position are set directly on the content, standing in for a pinch and a drag.
    portrait->rect().SetLocalScale({1.5f, 1.5f, 1.5f});
    portrait->rect().SetAnchoredPosition({-40.0f, 30.0f});
    Turn(ScreenOrientation::LandscapeRight);
    EXPECT_EQ(portrait->rect().LocalScale().x, 1.0f);
    EXPECT_EQ(portrait->rect().AnchoredPosition(), engine::Vector2(0.0f, 0.0f));
    engine::GameObject* landscape = screen->scrollContent_2L().Get();
    // This zoom serves two checks: it must survive the ignored values below, and it must be gone
    // after the real turn to portrait.
    landscape->rect().SetLocalScale({2.0f, 2.0f, 2.0f});
    // Face up or down, and the auto-rotation request, are no orientation to lay out.
    for (int value : {0, 5, 6}) {
        Turn(static_cast<ScreenOrientation>(value));
        EXPECT_FALSE(screen->isPortrait()) << value;
        EXPECT_TRUE(screen->landscapeModeObj()->ActiveSelf()) << value;
        // A switch to portrait would have put the scale back to 1, so 2 shows that the value was
        // ignored.
        EXPECT_EQ(landscape->rect().LocalScale().x, 2.0f) << value;
    }
    Turn(ScreenOrientation::PortraitUpsideDown);
    EXPECT_TRUE(screen->isPortrait());
    EXPECT_TRUE(screen->portraitModeObj()->ActiveSelf());
    EXPECT_FALSE(screen->landscapeModeObj()->ActiveSelf());
    EXPECT_EQ(landscape->rect().LocalScale().x, 1.0f);
    EXPECT_EQ(portrait->rect().LocalScale().x, 1.0f) << "shown unzoomed";
    // The bars sit above and below the pictures in either layout.
    for (ScreenOrientation turn : {ScreenOrientation::Portrait, ScreenOrientation::LandscapeLeft}) {
        // The canvas gets its new shape before the turn, so bars and pictures are measured on the
        // same canvas.
        FitScreen(turn == ScreenOrientation::Portrait);
        Turn(turn);
        const engine::GameObject* hud = screen->gameObject()->FindChild("HUD");
        const float top = hud->FindChild("TopBar")->rect().WorldCorners()[0].y;
        const auto& upper = screen->isPortrait() ? screen->scrollRect_1() : screen->scrollRect_1L();
        const auto& lower = screen->isPortrait() ? screen->scrollRect_2() : screen->scrollRect_2L();
        // The row beneath the pictures is a different object in each layout. In landscape both
        // pictures stand side by side, so "upper" and "lower" are simply the first and the second.
        const char* bottomRow = screen->isPortrait() ? "BottomBar" : "TopPanel";
        const float bottom = hud->FindChild(bottomRow)->rect().WorldCorners()[2].y;
        EXPECT_LE(View(upper).WorldCorners()[2].y, top) << static_cast<int>(turn);
        EXPECT_GE(View(lower).WorldCorners()[0].y, bottom) << static_cast<int>(turn);
    }
}

// Each row gives a mode and an orientation with the positions the turn must produce. Regular mode
// shifts only the hearts between orientations, while robot mode also moves the combo, the badge
// and the pause button.
TEST_F(LevelScreenLayoutTest, TheModePlacesHeartsComboPauseAndVideoBadgePerOrientation) {
    struct Case {
        GameType type;
        GameModes mode;
        bool portrait;
        engine::Vector2 hearts, combo, badge;
        bool pauseOnTop;
    };
    // Regular mode is expected to leave the badge where the layout put it, so both of its rows
    // share this value.
    const engine::Vector2 badgeAsLaidOut{28.0f, 28.0f};
    const std::vector<Case> cases = {
        {GameType::NormalMode,
         GameModes::RegularMode,
         false,
         {3, -3},
         {-130, 0},
         badgeAsLaidOut,
         true},
        {GameType::NormalMode,
         GameModes::RegularMode,
         true,
         {-30, -3},
         {-130, 0},
         badgeAsLaidOut,
         true},
        {GameType::FunMode, GameModes::RobotMode, false, {3, -3}, {-130, 0}, {-28, 17}, true},
        {GameType::FunMode, GameModes::RobotMode, true, {-60, -3}, {-160, 0}, {48, 17}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << static_cast<int>(c.mode) << " portrait " << c.portrait);
        // A fresh screen for each row keeps positions set by the previous row from passing as
        // results of this one.
        Open();
        // Type and mode are chosen before the turn, because the placement happens during the turn.
        LevelSelection::SetGameType(c.type);
        LevelSelection::SetMode(c.mode);
        Turn(c.portrait ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft);
        EXPECT_EQ(screen->mainAttemptObj()->rect().AnchoredPosition(), c.hearts);
        EXPECT_EQ(screen->combopowerObj()->rect().AnchoredPosition(), c.combo);
        EXPECT_EQ(screen->Hintbtn_Bottum()->FindChild("videoHint")->rect().AnchoredPosition(),
                  c.badge);
        EXPECT_EQ(screen->pauseBtn_Top()->ActiveSelf(), c.pauseOnTop);
        // Exactly one pause button shows in each row. Robot mode in portrait is the row that uses
        // the bottom one: !false and not regular gives true.
        EXPECT_EQ(screen->pauseBtn_Bottum()->ActiveSelf(),
                  !c.pauseOnTop && c.mode != GameModes::RegularMode);
    }
    // A duel moves only the pause buttons.
    for (bool portrait : {false, true}) {
        Open();
        LevelSelection::SetGameType(GameType::MultiplayerMode);
        // Read before the turn and compared afterwards, so the test needs no fixed number for the
        // untouched position.
        const engine::Vector2 hearts = screen->mainAttemptObj()->rect().AnchoredPosition();
        Turn(portrait ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft);
        EXPECT_EQ(screen->mainAttemptObj()->rect().AnchoredPosition(), hearts);
        // In a duel the pause button is at the top in landscape and at the bottom in portrait.
        EXPECT_EQ(screen->pauseBtn_Top()->ActiveSelf(), !portrait);
        EXPECT_EQ(screen->pauseBtn_Bottum()->ActiveSelf(), portrait);
    }
}

TEST_F(LevelScreenLayoutTest, DraggingEitherPictureOfAPairScrollsTheOther) {
    Open();
    // Both contents are enlarged equally so that there is something to scroll and equal positions
    // mean the same view.
    screen->scrollContent_1()->rect().SetLocalScale({2.0f, 2.0f, 2.0f});
    screen->scrollContent_2()->rect().SetLocalScale({2.0f, 2.0f, 2.0f});
    screen->scrollRect_1()->SetNormalizedPosition({0.25f, 0.75f});
    EXPECT_EQ(screen->scrollContent_2()->rect().AnchoredPosition(),
              screen->scrollContent_1()->rect().AnchoredPosition());
    // Without this check, two contents that had both stayed at zero would pass the comparison
    // above.
    EXPECT_NE(screen->scrollContent_1()->rect().AnchoredPosition(), engine::Vector2(0.0f, 0.0f));
    // The opposite direction, towards a different corner, so positions left from the first scroll
    // cannot satisfy it.
    screen->scrollRect_2()->SetNormalizedPosition({1.0f, 0.0f});
    EXPECT_EQ(screen->scrollContent_1()->rect().AnchoredPosition(),
              screen->scrollContent_2()->rect().AnchoredPosition());
    // Before the start routine names the contents, nothing is copied.
    screen->scrollContent_2().Reset();
    // Reset empties only the screen's reference. The content object still exists and is reached
    // through its holder.
    const engine::Vector2 before = screen->parent_2()->Parent()->rect().AnchoredPosition();
    screen->scrollRect_1()->SetNormalizedPosition({0.5f, 0.5f});
    EXPECT_EQ(screen->parent_2()->Parent()->rect().AnchoredPosition(), before);
}

// Both conditions are set, the finished level and the stored notice flag, and the turn to
// landscape must then leave the portrait objects showing.
TEST_F(LevelScreenLayoutTest, AfterTheLevelEndedWithTheVideoNoticeAcceptedTurnsKeepTheLayout) {
    Open();
    // Set after Open, since Open creates a new Gameplay.
    screen->isLevelCompleted() = true;
    harness->GetEngine().Settings().SetInt("VideoClosePopupDone", 1);
    Turn(ScreenOrientation::LandscapeLeft);
    EXPECT_TRUE(screen->portraitModeObj()->ActiveSelf());
    EXPECT_FALSE(screen->landscapeModeObj()->ActiveSelf());
}

TEST_F(LevelScreenLayoutTest, TheHintMarkerFollowsItsDifferenceIntoTheShownLayout) {
    Open();
    // The difference exists only in the landscape pair, so the marker can find its target only
    // once that layout is the one searched.
    engine::GameObject* target = engine::GameObject::Create("2_3_e.png", screen->parent_1L().Get());
    target->rect().SetAnchoredPosition({150.0f, -100.0f});
    engine::GameObject* marker =
        engine::GameObject::Create("hintAnimationObj", screen->gameObject());
    screen->hintAnimationObj() = marker;
    screen->currentShowhintDifferenceName() = "2_3_e.png";
    // Called directly instead of through Turn, to look after a single frame while the marker is
    // still hidden.
    screen->onOrientationChanged(ScreenOrientation::LandscapeLeft);
    harness->Frame();
    EXPECT_FALSE(marker->ActiveSelf()) << "hidden while the layout changes";
    // Waits out the marker's move, with 0.2 s to spare.
    harness->Advance(LevelScreenLayout::kMarkerMove + 0.2);
    EXPECT_TRUE(marker->ActiveSelf());
    // World positions are compared because marker and target have different parents, so their
    // anchored positions are not in the same space.
    EXPECT_NEAR(marker->rect().Position().x, target->rect().Position().x, 0.5f);
    EXPECT_NEAR(marker->rect().Position().y, target->rect().Position().y, 0.5f);
    // A name with no difference in the shown pair leaves the marker hidden.
    screen->currentShowhintDifferenceName() = "9_9_e.png";
    Turn(ScreenOrientation::Portrait);
    // The wait runs on past the turn, so the check does not merely catch the marker in its
    // temporary hiding during the change.
    harness->Advance(1.0);
    EXPECT_FALSE(marker->ActiveSelf());
}

}  // namespace
