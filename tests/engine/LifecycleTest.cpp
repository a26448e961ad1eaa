/*
 * Pins down the order in which behaviours receive their hooks while game objects are added, shown,
 * hidden and destroyed, and when a destroyed object loses its references and its memory. Tests
 * attach probes that append to one shared log, trigger a change, then compare and empty the log. A
 * probe can also carry an action for a hook, so trees are changed from inside their own callbacks.
 * Frames advance only when a test steps the engine, so hooks logged before a step ran inside the
 * call that caused them.
 */
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Notice.h"
#include "engine/ObjectWorld.h"
#include "engine/Routine.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records every hook as "<tag>.<Hook>" and runs an optional action inside a hook.
class Probe : public Behaviour {
  public:
    // The log is borrowed, not owned, and must outlive the probe.
    Probe(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}

    // Keyed by the bare hook name, such as "Update", without the tag. On an active object Awake
    // and OnEnable have already run when AddProbe returns, so an action for those needs an object
    // that is still hidden.
    std::map<std::string, std::function<void()>> actions;

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override { Record("Update"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

  private:
    // Logs before running the action, so hooks that the action triggers land after this one. An
    // OnDisable action that destroys its object therefore reads "A.OnDisable", "A.OnDestroy".
    void Record(const std::string& hook) {
        log_->push_back(tag_ + "." + hook);
        auto it = actions.find(hook);
        if (it != actions.end()) {
            auto action = it->second;  // the action may destroy this probe
            // The copy also lets an action erase its own map entry while it runs. No member may be
            // touched after this call.
            action();
        }
    }

    std::vector<std::string>* log_;
    std::string tag_;
};

class LifecycleTest : public ::testing::Test {
  protected:
    // The object keeps the component and the caller gets a borrowed pointer. If the object is
    // active, Awake and OnEnable are already in the log on return.
    Probe* AddProbe(GameObject* object, const std::string& tag) {
        return object->AddComponent<Probe>(&log, tag);
    }
    // Returns the hooks recorded since the previous call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    void Step() { engine.Step(1.0 / 60.0); }

    // Declared before the world: probes still record while it shuts down.
    std::vector<std::string> log;
    Engine engine;
    // Built with the engine and so declared after it: members are destroyed in reverse order,
    // which ends the world while the engine still exists.
    ObjectWorld world{engine};
};

TEST_F(LifecycleTest, ActiveObjectAwakensInsideAddAndStartsNextFrame) {
    GameObject* object = GameObject::Create("A");
    AddProbe(object, "A");
    EXPECT_THAT(Take(), ElementsAre("A.Awake", "A.OnEnable"));

    // The first frame delivers the pending Start and then Update; the second brings Update alone,
    // because Start runs once.
    Step();
    EXPECT_THAT(Take(), ElementsAre("A.Start", "A.Update"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("A.Update"));
}

TEST_F(LifecycleTest, InactiveParentDefersAwakeUntilShown) {
    GameObject* parent = GameObject::Create("P");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("C", parent);
    AddProbe(child, "C");
    Step();
    EXPECT_THAT(Take(), IsEmpty());
    // The child's own flag is on, but the effective state also needs every ancestor to be on. The
    // hooks follow the effective state, so even a full frame leaves this probe without an Awake.
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());

    parent->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("C.Awake", "C.OnEnable"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("C.Start", "C.Update"));
}

TEST_F(LifecycleTest, ShowAndHidePropagateInTreeOrder) {
    GameObject* parent = GameObject::Create("P");
    AddProbe(parent, "P");
    GameObject* child = GameObject::Create("C", parent);
    AddProbe(child, "C");
    GameObject* grandChild = GameObject::Create("G", child);
    AddProbe(grandChild, "G");
    Step();
    Take();

    parent->SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("P.OnDisable", "C.OnDisable", "G.OnDisable"));
    // Hiding a child under a hidden parent changes nothing effective.
    child->SetActive(false);
    EXPECT_THAT(Take(), IsEmpty());
    // The child's own flag is still off, so showing the parent reaches P only; C and G follow when
    // the child is shown.
    parent->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("P.OnEnable"));
    child->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("C.OnEnable", "G.OnEnable"));
    Step();
    // No Start appears here, since all three had theirs in the first step and showing an object
    // again does not repeat it.
    EXPECT_THAT(Take(), ElementsAre("P.Update", "C.Update", "G.Update"));
}

