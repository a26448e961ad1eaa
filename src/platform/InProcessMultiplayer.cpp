/*
 * Runs a multiplayer service and its clients in one process on virtual time, so that latency, lost
 * links, frozen clients and skewed clocks can be produced at will. A backend method does not
 * change a room itself: it queues a request, which after the latency works on the shared rooms and
 * clients and queues events, which after another latency reach the client's sink. The queue moves
 * only inside Advance, which runs due tasks in order and between them sweeps for silent members,
 * expired places and pings. Backends keep a reference to the service state, so the service must
 * outlive them.
 */
#include "platform/InProcessMultiplayer.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// A player's place in a room. It outlives the client's connection: while inactive it keeps the
// user id, by which Rejoin recognises its owner, and the properties.
struct Member {
    int client = 0;  // 0 while inactive with no client bound
    std::string userId;
    std::string nickName;
    bool inactive = false;
    double inactiveSince = 0;
    MultiplayerTable properties;
};

struct Room {
    std::string name;
    std::string lobby;
    std::uint64_t seq = 0;
    MultiplayerRoomOptions options;
    std::map<std::string, std::string> lobbyText;
    MultiplayerTable properties;
    std::map<int, Member> members;
    // 0 until the first player enters; it can name an inactive player while nobody in the room is
    // active.
    int master = 0;
    // Only counts up, so the number of a player who left is not given to another, and 0 stays free
    // to mean no actor.
    int nextActor = 1;
    // Sender's actor number and payload, in the order the calls arrived; joining players get them
    // in their snapshot.
    std::vector<std::pair<int, std::string>> cache;

    bool HasActive() const {
        return std::any_of(members.begin(), members.end(),
                           [](const auto& m) { return !m.second.inactive; });
    }
};

// The service's record of one client. The room name and actor number can be out of date after the
// place is gone, so requests resolve them through RoomOf.
struct Client {
    MultiplayerBackend::Sink sink;
    bool connected = false;
    bool cut = false;
    bool frozen = false;
    double skew = 0;
    double lastHeard = 0;
    double nextPing = 0;
    int presenceMs = 4000;
    std::string userId;
    std::string nickName;
    std::string room;
    int actor = 0;
    std::vector<MultiplayerEvent> held;  // while frozen
};

struct Task {
    double due;
    // Breaks ties between tasks due at the same time, so they run in the order they were
    // scheduled.
    std::uint64_t seq;
    std::function<void()> work;
};

}  // namespace

struct InProcessMultiplayerService::Impl {
    InProcessMultiplayerService* self = nullptr;
    std::map<int, Client> clients;
    std::map<std::string, Room> rooms;
    std::vector<Task> tasks;
    std::uint64_t taskSeq = 0;
    std::uint64_t roomSeq = 0;
    int nextClient = 1;

    double Now() const { return self->now_; }

    void Schedule(double delay, std::function<void()> work) {
        tasks.push_back({Now() + std::max(0.0, delay), taskSeq++, std::move(work)});
    }

    // An event on its way to a client: lost on a cut link, held while the client is frozen.
    void Send(int id, MultiplayerEvent event) {
        Schedule(self->latency_, [this, id, event = std::move(event)]() mutable {
            // The client is looked up on arrival, not when the event is sent, so a cut made in
            // between loses the event, and a link restored in time still delivers it.
            const auto found = clients.find(id);
            if (found == clients.end() || found->second.cut)
                return;
            if (found->second.frozen) {
                found->second.held.push_back(std::move(event));
                return;
            }
            // Stamped at delivery in the client's own clock, to go with sentAt, which PingNow
            // reads from the same clock.
            if (event.kind == MultiplayerEvent::Kind::Clock)
                event.receivedAt = Now() + found->second.skew;
            found->second.sink(std::move(event));
        });
    }

    // A request on its way to the service: lost on a cut link or from a frozen client.
    void Request(int id, std::function<void(Client&)> work) {
        const auto found = clients.find(id);
        // The link is checked here at sending and again on arrival; freezing is checked only here,
        // so a request sent before the freeze still gets through.
        if (found == clients.end() || found->second.cut || found->second.frozen)
            return;
        Schedule(self->latency_, [this, id, work = std::move(work)] {
            const auto c = clients.find(id);
            if (c == clients.end() || c->second.cut)
                return;
            c->second.lastHeard = Now();
            work(c->second);
        });
    }

