#include "frame/windows/UnfinishedGamePopup.h"

void UnfinishedGamePopup::Bind(engine::Binder& binder) {
    binder.Handler("OnYesButtonPressed", [this] { OnYesButtonPressed(); });
    binder.Handler("OnNoButtonPressed", [this] { OnNoButtonPressed(); });
}
