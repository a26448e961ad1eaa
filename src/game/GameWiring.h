#pragma once

namespace spotdiff {

// Installs the links by which the lower game folders reach the higher ones (the folders are
// layered frame < profile < services < ads < cloud < play < chapters < duel < results < home,
// and a folder includes only the folders below it). Each lower class names what it needs as a
// link (a std::function member of its `Links`, or a hook like UserProfileData::cloudSender);
// this installs the game's answer, the call the lower class once made itself.
//
// The program calls it once before its scene comes up, the test harness for every game it
// boots and the game test program before every test, so all three run with the same wiring.
// Installing again replaces every link with the same one. Main loop only.
void WireGameFolders();

}  // namespace spotdiff
