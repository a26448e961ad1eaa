/*
 * Passes the text to the current platform toast, or drops it when there is none.
 */
#include "frame/windows/ShowToast.h"

#include "platform/Toast.h"

namespace spotdiff {

void ShowToast::MyShowToastMethod(std::string_view toastMessage) {
    if (platform::Toast* toast = platform::Toast::Current())
        toast->Show(toastMessage, platform::Toast::Duration::Long);
}

}  // namespace spotdiff
