#pragma once

namespace engine {
class ComponentRegistry;
}

namespace spotdiff {

// Registers every game behaviour under its class name, so window and scene layouts can carry
// it. The program and the test harness call it once per object world, after the engine's own
// registrations.
void RegisterGameComponents(engine::ComponentRegistry& registry);

}  // namespace spotdiff
