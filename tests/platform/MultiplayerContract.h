/*
 * Defines a parameterised suite that an implementation joins by supplying a factory for its World.
 * The fixture builds a fresh World for each test, and each peer joins a MultiplayerClient, running
 * on a backend from that World, to a Log that listens to it. A test sends a request, checks the
 * immediate error code, then pumps through WaitFor until the expected callback shows in a Log or
 * in the client's state. The load tests at the end add a Seeker as a second listener, which
 * searches again by itself until the players are paired.
 */
#pragma once

// The multiplayer service's contract, one suite run against each implementation: a World
// gives clients and the few test-only handles (cut a link, a scripted peer, the room list).

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "platform/MultiplayerClient.h"

namespace mptest {

using namespace platform;

// The tests see an implementation through this interface alone. Now and Patience are in seconds,
// while the two Ms values are in milliseconds and need dividing before they are compared with Now.
class World {
  public:
    virtual ~World() = default;
    // The caller owns the result; NewPeer moves it straight into the new client.
    virtual std::unique_ptr<MultiplayerBackend> NewBackend() = 0;
    // Lets a little time pass: virtual time for the in-process service, real time for Redis.
    virtual void Pass() = 0;
    // Upper bound for any wait, in the world's seconds.
    virtual double Patience() const = 0;
    // WaitFor and Wait loop until this clock passes a target, so Pass has to move it on; with a
    // clock that stands still they would never end.
    virtual double Now() const = 0;
    // Goes into the duel room's options as the time an inactive player keeps its place. The
    // time-to-live test waits this long, so Patience must be longer.
    virtual int PlayerTtlMs() const = 0;
    virtual int PresenceMs() const = 0;
    // Afterwards the others must see the player turn inactive, and the client itself must report
    // LinkLost. RestoreLink undoes the cut but does not rejoin; the tests call ReconnectAndRejoin
    // for that.
    virtual void CutLink(MultiplayerClient& client) = 0;
    virtual void RestoreLink(MultiplayerClient& client) = 0;
    virtual bool RoomExists(const std::string& room) = 0;
    // A scripted peer's remote call into a room, any bytes, as `actor`.
    virtual void InjectCall(const std::string& room, int actor, const std::string& payload,
                            bool cached) = 0;
    // The number of rooms each user holds an active place in, over the whole service.
    virtual std::map<std::string, int> ActivePlaces() = 0;
    // How many clients the load test starts.
    virtual int LoadClients() const { return 1001; }
};

// Every callback as a line of text, in arrival order.
class Log : public MultiplayerListener {
  public:
    // The text leaves out arguments and tables; the vectors below keep those for the tests that
    // compare them.
    std::vector<std::string> lines;
    std::vector<MultiplayerCall> calls;
    // Filled together with calls, so entry i is the sender of calls[i] for as long as neither is
    // cleared alone.
    std::vector<int> callSenders;
    std::vector<MultiplayerTable> roomChanges;
    std::vector<MultiplayerError> refused;

