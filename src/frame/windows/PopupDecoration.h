#pragma once

#include "engine/Behaviour.h"

namespace spotdiff {

// An empty marker on a popup's decoration; it does nothing.
class PopupDecoration : public engine::Behaviour {};

}  // namespace spotdiff
