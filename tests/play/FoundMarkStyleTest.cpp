/*
 * Checks the look of the rings around a found difference: sprites, colours, stretching and size.
 * The opponent's style arrives as text such as "1_9", a shape number and a colour number, and is
 * looked up in the profile's catalogue lists with defaults to fall back on. The player's own style
 * comes from saved settings together with the profile's enabled lists. Some tests call the style
 * functions directly; others build a level screen and read the finished rings from its objects.
 * The profile is a singleton, so SetUp refills the catalogue before each test and a test may
 * replace it freely.
 */
#include "play/FoundMarkStyle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/SettingsStore.h"
#include "play/LevelScreenFixture.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"

using namespace spotdiff;

using engine::GameObject;
using engine::Vector2;

namespace {

class FoundMarkStyleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The entries are numbered 0 and 4 but stand at positions 0 and 1, so shape 1 gives "i4"
        // only when it is looked up by position.
        profile.customiseData.ShapeDataList = {{0, "s0", "o0", "i0"}, {4, "s4", "o4", "i4"}};
        ColorDetails red;
        red.Id = 1;
        // Catalogue channels are bytes from 0 to 255 and ring colours are floats from 0 to 1. This
        // 255 therefore reads as 1.0, which the checks can tell from the opponent's default of
        // 0.5.
        red.outerColor = {255, 0, 0, 255};
        red.innerColor = {0, 0, 255, 255};
        profile.customiseData.ColorDataList = {ColorDetails{}, red};
        profile.defaultSpotInnerSprite = "defaultInner";
        if (!profile._UserProfileData)
            profile._UserProfileData = std::make_unique<UserProfileData>();
        profile.defaultOpponentOuterSpotColor = {0.5f, 0.5f, 0.5f, 1.0f};
    }
    // Declared before the profile reference, so the harness is up when Instance() is called.
    engine::GameHarness harness;
    UserProfile& profile = *UserProfile::Instance();
};

TEST_F(FoundMarkStyleTest, TheOpponentsNumbersPickByPositionAndFallBackWhenOutOfRange) {
    struct Case {
        const char* text;
        const char* inner;
        // Expected for shape 0 alone; a shape position that does not exist gives the default
        // sprite without stretching.
        bool stretch;
        bool opponentColours;
    };
    // Shape and colour fall back separately. In "1_9" shape 1 is the second entry, "i4", while
    // colour 9 lies past the two colours and takes the opponent's default; in "7_1" it is the
    // shape that falls back and the colour stays red.
    const Case cases[] = {
        {"1_1", "i4", false, false},
        {"0_1", "i0", true, false},
        {"1_9", "i4", false, true},
        {"7_1", "defaultInner", false, false},  // no shape at position 7
        {"-1_5", "defaultInner", false, true},  // neither exists
        {"junk", "i0", true, true},             // unreadable: 0 and 0 (colour 0 exists)
        {"1_12", "i4", false, true},            // no colour at position 12
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FoundMarkStyle::Ring ring = FoundMarkStyle::OpponentRing(c.text, profile);
        EXPECT_EQ(ring.inner, c.inner);
        EXPECT_EQ(ring.stretch, c.stretch);
        // The unreadable text ends up at colour 0, a real catalogue entry, so the default's 0.5 is
        // not expected there and the row checks only the sprite and the stretching.
        if (c.opponentColours && std::string(c.text) != "junk") {
            EXPECT_EQ(ring.outerColor.r, 0.5f);
        }
        if (!c.opponentColours) {
            EXPECT_EQ(ring.outerColor.r, 1.0f);
        }
    }
}

