#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Selectable.h"
#include "engine/UiEvent.h"

namespace engine {

// A clickable element.
//
// A click runs the handlers named in the layout ("onClick": "Name" or ["A", "B"]), in the
// order listed, then the run-time listeners, in the order added. Handler names are resolved
// once after loading by the layout loader (BindHandler); a name left unresolved is skipped
// with a message when clicked. RemoveAllListeners removes only the run-time listeners, never
// the named handlers.
//
// A clone keeps the handler names and the functions bound to them in its original (they still
// call the controller the original was bound to); run-time listeners are not copied.
//
// JSON: the selectable keys and "onClick".
class Button : public Selectable, public PointerClickHandler {
  public:
    // Run-time listeners.
    UiEvent<>& OnClick() { return onClick_; }
    void AddListener(std::function<void()> listener) { onClick_.AddListener(std::move(listener)); }
    void RemoveAllListeners() { onClick_.RemoveAllListeners(); }

    // Named handlers.
    std::vector<std::string> HandlerNames() const;
    void SetHandlerNames(std::vector<std::string> names);
    // Binds every listed handler called `name` to `fn`; false when the name is not listed or
    // `fn` is empty.
    bool BindHandler(std::string_view name, std::function<void()> fn);
    // Listed names without a function, in list order (repeats removed).
    std::vector<std::string> UnresolvedHandlerNames() const;

    // What a tap does: runs the click when the button is active and enabled and interactable
    // (canvas groups included); returns whether it ran.
    bool Click();
    // Runs the click unconditionally.
    void InvokeOnClick();

    void OnPointerClick(const PointerEvent& event) override;

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

  protected:
    const char* PropertyPrefix() const override { return "Button"; }

  private:
    struct NamedHandler {
        std::string name;
        std::function<void()> fn;
    };
    std::vector<NamedHandler> handlers_;
    UiEvent<> onClick_;
};

}  // namespace engine
