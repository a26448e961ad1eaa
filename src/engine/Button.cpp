/*
 * Keeps a button's ordered list of handler names, each with a function that may still be empty,
 * and runs that list on a click before the run-time listeners. Names come from the layout or from
 * SetHandlerNames; functions arrive later through BindHandler, or from the original when the
 * button is a clone.
 */
#include "engine/Button.h"

#include <algorithm>
#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/LoadContext.h"
#include "engine/Log.h"

namespace engine {

std::vector<std::string> Button::HandlerNames() const {
    std::vector<std::string> names;
    names.reserve(handlers_.size());
    for (const auto& h : handlers_)
        names.push_back(h.name);
    return names;
}

void Button::SetHandlerNames(std::vector<std::string> names) {
    std::vector<NamedHandler> handlers;
    handlers.reserve(names.size());
    for (auto& name : names) {
        // A name that stays keeps its binding.
        std::function<void()> fn;
        // The function is copied, not moved, because the new list may repeat a name: with "A"
        // bound, the list A, A gives both entries the function. A name that was not listed before
        // starts out unbound.
        for (const auto& old : handlers_) {
            if (old.name == name) {
                fn = old.fn;
                break;
            }
        }
        handlers.push_back({std::move(name), std::move(fn)});
    }
    handlers_ = std::move(handlers);
}

bool Button::BindHandler(std::string_view name, std::function<void()> fn) {
    if (!fn)
        return false;
    bool found = false;
    for (auto& h : handlers_) {
        if (h.name == name) {
            // The search goes on after a match, so repeated names are all bound; fn is copied for
            // the same reason.
            h.fn = fn;
            found = true;
        }
    }
    return found;
}

std::vector<std::string> Button::UnresolvedHandlerNames() const {
    std::vector<std::string> names;
    for (const auto& h : handlers_) {
        // With A, B, A all unbound this returns A, B.
        if (!h.fn && std::find(names.begin(), names.end(), h.name) == names.end())
            names.push_back(h.name);
    }
    return names;
}

bool Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable())
        return false;
    InvokeOnClick();
    return true;
}

void Button::InvokeOnClick() {
    // Copies, so a handler that renames or destroys the button does not pull the list away.
    const std::vector<NamedHandler> handlers = handlers_;
    for (const auto& h : handlers) {
        if (h.fn)
            h.fn();
        else
            LogWarning("Button") << "Button \"" << Name() << "\": no handler bound for \"" << h.name
                                 << "\"";
    }
    onClick_.Invoke();
}

void Button::OnPointerClick(const PointerEvent& event) {
    (void)event;
    Click();
}

void Button::WriteProperties(nlohmann::json& out) const {
    // Only the names are written, since functions have no JSON form.
    WriteSelectable(out);
    nlohmann::json names = nlohmann::json::array();
    for (const auto& h : handlers_)
        names.push_back(h.name);
    out["onClick"] = std::move(names);
}

void Button::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "Button");
    ReadSelectable(reader);
    std::vector<std::string> names;
    if (reader.StringList("onClick", names)) {
        // One empty name refuses the whole list and leaves the current handlers as they were.
        if (std::any_of(names.begin(), names.end(), [](const auto& n) { return n.empty(); })) {
            reader.Error("onClick", "handler names must not be empty");
        } else {
            handlers_.clear();
            for (auto& n : names)
                handlers_.push_back({std::move(n), {}});
        }
    }
    // A clone keeps what its original was bound to.
    if (const auto* original = dynamic_cast<const Button*>(ctx.CloneSource())) {
        // The list read above carries names alone, so functions are matched by name. An entry
        // whose name has no bound function in the original stays as it is.
        for (auto& h : handlers_) {
            for (const auto& o : original->handlers_) {
                if (o.name == h.name && o.fn) {
                    h.fn = o.fn;
                    break;
                }
            }
        }
    }
    reader.ReportUnknownKeys();
}

}  // namespace engine
