/*
 * Runs a state machine driven by named parameters and a clock. JSON is checked and read into a
 * Controller; Rebind then copies its parameters into the live set and enters the default state.
 * Each Update passes the frame's time to Advance, which fires at most one transition, moves
 * through the state and calls the handlers of the events it passes, going on into the next cycle
 * or state while time is left. Handlers may move the machine themselves, so entries_ tells
 * RunEvents that this happened, and fresh_ marks that events at the entry time are still due.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

#include "engine/Engine.h"
#include "engine/HandlerProvider.h"
#include "engine/LoadContext.h"
#include "engine/Log.h"
#include "engine/ObjectWorld.h"
#include "engine/PropertyReader.h"

namespace engine {

namespace {

// Keys of `value` not in `known`, as an error message; empty when none.
std::string UnknownKeys(const nlohmann::json& value, std::initializer_list<std::string_view> known,
                        const std::string& where) {
    // `value` must be an object, which the callers check first; the items of an array would be
    // reported by their index.
    for (const auto& item : value.items()) {
        if (std::find(known.begin(), known.end(), item.key()) == known.end())
            return where + ": unknown key \"" + item.key() + "\"";
    }
    return {};
}

// A boolean or a string is no number here, and an infinity or NaN in a value built in memory is
// refused before it can reach the time arithmetic.
bool Number(const nlohmann::json& v) {
    return v.is_number() && std::isfinite(v.get<double>());
}

// Bounds the work one long frame can cause in a short looping state.
constexpr int kMaxCyclesPerAdvance = 1000;

}  // namespace

namespace {

using Controller = Animator::Controller;

// Reads a state's events: each {"time": seconds, "handler": name} inside the state's length,
// kept in time order (equal times keep their written order).
bool ParseEvents(const nlohmann::json& v, const std::string& where, Animator::State& state,
                 std::string& error) {
    if (!v.is_array()) {
        error = where + ".events: expected an array";
        return false;
    }
    for (const auto& e : v) {
        // The tests run left to right, so each key is known to exist before it is read, as
        // operator[] on a const JSON object requires. Size 2 with both keys present rules out a
        // third key.
        const bool ok = e.is_object() && e.size() == 2 && e.contains("time") && Number(e["time"]) &&
                        e.contains("handler") && e["handler"].is_string() &&
                        !e["handler"].get<std::string>().empty();
        if (!ok) {
            error = where + ".events: expected {\"time\": seconds, \"handler\": name}";
            return false;
        }
        const float t = e["time"].get<float>();
        // Both ends are allowed: in a state of 2 s, events at 0 and 2 are accepted and one at 2.1
        // is an error.
        if (t < 0.0f || t > state.length) {
            error = where + ".events: time " + e["time"].dump() + " is outside the state's length";
            return false;
        }
        state.events.push_back({t, e["handler"].get<std::string>()});
    }
    // RunEvents walks the list once and sets the state's time to that of each event, so an
    // unsorted list would make the time jump back between handlers.
    std::stable_sort(
        state.events.begin(), state.events.end(),
        [](const Animator::Event& a, const Animator::Event& b) { return a.time < b.time; });
    return true;
}

// A key that is absent keeps the default of Animator::State. On failure `state` may be partly
// filled, and the caller drops it.
bool ParseState(const nlohmann::json& s, const std::string& where, Animator::State& state,
                std::string& error) {
    if (!s.is_object()) {
        error = where + ": expected an object";
        return false;
    }
    error = UnknownKeys(s, {"length", "loop", "speed", "speedParameter", "events", "next"}, where);
    if (!error.empty())
        return false;
    if (auto v = s.find("length"); v != s.end()) {
        // Zero is refused because NormalizedTime divides by the length and a looping state of no
        // length would never use up its time. A speed of 0, by contrast, is allowed and holds the
        // state still.
        if (!Number(*v) || v->get<double>() <= 0.0) {
            error = where + ".length: expected a number > 0";
            return false;
        }
        state.length = v->get<float>();
    }
    if (auto v = s.find("loop"); v != s.end()) {
        if (!v->is_boolean()) {
            error = where + ".loop: expected true or false";
            return false;
        }
        state.loop = v->get<bool>();
    }
    if (auto v = s.find("speed"); v != s.end()) {
        if (!Number(*v) || v->get<double>() < 0.0) {
            error = where + ".speed: expected a number >= 0";
            return false;
        }
        state.speed = v->get<float>();
    }
    for (const char* key : {"speedParameter", "next"}) {
        if (auto v = s.find(key); v != s.end()) {
            if (!v->is_string()) {
                error = where + "." + key + ": expected a string";
                return false;
            }
            (std::string_view(key) == "next" ? state.next : state.speedParameter) =
                v->get<std::string>();
        }
    }
    if (auto v = s.find("events"); v != s.end())
        return ParseEvents(*v, where, state, error);
    return true;
}

// Reads the named states, then checks every "next" names one of them.
bool ParseStates(const nlohmann::json& definition, Controller& c, std::string& error) {
    if (auto it = definition.find("states"); it != definition.end()) {
        if (!it->is_object()) {
            error = "states: expected an object of named states";
            return false;
        }
        for (const auto& item : it->items()) {
            Animator::State state;
            if (!ParseState(item.value(), "states." + item.key(), state, error))
                return false;
            c.states.emplace(item.key(), std::move(state));
        }
    }
    // Checked only after all states are read, so a state may name one that is written later or
    // itself.
    for (const auto& [name, state] : c.states) {
        if (!state.next.empty() && c.states.find(state.next) == c.states.end()) {
            error = "states." + name + ".next: no state \"" + state.next + "\"";
            return false;
        }
    }
    return true;
}

// Needs the states in `c` to be complete, since "to" and "from" are looked up there.
bool ParseTransition(const nlohmann::json& t, const std::string& where, const Controller& c,
                     Animator::Transition& tr, std::string& error) {
    if (!t.is_object()) {
        error = where + ": expected an object";
        return false;
    }
    error = UnknownKeys(t, {"trigger", "bool", "value", "to", "from"}, where);
    if (!error.empty())
        return false;
    // An absent name is accepted and leaves the target empty, while a name that is present but
    // empty is an error. After this step an empty string therefore means the key was not given.
    auto str = [&t](const char* key, std::string& target) {
        auto v = t.find(key);
        if (v == t.end())
            return true;
        if (!v->is_string() || v->get<std::string>().empty())
            return false;
        target = v->get<std::string>();
        return true;
    };
    if (!str("trigger", tr.trigger) || !str("bool", tr.boolName) || !str("to", tr.to) ||
        !str("from", tr.from)) {
        error = where + ": names must be non-empty strings";
        return false;
    }
    // The two sides are equal when both names are given or both are missing, so this one test
    // catches either mistake.
    if (tr.trigger.empty() == tr.boolName.empty()) {
        error = where + ": needs exactly one of \"trigger\" and \"bool\"";
        return false;
    }
    if (auto v = t.find("value"); v != t.end()) {
        if (!v->is_boolean() || tr.boolName.empty()) {
            error = where + ".value: expected true or false, with \"bool\"";
            return false;
        }
        tr.boolValue = v->get<bool>();
    }
    if (tr.to.empty() || c.states.find(tr.to) == c.states.end()) {
        error = where + ".to: no state \"" + tr.to + "\"";
        return false;
    }
    if (!tr.from.empty() && c.states.find(tr.from) == c.states.end()) {
        error = where + ".from: no state \"" + tr.from + "\"";
        return false;
    }
    return true;
}

// The written order is kept and matters: FireTransition takes the first entry that applies.
bool ParseTransitions(const nlohmann::json& definition, Controller& c, std::string& error) {
    auto it = definition.find("transitions");
    if (it == definition.end())
        return true;
    if (!it->is_array()) {
        error = "transitions: expected an array";
        return false;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        Animator::Transition tr;
        if (!ParseTransition((*it)[i], "transitions[" + std::to_string(i) + "]", c, tr, error))
            return false;
        c.transitions.push_back(std::move(tr));
    }
    return true;
}

// The default state: named, or the only state; required when there are several.
bool ParseDefault(const nlohmann::json& definition, Controller& c, std::string& error) {
    // A lone state becomes the default by itself, and two or more need the key. With no states at
    // all the default stays empty and the machine stands still.
    if (auto it = definition.find("default"); it != definition.end()) {
        if (!it->is_string() || c.states.find(it->get<std::string>()) == c.states.end()) {
            error = "default: no state " + it->dump();
            return false;
        }
        c.defaultState = it->get<std::string>();
    } else if (c.states.size() == 1) {
        c.defaultState = c.states.begin()->first;
    } else if (!c.states.empty()) {
        error = "default: required when there is more than one state";
        return false;
    }
    return true;
}

// Parameters: a boolean, an integer, a real number or the word "trigger" gives the kind.
bool ParseParameters(const nlohmann::json& definition, Controller& c, std::string& error) {
    auto it = definition.find("parameters");
    if (it == definition.end())
        return true;
    if (!it->is_object()) {
        error = "parameters: expected an object";
        return false;
    }
    for (const auto& item : it->items()) {
        const nlohmann::json& v = item.value();
        Animator::Parameter p;
        // The kind follows the way the number is written: 3 is an Int and 3.0 a Float. Both are
        // held in the same float, so an Int beyond 16777216 may lose its last digits.
        if (v.is_boolean()) {
            p.kind = Animator::ParameterKind::Bool;
            p.flag = v.get<bool>();
        } else if (v.is_number_integer()) {
            p.kind = Animator::ParameterKind::Int;
            p.number = v.get<float>();
        } else if (Number(v)) {
            p.kind = Animator::ParameterKind::Float;
            p.number = v.get<float>();
        } else if (v == "trigger") {
            p.kind = Animator::ParameterKind::Trigger;
        } else {
            error = "parameters." + item.key() + ": expected true/false, a number or \"trigger\"";
            return false;
        }
        c.parameters.emplace(item.key(), p);
    }
    return true;
}

}  // namespace

// Reads into a local controller and hands it over only when every part is valid, so on failure
// `out` keeps its old content and `error` says why. States come first because transitions and the
// default refer to them.
bool Animator::ParseController(const nlohmann::json& definition, Controller& out,
                               std::string& error) {
    if (!definition.is_object()) {
        error = "the controller must be a JSON object";
        return false;
    }
    error =
        UnknownKeys(definition, {"states", "transitions", "default", "parameters"}, "controller");
    if (!error.empty())
        return false;
    Controller c;
    if (!ParseStates(definition, c, error) || !ParseTransitions(definition, c, error) ||
        !ParseDefault(definition, c, error) || !ParseParameters(definition, c, error))
        return false;
    out = std::move(c);
    error.clear();
    return true;
}

// Writes the form that ParseController reads. Empty names are left out, since an empty "from" or
// "default" would be refused on reading.
nlohmann::json Animator::ControllerToJson(const Controller& c) {
    nlohmann::json out = nlohmann::json::object();
    nlohmann::json states = nlohmann::json::object();
    for (const auto& [name, s] : c.states) {
        nlohmann::json j = {{"length", s.length}, {"loop", s.loop}, {"speed", s.speed}};
        if (!s.speedParameter.empty())
            j["speedParameter"] = s.speedParameter;
        if (!s.next.empty())
            j["next"] = s.next;
        if (!s.events.empty()) {
            nlohmann::json events = nlohmann::json::array();
            for (const auto& e : s.events)
                events.push_back({{"time", e.time}, {"handler", e.handler}});
            j["events"] = std::move(events);
        }
        states[name] = std::move(j);
    }
    out["states"] = std::move(states);
    nlohmann::json transitions = nlohmann::json::array();
    for (const auto& t : c.transitions) {
        nlohmann::json j = {{"to", t.to}};
        if (!t.trigger.empty()) {
            j["trigger"] = t.trigger;
        } else {
            j["bool"] = t.boolName;
            j["value"] = t.boolValue;
        }
        if (!t.from.empty())
            j["from"] = t.from;
        transitions.push_back(std::move(j));
    }
    out["transitions"] = std::move(transitions);
    if (!c.defaultState.empty())
        out["default"] = c.defaultState;
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [name, p] : c.parameters) {
        switch (p.kind) {
            case ParameterKind::Bool:
                params[name] = p.flag;
                break;
            case ParameterKind::Int:
                // Without the cast an Int of 3 would be written as 3.0 and come back as a Float.
                params[name] = static_cast<int>(p.number);
                break;
            case ParameterKind::Float:
                params[name] = p.number;
                break;
            case ParameterKind::Trigger:
                params[name] = "trigger";
                break;
        }
    }
    out["parameters"] = std::move(params);
    return out;
}

// Rebind makes the new controller take effect at once, and parameter values set before this call
// are lost.
void Animator::SetController(std::string name, Controller controller) {
    controllerName_ = std::move(name);
    controller_ = std::move(controller);
    Rebind();
}

std::vector<std::string> Animator::EventHandlerNames() const {
    // The set gives each name once, in sorted order, however many events share it.
    std::set<std::string> names;
    for (const auto& [stateName, state] : controller_.states) {
        for (const auto& e : state.events)
            names.insert(e.handler);
    }
    return {names.begin(), names.end()};
}

// Setting an undeclared name creates it with the kind of the setter. A name that exists keeps its
// kind, so SetFloat on a Bool changes the number but leaves its kind and flag alone.
Animator::Parameter& Animator::Param(std::string_view name, ParameterKind kind) {
    auto it = params_.find(name);
    if (it == params_.end()) {
        Parameter p;
        p.kind = kind;
        it = params_.emplace(std::string(name), p).first;
    }
    return it->second;
}

const Animator::Parameter* Animator::FindParam(std::string_view name) const {
    auto it = params_.find(name);
    return it == params_.end() ? nullptr : &it->second;
}

// The flag stays up until a transition uses it or it is reset. Two calls before the next Advance
// fire one transition but leave two entries in the history.
void Animator::SetTrigger(std::string_view name) {
    Param(name, ParameterKind::Trigger).flag = true;
    triggerHistory_.emplace_back(name);
}

// Clears the flag whatever the kind, so a Bool of this name becomes false. An unknown name is not
// created.
void Animator::ResetTrigger(std::string_view name) {
    if (auto it = params_.find(name); it != params_.end())
        it->second.flag = false;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const Parameter* p = FindParam(name);
    return p != nullptr && p->kind == ParameterKind::Trigger && p->flag;
}

void Animator::SetBool(std::string_view name, bool value) {
    Param(name, ParameterKind::Bool).flag = value;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* p = FindParam(name);
    // The kind is not checked, so a trigger that is set also reads as true.
    return p != nullptr && p->flag;
}

void Animator::SetFloat(std::string_view name, float value) {
    Param(name, ParameterKind::Float).number = value;
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* p = FindParam(name);
    return p != nullptr ? p->number : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    Param(name, ParameterKind::Int).number = static_cast<float>(value);
}

int Animator::GetInteger(std::string_view name) const {
    const Parameter* p = FindParam(name);
    // The cast cuts off the fraction, so a Float of 2.7 reads as 2.
    return p != nullptr ? static_cast<int>(p->number) : 0;
}

// Every change of state passes through here, entering the same state again included. The count
// lets RunEvents notice even such a re-entry, which the state's name would not show.
void Animator::Enter(const std::string& state, float time) {
    state_ = state;
    time_ = time;
    fresh_ = true;
    ++entries_;
    stateHistory_.push_back(state);
}

// Enters a state part of the way in: 0.5 in a state of 4 s starts at 2 s. Events before that point
// are passed over, but one exactly there still runs. An unknown state answers false and changes
// nothing.
bool Animator::Play(std::string_view state, float normalizedTime) {
    auto it = controller_.states.find(state);
    if (it == controller_.states.end())
        return false;
    Enter(it->first, Clamp01(normalizedTime) * it->second.length);
    return true;
}

// Parameters return to the controller's values, which also drops triggers still waiting. The state
// is cleared first, so a controller without a default leaves none active.
void Animator::Rebind() {
    params_ = controller_.parameters;
    state_.clear();
    time_ = 0.0f;
    if (!controller_.defaultState.empty())
        Enter(controller_.defaultState, 0.0f);
}

float Animator::NormalizedTime() const {
    auto it = controller_.states.find(state_);
    if (it == controller_.states.end())
        return 0.0f;
    return time_ / it->second.length;
}

// Fires the first transition in list order that applies; an empty "from" applies in any state. A
// trigger may enter the current state again, which restarts it.
bool Animator::FireTransition() {
    for (const Transition& t : controller_.transitions) {
        // Passing over the entry before its trigger is looked at leaves the trigger set, so it
        // waits for a state in which it applies.
        if (!t.from.empty() && t.from != state_)
            continue;
        if (!t.trigger.empty()) {
            auto it = params_.find(t.trigger);
            if (it == params_.end() || !it->second.flag)
                continue;
            it->second.flag = false;
        } else if (GetBool(t.boolName) != t.boolValue || state_ == t.to) {
            // A condition that holds keeps the state it led to instead of re-entering it.
            continue;
        }
        Enter(t.to, 0.0f);
        return true;
    }
    return false;
}

// Calls the first handler of this name among the object's components, in their order. Returning
// right after the call keeps the loop off a component list that the handler may have changed.
void Animator::CallHandler(const std::string& name) {
    GameObject* object = gameObject();
    for (std::size_t i = 0; object != nullptr && i < object->ComponentCount(); ++i) {
        auto* provider = dynamic_cast<HandlerProvider*>(object->GetComponentAt(i));
        if (provider == nullptr)
            continue;
        if (std::function<void()> fn = provider->FindHandler(name)) {
            fn();
            return;
        }
    }
    // The warning appears once for each name, while every miss is recorded.
    if (std::find(missedEvents_.begin(), missedEvents_.end(), name) == missedEvents_.end())
        LogWarning("Animator") << "Animator on \"" << Name() << "\": no handler \"" << name
                               << "\" for an animation event";
    missedEvents_.push_back(name);
}

bool Animator::RunEvents(const State& state, float from, float to, bool includeFrom) {
    const std::uint64_t entry = entries_;
    for (const Event& e : state.events) {
        const bool due = (e.time > from && e.time <= to) || (includeFrom && e.time == from);
        if (!due)
            continue;
        // Handlers see the state at the event's own time.
        time_ = e.time;
        CallHandler(e.handler);
        // The handler may have moved the machine or switched it off.
        if (entries_ != entry || !IsActiveAndEnabled())
            return false;
    }
    time_ = to;
    return true;
}

void Animator::Advance(float seconds) {
    // The negated test also turns away NaN. A step of 0 passes, so transitions and entry events
    // can run without time moving.
    if (state_.empty() || !(seconds >= 0.0f))
        return;
    FireTransition();
    double left = seconds;
    for (int cycle = 0; cycle < kMaxCyclesPerAdvance; ++cycle) {
        auto it = controller_.states.find(state_);
        if (it == controller_.states.end())
            return;
        const State& state = it->second;
        float rate = speed_ * state.speed;
        if (!state.speedParameter.empty())
            rate *= GetFloat(state.speedParameter);
        // A negative speed or parameter counts as 0, so time never runs backwards.
        rate = std::max(rate, 0.0f);
        const float from = time_;
        const bool includeFrom = fresh_;
        // Cleared before any handler runs: a handler that calls Play sets the mark again through
        // Enter, and that mark must last until the next step.
        fresh_ = false;
        const double reach = from + left * rate;
        // A state with neither loop nor next stops at its length. Later steps start and end there,
        // so its last event does not run again.
        if (reach < state.length || (!state.loop && state.next.empty())) {
            RunEvents(state, from, static_cast<float>(std::min<double>(reach, state.length)),
                      includeFrom);
            return;
        }
        // The state ends inside this step.
        if (!RunEvents(state, from, state.length, includeFrom))
            return;
        // In a looping state of 1 s at 0.9, a step of 0.3 at rate 1 uses 0.1 to reach the end and
        // carries 0.2 into the next cycle. The rate can be 0 here when the state was entered at
        // its very end; the rest is then dropped instead of divided by zero.
        left = rate > 0.0f ? left - (state.length - from) / rate : 0.0;
        // Looping wins over "next". A new cycle is not an entry, so neither the count nor the
        // history grows.
        if (state.loop) {
            time_ = 0.0f;
            fresh_ = true;
        } else {
            Enter(state.next, 0.0f);
        }
        if (left <= 0.0) {
            // Entry-time events of the new cycle or state run now.
            const auto next = controller_.states.find(state_);
            // The mark is taken down because the entry events run right here; left up, they would
            // run a second time in the next step.
            fresh_ = false;
            RunEvents(next->second, 0.0f, 0.0f, true);
            return;
        }
    }
}

// Switching the component on starts the machine afresh, so parameters set while it was off are
// lost.
void Animator::OnEnable() {
    Rebind();
}

void Animator::Update() {
    Clock& clock = World().GetEngine().GetClock();
    Advance(static_cast<float>(unscaled_ ? clock.UnscaledDeltaTime() : clock.DeltaTime()));
}

void Animator::WriteProperties(nlohmann::json& out) const {
    out["controller"] = controllerName_;
    const nlohmann::json definition = ControllerToJson(controller_);
    // The definition's members are written beside the other properties, without an object of their
    // own, which is where ReadProperties collects them.
    for (const auto& item : definition.items())
        out[item.key()] = item.value();
    out["speed"] = speed_;
    out["unscaledTime"] = unscaled_;
}

void Animator::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "Animator");
    reader.String("controller", controllerName_);
    nlohmann::json definition = nlohmann::json::object();
    for (const char* key : {"states", "transitions", "default", "parameters"}) {
        if (const nlohmann::json* v = reader.Raw(key))
            definition[key] = *v;
    }
    // With none of the four keys present the controller stays as it is. Any one of them replaces
    // it whole: "parameters" alone gives a controller without states. A definition with an error
    // is reported and the old controller kept. The live state and parameters do not change until
    // the next Rebind.
    if (!definition.empty()) {
        Controller controller;
        std::string error;
        if (Animator::ParseController(definition, controller, error))
            controller_ = std::move(controller);
        else
            ctx.Error("Animator." + error);
    }
    float speed = speed_;
    if (reader.Float("speed", speed, 0.0f, 1000.0f))
        speed_ = speed;
    reader.Bool("unscaledTime", unscaled_);
    reader.ReportUnknownKeys();
}

}  // namespace engine
