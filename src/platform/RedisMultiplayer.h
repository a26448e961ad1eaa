#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/MultiplayerClient.h"

struct redisContext;

namespace platform {

// Where the Redis service listens.
struct RedisAddress {
    std::string host = "127.0.0.1";
    int port = 6379;
};

// "host:port", "host" (port 6379), ":port" or "redis://host:port"; nullopt for anything else.
std::optional<RedisAddress> ParseRedisAddress(std::string_view text);

// The name both connections of a client carry on the server (CLIENT LIST): "mp-", the
// application, its version and the user id, each cut to 128 characters of letters, digits and
// "_" (anything else becomes "_"), joined by "-".
std::string RedisConnectionName(const MultiplayerSettings& settings);

// The multiplayer service on Redis, spoken to with hiredis. Rooms and lobby entries are Redis
// data under "mp:APP:VERSION:" (one room's keys share the hash tag "{ROOM}", one lobby's the tag
// "{LOBBY}"); matchmaking and every change that touches more than one key run as one server-side
// Lua script, so two clients never see a half-made change. Each room keeps one stream of its
// events (joins, leaves, property changes, remote calls): members read it as it grows and a
// joiner or rejoiner takes the room's cached calls from its start. Presence is a key per member
// that expires unless its client's heartbeat renews it; the heartbeat also marks silent members
// inactive, removes those past their time to live and hands the master on. The service clock
// is the server's TIME, counted from an epoch the first client writes.
//
// Requests and the heartbeat run on a command thread of the backend's own; the room's stream is
// read on a second thread, which blocks on the server; both hand their events to the client's
// sink. The destructor stops and joins both.
class RedisMultiplayerBackend : public MultiplayerBackend {
  public:
    explicit RedisMultiplayerBackend(RedisAddress address, double timeoutSeconds = 5.0);
    ~RedisMultiplayerBackend() override;

    void Start(Sink sink) override;
    double LocalSeconds() const override;

    void Connect(const MultiplayerSettings& settings) override;
    void Disconnect() override;
    void JoinRandom(const std::string& lobby, const LobbyFilter& filter, int maxPlayers,
                    const MultiplayerTable& playerProperties) override;
    void CreateRoom(const std::string& name, const MultiplayerRoomOptions& options,
                    const MultiplayerTable& playerProperties) override;
    void JoinRandomOrCreate(const std::string& lobby, const LobbyFilter& filter, int maxPlayers,
                            const MultiplayerTable& playerProperties, const std::string& name,
                            const MultiplayerRoomOptions& options) override;
    void Rejoin(const std::string& room, int actor) override;
    void Leave() override;
    void SetRoomProperties(const MultiplayerTable& changes) override;
    void SetPlayerProperties(const MultiplayerTable& changes) override;
    void SetRoomOpen(bool open) override;
    void SendCall(const std::string& encodedCall, bool cached) override;
    void RemoveCachedCalls() override;

  private:
    struct Command;
    void Queue(std::function<void()> job);
    // One property write of `scope` ("room" or "player") on the command thread; a write the
    // server refuses for its size is reported as refused with `tooLarge` as its text.
    void SetProperties(const char* scope, const MultiplayerTable& changes, const char* tooLarge);
    void CommandLoop();
    void ReaderLoop();
    void Beat();
    void Lost(DisconnectCause cause);
    void CloseCommand();
    bool EnsureScripts();
    struct ReplyHolder;
    ReplyHolder Eval(int script, const std::vector<std::string>& args);
    void Joined(ReplyHolder& reply, int op, bool created);
    void Emit(MultiplayerEvent event);
    void StartReading(const std::string& room, const std::string& fromId);
    void StopReading();

    RedisAddress address_;
    double timeoutSeconds_;
    Sink sink_;
    MultiplayerSettings settings_;
    std::string prefix_;

    // Command thread state (that thread only, after Start).
    redisContext* command_ = nullptr;
    std::vector<std::string> shas_;
    double epoch_ = 0;
    std::string room_;
    int actor_ = 0;
    double nextBeat_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;      // the command thread
    std::condition_variable readWake_;  // the stream reader
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    // The stream the reader follows; `generation_` changes whenever it must drop what it reads.
    std::string readRoom_;
    std::string readFrom_;
    std::uint64_t generation_ = 0;
    std::string connectionName_ = "mp-";
    int readerFd_ = -1;  // the stream reader's socket while it has one
    std::thread commandThread_;
    std::thread readerThread_;
};

}  // namespace platform
