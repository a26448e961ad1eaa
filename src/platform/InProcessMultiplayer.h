#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/MultiplayerClient.h"

namespace platform {

// The multiplayer service held in this process, for deterministic tests: the same rooms,
// lobbies, properties, cached calls, presence and time to live as the Redis service, on a
// virtual clock that moves only in Advance. Every message between a client and the service
// takes `latency` seconds each way; a link can be cut (nothing passes; each side notices after
// the presence time) and a client frozen (it sends and hears nothing, as an app stuck in the
// background; what was meant for it waits). A scripted peer can hand any event or payload to
// any client. Single-threaded: the service, its backends and their clients live on one thread.
class InProcessMultiplayerService {
  public:
    explicit InProcessMultiplayerService(double latencySeconds = 0.0);
    ~InProcessMultiplayerService();
    InProcessMultiplayerService(const InProcessMultiplayerService&) = delete;
    InProcessMultiplayerService& operator=(const InProcessMultiplayerService&) = delete;

    // A new client's backend; its id is BackendId of it.
    std::unique_ptr<MultiplayerBackend> NewBackend();
    static int BackendId(MultiplayerBackend& backend);

    // Moves the virtual clock and carries out, in due order, every message and expiry due by
    // then, including those that the carried-out ones cause.
    void Advance(double seconds);
    double Now() const { return now_; }
    void SetLatency(double oneWaySeconds) { latency_ = oneWaySeconds; }
    // A client's local clock runs this far ahead of the service's (for the clock estimate).
    void SetClockSkew(int client, double seconds);

    void CutLink(int client);
    void RestoreLink(int client);
    void Freeze(int client, bool frozen);

    // The scripted peer: a remote call with any payload into a room as `actor`, and any event
    // straight to a client.
    void InjectCall(const std::string& room, int actor, const std::string& payload, bool cached);
    void InjectEvent(int client, MultiplayerEvent event);

    bool RoomExists(const std::string& room) const;
    std::vector<std::string> RoomNames() const;
    // The actors of a room, active or not (an empty list when there is no such room).
    std::vector<int> RoomActors(const std::string& room) const;
    // How many rooms each user holds an active place in.
    std::map<std::string, int> ActivePlaces() const;

  private:
    friend class InProcessBackend;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    double now_ = 0;
    double latency_ = 0;
};

}  // namespace platform
