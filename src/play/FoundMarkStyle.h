#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace spotdiff {

struct LevelParts;
class UserProfile;

}  // namespace spotdiff
namespace engine {
class GameObject;
class PictureStore;
}  // namespace engine

namespace spotdiff {

// The found mark's look: the player's chosen shape and colours from the customise catalogue
// (owned, and selected by the stored settings "statusShape" + id and "statusColor" + id being
// "1"), applied to both mark templates; the opponent's rings in a duel, from the opponent's
// "shape_colour" numbers; and the size rule of a ring over its patch.
//
// The opponent's numbers come from the other device: a number that is not a position in the
// catalogue's lists takes the opponent defaults (the default ring pictures, the opponent's
// default colours) rather than reading past a list. Main loop only.
class FoundMarkStyle {
  public:
    struct Ring {
        std::string shadow;
        std::string outer;
        std::string inner;
        engine::Color outerColor{1.0f, 1.0f, 1.0f, 1.0f};
        engine::Color innerColor{1.0f, 1.0f, 1.0f, 1.0f};
        // Shape 0 stretches to its patch plus 40 on each axis.
        bool stretch = false;
    };

    // The store ring pictures are loaded from, set by whoever owns the game's picture store
    // (the desktop program, the test harness) in its game session; null records only their
    // paths. An empty picture name leaves the template's own picture in place.
    static engine::PictureStore* Pictures();
    static void SetPictures(engine::PictureStore* store);

    // The player's shape and colour into the screen's selected sprites, colours and
    // `isStrachable`, then SetSelectedSpot.
    static void ManageSelectedSpotAndColorData(const LevelParts& screen);
    // The selected style (the profile's defaults when no inner picture is selected) onto both
    // templates' three ring images.
    static void SetSelectedSpot(const LevelParts& screen);

    // The opponent's ring for `shapeAndColor` ("shape_colour", each 0 when not a number):
    // shape and colour by position in the catalogue's lists, colour 9 the opponent defaults,
    // out-of-range numbers the defaults.
    static Ring OpponentRing(std::string_view shapeAndColor, const UserProfile& profile);

    // Sets the ring images ("CorrectAttemptShadow", "CorrectAttemptOuter",
    // "CorrectAttemptInner" under `ring`) to the ring's pictures and colours.
    static void ApplyRing(engine::GameObject* ring, const Ring& style);
    // The fixed-size rule over a patch of `patchSize`: width or height above 96 gives 130 x
    // 130, else width 80 or less 110 x 110, else none (the template's size stays).
    static std::optional<engine::Vector2> FixedRingSize(engine::Vector2 patchSize);
    // Sizes `ring` (and with a stretching shape `mark` too) over `patch`; no patch: nothing.
    static void SizeRing(engine::GameObject* mark, engine::GameObject* ring,
                         const engine::GameObject* patch, bool stretch);

    // The opponent's second ring on one holder: a copy of the player's ring of `name`, first
    // child of the mark (drawn behind), shifted by (-7, -10), in the opponent's style.
    // The opponent also found `differenceName`: a second ring behind the player's, on every
    // holder (parent_1, parent_1L, parent_2, parent_2L).
    static void MeOtherplayerDone(const LevelParts& screen, const std::string& differenceName);
    static void ColorUpdate(const LevelParts& screen, engine::GameObject* holder,
                            const std::string& name);
};

}  // namespace spotdiff
