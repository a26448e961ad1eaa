#include "frame/GameSession.h"

#include <atomic>
#include <utility>

#include "engine/Engine.h"

namespace spotdiff {

namespace {

// Process-wide: a listener that a service calls on its own thread reads the same run state
// as the main loop (the slots of the current instances, for example).
std::atomic<GameSession*> installed{nullptr};

std::atomic<std::size_t> slotsGiven{0};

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

std::size_t GameSession::NextSlot() {
    return slotsGiven.fetch_add(1);
}

std::size_t GameSession::HeldCount(const Slots& slots) {
    std::size_t held = 0;
    for (const std::shared_ptr<void>& slot : slots)
        held += slot ? 1 : 0;
    return held;
}

void GameSession::Reset() {
    // Slot by slot and by index: a block whose teardown asks the session for another block
    // may add slots while this runs.
    for (std::size_t i = 0; i < blocks_.size(); ++i)
        blocks_[i].reset();
    for (std::size_t i = 0; i < ports_.size(); ++i)
        ports_[i].reset();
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
