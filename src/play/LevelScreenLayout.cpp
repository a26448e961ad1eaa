#include "play/LevelScreenLayout.h"

#include "engine/ElementTweens.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ScrollRect.h"
#include "engine/SettingsStore.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"

using platform::ScreenOrientation;

namespace spotdiff {

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

// Undoes the zoom and the scroll of one pair's contents.
void ResetContent(const engine::Ref<engine::GameObject>& holder) {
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
    rect.SetAnchorMin({width > 0.0f ? 0.5f : 0.0f, edge});
    rect.SetAnchorMax({width > 0.0f ? 0.5f : 1.0f, edge});
    rect.SetPivot({0.5f, edge});
    rect.SetSizeDelta({width, height});
    rect.SetAnchoredPosition(at);
}

}  // namespace

LevelScreenLayout::ElementPositions LevelScreenLayout::PositionsFor(bool portrait, bool robotMode,
                                                                    bool duel) {
    if (duel)
        return {std::nullopt, std::nullopt, std::nullopt, !portrait};
    ElementPositions p;
    p.hearts = portrait ? engine::Vector2{-30.0f, -3.0f} : engine::Vector2{3.0f, -3.0f};
    p.combo = engine::Vector2{-130.0f, 0.0f};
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
        screen_.StopCoroutine("PortraitModeActivate");
        screen_.StartCoroutine("LandscapeModeActivate", LandscapeModeActivate());
    } else if (platform::DeviceOrientation::IsPortraitFamily(orientation)) {
        screen_.StopCoroutine("LandscapeModeActivate");
        screen_.StartCoroutine("PortraitModeActivate", PortraitModeActivate());
    } else {
        return;
    }
    screen_.isPortrait() = portrait;
    const bool duel = Gameplay::IsDuel();
    const ElementPositions p =
        PositionsFor(portrait, !duel && Gameplay::CurrentMode() == GameModes::RobotMode, duel);
    if (p.hearts && screen_.mainAttemptObj())
        screen_.mainAttemptObj()->rect().SetAnchoredPosition(*p.hearts);
    if (p.combo && screen_.combopowerObj())
        screen_.combopowerObj()->rect().SetAnchoredPosition(*p.combo);
    if (p.pauseOnTop) {
        Show(screen_.pauseBtn_Top(), *p.pauseOnTop);
        Show(screen_.pauseBtn_Bottum(), !*p.pauseOnTop);
    }
    if (p.videoHint && screen_.Hintbtn_Bottum()) {
        if (engine::GameObject* badge = screen_.Hintbtn_Bottum()->FindChild("videoHint"))
            badge->rect().SetAnchoredPosition(*p.videoHint);
    }
}

bool LevelScreenLayout::LayoutFrozen() const {
    if (!screen_.isLevelCompleted())
        return false;
    engine::Engine* engine = engine::Engine::Current();
    return engine != nullptr && engine->Settings().GetInt("VideoClosePopupDone") != 0;
}

void LevelScreenLayout::HideHintMarker() {
    Show(screen_.hintAnimationObj(), false);
}

float LevelScreenLayout::CanvasWidth() const {
    const auto* stack = Quillmoor::Controllers::StackManager::Instance();
    if (stack != nullptr && stack->UICanvas)
        return stack->UICanvas->rect().Rect().width;
    // Without the stack's root the screen's own canvas stands in (the screen fills it).
    return screen_.gameObject()->rect().Rect().width;
}

engine::Routine LevelScreenLayout::LandscapeModeActivate() {
    if (LayoutFrozen())
        co_return;
    Show(screen_.portraitModeObj(), false);
    HideHintMarker();
    ResetContent(screen_.parent_1());
    ResetContent(screen_.parent_2());
    if (screen_.initialPosScrollrect_1L() == 0.0f || screen_.initialPosScrollrect_2L() == 0.0f) {
        screen_.initialPosScrollrect_1L() = -kLandscapeX;
        screen_.initialPosScrollrect_2L() = kLandscapeX;
    }
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForEndOfFrame();
    const float a = CanvasWidth() / kReferenceWidth;
    if (a < 1.0f) {
        engine::GameObject* pictures =
            screen_.scrollRect_1L() ? screen_.scrollRect_1L()->gameObject()->Parent() : nullptr;
        if (engine::GameObject* backdrop =
                pictures ? pictures->FindChild("imgBlackBg_sliced") : nullptr)
            backdrop->rect().SetLocalScale({a, a, 1.0f});
        if (screen_.bonusModePaggingObj_L())
            screen_.bonusModePaggingObj_L()->rect().SetLocalScale({a, a, 1.0f});
        const float xs[] = {screen_.initialPosScrollrect_1L(), screen_.initialPosScrollrect_2L()};
        int i = 0;
        for (const auto& view : {screen_.scrollRect_1L(), screen_.scrollRect_2L()}) {
            const float x = xs[i++];
            if (!view)
                continue;
            view->gameObject()->rect().SetLocalScale({a, a, a});
            // The layout's y centres the pictures between the landscape rows.
            engine::RectTransform& rect = view->gameObject()->rect();
            rect.SetAnchoredPosition({a * x, rect.AnchoredPosition().y});
        }
    }
    PlaceBars(false);
    Show(screen_.landscapeModeObj(), true);
    if (screen_.hintAnimationObj() && !screen_.currentShowhintDifferenceName().empty() &&
        screen_.parent_1L() &&
        screen_.parent_1L()->FindChild(screen_.currentShowhintDifferenceName()))
        co_await MoveHintMarker(screen_.parent_1L().Get(), 2);
}

