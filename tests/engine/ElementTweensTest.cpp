/*
 * Checks the helpers that animate properties of UI elements, from scale, position, rotation and
 * paths to colours, fill, volume and plain values. Each test builds elements under an offset,
 * scaled parent, starts animations through Tweens, advances the engine by fixed frames and reads
 * the properties back. A large table applies one start, midpoint and end check to many helpers;
 * the other tests cover relative and rotating moves, paths, destruction, hiding, control by
 * element or id, and rejected input. Animations read their start value when they begin to play,
 * not when they are created, so the order of setup, creation and first step matters throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Behaviour.h"
#include "engine/CanvasGroup.h"
#include "engine/CatmullRomPath.h"
#include "engine/ElementTweens.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ObjectWorld.h"
#include "engine/TweenManager.h"
#include "support/RecordingLog.h"

namespace engine {
namespace {

// For values reached through interpolation or the parent's transform. Where an animation must land
// exactly on its target, the tests use EXPECT_EQ or EXPECT_FLOAT_EQ instead.
constexpr float kTolerance = 1e-3f;

::testing::AssertionResult NearAll(const std::vector<float>& actual,
                                   const std::vector<float>& expected) {
    // Lists of different length count as unequal, and the loop then never indexes them. A NaN
    // fails too, because its difference is not less than the tolerance.
    bool same = actual.size() == expected.size();
    for (std::size_t i = 0; same && i < actual.size(); ++i)
        same = std::abs(actual[i] - expected[i]) < kTolerance;
    if (same)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "(";
    for (float v : actual)
        failure << v << " ";
    failure << ") != (";
    for (float v : expected)
        failure << v << " ";
    return failure << ")";
}

::testing::AssertionResult Near(Vector3 actual, Vector3 expected) {
    return NearAll({actual.x, actual.y, actual.z}, {expected.x, expected.y, expected.z});
}

// Angles equal up to whole turns.
::testing::AssertionResult SameAngle(float actual, float expected) {
    // The remainder lies between -180 and 180, so 360 compared with 0 gives 0 and passes, as does
    // 755 compared with 35.
    const float diff = std::remainder(actual - expected, 360.0f);
    if (std::abs(diff) < kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not the angle " << expected;
}

// These overloads flatten each value type into a list, so that one comparison and one midpoint
// calculation serve every property.
std::vector<float> Components(Vector2 v) {
    return {v.x, v.y};
}
std::vector<float> Components(Vector3 v) {
    return {v.x, v.y, v.z};
}
std::vector<float> Components(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// A behaviour owning value animations, as game code does with `this`.
struct Counter : Behaviour {};

// One UI element: an object under an offset, scaled parent (so local and world positions
// differ), with the components whose properties the helpers drive.
struct Element {
    // Plain pointers that own nothing. After Object::Destroy they may be read only until the frame
    // in which the object is released.
    GameObject* object = nullptr;
    Image* image = nullptr;
    CanvasGroup* group = nullptr;
    AudioSource* audio = nullptr;
    Counter* owner = nullptr;
    float value = 0.0f;  // what DoValue feeds
};

class ElementTweensTest : public ::testing::Test {
  protected:
    ElementTweensTest() {
        // Steps of 0.5 and 1.0 s are longer than the default cap on a frame, so without this the
        // animations would fall behind the times given to Step.
        engine.GetClock().SetMaximumDeltaTime(10.0);
        parent = GameObject::Create("Panel");
        parent->rect().SetAnchoredPosition({50.0f, 20.0f});
        parent->rect().SetLocalScale({2.0f, 2.0f, 1.0f});
    }

    Element MakeElement() {
        Element e;
        e.object = GameObject::Create("Element", parent);
        // Set up hidden, so the audio source does not try to play on awake.
        e.object->SetActive(false);
        e.image = e.object->AddComponent<Image>();
        e.group = e.object->AddComponent<CanvasGroup>();
        e.audio = e.object->AddComponent<AudioSource>();
        // Set while the object is still inactive, since activating it below is what would start
        // playback.
        e.audio->SetPlayOnAwake(false);
        e.owner = e.object->AddComponent<Counter>();
        e.object->SetActive(true);
        return e;
    }

    void Run(int frames, double dt) {
        for (int i = 0; i < frames; ++i)
            engine.Step(dt);
    }

    Engine engine;
    // Declared after the engine it is built on, so it is also destroyed before it.
    ObjectWorld world{engine};
    TweenManager& tweens = engine.Tweens();
    GameObject* parent = nullptr;
};

TEST_F(ElementTweensTest, EachPropertyGoesFromItsStartThroughTheMidpointToTheEnd) {
    // One helper with everything needed to check it. The functions take the element as an argument
    // because each row gets a new one.
    struct Case {
        const char* name;
        std::function<void(Element&)> prepare;  // the start value
        std::function<Tween(Element&)> animate;
        std::function<std::vector<float>(Element&)> read;
        std::vector<float> end;  // every component read, the ones left alone included
    };
    const auto scale = [](Element& e) { return Components(e.object->rect().LocalScale()); };
    const auto anchored = [](Element& e) {
        return Components(e.object->rect().AnchoredPosition3D());
    };
    const auto offsets = [](Element& e) {
        const Vector2 lo = e.object->rect().OffsetMin();
        const Vector2 hi = e.object->rect().OffsetMax();
        return std::vector<float>{lo.x, lo.y, hi.x, hi.y};
    };
    const auto colour = [](Element& e) { return Components(e.image->GetColor()); };
    const auto none = [](Element&) {};
    // Returns a setup function that holds its own copy of the point. The depth of 4 is there to be
    // left alone: a two-axis helper that wrote it would fail the comparison.
    const auto at = [](Vector2 p) {
        return [p](Element& e) { e.object->rect().SetAnchoredPosition3D({p.x, p.y, 4.0f}); };
    };
    const std::vector<Case> cases = {
        {"uniform scale",
         none,
         [](Element& e) { return Tweens::DoScale(e.object, 3.0f, 1.0); },
         scale,
         {3, 3, 3}},
        {"scale vector",
         [](Element& e) {
             e.object->rect().SetLocalScale({2, 1, 1});
         },
         [](Element& e) {
             return Tweens::DoScale(e.object, Vector3{0, 3, 5}, 1.0);
         },
         scale,
         {0, 3, 5}},
        {"scale x",
         [](Element& e) {
             // Three different values, so that a helper writing the wrong axis, or all of them,
             // cannot pass.
             e.object->rect().SetLocalScale({1, 2, 3});
         },
         [](Element& e) { return Tweens::DoScaleX(e.object, 5.0f, 1.0); },
         scale,
         {5, 2, 3}},
        {"scale y",
         [](Element& e) {
             e.object->rect().SetLocalScale({1, 2, 3});
         },
         [](Element& e) { return Tweens::DoScaleY(e.object, 0.0f, 1.0); },
         scale,
         {1, 0, 3}},
        {"anchored position",
         at({10, 20}),
         [](Element& e) {
             // The target has two components, so the expected end keeps the depth of 4.
             return Tweens::DoAnchorPos(e.object, Vector2{-30, 60}, 1.0);
         },
         anchored,
         {-30, 60, 4}},
        {"anchored x",
         at({10, 20}),
         [](Element& e) { return Tweens::DoAnchorPosX(e.object, 50.0f, 1.0); },
         anchored,
         {50, 20, 4}},
        {"anchored y",
         at({10, 20}),
         [](Element& e) { return Tweens::DoAnchorPosY(e.object, -80.0f, 1.0); },
         anchored,
         {10, -80, 4}},
        {"anchored depth",
         at({10, 20}),
         [](Element& e) { return Tweens::DoAnchorPos3DZ(e.object, 10.0f, 1.0); },
         anchored,
         {10, 20, 10}},
        {"local position",
         at({10, 20}),
         [](Element& e) {
             return Tweens::DoLocalMove(e.object, Vector3{-4, 8, 2}, 1.0);
         },
         [](Element& e) { return Components(e.object->rect().LocalPosition()); },
         {-4, 8, 2}},
        {"local x",
         at({10, 20}),
         [](Element& e) { return Tweens::DoLocalMoveX(e.object, 30.0f, 1.0); },
         [](Element& e) { return Components(e.object->rect().LocalPosition()); },
         {30, 20, 4}},
        // Under the scaled, moved parent, so this differs from the local move.
        {"world position",
         at({10, 20}),
         [](Element& e) {
             // The depth is animated as well here, from 4 down to 0.
             return Tweens::DoMove(e.object, Vector3{300, 400, 0}, 1.0);
         },
         [](Element& e) { return Components(e.object->rect().Position()); },
         {300, 400, 0}},
        {"size delta",
         none,
         [](Element& e) {
             return Tweens::DoSizeDelta(e.object, Vector2{40, 300}, 1.0);
         },
         [](Element& e) { return Components(e.object->rect().SizeDelta()); },
         {40, 300}},
        // A 100 x 100 rect centred on its anchor: offsets (-50, -50) and (50, 50).
        {"offset min moves one corner",
         none,
         [](Element& e) {
             // The upper corner must stay at (50, 50) while the lower one moves, so the rect goes
             // from 100 x 100 to 60 x 140. That takes a change of both size and position, and
             // halfway the lower corner is at (-30, -70).
             return Tweens::DoOffsetMin(e.object, Vector2{-10, -90}, 1.0);
         },
         offsets,
         {-10, -90, 50, 50}},
        {"offset max moves the other",
         none,
         [](Element& e) {
             return Tweens::DoOffsetMax(e.object, Vector2{150, 0}, 1.0);
         },
         offsets,
         {-50, -50, 150, 0}},
        {"graphic alpha only",
         [](Element& e) {
             // Distinct channel values reveal a fade that writes anything besides alpha.
             e.image->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
         },
         [](Element& e) { return Tweens::DoFade(e.image, 0.0f, 1.0); },
         colour,
         {0.2f, 0.4f, 0.6f, 0.0f}},
        {"graphic colour",
         [](Element& e) {
             e.image->SetColor({0, 0, 0, 0});
         },
         [](Element& e) {
             return Tweens::DoColor(e.image, Color{1, 0.5f, 0.25f, 1}, 1.0);
         },
         colour,
         {1, 0.5f, 0.25f, 1}},
        {"fill amount",
         none,
         [](Element& e) { return Tweens::DoFillAmount(e.image, 0.0f, 1.0); },
         [](Element& e) { return std::vector<float>{e.image->FillAmount()}; },
         {0}},
        {"canvas group alpha",
         [](Element& e) { e.group->SetAlpha(0.2f); },
         [](Element& e) { return Tweens::DoFade(e.group, 1.0f, 1.0); },
         [](Element& e) { return std::vector<float>{e.group->Alpha()}; },
         {1}},
        {"audio volume",
         none,
         [](Element& e) { return Tweens::DoFade(e.audio, 0.5f, 1.0); },
         [](Element& e) { return std::vector<float>{e.audio->Volume()}; },
         {0.5f}},
        {"plain value",
         [](Element& e) { e.value = 2.0f; },
         [](Element& e) {
             // The callback keeps a reference to the element, so the element has to outlive the
             // animation. In the loop below it does, since the animation ends before the iteration
             // does.
             return Tweens::DoValue(e.owner, 2.0f, 8.0f, 1.0, [&e](float v) { e.value = v; });
         },
         [](Element& e) { return std::vector<float>{e.value}; },
         {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Element e = MakeElement();
        c.prepare(e);
        int completions = 0;
        // Linear easing is set explicitly because the midpoint check takes the plain average of
        // start and end.
        const Tween t = c.animate(e).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        ASSERT_TRUE(t.IsActive());
        // Read before any frame has run, so the check after the zero-length step also proves that
        // creating the animation changed nothing.
        const std::vector<float> start = c.read(e);
        ASSERT_EQ(start.size(), c.end.size());
        engine.Step(0.0);  // the start is read; nothing has moved yet
        EXPECT_TRUE(NearAll(c.read(e), start));
        engine.Step(0.5);
        std::vector<float> mid(start.size());
        // Components that the helper leaves alone have equal start and end, so their average is
        // the same value: scale x from (1, 2, 3) to (5, 2, 3) must pass through (3, 2, 3).
        for (std::size_t i = 0; i < start.size(); ++i)
            mid[i] = (start[i] + c.end[i]) * 0.5f;
        EXPECT_TRUE(NearAll(c.read(e), mid));
        engine.Step(0.5);
        EXPECT_TRUE(NearAll(c.read(e), c.end));
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(ElementTweensTest, AxisHelpersWriteOnlyTheirAxisSoTheyRunSideBySide) {
    Element e = MakeElement();
    Tweens::DoScaleX(e.object, 3.0f, 1.0).SetEase(Ease::Linear);
    Tweens::DoScaleY(e.object, 0.0f, 2.0).SetEase(Ease::Linear);
    Tweens::DoFade(e.image, 0.0f, 1.0).SetEase(Ease::Linear);
    Tweens::DoColor(e.image, Color{0, 0, 0, 1}, 1.0).SetEase(Ease::Linear);
    // One second in all: x has finished at 3, y is halfway through its two seconds at 0.5, and z
    // was not touched.
    Run(2, 0.5);
    EXPECT_TRUE(Near(e.object->rect().LocalScale(), {3.0f, 0.5f, 1.0f}));
    // The colour animation, created later, writes the alpha last; the fade still wrote its
    // alpha without touching the colour's channels.
    EXPECT_TRUE(NearAll(Components(e.image->GetColor()), {0, 0, 0, 1}));
}

TEST_F(ElementTweensTest, RelativeAnchoredMoveAddsToTheStartReadAfterTheDelay) {
    Element e = MakeElement();
    e.object->rect().SetAnchoredPosition({15.0f, 100.0f});
    // "y moves by -270 - y": lands on -270 when y is still what it was.
    const float y = e.object->rect().AnchoredPosition().y;
    // With y at 100 the amount is -370, and 100 - 370 lands on -270.
    Tweens::DoAnchorPosY(e.object, -270.0f - y, 1.0).SetRelative();
    // Read at the start, after the delay: x moved meanwhile counts.
    Tweens::DoAnchorPosX(e.object, 10.0f, 1.0).SetRelative().SetDelay(0.5);
    // Changes x from 15 to 20 before the first frame. The delayed move starts from 20 and ends at
    // 30; had it read its start at creation, it would end at 25.
    e.object->rect().SetAnchoredPosition({20.0f, 100.0f});
    // Both axes by an amount.
    Element f = MakeElement();
    f.object->rect().SetAnchoredPosition({5.0f, 5.0f});
    Tweens::DoAnchorPos(f.object, Vector2{10.0f, -20.0f}, 1.0).SetRelative();
    // Two seconds cover the half-second delay plus the one-second move, so all three animations
    // have finished.
    Run(4, 0.5);
    EXPECT_FLOAT_EQ(e.object->rect().AnchoredPosition().x, 30.0f);
    EXPECT_FLOAT_EQ(e.object->rect().AnchoredPosition().y, -270.0f);
    EXPECT_EQ(f.object->rect().AnchoredPosition(), (Vector2{15.0f, -15.0f}));
}

TEST_F(ElementTweensTest, RotationBeyond360TurnsAsGiven) {
    // The clock hand: 90 to -270 is one full clockwise turn.
    Element e = MakeElement();
    e.object->rect().SetLocalEulerAngles({0, 0, 90});
    // FastBeyond360 keeps the full difference of -360 degrees. The default mode would see equal
    // angles and not turn at all, as a row of the next test shows.
    Tweens::DoLocalRotate(e.object, Vector3{0, 0, -270}, 1.0, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear);
    const std::vector<std::pair<double, float>> expected = {
        {0.25, 0.0f}, {0.25, -90.0f}, {0.25, -180.0f}, {0.25, -270.0f}};
    for (const auto& [dt, z] : expected) {
        engine.Step(dt);
        // Compares raw numbers, not angles up to whole turns: -180 must read as -180 and not as
        // 180.
        EXPECT_FLOAT_EQ(e.object->rect().LocalEulerAngles().z, z);
    }
}

TEST_F(ElementTweensTest, FastRotationTakesTheShortestWayAndLandsOnTheGivenAngle) {
    struct Case {
        float from;
        float to;
        float midway;  // as an angle, up to whole turns
    };
    // The midpoint tells the direction. From 200 to 0 the short way is +160, which passes 280,
    // while the long way of -200 would pass 100.
    const std::vector<Case> cases = {
        {350, 10, 0},      // +20 through 0, not -340 through 180
        {10, 350, 0},      // -20
        {200, 0, 280},     // +160, not -200
        {-170, 170, 180},  // -20 across the back
        {750, 40, 35},     // 750 is 30: +10
        {90, -270, 90},    // the same angle: no turn at all
        {0, 180, 90},      // a half turn goes the positive way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        Element e = MakeElement();
        e.object->rect().SetLocalEulerAngles({0, 0, c.from});
        Tweens::DoLocalRotate(e.object, Vector3{0, 0, c.to}, 1.0).SetEase(Ease::Linear);
        engine.Step(0.5);
        // Only equal up to whole turns, because the running value may leave the 0 to 360 range:
        // from 750 the turn of +10 passes 755, which is the angle 35.
        EXPECT_TRUE(SameAngle(e.object->rect().LocalEulerAngles().z, c.midway));
        engine.Step(0.5);
        // The end must be the number that was asked for, not just an equal angle. Turning from 200
        // by +160 arrives at 360, yet 0 is expected.
        EXPECT_FLOAT_EQ(e.object->rect().LocalEulerAngles().z, c.to);
    }
    // All axes back to (0, 0, 0), the way a card turns face up.
    Element card = MakeElement();
    // Each axis picks its own way: y rises from 300 through 330 to a full turn, while z falls from
    // 100 through 50.
    card.object->rect().SetLocalEulerAngles({0, 300, 100});
    Tweens::DoLocalRotate(card.object, Vector3{}, 0.35).SetEase(Ease::Linear);
    engine.Step(0.175);
    EXPECT_TRUE(SameAngle(card.object->rect().LocalEulerAngles().y, 330));
    EXPECT_TRUE(SameAngle(card.object->rect().LocalEulerAngles().z, 50));
    engine.Step(0.175);
    EXPECT_EQ(card.object->rect().LocalEulerAngles(), (Vector3{0, 0, 0}));
}

TEST_F(ElementTweensTest, LocalPathStartsWhereTheElementIsAndMeetsEveryPoint) {
    Element e = MakeElement();
    const std::vector<Vector3> points = {{100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    int completions = 0;
    const Tween t = Tweens::DoLocalPath(e.object, points, 2.0)
                        .SetEase(Ease::Linear)
                        .SetDelay(0.25)
                        .OnComplete([&] { ++completions; });
    // Moved during the delay: the path begins here.
    const Vector3 start{-50, -20, 0};
    e.object->rect().SetLocalPosition(start);
    // Uses up the delay exactly, so the element is at the start of the path and the elapsed time
    // below can count from zero.
    engine.Step(0.25);
    EXPECT_TRUE(Near(e.object->rect().LocalPosition(), start));

    // A second path through the same points tells when each is reached. The start is waypoint 0,
    // which is why points[i] is looked up as waypoint i + 1.
    const CatmullRomPath reference({start, points[0], points[1], points[2]});
    double elapsed = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        // With linear easing, the share of the 2 s that has passed equals the share of the path
        // covered.
        const double at = 2.0 * reference.WaypointFraction(i + 1);
        // Steps only by the difference, so that each frame ends exactly on a waypoint.
        engine.Step(at - elapsed);
        elapsed = at;
        EXPECT_TRUE(Near(e.object->rect().LocalPosition(), points[i]));
    }
    // The last point has to be met exactly, without the tolerance used along the way.
    EXPECT_EQ(e.object->rect().LocalPosition(), points.back());
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completions, 1);
    // The orientation is not turned along the curve.
    EXPECT_EQ(e.object->rect().LocalEulerAngles(), (Vector3{}));
}

TEST_F(ElementTweensTest, EndlessRestartingPathBeginsAgainAtItsStart) {
    Element e = MakeElement();
    e.object->rect().SetLocalPosition({0, 0, 0});
    const Tween t = Tweens::DoLocalPath(e.object, {{100, 0, 0}, {100, 100, 0}}, 1.0)
                        .SetEase(Ease::Linear)
                        .SetLoops(-1);
    // Lets the animation read its start, so that the full second which follows belongs to the
    // first run.
    engine.Step(0.0);
    Run(2, 0.5);  // the end of the first run, the start of the second
    EXPECT_TRUE(Near(e.object->rect().LocalPosition(), {0, 0, 0}));
    // One frame as long as a whole run crosses the seam again and ends where it began.
    engine.Step(1.0);
    EXPECT_TRUE(Near(e.object->rect().LocalPosition(), {0, 0, 0}));
    EXPECT_TRUE(t.IsActive());
}

TEST_F(ElementTweensTest, DestroyingTheElementDropsItsAnimationsWithoutCompletion) {
    Element e = MakeElement();
    Element survivor = MakeElement();
    int completions = 0;
    const auto done = [&] { ++completions; };
    Tweens::DoScale(e.object, 3.0f, 1.0).SetEase(Ease::Linear).OnComplete(done);
    Tweens::DoFade(e.image, 0.0f, 1.0).SetEase(Ease::Linear).OnComplete(done);
    Tweens::DoValue(e.owner, 0.0f, 1.0f, 1.0, [&](float v) { e.value = v; }).OnComplete(done);
    // A component alone: its own animation stops, its object's keep going.
    Tweens::DoFade(survivor.group, 0.0f, 1.0).SetEase(Ease::Linear).OnComplete(done);
    Tweens::DoAnchorPosX(survivor.object, 10.0f, 1.0).SetEase(Ease::Linear).OnComplete(done);
    // Brings everything halfway, so a later write would visibly differ from the values saved next.
    engine.Step(0.5);
    const Vector3 scale = e.object->rect().LocalScale();
    const float alpha = e.image->GetColor().a;
    const float value = e.value;
    const float groupAlpha = survivor.group->Alpha();
    // Takes three animations with it: the one on the object, the one on its image and the one on
    // its behaviour. Destroying only the group below removes a single fade, which leaves one of
    // the five.
    Object::Destroy(e.object);
    Object::Destroy(survivor.group);
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    // Memory of the destroyed ones is still there until this frame's release.
    EXPECT_EQ(e.object->rect().LocalScale(), scale);
    EXPECT_EQ(e.image->GetColor().a, alpha);
    EXPECT_EQ(e.value, value);
    EXPECT_EQ(survivor.group->Alpha(), groupAlpha);
    // Also gives the survivor's move the time to finish, which accounts for the single completion
    // expected below.
    Run(3, 0.5);  // past the release: nothing may write into freed memory
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(survivor.object->rect().AnchoredPosition().x, 10.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(ElementTweensTest, AHiddenElementKeepsAnimatingAndCompletes) {
    Element e = MakeElement();
    int completions = 0;
    Tweens::DoFillAmount(e.image, 0.0f, 1.0).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
    });
    // The easing is left at its default because only the end position is checked.
    Tweens::DoMove(e.object, Vector3{0, 0, 0}, 1.0).OnComplete([&] { ++completions; });
    engine.Step(0.5);
    // Hides the element through its parent rather than directly, halfway through both animations.
    parent->SetActive(false);
    engine.Step(0.5);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(e.image->FillAmount(), 0.0f);
    EXPECT_TRUE(Near(e.object->rect().Position(), {0, 0, 0}));
}

TEST_F(ElementTweensTest, ControlByElementReachesItsObjectsAnimationsOnly) {
    Element a = MakeElement();
    Element b = MakeElement();
    int completions = 0;
    const auto done = [&] { ++completions; };
    Tweens::DoScale(a.object, 3.0f, 1.0).SetEase(Ease::Linear).OnComplete(done);
    Tweens::DoFade(a.image, 0.0f, 1.0).SetEase(Ease::Linear).OnComplete(done);
    Tweens::DoScale(b.object, 3.0f, 1.0).SetEase(Ease::Linear).OnComplete(done);
    // The count covers the animation on the object and the one on its image. The other element is
    // not paused and moves on to a scale of 2.
    EXPECT_EQ(Tweens::DoPause(a.object), 2);
    engine.Step(0.5);
    EXPECT_EQ(a.object->rect().LocalScale().x, 1.0f);
    EXPECT_EQ(a.image->GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(b.object->rect().LocalScale().x, 2.0f);
    // A component stands for its object.
    EXPECT_EQ(Tweens::DoPlay(a.image), 2);
    // Paused time does not count: the first element is only now at its midpoint of 2, while the
    // second one completes.
    engine.Step(0.5);
    EXPECT_FLOAT_EQ(a.object->rect().LocalScale().x, 2.0f);
    EXPECT_EQ(completions, 1);  // b's
    // Killed without completion, so the scale stays where it was, at 2, and the callback does not
    // run.
    EXPECT_EQ(Tweens::DoKill(a.object), 2);
    engine.Step(1.0);
    EXPECT_FLOAT_EQ(a.object->rect().LocalScale().x, 2.0f);
    EXPECT_EQ(completions, 1);

    // Kill with completion lands on the end.
    Tweens::DoAnchorPosX(a.object, 40.0f, 1.0).OnComplete(done);
    // The group has no animation of its own, yet passing it finds the move on its object. The
    // second argument makes the move jump to 40 and report completion before the call returns.
    EXPECT_EQ(Tweens::DoKill(a.group, true), 1);
    EXPECT_EQ(a.object->rect().AnchoredPosition().x, 40.0f);
    EXPECT_EQ(completions, 2);
}

TEST_F(ElementTweensTest, ControlById) {
    Element e = MakeElement();
    Tweens::DoLocalRotate(e.object, Vector3{0, 0, -270}, 1.0, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetId(360);
    Tweens::DoFillAmount(e.image, 0.0f, 1.0).SetEase(Ease::Linear).SetId(361);
    Tweens::DoScale(e.object, 2.0f, 1.0).SetEase(Ease::Linear).SetId("FunR");
    // Each call returns how many animations it paused, one per id here. The scale with the text id
    // keeps running and reaches 1.5.
    EXPECT_EQ(Tweens::DoPause(360) + Tweens::DoPause(361), 2);
    engine.Step(0.5);
    EXPECT_EQ(e.object->rect().LocalEulerAngles().z, 0.0f);
    EXPECT_EQ(e.image->FillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(e.object->rect().LocalScale().x, 1.5f);
    EXPECT_EQ(Tweens::DoPlay(361), 1);
    EXPECT_EQ(Tweens::DoKill("FunR"), 1);
    // A killed animation can no longer be found by its id, so nothing is resumed.
    EXPECT_EQ(Tweens::DoPlay("FunR"), 0);
    // Only the fill advances, from 1 to 0.5; the rotation is still paused and the scale has been
    // removed.
    engine.Step(0.5);
    EXPECT_FLOAT_EQ(e.image->FillAmount(), 0.5f);
    EXPECT_EQ(e.object->rect().LocalEulerAngles().z, 0.0f);
    EXPECT_FLOAT_EQ(e.object->rect().LocalScale().x, 1.5f);
    // A paused animation still exists, so killing it counts as one.
    EXPECT_EQ(Tweens::DoKill(360), 1);
}

TEST_F(ElementTweensTest, BadInputIsReportedOnceAndChangesNothing) {
    // Pairs a faulty call with text that its log message must contain. Some rows give only the
    // beginning of the message.
    struct Case {
        const char* message;
        std::function<Tween(Element&)> make;
    };
    const std::vector<Case> cases = {
        {"Tweens::DoScale: the element is null",
         [](Element&) { return Tweens::DoScale(nullptr, 1.0f, 1.0); }},
        {"Tweens::DoFade: the element is null",
         [](Element&) { return Tweens::DoFade(static_cast<Image*>(nullptr), 1.0f, 1.0); }},
        {"Tweens::DoMove: the duration must be a finite number of seconds >= 0, got -1",
         [](Element& e) { return Tweens::DoMove(e.object, Vector3{}, -1.0); }},
        {"Tweens::DoFillAmount: the duration must be",
         [](Element& e) { return Tweens::DoFillAmount(e.image, 0.0f, std::nan("")); }},
        {"Tweens::DoScale: the end value must be finite, got nan",
         [](Element& e) { return Tweens::DoScale(e.object, std::nanf(""), 1.0); }},
        {"Tweens::DoColor: the end value must be finite, got (1, inf, 1, 1)",
         [](Element& e) {
             return Tweens::DoColor(e.image, Color{1, HUGE_VALF, 1, 1}, 1.0);
         }},
        {"Tweens::DoLocalPath: the path has no points",
         [](Element& e) { return Tweens::DoLocalPath(e.object, {}, 1.0); }},
        {"Tweens::DoLocalPath: point 1 is not finite",
         [](Element& e) {
             // Points are numbered from 0, so the second one is reported as point 1.
             return Tweens::DoLocalPath(e.object, {{1, 1, 1}, {0, std::nanf(""), 0}}, 1.0);
         }},
        {"Tweens::DoLocalRotate: unknown rotate mode 9",
         [](Element& e) {
             // Casts a number for which there is no mode, to reach the check for unknown values.
             return Tweens::DoLocalRotate(e.object, Vector3{}, 1.0, static_cast<RotateMode>(9));
         }},
        {"Tweens::DoValue: the value callback is empty",
         [](Element& e) { return Tweens::DoValue(e.owner, 0.0f, 1.0f, 1.0, nullptr); }},
        {"Tweens::DoValue: the values must be finite",
         [](Element& e) { return Tweens::DoValue(e.owner, HUGE_VALF, 1.0f, 1.0, [](float) {}); }},
        {"Tweens::DoValue: the element is null",
         [](Element&) { return Tweens::DoValue(nullptr, 0.0f, 1.0f, 1.0, [](float) {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Element e = MakeElement();
        e.object->rect().SetLocalPosition({1, 2, 3});
        // Starts recording only after the element is set up, so that nothing logged by the setup
        // enters the counts.
        const RecordingLog logged;
        // The negative delay is a trap: a refused call gives an inert handle, and setting further
        // options on it must not add a second message.
        const Tween t = c.make(e).SetDelay(-1.0).SetEase(Ease::Linear);
        // Two seconds outlast the one-second durations, so an animation that had been created in
        // spite of the message would have changed the element by then.
        Run(2, 1.0);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(tweens.ActiveCount(), 0u);
        EXPECT_EQ(logged.CountText(c.message), 1u) << logged.Listing();
        EXPECT_EQ(logged.Entries().size(), 1u) << "reported more than once: " << logged.Listing();
        EXPECT_EQ(logged.CountAtOrAbove(LogLevel::Warning), 1u) << logged.Listing();
        EXPECT_EQ(e.object->rect().LocalPosition(), (Vector3{1, 2, 3}));
        EXPECT_EQ(e.object->rect().LocalScale(), (Vector3{1, 1, 1}));
        EXPECT_EQ(e.image->GetColor(), (Color{}));
    }

    // Control calls with nothing to act on say so and reach nothing.
    const RecordingLog logged;
    // The cast picks the overload that takes an element, since a bare null pointer does not say
    // which one is meant.
    EXPECT_EQ(Tweens::DoKill(static_cast<const Owner*>(nullptr)), 0);
    EXPECT_TRUE(logged.Has(LogLevel::Warning, "Tweens", "Tweens::DoKill: the element is null"));
}

TEST_F(ElementTweensTest, AnAlreadyDestroyedElementGivesAnInertHandleQuietly) {
    Element e = MakeElement();
    Object::Destroy(e.object);
    const RecordingLog logged;
    // With a duration of 0 there would be no later frame in which to notice the destroyed target,
    // so the refusal has to come when the animation is created.
    const Tween t = Tweens::DoScale(e.object, 2.0f, 0.0);
    const Tween u = Tweens::DoFade(e.group, 0.0f, 0.0);
    engine.Step(0.1);
    // Unlike a null element, a destroyed one is an ordinary event in a running game, so it must
    // not produce any message.
    EXPECT_EQ(logged.Listing(), "");
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(u.IsActive());
}

}  // namespace
}  // namespace engine
