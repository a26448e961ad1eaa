#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "engine/Ref.h"

namespace engine {
class Binder;
class PropertyReader;
class Animator;
class AudioClip;
class Canvas;
class CanvasGroup;
class GameObject;
class Image;
class ScrollRect;
class Sprite;
class Text;
}  // namespace engine

namespace spotdiff {

// The level screen's objects, bound from its layout (assets/windows/Gameplay.json) by path or
// set by the start routine, and the sprites, clips and font the layout names. The mechanisms
// reach the parts of the screen they act on through this record.
struct LevelScreenObjects {
    // The four holders in the tap test's order: parent_1, parent_2, parent_1L, parent_2L.
    std::array<engine::GameObject*, 4> HoldersInTapOrder() const {
        return {parent_1.Get(), parent_2.Get(), parent_1L.Get(), parent_2L.Get()};
    }

    // Binds the objects and sprites from the screen's layout by their paths (an object the
    // layout lacks stays unset).
    void Bind(engine::Binder& binder);
    // The clips by their field names ({"wrongAttemptSound": "miss", ...}); a clip left out
    // stays unset and that sound is not played.
    void ReadClips(engine::PropertyReader& reader);
    void WriteClips(nlohmann::json& out) const;
    // The sprite of the layout's hidden "ModeSprites/<name>" image (unchanged without one):
    // the sprites the screen swaps in at run time load through the same picture store.
    static void SpriteOf(engine::Binder& binder, std::string_view name,
                         std::shared_ptr<engine::Sprite>& out);
    // A clip of that name; null for an empty name.
    static std::shared_ptr<engine::AudioClip> ClipNamed(const std::string& name);

    // The picture holders: portrait (1 unchanged, 2 changed) and landscape. Each is a
    // 640 x 480 frame whose image shows the background; patches become its children.
    engine::Ref<engine::GameObject> parent_1;
    engine::Ref<engine::GameObject> parent_2;
    engine::Ref<engine::GameObject> parent_1L;
    engine::Ref<engine::GameObject> parent_2L;

    // The scroll views around the four holders.
    engine::Ref<engine::ScrollRect> scrollRect_1;
    engine::Ref<engine::ScrollRect> scrollRect_2;
    engine::Ref<engine::ScrollRect> scrollRect_1L;
    engine::Ref<engine::ScrollRect> scrollRect_2L;

    // The portrait and landscape layouts of the screen.
    engine::Ref<engine::GameObject> portraitModeObj;
    engine::Ref<engine::GameObject> landscapeModeObj;

    // The top-panel variants carrying the check-mark circles of a mode.
    engine::Ref<engine::GameObject> regularAndNightModeObj;
    engine::Ref<engine::GameObject> bonusModeObj;
    engine::Ref<engine::GameObject> speedModeObj;
    engine::Ref<engine::GameObject> MultiSpeedModeObj;
    engine::Ref<engine::GameObject> RobotModeObj;

    // The single-player and the two-player top bars.
    engine::Ref<engine::GameObject> OfflineModeObj;
    engine::Ref<engine::GameObject> MultiPlayerModeObj;

    // The bonus mode's page indicators.
    engine::Ref<engine::GameObject> bonusModePaggingObj_P;
    engine::Ref<engine::GameObject> bonusModePaggingObj_L;

    // Full-screen dimming images (portrait, landscape).
    engine::Ref<engine::GameObject> bonusBlackBg;
    engine::Ref<engine::GameObject> bonusBlackBg_L;

    // The level-start banner in use (the start routine swaps in a mode's banner), and the
    // banners of the speed, bonus and robot modes.
    engine::Ref<engine::GameObject> levelStartAnimObj;
    engine::Ref<engine::GameObject> SpeedModelevelStartAnimObj;
    engine::Ref<engine::GameObject> BonusModelevelStartAnimObj;
    engine::Ref<engine::GameObject> RobotModelevelStartAnimObj;

