#pragma once

#include <string>
#include <string_view>

#include "frame/Singleton.h"

namespace spotdiff {

// Shows a text as a system toast for the long duration, on platforms that have one (the
// current system toast service); elsewhere it does nothing. Nothing in the game calls it yet.
class ShowToast : public Singleton<ShowToast> {
  public:
    // Neither is read: the text goes straight to the toast, and the platform service knows
    // its own activity.
    std::string toastString;
    const void* currentActivity = nullptr;

    void MyShowToastMethod(std::string_view toastMessage);
};

}  // namespace spotdiff