    // Compares whole lines, so "left 2" is not found in "left 2 inactive". The time-to-live test
    // depends on that difference.
    bool Has(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Has stays true after the first match, so waiting for the same callback a second time needs
    // the count.
    int CountOf(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    void OnConnectedToMaster() override { lines.push_back("connected"); }
    void OnDisconnected(DisconnectCause cause) override {
        lines.push_back("disconnected " + std::string(DisconnectCauseName(cause)));
    }
    void OnCreatedRoom() override { lines.push_back("created"); }
    // Only the code is kept, so the tests do not depend on the wording of the message.
    void OnCreateRoomFailed(int code, const std::string&) override {
        lines.push_back("create failed " + std::to_string(code));
    }
    void OnJoinedRoom() override { lines.push_back("joined"); }
    void OnJoinRandomFailed(int code, const std::string&) override {
        lines.push_back("random failed " + std::to_string(code));
    }
    void OnJoinRoomFailed(int code, const std::string&) override {
        lines.push_back("join failed " + std::to_string(code));
    }
    // In a room that does not publish user ids the id is empty and the line is "entered " with its
    // trailing space.
    void OnPlayerEntered(const MultiplayerPlayer& p) override {
        lines.push_back("entered " + p.userId);
    }
    void OnPlayerLeft(const MultiplayerPlayer& p) override {
        // "left 2 inactive" means player 2 still holds its place and may rejoin; a plain "left 2"
        // means the place is gone. A player that is cut off and never returns produces both, in
        // that order.
        lines.push_back("left " + std::to_string(p.actor) + (p.inactive ? " inactive" : ""));
    }
    void OnMasterSwitched(const MultiplayerPlayer& p) override {
        lines.push_back("master " + p.userId);
    }
    void OnLeftRoom() override { lines.push_back("left room"); }
    void OnRoomPropertiesChanged(const MultiplayerTable& changed) override {
        roomChanges.push_back(changed);
        lines.push_back("room properties");
    }
    void OnPlayerPropertiesChanged(const MultiplayerPlayer& p, const MultiplayerTable&) override {
        lines.push_back("player properties " + p.userId);
    }
    void OnCall(const MultiplayerPlayer& sender, const MultiplayerCall& call) override {
        calls.push_back(call);
        callSenders.push_back(sender.actor);
        lines.push_back("call " + call.method);
    }
    void OnRefused(MultiplayerError error, const std::string& message) override {
        refused.push_back(error);
        // Checked on every refusal in the suite: an error must come with some explanation.
        EXPECT_FALSE(message.empty());
        lines.push_back("refused " + std::string(MultiplayerErrorName(error)));
    }
};

// The client holds a pointer to the log. Being declared second, it is destroyed first, so the log
// is still there for it; a Peer must also stay at one address, which is why the fixture keeps
// peers behind unique_ptr.
struct Peer {
    Log log;
    std::unique_ptr<MultiplayerClient> client;
};

using WorldFactory = std::function<std::unique_ptr<World>()>;

// The version the clients of the running test connect with: the test's name and this process,
// so that no test, nor an earlier run of it, meets another's rooms on a shared server.
inline std::string ContractVersion() {
    // For a parameterised test the name includes the parameter's suffix, giving something like
    // "SomeTest/0-4711", so the suite's instances are kept apart as well.
    return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(::getpid());
}

// The calls a client accepts. Other names are refused as UnknownMethod, both when sending and when
// receiving, which the hostile-input test shows with a name that is not listed here.
inline const std::vector<std::string> kMethods = {"QJVInfo", "ChatMessage", "PauseGame"};
inline const std::string kLobby = "UserGameMode";
// Has to agree with the C0 and C1 values in DuelOptions; if only one side changes, no search finds
// a duel room.
inline const std::string kFilter = "C0=0 AND C1=2";

class MultiplayerContractTest : public ::testing::TestWithParam<WorldFactory> {
  protected:
    void SetUp() override { world = GetParam()(); }
    void TearDown() override {
        // The clients go before the world, since they run on backends that the world made.
        peers.clear();
        world.reset();
    }

    Peer& NewPeer(const std::string& userId) {
        auto peer = std::make_unique<Peer>();
        MultiplayerSettings settings;
        settings.appId = "contract";
        settings.version = ContractVersion();
        settings.userId = userId;
        settings.nickName = "nick-" + userId;
        settings.methods = kMethods;
        // The fixture's presenceMs counts only if it is set before the peer is made; zero or less
        // falls back to the world's value.
        settings.presenceMs = presenceMs > 0 ? presenceMs : world->PresenceMs();
        peer->client = std::make_unique<MultiplayerClient>(world->NewBackend(), settings);
        peer->client->AddListener(&peer->log);
        peers.push_back(std::move(peer));
        // The reference stays good when later peers make the vector grow, because only the
        // unique_ptr moves, not the Peer.
        return *peers.back();
    }

    void Pump() {
        // The engine is given a fixed 1/60 s however much time the world lets pass, so waits are
        // measured on the world's clock and not in frames.
        world->Pass();
        engine.Step(1.0 / 60);
    }

    // Pumps until `done` holds, at most the world's patience; true when it held.
    bool WaitFor(const std::function<bool()>& done) {
        const double until = world->Now() + world->Patience();
        // The condition is tested before the clock, so one that already holds costs no pump, and
        // the pump that runs past the limit is still followed by a last test. It may run many
        // times, so any side effect in it has to bear repeating.
        while (!done()) {
            if (world->Now() > until)
                return false;
            Pump();
        }
        return true;
    }

    // Waits the given world seconds.
    void Wait(double seconds) {
        // For what cannot be awaited by a callback: effects that nobody reports, and showing that
        // something does not arrive.
        const double until = world->Now() + seconds;
        while (world->Now() < until)
            Pump();
    }

    Peer& Connected(const std::string& userId) {
        Peer& peer = NewPeer(userId);
        // EXPECT is used because ASSERT cannot return from a function with a result. After a
        // failure the test therefore carries on with a peer that is not connected.
        EXPECT_EQ(peer.client->Connect(), MultiplayerError::None);
        EXPECT_TRUE(WaitFor([&] { return peer.client->IsConnectedAndReady(); })) << userId;
        return peer;
    }

    MultiplayerRoomOptions DuelOptions() const {
        MultiplayerRoomOptions options;
        options.maxPlayers = 2;
        options.playerTtlMs = world->PlayerTtlMs();
        options.lobby = kLobby;
        // The numbers are written as int64 so that they are stored as integers and compare equal
        // to the values the tests expect. A test that offers fewer lobby properties, such as the
        // one on cached calls, searches with a filter on just those.
        options.properties = {{"C0", std::int64_t{0}}, {"C1", std::int64_t{2}}};
        options.lobbyProperties = {"C0", "C1"};
        return options;
    }

    // A creates the room; B joins it through join-random with the duel filter.
    std::string Pair(Peer& a, Peer& b, MultiplayerRoomOptions options) {
        // The room is named after its creator, for example "Room_alice". The wait below looks for
        // "entered bob", so the second peer must be bob and the room must publish user ids; the
        // lobby should hold no other open room that fits the filter.
        const std::string room = "Room_" + a.client->Settings().userId;
        EXPECT_EQ(a.client->CreateRoom(room, options), MultiplayerError::None);
        EXPECT_TRUE(WaitFor([&] { return a.client->InRoom(); }));
        EXPECT_EQ(b.client->JoinRandom(kLobby, kFilter, 0), MultiplayerError::None);
        EXPECT_TRUE(WaitFor([&] { return b.client->InRoom() && a.log.Has("entered bob"); }))
            << "joiner heard: " << ::testing::PrintToString(b.log.lines)
            << "; creator heard: " << ::testing::PrintToString(a.log.lines);
        return room;
    }

    engine::Engine engine;
    std::unique_ptr<World> world;
    // The presence time of new clients when set; the world's otherwise.
    int presenceMs = 0;
    std::vector<std::unique_ptr<Peer>> peers;
};

// The local player's actor in its room; a failure (and -1) when it is in none.
inline int ActorOf(const Peer& peer) {
    const MultiplayerRoomSnapshot* room = peer.client->Room();
    if (room == nullptr) {
        ADD_FAILURE() << peer.client->Settings().userId << " is in no room";
        return -1;
    }
    return room->localActor;
}

inline MultiplayerBytes Picture(std::size_t bytes) {
    MultiplayerBytes picture(bytes);
    // Byte i is (31i + 7) modulo 256: 7, 38, 69 and so on, with 255 at i = 8 and 30 at i = 9. As
    // 31 is odd, all 256 values occur, zero included, before the pattern repeats, so data cut at a
    // zero byte would not compare equal.
    for (std::size_t i = 0; i < bytes; ++i)
        picture[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return picture;
}

TEST_P(MultiplayerContractTest, TwoPlayersMeetThroughTheFilterAndAnotherFilterFindsNone) {
    Peer& alice = Connected("alice");
    Peer& bob = Connected("bob");
    Peer& carol = Connected("carol");
    EXPECT_TRUE(alice.log.Has("connected"));

    // Nobody waits yet: the first search fails with the no-match code.
    ASSERT_EQ(alice.client->JoinRandom(kLobby, kFilter, 2), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return alice.log.Has("random failed 32760"); }));
    EXPECT_FALSE(alice.client->InRoom());

    // Bob is in no room yet. The properties are kept with the client and must travel with his
    // later join.
    bob.client->SetLocalPlayerProperties({{"UserName", std::string("Bob")}});
    const std::string room = Pair(alice, bob, DuelOptions());
    // The full list also fixes the order, "created" before "joined", and shows that the creator is
    // not told of its own entry.
    EXPECT_EQ(alice.log.lines, (std::vector<std::string>{"connected", "random failed 32760",
                                                         "created", "joined", "entered bob"}));
    EXPECT_TRUE(alice.client->IsMasterClient());
    EXPECT_FALSE(bob.client->IsMasterClient());
    ASSERT_NE(bob.client->MasterClient(), nullptr);
    EXPECT_EQ(bob.client->MasterClient()->userId, "alice");
    EXPECT_EQ(bob.client->Room()->name, room);
    EXPECT_EQ(bob.client->Room()->properties.at("C1"), MultiplayerValue(std::int64_t{2}));
    // The joiner's published card reached the creator.
    const MultiplayerPlayer* seen = alice.client->Player(ActorOf(bob));
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->userId, "bob");
    EXPECT_EQ(seen->nickName, "nick-bob");
    EXPECT_EQ(seen->properties.at("UserName"), MultiplayerValue(std::string("Bob")));

