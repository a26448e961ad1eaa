#pragma once

// Installs the hooks through which the lower folders reach the higher ones: the back rule's
// level-screen cases (play) and the crash log's current screen (services). The program and
// the test harness call it once at start-up, beside RegisterGameComponents; calling it again
// installs the same hooks.
void InstallGameHooks();
