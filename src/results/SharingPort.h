#pragma once

#include <string>

namespace spotdiff {

// What the result windows ask of the sharing service. The body here is what happens without
// one: nothing is shared.
class SharingPort {
  public:
    virtual ~SharingPort() = default;

    // Shares `text` with a picture of the screen.
    virtual void Share(const std::string& /*text*/) {}
};

}  // namespace spotdiff
