/*
 * Checks how a class built on Singleton or PhotonSingleton comes by its one instance: it claims
 * the place on start-up, is found among the scene's active objects, or is created on first read.
 * Each test places holders in a world of its own, reads Instance() and then looks at which holders
 * are left. Start-up runs inside AddComponent on an active holder and waits on a hidden one, so
 * the order of SetActive and AddComponent decides who comes first. The last tests cover the Photon
 * variant, whose holder outlives scene loads.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/ObjectWorld.h"
#include "frame/PhotonSingleton.h"
#include "frame/Singleton.h"

using namespace spotdiff;

using engine::GameObject;
using engine::HideFlags;
using engine::Object;
using engine::Ref;

namespace {

// Keeps the base's start-up rule.
class Controller : public Singleton<Controller> {};

// Replaces the start-up step and never stores itself, so only the accessor's own look-up
// can find it.
class OwnStartUp : public Singleton<OwnStartUp> {
  public:
    // Counts start-ups over all instances. Being static it outlasts a test, so the fixture sets it
    // back to zero.
    static inline int awakes = 0;

  protected:
    void Awake() override { ++awakes; }
};

class Companion : public engine::Behaviour {};

class DuelController : public PhotonSingleton<DuelController> {};

}  // namespace

namespace tools {
// Lives in a named namespace so that its qualified name differs from the class name the test
// expects.
class Inner : public Singleton<Inner> {};
}  // namespace tools

namespace {

class SingletonTest : public ::testing::Test {
  protected:
    void SetUp() override { OwnStartUp::awakes = 0; }
    void Step() { engine.Step(1.0 / 60.0); }
    engine::Scene& Active() { return world.Scenes().ActiveScene(); }

    engine::Engine engine;
    // Built on the engine, so it must be declared after it: members are destroyed in reverse order
    // and the world goes first.
    engine::ObjectWorld world{engine};
};

TEST_F(SingletonTest, FirstToComeUpWinsAndLaterDuplicatesLoseTheirWholeHolder) {
    // Created first but hidden, so it comes up last.
    GameObject* late = GameObject::Create("Late");
    late->SetActive(false);
    late->AddComponent<Controller>();
    late->AddComponent<Companion>();
    // The Ref turns false once its object is destroyed, so the outcome can be tested without
    // touching a raw pointer to a removed holder.
    const Ref<GameObject> lateHolder(late);

    Controller* first = GameObject::Create("Early")->AddComponent<Controller>();
    EXPECT_EQ(Controller::Instance(), first);

    late->SetActive(true);
    EXPECT_FALSE(lateHolder) << "the duplicate's holder goes at once, companions included";

    const Ref<GameObject> third(GameObject::Create("Third"));
    // This holder is active, so the duplicate is turned away within AddComponent itself; the
    // returned pointer is not kept for that reason.
    third->AddComponent<Controller>();
    EXPECT_FALSE(third);

    Step();
    EXPECT_EQ(Controller::Instance(), first);
    EXPECT_TRUE(first->gameObject()->ActiveInHierarchy());
}

TEST_F(SingletonTest, LookupTakesFirstActiveSceneObjectAndSkipsHiddenOnes) {
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetActive(false);
    hidden->AddComponent<OwnStartUp>();
    GameObject* parent = GameObject::Create("Parent");
    // Sits below a parent, so a look-up that went through root objects alone would miss it and
    // return the one on "Other".
    OwnStartUp* placed = GameObject::Create("Child", parent)->AddComponent<OwnStartUp>();
    const Ref<GameObject> other(GameObject::Create("Other"));
    other->AddComponent<OwnStartUp>();
    const std::size_t objects = world.LiveObjectCount();

    EXPECT_EQ(OwnStartUp::Instance(), placed);
    EXPECT_EQ(world.LiveObjectCount(), objects) << "nothing is created when one is found";
    EXPECT_TRUE(other) << "a replaced start-up does not remove duplicates";
    // One start-up each for "Child" and "Other", run as they were added, makes 2.
    EXPECT_EQ(OwnStartUp::awakes, 2) << "the hidden one has not come up";
}

TEST_F(SingletonTest, MissingInstanceIsCreatedOnceOnAHiddenHolder) {
    OwnStartUp* made = OwnStartUp::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(OwnStartUp::awakes, 1) << "its own start-up runs inside the first read";

    GameObject* holder = made->gameObject();
    EXPECT_EQ(holder->GetHideFlags(), HideFlags::HideInHierarchy);
    EXPECT_EQ(holder->Name(), "OwnStartUp");
    EXPECT_EQ(holder->GetScene(), &Active());
    // A hidden holder is left out of the root list but still counted: the list is empty while
    // RootCount is 1.
    EXPECT_TRUE(Active().GetRootGameObjects().empty());
    EXPECT_EQ(Active().RootCount(), 1u);

    EXPECT_EQ(OwnStartUp::Instance(), made);
    Step();
    EXPECT_EQ(OwnStartUp::Instance(), made);
    EXPECT_EQ(world.LiveObjectCount(), 1u);
    EXPECT_EQ(OwnStartUp::awakes, 1);

    // The base rule keeps a controller created this way (it is the first to come up).
    Controller* controller = Controller::Instance();
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->gameObject()->IsDestroying());
    EXPECT_EQ(Controller::Instance(), controller);
}

TEST_F(SingletonTest, DestroyedInstanceReadsAsAbsentAndIsMadeAfresh) {
    Controller* first = Controller::Instance();
    Object::Destroy(first->gameObject());
    // The old memory lives until the frame's release, so a new object has a new address.
    Controller* second = Controller::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);

    // The holder stays alive here, so the look-up has to judge the component and not the object
    // that carried it.
    Object::Destroy(second);  // the component alone
    Controller* third = Controller::Instance();
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, second);
    EXPECT_EQ(Controller::Instance(), third);
}

TEST_F(SingletonTest, HolderGoesWithASceneLoadAndTheNextReadMakesOneInTheNewScene) {
    const Ref<Controller> before(Controller::Instance());
    world.Scenes().LoadScene("Next");
    EXPECT_FALSE(before);

    Controller* after = Controller::Instance();
    ASSERT_NE(after, nullptr);
    // Active() is asked again after the load, so this compares with the new scene and not the one
    // that was left.
    EXPECT_EQ(after->gameObject()->GetScene(), &Active());
    EXPECT_EQ(Active().Name(), "Next");
}

TEST_F(SingletonTest, ComponentNameIsTheUnqualifiedClassName) {
    EXPECT_EQ(Controller::Instance()->GetComponentName(), "Controller");
    tools::Inner* inner = tools::Inner::Instance();
    EXPECT_EQ(inner->GetComponentName(), "Inner");
    EXPECT_EQ(inner->gameObject()->Name(), "Inner");
}

TEST_F(SingletonTest, PhotonSingletonHolderIsListedNamedAfterTheTypeAndSurvivesLoads) {
    DuelController* made = DuelController::Instance();
    ASSERT_NE(made, nullptr);
    GameObject* holder = made->gameObject();
    EXPECT_EQ(holder->GetHideFlags(), HideFlags::None);
    EXPECT_EQ(holder->Name(), "DuelController");
    // Unlike the plain singleton's holder, this one shows up in a root list, that of the survivor
    // scene.
    const std::vector<GameObject*> survivors = world.Scenes().SurvivorScene().GetRootGameObjects();
    EXPECT_NE(std::find(survivors.begin(), survivors.end(), holder), survivors.end());

    world.Scenes().LoadScene("Next");
    Step();
    EXPECT_EQ(DuelController::Instance(), made);
    EXPECT_TRUE(holder->ActiveInHierarchy());
}

TEST_F(SingletonTest, PlacedPhotonSingletonIsRenamedAndLaterDuplicatesGo) {
    GameObject* placed = GameObject::Create("Networking");
    // Renaming and the move to the survivor scene happen during AddComponent; nothing has called
    // Instance() yet.
    DuelController* first = placed->AddComponent<DuelController>();
    EXPECT_EQ(placed->Name(), "DuelController");
    EXPECT_EQ(placed->GetScene(), &world.Scenes().SurvivorScene());

    const Ref<GameObject> duplicate(GameObject::Create("Second"));
    duplicate->AddComponent<DuelController>();
    EXPECT_FALSE(duplicate);

    world.Scenes().LoadScene("Next");
    // The first read comes only after the load, so it must still reach the placed object and not
    // create another.
    EXPECT_EQ(DuelController::Instance(), first);
}

}  // namespace
