#include "engine/Owner.h"

#include <atomic>
#include <iostream>

#include "engine/DelayedCalls.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/RoutineScheduler.h"

namespace engine {

namespace {

std::atomic<bool> reportedNoEngine{false};

struct Services {
    bool engine = false;  // an engine is current (its services may still be gone)
    DelayedCalls* calls = nullptr;
    RoutineScheduler* routines = nullptr;
};

// The current engine's services, null while the engine shuts down and releases them one by
// one: an owner released by that (captured in a delayed call, a local of a routine frame) must
// find no service rather than a released one. `call` names the request for the message given when
// no engine is current (once per process); an empty `call` stays silent.
Services Find(std::string_view call) {
    Engine* engine = Engine::Current();
    if (!engine) {
        if (!call.empty() && !reportedNoEngine.exchange(true)) {
            LogWarning("Owner")
                << "Owner::" << call
                << " called with no engine current on this thread; ignored (this message "
                   "is given once)";
        }
        return {};
    }
    return {true, engine->InvokesIfRunning(), engine->RoutinesIfRunning()};
}

void ReportShutdown(std::string_view call, std::string_view name) {
    LogWarning("Owner") << "Owner::" << call << "(\"" << name
                        << "\") called while the engine shuts down; ignored";
}

}  // namespace

Owner::Owner() : life_(std::make_shared<OwnerLife>()) {}

Owner::~Owner() {
    MarkOwnerDestroyed();
}

void Owner::Invoke(std::string name, double delay, std::function<void()> fn) {
    const Services services = Find("Invoke");
    if (services.calls)
        services.calls->Invoke(life_, std::move(name), delay, std::move(fn));
    else if (services.engine)
        ReportShutdown("Invoke", name);
}

void Owner::InvokeRepeating(std::string name, double firstDelay, double interval,
                            std::function<void()> fn) {
    const Services services = Find("InvokeRepeating");
    if (services.calls)
        services.calls->InvokeRepeating(life_, std::move(name), firstDelay, interval,
                                        std::move(fn));
    else if (services.engine)
        ReportShutdown("InvokeRepeating", name);
}

void Owner::CancelInvoke(std::string_view name) {
    if (DelayedCalls* calls = Find("CancelInvoke").calls)
        calls->Cancel(*life_, name);
}

void Owner::CancelInvoke() {
    if (DelayedCalls* calls = Find("CancelInvoke").calls)
        calls->CancelAll(*life_);
}

bool Owner::IsInvoking(std::string_view name) const {
    const DelayedCalls* calls = Find("IsInvoking").calls;
    return calls && calls->IsPending(*life_, name);
}

RoutineHandle Owner::StartCoroutine(std::string name, Routine routine) {
    const Services services = Find("StartCoroutine");
    if (services.routines)
        return services.routines->Start(life_, std::move(name), std::move(routine));
    if (services.engine)
        ReportShutdown("StartCoroutine", name);
    return {};
}

RoutineHandle Owner::StartCoroutine(Routine routine) {
    const Services services = Find("StartCoroutine");
    if (services.routines)
        return services.routines->Start(life_, std::move(routine));
    if (services.engine)
        ReportShutdown("StartCoroutine", "");
    return {};
}

void Owner::StopCoroutine(std::string_view name) {
    if (RoutineScheduler* routines = Find("StopCoroutine").routines)
        routines->Stop(*life_, name);
}

void Owner::StopCoroutine(const RoutineHandle& handle) {
    if (RoutineScheduler* routines = Find("StopCoroutine").routines)
        routines->Stop(handle);
}

void Owner::StopAllCoroutines() {
    if (RoutineScheduler* routines = Find("StopAllCoroutines").routines)
        routines->StopAll(*life_);
}

void Owner::SetOwnerActive(bool active) {
    if (!life_->alive)
        return;
    life_->active = active;
    if (active)
        return;
    // The new activation alone keeps old routines from ever resuming; stopping them now also
    // releases their frames at once.
    ++life_->activation;
    if (RoutineScheduler* routines = Find({}).routines)
        routines->StopAll(*life_);
}

void Owner::MarkOwnerDestroyed() {
    if (!life_->alive)
        return;
    life_->alive = false;
    ++life_->activation;
    const Services services = Find({});
    if (services.calls)
        services.calls->CancelAll(*life_);
    if (services.routines)
        services.routines->StopAll(*life_);
}

}  // namespace engine
