/*
 * Checks the store that holds the state of one run. State blocks are found by type, made on first
 * use and kept until they are dropped or the session is reset. A Scope makes one session current
 * for as long as it lives, and the static accessors of the game classes then work on that session.
 * Installed ports, the clock and the random source are reached through it as well, the last two
 * giving way to an engine when one exists. Some helper blocks call back into the session while
 * being made or destroyed, when the store is already in the middle of a change.
 */
#include "frame/GameSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ads/AdsState.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "frame/Constants.h"
#include "frame/CurrentInstance.h"
#include "frame/FrameState.h"
#include "frame/HomeScreenPort.h"
#include "frame/Ports.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/InputController.h"
#include "home/MainMenu.h"
#include "play/PlayState.h"
#include "profile/LevelSelection.h"

using namespace spotdiff;

namespace {

using Quillmoor::Controllers::InputController;

// A block that counts how many of its kind are alive, so a test sees when the session drops it.
struct CountedBlock {
    // Shared by all tests in the program, so it returns to 0 only because each session destroys
    // its blocks when it ends.
    static inline int alive = 0;
    int value = 7;
    CountedBlock() { ++alive; }
    ~CountedBlock() { --alive; }
    // A copy would raise no count when made but lower it when destroyed, so copying is ruled out.
    CountedBlock(const CountedBlock&) = delete;
    CountedBlock& operator=(const CountedBlock&) = delete;
};

// A block whose teardown reaches the current session for blocks no one used before.
struct LateBlock {
    // The teardown below writes 1, so a reading of 0 proves that the block was made anew and is
    // not the one left by the teardown.
    int value = 0;
};
struct TidyingBlock {
    ~TidyingBlock() { GameSession::Current().Get<LateBlock>().value = 1; }
};
// A block whose making reaches the current session for blocks no one used before.
struct FirstBlock {
    int value = 5;
};
struct LeaningBlock {
    // The initializer runs while the session is still making this block, so one Get is nested
    // inside another and the store grows during the outer call.
    int seen = GameSession::Current().Get<FirstBlock>().value;
};

// A scene-placed class on the shared current-instance slot, claiming it first-come.
class Placed : public engine::Behaviour, public CurrentInstance<Placed> {
  protected:
    // The slot is claimed as the component wakes, and an instance that already holds it is left in
    // place.
    void Awake() override { ClaimIfFree(this); }
};

// Moves one value of every state block away from what a fresh run has.
void Dirty() {
    // Writes to whichever session is current, so a Scope must be held first. A value added here
    // needs a matching check in ExpectFresh.
    Constants::isCreatorCopy() = true;
    Constants::_EventName() = "Winter";
    InputController::_canInput() = false;
    AdsState::Current().InterestitialAdsShowingFlag = true;
    AdsState::Current().currentAttemptCount = 3;
    LevelSelection::SelectLevel(std::make_shared<LevelImageData>());
    MainMenu::SelectImageName() = "Level_4";
}

// Whether every value Dirty moves reads as a fresh run has it.
void ExpectFresh(const char* when) {
    SCOPED_TRACE(when);
    EXPECT_FALSE(Constants::isCreatorCopy());
    EXPECT_EQ(Constants::_EventName(), "Summer2020");
    EXPECT_TRUE(InputController::_canInput());
    EXPECT_FALSE(AdsState::Current().InterestitialAdsShowingFlag);
    EXPECT_EQ(AdsState::Current().currentAttemptCount, 0);
    EXPECT_EQ(MainMenu::SelectLevelData(), nullptr);
    EXPECT_TRUE(MainMenu::SelectImageName().empty());
}

}  // namespace

TEST(GameSessionTest, ABlockIsCreatedOnFirstUseAndKeptUntilDropped) {
    GameSession session;
    EXPECT_EQ(session.Find<CountedBlock>(), nullptr) << "finding never creates";
    EXPECT_EQ(CountedBlock::alive, 0);
    CountedBlock& block = session.Get<CountedBlock>();
    EXPECT_EQ(block.value, 7) << "created with its fresh values";
    // Differs from the fresh value 7, so the later reads can tell a kept block from a new one.
    block.value = 9;
    EXPECT_EQ(&session.Get<CountedBlock>(), &block);
    EXPECT_EQ(session.Find<CountedBlock>(), &block);
    EXPECT_EQ(session.Get<CountedBlock>().value, 9);

    // The reference taken above is dead from here on, so the block is only looked up again through
    // the session.
    session.Drop<CountedBlock>();
    EXPECT_EQ(CountedBlock::alive, 0);
    EXPECT_EQ(session.Find<CountedBlock>(), nullptr);
    EXPECT_EQ(session.Get<CountedBlock>().value, 7) << "the next use starts fresh";
}

