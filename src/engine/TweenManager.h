#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "engine/Ease.h"
#include "engine/Math.h"
#include "engine/OwnerLife.h"
#include "engine/Tween.h"

namespace engine {

// The value types an animation can drive.
template <typename T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vector2> ||
    std::same_as<T, Vector3> || std::same_as<T, Color>;

// Runs every value animation of an engine. Main loop only.
//
// Timing:
// - Each animation advances once per frame, in the animation phase of Engine::Step, by the
//   frame's scaled time (Clock::DeltaTime) or, if asked, its real time
//   (Clock::UnscaledDeltaTime). Both are capped per frame by the clock.
// - An animation created during frame N (in any phase, or inside another animation's
//   callback) first advances in frame N+1; one created between frames advances in the next.
// - Its delay is waited first. Time left over in the step where the delay runs out carries
//   into the animation, so a 0.1 s delay stepped by 0.25 s starts 0.15 s in.
// - The start value is read from the getter when the animation starts, after its delay, not
//   at creation: whatever moved the property meanwhile is picked up.
// - Duration 0 writes the final value and completes at the first advance.
// - Animations advance in creation order, so two on the same property both run and the
//   later-created one writes last and wins.
//
// Ownership and safety:
// - Callbacks may create, kill, pause or complete any animation, this one included, from
//   inside any callback or setter; the current advance neither skips nor repeats anyone
//   because of it, and a killed animation is not stepped afterwards.
// - Killing never runs the completion unless asked for (Kill(…, true)): code that kills
//   usually replaces the animation and must not see the old one's completion fire.
// - An animation bound to a target (Tween::SetTarget) is dropped without its completion once
//   the target is destroyed, and likewise for a linked life (Tween::SetLink); a hidden
//   target keeps its animations running to completion.
//
// When no ease is set the curve is OutQuad, the customary default of animation toolkits of
// this kind: most moves and fades in the game name no curve and are written to look like
// that, a quick start that settles softly.
//
// Storage: one contiguous vector of compact records in creation order, the rarely read parts
// on the side; a step allocates nothing. Ended animations are removed at the start of the
// next advance.
//
// Bad input never throws: failures stay inside the component that made them. A negative or
// non-finite duration, a non-finite start or end value, or an empty getter, setter or value
// callback is reported once in the log, naming the call and the value, and the creating call
// schedules nothing and returns an inert handle (IsActive() false, every call a no-op), so a
// chain of options after it does nothing either. A start value read as non-finite when the
// animation starts (or an end that leaves the float range once a relative amount is added)
// is reported the same way and the animation is dropped without its completion. Bad option
// values given to a handle: see Tween.
class TweenManager {
  public:
    explicit TweenManager(Clock& clock);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Animates a property from its value at start (read through `getter`) to `end` over
    // `duration` seconds, writing it through `setter` at each step.
    template <TweenValue T, std::invocable Getter, std::invocable<const T&> Setter>
    Tween To(Getter getter, Setter setter, const T& end, double duration) {
        if (IsNullCallable(getter) || IsNullCallable(setter)) {
            ReportBadInput("TweenManager::To", "the getter and setter must not be empty");
            return {};
        }
        Recipe recipe;
        recipe.dims = Dims(end);
        recipe.end = Pack(end);
        recipe.read = [get = std::move(getter)]() mutable -> Values {
            return Pack(static_cast<T>(std::invoke(get)));
        };
        recipe.write = [set = std::move(setter)](const float* v) mutable {
            std::invoke(set, Unpack<T>(v));
        };
        return Create(std::move(recipe), duration, "To");
    }

    // A plain float from `from` to `to` over `duration` seconds, handed to `onValue` at each
    // step. With SetRelative, `to` is an amount added to `from`.
    Tween Float(float from, float to, double duration, std::function<void(float)> onValue);

    // Engine only: advances every animation by one frame (phase 6 of Engine::Step). Expects
    // the clock to have begun a new frame; a second call in the same frame advances nothing
    // created in that frame.
    void Advance();

    // By id; each returns how many animations it reached. Kill with `complete` runs the
    // completions as Tween::Complete does.
    int Kill(int id, bool complete = false);
    int Kill(std::string_view id, bool complete = false);
    int Pause(int id);
    int Pause(std::string_view id);
    int Play(int id);
    int Play(std::string_view id);

    // By target (Tween::SetTarget); a null target matches nothing.
    int KillAll(const std::shared_ptr<OwnerLife>& target, bool complete = false);
    int PauseAll(const std::shared_ptr<OwnerLife>& target);
    int PlayAll(const std::shared_ptr<OwnerLife>& target);
    // Every animation.
    int KillAll(bool complete = false);

    // Reserves room for `tweens` animations so creating them does not reallocate. Sequences
    // are not kept by this manager (chains are built from completions), so `sequences` is
    // only checked. Negative values are reported and change nothing.
    void SetCapacity(int tweens, int sequences);
    // What the last accepted SetCapacity asked for (0 and 0 before any).
    int TweenCapacity() const { return tweenCapacity_; }
    int SequenceCapacity() const { return sequenceCapacity_; }

