#pragma once

#include <memory>
#include <utility>

#include "frame/GameSession.h"

namespace spotdiff {

// A port is how a lower game folder reaches a higher one without including it: the lower
// folder declares a small interface named after the side that answers (HomeScreenPort,
// ChapterScreenPort, DuelPort, ...), whose virtual methods' own bodies are what happens when
// nothing higher answers (do nothing, answer "none" or "no"); the higher side derives from it
// and overrides what it answers. The start-up wiring (game/GameWiring) installs the game's
// answers in the current session; a test installs a fake of its own, derived from the port or
// from the game's answer, with InstallPort.
//
// Port<P>() is the installed answer of the current session, else a shared instance of P with
// those own bodies, so a caller never checks for null. A port keeps no state of its own;
// whatever its answers need they find in the session.
//
// Main loop only, as the session.
template <typename P>
P& Port() {
    if (P* installed = GameSession::Current().InstalledPort<P>())
        return *installed;
    static P unanswered;
    return unanswered;
}

// Installs `answer` as the current session's answer of port P.
template <typename P>
void InstallPort(std::shared_ptr<P> answer) {
    GameSession::Current().InstallPort<P>(std::move(answer));
}

// Installs an answer of type A (derived from P, default-constructed) for port P.
template <typename P, typename A>
void InstallPort() {
    GameSession::Current().InstallPort<P>(std::make_shared<A>());
}

}  // namespace spotdiff
