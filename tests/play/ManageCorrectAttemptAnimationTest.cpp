#include "play/ManageCorrectAttemptAnimation.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "support/GameHarness.h"

using namespace spotdiff;

namespace {

using engine::GameHarness;
using engine::GameObject;

// A mark's fill image with its idle object beside it, under the harness's canvas.
struct Mark {
    explicit Mark(GameHarness& h) {
        GameObject* mark = GameObject::Create("Correct_a_1_e", h.Canvas());
        fill = GameObject::Create("fill", mark);
        image = fill->AddComponent<engine::Image>();
        image->SetType(engine::Image::Type::Filled);
        idle = GameObject::Create("CorrectAttempt_Idle", mark);
        idle->SetActive(false);
        fill->SetActive(false);
        component = fill->AddComponent<ManageCorrectAttemptAnimation>();
        component->idleAnim = idle;
    }
    GameObject* fill = nullptr;
    GameObject* idle = nullptr;
    engine::Image* image = nullptr;
    ManageCorrectAttemptAnimation* component = nullptr;
};

// 2 s after the fill's object is shown, and at once when it is hidden, the idle object shows and
// a fill cut short between 0 and 1 is completed; an empty or full fill is left as it is.
TEST(ManageCorrectAttemptAnimationTest, ACutShortFillEndsFullAndTheIdleShows) {
    struct Case {
        const char* what;
        float fill;
        bool hideEarly;
        float after;
    };
    const std::vector<Case> cases = {
        {"half filled, 2 s on", 0.5f, false, 1.0f},
        {"nearly full, hidden at once", 0.99f, true, 1.0f},
        {"empty stays empty", 0.0f, false, 0.0f},
        {"full stays full", 1.0f, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness h;
        Mark mark(h);
        mark.fill->SetActive(true);
        mark.image->SetFillAmount(c.fill);
        if (c.hideEarly) {
            h.Advance(0.5);
            mark.fill->SetActive(false);
        } else {
            h.Advance(ManageCorrectAttemptAnimation::kFillDelay - 0.1);
            EXPECT_FALSE(mark.idle->ActiveSelf()) << "not before 2 s";
            EXPECT_FLOAT_EQ(mark.image->FillAmount(), c.fill);
            h.Advance(0.2);
        }
        EXPECT_TRUE(mark.idle->ActiveSelf());
        EXPECT_FLOAT_EQ(mark.image->FillAmount(), c.after);
    }
}

// A copy of a mark carries its idle object along, as the find routine's copies of the template do.
TEST(ManageCorrectAttemptAnimationTest, ACopyOfTheMarkPointsAtItsOwnIdleObject) {
    GameHarness h;
    Mark mark(h);
    GameObject* copy = engine::Object::Instantiate(*mark.fill->Parent(), h.Canvas());
    ASSERT_NE(copy, nullptr);
    auto* component = copy->FindChild("fill")->GetComponent<ManageCorrectAttemptAnimation>();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->idleAnim.Get(), copy->FindChild("CorrectAttempt_Idle"));
}

}  // namespace