    // Another filter, or a full room, finds nothing.
    ASSERT_EQ(carol.client->JoinRandom(kLobby, "C0=1 AND C1=2", 0), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return carol.log.Has("random failed 32760"); }));
    ASSERT_EQ(carol.client->JoinRandom(kLobby, kFilter, 0), MultiplayerError::None);
    // The filter fits this time, but both of the two places are taken. The count must reach 2
    // because the first failure has already left the same line.
    ASSERT_TRUE(WaitFor([&] { return carol.log.CountOf("random failed 32760") == 2; }));
    EXPECT_FALSE(carol.client->InRoom());
}

TEST_P(MultiplayerContractTest, JoinRandomFillsTheOldestOpenVisibleRoom) {
    Peer& first = Connected("first");
    Peer& hidden = Connected("hidden");
    Peer& closed = Connected("closed");
    Peer& second = Connected("second");
    Peer& joiner = Connected("joiner");
    MultiplayerRoomOptions invisible = DuelOptions();
    invisible.isVisible = false;
    // The hidden and the closed room are made before Room_first, and each creation is awaited
    // before the next. If either flag were ignored, one of these older rooms would win the search.
    ASSERT_EQ(hidden.client->CreateRoom("Room_hidden", invisible), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return hidden.client->InRoom(); }));
    ASSERT_EQ(closed.client->CreateRoom("Room_closed", DuelOptions()), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return closed.client->InRoom(); }));
    ASSERT_EQ(closed.client->SetRoomOpen(false), MultiplayerError::None);
    ASSERT_EQ(first.client->CreateRoom("Room_first", DuelOptions()), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return first.client->InRoom(); }));
    ASSERT_EQ(second.client->CreateRoom("Room_second", DuelOptions()), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return second.client->InRoom(); }));
    // A taken name is refused with its code.
    Peer& copycat = Connected("copycat");
    // None means only that the request went out. The clash over the name is answered later,
    // through the callback.
    ASSERT_EQ(copycat.client->CreateRoom("Room_first", DuelOptions()), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return copycat.log.Has("create failed 32766"); }));

    ASSERT_EQ(joiner.client->JoinRandom(kLobby, kFilter, 2), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return joiner.client->InRoom(); }));
    EXPECT_EQ(joiner.client->Room()->name, "Room_first");
}

