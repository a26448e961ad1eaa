#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Behaviour.h"

namespace engine {

// A headless state machine standing in for an animation controller: named states with a
// length, optional looping, timed events and a follow-up state; transitions fired by
// triggers or bool parameters. Nothing is animated; states, times and events are what game
// code observes.
//
// Controller definition (the "states", "transitions", "default" and "parameters" keys of the
// component, or SetController):
//     "states": {"Idle": {"length": 1.0, "loop": true, "speed": 1, "speedParameter": "animSpeed",
//                         "events": [{"time": 0.5, "handler": "OnBlink"}], "next": "Other"}},
//     "transitions": [{"trigger": "Go", "to": "Run", "from": "Idle"},
//                     {"bool": "idle", "value": true, "to": "Idle"}],
//     "default": "Idle",
//     "parameters": {"idle": false, "animSpeed": 1.0, "lives": 3, "Go": "trigger"}
// "from" is optional (any state). "speedParameter" names a float parameter that multiplies
// the state's speed. "next" (non-looping states) is entered when the state's time reaches its
// length; without it the state holds at its end. A parameter's JSON type gives its kind:
// true/false a bool, a whole number an int, another number a float, "trigger" a trigger.
// Parameters need not be declared: setting one creates it.
//
// Timing: in the Update phase, while the animator is enabled and its object active, its time
// advances by the frame's scaled time (unscaled with "unscaledTime") times the animator's and
// the state's speed. Then, each frame, pending triggers and bool conditions fire at most one
// transition (the first matching one in definition order, re-entering a state allowed); a
// transition consumes its trigger, unconsumed triggers stay set until ResetTrigger. Then the
// state's time advances and events whose time is passed (after the previous time, up to and
// including the new one; at entry time 0 counts) call their handlers; a state that ends moves
// to its next state, where the leftover time carries on.
//
// While its handler runs, an event sees the state time at the event's own time. Events call
// the handler of that name offered by a HandlerProvider component on the same object (the first
// that knows the name); a name none offers is reported once to standard error and recorded in
// MissedEvents.
//
// Hiding the object (or disabling the animator) and showing it again restarts the machine:
// the default state at time 0, parameters back to their declared values, triggers cleared.
//
// JSON: "controller" (a name, plain data), the definition keys above, "speed" (>= 0),
// "unscaledTime".
class Animator : public Behaviour {
  public:
    struct Event {
        float time = 0.0f;
        std::string handler;
    };
    struct State {
        float length = 1.0f;
        bool loop = false;
        float speed = 1.0f;
        std::string speedParameter;
        std::vector<Event> events;  // in time order
        std::string next;
    };
    struct Transition {
        std::string from;      // empty: any state
        std::string trigger;   // either a trigger ...
        std::string boolName;  // ... or a bool that must have `boolValue`
        bool boolValue = true;
        std::string to;
    };
    enum class ParameterKind { Bool, Int, Float, Trigger };
    struct Parameter {
        ParameterKind kind = ParameterKind::Float;
        float number = 0.0f;  // float and int values
        bool flag = false;    // bool values and set triggers
    };
    struct Controller {
        std::map<std::string, State, std::less<>> states;
        std::vector<Transition> transitions;
        std::string defaultState;
        std::map<std::string, Parameter, std::less<>> parameters;
    };

    // Parses a definition; false with `error` set when it is malformed or names a state it
    // does not define.
    static bool ParseController(const nlohmann::json& definition, Controller& out,
                                std::string& error);

    const std::string& ControllerName() const { return controllerName_; }
    // Swaps the controller; the machine restarts from its default state.
    void SetController(std::string name, Controller controller);
    const Controller& GetController() const { return controller_; }
    // Every handler name an event of the controller calls, sorted, without repeats.
    std::vector<std::string> EventHandlerNames() const;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    // Enters `state` at `normalizedTime` (0..1 of its length); false for an unknown state.
    bool Play(std::string_view state, float normalizedTime = 0.0f);
    // Restarts from the default state (what hiding and showing does).
    void Rebind();

    const std::string& CurrentState() const { return state_; }
    // Seconds into the current state.
    float StateTime() const { return time_; }
    float NormalizedTime() const;
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed < 0.0f ? 0.0f : speed; }
    bool UnscaledTime() const { return unscaled_; }
    void SetUnscaledTime(bool on) { unscaled_ = on; }

    // Advances the machine by `seconds` of animation time (what Update does with the frame's
    // time); tests may call it directly.
    void Advance(float seconds);

    // Every SetTrigger call, in order; the states entered, in order (the default state at
    // each restart included); event handler names that found no handler.
    const std::vector<std::string>& TriggerHistory() const { return triggerHistory_; }
    const std::vector<std::string>& StateHistory() const { return stateHistory_; }
    const std::vector<std::string>& MissedEvents() const { return missedEvents_; }

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    Parameter& Param(std::string_view name, ParameterKind kind);
    const Parameter* FindParam(std::string_view name) const;
    void Enter(const std::string& state, float time);
    bool FireTransition();
    // Runs the events due between the times and leaves the state time at `to`; false when a
    // handler moved the machine or switched it off (the state time is then theirs).
    bool RunEvents(const State& state, float from, float to, bool includeFrom);
    void CallHandler(const std::string& name);
    static nlohmann::json ControllerToJson(const Controller& controller);

    std::string controllerName_;
    Controller controller_;
    std::map<std::string, Parameter, std::less<>> params_;
    std::string state_;
    float time_ = 0.0f;
    bool fresh_ = true;          // events at the entry time not yet run
    std::uint64_t entries_ = 0;  // counts Enter calls, so handlers that change state are seen
    float speed_ = 1.0f;
    bool unscaled_ = false;
    std::vector<std::string> triggerHistory_;
    std::vector<std::string> stateHistory_;
    std::vector<std::string> missedEvents_;
};

}  // namespace engine