TEST_F(LifecycleTest, DisabledBehaviourSkipsUpdateAndStartWaitsForEnable) {
    GameObject* object = GameObject::Create("A");
    Probe* probe = AddProbe(object, "A");
    // Disabling before the first frame leaves Start pending. The two steps below must not use it
    // up, and it runs in the first frame after the probe is enabled again.
    probe->SetEnabled(false);
    EXPECT_THAT(Take(), ElementsAre("A.Awake", "A.OnEnable", "A.OnDisable"));
    Step();
    Step();
    EXPECT_THAT(Take(), IsEmpty());

    probe->SetEnabled(true);
    EXPECT_THAT(Take(), ElementsAre("A.OnEnable"));
    Step();
    EXPECT_THAT(Take(), ElementsAre("A.Start", "A.Update"));
    // Toggling within one frame still fires both hooks at once, but Start is not repeated.
    probe->SetEnabled(false);
    probe->SetEnabled(true);
    Step();
    EXPECT_THAT(Take(), ElementsAre("A.OnDisable", "A.OnEnable", "A.Update"));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    GameObject* spawner = GameObject::Create("S");
    Probe* spawnerProbe = AddProbe(spawner, "S");
    Step();
    Take();
    spawnerProbe->actions["Update"] = [this, spawnerProbe] {
        // Removes itself so that one object is spawned and not one per frame.
        spawnerProbe->actions.erase("Update");
        AddProbe(GameObject::Create("N"), "N");
    };
    Step();
    EXPECT_THAT(Take(), ElementsAre("S.Update", "N.Awake", "N.OnEnable"));
    Step();
    // Pending Starts run before the frame's updates, so N.Start comes ahead of S.Update although S
    // is older.
    EXPECT_THAT(Take(), ElementsAre("N.Start", "S.Update", "N.Update"));
}

TEST_F(LifecycleTest, FieldsSetRightAfterCreationAreSeenInStart) {
    // A caller sets fields right after creating; Start (next frame) reads them.
    struct Reader : Behaviour {
        int value = 0;
        // -1 differs from both expected values, 0 and 7, so a hook that never ran is not mistaken
        // for one that read the field. Awake runs inside AddComponent, before the caller's
        // assignment, and so sees 0.
        int seenInAwake = -1;
        int seenInStart = -1;
        void Awake() override { seenInAwake = value; }
        void Start() override { seenInStart = value; }
    };
    auto* reader = GameObject::Create("R")->AddComponent<Reader>();
    reader->value = 7;
    Step();
    EXPECT_EQ(reader->seenInAwake, 0);
    EXPECT_EQ(reader->seenInStart, 7);
}

