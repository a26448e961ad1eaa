#include "services/PersonalizeDataDeleteInfo.h"

bool PersonalizeDataDeleteInfo::OnBackButtonPressed() {
    if (CancelDataReq)
        return true;
    OnBack();
    return false;
}

void PersonalizeDataDeleteInfo::OnBack() {}
