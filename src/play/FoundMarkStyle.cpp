/*
 * Turns the customise choices of both players into ring pictures, colours and sizes on the found
 * marks. The player's side goes from profile and settings into `screen.finding`, then onto the two
 * mark templates; the opponent's side parses a short text into a Ring and puts it on a copy of an
 * existing ring. Both sides end in ApplyRing, which sets the three child images by name. The
 * picture store is kept in the current PlayState, so a store must be set there before the first
 * ring if pictures are to be loaded and not just recorded by path.
 */
#include "play/FoundMarkStyle.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PictureStore.h"
#include "engine/SettingsStore.h"
#include "frame/CustomiseData_Scriptable.h"
#include "frame/ExtentionMenthods.h"
#include "play/FindRoutine.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/PlayState.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"

using engine::GameObject;
using engine::Vector2;

namespace spotdiff {

namespace {

// Compared before the list range, so position 9 is never read from the catalogue, even if the list
// has ten or more colours.
constexpr int kOpponentDefaultColour = 9;
constexpr float kStretchMargin = 40.0f;

// The setting key is the prefix followed directly by the id, such as "statusShape3". A key that
// was never stored reads as "0", and with no engine running nothing counts as selected.
bool Selected(std::string_view prefix, std::int32_t id) {
    engine::Engine* engine = engine::Engine::Current();
    return engine != nullptr &&
           engine->Settings().GetString(std::string(prefix) + std::to_string(id), "0") == "1";
}

// Owned ids are stored as text and compared whole, so id 3 matches "3" but neither "03" nor "13".
bool Owns(const std::vector<std::string>& owned, std::int32_t id) {
    return std::find(owned.begin(), owned.end(), std::to_string(id)) != owned.end();
}

// A missing object or one without an Image is skipped quietly. A null `colour` leaves the image's
// tint as it is; a given colour is applied even when the path is empty and the picture stays.
void SetImage(GameObject* object, const std::string& path, const engine::Color* colour) {
    auto* image = object != nullptr ? object->GetComponent<engine::Image>() : nullptr;
    if (image == nullptr)
        return;
    // No picture named (no default set for the level screen): the template's own stays.
    if (!path.empty() && image->SpritePath() != path) {
        // An image that already shows this path is not loaded again, which matters because the
        // same style is applied repeatedly to the templates.
        engine::PictureStore* pictures = FoundMarkStyle::Pictures();
        if (pictures == nullptr) {
            image->SetSprite(nullptr, path);
        } else if (const auto loaded = image->LoadSprite(*pictures, path); !loaded) {
            engine::LogWarning("Gameplay")
                << "found-mark picture " << path << ": " << loaded.message;
            // The path is recorded even though loading failed, so the image still tells which
            // picture was wanted.
            image->SetSprite(nullptr, path);
        }
    }
    if (colour != nullptr)
        image->SetColor(*colour);
}

}  // namespace

engine::PictureStore* FoundMarkStyle::Pictures() {
    return PlayState::Current().foundMarkPictures;
}

void FoundMarkStyle::SetPictures(engine::PictureStore* store) {
    PlayState::Current().foundMarkPictures = store;
}

// Shape and colour are looked up separately, each taking the first catalogue entry that is both
// owned and selected. Where none matches, the values already in `screen.finding` stay. The
// parameter is const, yet the writes through `finding` do change the screen's state.
void FoundMarkStyle::ManageSelectedSpotAndColorData(const LevelParts& screen) {
    const UserProfile* profile = UserProfile::Instance();
    if (profile != nullptr && profile->_UserProfileData != nullptr) {
        const UserProfileData& data = *profile->_UserProfileData;
        for (const ShapeDetails& shape : profile->customiseData.ShapeDataList) {
            if (Owns(data._EnablePattern, shape.Id) && Selected("statusShape", shape.Id)) {
                screen.finding.selectedSpotShadowSprite = shape.ShadowImage;
                screen.finding.selectedSpotOuterSprite = shape.OuterImage;
                screen.finding.selectedSpotInnerSprite = shape.InnerImage;
                // Written only when a shape matches; the default pictures chosen in
                // SetSelectedSpot do not touch it.
                screen.finding.isStrachable = shape.Id == 0;
                break;
            }
        }
        for (const ColorDetails& colour : profile->customiseData.ColorDataList) {
            if (Owns(data._EnableColor, colour.Id) && Selected("statusColor", colour.Id)) {
                screen.finding.selectedSpotOuterColor = colour.outerColor.ToColor();
                screen.finding.selectedSpotInnerColor = colour.innerColor.ToColor();
                break;
            }
        }
    }
    SetSelectedSpot(screen);
}

void FoundMarkStyle::SetSelectedSpot(const LevelParts& screen) {
    // The inner picture alone decides whether a style is selected. When it is empty all five
    // values are replaced together, colours included, so pictures and colours of the default ring
    // are not mixed with others. The defaults are written back into `finding`, so later calls find
    // them there.
    if (screen.finding.selectedSpotInnerSprite.empty()) {
        if (const UserProfile* profile = UserProfile::Instance()) {
            screen.finding.selectedSpotShadowSprite = profile->defaultSpotShadowSprite;
            screen.finding.selectedSpotOuterSprite = profile->defaultSpotOuterSprite;
            screen.finding.selectedSpotInnerSprite = profile->defaultSpotInnerSprite;
            screen.finding.selectedSpotOuterColor = profile->defaultOuterSpotColor;
            screen.finding.selectedSpotInnerColor = profile->defaultInnerSpotColor;
        }
    }
    Ring style;
    style.shadow = screen.finding.selectedSpotShadowSprite;
    style.outer = screen.finding.selectedSpotOuterSprite;
    style.inner = screen.finding.selectedSpotInnerSprite;
    style.outerColor = screen.finding.selectedSpotOuterColor;
    style.innerColor = screen.finding.selectedSpotInnerColor;
    for (GameObject* tmpl :
         {screen.objects.correctAttemptObj.Get(), screen.objects.correctAttemptObj_L.Get()})
        if (tmpl != nullptr)
            ApplyRing(tmpl->FindChild("CorrectAttempt"), style);
}

// "3_9" is cut at position 1 into shape 3 and colour 9, giving the fourth catalogue shape in the
// opponent's default colours. "5" has no underscore: the first substr then takes the whole text,
// and the colour is 0.
FoundMarkStyle::Ring FoundMarkStyle::OpponentRing(std::string_view shapeAndColor,
                                                  const UserProfile& profile) {
    const std::size_t cut = shapeAndColor.find('_');
    const int shapeNo = ExtentionMenthods::TryParseInt(shapeAndColor.substr(0, cut), 0);
    const int colourNo = cut == std::string_view::npos
                             ? 0
                             : ExtentionMenthods::TryParseInt(shapeAndColor.substr(cut + 1), 0);
    Ring ring;
    // Follows from the number alone, before the range check, so text that does not parse also
    // becomes shape 0 and stretches.
    ring.stretch = shapeNo == 0;
    const auto& shapes = profile.customiseData.ShapeDataList;
    // The sign is tested before the cast, since a negative number cast to size_t would become a
    // huge index.
    if (shapeNo >= 0 && static_cast<std::size_t>(shapeNo) < shapes.size()) {
        ring.shadow = shapes[static_cast<std::size_t>(shapeNo)].ShadowImage;
        ring.outer = shapes[static_cast<std::size_t>(shapeNo)].OuterImage;
        ring.inner = shapes[static_cast<std::size_t>(shapeNo)].InnerImage;
    } else {
        engine::LogWarning("Gameplay")
            << "opponent shape " << shapeNo << " is not in the catalogue; default ring used";
        ring.shadow = profile.defaultSpotShadowSprite;
        ring.outer = profile.defaultSpotOuterSprite;
        ring.inner = profile.defaultSpotInnerSprite;
    }
    const auto& colours = profile.customiseData.ColorDataList;
    if (colourNo != kOpponentDefaultColour && colourNo >= 0 &&
        static_cast<std::size_t>(colourNo) < colours.size()) {
        ring.outerColor = colours[static_cast<std::size_t>(colourNo)].outerColor.ToColor();
        ring.innerColor = colours[static_cast<std::size_t>(colourNo)].innerColor.ToColor();
    } else {
        // Number 9 is a regular request for the defaults, so only other numbers that miss the list
        // are logged.
        if (colourNo != kOpponentDefaultColour)
            engine::LogWarning("Gameplay") << "opponent colour " << colourNo
                                           << " is not in the catalogue; default colours used";
        ring.outerColor = profile.defaultOpponentOuterSpotColor;
        ring.innerColor = profile.defaultOpponentInnerSpotColor;
    }
    return ring;
}

void FoundMarkStyle::ApplyRing(GameObject* ring, const Ring& style) {
    if (ring == nullptr)
        return;
    // The shadow gets no colour, so it keeps the template's tint whatever the chosen style.
    SetImage(ring->FindChild("CorrectAttemptShadow"), style.shadow, nullptr);
    SetImage(ring->FindChild("CorrectAttemptOuter"), style.outer, &style.outerColor);
    SetImage(ring->FindChild("CorrectAttemptInner"), style.inner, &style.innerColor);
}

std::optional<Vector2> FoundMarkStyle::FixedRingSize(Vector2 patchSize) {
    // The large size is tested first, so a narrow but tall patch of 70 x 100 gives 130 x 130, not
    // 110 x 110. A patch of 90 x 90 meets neither test and gives no size.
    if (patchSize.x > 96.0f || patchSize.y > 96.0f)
        return Vector2{130.0f, 130.0f};
    if (patchSize.x <= 80.0f)
        return Vector2{110.0f, 110.0f};
    return std::nullopt;
}

void FoundMarkStyle::SizeRing(GameObject* mark, GameObject* ring, const GameObject* patch,
                              bool stretch) {
    if (patch == nullptr || ring == nullptr)
        return;
    const Vector2 size = patch->rect().SizeDelta();
    // A stretching ring follows the patch's shape: 60 x 50 becomes 100 x 90. The size is computed
    // from the patch, not from the ring's present size, so repeating the call does not make it
    // grow further.
    if (stretch) {
        const Vector2 grown{size.x + kStretchMargin, size.y + kStretchMargin};
        if (mark != nullptr)
            mark->rect().SetSizeDelta(grown);
        ring->rect().SetSizeDelta(grown);
    } else if (auto fixed = FixedRingSize(size)) {
        ring->rect().SetSizeDelta(*fixed);
    }
}

void FoundMarkStyle::MeOtherplayerDone(const LevelParts& screen,
                                       const std::string& differenceName) {
    const LevelScreenObjects& o = screen.objects;
    for (engine::GameObject* holder :
         {o.parent_1.Get(), o.parent_1L.Get(), o.parent_2.Get(), o.parent_2L.Get()})
        ColorUpdate(screen, holder, differenceName);
}

// The mark is looked up beside the holder, under its parent, while the patch is a child of the
// holder itself. The player's mark must already exist there: without it there is no ring to copy
// and nothing happens.
void FoundMarkStyle::ColorUpdate(const LevelParts& screen, GameObject* holder,
                                 const std::string& name) {
    (void)screen;
    if (holder == nullptr || holder->Parent() == nullptr)
        return;
    GameObject* mark = holder->Parent()->FindChild("Correct_" + name);
    GameObject* ring = mark != nullptr ? mark->FindChild("CorrectAttempt") : nullptr;
    const UserProfile* profile = UserProfile::Instance();
    if (ring == nullptr || profile == nullptr)
        return;
    GameObject* copy = engine::Object::Instantiate(*ring, mark);
    if (copy == nullptr)
        return;
    // Siblings are drawn in order, so the first one lies behind the player's own ring, and the
    // shift set below lets its edge show.
    copy->SetAsFirstSibling();
    const Vector2 at = ring->rect().AnchoredPosition();
    copy->rect().SetAnchoredPosition({at.x - 7.0f, at.y - 10.0f});
    const Ring style = OpponentRing(profile->otherPlayerProfileData.ShapeAndColor, *profile);
    // The mark is handed over only for a stretching shape, because its size belongs to the
    // player's ring too. If the patch is not found, the copy keeps the size it was copied with.
    SizeRing(style.stretch ? mark : nullptr, copy, holder->FindChild(name), style.stretch);
    ApplyRing(copy, style);
}

}  // namespace spotdiff
