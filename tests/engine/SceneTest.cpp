/*
 * Checks how scenes replace one another: loads that switch at once, loads spread over frames,
 * objects that outlive the switch, and the teardown of a whole world. Probe components append
 * their lifecycle events to a log in the fixture, and Take hands that log over and empties it, so
 * each expectation sees only what happened since the last one. Step advances the engine by one
 * frame, which is when new behaviours get their Start. Spawn produces the builders that fill a
 * scene with one probed root, and a subscription collects the name of each loaded scene.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/ObjectWorld.h"
#include "engine/Routine.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The log is borrowed, not owned. It must outlive the probe, because OnDisable and OnDestroy write
// to it during teardown.
class Probe : public Behaviour {
  public:
    Probe(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}

    void Start() override { log_->push_back(tag_ + ".Start"); }
    void OnDisable() override { log_->push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { log_->push_back(tag_ + ".OnDestroy"); }

  private:
    std::vector<std::string>* log_;
    std::string tag_;
};

std::vector<std::string> RootNames(const Scene& scene) {
    std::vector<std::string> names;
    for (const GameObject* o : scene.GetRootGameObjects())
        names.push_back(o->Name());
    return names;
}

class SceneTest : public ::testing::Test {
  protected:
    SceneTest() {
        loadedSubscription = world.Scenes().SceneLoaded().Subscribe(
            [this](const std::string& name) { loadedNames.push_back(name); });
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    void Step() { engine.Step(1.0 / 60.0); }
    // The root name is captured by value because an asynchronous load runs the builder frames
    // after Spawn has returned.
    SceneManager::Builder Spawn(std::string rootName) {
        return [this, rootName](Scene&) {
            GameObject::Create(rootName)->AddComponent<Probe>(&log, rootName);
        };
    }

    // Declared before the world: probes still record while it shuts down.
    std::vector<std::string> log;
    std::vector<std::string> loadedNames;
    Engine engine;
    ObjectWorld world{engine};
    // Declared last, so it is destroyed first, while the world and the vector its callback writes
    // to still exist.
    Subscription loadedSubscription;
};

TEST_F(SceneTest, SingleLoadDestroysAllButSurvivors) {
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->AddComponent<Probe>(&log, "Keeper");
    GameObject* keeperChild = GameObject::Create("KeeperChild", keeper);
    GameObject* doomed = GameObject::Create("Doomed");
    doomed->AddComponent<Probe>(&log, "Doomed");
    Object::DontDestroyOnLoad(keeperChild);  // moves the whole tree of its root
    Step();
    // Throws away the Start events, so the next expectation holds only what the load causes.
    Take();

    // Taken while the object is alive. Once the load has destroyed it, the raw pointer must not be
    // touched, but the Ref can still be tested.
    Ref<GameObject> doomedRef(doomed);
    world.Scenes().LoadScene("MainScene", Spawn("Main"));
    // No Step lies between the load and this check: LoadScene tears the old scene down before it
    // returns, and Main has not started yet.
    EXPECT_THAT(Take(), ElementsAre("Doomed.OnDisable", "Doomed.OnDestroy"));
    EXPECT_FALSE(doomedRef);
    EXPECT_TRUE(keeper->IsAlive());
    EXPECT_EQ(keeper->GetScene(), &world.Scenes().SurvivorScene());
    EXPECT_EQ(world.Scenes().ActiveScene().Name(), "MainScene");
    EXPECT_THAT(RootNames(world.Scenes().ActiveScene()), ElementsAre("Main"));
    EXPECT_THAT(loadedNames, ElementsAre("MainScene"));
    EXPECT_EQ(GameObject::Find("KeeperChild"), keeperChild);

    // The next frame starts the new scene's behaviours; the survivor goes on.
    Step();
    EXPECT_THAT(Take(), ElementsAre("Main.Start"));
    // An empty builder gives a scene without content, so only the teardown of Main is logged.
    world.Scenes().LoadScene("Other", {});
    EXPECT_THAT(Take(), ElementsAre("Main.OnDisable", "Main.OnDestroy"));
    EXPECT_TRUE(keeper->IsAlive());
}

TEST_F(SceneTest, AsyncLoadReportsProgressEachFrameAndCompletesWithTheNotice) {
    GameObject::Create("Loading")->AddComponent<Probe>(&log, "Loading");
    Step();
    Take();

    auto operation = world.Scenes().LoadSceneAsync("MainScene", Spawn("Main"));
    int completions = 0;
    Subscription done = operation->Completed().Subscribe([&completions] { ++completions; });
    EXPECT_EQ(operation->Progress(), 0.0f);

    std::vector<float> progress;
    // The cap of ten frames keeps a load that never finishes from hanging the test; the assertion
    // after the loop then fails instead.
    while (!operation->IsDone() && progress.size() < 10) {
        Step();
        progress.push_back(operation->Progress());
    }
    ASSERT_TRUE(operation->IsDone());
    // Three frames add 0.3 each, and the fourth makes the switch and reports exactly 1. The
    // tolerance covers rounding in the first three values.
    EXPECT_THAT(progress,
                ElementsAre(::testing::FloatNear(0.3f, 1e-5f), ::testing::FloatNear(0.6f, 1e-5f),
                            ::testing::FloatNear(0.9f, 1e-5f), 1.0f));
    EXPECT_EQ(completions, 1);
    EXPECT_THAT(loadedNames, ElementsAre("MainScene"));
    EXPECT_THAT(Take(), ElementsAre("Loading.OnDisable", "Loading.OnDestroy"));
    // Created during the Update phase: started in the next frame, not the switching one.
    Step();
    EXPECT_THAT(Take(), ElementsAre("Main.Start"));
    // One more frame after the end shows that the completion notice is not sent twice.
    Step();
    EXPECT_EQ(completions, 1);
}

TEST_F(SceneTest, ActivationWaitsUntilAllowed) {
    auto operation = world.Scenes().LoadSceneAsync("MainScene", Spawn("Main"));
    operation->SetAllowSceneActivation(false);
    // Six frames are more than the four a free load needs, so the halt at 0.9 can only come from
    // the flag.
    for (int i = 0; i < 6; ++i)
        Step();
    EXPECT_FLOAT_EQ(operation->Progress(), 0.9f);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_THAT(loadedNames, IsEmpty());
    EXPECT_EQ(world.Scenes().ActiveScene().Name(), "Untitled");

    operation->SetAllowSceneActivation(true);
    Step();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_THAT(loadedNames, ElementsAre("MainScene"));
}

TEST_F(SceneTest, RoutineWaitsForTheLoadAndSurvivesIt) {
    struct Loader : Behaviour {
        std::vector<float> seen;
        bool finished = false;
        // The operation is taken as a shared_ptr by value, so the coroutine frame keeps it alive
        // across each suspension.
        Routine Load(std::shared_ptr<SceneLoadOperation> op) {
            while (!op->IsDone()) {
                seen.push_back(op->Progress());
                co_await NextFrame();
            }
            finished = true;
        }
    };
    GameObject* host = GameObject::Create("Host");
    // Without this the switch would destroy the host and its routine, and finished would stay
    // false.
    Object::DontDestroyOnLoad(host);
    auto* loader = host->AddComponent<Loader>();
    auto operation = world.Scenes().LoadSceneAsync("MainScene", {});
    loader->StartCoroutine(loader->Load(operation));
    for (int i = 0; i < 6 && !loader->finished; ++i)
        Step();
    EXPECT_TRUE(loader->finished);
    ASSERT_FALSE(loader->seen.empty());
    EXPECT_EQ(loader->seen.front(), 0.0f);
    // The loop leaves as soon as it sees IsDone, so 1.0 is never recorded and the last sample is
    // 0.9.
    EXPECT_FLOAT_EQ(loader->seen.back(), 0.9f);
}

TEST_F(SceneTest, BuilderSourceSuppliesContentByName) {
    std::vector<std::string> asked;
    world.Scenes().SetBuilderSource([this, &asked](std::string_view name) {
        asked.emplace_back(name);
        return Spawn(std::string(name) + "Root");
    });
    world.Scenes().LoadScene("LoadingScene");
    EXPECT_THAT(RootNames(world.Scenes().ActiveScene()), ElementsAre("LoadingSceneRoot"));
    // An explicit builder wins over the source.
    world.Scenes().LoadScene("Custom", Spawn("Mine"));
    EXPECT_THAT(RootNames(world.Scenes().ActiveScene()), ElementsAre("Mine"));
    // The source was asked once, for the load without a builder; "Custom" never reached it.
    EXPECT_THAT(asked, ElementsAre("LoadingScene"));
}

TEST_F(SceneTest, LoadFromInsideAnUpdateIsSafe) {
    struct Switcher : Behaviour {
        void Update() override { World().Scenes().LoadScene("Next", {}); }
    };
    GameObject::Create("A")->AddComponent<Switcher>();
    GameObject::Create("B")->AddComponent<Probe>(&log, "B");
    Step();
    // B starts first, then the Update of A requests the load, and B is torn down within the same
    // frame.
    EXPECT_THAT(Take(), ElementsAre("B.Start", "B.OnDisable", "B.OnDestroy"));
    EXPECT_EQ(world.Scenes().ActiveScene().Name(), "Next");
    EXPECT_EQ(world.Scenes().ActiveScene().RootCount(), 0u);
    Step();
    EXPECT_EQ(world.PendingReleaseCount(), 0u);
}

TEST_F(SceneTest, WorldShutdownDestroysSurvivorsToo) {
    std::vector<std::string> shutdownLog;
    {
        Engine localEngine;
        ObjectWorld localWorld(localEngine);
        // No frame runs in this block, so the log holds no Start events, yet both objects still
        // get OnDisable and OnDestroy. The scene's own objects go before the survivors.
        GameObject* keeper = GameObject::Create("Keeper");
        keeper->AddComponent<Probe>(&shutdownLog, "Keeper");
        Object::DontDestroyOnLoad(keeper);
        GameObject::Create("Plain")->AddComponent<Probe>(&shutdownLog, "Plain");
        EXPECT_EQ(ObjectWorld::Current(), &localWorld);
    }
    EXPECT_EQ(ObjectWorld::Current(), &world);
    EXPECT_THAT(shutdownLog, ElementsAre("Plain.OnDisable", "Plain.OnDestroy", "Keeper.OnDisable",
                                         "Keeper.OnDestroy"));
}

}  // namespace
}  // namespace engine
