#pragma once

#include <functional>
#include <string>
#include <vector>

namespace spotdiff {

// The walk of an update pass over its queue of updated levels (decimal texts in the order the
// storage listed them), as pure rules: which queued level is fetched next and when the pass is
// over. Walked by place in the queue, so a step never goes back to an earlier place.
class LevelUpdateQueue {
  public:
    enum class Kind {
        Next,      // go on with `levelNo`
        Finished,  // the queue ran out: the announced update is applied
        Stop,      // the pass stops unfinished and starts again with the next announcement
    };
    struct Step {
        Kind kind = Kind::Stop;
        int levelNo = 0;
        friend bool operator==(const Step&, const Step&) = default;
    };

    // From the place of `levelNo` in the queue (its start when it is not queued): the first
    // queued level that `hasContent` (the device holds content to replace) is Next, levels
    // without content are skipped, a queued text that is no level number of 0 or more stops
    // the walk, and a queue run out is Finished. A negative `levelNo` stops at once.
    static Step From(const std::vector<std::string>& queue, int levelNo,
                     const std::function<bool(int levelNo)>& hasContent);
    // After level `levelNo` was replaced: the queued level after its place is Next (a text that
    // is no level number of 0 or more stops); the last place, or an empty queue, is Finished;
    // a level the queue does not hold stops.
    static Step After(const std::vector<std::string>& queue, int levelNo);
};

}  // namespace spotdiff