TEST_P(MultiplayerContractTest, AUserIdReachesOthersOnlyInARoomThatPublishesIt) {
    Peer& alice = Connected("alice");
    Peer& bob = Connected("bob");
    MultiplayerRoomOptions options = DuelOptions();
    options.publishUserId = false;
    ASSERT_EQ(alice.client->CreateRoom("Room_private", options), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return alice.client->InRoom(); }));
    ASSERT_EQ(bob.client->JoinRandom(kLobby, kFilter, 0), MultiplayerError::None);
    // With the id withheld, the creator's line is "entered " and nothing more, so Pair, which
    // waits for bob by name, cannot be used here.
    ASSERT_TRUE(WaitFor([&] { return bob.client->InRoom() && alice.log.Has("entered "); }));
    ASSERT_NE(bob.client->MasterClient(), nullptr);
    ASSERT_NE(bob.client->LocalPlayer(), nullptr);
    ASSERT_NE(alice.client->Player(ActorOf(bob)), nullptr);
    EXPECT_EQ(bob.client->MasterClient()->userId, "");
    EXPECT_EQ(bob.client->LocalPlayer()->userId, "bob");
    EXPECT_EQ(alice.client->Player(ActorOf(bob))->userId, "");
    EXPECT_EQ(alice.client->Player(ActorOf(bob))->nickName, "nick-bob");
}

TEST_P(MultiplayerContractTest, PropertiesMergeByKeyAndReportOnlyTheChangedKeys) {
    Peer& alice = Connected("alice");
    Peer& bob = Connected("bob");
    Pair(alice, bob, DuelOptions());
    const MultiplayerBytes record =
        Picture(300 * 1024);  // a round record or picture this size fits

    // What alice writes, and what both players must then hear of it. The two differ when a written
    // value equals the one already stored.
    struct Step {
        MultiplayerTable write;
        MultiplayerTable reported;
    };
    const std::vector<Step> steps = {
        {{{"currentRoundNo", std::int64_t{3}}, {"currentMode", std::string("SpeedMode")}},
         {{"currentRoundNo", std::int64_t{3}}, {"currentMode", std::string("SpeedMode")}}},
        // The unchanged key is left out of the report.
        {{{"currentRoundNo", std::int64_t{3}}, {"StartTime", 1234.5}}, {{"StartTime", 1234.5}}},
        {{{"QJVImageData", record}, {"AllChapterDownloaded", true}},
         {{"QJVImageData", record}, {"AllChapterDownloaded", true}}},
        // An empty value removes its key.
        {{{"currentMode", MultiplayerValue{}}}, {{"currentMode", MultiplayerValue{}}}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // Each write is awaited before the next, so after step i both logs hold exactly i + 1
        // reports and the last one belongs to this step.
        ASSERT_EQ(alice.client->SetRoomProperties(steps[i].write), MultiplayerError::None);
        // Reported to everyone, the writer included, in the order written.
        ASSERT_TRUE(WaitFor([&] {
            return alice.log.roomChanges.size() == i + 1 && bob.log.roomChanges.size() == i + 1;
        }));
        EXPECT_EQ(alice.log.roomChanges.back(), steps[i].reported);
        EXPECT_EQ(bob.log.roomChanges.back(), steps[i].reported);
    }
    // The sum of the steps: currentMode was set by the first and removed by the last, so it is
    // missing, while C0 and C1 from the room's creation are untouched.
    const MultiplayerTable whole = {
        {"C0", std::int64_t{0}}, {"C1", std::int64_t{2}},  {"currentRoundNo", std::int64_t{3}},
        {"StartTime", 1234.5},   {"QJVImageData", record}, {"AllChapterDownloaded", true}};
    ASSERT_TRUE(alice.client->InRoom() && bob.client->InRoom());
    EXPECT_EQ(bob.client->Room()->properties, whole);
    EXPECT_EQ(alice.client->Room()->properties, whole);

    // Player properties stay with the player; a rejoiner (below, through a new client of the
    // same user) and a joiner receive the whole tables.
    const MultiplayerBytes dp = Picture(250 * 1024);
    ASSERT_EQ(bob.client->SetLocalPlayerProperties({{"PlayerDP", dp}}), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return alice.log.Has("player properties bob"); }));
    const MultiplayerPlayer* bobSeen = alice.client->Player(ActorOf(bob));
    ASSERT_NE(bobSeen, nullptr);
    EXPECT_EQ(bobSeen->properties.at("PlayerDP"), MultiplayerValue(dp));
}

