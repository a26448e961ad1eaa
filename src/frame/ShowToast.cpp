/*
 * Passes a message to the current toast service, if any, for long display.
 */
#include "frame/ShowToast.h"

#include "platform/Toast.h"

void ShowToast::MyShowToastMethod(std::string_view toastMessage) {
    if (engine::Toast* toast = engine::Toast::Current())
        toast->Show(toastMessage, engine::Toast::Duration::Long);
}
