#pragma once

namespace spotdiff {

// The parts of the start-up wiring (GameWiring), one per group of answering folders; each
// installs its group's answers in the current session.
// The chapter screen and the result windows answer ports that callers of several folders use.
void WireScreens();
// The answers of the ports the frame declares: the home screen, the profile controller, the
// level screen, the adverts, the services and the opponent search.
void WireFrame();
// The answers of the ports the profile declares: the cloud layer, the analytics and the result
// windows' rewards.
void WireProfile();
// The answers of the ports the services declare: who the player is for them.
void WireServices();
void WirePlay();
void WireDuel();

}  // namespace spotdiff
