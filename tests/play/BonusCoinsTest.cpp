#include "play/BonusCoins.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Text.h"
#include "home/MainMenu.h"
#include "play/LevelScreenFixture.h"
#include "play/TopPanelLayout.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"

using namespace spotdiff;

using engine::GameObject;
using levelscreen::LevelScreen;

namespace {

TEST(BonusCoinsRules, TheRemoteCoinValueIsPaidAsSetUnlessItIsNotPositive) {
    const struct {
        int remote;
        int paid;
    } cases[] = {
        {INT_MIN, BonusCoins::kDefaultCoinValue},
        {-5, BonusCoins::kDefaultCoinValue},
        {0, BonusCoins::kDefaultCoinValue},  // the count-up would divide by it
        {1, 1},
        {25, 25},
        {1000, 1000},
        {1001, 1001},  // a larger remote value is paid as set
        {250000, 250000},
        {INT_MAX, INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BonusCoins::CoinValue(c.remote), c.paid) << c.remote;
    EXPECT_EQ(BonusCoins::CoinValue(nullptr), BonusCoins::kDefaultCoinValue);
}

// A row's paid names are read as text: a name it holds anywhere is paid, so the same difference
// stored with its picture's extension is not paid twice.
TEST(BonusCoinsRules, ANameTheRowHoldsAsTextIsPaid) {
    const struct {
        const char* stored;
        const char* name;
        bool paid;
    } cases[] = {
        {"2_5_h.png", "2_5_h", true},       {"2_5_h.png", "2_5_h.png", true},
        {"2_5_h.png", "2_6_h", false},      {"2_5_h.png", "2_5_e", false},
        {"2_5_h.png,2_7_e", "2_7_e", true}, {"2_1_e,2_5_h.png", "2_1_e", true},
        {"2_11_e", "2_1_e", false},         {"", "2_5_h", false},
        {"2_5_h.png", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BonusCoins::IsPaid(c.stored, c.name), c.paid) << c.stored << " / " << c.name;
}

TEST(BonusCoinsRules, TheCountUpTakesAtMostTwentyFiveSteps) {
    const struct {
        int value;
        int step;
    } cases[] = {{1, 1}, {10, 1}, {25, 1}, {26, 1}, {50, 2}, {99, 3}, {100, 4}, {1000, 40}};
    for (const auto& c : cases)
        EXPECT_EQ(BonusCoins::Step(c.value), c.step) << c.value;
}

TEST(BonusCoinsRules, ThePlusTextStandsBesideThePatchTowardsThePictureCentre) {
    const struct {
        float x;
        float width;
        float textX;
    } cases[] = {
        {150.0f, 60.0f, -80.0f},  // right of the centre: to its left
        {0.5f, 100.0f, -100.0f},  // just right of it
        {0.0f, 60.0f, 80.0f},     // on the centre: to its right
        {-150.0f, 40.0f, 70.0f},  // left of it: to its right
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(BonusCoins::TextX(c.x, c.width), c.textX) << c.x;
}

TEST(BonusCoinsRules, ABonusPanelLaysItsPagesAsRowsOfTheirOwn) {
    const struct {
        int count;
        std::vector<float> xs;
    } rows[] = {
        {10, {-98, -49, 0, 49, 98, -98, -49, 0, 49, 98}},
        {7, {-98, -49, 0, 49, 98, -29, 29}},  // content short of ten: five, then two
        {6, {-98, -49, 0, 49, 98, 0}},
        {5, {-98, -49, 0, 49, 98}},
        {4, {-66, -22, 22, 66}},
    };
    for (const auto& row : rows)
        for (int i = 0; i < row.count; ++i)
            EXPECT_FLOAT_EQ(TopPanelLayout::BonusX(i, row.count), row.xs[static_cast<size_t>(i)])
                << row.count << " circles, circle " << i;
}

// A bonus level on a screen built in code: three patches, the coin and "+n" templates and the
// mode's top panel with its coin label, and a player record with coins.
class BonusCoinsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        level.Place({{"a_1_e", {-150.0f, 0.0f}, {60.0f, 60.0f}},
                     {"a_2_e", {0.0f, 0.0f}, {60.0f, 60.0f}},
                     {"a_3_e", {150.0f, 0.0f}, {100.0f, 60.0f}}});
        GameObject* root = screen.gameObject();
        GameObject* coin = levelscreen::Box("bonusCoin", root, {30.0f, 30.0f}, {}, false);
        coin->SetActive(false);
        screen.bonusCoinAnimationTemplate() = coin;
        GameObject* text = GameObject::Create("bonusText", root);
        GameObject::Create("coin_amount", text)->AddComponent<engine::Text>();
        text->SetActive(false);
        screen.bonusTextAnimationTemplate() = text;
        GameObject* panel = GameObject::Create("bonusModeObj", root);
        label = GameObject::Create("1000coin_text", panel)->AddComponent<engine::Text>();
        screen.bonusModeObj() = panel;
        config = GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>();
        record = std::make_shared<LevelImageData>();
        record->levelNo = 2;
        record->levelName = "2_bm";
        LevelSelection::SelectLevel(record);
        Profile()._UserProfileData = std::make_unique<UserProfileData>();
        Profile()._UserProfileData->_TotalCoins = 500;
        LevelSelection::SetGameType(GameType::NormalMode);
        LevelSelection::SetMode(GameModes::BonusMode);
    }
    void TearDown() override {
        LevelSelection::SelectLevel(nullptr);
        LevelSelection::SetMode(GameModes::RegularMode);
    }
    UserProfile& Profile() { return *UserProfile::Instance(); }
    void Tap(bool firstPicture, const std::string& patch) {
        ASSERT_TRUE(harness.Tap(LevelScreen::Path(firstPicture, patch)));
    }
    // The label's value as a number.
    int Shown() const { return std::stoi(label->GetText()); }
    // Every copy named `name` under the four holders' patches.
    int Copies(const std::string& name) const {
        int count = 0;
        for (GameObject* holder : screen.HoldersInTapOrder())
            for (const GameObject* patch : holder->Children())
                count += patch->FindChild(name) != nullptr ? 1 : 0;
        return count;
    }

    engine::GameHarness harness;
    LevelScreen level{harness};
    Gameplay& screen = *level.screen;
    RemoteConfig* config = nullptr;
    engine::Text* label = nullptr;
    std::shared_ptr<LevelImageData> record;
};

// Whatever the remote value, a count-up starts from the old balance 1 s after the payment and
// ends exactly on the new balance; a value of 0 or below pays the built-in one, a large one is
// paid as set.
TEST_F(BonusCoinsTest, TheCoinLabelCountsFromTheOldBalanceToTheNewOne) {
    const struct {
        int remote;
        int paid;
    } cases[] = {{10, 10}, {100, 100}, {101, 101}, {7, 7}, {0, 10}, {-3, 10}, {5000, 5000}};
    std::string names[] = {"a_1_e", "a_2_e", "a_3_e"};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote);
        config->bonusModeCoinValue = c.remote;
        const int before = Profile().GetTotalCoin();
        // Each case finds one difference anew.
        const std::string& name = names[n++ % 3];
        record->differencesDone.clear();
        for (GameObject* holder : screen.HoldersInTapOrder())
            if (GameObject* mark = holder->Parent()->FindChild("Correct_" + name))
                engine::Object::Destroy(mark);
        harness.Frame();
        screen.correctAttemptCount() = 0;
        Tap(false, name);
        EXPECT_EQ(Profile().GetTotalCoin(), before + c.paid);
        EXPECT_EQ(Shown(), before) << "the old balance first";
        harness.Advance(BonusCoins::kCountDelay + BonusCoins::kCountStart - 0.05);
        EXPECT_EQ(Shown(), before) << "still the old balance";
        harness.Advance(0.1);
        EXPECT_GT(Shown(), before) << "counting";
        harness.Advance(BonusCoins::kCountSpan + 0.5);
        EXPECT_EQ(Shown(), before + c.paid) << "ends on the balance, never past it";
        harness.Advance(3.0);
        EXPECT_EQ(Shown(), before + c.paid);
    }
}

