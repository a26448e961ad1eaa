/*
 * Checks the two decisions that move a level update through its queue of text entries: where to
 * begin or go on from a level, and what follows once a level is replaced. Both depend only on
 * their arguments and return a step. Next carries the level to fetch, Finished means the queue ran
 * out in order, and Stop means an entry or level could not be used.
 */
#include "cloud/LevelUpdateQueue.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace spotdiff;

namespace spotdiff {
// Lets a failed check print a readable step such as "0:5". It must be in the type's own namespace,
// where GoogleTest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const LevelUpdateQueue::Step& step) {
    return out << static_cast<int>(step.kind) << ":" << step.levelNo;
}
}  // namespace spotdiff

namespace {

using Kind = LevelUpdateQueue::Kind;
using Queue = std::vector<std::string>;
using Step = LevelUpdateQueue::Step;

TEST(LevelUpdateQueueTest, TheWalkFetchesTheNextQueuedLevelWithContentFromItsPlace) {
    // Levels 4 and 9 have no content on the device.
    const std::set<int> withContent = {0, 3, 5, 7, 12};
    const auto hasContent = [&](int level) { return withContent.count(level) > 0; };
    struct Case {
        const char* what;
        Queue queue;
        int from;
        Step step;
    };
    // Level 12 has content but is not queued, so the walk starts at the front, passes 4 and gives
    // 3. In {"4", "-3", "5"} the walk passes 4, meets -3 and stops without reaching 5; in {"-3",
    // "5"} it begins at 5 and never sees the -3.
    const Case cases[] = {
        {"the level itself", {"3", "5", "7"}, 5, {Kind::Next, 5}},
        {"levels without content skipped", {"3", "4", "9", "7"}, 4, {Kind::Next, 7}},
        {"never back to an earlier place", {"3", "5", "4"}, 4, {Kind::Finished}},
        {"a level not queued walks from the start", {"4", "3", "5"}, 12, {Kind::Next, 3}},
        {"blanks around a queued number", {" 7 "}, 7, {Kind::Next, 7}},
        {"level 0 is a level", {"0"}, 0, {Kind::Next, 0}},
        {"a queue without content runs out", {"4", "9"}, 4, {Kind::Finished}},
        {"an empty queue runs out", {}, 3, {Kind::Finished}},
        {"no number stops the walk", {"4", "x", "5"}, 4, {Kind::Stop}},
        {"a negative entry before the place is not met", {"-3", "5"}, 5, {Kind::Next, 5}},
        {"a negative entry met on the way", {"4", "-3", "5"}, 4, {Kind::Stop}},
        {"a negative start does nothing", {"3"}, -1, {Kind::Stop}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelUpdateQueue::From(c.queue, c.from, hasContent), c.step) << c.what;
}

TEST(LevelUpdateQueueTest, AfterAReplacedLevelTheNextPlaceGoesOnAndTheLastFinishes) {
    struct Case {
        const char* what;
        Queue queue;
        int replaced;
        Step step;
    };
    // No content check is passed here, so the next place is returned as it stands. With {"3", "5",
    // "3"} the first 3 counts and 5 follows. An empty queue is finished, but a filled queue
    // without the replaced level is a stop.
    const Case cases[] = {
        {"the next place", {"3", "5", "7"}, 5, {Kind::Next, 7}},
        {"the first place of a level", {"3", "5", "3"}, 3, {Kind::Next, 5}},
        {"the last place", {"3", "5", "7"}, 7, {Kind::Finished}},
        {"an empty queue", {}, 7, {Kind::Finished}},
        {"a level the queue does not hold", {"3", "5"}, 8, {Kind::Stop}},
        {"no number next", {"3", "?"}, 3, {Kind::Stop}},
        {"a negative number next", {"3", "-1"}, 3, {Kind::Stop}},
        {"level 0 next", {"3", "0"}, 3, {Kind::Next, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelUpdateQueue::After(c.queue, c.replaced), c.step) << c.what;
}

}  // namespace
