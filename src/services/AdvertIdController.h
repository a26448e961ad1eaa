#pragma once

#include <string>

#include "frame/Singleton.h"

namespace spotdiff {

// The device's advertising id for the ads network's consent step. Nothing asks the device for
// it, so it stays empty; it is a personal value and never logged.
class AdvertIdController : public Singleton<AdvertIdController> {
  public:
    std::string AdvertisingId;
};

}  // namespace spotdiff
