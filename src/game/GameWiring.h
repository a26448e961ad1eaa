#pragma once

namespace spotdiff {

// Installs the game's answers of the ports by which the lower game folders reach the higher
// ones (the folders are layered frame < profile < services < ads < cloud < play < chapters <
// duel < results < home, and a folder includes only the folders below it). A lower folder
// declares what it needs as a port (frame/Ports.h) and calls Port<P>(); this installs, in the
// current game session, the answer the higher folder gives, so a port called before the wiring
// or after a session reset gives its own "nothing answers" behaviour.
//
// The program calls it once before its scene comes up, the test harness for every game it
// boots and the game test program before every test, so all three run with the same answers.
// Wiring again replaces every answer with a fresh one of the same kind (a test's fake of a port
// the game answers goes with it). Main loop only.
void WireGameFolders();

}  // namespace spotdiff