TEST_F(BonusCoinsTest, APaymentShowsItsCoinAndTextOnThePatchUntilTheyAreHandedOver) {
    config->bonusModeCoinValue = 15;
    Tap(false, "a_3_e");
    ASSERT_EQ(Copies("CoinAnim"), 1) << "one payment for the four holders";
    ASSERT_EQ(Copies("TextAnim"), 1);
    GameObject* patch = screen.parent_2()->FindChild("a_3_e");
    GameObject* coin = patch->FindChild("CoinAnim");
    GameObject* text = patch->FindChild("TextAnim");
    ASSERT_NE(coin, nullptr) << "on the tapped patch";
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(coin->ActiveSelf());
    EXPECT_TRUE(text->ActiveSelf());
    EXPECT_EQ(text->FindChild("coin_amount")->GetComponent<engine::Text>()->GetText(), "+15");
    EXPECT_FLOAT_EQ(text->rect().AnchoredPosition().x, -100.0f)
        << "left of a patch right of centre";
    EXPECT_FLOAT_EQ(text->rect().AnchoredPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(coin->rect().LocalPosition().x, 0.0f);

    // Handed over at the find's third step (0.9 s), gone 1 s later.
    harness.Advance(1.8);
    EXPECT_EQ(Copies("CoinAnim"), 1);
    harness.Advance(0.2);
    EXPECT_EQ(Copies("CoinAnim"), 0);
    EXPECT_EQ(Copies("TextAnim"), 0);

    // A find made without a tapped patch (combo power) puts them on the first picture's patch.
    screen.otherPlayerPutQJV("a_1_e", true, false);
    harness.Frame();
    GameObject* first = screen.parent_1()->FindChild("a_1_e");
    ASSERT_NE(first->FindChild("TextAnim"), nullptr);
    EXPECT_FLOAT_EQ(first->FindChild("TextAnim")->rect().AnchoredPosition().x, 80.0f);
}

TEST_F(BonusCoinsTest, ADifferenceStoredWithItsExtensionPaysNothingOnAReplay) {
    config->bonusModeCoinValue = 10;
    record->differencesDone = "a_1_e.png";
    const int before = Profile().GetTotalCoin();
    Tap(false, "a_1_e");
    harness.Advance(1.0);
    EXPECT_EQ(Profile().GetTotalCoin(), before);
    EXPECT_EQ(Copies("CoinAnim"), 0);
    EXPECT_EQ(record->differencesDone, "a_1_e.png") << "nothing appended";
    Tap(false, "a_2_e");
    harness.Advance(1.0);
    EXPECT_EQ(Profile().GetTotalCoin(), before + 10);
    EXPECT_EQ(record->differencesDone, "a_1_e.png,a_2_e");
}

TEST_F(BonusCoinsTest, ASecondTapOnAFoundDifferencePaysNothing) {
    config->bonusModeCoinValue = 10;
    const int before = Profile().GetTotalCoin();
    Tap(true, "a_2_e");
    harness.Advance(1.0);
    Tap(false, "a_2_e");
    harness.Advance(1.0);
    Tap(true, "a_2_e");
    harness.Advance(3.0);
    EXPECT_EQ(Profile().GetTotalCoin(), before + 10);
    EXPECT_EQ(record->differencesDone, "a_2_e");
    EXPECT_EQ(Shown(), before + 10);
}

// Without a player record the coins cannot be credited: nothing is shown and the difference
// stays unpaid, so a later try with the record pays it.
TEST_F(BonusCoinsTest, ARefusedPaymentShowsNothingAndKeepsTheDifferenceUnpaid) {
    Profile()._UserProfileData.reset();
    Tap(false, "a_1_e");
    EXPECT_EQ(Copies("CoinAnim"), 0);
    EXPECT_EQ(Copies("TextAnim"), 0);
    EXPECT_EQ(record->differencesDone, "");
    EXPECT_GE(harness.RecordedLog().CountText("refused the coins"), 1u) << "said so";
    harness.Advance(3.0);
    EXPECT_EQ(screen.correctAttemptCount(), 1) << "the find itself counts";
}

// The panel grows 0.8 s after a payment, holds and shrinks back; a payment during the pulse
// starts it anew.
TEST_F(BonusCoinsTest, ThePanelPulsesAfterAPayment) {
    const struct {
        double at;
        float scale;
    } timeline[] = {{0.7, 1.0f}, {1.15, 1.2f}, {1.95, 1.2f}, {2.4, 1.0f}};
    Tap(false, "a_1_e");
    double now = 0.0;
    for (const auto& step : timeline) {
        harness.Advance(step.at - now);
        now = step.at;
        EXPECT_NEAR(screen.bonusModeObj()->rect().LocalScale().x, step.scale, 0.01f)
            << "at " << step.at;
    }
    Tap(false, "a_2_e");
    harness.Advance(1.5);
    Tap(false, "a_3_e");  // 1.5 s into the second pulse: the third restarts it
    harness.Advance(1.0);
    EXPECT_NEAR(screen.bonusModeObj()->rect().LocalScale().x, 1.2f, 0.01f)
        << "the restarted pulse holds; the stopped one would have shrunk";
}

}  // namespace
