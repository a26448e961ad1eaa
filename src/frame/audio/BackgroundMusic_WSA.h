#pragma once

#include "engine/Behaviour.h"

namespace spotdiff {

// Placeholder of the desktop store build's music holder; does nothing.
class BackgroundMusic_WSA : public engine::Behaviour {};

}  // namespace spotdiff
