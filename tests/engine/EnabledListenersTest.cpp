/*
 * Tests how a behaviour's ListenWhileEnabled subscriptions follow its enabled state and its
 * objects' active state. Listener writes what it hears and its enable and disable hooks into one
 * log shared through the fixture, together with the notice's listener count at that moment. A test
 * changes state or raises the notice, then drains the log with Take and compares the exact order
 * of entries. The counts matter as much as the order: they show that a join is complete before
 * OnEnable runs and a leave is complete before OnDisable runs.
 */
#include "engine/EnabledListeners.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Notice.h"
#include "engine/ObjectWorld.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Hears `notice` while enabled, recording "<tag>:<value>"; its hooks record how many listeners
// the notice has at that moment, and may run an action.
class Listener : public Behaviour {
  public:
    Listener(Notice<int>* notice, std::vector<std::string>* log, std::string tag)
        : notice_(notice), log_(log), tag_(std::move(tag)) {
        // Given in the constructor, before the component is enabled, so the first enable already
        // makes the join. The entry is logged before onHeard runs, so whatever that action toggles
        // appears after the value that triggered it.
        ListenWhileEnabled(*notice, [this](int value) {
            log_->push_back(tag_ + ":" + std::to_string(value));
            if (onHeard)
                onHeard(value);
        });
    }

    std::function<void(int)> onHeard;
    std::function<void()> onEnable;

    using Behaviour::ListenWhileEnabled;

  protected:
    void OnEnable() override {
        // The count is taken before the hook runs, so a hook that changes the listeners cannot
        // alter this entry. A lone listener reads 1 here because it has already joined.
        log_->push_back(tag_ + ".OnEnable with " + std::to_string(notice_->ListenerCount()));
        if (onEnable)
            onEnable();
    }
    void OnDisable() override {
        // The listener has already left by now, so a lone one reads 0.
        log_->push_back(tag_ + ".OnDisable with " + std::to_string(notice_->ListenerCount()));
    }

  private:
    Notice<int>* notice_;
    std::vector<std::string>* log_;
    std::string tag_;
};

class EnabledListenersTest : public ::testing::Test {
  protected:
    Listener* AddListener(GameObject* object, const std::string& tag) {
        return object->AddComponent<Listener>(&notice, &log, tag);
    }
    // Hands over the entries and leaves the log empty, so each expectation covers just what
    // happened since the previous Take.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    // Declared before the world: listeners still record while it shuts down.
    Notice<int> notice;
    std::vector<std::string> log;
    // The world is built from the engine, so the engine must be declared first. Members are
    // destroyed in reverse order, which ends the world while the engine, log and notice still
    // exist.
    Engine engine;
    ObjectWorld world{engine};
};

// Both actions receive all three targets, so one table can switch a listener at the behaviour, its
// own object or the parent. `on` must undo exactly what `off` did, since the test alternates them.
struct ToggleCase {
    const char* label;
    std::function<void(GameObject& parent, GameObject& object, Listener& listener)> off;
    std::function<void(GameObject& parent, GameObject& object, Listener& listener)> on;
};