TEST(GameSessionTest, ResetDropsEveryBlock) {
    GameSession session;
    // The scope has to be a named local, since a temporary would end with its own statement.
    // Declared after the session, it is also destroyed before it.
    const GameSession::Scope current(session);
    Dirty();
    session.Get<CountedBlock>();
    // Makes sure the reset has something to remove. A lower bound is enough, because the exact
    // number depends on how the state is divided into blocks.
    ASSERT_GE(session.BlockCount(), 4u);

    session.Reset();
    // Counted before ExpectFresh, whose reads may bring blocks back.
    EXPECT_EQ(session.BlockCount(), 0u);
    EXPECT_EQ(CountedBlock::alive, 0);
    ExpectFresh("after the reset");
}

TEST(GameSessionTest, AResetWhoseBlockTeardownUsesTheSessionDropsThatToo) {
    GameSession session;
    const GameSession::Scope current(session);
    session.Get<TidyingBlock>();
    // Destroying the first block makes a LateBlock in the middle of the reset, so one pass over
    // the blocks present at the start would leave it behind.
    session.Reset();
    EXPECT_EQ(session.BlockCount(), 0u);
    EXPECT_EQ(session.Find<LateBlock>(), nullptr);
    EXPECT_EQ(session.Get<LateBlock>().value, 0) << "made again with its fresh values";
}

TEST(GameSessionTest, ABlockMadeWithTheHelpOfOthersIsKept) {
    GameSession session;
    const GameSession::Scope current(session);
    // The reference must stay valid although another block was added while this one was being
    // made.
    LeaningBlock& block = session.Get<LeaningBlock>();
    EXPECT_EQ(block.seen, 5);
    EXPECT_EQ(session.Find<LeaningBlock>(), &block);
    EXPECT_EQ(session.Find<FirstBlock>(), &session.Get<FirstBlock>());
    EXPECT_EQ(session.BlockCount(), 2u);
}

TEST(GameSessionTest, TwoRunsDoNotShareState) {
    GameSession first;
    GameSession second;
    {
        const GameSession::Scope run(first);
        // Changes the first session alone. The second must still read fresh values, and its own
        // isGamePlaying must not turn up in the first.
        Dirty();
    }
    {
        const GameSession::Scope run(second);
        ExpectFresh("in the second run");
        Constants::isGamePlaying() = true;
    }
    const GameSession::Scope again(first);
    EXPECT_TRUE(Constants::isCreatorCopy()) << "the first run keeps its own state";
    EXPECT_FALSE(Constants::isGamePlaying()) << "and never sees the second run's";
}

TEST(GameSessionTest, ScopesNestAndRestoreTheSessionBefore) {
    // Whatever is current at the start is remembered, so the last check needs no assumption about
    // which session that is.
    GameSession& outside = GameSession::Current();
    GameSession outer;
    {
        const GameSession::Scope a(outer);
        EXPECT_EQ(&GameSession::Current(), &outer);
        {
            GameSession inner;
            const GameSession::Scope b(inner);
            EXPECT_EQ(&GameSession::Current(), &inner);
        }
        EXPECT_EQ(&GameSession::Current(), &outer);
    }
    EXPECT_EQ(&GameSession::Current(), &outside);
}

TEST(GameSessionTest, ExistingNeverCreates) {
    GameSession session;
    const GameSession::Scope current(session);
    // The engine and the world are declared after the scope, so they are torn down while the
    // session is still current.
    engine::Engine engine;
    engine::ObjectWorld world{engine};

    // A single-instance controller: Existing is null until Instance brings one up.
    EXPECT_EQ(OrientationDetector::Existing(), nullptr);
    EXPECT_EQ(engine::Object::FindObjectOfType<OrientationDetector>(), nullptr)
        << "asking Existing placed nothing";
    OrientationDetector* created = OrientationDetector::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(OrientationDetector::Existing(), created);

    // A scene-placed class: null before one comes up and once it is destroyed.
    const std::size_t blocks = session.BlockCount();
    EXPECT_EQ(Placed::Existing(), nullptr);
    EXPECT_EQ(session.BlockCount(), blocks) << "not even the slot is made";
    engine::GameObject* holder = engine::GameObject::Create("Placed");
    auto* placed = holder->AddComponent<Placed>();
    EXPECT_EQ(Placed::Existing(), placed);
    engine::Object::Destroy(holder);
    // No frame is run in between, so the slot must be empty as soon as Destroy returns.
    EXPECT_EQ(Placed::Existing(), nullptr);
    EXPECT_EQ(engine::Object::FindObjectOfType<Placed>(), nullptr);
}