    // The user id is filled in only when the room publishes ids or the viewer looks at its own
    // place. Events for several members pass viewer 0, which is no actor, so they hide the id
    // unless it is published.
    MultiplayerPlayer PlayerOf(const Room& room, int actor, const Member& m, int viewer) const {
        MultiplayerPlayer p;
        p.actor = actor;
        p.nickName = m.nickName;
        p.inactive = m.inactive;
        p.properties = m.properties;
        const auto viewerMember = room.members.find(viewer);
        if (room.options.publishUserId || (viewerMember != room.members.end() && viewer == actor))
            p.userId = m.userId;
        return p;
    }

    // Reaches active members with a client, leaving out the actor given as except; 0 leaves out
    // nobody, as actor numbers start at 1.
    void ToMembers(const Room& room, int except, const MultiplayerEvent& event) {
        for (const auto& [actor, m] : room.members) {
            if (actor != except && !m.inactive && m.client != 0)
                Send(m.client, event);
        }
    }

    // Keeps an active master; otherwise the active member with the lowest actor number takes over,
    // since the map is ordered by it. With master 1 inactive and 2 and 3 active, 2 takes over and
    // stays master when 1 returns. With nobody active the old number stays.
    void PickMaster(Room& room) {
        const auto current = room.members.find(room.master);
        if (current != room.members.end() && !current->second.inactive)
            return;
        for (const auto& [actor, m] : room.members) {
            if (!m.inactive) {
                room.master = actor;
                MultiplayerEvent event;
                event.kind = MultiplayerEvent::Kind::MasterSwitched;
                event.actor = actor;
                ToMembers(room, 0, event);
                return;
            }
        }
    }

    // Built when the request is handled, not when it is delivered; later changes reach the client
    // as separate events. Inactive players are listed too.
    std::shared_ptr<MultiplayerRoomSnapshot> Snapshot(const Room& room, int viewer) const {
        auto s = std::make_shared<MultiplayerRoomSnapshot>();
        s->name = room.name;
        s->maxPlayers = room.options.maxPlayers;
        s->playerTtlMs = room.options.playerTtlMs;
        s->isOpen = room.options.isOpen;
        s->isVisible = room.options.isVisible;
        s->masterActor = room.master;
        s->localActor = viewer;
        s->properties = room.properties;
        for (const auto& [actor, m] : room.members)
            s->players.push_back(PlayerOf(room, actor, m, viewer));
        s->cachedCalls = room.cache;
        return s;
    }

    // The member must be in the room before the snapshot is taken, so that the newcomer finds
    // itself and, in a new room, itself as master. The others hear PlayerEntered; the newcomer
    // gets Joined instead.
    void Enter(Room& room, int id, Client& c, const MultiplayerTable& props, bool created) {
        const int actor = room.nextActor++;
        Member m;
        m.client = id;
        m.userId = c.userId;
        m.nickName = c.nickName;
        m.properties = props;
        room.members[actor] = m;
        c.room = room.name;
        c.actor = actor;
        if (room.master == 0)
            room.master = actor;
        MultiplayerEvent entered;
        entered.kind = MultiplayerEvent::Kind::PlayerEntered;
        entered.player = PlayerOf(room, actor, room.members[actor], 0);
        ToMembers(room, actor, entered);
        MultiplayerEvent joined;
        joined.kind = MultiplayerEvent::Kind::Joined;
        joined.created = created;
        joined.snapshot = Snapshot(room, actor);
        Send(id, std::move(joined));
    }

    // A room without a lobby is not found by random joins. Inactive places count as taken, since
    // their owners may return: with maxPlayers 4, two active and two inactive members make it
    // full.
    bool Joinable(const Room& room) const {
        return !room.lobby.empty() && room.options.isOpen && room.options.isVisible &&
               static_cast<int>(room.members.size()) < room.options.maxPlayers && room.HasActive();
    }

    // The player leaves for good: its place, its properties and (when the room says so) its
    // cached calls go; a room with nobody left goes with it.
    void Remove(Room& room, int actor) {
        // Erased before the event goes out, so the leaver is not told. After the call the room
        // reference may be dangling, because the last member takes the room with it.
        room.members.erase(actor);
        if (room.options.cleanupCacheOnLeave)
            std::erase_if(room.cache, [actor](const auto& call) { return call.first == actor; });
        MultiplayerEvent left;
        left.kind = MultiplayerEvent::Kind::PlayerLeft;
        left.actor = actor;
        ToMembers(room, 0, left);
        if (room.members.empty()) {
            rooms.erase(room.name);
            return;
        }
        PickMaster(room);
    }