TEST_F(EnabledListenersTest, ListensOnlyWhileActiveAndEnabledAndRejoinsOnce) {
    const ToggleCase cases[] = {
        {"behaviour disabled", [](GameObject&, GameObject&, Listener& l) { l.SetEnabled(false); },
         [](GameObject&, GameObject&, Listener& l) { l.SetEnabled(true); }},
        {"own object hidden", [](GameObject&, GameObject& o, Listener&) { o.SetActive(false); },
         [](GameObject&, GameObject& o, Listener&) { o.SetActive(true); }},
        {"parent hidden", [](GameObject& p, GameObject&, Listener&) { p.SetActive(false); },
         [](GameObject& p, GameObject&, Listener&) { p.SetActive(true); }},
    };
    for (const ToggleCase& c : cases) {
        SCOPED_TRACE(c.label);
        GameObject* parent = GameObject::Create("P");
        GameObject* object = GameObject::Create("L", parent);
        Listener* listener = AddListener(object, "L");
        notice.Raise(1);
        EXPECT_THAT(Take(), ElementsAre("L.OnEnable with 1", "L:1"));

        c.off(*parent, *object, *listener);
        notice.Raise(2);
        EXPECT_THAT(Take(), ElementsAre("L.OnDisable with 0"));
        EXPECT_EQ(notice.ListenerCount(), 0u);

        // A second round shows that leaving and rejoining does not pile up subscriptions: a
        // leftover one would make the count 2 and log "L:3" twice.
        for (int round = 0; round < 2; ++round) {
            c.on(*parent, *object, *listener);
            c.on(*parent, *object, *listener);  // already on: changes nothing
            EXPECT_EQ(notice.ListenerCount(), 1u);
            notice.Raise(3);
            EXPECT_THAT(Take(), ElementsAre("L.OnEnable with 1", "L:3"));
            c.off(*parent, *object, *listener);
            EXPECT_THAT(Take(), ElementsAre("L.OnDisable with 0"));
        }
        // Destroying the parent ends this case's listener before the next case creates its own on
        // the same notice, which expects a count of 1 again.
        Object::Destroy(parent);
        Take();
    }
}

TEST_F(EnabledListenersTest, HiddenFromTheStartNeverJoinsUntilShown) {
    GameObject* object = GameObject::Create("L");
    // Hidden before the component is added, so adding it must neither join nor run OnEnable.
    object->SetActive(false);
    AddListener(object, "L");
    notice.Raise(1);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(notice.ListenerCount(), 0u);

    object->SetActive(true);
    notice.Raise(2);
    EXPECT_THAT(Take(), ElementsAre("L.OnEnable with 1", "L:2"));
}

TEST_F(EnabledListenersTest, DestructionLeavesAtOnce) {
    GameObject* byObject = GameObject::Create("O");
    AddListener(byObject, "O");
    GameObject* byComponent = GameObject::Create("C");
    Listener* component = AddListener(byComponent, "C");
    GameObject* disabledFirst = GameObject::Create("D");
    Listener* disabled = AddListener(disabledFirst, "D");
    // D leaves here and its entry is dropped by the Take below, so its later destruction must log
    // nothing more.
    disabled->SetEnabled(false);
    Take();

    Object::Destroy(byObject);
    Object::Destroy(component);
    Object::Destroy(disabled);
    // O and C are the two still joined. O's leaving makes the count 1, and C's makes it 0.
    EXPECT_THAT(Take(), ElementsAre("O.OnDisable with 1", "C.OnDisable with 0"));
    EXPECT_EQ(notice.ListenerCount(), 0u);
    notice.Raise(1);
    engine.Step(0.1);  // the release of the destroyed objects
    notice.Raise(2);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(EnabledListenersTest, ItsOwnRaiseInOnEnableReachesIt) {
    GameObject* object = GameObject::Create("L");
    object->SetActive(false);
    Listener* listener = AddListener(object, "L");
    // The raise happens inside OnEnable, after its entry is logged. It reaches the listener only
    // because the join came first.
    listener->onEnable = [this] { notice.Raise(7); };
    object->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("L.OnEnable with 1", "L:7"));
}

