#pragma once

namespace spotdiff {

// The cloud record's classic and fun unlock levels where the cloud is ahead of the device,
// kept by the last merge; 0 until then (and again whenever the cloud sync controller becomes
// active, and when it starts over for another account). Level-end code saves and sends a new
// unlock only when the record's level is at least the matching value.
struct CloudUnlockAhead {
    int TempClassicLastUnlockLevel = 0;
    int TempFunmodeLastUnlockLevel = 0;
};

}  // namespace spotdiff
