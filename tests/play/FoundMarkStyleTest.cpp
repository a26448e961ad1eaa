#include "play/FoundMarkStyle.h"

#include <gtest/gtest.h>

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
        profile.customiseData.ShapeDataList = {{0, "s0", "o0", "i0"}, {4, "s4", "o4", "i4"}};
        ColorDetails red;
        red.Id = 1;
        red.outerColor = {255, 0, 0, 255};
        red.innerColor = {0, 0, 255, 255};
        profile.customiseData.ColorDataList = {ColorDetails{}, red};
        profile.defaultSpotInnerSprite = "defaultInner";
        if (!profile._UserProfileData)
            profile._UserProfileData = std::make_unique<UserProfileData>();
        profile.defaultOpponentOuterSpotColor = {0.5f, 0.5f, 0.5f, 1.0f};
    }
    engine::GameHarness harness;
    UserProfile& profile = *UserProfile::Instance();
};

TEST_F(FoundMarkStyleTest, TheOpponentsNumbersPickByPositionAndFallBackWhenOutOfRange) {
    struct Case {
        const char* text;
        const char* inner;
        bool stretch;
        bool opponentColours;
    };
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
        if (c.opponentColours && std::string(c.text) != "junk") {
            EXPECT_EQ(ring.outerColor.r, 0.5f);
        }
        if (!c.opponentColours) {
            EXPECT_EQ(ring.outerColor.r, 1.0f);
        }
    }
}

TEST_F(FoundMarkStyleTest, FixedRingsFollowThePatchSize) {
    struct Case {
        Vector2 patch;
        float ring;  // 0: the template's size stays
    };
    for (const Case& c : {Case{{97, 10}, 130}, Case{{10, 97}, 130}, Case{{96, 96}, 0},
                          Case{{80, 96}, 110}, Case{{81, 50}, 0}, Case{{20, 20}, 110}}) {
        const auto size = FoundMarkStyle::FixedRingSize(c.patch);
        EXPECT_EQ(size ? size->x : 0.0f, c.ring) << c.patch.x << " x " << c.patch.y;
    }
}

TEST_F(FoundMarkStyleTest, WithoutASelectedShapeTheDefaultsWinOverASelectedColour) {
    levelscreen::LevelScreen level(harness);
    harness.GetEngine().Settings().SetString("statusColor1", "1");
    profile._UserProfileData->_EnableColor = {"1"};
    level.screen->ManageSelectedSpotAndColorData();
    EXPECT_EQ(level.screen->selectedSpotInnerSprite(), "defaultInner");
    EXPECT_EQ(level.screen->selectedSpotOuterColor().r, profile.defaultOuterSpotColor.r);
    const GameObject* inner =
        level.screen->correctAttemptObj_L()->FindChild("CorrectAttempt/CorrectAttemptInner");
    EXPECT_EQ(inner->GetComponent<engine::Image>()->GetColor().g, profile.defaultInnerSpotColor.g);

    harness.GetEngine().Settings().SetString("statusShape0", "1");
    profile._UserProfileData->_EnablePattern = {"0"};
    level.screen->selectedSpotInnerSprite().clear();
    level.screen->ManageSelectedSpotAndColorData();
    EXPECT_EQ(level.screen->selectedSpotInnerSprite(), "i0");
    EXPECT_TRUE(level.screen->isStrachable());
    EXPECT_EQ(level.screen->selectedSpotOuterColor().r, 1.0f);
    EXPECT_EQ(level.screen->selectedSpotOuterColor().b, 0.0f);
}

}  // namespace