    // The night opening.
    engine::Ref<engine::GameObject> nightModeStartAnimObj;
    engine::Ref<engine::GameObject> nightModeBannerObj;

    // The night overlays over the four pictures (NightTorch), the torch anchors beside them in
    // holder coordinates, and the object whose children's local positions give the torch
    // path when `pathPointList` is empty.
    engine::Ref<engine::GameObject> nightModeObj_1;
    engine::Ref<engine::GameObject> nightModeObj_2;
    engine::Ref<engine::GameObject> nightModeObj_1L;
    engine::Ref<engine::GameObject> nightModeObj_2L;
    engine::Ref<engine::GameObject> touchableTransform_1;
    engine::Ref<engine::GameObject> touchableTransform_2;
    engine::Ref<engine::GameObject> touchableTransform_1L;
    engine::Ref<engine::GameObject> touchableTransform_2L;
    engine::Ref<engine::GameObject> nightPathPoints;

    // Played once when the torch lights up.
    std::shared_ptr<engine::AudioClip> tourchSound;
    engine::Ref<engine::GameObject> hardLevelNotificationObj;

    // The countdown display and the hearts row.
    engine::Ref<engine::GameObject> mainTimerObj;
    engine::Ref<engine::GameObject> mainAttemptObj;
    engine::Ref<engine::Text> timerText;

    // The hearts ("imgHeartRed_0..2", each with a "heart_break" child) and the endless-tries
    // sign shown instead of them.
    engine::Ref<engine::GameObject> heartParent;
    engine::Ref<engine::GameObject> infiniteHeart;

    // Pause buttons, the bottom hint button (child "videoHint"), the combo-power button.
    engine::Ref<engine::GameObject> pauseBtn_Top;
    engine::Ref<engine::GameObject> pauseBtn_Bottum;
    engine::Ref<engine::GameObject> Hintbtn_Bottum;
    engine::Ref<engine::GameObject> combopowerObj;

    // The two score texts of the robot mode and the duel.
    engine::Ref<engine::Text> MeScoreText;
    engine::Ref<engine::Text> OtherScoreText;

    // The author-test buttons.
    engine::Ref<engine::GameObject> selectButton;
    engine::Ref<engine::GameObject> nxtButton;

    // The label of the extra-time offer.
    engine::Ref<engine::Text> videoSecText;

    // Fades the whole screen in.
    engine::Ref<engine::CanvasGroup> gameplayCanvasGroup;

    // The screen background and its sprite per mode.
    engine::Ref<engine::Image> backGroundImage;
    std::shared_ptr<engine::Sprite> regularModeSprite;
    std::shared_ptr<engine::Sprite> nightModeSprite;
    std::shared_ptr<engine::Sprite> speedModeSprite;
    std::shared_ptr<engine::Sprite> bonusModeSprite;

    // The sprite of an empty check-mark circle per mode.
    std::shared_ptr<engine::Sprite> checkMarkHoldeRegularModeSprite;
    std::shared_ptr<engine::Sprite> checkMarkHolderNightModeSprite;
    std::shared_ptr<engine::Sprite> checkMarkHolderBonusModeSprite;

    // Icon and banner sprites of the level-start banner.
    std::shared_ptr<engine::Sprite> levelStartBonusModeSprite;
    std::shared_ptr<engine::Sprite> levelStartBonusModeBgSprite;
    std::shared_ptr<engine::Sprite> levelStartSpeedModeSprite;
    std::shared_ptr<engine::Sprite> levelStartSpeedModeBgSprite;
    std::shared_ptr<engine::Sprite> levelStartRobotModeSprite;
    std::shared_ptr<engine::Sprite> levelStartRobotModeBgSprite;

    // The check icon's sprite for an opponent's find.
    std::shared_ptr<engine::Sprite> redimgChek;

    // The found-mark templates (portrait, landscape), copied for every mark.
    engine::Ref<engine::GameObject> correctAttemptObj;
    engine::Ref<engine::GameObject> correctAttemptObj_L;