TEST_F(EnabledListenersTest, TogglingDuringARaiseFollowsTheNoticeRules) {
    Listener* first = AddListener(GameObject::Create("A"), "A");
    Listener* second = AddListener(GameObject::Create("B"), "B");
    Listener* late = AddListener(GameObject::Create("C"), "C");
    late->SetEnabled(false);
    Take();

    // A disables B and enables C while the raise walks: B left before its turn and is not
    // called; C joined during the raise and is called from the next raise on.
    first->onHeard = [second, late](int value) {
        // Limits the toggling to the first raise. Without the check, raise 3 below would switch B
        // off and C on again.
        if (value == 1) {
            second->SetEnabled(false);
            late->SetEnabled(true);
        }
    };
    notice.Raise(1);
    // A and B are joined at the start, so B's leaving gives 1 and C's joining gives 2.
    EXPECT_THAT(Take(), ElementsAre("A:1", "B.OnDisable with 1", "C.OnEnable with 2"));
    notice.Raise(2);
    EXPECT_THAT(Take(), ElementsAre("A:2", "C:2"));

    // A listener that disables itself while heard leaves; the rest of the raise goes on.
    late->onHeard = [late](int) { late->SetEnabled(false); };
    // B rejoins behind C, so the order is now A, C, B. C hears 3 and leaves, bringing the count
    // from 3 to 2, and B still gets its turn.
    second->SetEnabled(true);
    notice.Raise(3);
    notice.Raise(4);
    EXPECT_THAT(Take(), ElementsAre("B.OnEnable with 3", "A:3", "C:3", "C.OnDisable with 2", "B:3",
                                    "A:4", "B:4"));
}

TEST_F(EnabledListenersTest, ListenersAreCalledInTheOrderTheyJoined) {
    Listener* a = AddListener(GameObject::Create("A"), "A");
    AddListener(GameObject::Create("B"), "B");
    // The listener outlives the test body, so its callbacks copy this pointer to the fixture's log
    // and do not refer to a local variable.
    std::vector<std::string>* record = &log;
    Subscription plain =
        notice.Subscribe([record](int v) { record->push_back("plain:" + std::to_string(v)); });
    Take();
    notice.Raise(1);
    EXPECT_THAT(Take(), ElementsAre("A:1", "B:1", "plain:1"));

    // Re-enabled, A joins again and so comes last, as a plain subscription made now would.
    a->SetEnabled(false);
    a->SetEnabled(true);
    Take();
    notice.Raise(2);
    EXPECT_THAT(Take(), ElementsAre("B:2", "plain:2", "A:2"));

    // Two listens of one behaviour join in the order they were given, also a listen given
    // while enabled (it joins at once, after the others).
    a->ListenWhileEnabled(notice,
                          [record](int v) { record->push_back("A2:" + std::to_string(v)); });
    notice.Raise(3);
    EXPECT_THAT(Take(), ElementsAre("B:3", "plain:3", "A:3", "A2:3"));
    a->SetEnabled(false);
    a->SetEnabled(true);
    Take();
    notice.Raise(4);
    EXPECT_THAT(Take(), ElementsAre("B:4", "plain:4", "A:4", "A2:4"));
}

TEST_F(EnabledListenersTest, AJoinWithoutItsNoticeYetIsTriedAgainAtTheNextEnable) {
    Notice<int>* installed = nullptr;
    Listener* listener = AddListener(GameObject::Create("L"), "L");
    std::vector<std::string>* record = &log;
    // This form takes a function that makes the subscription and is run at an enable. An empty
    // Subscription means there is nothing to join this time.
    listener->ListenWhileEnabled([&installed, record] {
        if (installed == nullptr)
            return Subscription{};
        return installed->Subscribe(
            [record](int v) { record->push_back("linked:" + std::to_string(v)); });
    });
    Notice<int> linked;
    linked.Raise(1);
    EXPECT_EQ(linked.ListenerCount(), 0u);

    installed = &linked;
    linked.Raise(2);  // installed after the enable: not listening yet
    listener->SetEnabled(false);
    listener->SetEnabled(true);
    linked.Raise(3);
    // The counts belong to the fixture's notice, which the listener joins as usual. Only 3 arrives
    // from `linked`, as 1 and 2 were raised before the join succeeded.
    EXPECT_THAT(Take(), ElementsAre("L.OnEnable with 1", "L.OnDisable with 0", "L.OnEnable with 1",
                                    "linked:3"));
    // Ends the link while `linked` still exists: it is a local, gone before the fixture's world
    // shuts down.
    listener->SetEnabled(false);
    EXPECT_EQ(linked.ListenerCount(), 0u);
}

}  // namespace
}  // namespace engine
