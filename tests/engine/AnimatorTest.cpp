/*
 * Drives an animator state machine built from a JSON controller and checks event timing,
 * transitions, restarts and the rejection of bad definitions. A recording component on the same
 * object answers the animator's handler lookups and logs the state and time seen during the call,
 * so the tests compare ordered logs. Time arrives either directly through Advance or through
 * engine steps, where the clock's time scale applies. The last two tests also build animators from
 * layout trees, using the component types the fixture registers.
 */
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/HandlerProvider.h"
#include "engine/LoadContext.h"
#include "engine/ObjectWorld.h"
#include "engine/TreeSerializer.h"
#include "engine/UiComponents.h"

namespace engine {
namespace {

// Offers every handler name, recording "<name>@<animator state>:<state time>".
class Receiver : public Behaviour, public HandlerProvider {
  public:
    std::vector<std::string> calls;
    // Runs after the call is logged, so a handler that moves the machine does not change its own
    // log entry.
    std::function<void(const std::string&)> onCall;

    // Returns a callable for whatever name is asked, so lookups on this object don't miss. The
    // name is copied into a string because the view may not outlive the lookup; the receiver is
    // captured by raw pointer and must outlive the callable.
    std::function<void()> FindHandler(std::string_view name) override {
        return [this, n = std::string(name)] {
            // Read when the event fires, not when the handler is looked up, so the log shows the
            // event's own time even if the advance went well past it.
            const Animator* a = gameObject()->GetComponent<Animator>();
            char time[16];
            std::snprintf(time, sizeof time, "%.2f", a->StateTime());
            calls.push_back(n + "@" + a->CurrentState() + ":" + time);
            if (onCall)
                onCall(n);
        };
    }
};

// Idle lists its events out of time order on purpose of the checks below, which expect 0 before
// 0.5. The transition to Dead names no source state, and it stands after the Attack one, which
// decides the winner when both match. The text must begin with its opening brace, because the
// round-trip test cuts off the first character.
const char* kController = R"({
    "states": {
        "Idle": {"length": 1, "loop": true,
                 "events": [{"time": 0.5, "handler": "OnBlink"}, {"time": 0, "handler": "OnIdle"}]},
        "Attack": {"length": 0.3, "events": [{"time": 0.3, "handler": "OnHit"}], "next": "Idle",
                   "speedParameter": "animSpeed"},
        "Dead": {"length": 1}
    },
    "transitions": [{"trigger": "Attack", "from": "Idle", "to": "Attack"},
                    {"bool": "dead", "to": "Dead"}],
    "default": "Idle",
    "parameters": {"dead": false, "animSpeed": 1.0, "Attack": "trigger"}
})";

class AnimatorTest : public ::testing::Test {
  protected:
    AnimatorTest() {
        RegisterUiComponents(world.Components());
        object = GameObject::Create("Hero");
        receiver = object->AddComponent<Receiver>();
        animator = object->AddComponent<Animator>();
        Animator::Controller controller;
        std::string error;
        // EXPECT rather than ASSERT, since a constructor cannot hold gtest's fatal assertions.
        EXPECT_TRUE(
            Animator::ParseController(nlohmann::json::parse(kController), controller, error))
            << error;
        animator->SetController("Hero", std::move(controller));
    }

