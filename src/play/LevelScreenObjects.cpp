/*
 * Fills the level screen's record from its layout and turns its sound clips into names and back.
 * Bind resolves objects and components by slash-separated paths, then reads the swap-in sprites
 * from images under "ModeSprites". ReadClips and WriteClips walk one shared table of keys and
 * member pointers, so a clip is read and written under the same key. Bind and the clip methods do
 * not depend on each other's results. Some fields, such as checkMarkParent and the scrollContent
 * ones, are not bound here but are filled when the level starts.
 */
#include "play/LevelScreenObjects.h"

#include <string>
#include <string_view>

#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/Bindings.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/PropertyReader.h"
#include "engine/ScrollRect.h"
#include "engine/Text.h"

namespace spotdiff {

namespace {

// The names of the two layout roots, which are also the names of the fields bound to them. The
// picture parts exist once under each root, and the landscape twins carry an extra L, as
// scrollRect_1 and scrollRect_1L do.
constexpr const char* kPortrait = "portraitModeObj";
constexpr const char* kLandscape = "landscapeModeObj";
// The bars both layouts share.
constexpr const char* kBars = "HUD";

// Joins two path parts with one slash, so In("HUD", "TopBar") gives "HUD/TopBar". The result can
// be the parent of a further call, which is how the deeper prefixes in Bind are built.
std::string In(std::string_view parent, std::string_view path) {
    return std::string(parent) + "/" + std::string(path);
}

// The clips of the screen's own record, by the layout key that names each.
struct ClipKey {
    // Must match the layout's spelling letter for letter, odd spellings included, because
    // ReadClips looks the clip up by it and WriteClips emits it.
    const char* key;
    std::shared_ptr<engine::AudioClip> LevelScreenObjects::*clip;
};
// A new clip field needs a row here to be loaded and saved; without one it is skipped in both
// directions. The member pointer lets one loop reach each field of whichever record it runs on.
constexpr ClipKey kClipKeys[] = {
    {"tourchSound", &LevelScreenObjects::tourchSound},
    {"regularModeSound", &LevelScreenObjects::regularModeSound},
    {"nightModeSound", &LevelScreenObjects::nightModeSound},
    {"speedModeSound", &LevelScreenObjects::speedModeSound},
    {"bonusModeSound", &LevelScreenObjects::bonusModeSound},
    {"robotMultiPlayerModeSound", &LevelScreenObjects::robotMultiPlayerModeSound},
    {"speedTransitionSound", &LevelScreenObjects::speedTransitionSound},
    {"rescueTimeAddSound", &LevelScreenObjects::rescueTimeAddSound},
    {"greenCheckmarkSound", &LevelScreenObjects::greenCheckmarkSound},
    {"collectItem_1Sound", &LevelScreenObjects::collectItem_1Sound},
    {"collectItem_2Sound", &LevelScreenObjects::collectItem_2Sound},
    {"collectItem_3Sound", &LevelScreenObjects::collectItem_3Sound},
    {"collectItem_4Sound", &LevelScreenObjects::collectItem_4Sound},
    {"collectItem_5Sound", &LevelScreenObjects::collectItem_5Sound},
    {"collectItem_6Sound", &LevelScreenObjects::collectItem_6Sound},
    {"collectItem_7Sound", &LevelScreenObjects::collectItem_7Sound},
    {"collectItem_8Sound", &LevelScreenObjects::collectItem_8Sound},
    {"collectItem_LastSound", &LevelScreenObjects::collectItem_LastSound},
    {"coinCollectSound", &LevelScreenObjects::coinCollectSound},
    {"Opponent_Word_Complete", &LevelScreenObjects::Opponent_Word_Complete},
    {"wrongAttemptSound", &LevelScreenObjects::wrongAttemptSound},
    {"lifeBreakSound", &LevelScreenObjects::lifeBreakSound},
    {"timerEndResuceSound", &LevelScreenObjects::timerEndResuceSound},
};

}  // namespace

// The image is only a carrier: its sprite is taken as a shared pointer, so the caller holds it
// independently of the local reference. A failed lookup leaves the caller's value as it was, which
// for a fresh record means null.
void LevelScreenObjects::SpriteOf(engine::Binder& binder, std::string_view name,
                                  std::shared_ptr<engine::Sprite>& out) {
    engine::Ref<engine::Image> holder;
    if (binder.Element("ModeSprites/" + std::string(name), holder))
        out = holder->GetSprite();
}

// Each call with a name makes a new clip object, so two fields given the same name do not share
// one.
std::shared_ptr<engine::AudioClip> LevelScreenObjects::ClipNamed(const std::string& name) {
    return name.empty() ? nullptr : std::make_shared<engine::AudioClip>(name);
}

// Paths are spelled out in full from the screen's root, and a part moved in the layout needs its
// path changed here. Several fields differ in name from the object they are bound to, so search by
// path as well as by field name.
void LevelScreenObjects::Bind(engine::Binder& binder) {
    const std::string top = In(kBars, "TopBar");
    const std::string panel = In(kBars, "TopPanel");
    const std::string pictures = In(kPortrait, "Pictures");
    const std::string picturesL = In(kLandscape, "Pictures");
    const std::string bottom = In(kBars, "BottomBar");
    // The single-player top bar, "HUD/TopBar/OfflineModeObj"; the timer, the hearts and the top
    // pause button all hang below it.
    const std::string offline = In(top, "OfflineModeObj");

    binder.Object(kPortrait, portraitModeObj);
    binder.Object(kLandscape, landscapeModeObj);
    binder.Element(In(pictures, "scrollRect_1"), scrollRect_1);
    binder.Element(In(pictures, "scrollRect_2"), scrollRect_2);
    binder.Element(In(picturesL, "scrollRect_1L"), scrollRect_1L);
    binder.Element(In(picturesL, "scrollRect_2L"), scrollRect_2L);
    // The holder is the photo object inside the scrolled content, not the content itself. Its
    // parent is looked up at the level start and kept in scrollContent_1, so this nesting matters.
    binder.Object(In(pictures, "scrollRect_1/Content_1/img_photo"), parent_1);
    binder.Object(In(pictures, "scrollRect_2/Content_2/img_photo"), parent_2);
    binder.Object(In(picturesL, "scrollRect_1L/Content_1L/img_photo"), parent_1L);
    binder.Object(In(picturesL, "scrollRect_2L/Content_2L/img_photo"), parent_2L);

    binder.Object(In(panel, "regularAndNightModeObj"), regularAndNightModeObj);
    binder.Object(In(panel, "bonusModeObj"), bonusModeObj);
    binder.Object(In(panel, "speedModeObj"), speedModeObj);
    binder.Object(In(panel, "MultiSpeedModeObj"), MultiSpeedModeObj);
    binder.Object(In(panel, "RobotModeObj"), RobotModeObj);
    binder.Object(In(panel, "bonusModePaggingObj_P"), bonusModePaggingObj_P);
    binder.Object(In(kLandscape, "bonusModePaggingObj_L"), bonusModePaggingObj_L);
    binder.Object(In(top, "OfflineModeObj"), OfflineModeObj);
    binder.Object(In(top, "MultiPlayerModeObj"), MultiPlayerModeObj);
    binder.Element(In(top, "MultiPlayerModeObj/MePlayer/MeScoreText"), MeScoreText);
    binder.Element(In(top, "MultiPlayerModeObj/OtherPlayer/OtherScoreText"), OtherScoreText);
    // The same object that contains MeScoreText. Here its Canvas component is wanted, which
    // follows from the type of the field passed in.
    binder.Element(In(top, "MultiPlayerModeObj/MePlayer"), mePlayerCanvas);
    binder.Element(In(top, "MultiPlayerModeObj/OtherPlayer"), otherPlayerCanvas);

    binder.Object(In(offline, "pauseBtn_Top"), pauseBtn_Top);
    binder.Object(In(offline, "mainTimerObj"), mainTimerObj);
    binder.Element(In(offline, "mainTimerObj/timerText"), timerText);
    // The animator sits on the clock face inside the timer object, so hiding mainTimerObj hides it
    // too.
    binder.Element(In(offline, "mainTimerObj/ClockFace"), timerAnimator);
    binder.Object(In(offline, "mainTimerObj/sec_10TimerObj"), sec_10TimerObj);
    // Expands to "HUD/TopBar/OfflineModeObj/AttemptSlot/mainAttemptObj". The row of hearts and the
    // endless-tries sign are siblings under it, and the level start shows one or the other.
    const std::string hearts = In(offline, "AttemptSlot/mainAttemptObj");
    binder.Object(hearts, mainAttemptObj);
    binder.Object(In(hearts, "heartParent"), heartParent);
    binder.Object(In(hearts, "infiniteHeart"), infiniteHeart);

    // "Bottum" is the spelling used in the path, so it cannot be corrected here alone.
    binder.Object(In(bottom, "pauseBtn_Bottum"), pauseBtn_Bottum);
    binder.Object(In(bottom, "Hintbtn_Bottum"), Hintbtn_Bottum);
    binder.Object(In(bottom, "ComboSlot/combopowerObj"), combopowerObj);
    binder.Element(In(bottom, "extraTimeOffer/videoSecText"), videoSecText);
    // The layout calls this object "extraTimeOffer" while the field is watchVideoTimerObj; its
    // label was bound just above as videoSecText.
    binder.Object(In(bottom, "extraTimeOffer"), watchVideoTimerObj);
    binder.Element(In(bottom, "Hintbtn_Bottum/hintButton/hintFill"), hintFillImage);
    // Despite the field's name, this icon belongs to the combo-power button and not to the hint
    // button, whose own image is hintFillImage.
    binder.Element(In(bottom, "ComboSlot/combopowerObj/Icon"), hintIconImage);
    binder.Element(In(bottom, "ComboSlot/combopowerObj/combopowerTimer"), combopowerTimer);
    binder.Object("hintAnimationTemplate", hintAnimationTemplate);
    binder.Object("bonusCoinAnimationTemplate", bonusCoinAnimationTemplate);
    binder.Object("bonusTextAnimationTemplate", bonusTextAnimationTemplate);
    binder.Object("notificationObj", notificationObj);

    binder.Object(In(kPortrait, "correctAttemptObj"), correctAttemptObj);
    binder.Object(In(kLandscape, "correctAttemptObj_L"), correctAttemptObj_L);
    binder.Object(In(kPortrait, "wrongAttemptObj"), wrongAttemptObj);
    binder.Object(In(kLandscape, "wrongAttemptObj_L"), wrongAttemptObj_L);

    binder.Object("bonusBlackBg", bonusBlackBg);
    binder.Object("bonusBlackBg_L", bonusBlackBg_L);
    binder.Object("levelStartAnimObj", levelStartAnimObj);
    binder.Object("SpeedModelevelStartAnimObj", SpeedModelevelStartAnimObj);
    binder.Object("BonusModelevelStartAnimObj", BonusModelevelStartAnimObj);
    binder.Object("RobotModelevelStartAnimObj", RobotModelevelStartAnimObj);
    binder.Object("nightModeStartAnimObj", nightModeStartAnimObj);
    binder.Object("nightModeBannerObj", nightModeBannerObj);
    binder.Object(In(pictures, "scrollRect_1/Content_1/nightModeObj_1"), nightModeObj_1);
    binder.Object(In(pictures, "scrollRect_2/Content_2/nightModeObj_2"), nightModeObj_2);
    binder.Object(In(picturesL, "scrollRect_1L/Content_1L/nightModeObj_1L"), nightModeObj_1L);
    binder.Object(In(picturesL, "scrollRect_2L/Content_2L/nightModeObj_2L"), nightModeObj_2L);
    // The torch anchors are children of the night overlays, so they are hidden along with them.
    binder.Object(In(pictures, "scrollRect_1/Content_1/nightModeObj_1/touchableTransform_1"),
                  touchableTransform_1);
    binder.Object(In(pictures, "scrollRect_2/Content_2/nightModeObj_2/touchableTransform_2"),
                  touchableTransform_2);
    binder.Object(In(picturesL, "scrollRect_1L/Content_1L/nightModeObj_1L/touchableTransform_1L"),
                  touchableTransform_1L);
    binder.Object(In(picturesL, "scrollRect_2L/Content_2L/nightModeObj_2L/touchableTransform_2L"),
                  touchableTransform_2L);
    binder.Object("nightPathPoints", nightPathPoints);
    binder.Object("hardLevelNotificationObj", hardLevelNotificationObj);
    binder.Object("rewardContainer", rewardContainer);
    binder.Object("selectButton", selectButton);
    binder.Object("nxtButton", nxtButton);
    binder.Element("", gameplayCanvasGroup);
    binder.Element("BackGround", backGroundImage);

    // From here on only sprites are read. Each comes from an image named like its field, and a
    // missing image leaves that field null.
    SpriteOf(binder, "regularModeSprite", regularModeSprite);
    SpriteOf(binder, "nightModeSprite", nightModeSprite);
    SpriteOf(binder, "speedModeSprite", speedModeSprite);
    SpriteOf(binder, "bonusModeSprite", bonusModeSprite);
    SpriteOf(binder, "checkMarkHoldeRegularModeSprite", checkMarkHoldeRegularModeSprite);
    SpriteOf(binder, "checkMarkHolderNightModeSprite", checkMarkHolderNightModeSprite);
    SpriteOf(binder, "checkMarkHolderBonusModeSprite", checkMarkHolderBonusModeSprite);
    SpriteOf(binder, "levelStartBonusModeSprite", levelStartBonusModeSprite);
    SpriteOf(binder, "levelStartBonusModeBgSprite", levelStartBonusModeBgSprite);
    SpriteOf(binder, "levelStartSpeedModeSprite", levelStartSpeedModeSprite);
    SpriteOf(binder, "levelStartSpeedModeBgSprite", levelStartSpeedModeBgSprite);
    SpriteOf(binder, "levelStartRobotModeSprite", levelStartRobotModeSprite);
    SpriteOf(binder, "levelStartRobotModeBgSprite", levelStartRobotModeBgSprite);
    SpriteOf(binder, "redimgChek", redimgChek);

    for (const char* icon : {"hintIcons_0", "hintIcons_1"}) {
        std::shared_ptr<engine::Sprite> sprite;
        SpriteOf(binder, icon, sprite);
        // Appended even when the sprite was not found, so that entry 0 stays hintIcons_0 and entry
        // 1 stays hintIcons_1. Readers of the list must allow for a null entry. Nothing clears the
        // list first, so Bind expects a record that has not been bound yet.
        hintIcons.push_back(sprite);
    }
}

// A key the reader does not deliver leaves the field alone, whereas a key delivered with an empty
// name sets it to null through ClipNamed.
void LevelScreenObjects::ReadClips(engine::PropertyReader& reader) {
    std::string name;
    for (const ClipKey& entry : kClipKeys)
        if (reader.String(entry.key, name))
            this->*entry.clip = ClipNamed(name);
}

// Null clips are left out, so the written object holds only the sounds that are set. Reading it
// into a fresh record leaves the others unset again.
void LevelScreenObjects::WriteClips(nlohmann::json& out) const {
    for (const ClipKey& entry : kClipKeys)
        if (const auto& clip = this->*entry.clip)
            out[entry.key] = clip->Name();
}

}  // namespace spotdiff
