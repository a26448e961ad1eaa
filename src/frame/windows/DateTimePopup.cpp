/*
 * Registers two layout button names whose handlers have empty bodies, so pressing either changes
 * nothing.
 */
#include "frame/windows/DateTimePopup.h"

namespace spotdiff {

void DateTimePopup::Bind(engine::Binder& binder) {
    binder.Handler("OnCloseButtonPressed", [this] { OnCloseButtonPressed(); });
    binder.Handler("OnAdjustTimeButtonPressed", [this] { OnAdjustTimeButtonPressed(); });
}

}  // namespace spotdiff