    Engine engine;
    ObjectWorld world{engine};
    GameObject* object = nullptr;
    Receiver* receiver = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggersTransitionsAndEventsAtTheirTimes) {
    animator->Advance(0.25f);  // entry-time event at 0, then up to 0.25
    animator->Advance(0.25f);  // reaches the blink at exactly 0.5
    animator->Advance(0.6f);   // wraps: the loop's start event again, 0.1 into the next cycle
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"OnIdle@Idle:0.00", "OnBlink@Idle:0.50",
                                                         "OnIdle@Idle:0.00"}));
    EXPECT_NEAR(animator->StateTime(), 0.1f, 1e-5f);
    receiver->calls.clear();

    animator->SetTrigger("Attack");
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentState(), "Attack");
    EXPECT_FALSE(animator->IsTriggerSet("Attack"));  // consumed
    animator->SetFloat("animSpeed", 2.0f);
    animator->Advance(0.15f);  // 0.1 + 0.3 at double speed: ends, the next state carries on
    EXPECT_EQ(animator->CurrentState(), "Idle");
    // Attack had 0.2 of its 0.3 left, which takes 0.1 at double speed. Of the 0.15 passed in, 0.05
    // remains and runs in Idle at normal speed; carrying over the 0.1 of overshot state time would
    // give the wrong result.
    EXPECT_NEAR(animator->StateTime(), 0.05f, 1e-5f);
    // OnHit sits exactly at the end of Attack and still fires before the state is left; entering
    // Idle fires its event at 0 again.
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"OnHit@Attack:0.30", "OnIdle@Idle:0.00"}));

    // A trigger that no transition from here takes stays set until one does or it is reset.
    animator->SetBool("dead", true);
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentState(), "Dead");
    // The Attack transition starts only from Idle, so nothing in Dead consumes this trigger.
    animator->SetTrigger("Attack");
    animator->Advance(2.0f);
    EXPECT_EQ(animator->CurrentState(), "Dead");  // held at its end, not re-entered
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1.0f);
    EXPECT_TRUE(animator->IsTriggerSet("Attack"));
    animator->ResetTrigger("Attack");
    EXPECT_FALSE(animator->IsTriggerSet("Attack"));

    // The history keeps both settings, including the one that was never consumed and then reset.
    EXPECT_EQ(animator->TriggerHistory(), (std::vector<std::string>{"Attack", "Attack"}));
    // Dead appears once although its bool stayed true through a further advance.
    EXPECT_EQ(animator->StateHistory(),
              (std::vector<std::string>{"Idle", "Attack", "Idle", "Dead"}));
}

TEST_F(AnimatorTest, HandlersThatMoveTheMachineAndMissingHandlers) {
    // The entry event jumps away: later events of the old state must not run.
    receiver->onCall = [this](const std::string& name) {
        if (name == "OnIdle")
            animator->Play("Dead");
    };
    // In Idle this advance would pass OnBlink at 0.5, but the handler at 0 has already switched to
    // Dead.
    animator->Advance(0.75f);
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"OnIdle@Idle:0.00"}));
    EXPECT_EQ(animator->CurrentState(), "Dead");
    EXPECT_FALSE(animator->Play("Flying"));

    // Only providers on the animator's own object are asked.
    GameObject* other = GameObject::Create("Other", object);
    // The parent's receiver would accept OnBlink, so a lookup that climbed the hierarchy would
    // show up as a second call in its log.
    auto* lonely = other->AddComponent<Animator>();
    Animator::Controller c;
    std::string error;
    // A controller with a single state may omit its default; the malformed cases show that one
    // with two states may not.
    ASSERT_TRUE(Animator::ParseController(
        nlohmann::json::parse(
            R"({"states": {"S": {"length": 1, "events": [{"time": 0.1, "handler": "OnBlink"}]}}})"),
        c, error))
        << error;
    lonely->SetController("Lonely", std::move(c));
    lonely->Advance(0.5f);
    EXPECT_EQ(lonely->MissedEvents(), (std::vector<std::string>{"OnBlink"}));
    EXPECT_EQ(receiver->calls.size(), 1u);
    // Names are gathered from all states and come out alphabetically, not in the order of the
    // states or of their event times.
    EXPECT_EQ(animator->EventHandlerNames(),
              (std::vector<std::string>{"OnBlink", "OnHit", "OnIdle"}));
}

TEST_F(AnimatorTest, FramesAdvanceInScaledTimeAndReShowingRestarts) {
    engine.Step(0.1);
    engine.Step(0.1);
    EXPECT_NEAR(animator->StateTime(), 0.2f, 1e-5f);

    engine.GetClock().SetTimeScale(0.0);
    engine.Step(0.1);
    EXPECT_NEAR(animator->StateTime(), 0.2f, 1e-5f);
    // With the time scale still at 0, only unscaled time can move the state, here from 0.2 to 0.3.
    animator->SetUnscaledTime(true);
    engine.Step(0.1);
    EXPECT_NEAR(animator->StateTime(), 0.3f, 1e-5f);
    engine.GetClock().SetTimeScale(1.0);

    // Both transitions out of Idle now match; Attack wins because it is listed first.
    animator->SetBool("dead", true);
    animator->SetTrigger("Attack");
    engine.Step(0.1);
    ASSERT_EQ(animator->CurrentState(), "Attack");  // the first matching transition wins
    // Set again while already in Attack, so a pending trigger exists for the restart below to
    // clear.
    animator->SetTrigger("Attack");

    // A disabled animator stands still.
    animator->SetEnabled(false);
    // Longer than Attack's whole 0.3, so an animator that was still running would have left the
    // state.
    engine.Step(0.5);
    EXPECT_EQ(animator->CurrentState(), "Attack");

    // Hiding and showing restarts from the default state with declared parameter values.
    animator->SetEnabled(true);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(animator->StateTime(), 0.0f);
    EXPECT_FALSE(animator->GetBool("dead"));
    EXPECT_FALSE(animator->IsTriggerSet("Attack"));
    // Cleared so that the log proves the start event fires again after the restart.
    receiver->calls.clear();
    engine.Step(0.1);
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"OnIdle@Idle:0.00"}));
    EXPECT_NEAR(animator->StateTime(), 0.1f, 1e-5f);
}

