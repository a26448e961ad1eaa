/*
 * Decides the back key's answer from CancelDataReq alone; OnBack never changes it.
 */
#include "services/PersonalizeDataDeleteInfo.h"

namespace spotdiff {

bool PersonalizeDataDeleteInfo::OnBackButtonPressed() {
    if (CancelDataReq)
        return true;
    OnBack();
    return false;
}

void PersonalizeDataDeleteInfo::OnBack() {}

}  // namespace spotdiff