    // The actor must exist, as the lookup would otherwise add an empty member. With playerTtlMs 0
    // the place is not kept: the others hear an inactive leave and then the final one, and the
    // room itself may be gone on return.
    void MakeInactive(Room& room, int actor) {
        Member& m = room.members[actor];
        if (m.inactive)
            return;
        m.inactive = true;
        m.inactiveSince = Now();
        m.client = 0;
        MultiplayerEvent left;
        left.kind = MultiplayerEvent::Kind::PlayerLeft;
        left.actor = actor;
        left.inactive = true;
        ToMembers(room, actor, left);
        PickMaster(room);
        if (room.options.playerTtlMs == 0)
            Remove(room, actor);
    }

    void Sweep() {
        // Presence: a member whose client was not heard within its presence time is inactive.
        std::vector<std::pair<std::string, int>> silent;
        std::vector<std::pair<std::string, int>> expired;
        // Candidates are only collected here, because MakeInactive and Remove can erase members
        // and whole rooms, which must not happen while these loops walk over them.
        for (auto& [name, room] : rooms) {
            for (auto& [actor, m] : room.members) {
                if (!m.inactive) {
                    const auto c = clients.find(m.client);
                    if (c == clients.end() ||
                        Now() - c->second.lastHeard >= c->second.presenceMs / 1000.0)
                        silent.emplace_back(name, actor);
                } else if (Now() - m.inactiveSince >= room.options.playerTtlMs / 1000.0) {
                    expired.emplace_back(name, actor);
                }
            }
        }
        for (const auto& [name, actor] : silent) {
            // Looked up again for each entry, since an earlier one may have removed the room.
            const auto room = rooms.find(name);
            if (room == rooms.end())
                continue;
            const auto member = room->second.members.find(actor);
            if (member == room->second.members.end())
                continue;
            const int client = member->second.client;
            MakeInactive(room->second, actor);
            const auto c = clients.find(client);
            if (c != clients.end() && c->second.room == name) {
                // The service no longer counts this client as connected; a frozen one hears it
                // when it wakes.
                c->second.connected = false;
                c->second.room.clear();
                MultiplayerEvent lost;
                lost.kind = MultiplayerEvent::Kind::Disconnected;
                lost.cause = DisconnectCause::LinkLost;
                if (!c->second.cut)
                    Send(client, lost);
            }
        }
        for (const auto& [name, actor] : expired) {
            const auto room = rooms.find(name);
            if (room != rooms.end() && room->second.members.count(actor) != 0)
                Remove(room->second, actor);
        }
        // Pings: every connected client hears the service time once a second.
        for (auto& [id, c] : clients) {
            // Cut and frozen clients get no ping, so their lastHeard ages until the presence time
            // runs out.
            if (!c.connected || c.cut || c.frozen || Now() < c.nextPing)
                continue;
            c.nextPing = Now() + 1.0;
            // The ping counts as a sign of life, which keeps an idle client present; the presence
            // time has to be longer than the ping interval for that.
            c.lastHeard = Now();
            PingNow(id);
        }
    }

    // Times one round trip: sentAt in the client's clock, the service time after one latency, the
    // receipt after another. With latency 0.1 and skew 5 at time 1000, sentAt is 1005,
    // serverSeconds 1000.1 and receivedAt 1005.2; the middle, 1005.1, is 5 ahead of the service.
    void PingNow(int id) {
        const double sentAt = Now() + clients[id].skew;
        Schedule(self->latency_, [this, id, sentAt] {
            const auto c = clients.find(id);
            if (c == clients.end() || c->second.cut || c->second.frozen)
                return;
            MultiplayerEvent clock;
            clock.kind = MultiplayerEvent::Kind::Clock;
            clock.serverSeconds = Now();
            clock.sentAt = sentAt;
            Send(id, clock);
        });
    }

    // Null when the room is gone, the place was removed or it is inactive, so a request from a
    // client that lost its place changes nothing in the room.
    Room* RoomOf(Client& c) {
        const auto room = rooms.find(c.room);
        if (room == rooms.end())
            return nullptr;
        const auto member = room->second.members.find(c.actor);
        if (member == room->second.members.end() || member->second.inactive)
            return nullptr;
        return &room->second;
    }

