#pragma once
namespace engine {
class Routine {};
class RoutineHandle {};
}  // namespace engine