    // The one wrong mark of each layout (child "correct_trail").
    engine::Ref<engine::GameObject> wrongAttemptObj;
    engine::Ref<engine::GameObject> wrongAttemptObj_L;

    // The reward banner (child "attempts").
    engine::Ref<engine::GameObject> rewardContainer;

    // Background music per mode (robot mode and duels share one); none when the build ships
    // no clip, and then the mode plays no music.
    std::shared_ptr<engine::AudioClip> regularModeSound;
    std::shared_ptr<engine::AudioClip> nightModeSound;
    std::shared_ptr<engine::AudioClip> speedModeSound;
    std::shared_ptr<engine::AudioClip> bonusModeSound;
    std::shared_ptr<engine::AudioClip> robotMultiPlayerModeSound;

    // Played with the level-start banner.
    std::shared_ptr<engine::AudioClip> speedTransitionSound;

    // The font of the chapter-unlocked toast.
    std::string notificationFont;

    // The clock face's animator; its position is the target of the speed banner.
    engine::Ref<engine::Animator> timerAnimator;

    // The mode notice of the robot mode's first difficulty level; none when the layout has none.
    engine::Ref<engine::GameObject> modeNotifyObject;

    // The parents of the four holders; set at the start.
    engine::Ref<engine::GameObject> scrollContent_1;
    engine::Ref<engine::GameObject> scrollContent_2;
    engine::Ref<engine::GameObject> scrollContent_1L;
    engine::Ref<engine::GameObject> scrollContent_2L;

    // The top panel whose check-mark circles this mode uses; set at the start.
    engine::Ref<engine::GameObject> checkMarkParent;

    // The canvases of the two players' score panels of a duel; drawn above the speed banner
    // while it shows (none for a screen built in code).
    engine::Ref<engine::Canvas> mePlayerCanvas;
    engine::Ref<engine::Canvas> otherPlayerCanvas;

    // The last-ten-seconds warning beside the timer and the extra-time video offer.
    engine::Ref<engine::GameObject> sec_10TimerObj;
    engine::Ref<engine::GameObject> watchVideoTimerObj;

    // Played when time is added to the countdown.
    std::shared_ptr<engine::AudioClip> rescueTimeAddSound;
    engine::Ref<engine::GameObject> bonusCoinAnimationTemplate;
    engine::Ref<engine::GameObject> bonusTextAnimationTemplate;
    std::shared_ptr<engine::AudioClip> greenCheckmarkSound;
    std::shared_ptr<engine::AudioClip> collectItem_1Sound, collectItem_2Sound, collectItem_3Sound,
        collectItem_4Sound;
    std::shared_ptr<engine::AudioClip> collectItem_5Sound, collectItem_6Sound, collectItem_7Sound,
        collectItem_8Sound;
    std::shared_ptr<engine::AudioClip> collectItem_LastSound;
    std::shared_ptr<engine::AudioClip> coinCollectSound;
    std::shared_ptr<engine::AudioClip> Opponent_Word_Complete;
    std::shared_ptr<engine::AudioClip> wrongAttemptSound;
    std::shared_ptr<engine::AudioClip> lifeBreakSound;
    std::shared_ptr<engine::AudioClip> timerEndResuceSound;

    // The hint pointer's template (copied for every hint) and the hint button's fill, which
    // shows the free-hint timer's progress from 0 to 1.
    engine::Ref<engine::GameObject> hintAnimationTemplate;
    engine::Ref<engine::Image> hintFillImage;

    // Shown when a hint or time is given ahead of the video it is owed for.
    engine::Ref<engine::GameObject> notificationObj;

    // The seconds the combo adds, and the icon beside the combo button (hintIcons entry 0 in the
    // speed mode, 1 otherwise).
    engine::Ref<engine::Text> combopowerTimer;
    engine::Ref<engine::Image> hintIconImage;
    std::vector<std::shared_ptr<engine::Sprite>> hintIcons;
};

}  // namespace spotdiff