TEST_P(MultiplayerContractTest, CachedCallsReachALateJoinerInOrderAndUncachedOnlyThoseIn) {
    Peer& alice = Connected("alice");
    MultiplayerRoomOptions options = DuelOptions();
    // Leaves a place for carol, who joins later while alice and bob are both still in.
    options.maxPlayers = 3;
    options.lobbyProperties = {"C0"};
    ASSERT_EQ(alice.client->CreateRoom("Room_calls", options), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return alice.client->InRoom(); }));
    // The number in the argument makes the order visible: the second call carries
    // "diff2;2;1;1;True".
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(alice.client->Call(
                      "QJVInfo", "diff" + std::to_string(i) + ";" + std::to_string(i) + ";1;1;True",
                      CallTarget::OthersCached),
                  MultiplayerError::None);
    // Alice is alone, so this uncached call reaches nobody, and bob must not receive it when he
    // joins.
    ASSERT_EQ(alice.client->Call("ChatMessage", std::string("3"), CallTarget::Others),
              MultiplayerError::None);
    // The calls are in before anyone joins.
    Wait(0.3);

    Peer& bob = Connected("bob");
    ASSERT_EQ(bob.client->JoinRandom(kLobby, "C0=0", 0), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return bob.log.calls.size() == 3; }));
    // The room is announced before its cached calls are replayed, so a listener can rely on being
    // in the room when they arrive.
    EXPECT_EQ(bob.log.lines, (std::vector<std::string>{"connected", "joined", "call QJVInfo",
                                                       "call QJVInfo", "call QJVInfo"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bob.log.calls[i].argument, MultiplayerValue("diff" + std::to_string(i + 1) + ";" +
                                                              std::to_string(i + 1) + ";1;1;True"));
        EXPECT_EQ(bob.log.callSenders[i], ActorOf(alice));
        EXPECT_EQ(bob.log.calls[i].viewId, 1);
    }

    // Now in the room, an uncached call arrives, naming its sender; the sender hears nothing.
    ASSERT_EQ(alice.client->Call("ChatMessage", std::string("7"), CallTarget::Others),
              MultiplayerError::None);
    // Cached under bob, not alice, so it must survive the removal of alice's calls below and be
    // the one call that carol receives.
    ASSERT_EQ(bob.client->Call("PauseGame", true, CallTarget::OthersCached),
              MultiplayerError::None);
    // Bob has the three replayed calls and the new one; alice has only bob's. Neither log counts
    // its owner's own calls.
    ASSERT_TRUE(WaitFor([&] { return bob.log.calls.size() == 4 && alice.log.calls.size() == 1; }));
    EXPECT_EQ(bob.log.calls[3].method, "ChatMessage");
    EXPECT_EQ(alice.log.calls[0].method, "PauseGame");
    EXPECT_EQ(alice.log.calls[0].argument, MultiplayerValue(true));

    // Removed on request, a player's cached calls no longer reach a joiner.
    ASSERT_EQ(alice.client->RemoveOwnCachedCalls(), MultiplayerError::None);
    // The removal is not announced by any callback, so the test gives it time to take effect
    // before carol joins.
    Wait(0.3);
    Peer& carol = Connected("carol");
    ASSERT_EQ(carol.client->JoinRandom(kLobby, "C0=0", 0), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return carol.log.calls.size() == 1; }));
    EXPECT_EQ(carol.log.calls[0].method, "PauseGame");
    // The expected call may arrive ahead of a stray one, so the count is checked again after a
    // pause.
    Wait(0.3);
    EXPECT_EQ(carol.log.calls.size(), 1u);
}

TEST_P(MultiplayerContractTest, HostileInputIsRefusedAndTheRoomStaysUsable) {
    Peer& alice = Connected("alice");
    Peer& bob = Connected("bob");
    const std::string room = Pair(alice, bob, DuelOptions());
    // The scripted calls below go out under alice's number, which makes bob the one who receives
    // them.
    const int aliceActor = ActorOf(alice);

    // Refused before anything is sent.
    EXPECT_EQ(alice.client->SetRoomProperties({{"QJVImageData", Picture(600 * 1024)}}),
              MultiplayerError::TooLarge);
    EXPECT_EQ(alice.client->SetLocalPlayerProperties({{"PlayerDP", Picture(600 * 1024)}}),
              MultiplayerError::TooLarge);
    EXPECT_EQ(alice.client->Call("QJVInfo", Picture(600 * 1024), CallTarget::Others),
              MultiplayerError::TooLarge);
    EXPECT_EQ(alice.client->Call("FormatDisk", std::string("x"), CallTarget::Others),
              MultiplayerError::UnknownMethod);
    EXPECT_EQ(alice.client->JoinRandom(kLobby, "C0=0 OR 1=1", 0), MultiplayerError::Busy);

    // A client that skips its own checks is refused by the service.
    const MultiplayerBytes huge =
        EncodeCall({1, "QJVInfo", MultiplayerValue(Picture(kMaxPayloadBytes))});
    // Going to the backend directly passes by the client's size check. The picture alone fills
    // kMaxPayloadBytes, so the method name and the rest of the encoding take the call over the
    // limit.
    alice.client->Backend().SendCall(std::string(huge.begin(), huge.end()), true);
    // Each value is smaller than the 600 KiB refused above, but together they make a write of 800
    // KiB.
    alice.client->Backend().SetRoomProperties(
        {{"a", Picture(400 * 1024)}, {"b", Picture(400 * 1024)}});
    ASSERT_TRUE(WaitFor([&] { return alice.log.refused.size() == 2; }));
    EXPECT_EQ(alice.log.refused, (std::vector<MultiplayerError>{MultiplayerError::TooLarge,
                                                                MultiplayerError::TooLarge}));

    // A scripted peer sends what no client would.
    const MultiplayerBytes unknown = EncodeCall({1, "FormatDisk", MultiplayerValue(true)});
    // The lengths are given because the bytes contain zeros, where a plain C string would end. The
    // call to an unlisted method is encoded properly, so it must be refused for its name and not
    // as Malformed.
    const std::vector<std::pair<std::string, MultiplayerError>> hostile = {
        {"", MultiplayerError::Malformed},
        {std::string("\x01\x00\x00\x00\x07QJV", 8), MultiplayerError::Malformed},
        {std::string(unknown.begin(), unknown.end()), MultiplayerError::UnknownMethod},
        {std::string("\x01\x00\x00\x00\x07QJVInfo\x04\xff\xff\xff\x7f", 17),
         MultiplayerError::Malformed},
    };
    for (const auto& [payload, error] : hostile)
        world->InjectCall(room, aliceActor, payload, true);
    ASSERT_TRUE(WaitFor([&] { return bob.log.refused.size() == hostile.size(); }));
    // Refusals must come in the order the payloads were sent, one for each, so a bad payload
    // neither hides nor delays the next.
    for (std::size_t i = 0; i < hostile.size(); ++i)
        EXPECT_EQ(bob.log.refused[i], hostile[i].second) << i;
    EXPECT_TRUE(bob.log.calls.empty());

    // The room still carries calls and properties both ways.
    ASSERT_EQ(alice.client->Call("QJVInfo", std::string("d;1;1;1;True"), CallTarget::Others),
              MultiplayerError::None);
    ASSERT_EQ(bob.client->SetRoomProperties({{"StartTime", 99.0}}), MultiplayerError::None);
    ASSERT_TRUE(
        WaitFor([&] { return bob.log.calls.size() == 1 && !alice.log.roomChanges.empty(); }));
    EXPECT_TRUE(alice.client->InRoom());
    EXPECT_TRUE(bob.client->InRoom());
}

