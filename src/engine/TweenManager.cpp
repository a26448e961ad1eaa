#include "engine/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/Log.h"

namespace engine {

namespace {

// Frame steps add up with rounding (six steps of 1/60 s make 0.09999999999999999 s), so an
// animation counts as at its end within this slack, far below any frame's length: a 0.1 s
// effect at 60 frames per second ends on its sixth frame, not its seventh.
constexpr double kTimeSlack = 1e-9;

// Text of a number for messages: "nan" and "inf" stay readable, others keep their digits.
std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string ValuesText(const std::array<float, 4>& values, std::size_t dims) {
    std::string out = "(";
    for (std::size_t d = 0; d < dims; ++d)
        out += (d ? ", " : "") + Number(values[d]);
    return out + ")";
}

bool AllFinite(const std::array<float, 4>& values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

bool SameTarget(const std::shared_ptr<OwnerLife>& a, const std::shared_ptr<OwnerLife>& b) {
    return a && a == b;
}

}  // namespace

TweenManager::TweenManager(Clock& clock)
    : clock_(clock), anchor_(std::make_shared<detail::TweenAnchor>()) {
    anchor_->manager = this;
}

TweenManager::~TweenManager() {
    // Handles turn inert before any callback capture is destroyed, so code run by those
    // destructors cannot reach a half-destroyed manager through them.
    anchor_.reset();
    ++depth_;
    pending_.clear();
    records_.clear();
    trash_.clear();
}

void TweenManager::ReportBadInput(const char* where, const std::string& problem,
                                  const char* consequence) {
    LogWarning("TweenManager") << where << ": " << problem << "; " << consequence;
}

Tween TweenManager::Float(float from, float to, double duration,
                          std::function<void(float)> onValue) {
    if (!onValue) {
        ReportBadInput("TweenManager::Float", "the value callback must not be empty");
        return {};
    }
    Recipe recipe;
    recipe.dims = 1;
    recipe.from = Pack(from);
    recipe.end = Pack(to);
    recipe.write = [fn = std::move(onValue)](const float* v) { fn(v[0]); };
    return Create(std::move(recipe), duration, "Float");
}

Tween TweenManager::Create(Recipe recipe, double duration, const char* where) {
    const std::string name = std::string("TweenManager::") + where;
    if (!std::isfinite(duration) || duration < 0.0) {
        ReportBadInput(name.c_str(), "the duration must be a finite number of seconds >= 0, got " +
                                         Number(duration));
        return {};
    }
    if (!AllFinite(recipe.end) || !AllFinite(recipe.from)) {
        ReportBadInput(name.c_str(),
                       "the values must be finite, got " +
                           (recipe.read ? "the end " + ValuesText(recipe.end, recipe.dims)
                                        : "from " + ValuesText(recipe.from, recipe.dims) + " to " +
                                              ValuesText(recipe.end, recipe.dims)));
        return {};
    }
    Record r;
    r.serial = ++nextSerial_;
    r.duration = duration;
    r.dims = recipe.dims;
    r.start = recipe.from;
    r.write = std::move(recipe.write);
    r.extra = std::make_unique<Extra>();
    r.extra->createdFrame = clock_.FrameCount();
    r.extra->end = recipe.end;
    r.extra->read = std::move(recipe.read);
    pending_.push_back(std::move(r));
    return Tween(anchor_, nextSerial_);
}

void TweenManager::Advance() {
    if (depth_ != 0)
        return;
    const std::int64_t frame = clock_.FrameCount();
    Settle(frame);
    const double scaledDt = clock_.DeltaTime();
    const double realDt = clock_.UnscaledDeltaTime();
    ++depth_;
    // Nothing is added to records_ until the next advance, so the references hold for the
    // whole loop.
    for (Record& r : records_) {
        if (r.ended)
            continue;
        if (LifeEnded(r)) {
            Drop(r);
            continue;
        }
        if (r.paused)
            continue;
        const double dt = r.realTime ? realDt : scaledDt;
        if (r.started && r.elapsed + dt < r.duration - kTimeSlack) {
            // The common case, inline: running and still inside its first cycle, so no
            // start, no loop arithmetic and no completion. Every loop kind plays the first
            // cycle forward.
            r.elapsed += dt;
            const float progress = Evaluate(r.ease, static_cast<float>(r.elapsed / r.duration));
            Values out{};
            for (std::size_t d = 0; d < r.dims; ++d)
                out[d] = r.start[d] + r.change[d] * progress;
            r.write(out.data());
            if (r.hasOnUpdate && !Gone(r))
                r.extra->onUpdate();
            continue;
        }
        Step(r, dt);
    }
    --depth_;
}

void TweenManager::Step(Record& r, double dt) {
    if (!r.started) {
        Extra& x = *r.extra;
        const double remaining = x.delay - x.delayElapsed;
        if (dt < remaining) {
            x.delayElapsed += dt;
            return;
        }
        x.delayElapsed = x.delay;
        dt -= remaining;
        if (!Begin(r)) {
            Drop(r);
            return;
        }
        if (x.onStart) {
            x.onStart();
            if (Gone(r))
                return;
        }
    }
    r.elapsed += dt;
    const bool finished = Apply(r);
    if (Gone(r))
        return;
    if (r.hasOnUpdate) {
        r.extra->onUpdate();
        if (Gone(r))
            return;
    }
    if (finished) {
        // Ended before the completion runs, so a Complete or Kill on this animation from
        // inside its own completion is a no-op.
        r.ended = true;
        anyEnded_ = true;
        if (r.extra->onComplete)
            r.extra->onComplete();
    }
}

bool TweenManager::Begin(Record& r) {
    Extra& x = *r.extra;
    if (x.read)
        r.start = x.read();
    if (!AllFinite(r.start)) {
        ReportBadInput("TweenManager",
                       "an animation read the start value " + ValuesText(r.start, r.dims) +
                           ", which is not finite",
                       "dropped without its completion");
        return false;
    }
    double distanceSquared = 0.0;
    for (std::size_t d = 0; d < r.dims; ++d) {
        if (r.relative)
            x.end[d] = r.start[d] + x.end[d];
        r.change[d] = x.end[d] - r.start[d];
        distanceSquared += static_cast<double>(r.change[d]) * r.change[d];
    }
    if (!AllFinite(x.end) || !AllFinite(r.change)) {
        // Finite inputs whose sum or difference overflowed.
        ReportBadInput("TweenManager",
                       "an animation from " + ValuesText(r.start, r.dims) + " reached the end " +
                           ValuesText(x.end, r.dims) + ", out of the float range",
                       "dropped without its completion");
        return false;
    }
    if (r.speedBased)
        r.duration = std::sqrt(distanceSquared) / r.duration;
    r.started = true;
    return true;
}

bool TweenManager::Apply(Record& r) {
    Values out{};
    double local = r.elapsed;
    const bool finished =
        r.duration <= 0.0 || (r.loops > 0 && local >= r.duration * r.loops - kTimeSlack);
    if (finished) {
        out = FinalValues(r);
    } else {
        const double whole = std::floor(local / r.duration);
        const auto cycle = static_cast<std::int64_t>(whole);
        local -= whole * r.duration;
        const auto t = static_cast<float>(local / r.duration);
        float progress = 0.0f;
        switch (r.loopType) {
            case LoopType::Restart:
                progress = Evaluate(r.ease, t);
                break;
            case LoopType::Yoyo:
                progress = Evaluate(r.ease, (cycle % 2 == 0) ? t : 1.0f - t);
                break;
            case LoopType::Incremental:
                progress = static_cast<float>(cycle) + Evaluate(r.ease, t);
                break;
        }
        for (std::size_t d = 0; d < r.dims; ++d)
            out[d] = r.start[d] + r.change[d] * progress;
    }
    r.write(out.data());
    return finished;
}

TweenManager::Values TweenManager::FinalValues(const Record& r) const {
    // The exact end or start value, never start + change: that sum may miss the end by an
    // ulp, and a completed animation must land exactly where it was sent.
    const int cycles = r.loops > 0 ? r.loops : 1;
    switch (r.loopType) {
        case LoopType::Restart:
            return r.extra->end;
        case LoopType::Yoyo:
            return cycles % 2 == 1 ? r.extra->end : r.start;
        case LoopType::Incremental: {
            Values out = r.start;
            for (std::size_t d = 0; d < r.dims; ++d)
                out[d] = r.start[d] + r.change[d] * static_cast<float>(cycles);
            return out;
        }
    }
    return r.extra->end;
}

bool TweenManager::Gone(Record& r) {
    if (r.ended)
        return true;
    if (LifeEnded(r)) {
        Drop(r);
        return true;
    }
    return false;
}

void TweenManager::Drop(Record& r) {
    r.ended = true;
    anyEnded_ = true;
}

TweenManager::Record* TweenManager::Live(std::uint64_t serial) {
    auto* r = const_cast<Record*>(Find(serial));
    if (!r || Gone(*r))
        return nullptr;
    return r;
}

const TweenManager::Record* TweenManager::Find(std::uint64_t serial) const {
    for (const auto* list : {&records_, &pending_}) {
        const auto it =
            std::lower_bound(list->begin(), list->end(), serial,
                             [](const Record& r, std::uint64_t s) { return r.serial < s; });
        if (it != list->end() && it->serial == serial)
            return &*it;
    }
    return nullptr;
}

void TweenManager::CompleteRecord(std::uint64_t serial) {
    Record* r = Live(serial);
    if (!r || r->loops < 0)
        return;
    ++depth_;
    // The callbacks live in Extra, whose address holds; the record itself may sit in
    // pending_, which a callback can grow, so what is needed from it is taken first. The
    // setter is copied, not moved: it may be the function running right now.
    Extra& x = *r->extra;
    const bool wasStarted = r->started;
    if (!wasStarted) {
        const bool begun = Begin(*r);
        r = const_cast<Record*>(Find(serial));  // the getter may have created animations
        if (!begun) {
            Drop(*r);
            --depth_;
            return;
        }
    }
    r->ended = true;
    anyEnded_ = true;
    const Values out = FinalValues(*r);
    const auto write = r->write;
    const bool hasOnUpdate = r->hasOnUpdate;
    OwnerLife* life = r->life;
    OwnerLife* link = r->link;
    const auto targetGone = [life, link] {
        return (life && !life->alive) || (link && !link->alive);
    };
    if (!wasStarted && x.onStart)
        x.onStart();
    if (!targetGone()) {
        write(out.data());
        if (hasOnUpdate && !targetGone())
            x.onUpdate();
        if (x.onComplete && !targetGone())
            x.onComplete();
    }
    --depth_;
}

void TweenManager::KillRecord(std::uint64_t serial, bool complete) {
    if (complete)
        CompleteRecord(serial);
    if (Record* r = Live(serial))
        Drop(*r);
}

template <typename Match, typename Action>
int TweenManager::ForEach(Match match, Action action) {
    // Serials first, then the action by serial: an action may run callbacks that create
    // animations, which must not disturb this walk.
    std::vector<std::uint64_t> serials;
    for (const auto* list : {&records_, &pending_}) {
        for (const Record& r : *list) {
            if (!r.ended && match(r))
                serials.push_back(r.serial);
        }
    }
    int reached = 0;
    for (std::uint64_t serial : serials) {
        if (Live(serial)) {
            action(serial);
            ++reached;
        }
    }
    return reached;
}

namespace {

auto IntId(int id) {
    return [id](const auto& r) { return r.extra->hasIntId && r.extra->intId == id; };
}

auto TextId(std::string_view id) {
    return [id](const auto& r) { return !id.empty() && r.extra->textId == id; };
}

auto Target(const std::shared_ptr<OwnerLife>& target) {
    return [&target](const auto& r) { return SameTarget(r.extra->target, target); };
}

}  // namespace

int TweenManager::Kill(int id, bool complete) {
    return ForEach(IntId(id), [this, complete](std::uint64_t s) { KillRecord(s, complete); });
}

int TweenManager::Kill(std::string_view id, bool complete) {
    return ForEach(TextId(id), [this, complete](std::uint64_t s) { KillRecord(s, complete); });
}

int TweenManager::Pause(int id) {
    return ForEach(IntId(id), [this](std::uint64_t s) { Live(s)->paused = true; });
}

int TweenManager::Pause(std::string_view id) {
    return ForEach(TextId(id), [this](std::uint64_t s) { Live(s)->paused = true; });
}

int TweenManager::Play(int id) {
    return ForEach(IntId(id), [this](std::uint64_t s) { Live(s)->paused = false; });
}

int TweenManager::Play(std::string_view id) {
    return ForEach(TextId(id), [this](std::uint64_t s) { Live(s)->paused = false; });
}

int TweenManager::KillAll(const std::shared_ptr<OwnerLife>& target, bool complete) {
    return ForEach(Target(target), [this, complete](std::uint64_t s) { KillRecord(s, complete); });
}

int TweenManager::PauseAll(const std::shared_ptr<OwnerLife>& target) {
    return ForEach(Target(target), [this](std::uint64_t s) { Live(s)->paused = true; });
}

int TweenManager::PlayAll(const std::shared_ptr<OwnerLife>& target) {
    return ForEach(Target(target), [this](std::uint64_t s) { Live(s)->paused = false; });
}

int TweenManager::KillAll(bool complete) {
    return ForEach([](const Record&) { return true; },
                   [this, complete](std::uint64_t s) { KillRecord(s, complete); });
}

void TweenManager::SetCapacity(int tweens, int sequences) {
    if (tweens < 0 || sequences < 0) {
        ReportBadInput("TweenManager::SetCapacity",
                       "capacities must be >= 0, got " + std::to_string(tweens) + " and " +
                           std::to_string(sequences),
                       "nothing reserved");
        return;
    }
    records_.reserve(static_cast<std::size_t>(tweens));
    pending_.reserve(static_cast<std::size_t>(tweens));
    tweenCapacity_ = tweens;
    sequenceCapacity_ = sequences;
}

std::size_t TweenManager::ActiveCount() const {
    std::size_t n = 0;
    for (const auto* list : {&records_, &pending_}) {
        for (const Record& r : *list)
            n += (!r.ended && !LifeEnded(r)) ? 1 : 0;
    }
    return n;
}

void TweenManager::Settle(std::int64_t frame) {
    // Ended records are moved aside before anything is destroyed: destroying a callback can
    // run arbitrary code (a captured object's destructor), which must find both vectors
    // whole.
    if (anyEnded_) {
        auto keep = records_.begin();
        for (auto it = records_.begin(); it != records_.end(); ++it) {
            if (it->ended) {
                trash_.push_back(std::move(*it));
            } else {
                if (keep != it)
                    *keep = std::move(*it);
                ++keep;
            }
        }
        records_.erase(keep, records_.end());
    }
    // Creation frames only grow along pending_, so the ones old enough form a prefix.
    std::size_t admitted = 0;
    while (admitted < pending_.size() && pending_[admitted].extra->createdFrame < frame) {
        Record& r = pending_[admitted++];
        (r.ended ? trash_ : records_).push_back(std::move(r));
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(admitted));
    if (anyEnded_) {
        // Ended ones still waiting (killed in the frame they were made) go too.
        for (Record& r : pending_) {
            if (r.ended)
                trash_.push_back(std::move(r));
        }
        std::erase_if(pending_, [](const Record& r) { return !r.extra; });  // moved out
    }
    anyEnded_ = false;
    if (trash_.empty())
        return;
    ++depth_;
    trash_.clear();
    --depth_;
}

}  // namespace engine
