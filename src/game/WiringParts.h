#pragma once

namespace spotdiff {

// The parts of the start-up wiring (GameWiring), one per group of answering folders; each
// installs its group's answers in the current session.
// The chapter screen and the result windows answer ports that callers of several folders use.
void WireScreens();
void WireFrame();
void WireProfile();
void WireServices();
void WireCloud();
void WirePlay();
void WireDuel();
void WireChapters();
void WireResults();
void WireDownloadPopup();

}  // namespace spotdiff