TEST_P(MultiplayerContractTest, ACutLinkKeepsThePlaceAndARejoinGetsTheTableAndTheCache) {
    Peer& alice = Connected("alice");
    Peer& bob = Connected("bob");
    Pair(alice, bob, DuelOptions());
    const int aliceActor = ActorOf(alice);
    ASSERT_EQ(alice.client->SetRoomProperties({{"StartTime", 50.0}}), MultiplayerError::None);
    // Alice hears b1 and b2 now and misses b3, which is sent while she is away. All three are
    // cached, so her rejoin must bring her the whole set and not just the missing one.
    ASSERT_EQ(bob.client->Call("QJVInfo", std::string("b1;1;1;1;True"), CallTarget::OthersCached),
              MultiplayerError::None);
    ASSERT_EQ(bob.client->Call("QJVInfo", std::string("b2;2;1;1;True"), CallTarget::OthersCached),
              MultiplayerError::None);
    ASSERT_TRUE(
        WaitFor([&] { return alice.log.calls.size() == 2 && !bob.log.roomChanges.empty(); }));

    // The master's link goes: it turns inactive, the master moves, the client notices the loss.
    world->CutLink(*alice.client);
    // Three separate consequences of the cut are awaited together, because no order between the
    // two players' callbacks is promised.
    ASSERT_TRUE(WaitFor([&] {
        return bob.log.Has("left " + std::to_string(aliceActor) + " inactive") &&
               bob.log.Has("master bob") && alice.log.Has("disconnected LinkLost");
    }));
    EXPECT_TRUE(bob.client->IsMasterClient());
    EXPECT_TRUE(alice.client->LocalPlayerInactive());
    // Being inactive is not being in the room: the place is still reserved, but the client counts
    // as outside until it has rejoined.
    EXPECT_FALSE(alice.client->InRoom());
    ASSERT_NE(bob.client->Player(aliceActor), nullptr);
    EXPECT_TRUE(bob.client->Player(aliceActor)->inactive);
    // Meanwhile the room moves on.
    ASSERT_EQ(bob.client->Call("QJVInfo", std::string("b3;3;1;1;True"), CallTarget::OthersCached),
              MultiplayerError::None);
    Wait(0.2);

    world->RestoreLink(*alice.client);
    // With the earlier two calls dropped from the log, a count of three can only come from the
    // replay after the rejoin.
    alice.log.calls.clear();
    ASSERT_EQ(alice.client->ReconnectAndRejoin(), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return alice.client->InRoom() && alice.log.calls.size() == 3; }));
    EXPECT_TRUE(bob.log.Has("entered alice"));
    EXPECT_FALSE(alice.client->LocalPlayerInactive());
    // The same actor number shows that she got her old place back and did not enter as a new
    // player.
    EXPECT_EQ(ActorOf(alice), aliceActor);
    EXPECT_EQ(alice.client->Room()->properties.at("StartTime"), MultiplayerValue(50.0));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(alice.log.calls[i].argument,
                  MultiplayerValue("b" + std::to_string(i + 1) + ";" + std::to_string(i + 1) +
                                   ";1;1;True"));
    // The role of master stays with bob, who took it over when she dropped out; coming back does
    // not return it.
    EXPECT_FALSE(alice.client->IsMasterClient());
    // Calls flow again.
    ASSERT_EQ(bob.client->Call("ChatMessage", std::string("1"), CallTarget::Others),
              MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return alice.log.calls.size() == 4; }));
}