TEST(GameSessionTest, ASessionResetEmptiesTheCurrentInstanceSlots) {
    GameSession session;
    const GameSession::Scope current(session);
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    auto* placed = engine::GameObject::Create("Placed")->AddComponent<Placed>();
    ASSERT_EQ(Placed::Existing(), placed);
    // The object is not destroyed by the test, so the empty slot is the work of the reset alone.
    session.Reset();
    EXPECT_EQ(Placed::Existing(), nullptr) << "a new run starts without a current instance";
}

// A home screen fake that counts what the lower folders asked of it.
struct CountingHomeScreen : HomeScreenPort {
    int lookups = 0;
    void LookForNextPopup() override { ++lookups; }
    bool EnterMode(GameType /*type*/) override { return true; }
};

TEST(GameSessionTest, PortsAnswerFromTheSessionTheyWereInstalledInUntilItIsReset) {
    GameSession session;
    const GameSession::Scope current(session);
    EXPECT_FALSE(Port<HomeScreenPort>().EnterMode(GameType::FunMode))
        << "with nothing installed the port's own bodies answer";

    // The test keeps its own share of the fake, so the counter can still be read after the reset
    // has let go of it.
    auto fake = std::make_shared<CountingHomeScreen>();
    InstallPort<HomeScreenPort>(fake);
    Port<HomeScreenPort>().LookForNextPopup();
    EXPECT_EQ(fake->lookups, 1);
    EXPECT_TRUE(Port<HomeScreenPort>().EnterMode(GameType::FunMode));
    {
        GameSession other;
        const GameSession::Scope inner(other);
        EXPECT_FALSE(Port<HomeScreenPort>().EnterMode(GameType::FunMode))
            << "another session does not see this session's answers";
    }
    EXPECT_EQ(session.PortCount(), 1u);

    session.Reset();
    EXPECT_EQ(session.PortCount(), 0u) << "a reset removes every installed answer";
    EXPECT_EQ(session.InstalledPort<HomeScreenPort>(), nullptr);
    // This call reaches the port's own body again, which must cope without an installed answer.
    Port<HomeScreenPort>().LookForNextPopup();
    EXPECT_EQ(fake->lookups, 1) << "the removed fake is asked nothing more";
}

TEST(GameSessionTest, WithoutAnEngineTimeAndRandomnessComeFromTheSession) {
    // With an engine present the session would hand out the engine's random source, and the seed
    // below would not be the one tested.
    ASSERT_EQ(engine::Engine::Current(), nullptr);
    GameSession session;
    session.SetRandomSeed(42);
    std::vector<int> draws;
    for (int i = 0; i < 5; ++i)
        draws.push_back(session.Rng().Range(0, 1000000));
    // The seed survives the reset while the position in the sequence does not, so draw 0
    // afterwards equals the first draw before it.
    session.Reset();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(session.Rng().Range(0, 1000000), draws[static_cast<std::size_t>(i)])
            << "a reset replays the seeded sequence, draw " << i;

    using namespace std::chrono;
    const sys_days day = year{2021} / March / 7;
    // The session takes over the clock. Set to 7 March at 17:00, it must give back hour 17 and day
    // 7, with no shift to another time zone.
    session.SetClock(std::make_unique<engine::ManualClock>(day + hours{17}));
    EXPECT_EQ(session.Clock().LocalNow().hour, 17);
    EXPECT_EQ(session.Clock().LocalNow().day, 7);
}

TEST(GameSessionTest, WithAnEngineTimeAndRandomnessAreTheEngines) {
    GameSession session;
    engine::Engine engine;
    // Addresses are compared because equal values would not prove that both sides use the same
    // object.
    EXPECT_EQ(&session.Rng(), &engine.Rng());
    EXPECT_EQ(&session.Clock(), &engine.GetClock());
}