    void Refuse(int id, MultiplayerError error, std::string text) {
        Send(id, MultiplayerEvent::Refusal(error, std::move(text)));
    }

    // An empty value deletes its key. The result holds only real differences, deletions included:
    // merging a=1, b=empty, c=3 into a=1, b=2 leaves a=1, c=3 and returns b=empty, c=3. An empty
    // result tells the caller there is nothing to announce.
    MultiplayerTable MergeChanged(MultiplayerTable& into, const MultiplayerTable& changes) {
        MultiplayerTable changed;
        for (const auto& [key, value] : changes) {
            const auto found = into.find(key);
            if (std::holds_alternative<std::monostate>(value)) {
                if (found != into.end()) {
                    into.erase(found);
                    changed[key] = value;
                }
            } else if (found == into.end() || found->second != value) {
                into[key] = value;
                changed[key] = value;
            }
        }
        return changed;
    }
};

// One client's end of the in-process service.
class InProcessBackend : public MultiplayerBackend {
  public:
    InProcessBackend(InProcessMultiplayerService::Impl& service, int id)
        : service_(service), id_(id) {}
    ~InProcessBackend() override {
        const auto c = service_.clients.find(id_);
        if (c != service_.clients.end()) {
            // Events still on their way find a sink that drops them, and queued requests, whose
            // work points to this object, stop at the cut link.
            c->second.sink = [](MultiplayerEvent) {};
            c->second.cut = true;  // a vanished client is a lost link to the service
        }
    }

    int Id() const { return id_; }

    void Start(Sink sink) override { service_.clients[id_].sink = std::move(sink); }
    double LocalSeconds() const override {
        const auto c = service_.clients.find(id_);
        return service_.Now() + (c != service_.clients.end() ? c->second.skew : 0.0);
    }

    void Connect(const MultiplayerSettings& settings) override {
        Client& me = service_.clients[id_];
        me.userId = settings.userId;
        me.nickName = settings.nickName;
        me.presenceMs = settings.presenceMs;
        if (me.cut) {
            // Nobody answers: the connection attempt times out.
            service_.Schedule(settings.presenceMs / 1000.0, [&service = service_, id = id_] {
                MultiplayerEvent failed;
                failed.kind = MultiplayerEvent::Kind::Disconnected;
                failed.cause = DisconnectCause::ServerUnreachable;
                // Called directly, since Send would lose the event on the cut link; the task holds
                // the service and the id rather than this object, which may be gone by then.
                service.clients[id].sink(failed);
            });
            return;
        }
        service_.Request(id_, [this](Client& c) {
            c.connected = true;
            c.nextPing = service_.Now() + 1.0;
            MultiplayerEvent connected;
            connected.kind = MultiplayerEvent::Kind::Connected;
            service_.Send(id_, connected);
            service_.PingNow(id_);
        });
    }

    void Disconnect() override {
        service_.Request(id_, [this](Client& c) {
            // The place becomes inactive rather than removed, so Rejoin can take it back within
            // the room's playerTtlMs.
            if (Room* room = service_.RoomOf(c))
                service_.MakeInactive(*room, c.actor);
            c.connected = false;
            c.room.clear();
            MultiplayerEvent gone;
            gone.kind = MultiplayerEvent::Kind::Disconnected;
            gone.cause = DisconnectCause::ClientRequest;
            service_.Send(id_, gone);
        });
    }

    void JoinRandom(const std::string& lobby, const LobbyFilter& filter, int maxPlayers,
                    const MultiplayerTable& props) override {
        // An empty name turns creation off, so a search without a match fails with NoMatch.
        JoinRandomOrCreate(lobby, filter, maxPlayers, props, "", {});
    }