engine::Routine LevelScreenLayout::PortraitModeActivate() {
    if (LayoutFrozen())
        co_return;
    HideHintMarker();
    ResetContent(screen_.parent_1L());
    ResetContent(screen_.parent_2L());
    PlaceBars(true);
    Show(screen_.portraitModeObj(), true);
    co_await engine::WaitForEndOfFrame();
    Show(screen_.landscapeModeObj(), false);
    if (screen_.hintAnimationObj() && !screen_.currentShowhintDifferenceName().empty() &&
        screen_.parent_1() &&
        screen_.parent_1()->FindChild(screen_.currentShowhintDifferenceName()))
        co_await MoveHintMarker(screen_.parent_1().Get(), 1);
}

engine::Routine LevelScreenLayout::MoveHintMarker(engine::GameObject* holder, int endOfFrameWaits) {
    engine::Ref<engine::GameObject> where(holder);
    for (int i = 0; i < endOfFrameWaits; ++i)
        co_await engine::WaitForEndOfFrame();
    const OrientationDetector* detector = OrientationDetector::Existing();
    if (detector != nullptr && detector->isExtraTallResolutionDetected)
        co_await engine::WaitForSeconds(kExtraTallMarkerDelay);
    // The marker or the difference may have gone while the routine waited.
    engine::GameObject* target =
        where ? where->FindChild(screen_.currentShowhintDifferenceName()) : nullptr;
    if (!screen_.hintAnimationObj() || target == nullptr)
        co_return;
    screen_.hintAnimationObj()->SetActive(true);
    engine::Tweens::DoMove(screen_.hintAnimationObj().Get(), target->rect().Position(),
                           kMarkerMove);
}

engine::GameObject* LevelScreenLayout::Hud() const {
    return screen_.gameObject()->FindChild("HUD");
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
        PlaceBar(panel, true, kPanelHeight, {0.0f, -kTopBarHeight});
        PlaceBar(bottom, false, kBottomBarHeight, {0.0f, 0.0f});
        return;
    }
    // Landscape: the pictures take the middle of the screen, so the circles go to the bottom
    // row and the buttons to the top row's right end.
    PlaceBar(top, true, kLandscapeTopRow, {0.0f, 0.0f});
    PlaceBar(panel, false, kLandscapeBottomRow, {0.0f, 0.0f});
    const float shift = CanvasWidth() / 2.0f - kBottomBarWidth / 2.0f - kEdgeMargin;
    PlaceBar(bottom, true, kLandscapeTopRow, {shift, 0.0f}, kBottomBarWidth);
}

void LevelScreenLayout::SetBannerLayoutForExtraTallDevices() {
    if (screen_.portraitModeObj())
        engine::Tweens::DoAnchorPosY(screen_.portraitModeObj().Get(), kBannerPicturesY, 0.2);
    if (engine::GameObject* bottom = BannerRow())
        engine::Tweens::DoAnchorPosY(bottom, kBannerRowY, 0.2);
}

void LevelScreenLayout::SetBannerLayoutForBannerHide() {
    if (screen_.portraitModeObj())
        engine::Tweens::DoAnchorPosY(screen_.portraitModeObj().Get(), 0.0f, 0.1);
    if (engine::GameObject* bottom = BannerRow())
        engine::Tweens::DoAnchorPosY(bottom, 0.0f, 0.1);
}

void LevelScreenLayout::OnValueChangeForScoll_1() {
    CopyPosition(screen_.scrollContent_1(), screen_.scrollContent_2());
    CopyPosition(screen_.scrollContent_1L(), screen_.scrollContent_2L());
}

void LevelScreenLayout::OnValueChangeForScoll_2() {
    CopyPosition(screen_.scrollContent_2(), screen_.scrollContent_1());
    CopyPosition(screen_.scrollContent_2L(), screen_.scrollContent_1L());
}

}  // namespace spotdiff