TEST_F(LifecycleTest, DestroyRunsHooksParentFirstAndRefsReadNullAtOnce) {
    GameObject* parent = GameObject::Create("P");
    AddProbe(parent, "P");
    GameObject* child = GameObject::Create("C", parent);
    Probe* childProbe = AddProbe(child, "C");
    GameObject* hiddenChild = GameObject::Create("H", parent);
    hiddenChild->SetActive(false);
    AddProbe(hiddenChild, "H");  // never awoken: no hooks at all
    Step();
    Take();

    // Taken while both objects are alive, to show that existing references turn null inside
    // Destroy, without waiting for a step.
    Ref<GameObject> parentRef(parent);
    Ref<Probe> probeRef(childProbe);
    Object::Destroy(parent);
    // Destruction makes two passes over the tree: every OnDisable first, then every OnDestroy,
    // parent before child in both.
    EXPECT_THAT(Take(), ElementsAre("P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(GameObject::Find("P"), nullptr);
    EXPECT_EQ(world.Scenes().ActiveScene().RootCount(), 0u);
    // The memory stays until the Release phase.
    EXPECT_EQ(parent->Name(), "P");
    EXPECT_GT(world.PendingReleaseCount(), 0u);

    // The raw pointer can be passed again only because no step has run since; the next one frees
    // the object.
    Object::Destroy(parent);  // twice: nothing more
    EXPECT_THAT(Take(), IsEmpty());
    Step();
    EXPECT_EQ(world.PendingReleaseCount(), 0u);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(LifecycleTest, DestroyChildLeavesParentListAtOnce) {
    GameObject* parent = GameObject::Create("P");
    GameObject* a = GameObject::Create("A", parent);
    GameObject::Create("B", parent);
    Object::Destroy(a);
    ASSERT_EQ(parent->ChildCount(), 1u);
    // B has moved up to index 0 without a step, so an index taken before a destroy may name
    // another child afterwards.
    EXPECT_EQ(parent->GetChild(0)->Name(), "B");
    EXPECT_EQ(parent->FindChild("A"), nullptr);
    Object::DestroyChildren(parent);
    EXPECT_EQ(parent->ChildCount(), 0u);
    EXPECT_TRUE(parent->IsAlive());
}

TEST_F(LifecycleTest, DestroyFromInsideUpdateSkipsLaterUpdates) {
    Probe* first = AddProbe(GameObject::Create("A"), "A");
    Probe* second = AddProbe(GameObject::Create("B"), "B");
    Probe* third = AddProbe(GameObject::Create("C"), "C");
    Step();
    Take();

    first->actions["Update"] = [second] { Object::Destroy(second->gameObject()); };
    third->actions["Update"] = [third] { Object::Destroy(third->gameObject()); };
    Step();
    // A destroys B before its turn, so B.Update never appears. C destroys itself during its own
    // update, which is already logged, so its two closing hooks follow.
    EXPECT_THAT(Take(), ElementsAre("A.Update", "B.OnDisable", "B.OnDestroy", "C.Update",
                                    "C.OnDisable", "C.OnDestroy"));
    // A's action holds a raw pointer to B's probe, which may be freed by now, so it must not run a
    // second time.
    first->actions.clear();
    Step();
    EXPECT_THAT(Take(), ElementsAre("A.Update"));
}

TEST_F(LifecycleTest, DestroyFromInsideOnDisableRunsOnDestroyOnce) {
    GameObject* object = GameObject::Create("A");
    Probe* probe = AddProbe(object, "A");
    // The destroy arrives while the object is already being disabled, so OnDisable is not repeated
    // and only OnDestroy is added.
    probe->actions["OnDisable"] = [object] { Object::Destroy(object); };
    Take();
    object->SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("A.OnDisable", "A.OnDestroy"));
    // A reference made from the raw pointer after the destroy is null as well. The memory is still
    // there because no step has run.
    EXPECT_FALSE(Ref<GameObject>(object));
}

TEST_F(LifecycleTest, DestroyingParentFromChildOnDisableIsSafe) {
    GameObject* parent = GameObject::Create("P");
    AddProbe(parent, "P");
    GameObject* child = GameObject::Create("C", parent);
    Probe* childProbe = AddProbe(child, "C");
    childProbe->actions["OnDisable"] = [parent] { Object::Destroy(parent); };
    Take();
    Object::Destroy(child);
    // C.OnDisable is logged, then its action destroys P. That nested destroy skips the child's
    // OnDisable, which has already run, and finishes both objects parent first. The outer destroy
    // of C then adds nothing.
    EXPECT_THAT(Take(), ElementsAre("C.OnDisable", "P.OnDisable", "P.OnDestroy", "C.OnDestroy"));
    EXPECT_EQ(world.Scenes().ActiveScene().RootCount(), 0u);
    Step();
    EXPECT_EQ(world.PendingReleaseCount(), 0u);
}

TEST_F(LifecycleTest, DestroyFromDelayedCallRoutineOrNoticeHandler) {
    struct Killer : Behaviour {
        // Points at a local of the test, because the component itself is freed before the result
        // is checked.
        bool* reachedAfterDestroy = nullptr;
        Routine Run() {
            co_await NextFrame();
            Object::Destroy(gameObject());
            *reachedAfterDestroy = true;  // the step runs on to its next wait
            co_await NextFrame();
            *reachedAfterDestroy = false;  // never resumed
        }
    };
    GameObject* byCall = GameObject::Create("byCall");
    Probe* caller = AddProbe(byCall, "call");
    // A delay of zero does not run the call here; it waits for a step.
    caller->Invoke("Kill", 0.0, [byCall] { Object::Destroy(byCall); });

    GameObject* byRoutine = GameObject::Create("byRoutine");
    auto* killer = byRoutine->AddComponent<Killer>();
    bool reached = false;
    killer->reachedAfterDestroy = &reached;
    // Run goes as far as its first wait inside this call.
    killer->StartCoroutine(killer->Run());

    GameObject* byNotice = GameObject::Create("byNotice");
    AddProbe(byNotice, "notice");
    Notice<> notice;
    Subscription subscription = notice.Subscribe([byNotice] { Object::Destroy(byNotice); });

    std::vector<Ref<GameObject>> refs{byCall, byRoutine, byNotice};
    notice.Raise();
    // The first step resumes Run, which destroys its object and sets the flag. The second shows
    // that the next wait is not resumed, since that would turn the flag back to false.
    Step();
    Step();
    for (const auto& ref : refs)
        EXPECT_FALSE(ref);
    EXPECT_TRUE(reached);
    EXPECT_EQ(world.PendingReleaseCount(), 0u);
    EXPECT_EQ(world.LiveObjectCount(), 0u);
}

TEST_F(LifecycleTest, ComponentDestroyedAloneLeavesObjectRunning) {
    GameObject* object = GameObject::Create("A");
    Probe* doomed = AddProbe(object, "X");
    AddProbe(object, "Y");
    Step();
    Take();
    Ref<Probe> ref(doomed);
    Object::Destroy(doomed);
    EXPECT_THAT(Take(), ElementsAre("X.OnDisable", "X.OnDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_EQ(object->ComponentCount(), 1u);
    Step();
    EXPECT_THAT(Take(), ElementsAre("Y.Update"));
}

TEST_F(LifecycleTest, ObjectsCreatedUnderDyingParentAreBornDestroyed) {
    GameObject* parent = GameObject::Create("P");
    Probe* probe = AddProbe(parent, "P");
    GameObject* late = nullptr;
    // Runs while the parent is being destroyed. Create still returns an object and not null, but
    // one that is already dead and is freed with the rest in the next step.
    probe->actions["OnDestroy"] = [&late, parent] { late = GameObject::Create("L", parent); };
    Object::Destroy(parent);
    ASSERT_NE(late, nullptr);
    EXPECT_FALSE(late->IsAlive());
    Step();
    EXPECT_EQ(world.PendingReleaseCount(), 0u);
}

TEST_F(LifecycleTest, HidingStopsRoutinesForGoodButDisablingDoesNot) {
    struct Ticker : Behaviour {
        int ticks = 0;
        Routine Tick() {
            for (;;) {
                // Counted before the wait, so the pass made inside StartCoroutine already gives 1.
                ++ticks;
                co_await NextFrame();
            }
        }
    };
    GameObject* object = GameObject::Create("A");
    auto* ticker = object->AddComponent<Ticker>();
    ticker->StartCoroutine("Tick", ticker->Tick());
    EXPECT_EQ(ticker->ticks, 1);

    // Disabling the behaviour leaves its owner active, so the routine ticks on, from 1 to 2.
    ticker->SetEnabled(false);
    EXPECT_TRUE(ticker->IsOwnerActive());
    Step();
    EXPECT_EQ(ticker->ticks, 2);

    // Hiding the object ends the routine. Showing and enabling it again does not bring it back, so
    // two more steps leave the count at 2.
    object->SetActive(false);
    EXPECT_FALSE(ticker->IsOwnerActive());
    Step();
    object->SetActive(true);
    ticker->SetEnabled(true);
    Step();
    Step();
    EXPECT_EQ(ticker->ticks, 2);
}

TEST_F(LifecycleTest, DelayedCallsRunWhileHiddenAndDieWithTheObject) {
    GameObject* object = GameObject::Create("A");
    Probe* probe = AddProbe(object, "A");
    int calls = 0;
    // Runs in the step below although the object is hidden by then, giving 1. The second call is
    // still waiting when the object is destroyed and is dropped, so the count stays 1.
    probe->Invoke("Count", 0.0, [&calls] { ++calls; });
    object->SetActive(false);
    Step();
    EXPECT_EQ(calls, 1);

    probe->Invoke("Count", 0.0, [&calls] { ++calls; });
    Object::Destroy(object);
    Step();
    EXPECT_EQ(calls, 1);
}

TEST_F(LifecycleTest, OnEnableMayStartRoutines) {
    struct Starter : Behaviour {
        int steps = 0;
        Routine Run() {
            ++steps;
            co_await NextFrame();
            ++steps;
        }
        void OnEnable() override { StartCoroutine(Run()); }
    };
    GameObject* object = GameObject::Create("A");
    // Hidden before the component is added, so that OnEnable fires from SetActive(true) and not
    // from AddComponent.
    object->SetActive(false);
    auto* starter = object->AddComponent<Starter>();
    object->SetActive(true);
    EXPECT_EQ(starter->steps, 1);
    Step();
    EXPECT_EQ(starter->steps, 2);
}

TEST_F(LifecycleTest, HookHidingItsObjectStopsLaterHooksOfTheWalk) {
    GameObject* parent = GameObject::Create("P");
    parent->SetActive(false);
    Probe* first = AddProbe(parent, "P1");
    AddProbe(parent, "P2");
    GameObject* child = GameObject::Create("C", parent);
    AddProbe(child, "C");
    // Hides the parent halfway through the walk that shows it. P1 is disabled at once, while P2
    // and C, not yet reached, do not even get Awake. The action erases itself so that a later show
    // would not hide the parent again.
    first->actions["OnEnable"] = [first, parent] {
        first->actions.erase("OnEnable");
        parent->SetActive(false);
    };
    parent->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("P1.Awake", "P1.OnEnable", "P1.OnDisable"));
    EXPECT_FALSE(child->ActiveInHierarchy());
}

}  // namespace
}  // namespace engine