    void JoinRandomOrCreate(const std::string& lobby, const LobbyFilter& filter, int maxPlayers,
                            const MultiplayerTable& props, const std::string& name,
                            const MultiplayerRoomOptions& options) override {
        service_.Request(id_, [this, lobby, filter, maxPlayers, props, name, options](Client& c) {
            std::vector<Room*> candidates;
            for (auto& [roomName, room] : service_.rooms) {
                if (room.lobby != lobby || !service_.Joinable(room))
                    continue;
                if (maxPlayers > 0 && room.options.maxPlayers != maxPlayers)
                    continue;
                const bool matches = std::all_of(filter.begin(), filter.end(), [&](const auto& t) {
                    // Each filter entry must equal the room's text; a key the room lacks fails,
                    // and an empty filter matches any room that got this far.
                    const auto v = room.lobbyText.find(t.first);
                    return v != room.lobbyText.end() && v->second == t.second;
                });
                if (matches)
                    candidates.push_back(&room);
            }
            if (candidates.empty() && !name.empty())
                return Create(c, name, options, props, 0);
            if (candidates.empty()) {
                service_.Send(id_,
                              MultiplayerEvent::JoinFailure(
                                  0, MultiplayerError::NoMatch,
                                  "no open room in lobby \"" + lobby + "\" matches the filter"));
                return;
            }
            // The lowest seq is the room created first, so older rooms fill up before newer ones;
            // the map's own order is by name.
            Room* oldest = *std::min_element(candidates.begin(), candidates.end(),
                                             [](Room* a, Room* b) { return a->seq < b->seq; });
            service_.Enter(*oldest, id_, c, props, false);
        });
    }

    void CreateRoom(const std::string& name, const MultiplayerRoomOptions& options,
                    const MultiplayerTable& props) override {
        service_.Request(
            id_, [this, name, options, props](Client& c) { Create(c, name, options, props, 1); });
    }

    // Runs inside a request that has already arrived. op goes into a failure to tell which request
    // failed: 0 for a random join, 1 for CreateRoom, 2 for Rejoin.
    void Create(Client& c, const std::string& name, const MultiplayerRoomOptions& options,
                const MultiplayerTable& props, int op) {
        {
            if (service_.rooms.count(name) != 0) {
                service_.Send(
                    id_, MultiplayerEvent::JoinFailure(op, MultiplayerError::NameTaken,
                                                       "a room named \"" + name + "\" exists"));
                return;
            }
            Room& room = service_.rooms[name];
            room.name = name;
            room.lobby = options.lobby;
            room.seq = service_.roomSeq++;
            room.options = options;
            room.properties = options.properties;
            std::erase_if(room.properties, [](const auto& p) {
                return std::holds_alternative<std::monostate>(p.second);
            });
            // A lobby property that is missing or has no text form is left out, so a filter on it
            // does not match this room.
            for (const std::string& key : options.lobbyProperties) {
                if (const auto v = room.properties.find(key); v != room.properties.end())
                    if (const auto text = LobbyText(v->second))
                        room.lobbyText[key] = *text;
            }
            service_.Enter(room, id_, c, props, true);
        }
    }

    void Rejoin(const std::string& roomName, int actor) override {
        service_.Request(id_, [this, roomName, actor](Client& c) {
            const auto room = service_.rooms.find(roomName);
            Member* m = nullptr;
            if (room != service_.rooms.end()) {
                const auto found = room->second.members.find(actor);
                // The place is given back only to the user id that holds it; a missing room, a
                // missing place and a different user id all end in RoomGone.
                if (found != room->second.members.end() && found->second.userId == c.userId)
                    m = &found->second;
            }
            if (m == nullptr) {
                service_.Send(id_, MultiplayerEvent::JoinFailure(
                                       2, MultiplayerError::RoomGone,
                                       "the place in room \"" + roomName + "\" is gone"));
                return;
            }
            if (!m->inactive && m->client != 0 && m->client != id_)
                service_.MakeInactive(room->second, actor);
            m->inactive = false;
            m->client = id_;
            c.room = roomName;
            c.actor = actor;
            MultiplayerEvent entered;
            entered.kind = MultiplayerEvent::Kind::PlayerEntered;
            entered.player = service_.PlayerOf(room->second, actor, *m, 0);
            service_.ToMembers(room->second, actor, entered);
            // If nobody was active, the recorded master may be inactive, and the returning player
            // takes over. This comes after inactive is cleared and before the snapshot, which
            // carries the master.
            service_.PickMaster(room->second);
            MultiplayerEvent joined;
            joined.kind = MultiplayerEvent::Kind::Joined;
            joined.snapshot = service_.Snapshot(room->second, actor);
            service_.Send(id_, std::move(joined));
        });
    }

