#pragma once

#include <functional>
#include <string_view>

namespace engine {

// Implemented by behaviours that can be called by name: animation events and layout button
// handlers look their target up here. Returns an empty function for a name it does not know.
// The returned callable may capture the provider; callers must not run it after the
// provider is destroyed.
class HandlerProvider {
  public:
    virtual ~HandlerProvider() = default;
    virtual std::function<void()> FindHandler(std::string_view name) = 0;

  protected:
    HandlerProvider() = default;
    HandlerProvider(const HandlerProvider&) = default;
    HandlerProvider& operator=(const HandlerProvider&) = default;
};

}  // namespace engine
