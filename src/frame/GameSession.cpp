#include "frame/GameSession.h"

#include <atomic>
#include <utility>

#include "engine/Engine.h"

namespace spotdiff {

namespace {

// Process-wide: a listener that a service calls on its own thread reads the same run state
// as the main loop (the slots of the current instances, for example).
std::atomic<GameSession*> installed{nullptr};

}  // namespace

GameSession::GameSession() : clock_(std::make_unique<engine::ManualClock>()) {}

GameSession::~GameSession() {
    GameSession* self = this;
    installed.compare_exchange_strong(self, nullptr);
}

GameSession& GameSession::Current() {
    if (GameSession* current = installed.load())
        return *current;
    static GameSession fallback;
    return fallback;
}

GameSession::Scope::Scope(GameSession& session) : previous_(installed.exchange(&session)) {}

GameSession::Scope::~Scope() {
    installed = previous_;
}

void GameSession::Reset() {
    blocks_.clear();
    ports_.clear();
    random_.Seed(seed_);
}

engine::Random& GameSession::Rng() {
    if (engine::Engine* current = engine::Engine::Current())
        return current->Rng();
    return random_;
}

engine::Clock& GameSession::Clock() {
    if (engine::Engine* current = engine::Engine::Current())
        return current->GetClock();
    return *clock_;
}

void GameSession::SetRandomSeed(std::uint64_t seed) {
    seed_ = seed;
    random_.Seed(seed);
}

void GameSession::SetClock(std::unique_ptr<engine::Clock> clock) {
    clock_ = clock ? std::move(clock) : std::make_unique<engine::ManualClock>();
}

}  // namespace spotdiff
