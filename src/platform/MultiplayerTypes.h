#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

using MultiplayerBytes = std::vector<std::uint8_t>;

// One property value or remote-call argument. An empty value (std::monostate) written as a
// property removes its key. Whole numbers travel as 64 bits and floating-point numbers as 64-bit
// doubles, whatever width the writer had.
using MultiplayerValue =
    std::variant<std::monostate, bool, std::int64_t, double, std::string, MultiplayerBytes>;

// A property table: keys in byte order, one value each.
using MultiplayerTable = std::map<std::string, MultiplayerValue>;

// Limits the service holds every client to. A table write (room or player properties) or a
// remote call whose encoding is larger than kMaxPayloadBytes is refused as TooLarge, by the
// sending client before it leaves and by the service for a client that skips the check; a few
// hundred KB (a player picture) fit.
inline constexpr std::size_t kMaxPayloadBytes = 512 * 1024;
inline constexpr std::size_t kMaxKeyBytes = 256;
inline constexpr std::size_t kMaxTableKeys = 256;
inline constexpr std::size_t kMaxMethodBytes = 64;

// Why a request or an incoming message was refused.
enum class MultiplayerError {
    None,
    NotConnected,   // the request needs a connection that is ready
    NotInRoom,      // the request needs the local player in a room
    Busy,           // another join, creation or leave is in flight
    TooLarge,       // above the service's limits (bytes, keys, key length)
    Malformed,      // a payload, filter or option that cannot be read or is out of range
    UnknownMethod,  // a remote call to a method this client does not take
    NoMatch,        // join-random found no open, visible room with a free place
    NameTaken,      // a room of that name exists
    RoomGone,       // the room, or the local player's place in it, no longer exists
    Service,        // any other failure the service reported
};

// "None", "NotConnected", ...
std::string_view MultiplayerErrorName(MultiplayerError error);

// The codes join and creation failures carry in their callbacks.
inline constexpr int kNoMatchCode = 32760;
inline constexpr int kRoomFullOrGoneCode = 32758;
inline constexpr int kNameTakenCode = 32766;
inline constexpr int kOtherFailureCode = -1;
int MultiplayerErrorCode(MultiplayerError error);

// Value and table encodings shared by both sides of the service: one value is a type byte and
// its payload (little-endian numbers, 32-bit lengths); a table is a 32-bit count followed by
// 16-bit-length keys, each with one value. Decoding never trusts a length: any byte string that
// is not exactly one encoding gives nullopt.
MultiplayerBytes EncodeValue(const MultiplayerValue& value);
std::optional<MultiplayerValue> DecodeValue(std::string_view bytes);
MultiplayerBytes EncodeTable(const MultiplayerTable& table);
std::optional<MultiplayerTable> DecodeTable(std::string_view bytes);

// A remote call on the wire: the view id, the method name and one argument.
struct MultiplayerCall {
    int viewId = 1;
    std::string method;
    MultiplayerValue argument;
};
MultiplayerBytes EncodeCall(const MultiplayerCall& call);
std::optional<MultiplayerCall> DecodeCall(std::string_view bytes);

// Checks a table write against the limits; None when it may be sent.
MultiplayerError CheckTable(const MultiplayerTable& table);

// A lobby filter: a conjunction of equalities over lobby properties, "C0=0 AND C1=2" (keys are
// letters, digits and "_"; values whole numbers or text; "AND" in any case). An empty text
// matches every room. nullopt when the text is not such a conjunction.
using LobbyFilter = std::vector<std::pair<std::string, std::string>>;
std::optional<LobbyFilter> ParseLobbyFilter(std::string_view text);

// How a lobby property value is compared by a filter: whole numbers and flags as their decimal
// text ("1" for true), text as itself; other kinds cannot be lobby properties (nullopt).
std::optional<std::string> LobbyText(const MultiplayerValue& value);

// What the client needs to connect: the application and its version keep the players of one
// game and one build among themselves; the user id is published to room members.
struct MultiplayerSettings {
    std::string appId = "spotdiff";
    std::string version = "1";
    std::string userId;
    std::string nickName;
    // The remote-call methods this client takes; calls to any other name are refused on both
    // sides.
    std::vector<std::string> methods;
    // How long a silent client keeps its presence before the room counts it inactive.
    int presenceMs = 4000;
};

// The options of a created room.
struct MultiplayerRoomOptions {
    int maxPlayers = 2;               // 1..255
    int playerTtlMs = 60000;          // how long an inactive player keeps its place
    int emptyRoomTtlMs = 0;           // kept for completeness: a room with nobody left goes at once
    bool publishUserId = true;        // members see each other's user ids
    bool isOpen = true;               // newcomers may join
    bool isVisible = true;            // listed in its lobby for join-random
    bool cleanupCacheOnLeave = true;  // a player leaving for good takes its cached calls along
    std::string lobby;                // the lobby that lists the room; empty: not listed
    MultiplayerTable properties;      // the room's first properties
    std::vector<std::string> lobbyProperties;  // keys of `properties` that filters read
};

// A member of the current room as this client knows it.
struct MultiplayerPlayer {
    int actor = 0;
    std::string userId;  // empty unless the room publishes user ids or it is the local player
    std::string nickName;
    bool inactive = false;
    bool isLocal = false;
    MultiplayerTable properties;
};

// Where a remote call goes: to every other member now, or also kept in the room's cache for
// whoever joins or rejoins later (replayed in sending order).
enum class CallTarget { Others, OthersCached };

// Why the client lost its connection.
enum class DisconnectCause { None, ClientRequest, ServerUnreachable, LinkLost };
std::string_view DisconnectCauseName(DisconnectCause cause);

}  // namespace platform
