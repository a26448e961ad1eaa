#include "play/HelpTapToSelect.h"

namespace spotdiff {

void HelpTapToSelect::OnEnable() {
    isHelpDone = false;
}

}  // namespace spotdiff