    void Leave() override {
        service_.Request(id_, [this](Client& c) {
            // Unlike Disconnect this gives the place up for good. LeftRoom is sent even when there
            // was no place to leave.
            if (Room* room = service_.RoomOf(c))
                service_.Remove(*room, c.actor);
            c.room.clear();
            MultiplayerEvent left;
            left.kind = MultiplayerEvent::Kind::LeftRoom;
            service_.Send(id_, left);
        });
    }

    void SetRoomProperties(const MultiplayerTable& changes) override {
        service_.Request(id_, [this, changes](Client& c) {
            Room* room = service_.RoomOf(c);
            if (room == nullptr)
                return service_.Refuse(id_, MultiplayerError::NotInRoom, "not in a room");
            // Merged into a copy, so a refused change leaves the room as it was. The limit applies
            // to the whole resulting table, not to the changes alone.
            MultiplayerTable next = room->properties;
            const MultiplayerTable changed = service_.MergeChanged(next, changes);
            if (CheckTable(next) != MultiplayerError::None && !changed.empty())
                return service_.Refuse(id_, MultiplayerError::TooLarge,
                                       "the room's properties would exceed the service's limit");
            room->properties = std::move(next);
            if (changed.empty())
                return;
            MultiplayerEvent event;
            event.kind = MultiplayerEvent::Kind::RoomProperties;
            event.actor = c.actor;
            event.table = changed;
            service_.ToMembers(*room, 0, event);
        });
    }

    void SetPlayerProperties(const MultiplayerTable& changes) override {
        service_.Request(id_, [this, changes](Client& c) {
            Room* room = service_.RoomOf(c);
            if (room == nullptr)
                return service_.Refuse(id_, MultiplayerError::NotInRoom, "not in a room");
            Member& m = room->members[c.actor];
            MultiplayerTable next = m.properties;
            const MultiplayerTable changed = service_.MergeChanged(next, changes);
            if (CheckTable(next) != MultiplayerError::None && !changed.empty())
                return service_.Refuse(id_, MultiplayerError::TooLarge,
                                       "the player's properties would exceed the limit");
            m.properties = std::move(next);
            if (changed.empty())
                return;
            MultiplayerEvent event;
            event.kind = MultiplayerEvent::Kind::PlayerProperties;
            event.actor = c.actor;
            event.table = changed;
            service_.ToMembers(*room, 0, event);
        });
    }

    void SetRoomOpen(bool open) override {
        service_.Request(id_, [open, this](Client& c) {
            if (Room* room = service_.RoomOf(c))
                room->options.isOpen = open;
        });
    }

    void SendCall(const std::string& payload, bool cached) override {
        service_.Request(id_, [this, payload, cached](Client& c) {
            Room* room = service_.RoomOf(c);
            if (room == nullptr)
                return service_.Refuse(id_, MultiplayerError::NotInRoom, "not in a room");
            if (payload.size() > kMaxPayloadBytes)
                return service_.Refuse(id_, MultiplayerError::TooLarge,
                                       "a remote call above the service's limit");
            if (cached)
                room->cache.emplace_back(c.actor, payload);
            MultiplayerEvent call;
            call.kind = MultiplayerEvent::Kind::Call;
            call.actor = c.actor;
            call.text = payload;
            service_.ToMembers(*room, c.actor, call);
        });
    }

    void RemoveCachedCalls() override {
        service_.Request(id_, [this](Client& c) {
            if (Room* room = service_.RoomOf(c))
                std::erase_if(room->cache, [&](const auto& call) { return call.first == c.actor; });
        });
    }

  private:
    InProcessMultiplayerService::Impl& service_;
    int id_;
};

InProcessMultiplayerService::InProcessMultiplayerService(double latencySeconds)
    : impl_(std::make_unique<Impl>()), now_(1000.0), latency_(latencySeconds) {
    impl_->self = this;
}

InProcessMultiplayerService::~InProcessMultiplayerService() = default;

std::unique_ptr<MultiplayerBackend> InProcessMultiplayerService::NewBackend() {
    const int id = impl_->nextClient++;
    impl_->clients[id].lastHeard = now_;
    return std::make_unique<InProcessBackend>(*impl_, id);
}

int InProcessMultiplayerService::BackendId(MultiplayerBackend& backend) {
    auto* own = dynamic_cast<InProcessBackend*>(&backend);
    return own != nullptr ? own->Id() : 0;
}

