#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/MultiplayerTypes.h"

namespace platform {

// Receives the client's callbacks, always on the main loop (the engine's hand-off phase), in
// the order the service produced them. Every body does nothing by default. A listener added
// or removed during a callback takes effect from the next callback.
class MultiplayerListener {
  public:
    virtual ~MultiplayerListener() = default;

    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(DisconnectCause) {}
    // The local player created the room; OnJoinedRoom follows.
    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
    // Also after a rejoin; the room's whole table and players are known by then, and the
    // room's cached calls follow as OnCall, in sending order.
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRandomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
    // Another player entered, or came back within its time to live.
    virtual void OnPlayerEntered(const MultiplayerPlayer&) {}
    // Another player lost its link (`inactive` set: its place is kept) or left for good (after
    // its time to live, or by leaving): the second case also follows the first.
    virtual void OnPlayerLeft(const MultiplayerPlayer&) {}
    virtual void OnMasterSwitched(const MultiplayerPlayer& /*newMaster*/) {}
    virtual void OnLeftRoom() {}
    // Only the keys the write changed, with their new values (an empty value: removed).
    virtual void OnRoomPropertiesChanged(const MultiplayerTable& /*changed*/) {}
    virtual void OnPlayerPropertiesChanged(const MultiplayerPlayer&,
                                           const MultiplayerTable& /*changed*/) {}
    virtual void OnCall(const MultiplayerPlayer& /*sender*/, const MultiplayerCall&) {}
    // A request of this client or a message from another one was refused; the room and the
    // client stay usable.
    virtual void OnRefused(MultiplayerError, const std::string& /*message*/) {}
};

// A room as the service reports it to a joiner: everything it needs, taken in one step.
struct MultiplayerRoomSnapshot {
    std::string name;
    int maxPlayers = 2;
    int playerTtlMs = 0;
    bool isOpen = true;
    bool isVisible = true;
    int masterActor = 0;
    int localActor = 0;
    MultiplayerTable properties;
    std::vector<MultiplayerPlayer> players;
    // The cached calls, in sending order: sender and encoded call.
    std::vector<std::pair<int, std::string>> cachedCalls;
};

// What a backend tells the client; produced on any thread.
struct MultiplayerEvent {
    enum class Kind {
        Connected,
        Disconnected,   // cause
        Joined,         // snapshot; created
        JoinFailed,     // op (0 random, 1 create, 2 join or rejoin), error, text
        PlayerEntered,  // player
        PlayerLeft,     // actor, inactive
        MasterSwitched,
        RoomProperties,    // actor (writer), table
        PlayerProperties,  // actor (whose), table
        Call,              // actor, payload (encoded call)
        LeftRoom,
        Refused,  // error, text
        Clock,    // serverSeconds, sentAt, receivedAt (local seconds)
    };
    Kind kind = Kind::Connected;
    DisconnectCause cause = DisconnectCause::None;
    int op = 0;
    bool created = false;
    bool inactive = false;
    int actor = 0;
    MultiplayerError error = MultiplayerError::None;
    std::string text;
    std::shared_ptr<MultiplayerRoomSnapshot> snapshot;
    MultiplayerPlayer player;
    MultiplayerTable table;
    double serverSeconds = 0;
    double sentAt = 0;
    double receivedAt = 0;

    // A request refused (size, payload, method), and a join step (`op` as above) that failed.
    static MultiplayerEvent Refusal(MultiplayerError error, std::string text) {
        MultiplayerEvent event;
        event.kind = Kind::Refused;
        event.error = error;
        event.text = std::move(text);
        return event;
    }
    static MultiplayerEvent JoinFailure(int op, MultiplayerError error, std::string text) {
        MultiplayerEvent event;
        event.kind = Kind::JoinFailed;
        event.op = op;
        event.error = error;
        event.text = std::move(text);
        return event;
    }
};

class MultiplayerClient;

// The transport and the room logic behind one client. Requests are called on the main loop and
// return at once; their outcomes come back as events through the sink, from any thread.
class MultiplayerBackend {
  public:
    using Sink = std::function<void(MultiplayerEvent)>;
    virtual ~MultiplayerBackend() = default;

    virtual void Start(Sink sink) = 0;
    // The local clock the clock samples are taken on, in seconds.
    virtual double LocalSeconds() const = 0;

    virtual void Connect(const MultiplayerSettings& settings) = 0;
    virtual void Disconnect() = 0;
    virtual void JoinRandom(const std::string& lobby, const LobbyFilter& filter, int maxPlayers,
                            const MultiplayerTable& playerProperties) = 0;
    virtual void CreateRoom(const std::string& name, const MultiplayerRoomOptions& options,
                            const MultiplayerTable& playerProperties) = 0;
    // Join-random, and when nothing matches the room is created, in the same atomic step.
    virtual void JoinRandomOrCreate(const std::string& lobby, const LobbyFilter& filter,
                                    int maxPlayers, const MultiplayerTable& playerProperties,
                                    const std::string& name,
                                    const MultiplayerRoomOptions& options) = 0;
    virtual void Rejoin(const std::string& room, int actor) = 0;
    virtual void Leave() = 0;
    virtual void SetRoomProperties(const MultiplayerTable& changes) = 0;
    virtual void SetPlayerProperties(const MultiplayerTable& changes) = 0;
    virtual void SetRoomOpen(bool open) = 0;
    virtual void SendCall(const std::string& encodedCall, bool cached) = 0;
    virtual void RemoveCachedCalls() = 0;
};

// The client state the game asks.
enum class MultiplayerState {
    Disconnected,
    Connecting,
    ConnectedToMaster,  // connected and ready, not in a room
    Joining,
    Joined,
    Leaving,
};

// The multiplayer client: connection, lobby join-random, room creation, properties, remote
// calls, leaving and rejoining, and the service clock. Requests return None when they were
// sent (their outcome comes as a callback) or the reason they were refused unsent.
//
// Callbacks arrive on the main loop: the backend hands each event to `post` (by default the
// current engine's main-loop hand-off, MainLoop::Post, captured at construction), and the
// client applies it to its state there before the listeners hear of it. The client must go
// before the engine it posts to. Main loop only, except that the backend may call in from its
// own threads through the sink.
class MultiplayerClient {
  public:
    using Post = std::function<void(std::function<void()>)>;

