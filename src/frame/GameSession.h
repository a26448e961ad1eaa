#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Clock.h"
#include "engine/Random.h"

namespace spotdiff {

// The game state of one run: the selected level, the build switches, the advert flags, the
// input gate and every other value that lives for the run and is not stored. Each folder
// defines the state block it owns in its own folder (a default-constructible struct whose
// member initialisers are the values a fresh run starts with) and reaches it with
// Get<Block>(); the session creates a block on its first use and drops every block on Reset,
// so the next use starts from the fresh values again. State that a lower folder reads lives in
// a block of the lowest folder that reads it, so no folder needs a higher one to reach it.
//
// Ownership: the desktop program and the test harness each own a session and install it as
// the current one for their lifetime (Scope); code without either (plain unit tests) uses the
// process's default session, which nothing resets unless a test asks. The current session is
// one per process, so a listener that a service calls on its own thread sees the main loop's
// run state; such a listener only reads what its contract allows.
//
// Time and randomness: Rng() and Clock() are the running engine's source and clock; without
// an engine they are the session's own, a fixed-seed source and a manual clock, which a test
// may replace (SetRandomSeed, SetClock). The game never reads the system clock or the
// platform's random device itself.
//
// Ports: a lower folder that must reach a higher one calls a port, a small interface it
// declares and a higher folder answers (see frame/Ports.h). The start-up wiring installs the
// answers in the session; a test installs its own fake in their place. A reset removes every
// installed answer with the blocks, so nothing a test installed outlives its session.
//
// Blocks and ports are created, dropped and written on the main loop only; no locking.
class GameSession {
  public:
    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The session installed on this thread, else the thread's default session.
    static GameSession& Current();

    // Installs a session as the current one until the scope ends; scopes nest.
    class Scope {
      public:
        explicit Scope(GameSession& session);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        GameSession* previous_;
    };

    // The block of type Block, created with its fresh values on first use. The reference
    // stays valid until the block is dropped.
    template <typename Block>
    Block& Get() {
        const std::size_t slot = SlotOf<Block>();
        if (auto* held = static_cast<Block*>(Held(blocks_, slot)))
            return *held;
        // Made before its slot is looked up: a block's constructor may use other blocks,
        // which can grow the table.
        auto made = std::make_shared<Block>();
        Block& block = *made;
        SlotIn(blocks_, slot) = std::move(made);
        return block;
    }

    // The block of type Block when it was used since the last reset; never creates it.
    template <typename Block>
    Block* Find() const {
        return static_cast<Block*>(Held(blocks_, SlotOf<Block>()));
    }

    // Drops one block: its next use starts from the fresh values.
    template <typename Block>
    void Drop() {
        if (const std::size_t slot = SlotOf<Block>(); slot < blocks_.size())
            blocks_[slot].reset();
    }

    // Drops every block and every installed port answer, and restores the session's own
    // random source to its seed, as a new run starts. An injected clock stays.
    void Reset();

    // How many blocks exist now.
    std::size_t BlockCount() const { return HeldCount(blocks_); }

    // Installs the answer of port Port (replacing any earlier one); null removes it.
    template <typename Port>
    void InstallPort(std::shared_ptr<Port> answer) {
        if (answer)
            SlotIn(ports_, SlotOf<Port>()) = std::move(answer);
        else if (const std::size_t slot = SlotOf<Port>(); slot < ports_.size())
            ports_[slot].reset();
    }

    // The installed answer of port Port, or null when none is installed.
    template <typename Port>
    Port* InstalledPort() const {
        return static_cast<Port*>(Held(ports_, SlotOf<Port>()));
    }

    // How many port answers are installed now.
    std::size_t PortCount() const { return HeldCount(ports_); }

    // The running engine's random source, else the session's own.
    engine::Random& Rng();
    // The running engine's clock, else the session's own.
    engine::Clock& Clock();

    // The seed of the session's own source, used from now on and after each Reset.
    void SetRandomSeed(std::uint64_t seed);
    // Replaces the session's own clock (for code run without an engine); null restores a
    // manual clock at its default start.
    void SetClock(std::unique_ptr<engine::Clock> clock);

    static constexpr std::uint64_t kDefaultSeed = 0x5eed;

  private:
    // Blocks and port answers are found by a small number given to each type on its first
    // use in the process (the same in every session), so a look-up is an index, not a hash
    // of the type: the game asks for them several times in each tap.
    using Slots = std::vector<std::shared_ptr<void>>;
    static std::size_t NextSlot();
    template <typename T>
    static std::size_t SlotOf() {
        static const std::size_t slot = NextSlot();
        return slot;
    }
    static std::shared_ptr<void>& SlotIn(Slots& slots, std::size_t slot) {
        if (slot >= slots.size())
            slots.resize(slot + 1);
        return slots[slot];
    }
    static void* Held(const Slots& slots, std::size_t slot) {
        return slot < slots.size() ? slots[slot].get() : nullptr;
    }
    static std::size_t HeldCount(const Slots& slots);

    Slots blocks_;
    Slots ports_;
    std::uint64_t seed_ = kDefaultSeed;
    engine::Random random_{kDefaultSeed};
    std::unique_ptr<engine::Clock> clock_;
};

}  // namespace spotdiff