TEST_F(AnimatorTest, MalformedControllersAreReportedAndNothingIsHalfLoaded) {
    struct Case {
        const char* json;
        // A fragment looked up within the message, not the full text; several name the path of the
        // offending field.
        const char* error;
    };
    const std::vector<Case> cases = {
        {R"({"states": {"A": {"length": 0}}})", "states.A.length"},
        {R"({"states": {"A": {"lenght": 1}}})", "unknown key \"lenght\""},
        {R"({"states": {"A": {}, "B": {}}})", "default: required"},
        {R"({"states": {"A": {"next": "B"}}})", "states.A.next: no state \"B\""},
        {R"({"states": {"A": {"events": [{"time": 2, "handler": "X"}]}}})", "outside"},
        {R"({"states": {"A": {"events": [{"time": 0.5}]}}})", "states.A.events"},
        {R"({"states": {"A": {}}, "transitions": [{"trigger": "T", "to": "B"}]})",
         "transitions[0].to: no state \"B\""},
        {R"({"states": {"A": {}}, "transitions": [{"trigger": "T", "bool": "b", "to": "A"}]})",
         "exactly one"},
        {R"({"states": {"A": {}}, "parameters": {"x": "yes"}})", "parameters.x"},
        {R"({"states": {"A": {}}, "default": "Z"})", "default: no state"},
        {R"([1, 2])", "must be a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Animator::Controller out;
        // A marker value: it survives only if a failed parse leaves the output alone, even when
        // some states were read before the error.
        out.defaultState = "untouched";
        std::string error;
        EXPECT_FALSE(Animator::ParseController(nlohmann::json::parse(c.json), out, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(out.defaultState, "untouched");
    }

    // Through a layout: the error names the object, and the tree is not built.
    const auto tree = nlohmann::json::parse(R"({"name": "Torch", "components": [
        {"type": "Animator", "controller": "torch",
         "states": {"Burn": {"length": 1, "loop": true}}, "default": "Burn",
         "transitions": [{"trigger": "Out", "to": "Smoke"}]}]})");
    LoadContext ctx;
    EXPECT_EQ(TreeSerializer::Build(world, tree, nullptr, ctx), nullptr);
    // The layout loader puts the object and component names in front of the same kind of field
    // path the parser reports.
    EXPECT_NE(ctx.Describe().find("Torch: Animator.transitions[0].to"), std::string::npos)
        << ctx.Describe();
}

TEST_F(AnimatorTest, LayoutDefinitionRoundTripsThroughClones) {
    // Dropping the controller's first brace lets its keys continue the component object opened
    // here. The controller's own last brace then closes the component, and the added text closes
    // the list and the tree.
    const auto tree = nlohmann::json::parse(std::string(R"({"name": "Torch", "components": [
        {"type": "Animator", "controller": "torch", "speed": 0.5, "unscaledTime": true,)") +
                                            std::string(kController).substr(1) + "]}");
    LoadContext ctx;
    GameObject* torch = TreeSerializer::Build(world, tree, nullptr, ctx);
    ASSERT_NE(torch, nullptr) << ctx.Describe();
    auto* original = torch->GetComponent<Animator>();
    EXPECT_EQ(original->ControllerName(), "torch");
    EXPECT_EQ(original->CurrentState(), "Idle");
    auto* clone = Object::Instantiate(*original);
    ASSERT_NE(clone, nullptr);
    nlohmann::json a;
    nlohmann::json b;
    // Comparing the written properties covers speed, time mode and controller together, so a
    // setting that is written out but lost in cloning makes the two differ.
    original->WriteProperties(a);
    clone->WriteProperties(b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(clone->EventHandlerNames(), original->EventHandlerNames());
}

}  // namespace
}  // namespace engine