    MultiplayerClient(std::unique_ptr<MultiplayerBackend> backend, MultiplayerSettings settings,
                      Post post = nullptr);
    ~MultiplayerClient();
    MultiplayerClient(const MultiplayerClient&) = delete;
    MultiplayerClient& operator=(const MultiplayerClient&) = delete;

    void AddListener(MultiplayerListener* listener);
    void RemoveListener(MultiplayerListener* listener);

    MultiplayerError Connect();
    void Disconnect();
    MultiplayerError JoinRandom(const std::string& lobby, const std::string& filter,
                                int maxPlayers);
    MultiplayerError CreateRoom(const std::string& name, const MultiplayerRoomOptions& options);
    // Join-random, or, when nothing matches, the room created in the same step, so that two
    // searchers never both wait alone: OnJoinedRoom (after OnCreatedRoom when it was created).
    MultiplayerError JoinRandomOrCreate(const std::string& lobby, const std::string& filter,
                                        int maxPlayers, const std::string& name,
                                        const MultiplayerRoomOptions& options);
    // After a lost link: connect again and take back the local player's place in the room it
    // was in. OnJoinedRoom, or OnJoinRoomFailed when the place is gone.
    MultiplayerError ReconnectAndRejoin();
    MultiplayerError LeaveRoom();
    MultiplayerError SetRoomProperties(const MultiplayerTable& changes);
    // Before joining, the table is kept and published with the join; in a room it is merged by
    // key as room properties are.
    MultiplayerError SetLocalPlayerProperties(const MultiplayerTable& changes);
    // The master closes the room to newcomers (or opens it again).
    MultiplayerError SetRoomOpen(bool open);
    MultiplayerError Call(const std::string& method, const MultiplayerValue& argument,
                          CallTarget target, int viewId = 1);
    MultiplayerError RemoveOwnCachedCalls();

    MultiplayerState State() const { return state_; }
    bool IsConnectedAndReady() const {
        return state_ == MultiplayerState::ConnectedToMaster || state_ == MultiplayerState::Joined;
    }
    bool InRoom() const { return state_ == MultiplayerState::Joined; }
    bool IsMasterClient() const;
    // The local player lost its link while in a room, so its place is kept for rejoining.
    bool LocalPlayerInactive() const { return localInactive_; }
    const MultiplayerRoomSnapshot* Room() const { return InRoom() ? &room_ : nullptr; }
    const MultiplayerPlayer* Player(int actor) const;
    const MultiplayerPlayer* MasterClient() const;
    const MultiplayerPlayer* LocalPlayer() const;
    const MultiplayerTable& LocalPlayerProperties() const { return localProperties_; }
    const MultiplayerSettings& Settings() const { return settings_; }
    void SetNickName(std::string nickName) { settings_.nickName = std::move(nickName); }

    // Service time in seconds, shared by every client of the service: estimated from the ping
    // replies (the one with the shortest round trip of the latest eight), 0 until the first.
    double ServiceTime() const;
    bool ServiceTimeKnown() const { return clockKnown_; }
    // Grows, and only grows, whenever anything arrives from the service (a reply, an event or a
    // ping answer): a link watch compares it between checks.
    std::int64_t AckTime() const { return ackTime_; }

    MultiplayerBackend& Backend() { return *backend_; }

  private:
    struct Shared;
    void Deliver();
    void Apply(MultiplayerEvent& event);
    void ApplyJoined(MultiplayerEvent& event);
    void DispatchCall(int sender, const std::string& payload);
    template <typename F>
    void Tell(F&& f);
    bool MethodKnown(const std::string& method) const;
    MultiplayerError CheckCreate(const std::string& name,
                                 const MultiplayerRoomOptions& options) const;

    std::unique_ptr<MultiplayerBackend> backend_;
    MultiplayerSettings settings_;
    std::shared_ptr<Shared> shared_;
    std::vector<MultiplayerListener*> listeners_;
    MultiplayerState state_ = MultiplayerState::Disconnected;
    bool localInactive_ = false;
    bool rejoining_ = false;
    MultiplayerRoomSnapshot room_;
    std::string lastRoom_;
    int lastActor_ = 0;
    MultiplayerTable localProperties_;
    bool clockKnown_ = false;
    double clockOffset_ = 0;
    std::deque<std::pair<double, double>> clockSamples_;  // round trip, offset
    std::int64_t ackTime_ = 0;
};

}  // namespace platform
