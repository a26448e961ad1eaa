/*
 * Keeps the client's view of a multiplayer session and passes requests to a backend. Requests
 * check the state and their arguments, then call the backend; most results come back later as
 * events. The backend puts events into a shared inbox from any thread, and a posted drain hands
 * them in order to Apply on the main loop. Apply updates the state and the room, then tells the
 * listeners. Events that do not fit the current state are mostly dropped, so late answers do no
 * harm.
 */
#include "platform/MultiplayerClient.h"

#include <algorithm>
#include <utility>

#include "engine/Engine.h"

namespace platform {

// The inbox the backend fills from any thread; drained on the main loop. It outlives the
// client for as long as a posted drain still refers to it.
struct MultiplayerClient::Shared {
    std::mutex mutex;
    std::vector<MultiplayerEvent> inbox;
    bool drainPosted = false;
    MultiplayerClient* owner = nullptr;  // main loop only; null once the client is gone
};

MultiplayerClient::MultiplayerClient(std::unique_ptr<MultiplayerBackend> backend,
                                     MultiplayerSettings settings, Post post)
    : backend_(std::move(backend)),
      settings_(std::move(settings)),
      shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
    if (!post) {
        engine::Engine* engine = engine::Engine::Current();
        engine::MainLoop* loop = engine != nullptr ? &engine->Loop() : nullptr;
        post = [loop](std::function<void()> work) {
            if (loop != nullptr)
                loop->Post(std::move(work));
        };
    }
    // The callbacks hold the inbox weakly, so an event or a drain that comes after the client is
    // gone finds nothing and ends.
    std::weak_ptr<Shared> weak = shared_;
    backend_->Start([weak, post = std::move(post)](MultiplayerEvent event) {
        const auto shared = weak.lock();
        if (!shared)
            return;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->inbox.push_back(std::move(event));
            // One drain takes the whole inbox, so only the first event after a drain posts one.
            // Three events in a row cost one post.
            if (shared->drainPosted)
                return;
            shared->drainPosted = true;
        }
        // Posted after the lock is released, so a post that runs its work at once does not lock
        // the mutex twice.
        post([weak] {
            if (const auto s = weak.lock(); s && s->owner != nullptr)
                s->owner->Deliver();
        });
    });
}

MultiplayerClient::~MultiplayerClient() {
    // Cleared first, so a drain that still gets hold of the inbox does not call into a client
    // being destroyed.
    shared_->owner = nullptr;
    backend_.reset();  // stops the backend's threads before the inbox goes
}

