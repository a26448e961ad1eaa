#pragma once

#include "platform/UrlOpener.h"

namespace desktop {

// Opens links in the desktop's browser through SDL. Only links with an http or https scheme
// are handed on: the desktop would otherwise run whatever handler a scheme names.
class SdlUrlOpener : public platform::UrlOpener {
  public:
    bool Open(std::string_view url) override;
};

}  // namespace desktop
