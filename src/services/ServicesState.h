#pragma once

#include "engine/Ref.h"
#include "frame/GameSession.h"
#include "services/GDPRController.h"

namespace spotdiff {

class RemoteConfig;

// The services folder's block of the run state (see GameSession). The member initialisers are
// the values a run starts with.
struct ServicesState {
    // FirebaseController: the remote settings store on the hub's holder (weak).
    engine::Ref<RemoteConfig> remoteConfig;
    // GDPRController: the consent record of the run, at its defaults until loaded.
    GDPRController::GDPR_Data consent;

    // The block of the current session.
    static ServicesState& Current() { return GameSession::Current().Get<ServicesState>(); }
};

}  // namespace spotdiff
