#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace spotdiff {

struct LevelImageData;

// What a level button of the chapter screen shows, from its level number (the button's name),
// the level's index entry and the player's progress. Three looks serve the three kinds of grid:
// the classic one (locked, newest or earlier, plain or hard, with a mode icon for a tagged
// level), the open-levels one (every level open, a check mark on completed ones) and the
// fun-mode one (three mode buttons per level, each playable, played or locked). The children
// are addressed by the names the screen's layout gives them; a missing child is skipped.
//
// A button whose name is not a level number from 1 to the index size shows nothing in the
// classic look and keeps its template's state in the others. Taps are not bound here: the
// chapter screen binds them from the answers below.
//
// Main loop only.
class LevelButtonLook {
  public:
    using LevelIndex = std::vector<std::shared_ptr<LevelImageData>>;

    // How a look reads a level's name. Classic: the entry's name (its number when empty);
    // then, when it holds no "H", every "h" becomes "H" when it holds one, else it is
    // lower-cased. Event: the same, except that a lower-case "h" is only lower-cased, so it
    // never makes the level hard.
    enum class NameRule { Classic, Event };
    static std::string NormalisedName(const LevelImageData& entry,
                                      NameRule rule = NameRule::Classic);
    // A hard level's normalised name holds "H".
    static bool IsHard(std::string_view normalisedName);
    // The first of "nm", "sm", "bm", "rm" the name contains, in that order; empty for none.
    static std::string ModeTag(std::string_view normalisedName);

    // The index entry of the button's level, or null when its name is not a level number
    // from 1 to the index size.
    static const LevelImageData* EntryOf(const engine::GameObject& button, const LevelIndex& index);

    // The classic look against the newest classic level `newestLevel`. Returns whether the
    // button is the newest level and not the last of its chapter, so the caller shows the
    // skip offer on it (`levelsPerChapter` levels to a chapter).
    // The event levels are drawn by the same look with their own index, newest level and
    // NameRule::Event.
    static bool DrawClassic(engine::GameObject& button, const LevelIndex& index, int newestLevel,
                            int levelsPerChapter, NameRule rule = NameRule::Classic);
    // The open-levels look. Nothing is hidden first: the template keeps every element hidden.
    static void DrawOpenLevels(engine::GameObject& button, const LevelIndex& index);

    // The fun-mode look; its answer says whether the caller binds the mode taps.
    enum class FunModeState { Untouched, Locked, Open };
    // The number label always (for a level in the index); then the level is open when
    // `openLevelsVariant` is off and its number is at most the larger of the two newest
    // levels, or when the variant is on and it is completed. A locked level shows each mode's
    // locked element; an open one shows the played element of every mode played on it.
    static FunModeState DrawFunMode(engine::GameObject& button, const LevelIndex& index,
                                    int newestClassicLevel, int newestFunLevel,
                                    bool openLevelsVariant);

    // The fun-mode elements of one mode, by path under the button.
    struct FunModeElements {
        const char* playable;
        const char* played;
        const char* locked;
    };
    static const FunModeElements kNight;
    static const FunModeElements kSpeed;
    static const FunModeElements kRobot;
};

}  // namespace spotdiff