TEST_P(MultiplayerContractTest, AfterItsTimeToLiveAnInactivePlayerLeavesAgainAndCannotRejoin) {
    Peer& alice = Connected("alice");
    Peer& bob = Connected("bob");
    Pair(alice, bob, DuelOptions());
    const int bobActor = ActorOf(bob);
    ASSERT_EQ(bob.client->Call("QJVInfo", std::string("x;1;1;1;True"), CallTarget::OthersCached),
              MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return alice.log.calls.size() == 1; }));

    world->CutLink(*bob.client);
    const std::string inactive = "left " + std::to_string(bobActor) + " inactive";
    ASSERT_TRUE(WaitFor([&] { return alice.log.Has(inactive); }));
    const double since = world->Now();
    // Waits for the second, final line. The earlier "left ... inactive" does not satisfy it, as
    // Has compares whole lines.
    ASSERT_TRUE(WaitFor([&] { return alice.log.Has("left " + std::to_string(bobActor)); }));
    // The clock was read only once alice had heard of the cut, slightly after the service knew, so
    // a tenth is allowed. With a time to live of 2000 ms, at least 1.8 s must have passed.
    EXPECT_GE(world->Now() - since, world->PlayerTtlMs() / 1000.0 * 0.9);
    EXPECT_EQ(alice.client->Player(bobActor), nullptr);
    EXPECT_TRUE(alice.client->IsMasterClient());

    world->RestoreLink(*bob.client);
    // The rejoin is asked for only after the client has itself reported the loss of its link.
    ASSERT_TRUE(WaitFor([&] { return bob.log.Has("disconnected LinkLost"); }));
    ASSERT_EQ(bob.client->ReconnectAndRejoin(), MultiplayerError::None);
    // The refusal concerns the room alone: the client stays connected and ready for another
    // search.
    ASSERT_TRUE(WaitFor([&] { return bob.log.Has("join failed 32758"); }));
    EXPECT_FALSE(bob.client->InRoom());
    EXPECT_TRUE(bob.client->IsConnectedAndReady());

    // The player who left for good took its cached calls along.
    Peer& carol = Connected("carol");
    // The room holds two, so carol can enter only because bob's place has been given up.
    ASSERT_EQ(carol.client->JoinRandom(kLobby, kFilter, 0), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return carol.client->InRoom(); }));
    Wait(0.3);
    EXPECT_TRUE(carol.log.calls.empty());
}

TEST_P(MultiplayerContractTest, LeavingMovesTheMasterAndTheLastOneTakesTheRoomAlong) {
    Peer& alice = Connected("alice");
    Peer& bob = Connected("bob");
    const std::string room = Pair(alice, bob, DuelOptions());
    const int aliceActor = ActorOf(alice);
    ASSERT_EQ(alice.client->LeaveRoom(), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return alice.log.Has("left room") && bob.log.Has("master bob"); }));
    EXPECT_TRUE(bob.log.Has("left " + std::to_string(aliceActor)));
    // Leaving on purpose gives the place up at once, without the inactive stage that a cut link
    // goes through.
    EXPECT_FALSE(bob.log.Has("left " + std::to_string(aliceActor) + " inactive"));
    EXPECT_TRUE(alice.client->IsConnectedAndReady());
    EXPECT_TRUE(world->RoomExists(room));

    ASSERT_EQ(bob.client->LeaveRoom(), MultiplayerError::None);
    ASSERT_TRUE(WaitFor([&] { return bob.log.Has("left room"); }));
    // The removal of an empty room is not reported to anyone, so it gets a moment before the
    // check.
    Wait(0.2);
    EXPECT_FALSE(world->RoomExists(room));
    // Answered at once by the return value; no callback is needed to learn that there is no room
    // to leave.
    EXPECT_EQ(bob.client->LeaveRoom(), MultiplayerError::NotInRoom);
}

TEST_P(MultiplayerContractTest, TheServiceClockAgreesBetweenClientsAndTrafficMovesTheAck) {
    // Made without connecting, so that the clock can be checked before the service has been heard
    // from: unknown, and reading exactly zero.
    Peer& alice = NewPeer("alice");
    EXPECT_FALSE(alice.client->ServiceTimeKnown());
    EXPECT_EQ(alice.client->ServiceTime(), 0.0);
    ASSERT_EQ(alice.client->Connect(), MultiplayerError::None);
    Peer& bob = Connected("bob");
    ASSERT_TRUE(WaitFor(
        [&] { return alice.client->ServiceTimeKnown() && bob.client->ServiceTimeKnown(); }));
    Wait(1.5);  // a few pings each
    for (int i = 0; i < 5; ++i) {
        // Both clocks are read with no pump in between, so the 5 ms allowance covers the
        // difference between the two estimates and not time that passed in the test.
        const double a = alice.client->ServiceTime();
        const double b = bob.client->ServiceTime();
        EXPECT_NEAR(a, b, 0.005);
        EXPECT_GT(a, 0.0);
        Pump();
    }
    // The test itself sends nothing during the following wait, so the client's own pings have to
    // move this value.
    const std::int64_t ack = alice.client->AckTime();
    Wait(1.2);
    EXPECT_GT(alice.client->AckTime(), ack);
    EXPECT_GE(alice.client->ServiceTime(), 1.0);
}

// A searcher as the duel search uses the service: join-random with the duel filter or create,
// and search again when the opponent goes.
class Seeker : public MultiplayerListener {
  public:
    Seeker(MultiplayerClient& client, MultiplayerRoomOptions options)
        : client_(client), options_(std::move(options)) {}
    void Search() {
        // The counter gives each search a new room name, "Room_u7_1" and then "Room_u7_2", so a
        // room remaining from an earlier attempt cannot cause a name clash.
        client_.JoinRandomOrCreate(
            kLobby, kFilter, 2,
            "Room_" + client_.Settings().userId + "_" + std::to_string(++attempt_), options_);
    }
    void OnConnectedToMaster() override {
        // The flag is set after the search has been sent, so RunMatchmaking can take it as a sign
        // that a join is under way.
        Search();
        searched = true;
    }
    bool searched = false;
    void OnJoinRandomFailed(int, const std::string&) override { Search(); }
    void OnPlayerLeft(const MultiplayerPlayer&) override {
        // Leaving leads to OnLeftRoom, which starts the next search. The inactive flag is not
        // looked at, so a partner who merely lost its link is given up too; the check skips a
        // report that comes when the client is already out of the room.
        if (client_.InRoom())
            client_.LeaveRoom();
    }
    void OnLeftRoom() override { Search(); }

