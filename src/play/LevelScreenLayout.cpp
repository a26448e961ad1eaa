/*
 * Switches the level screen between its portrait and landscape layouts and keeps bars, hint marker
 * and scroll positions in step. An orientation change stops the opposite routine, starts its own
 * and then places the small top-bar elements at once, while the routine spreads its work over
 * several frame ends. Both routines hide the hint marker first and bring it back last, through
 * MoveHintMarker. The state lives in the shared level records, not here, so elements that are
 * absent are skipped one by one.
 */
#include "play/LevelScreenLayout.h"

#include "engine/Behaviour.h"
#include "engine/ElementTweens.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ScrollRect.h"
#include "engine/SettingsStore.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/StackManager.h"
#include "play/HintRoutine.h"
#include "play/LevelMode.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/LevelState.h"
#include "profile/GameModes.h"

using platform::ScreenOrientation;

namespace spotdiff {

namespace {

// An unset reference is skipped, so callers can pass optional elements unchecked.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

// Undoes the zoom and the scroll of one pair's contents.
void ResetContent(const engine::Ref<engine::GameObject>& holder) {
    // The holder's parent is what gets zoomed and scrolled, so the reset goes there and not to the
    // holder itself.
    engine::GameObject* content = holder ? holder->Parent() : nullptr;
    if (content == nullptr)
        return;
    content->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
    content->rect().SetAnchoredPosition({0.0f, 0.0f});
}

void CopyPosition(const engine::Ref<engine::GameObject>& from,
                  const engine::Ref<engine::GameObject>& to) {
    if (from && to)
        to->rect().SetAnchoredPosition(from->rect().AnchoredPosition());
}

// One bar placed on its anchors: `top` pins it to the canvas's top edge, else to the bottom.
void PlaceBar(engine::GameObject* bar, bool top, float height, engine::Vector2 at,
              float width = 0.0f) {
    if (bar == nullptr)
        return;
    engine::RectTransform& rect = bar->rect();
    const float edge = top ? 1.0f : 0.0f;
    // Without a width the anchors span the canvas from 0 to 1, and a size delta of 0 then means
    // full width. With a width both anchors sit at 0.5, so the size delta is the width itself and
    // `at` counts from the canvas's middle. The pivot lies on the same edge as the anchors, so the
    // bar grows inward from it.
    rect.SetAnchorMin({width > 0.0f ? 0.5f : 0.0f, edge});
    rect.SetAnchorMax({width > 0.0f ? 0.5f : 1.0f, edge});
    rect.SetPivot({0.5f, edge});
    rect.SetSizeDelta({width, height});
    rect.SetAnchoredPosition(at);
}

}  // namespace

LevelScreenLayout::ElementPositions LevelScreenLayout::PositionsFor(bool portrait, bool robotMode,
                                                                    bool duel) {
    // A duel is settled before robot mode is looked at: only the pause button is chosen, and the
    // other elements stay where they are.
    if (duel)
        return {std::nullopt, std::nullopt, std::nullopt, !portrait};
    ElementPositions p;
    p.hearts = portrait ? engine::Vector2{-30.0f, -3.0f} : engine::Vector2{3.0f, -3.0f};
    p.combo = engine::Vector2{-130.0f, 0.0f};
    // Robot mode in portrait moves hearts and combo 30 further left (-30 to -60, -130 to -160); in
    // landscape both keep the values set above. Outside robot mode the hint badge and the pause
    // buttons are left unchanged.
    if (robotMode) {
        if (portrait) {
            p.hearts = engine::Vector2{-60.0f, -3.0f};
            p.combo = engine::Vector2{-160.0f, 0.0f};
        }
        p.videoHint = portrait ? engine::Vector2{48.0f, 17.0f} : engine::Vector2{-28.0f, 17.0f};
        p.pauseOnTop = !portrait;
    }
    return p;
}

void LevelScreenLayout::OnOrientationChanged(ScreenOrientation orientation) {
    bool portrait = true;
    if (platform::DeviceOrientation::IsLandscapeFamily(orientation)) {
        portrait = false;
        // A portrait routine still waiting for its frame end would later hide the landscape layout
        // that this switch is about to show.
        parts_.host.StopCoroutine("PortraitModeActivate");
        parts_.host.StartCoroutine("LandscapeModeActivate", LandscapeModeActivate());
    } else if (platform::DeviceOrientation::IsPortraitFamily(orientation)) {
        // Likewise, a landscape routine still in its waits would show its layout over the portrait
        // one.
        parts_.host.StopCoroutine("LandscapeModeActivate");
        parts_.host.StartCoroutine("PortraitModeActivate", PortraitModeActivate());
    } else {
        return;
    }
    // The routines never read this flag; which of them was started tells them the orientation.
    parts_.level.isPortrait = portrait;
    const bool duel = LevelMode::IsDuel();
    const ElementPositions p =
        PositionsFor(portrait, !duel && LevelMode::CurrentMode() == GameModes::RobotMode, duel);
    if (p.hearts && parts_.objects.mainAttemptObj)
        parts_.objects.mainAttemptObj->rect().SetAnchoredPosition(*p.hearts);
    if (p.combo && parts_.objects.combopowerObj)
        parts_.objects.combopowerObj->rect().SetAnchoredPosition(*p.combo);
    // This tests whether a value is present, not whether it is true: a duel in portrait holds
    // false here and must still get its bottom button.
    if (p.pauseOnTop) {
        Show(parts_.objects.pauseBtn_Top, *p.pauseOnTop);
        Show(parts_.objects.pauseBtn_Bottum, !*p.pauseOnTop);
    }
    if (p.videoHint && parts_.objects.Hintbtn_Bottum) {
        if (engine::GameObject* badge = parts_.objects.Hintbtn_Bottum->FindChild("videoHint"))
            badge->rect().SetAnchoredPosition(*p.videoHint);
    }
}

bool LevelScreenLayout::LayoutFrozen() const {
    // The stored setting counts only after the level has ended, so a value left from an earlier
    // level does not freeze a running one. Without an engine the layout is not frozen.
    if (!parts_.level.isLevelCompleted)
        return false;
    engine::Engine* engine = engine::Engine::Current();
    return engine != nullptr && engine->Settings().GetInt("VideoClosePopupDone") != 0;
}

void LevelScreenLayout::HideHintMarker() {
    Show(parts_.hinting.hintAnimationObj, false);
}

float LevelScreenLayout::CanvasWidth() const {
    const auto* stack = Quillmoor::Controllers::StackManager::Instance();
    if (stack != nullptr && stack->UICanvas)
        return stack->UICanvas->rect().Rect().width;
    // Without the stack's root the screen's own canvas stands in (the screen fills it).
    return parts_.host.gameObject()->rect().Rect().width;
}

engine::Routine LevelScreenLayout::LandscapeModeActivate() {
    if (LayoutFrozen())
        co_return;
    Show(parts_.objects.portraitModeObj, false);
    HideHintMarker();
    ResetContent(parts_.objects.parent_1);
    ResetContent(parts_.objects.parent_2);
    // Zero stands for a start position not yet set. If either is zero, both are replaced, giving
    // -325 and 325, so the two views stay symmetric.
    if (parts_.level.initialPosScrollrect_1L == 0.0f ||
        parts_.level.initialPosScrollrect_2L == 0.0f) {
        parts_.level.initialPosScrollrect_1L = -kLandscapeX;
        parts_.level.initialPosScrollrect_2L = kLandscapeX;
    }
    // The canvas width is read only after these waits, which gives the canvas time to take its new
    // size.
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForEndOfFrame();
    const float a = CanvasWidth() / kReferenceWidth;
    // A canvas 1040 wide gives a = 0.8, so the views shrink to 0.8 and their x goes from -325 and
    // 325 to -260 and 260. At 1300 or wider nothing is scaled.
    if (a < 1.0f) {
        engine::GameObject* pictures = parts_.objects.scrollRect_1L
                                           ? parts_.objects.scrollRect_1L->gameObject()->Parent()
                                           : nullptr;
        if (engine::GameObject* backdrop =
                pictures ? pictures->FindChild("imgBlackBg_sliced") : nullptr)
            backdrop->rect().SetLocalScale({a, a, 1.0f});
        if (parts_.objects.bonusModePaggingObj_L)
            parts_.objects.bonusModePaggingObj_L->rect().SetLocalScale({a, a, 1.0f});
        const float xs[] = {parts_.level.initialPosScrollrect_1L,
                            parts_.level.initialPosScrollrect_2L};
        int i = 0;
        for (const auto& view : {parts_.objects.scrollRect_1L, parts_.objects.scrollRect_2L}) {
            // The index advances before the null check, so the second view keeps its own x even
            // when the first is missing.
            const float x = xs[i++];
            if (!view)
                continue;
            view->gameObject()->rect().SetLocalScale({a, a, a});
            // The layout's y centres the pictures between the landscape rows.
            engine::RectTransform& rect = view->gameObject()->rect();
            rect.SetAnchoredPosition({a * x, rect.AnchoredPosition().y});
        }
    }
    // Placed after the waits because the landscape bottom bar's shift depends on the canvas width.
    PlaceBars(false);
    Show(parts_.objects.landscapeModeObj, true);
    if (parts_.hinting.hintAnimationObj && !parts_.hinting.currentShowhintDifferenceName.empty() &&
        parts_.objects.parent_1L &&
        parts_.objects.parent_1L->FindChild(parts_.hinting.currentShowhintDifferenceName))
        co_await MoveHintMarker(parts_.objects.parent_1L.Get(), 2);
}

engine::Routine LevelScreenLayout::PortraitModeActivate() {
    if (LayoutFrozen())
        co_return;
    HideHintMarker();
    ResetContent(parts_.objects.parent_1L);
    ResetContent(parts_.objects.parent_2L);
    PlaceBars(true);
    Show(parts_.objects.portraitModeObj, true);
    co_await engine::WaitForEndOfFrame();
    // Portrait is already showing by now, so this switch never has both layouts off, unlike the
    // landscape one, which hides portrait before its waits.
    Show(parts_.objects.landscapeModeObj, false);
    if (parts_.hinting.hintAnimationObj && !parts_.hinting.currentShowhintDifferenceName.empty() &&
        parts_.objects.parent_1 &&
        parts_.objects.parent_1->FindChild(parts_.hinting.currentShowhintDifferenceName))
        co_await MoveHintMarker(parts_.objects.parent_1.Get(), 1);
}

engine::Routine LevelScreenLayout::MoveHintMarker(engine::GameObject* holder, int endOfFrameWaits) {
    // Held as a reference before the first wait, since the holder may be destroyed while the
    // routine is suspended and a raw pointer could not tell.
    engine::Ref<engine::GameObject> where(holder);
    // Together with the caller's own waits, the marker returns after four frame ends in landscape
    // and two in portrait, when the target's position is read.
    for (int i = 0; i < endOfFrameWaits; ++i)
        co_await engine::WaitForEndOfFrame();
    const OrientationDetector* detector = OrientationDetector::Existing();
    if (detector != nullptr && detector->isExtraTallResolutionDetected)
        co_await engine::WaitForSeconds(kExtraTallMarkerDelay);
    // The marker or the difference may have gone while the routine waited.
    engine::GameObject* target =
        where ? where->FindChild(parts_.hinting.currentShowhintDifferenceName) : nullptr;
    // The caller has already hidden the marker, so leaving here keeps it hidden.
    if (!parts_.hinting.hintAnimationObj || target == nullptr)
        co_return;
    parts_.hinting.hintAnimationObj->SetActive(true);
    engine::Tweens::DoMove(parts_.hinting.hintAnimationObj.Get(), target->rect().Position(),
                           kMarkerMove);
}

engine::GameObject* LevelScreenLayout::Hud() const {
    return parts_.host.gameObject()->FindChild("HUD");
}

engine::GameObject* LevelScreenLayout::BannerRow() const {
    engine::GameObject* hud = Hud();
    return hud ? hud->FindChild("BottomBar") : nullptr;
}

void LevelScreenLayout::PlaceBars(bool portrait) {
    engine::GameObject* hud = Hud();
    if (hud == nullptr)
        return;
    engine::GameObject* top = hud->FindChild("TopBar");
    engine::GameObject* panel = hud->FindChild("TopPanel");
    engine::GameObject* bottom = hud->FindChild("BottomBar");
    if (portrait) {
        PlaceBar(top, true, kTopBarHeight, {0.0f, 0.0f});
        // The panel hangs directly under the top bar: 96 down from the edge and 72 high, it ends
        // at 168.
        PlaceBar(panel, true, kPanelHeight, {0.0f, -kTopBarHeight});
        PlaceBar(bottom, false, kBottomBarHeight, {0.0f, 0.0f});
        return;
    }
    // Landscape: the pictures take the middle of the screen, so the circles go to the bottom
    // row and the buttons to the top row's right end.
    PlaceBar(top, true, kLandscapeTopRow, {0.0f, 0.0f});
    PlaceBar(panel, false, kLandscapeBottomRow, {0.0f, 0.0f});
    // On a canvas 1300 wide this is 650 - 320 - 10 = 320. The bar then reaches from the middle to
    // x 640, which is 10 short of the right edge.
    const float shift = CanvasWidth() / 2.0f - kBottomBarWidth / 2.0f - kEdgeMargin;
    PlaceBar(bottom, true, kLandscapeTopRow, {shift, 0.0f}, kBottomBarWidth);
}

void LevelScreenLayout::SetBannerLayoutForExtraTallDevices() {
    // Only y is animated, so x stays as placed. The bottom bar, 86 high, ends up between 108 and
    // 194 above the canvas's bottom edge.
    if (parts_.objects.portraitModeObj)
        engine::Tweens::DoAnchorPosY(parts_.objects.portraitModeObj.Get(), kBannerPicturesY, 0.2);
    if (engine::GameObject* bottom = BannerRow())
        engine::Tweens::DoAnchorPosY(bottom, kBannerRowY, 0.2);
}

void LevelScreenLayout::SetBannerLayoutForBannerHide() {
    if (parts_.objects.portraitModeObj)
        engine::Tweens::DoAnchorPosY(parts_.objects.portraitModeObj.Get(), 0.0f, 0.1);
    // Zero is also the y that PlaceBars gives this bar in portrait, so both ways lead to the same
    // resting place.
    if (engine::GameObject* bottom = BannerRow())
        engine::Tweens::DoAnchorPosY(bottom, 0.0f, 0.1);
}

// Both pairs are copied whichever layout shows. Should the copy make the second view report a
// change, its handler writes the same position back, so the two settle at once.
void LevelScreenLayout::OnValueChangeForScoll_1() {
    CopyPosition(parts_.objects.scrollContent_1, parts_.objects.scrollContent_2);
    CopyPosition(parts_.objects.scrollContent_1L, parts_.objects.scrollContent_2L);
}

void LevelScreenLayout::OnValueChangeForScoll_2() {
    CopyPosition(parts_.objects.scrollContent_2, parts_.objects.scrollContent_1);
    CopyPosition(parts_.objects.scrollContent_2L, parts_.objects.scrollContent_1L);
}

}  // namespace spotdiff