// Runs the virtual clock. From 1000 with Advance(0.12) and a task due at 1000.07, the clock stops
// at 1000.05, runs the task at 1000.07 and ends at 1000.12. Advance(0) still runs what is due now.
void InProcessMultiplayerService::Advance(double seconds) {
    const double target = now_ + std::max(0.0, seconds);
    while (true) {
        impl_->Sweep();
        auto next = std::min_element(impl_->tasks.begin(), impl_->tasks.end(),
                                     [](const Task& a, const Task& b) {
                                         return a.due != b.due ? a.due < b.due : a.seq < b.seq;
                                     });
        // Expiries and pings are checked at least every 50 ms of virtual time.
        const double step = std::min(target, now_ + 0.05);
        if (next == impl_->tasks.end() || next->due > step) {
            if (now_ >= target)
                return;
            now_ = step;
            continue;
        }
        now_ = std::max(now_, next->due);
        // Taken out of the queue before it runs, since the work may schedule more tasks and move
        // the vector's elements.
        std::function<void()> work = std::move(next->work);
        impl_->tasks.erase(next);
        work();
    }
}

void InProcessMultiplayerService::SetClockSkew(int client, double seconds) {
    impl_->clients[client].skew = seconds;
}

void InProcessMultiplayerService::CutLink(int client) {
    Client& c = impl_->clients[client];
    if (c.cut)
        return;
    c.cut = true;
    // The client gives up on a silent link after its presence time.
    impl_->Schedule(c.presenceMs / 1000.0, [this, client] {
        Client& me = impl_->clients[client];
        if (!me.cut || !me.sink)
            return;
        me.connected = false;
        MultiplayerEvent lost;
        lost.kind = MultiplayerEvent::Kind::Disconnected;
        lost.cause = DisconnectCause::LinkLost;
        // Called directly, since Send would drop it on the cut link.
        me.sink(lost);
    });
}

// Only lets traffic through again; what was lost is not sent again and the client is not
// reconnected.
void InProcessMultiplayerService::RestoreLink(int client) {
    impl_->clients[client].cut = false;
}

void InProcessMultiplayerService::Freeze(int client, bool frozen) {
    Client& c = impl_->clients[client];
    c.frozen = frozen;
    if (frozen)
        return;
    // A client woken within its presence time keeps its place; one woken later finds its
    // Disconnected event among the held ones.
    c.lastHeard = now_;
    std::vector<MultiplayerEvent> held;
    // Swapped out first, as a sink may call back into the service and change held while the loop
    // runs.
    held.swap(c.held);
    for (MultiplayerEvent& event : held)
        c.sink(std::move(event));
}

// Acts as if the actor had sent a call, without the checks of SendCall: the actor need not be a
// member and the size is not tested.
void InProcessMultiplayerService::InjectCall(const std::string& room, int actor,
                                             const std::string& payload, bool cached) {
    const auto found = impl_->rooms.find(room);
    if (found == impl_->rooms.end())
        return;
    if (cached)
        found->second.cache.emplace_back(actor, payload);
    MultiplayerEvent call;
    call.kind = MultiplayerEvent::Kind::Call;
    call.actor = actor;
    call.text = payload;
    impl_->ToMembers(found->second, actor, call);
}

void InProcessMultiplayerService::InjectEvent(int client, MultiplayerEvent event) {
    impl_->Send(client, std::move(event));
}

bool InProcessMultiplayerService::RoomExists(const std::string& room) const {
    return impl_->rooms.count(room) != 0;
}

std::vector<std::string> InProcessMultiplayerService::RoomNames() const {
    std::vector<std::string> names;
    for (const auto& [name, room] : impl_->rooms)
        names.push_back(name);
    return names;
}

std::vector<int> InProcessMultiplayerService::RoomActors(const std::string& room) const {
    std::vector<int> actors;
    const auto found = impl_->rooms.find(room);
    if (found != impl_->rooms.end())
        for (const auto& [actor, m] : found->second.members)
            actors.push_back(actor);
    return actors;
}

// Counts active places per user id over all rooms; a user with only inactive places has no entry.
std::map<std::string, int> InProcessMultiplayerService::ActivePlaces() const {
    std::map<std::string, int> places;
    for (const auto& [name, room] : impl_->rooms)
        for (const auto& [actor, m] : room.members)
            if (!m.inactive)
                ++places[m.userId];
    return places;
}

}  // namespace platform
