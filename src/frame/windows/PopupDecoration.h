#pragma once

#include "engine/Behaviour.h"

// An empty marker on a popup's decoration; it does nothing.
class PopupDecoration : public engine::Behaviour {};