    // Animations still scheduled (not ended, target or link not destroyed).
    std::size_t ActiveCount() const;

  private:
    friend class Tween;

    using Values = std::array<float, 4>;

    // What a creating call hands over.
    struct Recipe {
        std::uint8_t dims = 1;
        Values from{};  // used only without a getter
        Values end{};
        std::function<Values()> read;  // empty: start from `from`
        std::function<void(const float*)> write;
    };

    // The parts of an animation the advance loop rarely reads. On the heap, so its address
    // holds while records move: its callbacks can run in place.
    struct Extra {
        std::int64_t createdFrame = 0;
        double delay = 0.0;
        double delayElapsed = 0.0;
        Values end{};  // as given until the start, then absolute
        int intId = 0;
        bool hasIntId = false;
        std::string textId;
        std::shared_ptr<OwnerLife> target;
        std::shared_ptr<OwnerLife> link;  // Tween::SetLink
        std::function<Values()> read;     // empty: the start was given
        std::function<void()> onStart;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
    };

    // One animation: what a step reads, kept small so the loop streams through memory.
    struct Record {
        std::uint64_t serial = 0;
        double elapsed = 0.0;   // since the start, across cycles
        double duration = 0.0;  // of one cycle; before the start, the speed if speed-based
        Values start{};
        Values change{};
        OwnerLife* life = nullptr;  // Extra::target, which keeps it alive
        OwnerLife* link = nullptr;  // Extra::link, likewise
        int loops = 1;              // -1: endless
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        std::uint8_t dims = 1;
        bool started : 1 = false;
        bool paused : 1 = false;
        bool ended : 1 = false;
        bool realTime : 1 = false;
        bool relative : 1 = false;
        bool speedBased : 1 = false;
        bool hasOnUpdate : 1 = false;
        std::function<void(const float*)> write;
        std::unique_ptr<Extra> extra;
    };

    static std::uint8_t Dims(float) { return 1; }
    static std::uint8_t Dims(Vector2) { return 2; }
    static std::uint8_t Dims(Vector3) { return 3; }
    static std::uint8_t Dims(Color) { return 4; }
    static Values Pack(float v) { return {v, 0.0f, 0.0f, 0.0f}; }
    static Values Pack(Vector2 v) { return {v.x, v.y, 0.0f, 0.0f}; }
    static Values Pack(Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }
    static Values Pack(Color v) { return {v.r, v.g, v.b, v.a}; }
    template <typename T>
    static T Unpack(const float* v) {
        if constexpr (std::same_as<T, float>)
            return v[0];
        else if constexpr (std::same_as<T, Vector2>)
            return {v[0], v[1]};
        else if constexpr (std::same_as<T, Vector3>)
            return {v[0], v[1], v[2]};
        else
            return {v[0], v[1], v[2], v[3]};
    }
    // Only function pointers and std::function can be empty; a lambda never is.
    template <typename F>
    static bool IsNullCallable(const F& f) {
        if constexpr (requires { f == nullptr; })
            return f == nullptr;
        else
            return false;
    }
    // One line in the log: "<where>: <problem>; <consequence>".
    static void ReportBadInput(const char* where, const std::string& problem,
                               const char* consequence = "no animation created");
    // The target or the link has been destroyed.
    static bool LifeEnded(const Record& r) {
        return (r.life && !r.life->alive) || (r.link && !r.link->alive);
    }

    Tween Create(Recipe recipe, double duration, const char* where);

    // Lookup of a handle's record, in either vector; null once it ended. A record whose
    // target or link was destroyed is dropped here.
    Record* Live(std::uint64_t serial);
    const Record* Find(std::uint64_t serial) const;

    void Step(Record& r, double dt);
    // Reads the start and resolves the change; false (reported) when a value is not finite,
    // and the caller drops the animation.
    bool Begin(Record& r);
    // Writes the value for the record's elapsed time; true when that was the final value.
    bool Apply(Record& r);
    Values FinalValues(const Record& r) const;
    bool Gone(Record& r);
    void Drop(Record& r);
    void CompleteRecord(std::uint64_t serial);
    void KillRecord(std::uint64_t serial, bool complete);

    template <typename Match, typename Action>
    int ForEach(Match match, Action action);

    // Start of an advance: removes ended animations and lets in those created before this
    // frame.
    void Settle(std::int64_t frame);

    Clock& clock_;
    std::shared_ptr<detail::TweenAnchor> anchor_;
    // Animations the advance loop walks, in creation order, which is also serial order
    // (lookups search it by serial). It changes only at the start of an advance, so it never
    // moves under a running callback.
    std::vector<Record> records_;
    // Newly created animations, also in creation order, all younger than records_; they
    // join records_ at the start of the first advance of a later frame.
    std::vector<Record> pending_;
    int tweenCapacity_ = 0;
    int sequenceCapacity_ = 0;
    // Ended records on their way out (a member, so its room is reused).
    std::vector<Record> trash_;
    std::uint64_t nextSerial_ = 0;
    bool anyEnded_ = false;
    // Callbacks running through Complete or Kill(…, true) outside an advance, or an advance
    // in progress; an advance started from inside one does nothing.
    int depth_ = 0;
};

}  // namespace engine