void MultiplayerClient::AddListener(MultiplayerListener* listener) {
    // Adding a listener twice keeps one entry, so it is told once for each event.
    if (listener != nullptr &&
        std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void MultiplayerClient::RemoveListener(MultiplayerListener* listener) {
    std::erase(listeners_, listener);
}

template <typename F>
void MultiplayerClient::Tell(F&& f) {
    // Works on a copy because a listener may add or remove listeners while it is told. One removed
    // meanwhile is skipped by the check below; one added meanwhile hears from the next event on.
    const std::vector<MultiplayerListener*> listeners = listeners_;
    for (MultiplayerListener* listener : listeners) {
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            f(*listener);
    }
}

void MultiplayerClient::Deliver() {
    std::vector<MultiplayerEvent> events;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        // The swap empties the inbox in one step, so the backend's threads wait only briefly. The
        // flag is cleared under the same lock: an event that arrives later posts a new drain and
        // is not left lying.
        events.swap(shared_->inbox);
        shared_->drainPosted = false;
    }
    const auto keep = shared_;
    for (MultiplayerEvent& event : events) {
        if (keep->owner != this)
            return;  // a listener destroyed the client
        Apply(event);
    }
}

MultiplayerError MultiplayerClient::Connect() {
    // Asking again while connecting counts as success and starts nothing new. It does not cancel a
    // rejoin under way either, since rejoining_ stays as it is.
    if (state_ != MultiplayerState::Disconnected)
        return state_ == MultiplayerState::Connecting ? MultiplayerError::None
                                                      : MultiplayerError::Busy;
    state_ = MultiplayerState::Connecting;
    rejoining_ = false;
    backend_->Connect(settings_);
    return MultiplayerError::None;
}

void MultiplayerClient::Disconnect() {
    if (state_ == MultiplayerState::Disconnected)
        return;
    // The state changes only when the backend's Disconnected event is applied, so listeners hear
    // of a requested disconnect by the same path as of a lost connection.
    backend_->Disconnect();
}

MultiplayerError MultiplayerClient::JoinRandom(const std::string& lobby, const std::string& filter,
                                               int maxPlayers) {
    // Joining needs a connection outside a room. A join under way or a joined room gives Busy; the
    // other states, Leaving among them, give NotConnected.
    if (state_ != MultiplayerState::ConnectedToMaster)
        return state_ == MultiplayerState::Joined || state_ == MultiplayerState::Joining
                   ? MultiplayerError::Busy
                   : MultiplayerError::NotConnected;
    const auto parsed = ParseLobbyFilter(filter);
    // Zero is accepted here, while creating a room needs at least 1. Nothing has changed yet, so a
    // refused call leaves the state as it was.
    if (!parsed || maxPlayers < 0 || maxPlayers > 255)
        return MultiplayerError::Malformed;
    // Stays Joining until a Joined, JoinFailed or Disconnected event, which makes a second join in
    // between fail as Busy.
    state_ = MultiplayerState::Joining;
    backend_->JoinRandom(lobby, *parsed, maxPlayers, localProperties_);
    return MultiplayerError::None;
}

MultiplayerError MultiplayerClient::CheckCreate(const std::string& name,
                                                const MultiplayerRoomOptions& options) const {
    if (name.empty() || name.size() > kMaxKeyBytes || options.maxPlayers < 1 ||
        options.maxPlayers > 255 || options.playerTtlMs < 0)
        return MultiplayerError::Malformed;
    // Each property named for the lobby must be among the room's properties and have a value that
    // LobbyText accepts. A name without a property refuses the whole request.
    for (const std::string& key : options.lobbyProperties) {
        const auto found = options.properties.find(key);
        if (found == options.properties.end() || !LobbyText(found->second))
            return MultiplayerError::Malformed;
    }
    return CheckTable(options.properties);
}

MultiplayerError MultiplayerClient::CreateRoom(const std::string& name,
                                               const MultiplayerRoomOptions& options) {
    if (state_ != MultiplayerState::ConnectedToMaster)
        return state_ == MultiplayerState::Joined || state_ == MultiplayerState::Joining
                   ? MultiplayerError::Busy
                   : MultiplayerError::NotConnected;
    if (const auto error = CheckCreate(name, options); error != MultiplayerError::None)
        return error;
    state_ = MultiplayerState::Joining;
    backend_->CreateRoom(name, options, localProperties_);
    return MultiplayerError::None;
}

MultiplayerError MultiplayerClient::JoinRandomOrCreate(const std::string& lobby,
                                                       const std::string& filter, int maxPlayers,
                                                       const std::string& name,
                                                       const MultiplayerRoomOptions& options) {
    if (state_ != MultiplayerState::ConnectedToMaster)
        return state_ == MultiplayerState::Joined || state_ == MultiplayerState::Joining
                   ? MultiplayerError::Busy
                   : MultiplayerError::NotConnected;
    const auto parsed = ParseLobbyFilter(filter);
    if (!parsed || maxPlayers < 0 || maxPlayers > 255)
        return MultiplayerError::Malformed;
    // The create half is checked up front, although it may not be needed, so that the backend gets
    // both halves valid or neither.
    if (const auto error = CheckCreate(name, options); error != MultiplayerError::None)
        return error;
    state_ = MultiplayerState::Joining;
    backend_->JoinRandomOrCreate(lobby, *parsed, maxPlayers, localProperties_, name, options);
    return MultiplayerError::None;
}

MultiplayerError MultiplayerClient::ReconnectAndRejoin() {
    // Works only from Disconnected and with a remembered room. Without one the answer is RoomGone;
    // while still connected it is Busy.
    if (state_ != MultiplayerState::Disconnected || lastRoom_.empty())
        return state_ == MultiplayerState::Disconnected ? MultiplayerError::RoomGone
                                                        : MultiplayerError::Busy;
    state_ = MultiplayerState::Connecting;
    // Tells the Connected event to go straight on to the remembered room and actor.
    rejoining_ = true;
    backend_->Connect(settings_);
    return MultiplayerError::None;
}

MultiplayerError MultiplayerClient::LeaveRoom() {
    if (state_ != MultiplayerState::Joined)
        return MultiplayerError::NotInRoom;
    state_ = MultiplayerState::Leaving;
    backend_->Leave();
    return MultiplayerError::None;
}

MultiplayerError MultiplayerClient::SetRoomProperties(const MultiplayerTable& changes) {
    if (state_ != MultiplayerState::Joined)
        return MultiplayerError::NotInRoom;
    if (const auto error = CheckTable(changes); error != MultiplayerError::None)
        return error;
    // The room's own table is not changed here; it follows when the RoomProperties event comes in.
    backend_->SetRoomProperties(changes);
    return MultiplayerError::None;
}

MultiplayerError MultiplayerClient::SetLocalPlayerProperties(const MultiplayerTable& changes) {
    MultiplayerTable merged = localProperties_;
    for (const auto& [key, value] : changes) {
        // An empty value means removal: {a: 1, b: 2} with the changes {a: empty, c: 3} gives {b:
        // 2, c: 3}.
        if (std::holds_alternative<std::monostate>(value))
            merged.erase(key);
        else
            merged[key] = value;
    }
    // The merged table is checked, not only the changes, because small changes can add up to a
    // table that is refused. On refusal the old properties stay.
    if (const auto error = CheckTable(merged); error != MultiplayerError::None)
        return error;
    localProperties_ = std::move(merged);
    // Outside a room the properties are only kept; the next join or create sends them along. In a
    // room just the changes go out, removals included.
    if (state_ == MultiplayerState::Joined)
        backend_->SetPlayerProperties(changes);
    return MultiplayerError::None;
}

MultiplayerError MultiplayerClient::SetRoomOpen(bool open) {
    if (state_ != MultiplayerState::Joined)
        return MultiplayerError::NotInRoom;
    backend_->SetRoomOpen(open);
    // Set at once, without waiting for an event, unlike the room's properties.
    room_.isOpen = open;
    return MultiplayerError::None;
}

bool MultiplayerClient::MethodKnown(const std::string& method) const {
    return std::find(settings_.methods.begin(), settings_.methods.end(), method) !=
           settings_.methods.end();
}

MultiplayerError MultiplayerClient::Call(const std::string& method,
                                         const MultiplayerValue& argument, CallTarget target,
                                         int viewId) {
    if (state_ != MultiplayerState::Joined)
        return MultiplayerError::NotInRoom;
    // Both ends use the list in the settings: an unlisted method is refused here before sending
    // and in DispatchCall on arrival.
    if (!MethodKnown(method))
        return MultiplayerError::UnknownMethod;
    const MultiplayerBytes encoded = EncodeCall({viewId, method, argument});
    // The limit is on the encoded call, so the method name and the view id count along with the
    // argument.
    if (encoded.size() > kMaxPayloadBytes)
        return MultiplayerError::TooLarge;
    backend_->SendCall(std::string(encoded.begin(), encoded.end()),
                       target == CallTarget::OthersCached);
    return MultiplayerError::None;
}

MultiplayerError MultiplayerClient::RemoveOwnCachedCalls() {
    if (state_ != MultiplayerState::Joined)
        return MultiplayerError::NotInRoom;
    backend_->RemoveCachedCalls();
    return MultiplayerError::None;
}

bool MultiplayerClient::IsMasterClient() const {
    // Two unset actors could be equal, so being in a room is tested first.
    return InRoom() && room_.masterActor == room_.localActor;
}

const MultiplayerPlayer* MultiplayerClient::Player(int actor) const {
    if (!InRoom())
        return nullptr;
    // The pointer goes into room_.players and is valid only until that list changes, so callers
    // that tell listeners take a copy first.
    for (const MultiplayerPlayer& player : room_.players) {
        if (player.actor == actor)
            return &player;
    }
    return nullptr;
}

const MultiplayerPlayer* MultiplayerClient::MasterClient() const {
    return Player(room_.masterActor);
}

const MultiplayerPlayer* MultiplayerClient::LocalPlayer() const {
    return Player(room_.localActor);
}

double MultiplayerClient::ServiceTime() const {
    // Gives 0 until the first clock sample after a connect, so 0 means unknown and not a time.
    return clockKnown_ ? backend_->LocalSeconds() + clockOffset_ : 0.0;
}

namespace {

void Merge(MultiplayerTable& into, const MultiplayerTable& changes) {
    for (const auto& [key, value] : changes) {
        if (std::holds_alternative<std::monostate>(value))
            into.erase(key);
        else
            into[key] = value;
    }
}

}  // namespace

void MultiplayerClient::ApplyJoined(MultiplayerEvent& event) {
    room_ = std::move(*event.snapshot);
    for (MultiplayerPlayer& player : room_.players) {
        player.isLocal = player.actor == room_.localActor;
        // A snapshot may leave out the local player's properties; the kept ones then fill the gap.
        // Properties that did come are not overwritten.
        if (player.isLocal && player.properties.empty())
            player.properties = localProperties_;
    }
    state_ = MultiplayerState::Joined;
    localInactive_ = false;
    rejoining_ = false;
    // Remembered for ReconnectAndRejoin, which needs both the room's name and the actor after the
    // connection is lost.
    lastRoom_ = room_.name;
    lastActor_ = room_.localActor;
    // Taken out of the room before anyone is told, so the calls are replayed once and the room
    // does not keep them.
    const auto calls = std::move(room_.cachedCalls);
    room_.cachedCalls.clear();
    const auto keep = shared_;
    if (event.created)
        Tell([](MultiplayerListener& l) { l.OnCreatedRoom(); });
    Tell([](MultiplayerListener& l) { l.OnJoinedRoom(); });
    for (const auto& [sender, payload] : calls) {
        // Checked before each call, because a listener may have left the room or destroyed the
        // client in the one before.
        if (keep->owner != this || state_ != MultiplayerState::Joined)
            return;
        // The local player's own cached calls are skipped, as live calls from it are in Apply.
        if (sender != room_.localActor)
            DispatchCall(sender, payload);
    }
}

void MultiplayerClient::DispatchCall(int sender, const std::string& payload) {
    const MultiplayerPlayer* from = Player(sender);
    // The sender of a cached call may have left the room. Its call is still delivered, with a
    // player that has only the actor number filled in.
    MultiplayerPlayer unknown;
    unknown.actor = sender;
    const MultiplayerPlayer& who = from != nullptr ? *from : unknown;
    const auto call = DecodeCall(payload);
    if (!call) {
        const std::string message = "refused a remote call from player " + std::to_string(sender) +
                                    ": malformed payload of " + std::to_string(payload.size()) +
                                    " bytes";
        Tell([&](MultiplayerListener& l) { l.OnRefused(MultiplayerError::Malformed, message); });
        return;
    }
    if (!MethodKnown(call->method)) {
        const std::string message = "refused a remote call from player " + std::to_string(sender) +
                                    ": unknown method \"" + call->method + "\"";
        Tell(
            [&](MultiplayerListener& l) { l.OnRefused(MultiplayerError::UnknownMethod, message); });
        return;
    }
    const MultiplayerPlayer copy = who;
    Tell([&](MultiplayerListener& l) { l.OnCall(copy, *call); });
}

void MultiplayerClient::Apply(MultiplayerEvent& event) {
    // Goes up by one for each event, including those dropped below; it holds a count, not a time.
    ++ackTime_;
    using Kind = MultiplayerEvent::Kind;
    switch (event.kind) {
        case Kind::Connected:
            if (state_ != MultiplayerState::Connecting)
                return;
            state_ = MultiplayerState::ConnectedToMaster;
            // A rejoin goes on without OnConnectedToMaster, so listeners do not start another join
            // in between. They hear of the joined room or of the failure.
            if (rejoining_) {
                state_ = MultiplayerState::Joining;
                backend_->Rejoin(lastRoom_, lastActor_);
                return;
            }
            Tell([](MultiplayerListener& l) { l.OnConnectedToMaster(); });
            return;
        case Kind::Disconnected: {
            const bool wasInRoom =
                state_ == MultiplayerState::Joined || state_ == MultiplayerState::Leaving;
            // A connection lost in a room keeps the place for a rejoin, while a requested
            // disconnect gives it up. A connect or rejoin that breaks off before the room is
            // reached changes neither, so it can be tried again.
            const bool keepPlace = wasInRoom && event.cause != DisconnectCause::ClientRequest;
            if (state_ == MultiplayerState::Disconnected)
                return;
            state_ = MultiplayerState::Disconnected;
            rejoining_ = false;
            // The samples belong to the ended connection, so ServiceTime reads 0 until a new one
            // arrives.
            clockKnown_ = false;
            clockSamples_.clear();
            if (keepPlace) {
                localInactive_ = true;
            } else if (wasInRoom || event.cause == DisconnectCause::ClientRequest) {
                localInactive_ = false;
                lastRoom_.clear();
                lastActor_ = 0;
            }
            const DisconnectCause cause = event.cause;
            Tell([cause](MultiplayerListener& l) { l.OnDisconnected(cause); });
            return;
        }
        case Kind::Joined:
            if (state_ != MultiplayerState::Joining || !event.snapshot)
                return;
            ApplyJoined(event);
            return;
        case Kind::JoinFailed: {
            if (state_ != MultiplayerState::Joining)
                return;
            state_ = MultiplayerState::ConnectedToMaster;
            // This is the failure reported as OnJoinRoomFailed, the answer to a rejoin. The room
            // is forgotten, so after a disconnect ReconnectAndRejoin returns RoomGone and does not
            // try it again.
            if (event.op == 2) {
                localInactive_ = false;
                lastRoom_.clear();
                lastActor_ = 0;
            }
            const int code = MultiplayerErrorCode(event.error);
            const std::string text = event.text;
            const int op = event.op;
            Tell([&](MultiplayerListener& l) {
                if (op == 0)
                    l.OnJoinRandomFailed(code, text);
                else if (op == 1)
                    l.OnCreateRoomFailed(code, text);
                else
                    l.OnJoinRoomFailed(code, text);
            });
            return;
        }
        case Kind::PlayerEntered: {
            if (!InRoom() || event.player.actor == room_.localActor)
                return;
            MultiplayerPlayer entered = event.player;
            for (MultiplayerPlayer& player : room_.players) {
                // An actor already listed is one coming back, so its entry is replaced and not
                // added twice. If the event brings no properties, the known ones are kept.
                if (player.actor == entered.actor) {
                    if (entered.properties.empty())
                        entered.properties = player.properties;
                    player = entered;
                    Tell([&](MultiplayerListener& l) { l.OnPlayerEntered(entered); });
                    return;
                }
            }
            room_.players.push_back(entered);
            Tell([&](MultiplayerListener& l) { l.OnPlayerEntered(entered); });
            return;
        }
        case Kind::PlayerLeft: {
            if (!InRoom() || event.actor == room_.localActor)
                return;
            const auto found =
                std::find_if(room_.players.begin(), room_.players.end(),
                             [&](const MultiplayerPlayer& p) { return p.actor == event.actor; });
            if (found == room_.players.end())
                return;
            // Copied first, because erasing the entry invalidates the iterator and listeners still
            // need the player.
            MultiplayerPlayer left = *found;
            left.inactive = event.inactive;
            // An inactive player stays in the list and can come back under the same actor number;
            // otherwise the entry goes.
            if (event.inactive)
                found->inactive = true;
            else
                room_.players.erase(found);
            Tell([&](MultiplayerListener& l) { l.OnPlayerLeft(left); });
            return;
        }
        case Kind::MasterSwitched: {
            // A repeated switch to the same master is not announced twice, and an actor who is not
            // in the list cannot become master.
            if (!InRoom() || room_.masterActor == event.actor || Player(event.actor) == nullptr)
                return;
            room_.masterActor = event.actor;
            if (const MultiplayerPlayer* master = MasterClient()) {
                const MultiplayerPlayer copy = *master;
                Tell([&](MultiplayerListener& l) { l.OnMasterSwitched(copy); });
            }
            return;
        }
        case Kind::RoomProperties: {
            if (!InRoom() || event.table.empty())
                return;
            // Merged before the listeners are told, so they read the new state from the room and
            // get the changes alone as the argument.
            Merge(room_.properties, event.table);
            const MultiplayerTable changed = event.table;
            Tell([&](MultiplayerListener& l) { l.OnRoomPropertiesChanged(changed); });
            return;
        }
        case Kind::PlayerProperties: {
            if (!InRoom() || event.table.empty())
                return;
            for (MultiplayerPlayer& player : room_.players) {
                if (player.actor == event.actor) {
                    Merge(player.properties, event.table);
                    const MultiplayerPlayer copy = player;
                    const MultiplayerTable changed = event.table;
                    Tell([&](MultiplayerListener& l) {
                        l.OnPlayerPropertiesChanged(copy, changed);
                    });
                    return;
                }
            }
            return;
        }
        case Kind::Call:
            if (InRoom() && event.actor != room_.localActor)
                DispatchCall(event.actor, event.text);
            return;
        case Kind::LeftRoom:
            // Joined is accepted as well as Leaving, so the room is also closed when the backend
            // reports leaving without a LeaveRoom call.
            if (state_ != MultiplayerState::Leaving && state_ != MultiplayerState::Joined)
                return;
            state_ = MultiplayerState::ConnectedToMaster;
            room_ = MultiplayerRoomSnapshot{};
            lastRoom_.clear();
            lastActor_ = 0;
            localInactive_ = false;
            Tell([](MultiplayerListener& l) { l.OnLeftRoom(); });
            return;
        case Kind::Refused: {
            const MultiplayerError error = event.error;
            const std::string text = event.text;
            Tell([&](MultiplayerListener& l) { l.OnRefused(error, text); });
            return;
        }
        case Kind::Clock: {
            const double roundTrip = event.receivedAt - event.sentAt;
            // Assumes the answer took half the round trip. Sent at 10.0, received at 10.2 and
            // server time 100.0 give a round trip of 0.2 and an offset of 100.1 - 10.2 = 89.9, so
            // at local time 11.0 ServiceTime gives 100.9.
            const double offset = event.serverSeconds + roundTrip / 2 - event.receivedAt;
            clockSamples_.emplace_back(roundTrip, offset);
            // Only the last 8 samples count, so an old one cannot fix the offset for the whole
            // connection.
            while (clockSamples_.size() > 8)
                clockSamples_.pop_front();
            // Pairs compare by their first part, so the sample with the shortest round trip wins;
            // half of a short trip leaves the least room for error. Equal trips are decided by the
            // smaller offset.
            const auto best = std::min_element(clockSamples_.begin(), clockSamples_.end());
            clockOffset_ = best->second;
            clockKnown_ = true;
            return;
        }
    }
}

}  // namespace platform