  private:
    MultiplayerClient& client_;
    MultiplayerRoomOptions options_;
    int attempt_ = 0;
};

// Starts the world's load of searchers at once, every `dropEvery`-th dropping mid-join (none
// for 0), and checks that those who stay end in pairs, one waiting alone when they are odd.
inline void RunMatchmaking(World& world, std::vector<std::unique_ptr<Peer>>& peers,
                           const std::function<Peer&(const std::string&)>& newPeer,
                           const std::function<bool(const std::function<bool()>&)>& waitFor,
                           MultiplayerRoomOptions options, int dropEvery) {
    const int n = world.LoadClients();
    std::vector<std::unique_ptr<Seeker>> seekers;
    std::vector<Peer*> stayers;
    std::vector<Peer*> dropping;
    // With 1001 clients and dropEvery 10, numbers 9, 19 up to 999 drop: 100 go and 901 stay, to
    // end as 450 pairs and one alone. With 0 all stay, and the test for 0 comes first so that no
    // division by it takes place.
    for (int i = 0; i < n; ++i) {
        Peer& peer = newPeer("u" + std::to_string(i));
        seekers.push_back(std::make_unique<Seeker>(*peer.client, options));
        peer.client->AddListener(seekers.back().get());
        peer.client->Connect();
        (dropEvery > 0 && i % dropEvery == dropEvery - 1 ? dropping : stayers).push_back(&peer);
    }
    // The dropping ones go as soon as their join is on its way: between its sending and
    // its answer.
    std::map<Peer*, Seeker*> seekerOf;
    // Peers and seekers are matched by index, so peers has to be empty when this function is
    // called.
    for (std::size_t i = 0; i < peers.size(); ++i)
        seekerOf[peers[i].get()] = seekers[i].get();
    std::size_t dropped = 0;
    ASSERT_TRUE(waitFor([&] {
        for (Peer* peer : dropping) {
            // The condition runs on every pump, and a dropped peer's client is null from then on,
            // so each is dropped and counted once. With nobody to drop, 0 equals 0 and the wait
            // ends at once.
            if (peer->client && seekerOf[peer]->searched) {
                EXPECT_EQ(peer->client->State(), MultiplayerState::Joining);
                peer->client.reset();
                ++dropped;
            }
        }
        return dropped == dropping.size();
    }));
    // Only those who stay are counted. One whose partner has dropped therefore stands alone in its
    // room, and the load is not settled until it has left and found another partner.
    const auto settled = [&] {
        std::map<std::string, int> perRoom;
        for (Peer* peer : stayers) {
            if (!peer->client->InRoom())
                return false;
            ++perRoom[peer->client->Room()->name];
        }
        int pairs = 0;
        int alone = 0;
        for (const auto& [room, count] : perRoom) {
            if (count == 2)
                ++pairs;
            else if (count == 1)
                ++alone;
            else
                return false;
        }
        return pairs == static_cast<int>(stayers.size()) / 2 &&
               alone == static_cast<int>(stayers.size()) % 2;
    };
    ASSERT_TRUE(waitFor(settled));
    // Each pair sees itself alone together: the other member is active and is the partner.
    for (Peer* peer : stayers) {
        // A player still listed as inactive would be a dropped client that holds the place of a
        // real partner.
        const MultiplayerRoomSnapshot* room = peer->client->Room();
        ASSERT_NE(room, nullptr);
        for (const MultiplayerPlayer& player : room->players)
            EXPECT_FALSE(player.inactive) << room->name;
    }
    // None holds a place in two rooms, as the service itself counts.
    for (const auto& [user, places] : world.ActivePlaces())
        EXPECT_EQ(places, 1) << user;
}

// The load runs with the default presence time, so that a machine under load does not count
// slow clients as gone.
TEST_P(MultiplayerContractTest, ThousandSearchersEndInPairsAndTheOddOneWaits) {
    // Must be set before RunMatchmaking, since NewPeer reads it as each client is made.
    presenceMs = MultiplayerSettings{}.presenceMs;
    // With the usual 1001 clients and nobody dropping, this has to end in 500 pairs and one player
    // waiting.
    RunMatchmaking(
        *world, peers, [this](const std::string& id) -> Peer& { return NewPeer(id); },
        [this](const std::function<bool()>& done) { return WaitFor(done); }, DuelOptions(), 0);
}

TEST_P(MultiplayerContractTest, ThousandSearchersPairUpWhileATenthDropMidJoin) {
    presenceMs = MultiplayerSettings{}.presenceMs;
    RunMatchmaking(
        *world, peers, [this](const std::string& id) -> Peer& { return NewPeer(id); },
        [this](const std::function<bool()>& done) { return WaitFor(done); }, DuelOptions(), 10);
}

}  // namespace mptest
