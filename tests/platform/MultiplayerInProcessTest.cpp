// The multiplayer contract against the in-process service, and what only it can show: a frozen
// client, latency and the clock estimate over skewed local clocks.

#include "platform/InProcessMultiplayer.h"
#include "platform/MultiplayerContract.h"

namespace mptest {
namespace {

// Time here is simulated: Pass moves the service clock on by 0.01 s and Now reads that same clock,
// so a span that would be slow in real time costs only calls. A PlayerTtlMs of 60000 equals 6000
// passes and a PresenceMs of 4000 equals 400.
class InProcessWorld : public World {
  public:
    InProcessWorld() : service(0.02) {}
    std::unique_ptr<MultiplayerBackend> NewBackend() override {
        auto backend = service.NewBackend();
        // The service addresses its controls by this number, so the skew must be set here, while
        // the backend is still at hand. Even ids run 3.7 off and odd ids keep the service's time,
        // so a test with two peers can mix both kinds.
        const int id = InProcessMultiplayerService::BackendId(*backend);
        // Every other client's local clock is far off the service's.
        if (id % 2 == 0)
            service.SetClockSkew(id, 3.7);
        return backend;
    }
    void Pass() override { service.Advance(0.01); }
    double Patience() const override { return 200.0; }
    double Now() const override { return service.Now(); }
    int PlayerTtlMs() const override { return 60000; }
    int PresenceMs() const override { return 4000; }
    void CutLink(MultiplayerClient& client) override {
        service.CutLink(InProcessMultiplayerService::BackendId(client.Backend()));
    }
    void RestoreLink(MultiplayerClient& client) override {
        service.RestoreLink(InProcessMultiplayerService::BackendId(client.Backend()));
    }
    bool RoomExists(const std::string& room) override { return service.RoomExists(room); }
    void InjectCall(const std::string& room, int actor, const std::string& payload,
                    bool cached) override {
        service.InjectCall(room, actor, payload, cached);
    }
    std::map<std::string, int> ActivePlaces() override { return service.ActivePlaces(); }

    // Public because the tests below reach through World to freeze, delay and inject, which the
    // World interface does not offer.
    InProcessMultiplayerService service;
};

// The parameter is a factory, not a world, so each call builds a fresh service and no room or
// player carries over.
INSTANTIATE_TEST_SUITE_P(InProcess, MultiplayerContractTest, ::testing::Values(WorldFactory([] {
                             return std::make_unique<InProcessWorld>();
                         })));

// A fixture of its own keeps these tests away from other worlds. They static_cast the world to
// InProcessWorld without a check, so instantiate this suite with nothing else.
class InProcessOnlyTest : public MultiplayerContractTest {};

TEST_P(InProcessOnlyTest, AFrozenClientTurnsInactiveAndHearsOfItWhenItWakes) {
    auto& service = static_cast<InProcessWorld&>(*world).service;
    Peer& alice = Connected("alice");
    Peer& bob = Connected("bob");
    Pair(alice, bob, DuelOptions());
    // Two different numbers name bob: the actor number is his place in the room and appears in
    // alice's log, while the backend id is what the service's controls take.
    const int bobActor = bob.client->Room()->localActor;
    const int bobId = InProcessMultiplayerService::BackendId(bob.client->Backend());
    service.Freeze(bobId, true);
    // Sent while bob is frozen, so it has to be held for him: his log shows no calls before the
    // thaw and exactly one after it.
    ASSERT_EQ(alice.client->Call("ChatMessage", std::string("2"), CallTarget::Others),
              MultiplayerError::None);
    ASSERT_TRUE(
        WaitFor([&] { return alice.log.Has("left " + std::to_string(bobActor) + " inactive"); }));
    // Frozen, it has heard nothing yet and still believes itself in the room.
    EXPECT_TRUE(bob.client->InRoom());
    EXPECT_TRUE(bob.log.calls.empty());
    service.Freeze(bobId, false);
    ASSERT_TRUE(WaitFor([&] { return bob.log.Has("disconnected LinkLost"); }));
    EXPECT_EQ(bob.log.calls.size(), 1u);  // what was meant for it came first
    EXPECT_TRUE(bob.client->LocalPlayerInactive());
    // Bob is inactive rather than removed, so he can take his place again. None only says that the
    // request was accepted; the entry itself is waited for below.
    ASSERT_EQ(bob.client->ReconnectAndRejoin(), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return bob.client->InRoom(); }));
    EXPECT_TRUE(alice.log.Has("entered bob"));
}

TEST_P(InProcessOnlyTest, RequestsAndEventsTakeTheLatencyEachWay) {
    auto& service = static_cast<InProcessWorld&>(*world).service;
    service.SetLatency(0.25);
    Peer& alice = NewPeer("alice");
    ASSERT_EQ(alice.client->Connect(), MultiplayerError::None);
    EXPECT_EQ(alice.client->State(), MultiplayerState::Connecting);
    const double start = world->Now();
    ASSERT_TRUE(WaitFor([&] { return alice.client->IsConnectedAndReady(); }));
    // The request takes 0.25 s out and the answer 0.25 s back, 0.5 s in all. The clock moves in
    // steps of 0.01 s, so the tolerance allows three of them.
    EXPECT_NEAR(world->Now() - start, 0.5, 0.03);
    // The clock estimate cancels both the latency and the local clock's skew.
    ASSERT_TRUE(WaitFor([&] { return alice.client->ServiceTimeKnown(); }));
    // The tolerance is just over one pass. An estimate that ignored one leg of the latency would
    // be 0.25 s off and fail.
    EXPECT_NEAR(alice.client->ServiceTime(), world->Now(), 0.011);
}

TEST_P(InProcessOnlyTest, AScriptedPeerCanSendAnyEvent) {
    auto& service = static_cast<InProcessWorld&>(*world).service;
    Peer& alice = Connected("alice");
    ASSERT_EQ(alice.client->CreateRoom("Room_x", DuelOptions()), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return alice.client->InRoom(); }));
    const int id = InProcessMultiplayerService::BackendId(alice.client->Backend());
    // Events about players the room does not hold, and a second join, change nothing.
    MultiplayerEvent left;
    left.kind = MultiplayerEvent::Kind::PlayerLeft;
    left.actor = 77;
    service.InjectEvent(id, left);
    MultiplayerEvent master;
    master.kind = MultiplayerEvent::Kind::MasterSwitched;
    master.actor = 77;
    service.InjectEvent(id, master);
    MultiplayerEvent joined;
    joined.kind = MultiplayerEvent::Kind::Joined;
    service.InjectEvent(id, joined);
    MultiplayerEvent call;
    call.kind = MultiplayerEvent::Kind::Call;
    call.actor = 77;
    call.text = "\xff";
    service.InjectEvent(id, call);
    // The call is injected last, so the wait for its refusal gives the three earlier events their
    // turn before the checks that nothing changed.
    ASSERT_TRUE(WaitFor([&] { return alice.log.Has("refused Malformed"); }));
    EXPECT_TRUE(alice.client->InRoom());
    // Alice created the room and is its master; the injected switch to actor 77 must not take that
    // from her.
    EXPECT_TRUE(alice.client->IsMasterClient());
    EXPECT_FALSE(alice.log.Has("left 77"));
}

INSTANTIATE_TEST_SUITE_P(InProcess, InProcessOnlyTest, ::testing::Values(WorldFactory([] {
                             return std::make_unique<InProcessWorld>();
                         })));

}  // namespace
}  // namespace mptest
