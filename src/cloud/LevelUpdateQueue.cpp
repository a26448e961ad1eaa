/*
 * Decides where an update pass goes next, without keeping state or starting a fetch itself. From
 * tests the given level and those behind it, After steps past a level already done, and both find
 * their place by searching the queue for the number.
 */
#include "cloud/LevelUpdateQueue.h"

#include <cstddef>
#include <optional>

#include "cloud/CloudItemValues.h"

namespace spotdiff {

namespace {

// The first place holding `levelNo`; the queue's size when none does.
std::size_t PlaceOf(const std::vector<std::string>& queue, int levelNo) {
    std::size_t place = 0;
    while (place < queue.size() &&
           CloudItemValues::ReadInt(queue[place]) != std::optional<int>(levelNo))
        ++place;
    return place;
}

int LevelAt(const std::vector<std::string>& queue, std::size_t place) {
    // Unreadable text becomes -1, so callers catch it and negative numbers with one test below 0.
    return CloudItemValues::ReadInt(queue[place]).value_or(-1);
}

}  // namespace

LevelUpdateQueue::Step LevelUpdateQueue::From(const std::vector<std::string>& queue, int levelNo,
                                              const std::function<bool(int levelNo)>& hasContent) {
    if (levelNo < 0)
        return {Kind::Stop};
    std::size_t place = PlaceOf(queue, levelNo);
    if (place == queue.size())
        place = 0;
    for (; place < queue.size(); ++place) {
        const int queued = LevelAt(queue, place);
        if (queued < 0)
            return {Kind::Stop};
        if (hasContent(queued))
            return {Kind::Next, queued};
    }
    return {Kind::Finished};
}

LevelUpdateQueue::Step LevelUpdateQueue::After(const std::vector<std::string>& queue, int levelNo) {
    const std::size_t place = PlaceOf(queue, levelNo);
    if (place + 1 < queue.size()) {
        const int next = LevelAt(queue, place + 1);
        return next < 0 ? Step{Kind::Stop} : Step{Kind::Next, next};
    }
    // PlaceOf returns the size for a missing level: with 3 entries the last place gives 2 + 1 == 3
    // and finishes, a missing level gives 4 and stops. An empty queue gives 1 against 0, hence its
    // own test.
    if (place + 1 != queue.size() && !queue.empty())
        return {Kind::Stop};
    return {Kind::Finished};
}

}  // namespace spotdiff
