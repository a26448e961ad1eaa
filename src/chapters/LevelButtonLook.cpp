/*
 * Draws a level button by switching its named child objects on and off and writing its number, in
 * a classic, an open-levels and a fun-mode look. Each look finds its index entry through EntryOf,
 * which reads the level number from the button's name. In the first two, the entry's name then
 * decides between hard and plain art and between a mode icon and a number. DrawClassic hides its
 * elements before it draws, while the other two change only the elements they touch. DrawClassic
 * and DrawFunMode also return what they found, for the caller to act on.
 */
#include "chapters/LevelButtonLook.h"

#include <array>
#include <initializer_list>

#include "engine/GameObject.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/ExtentionMenthods.h"
#include "profile/LevelImageData.h"

namespace spotdiff {

// Child paths from the button's root, which DrawFunMode switches for this mode; they must match
// the layout, as Show passes over a path that finds nothing.
const LevelButtonLook::FunModeElements LevelButtonLook::kNight{
    "ImgLvlMainBg_sliced/nightMode_enable", "ImgLvlMainBg_sliced/nightMode_disable",
    "ImgLvlMainBg_sliced/nightMode_locked"};
const LevelButtonLook::FunModeElements LevelButtonLook::kSpeed{
    "ImgLvlMainBg_sliced/speedMode_enable", "ImgLvlMainBg_sliced/speedMode_disable",
    "ImgLvlMainBg_sliced/speedMode_locked"};
const LevelButtonLook::FunModeElements LevelButtonLook::kRobot{
    "ImgLvlMainBg_sliced/robotMode_enable", "ImgLvlMainBg_sliced/robotMode_disable",
    "ImgLvlMainBg_sliced/robotMode_locked"};

namespace {

// The mode icons of the classic look by tag, one per state of the level.
struct ClassicIcons {
    // Matched against the result of ModeTag, so it has to be one of the tags listed there.
    const char* tag;
    const char* locked;
    // Serves hard levels too: on the newest level hardness shows in the background and "HardTag",
    // not in the icon.
    const char* newest;
    const char* earlier;
    const char* earlierHard;
};
constexpr std::array<ClassicIcons, 4> kClassicIcons{{
    {"nm", "imgTorchDisable_sliced", "imgTorchCurrent_sliced", "imgTorchEnable_sliced",
     "imgHardTorchEnable_sliced"},
    {"sm", "imgWatchDisable_sliced", "imgWatchCurrent_sliced", "imgWatchEnable_sliced",
     "imgHardWatchEnable_sliced"},
    {"bm", "imgBonusDisable_sliced", "imgBonusCurrent_sliced", "imgBonusEnable_sliced",
     "imgHardBonusEnable_sliced"},
    {"rm", "imgRobotDisable_sliced", "imgRobotCurrent_sliced", "imgRobotEnable_sliced",
     "imgHardRobotEnable_sliced"},
}};

// The open-levels icons by tag: plain and hard.
struct OpenLevelIcons {
    const char* tag;
    const char* plain;
    const char* hard;
};
constexpr std::array<OpenLevelIcons, 4> kOpenLevelIcons{{
    {"nm", "imgTorchCurrent_sliced", "imgHardTorchCurrent_sliced"},
    {"sm", "imgWatchCurrent_sliced", "imgHardWatchCurrent_sliced"},
    {"bm", "imgBonusCurrent_sliced", "imgHardBonusCurrent_sliced"},
    {"rm", "imgRobotCurrent_sliced", "imgHardRobotCurrent_sliced"},
}};

// What DrawClassic hides besides the mode icons. An element added to that look belongs here as
// well, or it stays visible when the button is drawn again in another state. The size must equal
// the number of names: a larger one would leave null pointers at the end, which Show cannot take
// as a path.
constexpr std::array<const char*, 13> kClassicPlainElements{"imgDisableLvlBg_sliced",
                                                            "disableLvl_text",
                                                            "imgCurrentLvlBg_sliced",
                                                            "imgHardCurrentLvlBg_sliced",
                                                            "HardTag",
                                                            "currentLvl_text",
                                                            "imgLvlBg_sliced",
                                                            "imgHardLvlBg_sliced",
                                                            "lvl_text",
                                                            "Hardlvl_text",
                                                            "skip",
                                                            "coins",
                                                            "skip_Video_Coin"};

// A missing child is skipped, so a button template need not hold every element.
void Show(engine::GameObject& button, std::string_view path, bool shown) {
    if (engine::GameObject* child = button.FindChild(path))
        child->SetActive(shown);
}

void ShowNumber(engine::GameObject& button, std::string_view path, int number) {
    engine::GameObject* child = button.FindChild(path);
    if (child == nullptr)
        return;
    // The child is activated even if it carries no Text; only the number is then left out.
    child->SetActive(true);
    if (auto* text = child->GetComponent<engine::Text>())
        text->SetText(std::to_string(number));
}

const ClassicIcons* ClassicIconsOf(std::string_view tag) {
    for (const ClassicIcons& icons : kClassicIcons) {
        if (tag == icons.tag)
            return &icons;
    }
    // Also the result for an empty tag, which tells DrawClassic to show the number instead of an
    // icon.
    return nullptr;
}

}  // namespace

// Brings a level name into the form IsHard and ModeTag search: capital "H" for hard, lower-case
// tags. An entry without a name uses its number, so level 7 becomes "7". A name already holding
// "H" is returned unchanged, since lowering it would lose the hard mark.
std::string LevelButtonLook::NormalisedName(const LevelImageData& entry, NameRule rule) {
    std::string name = entry.levelName.empty() ? std::to_string(entry.levelNo) : entry.levelName;
    if (name.find('H') != std::string::npos)
        return name;
    // Only the classic rule reads a small "h" as hard: "nm12h" becomes "nm12H". Under another rule
    // it stays "nm12h" and counts as plain.
    if (rule == NameRule::Classic && name.find('h') != std::string::npos) {
        for (char& c : name) {
            if (c == 'h')
                c = 'H';
        }
        return name;
    }
    // No hard mark is left to protect here, so "NM12" can become "nm12" and match its tag.
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

bool LevelButtonLook::IsHard(std::string_view normalisedName) {
    return normalisedName.find('H') != std::string_view::npos;
}

std::string LevelButtonLook::ModeTag(std::string_view normalisedName) {
    // The first tag in this order wins if a name holds several; a name with none gives an empty
    // string.
    for (const char* tag : {"nm", "sm", "bm", "rm"}) {
        if (normalisedName.find(tag) != std::string_view::npos)
            return tag;
    }
    return {};
}

const LevelImageData* LevelButtonLook::EntryOf(const engine::GameObject& button,
                                               const LevelIndex& index) {
    // Level numbers start at 1 and index positions at 0, so button "26" reads position 25. The
    // fallback -1 fails the range test below, as do 0 and numbers beyond the index.
    const int n = ExtentionMenthods::TryParseInt(button.Name(), -1);
    if (n < 1 || n > static_cast<int>(index.size()))
        return nullptr;
    return index[static_cast<std::size_t>(n - 1)].get();
}

// Returns true only for the newest level when it may carry the skip offer; the offer itself is
// hidden here and left to the caller to show.
bool LevelButtonLook::DrawClassic(engine::GameObject& button, const LevelIndex& index,
                                  int newestLevel, int levelsPerChapter, NameRule rule) {
    // Everything goes off first, so a button redrawn after its level stops being the newest keeps
    // nothing of its former state.
    for (const char* element : kClassicPlainElements)
        Show(button, element, false);
    for (const ClassicIcons& icons : kClassicIcons) {
        for (const char* element : {icons.locked, icons.newest, icons.earlier, icons.earlierHard})
            Show(button, element, false);
    }
    const int n = ExtentionMenthods::TryParseInt(button.Name(), -1);
    // Without asset bundles the index is not consulted: the button gets the plain background and
    // its own name as label, whatever the newest level is.
    if (!Constants::isAssetBundleEnable()) {
        Show(button, "imgLvlBg_sliced", true);
        if (engine::GameObject* label = button.FindChild("lvl_text")) {
            label->SetActive(true);
            if (auto* text = label->GetComponent<engine::Text>())
                text->SetText(button.Name());
        }
        return false;
    }
    const LevelImageData* entry = EntryOf(button, index);
    if (entry == nullptr)
        return false;
    const std::string name = NormalisedName(*entry, rule);
    const bool hard = IsHard(name);
    const ClassicIcons* icons = ClassicIconsOf(ModeTag(name));

    // A locked level shows its mode but not whether it is hard.
    if (n > newestLevel) {
        Show(button, "imgDisableLvlBg_sliced", true);
        if (icons != nullptr)
            Show(button, icons->locked, true);
        else
            ShowNumber(button, "disableLvl_text", n);
        return false;
    }
    if (n == newestLevel) {
        Show(button, hard ? "imgHardCurrentLvlBg_sliced" : "imgCurrentLvlBg_sliced", true);
        if (hard)
            Show(button, "HardTag", true);
        if (icons != nullptr)
            Show(button, icons->newest, true);
        else
            ShowNumber(button, "currentLvl_text", n);
        // The last level of a chapter gets no offer: with 25 levels per chapter, 50 gives false
        // and 51 gives true. A chapter size of 0 or less is caught first, which avoids a division
        // by zero, and counts as having no chapter ends.
        return levelsPerChapter <= 0 || n % levelsPerChapter != 0;
    }
    Show(button, hard ? "imgHardLvlBg_sliced" : "imgLvlBg_sliced", true);
    if (icons != nullptr)
        Show(button, hard ? icons->earlierHard : icons->earlier, true);
    else
        ShowNumber(button, hard ? "Hardlvl_text" : "lvl_text", n);
    return false;
}

// Locks nothing and hides nothing: it only switches elements on, so it counts on the button
// arriving with the others off.
void LevelButtonLook::DrawOpenLevels(engine::GameObject& button, const LevelIndex& index) {
    const LevelImageData* entry = EntryOf(button, index);
    if (entry == nullptr)
        return;
    const int n = entry->levelNo;
    if (entry->isLevelCompleted)
        Show(button, "imgCheckMark", true);
    // This look keeps an empty name empty and replaces no "h": only the case rule applies.
    std::string name = entry->levelName;
    if (name.find('H') == std::string::npos) {
        for (char& c : name) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
    }
    const bool hard = IsHard(name);
    Show(button, hard ? "imgHardLvlBg_sliced" : "imgLvlBg_sliced", true);
    const std::string tag = ModeTag(name);
    for (const OpenLevelIcons& icons : kOpenLevelIcons) {
        if (tag == icons.tag) {
            Show(button, hard ? icons.hard : icons.plain, true);
            // A mode icon replaces the number, so the number below is reached only by levels
            // without a tag.
            return;
        }
    }
    ShowNumber(button, hard ? "Hardlvl_text" : "lvl_text", n);
}

LevelButtonLook::FunModeState LevelButtonLook::DrawFunMode(engine::GameObject& button,
                                                           const LevelIndex& index,
                                                           int newestClassicLevel,
                                                           int newestFunLevel,
                                                           bool openLevelsVariant) {
    const LevelImageData* entry = EntryOf(button, index);
    if (entry == nullptr)
        return FunModeState::Untouched;
    const int n = ExtentionMenthods::TryParseInt(button.Name(), -1);
    if (engine::GameObject* label =
            button.FindChild("ImgLvlMainBg_sliced/imgLvlNoBg_sliced/levelValue")) {
        if (auto* text = label->GetComponent<engine::Text>())
            text->SetText(std::to_string(n));
    }
    // Progress in either game opens levels here: with classic at 40 and fun at 12, levels up to 40
    // are open.
    const int furthest = newestClassicLevel > newestFunLevel ? newestClassicLevel : newestFunLevel;
    // In the open-levels variant the newest levels do not matter; a level opens once it is
    // completed.
    const bool open = openLevelsVariant ? entry->isLevelCompleted : n <= furthest;
    const std::array<std::pair<const FunModeElements*, bool>, 3> modes{{
        {&kNight, entry->isNightModePlayed},
        {&kSpeed, entry->isSpeedModePlayed},
        {&kRobot, entry->isRobotModePlayed},
    }};
    for (const auto& [elements, played] : modes) {
        if (!open) {
            Show(button, elements->playable, false);
            Show(button, elements->played, false);
            // A locked level shows the lock for all three modes, even for one recorded as played.
            Show(button, elements->locked, true);
        } else if (played) {
            // An open mode not yet played matches neither branch and keeps the icons the button
            // came with.
            Show(button, elements->playable, false);
            Show(button, elements->locked, false);
            Show(button, elements->played, true);
        }
    }
    return open ? FunModeState::Open : FunModeState::Locked;
}

}  // namespace spotdiff