// Colour 9 is the opponent's own default even when the catalogue holds a tenth colour; the
// numbers around it pick their entries by position.
TEST_F(FoundMarkStyleTest, OpponentColourNineTakesTheDefaultsWhateverTheCatalogueHolds) {
    profile.customiseData.ColorDataList.clear();
    // Twelve colours fill positions 0 to 11, so position 9 does exist and the default cannot come
    // from a range check. The Ids start at 100, which keeps them clear of the positions asked for.
    for (int i = 0; i < 12; ++i) {
        ColorDetails colour;
        colour.Id = 100 + i;
        // The red channel carries the position, 80 for entry 8 and 100 for entry 10, and its
        // highest value, 110, still fits a byte.
        colour.outerColor = {static_cast<std::uint8_t>(10 * i), 0, 0, 255};
        colour.innerColor = {0, static_cast<std::uint8_t>(10 * i), 0, 255};
        profile.customiseData.ColorDataList.push_back(colour);
    }
    const struct {
        const char* text;
        engine::Color outer;
    } cases[] = {
        {"1_8", profile.customiseData.ColorDataList[8].outerColor.ToColor()},
        {"1_9", profile.defaultOpponentOuterSpotColor},
        {"1_10", profile.customiseData.ColorDataList[10].outerColor.ToColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FoundMarkStyle::Ring ring = FoundMarkStyle::OpponentRing(c.text, profile);
        EXPECT_FLOAT_EQ(ring.outerColor.r, c.outer.r);
        EXPECT_FLOAT_EQ(ring.outerColor.g, c.outer.g);
    }
}

// The opponent's second ring on a difference the player found: a copy of the player's ring
// drawn behind it (first child of the mark), 7 left and 10 down, in the opponent's shape and
// colours; shape 0 stretches the mark and the copy to the patch plus 40, another shape takes a
// fixed size measured on the patch and leaves the mark as it is.
TEST_F(FoundMarkStyleTest, TheOpponentsSecondRingSitsBehindThePlayersInItsOwnStyle) {
    struct Case {
        const char* shapeAndColor;
        const char* patch;
        Vector2 copySize;
        bool markStretched;
        const char* inner;
        bool opponentColours;
        // The player's own shape stretches (so the copy starts from a stretched ring).
        bool playerStretches;
    };
    // Both patches are 60 by 50. Shape 0 adds 40 to each side, giving 100 by 90, while shape 1
    // takes the fixed 110 by 110 for a patch of that width. Colour 9 expects the opponent's
    // default and colour 1 expects red.
    const Case cases[] = {
        {"0_9", "a_1_e", {100.0f, 90.0f}, true, "ui/check_circle", true, false},
        {"1_1", "a_2_e", {110.0f, 110.0f}, false, "ui/check_circle_opponent", false, true},
    };
    // Shapes whose pictures the game ships, so the rings show them.
    profile.customiseData.ShapeDataList = {
        {0, "ui/check_circle", "ui/check_circle", "ui/check_circle"},
        {4, "ui/check_circle_opponent", "ui/check_circle_opponent", "ui/check_circle_opponent"}};
    levelscreen::LevelScreen level(harness);
    level.Place({{"a_1_e", {-150.0f, 20.0f}, {60.0f, 50.0f}},
                 {"a_2_e", {150.0f, 20.0f}, {60.0f, 50.0f}},
                 {"a_3_e", {0.0f, -150.0f}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shapeAndColor);
        // Set before the tap, because the find builds the player's ring and the copy is later made
        // from that ring.
        level.screen->isStrachable() = c.playerStretches;
        ASSERT_TRUE(harness.Tap(levelscreen::LevelScreen::Path(false, c.patch)));
        harness.Advance(1.5);
        const std::string markName = std::string("Correct_") + c.patch;
        // The sizes are taken before the opponent's find, which may stretch the marks. They are
        // matched by index later, so both loops have to walk the holders in the same order.
        std::vector<Vector2> markSizes;
        for (GameObject* holder : level.screen->HoldersInTapOrder())
            markSizes.push_back(holder->Parent()->FindChild(markName)->rect().SizeDelta());
        // The opponent's style must be in the profile before MeOtherplayerDone draws the second
        // ring from it.
        profile.otherPlayerProfileData.ShapeAndColor = c.shapeAndColor;
        level.screen->MeOtherplayerDone(c.patch);
        std::size_t i = 0;
        for (GameObject* holder : level.screen->HoldersInTapOrder()) {
            SCOPED_TRACE(holder->Parent()->Name());
            GameObject* mark = holder->Parent()->FindChild(markName);
            ASSERT_NE(mark, nullptr);
            ASSERT_GE(mark->ChildCount(), 2u);
            GameObject* copy = mark->GetChild(0);
            const GameObject* own = mark->FindChild("CorrectAttempt");
            ASSERT_NE(copy, own) << "the copy comes first, behind the player's ring";
            EXPECT_EQ(copy->rect().AnchoredPosition().x, own->rect().AnchoredPosition().x - 7.0f);
            EXPECT_EQ(copy->rect().AnchoredPosition().y, own->rect().AnchoredPosition().y - 10.0f);
            EXPECT_EQ(copy->rect().SizeDelta().x, c.copySize.x);
            EXPECT_EQ(copy->rect().SizeDelta().y, c.copySize.y);
            const Vector2 markSize = mark->rect().SizeDelta();
            const Vector2 expected = c.markStretched ? c.copySize : markSizes[i];
            EXPECT_EQ(markSize.x, expected.x);
            EXPECT_EQ(markSize.y, expected.y);
            const auto* inner =
                copy->FindChild("CorrectAttemptInner")->GetComponent<engine::Image>();
            EXPECT_EQ(inner->SpritePath(), c.inner);
            const auto* outer =
                copy->FindChild("CorrectAttemptOuter")->GetComponent<engine::Image>();
            EXPECT_EQ(outer->GetColor().r,
                      c.opponentColours ? profile.defaultOpponentOuterSpotColor.r : 1.0f);
            ++i;
        }
    }
}

TEST_F(FoundMarkStyleTest, FixedRingsFollowThePatchSize) {
    struct Case {
        Vector2 patch;
        float ring;  // 0: the template's size stays
    };
    // A side of 97 in either direction gives 130, while 96 does not. Below that the width decides:
    // 80 by 96 gives 110, but 81 by 50 keeps the template's size.
    for (const Case& c : {Case{{97, 10}, 130}, Case{{10, 97}, 130}, Case{{96, 96}, 0},
                          Case{{80, 96}, 110}, Case{{81, 50}, 0}, Case{{20, 20}, 110}}) {
        const auto size = FoundMarkStyle::FixedRingSize(c.patch);
        EXPECT_EQ(size ? size->x : 0.0f, c.ring) << c.patch.x << " x " << c.patch.y;
    }
}

TEST_F(FoundMarkStyleTest, WithoutASelectedShapeTheDefaultsWinOverASelectedColour) {
    levelscreen::LevelScreen level(harness);
    // Colour 1 gets both its saved status and its place in the enabled list, so the missing shape
    // alone makes the defaults win.
    harness.GetEngine().Settings().SetString("statusColor1", "1");
    profile._UserProfileData->_EnableColor = {"1"};
    level.screen->ManageSelectedSpotAndColorData();
    EXPECT_EQ(level.screen->selectedSpotInnerSprite(), "defaultInner");
    EXPECT_EQ(level.screen->selectedSpotOuterColor().r, profile.defaultOuterSpotColor.r);
    // The style must also reach the mark template that later rings are made from, not just the
    // screen's fields.
    const GameObject* inner =
        level.screen->correctAttemptObj_L()->FindChild("CorrectAttempt/CorrectAttemptInner");
    EXPECT_EQ(inner->GetComponent<engine::Image>()->GetColor().g, profile.defaultInnerSpotColor.g);

    // With shape 0 selected as well, the colour chosen earlier takes effect: the outer ring turns
    // red, with r at 1.0 and b at 0.0.
    harness.GetEngine().Settings().SetString("statusShape0", "1");
    profile._UserProfileData->_EnablePattern = {"0"};
    // Clears the sprite left by the first call, so the check below sees what the second call fills
    // in.
    level.screen->selectedSpotInnerSprite().clear();
    level.screen->ManageSelectedSpotAndColorData();
    EXPECT_EQ(level.screen->selectedSpotInnerSprite(), "i0");
    EXPECT_TRUE(level.screen->isStrachable());
    EXPECT_EQ(level.screen->selectedSpotOuterColor().r, 1.0f);
    EXPECT_EQ(level.screen->selectedSpotOuterColor().b, 0.0f);
}

}  // namespace
