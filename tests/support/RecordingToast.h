#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Toast.h"

namespace platform {

// System toast for tests: keeps every toast shown, in order.
class RecordingToast : public Toast {
  public:
    struct Shown {
        std::string text;
        Duration duration = Duration::Short;
        bool operator==(const Shown& other) const = default;
    };

    void Show(std::string_view text, Duration duration) override {
        shown_.push_back({std::string(text), duration});
    }
    const std::vector<Shown>& ShownToasts() const { return shown_; }

  private:
    std::vector<Shown> shown_;
};

}  // namespace platform
