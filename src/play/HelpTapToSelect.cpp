#include "play/HelpTapToSelect.h"

void HelpTapToSelect::OnEnable() {
    isHelpDone = false;
}
