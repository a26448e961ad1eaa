/*
 * Gives the layout's yes and no handler names something to bind to.
 */
#include "frame/windows/UnfinishedGamePopup.h"

namespace spotdiff {

void UnfinishedGamePopup::Bind(engine::Binder& binder) {
    binder.Handler("OnYesButtonPressed", [this] { OnYesButtonPressed(); });
    binder.Handler("OnNoButtonPressed", [this] { OnNoButtonPressed(); });
}

}  // namespace spotdiff
