#pragma once

#include <string>

namespace spotdiff {

// A local notification's title and payload; only constructed so far.
class clsNotificationData {
  public:
    std::string title;
    std::string data;
};

}  // namespace spotdiff
